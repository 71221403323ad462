// Texts and exceptions for a failed system call: a description followed by the
// code and the system's text, "(0x%0:.8x) : %1:s", with %2 an extra text given
// by the caller (usually the name of the failing call). The exceptions are
// returned, not raised: the caller raises them.
#pragma once

#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/WinError.h"

String FormaterErreurWindows(StringView format, DWORD code, StringView extra = {});
String FormaterErreurWindowsRes(const ResString& format, DWORD code, StringView extra = {});
Exception CreerExceptionErreurWindows(StringView format, DWORD code, StringView extra = {});
Exception CreerExceptionErreurWindowsRes(const ResString& format, DWORD code, StringView extra = {});

String FormaterDerniereErreurWindows(StringView format, StringView extra = {});
String FormaterDerniereErreurWindowsRes(const ResString& format, StringView extra = {});
Exception CreerExceptionDerniereErreurWindowsTexte(StringView format, StringView extra = {});
Exception CreerExceptionDerniereErreurWindows(const ResString& format, StringView extra = {});

DWORD DerniereErreurWindows();
// 0 when the call succeeded, else the calling thread's last error.
DWORD ErreurWindowsSiEchec(bool resultatAppel);

// The system's text for a code without its trailing spaces, control characters
// and periods; empty for an unknown code.
String TexteErreurWindows(DWORD code);
