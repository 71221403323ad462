// The per-type registries of comparers, serialisers and text representations,
// the basic comparison functions and the type attributes.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/texts/Encodages.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/types/InfosGlobales.h"
#include "serialisation/types/MethodesTypes.h"
#include "tests/support/TestSupport.h"

// Exercises three registries that map a type description to a comparer, a serialiser or a text
// form, and the comparison functions the first one hands out. Comparateur and Serialiseur look a
// type up with its own Size, and Fonction unwraps the result so that a test can tell which
// function was chosen. TypeVersionTest declares its own behaviour through attributes,
// TypeSansAttributTest has the same fields without them, and TypeManuel builds descriptions that
// no C++ type provides. Registry entries outlast a test, so a lookup made in one place can fix the
// answer given later for the same description.
NV_ENUM(TypeCouleurInfos, cRouge, cVert, cBleu);

namespace {

using B = TBaseComparer;

// A record that declares its comparer, serialiser and text form. Its
// attributes are attached before its definition, which describes it.
struct TypeVersionTest;
// Declared ahead with untyped pointers because the classes below return the addresses of both
// functions while TypeVersionTest is still incomplete.
int32_t ComparerMineurs(const void* a, const void* b);
void SerialiserVersion(TypeModeSerialisation mode, void* contenu, IFormatter* f);
class TComparerVersionTest : public TComparerDecl {
 public:
  RefPtr<IComparateurNonType> GetComparateur() const override { return CreerComparateurFonction(&ComparerMineurs); }
};
class TSerializerVersionTest : public TSerializerDecl {
 public:
  TSerialiseur_ GetSerialiseur() const override { return &SerialiserVersion; }
};
class TStringReprVersionTest : public TStringReprDecl {
 public:
  // Only declared here: the body reads the fields, so it has to follow the definition of
  // TypeVersionTest.
  String ToStringRepr(const void* contenu) const override;
};

NV_TYPE_ATTRIBUTES(TypeVersionTest, AttributDefaultComparer<TComparerVersionTest>(),
                   AttributDefaultSerializer<TSerializerVersionTest>(),
                   AttributDefaultStringRepr<TStringReprVersionTest>());

struct TypeVersionTest {
  NV_FIELDS(TypeVersionTest, (Majeur, int32_t), (Mineur, int32_t))
};

// Orders by Mineur only, so that the declared comparer is told from any other.
int32_t ComparerMineurs(const void* a, const void* b) {
  // The values {1, 9} and {2, 3} compare as 1, since 9 > 3 and Majeur is ignored; {1, 5} and {2,
  // 5} compare as equal.
  return B::ComparerInteger(&static_cast<const TypeVersionTest*>(a)->Mineur,
                            &static_cast<const TypeVersionTest*>(b)->Mineur);
}
void SerialiserVersion(TypeModeSerialisation mode, void* contenu, IFormatter* f) {
  auto* v = static_cast<TypeVersionTest*>(contenu);
  // Every mode other than mSerialise reads. Both branches must keep the order Majeur then Mineur,
  // because the two integers travel without names or tags to tell them apart.
  if (mode == mSerialise) {
    f->EcrireInteger(v->Majeur);
    f->EcrireInteger(v->Mineur);
  } else {
    v->Majeur = f->LireInteger();
    v->Mineur = f->LireInteger();
  }
}
String TStringReprVersionTest::ToStringRepr(const void* contenu) const {
  auto* v = static_cast<const TypeVersionTest*>(contenu);
  return IntToStr(v->Majeur) + u"." + IntToStr(v->Mineur);
}

}  // namespace

