// The "Configuration HTTP" dialog over a real configuration, its screenshots,
// and the Internet-access check against a real local HTTP server and a real
// proxy (tinyproxy) started on ports the test picks.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/http/ContenusSelecConfigHttp.h"
#include "dialogs/http/FicheConfigClientsHttp.h"
#include "dialogs/http/SessionsClientsHttpAppGraphique.h"
#include "foundation/system/AttenteBloquante.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "internet/configuration/Type_ConfigClientsHttp.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/dialogs/security/EssaiMessagesDialogues.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/GrilleInitialiseeEssai.h"
#include "tests/internet/ServeursEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// Builds the sessions object on a folder that FreshFolder supplies under the given name. Each test
// passes a different name, so two tests never work on the same folder and the proxies, mode or
// credentials of one do not show up in another.
RefPtr<TSessionsClientsHttpAppGraphique> SessionsGraphiquesEssai(const std::string& nom) {
  return New<TSessionsClientsHttpAppGraphique>(FromUtf8(nvtest::FreshFolder(nom).string()), u"Essai/1.0");
}

// The pop-up lists, noted instead of shown.
class TListesHttpNotees : public TAvecInterfaces<TObjetInterfacable, IAfficheurListesConfigHttp> {
 public:
  TListesHttpNotees() : TAvecInterfaces(true) {}
  // The https flag ends up in the noted text, so a test can tell which of the two proxy lists was
  // asked for: true gives "proxy https", false gives "proxy http".
  void ChoisirProxy(TCustomForm*, IConfigClientsHttp*, IAttente*, bool AHttps) override {
    Appels.push_back(AHttps ? "proxy https" : "proxy http");
  }
  void ChoisirExceptions(TCustomForm*, IConfigClientsHttp*) override { Appels.push_back("exceptions"); }
  void ChoisirUrlConfig(TCustomForm*, IConfigClientsHttp*, IAttente*) override { Appels.push_back("url"); }
  // Notes the title and options as one string, so a title "Test" with options 3 gives "resultats
  // Test 3". The results are copied because the caller's table is only lent for the call. The
  // returned answer is ChercherMeilleure, which stays false unless a test sets it.
  bool AfficherResultats(TCustomForm*, IConfigClientsHttp*, StringView ATitre,
                         const TypeTabResultatsTestsConfigClientsHttp& AResultats, int32_t AOptions) override {
    Appels.push_back("resultats " + ToUtf8(ATitre) + " " + std::to_string(AOptions));
    Resultats = AResultats;
    return ChercherMeilleure;
  }
  void AfficherPropositions(TCustomForm*, IConfigClientsHttp*,
                            const TypeTabPropositionsModifConfigClientsHttp& APropositions) override {
    Appels.push_back("propositions " + std::to_string(APropositions.size()));
  }
  // One entry for each list asked for, in call order, so a test can compare the whole sequence at
  // once.
  std::vector<std::string> Appels;
  // The results of the latest AfficherResultats call; a further call overwrites them.
  TypeTabResultatsTestsConfigClientsHttp Resultats;
  bool ChercherMeilleure = false;
};

// Registers the noting lists for as long as it lives. Tests declare it before the dialog, so the
// dialog is destroyed first and the lists are still registered during its whole life.
struct ListesHttpNotees {
  RefPtr<TListesHttpNotees> listes = New<TListesHttpNotees>();
  // The member listes is initialised before this body runs, so the pointer registered here already
  // points to a live object.
  ListesHttpNotees() {
    TSingletonDictionnaireExtensions::AjouterExtensions({IAfficheurListesConfigHttp::IID},
                                                        static_cast<IAfficheurListesConfigHttp*>(listes.get()));
  }
  // The destructor body runs before the member listes is released, so the entry is removed while
  // the object still exists. Without the removal, a later test in the same process could still
  // find these lists.
  ~ListesHttpNotees() { TSingletonDictionnaireExtensions::SupprimerExtension(IAfficheurListesConfigHttp::IID); }
};

