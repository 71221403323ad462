// The user groups, and the families, sub-families and relations that
// classify users and groups.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "tests/userbase/BaseUTIEssai.h"

using namespace nvtest;

namespace {

// A new fixture object is built for each test, so groups made in one test are not seen by the
// next. The order of the members matters: groupes is initialised from base and must be declared
// after it.
class GroupesTest : public ::testing::Test {
 protected:
  TBaseUTITenue base;
  TXiGroupeUtilisateurs* groupes = base->Groupes;
};

// As in the group fixture, base comes first because the three table pointers are read from it, and
// they are usable only while it lives. The helpers below do no checking of their own: an exception
// raised by CreerArticle passes straight through to the test that expects it.
class FamillesTest : public ::testing::Test {
 protected:
  TBaseUTITenue base;
  TXiFamilleBU* familles = base->Familles;
  TXiSousFamilleBU* sousFamilles = base->SousFamilles;
  TXiRelationFamilleBU* relations = base->Relations;

  // The GUID is new on each call, so two families made through this helper can clash by name but
  // not by GUID.
  uint32_t CreerFamille(const char16_t* nom, TypeGenresFamillesBU genres) {
    TypeFamilleBU f;
    f.GUID = NewGUID();
    f.Nom = nom;
    f.GenresFamilles = genres;
    return familles->CreerArticle(f);
  }
  uint32_t CreerSousFamille(uint32_t famille, const char16_t* nom) {
    TypeSousFamilleBU s;
    s.GUID = NewGUID();
    s.Nom = nom;
    s.NumeroFamille = famille;
    return sousFamilles->CreerArticle(s);
  }
  // All four keys are taken as given, including zeros and pairs that do not match, so that tests
  // can submit relations the table has to refuse.
  uint32_t CreerRelation(TypeGenreFamilleBU genre, uint32_t element, uint32_t famille, uint32_t sousFamille) {
    TypeRelationFamilleBU r;
    r.GenreElement = genre;
    r.NumeroElement = element;
    r.NumeroFamille = famille;
    r.NumeroSousFamille = sousFamille;
    return relations->CreerArticle(r);
  }
};

}  // namespace

TEST_F(GroupesTest, TheAdministrationGroupIsTheFirstGA_AdminByNameWithoutOptionBit0) {
  // "Zèbres" is created before "Alpha" on purpose: creation order and name order then disagree,
  // and the results below can only come from sorting by name.
  const uint32_t zebre = CreerGroupe(groupes, u"Zèbres", GA_Admin);
  const uint32_t consult = CreerGroupe(groupes, u"Consultation", GA_Consult);
  const uint32_t alpha = CreerGroupe(groupes, u"Alpha", GA_Admin);
  EXPECT_EQ(groupes->GetGroupeAdministration(), alpha);
  EXPECT_EQ(groupes->ListerGroupesAutorisation(GA_Admin), (std::vector<uint32_t>{alpha, zebre}));
  EXPECT_EQ(groupes->ListerGroupesAutorisation(GA_Consult), (std::vector<uint32_t>{consult}));
  EXPECT_TRUE(groupes->ListerGroupesAutorisation(GA_ModifRestreinte).empty());
  EXPECT_TRUE(groupes->EstGroupeAdministration(zebre));
  EXPECT_FALSE(groupes->EstGroupeAdministration(consult));
  // A number that does not exist raises an error; it is not answered with false, so callers cannot
  // treat the call as a harmless probe.
  AttendreErreur<EExceptionArticleInexistant>([&] { groupes->EstGroupeAdministration(99); }, u"Article inexistant");

  // Without option bit 0 nothing can be designated, and nothing changes.
  AttendreErreur<EInvalidOperation>([&] { groupes->DeclarerGroupeAdministration(zebre); },
                                    u"Appel de cette fonction interdite dans ce contexte");
  EXPECT_EQ(groupes->GetGroupeAdministration(), alpha);
  // The refused designation must not leave a protection behind either, which is why zebre can
  // still be deleted.
  EXPECT_EQ(groupes->NumerosProteges().Count(), 0);
  EXPECT_TRUE(groupes->SuppressionAutorisee(zebre));
}

