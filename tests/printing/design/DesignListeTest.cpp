// The column layout of a printed list (its conversions, the widths dragged
// with the mouse, the dimension band, the scroll offset) and the list print
// design panel (the font sizes, the buttons, the sections, the ideal
// height) with the print form sized to it; screenshots at 96 and 144 PPI.
#include <gtest/gtest.h>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/forms/NVSkinForm.h"
#include "platform/forms/qt/QtAccess.h"
#include "printing/design/NVSkinFormImpression.h"
#include "printing/design/NVSkinImprimanteListeDesign.h"
#include "printing/design/NVSkinListeParametrable.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/printing/EssaiRapport.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// A form holding a column layout 625 pixels wide: 500 pixels (0.8) stand for `mm` millimetres.
struct FicheListeParametrable {
  TNVSkinForm fiche{nullptr};
  TNVSkinListeParametrable* liste;
  std::vector<int32_t> largeurs;
  // The owner defines the columns when the layout gets its parent.
  void DefinirColonnes(TObject*) {
    int n = 1;
    for (int32_t l : largeurs) liste->Liste()->AjouterColonne({u"Colonne " + IntToStr(n++), l});
  }
  explicit FicheListeParametrable(double mm, std::vector<int32_t> largeursMM = {500, 400, 600})
      : largeurs(std::move(largeursMM)) {
    fiche.SetBounds(0, 0, 700, 300);
    liste = new TNVSkinListeParametrable(&fiche);
    liste->SurDefinirColonne = TNotifyEvent(this, &FicheListeParametrable::DefinirColonnes);
    liste->SetBounds(10, 10, 625, 150);
    liste->SetLargeurZoneImprimeeMM(mm);
    liste->SetParent(&fiche);
    fiche.Show();
    Pomper();
  }
};

struct CompteurNotifications {
  int n = 0;
  void Notifier(TObject*) { ++n; }
};

struct JournalDeplacement {
  std::pair<int, int> dernier{-1, -1};
  void Deplacee(TObject*, int de, int vers) { dernier = {de, vers}; }
};

}  // namespace

TEST(ListeParametrable, ConversionsEtRapportHorsZone) {
  FicheListeParametrable f(190);
  TNVSkinListeParametrable* l = f.liste;
  EXPECT_EQ(l->LargeurZoneImprimeePx(), 500);
  EXPECT_DOUBLE_EQ(l->PxVersMM(500), 190);
  EXPECT_EQ(l->MMVersPx(50), 132);  // Round(131.58)
  EXPECT_EQ(l->Liste()->ColWidth(0), 132);
  EXPECT_EQ(l->Liste()->ColWidth(1), 105);  // Round(40 x 500 / 190 = 105.26)
  for (double refuse : {0.0, 1.5, -0.2}) {
    l->SetRapportPositionHorsZone(refuse);
    EXPECT_DOUBLE_EQ(l->RapportPositionHorsZone(), 0.8) << refuse;
  }
  l->SetRapportPositionHorsZone(1);
  EXPECT_DOUBLE_EQ(l->RapportPositionHorsZone(), 1.0);
  EXPECT_EQ(l->LargeurZoneImprimeePx(), 625);
  EXPECT_EQ(l->Liste()->ColWidth(0), 164);  // Round(50 x 625 / 190 = 164.47)
  EXPECT_EQ(l->LargeurColonneMM(1), 50);
  EXPECT_EQ(l->TexteLargeurColonne(3), u"60");
  // Halves go to the even neighbour: 45 tenths -> 4, 55 -> 6 (LargeurColonneMM rounds LargeurMM / 10).
  l->Liste()->InfoColonne(0).LargeurMM = 45;
  l->Liste()->InfoColonne(1).LargeurMM = 55;
  EXPECT_EQ(l->LargeurColonneMM(1), 4);
  EXPECT_EQ(l->LargeurColonneMM(2), 6);
}

