// The application objects: every mode of the program is one. Its class chain
// decides what the process publishes at start-up, how it runs and how it shuts
// down, in three phases each under its own error handler:
//
//   Execute: Initialiser   (failure: ErreurInitialisation, then Finaliser; no run)
//            BouclePrincipale (failure: ErreurExecution)
//            Finaliser     (failure: ErreurFinalisation)
//
// The finalise phase always runs once, whatever was raised (an object that is
// not an `Exception` leaves Execute unchanged, after it). Each class's
// initialise step calls its parent's first and publishes its services in the
// process-wide extension dictionary; its finalise step withdraws them in the
// reverse order (withdrawing an absent one does nothing) and ends with its
// parent's. What the constructor publishes, the destructor withdraws.
#pragma once

#include <cstdint>

#include "application/information/I_ContexteExecution.h"
#include "application/information/I_InformationApplication.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/loop/Messages.h"

class TEvenementsApplicationNorvane;

class TApplicationNorvane {
 public:
  // Both interfaces may be absent (a context without an information is not
  // published). `AOrdreStrictSuppressions` goes to the process-wide
  // dictionary when it is first obtained.
  TApplicationNorvane(IInformationApplication* AInformationApplication, IContexteExecution* AContexteExecution,
                      bool AOrdreStrictSuppressions = false);
  TApplicationNorvane(const TApplicationNorvane&) = delete;
  TApplicationNorvane& operator=(const TApplicationNorvane&) = delete;
  virtual ~TApplicationNorvane();

  void Execute();

  // The program's file name without folder and extension.
  const String& Nom() const { return FNom; }

  virtual void AjouterExtension(const GUID& AGuid, IInterface* AExtension);
  void AjouterExtensions(std::initializer_list<GUID> AGuids, IInterface* AExtension);
  virtual void SupprimerExtension(const GUID& AGuid);
  // Raises EExtensionNonSupportee_GraveNePasIgnorer when none is published.
  template <class T>
  RefPtr<T> GetExtension() {
    return FDictionnaireExtensions->template Get<T>();
  }
  template <class T>
  bool TryGetExtension(RefPtr<T>& AOut) {
    return FDictionnaireExtensions->TryGet(AOut);
  }

  virtual void AfficherAide() {}
  virtual String TitreAide() { return String(); }

 protected:
  virtual void Initialiser();
  virtual void BouclePrincipale() = 0;
  virtual void Finaliser();
  virtual void ErreurInitialisation(StringView AClasse, StringView AMessage) = 0;
  virtual void ErreurExecution(StringView AClasse, StringView AMessage) = 0;
  virtual void ErreurFinalisation(StringView AClasse, StringView AMessage) = 0;

  TDictionnaireExtensions* DictionnaireExtensions() const { return FDictionnaireExtensions; }

 private:
  String FNom;
  TDictionnaireExtensions* FDictionnaireExtensions;
};

// The form library's application: its loop as the run phase, the main
// thread's wait service, the message hook.
class TApplicationNorvaneVcl : public TApplicationNorvane {
 public:
  using TApplicationNorvane::TApplicationNorvane;
  ~TApplicationNorvaneVcl() override;

  // The message hook, called for every message taken from the queue before
  // its dispatch: WM_ENDSESSION is handled here and goes no further;
  // WM_SETTINGCHANGE reads the display settings again and goes on.
  virtual void TraiterMessage(TMsg& AMessage, bool& ATraite);
  // The process's short date format from the system's, years with four digits.
  virtual void LireParametresAffichage();

 protected:
  void Initialiser() override;
  // The loop of the form library with the main loop's wait condition; the
  // services are stopped afterwards in every case.
  void BouclePrincipale() override;
  void Finaliser() override;
  // Show the message (when not empty) with the simple-message service.
  void ErreurInitialisation(StringView AClasse, StringView AMessage) override;
  void ErreurExecution(StringView AClasse, StringView AMessage) override;
  void ErreurFinalisation(StringView, StringView) override {}

  virtual void AvantBouclePrincipale() {}
  // Stops and releases every application service.
  virtual void ApresBouclePrincipale();
  virtual void SurQuitter() {}

 private:
  friend class TEvenementsApplicationNorvane;
  TEvenementsApplicationNorvane* FApplicationEvents = nullptr;
};

// The event announced once when the application finalises.
using TNotifFermetureApplication = void();
