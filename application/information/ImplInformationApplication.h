// `TInformationApplication`, the identity of an application, and the functions
// around it: titles and kind codes, vintage years, the comparison of two
// identities, the lookup of the running application's identity and the
// redirection links to the maker's web site.
//
// An instance is immutable once built, except for its deployment environment;
// its read-only operations may then be called from any thread. Reading the
// environment never fails: any error leaves production.
#pragma once

#include "application/information/I_InformationApplication.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"

// Titles of the kinds of application (resources 64352 to 64383 of the program).
NV_RESOURCESTRING(SGenreMonoposte, u"Monoposte");
NV_RESOURCESTRING(SGenreClient, u"Client");
NV_RESOURCESTRING(SGenreServeur, u"Serveur");
NV_RESOURCESTRING(SGenreRelais, u"Relais");
NV_RESOURCESTRING(SGenreSuffixeNet, u".net");
NV_RESOURCESTRING(SGenreControleur, u"Contrôleur");
NV_RESOURCESTRING(SGenreServiceWeb, u"Service web");
NV_RESOURCESTRING(SGenreAdminServeur, u"Administration Serveur");
NV_RESOURCESTRING(SGenreAdminRelais, u"Administration Relais");
NV_RESOURCESTRING(SGenreAdminServeurHttp, u"Administration %s%s");
NV_RESOURCESTRING(SGenreAdminControleur, u"Administration Contrôleur");
NV_RESOURCESTRING(SGenreAdminServiceWeb, u"Administration %s %s");
NV_RESOURCESTRING(SGenreApplication, u"Application");
NV_RESOURCESTRING(SGenreSurveillant, u"Surveillant");
NV_RESOURCESTRING(SGenreAdminClientEchangeData, u"Administration %s%s");
NV_RESOURCESTRING(SGenreSuffixeData, u".data");
NV_RESOURCESTRING(SEchecEcritureRegistre, u"Échec de la définition des données pour '%s'");

// The registry key (current user) of the deployment environment; each value is
// named with an executable's full file name.
inline constexpr const char16_t* kCleEnvironnementDeploiement = u"Software\\Norvane\\EnvironnementDeploiement";
inline constexpr const char16_t* kVariableEnvironnementDeploiement = u"NV_ENVIRONNEMENT";

class TInformationApplication : public TAvecInterfaces<TObjetInterfacable, IInformationApplication> {
  NV_CLASSE(TInformationApplication, TObjetInterfacable);

 public:
  // Every field from the arguments; then the environment is read from `source`.
  TInformationApplication(String code, TypeProduitNorvane produit, TypeGenreApplicationNorvane genre,
                          TypeVersion version, TypePlateforme plateforme, TypePaysDistribution pays,
                          TypeSourceEnvironnementDeploiement source);
  // The same with the running executable's version and platform; the version's
  // reading error propagates.
  static RefPtr<TInformationApplication> CreateExecutable(String code, TypeProduitNorvane produit,
                                                          TypeGenreApplicationNorvane genre, TypePaysDistribution pays,
                                                          TypeSourceEnvironnementDeploiement source);

  TypeVersion GetVersion() override { return FVersion; }
  String GetNomProduit() override { return FNomProduit; }
  String GetNomApplication() override { return FTitre; }
  String GetNomProduitEtMillesime() override { return FNomProduitEtMillesime; }
  String GetCodeProduit() override { return FCode; }
  String GetCodeGenreApplication() override { return FCodeGenre; }
  TypePaysDistribution GetPaysDistribution() override { return FPays; }
  String GetMillesime() override { return FMillesime; }
  TypeProduitNorvane GetProduit() override { return FProduit; }
  TypePlateforme GetPlateforme() override { return FPlateforme; }
  TypeGenreApplicationNorvane GetGenreApplication() override { return FGenre; }
  bool GetPaysDistributionParDefaut() override { return FPaysParDefaut; }
  TypeEnvironnementDeploiement GetEnvironnementDeploiement() override { return FEnvironnement; }
  void SetEnvironnementDeploiement(TypeEnvironnementDeploiement environnement) override;
  String LibelleApplication(uint32_t nbNumeros, TypeOptionsLibelleApplication options) override;
  String LibelleApplicationVersion(const TypeVersion& version, uint32_t nbNumeros,
                                   TypeOptionsLibelleApplication options) override;
  String LibelleApplicationProduit(const TypeVersion& version, uint32_t nbNumeros,
                                   TypeOptionsLibelleApplication options, TypeProduitNorvane produit,
                                   TypeGenreApplicationNorvane genre) override;
  uint32_t MillesimeProduit(TypeProduitNorvane produit, uint32_t versionMajeure, int32_t decalage) override;
  uint32_t Millesime(uint32_t versionMajeure) override;
  String MillesimeEnChaine(uint32_t versionMajeure) override;
  bool EnvironnementDeploiementModifiable() override { return FSourceEnvironnement != sedAucune; }

 protected:
  bool FPaysParDefaut = false;

 private:
  void LireEnvironnement();

  String FCode;
  TypeProduitNorvane FProduit;
  TypeGenreApplicationNorvane FGenre;
  TypeVersion FVersion;
  TypePlateforme FPlateforme;
  TypePaysDistribution FPays;
  TypeEnvironnementDeploiement FEnvironnement = edProduction;
  TypeSourceEnvironnementDeploiement FSourceEnvironnement;
  String FMillesime;
  String FNomProduit;
  String FTitre;
  String FNomProduitEtMillesime;
  String FCodeGenre;
};

// The title of a kind of application built from a product name ("Administration
// Service web TESSARO"); the name alone for a kind outside the enumeration.
String TitreApplication(StringView nomProduit, uint8_t genre);
// The code of a kind ("ADMINSERVICEWEB"); empty for GANV_Indefini and outside
// the enumeration.
String CodeGenreApplication(uint8_t genre);
// The vintage year of a product's major version number (the number itself
// where the product's table has no row for it).
uint32_t MillesimeProduitNorvane(TypeProduitNorvane produit, uint32_t versionMajeure);
// The environment named by a text ("production", "staging", "development",
// any case); production for any other text.
TypeEnvironnementDeploiement EnvironnementDepuisTexte(StringView texte);
// The word of an environment ("staging").
String TexteEnvironnement(TypeEnvironnementDeploiement environnement);

// True when both identities have the same code name (exact), product, kind,
// version cut or padded to `nbNumerosVersion` numbers, and country; false when
// either is missing.
bool ApplicationsIdentiques(IInformationApplication* a, IInformationApplication* b, int32_t nbNumerosVersion);

// The running application's identity, from the process-wide extension
// dictionary; raises "Extension non recensée ..." when none is registered.
RefPtr<IInformationApplication> GetInformationApplication();
bool TryGetInformationApplication(RefPtr<IInformationApplication>& info);

// The address of a page of the maker's web site, through its redirection page
// ("/redirect.php?produit=...&page=...&version=...&distrib=...&lg=..." and
// "&flag=..." when a flag is given). Values are put in as they are.
String UrlRedirectionSite(TypeProduitNorvane produit, const TypeVersion& version, TypePaysDistribution pays,
                          StringView page, StringView langue, StringView drapeau);
// The same for an application's product, country and four-number version.
String UrlRedirectionSiteApplication(IInformationApplication* info, StringView page, StringView langue,
                                     StringView drapeau);
// The help page of the password rules.
String UrlFaqMotDePasse(IInformationApplication* info, StringView langue, StringView drapeau);
