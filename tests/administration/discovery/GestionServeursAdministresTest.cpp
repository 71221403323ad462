// The set of administered servers in its three modes: the file of local
// servers (real file, a real test server behind one entry), the list of
// remote servers, and the single server of the command line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "administration/discovery/GestionServeursAdministres.h"
#include "administration/discovery/ImplListeServeursAdministresADistance.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "foundation/system/NVPath.h"
#include "serialisation/documents/XMLUtils.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Checks a TGestionServeursAdministres built over test doubles, and compares what it tells its
// subscribers with what it holds. A test usually prepares the source first, either the local file
// or the remote list, then calls Creer, which builds the set and subscribes the journal, then
// Initialiser, which makes the set read its source. The mode is already known between those two
// calls, so the list and the command line information must be settled before Creer. Entities come
// from the test factory, and results are read from the journal, from the dialogs and services
// recorded in Ecrans, or from the file read again.
const TypeVersion kVersionConsoleServeurs = TypeVersion::Create({2024, 0, 5, 0});

// Only the console version carries a value here. The recorded version is the default one and
// requests are dropped, so an entity that asks for an update changes nothing in these tests.
class TMiseAJourServeursEssai : public TAvecInterfaces<TObjetInterfacable, IGestionMiseAJourConsole> {
 public:
  TMiseAJourServeursEssai() : TAvecInterfaces(true) {}
  TypeVersion GetVersionEnregistree() override { return {}; }
  void SetVersionEnregistree(const TypeVersion&) override {}
  TypeVersion GetVersionConsole() override { return kVersionConsoleServeurs; }
  void DemanderMiseAJour(const TypeVersion&, bool, bool) override {}
};

// The console's factory, as the application gives it: entities of the suites.
class TFabriqueServeursEssai : public TAvecInterfaces<TObjetInterfacable, IInstanciateurGestionServeurAdministre> {
 public:
  // Keeps the collaborators given by the fixture, so that the entities created later share one
  // lock, one treatment manager and one wait.
  TFabriqueServeursEssai(nvtest::TAdministrationEssai* AFixture, RefPtr<IInformationApplication> AConsole,
                         RefPtr<IVerrouillageAdministrationAuthentification> AVerrou,
                         RefPtr<IGestionTraitementDiffere> ATraitements, RefPtr<IAttente> AAttente)
      : TAvecInterfaces(true),
        FConsole(std::move(AConsole)),
        FVerrou(std::move(AVerrou)),
        FTraitements(std::move(ATraitements)),
        FAttente(std::move(AAttente)) {
    (void)AFixture;
  }
  // The concrete type matters: RemovalOfALocalServer casts the entities back to TEntiteEssai to
  // set their service state. Each entity receives its own update object, while the other
  // collaborators are shared.
  TGestionServeurAdministreSignale* Creer(const RefPtr<IInstanciateurPointDAttache>& AInstanciateur,
                                          const String& AIdentifiant) override {
    ++Creations;
    return NewObject<nvtest::TEntiteEssai>(AInstanciateur, AIdentifiant, FVerrou, FTraitements, FConsole,
                                           RefPtr<IGestionMiseAJourConsole>(New<TMiseAJourServeursEssai>()), false,
                                           u"IconeServiceWeb", u"IconeServiceWeb64", GANV_ServiceWeb, FAttente);
  }
  int32_t Creations = 0;

 private:
  RefPtr<IInformationApplication> FConsole;
  RefPtr<IVerrouillageAdministrationAuthentification> FVerrou;
  RefPtr<IGestionTraitementDiffere> FTraitements;
  RefPtr<IAttente> FAttente;
};

// Writes what the set announces as one ordered journal: "+ALPHA" for an arrival, "-ALPHA" for a
// departure. One comparison of vectors thus checks the events, their order and the absence of
// others. The identifier is stored as text during the call, so the journal stays readable after
// the entity is gone.
class TAbonneServeursEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneGestionServeursAdministres> {
 public:
  TAbonneServeursEssai() : TAvecInterfaces(true) {}
  void SurAjoutServeur(TGestionServeurAdministreSignale* AEntite) override {
    Evenements.push_back(u"+" + AEntite->IdentifiantUnique());
  }
  void SurSuppressionServeur(TGestionServeurAdministreSignale* AEntite) override {
    Evenements.push_back(u"-" + AEntite->IdentifiantUnique());
  }
  // Only the fact is recorded. Which entity became active is checked through the lock's
  // subscriber, which keeps the pointer.
  void SurChangementServeurActif(TEntiteAdministrable*, TEntiteAdministrable*, bool) override {
    Evenements.push_back(u"actif");
  }
  std::vector<String> Evenements;
};

