// The folders of the program's data: every file kept outside the installation
// (settings, lists of servers, journals, downloaded data) lives in a tree named
// after the maker, the product, the kind of application and its version, under
// one of three roots. `IDossierSpecial` computes these folders; the application
// publishes one in the process-wide extension dictionary, where
// `GetServiceDossierSpecial` finds it.
//
// Folders are answered with a trailing separator. Overrides of the roots come
// from the machine registry ("SOFTWARE\Norvane\SurchargeRepertoiresWindows"),
// read once when the service is built.
#pragma once

#include <cstdint>
#include <vector>

#include "application/information/I_ContexteExecution.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

// How deep a folder goes below its root.
NV_ENUM(TypeNiveauDossierSpecial, NDS_Societe, NDS_Produit, NDS_Application, NDS_ApplicationCommun,
        NDS_AppliVersionnee);
// The root of a folder; any other value means no root (the binaries folder).
NV_ENUM(TypeRacineDossierSpecial, rdsDonneesCommunes, rdsDocuments, rdsTemporaire);
// odsCreer creates the folder and its parents; odsAvecPays adds the country's code.
NV_ENUM(TypeOptionDossierSpecial, odsCreer, odsAvecPays);
NV_SET(TypeOptionsDossierSpecial, TypeOptionDossierSpecial);
static_assert(sizeof(TypeOptionsDossierSpecial) == 1);

// The machine key of the roots' overrides, and the names of its two usual values.
inline constexpr const char16_t* kCleSurchargeRepertoiresWindows = u"SOFTWARE\\Norvane\\SurchargeRepertoiresWindows";
inline constexpr const char16_t* kSurchargeDonneesCommunes = u"CSIDL_COMMON_APPDATA";
inline constexpr const char16_t* kSurchargeDocuments = u"CSIDL_MYDOCUMENTS";

struct IDossierSpecial : IInterface {
  NV_IID("{97D44588-E77B-4674-AF7C-41BC63C241CF}", IInterface);
  // DossierGenre with the application's own kind code.
  virtual String Dossier(TypeRacineDossierSpecial ARacine, TypeNiveauDossierSpecial ANiveau,
                         TypeOptionsDossierSpecial AOptions, StringView ANomFichier) = 0;
  virtual String DossierGenre(StringView ACodeGenre, TypeRacineDossierSpecial ARacine,
                              TypeNiveauDossierSpecial ANiveau, TypeOptionsDossierSpecial AOptions,
                              StringView ANomFichier) = 0;
  // The root folder of an execution context (not created).
  virtual String DossierContexteExecution(IContexteExecution* AContexte) = 0;
  // The process's data folder, computed at the first request.
  virtual String GetDossierDonnees() = 0;
  // Replaces the data folder and creates it; whether the creation succeeded.
  virtual bool SetDossierDonnees(StringView ADossier) = 0;
};

// Overrides of the roots that a program publishes; written to the registry when
// the special folders are built.
struct ISurchargeRepertoiresWindows : IInterface {
  NV_IID("{1C6F6A39-13C0-40E9-8FBC-2F9536F49FFA}", IInterface);
  // False, the first folder kept, when the name is already there.
  virtual bool AjouterSurcharge(StringView ANom, StringView ADossier) = 0;
  virtual std::vector<String> GetNomsSurcharges() = 0;
  // Raises the dictionary's missing-key error for an unknown name.
  virtual String GetSurcharge(StringView ANom) = 0;
};

// The special-folders service of the process-wide extension dictionary; raises
// "Extension non recensée ..." when none is registered.
RefPtr<IDossierSpecial> GetServiceDossierSpecial();

// The internal folder of an executable's option files: the common-data root (as
// overridden), "Norvane", "_Interne", "Applications", then the executable's full
// name without extension, "\" as "#" and ":" removed (the running executable
// when AExecutable is empty), with a trailing separator.
String DossierInterneApplication(StringView AExecutable = {});
