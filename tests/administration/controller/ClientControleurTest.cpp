// The controller client (the console's root entity): its state machine with
// the trace it writes, the attempts on a clock the test moves, the answers
// to a login, the connection module's messages (socket errors, incompatible
// peers, a blacklisted address), the block of the search after an
// incompatible peer and what lifts it, and, end to end, the test server run
// as the controller on a loopback port: found, connected, and lost again
// when it dies.
#include <gtest/gtest.h>

#include <functional>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "administration/controller/GestionServeurAdministreClientControleurServeurSecondaire.h"
#include "administration/entities/GestionASMessages.h"
#include "application/information/ImplDossierSpecial.h"
#include "database/InitialisationDatabase.h"
#include "administration/remote/ParametresConnexionServiceNTClient.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "foundation/diagnostics/Traces.h"
#include "foundation/system/NVPath.h"
#include "platform/loop/Application.h"
#include "serialisation/documents/XMLUtils.h"
#include "platform/system/Registry.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "tests/userbase/BaseUTIEssai.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"
#include "userbase/clientlogin/InfosLoginNorvane.h"

namespace {

using nvtest::TEntitePossedee;
using TEntiteRacine = TGestionServeurAdministreClientControleurServeurSecondaire;

// The application's messages (the sockets' readiness) handled at each idle pass.
class TPompeMessagesClientControleur : public TServiceNorvaneNonReentrant {
 public:
  bool Executer() override {
    if (TApplication* application = Application()) {
      // The sockets' readiness becomes messages, then the messages run.
      application->MessageQueue().DispatchReady();
      TMsg msg;
      while (application->ProcessMessage(msg)) {
      }
    }
    return true;
  }
};

// Every change of the machine, with the test's clock at that moment.
class TJournalEtatsEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneChangementEtatMachineAEtatsClientControleurTS> {
 public:
  explicit TJournalEtatsEssai(const int64_t* AHorloge) : TAvecInterfaces(true), FHorloge(AHorloge) {}
  void SurChangementEtat(TypeEtatClientControleurTS AAncien, TypeEtatClientControleurTS ANouveau) override {
    Changements.push_back({AAncien, ANouveau});
    Moments.push_back(*FHorloge);
  }
  // The moments the machine moved from `ADe` to `AVers`.
  std::vector<int64_t> Passages(TypeEtatClientControleurTS ADe, TypeEtatClientControleurTS AVers) const {
    std::vector<int64_t> moments;
    for (size_t i = 0; i < Changements.size(); ++i)
      if (Changements[i].first == ADe && Changements[i].second == AVers) moments.push_back(Moments[i]);
    return moments;
  }
  std::string Decrire() const {
    std::string texte;
    for (size_t i = 0; i < Changements.size(); ++i)
      texte += std::to_string(Changements[i].first) + ">" + std::to_string(Changements[i].second) + "@" +
               std::to_string(Moments[i]) + " ";
    return texte;
  }
  bool Contient(TypeEtatClientControleurTS ADe, TypeEtatClientControleurTS AVers) const {
    return !Passages(ADe, AVers).empty();
  }
  std::vector<std::pair<TypeEtatClientControleurTS, TypeEtatClientControleurTS>> Changements;
  std::vector<int64_t> Moments;

 private:
  const int64_t* FHorloge;
};

// The login manager as the machine sees it: each login answers the scripted
// result through the manager's fan-out, as the controller's handler does.
class TManagerLoginEssai : public TAvecInterfaces<TObjetInterfacable, IManagerGestionnairesLoginClient> {
 public:
  TManagerLoginEssai() : TAvecInterfaces(true), FInvocateurs(geiAbandonner) {}
  void SetGestionnaireInvocateurs(TGestionnaireInvocateursMultiples*) override {}
  void SetIdentifiantsSourceConnexion(const TypeIdentifiantsSourceConnexion&) override {}
  TypeResultatReponseLogin SeLoguer(const RefPtr<IInfosLogin>& AInfosLogin) override {
    Infos.push_back(AInfosLogin);
    TypeReponseLoginClient reponse;
    reponse.AResultat = Resultat;
    FInvocateurs.GetInvocateur<void(TypeReponseLoginClient&)>()->Diffuser(reponse);
    return Resultat;
  }
  TypeResultatReponseLogin SeReloguer(bool) override { return Resultat; }
  void SeDeloguer() override {}
  void MemoriserInfosLoginService(const String&, const TypeLoginChiffre&, const TypeMotDePasseChiffre&) override {}
  TGestionnaireInvocateursMultiples* GetGestionnaireInvocateurs() override { return &FInvocateurs; }
  void AjouterGestionnaire(const GUID&, const RefPtr<IGestionnaireLoginClient>&) override {}
  void Vider() override {}

  TypeResultatReponseLogin Resultat = RRL_LoginOk;
  std::vector<RefPtr<IInfosLogin>> Infos;

 private:
  TGestionnaireInvocateursMultiples FInvocateurs;
};

// The "Connexion" dialog as the screens would show it.
class TDialogueConnexionEssai : public TAvecInterfaces<TObjetInterfacable, IDialogueVerificationMDP> {
 public:
  TDialogueConnexionEssai() : TAvecInterfaces(true) {}
  void SetVisible(bool AVisible) override { Visible = AVisible; }
  void AutoriserSaisie() override { Saisie = true; }
  void InterdireSaisie() override { Saisie = false; }
  bool Visible = false, Saisie = false;
};

class TEcransControleurEssai : public TAvecInterfaces<TObjetInterfacable, IEcransClientControleur> {
 public:
  TEcransControleurEssai() : TAvecInterfaces(true) {}
  RefPtr<IDialogueVerificationMDP> CreerDialogueVerificationMDP(
      const RefPtr<IGestionVerificationMDPReseau>& AGestion) override {
    Gestion = AGestion;
    Dialogue = New<TDialogueConnexionEssai>();
    return RefPtr<IDialogueVerificationMDP>(Dialogue.get());
  }
  bool MessageEnAttente() override { return false; }
  void FermerFenetresSurgissantes() override { ++Fermetures; }
  RefPtr<IGestionVerificationMDPReseau> Gestion;
  RefPtr<TDialogueConnexionEssai> Dialogue;
  int Fermetures = 0;
};

// A loopback port nobody listens on.
uint16_t PortLibre() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t taille = sizeof adresse;
  uint16_t port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&adresse), &taille) == 0)
    port = ntohs(adresse.sin_port);
  ::close(s);
  return port;
}

std::string LireFichierNatif(const String& AChemin) {
  std::string natif;
  if (!EssayerCheminNatif(AChemin, natif)) return {};
  std::ifstream f(natif, std::ios::binary);
  std::ostringstream contenu;
  contenu << f.rdbuf();
  return contenu.str();
}

// What the user reads of a refused connection, as "title|text".
const std::string kConnexionImpossible =
    "|Une erreur réseau est survenue (\"Connexion impossible\").\r\n"
    "Vérifiez les paramètres de communication et l'état des applications.";

// The queued server messages of the entity, as "title|text".
std::vector<std::string> MessagesServeur(TEntiteAdministrable* AEntite) {
  std::vector<std::string> messages;
  TGestionASMessages* file = AEntite->GetObjet<TGestionASMessages>();
  TypeMessagesServeur message;
  while (file && file->ExtraireMessage(message)) messages.push_back(ToUtf8(message.Titre + u"|" + message.Message));
  return messages;
}