// Clicks at the fixed point (5, 5), which has to fall inside the control; the radio buttons, boxes
// and buttons used here are all expected to be larger than that.
void ClicHttp(TControl* c) { essai_forms::Cliquer(c, 5, 5); }

// The caller owns the returned dialog. The sessions and the wait object go in as bare pointers, so
// the tests hold both in RefPtr variables declared before the dialog, which is therefore destroyed
// first.
std::unique_ptr<TFicheConfigClientsHttp> FicheHttp(TSessionsClientsHttpAppGraphique* ASessions, IAttente* AAttente) {
  return std::make_unique<TFicheConfigClientsHttp>(nullptr, ASessions, AAttente, false);
}

// Credentials stored for proxies, as the configuration keeps them.
void EnregistrerAuthentifiants(TSessionsClientsHttpAppGraphique* ASessions, const TypeTabChaines& AProxies) {
  // One login and password serve for every proxy of the list, since the tests look at the proxy
  // names and not at the credentials themselves.
  TypeInfoAuthHttp info;
  info.Schema = 1;
  info.Identifiant = TypeLoginChiffre::Create(u"jean");
  info.MotDePasse = TypeMotDePasseChiffre::Create(u"s3cret");
  // Writes straight to the shared configuration thread, not through the dialog. A test whose
  // dialog is already open calls SurChangementConfig afterwards to bring the rows up to date.
  for (const String& p : AProxies) ASessions->ThreadConfigPartage()->SetInfoAuthProxy(p, info);
}

// RowCount includes the title rows, so they are taken off: with one title row and two proxies, 3 -
// 1 gives 2.
int LignesDonnees(TNVSkinListe* AListe) { return AListe->RowCount() - AListe->FixedRows(); }

}  // namespace

// Follows a single open dialog from an empty list to two rows, then to one, so that the trash
// button and the text of the empty list are checked in both directions.
TEST(FicheConfigClientsHttp, SansAuthentifiantLaPoubelleEstInactiveEtLeTexteAffiche) {
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsGraphiquesEssai("fiche-vide");
  RefPtr<IAttente> attente(new TAttenteBloquante);
  // The cell painter of the credentials list, which the program registers at start-up.
  const essai_grille::GrilleInitialisee grilleInitialisee;
  auto fiche = FicheHttp(sessions.get(), attente.get());
  fiche->Show();
  essai_forms::Pomper();
  EXPECT_EQ(fiche->Caption(), u"Configuration HTTP");
  TNVSkinListe* liste = fiche->ListeAuthentifiants();
  EXPECT_EQ(LignesDonnees(liste), 0);
  EXPECT_FALSE(fiche->BoutonPoubelle()->Enabled());
  EXPECT_TRUE(fiche->BoutonPoubelle()->Visible());
  // ZoneLibre carries the text shown while there are no rows; it has to disappear again once
  // credentials are stored, which is checked further down.
  EXPECT_TRUE(liste->ZoneLibre().Visible());
  EXPECT_EQ(liste->ZoneLibre().Caption(), u"Aucun authentifiant n'est enregistré pour l'instant");
  // One column named "Proxy" under its title; no CSV export.
  ASSERT_EQ(liste->Liste()->ColCount(), 1);
  EXPECT_EQ(fiche->ColonneAuthentifiants()->Nom, u"Proxy");
  EXPECT_EQ(fiche->ColonneAuthentifiants()->TitreLong, u"Serveurs proxy avec authentifiants");
  EXPECT_FALSE(liste->AvecBouton(bExport));

  // Credentials stored for two proxies: rows in the configuration's order,
  // and the trash deletes the selected one.
  EnregistrerAuthentifiants(sessions.get(), {u"p1.exemple.fr:3128", u"p2.exemple.fr:3128"});
  // Called directly so that the dialog rereads the configuration at this exact point; the checks
  // below do not depend on when a notification is delivered.
  fiche->SurChangementConfig();
  ASSERT_EQ(LignesDonnees(liste), 2);
  EXPECT_TRUE(fiche->BoutonPoubelle()->Enabled());
  EXPECT_FALSE(liste->ZoneLibre().Visible());
  // The expected order is read back from the sessions instead of being assumed to be the order of
  // insertion.
  const TypeTabChaines avant = sessions->GetTabProxiesAvecInfoAuth();
  EXPECT_EQ(fiche->ColonneAuthentifiants()->TabProxiesAvecInfoAuth(), avant);
  // Row 0 is the title, so row 2 is the second data row and corresponds to avant[1].
  ASSERT_TRUE(liste->Liste()->SelectionnerLigne(2));
  EXPECT_EQ(fiche->ProxiesSelectionnes(), (TypeTabChaines{avant[1]}));
  // The trash acts on the stored configuration at once, as the next check shows before the dialog
  // is refreshed; the rows follow with SurChangementConfig.
  ClicHttp(fiche->BoutonPoubelle());
  EXPECT_EQ(sessions->GetTabProxiesAvecInfoAuth(), (TypeTabChaines{avant[0]}));
  fiche->SurChangementConfig();
  EXPECT_EQ(LignesDonnees(liste), 1);
  // The rows changed: nothing is selected any more, and the trash asks nothing.
  EXPECT_TRUE(fiche->ProxiesSelectionnes().empty());
  ClicHttp(fiche->BoutonPoubelle());
  // The proxy that remained is still there: with an empty selection the click removes nothing,
  // rather than falling back to the first row.
  EXPECT_EQ(sessions->GetTabProxiesAvecInfoAuth(), (TypeTabChaines{avant[0]}));
  fiche->Close();
}

