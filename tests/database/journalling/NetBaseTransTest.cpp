// The persistent base with transactions: the commands its changes produce,
// kept by nested transactions until the outermost commits, dropped by a
// rollback, written to the base file and sent to the notifier; commands
// received from elsewhere refused under a transaction and executed at its
// end; simulations; the conditions under which no command is produced; the
// table's observers; the conversions of references.
#include <gtest/gtest.h>

#include <filesystem>

#include "communication/interlocutors/Interlocuteur.h"
#include "database/InitialisationDatabase.h"
#include "database/commands/CommandesArticles.h"
#include "database/commands/LectureEcritureCommandesModifications.h"
#include "foundation/system/NVPath.h"
#include "serialisation/Serialisation.h"
#include "tests/database/NetBaseTransEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

// Runs a small card base through its real journalling path and looks at each change from three
// sides: the commands caught by ecrivain, those caught by notifiant, and the cards found when the
// file is read again. A test usually calls Ouvrir, changes cards in Fiches, then compares these
// views. The members chemin, ecrivain and notifiant belong to the last base opened, so a second
// Ouvrir in one test replaces them.
class NetBaseTransTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
    dossier = FreshFolder("netbasetrans");
  }

  // The base created in its file, loaded, with a writer that appends to the
  // file and a notifier, commands diffused.
  void Ouvrir(TBaseTransEssai& ABase, const std::string& ANom) {
    // Kept in the fixture because NomsRelus reads back whichever file was opened last.
    chemin = dossier / ANom;
    ABase->CreerEtEnregistrer(CheminDepuisNatif(chemin.string()), {}, nullptr, nullptr, 0, 0, 0, false, nullptr);
    // Googletest's fatal assertions return from the enclosing function without a value, so this
    // helper has to return void.
    ASSERT_TRUE(ABase->EstChargee());
    ecrivain = New<TEcrivainDirectEssai>(ABase.NetBase);
    notifiant = New<TNotifiantEssai>();
    ABase->AffecterEcrivainDirect(ecrivain.get(), notifiant.get());
    // Creating the file and setting the writer are not enough: with diffusion off, changes produce
    // no command.
    ABase->SetDiffusionCommandes(true, 0, 0);
  }
  // The commands the base would write for these changes, as bytes.
  static TypeCommandeSerialisee MA(TBaseTransEssai& ABase, uint8_t AGenre, uint32_t ANumero) {
    // The command receives only a kind and a card number, so the card's content is taken from the
    // table when it is serialised here. The card must therefore still exist, and the call must
    // come before any later change to it. The tests use kind 0 for a creation and 1 for a
    // modification.
    RefPtr<TCommandeModificationArticleElementaire> c =
        New<TCommandeModificationArticleElementaire>(ABase->BlocFiches(), AGenre, ANumero);
    return ABase->LectureEcritureCommandes()->SerialiserCommande(c.get());
  }
  // Keeps only the bytes, so that two lists of commands compare equal when their streams match in
  // content and order.
  static std::vector<std::vector<uint8_t>> Flux(const std::vector<TypeCommandeSerialisee>& ACommandes) {
    std::vector<std::vector<uint8_t>> flux;
    for (const TypeCommandeSerialisee& c : ACommandes) flux.push_back(c.Flux);
    return flux;
  }
  // The base file read into a new base: the names of its cards.
  std::vector<String> NomsRelus() {
    // A separate base is used so that the result comes from the file alone and owes nothing to the
    // writing base's memory.
    TBaseTransEssai relue{InstanciateurTransEssai()};
    relue->LireBaseDepuisFichiers(CheminDepuisNatif(chemin.string()), {GOF_LectureSeule}, nullptr, 0, 0, 0, false,
                                  nullptr, nullptr);
    std::vector<String> noms;
    for (uint32_t n : relue.Base->Fiches->GetNumeros()) noms.push_back(relue.Base->Fiches->GetArticle(n).Nom);
    // Sorted so that expectations don't depend on numbering; production order is checked on the
    // command streams instead.
    std::sort(noms.begin(), noms.end());
    return noms;
  }

  fs::path dossier;
  fs::path chemin;
  // Held by reference here so that a test can still read the captured commands after the base has
  // been given another writer or none.
  RefPtr<TEcrivainDirectEssai> ecrivain;
  RefPtr<TNotifiantEssai> notifiant;
};

}  // namespace

