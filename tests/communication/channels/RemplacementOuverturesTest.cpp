// Failed openings of a served pipe are replaced, without a busy loop, and a
// stop still ends the loop while replacements wait for their delay.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <set>

#include "communication/channels/PointDAttacheTubesNommes.h"
#include "platform/io/NamedPipes.h"
#include "tests/communication/CommunicationTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

RefPtr<IPointDAttacheCanauxCommunication> ServeurTubeReel(StringView nom) {
  return RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheServeurTubesNommes>(
      nom, FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE | PIPE_ACCESS_DUPLEX, 0, PIPE_UNLIMITED_INSTANCES, 65536,
      65536, 50, u""));
}

// How the failing openings of TServeurDefaillant fail, for real.
enum class Defaut {
  // The instance cannot be created: the opening goes to a server whose name
  // is too long for a socket file (ERROR_INVALID_NAME).
  Creation,
  // The instance waits, then its wait for a client is cancelled: the
  // opening completes with ERROR_OPERATION_ABORTED.
  Attente,
  // Nothing injected: the failures come from the pipe itself.
  Aucun,
};

// A pipe server whose first `echecs` openings fail as `defaut` says; the
// others go to the real server. Notes its openings and whether one of the
// real server's instances waits for a client.
class TServeurDefaillant : public TAvecInterfaces<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  TServeurDefaillant(StringView nom, Defaut defaut, int echecs)
      : TAvecInterfaces(false),
        FReel(ServeurTubeReel(nom)),
        FInjoignable(ServeurTubeReel(u"\\\\.\\pipe\\Norvane\\Test\\" + String(200, u'x'))),
        FDefaut(defaut),
        FEchecs(echecs) {}

  bool GetVerrouille() override { return FReel->GetVerrouille(); }
  void SetVerrouille(bool v) override { FReel->SetVerrouille(v); }
  DWORD Initialiser(HANDLE port) override { return FReel->Initialiser(port); }
  DWORD Finaliser() override { return FReel->Finaliser(); }
  DWORD OuvrirCanal(HANDLE port, OVERLAPPED* o, uint8_t* t, HANDLE& c) override {
    const bool echec = ++appels <= FEchecs && FDefaut != Defaut::Aucun;
    if (echec && FDefaut == Defaut::Creation) return FInjoignable->OuvrirCanal(port, o, t, c);
    const DWORD code = FReel->OuvrirCanal(port, o, t, c);
    if (code == ERROR_IO_PENDING) {
      if (echec)
        CancelIo(c);
      else
        instanceEnAttente = true;
    }
    return code;
  }
  bool ValiderOuvertureCanal(HANDLE c, String& n) override { return FReel->ValiderOuvertureCanal(c, n); }
  DWORD FermerCanal(HANDLE c) override { return FReel->FermerCanal(c); }
  bool GetModeMessage() override { return FReel->GetModeMessage(); }

  std::atomic<int> appels{0};
  std::atomic<bool> instanceEnAttente{false};

 private:
  RefPtr<IPointDAttacheCanauxCommunication> FReel;
  RefPtr<IPointDAttacheCanauxCommunication> FInjoignable;
  Defaut FDefaut;
  int FEchecs;
};

// Other delays between replacements for one test.
struct DelaisEssai {
  explicit DelaisEssai(TypeDelaisRemplacementOuverture delais) : precedents(DefinirDelaisRemplacementOuverture(delais)) {}
  ~DelaisEssai() { DefinirDelaisRemplacementOuverture(precedents); }
  TypeDelaisRemplacementOuverture precedents;
};

// The codes of the "Erreur de connexion" reports, in order.
std::vector<DWORD> CodesErreursConnexion(const TAbonneTest& abonne) {
  const String prefixe = u"Erreur de connexion (0x";
  std::vector<DWORD> codes;
  for (const Evenement& e : abonne.evenements)
    if (e.genre == Evenement::Erreur && e.texte.rfind(prefixe, 0) == 0)
      codes.push_back(static_cast<DWORD>(std::stoul(ToUtf8(e.texte.substr(prefixe.size(), 8)), nullptr, 16)));
  return codes;
}

}  // namespace

