/*
 * Drives service invokers through a loopback interlocutor held in memory, so that each request
 * sent can be read back and each reply is produced by the test's own `Serveur` function. A
 * synchronous call registers itself with the reply manager and the maximum-wait manager, sends,
 * then waits; the tests check that both registrations are gone however the call ends. The
 * `Pendant` hook runs inside that wait, which lets one thread start nested calls or interrupt them
 * at a known moment. One-way calls, callbacks and notifications go through the same `Invoquer`
 * entry but register nothing to wait for.
 */
#include "communication/interlocutors/InvocateurInterlocuteur.h"

#include <gtest/gtest.h>

#include "tests/communication/InterlocuteurBoucle.h"
#include "tests/support/TestSupport.h"

using nvtest::TAttenteBoucle;
using nvtest::TInterlocuteurBoucle;
using nvtest::TRequeteEnvoyee;

namespace {

constexpr GUID KGuidService = "{11111111-2222-3333-4444-555555555555}"_guid;

// Exposes the manager's periodic check as something a test can trigger. While
// `MessageAInterrompre` is empty the check does nothing; once set, each check interrupts the
// waiting calls with that text, so a test must clear it before expecting calls to succeed again.
class TAttenteMaxTest : public TGestionAttenteMaxInterlocuteur {
 public:
  String MessageAInterrompre;
  void VerifierEchanges() override {
    if (!MessageAInterrompre.empty()) Interrompre(MessageAInterrompre);
  }
};

class InvocateurInterlocuteurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserExceptionsSerialisables();
    RecenserExceptionsInterlocuteur();
    interlocuteur = New<TInterlocuteurBoucle>();
    attente = New<TAttenteBoucle>(interlocuteur.get());
    attenteMax = New<TAttenteMaxTest>();
    // The invoker shares the fixture's objects rather than owning private ones, so a test can
    // change the loopback, the wait or the manager after this point and the next call sees it. The
    // value 32 is read back through `GetValeurFabrique`.
    invocateur = New<TInvocateurServiceInterlocuteur>(RefPtr<IInterlocuteur>(interlocuteur.get()), 32, cible,
                                                      RefPtr<IAttente>(attente.get()),
                                                      RefPtr<IGestionAttenteMaxInterlocuteur>(attenteMax.get()));
  }

  TBytes Appeler(TBytes parametres, int32_t flags = 0) {
    // Starts with a marker byte: had `Invoquer` left the buffer alone or appended to it, 0xEE
    // would show up in the comparisons with the expected reply.
    TBytes resultat{0xEE};
    invocateur->Invoquer(resultat, KGuidService, 3, parametres, flags, false);
    return resultat;
  }

  // Initialised with the fixture, before `SetUp` runs, because the invoker built there needs its
  // target.
  GUID cible = NewGUID();
  RefPtr<TInterlocuteurBoucle> interlocuteur;
  RefPtr<TAttenteBoucle> attente;
  RefPtr<TAttenteMaxTest> attenteMax;
  RefPtr<TInvocateurServiceInterlocuteur> invocateur;
};

TEST_F(InvocateurInterlocuteurTest, UnAppelSynchroneRendLesOctetsDeLaReponse) {
  interlocuteur->Serveur = [](const TRequeteEnvoyee& r) {
    TBytes reponse = r.Parametres;
    // The reply is the parameters followed by the method index: {1, 2, 3} sent to method 3 comes
    // back as {1, 2, 3, 3}, which proves that both crossed in the request and that the reply came
    // back whole.
    reponse.push_back(static_cast<uint8_t>(r.IndiceMethode));
    return reponse;
  };
  EXPECT_EQ(Appeler({1, 2, 3}), (TBytes{1, 2, 3, 3}));
  ASSERT_EQ(interlocuteur->Envoyees.size(), 1u);
  const TRequeteEnvoyee& r = interlocuteur->Envoyees[0];
  EXPECT_EQ(r.Source, interlocuteur->GetIdentifiant());
  EXPECT_EQ(r.Cible, cible);
  // A call that awaits a reply carries a non-zero exchange number; the one-way call of the next
  // test carries 0.
  EXPECT_NE(r.IdEchange, 0);
  EXPECT_EQ(r.GuidService, KGuidService);
  EXPECT_TRUE(interlocuteur->GetGestionnaireReponses()->EstVide());
  EXPECT_EQ(attenteMax->NombreEchanges(), 0u);
  EXPECT_FALSE(attenteMax->ServiceActif());
  EXPECT_EQ(invocateur->GetValeurFabrique(), 32);
  EXPECT_EQ(invocateur->GetGenreInvocateur(), 0);
}

