// What the announcement of a local server asks of the set of administered
// servers: read the file of local servers again.
#pragma once

#include "platform/core/Interface.h"

struct IRechargementServeursAdministres : IInterface {
  NV_IID("{C0A55311-10C8-45E5-898D-12CF10D6EE7C}", IInterface);
  // `ASilencieux`: no subscriber is told of what changed.
  virtual void Recharger(bool ASilencieux) = 0;
};
