// The users list page ordered by family: the list's cumul button and the
// family combo of the title band, stored in the display settings; the
// selection kept (every row of a user, one per section) across a change of
// family, a bulk family change and a refresh; the family columns rebuilt
// with the user's layout kept; no refill while a cell is edited; the import
// buttons and the recovery panel with their hooks, hidden without; the
// header buttons that open the password rules and the families editor, and
// the families menu's "Nouveau"; pictures of the sectioned list at 96 and
// 144 PPI.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/userbase/ChoixAttributsUtilisateursBU.h"
#include "controls/InitialisationControls.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "console/userbase/FicheEditionFamillesBU.h"
#include "dialogs/passwords/ContexteMotsDePasseBaseUTI.h"
#include "dialogs/passwords/FrameParametreMotDePasse.h"
#include "grid/core/ControlesCellules.h"
#include "grid/InitialisationGrid.h"
#include "grid/columns/PersistanceColonnes.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/list/InfoColonneListeSelec.h"
#include "selection/list/ListeSelec.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/database/NetBaseEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "selection/popup/NVSelec.h"
#include "tests/selection/popup/PopupSelecEssai.h"
#include "tests/userscreens/users/ControleurUtilisateursEssai.h"
#include "tests/userscreens/users/UtilisateursEssai.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/login/I_ServiceParametresSaisieMotsDePasse.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"
#include "userbase/services/I_ServiceRelationFamilleBU.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"
#include "userscreens/users/ChoixAttributsUtilisateurs.h"
#include "userscreens/users/FicheListeUtilisateurs.h"
#include "userscreens/users/GestionASParametresAffichage.h"
#include "userscreens/users/ImportUtilisateurs.h"
#include "userscreens/users/TableAffTS_Utilisateurs.h"

using namespace forms;