// Sees the set through its lock source, as IEntiteVerrouillable and not as administered servers.
// Active is a plain pointer, meant to be compared by address and not to keep the entity alive.
class TAbonneVerrouServeursEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneEntitesVerrouillage> {
 public:
  TAbonneVerrouServeursEssai() : TAvecInterfaces(true) {}
  void SurAjoutServeur(IEntiteVerrouillable*) override { ++Ajouts; }
  void SurSuppressionServeur(IEntiteVerrouillable*) override { ++Suppressions; }
  void SurChangementServeurActif(IEntiteVerrouillable*, IEntiteVerrouillable* ANouvelle, bool) override {
    Active = ANouvelle;
  }
  int32_t Ajouts = 0, Suppressions = 0;
  IEntiteVerrouillable* Active = nullptr;
};

// One SERVEUR element of the local file, in the order used by the brace initialisers of the tests.
// The identifier serves as Windows service identifier and also gives the name and the description,
// "Nom ALPHA" and "Descriptif ALPHA" for ALPHA.
struct ServeurLocalEcrit {
  String identifiant;
  String tube;
  String exe;
  std::vector<uint32_t> version;
  // Empty means a value derived from the identifier: ALPHA gives {GUID-ALPHA}. Tests with a real
  // server put its own GUID here.
  String guid;
};

// One EXECUTABLE element, a candidate when the console looks for a server program to install. The
// platform defaults to win64, so only an entry meant to be incompatible has to name another.
struct ExecutableEcrit {
  String exe;
  std::vector<uint32_t> version;
  String plateforme = u"win64";
};

