// The pop-up lists of the "Configuration HTTP" dialog shown for real: the
// choosers opened by clicks on the dialog's "..." buttons and answered by
// clicks inside them, the results and proposals, and the choosers' testers
// against a real local HTTP server and a real proxy (tinyproxy) started on
// ports the test picks. The input is played from inside the pop-ups' own
// loops (the pop-up runs its loop inside the click that opens it).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "dialogs/http/AfficheurListesConfigHttp.h"
#include "dialogs/http/ContenusSelecConfigHttp.h"
#include "dialogs/http/FicheConfigClientsHttp.h"
#include "dialogs/http/SessionsClientsHttpAppGraphique.h"
#include "foundation/system/AttenteBloquante.h"
#include "grid/core/NorvaneListe.h"
#include "internet/configuration/Type_ConfigClientsHttp.h"
#include "selection/list/ListeSelec.h"
#include "tests/internet/ServeursEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/popup/PopupSelecEssai.h"

using namespace forms;
using essai_selection::CliquerAuMilieu;
using essai_selection::JoueurSelec;

namespace {

// The real pop-up lists, registered as the dialogs' start-up does.
struct ListesHttpReelles {
  ListesHttpReelles() { InstallerAfficheurListesConfigHttp(); }
  ~ListesHttpReelles() { RetirerAfficheurListesConfigHttp(); }
  ListesHttpReelles(const ListesHttpReelles&) = delete;
  ListesHttpReelles& operator=(const ListesHttpReelles&) = delete;
};

RefPtr<TSessionsClientsHttpAppGraphique> SessionsListesEssai(const std::string& nom) {
  return New<TSessionsClientsHttpAppGraphique>(FromUtf8(nvtest::FreshFolder(nom).string()), u"Essai/1.0");
}

// The innermost pop-up shown (a tester's results above their chooser).
TNVSelec* PopupHttpOuvert() {
  const std::vector<TNVSelec*>& ouvertes = TAfficheurListesConfigHttp::FichesOuvertes();
  return ouvertes.empty() ? nullptr : ouvertes.back();
}

// The dialog over the sessions, shown (not modal: the test clicks on it).
struct FicheHttpEssai {
  RefPtr<IAttente> attente{new TAttenteBloquante};
  std::unique_ptr<TFicheConfigClientsHttp> fiche;
  explicit FicheHttpEssai(TSessionsClientsHttpAppGraphique* ASessions)
      : fiche(std::make_unique<TFicheConfigClientsHttp>(nullptr, ASessions, attente.get(), false)) {
    fiche->Show();
    essai_forms::Pomper();
  }
  ~FicheHttpEssai() { fiche->Close(); }
  FicheHttpEssai(const FicheHttpEssai&) = delete;
  FicheHttpEssai& operator=(const FicheHttpEssai&) = delete;
};

// Clicks the middle of a content cell (column -1: the check column).
void CliquerCelluleHttp(TNVSelec* AFiche, int32_t AColonne, int32_t ALigne) {
  TListeSelec* liste = AFiche->ListeSelec();
  const TRect r = liste->Grille()->CellRect(liste->ColonneContenuVersColonneListe(AColonne),
                                            liste->LigneContenuVersLigneListe(ALigne), true);
  essai_forms::Cliquer(liste->Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

const TypeTabChaines& LignesHttp(TNVSelec* AFiche) {
  return dynamic_cast<TContenuSelecTextesHttp*>(AFiche->ListeSelec()->Contenu())->Lignes();
}

// The row of a test address in a results list, or -1.
int32_t LigneDeUrlHttp(TNVSelec* AFiche, const String& AUrl) {
  const TypeTabChaines& lignes = LignesHttp(AFiche);
  for (size_t i = 0; i < lignes.size(); ++i)
    if (lignes[i] == AUrl) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

TEST(ListesConfigHttp, LesChoixNeSOuvrentQueDansLeurMode) {
  ListesHttpReelles listes;
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsListesEssai("listes-mode");
  ASSERT_EQ(sessions->GetGenreConfigProxy(), gcpConfigSysteme);
  FicheHttpEssai e(sessions.get());
  // Disabled buttons and read-only boxes: neither a click nor a double click opens anything.
  for (TControl* c : std::vector<TControl*>{e.fiche->BoutonProxyHttpNorvane(), e.fiche->BoutonProxyHttpsNorvane(),
                                            e.fiche->BoutonExceptionsNorvane(), e.fiche->BoutonUrlConfig()}) {
    EXPECT_FALSE(c->Enabled());
    CliquerAuMilieu(c);
  }
  for (TControl* c : std::vector<TControl*>{e.fiche->EditProxyHttpNorvane(), e.fiche->EditUrlConfig()})
    essai_forms::DoubleCliquer(c, c->Width() / 2, c->Height() / 2);
  essai_forms::Pomper();
  EXPECT_TRUE(TAfficheurListesConfigHttp::FichesOuvertes().empty());
  EXPECT_EQ(sessions->GetProxyHttpNorvane(), u"");
}

TEST(ListesConfigHttp, LesResultatsOffrentLaRechercheEtLesPropositionsSAppliquent) {
  ListesHttpReelles listes;
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsListesEssai("listes-resultats");
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpConfigNorvane));
  FicheHttpEssai e(sessions.get());
  RefPtr<IAfficheurListesConfigHttp> afficheur;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(afficheur) && afficheur);

  TypeResultatTestConfigClientsHttp r;
  r.UrlTest = u"http://intranet.exemple.fr/";
  r.Etat = etcSucces;
  r.InfoCompl = u"200 OK";
  r.Proxy = u"p1.exemple.fr:3128";
  ASSERT_TRUE(sessions->AjouterUrlTest(r.UrlTest));
  const TypeTabResultatsTestsConfigClientsHttp resultats{r};
  for (const int32_t options : {1, 2, 3, 0}) {
    SCOPED_TRACE(options);
    JoueurSelec joueur(PopupHttpOuvert);
    joueur.Puis([&](TNVSelec* f) {
      ASSERT_NE(dynamic_cast<TNVSelecAvecMeilleureConfiguration*>(f), nullptr) << ToUtf8(f->ClassName());
      EXPECT_EQ(f->Caption(), u"Test de la configuration courante");
      TListeSelec* liste = f->ListeSelec();
      EXPECT_EQ(liste->GetNbColonnesAffichees(), (options & 1) ? 4 : 3);
      EXPECT_EQ(liste->LibelleCreationLong, u"Ajouter une adresse de test");
      const int32_t ligne = LigneDeUrlHttp(f, r.UrlTest);
      ASSERT_GE(ligne, 0);
      EXPECT_EQ(liste->Contenu()->GetTexteCellule(liste, 1, ligne), u"Succès");
      EXPECT_EQ(liste->Contenu()->GetTexteCellule(liste, 2, ligne), u"200 OK");
      EXPECT_EQ(f->BoutonCustom()->Visible(), (options & 2) != 0);
      if (options & 2) {
        EXPECT_EQ(f->BoutonCustom()->Caption(), u"Chercher une meilleure configuration");
        CliquerAuMilieu(f->BoutonCustom());
      } else {
        CliquerAuMilieu(f->BoutonFermer());
      }
    });
    joueur.Demarrer();
    EXPECT_EQ(afficheur->AfficherResultats(e.fiche.get(), sessions.get(), u"Test de la configuration courante",
                                           resultats, options),
              (options & 2) != 0);
    EXPECT_EQ(joueur.ActionsJouees(), 1);
    essai_forms::Pomper();
  }

  // Two proposals: the first is selected, the second is chosen and applied.
  TypeTabPropositionsModifConfigClientsHttp propositions(2);
  propositions[0].GenreConfigProxy = gcpWpad;
  propositions[1].GenreConfigProxy = gcpConfigSysteme;
  JoueurSelec joueur(PopupHttpOuvert);
  joueur.Puis([](TNVSelec* f) {
    EXPECT_EQ(f->Caption(), u"Modifications suggérées");
    TListeSelec* liste = f->ListeSelec();
    ASSERT_EQ(dynamic_cast<TContenuSelecProposition*>(liste->Contenu())->Textes().size(), 2u);
    EXPECT_EQ(liste->GetLignesSelectionnees(), (std::vector<int32_t>{0}));
    CliquerCelluleHttp(f, 0, 1);
  });
  joueur.Puis([](TNVSelec* f) {
    EXPECT_EQ(f->ListeSelec()->GetLignesSelectionnees(), (std::vector<int32_t>{1}));
    CliquerAuMilieu(f->BoutonValider());
  });
  joueur.Demarrer();
  afficheur->AfficherPropositions(e.fiche.get(), sessions.get(), propositions);
  EXPECT_EQ(joueur.ActionsJouees(), 2);
  EXPECT_EQ(sessions->GetGenreConfigProxy(), gcpConfigSysteme);
  EXPECT_TRUE(e.fiche->RadioSysteme()->Checked()) << "the dialog behind follows";
}

