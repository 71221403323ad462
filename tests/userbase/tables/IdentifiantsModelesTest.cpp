// External identifiers and known connection sources of users, sender
// accounts, data-server templates and their assignments.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/TestSupport.h"
#include "tests/userbase/BaseUTIEssai.h"

using namespace nvtest;

namespace {

// Checks, in a user base built anew for each test, which records may exist side by side, which
// lookups find them and which deletions are refused. One fixture creates two users beforehand, so
// that identifiers and connection sources have real owners; the other leaves users, groups and
// templates to its tests. The helpers fill a record and pass it to the table's CreerArticle, which
// returns the new number or throws: a creation error for a duplicate, a reference error for a
// number that leads nowhere. These exceptions pass through the helpers, so a test can wrap a
// helper call directly in EXPECT_THROW.
class IdentifiantsTest : public ::testing::Test {
 protected:
  // Must stay the first member: the table pointers and the two users below are initialised from
  // it, and C++ initialises members in order of declaration.
  TBaseUTITenue base;
  TXiIdSourceIdentifiant* identifiants = base->Identifiants;
  TXiSourceConnexionConnue* sources = base->Sources;
  uint32_t jean = CreerUtilisateur(base->Utilisateurs, u"jdupont", u"Dupont", u"Jean");
  uint32_t marie = CreerUtilisateur(base->Utilisateurs, u"mmartin", u"Martin", u"Marie");

  uint32_t CreerIdentifiant(uint32_t utilisateur, TypeSrcIdentifiant source, const char16_t* identifiant) {
    TypeIdSourceIdentifiant i;
    i.NumeroUtilisateur = utilisateur;
    i.SourceIdentifiant = source;
    i.Identifiant = TypeLoginChiffre::Create(identifiant);
    return identifiants->CreerArticle(i);
  }
  uint32_t CreerSource(uint32_t utilisateur, TypeGenreSourceConnexion genre, const char16_t* id,
                       const char16_t* libelle, const char16_t* saisi) {
    TypeSourceConnexionConnue s;
    s.NumeroUtilisateur = utilisateur;
    s.Genre = genre;
    // Each text is enciphered afresh, so two sources with equal texts do not hold equal bytes.
    s.IdentifiantSysteme = sources->ChiffrerChaine(id);
    s.LibelleSysteme = sources->ChiffrerChaine(libelle);
    s.LibelleSaisi = sources->ChiffrerChaine(saisi);
    // The dates are the same for every source made here, so they play no part in telling a
    // duplicate from a new source.
    s.DatePremiereConnexion = 45000.0;
    s.DateDerniereConnexion = 45100.0;
    return sources->CreerArticle(s);
  }
};

class ModelesTest : public ::testing::Test {
 protected:
  TBaseUTITenue base;
  TXiModeleAffectationUtilisateur* affectations = base->ModelesAffectations;

  uint32_t CreerModele(const char16_t* nom) {
    TypeModeleServeurDonnees m;
    m.NomModeleServeurDonnees = nom;
    return base->ModelesServeurs->CreerArticle(m);
  }
  uint32_t Affecter(uint32_t modele, uint32_t groupe, uint32_t utilisateur) {
    // Starting from the table's own empty article keeps its defaults for the fields not set here,
    // such as Synchronise, which the test below expects to be false.
    TypeModeleAffectationUtilisateur a = affectations->ArticleVide();
    a.NumeroModeleServeurDonnees = modele;
    a.NumeroGroupeUtilisateurs = groupe;
    a.NumeroUtilisateur = utilisateur;
    return affectations->CreerArticle(a);
  }
};

}  // namespace

