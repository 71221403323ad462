// A server of the product as the network search sees it, run by a test: a UDP
// socket on an address of this machine and a port the system picks, in a
// thread of its own, that records every request it receives and, while asked
// to, answers each one with its host description, as a real server does.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "application/information/ImplInformationApplication.h"
#include "application/tcp/EnvoiHost.h"
#include "dialogs/servers/FicheRechercheServeurParUDP.h"
#include "grid/InitialisationGrid.h"
#include "dialogs/servers/DatagrammeRechercheUDP.h"
#include "dialogs/servers/RechercheServeursUDP.h"
#include "platform/forms/Forms.h"
#include "platform/loop/MessageQueue.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace essai_serveurs {

class ServeurRechercheUDPEssai {
 public:
  // Bound to `adresse` (IPv4 text) and `port` (0: the system picks it). A
  // given port is shared as the product's servers share it (SO_REUSEADDR):
  // a server of this machine may already answer on it.
  explicit ServeurRechercheUDPEssai(const std::string& adresse = "127.0.0.1", uint16_t port = 0) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("socket");
    const int oui = 1;
    if (port != 0) ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, adresse.c_str(), &a.sin_addr);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
      ::close(fd_);
      throw std::runtime_error("bind " + adresse + ":" + std::to_string(port) + " : " + std::strerror(errno));
    }
    socklen_t l = sizeof(adresse_);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&adresse_), &l);
    arret_ = ::eventfd(0, EFD_CLOEXEC);
    fil_ = std::thread([this] { Boucle(); });
  }
  ~ServeurRechercheUDPEssai() {
    const uint64_t un = 1;
    [[maybe_unused]] const ssize_t n = ::write(arret_, &un, sizeof(un));
    fil_.join();
    ::close(fd_);
    ::close(arret_);
  }
  ServeurRechercheUDPEssai(const ServeurRechercheUDPEssai&) = delete;
  ServeurRechercheUDPEssai& operator=(const ServeurRechercheUDPEssai&) = delete;

  uint16_t Port() const { return ntohs(adresse_.sin_port); }
  // The search's target aimed at this server.
  TypeAdresseWinsock Adresse() const {
    TypeAdresseWinsock s{};
    std::memcpy(&s, &adresse_, sizeof(adresse_));
    return s;
  }
  // From now on, each request is answered with these bytes (empty: not answered).
  void Repondre(std::vector<uint8_t> reponse) {
    std::lock_guard<std::mutex> v(verrou_);
    reponse_ = std::move(reponse);
  }
  // The host description of a server, framed as an answer.
  static std::vector<uint8_t> Reponse(StringView hote, uint16_t portTcp, StringView nomBase, TypeVersion version,
                                      TypeProduitNorvane produit = PNV_TS) {
    TEnvoiHostServeur h;
    h.FGenreProduit = produit;
    h.FGenreApplication = GANV_ServeurDonnees;
    h.FHost = String(hote);
    h.FPortTCP = portTcp;
    h.FNomFichier = String(nomBase);
    h.FVersion = version;
    h.FStrVersion = version.EnChaine();
    TBytes charge;
    h.Serialiser(VHS_HostServeur, charge);
    return ConstruireReponseRechercheUDP(charge);
  }
  std::vector<std::vector<uint8_t>> Requetes() const {
    std::lock_guard<std::mutex> v(verrou_);
    return requetes_;
  }
  size_t NombreRequetes() const {
    std::lock_guard<std::mutex> v(verrou_);
    return requetes_.size();
  }
  size_t NombreReponses() const { return reponses_.load(); }

 private:
  void Boucle() {
    std::vector<uint8_t> tampon(70000);
    for (;;) {
      pollfd p[2] = {{fd_, POLLIN, 0}, {arret_, POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) continue;
      if (p[1].revents) return;
      sockaddr_storage de{};
      socklen_t l = sizeof(de);
      const ssize_t n = ::recvfrom(fd_, tampon.data(), tampon.size(), 0, reinterpret_cast<sockaddr*>(&de), &l);
      if (n < 0) continue;
      std::vector<uint8_t> reponse;
      {
        std::lock_guard<std::mutex> v(verrou_);
        requetes_.emplace_back(tampon.begin(), tampon.begin() + n);
        if (EstRequeteRechercheUDP(requetes_.back())) reponse = reponse_;
      }
      if (!reponse.empty()) {
        ::sendto(fd_, reponse.data(), reponse.size(), 0, reinterpret_cast<sockaddr*>(&de), l);
        ++reponses_;
      }
    }
  }

  int fd_ = -1;
  int arret_ = -1;
  sockaddr_in adresse_{};
  mutable std::mutex verrou_;
  std::vector<std::vector<uint8_t>> requetes_;
  std::vector<uint8_t> reponse_;
  std::atomic<size_t> reponses_{0};
  std::thread fil_;
};

