// Deferred treatments: work posted to run later in the main thread, outside
// the event being handled.
//
// TGestionTraitementDiffere keeps two queues, one run by an idle service and
// one by a main-loop service (see ServicesApplication.h). Each service call
// runs at most one treatment: the first, in posting order, that declares
// itself ready; treatments that declare themselves obsolete are dropped
// without running, the others stay. A treatment leaves its queue before it
// runs, so it runs once and may post itself again. While a treatment runs, no
// other starts (one re-entry counter for both queues). A 500 ms timer wakes
// the loop while anything is pending, so that waiting treatments are asked
// again; it is off otherwise.
//
// Exceptions never leave a treatment's run: EAbort is silent, others go to
// the treatment's GererException. An exception of Etat drops the treatment
// and, unless its GererException handles it, ends that service call.
//
// The manager also runs menu commands by name, at once or deferred. Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "foundation/system/I_ServiceNorvane.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/loop/Menus.h"

class TTimer;

enum TypeEtatTraitementDiffere : uint8_t {
  etdPret = 0,      // run it now
  etdEnAttente = 1, // not yet: keep it queued
  etdObsolete = 2,  // drop it
};

struct ITraitementDiffere : IInterface {
  NV_IID("{903C573D-577B-42C4-B7D5-07EDBCECBF6F}", IInterface);
  // A name by which posters find a queued treatment of the same kind; empty
  // for anonymous treatments.
  virtual String GetIdentifiant() = 0;
  virtual void Executer() = 0;
  // `AArret`: the application is terminating.
  virtual TypeEtatTraitementDiffere Etat(bool AArret) = 0;
  // Etat (AEnExecution false) or Executer (true) raised; true when handled.
  virtual bool GererException(bool AEnExecution, const Exception& AException) = 0;
};

// `ABouclePrincipale` chooses the queue: true for the main-loop queue, false
// for the idle queue.
struct IGestionTraitementDiffere : IInterface {
  NV_IID("{A3432BB6-B430-48D8-A3F9-6C953FDA49EB}", IInterface);
  // Registers every named item of the menu, through its sub-menus, under its
  // component name. A name already registered stops the registration of the
  // rest of that level (the others go on) without raising.
  virtual void RecenserMenu(TMenu* AMenu) = 0;
  // Raises EListError "Doublons non autorisés" for a name already registered.
  virtual void RecenserElementMenu(TMenuItem* AElement) = 0;
  // Takes over the sender when `ALibererEmetteur`: it is destroyed after the
  // event, or with the treatment when it never runs.
  virtual bool AjouterNotifyEvent(TNotifyEvent AEvenement, TObject* AEmetteur, bool ALibererEmetteur,
                                  bool ABouclePrincipale) = 0;
  // False for an unknown, handler-less or disabled item, or (at once) when
  // the handler raised.
  virtual bool ExecuterMenu(StringView ANom, TObject* AEmetteur, bool AImmediat, bool ABouclePrincipale) = 0;
  virtual bool Ajouter(const RefPtr<ITraitementDiffere>& ATraitement, bool ABouclePrincipale) = 0;
  virtual bool AjouterCallback(std::function<void()> AMethode, bool ABouclePrincipale) = 0;
  virtual bool EnAttente() = 0;
  // Exact (case-sensitive) identifier; the main-loop queue is searched first.
  virtual bool Contient(StringView AIdentifiant) = 0;
  // Empties both queues without running anything.
  virtual void Vider() = 0;
};

// The base of the program's deferred treatments.
class TTraitementDiffere : public TAvecInterfaces<TObjetInterfacable, ITraitementDiffere> {
  NV_CLASSE(TTraitementDiffere, TObjetInterfacable);

 public:
  TTraitementDiffere() : TAvecInterfaces(true) {}

  String GetIdentifiant() override { return FIdentifiant; }
  void Executer() override = 0;
  // Obsolete when the application is terminating, else ready.
  TypeEtatTraitementDiffere Etat(bool AArret) override { return AArret ? etdObsolete : etdPret; }
  bool GererException(bool, const Exception&) override { return false; }

 protected:
  String FIdentifiant;
};

// Runs a menu item's click handler with a sender; obsolete once the item is
// destroyed.
class TTraitementDiffereMenu : public TAvecInterfaces<TObjetInterfacable, ITraitementDiffere> {
  NV_CLASSE(TTraitementDiffereMenu, TObjetInterfacable);

 public:
  TTraitementDiffereMenu(TMenuItem* AElement, TObject* AEmetteur);
  ~TTraitementDiffereMenu() override;

  String GetIdentifiant() override { return {}; }
  void Executer() override;
  TypeEtatTraitementDiffere Etat(bool AArret) override;
  bool GererException(bool, const Exception&) override { return false; }

 private:
  class TVeille;
  TMenuItem* FElement;
  TObject* FEmetteur;
  TVeille* FVeille;
};

