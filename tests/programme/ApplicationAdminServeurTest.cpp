// The console's application object run through its phases in this process
// (offscreen, over the whole program's start-up): what it publishes at
// start-up, by interface, what the command line's remote server gives, the
// main window it makes, and the order it withdraws everything in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "administration/discovery/I_ListeServeursAdministresADistance.h"
#include "administration/discovery/ImplListeServeursAdministresADistance.h"
#include "administration/publication/I_SuppressionServeursAdministres.h"
#include "application/information/I_DossierSpecial.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/information/ImplInformationApplication.h"
#include "application/information/LigneDeCommande.h"
#include "application/instances/I_GestionInstancesApplication.h"
#include "application/objects/MessageSimple.h"
#include "tests/programme/MessagesRecueillisEssai.h"
#include "application/services/GestionRapportErreur.h"
#include "assistance/developer/GestionRapportErreurAppGraphique.h"
#include "application/services/TraitementDiffere.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "application/update/ClientSvcMaj.h"
#include "assistance/requests/StrategieMethodeEnvoiCA.h"
#include "communication/network/ImplParametresRechercheUDP.h"
#include "communication/network/UtilitairesWinsock.h"
#include "controls/forms/RegistrePositionFiches.h"
#include "controls/input/ImplMonsieurFiche.h"
#include "drawing/skin/I_GestionSkin.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/objects/MetaInfo.h"
#include "internet/mailsettings/I_StockageParametresInternet.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "platform/forms/Forms.h"
#include "programme/ApplicationAdminServeur.h"
#include "programme/InitialisationProgramme.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the console's application object from start-up to withdrawal inside the test process and
// checks what it shows at each stage. The fixture gathers the messages and starts the program; a
// test then sets a command line, makes a TConsoleEssai and calls Execute. Two hooks, called before
// and after the main window is made, copy what they see into the test's local variables, because
// the services and the window are gone once Execute returns. Checks on the exit code, the messages
// and the withdrawals follow the run. The command line must be set before Execute, and a test's
// own window maker must be registered by then too.
struct ServicePublie {
  const char* nom;
  GUID guid;
};

// Every service the console publishes at start-up, in the order of the
// withdrawal its finalise phase must follow.
const std::vector<ServicePublie>& ServicesRetiresDansLOrdre() {
  // The order of the rows is itself what the first test checks, so a new service goes where its
  // withdrawal happens, not at the end by habit. The two update-client rows are filled only in
  // remote mode, and the local test leaves them out of its expectations.
  static const std::vector<ServicePublie> services = {
      {"IParametresRechercheUDP", IParametresRechercheUDP::IID},
      {"IGestionRapportErreur", IGestionRapportErreur::IID},
      {"IVerrouillageAdministrationAuthentification", IVerrouillageAdministrationAuthentification::IID},
      {"IGestionInstancesApplication", IGestionInstancesApplication::IID},
      {"IGestionServeursAdministres", IGestionServeursAdministres::IID},
      {"IClientSvcMaj", IClientSvcMaj::IID},
      {"IClientSvcMajSecondaire", IClientSvcMajSecondaire::IID},
      {"IMonsieurFiche", IMonsieurFiche::IID},
      {"IListeServeursAdministresADistance", IListeServeursAdministresADistance::IID},
      {"IStockageParametresInternet", IStockageParametresInternet::IID},
      {"ISessionsClientsHttp", ISessionsClientsHttp::IID},
      {"IGestionTraitementDiffere", IGestionTraitementDiffere::IID},
  };
  return services;
}

// Asks the dictionary by identifier alone, without fetching the object, so one check serves for
// every row of the table whatever its interface.
bool Publie(const GUID& AGuid) {
  return TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->Connait(AGuid);
}

// Each call makes a new object with the same values. Tests can therefore compare a title with a
// fresh identity, or open the settings under the same identity as the console under test.
RefPtr<IInformationApplication> InformationConsole() {
  return RefPtr<IInformationApplication>(New<TInformationApplication>(
      u"TESSARO", PNV_TS, GANV_AdminServiceWeb, TypeVersion::Create({2024, 0, 5, 0}), win64, FRANCE, sedAucune));
}

