// Folders: creation with parents, deletion of content by filter and of whole
// trees, existence; and the search of entries by a Windows wildcard filter that
// `TFile` shares. Paths follow the grammar of NVPath.h; a drive or UNC path has
// no Linux counterpart and is simply absent.
//
// Guarantees: failures never escape (they answer false); a deletion stops at the
// first entry that cannot be deleted, leaving what was already deleted deleted.
// Symbolic links are deleted as links: a deletion never follows a link into the
// folder it points to.
#pragma once

#include <string>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"

// Whether a name matches a filter: "*" any run of characters, "?" one character,
// letters compared without regard to ASCII case; "*.*" matches every name, as it
// does on Windows.
bool CorrespondAuFiltreFichier(StringView nom, StringView filtre);

struct TypeEntreeDossier {
  String Nom;
  bool EstDossier = false;  // a real folder (a link to a folder is not)
};
// The entries of a folder (Linux path) whose names match the filter, "." and ".."
// left out, sorted by name; false when the folder cannot be read.
bool ListerEntreesDossier(const std::string& dossierNatif, StringView filtre, std::vector<TypeEntreeDossier>& entrees);

class TDirectory : public TClasseNonInstanciable {
 public:
  // Creates the folder and its missing parents; true when it exists afterwards,
  // false for an empty path and on any failure.
  static bool CreateDirectory(StringView chemin);
  // Deletes what the filter matches in the folder, folders with their content.
  // True when nothing matches; false at the first failure, and for an empty
  // folder name (which would otherwise name the current folder).
  static bool DeleteContent(StringView dossier, StringView filtre);
  // With `recursif`, the content first ("*.*"); then the folder itself. False when
  // the folder cannot be removed, else the result of the content deletion.
  static bool Delete(StringView dossier, bool recursif);
  static bool Exists(StringView chemin);
};