// Both openings a server keeps fail, and more: the server still accepts the
// next client and serves it, whether the thread or the service's sleeps run
// the loop.
TEST(RemplacementOuvertures, AServedPipeOutlivesMoreFailedOpeningsThanItKeepsWaiting) {
  struct Cas {
    const char* nom;
    Defaut defaut;
    std::set<DWORD> codes;
  };
  const Cas cas[] = {
      {"instances not created", Defaut::Creation, {ERROR_INVALID_NAME}},
      {"waits for a client cancelled", Defaut::Attente, {ERROR_OPERATION_ABORTED}},
      // Another instance holds the only place the pipe offers: the first
      // creation is refused the first instance, the next ones find no room.
      {"every instance taken", Defaut::Aucun, {ERROR_ACCESS_DENIED, ERROR_PIPE_BUSY}},
  };
  constexpr int kEchecs = 5;  // more than the two openings a server keeps waiting
  int numero = 0;
  for (const Cas& c : cas) {
    for (bool veille : {false, true}) {
      SCOPED_TRACE(std::string(c.nom) + (veille ? ", loop in the service's sleeps" : ", loop in the thread"));
      const String nom = u"\\\\.\\pipe\\Norvane\\Test\\Remplacement" + IntToStr(++numero);
      HANDLE occupant = INVALID_HANDLE_VALUE;
      if (c.defaut == Defaut::Aucun) {
        occupant = CreateNamedPipe(nom, FILE_FLAG_OVERLAPPED | PIPE_ACCESS_DUPLEX, 0, 1, 65536, 65536, 50, nullptr);
        ASSERT_NE(occupant, INVALID_HANDLE_VALUE);
      }
      TServeurDefaillant serveur(nom, c.defaut, kEchecs);
      ServiceTest service(RefPtr<IPointDAttacheCanauxCommunication>(&serveur), true, veille);
      ASSERT_TRUE(service.Pomper([&] { return static_cast<int>(CodesErreursConnexion(service.abonne).size()) >= kEchecs; }));
      if (occupant != INVALID_HANDLE_VALUE) CloseHandle(occupant);
      ASSERT_TRUE(service.Pomper([&] { return serveur.instanceEnAttente.load(); }));

      HANDLE client = OpenNamedPipe(nom, AccesClientTubes);
      ASSERT_NE(client, INVALID_HANDLE_VALUE) << GetLastError();
      ASSERT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Ouverture) == 1; }));
      TBytes trame = Octets(100, 3);
      EncapsulerMessage(trame);
      DWORD ecrits = 0;
      ASSERT_TRUE(WriteFile(client, trame.data(), static_cast<DWORD>(trame.size()), &ecrits, nullptr));
      ASSERT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Reception) == 1; }));
      EXPECT_EQ(service.abonne.Premier(Evenement::Reception)->donnees, Octets(100, 3));
      CloseHandle(client);
      ASSERT_TRUE(service.Pomper([&] { return service.abonne.Compter(Evenement::Fermeture) >= 1; }));
      service.Arreter();

      // Every failure was reported once, with its own code, and nothing else
      // went wrong.
      const std::vector<DWORD> codes = CodesErreursConnexion(service.abonne);
      if (c.defaut == Defaut::Aucun)
        EXPECT_GE(codes.size(), size_t{kEchecs});
      else
        EXPECT_EQ(codes.size(), size_t{kEchecs});
      for (DWORD code : codes) EXPECT_TRUE(c.codes.count(code)) << code;
      EXPECT_EQ(service.abonne.Compter(Evenement::Erreur), static_cast<int>(codes.size()));
    }
  }
}

// Openings that keep failing wait for their replacement instead of running
// round, and a stop, even a polite one, ends the loop without waiting for
// their delay (an hour here) and starts nothing more.
TEST(RemplacementOuvertures, AStopEndsTheLoopWhileReplacementsWait) {
  const DelaisEssai delais({3600 * 1000, 3600 * 1000});
  int numero = 0;
  for (bool veille : {false, true}) {
    SCOPED_TRACE(veille ? "loop in the service's sleeps" : "loop in the thread");
    TServeurDefaillant serveur(u"\\\\.\\pipe\\Norvane\\Test\\RemplacementArret" + IntToStr(++numero), Defaut::Creation,
                               INT_MAX);
    ServiceTest service(RefPtr<IPointDAttacheCanauxCommunication>(&serveur), true, veille);
    // The two openings of the start and the immediate replacement of the
    // first failure; the next replacements wait.
    ASSERT_TRUE(service.Pomper([&] { return CodesErreursConnexion(service.abonne).size() == 3; }));
    EXPECT_FALSE(service.thread->Finished());  // the waiting replacements keep the server's loop
    service.thread->DemanderArret(false);
    ASSERT_TRUE(service.Pomper([&] { return service.thread->Finished(); }));
    service.Arreter();
    EXPECT_EQ(serveur.appels.load(), 3);
    EXPECT_EQ(CodesErreursConnexion(service.abonne), std::vector<DWORD>(3, ERROR_INVALID_NAME));
    EXPECT_EQ(service.abonne.Compter(Evenement::Erreur), 3);
  }
}

// A client's failed connection is reported once and not tried again: its
// loop ends by itself.
TEST(RemplacementOuvertures, AClientsFailedConnectionIsNotRetried) {
  ServiceTest client(RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheClientTubeNomme>(
                         u"\\\\.\\pipe\\Norvane\\Test\\RemplacementAbsent", AccesClientTubes, 0)),
                     true);
  ASSERT_TRUE(client.Pomper([&] { return client.thread->Finished(); }));
  client.Collecter();
  EXPECT_EQ(CodesErreursConnexion(client.abonne), std::vector<DWORD>{ERROR_FILE_NOT_FOUND});
  EXPECT_EQ(client.abonne.Compter(Evenement::Erreur), 1);
  EXPECT_EQ(client.abonne.Compter(Evenement::Ouverture), 0);
}
