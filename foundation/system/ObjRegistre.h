// String values in the registry of the machine and of the current user, for
// callers that want a text and a flag rather than error codes (form placement,
// support contact details). An object keeps the error of its last operation.
//
// Reading answers each value by its stored type: REG_SZ and REG_EXPAND_SZ as
// their text (not expanded), REG_MULTI_SZ as its lines joined by CR LF,
// REG_DWORD and REG_QWORD in decimal, REG_BINARY and other types as upper-case
// hexadecimal. Paths, names and texts are not cut to a fixed length; the
// registry's own limits (key names of 255 characters) make the call fail.
#pragma once

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SRegistreCreateKeyEchec, u"CreateKey failed for path \"%s\"");
NV_RESOURCESTRING(SRegistreSetValueEchec, u"RegSetValueEx failed for path \"%s\" key \"%s\"");
NV_RESOURCESTRING(SRegistreOpenKeyEchec, u"OpenKey failed for path \"%s\"");
NV_RESOURCESTRING(SRegistreCleIntrouvable, u"Key \"%s\" not found in path \"%s\"");

class TRegistre {
 public:
  TRegistre() = default;

  // Writes the text as a REG_SZ value under the current user, creating the key path.
  void EcrireUserClef(StringView chemin, StringView nom, StringView texte);
  // The value under the local machine, as text; empty with the flag set on failure.
  String LireClef(StringView chemin, StringView nom);
  // The same under the current user.
  String LireUserClef(StringView chemin, StringView nom);

  bool WasError() const { return fWasError; }
  const String& ErrorMessage() const { return fErrorMessage; }

  bool fWasError = false;
  String fErrorMessage;

 private:
  String Lire(bool machine, StringView chemin, StringView nom);
};
