// Parameter types of the test service IServiceEssai.
#pragma once
#include <vector>

#include "platform/core/Interface.h"
#include "platform/core/TypeInfo.h"

NV_ENUM(TypeJourEssai, jeLundi, jeMardi, jeMercredi);

struct TypeAdresseEssai {
  NV_FIELDS(TypeAdresseEssai, (Rue, String), (CodePostal, int32_t))
};

struct IRappelEssai : IInterface {
  NV_IID("{1F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9}", IInterface);
  virtual int64_t Valeur() = 0;
};

class TObjetEssai {
 public:
  // Virtual, so that deleting a derived object through a pointer to this class runs its own
  // destructor, and so that dynamic_cast works on it.
  virtual ~TObjetEssai() = default;
  String Texte;
};
