// The listening endpoint of the program's TCP protocol and its table of
// connected clients.
//
// Each accepted client gets the next ident and a record (its address, its
// socket, its buffers); clients that a relay announces on its own connection
// (CM_DEMANDER_IDENT_CONNEXION) get a record without socket whose parent is
// the relay. Frames for a client go to the socket of its directly connected
// ancestor; removing a client removes everything behind it, each removed
// connection reported once; the removal of a client behind a relay is its
// disconnection (FSurDeconnexion), as a socket's closing is a direct
// client's. Black-lists are asked of the fan-out's
// subscribers at accept and at each read. The endpoint never sends an ident
// by itself: its owner does (EnvoyerIdentConnexion).
// Main thread only.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "application/tcp/CommunicationTcp.h"
#include "communication/network/Type_CommIp.h"

NV_RESOURCESTRING(SLigneClientMort, u"Déconnexion du client mort #%d d'adresse IP %s.");

NV_ENUM(TypeGenreChangementTableCommunication, GCTC_Initialisation, GCTC_Finalisation, GCTC_Creation,
        GCTC_Suppression);

using TypeTableauInfosConnexionsTcp = std::vector<TypeInfosConnexionTcp>;

// One client of the server.
struct TypeClientIP {
  sockaddr_in Adresse{};
  TServerClientWinSocket* SocketClient = nullptr;  // none behind a relay
  bool ConnexionPrete = false;
  bool ConnexionDirecte = false;
  int32_t IdentConnexion = 0;
  int32_t IdentConnexionParent = 0;
  int32_t IdentConnexionServeur = 0;
  String NomCanal;
  // Element 0 send, 1 receive.
  std::shared_ptr<TTamponEmissionTcp> TamponEmission;
  TBufferDynamique* BufferReception = nullptr;
  int32_t CompteurActivite = 0;
};

// The table of clients, found by ident (its article number), socket,
// upstream ident, parent and address.
class TXiClientConnecte {
 public:
  ~TXiClientConnecte();
  bool Ajouter(const TypeClientIP& AClient);
  bool Lire(int32_t ANumero, TypeClientIP& AClient) const;
  bool Modifier(int32_t ANumero, const TypeClientIP& AClient);
  // The record of an ident where it is kept (none when absent), for a look or
  // a change that needs no copy; valid until the next addition or removal.
  TypeClientIP* Article(int32_t ANumero);
  // Frees the record's receive buffer.
  bool Supprimer(int32_t ANumero);
  bool TrouverDeSocket(const TCustomWinSocket* ASocket, int32_t& ANumero) const;
  bool TrouverDeServeur(int32_t AIdentConnexionServeur, int32_t& ANumero) const;
  // Children of an ident: the records whose parent it is, itself excluded.
  std::vector<int32_t> Enfants(int32_t AIdentConnexion) const;
  std::vector<int32_t> Numeros() const;
  size_t Nombre() const { return FClients.size(); }

 private:
  std::map<int32_t, TypeClientIP> FClients;
};

class TCommunicationTcpServeur : public TCommunicationTcp {
 public:
  using TSurChangementsClientsConnectes = std::function<void(TypeGenreChangementTableCommunication AChangement,
                                                             const TypeTableauInfosConnexionsTcp& AInfosConnexions)>;
  using TSurSuppressionInfosDistant = std::function<void(int32_t AIdentConnexion, int32_t AIdentConnexionServeur)>;
  // The journal of dead clients: one line each.
  using TJournalClientsMorts = std::function<void(const String& ALigne)>;

  TCommunicationTcpServeur(TGestionnaireInvocateursMultiples* AGestionnaireEvenements,
                           TJournalClientsMorts AJournalDeconnexionClientsMorts = nullptr);
  ~TCommunicationTcpServeur() override;

  TXiClientConnecte* TableClientConnecte() const { return FTableClientConnecte.get(); }
  TSurChangementsClientsConnectes FSurChangementsClientsConnectes;
  TSurSuppressionInfosDistant FSurSuppressionInfosDistant;
  // The port actually listened on (FPortLocal 0 lets the system choose).
  uint16_t PortEcoute() const;

  bool DeconnecterClientsMorts() const { return FDeconnecterClientsMorts; }
  void SetDeconnecterClientsMorts(bool AValeur);
  // A tick of the activity control: every direct client's count goes down by
  // one; a client whose count has reached 0 is closed (its removal writes the
  // dead-client line).
  void ControlerActiviteClients(TObject* ATimer);

