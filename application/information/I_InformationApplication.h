// What a program of the maker is: its product, its kind of application, its
// version and platform, the distribution country of the installation and its
// deployment environment; and the names under which applications are shown,
// logged and stored. The console's own information is published in the
// process-wide extension dictionary (GetInformationApplication); instances
// that describe other applications (administered servers, offered updates)
// are built with the same class.
#pragma once

#include <cstdint>

#include "application/information/InfosVersionExecutable.h"
#include "application/information/Type_PaysDistribution.h"
#include "application/information/Type_ProduitNorvane.h"
#include "application/information/Version.h"
#include "platform/core/Interface.h"
#include "platform/core/TypeInfo.h"

// The kinds of application; the ordinals cross the wire: never reorder them.
NV_ENUM(TypeGenreApplicationNorvane, GANV_Monoposte, GANV_Client, GANV_ServeurDonnees, GANV_Relais, GANV_ServeurHttp,
        GANV_Controleur, GANV_ServiceWeb, GANV_AdminServeurDonnees, GANV_AdminRelais, GANV_AdminServeurHttp,
        GANV_AdminControleur, GANV_AdminServiceWeb, GANV_Tarnel, GANV_Indefini, GANV_Surveillant,
        GANV_AdminClientEchangeData, GANV_ClientEchangeData);

NV_ENUM(TypeEnvironnementDeploiement, edProduction, edStaging, edDevelopment);

// Where the deployment environment is read: nowhere (always production), a
// per-user registry value, or the environment variable "NV_ENVIRONNEMENT".
NV_ENUM(TypeSourceEnvironnementDeploiement, sedAucune, sedRegistre, sedVariableEnvironnement);

// Options of the labels, one byte: olaSansNom (bit value 1) leaves the name
// out, olaAvecGenre (2) names the kind of application, olaAvecPlateforme (16)
// adds the platform in brackets. Ordinals 2 and 3 carry no option.
NV_ENUM(TypeOptionLibelleApplication, olaSansNom, olaAvecGenre, olaInutilisee2, olaInutilisee3, olaAvecPlateforme);
NV_SET(TypeOptionsLibelleApplication, TypeOptionLibelleApplication);
static_assert(sizeof(TypeOptionsLibelleApplication) == 1);

struct IInformationApplication : IInterface {
  NV_IID("{41B4E225-CED0-495C-8AA0-9C63DEE25A94}", IInterface);

  virtual TypeVersion GetVersion() = 0;
  // The display name of the product.
  virtual String GetNomProduit() = 0;
  // The title: the kind of application with the product's name.
  virtual String GetNomApplication() = 0;
  // The product's name, then " " and the vintage when the version is not empty.
  virtual String GetNomProduitEtMillesime() = 0;
  // The code name given at creation.
  virtual String GetCodeProduit() = 0;
  // The code of the kind ("ADMINSERVICEWEB"), which names folders.
  virtual String GetCodeGenreApplication() = 0;
  virtual TypePaysDistribution GetPaysDistribution() = 0;
  // The vintage year of the version, in decimal; empty for the empty version.
  virtual String GetMillesime() = 0;
  virtual TypeProduitNorvane GetProduit() = 0;
  virtual TypePlateforme GetPlateforme() = 0;
  virtual TypeGenreApplicationNorvane GetGenreApplication() = 0;
  // True when the installation named no country and the default was taken.
  virtual bool GetPaysDistributionParDefaut() = 0;
  virtual TypeEnvironnementDeploiement GetEnvironnementDeploiement() = 0;
  // Changes the environment, and stores it where it is read from when that is
  // the registry (a write error propagates).
  virtual void SetEnvironnementDeploiement(TypeEnvironnementDeploiement environnement) = 0;
  // The label of this application with its own version.
  virtual String LibelleApplication(uint32_t nbNumeros, TypeOptionsLibelleApplication options) = 0;
  // The label of this application with another version.
  virtual String LibelleApplicationVersion(const TypeVersion& version, uint32_t nbNumeros,
                                           TypeOptionsLibelleApplication options) = 0;
  // The label of any product and kind.
  virtual String LibelleApplicationProduit(const TypeVersion& version, uint32_t nbNumeros,
                                           TypeOptionsLibelleApplication options, TypeProduitNorvane produit,
                                           TypeGenreApplicationNorvane genre) = 0;
  // The vintage year of a major version number of a product, plus `decalage`.
  virtual uint32_t MillesimeProduit(TypeProduitNorvane produit, uint32_t versionMajeure, int32_t decalage) = 0;
  // The vintage year of a major version number of this product.
  virtual uint32_t Millesime(uint32_t versionMajeure) = 0;
  virtual String MillesimeEnChaine(uint32_t versionMajeure) = 0;
  // True when the environment is read from somewhere (the source is not sedAucune).
  virtual bool EnvironnementDeploiementModifiable() = 0;
};