// The console, with a look at its state once started and its withdrawals noted.
class TConsoleEssai : public TApplicationAdminServiceWebTS {
 public:
  using TApplicationAdminServiceWebTS::TApplicationAdminServiceWebTS;

  // The withdrawal is noted before the base class acts, since Publie would answer false
  // afterwards. A request to withdraw something that is not published leaves no note, so Retraits
  // holds real withdrawals only.
  void SupprimerExtension(const GUID& AGuid) override {
    if (Publie(AGuid)) Retraits.push_back(AGuid);
    TApplicationAdminServiceWebTS::SupprimerExtension(AGuid);
  }

  // Both hooks may stay empty. They capture the test's variables by reference, so these must
  // outlive the call to Execute.
  std::function<void(TConsoleEssai&)> ApresInitialisation;
  std::function<void(TConsoleEssai&)> ApresCreationFenetre;
  // In the order of the calls, and possibly with services outside the table, which the test
  // filters out.
  std::vector<GUID> Retraits;

 protected:
  // The order matters: the first hook sees the services without a window, the base class makes the
  // window, and the second hook sees it before the loop shows it. Terminate is asked last, so the
  // loop about to start finds the request already made.
  void AvantBouclePrincipale() override {
    if (ApresInitialisation) ApresInitialisation(*this);
    // If making the window throws, the second hook and Terminate are both skipped, and the failure
    // goes up to Execute.
    TApplicationAdminServiceWebTS::AvantBouclePrincipale();
    if (ApresCreationFenetre) ApresCreationFenetre(*this);
    // The loop ends at once.
    if (forms::TApplication* application = forms::Application()) application->Terminate();
  }
};


class ApplicationAdminServeurTest : public testing::Test {
 protected:
  void SetUp() override {
    // Qt chooses its platform when its application object is made, so the variable must be set
    // before that.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The messages gathered from the start: nothing installs another stack.
    messages = nvtest::TMessagesRecueillis::Installer();
    application = std::make_unique<forms::TApplication>();
    // Start-up also registers the console's own main window maker; a test that wants another one,
    // or none, must change it after this point.
    InitialiserProgramme(1, kArgv);
  }
  void TearDown() override {
    // The fixture put this stack in place, so it is withdrawn here by hand. The messages
    // themselves stay readable through the member until the fixture is destroyed.
    TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
    FinaliserProgramme();
    // Last, because the forms application was made before the program's start-up and must still be
    // there while it is undone.
    application.reset();
  }

  // The command line after the program's name.
  static void LigneDeCommande(std::vector<String> AParametres) {
    // The program's path takes the first place, as in argv, so the test's parameters start at the
    // second. The vector is taken by value, so the caller's list keeps its content.
    AParametres.insert(AParametres.begin(), u"/opt/norvane/norvane-console");
    DefinirParametresProcessus(std::move(AParametres));
  }

  std::unique_ptr<TConsoleEssai> Console() {
    // 21200 is also the port the first test expects from the UDP search, and 21201 the one given
    // as a remote server's port in other tests.
    return std::make_unique<TConsoleEssai>(InformationConsole().get(), nullptr, std::vector<uint16_t>{21200, 21201});
  }

  // Static storage keeps the array and its text valid after SetUp has returned.
  static constexpr const char* kArgv[] = {"/opt/norvane/norvane-console"};
  std::unique_ptr<forms::TApplication> application;
  RefPtr<nvtest::TMessagesRecueillis> messages;
};

}  // namespace

