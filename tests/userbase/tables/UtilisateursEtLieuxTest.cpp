// The users table and the places it points to (countries, regions, towns),
// in a whole user base with a real cipher.
#include <gtest/gtest.h>

#include "serialisation/types/InfosChamps.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/BaseUTIEssai.h"

using namespace nvtest;

namespace {

// Checks how users are created, found, protected and tied to countries, regions and towns, in a
// user base built for each test. Users are prepared as records first and then handed to the table,
// so a test can alter a field before CreerArticle accepts or refuses it. Logins get the closest
// look, because the index that keeps them unique is looser than the comparison that confirms a
// lookup. The remaining tests cover default values, answers for numbers without a user, the state
// restored by a rollback, and the references that keep a place from being deleted.
class UtilisateursTest : public ::testing::Test {
 protected:
  // Comes before the two table pointers because their initialisers read it.
  TBaseUTITenue base;
  TXiUtilisateur* utilisateurs = base->Utilisateurs;
  TXiPaysBU* pays = base->Pays;

  uint32_t CreerPays(const char16_t* nom, const char16_t* nationalite, const char16_t* code = u"") {
    TypePaysBU p;
    p.Nom = nom;
    p.Nationalite = nationalite;
    p.Code = code;
    return pays->CreerArticle(p);
  }
  // T appears in no parameter and cannot be deduced, and it comes after TTable, so callers have to
  // name both types.
  template <class TTable, class T>
  static uint32_t CreerNom(TTable* table, const char16_t* nom) {
    T a;
    a.Nom = nom;
    return table->CreerArticle(a);
  }
};

}  // namespace

TEST_F(UtilisateursTest, LoginsDifferingOnlyInCaseAreOneLoginAndTheRefusedCreationGivesItsIdentBack) {
  const uint32_t premier = CreerUtilisateur(utilisateurs, u"JDupont", u"Dupont", u"Jean");
  const uint32_t autre = CreerUtilisateur(utilisateurs, u"mmartin", u"Martin", u"Marie");
  EXPECT_EQ(utilisateurs->DernierIdent(), 2u);

  TypeUtilisateur doublon = NouvelUtilisateur(utilisateurs, u"jdupont", u"Durand", u"Jacques");
  AttendreErreur<EExceptionCreationImpossible>([&] { utilisateurs->CreerArticle(doublon); },
                                               u"Erreur : création de l'article impossible");
  // The refused creation would have taken ident 3; the last ident is still 2, so the next user
  // created gets 3 and no gap appears.
  EXPECT_EQ(utilisateurs->DernierIdent(), 2u);
  EXPECT_EQ(utilisateurs->GetNombre(), 2);

  EXPECT_EQ(utilisateurs->ChercherParLoginTexte(u"jdupont"), premier);
  EXPECT_EQ(utilisateurs->ChercherParLoginTexte(u"JDUPONT"), premier);
  EXPECT_EQ(utilisateurs->ChercherParLoginTexte(u"MMartin"), autre);
  EXPECT_EQ(utilisateurs->ChercherParLoginTexte(u"inconnu"), 0u);
  // A login made strict finds the user only when the stored one matches it strictly too.
  TypeLoginChiffre strict = TypeLoginChiffre::Create(u"jdupont");
  // An empty set of options makes the comparison exact. The index still leads to JDupont, but the
  // strict text jdupont does not confirm it and the answer is 0.
  strict.FModeComparaison = TCompareOptions{};
  EXPECT_EQ(utilisateurs->ChercherParLogin(strict), 0u);
  strict = TypeLoginChiffre::Create(u"JDupont");
  strict.FModeComparaison = TCompareOptions{};
  EXPECT_EQ(utilisateurs->ChercherParLogin(strict), premier);

  // The next creation takes the next ident.
  const uint32_t troisieme = CreerUtilisateur(utilisateurs, u"pdurand", u"Durand", u"Paul");
  EXPECT_EQ(utilisateurs->IdentDeNumero(troisieme), 3u);
  // A change of login onto another user's is refused too.
  TypeUtilisateur u = utilisateurs->GetArticle(autre);
  // pdurand is already taken, so the new login collides by case alone. A modification raises its
  // own type of exception, not the one for creations.
  u.SecretAuthentification.Login = TypeLoginChiffre::Create(u"PDURAND");
  AttendreErreur<EExceptionModificationImpossible>([&] { utilisateurs->ModifierArticle(autre, u); },
                                                   u"Erreur : modification de l'article impossible");
}

