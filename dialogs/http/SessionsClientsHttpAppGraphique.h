// The HTTP sessions of the graphical programs: the application's sessions plus
// what needs a screen (the HTTP configuration dialog, the proxy credentials
// asked of the user), and the check that the program reaches the Internet.
#pragma once

#include <functional>

#include "controls/dialogs/NVMessages.h"
#include "internet/sessions/SessionsClientsHttp.h"

class TNVHTMLViewer;
class TNVCustomHTMLViewer;
class THtmlContent;

namespace forms {
class TControl;
}

NV_RESOURCESTRING(SHttpDemandeAuthentification, u"Demande d'authentification");
NV_RESOURCESTRING(SHttpAuthentifiezVous, u"Veuillez vous authentifier auprès du serveur proxy %s");
NV_RESOURCESTRING(SHttpVerificationConnexion, u"Vérification de la connexion Internet");
NV_RESOURCESTRING(SHttpAccesInternetOk, u"%s parvient à accéder à internet.");
NV_RESOURCESTRING(SHttpAccesInternetKo, u"%s ne parvient pas à accéder à internet.");
NV_RESOURCESTRING(SHttpConseilTester, u"Testez la configuration HTTP depuis le menu ");
NV_RESOURCESTRING(SHttpConseilMenu, u"Configuration > Configuration HTTP...");
NV_RESOURCESTRING(SHttpConseilProxy, u"(Configuration serveur proxy souvent nécessaire dans les établissements).");
NV_RESOURCESTRING(SHttpConseilMisesAJour,
                  u"Vérifiez que toutes les mises à jour Windows sont appliquées, y compris les mises à jour "
                  u"facultatives comme la mise à jour des certificats racines.");
NV_RESOURCESTRING(SHttpConseilAntivirus, u"Vérifiez que votre anti-virus ne bloque pas le processus %0:s.");
NV_RESOURCESTRING(SHttpConseilPareFeu,
                  u"Vérifiez que le pare-feu de votre ordinateur autorise le processus %0:s à utiliser les ports "
                  u"http (80) et https (443).");
NV_RESOURCESTRING(SHttpConseilPareFeuReseau,
                  u"Le cas échéant, vérifiez que le pare-feu de votre réseau ne filtre pas ce qui transite par les "
                  u"ports http (80) et https (443).");

struct ISessionsClientsHttpAppGraphique : IInterface {
  NV_IID("{8F4D2B61-1C0A-4E57-9B3E-6A5D9C2F7E18}", IInterface);
  // Opens the HTTP configuration dialog modally; returns once it is closed.
  virtual void AfficherConfiguration(forms::TControl* AOwner, IAttente* AAttente, bool AProposer) = 0;
};

class TSessionsClientsHttpAppGraphique
    : public TAvecInterfaces<TSessionsClientsHttp, ISessionsClientsHttpAppGraphique> {
  NV_CLASSE(TSessionsClientsHttpAppGraphique, TSessionsClientsHttp);

 public:
  using TAvecInterfaces::TAvecInterfaces;

  void AfficherConfiguration(forms::TControl* AOwner, IAttente* AAttente, bool AProposer) override;
  // The login-and-password dialog; True with the typed credentials.
  bool DemanderInfoAuthProxy(StringView AProxy, TypeInfoAuthHttp& AInfoAuth) override;
};

// The HTML text of the box that explains why the program does not reach the Internet.
String TexteProblemeInternet(StringView ANomApplication);

// The viewer of that text, 550 pixels wide and at most 400 high (taller text
// scrolls); the caller frees it after the box.
TNVHTMLViewer* CreerVueProblemeInternet(StringView ANomApplication);

// The information box of an Internet access that does not work; a click on
// any link of its viewer closes it (OK) and asks for the configuration
// dialog, without following the link.
class TNVInformationProblemeInternet : public TNVInformation {
  NV_OBJET(TNVInformationProblemeInternet, TNVInformation);

 public:
  TNVInformationProblemeInternet(TComponent* AOwner, TNVHTMLViewer* AViewer);
  bool DemandeConfiguration() const { return FDemandeConfiguration; }

 protected:
  // A new density lays the text out again at once, at the viewer's scaled
  // width, and the box takes the new size (its content size is not scaled by
  // the box itself once given).
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  void SurLien(TNVCustomHTMLViewer* ASender, THtmlContent* AContenu, bool& AExecuter);

  bool FDemandeConfiguration = false;
};

// A test of the configuration run with the endless wait form titled ATitre
// shown (when the program has its wait forms).
TypeTabResultatsTestsConfigClientsHttp TesterAvecPatienceHttp(
    const String& ATitre, const std::function<TypeTabResultatsTestsConfigClientsHttp()>& ATest);

// Bits of `AProtocoles`.
inline constexpr int32_t kAccesInternetHttp = 1;
inline constexpr int32_t kAccesInternetHttps = 2;
// Bit of `AOptions`: say so when access works.
inline constexpr int32_t kAccesInternetSignalerSucces = 1;

// Tests the current configuration; when a required protocol is not reached,
// explains the usual causes in a box whose link opens the configuration
// dialog into the search of a better one, then tests again. Calls ASurSucces
// when access works; answers whether it does.
bool VerifierAccesInternet(ISessionsClientsHttp* ASessions, IAttente* AAttente, int32_t AProtocoles,
                           int32_t AOptions, const std::function<void()>& ASurSucces = nullptr);