class ClientControleur : public nvtest::TAdministrationEssai {
 protected:
  void SetUp() override {
    TAdministrationEssai::SetUp();
    // The program registers the database's remote interfaces at start-up
    // (the user base's transfer calls back through one of them).
    RecenserDatabase();
    FApplication = std::make_unique<TApplication>();
    FPompe = New<TPompeMessagesClientControleur>();
    FPompe->SetActif(true);
    TServicesApplication::Ajouter(RefPtr<IServiceNorvane>(FPompe.get()), dsiIdle, psiIndifferent, true);
    // The trace of the machine is on.
    ASSERT_EQ(RegWriteDword(HKEY_LOCAL_MACHINE, kCleRegistreTraces, kNomTraceEtatsServeur, 1), ERROR_SUCCESS);
    Console = nvtest::InformationConsoleEssai();
    Dossiers = New<TDossierSpecial>(Console.get());
    // A settings file of its own: the tests of one process share the settings root.
    static int numero = 0;
    Persistance = New<TPersistanceParametresApplicatif>(
        TPath::Combine({Dossiers->GetDossierDonnees(), u"Console" + IntToStr(++numero) + u".xcfg"}), u"2026.0.0.0");
    Journal = New<TJournalEtatsEssai>(&Maintenant);
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::SupprimerExtension(IEcransClientControleur::IID);
    TServicesApplication::Enlever(FPompe.get());
    FApplication.reset();
    TAdministrationEssai::TearDown();
  }

  TEntitePossedee<TEntiteRacine> Creer(RefPtr<IManagerGestionnairesLoginClient> AManager = nullptr) {
    TGestionServeurAdministreClientControleur::TFabriqueManagerLogin fabrique;
    if (AManager) fabrique = [AManager](TGestionServeurAdministreClientControleur*) { return AManager; };
    TEntitePossedee<TEntiteRacine> entite(NewObject<TEntiteRacine>(
        RefPtr<IPersistanceParametresApplicatif>(Persistance.get()),
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), Console, RefPtr<IDossierSpecial>(Dossiers.get()),
        u"/opt/norvane/ServiceWeb.exe", RefPtr<IAttente>(Attente.get()), GANV_AdminServiceWeb, GANV_ServiceWeb, nullptr,
        [this] { return Maintenant; }, fabrique));
    entite->Machine()->GetAbonnesEtat().Abonner(Journal.get());
    return entite;
  }
  bool AttendreEtat(TEntiteRacine* AEntite, TypeEtatClientControleurTS AEtat, int64_t ADelai = 60000) {
    return Attendre([&] { return AEntite->Machine()->GetEtat() == AEtat; }, ADelai);
  }
  // The entity looks for its controller on a loopback port.
  static void ViserControleur(TEntiteRacine* AEntite, uint16_t APort) {
    AEntite->GestionConnexion()->SetConnexionDirecteAuServeur(false);
    AEntite->GestionConnexion()->SetAdresseIPControleur(u"127.0.0.1");
    AEntite->GestionConnexion()->SetPortTCPControleur(APort);
  }
  // The entity connects straight to a server on a loopback port.
  static void ViserServeur(TEntiteRacine* AEntite, uint16_t APort) {
    AEntite->GestionConnexion()->SetAdresseIP(u"127.0.0.1");
    AEntite->GestionConnexion()->SetPortTCP(APort);
  }
  // The entity aims straight at a loopback port where nobody listens. Its
  // search, switched on at its creation, makes the first attempt at once, a
  // little later: the moment returned.
  int64_t ViserSansPair(TEntiteRacine* AEntite, uint16_t APort) {
    ViserServeur(AEntite, APort);
    Maintenant += 5;
    return Maintenant;
  }
  // The moments failed attempts came back (2 to 4).
  std::vector<int64_t> Retours() const {
    return Journal->Passages(ECC_DeconnecteDuControleur, ECC_ControleurTrouveOuDeconnecteDuServeur);
  }
  // An entity on screen, the controller's screens published, looking for its
  // controller on a loopback port.
  TEntitePossedee<TEntiteRacine> CreerAfficheeVersControleur(uint16_t APort) {
    PublierEcransControleur();
    TEntitePossedee<TEntiteRacine> entite = Creer();
    entite->SetControleAffichage(New<nvtest::TControleAffichageEssai>());
    ViserControleur(entite.get(), APort);
    return entite;
  }
  void PublierEcransControleur() {
    EcransControleur = New<TEcransControleurEssai>();
    TSingletonDictionnaireExtensions::AjouterExtensions({IEcransClientControleur::IID},
                                                        static_cast<IEcransClientControleur*>(EcransControleur.get()));
  }

  int64_t Maintenant = 50000000;
  RefPtr<IInformationApplication> Console;
  RefPtr<TDossierSpecial> Dossiers;
  RefPtr<TPersistanceParametresApplicatif> Persistance;
  RefPtr<TJournalEtatsEssai> Journal;
  RefPtr<TEcransControleurEssai> EcransControleur;

 private:
  std::unique_ptr<TApplication> FApplication;
  RefPtr<TPompeMessagesClientControleur> FPompe;
};

// First start with the default settings (a direct connection to a server
// whose address is empty): 2 -> 0 -> 1 in the trace, the search off, the
// action offers to connect, and the settings file holds the defaults.
TEST_F(ClientControleur, PremierDemarrageSansAdresseSeSuspendDansLaTrace) {
  TEntitePossedee<TEntiteRacine> entite = Creer();
  EXPECT_EQ(entite->Machine()->GetEtat(), ECC_DeconnecteDuControleur);
  EXPECT_EQ(entite->GetGenreEntite(), kGenreEntiteRacine);
  EXPECT_EQ(entite->Nom(), u"Gestion des plannings");
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_RechercheSuspendue));
  using P = std::pair<TypeEtatClientControleurTS, TypeEtatClientControleurTS>;
  EXPECT_EQ(Journal->Changements, (std::vector<P>{{ECC_DeconnecteDuControleur, ECC_SuspendreRecherche},
                                                  {ECC_SuspendreRecherche, ECC_RechercheSuspendue}}));
  const String chemin = entite->Machine()->Trace()->NomFichier();
  EXPECT_EQ(chemin, TPath::Combine({Dossiers->GetDossierDonnees(), u"Debug", u"Etats.traces"}));
  const std::string trace = LireFichierNatif(chemin);
  const size_t entete = trace.find("Traces des changements d'état :");
  const size_t premier = trace.find("Passage de ECC_DeconnecteDuControleur à ECC_SuspendreRecherche");
  const size_t second = trace.find("Passage de ECC_SuspendreRecherche à ECC_RechercheSuspendue");
  ASSERT_NE(entete, std::string::npos) << trace;
  ASSERT_NE(premier, std::string::npos) << trace;
  ASSERT_NE(second, std::string::npos) << trace;
  EXPECT_LT(entete, premier);
  EXPECT_LT(premier, second);

  EXPECT_EQ(entite->GetEtatConnexion(), kEtatConnexionInactive);
  EXPECT_FALSE(entite->EstConnecte());
  entite->ActualiserActionConnexion(nullptr);
  EXPECT_EQ(entite->ActionConnexion()->Caption(), u"Se connecter");
  EXPECT_TRUE(entite->ActionConnexion()->Enabled());
  EXPECT_EQ(entite->GetTexteEtat(), u"Déconnecté du serveur");
  EXPECT_TRUE(entite->StockageParametres()->ConnexionDirecteAuServeur());
  EXPECT_EQ(entite->StockageParametres()->PortTCPControleur(), 21200);
  EXPECT_EQ(entite->StockageParametres()->PortTCPServeur(), 21201);
  EXPECT_EQ(entite->ClientTcp()->GetPort(), 21201);
}

