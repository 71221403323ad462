// Data servers, secondary servers, assignments, data-server identities,
// sender information and application notifications.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "tests/userbase/BaseUTIEssai.h"

using namespace nvtest;

namespace {

// Checks the tables that depend on data servers, and the notifications, for duplicates, broken
// references, lookups and refused deletions. The helpers build one record each and let the table's
// exceptions through, so the tests use them both to set up data and to provoke errors. Most tests
// first create servers, users and groups, then the records that link them, and finally try to
// delete what those links hold. Two special cases run through the checks: the mono-server number,
// which blocks a deletion and reacts to rollbacks, and the supervisor, who has rights without any
// assignment.
class ServeursTest : public ::testing::Test {
 protected:
  // Must be declared before the table pointers, which are read from it during construction.
  TBaseUTITenue base;
  TXiServeurDonnees* serveurs = base->Serveurs;
  TXiServeurSecondaire* secondaires = base->Secondaires;
  TXiAffectationUtilisateur* affectations = base->Affectations;

  uint32_t CreerSecondaire(uint32_t serveur, TypeGenreServeurSecondaire genre, const char16_t* nom) {
    TypeServeurSecondaire s = secondaires->ArticleVide();
    // A new GUID for each call means that a refused creation comes from the server, kind and name,
    // not from a repeated GUID.
    s.GUID = GUIDToString(NewGUID());
    s.NumeroServeurDonnees = serveur;
    s.Genre = genre;
    s.NomPublie = nom;
    return secondaires->CreerArticle(s);
  }
  uint32_t Affecter(uint32_t serveur, uint32_t groupe, uint32_t utilisateur) {
    TypeAffectationUtilisateur a = affectations->ArticleVide();
    a.NumeroServeurDonnees = serveur;
    a.NumeroGroupeUtilisateurs = groupe;
    a.NumeroUtilisateur = utilisateur;
    return affectations->CreerArticle(a);
  }
  uint32_t CreerIdentite(uint32_t serveur, const char16_t* nom) {
    TypeUtilisateurServeurDonnees i;
    i.Identifiant = NewGUID();
    i.Nom = nom;
    i.NumeroServeurDonnees = serveur;
    return base->IdentitesServeurs->CreerArticle(i);
  }
  uint32_t CreerCompte(const char16_t* adresse) {
    TypeCompteExpediteur c;
    c.Adresse = base->Comptes->ChiffrerChaine(adresse);
    return base->Comptes->CreerArticle(c);
  }
  // The genre decides where the sender number is looked up: among the users for GU_BaseUti, among
  // the data-server identities for GU_ServeurDonnees. The same number can therefore be valid for
  // one and not for the other.
  uint32_t CreerExpediteur(uint32_t compte, TypeGenreUtilisateur genre, uint32_t expediteur, uint32_t serveur) {
    // The empty article supplies the sending options that the helper leaves alone; the test below
    // checks three of these defaults.
    TypeInformationsExpediteur e = base->Expediteurs->ArticleVide();
    e.NumeroCompteExpediteur = compte;
    e.GenreUtilisateur = genre;
    e.NumeroUtilisateur = expediteur;
    e.NumeroServeurDonnees = serveur;
    return base->Expediteurs->CreerArticle(e);
  }
};

// Takes the tables' common base type, so that one helper serves servers, groups, users, accounts
// and identities.
void SupprimerUn(TXiClientServeur_* table, uint32_t numero) { table->SupprimerArticles(std::vector<uint32_t>{numero}); }

}  // namespace