namespace {

// The same record shape without attributes.
struct TypeSansAttributTest {
  NV_FIELDS(TypeSansAttributTest, (Majeur, int32_t), (Mineur, int32_t))
};

// Dereferences t for its size, so the null case has to be tested on GetInfo directly.
RefPtr<IComparateurNonType> Comparateur(const TTypeInfo* t) { return TInfosGlobalesComparateurs::GetInfo(t, t->Size); }
TSerialiseur_ Serialiseur(const TTypeInfo* t) { return TInfosGlobalesSerialiseurs::GetInfo(t, t->Size); }

// The function behind a function comparer, or null.
TypeFoncComparaisonNonType Fonction(const RefPtr<IComparateurNonType>& c) {
  // The cast gives null both for an empty reference and for a comparer of another class. Tests
  // that expect no comparer therefore check the reference itself, not this result.
  auto* f = dynamic_cast<TComparateurNonTypeFoncComparaison*>(c.get());
  return f ? f->Fonction() : nullptr;
}

template <class T>
int32_t Cmp(TypeFoncComparaisonNonType f, T a, T b) {
  // Taking the values as T gives each one storage of exactly the type's width, so the function is
  // handed the same kind of address as in real use.
  return f(&a, &b);
}

// Each call yields a new address, hence a description the registries have not met. A deque keeps
// earlier elements in place when it grows, so pointers already given out or held as registry keys
// stay valid. The caller fills in OrdType, FloatType or Attributes before the first lookup if they
// are to count.
TTypeInfo* TypeManuel(TTypeKind kind, int32_t size) {
  // Descriptions live for the whole process, as the generated ones do.
  static auto* descriptions = new std::deque<TTypeInfo>;
  TTypeInfo* t = &descriptions->emplace_back();
  t->Kind = kind;
  t->Name = u"Manuel";
  t->Size = size;
  return t;
}

TEST(ComparateursDeBase, OrdonnentChaqueTypeSurSaLargeurEtSonSigne) {
  // Read as a signed byte, 200 would be -56 and sort before 100.
  EXPECT_EQ(Cmp<uint8_t>(&B::ComparerByte, 200, 100), 1);
  EXPECT_EQ(Cmp<int8_t>(&B::ComparerShortInt, -1, 1), -1);
  EXPECT_EQ(Cmp<uint16_t>(&B::ComparerWord, 65535, 1), 1);
  EXPECT_EQ(Cmp<int16_t>(&B::ComparerSmallInt, -1, 1), -1);
  EXPECT_EQ(Cmp<char16_t>(&B::ComparerChar, u'\xE9', u'e'), 1);
  // Read as signed, 0x80000000 would be the smallest 32-bit integer and sort before 1.
  EXPECT_EQ(Cmp<uint32_t>(&B::ComparerCardinal, 0x80000000u, 1), 1);
  // A comparer that subtracted would wrap here: INT32_MIN - 1 becomes a large positive number and
  // reverses the order.
  EXPECT_EQ(Cmp<int32_t>(&B::ComparerInteger, INT32_MIN, 1), -1);
  EXPECT_EQ(Cmp<int64_t>(&B::ComparerInt64, -5, -5), 0);
  EXPECT_EQ(Cmp<int64_t>(&B::ComparerInt64, INT64_MIN, INT64_MAX), -1);
  EXPECT_EQ(Cmp<bool>(&B::ComparerBoolean, false, true), -1);
  // Characters compare by unsigned code: 0xE9 is 233, after 'z' at 122, even where char is signed
  // and the same byte would be -23.
  EXPECT_EQ(Cmp<char>(&B::ComparerAnsiChar, '\xE9', 'z'), 1);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(Cmp<double>(&B::ComparerDate, 1.5, 2.0), -1);
  EXPECT_EQ(Cmp<double>(&B::ComparerDate, 2.0, 1.5), 1);
  // Dates and doubles part ways on NaN: the date comparer reports equality, while the double
  // comparer places NaN after 1.0.
  EXPECT_EQ(Cmp<double>(&B::ComparerDate, nan, 1.0), 0);
  EXPECT_EQ(Cmp<double>(&B::ComparerDouble, nan, 1.0), 1);  // total order: +NaN last
  EXPECT_EQ(Cmp<double>(&B::ComparerDouble, -0.0, 0.0), 0);
  EXPECT_EQ(Cmp<float>(&B::ComparerSingle, -1.5f, 1.0f), -1);

  int x = 0, y = 0;
  // The function receives the addresses of two pointers and compares the pointers they hold, never
  // the objects. The order of x and y in memory is up to the compiler, so the next expectation is
  // worked out from their addresses.
  EXPECT_EQ(Cmp<int*>(&B::ComparerTObject, &x, &x), 0);
  EXPECT_EQ(Cmp<int*>(&B::ComparerTObject, &x, &y), reinterpret_cast<uintptr_t>(&x) < reinterpret_cast<uintptr_t>(&y) ? -1 : 1);
}

TEST(ComparateursDeBase, TextesSansEgardALaCasse) {
  String abc = u"abc", ABC = u"ABC", abd = u"abd";
  EXPECT_EQ(B::ComparerTexte(&abc, &ABC), 0);
  EXPECT_EQ(B::ComparerTexte(&abc, &abc), 0);
  EXPECT_EQ(B::ComparerTexte(&abc, &abd), -1);
  String ete = u"Été", ete2 = u"ete";
  // Ignoring case still leaves É apart from e; only the variant without accents makes the two
  // words equal.
  EXPECT_NE(B::ComparerTexte(&ete, &ete2), 0);
  EXPECT_EQ(B::ComparerTexteSansAccents(&ete, &ete2), 0);

  EXPECT_EQ(TMethodesString::Comparer(u"a", u"b"), -1);
  // The third argument set to 1 flips the sign of an unequal result; equal texts stay at 0, as the
  // next line shows.
  EXPECT_EQ(TMethodesString::Comparer(u"a", u"b", 1), 1);  // reversed: "b" before "a"
  EXPECT_EQ(TMethodesString::Comparer(u"A", u"a", 1), 0);
  EXPECT_TRUE(TMethodesString::EstValeurNulle(u""));
  EXPECT_FALSE(TMethodesString::EstValeurNulle(u" "));
}

TEST(ComparateursDeBase, BlobsGuidsEtEnsemblesOctetParOctet) {
  std::vector<uint8_t> vide, un_deux{1, 2}, un_deux_zero{1, 2, 0}, un_trois{1, 3}, deux{2};
  EXPECT_EQ(B::ComparerBlob(&vide, &vide), 0);
  EXPECT_EQ(B::ComparerBlob(&vide, &un_deux), -1);
  EXPECT_EQ(B::ComparerBlob(&un_deux, &un_deux_zero), -1);
  EXPECT_EQ(B::ComparerBlob(&un_deux_zero, &un_deux), 1);
  // With equal lengths the first differing byte decides: 3 against 2.
  EXPECT_EQ(B::ComparerBlob(&un_trois, &un_deux), 1);
  EXPECT_EQ(B::ComparerBlob(&deux, &un_deux), -1);  // shorter first, whatever the bytes

  GUID a = "{00000001-0000-0000-0000-000000000000}"_guid, b = "{00000100-0000-0000-0000-000000000000}"_guid;
  // Memory order: D1 is little-endian, so a's first byte (01) beats b's (00).
  EXPECT_EQ(B::ComparerTGUID(&a, &b), 1);
  EXPECT_EQ(B::ComparerTGUID(&a, &a), 0);

  // Read as little-endian integers, e2 (0xFFFF00) would exceed e1 (0x000001). Expecting 1
  // therefore proves that bytes are compared in storage order.
  uint8_t e1[12] = {0x01, 0x00, 0x00}, e2[12] = {0x00, 0xFF, 0xFF};
  for (int taille : {3, 12}) {
    // Sizes 3 and 12 are served by a TComparateurEnsemble object rather than by a plain function,
    // which the cast below confirms.
    auto comparateur = Comparateur(TypeManuel(tkSet, taille));
    ASSERT_TRUE(comparateur) << taille;
    EXPECT_NE(dynamic_cast<TComparateurEnsemble*>(comparateur.get()), nullptr) << taille;
    EXPECT_EQ(comparateur->Comparer(e1, e2), 1) << taille;  // first stored byte decides
    e1[taille - 1] = 0;
    e2[taille - 1] = 0;
  }
  // The arrays agree on indexes 0 to 8 and differ at index 9, so a comparison of size 9 stops just
  // before the difference.
  uint8_t f1[12] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 1}, f2[12] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 2};
  for (int taille = 2; taille <= 9; ++taille) {
    // Size 3 belongs to the loop above, where a TComparateurEnsemble is expected instead of a
    // function.
    if (taille == 3) continue;
    auto comparateur = Comparateur(TypeManuel(tkSet, taille));
    ASSERT_TRUE(comparateur) << taille;
    EXPECT_EQ(Fonction(comparateur), B::FonctionEnsemble(taille)) << taille;
    EXPECT_EQ(comparateur->Comparer(f1, f2), 0) << "reads past " << taille;
    // Lowering the last byte inside the size, 1 against 5, shows that it takes part in the
    // comparison. It is put back to 5 afterwards, or the equality check for the next size would
    // fail.
    f1[taille - 1] = 1;
    EXPECT_EQ(comparateur->Comparer(f1, f2), -1) << taille;
    f1[taille - 1] = 5;
  }
}

