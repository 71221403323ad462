// Application information: products, kinds, vintages, labels, the distribution
// country, the deployment environment and the redirection links.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "application/information/ProduitsNorvane.h"
#include "application/information/VersionCompilation.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/NVPath.h"
#include "platform/system/Registry.h"
#include "tests/support/TestSupport.h"

namespace {

using V = TypeVersion;

// Builds an application from explicit values, without reading a distribution file. The defaults
// are France, no source for the deployment environment and 64-bit, so a test names only what it is
// about.
RefPtr<TInformationApplication> Info(TypeProduitNorvane produit, TypeGenreApplicationNorvane genre, V version,
                                     TypePaysDistribution pays = FRANCE,
                                     TypeSourceEnvironnementDeploiement source = sedAucune,
                                     TypePlateforme plateforme = win64) {
  return New<TInformationApplication>(CodeProduit(produit), produit, genre, std::move(version), plateforme, pays,
                                      source);
}

TEST(ProduitsNorvane, CodesNamesAndFlags) {
  EXPECT_EQ(CodeProduit(PNV_TS), u"TESSARO");
  EXPECT_EQ(CodeProduit(PNV_PELIONPRIM), u"PELPRIM");
  EXPECT_EQ(CodeProduit(PNV_CONSOLEHEBOSTRA), u"CONSOLEHEBOSTRA");
  EXPECT_EQ(CodeProduit(PNV_NONASSIGNE), u"");
  // 17 lies just past PNV_CONSOLEHEBOSTRA, which is 16, and gets the same empty code as the
  // unassigned product.
  EXPECT_EQ(CodeProduit(static_cast<TypeProduitNorvane>(17)), u"");
  EXPECT_EQ(NomAffichageProduit(PNV_PELIONPRIM), u"PELION Primaire");
  EXPECT_EQ(NomAffichageProduit(PNV_OSTRA), u"OSTRA");

  EXPECT_EQ(NomImageDrapeauPaysDistribution(ITALIE), u"flagIT");
  EXPECT_EQ(NomImageDrapeauPaysDistribution(ANGLETERRE), u"flagGB");
  EXPECT_EQ(NomImageDrapeauPaysDistribution(USA), u"flagUS");
  EXPECT_FALSE(AfficherDrapeauPaysDistribution(FRANCE));
  EXPECT_TRUE(AfficherDrapeauPaysDistribution(BELGIQUE));

  TypeLangueTextesIntegres langue = LangueTextesIntegres();
  // 1036 is 0x040C, the Windows identifier of French (France), written in decimal.
  EXPECT_EQ(langue.IdentifiantWindows, u"1036");
  EXPECT_EQ(langue.Code2, u"fr");
  EXPECT_EQ(langue.Code3, u"fra");
  EXPECT_EQ(langue.Locale, u"fr-FR");

  // The sets keep the system's sizes and bits (they cross the wire).
  TypeProduitsNorvane produits{PNV_MARVO, PNV_CONSOLEHEBOSTRA};
  EXPECT_EQ(produits.Bytes()[0], 0x02);
  EXPECT_EQ(produits.Bytes()[2], 0x01);
  TypePaysDistributions pays{USA};
  EXPECT_EQ(pays.Bytes()[1], 0x02);
  TypeOptionsLibelleApplication options{olaSansNom, olaAvecGenre, olaAvecPlateforme};
  EXPECT_EQ(options.Bytes()[0], 1 | 2 | 16);
}

TEST(InformationApplication, TheConsole) {
  RefPtr<IInformationApplication> console = CreerInformationApplicationConsole();
  EXPECT_EQ(console->GetProduit(), PNV_TS);
  EXPECT_EQ(console->GetGenreApplication(), GANV_AdminServiceWeb);
  EXPECT_EQ(console->GetCodeProduit(), u"TESSARO");
  EXPECT_EQ(console->GetCodeGenreApplication(), u"ADMINSERVICEWEB");
  EXPECT_EQ(console->GetNomApplication(), u"Administration Service web TESSARO");
  EXPECT_EQ(console->GetPlateforme(), win64);
  EXPECT_EQ(console->GetVersion(),
            V::Create({NV_VERSION_MAJEURE, NV_VERSION_MINEURE, NV_VERSION_RELEASE, NV_VERSION_BUILD}));
  EXPECT_EQ(console->GetEnvironnementDeploiement(), edProduction);
  EXPECT_FALSE(console->EnvironnementDeploiementModifiable());
  // The test program has no distribution file beside it.
  EXPECT_EQ(console->GetPaysDistribution(), FRANCE);
  EXPECT_TRUE(console->GetPaysDistributionParDefaut());
}

TEST(InformationApplication, FieldsAndLabelsOfTessaro2024) {
  auto info = Info(PNV_TS, GANV_AdminServiceWeb, V::Create({2024, 0, 5, 0}));
  EXPECT_EQ(info->GetMillesime(), u"2024");
  EXPECT_EQ(info->GetNomProduit(), u"TESSARO");
  EXPECT_EQ(info->GetNomProduitEtMillesime(), u"TESSARO 2024");
  // The first argument sets how much of the version is shown. 0 leaves it out and 1 gives the
  // vintage alone. Larger counts are a minimum: 2 still shows all four parts of 2024.0.5.0, while
  // 4 pads 3.1 to 3.1.0.0.
  EXPECT_EQ(info->LibelleApplication(4, {olaAvecGenre}), u"Administration Service web TESSARO 2024.0.5.0");
  EXPECT_EQ(info->LibelleApplication(1, {olaAvecGenre}), u"Administration Service web TESSARO 2024");
  EXPECT_EQ(info->LibelleApplication(4, {olaAvecGenre, olaAvecPlateforme}),
            u"Administration Service web TESSARO 2024.0.5.0 (64bit)");
  EXPECT_EQ(info->LibelleApplication(0, {}), u"TESSARO");
  // Leaving out the name does not remove the separator, so the label starts with a space.
  EXPECT_EQ(info->LibelleApplication(2, {olaSansNom}), u" 2024.0.5.0");
  EXPECT_EQ(info->LibelleApplicationVersion(V::Create({15, 0, 3, 1}), 2, {}), u"TESSARO 2017.0.3.1");
  // Another kind of the same product, then another product.
  EXPECT_EQ(info->LibelleApplicationProduit(V::Create({2024, 1}), 2, {olaAvecGenre}, PNV_TS, GANV_ServiceWeb),
            u"Service web TESSARO 2024.1");
  // A product without a vintage for the version shows the raw number after " - " instead of a
  // space. This holds for PELION Primaire too: its 12 stays 12, although PELION's own 12 is the
  // 2010 vintage.
  EXPECT_EQ(info->LibelleApplicationProduit(V::Create({3, 1}), 2, {}, PNV_CSTEST, GANV_Client), u"CSTEST - 3.1");
  EXPECT_EQ(info->LibelleApplicationProduit(V::Create({3, 1}), 4, {olaAvecGenre}, PNV_CSTEST, GANV_Client),
            u"Client CSTEST - 3.1.0.0");
  EXPECT_EQ(info->LibelleApplicationProduit(V::Create({12, 5}), 2, {olaAvecGenre}, PNV_PELIONPRIM, GANV_Monoposte),
            u"PELION Primaire Monoposte - 12.5");
  // A count beyond any version pads within reason, never exhausts memory.
  EXPECT_LT(info->LibelleApplicationProduit(V::Create({3}), 0xFFFFFFFFu, {}, PNV_CSTEST, GANV_Client).size(), 200u);
  auto info32 = Info(PNV_TS, GANV_AdminServiceWeb, V::Create({2024, 0, 5, 0}), FRANCE, sedAucune, win32);
  EXPECT_EQ(info32->LibelleApplication(0, {olaAvecPlateforme}), u"TESSARO (32bit)");
}

TEST(InformationApplication, MarvoVersionsUnderTheirSuccessors) {
  auto ostra = Info(PNV_OSTRA, GANV_Client, V::Create({24, 0}));
  // The application that asks decides the name. Under OSTRA, MARVO 22 is shown as OSTRA and 23 as
  // PELION, both of 2012. Number 21 has no OSTRA vintage, so it falls back to the raw form "OSTRA
  // - 21", while TESSARO still calls the same version MARVO 2011.
  EXPECT_EQ(ostra->LibelleApplicationProduit(V::Create({22, 0, 1}), 1, {}, PNV_MARVO, GANV_Client), u"OSTRA 2012");
  EXPECT_EQ(ostra->LibelleApplicationProduit(V::Create({23, 0}), 1, {}, PNV_MARVO, GANV_Client), u"PELION 2012");
  EXPECT_EQ(ostra->LibelleApplicationProduit(V::Create({21, 0}), 1, {}, PNV_MARVO, GANV_Client), u"OSTRA - 21");
  auto ts = Info(PNV_TS, GANV_Client, V::Create({2024}));
  EXPECT_EQ(ts->LibelleApplicationProduit(V::Create({21, 0}), 1, {}, PNV_MARVO, GANV_Client), u"MARVO 2011");
}

TEST(InformationApplication, VintageYears) {
  auto info = Info(PNV_TS, GANV_AdminServiceWeb, V::Create({2024, 0, 5, 0}));
  // A major number with no entry for its product comes back unchanged, as with PELION 13, OSTRA 21
  // and CSTEST 12; a year such as 2024 does too. Zero is a real entry for PELION, giving 1998. The
  // offset shifts the choice: TESSARO 15 is 2017, and with -1 it is 2016.
  struct Cas {
    TypeProduitNorvane produit;
    uint32_t majeure;
    int32_t decalage;
    uint32_t annee;
  } cas[] = {
      {PNV_PELION, 12, 0, 2010}, {PNV_PELION, 13, 0, 13},  {PNV_PELION, 0, 0, 1998}, {PNV_PELION, 21, 0, 2011},
      {PNV_OSTRA, 21, 0, 21},    {PNV_OSTRA, 11, 0, 2005}, {PNV_OSTRA, 20, 0, 2011}, {PNV_OSTRA, 28, 0, 2017},
      {PNV_TS, 16, 1, 17},       {PNV_TS, 4, 0, 2006},     {PNV_TS, 15, -1, 2016},   {PNV_TS, 2024, 0, 2024},
      {PNV_MARVO, 23, 0, 2012},  {PNV_MARVO, 24, 0, 2013}, {PNV_CSTEST, 12, 0, 12},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(info->MillesimeProduit(c.produit, c.majeure, c.decalage), c.annee)
        << ToUtf8(CodeProduit(c.produit)) << " " << c.majeure;
  // `Millesime` uses the object's own product, here TESSARO, whose version 10 is the 2012 vintage.
  EXPECT_EQ(info->Millesime(10), 2012u);
  EXPECT_EQ(info->MillesimeEnChaine(2025), u"2025");
  // An empty version has no vintage, and the name then ends without a trailing space.
  EXPECT_EQ(Info(PNV_TS, GANV_Client, V())->GetMillesime(), u"");
  EXPECT_EQ(Info(PNV_TS, GANV_Client, V())->GetNomProduitEtMillesime(), u"TESSARO");
}

TEST(InformationApplication, TitlesAndKindCodes) {
  // The kind is held as a plain byte so that values outside the enumeration, 17 and 255, can be
  // tried. They give the bare product name, whereas the undefined kind still gets "Application" in
  // front; all three have an empty code.
  struct Cas {
    uint8_t genre;
    const char16_t* titre;
    const char16_t* code;
  } cas[] = {
      {GANV_Monoposte, u"P Monoposte", u"MONOPOSTE"},
      {GANV_Client, u"Client P", u"CLIENT"},
      {GANV_ServeurHttp, u"P.net", u"POINTNET"},
      {GANV_Controleur, u"Contrôleur P", u"CONTROLEUR"},
      {GANV_AdminServeurHttp, u"Administration P.net", u"ADMINSERVEURHTTP"},
      {GANV_AdminServiceWeb, u"Administration Service web P", u"ADMINSERVICEWEB"},
      {GANV_Tarnel, u"Application P", u"TARNEL"},
      {GANV_Indefini, u"Application P", u""},
      {GANV_AdminClientEchangeData, u"Administration P.data", u"ADMINCLIENTECHANGEDATA"},
      {GANV_ClientEchangeData, u"P.data", u"CLIENTECHANGEDATA"},
      {17, u"P", u""},
      {255, u"P", u""},
  };
  for (const Cas& c : cas) {
    // The cast matters for the failure message: a uint8_t would be printed as a character.
    EXPECT_EQ(TitreApplication(u"P", c.genre), c.titre) << int(c.genre);
    EXPECT_EQ(CodeGenreApplication(c.genre), c.code) << int(c.genre);
  }
  // An undefined kind takes the code name given for product name and title.
  auto autre =
      New<TInformationApplication>(u"OutilMaison", PNV_OUTIL, GANV_Indefini, V::Create({1}), win64, FRANCE, sedAucune);
  EXPECT_EQ(autre->GetNomProduit(), u"OutilMaison");
  EXPECT_EQ(autre->GetNomApplication(), u"OutilMaison");
  EXPECT_EQ(autre->GetCodeGenreApplication(), u"");
}

TEST(InformationApplication, IdenticalApplications) {
  auto a = Info(PNV_TS, GANV_ServiceWeb, V::Create({2024, 0, 5, 0}), BELGIQUE);
  auto b = Info(PNV_TS, GANV_ServiceWeb, V::Create({2024, 0, 6, 0}), BELGIQUE);
  // The last argument is the number of version parts compared: with 2 both are 2024.0, with 4 the
  // 5 and the 6 differ. The pairs that follow differ in country alone and then in kind alone, and
  // either is enough to tell them apart. A null application matches no real one.
  EXPECT_TRUE(ApplicationsIdentiques(a.get(), b.get(), 2));
  EXPECT_FALSE(ApplicationsIdentiques(a.get(), b.get(), 4));
  auto c = Info(PNV_TS, GANV_ServiceWeb, V::Create({2024, 0, 5, 0}), FRANCE);
  EXPECT_FALSE(ApplicationsIdentiques(a.get(), c.get(), 2));
  auto d = Info(PNV_TS, GANV_Client, V::Create({2024, 0, 5, 0}), BELGIQUE);
  EXPECT_FALSE(ApplicationsIdentiques(a.get(), d.get(), 2));
  EXPECT_FALSE(ApplicationsIdentiques(a.get(), nullptr, 2));
}

// ---- Distribution country ----

String Fichier(const std::filesystem::path& dossier, const char* nom, const std::string& contenu) {
  // The stream is a temporary, so the file is closed and written out before its path is returned.
  // Binary mode keeps line ends and byte-order marks exactly as given.
  std::ofstream(dossier / nom, std::ios::binary) << contenu;
  return FromUtf8((dossier / nom).string());
}

TEST(InformationApplication, DistributionFile) {
  const auto dossier = nvtest::FreshFolder("distrib");
  // Case, leading blanks, a final line end and a UTF-8 byte-order mark are accepted. Blanks around
  // the equals sign, an unknown country, an empty file and a second assignment are refused, and
  // the country then remains FRANCE. Contents that hold zero bytes are built with an explicit
  // length, since a plain literal would stop at the first one.
  struct Cas {
    const char* nom;
    std::string contenu;
    bool lu;
    TypePaysDistribution pays;
  } cas[] = {
      {"belgique.distrib", "  paysdistribution=belgique\r\n", true, BELGIQUE},
      {"usa.distrib", "PAYSDISTRIBUTION=USA", true, USA},
      {"bom.distrib", "\xEF\xBB\xBFPaysDistribution=Suisse\n", true, SUISSE},
      {"utf16.distrib",
       std::string("\xFF\xFE"
                   "p\0=\0",
                   6),
       false, FRANCE},
      {"blancs.distrib", "paysdistribution = belgique", false, FRANCE},
      {"inconnu.distrib", "paysdistribution=espagne", false, FRANCE},
      {"vide.distrib", "", false, FRANCE},
      {"binaire.distrib", std::string("\x00\x01\xFF\xFEpaysdistribution=italie", 28), false, FRANCE},
      {"deux.distrib", "paysdistribution=italie\npaysdistribution=maroc", false, FRANCE},
  };
  for (const Cas& c : cas) {
    TypePaysDistribution pays = FRANCE;
    EXPECT_EQ(LirePaysDistribution(Fichier(dossier, c.nom, c.contenu), pays), c.lu) << c.nom;
    EXPECT_EQ(pays, c.pays) << c.nom;
  }
  // UTF-16 with its byte-order mark is read too.
  std::u16string texte = u"\uFEFFpaysdistribution=canada";
  // The text is copied as raw memory, two bytes per unit, so its byte order is the machine's; on a
  // little-endian one the leading mark becomes FF FE.
  std::string utf16(reinterpret_cast<const char*>(texte.data()), texte.size() * 2);
  TypePaysDistribution pays = FRANCE;
  EXPECT_TRUE(LirePaysDistribution(Fichier(dossier, "utf16bon.distrib", utf16), pays));
  EXPECT_EQ(pays, CANADA);
  // Missing, a folder, too large: the default.
  EXPECT_FALSE(LirePaysDistribution(FromUtf8((dossier / "absent.distrib").string()), pays));
  EXPECT_FALSE(LirePaysDistribution(FromUtf8(dossier.string()), pays));
  // Leading blanks are accepted in a small file, so it is the size, just over 1 MiB, that makes
  // this one unreadable.
  EXPECT_FALSE(
      LirePaysDistribution(Fichier(dossier, "gros.distrib", std::string(1 << 20, ' ') + "paysdistribution=usa"), pays));

  // Given a path, the constructor reads that file, and the country passed after it serves only
  // when the reading fails. The garbage file below therefore yields ITALIE and is reported as a
  // default.
  auto belge = New<TInformationApplicationCommuneNorvane>(
      PNV_TS, GANV_ServiceWeb, StringView(Fichier(dossier, "b.distrib", "paysdistribution=belgique\n")), FRANCE,
      sedAucune);
  EXPECT_EQ(belge->GetPaysDistribution(), BELGIQUE);
  EXPECT_FALSE(belge->GetPaysDistributionParDefaut());
  EXPECT_EQ(belge->GetCodeProduit(), u"TESSARO");
  auto defaut = New<TInformationApplicationCommuneNorvane>(
      PNV_TS, GANV_ServiceWeb, StringView(Fichier(dossier, "m.distrib", "n'importe quoi")), ITALIE, sedAucune);
  EXPECT_EQ(defaut->GetPaysDistribution(), ITALIE);
  EXPECT_TRUE(defaut->GetPaysDistributionParDefaut());
  // With false instead of a path, the country passed is taken as chosen, not as a fallback, so it
  // is not reported as a default.
  auto sansLecture = New<TInformationApplicationCommuneNorvane>(PNV_PELION, GANV_Client, false, MAROC, sedAucune);
  EXPECT_EQ(sansLecture->GetPaysDistribution(), MAROC);
  EXPECT_FALSE(sansLecture->GetPaysDistributionParDefaut());

  // The file of the running executable: beside it, named like it.
  const String attendu = RepertoireModule() + ExtraireNomFichier(NomFichierExecutable()) + u".distrib";
  EXPECT_EQ(FichierDistribution(), attendu);
}

// ---- Deployment environment ----

TEST(InformationApplication, EnvironmentFromTheVariable) {
  // The word is matched without regard to case. Anything unknown, "test" as well as an empty
  // value, counts as production.
  struct Cas {
    const char* valeur;
    TypeEnvironnementDeploiement environnement;
  } cas[] = {{"STAGING", edStaging},
             {"development", edDevelopment},
             {"Production", edProduction},
             {"test", edProduction},
             {"", edProduction}};
  for (const Cas& c : cas) {
    // The variable must be in place before the object is created and asked; the final 1 lets each
    // round overwrite the value of the one before.
    setenv("NV_ENVIRONNEMENT", c.valeur, 1);
    auto info = Info(PNV_TS, GANV_Client, V::Create({2024}), FRANCE, sedVariableEnvironnement);
    EXPECT_EQ(info->GetEnvironnementDeploiement(), c.environnement) << c.valeur;
    EXPECT_TRUE(info->EnvironnementDeploiementModifiable());
  }
  // Not read without that source.
  setenv("NV_ENVIRONNEMENT", "staging", 1);
  EXPECT_EQ(Info(PNV_TS, GANV_Client, V::Create({2024}))->GetEnvironnementDeploiement(), edProduction);
  // The variable belongs to the whole process, so it is removed before later tests run. The check
  // that follows covers the case where it does not exist at all.
  unsetenv("NV_ENVIRONNEMENT");
  EXPECT_EQ(
      Info(PNV_TS, GANV_Client, V::Create({2024}), FRANCE, sedVariableEnvironnement)->GetEnvironnementDeploiement(),
      edProduction);
}

TEST(InformationApplication, EnvironmentInTheRegistry) {
  auto info = Info(PNV_TS, GANV_Client, V::Create({2024}), FRANCE, sedRegistre);
  // This expects no value in the registry yet for this executable, so it has to come before the
  // first write.
  EXPECT_EQ(info->GetEnvironnementDeploiement(), edProduction);
  info->SetEnvironnementDeploiement(edDevelopment);
  EXPECT_EQ(info->GetEnvironnementDeploiement(), edDevelopment);
  String texte;
  // The value is stored under the executable's file name, as a lower-case word. A second object
  // then reads it back, which shows that the setting outlives the one that wrote it.
  ASSERT_EQ(RegReadString(HKEY_CURRENT_USER, kCleEnvironnementDeploiement, NomFichierExecutable(), texte),
            ERROR_SUCCESS);
  EXPECT_EQ(texte, u"development");
  EXPECT_EQ(Info(PNV_TS, GANV_Client, V::Create({2024}), FRANCE, sedRegistre)->GetEnvironnementDeploiement(),
            edDevelopment);

  // An upper-case word is recognised; an unknown one gives production.
  ASSERT_EQ(RegWriteString(HKEY_CURRENT_USER, kCleEnvironnementDeploiement, NomFichierExecutable(), u"STAGING"),
            ERROR_SUCCESS);
  EXPECT_EQ(Info(PNV_TS, GANV_Client, V::Create({2024}), FRANCE, sedRegistre)->GetEnvironnementDeploiement(),
            edStaging);
  // A number where a word is expected is not an error: the environment falls back to production.
  // The value is left in place for the check at the end.
  ASSERT_EQ(RegWriteDword(HKEY_CURRENT_USER, kCleEnvironnementDeploiement, NomFichierExecutable(), 2), ERROR_SUCCESS);
  EXPECT_EQ(Info(PNV_TS, GANV_Client, V::Create({2024}), FRANCE, sedRegistre)->GetEnvironnementDeploiement(),
            edProduction);

  // Without the registry source, a change stays in the object.
  auto sans = Info(PNV_TS, GANV_Client, V::Create({2024}));
  sans->SetEnvironnementDeploiement(edStaging);
  EXPECT_EQ(sans->GetEnvironnementDeploiement(), edStaging);
  DWORD nombre = 0;
  ASSERT_EQ(RegReadDword(HKEY_CURRENT_USER, kCleEnvironnementDeploiement, NomFichierExecutable(), nombre),
            ERROR_SUCCESS);
  // The 2 written earlier is still there, which proves that the change to staging did not reach
  // the registry.
  EXPECT_EQ(nombre, 2u);
}

// ---- Lookup and links ----

TEST(InformationApplication, RunningApplicationFromTheExtensionDictionary) {
  RefPtr<IInformationApplication> trouvee;
  // Nothing may be registered at this point. The two lookups differ in how they report that: one
  // returns false, the other throws.
  EXPECT_FALSE(TryGetInformationApplication(trouvee));
  try {
    GetInformationApplication();
    FAIL() << "no information registered yet";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind(u"Extension non recensée", 0), 0u);
  }
  RefPtr<IInformationApplication> console = CreerInformationApplicationConsole();
  TSingletonDictionnaireExtensions::AjouterExtensions({IInformationApplication::IID}, console.get());
  EXPECT_TRUE(TryGetInformationApplication(trouvee));
  // The dictionary hands back the registered object itself, not a copy, so the pointers are equal.
  EXPECT_EQ(trouvee.get(), console.get());
  EXPECT_EQ(GetInformationApplication().get(), console.get());
  // The dictionary is shared by the whole process, so the entry is taken out; otherwise later
  // tests would find the console in it.
  TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID);
}

