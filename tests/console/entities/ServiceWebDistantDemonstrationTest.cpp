// The console's web-service entity for a server administered through its
// address: `norvane-demo` over TCP (its remote-administration port), with the
// console's user-base loader. A user of the server's base logs in: the
// console reads the base and opens that user's administrative session (the
// user's rights are read in that base), and the tabs' services answer. The
// anonymous server administrator gets no session through a remote channel:
// the login the server took is then undone, its message shown, and the entity
// stays locked.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "administration/remote/I_ServiceFournisseurJournalEvenements.h"
#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "application/update/RecensementMiseAJour.h"
#include "database/InitialisationDatabase.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "userbase/base/I_GestionBaseUtilisateurs.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/sessions/DroitAdministrationServeur.h"
#include "userbase/sessions/DroitAdministrationUtilisateurs.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userscreens/InitialisationUserscreens.h"
#include "userscreens/loading/GestionASBaseUTI.h"

#ifndef NV_NORVANE_DEMO
#define NV_NORVANE_DEMO "norvane-demo"
#endif

namespace fs = std::filesystem;

namespace service_web_distant_demonstration {

class TServiceWebDistantDemo : public TGestionServeurAdministreServiceWebTS {
 public:
  using TGestionServeurAdministreServiceWebTS::TGestionServeurAdministreServiceWebTS;

 protected:
  uint32_t EtatServiceWindows() override { return 0; }
};

class ServiceWebDistantDemonstration : public nvtest::TAdministrationEssai {
 protected:
  void SetUp() override {
    TAdministrationEssai::SetUp();
    RecenserDatabase();
    // The server's update client, as the console knows it.
    RecenserMiseAJour();
    InitialiserUserscreens();
    Racine = nvtest::FreshFolder("racine-demo-distante-sessions");
    ::setenv("NORVANE_ROOT", Racine.c_str(), 1);
  }
  void TearDown() override {
    FinaliserUserscreens();
    TAdministrationEssai::TearDown();
  }
  // The server with its remote-administration port (0 when it did not say it).
  std::unique_ptr<nvtest::TServeurEssaiAdministration> Demarrer(uint16_t& APort) {
    auto serveur = std::make_unique<nvtest::TServeurEssaiAdministration>(
        std::vector<std::string>{"--sans-annonce", "--port-udp", "0", "--port-tcp", "0", "--port-admin", "0"},
        NV_NORVANE_DEMO);
    APort = 0;
    const std::string& ligne = serveur->LigneAnnonce();
    const size_t champ = ligne.rfind(" admin=");
    if (champ != std::string::npos) APort = static_cast<uint16_t>(std::stoul(ligne.substr(champ + 7)));
    return serveur;
  }
  // As the console makes a server added by its address: no identifier.
  nvtest::TEntitePossedee<TServiceWebDistantDemo> Entite(uint16_t APort) {
    sockaddr_storage adresse{};
    auto& a = reinterpret_cast<sockaddr_in&>(adresse);
    a.sin_family = AF_INET;
    a.sin_port = htons(APort);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return nvtest::TEntitePossedee<TServiceWebDistantDemo>(NewObject<TServiceWebDistantDemo>(
        RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheSocket>(adresse)), u"",
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()),
        nvtest::InformationConsoleEssai(CreerInformationApplicationConsole()->GetVersion()), nullptr,
        RefPtr<IAttente>(Attente.get()), nullptr));
  }
  std::string EtatGarde() const {
    std::ifstream f(Racine / "demonstration" / "etat-demonstration.xml", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  static RefPtr<ISessionUtilisateur> SessionCourante(TGestionServeurAdministre* AEntite) {
    return AEntite->SessionsUtilisateurs()->GetGestionSessionCourante()->GetSessionCourante();
  }
  // The operations journal as the journal tab asks it.
  static String Journal(TGestionServeurAdministre* AEntite) {
    RefPtr<IInterlocuteur> pair = AEntite->GetInterlocuteur(kMasqueJournal);
    if (!pair) return {};
    RefPtr<IInterface> proxy;
    if (!pair->GetListeProxies()->TryGetServiceDeGuid(IServiceFournisseurJournalEvenements::IID, proxy) || !proxy)
      return {};
    return static_cast<IServiceFournisseurJournalEvenements*>(proxy.get())->GetJournal({u"HIST"}, 0);
  }
  static constexpr int32_t kMasqueJournal = 256;
  fs::path Racine;
};

struct TCasUtilisateurDistant {
  const char16_t* Login;
  bool AdministrateurDeLaBase;
};

}  // namespace service_web_distant_demonstration

using namespace service_web_distant_demonstration;

