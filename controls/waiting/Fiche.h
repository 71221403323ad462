// The windows the application shows besides its main form, and their
// closing: the console closes them before it changes what its main window
// shows (open dialogs, message boxes and menus must not survive the change).
//
// Only this program's own windows are listed and closed: its forms, then
// its other visible top-level windows (menus, hints...), then the windows
// owned by those. Windows of other programs are never touched (this
// platform cannot reach them, and a program has no business closing them).
// Nothing is reported: a window that ignores the requests stays, and the
// next call finds it again. Main thread only.
#pragma once

#include <vector>

#include "platform/core/Strings.h"
#include "platform/loop/Messages.h"

namespace forms {
class TCustomForm;
}

struct TypeInfosFenetre {
  HWND Handle = 0;
  String NomClasse;
  String Titre;
  forms::TCustomForm* CustomForm = nullptr;  // nil: not a form of the application
};

struct TypeParametreConstructionListeFenetres {
  HWND HandleMainForm = 0;
  HWND HandleARejeter = 0;
  std::vector<TypeInfosFenetre> Fenetres;
};

// Auxiliary windows other software attaches to applications: never listed.
bool ClasseFenetreExclue(StringView ANomClasse);

std::vector<TypeInfosFenetre> ListerFenetresApplication(forms::TCustomForm* AFicheAGarder);
// Closes them all; true when the list was not empty.
bool FermerFenetresSecondaires(forms::TCustomForm* AFicheAGarder);
// FermerFenetresSecondaires, then the in-place edit in progress is left;
// true when either closed something or left an edit.
bool FermerPopupsEtSortirSaisie(forms::TCustomForm* AFicheAGarder);
// A modal form gets mrCancel; another is closed without its confirmation.
void FermerFiche(forms::TCustomForm* AFiche);

// Replaces how the edit in progress is left (true when one was left);
// nullptr gives back the in-place editing state's own exit.
using TypeSortirSiEnSaisie = bool (*)();
void DefinirSortieSaisie(TypeSortirSiEnSaisie ASortie);

// The screens' answers to the application framework (IUtilitairesFiches):
// what is open above a control is closed, its in-place edit left, through
// FermerPopupsEtSortirSaisie for the control's form; whether the active
// control is a combo box with its list dropped. Without them, the work
// posted to run once the dialogs are closed (a tab's frame freed when its
// server goes) ran from a dialog's own modal loop, under that dialog.
// Installed by the controls' start-up; Retirer withdraws them.
void InstallerUtilitairesFiches();
void RetirerUtilitairesFiches();
