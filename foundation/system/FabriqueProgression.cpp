/*
 * Forwards a progress's changes to its display factory and holds back values that come too
 * quickly. SetValeur clamps and records the value in the shared TEtatValeur, then either sends it
 * or has TLivreurValeurs plan a delivery, whose thread later calls Livrer on that same state. The
 * state's lock serialises the progress's own calls with that thread, and locks are taken in one
 * order: the progress's, then VerrouInstance, then the queue's FVerrou. The queue holds the state
 * weakly, and the destructor clears the state's factory pointer, so a late delivery finds nothing
 * to call.
 */
#include "foundation/system/FabriqueProgression.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

#include "foundation/texts/Horloges.h"

// ---------------------------------------------------------------------------
// The value state and its delayed delivery

struct TProgressionFabriqueAsync::TEtatValeur {
  // Recursive, so that a factory which calls back into the progress on the same thread does not
  // block on itself.
  std::recursive_mutex Verrou;  // held around every call to the factory
  IFabriqueProgressionAsync* Fabrique;  // kept alive by the progress; empty once it is gone
  GUID Identifiant;
  TypeHorlogeMs Horloge;
  int64_t FProchaineMaj = 0;  // earliest tick of the next value update
  int32_t FValeur = 0;
  int32_t FDerniereValeurEnvoyee = 0;
  bool FLivraisonPrevue = false;  // a held value waits for its delivery
  std::unique_ptr<Exception> FErreurDifferee;

  // Under the lock: sends the current value now.
  void Envoyer(int64_t maintenant) {
    // Clearing the flag makes a delivery still queued find nothing to do. The next date counts
    // from this sending: a value sent at tick 1000 holds later ones until 1250.
    FLivraisonPrevue = false;
    FProchaineMaj = maintenant + CDelaiMajValeur;
    FDerniereValeurEnvoyee = FValeur;
    Fabrique->SetValeur(Identifiant, FValeur);
  }
  // The delivery thread's call; answers the delay (ms) after which to call
  // again, or -1 when nothing is left to deliver.
  int64_t Livrer();
  // Raises, in the progress's thread, what a delayed delivery met.
  void LeverErreurDifferee() {
    if (FErreurDifferee) {
      // Moved out of the state first, so that the error is raised once and the following operation
      // goes through.
      std::unique_ptr<Exception> erreur = std::move(FErreurDifferee);
      erreur->Raise();
    }
  }
};

namespace {

// One thread for the whole process that delivers held values when they are
// due. Started on first use, stopped by the late finalisation.
class TLivreurValeurs {
 public:
  using Etat = TProgressionFabriqueAsync::TEtatValeur;

  static void Planifier(const std::shared_ptr<Etat>& etat, int64_t delaiMs) {
    std::lock_guard garde(VerrouInstance());
    if (!Instance()) {
      Instance() = new TLivreurValeurs;
      TClasseFinalisable::Recenser(&TLivreurValeurs::Finaliser, cfFinalisationTardive);
    }
    // Still under VerrouInstance, so that Finaliser cannot detach and delete the object during the
    // addition.
    Instance()->Ajouter(etat, delaiMs);
  }

  static void Finaliser() {
    TLivreurValeurs* livreur;
    {
      // Only the detaching is done under the lock. The delete joins the thread, which may be
      // waiting for a progress's lock whose holder is itself waiting for VerrouInstance in
      // Planifier: joining under the lock would then block all three.
      std::lock_guard garde(VerrouInstance());
      livreur = Instance();
      Instance() = nullptr;
    }
    delete livreur;
  }

 private:
  using Horloge = std::chrono::steady_clock;

  TLivreurValeurs() : FThread([this] { Boucle(); }) {}
  ~TLivreurValeurs() {
    {
      std::lock_guard garde(FVerrou);
      // Set under FVerrou; otherwise the loop could test FArret just before the change and then
      // sleep through the notification.
      FArret = true;
    }
    FCondition.notify_all();
    FThread.join();
  }

