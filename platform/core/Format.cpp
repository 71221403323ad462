/*
 * Builds UTF-16 text from "%" templates and floating-point values. Format walks the template once
 * and takes widths, precisions and values from one argument cursor, then pads each converted value
 * and appends it. Floats pass through ToDecimal, which splits them into sign, digits and exponent;
 * FloatToStrF then picks a fixed or an exponent layout, and RoundDigits does the rounding on the
 * digit string. A template or argument that does not fit leaves through `fail` as EConvertError.
 */
#include "platform/core/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Exception.h"

// Formatted by Format itself on the failure path: a replacement text whose specifiers do not fit a
// single text argument would fail again without end.
NV_RESOURCESTRING(SInvalidFormat, u"Le format '%s' est incorrect ou incompatible avec l'argument");

// The reference is mutable and shared: a change shows in each later conversion that is not given
// settings of its own.
TFormatSettings& FormatSettings() {
  static TFormatSettings fs;
  return fs;
}

const TFormatSettings& InvariantFormatSettings() {
  static const TFormatSettings fs{u'.', u',', u"¤"};
  return fs;
}

namespace {

// A float as 18 significant decimal digits; rounding to fewer digits is done on
// these digits, half away from zero, as the class library does.
struct Decimal {
  bool negative = false;
  bool special = false;  // NaN or infinity: text holds it
  String text;
  std::string digits;  // significant digits, no leading zeros ("" for zero)
  // 1234.5 is held as digits "12345" with exponent 4, and 0.03125 as "3125" with exponent -1.
  int exponent = 0;    // value = 0.digits * 10^exponent
};

Decimal ToDecimal(double v) {
  Decimal d;
  if (std::isnan(v)) { d.special = true; d.text = u"NAN"; return d; }
  if (std::isinf(v)) { d.special = true; d.negative = v < 0; d.text = v < 0 ? u"-INF" : u"INF"; return d; }
  // Negative zero loses its sign here, and zero leaves with no digits and exponent 0.
  d.negative = std::signbit(v) && v != 0;
  if (v == 0) return d;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17e", std::fabs(v));
  // buf: "d.ddddddddddddddddde[+-]xx"
  std::string m;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') m += *p;
  int e = std::atoi(p + 1);
  while (!m.empty() && m.back() == '0') m.pop_back();
  d.digits = m;
  // printf puts the point after the first digit, Decimal before it, hence one more: 1.2345e+03
  // gives exponent 4.
  d.exponent = e + 1;
  return d;
}

// Rounds to `count` significant digits (count may be <= 0, giving zero or a carry).
void RoundDigits(Decimal& d, int count) {
  if (count >= static_cast<int>(d.digits.size())) return;
  // The cut falls left of the first digit, so the nearest value is zero.
  if (count < 0) { d.digits.clear(); return; }
  // With `count` 0 the first digit alone decides: 0.5 to no decimals keeps nothing, then carries
  // to 1.
  bool up = d.digits[count] >= '5';
  d.digits.resize(count);
  if (up) {
    int i = count - 1;
    while (i >= 0 && d.digits[i] == '9') { d.digits[i] = '0'; --i; }
    if (i < 0) {
      // 999.. rounded up: a single 1 one place higher (the zeros are trimmed below)
      d.digits.assign(1, '1');
      // 9.5 to no decimals: "95" is cut to "9", the carry turns it into "1", and exponent 1
      // becomes 2, which reads as 10.
      d.exponent += 1;
    } else {
      d.digits[i] = static_cast<char>(d.digits[i] + 1);
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

String ExponentText(int e, int minDigits, bool plus) {
  String s = e < 0 ? u"-" : (plus ? u"+" : u"");
  String n = UIntToStr(static_cast<uint64_t>(e < 0 ? -e : e));
  if (static_cast<int>(n.size()) < minDigits) n.insert(0, minDigits - n.size(), u'0');
  return s + n;
}

String FixedText(Decimal d, int decimals, bool thousands, const TFormatSettings& fs) {
  // Digits to keep are those before the point plus the decimals. This comes first because a carry
  // may raise the exponent that the loops below rely on.
  RoundDigits(d, d.exponent + decimals);
  String intPart, frac;
  // Places beyond the stored digits are zeros: 1200 is held as "12" with exponent 4.
  for (int i = 0; i < d.exponent; ++i)
    intPart += i < static_cast<int>(d.digits.size()) ? static_cast<char16_t>(d.digits[i]) : u'0';
  if (intPart.empty()) intPart = u"0";
  for (int i = 0; i < decimals; ++i) {
    // Negative for values under 0.1, giving the zeros after the point: 0.03125 starts at -1, so
    // one "0" precedes the "3".
    int pos = d.exponent + i;
    frac += pos >= 0 && pos < static_cast<int>(d.digits.size()) ? static_cast<char16_t>(d.digits[pos]) : u'0';
  }
  // A null separator turns grouping off. Otherwise a break falls wherever a multiple of three
  // digits remains: 1234567 splits before its 2 and its 5.
  if (thousands && fs.ThousandSeparator) {
    String grouped;
    int n = static_cast<int>(intPart.size());
    for (int i = 0; i < n; ++i) {
      if (i > 0 && (n - i) % 3 == 0) grouped += fs.ThousandSeparator;
      grouped += intPart[i];
    }
    intPart = grouped;
  }
  // Tested after rounding, so -0.25 to no decimals reads "0" and not "-0".
  bool zero = d.digits.empty();
  String s = (d.negative && !zero) ? u"-" : u"";
  s += intPart;
  if (decimals > 0) { s += fs.DecimalSeparator; s += frac; }
  return s;
}

String ExponentFormText(Decimal d, int precision, int expDigits, bool plus, bool trimZeros,
                        const TFormatSettings& fs) {
  RoundDigits(d, precision);
  String s = d.negative && !d.digits.empty() ? u"-" : u"";
  std::string digits = d.digits.empty() ? std::string("0") : d.digits;
  // Rounding has left at most `precision` digits, so this only pads with zeros.
  if (!trimZeros) digits.resize(precision, '0');
  s += static_cast<char16_t>(digits[0]);
  if (digits.size() > 1) {
    s += fs.DecimalSeparator;
    for (size_t i = 1; i < digits.size(); ++i) s += static_cast<char16_t>(digits[i]);
  }
  int e = d.digits.empty() ? 0 : d.exponent - 1;
  return s + u"E" + ExponentText(e, expDigits, plus);
}

}  // namespace

String FloatToStrF(double v, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  Decimal d = ToDecimal(v);
  if (d.special) return d.text;
  if (precision < 1) precision = 1;
  // ToDecimal yields no more than 18 digits.
  if (precision > 18) precision = 18;
  switch (format) {
    case TFloatFormat::ffExponent:
      return ExponentFormText(d, precision, digits, true, false, fs);
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber: {
      // An integer part longer than `precision` cannot be written in full: 1e20 with precision 18
      // becomes "1E20".
      if (d.exponent > precision) return ExponentFormText(d, precision, 0, false, true, fs);
      return FixedText(d, digits, format == TFloatFormat::ffNumber, fs);
    }
    case TFloatFormat::ffGeneral:
    default: {
      Decimal r = d;
      // Rounded before the layout is chosen, since a carry can move the exponent over the limit.
      // Values under 0.00001 take the E form.
      RoundDigits(r, precision);
      if (r.digits.empty()) return u"0";
      if (r.exponent > precision || r.exponent < -4)
        return ExponentFormText(r, precision, digits, false, true, fs);
      // Just enough decimals for the digits left: 1234.5 has 5 digits and exponent 4, so one
      // decimal; 1200 needs none.
      int decimals = std::max(0, static_cast<int>(r.digits.size()) - r.exponent);
      return FixedText(r, decimals, false, fs);
    }
  }
}

String FloatToStr(double v) { return FloatToStrF(v, TFloatFormat::ffGeneral, 15, 0, FormatSettings()); }

String Format(StringView fmt, std::span<const FormatArg> args) { return Format(fmt, args, FormatSettings()); }

String Format(StringView fmt, std::span<const FormatArg> args, const TFormatSettings& fs) {
  // Always throws; the String result only lets it stand in a `return`.
  auto fail = [&]() -> String { throw EConvertError(Format(LoadResString(SInvalidFormat), {String(fmt)})); };
  String out;
  out.reserve(fmt.size() + 16);
  size_t next = 0;  // the argument taken by a specifier without index
  size_t i = 0;
  const size_t n = fmt.size();
  auto takeArg = [&]() -> const FormatArg& {
    if (next >= args.size()) fail();
    return args[next++];
  };
  // A number, "*" (taken from the arguments) or nothing (-1).
  auto number = [&]() -> long {
    // A "*" uses up an argument before the value does: "%*d" takes the width first, then the
    // number.
    if (i < n && fmt[i] == u'*') {
      ++i;
      const FormatArg& a = takeArg();
      if (a.kind() != FormatArg::Kind::Integer && a.kind() != FormatArg::Kind::Unsigned) fail();
      return static_cast<long>(a.AsInt());
    }
    if (i >= n || fmt[i] < u'0' || fmt[i] > u'9') return -1;
    long v = 0;
    while (i < n && fmt[i] >= u'0' && fmt[i] <= u'9') {
      v = v * 10 + (fmt[i] - u'0');
      // Checked at each digit, so `v` cannot overflow however long the number is.
      if (v > 1000000) fail();
      ++i;
    }
    return v;
  };
  while (i < n) {
    char16_t c = fmt[i++];
    if (c != u'%') { out += c; continue; }
    if (i >= n) fail();
    if (fmt[i] == u'%') { out += u'%'; ++i; continue; }
    // This number is an index if ":" follows, else the width. "%1:5d" takes argument 1, counted
    // from 0, with width 5, and the next specifier goes on with argument 2.
    long first = number();
    if (i < n && fmt[i] == u':') {
      if (first < 0) fail();
      next = static_cast<size_t>(first);
      ++i;
      first = -1;
    }
    bool left = false;
    if (first < 0 && i < n && fmt[i] == u'-') { left = true; ++i; }
    long width = first >= 0 ? first : number();
    long prec = -1;
    if (i < n && fmt[i] == u'.') {
      ++i;
      prec = number();
      // A "." without digits means 0; -1 remains only when there is no ".", and lets each type
      // apply its default.
      if (prec < 0) prec = 0;
    }
    if (i >= n) fail();
    char16_t type = fmt[i++];
    if (type >= u'A' && type <= u'Z') type = static_cast<char16_t>(type + 32);
    const FormatArg& a = takeArg();
    using K = FormatArg::Kind;
    bool isInt = a.kind() == K::Integer || a.kind() == K::Unsigned;
    String s;
    switch (type) {
      case u'd':
      case u'u': {
        if (!isInt) fail();
        bool neg = false;
        uint64_t mag;
        if (type == u'd' && a.kind() == K::Integer) {
          int64_t v = a.AsInt();
          neg = v < 0;
          // Negated as unsigned, because the lowest 64-bit integer has no positive counterpart.
          mag = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        } else {
          mag = a.AsUnsigned();
          // The argument was sign-extended when stored; the mask brings it back to 32 bits, so an
          // int of -1 prints 4294967295.
          if (a.kind() == K::Integer && !a.is64()) mag &= 0xFFFFFFFFu;
        }
        s = UIntToStr(mag);
        // Zeros go in before the sign: "%.5d" of -42 gives "-00042".
        if (prec > static_cast<long>(s.size())) s.insert(0, prec - s.size(), u'0');
        if (neg) s.insert(0, 1, u'-');
        break;
      }
      case u'x': {
        if (!isInt) fail();
        uint64_t v = a.AsUnsigned();
        if (a.kind() == K::Integer && !a.is64()) v &= 0xFFFFFFFFu;
        s = IntToHex(v, prec > 0 ? static_cast<int>(prec) : 1);
        break;
      }
      case u'p': {
        if (a.kind() != K::Pointer) fail();
        s = IntToHex(a.AsUnsigned(), 16);
        break;
      }
      case u's': {
        if (a.kind() != K::Text) fail();
        StringView t = a.AsText();
        // For text, the precision is a maximum length.
        if (prec >= 0 && static_cast<size_t>(prec) < t.size()) t = t.substr(0, prec);
        s = String(t);
        break;
      }
      case u'e':
      case u'f':
      case u'g':
      case u'n':
      case u'm': {
        double v;
        if (a.kind() == K::Float) v = a.AsFloat();
        else if (a.kind() == K::Integer) v = static_cast<double>(a.AsInt());
        else if (a.kind() == K::Unsigned) v = static_cast<double>(a.AsUnsigned());
        else return fail();
        // For "e" the precision counts significant digits, not decimals: "%.3e" of 1234.5 gives
        // 1,23E+003 with a comma as separator.
        if (type == u'e') s = FloatToStrF(v, TFloatFormat::ffExponent, prec < 0 ? 15 : static_cast<int>(prec), 3, fs);
        else if (type == u'f') s = FloatToStrF(v, TFloatFormat::ffFixed, 18, prec < 0 ? 2 : static_cast<int>(prec), fs);
        else if (type == u'g') s = FloatToStrF(v, TFloatFormat::ffGeneral, prec < 0 ? 15 : static_cast<int>(prec), 0, fs);
        else if (type == u'n') s = FloatToStrF(v, TFloatFormat::ffNumber, 18, prec < 0 ? 2 : static_cast<int>(prec), fs);
        else s = FloatToStrF(v, TFloatFormat::ffNumber, 18, prec < 0 ? 2 : static_cast<int>(prec), fs) + u"\u00A0" + fs.CurrencyString;
        break;
      }
      default:
        fail();
    }
    // The width is a minimum: a longer text is kept whole.
    if (width > static_cast<long>(s.size())) {
      if (left) s.append(width - s.size(), u' ');
      else s.insert(0, width - s.size(), u' ');
    }
    out += s;
  }
  return out;
}