TEST_F(ApplicationAdminServeurTest, ChaqueServiceEstPublieParSonInterfacePuisRetireDansLOrdre) {
  LigneDeCommande({});
  std::unique_ptr<TConsoleEssai> console = Console();
  std::vector<std::string> absents;
  // The starting values are the opposite of the expected ones, here true for an expected false, so
  // a hook that never ran makes the test fail. The empty list of absent services could not show
  // that on its own.
  bool clientMaj = true;
  String cleFiches;
  TypeParametresRechercheUDP udp;
  bool rapportsGraphiques = false;
  console->ApresInitialisation = [&](TConsoleEssai& c) {
    for (const ServicePublie& s : ServicesRetiresDansLOrdre()) {
      // These two must be missing in local mode, which TryGetExtension checks just below; counting
      // them as absent would fail the test wrongly.
      if (s.guid == IClientSvcMaj::IID || s.guid == IClientSvcMajSecondaire::IID) continue;
      if (!Publie(s.guid)) absents.push_back(s.nom);
    }
    // Not in remote mode: no update-service client.
    RefPtr<IClientSvcMaj> client;
    clientMaj = c.TryGetExtension(client);
    // Read during the run, while the console is in place, and compared after it.
    cleFiches = CleRacineRegistreFiches();
    udp = c.GetExtension<IParametresRechercheUDP>()->GetParametres();
    // The error reports are the graphical manager's, which offers to send them.
    RefPtr<IGestionRapportErreur> rapports;
    // Finding the interface only proves that some manager is published; the cast proves that it is
    // the graphical one.
    rapportsGraphiques =
        c.TryGetExtension(rapports) && dynamic_cast<TGestionRapportErreurAppGraphique*>(rapports.get()) != nullptr;
  };
  console->Execute();
  // On failure the first gathered message is printed, as it most likely tells why start-up
  // stopped. The test for emptiness avoids reading a first element that does not exist.
  EXPECT_EQ(console->CodeSortie(), 0) << (messages->Messages.empty() ? "" : ToUtf8(messages->Messages[0]));
  EXPECT_TRUE(absents.empty()) << ::testing::PrintToString(absents);
  EXPECT_FALSE(clientMaj);
  EXPECT_TRUE(rapportsGraphiques);
  EXPECT_FALSE(console->ADistance());
  // The forms' placements under the product's key, its version on two numbers.
  EXPECT_EQ(cleFiches, u"Software\\Norvane\\TESSARO\\2024.0\\");
  EXPECT_EQ(udp.PortUDP, 21200);
  EXPECT_EQ(AdresseSocketEnTexte(udp.AdresseGroupeMulticast), u"239.192.0.48");

  // Everything withdrawn, in the reverse order of the publications.
  std::vector<std::string> ordre;
  // The outer loop must run over the withdrawals, so that the names come out in the order they
  // happened. With the loops exchanged, the result would follow the table and a wrong order would
  // pass.
  for (const GUID& g : console->Retraits)
    for (const ServicePublie& s : ServicesRetiresDansLOrdre())
      if (s.guid == g) ordre.push_back(s.nom);
  std::vector<std::string> attendu;
  // The expected list is the table without the two update clients. Comparing whole lists also
  // catches a service that was left behind, not just one out of place.
  for (const ServicePublie& s : ServicesRetiresDansLOrdre())
    if (s.guid != IClientSvcMaj::IID && s.guid != IClientSvcMajSecondaire::IID) attendu.push_back(s.nom);
  EXPECT_EQ(ordre, attendu);
  // The full table this time: the update clients must be absent as well, though they were never
  // expected.
  for (const ServicePublie& s : ServicesRetiresDansLOrdre()) EXPECT_FALSE(Publie(s.guid)) << s.nom;
}

TEST_F(ApplicationAdminServeurTest, UnServeurDistantDonneSurLaLigneDeCommandeActiveLeModeADistance) {
  LigneDeCommande({u"-AdminDistance", u"-AdresseServeur", u"127.0.0.1", u"-PortServeur", u"21201"});
  std::unique_ptr<TConsoleEssai> console = Console();
  bool memeClient = false;
  console->ApresInitialisation = [&](TConsoleEssai& c) {
    RefPtr<IClientSvcMaj> client;
    RefPtr<IClientSvcMajSecondaire> secondaire;
    // One object must serve both interfaces. Pointers to two interfaces of the same object may
    // differ, so each is first asked for IInterface, whose pointer identifies the object.
    memeClient = c.TryGetExtension(client) && c.TryGetExtension(secondaire) &&
                 QueryRef<IInterface>(client.get()).get() == QueryRef<IInterface>(secondaire.get()).get();
  };
  console->Execute();
  EXPECT_EQ(console->CodeSortie(), 0) << (messages->Messages.empty() ? "" : ToUtf8(messages->Messages[0]));
  // The single remote server comes from the three parameters together; the next test shows that
  // leaving one out turns this mode off.
  EXPECT_TRUE(console->InfosAdministrationADistance().Active_MonoServeur);
  EXPECT_EQ(console->InfosAdministrationADistance().AdresseServeur, u"127.0.0.1");
  // The forbidden ports concern the list of remote servers, not this server.
  EXPECT_EQ(console->InfosAdministrationADistance().PortServeur, 21201);
  EXPECT_TRUE(console->ADistance());
  EXPECT_TRUE(memeClient);
  // The hook saw both interfaces published, so these checks prove a withdrawal and not a mere
  // absence.
  EXPECT_FALSE(Publie(IClientSvcMaj::IID));
  EXPECT_FALSE(Publie(IClientSvcMajSecondaire::IID));
}