  static std::mutex& VerrouInstance() {
    // Allocated and not destroyed, so that it can still be locked while the process's static
    // objects are being torn down.
    static std::mutex* verrou = new std::mutex;
    return *verrou;
  }
  static TLivreurValeurs*& Instance() {
    static TLivreurValeurs* instance = nullptr;
    return instance;
  }

  void Ajouter(const std::shared_ptr<Etat>& etat, int64_t delaiMs) {
    {
      std::lock_guard garde(FVerrou);
      FFile.emplace(Horloge::now() + std::chrono::milliseconds(std::max<int64_t>(delaiMs, 1)), etat);
    }
    // The thread may be asleep until a later due time; once woken it looks again at the first
    // entry.
    FCondition.notify_all();
  }

  void Boucle() {
    std::unique_lock garde(FVerrou);
    while (!FArret) {
      if (FFile.empty()) {
        FCondition.wait(garde);
        continue;
      }
      auto premier = FFile.begin();
      if (Horloge::now() < premier->first) {
        // Any wake-up goes back to the top of the loop, because a stop or an earlier entry may
        // have arrived during the wait.
        FCondition.wait_until(garde, premier->first);
        continue;
      }
      // Copied before the erase destroys the entry. Being weak, it does not prolong the state of a
      // progress that has gone.
      std::weak_ptr<Etat> faible = premier->second;
      FFile.erase(premier);
      garde.unlock();
      // The progress's lock is taken without ours: a progress that plans a
      // delivery holds its lock, then ours.
      int64_t encore = -1;
      if (auto etat = faible.lock()) encore = etat->Livrer();
      garde.lock();
      // A value held at 1100 is queued for 1250. If the maximum goes out at 1200, the next date
      // becomes 1450, and a value held at 1210 adds a second entry. The first entry, woken at
      // 1250, gets 200 back and is queued again; at 1450 one entry sends and the other gets -1.
      if (encore >= 0) {
        if (auto etat = faible.lock())
          FFile.emplace(Horloge::now() + std::chrono::milliseconds(std::max<int64_t>(encore, 1)), etat);
      }
    }
  }

  std::mutex FVerrou;
  std::condition_variable FCondition;
  std::multimap<Horloge::time_point, std::weak_ptr<Etat>> FFile;
  bool FArret = false;
  // Declared last because members are built in declaration order, and the thread uses the mutex,
  // the queue and FArret as soon as it starts.
  std::thread FThread;
};

}  // namespace

int64_t TProgressionFabriqueAsync::TEtatValeur::Livrer() {
  std::lock_guard garde(Verrou);
  // Nothing to do when the progress is gone, or when the held value has since been sent or made
  // unnecessary by SetValeur.
  if (!Fabrique || !FLivraisonPrevue) return -1;
  const int64_t maintenant = Horloge();
  if (maintenant < FProchaineMaj) return FProchaineMaj - maintenant;
  // An exception leaving the thread's function would end the process, so it is kept for
  // LeverErreurDifferee.
  try {
    Envoyer(maintenant);
  } catch (const Exception& e) {
    FErreurDifferee = e.Clone();
  } catch (const std::exception& e) {
    FErreurDifferee = std::make_unique<Exception>(FromUtf8(e.what()));
  }
  return -1;
}

// ---------------------------------------------------------------------------
// TProgressionFabriqueAsync

using Verrou = std::lock_guard<std::recursive_mutex>;