TEST_F(ServeursTest, DataServersAreUniqueAndMonoServeurCannotBeDeleted) {
  const uint32_t mono = CreerServeurDonnees(serveurs, u"MonoServeur");
  const uint32_t s2 = CreerServeurDonnees(serveurs, u"Serveur2", u"");
  const uint32_t s3 = CreerServeurDonnees(serveurs, u"Serveur3", u"");  // two empty published names
  EXPECT_TRUE(serveurs->GetArticle(mono).Synchronise);
  EXPECT_NE(s3, 0u);
  // A published name that is not empty must be unique: Serveur5 has a new system name and is still
  // refused for repeating this one.
  EXPECT_NE(CreerServeurDonnees(serveurs, u"Serveur4", u"Lycée"), 0u);
  EXPECT_THROW(CreerServeurDonnees(serveurs, u"Serveur5", u"Lycée"), EExceptionCreationImpossible);
  EXPECT_THROW(CreerServeurDonnees(serveurs, u"monoserveur"), EExceptionCreationImpossible);
  // The copy keeps the GUID of s2 and gets an unused system name. Its empty published name may
  // repeat, so the GUID is what causes the refusal.
  TypeServeurDonnees memeGuid = serveurs->GetArticle(s2);
  memeGuid.NomSysteme = u"Serveur6";
  EXPECT_THROW(serveurs->CreerArticle(memeGuid), EExceptionCreationImpossible);
  EXPECT_EQ(serveurs->ChercherParNomSysteme(u"MonoServeur"), mono);
  EXPECT_EQ(serveurs->ChercherParGUID(serveurs->GetArticle(s2).GUID), s2);

  // This number marks the one server that may not be deleted; s2 stays free to go.
  serveurs->SetNumeroServeurMonoServeur(mono);
  EXPECT_FALSE(serveurs->SuppressionAutorisee(mono));
  EXPECT_TRUE(serveurs->SuppressionAutorisee(s2));
  // A rollback puts the number back only in mono-server mode.
  serveurs->InitTrans();
  // An article is changed before the number moves, so that the level has something to undo and
  // begins with mono as the number.
  CreerServeurDonnees(serveurs, u"Temporaire");
  serveurs->SetNumeroServeurMonoServeur(s2);
  serveurs->Rollback();
  // Outside mono-server mode the rollback leaves the number alone: it went from mono to s2 and
  // stays at s2.
  EXPECT_EQ(serveurs->NumeroServeurMonoServeur(), s2);
  serveurs->SetModeMonoServeur(true);
  serveurs->InitTrans();
  // The same name is accepted a second time because the first rollback removed the earlier server.
  CreerServeurDonnees(serveurs, u"Temporaire");
  serveurs->SetNumeroServeurMonoServeur(mono);
  serveurs->Rollback();
  // The level began with s2 and moved to mono; in mono-server mode the rollback brings s2 back.
  EXPECT_EQ(serveurs->NumeroServeurMonoServeur(), s2);
  serveurs->Vider();
  EXPECT_EQ(serveurs->NumeroServeurMonoServeur(), 0u);
  // Emptying the table reset the number to 0, so mono is no longer protected, although no such
  // server is left.
  EXPECT_TRUE(serveurs->SuppressionAutorisee(mono));
}