TEST_F(UtilisateursTest, AnAccentedLoginIsFoundByTheIndexButNotConfirmedAndCannotBeCreatedTwice) {
  const uint32_t elodie = CreerUtilisateur(utilisateurs, u"Élodie", u"Petit", u"Élodie");
  // The index ignores accents; a clear login compares with its own mode (case only): no match.
  EXPECT_EQ(utilisateurs->ChercherParLoginTexte(u"elodie"), 0u);
  // This text differs from the stored login only in case, which a clear login ignores by default.
  EXPECT_EQ(utilisateurs->ChercherParLoginTexte(u"ÉLODIE"), elodie);
  TypeLoginChiffre sansAccents = TypeLoginChiffre::Create(u"elodie");
  // With accents ignored as well, the comparison is as loose as the index, and the same unaccented
  // text now finds the user.
  sansAccents.FModeComparaison = TCompareOptions{coIgnoreCase, coIgnoreNonSpace};
  EXPECT_EQ(utilisateurs->ChercherParLogin(sansAccents), elodie);
  // Name and first name are both new, so the login is what collides. A lookup of this text that
  // returns 0 therefore does not prove that the login is free.
  TypeUtilisateur second = NouvelUtilisateur(utilisateurs, u"elodie", u"Grand", u"Elodie");
  EXPECT_THROW(utilisateurs->CreerArticle(second), EExceptionCreationImpossible);
  // Name and first name are unique together.
  TypeUtilisateur homonyme = NouvelUtilisateur(utilisateurs, u"epetit2", u"Petit", u"Élodie");
  EXPECT_THROW(utilisateurs->CreerArticle(homonyme), EExceptionCreationImpossible);
  // Both parts have to match: Petit with another first name finds nobody.
  EXPECT_EQ(utilisateurs->ChercherParNomPrenom(u"Petit", u"Élodie"), elodie);
  EXPECT_EQ(utilisateurs->ChercherParNomPrenom(u"Petit", u"Jean"), 0u);
}

TEST_F(UtilisateursTest, TheEmptyArticleAndThePreparationOfAReadArticleGiveTheTablesDefaults) {
  const TypeUtilisateur vide = utilisateurs->ArticleVide();
  EXPECT_TRUE(vide.Synchronise);
  // Every new user can thus become a base administrator unless the functions are replaced, a
  // default that the lookup test relies on.
  EXPECT_EQ(vide.FonctionsUtilisateur, (TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_AdminBasePotentiel}));
  EXPECT_EQ(vide.SecretAuthentification.StatutMDP_, SMDP_Initial);
  EXPECT_EQ(vide.SecretAuthentification.Login.GetValeur(), u"");
  EXPECT_NE(vide.SecretAuthentification.DateModif_, 0.0);
  EXPECT_EQ(vide.GestionDoubleAuthentification.Mode, MGDA_PasEncoreChoisi);
  // What the persistent table does before converting a stored article.
  void* tampon = utilisateurs->AllouerArticleTemporaire();
  // Writes the table's defaults into the raw buffer, which is read as a user only after this step.
  utilisateurs->InitialiserContenu(tampon);
  const auto* lu = static_cast<const TypeUtilisateur*>(tampon);
  EXPECT_TRUE(lu->Synchronise);
  EXPECT_TRUE(lu->FonctionsUtilisateur.Contains(FU_AdminBasePotentiel));
  // The buffer belongs to the table's allocator and has to be given back through the same table.
  utilisateurs->LibererArticleTemporaire(tampon);
  // The secret's text in debugging views holds no password.
  TypeUtilisateur u = NouvelUtilisateur(utilisateurs, u"luc", u"Blanc");
  u.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseChiffre::Create(u"Bienvenue1"));
  const TInfoChamp* secret = utilisateurs->InfosChamps().GetInfoChamp(u"SecretAuthentification");
  // An assertion, because the next line dereferences the pointer.
  ASSERT_TRUE(secret);
  // The text is made of the password's status and the login; Bienvenue1 appears nowhere in it.
  EXPECT_EQ(secret->StrContenuChamp(&u), u"SMDP_Initial luc");
}