// Follows two creations, one in each transaction level, and checks both sides of the outer commit.
TEST_F(NetBaseTransTest, DeuxTransactionsImbriqueesNEcriventRienAvantLeCommitExterneEnsuiteToutDansLOrdre) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  Ouvrir(b, "imbriquees.base");
  RefPtr<ITransactionBase> externe = b->DemarrerTransaction(false);
  const uint32_t a = CreerFiche(b.Base->Fiches, u"Externe");
  RefPtr<ITransactionBase> interne = externe->DemarrerSousTransaction();
  const uint32_t c = CreerFiche(b.Base->Fiches, u"Interne");
  interne->Commit();
  // The inner commit only hands its commands to the outer transaction: no call to the writer, no
  // notification, and no card in the file yet.
  EXPECT_EQ(ecrivain->Appels, 0);
  EXPECT_TRUE(notifiant->Commandes.empty());
  EXPECT_EQ(NomsRelus(), std::vector<String>{});
  externe->Commit();
  // One delivery, both commands, in production order.
  EXPECT_EQ(ecrivain->Appels, 1);
  // Both expected commands can be built after the commit because the two cards are still in the
  // table, unchanged.
  EXPECT_EQ(Flux(ecrivain->Commandes), Flux({MA(b, 0, a), MA(b, 0, c)}));
  EXPECT_EQ(Flux(notifiant->Commandes), Flux(ecrivain->Commandes));
  EXPECT_EQ(NomsRelus(), (std::vector<String>{u"Externe", u"Interne"}));
  EXPECT_EQ(b->GetTransactionCourante(), nullptr);
}

TEST_F(NetBaseTransTest, UnRollbackInterneNeLaissePasserQueLesCommandesDeLExterne) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  Ouvrir(b, "rollback-interne.base");
  RefPtr<ITransactionBase> externe = b->DemarrerTransaction(false);
  const uint32_t a = CreerFiche(b.Base->Fiches, u"Avant");
  RefPtr<ITransactionBase> interne = externe->DemarrerSousTransaction();
  CreerFiche(b.Base->Fiches, u"Annulee");
  interne->Rollback();
  // Created after the inner rollback, so it belongs to the outer transaction again and must be
  // kept with the first card.
  const uint32_t c = CreerFiche(b.Base->Fiches, u"Apres");
  externe->Commit();
  EXPECT_EQ(Flux(ecrivain->Commandes), Flux({MA(b, 0, a), MA(b, 0, c)}));
  EXPECT_EQ(NomsRelus(), (std::vector<String>{u"Apres", u"Avant"}));

  // A rolled-back outermost transaction writes nothing.
  RefPtr<ITransactionBase> perdue = b->DemarrerTransaction(false);
  CreerFiche(b.Base->Fiches, u"Perdue");
  perdue->Rollback();
  // The two commands are those of the earlier commit; the lost card would have made a third.
  EXPECT_EQ(ecrivain->Commandes.size(), 2u);
}

TEST_F(NetBaseTransTest, SansTransactionChaqueChangementEstEcritAussitot) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  Ouvrir(b, "direct.base");
  const uint32_t a = CreerFiche(b.Base->Fiches, u"A");
  EXPECT_EQ(ecrivain->Appels, 1);
  // Serialised before the card is modified: built later, the creation would carry Valeur 5 and no
  // longer match the bytes already written.
  const TypeCommandeSerialisee creation = MA(b, 0, a);
  TypeFicheEssai f = b.Base->Fiches->GetArticle(a);
  f.Valeur = 5;
  b.Base->Fiches->ModifierArticle(a, f);
  EXPECT_EQ(Flux(ecrivain->Commandes), Flux({creation, MA(b, 1, a)}));
  b.Base->Fiches->SupprimerArticles(std::vector<uint32_t>{a});
  // Only the count is checked for the deletion, since the card is gone: one creation, one
  // modification, one deletion.
  ASSERT_EQ(ecrivain->Commandes.size(), 3u);
  // A deletion of no article produces nothing.
  b.Base->Fiches->SupprimerArticles(std::vector<uint32_t>{});
  EXPECT_EQ(ecrivain->Commandes.size(), 3u);
  // Reading the file replays the creation, the modification and then the deletion, which leaves no
  // card.
  EXPECT_EQ(NomsRelus(), std::vector<String>{});
  // The notifier learns the source: the base's interlocutor.
  RefPtr<TInterlocuteur> interlocuteur = New<TInterlocuteur>(1, nullptr, nullptr, false);
  b->SetInterlocuteur(interlocuteur.get());
  CreerFiche(b.Base->Fiches, u"B");
  EXPECT_EQ(notifiant->Sources.back(), interlocuteur->GetIdentifiant());
  // The interlocutor is declared after the base and so goes out of scope first; it is taken off
  // the base before that.
  b->SetInterlocuteur(nullptr);
}