TEST(RegistreComparateurs, TypesPreEnregistres) {
  struct Cas {
    const TTypeInfo* type;
    // Function addresses are compared, so each row pins the exact function and not merely one that
    // gives the same order. The enumeration and the set over it occupy one byte, hence
    // ComparerByte for both.
    TypeFoncComparaisonNonType attendu;
  } cas[] = {
      {TypeInfo<uint32_t>(), &B::ComparerCardinal}, {TypeInfo<TDateTime>(), &B::ComparerDate},
      {TypeInfo<bool>(), &B::ComparerBoolean},      {TypeInfo<int32_t>(), &B::ComparerInteger},
      {TypeInfo<double>(), &B::ComparerDouble},     {TypeInfo<uint16_t>(), &B::ComparerWord},
      {TypeInfo<char16_t>(), &B::ComparerChar},     {TypeInfo<char>(), &B::ComparerAnsiChar},
      {TypeInfo<int64_t>(), &B::ComparerInt64},     {TypeInfo<GUID>(), &B::ComparerTGUID},
      {TypeInfo<String>(), &B::ComparerTexte},      {TypeInfo<TypeCouleurInfos>(), &B::ComparerByte},
      {TypeInfo<uint8_t>(), &B::ComparerByte},      {TypeInfo<TSet<TypeCouleurInfos>>(), &B::ComparerByte},
  };
  for (const Cas& c : cas) {
    auto comparateur = Comparateur(c.type);
    EXPECT_EQ(Fonction(comparateur), c.attendu) << ToUtf8(c.type->Name);
    // The second lookup must return the very same object, which shows that the first result was
    // kept.
    EXPECT_EQ(Comparateur(c.type), comparateur) << "computed once: " << ToUtf8(c.type->Name);
  }
  // This range needs more than 16 bits and would fit in three bytes; the expected function shows
  // that the set is stored on four.
  EXPECT_EQ(Fonction(Comparateur(TypeInfo<TSet<uint8_t, 0, 20>>())), &B::ComparerEnsembleQuatreOctets);
  EXPECT_EQ(Fonction(Comparateur(TypeInfo<TComparerVersionTest*>())), &B::ComparerTObject);
  // These kinds have no default comparer. In particular uint64_t does not borrow ComparerInt64,
  // which would sort values above INT64_MAX as negative.
  for (const TTypeInfo* sans : {TypeInfo<TypeSansAttributTest>(), TypeInfo<uint64_t>(), TypeInfo<std::vector<uint8_t>>(),
                                TypeInfo<std::array<int32_t, 2>>()})
    EXPECT_FALSE(Comparateur(sans)) << ToUtf8(sans->Name);
  EXPECT_FALSE(TInfosGlobalesComparateurs::GetInfo(nullptr, 4));
}

