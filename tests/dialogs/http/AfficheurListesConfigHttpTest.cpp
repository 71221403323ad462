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
#include "drawing/images/ImplGestionCacheImages.h"
#include "foundation/system/AttenteBloquante.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "internet/configuration/Type_ConfigClientsHttp.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/list/ListeSelec.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/images/CacheImagesEssai.h"
#include "tests/drawing/images/EssaiImages.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/GrilleInitialiseeEssai.h"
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
  // The cell painter of the dialog's credentials list, which the program registers at start-up.
  essai_grille::GrilleInitialisee grilleInitialisee;
  RefPtr<IAttente> attente{new TAttenteBloquante};
  std::unique_ptr<TFicheConfigClientsHttp> fiche;
  explicit FicheHttpEssai(TSessionsClientsHttpAppGraphique* ASessions) {
    fiche = std::make_unique<TFicheConfigClientsHttp>(nullptr, ASessions, attente.get(), false);
    fiche->Show();
    essai_forms::Pomper();
  }
  ~FicheHttpEssai() { fiche->Close(); }
  FicheHttpEssai(const FicheHttpEssai&) = delete;
  FicheHttpEssai& operator=(const FicheHttpEssai&) = delete;
};

// The rectangle of a content cell (column -1: the check column), shown in
// full. The chooser's list can come out a few pixels short of its rows (the
// last row cut to a sliver): a click on such a row lands on no row, or on
// the creation row, whose editor then waits for typing. The pop-up is
// resizeable: the test makes it tall enough to show the row it clicks.
TRect RectCelluleHttp(TNVSelec* AFiche, int32_t AColonne, int32_t ALigne) {
  TListeSelec* liste = AFiche->ListeSelec();
  TNorvaneListe* grille = liste->Grille();
  const int32_t c = liste->ColonneContenuVersColonneListe(AColonne);
  const int32_t l = liste->LigneContenuVersLigneListe(ALigne);
  for (int essai = 0; essai < 5; ++essai) {
    const TRect r = grille->CellRect(c, l, true);
    if (r.Bottom - r.Top >= grille->GetRowHeights(l) && grille->MouseCoord((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2).Y == l)
      return r;
    AFiche->SetHeight(AFiche->Height() + grille->GetRowHeights(l));
    essai_forms::Pomper();
  }
  ADD_FAILURE() << "ligne " << ALigne << " jamais montrée en entier";
  return grille->CellRect(c, l, true);
}

void CliquerCelluleHttp(TNVSelec* AFiche, int32_t AColonne, int32_t ALigne) {
  const TRect r = RectCelluleHttp(AFiche, AColonne, ALigne);
  essai_forms::Cliquer(AFiche->ListeSelec()->Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

void DoubleCliquerCelluleHttp(TNVSelec* AFiche, int32_t AColonne, int32_t ALigne) {
  const TRect r = RectCelluleHttp(AFiche, AColonne, ALigne);
  essai_forms::DoubleCliquer(AFiche->ListeSelec()->Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// A button of the pop-up that opens a second pop-up: the player's next
// message is posted first, so that the second pop-up's loop plays it. The
// button is pressed as by its key, not by a mouse click: a click's press
// leaves the chooser's activation queued behind the results' own, and on
// the offscreen platform the form library answers each stale activation by
// activating the other form again, without end.
void OuvrirDepuisPopupHttp(JoueurSelec& AJoueur, TNVButton* ABouton) {
  AJoueur.Demarrer();
  ABouton->Click();
}

// The results shown above a chooser closed by their button's key (see
// OuvrirDepuisPopupHttp: a click would leave a stale activation queued).
void FermerResultatsHttp(TNVSelec* AResultats) { AResultats->BoutonFermer()->Click(); }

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

String ProxyLocalHttp(int port) { return u"127.0.0.1:" + IntToStr(port); }

// The grid's cell painter, as the program's start-up installs it: without
// it the lists paint neither titles nor cells.
struct PeintreGrilleHttp {
  PeintreGrilleHttp() { InitialiserGrid(); }
  ~PeintreGrilleHttp() { FinaliserGrid(); }
  PeintreGrilleHttp(const PeintreGrilleHttp&) = delete;
  PeintreGrilleHttp& operator=(const PeintreGrilleHttp&) = delete;
};

// The program's pictures of the four result states, from the source tree,
// and the image cache the program publishes at start-up.
std::vector<TypeRessource> ImagesEtatsHttp() {
  std::vector<TypeRessource> ressources;
  for (const char* nom : {"CocheCroixRouge", "VerrouJaune", "CocheGrise", "CocheVerte"}) {
    std::ifstream f(std::string(NV_SOURCE_DIR) + "/resources/images/" + nom + ".png", std::ios::binary);
    EXPECT_TRUE(f) << nom;
    ressources.push_back(TypeRessource{u"RCDATA", FromUtf8(nom), 0,
                                       std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {})});
  }
  return ressources;
}

// The pop-up shown, compared at 96 PPI, then at 144 (references ANom-96 and
// ANom-144): from inside its loop, as the player's action.
void CapturerPopupHttp(TNVSelec* AFiche, const std::string& ANom) {
  AFiche->SetLeft(40);
  AFiche->SetTop(40);
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(AFiche), ANom + "-96"));
  AFiche->ScaleForPPI(144);
  essai_forms::Avancer(200);
  AFiche->Invalidate();
  essai_forms::Pomper();
  essai_forms::Avancer(200);
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(AFiche), ANom + "-144"));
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

TEST(ListesConfigHttp, UnePropositionAAuMoinsQuatreLignesDeHautEtLaPlaceDeToutSonTexte) {
  // The proposals' content asks four of the list's rows for each proposal, and the list fits its rows
  // to their texts: a proposal of one line is four rows high; one of four lines laid out in a table
  // is as high as its text needs with the cell's margins. The rows were fitted before the list's
  // first paint: measured as the cells lay their text out, now as then.
  ListesHttpReelles listes;
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsListesEssai("listes-hauteurs-propositions");
  FicheHttpEssai e(sessions.get());
  RefPtr<IAfficheurListesConfigHttp> afficheur;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(afficheur) && afficheur);
  TypeTabPropositionsModifConfigClientsHttp propositions(2);
  propositions[0].GenreConfigProxy = gcpConfigNorvane;
  propositions[0].ProxyHttpNorvane = u"proxy.lycee-exemple.fr:3128";
  propositions[0].TabExceptionsProxiesNorvane = {u"*.lycee-exemple.fr", u"intranet"};
  propositions[1].GenreConfigProxy = gcpConfigSysteme;
  JoueurSelec joueur(PopupHttpOuvert);
  joueur.Puis([](TNVSelec* f) {
    TListeSelec* liste = f->ListeSelec();
    TNorvaneListe* g = liste->Grille();
    const auto* contenu = dynamic_cast<TContenuSelecProposition*>(liste->Contenu());
    ASSERT_NE(contenu, nullptr);
    const int quatre = 4 * g->DefaultRowHeight();
    const int largeur = g->GetColWidths(liste->ColonneContenuVersColonneListe(0));
    const int texte0 = g->HauteurLigneHtml(largeur, contenu->Textes()[0]);
    EXPECT_GT(texte0, quatre) << "the settings' table needs more than four rows";
    EXPECT_EQ(g->GetRowHeights(g->FixedRows()), texte0);
    EXPECT_LE(g->HauteurLigneHtml(largeur, contenu->Textes()[1]), quatre);
    EXPECT_EQ(g->GetRowHeights(g->FixedRows() + 1), quatre);
    CliquerAuMilieu(f->BoutonFermer());
  });
  joueur.Demarrer();
  afficheur->AfficherPropositions(e.fiche.get(), sessions.get(), propositions);
  EXPECT_EQ(joueur.ActionsJouees(), 1);
}