TEST_F(InvocateurInterlocuteurTest, UnAppelASensUniqueRendAussitotSansRienEnregistrer) {
  TBytes resultat{9};
  TBytes parametres{4, 0, 0, 0};
  invocateur->Invoquer(resultat, KGuidService, 3, parametres, 0, true);
  // The byte 9 put in beforehand must be gone: a one-way call empties the result instead of
  // leaving old content that could pass for a reply.
  EXPECT_TRUE(resultat.empty());
  ASSERT_EQ(interlocuteur->Envoyees.size(), 1u);
  EXPECT_EQ(interlocuteur->Envoyees[0].IdEchange, 0);
  EXPECT_TRUE(interlocuteur->GetGestionnaireReponses()->EstVide());
  EXPECT_EQ(attenteMax->NombreEchanges(), 0u);
}

TEST_F(InvocateurInterlocuteurTest, LExceptionDistanteEstLeveeChezLAppelantAvecSaClasseEtSonMessage) {
  // A serialisable exception keeps its class.
  interlocuteur->Serveur = [](const TRequeteEnvoyee&) -> TBytes {
    throw EExceptionDeconnexionClient(u"Déconnecté par le serveur", MDA_Aucun);
  };
  try {
    Appeler({});
    // `FAIL` returns from the test instead of throwing, so the handler below cannot swallow it. An
    // exception of another class escapes the `try` and fails the test as well.
    FAIL();
  } catch (const EExceptionDeconnexionClient& e) {
    EXPECT_EQ(e.Message(), u"Déconnecté par le serveur");
  }
  // Any other crosses with its message and the name of its class.
  interlocuteur->Serveur = [](const TRequeteEnvoyee&) -> TBytes { throw EConvertError(u"valeur incorrecte"); };
  try {
    Appeler({});
    FAIL();
  } catch (const EExceptionRendueSerialisable& e) {
    EXPECT_EQ(e.Message(), u"valeur incorrecte");
    EXPECT_EQ(e.NomClasseExceptionOrigine(), u"EConvertError");
  }
  EXPECT_TRUE(interlocuteur->GetGestionnaireReponses()->EstVide());
  EXPECT_EQ(attenteMax->NombreEchanges(), 0u);
}

TEST_F(InvocateurInterlocuteurTest, InterrompreDeuxAppelsEnAttenteEtRefuserAvantEnvoiPendantLInterruption) {
  interlocuteur->Serveur = [](const TRequeteEnvoyee&) { return TBytes{7}; };
  int etape = 0;
  String erreurTroisieme;
  size_t envoyeesAvantTroisieme = 0;
  bool secondInterrompu = false;
  attente->Pendant = [&] {
    if (etape == 0) {
      // The first call waits; before its request is served, a second starts (nested wait).
      etape = 1;
      try {
        Appeler({2});
      } catch (const EInterruptionAttenteReponse& e) {
        secondInterrompu = e.Message() == u"Arrêt demandé";
      }
    } else if (etape == 1) {
      etape = 2;
      // Both calls are registered with the one manager, so a single check ends the two of them.
      // The inner one unwinds first, inside this hook, and the outer one after the hook returns.
      EXPECT_EQ(attenteMax->NombreEchanges(), 2u);
      attenteMax->MessageAInterrompre = u"Arrêt demandé";
      attenteMax->VerifierEchanges();
      // A third call during the interruption is refused, and nothing is sent.
      envoyeesAvantTroisieme = interlocuteur->Envoyees.size();
      try {
        Appeler({3});
      } catch (const Exception& e) {
        erreurTroisieme = e.Message();
      }
      // The count stays at 2, the requests {1} and {2}: the refusal comes before the send, so the
      // peer never sees {3}.
      EXPECT_EQ(interlocuteur->Envoyees.size(), envoyeesAvantTroisieme);
    }
  };
  // A slow peer: its answers would come after the interruption.
  interlocuteur->Muet = true;
  bool premierInterrompu = false;
  try {
    Appeler({1});
  } catch (const EInterruptionAttenteReponse& e) {
    premierInterrompu = e.Message() == u"Arrêt demandé";
  } catch (const Exception& e) {
    ADD_FAILURE() << ToUtf8(e.Message());
  }
  EXPECT_TRUE(premierInterrompu);
  EXPECT_TRUE(secondInterrompu);
  EXPECT_EQ(erreurTroisieme, u"Interruption en cours.");
  EXPECT_EQ(interlocuteur->Envoyees.size(), 2u);
  EXPECT_EQ(attenteMax->NombreEchanges(), 0u);
  // The interruption has to end with the last interrupted call. If it stayed on, later calls would
  // be refused as the third one was.
  EXPECT_FALSE(attenteMax->InterruptionEnCours());
  EXPECT_FALSE(attenteMax->ServiceActif());

  // Once both have ended, calls work again.
  attente->Pendant = nullptr;
  // Requests left by the interrupted calls are pumped out before `Serveur` is replaced, to keep
  // them apart from the new call that expects {8}.
  interlocuteur->PomperTout();
  attenteMax->MessageAInterrompre.clear();
  interlocuteur->Muet = false;
  interlocuteur->Serveur = [](const TRequeteEnvoyee&) { return TBytes{8}; };
  EXPECT_EQ(Appeler({4}), TBytes{8});
}

