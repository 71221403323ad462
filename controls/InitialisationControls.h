// The skinned controls' start-up registration: the lookup of forms by name
// given to the form library (a form resource that refers to a component of
// another form finds that form through TrouverFicheGlobale), and the style
// hooks of the skinned standard controls, and the simple-message service's
// stack of handlers with the skinned boxes' handler at its bottom (unless a
// stack is registered already), with the N-check-box boxes as those of the
// messages without a control, and the screens' answers to the framework's
// questions on open dialogs and in-place edits (IUtilitairesFiches). The program's start-up sequence
// (InitialisationProgramme.h) runs it after the drawing base's; running it
// again changes nothing. FinaliserControls withdraws them.
#pragma once

void InitialiserControls();
void FinaliserControls();
