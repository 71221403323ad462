// The information of a connection state machine, on a clock the test moves.
#include <gtest/gtest.h>

#include "administration/controller/I_AbonneGestionRetablissementConnexion_.h"
#include "administration/controller/InformationsMachineAEtats.h"

namespace {

// Checks when a connection state machine lets a new attempt start and how it enters and leaves
// re-establishment. Each test builds the machine on a clock that only the test moves, then
// alternates clock steps, PeutTenter questions and MarquerTentative records, so waits are checked
// to the millisecond without sleeping. A recording subscriber keeps what it is told on entry and
// exit. Order matters, since a question asked past the limit itself ends the re-establishment.
struct HorlogeEssai {
  int64_t maintenant = 1000000;
};

// Turns each notification into a line of text, so a test compares order, count and arguments in
// one go.
class TAbonneRetablissementEssai
    : public TAvecInterfaces<TObjetInterfacable, IAbonneGestionRetablissementConnexion_> {
 public:
  TAbonneRetablissementEssai() : TAvecInterfaces(true) {}
  std::vector<std::string> journal;
  bool leverALaSortie = false;
  // Holds a reference to the information received on entry, which outlasts the exit from
  // re-establishment.
  RefPtr<IInfosRetablissementConnexion> infosVues;

  void SurEntreeModeRetablissementConnexion(RefPtr<IInfosRetablissementConnexion> AInfos,
                                            int32_t ASecondesMax) override {
    infosVues = AInfos;
    journal.push_back("entree " + std::to_string(ASecondesMax));
  }
  void SurSortieModeRetablissementConnexion(TypeRaisonSortieModeRetablissementConnexion ARaison,
                                            RefPtr<IInfosRetablissementConnexion>) override {
    journal.push_back("sortie " + std::to_string(static_cast<int>(ARaison)));
    // Thrown after the journal line is added, so the exit stays recorded even when the subscriber
    // fails.
    if (leverALaSortie) throw Exception(u"abonné en échec");
  }
};

// An object a party of the re-establishment owns through the dictionary.
struct ObjetRetablissementEssai {
  // The counter is borrowed, not owned, and must still exist when the object is destroyed.
  explicit ObjetRetablissementEssai(int* liberations) : FLiberations(liberations) {}
  ~ObjetRetablissementEssai() { ++*FLiberations; }
  int* FLiberations;
};

class InformationsMachineAEtats : public ::testing::Test {
 protected:
  // With false the machine has no subscriber list and GetAbonnesRetablissement returns null, so
  // tests that subscribe must pass true.
  RefPtr<TInformationsMachineAEtats> Creer(bool abonnes) {
    // The clock is read through the fixture at each call, so moving it affects a machine already
    // built.
    return New<TInformationsMachineAEtats>(abonnes, [this] { return horloge.maintenant; });
  }
  HorlogeEssai horloge;
};

TEST_F(InformationsMachineAEtats, RechercheEteinteNeTenteRienEtUneTentativeSansRechercheNeComptePas) {
  auto infos = Creer(false);
  EXPECT_FALSE(infos->EstRechercheActive());
  // The first two arguments are minutes: the period between attempts (0.25 is 15 000 ms) and the
  // limit of a re-establishment, 0 for none. The third asks for doubling waits.
  EXPECT_FALSE(infos->PeutTenter(0.25, 0, false));
  horloge.maintenant += 5000;
  infos->MarquerTentative();  // the search is off: nothing is recorded
  horloge.maintenant += 5000;
  infos->SetRechercheActive(true);
  EXPECT_TRUE(infos->PeutTenter(0.25, 0, false));
  EXPECT_EQ(infos->GetAbonnesRetablissement(), nullptr);
}

// The controller client's rule: at once, then every 15 000 ms after the previous attempt.
TEST_F(InformationsMachineAEtats, UneTentativeToutDeSuitePuisToutesLesQuinzeSecondes) {
  auto infos = Creer(false);
  infos->SetRechercheActive(true);
  EXPECT_TRUE(infos->PeutTenter(0.25, 0, false));
  // These 10 ms tell the two possible origins apart: at 15 010 ms after the start but 15 000 after
  // the attempt, the answer is still no.
  horloge.maintenant += 10;
  infos->MarquerTentative();
  horloge.maintenant += 15000;
  EXPECT_FALSE(infos->PeutTenter(0.25, 0, false));
  // The comparison is strict: 15 000 ms is refused, 15 001 is accepted.
  horloge.maintenant += 1;
  EXPECT_TRUE(infos->PeutTenter(0.25, 0, false));
  infos->MarquerTentative();
  horloge.maintenant += 14999;
  EXPECT_FALSE(infos->PeutTenter(0.25, 0, false));
  // Switched on again: the clock restarts and an attempt is due at once.
  infos->SetRechercheActive(true);
  EXPECT_TRUE(infos->PeutTenter(0.25, 0, false));
  infos->SetRechercheActive(false);
  EXPECT_FALSE(infos->PeutTenter(0.25, 0, false));
  // No period: never again after the first attempt.
  infos->SetRechercheActive(true);
  horloge.maintenant += 1;
  infos->MarquerTentative();
  horloge.maintenant += 3600000;
  EXPECT_FALSE(infos->PeutTenter(0, 0, false));
}

TEST_F(InformationsMachineAEtats, LesAttentesDoublent) {
  auto infos = Creer(false);
  const int64_t debut = horloge.maintenant;
  infos->SetRechercheActive(true);
  horloge.maintenant = debut + 3000;
  infos->MarquerTentative();
  // Each wait as long as the whole time already spent: 6 s, then 12 s after the start.
  horloge.maintenant = debut + 6000;
  EXPECT_FALSE(infos->PeutTenter(0, 0, true));
  // The attempt at 3000 sets a wait of 3000, which must be exceeded, hence 6001. The next attempt,
  // at 6001, sets a wait of 6001: 12002 is refused and 12003 accepted.
  horloge.maintenant = debut + 6001;
  EXPECT_TRUE(infos->PeutTenter(0, 0, true));
  infos->MarquerTentative();
  horloge.maintenant = debut + 12002;
  EXPECT_FALSE(infos->PeutTenter(0, 0, true));
  horloge.maintenant = debut + 12003;
  EXPECT_TRUE(infos->PeutTenter(0, 0, true));
}

TEST_F(InformationsMachineAEtats, RetablissementTenuPuisAbandonneALaLimite) {
  auto infos = Creer(true);
  auto abonne = New<TAbonneRetablissementEssai>();
  // The cast picks the subscriber interface explicitly before it is wrapped as a plain IInterface.
  infos->GetAbonnesRetablissement()->Abonner(
      RefPtr<IInterface>(static_cast<IAbonneGestionRetablissementConnexion_*>(abonne.get())), false);
  // Outside a re-establishment, leaving it tells nobody.
  infos->SortirModeRetablissement(RSMRC_Connecte);
  EXPECT_TRUE(abonne->journal.empty());

  infos->EntrerModeRetablissement(90);
  EXPECT_TRUE(infos->EstEnRetablissement());
  EXPECT_TRUE(infos->EstRechercheActive());  // the search flag itself is off
  EXPECT_TRUE(infos->EstIndicateurActif());
  EXPECT_FALSE(infos->GetIndicateur());
  EXPECT_EQ(abonne->infosVues, infos->GetInfosRetablissement());
  infos->EntrerModeRetablissement(30);  // already in progress: nothing
  EXPECT_EQ(abonne->journal, std::vector<std::string>{"entree 90"});
  EXPECT_TRUE(infos->PeutTenter(0.25, 1.5, false));
  horloge.maintenant += 1;
  infos->MarquerTentative();
  // A limit of 0 never ends it.
  horloge.maintenant += 10 * 60000;
  // Asked before the limited question below, which would end the mode. Ten minutes have passed, so
  // the 90 given on entry does not end it either.
  EXPECT_TRUE(infos->PeutTenter(0.25, 0, false));
  EXPECT_TRUE(infos->EstEnRetablissement());
  // 1.5 minutes after the start: ended, the subscribers told why.
  EXPECT_FALSE(infos->PeutTenter(0.25, 1.5, false));
  EXPECT_FALSE(infos->EstEnRetablissement());
  EXPECT_FALSE(infos->EstRechercheActive());
  EXPECT_EQ(abonne->journal,
            (std::vector<std::string>{"entree 90", "sortie " + std::to_string(RSMRC_ReconnexionImpossible)}));
}

TEST_F(InformationsMachineAEtats, UnAbonneQuiLeveNEmpechePasLaLiberation) {
  auto infos = Creer(true);
  auto abonne = New<TAbonneRetablissementEssai>();
  abonne->leverALaSortie = true;
  infos->GetAbonnesRetablissement()->Abonner(
      RefPtr<IInterface>(static_cast<IAbonneGestionRetablissementConnexion_*>(abonne.get())), false);
  infos->EntrerModeRetablissement(60);
  int liberations = 0;
  infos->GetInfosRetablissement()->GetDictionnaire()->EnregistrerObjet<ObjetRetablissementEssai>(new ObjetRetablissementEssai(&liberations),
                                                                         true);
  // The subscriber's exception reaches the caller, yet the mode must already be left and its
  // objects released.
  EXPECT_THROW(infos->SortirModeRetablissement(RSMRC_AbandonUtilisateur), Exception);
  EXPECT_FALSE(infos->EstEnRetablissement());
  // The machine is still alive and the subscriber still holds the information, so the release
  // comes from leaving the mode, not from a last reference going away.
  EXPECT_EQ(liberations, 1);
}

TEST_F(InformationsMachineAEtats, ValeursSimplesSansComportement) {
  auto infos = Creer(false);
  EXPECT_TRUE(infos->GetIndicateurInitialementVrai());
  EXPECT_FALSE(infos->GetIndicateurSecondaire());
  EXPECT_TRUE(infos->GetValeurVersion().EstVide());
  infos->SetValeurTexte(2, u"trois");
  infos->SetValeurEntier(0, -7);
  // 200 exceeds a signed byte, so reading it back unchanged shows the value is kept unsigned.
  infos->SetValeurOctet(200);
  EXPECT_EQ(infos->GetValeurTexte(2), u"trois");
  EXPECT_EQ(infos->GetValeurEntier(0), -7);
  EXPECT_EQ(infos->GetValeurOctet(), 200);
  // Index 2 is accepted above and 3 is refused by an exception.
  EXPECT_THROW(infos->GetValeurTexte(3), std::out_of_range);
}

}  // namespace