TEST(ListesConfigHttp, LeChoixDuProxyCommenceParPasDeProxyEtRemplitLaCase) {
  ListesHttpReelles listes;
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsListesEssai("listes-proxy");
  ASSERT_TRUE(sessions->AjouterProxyConnu(u"p1.exemple.fr:3128"));
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpConfigNorvane));
  FicheHttpEssai e(sessions.get());
  ASSERT_TRUE(e.fiche->BoutonProxyHttpNorvane()->Enabled());
  ASSERT_EQ(e.fiche->EditProxyHttpNorvane()->Text(), u"");

  JoueurSelec joueur(PopupHttpOuvert);
  joueur.Puis([](TNVSelec* f) {
    EXPECT_EQ(f->Caption(), u"Serveurs proxy");
    TListeSelec* liste = f->ListeSelec();
    ASSERT_EQ(LignesHttp(f), (TypeTabChaines{u"", u"p1.exemple.fr:3128"}));
    EXPECT_EQ(liste->Contenu()->GetTexteCellule(liste, 0, 0), u"(pas de serveur proxy)");
    EXPECT_EQ(liste->Contenu()->GetTexteCellule(liste, 0, 1), u"p1.exemple.fr:3128");
    EXPECT_EQ(liste->GetLignesSelectionnees(), (std::vector<int32_t>{0})) << "no own proxy yet: the empty entry";
    EXPECT_FALSE(liste->EstCelluleEditable(0, 0)) << "the empty entry is not editable";
    EXPECT_TRUE(liste->EstCelluleEditable(0, 1));
    String message;
    EXPECT_FALSE(liste->Contenu()->PeutSupprimer(liste, {0}, message)) << "nor deletable";
    EXPECT_TRUE(liste->Contenu()->PeutSupprimer(liste, {1}, message));
    ASSERT_NE(f->BoutonCustom(), nullptr);
    EXPECT_TRUE(f->BoutonCustom()->Visible());
    EXPECT_EQ(f->BoutonCustom()->Caption(), u"Tester");
    CliquerCelluleHttp(f, 0, 1);
  });
  joueur.Puis([](TNVSelec* f) {
    EXPECT_EQ(f->ListeSelec()->GetLignesSelectionnees(), (std::vector<int32_t>{1}));
    CliquerAuMilieu(f->BoutonValider());
  });
  joueur.Demarrer();
  CliquerAuMilieu(e.fiche->BoutonProxyHttpNorvane());
  essai_forms::Pomper();
  EXPECT_EQ(joueur.ActionsJouees(), 2);
  EXPECT_EQ(sessions->GetProxyHttpNorvane(), u"p1.exemple.fr:3128");
  EXPECT_EQ(e.fiche->EditProxyHttpNorvane()->Text(), u"p1.exemple.fr:3128") << "the chosen proxy fills the box";
  EXPECT_EQ(e.fiche->EditProxyHttpsNorvane()->Text(), u"") << "the HTTP chooser leaves the HTTPS proxy";
  EXPECT_TRUE(TAfficheurListesConfigHttp::FichesOuvertes().empty());

  // From the HTTPS button: the current (empty) entry is selected; another
  // row clicked, then cancelled: nothing changes.
  JoueurSelec annule(PopupHttpOuvert);
  annule.Puis([](TNVSelec* f) {
    EXPECT_EQ(f->ListeSelec()->GetLignesSelectionnees(), (std::vector<int32_t>{0}));
    CliquerCelluleHttp(f, 0, 1);
  });
  annule.Puis([](TNVSelec* f) { CliquerAuMilieu(f->BoutonFermer()); });
  annule.Demarrer();
  CliquerAuMilieu(e.fiche->BoutonProxyHttpsNorvane());
  essai_forms::Pomper();
  EXPECT_EQ(annule.ActionsJouees(), 2);
  EXPECT_EQ(sessions->GetProxyHttpsNorvane(), u"");
  EXPECT_EQ(e.fiche->EditProxyHttpsNorvane()->Text(), u"");

  // The HTTP chooser again: its current proxy selected. A double click on
  // "(pas de serveur proxy)" opens no editor: it chooses the entry, which
  // empties the box; the known proxy stays.
  JoueurSelec vide(PopupHttpOuvert);
  vide.Puis([](TNVSelec* f) {
    EXPECT_EQ(f->ListeSelec()->GetLignesSelectionnees(), (std::vector<int32_t>{1}));
    DoubleCliquerCelluleHttp(f, 0, 0);
  });
  vide.Demarrer();
  CliquerAuMilieu(e.fiche->BoutonProxyHttpNorvane());
  essai_forms::Pomper();
  EXPECT_EQ(vide.ActionsJouees(), 1) << "the double click closes the pop-up";
  EXPECT_EQ(sessions->GetProxyHttpNorvane(), u"");
  EXPECT_EQ(e.fiche->EditProxyHttpNorvane()->Text(), u"");
  EXPECT_EQ(sessions->GetTabProxiesConnus(), (TypeTabChaines{u"p1.exemple.fr:3128"}));
}

