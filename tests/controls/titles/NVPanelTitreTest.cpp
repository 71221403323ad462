// The title band laid out on a shown form: heights by level and density,
// the standard buttons from the right edge, the zones with their spacing,
// separators hidden at zone ends and unique in name across zones, shrinking
// when too narrow, the caption's zone and its hint when cut, the expand
// button and its linked control, the standard buttons' events and the tab
// order.
#include <gtest/gtest.h>

#include "controls/labels/NVLabel.h"
#include "controls/titles/NVPanelTitre.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLUtils.h"
#include "drawing/painting/NVDrawText.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

struct SceneTitre {
  TForm fiche{nullptr};
  TNVPanelTitre* bande;
  explicit SceneTitre(int largeur = 500) {
    fiche.SetBounds(100, 100, largeur, 200);
    bande = new TNVPanelTitre(&fiche);
    bande->SetParent(&fiche);
    bande->SetAlign(alTop);
  }
  void Montrer() {
    fiche.Show();
    Pomper();
  }
  TPanel* Panneau(int largeur) {
    auto* p = new TPanel(&fiche);
    p->SetBounds(0, 0, largeur, 18);
    return p;
  }
};

// Counts the events of the band with their sender.
struct TemoinTitre {
  std::vector<std::pair<int, TObject*>> recus;
  void Aide(TObject* s) { recus.push_back({5, s}); }
  void Config(TObject* s) { recus.push_back({8, s}); }
  void Quitter(TObject* s) { recus.push_back({9, s}); }
  void Bascule(TObject* s) { recus.push_back({1, s}); }
  void Deploie(TObject* s) { recus.push_back({100, s}); }
  void Replie(TObject* s) { recus.push_back({101, s}); }
};

}  // namespace

TEST(NVPanelTitre, HauteurSelonLeNiveauEtLaDensite) {
  SceneTitre s;
  s.Montrer();
  struct Cas {
    TypeTitre niveau;
    int hauteur;
  };
  const Cas cas[] = {{TT_Principal, 26},  {TT_Secondaire, 22}, {TT_SecondaireSkin, 22},
                     {TT_PiedDePage, 22}, {TT_CommandesApplication, 22}, {TT_Principal, 26}};
  for (const Cas& c : cas) {
    s.bande->SetNiveauTitre(c.niveau);
    Pomper();
    EXPECT_EQ(s.bande->Height(), c.hauteur) << static_cast<int>(c.niveau);
  }
  // The height is forced, but for the application commands' band.
  s.bande->SetHeight(40);
  EXPECT_EQ(s.bande->Height(), 26);
  s.bande->SetNiveauTitre(TT_CommandesApplication);
  s.bande->SetHeight(40);
  EXPECT_EQ(s.bande->Height(), 40);
  s.bande->SetNiveauTitre(TT_Principal);
  forms::Application()->SetMainForm(&s.fiche);
  s.fiche.ScaleForPPI(144);
  Pomper();
  EXPECT_EQ(s.bande->Height(), 39);
  EXPECT_EQ(s.bande->Espacement(), 7);
  s.bande->SetNiveauTitre(TT_Secondaire);
  EXPECT_EQ(s.bande->Height(), 33);
  forms::Application()->SetMainForm(nullptr);
}

TEST(NVPanelTitre, CouleursDesNiveaux) {
  TNVPanelTitre bande(nullptr);
  EXPECT_EQ(bande.Color(), TColor{0xDCDBD9});
  EXPECT_TRUE(bande.Font().Style().Contains(fsBold));
  bande.SetNiveauTitre(TT_PiedDePage);
  EXPECT_EQ(bande.Color(), TColor{0xE2E2E2});
  EXPECT_FALSE(bande.Font().Style().Contains(fsBold));
  bande.SetNiveauTitre(TT_SecondaireSkin);
  EXPECT_EQ(bande.Color(), TColor{0x00D7FF}) << "no skin data";
  // Skin data attached: the light colour of its set.
  TNVSkinData skin(nullptr);
  skin.SetJeuxCouleurs(JeuCouleursStandard(jcBleuCanard));
  bande.SetNVSkinData(&skin);
  EXPECT_EQ(bande.Color(), static_cast<TColor>(skin.JeuxCouleurs.CouleurClaire));
  bande.SetNiveauTitre(TT_Secondaire);
  EXPECT_EQ(bande.Color(), CouleurFondControle());
  bande.SetNVSkinData(nullptr);
}

