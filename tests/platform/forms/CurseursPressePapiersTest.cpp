// Cursors: cursor files (.cur with a PNG or a bitmap, .ani's first frame),
// the screen's table with the program's own numbered cursors, the cursor a
// control shows under the pointer and the screen's override. The clipboard:
// text, files, pictures and registered formats, changes gathered between
// Open and Close, and the readers of what other programs put there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMimeData>
#include <QTest>
#include <QWindow>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/forms/Clipbrd.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/controls/ClipboardFormats.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/CursorFile.h"
#include "platform/forms/graphics/ImageCodecs.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

using Octets = std::vector<uint8_t>;

// Builds cursor files byte by byte, decodes them, puts them in the screen's table and shows them
// under a moving pointer, then exercises the clipboard in both directions. The writers below stack
// up: little-endian numbers make a .cur file, and .cur files wrapped in RIFF chunks make an
// animated one. Cursor and clipboard state is shared by the whole process, so the cursor test
// empties its slots and the clipboard test ends with a Clear. What is put on the clipboard is also
// read back through Qt, as another program would see it.
void Ecrire16(Octets& o, uint16_t v) {
  o.push_back(static_cast<uint8_t>(v));
  o.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first, which keeps the whole number little-endian: 0x12345678 gives 78 56 34
// 12.
void Ecrire32(Octets& o, uint32_t v) {
  Ecrire16(o, static_cast<uint16_t>(v));
  Ecrire16(o, static_cast<uint16_t>(v >> 16));
}

// A single colour fills the picture, so its first pixel is enough to tell which image was decoded.
TDecodedImage Carre(int cote, uint32_t couleur) {
  TDecodedImage i;
  i.Width = i.Height = cote;
  i.HasAlpha = true;
  i.Pixels.assign(static_cast<size_t>(cote * cote), couleur);
  return i;
}

// One image of a cursor file: the side of the square, its hot spot and its colour.
struct EntreeCurseur {
  int cote;
  uint16_t x, y;
  uint32_t couleur;
};

// A .cur file of PNG entries.
Octets FichierCur(const std::vector<EntreeCurseur>& entrees) {
  Octets o;
  Ecrire16(o, 0);
  // Type 2 marks a cursor file; 1 would mark an icon, which the decoding test uses as a refused
  // case.
  Ecrire16(o, 2);
  Ecrire16(o, static_cast<uint16_t>(entrees.size()));
  std::vector<Octets> images;
  for (const EntreeCurseur& e : entrees) images.push_back(EncodePng(Carre(e.cote, e.couleur)));
  // Pictures start after the 6-byte header and the 16-byte entries: with three entries, the first
  // lies at 6 + 48 = 54.
  uint32_t decalage = static_cast<uint32_t>(6 + 16 * entrees.size());
  for (size_t i = 0; i < entrees.size(); ++i) {
    // Width and height have one byte each, and the format writes 256 as 0, hence the remainder.
    o.push_back(static_cast<uint8_t>(entrees[i].cote % 256));
    o.push_back(static_cast<uint8_t>(entrees[i].cote % 256));
    o.push_back(0);
    o.push_back(0);
    // In a cursor entry these two fields hold the hot spot, where an icon has its planes and bit
    // depth.
    Ecrire16(o, entrees[i].x);
    Ecrire16(o, entrees[i].y);
    Ecrire32(o, static_cast<uint32_t>(images[i].size()));
    Ecrire32(o, decalage);
    decalage += static_cast<uint32_t>(images[i].size());
  }
  // The pictures must follow in the order of the entries, since the offsets were summed in that
  // order.
  for (const Octets& im : images) o.insert(o.end(), im.begin(), im.end());
  return o;
}

// Makes a RIFF chunk: a four-character type, the size, the body, and a zero byte when the body is
// odd. The size leaves that padding out: a 5-byte body is written with size 5 and takes 14 bytes
// in all. The type needs at least four characters, as four are read from it.
Octets Morceau(const char* type, const Octets& corps) {
  Octets o(type, type + 4);
  Ecrire32(o, static_cast<uint32_t>(corps.size()));
  o.insert(o.end(), corps.begin(), corps.end());
  if (corps.size() % 2) o.push_back(0);
  return o;
}

// An animated cursor: a header, then a "fram" list of frames.
Octets FichierAni(const std::vector<Octets>& images) {
  // The header's first field is its own size, 36; the others stay zero, the frame count included,
  // so the frames can only be found through the list.
  Octets anih(36, 0);
  anih[0] = 36;
  Octets fram{'f', 'r', 'a', 'm'};
  for (const Octets& im : images) {
    const Octets m = Morceau("icon", im);
    fram.insert(fram.end(), m.begin(), m.end());
  }
  // The form type belongs to the RIFF body, so the outer size counts its four bytes.
  Octets acon{'A', 'C', 'O', 'N'};
  for (const Octets& m : {Morceau("anih", anih), Morceau("LIST", fram)}) acon.insert(acon.end(), m.begin(), m.end());
  return Morceau("RIFF", acon);
}

// The folder for the files a test writes; NORVANE_ROOT must be set in the environment.
std::string DossierEssai() { return std::getenv("NORVANE_ROOT"); }

}  // namespace