// With no known proxy the chooser holds "(pas de serveur proxy)" alone: it
// shows right under "Nouveau", with no empty row between. A proxy typed in
// the creation row is added by the first Return, typed as a person does
// after a double click on "Nouveau".
TEST(ListesConfigHttp, SansProxyConnuLaLigneSuitNouveauEtLePremierRetourAjoute) {
  ListesHttpReelles listes;
  PeintreGrilleHttp peintre;
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsListesEssai("listes-proxy-vide");
  ASSERT_TRUE(sessions->GetTabProxiesConnus().empty());
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpConfigNorvane));
  FicheHttpEssai e(sessions.get());

  JoueurSelec joueur(PopupHttpOuvert);
  bool editeurOuvertApresRetour = false;
  TypeTabChaines proxiesApresRetour;
  joueur.Puis([](TNVSelec* f) {
    TNorvaneListe* grille = f->ListeSelec()->Grille();
    ASSERT_EQ(LignesHttp(f), (TypeTabChaines{u""}));
    const int creation = grille->FixedRows() - 1;
    ASSERT_GE(creation, 0);
    EXPECT_EQ(grille->RowCount(), grille->FixedRows() + 1) << "no row beyond the content's";
    EXPECT_EQ(grille->TopRow(), grille->FixedRows());
    const TRect nouveau = grille->CellRect(0, creation, true);
    const TRect premiere = grille->CellRect(0, grille->FixedRows(), true);
    EXPECT_FALSE(premiere.IsEmpty());
    EXPECT_LE(premiere.Top - nouveau.Bottom, grille->GridLineWidth()) << "the first row right under \"Nouveau\"";
  });
  joueur.Puis([&](TNVSelec* f) {
    TNorvaneListe* grille = f->ListeSelec()->Grille();
    const TRect nouveau = grille->CellRect(0, grille->FixedRows() - 1, true);
    // Typed inside the editor's own loop, which the click on "Nouveau" opens;
    // what the Return did is read once that loop had its turn.
    forms::Application()->Queue([&, grille, nouveau] {
      // The editor shows over "Nouveau": the second click of the double click lands on it.
      const TPoint centre{(nouveau.Left + nouveau.Right) / 2, (nouveau.Top + nouveau.Bottom) / 2};
      bool editeurSurNouveau = false;
      for (int i = 0; i < grille->ControlCount(); ++i) {
        TControl* c = grille->Controls(i);
        const TRect r = c->BoundsRect();
        if (dynamic_cast<TCustomEdit*>(c) && c->Visible() && centre.X >= r.Left && centre.X < r.Right &&
            centre.Y >= r.Top && centre.Y < r.Bottom)
          editeurSurNouveau = true;
      }
      EXPECT_TRUE(editeurSurNouveau) << "the editor shows over \"Nouveau\"";
      essai_forms::DoubleCliquer(grille, (nouveau.Left + nouveau.Right) / 2, (nouveau.Top + nouveau.Bottom) / 2);
      essai_forms::Taper(u"proxy.exemple.fr:3128");
      essai_forms::Touche(Qt::Key_Return);
      forms::Application()->Queue([&, grille] {
        proxiesApresRetour = sessions->GetTabProxiesConnus();
        editeurOuvertApresRetour = grille->EditionEnCours();
        if (editeurOuvertApresRetour) essai_forms::Touche(Qt::Key_Escape);
      });
    });
    essai_forms::Cliquer(grille, (nouveau.Left + nouveau.Right) / 2, (nouveau.Top + nouveau.Bottom) / 2);
  });
  joueur.Puis([](TNVSelec* f) {
    EXPECT_EQ(LignesHttp(f), (TypeTabChaines{u"", u"proxy.exemple.fr:3128"}));
    CliquerAuMilieu(f->BoutonFermer());
  });
  joueur.Demarrer();
  CliquerAuMilieu(e.fiche->BoutonProxyHttpNorvane());
  essai_forms::Pomper();
  EXPECT_EQ(joueur.ActionsJouees(), 3);
  EXPECT_EQ(proxiesApresRetour, (TypeTabChaines{u"proxy.exemple.fr:3128"})) << "added by the first Return";
  EXPECT_FALSE(editeurOuvertApresRetour) << "the first Return ends the edit";
  EXPECT_EQ(sessions->GetTabProxiesConnus(), (TypeTabChaines{u"proxy.exemple.fr:3128"}));
}

