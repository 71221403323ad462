// The execution context of an application instance or of a managed server: an
// identifier, a complement its owner fills later, and the kind given at
// creation (the special folders keep the data of kinds 0, 1 and 2 in their
// folders of servers, of timetables and of installations). The application
// object may publish it as an extension.
#pragma once

#include <cstdint>

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

struct IContexteExecution : IInterface {
  NV_IID("{08974BE6-3A23-471B-AFA5-6DA61F9F5ADF}", IInterface);
  virtual String GetIdentifiant() = 0;
  virtual String GetComplement() = 0;
  virtual void SetComplement(StringView valeur) = 0;
  virtual uint8_t GetGenre() = 0;
};
