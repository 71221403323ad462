// What the application framework asks of the screens without depending on
// them: the skinned-controls layer registers its implementation in the
// extension dictionary at start-up. Without it (headless programs, tests)
// nothing is ever open: both answers are false.
#pragma once

#include "platform/core/Interface.h"

class TComponent;

struct IUtilitairesFiches : IInterface {
  NV_IID("{9A8C5423-F172-4A78-8E90-0ECE022AFC72}", IInterface);
  // Closes the menus, the pop-up windows and the child forms above
  // `AControle` and asks the current in-place input to leave; true when
  // something had to be closed or an input was still active.
  virtual bool FermerPopupsEtSortirSaisie(TComponent* AControle) = 0;
  // True when the active control is a combo box whose drop-down list is open.
  virtual bool ListeDeroulanteOuverte() = 0;
};