namespace essai_fiche_cumul {

// The hooks a host may give: each call noted.
class TImportEssai : public TAvecInterfaces<TObjetInterfacable, IGestionImportUtilisateurs> {
 public:
  TImportEssai() : TAvecInterfaces(true) {}
  void ImporterLDAP(TObject* AFiche) override { Appels.push_back(AFiche == Fiche ? "LDAP" : "LDAP?"); }
  void ImporterTexte(TObject* AFiche, bool APressePapiers, bool AOption) override {
    Appels.push_back(std::string(AFiche == Fiche ? "Texte" : "Texte?") + (APressePapiers ? ":1" : ":0") +
                     (AOption ? ":1" : ":0"));
  }
  TObject* Fiche = nullptr;
  std::vector<std::string> Appels;
};

class TRecuperationEssai : public TTraitementImportUtilisateurs {
 public:
  using TTraitementImportUtilisateurs::TTraitementImportUtilisateurs;
  void Executer() override { Executions.push_back(NumeroVersionChoisie()); }
  bool EstActif() override { return Actif; }
  bool Actif = true;
  std::vector<uint32_t> Executions;
};

class FicheListeCumul : public ::testing::Test {
 protected:
  void SetUp() override {
    InitialiserControls();
    InitialiserGrid();
    Super = b.Utilisateur(u"chef", u"Martin", u"Claire", {FU_UtilisateurBase, FU_SuperAdministrateur});
    Dupont = b.Utilisateur(u"jdupont", u"Dupont", u"Jean");
    Durand = b.Utilisateur(u"pdurand", u"Durand", u"Paul");
    b.Connecter(Super);
    Parametres = New<essai_utilisateurs::TParametresEssai>();
    forme_.reset(new TForm(nullptr));
    forme_->SetClientWidth(760);
    forme_->SetClientHeight(360);
  }
  void TearDown() override {
    forme_.reset();
    FinaliserGrid();
    FinaliserControls();
  }
  // Two families of kind users: Classes (6A: Dupont; 6B: Dupont, Martin) and Ateliers (Musique: Durand).
  void Familles() {
    Classes = b.Famille(u"Classes");
    R6A = b.Rubrique(Classes, u"6A");
    R6B = b.Rubrique(Classes, u"6B");
    Ateliers = b.Famille(u"Ateliers");
    Musique = b.Rubrique(Ateliers, u"Musique");
    b.Ranger(Dupont, Classes, R6A);
    b.Ranger(Dupont, Classes, R6B);
    b.Ranger(Super, Classes, R6B);
    b.Ranger(Durand, Ateliers, Musique);
  }
  TFicheListeUtilisateurs* Ouvrir(bool AAvecParametres = true, IPersistanceColonnes* AColonnes = nullptr,
                                  TTraitementImportUtilisateurs* ARecuperation = nullptr,
                                  IGestionImportUtilisateurs* AImport = nullptr) {
    page = new TFicheListeUtilisateurs(
        forme_.get(), b.Acces(),
        AAvecParametres ? RefPtr<IGestionParamsAffListeUtilisateurs>(Parametres.get()) : nullptr, 0, AColonnes,
        ARecuperation, AImport);
    page->SetParent(forme_.get());
    page->SetAlign(alClient);
    forme_->Show();
    essai_forms::Pomper();
    // The pointer on the form's corner first: a test before may have left it
    // where a button of this form now is, and a click where the pointer
    // already is never enters that button, which then stays drawn hot after
    // the pointer left it (the cumul button in the pictures).
    if (QWindow* w = forms::qt::WindowOf(forme_.get())) {
      QTest::mouseMove(w, QPoint(1, 1));
      essai_forms::Pomper();
    }
    return page;
  }
  TListeSelec* Liste() { return page->Liste(); }
  TTableAffUtilisateur* Table() { return page->Contenu()->Table(); }
  TNVSkinListeBoutonImage* BoutonCumul() { return Liste()->ListeChoix()->GetBoutonInterne(bCumulEnListe); }
  void CliquerCumul() {
    ASSERT_NE(BoutonCumul(), nullptr);
    ASSERT_TRUE(BoutonCumul()->Visible());
    essai_selection::CliquerAuMilieu(BoutonCumul());
    essai_forms::Pomper();
  }
  // The texts of column 1 (login, or the section's "<name> (n)"), in display order.
  std::vector<String> Lignes() {
    std::vector<String> r;
    for (int32_t l = 0; l < Liste()->NbLignes(); ++l)
      r.push_back(page->Contenu()->GetTexteCellule(Liste(), ColUtilisateurIdentifiantConnexion, l));
    return r;
  }
  // The rows of a user: (sub-family, selected), in display order.
  std::vector<std::pair<uint32_t, bool>> RangsDe(uint32_t AUtilisateur) {
    std::vector<std::pair<uint32_t, bool>> r;
    const std::vector<int32_t> selection = Liste()->GetLignesSelectionnees();
    for (int32_t l = 0; l < Liste()->NbLignes(); ++l) {
      TypeAffUtilisateur ligne;
      if (!Table()->XiAff()->LireLigne(Table()->LigneEnNumero(l), ligne)) continue;
      if (ligne.FNiveauAff != NA_Utilisateur || ligne.NumeroUtilisateur != AUtilisateur) continue;
      r.emplace_back(ligne.NumeroRubrique, std::find(selection.begin(), selection.end(), l) != selection.end());
    }
    return r;
  }
  int32_t Rang(const String& ALogin) {
    const std::vector<String> l = Lignes();
    auto it = std::find(l.begin(), l.end(), ALogin);
    return it == l.end() ? -1 : static_cast<int32_t>(it - l.begin());
  }
  void CliquerLigne(int32_t ALigne, bool ACtrl) {
    ASSERT_GE(ALigne, 0);
    TNorvaneListe* grille = Liste()->Grille();
    QWindow* w = forms::qt::WindowOf(grille);
    ASSERT_NE(w, nullptr);
    const TRect r = grille->CellRect(Liste()->ColonneContenuVersColonneListe(ColUtilisateurNom),
                                     Liste()->LigneContenuVersLigneListe(ALigne), true);
    const TPoint ecran = grille->ClientToScreen({r.Left + 12, (r.Top + r.Bottom) / 2});
    QTest::mouseClick(w, Qt::LeftButton, ACtrl ? Qt::ControlModifier : Qt::NoModifier,
                      w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    essai_forms::Pomper();
  }
  // Opened flat, then sectioned by the stored cumul family with every section open (as remembered from
  // an earlier display).
  void OuvrirParRubriques() {
    Ouvrir();
    for (uint32_t r : {0u, R6A, R6B, Musique}) Table()->RubriquesDeployees().Add(r);
    CliquerCumul();
    ASSERT_TRUE(Table()->AffichageParCumul());
  }
  // The sectioned list with a user selected in two sections, in pictures at 96 then 144 PPI.
  void Capturer(bool ASombre, const std::string& ANom);
  std::vector<String> Combo() {
    std::vector<String> r;
    for (int i = 0; i < page->CBOrdonnerRubriques->Items().Count(); ++i)
      r.push_back(page->CBOrdonnerRubriques->Items().Strings(i));
    return r;
  }

  essai_utilisateurs::BaseUtilisateursEssai b;
  RefPtr<essai_utilisateurs::TParametresEssai> Parametres;
  std::unique_ptr<TForm> forme_;
  TFicheListeUtilisateurs* page = nullptr;
  uint32_t Super = 0, Dupont = 0, Durand = 0;
  uint32_t Classes = 0, Ateliers = 0, R6A = 0, R6B = 0, Musique = 0;
};

// The controller's relations of users to sub-families, as its command makes them.
class TServiceRelationsCumul : public TAvecInterfaces<TServiceInvocable, IServiceRelationFamilleBU> {
 public:
  TServiceRelationsCumul(TListeProxiesServicesInvocables* AListe, TBaseXiUTI* ABase)
      : TAvecInterfaces(AListe), Base(ABase) {}
  void Creer(TypeGenreFamilleBU AGenre, uint32_t AElement, uint32_t ARubrique, uint32_t& ANumeroCree) override {
    TypeRelationFamilleBU r = Base->RelationsFamilles()->ArticleVide();
    r.GenreElement = AGenre;
    r.NumeroElement = AElement;
    r.NumeroSousFamille = ARubrique;
    r.NumeroFamille = Base->SousFamilles()->GetArticle(ARubrique).NumeroFamille;
    ANumeroCree = Base->RelationsFamilles()->CreerArticle(r);
    ++Creations;
  }
  void Supprimer(uint32_t ANumero) override {
    Base->RelationsFamilles()->SupprimerArticles(std::vector<uint32_t>{ANumero});
  }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& ANumeros, TypeOptionOperationTableau) override {
    Base->RelationsFamilles()->SupprimerArticles(ANumeros);
    return {};
  }
  TBaseXiUTI* Base;
  int Creations = 0;