// A user of the base, administrator or not, gets the session of that user,
// read in the base the loader holds; the rights follow the user's record.
TEST_F(ServiceWebDistantDemonstration, UnUtilisateurDeLaBaseOuvreSaSessionParTcp) {
  uint16_t port = 0;
  auto serveur = Demarrer(port);
  ASSERT_TRUE(serveur->Pret()) << serveur->LigneAnnonce();
  ASSERT_NE(port, 0) << serveur->LigneAnnonce();

  for (const TCasUtilisateurDistant& cas :
       {TCasUtilisateurDistant{u"claire.martin", true}, TCasUtilisateurDistant{u"sophie.bernard", false}}) {
    SCOPED_TRACE(ToUtf8(cas.Login));
    Ecrans->Informations.clear();
    auto entite = Entite(port);
    EXPECT_FALSE(entite->EstLocal());
    ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); })) << ToUtf8(entite->DerniereErreur());
    TGestionASBaseUTI* chargeur = entite->GetObjet<TGestionASBaseUTI>();
    ASSERT_NE(chargeur, nullptr);
    EXPECT_EQ(entite->BaseUtilisateurs(), chargeur->GestionBase());

    Ecrans->Saisies = {{cas.Login, u"demonstration"}};
    ASSERT_TRUE(entite->Deverrouiller()) << (Ecrans->Informations.empty() ? "" : ToUtf8(Ecrans->Informations[0]));
    EXPECT_TRUE(Ecrans->Informations.empty()) << ToUtf8(Ecrans->Informations[0]);
    EXPECT_FALSE(entite->Verrouille());
    EXPECT_FALSE(Verrou->Verrouille);
    ASSERT_TRUE(chargeur->BaseChargee());

    // The session is the user's own, its Qui read in the loaded base.
    RefPtr<ISessionUtilisateur> session = SessionCourante(entite.get());
    ASSERT_NE(session, nullptr);
    auto* qui = dynamic_cast<TQuiAdminServeurUTI*>(session->GetQui());
    ASSERT_NE(qui, nullptr);
    TBaseXiUTI* base = chargeur->GestionBase()->GetBase();
    const uint32_t numero = base->Utilisateurs()->ChercherParLoginTexte(cas.Login);
    ASSERT_NE(numero, 0u);
    EXPECT_EQ(qui->GetNumeroUtilisateur(), numero);
    EXPECT_EQ(qui->GetLogin().GetValeur(), String(cas.Login));
    EXPECT_EQ(qui->EstAdminBasePotentiel(), cas.AdministrateurDeLaBase);
    EXPECT_EQ(ExtensionSession<IDroitAdministrationUtilisateurs>(session.get()) != nullptr, cas.AdministrateurDeLaBase);
    // Neither is a super administrator: no administration of the server itself.
    EXPECT_EQ(ExtensionSession<IDroitAdministrationServeur>(session.get()), nullptr);

    // The journal tab's service answers, with this login in it.
    String journal;
    try {
      journal = Journal(entite.get());
    } catch (const std::exception& e) {
      FAIL() << e.what();
    }
    EXPECT_NE(journal.find(u"Connexion : " + String(cas.Login)), String::npos) << ToUtf8(journal);

    // A change of the base: the server decides by the user's rights.
    bool refusee = false;
    String message;
    try {
      ServiceUtilisateur(base)->ModifierNom(numero, u"Nom-Change");
    } catch (const std::exception& e) {
      refusee = true;
      message = FromUtf8(e.what());
    }
    EXPECT_EQ(refusee, !cas.AdministrateurDeLaBase) << ToUtf8(message);
    if (refusee) EXPECT_EQ(message, u"Vos droits sont insuffisants pour effectuer cette modification.");

    // Locked with the padlock: the session goes; unlocked again: it is back.
    entite->SetVerrouille(true);
    EXPECT_EQ(SessionCourante(entite.get()), nullptr);
    Ecrans->Saisies = {{cas.Login, u"demonstration"}};
    ASSERT_TRUE(entite->Deverrouiller());
    session = SessionCourante(entite.get());
    ASSERT_NE(session, nullptr);
    qui = dynamic_cast<TQuiAdminServeurUTI*>(session->GetQui());
    ASSERT_NE(qui, nullptr);
    EXPECT_EQ(qui->GetLogin().GetValeur(), String(cas.Login));
  }
}

// The server takes the demonstration account as its anonymous administrator;
// through a remote channel the console opens no such session. The message
// shows, the entity and the console's lock stay locked, and a later login
// of a user of the base still goes through.
TEST_F(ServiceWebDistantDemonstration, SansSessionPossibleLeLoginAccepteEstDefaitEtLEntiteResteVerrouillee) {
  uint16_t port = 0;
  auto serveur = Demarrer(port);
  ASSERT_TRUE(serveur->Pret()) << serveur->LigneAnnonce();
  auto entite = Entite(port);
  ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); })) << ToUtf8(entite->DerniereErreur());

  Ecrans->Saisies = {{u"demo", u"demonstration"}};
  EXPECT_FALSE(entite->Deverrouiller());
  EXPECT_EQ(Ecrans->Informations, std::vector<String>{u"Aucun Qui trouvé pour cette session !"});
  EXPECT_TRUE(entite->Verrouille());
  EXPECT_TRUE(Verrou->Verrouille);
  EXPECT_EQ(SessionCourante(entite.get()), nullptr);
  // The server did take it.
  EXPECT_TRUE(Attendre([&] { return EtatGarde().find("Connexion : demo") != std::string::npos; }));
  // The console forgot the login's token: its calls no longer carry it.
  EXPECT_EQ(entite->MemorisationJeton()->GetJeton(), TypeJetonLogin{});

  Ecrans->Informations.clear();
  Ecrans->Saisies = {{u"claire.martin", u"demonstration"}};
  ASSERT_TRUE(entite->Deverrouiller());
  EXPECT_TRUE(Ecrans->Informations.empty());
  EXPECT_FALSE(Verrou->Verrouille);
  EXPECT_NE(SessionCourante(entite.get()), nullptr);
}
