// The identity of the maker's own executables, and the console's.
//
// The distribution country is read from the installation: a file beside the
// executable (in its binaries folder) or in its installation's data folder
// (/usr/share/<program>/, FichierDonneesProgramme), named like it with the
// extension ".distrib", holding "paysdistribution=<country>" (any case, blanks and line
// breaks around it ignored). A missing, unreadable or unrecognised file gives
// the default country with the default-country flag set; it never fails.
#pragma once

#include "application/information/ImplInformationApplication.h"

class TInformationApplicationCommuneNorvane : public TInformationApplication {
  NV_CLASSE(TInformationApplicationCommuneNorvane, TInformationApplication);

 public:
  // The product's code name and the running executable's version and platform;
  // the country from the distribution file when `lireDistribution`, else
  // `paysParDefaut`. The version's reading error propagates.
  TInformationApplicationCommuneNorvane(TypeProduitNorvane produit, TypeGenreApplicationNorvane genre,
                                        bool lireDistribution, TypePaysDistribution paysParDefaut,
                                        TypeSourceEnvironnementDeploiement source);
  // The same with the distribution file given (empty: none is read).
  TInformationApplicationCommuneNorvane(TypeProduitNorvane produit, TypeGenreApplicationNorvane genre,
                                        StringView fichierDistribution, TypePaysDistribution paysParDefaut,
                                        TypeSourceEnvironnementDeploiement source);

 private:
  struct TPaysInstallation {
    TypePaysDistribution Pays;
    bool ParDefaut;
  };
  static TPaysInstallation LirePaysInstallation(StringView fichier, TypePaysDistribution paysParDefaut);
  TInformationApplicationCommuneNorvane(TypeProduitNorvane produit, TypeGenreApplicationNorvane genre,
                                        TPaysInstallation pays, TypeSourceEnvironnementDeploiement source);
};

// The distribution file of the running executable.
String FichierDistribution();
// The country a distribution file names; false when the file is missing,
// unreadable or names no country (the text, trimmed of characters up to the
// blank and upper-cased, must be "PAYSDISTRIBUTION=" and a country's name).
bool LirePaysDistribution(StringView fichier, TypePaysDistribution& pays);

// The console's identity: TESSARO, "Administration Service web", the country
// from the distribution file (France by default), always in production.
RefPtr<IInformationApplication> CreerInformationApplicationConsole();
