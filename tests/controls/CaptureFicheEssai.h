// Screenshot of a whole form at both densities, as the dialogs' tests take
// them: shown at 96 PPI and compared, then scaled to 144 PPI (a dialog box laid
// out again) and compared again; no visible child may go past the client area.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace essai_controls {

// No visible child of AParent goes past AZone.
inline void VerifierDansLaFiche(forms::TWinControl* AParent, const forms::TRect& AZone) {
  for (int i = 0; i < AParent->ControlCount(); ++i) {
    forms::TControl* c = AParent->Controls(i);
    if (!c->Visible()) continue;
    EXPECT_GE(c->Left(), AZone.Left) << ToUtf8(c->ClassName());
    EXPECT_GE(c->Top(), AZone.Top) << ToUtf8(c->ClassName());
    EXPECT_LE(c->Left() + c->Width(), AZone.Right) << ToUtf8(c->ClassName());
    EXPECT_LE(c->Top() + c->Height(), AZone.Bottom) << ToUtf8(c->ClassName());
  }
}

// References ANom + "-96" and ANom + "-144"; AAvant runs once the form shows.
inline void CapturerFiche(forms::TCustomForm* AFiche, const std::string& ANom,
                          const std::function<void()>& AAvant = {}) {
  AFiche->SetPosition(forms::poDesigned);
  AFiche->SetLeft(100);
  AFiche->SetTop(100);
  AFiche->Show();
  essai_forms::Pomper();
  if (AAvant) {
    AAvant();
    essai_forms::Pomper();
  }
  VerifierDansLaFiche(AFiche, AFiche->ClientRect());
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(AFiche), ANom + "-96"));
  forms::Application()->SetMainForm(AFiche);
  AFiche->ScaleForPPI(144);
  if (auto* boite = dynamic_cast<TNVCustomBoiteDeDialogue*>(AFiche)) boite->AjusterDisposition(false);
  essai_forms::Pomper();
  VerifierDansLaFiche(AFiche, AFiche->ClientRect());
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(AFiche), ANom + "-144"));
  forms::Application()->SetMainForm(nullptr);
}

}  // namespace essai_controls
