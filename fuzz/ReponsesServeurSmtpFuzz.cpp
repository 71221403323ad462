// Feeds arbitrary bytes, as an SMTP server's replies, to the SMTP client over a
// real loopback connection: a thread of the fuzzer accepts the client, writes
// the bytes and closes its side. The thread is made once and handed each
// input (a thread started and ended per input cost more than the dialogue). The first byte chooses the settings (no
// encryption, implicit TLS, STARTTLS, password or OAuth authentication,
// discovery). Nothing may crash or hang, and outside discovery every mail
// handed to the client is reported exactly once, sent or failed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "internet/mail/ClientSmtp.h"
#include "foundation/objects/ObjetInterfacable.h"

namespace {

int gEcoute = -1;
uint16_t gPort = 0;

class CallbackFuzz : public TAvecInterfaces<TObjetInterfacable, ICallBackClientSmtp> {
 public:
  CallbackFuzz() : TAvecInterfaces(true) {}
  void RecupererCourriers(TypeCourriersSmtp& ACourriers) override {
    ACourriers.clear();
    if (Remis) return;
    Remis = true;
    ACourriers = Courriers;
  }
  void TraiterTrace(const String&) override {}
  void TraiterErreur(const String&) override {}
  void TraiterEchecCourrierEnvoye(const String&, const TypeCourrierSmtp& ACourrier) override {
    ++Comptes[ACourrier.Identifiant];
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) override { ++Comptes[ACourrier.Identifiant]; }

  TypeCourriersSmtp Courriers;
  bool Remis = false;
  std::map<String, int> Comptes;
};

TypeCourrierSmtp Courrier(StringView AIdentifiant, std::vector<String> ADestinataires) {
  TypeDestinatairesEMail d;
  for (const auto& a : ADestinataires) d[gdeDirect].push_back(TypeNomEtAdresseEMail::Create(u"", a));
  return TypeCourrierSmtp::Create(AIdentifiant, TypeNomEtAdresseEMail::Create(u"", u"de@essai.fr"), d, u"Objet",
                                  false, u"Subject: x\r\n\r\n.corps\r\n", u"");
}

// Accepts one client, writes the bytes, closes its side, drains until the client closes.
void Servir(const uint8_t* AOctets, size_t ATaille) {
  pollfd p{gEcoute, POLLIN, 0};
  if (::poll(&p, 1, 5000) <= 0) return;
  const int s = ::accept(gEcoute, nullptr, nullptr);
  if (s < 0) return;
  for (size_t envoyes = 0; envoyes < ATaille;) {
    const ssize_t n = ::send(s, AOctets + envoyes, ATaille - envoyes, MSG_NOSIGNAL);
    if (n <= 0) break;
    envoyes += static_cast<size_t>(n);
  }
  ::shutdown(s, SHUT_WR);
  char tampon[4096];
  pollfd q{s, POLLIN, 0};
  while (::poll(&q, 1, 3000) > 0 && ::recv(s, tampon, sizeof tampon, 0) > 0) {
  }
  ::close(s);
}

// The server's thread, kept for the whole run: it serves one input when handed
// one, and says when it is done.
class TServeurFuzz {
 public:
  TServeurFuzz() : FFil([this] { Boucler(); }) { FFil.detach(); }
  // Starts serving the bytes (they stay valid until Attendre returns).
  void Servir(const uint8_t* AOctets, size_t ATaille) {
    std::lock_guard<std::mutex> verrou(FVerrou);
    FOctets = AOctets;
    FTaille = ATaille;
    FAServir = true;
    FFini = false;
    FSignal.notify_all();
  }
  void Attendre() {
    std::unique_lock<std::mutex> verrou(FVerrou);
    FSignal.wait(verrou, [this] { return FFini; });
  }

 private:
  void Boucler() {
    for (;;) {
      const uint8_t* octets;
      size_t taille;
      {
        std::unique_lock<std::mutex> verrou(FVerrou);
        FSignal.wait(verrou, [this] { return FAServir; });
        FAServir = false;
        octets = FOctets;
        taille = FTaille;
      }
      ::Servir(octets, taille);
      std::lock_guard<std::mutex> verrou(FVerrou);
      FFini = true;
      FSignal.notify_all();
    }
  }
  std::mutex FVerrou;
  std::condition_variable FSignal;
  const uint8_t* FOctets = nullptr;
  size_t FTaille = 0;
  bool FAServir = false;
  bool FFini = false;
  std::thread FFil;
};

TServeurFuzz& Serveur() {
  static TServeurFuzz* serveur = new TServeurFuzz();  // kept to the end: the fuzzer exits without unwinding
  return *serveur;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The client reads the certificate stores under the settings root: never the user's own.
  const auto racine = std::filesystem::temp_directory_path() / ("fuzz-smtp-" + std::to_string(::getpid()));
  std::filesystem::create_directories(racine);
  ::setenv("NORVANE_ROOT", racine.c_str(), 1);
  gEcoute = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(gEcoute, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(gEcoute, 4);
  socklen_t l = sizeof a;
  ::getsockname(gEcoute, reinterpret_cast<sockaddr*>(&a), &l);
  gPort = ntohs(a.sin_port);
  Serveur();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0];
  TypeConfigSmtp config = TypeParametresSmtp::ParDefaut().ConfigSmtp;
  config.NomServeur = u"127.0.0.1";
  config.PortTcpServeur = gPort;
  config.Confirmes = true;
  config.TimeOut = 2000;
  config.SansChiffrement = (options & 1) != 0;
  config.TLSImplicite = (options & 2) != 0;
  config.AvecAuthentification = (options & 4) != 0;
  config.IgnorerStartTls = (options & 8) != 0;
  config.Identifiant = TypeLoginChiffre::Create(u"jean");
  config.MotDePasse = TypeMotDePasseChiffre::Create(u"secret");
  if (options & 16) {
    config.GenreAuthentification = gasOAuth;
    config.ConfigOAuth.IdClient = TypeLoginChiffre::Create(u"client");
    config.ConfigOAuth.PointTermAutorisation = u"https://a";
    config.ConfigOAuth.PointTermJeton = u"https://j";
    config.ConfigOAuth.Etendue = u"smtp";
    config.ConfigOAuth.AvecJetons = true;
    config.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre::Create(u"jeton");
  }
  const bool decouverte = (options & 32) != 0;

  RefPtr<CallbackFuzz> callback = New<CallbackFuzz>();
  callback->Courriers = {Courrier(u"m1", {u"a@essai.fr", u"b@essai.fr"}), Courrier(u"m2", {u"andré@essai.fr"}),
                         Courrier(u"m3", {u"c@essai.fr"})};
  Serveur().Servir(data + 1, size - 1);
  bool creee = false;
  try {
    TClientSmtp client(config, callback.get(), decouverte);
    creee = true;
    client.EnvoyerTout();
  } catch (const Exception&) {
  }
  Serveur().Attendre();

  if (creee && !decouverte) {
    if (!callback->Remis) std::abort();
    for (const auto& c : callback->Courriers)
      if (callback->Comptes[c.Identifiant] != 1) std::abort();
  }
  return 0;
}