// A trace left off by the registry writes nothing beyond its creation.
TEST_F(ClientControleur, TraceEteinteSansValeurDeRegistre) {
  ASSERT_EQ(RegDeleteKeyValue(HKEY_LOCAL_MACHINE, kCleRegistreTraces, kNomTraceEtatsServeur), ERROR_SUCCESS);
  const String chemin = TPath::Combine({Dossiers->GetDossierDonnees(), u"Debug", u"Etats.traces"});
  const std::string avant = LireFichierNatif(chemin);
  TEntitePossedee<TEntiteRacine> entite = Creer();
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_RechercheSuspendue));
  EXPECT_EQ(entite->Machine()->Trace()->Niveau(), 0);
  EXPECT_EQ(LireFichierNatif(chemin), avant);
}

// A known address without a peer: the first attempt at once; each failed
// attempt comes back through 2 to 4; the next attempt 15 s after the
// previous one, not before. The status is 2 meanwhile; "Interrompre" stops.
TEST_F(ClientControleur, AdresseConnueSansPairReessayeeToutesLesQuinzeSecondes) {
  const uint16_t port = PortLibre();
  ASSERT_NE(port, 0);
  TEntitePossedee<TEntiteRacine> entite = Creer();
  const int64_t debut = ViserSansPair(entite.get(), port);
  const auto tentatives = [&] { return Journal->Passages(ECC_ControleurTrouveOuDeconnecteDuServeur, ECC_EnCoursDeConnexion); };
  ASSERT_TRUE(Attendre([&] { return Retours().size() >= 2; })) << Journal->Decrire();
  EXPECT_EQ(tentatives(), std::vector<int64_t>{debut});
  EXPECT_TRUE(Journal->Contient(ECC_EnCoursDeConnexion, ECC_DeconnecteDuControleur)) << Journal->Decrire();
  // The refused connection's error reached the user.
  const std::vector<std::string> messages = MessagesServeur(entite.get());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front(), kConnexionImpossible);
  EXPECT_EQ(entite->GetEtatConnexion(), kEtatConnexionEnRecherche);
  entite->ActualiserActionConnexion(nullptr);
  EXPECT_EQ(entite->ActionConnexion()->Caption(), u"Interrompre");

  Maintenant = debut + 15000;  // not yet: strictly more than 15 s
  Patienter(300);
  EXPECT_EQ(tentatives().size(), 1u);
  EXPECT_EQ(entite->Machine()->GetEtat(), ECC_ControleurTrouveOuDeconnecteDuServeur);
  Maintenant = debut + 15001;
  ASSERT_TRUE(Attendre([&] { return Retours().size() >= 3; }));
  EXPECT_EQ(tentatives(), (std::vector<int64_t>{debut, debut + 15001}));
  // 15 s after the previous attempt, not after the start.
  Maintenant = debut + 30001;
  Patienter(200);
  EXPECT_EQ(tentatives().size(), 2u);
  Maintenant = debut + 30002;
  ASSERT_TRUE(Attendre([&] { return Retours().size() >= 4; }));
  EXPECT_EQ(tentatives(), (std::vector<int64_t>{debut, debut + 15001, debut + 30002}));

  // "Interrompre" while waiting between two attempts stops the search.
  entite->ExecuterActionConnexion(nullptr);
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_RechercheSuspendue));
  EXPECT_FALSE(entite->InformationsMachine()->EstRechercheActive());
  EXPECT_EQ(entite->GetEtatConnexion(), kEtatConnexionInactive);
  Maintenant += 60000;
  Patienter(200);
  EXPECT_EQ(tentatives().size(), 3u);
}

// A refused connection retried every 15 s is said once, not at each
// attempt, as long as nothing changed; another address is said again.
TEST_F(ClientControleur, UneErreurReseauRepeteeEstDiteUneFois) {
  const uint16_t port = PortLibre();
  ASSERT_NE(port, 0);
  TEntitePossedee<TEntiteRacine> entite = Creer();
  const int64_t debut = ViserSansPair(entite.get(), port);
  ASSERT_TRUE(Attendre([&] { return Retours().size() >= 2; })) << Journal->Decrire();
  EXPECT_EQ(MessagesServeur(entite.get()), std::vector<std::string>{kConnexionImpossible});
  for (int64_t tentative : {15001, 30002}) {
    const size_t avant = Retours().size();
    Maintenant = debut + tentative;
    ASSERT_TRUE(Attendre([&] { return Retours().size() > avant; })) << Journal->Decrire();
    EXPECT_EQ(MessagesServeur(entite.get()), std::vector<std::string>{}) << "tentative à " << tentative << " ms";
  }
  // Another port: its refusal is news.
  uint16_t autre = PortLibre();
  while (autre == port) autre = PortLibre();
  ASSERT_NE(autre, 0);
  entite->GestionConnexion()->SetPortTCP(autre);
  const size_t avant = Retours().size();
  Maintenant = debut + 60000;
  ASSERT_TRUE(Attendre([&] { return Retours().size() > avant; })) << Journal->Decrire();
  EXPECT_EQ(MessagesServeur(entite.get()), std::vector<std::string>{kConnexionImpossible});
}

// The answers of a login through the dialog: refused ones stop the search
// with their message; another refusal goes back to the dialog; a success
// unlocks the console and keeps the login.
TEST_F(ClientControleur, ReponsesDuLogin) {
  PublierEcransControleur();
  RefPtr<TManagerLoginEssai> manager = New<TManagerLoginEssai>();
  TEntitePossedee<TEntiteRacine> entite = Creer(RefPtr<IManagerGestionnairesLoginClient>(manager.get()));
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_RechercheSuspendue));
  struct Cas {
    TypeResultatReponseLogin Resultat;
    TypeEtatClientControleurTS Fin;
    std::vector<std::string> Messages;
  };
  const std::string echec =
      "Échec lors de l'identification|Causes possibles : \r\n- identifiant invalide\r\n- mot de passe incorrect\r\n- "
      "autorisations insuffisantes";
  const Cas cas[] = {
      {RRL_MotDePasseIncorrect, ECC_RechercheSuspendue, {echec}},
      {RRL_LoginInconnu, ECC_RechercheSuspendue, {echec}},
      {RRL_DroitsInsuffisants, ECC_RechercheSuspendue, {echec}},
      {RRL_GroupeInconnu, ECC_RechercheSuspendue, {echec}},
      {RRL_UtilisateurDesactive, ECC_RechercheSuspendue, {"|Votre compte a été désactivé."}},
      {RRL_LimiteAtteinte, ECC_ConnexionPrete, {}},
      {RRL_LoginOk, ECC_EnEdition, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.Resultat));
    manager->Resultat = c.Resultat;
    manager->Infos.clear();
    Verrou->Verrouille = true;
    // The dialog's OK while it accepts input.
    entite->Machine()->ChangerEtat(ECC_EnCoursDeSaisieDuLogin);
    entite->Machine()->AfficherDialogueConnexion(true, true);
    ASSERT_TRUE(EcransControleur && EcransControleur->Gestion);
    String caption;
    TypeLoginChiffre propose;
    bool modifiable = false;
    EcransControleur->Gestion->GetParametresSaisie(caption, propose, modifiable);
    EXPECT_TRUE(caption.empty());
    EXPECT_TRUE(modifiable);
    EcransControleur->Gestion->SurLoginSaisi(TypeLoginChiffre::Create(u"martin"), TypeMotDePasseChiffre::Create(u"secret"));
    EXPECT_EQ(entite->Machine()->GetEtat(), ECC_LoginSaisi);
    // The displayed entity would bring the dialog back at 7: here it is not displayed.
    ASSERT_TRUE(Attendre([&] {
      const TypeEtatClientControleurTS e = entite->Machine()->GetEtat();
      return e == ECC_RechercheSuspendue || e == ECC_ConnexionPrete || e == ECC_EnEdition;
    })) << Journal->Decrire();
    if (c.Fin == ECC_ConnexionPrete) {
      // 7 without a controller's peer cannot activate its services: 0, then 1.
      EXPECT_TRUE(Journal->Contient(ECC_EnCoursDeLogin, ECC_ConnexionPrete));
      ASSERT_TRUE(AttendreEtat(entite.get(), ECC_RechercheSuspendue));
    } else {
      EXPECT_EQ(entite->Machine()->GetEtat(), c.Fin);
    }
    ASSERT_EQ(manager->Infos.size(), 1u);
    RefPtr<IInfosLoginNorvane> infos = QueryRef<IInfosLoginNorvane>(manager->Infos[0]);
    ASSERT_TRUE(infos);
    EXPECT_EQ(infos->GetLogin().GetValeur(), u"martin");
    EXPECT_EQ(infos->GetMotDePasse().GetValeur(), u"secret");
    EXPECT_EQ(infos->GetGenreBaseDemandee(), static_cast<TypeGenreBaseDemandee>(1));
    EXPECT_EQ(infos->GetStatutDemande(), static_cast<TypeStatutConnexion>(7));
    EXPECT_EQ(MessagesServeur(entite.get()), c.Messages);
    EXPECT_FALSE(EcransControleur->Dialogue->Visible);
    if (c.Resultat == RRL_LoginOk) {
      EXPECT_FALSE(Verrou->Verrouille);
      EXPECT_EQ(entite->LoginSaisi().GetValeur(), u"martin");
      EXPECT_TRUE(Journal->Contient(ECC_Logue, ECC_EnEdition));
    } else {
      EXPECT_TRUE(Verrou->Verrouille);
      EXPECT_FALSE(entite->InformationsMachine()->EstRechercheActive());
    }
  }
  // The login information holds the entity's user base: it goes first.
  manager->Infos.clear();
}

