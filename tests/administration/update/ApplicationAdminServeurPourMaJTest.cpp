/*
 * Runs the console's update application against child processes that play the local update service
 * and the remote web-service servers. Each test sets the process switches and clears old traces,
 * checks that any children it started are ready, then lets Execute run to its end with an idle
 * loop in place. The outcome is read from the version the application kept, the calls the service
 * printed and the lines of the trace file. Switches and traces outlive a single object, so this
 * setup has to come before Execute.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "administration/InitialisationAdministration.h"
#include "administration/update/ApplicationAdminServeurPourMaJ.h"
#include "application/InitialisationApplication.h"
#include "application/information/ImplInformationApplication.h"
#include "application/information/LigneDeCommande.h"
#include "communication/InitialisationCommunication.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "platform/io/NamedPipes.h"
#include "serialisation/Serialisation.h"
#include "tests/application/BoucleEssai.h"
#include "tests/application/ClientSvcMajEssai.h"
#include "tests/application/ServiceMajEssai.h"
#include "tests/support/TestSupport.h"

namespace {

void RecenserMiseAJourEssai() {
  nvtest::RecenserClientSvcMajEssai();
  RecenserAdministration();
}

// The run of a console at 2.1.0.2, its remote servers given by the test:
// each address is the name of a pipe (the fake servers serve pipes).
class TApplicationMajEssai : public TApplicationAdminServeurPourMaJ {
 public:
  TApplicationMajEssai(IInformationApplication* AInformation, std::vector<TypeServeurAdministreADistance> AServeurs)
      : TApplicationAdminServeurPourMaJ(AInformation, GANV_ServiceWeb), FServeurs(std::move(AServeurs)) {
    // The address is used as a pipe name and the port is ignored, so in these tests a port only
    // helps to recognise its server in the trace.
    SetFabriquePointDAttache([](const TypeServeurAdministreADistance& AServeur) {
      return RefPtr<IPointDAttacheCanauxCommunication>(
          NewObject<TPointDAttacheClientTubeNomme>(AServeur.AdresseServeur, AccesClientTubes, 0));
    });
  }

 protected:
  void Initialiser() override {
    TApplicationAdminServeurPourMaJ::Initialiser();
    // Runs after the base class's own setup and replaces the list it left: servers already there
    // are removed, so only the test's are contacted. An empty FServeurs therefore means that there
    // is nobody to ask.
    RefPtr<IListeServeursAdministresADistance> liste = GetExtension<IListeServeursAdministresADistance>();
    for (const TypeServeurAdministreADistance& s : liste->GetServeurs()) liste->SupprimerServeur(s.Identifiant);
    for (const TypeServeurAdministreADistance& s : FServeurs) liste->AjouterServeur(s);
  }

 private:
  std::vector<TypeServeurAdministreADistance> FServeurs;
};

TypeServeurAdministreADistance ServeurMajEssai(const std::string& ATube, uint16_t APort) {
  TypeServeurAdministreADistance s;
  s.AdresseServeur = FromUtf8(ATube);
  s.PortServeur = APort;
  s.Nom = u"Serveur " + FromUtf8(ATube);
  return s;
}

// The process id keeps test programs running at the same time off each other's pipes: process 42
// with "a" gets a name ending in Maj42a. The same suffix gives the same name again, which is how a
// server and its address are matched without keeping the string.
std::string TubeMajEssai(const std::string& ANom) {
  return "\\\\.\\pipe\\Norvane\\Essai\\Maj" + std::to_string(::getpid()) + ANom;
}

// A remote web-service server played by the fake service's second mode.
std::unique_ptr<nvtest::TServiceMajEssai> ServeurWebEssai(const std::string& ATube, const std::string& AVersion,
                                                          std::vector<std::string> AAutres = {}) {
  // The extra arguments go last, after the version and the pipe.
  std::vector<std::string> args = {"--serveur-web", AVersion, "--tube", ATube};
  args.insert(args.end(), AAutres.begin(), AAutres.end());
  return std::make_unique<nvtest::TServiceMajEssai>(args);
}

RefPtr<IInformationApplication> ConsoleMajEssai(std::initializer_list<uint32_t> AVersion) {
  return RefPtr<IInformationApplication>(New<TInformationApplication>(
      u"EDT", PNV_TS, GANV_AdminServiceWeb, TypeVersion::Create(AVersion), win64, FRANCE, sedAucune).get());
}

// The lines of the run's trace, found under the settings root.
std::vector<std::string> LignesTraceMaj() {
  std::vector<std::string> lignes;
  for (const auto& f : std::filesystem::recursive_directory_iterator(nvtest::SettingsRoot())) {
    // The file name and both parent folders must match, so a trace written elsewhere under the
    // root is not read, and the tests expecting its lines fail.
    if (f.path().filename() != "MisesAJour.traces" || f.path().parent_path().filename() != "TracesMaj" ||
        f.path().parent_path().parent_path().filename() != "Journaux")
      continue;
    std::ifstream in(f.path());
    std::string l;
    while (std::getline(in, l)) lignes.push_back(l);
  }
  return lignes;
}

// Without this, lines left by an earlier test would satisfy or break the next one's checks. The
// paths are collected first so that nothing is removed while the folders are being walked.
void EffacerTracesMaj() {
  std::vector<std::filesystem::path> traces;
  for (const auto& f : std::filesystem::recursive_directory_iterator(nvtest::SettingsRoot()))
    if (f.path().filename() == "MisesAJour.traces") traces.push_back(f.path());
  for (const auto& t : traces) std::filesystem::remove(t);
}

// Searches inside the line because each one starts with its date. Returns the first match, or npos
// when there is none.
size_t IndiceLigne(const std::vector<std::string>& ALignes, const std::string& ATexte) {
  for (size_t i = 0; i < ALignes.size(); ++i)
    if (ALignes[i].find(ATexte) != std::string::npos) return i;
  return std::string::npos;
}

}  // namespace

TEST(ApplicationAdminServeurPourMaJ, DeuxServeursUneSeuleDemandeApresLesDeuxReponses) {
  RecenserMiseAJourEssai();
  EffacerTracesMaj();
  // The "-traces" switch is needed for the trace read below; the previous switches come back when
  // this object goes.
  nvtest::TParametresProcessusEssaiMaj parametres({u"/opt/norvane/console", u"-maj", u"-traces"});
  nvtest::TServiceMajEssai service;
  ASSERT_TRUE(service.Pret());
  auto serveur4 = ServeurWebEssai(TubeMajEssai("a"), "2.1.0.4");
  auto serveur9 = ServeurWebEssai(TubeMajEssai("b"), "2.1.0.9");
  ASSERT_TRUE(serveur4->Pret() && serveur9->Pret());
  // Runs the idle services during Execute, so it has to stay alive until the application has
  // finished.
  essai::Boucle boucle;
  RefPtr<IInformationApplication> console = ConsoleMajEssai({2, 1, 0, 2});
  TApplicationMajEssai application(console.get(), {ServeurMajEssai(TubeMajEssai("a"), 21201),
                                                   ServeurMajEssai(TubeMajEssai("b"), 21202)});
  application.Execute();
  EXPECT_EQ(application.MeilleureVersion(), TypeVersion::Create({2, 1, 0, 9}));
  EXPECT_EQ(application.NombreConnexionsAttendues(), 0u);
  // One request, for the best version (downloaded first: not yet available).
  EXPECT_EQ(service.Compter("APPEL InstallerVersion"), 1);
  EXPECT_EQ(service.Compter("APPEL InstallerVersion 2.1.0.9"), 1);
  EXPECT_EQ(service.Compter("APPEL TelechargerVersion 2.1.0.9"), 1);
  // The trace: both versions received before the best one is chosen.
  const std::vector<std::string> trace = LignesTraceMaj();
  ASSERT_FALSE(trace.empty());
  EXPECT_NE(IndiceLigne(trace, "Lancement de la mise à jour de "), std::string::npos);
  EXPECT_NE(IndiceLigne(trace, "Demarrage connexion sur " + TubeMajEssai("a") + " (port 21201)"), std::string::npos);
  const size_t r4 = IndiceLigne(trace, "Réception version 2.1.0.4");
  const size_t r9 = IndiceLigne(trace, "Réception version 2.1.0.9");
  const size_t meilleure = IndiceLigne(trace, "Meilleure version 2.1.0.9");
  // These checks must stop the test: npos is the largest size_t, so a missing "Meilleure version"
  // line would let both order checks pass, and the line is indexed further down. The two
  // receptions may come in either order.
  ASSERT_NE(r4, std::string::npos);
  ASSERT_NE(r9, std::string::npos);
  ASSERT_NE(meilleure, std::string::npos);
  EXPECT_LT(r4, meilleure);
  EXPECT_LT(r9, meilleure);
  // Dated lines: "dd/mm/yyyy hh:nn:ss:zzz : text".
  EXPECT_EQ(trace[meilleure].substr(2, 1), "/");
  EXPECT_NE(trace[meilleure].find(" : Meilleure version"), std::string::npos);
}

TEST(ApplicationAdminServeurPourMaJ, SansServeurLaMiseAJourFinitAussitot) {
  RecenserMiseAJourEssai();
  EffacerTracesMaj();
  nvtest::TParametresProcessusEssaiMaj parametres({u"/opt/norvane/console", u"-maj"});
  essai::Boucle boucle;
  RefPtr<IInformationApplication> console = ConsoleMajEssai({2, 1, 0, 2});
  TApplicationMajEssai application(console.get(), {});
  const auto debut = std::chrono::steady_clock::now();
  application.Execute();
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(5));
  EXPECT_TRUE(application.MeilleureVersion().EstVide());
  // Without "traces" the trace writes nothing.
  EXPECT_TRUE(LignesTraceMaj().empty());
}

// Servers that give no usable version: another kind, a version of four
// numbers whose fourth is above 127 (the console's is not), one that connects
// but never says a word (awaited only up to its bound), one that is not there.
TEST(ApplicationAdminServeurPourMaJ, ServeursSansVersionUtileEtServeurMuet) {
  RecenserMiseAJourEssai();
  EffacerTracesMaj();
  nvtest::TParametresProcessusEssaiMaj parametres({u"/opt/norvane/console", u"-maj", u"-traces"});
  nvtest::TServiceMajEssai service;
  ASSERT_TRUE(service.Pret());
  auto controleur = ServeurWebEssai(TubeMajEssai("c"), "2.1.0.9", {"--genre", "5"});
  auto haute = ServeurWebEssai(TubeMajEssai("h"), "2.1.0.200");
  // Its second number, 2 against the console's 1, is what sets this one apart.
  auto autreMajeure = ServeurWebEssai(TubeMajEssai("m"), "2.2.0.9");
  ASSERT_TRUE(controleur->Pret() && haute->Pret() && autreMajeure->Pret());
  // A listening socket nobody ever answers on.
  const String tubeMuet = FromUtf8(TubeMajEssai("muet"));
  const std::filesystem::path chemin = NamedPipeSocketPath(tubeMuet);
  std::filesystem::create_directories(chemin.parent_path());
  // The kernel completes connections to a listening socket even if nobody accepts them, so the
  // client gets connected and then waits for an answer that does not come.
  const int muet = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  // The address was zeroed and the last byte is left alone, so the path stays terminated.
  std::strncpy(adresse.sun_path, chemin.c_str(), sizeof adresse.sun_path - 1);
  ASSERT_EQ(::bind(muet, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  ASSERT_EQ(::listen(muet, 4), 0);
  essai::Boucle boucle;
  RefPtr<IInformationApplication> console = ConsoleMajEssai({2, 1, 0, 2});
  TApplicationMajEssai application(
      console.get(), {ServeurMajEssai(TubeMajEssai("c"), 1), ServeurMajEssai(TubeMajEssai("h"), 2),
                      ServeurMajEssai(TubeMajEssai("m"), 3), ServeurMajEssai(ToUtf8(tubeMuet), 4),
                      ServeurMajEssai(TubeMajEssai("absent"), 5)});
  // This bound ends the wait on the mute server; the trace line with port 4 checks that it was
  // reached.
  application.SetDelaiMaxReponseServeur(800);
  const auto debut = std::chrono::steady_clock::now();
  application.Execute();
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(20));
  ::close(muet);
  EXPECT_TRUE(application.MeilleureVersion().EstVide());
  // The bare prefix counts every call, so not even a download was asked for.
  EXPECT_EQ(service.Compter("APPEL"), 0);
  const std::vector<std::string> trace = LignesTraceMaj();
  EXPECT_NE(IndiceLigne(trace, "Aucune réponse de " + ToUtf8(tubeMuet) + " (port 4) : délai dépassé."),
            std::string::npos);
  EXPECT_EQ(IndiceLigne(trace, "Meilleure version"), std::string::npos);
}

TEST(ApplicationAdminServeurPourMaJ, UneVersionHauteEstPriseParUneConsoleHaute) {
  RecenserMiseAJourEssai();
  EffacerTracesMaj();
  nvtest::TParametresProcessusEssaiMaj parametres({u"/opt/norvane/console", u"-maj"});
  nvtest::TServiceMajEssai service;
  auto haute = ServeurWebEssai(TubeMajEssai("h2"), "2.1.0.200");
  ASSERT_TRUE(service.Pret() && haute->Pret());
  essai::Boucle boucle;
  RefPtr<IInformationApplication> console = ConsoleMajEssai({2, 1, 0, 130});
  TApplicationMajEssai application(console.get(), {ServeurMajEssai(TubeMajEssai("h2"), 1)});
  application.Execute();
  EXPECT_EQ(application.MeilleureVersion(), TypeVersion::Create({2, 1, 0, 200}));
  EXPECT_EQ(service.Compter("APPEL InstallerVersion 2.1.0.200"), 1);
}
