// The results of base operations: an operation on an array of articles and
// its counts, the results with a message of their own, and their trip
// between two processes, numbers travelling as idents.
#include <gtest/gtest.h>

#include "database/InitialisationDatabase.h"
#include "database/persistence/ResultatsOperationsBase.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/NetBaseTransEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

// A new result of class T, as IResultat (errors hold it twice in C++).
template <class T>
RefPtr<IResultat> NouveauResultat() {
  // The query starts from the object's base interface because a direct conversion to IResultat
  // would be ambiguous for a class that inherits it by two paths.
  return QueryRef<IResultat>(New<T>()->InterfaceDeBase());
}

// SetUp runs before each test of the fixture, so in one process the registrations are repeated and
// must tolerate it. They come before a test writes or reads an object through a formatter.
class ResultatsOperationsBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
  }
  static RefPtr<TResultatOperationTableau> Nouveau() { return New<TResultatOperationTableau>(); }
  // Copies the list into a standard vector, so that one comparison covers its length, its values
  // and their order.
  static std::vector<uint32_t> Liste(const TypeListe<uint32_t>& ALIste) {
    std::vector<uint32_t> v;
    for (int32_t i = 0; i < ALIste.Count(); ++i) v.push_back(ALIste[i]);
    return v;
  }
};

}  // namespace

