/*
 * Keeps the clock and the subscriber broadcasts behind a machine's connection attempts. A search
 * or a re-establishment starts by setting FDebut and FDerniereTentative to the same tick; the
 * caller asks PeutTenter, then calls MarquerTentative when it really tries, which moves the second
 * time only. PeutTenter compares both times with now, and ends the re-establishment itself once
 * the limit is passed.
 */
#include "administration/controller/InformationsMachineAEtats.h"

#include <cmath>

#include "administration/controller/I_AbonneGestionRetablissementConnexion_.h"
#include "foundation/texts/Horloges.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"

namespace {

// Minutes to milliseconds, to the nearest integer, a half going to the even
// neighbour (the default rounding mode).
int64_t MinutesEnMs(double AMinutes) { return static_cast<int64_t>(std::nearbyint(AMinutes * 60000.0)); }

// The multiple invoker is built from the interface's own type information, so a call on its
// Diffuseur goes to the subscribers of that interface.
RefPtr<TObjInvocateurMultipleInterface> CreerAbonnesRetablissement() {
  RecenserInterfaceDistante<IAbonneGestionRetablissementConnexion_>();
  RefPtr<TInfoServiceInvocableAuto> info =
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IAbonneGestionRetablissementConnexion_>::TypeInterface());
  return TInvocateurMultiple::CreerPourService(RefPtr<IInfoServiceInvocable>(info.get()), geiAbandonner);
}

}  // namespace

TInfosRetablissementConnexion::TInfosRetablissementConnexion()
    : TAvecInterfaces(true), FDictionnaire(std::make_unique<TDictionnaireObjetParClasseEx>(false)) {}

TInformationsMachineAEtats::TInformationsMachineAEtats(bool AAvecAbonnes, THorloge AHorloge)
    : TAvecInterfaces(true), FHorloge(AHorloge ? std::move(AHorloge) : THorloge(&TickCountMs)) {
  if (AAvecAbonnes) FAbonnesRetablissement = CreerAbonnesRetablissement();
  // Equal times mean that no attempt was made yet, which lets the first PeutTenter of an active
  // search pass at once.
  FDebut = FDerniereTentative = Maintenant();
}

void TInformationsMachineAEtats::SetRechercheActive(bool AActive) {
  FRechercheActive = AActive;
  // Switching on restarts the clock even if the search was already on; switching off leaves the
  // times as they are.
  if (AActive) FDebut = FDerniereTentative = Maintenant();
}

bool TInformationsMachineAEtats::PeutTenter(double APeriodeMinutes, double ALimiteMinutes, bool ADoublement) {
  if (!EstRechercheActive()) return false;
  const int64_t maintenant = Maintenant();
  // A limit of zero or less never expires. Past it the answer is no, and the exit does nothing
  // outside a re-establishment.
  if (ALimiteMinutes > 0 && FDebut + MinutesEnMs(ALimiteMinutes) < maintenant) {
    SortirModeRetablissement(RSMRC_ReconnexionImpossible);
    return false;
  }
  if (FDerniereTentative == FDebut) return true;
  // Each wait as long as the whole time already spent: the waits double.
  if (ADoublement) return 2 * FDerniereTentative - FDebut < maintenant;
  // The comparison is strict: with 0.25 minute and a last attempt at tick 1000, the next is
  // allowed from tick 16001.
  return APeriodeMinutes > 0 && FDerniereTentative + MinutesEnMs(APeriodeMinutes) < maintenant;
}

void TInformationsMachineAEtats::MarquerTentative() {
  if (EstRechercheActive()) FDerniereTentative = Maintenant();
}

void TInformationsMachineAEtats::EntrerModeRetablissement(int32_t ASecondesMax) {
  // A second entry keeps the current information and clock and tells nobody.
  if (EstEnRetablissement()) return;
  FInfosRetablissement = RefPtr<IInfosRetablissementConnexion>(New<TInfosRetablissementConnexion>().get());
  FDebut = FDerniereTentative = Maintenant();
  if (FAbonnesRetablissement)
    FAbonnesRetablissement->Diffuseur<IAbonneGestionRetablissementConnexion_>()->SurEntreeModeRetablissementConnexion(
        FInfosRetablissement, ASecondesMax);
}

void TInformationsMachineAEtats::SortirModeRetablissement(TypeRaisonSortieModeRetablissementConnexion ARaison) {
  if (!EstEnRetablissement()) return;
  // This reference keeps the object alive for the subscribers and for the emptying that follows
  // the reset of the field.
  RefPtr<IInfosRetablissementConnexion> infos = FInfosRetablissement;
  // The information is emptied and released even when a subscriber raises.
  auto liberer = [&] {
    FInfosRetablissement = nullptr;
    if (RefPtr<IPriveeInfosRetablissementConnexion> privee = QueryRef<IPriveeInfosRetablissementConnexion>(infos))
      privee->ViderDictionnaire();
  };
  try {
    if (FAbonnesRetablissement)
      FAbonnesRetablissement->Diffuseur<IAbonneGestionRetablissementConnexion_>()
          ->SurSortieModeRetablissementConnexion(ARaison, infos);
  } catch (...) {
    liberer();
    throw;
  }
  liberer();
}
