// Closing the other running instances of a program file: each process of the
// machine that runs the same program (path compared without regard to case)
// is counted, asked to stop through the inter-process stop request of that
// program, given time to end, then terminated with 1460.
//
// Only the processes that this user may signal are seen: another user's
// processes are left alone (the debug privilege that opens them on Windows
// has no counterpart asked for here).
#pragma once

#include <cstdint>

#include "platform/core/Strings.h"

// The number of sibling processes found; with `AChercherSeulement` they are
// only counted. `ADelaiArretMs`: how long each one is given to stop.
uint32_t FermerApplicationsSoeurs(StringView AChemin, bool AChercherSeulement, uint32_t ADelaiArretMs = 10000);
