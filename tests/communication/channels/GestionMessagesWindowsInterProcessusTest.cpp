#include "communication/channels/GestionMessagesWindowsInterProcessus.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "communication/channels/MessagesInterProcessus.h"
#include "foundation/system/InfosSysteme.h"
#include "platform/system/SettingsRoot.h"

namespace {

TEST(MessagesInterProcessus, EnregistrementPartage) {
  const uint32_t m = EnregistrerMessageInterProcessus(u"/opt/Norvane/Console.EXE", OIP_ArretDemande);
  EXPECT_GE(m, kPremierMessageEnregistre);
  EXPECT_LE(m, kDernierMessageEnregistre);
  EXPECT_EQ(EnregistrerMessageInterProcessus(u"/OPT/norvane/console.exe", OIP_ArretDemande), m);
  EXPECT_NE(EnregistrerMessageInterProcessus(u"/opt/norvane/autre.exe", OIP_ArretDemande), m);
  EXPECT_EQ(NomMessageInterProcessus(u"/opt/Norvane/Élève.EXE", OIP_ArretDemande),
            u"/opt/norvane/élève.exe#OIP_ArretDemande");
  EXPECT_EQ(EnregistrerMessageNomme(u""), 0u);

  TEcouteurMessagesInterProcessus fenetre;
  AutoriserMessages(fenetre, {m, 0, m + 1, m + 2}, 2);
  EXPECT_TRUE(fenetre.MessageAutorise(m));
  EXPECT_TRUE(fenetre.MessageAutorise(m + 1));
  EXPECT_FALSE(fenetre.MessageAutorise(0));
  EXPECT_FALSE(fenetre.MessageAutorise(m + 2));  // after the last position given
}

// Any process of the user may post to a listener: only datagrams of exactly
// our size and mark are taken; a longer one is not cut down to ours.
TEST(MessagesInterProcessus, SeulsLesDatagrammesExactsSontPris) {
  TEcouteurMessagesInterProcessus ecouteur;
  std::filesystem::path chemin;
  for (const auto& e : std::filesystem::directory_iterator(::SettingsRoot() / "messages" / std::to_string(getuid())))
    if (e.path().filename().string().rfind("ecouteur-", 0) == 0) chemin = e.path();
  ASSERT_FALSE(chemin.empty());
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  std::strncpy(adresse.sun_path, chemin.c_str(), sizeof adresse.sun_path - 1);
  const int emetteur = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(emetteur, 0);
  auto poster = [&](std::vector<uint8_t> octets) {
    ASSERT_EQ(sendto(emetteur, octets.data(), octets.size(), 0, reinterpret_cast<const sockaddr*>(&adresse),
                     sizeof adresse),
              static_cast<ssize_t>(octets.size()));
  };
  // Mark, message, wParam, lParam, flags, process: 32 bytes.
  std::vector<uint8_t> juste = {0x57, 0x50, 0x49, 0x4D, 0x01, 0xC0, 0, 0};
  juste.resize(32, 0);
  juste[8] = 7;
  std::vector<uint8_t> long_ = juste;
  long_.resize(36, 0xFF);
  std::vector<uint8_t> court(juste.begin(), juste.end() - 1);
  std::vector<uint8_t> marque = juste;
  marque[0] ^= 1;
  for (const auto& refuse : {long_, court, marque}) poster(refuse);
  poster(juste);
  TypeMessageInterProcessus message;
  ASSERT_TRUE(ecouteur.Lire(message));  // the three others were dropped on the way
  EXPECT_EQ(message.Message, 0xC001u);
  EXPECT_EQ(message.WParam, 7u);
  EXPECT_FALSE(ecouteur.Lire(message));
  close(emetteur);
}

// A child process registers the same message with another letter case and
// listens; the parent broadcasts the stop request. The child answers through
// its exit code: 0 when it got the message with the parent's session.
TEST(MessagesInterProcessus, DemandeDArretEntreProcessus) {
  const uint32_t m = EnregistrerMessageInterProcessus(u"/opt/norvane/console.exe", OIP_ArretDemande);
  TEcouteurMessagesInterProcessus propre;  // the sender's own window never gets it
  int pret[2];
  ASSERT_EQ(pipe(pret), 0);
  const pid_t enfant = fork();
  if (enfant == 0) {
    try {
      const uint32_t attendu = EnregistrerMessageInterProcessus(u"/OPT/Norvane/Console.exe", OIP_ArretDemande);
      TEcouteurMessagesInterProcessus fenetre;
      char c = 'p';
      if (write(pret[1], &c, 1) != 1) _exit(10);
      TypeMessageInterProcessus recu;
      if (!fenetre.Attendre(recu, 20000)) _exit(11);
      if (recu.Message != attendu) _exit(12);
      if (recu.WParam != SessionIdProcessusCourant() || recu.LParam != 0) _exit(13);
      if (recu.ProcessusEmetteur != getppid()) _exit(14);
      _exit(0);
    } catch (...) {
      _exit(15);
    }
  }
  char c;
  ASSERT_EQ(read(pret[0], &c, 1), 1);
  DiffuserMessageInterProcessus(m, true);
  int etat = 0;
  ASSERT_EQ(waitpid(enfant, &etat, 0), enfant);
  ASSERT_TRUE(WIFEXITED(etat));
  EXPECT_EQ(WEXITSTATUS(etat), 0);
  TypeMessageInterProcessus rien;
  EXPECT_FALSE(propre.Lire(rien));
  close(pret[0]);
  close(pret[1]);

  // The child's listener is gone: a broadcast finds no one and fails nothing.
  EXPECT_NO_THROW(DiffuserMessageInterProcessus(m, false));
}

}  // namespace