class GestionServeursAdministresTest : public nvtest::TAdministrationEssai {
 protected:
  // Prepares the collaborators but not the set itself: the tests choose the maximum, the mode and
  // the texts when they call Creer. The list and the factory receive the same treatment manager
  // from the base fixture, so one wait loop serves both.
  void SetUp() override {
    TAdministrationEssai::SetUp();
    information = nvtest::InformationConsoleEssai(kVersionConsoleServeurs);
    dossiers = New<TDossierSpecial>(information.get());
    dossierEssai = nvtest::FreshFolder("serveurs");
    fichierListe = FromUtf8((dossierEssai / "liste.xml").string());
    persistanceListe = New<TPersistanceParametresApplicatif>(fichierListe, u"1");
    liste = New<TListeServeursAdministresADistance>(
        RefPtr<IPersistanceParametresApplicatif>(
            static_cast<IPersistanceParametresApplicatif*>(persistanceListe.get())),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), std::vector<uint16_t>{21200, 21201});
    fabrique = New<TFabriqueServeursEssai>(this, information,
                                           RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
                                           RefPtr<IGestionTraitementDiffere>(Traitements.get()),
                                           RefPtr<IAttente>(Attente.get()));
    // This reader is built only to learn the file name. It takes the same information, folders and
    // "SERVICEWEB" as the set built in Creer, so that the tests write the very file the set reads.
    TPersistanceInfosServeursAdministres lecteur(information, dossiers.get(), u"SERVICEWEB");
    fichierLocal = lecteur.NomFichier();
    // The name does not come from dossierEssai, so the file may still hold servers written by an
    // earlier test. Removing a file that does not exist is not an error for fs::remove.
    fs::remove(CheminNatif(fichierLocal));
  }
  // A test may already have released its set, hence the null check. The subscriber is taken off
  // while the set still exists, and the set goes before the base fixture whose collaborators it
  // uses.
  void TearDown() override {
    if (serveurs) serveurs->GetAbonnes().Desabonner(abonne.get());
    serveurs = nullptr;
    TAdministrationEssai::TearDown();
  }

  // Builds the set without reading anything; Initialiser does that. By default the maximum is 3,
  // the single server mode is off and the confirmation text for an addition is empty. A test that
  // calls it twice first unsubscribes the journal from the previous set and releases that set.
  void Creer(int32_t maximum = 3, TypeInfosAdministrationADistance infos = {}, String confirmationAjout = {}) {
    // Together with the process number, this counter gives each set its own name, such as
    // Serveurs4321-1 then Serveurs4321-2. Test processes running side by side, or two sets in one
    // test, therefore do not share a name.
    static int compteur = 0;
    TypeTextesAjoutServeur textes{u"Ajouter un service web", std::move(confirmationAjout),
                                  u"Confirmez-vous la suppression de ce service web ?",
                                  u"Confirmez-vous la suppression de ce service web ainsi que le service windows "
                                  u"associé ?"};
    serveurs = New<TGestionServeursAdministres>(
        RefPtr<IInstanciateurGestionServeurAdministre>(fabrique.get()),
        u"Norvane\\Essai\\Serveurs" + IntToStr(::getpid()) + u"-" + IntToStr(++compteur), maximum, textes, infos,
        RefPtr<IListeServeursAdministresADistance>(liste.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), information, RefPtr<IAttente>(Attente.get()),
        RefPtr<IDossierSpecial>(dossiers.get()), u"SERVICEWEB", nullptr);
    serveurs->GetAbonnes().Abonner(abonne.get());
  }

  // Creates a real file, because the search for an executable ignores entries whose file is
  // missing. The content does not matter. The temporary stream is closed at the end of its
  // statement, so the file is complete when the path is returned.
  String Executable(const std::string& dossier, const std::string& nom) {
    fs::create_directories(dossierEssai / dossier);
    const fs::path chemin = dossierEssai / dossier / nom;
    std::ofstream(chemin) << "exe";
    return FromUtf8(chemin.string());
  }

  // Writes the file of local servers as the servers write it.
  void EcrireFichierLocal(const std::vector<ServeurLocalEcrit>& ecrits, const std::vector<ExecutableEcrit>& exes = {}) {
    // Starts from no file. The persistence object would otherwise load the previous content, and
    // the new SERVEURS node would be added beside the old one instead of replacing it.
    fs::remove(CheminNatif(fichierLocal));
    auto fichier = New<TPersistanceParametresApplicatif>(fichierLocal, u"2024.0.5.0");
    TDomNoeud racine = fichier->GetNodeRoot();
    TDomNoeud listeNoeud = TXMLUtils::AjouterNoeudFils(racine, u"SERVEURS");
    for (const ServeurLocalEcrit& s : ecrits) {
      TDomNoeud n = TXMLUtils::AjouterNoeudFils(listeNoeud, u"SERVEUR");
      TXMLUtils::AjouterNoeudTexte(n, u"NOMTUBENOMME", s.tube);
      TXMLUtils::AjouterNoeudTexte(n, u"NOM", u"Nom " + s.identifiant);
      TXMLUtils::AjouterNoeudTexte(n, u"DESCRIPTIF", u"Descriptif " + s.identifiant);
      TXMLUtils::AjouterNoeudTexte(n, u"IDENTIFIANTSERVICEWINDOWS", s.identifiant);
      TXMLUtils::AjouterNoeudTexte(n, u"CHEMINCOMPLETEXE", s.exe);
      TDomNoeud version = TXMLUtils::AjouterNoeudFils(n, u"TypeVersion");
      // The version is a sequence of children whose order counts: {2024, 0, 5, 0} becomes four
      // Numero elements, 2024 first.
      for (uint32_t numero : s.version) TXMLUtils::AjouterNoeudCard(version, u"Numero", numero);
      TXMLUtils::AjouterNoeudTexte(n, u"PLATEFORME", u"win64");
      TXMLUtils::AjouterNoeudTexte(n, u"PAYSDISTRIBUTION", u"FRANCE");
      TXMLUtils::AjouterNoeudTexte(n, u"GUID", s.guid.empty() ? u"{GUID-" + s.identifiant + u"}" : s.guid);
    }
    // Written even when no executable is given, so the section is then present but empty.
    TDomNoeud listeExes = TXMLUtils::AjouterNoeudFils(racine, u"EXECUTABLES");
    for (const ExecutableEcrit& e : exes) {
      TDomNoeud n = TXMLUtils::AjouterNoeudFils(listeExes, u"EXECUTABLE");
      TXMLUtils::AjouterNoeudTexte(n, u"CHEMINCOMPLETEXE", e.exe);
      TDomNoeud version = TXMLUtils::AjouterNoeudFils(n, u"TypeVersion");
      for (uint32_t numero : e.version) TXMLUtils::AjouterNoeudCard(version, u"Numero", numero);
      TXMLUtils::AjouterNoeudTexte(n, u"PLATEFORME", e.plateforme);
      TXMLUtils::AjouterNoeudTexte(n, u"PAYSDISTRIBUTION", u"FRANCE");
    }
    // A failed assertion leaves only this helper. The calling test is marked as failed but goes on
    // with its next line.
    ASSERT_TRUE(fichier->EcrireFichier());
  }

  // An entry that gives an entity but no connection, since its pipe name belongs to no server of
  // these tests. The member exe is copied at the time of the call, so a test must set it first.
  // The default version equals that of the console, which is what makes the entry visible.
  ServeurLocalEcrit Local(const String& identifiant, std::vector<uint32_t> version = {2024, 0, 5, 0}) {
    return {identifiant, u"\\\\.\\pipe\\Norvane\\Absent\\" + identifiant, exe, std::move(version), {}};
  }

  // Keeps the order of the set, so the comparisons also check where a new entity is placed.
  std::vector<String> Identifiants() {
    std::vector<String> ids;
    for (TGestionServeurAdministreSignale* e : serveurs->GetServeurs()) ids.push_back(e->IdentifiantUnique());
    return ids;
  }

  RefPtr<IInformationApplication> information;
  RefPtr<TDossierSpecial> dossiers;
  fs::path dossierEssai;
  String fichierListe;
  String fichierLocal;
  String exe;
  RefPtr<TPersistanceParametresApplicatif> persistanceListe;
  RefPtr<TListeServeursAdministresADistance> liste;
  RefPtr<TFabriqueServeursEssai> fabrique;
  // One journal for the whole test. It survives the release of a set, so events pile up over
  // several sets unless the test clears it.
  RefPtr<TAbonneServeursEssai> abonne = New<TAbonneServeursEssai>();
  RefPtr<TGestionServeursAdministres> serveurs;
};

