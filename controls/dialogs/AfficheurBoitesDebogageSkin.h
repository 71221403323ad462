// The boxes of the debugging aids (an assertion in dialog mode: stop in the
// debugger, go on, or always ignore it) shown as the program's skinned boxes:
// the text, the style's buttons under the names asked, the answer by the
// standard button numbers. No owner window: the box is modal over the whole
// program.
#pragma once

// Registers the displayer of the debugging aids' boxes (replaces none that is there).
void InstallerAfficheurBoitesDebogage();
void RetirerAfficheurBoitesDebogage();