// Calls the reading function directly, with no console made, so each case costs only a new command
// line. The effect of a refusal on a whole start-up is left to the next test.
TEST_F(ApplicationAdminServeurTest, LePortDuServeurDistantEstLuOuRefuse) {
  struct Cas {
    // In a refused case the port's value must come last, because the expected message is built
    // from the last parameter.
    std::vector<String> parametres;
    bool actif;
    uint16_t port;
    // Not the opposite of `actif`: a missing parameter makes the mode inactive without a refusal,
    // while a bad port makes it inactive with one.
    bool refuse;
  };
  // The values aim at the limits and at careless conversions. 65535 is the highest port; cut to 16
  // bits, 70000 would become 4464 and -1 would become 65535; cut to 32 bits, 4294967297 would
  // become 1; and a reader that stops at the first letter would take "80a" for 80.
  const Cas cas[] = {
      {{u"-AdminDistance", u"-AdresseServeur", u"srv", u"-PortServeur", u"21201"}, true, 21201, false},
      {{u"-AdminDistance", u"-AdresseServeur", u"srv", u"-PortServeur", u"65535"}, true, 65535, false},
      // Without the port, or the address, or the switch: inactive.
      {{u"-AdminDistance", u"-AdresseServeur", u"srv"}, false, 0, false},
      {{u"-AdminDistance", u"-PortServeur", u"21201"}, false, 0, false},
      {{u"-AdresseServeur", u"srv", u"-PortServeur", u"21201"}, false, 0, false},
      // A value that is not a port is refused, never cut to 16 bits.
      {{u"-AdminDistance", u"-AdresseServeur", u"srv", u"-PortServeur", u"70000"}, false, 0, true},
      {{u"-AdminDistance", u"-AdresseServeur", u"srv", u"-PortServeur", u"0"}, false, 0, true},
      {{u"-AdminDistance", u"-AdresseServeur", u"srv", u"-PortServeur", u"-1"}, false, 0, true},
      {{u"-AdminDistance", u"-AdresseServeur", u"srv", u"-PortServeur", u"80a"}, false, 0, true},
      {{u"-AdminDistance", u"-AdresseServeur", u"srv", u"-PortServeur", u"4294967297"}, false, 0, true},
  };
  for (const Cas& c : cas) {
    LigneDeCommande(c.parametres);
    std::string ligne;
    for (const String& p : c.parametres) ligne += " " + ToUtf8(p);
    // Filled beforehand to prove that the reading empties it when nothing is refused; an old
    // refusal left in place would fail the accepted cases.
    String refus = u"(ancien)";
    const TypeInfosAdministrationADistance infos = LireInfosAdministrationADistance(refus);
    // The text of the refusal is the only sign of it: empty means accepted or simply not asked
    // for.
    EXPECT_EQ(!refus.empty(), c.refuse) << ligne << " : " << ToUtf8(refus);
    if (c.refuse)
      EXPECT_EQ(refus, u"La valeur \"" + c.parametres.back() +
                           u"\" du paramètre PortServeur n'est pas un port TCP (un nombre de 1 à 65535).");
    EXPECT_EQ(infos.Active_MonoServeur, c.actif) << ligne;
    // Every inactive case expects 0, so a port given without its address or its switch must not
    // show through.
    EXPECT_EQ(infos.PortServeur, c.port) << ligne;
  }
}

