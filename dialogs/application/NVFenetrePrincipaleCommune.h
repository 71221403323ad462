// The base of the program's main windows: it takes over the services its
// creator hands it, answers the requests of other processes to come to the
// front (from the single-instance manager) and to stop (registered for this
// executable), filters keyboard shortcuts while the user types, and runs as a
// main-loop service that refreshes the window at most every 500 ms.
//
// The requests arrive on the window's local socket of inter-process messages
// (a datagram socket in the user's private folder, keyed by the user; the
// message numbers keyed by the executable's path): only a process of the same
// user and the same login session is heard, whatever the message (see
// MessagesSessionCourante.h). Coming to the front asks the window system to
// raise and activate the window: X11 window managers may refuse focus
// stealing, Wayland always refuses it (the window then only asks for
// attention).
#pragma once

#include <cstdint>
#include <memory>

#include "application/instances/I_GestionInstancesApplication.h"
#include "foundation/system/I_ServiceNorvane.h"
#include "platform/forms/Forms.h"

class TEcouteurMessagesInterProcessus;
struct TypeMessageInterProcessus;
class TTimer;

// The services the creator hands to the main window before creating it; the
// fourth is the single-instance manager. The others are the creator's to
// define (the window only keeps them for its subclass).
struct TypeServicesFenetrePrincipale {
  RefPtr<IInterface> Service1;
  RefPtr<IInterface> Service2;
  RefPtr<IInterface> Service3;
  RefPtr<IGestionInstancesApplication> GestionInstances;
  RefPtr<IInterface> Service5;
};

class TNVFenetrePrincipaleCommune : public forms::TComposantAvecInterfaces<forms::TForm, IServiceNorvane> {
  NV_OBJET(TNVFenetrePrincipaleCommune, forms::TForm);

 public:
  // The services the next main window created in this thread takes over.
  static void TransmettreServices(const TypeServicesFenetrePrincipale& AServices);
  // Clears them (the program's end).
  static void LibererServicesTransmis();

  explicit TNVFenetrePrincipaleCommune(TComponent* AOwner);
  ~TNVFenetrePrincipaleCommune() override;

  const TypeServicesFenetrePrincipale& Services() const { return FServices; }
  // The numbers of the two requests (0: none).
  uint32_t MessagePremierPlan() const { return FMessagePremierPlan; }
  uint32_t MessageArret() const { return FMessageArret; }

  // Handles the requests waiting on the window's socket now (the window's
  // timer calls it); answers how many were acted on.
  int32_t TraiterMessagesInterProcessus();
  // One request, already checked for its sender: the come-to-front one when
  // its first parameter is this process's session, the stop one always.
  // True when it was one of the two.
  bool TraiterMessageInterProcessus(const TypeMessageInterProcessus& AMessage);

  bool IsShortCut(uint16_t AKey, forms::TShiftState AShift) override;

  // IServiceNorvane
  bool GetActif() override { return FActif; }
  void SetActif(bool AActif) override { FActif = AActif; }
  bool Executer() override;
  bool Entrer() override;
  void Sortir() override;

 protected:
  // Before the window first shows (and each time it shows again).
  virtual void AvantAffichage() {}
  // Brings the application back from the minimised state.
  virtual void Restaurer();
  // Answered before any other shortcut handling: true ends the search.
  virtual bool RaccourciPrioritaire(uint16_t /*AKey*/, forms::TShiftState /*AShift*/) { return false; }
  // Whether a control takes typed text (shortcuts then go to it): edits,
  // combo boxes, calendars, rich-text edits, list boxes, tree views, HTML viewers.
  virtual bool EstControleDeSaisie(forms::TWinControl* AControle);
  // Tried after the editing checks, before the form's own shortcuts.
  virtual bool RaccourciSecondaire(uint16_t /*AKey*/, forms::TShiftState /*AShift*/) { return false; }
  // The subclass's refresh, at most every 500 ms.
  virtual void Actualiser() {}
  // The stop request's effect: the application ends.
  virtual void TerminerApplication();

  void CreateWnd() override;
  void DestroyWnd() override;
  void DoShow() override;

 private:
  void SurMinuterieMessages(TObject* ASender);
  void VenirAuPremierPlan();

  TypeServicesFenetrePrincipale FServices;
  bool FActif = false;
  int32_t FEntrees = 0;
  // Milliseconds on the main queue's clock; 0: no refresh yet.
  uint64_t FProchaineActualisation = 0;
  uint32_t FMessagePremierPlan = 0;
  uint32_t FMessageArret = 0;
  std::unique_ptr<TEcouteurMessagesInterProcessus> FEcouteur;
  TTimer* FMinuterieMessages = nullptr;
};