TEST(ListesConfigHttp, LesExceptionsCocheesDeviennentCellesDuProgramme) {
  ListesHttpReelles listes;
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsListesEssai("listes-exceptions");
  ASSERT_TRUE(sessions->AjouterExceptionProxiesConnue(u"serveur-local"));
  ASSERT_TRUE(sessions->SetTabExceptionsProxiesNorvane({u"*.lycee-exemple.fr", u"intranet"}));
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpConfigNorvane));
  FicheHttpEssai e(sessions.get());
  EXPECT_EQ(e.fiche->EditExceptionsNorvane()->Text(), u"*.lycee-exemple.fr, intranet");
  // Every known exception is a row, the system's own among them (read-only).
  const TypeTabChaines connues = sessions->GetTabExceptionsProxiesConnues();
  ASSERT_GE(connues.size(), 3u);

  JoueurSelec joueur(PopupHttpOuvert);
  std::vector<int32_t> propres;
  joueur.Puis([&](TNVSelec* f) {
    EXPECT_EQ(f->Caption(), u"Serveurs en accès direct");
    EXPECT_FALSE(f->BoutonCustom()->Visible()) << "no tester here";
    TListeSelec* liste = f->ListeSelec();
    ASSERT_EQ(LignesHttp(f), connues);
    for (size_t i = 0; i < connues.size(); ++i) {
      const bool propre = connues[i] == u"*.lycee-exemple.fr" || connues[i] == u"intranet";
      if (propre) propres.push_back(static_cast<int32_t>(i));
      EXPECT_EQ(liste->EstCelluleEditable(0, static_cast<int32_t>(i)),
                sessions->ExceptionProxiesConnueModifiable(connues[i]))
          << ToUtf8(connues[i]);
    }
    ASSERT_EQ(propres.size(), 2u);
    EXPECT_EQ(liste->GetLignesCocheesCourantes(), propres) << "the own exceptions checked, and only they";
  });
  // Both unchecked in the check column, then validated with none.
  joueur.Puis([&](TNVSelec* f) { CliquerCelluleHttp(f, -1, propres[0]); });
  joueur.Puis([&](TNVSelec* f) { CliquerCelluleHttp(f, -1, propres[1]); });
  joueur.Puis([](TNVSelec* f) {
    EXPECT_TRUE(f->ListeSelec()->GetLignesCocheesCourantes().empty());
    EXPECT_TRUE(f->BoutonValider()->Enabled()) << "validated even with no row checked";
    CliquerAuMilieu(f->BoutonValider());
  });
  joueur.Demarrer();
  CliquerAuMilieu(e.fiche->BoutonExceptionsNorvane());
  essai_forms::Pomper();
  EXPECT_EQ(joueur.ActionsJouees(), 4);
  EXPECT_TRUE(sessions->GetTabExceptionsProxiesNorvane().empty());
  EXPECT_EQ(e.fiche->EditExceptionsNorvane()->Text(), u"");
  EXPECT_EQ(sessions->GetTabExceptionsProxiesConnues(), connues) << "the known exceptions stay";

  // Then one checked: it alone becomes the program's.
  const int32_t ligneLocal = [&] {
    for (size_t i = 0; i < connues.size(); ++i)
      if (connues[i] == u"serveur-local") return static_cast<int32_t>(i);
    return -1;
  }();
  ASSERT_GE(ligneLocal, 0);
  JoueurSelec coche(PopupHttpOuvert);
  coche.Puis([&](TNVSelec* f) {
    EXPECT_TRUE(f->ListeSelec()->GetLignesCocheesCourantes().empty());
    CliquerCelluleHttp(f, -1, ligneLocal);
  });
  coche.Puis([](TNVSelec* f) { CliquerAuMilieu(f->BoutonValider()); });
  coche.Demarrer();
  CliquerAuMilieu(e.fiche->BoutonExceptionsNorvane());
  essai_forms::Pomper();
  EXPECT_EQ(sessions->GetTabExceptionsProxiesNorvane(), (TypeTabChaines{u"serveur-local"}));
  EXPECT_EQ(e.fiche->EditExceptionsNorvane()->Text(), u"serveur-local");
}