// Three nested calls of one thread through three managers: the fixture's
// below, the person's wait in the middle, a third manager's above. The
// person's interruption (of the middle one) ends all three with its
// message, the one below too; a time-out's (`Interrompre`) leaves the call
// below waiting. Afterwards each manager takes calls again.
TEST_F(InvocateurInterlocuteurTest, LInterruptionDeLaPersonneFinitAussiLesAppelsEnDessous) {
  struct TCas {
    const char* Nom;
    bool Personne;  // InterrompreAttentesDuThread, else Interrompre
    bool DessousInterrompu;
  };
  // Both cases share the fixture's manager and loopback, so the end of the body must bring them
  // back to a working state before the next case starts.
  for (const TCas& cas : {TCas{"la personne", true, true}, TCas{"une échéance", false, false}}) {
    SCOPED_TRACE(cas.Nom);
    RefPtr<TAttenteMaxTest> milieu = New<TAttenteMaxTest>(), dessus = New<TAttenteMaxTest>();
    auto invocateurDe = [&](TAttenteMaxTest* gestion) {
      return New<TInvocateurServiceInterlocuteur>(RefPtr<IInterlocuteur>(interlocuteur.get()), 32, cible,
                                                 RefPtr<IAttente>(attente.get()),
                                                 RefPtr<IGestionAttenteMaxInterlocuteur>(gestion));
    };
    // Turns the outcome into text and lets no exception out. One escaping from a nested call would
    // pass through the hook into the wait below and end that call too, which is the very effect
    // being measured.
    auto appelerPar = [&](TInvocateurServiceInterlocuteur* par, String& message) {
      TBytes resultat, parametres{1};
      try {
        par->Invoquer(resultat, KGuidService, 3, parametres, 0, false);
        message = u"(réponse)";
      } catch (const Exception& e) {
        message = e.Message();
      }
    };
    RefPtr<TInvocateurServiceInterlocuteur> parMilieu = invocateurDe(milieu.get()), parDessus = invocateurDe(dessus.get());
    interlocuteur->Muet = true;
    String messageMilieu, messageDessus;
    int etape = 0;
    // Stage 0 runs in the fixture call's wait and starts the middle call, stage 1 runs in the
    // middle one's wait and starts the top call, and stage 2 runs in the top one's wait and
    // interrupts the middle manager.
    attente->Pendant = [&] {
      if (etape == 0) {
        etape = 1;
        appelerPar(parMilieu.get(), messageMilieu);
      } else if (etape == 1) {
        etape = 2;
        appelerPar(parDessus.get(), messageDessus);
      } else if (etape == 2) {
        etape = 3;
        ASSERT_EQ(attenteMax->NombreEchanges() + milieu->NombreEchanges() + dessus->NombreEchanges(), 3u);
        if (cas.Personne)
          milieu->InterrompreAttentesDuThread(u"Arrêt demandé");
        else
          milieu->Interrompre(u"Arrêt demandé");
      } else if (etape == 3 && !cas.DessousInterrompu && milieu->NombreEchanges() == 0) {
        // The call below still waits once the two above have left: its
        // own manager ends it.
        etape = 4;
        attenteMax->Interrompre(u"Fin du dessous");
      }
    };
    interlocuteur->Serveur = [](const TRequeteEnvoyee&) { return TBytes{7}; };
    String messageDessous;
    appelerPar(invocateur.get(), messageDessous);
    // The hook captures locals of this loop body by reference, so it is removed before they go out
    // of scope and before further calls wait.
    attente->Pendant = nullptr;
    EXPECT_EQ(messageDessus, u"Arrêt demandé");
    EXPECT_EQ(messageMilieu, u"Arrêt demandé");
    EXPECT_EQ(messageDessous, cas.DessousInterrompu ? u"Arrêt demandé" : u"Fin du dessous");
    for (TAttenteMaxTest* gestion : {attenteMax.get(), milieu.get(), dessus.get()}) {
      EXPECT_EQ(gestion->NombreEchanges(), 0u);
      EXPECT_FALSE(gestion->InterruptionEnCours());
    }
    interlocuteur->Muet = false;
    interlocuteur->PomperTout();
    interlocuteur->Serveur = [](const TRequeteEnvoyee&) { return TBytes{8}; };
    for (TInvocateurServiceInterlocuteur* par : {invocateur.get(), parMilieu.get(), parDessus.get()}) {
      String apres;
      appelerPar(par, apres);
      EXPECT_EQ(apres, u"(réponse)");
    }
  }
}

