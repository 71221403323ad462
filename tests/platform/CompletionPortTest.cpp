// The completion-port stand-in: time-outs, message-mode pipes, first instances.
#include <gtest/gtest.h>

#include <vector>

#include "platform/io/CompletionPort.h"
#include "platform/io/NamedPipes.h"

namespace {

HANDLE Serveur(const char16_t* nom, DWORD modeOuverture, DWORD modeDonnees) {
  return CreateNamedPipe(nom, modeOuverture, modeDonnees, PIPE_UNLIMITED_INSTANCES, 65536, 65536, 50, nullptr);
}

}  // namespace

TEST(CompletionPort, WaitTimesOutWith258AndPostedPacketsComeBack) {
  HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, 0, 0, 1);
  ASSERT_NE(port, 0u);
  DWORD n = 1;
  uintptr_t cle = 1;
  OVERLAPPED* ov = reinterpret_cast<OVERLAPPED*>(1);
  EXPECT_FALSE(GetQueuedCompletionStatus(port, &n, &cle, &ov, 20));
  EXPECT_EQ(GetLastError(), WAIT_TIMEOUT);
  EXPECT_EQ(ov, nullptr);
  OVERLAPPED a, b;
  PostQueuedCompletionStatus(port, 0, 0, &a);
  PostQueuedCompletionStatus(port, 5, 9, &b);
  ASSERT_TRUE(GetQueuedCompletionStatus(port, &n, &cle, &ov, INFINITE));
  EXPECT_EQ(ov, &a);
  ASSERT_TRUE(GetQueuedCompletionStatus(port, &n, &cle, &ov, 0));
  EXPECT_EQ(ov, &b);
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(cle, 9u);
  CloseHandle(port);
}

TEST(NamedPipes, MessageModeReadsReportMoreData) {
  const char16_t* nom = u"\\\\.\\pipe\\Test\\Messages";
  HANDLE serveur = Serveur(nom, FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE | PIPE_ACCESS_DUPLEX,
                           PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE);
  ASSERT_NE(serveur, INVALID_HANDLE_VALUE);
  // A second first instance is refused; a plain second instance is not.
  EXPECT_EQ(Serveur(nom, FILE_FLAG_FIRST_PIPE_INSTANCE | PIPE_ACCESS_DUPLEX, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  HANDLE second = Serveur(nom, PIPE_ACCESS_DUPLEX, 0);
  EXPECT_NE(second, INVALID_HANDLE_VALUE);
  CloseHandle(second);

  HANDLE port = CreateIoCompletionPort(serveur, 0, 7, 1);
  ASSERT_NE(port, 0u);
  OVERLAPPED connexion{};
  EXPECT_FALSE(ConnectNamedPipe(serveur, &connexion));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  HANDLE client = OpenNamedPipe(nom, 0xC0000000u);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  DWORD n;
  uintptr_t cle;
  OVERLAPPED* ov;
  ASSERT_TRUE(GetQueuedCompletionStatus(port, &n, &cle, &ov, 5000));
  EXPECT_EQ(ov, &connexion);
  EXPECT_EQ(cle, 7u);

  std::vector<uint8_t> message(100);
  for (size_t i = 0; i < message.size(); ++i) message[i] = uint8_t(i);
  ASSERT_TRUE(WriteFile(client, message.data(), 100, &n, nullptr));
  ASSERT_TRUE(WriteFile(client, message.data(), 0, &n, nullptr));  // an empty message is one too
  std::vector<uint8_t> recu;
  std::vector<DWORD> codes;
  for (int i = 0; i < 4; ++i) {
    uint8_t tampon[40];
    OVERLAPPED lecture{};
    bool immediat = ReadFile(serveur, tampon, sizeof tampon, nullptr, &lecture);
    DWORD debut = GetLastError();
    EXPECT_TRUE(immediat || debut == ERROR_MORE_DATA || debut == ERROR_IO_PENDING) << debut;
    bool ok = GetQueuedCompletionStatus(port, &n, &cle, &ov, 5000);
    ASSERT_EQ(ov, &lecture);
    codes.push_back(ok ? 0 : GetLastError());
    recu.insert(recu.end(), tampon, tampon + n);
  }
  EXPECT_EQ(codes, (std::vector<DWORD>{ERROR_MORE_DATA, ERROR_MORE_DATA, 0, 0}));
  EXPECT_EQ(recu, message);

  // The client leaves: a pending read ends with a broken pipe.
  uint8_t tampon[8];
  OVERLAPPED lecture{};
  EXPECT_FALSE(ReadFile(serveur, tampon, sizeof tampon, nullptr, &lecture));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  CloseHandle(client);
  EXPECT_FALSE(GetQueuedCompletionStatus(port, &n, &cle, &ov, 5000));
  EXPECT_EQ(ov, &lecture);
  EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
  CloseHandle(serveur);
  // Once every instance is gone, nobody serves the name.
  EXPECT_EQ(OpenNamedPipe(nom, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  CloseHandle(port);
}