TEST(ListesConfigHttp, LeTesteurDuProxyEssaieLeProxyChoisiEtLeChoixResteOuvert) {
  ListesHttpReelles listes;
  nvtest::ServeurHttpEssai serveur;
  nvtest::ProxyEssai proxy;
  ASSERT_GT(proxy.Port(), 0);
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsListesEssai("testeur-proxy");
  const String url = u"http://127.0.0.1:" + IntToStr(serveur.Port()) + u"/statut/200";
  const String refus = u"http://127.0.0.1:" + IntToStr(nvtest::PortLibre()) + u"/";
  ASSERT_TRUE(sessions->AjouterUrlTest(url));
  ASSERT_TRUE(sessions->AjouterUrlTest(refus));
  ASSERT_TRUE(sessions->AjouterProxyConnu(ProxyLocalHttp(proxy.Port())));
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpConfigNorvane));
  FicheHttpEssai e(sessions.get());

  JoueurSelec joueur(PopupHttpOuvert);
  std::vector<std::string> vus;
  TNVSelec* choix = nullptr;
  const size_t avant = serveur.Requetes().size();
  joueur.Puis([&](TNVSelec* f) {
    choix = f;
    vus.push_back("choix");
    CliquerCelluleHttp(f, 0, 1);
  });
  // The proxy tried: its results above the chooser, three columns.
  joueur.Puis([&](TNVSelec* f) { OuvrirDepuisPopupHttp(joueur, f->BoutonCustom()); });
  joueur.Puis([&](TNVSelec* f) {
    ASSERT_NE(dynamic_cast<TNVSelecAvecMeilleureConfiguration*>(f), nullptr) << ToUtf8(f->ClassName());
    vus.push_back("resultats proxy");
    EXPECT_EQ(f->Caption(), u"Test du serveur proxy " + ProxyLocalHttp(proxy.Port()));
    TListeSelec* liste = f->ListeSelec();
    EXPECT_EQ(liste->GetNbColonnesAffichees(), 3);
    EXPECT_FALSE(f->BoutonCustom()->Visible()) << "no search offered";
    const int32_t ligne = LigneDeUrlHttp(f, url);
    ASSERT_GE(ligne, 0);
    EXPECT_EQ(liste->Contenu()->GetTexteCellule(liste, 1, ligne), u"Succès");
    const int32_t ligneRefus = LigneDeUrlHttp(f, refus);
    ASSERT_GE(ligneRefus, 0);
    EXPECT_NE(liste->Contenu()->GetTexteCellule(liste, 1, ligneRefus), u"Succès");
    EXPECT_EQ(TAfficheurListesConfigHttp::FichesOuvertes().size(), 2u);
    FermerResultatsHttp(f);
  });
  // Back in the chooser, still open; then without a proxy.
  joueur.Puis([&](TNVSelec* f) {
    EXPECT_EQ(f, choix);
    EXPECT_TRUE(f->Visible()) << "the chooser stays open";
    EXPECT_EQ(f->ModalResult(), mrNone);
    CliquerCelluleHttp(f, 0, 0);
  });
  joueur.Puis([&](TNVSelec* f) { OuvrirDepuisPopupHttp(joueur, f->BoutonCustom()); });
  joueur.Puis([&](TNVSelec* f) {
    ASSERT_NE(f, choix);
    vus.push_back("resultats direct");
    EXPECT_EQ(f->Caption(), u"Test sans passer par un serveur proxy");
    TListeSelec* liste = f->ListeSelec();
    const int32_t ligne = LigneDeUrlHttp(f, url);
    ASSERT_GE(ligne, 0);
    EXPECT_EQ(liste->Contenu()->GetTexteCellule(liste, 1, ligne), u"Succès");
    FermerResultatsHttp(f);
  });
  joueur.Puis([&](TNVSelec* f) {
    EXPECT_EQ(f, choix);
    FermerResultatsHttp(f);
  });
  joueur.Demarrer();
  CliquerAuMilieu(e.fiche->BoutonProxyHttpNorvane());
  essai_forms::Pomper();
  EXPECT_EQ(vus, (std::vector<std::string>{"choix", "resultats proxy", "resultats direct"}));
  EXPECT_GE(serveur.Requetes().size(), avant + 2) << "one request through the proxy, one direct";
  EXPECT_EQ(sessions->GetProxyHttpNorvane(), u"") << "testing chooses nothing";
  EXPECT_TRUE(TAfficheurListesConfigHttp::FichesOuvertes().empty());
}