TEST_F(NetBaseTransTest, LesConditionsSansProductionDeCommandes) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  Ouvrir(b, "conditions.base");
  // Avant breaks one condition for producing commands and Apres restores it, so each case starts
  // from a base that would otherwise produce.
  struct Cas {
    const char* Nom;
    std::function<void()> Avant;
    std::function<void()> Apres;
  };
  const Cas cas[] = {
      {"diffusion coupée", [&] { b->SetDiffusionCommandes(false, 0, 0); }, [&] { b->SetDiffusionCommandes(true, 0, 0); }},
      {"sans écrivain", [&] { b->AffecterEcrivainDirect(nullptr, nullptr); },
       [&] { b->AffecterEcrivainDirect(ecrivain.get(), notifiant.get()); }},
      {"base en lecture", [&] { b->InclureEtat(kEtatNetBaseLecture); }, [&] { b->ExclureEtat(kEtatNetBaseLecture); }},
      {"base en écriture", [&] { b->InclureEtat(kEtatNetBaseEcriture); }, [&] { b->ExclureEtat(kEtatNetBaseEcriture); }},
      {"base non chargée", [&] { b->ExclureEtat(kEtatNetBaseChargee); }, [&] { b->InclureEtat(kEtatNetBaseChargee); }},
      {"base distante", [&] { b.Base->Distante = true; }, [&] { b.Base->Distante = false; }},
  };
  for (const Cas& c : cas) {
    c.Avant();
    CreerFiche(b.Base->Fiches, FromUtf8(c.Nom));
    c.Apres();
    // The writer's list is not cleared between cases, so this also confirms that restoring the
    // previous conditions did not release a held command.
    EXPECT_TRUE(ecrivain->Commandes.empty()) << c.Nom;
  }
  // A simulation holds the base's changes back and produces nothing.
  RefPtr<ITransactionBase> simulation = b->DemarrerTransaction(true);
  EXPECT_TRUE(b->ChangementsRetenus());
  EXPECT_TRUE(b->SansProductionCommandes());
  CreerFiche(b.Base->Fiches, u"Simulée");
  simulation->Commit();
  EXPECT_FALSE(b->ChangementsRetenus());
  EXPECT_TRUE(ecrivain->Commandes.empty());
  // The same base, producing again.
  CreerFiche(b.Base->Fiches, u"Produite");
  // Exactly one command after eight creations: the seven earlier ones were not merely delayed
  // until production resumed.
  EXPECT_EQ(ecrivain->Commandes.size(), 1u);

  // A remote copy produces nothing unless state 24 is in.
  TBaseTransEssai copie{InstanciateurTransEssai(), 1};
  // This base is neither opened nor given a writer; the predicate is asked directly, before and
  // after the state is included.
  EXPECT_TRUE(copie->SansProductionCommandes());
  copie->InclureEtat(kEtatNetBaseProductionCommandes);
  EXPECT_FALSE(copie->SansProductionCommandes());
}

