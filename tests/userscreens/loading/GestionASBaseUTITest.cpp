// The local copy of a web service's user base against the test server over
// its real pipe: the copy fetched at login from a server that plays the
// controller (it carries the peer of the base), the anonymous administrator's
// session on a server without one, the unloading posted by log-outs and
// locks, the server's readiness deciding the completion treatment, the
// whole road from the server's announcement to a loaded base, and a queued
// treatment that outlives its owner.
#include <gtest/gtest.h>

#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "database/InitialisationDatabase.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"
#include "userbase/sessions/I_SessionUtilisateur.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userscreens/InitialisationUserscreens.h"
#include "userscreens/loading/GestionASBaseUTI.h"

namespace {

using nvtest::TEntitePossedee;
using nvtest::TServeurEssaiAdministration;

// The server that also plays the controller: its interlocutor carries the peer
// of the user base and the target of its commands, and serves the secret the
// base travels under.
const std::vector<std::string> kServeurAvecBase = {"--controleur", "--port-tcp", "0", "--genre-tcp", "controleur"};

class TServiceWebBaseEssai : public TGestionServeurAdministreServiceWebTS {
 public:
  using TGestionServeurAdministreServiceWebTS::TGestionServeurAdministreServiceWebTS;

 protected:
  uint32_t EtatServiceWindows() override { return 0; }
};

class GestionASBaseUTITest : public nvtest::TAdministrationEssai {
 protected:
  void SetUp() override {
    TAdministrationEssai::SetUp();
    // The user base's transfer calls back through the database's remote interfaces.
    RecenserDatabase();
    InitialiserUserscreens();
  }
  void TearDown() override {
    FinaliserUserscreens();
    TAdministrationEssai::TearDown();
  }
  TEntitePossedee<TServiceWebBaseEssai> Entite(const String& ATube) {
    return TEntitePossedee<TServiceWebBaseEssai>(NewObject<TServiceWebBaseEssai>(
        RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheTubeNomme>(ATube)), u"",
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr,
        RefPtr<IAttente>(Attente.get()), nullptr));
  }
  static uint32_t IdentSessionCourante(TGestionServeurAdministre* AEntite) {
    RefPtr<ISessionUtilisateur> session =
        AEntite->SessionsUtilisateurs()->GetGestionSessionCourante()->GetSessionCourante();
    return session ? session->GetInfosConnexion().IdentUtilisateur : 0;
  }
  // Runs the queued treatments until none is left (at most 5 s).
  void Vider() { Attendre([&] { return !Traitements->EnAttente(); }, 5000); }
};

TEST_F(GestionASBaseUTITest, LaMiseEnServiceDonneAChaqueServiceWebSonChargeur) {
  TEntitePossedee<TServiceWebBaseEssai> entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\Absent");
  TGestionASBaseUTI* chargeur = entite->GetObjet<TGestionASBaseUTI>();
  ASSERT_NE(chargeur, nullptr);
  EXPECT_EQ(chargeur->Entite(), entite.get());
  EXPECT_TRUE(entite->AbonnesLogin().Contient(chargeur));
  EXPECT_FALSE(chargeur->BaseChargee());
  ASSERT_NE(chargeur->GestionNetBase(), nullptr);
  EXPECT_NE(chargeur->DroitsFonctionnels(), nullptr);
  // Withdrawn: the next entity keeps no copy.
  FinaliserUserscreens();
  TEntitePossedee<TServiceWebBaseEssai> seconde = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\Absent");
  EXPECT_EQ(seconde->GetObjet<TGestionASBaseUTI>(), nullptr);
}