TEST(ListesConfigHttp, LeTesteurDAdresseDeConfigurationMontreLeProxyUtilise) {
  ListesHttpReelles listes;
  nvtest::ServeurHttpEssai serveur;
  nvtest::ProxyEssai proxy;
  ASSERT_GT(proxy.Port(), 0);
  {
    std::ofstream pac(serveur.DossierFichiers() / "proxy.pac");
    pac << "function FindProxyForURL(u, h) { return 'PROXY " << ToUtf8(ProxyLocalHttp(proxy.Port())) << "'; }";
  }
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsListesEssai("testeur-pac");
  const String url = u"http://127.0.0.1:" + IntToStr(serveur.Port()) + u"/statut/200";
  const String pac = u"http://127.0.0.1:" + IntToStr(serveur.Port()) + u"/fichiers/proxy.pac";
  ASSERT_TRUE(sessions->AjouterUrlTest(url));
  ASSERT_TRUE(sessions->AjouterUrlConfigProxiesConnue(pac));
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpUrlConfig));
  FicheHttpEssai e(sessions.get());
  ASSERT_TRUE(e.fiche->BoutonUrlConfig()->Enabled());

  JoueurSelec joueur(PopupHttpOuvert);
  std::vector<std::string> vus;
  joueur.Puis([&](TNVSelec* f) {
    vus.push_back("choix");
    EXPECT_EQ(f->Caption(), u"Adresses de configuration automatique");
    ASSERT_EQ(LignesHttp(f), (TypeTabChaines{pac}));
    CliquerCelluleHttp(f, 0, 0);
  });
  joueur.Puis([&](TNVSelec* f) {
    EXPECT_EQ(f->ListeSelec()->GetLignesSelectionnees(), (std::vector<int32_t>{0})) << "clicked: selected";
    EXPECT_EQ(f->ListeSelec()->GetLignesCocheesParUtilisateur(), (std::vector<int32_t>{0})) << "clicked: chosen";
  });
  joueur.Puis([&](TNVSelec* f) { OuvrirDepuisPopupHttp(joueur, f->BoutonCustom()); });
  joueur.Puis([&](TNVSelec* f) {
    ASSERT_NE(dynamic_cast<TNVSelecAvecMeilleureConfiguration*>(f), nullptr) << ToUtf8(f->ClassName());
    vus.push_back("resultats");
    EXPECT_EQ(f->Caption(), u"Test de l'adresse de configuration automatique " + pac);
    TListeSelec* liste = f->ListeSelec();
    EXPECT_EQ(liste->GetNbColonnesAffichees(), 4) << "with the proxy column";
    const int32_t ligne = LigneDeUrlHttp(f, url);
    ASSERT_GE(ligne, 0);
    EXPECT_EQ(liste->Contenu()->GetTexteCellule(liste, 1, ligne), u"Succès");
    EXPECT_EQ(liste->Contenu()->GetTexteCellule(liste, 3, ligne), ProxyLocalHttp(proxy.Port()));
    FermerResultatsHttp(f);
  });
  joueur.Puis([&](TNVSelec* f) {
    EXPECT_EQ(f->Caption(), u"Adresses de configuration automatique");
    EXPECT_EQ(f->ModalResult(), mrNone) << "the chooser stays open";
    EXPECT_EQ(f->ListeSelec()->GetLignesSelectionnees(), (std::vector<int32_t>{0})) << "the tested row stays selected";
    EXPECT_EQ(f->ListeSelec()->GetLignesCocheesParUtilisateur(), (std::vector<int32_t>{0})) << "the tested row stays chosen";
    CliquerAuMilieu(f->BoutonValider());
  });
  joueur.Demarrer();
  CliquerAuMilieu(e.fiche->BoutonUrlConfig());
  essai_forms::Pomper();
  EXPECT_EQ(vus, (std::vector<std::string>{"choix", "resultats"}));
  EXPECT_EQ(sessions->GetUrlConfigProxies(), pac);
  EXPECT_EQ(e.fiche->EditUrlConfig()->Text(), pac) << "the chosen address fills the box";
}