TEST_F(UtilisateursTest, LookupsOfAUser) {
  TypeUtilisateur u = NouvelUtilisateur(utilisateurs, u"jdupont", u"Dupont", u"Jean");
  u.Civilite = u"M.";
  u.Email = utilisateurs->ChiffrerChaineSensible(u"jean.dupont@exemple.fr");
  // Assigning the set replaces the defaults, so this user loses FU_AdminBasePotentiel, while the
  // user without a name created below keeps it.
  u.FonctionsUtilisateur = TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_SuperAdministrateur};
  u.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseChiffre::Create(u"Depart1"));
  const uint32_t n = utilisateurs->CreerArticle(u);
  // With neither name nor first name, the label of this user falls back on the login.
  const uint32_t sansNom = CreerUtilisateur(utilisateurs, u"compte.technique", u"");

  EXPECT_EQ(utilisateurs->GetLogin(n).GetValeur(), u"jdupont");
  // The expected fingerprint is read from the local record, which received its password before the
  // creation.
  EXPECT_TRUE(utilisateurs->GetEmpreinteNumerique(n).MemeValeurQue(u.SecretAuthentification.EmpreinteNumerique_));
  EXPECT_EQ(utilisateurs->GetLibelleUtilisateur(n, 4), u"M. Dupont Jean");
  EXPECT_EQ(utilisateurs->GetLibelleUtilisateur(sansNom, 4), u"compte.technique");
  // The address was enciphered when it was set, and GetEmail returns it in clear.
  EXPECT_EQ(utilisateurs->GetEmail(n), u"jean.dupont@exemple.fr");
  EXPECT_TRUE(utilisateurs->EstSuperAdministrateur(n));
  EXPECT_FALSE(utilisateurs->EstAdminBasePotentiel(n));
  EXPECT_TRUE(utilisateurs->EstAdminBasePotentiel(sansNom));
  EXPECT_TRUE(TXiUtilisateur::EstSuperAdministrateur(u));
  // n was created first but lacks the function, so the search passes over it. A function that
  // nobody has gives 0.
  EXPECT_EQ(utilisateurs->PremierUtilisateurAvecFonction(FU_AdminBasePotentiel), sansNom);
  EXPECT_EQ(utilisateurs->PremierUtilisateurAvecFonction(FU_SPRHistorique), 0u);

  // The refusal to log in, leaving the other characteristics.
  TypeUtilisateur v = utilisateurs->GetArticle(n);
  EXPECT_FALSE(TXiUtilisateur::EstConnexionInterdite(v));
  // These static functions work on the record passed in. v is a copy, and the stored user would
  // change only through ModifierArticle.
  TXiUtilisateur::SetConnexionInterdite(v, true);
  EXPECT_TRUE(TXiUtilisateur::EstConnexionInterdite(v));
  TXiUtilisateur::SetConnexionInterdite(v, false);
  EXPECT_FALSE(TXiUtilisateur::EstConnexionInterdite(v));

  // A number that is not a user: empty answers, never an exception.
  for (uint32_t absent : {0u, 77u}) {
    EXPECT_EQ(utilisateurs->GetLogin(absent).GetValeur(), u"");
    EXPECT_EQ(utilisateurs->GetEmpreinteNumerique(absent).GetValeur(), u"");
    EXPECT_EQ(utilisateurs->GetLibelleUtilisateur(absent, 0), u"");
    EXPECT_EQ(utilisateurs->GetEmail(absent), u"");
    EXPECT_TRUE(utilisateurs->GetFonctions(absent).Empty());
    EXPECT_FALSE(utilisateurs->EstSuperAdministrateur(absent));
  }
}