// This is a plain TEST with its own base because the option bits are given at construction. The
// value 0x03 sets bit 0 and bit 1; bit 0 is the one under study.
TEST(GroupesOption0, WithOptionBit0TheDesignatedGroupIsTheAdministrationGroupAndIsProtected) {
  TBaseUTITenue base(0x03);
  TXiGroupeUtilisateurs* groupes = base->Groupes;
  const uint32_t alpha = CreerGroupe(groupes, u"Alpha", GA_Admin);
  const uint32_t admin = CreerGroupe(groupes, u"Administration", GA_Admin, OCGU_Admin);
  // Two GA_Admin groups already exist, and "Administration" would come first by name. The answer 0
  // shows that the search by name is not used as a fallback once bit 0 is set.
  EXPECT_EQ(groupes->GetGroupeAdministration(), 0u);  // none designated yet
  groupes->DeclarerGroupeAdministration(admin);
  EXPECT_EQ(groupes->GetGroupeAdministration(), admin);
  // Designation protects against changes as well as deletion.
  EXPECT_FALSE(groupes->ModificationAutorisee(admin));
  EXPECT_FALSE(groupes->SuppressionAutorisee(admin));
  EXPECT_TRUE(groupes->SuppressionAutorisee(alpha));

  // A rollback puts the designation back; emptying forgets it, the protection stays.
  groupes->InitTrans();
  CreerGroupe(groupes, u"Temporaire");
  // Inside the transaction this moves the designation to alpha and also adds alpha to the
  // protected numbers. The rollback undoes the first effect and not the second, so alpha ends up
  // protected without being the designated group.
  groupes->DeclarerGroupeAdministration(alpha);
  groupes->Rollback();
  EXPECT_EQ(groupes->GetGroupeAdministration(), admin);
  EXPECT_TRUE(groupes->NumerosProteges().Contains(alpha));  // protection is not part of the snapshot
  groupes->Vider();
  EXPECT_EQ(groupes->GetGroupeAdministration(), 0u);
  // Protection is held by number, so it outlives the article: admin's number is still refused for
  // deletion although the table has been emptied.
  EXPECT_FALSE(groupes->SuppressionAutorisee(admin));
}

TEST_F(GroupesTest, OnePredefinedOriginPerGroupAndAnyNumberOfGroupsMadeByAdministrators) {
  const uint32_t cpe = CreerGroupe(groupes, u"CPE", GA_Modif, OCGU_CPE);
  const uint32_t a = CreerGroupe(groupes, u"Profs A");
  CreerGroupe(groupes, u"Profs B");
  EXPECT_EQ(groupes->ChercherParOrigineCreation(OCGU_CPE), cpe);
  // For OCGU_Utilisateur, the origin that an empty article starts with, the search answers 0, the
  // same as for an origin that no group has. A 0 here therefore does not prove that no such group
  // exists.
  EXPECT_EQ(groupes->ChercherParOrigineCreation(OCGU_Utilisateur), 0u);
  EXPECT_EQ(groupes->ChercherParOrigineCreation(OCGU_Mairie), 0u);
  EXPECT_EQ(groupes->ChercherParNom(u"profs a"), a);  // names compare without regard to case
  EXPECT_THROW(CreerGroupe(groupes, u"Autre CPE", GA_Modif, OCGU_CPE), EExceptionCreationImpossible);
  EXPECT_THROW(CreerGroupe(groupes, u"PROFS A"), EExceptionCreationImpossible);
  TypeGroupeUtilisateurs g = groupes->GetArticle(a);
  g.OrigineCreation = OCGU_CPE;
  // Changing an article goes through the same uniqueness check as creating one, with a different
  // exception. The edited record is a local copy, so the stored group keeps its former origin
  // after the refusal.
  AttendreErreur<EExceptionModificationImpossible>([&] { groupes->ModifierArticle(a, g); },
                                                   u"Erreur : modification de l'article impossible");
  g.OrigineCreation = OCGU_Infirmerie;
  groupes->ModifierArticle(a, g);
  // Infirmerie was not taken by any group, so the same copy is accepted once its origin is
  // replaced, and the group becomes findable under its new origin.
  EXPECT_EQ(groupes->ChercherParOrigineCreation(OCGU_Infirmerie), a);
}

