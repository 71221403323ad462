// Feeds arbitrary bytes to the two readers of the messages between the
// processes of one user: the listener's datagrams (any process of the user
// may post one) and the file of registered message names (any of them may
// write it). The first byte chooses: the rest is one datagram posted to a
// listener, or the content of the names file followed by a name to register
// (the name is the last 1 to 16 bytes). A datagram is taken only when it is
// exactly one of ours, with its fields; a name gets a number in the
// registered range or 0, and the same number when asked again. A crash, an
// exception or a sanitizer report is a finding.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "communication/channels/MessagesInterProcessus.h"
#include "fuzz/RacineFuzz.h"
#include "platform/core/Strings.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

// The datagram's layout, as the format fixes it.
constexpr size_t kTailleDatagramme = 32;
constexpr uint32_t kMarque = 0x4D495057;

std::filesystem::path DossierMessages() { return RacineFuzz() / "messages" / std::to_string(getuid()); }

void LireDatagramme(const uint8_t* octets, size_t taille) {
  static auto ecouteur = std::make_unique<TEcouteurMessagesInterProcessus>();
  static const int emetteur = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // Our listener is the only one in the folder.
  std::filesystem::path chemin;
  for (const auto& entree : std::filesystem::directory_iterator(DossierMessages()))
    if (entree.path().filename().string().rfind("ecouteur-", 0) == 0) chemin = entree.path();
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  std::strncpy(adresse.sun_path, chemin.c_str(), sizeof adresse.sun_path - 1);
  if (::sendto(emetteur, octets, taille, 0, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) < 0) return;
  TypeMessageInterProcessus message;
  const bool lu = ecouteur->Lire(message);
  uint32_t marque = 0;
  if (taille >= 4) std::memcpy(&marque, octets, 4);
  Verifier(lu == (taille == kTailleDatagramme && marque == kMarque));
  if (lu) Verifier(std::memcmp(&message.Message, octets + 4, 4) == 0 && std::memcmp(&message.WParam, octets + 8, 8) == 0);
  Verifier(!ecouteur->Lire(message));
}

void EnregistrerNom(const uint8_t* octets, size_t taille, size_t longueurNom) {
  const size_t tailleTable = taille - longueurNom;
  std::filesystem::create_directories(DossierMessages());
  {
    std::ofstream table(DossierMessages() / "messages-enregistres", std::ios::binary | std::ios::trunc);
    table.write(reinterpret_cast<const char*>(octets), static_cast<std::streamsize>(tailleTable));
  }
  const String nom = FromUtf8(std::string_view(reinterpret_cast<const char*>(octets + tailleTable), longueurNom));
  const uint32_t numero = EnregistrerMessageNomme(nom);
  Verifier(numero == 0 || (numero >= kPremierMessageEnregistre && numero <= kDernierMessageEnregistre));
  if (numero != 0) Verifier(EnregistrerMessageNomme(nom) == numero);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  RacineFuzz();
  if (taille == 0) return 0;
  const uint8_t choix = donnees[0];
  if (choix & 1) {
    const size_t longueurNom = std::min<size_t>(1 + (choix >> 1) % 16, taille - 1);
    EnregistrerNom(donnees + 1, taille - 1, longueurNom);
  } else {
    LireDatagramme(donnees + 1, taille - 1);
  }
  return 0;
}
