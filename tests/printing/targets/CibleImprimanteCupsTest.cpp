// The printer target on a real CUPS queue: a CUPS server started by the
// test with a configuration of its own (its folders and its socket in the
// test's settings root), one stopped queue that keeps the jobs it receives
// in its spool; the console's printer object reaches it through Qt and
// libcups (CUPS_SERVER), and the job's document is read back from the spool.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/forms/Printers.h"
#include "printing/targets/CibleRapportImprimante.h"
#include "tests/platform/forms/printing/EssaiImpression.h"
#include "tests/printing/EssaiRapport.h"

extern char** environ;

using namespace forms;
using namespace essai_rapport;

namespace cible_imprimante_cups_essai {

// A PostScript printer description whose queue takes PDF as it comes (no filter).
const char* const kDescriptionImprimante = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ESSAI.PPD"
*Manufacturer: "Norvane"
*Product: "(Essai)"
*ModelName: "Norvane Essai"
*ShortNickName: "Norvane Essai"
*NickName: "Norvane Essai"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*ImageableArea Letter/US Letter: "18 18 594 774"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/US Letter: "612 792"
)ppd";

// cupsd in the foreground, its whole configuration under `dossier`; stopped (by its pid) when this ends.
class ServeurCups {
 public:
  explicit ServeurCups(const std::filesystem::path& dossier) : dossier_(dossier) {
    for (const char* d : {"conf/ppd", "spool", "cache", "etat", "journaux"})
      std::filesystem::create_directories(dossier_ / d);
    socket_ = (dossier_ / "cups.sock").string();
    std::ofstream(dossier_ / "conf" / "cupsd.conf")
        << "Listen " << socket_ << "\nBrowsing No\nWebInterface No\nLogLevel info\nDefaultAuthType None\n"
        << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    std::ofstream(dossier_ / "conf" / "cups-files.conf")
        << "ServerRoot " << (dossier_ / "conf").string() << "\nRequestRoot " << Spool().string()
        << "\nCacheDir " << (dossier_ / "cache").string() << "\nStateDir " << (dossier_ / "etat").string()
        << "\nTempDir " << Spool().string() << "\nErrorLog " << (dossier_ / "journaux" / "error_log").string()
        << "\nAccessLog " << (dossier_ / "journaux" / "access_log").string()
        << "\nPageLog " << (dossier_ / "journaux" / "page_log").string() << "\nSandboxing Relaxed\n";
    // Stopped: the queue keeps each job's document in its spool.
    std::ofstream(dossier_ / "conf" / "printers.conf")
        << "<DefaultPrinter Essai>\nInfo Essai\nDeviceURI file:///dev/null\nState Stopped\n"
        << "StateMessage En attente\nAccepting Yes\nShared No\n</DefaultPrinter>\n";
    std::ofstream(dossier_ / "conf" / "ppd" / "Essai.ppd") << kDescriptionImprimante;
  }
  ~ServeurCups() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int statut = 0;
      ::waitpid(pid_, &statut, 0);
    }
  }
  ServeurCups(const ServeurCups&) = delete;
  ServeurCups& operator=(const ServeurCups&) = delete;

  // Starts it and waits (10 s at most) until its socket answers.
  bool Demarrer(std::string& erreur) {
    const std::string programme = Programme();
    if (programme.empty()) {
      erreur = "cupsd introuvable (paquet cups-daemon)";
      return false;
    }
    const std::string c = (dossier_ / "conf" / "cupsd.conf").string();
    const std::string s = (dossier_ / "conf" / "cups-files.conf").string();
    const char* argv[] = {programme.c_str(), "-f", "-c", c.c_str(), "-s", s.c_str(), nullptr};
    if (::posix_spawn(&pid_, programme.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      pid_ = -1;
      erreur = "cupsd non lancé";
      return false;
    }
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < fin) {
      if (Repond()) return true;
      int statut = 0;
      if (::waitpid(pid_, &statut, WNOHANG) == pid_) {
        pid_ = -1;
        erreur = "cupsd s'est arrêté : " + Journal();
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    erreur = "cupsd ne répond pas : " + Journal();
    return false;
  }

  const std::string& Socket() const { return socket_; }
  std::filesystem::path Spool() const { return dossier_ / "spool"; }
  std::string Journal() const {
    std::ifstream in(dossier_ / "journaux" / "error_log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  static std::string Programme() {
    for (const char* p : {"/usr/sbin/cupsd", "/sbin/cupsd", "/usr/local/sbin/cupsd"})
      if (::access(p, X_OK) == 0) return p;
    return std::string();
  }
  bool Repond() const {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", socket_.c_str());
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
  }

  std::filesystem::path dossier_;
  std::string socket_;
  pid_t pid_ = -1;
};

// CUPS_SERVER set to `serveur` for the test's life, then as it was. libcups
// reads it once, at the first request of a thread, and keeps it: when an
// earlier test of the process listed the system's printers (libcups then
// loaded by Qt's printing), libcups is told of the change each time.
class ServeurCupsDuProcessus {
 public:
  explicit ServeurCupsDuProcessus(const std::string& serveur) {
    if (const char* ancien = std::getenv("CUPS_SERVER")) ancien_ = ancien;
    avait_ = std::getenv("CUPS_SERVER") != nullptr;
    ::setenv("CUPS_SERVER", serveur.c_str(), 1);
    DireALibcups(serveur.c_str());
  }
  ~ServeurCupsDuProcessus() {
    avait_ ? ::setenv("CUPS_SERVER", ancien_.c_str(), 1) : ::unsetenv("CUPS_SERVER");
    DireALibcups(nullptr);  // back to the default, CUPS_SERVER read again
  }
  ServeurCupsDuProcessus(const ServeurCupsDuProcessus&) = delete;
  ServeurCupsDuProcessus& operator=(const ServeurCupsDuProcessus&) = delete;

 private:
  static void DireALibcups(const char* serveur) {
    void* libcups = ::dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!libcups) return;  // not loaded yet: it will read CUPS_SERVER
    if (auto* definir = reinterpret_cast<void (*)(const char*)>(::dlsym(libcups, "cupsSetServer")))
      definir(serveur);
    ::dlclose(libcups);
  }

  std::string ancien_;
  bool avait_ = false;
};

// The documents of the jobs in the spool ("d<job>-<document>").
std::vector<std::filesystem::path> DocumentsEnAttente(const std::filesystem::path& spool) {
  std::vector<std::filesystem::path> documents;
  for (const auto& e : std::filesystem::directory_iterator(spool))
    if (e.path().filename().string().rfind("d", 0) == 0) documents.push_back(e.path());
  return documents;
}

TEST(CibleImprimanteCups, UneFileCupsRecoitUnTravailDuBonNombreDePages) {
  ServeurCups serveur(Racine() / "cups");
  ASSERT_LT(serveur.Socket().size(), sizeof(sockaddr_un{}.sun_path));
  std::string erreur;
  ASSERT_TRUE(serveur.Demarrer(erreur)) << erreur;
  // The system's printers (no virtual one), reached at this server.
  ServeurCupsDuProcessus serveurDuProcessus(serveur.Socket());
  ::unsetenv("NORVANE_IMPRIMANTES_VIRTUELLES");
  std::unique_ptr<TPrinter> ancienne(SetPrinter(new TPrinter));
  ASSERT_EQ(Printer()->Printers().size(), 1u) << serveur.Journal();
  EXPECT_EQ(Printer()->Printers()[0], u"Essai");
  EXPECT_EQ(Printer()->PrinterIndex(), 0);

  {
    TRapport rapport;
    auto* cible = new TCibleRapportImprimante(&rapport);
    rapport.ListeCibles().AjouterCible(cible, impCibleImprimante);
    rapport.SetCibleRapport(cible, impCibleImprimante);
    rapport.Options().FAvecDate = false;
    rapport.Options().FNomDuJob = u"Relevé";
    for (int i = 0; i < 3; ++i) new TImprimableTableau(&rapport, Tableau(2, 2));
    EXPECT_TRUE(rapport.Lancer());
  }
  delete SetPrinter(ancienne.release());

  const std::vector<std::filesystem::path> documents = DocumentsEnAttente(serveur.Spool());
  ASSERT_EQ(documents.size(), 1u) << serveur.Journal();
  essai_impression::LecturePdf pdf(essai_impression::Lire(documents[0]));
  ASSERT_TRUE(pdf.Lue());
  EXPECT_EQ(pdf.Pages(), 3);
}

}  // namespace cible_imprimante_cups_essai
