// The custom dictionaries' word lists as bytes: one word a line (CR LF, CR
// or LF ends); the encoding is the one of the signature (UTF-8, UTF-16 LE or
// BE), else UTF-8 when the bytes are valid UTF-8, else Windows-1252.
// Outside input: any bytes give lines, never an error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Strings.h"

// How a word list's file was written.
enum TypeEncodageDic : uint8_t { edUtf8, edUtf8Bom, edUtf16LE, edUtf16BE, edAnsi };

// The lines of a word list's bytes (CR LF, CR or LF ends; no last empty line).
std::vector<String> LireLignesDictionnaire(std::string_view AOctets, TypeEncodageDic& AEncodage);
// The bytes of lines in that encoding (CR LF after each line).
std::string EcrireLignesDictionnaire(const std::vector<String>& ALignes, TypeEncodageDic AEncodage);