// ---- Screenshots of the pop-ups, light theme, 96 and 144 PPI

TEST(CapturesListesConfigHttp, ChoixDuProxy) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  PeintreGrilleHttp peintre;
  ListesHttpReelles listes;
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsListesEssai("captures-proxy");
  ASSERT_TRUE(sessions->AjouterProxyConnu(u"proxy.lycee-exemple.fr:3128"));
  ASSERT_TRUE(sessions->AjouterProxyConnu(u"10.20.0.1:8080"));
  ASSERT_TRUE(sessions->SetProxyHttpNorvane(u"proxy.lycee-exemple.fr:3128"));
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpConfigNorvane));
  FicheHttpEssai e(sessions.get());
  JoueurSelec joueur(PopupHttpOuvert);
  joueur.Puis([](TNVSelec* f) {
    EXPECT_EQ(f->Caption(), u"Serveurs proxy");
    EXPECT_GE(f->ClientWidth(), f->ListeSelec()->Grille()->Echelle(300)) << "a proxy's address reads whole";
    CapturerPopupHttp(f, "dialogs/http-choix-proxy");
    CliquerAuMilieu(f->BoutonFermer());
  });
  joueur.Demarrer();
  CliquerAuMilieu(e.fiche->BoutonProxyHttpNorvane());
  essai_forms::Pomper();
  EXPECT_EQ(joueur.ActionsJouees(), 1);
  EXPECT_EQ(sessions->GetProxyHttpNorvane(), u"proxy.lycee-exemple.fr:3128");
}

