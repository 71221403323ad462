/*
 * Checks the notifier of scheduled updates against a clock moved by hand, so hours pass without
 * waiting. The fixture builds the notifier around that clock and a subscriber that records each
 * notice as a line of text. A test sets a schedule, advances the clock, calls Tick and compares
 * the lines. The order matters: advancing the clock alone says nothing, as notices and
 * cancellations reach the subscriber during Tick.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "application/update/NotificateurMajProgrammee.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Format.h"

namespace {

// What the subscribers heard, one line per notice.
class TAbonneNotificateurEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneClientSvcMaj> {
 public:
  TAbonneNotificateurEssai() : TAvecInterfaces(true) {}
  void SurArretPourMaj() override { Notes.push_back("arret"); }
  void SurMajProgrammee(TypeProduitNorvane AProduit, TypeGenreApplicationNorvane AGenreApp,
                        const TypeVersion& AVersion, int32_t ANbSecondesAvantMaj,
                        TypeNatureDelaiAvantMaj ANatureDelai) override {
    // Gives lines such as "programmee 4 11 2026.1.0.3 60 court". The 4 and 11 are the numeric
    // values of the product and application kind used by the tests, so renumbering those
    // enumerations changes the expected lines. A nature other than ndmDelaiCourt is noted as
    // "long".
    Notes.push_back(ToUtf8(Format(u"programmee %d %d %s %d %s", static_cast<int32_t>(AProduit),
                                  static_cast<int32_t>(AGenreApp), AVersion.EnChaine(), ANbSecondesAvantMaj,
                                  ANatureDelai == ndmDelaiCourt ? u"court" : u"long")));
  }
  void SurMajAnnulee() override { Notes.push_back("annulee"); }
  std::vector<std::string> Notes;
};

// A clock the test moves: both scales advance together.
struct THorlogeEssaiMaj {
  int64_t Tick = 5000000;
  int64_t Utc = 0;
  // The two functions read this object through `this`, so later moves of the clock are seen by the
  // notifier. The object must therefore stay in place and outlive it, as the fixture's member
  // does.
  THorlogeMajProgrammee Horloge() {
    return {[this] { return Tick; }, [this] { return Utc; }};
  }
  void Avancer(int64_t AMs) {
    Tick += AMs;
    Utc += AMs;
  }
};

// 10 March 2026 at `AHeure`:`AMinute` local time (the test runs in UTC).
int64_t UtcLe10Mars(int32_t AHeure, int32_t AMinute) {
  SYSTEMTIME t;
  t.wYear = 2026;
  t.wMonth = 3;
  t.wDay = 10;
  t.wHour = static_cast<uint16_t>(AHeure);
  t.wMinute = static_cast<uint16_t>(AMinute);
  return SystemTimeEnMs(t);
}

class NotificateurMajProgrammee : public ::testing::Test {
 protected:
  // The scheduled time is given as minutes of the local day. Without a fixed time zone, the delays
  // expected below would depend on the machine.
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    Abonne = New<TAbonneNotificateurEssai>();
  }
  std::unique_ptr<TNotificateurMajProgrammee> Creer(int32_t AHeure, int32_t AMinute) {
    // Set before the notifier is built and before a schedule is computed from it. The tick scale
    // is left alone, so tests measure differences and not absolute ticks.
    Horloge.Utc = UtcLe10Mars(AHeure, AMinute);
    return std::make_unique<TNotificateurMajProgrammee>(
        RefPtr<IAbonneClientSvcMaj>(static_cast<IAbonneClientSvcMaj*>(Abonne.get())), Horloge.Horloge());
  }
  const TypeVersion V1 = TypeVersion::Create({2026, 1, 0, 3});
  const TypeVersion V2 = TypeVersion::Create({2026, 1, 0, 4});
  RefPtr<TAbonneNotificateurEssai> Abonne;
  THorlogeEssaiMaj Horloge;
};

}  // namespace

// The delay is more than zero and at most 24 hours. At 10:00, 9:00 is 23 hours away and 10:00
// itself a full day away, while 11:30 is 90 minutes or 5400000 ms ahead.
TEST_F(NotificateurMajProgrammee, UneHeureDejaPasseeEstPourDemain) {
  struct Cas {
    int32_t Heure, Minute, HeureMaj;
    int64_t Attendu;  // ms from now
  };
  const Cas cas[] = {
      {10, 0, 9 * 60, 23 * 3600000LL},      // passed: tomorrow 9:00
      {10, 0, 10 * 60, 24 * 3600000LL},     // the very moment counts as passed
      {10, 0, 11 * 60 + 30, 5400000LL},     // later today
      {23, 59, 0, 60000LL},                 // midnight, tomorrow
  };
  for (const Cas& c : cas) {
    auto n = Creer(c.Heure, c.Minute);
    n->SetProchaineMaj(PNV_TS, GANV_AdminServiceWeb, V1, c.HeureMaj);
    EXPECT_EQ(n->TickProchaineMaj() - Horloge.Tick, c.Attendu) << c.Heure << ":" << c.Minute << " -> " << c.HeureMaj;
    EXPECT_EQ(n->HeureMaj(), c.HeureMaj);
  }
}

TEST_F(NotificateurMajProgrammee, UneMinuteAvantSeulementLAvisCourt) {
  auto n = Creer(8, 59);
  n->SetProchaineMaj(PNV_TS, GANV_AdminServiceWeb, V1, 9 * 60);
  n->Tick();
  ASSERT_EQ(Abonne->Notes, (std::vector<std::string>{"programmee 4 11 2026.1.0.3 60 court"}));
  Horloge.Avancer(30000);
  n->Tick();
  EXPECT_EQ(Abonne->Notes.size(), 1u);  // each notice once
  // The short notice does not mark the long one as sent, although the long one will no longer be
  // given.
  EXPECT_FALSE(n->NotificationEnvoyee(ndmDelaiLong));
  // After the moment the update ran (nothing else is said); a schedule late
  // by less than three minutes is still imminent, with negative seconds.
  Horloge.Avancer(90000);
  TypeProduitNorvane produit;
  TypeGenreApplicationNorvane genre;
  TypeVersion version;
  int32_t secondes = 0;
  TypeNatureDelaiAvantMaj nature = ndmDelaiLong;
  EXPECT_TRUE(n->MajProgrammee(produit, genre, version, secondes, nature));
  // 30 s and then 90 s after 8:59 is 9:01, one minute past the scheduled time, hence -60.
  EXPECT_EQ(secondes, -60);
  EXPECT_EQ(nature, ndmDelaiCourt);
  EXPECT_EQ(version, V1);
  EXPECT_EQ(produit, PNV_TS);
}

TEST_F(NotificateurMajProgrammee, AvisLongPuisCourtPuisAnnulationTroisMinutesApres) {
  auto n = Creer(6, 0);
  n->SetProchaineMaj(PNV_TS, GANV_AdminServiceWeb, V1, 9 * 60);
  n->Tick();  // three hours ahead: nothing
  EXPECT_TRUE(Abonne->Notes.empty());
  TypeProduitNorvane produit;
  TypeGenreApplicationNorvane genre;
  TypeVersion version = V2;
  int32_t secondes = 0;
  TypeNatureDelaiAvantMaj nature;
  EXPECT_FALSE(n->MajProgrammee(produit, genre, version, secondes, nature));
  // A refusal also clears the version, which was set to V2 beforehand to make that visible.
  EXPECT_TRUE(version.EstVide());
  Horloge.Avancer(3600000);  // 7:00, two hours ahead
  n->Tick();
  Horloge.Avancer(6900000);  // 8:55
  n->Tick();
  // Five minutes lead to 9:00 and 179999 ms stop one millisecond short of the three-minute limit.
  Horloge.Avancer(300000 + 179999);  // 9:02:59.999: still scheduled
  n->Tick();
  EXPECT_EQ(n->HeureMaj(), 9 * 60);
  Horloge.Avancer(1);  // three minutes after the moment: cancelled, and told
  n->Tick();
  EXPECT_EQ(Abonne->Notes, (std::vector<std::string>{"programmee 4 11 2026.1.0.3 7200 long",
                                                      "programmee 4 11 2026.1.0.3 300 court", "annulee"}));
  EXPECT_EQ(n->HeureMaj(), -1);
  EXPECT_FALSE(n->MajProgrammee(produit, genre, version, secondes, nature));
}

TEST_F(NotificateurMajProgrammee, SansAvisEnvoyeLaFinEstSilencieuse) {
  auto n = Creer(8, 0);
  n->SetProchaineMaj(PNV_TS, GANV_AdminServiceWeb, V1, 8 * 60 + 1);  // 1 min ahead, never ticked
  // Lands exactly three minutes after 8:01. No Tick ran before, so the subscriber heard of no
  // schedule and is not told of its end.
  Horloge.Avancer(60000 + 180000);
  n->Tick();
  EXPECT_TRUE(Abonne->Notes.empty());
  EXPECT_EQ(n->HeureMaj(), -1);
}

TEST_F(NotificateurMajProgrammee, MemeHeureGardeLesAvisEtChangeLaVersion) {
  auto n = Creer(8, 0);
  n->SetProchaineMaj(PNV_TS, GANV_AdminServiceWeb, V1, 9 * 60);
  n->Tick();  // long notice
  const int64_t moment = n->TickProchaineMaj();
  Horloge.Avancer(600000);
  n->SetProchaineMaj(PNV_TS, GANV_AdminServiceWeb, V2, 9 * 60);
  // Setting the same time again keeps the moment and the notices already sent and replaces the
  // version alone; the short notice below carries V2.
  EXPECT_EQ(n->TickProchaineMaj(), moment);
  EXPECT_TRUE(n->NotificationEnvoyee(ndmDelaiLong));
  n->Tick();
  EXPECT_EQ(Abonne->Notes.size(), 1u);
  Horloge.Avancer(2700000);  // 8:55
  n->Tick();
  EXPECT_EQ(Abonne->Notes.back(), "programmee 4 11 2026.1.0.4 300 court");
  // Another hour: the schedule is cancelled (told at the next tick) and starts again.
  n->SetProchaineMaj(PNV_TS, GANV_AdminServiceWeb, V2, 20 * 60);
  // The marks are cleared as soon as the time changes, while "annulee" waits for the next Tick.
  // The new time, 20:00, is still too far away for a notice of its own.
  EXPECT_FALSE(n->NotificationEnvoyee(ndmDelaiCourt));
  n->Tick();
  EXPECT_EQ(Abonne->Notes.back(), "annulee");
  // And a withdrawal with no notice sent says nothing.
  n->AnnulerMaj();
  n->Tick();
  EXPECT_EQ(Abonne->Notes.back(), "annulee");
  EXPECT_EQ(Abonne->Notes.size(), 3u);
}