TEST(Curseurs, LesFichiersDeCurseurs) {
  const Octets cur = FichierCur({{16, 1, 2, 0xFFFF0000u}, {32, 5, 7, 0xFF00FF00u}, {48, 9, 9, 0xFF0000FFu}});
  // An exact size wins; 24, halfway between 16 and 32, takes the larger, and 100 falls back on the
  // largest, 48. The hot spot must come from the same entry as the picture.
  struct Cas {
    int prefere;
    int cote;
    TPoint point;
  } cas[] = {{32, 32, {5, 7}}, {16, 16, {1, 2}}, {24, 32, {5, 7}}, {100, 48, {9, 9}}};
  for (const Cas& c : cas) {
    const TCursorImage i = DecodeCursor(cur.data(), cur.size(), c.prefere);
    EXPECT_EQ(i.Image.Width, c.cote) << c.prefere;
    EXPECT_EQ(i.HotSpot, c.point) << c.prefere;
  }
  // A hot spot outside the picture is brought inside.
  const Octets dehors = FichierCur({{16, 40, 3, 0xFF000000u}});
  // In a picture 16 wide the last column is 15, so 40 becomes 15 while 3 stays.
  EXPECT_EQ(DecodeCursor(dehors.data(), dehors.size()).HotSpot, (TPoint{15, 3}));
  // An animated cursor: its first frame.
  const Octets ani = FichierAni({FichierCur({{32, 4, 4, 0xFFFFFF00u}}), FichierCur({{32, 8, 8, 0xFF00FFFFu}})});
  const TCursorImage premiere = DecodeCursor(ani.data(), ani.size());
  EXPECT_EQ(premiere.HotSpot, (TPoint{4, 4}));
  EXPECT_EQ(premiere.Image.Pixels[0], 0xFFFFFF00u);
  // Truncated or foreign bytes: the library's error.
  for (size_t n : {size_t{0}, size_t{5}, size_t{22}, cur.size() - 10}) {
    EXPECT_THROW(DecodeCursor(cur.data(), n, 48), EInvalidGraphic) << n;
  }
  Octets faux = cur;
  faux[2] = 1;  // an icon, not a cursor
  EXPECT_THROW(DecodeCursor(faux.data(), faux.size()), EInvalidGraphic);
  // The chunks are well formed but hold no frame, which must fail too.
  Octets aniVide = FichierAni({});
  EXPECT_THROW(DecodeCursor(aniVide.data(), aniVide.size()), EInvalidGraphic);
}

