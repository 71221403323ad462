// The demonstration server's answer to the consoles' search for servers, on
// real loopback sockets: a request gets the description of its TCP
// endpoint, as the console's search reads it; an answer or noise gets none.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "communication/network/ImplParametresRechercheUDP.h"
#include "demonstration/server/ReponseRechercheUDPDemonstration.h"
#include "serialisation/Serialisation.h"

namespace {

struct Console {
  Console() {
    socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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