// The printable width in pixels is the ratio's share of the component's
// width at every moment: a new ratio takes effect at once, and the widths it
// re-applies are those of the new scale (waiting for the next resize would
// re-apply the old ones, and leave the separation where the old ratio put
// it). Only a width in pixels given directly keeps until the next resize.
TEST(ListeParametrable, UnNouveauRapportPrendEffetAussitot) {
  FicheListeParametrable f(190);
  TNVSkinListeParametrable* l = f.liste;
  ASSERT_EQ(l->LargeurZoneImprimeePx(), 500);
  const int separationAvant = l->PanelSeparation()->Left();
  CompteurNotifications notifications;
  l->ActualiserPointeurInfosColonne = TNotifyEvent(&notifications, &CompteurNotifications::Notifier);
  l->SetRapportPositionHorsZone(0.5);
  EXPECT_EQ(l->LargeurZoneImprimeePx(), 312);             // Trunc(0.5 x 625)
  EXPECT_EQ(l->Liste()->ColWidth(0), 82);                 // Round(50 x 312 / 190 = 82.1)
  EXPECT_EQ(l->Liste()->InfoColonne(0).LargeurMM, 500);   // the millimetres stay
  EXPECT_LT(l->PanelSeparation()->Left(), separationAvant);
  EXPECT_EQ(notifications.n, 1);
  // A resize to the same ratio and width changes nothing more.
  l->SetBounds(l->Left(), l->Top(), 624, l->Height());
  l->SetBounds(l->Left(), l->Top(), 625, l->Height());
  EXPECT_EQ(l->LargeurZoneImprimeePx(), 312);
  EXPECT_EQ(l->Liste()->ColWidth(0), 82);
  // A width in pixels given directly: kept until the component is resized.
  l->SetLargeurZoneImprimeePx(400);
  EXPECT_EQ(l->LargeurZoneImprimeePx(), 400);
  l->SetBounds(l->Left(), l->Top(), 600, l->Height());
  EXPECT_EQ(l->LargeurZoneImprimeePx(), 300);
}

TEST(ListeParametrable, BordGlisseA94PixelsSur500Pour190mm) {
  FicheListeParametrable f(190);
  TNVSkinListeParametrable* l = f.liste;
  CompteurNotifications notifications;
  l->ActualiserPointeurInfosColonne = TNotifyEvent(&notifications, &CompteurNotifications::Notifier);
  TListeColonnesImprimees* grille = l->Liste();
  ASSERT_EQ(grille->ColWidth(0), 132);
  // The first column's right edge, dragged from 132 to 94 pixels.
  essai_forms::Glisser(grille, 132, 8, 94, 8);
  EXPECT_EQ(grille->ColWidth(0), 94);
  // Round(940 x 190 / 500) = Round(357.2)
  EXPECT_EQ(grille->InfoColonne(0).LargeurMM, 357);
  EXPECT_EQ(l->TexteTitreColonne(1), u"36 mm");
  EXPECT_EQ(l->LargeurColonneMM(1), 36);
  EXPECT_EQ(l->BulleTitre(1, 1), u"36 mm");
  EXPECT_EQ(l->BulleTitre(1, 0), u"");
  EXPECT_GT(notifications.n, 0);
  // The others keep theirs.
  EXPECT_EQ(grille->InfoColonne(1).LargeurMM, 400);
}

