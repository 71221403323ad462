// The type description of the class library's comparison options
// (TCompareOptions of foundation/texts/Chaine.h): a 2-byte set of TCompareOption,
// so that records holding them (the enciphered logins and passwords) can be
// written by the formatters as the system writes them.
#pragma once

#include "foundation/texts/Chaine.h"
#include "platform/core/TypeInfo.h"

const TTypeInfo* NvTypeInfo(TCompareOption*);
const TTypeInfo* NvTypeInfo(TCompareOptions*);
