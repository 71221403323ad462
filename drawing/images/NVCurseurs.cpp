/*
 * Fills the screen's cursor table from one constant table that pairs a cursor number with a
 * resource name and a standard shape. InstallCursorLoader only registers LoadCustomCursors; the
 * loading happens when the application runs its start-up routines, so the registration has to come
 * before that. For an entry, the resource bytes are looked up and turned into a cursor handle, and
 * a zero handle at any point leads to the standard shape. The blocking-wait accessor is separate
 * and shares no state with the cursors.
 */
#include "drawing/images/NVCurseurs.h"

#include <iterator>

#include "drawing/images/NVPNGImage.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/translation/ModulesRessources.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/core/WinApi.h"

using namespace forms;

namespace {

// Marking cursors (attendance, clicks) point; brushes aim; moves drag;
// refusals forbid; the resize handles split.
constexpr TCurseurProgramme kCurseursProgramme[] = {
    {2, u"CurseurClicDroit", crHandPoint},
    {1, u"CurseurDoubleClic", crHandPoint},
    {3, u"CurseurFlecheAvecPoigneeVersLeBas", crSizeNS},
    {4, u"CurseurFlecheAvecPoigneeVersLeHaut", crSizeNS},
    {5, u"CurseurFlecheAvecPoigneeDoubleVerticale", crVSplit},
    {6, u"CurseurFlecheAvecPoigneeVersLaDroite", crSizeWE},
    {7, u"CurseurFlecheAvecPoigneeVersLaGauche", crSizeWE},
    {8, u"CurseurFlecheAvecPoigneeDoubleHorizontale", crHSplit},
    {9, u"CurseurAbsence", crHandPoint},
    {10, u"CurseurRetard", crHandPoint},
    {11, u"CurseurEclusion", crHandPoint},
    {12, u"CurseurSensInterdit", crNo},
    {13, u"CurseurPinceau", crCross},
    {14, u"CurseurPinceauBleu", crCross},
    {17, u"CurseurPinceauBleuClair", crCross},
    {15, u"CurseurPinceauMagenta", crCross},
    {16, u"CurseurPinceauViolet", crCross},
    {18, u"CurseurPinceauOrange", crCross},
    {19, u"CurseurPinceauRouge", crCross},
    {20, u"CurseurPinceauVert", crCross},
    {21, u"CurseurCliclong", crHandPoint},
    {22, u"CurseurMainOuverte", crSizeAll},
    {23, u"CurseurCreationCours", crCross},
    {24, u"CurseurInfirmerie", crHandPoint},
    {25, u"CurseurClic", crHandPoint},
    {26, u"CurseurPinceauGris", crCross},
    {27, u"CurseurAssistantActive", crHelp},
    {28, u"CurseurPeriodeCloturee", crNo},
    {29, u"CurseurPinceauBlanc", crCross},
    {30, u"CurseurCtrl+Clic", crHandPoint},
    {31, u"CurseurInclureDans", crDrag},
    {32, u"CurseurDeplacerIci", crDrag},
    {33, u"CurseurCalcul2", crAppStart},
    {34, u"CurseurDevoirCloture", crNo},
    {35, u"CurseurSilhouetteEleve", crHandPoint},
    {36, u"CurseurAppelVerrouille", crNo},
    {37, u"CurseurSeuil", crSizeNS},
    {38, u"CurseurActionImpossible", crNo},
    {39, u"CurseurChangerGroupe", crDrag},
    {40, u"CurseurChangerListe", crDrag},
    {41, u"CurseurChangerOrdre", crSizeNS},
    {42, u"CurseurSuppression", crHandPoint},
};
// An entry added or removed without changing OwnCursorCount stops the build here. The check covers
// the count only: a number used twice would pass, and the later entry would replace the earlier
// one.
static_assert(static_cast<int>(std::size(kCurseursProgramme)) == OwnCursorCount);

// The picture of that name among the program's resources; 0 without one.
HCURSOR CurseurDesRessources(StringView nom) {
  TOctets octets;
  if (!TrouverRessourceToutesLangues(ModuleRessourcesImages(), kTypeRessourceCurseur, nom, octets)) return 0;
  // Bytes that cannot be decoded raise an exception, which becomes 0 here so that one damaged
  // picture does not stop the loading of the cursors after it.
  try {
    return CreateCursorFromData(octets.data(), octets.size());
  } catch (const Exception&) {
    return 0;
  }
}

// A plain flag without a lock, so InstallCursorLoader has to be called from one thread at a time.
bool gChargeurCurseursInstalle = false;

}  // namespace

std::span<const TCurseurProgramme> CurseursProgramme() { return kCurseursProgramme; }

void LoadCustomCursors() {
  for (const TCurseurProgramme& c : kCurseursProgramme) {
    HCURSOR curseur = CurseurDesRessources(c.NomRessource);
    // The standard shapes sit in the same screen table under zero or negative numbers, so filling
    // 1 to 42 does not overwrite a shape that a later entry falls back on.
    if (!curseur) curseur = Screen()->Cursors(c.Standard);
    Screen()->SetCursors(c.Numero, curseur);
  }
}

void InstallCursorLoader() {
  if (gChargeurCurseursInstalle) return;
  gChargeurCurseursInstalle = true;
  forms::TApplication::AddInitProc(&LoadCustomCursors);
}

RefPtr<IAttente> GetIAttente() { return TSingletonDictionnaireExtensions::Get<IAttente>(); }
