// The followers of the user bases and the login information: a subscriber
// per base made at once or at the base's creation, detached by the file's
// destruction without a second deactivation, removed with its events
// manager; the login and fingerprint of the logged-in user kept up to date,
// the typed password untouched, the copies and what follows nothing.
#include <gtest/gtest.h>

#include "database/InitialisationDatabase.h"
#include "serialisation/Serialisation.h"
#include "foundation/system/NVPath.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/GestionBaseEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/clientlogin/InfosLoginNorvane.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

using namespace nvtest;

namespace {

class InfosLoginNorvaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
    RecenserUserbase();
  }
};

struct TSuiviAbonnes {
  int Activations = 0;
  int Desactivations = 0;
  int Detruits = 0;
  int FinsLecture = 0;
};

class TAbonneCompteur : public TCustomAbonneEvenementsBaseUtilisateurs {
 public:
  TAbonneCompteur(TBaseXi* ABase, TNetBase* ANetBase, TSuiviAbonnes* ASuivi)
      : TCustomAbonneEvenementsBaseUtilisateurs(ABase, ANetBase), FSuivi(ASuivi) {}
  ~TAbonneCompteur() override { ++FSuivi->Detruits; }

 protected:
  void Activer(bool AActif) override { ++(AActif ? FSuivi->Activations : FSuivi->Desactivations); }
  void SurFinLectureBase(TNetBase*, TypeEvenementNetBase) override { ++FSuivi->FinsLecture; }

 private:
  TSuiviAbonnes* FSuivi;
};

class TInstanciateurCompteur : public TInstanciateurAbonneEvenementsBaseUtilisateurs<TAbonneCompteur> {
 public:
  explicit TInstanciateurCompteur(TSuiviAbonnes* ASuivi) : FSuivi(ASuivi) {}

 protected:
  TCustomAbonneEvenementsBaseUtilisateurs* CreerAbonne(TBaseXi* ABase, TNetBase* ANetBase) override {
    return NewObject<TAbonneCompteur>(ABase, ANetBase, FSuivi);
  }

 private:
  TSuiviAbonnes* FSuivi;
};

RefPtr<TInfosLoginNorvane> Infos(TGestionBaseEssai* AGestion, TypeMethodeDeLogin AMethode = ML_Standard) {
  return New<TInfosLoginNorvane>(u"{service}", TypeGenreBaseDemandee{}, u"base", TypeLoginChiffre::Create(u"jdupont"),
                                 TypeMotDePasseChiffre::Create(u"secret"), TypeModeDeLogin{}, AMethode, DemandeModif,
                                 DJ_Oui,
                                 AGestion ? RefPtr<IGestionNetBaseUtilisateurs>(AGestion->Gestion.get()) : nullptr);
}

}  // namespace

TEST_F(InfosLoginNorvaneTest, UnAbonneParBaseDeSaCreationASaDestruction) {
  TSuiviAbonnes suivi;
  TGestionBaseEssai g;
  {
    // Made before any base: the subscriber comes with the first base.
    TGestionEvenementsBaseUtilisateurs evenements(g.Gestion, New<TInstanciateurCompteur>(&suivi));
    EXPECT_EQ(suivi.Activations, 0);
    g->CreerBase();
    EXPECT_EQ(suivi.Activations, 1);
    ASSERT_NE(g->GetBase()->Objet<TAbonneCompteur>(), nullptr);
    // A second subscriber of the same class for the same base is refused.
    RefPtr<TInstanciateurCompteur> second = New<TInstanciateurCompteur>(&suivi);
    EXPECT_NE(MessageLeve([&] { second->InstancierAbonne(g->GetBase(), g->GetNetBase()); }), u"(rien)");
    EXPECT_EQ(suivi.Activations, 2);
    EXPECT_EQ(suivi.Desactivations, 1);
    EXPECT_EQ(suivi.Detruits, 1);
    EXPECT_NE(g->GetBase()->Objet<TAbonneCompteur>(), nullptr);
    // The base released: deactivated on the file's destruction, then freed with the base, once.
    g->LibererBase();
    EXPECT_EQ(suivi.Desactivations, 2);
    EXPECT_EQ(suivi.Detruits, 2);
    g->CreerBase();
    EXPECT_EQ(suivi.Activations, 3);
  }
  // The events manager gone: its subscriber of the current base is removed and freed.
  EXPECT_EQ(suivi.Desactivations, 3);
  EXPECT_EQ(suivi.Detruits, 3);
  EXPECT_EQ(g->GetBase()->Objet<TAbonneCompteur>(), nullptr);
  // Made while a base exists: at once.
  TGestionEvenementsBaseUtilisateurs evenements(g.Gestion, New<TInstanciateurCompteur>(&suivi));
  EXPECT_EQ(suivi.Activations, 4);
}

