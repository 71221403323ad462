// The postal-mail target's interface, through which the report hands over
// the letters after its archives (the target itself comes with the postal
// service's connection).
#pragma once

#include <map>

#include "foundation/system/I_Progression.h"
#include "platform/core/Interface.h"
#include "printing/engine/DestinatairesCourrier.h"

struct ICibleMaileva : IInterface {
  NV_IID("{3E7A9C12-58D4-4B6F-A0E3-7D21C94B5F86}", IInterface);
  virtual void TransmettreCourriers(IProgression* AProgression) = 0;
  virtual void GenererCourriers(const String& AUtilisateur,
                                const std::map<uint32_t, TypeDestinataireImpressionCourrier>& ADestinataires) = 0;
};
