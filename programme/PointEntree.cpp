#include "programme/PointEntree.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "administration/discovery/ApplicationInstallationAdminADistance.h"
#include "administration/update/ApplicationAdminServeurPourMaJ.h"
#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "application/information/LigneDeCommande.h"
#include "application/objects/ApplicationFermetureApplicationSoeurs.h"
#include "application/services/ApresPremierAffichage.h"
#include "dialogs/application/ApplicationConfigAdminWindows.h"
#include "platform/forms/Forms.h"
#include "programme/ApplicationAdminServeur.h"
#include "programme/InitialisationProgramme.h"

namespace {

constexpr const char16_t* kParametreFermetureAppSoeurs = u"FERMETUREAPPSOEURS";

// The modes that show no window (the update run, the installation of the
// remote administration, the closing of the siblings): as the factory
// chooses them, from the process parameters.
bool ModeSansFenetre() {
  const String premier = ParametreProcessus(1);
  if (premier == kParametreConfigAdminWindows) return false;
  return TLigneDeCommande::ParametrePresent(u"maj") || premier == kParametreInstallationAdminADistance ||
         premier == kParametreFermetureAppSoeurs;
}

int32_t CodeSortie(TApplicationNorvane* AApplication) {
  if (auto* fermeture = dynamic_cast<TApplicationFermetureApplicationSoeurs*>(AApplication))
    return fermeture->CodeSortie();
  if (auto* console = dynamic_cast<TApplicationAdminServeur*>(AApplication)) return console->CodeSortie();
  return 0;
}

void SignalerErreur(const char* AMessage) {
  std::fprintf(stderr, "%s\n", AMessage);
  std::fflush(stderr);
}

}  // namespace

std::unique_ptr<TApplicationNorvane> InstanceApplicationAdminServiceWebTS() {
  RefPtr<IInformationApplication> information = CreerInformationApplicationConsole();
  const String premier = ParametreProcessus(1);
  if (premier == kParametreConfigAdminWindows)
    return std::make_unique<TApplicationConfigAdminWindows>(information.get(), ParametreProcessus(2));
  if (TLigneDeCommande::ParametrePresent(u"maj"))
    return std::make_unique<TApplicationAdminServeurPourMaJ>(information.get(), GANV_ServiceWeb);
  if (premier == kParametreInstallationAdminADistance)
    return std::make_unique<TApplicationInstallationAdminADistance>(information.get(), nullptr);
  if (premier == kParametreFermetureAppSoeurs) return std::make_unique<TApplicationFermetureApplicationSoeurs>();
  return std::make_unique<TApplicationAdminServiceWebTS>(
      information.get(), nullptr, std::vector<uint16_t>(std::begin(kPortsInterditsConsole), std::end(kPortsInterditsConsole)));
}

int ExecuterProgramme(int argc, const char* const* argv) {
  int32_t code = 0;
  try {
    // The form library's application exists before the libraries' start-up
    // (the drawing base gives its fonts to the window system). The modes that
    // show no window need no display.
    DefinirParametresProcessus(argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM")) {
      if (ModeSansFenetre())
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      else if (std::getenv("DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);  // the console's windows are X11 windows
    }
    std::unique_ptr<forms::TApplication> boucle = std::make_unique<forms::TApplication>();
    InitialiserProgramme(argc, argv);
    std::unique_ptr<TApplicationNorvane> application = InstanceApplicationAdminServiceWebTS();
    // The console's writes of default settings wait for its first window
    // (its main form ends the wait); whatever still waits is done once the
    // main loop is left, or on the way out of a failed start.
    struct TFinAttente {
      bool Ouverte = false;
      ~TFinAttente() {
        if (Ouverte) TerminerAttentePremierAffichage();
      }
    } attente;
    if (dynamic_cast<TApplicationAdminServiceWebTS*>(application.get())) {
      OuvrirAttentePremierAffichage();
      attente.Ouverte = true;
    }
    application->Execute();
    TerminerAttentePremierAffichage();
    code = CodeSortie(application.get());
    application.reset();
    FinaliserProgramme();
  } catch (const Exception& e) {
    SignalerErreur(ToUtf8(e.ClassName() + u": " + e.Message()).c_str());
    return 1;
  } catch (const std::exception& e) {
    SignalerErreur(e.what());
    return 1;
  }
  return code;
}
