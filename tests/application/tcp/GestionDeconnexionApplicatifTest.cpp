// Server-ordered disconnections on a client facade connected over loopback
// to a server facade of this process: what the notices do to the
// connection, what the owner's handler and the two events receive, the
// connected-check variant, and the callback of disconnection reasons.
#include "application/tcp/GestionDeconnexionApplicatif.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/application/tcp/TcpEssai.h"

namespace {

using essaitcp::Enregistreur;
using essaitcp::Pomper;

// The owner's handler and the two events, as "<what> <ident or channel> <mode> <delay>".
class TJournalDeconnexions {
 public:
  // Registers this object's address with the manager, so the journal must stay where it was built
  // and be destroyed while the manager still exists.
  explicit TJournalDeconnexions(TGestionnaireInvocateursMultiples& g) : FG(g) {
    AbonnerEvenement(g, this, &TJournalDeconnexions::Applicatif);
    AbonnerEvenement(g, this, &TJournalDeconnexions::BasNiveau);
  }
  // Mirrors the constructor with the same object and method pairs; a subscription left behind
  // would call into a destroyed journal.
  ~TJournalDeconnexions() {
    DesabonnerEvenement(FG, this, &TJournalDeconnexions::Applicatif);
    DesabonnerEvenement(FG, this, &TJournalDeconnexions::BasNiveau);
  }
  // The returned function captures this object's address, so whatever keeps it must not call it
  // once the journal is gone.
  TGestionDeconnexionApplicatif::TSurDeconnexionApplicatif Gestionnaire() {
    return [this](TObject* emetteur, int32_t ident, TypeModeDeconnexionApplicatif mode, int64_t delai) {
      // The word "emetteur" is written only when a sender is given. The expected lines built by
      // Ligne don't contain it, so matching them also proves that the sender passed was null.
      Lignes.push_back("gestionnaire " + std::string(emetteur ? "emetteur" : "") + std::to_string(ident) + " " +
                       std::to_string(mode) + " " + std::to_string(delai));
    };
  }
  void Applicatif(TEvenementDeconnexionApplicatif& e) {
    Lignes.push_back("applicatif " + std::to_string(e.CauseDeconnexion) + " " + std::to_string(e.DelaiAvantReconnexionMs));
  }
  void BasNiveau(TEvenementDeconnexionApplicatifBasNiveau& e) {
    // The brackets keep an empty channel name visible: a notice without a connection gives
    // "basniveau [] 2 0".
    Lignes.push_back("basniveau [" + ToUtf8(e.NomCanal) + "] " + std::to_string(e.CauseDeconnexion) + " " +
                     std::to_string(e.DelaiAvantReconnexionMs));
  }
  // The handler and both events write to this one list, so comparing it whole checks their
  // relative order as well as their content.
  std::vector<std::string> Lignes;

 private:
  TGestionnaireInvocateursMultiples& FG;
};

// Builds the expected text in the journal's layout: ident 12, mode 6 and delay 5000 give
// "gestionnaire 12 6 5000". The two formats must change together.
std::string Ligne(const char* quoi, int64_t ident, int mode, int64_t delai) {
  return std::string(quoi) + " " + std::to_string(ident) + " " + std::to_string(mode) + " " + std::to_string(delai);
}
std::string LigneCanal(const String& canal, int mode, int64_t delai) {
  return "basniveau [" + ToUtf8(canal) + "] " + std::to_string(mode) + " " + std::to_string(delai);
}

class GestionDeconnexionApplicatifTest : public ::testing::Test {
 protected:
  // The server comes first because the client needs its port. Both recorders are attached before
  // SetActif, so that nothing raised while connecting is missed.
  void SetUp() override {
    auto info = essaitcp::Identite(PNV_MARVO, GANV_Client, TypeVersion::Create({3, 0, 0, 0}));
    serveur = essaitcp::CreerServeur(essaitcp::Identite(PNV_MARVO, GANV_Controleur, TypeVersion::Create({3, 0, 0, 0})));
    client = essaitcp::CreerClient(info, serveur->GetPort());
    enregistreur = std::make_unique<Enregistreur>(client->Evenements());
    journal = std::make_unique<TJournalDeconnexions>(client->Evenements());
    client->SetActif(true);
    // The connection is made by events that have to be pumped. A fatal failure here keeps the test
    // body from running on a half-open connection.
    ASSERT_TRUE(Pomper([&] { return enregistreur->Verifications == 1; }));
    // Ident and channel name are kept now, while the connection is up, because the tests compare
    // against them after it has ended.
    ident = client->IdentConnexionDirecte();
    ASSERT_NE(ident, 0);
    ASSERT_TRUE(client->GetNomCanalSocket(canal));
  }
  // Drops the subscribers while the client, which owns the event manager they refer to, is still
  // alive.
  void TearDown() override {
    journal.reset();
    enregistreur.reset();
  }

