// The scheduled-update notifier: while an update is scheduled at a fixed hour
// of the day, it warns the update client's subscribers about two hours
// before (`ndmDelaiLong`), then about five minutes before (`ndmDelaiCourt`),
// each notice at most once per schedule, and tells them when a schedule
// after a notice is withdrawn. A schedule whose moment passed three minutes
// ago or more ends by itself (silently when no notice was sent).
//
// Driven by an idle service of the main thread (registered at creation,
// removed at destruction); main thread only. The clock is injectable, so
// tests move time instead of sleeping.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "application/information/Type_ProduitNorvane.h"
#include "application/information/I_InformationApplication.h"
#include "application/information/Version.h"
#include "application/update/I_AbonneClientSvcMaj.h"
#include "foundation/system/I_ServiceNorvane.h"

// The notifier's clock: the tick count and the current UTC time, both in ms.
struct THorlogeMajProgrammee {
  std::function<int64_t()> Tick;
  std::function<int64_t()> MaintenantUtcMs;
  // The system's clocks.
  static THorlogeMajProgrammee Systeme();
};

inline constexpr std::array<int64_t, 2> kSeuilsNotificationMajProgrammee = {7200000, 300000};
// A moment passed by this much (ms) or more ends the schedule.
inline constexpr int64_t kDelaiAbandonMajProgrammee = 180000;

class TNotificateurMajProgrammee {
 public:
  explicit TNotificateurMajProgrammee(RefPtr<IAbonneClientSvcMaj> AAbonne,
                                      THorlogeMajProgrammee AHorloge = THorlogeMajProgrammee::Systeme());
  TNotificateurMajProgrammee(const TNotificateurMajProgrammee&) = delete;
  TNotificateurMajProgrammee& operator=(const TNotificateurMajProgrammee&) = delete;
  ~TNotificateurMajProgrammee();

  // The version is taken in every case; the same hour keeps the schedule and
  // its notices; another hour cancels, then schedules the next moment of that
  // hour (minutes after local midnight): today, or tomorrow when passed.
  void SetProchaineMaj(TypeProduitNorvane AProduit, TypeGenreApplicationNorvane AGenreApp, const TypeVersion& AVersion,
                       int32_t AHeureMaj);
  // Nothing scheduled; a cancellation notice is due when a notice was sent.
  void AnnulerMaj();
  // Whether an update is imminent (two hours ahead at most, three minutes
  // late at most), with its details; the notices sent play no part.
  bool MajProgrammee(TypeProduitNorvane& AProduit, TypeGenreApplicationNorvane& AGenreApp, TypeVersion& AVersion,
                     int32_t& ANbSecondesAvantMaj, TypeNatureDelaiAvantMaj& ANatureDelai);
  // One run of the driving service.
  void Tick();

  int32_t HeureMaj() const { return FHeureMaj; }
  int64_t TickProchaineMaj() const { return FTickcountProchaineMaj; }
  bool NotificationEnvoyee(TypeNatureDelaiAvantMaj ANature) const { return FNotifieDeMajProgrammee[ANature]; }

 private:
  int64_t TempsRestant() const { return FTickcountProchaineMaj - FHorloge.Tick(); }
  // The nature whose threshold the remaining time has reached, short first.
  bool NatureAtteinte(int64_t ARestant, TypeNatureDelaiAvantMaj& ANature) const;

  RefPtr<IAbonneClientSvcMaj> FAbonne;
  TypeProduitNorvane FProduit = PNV_NONASSIGNE;
  TypeGenreApplicationNorvane FGenreApp = GANV_Monoposte;
  TypeVersion FVersion;
  int32_t FHeureMaj = -1;
  RefPtr<IServiceNorvane> FServiceNorvane;
  int64_t FTickcountProchaineMaj = 0;
  std::array<bool, 2> FNotifieDeMajProgrammee{};
  bool FNotifierMajAnnulee = false;
  THorlogeMajProgrammee FHorloge;
};