// Locking takes a logged-in machine back to 6; unlocking to 7.
TEST_F(ClientControleur, VerrouillageEtDeverrouillage) {
  TEntitePossedee<TEntiteRacine> entite = Creer();
  entite->Machine()->SetActif(false);
  for (TypeEtatClientControleurTS etat : {ECC_ConnexionPrete, ECC_EnCoursDeLogin, ECC_EnEdition}) {
    entite->Machine()->ChangerEtat(etat);
    EXPECT_TRUE(entite->EstConnecte());
    entite->SetVerrouille(true);
    EXPECT_EQ(entite->Machine()->GetEtat(), ECC_ConnecteAuControleur);
    EXPECT_FALSE(entite->EstConnecte());
    entite->SetVerrouille(false);
    EXPECT_EQ(entite->Machine()->GetEtat(), ECC_ConnexionPrete);
  }
  // What the connection-parameters frame shows of the search.
  const std::pair<TypeEtatClientControleurTS, uint8_t> recherches[] = {
      {ECC_SuspendreRecherche, 0}, {ECC_RechercheSuspendue, 0}, {ECC_DeconnecteDuControleur, 1},
      {ECC_ControleurTrouveOuDeconnecteDuServeur, 1}, {ECC_ConnecteAuControleur, 1}, {ECC_ConnexionPrete, 2},
      {ECC_EnEdition, 2}};
  for (const auto& [etat, recherche] : recherches) {
    entite->Machine()->ChangerEtat(etat);
    EXPECT_EQ(entite->GestionConnexion()->GetEtatRecherche(), recherche) << static_cast<int>(etat);
  }
  entite->Machine()->ChangerEtat(ECC_ControleurTrouveOuDeconnecteDuServeur);
  entite->SetVerrouille(true);
  EXPECT_EQ(entite->Machine()->GetEtat(), ECC_ControleurTrouveOuDeconnecteDuServeur);
  EXPECT_TRUE(entite->Machine()->SetActif(true) == false);
}

// The module's socket-error texts.
TEST_F(ClientControleur, TextesDesErreursSocket) {
  const std::pair<TErrorEvent, const char16_t*> cas[] = {
      {eeGeneral, u"Erreur générale"},     {eeSend, u"Erreur d'envoi"},
      {eeReceive, u"Erreur de lecture"},   {eeConnect, u"Connexion impossible"},
      {eeLookup, u"Connexion impossible"}, {eeDisconnect, u"Erreur fermeture de connexion"},
      {eeAccept, u"Problème acceptation connexion cliente"}, {static_cast<TErrorEvent>(7), u"Erreur inconnue"}};
  TEntitePossedee<TEntiteRacine> entite = Creer();
  entite->Machine()->SetActif(false);
  std::u16string precedent;
  for (const auto& [erreur, texte] : cas) {
    TEvenementErreurSocketTCP evenement{erreur, 10061};
    entite->Module()->SurErreurSocket(evenement);
    const std::vector<std::string> messages = MessagesServeur(entite.get());
    // The same text again on the same address is not said twice.
    const bool repete = precedent == texte;
    precedent = texte;
    if (repete) {
      EXPECT_TRUE(messages.empty()) << ToUtf8(texte);
      continue;
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "|Une erreur réseau est survenue (\"" + ToUtf8(texte) +
                               "\").\r\nVérifiez les paramètres de communication et l'état des applications.");
    EXPECT_EQ(messages[0].find("10061"), std::string::npos);
  }
  EXPECT_EQ(entite->Machine()->GetEtat(), ECC_DeconnecteDuControleur);
}

// The peer's check: the product, the kind expected, three version numbers.
TEST_F(ClientControleur, VerificationDuPair) {
  TEntitePossedee<TEntiteRacine> entite = Creer();
  entite->Machine()->SetActif(false);
  TModuleClientControleurTS* module = entite->Module();
  struct Cas {
    TypeProduitNorvane Produit;
    TypeGenreApplicationNorvane Genre;
    std::vector<uint32_t> Version;
    bool Directe;
    bool Acceptable;
  };
  const Cas cas[] = {
      {PNV_TS, GANV_ServeurDonnees, {2026, 0, 0, 7}, true, true},
      {PNV_NONASSIGNE, GANV_Controleur, {2026, 0, 0, 0}, false, true},
      {PNV_TS, GANV_Controleur, {2026, 0, 0, 0}, true, false},
      {PNV_TS, GANV_ServeurDonnees, {2026, 0, 0, 0}, false, false},
      {PNV_OSTRA, GANV_Controleur, {2026, 0, 0, 0}, false, false},
      {PNV_TS, GANV_Controleur, {2026, 0, 1, 0}, false, false},
  };
  for (const Cas& c : cas) {
    entite->GestionConnexion()->SetConnexionDirecteAuServeur(c.Directe);
    EXPECT_EQ(module->GenreServeurAttendu(), c.Directe ? GANV_ServeurDonnees : GANV_Controleur);
    TEnvoiHostServeur hote;
    hote.FGenreProduit = c.Produit;
    hote.FGenreApplication = c.Genre;
    hote.FVersion = TypeVersion::Create(c.Version);
    TypeCauseIncompatibiliteApplication cause = CIA_AucuneIncompatibilite;
    const TypeCompatibiliteApplications resultat = module->VerifierHoteServeur(hote, cause);
    const bool acceptable = resultat != CA_ApplicationsIncompatibles && resultat != CA_MiseAJourObligatoire &&
                            resultat != CA_InstallationMillesimeObligatoire && resultat != CA_VersionsIncompatibles;
    EXPECT_EQ(acceptable, c.Acceptable) << static_cast<int>(resultat);
  }
  // An accepted peer: ready, and its data server's ident kept.
  TEnvoiHostServeur hote;
  hote.FIdentServeurDonnees = 17;
  EXPECT_TRUE(module->SurHoteServeurAccepte(hote));
  EXPECT_EQ(entite->Machine()->GetEtat(), ECC_ConnexionPrete);
  EXPECT_EQ(module->IdentServeurDonnees(), 17u);
  // A bad data format stops the search, silently.
  TEvenementMauvaisFormatEchangeDonnees format{u"canal", u"raison"};
  module->SurFormatIncorrect(format);
  EXPECT_EQ(entite->Machine()->GetEtat(), ECC_SuspendreRecherche);
  EXPECT_TRUE(MessagesServeur(entite.get()).empty());
}