TEST_F(ApplicationAdminServeurTest, UnPortRefuseEstDitEtLaConsoleDemarreSansLeServeurDistant) {
  LigneDeCommande({u"-AdminDistance", u"-AdresseServeur", u"srv", u"-PortServeur", u"70000"});
  std::unique_ptr<TConsoleEssai> console = Console();
  bool fenetre = false;
  // A window made after the refusal is the proof that start-up went on to its end.
  console->ApresCreationFenetre = [&](TConsoleEssai& c) { fenetre = c.FormePrincipale() != nullptr; };
  // The capture surrounds Execute alone, and the text is taken back before any check, so later
  // failures print normally.
  testing::internal::CaptureStderr();
  console->Execute();
  const std::string erreurs = testing::internal::GetCapturedStderr();
  const String refus = u"La valeur \"70000\" du paramètre PortServeur n'est pas un port TCP (un nombre de 1 à 65535).";
  // Never cut to 16 bits (4464): refused, said, and the console goes on locally.
  EXPECT_EQ(messages->Messages, std::vector<String>{refus});
  // The refusal must reach the error output as well as the message service, where the check above
  // expects it exactly once.
  EXPECT_NE(erreurs.find(ToUtf8(refus)), std::string::npos) << erreurs;
  EXPECT_TRUE(fenetre);
  EXPECT_EQ(console->CodeSortie(), 0);
  EXPECT_FALSE(console->InfosAdministrationADistance().Active_MonoServeur);
  EXPECT_EQ(console->InfosAdministrationADistance().PortServeur, 0);
  EXPECT_FALSE(console->ADistance());
}

namespace {

// A main window's maker as the console's main window registers one.
class TFabriqueEssai : public TFabriqueFormePrincipaleAdminServeur {
 public:
  forms::TCustomForm* Creer(const TypeDependancesFormePrincipaleAdminServeur& ADependances) override {
    const TypeDependancesFormePrincipaleAdminServeur& d = ADependances;
    // A single missing dependency makes the whole result false. Only their presence is noted, not
    // which one is lacking.
    dependancesCompletes = d.SessionsClientsHttp && d.Attente && d.GestionTraitementDiffere &&
                           d.ListeServeursADistance && d.Verrouillage && d.GestionServeurs && d.GestionSkin &&
                           d.InformationApplication && d.MonsieurFiche;
    // Kept as a plain pointer, to recognise the form later; the form itself is handed to the forms
    // application.
    forme = new forms::TForm(forms::Application());
    forms::Application()->AdoptForm(forme);
    return forme;
  }
  void InitialiserPersonnalisation(forms::TCustomForm* AForme, bool ADistance,
                                   const TypePersonnalisationAffichage& AAffichage,
                                   const TypePersonnalisationInstanciationServeursAdministres& AServeurs,
                                   const TypePersonnalisationInstanciateurServeurs&) override {
    // True only if the form given here is the one Creer made, so the console must call Creer first
    // and pass its result on.
    personnalisee = AForme == forme;
    distance = ADistance;
    affichage = AAffichage;
    instanciateur = AServeurs.Instanciateur != nullptr;
  }
  forms::TCustomForm* forme = nullptr;
  bool dependancesCompletes = false;
  bool personnalisee = false;
  // Starts at true, since the test expects false: a personalisation that never took place cannot
  // pass for a local one.
  bool distance = true;
  bool instanciateur = false;
  TypePersonnalisationAffichage affichage;
};

}  // namespace

