// A developer aid: the source file of one of the program's own units, found
// through the project file of the build, and the units that file includes.
//
// The project file is a text file named after the executable with the
// extension ".nvp", written by the build beside each program (see
// assistance/CMakeLists.txt): one line per source file of the program,
// `'<full path>'`. A unit is a source file's name without its extension; its
// key in the project file is that name with ".cpp". The search starts in the
// executable's folder and climbs to the root; the first project file found is
// the only one read.
//
// The includes: the first list holds the units included by the unit's header
// (the ".h" beside its ".cpp"), the second those included by the ".cpp"
// itself; comment lines ("//") among the include lines go into the lists
// lower-cased, the system's headers (<...>) and units the project file does
// not list are left out.
#pragma once

#include <vector>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SProjetIntrouvable, u"Le dpr n'est pas à l'endroit attendu");
NV_RESOURCESTRING(SUniteNonReferencee, u"Cette unité n'est pas référencée dans le dpr de cet exécutable");

inline constexpr char16_t ExtensionFichierProjet[] = u".nvp";
inline constexpr char16_t ExtensionFichierSource[] = u".cpp";

struct TSearchPathUses {
  String FilePath;
  std::vector<String> UsesInterfaces;
  std::vector<String> UsesImplementation;
  String ErrorNotFound;
};

// The unit's source file from the running executable's project file; true
// when the project file lists the unit. ASearch is reset first; with
// AAvecUses false only FilePath and ErrorNotFound are filled. A project or
// source file that cannot be read raises the file error.
bool ResolveUnitPath(StringView AUnite, TSearchPathUses& ASearch, bool AAvecUses);
// The same from the given executable's place.
bool ResolveUnitPathDepuis(StringView AExecutable, StringView AUnite, TSearchPathUses& ASearch, bool AAvecUses);

// The first project line naming the key (upper case) right after an
// apostrophe or a slash, at a position above 2; APath is the line's text from
// its "'/" up to and including the first ".cpp", empty when either is missing
// (the answer stays true).
bool FindUnitInProject(const std::vector<String>& ALignes, StringView ACle, String& APath);
// The key of a unit: its name and ".cpp", in the user's locale upper case.
String CleUnite(StringView AUnite);
// A text's lines (CR, LF or CRLF), as the text reader of the build's files cuts them.
std::vector<String> DecouperLignes(StringView ATexte);
// The two include lists of a unit's header and source texts.
void LireInclusions(const std::vector<String>& ALignesProjet, StringView ATexteEntete, StringView ATexteSource,
                    TSearchPathUses& ASearch);
