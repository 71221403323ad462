// Form lookup and auto-size helpers shared by forms, dialogs, panels and
// edits: the focus given safely, the form that should own a new dialog (the
// top-most modal form), a nested control brought into view, the size a
// container needs for its aligned children, and aligned controls re-stacked
// in a chosen order. Main thread only.
#pragma once

#include <span>

#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"

// Gives the focus to the control when it can take it; a refusal of the form
// library (EInvalidOperation) is swallowed, any other error goes on. Answers
// whether the control has the focus afterwards.
bool TrySetFocus(forms::TWinControl* AControl);

// Whether the control takes the person's input: it and every parent up to
// its form are enabled (a disabled panel keeps its controls from clicks and
// keys, so they are drawn disabled too). A form's own window state (another
// form modal above it) does not count.
bool ControleEtParentsActifs(const forms::TControl* AControl);

// The screen's form whose window is AHandle, when it is not AExclue, is
// visible and is modal (INVForm's answer, else the modal form state).
forms::TCustomForm* FicheModaleDeFenetre(forms::TCustomForm* AExclue, HWND AHandle);
// The top-most modal form above the main form, or the main form; without a
// main form window, the active form when modal, else the visible main form.
forms::TCustomForm* FicheActiveAuPremierPlan(forms::TCustomForm* AExclue);
// That form, or the application object.
TComponent* FicheAuPremierPlanOuApplication();

// Each scrolling parent up the chain of visible parents scrolls the control
// reached so far into view.
void RendreVisibleDansParents(forms::TControl* AControl);

// The size the control's aligned and free children need (recursively into
// windowed children that have children, with ARecursif).
forms::TSize CalculerTailleContenu(forms::TWinControl* AControl, bool ARecursif);
// The same plus the control's own margins (when it aligns with them) and padding.
forms::TSize CalculerTailleEnfant(forms::TWinControl* AControl, bool ARecursif);

// Re-stacks controls of one parent and one alignment (top, bottom, left or
// right) in the given order from the parent's edge, with consecutive tab
// orders; answers the position after the last one, or 0 (nothing changed)
// when the controls differ in parent or alignment.
int OrdonnerControlesAlignes(std::span<forms::TControl* const> AControls);
