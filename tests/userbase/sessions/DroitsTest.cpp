// The acting user and the rights: the anonymous server administrator through
// the session manager (accepted only through the local administration
// channel), the rights objects and their queries, the rights of a
// programming-interface session, and the 256-bit rights sets moved as bytes.
#include <gtest/gtest.h>

#include "communication/interlocutors/Interlocuteur.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/SessionsEssai.h"
#include "userbase/sessions/DroitAdministrationServeur.h"
#include "userbase/sessions/DroitsApi.h"
#include "userbase/sessions/RemplisseurSessionAdminServeurAnonyme.h"

namespace {

// Opens sessions for two peers and looks at which identity and which rights each request obtains.
// The manager asks its registered instantiators for a Qui, then its fillers add the rights as
// extensions of the session. Both peers are built with the same arguments, so acceptance depends
// on which object makes the request and on nothing inside it. The last two tests build the rights
// objects directly, without a manager.
class DroitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Local = New<TInterlocuteur>(1, nullptr, nullptr, false);
    Distant = New<TInterlocuteur>(1, nullptr, nullptr, false);
    Gestion = New<TGestionSessionsUtilisateurs>(nvtest::InformationServeurEssai(), CreerGestionSessionCourante(),
                                                New<TNotifieurChangementSession>(), nullptr);
    // The managed server's order: the user base's instantiator, then the anonymous administrator's.
    Gestion->AjouterInstanciateurQui(New<nvtest::TInstanciateurQuiEssai>());
    // The closure below captures this counted reference, so Local stays alive as long as the
    // manager holds the instantiator.
    RefPtr<IInterlocuteur> local(Local.get());
    // The channel test ignores the session kind and identifier and compares the peer's address
    // with Local. Distant fails it although it is built alike.
    Gestion->AjouterInstanciateurQui(New<TInstanciateurQuiAdminServeurAnonyme>(
        [local](TypeGenreSession, const GUID&, IInterlocuteur* AInterlocuteur) { return AInterlocuteur == local.get(); }));
    Gestion->AjouterRemplisseurSession(New<TRemplisseurSessionAdminServeurAnonyme>());
  }

  // The manager is released first, because its channel test holds a reference to Local; the peers
  // are then deactivated with no manager left to use them.
  void TearDown() override {
    Gestion = nullptr;
    Local->Activer(false);  // their built-in services refer back to them
    Distant->Activer(false);
  }

  // Opens a session for the given peer, user kind and identifier, by the web route or the
  // executable route, so a test can put the same request through both. A refusal comes out as an
  // exception, not as a null result.
  RefPtr<ISessionUtilisateur> Client(const RefPtr<TInterlocuteur>& pair, uint8_t genreUtilisateur, uint32_t ident,
                                     bool http = false) {
    if (http)
      return Gestion->CreerSessionClientHttp(NewGUID(), pair->GetIdentifiant(), RefPtr<IInterlocuteur>(pair.get()),
                                             DemandeAdmin, AutoriseModif, genreUtilisateur, ident, PL_ViaServeurHttp,
                                             false, u"Admin");
    return Gestion->CreerSessionClientExecutable(PNV_TS, GANV_AdminServiceWeb, TypeVersion::Create({2026}), u"poste",
                                                 false, GUID{}, false, NewGUID(), pair->GetIdentifiant(),
                                                 RefPtr<IInterlocuteur>(pair.get()), DemandeAdmin, AutoriseModif,
                                                 genreUtilisateur, ident, PL_Norvane, ML_ModeAdministratif, false);
  }

  RefPtr<TInterlocuteur> Local, Distant;
  RefPtr<TGestionSessionsUtilisateurs> Gestion;
};

TEST_F(DroitsTest, LAdministrateurAnonymeParLeCanalLocalNAQueLeQuatriemeDroit) {
  for (bool http : {false, true}) {
    RefPtr<ISessionUtilisateur> session = Client(Local, 0, C_IdentAdminServeurAnonyme, http);
    // The concrete type is checked with a cast, and the assertion stops the test here because the
    // following lines dereference the pointer.
    auto* qui = dynamic_cast<TQuiAdminServeur*>(session->GetQui());
    ASSERT_NE(qui, nullptr);
    // The label is the same on both routes, although the text "Admin" is passed on the web route
    // alone.
    EXPECT_EQ(qui->GetLibelle(0), u"Admin");
    EXPECT_EQ(qui->GetIdentUtilisateur(), C_IdentAdminServeurAnonyme);
    EXPECT_EQ(qui->GetNumeroUtilisateur(), 0u);
    EXPECT_EQ(qui->GetGenreIndividu(), 255);
    EXPECT_EQ(qui->GetLogin().GetValeur(), u"");
    EXPECT_EQ(qui->GetEmail(), u"");
    EXPECT_FALSE(qui->EstSuperAdministrateur());
    // At once: the filler is always ready.
    RefPtr<IDroitAdministrationServeur> droit = ExtensionSession<IDroitAdministrationServeur>(session.get());
    ASSERT_TRUE(droit);
    // The four rights are joined with "or", so a single one granted by mistake fails the check.
    EXPECT_FALSE(droit->Droit1() || droit->Droit2() || droit->Droit3() || droit->Droit5());
    EXPECT_TRUE(droit->Droit4());
  }
}

