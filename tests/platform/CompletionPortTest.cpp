// The completion-port stand-in: time-outs, message-mode pipes, first instances.
#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <thread>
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

namespace {

bool Lisible(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

// A connected pair: a server instance on a port (key 3), its client opened blocking.
struct PaireTube {
  explicit PaireTube(const char16_t* nom, DWORD modeDonnees = PIPE_TYPE_BYTE | PIPE_READMODE_BYTE) {
    serveur = Serveur(nom, FILE_FLAG_OVERLAPPED | PIPE_ACCESS_DUPLEX, modeDonnees);
    port = CreateIoCompletionPort(serveur, 0, 3, 1);
    OVERLAPPED connexion{};
    ConnectNamedPipe(serveur, &connexion);
    client = OpenNamedPipe(nom, 0xC0000000u);
    DWORD n;
    uintptr_t cle;
    OVERLAPPED* ov = nullptr;
    connecte = GetQueuedCompletionStatus(port, &n, &cle, &ov, 5000) && ov == &connexion;
  }
  ~PaireTube() {
    CloseHandle(client);
    CloseHandle(serveur);
    CloseHandle(port);
  }
  HANDLE serveur, port, client;
  bool connecte = false;
};

}  // namespace

// Room to write is watched only while a write waits for it: the peer reading
// what was written wakes nobody, until a write is refused for want of room;
// then the peer's reads let it finish.
TEST(CompletionPort, ThePeersReadsWakeThePortOnlyWhileAWriteWaits) {
  PaireTube paire(u"\\\\.\\pipe\\Test\\PlaceAEcrire");
  ASSERT_TRUE(paire.connecte);
  const int descripteur = CompletionPortDescriptor(paire.port);
  ASSERT_GE(descripteur, 0);
  std::vector<uint8_t> bloc(4096, 0x5A);
  DWORD n;
  uintptr_t cle;
  OVERLAPPED* ov;
  OVERLAPPED ecriture{};
  ASSERT_TRUE(WriteFile(paire.serveur, bloc.data(), static_cast<DWORD>(bloc.size()), nullptr, &ecriture));
  ASSERT_TRUE(GetQueuedCompletionStatus(paire.port, &n, &cle, &ov, 0));
  EXPECT_EQ(ov, &ecriture);
  EXPECT_FALSE(GetQueuedCompletionStatus(paire.port, &n, &cle, &ov, 0));  // what the connection left
  EXPECT_FALSE(Lisible(descripteur));
  std::vector<uint8_t> lu(bloc.size());
  ASSERT_TRUE(ReadFile(paire.client, lu.data(), static_cast<DWORD>(lu.size()), &n, nullptr));
  EXPECT_FALSE(Lisible(descripteur));
  EXPECT_FALSE(GetQueuedCompletionStatus(paire.port, &n, &cle, &ov, 0));
  EXPECT_EQ(GetLastError(), WAIT_TIMEOUT);

  // Writes until one waits.
  std::vector<OVERLAPPED> ecritures(4096);
  size_t envoyes = 0, enAttente = 0;
  for (; envoyes < ecritures.size(); ++envoyes) {
    if (!WriteFile(paire.serveur, bloc.data(), static_cast<DWORD>(bloc.size()), nullptr, &ecritures[envoyes])) {
      ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
      enAttente = 1;
      break;
    }
    ASSERT_TRUE(GetQueuedCompletionStatus(paire.port, &n, &cle, &ov, 0));
  }
  ASSERT_EQ(enAttente, 1u) << "the pipe took every write";
  // The client reads what went: the waiting write goes on and ends.
  for (size_t i = 0; i < envoyes; ++i)
    ASSERT_TRUE(ReadFile(paire.client, lu.data(), static_cast<DWORD>(lu.size()), &n, nullptr));
  ASSERT_TRUE(GetQueuedCompletionStatus(paire.port, &n, &cle, &ov, 5000));
  EXPECT_EQ(ov, &ecritures[envoyes]);
  EXPECT_EQ(n, bloc.size());
  ASSERT_TRUE(ReadFile(paire.client, lu.data(), static_cast<DWORD>(lu.size()), &n, nullptr));
  EXPECT_EQ(lu, bloc);
}

// Messages that arrive together are read one at a time, in order, whatever
// their sizes: short ones are taken by one receive, a long one lands whole.
TEST(NamedPipes, MessagesThatArriveTogetherAreReadOneByOne) {
  PaireTube paire(u"\\\\.\\pipe\\Test\\Ensemble", PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE);
  ASSERT_TRUE(paire.connecte);
  std::vector<std::vector<uint8_t>> messages;
  for (size_t taille : {size_t{3}, size_t{0}, size_t{100}, size_t{200000}, size_t{7}, size_t{16384}, size_t{1}}) {
    std::vector<uint8_t> m(taille);
    for (size_t i = 0; i < taille; ++i) m[i] = static_cast<uint8_t>(i * 31 + taille);
    messages.push_back(std::move(m));
  }
  std::thread ecrivain([&] {
    DWORD n;
    for (const auto& m : messages) EXPECT_TRUE(WriteFile(paire.client, m.data(), static_cast<DWORD>(m.size()), &n, nullptr));
  });
  std::vector<uint8_t> tampon(300000);
  for (const auto& attendu : messages) {
    OVERLAPPED lecture{};
    DWORD n;
    uintptr_t cle;
    OVERLAPPED* ov;
    ReadFile(paire.serveur, tampon.data(), static_cast<DWORD>(tampon.size()), nullptr, &lecture);
    ASSERT_TRUE(GetQueuedCompletionStatus(paire.port, &n, &cle, &ov, 5000)) << GetLastError();
    ASSERT_EQ(ov, &lecture);
    ASSERT_EQ(n, attendu.size());
    EXPECT_TRUE(std::equal(attendu.begin(), attendu.end(), tampon.begin()));
  }
  ecrivain.join();
  // The client leaves after a last message: it is read, then the pipe is broken.
  DWORD n;
  const uint8_t dernier[2] = {9, 8};
  ASSERT_TRUE(WriteFile(paire.client, dernier, 2, &n, nullptr));
  CloseHandle(paire.client);
  paire.client = INVALID_HANDLE_VALUE;
  std::vector<DWORD> codes;
  for (int i = 0; i < 2; ++i) {
    OVERLAPPED lecture{};
    uintptr_t cle;
    OVERLAPPED* ov;
    // A read that fails at its start queues nothing: its code is the answer.
    if (!ReadFile(paire.serveur, tampon.data(), static_cast<DWORD>(tampon.size()), nullptr, &lecture) &&
        GetLastError() != ERROR_IO_PENDING) {
      codes.push_back(GetLastError());
      continue;
    }
    const bool ok = GetQueuedCompletionStatus(paire.port, &n, &cle, &ov, 5000);
    ASSERT_EQ(ov, &lecture);
    codes.push_back(ok ? n : GetLastError());
  }
  EXPECT_EQ(codes, (std::vector<DWORD>{2, ERROR_BROKEN_PIPE}));
}

// A port's work run by a thread that sleeps elsewhere: while the port is
// watched elsewhere, what other threads post makes its descriptor readable
// (what the working thread posts itself does not), and readiness of its
// handles does too.
TEST(CompletionPort, APortWatchedElsewhereMakesItsDescriptorReadableForItsWork) {
  HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, 0, 0, 1);
  ASSERT_NE(port, 0u);
  const int descripteur = CompletionPortDescriptor(port);
  ASSERT_GE(descripteur, 0);
  EXPECT_EQ(CompletionPortDescriptor(0), -1);
  DWORD n;
  uintptr_t cle;
  OVERLAPPED* ov;
  OVERLAPPED a{}, b{}, c{};
  // Not watched elsewhere: a post is for a thread waiting in the port.
  PostQueuedCompletionStatus(port, 0, 0, &a);
  EXPECT_FALSE(Lisible(descripteur));
  ASSERT_TRUE(SetCompletionPortWatchedElsewhere(port, true));
  EXPECT_TRUE(Lisible(descripteur));  // the packet already waiting
  ASSERT_TRUE(GetQueuedCompletionPacket(port, &n, &cle, &ov));
  EXPECT_EQ(ov, &a);
  EXPECT_FALSE(GetQueuedCompletionPacket(port, &n, &cle, &ov));
  EXPECT_EQ(GetLastError(), WAIT_TIMEOUT);
  EXPECT_FALSE(GetQueuedCompletionStatus(port, &n, &cle, &ov, 0));  // the look clears the descriptor
  EXPECT_FALSE(Lisible(descripteur));

  std::thread autre([&] { PostQueuedCompletionStatus(port, 0, 0, &b); });
  autre.join();
  EXPECT_TRUE(Lisible(descripteur));
  ASSERT_TRUE(GetQueuedCompletionStatus(port, &n, &cle, &ov, 0));
  EXPECT_EQ(ov, &b);
  EXPECT_FALSE(GetQueuedCompletionStatus(port, &n, &cle, &ov, 0));
  {
    TCompletionPortWork travail(port);
    PostQueuedCompletionStatus(port, 0, 0, &c);
    EXPECT_FALSE(Lisible(descripteur));
    ASSERT_TRUE(GetQueuedCompletionPacket(port, &n, &cle, &ov));
    EXPECT_EQ(ov, &c);
  }
  ASSERT_TRUE(SetCompletionPortWatchedElsewhere(port, false));
  CloseHandle(port);
}