// Pumps the main loop until `condition` holds (the network's real delays), at most a minute.
template <typename F>
bool PomperJusqua(F condition) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < fin) {
    // The datagrams' readiness, as the main loop's sleep would see it.
    MainThreadMessageQueue().DispatchReady();
    essai_forms::Pomper();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  MainThreadMessageQueue().DispatchReady();
  essai_forms::Pomper();
  return condition();
}

// The search's targets aimed at two test servers while it lives: the group at
// one, the broadcast address at the other.
class CiblesRechercheEssai {
 public:
  CiblesRechercheEssai(const TypeAdresseWinsock& groupe, const TypeAdresseWinsock& diffusion) {
    TRechercheServeursUDP::DefinirAjustementCibles([groupe, diffusion](TypeAdresseWinsock& g, TypeAdresseWinsock& d) {
      g = groupe;
      d = diffusion;
    });
  }
  ~CiblesRechercheEssai() { TRechercheServeursUDP::DefinirAjustementCibles(nullptr); }
  CiblesRechercheEssai(const CiblesRechercheEssai&) = delete;
  CiblesRechercheEssai& operator=(const CiblesRechercheEssai&) = delete;
};

// The search's two targets aimed at one address of the loopback while it
// lives, each keeping the port the search's settings give it: only the
// servers on that port hear the search, as on a network.
class CiblesBoucleLocaleEssai {
 public:
  explicit CiblesBoucleLocaleEssai(const std::string& adresse) {
    in_addr a{};
    ::inet_pton(AF_INET, adresse.c_str(), &a);
    TRechercheServeursUDP::DefinirAjustementCibles([a](TypeAdresseWinsock& g, TypeAdresseWinsock& d) {
      for (TypeAdresseWinsock* cible : {&g, &d}) {
        sockaddr_in s{};
        std::memcpy(&s, cible, sizeof s);
        s.sin_addr = a;
        std::memcpy(cible, &s, sizeof s);
      }
    });
  }
  ~CiblesBoucleLocaleEssai() { TRechercheServeursUDP::DefinirAjustementCibles(nullptr); }
  CiblesBoucleLocaleEssai(const CiblesBoucleLocaleEssai&) = delete;
  CiblesBoucleLocaleEssai& operator=(const CiblesBoucleLocaleEssai&) = delete;
};

// The console that searches: version 2024.0.5.
inline RefPtr<IInformationApplication> InformationConsoleEssai() {
  return New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb, TypeVersion::Create({2024, 0, 5}),
                                      win64, FRANCE, sedAucune);
}

// The search's arguments: the product TS, data servers, three numbers.
inline TypeArgumentsRechercheUDP ArgumentsRechercheEssai(bool avecNomBase = true) {
  TypeArgumentsRechercheUDP a;
  a.AvecNomBase = avecNomBase;
  a.Compatibilite.Console.Version = TypeVersion::Create({2024, 0, 5});
  a.Compatibilite.NbNumerosVersion = 3;
  a.Compatibilite.ProduitsAcceptes.Include(PNV_TS);
  a.Compatibilite.GenresAcceptes.Include(GANV_ServeurDonnees);
  a.LibelleBouton = u"Sélectionner";
  return a;
}

// The grid's start-up around a test of the search window.
struct GrilleEssaiServeurs {
  GrilleEssaiServeurs() { InitialiserGrid(); }
  ~GrilleEssaiServeurs() { FinaliserGrid(); }
  GrilleEssaiServeurs(const GrilleEssaiServeurs&) = delete;
  GrilleEssaiServeurs& operator=(const GrilleEssaiServeurs&) = delete;
};

}  // namespace essai_serveurs