// The delete key removes the credentials of every selected row at once; the
// row's drag title is its proxy.
TEST(FicheConfigClientsHttp, LaToucheSupprimerRetireLesAuthentifiantsDesLignesChoisies) {
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsGraphiquesEssai("fiche-suppression");
  // Stored before the dialog is created, so the three rows have to be there from the start,
  // without a call to SurChangementConfig.
  EnregistrerAuthentifiants(sessions.get(), {u"a.exemple.fr:3128", u"b.exemple.fr:8080", u"c.exemple.fr:3128"});
  RefPtr<IAttente> attente(new TAttenteBloquante);
  // The cell painter of the credentials list, which the program registers at start-up.
  const essai_grille::GrilleInitialisee grilleInitialisee;
  auto fiche = FicheHttp(sessions.get(), attente.get());
  fiche->Show();
  essai_forms::Pomper();
  TNVSkinListe* liste = fiche->ListeAuthentifiants();
  const TypeTabChaines proxies = sessions->GetTabProxiesAvecInfoAuth();
  ASSERT_EQ(proxies.size(), 3u);
  ASSERT_EQ(LignesDonnees(liste), 3);
  TInfoColProxyAvecAuth* colonne = fiche->ColonneAuthentifiants();
  // Row numbers of the grid count the title row, while indexes in proxies do not. With one title
  // row, the indexes 0, 1 and 2 correspond to the rows 1, 2 and 3.
  const int fixes = liste->FixedRows();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(colonne->GetProxyALaLigne(fixes + i), proxies[static_cast<size_t>(i)]);
    // The handler is called directly with column 0, which checks the title without simulating a
    // drag.
    EXPECT_EQ(liste->OnDragTitle(liste, 0, fixes + i), proxies[static_cast<size_t>(i)]);
  }
  // Outside the data rows: the title row and past the last row.
  EXPECT_EQ(colonne->GetProxyALaLigne(0), u"");
  // With three proxies, fixes + 3 is the first row after the data, the boundary where an index off
  // by one would show. The answer is an empty text, not an error.
  EXPECT_EQ(colonne->GetProxyALaLigne(fixes + 3), u"");

  TNorvaneListe* g = liste->Liste();
  // The simulated key is given no target control, so the list must have the focus before Delete is
  // pressed.
  g->SetFocus();
  essai_forms::Pomper();
  // The rows are chosen in the order 3, then 1, but ProxiesSelectionnes is expected to give
  // proxies[0], then proxies[2]: it follows the rows, not the order of the choices. The second
  // call also has to add to the selection, not replace it.
  ASSERT_TRUE(g->SelectionnerLigne(3));
  ASSERT_TRUE(g->SelectionnerLigne(1));
  EXPECT_EQ(fiche->ProxiesSelectionnes(), (TypeTabChaines{proxies[0], proxies[2]}));
  essai_forms::Touche(Qt::Key_Delete);
  // Row 2 was not selected, so its proxy is the one left.
  EXPECT_EQ(sessions->GetTabProxiesAvecInfoAuth(), (TypeTabChaines{proxies[1]}));
  fiche->SurChangementConfig();
  EXPECT_EQ(LignesDonnees(liste), 1);
  // After the refresh the survivor has moved up from row fixes + 1 to row fixes, so the column
  // must look it up in the new table.
  EXPECT_EQ(colonne->GetProxyALaLigne(fixes), proxies[1]);
  fiche->Close();
}

