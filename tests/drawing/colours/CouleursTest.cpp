// Colour sets, theme colours, fonts of skinned screens, and the colour
// arithmetic in hue, luminance and saturation.
#include <gtest/gtest.h>

#include "application/settings/OptionsLibrairies.h"
#include "drawing/colours/NVCouleursHLS.h"
#include "drawing/colours/NVJeuxCouleurs.h"

using namespace forms;

namespace {
// The dark theme for the length of a scope.
struct ThemeSombre {
  // The option is global to the process, so the destructor must clear it or later tests would run
  // dark. It writes false and does not restore an earlier value, so these scopes must not be
  // nested.
  ThemeSombre() { OptionsLibrairies.GestionThemesVCL.ModeSombre = true; }
  ~ThemeSombre() { OptionsLibrairies.GestionThemesVCL.ModeSombre = false; }
};
}  // namespace

TEST(JeuxCouleurs, LesDixSeptJeuxStandardsDansLOrdreDeLaTable) {
  const TNVJeuxCouleursArr jeux = JeuxCouleursStandards();
  ASSERT_EQ(jeux.size(), 17u);
  EXPECT_EQ(jeux[0].Nom, u"GRIS");
  EXPECT_EQ(jeux[1].Nom, u"NEUTRE");
  EXPECT_EQ(jeux[1].CouleurSombre, 0x4B4B4B);
  EXPECT_EQ(jeux[2].Nom, u"Framboise");
  EXPECT_EQ(jeux[2].CouleurClaire, 0xDBD5ED);
  EXPECT_EQ(jeux[10].Nom, u"Bleu océan");
  EXPECT_EQ(jeux[16].Nom, u"Ostra");
  EXPECT_EQ(jeux[16].CouleurFoncee, jeux[16].CouleurSombre);
  // The enumerator doubles as the index into the standard table, so moving a row breaks the lookup
  // by name.
  EXPECT_EQ(JeuCouleursStandard(jcNeutre), jeux[1]);
  const TNVJeuxCouleursArr autres = JeuxCouleursSupplementaires();
  ASSERT_EQ(autres.size(), 6u);
  EXPECT_EQ(autres[0].Nom, u"Bordeaux");
  EXPECT_EQ(autres[5].CouleurSombre, 0x5D1337);
}

TEST(JeuxCouleurs, LesCouleursDuThemeSuiventLOptionACheaqueAppel) {
  EXPECT_FALSE(ModeSombreActif());
  EXPECT_EQ(CouleurRouge(false), 0x1E00DC);
  EXPECT_EQ(CouleurTexte(true), clWindowText);
  EXPECT_EQ(CouleurTexte(false), GrisNeutres[7]);
  EXPECT_EQ(CouleurFondSaisie(true), GrisNeutres[2]);
  EXPECT_EQ(CouleurFondControle(), 0xF8F8F8);
  EXPECT_EQ(CouleurBordure(), GrisNeutres[5]);
  {
    ThemeSombre sombre;
    EXPECT_TRUE(ModeSombreActif());
    EXPECT_EQ(CouleurRouge(false), 0x918BF5);
    EXPECT_EQ(CouleurRouge(true), 0x918BF5);
    EXPECT_EQ(CouleurGrise(false), GrisNeutres[4]);
    EXPECT_EQ(CouleurTexte(false), 0x808080);
    EXPECT_EQ(CouleurFondControle(), 0x000000);
    EXPECT_EQ(CouleurBordure(), 0xFFFFFF);
    TFont gras;
    // The requested clWindowText comes out white in the dark theme, whereas the light theme leaves
    // it as it is.
    InitBoldFont(&gras, clWindowText);
    EXPECT_EQ(gras.Color(), 0xFFFFFF);
    EXPECT_TRUE(gras.Style().Contains(fsBold));
  }
  EXPECT_EQ(CouleurRouge(false), 0x1E00DC);
}

TEST(JeuxCouleurs, LesPolicesDesEcransHabilles) {
  TFont f;
  InitDefaultFont(&f);
  EXPECT_EQ(f.Name(), u"Arial");
  EXPECT_EQ(f.Size(), 8);
  // A negative height is the character height in pixels: 8 points at 96 dpi is 8 * 96 / 72 =
  // 10.67, rounded to 11.
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.Color(), clWindowText);
  InitFontTaille9(&f);
  EXPECT_EQ(f.Size(), 9);
  InitListFont(&f);
  EXPECT_EQ(f.Size(), 8);
  InitFont(nullptr, TFontStyles{}, 8, clBlack);  // ignored
  EXPECT_EQ(TaillePoliceNiveau(0), 8);
  EXPECT_EQ(TaillePoliceNiveau(3), 11);
  // 258 gives the size of level 2, as if only the low byte counted; taken whole it would lie past
  // the table and give 11.
  EXPECT_EQ(TaillePoliceNiveau(256 + 2), 10);
  // Beyond the table of four: its last size, never a read past it.
  EXPECT_EQ(TaillePoliceNiveau(7), 11);
}

