// Locale-aware string comparison through ICU collators. The application always
// publishes an `IGestionIcu`; when the library option asks for ICU, comparers
// are ICU collators and a process-wide interceptor answers the platform's
// string comparisons; otherwise the platform's own comparison is used.
// Comparers answer -1, 0 or 1; strengths: 0 primary (accents and case
// ignored), 1 secondary (case ignored), 15 identical.
#pragma once

#include <cstdint>

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

struct IComparateurChaines : IInterface {
  NV_IID("{1C7B1B7A-A86B-4FDC-966B-2BBA78194E13}", IInterface);
  virtual int32_t Comparer(StringView a, StringView b) = 0;
  virtual int32_t ComparerTampons(const char16_t* a, int32_t longueurA, const char16_t* b, int32_t longueurB) = 0;
};

struct IGestionIcu : IInterface {
  NV_IID("{F8D56F3D-6DC3-4898-B785-C37EEA2D42C3}", IInterface);
  virtual bool IcuChargee() = 0;
  virtual RefPtr<IComparateurChaines> ComparateurLcid(uint32_t AForce, uint32_t ALcid) = 0;
  virtual RefPtr<IComparateurChaines> ComparateurLocale(uint32_t AForce, StringView ALocale) = 0;
};
