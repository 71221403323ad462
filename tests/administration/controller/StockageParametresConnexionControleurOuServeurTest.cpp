// The console's connection parameters in a real settings file: the defaults
// when the element is absent, the reading of hand-edited elements (refused
// ports keep the default and say so), and every change rewriting the file.
#include <gtest/gtest.h>

#include "administration/controller/StockageParametresConnexionControleurOuServeur.h"
#include "application/services/ApresPremierAffichage.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "serialisation/documents/XMLUtils.h"
#include "tests/support/TestSupport.h"

namespace {

TypeParametresConnexionControleurOuServeur DefautsConnexionConsole() {
  TypeParametresConnexionControleurOuServeur defaut;
  defaut.ConnexionDirecteAuServeur = true;
  defaut.PortTCPControleur = 21200;
  defaut.PortTCPServeur = 21201;
  return defaut;
}

// The children of the element as "NAME=text", read from a fresh reading of
// the file.
std::vector<std::string> EnfantsConnexionRelus(const String& fichier) {
  auto relu = New<TPersistanceParametresApplicatif>(fichier, u"1");
  TDomNoeud noeud;
  bool modele = false;
  int32_t version = 0;
  std::vector<std::string> enfants;
  if (!relu->AtteindreNoeud(kNoeudParametresConnexionControleurOuServeur, noeud, modele, version)) return enfants;
  enfants.push_back("VERSION=" + std::to_string(version));
  for (TDomNoeud e : noeud.Enfants())
    if (e.EstElement()) enfants.push_back(ToUtf8(e.Nom() + u"=" + e.Texte()));
  return enfants;
}

class StockageParametresConnexion : public ::testing::Test {
 protected:
  void SetUp() override {
    fichier = FromUtf8((nvtest::FreshFolder("connexion-controleur") / "console.xcfg").string());
  }
  // Writes the element with the given children (name, text) as another
  // program or a hand edit would have.
  void EcrireElement(const std::vector<std::pair<String, String>>& enfants) {
    auto persistance = New<TPersistanceParametresApplicatif>(fichier, u"1");
    TDomNoeud noeud = persistance->AjouterNoeud(kNoeudParametresConnexionControleurOuServeur, 1, true);
    for (const auto& [nom, texte] : enfants) TXMLUtils::AjouterNoeudTexte(noeud, nom, texte);
    ASSERT_TRUE(persistance->EcrireFichier());
  }
  String fichier;
};

TEST_F(StockageParametresConnexion, SansElementLesDefautsSontPrisEtEcrits) {
  {
    auto persistance = New<TPersistanceParametresApplicatif>(fichier, u"1");
    TStockageParametresConnexionControleurOuServeur stockage(persistance.get(), DefautsConnexionConsole());
    EXPECT_TRUE(stockage.ConnexionDirecteAuServeur());
    EXPECT_EQ(stockage.AdresseIPControleur(), u"");
    EXPECT_EQ(stockage.PortTCPControleur(), 21200);
    EXPECT_EQ(stockage.PortTCPServeur(), 21201);
    EXPECT_TRUE(stockage.Refus().empty());
  }
  EXPECT_EQ(EnfantsConnexionRelus(fichier),
            (std::vector<std::string>{"VERSION=1", "CONNEXIONDIRECTEAUSERVEUR=true", "ADRESSEIPCONTROLEUR=",
                                      "PORTCONTROLEUR=21200", "ADRESSEIPSERVEUR=", "PORTTCPSERVEUR=21201"}));
}

// Before the console's first window the defaults are not written yet; once
// it is painted they are, unless a change made meanwhile wrote its own
// values, which stay.
TEST_F(StockageParametresConnexion, SousAttentePremierAffichageLesDefautsSontEcritsApres) {
  const std::vector<std::string> defauts{"VERSION=1",          "CONNEXIONDIRECTEAUSERVEUR=true",
                                         "ADRESSEIPCONTROLEUR=", "PORTCONTROLEUR=21200",
                                         "ADRESSEIPSERVEUR=",    "PORTTCPSERVEUR=21201"};
  for (const bool changement : {false, true}) {
    SCOPED_TRACE(changement ? "changement avant le premier affichage" : "sans changement");
    SetUp();
    OuvrirAttentePremierAffichage();
    {
      auto persistance = New<TPersistanceParametresApplicatif>(fichier, u"1");
      TStockageParametresConnexionControleurOuServeur stockage(persistance.get(), DefautsConnexionConsole());
      EXPECT_EQ(stockage.PortTCPServeur(), 21201);
      if (changement) stockage.SetPortTCPServeur(4000);
    }
    std::vector<std::string> attendu = defauts;
    if (changement) attendu.back() = "PORTTCPSERVEUR=4000";
    EXPECT_EQ(EnfantsConnexionRelus(fichier), changement ? attendu : std::vector<std::string>{});
    TerminerAttentePremierAffichage();
    EXPECT_EQ(EnfantsConnexionRelus(fichier), attendu);
  }
}

struct CasLectureConnexion {
  const char* nom;
  std::vector<std::pair<String, String>> enfants;
  bool directe;
  uint16_t portControleur;
  uint16_t portServeur;
  std::vector<std::string> refus;  // the ports named by the messages
};

TEST_F(StockageParametresConnexion, LectureDesElementsEcritsALaMain) {
  const std::vector<CasLectureConnexion> cas = {
      {"complet",
       {{u"CONNEXIONDIRECTEAUSERVEUR", u"false"},
        {u"ADRESSEIPCONTROLEUR", u"ctl.example"},
        {u"PORTCONTROLEUR", u"21300"},
        {u"ADRESSEIPSERVEUR", u"10.0.0.5"},
        {u"PORTTCPSERVEUR", u"65535"}},
       false, 21300, 65535, {}},
      // An older file without the choice connected directly.
      {"sans choix", {{u"PORTCONTROLEUR", u"1"}}, true, 1, 0, {}},
      // Only "true" exactly means a direct connection.
      {"True majuscule", {{u"CONNEXIONDIRECTEAUSERVEUR", u"True"}}, false, 0, 0, {}},
      // A missing port reads as 0, not as the default.
      {"sans port", {{u"CONNEXIONDIRECTEAUSERVEUR", u"true"}, {u"PORTTCPSERVEUR", u"80"}}, true, 0, 80, {}},
      // Ports that are no TCP port keep the default instead of stopping the
      // console or wrapping 70000 round to 4464.
      {"hors plage", {{u"PORTCONTROLEUR", u"70000"}, {u"PORTTCPSERVEUR", u"-1"}}, true, 21200, 21201,
       {"70000", "-1"}},
      {"pas un nombre", {{u"PORTCONTROLEUR", u"abc"}, {u"PORTTCPSERVEUR", u"21 201"}}, true, 21200, 21201,
       {"abc", "21 201"}},
  };
  for (const CasLectureConnexion& c : cas) {
    SCOPED_TRACE(c.nom);
    EcrireElement(c.enfants);
    auto persistance = New<TPersistanceParametresApplicatif>(fichier, u"1");
    TStockageParametresConnexionControleurOuServeur stockage(persistance.get(), DefautsConnexionConsole());
    EXPECT_EQ(stockage.ConnexionDirecteAuServeur(), c.directe);
    EXPECT_EQ(stockage.PortTCPControleur(), c.portControleur);
    EXPECT_EQ(stockage.PortTCPServeur(), c.portServeur);
    ASSERT_EQ(stockage.Refus().size(), c.refus.size());
    for (size_t i = 0; i < c.refus.size(); ++i) {
      const std::string message = ToUtf8(stockage.Refus()[i]);
      EXPECT_NE(message.find("« " + c.refus[i] + " »"), std::string::npos) << message;
      EXPECT_NE(message.find("valeur par défaut"), std::string::npos) << message;
    }
    // Reading alone never rewrites an element that is there.
    EXPECT_EQ(EnfantsConnexionRelus(fichier).size(), c.enfants.size() + 1);
  }
}

TEST_F(StockageParametresConnexion, ChaqueEcritureReecritLesCinqValeurs) {
  EcrireElement({{u"CONNEXIONDIRECTEAUSERVEUR", u"false"}, {u"ADRESSEIPCONTROLEUR", u"ctl.example"}});
  {
    auto persistance = New<TPersistanceParametresApplicatif>(fichier, u"1");
    TStockageParametresConnexionControleurOuServeur stockage(persistance.get(), DefautsConnexionConsole());
    stockage.SetPortTCPServeur(4000);
  }
  EXPECT_EQ(EnfantsConnexionRelus(fichier),
            (std::vector<std::string>{"VERSION=1", "CONNEXIONDIRECTEAUSERVEUR=false", "ADRESSEIPCONTROLEUR=ctl.example",
                                      "PORTCONTROLEUR=0", "ADRESSEIPSERVEUR=", "PORTTCPSERVEUR=4000"}));
  {
    auto persistance = New<TPersistanceParametresApplicatif>(fichier, u"1");
    TStockageParametresConnexionControleurOuServeur stockage(persistance.get(), DefautsConnexionConsole());
    EXPECT_EQ(stockage.AdresseIPControleur(), u"ctl.example");
    stockage.SetAdresseIPServeur(u"srv.example");
    stockage.SetConnexionDirecteAuServeur(true);
    stockage.SetAdresseIPControleur(u"");
    stockage.SetPortTCPControleur(21210);
  }
  EXPECT_EQ(EnfantsConnexionRelus(fichier),
            (std::vector<std::string>{"VERSION=1", "CONNEXIONDIRECTEAUSERVEUR=true", "ADRESSEIPCONTROLEUR=",
                                      "PORTCONTROLEUR=21210", "ADRESSEIPSERVEUR=srv.example",
                                      "PORTTCPSERVEUR=4000"}));
  {
    auto persistance = New<TPersistanceParametresApplicatif>(fichier, u"1");
    TStockageParametresConnexionControleurOuServeur stockage(persistance.get(), DefautsConnexionConsole());
    stockage.Initialiser();
  }
  EXPECT_EQ(EnfantsConnexionRelus(fichier),
            (std::vector<std::string>{"VERSION=1", "CONNEXIONDIRECTEAUSERVEUR=true", "ADRESSEIPCONTROLEUR=",
                                      "PORTCONTROLEUR=21200", "ADRESSEIPSERVEUR=", "PORTTCPSERVEUR=21201"}));
}

}  // namespace