TEST(NVPanelTitre, BoutonsStandardsDepuisLeBordDroit) {
  SceneTitre s;
  s.bande->SetBouton(TNVPanelTitre::kBoutonQuitter, true);
  s.bande->SetBouton(TNVPanelTitre::kBoutonAide, true);
  s.bande->SetBouton(TNVPanelTitre::kBoutonConfiguration, true);
  s.Montrer();
  TNVBoutonTitre* quitter = s.bande->BoutonStandard(9);
  TNVBoutonTitre* config = s.bande->BoutonStandard(8);
  TNVBoutonTitre* aide = s.bande->BoutonStandard(5);
  ASSERT_TRUE(quitter && config && aide);
  const int e = s.bande->Espacement();
  // From right to left: Quitter, Configuration, Aide, each vertically centred.
  EXPECT_EQ(quitter->Left() + quitter->Width(), s.bande->Width() - e);
  EXPECT_EQ(config->Left() + config->Width(), quitter->Left() - e);
  EXPECT_EQ(aide->Left() + aide->Width(), config->Left() - e);
  EXPECT_EQ(quitter->Top(), (26 - quitter->Height()) / 2);
  EXPECT_EQ(aide->Hint(), u"Aide");
  EXPECT_EQ(config->Hint(), u"Paramètres de l'affichage");
  EXPECT_FALSE(aide->TabStop());
  EXPECT_TRUE(aide->ShowHint());
  EXPECT_EQ(config->GroupIndex(), 0);
  // A toggle button groups by its own number and may go up.
  s.bande->SetBouton(TNVPanelTitre::kBoutonPunaise, true);
  EXPECT_EQ(s.bande->BoutonStandard(6)->GroupIndex(), 6);
  EXPECT_TRUE(s.bande->BoutonStandard(6)->AllowAllUp());
  // Freed when switched off; the others close up.
  s.bande->SetBouton(TNVPanelTitre::kBoutonConfiguration, false);
  s.bande->SetBouton(TNVPanelTitre::kBoutonPunaise, false);
  Pomper();
  EXPECT_EQ(s.bande->BoutonStandard(8), nullptr);
  EXPECT_EQ(aide->Left() + aide->Width(), quitter->Left() - e);
}

TEST(NVPanelTitre, ClicsDesBoutonsStandards) {
  SceneTitre s;
  TemoinTitre t;
  s.bande->OnAideClick = TNotifyEvent(&t, &TemoinTitre::Aide);
  s.bande->OnConfigurationClick = TNotifyEvent(&t, &TemoinTitre::Config);
  s.bande->OnQuitterClick = TNotifyEvent(&t, &TemoinTitre::Quitter);
  s.bande->OnBasculeCoursClick = TNotifyEvent(&t, &TemoinTitre::Bascule);
  for (int n : {1, 5, 8, 9}) s.bande->SetBouton(n, true);
  s.Montrer();
  for (int n : {9, 5, 8}) essai_forms::Cliquer(s.bande->BoutonStandard(n), 5, 5);
  ASSERT_EQ(t.recus.size(), 3u);
  EXPECT_EQ(t.recus[0], (std::pair<int, TObject*>{9, s.bande->BoutonStandard(9)}));
  EXPECT_EQ(t.recus[1], (std::pair<int, TObject*>{5, s.bande->BoutonStandard(5)}));
  EXPECT_EQ(t.recus[2], (std::pair<int, TObject*>{8, s.bande->BoutonStandard(8)}));
  // Button 1 toggles the selection's display and is down while it is hidden.
  TNVBoutonTitre* bascule = s.bande->BoutonStandard(1);
  EXPECT_FALSE(bascule->IsDown());
  essai_forms::Cliquer(bascule, 5, 5);
  EXPECT_FALSE(s.bande->AfficherCoursSelection);
  EXPECT_TRUE(bascule->IsDown());
  essai_forms::Cliquer(bascule, 5, 5);
  EXPECT_TRUE(s.bande->AfficherCoursSelection);
  EXPECT_FALSE(bascule->IsDown());
  EXPECT_EQ(t.recus.back().first, 1);
}

