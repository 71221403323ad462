// The non-visual root of image lists: what menus and action lists keep a
// pointer to (their Images). The form library's TImageList draws them.
#pragma once

#include "platform/loop/Component.h"

class TBaseImageList : public TComponent {
  NV_OBJET(TBaseImageList, TComponent);

 public:
  using TComponent::TComponent;
  virtual int Count() const = 0;
};