 protected:
  void DefinirProxies() override { nvtest::DeclarerProxyService<IServiceRelationFamilleBU>(this); }
};

// The list's families changed in the console's own families pop-up, reached through the controller.
class FicheListeCumulConsole : public FicheListeCumul {
 protected:
  void SetUp() override {
    FicheListeCumul::SetUp();
    Controleur.Brancher(b.Base());
    Relations = New<TServiceRelationsCumul>(&Controleur.Serveur, b.Base());
    nvtest::ProxyDirect<IServiceRelationFamilleBU>(Controleur.Fournisseur->Clients, Controleur.Invocateur);
    EnregistrerChoixAttributsUtilisateursBU();
  }
  void TearDown() override {
    forme_.reset();
    EnregistrerChoixAttributsUtilisateurs({});
    FicheListeCumul::TearDown();
  }
  static TNVSelec* PopupOuvert() {
    for (int i = 0; i < forms::Screen()->FormCount(); ++i)
      if (auto* f = dynamic_cast<TNVSelec*>(forms::Screen()->Forms(i)); f && f->Visible()) return f;
    return nullptr;
  }
  essai_utilisateurs::TControleurUtilisateursEssai Controleur;
  RefPtr<TServiceRelationsCumul> Relations;
};

}  // namespace essai_fiche_cumul

using namespace essai_fiche_cumul;

TEST_F(FicheListeCumul, SansFamilleDUtilisateursLeBoutonEstInactifEtLaListeVide) {
  // A family of another kind does not count.
  TypeGenresFamillesBU groupes;
  groupes.Include(GFBU_GroupeUtilisateurs);
  b.Famille(u"Groupes", groupes);
  Ouvrir();
  ASSERT_NE(BoutonCumul(), nullptr);
  EXPECT_TRUE(BoutonCumul()->Visible());
  EXPECT_FALSE(BoutonCumul()->Enabled());
  EXPECT_FALSE(BoutonCumul()->IsDown());
  EXPECT_TRUE(Combo().empty());
  EXPECT_FALSE(page->CBOrdonnerRubriques->Visible());
  EXPECT_EQ(page->PanelTitre->Caption(), u"Utilisateurs TESSARO");
  // A family of kind users comes: the button is usable after the refresh.
  b.Famille(u"Classes");
  page->Actualiser();
  EXPECT_TRUE(BoutonCumul()->Enabled());
}

TEST_F(FicheListeCumul, LeBoutonCumulMontreLesRubriquesLeTitreEtLaListeDesFamilles) {
  Familles();
  Ouvrir();
  EXPECT_TRUE(BoutonCumul()->Enabled());
  EXPECT_FALSE(BoutonCumul()->IsDown());
  EXPECT_EQ(Lignes().size(), 3u);
  CliquerCumul();
  EXPECT_TRUE(BoutonCumul()->IsDown());
  EXPECT_TRUE(Parametres->AvecCumul);
  EXPECT_TRUE(Table()->AffichageParCumul());
  EXPECT_EQ(page->PanelTitre->Caption(), u"Utilisateurs TESSARO ordonnés par");
  EXPECT_TRUE(page->CBOrdonnerRubriques->Visible());
  // The families in name order; the first became the cumul family and was stored.
  EXPECT_EQ(Combo(), (std::vector<String>{u"Ateliers", u"Classes"}));
  EXPECT_EQ(page->CBOrdonnerRubriques->ItemIndex(), 0);
  EXPECT_EQ(Table()->NumeroFamilleCumul(), Ateliers);
  EXPECT_NE(std::find(Parametres->Journal.begin(), Parametres->Journal.end(), "avec=1"), Parametres->Journal.end());
  // Sections by Ateliers: "Musique (1)" and "Sans rubrique (2)".
  const std::vector<String> lignes = Lignes();
  EXPECT_NE(std::find(lignes.begin(), lignes.end(), u"Musique (1)"), lignes.end());
  EXPECT_NE(std::find(lignes.begin(), lignes.end(), u"Sans rubrique (2)"), lignes.end());
  // The combo stands in the title band, right of the caption.
  EXPECT_EQ(page->CBOrdonnerRubriques->Parent(), page->PanelTitre);
  EXPECT_GT(page->CBOrdonnerRubriques->Width(), 0);

  // A new page over the same settings opens sectioned, its button down.
  delete page;
  page = nullptr;
  Ouvrir();
  EXPECT_TRUE(BoutonCumul()->IsDown());
  EXPECT_EQ(page->PanelTitre->Caption(), u"Utilisateurs TESSARO ordonnés par");

  // Off again: one row per user, the title and the combo back.
  CliquerCumul();
  EXPECT_FALSE(Parametres->AvecCumul);
  EXPECT_EQ(Parametres->Journal.back(), "avec=0");
  EXPECT_FALSE(Table()->AffichageParCumul());
  EXPECT_EQ(page->PanelTitre->Caption(), u"Utilisateurs TESSARO");
  EXPECT_FALSE(page->CBOrdonnerRubriques->Visible());
  EXPECT_EQ(Lignes().size(), 3u);
}