TEST(ListeParametrable, BandeEtSeparation) {
  FicheListeParametrable f(190);
  TNVSkinListeParametrable* l = f.liste;
  EXPECT_EQ(l->TexteZoneImprimee(), u" Zone imprimée : 190 mm ");
  EXPECT_EQ(l->Caption(), u" Organisation des colonnes ");
  // Columns of 132, 105 and 158 pixels (50, 40, 60 mm) all end before 500:
  // 133 + 106 + 159 = 398 pixels, then the 40 mm left, Round(105.26) = 105.
  EXPECT_EQ(l->PanelSeparation()->Left(), l->PanelZoneImprimee()->Left() + 398 + 105);
  // A fourth column that crosses the limit is not counted.
  l->Liste()->AjouterColonne({u"Colonne 4", 500});
  l->AppliquerLargeurs();
  EXPECT_EQ(l->PanelSeparation()->Left(), l->PanelZoneImprimee()->Left() + 398 + 105);
  bool ajuste = true;
  l->FinColonnes(ajuste);
  EXPECT_FALSE(ajuste);
  // Nothing converted nor placed without a printable width.
  FicheListeParametrable vide(0);
  EXPECT_EQ(vide.liste->PxVersMM(100), 0);
  EXPECT_EQ(vide.liste->MMVersPx(100), 0);
  EXPECT_EQ(vide.liste->TexteTitreColonne(1), u"0 mm");
  EXPECT_EQ(vide.liste->PanelSeparation()->Left(), 0);
}

TEST(ListeParametrable, ColonnesQuiRemplissentLaPage) {
  FicheListeParametrable f(190, {1000, 900});
  bool ajuste = false;
  f.liste->FinColonnes(ajuste);
  EXPECT_TRUE(ajuste);
}

TEST(ListeParametrable, DefilementDeDeuxColonnes) {
  FicheListeParametrable f(190);
  TListeColonnesImprimees* grille = f.liste->Liste();
  grille->SetColWidth(0, 80);
  grille->SetColWidth(1, 60);
  grille->SetLeftCol(2);
  EXPECT_EQ(f.liste->DecalageHorizontal(), -140);
}

TEST(ListeParametrable, ColonneDeplaceeEtTitres) {
  FicheListeParametrable f(190);
  JournalDeplacement deplacement;
  f.liste->SurColonneDeplacee = TColonneDeplacee(&deplacement, &JournalDeplacement::Deplacee);
  TListeColonnesImprimees* grille = f.liste->Liste();
  essai_forms::Glisser(grille, 60, 8, 180, 8);
  EXPECT_EQ(deplacement.dernier, std::make_pair(0, 1));
  EXPECT_EQ(grille->InfoColonne(1).Titre, u"Colonne 1");
  f.liste->SetNombreLignesTitre(2);
  EXPECT_EQ(grille->FixedRows(), 2);
  EXPECT_EQ(grille->RowCount(), 3);
}

// ---- The design panel

namespace {

struct FicheDesign {
  TNVSkinForm fiche{nullptr};
  TNVSkinImprimanteListeDesign* panneau;
  FicheDesign() {
    fiche.SetBounds(0, 0, 660, 600);
    panneau = new TNVSkinImprimanteListeDesign(&fiche);
    panneau->SetParent(&fiche);
    panneau->SetAlign(alClient);
    fiche.Show();
    Pomper();
  }
  std::vector<String> Tailles() const {
    std::vector<String> t;
    for (int i = 0; i < panneau->ETailleFont->Items().Count(); ++i) t.push_back(panneau->ETailleFont->Items().Strings(i));
    return t;
  }
};

struct RefusDuTroisieme {
  bool Passage(TObject*, TZoneTransfertColonnes*, uint32_t AElement) { return AElement != 3; }
};

struct ColonnesCapture {
  TNVSkinListeParametrable* liste = nullptr;
  void Definir(TObject*) {
    liste->Liste()->AjouterColonne({u"Nom", 500});
    liste->Liste()->AjouterColonne({u"Prénom", 400});
    liste->Liste()->AjouterColonne({u"Classe", 600});
  }
};

std::vector<String> Entiers(int de, int a) {
  std::vector<String> t;
  for (int i = de; i <= a; ++i) t.push_back(IntToStr(i));
  return t;
}

}  // namespace