// The dialog's copy is out of date when another holder changed the
// configuration from its own thread: the user's mode and TLS choices are
// still applied, on top of that change, and the dialog shows both.
TEST(FicheConfigClientsHttp, UnChoixFaitApresUnChangementVenuDAilleursEstApplique) {
  ListesHttpNotees listes;
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsGraphiquesEssai("fiche-choix-ailleurs");
  // Starting from the system mode makes the later click on RadioNorvane a real change of mode.
  sessions->SetGenreConfigProxy(gcpConfigSysteme);  // false when it is already the mode
  RefPtr<IAttente> attente(new TAttenteBloquante);
  // The cell painter of the credentials list, which the program registers at start-up.
  const essai_grille::GrilleInitialisee grilleInitialisee;
  auto fiche = FicheHttp(sessions.get(), attente.get());
  fiche->Show();
  essai_forms::Pomper();
  TThreadConfigClientsHttp* thread = sessions->ThreadConfig();
  // Changes the proxy from another thread and joins it before returning, so the configuration has
  // already changed when the click follows. No Pomper comes between the two, which leaves the
  // dialog with its older copy. The join also keeps the captured references valid for as long as
  // the thread runs.
  auto ChangerAilleurs = [&](const char16_t* proxy) {
    std::thread([&] {
      TypeConfigClientsHttp autre;
      // Brings the blank copy up to date first, because SetProxyHttpNorvane takes the caller's
      // copy along with the new value. This holder thus starts from the current configuration,
      // unlike the dialog.
      thread->VerifierChangementConfig(autre, false);
      EXPECT_TRUE(thread->SetProxyHttpNorvane(proxy, autre));
    }).join();
  };
  // Reads the configuration afresh at each call into a new copy, so the checks see what is really
  // stored and not what the dialog believes.
  auto Actuelle = [&] {
    TypeConfigClientsHttp c;
    thread->VerifierChangementConfig(c, false);
    return c;
  };

  ChangerAilleurs(u"ailleurs1.exemple.fr:3128");
  ClicHttp(fiche->RadioNorvane());
  essai_forms::Pomper();
  EXPECT_EQ(Actuelle().GenreConfigProxy(), gcpConfigNorvane);
  // Together with the mode check, this proves that the click was merged with the other change. Had
  // the dialog written back its older copy, the proxy would have been lost.
  EXPECT_EQ(Actuelle().ProxyHttpNorvane(), u"ailleurs1.exemple.fr:3128");
  EXPECT_TRUE(fiche->RadioNorvane()->Checked());
  EXPECT_EQ(fiche->EditProxyHttpNorvane()->Text(), u"ailleurs1.exemple.fr:3128");

  ChangerAilleurs(u"ailleurs2.exemple.fr:3128");
  // The click toggles the box, so it must start unchecked for the click to mean "on".
  ASSERT_FALSE(fiche->CaseAnciennesVersionsTLS()->Checked());
  ClicHttp(fiche->CaseAnciennesVersionsTLS());
  essai_forms::Pomper();
  EXPECT_TRUE(Actuelle().AnciennesVersionsTLS());
  // The second round repeats the situation with a different proxy name, so a value left over from
  // the first round cannot satisfy the check.
  EXPECT_EQ(Actuelle().ProxyHttpNorvane(), u"ailleurs2.exemple.fr:3128");
  EXPECT_TRUE(fiche->CaseAnciennesVersionsTLS()->Checked());
  EXPECT_EQ(fiche->EditProxyHttpNorvane()->Text(), u"ailleurs2.exemple.fr:3128");
  fiche->Close();
}

