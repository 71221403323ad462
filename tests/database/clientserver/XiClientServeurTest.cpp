/*
 * Checks tables whose articles carry both a number, which is reused after a deletion, and an
 * ident, which is not. A small base of countries, towns and persons is wired first: pointers
 * between the tables, then genre associations, then the declaration of the references, which
 * registers each one with its targets. A guarded change then passes the checks on idents and
 * references before it reaches the persistence, if one is set, and the table in memory. Plain
 * references hold numbers and genre references hold idents, a difference many tests turn on. The
 * last test compares the ident lookups with the articles through random changes and nested
 * transactions.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "application/settings/OptionsLibrairies.h"
#include "communication/security/ImplGestionSecretChiffrementSymetriqueBaseProduit.h"
#include "communication/security/Type_ChiffrementBase.h"
#include "database/clientserver/Referencement.h"
#include "database/clientserver/XiClientServeur.h"
#include "serialisation/types/InfosChamps.h"
#include "tests/communication/EchangeSecretDeTest.h"
#include "tests/support/TestSupport.h"

namespace nvtest {

// The order matters: the value is the position of the table in the list of associations. The
// fixture lists two tables, so glSansTable has none.
NV_ENUM(TypeGenreLieuEssai, glPays, glVille, glSansTable);

// An "Ident" of type uint32_t is what makes the table number its articles and index them by ident;
// the int32_t one further down gets neither.
struct TypePaysEssai {
  NV_FIELDS(TypePaysEssai, (Ident, uint32_t), (Nom, String))
};

// Pays holds the number of a country, not its ident.
struct TypeVilleEssai {
  NV_FIELDS(TypeVilleEssai, (Ident, uint32_t), (Nom, String), (Pays, uint32_t))
};

// A person: a town (0 allowed), a chief in the same table, a place chosen by
// a genre (by ident), two favourite countries (an array of references).
struct TypePersonneEssai {
  // Gives five references in the order of their declaration: Ville 0, Chef 1, Lieu 2, then one for
  // each of the two Favoris. The tests reach them by these positions.
  NV_FIELDS(TypePersonneEssai, (Ident, uint32_t), (Nom, String), (Ville, uint32_t), (Chef, uint32_t),
            (GenreLieu, TypeGenreLieuEssai), (Lieu, uint32_t), (Favoris, std::array<uint32_t, 2>),
            (Courriel, TypeChaineChiffree))
};

// Its "Ident" is no Cardinal.
struct TypeSansIdentEssai {
  NV_FIELDS(TypeSansIdentEssai, (Ident, int32_t), (Nom, String))
};

}  // namespace nvtest

using namespace nvtest;

namespace {

using TPays = TXiClientServeur<TypePaysEssai>;
using TVilles = TXiClientServeur<TypeVilleEssai>;

class TPersonnes : public TXiClientServeur<TypePersonneEssai> {
  NV_CLASSE(TPersonnes, TXiClientServeur<TypePersonneEssai>);

 public:
  // Both pointers must be set before DeclarerReferencesTable runs, since it hands them on as
  // targets.
  TPays* Pays = nullptr;
  TVilles* Villes = nullptr;
  void DeclarerReferencesTable() override {
    // The last argument accepts 0 as "designates nothing"; a person may thus have no town.
    DeclarerReferences(u"Ville", Villes, true);
    // The table is its own target, which makes this an auto-reference: on a deletion, the articles
    // that go in the same call do not hold each other back.
    DeclarerReferences(u"Chef", this, true);
    // The target table is not fixed here: it is found for each record from the value of GenreLieu.
    // Lieu is then read as an ident of that table, and 0 is accepted.
    DeclarerReferencesParGenre(TypeInfo<TypeGenreLieuEssai>(), true, u"Lieu", u"GenreLieu", true);
    // The "[*]" stands for each element of the array and declares one reference apiece.
    DeclarerReferences(u"Favoris[*]", Pays, true);
  }
};

class TVillesAvecPays : public TVilles {
  NV_CLASSE(TVillesAvecPays, TVilles);

 public:
  TPays* Pays = nullptr;
  // Zero is refused here, unlike in the persons' references: a town must have a country.
  void DeclarerReferencesTable() override { DeclarerReferences(u"Pays", Pays, false); }
};

// A three-way comparison on the name alone. Used for a unique index, it makes two countries of the
// same name a refused creation, whatever their idents.
int32_t ParNomPays(const TypePaysEssai& a, const TypePaysEssai& b) { return a.Nom.compare(b.Nom); }

// Leaves Ident alone: the table assigns it on creation and writes it back into the record.
TypePaysEssai Pays(const char16_t* nom) {
  TypePaysEssai p;
  p.Nom = nom;
  return p;
}
TypeVilleEssai Ville(const char16_t* nom, uint32_t pays) {
  TypeVilleEssai v;
  v.Nom = nom;
  v.Pays = pays;
  return v;
}
TypePersonneEssai Personne(const char16_t* nom, uint32_t ville = 0, uint32_t chef = 0) {
  TypePersonneEssai p;
  p.Nom = nom;
  p.Ville = ville;
  p.Chef = chef;
  // Without a table for its genre, Lieu designates nothing, so a person made here is valid without
  // a place.
  p.GenreLieu = glSansTable;
  return p;
}

// A small base: countries, towns in a country, persons; with the genre
// associations and the references declared as the base does.
class BaseEssai : public ::testing::Test {
 protected:
  void SetUp() override {
    pays = NewObject<TPays>();
    villes = NewObject<TVillesAvecPays>();
    personnes = NewObject<TPersonnes>();
    // The pointers and the associations come before the loop, because declaring a reference
    // registers it with the tables known at that moment. A genre without association at that point
    // would register nowhere.
    villes->Pays = pays;
    personnes->Pays = pays;
    personnes->Villes = villes;
    // Position 0 answers for glPays and position 1 for glVille.
    associations.FAssoc[TypeInfo<TypeGenreLieuEssai>()] = {pays, villes};
    for (TXiClientServeur_* t : std::initializer_list<TXiClientServeur_*>{pays, villes, personnes}) {
      t->SetAssociationsGenres(&associations);
      t->DeclarerReferencesTable();
    }
  }
  // The tables that hold references go before those they designate. The options are global to the
  // program, so they are put back for the tests that follow, several of which switch debug on.
  void TearDown() override {
    personnes->Free();
    villes->Free();
    pays->Free();
    OptionsLibrairies = OptionsLibrairiesParDefaut();
  }

  TAssocParGenreValeurEtTable associations;
  TPays* pays = nullptr;
  TVillesAvecPays* villes = nullptr;
  TPersonnes* personnes = nullptr;
};

TEST_F(BaseEssai, IdentsAreHandedOutInOrderAndARefusedCreationGivesItsIdentBack) {
  // Unique by name, so that a second "Italie" is refused after the table has started to create it.
  pays->CreerIndex(&ParNomPays, true);
  for (const char16_t* nom : {u"France", u"Italie", u"Suisse"}) {
    TypePaysEssai p = Pays(nom);
    const uint32_t n = pays->CreerArticle(p);
    EXPECT_EQ(p.Ident, n);  // written back into the caller's record
    EXPECT_EQ(pays->IdentDeNumero(n), n);
  }
  TypePaysEssai doublon = Pays(u"Italie");
  AttendreErreur<EExceptionCreationImpossible>([&] { pays->CreerArticle(doublon); },
                                               u"Erreur : création de l'article impossible");
  // The refused creation had no lasting effect on the counter: the next article gets 4, not 5.
  EXPECT_EQ(pays->DernierIdent(), 3u);
  TypePaysEssai espagne = Pays(u"Espagne");
  pays->CreerArticle(espagne);
  EXPECT_EQ(espagne.Ident, 4u);
  OptionsLibrairies.debug = true;
  // With debug on, the same error also names the class of the table.
  EXPECT_EQ(MessageLeve([&] { pays->CreerArticle(doublon); }),
            u"Erreur : création de l'article impossible\n\rTXiClientServeur<nvtest::TypePaysEssai>");
}

TEST_F(BaseEssai, IdentLookupsAndTheirMandatoryForms) {
  for (const char16_t* nom : {u"A", u"B", u"C"}) {
    TypePaysEssai p = Pays(nom);
    pays->CreerArticle(p);
  }
  // Frees number 1. From here numbers and idents part: "D" gets number 1 and ident 4, which lets
  // the lookups below tell one from the other.
  pays->SupprimerArticles(std::vector<uint32_t>{1});
  TypePaysEssai d = Pays(u"D");
  const uint32_t n = pays->CreerArticle(d);
  EXPECT_EQ(n, 1u);  // the number is reused, the ident is not
  EXPECT_EQ(d.Ident, 4u);
  EXPECT_EQ(pays->NumeroDIdent(4), 1u);
  EXPECT_EQ(pays->NumeroDIdent(1), 0u);
  // Zero means "nothing designated" and passes through even the mandatory forms; these raise only
  // for a value other than 0 that finds no article.
  EXPECT_EQ(pays->NumeroDIdentObligatoire(0), 0u);
  EXPECT_EQ(pays->IdentDeNumeroObligatoire(0), 0u);
  EXPECT_THROW(pays->NumeroDIdentObligatoire(1), EExceptionArticleInexistant);
  EXPECT_THROW(pays->IdentDeNumeroObligatoire(9), EExceptionArticleInexistant);
  EXPECT_EQ(pays->IdentDeNumeroObligatoire(2), 2u);
}

TEST_F(BaseEssai, ChangingAnIdentIsRefused) {
  TypePaysEssai p = Pays(u"France");
  const uint32_t n = pays->CreerArticle(p);
  p.Ident = 77;
  AttendreErreur<EExceptionModificationIdent>([&] { pays->ModifierArticle(n, p); },
                                              u"Tentative de modification d'un champ protégé (ident)");
  // The plain change refuses it without an exception, unless asked.
  EXPECT_FALSE(pays->Modifier(n, &p));
  EXPECT_EQ(pays->GetArticle(n).Ident, 1u);
  // The option lifts the ban for this call, and the ident index follows the change.
  EXPECT_TRUE(pays->ModifierSiPossible(n, &p, TypeOptionsModification{IdentModifiable}));
  EXPECT_EQ(pays->GetArticle(n).Ident, 77u);
  AttendreErreur<EExceptionArticleInexistant>([&] { pays->ModifierArticle(9, p); }, u"Article inexistant");
}

TEST_F(BaseEssai, ReferencesMustDesignateLiveArticles) {
  TypePaysEssai france = Pays(u"France");
  const uint32_t f = pays->CreerArticle(france);
  // A country of 0 fails because the reference was declared without leave for zero; 42 fails below
  // because no such article exists.
  TypeVilleEssai sansPays = Ville(u"Nulle part", 0);
  AttendreErreur<EExceptionReferencementInvalide>([&] { villes->CreerArticle(sansPays); }, u"Erreur de référencement");
  TypeVilleEssai mauvais = Ville(u"Ailleurs", 42);
  EXPECT_THROW(villes->CreerArticle(mauvais), EExceptionReferencementInvalide);
  OptionsLibrairies.debug = true;
  // The debug message gives the table, the field and the target, in that order.
  EXPECT_EQ(MessageLeve([&] { villes->CreerArticle(mauvais); }),
            u"Erreur de référencement : TVillesAvecPays : Pays -> TXiClientServeur<nvtest::TypePaysEssai>");
  TypeVilleEssai paris = Ville(u"Paris", f);
  const uint32_t p = villes->CreerArticle(paris);
  // The checks on references come before an ident is handed out.
  EXPECT_EQ(villes->DernierIdent(), 1u);  // refused creations took no ident

  // The plain change refuses a changed reference; the guarded one accepts a valid one.
  TypePaysEssai italie = Pays(u"Italie");
  const uint32_t i = pays->CreerArticle(italie);
  TypeVilleEssai versItalie = villes->GetArticle(p);
  versItalie.Pays = i;
  // The plain form has no check on references, so it refuses a change to one even when the new
  // target exists. It answers false and leaves the article as it was.
  EXPECT_FALSE(villes->Modifier(p, &versItalie));
  EXPECT_EQ(villes->GetArticle(p).Pays, f);
  EXPECT_TRUE(villes->ModifierArticle(p, versItalie));
  EXPECT_EQ(villes->GetArticle(p).Pays, i);
  versItalie.Pays = 99;
  EXPECT_THROW(villes->ModifierArticle(p, versItalie), EExceptionReferencementInvalide);
}

TEST_F(BaseEssai, AReferencedArticleCannotBeDeleted) {
  TypePaysEssai france = Pays(u"France"), italie = Pays(u"Italie");
  const uint32_t f = pays->CreerArticle(france);
  const uint32_t it = pays->CreerArticle(italie);
  TypeVilleEssai paris = Ville(u"Paris", f), lyon = Ville(u"Lyon", f);
  const uint32_t p = villes->CreerArticle(paris);
  const uint32_t l = villes->CreerArticle(lyon);
  EXPECT_TRUE(pays->EstReference(f));
  EXPECT_FALSE(pays->EstReference(it));
  EXPECT_EQ(pays->NombreReferencements(f), 2);
  AttendreErreur<EExceptionReferencementArticleSurSuppression>(
      [&] { pays->SupprimerArticles(std::vector<uint32_t>{f}); }, u"Tentative de suppression d'un article référencé");
  // Even with the designating articles of another table in the same call.
  EXPECT_THROW(pays->SupprimerArticles(std::vector<uint32_t>{it, f}), EExceptionReferencementArticleSurSuppression);
  // A refusal holds for the whole call: nothing designates Italy, yet it stays because France
  // could not go.
  EXPECT_TRUE(pays->Existe(it));
  OptionsLibrairies.debug = true;
  // Caught by hand rather than with the helper, to read what the exception carries besides its
  // message.
  try {
    pays->SupprimerArticles(std::vector<uint32_t>{f});
    ADD_FAILURE();
  } catch (const EExceptionReferencementArticleSurSuppression& e) {
    // The numbers in brackets are those of the two towns that designate France.
    EXPECT_EQ(e.Message(),
              u"Tentative de suppression d'un article référencé : TVillesAvecPays : Pays -> "
              u"TXiClientServeur<nvtest::TypePaysEssai>[1, 2]");
    EXPECT_EQ(e.Table(), pays);
    EXPECT_EQ(e.NumeroArticle(), f);
    // One entry per reference, not per article: both towns do so through the same field.
    ASSERT_EQ(e.Referencements().size(), 1u);
  }
  // The towns go first, which leaves the countries free to be deleted.
  villes->SupprimerArticles(std::vector<uint32_t>{p, l});
  pays->SupprimerArticles(std::vector<uint32_t>{f, it});
  EXPECT_EQ(pays->GetNombre(), 0);
}

TEST_F(BaseEssai, ArticlesOfOneTableDesignatingEachOtherGoTogether) {
  TypePersonneEssai chef = Personne(u"chef");
  const uint32_t c = personnes->CreerArticle(chef);
  // Only possible as a change: the number of an article is not known until it is created.
  chef.Chef = c;  // its own chief
  personnes->ModifierArticle(c, chef);
  TypePersonneEssai employe = Personne(u"employé", 0, c);
  const uint32_t e = personnes->CreerArticle(employe);
  // The chief's own reference is no obstacle, but the employee's is, as the employee is not in the
  // list.
  EXPECT_THROW(personnes->SupprimerArticles(std::vector<uint32_t>{c}), EExceptionReferencementArticleSurSuppression);
  EXPECT_TRUE(personnes->Existe(c));
  personnes->SupprimerArticles(std::vector<uint32_t>{c, e});
  EXPECT_EQ(personnes->GetNombre(), 0);
  // Alone, an article that designates itself goes.
  TypePersonneEssai seul = Personne(u"seul");
  const uint32_t s = personnes->CreerArticle(seul);
  seul.Chef = s;
  personnes->ModifierArticle(s, seul);
  personnes->SupprimerArticles(std::vector<uint32_t>{s});
  EXPECT_FALSE(personnes->Existe(s));
}

TEST_F(BaseEssai, GenreReferencesDesignateByIdentInTheTableOfTheirGenre) {
  TypePaysEssai france = Pays(u"France"), italie = Pays(u"Italie");
  pays->CreerArticle(france);
  const uint32_t it = pays->CreerArticle(italie);
  // Frees number 1, so that Switzerland ends up with number 1 and ident 3. A mix-up between the
  // two would then give a wrong country or none.
  pays->SupprimerArticles(std::vector<uint32_t>{1});
  TypePaysEssai suisse = Pays(u"Suisse");
  const uint32_t ch = pays->CreerArticle(suisse);  // number 1, ident 3
  ASSERT_EQ(ch, 1u);
  TypePersonneEssai p = Personne(u"p");
  p.GenreLieu = glPays;
  p.Lieu = 3;  // an ident
  const uint32_t n = personnes->CreerArticle(p);
  TReferencement* lieu = personnes->References()[2].get();
  // The reference turns the ident 3 stored in the record into the number 1.
  EXPECT_EQ(lieu->NumeroReference(&p), ch);
  EXPECT_EQ(lieu->TableCible(&p), pays);
  EXPECT_TRUE(pays->EstReference(ch));
  EXPECT_FALSE(pays->EstReference(it));
  // Read as a number, 1 would be Switzerland and pass; read as an ident, it finds nothing and is
  // refused.
  p.Lieu = 1;  // ident 1 is gone
  EXPECT_THROW(personnes->ModifierArticle(n, p), EExceptionReferencementInvalide);
  // A genre without table designates nothing that could be wrong.
  p.GenreLieu = glSansTable;
  p.Lieu = 12345;
  EXPECT_TRUE(personnes->ModifierArticle(n, p));
  // The change of genre has also taken away the reference counted on Switzerland.
  EXPECT_FALSE(pays->EstReference(ch));
  OptionsLibrairies.debug = true;
  EXPECT_EQ(lieu->ToString(), u"TPersonnes : (par_ident, null_ok) Lieu -> Table du genre GenreLieu");
  EXPECT_EQ(personnes->References()[0]->ToString(),
            u"TPersonnes : (null_ok) Ville -> TVillesAvecPays");
  EXPECT_TRUE(personnes->References()[1]->EstAutoReference());
  EXPECT_FALSE(lieu->EstAutoReference());
}

TEST_F(BaseEssai, ReferencesAreRewrittenThroughACallback) {
  TypePaysEssai france = Pays(u"France"), italie = Pays(u"Italie");
  const uint32_t f = pays->CreerArticle(france);
  const uint32_t it = pays->CreerArticle(italie);
  TypeVilleEssai ville = Ville(u"Nice", f);
  TReferencement* versPays = villes->References()[0].get();
  // The callback sees the target as a table and a number and returns the number to store. The
  // record is changed in place; this one belongs to no table.
  versPays->Transformer(&ville, [&](TXiClientServeur_*& table, uint32_t numero, bool parIdent, bool nullAutorise) {
    EXPECT_EQ(table, pays);
    EXPECT_EQ(numero, f);
    EXPECT_FALSE(parIdent);
    EXPECT_FALSE(nullAutorise);
    return it;
  });
  EXPECT_EQ(ville.Pays, it);

  // A genre reference may move to the table of another genre: the genre follows.
  TypeVilleEssai v1 = Ville(u"a", f), v2 = Ville(u"b", f);
  villes->CreerArticle(v1);
  // The second town, so that its number differs from that of the first and from 0.
  const uint32_t nv2 = villes->CreerArticle(v2);
  TypePersonneEssai p = Personne(u"p");
  p.GenreLieu = glPays;
  p.Lieu = italie.Ident;
  TReferencement* lieu = personnes->References()[2].get();
  // Both tables are associated with the genre, so a move between them can be expressed by another
  // genre value.
  EXPECT_TRUE(lieu->AccepteTransfert(typeid(*pays), typeid(*villes)));
  lieu->Transformer(&p, [&](TXiClientServeur_*& table, uint32_t numero, bool parIdent, bool) {
    // Lieu holds an ident, but the callback is given the number: the conversion is made before the
    // call.
    EXPECT_EQ(numero, it);
    EXPECT_TRUE(parIdent);
    // The table is passed by reference, and this assignment is what makes the genre change to
    // glVille. The number returned is then turned into an ident of the towns for Lieu.
    table = villes;
    return nv2;
  });
  EXPECT_EQ(p.GenreLieu, glVille);
  EXPECT_EQ(p.Lieu, v2.Ident);
  // A reference with a fixed target has no genre to change, so it cannot follow.
  EXPECT_FALSE(versPays->AccepteTransfert(typeid(*pays), typeid(*villes)));
}

TEST_F(BaseEssai, AnArrayPathDeclaresOneReferencePerElement) {
  TypePaysEssai france = Pays(u"France");
  const uint32_t f = pays->CreerArticle(france);
  TypePersonneEssai p = Personne(u"p");
  // The empty element counts for nothing: France is referenced once.
  p.Favoris = {f, 0};
  const uint32_t n = personnes->CreerArticle(p);
  EXPECT_EQ(personnes->References().size(), 5u);
  EXPECT_EQ(pays->NombreReferencements(f), 1);
  p.Favoris = {f, f};
  personnes->ModifierArticle(n, p);
  // The count is per reference, so one person that names France in both elements counts twice.
  EXPECT_EQ(pays->NombreReferencements(f), 2);
  // The 0 is allowed and the 7 finds no country; one bad element is enough to refuse the record.
  p.Favoris = {0, 7};
  EXPECT_THROW(personnes->ModifierArticle(n, p), EExceptionReferencementInvalide);
}

TEST_F(BaseEssai, ZeroInASearchMaskIsAcceptedOnlyWhenTheOptionSaysSo) {
  TInfosChamps& champs = villes->InfosChamps();
  std::vector<TInfoChamp*> liste{champs.GetInfoChamp(u"Pays")};
  TypeVilleEssai masque = Ville(u"", 0);
  OptionsLibrairies.xi.autoriseZeroDansMasqueRecherche = false;
  // Without the option, a mask obeys the same rule as an article: this reference does not accept
  // 0.
  EXPECT_FALSE(villes->VerifierChamps(&masque, liste, 0));
  OptionsLibrairies.xi.autoriseZeroDansMasqueRecherche = true;
  EXPECT_TRUE(villes->VerifierChamps(&masque, liste, 0));
  // The base has no country at all, so 5 is wrong under either setting; the option concerns zero
  // only.
  masque.Pays = 5;
  EXPECT_FALSE(villes->VerifierChamps(&masque, liste, 0));
  // Beyond the limit, the field is not checked.
  std::vector<TInfoChamp*> deux{champs.GetInfoChamp(u"Nom"), champs.GetInfoChamp(u"Pays")};
  // A limit of 1 covers the name and leaves out the country, whose 5 is still wrong. The limit of
  // 0 used above did have the field checked.
  EXPECT_TRUE(villes->VerifierChamps(&masque, deux, 1));
}

TEST_F(BaseEssai, ARollbackBringsTheIdentCounterBack) {
  TypePaysEssai a = Pays(u"A");
  pays->CreerArticle(a);
  pays->InitTrans();
  TypePaysEssai b = Pays(u"B"), c = Pays(u"C");
  pays->CreerArticle(b);
  pays->CreerArticle(c);
  EXPECT_EQ(pays->DernierIdent(), 3u);
  // Brings back the counter along with the articles, from 3 to 1. Ident 2 is therefore given
  // again, to "D", whereas a deletion gives no ident back.
  pays->Rollback();
  EXPECT_EQ(pays->DernierIdent(), 1u);
  EXPECT_EQ(pays->GetNombre(), 1);
  TypePaysEssai d = Pays(u"D");
  pays->CreerArticle(d);
  EXPECT_EQ(d.Ident, 2u);
}

TEST(XiClientServeur, ARecordWithoutACardinalIdentGetsNoIdentIndex) {
  auto* t = NewObject<TXiClientServeur<TypeSansIdentEssai>>();
  // The field is there by name but not by type, so the table treats the record as having no ident.
  // It leaves the caller's -5 untouched, and the ident queries answer 0.
  EXPECT_FALSE(t->AvecIndexIdent());
  EXPECT_EQ(t->PositionIdent(), -1);
  TypeSansIdentEssai a;
  a.Ident = -5;
  a.Nom = u"a";
  const uint32_t n = t->CreerArticle(a);
  EXPECT_EQ(a.Ident, -5);
  EXPECT_EQ(t->GetArticle(n).Ident, -5);
  EXPECT_EQ(t->IdentArticle(&a), 0u);
  EXPECT_EQ(t->NumeroDIdent(static_cast<uint32_t>(-5)), 0u);
  EXPECT_EQ(t->IdentDeNumero(n), 0u);
  EXPECT_EQ(t->DernierIdent(), 0u);
  t->Free();
}

// A persistence that records what it is handed and applies it in memory.
class TPersistanceJournal : public TAvecInterfaces<TObjetInterfacable, IPersistanceXi> {
 public:
  explicit TPersistanceJournal(TXiClientServeur_* table) : TAvecInterfaces(true), FTable(table) {}
  // Chooses the ident itself, which the caller then finds in its record: with a next ident of 1,
  // the article gets 1001.
  uint32_t Creer(void* article) override {
    Appels.push_back(u"Creer");
    FTable->AffecterIdent(article, 1000 + FTable->ProchainIdent());
    // The qualified name calls the base class's version of the addition and not an override of it.
    return FTable->TCustomXi::Ajouter(article);
  }
  // Only notes the call, as does Supprimer: the table stays as it was, which the test uses to see
  // that a change is left to the persistence.
  void Modifier(uint32_t numero, const void*) override { Appels.push_back(u"Modifier " + UIntToStr(numero)); }
  void Supprimer(std::span<const uint32_t> numeros) override {
    Appels.push_back(u"Supprimer " + UIntToStr(numeros.size()));
  }
  String Nom() override { return u"journal"; }
  std::vector<String> Appels;

 private:
  TXiClientServeur_* FTable;
};

TEST_F(BaseEssai, AChangeGoesThroughThePersistenceOnceItsChecksPass) {
  // The plain pointer stays usable because the table holds a counted reference to the journal
  // until it is given another persistence or null.
  auto* journal = NewObject<TPersistanceJournal>(pays);
  pays->SetPersistance(RefPtr<IPersistanceXi>(journal));
  EXPECT_EQ(QueryRef<IXiClientServeur>(pays->InterfaceDeBase())->GetPersistance().get(), journal);
  TypePaysEssai a = Pays(u"A");
  const uint32_t n = pays->CreerArticle(a);
  EXPECT_EQ(a.Ident, 1001u);
  pays->ModifierArticle(n, a);
  pays->SupprimerArticles(std::vector<uint32_t>{n});
  EXPECT_EQ(journal->Appels, (std::vector<String>{u"Creer", u"Modifier 1", u"Supprimer 1"}));
  EXPECT_TRUE(pays->Existe(n));  // the persistence kept it
  // The checks come first.
  TypeVilleEssai v = Ville(u"v", n);
  villes->CreerArticle(v);
  EXPECT_THROW(pays->SupprimerArticles(std::vector<uint32_t>{n}), EExceptionReferencementArticleSurSuppression);
  EXPECT_EQ(journal->Appels.size(), 3u);
  pays->SetPersistance(nullptr);
}

TEST_F(BaseEssai, TheStandAlonePersistanceHandsIdentsOutAndKeepsChangesInMemory) {
  pays->CreerIndex(&ParNomPays, true);
  pays->SetPersistance(RefPtr<IPersistanceXi>(NewObject<TPersistanceBidonPourIdentsAuto>(pays)));
  EXPECT_EQ(pays->GetPersistance()->Nom(), u"TXiClientServeur<nvtest::TypePaysEssai>_tmp");
  TypePaysEssai a = Pays(u"A"), b = Pays(u"B");
  const uint32_t na = pays->CreerArticle(a);
  pays->CreerArticle(b);
  EXPECT_EQ(b.Ident, 2u);
  TypePaysEssai doublon = Pays(u"A");
  EXPECT_THROW(pays->CreerArticle(doublon), EExceptionCreationImpossible);
  // A creation refused under this persistence gives its ident back too: A and B took 1 and 2.
  EXPECT_EQ(pays->DernierIdent(), 2u);
  b.Nom = u"A";
  // Number 2 is "B"; renaming it "A" breaks the unique index on the names.
  AttendreErreur<EExceptionModificationImpossible>([&] { pays->ModifierArticle(2, b); },
                                                   u"Erreur : modification de l'article impossible");
  pays->SupprimerArticles(std::vector<uint32_t>{na});
  EXPECT_FALSE(pays->Existe(na));
  // Asked directly, the persistence refuses a missing article as well; the last line checks that
  // the table does so once it is without one.
  EXPECT_THROW(pays->GetPersistance()->Supprimer(std::vector<uint32_t>{na}), EExceptionArticleInexistant);
  pays->SetPersistance(nullptr);
  EXPECT_THROW(pays->SupprimerArticles(std::vector<uint32_t>{na}), EExceptionArticleInexistant);
}

TEST_F(BaseEssai, EncipheredStringsAreComparedByTheirClearTextWithTheBaseCipher) {
  RefPtr<TEchangeSecretDeTest> echange = New<TEchangeSecretDeTest>();
  RefPtr<TGestionSecretChiffrementSymetrique> secret =
      TGestionSecretChiffrementSymetrique::CreateNouveau(echange.get(), SCC_CertificatConfigure);
  RefPtr<TChiffreurBase> chiffreur = New<TChiffreurBase>(secret.get());
  // Set before anything is enciphered or compared: the strings and the index below both go through
  // the table's cipher.
  personnes->SetChiffreurBase(RefPtr<IChiffreurBase>(chiffreur));
  TInfoChamp* courriel = personnes->InfosChamps().GetInfoChamp(u"Courriel");
  ASSERT_NE(courriel->Comparateur(), nullptr);
  auto* index = NewObject<TIndexComparaison_>(
      personnes, TComparateurChamps::CreerDepuisChamps({String(u"Courriel")}, personnes->GetInfosChamps()),
      ProcModeIndex(false));
  for (const char16_t* adresse : {u"zoe@exemple.fr", u"alain@exemple.fr", u"marc@exemple.fr"}) {
    TypePersonneEssai p = Personne(adresse);
    p.Courriel = personnes->ChiffrerChaine(adresse);
    personnes->CreerArticle(p);
  }
  // Alphabetical by clear text: alain is number 2, marc 3 and zoe 1.
  EXPECT_EQ(index->GetNumeros(), (std::vector<uint32_t>{2, 3, 1}));
  TypePersonneEssai cherche;
  cherche.Courriel = personnes->ChiffrerChaine(u"marc@exemple.fr");
  // Enciphering the same address twice gives different bytes, so a search on the stored bytes
  // would miss it; the index finds it by comparing clear texts.
  EXPECT_NE(cherche.Courriel, personnes->GetArticle(3).Courriel);  // other bytes, same clear text
  EXPECT_EQ(index->Chercher(&cherche), 3u);
  const TypeChaineChiffreeSensible sensible = personnes->ChiffrerChaineSensible(u"secret");
  EXPECT_EQ(personnes->DechiffrerChaineSensible(sensible), u"secret");
  // Ordinary and sensitive strings each have their own cipher object.
  EXPECT_NE(personnes->GetChiffreur(SD_Normale), personnes->GetChiffreur(SD_Sensible));
}

TEST_F(BaseEssai, AGenreWithoutAssociationDesignatesNothing) {
  TAssocParGenreValeurEtTable vide;
  auto* t = NewObject<TPersonnes>();
  t->Pays = pays;
  t->Villes = villes;
  t->SetAssociationsGenres(&vide);
  // The tables of the fixture have already registered references with the countries, so only the
  // difference counts.
  const size_t avant = pays->ReferencesEntrantes().size();
  t->DeclarerReferencesTable();
  // The genre reference registered nowhere; the two favourites did.
  EXPECT_EQ(pays->ReferencesEntrantes().size(), avant + 2);
  TReferencement* lieu = t->References()[2].get();
  EXPECT_TRUE(lieu->TablesCibles().empty());
  EXPECT_TRUE(lieu->ListeNumerosReferencant(pays, 1, true).empty());
  TypePersonneEssai p = Personne(u"p");
  p.GenreLieu = glPays;
  p.Lieu = 999;
  // No country has ident 999, but without a target table there is nothing to check it against.
  EXPECT_TRUE(lieu->EstValide(&p));
  // The targets forget the references of a table that goes.
  t->Free();
  EXPECT_EQ(pays->ReferencesEntrantes().size(), avant);
}

TEST_F(BaseEssai, ReferencesToATableThatGoesDesignateNothing) {
  auto* autres = NewObject<TPays>();
  auto* t = NewObject<TVillesAvecPays>();
  t->Pays = autres;
  t->DeclarerReferencesTable();
  TypePaysEssai a = Pays(u"A");
  const uint32_t n = autres->CreerArticle(a);
  TypeVilleEssai v = Ville(u"v", n);
  t->CreerArticle(v);
  // Freed on purpose before the table that designates it. The reference drops this target, so it
  // keeps no pointer to a table that is gone.
  autres->Free();
  EXPECT_TRUE(t->References()[0]->TablesCibles().empty());
  v.Pays = 12345;
  // With no target left, 12345 is not checked, even though zero or a missing country would
  // normally be refused.
  EXPECT_NO_THROW(t->CreerArticle(v));
  t->Free();
}

}  // namespace

namespace {

// Reads the idents of its table from within the table's own changes; made
// in the table's constructor, it comes before the ident index.
class THookLectureIdents : public THookXi {
  NV_CLASSE(THookLectureIdents, THookXi);

 public:
  explicit THookLectureIdents(TXiClientServeur_* table) : THookXi(table), FClientServeur(table) {}
  // The lookup must be right already at this point, although the ident index has not yet been told
  // of the change.
  void ApresAjout(uint32_t numero) override { Lus.push_back(FClientServeur->IdentDeNumero(numero)); }
  void ApresModification(uint32_t numero) override { Lus.push_back(FClientServeur->IdentDeNumero(numero)); }
  // No state to save, so the end of a level does nothing here, and Lus keeps what was read in
  // changes that are later rolled back.
  std::unique_ptr<TSauvegardeHookXi> InitTrans() override { return nullptr; }
  void Rollback(TSauvegardeHookXi*) override {}
  void Commit(TSauvegardeHookXi*) override {}
  std::vector<uint32_t> Lus;

 private:
  TXiClientServeur_* FClientServeur;
};

class TPaysLusEnCours : public TXiClientServeur<TypePaysEssai> {
  NV_CLASSE(TPaysLusEnCours, TXiClientServeur<TypePaysEssai>);

 public:
  // Added in the constructor, once the base class is built, to be called ahead of the hook of the
  // ident index.
  TPaysLusEnCours() : Hook(NewObject<THookLectureIdents>(this)) { AjouterHook(Hook); }
  THookLectureIdents* Hook;
};

// Both lookups against the articles themselves.
// `anciens`: idents that articles bore once; those no live article bears
// (a rollback may have brought some back) must find nothing.
void VerifierIdents(TXiClientServeur<TypePaysEssai>& t, const std::vector<uint32_t>& anciens, const char* ou) {
  // Filled while the articles are checked in both directions, then used to leave out former idents
  // that are borne again.
  std::set<uint32_t> vivants;
  for (uint32_t n : t.GetNumeros()) {
    const uint32_t ident = t.GetArticle(n).Ident;
    vivants.insert(ident);
    ASSERT_EQ(t.IdentDeNumero(n), ident) << ou << " numéro " << n;
    ASSERT_EQ(t.NumeroDIdent(ident), n) << ou << " ident " << ident;
  }
  for (uint32_t ident : anciens)
    if (!vivants.count(ident)) {
      ASSERT_EQ(t.NumeroDIdent(ident), 0u) << ou << " ident absent " << ident;
    }
}

}  // namespace

TEST(XiClientServeur, IdentAndNumberLookupsFollowEveryChangeEvenFromTheTablesOwnHooks) {
  auto* t = NewObject<TPaysLusEnCours>();
  TypePaysEssai p;
  for (const char16_t* nom : {u"A", u"B", u"C"}) {
    p.Nom = nom;
    t->CreerArticle(p);
  }
  EXPECT_EQ(t->Hook->Lus, (std::vector<uint32_t>{1, 2, 3}));
  p = t->GetArticle(2);
  p.Ident = 77;
  // The ident index would still know this article by 2 when the hook reads it; the checks below
  // expect 77 at once.
  ASSERT_TRUE(t->ModifierSiPossible(2, &p, TypeOptionsModification{IdentModifiable}));
  EXPECT_EQ(t->Hook->Lus.back(), 77u);  // the new ident, already, inside the change
  EXPECT_EQ(t->NumeroDIdent(77), 2u);
  EXPECT_EQ(t->NumeroDIdent(2), 0u);

  // Random creations, deletions, ident changes and nested levels.
  std::mt19937 alea(2027);
  // Ident 2 was just replaced by 77, and 100000 lies far above what the run gives out.
  std::vector<uint32_t> absents{2, 100000};
  std::vector<std::vector<uint32_t>> niveaux;
  // Supplies the new idents of changed articles, from 1001 up. A rollback does not wind it back,
  // so it gives no value twice.
  uint32_t identLibre = 1000;
  // Out of 100 draws, about 40 create, 20 delete, 15 change an ident, 10 open a level, 7 commit
  // and 8 roll back. Ends drawn with no level open do nothing.
  for (int etape = 0; etape < 600; ++etape) {
    const std::vector<uint32_t> vivants = t->GetNumeros();
    const int choix = static_cast<int>(alea() % 100);
    // An empty table leads to a creation whatever the draw, which also keeps the modulo below from
    // dividing by zero.
    if (choix < 40 || vivants.empty()) {
      p.Nom = u"p" + IntToStr(etape);
      t->CreerArticle(p);
    } else if (choix < 60) {
      const uint32_t n = vivants[alea() % vivants.size()];
      absents.push_back(t->GetArticle(n).Ident);
      t->SupprimerArticles(std::vector<uint32_t>{n});
    } else if (choix < 75) {
      const uint32_t n = vivants[alea() % vivants.size()];
      p = t->GetArticle(n);
      absents.push_back(p.Ident);
      p.Ident = ++identLibre;
      ASSERT_TRUE(t->ModifierSiPossible(n, &p, TypeOptionsModification{IdentModifiable}));
      ASSERT_EQ(t->Hook->Lus.back(), p.Ident);
    } else if (choix < 85) {
      t->InitTrans();
      // One list of numbers per open level, as it stood at its start.
      niveaux.push_back(t->GetNumeros());
    } else if (choix < 92 && !niveaux.empty()) {
      // The changes pass to the level around, whose own list stays the one to return to.
      t->Commit();
      niveaux.pop_back();
    } else if (!niveaux.empty()) {
      t->Rollback();
      // Compares the order of the numbers too, not only which ones are there.
      ASSERT_EQ(t->GetNumeros(), niveaux.back());
      niveaux.pop_back();
    }
    VerifierIdents(*t, absents, "étape");
    // A fatal assertion in the helper only leaves the helper, so the loop has to look for it
    // itself.
    if (::testing::Test::HasFatalFailure()) break;
    if (etape == 300) {
      // A hook taken off: the lookups keep to the articles.
      t->RetirerHook(t->Hook);
      // Freed only once it is off the table, which could otherwise still call it.
      t->Hook->Free();
      // Unlike the first, this hook joins a table already built and in use. Its list starts empty,
      // but it is read only just after a change that adds to it.
      t->Hook = NewObject<THookLectureIdents>(t);
      t->AjouterHook(t->Hook);
    }
  }
  // Closes the levels the draws left open, so that the last check bears on a table outside any
  // transaction.
  while (!niveaux.empty()) {
    t->Rollback();
    niveaux.pop_back();
  }
  VerifierIdents(*t, absents, "fin");
  t->Free();
}