// Reads three successive states of the file: by Initialiser, by a silent Recharger(true), then by
// Recharger(false), which tells the subscribers. Versions must be equal, not merely compatible:
// BETA at 2024.0.6.0 gives no entity for a console at 2024.0.5.0.
TEST_F(GestionServeursAdministresTest, LocalModeFollowsTheFileAndTheConsoleVersion) {
  exe = Executable("bin", "serveur");
  EcrireFichierLocal({Local(u"ALPHA"), Local(u"BETA", {2024, 0, 6, 0}), Local(u"GAMMA")});
  Creer();
  ASSERT_TRUE(serveurs->ModeLocal());
  ASSERT_NE(serveurs->GestionSignalement(), nullptr);
  serveurs->Initialiser(nullptr);
  EXPECT_EQ(Identifiants(), (std::vector<String>{u"ALPHA", u"GAMMA"})) << "another version gives no entity";
  EXPECT_TRUE(abonne->Evenements.empty()) << "the first reading is silent";
  TGestionServeurAdministreSignale* alpha = serveurs->GetServeur(u"ALPHA");
  ASSERT_NE(alpha, nullptr);
  // Two identifiers live side by side. The GUID of the file becomes IdentifiantServeur, while the
  // set finds its entities by the Windows service identifier.
  EXPECT_EQ(alpha->IdentifiantServeur(), u"{GUID-ALPHA}");
  EXPECT_EQ(alpha->IdentifiantServiceWindows(), u"ALPHA");
  EXPECT_EQ(alpha->Nom(), u"Nom ALPHA");
  EXPECT_EQ(alpha->Descriptif(), u"Descriptif ALPHA");
  EXPECT_EQ(alpha->CheminExecutable(), exe);
  // An unknown identifier is an ordinary case: it gives the state kEtatEteint and a null entity,
  // not an exception.
  EXPECT_EQ(serveurs->GetEtatServeur(u"INCONNU"), kEtatEteint);
  EXPECT_EQ(serveurs->GetServeur(u"INCONNU"), nullptr);

  // ALPHA moves to another version, DELTA arrives, GAMMA is renamed, and
  // what is no longer in the file stays as it is.
  ServeurLocalEcrit gamma = Local(u"GAMMA");
  // ALPHA is still in the file, but its version no longer matches, so its entity goes. GAMMA keeps
  // its place and DELTA is added after it, which gives GAMMA, DELTA.
  EcrireFichierLocal({Local(u"ALPHA", {2024, 0, 6, 0}), Local(u"DELTA"), gamma});
  serveurs->Recharger(true);
  EXPECT_TRUE(abonne->Evenements.empty()) << "a silent reading tells no one";
  EXPECT_EQ(Identifiants(), (std::vector<String>{u"GAMMA", u"DELTA"}));

  // Separates absence from a change of version. GAMMA is missing from the file and stays, DELTA is
  // present with another version and goes, EPSILON arrives. The departure is told before the
  // arrival.
  EcrireFichierLocal({Local(u"DELTA", {2023, 1, 0, 0}), Local(u"EPSILON")});
  serveurs->Recharger(false);
  EXPECT_EQ(abonne->Evenements, (std::vector<String>{u"-DELTA", u"+EPSILON"}));
  EXPECT_EQ(Identifiants(), (std::vector<String>{u"GAMMA", u"EPSILON"}));
}

