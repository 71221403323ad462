// Durations: a double counting days (one hour is 1/24, one minute 1/1440),
// and their conversion to and from whole units (minutes with 1440 units per
// day, hours with 24...). Conversions to units round halves up, with the
// small tolerance of ArrondiEntier, so 8h30 read back gives exactly 510 minutes.
#pragma once

#include <cstdint>

using TypeDuree = double;

// ArrondiEntier of ADuree x AUnitesParJour: whole units, halves up. A value
// without a 64-bit integer raises ERangeError.
int64_t DureeEnUnites(TypeDuree ADuree, int32_t AUnitesParJour);
// ADuree := ANombre / AUnitesParJour.
void UnitesEnDuree(TypeDuree& ADuree, int32_t AUnitesParJour, double ANombre);
