// The icon font's vocabulary (overlays, the table of named icons), the
// pictogram record, and the font file built from resources/ardelfont/: a
// real TrueType font of our own with a glyph at every code point of the table.
#include <gtest/gtest.h>

#include <QPainterPath>
#include <QRawFont>
#include <set>

#include "drawing/InitialisationDrawing.h"
#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "drawing/glyphs/NVArdelFontPolice.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "drawing/painting/NVDrawText.h"
#include "foundation/diagnostics/Debogage.h"
#include <QDir>
#include "foundation/translation/ModulesRessources.h"
#include "platform/forms/Graphics.h"
#include "tests/drawing/painting/EssaiPeinture.h"

using namespace forms;

TEST(CodesArdelFont, LaTableDesIcones) {
  const auto icones = ArdelFontIcones();
  // A fatal check, because the lines below index entry 12 and read the first and last entries.
  ASSERT_EQ(icones.size(), 559u);
  std::set<String> noms;
  for (size_t i = 0; i < icones.size(); ++i) {
    EXPECT_TRUE(noms.insert(icones[i].Nom).second) << "doublon";
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(String(icones[i].Nom).rfind(u"C_icon_", 0), 0u);
    if (i > 0) {
      // Strictly increasing codes also rule out two names sharing one code point.
      EXPECT_LT(icones[i - 1].Code, icones[i].Code);
    }
  }
  EXPECT_EQ(icones.front().Code, 0xE900);
  EXPECT_EQ(String(icones.front().Nom), u"C_icon_observation_attention_parents");
  EXPECT_EQ(icones.back().Code, 0xF2D4);
  EXPECT_EQ(ArdelFontCode(u"C_icon_ok"), 0xF00C);
  EXPECT_EQ(ArdelFontCode(u"C_icon_num_4"), 0xE920);
  EXPECT_EQ(ArdelFontCode(u"C_icon_qr_code_tournant"), 0xEA4C);
  EXPECT_EQ(ArdelFontCode(u"C_icon_refresh"), 0xF021);
  // Failed lookups do not throw: an unknown name gives code 0, and a code outside the table gives
  // an empty name.
  EXPECT_EQ(ArdelFontCode(u"C_icon_inconnue"), 0);
  EXPECT_EQ(ArdelFontNom(0xF023), u"C_icon_lock");
  EXPECT_EQ(ArdelFontNom(0xF01F), u"");

  const auto liste = ArdelFontCodeNames();
  ASSERT_EQ(liste->Count(), 559);
  EXPECT_EQ(liste->Strings(12), String(icones[12].Nom));
  // The name list keeps the table's order, and the code can be recovered from an item's position
  // in it.
  EXPECT_EQ(ArdelFontCodeOfItem(*liste, 12), icones[12].Code);

  // Every overlay's glyph is an icon of the table.
  EXPECT_EQ(ArdelFontSuperpositionCode(fsNone), 0);
  EXPECT_EQ(ArdelFontSuperpositionCode(fsLock), 0xF023);
  EXPECT_EQ(ArdelFontSuperpositionCode(fsCheckPartial), ArdelFontSuperpositionCode(fsCheckAll));
  EXPECT_EQ(ArdelFontSuperpositionCode(fsPartage), 0xE970);
  // Starts at 1 because fsNone has no glyph. The bound takes fsPartage as the last overlay, so one
  // declared after it would go unchecked until the bound is moved.
  for (int i = 1; i <= static_cast<int>(fsPartage); ++i) {
    const TypeCodeChar c = ArdelFontSuperpositionCode(static_cast<TypeArdelFontSuperposition>(i));
    EXPECT_FALSE(ArdelFontNom(c).empty()) << i;
  }
}