TProgressionFabriqueAsync::TProgressionFabriqueAsync(const RefPtr<IFabriqueProgressionAsync>& fabrique,
                                                     TNVPatienceOptions options, const String& caption,
                                                     TypeHorlogeMs horloge)
    : TAvecInterfaces(true),
      FIdentifiant(NewGUID()),
      FFabrique(fabrique),
      FFabriqueLocale(QueryRef<IFabriqueProgressionAsyncLocale>(fabrique)),
      FEtat(std::make_shared<TEtatValeur>()),
      FOptions(options) {
  FEtat->Fabrique = FFabrique.get();
  FEtat->Identifiant = FIdentifiant;
  FEtat->Horloge = horloge ? horloge : &TickCountMs;
  // A remote display cannot be interrupted from here.
  if (!FFabriqueLocale) FOptions.Exclure(NVPOAvecInterruption);
  FFabrique->Instancier(FIdentifiant, FOptions, caption);
}

TProgressionFabriqueAsync::~TProgressionFabriqueAsync() {
  // Waits for a delivery in progress to end. The delivery thread may keep the state alive a little
  // longer, hence the pointer cleared below.
  Verrou garde(FEtat->Verrou);
  FEtat->Fabrique = nullptr;  // no delivery from now on
  try {
    FFabrique->Liberer(FIdentifiant);
  } catch (...) {
    // A destructor cannot raise: the factory's failure to free its display is dropped.
  }
}

bool TProgressionFabriqueAsync::EstInterrompue() {
  Verrou garde(FEtat->Verrou);
  FEtat->LeverErreurDifferee();
  return FAffichee && FFabriqueLocale && FFabriqueLocale->Interruption(FIdentifiant);
}

void TProgressionFabriqueAsync::NettoyerInterruption() {
  Verrou garde(FEtat->Verrou);
  FEtat->LeverErreurDifferee();
  if (FFabriqueLocale) FFabriqueLocale->NettoyerInterruption(FIdentifiant);
}

void TProgressionFabriqueAsync::SetTitre(const String& ATexte) {
  Verrou garde(FEtat->Verrou);
  FEtat->LeverErreurDifferee();
  FFabrique->SetChangeTitre(FIdentifiant, ATexte);
}

void TProgressionFabriqueAsync::SetTexteInfo(const String& ATexte) {
  Verrou garde(FEtat->Verrou);
  FEtat->LeverErreurDifferee();
  FFabrique->SetTexteInfo(FIdentifiant, ATexte);
}

int32_t TProgressionFabriqueAsync::GetValeur() {
  Verrou garde(FEtat->Verrou);
  return FEtat->FValeur;
}

void TProgressionFabriqueAsync::SetValeur(int32_t AValeur) {
  Verrou garde(FEtat->Verrou);
  FEtat->LeverErreurDifferee();
  TEtatValeur& etat = *FEtat;
  bool force = false;
  if (!FOptions.Contient(NVPOInfinie)) {
    // With bounds 0 and 100, -5 becomes 0 and 130 becomes 100; both are forced past the delay.
    if (AValeur <= FValeurMin) {
      AValeur = FValeurMin;
      force = true;
    } else {
      force = AValeur >= FValeurMax;
      if (AValeur > FValeurMax) AValeur = FValeurMax;
    }
  }
  // Recorded even when held back: after 10, 20 and 30 within one delay, the delivery sends only
  // 30.
  etat.FValeur = AValeur;
  if (AValeur == etat.FDerniereValeurEnvoyee) {
    etat.FLivraisonPrevue = false;  // what the factory shows is current again
    return;
  }
  const int64_t maintenant = etat.Horloge();
  if (!force && maintenant < etat.FProchaineMaj) {
    // Held back: delivered when due unless a later value goes first.
    if (!etat.FLivraisonPrevue) {
      etat.FLivraisonPrevue = true;
      TLivreurValeurs::Planifier(FEtat, etat.FProchaineMaj - maintenant);
    }
    return;
  }
  etat.Envoyer(maintenant);
}

int32_t TProgressionFabriqueAsync::GetValeurMin() { return FOptions.Contient(NVPOInfinie) ? 0 : FValeurMin; }

