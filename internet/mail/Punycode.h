// Punycode (RFC 3492) and the ASCII form of the labels of an address part, as
// the SMTP client writes a non-ASCII address to a server that does not take
// UTF-8: each dot-separated label that holds a character outside ASCII is
// lower-cased and written "xn--" followed by its Punycode.
#pragma once

#include "platform/core/Strings.h"

// The Punycode of the text's code points (basic code points first, then "-"
// when there are some, then the encoded deltas). Raises EConvertError on an
// overflow, which no label of a real address reaches.
String EncoderPunycode(StringView ATexte);
// Every label of the text (separated by ".") lower-cased; a label that holds a
// character outside ASCII becomes "xn--" and its Punycode.
String EnAsciiIdna(StringView ATexte);