TEST(Curseurs, LaTableDeLEcranEtLeCurseurSousLePointeur) {
  // The program's own cursors, numbered from 1, kept by the screen's table.
  const Octets cur = FichierCur({{32, 3, 3, 0xFF123456u}});
  // Kept as the reference: an empty slot must give this same handle.
  const HCURSOR fleche = Screen()->Cursors(crArrow);
  EXPECT_EQ(OwnCursorCount, 42);
  for (TCursor n = 1; n <= OwnCursorCount; ++n) {
    EXPECT_FALSE(Screen()->HasCursor(n));
    EXPECT_EQ(Screen()->Cursors(n), fleche) << "sans curseur propre : la flèche";
  }
  const String chemin = FromUtf8(DossierEssai() + "/main.cur");
  {
    // The inner block closes the stream, so the file is fully written before it is loaded.
    std::ofstream f(ToUtf8(chemin), std::ios::binary);
    f.write(reinterpret_cast<const char*>(cur.data()), static_cast<std::streamsize>(cur.size()));
  }
  for (TCursor n = 1; n <= OwnCursorCount; ++n) Screen()->SetCursors(n, LoadCursorFromFile(chemin));
  EXPECT_TRUE(Screen()->HasCursor(42));
  EXPECT_NE(Screen()->Cursors(7), fleche);
  EXPECT_EQ(qt::CursorOf(7).hotSpot(), QPoint(3, 3));
  // A missing file gives a null handle, whereas malformed data throws: 8 bytes hold the header and
  // only two bytes of the entry.
  EXPECT_EQ(LoadCursorFromFile(FromUtf8(DossierEssai() + "/absent.cur")), 0u);
  EXPECT_THROW(CreateCursorFromData(cur.data(), 8), EInvalidGraphic);
  EXPECT_EQ(LoadCursor(0, IDC_HAND), Screen()->Cursors(crHandPoint));
  EXPECT_EQ(LoadCursor(0, 12345), 0u);

  // Under the pointer, a control shows its own cursor; the screen's overrides every window.
  TForm fiche(nullptr);
  fiche.SetBounds(50, 50, 300, 200);
  auto* main = new TPanel(&fiche);
  main->SetParent(&fiche);
  main->SetBounds(10, 10, 100, 80);
  main->SetCursor(7);
  auto* mesure = new TPanel(&fiche);
  mesure->SetParent(&fiche);
  mesure->SetBounds(150, 10, 100, 80);
  mesure->SetCursor(crSizeWE);
  fiche.Show();
  Pomper();
  QWindow* fenetre = qt::WindowOf(&fiche);
  // Sends the move to the top-level window rather than to the control, so the pointer takes the
  // path of real input. The point (20, 20) of the control is turned into screen and then window
  // coordinates.
  auto survoler = [&](TControl* c) {
    const TPoint e = c->ClientToScreen({20, 20});
    QTest::mouseMove(fenetre, fenetre->mapFromGlobal(QPoint(e.X, e.Y)));
    Pomper();
  };
  survoler(mesure);
  EXPECT_EQ(qt::WidgetOf(mesure)->cursor().shape(), Qt::SizeHorCursor);
  survoler(main);
  EXPECT_EQ(qt::WidgetOf(main)->cursor().hotSpot(), QPoint(3, 3));
  Screen()->SetCursor(crHourGlass);
  // The next line dereferences this pointer, so the test stops here when no override is set.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Going back to crDefault lifts the override, and the controls' own cursors count again.
  Screen()->SetCursor(crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Taken away: the arrow again.
  for (TCursor n = 1; n <= OwnCursorCount; ++n) Screen()->SetCursors(n, 0);
  EXPECT_EQ(Screen()->Cursors(7), fleche);
}

TEST(PressePapiers, TexteFichiersImagesEtFormatsEnregistres) {
  TClipboard* pp = Clipboard();
  // The emoji lies outside the basic plane and takes two UTF-16 units, which must survive the
  // round trip.
  pp->SetAsText(u"Bonjour \U0001F600");
  EXPECT_TRUE(pp->HasFormat(CF_TEXT));
  EXPECT_TRUE(pp->HasFormat(CF_UNICODETEXT));
  EXPECT_FALSE(pp->HasFormat(CF_HDROP));
  EXPECT_EQ(pp->AsText(), u"Bonjour \U0001F600");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Bonjour 😀"));
  // Files travel as a URI list other programs read.
  pp->SetFiles({u"/tmp/un fichier.txt", u"/home/été/b"});
  EXPECT_TRUE(pp->HasFormat(CF_HDROP));
  EXPECT_EQ(pp->Files(), (std::vector<String>{u"/tmp/un fichier.txt", u"/home/été/b"}));
  const QByteArray uris = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/uri-list"));
  // The space and each UTF-8 byte of the accented letters are percent-encoded, and every URI ends
  // with CR LF, the last one included.
  EXPECT_EQ(uris.toStdString(), "file:///tmp/un%20fichier.txt\r\nfile:///home/%C3%A9t%C3%A9/b\r\n");
  // A picture.
  TBitmap rouge(3, 2);
  rouge.Canvas().Brush().Color = clRed;
  rouge.Canvas().FillRect(TRect{0, 0, 3, 2});
  pp->Assign(rouge);
  EXPECT_TRUE(pp->HasFormat(CF_BITMAP));
  TBitmap relu;
  ASSERT_TRUE(pp->GetBitmap(relu));
  EXPECT_EQ(relu.Width(), 3);
  EXPECT_EQ(relu.Canvas().Pixel(1, 1), clRed);
  // A registered format: the same number for the same name, its bytes as they are.
  const UINT format = RegisterClipboardFormat(u"Norvane Lignes");
  // Names are compared without regard to case, as Windows does, and registered numbers start at
  // 0xC000.
  EXPECT_EQ(RegisterClipboardFormat(u"NORVANE LIGNES"), format);
  EXPECT_GE(format, 0xC000u);
  // Between Open and Close, the changes make one content.
  pp->Open();
  pp->Clear();
  pp->SetAsText(u"lignes");
  // The zero in the middle shows that the bytes are carried by length and not cut like a C string.
  pp->SetAsData(format, {1, 2, 0, 3});
  // The picture set earlier is still on offer: neither Clear nor the new formats reach the system
  // clipboard before Close.
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage()) << "rien d'offert avant Close";
  pp->Close();
  EXPECT_FALSE(pp->HasFormat(CF_BITMAP));
  EXPECT_EQ(pp->AsText(), u"lignes");
  EXPECT_EQ(pp->AsData(format), (std::vector<uint8_t>{1, 2, 0, 3}));
  // The text answers to both CF_TEXT and CF_UNICODETEXT, and the registered format makes the
  // third.
  EXPECT_EQ(pp->FormatCount(), 3);
  pp->Clear();
  EXPECT_FALSE(pp->HasFormat(CF_TEXT));
  EXPECT_TRUE(pp->AsData(format).empty());
}

