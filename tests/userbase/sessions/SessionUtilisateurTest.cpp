// The session object: fillers at construction and at completion, the
// invalidated session, the two extension dictionaries, the impersonation
// stack, the withdrawal of a closing session's rights and what goes with the
// session.
#include "userbase/sessions/SessionUtilisateur.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "tests/userbase/SessionsEssai.h"
#include "userbase/sessions/DroitAdministrationServeur.h"

namespace {

using nvtest::TQuiEssai;
using nvtest::TRemplisseurEssai;
using nvtest::TSuiviQui;

// Builds a gsClientExecutable session for user 7 unless told otherwise. The session and
// interlocutor GUIDs are drawn afresh on each call, so sessions made side by side in one test stay
// distinct. ASuivi is handed to the TQuiEssai and lets a test watch what becomes of that object;
// null means nobody is watching.
RefPtr<TSessionUtilisateur> Session(TypeRemplisseursSession ARemplisseurs = {}, TSuiviQui* ASuivi = nullptr,
                                    TypeGenreSession AGenre = gsClientExecutable) {
  return New<TSessionUtilisateur>(
      AGenre, NewGUID(), std::vector<RefPtr<IInterface>>{}, NewGUID(), NewObject<TQuiEssai>(7, ASuivi),
      TypeInfosConnexionSession::Create(DemandeModif, AutoriseModif, 0, 7, PL_Norvane), std::move(ARemplisseurs));
}

// The test keeps its own typed pointer next to the interface it hands over. That is how it can
// still flip Pret or read Remplissages on a filler that the session already holds.
RefPtr<IRemplisseurSessionUtilisateur> Interface(const RefPtr<TRemplisseurEssai>& r) {
  return RefPtr<IRemplisseurSessionUtilisateur>(r.get());
}

TEST(SessionUtilisateurTest, UnRemplisseurPretRempliAussitotUnAutreAttendLeProchainCompleter) {
  std::vector<std::string> journal;
  RefPtr<TRemplisseurEssai> pret = New<TRemplisseurEssai>(true, "pret"), tardif = New<TRemplisseurEssai>(false, "tardif"),
                            etranger = New<TRemplisseurEssai>(true, "etranger");
  // One journal shared by the three fillers records who filled and in what order, which separate
  // counters could not show.
  for (auto* r : {pret.get(), tardif.get(), etranger.get()}) r->Journal = &journal;
  etranger->SeulementApplicative = true;  // does not concern a client session

  // The constructor itself offers the session to the fillers. Of the three, "pret" fills at once,
  // "tardif" goes on the waiting list, and "etranger" is dropped although it is ready: it appears
  // neither in the journal nor in the list of one element.
  RefPtr<TSessionUtilisateur> session = Session({Interface(pret), Interface(tardif), Interface(etranger)});
  EXPECT_EQ(journal, std::vector<std::string>{"pret"});
  ASSERT_EQ(session->RemplisseursEnAttente().size(), 1u);
  EXPECT_EQ(session->RemplisseursEnAttente()[0].get(), static_cast<IRemplisseurSessionUtilisateur*>(tardif.get()));

  // Still not ready: "Pas prêt encore ?", the filler waits on.
  EXPECT_EQ(nvtest::MessageLeve([&] { session->Completer(); }), u"Pas prêt encore ?");
  EXPECT_EQ(session->RemplisseursEnAttente().size(), 1u);
  tardif->Pret = true;
  session->Completer();
  EXPECT_EQ(journal, (std::vector<std::string>{"pret", "tardif"}));
  EXPECT_TRUE(session->RemplisseursEnAttente().empty());
  // An empty waiting list: nothing.
  session->Completer();
  EXPECT_EQ(journal.size(), 2u);
}

// Completer may raise after part of its work is done, so each filler that succeeds has to leave
// the waiting list even when a later one fails. Here three calls are made: the first fills
// "premier" and raises, the second raises with nothing new, the third fills "second".
TEST(SessionUtilisateurTest, UnCompleterEchoueNeRefaitPasCeQuiAEteFait) {
  std::vector<std::string> journal;
  RefPtr<TRemplisseurEssai> premier = New<TRemplisseurEssai>(false, "premier"),
                            second = New<TRemplisseurEssai>(false, "second");
  premier->Journal = second->Journal = &journal;
  RefPtr<TSessionUtilisateur> session = Session({Interface(premier), Interface(second)});
  ASSERT_TRUE(journal.empty());

  premier->Pret = true;  // the second still is not
  EXPECT_EQ(nvtest::MessageLeve([&] { session->Completer(); }), u"Pas prêt encore ?");
  EXPECT_EQ(journal, std::vector<std::string>{"premier"});
  EXPECT_EQ(nvtest::MessageLeve([&] { session->Completer(); }), u"Pas prêt encore ?");
  second->Pret = true;
  session->Completer();
  // The first published once: its rights object is not offered twice.
  EXPECT_EQ(journal, (std::vector<std::string>{"premier", "second"}));
  // If "premier" had stayed on the list after the first failure, this count would have reached 3
  // by now.
  EXPECT_EQ(premier->Remplissages, 1);
}

TEST(SessionUtilisateurTest, ApresInvaliderLesOperationsGardeesLevent) {
  TSuiviQui suivi;
  RefPtr<TSessionUtilisateur> session = Session({}, &suivi);
  // The extension and the stacked session are put in place before Invalider, because the checks
  // below need something that could be found and something that could be popped.
  session->AjouterExtension(IDroitAdministrationUtilisateurs::IID,
                            New<TDroitAdministrationUtilisateurs>()->InterfaceDeBase());
  session->EmpilerSession(Session());
  session->Invalider();

  using F = std::function<void()>;
  // Each lambda has a type of its own, so they are wrapped in std::function to share one braced
  // list. The loop then expects the same message from reads, writes and dictionary lookups alike.
  for (const F& f : {F([&] { session->GetIdSession(); }), F([&] { session->GetGenre(); }),
                     F([&] { session->GetIdInterlocuteur(); }), F([&] { session->SetIdInterlocuteur(GUID{}); }),
                     F([&] { session->GetHeureCreation(); }), F([&] { session->GetExtensions(); }),
                     F([&] { session->GetExtensionsCache(); }), F([&] { session->GetInfosConnexion(); }),
                     F([&] { session->GetObjetsAssocies(); }),
                     F([&] { session->ConnaitExtension(IDroitAdministrationUtilisateurs::IID); }),
                     F([&] { session->AjouterExtensionCache(GUID{}, nullptr); })})
    EXPECT_EQ(nvtest::MessageLeve(f), u"Session invalide");
  // The out value is cleared before the refusal.
  RefPtr<IInterface> trouve = New<TDroitAdministrationUtilisateurs>()->InterfaceDeBase();
  // The variable starts out holding an object, so finding it null afterwards shows that the call
  // cleared it and did not merely leave it alone.
  EXPECT_EQ(nvtest::MessageLeve([&] { session->TryGetExtension(IDroitAdministrationUtilisateurs::IID, trouve); }),
            u"Session invalide");
  EXPECT_FALSE(trouve);
  // What stays usable.
  ASSERT_NE(session->GetQui(), nullptr);
  EXPECT_EQ(session->GetQui()->GetIdentUtilisateur(), 7u);
  // The stack is outside the guard: its count can be read here and its session popped at the end,
  // so a caller can still unwind an impersonation on an invalidated session.
  EXPECT_EQ(session->GetNombreSessionsEmpilees(), 1);
  session->ViderCachesQui();
  // The counter shows that the call really reached the TQuiEssai and was not silently skipped.
  EXPECT_EQ(suivi.CachesVides, 1);
  session->ViderExtensionsCache();
  EXPECT_TRUE(session->DepilerSession());
}

TEST(SessionUtilisateurTest, LeCacheMasqueLeDurableEtLaPileEstDernierEntrePremierSorti) {
  RefPtr<TSessionUtilisateur> session = Session();
  // The values are bit masks chosen not to overlap: 1 is bit 0 and answers through Droit1, 16 is
  // bit 4 and answers through Droit5. Whichever right is true therefore tells which object was
  // found.
  RefPtr<TDroitAdministrationServeur> durable = New<TDroitAdministrationServeur>(1),
                                      cache = New<TDroitAdministrationServeur>(16);
  session->AjouterExtension(IDroitAdministrationServeur::IID, durable->InterfaceDeBase());
  session->AjouterExtensionCache(IDroitAdministrationServeur::IID, cache->InterfaceDeBase());
  RefPtr<IDroitAdministrationServeur> droit = ExtensionSession<IDroitAdministrationServeur>(session.get());
  ASSERT_TRUE(droit);
  EXPECT_TRUE(droit->Droit5());  // the cache's
  session->ViderExtensionsCache();
  // The lookup has to be done again, since the pointer obtained earlier still refers to the cached
  // object even after the cache is emptied.
  droit = ExtensionSession<IDroitAdministrationServeur>(session.get());
  ASSERT_TRUE(droit);
  EXPECT_TRUE(droit->Droit1());
  EXPECT_FALSE(droit->Droit5());
  // A GUID published twice is refused by the dictionary; the first stays.
  EXPECT_THROW(session->AjouterExtension(IDroitAdministrationServeur::IID,
                                         New<TDroitAdministrationServeur>(8)->InterfaceDeBase()),
               EListError);
  // The refused object carried 8, which does not include bit 0, so a true Droit1 can come from the
  // first object alone.
  EXPECT_TRUE(ExtensionSession<IDroitAdministrationServeur>(session.get())->Droit1());
  // Withdrawn from the cache with its other GUIDs; absent GUIDs are found nowhere.
  session->AjouterExtensionCache(IDroitAdministrationUtilisateurs::IID, cache->InterfaceDeBase());
  session->SupprimerExtensionCache(IDroitAdministrationUtilisateurs::IID);
  EXPECT_FALSE(session->GetExtensionsCache()->Connait(IDroitAdministrationUtilisateurs::IID));
  // The first check looks in the cache dictionary itself, this one asks the session, which would
  // also find a durable entry.
  EXPECT_FALSE(session->ConnaitExtension(IDroitAdministrationUtilisateurs::IID));

  // Popping an empty stack gives a null pointer and raises nothing, so callers must test the
  // result.
  EXPECT_FALSE(session->DepilerSession());
  RefPtr<TSessionUtilisateur> a = Session(), b = Session();
  session->EmpilerSession(a);
  session->EmpilerSession(b);
  EXPECT_EQ(session->GetNombreSessionsEmpilees(), 2);
  // The pop returns an interface pointer, so the expected session is converted to the same
  // interface before the addresses are compared.
  EXPECT_EQ(session->DepilerSession().get(), static_cast<ISessionUtilisateur*>(b.get()));
  EXPECT_EQ(session->DepilerSession().get(), static_cast<ISessionUtilisateur*>(a.get()));
  EXPECT_FALSE(session->DepilerSession());
}

TEST(SessionUtilisateurTest, DesDroitsRetiresRienNeRestePublieNiNePeutLetre) {
  // The filler is kept not ready so that it is still waiting when the rights are withdrawn;
  // otherwise the later Completer would have nothing to try.
  RefPtr<TRemplisseurEssai> tardif = New<TRemplisseurEssai>(false);
  RefPtr<TSessionUtilisateur> session = Session({Interface(tardif)});
  RefPtr<TDroitAdministrationServeur> droit = New<TDroitAdministrationServeur>(15);
  session->AjouterExtension(IDroitAdministrationServeur::IID, droit->InterfaceDeBase());
  const GUID id = session->GetIdSession();

  session->RetirerDroits();
  EXPECT_TRUE(session->DroitsRetires());
  EXPECT_FALSE(ExtensionSession<IDroitAdministrationServeur>(session.get()));
  // The one reference left is the test's own pointer.
  EXPECT_EQ(droit->CompteReferences(), 1);  // the dictionary let its reference go
  EXPECT_EQ(nvtest::MessageLeve([&] {
              session->AjouterExtension(IDroitAdministrationServeur::IID, droit->InterfaceDeBase());
            }),
            u"Session invalide");
  // A filler that becomes ready does not give them back.
  tardif->Pret = true;
  // This call raises nothing even though a ready filler is waiting; the count of 0 shows that the
  // filler was not run.
  session->Completer();
  EXPECT_EQ(tardif->Remplissages, 0);
  EXPECT_FALSE(session->ConnaitExtension(IDroitAdministrationUtilisateurs::IID));
  // Its identity is still readable.
  EXPECT_EQ(session->GetIdSession(), id);
}

TEST(SessionUtilisateurTest, LaSessionLibereSesExtensionsPuisSonQui) {
  TSuiviQui suivi;
  RefPtr<TDroitAdministrationServeur> droit = New<TDroitAdministrationServeur>(8);
  {
    // The inner block holds the only lasting reference to the session, so leaving it destroys the
    // session and lets the counters be read afterwards.
    RefPtr<TSessionUtilisateur> session = Session({}, &suivi);
    session->AjouterExtension(IDroitAdministrationServeur::IID, droit->InterfaceDeBase());
    session->AjouterExtensionCache(IDroitAdministrationUtilisateurs::IID,
                                   New<TDroitAdministrationUtilisateurs>()->InterfaceDeBase());
    // One reference is the test's, the other belongs to the durable dictionary.
    EXPECT_EQ(droit->CompteReferences(), 2);
    EXPECT_EQ(suivi.Detruits, 0);
  }
  EXPECT_EQ(suivi.Detruits, 1);
  EXPECT_EQ(droit->CompteReferences(), 1);
}

TEST(SessionUtilisateurTest, InfosDeConnexionEtHeureDeCreation) {
  TypeInfosConnexionSession infos = TypeInfosConnexionSession::Create(DemandeConsult, AutoriseConsult, 3, 42, PL_CAS);
  EXPECT_EQ(infos.StatutDemande, DemandeConsult);
  EXPECT_EQ(infos.Statut, AutoriseConsult);
  EXPECT_EQ(infos.GenreUtilisateur, 3);
  EXPECT_EQ(infos.IdentUtilisateur, 42u);
  EXPECT_EQ(infos.Protocole, PL_CAS);
  RefPtr<TSessionUtilisateur> session = Session();
  // The value counts days from 30 December 1899, which puts 40000 in July 2009. A creation time
  // left at zero would fail here.
  EXPECT_GT(static_cast<double>(session->GetHeureCreation()), 40000.0);  // a date after 2009
  // AutoriseModif is what the Session helper passed in, so this checks that the record comes back
  // from the session as it was given.
  EXPECT_EQ(session->GetInfosConnexion().Statut, AutoriseModif);
}

}  // namespace