TEST_F(GestionServeursAdministresTest, LocalEntityConnectsToItsServerAndTheLockSeesTheSet) {
  nvtest::TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  exe = Executable("bin", "serveur");
  // Unlike the entries made by Local, this one carries the pipe and the GUID of a running server,
  // so that the entity can really connect.
  EcrireFichierLocal({{u"SW1", serveur.Tube(), exe, {2024, 0, 5, 0}, serveur.Guid()}});
  Creer();
  auto verrou = New<TAbonneVerrouServeursEssai>();
  RefPtr<ISourceEntitesVerrouillage> source = serveurs->SourceVerrouillage();
  // Subscribed before Initialiser, through the source that the set offers to the lock.
  source->AjouterAbonne(verrou.get());
  serveurs->Initialiser(nullptr);
  TGestionServeurAdministreSignale* entite = serveurs->GetServeur(u"SW1");
  ASSERT_NE(entite, nullptr);
  // The connection is made in the background, so the test waits for it. The last error is printed
  // if it does not come.
  EXPECT_TRUE(Attendre([&] { return entite->EstConnecte(); })) << ToUtf8(entite->DerniereErreur());
  EXPECT_EQ(serveurs->GetEtatServeur(u"SW1"), kEtatArrete);

  ASSERT_EQ(source->GetServeursSignales().size(), 1u);
  // The conversion gives the address of the interface within the entity, which is what the source
  // returns. With several bases, that address may differ from the one of the entity itself.
  EXPECT_EQ(source->GetServeursSignales()[0].get(), static_cast<IEntiteVerrouillable*>(entite));
  EXPECT_EQ(source->GetEntiteRacine(), nullptr);
  // One notification must reach both kinds of subscribers: the lock's receives the entity, the
  // set's writes "actif". That word is alone in the journal because the first local reading is
  // silent.
  serveurs->NotifierChangementServeurActif(nullptr, entite, true);
  EXPECT_EQ(verrou->Active, static_cast<IEntiteVerrouillable*>(entite));
  EXPECT_EQ(abonne->Evenements, (std::vector<String>{u"actif"}));
  // The subscriber ends with this test body, while the set lives until TearDown, so it is taken
  // off here.
  source->RetirerAbonne(verrou.get());
}

TEST_F(GestionServeursAdministresTest, RemovalOfALocalServer) {
  exe = Executable("bin", "serveur");
  EcrireFichierLocal({Local(u"ALPHA"), Local(u"BETA")});
  Creer();
  serveurs->Initialiser(nullptr);
  // Valid only because the fixture's factory creates nothing but TEntiteEssai.
  auto* alpha = static_cast<nvtest::TEntiteEssai*>(serveurs->GetServeur(u"ALPHA"));
  auto* beta = static_cast<nvtest::TEntiteEssai*>(serveurs->GetServeur(u"BETA"));
  ASSERT_TRUE(alpha && beta);
  beta->EtatService = 1;  // installed, stopped

  Ecrans->ReponseBoites = 7;  // No
  // A refusal must leave the entity in place, which also keeps the pointer alpha usable for the
  // removal further down.
  serveurs->SupprimerServeur(alpha, true);
  EXPECT_TRUE(serveurs->ContientServeur(u"ALPHA"));
  ASSERT_EQ(Ecrans->Messages.size(), 1u);
  EXPECT_EQ(Ecrans->Messages[0].Texte, u"Confirmez-vous la suppression de ce service web ?");

  Ecrans->ReponseBoites = kReponseOui;
  // The state set above makes BETA a server with an installed service. That selects the longer
  // question, and the service is deleted along with the entry. The pointer beta is not used after
  // this call.
  serveurs->SupprimerServeur(beta, true);
  ASSERT_EQ(Ecrans->Messages.size(), 2u);
  EXPECT_EQ(Ecrans->Messages[1].Texte,
            u"Confirmez-vous la suppression de ce service web ainsi que le service windows associé ?");
  EXPECT_EQ(Ecrans->ServicesSupprimes, (std::vector<String>{u"BETA"}));
  EXPECT_EQ(abonne->Evenements, (std::vector<String>{u"-BETA"}));
  EXPECT_EQ(Identifiants(), (std::vector<String>{u"ALPHA"}));

  // False skips the question but not the removal. No service state was set for ALPHA, so the count
  // of deleted services stays at one.
  serveurs->SupprimerServeur(alpha, false);
  EXPECT_EQ(Ecrans->Messages.size(), 2u) << "no confirmation asked";
  EXPECT_TRUE(Ecrans->ServicesSupprimes.size() == 1u) << "no service to delete";
  EXPECT_TRUE(serveurs->GetServeurs().empty());
  // A new reader looks at the disk, so the check does not rest on what the set holds in memory.
  TPersistanceInfosServeursAdministres lecteur(information, dossiers.get(), u"SERVICEWEB");
  EXPECT_TRUE(lecteur.GetInfosServeursAdministres().InfosServeursSignales.empty()) << "both entries left the file";
}