// Two keys are tested: user with source, and source with identifier. A creation must be new under
// both.
TEST_F(IdentifiantsTest, OneIdentifierPerUserAndSourceAndOneUserPerIdentifierOfASource) {
  const uint32_t cas = CreerIdentifiant(jean, SI_Cas, u"Jean.Dupont");
  const uint32_t saml = CreerIdentifiant(marie, SI_Saml, u"jean.dupont");  // same text, other source, other user
  EXPECT_NE(saml, 0u);
  EXPECT_EQ(identifiants->ChercherParIdentifiant(SI_Cas, TypeLoginChiffre::Create(u"JEAN.DUPONT")), cas);
  EXPECT_EQ(identifiants->UtilisateurDeIdentifiant(SI_Cas, TypeLoginChiffre::Create(u"jean.dupont")), jean);
  // No confirmation under the identifier's own mode: accents do not count either.
  EXPECT_EQ(identifiants->UtilisateurDeIdentifiant(SI_Cas, TypeLoginChiffre::Create(u"jéan.dupont")), jean);
  // The source is part of the key: the same text leads to jean under SI_Cas and to marie under
  // SI_Saml.
  EXPECT_EQ(identifiants->UtilisateurDeIdentifiant(SI_Saml, TypeLoginChiffre::Create(u"Jean.Dupont")), marie);
  EXPECT_EQ(identifiants->UtilisateurDeIdentifiant(SI_LDap, TypeLoginChiffre::Create(u"jean.dupont")), 0u);
  EXPECT_EQ(identifiants->ChercherParUtilisateur(jean, SI_Cas), cas);
  EXPECT_EQ(identifiants->ChercherParUtilisateur(jean, SI_Saml), 0u);

  // Each refusal breaks one key: jean already has an SI_Cas identifier, whatever the new text,
  // while marie has none but asks for a text that differs from jean's only in case.
  EXPECT_THROW(CreerIdentifiant(jean, SI_Cas, u"autre.id"), EExceptionCreationImpossible);
  EXPECT_THROW(CreerIdentifiant(marie, SI_Cas, u"JEAN.DUPONT"), EExceptionCreationImpossible);
  // No identifier uses SI_WsFed, so a duplicate cannot be the cause here; user 0 is refused just
  // like the missing user 77.
  EXPECT_THROW(CreerIdentifiant(0, SI_WsFed, u"x"), EExceptionReferencementInvalide);
  EXPECT_THROW(CreerIdentifiant(77, SI_WsFed, u"x"), EExceptionReferencementInvalide);
  // A user with identifiers stays until they go.
  EXPECT_THROW(base->Utilisateurs->SupprimerArticles(std::vector<uint32_t>{jean}),
               EExceptionReferencementArticleSurSuppression);
  // The order matters: jean can be deleted only after his one identifier. Marie's, with the same
  // text, does not hold him.
  identifiants->SupprimerArticles(std::vector<uint32_t>{cas});
  base->Utilisateurs->SupprimerArticles(std::vector<uint32_t>{jean});
  EXPECT_FALSE(base->Utilisateurs->Existe(jean));
}

TEST_F(IdentifiantsTest, KnownSourcesAreUniquePerKindAndSystemIdentifierAndPerLabels) {
  const uint32_t pc = CreerSource(jean, GSC_ClientLourd, u"ID-42", u"PC-BUREAU", u"Mon bureau");
  EXPECT_NE(CreerSource(jean, GSC_Navigateur, u"ID-42", u"Firefox", u"Maison"), 0u);  // same id, another kind
  // Everything but the user repeats the first source, so both keys are kept per user.
  EXPECT_NE(CreerSource(marie, GSC_ClientLourd, u"ID-42", u"PC-BUREAU", u"Mon bureau"), 0u);
  // The enciphered texts compare by clear value: other bytes, same text.
  EXPECT_THROW(CreerSource(jean, GSC_ClientLourd, u"id-42", u"Autre", u"Autre"), EExceptionCreationImpossible);
  // The system identifier is new, but the pair of labels is already taken for this user and kind.
  // Changing the typed label alone, as in the next creation, is enough to be accepted.
  EXPECT_THROW(CreerSource(jean, GSC_ClientLourd, u"ID-43", u"PC-BUREAU", u"Mon bureau"), EExceptionCreationImpossible);
  EXPECT_NE(CreerSource(jean, GSC_ClientLourd, u"ID-43", u"PC-BUREAU", u"Salle 12"), 0u);
  EXPECT_EQ(base->DechiffrerChaine(sources->GetArticle(pc).LibelleSaisi), u"Mon bureau");
  EXPECT_THROW(CreerSource(0, GSC_ClientLourd, u"ID-9", u"x", u"y"), EExceptionReferencementInvalide);
  // Marie is held by the single source created for her above.
  EXPECT_THROW(base->Utilisateurs->SupprimerArticles(std::vector<uint32_t>{marie}),
               EExceptionReferencementArticleSurSuppression);
}

