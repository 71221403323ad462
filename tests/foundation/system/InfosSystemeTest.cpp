/*
 * Feeds fixed platform descriptions, product codes, machine names and error codes to the rules
 * that interpret them, then puts the same questions to the running process. Live answers are
 * compared with values read independently from the password database, the system version query and
 * the mount table, so the expectations follow the machine the tests run on. The drive checks start
 * with Windows style names, then move to a fresh folder whose state changes from empty to holding
 * one file. Several steps therefore depend on the order in which they are written.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/system/DisqueVolumeInformations.h"
#include "foundation/system/InfosSysteme.h"
#include "foundation/system/NVPath.h"
#include "foundation/system/RestrictionsApiWindows.h"
#include "platform/system/SystemInfo.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

TEST(RestrictionsApiWindows, RulesOfWindowsAndWineHosts) {
  // The fourth value turns the Wine rules on and the last one names the system that hosts Wine.
  TypePlateformeWindows wine{10, 0, 19045, true, u"Darwin"};
  auto mac = CalculerRestrictionsApiWindows(wine);
  EXPECT_TRUE(mac.Definies);
  EXPECT_TRUE(mac.SansSupportDragImageList);
  EXPECT_TRUE(mac.ServicesSansConsole);
  EXPECT_EQ(mac.InformationsComplementairesUserAgent, u"WINE");
  EXPECT_TRUE(mac.OuvertureFichierAvecWineBrowser);
  EXPECT_TRUE(mac.PeutCorrigerVersionWindows);
  EXPECT_FALSE(mac.WinhttpSansSupportTls1_3);  // only the Windows rules look at the version
  // Only the host name changes on the same object, so differences from the first result come from
  // the host and not from the version.
  wine.SystemeHoteWine = u"Linux";
  auto linuxWine = CalculerRestrictionsApiWindows(wine);
  EXPECT_FALSE(linuxWine.SansSupportDragImageList);
  EXPECT_FALSE(linuxWine.ServicesSansConsole);
  EXPECT_TRUE(linuxWine.SansSupportCertificatClientHttp);

  // Builds 17763 and 18362 frame the TLS 1.3 limit: the first still carries the restriction and
  // the second does not, so moving the limit outside that interval breaks one of the two checks.
  auto w10old = CalculerRestrictionsApiWindows({10, 0, 17763, false, {}});
  EXPECT_TRUE(w10old.WinhttpSansSupportTls1_3);
  EXPECT_FALSE(w10old.SansBCryptHash);
  auto w10 = CalculerRestrictionsApiWindows({10, 0, 18362, false, {}});
  EXPECT_FALSE(w10.WinhttpSansSupportTls1_3);
  EXPECT_EQ(w10.InformationsComplementairesUserAgent, u"");
  // Version 6.3 sits between the others: SNI is available as on 10.0, but the BCryptHash
  // restriction, absent from 10.0.17763, is still set.
  auto w81 = CalculerRestrictionsApiWindows({6, 3, 9600, false, {}});
  EXPECT_FALSE(w81.SansSupportSni);
  EXPECT_TRUE(w81.SansBCryptHash);
  EXPECT_TRUE(w81.WinhttpSansSupportTls1_3);
  // The three trailing values, true, false, false, describe language preference support. They
  // leave the system restriction clear and set the user and process ones.
  auto w7 = CalculerRestrictionsApiWindows({6, 1, 7601, false, {}, true, false, false});
  EXPECT_TRUE(w7.SansSupportSni && w7.UrlEscapeAnsi && w7.TactilePartiel && w7.ParamProxyWinhttpSelonPlateforme);
  EXPECT_FALSE(w7.SansPreferencesLinguistiquesSysteme);
  EXPECT_TRUE(w7.SansPreferencesLinguistiquesUtilisateur && w7.SansPreferencesLinguistiquesProcessus);
  auto unknown = CalculerRestrictionsApiWindows({});  // the version query failed: V = 0
  EXPECT_TRUE(unknown.SansSupportSni);

  // This process: every feature, and the Linux tag.
  const auto& r = RestrictionsApiWindows();
  EXPECT_TRUE(r.Definies);
  EXPECT_EQ(r.InformationsComplementairesUserAgent, u"LINUX");
  EXPECT_FALSE(r.SansSupportHttpApi || r.SansSupportSni || r.WinhttpSansSupportTls1_3 || r.SansGDIPlus ||
               r.OuvertureFichierAvecWineBrowser);
  // Computing the restrictions again must not move them: the address is the same afterwards, so a
  // reference taken earlier still designates the current object.
  DeterminerRestrictionsApiWindows();
  EXPECT_EQ(&RestrictionsApiWindows(), &r);
}

TEST(InfosSysteme, DescriptionOfTheSystem) {
  EXPECT_EQ(TexteTypeProduit(3), u"VER_NT_SERVER");
  // A code without a name is written as eight uppercase hexadecimal digits, so 0x2A gives 0000002A
  // and 12 gives 0000000C below.
  EXPECT_EQ(TexteTypeProduit(0x2A), u"0000002A");
  EXPECT_EQ(TexteArchitectureProcesseur(9), u"PROCESSOR_ARCHITECTURE_AMD64");
  EXPECT_EQ(TexteArchitectureProcesseur(12), u"0000000C");
  EXPECT_EQ(ArchitectureDepuisMachine(u"x86_64"), 9u);
  // Zero is a real architecture code here, not a failure; an empty machine name gives 0xFFFF
  // instead, as the readable names further down show.
  EXPECT_EQ(ArchitectureDepuisMachine(u"i686"), 0u);

  TypeInfoOS windows{u"10.0.19045", u"", u"VER_NT_WORKSTATION", u"PROCESSOR_ARCHITECTURE_AMD64", u"",
                     u"Workstation", u"x64"};
  // An empty service pack still prints its key, whereas the restrictions key is left out until its
  // text is filled in. The readable names in the last two positions do not appear in the string.
  EXPECT_EQ(windows.EnChaine(),
            u"Version=10.0.19045;ServicePack=;Type=VER_NT_WORKSTATION;ArchitectureProcesseur=PROCESSOR_ARCHITECTURE_AMD64");
  windows.InformationsComplementaires = u"WINE";
  EXPECT_TRUE(windows.EnChaine().ends_with(u";RestrictionsApiWindows=WINE"));

  OsVersion v;
  ASSERT_EQ(QueryOsVersion(v), ERROR_SUCCESS);
  const TypeInfoOS& os = InfoOS();
  EXPECT_EQ(os.Version, IntToStr(v.Major) + u"." + IntToStr(v.Minor) + u"." + IntToStr(v.Build));
  EXPECT_EQ(os.ProductType, u"VER_NT_WORKSTATION");
  EXPECT_EQ(os.TypeProduitLisible, u"Workstation");
  // The expected name is derived from the machine string of the version query, so the check holds
  // on any processor.
  EXPECT_EQ(os.ArchitectureLisible, NomLisibleArchitecture(ArchitectureDepuisMachine(FromUtf8(v.Machine)), FromUtf8(v.Machine)));
  EXPECT_EQ(InfoOSEnChaine(), os.EnChaine());
  EXPECT_TRUE(InfoOSEnChaine().ends_with(u";RestrictionsApiWindows=LINUX"));
  EXPECT_EQ(&InfoOS(), &os);
}

TEST(InfosSysteme, ReadableProductTypeAndArchitecture) {
  struct CasType {
    DWORD Type;
    const char16_t* Nom;
  };
  for (const CasType& k : {CasType{1, u"Workstation"}, CasType{2, u"Domain Controller"}, CasType{3, u"Server"},
                           CasType{0x2A, u"0000002A"}})
    EXPECT_EQ(NomLisibleTypeProduit(k.Type), k.Nom) << k.Type;
  struct CasMachine {
    const char16_t* Machine;
    const char16_t* Nom;
  };
  // Each name is first turned into a code, then passed again beside that code. That second
  // argument lets riscv64 come back unchanged; with an empty name there is nothing to show, and
  // the code itself is printed as 0000FFFF.
  for (const CasMachine& k : {CasMachine{u"x86_64", u"x64"}, CasMachine{u"amd64", u"x64"},
                              CasMachine{u"aarch64", u"arm64"}, CasMachine{u"arm64", u"arm64"},
                              CasMachine{u"i686", u"x86"}, CasMachine{u"armv7l", u"arm"}, CasMachine{u"ia64", u"ia64"},
                              CasMachine{u"riscv64", u"riscv64"}, CasMachine{u"", u"0000FFFF"}})
    EXPECT_EQ(NomLisibleArchitecture(ArchitectureDepuisMachine(k.Machine), k.Machine), k.Nom) << ToUtf8(k.Machine);
}

TEST(InfosSysteme, UserSessionAndAdministrators) {
  passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  // The account name is copied at once because getpwuid returns a record that later lookups may
  // overwrite.
  String nom = FromUtf8(pw->pw_name);
  EXPECT_EQ(NomUtilisateurCourant(NameUnknown), nom);
  EXPECT_EQ(NomUtilisateurCourant(NameSamCompatible), ComputerName() + u"\\" + nom);
  String complet = CurrentUserFullName();
  // An account may have no full name, in which case the display form falls back to the login name.
  EXPECT_EQ(NomUtilisateurCourant(NameDisplay), complet.empty() ? nom : complet);
  EXPECT_EQ(NomUtilisateurCourant(NameUserPrincipal), nom);  // no directory account: the plain name

  EXPECT_NO_THROW(SessionIdProcessusCourant());
  // The process's own effective group is used because membership in it is certain, whatever the
  // machine.
  group* own = getgrgid(getegid());
  ASSERT_NE(own, nullptr);
  // The value is copied before setenv, which may invalidate the pointer given by getenv. Unset and
  // empty are both held as empty text, and both end as unset.
  std::string saved = getenv("NORVANE_ADMIN_GROUP") ? getenv("NORVANE_ADMIN_GROUP") : "";
  setenv("NORVANE_ADMIN_GROUP", own->gr_name, 1);
  EXPECT_TRUE(EstMembreAdministrateurs());
  setenv("NORVANE_ADMIN_GROUP", "groupe-absent-de-ce-systeme", 1);
  // A group that does not exist matches nobody, so the answer then depends on being root alone.
  EXPECT_EQ(EstMembreAdministrateurs(), geteuid() == 0);
  if (saved.empty()) unsetenv("NORVANE_ADMIN_GROUP");
  else setenv("NORVANE_ADMIN_GROUP", saved.c_str(), 1);

  EXPECT_GT(TMemory::ProcessMemory(), 0u);
}

TEST(DisqueVolumeInformations, StatusesAndMessages) {
  struct Case {
    DWORD code;
    EDiskStatus statut;
  };
  // Several codes may share one status, such as 39 and 112 for a full disk. Codes without a status
  // of their own, here 5 and 87, fall back to DS_UnKnown.
  const Case codes[] = {
      {0, DS_DiskHasFiles},       {2, DS_FileNotFound},         {3, DS_PathNotFound},
      {18, DS_DiskIsEmpty},       {21, DS_NoDiskInDrive},       {26, DS_DiskIsUnAccessible},
      {39, DS_DiskIsFull},        {112, DS_DiskIsFull},         {1231, DS_NetworkUnReachable},
      {1236, DS_NetworkUnReachable}, {1393, DS_DiskIsCorrupted}, {1785, DS_DiskIsUnFormatted},
      {0x80030013u, DS_DiskIsWriteProtected}, {5, DS_UnKnown},  {87, DS_UnKnown},
  };
  for (const auto& c : codes) EXPECT_EQ(TDisqueInfos::StatutDepuisCode(c.code), c.statut) << c.code;

  // A drive letter has no Linux counterpart: "X" searches "X:\*.*" and is not found.
  String message;
  EXPECT_EQ(TDisqueInfos::GetStatutDisque(u"X", &message, true), DS_PathNotFound);
  EXPECT_EQ(message, u"Le chemin d'accès spécifié est introuvable. (X\\)");
  EXPECT_EQ(TDisqueInfos::GetStatutDisque(u"X:\\dossier\\f.txt", &message), DS_PathNotFound);
  EXPECT_EQ(message, u"Le chemin d'accès spécifié est introuvable. (X:\\)");
  EXPECT_FALSE(TDisqueInfos::LeDisqueEstPret(u"X:\\dossier"));

  // A Linux path: its drive is its mount point, which holds files.
  fs::path d = nvtest::FreshFolder("disque");
  String chemin = CheminDepuisNatif(d.string());
  std::string montage;
  ASSERT_EQ(MountPointOf(d.string(), montage), ERROR_SUCCESS);
  EXPECT_EQ(TDisqueInfos::LecteurDuChemin(chemin), CheminDepuisNatif(montage));
  message = u"inchangé";
  EXPECT_EQ(TDisqueInfos::GetStatutDisque(chemin, &message), DS_DiskHasFiles);
  EXPECT_EQ(message, u"inchangé");  // no message on success
  // Readiness concerns the mount point, so a path whose last folders do not exist still counts as
  // ready.
  EXPECT_TRUE(TDisqueInfos::LeDisqueEstPret(chemin + u"/absent/fichier.txt"));

  // Folders given as drives: an empty one, a missing one, a file.
  EXPECT_EQ(TDisqueInfos::GetStatutDisque(chemin, nullptr, true), DS_FileNotFound);
  // An empty folder reports DS_FileNotFound yet is ready: finding no file is not the same as being
  // unable to look.
  EXPECT_TRUE(TDisqueInfos::LeDisqueEstPret(chemin, nullptr, true));
  EXPECT_EQ(TDisqueInfos::GetStatutDisque(chemin + u"/absent", &message, true), DS_PathNotFound);
  // The temporary stream is closed at the end of this statement, so the folder is no longer empty
  // when the next line examines it.
  std::ofstream(d / "f") << "x";
  EXPECT_EQ(TDisqueInfos::GetStatutDisque(chemin, nullptr, true), DS_DiskHasFiles);
  EXPECT_EQ(TDisqueInfos::GetStatutDisque(chemin + u"/f", &message, true), DS_UnKnown);
  EXPECT_EQ(message, u"Le disque est inaccessible. (" + chemin + u"/f/)");
}

TEST(DisqueVolumeInformations, RemoteDrives) {
  EXPECT_FALSE(TNVPartition::EstDisqueDistant(u""));
  EXPECT_TRUE(TNVPartition::EstDisqueDistant(u"\\\\serveur\\partage\\"));
  // Q: has no counterpart on Linux, yet a drive letter is classed as remote, like a network share.
  EXPECT_TRUE(TNVPartition::EstDisqueDistant(u"Q:\\"));
  // The test program's folder: a local file system here.
  EXPECT_EQ(TNVPartition::EstDisqueDistant(RepertoireModule()),
            QueryDriveKind(CheminNatif(RepertoireModule())) == DriveKind::Remote);
  EXPECT_FALSE(TNVPartition::EstDisqueDistant(u"/"));
}
