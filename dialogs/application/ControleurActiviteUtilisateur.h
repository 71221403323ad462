// The user-activity watch: counts the keyboard and mouse input the main thread
// receives, through an event filter on the whole application, and calls
// `SurInactivite` when `Delai` seconds pass without any. The delay lives in
// the application's settings file ("ControleurActiviteUtilisateur/Delai").
//
// A mouse move counts only while the application is active and when the
// pointer's screen position changed since the last move that counted (a
// window that trembles under a still pointer is no activity). Every other
// keyboard or mouse input counts at once. Counted input restarts the countdown.
//
// One watcher at a time: the filter reaches the instance that exists.
#pragma once

#include <memory>

#include "communication/network/I_PersistanceParametresApplicatif.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/DateTime.h"
#include "platform/loop/Component.h"

class TTimer;

struct IControleurActiviteUtilisateur : IInterface {
  NV_IID("{86D044D6-FE7E-4514-A3D7-0A88B8DB5A63}", IInterface);
  // Stops the countdown; releases the kept interface.
  virtual void Desactiver() = 0;
  // Starts the countdown when the delay is above 0 (keeps it running when it
  // already runs), stops it at 0; keeps `AInterface` until `Desactiver`.
  virtual void Activer(IInterface* AInterface) = 0;
  // Stores and writes the delay; the countdown is neither restarted nor stopped.
  virtual void SetDelai(int32_t ASecondes) = 0;
  virtual bool EstActif() = 0;
  virtual int32_t GetDelai() = 0;
  // 180 s, not written.
  virtual void ReinitialiserDelai() = 0;
  // When the lock will happen (local date-time).
  virtual TDateTime GetHeureVerrouillage() = 0;
};

// What the event filter tells the watcher.
enum class TypeSaisieUtilisateur : uint8_t {
  Clavier,       // a key pressed or released
  BoutonSouris,  // a press, a release, a double click, the wheel
  DeplacementSouris,
};

class TControleurActiviteUtilisateur : public TAvecInterfaces<TObjetInterfacable, IControleurActiviteUtilisateur> {
  NV_CLASSE(TControleurActiviteUtilisateur, TObjetInterfacable);

 public:
  // A delay of 0 gives 180 s; the file's value, when it reads, replaces it.
  TControleurActiviteUtilisateur(IPersistanceParametresApplicatif* APersistance, int32_t ADelaiInitial);
  ~TControleurActiviteUtilisateur() override;

  // ---- IControleurActiviteUtilisateur
  void Desactiver() override;
  void Activer(IInterface* AInterface) override;
  void SetDelai(int32_t ASecondes) override;
  bool EstActif() override;
  int32_t GetDelai() override { return DoGetDelai(); }
  void ReinitialiserDelai() override { DoReinitialiserDelai(); }
  TDateTime GetHeureVerrouillage() override { return FEcheance; }

  // The event filter's call: one input of the user; `ApplicationActive` and
  // the pointer's screen position matter only for a mouse move.
  void CompterSaisie(TypeSaisieUtilisateur ASaisie, int AXEcran, int AYEcran, bool AApplicationActive);
  // The watcher that receives the input now, or none.
  static TControleurActiviteUtilisateur* Instance();

 protected:
  virtual void SurInactivite() = 0;
  virtual int32_t DoGetDelai() { return FDelai; }
  virtual void DoReinitialiserDelai() { FDelai = 180; }

 private:
  class TFiltre;
  void RedemarrerDecompte();
  void SurTimer(TObject* ASender);
  void LireDelai();

  RefPtr<IPersistanceParametresApplicatif> FPersistance;
  int32_t FDelai = 0;
  TDateTime FEcheance;
  bool FPositionConnue = false;
  int FXSouris = 0;
  int FYSouris = 0;
  std::unique_ptr<TTimer> FTimer;
  std::unique_ptr<TFiltre> FFiltre;
  RefPtr<IInterface> FInterfaceGardee;
};
