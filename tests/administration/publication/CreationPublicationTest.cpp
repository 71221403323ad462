// The creation of a publication: the default names in the user base, the URL
// roots, and the failure's real cause (an existing name only when a
// publication of that name exists); the main window's minimum size.
#include <gtest/gtest.h>

#include "administration/publication/CreationPublication.h"
#include "tests/administration/EcransEssai.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/BaseUTIEssai.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"

namespace {

// The controller's service over the test's user base: it creates the
// article (the table's own checks refuse a duplicate), or refuses with its
// own text when told to.
class TControleurEssai : public TAvecInterfaces<TObjetInterfacable, IServiceServeurSecondaire,
                                                IAccesBaseUtilisateursPublication> {
 public:
  explicit TControleurEssai(nvtest::TBaseUTIEssai* ABase) : TAvecInterfaces(true), FBase(ABase) {}
  void Creer(uint32_t ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre, const String& ANomPublie,
             const String& ARacineUrl, uint32_t& ANumeroCree) override {
    if (!Refus.empty()) throw Exception(Refus);
    Racines.push_back(ARacineUrl);
    TypeServeurSecondaire s = FBase->Secondaires->ArticleVide();
    s.GUID = GUIDToString(NewGUID());
    s.NumeroServeurDonnees = ANumeroServeurDonnees;
    s.Genre = AGenre;
    s.NomPublie = ANomPublie;
    ANumeroCree = FBase->Secondaires->CreerArticle(s);
  }
  // The rest of the service is not what a creation calls.
  void CreerAvecGUID(uint32_t, const String&, TypeGenreServeurSecondaire, const String&, const String&,
                     uint32_t&) override { NonServi(); }
  void ModifierNomPublie(uint32_t, const String&) override { NonServi(); }
  void ModifierAdresseIpEcouteDonnees(uint32_t, const String&) override { NonServi(); }
  void ModifierPortTcpEcouteDonnees(uint32_t, uint16_t) override { NonServi(); }
  void ModifierAdresseIpEcouteAdminDonnees(uint32_t, const String&) override { NonServi(); }
  void ModifierPortTcpEcouteAdminDonnees(uint32_t, uint16_t) override { NonServi(); }
  void ModifierChiffre(uint32_t, bool) override { NonServi(); }
  void ModifierRacine(uint32_t, const String&) override { NonServi(); }
  void ModifierAdressesIpLocalesDonnees(uint32_t, const std::vector<String>&) override { NonServi(); }
  void ModifierNomMachineLocaleDonnees(uint32_t, const String&) override { NonServi(); }
  void ModifierUrlPubliqueDonnees(uint32_t, const String&) override { NonServi(); }
  void ModifierPortTcpPublicDonnees(uint32_t, uint16_t) override { NonServi(); }
  void SupprimerAssociationPosteHote(uint32_t) override { NonServi(); }
  void Supprimer(uint32_t) override { NonServi(); }
  void SupprimerTableau(const std::vector<uint32_t>&) override { NonServi(); }
  TXiServeurDonnees* GetServeursDonnees() override { return FBase->Serveurs; }
  TXiServeurSecondaire* GetServeursSecondaires() override { return FBase->Secondaires; }
  RefPtr<IServiceServeurSecondaire> GetServiceServeurSecondaire() override {
    return RefPtr<IServiceServeurSecondaire>(static_cast<IServiceServeurSecondaire*>(this));
  }
  String Refus;
  std::vector<String> Racines;

 private:
  [[noreturn]] static void NonServi() { throw Exception(u"appel non servi par ce contrôleur d'essai"); }
  nvtest::TBaseUTIEssai* FBase;
};

class CreationPublicationTest : public nvtest::TAdministrationEssai {
 protected:
  nvtest::TBaseUTITenue Base;
  RefPtr<TControleurEssai> Controleur = New<TControleurEssai>(Base.Base);
  IAccesBaseUtilisateursPublication* Acces() { return Controleur.get(); }
};

TEST_F(CreationPublicationTest, LesNomsParDefautSontNumerotesQuandIlsSontPris) {
  const uint32_t srv1 = nvtest::CreerServeurDonnees(Base->Serveurs, u"SRV1");
  EXPECT_EQ(NomParDefautPublication(Acces(), srv1, GSS_ServeurServiceWeb), u"SRV1 - SW");
  EXPECT_NE(CreerPublication(Acces(), srv1, GSS_ServeurServiceWeb, u""), 0u);
  EXPECT_EQ(NomParDefautPublication(Acces(), srv1, GSS_ServeurServiceWeb), u"SRV1 - SW (1)");
  EXPECT_NE(CreerPublication(Acces(), srv1, GSS_ServeurServiceWeb, u""), 0u);
  EXPECT_EQ(NomParDefautPublication(Acces(), srv1, GSS_ServeurServiceWeb), u"SRV1 - SW (2)");
  // Another kind has its own names; a relay has none, and no root.
  EXPECT_EQ(NomParDefautPublication(Acces(), srv1, GSS_ServeurHttp), u"SRV1 - NET");
  EXPECT_EQ(NomParDefautPublication(Acces(), srv1, GSS_ClientEchangeData), u"SRV1 - DATA");
  EXPECT_EQ(NomParDefautPublication(Acces(), srv1, GSS_Relais), u"");
  EXPECT_EQ(RacineUrlPublication(GSS_Relais), u"");
  EXPECT_EQ(Controleur->Racines, (std::vector<String>{u"tssw", u"tssw"}));
  EXPECT_TRUE(Ecrans->Informations.empty());
}

TEST_F(CreationPublicationTest, UnEchecDitSaVraieCause) {
  const uint32_t srv1 = nvtest::CreerServeurDonnees(Base->Serveurs, u"SRV1");
  ASSERT_NE(CreerPublication(Acces(), srv1, GSS_ServeurServiceWeb, u"Planning"), 0u);
  // The same name: refused by the controller's table, and it is the cause.
  EXPECT_EQ(CreerPublication(Acces(), srv1, GSS_ServeurServiceWeb, u"Planning"), 0u);
  ASSERT_EQ(Ecrans->Informations.size(), 1u);
  EXPECT_EQ(Ecrans->Informations[0], u"Une publication de ce nom existe déjà.");
  // Another cause: the controller's own text.
  Controleur->Refus = u"Le nombre de publications autorisées par la licence est atteint.";
  EXPECT_EQ(CreerPublication(Acces(), srv1, GSS_ServeurServiceWeb, u"Autre"), 0u);
  ASSERT_EQ(Ecrans->Informations.size(), 2u);
  EXPECT_EQ(Ecrans->Informations[1], u"Le nombre de publications autorisées par la licence est atteint.");
  // An unknown data server: no default name, its own error.
  Controleur->Refus.clear();
  EXPECT_EQ(CreerPublication(Acces(), 9999, GSS_ServeurServiceWeb, u""), 0u);
  ASSERT_EQ(Ecrans->Informations.size(), 3u);
  EXPECT_NE(Ecrans->Informations[2], u"Une publication de ce nom existe déjà.");
}

TEST_F(CreationPublicationTest, LaTailleMinimaleSuitLaResolution) {
  EXPECT_EQ(HauteurMinFenetre(96), 750);
  EXPECT_EQ(LargeurMinFenetre(96), 1110);
  EXPECT_EQ(HauteurMinFenetre(144), 1125);
  EXPECT_EQ(LargeurMinFenetre(144), 1665);
}

}  // namespace
