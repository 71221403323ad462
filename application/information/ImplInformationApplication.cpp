/*
 * Computes an application's identity at construction and derives titles, labels and links from it.
 * The constructor turns the version into a year through MillesimeProduitNorvane, builds the
 * display names through TitreApplication and ends by reading the deployment environment. The
 * getters return the stored results, while the label methods all end in LibelleApplicationProduit,
 * which reuses the stored name or title when the request is for the instance's own. The free
 * functions at the end compare two identities, fetch the registered one or build a link.
 */
#include "application/information/ImplInformationApplication.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "application/information/ProduitsNorvane.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/system/Registry.h"

namespace {

// Indexed directly by the numeric value of the kind, so the order must follow the enumeration. The
// assertion below checks only the number of entries: two swapped rows would still compile and give
// wrong codes.
constexpr const char16_t* kCodesGenres[] = {
    u"MONOPOSTE",
    u"CLIENT",
    u"SERVEUR",
    u"RELAIS",
    u"POINTNET",
    u"CONTROLEUR",
    u"SERVICEWEB",
    u"ADMINSERVEUR",
    u"ADMINRELAIS",
    u"ADMINSERVEURHTTP",
    u"ADMINCONTROLEUR",
    u"ADMINSERVICEWEB",
    u"TARNEL",
    u"",
    u"SURVEILLANT",
    u"ADMINCLIENTECHANGEDATA",
    u"CLIENTECHANGEDATA",
};
static_assert(std::size(kCodesGenres) == EnumRange<TypeGenreApplicationNorvane>::Max + 1);

constexpr uint32_t kNumerosLibelleMax = 64;

// The position of each word is the numeric value of its environment. Both conversions below cast
// between index and enumerator, so a reordering on either side changes the meaning of texts
// already stored.
constexpr const char16_t* kMotsEnvironnements[] = {u"production", u"staging", u"development"};

// The maker's public web site, which redirects to the page asked for.
constexpr const char16_t* kAdresseRedirection = u"https://www.norvane.com/redirect.php";
constexpr const char16_t* kRequeteRedirection = u"?produit=%0:s&page=%1:s&version=%2:s&distrib=%3:s&lg=%4:s";
constexpr const char16_t* kRequeteRedirectionDrapeau = u"&flag=%5:s";

String CodeRedirectionProduit(TypeProduitNorvane produit) {
  switch (produit) {
    case PNV_OSTRA: return u"ostra";
    case PNV_PELION: return u"pl";
    case PNV_TS: return u"ts";
    case PNV_CONSOLEHEBTS: return u"consolets";
    case PNV_CONSOLEHEBPEL: return u"consolepl";
    case PNV_PELIONPRIM: return u"pelprim";
    case PNV_CONSOLEHEBOSTRA: return u"consoleostra";
    default: return u"inconnu";
  }
}

String LibellePlateforme(TypePlateforme plateforme) { return plateforme == win32 ? u"32bit" : u"64bit"; }

String Titre(const ResString& genre, StringView nomProduit) { return LoadResString(genre) + u" " + String(nomProduit); }

}  // namespace

// ---------------------------------------------------------------------------

String TitreApplication(StringView nomProduit, uint8_t genre) {
  const String p(nomProduit);
  // The place of the product name depends on the kind. For a product named X, GANV_Client gives
  // "Client X", GANV_Monoposte gives "X Monoposte" and GANV_ServeurHttp gives "X.net", without a
  // blank before the suffix.
  switch (genre) {
    case GANV_Monoposte: return p + u" " + LoadResString(SGenreMonoposte);
    case GANV_Client: return Titre(SGenreClient, p);
    case GANV_ServeurDonnees: return Titre(SGenreServeur, p);
    case GANV_Relais: return Titre(SGenreRelais, p);
    case GANV_ServeurHttp: return p + LoadResString(SGenreSuffixeNet);
    case GANV_Controleur: return Titre(SGenreControleur, p);
    case GANV_ServiceWeb: return Titre(SGenreServiceWeb, p);
    case GANV_AdminServeurDonnees: return Titre(SGenreAdminServeur, p);
    case GANV_AdminRelais: return Titre(SGenreAdminRelais, p);
    case GANV_AdminServeurHttp:
      return Format(LoadResString(SGenreAdminServeurHttp), p, LoadResString(SGenreSuffixeNet));
    case GANV_AdminControleur: return Titre(SGenreAdminControleur, p);
    case GANV_AdminServiceWeb: return Format(LoadResString(SGenreAdminServiceWeb), LoadResString(SGenreServiceWeb), p);
    case GANV_Tarnel:
    case GANV_Indefini: return Titre(SGenreApplication, p);
    case GANV_Surveillant: return Titre(SGenreSurveillant, p);
    case GANV_AdminClientEchangeData:
      return Format(LoadResString(SGenreAdminClientEchangeData), p, LoadResString(SGenreSuffixeData));
    case GANV_ClientEchangeData: return p + LoadResString(SGenreSuffixeData);
    default: return p;
  }
}