class TTraitementDiffereNotifyEvent : public TAvecInterfaces<TObjetInterfacable, ITraitementDiffere> {
  NV_CLASSE(TTraitementDiffereNotifyEvent, TObjetInterfacable);

 public:
  TTraitementDiffereNotifyEvent(TNotifyEvent AEvenement, TObject* AEmetteur, bool ALibererEmetteur);
  ~TTraitementDiffereNotifyEvent() override;

  String GetIdentifiant() override { return {}; }
  void Executer() override;
  TypeEtatTraitementDiffere Etat(bool AArret) override { return AArret ? etdObsolete : etdPret; }
  bool GererException(bool, const Exception&) override { return false; }

 private:
  TNotifyEvent FEvenement;
  TObject* FEmetteur;
  bool FLibererEmetteur;
};

class TTraitementDiffereCallback : public TAvecInterfaces<TObjetInterfacable, ITraitementDiffere> {
  NV_CLASSE(TTraitementDiffereCallback, TObjetInterfacable);

 public:
  explicit TTraitementDiffereCallback(std::function<void()> AMethode)
      : TAvecInterfaces(true), FMethode(std::move(AMethode)) {}

  String GetIdentifiant() override { return {}; }
  void Executer() override;
  TypeEtatTraitementDiffere Etat(bool AArret) override { return AArret ? etdObsolete : etdPret; }
  bool GererException(bool, const Exception&) override { return false; }

 private:
  std::function<void()> FMethode;
};

class TGestionTraitementDiffere;

// One of the manager's two services; both share the manager's re-entry counter.
class TServiceTraitementDiffere : public TAvecInterfaces<TObjetInterfacable, IServiceNorvane> {
  NV_CLASSE(TServiceTraitementDiffere, TObjetInterfacable);

 public:
  TServiceTraitementDiffere(TGestionTraitementDiffere* AGestion, bool ABouclePrincipale)
      : TAvecInterfaces(true), FGestion(AGestion), FBouclePrincipale(ABouclePrincipale) {}

  bool GetActif() override { return true; }
  void SetActif(bool) override {}
  bool Executer() override;
  bool Entrer() override;
  void Sortir() override;

 private:
  friend class TGestionTraitementDiffere;
  TGestionTraitementDiffere* FGestion;  // not counted; cleared when the manager goes
  bool FBouclePrincipale;
};

class TGestionTraitementDiffere : public TAvecInterfaces<TObjetInterfacable, IGestionTraitementDiffere> {
  NV_CLASSE(TGestionTraitementDiffere, TObjetInterfacable);

 public:
  // Registers both services (switched on) and creates the timer, disabled.
  TGestionTraitementDiffere();
  ~TGestionTraitementDiffere() override;

  void RecenserMenu(TMenu* AMenu) override;
  void RecenserElementMenu(TMenuItem* AElement) override;
  bool AjouterNotifyEvent(TNotifyEvent AEvenement, TObject* AEmetteur, bool ALibererEmetteur,
                          bool ABouclePrincipale) override;
  bool ExecuterMenu(StringView ANom, TObject* AEmetteur, bool AImmediat, bool ABouclePrincipale) override;
  bool Ajouter(const RefPtr<ITraitementDiffere>& ATraitement, bool ABouclePrincipale) override;
  bool AjouterCallback(std::function<void()> AMethode, bool ABouclePrincipale) override;
  bool EnAttente() override;
  bool Contient(StringView AIdentifiant) override;
  void Vider() override;

  // Runs the first ready treatment of the queue; true when the queue is empty
  // afterwards (or had nothing ready).
  bool ExecuterProchain(bool ABouclePrincipale);
  // Whether the wake-up timer is on (exactly while a treatment is pending).
  bool TimerActif() const;

 private:
  friend class TServiceTraitementDiffere;
  class TVeilleMenus;
  using TypeFile = std::vector<RefPtr<ITraitementDiffere>>;

  TypeFile& File(bool ABouclePrincipale) { return ABouclePrincipale ? FFileBouclePrincipale : FFileIdle; }
  void Poster(RefPtr<ITraitementDiffere> ATraitement, bool ABouclePrincipale);
  void RecenserNiveau(TMenuItem* AParent);
  void MettreAJourTimer();
  void SurTimer(TObject*) {}
  void OublierElement(TComponent* AElement);

  int32_t FCompteurReentrance = 0;
  std::map<String, TMenuItem*> FElementsMenu;
  TypeFile FFileIdle;
  TypeFile FFileBouclePrincipale;
  RefPtr<TServiceTraitementDiffere> FServiceIdle;
  RefPtr<TServiceTraitementDiffere> FServiceBouclePrincipale;
  TTimer* FTimer = nullptr;
  TVeilleMenus* FVeille = nullptr;
};