TEST(FicheConfigClientsHttp, LesModesSeChoisissentEtLesBoutonsSuivent) {
  ListesHttpNotees listes;
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsGraphiquesEssai("fiche-modes");
  sessions->SetGenreConfigProxy(gcpConfigSysteme);  // false when it is already the mode
  // The result of the setter is ignored because false is also its answer when nothing had to
  // change; the mode itself is therefore verified here.
  ASSERT_EQ(sessions->GetGenreConfigProxy(), gcpConfigSysteme);
  RefPtr<IAttente> attente(new TAttenteBloquante);
  // The cell painter of the credentials list, which the program registers at start-up.
  const essai_grille::GrilleInitialisee grilleInitialisee;
  auto fiche = FicheHttp(sessions.get(), attente.get());
  fiche->Show();
  essai_forms::Pomper();
  EXPECT_TRUE(fiche->RadioSysteme()->Checked());
  EXPECT_FALSE(fiche->BoutonProxyHttpNorvane()->Enabled());
  EXPECT_EQ(fiche->EditProxyHttpNorvane()->Color(), fiche->CouleurLectureSeule());

  // Another mode selected: the own mode's "..." and double-clicks do nothing.
  fiche->BoutonProxyHttpNorvane()->Click();
  // The handlers are called directly, so whether the control is enabled does not matter: the
  // handler itself has to check the mode and open nothing.
  fiche->EditProxyHttpNorvane()->OnDblClick(fiche->EditProxyHttpNorvane());
  fiche->EditUrlConfig()->OnDblClick(fiche->EditUrlConfig());
  EXPECT_TRUE(listes.listes->Appels.empty());

  ClicHttp(fiche->RadioNorvane());
  EXPECT_EQ(sessions->GetGenreConfigProxy(), gcpConfigNorvane);
  EXPECT_TRUE(fiche->RadioNorvane()->Checked());
  EXPECT_TRUE(fiche->BoutonProxyHttpNorvane()->Enabled());
  EXPECT_EQ(fiche->EditProxyHttpNorvane()->Color(), fiche->CouleurActive());
  // The edit is really empty. The phrase about having no proxy is a hint, so it can never be read
  // back as a server name.
  EXPECT_EQ(fiche->EditProxyHttpNorvane()->Text(), u"");
  EXPECT_EQ(fiche->EditProxyHttpNorvane()->TextHint(), u"(pas de serveur proxy)");
  EXPECT_EQ(fiche->EditExceptionsNorvane()->TextHint(), u"(aucun serveur)");
  EXPECT_EQ(fiche->EditUrlConfig()->TextHint(), u"(adresse à définir)");
  ClicHttp(fiche->BoutonProxyHttpsNorvane());
  fiche->EditExceptionsNorvane()->OnDblClick(fiche->EditExceptionsNorvane());
  // The whole sequence is compared, which also proves that the earlier calls in system mode left
  // no entry.
  EXPECT_EQ(listes.listes->Appels, (std::vector<std::string>{"proxy https", "exceptions"}));

  // An edit elsewhere reaches the dialog through the notification.
  ASSERT_TRUE(sessions->SetProxyHttpNorvane(u"p.exemple.fr:3128"));
  // The change was made on the sessions, not in the dialog; pending events have to be handled
  // before the edit shows it.
  essai_forms::Pomper();
  EXPECT_EQ(fiche->EditProxyHttpNorvane()->Text(), u"p.exemple.fr:3128");

  // WPAD discovers the proxy settings by itself, so neither the proxy nor the configuration
  // address can be edited in this mode.
  ClicHttp(fiche->RadioWpad());
  EXPECT_EQ(sessions->GetGenreConfigProxy(), gcpWpad);
  EXPECT_FALSE(fiche->BoutonProxyHttpNorvane()->Enabled());
  EXPECT_FALSE(fiche->BoutonUrlConfig()->Enabled());

  // The TLS box follows the configuration.
  const bool systeme = sessions->GetUtiliserVersionsTLSDuSysteme();
  EXPECT_EQ(fiche->CaseAnciennesVersionsTLS()->Enabled(), !systeme);
  if (!systeme) {
    ClicHttp(fiche->CaseAnciennesVersionsTLS());
    EXPECT_TRUE(sessions->GetAnciennesVersionsTLS());
    EXPECT_TRUE(fiche->CaseAnciennesVersionsTLS()->Checked());
  }
  fiche->Close();
}

