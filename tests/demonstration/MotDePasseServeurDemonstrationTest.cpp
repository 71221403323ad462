// A new password `norvane-demo` is sent is checked again by the server
// against the rules of the base it serves, as a console that skipped its own
// check (or another program) would send it: over the real pipe, the
// service's calls made directly, the base read back, the logins made again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "application/update/RecensementMiseAJour.h"
#include "database/InitialisationDatabase.h"
#include "tests/administration/CopieBaseServie.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"
#include "userbase/secrets/UtilitaireMotDePasse.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

namespace {

using nvtest::TEntitePossedee;
using nvtest::TServeurEssaiAdministration;

class TServiceWebDemoMdp : public TGestionServeurAdministreServiceWebTS {
 public:
  using TGestionServeurAdministreServiceWebTS::TGestionServeurAdministreServiceWebTS;

 protected:
  uint32_t EtatServiceWindows() override { return 0; }
};

struct TCopieBaseMdp : nvtest::TCopieBaseServie {
  using TCopieBaseServie::TCopieBaseServie;
  RefPtr<IServiceUtilisateur> Service() { return Pair->GetListeProxies()->GetService<IServiceUtilisateur>(); }
  // Whether the copy's record of that user takes that password.
  bool MotDePasse(const String& ALogin, const String& AMotDePasse) const {
    TypeUtilisateur u{};
    return Base()->Utilisateurs()->TryGetArticle(Utilisateur(ALogin), u) &&
           u.SecretAuthentification.VerifierMotDePasse(TypeMotDePasseChiffre::Create(AMotDePasse));
  }
};

String MessageMdp(const std::function<void()>& AAppel) {
  try {
    AAppel();
  } catch (const std::exception& e) {
    return FromUtf8(e.what());
  }
  return u"(aucune erreur)";
}

class MotDePasseServeurDemonstrationTest : public nvtest::TAdministrationEssai {
 protected:
  void SetUp() override {
    TAdministrationEssai::SetUp();
    RecenserDatabase();
    // The server's update client, as the console knows it.
    RecenserMiseAJour();
    const std::filesystem::path racine = nvtest::FreshFolder("racine-demo-mdp");
    ::setenv("NORVANE_ROOT", racine.c_str(), 1);
    Serveur =
        std::make_unique<TServeurEssaiAdministration>(std::vector<std::string>{"--sans-annonce", "--port-udp", "0"});
  }
  TEntitePossedee<TServiceWebDemoMdp> Entite() {
    return TEntitePossedee<TServiceWebDemoMdp>(NewObject<TServiceWebDemoMdp>(
        RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheTubeNomme>(Serveur->Tube())), u"",
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()),
        nvtest::InformationConsoleEssai(CreerInformationApplicationConsole()->GetVersion()), nullptr,
        RefPtr<IAttente>(Attente.get()), nullptr));
  }
  // Connected; true when the login with that password was let in.
  bool Connecter(TEntitePossedee<TServiceWebDemoMdp>& AEntite, const String& ALogin, const String& AMotDePasse) {
    EXPECT_TRUE(Attendre([&] { return AEntite->EstConnecte(); })) << ToUtf8(AEntite->DerniereErreur());
    Ecrans->Saisies = {{ALogin, AMotDePasse}};
    return AEntite->Deverrouiller();
  }
  std::unique_ptr<TServeurEssaiAdministration> Serveur;
};

}  // namespace

TEST_F(MotDePasseServeurDemonstrationTest, UnMotDePasseHorsDesReglesEstRefuseMemeSansLeControleDeLaConsole) {
  ASSERT_TRUE(Serveur->Pret()) << Serveur->LigneAnnonce();
  TEntitePossedee<TServiceWebDemoMdp> entite = Entite();
  ASSERT_TRUE(Connecter(entite, u"demo", u"demonstration"));
  TCopieBaseMdp copie(entite.get());
  // The rules the consoles check are the ones the server applies.
  EXPECT_EQ(copie.Base()->ParametresSaisieMotsDePasse()->GetTailleMinMotDePasse(), kTailleMinMotDePasseParDefaut);
  EXPECT_EQ(copie.Base()->ParametresSaisieMotsDePasse()->GetOptionsGenerationMotDePasse(),
            kOptionsGenerationMotDePasseParDefaut);
  const uint32_t demo = copie.Utilisateur(u"demo");
  const uint32_t claire = copie.Utilisateur(u"claire.martin");
  ASSERT_NE(demo, 0u);
  ASSERT_NE(claire, 0u);
  const String refus = LoadResString(SMDPRefuseParLeServeur);
  // Too short; no upper case; no digit.
  for (const String faible : {u"Court-1a", u"minuscules-seules-42", u"Sans-Chiffre-Du-Tout"}) {
    SCOPED_TRACE(ToUtf8(faible));
    const TypeMotDePasseChiffre mdp = TypeMotDePasseChiffre::Create(faible);
    EXPECT_EQ(MessageMdp([&] { copie.Service()->AffecterMotDePassePersonnalise(demo, mdp, 0); }), refus);
    EXPECT_EQ(MessageMdp([&] { copie.Service()->AffecterMotDePasseInitial(claire, mdp, 0); }), refus);
    const String tableau = MessageMdp([&] { copie.Service()->AffecterMotDePasseInitialTableau({claire}, mdp, 0); });
    EXPECT_NE(tableau.find(refus), String::npos) << ToUtf8(tableau);
  }
  // Nothing changed: the base read again still holds the old passwords.
  {
    TCopieBaseMdp relue(entite.get());
    EXPECT_TRUE(relue.MotDePasse(u"demo", u"demonstration"));
    EXPECT_TRUE(relue.MotDePasse(u"claire.martin", u"demonstration"));
    EXPECT_FALSE(relue.MotDePasse(u"demo", u"Court-1a"));
  }

  // A password that keeps the rules is taken, and the next login uses it.
  copie.Service()->AffecterMotDePassePersonnalise(demo, TypeMotDePasseChiffre::Create(u"Nouveau-Mdp-42"), 0);
  copie.Service()->AffecterMotDePasseInitial(claire, TypeMotDePasseChiffre::Create(u"Initial-Claire-7"), 0);
  TCopieBaseMdp relue(entite.get());
  EXPECT_TRUE(relue.MotDePasse(u"demo", u"Nouveau-Mdp-42"));
  EXPECT_TRUE(relue.MotDePasse(u"claire.martin", u"Initial-Claire-7"));
  TEntitePossedee<TServiceWebDemoMdp> autre = Entite();
  EXPECT_TRUE(Connecter(autre, u"demo", u"Nouveau-Mdp-42"));
}
