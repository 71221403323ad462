// Instances of the application between real processes (this test program in
// a child mode), the signal to the running instance, and the session records.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "application/information/ImplInformationApplication.h"
#include "application/instances/ImplGestionInstancesApplication.h"
#include "application/instances/ImplInformationsSessionApplicative.h"
#include "application/instances/ImplInformationsSessionClientExecutable.h"
#include "communication/channels/MessagesInterProcessus.h"
#include "foundation/system/InfosSysteme.h"
#include "platform/system/NamedPresence.h"
#include "platform/system/SettingsRoot.h"
#include "tests/application/ProcessusEssai.h"

namespace {

// The parent and its child processes build the same description here, so they arrive at the same
// instance names. A change to these values also changes the names expected in the tests below.
RefPtr<IInformationApplication> Console() {
  return New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb, TypeVersion::Create({2024, 0, 5, 0}),
                                      win64, FRANCE, sedAucune);
}

}  // namespace

// A second console: reserves its place (ANbMax from the arguments), writes
// "vrai" or the message, then holds its place until killed when asked.
NV_MODE_ENFANT(InstanceConsole) {
  // The arguments are the result file, "global" or any other word for a local scope, the number of
  // places, and an optional fourth whose mere presence makes the child hold its place.
  auto gestion = New<TGestionInstancesApplication>(Console().get(), arguments.at(1) == "global", 4, u"LOCAL");
  String message;
  const bool reserve = gestion->VerifierInstances(std::stoi(arguments.at(2)), message, true);
  // The stream is a temporary, closed at the end of this statement, so the parent can read the
  // answer while the child is still asleep.
  std::ofstream(arguments.at(0)) << (reserve ? std::string("vrai") : ToUtf8(message));
  // The place is held as long as gestion and the process live. The limit of 60 seconds keeps a
  // child from staying behind if the parent never kills it.
  if (reserve && arguments.size() > 3) std::this_thread::sleep_for(std::chrono::seconds(60));
  return reserve ? 0 : 1;
}

// The third argument says how many version numbers enter the name: 4 gives 2024.0.5.0 and 2 gives
// 2024.0, so with 2 the consoles that differ only in later numbers share their places. The first
// place has the bare name; the others add their number to it.
TEST(GestionInstancesApplication, LeNomSuitLApplicationSaVersionSonPaysEtSonSuffixe) {
  auto locale = New<TGestionInstancesApplication>(Console().get(), false, 4, u"LOCAL");
  EXPECT_EQ(locale->GetNomInstance(), u"Local\\Administration Service web TESSARO2024.0.5.0FRLOCAL");
  EXPECT_EQ(locale->NomPlace(1), locale->GetNomInstance());
  EXPECT_EQ(locale->NomPlace(3), u"Local\\Administration Service web TESSARO2024.0.5.0FRLOCAL3");
  EXPECT_GE(locale->GetMessageInstance(), kPremierMessageEnregistre);
  auto globale = New<TGestionInstancesApplication>(Console().get(), true, 2, u"DISTANT");
  EXPECT_EQ(globale->GetNomInstance(), u"Global\\Administration Service web TESSARO2024.0FRDISTANT");
  // The message number follows the name, so a signal meant for one kind of console is not taken
  // for that of another.
  EXPECT_NE(globale->GetMessageInstance(), locale->GetMessageInstance());
}