TEST(FicheConfigClientsHttp, LeTestMontreLesResultatsEtLaRechercheSansProposition) {
  ListesHttpNotees listes;
  essai_dialogues::MessagesNotes messages;
  nvtest::ServeurHttpEssai serveur;
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsGraphiquesEssai("fiche-test");
  // In this mode with no proxy set, the request to the loopback server goes out directly.
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpConfigNorvane));
  // The server chooses its port at run time, so the address can only be built once it exists.
  const String url = u"http://127.0.0.1:" + IntToStr(serveur.Port()) + u"/texte";
  ASSERT_TRUE(sessions->AjouterUrlTest(url));
  RefPtr<IAttente> attente(new TAttenteBloquante);
  // The cell painter of the credentials list, which the program registers at start-up.
  const essai_grille::GrilleInitialisee grilleInitialisee;
  auto fiche = FicheHttp(sessions.get(), attente.get());
  fiche->Show();
  essai_forms::Pomper();
  fiche->TesterConfiguration(false);
  // Stops the test here if no results were shown, since the lines below read the first entry and
  // the noted results.
  ASSERT_FALSE(listes.listes->Appels.empty());
  TypeResultatTestConfigClientsHttp r;
  // The result is looked up by address because the table also holds the one of the built-in
  // address, whose test fails.
  ASSERT_TRUE(TrouverResultatTestDeUrl(listes.listes->Resultats, url, r));
  EXPECT_EQ(r.Etat, etcSucces);
  // The built-in address is out of reach here: a failure, hence the search button.
  EXPECT_EQ(listes.listes->Appels[0], "resultats Test de la configuration courante 3");
  fiche->Close();
}

// With no protocol required, the answer is yes and the success callback runs once, even though the
// tests of the addresses fail.
TEST(VerifierAccesInternet, SansProtocoleExigeLAccesEstDonnePourBon) {
  essai_dialogues::MessagesNotes messages;
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsGraphiquesEssai("acces-aucun");
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpConfigNorvane));
  // Nothing listens there: every test fails.
  ASSERT_TRUE(sessions->AjouterUrlTest(u"http://127.0.0.1:" + IntToStr(nvtest::PortLibre()) + u"/"));
  RefPtr<IAttente> attente(new TAttenteBloquante);
  int succes = 0;
  // The 0 is the set of required protocols. The next argument asks for success to be announced,
  // hence the single message expected below; the proxy test passes 0 there and gets none.
  EXPECT_TRUE(VerifierAccesInternet(sessions.get(), attente.get(), 0, kAccesInternetSignalerSucces, [&] { ++succes; }));
  EXPECT_EQ(succes, 1);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_NE(messages.Messages()[0].find(u"parvient à accéder à internet."), String::npos);
}

