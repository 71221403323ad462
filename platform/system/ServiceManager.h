// The service control manager's stand-in: the database of services kept under
// the settings root ("services"), and a supervisor that starts, watches and
// stops their real processes, with the calls the system offers on Windows.
//
// The database ("services/services.db") is a text file, rewritten whole (a new
// file renamed into place) under a lock file, one section per service; a file
// that does not read is reported (ERROR_INVALID_DATA) and never overwritten.
// Each service's run state is a record of its own ("services/run/<name>.state"),
// written under a record lock by the manager, by the service's process
// (SetServiceStatus) and by its supervisor.
//
// Starting a service forks a supervisor (a process of its own session, holding
// "<name>.alive" locked while it lives), which runs the service's binary path
// (split as the Windows C run-time splits a command line, then started without
// a shell) with NORVANE_SERVICE set to the service's name, waits for its end
// and records it. A program that has not reported its status within 3 s of
// its start counts as running (accepting stop) from then on. Stopping sends SIGTERM to the service's
// process and marks it stop-pending; its end makes it stopped (exit code 0
// when it was asked to stop, ERROR_PROCESS_ABORTED otherwise, unless the
// program reported its own). A process that reports its state through the
// service's status handle keeps the service running while it lives, whoever
// started it. A deleted service that still runs is marked for
// deletion and goes when it has stopped. The failure actions are kept and read
// back; the supervisor does not restart a failed service. Accounts are kept by
// name; their passwords are never written (processes run as the caller).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/system/KernelObject.h"

using SC_HANDLE = HANDLE;
using SERVICE_STATUS_HANDLE = HANDLE;

// Access rights.
inline constexpr DWORD SC_MANAGER_CONNECT = 0x0001;
inline constexpr DWORD SC_MANAGER_CREATE_SERVICE = 0x0002;
inline constexpr DWORD SC_MANAGER_ENUMERATE_SERVICE = 0x0004;
inline constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;
inline constexpr DWORD SERVICE_QUERY_CONFIG = 0x0001;
inline constexpr DWORD SERVICE_CHANGE_CONFIG = 0x0002;
inline constexpr DWORD SERVICE_QUERY_STATUS = 0x0004;
inline constexpr DWORD SERVICE_START = 0x0010;
inline constexpr DWORD SERVICE_STOP = 0x0020;
inline constexpr DWORD SERVICE_DELETE = 0x10000;
inline constexpr DWORD SERVICE_ALL_ACCESS = 0xF01FF;
inline constexpr DWORD GENERIC_READ_ACCESS = 0x80000000;

// Types.
inline constexpr DWORD SERVICE_KERNEL_DRIVER = 0x01;
inline constexpr DWORD SERVICE_FILE_SYSTEM_DRIVER = 0x02;
inline constexpr DWORD SERVICE_DRIVER = 0x0B;
inline constexpr DWORD SERVICE_WIN32_OWN_PROCESS = 0x10;
inline constexpr DWORD SERVICE_WIN32_SHARE_PROCESS = 0x20;
inline constexpr DWORD SERVICE_WIN32 = 0x30;
inline constexpr DWORD SERVICE_TYPE_ALL = 0x3F;

// Start types.
inline constexpr DWORD SERVICE_BOOT_START = 0;
inline constexpr DWORD SERVICE_SYSTEM_START = 1;
inline constexpr DWORD SERVICE_AUTO_START = 2;
inline constexpr DWORD SERVICE_DEMAND_START = 3;
inline constexpr DWORD SERVICE_DISABLED = 4;
inline constexpr DWORD SERVICE_ERROR_NORMAL = 1;

// States.
inline constexpr DWORD SERVICE_STOPPED = 1;
inline constexpr DWORD SERVICE_START_PENDING = 2;
inline constexpr DWORD SERVICE_STOP_PENDING = 3;
inline constexpr DWORD SERVICE_RUNNING = 4;
inline constexpr DWORD SERVICE_CONTINUE_PENDING = 5;
inline constexpr DWORD SERVICE_PAUSE_PENDING = 6;
inline constexpr DWORD SERVICE_PAUSED = 7;

inline constexpr DWORD SERVICE_CONTROL_STOP = 1;
inline constexpr DWORD SERVICE_ACCEPT_STOP = 1;
// ---- console/services: resuming a paused service
// A service that reports SERVICE_ACCEPT_PAUSE_CONTINUE may be resumed
// (SERVICE_CONTROL_CONTINUE, with the right SERVICE_PAUSE_CONTINUE): it is
// marked continue-pending and its process gets SIGCONT, on which it reports
// its state again (running) through its status handle.
inline constexpr DWORD SERVICE_CONTROL_CONTINUE = 3;
inline constexpr DWORD SERVICE_ACCEPT_PAUSE_CONTINUE = 2;
inline constexpr DWORD SERVICE_PAUSE_CONTINUE = 0x0040;
// ---- end of console/services
inline constexpr DWORD SERVICE_STATE_ALL = 3;

// Failure actions.
inline constexpr DWORD SC_ACTION_NONE = 0;
inline constexpr DWORD SC_ACTION_RESTART = 1;
inline constexpr DWORD SC_ACTION_REBOOT = 2;
inline constexpr DWORD SC_ACTION_RUN_COMMAND = 3;

struct SERVICE_STATUS_PROCESS {
  DWORD dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  DWORD dwCurrentState = SERVICE_STOPPED;
  DWORD dwControlsAccepted = 0;
  DWORD dwWin32ExitCode = 0;
  DWORD dwServiceSpecificExitCode = 0;
  DWORD dwCheckPoint = 0;
  DWORD dwWaitHint = 0;
  DWORD dwProcessId = 0;
};