TEST(GestionInstancesApplication, UneSecondeConsoleEstRefuseeEtSignaleLaPremiere) {
  const auto dossier = nvtest::FreshFolder("instances");
  auto premiere = New<TGestionInstancesApplication>(Console().get(), false, 4, u"LOCAL");
  // The listener must exist before the child starts, because the child sends its signal while it
  // is being refused.
  TEcouteurMessagesInterProcessus ecouteur;  // the first console's window
  String message;
  ASSERT_TRUE(premiere->VerifierInstances(1, message, true));
  EXPECT_TRUE(message.empty());

  // Same scope, same suffix and a maximum of one: the child finds the only place taken, writes the
  // refusal and ends with code 1.
  HANDLE seconde = CreateProcess(essai::DepartEnfant("InstanceConsole", {(dossier / "r").string(), "local", "1"}));
  EXPECT_EQ(essai::AttendreFin(seconde), 1u);
  CloseHandle(seconde);
  EXPECT_EQ(essai::LireFichier(dossier / "r"), "Cette application ne peut être lancée qu'une seule fois sur ce poste.");
  // The first one is told, with the sender's session.
  TypeMessageInterProcessus recu;
  ASSERT_TRUE(ecouteur.Attendre(recu, 20000));
  // No number is passed between the processes: both derive it from the same instance name.
  EXPECT_EQ(recu.Message, premiere->GetMessageInstance());
  EXPECT_EQ(recu.WParam, SessionIdProcessusCourant());
  EXPECT_EQ(recu.Drapeaux, kDiffusionPremierPlanAutorise);

  // A console in remote mode ("DISTANT") runs beside it.
  auto autre = New<TGestionInstancesApplication>(Console().get(), false, 4, u"DISTANT");
  // The suffix is part of the name, so the single place of "DISTANT" is free although that of
  // "LOCAL" is taken.
  EXPECT_TRUE(autre->ReserverInstance(1));
}

TEST(GestionInstancesApplication, TroisPlacesPourTroisConsolesPasQuatre) {
  const auto dossier = nvtest::FreshFolder("trois");
  std::vector<HANDLE> enfants;
  for (const char* nom : {"1", "2"}) {
    // Each child is started only after the one before has written its answer, so the first two
    // places are surely taken when the test goes on.
    enfants.push_back(
        CreateProcess(essai::DepartEnfant("InstanceConsole", {(dossier / nom).string(), "global", "3", "tenir"})));
    ASSERT_EQ(essai::AttendreFichier(dossier / nom), "vrai");
  }
  auto troisieme = New<TGestionInstancesApplication>(Console().get(), true, 4, u"LOCAL");
  // An instance is reported as running although one of the three places is still free; it does not
  // mean that a reservation would fail.
  EXPECT_TRUE(troisieme->InstanceEnCours(3));
  ASSERT_TRUE(troisieme->ReserverInstance(3));
  // Its place is the third: the probe of the third place now finds it taken.
  HANDLE h = CreateNamedPresence(troisieme->NomPlace(3));
  // Creating a presence that exists still returns a handle, so only the last error tells that it
  // was taken. It has to be read before CloseHandle, which may change it.
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(h);
  // Without the fourth argument this child would end at once even if it got a place, so the wait
  // below cannot hang for a minute.
  HANDLE quatrieme = CreateProcess(essai::DepartEnfant("InstanceConsole", {(dossier / "4").string(), "global", "3"}));
  EXPECT_EQ(essai::AttendreFin(quatrieme), 1u);
  CloseHandle(quatrieme);
  EXPECT_EQ(essai::LireFichier(dossier / "4"), "Cette application ne peut être lancée que 3 fois sur ce poste.");
  for (HANDLE e : enfants) {
    TerminateProcess(e, 0);
    // Waits for the real end of each child, so that its place is free again before the next test
    // runs.
    essai::AttendreFin(e);
    CloseHandle(e);
  }
}

TEST(GestionInstancesApplication, UneSondeLibreNeLaisseRienDerriereElle) {
  // The suffix "SONDE" is used by this test alone, so any presence file that carries it comes from
  // the probe below.
  auto gestion = New<TGestionInstancesApplication>(Console().get(), false, 4, u"SONDE");
  EXPECT_FALSE(gestion->InstanceEnCours(2));
  size_t fichiers = 0;
  std::error_code ec;
  // With the error code given, a missing folder yields an empty walk instead of an exception, and
  // the count stays at zero.
  for (const auto& e :
       std::filesystem::recursive_directory_iterator(SettingsAreaFolder(SettingsArea::Locks) / "presence", ec))
    if (e.path().filename().string().find("SONDE") != std::string::npos) ++fichiers;
  EXPECT_EQ(fichiers, 0u);
}

