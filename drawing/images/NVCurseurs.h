// The program's own mouse cursors, numbers 1 to 42 of the screen's cursor
// table, loaded at the application's start-up from resources of type
// "CURSOR" (a .cur file, or an .ani whose first frame is shown) named as the
// table below says. A name the program carries no picture for shows the
// nearest standard shape (pointing hand, drag, split, forbidden...), never
// nothing. And the blocking-wait service of the extension dictionary.
#pragma once

#include <span>

#include "foundation/system/I_Attente.h"
#include "platform/forms/core/Types.h"

inline constexpr char16_t kTypeRessourceCurseur[] = u"CURSOR";

struct TCurseurProgramme {
  forms::TCursor Numero;
  const char16_t* NomRessource;
  // Shown when the program has no picture of that name.
  forms::TCursor Standard;
};
// The 42 cursors in their loading order (2 before 1; 17 after 14).
std::span<const TCurseurProgramme> CurseursProgramme();

// Fills the screen's cursor table (raises nothing; a damaged picture is
// treated as a missing one).
void LoadCustomCursors();
// Chains LoadCustomCursors to the application's start-up routines (after
// those chained before); once, however often it is called.
void InstallCursorLoader();

// The blocking wait published in the extension dictionary ("Extension non
// recensée" when there is none).
RefPtr<IAttente> GetIAttente();
