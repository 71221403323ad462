// Special folders: the tree below the roots, the roots' overrides in the
// machine registry, the version folder, and the settings files placed in it.
#include <gtest/gtest.h>

#include <filesystem>

#include "application/information/ImplDossierSpecial.h"
#include "application/information/ImplInformationApplication.h"
#include "application/settings/ImplListePersistanceParametresApplicatif.h"
#include "application/information/ImplSurchargeRepertoiresWindows.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/NVPath.h"
#include "platform/system/Registry.h"
#include "platform/system/SettingsRoot.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Builds the application description the folders are derived from. Everything but the version is
// fixed, so TESSARO, ADMINSERVICEWEB and FR in the expected paths stay the same from test to test,
// and changing an argument here means changing those paths too.
RefPtr<IInformationApplication> Console(TypeVersion version) {
  return New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb, version, win64, FRANCE, sedAucune);
}

// The common root is asked from the platform layer at run time, so the expected paths follow the
// environment the tests run in instead of a literal.
String Commun() { return FromUtf8(SpecialFolder("CommonAppData").string()); }

}  // namespace

TEST(DossierSpecial, ArborescenceDeLaConsole) {
  // An override left in the machine key would replace the common root and shift the expected
  // paths, so the test starts by removing it.
  RegDeleteTree(HKEY_LOCAL_MACHINE, kCleSurchargeRepertoiresWindows);
  auto ds = New<TDossierSpecial>(Console(TypeVersion::Create({2024, 0, 5, 0})).get());
  // The folder keeps the first two numbers of the version: 2024.0.5.0 gives "2024-0". The country
  // comes last, and only because odsAvecPays is asked for below.
  const String attendu = Commun() + u"/Norvane/TESSARO/ADMINSERVICEWEB/VERSION 2024-0/FR/";
  EXPECT_EQ(ds->Dossier(rdsDonneesCommunes, NDS_AppliVersionnee, {odsCreer, odsAvecPays}, {}), attendu);
  EXPECT_TRUE(fs::is_directory(ToUtf8(attendu)));
  // The last argument is a subfolder added under the chosen level. At the company level neither
  // the product nor the application takes part in the path.
  EXPECT_EQ(ds->Dossier(rdsDonneesCommunes, NDS_Societe, {}, u"Commun"), Commun() + u"/Norvane/Commun/");
  EXPECT_EQ(ds->Dossier(rdsDonneesCommunes, NDS_ApplicationCommun, {}, {}),
            Commun() + u"/Norvane/TESSARO/ADMINSERVICEWEB/TOUTES VERSIONS/");
  // The given kind takes the place that ADMINSERVICEWEB holds in the other paths; the product
  // folder above it stays.
  EXPECT_EQ(ds->DossierGenre(u"AUTRE", rdsDocuments, NDS_Application, {}, {}),
            FromUtf8(SpecialFolder("Documents").string()) + u"/Norvane/TESSARO/AUTRE/");
  EXPECT_EQ(ds->GetDossierDonnees(), attendu);
  // No root: the binaries folder, with the country still added.
  EXPECT_EQ(ds->Dossier(static_cast<TypeRacineDossierSpecial>(7), NDS_Societe, {odsAvecPays}, {}),
            AvecSeparateurFinal(TPath::Combine({RepertoireModule(), u"FR"})));
  // Once set, the data folder is returned as given: no product, version or country is added to it.
  EXPECT_TRUE(ds->SetDossierDonnees(Commun() + u"/ailleurs/"));
  EXPECT_EQ(ds->GetDossierDonnees(), Commun() + u"/ailleurs/");

  // A version on the old numbering gets its year in brackets, 15.0 becoming "15-0 (2017)", whereas
  // 2024 is already a year and gets none.
  auto ancienne = New<TDossierSpecial>(Console(TypeVersion::Create({15, 0})).get());
  EXPECT_EQ(ancienne->Dossier(rdsDonneesCommunes, NDS_AppliVersionnee, {}, {}),
            Commun() + u"/Norvane/TESSARO/ADMINSERVICEWEB/VERSION 15-0 (2017)/");
}

