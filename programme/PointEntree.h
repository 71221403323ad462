// The program's entry point: one program file, five applications. The
// process parameters choose one application object (the first match wins):
//   1. first parameter "CONFIG_ADMIN_WINDOWS": the elevated Windows
//      administration, the second parameter as its request;
//   2. the switch "maj": the update run of the remotely administered servers;
//   3. first parameter "INSTALLATION_ADMINADISTANCE": the list of remote
//      servers switched on;
//   4. first parameter "FERMETUREAPPSOEURS": the closing of the sibling
//      programs;
//   5. otherwise the console, with the TCP ports 21200 and 21201 forbidden to
//      remotely administered servers.
// The first parameters are compared exactly, case included.
#pragma once

#include <memory>

class TApplicationNorvane;

// The application object the process parameters ask for (never none).
std::unique_ptr<TApplicationNorvane> InstanceApplicationAdminServiceWebTS();

// The whole process: the start-up registrations, the application object
// chosen and run through its phases then destroyed, the shut-down. Answers
// the process's exit code: 0, unless the sibling-closing mode gives its own or
// the console could not start (1, said on the standard error too). An
// exception that escapes is said on the standard error and gives 1.
int ExecuterProgramme(int argc, const char* const* argv);