TEST_F(ServeursTest, SecondaryServersByGuidByServerKindAndName) {
  const uint32_t s1 = CreerServeurDonnees(serveurs, u"S1"), s2 = CreerServeurDonnees(serveurs, u"S2");
  const uint32_t web = CreerSecondaire(s1, GSS_ServeurHttp, u"web");
  const uint32_t web2 = CreerSecondaire(s1, GSS_ServeurHttp, u"web2");
  // Server, kind and name form the key together: this one repeats the name on the same server
  // under another kind, and the next repeats name and kind on another server.
  const uint32_t relais = CreerSecondaire(s1, GSS_Relais, u"web");
  const uint32_t autre = CreerSecondaire(s2, GSS_ServeurHttp, u"web");
  EXPECT_THROW(CreerSecondaire(s1, GSS_ServeurHttp, u"WEB"), EExceptionCreationImpossible);
  EXPECT_THROW(CreerSecondaire(0, GSS_ServeurHttp, u"x"), EExceptionReferencementInvalide);
  EXPECT_EQ(secondaires->NumeroDeGUID(secondaires->GetArticle(relais).GUID), relais);
  EXPECT_EQ(secondaires->NumeroDeGUID(u"{00000000-0000-0000-0000-000000000000}"), 0u);
  EXPECT_EQ(secondaires->NumeroDeServeurGenreNom(s1, GSS_Relais, u"web"), relais);
  EXPECT_EQ(secondaires->NumeroDeServeurGenreNom(s2, GSS_Relais, u"web"), 0u);
  // The relay on the same server is left out, and the numbers come in the order of creation.
  EXPECT_EQ(secondaires->NumerosDeServeurEtGenre(s1, GSS_ServeurHttp), (std::vector<uint32_t>{web, web2}));
  EXPECT_EQ(secondaires->NumerosDeServeurEtGenre(s2, GSS_ServeurHttp), (std::vector<uint32_t>{autre}));
  EXPECT_TRUE(secondaires->NumerosDeServeurEtGenre(s2, GSS_ClientEchangeData).empty());
  EXPECT_EQ(base->VisuServeurs->NomSystemeServeurDonnees(s2), u"S2");
  EXPECT_EQ(base->VisuServeurs->NomSystemeServeurDonnees(99), u"");
  // The secondary server created on s2 is enough to hold it.
  EXPECT_THROW(SupprimerUn(serveurs, s2), EExceptionReferencementArticleSurSuppression);
}

TEST_F(ServeursTest, AssignmentsGroupsAndAdministrators) {
  TXiUtilisateur* u = base->Utilisateurs;
  const uint32_t s1 = CreerServeurDonnees(serveurs, u"S1"), s2 = CreerServeurDonnees(serveurs, u"S2");
  const uint32_t spr = CreerUtilisateur(u, u"SPR", u"Superviseur");
  const uint32_t jean = CreerUtilisateur(u, u"jean", u"Jean"), marie = CreerUtilisateur(u, u"marie", u"Marie"),
                 luc = CreerUtilisateur(u, u"luc", u"Luc");
  // spr never gets an assignment in this test, so what is answered for it below comes from this
  // call alone.
  u->SetNumeroUtilisateurSPR(spr);
  const uint32_t profs = CreerGroupe(base->Groupes, u"Professeurs");
  const uint32_t admin = CreerGroupe(base->Groupes, u"Administration", GA_Admin);

  const uint32_t a1 = Affecter(s1, profs, jean);
  const uint32_t a2 = Affecter(s1, admin, marie);
  // Marie is in the administration group on s1 and among the teachers on s2, which lets the checks
  // below show that rights are counted per server.
  const uint32_t a3 = Affecter(s2, profs, marie);
  EXPECT_TRUE(affectations->GetArticle(a1).Synchronise);
  EXPECT_THROW(Affecter(s1, admin, jean), EExceptionCreationImpossible);  // one group per user and server
  EXPECT_THROW(Affecter(s1, 0, luc), EExceptionReferencementInvalide);

  EXPECT_EQ(affectations->NumeroAffectation(s1, marie), a2);
  EXPECT_EQ(affectations->NumeroAffectation(s2, jean), 0u);
  TypeAffectationUtilisateur lu;
  // The user comes first here and the server second, the reverse of NumeroAffectation. The call
  // returns the number of the assignment and fills the record passed in.
  EXPECT_EQ(affectations->LireAffectation(marie, s2, lu), a3);
  EXPECT_EQ(lu.NumeroGroupeUtilisateurs, profs);
  // The group's assignments are gathered over all servers: a1 on s1 and a3 on s2.
  EXPECT_EQ(affectations->NumerosAffectationsDuGroupe(profs), (std::vector<uint32_t>{a1, a3}));
  EXPECT_EQ(affectations->UtilisateursDuGroupeSurServeur(profs, s1), (std::vector<uint32_t>{jean}));
  EXPECT_EQ(affectations->UtilisateursDuGroupeSurServeur(profs, s2), (std::vector<uint32_t>{marie}));
  EXPECT_EQ(affectations->GroupeDeUtilisateur(marie, s1), admin);
  EXPECT_EQ(affectations->GroupeDeUtilisateur(luc, s1), 0u);
  EXPECT_EQ(affectations->GroupeDeUtilisateur(spr, s2), admin);  // the supervisor: the administration group
  EXPECT_FALSE(affectations->GroupeInutilise(profs));
  // The group is created inside the check, so nothing can have been assigned to it yet.
  EXPECT_TRUE(affectations->GroupeInutilise(CreerGroupe(base->Groupes, u"Vide")));

  // The right comes from the group held on that server: marie has it on s1, but not on s2. Luc,
  // without an assignment, has it nowhere, and user 0 is never an administrator.
  EXPECT_TRUE(affectations->EstAdministrateurServeur(marie, s1));
  EXPECT_FALSE(affectations->EstAdministrateurServeur(marie, s2));
  EXPECT_FALSE(affectations->EstAdministrateurServeur(luc, s1));
  EXPECT_TRUE(affectations->EstAdministrateurServeur(spr, s1));
  EXPECT_TRUE(affectations->EstAdministrateurServeur(spr, s2));
  EXPECT_FALSE(affectations->EstAdministrateurServeur(0, s1));

  EXPECT_TRUE(affectations->UtilisateurAffecte(jean));
  EXPECT_FALSE(affectations->UtilisateurAffecte(luc));
  // The supervisor counts as assigned even without a record, whereas luc, who also has none, does
  // not.
  EXPECT_TRUE(affectations->UtilisateurAffecte(spr));
  EXPECT_FALSE(affectations->UtilisateurAffecte(99));

  // A data server, a group or a user with assignments stays.
  EXPECT_THROW(SupprimerUn(serveurs, s1), EExceptionReferencementArticleSurSuppression);
  EXPECT_THROW(SupprimerUn(base->Groupes, admin), EExceptionReferencementArticleSurSuppression);
  EXPECT_THROW(SupprimerUn(u, jean), EExceptionReferencementArticleSurSuppression);
}