TEST(DossierSpecial, SurchargesDesRacines) {
  RegDeleteTree(HKEY_LOCAL_MACHINE, kCleSurchargeRepertoiresWindows);
  const String racine = FromUtf8((SettingsRoot() / "surcharge").string());
  auto surcharges = New<TSurchargeRepertoireWindows>();
  // No override: the machine key is left as it was, not made empty.
  New<TDossierSpecial>(Console(TypeVersion::Create({2024, 0})).get(), nullptr, surcharges.get());
  HKEY absente = nullptr;
  // The key must not open at all. As the call is expected to fail, no handle is obtained and there
  // is none to close.
  EXPECT_NE(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kCleSurchargeRepertoiresWindows, 0, KEY_READ, &absente), ERROR_SUCCESS);
  EXPECT_TRUE(surcharges->AjouterSurcharge(kSurchargeDonneesCommunes, racine + u"/commun"));
  // A second value under the same name is refused with false and the first one stays, as the next
  // line checks.
  EXPECT_FALSE(surcharges->AjouterSurcharge(kSurchargeDonneesCommunes, u"/autre"));
  EXPECT_EQ(surcharges->GetSurcharge(kSurchargeDonneesCommunes), racine + u"/commun");
  // Asking for a name that was never added raises; it does not give an empty path that could pass
  // for a root.
  EXPECT_THROW(surcharges->GetSurcharge(u"inconnue"), EListError);
  auto ds = New<TDossierSpecial>(Console(TypeVersion::Create({2024, 0})).get(), nullptr, surcharges.get());
  EXPECT_EQ(ds->Dossier(rdsDonneesCommunes, NDS_Societe, {}, {}), racine + u"/commun/Norvane/");
  // This function is handed no table, yet finds the override. The program's path becomes one
  // folder name: the extension goes, and ":\" and "\" each turn into "#", so C:\Prog\Console.exe
  // gives C#Prog#Console.
  EXPECT_EQ(DossierInterneApplication(u"C:\\Prog\\Console.exe"),
            racine + u"/commun/Norvane/_Interne/Applications/C#Prog#Console/");

  // The value named with the executable's folder wins over the general one.
  String dossierExe = ExtraireDossier(NomFichierExecutable());
  // The name of the registry value is the folder without its closing separator, so the last
  // character is removed.
  dossierExe.pop_back();
  ASSERT_EQ(RegWriteString(HKEY_LOCAL_MACHINE, kCleSurchargeRepertoiresWindows, dossierExe, racine + u"/exe"),
            ERROR_SUCCESS);
  // No table is passed this time: the "/exe" root was written nowhere but in the registry, so
  // finding it in the path proves it was read from there.
  auto parExe = New<TDossierSpecial>(Console(TypeVersion::Create({2024, 0})).get());
  EXPECT_EQ(parExe->Dossier(rdsDonneesCommunes, NDS_Societe, {}, {}), racine + u"/exe/Norvane/");
  // The machine key outlives the test; left in place, it would redirect the roots of whatever runs
  // next.
  RegDeleteTree(HKEY_LOCAL_MACHINE, kCleSurchargeRepertoiresWindows);
}

TEST(DossierSpecial, FichiersDeParametresParNiveau) {
  RegDeleteTree(HKEY_LOCAL_MACHINE, kCleSurchargeRepertoiresWindows);
  auto ds = New<TDossierSpecial>(Console(TypeVersion::Create({2024, 0, 5, 0})).get());
  auto info = Console(TypeVersion::Create({2024, 0, 5, 0}));
  // Both services are registered before any settings object is created, since
  // GetServiceDossierSpecial looks the folder service up in this process-wide dictionary.
  TSingletonDictionnaireExtensions::AjouterExtensions({IInformationApplication::IID}, info.get());
  RefPtr<IDossierSpecial> service(ds.get());
  TSingletonDictionnaireExtensions::AjouterExtensions({IDossierSpecial::IID}, service.get());
  EXPECT_EQ(GetServiceDossierSpecial().get(), static_cast<IDossierSpecial*>(ds.get()));

  // No option is passed, yet the file lands in the FR subfolder: the country comes with this
  // creation, unlike a plain call to Dossier, which adds it on request.
  auto versionne = TPersistanceParametresApplicatif::CreateNiveau(GetServiceDossierSpecial().get(),
                                                                  NDS_AppliVersionnee, {});
  EXPECT_EQ(versionne->Fichier(), Commun() + u"/Norvane/TESSARO/ADMINSERVICEWEB/VERSION 2024-0/FR/config.xcfg");
  EXPECT_EQ(versionne->GetNiveauDossierSpecial(), NDS_AppliVersionnee);
  ASSERT_TRUE(versionne->EcrireFichier());
  // The version recorded with the settings keeps its four numbers, although the folder name shows
  // two.
  EXPECT_EQ(versionne->GetVersion(), TypeVersion::Create({2024, 0, 5, 0}));

  // The level is NDS_Application, but the file still sits below the data folder, which is the
  // versioned one with its country.
  auto application = TPersistanceParametresApplicatif::CreateApplication(ds.get());
  EXPECT_EQ(application->GetNiveauDossierSpecial(), NDS_Application);
  EXPECT_TRUE(application->Fichier().starts_with(ds->GetDossierDonnees()));
  EXPECT_TRUE(application->Fichier().ends_with(u".xcfg"));

  auto liste = New<TListePersistanceParametresApplicatif>();
  liste->AjouterPersistance(versionne.get());
  liste->AjouterPersistance(application.get());
  EXPECT_EQ(liste->GetPersistance(NDS_AppliVersionnee).get(),
            static_cast<IPersistanceParametresApplicatifPartages*>(versionne.get()));
  // A level with no settings object gives null, while adding the same object twice raises.
  EXPECT_EQ(liste->GetPersistance(NDS_Produit), nullptr);
  EXPECT_THROW(liste->AjouterPersistance(versionne.get()), EListError);
  // The dictionary is shared by the whole process, so both entries are withdrawn before the local
  // objects go out of use.
  TSingletonDictionnaireExtensions::SupprimerExtension(IDossierSpecial::IID);
  TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID);
}
