// Progress reports through a progress factory: forwarding, bounds, options,
// and the throttling of value updates (with a test clock, and with the real
// delivery thread for held values).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/system/FabriqueProgression.h"

namespace {

// Time in milliseconds as seen by the progress under test. It moves only when a test sets it, and
// is atomic because the delivery thread reads it too.
std::atomic<int64_t> g_temps{0};
int64_t HorlogeEssai() { return g_temps.load(); }

// The display side, recording the calls it receives (possibly from the
// delivery thread). Local or remote after I.
template <class I>
class FabriqueEssai : public TAvecInterfaces<TObjetInterfacable, I> {
 public:
  FabriqueEssai() : TAvecInterfaces<TObjetInterfacable, I>(true) {}

  void Instancier(const GUID& id, TNVPatienceOptions options, const String& caption) override {
    Noter("Instancier " + std::to_string(options.Bits) + " " + ToUtf8(caption), id);
  }
  void Liberer(const GUID& id) override { Noter("Liberer", id); }
  void Afficher(const GUID& id) override { Noter("Afficher", id); }
  void Masquer(const GUID& id) override { Noter("Masquer", id); }
  // Throws before recording, so a refused title leaves no trace in the list of calls.
  void SetChangeTitre(const GUID& id, const String& t) override {
    if (titreEnEchec) throw EConvertError(u"titre refusé");
    Noter("Titre " + ToUtf8(t), id);
  }
  void SetTexteInfo(const GUID& id, const String& t) override { Noter("Info " + ToUtf8(t), id); }
  void SetValeur(const GUID& id, int32_t v) override {
    // Counted before the refusal, so that a test can see that the delivery thread tried a value
    // even when the attempt fails.
    ++essaisValeur;
    if (v == valeurEnEchec) throw EConvertError(u"valeur refusée");
    Noter("Valeur " + std::to_string(v), id);
  }
  void SetValeurMin(const GUID& id, int32_t v) override { Noter("Min " + std::to_string(v), id); }
  void SetValeurMax(const GUID& id, int32_t v) override { Noter("Max " + std::to_string(v), id); }
  void SetOptions(const GUID& id, TNVPatienceOptions o) override { Noter("Options " + std::to_string(o.Bits), id); }
  // Returns a copy made under the lock, since the delivery thread may add a call while the test
  // reads the list.
  std::vector<std::string> Appels() {
    std::lock_guard garde(verrou);
    return appels;
  }
  // Keeps only the value updates, without their 7-character prefix: "Valeur 26" becomes "26".
  std::vector<std::string> Valeurs() {
    std::vector<std::string> v;
    for (auto& a : Appels())
      if (a.starts_with("Valeur ")) v.push_back(a.substr(7));
    return v;
  }
  // Clears the calls but not identifiants, so the two lists match index for index only until the
  // first use.
  void Effacer() {
    std::lock_guard garde(verrou);
    appels.clear();
  }

  std::vector<GUID> identifiants;
  bool interrompue = false;
  bool titreEnEchec = false;
  // No test sends -1000, so no value is refused until a test chooses one.
  std::atomic<int32_t> valeurEnEchec{-1000};
  std::atomic<int> essaisValeur{0};

 protected:
  // Adds the call and its identifier under one lock, which keeps both lists in the same order.
  void Noter(const std::string& appel, const GUID& id) {
    std::lock_guard garde(verrou);
    appels.push_back(appel);
    identifiants.push_back(id);
  }

