// Paths: the program's own path operations (`TPath`), the folder of the
// executable with the development layout of build folders, and the temporary
// folder.
//
// Path grammar. Paths are texts in the Windows grammar that the rest of the
// program speaks, mapped to Linux underneath:
// - Both "\" and "/" separate folders on input. A separator that these functions
//   add follows the path it extends: "/" when the text so far uses "/" only, else
//   "\". So "a\" + "b" gives "a\b" and "/home/u" + "b" gives "/home/u/b".
// - A drive is "X:" (any character followed by a colon, as the class library
//   reads it) or a UNC root "\\server\share". Such paths stay texts: they have no
//   Linux counterpart, and file operations on them fail as a missing path
//   (`CheminNatif` answers empty; ERROR_PATH_NOT_FOUND, or ERROR_BAD_NETPATH for UNC).
// - A rooted path ("\x" or "/x") is absolute: Linux has one root, so it counts as
//   a path with a drive of its own where `Make` and `Combine` ask for one.
// - Every other path is relative to the current folder; its Linux form is the
//   text with every "\" turned into "/". Names never contain "\" on our side.
// - Case is kept and significant, as Linux compares names; only `RepertoireCommun`
//   compares without regard to case, as its contract says.
// Nothing here adds long-path prefixes.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/WinError.h"

NV_RESOURCESTRING(SCaracteresInterditsChemin, u"%0:s contient des caractères interdits.");

// ---- Grammar helpers ----
inline bool EstSeparateurChemin(char16_t c) { return c == u'\\' || c == u'/'; }
// The separator to add after `chemin`: "/" when it uses "/" only, else "\".
char16_t SeparateurPour(StringView chemin);
// The drive part ("C:" or "\\server\share"), empty when none.
String ExtraireLecteur(StringView chemin);
// Whether the path names its own drive or root (drive, UNC or rooted path).
bool APropreLecteur(StringView chemin);
// The folder part with its trailing separator ("" for a bare name).
String ExtraireDossier(StringView chemin);
// The last component.
String ExtraireNomFichier(StringView chemin);
// The path with a trailing separator, added only when missing (an empty path stays empty).
String AvecSeparateurFinal(StringView chemin);
// The absolute form: relative paths against the current folder, "." and ".."
// resolved, the separators of the path's style.
String CheminComplet(StringView chemin);

// ---- Between the grammar and Linux ----
// The Linux path (UTF-8) for a path; false, with ERROR_PATH_NOT_FOUND (drive) or
// ERROR_BAD_NETPATH (UNC), when it has no Linux counterpart.
bool EssayerCheminNatif(StringView chemin, std::string& natif, DWORD* erreur = nullptr);
// The same, empty when there is no Linux counterpart.
std::string CheminNatif(StringView chemin);
// A Linux path as the program's text (it is valid in the grammar as it stands).
String CheminDepuisNatif(std::string_view natif);

class TPath : public TClasseNonInstanciable {
 public:
  // The file name alone when the folder is empty or the name has its own drive;
  // else the folder, a separator when missing, and the name. `developper` makes
  // the result absolute against the current folder.
  static String Make(StringView dossier, StringView nomFichier, bool developper = false);
  // Joins the parts; a part with its own drive drops the parts before it; empty
  // parts are skipped. A part holding `"`, `<`, `>`, `|` or a control character
  // raises EArgumentException "%0:s contient des caractères interdits.".
  static String Combine(std::span<const String> parties);
  static String Combine(std::initializer_list<StringView> parties);
  // Whether a file or a folder of that name exists.
  static bool Exists(StringView chemin);
  // The common leading folder of two paths, compared without regard to case and
  // taken from the first path, ending with its separator; empty when none.
  static String RepertoireCommun(StringView a, StringView b);
  // Every %NOM% replaced by the environment variable NOM (an exact name first,
  // else a name differing only by case, as Windows names are); unknown
  // references stay as written.
  static String SubstituerVariablesDEnvironnement(StringView chemin);
};

// A data file of a program (its resources, its distribution file) named
// `nomFichier`: beside the program file when it is there (a build folder, a
// copy), else in the data folder of the installation the program belongs to,
// "../share/<program>/" from the program's folder (/usr/share/norvane-console/
// for /usr/bin/norvane-console, also under any root the package is unpacked
// to); the path beside the program when neither exists.
String FichierDonneesProgramme(StringView cheminExecutable, StringView nomFichier);

// The temporary folder ($TMPDIR when absolute, else /tmp), with its trailing separator.
String RepertoireTemporaire();

// The folder of a module and, in the development layout X\bin\<configuration>\win64\,
// the bin folder with its platform and configuration.
struct TypeNomEtPlateformeDossierBin {
  String Nom;            // the folder, with a trailing separator
  String Plateforme;     // "win64" or empty
  String Configuration;  // the build configuration folder name, or empty

  // Fills an empty record for a module choice (true: the main executable, false:
  // the module holding this code, the same file in this program); a filled record
  // is not changed.
  void Init(bool principal);
  // The rule itself, from the module's folder (with its trailing separator).
  void InitDepuisDossier(StringView dossierModule);
};

// The cached record of a module choice, filled on first use.
const TypeNomEtPlateformeDossierBin& NomEtPlateformeDossierBin(bool principal = true);
// The folder of the executable (the bin folder in the development layout).
String RepertoireModule(bool principal = true);
// `RepertoireModule`, the name and a separator, then the platform and a
// separator when there is one: "X\bin\icu\win64\" in the development layout.
String CheminDansDossierBin(StringView nom, bool principal = true);
