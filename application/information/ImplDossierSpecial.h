// `TDossierSpecial`: the special folders of one application. Its two roots
// (common data, documents) are read once, at construction, from the overrides
// of the machine registry, else from the platform's special folders; the
// overrides that the program publishes are written to the registry first.
// The data folder is computed at the first request unless an execution context
// or `SetDossierDonnees` fixed it.
//
// Linux stand-ins: the common-data and documents folders are the settings
// root's "CommonAppData" and "Documents"; the temporary root without "TEMP" is
// the platform's temporary folder. Paths use the separator of their root.
#pragma once

#include "application/information/I_DossierSpecial.h"
#include "application/information/I_InformationApplication.h"
#include "foundation/objects/ObjetInterfacable.h"

class TDossierSpecial : public TAvecInterfaces<TObjetInterfacable, IDossierSpecial> {
  NV_CLASSE(TDossierSpecial, TObjetInterfacable);

 public:
  TDossierSpecial(IInformationApplication* AInformationApplication, IContexteExecution* AContexteExecution = nullptr,
                  ISurchargeRepertoiresWindows* ASurcharges = nullptr);

  String Dossier(TypeRacineDossierSpecial ARacine, TypeNiveauDossierSpecial ANiveau,
                 TypeOptionsDossierSpecial AOptions, StringView ANomFichier) override;
  String DossierGenre(StringView ACodeGenre, TypeRacineDossierSpecial ARacine, TypeNiveauDossierSpecial ANiveau,
                      TypeOptionsDossierSpecial AOptions, StringView ANomFichier) override;
  String DossierContexteExecution(IContexteExecution* AContexte) override;
  String GetDossierDonnees() override;
  bool SetDossierDonnees(StringView ADossier) override;

  const String& RacineDonneesCommunes() const { return FRacineDonneesCommunes; }
  const String& RacineDocuments() const { return FRacineDocuments; }

 private:
  // The version folder: "VERSION 15-0 (2017)", or "VERSION 2024-0" when the
  // vintage is the major number itself.
  String DossierVersion();

  RefPtr<IInformationApplication> FInformationApplication;
  String FDossierDonnees;
  String FRacineDonneesCommunes;
  String FRacineDocuments;
};

// Writes every override as a string value of the machine key; nothing is
// written, and nothing reported, when the key cannot be opened.
void EnregistrerSurcharges(ISurchargeRepertoiresWindows* ASurcharges);
// The overridden roots (empty when not overridden or on any error): the common
// data from the value named with the running executable's folder, else
// "CSIDL_COMMON_APPDATA"; the documents from "CSIDL_MYDOCUMENTS".
void LireSurchargesRepertoires(String& ADonneesCommunes, String& ADocuments);