  // Members are destroyed in reverse order of declaration, so the client goes before the server it
  // is connected to.
  essaitcp::ServeurEssai serveur{nullptr, nullptr};
  essaitcp::ClientEssai client{nullptr, nullptr};
  std::unique_ptr<Enregistreur> enregistreur;
  std::unique_ptr<TJournalDeconnexions> journal;
  int32_t ident = 0;
  String canal;
};

TEST_F(GestionDeconnexionApplicatifTest, DeconnecteClientSeulementPourSonIdent) {
  RefPtr<TGestionDeconnexionApplicatif> gestion =
      New<TGestionDeconnexionApplicatif>(&client->Evenements(), journal->Gestionnaire(), client.get());
  // The notice is sent through the interface the server side would use, and this pointer holds its
  // own reference to the same object.
  RefPtr<INotifCSDeconnexion> notif(static_cast<INotifCSDeconnexion*>(gestion.get()));
  // Another client of the server: nothing changes, nothing is raised.
  notif->SurDeconnecteClient(ident + 1, 0, MDA_AdresseIpBlacklistee, 5000);
  // The ident passed was one above ours, so the mode and delay it came with must have no effect at
  // all.
  EXPECT_TRUE(journal->Lignes.empty());
  EXPECT_TRUE(client->EstActif());
  EXPECT_TRUE(enregistreur->Deconnexions.empty());

  // Ours: deactivated first, then the handler and both events with the connection's description.
  notif->SurDeconnecteClient(ident, 77, MDA_AdresseIpBlacklistee, 5000);
  EXPECT_FALSE(client->EstActif());
  // 6 is the numeric value of MDA_AdresseIpBlacklistee. The second argument, 77, appears in none
  // of the three lines.
  EXPECT_EQ(journal->Lignes, (std::vector<std::string>{Ligne("gestionnaire", ident, 6, 5000), "applicatif 6 5000",
                                                       LigneCanal(canal, 6, 5000)}));
  // The connection's end is told once, with the name its hops know it by.
  EXPECT_EQ(enregistreur->Deconnexions, std::vector<String>{canal});
  // The server sees the client go.
  ASSERT_TRUE(Pomper([&] { return serveur->Serveur()->TableClientConnecte()->Nombre() == 0; }));
}

TEST_F(GestionDeconnexionApplicatifTest, DeconnexionImminenteLaisseLaConnexion) {
  RefPtr<TGestionDeconnexionApplicatif> gestion =
      New<TGestionDeconnexionApplicatif>(&client->Evenements(), journal->Gestionnaire(), client.get());
  static_cast<INotifCSDeconnexion*>(gestion.get())->SurDeconnexionImminente(MDA_DeconnexionParAdministrateur);
  // This notice carries a mode and nothing else, so ident and delay are reported as 0 and the
  // channel name is empty, even though the client is connected.
  EXPECT_EQ(journal->Lignes, (std::vector<std::string>{Ligne("gestionnaire", 0, 2, 0), "applicatif 2 0",
                                                       LigneCanal(String(), 2, 0)}));
  EXPECT_TRUE(client->EstActif());
  EXPECT_TRUE(client->Connecte());
}

TEST_F(GestionDeconnexionApplicatifTest, SignalerDesactiveSurDemande) {
  RefPtr<TGestionDeconnexionApplicatif> gestion =
      New<TGestionDeconnexionApplicatif>(&client->Evenements(), journal->Gestionnaire(), client.get());
  RefPtr<IGestionDeconnexionApplicatif> locale(static_cast<IGestionDeconnexionApplicatif*>(gestion.get()));
  // The last argument decides whether the client is deactivated. With false, the handler and both
  // events still run but the connection stays up, which lets the second call report the same ident
  // and channel.
  locale->SignalerDeconnexion(MDA_ArretFonctionServeur, 1500, false);
  EXPECT_TRUE(client->EstActif());
  locale->SignalerDeconnexion(MDA_ServeurNonConnecteAuControleur, 0, true);
  EXPECT_FALSE(client->EstActif());
  // The ident and the description are the connection's, read before it ended.
  EXPECT_EQ(journal->Lignes,
            (std::vector<std::string>{Ligne("gestionnaire", ident, 4, 1500), "applicatif 4 1500", LigneCanal(canal, 4, 1500),
                                      Ligne("gestionnaire", ident, 10, 0), "applicatif 10 0", LigneCanal(canal, 10, 0)}));
}

TEST_F(GestionDeconnexionApplicatifTest, VarianteClientLicenceSeulementConnectee) {
  // Captured by reference in the check given below, so changing it later takes effect on the same
  // object without rebuilding it.
  bool connecte = false;
  RefPtr<TGestionDeconnexionApplicatifClientLicence> gestion = New<TGestionDeconnexionApplicatifClientLicence>(
      &client->Evenements(), journal->Gestionnaire(), client.get(), [&] { return connecte; });
  auto* notif = static_cast<INotifCSDeconnexion*>(gestion.get());
  auto* locale = static_cast<IGestionDeconnexionApplicatif*>(gestion.get());
  // All three entry points are tried while the check answers false. The second has the right ident
  // and the third asks for deactivation, so nothing but the check can be holding them back.
  notif->SurDeconnexionImminente(MDA_DeconnexionParAdministrateur);
  notif->SurDeconnecteClient(ident, 0, MDA_AdresseIpBlacklistee, 5000);
  locale->SignalerDeconnexion(MDA_ArretFonctionServeur, 0, true);
  EXPECT_TRUE(journal->Lignes.empty());
  EXPECT_TRUE(client->EstActif());

  connecte = true;
  notif->SurDeconnecteClient(ident, 0, MDA_AdresseIpBlacklistee, 5000);
  EXPECT_FALSE(client->EstActif());
  // One notice makes three lines: the handler and the two events. None of the earlier, ignored
  // calls was queued for later.
  EXPECT_EQ(journal->Lignes.size(), 3u);
}

// The controller client's handling as the reasons reach it.
class TGestionClientEssai : public TAvecInterfaces<TObjetInterfacable, IGestionClient> {
 public:
  TGestionClientEssai() : TAvecInterfaces(true) {}
  void Deconnecter(TypeModeDeconnexionApplicatif AMode, int64_t ADelai, bool ADesactiver) override {
    // Reuses the journal's layout with 0 in the ident's place, since this call has no ident; the
    // first word tells which value ADesactiver had.
    Appels.push_back(Ligne(ADesactiver ? "desactiver" : "garder", 0, AMode, ADelai));
  }
  std::vector<std::string> Appels;
};

TEST(CallbackRaisonDeconnexion, PasseLaRaisonJusquAuTerme) {
  RefPtr<TGestionClientEssai> gestion = New<TGestionClientEssai>();
  RefPtr<TCallbackRaisonDeconnexion> rappel =
      New<TCallbackRaisonDeconnexion>(RefPtr<IGestionClient>(static_cast<IGestionClient*>(gestion.get())));
  rappel->SurDeconnexionParLeServeur(MDA_DeconnexionParAdministrateurAvantRedemarrage);
  // The callback receives only a mode. It passes on a delay of 0 and asks for no deactivation,
  // hence "garder 0 7 0".
  EXPECT_EQ(gestion->Appels, std::vector<std::string>{Ligne("garder", 0, 7, 0)});
  // One reference is the test's, the other the callback's; the temporary pointer used to build the
  // callback is already gone.
  EXPECT_EQ(gestion->CompteReferences(), 2);
  // Ended by the server: the target is let go and hears nothing more.
  static_cast<ICallbackServiceAsynchrone*>(rappel.get())->TerminerCallback(false, String());
  EXPECT_FALSE(rappel->CibleTenue());
  EXPECT_EQ(gestion->CompteReferences(), 1);
  // A reason arriving after the end must be harmless: the target was released, and the list keeps
  // its single entry.
  rappel->SurDeconnexionParLeServeur(MDA_Silencieux);
  EXPECT_EQ(gestion->Appels.size(), 1u);
}

}  // namespace
