// Named pipes as Unix-domain stream sockets, one socket file per pipe name in
// the pipes folder of the settings root (PipesFolder()).
//
// - The name "\\.\pipe\X" (the prefix is optional, compared without case)
//   maps to one file name: X with every byte outside [A-Za-z0-9._-] written
//   as "%XX" (so distinct names never share a file).
// - Every instance of a server shares one listening socket; each instance
//   accepts one client at a time (ConnectNamedPipe), in the order the
//   instances started waiting. A client that connects while no instance
//   waits is queued and taken by the next ConnectNamedPipe, which then
//   answers ERROR_PIPE_CONNECTED (535).
// - Message mode is carried by the layer: every write travels as a 4-byte
//   little-endian length and the bytes, so both ends always agree. A reader in
//   message read mode (PIPE_READMODE_MESSAGE) gets one message per read, or
//   its first part with ERROR_MORE_DATA (234); a reader in byte mode gets the
//   bytes in order. SOCK_SEQPACKET is not used: it truncates a message read
//   with a smaller buffer and refuses messages larger than the socket buffer.
// - Rights: the creator gives the mode and group of the socket file; they are
//   set before the socket listens, and every accepted client is checked with
//   SO_PEERCRED against them (a refused client is disconnected at once).
//   Without rights only the user (and root) may connect.
// - A server's ownership of a name across processes is a lock file beside the
//   socket: a name served by a live process cannot be taken over, a name left
//   by a dead one is reclaimed.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/core/Strings.h"
#include "platform/io/CompletionPort.h"

inline constexpr DWORD PIPE_ACCESS_DUPLEX = 0x00000003;
inline constexpr DWORD FILE_FLAG_FIRST_PIPE_INSTANCE = 0x00080000;
inline constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;
inline constexpr DWORD PIPE_TYPE_BYTE = 0x0;
inline constexpr DWORD PIPE_TYPE_MESSAGE = 0x4;
inline constexpr DWORD PIPE_READMODE_BYTE = 0x0;
inline constexpr DWORD PIPE_READMODE_MESSAGE = 0x2;
inline constexpr DWORD PIPE_WAIT = 0x0;
inline constexpr DWORD PIPE_UNLIMITED_INSTANCES = 255;

// Who may connect to a server, as the POSIX mode (0777 at most) and group of
// its socket file; `group` -1 keeps the user's group.
struct PipeRights {
  uint32_t mode = 0600;
  int64_t group = -1;
};

// The socket file of a pipe name (not created).
std::filesystem::path NamedPipeSocketPath(StringView pipeName);

// One new instance of a server; INVALID_HANDLE_VALUE with the last error set
// on failure: ERROR_ACCESS_DENIED (5) when the first instance is asked for and
// the name is served already, ERROR_PIPE_BUSY (231) when the instances are all
// there or the name is served by another process, ERROR_INVALID_NAME (123) for
// a name too long for a socket file. `rights` null: the user only.
HANDLE CreateNamedPipe(StringView name, DWORD openMode, DWORD pipeMode, DWORD maxInstances, DWORD outBufferSize,
                       DWORD inBufferSize, DWORD defaultTimeOut, const PipeRights* rights);
// Waits, overlapped only, for the next client on an instance: pending (997),
// or ERROR_PIPE_CONNECTED (535) when a client was already waiting (no packet).
bool ConnectNamedPipe(HANDLE pipe, OVERLAPPED* overlapped);
// Drops the instance's client (it then reads the end of the pipe); pending
// operations complete with ERROR_PIPE_NOT_CONNECTED (233).
bool DisconnectNamedPipe(HANDLE pipe);

// The client end (CreateFile on "\\.\pipe\..." with OPEN_EXISTING):
// ERROR_FILE_NOT_FOUND (2) when no server listens, ERROR_PIPE_BUSY (231) when
// its queue is full, ERROR_ACCESS_DENIED (5) when its rights refuse us.
HANDLE OpenNamedPipe(StringView name, DWORD desiredAccess);
// Sets the read mode (PIPE_READMODE_BYTE or PIPE_READMODE_MESSAGE).
bool SetNamedPipeHandleState(HANDLE pipe, const DWORD* mode);
// The process at the other end of a connected pipe, as the kernel saw it
// connect (SO_PEERCRED): its process, user and group ids. False, with the
// last error set, when the handle is not a connected pipe.
bool GetNamedPipePeerCredentials(HANDLE pipe, uint32_t& processId, uint32_t& userId, uint32_t& groupId);
// The executable that the process at the other end of a connected pipe runs,
// read so that it is that very process's and not another's that took its
// process id meanwhile: the process is held by a pidfd (the kernel's own for
// the peer, SO_PEERPIDFD, where it has one; else one opened on the pid right
// after the credentials), its executable is read, then the pidfd must still
// stand for a process that has not been reaped (so the id was still its own
// during the read). False, with the last error set, when the handle is not a
// connected pipe (ERROR_PIPE_NOT_CONNECTED) or the peer is gone or its
// executable cannot be read (ERROR_INVALID_PARAMETER, ERROR_ACCESS_DENIED).
bool GetNamedPipePeerImageName(HANDLE pipe, String& path);
namespace detail {
// Tests only: whether the peer's pidfd is asked of the kernel (true by
// default); false takes the path of kernels without SO_PEERPIDFD.
void SetPeerPidfdFromSocket(bool enabled);
}  // namespace detail
