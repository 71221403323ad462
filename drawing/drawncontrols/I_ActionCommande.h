// The command interface of the elements an action drives without knowing
// their class: the drawn controls and the flat image button.
#pragma once

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "platform/forms/core/Types.h"
#include "platform/loop/Component.h"

struct IActionCmd : IInterface {
  NV_IID("{421B1AC8-4CF5-4668-A961-FB41726D5CF7}", IInterface);
  virtual void SetEnabled(bool value) = 0;
  virtual void SetVisible(bool value) = 0;
  virtual void SetOnClick(TNotifyEvent event) = 0;
  virtual void SetHint(StringView hint) = 0;
  virtual void SetShowHint(bool value) = 0;
  virtual void SetOnDestroy(TNotifyEvent event) = 0;
  // Held pressed from outside, and released.
  virtual void BeginPressLock() = 0;
  virtual void EndPressLock() = 0;
  virtual forms::TRect GetScreenRect() = 0;
  // The screen point under the element's bottom-left corner.
  virtual forms::TPoint GetDropDownPoint() = 0;
};
