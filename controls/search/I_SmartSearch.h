// What the owner of a smart search edit asks of it through interfaces: the
// candidates' updates and a search on request.
#pragma once

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

struct IAccesSmartSearch : IInterface {
  NV_IID("{631A5D0C-99B4-4BAD-A32A-D970F1812098}", IInterface);
  virtual void BeginUpdate() = 0;
  virtual void Clear() = 0;
  virtual void EndUpdate() = 0;
  // The candidate's index.
  virtual int AddItem(StringView AString, TObject* AObject) = 0;
  // Posts a search; answers what redrawing the side button answered.
  virtual bool RequestSearch() = 0;
};