TEST_F(NetBaseTransTest, UneCommandeRecuePendantUneTransactionEstRefuseePuisExecuteeALaFinDeLExterne) {
  TBaseTransEssai source{InstanciateurTransEssai()};
  Ouvrir(source, "source.base");
  const uint32_t n = CreerFiche(source.Base->Fiches, u"Reçue");
  // Taken now because opening the client below replaces ecrivain, and with it the source's
  // captured commands.
  const TBytes flux = ecrivain->Commandes.at(0).Flux;

  TBaseTransEssai client{InstanciateurTransEssai()};
  Ouvrir(client, "client.base");
  RefPtr<ITransactionBase> externe = client->DemarrerTransaction(false);
  RefPtr<ITransactionBase> interne = externe->DemarrerSousTransaction();
  // The table refuses it: 64124.
  RefPtr<TCommandeModificationArticleElementaire> directe =
      New<TCommandeModificationArticleElementaire>(client->BlocFiches(), 0, 0);
  // A command given straight to the block is refused with an exception, whereas the stream read
  // below is put aside without one.
  EXPECT_EQ(MessageLeve([&] { client->BlocFiches()->TraiterCommande(directe.get()); }),
            u"Tentative de modification de la base pendant une transaction.");
  // Received as a stream: kept, the outermost transaction flagged.
  client->LectureEcritureCommandes()->LireCommandes(flux, client.Base->Invocateurs(), false);
  EXPECT_EQ(client.Base->Fiches->GetNombre(), 0);
  EXPECT_EQ(client->LectureEcritureCommandes()->NombreFluxNonJouesCarTransaction(), 1);
  ASSERT_NE(dynamic_cast<TNetTransaction*>(externe.get()), nullptr);
  EXPECT_TRUE(dynamic_cast<TNetTransaction*>(externe.get())->MAJVerrouillee());
  // The inner transaction was the current one when the stream came, yet only the outermost carries
  // the flag, since the wait lasts until that one ends.
  EXPECT_FALSE(dynamic_cast<TNetTransaction*>(interne.get())->MAJVerrouillee());
  interne->Commit();
  EXPECT_EQ(client.Base->Fiches->GetNombre(), 0);
  externe->Commit();
  // Executed once the outermost ended; a replay produces no command of its own.
  ASSERT_EQ(client.Base->Fiches->GetNombre(), 1);
  // Card numbers are local to a base, so the source's number is turned into its ident, which is
  // then looked up in the client.
  const uint32_t local = client.Base->Fiches->NumeroDIdent(source.Base->Fiches->IdentDeNumero(n));
  EXPECT_EQ(client.Base->Fiches->GetArticle(local).Nom, u"Reçue");
  EXPECT_EQ(client->LectureEcritureCommandes()->NombreFluxNonJouesCarTransaction(), 0);
  // ecrivain is the client's writer by now; an entry here would mean that the received command had
  // been sent out again.
  EXPECT_EQ(ecrivain->Commandes.size(), 0u);
}

TEST_F(NetBaseTransTest, TransactionsDistantesSimulationsEtFlush) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  b.Base->Distante = true;
  EXPECT_EQ(MessageLeve([&] { b->DemarrerTransaction(false); }),
            u"Il est impossible de démarrer une transaction sur une base distante.");
  // A simulation is allowed there.
  RefPtr<ITransactionBase> simulation = b->DemarrerTransaction(true);
  EXPECT_TRUE(simulation->EstSimulation());
  simulation->Rollback();
  b.Base->Distante = false;

  // A second end of simulation leaves the count at 0: the publication interlocutor again.
  RefPtr<TInterlocuteur> propre = New<TInterlocuteur>(1, nullptr, nullptr, false);
  RefPtr<TInterlocuteur> publication = New<TInterlocuteur>(1, nullptr, nullptr, false);
  b->SetInterlocuteur(propre.get());
  b->SetInterlocuteurPublication(publication.get());
  // No simulation is open here. If the count fell to -1, the simulation started next would only
  // bring it back to 0, and the base's own interlocutor would not be the one published during it.
  b->FinSimulation();
  EXPECT_EQ(b->InterlocuteurPublie().get(), publication.get());
  RefPtr<ITransactionBase> s1 = b->DemarrerTransaction(true);
  EXPECT_EQ(b->InterlocuteurPublie().get(), propre.get());
  s1->Rollback();
  EXPECT_EQ(b->InterlocuteurPublie().get(), publication.get());
  b->SetInterlocuteurPublication(nullptr);
  b->SetInterlocuteur(nullptr);
  publication->Activer(false);

  // The flush rolls both open transactions back first.
  const uint32_t avant = CreerFiche(b.Base->Fiches, u"Avant");
  RefPtr<ITransactionBase> t1 = b->DemarrerTransaction(false);
  CreerFiche(b.Base->Fiches, u"T1");
  RefPtr<ITransactionBase> t2 = t1->DemarrerSousTransaction();
  CreerFiche(b.Base->Fiches, u"T2");
  b->Flush();
  EXPECT_EQ(b->GetTransactionCourante(), nullptr);
  EXPECT_FALSE(b->TransactionEnCours());
  EXPECT_EQ(b.Base->Fiches->GetNombre(), 1);
  EXPECT_TRUE(b.Base->Fiches->Existe(avant));
}