TEST(CodesArdelFont, LeRecordDUnPictogramme) {
  EXPECT_FALSE(TypeInfoChar::Empty().Initialized());
  EXPECT_EQ(TypeInfoChar::Empty().BkgColor, clNone);
  EXPECT_FALSE(TypeInfoChar::CreateBaseString(u"", clRed, efsNormal).Initialized());
  // Unlike the empty literal above, this string has a length of one. A lone null character must
  // still count as no pictogram, and the stored string ends up empty.
  const TypeInfoChar zero = TypeInfoChar::CreateBaseString(String(1, u'\0'), clRed, efsNormal);
  EXPECT_FALSE(zero.Initialized());
  EXPECT_TRUE(zero.FArdelString.empty());
  const TypeInfoChar chaine = TypeInfoChar::CreateBaseString(u"\uF00C\uF00D", clRed, efsDown);
  EXPECT_TRUE(chaine.Initialized());
  EXPECT_EQ(chaine.CharsString(), u"\uF00C\uF00D");
  EXPECT_EQ(chaine.FRatio, rNormal);

  TypeInfoChar a = TypeInfoChar::CreateBasic(0xF00C, clBlue, efsNormal, rGrand);
  EXPECT_EQ(a.CharsString(), u"\uF00C");
  TypeInfoChar b = a;
  // Size ratio, background and hint are left out of equality, so records differing only in these
  // compare equal. Font colour and state do count, as the next checks show.
  b.FRatio = rPetit;
  b.BkgColor = clYellow;
  b.HintCommentaire = u"autre";
  EXPECT_TRUE(a == b);
  b.FontColor = clRed;
  EXPECT_TRUE(a != b);
  // Starts again from an exact copy, so that the state is the only difference left.
  b = a;
  b.PictoState = efsDisabled;
  EXPECT_FALSE(a == b);

  TypeInfoChar sup = TypeInfoChar::CreateFull(0xF007, fsLock, taAlignBottom, fcBlue, efsNormal);
  EXPECT_EQ(sup.FontColor, clNone);
  // The result tells whether anything changed. fcNone means keep the current overlay colour, so
  // this call leaves blue in place and returns false; the later switch to fsDelete returns true
  // yet keeps the red.
  EXPECT_FALSE(sup.UpdateSuperposition(fsLock, fcNone, taAlignBottom));
  EXPECT_EQ(sup.SuperposClr, fcBlue);
  EXPECT_FALSE(sup.UpdateSuperposition(fsLock, fcBlue, taAlignBottom));
  EXPECT_TRUE(sup.UpdateSuperposition(fsLock, fcRed, taAlignBottom));
  EXPECT_EQ(sup.SuperposClr, fcRed);
  EXPECT_TRUE(sup.UpdateSuperposition(fsDelete, fcNone, taAlignTop));
  EXPECT_EQ(sup.FSuperposition, fsDelete);
  EXPECT_EQ(sup.SuperposClr, fcRed);
  const TypeInfoChar texte = TypeInfoChar::CreateFullSupText(0xF007, u"3", taAlignTop, fcNone, efsNormal);
  EXPECT_EQ(texte.FSuperpositionText, u"3");
  EXPECT_EQ(texte.FSuperposition, fsNone);
  TypeInfoChar r = texte;
  r.Reset();
  EXPECT_EQ(r.FSuperpositionText, u"");
  // Reset leaves a background of 0, whereas Empty() has clNone, so a reset record is not the same
  // as an empty one.
  EXPECT_EQ(r.BkgColor, 0);
}

TEST(PoliceArdelFont, ChaqueIconeDeLaTableAUnGlypheNonVide) {
  const std::vector<uint8_t> octets = essai_police::OctetsPoliceArdelFont();
  ASSERT_FALSE(octets.empty()) << NV_ARDELFONT_TTF;
  // A TrueType file ("\0\1\0\0"), not an OpenType-CFF one.
  ASSERT_GE(octets.size(), 4u);
  EXPECT_EQ(octets[0], 0);
  EXPECT_EQ(octets[1], 1);
  // Read straight from the bytes at 64 pixels, so the outlines come from this file and not from an
  // installed font of the same name.
  QRawFont police(QByteArray(reinterpret_cast<const char*>(octets.data()), static_cast<qsizetype>(octets.size())), 64);
  ASSERT_TRUE(police.isValid());
  EXPECT_EQ(police.familyName(), QStringLiteral("Ardel-Font"));
  int vides = 0;
  for (const TArdelFontIcone& icone : ArdelFontIcones()) {
    const QChar c(icone.Code);
    const QList<quint32> index = police.glyphIndexesForString(QString(c));
    ASSERT_EQ(index.size(), 1);
    // Index 0 is the font's missing-glyph entry. A mapped glyph must also have an outline, and one
    // taller than 10 pixels at the size of 64, so a blank or a mere speck is rejected.
    const bool plein = index[0] != 0 && !police.pathForGlyph(index[0]).isEmpty() &&
                       police.pathForGlyph(index[0]).boundingRect().height() > 10;
    if (!plein) {
      ++vides;
      // A non-fatal failure lets the loop go on, so one run lists every blank glyph. The cast
      // prints the code as a number rather than a character.
      ADD_FAILURE() << "glyphe vide : U+" << std::hex << static_cast<int>(icone.Code);
    }
  }
  EXPECT_EQ(vides, 0);
}

