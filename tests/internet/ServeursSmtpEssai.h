// SMTP servers of the mail suites, on loopback ports they pick:
// - ServeurSmtpEssai: the real aiosmtpd server of tests/fixtures/internet
//   (STARTTLS or implicit TLS, AUTH, PIPELINING on demand), whose Maildir and
//   envelope journal the tests read back;
// - ServeurSmtpScripte: a server in a thread of the test that says what a
//   script says, for the replies no real server gives on demand (a proxy's
//   greeting, "AUTH=", refusals, silence). It records every line it received
//   and every read, so that a test sees what left in one write.
#pragma once

#include <poll.h>

#include <atomic>
#include <chrono>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/internet/ServeursEssai.h"

namespace nvtest {

inline std::string Python3Systeme() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

struct OptionsServeurSmtp {
  std::string Certificat, Cle;  // PEM files, for STARTTLS or implicit TLS
  bool Implicite = false;
  bool StartTls = false;
  std::string Auth;     // "login:password": authentication required
  std::string XOAuth2;  // "login:token": XOAUTH2 accepted
  bool Pipelining = false;
  bool SmtpUtf8 = false;
  bool SansPlain = false;  // LOGIN offered, PLAIN not
  std::vector<std::string> Refuses;  // RCPT TO refused with a two-line 550
  bool AccueilRefuse = false;        // a 554 greeting in place of 220
  bool RefuserEhloHelo = false;      // EHLO and HELO answered 550
};

class ServeurSmtpEssai {
 public:
  explicit ServeurSmtpEssai(const OptionsServeurSmtp& o) {
    dossier_ = FreshFolder("serveur-smtp");
    std::vector<std::string> args = {Python3Systeme(),
                                     std::string(NV_SOURCE_DIR) + "/tests/fixtures/internet/serveur_smtp.py",
                                     dossier_.string()};
    if (!o.Certificat.empty()) args.insert(args.end(), {"--cert", o.Certificat, "--key", o.Cle});
    if (o.Implicite) args.push_back("--implicite");
    if (o.StartTls) args.push_back("--starttls");
    if (!o.Auth.empty()) args.insert(args.end(), {"--auth", o.Auth});
    if (!o.XOAuth2.empty()) args.insert(args.end(), {"--xoauth2", o.XOAuth2});
    if (o.Pipelining) args.push_back("--pipelining");
    if (o.SmtpUtf8) args.push_back("--smtputf8");
    if (o.SansPlain) args.push_back("--sans-plain");
    for (const auto& r : o.Refuses) args.insert(args.end(), {"--refuser", r});
    if (o.AccueilRefuse) args.push_back("--accueil-refuse");
    if (o.RefuserEhloHelo) args.push_back("--refuser-ehlo-helo");
    p_.Lancer(args);
    port_ = std::atoi(p_.PremiereLigne().c_str());
  }
  int Port() const { return port_; }
  // The messages of the Maildir, as received, in no particular order.
  std::vector<std::string> Messages() const {
    std::vector<std::string> r;
    const auto nouveaux = dossier_ / "boite" / "new";
    if (!std::filesystem::exists(nouveaux)) return r;
    for (const auto& f : std::filesystem::directory_iterator(nouveaux)) {
      std::ifstream in(f.path(), std::ios::binary);
      r.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return r;
  }
  // One JSON text per mail accepted: {"de":..,"a":[..],"login":..,"octets":..}.
  std::vector<std::string> Journal() const {
    std::vector<std::string> r;
    std::ifstream f(dossier_ / "journal.jsonl");
    for (std::string l; std::getline(f, l);) r.push_back(l);
    return r;
  }

 private:
  ProcessusEssai p_;
  std::filesystem::path dossier_;
  int port_ = 0;
};

// One step of a scripted dialogue: read that many command lines (the end of
// data, ".", counts as the end of a DATA block's line), then write the reply.
struct EtapeSmtp {
  int Lignes = 1;
  std::string Reponse;
  bool Donnees = false;  // read a whole data block (up to ".") instead of lines
  int DelaiMs = 0;        // a pause before the reply
};

class ServeurSmtpScripte {
 public:
  // `accueil` is written as soon as the client connects; after the last step
  // the server waits for the client to close, unless `fermerApresScript`.
  ServeurSmtpScripte(std::string accueil, std::vector<EtapeSmtp> etapes, bool fermerApresScript = true)
      : accueil_(std::move(accueil)), etapes_(std::move(etapes)), fermer_(fermerApresScript) {
    ecoute_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(ecoute_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(ecoute_, 1);
    socklen_t l = sizeof a;
    ::getsockname(ecoute_, reinterpret_cast<sockaddr*>(&a), &l);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Servir(); });
  }
  ~ServeurSmtpScripte() {
    arret_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(ecoute_);
  }
  int Port() const { return port_; }
  // Every line received (CR LF included), and every read's bytes.
  std::vector<std::string> Lignes() {
    std::lock_guard v(verrou_);
    return lignes_;
  }
  std::vector<std::string> Lectures() {
    std::lock_guard v(verrou_);
    return lectures_;
  }
  // All the bytes received.
  std::string Recu() {
    std::lock_guard v(verrou_);
    return recu_;
  }
  bool ScriptTermine() const { return termine_; }
  // Waits for the server's thread (the client closed, or 10 s passed).
  void Attendre() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  bool Lire(int s, std::string& tampon) {
    pollfd p{s, POLLIN, 0};
    for (int attente = 0; attente < 200 && !arret_; ++attente) {
      if (::poll(&p, 1, 50) > 0) {
        char b[65536];
        const ssize_t n = ::recv(s, b, sizeof b, 0);
        if (n <= 0) return false;
        std::lock_guard v(verrou_);
        lectures_.emplace_back(b, static_cast<size_t>(n));
        recu_.append(b, static_cast<size_t>(n));
        tampon.append(b, static_cast<size_t>(n));
        return true;
      }
    }
    return false;
  }
  bool LireLigne(int s, std::string& tampon, std::string& ligne) {
    for (;;) {
      const size_t fin = tampon.find("\r\n");
      if (fin != std::string::npos) {
        ligne = tampon.substr(0, fin + 2);
        tampon.erase(0, fin + 2);
        std::lock_guard v(verrou_);
        lignes_.push_back(ligne);
        return true;
      }
      if (!Lire(s, tampon)) return false;
    }
  }
  void Ecrire(int s, const std::string& texte) {
    if (!texte.empty()) ::send(s, texte.data(), texte.size(), MSG_NOSIGNAL);
  }
  void Servir() {
    pollfd p{ecoute_, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) return;
    const int s = ::accept(ecoute_, nullptr, nullptr);
    if (s < 0) return;
    Ecrire(s, accueil_);
    std::string tampon, ligne;
    bool ok = true;
    for (const auto& etape : etapes_) {
      if (etape.Donnees) {
        do ok = LireLigne(s, tampon, ligne);
        while (ok && ligne != ".\r\n");
      } else {
        for (int i = 0; ok && i < etape.Lignes; ++i) ok = LireLigne(s, tampon, ligne);
      }
      if (!ok) break;
      if (etape.DelaiMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(etape.DelaiMs));
      Ecrire(s, etape.Reponse);
    }
    termine_ = ok;
    if (!fermer_)
      while (Lire(s, tampon)) {
      }
    ::close(s);
  }

  std::string accueil_;
  std::vector<EtapeSmtp> etapes_;
  bool fermer_;
  int ecoute_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex verrou_;
  std::vector<std::string> lignes_, lectures_;
  std::string recu_;
  std::atomic<bool> arret_{false};
  std::atomic<bool> termine_{false};
};

}  // namespace nvtest
