/*
 * Refreshes the subscribers from the idle passes. Executer compares the clock with the due time
 * and starts a complete pass through Actualiser, which hands each list to ActualiserListe. The
 * active flag is read again before each subscriber, so SetActif or Arreter called from a refresh
 * takes effect within the same pass.
 */
#include "application/services/ServiceNorvaneActualisation.h"

#include <algorithm>

#include "application/services/I_UtilitairesFiches.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/ServicesApplication.h"
#include "foundation/texts/Horloges.h"

// The period is widened to 64 bits before the multiplication: 3,000,000 s gives 3,000,000,000 ms,
// which a signed 32-bit integer cannot hold.
TServiceNorvaneActualisation::TServiceNorvaneActualisation(int32_t APeriode, TypeHorlogeMs AHorloge)
    : TAvecInterfaces(false),
      FPeriode(static_cast<int64_t>(APeriode) * 1000),
      FHorloge(AHorloge ? std::move(AHorloge) : TypeHorlogeMs(&TickCountMs)) {
  TServicesApplication::Ajouter(RefPtr<IServiceNorvane>(this), dsiIdle, psiIndifferent, false);
}

TServiceNorvaneActualisation::~TServiceNorvaneActualisation() { Arreter(); }

void TServiceNorvaneActualisation::Arreter() {
  TypeListe complets, autres;  // released outside the lists
  complets.swap(FAbonnesComplets);
  autres.swap(FAbonnes);
  // A pass in progress walks its own copy of a list, so emptying the lists does not stop it; this
  // flag does.
  FActif = false;
  TServicesApplication::Enlever(this);
}

void TServiceNorvaneActualisation::ArreterEtLiberer() {
  Arreter();
  // A pass in progress may still hold it: then its last release frees it.
  LibererDesQuePossible();
}

void TServiceNorvaneActualisation::SetActif(bool AActif) {
  // Setting the same state again leaves the due time alone, so repeated calls do not bring a
  // refresh forward.
  if (AActif == FActif) return;
  FActif = AActif;
  FProchaineEcheance = 0;
}

bool TServiceNorvaneActualisation::Entrer() {
  // Refuses a nested entry, for instance from a modal loop opened by a refresh, until Sortir
  // brings the counter back to 0.
  if (FCompteurReentrance != 0) return false;
  FCompteurReentrance = 1;
  return true;
}

bool TServiceNorvaneActualisation::Executer() {
  const int64_t maintenant = FHorloge();
  if (FProchaineEcheance == 0 || maintenant >= FProchaineEcheance) {
    // Set before the refresh, so an AvancerPassePeriodique called during it is kept. Missed
    // periods are not caught up: with a 5 s period, a pass due at 10000 but run at 12000 puts the
    // next at 17000.
    FProchaineEcheance = maintenant + FPeriode;
    Actualiser(true);
  }
  return true;
}

void TServiceNorvaneActualisation::Ajouter(const RefPtr<IActualisable>& AObjet, bool AComplet) {
  if (!AObjet) return;
  TypeListe& liste = Liste(AComplet);
  if (std::find(liste.begin(), liste.end(), AObjet) == liste.end()) liste.push_back(AObjet);
}

void TServiceNorvaneActualisation::Enlever(IActualisable* AObjet, bool AComplet) {
  TypeListe& liste = Liste(AComplet);
  auto it = std::find(liste.begin(), liste.end(), AObjet);
  if (it == liste.end()) return;
  RefPtr<IActualisable> garde = std::move(*it);  // released once out of the list
  liste.erase(it);
}

bool TServiceNorvaneActualisation::ActualiserListe(const TypeListe& AListe) {
  // A copy: subscribers may come and go during their refresh.
  const TypeListe copie = AListe;
  for (const RefPtr<IActualisable>& objet : copie) {
    // This also means that a direct call of Actualiser refreshes nobody while the service is off.
    if (!FActif) return true;
    try {
      objet->Actualiser();
    } catch (const EAbort&) {
      // True, so that after an abort in the complete-pass list the every-pass list is still
      // refreshed.
      return true;
    } catch (const EInterruptionAttenteReponse&) {
      // A call abandoned (the user's interruption, a maximum wait): the
      // next subscribers would wait on the same silent peer.
      return false;
    } catch (const Exception&) {
    }
  }
  return true;
}

void TServiceNorvaneActualisation::Actualiser(bool AComplet) {
  RefPtr<IUtilitairesFiches> fiches;
  // Executer has already moved the due time, so a periodic pass skipped here waits for a whole new
  // period.
  if (TSingletonDictionnaireExtensions::TryGet(fiches) && fiches->ListeDeroulanteOuverte()) return;
  if (AComplet && !ActualiserListe(FAbonnesComplets)) return;
  ActualiserListe(FAbonnes);
}