TEST_F(NetBaseTransTest, LesObservateursDeLaTableVoientLesSixOperations) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  Ouvrir(b, "observateurs.base");
  std::vector<std::string> vues;
  const TypeFicheEssai* contenu = nullptr;
  struct TObservateur {
    std::vector<std::string>* Vues;
    const TypeFicheEssai** Contenu;
    void Recevoir(const TypeOperationXi& AOperation) {
      std::string texte = std::to_string(static_cast<int>(AOperation.Operation)) + ":";
      for (uint32_t n : AOperation.Numeros) texte += std::to_string(n) + ",";
      // Only the address is kept, and the test merely checks that it is not null, so the card's
      // lifetime after the callback doesn't matter.
      if (!AOperation.Contenus.empty()) *Contenu = static_cast<const TypeFicheEssai*>(AOperation.Contenus[0]);
      Vues->push_back(texte);
    }
  } observateur{&vues, &contenu};
  struct TFautif {
    void Recevoir(const TypeOperationXi&) { throw Exception(u"observateur fautif"); }
  } fautif;
  // The throwing observer subscribes first, so the complete list expected below also shows that
  // its exception neither stops the operation nor deprives the next observer.
  b.Base->Publisher()->Abonner(b.Base->Fiches, TypeCallbackNotificationXi(&fautif, &TFautif::Recevoir));
  b.Base->Publisher()->Abonner(b.Base->Fiches, TypeCallbackNotificationXi(&observateur, &TObservateur::Recevoir));
  const uint32_t n = CreerFiche(b.Base->Fiches, u"Vue");
  ASSERT_NE(contenu, nullptr);
  TypeFicheEssai f = b.Base->Fiches->GetArticle(n);
  f.Valeur = 2;
  b.Base->Fiches->ModifierArticle(n, f);
  b.Base->Fiches->SupprimerArticles(std::vector<uint32_t>{n});
  const std::string s = std::to_string(n);
  // Creation, modification and deletion leave six entries. The first has no number, as the card
  // has none yet. With number 1 the list would be "1:", "2:1,", "3:1," and so on up to "6:1,".
  EXPECT_EQ(vues, (std::vector<std::string>{"1:", "2:" + s + ",", "3:" + s + ",", "4:" + s + ",", "5:" + s + ",",
                                            "6:" + s + ","}));
  // Both observers are locals declared after the base and are destroyed before it, so they are
  // unsubscribed while still alive. The callbacks are rebuilt from the same object and method.
  b.Base->Publisher()->Desabonner(b.Base->Fiches, TypeCallbackNotificationXi(&fautif, &TFautif::Recevoir));
  b.Base->Publisher()->Desabonner(b.Base->Fiches, TypeCallbackNotificationXi(&observateur, &TObservateur::Recevoir));
}

TEST_F(NetBaseTransTest, LesConversionsDeReferences) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  const uint32_t n = CreerFiche(b.Base->Fiches, u"A");
  const uint32_t ident = b.Base->Fiches->IdentDeNumero(n);
  RefPtr<IResultat> r;
  TXiClientServeur_* fiches = b.Base->Fiches;
  TNetXi* contexte = b->BlocFiches();
  EXPECT_EQ(TNetXiTrans::IdentVersNumero(fiches, ident, true, contexte, r, false, 0), n);
  EXPECT_EQ(TNetXiTrans::NumeroVersIdent(fiches, n, true, contexte, r, false, 0), ident);
  // 0, not mandatory: 0 and nothing said; mandatory with a default: the default, nothing said.
  EXPECT_EQ(TNetXiTrans::IdentVersNumero(fiches, 0, false, contexte, r, false, 0), 0u);
  EXPECT_EQ(TNetXiTrans::IdentVersNumero(fiches, 0, true, contexte, r, true, 5), 5u);
  // Still null after four conversions: the result object is only created when there is something
  // to report.
  EXPECT_EQ(r, nullptr);
  // What cannot be converted: 0 and an error under the conversion's title.
  EXPECT_EQ(TNetXiTrans::IdentVersNumero(fiches, 999, false, contexte, r, false, 7), 0u);
  EXPECT_EQ(TNetXiTrans::NumeroVersIdent(nullptr, 3, false, nullptr, r, false, 0), 0u);
  ASSERT_NE(r, nullptr);
  const TypeResultats erreurs = r->GetTousLesResultats();
  // Both failures are gathered in the same result, in call order. The 7 passed with ident 999 is
  // not used in place of the 0.
  ASSERT_EQ(erreurs.size(), 2u);
  // The title names the block given as context to the first failing call; the second call has no
  // context and leaves it unchanged.
  EXPECT_EQ(r->GetMessage(), u"Erreur conversion désérialisation TNetXiTransFichesEssai");
  EXPECT_EQ(erreurs[0]->GetMessage(), u"Article inexistant TTableFichesCS - IDENT = 999");
  EXPECT_EQ(erreurs[1]->GetMessage(), u"Table inexistante - Numero = 3");
}