TEST(InformationApplication, RedirectionLinks) {
  // Only the two ends of the address are compared, which keeps the test independent of the host
  // name. The version is written with the parts it has, here three, and an empty last argument
  // leaves the `flag` parameter out.
  String url = UrlRedirectionSite(PNV_TS, V::Create({2024, 0, 5}), BELGIQUE, u"Aide", u"fr", u"");
  EXPECT_TRUE(url.starts_with(u"https://")) << ToUtf8(url);
  EXPECT_TRUE(url.ends_with(u"/redirect.php?produit=ts&page=Aide&version=2024.0.5&distrib=BE&lg=fr")) << ToUtf8(url);
  // A product without a code of its own for the site is sent as `inconnu`, and a last argument
  // that is not empty is added at the end as `flag`.
  url = UrlRedirectionSite(PNV_CSTEST, V::Create({1}), FRANCE, u"p", u"en", u"x&y");
  EXPECT_TRUE(url.ends_with(u"?produit=inconnu&page=p&version=1&distrib=FR&lg=en&flag=x&y")) << ToUtf8(url);

  auto info = Info(PNV_CONSOLEHEBPEL, GANV_Client, V::Create({2024, 1}), SUISSE);
  // Product, version and country come from the application passed in, and only the language is
  // given separately. Unlike the link above, the version is padded to four parts, so 2024.1
  // becomes 2024.1.0.0.
  EXPECT_TRUE(UrlFaqMotDePasse(info.get(), u"de", u"")
                  .ends_with(u"?produit=consolepl&page=FaqMotDePasse&version=2024.1.0.0&distrib=CH&lg=de"));
}

}  // namespace