TEST(RegistreComparateurs, EntiersEtroitsSignesEtLargeurPropre) {
  // A 2-byte signed integer holding -1 sorts before one holding 1.
  auto smallint = Comparateur(TypeInfo<int16_t>());
  int16_t moins1 = -1, plus1 = 1;
  EXPECT_EQ(smallint->Comparer(&moins1, &plus1), -1);
  auto shortint = Comparateur(TypeInfo<int8_t>());
  // As unsigned bytes, -100 would read as 156 and sort after 100.
  int8_t m = -100, p = 100;
  EXPECT_EQ(shortint->Comparer(&m, &p), -1);

  // No comparer reads beyond its type: the bytes after the value differ, the
  // values are equal.
  struct Cas {
    const TTypeInfo* type;
    int largeur;
  } cas[] = {{TypeInfo<float>(), 4}, {TypeInfo<char>(), 1}, {TypeInfo<int8_t>(), 1}, {TypeInfo<int16_t>(), 2},
             {TypeInfo<uint8_t>(), 1}, {TypeInfo<TypeCouleurInfos>(), 1}};
  for (const Cas& c : cas) {
    uint8_t a[16] = {}, b[16] = {};
    // Filling starts right after the value, whose own bytes stay zero in both buffers. A four-byte
    // read of an int8_t would see 0x11111100 against 0x77777700 and report a difference.
    std::memset(a + c.largeur, 0x11, sizeof a - c.largeur);
    std::memset(b + c.largeur, 0x77, sizeof b - c.largeur);
    auto comparateur = Comparateur(c.type);
    ASSERT_TRUE(comparateur) << ToUtf8(c.type->Name);
    EXPECT_EQ(comparateur->Comparer(a, b), 0) << ToUtf8(c.type->Name);
  }
  float f1 = 1.0f, f2 = 2.0f;
  EXPECT_EQ(Comparateur(TypeInfo<float>())->Comparer(&f1, &f2), -1);

  // A type whose size no function fits gets none rather than a wrong width.
  TTypeInfo* large = TypeManuel(tkInteger, 3);
  // The ordinal type announces a 32-bit integer while the size is 3; the size wins and no comparer
  // is given.
  large->OrdType = otSLong;
  EXPECT_FALSE(Comparateur(large));
  TTypeInfo* extended = TypeManuel(tkFloat, 10);
  extended->FloatType = ftExtended;
  EXPECT_FALSE(Comparateur(extended));
}