TEST_F(UtilisateursTest, ProtectionAndTheSupervisorLastUntilTheTableIsEmptied) {
  const uint32_t spr = CreerUtilisateur(utilisateurs, u"SPR", u"Superviseur");
  const uint32_t autre = CreerUtilisateur(utilisateurs, u"autre", u"Autre");
  EXPECT_FALSE(utilisateurs->EstUtilisateurSPR(0));  // no supervisor: nobody is it, not even 0
  utilisateurs->SetNumeroUtilisateurSPR(spr);
  // Protection is set separately from the role of supervisor; the two refusals below are checked
  // with both in place.
  utilisateurs->Proteger(spr);
  EXPECT_TRUE(utilisateurs->EstUtilisateurSPR(spr));
  EXPECT_FALSE(utilisateurs->EstUtilisateurSPR(autre));
  EXPECT_FALSE(utilisateurs->ModificationAutorisee(spr));
  EXPECT_FALSE(utilisateurs->SuppressionAutorisee(spr));
  EXPECT_TRUE(utilisateurs->ModificationAutorisee(autre));

  // A rollback puts back the protection and the supervisor as they were
  // when the level took its snapshot (at its first change of articles).
  utilisateurs->InitTrans();
  // This creation has to come before the two calls that follow: it triggers the snapshot, which
  // must still hold spr as supervisor and as the protected user.
  CreerUtilisateur(utilisateurs, u"troisieme", u"Troisième");
  utilisateurs->Proteger(autre);
  utilisateurs->SetNumeroUtilisateurSPR(autre);
  utilisateurs->Rollback();
  EXPECT_FALSE(utilisateurs->NumerosProteges().Contains(autre));
  EXPECT_TRUE(utilisateurs->NumerosProteges().Contains(spr));
  EXPECT_EQ(utilisateurs->NumeroUtilisateurSPR(), spr);
  // The third user is gone too: articles, protection and supervisor go back together.
  EXPECT_EQ(utilisateurs->GetNombre(), 2);

  utilisateurs->Vider();
  EXPECT_EQ(utilisateurs->NumeroUtilisateurSPR(), 0u);
  EXPECT_EQ(utilisateurs->NumerosProteges().Count(), 0);
  // The old number is no longer protected once the table is empty, though no user bears it any
  // more.
  EXPECT_TRUE(utilisateurs->SuppressionAutorisee(spr));
}