TEST_F(GroupesTest, ANewGroupDisconnectsNobodyUntilAskedThenAfterTwoHours) {
  const TypeGroupeUtilisateurs vide = groupes->ArticleVide();
  EXPECT_EQ(vide.Autorisations, GA_Modif);
  EXPECT_FALSE(vide.DeconnexionAuto);
  // The delay is in seconds: 2 x 3600 = 7200. It is filled in even though DeconnexionAuto is
  // false, so switching the option on gives a usable delay at once.
  EXPECT_EQ(vide.DelaiDeconnexion, 7200u);
  EXPECT_TRUE(vide.Synchronise);
  EXPECT_EQ(vide.OrigineCreation, OCGU_Utilisateur);
  EXPECT_FALSE(vide.ConnexionAutorisee[GCM_Ostra]);
  EXPECT_TRUE(vide.Droits[GCM_VODURIZOZEV].empty());
  // The rights arrays are stored and copied unchanged.
  TypeGroupeUtilisateurs g = vide;
  g.Nom = u"Vie scolaire";
  // The bytes include 0, 255 and 7 so that a table that reduced rights to 0 or 1, or trimmed the
  // list, would be caught.
  g.Droits[GCM_Ostra] = {1, 0, 255, 7};
  g.ConnexionAutorisee[GCM_VODURIZOZEV] = true;
  const uint32_t n = groupes->CreerArticle(g);
  EXPECT_EQ(groupes->GetArticle(n).Droits[GCM_Ostra], (std::vector<uint8_t>{1, 0, 255, 7}));
  // The rights were set under one index and the connection flag under another, showing that one
  // does not depend on the other.
  EXPECT_TRUE(groupes->GetArticle(n).ConnexionAutorisee[GCM_VODURIZOZEV]);
}

TEST_F(FamillesTest, LabelsOfTheKindsOfElement) {
  EXPECT_EQ(LibelleGenreFamille(GFBU_Utilisateur), u"Utilisateurs");
  EXPECT_EQ(LibelleGenreFamille(GFBU_GroupeUtilisateurs), u"Profils d'utilisation");
  // A value outside the known genres gives an empty label and no error.
  EXPECT_EQ(LibelleGenreFamille(static_cast<TypeGenreFamilleBU>(5)), u"");
  // The group label comes first although the set names the user genre first, so the order of the
  // text does not follow the order in which the set is written.
  EXPECT_EQ(LibelleGenresFamilles(TypeGenresFamillesBU{GFBU_Utilisateur, GFBU_GroupeUtilisateurs}),
            u"Profils d'utilisation, Utilisateurs");
  EXPECT_EQ(LibelleGenresFamilles(TypeGenresFamillesBU{GFBU_Utilisateur}), u"Utilisateurs");
  EXPECT_EQ(LibelleGenresFamilles(TypeGenresFamillesBU{}), u"");
  TypeGenresFamillesBU inconnu;
  // 0x05 sets bits 0 and 2. Bit 0 is the user genre and yields its label; bit 2 is skipped without
  // leaving an empty label or a stray comma.
  inconnu.Bytes()[0] = 0x05;  // a bit this version does not know
  EXPECT_EQ(LibelleGenresFamilles(inconnu), u"Utilisateurs");
}