TEST_F(GestionASBaseUTITest, LeLoginChargeLaBaseDuServeurEtLeVerrouillageLaDecharge) {
  TServeurEssaiAdministration serveur(kServeurAvecBase);
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  TEntitePossedee<TServiceWebBaseEssai> entite = Entite(serveur.Tube());
  ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); })) << ToUtf8(entite->DerniereErreur());
  TGestionASBaseUTI* chargeur = entite->GetObjet<TGestionASBaseUTI>();
  ASSERT_NE(chargeur, nullptr);

  Ecrans->Saisies = {{u"admin", u"admin"}};
  ASSERT_TRUE(entite->Deverrouiller());
  // The whole base arrived, as the server built it.
  ASSERT_TRUE(chargeur->BaseChargee());
  EXPECT_NE(chargeur->GestionBase()->GetBase()->Utilisateurs()->ChercherParLoginTexte(u"controleur-seul"), 0u);
  EXPECT_EQ(IdentSessionCourante(entite.get()), kIdentAdministrateurServeurAnonyme);
  // The login was remembered after the loading.
  EXPECT_TRUE(chargeur->LoginMemorise().MemeValeurQue(TypeLoginChiffre::Create(u"admin")));

  // A lock with a base: the unloading is posted, and runs.
  Traitements->Vider();
  entite->SetVerrouille(true);
  EXPECT_TRUE(chargeur->LoginMemorise().FValeurChiffree.empty());
  EXPECT_TRUE(Traitements->EnAttente());
  Vider();
  EXPECT_FALSE(chargeur->BaseChargee());
  // Locked, the server's announcement posts nothing.
  ASSERT_TRUE(entite->Verrouille());
  ASSERT_FALSE(entite->EstInaccessible());
  Traitements->Vider();
  chargeur->SurServeurBaseUtilisateursPret();
  EXPECT_FALSE(Traitements->EnAttente());
}

TEST_F(GestionASBaseUTITest, SansPairDeLaBaseLaSessionEstCelleDeLAdministrateurAnonyme) {
  TServeurEssaiAdministration serveur({"--utilisateur", "lecteur:lecteur:7"});
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  TEntitePossedee<TServiceWebBaseEssai> entite = Entite(serveur.Tube());
  ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); })) << ToUtf8(entite->DerniereErreur());
  TGestionASBaseUTI* chargeur = entite->GetObjet<TGestionASBaseUTI>();
  ASSERT_EQ(entite->GetInterlocuteur(kFonctionPairBaseUTI), nullptr);
  Ecrans->Saisies = {{u"lecteur", u"lecteur"}};
  ASSERT_TRUE(entite->Deverrouiller());
  // User 7 logged in; the session is the anonymous administrator's, the base untouched.
  EXPECT_EQ(IdentSessionCourante(entite.get()), kIdentAdministrateurServeurAnonyme);
  EXPECT_FALSE(chargeur->BaseChargee());
}

TEST_F(GestionASBaseUTITest, UnVerrouillageSansBaseNePosteRienUneDeconnexionPosteToujours) {
  TEntitePossedee<TServiceWebBaseEssai> entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\Absent");
  TGestionASBaseUTI* chargeur = entite->GetObjet<TGestionASBaseUTI>();
  chargeur->SurMemorisationLogin(TypeLoginChiffre::Create(u"quelqu'un"));
  Traitements->Vider();
  chargeur->SurDeLogin(true);
  EXPECT_FALSE(Traitements->EnAttente());
  EXPECT_TRUE(chargeur->LoginMemorise().FValeurChiffree.empty());

  // A plain log-out keeps the login and posts the unloading even with no base.
  chargeur->SurMemorisationLogin(TypeLoginChiffre::Create(u"quelqu'un"));
  chargeur->SurDeLogin(false);
  EXPECT_TRUE(Traitements->EnAttente());
  EXPECT_FALSE(chargeur->LoginMemorise().FValeurChiffree.empty());
  Vider();
  EXPECT_FALSE(chargeur->BaseChargee());

  // An unreachable entity: the server's announcement posts nothing.
  Traitements->Vider();
  chargeur->SurServeurBaseUtilisateursPret();
  EXPECT_FALSE(Traitements->EnAttente());
}

