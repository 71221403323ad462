// The per-user personalisation streams of a base: display settings, list
// layouts and the like that belong to one user of one base, kept beside the
// base file, one file per (user kind, user ident, client product):
//
//   <folder of the base>/<name of the base>/UTILISATEURS/KK_IIIIIIII_PP.util
//
// (two, eight and two upper-case hexadecimal digits). A pending stream of the
// same name with the extension "imp" (left there by an import) is appended to
// the user's stream when it is read, behind the tail "FimP" (the Cardinal
// 1349347654) and as one embedded stream (Int32 size, then the bytes); the
// next save, which is expected to hold it, deletes it.
//
// The paths follow the program's path grammar (foundation/system/NVPath.h):
// a separator added follows the style of the base's path. A save replaces the
// ".util" file safely (never half-written); file errors raise the file
// library's exceptions (EFOpenError, EFCreateError, EInOutError).
#pragma once

#include <cstdint>
#include <vector>

#include "application/information/Type_ProduitNorvane.h"
#include "foundation/texts/Flux.h"
#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

// A file operation of the base's files that failed (a read cut short, a copy
// or a deletion refused).
NV_EXCEPTION_CLASS(EInOutError, Exception);

NV_RESOURCESTRING(SSuppressionFichierImpossible, u"Impossible de supprimer le fichier %s");
NV_RESOURCESTRING(SLectureFichierIncomplete, u"Lecture incomplète du fichier %s");

inline constexpr char16_t kDossierUtilisateurs[] = u"UTILISATEURS";
inline constexpr char16_t kExtensionFluxUtilisateur[] = u"util";
inline constexpr char16_t kExtensionFluxEnAttente[] = u"imp";
// The four bytes "FimP" read as a little-endian Cardinal.
inline constexpr uint32_t kMarqueurFluxEnAttente = 1349347654u;

// The name of a base file without folder nor extension, trimmed of blanks.
String NomBaseSansExtension(StringView ANomBase);
// The folder of the base file (with its separator), then that name: for
// "/bases/Nom.ext" "/bases/Nom"; a path without extension gives itself.
String DossierBaseSansExtension(StringView ANomBase);
// The base folder, then "UTILISATEURS".
String DossierFichiersUtilisateurs(StringView ANomBase);
// "*.*" in the users' folder.
String MasqueFichiersUtilisateurs(StringView ANomBase);
// The stream file of a user: "%.2x_%.8x_%.2x." and the extension, in the users' folder.
String NomFichierFluxUtilisateur(StringView ANomBase, uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                 TypeProduitNorvane AGenreClient, StringView AExtension);
// Every entry of the users' folder that is not a folder, as the folder's path
// followed by the entry's name, sorted by name; none when the folder is absent.
std::vector<String> ListerFichiersUtilisateurs(StringView ANomBase);

class TGestionnaireFluxPersonnalisationsUtilisateur {
 public:
  // The user's stream: empty without ".util" file (even when an ".imp" one
  // exists); with an ".imp" file, its content after the tail. Neither file changes.
  TBytes RecupererFlux(StringView ANomBase, uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                       TypeProduitNorvane AGenreClient);
  // Creates the users' folder when missing, replaces the ".util" file by the
  // stream, then deletes the ".imp" file ("Impossible de supprimer le fichier
  // %s" when it stays: a later read would add its content twice).
  void SauverFlux(const TBytes& AFlux, StringView ANomBase, uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                  TypeProduitNorvane AGenreClient);
};
