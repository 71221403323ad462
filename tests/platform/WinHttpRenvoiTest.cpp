// A request sent again on its handle while the transfer of its previous send
// still receives: what that transfer still receives, and its end, belong to
// the previous send, never to the new one; its header list stays curl's
// until the transfer is given back.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/http/WinHttp.h"
#include "tests/platform/PaireSocketEssai.h"

namespace {

using namespace std::chrono_literals;

// A loopback server: the first send's reply streams its body without end
// (until the client leaves); the second send's reply is whole and short.
class TServeurFlux {
 public:
  TServeurFlux() {
    uint16_t port = 0;
    FEcoute = essai_sockets::EcouterEnBoucleLocale(16, port);
    Port = port;
    FAccueil = std::thread([this] { Accueillir(); });
  }
  ~TServeurFlux() {
    FArret = true;
    FAccueil.join();
    for (std::thread& t : FConnexions) t.join();
    ::close(FEcoute);
  }
  INTERNET_PORT Port = 0;

 private:
  void Accueillir() {
    while (!FArret) {
      pollfd p{FEcoute, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int s = ::accept4(FEcoute, nullptr, nullptr, SOCK_CLOEXEC);
      if (s >= 0) FConnexions.emplace_back([this, s] { Servir(s); });
    }
  }
  // Writes it all unless the client left or the server stops.
  bool Ecrire(int s, const std::string& octets) {
    size_t fait = 0;
    while (fait < octets.size() && !FArret) {
      const ssize_t n = ::send(s, octets.data() + fait, octets.size() - fait, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        fait += static_cast<size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        std::this_thread::sleep_for(1ms);
      } else {
        return false;
      }
    }
    return fait == octets.size();
  }
  void Servir(int s) {
    std::string requete;
    char tampon[4096];
    while (requete.find("\r\n\r\n") == std::string::npos && !FArret) {
      pollfd p{s, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::recv(s, tampon, sizeof tampon, 0);
      if (n <= 0) break;
      requete.append(tampon, static_cast<size_t>(n));
    }
    if (requete.find("X-Envoi: premier") != std::string::npos) {
      if (Ecrire(s, "HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n")) {
        const std::string morceau(256, 'a');
        while (Ecrire(s, morceau)) std::this_thread::sleep_for(200us);
      }
    } else if (requete.find("X-Envoi: second") != std::string::npos) {
      Ecrire(s, "HTTP/1.1 201 Created\r\nContent-Length: 7\r\nConnection: close\r\n\r\nnouveau");
    } else {
      Ecrire(s, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
    ::shutdown(s, SHUT_WR);
    ::close(s);
  }

  int FEcoute = -1;
  std::atomic<bool> FArret{false};
  std::thread FAccueil;
  std::vector<std::thread> FConnexions;  // only the accepting thread adds, joined after it
};

// The notifications of the request, in their order, with their information.
struct TNotifications {
  std::mutex Verrou;
  std::condition_variable Arrivee;
  std::deque<std::pair<DWORD, std::string>> File;

  static void Rappel(HINTERNET, uintptr_t contexte, DWORD statut, void* information, DWORD longueur) {
    auto* n = reinterpret_cast<TNotifications*>(contexte);
    std::string octets;
    if (information && statut != WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING)
      octets.assign(static_cast<const char*>(information), longueur);
    // Told under the lock: the test may go, and its notifications with it,
    // as soon as it sees the last one.
    std::lock_guard v(n->Verrou);
    n->File.emplace_back(statut, std::move(octets));
    n->Arrivee.notify_all();
  }

  // The information of the next notification, which must be `attendu`.
  std::string Suivante(DWORD attendu) {
    std::unique_lock v(Verrou);
    if (!Arrivee.wait_for(v, 60s, [&] { return !File.empty(); })) {
      ADD_FAILURE() << "pas de notification " << std::hex << attendu;
      return {};
    }
    auto [statut, octets] = std::move(File.front());
    File.pop_front();
    EXPECT_EQ(statut, attendu) << std::hex << "notification reçue " << statut;
    return octets;
  }
};

std::string Statut(HINTERNET requete) {
  char16_t texte[32] = {};
  DWORD taille = sizeof texte;
  if (!WinHttpQueryHeaders(requete, WINHTTP_QUERY_STATUS_CODE, StringView(), texte, &taille, nullptr)) return "?";
  return ToUtf8(StringView(texte, taille / sizeof(char16_t)));
}

TEST(WinHttpRenvoi, WhatThePreviousTransferStillReceivesNeverReachesTheNewSend) {
  TServeurFlux serveur;
  TNotifications notifications;
  const auto contexte = reinterpret_cast<uintptr_t>(&notifications);
  HINTERNET session = WinHttpOpen(u"essai", WINHTTP_ACCESS_TYPE_NO_PROXY, u"", u"", WINHTTP_FLAG_ASYNC);
  ASSERT_NE(session, nullptr);
  HINTERNET connexion = WinHttpConnect(session, u"127.0.0.1", serveur.Port, 0);
  ASSERT_NE(connexion, nullptr);
  HINTERNET requete = WinHttpOpenRequest(connexion, u"GET", u"/", u"HTTP/1.1", u"", nullptr, 0);
  ASSERT_NE(requete, nullptr);
  WinHttpSetStatusCallback(requete, &TNotifications::Rappel,
                           WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES, 0);
  // The race is between a send and the worker's turn over the stream: many
  // rounds meet it.
  for (int tour = 0; tour < 40 && !HasFailure(); ++tour) {
    SCOPED_TRACE("tour " + std::to_string(tour));
    ASSERT_TRUE(WinHttpSendRequest(requete, u"X-Envoi: premier", DWORD(-1), nullptr, 0, 0, contexte));
    notifications.Suivante(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE);
    ASSERT_TRUE(WinHttpReceiveResponse(requete, nullptr));
    notifications.Suivante(WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE);
    EXPECT_EQ(Statut(requete), "200");
    // The first reply's body still streams in: sent again now.
    std::this_thread::sleep_for(std::chrono::microseconds(500 + 97 * tour % 1500));
    ASSERT_TRUE(WinHttpSendRequest(requete, u"X-Envoi: second", DWORD(-1), nullptr, 0, 0, contexte));
    notifications.Suivante(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE);
    ASSERT_TRUE(WinHttpReceiveResponse(requete, nullptr));
    notifications.Suivante(WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE);
    EXPECT_EQ(Statut(requete), "201");
    std::string corps;
    char tampon[4096];
    for (;;) {
      ASSERT_TRUE(WinHttpReadData(requete, tampon, sizeof tampon, nullptr));
      const std::string lus = notifications.Suivante(WINHTTP_CALLBACK_STATUS_READ_COMPLETE);
      if (lus.empty() || HasFailure()) break;
      corps += lus;
    }
    EXPECT_EQ(corps, "nouveau");
  }
  WinHttpCloseHandle(requete);
  // Its last notification: nothing reaches `notifications` after it.
  std::unique_lock v(notifications.Verrou);
  EXPECT_TRUE(notifications.Arrivee.wait_for(v, 60s, [&] {
    return !notifications.File.empty() && notifications.File.back().first == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING;
  }));
  v.unlock();
  WinHttpCloseHandle(connexion);
  WinHttpCloseHandle(session);
}

}  // namespace