TEST_F(GestionASBaseUTITest, LaDisponibiliteDeLaBaseDuServeurDecideDuTraitement) {
  struct Cas {
    const char* reponse;
    TypeEtatTraitementDiffere attendu;
  };
  for (const Cas& c : {Cas{"prete", etdPret}, Cas{"attente", etdEnAttente}, Cas{"non-connecte", etdObsolete}}) {
    TServeurEssaiAdministration serveur({"--base-prete", c.reponse});
    ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
    TEntitePossedee<TServiceWebBaseEssai> entite = Entite(serveur.Tube());
    ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); })) << ToUtf8(entite->DerniereErreur());
    RefPtr<TTraitementDiffereCreerSessionComplete> traitement =
        New<TTraitementDiffereCreerSessionComplete>(entite.get(), entite->GetObjet<TGestionASBaseUTI>(), true);
    EXPECT_EQ(traitement->Etat(false), c.attendu) << c.reponse;
    // Terminating: always dropped.
    EXPECT_EQ(traitement->Etat(true), etdObsolete) << c.reponse;
  }
  // No server to ask: asked again later.
  TEntitePossedee<TServiceWebBaseEssai> entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\Absent");
  RefPtr<TTraitementDiffereCreerSessionComplete> traitement =
      New<TTraitementDiffereCreerSessionComplete>(entite.get(), entite->GetObjet<TGestionASBaseUTI>(), true);
  EXPECT_EQ(traitement->Etat(false), etdEnAttente);
}

TEST_F(GestionASBaseUTITest, LAnnonceDuServeurMeneAUneBaseChargeeApresUnLoginSilencieux) {
  TServeurEssaiAdministration serveur(kServeurAvecBase);
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  TEntitePossedee<TServiceWebBaseEssai> entite = Entite(serveur.Tube());
  ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); })) << ToUtf8(entite->DerniereErreur());
  TGestionASBaseUTI* chargeur = entite->GetObjet<TGestionASBaseUTI>();
  Ecrans->Saisies = {{u"admin", u"admin"}};
  ASSERT_TRUE(entite->Deverrouiller());
  ASSERT_TRUE(chargeur->BaseChargee());
  chargeur->GestionNetBase()->LibererBase();
  ASSERT_FALSE(chargeur->BaseChargee());
  ASSERT_TRUE(entite->AUnLoginMemorise());

  chargeur->SurServeurBaseUtilisateursPret();
  EXPECT_TRUE(Traitements->EnAttente());
  // Ready at once: the silent login (no typed credentials left) then the loading.
  ASSERT_TRUE(Attendre([&] { return chargeur->BaseChargee(); }));
  EXPECT_FALSE(entite->AUnLoginMemorise()) << "les identifiants servent une fois";
  EXPECT_EQ(IdentSessionCourante(entite.get()), kIdentAdministrateurServeurAnonyme);
}

TEST_F(GestionASBaseUTITest, UnChargementEnAttenteSansProprietaireNeFaitRien) {
  RefPtr<TTraitementDiffereChargementBaseUtilisateurs> chargement;
  RefPtr<TTraitementDiffereCreerSessionComplete> completion;
  {
    TEntitePossedee<TServiceWebBaseEssai> entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\Absent");
    TGestionASBaseUTI* chargeur = entite->GetObjet<TGestionASBaseUTI>();
    chargement = New<TTraitementDiffereChargementBaseUtilisateurs>(chargeur, true, 7);
    completion = New<TTraitementDiffereCreerSessionComplete>(entite.get(), chargeur, true);
    EXPECT_EQ(chargement->Proprietaire(), chargeur);
    EXPECT_EQ(chargeur->Abonnes().Nombre(), 2u);
  }
  // The entity and its loader are gone.
  EXPECT_EQ(chargement->Proprietaire(), nullptr);
  EXPECT_EQ(chargement->Etat(false), etdPret);
  chargement->Executer();
  EXPECT_EQ(completion->Etat(false), etdObsolete);
  completion->Executer();
}

}  // namespace