TEST_F(GestionServeursAdministresTest, AddingIsOfferedBelowTheMaximumOfTheLocalMode) {
  exe = Executable("bin", "serveur");
  EcrireFichierLocal({Local(u"ALPHA"), Local(u"BETA")});
  struct Cas {
    int32_t maximum;
    bool listeActive;
    bool monoServeur;
    bool attendu;
  };
  // The file holds two servers. A maximum of 0 or 2 leaves no room, and 3 leaves one place. The
  // last two rows keep that free place but leave the local mode, by the list and then by the
  // single server, and the offer disappears.
  const Cas cas[] = {{0, false, false, false}, {2, false, false, false}, {3, false, false, true},
                     {3, true, false, false},  {3, false, true, false}};
  for (const Cas& c : cas) {
    // The list is shared by the cases and keeps its state, so it is set again on each turn, before
    // Creer fixes the mode.
    liste->SetActif(c.listeActive);
    TypeInfosAdministrationADistance infos;
    // The address and port are filled in every case, but only this flag selects the single server
    // mode: the third case has them too and remains local.
    infos.Active_MonoServeur = c.monoServeur;
    infos.AdresseServeur = u"127.0.0.1";
    infos.PortServeur = 1;
    Creer(c.maximum, infos);
    serveurs->Initialiser(nullptr);
    EXPECT_EQ(serveurs->AjoutServeurPossible(), c.attendu)
        << "maximum " << c.maximum << " liste " << c.listeActive << " mono " << c.monoServeur;
    EXPECT_EQ(serveurs->GetTitreMenuAjoutServeur(), u"Ajouter un service web");
    // The next turn subscribes the same journal to a new set, so it leaves this one first.
    serveurs->GetAbonnes().Desabonner(abonne.get());
    serveurs = nullptr;
  }
}

