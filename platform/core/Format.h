// The class library's Format: "%" [index ":"] ["-"] [width] ["." precision] type,
// with types d u x e f g n m p s, "*" for width or precision taken from the
// arguments, and "%%". An argument without index follows the previous one.
// A malformed format or an argument of the wrong kind raises EConvertError.
#pragma once

#include <concepts>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

// Numbers are written with the user's separators; French by default.
struct TFormatSettings {
  char16_t DecimalSeparator = u',';
  char16_t ThousandSeparator = u'\u00A0';
  String CurrencyString = u"€";
};

TFormatSettings& FormatSettings();               // the process's settings
const TFormatSettings& InvariantFormatSettings();  // '.' and ','

class FormatArg {
 public:
  enum class Kind { Integer, Unsigned, Float, Text, Pointer };

  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char16_t> && !std::same_as<T, char>)
  FormatArg(T v) : is64_(sizeof(T) > 4) {
    if constexpr (std::is_signed_v<T>) { kind_ = Kind::Integer; i_ = v; }
    else { kind_ = Kind::Unsigned; u_ = v; }
  }
  FormatArg(char16_t c) : kind_(Kind::Text), owned_(1, c) { text_ = owned_; }
  FormatArg(double v) : kind_(Kind::Float), f_(v) {}
  FormatArg(long double v) : kind_(Kind::Float), f_(static_cast<double>(v)) {}
  FormatArg(const String& s) : kind_(Kind::Text), text_(s) {}
  FormatArg(StringView s) : kind_(Kind::Text), text_(s) {}
  FormatArg(const char16_t* s) : kind_(Kind::Text), text_(s ? StringView(s) : StringView()) {}
  // Narrow texts are taken as UTF-8.
  FormatArg(const std::string& s) : kind_(Kind::Text), owned_(FromUtf8(s)) { text_ = owned_; }
  FormatArg(const char* s) : kind_(Kind::Text), owned_(FromUtf8(s ? s : "")) { text_ = owned_; }
  FormatArg(const void* p) : kind_(Kind::Pointer), u_(reinterpret_cast<uintptr_t>(p)) {}

  FormatArg(const FormatArg& o) { *this = o; }
  FormatArg& operator=(const FormatArg& o) {
    kind_ = o.kind_; is64_ = o.is64_; i_ = o.i_; u_ = o.u_; f_ = o.f_; owned_ = o.owned_;
    text_ = o.text_.data() == o.owned_.data() ? StringView(owned_) : o.text_;
    return *this;
  }

  Kind kind() const { return kind_; }
  bool is64() const { return is64_; }
  int64_t AsInt() const { return kind_ == Kind::Integer ? i_ : static_cast<int64_t>(u_); }
  uint64_t AsUnsigned() const { return kind_ == Kind::Integer ? static_cast<uint64_t>(i_) : u_; }
  double AsFloat() const { return f_; }
  StringView AsText() const { return text_; }

 private:
  Kind kind_ = Kind::Integer;
  bool is64_ = false;
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double f_ = 0;
  StringView text_;
  String owned_;
};

String Format(StringView fmt, std::span<const FormatArg> args, const TFormatSettings& fs);
String Format(StringView fmt, std::span<const FormatArg> args);
inline String Format(StringView fmt, std::initializer_list<FormatArg> args) {
  return Format(fmt, std::span<const FormatArg>(args.begin(), args.size()));
}
inline String Format(StringView fmt, std::initializer_list<FormatArg> args, const TFormatSettings& fs) {
  return Format(fmt, std::span<const FormatArg>(args.begin(), args.size()), fs);
}
template <class... A>
String Format(StringView fmt, const A&... a) {
  const FormatArg list[] = {FormatArg(a)..., FormatArg(0)};
  return Format(fmt, std::span<const FormatArg>(list, sizeof...(A)));
}
// A resource string as the format.
template <class... A>
String Format(const ResString& fmt, const A&... a) {
  return Format(StringView(LoadResString(fmt)), a...);
}

// Float texts used by Format and by other units (FloatToStr of the class library).
enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };
String FloatToStrF(double v, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);
String FloatToStr(double v);
