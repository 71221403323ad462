/*
 * Builds the paths of the program's data folders by adding maker, product, kind, version, country,
 * file name and instance parts to a root. Construction writes the published overrides to the
 * machine registry before reading the roots back, so an override that could be written counts in
 * the same run. Dossier, the context folders and the default data folder all go through
 * DossierGenre, which does the assembling. The roots stay fixed for the life of the object, while
 * the data folder is cached and may be replaced. DossierInterneApplication stands apart and reads
 * the overrides afresh at each call.
 */
#include "application/information/ImplDossierSpecial.h"

#include <cstdlib>
#include <vector>

#include "application/information/LigneDeCommande.h"
#include "application/information/ProduitsNorvane.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/NVDirectory.h"
#include "foundation/system/NVPath.h"
#include "platform/system/Registry.h"
#include "platform/system/SettingsRoot.h"

namespace {

// The size test keeps a lone separator: "/tmp//" becomes "/tmp", but "/" stays "/".
String SansSeparateurFinal(String chemin) {
  while (chemin.size() > 1 && EstSeparateurChemin(chemin.back())) chemin.pop_back();
  return chemin;
}

String DossierSystemeDonneesCommunes() { return CheminDepuisNatif(SpecialFolder("CommonAppData").string()); }
String DossierSystemeDocuments() { return CheminDepuisNatif(SpecialFolder("Documents").string()); }

String Joindre(const std::vector<String>& parties) { return AvecSeparateurFinal(TPath::Combine(parties)); }

}  // namespace

RefPtr<IDossierSpecial> GetServiceDossierSpecial() {
  return TSingletonDictionnaireExtensions::Get<IDossierSpecial>();
}

void EnregistrerSurcharges(ISurchargeRepertoiresWindows* ASurcharges) {
  if (!ASurcharges) return;
  // Nothing to record: the key is not made (an empty key says no more than
  // an absent one, and making it wrote and flushed the machine's registry at
  // every first start, before the first window).
  const std::vector<String> noms = ASurcharges->GetNomsSurcharges();
  if (noms.empty()) return;
  try {
    HKEY cle = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kCleSurchargeRepertoiresWindows, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                       &cle) != ERROR_SUCCESS)
      return;
    for (const String& nom : noms) {
      std::vector<uint8_t> octets = RegistryStringData(ASurcharges->GetSurcharge(nom));
      RegSetValueEx(cle, nom, REG_SZ, octets.data(), static_cast<DWORD>(octets.size()));
    }
    RegCloseKey(cle);
  } catch (...) {
    // Without the right to write the machine key, the defaults apply.
  }
}

void LireSurchargesRepertoires(String& ADonneesCommunes, String& ADocuments) {
  // Emptied before anything can fail, so the early return below already answers "not overridden"
  // for both roots.
  ADonneesCommunes.clear();
  ADocuments.clear();
  try {
    HKEY cle = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kCleSurchargeRepertoiresWindows, 0, KEY_READ, &cle) != ERROR_SUCCESS) return;
    auto lire = [cle](StringView nom) {
      String valeur;
      if (RegReadString(cle, u"", nom, valeur) != ERROR_SUCCESS) valeur.clear();
      return valeur;
    };
    // The value's name is the executable's own folder without its final separator, which lets two
    // installations on one machine have different common-data roots. The general name is tried
    // only when this one gives nothing.
    ADonneesCommunes = lire(SansSeparateurFinal(ExtraireDossier(NomFichierExecutable())));
    if (ADonneesCommunes.empty()) ADonneesCommunes = lire(kSurchargeDonneesCommunes);
    ADocuments = lire(kSurchargeDocuments);
    RegCloseKey(cle);
  } catch (...) {
    // An exception may come after the first root was filled; clearing both avoids mixing one
    // override with one default.
    ADonneesCommunes.clear();
    ADocuments.clear();
  }
}

TDossierSpecial::TDossierSpecial(IInformationApplication* AInformationApplication,
                                 IContexteExecution* AContexteExecution, ISurchargeRepertoiresWindows* ASurcharges)
    : TAvecInterfaces(true), FInformationApplication(AInformationApplication) {
  EnregistrerSurcharges(ASurcharges);
  LireSurchargesRepertoires(FRacineDonneesCommunes, FRacineDocuments);
  if (FRacineDonneesCommunes.empty()) FRacineDonneesCommunes = DossierSystemeDonneesCommunes();
  if (FRacineDocuments.empty()) FRacineDocuments = DossierSystemeDocuments();
  // Must follow the choice of the roots, because the context's folder is built on
  // FRacineDonneesCommunes. Once set here, FDossierDonnees keeps GetDossierDonnees from computing
  // the default folder.
  if (AContexteExecution) FDossierDonnees = DossierContexteExecution(AContexteExecution);
}

String TDossierSpecial::Dossier(TypeRacineDossierSpecial ARacine, TypeNiveauDossierSpecial ANiveau,
                                TypeOptionsDossierSpecial AOptions, StringView ANomFichier) {
  return DossierGenre(FInformationApplication->GetCodeGenreApplication(), ARacine, ANiveau, AOptions, ANomFichier);
}

String TDossierSpecial::DossierVersion() {
  const TypeVersion version = FInformationApplication->GetVersion();
  const String v = TypeVersion::Create(version, 2).EnChaine(u"-");
  const String millesime = FInformationApplication->GetMillesime();
  // Major 15 with vintage "2017" gets the suffix; major 2024 with vintage "2024" does not, as it
  // would only repeat the number.
  if (!millesime.empty() && millesime != IntToStr(version.VersionMajeure()))
    return u"VERSION " + v + u" (" + millesime + u")";
  return u"VERSION " + v;
}

