/*
 * Connects a main window to the rest of the system: a timer polls a local socket, messages from
 * the same user and session are kept, and the two known message numbers raise the window or end
 * the application. The socket and the timer's activity follow the window handle, opened in
 * CreateWnd and closed in DestroyWnd, while the message numbers are fixed once in the constructor.
 * Services arrive through a thread-local slot, so they must be handed over before the window is
 * created. Shortcut filtering and the throttled refresh are separate paths that call virtual hooks
 * of the subclass.
 */
#include "dialogs/application/NVFenetrePrincipaleCommune.h"

#include "application/information/InfosVersionExecutable.h"
#include "communication/channels/GestionMessagesWindowsInterProcessus.h"
#include "communication/channels/MessagesInterProcessus.h"
#include "controls/dates/NVCalendar.h"
#include "controls/edits/I_Saisies.h"
#include "controls/html/NVHTMLViewer.h"
#include "dialogs/application/MessagesSessionCourante.h"
#include "listparts/tree/NVTreeviewListe.h"
#include "platform/core/Exception.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/loop/MessageQueue.h"
#include "platform/loop/Timer.h"
#include "platform/system/SystemInfo.h"

namespace {

// Handed over by the creator, taken by the next main window of the thread.
thread_local TypeServicesFenetrePrincipale gServicesTransmis;

constexpr uint64_t kIntervalleActualisationMs = 500;
// How often the window's socket is looked at.
constexpr unsigned kIntervalleMessagesMs = 100;

}  // namespace

// The slot holds one set per thread, so a second call before the window is created replaces the
// first.
void TNVFenetrePrincipaleCommune::TransmettreServices(const TypeServicesFenetrePrincipale& AServices) {
  gServicesTransmis = AServices;
}

// The constructor copies the slot without emptying it, so its references last until this call or
// the next handover.
void TNVFenetrePrincipaleCommune::LibererServicesTransmis() { gServicesTransmis = TypeServicesFenetrePrincipale(); }

TNVFenetrePrincipaleCommune::TNVFenetrePrincipaleCommune(TComponent* AOwner)
    : TComposantAvecInterfaces(AOwner), FServices(gServicesTransmis) {
  // With no instance manager the number stays 0, which TraiterMessageInterProcessus takes as no
  // such request.
  FMessagePremierPlan = FServices.GestionInstances ? FServices.GestionInstances->GetMessageInstance() : 0;
  FMessageArret = EnregistrerMessageInterProcessus(NomFichierExecutable(), OIP_ArretDemande);
  FMinuterieMessages = new TTimer(this);
  FMinuterieMessages->SetEnabled(false);
  FMinuterieMessages->SetInterval(kIntervalleMessagesMs);
  FMinuterieMessages->SetOnTimer(TNotifyEvent(this, &TNVFenetrePrincipaleCommune::SurMinuterieMessages));
}

TNVFenetrePrincipaleCommune::~TNVFenetrePrincipaleCommune() = default;

void TNVFenetrePrincipaleCommune::CreateWnd() {
  TComposantAvecInterfaces::CreateWnd();
  try {
    FEcouteur = std::make_unique<TEcouteurMessagesInterProcessus>();
    AutoriserMessages(*FEcouteur, {FMessagePremierPlan, FMessageArret}, 1);
    // Comes last, so that a failure above leaves the timer stopped.
    FMinuterieMessages->SetEnabled(true);
  } catch (const Exception&) {
    // Without its socket the window simply hears no other process.
    FEcouteur.reset();
  }
}

void TNVFenetrePrincipaleCommune::DestroyWnd() {
  FMinuterieMessages->SetEnabled(false);
  FEcouteur.reset();
  TComposantAvecInterfaces::DestroyWnd();
}

void TNVFenetrePrincipaleCommune::DoShow() {
  AvantAffichage();
  TComposantAvecInterfaces::DoShow();
}

void TNVFenetrePrincipaleCommune::SurMinuterieMessages(TObject*) { TraiterMessagesInterProcessus(); }