// An HTTP error status still proves that a server answered, so status 500 counts as access. The
// test first checks the raw result, then the answer drawn from it.
TEST(VerifierAccesInternet, UneErreurDuServeurAtteintParLeProxyCompteCommeAtteinte) {
  essai_dialogues::MessagesNotes messages;
  nvtest::ServeurHttpEssai serveur;
  nvtest::ProxyEssai proxy;
  // Without a running proxy the rest would prove nothing, so the test stops here.
  ASSERT_GT(proxy.Port(), 0);
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsGraphiquesEssai("acces-proxy");
  // Setting the proxy is not enough: the mode selected on the next line is what makes the
  // configuration use it.
  ASSERT_TRUE(sessions->SetProxyHttpNorvane(u"127.0.0.1:" + IntToStr(proxy.Port())));
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpConfigNorvane));
  const String url = u"http://127.0.0.1:" + IntToStr(serveur.Port()) + u"/statut/500";
  ASSERT_TRUE(sessions->AjouterUrlTest(url));
  RefPtr<IAttente> attente(new TAttenteBloquante);

  const TypeTabResultatsTestsConfigClientsHttp resultats = sessions->TesterConfig(attente.get());
  TypeResultatTestConfigClientsHttp r;
  ASSERT_TRUE(TrouverResultatTestDeUrl(resultats, url, r));
  EXPECT_EQ(r.Etat, etcErreurServeur);
  // The result names the proxy it went through, which rules out a direct connection to the
  // loopback server.
  EXPECT_EQ(r.Proxy, u"127.0.0.1:" + IntToStr(proxy.Port()));
  // A proxy can also produce an error page by itself. A request seen by the server shows that the
  // 500 came from there.
  EXPECT_FALSE(serveur.Requetes().empty()) << "the request went through the proxy to the server";

  int succes = 0;
  EXPECT_TRUE(VerifierAccesInternet(sessions.get(), attente.get(), kAccesInternetHttp, 0, [&] { ++succes; }));
  EXPECT_EQ(succes, 1);
  EXPECT_TRUE(messages.Messages().empty()) << "option 0: nothing said on success";
}

TEST(VerifierAccesInternet, SansAccesLaBoiteExpliqueEtSaFermetureRepondNon) {
  essai_dialogues::MessagesNotes messages;
  // Registered so that any list opened by mistake would be noted, and then found by the last
  // check.
  ListesHttpNotees listes;
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsGraphiquesEssai("acces-refuse");
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpConfigNorvane));
  ASSERT_TRUE(sessions->AjouterUrlTest(u"http://127.0.0.1:" + IntToStr(nvtest::PortLibre()) + u"/"));
  RefPtr<IAttente> attente(new TAttenteBloquante);
  essai_saisies::ActeurModal acteur;
  bool vue = false;
  // VerifierAccesInternet does not return while its box is open, so what to do with the box has to
  // be set up before the call.
  acteur.Pendant([&](TCustomForm* f) {
    auto* boite = dynamic_cast<TNVCustomBoiteDeDialogue*>(f);
    // A failed ASSERT leaves this lambda only, not the test. In that case vue stays false, and the
    // check after the call fails too.
    ASSERT_NE(boite, nullptr) << ToUtf8(f->ClassName());
    // Set once the form is known to be a message box; it distinguishes a box that was closed from
    // one that never appeared.
    vue = true;
    ASSERT_NE(boite->BoutonCree(NVBFermer), nullptr);
    ClicHttp(boite->BoutonCree(NVBFermer));
  });
  int succes = 0;
  // Closing the box without choosing anything gives the answer no, and the success callback must
  // not run.
  EXPECT_FALSE(VerifierAccesInternet(sessions.get(), attente.get(), kAccesInternetHttp, 0, [&] { ++succes; }));
  EXPECT_TRUE(vue);
  EXPECT_EQ(succes, 0);
  EXPECT_TRUE(listes.listes->Appels.empty()) << "no dialog opened";
}