  bool TrouverClientConnecteDIdent(int32_t AIdent, int32_t& ANumero, TypeClientIP& AClientConnecte);
  bool TrouverClientConnecteDeSocket(const TCustomWinSocket* ASocket, int32_t& ANumero,
                                     TypeClientIP& AClientConnecte);
  bool TrouverClientConnecteAuRelais(int32_t AIdentConnexionServeur, int32_t& ANumero,
                                     TypeClientIP& AClientConnecte);
  bool TrouverParentClientConnecte(int32_t AIdent, int32_t& ANumero, TypeClientIP& AClientConnecte);
  void ModifierClientConnecte(int32_t ANumeroClientConnecte, const TypeClientIP& AClientConnecte);
  void FermerConnexionClient(const TypeClientIP& AClientConnecte);
  void ClientNumeroDeconnecte(int32_t ANumeroClientConnecte);
  void EnvoyerIdentConnexion(int32_t AIdentConnexion, int32_t AIdentLocal, int32_t AIdentFinal,
                             int32_t AIdentSrvDonnees, int32_t AIdentReserve);
  int32_t AuClient(int32_t AIdentConnexion) { return AIdentConnexion; }
  void NotifierChangementClientsConnectes(TypeGenreChangementTableCommunication AChangement,
                                          const TypeInfosConnexionTcp& AInfosConnexion);
  void NotifierChangementsClientsConnectes(TypeGenreChangementTableCommunication AChangement,
                                           const TypeTableauInfosConnexionsTcp& AInfosConnexions);
  bool AutoriserCreationClientConnecte(const sockaddr_in& AAdresseClient);
  // Tells the client why (TEvenementDeconnecteClient), waits 100 ms for the
  // word to leave, then closes it.
  void DeconnecterClientAvecRaison(int32_t AIdent, TypeModeDeconnexionApplicatif ASignal,
                                   int64_t ADelaiAvantReconnexionMs);

  String GetAdresseIPSocketServeur() override { return {}; }
  uint16_t GetPortServeur() override { return PortEcoute(); }
  void TraiterErreurFormat(TCustomWinSocket* ASocket, const String& ANomCanal, const String& AMessage) override;
  bool ExecuterOrdre(const sockaddr_in& AAdresse, TypeOrdreTcp& AOrdre) override;
  void EnvoyerDonneesBrutes(int32_t AIdentConnexion, TBytes&& ADonnees,
                            std::span<const uint8_t> ASuite = {}) override;
  bool ActiverCommunication() override;
  bool DesactiverCommunication(TypeModeDeconnexionApplicatif AMode) override;
  TBufferDynamique* GetBufferSocket(TCustomWinSocket& ASocket, int32_t& AIdentConnexion) override;
  bool LectureAutorisee(int32_t AIdentConnexion) override;
  void ConnexionSocket(TCustomWinSocket& ASocket) override;
  void DeconnexionSocket(TCustomWinSocket& ASocket) override;
  void TraiterExceptionLecture(TCustomWinSocket& ASocket, const std::exception& AException) override;
  void FermerSocket(TCustomWinSocket* ASocket) override;
  void CreerSocket() override;
  void LibererSocket() override;
  String GetInfoConnexion(TCustomWinSocket* ASocket, int32_t AIdentConnexion) override;
  String GetInfoConnexionDepuisIdent(int32_t AIdentConnexion) override;
  void EnvoyerOrdreReseau(int32_t AIdentConnexion, int32_t AAutorisations,
                          std::span<const std::span<const uint8_t>> AMorceaux) override;
  int32_t DuClientOuAuClient(int32_t AIdentClient) override { return AIdentClient; }

 private:
  void FinaliserTable();
  void SupprimerClient(int32_t ANumero, TypeTableauInfosConnexionsTcp& ASupprimes);
  void TraiterDemandeIdentConnexion(const TypeOrdreTcp& AOrdre);

  std::unique_ptr<TServerSocket> FSocket;
  std::unique_ptr<TXiClientConnecte> FTableClientConnecte;
  int32_t FIdentConnexion = 1;
  std::unique_ptr<TTimer> FTimerControleActiviteClients;
  bool FDeconnecterClientsMorts = false;
  TJournalClientsMorts FJournalDeconnexionClientsMorts;
};