// Incompatible peers: the texts and titles, and the block of the search,
// lifted by another address or port and by the user's own request.
TEST_F(ClientControleur, PairIncompatibleBloqueLaRechercheJusquAuChangement) {
  TEntitePossedee<TEntiteRacine> entite = Creer();
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_RechercheSuspendue));
  TModuleClientControleurTS* module = entite->Module();
  const std::string nom = ToUtf8(Console->GetNomApplication());

  // Connecting to the server, the address is the controller's.
  TEnvoiHostServeur controleur;
  controleur.FGenreApplication = GANV_Controleur;
  controleur.FStrVersion = u"Contrôleur 2026.0.0.0";
  TEvenementVersionServeurIncompatible kind{&controleur, CIA_ApplicationsIncompatibles};
  module->SurVersionIncompatible(kind);
  EXPECT_TRUE(entite->Machine()->GetRechercheBloquee());
  EXPECT_EQ(MessagesServeur(entite.get()),
            std::vector<std::string>{"Paramètres de connexion incorrects|" + nom +
                                     " est paramétré pour se connecter au serveur mais l'adresse IP et le n° de port "
                                     "renseignés correspondent au contrôleur."});
  // Another distribution country: two lines, each with its country's code.
  TEnvoiHostServeur italien;
  italien.FStrVersion = u"Serveur 2026.0.0.0";
  italien.FPaysDeDistribution = ITALIE;
  TEvenementVersionServeurIncompatible pays{&italien, CIA_DistributionsIncompatibles};
  module->SurVersionIncompatible(pays);
  const std::vector<std::string> messages = MessagesServeur(entite.get());
  ASSERT_EQ(messages.size(), 1u);
  const std::string premiere = ToUtf8(Console->LibelleApplicationVersion(Console->GetVersion(), 4, TypeOptionsLibelleApplication{olaAvecGenre}));
  EXPECT_EQ(messages[0], "Télécharger la version compatible|" + premiere + " - FR\r\nServeur 2026.0.0.0 - IT");

  // Blocked: a pass through 2 goes to 0, then rests in 1, whatever the address.
  ViserServeur(entite.get(), PortLibre());
  EXPECT_FALSE(entite->Machine()->GetRechercheBloquee()) << "another address lifts the block";
  entite->Machine()->SetRechercheBloquee(true);
  entite->GestionConnexion()->SetPortTCP(entite->GestionConnexion()->GetPortTCP());
  EXPECT_TRUE(entite->Machine()->GetRechercheBloquee()) << "the same address keeps it";
  entite->GestionConnexion()->SetConnexionDirecteAuServeur(false);
  entite->GestionConnexion()->SetAdresseIPControleur(u"127.0.0.1");
  entite->Machine()->SetRechercheBloquee(true);
  Journal->Changements.clear();
  entite->Machine()->ChangerEtat(ECC_DeconnecteDuControleur);
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_RechercheSuspendue));
  EXPECT_TRUE(Journal->Contient(ECC_DeconnecteDuControleur, ECC_SuspendreRecherche));
  EXPECT_FALSE(Journal->Contient(ECC_DeconnecteDuControleur, ECC_ControleurTrouveOuDeconnecteDuServeur));
  // The user's request lifts it: 2, then 4 and an attempt.
  entite->BasculerConnexion();
  EXPECT_FALSE(entite->Machine()->GetRechercheBloquee());
  ASSERT_TRUE(Attendre([&] { return Journal->Contient(ECC_ControleurTrouveOuDeconnecteDuServeur, ECC_EnCoursDeConnexion); }));
}

// A blacklisted address: the search stops with the server's message, and a
// user connection is refused until the delay has passed.
TEST_F(ClientControleur, AdresseBlacklisteeRefuseLaConnexionPendantLeDelai) {
  TEntitePossedee<TEntiteRacine> entite = Creer();
  ViserServeur(entite.get(), PortLibre());
  entite->Machine()->SetActif(false);
  // Other modes are the handler's.
  entite->Module()->SurDeconnexionOrdonnee(3, MDA_DeconnexionParAdministrateur, 60000);
  EXPECT_EQ(entite->Module()->GetFinSuspension(), 0);
  entite->Module()->SurDeconnexionOrdonnee(3, MDA_AdresseIpBlacklistee, 60000);
  EXPECT_EQ(entite->Machine()->GetEtat(), ECC_SuspendreRecherche);
  EXPECT_EQ(entite->Module()->GetFinSuspension(), Maintenant + 60000);
  EXPECT_EQ(MessagesServeur(entite.get()),
            std::vector<std::string>{"Accès au serveur suspendu !|Vous avez dépassé le nombre de mauvaises "
                                     "identifications autorisées. Votre accès au serveur est momentanément "
                                     "suspendu.\r\nVeuillez patienter avant de vous reconnecter."});
  entite->Machine()->SetActif(true);
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_RechercheSuspendue));

  Maintenant += 59999;
  entite->ExecuterActionConnexion(nullptr);
  EXPECT_EQ(entite->Machine()->GetEtat(), ECC_SuspendreRecherche);
  ASSERT_EQ(Ecrans->Informations.size(), 1u) << Journal->Decrire();
  EXPECT_EQ(ToUtf8(Ecrans->Informations[0]), "Votre adresse IP est actuellement blacklistée.\r\nVeuillez patienter ...");
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_RechercheSuspendue));
  Maintenant += 1;
  entite->ExecuterActionConnexion(nullptr);
  // A direct connection goes straight to an attempt.
  EXPECT_EQ(Journal->Changements.back().second, ECC_ControleurTrouveOuDeconnecteDuServeur);
  EXPECT_TRUE(entite->InformationsMachine()->EstRechercheActive());
  EXPECT_EQ(Ecrans->Informations.size(), 1u);
}

// End to end: the test server as the controller on a loopback port is
// found and connected; killing it walks the machine back to its retry state.
TEST_F(ClientControleur, ControleurSurTcpTrouveConnectePuisPerdu) {
  nvtest::TServeurEssaiAdministration serveur({"--port-tcp", "0"});
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  ASSERT_NE(serveur.PortTcp(), 0) << serveur.LigneAnnonce();
  TEntitePossedee<TEntiteRacine> entite = Creer();
  ViserControleur(entite.get(), serveur.PortTcp());
  EXPECT_EQ(entite->GetTexteEtat(), u"Déconnecté du contrôleur");
  // Found: the peer's description accepted (state 7), the status connected.
  uint8_t etatConnexion = 0;
  ASSERT_TRUE(Attendre([&] {
    if (entite->Machine()->GetEtat() == ECC_ConnexionPrete) etatConnexion = entite->GetEtatConnexion();
    return Journal->Contient(ECC_ConnecteAuControleur, ECC_ConnexionPrete);
  })) << Journal->Decrire();
  EXPECT_TRUE(Journal->Contient(ECC_ControleurTrouveOuDeconnecteDuServeur, ECC_EnCoursDeConnexion));
  EXPECT_EQ(etatConnexion, kEtatConnexionConnecte);
  EXPECT_EQ(entite->ClientTcp()->GetPort(), serveur.PortTcp());
  ASSERT_TRUE(Attendre([&] { return entite->GetInterlocuteur(0x100) != nullptr; }));
  ASSERT_EQ(entite->Machine()->GetEtat(), ECC_ConnexionPrete);
  EXPECT_EQ(entite->GetTexteEtat(), u"Connecté au contrôleur");

  // The controller dies: back through 2 to the retry state.
  Journal->Changements.clear();
  ::kill(serveur.Pid(), SIGKILL);
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_ControleurTrouveOuDeconnecteDuServeur));
  EXPECT_TRUE(Journal->Contient(ECC_DeconnecteDuControleur, ECC_ControleurTrouveOuDeconnecteDuServeur));
  EXPECT_EQ(entite->GetInterlocuteur(0x100), nullptr);
  EXPECT_EQ(entite->GetEtatConnexion(), kEtatConnexionEnRecherche);
}

}  // namespace

