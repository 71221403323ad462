// The system's string: UTF-16, so that lengths, positions and truncations count
// as the system counts them. UTF-8 appears only at the edges (files, sockets).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using String = std::u16string;
using StringView = std::u16string_view;

// Invalid input (lone surrogates, bad UTF-8 sequences) becomes U+FFFD; never throws.
std::string ToUtf8(StringView s);
String FromUtf8(std::string_view s);
// Each byte is one code point (ISO-8859-1); used for protocol texts that are ASCII.
String FromLatin1(std::string_view s);

String IntToStr(int64_t v);
String UIntToStr(uint64_t v);
// Upper-case hexadecimal with at least `digits` digits.
String IntToHex(uint64_t v, int digits);

// ASCII-only case mapping and comparison, as the class library's UpperCase/SameText.
String UpperCase(StringView s);
String LowerCase(StringView s);
bool SameText(StringView a, StringView b);
// Without the leading and trailing spaces and control characters (<= U+0020),
// as the class library's Trim.
String Trim(StringView s);
