// The countries where the maker distributes its products, and their sets. The
// ordinals cross the wire and are written in base-file headers: never reorder them.
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypePaysDistribution, FRANCE, ITALIE, BELGIQUE, SUISSE, PAYSBAS, ALLEMAGNE, ANGLETERRE, MAROC, CANADA, USA);

// Two bytes, bit n for ordinal n.
NV_SET(TypePaysDistributions, TypePaysDistribution);
static_assert(sizeof(TypePaysDistributions) == 2);
