// The demonstration server's answer to the consoles' search for servers, on
// real loopback sockets: a request gets the description of its TCP
// endpoint, as the console's search reads it; an answer or noise gets none;
// only this machine's searches are answered. The real server program's
// answers give an address it listens on, whatever the machine's name
// resolves to.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "communication/network/ImplParametresRechercheUDP.h"
#include "communication/network/ParametresReseau.h"
#include "demonstration/server/ReponseRechercheUDPDemonstration.h"
#include "serialisation/Serialisation.h"
#include "tests/administration/ServeurEssai.h"

namespace {

struct Console {
  // A console's socket on this address (the loopback by default).
  explicit Console(uint32_t AAdresse = INADDR_LOOPBACK) {
    socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(AAdresse);
    ::bind(socket, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  ~Console() { ::close(socket); }
  void Envoyer(const TBytes& AOctets, uint16_t APort) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(APort);
    ::sendto(socket, AOctets.data(), AOctets.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // What arrived within the delay (empty: nothing).
  TBytes Recevoir(int ADelaiMs) const {
    pollfd p{socket, POLLIN, 0};
    if (::poll(&p, 1, ADelaiMs) <= 0) return {};
    TBytes octets(4096);
    const ssize_t n = ::recv(socket, octets.data(), octets.size(), 0);
    octets.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return octets;
  }
  int socket = -1;
};

TEnvoiHostServeur Description() {
  TEnvoiHostServeur d;
  d.FGenreProduit = PNV_TS;
  d.FGenreApplication = GANV_ServeurDonnees;
  d.FVersion = TypeVersion::Create({2024, 0, 5, 0});
  d.FStrVersion = u"2024.0.5.0";
  d.FNomFichier = u"Serveur de démonstration";
  d.FHost = u"poste-essai";
  d.FPortTCP = 21299;
  return d;
}

// Asks until the server's pass answers (the datagram may not be there at the first pass).
TBytes Demander(TReponseRechercheUDPDemonstration& AServeur, const Console& AConsole, const TBytes& ARequete) {
  AConsole.Envoyer(ARequete, AServeur.Port());
  for (int i = 0; i < 50; ++i) {
    AServeur.Traiter();
    if (TBytes recu = AConsole.Recevoir(20); !recu.empty()) return recu;
  }
  return {};
}

}  // namespace

TEST(ReponseRechercheUDPDemonstration, UneDemandeRecoitLaDescriptionDuPointTcp) {
  RecenserSerialisation();
  TReponseRechercheUDPDemonstration serveur(0, kGroupeMulticastRechercheParDefaut, Description());
  ASSERT_NE(serveur.Port(), 0);
  Console console;
  const std::string texte = "Demande présence serveur depuis Console 2024.0.5.0";
  const TBytes requete = ConstruireRequeteRecherche(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t*>(texte.data()), texte.size()));
  const TBytes reponse = Demander(serveur, console, requete);
  const TBytes charge = VerifierDatagrammeRecherche(reponse);
  ASSERT_FALSE(charge.empty()) << "pas de réponse valide";
  TEnvoiHostServeur lu;
  ASSERT_TRUE(lu.Deserialiser(charge));
  EXPECT_EQ(lu.FPortTCP, 21299);
  EXPECT_EQ(lu.FHost, u"poste-essai");
  EXPECT_EQ(lu.FGenreProduit, PNV_TS);
  EXPECT_EQ(lu.FGenreApplication, GANV_ServeurDonnees);
  EXPECT_EQ(lu.FNomFichier, u"Serveur de démonstration");
}

TEST(ReponseRechercheUDPDemonstration, UneReponseOuDuBruitNeRecoitRien) {
  RecenserSerialisation();
  TReponseRechercheUDPDemonstration serveur(0, kGroupeMulticastRechercheParDefaut, Description());
  Console console;
  const uint8_t octet = 'x';
  const TBytes reponseDUnAutre = ConstruireDatagrammeReponseRecherche(std::span<const uint8_t>(&octet, 1));
  for (const TBytes& datagramme : {reponseDUnAutre, TBytes{'b', 'o', 'n', 'j', 'o', 'u', 'r', '!', '!'}, TBytes{0x50}}) {
    console.Envoyer(datagramme, serveur.Port());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(serveur.Traiter(), 0);
    EXPECT_TRUE(console.Recevoir(50).empty());
  }
}

namespace {

sockaddr_storage AdresseIpv4(const char* ATexte) {
  sockaddr_storage s{};
  auto& a = reinterpret_cast<sockaddr_in&>(s);
  a.sin_family = AF_INET;
  ::inet_pton(AF_INET, ATexte, &a.sin_addr);
  return s;
}

TBytes RequeteConsole() {
  const std::string texte = "Demande présence serveur depuis Console 2024.0.5.0";
  return ConstruireRequeteRecherche(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(texte.data()), texte.size()));
}

// A UDP port free when asked.
uint16_t PortUdpLibre() {
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t taille = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &taille);
  ::close(s);
  return ntohs(a.sin_port);
}

// Whether a TCP connection to that address, taken as it is written (no name
// resolution), is accepted.
bool ConnexionTcpAcceptee(const String& AHote, uint16_t APort) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(APort);
  if (::inet_pton(AF_INET, ToUtf8(AHote).c_str(), &a.sin_addr) != 1) return false;
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool acceptee = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return acceptee;
}

}  // namespace

