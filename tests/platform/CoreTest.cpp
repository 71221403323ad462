/*
 * Checks text conversion between UTF-8 and UTF-16, Delphi-style formatting, GUIDs, error codes,
 * exceptions, delegates and counted interfaces. The tests do not depend on one another, and many
 * compare results with fixed tables; the conversions are also compared with iconv on pseudo-random
 * texts. Most formatting checks pass the invariant settings, because the default ones use French
 * separators. The small types between the tests serve as subjects: Counter gives delegates two
 * methods to tell apart, and Plain exposes its reference count so that holding and releasing can
 * be observed.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <random>

#include "platform/core/Delegate.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Guid.h"
#include "platform/core/Interface.h"
#include "platform/core/WinError.h"
#include "tests/support/TestSupport.h"

TEST(Utf, RoundTripsAndReplacesInvalidInput) {
  String s = u"é€𝄞a";
  EXPECT_EQ(s.size(), 5u);  // the clef counts as two code units, as the system counts
  EXPECT_EQ(FromUtf8(ToUtf8(s)), s);
  // The literal is split because a hexadecimal escape takes every hex digit that follows: written
  // together, the b would become part of it.
  EXPECT_EQ(FromUtf8("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(FromUtf8("\xC3"), u"\uFFFD");         // truncated sequence
  EXPECT_EQ(FromUtf8("\xC0\x80"), u"\uFFFD");     // overlong
  EXPECT_EQ(ToUtf8(String(1, u'\xD800')), "\xEF\xBF\xBD");  // lone surrogate
  // Invalid pieces among valid ones, each replaced where it stands.
  EXPECT_EQ(FromUtf8("\xE2\x82" "a\xF0\x9D\x84\x9E\xED\xA0\x80z"), u"\uFFFD\uFFFDa𝄞\uFFFDz");
  // Only D834 followed by DD1E makes a pair and becomes four bytes. The DC00 before it and the
  // D834 at the end stand alone, so each is replaced.
  EXPECT_EQ(ToUtf8(String{u'a', u'\xDC00', u'\xD834', u'\xDD1E', u'\xD834'}), "a\xEF\xBF\xBD𝄞\xEF\xBF\xBD");
  EXPECT_EQ(FromUtf8(""), u"");
  EXPECT_EQ(ToUtf8(u""), "");
}

// Texts of every width of character (ASCII, two, three and four bytes),
// converted both ways and compared with the C library's converter.
TEST(Utf, AgreesWithTheSystemConverterOnValidTexts) {
  // Converts a whole text with iconv. Four bytes of output per byte of input is more than either
  // direction needs, so the buffer cannot fill; what iconv leaves in place is cut off at the end.
  // Naming UTF-16LE rather than UTF-16 keeps a byte order mark out of the result.
  auto convertir = [](const char* vers, const char* de, const char* octets, size_t taille) {
    iconv_t cd = iconv_open(vers, de);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string sortie(taille * 4 + 8, '\0');
    char* entree = const_cast<char*>(octets);
    char* o = sortie.data();
    size_t reste = taille, place = sortie.size();
    EXPECT_NE(iconv(cd, &entree, &reste, &o, &place), static_cast<size_t>(-1));
    iconv_close(cd);
    sortie.resize(sortie.size() - place);
    return sortie;
  };
  // The fixed seed gives the same texts on each run, so the essai number printed on failure is
  // enough to find the text again.
  std::mt19937 aleas(12345);
  // One range for each width in UTF-8, except that the three-byte characters take two, to leave
  // out the surrogates D800 to DFFF, which are not valid on their own.
  const char32_t plages[][2] = {{0x20, 0x7E}, {0x80, 0x7FF}, {0x800, 0xD7FF}, {0xE000, 0xFFFD}, {0x10000, 0x10FFFF}};
  for (int essai = 0; essai < 200; ++essai) {
    String texte;
    const int longueur = static_cast<int>(aleas() % 300);
    for (int k = 0; k < longueur; ++k) {
      const auto& plage = plages[aleas() % 5];
      const char32_t cp = plage[0] + aleas() % (plage[1] - plage[0] + 1);
      if (cp < 0x10000) {
        texte += static_cast<char16_t>(cp);
      } else {
        // Splits the character into a surrogate pair. For U+1D11E the offset is D11E: its upper
        // bits, 34, give D834 and its lower ten bits, 11E, give DD1E.
        texte += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        texte += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      }
    }
    const std::string attendu = convertir("UTF-8", "UTF-16LE", reinterpret_cast<const char*>(texte.data()),
                                          texte.size() * 2);
    const std::string utf8 = ToUtf8(texte);
    ASSERT_EQ(utf8, attendu) << essai;
    const std::string retour = convertir("UTF-16LE", "UTF-8", utf8.data(), utf8.size());
    ASSERT_EQ(FromUtf8(utf8), String(reinterpret_cast<const char16_t*>(retour.data()), retour.size() / 2)) << essai;
  }
}

TEST(Format, DelphiSpecifiers) {
  struct Case { const char16_t* fmt; String expected; std::initializer_list<FormatArg> args; };
  // The width of a negative number in hexadecimal follows the argument's type: -1 gives eight F's
  // as an int and sixteen as an int64_t. A star takes its number from the argument before the
  // value, so 3 then 5 gives a 5 padded to three places.
  const Case cases[] = {
      {u"(0x%0:.8x) : %1:s", u"(0x00000005) : Accès refusé", {5, u"Accès refusé"}},
      {u"%1:s-%0:s", u"b-a", {u"a", u"b"}},
      {u"%1:s %s", u"b c", {u"a", u"b", u"c"}},  // an argument without index follows the last one
      {u"%d|%5d|%-5d|%.3d|%0.d", u"-7|   42|42   |007|12", {-7, 42, 42, 7, 12}},
      {u"%x %.4x %X", u"FF 00AB FFFFFFFF", {255, 0xAB, -1}},
      {u"%x", u"FFFFFFFFFFFFFFFF", {int64_t{-1}}},
      {u"%u", u"4294967295", {-1}},
      {u"%s|%.2s|%4s|%-4s|", u"abc|ab| abc|abc |", {u"abc", u"abc", u"abc", u"abc"}},
      {u"%*d|%-*d|%.*d", u"  5|5  |005", {3, 5, 3, 5, 3, 5}},
      {u"100%%", u"100%", {}},
      {u"%s", u"UTF-8 é", {std::string("UTF-8 é")}},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.fmt, c.args, InvariantFormatSettings()), c.expected) << ToUtf8(c.fmt);
}

TEST(Format, Floats) {
  const TFormatSettings& inv = InvariantFormatSettings();
  EXPECT_EQ(Format(u"%.2f", {1.005}, inv), u"1.00");   // binary 1.00499..., not a tie
  EXPECT_EQ(Format(u"%.2f", {0.125}, inv), u"0.13");   // exact tie rounds away from zero
  // Ties go away from zero on both sides: -2.25 gives -2.3 and 2.5 gives 3. Without a precision,
  // %f writes two decimals.
  EXPECT_EQ(Format(u"%.1f|%.0f|%f", {-2.25, 2.5, 3.0}, inv), u"-2.3|3|3.00");
  // A negative value that rounds to zero loses its sign.
  EXPECT_EQ(Format(u"%.2f", {-0.001}, inv), u"0.00");
  EXPECT_EQ(Format(u"%n", {1234567.891}, inv), u"1,234,567.89");
  EXPECT_EQ(Format(u"%e", {100.0}, inv), u"1.00000000000000E+002");
  EXPECT_EQ(Format(u"%g|%g|%g", {0.1, 1e20, 1.5e-7}, inv), u"0.1|1E20|1.5E-7");
  // An integer is accepted where a float is asked for; the reverse, a float for %d, raises
  // EConvertError.
  EXPECT_EQ(Format(u"%.2f", {2}, inv), u"2.00");
  EXPECT_EQ(FloatToStr(1.0 / 3), u"0,333333333333333");  // French separators by default
  EXPECT_EQ(Format(u"%n", {1234.5}), u"1\u00A0234,50");
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), u"NAN");
}

TEST(Format, MalformedFormatsRaiseConvertError) {
  // Each format gets a single integer, so "%d %d" runs out of arguments and "%s" meets one of the
  // wrong type; the others are malformed in themselves.
  for (const char16_t* fmt : {u"%", u"%d %d", u"%q", u"%5:", u"%s"}) {
    try {
      Format(fmt, {1});
      ADD_FAILURE() << ToUtf8(fmt);
    } catch (const EConvertError& e) {
      EXPECT_NE(e.Message().find(u"Le format '"), String::npos);
    }
  }
  EXPECT_THROW(Format(u"%d", {1.5}), EConvertError);
}

TEST(Guid, TextFormAndByteOrder) {
  constexpr GUID g = "{9F05F894-1D75-4419-9290-49726A62FAA8}"_guid;
  EXPECT_EQ(GUIDToString(g), u"{9F05F894-1D75-4419-9290-49726A62FAA8}");
  auto b = g.ToBytes();
  // The first three fields are stored low byte first, so 9F05F894 becomes 94 F8 05 9F. The last
  // eight bytes keep the order of the text.
  const uint8_t expected[16] = {0x94, 0xF8, 0x05, 0x9F, 0x75, 0x1D, 0x19, 0x44,
                                0x92, 0x90, 0x49, 0x72, 0x6A, 0x62, 0xFA, 0xA8};
  EXPECT_TRUE(std::equal(b.begin(), b.end(), expected));
  EXPECT_EQ(GUID::FromBytes(expected), g);
  EXPECT_EQ(StringToGUID(u"{9f05f894-1d75-4419-9290-49726a62faa8}"), g);
  GUID out;
  // Beyond the empty text, each one breaks a single rule: braces missing, a digit short, a plus
  // for a dash, a G among the hex digits.
  for (const char16_t* bad : {u"", u"9F05F894-1D75-4419-9290-49726A62FAA8", u"{9F05F894-1D75-4419-9290-49726A62FAA}",
                              u"{9F05F894+1D75-4419-9290-49726A62FAA8}", u"{9F05F894-1D75-4419-9290-49726A62FAAG}"})
    EXPECT_FALSE(TryStringToGUID(bad, out)) << ToUtf8(bad);
  EXPECT_THROW(StringToGUID(u"{nope}"), EConvertError);
  GUID n = NewGUID();
  EXPECT_NE(n, NewGUID());
  // The top four bits of D3 hold the version; 4 marks a random GUID.
  EXPECT_EQ(n.D3 >> 12, 4);
}

TEST(WinError, MessagesAndErrnoMapping) {
  EXPECT_EQ(SysErrorMessage(ERROR_ACCESS_DENIED), u"Accès refusé.");
  EXPECT_EQ(SysErrorMessage(0xDEADBEEF), u"");
  EXPECT_EQ(ErrnoToWinError(ENOENT), ERROR_FILE_NOT_FOUND);
  // The same errno maps to a socket code or a pipe code depending on the second argument.
  EXPECT_EQ(ErrnoToWinError(ECONNRESET, true), WSAECONNRESET);
  EXPECT_EQ(ErrnoToWinError(ECONNRESET, false), ERROR_BROKEN_PIPE);
  SetLastError(42);
  // A new thread starts at 0 and does not see the 42 set here.
  std::thread([] { EXPECT_EQ(GetLastError(), 0u); }).join();  // per thread
  EXPECT_EQ(GetLastError(), 42u);
}

TEST(Exceptions, CloneKeepsTheDynamicType) {
  std::unique_ptr<Exception> e = ERangeError(SRangeError).Clone();
  EXPECT_EQ(e->ClassName(), u"ERangeError");
  // Raise is called through the base type, yet what is thrown must be caught as ERangeError, not
  // as a plain Exception.
  EXPECT_THROW(e->Raise(), ERangeError);
  EXPECT_STREQ(EConvertError(u"%s:%d", u"x", 3).what(), "x:3");
}

namespace {
struct Counter {
  int total = 0;
  void Add(int v) { total += v; }
  void Sub(int v) { total -= v; }
};
}  // namespace

TEST(Delegate, IdentityIsObjectAndMethod) {
  Counter a, b;
  // The first two are built separately from the same object and method and must be equal; the next
  // two differ from them in one part each. The last is left empty and tests false.
  TDelegate<void(int)> addA(&a, &Counter::Add), addA2(&a, &Counter::Add), subA(&a, &Counter::Sub),
      addB(&b, &Counter::Add), none;
  EXPECT_TRUE(addA == addA2);
  EXPECT_FALSE(addA == subA);
  EXPECT_FALSE(addA == addB);
  EXPECT_FALSE(none);
  addA(5);
  subA(2);
  EXPECT_EQ(a.total, 3);
  EXPECT_EQ(addB.Data(), &b);
}

namespace {
// NV_IID names the parent interface too, and that chain is what lets a query for IBase or
// IInterface succeed on an IDerived.
struct IBase : IInterface {
  NV_IID("{11111111-0000-0000-0000-000000000001}", IInterface);
};
struct IDerived : IBase {
  NV_IID("{11111111-0000-0000-0000-000000000002}", IBase);
};
struct IOther : IInterface {
  NV_IID("{11111111-0000-0000-0000-000000000003}", IInterface);
};
struct Plain : IDerived {
  int count = 0;
  // The result is set to null first, so a refused query does not leave an old pointer behind.
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    *out = nullptr;
    return InterfaceCast<IDerived>(this, iid, out) ? S_OK : E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++count; }
  // Only counts and never deletes, since the object lives on the test's stack.
  int32_t _Release() override { return --count; }
};
}  // namespace

TEST(Interface, QueryWalksParentInterfacesAndCounts) {
  Plain p;
  {
    RefPtr<IDerived> d(&p);
    RefPtr<IBase> base = QueryRef<IBase>(d);
    RefPtr<IInterface> root = QueryRef<IInterface>(d);
    EXPECT_TRUE(base && root);
    // One reference each for d, base and root: a successful query adds its own.
    EXPECT_EQ(p.count, 3);
    RefPtr<IDerived> again;
    EXPECT_TRUE(Supports(root, again));
    EXPECT_EQ(again.get(), d.get());
  }
  // The four pointers, again included, have left their scope and given back what they held.
  EXPECT_EQ(p.count, 0);
  // IOther is not among the parents of IDerived, so the query gives an empty pointer.
  EXPECT_FALSE(QueryRef<IOther>(&p));
}
