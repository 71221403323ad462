// The console's view of the file of local servers, "ListeServeursAdministrables.xml":
// the administered servers of the machine write themselves there when they
// are installed and when they start (the named pipe each one listens on, its
// Windows service, its executable), and list the executables installed. The
// console only reads the file and deletes entries from it.
//
// Guarantees:
// - every access takes a machine-wide named lock shared with the servers,
//   released whatever happens;
// - entries whose executable has disappeared are not returned and are
//   dropped from the file the first time the console reads it;
// - the file names the pipes the console logs into and the programs
//   installed as services: it is trusted only while its owner is root, this
//   user or a user of the product's group (the servers' accounts), nobody but
//   that owner and the product's group can write it, and its folder is not
//   open to everyone; otherwise reading and deleting raise
//   "Le fichier des serveurs locaux ... n'est pas protégé ..." and nothing
//   of it is used or changed;
// - a platform or country name that is not one of the known ones leaves the
//   entry out of the answer (the file is left as it is).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "application/information/I_DossierSpecial.h"
#include "application/information/I_InformationApplication.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "platform/system/KernelObject.h"
#include "serialisation/documents/DomXml.h"

NV_RESOURCESTRING(SFichierServeursLocauxNonProtege,
                  u"Le fichier des serveurs locaux \"%s\" n'est pas protégé : d'autres utilisateurs que les "
                  u"administrateurs du produit peuvent le modifier. Il n'est pas utilisé.");
NV_RESOURCESTRING(SVerrouServeursLocauxImpossible,
                  u"Impossible de créer le verrou du fichier des serveurs locaux \"%s\".");

inline constexpr const char16_t* kNomFichierServeursAdministrables = u"ListeServeursAdministrables.xml";

// One announced server.
struct TypeInfosServeurAdministre {
  String NomTubeNomme;
  String Nom;
  String Descriptif;
  // The key of the entry.
  String IdentifiantServiceWindows;
  String CheminCompletExe;
  TypeVersion Version;
  TypePlateforme Plateforme = win32;
  TypePaysDistribution PaysDistribution = FRANCE;
  String GUID;
};

// One installed executable.
struct TypeInfosExecutable {
  String CheminCompletExe;
  TypeVersion Version;
  TypePlateforme Plateforme = win32;
  TypePaysDistribution PaysDistribution = FRANCE;
};

struct TypeInfosServeurs {
  std::vector<TypeInfosExecutable> InfosExecutables;
  std::vector<TypeInfosServeurAdministre> InfosServeursSignales;
};

// Reads the servers ("SERVEURS/SERVEUR") and executables
// ("EXECUTABLES/EXECUTABLE") under a settings file's root, in document
// order. An element whose executable does not exist (`AExecutableExiste`) is
// removed from the document, and `ARetire` is set.
TypeInfosServeurs LireInfosServeursAdministres(TDomNoeud ARacine,
                                               const std::function<bool(const String&)>& AExecutableExiste,
                                               bool& ARetire);

// "Global\" + the name the identity was given (its code name, not the
// product's display name: the servers of that identity name it so), the
// component, the first two numbers of the version and the two-letter code of
// the country: "Global\NC20240FR" for identity "N", component "C", 2024.0, FRANCE.
String NomMutexServeursAdministrables(IInformationApplication* AInformationApplication, StringView AIDComposant);

class TPersistanceInfosServeursAdministres {
  NV_CLASSE(TPersistanceInfosServeursAdministres, void);

 public:
  // The file lies in the versioned folder of the component `AIDComposant`
  // (created when missing).
  TPersistanceInfosServeursAdministres(RefPtr<IInformationApplication> AInformationApplication,
                                       IDossierSpecial* ADossierSpecial, StringView AIDComposant);
  ~TPersistanceInfosServeursAdministres();
  TPersistanceInfosServeursAdministres(const TPersistanceInfosServeursAdministres&) = delete;
  TPersistanceInfosServeursAdministres& operator=(const TPersistanceInfosServeursAdministres&) = delete;

  // Reads the file (and drops the entries whose executable is gone).
  TypeInfosServeurs GetInfosServeursAdministres();
  // Deletes the server of that Windows-service identifier: true when an
  // entry was deleted and the file written; false, the file untouched, when
  // the file holds no such entry.
  bool SupprimerServeur(StringView AIdentifiantServiceWindows);

  const String& NomFichier() const { return FNomFichier; }
  const String& NomMutex() const { return FNomMutex; }

 private:
  // Raises when the file or its folder may be written by strangers.
  void VerifierProtection() const;

  HANDLE FMutex = 0;
  String FNomMutex;
  String FNomFichier;
  RefPtr<IInformationApplication> FInformationApplication;
};
