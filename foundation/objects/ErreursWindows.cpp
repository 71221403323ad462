/*
 * Turns a system error code into a message string or an Exception object for the caller to throw.
 * All paths meet in FormaterErreurWindows, which passes Format the code, its trimmed system text
 * and the extra text, in that order; the order fixes the placeholder indexes. The last-error
 * variants take the code from the calling thread, so they belong straight after the failing call.
 */
#include "foundation/objects/ErreursWindows.h"

String TexteErreurWindows(DWORD code) {
  // "Denied." followed by CR and LF loses LF, CR and the period in turn, leaving "Denied".
  String t = SysErrorMessage(code);
  while (!t.empty() && (t.back() <= u' ' || t.back() == u'.')) t.pop_back();
  return t;
}

String FormaterErreurWindows(StringView format, DWORD code, StringView extra) {
  return Format(format, {code, TexteErreurWindows(code), extra});
}

String FormaterErreurWindowsRes(const ResString& format, DWORD code, StringView extra) {
  return FormaterErreurWindows(LoadResString(format), code, extra);
}

Exception CreerExceptionErreurWindows(StringView format, DWORD code, StringView extra) {
  return Exception(FormaterErreurWindows(format, code, extra));
}

Exception CreerExceptionErreurWindowsRes(const ResString& format, DWORD code, StringView extra) {
  return Exception(FormaterErreurWindowsRes(format, code, extra));
}

// The last-error variants read the code before anything else can change it.
String FormaterDerniereErreurWindows(StringView format, StringView extra) {
  DWORD code = GetLastError();
  return FormaterErreurWindows(format, code, extra);
}

String FormaterDerniereErreurWindowsRes(const ResString& format, StringView extra) {
  DWORD code = GetLastError();
  return FormaterErreurWindowsRes(format, code, extra);
}

Exception CreerExceptionDerniereErreurWindowsTexte(StringView format, StringView extra) {
  DWORD code = GetLastError();
  return CreerExceptionErreurWindows(format, code, extra);
}

Exception CreerExceptionDerniereErreurWindows(const ResString& format, StringView extra) {
  DWORD code = GetLastError();
  return CreerExceptionErreurWindowsRes(format, code, extra);
}

DWORD DerniereErreurWindows() { return GetLastError(); }

// A successful call need not reset the last error, so it is read only on failure.
DWORD ErreurWindowsSiEchec(bool resultatAppel) { return resultatAppel ? ERROR_SUCCESS : GetLastError(); }
