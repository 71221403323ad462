// Processes: starting programs, waiting for their end, their exit codes and
// their termination, and the list of the machine's processes, as the system
// uses them on Windows.
//
// - A process handle is a kernel object (KernelObject.h): waitable, signalled
//   for good once the process has ended (a pidfd tells the wait). Closing the
//   last handle of a child still running leaves it running; its end is then
//   collected in the background, so that no child lingers as a zombie.
// - Programs start without a shell (posix_spawn): every argument reaches the
//   program as one argument, whatever its blanks, quotes or metacharacters.
// - Exit codes: a program's exit status (0-255, the system keeps no more); the
//   code given to TerminateProcess for a process this process terminated; 128 +
//   the signal number for a child ended by another signal. A process that is not
//   a child of this one answers 0 once ended, unless this process terminated it.
// Failures answer 0 or false with the thread's last error set.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/system/KernelObject.h"
#include "platform/system/Threads.h"  // STILL_ACTIVE

struct ProcessStart {
  // A path, or a bare name looked up in PATH.
  String program;
  // The arguments after the program's name, each given as one argument.
  std::vector<String> arguments;
  // The working folder; empty for the caller's.
  String directory;
  // Variables set (or replaced) in the child's environment, "NAME", "value".
  std::vector<std::pair<std::string, std::string>> environment;
  // A session of its own: the child does not receive the caller's terminal signals.
  bool newSession = false;
};

// Starts the program. A handle on the process, or 0 (ERROR_FILE_NOT_FOUND for
// a missing program or folder, ERROR_ACCESS_DENIED for one that may not run...).
HANDLE CreateProcess(const ProcessStart& start, DWORD* processId = nullptr);
// A handle on a running process of the machine that this process may signal;
// ERROR_INVALID_PARAMETER for no such process, ERROR_ACCESS_DENIED for another
// user's.
HANDLE OpenProcess(DWORD processId);
// STILL_ACTIVE while the process runs, else its exit code.
bool GetExitCodeProcess(HANDLE process, DWORD* exitCode);
// Ends the process at once; its exit code becomes `exitCode`.
bool TerminateProcess(HANDLE process, DWORD exitCode);
DWORD GetProcessId(HANDLE process);
DWORD GetCurrentProcessId();
// The identifiers of the machine's processes.
std::vector<DWORD> EnumProcesses();
// The full path of the program a process runs; false with ERROR_ACCESS_DENIED
// when it may not be read, ERROR_INVALID_PARAMETER when there is no such process.
bool QueryFullProcessImageName(DWORD processId, String& path);
// The full path of this process's program.
String CurrentProcessImageName();

// Splits a command line as the Windows C run-time splits one into arguments:
// blanks separate, double quotes group, `\"` is a quote, 2n backslashes before
// a quote are n backslashes (and the quote groups), `""` inside quotes is a quote.
std::vector<String> CommandLineToArgv(StringView commandLine);
// One argument written for a command line so that CommandLineToArgv gives it
// back whole: in double quotes, a quote escaped, the backslashes before a
// quote (or before the closing one) doubled.
String QuoteCommandLineArgument(StringView argument);