 private:
  std::mutex verrou;
  std::vector<std::string> appels;
};

// The local factory also answers for the interruption and the screen.
class Locale : public FabriqueEssai<IFabriqueProgressionAsyncLocale> {
 public:
  bool Interruption(const GUID& id) override {
    Noter("Interruption", id);
    return interrompue;
  }
  void NettoyerInterruption(const GUID& id) override { Noter("NettoyerInterruption", id); }
  // Not recorded, unlike the two overrides above, so it never appears in the expected lists of
  // calls.
  TRectEcran GetScreenRect(const GUID&) override { return TRectEcran{1, 2, 3, 4}; }
};

using Distante = FabriqueEssai<IFabriqueProgressionAsync>;
using ListeValeurs = std::vector<std::string>;

// Passes either kind of factory through the common interface, so the progress has to find out by
// itself whether it can ask for interruptions and the screen.
template <class F>
RefPtr<TProgressionFabriqueAsync> Progression(const RefPtr<F>& fabrique, TNVPatienceOptions options = {}) {
  return New<TProgressionFabriqueAsync>(RefPtr<IFabriqueProgressionAsync>(fabrique), options, u"Travail",
                                        &HorlogeEssai);
}

// Waits (without any time assumption) until `predicat` holds; fails after 10 s.
template <class P>
bool Attendre(P predicat) {
  // Uses the real clock, because the test clock stands still during the wait.
  auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!predicat()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Long enough for the delivery thread to act on any due delivery (it plans at
// most 250 ms ahead); a check after it holds whatever the scheduler does, as
// the test clock does not move meanwhile.
void LaisserPasserLeLivreur() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

}  // namespace

TEST(FabriqueProgression, ValuesReachTheFactoryAtMostEvery250MsButTheMaximumAtOnce) {
  auto fabrique = New<Locale>();
  g_temps = 1000;
  auto p = Progression(fabrique);
  // Value v is set at 1000 + 10v. The first goes at 1010, then one goes each time 250 ms have
  // passed: 26 at 1260, 51 at 1510, 76 at 1760. The others only replace the held value.
  for (int v = 1; v <= 99; ++v) {
    g_temps = 1000 + 10 * v;
    p->SetValeur(v);
  }
  EXPECT_EQ(fabrique->Valeurs(), (ListeValeurs{"1", "26", "51", "76"}));
  g_temps = 1000 + 995;
  p->SetValeur(100);  // 235 ms after 76: sent anyway
  EXPECT_EQ(p->GetValeur(), 100);
  EXPECT_EQ(fabrique->Valeurs(), (ListeValeurs{"1", "26", "51", "76", "100"}));
  // 99 was held back before 100 took its place: it never goes.
  g_temps = 1000 + 5000;
  // The clock is now far past the interval, so a 99 still held would be delivered during this
  // pause.
  LaisserPasserLeLivreur();
  EXPECT_EQ(fabrique->Valeurs(), (ListeValeurs{"1", "26", "51", "76", "100"}));
}

TEST(FabriqueProgression, HeldValueIsDeliveredOnceTheIntervalHasPassed) {
  auto fabrique = New<Locale>();
  g_temps = 0;
  auto p = Progression(fabrique);
  p->SetValeur(10);
  g_temps = 100;
  p->SetValeur(20);
  p->SetValeur(30);  // replaces 20, one delivery planned
  LaisserPasserLeLivreur();
  EXPECT_EQ(fabrique->Valeurs(), (ListeValeurs{"10"}));  // the interval has not passed yet
  // 10 went at time 0, so the interval is over at exactly 250: the limit itself counts as passed.
  g_temps = 250;
  // No call is made on the progress here; the delivery thread alone sends the held 30.
  ASSERT_TRUE(Attendre([&] { return fabrique->Valeurs().size() == 2; }));
  EXPECT_EQ(fabrique->Valeurs(), (ListeValeurs{"10", "30"}));
  // The delivery counts as a sent value: the next one waits its turn again.
  g_temps = 400;
  // 30 was delivered at 250, so at 400 only 150 ms have passed and 40 is held until 500.
  p->SetValeur(40);
  EXPECT_EQ(fabrique->Valeurs().size(), 2u);
  g_temps = 500;
  ASSERT_TRUE(Attendre([&] { return fabrique->Valeurs().size() == 3; }));
  EXPECT_EQ(fabrique->Valeurs().back(), "40");
}

TEST(FabriqueProgression, HeldValueWithTheRealClockArrivesWithoutAnotherSetting) {
  auto fabrique = New<Locale>();
  RefPtr<IProgression> p = CreerFabriqueProgression(RefPtr<IFabriqueProgressionAsync>(fabrique))
                               ->CreerProgression({}, u"Réel");
  // The first value goes at once; the second is normally held and must arrive although nothing
  // more is set.
  p->SetValeur(1);
  p->SetValeur(2);
  ASSERT_TRUE(Attendre([&] { return fabrique->Valeurs().size() == 2; }));
  EXPECT_EQ(fabrique->Valeurs(), (ListeValeurs{"1", "2"}));
}

TEST(FabriqueProgression, ComingBackToTheValueShownCancelsTheHeldOne) {
  auto fabrique = New<Locale>();
  g_temps = 0;
  auto p = Progression(fabrique);
  p->SetValeur(10);
  g_temps = 50;
  p->SetValeur(20);
  // The display already shows 10, so nothing needs sending and the held 20 is dropped. Without
  // that, 20 would appear once the interval was over and contradict GetValeur.
  p->SetValeur(10);
  g_temps = 1000;
  LaisserPasserLeLivreur();
  EXPECT_EQ(fabrique->Valeurs(), (ListeValeurs{"10"}));
}

TEST(FabriqueProgression, BoundsClampAndForceTheUpdate) {
  auto fabrique = New<Locale>();
  g_temps = 0;
  auto p = Progression(fabrique);
  p->SetValeur(50);
  g_temps = 10;
  // Sent 10 ms after the previous value: reaching a bound skips the throttling, so the display
  // never lags at either end.
  p->SetValeur(-5);  // at or below the minimum: the minimum, at once
  EXPECT_EQ(p->GetValeur(), 0);
  g_temps = 20;
  p->SetValeur(150);
  EXPECT_EQ(p->GetValeur(), 100);
  EXPECT_EQ(fabrique->Valeurs(), (ListeValeurs{"50", "0", "100"}));

  fabrique->Effacer();
  p->SetValeurMax(30);  // below the value: lowered, no value update
  EXPECT_EQ(p->GetValeur(), 30);
  // Setting the same maximum again is not forwarded, hence the single "Max 30" below.
  p->SetValeurMax(30);
  // A minimum above the maximum is accepted: 40 and 30 are both kept as given, and the value
  // follows the bound set last.
  p->SetValeurMin(40);  // above the value: raised
  EXPECT_EQ(p->GetValeur(), 40);
  EXPECT_EQ(fabrique->Appels(), (ListeValeurs{"Max 30", "Min 40"}));
  EXPECT_EQ(p->GetValeurMin(), 40);
  EXPECT_EQ(p->GetValeurMax(), 30);
}

TEST(FabriqueProgression, InfiniteProgressHasNoBounds) {
  auto fabrique = New<Locale>();
  g_temps = 0;
  auto p = Progression(fabrique, {NVPOInfinie});
  EXPECT_EQ(p->GetValeurMax(), 2147483647);
  EXPECT_EQ(p->GetValeurMin(), 0);
  fabrique->Effacer();
  // Bounds are ignored in infinite mode and not even forwarded to the factory.
  p->SetValeurMax(10);
  p->SetValeurMin(5);
  EXPECT_TRUE(fabrique->Appels().empty());
  p->SetValeur(500);  // neither clamped nor forced
  EXPECT_EQ(p->GetValeur(), 500);
  // Kept by the progress but held back from the display: the clock has not moved since 500 went,
  // and with no bounds nothing forces the update.
  p->SetValeur(-3);
  EXPECT_EQ(p->GetValeur(), -3);
  EXPECT_EQ(fabrique->Valeurs(), (ListeValeurs{"500"}));
}

TEST(FabriqueProgression, AdvancingFollowsTheDirectionOption) {
  auto fabrique = New<Locale>();
  g_temps = 0;
  auto p = Progression(fabrique);
  p->Avancer(30);
  EXPECT_EQ(p->GetValeur(), 30);
  // With this option advancing subtracts: 30 - 10 = 20.
  p->SetOptions({NVPODecroissant});
  p->Avancer(10);
  EXPECT_EQ(p->GetValeur(), 20);
  auto infinie = Progression(fabrique, {NVPOInfinie});
  infinie->SetValeur(2147483600);
  // 2147483600 + 1000 does not fit in 32 bits, so the sum has to stop at 2147483647 rather than
  // wrap to a negative value.
  infinie->Avancer(1000);  // stops at the end of the range
  EXPECT_EQ(infinie->GetValeur(), 2147483647);
}

TEST(FabriqueProgression, RemoteFactoryCannotBeInterrupted) {
  auto fabrique = New<Distante>();
  // Interruption is removed from the options before the factory sees them, so only the bit for the
  // percentage, 16, is passed on.
  auto p = Progression(fabrique, {NVPOAvecInterruption, NVPOPourcentageProgression});
  EXPECT_EQ(fabrique->Appels(), (ListeValeurs{"Instancier 16 Travail"}));
  EXPECT_FALSE(p->GetOptions().Contient(NVPOAvecInterruption));
  p->Afficher();
  fabrique->interrompue = true;
  // False even though the progress is shown and the factory's flag is set: a remote factory is not
  // asked.
  EXPECT_FALSE(p->EstInterrompue());
  fabrique->Effacer();
  p->SetOptions({NVPOAvecInterruption, NVPOPourcentageProgression});  // the same once filtered
  // The options are compared after filtering, so asking again for the removed one changes nothing
  // and sends nothing.
  EXPECT_TRUE(fabrique->Appels().empty());
  p->SetOptions({NVPOAvecInterruption, NVPOChiffreProgression});
  EXPECT_EQ(fabrique->Appels(), (ListeValeurs{"Options 32"}));
  EXPECT_EQ(p->GetScreenRect(), TRectEcran{});
  p->NettoyerInterruption();  // nothing to clean
  // The only call is still "Options 32": neither the screen request nor the clean-up reached the
  // factory.
  EXPECT_EQ(fabrique->Appels().size(), 1u);
}

TEST(FabriqueProgression, LocalFactoryReportsInterruptionOnlyWhileShown) {
  auto fabrique = New<Locale>();
  auto p = Progression(fabrique, {NVPOAvecInterruption});
  EXPECT_EQ(fabrique->Appels(), (ListeValeurs{"Instancier 1 Travail"}));
  fabrique->interrompue = true;
  // Not shown yet, so the answer is no without asking the factory; the list below holds a single
  // "Interruption", from the later question.
  EXPECT_FALSE(p->EstInterrompue());
  p->Afficher();
  // Showing twice, like hiding twice below, is forwarded only once.
  p->Afficher();
  EXPECT_TRUE(p->EstAffichee());
  EXPECT_TRUE(p->EstInterrompue());
  p->NettoyerInterruption();
  EXPECT_EQ(p->GetScreenRect(), (TRectEcran{1, 2, 3, 4}));
  p->Masquer();
  p->Masquer();
  p->SetTitre(u"Titre");
  p->SetTexteInfo(u"Info");
  EXPECT_EQ(fabrique->Appels(), (ListeValeurs{"Instancier 1 Travail", "Afficher", "Interruption", "NettoyerInterruption",
                                       "Masquer", "Titre Titre", "Info Info"}));
}

TEST(FabriqueProgression, EveryCallCarriesTheProgressIdentifierAndReleaseFreesTheDisplay) {
  auto fabrique = New<Locale>();
  // Copied out of the block because both progress objects are gone when the calls are compared.
  GUID premier, second;
  {
    auto p = Progression(fabrique);
    auto q = Progression(fabrique);
    premier = p->Identifiant();
    second = q->Identifiant();
    p->SetTitre(u"t");
  }
  EXPECT_NE(premier, second);
  auto appels = fabrique->Appels();
  auto& ids = fabrique->identifiants;
  // Two creations, one title, then one release for each progress as the block ends.
  ASSERT_EQ(appels.size(), 5u);
  EXPECT_EQ(ids[0], premier);
  EXPECT_EQ(ids[1], second);
  EXPECT_EQ(ids[2], premier);
  EXPECT_EQ(appels[3], "Liberer");
  EXPECT_EQ(appels[4], "Liberer");
}

TEST(FabriqueProgression, FactoryFailuresReachTheCaller) {
  auto fabrique = New<Locale>();
  g_temps = 0;
  auto p = Progression(fabrique);
  fabrique->titreEnEchec = true;
  // A direct call lets the factory's exception through at once, unlike the delayed delivery below.
  EXPECT_THROW(p->SetTitre(u"x"), EConvertError);
  fabrique->titreEnEchec = false;

  // A delayed delivery that fails: its exception is raised by the next call.
  p->SetValeur(10);
  // 10 goes at time 0 and 20 is held at 100. Once the clock reads 300 the delivery thread sends 20
  // and gets the exception, with no caller there to receive it.
  fabrique->valeurEnEchec = 20;
  g_temps = 100;
  p->SetValeur(20);
  // Read before the clock moves, so that the wait below notices the delayed attempt and not the
  // earlier ones.
  int essais = fabrique->essaisValeur.load();
  g_temps = 300;
  ASSERT_TRUE(Attendre([&] { return fabrique->essaisValeur.load() > essais; }));
  // The kept exception comes out of the next call, even one unrelated to the value. It is raised
  // only once, so the same call then succeeds.
  EXPECT_THROW(p->SetTexteInfo(u"après"), EConvertError);
  EXPECT_NO_THROW(p->SetTexteInfo(u"après"));
}
