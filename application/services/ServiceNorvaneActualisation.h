// The periodic refresh of displayed objects: an idle service of the main
// thread that calls Actualiser of its subscribers at a fixed period while it
// is switched on.
//
// Two lists of subscribers: the complete-pass ones, refreshed only by a
// complete pass, and the every-pass ones. The periodic step makes a complete
// pass when the period has come (the first one at once after switching on;
// then at least one period apart: at the first idle pass after the due time)
// and never keeps the loop awake. A pass is skipped while a combo box's
// drop-down list is open. A subscriber's EAbort ends its list's pass; a
// call of a subscriber abandoned (EInterruptionAttenteReponse: the user's
// interruption, a maximum wait) ends the whole pass; other exceptions are
// swallowed. Switching the service off from inside a refresh
// stops the pass.
//
// The owner destroys the service (reference counting is off): ArreterEtLiberer.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/system/I_ServiceNorvane.h"
#include "foundation/objects/ObjetInterfacable.h"

struct IActualisable : IInterface {
  NV_IID("{E6D507DA-35F7-410B-B8B6-46FE127F504D}", IInterface);
  // Re-reads and shows the object's state.
  virtual void Actualiser() = 0;
};

// Milliseconds of a monotonic clock; the tick count unless a test gives another.
using TypeHorlogeMs = std::function<int64_t()>;

class TServiceNorvaneActualisation : public TAvecInterfaces<TObjetInterfacable, IServiceNorvane> {
  NV_CLASSE(TServiceNorvaneActualisation, TObjetInterfacable);

 public:
  // Registered (dsiIdle, psiIndifferent) and switched off. `APeriode` in seconds.
  explicit TServiceNorvaneActualisation(int32_t APeriode, TypeHorlogeMs AHorloge = nullptr);
  ~TServiceNorvaneActualisation() override;

  // Empties both lists, switches off and unregisters.
  void Arreter();
  void ArreterEtLiberer();

  bool GetActif() override { return FActif; }
  // A change makes the next pass due at once.
  void SetActif(bool AActif) override;
  // The next complete pass due at once (at the next idle pass, modal loops
  // included), the period counted again from it.
  void AvancerPassePeriodique() { FProchaineEcheance = 0; }
  bool Executer() override;
  bool Entrer() override;
  void Sortir() override { --FCompteurReentrance; }

  // Once per list.
  void Ajouter(const RefPtr<IActualisable>& AObjet, bool AComplet);
  void Enlever(IActualisable* AObjet, bool AComplet);
  // One pass: the complete-pass list when `AComplet`, then the every-pass list.
  void Actualiser(bool AComplet);

 private:
  using TypeListe = std::vector<RefPtr<IActualisable>>;
  TypeListe& Liste(bool AComplet) { return AComplet ? FAbonnesComplets : FAbonnes; }
  // False when a call was abandoned: the pass ends.
  bool ActualiserListe(const TypeListe& AListe);

  bool FActif = false;
  int32_t FCompteurReentrance = 0;
  int64_t FPeriode;
  int64_t FProchaineEcheance = 0;  // 0: due now
  TypeListe FAbonnesComplets;
  TypeListe FAbonnes;
  TypeHorlogeMs FHorloge;
};