TEST_F(FamillesTest, FamiliesAndSubFamiliesAreUniqueAndListedInNameOrder) {
  const uint32_t matieres = CreerFamille(u"Matières", {GFBU_Utilisateur, GFBU_GroupeUtilisateurs});
  const uint32_t batiments = CreerFamille(u"Bâtiments", {GFBU_Utilisateur});
  const uint32_t equipes = CreerFamille(u"Équipes", {GFBU_GroupeUtilisateurs});
  // "Équipes" sorts as an E, ahead of "Matières". A comparison by raw character code would put it
  // last, because É (U+00C9) is greater than M (U+004D).
  EXPECT_EQ(familles->ListerFamillesDuGenre(GFBU_GroupeUtilisateurs), (std::vector<uint32_t>{equipes, matieres}));
  EXPECT_EQ(familles->ListerFamillesDuGenre(GFBU_Utilisateur), (std::vector<uint32_t>{batiments, matieres}));
  EXPECT_THROW(CreerFamille(u"matières", {}), EExceptionCreationImpossible);
  TypeFamilleBU memeGuid = familles->GetArticle(batiments);
  // With the name changed, the GUID is the only thing left that can clash, so the refusal below
  // tests GUID uniqueness by itself.
  memeGuid.Nom = u"Autre";
  EXPECT_THROW(familles->CreerArticle(memeGuid), EExceptionCreationImpossible);

  const uint32_t maths = CreerSousFamille(matieres, u"Maths");
  const uint32_t anglais = CreerSousFamille(matieres, u"Anglais");
  // Uniqueness of a sub-family's name is judged within its family, so "Maths" may exist once under
  // each.
  const uint32_t mathsB = CreerSousFamille(batiments, u"Maths");  // the same name in another family
  EXPECT_NE(mathsB, 0u);
  EXPECT_THROW(CreerSousFamille(matieres, u"Maths"), EExceptionCreationImpossible);
  EXPECT_EQ(sousFamilles->ListerSousFamilles(matieres), (std::vector<uint32_t>{anglais, maths}));
  // Zero is not accepted as "no family": it is refused with the same exception as a number that
  // does not exist.
  EXPECT_THROW(CreerSousFamille(0, u"Orpheline"), EExceptionReferencementInvalide);
  EXPECT_THROW(CreerSousFamille(99, u"Orpheline"), EExceptionReferencementInvalide);
  // A family that has sub-families stays.
  EXPECT_THROW(familles->SupprimerArticles(std::vector<uint32_t>{matieres}),
               EExceptionReferencementArticleSurSuppression);
  // "Équipes" has no sub-family, so nothing holds it and the deletion goes through.
  familles->SupprimerArticles(std::vector<uint32_t>{equipes});
  EXPECT_FALSE(familles->Existe(equipes));
}