TEST_F(ServeursTest, SenderInformationIsCheckedAgainstTheTableOfItsGenre) {
  const uint32_t s1 = CreerServeurDonnees(serveurs, u"S1"), s2 = CreerServeurDonnees(serveurs, u"S2");
  const uint32_t compte = CreerCompte(u"secretariat@lycee.fr");
  const uint32_t jean = CreerUtilisateur(base->Utilisateurs, u"jean", u"Jean");
  // Marie is created only so that user number 2 exists while there is no identity number 2; the
  // check on the genre further down depends on it.
  CreerUtilisateur(base->Utilisateurs, u"marie", u"Marie");
  const uint32_t identite = CreerIdentite(s1, u"Serveur S1");
  // The rest of the test counts on the single identity having number 1 and number 2 being free.
  ASSERT_EQ(identite, 1u);

  const uint32_t e1 = CreerExpediteur(compte, GU_BaseUti, jean, s1);
  EXPECT_TRUE(base->Expediteurs->GetArticle(e1).TousEnCopieCachee);
  EXPECT_TRUE(base->Expediteurs->GetArticle(e1).EnvoyerSurLeServeur);
  EXPECT_FALSE(base->Expediteurs->GetArticle(e1).Utilise);
  EXPECT_NE(CreerExpediteur(compte, GU_BaseUti, jean, s2), 0u);  // one setting per data server
  EXPECT_THROW(CreerExpediteur(compte, GU_BaseUti, jean, s1), EExceptionCreationImpossible);
  // A sender of 0 means none and is accepted, but the account and the data server may not be 0, as
  // the next two refusals show.
  EXPECT_NE(CreerExpediteur(compte, GU_BaseUti, 0, s1), 0u);  // no sender: allowed
  EXPECT_THROW(CreerExpediteur(0, GU_BaseUti, jean, s1), EExceptionReferencementInvalide);
  EXPECT_THROW(CreerExpediteur(compte, GU_BaseUti, jean, 0), EExceptionReferencementInvalide);
  // A data-server identity is looked up among the identities, not among the users.
  EXPECT_NE(CreerExpediteur(compte, GU_ServeurDonnees, identite, s1), 0u);
  // Number 2 is a user but not an identity. The refusal shows that the genre, not the mere
  // existence of the number, decides which table is asked.
  EXPECT_THROW(CreerExpediteur(compte, GU_ServeurDonnees, 2, s1), EExceptionReferencementInvalide);
  EXPECT_TRUE(base->Utilisateurs->Existe(2));

  EXPECT_THROW(SupprimerUn(base->Comptes, compte), EExceptionReferencementArticleSurSuppression);
  EXPECT_THROW(SupprimerUn(base->IdentitesServeurs, identite), EExceptionReferencementArticleSurSuppression);
  // No identity belongs to s2: what holds it is the sender setting created for jean on that
  // server.
  EXPECT_THROW(SupprimerUn(serveurs, s2), EExceptionReferencementArticleSurSuppression);
}

