// The program's own cursors: the table of the 42 names, their loading into
// the screen's cursor table from the program's resources, the standard
// shapes shown for the names without a picture; and the blocking-wait
// service's accessor.
#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <map>
#include <set>

#include "drawing/images/NVCurseurs.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/AttenteBloquante.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/images/EssaiImages.h"

using namespace forms;
using namespace essai_images;

namespace {

// Writes the low byte first, as cursor files require whatever the machine's own order: 0x1234
// becomes 34 then 12.
void AjouterMot16(std::vector<uint8_t>& o, uint16_t v) {
  o.push_back(static_cast<uint8_t>(v & 0xFF));
  o.push_back(static_cast<uint8_t>(v >> 8));
}

// A cursor file of one 32 x 32 PNG entry whose hot spot is (x, y).
std::vector<uint8_t> CurseurPng(uint16_t x, uint16_t y) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(qRgba(200, 30, 30, 255));
  // The picture is encoded before the directory is written, because the entry has to state its
  // size in bytes.
  const std::vector<uint8_t> png = Enregistrer(image, "PNG");
  std::vector<uint8_t> o;
  // The six-byte header: a reserved 0, type 2 for a cursor (1 would be an icon), then the number
  // of pictures.
  AjouterMot16(o, 0);
  AjouterMot16(o, 2);
  AjouterMot16(o, 1);
  // The entry opens with width, height, colour count and a reserved byte.
  o.insert(o.end(), {32, 32, 0, 0});
  // In a cursor these two words are the hot spot; an icon would keep its planes and bit depth
  // here.
  AjouterMot16(o, x);
  AjouterMot16(o, y);
  const auto taille = static_cast<uint32_t>(png.size());
  // The size takes 32 bits, low word first: 70000, or 0x11170, is written as 0x1170 then 1.
  AjouterMot16(o, static_cast<uint16_t>(taille & 0xFFFF));
  AjouterMot16(o, static_cast<uint16_t>(taille >> 16));
  // The picture's offset, also 32 bits: 6 bytes of header and 16 of entry make 22. It has to
  // change if an entry is added.
  AjouterMot16(o, 22);
  AjouterMot16(o, 0);
  o.insert(o.end(), png.begin(), png.end());
  return o;
}

// The screen's cursor table outlives a test, so the tests that load cursors empty numbers 1 to
// OwnCursorCount before and after; otherwise HasCursor could answer for an earlier load.
void OterCurseursProgramme() {
  for (TCursor n = 1; n <= OwnCursorCount; ++n) Screen()->SetCursors(n, 0);
}

}  // namespace

TEST(CurseursProgramme, LesQuaranteDeuxNomsDansLOrdreDeChargement) {
  const auto table = CurseursProgramme();
  ASSERT_EQ(table.size(), 42u);
  // With 42 distinct numbers, a smallest of 1 and a largest of 42, each number from 1 to 42 is
  // there exactly once.
  std::set<TCursor> numeros;
  for (const TCurseurProgramme& c : table) numeros.insert(c.Numero);
  EXPECT_EQ(numeros.size(), 42u);
  EXPECT_EQ(*numeros.begin(), 1);
  EXPECT_EQ(*numeros.rbegin(), 42);
  // Number 2 before 1; 17 right after 14.
  EXPECT_EQ(table[0].Numero, 2);
  EXPECT_EQ(String(table[0].NomRessource), u"CurseurClicDroit");
  EXPECT_EQ(table[1].Numero, 1);
  EXPECT_EQ(String(table[1].NomRessource), u"CurseurDoubleClic");
  // Stopping two short of the end keeps i + 1 and i + 2 inside the table.
  for (size_t i = 0; i + 2 < table.size(); ++i)
    if (table[i].Numero == 14) {
      EXPECT_EQ(table[i + 1].Numero, 17);
      EXPECT_EQ(String(table[i + 1].NomRessource), u"CurseurPinceauBleuClair");
      EXPECT_EQ(table[i + 2].Numero, 15);
    }
  // A sample of names compared exactly, including the "+", the digit and the lowercase letter in
  // the middle of one of them.
  const std::map<TCursor, String> quelques = {{12, u"CurseurSensInterdit"}, {30, u"CurseurCtrl+Clic"},
                                              {33, u"CurseurCalcul2"},      {42, u"CurseurSuppression"},
                                              {21, u"CurseurCliclong"},     {38, u"CurseurActionImpossible"}};
  for (const TCurseurProgramme& c : table) {
    if (auto it = quelques.find(c.Numero); it != quelques.end()) {
      EXPECT_EQ(String(c.NomRessource), it->second);
    }
  }
}

