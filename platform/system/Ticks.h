// The system's tick counters: milliseconds since an arbitrary fixed point
// (the machine's start), monotonic, never moved by changes of the wall clock.
#pragma once

#include <cstdint>

// Milliseconds of CLOCK_MONOTONIC.
uint64_t GetTickCount64();
// The low 32 bits of GetTickCount64: wraps about every 49.7 days.
uint32_t GetTickCount();