// The searches of this machine's consoles only: its endpoints take no
// connection from elsewhere.
TEST(ReponseRechercheUDPDemonstration, SeulesLesRecherchesDeCetteMachineSontRepondues) {
  for (const char* locale : {"127.0.0.1", "127.0.1.1"}) EXPECT_TRUE(RechercheDeCetteMachine(AdresseIpv4(locale))) << locale;
  for (const String& adresse : TextesAdressesIpv4Locales())
    EXPECT_TRUE(RechercheDeCetteMachine(AdresseIpv4(ToUtf8(adresse).c_str()))) << ToUtf8(adresse);
  EXPECT_FALSE(RechercheDeCetteMachine(AdresseIpv4("203.0.113.7")));
  sockaddr_storage v6{};
  v6.ss_family = AF_INET6;
  EXPECT_FALSE(RechercheDeCetteMachine(v6));
  // A console on one of this machine's adapters, not the loopback: answered.
  RecenserSerialisation();
  TReponseRechercheUDPDemonstration serveur(0, kGroupeMulticastRechercheParDefaut, Description());
  for (uint32_t adresse : AdressesIpv4Locales()) {
    Console console(ntohl(adresse));
    EXPECT_FALSE(VerifierDatagrammeRecherche(Demander(serveur, console, RequeteConsole())).empty());
  }
}

// The server program as scripts/run-console starts it, with its controller:
// each answer to a console's search gives, as the host to connect to, an
// address where that endpoint takes connections, taken as it is written. The
// machine's name is not it: a stock Debian resolves it to 127.0.1.1, where
// nothing listens.
TEST(ReponseRechercheUDPDemonstration, LHoteAnnonceEstUneAdresseOuLeServeurEcoute) {
  RecenserSerialisation();
  const uint16_t portUdp = PortUdpLibre();
  nvtest::TServeurEssaiAdministration serveur(std::vector<std::string>{
      "--sans-annonce", "--port-udp", std::to_string(portUdp), "--port-tcp", "0", "--port-controleur", "0"});
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  Console console;
  console.Envoyer(RequeteConsole(), portUdp);
  std::vector<TEnvoiHostServeur> points;
  for (int i = 0; i < 2; ++i) {
    const TBytes charge = VerifierDatagrammeRecherche(console.Recevoir(60000));
    ASSERT_FALSE(charge.empty()) << "réponse " << i + 1 << " absente";
    ASSERT_TRUE(points.emplace_back().Deserialiser(charge));
  }
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NE(points[0].FGenreApplication, points[1].FGenreApplication) << "le serveur de données et le contrôleur";
  for (const TEnvoiHostServeur& point : points) {
    SCOPED_TRACE(ToUtf8(point.FHost) + " : " + std::to_string(point.FPortTCP));
    EXPECT_NE(point.FPortTCP, 0);
    EXPECT_TRUE(ConnexionTcpAcceptee(point.FHost, point.FPortTCP));
  }
}