TEST(CurseursProgramme, SansImagesLesFormesStandardsLesPlusProches) {
  OterCurseursProgramme();
  LoadCustomCursors();
  // Every number is set: none falls back to the plain arrow.
  const HCURSOR fleche = Screen()->Cursors(crArrow);
  for (TCursor n = 1; n <= OwnCursorCount; ++n) {
    EXPECT_TRUE(Screen()->HasCursor(n)) << n;
    EXPECT_NE(Screen()->Cursors(n), fleche) << n;
  }
  const struct {
    TCursor numero;
    Qt::CursorShape forme;
  } cas[] = {{1, Qt::PointingHandCursor},  {25, Qt::PointingHandCursor}, {12, Qt::ForbiddenCursor},
             {38, Qt::ForbiddenCursor},    {32, Qt::DragCopyCursor},     {31, Qt::DragCopyCursor},
             {8, Qt::SplitHCursor},        {5, Qt::SplitVCursor},        {6, Qt::SizeHorCursor},
             {3, Qt::SizeVerCursor},       {13, Qt::CrossCursor},        {27, Qt::WhatsThisCursor},
             {22, Qt::SizeAllCursor},      {33, Qt::BusyCursor}};
  for (const auto& c : cas) EXPECT_EQ(qt::QCursorOf(Screen()->Cursors(c.numero)).shape(), c.forme) << c.numero;
  // The standard shapes are shared, never destroyed with a number.
  Screen()->SetCursors(12, 0);
  // Number 12 showed this same forbidden shape; clearing it must leave the standard cursor usable.
  EXPECT_EQ(qt::QCursorOf(Screen()->Cursors(crNo)).shape(), Qt::ForbiddenCursor);
  OterCurseursProgramme();
}

TEST(CurseursProgramme, LesImagesDesRessourcesDuProgramme) {
  // The hot spots differ from one entry to the next, so reading one back tells which resource was
  // loaded. The resources stay in place until this object goes out of scope.
  RessourcesEssai ressources({TypeRessource{u"CURSOR", u"CurseurSeuil", 0, CurseurPng(3, 5)},
                              TypeRessource{u"CURSOR", u"CURSEURCTRL+CLIC", 0, CurseurPng(7, 1)},
                              // Damaged: shown as a missing one.
                              TypeRessource{u"CURSOR", u"CurseurClic", 0, {1, 2, 3, 4, 5}},
                              // Not a cursor resource.
                              TypeRessource{u"RCDATA", u"CurseurSuppression", 0, CurseurPng(1, 1)}});
  OterCurseursProgramme();
  LoadCustomCursors();
  // Number 37 is CurseurSeuil: a bitmap shape with hot spot (3, 5) can only come from the
  // resource, not from a standard shape.
  EXPECT_EQ(qt::QCursorOf(Screen()->Cursors(37)).hotSpot(), QPoint(3, 5));
  EXPECT_EQ(qt::QCursorOf(Screen()->Cursors(37)).shape(), Qt::BitmapCursor);
  // Names compare without regard to case.
  EXPECT_EQ(qt::QCursorOf(Screen()->Cursors(30)).hotSpot(), QPoint(7, 1));
  // Number 25 has unreadable bytes and 42 a resource of another type; both end on the standard
  // pointing hand.
  EXPECT_EQ(qt::QCursorOf(Screen()->Cursors(25)).shape(), Qt::PointingHandCursor);
  EXPECT_EQ(qt::QCursorOf(Screen()->Cursors(42)).shape(), Qt::PointingHandCursor);
  OterCurseursProgramme();
}

TEST(CurseursProgramme, LeChargeurEnchaineAuDemarrageDeLApplication) {
  // Chained once however often it is asked; run when the application starts.
  OterCurseursProgramme();
  InstallCursorLoader();
  InstallCursorLoader();
  // Installing only registers the loader: no cursor is set until Initialize runs it.
  EXPECT_FALSE(Screen()->HasCursor(1));
  forms::Application()->Initialize();
  for (TCursor n = 1; n <= OwnCursorCount; ++n) EXPECT_TRUE(Screen()->HasCursor(n)) << n;
  EXPECT_EQ(qt::QCursorOf(Screen()->Cursors(12)).shape(), Qt::ForbiddenCursor);
  OterCurseursProgramme();
}

TEST(CurseursProgramme, LAttenteBloquanteDuDictionnaire) {
  // This needs a dictionary without an IAttente, hence the withdrawal at the end of the test.
  EXPECT_THROW(GetIAttente(), EExtensionNonSupportee_GraveNePasIgnorer);
  RefPtr<IAttente> attente(new TAttenteBloquante);
  TSingletonDictionnaireExtensions::AjouterExtensions({IAttente::IID}, attente.get());
  // The accessor hands back the published object itself.
  EXPECT_EQ(GetIAttente().get(), attente.get());
  TSingletonDictionnaireExtensions::SupprimerExtension(IAttente::IID);
}