// With no known proxy: "(pas de serveur proxy)" right under "Nouveau".
TEST(CapturesListesConfigHttp, ChoixDuProxySansProxyConnu) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  PeintreGrilleHttp peintre;
  ListesHttpReelles listes;
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsListesEssai("captures-proxy-vide");
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpConfigNorvane));
  FicheHttpEssai e(sessions.get());
  JoueurSelec joueur(PopupHttpOuvert);
  joueur.Puis([](TNVSelec* f) {
    CapturerPopupHttp(f, "dialogs/http-choix-proxy-vide");
    CliquerAuMilieu(f->BoutonFermer());
  });
  joueur.Demarrer();
  CliquerAuMilieu(e.fiche->BoutonProxyHttpNorvane());
  essai_forms::Pomper();
  EXPECT_EQ(joueur.ActionsJouees(), 1);
}

TEST(CapturesListesConfigHttp, ResultatsDeChaqueEtat) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  PeintreGrilleHttp peintre;
  ListesHttpReelles listes;
  essai_images::RessourcesEssai images(ImagesEtatsHttp());
  const essai_images::CacheImagesPublie cacheImages;
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsListesEssai("captures-resultats");
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpConfigNorvane));
  FicheHttpEssai e(sessions.get());
  RefPtr<IAfficheurListesConfigHttp> afficheur;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(afficheur) && afficheur);
  // One result of each state, with its picture; the built-in addresses have no result (empty cells).
  const struct {
    const char16_t* url;
    TypeEtatTestConfigClientsHttp etat;
    const char16_t* detail;
    const char16_t* proxy;
  } cas[] = {{u"http://intranet.lycee-exemple.fr/", etcSucces, u"200 OK", u""},
             {u"http://www.exemple.fr/", etcAuthProxyNecessaire, u"407 Proxy Authentication Required",
              u"proxy.lycee-exemple.fr:3128"},
             {u"https://cdi.lycee-exemple.fr/", etcErreurServeur, u"503 Service Unavailable",
              u"proxy.lycee-exemple.fr:3128"},
             {u"http://ancien.lycee-exemple.fr/", etcErreurComm, u"Le nom du serveur n'a pas pu être résolu.",
              u""}};
  TypeTabResultatsTestsConfigClientsHttp resultats;
  for (const auto& c : cas) {
    ASSERT_TRUE(sessions->AjouterUrlTest(c.url));
    TypeResultatTestConfigClientsHttp r;
    r.UrlTest = c.url;
    r.Etat = c.etat;
    r.InfoCompl = c.detail;
    r.Proxy = c.proxy;
    resultats.push_back(r);
  }
  JoueurSelec joueur(PopupHttpOuvert);
  joueur.Puis([](TNVSelec* f) {
    EXPECT_EQ(f->ListeSelec()->GetNbColonnesAffichees(), 4);
    EXPECT_TRUE(f->BoutonCustom()->Visible());
    CapturerPopupHttp(f, "dialogs/http-resultats");
    CliquerAuMilieu(f->BoutonFermer());
  });
  joueur.Demarrer();
  EXPECT_FALSE(afficheur->AfficherResultats(e.fiche.get(), sessions.get(), u"Test de la configuration courante",
                                            resultats, 3));
  EXPECT_EQ(joueur.ActionsJouees(), 1);
}

TEST(CapturesListesConfigHttp, Propositions) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  PeintreGrilleHttp peintre;
  ListesHttpReelles listes;
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsListesEssai("captures-propositions");
  FicheHttpEssai e(sessions.get());
  RefPtr<IAfficheurListesConfigHttp> afficheur;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(afficheur) && afficheur);
  TypeTabPropositionsModifConfigClientsHttp propositions(3);
  propositions[0].GenreConfigProxy = gcpConfigNorvane;
  propositions[0].ProxyHttpNorvane = u"proxy.lycee-exemple.fr:3128";
  propositions[0].TabExceptionsProxiesNorvane = {u"*.lycee-exemple.fr", u"intranet"};
  propositions[1].GenreConfigProxy = gcpUrlConfig;
  propositions[1].UrlConfigProxies = u"http://wpad.lycee-exemple.fr/proxy.pac";
  propositions[2].GenreConfigProxy = gcpConfigSysteme;
  JoueurSelec joueur(PopupHttpOuvert);
  joueur.Puis([](TNVSelec* f) {
    EXPECT_EQ(f->Caption(), u"Modifications suggérées");
    CapturerPopupHttp(f, "dialogs/http-propositions");
    CliquerAuMilieu(f->BoutonFermer());
  });
  joueur.Demarrer();
  afficheur->AfficherPropositions(e.fiche.get(), sessions.get(), propositions);
  EXPECT_EQ(joueur.ActionsJouees(), 1);
  EXPECT_EQ(sessions->GetGenreConfigProxy(), gcpConfigSysteme) << "closed: nothing applied";
}