TEST_F(DroitsTest, LAdministrateurAnonymeEstRefuseHorsDuCanalLocal) {
  // From another peer, or of another user kind, or a programming-interface session: no Qui, no session.
  EXPECT_EQ(nvtest::MessageLeve([&] { Client(Distant, 0, C_IdentAdminServeurAnonyme); }),
            u"Aucun Qui trouvé pour cette session !");
  // The peer is the accepted one here; the user kind 1 instead of 0 is enough for a refusal.
  EXPECT_EQ(nvtest::MessageLeve([&] { Client(Local, 1, C_IdentAdminServeurAnonyme); }),
            u"Aucun Qui trouvé pour cette session !");
  EXPECT_EQ(nvtest::MessageLeve([&] { Gestion->CreerSessionApi(NewGUID(), 0, C_IdentAdminServeurAnonyme, {}); }),
            u"Aucun Qui trouvé pour cette session !");
  // The three refusals left nothing in the records: the Qui is found before a session is recorded.
  EXPECT_TRUE(Gestion->Sessions().empty());

  // A user of the user base gets its own Qui and no server-administration right.
  RefPtr<ISessionUtilisateur> utilisateur = Client(Distant, 0, 12);
  // Identifier 12 is served by the other instantiator, although both are registered with the same
  // manager.
  EXPECT_EQ(dynamic_cast<TQuiAdminServeur*>(utilisateur->GetQui()), nullptr);
  EXPECT_FALSE(ExtensionSession<IDroitAdministrationServeur>(utilisateur.get()));

  // Without a test of the channel, the anonymous administrator is never accepted.
  RefPtr<TInstanciateurQuiAdminServeurAnonyme> sansTest = New<TInstanciateurQuiAdminServeurAnonyme>();
  // The instantiator is asked directly, without a peer. Built without a channel test, it answers
  // false and raises no error.
  EXPECT_FALSE(sansTest->Concerne(gsClientExecutable, NewGUID(), nullptr, 0, C_IdentAdminServeurAnonyme));
}

TEST(DroitsObjetsTest, MasquesDesDroitsDAdministrationDuServeur) {
  struct Cas {
    uint8_t Masque;
    std::array<bool, 5> Attendus;
  };
  // Each right reads one bit, the first right being the lowest. So 8 sets the fourth alone and 15
  // the first four. 0xE2 is 1110 0010 in binary: bit 1 gives the second right, and the three high
  // bits match no right and are ignored.
  for (const Cas& cas : {Cas{0, {false, false, false, false, false}}, Cas{8, {false, false, false, true, false}},
                         Cas{15, {true, true, true, true, false}}, Cas{31, {true, true, true, true, true}},
                         Cas{0xE2, {false, true, false, false, false}}}) {
    RefPtr<TDroitAdministrationServeur> d = New<TDroitAdministrationServeur>(cas.Masque);
    // The outer parentheses are required: without them the preprocessor would take the commas
    // inside the braces as separators between macro arguments.
    EXPECT_EQ((std::array<bool, 5>{d->Droit1(), d->Droit2(), d->Droit3(), d->Droit4(), d->Droit5()}), cas.Attendus)
        << int(cas.Masque);
  }
  // This object answers like mask 15: the first four rights, but not the fifth.
  RefPtr<TDroitAdministrationServeurSuperAdministrateur> super = New<TDroitAdministrationServeurSuperAdministrateur>();
  EXPECT_TRUE(super->Droit1() && super->Droit2() && super->Droit3() && super->Droit4());
  EXPECT_FALSE(super->Droit5());
}

TEST(DroitsObjetsTest, LesDroitsApiSontUneCopieEtLesEnsemblesDeDroitsSeCopientEnOctets) {
  TypeEnsemble<String> noms{u"lire", u"écrire"};
  RefPtr<IDroitsApi> droits = CreerDroitsApi(noms);
  noms.Add(u"supprimer");  // the object holds its own copy
  TypeEnsemble<String> lus = droits->GetDroits();
  EXPECT_EQ(lus.Count(), 2);
  // The change is made to the returned set, and a new call must not show it: callers cannot widen
  // the rights through what they receive.
  lus.Add(u"administrer");
  EXPECT_FALSE(droits->GetDroits().Contains(u"administrer"));

  TypeOctetsEnsembleDroits ensemble{};
  // The first and the last byte are set, so a copy that is cut short or shifted would be noticed.
  ensemble[0] = 0x81;
  ensemble[31] = 0x40;
  std::vector<uint8_t> octets = EnsembleDroitsEnOctets(ensemble);
  ASSERT_EQ(octets.size(), 32u);
  EXPECT_EQ(octets[0], 0x81);
  EXPECT_EQ(octets[31], 0x40);
  // The vector owns its bytes, so changing it leaves the set as it was.
  octets[0] = 0;
  EXPECT_EQ(ensemble[0], 0x81);
  TypeOctetsEnsembleDroits copie{};
  // The source comes first and the destination second; the two have the same type, so the compiler
  // would not catch a swap.
  CopierEnsembleDroits(ensemble, copie);
  EXPECT_EQ(copie, ensemble);
}

}  // namespace
