// Resource strings: every user-visible text is a French resource string that the
// translation layer may replace at start-up. A resource string is declared once,
// beside the code that uses it, with its identifier and its French text.
#pragma once

#include "platform/core/Strings.h"

struct ResString {
  const char16_t* Nom;    // identifier, unique in the program
  const char16_t* Texte;  // the French text
};

#define NV_RESOURCESTRING(ident, text) inline constexpr ResString ident{u## #ident, text}

// The text in the process's language: the translation layer installs its loader;
// until then the French text is answered.
String LoadResString(const ResString& r);

using ResStringLoader = String (*)(const ResString&);
// Installs the loader and answers the previous one (nullptr for the built-in).
ResStringLoader SetResStringLoader(ResStringLoader loader);