TEST_F(FicheListeCumul, LeCumulGardeLaSelectionEtOuvreSaRubrique) {
  Familles();
  Parametres->Cumul = Classes;
  Ouvrir();
  CliquerLigne(Rang(u"jdupont"), false);
  ASSERT_EQ(RangsDe(Dupont), (std::vector<std::pair<uint32_t, bool>>{{0, true}}));
  CliquerCumul();
  // Dupont is one choice over his two rows; the section of the first opens and shows it.
  EXPECT_TRUE(Table()->RubriquesDeployees().Contains(R6A));
  EXPECT_EQ(page->Contenu()->GetNumerosRefSelectionnes(), std::vector<uint32_t>{Dupont});
  const auto rangs = RangsDe(Dupont);
  ASSERT_FALSE(rangs.empty());
  EXPECT_EQ(rangs.front(), (std::pair<uint32_t, bool>{R6A, true}));
}

TEST_F(FicheListeCumul, SansParametresLeCumulVaALaTable) {
  Familles();
  Ouvrir(false);
  CliquerCumul();
  EXPECT_TRUE(Table()->AffichageParCumul());
  EXPECT_EQ(page->PanelTitre->Caption(), u"Utilisateurs TESSARO ordonnés par");
  page->CBOrdonnerRubriques->SetItemIndex(1);
  page->CBOrdonnerRubriquesChange(page->CBOrdonnerRubriques);
  EXPECT_EQ(Table()->NumeroFamilleCumul(), Classes);
  EXPECT_TRUE(Parametres->Journal.empty());
}

TEST_F(FicheListeCumul, ChangerDeFamilleRedecoupeEtGardeLaSelection) {
  Familles();
  Parametres->Cumul = Ateliers;
  // Every section open, Dupont selected in "Sans rubrique".
  OuvrirParRubriques();
  ASSERT_EQ(Table()->NumeroFamilleCumul(), Ateliers);
  CliquerLigne(Rang(u"jdupont"), false);
  ASSERT_EQ(RangsDe(Dupont), (std::vector<std::pair<uint32_t, bool>>{{0, true}}));
  // The user goes down to "Classes" in the combo, from the keyboard.
  ASSERT_EQ(page->CBOrdonnerRubriques->ItemIndex(), 0);
  page->CBOrdonnerRubriques->SetFocus();
  essai_forms::Pomper();
  QTest::keyClick(forms::qt::WindowOf(page->CBOrdonnerRubriques), Qt::Key_Down);
  essai_forms::Pomper();
  ASSERT_EQ(page->CBOrdonnerRubriques->ItemIndex(), 1);
  EXPECT_EQ(Parametres->Cumul, Classes);
  EXPECT_EQ(Table()->NumeroFamilleCumul(), Classes);
  // Dupont stands in 6A and 6B, both sections open, both rows selected.
  EXPECT_TRUE(Table()->RubriquesDeployees().Contains(R6A));
  EXPECT_TRUE(Table()->RubriquesDeployees().Contains(R6B));
  EXPECT_EQ(RangsDe(Dupont), (std::vector<std::pair<uint32_t, bool>>{{R6A, true}, {R6B, true}}));
  const std::vector<String> lignes = Lignes();
  EXPECT_NE(std::find(lignes.begin(), lignes.end(), u"6B (2)"), lignes.end());
  // Nobody else is selected.
  for (const auto& [rubrique, choisi] : RangsDe(Super)) EXPECT_FALSE(choisi) << rubrique;
}