TEST(NVPanelTitre, ZonesEspacementEtOrdreDeTabulation) {
  SceneTitre s;
  s.bande->SetBouton(TNVPanelTitre::kBoutonAide, true);
  TPanel* g1 = s.Panneau(60);
  TPanel* g2 = s.Panneau(40);
  TPanel* d1 = s.Panneau(50);
  TPanel* c1 = s.Panneau(10);
  EXPECT_EQ(s.bande->AjouterControle(g1, 0, 4), 0);
  EXPECT_EQ(s.bande->AjouterControle(g2, 0, 6), 1);
  EXPECT_EQ(s.bande->AjouterControle(d1, 1, 3), 0);
  EXPECT_EQ(s.bande->AjouterControle(c1, 2, 5), 0);
  // Refused: none, twice, an unknown zone, a standard button.
  EXPECT_EQ(s.bande->AjouterControle(nullptr, 0, 0), -1);
  EXPECT_EQ(s.bande->AjouterControle(g1, 1, 0), -1);
  EXPECT_EQ(s.bande->AjouterControle(s.Panneau(5), 3, 0), -1);
  EXPECT_EQ(s.bande->AjouterControle(s.bande->BoutonStandard(5), 0, 0), -1);
  s.Montrer();
  EXPECT_EQ(g1->Parent(), s.bande);
  EXPECT_EQ(g1->BoundsRect(), TRect::Bounds(4, 4, 60, 18));
  EXPECT_EQ(g2->BoundsRect(), TRect::Bounds(70, 4, 40, 18));
  TNVBoutonTitre* aide = s.bande->BoutonStandard(5);
  EXPECT_EQ(d1->BoundsRect(), TRect::Bounds(aide->Left() - 3 - 50, 4, 50, 18));
  // The centre takes what is left between its spaces.
  EXPECT_EQ(c1->Left(), 110 + 5);
  EXPECT_EQ(c1->Width(), d1->Left() - 110 - 10);
  EXPECT_EQ(s.bande->ZoneCaption(), TRect{}) << "no caption";
  // Tab order: left, centre, right, then the standard buttons.
  EXPECT_EQ(g1->TabOrder(), 0);
  EXPECT_EQ(g2->TabOrder(), 1);
  EXPECT_EQ(c1->TabOrder(), 2);
  EXPECT_EQ(d1->TabOrder(), 3);
  EXPECT_EQ(aide->TabOrder(), 4);
  // A control that grows is laid out again at its new width.
  g1->SetWidth(80);
  Pomper();
  EXPECT_EQ(g2->Left(), 90);
  // A hidden one leaves its place.
  g1->SetVisible(false);
  Pomper();
  EXPECT_EQ(g2->Left(), 6);
  // A control freed leaves its zone; the others are laid out without it.
  delete g2;
  Pomper();
  EXPECT_EQ(s.bande->Zone(TNVPanelTitre::kZoneGauche).size(), 1u);
  g1->SetVisible(true);
  Pomper();
  EXPECT_EQ(c1->Left(), 4 + 80 + 5);
  delete s.bande->BoutonStandard(TNVPanelTitre::kBoutonAide);
  Pomper();
  EXPECT_EQ(s.bande->BoutonStandard(TNVPanelTitre::kBoutonAide), nullptr);
  EXPECT_EQ(d1->Left() + d1->Width() + 3, s.bande->Width()) << "the right zone at the edge";
}

