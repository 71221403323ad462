// `norvane-demo` administered from another machine: a console's remote
// entity (a server added by its address and port) reaches the server's
// remote-administration port over TCP, is asked for its login as over the
// pipe (a wrong password refused with the server's message, the right one
// gives the services), and a peer outside the allowed ranges is turned away.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "administration/remote/I_ServiceASAdministrationDistance.h"
#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "application/update/RecensementMiseAJour.h"
#include "database/InitialisationDatabase.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"

namespace fs = std::filesystem;

namespace {

using nvtest::TEntitePossedee;
using nvtest::TServeurEssaiAdministration;

class TServiceWebDistant : public TGestionServeurAdministreServiceWebTS {
 public:
  using TGestionServeurAdministreServiceWebTS::TGestionServeurAdministreServiceWebTS;

 protected:
  uint32_t EtatServiceWindows() override { return 0; }
};

class AdministrationADistanceDemonstrationTest : public nvtest::TAdministrationEssai {
 protected:
  void SetUp() override {
    TAdministrationEssai::SetUp();
    RecenserDatabase();
    // The server's update client, as the console knows it.
    RecenserMiseAJour();
    Racine = nvtest::FreshFolder("racine-demo-distante");
    ::setenv("NORVANE_ROOT", Racine.c_str(), 1);
  }
  // The server with its remote-administration port; 0 when it did not say it.
  std::unique_ptr<TServeurEssaiAdministration> Demarrer(uint16_t& APortAdministration) {
    auto serveur = std::make_unique<TServeurEssaiAdministration>(
        std::vector<std::string>{"--sans-annonce", "--port-udp", "0", "--port-tcp", "0", "--port-admin", "0"});
    APortAdministration = 0;
    const std::string& ligne = serveur->LigneAnnonce();
    const size_t champ = ligne.rfind(" admin=");
    if (champ != std::string::npos) APortAdministration = static_cast<uint16_t>(std::stoul(ligne.substr(champ + 7)));
    return serveur;
  }
  TEntitePossedee<TServiceWebDistant> Entite(uint16_t APort) {
    sockaddr_storage adresse{};
    auto& a = reinterpret_cast<sockaddr_in&>(adresse);
    a.sin_family = AF_INET;
    a.sin_port = htons(APort);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return TEntitePossedee<TServiceWebDistant>(NewObject<TServiceWebDistant>(
        RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheSocket>(adresse)), u"",
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()),
        nvtest::InformationConsoleEssai(CreerInformationApplicationConsole()->GetVersion()), nullptr,
        RefPtr<IAttente>(Attente.get()), nullptr));
  }
  std::string EtatDuServeur() const {
    std::ifstream f(Racine / "demonstration" / "etat-demonstration.xml");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  fs::path Racine;
};

}  // namespace

TEST_F(AdministrationADistanceDemonstrationTest, UneConsoleDistanteSIdentifieParTcpEtObtientLesServices) {
  uint16_t port = 0;
  auto serveur = Demarrer(port);
  ASSERT_TRUE(serveur->Pret()) << serveur->LigneAnnonce();
  ASSERT_NE(port, 0) << "pas de port d'administration à distance : " << serveur->LigneAnnonce();
  EXPECT_NE(port, serveur->PortTcp());

  TEntitePossedee<TServiceWebDistant> entite = Entite(port);
  EXPECT_FALSE(entite->EstLocal());
  ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); })) << ToUtf8(entite->DerniereErreur());
  Ecrans->Saisies = {{u"demo", u"mauvais"}, {u"demo", u"demonstration"}};
  EXPECT_TRUE(entite->Deverrouiller());
  EXPECT_EQ(Ecrans->Informations, std::vector<String>{u"Identifiant ou mot de passe incorrect"});
  EXPECT_EQ(Ecrans->CaptionsLogin.size(), 2u);
  EXPECT_FALSE(entite->Verrouille());
  EXPECT_TRUE(Attendre([&] { return EtatDuServeur().find("Connexion : demo") != std::string::npos; }));

  // The services answer: remote administration is on, on the port listened on.
  RefPtr<IInterlocuteur> pair = entite->GetInterlocuteur(0x100);
  ASSERT_NE(pair, nullptr);
  auto service = pair->GetListeProxies()->GetService<IServiceASAdministrationDistance>();
  TypeParametresAdministrationDistance parametres{};
  TypePlagesIp plages;
  String message;
  service->GetParametresAdministration(parametres, plages, message);
  EXPECT_TRUE(parametres.Activer);
  EXPECT_EQ(parametres.PortTCP, port);
  EXPECT_EQ(message, u"Administration à distance active");

  // 127.0.0.1 no longer allowed: a new console is turned away at once, the
  // one connected keeps its session; allowed again, a new one connects.
  TypePlagesIp ailleurs;
  ailleurs.PlagesIpv4.push_back({{10, 0, 0, 0}, {10, 0, 0, 255}});
  service->AffecterPlagesIpAutorisees(ailleurs);
  {
    TEntitePossedee<TServiceWebDistant> refusee = Entite(port);
    ASSERT_TRUE(Attendre([&] { return !refusee->DerniereErreur().empty(); }));
    EXPECT_FALSE(refusee->EstConnecte());
  }
  service->GetParametresAdministration(parametres, plages, message);
  EXPECT_EQ(plages.PlagesIpv4, ailleurs.PlagesIpv4);
  service->AffecterPlagesIpAutorisees(TypePlagesIp{{{{127, 0, 0, 0}, {127, 255, 255, 255}}}, {}});
  TEntitePossedee<TServiceWebDistant> admise = Entite(port);
  EXPECT_TRUE(Attendre([&] { return admise->EstConnecte(); })) << ToUtf8(admise->DerniereErreur());

  // Remote administration switched off: refused too.
  service->SetParametresAdministration(false, u"0.0.0.0", port);
  TEntitePossedee<TServiceWebDistant> eteinte = Entite(port);
  ASSERT_TRUE(Attendre([&] { return !eteinte->DerniereErreur().empty(); }));
  EXPECT_FALSE(eteinte->EstConnecte());
}

// A port already taken: the server stops before it says it is ready.
TEST_F(AdministrationADistanceDemonstrationTest, UnPortDejaPrisArreteLeServeur) {
  uint16_t port = 0;
  auto premier = Demarrer(port);
  ASSERT_NE(port, 0) << premier->LigneAnnonce();
  TServeurEssaiAdministration second(
      std::vector<std::string>{"--sans-annonce", "--port-udp", "0", "--port-admin", std::to_string(port)});
  EXPECT_FALSE(second.Pret()) << second.LigneAnnonce();
  EXPECT_TRUE(Attendre([&] { return second.Termine(); }));
}