String CodeGenreApplication(uint8_t genre) {
  if (genre > EnumRange<TypeGenreApplicationNorvane>::Max) return String();
  return kCodesGenres[genre];
}

uint32_t MillesimeProduitNorvane(TypeProduitNorvane produit, uint32_t m) {
  // Each product has its own scale, so one major number can mean different years: 12 is 2010 for
  // PNV_PELION but 2006 for PNV_OSTRA. A number without a row leaves the switch and is returned
  // unchanged, for instance 21 for PNV_OSTRA.
  switch (produit) {
    case PNV_MARVO:
      if (m == 20 || m == 21) return 2011;
      if (m == 22 || m == 23) return 2012;
      // From 24 on there is one major number per year, 24 being 2013 and 28 being 2017. Before
      // that two consecutive numbers share a year, so they are listed apart.
      if (m >= 24 && m <= 28) return m + 1989;
      break;
    case PNV_OSTRA:
      if (m >= 11 && m <= 16) return m + 1994;
      if (m == 20) return 2011;
      if (m == 22) return 2012;
      if (m >= 24 && m <= 28) return m + 1989;
      break;
    case PNV_PELION:
      // Zero is included: 0 gives 1998 and 12 gives 2010. Majors 0 to 2 therefore give at most
      // 2000, which LibelleApplicationProduit shows as a plain version number rather than as a
      // year.
      if (m <= 12) return m + 1998;
      if (m == 21) return 2011;
      if (m == 23) return 2012;
      if (m >= 24 && m <= 28) return m + 1989;
      break;
    case PNV_TS:
      if (m >= 4 && m <= 15) return m + 2002;
      break;
    default: break;
  }
  return m;
}

TypeEnvironnementDeploiement EnvironnementDepuisTexte(StringView texte) {
  for (size_t i = 0; i < std::size(kMotsEnvironnements); ++i)
    if (SameText(texte, kMotsEnvironnements[i])) return static_cast<TypeEnvironnementDeploiement>(i);
  return edProduction;
}

String TexteEnvironnement(TypeEnvironnementDeploiement environnement) {
  size_t i = static_cast<size_t>(environnement);
  return i < std::size(kMotsEnvironnements) ? kMotsEnvironnements[i] : kMotsEnvironnements[0];
}

// ---------------------------------------------------------------------------

TInformationApplication::TInformationApplication(String code, TypeProduitNorvane produit,
                                                 TypeGenreApplicationNorvane genre, TypeVersion version,
                                                 TypePlateforme plateforme, TypePaysDistribution pays,
                                                 TypeSourceEnvironnementDeploiement source)
    : TAvecInterfaces(true),
      FCode(std::move(code)),
      FProduit(produit),
      FGenre(genre),
      FVersion(std::move(version)),
      FPlateforme(plateforme),
      FPays(pays),
      FSourceEnvironnement(source) {
  // An empty version leaves FMillesime empty; the same test further down keeps a trailing blank
  // off the product name.
  if (!FVersion.EstVide()) FMillesime = UIntToStr(Millesime(FVersion.VersionMajeure()));
  if (FGenre == GANV_Indefini) {
    FNomProduit = FCode;
    FTitre = FCode;
  } else {
    FNomProduit = NomAffichageProduit(FProduit);
    FTitre = TitreApplication(FNomProduit, FGenre);
  }
  FNomProduitEtMillesime = FNomProduit;
  if (!FVersion.EstVide()) FNomProduitEtMillesime += u" " + FMillesime;
  FCodeGenre = CodeGenreApplication(FGenre);
  LireEnvironnement();
}