TEST(DesignListe, TaillesDePolice) {
  FicheDesign d;
  EXPECT_EQ(d.panneau->TailleFontMin(), 1);
  EXPECT_EQ(d.panneau->TailleFontMax(), 40);
  EXPECT_EQ(d.Tailles(), Entiers(1, 40));
  d.panneau->SetTailleFontMax(20);
  d.panneau->SetTailleFontMin(5);
  EXPECT_EQ(d.Tailles(), Entiers(5, 20));
  EXPECT_EQ(d.panneau->ETailleFont->Items().Strings(d.panneau->ETailleFont->ItemIndex()), u"8");
  d.panneau->SetTailleFontMin(10);
  EXPECT_EQ(d.Tailles(), Entiers(10, 20));
  EXPECT_EQ(d.panneau->ETailleFont->ItemIndex(), 0);
  // Only 1 to 39 are taken.
  d.panneau->SetTailleFontMax(40);
  EXPECT_EQ(d.panneau->TailleFontMax(), 20);
  d.panneau->SetTailleFontMin(0);
  EXPECT_EQ(d.panneau->TailleFontMin(), 10);
  // The minimum never exceeds the maximum, nor the maximum falls below the minimum.
  d.panneau->SetTailleFontMax(5);
  EXPECT_EQ(d.panneau->TailleFontMax(), 10);
  d.panneau->SetTailleFontMin(30);
  EXPECT_LE(d.panneau->TailleFontMin(), d.panneau->TailleFontMax());
}

TEST(DesignListe, BoutonsVisibles) {
  FicheDesign d;
  EXPECT_TRUE(d.panneau->PanelBoutons->Visible());
  EXPECT_TRUE(d.panneau->BoutonPrint->Visible());
  EXPECT_TRUE(d.panneau->BoutonPreview->Visible());
  EXPECT_TRUE(d.panneau->BoutonQuitter->Visible());
  EXPECT_FALSE(d.panneau->BoutonFormatImpression->Visible());
  // The three from the right edge: Imprimer, Aperçu, Fermer.
  EXPECT_GT(d.panneau->BoutonPrint->Left(), d.panneau->BoutonPreview->Left());
  EXPECT_GT(d.panneau->BoutonPreview->Left(), d.panneau->BoutonQuitter->Left());
  d.panneau->SetBoutonsVisible(TypeBoutons{});
  EXPECT_FALSE(d.panneau->PanelBoutons->Visible());
  d.panneau->SetBoutonsVisible(TypeBoutons{::BoutonFormatImpression});
  EXPECT_TRUE(d.panneau->PanelBoutons->Visible());
  EXPECT_TRUE(d.panneau->BoutonFormatImpression->Visible());
  EXPECT_FALSE(d.panneau->BoutonPrint->Visible());
  EXPECT_FALSE(d.panneau->BoutonPreview->Visible());
  EXPECT_FALSE(d.panneau->BoutonQuitter->Visible());
  EXPECT_EQ(d.panneau->BoutonFormatImpression->Caption(), u"Gestion des paramètres d'impression");
}

