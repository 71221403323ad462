/*
 * Turns an update hour into a moment on the tick count and, at each run of its idle service,
 * compares the time left with two thresholds to warn the subscriber. SetProchaineMaj fixes the
 * moment, Tick sends the notices and ends an overdue schedule, and MajProgrammee answers on demand
 * without touching the schedule. AnnulerMaj only flags a cancellation; the next Tick delivers it.
 */
#include "application/update/NotificateurMajProgrammee.h"

#include <cmath>

#include "foundation/system/ServicesApplication.h"
#include "foundation/texts/Horloges.h"

namespace {

class TServiceNorvaneNotificateurMajProgrammee : public TServiceNorvaneNonReentrant {
 public:
  explicit TServiceNorvaneNotificateurMajProgrammee(TNotificateurMajProgrammee* ANotificateur)
      : FNotificateur(ANotificateur) {}
  bool Executer() override {
    if (FNotificateur) FNotificateur->Tick();
    return true;
  }
  void Detacher() { FNotificateur = nullptr; }

 private:
  TNotificateurMajProgrammee* FNotificateur;  // not counted: it owns this service
};

}  // namespace

THorlogeMajProgrammee THorlogeMajProgrammee::Systeme() { return {&TickCountMs, &::MaintenantUtcMs}; }

TNotificateurMajProgrammee::TNotificateurMajProgrammee(RefPtr<IAbonneClientSvcMaj> AAbonne,
                                                       THorlogeMajProgrammee AHorloge)
    : FAbonne(std::move(AAbonne)), FHorloge(std::move(AHorloge)) {
  RefPtr<TServiceNorvaneNotificateurMajProgrammee> service = New<TServiceNorvaneNotificateurMajProgrammee>(this);
  FServiceNorvane = RefPtr<IServiceNorvane>(service.get());
  TServicesApplication::Ajouter(FServiceNorvane, dsiIdle, psiIndifferent, true);
}

TNotificateurMajProgrammee::~TNotificateurMajProgrammee() {
  FServiceNorvane->SetActif(false);
  // The service may outlive this object through another reference, so its pointer back is cleared
  // before removal; a late run then does nothing.
  static_cast<TServiceNorvaneNotificateurMajProgrammee*>(FServiceNorvane.get())->Detacher();
  TServicesApplication::Enlever(FServiceNorvane.get());
}

void TNotificateurMajProgrammee::SetProchaineMaj(TypeProduitNorvane AProduit, TypeGenreApplicationNorvane AGenreApp,
                                                 const TypeVersion& AVersion, int32_t AHeureMaj) {
  FVersion = AVersion;
  if (AHeureMaj == FHeureMaj) return;
  AnnulerMaj();
  FProduit = AProduit;
  FGenreApp = AGenreApp;
  FHeureMaj = AHeureMaj;
  const int64_t maintenantUtc = FHorloge.MaintenantUtcMs();
  const TDateTime maintenant = UtcMsEnDateTime(maintenantUtc, false);
  // Minutes become a fraction of a day added to midnight: 90 gives 0.0625, that is 01:30.
  TDateTime moment = std::floor(static_cast<double>(maintenant)) + static_cast<double>(AHeureMaj) / 1440.0;
  // Compared in milliseconds: the date-time's fraction is not exact.
  int64_t momentUtc = DateTimeEnUtcMs(moment, false);
  // The day is added to the date-time, then converted again, so the local hour is kept even if the
  // UTC offset changes overnight.
  if (maintenantUtc >= momentUtc) momentUtc = DateTimeEnUtcMs(moment + 1.0, false);
  // Held as a tick count, the moment no longer moves when the wall clock is changed.
  FTickcountProchaineMaj = FHorloge.Tick() + (momentUtc - maintenantUtc);
}

void TNotificateurMajProgrammee::AnnulerMaj() {
  FHeureMaj = -1;
  for (bool& envoyee : FNotifieDeMajProgrammee) {
    if (!envoyee) continue;
    envoyee = false;
    FNotifierMajAnnulee = true;
  }
}

bool TNotificateurMajProgrammee::NatureAtteinte(int64_t ARestant, TypeNatureDelaiAvantMaj& ANature) const {
  // Short comes first because a time within its threshold is within the long one too: 240000 ms
  // gives the short nature, 3600000 the long, 7200001 none.
  for (int nature = ndmDelaiCourt; nature >= ndmDelaiLong; --nature) {
    if (kSeuilsNotificationMajProgrammee[static_cast<size_t>(nature)] >= ARestant) {
      ANature = static_cast<TypeNatureDelaiAvantMaj>(nature);
      return true;
    }
  }
  return false;
}

void TNotificateurMajProgrammee::Tick() {
  if (FHeureMaj != -1) {
    const int64_t restant = TempsRestant();
    TypeNatureDelaiAvantMaj nature;
    if (restant <= -kDelaiAbandonMajProgrammee) {
      AnnulerMaj();
    } else if (NatureAtteinte(restant, nature) && !FNotifieDeMajProgrammee[nature]) {
      // Marked before the call, so that a subscriber cancelling from inside it leaves a
      // cancellation due, sent further down in this same run.
      FNotifieDeMajProgrammee[nature] = true;
      // A new notice replaces the pending cancellation of an earlier schedule.
      FNotifierMajAnnulee = false;
      FAbonne->SurMajProgrammee(FProduit, FGenreApp, FVersion, static_cast<int32_t>(restant / 1000), nature);
    }
  }
  if (FNotifierMajAnnulee) {
    FNotifierMajAnnulee = false;
    FAbonne->SurMajAnnulee();
  }
}

bool TNotificateurMajProgrammee::MajProgrammee(TypeProduitNorvane& AProduit, TypeGenreApplicationNorvane& AGenreApp,
                                               TypeVersion& AVersion, int32_t& ANbSecondesAvantMaj,
                                               TypeNatureDelaiAvantMaj& ANatureDelai) {
  AVersion = TypeVersion();
  if (FHeureMaj == -1) return false;
  const int64_t restant = TempsRestant();
  // An overdue schedule is only refused here; Tick is what cancels it.
  if (restant <= -kDelaiAbandonMajProgrammee) return false;
  if (!NatureAtteinte(restant, ANatureDelai)) return false;
  AProduit = FProduit;
  AGenreApp = FGenreApp;
  AVersion = FVersion;
  ANbSecondesAvantMaj = static_cast<int32_t>(restant / 1000);
  return true;
}