TEST(RegistreComparateurs, AttributDeclareEtCalculUnique) {
  auto declare = Comparateur(TypeInfo<TypeVersionTest>());
  ASSERT_TRUE(declare);
  EXPECT_EQ(Fonction(declare), &ComparerMineurs);
  EXPECT_EQ(Comparateur(TypeInfo<TypeVersionTest>()), declare);
  EXPECT_FALSE(Comparateur(TypeInfo<TypeSansAttributTest>()));

  // A type found without comparer is not computed again, even when its
  // description later carries an attribute.
  TTypeInfo* record = TypeManuel(tkRecord, 8);
  // This first lookup finds nothing, and the empty answer is stored too, which Contient confirms.
  // Attributes must therefore be in place before a type is first looked up.
  EXPECT_FALSE(Comparateur(record));
  EXPECT_TRUE(TInfosGlobalesComparateurs::Contient(record));
  record->Attributes.push_back(AttributDefaultComparer<TComparerVersionTest>());
  EXPECT_FALSE(Comparateur(record));

  // A pre-registered type never consults its attributes; a registration replaces.
  TTypeInfo* autre = TypeManuel(tkRecord, 8);
  autre->Attributes.push_back(AttributDefaultComparer<TComparerVersionTest>());
  auto propre = CreerComparateurFonction(&B::ComparerInt64);
  TInfosGlobalesComparateurs::Enregistrer(autre, propre);
  EXPECT_EQ(Comparateur(autre), propre);
}