TEST_F(FicheListeCumul, ApresUnChangementDeFamillesLaSelectionResteDansChaqueRubrique) {
  Familles();
  Parametres->Cumul = Classes;
  OuvrirParRubriques();
  // Durand (no class) selected, then put in 6A and 6B as the families pop-up would.
  CliquerLigne(Rang(u"pdurand"), false);
  ASSERT_EQ(RangsDe(Durand), (std::vector<std::pair<uint32_t, bool>>{{0, true}}));
  b.Ranger(Durand, Classes, R6A);
  b.Ranger(Durand, Classes, R6B);
  // The context menu's family item: the change (no pop-up registered here), then the refresh.
  std::unique_ptr<TPopupMenu> menu(new TPopupMenu(nullptr));
  page->SurMenuPopupListe(menu.get(), Liste(), Liste()->GetLignesSelectionnees());
  TMenuItem* familles = menu->Items()->Items(0)->Items(0);
  TMenuItem* classes = nullptr;
  for (int i = 0; i < familles->Count(); ++i)
    if (familles->Items(i)->Caption() == u"Classes") classes = familles->Items(i);
  ASSERT_NE(classes, nullptr);
  classes->Click();
  essai_forms::Pomper();
  const auto rangs = RangsDe(Durand);
  EXPECT_EQ(rangs, (std::vector<std::pair<uint32_t, bool>>{{R6A, true}, {R6B, true}}));
  EXPECT_EQ(Liste()->GetLignesSelectionnees().size(), 2u);
  EXPECT_EQ(page->Contenu()->GetNumerosRefSelectionnes(), std::vector<uint32_t>{Durand});
}