TEST_F(ModelesTest, GroupsAndUsersOfATemplate) {
  TXiUtilisateur* u = base->Utilisateurs;
  // The declarators are evaluated from left to right, so a is created before b, and the expected
  // list {a, b} below relies on that.
  const uint32_t a = CreerUtilisateur(u, u"a", u"A"), b = CreerUtilisateur(u, u"b", u"B"),
                 c = CreerUtilisateur(u, u"c", u"C");
  const uint32_t profs = CreerGroupe(base->Groupes, u"Professeurs");
  const uint32_t admin = CreerGroupe(base->Groupes, u"Administration", GA_Admin);
  const uint32_t lycee = CreerModele(u"Lycée");
  const uint32_t college = CreerModele(u"Collège");
  const uint32_t vide = CreerModele(u"Vide");
  EXPECT_THROW(CreerModele(u"lycée"), EExceptionCreationImpossible);

  // The users are assigned in the order c, b, a, so that a list returned in order of insertion
  // would fail the checks below.
  Affecter(lycee, admin, c);
  Affecter(lycee, profs, b);
  Affecter(lycee, profs, a);
  Affecter(college, admin, a);  // the same user in another template, another group
  EXPECT_FALSE(affectations->GetArticle(affectations->ListerAffectationsModele(lycee)[0]).Synchronise);
  EXPECT_EQ(affectations->ListerAffectationsModele(lycee).size(), 3u);
  // Three assignments give two groups: profs has two users but is listed once. min and max put the
  // expected numbers in ascending order, whichever group was created first.
  EXPECT_EQ(affectations->GroupesDuModele(lycee), (std::vector<uint32_t>{std::min(profs, admin), std::max(profs, admin)}));
  EXPECT_EQ(affectations->UtilisateursDuGroupeDansModele(lycee, profs), (std::vector<uint32_t>{a, b}));
  EXPECT_EQ(affectations->UtilisateursDuGroupeDansModele(lycee, admin), (std::vector<uint32_t>{c}));
  EXPECT_EQ(affectations->UtilisateursDuGroupeDansModele(college, admin), (std::vector<uint32_t>{a}));
  EXPECT_TRUE(affectations->GroupesDuModele(vide).empty());
  EXPECT_TRUE(affectations->UtilisateursDuGroupeDansModele(vide, profs).empty());
  EXPECT_TRUE(affectations->ListerAffectationsModele(vide).empty());

  // One group per user and template; the template, the group and the user must exist.
  EXPECT_THROW(Affecter(lycee, admin, a), EExceptionCreationImpossible);
  // One number is wrong in each call: the template, then the group, then the user. The last two
  // use the template without assignments, where no duplicate can get in the way.
  EXPECT_THROW(Affecter(0, profs, a), EExceptionReferencementInvalide);
  EXPECT_THROW(Affecter(vide, 99, a), EExceptionReferencementInvalide);
  EXPECT_THROW(Affecter(vide, profs, 0), EExceptionReferencementInvalide);
  // Each lambda has a type of its own, so they are wrapped in std::function to share one list. The
  // template, the group and the user are each held by an assignment in lycee.
  for (auto supprimer : {std::function<void()>([&] { base->ModelesServeurs->SupprimerArticles(std::vector<uint32_t>{lycee}); }),
                         std::function<void()>([&] { base->Groupes->SupprimerArticles(std::vector<uint32_t>{profs}); }),
                         std::function<void()>([&] { u->SupprimerArticles(std::vector<uint32_t>{b}); })})
    EXPECT_THROW(supprimer(), EExceptionReferencementArticleSurSuppression);
  // This deletion passes because the refused assignments to this template left nothing that points
  // to it.
  base->ModelesServeurs->SupprimerArticles(std::vector<uint32_t>{vide});
}

TEST_F(ModelesTest, SenderAccountsAreUniqueByTheirClearAddress) {
  TXiCompteExpediteur* comptes = base->Comptes;
  TypeCompteExpediteur c;
  c.Nom = TypeLoginChiffre::Create(u"Secrétariat");
  c.Adresse = comptes->ChiffrerChaine(u"secretariat@lycee.fr");
  c.CleRecuperation = comptes->ChiffrerChaine(u"clé");
  c.EstPartage = true;
  const uint32_t n = comptes->CreerArticle(c);
  // The copy keeps the name and the recovery key, and is accepted once its address changes: those
  // two may repeat between accounts.
  TypeCompteExpediteur d = c;
  d.Adresse = comptes->ChiffrerChaine(u"secretariat@lycee.fr");
  // An assertion, because with equal bytes the refusal below would not show that clear texts are
  // compared.
  ASSERT_NE(d.Adresse, c.Adresse);  // enciphered twice, other bytes
  EXPECT_THROW(comptes->CreerArticle(d), EExceptionCreationImpossible);
  d.Adresse = comptes->ChiffrerChaine(u"direction@lycee.fr");
  EXPECT_NE(comptes->CreerArticle(d), 0u);
  EXPECT_EQ(base->DechiffrerChaine(comptes->GetArticle(n).Adresse), u"secretariat@lycee.fr");
}