namespace {

// End to end with the login: the test server as the controller with one
// account; the dialog shown once the peer is accepted and the entity on
// screen; the right password logs in and unlocks, the wrong one stops the
// search with its message and closes the connection.
TEST_F(ClientControleur, LoginAuControleurSurTcp) {
  nvtest::TServeurEssaiAdministration serveur({"--port-tcp", "0", "--compte-controleur", "jdupont:Mot de passe 1"});
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  TEntitePossedee<TEntiteRacine> entite = CreerAfficheeVersControleur(serveur.PortTcp());
  const auto saisir = [&](const char16_t* AMotDePasse) {
    EXPECT_TRUE(AttendreEtat(entite.get(), ECC_EnCoursDeSaisieDuLogin)) << Journal->Decrire();
    ASSERT_TRUE(EcransControleur->Dialogue);
    EXPECT_TRUE(EcransControleur->Dialogue->Visible);
    EXPECT_TRUE(EcransControleur->Dialogue->Saisie);
    EcransControleur->Gestion->SurLoginSaisi(TypeLoginChiffre::Create(u"jdupont"),
                                             TypeMotDePasseChiffre::Create(AMotDePasse));
  };

  // A wrong password: the message, the search stopped, the connection closed.
  saisir(u"mauvais");
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_RechercheSuspendue)) << Journal->Decrire();
  EXPECT_TRUE(Journal->Contient(ECC_EnCoursDeLogin, ECC_SuspendreRecherche));
  EXPECT_EQ(MessagesServeur(entite.get()),
            std::vector<std::string>{"Échec lors de l'identification|Causes possibles : \r\n- identifiant invalide\r\n- "
                                     "mot de passe incorrect\r\n- autorisations insuffisantes"});
  EXPECT_FALSE(entite->ClientTcp()->EstActif());
  EXPECT_FALSE(EcransControleur->Dialogue->Visible);
  EXPECT_TRUE(Verrou->Verrouille);

  // The user connects again, with the right password.
  entite->ExecuterActionConnexion(nullptr);
  saisir(u"Mot de passe 1");
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_EnEdition, 5000)) << Journal->Decrire() << ::testing::PrintToString(MessagesServeur(entite.get()));
  EXPECT_FALSE(Verrou->Verrouille);
  EXPECT_EQ(entite->LoginSaisi().GetValeur(), u"jdupont");
  EXPECT_EQ(entite->GetEtatConnexion(), kEtatConnexionEnEdition);
  EXPECT_EQ(entite->GetTexteEtat(), u"Connecté au contrôleur");
  // The version's caption names the logged-in user.
  EXPECT_TRUE(entite->GetLibelleVersion().starts_with(Console->LibelleApplication(0, TypeOptionsLibelleApplication{olaAvecGenre}) + u" - "))
      << ToUtf8(entite->GetLibelleVersion());
  EXPECT_TRUE(entite->Affichages()->GetItemFromID(kOngletListePlannings)->MettreAJour() ||
              entite->Affichages()->GetItemFromID(kOngletListePlannings)->Actif());
  EXPECT_TRUE(entite->Affichages()->GetItemFromID(kOngletListePlannings)->Actif());
  EXPECT_FALSE(EcransControleur->Dialogue->Visible);
  entite->ActualiserActionConnexion(nullptr);
  EXPECT_EQ(entite->ActionConnexion()->Caption(), u"Se déconnecter");

  // A web service created now connects with the logged-in user.
  const String identifiant = u"{6D1C2B3A-4E5F-4A7B-8C9D-0E1F2A3B4C5D}";
  TInitialisateurContexteClientsServeurSecondaire* initialisateur = entite->InitialisateurContexte().get();
  initialisateur->InitialiserContexte(identifiant, true, u"Service web", u"Publication", u"127.0.0.1", 21200);
  {
    const String fichier = initialisateur->CheminFichierParametres(identifiant);
    EXPECT_NE(fichier.find(identifiant), String::npos) << ToUtf8(fichier);
    EXPECT_TRUE(fichier.ends_with(u"ServiceWeb.xcfg")) << ToUtf8(fichier);
    const std::string xml = LireFichierNatif(fichier);
    EXPECT_NE(xml.find("PARAMETRESADMINISTRATIONADISTANCE"), std::string::npos) << xml;
    EXPECT_NE(xml.find("Service web"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("TCPACTIF"), std::string::npos) << xml;
    RefPtr<TPersistanceParametresApplicatif> relu = New<TPersistanceParametresApplicatif>(fichier, u"2026.0.0.0");
    RefPtr<TParametresConnexionServiceNTClient> service = New<TParametresConnexionServiceNTClient>(relu.get(), nullptr);
    EXPECT_EQ(service->GetLogin().GetValeur(), u"jdupont");
    EXPECT_FALSE(service->GetEmpreinte().GetValeur().empty());
    EXPECT_EQ(service->GetAdresseIP(), u"127.0.0.1");
    EXPECT_EQ(service->GetPortTCP(), 21200);
    EXPECT_EQ(service->GetMethodeLogin(), 0);
  }

  // Locking closes the controller's session and goes back to 6; unlocking
  // to 7, and the displayed entity shows the dialog again.
  ASSERT_TRUE(entite->SessionsUtilisateurs()->GetGestionSessionCourante()->GetSessionCourante());
  entite->SetVerrouille(true);
  EXPECT_EQ(entite->Machine()->GetEtat(), ECC_ConnecteAuControleur);
  EXPECT_FALSE(entite->SessionsUtilisateurs()->GetGestionSessionCourante()->GetSessionCourante());
  EXPECT_EQ(entite->GetEtatConnexion(), kEtatConnexionConnecte);
  entite->SetVerrouille(false);
  EXPECT_EQ(entite->Machine()->GetEtat(), ECC_ConnexionPrete);
  saisir(u"Mot de passe 1");
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_EnEdition)) << Journal->Decrire() << ::testing::PrintToString(MessagesServeur(entite.get()));
  EXPECT_TRUE(MessagesServeur(entite.get()).empty());

  // The controller dies: back through 2 to the retry state, and the tile says
  // why its connection went (the person did not ask for it).
  ::kill(serveur.Pid(), SIGKILL);
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_ControleurTrouveOuDeconnecteDuServeur)) << Journal->Decrire();
  EXPECT_EQ(entite->GetEtatConnexion(), kEtatConnexionEnRecherche);
  const std::vector<std::string> messages = MessagesServeur(entite.get());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0], "|La connexion au contrôleur 127.0.0.1 (port TCP " + std::to_string(serveur.PortTcp()) +
                             ") a été perdue : il s'est arrêté ou ne répond plus (un serveur arrêté arrête le "
                             "contrôleur qu'il porte). La console s'y reconnecte dès qu'il répond de nouveau.");
  // Its tries at that address meanwhile fail: not said on top of it (the
  // person was told it comes back by itself, not to check the settings).
  TEvenementErreurSocketTCP refus{eeConnect, 10061};
  entite->Module()->SurErreurSocket(refus);
  Attendre([] { return false; }, 1500);  // its own tries run meanwhile
  EXPECT_EQ(MessagesServeur(entite.get()), std::vector<std::string>{});
  EXPECT_FALSE(entite->Affichages()->GetItemFromID(kOngletListePlannings)->MettreAJour() &&
               entite->Affichages()->GetItemFromID(kOngletListePlannings)->Actif());
}