TEST(JeuxCouleurs, LaCouleurSelonLEtatChoisitDansLaTable) {
  // Each entry holds its own position counted from 1, so the expected value tells which entry was
  // chosen.
  const TColor table[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(CouleurSelonEtat(EtatCouleur(4) | EtatCouleur(2), table), 1);
  // State 3 wins over state 1 here; with state 1 alone beside state 4, the next case gets entry 3.
  EXPECT_EQ(CouleurSelonEtat(EtatCouleur(4) | EtatCouleur(3) | EtatCouleur(1), table), 2);
  EXPECT_EQ(CouleurSelonEtat(EtatCouleur(4) | EtatCouleur(1), table), 3);
  EXPECT_EQ(CouleurSelonEtat(EtatCouleur(4), table), 4);
  EXPECT_EQ(CouleurSelonEtat(EtatCouleur(2) | EtatCouleur(3), table), 5);
  EXPECT_EQ(CouleurSelonEtat(0, table), 8);
}

TEST(JeuxCouleurs, LaDescriptionDUneCouleur) {
  EXPECT_EQ(DescriptionCouleur(0xDBD5ED), u"$00DBD5ED [JCFramboise] Claire");
  EXPECT_EQ(DescriptionCouleur(0xF2E5DA), u"$00F2E5DA [JCBleu] Claire");
  // Ostra's foncée and sombre shades are equal, so this colour matches both and the description
  // names foncée.
  EXPECT_EQ(DescriptionCouleur(0x0D5C7A), u"$000D5C7A [JCOstra] Fonce");
  EXPECT_EQ(DescriptionCouleur(0xF8F8F8), u"$00F8F8F8 [JCNeutre] Light");
  // A colour found in no set keeps the separating space at the end, with no bracketed name.
  EXPECT_EQ(DescriptionCouleur(0xECECEC), u"$00ECECEC ");
  EXPECT_EQ(DescriptionCouleur(clRed), u"clRed ");
  EXPECT_EQ(DescriptionCouleur(clBtnFace), u"clBtnFace ");
}

TEST(CouleursHLS, ConversionsAllerEtRetour) {
  // The scales run to 240, not 255. Grey has no hue of its own and gets 160, the same number as
  // pure blue below, so only the zero saturation tells them apart.
  EXPECT_EQ(RGBtoHLS(0x808080), (THLSColor{160, 120, 0}));
  const THLSColor rouge = RGBtoHLS(RGB(255, 0, 0));
  EXPECT_EQ(rouge, (THLSColor{0, 120, 240}));
  EXPECT_EQ(HLStoRGB(rouge), RGB(255, 0, 0));
  EXPECT_EQ(RGBtoHLS(RGB(0, 0, 255)).Hue, 160);
  EXPECT_EQ(RGBtoHLS(RGB(255, 255, 0)).Hue, 40);
  // The 0 to 240 integer scales are coarser than 8-bit channels, so a round trip may shift a
  // channel slightly.
  for (TColor c : {0x123456, 0xDBD5ED, 0x00A5FF, 0x4B4B4B, 0xFFFFFF, 0x000000}) {
    const TColor retour = HLStoRGB(RGBtoHLS(c));
    EXPECT_NEAR(GetRValue(retour), GetRValue(c), 3) << std::hex << c;
    EXPECT_NEAR(GetGValue(retour), GetGValue(c), 3) << std::hex << c;
    EXPECT_NEAR(GetBValue(retour), GetBValue(c), 3) << std::hex << c;
  }
  // A luminance above the scale never wraps a channel.
  EXPECT_EQ(HLStoRGB(THLSColor{160, 300, 0}), 0xFFFFFF);
}

TEST(CouleursHLS, CouleursDerivees) {
  EXPECT_EQ(ContrastTextColor(clBlack), 0xFFFFFF);
  EXPECT_EQ(ContrastTextColor(clWhite), 0x000000);
  // Pure blue and pure yellow both have an HLS luminance of 120 yet need opposite text colours, so
  // that luminance alone cannot decide.
  EXPECT_EQ(ContrastTextColor(RGB(0, 0, 255)), 0xFFFFFF);
  EXPECT_EQ(ContrastTextColor(RGB(255, 255, 0)), 0x000000);
  // clWindow is a system colour constant, not channel values, so it must be resolved before its
  // brightness means anything.
  EXPECT_EQ(ContrastTextColor(clWindow), 0x000000);
  EXPECT_EQ(PastelColor(0x202020), 0xB4B4B4);
  // The grey has luminance 120; taking 200 away must stop at black, not wrap round.
  EXPECT_EQ(DarkenColor(0x808080, 200), 0x000000);
  EXPECT_NEAR(RGBtoHLS(LightenColor(0x808080, 20)).Lum, 140, 1);  // the grey truncates to 148
  const TQuasiGris g = IsNearGrey(RGB(100, 105, 109));
  EXPECT_TRUE(g.Gris);
  EXPECT_EQ(g.G, 105);
  EXPECT_FALSE(IsNearGrey(RGB(200, 0, 0)).Gris);
  EXPECT_EQ(ScaleLumSat(false, 0x123456, 50, 50), 0x123456);
  // Half of luminance 120 is 60, which becomes grey 63 and reads back as 59, hence the tolerance
  // of 1.
  EXPECT_NEAR(RGBtoHLS(ScaleLumSat(true, 0x808080, 50, 100)).Lum, 60, 1);
  // Not grey: paler, saturation lowered.
  const THLSColor pastel = RGBtoHLS(PastelColor(RGB(200, 30, 30)));
  // The source colour has luminance 108, so reaching 155 proves it was lightened.
  EXPECT_GE(pastel.Lum, 155);
}
