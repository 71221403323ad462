// The style hooks of the layer's standard controls, registered once when the
// application object is made (the hooks a skinned control registers for its
// own class take precedence for it).
#include "platform/forms/controls/Button.h"
#include "platform/forms/controls/CheckBox.h"
#include "platform/forms/controls/ComboBox.h"
#include "platform/forms/controls/Edit.h"
#include "platform/forms/controls/GroupBox.h"
#include "platform/forms/controls/ListBox.h"
#include "platform/forms/controls/PageControl.h"
#include "platform/forms/controls/Panel.h"
#include "platform/forms/controls/ProgressBar.h"
#include "platform/forms/controls/ScrollBar.h"
#include "platform/forms/controls/Themes.h"
#include "platform/forms/controls/ToolBar.h"
#include "platform/forms/controls/TrackBar.h"
#include "platform/forms/core/Form.h"

namespace forms {

namespace {
// One flag for the whole process; nothing here sets it back, so the table is filled a single time.
bool g_standardHooks = false;
}

// Pairs classes with classes: each entry ties a control class to the style hook class meant for
// it, and no control needs to exist yet.
void TStyleManager::RegisterStandardHooks() {
  if (g_standardHooks) return;
  // Set before the entries are made, so a call that comes in during registration returns at once;
  // it also means that an interrupted registration is not started again.
  g_standardHooks = true;
  RegisterStyleHook(ClasseDe<TCustomButton>(), StyleHookClass<TButtonStyleHook>());
  RegisterStyleHook(ClasseDe<TCustomEdit>(), StyleHookClass<TEditStyleHook>());
  RegisterStyleHook(ClasseDe<TCustomCheckBox>(), StyleHookClass<TCheckBoxStyleHook>());
  RegisterStyleHook(ClasseDe<TRadioButton>(), StyleHookClass<TRadioButtonStyleHook>());
  RegisterStyleHook(ClasseDe<TCustomComboBox>(), StyleHookClass<TComboBoxStyleHook>());
  RegisterStyleHook(ClasseDe<TCustomListBox>(), StyleHookClass<TListBoxStyleHook>());
  RegisterStyleHook(ClasseDe<TProgressBar>(), StyleHookClass<TProgressBarStyleHook>());
  // The one entry whose hook is not named after its control: page controls take the tab control
  // hook.
  RegisterStyleHook(ClasseDe<TPageControl>(), StyleHookClass<TTabControlStyleHook>());
  RegisterStyleHook(ClasseDe<TScrollBox>(), StyleHookClass<TScrollBoxStyleHook>());
  RegisterStyleHook(ClasseDe<TToolBar>(), StyleHookClass<TToolBarStyleHook>());
  RegisterStyleHook(ClasseDe<TCustomPanel>(), StyleHookClass<TPanelStyleHook>());
  RegisterStyleHook(ClasseDe<TCustomGroupBox>(), StyleHookClass<TGroupBoxStyleHook>());
  RegisterStyleHook(ClasseDe<TCustomForm>(), StyleHookClass<TFormStyleHook>());
  RegisterStyleHook(ClasseDe<TScrollBar>(), StyleHookClass<TScrollBarStyleHook>());
  // A further standard control needs its entry in this list and its header included above, since
  // the templates name both classes.
  RegisterStyleHook(ClasseDe<TTrackBar>(), StyleHookClass<TTrackBarStyleHook>());
}

}  // namespace forms