TEST(VerifierAccesInternet, LeTexteDeLaBoiteNommeLeProgramme) {
  const String html = TexteProblemeInternet(u"Console");
  // These are substring searches, so the text between the fragments may change freely. The program
  // name is expected in the title, in the firewall advice and in the advice on ports 80 and 443.
  for (const char16_t* attendu :
       {u"<b>Console ne parvient pas à accéder à internet.</b><br/>", u"<a href=\"ConfHtml\">",
        u"Configuration > Configuration HTTP...", u"ne bloque pas le processus Console.",
        u"autorise le processus Console à utiliser les ports http (80) et https (443)."})
    EXPECT_NE(html.find(attendu), String::npos) << ToUtf8(attendu);
}

TEST(CapturesConfigHttp, FicheConfigurationHttp) {
  // The appearance and the font are set before the dialog is created, so that the dialog is built
  // with them.
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsGraphiquesEssai("captures-config");
  ASSERT_TRUE(sessions->SetProxyHttpNorvane(u"proxy.lycee-exemple.fr:3128"));
  // The exceptions are filled in as well, so that the picture shows values in place of the hints.
  // No credentials are stored, so the list is drawn in its empty state.
  ASSERT_TRUE(sessions->SetTabExceptionsProxiesNorvane({u"*.lycee-exemple.fr", u"intranet"}));
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpConfigNorvane));
  RefPtr<IAttente> attente(new TAttenteBloquante);
  // The cell painter of the credentials list, which the program registers at start-up.
  const essai_grille::GrilleInitialisee grilleInitialisee;
  auto fiche = FicheHttp(sessions.get(), attente.get());
  essai_controls::CapturerFiche(fiche.get(), "dialogs/configuration-http");
}

// The credentials list with rows, one of them selected.
TEST(CapturesConfigHttp, FicheConfigurationHttpAvecAuthentifiants) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  RefPtr<TSessionsClientsHttpAppGraphique> sessions = SessionsGraphiquesEssai("captures-authentifiants");
  ASSERT_TRUE(sessions->SetProxyHttpNorvane(u"proxy.lycee-exemple.fr:3128"));
  ASSERT_TRUE(sessions->SetGenreConfigProxy(gcpConfigNorvane));
  EnregistrerAuthentifiants(sessions.get(), {u"proxy.lycee-exemple.fr:3128", u"filtre.academie-exemple.fr:8080"});
  RefPtr<IAttente> attente(new TAttenteBloquante);
  // The cell painter of the credentials list, which the program registers at start-up.
  const essai_grille::GrilleInitialisee grilleInitialisee;
  auto fiche = FicheHttp(sessions.get(), attente.get());
  // The selection is made in a callback given to CapturerFiche, because this test never shows the
  // dialog itself and a control needs a visible form to take the focus.
  essai_controls::CapturerFiche(fiche.get(), "dialogs/configuration-http-authentifiants", [&] {
    TNorvaneListe* g = fiche->ListeAuthentifiants()->Liste();
    g->SetFocus();
    // Row 2 is the second data row, below the title and the first proxy.
    g->SelectionnerLigne(2);
    g->Invalidate();
  });
  fiche->Close();
}

TEST(VerifierAccesInternet, LaBoiteMontreLeTexteSur550PixelsAuPlus400DeHaut) {
  std::unique_ptr<TNVHTMLViewer> viewer(CreerVueProblemeInternet(u"Console Norvane"));
  // The width is fixed while the height depends on the text: it must exceed 40 pixels, enough to
  // show that the text was laid out, and may reach 400 but not pass it.
  EXPECT_EQ(viewer->Width(), 550);
  EXPECT_GT(viewer->Height(), 40);
  EXPECT_LE(viewer->Height(), 400);
  // The box receives the viewer as a bare pointer; the unique_ptr above keeps the ownership.
  auto* boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVInformationProblemeInternet>(nullptr, viewer.get());
  std::unique_ptr<TNVInformationProblemeInternet> garde(boite);
  boite->RestituerControleALaFin(nullptr, alNone);
  // The box is never shown and no link is clicked, so this is its initial answer: no configuration
  // asked for.
  EXPECT_FALSE(boite->DemandeConfiguration());
  // The box goes first, while the viewer it displays still exists; the viewer is then the test's
  // to destroy.
  garde.reset();
  viewer.reset();
}