TEST(DesignListe, SectionsEtTextes) {
  FicheDesign d;
  EXPECT_EQ(d.panneau->GBRessAImprimer->Caption(), u" Données à imprimer ");
  EXPECT_EQ(d.panneau->LabelImp1->Caption(), u"Nom :");
  EXPECT_EQ(d.panneau->ImpressionTitreDePage->Caption(), u"Titre de page :");
  EXPECT_EQ(d.panneau->GBMarges->Caption(), u" Marges (cm) ");
  EXPECT_EQ(d.panneau->BoutonImprimante->Hint(), u"Configuration");
  EXPECT_EQ(d.panneau->ELabelCopies->Items().Count(), 50);
  EXPECT_EQ(d.panneau->ELabelCopies->ItemIndex(), 0);
  EXPECT_EQ(d.panneau->EmailComboL->Items().Count(), 2);
  // Sorted copies only with more than one copy; readability only in black and white.
  EXPECT_FALSE(d.panneau->CopiesTriees->Enabled());
  d.panneau->ELabelCopies->SetItemIndex(2);
  d.panneau->MettreAJourCasesDependantes();
  EXPECT_TRUE(d.panneau->CopiesTriees->Enabled());
  d.panneau->SetAffichageAdapterLisibiliteNoirEtBlanc(true);
  EXPECT_FALSE(d.panneau->AdapterLisibiliteNoirEtBlanc->Enabled());
  essai_forms::Cliquer(d.panneau->ImpressionNoirEtBlanc, 5, 8);
  EXPECT_TRUE(d.panneau->AdapterLisibiliteNoirEtBlanc->Enabled());
  // Hiding the three lines hides the header group.
  EXPECT_TRUE(d.panneau->GBTitrePage->Visible());
  d.panneau->SetAvecChoixInfosPageEntete(false);
  d.panneau->SetAvecChoixInfosPageTitreDePage(false);
  EXPECT_TRUE(d.panneau->GBTitrePage->Visible());
  d.panneau->SetAvecChoixInfosPagePiedDePage(false);
  EXPECT_FALSE(d.panneau->GBTitrePage->Visible());
  // The page-layout frame shows while one of its groups does.
  d.panneau->SetAvecChoixPolice(false);
  d.panneau->SetAvecChoixMarges(false);
  EXPECT_TRUE(d.panneau->CadreMMP->Visible());
  d.panneau->SetAvecChoixOrientation(false);
  EXPECT_FALSE(d.panneau->CadreMMP->Visible());
  // The tabs: only "Mise en page" unless asked.
  EXPECT_TRUE(d.panneau->TabMiseEnPage->TabVisible());
  EXPECT_FALSE(d.panneau->TabContenu->TabVisible());
  EXPECT_FALSE(d.panneau->TabParametreEmail->TabVisible());
  d.panneau->SetContenu_Affichage(true);
  EXPECT_TRUE(d.panneau->TabContenu->TabVisible());
}

// The orientation group stands beside the font group with the font group's
// right margin between them; with the font group hidden it starts at the
// frame's left edge, where the font group started, with no margin of its own.
TEST(DesignListe, SansLeGroupePoliceLOrientationPerdSaMargeGauche) {
  FicheDesign d;
  TGroupBox* police = d.panneau->GBPolice;
  TGroupBox* orientation = d.panneau->GBOrientation;
  const int bord = police->Left();
  const int haut = orientation->Top(), hauteur = orientation->Height();
  EXPECT_EQ(orientation->Left(), police->Left() + police->Width() + 5);
  d.panneau->SetAvecChoixPolice(false);
  Pomper();
  EXPECT_EQ(orientation->Left(), bord);
  EXPECT_EQ(orientation->Top(), haut);
  EXPECT_EQ(orientation->Height(), hauteur);
  d.panneau->SetAvecChoixPolice(true);
  Pomper();
  EXPECT_EQ(orientation->Left(), police->Left() + police->Width() + 5);
}

TEST(DesignListe, SansImprimanteAucunePolice) {
  essai_rapport::ImprimanteDuProgramme aucune("");
  FicheDesign d;
  EXPECT_EQ(d.panneau->EFont->Items().Count(), 0);
  EXPECT_EQ(d.panneau->EFont->ItemIndex(), -1);
  EXPECT_EQ(d.panneau->LabelImp2->Caption(), u"Aucune");
}

TEST(DesignListe, ArialChoisieAvecUneImprimante) {
  essai_rapport::ImprimanteDuProgramme virtuelle("Essai=9");
  FicheDesign d;
  ASSERT_GT(d.panneau->EFont->Items().Count(), 0);
  // "Arial" when the system lists it, else the first font.
  int arial = 0;
  for (int i = 0; i < d.panneau->EFont->Items().Count(); ++i)
    if (d.panneau->EFont->Items().Strings(i) == u"Arial") {
      arial = i;
      break;
    }
  EXPECT_EQ(d.panneau->EFont->ItemIndex(), arial);
  EXPECT_EQ(d.panneau->LabelImp2->Caption(), u"Essai");
}