TEST(GestionInstancesApplication, LaPlaceGlobaleDUnAutreUtilisateurCompteCommePrise) {
  auto gestion = New<TGestionInstancesApplication>(Console().get(), true, 4, u"AUTRE");
  ASSERT_TRUE(gestion->ReserverInstance(1));
  nvtest::DonnerAUtilisateurSansPrivileges(MachineLocksFolder() / "presence" / "aucun");
  // The child process runs as another user while gestion keeps the place. The lambda returns an
  // empty text on success, otherwise the step that went wrong: the place must be seen as taken and
  // must also be impossible to reserve.
  EXPECT_EQ(nvtest::DansProcessusSansPrivileges([]() -> std::string {
              auto autre = New<TGestionInstancesApplication>(Console().get(), true, 4, u"AUTRE");
              if (!autre->InstanceEnCours(1)) return "place vue libre";
              if (autre->ReserverInstance(1)) return "place prise";
              return "";
            }),
            "");
}

TEST(GestionInstancesApplication, LeMessageDUnAutreUtilisateurEstIgnore) {
  TEcouteurMessagesInterProcessus ecouteur;
  // The listener's socket, reached before the sender gives up its rights.
  std::string chemin;
  // The listener's file lies in a folder named after the user and starts with the process number,
  // which tells it from the listeners of other processes.
  for (const auto& e : std::filesystem::directory_iterator(SettingsRoot() / "messages" / std::to_string(getuid())))
    if (e.path().filename().string().rfind("ecouteur-" + std::to_string(getpid()) + "-", 0) == 0)
      chemin = e.path().string();
  ASSERT_FALSE(chemin.empty());
  const int emetteur = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  // The address was zeroed and at most its size less one is copied, so the path always ends with a
  // terminator.
  std::strncpy(adresse.sun_path, chemin.c_str(), sizeof adresse.sun_path - 1);
  ASSERT_EQ(::connect(emetteur, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse), 0);
  // One of our datagrams: mark, message, parameters, flags, sender.
  unsigned char datagramme[32] = {};
  // The mark fills bytes 0 to 3 and the message number bytes 4 to 7; the rest stays zero.
  const uint32_t marque = 0x4D495057, numero = 0xC123;
  std::memcpy(datagramme, &marque, 4);
  std::memcpy(datagramme + 4, &numero, 4);
  // The send itself must succeed: the message is then ignored by the listener and not merely
  // stopped on its way.
  EXPECT_EQ(nvtest::DansProcessusSansPrivileges([&]() -> std::string {
              return ::send(emetteur, datagramme, sizeof datagramme, 0) == sizeof datagramme ? "" : "non envoyé";
            }),
            "");
  TypeMessageInterProcessus recu;
  EXPECT_FALSE(ecouteur.Attendre(recu, 200));
  // The same datagram from this user is heard.
  ASSERT_EQ(::send(emetteur, datagramme, sizeof datagramme, 0), static_cast<ssize_t>(sizeof datagramme));
  // Same bytes on the same socket, only the sending user differs. This shows that the datagram was
  // well formed and that the silence above came from its sender.
  ASSERT_TRUE(ecouteur.Attendre(recu, 20000));
  EXPECT_EQ(recu.Message, numero);
  ::close(emetteur);
}

TEST(InformationsSession, LesEnregistrementsDeSession) {
  auto applicative = New<TInformationsSessionApplicative>(PNV_TS, GANV_AdminServiceWeb, TypeVersion::Create({2024, 1}));
  EXPECT_EQ(applicative->GetGenreProduit(), PNV_TS);
  EXPECT_EQ(applicative->GetVersion(), TypeVersion::Create({2024, 1}));
  auto client = New<TInformationsSessionClientExecutable>(PNV_TS, GANV_Client, TypeVersion::Create({2024, 1}),
                                                          ML_ModeEnseignant, u"localhost", false, GUID{});
  EXPECT_FALSE(client->GetConnexionDirecte());
  EXPECT_EQ(client->GetNomPoste(), u"localhost");
  const GUID passerelle = StringToGUID(u"{11111111-2222-3333-4444-555555555555}");
  client->SetIdentifiantPasserelle(passerelle);
  // Setting the gateway identifier is enough to make the connection direct; the client was built
  // with false and a zero identifier.
  EXPECT_TRUE(client->GetConnexionDirecte());
  EXPECT_EQ(client->GetIdentifiantPasserelle(), passerelle);
  EXPECT_EQ(LibelleModeDeLogin(ML_VodUrizozev), u"Vie Scolaire");
  EXPECT_EQ(LibelleModeDeLogin(client->GetModeDeLogin()), u"Enseignant");
}
