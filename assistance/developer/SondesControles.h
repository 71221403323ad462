// Small tests on a live control of the form library: how it stands on screen
// compared with what the library believes. The control inspector flags its
// tree nodes and warns in its property panel with them.
#pragma once

#include "platform/forms/Controls.h"


// The object's class name, then " > " and each ancestor's, ending before the
// first ancestor named AArret; the class name alone when it is AArret itself.
String HierarchieClasses(const TObject* AObjet, StringView AArret);
// Really shown: the window of a windowed control exists and is visible; for
// a control without window, the same test on its parent's window (its own
// Visible flag is not looked at). False without parent or handle.
bool EstVisibleAEcran(const forms::TControl* AControle);
// The window's enabled (not for a form) or visible state differs from the
// control's flags; false without a handle.
bool EtatFenetreDesynchronise(forms::TWinControl* AControle);
// The client rectangle on screen of a visible window; a scrolling container
// counts its scroll ranges when the bar shows. False (and an empty rectangle)
// without a handle or when the window is hidden.
bool ZoneVisible(forms::TWinControl* AControle, forms::TRect& AZone);
// A Visible control at least partly outside what its (visible) parent shows.
bool EstMasqueParParent(const forms::TControl* AControle);
// A container whose one child control is aligned to the whole client area.
bool ControleSeulAlClient(const forms::TControl* AControle);
// A form, a frame or a scroll box.
bool EstConteneurDefilant(const forms::TControl* AControle);
// A form or a frame: what the inspector marks with the form glyph.
bool EstFicheOuCadre(const forms::TControl* AControle);
