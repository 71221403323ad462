// The administration lock of the screens: it owns an activity watch whose
// time-out locks everything through a deferred treatment, sets up the lock
// button (its glyphs, its hints, its right-click menu of delays) and tells
// its subscribers when the lock changes. Which objects are locked is its
// subclass's business; `TVerrouillageAdminIU` locks the console's managed
// entities through the administration's lock.
#pragma once

#include <memory>

#include "administration/lock/I_VerrouillageAdminAS.h"
#include "application/services/TraitementDiffereApresSortieSaisieEtFermetureFiches.h"
#include "communication/remote/InvocateurMultiple.h"
#include "dialogs/application/ControleurActiviteUtilisateur.h"
#include "platform/forms/Controls.h"

class TNVFlatBoutonImage;
class TNVPopupMenu;

// The new lock state, true when locked.
using TEvenementNotificationChangementVerrouillageIU = TDelegate<void(bool AVerrou)>;

NV_RESOURCESTRING(SVerrouillerAcces, u"Verrouiller l'accès à l'application.");
NV_RESOURCESTRING(SDeverrouillerAcces, u"Déverrouiller l'accès à l'application.");
// "délais" in the original sentence: the singular is meant.
NV_RESOURCESTRING(SParametrerDelaiVerrouillage,
                  u"Clic droit pour paramétrer le délai de verrouillage automatique.");

// What the screens ask of the lock.
struct IVerrouillageAdministrationAuthentificationIU : IInterface {
  NV_IID("{93865882-AA0F-4021-8D62-758556098E53}", IInterface);
  virtual bool EstVerrouille() = 0;
  // Nothing when already in that state.
  virtual void SetVerrouille(bool AVerrouille) = 0;
  // Every object locked, the watch stopped, subscribers told.
  virtual void VerrouillerTout() = 0;
  // The current object; the watch stops once everything is locked, runs
  // otherwise; subscribers told even when a step raised.
  virtual void AppliquerVerrouillage(bool AVerrouille) = 0;
  virtual int32_t GetDelaiVerrouillage() = 0;
  // Stored, written, the watch started.
  virtual void SetDelaiVerrouillage(int32_t ASecondes) = 0;
  virtual void SetSurveillanceActivite(bool AActive) = 0;
  virtual TDateTime GetHeureVerrouillage() = 0;
  virtual void InitialiserBouton(TNVFlatBoutonImage* ABouton) = 0;
  // Down while unlocked, up while locked.
  virtual void ActualiserBouton(TNVFlatBoutonImage* ABouton) = 0;
  virtual RefPtr<IInvocateurMultiple<TEvenementNotificationChangementVerrouillageIU>> GetNotificationChangement() = 0;
};

class TCustomVerrouillageAdmin;

class TControleurActiviteUtilisateurVerrouillageIU : public TControleurActiviteUtilisateur {
  NV_CLASSE(TControleurActiviteUtilisateurVerrouillageIU, TControleurActiviteUtilisateur);

 public:
  TControleurActiviteUtilisateurVerrouillageIU(TCustomVerrouillageAdmin* AVerrouillage,
                                               IPersistanceParametresApplicatif* APersistance, int32_t ADelaiInitial)
      : TControleurActiviteUtilisateur(APersistance, ADelaiInitial), FVerrouillage(AVerrouillage) {}

 protected:
  // Posts the lock of everything to the deferred treatments.
  void SurInactivite() override;

 private:
  TCustomVerrouillageAdmin* FVerrouillage;  // not counted: the lock owns its watcher
};

// Locks everything once no pop-up, in-place edit nor blocking wait is left
// open on the main form.
class TTraitementVerrouillageDiffere : public TTraitementDiffereApresSortieSaisieEtFermetureFiches {
  NV_CLASSE(TTraitementVerrouillageDiffere, TTraitementDiffereApresSortieSaisieEtFermetureFiches);

 public:
  TTraitementVerrouillageDiffere(IVerrouillageAdministrationAuthentificationIU* AVerrouillage, TComponent* AFiche);
  TypeEtatTraitementDiffere Etat(bool AArret) override;
  void Executer() override;

 private:
  RefPtr<IVerrouillageAdministrationAuthentificationIU> FVerrouillage;
};

class TCustomVerrouillageAdmin
    : public TAvecInterfaces<TObjetInterfacable, IVerrouillageAdministrationAuthentificationIU> {
  NV_CLASSE(TCustomVerrouillageAdmin, TObjetInterfacable);

 public:
  // Without a watcher, one on the settings file with the default delay.
  TCustomVerrouillageAdmin(IPersistanceParametresApplicatif* APersistance, IControleurActiviteUtilisateur* AControleur);
  ~TCustomVerrouillageAdmin() override;

  // ---- IVerrouillageAdministrationAuthentificationIU
  bool EstVerrouille() override { return DoEstVerrouille(); }
  void SetVerrouille(bool AVerrouille) override;
  void VerrouillerTout() override;
  void AppliquerVerrouillage(bool AVerrouille) override;
  int32_t GetDelaiVerrouillage() override { return FControleur->GetDelai(); }
  void SetDelaiVerrouillage(int32_t ASecondes) override;
  void SetSurveillanceActivite(bool AActive) override;
  TDateTime GetHeureVerrouillage() override { return FControleur->GetHeureVerrouillage(); }
  void InitialiserBouton(TNVFlatBoutonImage* ABouton) override;
  void ActualiserBouton(TNVFlatBoutonImage* ABouton) override;
  RefPtr<IInvocateurMultiple<TEvenementNotificationChangementVerrouillageIU>> GetNotificationChangement() override {
    return FNotification;
  }

  IControleurActiviteUtilisateur* Controleur() const { return FControleur.get(); }
  // The delay menu, once the button was right-clicked.
  TNVPopupMenu* MenuDelais() const { return FMenuDelais.get(); }
  // Builds (again) the delay menu's items.
  void ConstruireMenuDelais();

 protected:
  virtual bool DoEstVerrouille() = 0;
  virtual void AppliquerEtat(bool AVerrouille, bool ATous) = 0;
  virtual bool TousVerrouilles() = 0;
  void Notifier(bool AVerrou);

 private:
  void SurMouseDownBouton(TObject* ASender, forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y);
  void SurChoixDelai(TObject* ASender);

  RefPtr<IPersistanceParametresApplicatif> FPersistance;
  RefPtr<IControleurActiviteUtilisateur> FControleur;
  std::unique_ptr<TNVPopupMenu> FMenuDelais;
  RefPtr<TObjInvocateurMultiplePtrMethode<void(bool)>> FNotification;
};

// The console's lock on the screens: the administration's lock over the managed
// entities, whose own changes (an entity locked by itself) are relayed.
class TVerrouillageAdminIU : public TCustomVerrouillageAdmin {
  NV_CLASSE(TVerrouillageAdminIU, TCustomVerrouillageAdmin);

 public:
  TVerrouillageAdminIU(IOperationsVerrouillageAdmin* AOperations, IPersistanceParametresApplicatif* APersistance,
                       IControleurActiviteUtilisateur* AControleur);
  ~TVerrouillageAdminIU() override;

 protected:
  bool DoEstVerrouille() override { return FOperations && FOperations->EstVerrouille(); }
  void AppliquerEtat(bool AVerrouille, bool ATous) override {
    if (FOperations) FOperations->AppliquerVerrouillage(AVerrouille, ATous);
  }
  bool TousVerrouilles() override { return !FOperations || FOperations->TousVerrouilles(); }

 private:
  class TRelais;
  RefPtr<IOperationsVerrouillageAdmin> FOperations;
  RefPtr<TRelais> FRelais;
};