TEST_F(ApplicationAdminServeurTest, LaFenetrePrincipaleVientDeLaFabriqueEnregistreeAvecLeLookDeLaConsole) {
  LigneDeCommande({});
  TFabriqueEssai fabrique;
  // Registered by address and living on the test's stack, so it must be withdrawn before the test
  // ends. It takes the place of the maker registered by start-up.
  EnregistrerFabriqueFormePrincipaleAdminServeur(&fabrique);
  std::unique_ptr<TConsoleEssai> console = Console();
  forms::TCustomForm* creee = nullptr;
  String titre;
  TJeuxCouleurs jeuCourant;
  console->ApresCreationFenetre = [&](TConsoleEssai& c) {
    creee = c.FormePrincipale();
    titre = forms::Application()->Title();
    // The skin's colours are copied here because the service is reached through the running
    // console.
    jeuCourant = c.GetExtension<IGestionSkin>()->GetJeuCouleursCourant();
  };
  console->Execute();
  // Withdrawn before the first ASSERT, which could leave the test early and keep the address of a
  // destroyed maker registered.
  EnregistrerFabriqueFormePrincipaleAdminServeur(nullptr);
  EXPECT_EQ(console->CodeSortie(), 0) << (messages->Messages.empty() ? "" : ToUtf8(messages->Messages[0]));
  ASSERT_NE(creee, nullptr);
  // Only the addresses are compared: the form no longer exists at this point, so neither pointer
  // may be followed.
  EXPECT_EQ(creee, fabrique.forme);
  EXPECT_TRUE(fabrique.dependancesCompletes);
  EXPECT_TRUE(fabrique.personnalisee);
  EXPECT_FALSE(fabrique.distance);
  EXPECT_TRUE(fabrique.instanciateur);
  // InformationConsole makes a second identity, equal in its values to the console's, so the names
  // must match.
  EXPECT_EQ(titre, InformationConsole()->GetNomApplication());
  const TypePersonnalisationAffichage& a = fabrique.affichage;
  EXPECT_EQ(a.NomImageProduit, u"IconeLogoTS");
  EXPECT_EQ(a.NomImageVerrouillage, u"AccueilTSServiceWeb");
  EXPECT_EQ(a.LogoEnteteFicheAssistance, u"AssistanceLogoTS");
  EXPECT_EQ(a.MessageConfirmationAjoutServeur, u"Confirmez-vous l'ajout de ce service web?");
  EXPECT_EQ(a.MessageConfirmationSuppressionServeurSansSWin, u"Confirmez-vous la suppression de ce service web ?");
  EXPECT_EQ(a.MessageConfirmationSuppressionServeurAvecSWin,
            u"Confirmez-vous la suppression de ce service web ainsi que le service windows associé ?");
  EXPECT_TRUE(a.OcculterModificationLibelles);
  // One option must be present and the other absent, so a set holding everything would fail as
  // well.
  EXPECT_TRUE(a.OptionsAdminConfigSuppl.Contains(cawServeurHttp));
  EXPECT_FALSE(a.OptionsAdminConfigSuppl.Contains(cawServices));
  EXPECT_EQ(a.JeuxCouleursAffichage.CouleurClaire, 0x00BDDBF1);
  EXPECT_EQ(a.JeuxCouleursAffichage.CouleurSombre, 0x000361B9);
  // The skin's current set is the console's.
  EXPECT_EQ(jeuCourant.CouleurMoyen, 0x0080CAFF);
  EXPECT_EQ(jeuCourant.CouleurFoncee, 0x000084E1);
  // The window is gone with the loop.
  EXPECT_EQ(console->FormePrincipale(), nullptr);
}

TEST_F(ApplicationAdminServeurTest, SansFabriqueUneFenetreSimpleTientLieuDeFenetrePrincipale) {
  // The console's own maker, registered by the program's start-up, withdrawn.
  EnregistrerFabriqueFormePrincipaleAdminServeur(nullptr);
  LigneDeCommande({});
  std::unique_ptr<TConsoleEssai> console = Console();
  String legende;
  bool principale = false;
  bool racine = false;
  console->ApresCreationFenetre = [&](TConsoleEssai& c) {
    // Inside a lambda, ASSERT leaves only the lambda. The run goes on, and the variables keep
    // their starting values, which then fail the checks after Execute.
    ASSERT_NE(c.FormePrincipale(), nullptr);
    legende = c.FormePrincipale()->Caption();
    // Being the console's form is not enough: the forms application must hold the same one as its
    // main form.
    principale = forms::Application()->MainForm() == c.FormePrincipale();
    // Not in remote mode: the controller's client is the root entity.
    racine = c.GetExtension<IGestionServeursAdministres>()->GetEntiteRacine() != nullptr;
  };
  console->Execute();
  EXPECT_EQ(console->CodeSortie(), 0) << (messages->Messages.empty() ? "" : ToUtf8(messages->Messages[0]));
  EXPECT_EQ(legende, InformationConsole()->GetNomApplication());
  EXPECT_TRUE(principale);
  EXPECT_TRUE(racine);
}