int32_t TNVFenetrePrincipaleCommune::TraiterMessagesInterProcessus() {
  if (!FEcouteur) return 0;
  int32_t traites = 0;
  TypeMessageInterProcessus message;
  // Empties the socket in one pass; a message with another number is consumed but not counted.
  while (LireMessageDeLaSession(*FEcouteur, message))
    if (TraiterMessageInterProcessus(message)) ++traites;
  return traites;
}

bool TNVFenetrePrincipaleCommune::TraiterMessageInterProcessus(const TypeMessageInterProcessus& AMessage) {
  if (FMessagePremierPlan != 0 && AMessage.Message == FMessagePremierPlan) {
    DWORD session = 0;
    if (CurrentSessionId(session) != ERROR_SUCCESS || AMessage.WParam != session) return false;
    VenirAuPremierPlan();
    return true;
  }
  if (FMessageArret != 0 && AMessage.Message == FMessageArret) {
    TerminerApplication();
    return true;
  }
  return false;
}

void TNVFenetrePrincipaleCommune::TerminerApplication() {
  if (forms::TApplication* application = forms::Application()) application->Terminate();
}

void TNVFenetrePrincipaleCommune::Restaurer() {
  forms::TApplication* application = forms::Application();
  // The form to restore may be another one than this window, which is why VenirAuPremierPlan tests
  // its own visibility afterwards.
  forms::TCustomForm* principale = application && application->MainForm() ? application->MainForm() : this;
  if (principale->WindowState() == forms::wsMinimized) principale->SetWindowState(forms::wsNormal);
  if (!principale->Visible()) principale->Show();
}

void TNVFenetrePrincipaleCommune::VenirAuPremierPlan() {
  Restaurer();
  if (Visible()) BringToFrontAndActivate();
}

bool TNVFenetrePrincipaleCommune::EstControleDeSaisie(forms::TWinControl* AControle) {
  if (!AControle) return false;
  return dynamic_cast<forms::TCustomEdit*>(AControle) || dynamic_cast<forms::TCustomComboBox*>(AControle) ||
         dynamic_cast<TNVCustomMonthCalendar*>(AControle) || dynamic_cast<forms::TCustomRichEdit*>(AControle) ||
         dynamic_cast<forms::TCustomListBox*>(AControle) || dynamic_cast<TNVTreeviewListe*>(AControle) ||
         dynamic_cast<TNVCustomHTMLViewer*>(AControle);
}

// The order matters: the priority shortcuts work even while the user types or the window is
// hidden, the secondary ones and the form's own do not.
bool TNVFenetrePrincipaleCommune::IsShortCut(uint16_t AKey, forms::TShiftState AShift) {
  if (RaccourciPrioritaire(AKey, AShift)) return true;
  if (TSingletonGestionSaisies::EstEnSaisie() || !Visible()) return false;
  forms::TScreen* ecran = forms::Screen();
  if (ecran && EstControleDeSaisie(ecran->ActiveControl())) return false;
  if (RaccourciSecondaire(AKey, AShift)) return true;
  return TComposantAvecInterfaces::IsShortCut(AKey, AShift);
}

bool TNVFenetrePrincipaleCommune::Executer() {
  const uint64_t maintenant = MainThreadMessageQueue().Now();
  if (FProchaineActualisation == 0 || maintenant >= FProchaineActualisation) {
    // Counted from now, not from the missed deadline, so a late call is not caught up: a refresh
    // at 10620 sets the next to 11120.
    FProchaineActualisation = maintenant + kIntervalleActualisationMs;
    Actualiser();
  }
  return true;
}

// A guard against re-entry: a second Entrer is refused until Sortir brings the count back to 0.
bool TNVFenetrePrincipaleCommune::Entrer() {
  if (FEntrees != 0) return false;
  ++FEntrees;
  return true;
}

void TNVFenetrePrincipaleCommune::Sortir() {
  if (FEntrees > 0) --FEntrees;
}
