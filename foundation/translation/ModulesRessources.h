// Resource modules: our stand-in for the resources that Windows keeps inside
// executables and resource libraries. A module's resources live in a bundle file
// (format in docs/resources.md) built from `resources/` at build time: typed,
// named resources per language identifier (RCDATA "CHAINES", RCDATA "DRC", the
// STRING table of the module's own texts) and a file version.
//
// - `TFichierRessources` reads and writes one bundle; a damaged bundle is never
//   read in part: reading raises EFichierRessources with the reason.
// - Bundles are "loaded as data files" and get a handle (`HMODULE`), as resource
//   libraries are; every load gets its own handle, freed by `LibererModule`.
// - The process's module list (the executable, and any run-time package) is kept
//   here, each with its resource module, looked up lazily on first use through
//   the loader that the translation hooks install; a module whose loader answers
//   none keeps itself as its resource module.
// - The program's command line is given by the application through a provider
//   (the default reads the process's own), so this layer needs nothing above it.
// All functions may be called from any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

using HMODULE = uintptr_t;  // 0: none
using LANGID = uint16_t;
using TOctets = std::vector<uint8_t>;

NV_EXCEPTION_CLASS(EFichierRessources, Exception);
NV_RESOURCESTRING(SFichierRessourcesInvalide, u"Le fichier de ressources \"%s\" est invalide : %s");
NV_RESOURCESTRING(SFichierRessourcesIllisible, u"Impossible de lire le fichier de ressources \"%s\".");
NV_RESOURCESTRING(SFichierRessourcesEcriture, u"Impossible d'écrire le fichier de ressources \"%s\". %s");

// Resource types used by the program.
inline constexpr char16_t RT_RCDATA_NOM[] = u"RCDATA";
inline constexpr char16_t RT_STRING_NOM[] = u"STRING";

struct TypeRessource {
  String Type;      // "RCDATA", "STRING"... (compared without regard to case)
  String Nom;       // resource name; for STRING the decimal identifier
  LANGID Langue = 0;
  TOctets Donnees;  // RCDATA: raw bytes; STRING: the text in UTF-8
};

class TFichierRessources {
 public:
  String Version;  // "1.0.0.0", empty when the bundle has none
  std::vector<TypeRessource> Ressources;

  // Raises EFichierRessources (missing file, bad header, truncated payload...).
  static TFichierRessources Lire(StringView chemin);
  // Parses bytes; `chemin` only names the bundle in the error.
  static TFichierRessources Decoder(const TOctets& octets, StringView chemin);
  TOctets Encoder() const;
  // Through the atomic writer (EcritureFichierSure.h): never half-written, and
  // a file this process may not write is refused with the system's reason.
  void Ecrire(StringView chemin) const;

  const TypeRessource* Trouver(StringView type, StringView nom, LANGID langue) const;
  // Any language; the first in file order.
  const TypeRessource* TrouverToutesLangues(StringView type, StringView nom) const;
  // The languages of a resource, in file order.
  std::vector<LANGID> Langues(StringView type, StringView nom) const;
  void AjouterTexte(StringView type, StringView nom, LANGID langue, StringView texte);
};

// ---- Loads -------------------------------------------------------------------------
// A bundle loaded as a data file; 0 with the thread's last error set
// (ERROR_FILE_NOT_FOUND, ERROR_BAD_FORMAT) on failure.
HMODULE ChargerModuleDonnees(StringView chemin);
bool LibererModule(HMODULE module);
// The file of a loaded module or of a module of the process; empty when unknown.
String NomFichierModule(HMODULE module);
// The bundle's content, or false when the handle is unknown.
bool ContenuModule(HMODULE module, const TFichierRessources*& contenu);
// The module's version ("" without one).
String VersionModule(HMODULE module);
// A resource's bytes; false when absent.
bool TrouverRessource(HMODULE module, StringView type, StringView nom, LANGID langue, TOctets& donnees);
bool TrouverRessourceToutesLangues(HMODULE module, StringView type, StringView nom, TOctets& donnees);
// False with ERROR_INVALID_HANDLE for an unknown handle.
bool EnumererLanguesRessource(HMODULE module, StringView type, StringView nom, std::vector<LANGID>& langues);
// The module's own STRING text of that identifier (any language), empty when absent.
String ChargerChaineTable(HMODULE module, uint32_t identifiant);
// Version of a bundle file without keeping it loaded ("" without one or unreadable).
String VersionFichierModule(StringView chemin);

// ---- The process's modules ------------------------------------------------------------
// The program's own handle, as the stream layer names it (module 0 means it too).
HMODULE ModulePrincipal();
// Starts the list afresh with the executable `cheminExecutable`, whose own
// resources are its bundle "<name>.nvres" when it exists, beside it or in its
// installation's data folder (FichierDonneesProgramme). Every
// resource module attached before is freed. By default the list holds the
// running executable.
void InitialiserModulesProcessus(StringView cheminExecutable);
// Adds a run-time package (its bundle at `cheminBundle`); answers its handle.
HMODULE AjouterModuleProcessus(StringView nomFichier, StringView cheminBundle);
std::vector<HMODULE> ModulesProcessus();
// The resource module of a module: looked up on first use through the loader
// (below), the module itself when the loader answers none.
HMODULE FindResourceHInstance(HMODULE module);
// The recorded resource module, looking nothing up (0 when not yet determined).
HMODULE ResInstanceEnregistree(HMODULE module);
// Replaces the recorded resource module; the module takes the load over.
void DefinirResInstance(HMODULE module, HMODULE ressources);

using TChargeurModuleRessources = HMODULE (*)(StringView nomFichierModule);
TChargeurModuleRessources DefinirChargeurModuleRessources(TChargeurModuleRessources chargeur);

// ---- Program information given by the application --------------------------------------
using TFournisseurLigneDeCommande = std::vector<String> (*)();
// nullptr restores the default (the process's own command line, program first).
void DefinirFournisseurLigneDeCommande(TFournisseurLigneDeCommande fournisseur);
std::vector<String> LigneDeCommandeProgramme();
// "-X" or "/X" exactly, as the application's command line reads switches.
bool ParametrePresentProgramme(StringView commutateur);
// The parameter after the switch.
bool ValeurParamProgramme(StringView commutateur, String& valeur);
// The parameters joined by blanks, program included.
String TexteLigneDeCommandeProgramme();
// The running application's version ("" until the application gives it).
void DefinirVersionApplication(StringView version);
String VersionApplication();

// Whole decimal numbers with optional sign; raises EConvertError
// "'%s' n'est pas une valeur entière correcte".
NV_RESOURCESTRING(SInvalidInteger, u"'%s' n'est pas une valeur entière correcte");
int64_t StrToIntRessources(StringView texte);