String TDossierSpecial::DossierGenre(StringView ACodeGenre, TypeRacineDossierSpecial ARacine,
                                     TypeNiveauDossierSpecial ANiveau, TypeOptionsDossierSpecial AOptions,
                                     StringView ANomFichier) {
  String base;
  // A value outside the enumeration reaches the default case and leaves base empty, which selects
  // the module's folder below.
  switch (static_cast<int>(ARacine)) {
    case rdsDonneesCommunes: base = FRacineDonneesCommunes; break;
    case rdsDocuments: base = FRacineDocuments; break;
    case rdsTemporaire: {
      const char* temp = std::getenv("TEMP");
      // An empty TEMP counts as unset.
      base = temp && *temp ? FromUtf8(temp) : SansSeparateurFinal(RepertoireTemporaire());
      break;
    }
    default: break;
  }
  std::vector<String> parties;
  // Without a root, ANiveau and ACodeGenre have no effect, but the country, file name and instance
  // parts are still added.
  if (base.empty()) {
    parties.push_back(RepertoireModule());
  } else {
    parties = {base, u"Norvane"};
    // These tests rely on the declaration order of TypeNiveauDossierSpecial: NDS_Societe stops at
    // "Norvane", NDS_Produit adds the product and NDS_Application the kind. The last two levels
    // exclude each other, ending in either "TOUTES VERSIONS" or the version folder.
    if (ANiveau >= NDS_Produit) parties.push_back(FInformationApplication->GetCodeProduit());
    if (ANiveau >= NDS_Application) parties.emplace_back(ACodeGenre);
    if (ANiveau == NDS_ApplicationCommun) parties.push_back(u"TOUTES VERSIONS");
    if (ANiveau == NDS_AppliVersionnee) parties.push_back(DossierVersion());
  }
  if (AOptions.Contains(odsAvecPays))
    parties.push_back(CodePaysDistribution(FInformationApplication->GetPaysDistribution()));
  if (!ANomFichier.empty()) parties.emplace_back(ANomFichier);
  String instance;
  // The instance goes last, below ANomFichier, so instances started with different values get
  // separate folders.
  if (TLigneDeCommande::ValeurParam(u"instance", instance) && !instance.empty()) parties.push_back(instance);
  String dossier = Joindre(parties);
  // A folder that cannot be created is answered all the same.
  if (AOptions.Contains(odsCreer)) TDirectory::CreateDirectory(dossier);
  return dossier;
}

String TDossierSpecial::DossierContexteExecution(IContexteExecution* AContexte) {
  // This call creates the versioned folder with its country code; the context's own subfolder,
  // joined at the end, is only named.
  const String b = Dossier(rdsDonneesCommunes, NDS_AppliVersionnee, {odsCreer, odsAvecPays}, {});
  String sousDossier;
  switch (AContexte->GetGenre()) {
    case 0: sousDossier = u"Serveurs"; break;
    case 1: sousDossier = u"Plannings"; break;
    case 2: sousDossier = u"Installations"; break;
    // Kind 3 has no folder of its own: it shares the versioned folder, without country code or
    // identifier.
    case 3: return Dossier(rdsDonneesCommunes, NDS_AppliVersionnee, {odsCreer}, {});
    default: break;
  }
  return Joindre({b, sousDossier, AContexte->GetIdentifiant()});
}

String TDossierSpecial::GetDossierDonnees() {
  // Empty means not yet fixed. PNV_OUTIL stops at the kind level, so all its versions and
  // countries share one data folder.
  if (FDossierDonnees.empty()) {
    if (FInformationApplication->GetProduit() == PNV_OUTIL)
      FDossierDonnees = Dossier(rdsDonneesCommunes, NDS_Application, {odsCreer}, {});
    else
      FDossierDonnees = Dossier(rdsDonneesCommunes, NDS_AppliVersionnee, {odsCreer, odsAvecPays}, {});
  }
  return FDossierDonnees;
}

bool TDossierSpecial::SetDossierDonnees(StringView ADossier) {
  // The folder is kept as given even when its creation fails. An empty ADossier makes the next
  // GetDossierDonnees compute the default again.
  FDossierDonnees = String(ADossier);
  return TDirectory::CreateDirectory(FDossierDonnees);
}

String DossierInterneApplication(StringView AExecutable) {
  String racine, documents;
  LireSurchargesRepertoires(racine, documents);
  if (racine.empty()) racine = DossierSystemeDonneesCommunes();
  String executable = AExecutable.empty() ? NomFichierExecutable() : String(AExecutable);
  // Without its extension (a dot in a folder name is no extension).
  const size_t point = executable.rfind(u'.');
  const size_t separateur = executable.find_last_of(u"\\/");
  if (point != String::npos && (separateur == String::npos || point > separateur)) executable.resize(point);
  String nom;
  // For example, "C:\App\Outil.exe", already cut to "C:\App\Outil", gives "C#App#Outil". The whole
  // path thus becomes a single folder name, and same-named executables in different folders stay
  // apart.
  for (char16_t c : executable) {
    if (c == u':') continue;
    // Both separators become "#": one folder per executable on either system.
    nom += EstSeparateurChemin(c) ? u'#' : c;
  }
  // The path is only composed here; the folder is not created.
  return Joindre({racine, u"Norvane", u"_Interne", u"Applications", nom});
}