TEST_F(FicheListeCumulConsole, LaSelectionResteDansChaqueRubriqueApresLaFenetreDesFamilles) {
  Familles();
  Parametres->Cumul = Classes;
  OuvrirParRubriques();
  CliquerLigne(Rang(u"pdurand"), false);
  ASSERT_EQ(RangsDe(Durand), (std::vector<std::pair<uint32_t, bool>>{{0, true}}));
  std::unique_ptr<TPopupMenu> menu(new TPopupMenu(nullptr));
  page->SurMenuPopupListe(menu.get(), Liste(), Liste()->GetLignesSelectionnees());
  TMenuItem* familles = menu->Items()->Items(0)->Items(0);
  TMenuItem* classes = nullptr;
  for (int i = 0; i < familles->Count(); ++i)
    if (familles->Items(i)->Caption() == u"Classes") classes = familles->Items(i);
  ASSERT_NE(classes, nullptr);
  {
    // The pop-up: the boxes of 6A and 6B checked, then validated.
    essai_selection::JoueurSelec joueur(&PopupOuvert);
    joueur.Puis([](TNVSelec* f) {
      TListeSelec* liste = f->ListeSelec();
      for (const char16_t* rubrique : {u"6A", u"6B"}) {
        int32_t rang = -1;
        for (int32_t r = 0; r < liste->NbLignes() && rang < 0; ++r)
          for (int32_t c = 0; c < 3; ++c)
            if (liste->Contenu()->GetTexteCellule(liste, c, r) == rubrique) rang = r;
        ASSERT_GE(rang, 0) << ToUtf8(rubrique);
        TNorvaneListe* grille = liste->Grille();
        const TRect r = grille->CellRect(liste->ColonneContenuVersColonneListe(-1),
                                         liste->LigneContenuVersLigneListe(rang), true);
        essai_forms::Cliquer(grille, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      }
      essai_selection::CliquerAuMilieu(f->BoutonValider());
    });
    joueur.Demarrer();
    classes->Click();
    essai_forms::Pomper();
  }
  EXPECT_EQ(PopupOuvert(), nullptr);
  EXPECT_EQ(Relations->Creations, 2);
  EXPECT_EQ(RangsDe(Durand), (std::vector<std::pair<uint32_t, bool>>{{R6A, true}, {R6B, true}}));
  EXPECT_EQ(page->Contenu()->GetNumerosRefSelectionnes(), std::vector<uint32_t>{Durand});
  EXPECT_TRUE(BoutonCumul()->Enabled());
}

// The headers' buttons of the list as the frame makes it: the password column's opens the password
// rules, the families column's and each family column's the families editor (the console's), beside
// the families column's menu, whose "Nouveau" opens the editor too. Each is clicked as a person does,
// the dialog shown and closed, then the list refreshed.
TEST_F(FicheListeCumulConsole, LesBoutonsDesTitresOuvrentLesReglesDesMotsDePasseEtLEditeurDeFamilles) {
  // The console's application information, which the rules show their policy's link with.
  RefPtr<IInformationApplication> information = nvtest::InformationApplicationUTI();
  TSingletonDictionnaireExtensions::AjouterExtensions({IInformationApplication::IID}, information.get());
  struct Retrait {
    ~Retrait() { TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID); }
  } retrait;
  Familles();
  // Wide enough to show the families column with the others.
  forme_->SetClientWidth(1400);
  Ouvrir();
  const auto genres = [&](int32_t AColonne) {
    TypeOptionsAffichageTitre o = TypeOptionsAffichageTitre::Create();
    EXPECT_TRUE(page->Contenu()->GetOptionsAffichageTitre(Liste(), 0, AColonne, o));
    std::vector<TypeGenreBoutonCellule> r;
    for (const TypeBoutonCellule& b : o.FBoutonsCellule) r.push_back(b.GenreBouton);
    return r;
  };
  using G = std::vector<TypeGenreBoutonCellule>;
  EXPECT_EQ(genres(ColUtilisateurMotDePasse), (G{GB_Parametre}));
  EXPECT_EQ(genres(ColUtilisateurFamille), (G{GB_Popup, GB_Parametre}));
  EXPECT_EQ(genres(kPremiereColonneFamille), (G{GB_Parametre}));
  EXPECT_EQ(genres(kPremiereColonneFamille + 1), (G{GB_Parametre}));
  EXPECT_EQ(genres(ColUtilisateurNom), G{});

  TNorvaneListe* grille = Liste()->Grille();
  const auto cliquer = [&](TCellButton* ABouton) {
    ASSERT_NE(ABouton, nullptr);
    ASSERT_TRUE(ABouton->GetVisible());
    const TRect r = ABouton->GetBoundsRect();
    essai_forms::Cliquer(grille, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    essai_forms::Pomper();
  };
  struct Cas {
    const char* geste;
    int32_t colonne;
    bool parMenu;
    bool regles;  // the password rules, else the families editor
  };
  for (const Cas& cas : {Cas{"le bouton du mot de passe", ColUtilisateurMotDePasse, false, true},
                         Cas{"le bouton des familles", ColUtilisateurFamille, false, false},
                         Cas{"« Nouveau » du menu des familles", ColUtilisateurFamille, true, false}}) {
    SCOPED_TRACE(cas.geste);
    TInfoColonneListeSelec* colonne = Liste()->ColonneListe(cas.colonne);
    ASSERT_NE(colonne, nullptr);
    String ouverte;
    essai_saisies::ActeurModal acteur;
    // The dialog closed once it shows (while the menu is open, the list's own form is the one shown).
    int attentes = 0;
    std::function<void()> fermer = [&] {
      acteur.Pendant([&](forms::TCustomForm* AFiche) {
        if (dynamic_cast<TFicheParametresSecuriteMotDePasse*>(AFiche))
          ouverte = u"regles";
        else if (dynamic_cast<TFicheEditionFamillesBU*>(AFiche))
          ouverte = u"familles";
        else if (++attentes < 200)
          return fermer();
        AFiche->SetModalResult(forms::mrCancel);
      });
    };
    const String suffixe = IntToStr(static_cast<int32_t>(cas.colonne) + (cas.parMenu ? 100 : 0));
    b.Utilisateur(u"nouveau" + suffixe, u"Nouveau" + suffixe, u"Luc");
    const size_t lignes = Lignes().size();
    if (cas.parMenu) {
      // The dialog is looked for once the menu's item is chosen.
      essai_forms::PendantLeProchainMenu([&] {
        fermer();
        essai_forms::ChoisirDansLeMenuOuvert(u"Nouveau");
      });
      cliquer(colonne->BtnTitlePopupMenu);
    } else {
      fermer();
      cliquer(colonne->BtnTitleParametre);
    }
    essai_forms::Pomper();
    EXPECT_EQ(ouverte, cas.regles ? u"regles" : u"familles");
    // Then the list refreshed: the user the base got meanwhile is in it.
    EXPECT_EQ(Lignes().size(), lignes + 1);
  }
}

// What the password rules opened from the list work on: the base of the moment, asked of the list's
// base access at each query. Once the base goes (the server lost while the rules are open), each query
// says so in words instead of reaching the base freed; a base loaded again is the one served.
TEST_F(FicheListeCumul, LesReglesDesMotsDePasseSuiventLaBaseDeLAcces) {
  RefPtr<TContexteMotsDePasseBaseUTI> contexte = New<TContexteMotsDePasseBaseUTI>(b.Acces());
  EXPECT_EQ(contexte->ParametresSaisieMotsDePasse().get(), b.Base()->ParametresSaisieMotsDePasse());
  EXPECT_EQ(contexte->NumeroUtilisateurActeur(), Super);
  b.Gestion->LibererBase();
  ASSERT_EQ(b.Base(), nullptr);
  const std::vector<std::function<void()>> requetes = {
      [&] { contexte->ParametresSaisieMotsDePasse(); },
      [&] { contexte->ServiceParametresSaisieMotsDePasse(); },
      [&] { contexte->ServicesDistantsPrets(); },
      [&] { contexte->DroitGestionSecurite(); },
      [&] { contexte->ActeurAdminBasePotentiel(); },
      [&] {
        String nom, login;
        TypeSecretAuthentification secret;
        contexte->LireUtilisateur(Dupont, nom, login, secret);
      },
      [&] { contexte->AffecterMotDePassePersonnalise(Dupont, TypeMotDePasseChiffre::Create(u"Abc-1234"), 0); },
  };
  for (size_t i = 0; i < requetes.size(); ++i) {
    SCOPED_TRACE(i);
    try {
      requetes[i]();
      ADD_FAILURE() << "pas d'erreur sans base";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Aucune base utilisateurs n'est chargée");
    }
  }
  // Loaded again: the new base is served.
  b.Gestion->CreerBase();
  EXPECT_EQ(contexte->ParametresSaisieMotsDePasse().get(), b.Base()->ParametresSaisieMotsDePasse());
}

TEST_F(FicheListeCumul, UneActualisationPendantUneEditionNeRemplitPas) {
  Ouvrir();
  ASSERT_EQ(Lignes().size(), 3u);
  b.Utilisateur(u"lnouveau", u"Nouveau", u"Luc");
  page->Contenu()->SetEditionEnCours(true);
  page->Actualiser();
  EXPECT_EQ(Lignes().size(), 3u);
  page->Contenu()->SetEditionEnCours(false);
  page->Actualiser();
  EXPECT_EQ(Lignes().size(), 4u);
  EXPECT_GE(Rang(u"lnouveau"), 0);
}

TEST_F(FicheListeCumul, UneFamilleAjouteeAjouteSaColonneEnGardantLaDisposition) {
  b.Famille(u"Classes");
  std::unique_ptr<TPersonnalisationsUtilisateurASTS, void (*)(TPersonnalisationsUtilisateurASTS*)> perso(
      NewObject<TPersonnalisationsUtilisateurASTS>(), [](TPersonnalisationsUtilisateurASTS* p) { p->Free(); });
  IPersistanceColonnes* colonnes = perso->Colonnes(kNomListeUtilisateurs);
  ASSERT_NE(colonnes, nullptr);
  Ouvrir(true, colonnes);
  ASSERT_EQ(Liste()->GetNbColonnes(), 26);
  ASSERT_FALSE(Liste()->EstColonneAffichee(ColUtilisateurVille));
  // The user shows the town and the family column (as the column chooser stores it).
  colonnes->SetVisible(Liste()->NomColonne(ColUtilisateurVille), true);
  colonnes->SetVisible(Liste()->NomColonne(kPremiereColonneFamille), true);
  Liste()->ChargerColonnes();
  ASSERT_TRUE(Liste()->EstColonneAffichee(ColUtilisateurVille));
  ASSERT_TRUE(Liste()->EstColonneAffichee(kPremiereColonneFamille));
  // The cursor in the town column.
  TNorvaneListe* grille = Liste()->Grille();
  const int ville = Liste()->ColonneContenuVersColonneListe(ColUtilisateurVille);
  grille->MoveCurrent(ville, grille->Current().Y, false);
  const uint32_t ateliers = b.Famille(u"Ateliers");
  page->Actualiser();
  EXPECT_EQ(grille->Current().X, ville);
  // Ateliers comes first in name order: its column is 25, Classes moves to 26; both by their keys.
  ASSERT_EQ(Liste()->GetNbColonnes(), 27);
  EXPECT_EQ(page->Familles().front(), ateliers);
  EXPECT_EQ(Table()->FamilleDeColonne(kPremiereColonneFamille), ateliers);
  EXPECT_TRUE(Liste()->EstColonneAffichee(ColUtilisateurVille));
  EXPECT_FALSE(Liste()->EstColonneAffichee(kPremiereColonneFamille));
  EXPECT_TRUE(Liste()->EstColonneAffichee(kPremiereColonneFamille + 1));
}

TEST_F(FicheListeCumul, SansCrochetsNiBoutonsNiRecuperationNiCtrlV) {
  Ouvrir();
  EXPECT_FALSE(page->BtnImportAscii->Visible());
  EXPECT_FALSE(page->BtnImporter->Visible());
  EXPECT_FALSE(page->PanelRecupererUtilisateurs->Visible());
  EXPECT_FALSE(page->PanelBottom->Visible());
  EXPECT_EQ(page->ActionImportClipBoard->ShortCut(), 16470);
  EXPECT_FALSE(page->ActionImportClipBoard->Visible());
  page->ActionImportClipBoardUpdate(page->ActionImportClipBoard);
  EXPECT_FALSE(page->ActionImportClipBoard->Enabled());
  // Nothing to call: the shortcut does nothing (and does not crash), typed or run.
  Liste()->Grille()->SetFocus();
  essai_forms::Pomper();
  QTest::keyClick(forms::qt::WindowOf(Liste()->Grille()), Qt::Key_V, Qt::ControlModifier);
  essai_forms::Pomper();
  page->ActionImportClipBoardExecute(page->ActionImportClipBoard);
  page->BtnImportAsciiClick(page->BtnImportAscii);
}

TEST_F(FicheListeCumul, LesCrochetsDImportEtDeRecuperation) {
  auto import = New<TImportEssai>();
  TRecuperationEssai recuperation(nvtest::InformationApplicationEssai());
  Ouvrir(true, nullptr, &recuperation, import.get());
  import->Fiche = page;
  EXPECT_TRUE(page->PanelBottom->Visible());
  EXPECT_TRUE(page->BtnImportAscii->Visible());
  EXPECT_EQ(page->BtnImportAscii->Caption(), u"Import texte");
  EXPECT_EQ(page->BtnImporter->Caption(), u"Import LDAP");
  essai_selection::CliquerAuMilieu(page->BtnImporter);
  essai_selection::CliquerAuMilieu(page->BtnImportAscii);
  page->ActionImportClipBoardUpdate(page->ActionImportClipBoard);
  EXPECT_TRUE(page->ActionImportClipBoard->Enabled());
  page->ActionImportClipBoard->Execute();
  // Ctrl+V typed in the list.
  Liste()->Grille()->SetFocus();
  essai_forms::Pomper();
  QTest::keyClick(forms::qt::WindowOf(Liste()->Grille()), Qt::Key_V, Qt::ControlModifier);
  essai_forms::Pomper();
  EXPECT_EQ(import->Appels, (std::vector<std::string>{"LDAP", "Texte:0:0", "Texte:1:1", "Texte:1:1"}));
  // Hidden with its parents: Ctrl+V is off.
  page->SetVisible(false);
  page->ActionImportClipBoardUpdate(page->ActionImportClipBoard);
  EXPECT_FALSE(page->ActionImportClipBoard->Enabled());
  page->SetVisible(true);

  // The recovery panel: the current version and the three before, the second chosen.
  EXPECT_TRUE(page->PanelRecupererUtilisateurs->Visible());
  EXPECT_EQ(page->LabelRecupererUtilisateurs->Caption(),
            u"Récupérer la configuration (utilisateurs, profils et planning) d'une version précédente");
  std::vector<String> versions;
  for (int i = 0; i < page->CBVersions->Items().Count(); ++i) versions.push_back(page->CBVersions->Items().Strings(i));
  EXPECT_EQ(versions, (std::vector<String>{u"TESSARO 2024", u"TESSARO 2023", u"TESSARO 2022", u"TESSARO 2021"}));
  EXPECT_EQ(page->CBVersions->ItemIndex(), 1);
  essai_selection::CliquerAuMilieu(page->BtnValider);
  essai_forms::Pomper();
  EXPECT_EQ(recuperation.VersionChoisie(), u"TESSARO 2023");
  EXPECT_EQ(recuperation.Executions, std::vector<uint32_t>{2023});
  // Inactive: its controls follow at the refresh.
  recuperation.Actif = false;
  page->Actualiser();
  EXPECT_FALSE(page->BtnValider->Enabled());
  EXPECT_FALSE(page->CBVersions->Enabled());
}

TEST(TraitementImportUtilisateurs, LeNumeroDeLaVersionChoisie) {
  // TESSARO names 4 to 15 by the years 2006 to 2017: from the current number down, the first match wins,
  // numbers 16 to 2016 are not versions and numbers below 10 are not looked at.
  struct Cas {
    const char16_t* nom;
    uint32_t attendu;
  };
  const Cas cas[] = {
      {u"TESSARO 2023", 2023}, {u"TESSARO 2017", 2017}, {u"TESSARO 2016", 14}, {u"TESSARO 2012", 10},
      {u"TESSARO 2011", 0},    {u"TESSARO 2025", 0},    {u"Autre", 0},
  };
  for (const Cas& c : cas) {
    TRecuperationEssai r(nvtest::InformationApplicationEssai());
    r.ChoisirVersion(c.nom);
    EXPECT_EQ(r.NumeroVersionChoisie(), c.attendu) << ToUtf8(c.nom);
    EXPECT_EQ(r.VersionChoisie(), c.nom);
  }
  // No match keeps the number found before.
  TRecuperationEssai r(nvtest::InformationApplicationEssai());
  r.ChoisirVersion(u"TESSARO 2022");
  r.ChoisirVersion(u"Autre");
  EXPECT_EQ(r.NumeroVersionChoisie(), 2022u);
  // Without application information: nothing offered.
  TRecuperationEssai sans(nullptr);
  std::unique_ptr<TNVComboBox> combo(new TNVComboBox(nullptr));
  sans.RemplirVersions(combo.get());
  EXPECT_EQ(combo->Items().Count(), 0);
}

void FicheListeCumul::Capturer(bool ASombre, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  essai_police::ChargerPoliceArdelFontEssai();
  Familles();
  Parametres->Cumul = Classes;
  OuvrirParRubriques();
  CliquerLigne(Rang(u"jdupont"), false);
  page->Actualiser();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(forme_.get()), ANom + "-96"));
  forms::Application()->SetMainForm(forme_.get());
  forme_->ScaleForPPI(144);
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(forme_.get()), ANom + "-144"));
  forms::Application()->SetMainForm(nullptr);
}

TEST_F(FicheListeCumul, LaListeParRubriquesA96Et144PPI) { Capturer(false, "liste-utilisateurs-cumul"); }

TEST_F(FicheListeCumul, LaListeParRubriquesSombreA96Et144PPI) { Capturer(true, "liste-utilisateurs-cumul-sombre"); }

TEST_F(FicheListeCumul, LesBoutonsDImportEtLaRecuperationA96Et144PPI) {
  essai_controls::ApparenceCapture apparence(false);
  essai_police::ChargerPoliceArdelFontEssai();
  auto import = New<TImportEssai>();
  TRecuperationEssai recuperation(nvtest::InformationApplicationEssai());
  Ouvrir(true, nullptr, &recuperation, import.get());
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(forme_.get()), "liste-utilisateurs-import-96"));
  forms::Application()->SetMainForm(forme_.get());
  forme_->ScaleForPPI(144);
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(forme_.get()), "liste-utilisateurs-import-144"));
  forms::Application()->SetMainForm(nullptr);
}