TEST_F(GestionServeursAdministresTest, RemoteListGivesOneEntityPerEntryAndFollowsIt) {
  // The first field stays empty because the list chooses the identifier and returns it from
  // AjouterServeur. Both entries are added before Creer, so that Initialiser finds them.
  TypeServeurAdministreADistance un{{}, u"127.0.0.1", 21300, u"Un", u"Premier", {}};
  TypeServeurAdministreADistance deux{{}, u"localhost", 21301, u"Deux", u"Second", {}};
  const String idUn = liste->AjouterServeur(un);
  const String idDeux = liste->AjouterServeur(deux);
  liste->SetActif(true);
  Creer();
  EXPECT_FALSE(serveurs->ModeLocal());
  EXPECT_EQ(serveurs->GestionSignalement(), nullptr) << "no announcement pipes outside the local mode";
  serveurs->Initialiser(nullptr);
  EXPECT_EQ(Identifiants(), (std::vector<String>{idUn, idDeux}));
  TGestionServeurAdministreSignale* entite = serveurs->GetServeur(idDeux);
  ASSERT_NE(entite, nullptr);
  EXPECT_EQ(entite->AdresseServeur(), u"localhost");
  EXPECT_EQ(entite->Nom(), u"Deux");
  EXPECT_EQ(entite->Descriptif(), u"Second");
  EXPECT_FALSE(entite->EstLocal());
  // Unlike the local mode, the first reading of the remote list is told to the subscribers, in the
  // order of the list.
  EXPECT_EQ(abonne->Evenements, (std::vector<String>{u"+" + idUn, u"+" + idDeux}));
  abonne->Evenements.clear();

  // A name change keeps the entity; a deletion removes exactly that one.
  deux.Nom = u"Deux bis";
  // Only the name differs, so the list reports a modification at once and the entity is updated in
  // place. A changed port would instead arrive as a deletion and an addition under a new
  // identifier.
  liste->ModifierServeur(idDeux, deux);
  EXPECT_EQ(serveurs->GetServeur(idDeux), entite);
  EXPECT_EQ(entite->Nom(), u"Deux bis");
  liste->SupprimerServeur(idUn);
  EXPECT_EQ(Identifiants(), (std::vector<String>{idDeux}));
  EXPECT_EQ(abonne->Evenements, (std::vector<String>{u"-" + idUn}));

  // An addition arrives through a deferred treatment.
  const String idTrois = liste->AjouterServeur({{}, u"127.0.0.1", 21302, u"Trois", u"", {}});
  // The entity must not exist yet when AjouterServeur returns. It appears once the wait below has
  // let the deferred treatments run.
  EXPECT_FALSE(serveurs->ContientServeur(idTrois));
  EXPECT_TRUE(Attendre([&] { return serveurs->ContientServeur(idTrois); }));
  EXPECT_EQ(abonne->Evenements.back(), u"+" + idTrois);

  // The removal asks the list, whose notification removes the entity.
  Ecrans->ReponseBoites = 7;
  serveurs->SupprimerServeur(serveurs->GetServeur(idTrois), true);
  EXPECT_TRUE(serveurs->ContientServeur(idTrois));
  ASSERT_FALSE(Ecrans->Messages.empty());
  EXPECT_EQ(Ecrans->Messages.back().Texte,
            u"Confirmez-vous la suppression de l'administration à distance de ce serveur ?");
  Ecrans->ReponseBoites = kReponseOui;
  // The deletion takes effect before the call returns, unlike the addition above. Three entries
  // were added in this test and two are now deleted, so the list keeps one.
  serveurs->SupprimerServeur(serveurs->GetServeur(idTrois), true);
  EXPECT_FALSE(serveurs->ContientServeur(idTrois));
  EXPECT_EQ(liste->GetServeurs().size(), 1u);
}

// The same unknown host is treated in two ways, depending on the mode. The .invalid domain is
// reserved and never resolves, so the test does not depend on the network.
TEST_F(GestionServeursAdministresTest, UnresolvedAddresses) {
  // The remote list keeps an entity that never connects.
  liste->AjouterServeur({{}, u"hote-inexistant.invalid", 21300, u"Perdu", u"", {}});
  liste->SetActif(true);
  Creer();
  serveurs->Initialiser(nullptr);
  EXPECT_EQ(serveurs->GetServeurs().size(), 1u);
  EXPECT_TRUE(Ecrans->Informations.empty()) << "errors are not shown in the list mode";
  // The journal already holds the arrival told by this first set. Clearing it lets the last check
  // expect a single event.
  abonne->Evenements.clear();
  serveurs->GetAbonnes().Desabonner(abonne.get());
  serveurs = nullptr;

  // The single server of the command line: shown, and the console ends.
  liste->SetActif(false);
  TypeInfosAdministrationADistance infos{true, u"hote-inexistant.invalid", 21300};
  Creer(3, infos);
  EXPECT_FALSE(serveurs->ModeLocal());
  serveurs->Initialiser(nullptr);
  EXPECT_TRUE(serveurs->GetServeurs().empty());
  EXPECT_EQ(Ecrans->Informations.size(), 1u);
  EXPECT_EQ(Ecrans->Terminaisons, 1);
  serveurs->GetAbonnes().Desabonner(abonne.get());
  serveurs = nullptr;

  // A numeric address needs no name resolution, so the entity is created even if no server
  // answers, under the fixed identifier "tcp". Terminaisons stays at 1, the count left by the
  // failed set just before.
  infos.AdresseServeur = u"127.0.0.1";
  Creer(3, infos);
  serveurs->Initialiser(nullptr);
  EXPECT_EQ(Identifiants(), (std::vector<String>{u"tcp"}));
  EXPECT_EQ(Ecrans->Terminaisons, 1);
  EXPECT_EQ(abonne->Evenements, (std::vector<String>{u"+tcp"}));
}