struct ServiceConfig {
  DWORD serviceType = SERVICE_WIN32_OWN_PROCESS;
  DWORD startType = SERVICE_DEMAND_START;
  DWORD errorControl = SERVICE_ERROR_NORMAL;
  String binaryPath;
  String loadOrderGroup;
  std::vector<String> dependencies;
  String account;  // empty: the local system account
  String displayName;
};

struct ServiceFailureAction {
  DWORD type = SC_ACTION_NONE;
  DWORD delayMs = 0;
  bool operator==(const ServiceFailureAction&) const = default;
};

struct ServiceFailureActions {
  DWORD resetPeriodSeconds = 0;
  String rebootMessage;
  String command;
  std::vector<ServiceFailureAction> actions;
};

struct ServiceEnumEntry {
  String name;
  String displayName;
  SERVICE_STATUS_PROCESS status;
};

// ---- The manager's side
// 0 with the last error set when the database cannot be reached or read.
SC_HANDLE OpenSCManager(DWORD access);
// `dependencies`: names each followed by a NUL character, then one more NUL
// (empty for none). `password` is accepted and never stored. ERROR_SERVICE_EXISTS
// for a name taken, ERROR_DUPLICATE_SERVICE_NAME for a display name taken,
// ERROR_INVALID_NAME for an empty name, one with '/', '\' or a control
// character, or longer than 256 characters.
SC_HANDLE CreateService(SC_HANDLE manager, StringView name, StringView displayName, DWORD access, DWORD serviceType,
                        StringView binaryPath, StringView dependencies, StringView account, StringView password,
                        DWORD startType = SERVICE_AUTO_START, DWORD errorControl = SERVICE_ERROR_NORMAL);
// Names compare without regard to case. ERROR_SERVICE_DOES_NOT_EXIST.
SC_HANDLE OpenService(SC_HANDLE manager, StringView name, DWORD access);
bool CloseServiceHandle(SC_HANDLE handle);
// A stopped service goes at once; a running one is marked and goes when it has
// stopped (ERROR_SERVICE_MARKED_FOR_DELETE when asked again).
bool DeleteService(SC_HANDLE service);
bool StartService(SC_HANDLE service);
// SERVICE_CONTROL_STOP and SERVICE_CONTROL_CONTINUE: ERROR_SERVICE_NOT_ACTIVE
// when stopped, ERROR_SERVICE_CANNOT_ACCEPT_CTRL while starting or stopping
// (or, for a resumption, unless paused), ERROR_INVALID_SERVICE_CONTROL when
// the service does not accept it or for another control.
bool ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS_PROCESS* status);
bool QueryServiceStatusEx(SC_HANDLE service, SERVICE_STATUS_PROCESS* status);
bool QueryServiceConfig(SC_HANDLE service, ServiceConfig* config);
bool QueryServiceDescription(SC_HANDLE service, String* description);
bool ChangeServiceDescription(SC_HANDLE service, StringView description);
bool QueryServiceDelayedAutoStart(SC_HANDLE service, bool* delayed);
// ERROR_INVALID_PARAMETER unless the start type is automatic.
bool ChangeServiceDelayedAutoStart(SC_HANDLE service, bool delayed);
bool QueryServiceFailureActions(SC_HANDLE service, ServiceFailureActions* actions);
bool ChangeServiceFailureActions(SC_HANDLE service, const ServiceFailureActions& actions);
// Services of the given types (SERVICE_WIN32, SERVICE_DRIVER...) and states,
// in the order of their names.
bool EnumServicesStatus(SC_HANDLE manager, DWORD serviceType, DWORD serviceState,
                        std::vector<ServiceEnumEntry>* services);

// ---- The service's side
// The name of the service this process runs as, from NORVANE_SERVICE; empty
// when the manager did not start it.
String CurrentServiceName();
// The status handle of the service this process runs as; 0 with
// ERROR_SERVICE_DOES_NOT_EXIST when it runs as no service of that name.
SERVICE_STATUS_HANDLE RegisterServiceStatusHandle(StringView name);
// Reports the service's status; its process identifier is the caller's.
bool SetServiceStatus(SERVICE_STATUS_HANDLE handle, const SERVICE_STATUS_PROCESS& status);

// ---- The files' contents, for their readers' checks
struct ServiceRecord {
  String name;
  ServiceConfig config;
  String description;
  bool delayedAutoStart = false;
  ServiceFailureActions failureActions;
  bool markedForDelete = false;
};
// The database's text for these services, and its reading: nullopt for a text
// that does not read (a wrong header, an unknown or repeated key, a bad number,
// a bad escape, an invalid name, two services of one name).
std::string EncodeServiceDatabase(const std::vector<ServiceRecord>& services);
std::optional<std::vector<ServiceRecord>> DecodeServiceDatabase(std::string_view text);

struct ServiceRunRecord {
  SERVICE_STATUS_PROCESS status;
  bool stopRequested = false;
  bool reportedByService = false;
};
inline constexpr size_t kServiceRunRecordSize = 48;
void EncodeServiceRunRecord(const ServiceRunRecord& record, unsigned char (&bytes)[kServiceRunRecordSize]);
// nullopt for bytes that are not a run record (wrong mark, state out of range).
std::optional<ServiceRunRecord> DecodeServiceRunRecord(const unsigned char* bytes, size_t size);