TEST_F(InvocateurInterlocuteurTest, LaFinDeLApplicationAbandonneLAttenteSaufAvecLeDrapeauNonInterruptible) {
  interlocuteur->Serveur = [](const TRequeteEnvoyee&) { return TBytes{5}; };
  attente->Terminaison = true;
  try {
    Appeler({});
    FAIL();
  } catch (const EAbort& e) {
    EXPECT_EQ(e.Message(), u"L'attente a été interrompue avant d'obtenir une réponse.");
  }
  EXPECT_EQ(attenteMax->NombreEchanges(), 0u);
  interlocuteur->PomperTout();  // the late answer is dropped
  // `Terminaison` is still true here; only the flag makes this call wait on and receive {5}.
  EXPECT_EQ(Appeler({}, FLAG_ATTENTE_NON_INTERRUPTIBLE), TBytes{5});
}

TEST_F(InvocateurInterlocuteurTest, UneErreurDEnvoiOuDAnnexesNeLaissePersonneEnAttente) {
  interlocuteur->AnnexesEnEchec = true;
  EXPECT_THROW(Appeler({}), Exception);
  // The failure comes before anything is sent, and the registrations must still be undone, or an
  // exchange would stay listed that no reply can ever close.
  EXPECT_TRUE(interlocuteur->Envoyees.empty());
  EXPECT_TRUE(interlocuteur->GetGestionnaireReponses()->EstVide());
  EXPECT_EQ(attenteMax->NombreEchanges(), 0u);
}

TEST_F(InvocateurInterlocuteurTest, SansGestionnaireDAttenteMaxLAppelAttendAussi) {
  // The null last argument means no maximum-wait manager. Exchange number 0 yields an invoker of
  // kind 0, which waits for replies, whereas 42 in the callback test yields kind 1. The factory is
  // a temporary, so the invoker must keep working after the caller drops it.
  auto sansMax = New<TFabriqueInvocateursInterlocuteurs>(128, RefPtr<IAttente>(attente.get()), nullptr)
                     ->CreerInvocateur(interlocuteur.get(), cible, 0, 0);
  interlocuteur->Serveur = [](const TRequeteEnvoyee&) { return TBytes{6}; };
  TBytes resultat, parametres{1};
  sansMax->Invoquer(resultat, KGuidService, 4, parametres, 0, false);
  EXPECT_EQ(resultat, TBytes{6});
  EXPECT_EQ(sansMax->GetValeurFabrique(), 128);
  EXPECT_EQ(sansMax->GetGenreInvocateur(), 0);
}