TEST(NVPanelTitre, SeparateursCachesAuxBoutsEtNomsUniques) {
  SceneTitre s;
  TTitleSep* debut = s.bande->AjouterSeparateur(0);
  TPanel* a = s.Panneau(30);
  s.bande->AjouterControle(a, 0, 4);
  TTitleSep* milieu = s.bande->AjouterSeparateur(0);
  TTitleSep* double_ = s.bande->AjouterSeparateur(0);
  TPanel* b = s.Panneau(30);
  s.bande->AjouterControle(b, 0, 4);
  TTitleSep* fin = s.bande->AjouterSeparateur(0);
  // A second zone makes separators at the same positions: names stay unique.
  TTitleSep* droite0 = nullptr;
  TTitleSep* droite1 = nullptr;
  ASSERT_NO_THROW(droite0 = s.bande->AjouterSeparateur(1));
  TPanel* c = s.Panneau(30);
  s.bande->AjouterControle(c, 1, 4);
  ASSERT_NO_THROW(droite1 = s.bande->AjouterSeparateur(1));
  ASSERT_NO_THROW(s.bande->AjouterSeparateur(2));
  EXPECT_EQ(debut->Name(), u"Sep0");
  EXPECT_EQ(milieu->Name(), u"Sep2");
  EXPECT_EQ(double_->Name(), u"Sep3");
  EXPECT_EQ(fin->Name(), u"Sep5");
  EXPECT_EQ(droite0->Name(), u"Sep1_0");
  EXPECT_EQ(droite1->Name(), u"Sep1_2");
  s.Montrer();
  EXPECT_FALSE(debut->Visible()) << "at the start of a zone";
  EXPECT_TRUE(milieu->Visible());
  EXPECT_FALSE(double_->Visible()) << "right after another";
  EXPECT_FALSE(fin->Visible()) << "at the end of a zone";
  EXPECT_FALSE(droite0->Visible());
  EXPECT_FALSE(droite1->Visible());
  // A visible separator: one pixel, band height - 2, its space of 8 before the next.
  EXPECT_EQ(milieu->BoundsRect(), TRect::Bounds(a->Left() + a->Width() + 8, 1, 1, 24));
  EXPECT_EQ(b->Left(), milieu->Left() + 1 + 8) << "after a separator, the separator's space";
  // The control after the middle separator hidden: the separator goes too.
  b->SetVisible(false);
  Pomper();
  EXPECT_FALSE(milieu->Visible());
}

TEST(NVPanelTitre, TropEtroitLesControlesRetrecissent) {
  SceneTitre s(300);
  s.bande->SetBouton(TNVPanelTitre::kBoutonQuitter, true);
  s.bande->SetCaption(u"Liste des utilisateurs");
  TPanel* p1 = s.Panneau(200);
  TPanel* p2 = s.Panneau(100);
  auto* bouton = new TNVFlatBoutonImage(&s.fiche);
  bouton->SetArdelFontCode(0xF013, clNone);
  s.bande->AjouterControle(p1, 0, 0);
  s.bande->AjouterControle(bouton, 0, 0);
  s.bande->AjouterControle(p2, 1, 0);
  s.Montrer();
  // Room between G = 0 and D = the button's left edge.
  const int d = s.bande->BoutonStandard(9)->Left();
  const double ratio = static_cast<double>(d) / (200 + 20 + 100);
  EXPECT_EQ(p1->Width(), static_cast<int>(200 * ratio));
  EXPECT_EQ(bouton->Width(), 20) << "flat buttons keep their width";
  EXPECT_EQ(p2->Width(), static_cast<int>(100 * ratio));
  EXPECT_EQ(s.bande->ZoneCaption(), TRect{}) << "the caption is not shown";
  // Wide enough: the default widths again and the caption after the left edge.
  s.fiche.SetWidth(900);
  Pomper();
  EXPECT_EQ(p1->Width(), 200);
  EXPECT_EQ(p2->Width(), 100);
  TFont police;
  police.Assign(s.bande->Font());
  police.SetStyle(TFontStyles{fsBold});
  const int texte = TextExtentAtPPI(&police, u"Liste des utilisateurs", 96).cx;
  EXPECT_EQ(s.bande->ZoneCaption(), (TRect{5, 0, 5 + texte, 26}));
  EXPECT_EQ(p1->Left(), 5 + texte);
  // Buttons and left elements overlapping: every zone control gets width 0.
  s.bande->SetGlyphe(TypeInfoChar::CreateBasic(0xF007, clNone, efsNormal, rNormal));
  s.fiche.SetWidth(30);
  Pomper();
  EXPECT_EQ(p1->Width(), 0);
  EXPECT_EQ(p2->Width(), 0);
  EXPECT_EQ(bouton->Width(), 0);
}