RefPtr<TInformationApplication> TInformationApplication::CreateExecutable(String code, TypeProduitNorvane produit,
                                                                          TypeGenreApplicationNorvane genre,
                                                                          TypePaysDistribution pays,
                                                                          TypeSourceEnvironnementDeploiement source) {
  return New<TInformationApplication>(std::move(code), produit, genre, VersionExecutable(), PlateformeExecutable(),
                                      pays, source);
}

void TInformationApplication::LireEnvironnement() {
  // Set first so that the early returns below, for a failed registry read or a source with nothing
  // to read, leave production in place.
  FEnvironnement = edProduction;
  try {
    String texte;
    if (FSourceEnvironnement == sedRegistre) {
      if (RegReadString(HKEY_CURRENT_USER, kCleEnvironnementDeploiement, NomFichierExecutable(), texte) !=
          ERROR_SUCCESS)
        return;
    } else if (FSourceEnvironnement == sedVariableEnvironnement) {
      const char* valeur = std::getenv(ToUtf8(kVariableEnvironnementDeploiement).c_str());
      texte = valeur ? FromUtf8(valeur) : String();
    } else {
      return;
    }
    if (!texte.empty()) FEnvironnement = EnvironnementDepuisTexte(texte);
  } catch (...) {
    FEnvironnement = edProduction;
  }
}

void TInformationApplication::SetEnvironnementDeploiement(TypeEnvironnementDeploiement environnement) {
  // The value in memory changes before the registry is touched, so it keeps the new environment
  // even when the write below fails. With a source other than the registry, the change lasts only
  // as long as the instance.
  FEnvironnement = environnement;
  if (FSourceEnvironnement != sedRegistre) return;
  HKEY cle = nullptr;
  // A key that cannot be opened or created ends the call silently, whereas a failed write of the
  // value raises EOSError.
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kCleEnvironnementDeploiement, REG_OPTION_NON_VOLATILE, KEY_WRITE, &cle) !=
      ERROR_SUCCESS)
    return;
  const String nom = NomFichierExecutable();
  const std::vector<uint8_t> donnees = RegistryStringData(TexteEnvironnement(environnement));
  DWORD code = RegSetValueEx(cle, nom, REG_SZ, donnees.data(), static_cast<DWORD>(donnees.size()));
  // The key is closed before the result is examined, so that the exception does not leave the
  // handle open.
  RegCloseKey(cle);
  if (code != ERROR_SUCCESS) throw EOSError(Format(LoadResString(SEchecEcritureRegistre), nom), code);
}

String TInformationApplication::LibelleApplication(uint32_t nbNumeros, TypeOptionsLibelleApplication options) {
  return LibelleApplicationProduit(FVersion, nbNumeros, options, FProduit, FGenre);
}

String TInformationApplication::LibelleApplicationVersion(const TypeVersion& version, uint32_t nbNumeros,
                                                          TypeOptionsLibelleApplication options) {
  return LibelleApplicationProduit(version, nbNumeros, options, FProduit, FGenre);
}

String TInformationApplication::LibelleApplicationProduit(const TypeVersion& version, uint32_t nbNumeros,
                                                          TypeOptionsLibelleApplication options,
                                                          TypeProduitNorvane produit,
                                                          TypeGenreApplicationNorvane genre) {
  // The products that followed MARVO show its versions under their own names.
  if (produit == PNV_MARVO) {
    // Only the first two numbers count: 22.0.5 is shown as PNV_OSTRA and 23.0.1 as PNV_PELION,
    // whatever the instance's product. Other versions take the instance's product if it is one of
    // the three tested here, and stay PNV_MARVO otherwise. This comes first because both the name
    // and the year below depend on the resulting product.
    const TypeVersion deux = TypeVersion::Create(version, 2);
    if (deux == TypeVersion::Create({22, 0}))
      produit = PNV_OSTRA;
    else if (deux == TypeVersion::Create({23, 0}))
      produit = PNV_PELION;
    else if (FProduit == PNV_OSTRA || FProduit == PNV_PELION || FProduit == PNV_PELIONPRIM)
      produit = FProduit;
  }

  String libelle;
  if (!options.Contains(olaSansNom)) {
    // The stored strings are preferred for the instance's own product because, for GANV_Indefini,
    // they hold the code, which rebuilding them from the product would lose.
    if (!options.Contains(olaAvecGenre))
      libelle = produit == FProduit ? FNomProduit : NomAffichageProduit(produit);
    else if (produit != FProduit)
      libelle = TitreApplication(NomAffichageProduit(produit), genre);
    else if (genre == FGenre)
      libelle = FTitre;
    else
      libelle = TitreApplication(FNomProduit, genre);
  }

  if (nbNumeros > 0) {
    const uint32_t annee = MillesimeProduitNorvane(produit, version.VersionMajeure());
    // Without a row in the year table, annee is still the major number, so a small value selects
    // the plain form: PNV_CONSOLEHEBTS 3.1 with a count of 2 adds " - 3.1".
    if (annee <= 2000) {
      // Padding stops at kNumerosLibelleMax: a count beyond is a caller's slip, not a label.
      const uint32_t nombre =
          std::min<uint32_t>(nbNumeros, std::max<uint32_t>(version.Numeros.size(), kNumerosLibelleMax));
      libelle += u" - " + TypeVersion::Create(version, static_cast<int32_t>(nombre)).EnChaine(u".");
    } else {
      // The year replaces the major number, so only the later numbers are joined to it: PNV_TS
      // 10.2.1 adds " 2012" with a count of 1 and " 2012.2.1" with any higher count.
      libelle += u" " + UIntToStr(annee);
      // Every number after the first, whatever the count asked for.
      if (nbNumeros > 1 && version.NombreNumeros() > 1) libelle += u"." + version.EnChaine(u".", 1);
    }
  }

  if (options.Contains(olaAvecPlateforme)) libelle += u" (" + LibellePlateforme(FPlateforme) + u")";
  return libelle;
}

