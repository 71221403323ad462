// The element "PARAMETRESADMINISTRATIONADISTANCE" written into a real
// settings file, written by the caller and read back from disk.
#include <gtest/gtest.h>

#include "administration/controller/StockageInfosAdministrationADistance.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "serialisation/documents/XMLUtils.h"
#include "tests/support/TestSupport.h"

namespace {

TypeIpv4 Ipv4Stockage(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return TypeIpv4{a, b, c, d}; }

// The children of the element, as "NAME=text" in document order, read from a
// fresh reading of the file.
std::vector<std::string> EnfantsRelus(const String& fichier) {
  auto relu = New<TPersistanceParametresApplicatif>(fichier, u"1");
  TDomNoeud noeud;
  bool modele = false;
  int32_t version = 0;
  std::vector<std::string> enfants;
  if (!relu->AtteindreNoeud(kNoeudParametresAdministrationADistance, noeud, modele, version)) return enfants;
  enfants.push_back("VERSION=" + std::to_string(version));
  for (TDomNoeud e : noeud.Enfants())
    if (e.EstElement()) enfants.push_back(ToUtf8(e.Nom() + u"=" + e.Texte()));
  return enfants;
}

class StockageInfosAdministrationADistance : public ::testing::Test {
 protected:
  void SetUp() override {
    fichier = FromUtf8((nvtest::FreshFolder("admin-distance") / "console.xcfg").string());
    persistance = New<TPersistanceParametresApplicatif>(fichier, u"1");
  }
  void Ecrire(bool tcp, const TypePlagesIp& plages) {
    TStockageInfosAdministrationADistance::Ecrire(persistance.get(), u"Serveur d'Anvers", u"Salle 3 « B »", tcp,
                                                  u"192.168.1.10", 21200, plages);
    ASSERT_TRUE(persistance->EcrireFichier());
  }
  String fichier;
  RefPtr<TPersistanceParametresApplicatif> persistance;
};

TEST_F(StockageInfosAdministrationADistance, AccesTcpActifAvecBlocsIpv4PuisIpv6) {
  TypePlagesIp plages;
  // 10.0.0.0 to 10.0.0.255 is one /24 block; 192.168.1.1 to 192.168.1.2 is two /32 blocks.
  plages.PlagesIpv4.push_back({Ipv4Stockage(10, 0, 0, 0), Ipv4Stockage(10, 0, 0, 255)});
  plages.PlagesIpv4.push_back({Ipv4Stockage(192, 168, 1, 1), Ipv4Stockage(192, 168, 1, 2)});
  TypePlageIpv6 v6{};
  v6.Debut[0] = 0x20;
  v6.Debut[1] = 0x01;
  v6.Debut[2] = 0x0d;
  v6.Debut[3] = 0xb8;
  v6.Fin = v6.Debut;
  for (int i = 8; i < 16; ++i) v6.Fin[i] = 0xff;
  plages.PlagesIpv6.push_back(v6);
  Ecrire(true, plages);
  EXPECT_EQ(EnfantsRelus(fichier),
            (std::vector<std::string>{"VERSION=1", "NOM=Serveur d'Anvers", "DESCRIPTIF=Salle 3 « B »",
                                      "TCPACTIF=true", "ADRESSEECOUTE=192.168.1.10", "PORTTCP=21200",
                                      "ADRESSESAUTORISEES=10.0.0.0/24", "ADRESSESAUTORISEES=192.168.1.1/32",
                                      "ADRESSESAUTORISEES=192.168.1.2/32", "ADRESSESAUTORISEES=2001:db8::/64"}));
}

TEST_F(StockageInfosAdministrationADistance, AccesTcpCoupeSansPlageEtSecondeEcritureSeule) {
  TypePlagesIp plages;
  plages.PlagesIpv4.push_back({Ipv4Stockage(10, 1, 2, 3), Ipv4Stockage(10, 1, 2, 3)});
  Ecrire(true, plages);
  // Written again with the access off and no range: the address and port are
  // not stored, no block either, and only one element remains.
  Ecrire(false, TypePlagesIp{});
  EXPECT_EQ(EnfantsRelus(fichier),
            (std::vector<std::string>{"VERSION=1", "NOM=Serveur d'Anvers", "DESCRIPTIF=Salle 3 « B »"}));
  auto relu = New<TPersistanceParametresApplicatif>(fichier, u"1");
  EXPECT_EQ(SelectionnerNoeuds(relu->GetNodeRoot(), kNoeudParametresAdministrationADistance).size(), 1u);
}

}  // namespace