// A peer that answers as a controller but does not offer the login (a data
// server without its user base, another product at that port): the user
// reads what was asked of whom and what to check, not the bare identifier
// of the missing service. The channel's end, when it comes after the
// refusal stopped the search, leaves the search stopped: the connection and
// its dialog do not come back on their own.
TEST_F(ClientControleur, LoginNonProposeParLePairDitEnMots) {
  nvtest::TServeurEssaiAdministration serveur({"--port-tcp", "0"});
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  TEntitePossedee<TEntiteRacine> entite = CreerAfficheeVersControleur(serveur.PortTcp());
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_EnCoursDeSaisieDuLogin)) << Journal->Decrire();
  ASSERT_TRUE(EcransControleur->Dialogue);
  const RefPtr<IInterlocuteur> controleur = entite->GetInterlocuteur(kFonctionControleur);
  ASSERT_TRUE(controleur);
  EcransControleur->Gestion->SurLoginSaisi(TypeLoginChiffre::Create(u"demo"),
                                           TypeMotDePasseChiffre::Create(u"demonstration"));
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_RechercheSuspendue)) << Journal->Decrire();
  const std::vector<std::string> messages = MessagesServeur(entite.get());
  ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
  EXPECT_EQ(messages[0], "|La console a demandé au serveur 127.0.0.1 (port TCP " + std::to_string(serveur.PortTcp()) +
                             ") d'identifier son utilisateur, ce que ce serveur ne propose pas : ce n'est pas un "
                             "contrôleur, ni un serveur de données qui tient sa base d'utilisateurs.\r\nVérifiez, dans "
                             "« Paramètres de connexion », l'adresse et le port saisis, et le choix entre « Connexion "
                             "au contrôleur » et « Connexion au serveur ».");
  EXPECT_EQ(messages[0].find('{'), std::string::npos);
  EXPECT_FALSE(EcransControleur->Dialogue->Visible);

  // The channel's end arrives late (a loaded machine).
  entite->Interlocuteur()->GetAbonnes()->Diffuseur<IAbonneInterlocuteur>()->SurDeconnexion(controleur);
  EXPECT_FALSE(Attendre([&] { return entite->Machine()->GetEtat() != ECC_RechercheSuspendue; }, 1500))
      << Journal->Decrire();
  EXPECT_FALSE(EcransControleur->Dialogue->Visible);
  EXPECT_FALSE(entite->ClientTcp()->EstActif());
}

}  // namespace

namespace {

// Work of the test at each idle pass, those of a call's wait included.
class TPendantLesAttentes : public TServiceNorvaneNonReentrant {
 public:
  explicit TPendantLesAttentes(std::function<void()> AAction) : FAction(std::move(AAction)) {}
  bool Executer() override {
    FAction();
    return true;
  }