uint32_t TInformationApplication::MillesimeProduit(TypeProduitNorvane produit, uint32_t versionMajeure,
                                                   int32_t decalage) {
  // The offset is converted to unsigned and the addition wraps, which lets a negative offset
  // subtract: PNV_TS version 10 with -1 gives 2011.
  return MillesimeProduitNorvane(produit, versionMajeure) + static_cast<uint32_t>(decalage);
}

uint32_t TInformationApplication::Millesime(uint32_t versionMajeure) {
  return MillesimeProduitNorvane(FProduit, versionMajeure);
}

String TInformationApplication::MillesimeEnChaine(uint32_t versionMajeure) {
  return UIntToStr(Millesime(versionMajeure));
}

// ---------------------------------------------------------------------------

bool ApplicationsIdentiques(IInformationApplication* a, IInformationApplication* b, int32_t nbNumerosVersion) {
  if (!a || !b) return false;
  // Platform and deployment environment are not compared. With a count of 2, versions 24.1.3 and
  // 24.1.9 are the same.
  return a->GetCodeProduit() == b->GetCodeProduit() && a->GetProduit() == b->GetProduit() &&
         a->GetGenreApplication() == b->GetGenreApplication() &&
         TypeVersion::Create(a->GetVersion(), nbNumerosVersion) ==
             TypeVersion::Create(b->GetVersion(), nbNumerosVersion) &&
         a->GetPaysDistribution() == b->GetPaysDistribution();
}

RefPtr<IInformationApplication> GetInformationApplication() {
  return TSingletonDictionnaireExtensions::Get<IInformationApplication>();
}

bool TryGetInformationApplication(RefPtr<IInformationApplication>& info) {
  return TSingletonDictionnaireExtensions::TryGet(info);
}

String UrlRedirectionSite(TypeProduitNorvane produit, const TypeVersion& version, TypePaysDistribution pays,
                          StringView page, StringView langue, StringView drapeau) {
  String format = String(kAdresseRedirection) + kRequeteRedirection;
  if (!drapeau.empty()) format += kRequeteRedirectionDrapeau;
  // Six arguments are passed in every case; without the flag part, no placeholder refers to the
  // last one.
  return Format(format, {CodeRedirectionProduit(produit), String(page), version.EnChaine(u"."),
                         CodePaysDistribution(pays), String(langue), String(drapeau)});
}

String UrlRedirectionSiteApplication(IInformationApplication* info, StringView page, StringView langue,
                                     StringView drapeau) {
  // The identity is read directly, so it must not be null. The link carries exactly four version
  // numbers, however many the identity holds.
  return UrlRedirectionSite(info->GetProduit(), TypeVersion::Create(info->GetVersion(), 4), info->GetPaysDistribution(),
                            page, langue, drapeau);
}

String UrlFaqMotDePasse(IInformationApplication* info, StringView langue, StringView drapeau) {
  return UrlRedirectionSiteApplication(info, u"FaqMotDePasse", langue, drapeau);
}