// Distance is judged by the folders shared with the console's own path. Two candidates in the
// console's folder are ruled out by version and platform and a third because its file is missing,
// which leaves proche, under the same "produit" folder, ahead of loin.
TEST_F(GestionServeursAdministresTest, ServerExecutableIsTheNearestCompatibleOne) {
  const String loin = Executable("autre/bin", "serveur");
  const String proche = Executable("produit/serveurs", "serveur");
  const String procheAutreVersion = Executable("produit/console", "serveur-ancien");
  const String prochePlateforme = Executable("produit/console", "serveur32");
  const String absent = FromUtf8((dossierEssai / "produit" / "console" / "absent").string());
  exe = loin;
  // The compatible entry that is far away comes first and the near one last, so taking the first
  // match would give the wrong answer.
  EcrireFichierLocal({}, {{loin, {2024, 0, 5, 0}},
                          {procheAutreVersion, {2024, 0, 4, 0}},
                          {prochePlateforme, {2024, 0, 5, 0}, u"win32"},
                          {absent, {2024, 0, 5, 0}},
                          {proche, {2024, 0, 5, 0}}});
  Creer();
  serveurs->SetCheminExecutableConsole(FromUtf8((dossierEssai / "produit" / "console" / "console").string()));
  EXPECT_EQ(serveurs->GetCheminExecutableServeur(), proche);
  // From a folder unrelated to both, neither candidate is nearer, and the order of the file
  // decides.
  serveurs->SetCheminExecutableConsole(u"/ailleurs/console");
  EXPECT_EQ(serveurs->GetCheminExecutableServeur(), loin) << "a tie keeps the first one";
}

// Takes the addition through its three outcomes: refused by the user, accepted without a usable
// executable, then completed. No local file exists at the start, since SetUp removed it.
TEST_F(GestionServeursAdministresTest, AddingALocalServer) {
  Creer(3, {}, u"Confirmez-vous l'ajout de ce service web?");
  serveurs->Initialiser(nullptr);
  Ecrans->ReponseBoites = 7;
  serveurs->AjouterServeur({});
  // The question comes before the search for an executable: a refusal shows no error, although
  // nothing could have been installed.
  EXPECT_TRUE(Ecrans->Informations.empty());
  EXPECT_TRUE(Ecrans->ServicesInstalles.empty()) << "refused";

  Ecrans->ReponseBoites = kReponseOui;
  serveurs->AjouterServeur({});
  EXPECT_EQ(Ecrans->Informations,
            (std::vector<String>{u"Impossible de trouver un exécutable compatible.\r\nVeuillez réinstaller l'applicatif"}));
  EXPECT_TRUE(Ecrans->ServicesInstalles.empty());

  // The new server starts, writes itself into the file and announces itself.
  nvtest::TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  exe = Executable("bin", "serveur");
  EcrireFichierLocal({}, {{exe, {2024, 0, 5, 0}}});
  // Runs while the installation is in progress and plays the part of the new service. The file
  // receives an entry whose GUID is the identifier being installed, then the reload tells the set.
  // The entity is known as NOUVEAU, so the two identifiers must not be confused.
  Ecrans->PendantInstallation = [&](const String& AIdentifiant) {
    EcrireFichierLocal({{u"NOUVEAU", serveur.Tube(), exe, {2024, 0, 5, 0}, AIdentifiant}},
                       {{exe, {2024, 0, 5, 0}}});
    serveurs->Recharger(false);
  };
  // Queued beforehand, because AjouterServeur goes through the whole addition before it returns
  // and leaves the test no moment to answer.
  Ecrans->Saisies.push_back({u"admin", u"admin"});
  serveurs->AjouterServeur(serveur.Guid());
  ASSERT_EQ(Ecrans->ServicesInstalles.size(), 1u);
  EXPECT_EQ(Ecrans->ServicesInstalles[0], (std::pair<String, String>{serveur.Guid(), exe}));
  ASSERT_FALSE(Ecrans->Progressions.empty());
  EXPECT_EQ(Ecrans->Progressions.back()->Caption, u"Veuillez patienter pendant le démarrage de l'application");
  // The progress window must be closed again once the server has answered.
  EXPECT_FALSE(Ecrans->Progressions.back()->Affichee);
  EXPECT_EQ(Ecrans->DemandesLibelles, 1) << "the user names the server once it answers";
  EXPECT_TRUE(serveurs->ContientServeur(u"NOUVEAU"));
  // A single event in the journal: neither the refused attempt nor the failed one told the
  // subscribers anything.
  EXPECT_EQ(abonne->Evenements, (std::vector<String>{u"+NOUVEAU"}));
}

}  // namespace