TEST(PressePapiers, LesLecteursDesAutresProgrammes) {
  // The length stops at the first NUL, so samples containing one are spelt out byte by byte
  // instead.
  auto octets = [](const char* s) { return Octets(s, s + std::strlen(s)); };
  // URI lists: comments, local files only, percent-encoded UTF-8.
  const Octets liste = octets("# commentaire\r\nfile:///a%20b\r\nhttp://exemple.fr/x\nfile://localhost/c%C3%A9\r\nfile://hote/d\n"
                              "file:///mauvais%ZZ\nfile:///nul%00x\nfile:///%FF\n");
  // Two of the eight lines survive, "localhost" counting as this machine. The comment, the http
  // address, the other host, the bad escape %ZZ, the encoded NUL and the invalid UTF-8 byte %FF
  // are passed over without an exception.
  EXPECT_EQ(ReadUriList(liste.data(), liste.size()), (std::vector<String>{u"/a b", u"/cé"}));
  const Octets nul{'f', 'i', 0, '\n'};
  // A raw NUL byte condemns the whole list, unlike the encoded %00 above, which only loses its own
  // line.
  EXPECT_THROW(ReadUriList(nul.data(), nul.size()), EClipboardException);
  // The file managers' copied files: "copy" or "cut" first.
  bool coupe = false;
  const Octets gnome = octets("cut\nfile:///x\nfile:///y");
  EXPECT_EQ(ReadGnomeCopiedFiles(gnome.data(), gnome.size(), &coupe), (std::vector<String>{u"/x", u"/y"}));
  EXPECT_TRUE(coupe);
  const Octets autre = octets("move\nfile:///x");
  EXPECT_THROW(ReadGnomeCopiedFiles(autre.data(), autre.size()), EClipboardException);
  // Texts in their charsets; a trailing NUL dropped.
  const Octets utf16le{0xFF, 0xFE, 'h', 0, 0xE9, 0, 0, 0};
  // The mark FF FE announces little-endian order and is not part of the text; the final pair of
  // zeros is dropped.
  EXPECT_EQ(ReadClipboardText(u"text/plain;charset=utf-16", utf16le.data(), utf16le.size()), u"hé");
  const Octets utf16be{0, 'o', 0, 'k'};
  // Without a mark, the charset name gives the byte order, and its capitals make no difference.
  EXPECT_EQ(ReadClipboardText(u"text/plain;charset=UTF-16BE", utf16be.data(), utf16be.size()), u"ok");
  const Octets impair{0, 'o', 0};
  // Three bytes cannot make whole UTF-16 units, so the text is refused.
  EXPECT_THROW(ReadClipboardText(u"text/plain;charset=utf-16", impair.data(), impair.size()), EClipboardException);
  const Octets utf8 = octets("\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(ReadClipboardText(u"text/plain;charset=utf-8", utf8.data(), utf8.size()), u"été");
  // The bytes are valid UTF-8, so the refusal comes from the type alone.
  EXPECT_THROW(ReadClipboardText(u"application/pdf", utf8.data(), utf8.size()), EClipboardException);
  // Pictures: PNG and BMP; bad bytes or another type, the clipboard's error.
  const Octets png = EncodePng(Carre(2, 0xFF00FF00u));
  EXPECT_EQ(ReadClipboardImage(u"image/png", png.data(), png.size()).Pixels[0], 0xFF00FF00u);
  const Octets bmp = EncodeBmp(Carre(2, 0xFF0000FFu), false);
  EXPECT_EQ(ReadClipboardImage(u"image/bmp", bmp.data(), bmp.size()).Width, 2);
  try {
    ReadClipboardImage(u"image/png", png.data(), png.size() / 2);
    ADD_FAILURE();
  } catch (const EClipboardException& e) {
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the detail in brackets free.
    EXPECT_EQ(e.Message().rfind(u"Données du presse-papiers non valides (", 0), 0u);
  }
  EXPECT_THROW(ReadClipboardImage(u"image/gif", png.data(), png.size()), EClipboardException);
  // Paths to URIs and back.
  EXPECT_EQ(FileUri(u"/a b/é"), u"file:///a%20b/%C3%A9");
  // Left unescaped, # and ? would begin a fragment and a query, and the path would come back cut
  // short.
  EXPECT_EQ(PathOfFileUri(FileUri(u"/x#y?z")), u"/x#y?z");
  EXPECT_EQ(PathOfFileUri(u"file:/pas-de-double-barre"), u"");
}