TEST_F(InfosLoginNorvaneTest, LeLoginEtLEmpreinteSuiventLUtilisateurConnecte) {
  // A base with its file, whose tables tell their changes.
  TGestionBaseEssai g(CheminDepuisNatif((FreshFolder("infoslogin") / "console.profils").string()));
  g->CreerBase();
  ASSERT_EQ(g->OuvrirFichier(false, false, false), ROF_Cree);
  TBaseXiUTI* b = g->GetBase();
  auto creer = [&](const String& ALogin) {
    TypeUtilisateur u = b->Utilisateurs()->ArticleVide();
    u.SecretAuthentification.Login = TypeLoginChiffre::Create(ALogin);
    u.Nom = ALogin;
    return b->Utilisateurs()->CreerArticle(u);
  };
  const uint32_t moi = creer(u"jdupont");
  const uint32_t autre = creer(u"mmartin");
  RefPtr<TInfosLoginNorvane> infos = Infos(&g);
  EXPECT_TRUE(infos->SuitBaseUtilisateurs());
  infos->AffecterUtilisateur(0, b->Utilisateurs()->GetArticle(moi).Ident);

  // Another user changes: nothing here.
  TypeUtilisateur u = b->Utilisateurs()->GetArticle(autre);
  u.SecretAuthentification.Login = TypeLoginChiffre::Create(u"mmartin2");
  b->Utilisateurs()->ModifierArticle(autre, u);
  EXPECT_EQ(infos->GetLogin().GetValeur(), u"jdupont");
  EXPECT_EQ(infos->GetEmpreinteNumerique().GetValeur(), u"");

  // An administrator changes the logged-in user's login and password.
  u = b->Utilisateurs()->GetArticle(moi);
  u.SecretAuthentification.Login = TypeLoginChiffre::Create(u"jdupont2");
  u.SecretAuthentification.Convertir(u.SecretAuthentification.Login, TypeMotDePasseChiffre::Create(u"nouveau"), true,
                                     false, 0.0, 7);
  b->Utilisateurs()->ModifierArticle(moi, u);
  // The values as the table holds them, enciphered.
  const TypeUtilisateur& lu = b->Utilisateurs()->GetArticle(moi);
  EXPECT_EQ(infos->GetLogin().GetHexa(), lu.SecretAuthentification.Login.GetHexa());
  EXPECT_NE(infos->GetLogin().GetHexa(), TypeLoginChiffre::Create(u"jdupont").GetHexa());
  EXPECT_EQ(infos->GetEmpreinteNumerique().GetHexa(), lu.SecretAuthentification.GetEmpreinteNumerique().GetHexa());
  EXPECT_NE(infos->GetEmpreinteNumerique().GetHexa(), TypeMotDePasseChiffre::Create(u"").GetHexa());
  EXPECT_EQ(infos->GetMotDePasse().GetValeur(), u"secret");

  // A new base: the follower comes along (the newest replaces the older on a base).
  RefPtr<TInfosLoginNorvane> copie = New<TInfosLoginNorvane>(infos.get(), RefPtr<IGestionNetBaseUtilisateurs>(g.Gestion.get()));
  EXPECT_EQ(b->Objet<TAbonneModificationDeLogin>() != nullptr, true);
  g->LibererBase();
  g->CreerBase();
  EXPECT_NE(g->GetBase()->Objet<TAbonneModificationDeLogin>(), nullptr);
}

TEST_F(InfosLoginNorvaneTest, LesCopiesEtCeQuiNeSuitRien) {
  TGestionBaseEssai g;
  g->CreerBase();
  RefPtr<TInfosLoginNorvane> infos = Infos(&g);
  EXPECT_EQ(infos->GetEmpreinteNumerique().GetValeur(), u"");
  EXPECT_EQ(infos->GetGenreUtilisateur(), 0);
  EXPECT_EQ(infos->GetIdentUtilisateur(), 0u);
  EXPECT_EQ(infos->GetJeton(), GUID{});
  const GUID jeton = NewGUID();
  infos->SetJeton(jeton);
  infos->AffecterUtilisateur(0, 42);
  infos->SetEmpreinteNumerique(TypeMotDePasseChiffre::Create(u"EMPREINTE"));
  EXPECT_EQ(infos->GetMotDePasse().GetValeur(), u"");

  RefPtr<TInfosLoginNorvane> copie = New<TInfosLoginNorvane>(infos.get(), nullptr);
  EXPECT_EQ(copie->GetJeton(), jeton);
  EXPECT_EQ(copie->GetIdentUtilisateur(), 42u);
  EXPECT_EQ(copie->GetEmpreinteNumerique().GetValeur(), u"EMPREINTE");
  EXPECT_EQ(copie->GetLogin().GetValeur(), u"jdupont");
  EXPECT_EQ(copie->GetGUIDService(), u"{service}");
  EXPECT_EQ(copie->GetStatutDemande(), DemandeModif);
  EXPECT_EQ(copie->GetDemanderJeton(), DJ_Oui);
  EXPECT_FALSE(copie->SuitBaseUtilisateurs());
  EXPECT_FALSE(Infos(&g, ML_ServiceAuto)->SuitBaseUtilisateurs());
  EXPECT_FALSE(Infos(nullptr)->SuitBaseUtilisateurs());
  // Answered under the common login information's interface too.
  EXPECT_NE(QueryRef<IInfosLogin>(static_cast<IInfosLoginNorvane*>(infos.get())), nullptr);
}
