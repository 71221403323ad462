/*
 * Runs the start-up steps in order; the finaliser undoes only the names, by handing over an empty
 * map.
 */
#include "drawing/InitialisationDrawing.h"

#include <map>

#include "drawing/glyphs/NVArdelFontCodes.h"
#include "drawing/glyphs/NVArdelFontPolice.h"
#include "drawing/images/NVCurseurs.h"
#include "foundation/diagnostics/Debogage.h"

void InitialiserDrawing() {
  ChargerPoliceArdelFont();
  std::map<char16_t, String> noms;
  // emplace keeps the first name when two icons share a code.
  for (const TArdelFontIcone& icone : ArdelFontIcones()) noms.emplace(icone.Code, icone.Nom);
  TDebuggerListeImage::DefinirNomsCaracteres(std::move(noms));
  InstallCursorLoader();
}

void FinaliserDrawing() { TDebuggerListeImage::DefinirNomsCaracteres({}); }