TEST_F(InvocateurInterlocuteurTest, LeCallbackEnvoieASensUniqueEtSaLiberationUneSeuleFois) {
  auto fabrique = New<TFabriqueInvocateursInterlocuteurs>(512, RefPtr<IAttente>(attente.get()), nullptr);
  {
    RefPtr<IInvocateurService> callback = fabrique->CreerInvocateur(interlocuteur.get(), cible, 42, 0x4);
    EXPECT_EQ(callback->GetGenreInvocateur(), 1);
    EXPECT_EQ(interlocuteur->GetAbonnes()->GetNombreAbonnes(), 1);
    TBytes resultat{1}, parametres{2};
    // The last argument is false, yet a callback does not wait: the result is emptied and no reply
    // is registered.
    callback->Invoquer(resultat, KGuidService, 5, parametres, 0x100, false);
    EXPECT_TRUE(resultat.empty());
    ASSERT_EQ(interlocuteur->Envoyees.size(), 1u);
    EXPECT_EQ(interlocuteur->Envoyees[0].IdEchange, 42);
    // The creation flags 0x4 and the call flags 0x100 combine to 0x104; the remaining 0x81000 is
    // added on the way out.
    EXPECT_EQ(interlocuteur->Envoyees[0].Flags, 0x81104);
    EXPECT_TRUE(interlocuteur->GetGestionnaireReponses()->EstVide());
  }
  ASSERT_EQ(interlocuteur->Envoyees.size(), 2u);
  // The release is an ordinary request marked by method index 0xFFFFFFFF and an empty service
  // GUID, with 42 telling which callback it concerns.
  EXPECT_EQ(interlocuteur->Envoyees[1].IndiceMethode, 0xFFFFFFFFu);
  EXPECT_EQ(interlocuteur->Envoyees[1].GuidService, GUID{});
  EXPECT_EQ(interlocuteur->Envoyees[1].IdEchange, 42);
  EXPECT_EQ(interlocuteur->GetAbonnes()->GetNombreAbonnes(), 0);

  // Once the target is gone: nothing is sent, neither calls nor the release.
  {
    RefPtr<IInvocateurService> callback = fabrique->CreerInvocateur(interlocuteur.get(), cible, 43, 0);
    interlocuteur->Supprimer(NewGUID());
    interlocuteur->Supprimer(cible);
    TBytes resultat, parametres;
    try {
      callback->Invoquer(resultat, KGuidService, 5, parametres, 0, false);
      FAIL();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Le canal de communication a été fermé.");
    }
  }
  // Still the call and the release of the first callback, and nothing from the second.
  EXPECT_EQ(interlocuteur->Envoyees.size(), 2u);
}

TEST_F(InvocateurInterlocuteurTest, LaNotificationVaAChaqueInterlocuteurQuiLAccepteEtEffaceLeChoix) {
  const GUID a = NewGUID(), b = NewGUID(), c = NewGUID();
  interlocuteur->Connectes = {a, b, c};
  interlocuteur->Refuses = {b};
  // Choosing `a` does not narrow the recipients: `c` receives the notification too, and only `b`,
  // which refuses, is skipped. The choice is reset once the notification has been sent.
  interlocuteur->Choisi = a;
  RefPtr<IInvocateurService> notif = CreerInvocateurNotificationInterlocuteur(interlocuteur.get(), 1024);
  EXPECT_EQ(notif->GetGenreInvocateur(), 1);
  TBytes resultat{1}, parametres{3};
  notif->Invoquer(resultat, KGuidService, 6, parametres, FLAG_NOTIFICATION_CHOISIE, false);
  EXPECT_TRUE(resultat.empty());
  ASSERT_EQ(interlocuteur->Envoyees.size(), 2u);
  EXPECT_EQ(interlocuteur->Envoyees[0].Cible, a);
  EXPECT_EQ(interlocuteur->Envoyees[1].Cible, c);
  EXPECT_EQ(interlocuteur->Envoyees[0].Flags, 0x3010);
  EXPECT_EQ(interlocuteur->Envoyees[0].IdEchange, 0);
  EXPECT_EQ(interlocuteur->Choisi, GUID{});
  EXPECT_TRUE(interlocuteur->GetGestionnaireReponses()->EstVide());
}

}  // namespace