// The bytes `ecrire` produces through a binary formatter.
template <class F>
TBytes EcritPar(F ecrire) {
  TFluxMemoire flux;
  TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
  // The functions passed in take an IFormatter pointer; the conversion from the concrete formatter
  // goes through TCustomFormateur.
  ecrire(static_cast<TCustomFormateur*>(&formateur));
  return flux.Octets();
}
template <class F>
void Lire(const TBytes& octets, F lire) {
  TFluxMemoire flux(octets);
  TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
  lire(static_cast<TCustomFormateur*>(&formateur));
  // Leftover bytes mean that the reader consumed less than the writer produced, which would shift
  // whatever follows in a longer stream.
  EXPECT_EQ(flux.Restant(), 0);
}

TEST(RegistreSerialiseurs, PreEnregistresEtRepli) {
  using S = TBaseSerialiseur;
  struct Cas {
    const TTypeInfo* type;
    // Null states that the registry has no serialiser for the type. That is the expected answer
    // for int64_t, GUID and the enumeration, although all three have a comparer.
    TSerialiseur_ attendu;
  } cas[] = {
      {TypeInfo<uint32_t>(), &S::SerialiserCardinal}, {TypeInfo<TDateTime>(), &S::SerialiserTDateTime},
      {TypeInfo<bool>(), &S::SerialiserBool},         {TypeInfo<int32_t>(), &S::SerialiserInteger},
      {TypeInfo<double>(), &S::SerialiserDouble},     {TypeInfo<uint16_t>(), &S::SerialiserWord},
      {TypeInfo<char16_t>(), &S::SerialiserChar},     {TypeInfo<String>(), &S::SerialiserString},
      {TypeInfo<int8_t>(), &S::SerialiserShortIntCommeInteger},
      {TypeInfo<uint8_t>(), &S::SerialiserByteCommeInteger},
      {TypeInfo<int16_t>(), &S::SerialiserSmallIntCommeInteger},
      {TypeInfo<char>(), &S::SerialiserAnsiCharCommeChar},
      {TypeInfo<float>(), &S::SerialiserSingleCommeDouble},
      {TypeInfo<TypeVersionTest>(), &SerialiserVersion},
      {TypeInfo<TypeSansAttributTest>(), nullptr},
      {TypeInfo<TypeCouleurInfos>(), nullptr},
      {TypeInfo<int64_t>(), nullptr},
      {TypeInfo<GUID>(), nullptr},
  };
  for (const Cas& c : cas) EXPECT_EQ(Serialiseur(c.type), c.attendu) << ToUtf8(c.type->Name);
  EXPECT_EQ(TInfosGlobalesSerialiseurs::GetInfo(nullptr, 4), nullptr);
}