TEST(NVPanelTitre, BulleDuTitreCoupe) {
  SceneTitre s(300);
  s.bande->SetBouton(TNVPanelTitre::kBoutonQuitter, true);
  s.bande->SetCaption(u"Fiche de Dupont & Fils <SARL> avec un titre bien trop long pour la bande");
  s.Montrer();
  const TRect zone = s.bande->ZoneCaption();
  ASSERT_FALSE(zone.IsEmpty());
  EXPECT_EQ(zone.Right, s.bande->BoutonStandard(9)->Left()) << "the caption takes what is left";
  auto bulle = [&](TPoint p) {
    THintInfo info;
    info.HintControl = s.bande;
    info.CursorPos = p;
    s.bande->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info.HintStr;
  };
  EXPECT_EQ(bulle({zone.Left + 5, 10}),
            AjouterMarqueurHtml(
                u"<div style=\"font-weight: bold\">Fiche de Dupont &amp; Fils &lt;SARL&gt; avec un titre bien trop "
                u"long pour la bande</div>",
                0));
  EXPECT_TRUE(bulle({zone.Left + 5, 10}).starts_with(u"<norvanehtml!>"));
  // Outside the caption, or a caption that fits: no hint.
  EXPECT_EQ(bulle({zone.Right + 2, 10}), u"");
  s.bande->SetCaption(u"Court");
  Pomper();
  EXPECT_EQ(bulle({s.bande->ZoneCaption().Left + 2, 10}), u"");
  // A caption equal to the band's name is not shown.
  s.bande->SetName(u"BandeEssai");
  s.bande->SetCaption(u"BandeEssai");
  Pomper();
  EXPECT_FALSE(s.bande->CaptionAffichee());
  EXPECT_EQ(s.bande->ZoneCaption(), TRect{});
}

TEST(NVPanelTitre, DeploiementDuControleLie) {
  SceneTitre s;
  TemoinTitre t;
  s.bande->OnExpand = TNotifyEvent(&t, &TemoinTitre::Deploie);
  s.bande->OnCollapse = TNotifyEvent(&t, &TemoinTitre::Replie);
  auto* volet = new TPanel(&s.fiche);
  volet->SetParent(&s.fiche);
  volet->SetBounds(0, 100, 200, 60);
  volet->SetAlign(alLeft);
  s.bande->SetExpandControl(volet);
  s.Montrer();
  TNVFlatBoutonImage* bouton = s.bande->BoutonDeploiement();
  ASSERT_NE(bouton, nullptr);
  EXPECT_TRUE(s.bande->Expanded());
  EXPECT_EQ(volet->Align(), alTop) << "the linked control goes below the band";
  EXPECT_EQ(bouton->Left(), s.bande->Espacement());
  EXPECT_EQ(bouton->Hint(), u"Cliquer ici pour déployer le volet");
  essai_forms::Cliquer(bouton, 5, 5);
  EXPECT_FALSE(volet->Visible());
  EXPECT_FALSE(s.bande->Expanded());
  ASSERT_EQ(t.recus.size(), 1u);
  EXPECT_EQ(t.recus[0].first, 101);
  essai_forms::Cliquer(bouton, 5, 5);
  EXPECT_TRUE(volet->Visible());
  EXPECT_EQ(t.recus.back().first, 100);
  EXPECT_EQ(volet->Top(), s.bande->Top() + s.bande->Height());
  // A second band cannot take the same control.
  auto* autre = new TNVPanelTitre(&s.fiche);
  autre->SetParent(&s.fiche);
  autre->SetExpandControl(volet);
  EXPECT_EQ(autre->ExpandControl(), nullptr);
  // No control: the button goes.
  s.bande->SetExpandControl(nullptr);
  EXPECT_EQ(s.bande->BoutonDeploiement(), nullptr);
}

TEST(NVPanelTitre, LargeurNecessaire) {
  SceneTitre s;
  s.bande->SetBouton(TNVPanelTitre::kBoutonAide, true);
  TPanel* p = s.Panneau(70);
  s.bande->AjouterControle(p, 0, 4);
  s.bande->SetCaption(u"Titre");
  s.Montrer();
  TFont police;
  police.Assign(s.bande->Font());
  police.SetStyle(TFontStyles{fsBold});
  const int texte = TextExtentAtPPI(&police, u"Titre", 96).cx;
  const int bouton = s.bande->BoutonStandard(5)->Width();
  EXPECT_EQ(s.bande->LargeurNecessaire(true), 5 + (bouton + 5) + (4 + 70) + 5 + texte);
  p->SetWidth(30);
  EXPECT_EQ(s.bande->LargeurNecessaire(false), 5 + (bouton + 5) + (4 + 30) + 5 + texte);
}
