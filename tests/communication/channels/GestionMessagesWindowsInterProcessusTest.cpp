#include "communication/channels/GestionMessagesWindowsInterProcessus.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "communication/channels/MessagesInterProcessus.h"
#include "foundation/system/InfosSysteme.h"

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