TEST(DesignListe, TransfertSansGestionnaireAccepte) {
  FicheDesign d;
  EXPECT_TRUE(d.panneau->TransfertRequetePassage(3));
  EXPECT_TRUE(d.panneau->TransfertAutoriserBoutonBas());
  RefusDuTroisieme refus;
  d.panneau->OnEdtSelectionSurRequetePassage =
      TNVSkinTransfertOnSurRequetePassage(&refus, &RefusDuTroisieme::Passage);
  EXPECT_FALSE(d.panneau->TransfertRequetePassage(3));
  EXPECT_TRUE(d.panneau->TransfertRequetePassage(4));
}

TEST(DesignListe, LaFicheDImpressionPrendLaHauteurIdeale) {
  TNVSkinFormImpression fiche(nullptr, u"Impression", nullptr);
  fiche.SetBounds(0, 0, 660, 900);
  auto* panneau = new TNVSkinImprimanteListeDesign(&fiche);
  panneau->SetParent(&fiche);
  panneau->SetAlign(alTop);
  EXPECT_EQ(fiche.PanneauDesign(), panneau);
  fiche.Show();
  Pomper();
  panneau->Disposer();
  const int ideale = panneau->HauteurIdeale();
  EXPECT_GT(ideale, 200);
  fiche.DimensionnerAuPanneau();
  Pomper();
  EXPECT_EQ(fiche.ClientHeight(), panneau->Top() + ideale);
  EXPECT_EQ(panneau->Align(), alClient);
  // Without the output group the ideal height loses it, margins included (120 + 8).
  panneau->SetAvecChoixCible(false);
  EXPECT_EQ(panneau->HauteurIdeale(), ideale - 128);
}

TEST(DesignListe, Captures) {
  // Without printer: no font list, whose content would follow the machine's fonts.
  essai_rapport::ImprimanteDuProgramme aucune("");
  TNVSkinForm fiche(nullptr);
  fiche.SetBounds(0, 0, 660, 560);
  auto* panneau = new TNVSkinImprimanteListeDesign(&fiche);
  panneau->SetParent(&fiche);
  panneau->SetAlign(alClient);
  auto* liste = new TNVSkinListeParametrable(&fiche);
  ColonnesCapture colonnes{liste};
  liste->SurDefinirColonne = TNotifyEvent(&colonnes, &ColonnesCapture::Definir);
  liste->SetBounds(0, 0, 640, 150);
  liste->SetLargeurZoneImprimeeMM(190);
  panneau->SetListeParametrable(liste);
  fiche.Show();
  Pomper();
  // Shown, the groups fit their content.
  panneau->Disposer();
  Pomper();
  // The sections from the top and from the bottom in their order.
  EXPECT_LT(panneau->GBRessAImprimer->Top(), panneau->GBSortieImpression->Top());
  EXPECT_LT(panneau->GBSortieImpression->Top(), panneau->PageControle->Top());
  EXPECT_LT(liste->Top(), panneau->PanelBoutons->Top());
  EXPECT_LT(panneau->CadreMMP->Top(), panneau->GBTitrePage->Top());
  auto* legende = dynamic_cast<TLabel*>(panneau->FindComponent(u"LabelTypeSortie"));
  ASSERT_NE(legende, nullptr);
  EXPECT_EQ(legende->Caption(), u"Type de sortie :");
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(&fiche), "design-impression-liste-96"));
  forms::Application()->SetMainForm(&fiche);
  fiche.ScaleForPPI(144);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(&fiche), "design-impression-liste-144"));
  forms::Application()->SetMainForm(nullptr);
}
