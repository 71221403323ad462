// The class library's date-time: days since 30 December 1899 as a double, the
// fraction being the time of day. A type of its own, so that type descriptions,
// comparers and serialisers can tell it from a plain Double; it converts to
// and from double freely, so arithmetic reads as usual.
#pragma once

struct TDateTime {
  double Value = 0;

  constexpr TDateTime() = default;
  constexpr TDateTime(double v) : Value(v) {}
  constexpr operator double() const { return Value; }

  constexpr TDateTime& operator+=(double d) { Value += d; return *this; }
  constexpr TDateTime& operator-=(double d) { Value -= d; return *this; }
};
