// The placement of chosen forms, kept per user in the registry: a form saves
// its normal rectangle and maximised state when it closes, and restores them,
// checked against the monitors, when it is shown again.
//
// Key: HKEY_CURRENT_USER, "Software\Norvane\<product>\<major.minor>\Windows",
// then "\" and each element of the form's path. Value: the form's class name
// and the caller's suffix; data "maximised;top;left;bottom;right" (1 or 0
// first). Before InitialiserRegistreFiches (and after FinaliserRegistreFiches)
// every operation does nothing. Main thread only.
#pragma once

#include <span>

#include "application/information/Version.h"
#include "platform/forms/Forms.h"

struct IInformationApplication;
class TNVCustomForm;

struct TypePositionFiche {
  forms::TRect Rect{};
  bool Maximisee = false;
  // The monitor nearest to the rectangle's top-left corner.
  forms::TMonitor* Moniteur = nullptr;
};

// Mode 1: the form's own size on the main form's monitor; mode 2: 80 % of
// the primary monitor's work area. Both centred.
inline constexpr uint8_t kPositionDefautTailleFiche = 1;
inline constexpr uint8_t kPositionDefautQuatreVingtPourCent = 2;

void InitialiserRegistreFiches(IInformationApplication* AInfo);
void DefinirCleRacineRegistre(StringView AProduit, const TypeVersion& AVersion);
void FinaliserRegistreFiches();
// "Software\Norvane\<product>\<version>\" (empty before the initialisation).
String CleRacineRegistreFiches();
// The key of a form's path: root + "Windows" + "\" + each element.
String CleRegistrePositionFiche(std::span<const String> AChemin);

// The placement's text as stored: "%d;%d;%d;%d;%d" (maximised, top, left, bottom, right).
String TextePositionFiche(const forms::TRect& ARect, bool AMaximisee);
// Reads that text: exactly five fields separated by ";", the first a Boolean
// (a number, 0 for False, or True / False in any case), the others integers.
bool AnalyserPositionFiche(StringView ATexte, forms::TRect& ARect, bool& AMaximisee);

void EnregistrerPositionFiche(TNVCustomForm* AForm, std::span<const String> AChemin, StringView ASuffixe);
bool LirePositionFiche(TNVCustomForm* AForm, std::span<const String> AChemin, StringView ASuffixe,
                       TypePositionFiche& APosition);
// A placement an earlier version kept under another path moved to AChemin,
// once: when AChemin holds none and AAncienChemin does, its text is written
// under AChemin and taken away from AAncienChemin (nothing kept is lost,
// nothing is read twice).
void ReprendrePositionFiche(TNVCustomForm* AForm, std::span<const String> AAncienChemin,
                            std::span<const String> AChemin, StringView ASuffixe);
// The saved placement, or the default one for AModeDefaut; a rectangle off
// the desktop is brought back (see the rules in the .cpp). The form then
// shows at those bounds (TNVCustomForm::GarderSesBornes).
void RestaurerPositionFiche(TNVCustomForm* AForm, std::span<const String> AChemin, StringView ASuffixe,
                            uint8_t AModeDefaut);
// The default rectangle, centred on the monitor's work area.
forms::TRect CalculerRectangleParDefaut(forms::TMonitor* AMoniteur, forms::TCustomForm* AForm, uint8_t AModeDefaut);