// AjouterResultat answers whether the article counted as a success. A result in error and a result
// that only cancels both answer false, but each goes to its own list, and one that is both goes to
// the two lists.
TEST_F(ResultatsOperationsBaseTest, SuccesErreursEtAnnulations) {
  RefPtr<TResultatOperationTableau> r = Nouveau();
  // A null result stands for a plain success: article 1 is counted and no result is kept for it.
  EXPECT_TRUE(r->AjouterResultat(nullptr, 1, OOT_ContinuerSiErreur));
  EXPECT_FALSE(r->AjouterResultat(ErreurDeMessage(u"en erreur").get(), 2, OOT_ContinuerSiErreur));
  // This result cancels without being an error, so article 3 enters the cancellations and leaves
  // the errors at one.
  EXPECT_FALSE(r->AjouterResultat(NouveauResultat<TResultatBaseAnnulationTraitementSansErreur>().get(), 3,
                                  OOT_ContinuerSiErreur));
  EXPECT_EQ(r->NbSucces(), 1);
  EXPECT_EQ(Liste(r->GetErreurs()), std::vector<uint32_t>{2});
  EXPECT_EQ(Liste(r->GetAnnulations()), std::vector<uint32_t>{3});
  EXPECT_EQ(r->NbErreurs(), 1);
  EXPECT_TRUE(r->EstErreur());
  // One article was cancelled, yet the operation as a whole is not: article 1 succeeded and
  // article 2 failed without a cancellation. Article 7 below, alone and refused, gives both
  // answers.
  EXPECT_FALSE(r->EstAnnulation());
  // The two results kept are those of articles 2 and 3; the null one of article 1 adds nothing
  // here.
  EXPECT_EQ(r->NombreResultats(), 2);
  // A result that is neither counts as a success.
  EXPECT_TRUE(r->AjouterResultat(TResultat::Creer().get(), 4, OOT_ContinuerSiErreur));
  EXPECT_EQ(r->NbSucces(), 2);

  // None succeeded, the one in error was cancelled too: an error and a cancellation.
  RefPtr<TResultatOperationTableau> droits = Nouveau();
  RefPtr<IResultat> refus = NouveauResultat<TResultatBaseDroitsInsuffisants>();
  EXPECT_FALSE(droits->AjouterResultat(refus.get(), 7, OOT_ContinuerSiErreur));
  EXPECT_TRUE(droits->EstErreur());
  EXPECT_TRUE(droits->EstAnnulation());
  // The specific interface can still be reached from the general reference, which lets a caller
  // tell a lack of rights from another error.
  EXPECT_NE(QueryRef<IResultatDroitsInsuffisant>(refus), nullptr);

  // The first error under OOT_AnnulerSiErreur raises; nothing after it is recorded.
  RefPtr<TResultatOperationTableau> annule = Nouveau();
  annule->AjouterResultat(nullptr, 1, OOT_AnnulerSiErreur);
  EXPECT_THROW(annule->AjouterResultat(ErreurDeMessage(u"arrêt").get(), 2, OOT_AnnulerSiErreur), EResultat);
  // Article 2 is recorded before the exception leaves, so the counts stay readable after the
  // throw: one success and one error.
  EXPECT_EQ(annule->NbSucces(), 1);
  EXPECT_EQ(Liste(annule->GetErreurs()), std::vector<uint32_t>{2});

  // Exceptions: with their result, or as an error with their message.
  RefPtr<TResultatOperationTableau> exceptions = Nouveau();
  // The answer here says whether the exception carried a result, not whether the article
  // succeeded. This one carries none, so nothing is recorded and AjouterException then takes the
  // same article 1, which appears once in the errors below.
  EXPECT_FALSE(exceptions->AjouterExceptionAvecResultat(Exception(u"sans résultat"), 1, OOT_ContinuerSiErreur));
  EXPECT_TRUE(exceptions->AjouterException(Exception(u"sans résultat"), 1, OOT_ContinuerSiErreur));
  // The result carried is an error and a cancellation together, so article 2 ends in both lists.
  EXPECT_TRUE(exceptions->AjouterExceptionAvecResultat(EExceptionNet(TErreurAnnulation::Creer(u"annulée")), 2,
                                                       OOT_ContinuerSiErreur));
  EXPECT_EQ(Liste(exceptions->GetErreurs()), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(Liste(exceptions->GetAnnulations()), std::vector<uint32_t>{2});
  EXPECT_EQ(exceptions->GetResultats()[0]->GetMessage(), u"sans résultat");
}

TEST_F(ResultatsOperationsBaseTest, LeResultatFinal) {
  RefPtr<TResultatOperationTableau> r = Nouveau();
  const uint32_t numeros[] = {1, 2, 3};
  r->AjouterSucces(numeros);
  EXPECT_EQ(r->NbSucces(), 3);
  // Null means that there is nothing to report. With three successes, only the option that asks
  // for the successes gets the operation itself back.
  EXPECT_EQ(r->ResultatFinal(OOT_AnnulerSiErreur), nullptr);
  EXPECT_EQ(r->ResultatFinal(OOT_ContinuerSiErreur), nullptr);
  // The cast passes through IResultatOperationTableau to choose which IResultat part of the object
  // is meant; the comparison is between addresses, so the path matters.
  EXPECT_EQ(r->ResultatFinal(OOT_ContinuerSiErreurRetourSucces).get(), static_cast<IResultat*>(
                                                                           static_cast<IResultatOperationTableau*>(r.get())));
  // A sub-result is added without an article number. It is enough to make the final result
  // non-null, although the three successes were the only articles counted.
  r->AjouterSousResultat(ErreurDeMessage(u"détail").get());
  EXPECT_NE(r->ResultatFinal(OOT_ContinuerSiErreur), nullptr);
}

TEST_F(ResultatsOperationsBaseTest, LesMessagesFixes) {
  struct Cas {
    RefPtr<IResultat> Resultat;
    const char16_t* Message;
    bool Erreur;
    bool Annulation;
  };
  // The two flags are independent and all four combinations occur, so neither can be deduced from
  // the other. The wording decides nothing either: the photo file message speaks of an error, yet
  // both its flags are false.
  const Cas cas[] = {
      {NouveauResultat<TResultatBaseAnnulationTraitementAvecErreur>(), u"Erreur sur traitement comptabilisée dans les Echecs", true,
       true},
      {NouveauResultat<TResultatBaseAnnulationTraitementSansErreur>(), u"Erreur sur traitement comptabilisée dans les Succes", false,
       true},
      {NouveauResultat<TResultatBaseDroitsInsuffisants>(), u"Droits insuffisants", true, true},
      {NouveauResultat<TResultatBaseSuppressionElementImpossible>(), u"Erreur(s) lors de la suppression d'un article", true, false},
      {NouveauResultat<TResultatBaseModificationElementImpossible>(), u"Modification impossible", true, false},
      {NouveauResultat<TResultatBaseModificationElementParDefautImpossible>(), u"C'est un article par défaut !!", true, false},
      {NouveauResultat<TResultatModeleDocumentOriginalInexistant>(), u"Le modèle de document original est introuvable sur le disque.",
       true, false},
      {NouveauResultat<TResultatBaseLoginDejaUtilise>(), u"Cet identifiant est déjà utilisé !", true, false},
      {NouveauResultat<TResultatErreurFichierPhoto>(), u"Erreur lors de la manipulation d'un fichier photo", false, false},
      {NouveauResultat<TResultatBaseClassePrevNonConcerne1ereChaire>(),
       u"La classe n'est pas soumise à la pondération de 1ère chaire", false, true},
      {NouveauResultat<TResultatBaseMefNonConcerne1ereChaire>(), u"Le mef n'est pas soumis à la pondération de 1ère chaire", false,
       true},
      {NouveauResultat<TResultatErreurModeleDocument>(), u"Erreur lors de la lecture du modèle de document", true, true},
      {NouveauResultat<TResultatBaseSuppressionTableauPartielle>(), u"Erreur(s) lors de la suppression d'un tableau d'articles",
       false, false},
      {NouveauResultat<TResultatBaseCreationTableauPartielle>(), u"Erreur(s) lors de la création d'un tableau d'articles", false,
       false},
      {NouveauResultat<TResultatBaseEnleverAuParticipantConseilTableauPartielle>(),
       u"Erreur lors de la suppression des indisponibilités participants conseil", false, false},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(c.Resultat->GetMessage(), c.Message);
    // The message is added to the failure text because the loop would otherwise not show which row
    // has the wrong flag.
    EXPECT_EQ(c.Resultat->EstErreur(), c.Erreur) << ToUtf8(c.Message);
    EXPECT_EQ(c.Resultat->EstAnnulation(), c.Annulation) << ToUtf8(c.Message);
  }
}

// The server's result is written with its class, then read by a client whose table gives the same
// card another number. The numbers must therefore be turned into idents on writing and back into
// local numbers on reading.
TEST_F(ResultatsOperationsBaseTest, UnResultatVoyageParIdentsEtRevientDansSaClasse) {
  TBaseTransEssai serveur{InstanciateurTransEssai()};
  const uint32_t a = CreerFiche(serveur.Base->Fiches, u"A");
  const uint32_t c = CreerFiche(serveur.Base->Fiches, u"C");
  RefPtr<TResultatBaseSuppressionTableauPartielle> r = New<TResultatBaseSuppressionTableauPartielle>();
  // The result needs its table before it is written, since the table is what links its numbers to
  // idents.
  r->SetTable(serveur.Base->Fiches);
  r->AjouterResultat(nullptr, a, OOT_ContinuerSiErreur);
  r->AjouterResultat(ErreurDeMessage(u"refus").get(), c, OOT_ContinuerSiErreur);
  // Zero designates no article: it travels as it is and comes back as 0 in the cancellations.
  r->AjouterAnnulation(0);
  TBinaryFormatter ecrit(TEncoding::UTF8(), new TFluxMemoire(), true);
  ecrit.EcrireObjetInterface(static_cast<IResultatOperationTableau*>(r.get()), ClasseFormat<TFSTout>());

  // The client holds its own numbers for the same idents.
  TBaseTransEssai client{InstanciateurTransEssai(), 1};
  // Moves the client's own idents away from the server's, so that the two filler cards do not take
  // the ident that C needs.
  client.Base->Fiches->SetDernierIdent(100);
  CreerFiche(client.Base->Fiches, u"Autre");
  CreerFiche(client.Base->Fiches, u"Encore");
  TypeFicheEssai fc = Fiche(u"C");
  // Giving the card the server's ident is what makes it the same article on both sides. It was the
  // second card created on the server and is the third here.
  fc.Ident = serveur.Base->Fiches->IdentDeNumero(c);
  const uint32_t cLocal = client.Base->Fiches->Ajouter(&fc);
  // With equal numbers, the test would pass even if the raw number travelled.
  ASSERT_NE(cLocal, c);
  TBinaryFormatter lu(TEncoding::UTF8(), new TFluxMemoire(static_cast<TFluxMemoire*>(ecrit.GetFlux())->Octets()), true);
  // The context must be set before reading: it is through the client's context that the idents
  // lead to the client's table.
  lu.SetContexteSerialisation(client->GetContexteSerialisation().get());
  RefPtr<IInterface> objet = lu.LireObjetInterface(ClasseFormat<TFSTout>());
  RefPtr<IResultatOperationTableau> relu = QueryRef<IResultatOperationTableau>(objet);
  ASSERT_NE(relu, nullptr);
  // The reader never names the class; this message, proper to it, shows that the object came back
  // as the class that was written.
  EXPECT_EQ(relu->GetMessage(), u"Erreur(s) lors de la suppression d'un tableau d'articles");
  // Card A does not exist on the client, yet its success is still counted.
  EXPECT_EQ(relu->NbSucces(), 1);
  EXPECT_EQ(Liste(relu->GetErreurs()), std::vector<uint32_t>{cLocal});
  EXPECT_EQ(Liste(relu->GetAnnulations()), std::vector<uint32_t>{0});
  // Only the refusal of C carried a result; the cancellation of 0 added a number alone.
  EXPECT_EQ(relu->NombreResultats(), 1);

  // An article in error that the table lost: refused, unless tolerated (ident 0).
  serveur.Base->Fiches->SupprimerArticles(std::vector<uint32_t>{c});
  TBinaryFormatter perdu(TEncoding::UTF8(), new TFluxMemoire(), true);
  EXPECT_THROW(r->Serialiser(perdu.CommeIFormatter(), ClasseFormat<TFSTout>()), EExceptionArticleInexistant);
  r->SetToleranceArticlesInexistants(true);
  // A new stream is used because the refused write may have left bytes in the previous one.
  TBinaryFormatter tolere(TEncoding::UTF8(), new TFluxMemoire(), true);
  EXPECT_NO_THROW(tolere.EcrireObjetInterface(static_cast<IResultatOperationTableau*>(r.get()), ClasseFormat<TFSTout>()));
  tolere.GetFlux()->SetPosition(0);
  tolere.SetContexteSerialisation(client->GetContexteSerialisation().get());
  RefPtr<IResultatOperationTableau> zero = QueryRef<IResultatOperationTableau>(tolere.LireObjetInterface(ClasseFormat<TFSTout>()));
  ASSERT_NE(zero, nullptr);
  // The error keeps its place in the list although its article can no longer be named, so the
  // count of errors is unchanged.
  EXPECT_EQ(Liste(zero->GetErreurs()), std::vector<uint32_t>{0});
}