// Notes whether the main window was shown, and by what point.
struct TemoinAffichage {
  // Counts instead of setting a flag, so that a window shown twice is noticed.
  void SurAffichage(TObject*) { ++affichages; }
  int affichages = 0;
};

TEST_F(ApplicationAdminServeurTest, LaBouclePrincipaleMontreLaFenetrePrincipale) {
  LigneDeCommande({});
  std::unique_ptr<TConsoleEssai> console = Console();
  TemoinAffichage temoin;
  // Starts at true so that a hook that never ran fails the check for a window still hidden.
  bool visibleAvantLaBoucle = true;
  console->ApresCreationFenetre = [&](TConsoleEssai& c) {
    ASSERT_NE(c.FormePrincipale(), nullptr);
    visibleAvantLaBoucle = c.FormePrincipale()->Visible();
    // Attached once the window exists and before the loop starts, so a showing by the loop is
    // counted. The event holds the witness's address, which is why the witness is a variable of
    // the test and not of the lambda.
    c.FormePrincipale()->OnShow = TNotifyEvent(&temoin, &TemoinAffichage::SurAffichage);
  };
  console->Execute();
  EXPECT_EQ(console->CodeSortie(), 0);
  EXPECT_FALSE(visibleAvantLaBoucle) << "montrée par la boucle, pas avant";
  // The loop shows the window once even though its end was asked for before it began.
  EXPECT_EQ(temoin.affichages, 1);
}

// No console is made: the start-up done by SetUp must be enough to make these names known. The
// message gives the name that is missing, since a single loop checks them all.
TEST_F(ApplicationAdminServeurTest, LesClassesDesAppelsDistantsDeLaConsoleSontConnuesParLeurNom) {
  // What the console's remote calls and its article tables carry, declared
  // by the libraries' start-up registrations.
  for (const char16_t* nom :
       {u"TGestionDonneesAnnexesComposee", u"TGestionDonneesAnnexesPreferencesLinguistiques",
        u"TGestionDonneesAnnexesJetonsLogin", u"TResultatEnvoiMailServeur", u"TResultatEnvoiCourrier",
        u"TParametresDelegationWsFed", u"TParametresDelegationSaml", u"TParametresDelegationEduConnect",
        u"TParametresDelegationCas", u"EExceptionDeconnexionClient", u"TDelegationCASAS",
        u"TParametresASDelegationCAS", u"TDelegationEduConnectAS", u"TParametresASDelegationEduConnect",
        u"TDelegationWsFedAS", u"TParametresASDelegationWsFed", u"TDelegationSamlAS", u"TParametresASDelegationSaml",
        u"TChiffreurAESSerialisable", u"TSerialisateurArticle", u"TSerialisateurNumeroArticle",
        u"TSerialisateurNumeroEtGenreArticle", u"TGestionDonneesAnnexesNetBase"})
    EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(nom)) << ToUtf8(nom);
}

namespace {

// Fails at the first step, so the console gets no form and the second method has nothing to
// personalise.
class TFabriqueEnEchec : public TFabriqueFormePrincipaleAdminServeur {
 public:
  forms::TCustomForm* Creer(const TypeDependancesFormePrincipaleAdminServeur&) override {
    throw Exception(u"Fenêtre impossible");
  }
  void InitialiserPersonnalisation(forms::TCustomForm*, bool, const TypePersonnalisationAffichage&,
                                   const TypePersonnalisationInstanciationServeursAdministres&,
                                   const TypePersonnalisationInstanciateurServeurs&) override {}
};

}  // namespace

TEST_F(ApplicationAdminServeurTest, UneFenetrePrincipaleImpossibleEstUnDemarrageEchoue) {
  LigneDeCommande({});
  TFabriqueEnEchec fabrique;
  EnregistrerFabriqueFormePrincipaleAdminServeur(&fabrique);
  std::unique_ptr<TConsoleEssai> console = Console();
  testing::internal::CaptureStderr();
  // The exception must not come out of Execute; it has to end as an exit code and a message. By
  // then the services have been published, which is what gives the last loop something to prove.
  console->Execute();
  const std::string erreurs = testing::internal::GetCapturedStderr();
  EnregistrerFabriqueFormePrincipaleAdminServeur(nullptr);
  EXPECT_EQ(console->CodeSortie(), 1);
  EXPECT_NE(erreurs.find("Fenêtre impossible"), std::string::npos) << erreurs;
  // Said exactly once, with the exception's own text, as well as on the error output.
  EXPECT_EQ(messages->Messages, std::vector<String>{u"Fenêtre impossible"});
  // A failed start-up must withdraw the services as a successful run does, or they would remain
  // for the next test in this process.
  for (const ServicePublie& s : ServicesRetiresDansLOrdre()) EXPECT_FALSE(Publie(s.guid)) << s.nom;
}