// A relation ties together a genre, an element number, a family and a sub-family. The test first
// builds four valid relations and checks the searches, then tries invalid creations and changes,
// and finally shows the deletion order these links impose.
TEST_F(FamillesTest, ARelationAttachesAnElementOfItsGenreToASubFamilyOfItsOwnFamily) {
  const uint32_t matieres = CreerFamille(u"Matières", {GFBU_Utilisateur, GFBU_GroupeUtilisateurs});
  const uint32_t batiments = CreerFamille(u"Bâtiments", {GFBU_Utilisateur});
  const uint32_t maths = CreerSousFamille(matieres, u"Maths");
  const uint32_t anglais = CreerSousFamille(matieres, u"Anglais");
  const uint32_t batA = CreerSousFamille(batiments, u"Bâtiment A");
  const uint32_t jean = CreerUtilisateur(base->Utilisateurs, u"jdupont", u"Dupont", u"Jean");
  const uint32_t profs = CreerGroupe(base->Groupes, u"Professeurs");
  const uint32_t groupeSeul = CreerGroupe(base->Groupes, u"Sans utilisateur de ce numéro");
  // The checks below rely on this: the second group has a number that no user has, because a
  // single user was created. If that changed, the lookup by genre would no longer be tested.
  ASSERT_FALSE(base->Utilisateurs->Existe(groupeSeul));

  const uint32_t r1 = CreerRelation(GFBU_Utilisateur, jean, matieres, maths);
  const uint32_t r2 = CreerRelation(GFBU_Utilisateur, jean, matieres, anglais);
  const uint32_t r3 = CreerRelation(GFBU_GroupeUtilisateurs, profs, matieres, maths);
  const uint32_t r4 = CreerRelation(GFBU_Utilisateur, jean, batiments, batA);
  EXPECT_EQ(relations->ChercherRelation(GFBU_Utilisateur, jean, matieres, anglais), r2);
  // Jean's number is searched here under the group genre. The genre is part of the key, so the
  // relation r2 is not found and the answer is 0.
  EXPECT_EQ(relations->ChercherRelation(GFBU_GroupeUtilisateurs, jean, matieres, anglais), 0u);
  EXPECT_EQ(relations->ListerRelationsElementFamille(GFBU_Utilisateur, jean, matieres),
            (std::vector<uint32_t>{r1, r2}));
  // The sub-families come out here in the order of r1 and r2, maths then anglais, whereas
  // ListerSousFamilles orders the same two by name.
  EXPECT_EQ(relations->ListerSousFamillesElement(GFBU_Utilisateur, jean, matieres),
            (std::vector<uint32_t>{maths, anglais}));
  EXPECT_EQ(relations->ListerRelationsSousFamille(maths), (std::vector<uint32_t>{r1, r3}));
  std::vector<uint32_t> deLaFamille = relations->ListerRelationsFamille(matieres);
  // The result is sorted before comparing because the test does not depend on the order in which
  // this search returns relations.
  std::sort(deLaFamille.begin(), deLaFamille.end());
  EXPECT_EQ(deLaFamille, (std::vector<uint32_t>{r1, r2, r3}));
  EXPECT_EQ(relations->ListerRelationsFamille(batiments), (std::vector<uint32_t>{r4}));

  // The same relation twice; an element looked up in the table of its genre; zeros.
  EXPECT_THROW(CreerRelation(GFBU_Utilisateur, jean, matieres, maths), EExceptionCreationImpossible);
  EXPECT_THROW(CreerRelation(GFBU_Utilisateur, groupeSeul, matieres, maths), EExceptionReferencementInvalide);
  // The number refused as a user just above is accepted as a group. This also adds a third
  // relation to maths, which has to be removed before maths can be deleted.
  EXPECT_NE(CreerRelation(GFBU_GroupeUtilisateurs, groupeSeul, matieres, maths), 0u);
  EXPECT_THROW(CreerRelation(GFBU_Utilisateur, 0, matieres, maths), EExceptionReferencementInvalide);
  EXPECT_THROW(CreerRelation(GFBU_Utilisateur, jean, 0, maths), EExceptionReferencementInvalide);
  EXPECT_THROW(CreerRelation(GFBU_Utilisateur, jean, matieres, 0), EExceptionReferencementInvalide);

  // The sub-family must belong to the relation's family, at creation and at each change.
  AttendreErreur<EExceptionReferencementInvalide>([&] { CreerRelation(GFBU_GroupeUtilisateurs, profs, batiments, maths); },
                                                  u"Erreur de référencement");
  // GetArticle gives a copy to edit, and the three attempts that follow are all refused. It is
  // read again before the second one to drop the sub-family changed by the first.
  TypeRelationFamilleBU r = relations->GetArticle(r4);
  r.NumeroSousFamille = anglais;
  EXPECT_THROW(relations->ModifierArticle(r4, r), EExceptionReferencementInvalide);
  r = relations->GetArticle(r4);
  r.NumeroFamille = matieres;  // the sub-family unchanged, the family moved away from it
  EXPECT_THROW(relations->ModifierArticle(r4, r), EExceptionReferencementInvalide);
  // Family and sub-family agree again, so the reference check passes. The four keys are now Jean's
  // user relation to matieres and anglais, already held by r2, and the refusal is therefore the
  // one for duplicates.
  r.NumeroSousFamille = anglais;  // now the keys of r2
  EXPECT_THROW(relations->ModifierArticle(r4, r), EExceptionModificationImpossible);
  r = relations->GetArticle(r4);
  // The stored relation still points to batA after the three refusals, so a failed change leaves
  // the article as it was.
  EXPECT_EQ(r.NumeroSousFamille, batA);

  // What relations point to stays until they go.
  EXPECT_THROW(base->Utilisateurs->SupprimerArticles(std::vector<uint32_t>{jean}),
               EExceptionReferencementArticleSurSuppression);
  EXPECT_THROW(base->Groupes->SupprimerArticles(std::vector<uint32_t>{profs}),
               EExceptionReferencementArticleSurSuppression);
  EXPECT_THROW(sousFamilles->SupprimerArticles(std::vector<uint32_t>{maths}),
               EExceptionReferencementArticleSurSuppression);
  // Relations go first, then the sub-family. The list is read at this moment and so covers r1, r3
  // and the one added for groupeSeul; leaving any of them would make the next deletion raise.
  relations->SupprimerArticles(relations->ListerRelationsSousFamille(maths));
  sousFamilles->SupprimerArticles(std::vector<uint32_t>{maths});
  EXPECT_FALSE(sousFamilles->Existe(maths));
}
