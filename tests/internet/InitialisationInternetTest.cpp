// What the internet library serves the lower layers once registered: the
// error reports' POST and the download of language modules, against a local
// HTTPS server whose authority the machine trusts.
#include <gtest/gtest.h>

#include <fstream>

#include "foundation/diagnostics/RapportErreur.h"
#include "foundation/translation/ChangementDeLangue.h"
#include "internet/InitialisationInternet.h"
#include "internet/sending/ResultatEnvoiMailServeur.h"
#include "tests/internet/CertificatsHttpEssai.h"
#include "tests/internet/ServeursEssai.h"

namespace {

void Ecrire(const std::filesystem::path& f, const std::string& texte) {
  std::ofstream(f, std::ios::binary) << texte;
}

std::string Lire(const std::filesystem::path& f) {
  std::ifstream e(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(e), {});
}

class InitialisationInternet : public ::testing::Test {
 protected:
  void SetUp() override {
    certificats_.ApprouverAutorite(true);
    InitialiserInternet();
  }
  void TearDown() override {
    FinaliserInternet();
    DefinirAdresseRapportErreurTest(false, u"");
    certificats_.ApprouverAutorite(false);
  }
  nvtest::CertificatsHttpEssai certificats_;
};

}  // namespace

TEST_F(InitialisationInternet, RapportDErreurPosteEnHttps) {
  nvtest::ServeurHttpEssai serveur(certificats_.FichierCertificat, certificats_.FichierCle);
  DefinirAdresseRapportErreurTest(true, u"https://127.0.0.1:" + IntToStr(serveur.Port()) + u"/rapporterreur/");
  TypeDonneesRapportErreur donnees;
  donnees.NomProduit = u"Console";
  donnees.CauseTechnique = u"Accès refusé <test>";
  EXPECT_TRUE(EnvoyerRapportErreur(donnees));
  FinaliserInternet();  // waits for the report's thread
  const auto requetes = serveur.Requetes();
  ASSERT_EQ(requetes.size(), 1u);
  EXPECT_NE(requetes[0].find("\"methode\": \"POST\""), std::string::npos);
  EXPECT_NE(requetes[0].find("\"chemin\": \"/rapporterreur/\""), std::string::npos);
  EXPECT_NE(requetes[0].find(R"("Content-Type": "application/xml; charset=\"utf-8\"")"), std::string::npos)
      << requetes[0];
  // The body is the report's XML, in UTF-8 (hex in the journal): "<RapportErreur".
  EXPECT_NE(requetes[0].find("3c526170706f7274457272657572"), std::string::npos);
}

TEST_F(InitialisationInternet, RapportVersUnServeurAbsentSansEffet) {
  DefinirAdresseRapportErreurTest(true, u"https://127.0.0.1:" + IntToStr(nvtest::PortLibre()) + u"/");
  EXPECT_TRUE(EnvoyerRapportErreur(TypeDonneesRapportErreur()));
  FinaliserInternet();
}

TEST_F(InitialisationInternet, ModuleDeLangueTelechargeEtVerifie) {
  nvtest::ServeurHttpEssai serveur(certificats_.FichierCertificat, certificats_.FichierCle);
  const auto local = nvtest::FreshFolder("modules");
  Ecrire(local / "m.nvres", "ancien");
  const std::string nouveau = "nouveau module";
  Ecrire(serveur.DossierFichiers() / "m.nvres", nouveau);
  Ecrire(serveur.DossierFichiers() / "m.nvres.md5", "00000000000000000000000000000000");
  TModuleDeRessources m(FromUtf8((local / "m.nvres").string()));
  const String url = u"https://jean:secret@127.0.0.1:" + IntToStr(serveur.Port()) + u"/fichiers/";
  // A download that does not match the published digest leaves the module.
  EXPECT_FALSE(m.MettreAJour(url));
  EXPECT_EQ(Lire(local / "m.nvres"), "ancien");
  Ecrire(serveur.DossierFichiers() / "m.nvres.md5",
         ToUtf8(EmpreinteMD5Texte(TOctets(nouveau.begin(), nouveau.end()))) + "\r\n");
  EXPECT_TRUE(m.MettreAJour(url));
  EXPECT_EQ(Lire(local / "m.nvres"), nouveau);
  const auto requetes = serveur.Requetes();
  ASSERT_FALSE(requetes.empty());
  EXPECT_NE(requetes.back().find("\"Authorization\": \"Basic amVhbjpzZWNyZXQ=\""), std::string::npos);
  EXPECT_NE(requetes.back().find("\"User-Agent\": \"MiseAJourModuleDeRessources\""), std::string::npos);
}

TEST_F(InitialisationInternet, IdentifiantsJamaisEnClair) {
  nvtest::ServeurHttpEssai serveur;
  const auto local = nvtest::FreshFolder("modules-http");
  Ecrire(serveur.DossierFichiers() / "m.nvres", "x");
  TModuleDeRessources m(FromUtf8((local / "m.nvres").string()));
  EXPECT_TRUE(m.MettreAJour(u"http://jean:secret@127.0.0.1:" + IntToStr(serveur.Port()) + u"/fichiers/"));
  EXPECT_EQ(Lire(local / "m.nvres"), "x");
  for (const std::string& r : serveur.Requetes()) EXPECT_EQ(r.find("Authorization"), std::string::npos) << r;
  // The error report over plain HTTP drops the URL's credentials too.
  DefinirAdresseRapportErreurTest(true, u"http://jean:secret@127.0.0.1:" + IntToStr(serveur.Port()) + u"/echo");
  EXPECT_TRUE(EnvoyerRapportErreur(TypeDonneesRapportErreur()));
  FinaliserInternet();
  const auto requetes = serveur.Requetes();
  ASSERT_EQ(requetes.size(), 3u);
  EXPECT_EQ(requetes.back().find("Authorization"), std::string::npos);
}

TEST_F(InitialisationInternet, TheServersSendingResultsAreFoundAgainByTheirName) {
  // A journal event of the server's mail sendings, as it arrives: its class by name.
  TDomDocument doc = TDomDocument::DepuisXml(
      u"<Evenement metainfo=\"TRESULTATENVOICOURRIER\" genreUtilisateur=\"1\" identUtilisateur=\"2\">"
      u"<NbSucces>1</NbSucces><NbEchec>0</NbEchec></Evenement>");
  RefPtr<IInterface> objet = TFSSerialisationXml::DeserialiserDepuisXml(doc.Racine());
  RefPtr<IEvenementEnvoiCourrier> evenement = QueryRef<IEvenementEnvoiCourrier>(objet);
  ASSERT_TRUE(evenement);
  EXPECT_EQ(evenement->ResumeEnvoi(), u"Le courrier électronique a été envoyé avec succès.");
  EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(u"TRESULTATENVOIMAILSERVEUR"));
}