TEST_F(ApplicationAdminServeurTest, LaListeDesServeursDistantsActiveDonneLeModeADistanceEtUneInstanceDistante) {
  LigneDeCommande({});
  // Made first: it publishes the console's identity, which names its files.
  std::unique_ptr<TConsoleEssai> console = Console();
  // The list switched on in the console's settings file, as the installation
  // of the remote administration leaves it.
  {
    // Built on the same identity values as the console, so both work on the same settings. The
    // block releases these objects before Execute, and the console then reads the setting for
    // itself.
    RefPtr<TDossierSpecial> dossiers = New<TDossierSpecial>(InformationConsole().get());
    RefPtr<TPersistanceParametresApplicatif> fichier = TPersistanceParametresApplicatif::CreateApplication(dossiers.get());
    RefPtr<TListeServeursAdministresADistance> liste = New<TListeServeursAdministresADistance>(
        RefPtr<IPersistanceParametresApplicatif>(static_cast<IPersistanceParametresApplicatif*>(fichier.get())),
        nullptr, std::vector<uint16_t>{});
    // No remote server is added: switching the list on is enough for the remote mode.
    liste->SetActif(true);
  }
  String instance;
  bool clientMaj = false;
  bool racine = false;
  console->ApresInitialisation = [&](TConsoleEssai& c) {
    instance = c.GetExtension<IGestionInstancesApplication>()->GetNomInstance();
    RefPtr<IClientSvcMaj> client;
    clientMaj = c.TryGetExtension(client);
  };
  String nomRacine;
  console->ApresCreationFenetre = [&](TConsoleEssai& c) {
    // The entity is reached through the running console, so its name is copied here and not read
    // after Execute.
    TEntiteAdministrable* entite = c.GetExtension<IGestionServeursAdministres>()->GetEntiteRacine();
    racine = entite != nullptr;
    if (entite) nomRacine = entite->Nom();
  };
  console->Execute();
  EXPECT_EQ(console->CodeSortie(), 0) << (messages->Messages.empty() ? "" : ToUtf8(messages->Messages[0]));
  EXPECT_EQ(nomRacine, u"Gestion des serveurs distants");
  EXPECT_TRUE(console->ADistance());
  // The other way into remote mode: ADistance is true without any single server from the command
  // line.
  EXPECT_FALSE(console->InfosAdministrationADistance().Active_MonoServeur);
  // The remote mode brings the update client, which the first test finds missing in local mode.
  EXPECT_TRUE(clientMaj);
  // A console of the list and a local one may run side by side.
  EXPECT_TRUE(instance.ends_with(u"DISTANT")) << ToUtf8(instance);
  // The list of remote servers is the root tile.
  EXPECT_TRUE(racine);
}

TEST_F(ApplicationAdminServeurTest, LesDemandesDAssistancePartentParLeServiceWeb) {
  LigneDeCommande({});
  std::unique_ptr<TConsoleEssai> console = Console();
  // Holding a reference lets the calculator be questioned after the console has finished.
  RefPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA> calculateur;
  console->ApresInitialisation = [&](TConsoleEssai&) { calculateur = CalculateurStrategieRecense(); };
  console->Execute();
  EXPECT_EQ(console->CodeSortie(), 0);
  ASSERT_TRUE(calculateur);
  EXPECT_EQ(calculateur->GetStrategie(), SME_ForcerEnvoiHttp);
  // The same choice asked for by another path: SME_Applicative leaves the decision to the
  // application, and must resolve to forced HTTP sending, here even after the run.
  EXPECT_EQ(StrategieEffective(SME_Applicative), SME_ForcerEnvoiHttp);
}