TEST_F(UtilisateursTest, PlacesAUserPointsToCannotBeDeletedNorCanAUserPointToAMissingPlace) {
  const uint32_t france = CreerPays(u"France", u"Française", u"FR");
  const uint32_t suisse = CreerPays(u"Suisse", u"Suisse", u"CH");
  const uint32_t belgique = CreerPays(u"Belgique", u"Belge", u"BE");
  const uint32_t bretagne = CreerNom<TXiRegionBU, TypeRegionBU>(base->Regions, u"Bretagne");
  const uint32_t rennes = CreerNom<TXiVilleBU, TypeVilleBU>(base->Villes, u"Rennes");

  TypeUtilisateur u = NouvelUtilisateur(utilisateurs, u"jdupont", u"Dupont");
  u.NumeroPays = suisse;
  u.NumeroRegion = bretagne;
  u.NumeroVille = rennes;
  const uint32_t n = utilisateurs->CreerArticle(u);

  // Countries deleted in one call, one of them pointed to: refused as a whole.
  AttendreErreur<EExceptionReferencementArticleSurSuppression>(
      [&] { pays->SupprimerArticles(std::vector<uint32_t>{france, suisse, belgique}); },
      u"Tentative de suppression d'un article référencé");
  // France and Belgique have no user pointing to them and still remain: one country in use blocks
  // the whole list, whatever its position in it.
  EXPECT_EQ(pays->GetNombre(), 3);
  for (uint32_t p : {france, suisse, belgique}) EXPECT_TRUE(pays->Existe(p));
  EXPECT_THROW(base->Regions->SupprimerArticles(std::vector<uint32_t>{bretagne}),
               EExceptionReferencementArticleSurSuppression);
  EXPECT_THROW(base->Villes->SupprimerArticles(std::vector<uint32_t>{rennes}),
               EExceptionReferencementArticleSurSuppression);

  // A place that does not exist is a reference error; 0 is allowed.
  TypeUtilisateur w = NouvelUtilisateur(utilisateurs, u"autre", u"Autre");
  w.NumeroVille = 999;
  AttendreErreur<EExceptionReferencementInvalide>([&] { utilisateurs->CreerArticle(w); }, u"Erreur de référencement");
  // The same record passes once the town is 0, which also shows that the refused attempt did not
  // keep the login.
  w.NumeroVille = 0;
  EXPECT_NE(utilisateurs->CreerArticle(w), 0u);

  // Once the user points elsewhere, the countries go.
  u = utilisateurs->GetArticle(n);
  u.NumeroPays = 0;
  // Replacing the stored article releases its hold on Suisse; the region and the town stay
  // referenced. The very list refused earlier is then deleted in full.
  utilisateurs->ModifierArticle(n, u);
  pays->SupprimerArticles(std::vector<uint32_t>{france, suisse, belgique});
  EXPECT_EQ(pays->GetNombre(), 0);
}

TEST_F(UtilisateursTest, PlacesAreUniqueByNameAndCountriesByNationality) {
  const uint32_t france = CreerPays(u"France", u"Française", u"FR");
  EXPECT_EQ(pays->ChercherParNom(u"France"), france);
  EXPECT_EQ(pays->ChercherParNationalite(u"Française"), france);
  EXPECT_EQ(pays->ChercherParNom(u"Italie"), 0u);
  // A code may repeat; a name or a nationality may not.
  EXPECT_NE(CreerPays(u"France d'outre-mer", u"Ultramarine", u"FR"), 0u);
  // Each of the two refusals repeats a single value, the name and then the nationality, so each
  // key is shown to work alone.
  EXPECT_THROW(CreerPays(u"France", u"Autre", u"XX"), EExceptionCreationImpossible);
  EXPECT_THROW(CreerPays(u"Autre", u"Française", u"XX"), EExceptionCreationImpossible);
  // Two countries without nationality cannot coexist.
  const uint32_t sansNationalite = CreerPays(u"Terre Adélie", u"");
  EXPECT_THROW(CreerPays(u"Île Bouvet", u""), EExceptionCreationImpossible);
  // An empty nationality can be looked up like any other, and leads to the one country that has
  // it.
  EXPECT_EQ(pays->ChercherParNationalite(u""), sansNationalite);

  // A town and a region may share a name; two towns may not.
  const uint32_t region = CreerNom<TXiRegionBU, TypeRegionBU>(base->Regions, u"Lyon");
  // Regions and towns are separate tables, so each search by name returns the number from its own
  // table.
  const uint32_t ville = CreerNom<TXiVilleBU, TypeVilleBU>(base->Villes, u"Lyon");
  EXPECT_EQ(base->Regions->ChercherParNom(u"Lyon"), region);
  EXPECT_EQ(base->Villes->ChercherParNom(u"Lyon"), ville);
  // The extra parentheses are needed: without them the macro would take the comma between the
  // template arguments as the end of its first argument.
  EXPECT_THROW((CreerNom<TXiVilleBU, TypeVilleBU>(base->Villes, u"Lyon")), EExceptionCreationImpossible);
  // The empty name is a name like another.
  const uint32_t vide = CreerNom<TXiVilleBU, TypeVilleBU>(base->Villes, u"");
  EXPECT_EQ(base->Villes->ChercherParNom(u""), vide);
}