void TProgressionFabriqueAsync::SetValeurMin(int32_t AValeurMin) {
  if (FOptions.Contient(NVPOInfinie) || AValeurMin == FValeurMin) return;
  Verrou garde(FEtat->Verrou);
  FEtat->LeverErreurDifferee();
  FValeurMin = AValeurMin;
  // A value held back at this moment will be delivered already raised to the new minimum.
  if (FEtat->FValeur < AValeurMin) FEtat->FValeur = AValeurMin;
  FFabrique->SetValeurMin(FIdentifiant, AValeurMin);
}

int32_t TProgressionFabriqueAsync::GetValeurMax() {
  return FOptions.Contient(NVPOInfinie) ? std::numeric_limits<int32_t>::max() : FValeurMax;
}

void TProgressionFabriqueAsync::SetValeurMax(int32_t AValeurMax) {
  if (FOptions.Contient(NVPOInfinie) || AValeurMax == FValeurMax) return;
  Verrou garde(FEtat->Verrou);
  FEtat->LeverErreurDifferee();
  FValeurMax = AValeurMax;
  if (FEtat->FValeur > AValeurMax) FEtat->FValeur = AValeurMax;
  FFabrique->SetValeurMax(FIdentifiant, AValeurMax);
}

// Goes through SetValeur, so the bounds and the delay apply: with a maximum of 100, a step of 10
// from 95 gives 105, sent as 100 at once.
void TProgressionFabriqueAsync::Avancer(int32_t APas) {
  // Saturated rather than wrapped: a step past the 32-bit range stops at its end.
  const int64_t valeur = static_cast<int64_t>(GetValeur()) + (FOptions.Contient(NVPODecroissant) ? -APas : APas);
  SetValeur(static_cast<int32_t>(std::clamp<int64_t>(valeur, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max())));
}

void TProgressionFabriqueAsync::SetOptions(TNVPatienceOptions AOptions) {
  // Removed before the comparison, so that a request differing only by this option makes no call
  // to a remote factory.
  if (!FFabriqueLocale) AOptions.Exclure(NVPOAvecInterruption);
  if (AOptions == FOptions) return;
  Verrou garde(FEtat->Verrou);
  FEtat->LeverErreurDifferee();
  FOptions = AOptions;
  FFabrique->SetOptions(FIdentifiant, AOptions);
}

TRectEcran TProgressionFabriqueAsync::GetScreenRect() {
  Verrou garde(FEtat->Verrou);
  FEtat->LeverErreurDifferee();
  return FFabriqueLocale ? FFabriqueLocale->GetScreenRect(FIdentifiant) : TRectEcran{};
}

void TProgressionFabriqueAsync::Afficher() {
  if (FAffichee) return;
  Verrou garde(FEtat->Verrou);
  FEtat->LeverErreurDifferee();
  FAffichee = true;
  FFabrique->Afficher(FIdentifiant);
}

void TProgressionFabriqueAsync::Masquer() {
  if (!FAffichee) return;
  Verrou garde(FEtat->Verrou);
  FEtat->LeverErreurDifferee();
  FAffichee = false;
  FFabrique->Masquer(FIdentifiant);
}

// ---------------------------------------------------------------------------
// TFabriqueProgression

TFabriqueProgression::TFabriqueProgression(const RefPtr<IFabriqueProgressionAsync>& fabrique)
    : TAvecInterfaces(true), FFabrique(fabrique) {}

// Progresses created here share the one factory, are told apart by their identifiers, and use
// TickCountMs as their clock.
RefPtr<IProgression> TFabriqueProgression::CreerProgression(TNVPatienceOptions AOptions, const String& ACaption) {
  return New<TProgressionFabriqueAsync>(FFabrique, AOptions, ACaption);
}

RefPtr<IFabriqueProgression> CreerFabriqueProgression(const RefPtr<IFabriqueProgressionAsync>& fabrique) {
  return New<TFabriqueProgression>(fabrique);
}
