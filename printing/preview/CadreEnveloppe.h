// What the preview asks of the postal-mail target to draw the envelope
// frame over the first page of each letter: whether its options suppress
// the frame and whether it prints on both sides. The postal target answers
// it (Supports on the target); a target without it gets the frame as a
// one-sided letter would.
#pragma once

#include "platform/core/Interface.h"

struct ICadreEnveloppeCourrier : IInterface {
  NV_IID("{6B0F5D2E-9A41-4C8B-B7E3-2F1C8D40A5B9}", IInterface);
  virtual bool SansCadreEnveloppe() = 0;
  virtual bool ImpressionRectoVerso() = 0;
};