TEST_F(ServeursTest, NotificationsTheirTargetsAndContexts) {
  TXiNotificationApplicative* notifications = base->Notifications;
  const uint32_t jean = CreerUtilisateur(base->Utilisateurs, u"jean", u"Jean");
  TypeNotificationApplicativeCP n;
  n.GenreNotifApp = GNotifApp_Sondage;
  n.Titre = notifications->ChiffrerChaine(u"Enquête");
  n.DateCreation = 45000.0;
  const uint32_t n1 = notifications->CreerArticle(n);
  n.Titre = notifications->ChiffrerChaine(u"Enquête");
  const uint32_t n2 = notifications->CreerArticle(n);  // same kind and title: allowed
  EXPECT_NE(n2, 0u);
  // Pins the numeric value of this kind, so that inserting or moving a kind before it fails here.
  EXPECT_EQ(static_cast<int>(GNotifApp_DeclarationDAbsence), 28);

  TypeCibleNotificationApplicative cible;
  cible.NumeroNotificationApplicative = n1;
  cible.NumeroUtilisateur = jean;
  EXPECT_NE(base->Cibles->CreerArticle(cible), 0u);
  // The same record is sent again unchanged: a user can be the target of a notification once.
  EXPECT_THROW(base->Cibles->CreerArticle(cible), EExceptionCreationImpossible);
  cible.NumeroNotificationApplicative = 77;
  EXPECT_THROW(base->Cibles->CreerArticle(cible), EExceptionReferencementInvalide);

  TypeContexteNotificationApplicative contexte;
  contexte.NumeroNotificationApplicative = n2;
  // With this kind of context, NumeroContexte has to be the number of an existing user.
  contexte.GenreContexte = GContexteNotif_Utilisateur;
  contexte.NumeroContexte = jean;
  contexte.Info = {1, 2, 3};
  const uint32_t c1 = base->Contextes->CreerArticle(contexte);
  EXPECT_EQ(base->Contextes->GetArticle(c1).Info, (std::vector<uint8_t>{1, 2, 3}));
  // 0 is refused as firmly as the missing user 55: unlike a sender, a context of this kind cannot
  // be left without a user. The number is streamed into the check so that a failure names it.
  for (uint32_t mauvais : {0u, 55u}) {
    contexte.NumeroContexte = mauvais;
    EXPECT_THROW(base->Contextes->CreerArticle(contexte), EExceptionReferencementInvalide) << mauvais;
  }
  // A notification with targets or contexts, and the user they point to, stay.
  EXPECT_THROW(notifications->SupprimerArticles(std::vector<uint32_t>{n1, n2}),
               EExceptionReferencementArticleSurSuppression);
  // n1 is held by its target and n2 by its context, and the refused call removed neither.
  EXPECT_EQ(notifications->GetNombre(), 2);
  EXPECT_THROW(SupprimerUn(base->Utilisateurs, jean), EExceptionReferencementArticleSurSuppression);
}