TEST(RegistreSerialiseurs, TypesEtroitsGardentLeurStockageEtLeFormatDuFil) {
  // Each value sits between guard bytes that must neither be written nor read.
  struct Cas {
    const TTypeInfo* type;
    std::vector<uint8_t> valeur;  // the value's own bytes
    // Integers widen to four bytes according to their sign: 0xFE is -2 and gains FF bytes, 0xC8 is
    // 200 and gains zeros, and 0xFC18 is -1000. The char becomes a two-byte character and the
    // float an eight-byte double.
    TBytes fil;                   // what travels
  } cas[] = {
      {TypeInfo<int8_t>(), {0xFE}, {0xFE, 0xFF, 0xFF, 0xFF}},
      {TypeInfo<uint8_t>(), {0xC8}, {0xC8, 0x00, 0x00, 0x00}},
      {TypeInfo<int16_t>(), {0x18, 0xFC}, {0x18, 0xFC, 0xFF, 0xFF}},
      {TypeInfo<char>(), {0xE9}, {0xE9, 0x00}},
      {TypeInfo<float>(), {0x00, 0x00, 0xC0, 0x3F}, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},  // 1.5
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.type->Name));
    TSerialiseur_ s = Serialiseur(c.type);
    ASSERT_NE(s, nullptr);
    std::vector<uint8_t> tampon(16, 0xAA);
    // The value starts at offset 4 with 0xAA on both sides. A serialiser that read a uint8_t as
    // four bytes would send C8 AA AA AA instead of C8 00 00 00.
    std::copy(c.valeur.begin(), c.valeur.end(), tampon.begin() + 4);
    EXPECT_EQ(EcritPar([&](IFormatter* f) { s(mSerialise, tampon.data() + 4, f); }), c.fil);

    std::vector<uint8_t> relu(16, 0x55);
    Lire(c.fil, [&](IFormatter* f) { s(mDeserialise, relu.data() + 4, f); });
    EXPECT_TRUE(std::equal(c.valeur.begin(), c.valeur.end(), relu.begin() + 4));
    for (size_t i = 0; i < relu.size(); ++i) {
      // Checks the four bytes before the value and all those after it. Storing a full Integer into
      // an int8_t would overwrite three of the latter.
      if (i < 4 || i >= 4 + c.valeur.size()) {
        EXPECT_EQ(relu[i], 0x55) << "byte " << i << " overwritten";
      }
    }
  }
  // What a wider writer sent keeps its low bits.
  int16_t v = 0;
  // The four bytes form the Integer 0xABCD1234. All of them are consumed, and storing into 16 bits
  // keeps 0x1234.
  Lire(TBytes{0x34, 0x12, 0xCD, 0xAB}, [&](IFormatter* f) { Serialiseur(TypeInfo<int16_t>())(mDeserialise, &v, f); });
  EXPECT_EQ(v, 0x1234);
}

TEST(RegistreSerialiseurs, AttributDeclareEtTexte) {
  TypeVersionTest v;
  v.Majeur = 3;
  v.Mineur = 7;
  TSerialiseur_ s = Serialiseur(TypeInfo<TypeVersionTest>());
  TBytes octets = EcritPar([&](IFormatter* f) { s(mSerialise, &v, f); });
  // The declared serialiser alone decides the layout: two little-endian integers, with no header
  // or field names.
  EXPECT_EQ(octets, (TBytes{3, 0, 0, 0, 7, 0, 0, 0}));
  TypeVersionTest relu;
  Lire(octets, [&](IFormatter* f) { s(mDeserialise, &relu, f); });
  EXPECT_EQ(relu.Majeur, 3);
  EXPECT_EQ(relu.Mineur, 7);

  TypeClasseStringRepr repr = TInfosGlobalesStringRepr::GetInfo(TypeInfo<TypeVersionTest>(), 8);
  ASSERT_NE(repr, nullptr);
  // The registry returns the shared instance that ClasseDecl gives for the class, so comparing
  // pointers is enough to identify it.
  EXPECT_EQ(repr, ClasseDecl<TStringReprVersionTest>());
  EXPECT_EQ(repr->ToStringRepr(&v), u"3.7");
  // TStringReprVersionTest overrides only ToStringRepr, so parsing falls to the base class, which
  // refuses.
  EXPECT_FALSE(repr->FromStrinRepr(&v, u"4.1"));  // the base answer
  EXPECT_EQ(TInfosGlobalesStringRepr::GetInfo(TypeInfo<TypeSansAttributTest>(), 8), nullptr);
  // Unlike comparers and serialisers, text forms have no entry for a basic type such as int32_t.
  EXPECT_EQ(TInfosGlobalesStringRepr::GetInfo(TypeInfo<int32_t>(), 4), nullptr);
}

}  // namespace