 private:
  std::function<void()> FAction;
};

// The controller killed while its login is asked (its dialog up), or while
// the login typed waits for its answer (the server stopped, then killed
// under the call): the dialog closes by itself, and the person reads why,
// once, with the controller's address; the console looks for it again on
// its own.
class ClientControleurPerduPendantLeLogin : public ClientControleur {
 protected:
  void Verifier(bool envoye) {
    nvtest::TServeurEssaiAdministration serveur({"--port-tcp", "0", "--compte-controleur", "jdupont:Mot de passe 1"});
    ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
    TEntitePossedee<TEntiteRacine> entite = CreerAfficheeVersControleur(serveur.PortTcp());
    ASSERT_TRUE(AttendreEtat(entite.get(), ECC_EnCoursDeSaisieDuLogin)) << Journal->Decrire();
    ASSERT_TRUE(EcransControleur->Dialogue);
    ASSERT_TRUE(EcransControleur->Dialogue->Visible);
    EXPECT_EQ(MessagesServeur(entite.get()), std::vector<std::string>{});
    bool tue = false;
    auto tuer = [&] {
      if (tue) return;
      tue = true;
      ::kill(serveur.Pid(), SIGKILL);
    };
    RefPtr<TPendantLesAttentes> pendant = New<TPendantLesAttentes>([&] {
      if (envoye && entite->Machine()->GetEtat() == ECC_EnCoursDeLogin) tuer();
    });
    pendant->SetActif(true);
    TServicesApplication::Ajouter(RefPtr<IServiceNorvane>(pendant.get()), dsiIdle, psiIndifferent, true);
    if (envoye) {
      ::kill(serveur.Pid(), SIGSTOP);
      EcransControleur->Gestion->SurLoginSaisi(TypeLoginChiffre::Create(u"jdupont"),
                                               TypeMotDePasseChiffre::Create(u"Mot de passe 1"));
    } else {
      tuer();
    }
    EXPECT_TRUE(AttendreEtat(entite.get(), ECC_ControleurTrouveOuDeconnecteDuServeur)) << Journal->Decrire();
    TServicesApplication::Enlever(pendant.get());
    EXPECT_TRUE(tue);
    EXPECT_FALSE(EcransControleur->Dialogue->Visible);
    EXPECT_EQ(MessagesServeur(entite.get()),
              std::vector<std::string>{"Connexion au contrôleur interrompue|Le contrôleur 127.0.0.1 (port TCP " +
                                       std::to_string(serveur.PortTcp()) +
                                       ") ne répond plus : la connexion n'a pas pu se faire, vous n'êtes pas "
                                       "connecté.\r\nLa console le recontacte d'elle-même et vous redemandera "
                                       "votre identifiant et votre mot de passe dès qu'il répondra."});
    EXPECT_TRUE(entite->InformationsMachine()->EstRechercheActive());
  }
};

TEST_F(ClientControleurPerduPendantLeLogin, SousLeDialogue) { Verifier(false); }
TEST_F(ClientControleurPerduPendantLeLogin, SousLAppelDuLogin) { Verifier(true); }

// The settings file of a secondary server prepared without a logged-in user:
// its labels, and, for a web service asked for it, the controller's address
// without credentials; nothing of the service for another kind of server.
TEST_F(ClientControleur, FichierDUnServeurSecondaireSansUtilisateurConnecte) {
  TEntitePossedee<TEntiteRacine> entite = Creer();
  entite->Machine()->SetActif(false);
  struct Cas {
    const char16_t* Identifiant;
    TypeGenreApplicationNorvane Genre;
    bool AvecService;
    bool ServiceEcrit;
  };
  const Cas cas[] = {
      {u"{11111111-2222-4333-8444-555555555555}", GANV_ServiceWeb, true, true},
      {u"{21111111-2222-4333-8444-555555555555}", GANV_ServiceWeb, false, false},
      {u"{31111111-2222-4333-8444-555555555555}", GANV_ServeurDonnees, true, false},
  };
  for (const Cas& c : cas) {
    RefPtr<TInitialisateurContexteClientsServeurSecondaire> initialisateur =
        New<TInitialisateurContexteClientsServeurSecondaire>(
            c.Genre, entite->StockageParametres(), nvtest::InformationConsoleEssai(),
            RefPtr<IAccesseurLectureSessionCourante>(entite->SessionsUtilisateurs()->GetGestionSessionCourante().get()),
            u"C:\\Norvane\\Serveur.Web.exe");
    initialisateur->InitialiserContexte(c.Identifiant, c.AvecService, u"Nom", u"Descriptif", u"10.0.0.4", 4321);
    const String fichier = initialisateur->CheminFichierParametres(c.Identifiant);
    EXPECT_TRUE(fichier.ends_with(u"Serveur.Web.xcfg")) << ToUtf8(fichier);
    const std::string xml = LireFichierNatif(fichier);
    EXPECT_NE(xml.find("<NOM>Nom</NOM>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("PARAMETRESSERVICENT") != std::string::npos, c.ServiceEcrit) << xml;
    if (c.ServiceEcrit) {
      EXPECT_NE(xml.find("10.0.0.4"), std::string::npos) << xml;
      EXPECT_EQ(xml.find("<LOGIN>"), std::string::npos) << xml;
    }
  }
}

}  // namespace

namespace {

// A port of the settings file that is no TCP port keeps the default, and
// the user is told through the root entity's server messages.
TEST_F(ClientControleur, PortIllisibleDuFichierSignaleALUtilisateur) {
  {
    TDomNoeud noeud = Persistance->AjouterNoeud(kNoeudParametresConnexionControleurOuServeur, 1, true);
    TXMLUtils::AjouterNoeudTexte(noeud, u"CONNEXIONDIRECTEAUSERVEUR", u"false");
    TXMLUtils::AjouterNoeudTexte(noeud, u"ADRESSEIPCONTROLEUR", u"127.0.0.1");
    TXMLUtils::AjouterNoeudTexte(noeud, u"PORTCONTROLEUR", u"70000");
    ASSERT_TRUE(Persistance->EcrireFichier());
  }
  TEntitePossedee<TEntiteRacine> entite = Creer();
  entite->Machine()->SetActif(false);
  EXPECT_EQ(entite->ClientTcp()->GetPort(), 21200);
  EXPECT_EQ(entite->ClientTcp()->AdresseDistant(), u"127.0.0.1");
  EXPECT_EQ(entite->Module()->GenreServeurAttendu(), GANV_Controleur);
  const std::vector<std::string> messages = MessagesServeur(entite.get());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("« 70000 »"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("21200"), std::string::npos) << messages[0];
}

}  // namespace

namespace {

// The maker the root entity is given: what it was asked with.
class TGestionInstanciateurEssai
    : public TAvecInterfaces<TObjetInterfacable, IGestionInstanciateurParametresServiceNT> {
 public:
  TGestionInstanciateurEssai() : TAvecInterfaces(true) {}
  RefPtr<IInstanciateurParametresServiceNT> CreerInstanciateur(RefPtr<IInformationApplication> AInformation,
                                                               RefPtr<IEcouteurParametresServiceNT> AEcouteur,
                                                               RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                                                               const String& ACheminExecutable) override {
    ++Appels;
    Information = AInformation;
    AvecEcouteur = AEcouteur != nullptr;
    GestionBase = AGestionBase;
    Chemin = ACheminExecutable;
    return New<TGestionInstanciateurParametresServiceNTServiceWebTS>()->CreerInstanciateur(
        AInformation, AEcouteur, AGestionBase, ACheminExecutable);
  }
  int Appels = 0;
  RefPtr<IInformationApplication> Information;
  bool AvecEcouteur = true;
  RefPtr<IGestionBaseUtilisateurs> GestionBase;
  String Chemin;
};

// The root entity makes its instantiator of Windows-service parameters once,
// with its identity, its user base and the servers' executable; a
// publication's service then takes the published name of the base's
// publication of that GUID, and no account.
TEST_F(ClientControleur, LInstanciateurDesServicesDePublicationSuitLaBaseDeLEntite) {
  RefPtr<TGestionInstanciateurEssai> gestion = New<TGestionInstanciateurEssai>();
  TEntitePossedee<TEntiteRacine> entite(NewObject<TEntiteRacine>(
      RefPtr<IPersistanceParametresApplicatif>(Persistance.get()),
      RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
      RefPtr<IGestionTraitementDiffere>(Traitements.get()), Console, RefPtr<IDossierSpecial>(Dossiers.get()),
      u"/opt/norvane/ServiceWeb.exe", RefPtr<IAttente>(Attente.get()), GANV_AdminServiceWeb, GANV_ServiceWeb, nullptr,
      [this] { return Maintenant; }, nullptr, RefPtr<IGestionInstanciateurParametresServiceNT>(gestion.get())));
  entite->Machine()->SetActif(false);
  EXPECT_EQ(gestion->Appels, 1);
  EXPECT_EQ(gestion->Information, entite->InformationApplication());
  EXPECT_FALSE(gestion->AvecEcouteur);
  EXPECT_EQ(gestion->GestionBase.get(),
            static_cast<IGestionBaseUtilisateurs*>(entite->GestionBaseUtilisateurs().get()));
  EXPECT_EQ(gestion->Chemin, u"/opt/norvane/ServiceWeb.exe");

  RefPtr<IInstanciateurParametresServiceNT> instanciateur = entite->InstanciateurParametresServiceNT();
  ASSERT_TRUE(instanciateur);
  const String guid = GUIDToString(NewGUID());
  RefPtr<IParametresServicesNT> avant = instanciateur->CreerParametres(guid);
  ASSERT_TRUE(avant);
  EXPECT_TRUE(avant->GetIdentifiant().starts_with(u"SVCWEBTS")) << ToUtf8(avant->GetIdentifiant());
  EXPECT_EQ(avant->GetExecutable(), u"/opt/norvane/ServiceWeb.exe");
  EXPECT_TRUE(avant->GetCompte().FValeurChiffree.empty()) << "no account";
  EXPECT_TRUE(avant->GetMotDePasseCompte().FValeurChiffree.empty());
  EXPECT_NE(avant->GetTitreService().find(guid), String::npos) << ToUtf8(avant->GetTitreService());

  // The base learns the publication: its published name names the service.
  TBaseXiUTI* base = entite->GestionBaseUtilisateurs()->GetBase();
  ASSERT_NE(base, nullptr);
  const uint32_t donnees = nvtest::CreerServeurDonnees(base->ServeursDonnees(), u"LYCEE");
  ASSERT_NE(donnees, 0u);
  TypeServeurSecondaire publication = base->ServeursSecondaires()->ArticleVide();
  publication.GUID = guid;
  publication.NumeroServeurDonnees = donnees;
  publication.Genre = GSS_ServeurServiceWeb;
  publication.NomPublie = u"LYCEE - SW";
  ASSERT_NE(base->ServeursSecondaires()->CreerArticle(publication), 0u);
  RefPtr<IParametresServicesNT> apres = instanciateur->CreerParametres(guid);
  ASSERT_TRUE(apres);
  EXPECT_EQ(apres->GetIdentifiant(), avant->GetIdentifiant()) << "the service keeps its identifier";
  EXPECT_NE(apres->GetTitreService().find(u"LYCEE - SW"), String::npos) << ToUtf8(apres->GetTitreService());
}

// Without a maker given, the web service's.
TEST_F(ClientControleur, SansFabriqueLInstanciateurEstCeluiDuServiceWeb) {
  TEntitePossedee<TEntiteRacine> entite = Creer();
  entite->Machine()->SetActif(false);
  auto* instanciateur = dynamic_cast<TInstanciateurParametresServiceNTServiceWebTSModeLanceur*>(
      entite->InstanciateurParametresServiceNT().get());
  ASSERT_NE(instanciateur, nullptr);
  EXPECT_EQ(instanciateur->CheminExecutable(), u"/opt/norvane/ServiceWeb.exe");
}

}  // namespace