TEST(PoliceArdelFont, ChargeeDepuisLesRessourcesEtDesineeParSonNom) {
  using namespace essai_peinture;
  const std::vector<uint8_t> octets = essai_police::OctetsPoliceArdelFont();
  ASSERT_FALSE(octets.empty());
  // Our program's resources, as the build makes them: a bundle beside the program.
  const String avant = NomFichierModule(ModulePrincipal());
  const QString dossier = QString::fromLocal8Bit(qgetenv("NORVANE_ROOT")) + QStringLiteral("/ressources-police");
  ASSERT_TRUE(QDir().mkpath(dossier));
  const String programme = (dossier + QStringLiteral("/programme")).toStdU16String();
  TFichierRessources sans;
  // A bundle without resources comes first, to show that the reader returns false when the font is
  // absent.
  sans.Ecrire(programme + u".nvres");
  InitialiserModulesProcessus(programme);
  std::vector<uint8_t> lus;
  EXPECT_FALSE(LireRessourcePoliceArdelFont(lus));
  TFichierRessources bundle;
  bundle.Ressources.push_back(TypeRessource{u"RCDATA", u"ARDELFONT", 0, octets});
  bundle.Ecrire(programme + u".nvres");
  // The bundle on disk has been rewritten since the first initialisation, so the module is set up
  // again before reading.
  InitialiserModulesProcessus(programme);
  EXPECT_TRUE(LireRessourcePoliceArdelFont(lus));
  EXPECT_EQ(lus, octets);
  InitialiserDrawing();
  EXPECT_TRUE(PoliceArdelFontChargee());
  // The debugger's icon names are available only between InitialiserDrawing and FinaliserDrawing;
  // afterwards the same code gives an empty name.
  EXPECT_EQ(TDebuggerListeImage::NomCaractere(0xF00C), u"C_icon_ok");
  FinaliserDrawing();
  EXPECT_EQ(TDebuggerListeImage::NomCaractere(0xF00C), u"");
  // Puts the process back on its own module for the tests that follow. Only non-fatal checks stand
  // between the switch and this line; an ASSERT there would return early and leave the test bundle
  // in place.
  InitialiserModulesProcessus(avant);

  // Drawn by name: the check mark's ink in a 40-pixel cell.
  auto b = Blanc(48, 48);
  TCanvas& c = b->Canvas();
  c.Font().SetName(u"Ardel-Font");
  // A positive height asks for the whole cell, line spacing included; a negative one would size
  // the characters themselves.
  c.Font().SetHeight(40);
  c.Font().SetColor(clBlack);
  // With a clear brush the text gets no background box, so only the glyph marks the bitmap.
  c.Brush().Style = bsClear;
  c.TextOut(4, 4, u"\uF00C");
  const TRect encre = Encre(*b);
  EXPECT_GT(encre.Width(), 20) << Carte(*b);
  EXPECT_GT(encre.Height(), 15);
  TSize taille;
  TPoint decalage;
  ASSERT_TRUE(ExactTextExtent(c, u"\uF00C", taille, decalage));
  // The measured extent must agree with the ink actually painted, within 2 pixels for edge
  // smoothing and rounding.
  EXPECT_NEAR(taille.cx, encre.Width(), 2);
}
