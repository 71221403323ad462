/*
 * Runs the server end of a TCP link, with a table holding one record per client, keyed by ident. A
 * direct client owns a socket; a relayed one has none and is reached through the direct client
 * named by its parent ident. Socket events enter through the handlers set in CreerSocket, and
 * closing a socket normally comes back through DeconnexionSocket, which removes the record and its
 * children. Callbacks may close clients in turn, so the code works on copies of records and
 * snapshots of idents, and looks a client up again after calling out.
 */
#include "application/tcp/CommunicationTcpServeur.h"

#include <arpa/inet.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "communication/network/VCLBufferDynamique.h"
#include "platform/core/Format.h"

namespace {

// Counted in timer ticks: a direct client starts at 18, loses one per tick and gets all 18 back on
// a read. At one tick every 10 s, a silent client is closed 170 to 180 s after its last read,
// depending on where that read fell between two ticks.
constexpr int32_t kCompteurActiviteInitial = 18;
constexpr UINT kIntervalleControleActivite = 10000;

// The zeroed buffer makes a failed conversion give an empty text rather than stray bytes.
// INET_ADDRSTRLEN has room for the longest dotted IPv4 form and its terminator.
String AdresseTexteServeur(const sockaddr_in& AAdresse) {
  char texte[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &AAdresse.sin_addr, texte, sizeof texte);
  return FromUtf8(texte);
}

// Copies the bytes because p may be unaligned inside a message. The value is taken in the
// machine's own byte order, and the caller must already have checked that four bytes are there.
int32_t LireInt32Serveur(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------
// TXiClientConnecte

TXiClientConnecte::~TXiClientConnecte() {
  // The table holds a reference on each reception buffer, so the records still present at the end
  // must give theirs back here, as Supprimer does for a single one.
  for (auto& [numero, client] : FClients)
    if (client.BufferReception) client.BufferReception->ReleaseRef();
}

// On success the table takes over the caller's reference on BufferReception. When the ident is
// already present nothing is stored, false is returned, and the caller still has to release the
// buffer.
bool TXiClientConnecte::Ajouter(const TypeClientIP& AClient) {
  return FClients.emplace(AClient.IdentConnexion, AClient).second;
}

// Gives a copy that shares its buffers with the stored record. Changes to it reach the table only
// through Modifier, and releasing BufferReception stays the table's job. AClient is left untouched
// when the ident is unknown.
bool TXiClientConnecte::Lire(int32_t ANumero, TypeClientIP& AClient) const {
  auto it = FClients.find(ANumero);
  if (it == FClients.end()) return false;
  AClient = it->second;
  return true;
}

// Overwrites the whole record without releasing the previous reception buffer, so AClient should
// be an altered copy of the stored record, carrying the same buffer. It does not create a missing
// entry.
bool TXiClientConnecte::Modifier(int32_t ANumero, const TypeClientIP& AClient) {
  auto it = FClients.find(ANumero);
  if (it == FClients.end()) return false;
  it->second = AClient;
  return true;
}

// Gives direct access to the stored record, without a copy. The pointer holds only while the entry
// stays in the table, so it must not be kept across a call that could remove the client.
TypeClientIP* TXiClientConnecte::Article(int32_t ANumero) {
  auto it = FClients.find(ANumero);
  return it == FClients.end() ? nullptr : &it->second;
}

// The buffer's reference is given back before the entry goes, since the entry holds the pointer to
// it. Copies read earlier must not use BufferReception after this.
bool TXiClientConnecte::Supprimer(int32_t ANumero) {
  auto it = FClients.find(ANumero);
  if (it == FClients.end()) return false;
  if (it->second.BufferReception) it->second.BufferReception->ReleaseRef();
  FClients.erase(it);
  return true;
}

// Walks the whole table, as records are keyed by ident and not by socket. The test for a non-null
// SocketClient keeps a null ASocket from matching relayed clients, which have no socket.
bool TXiClientConnecte::TrouverDeSocket(const TCustomWinSocket* ASocket, int32_t& ANumero) const {
  for (const auto& [numero, client] : FClients)
    if (client.SocketClient && client.SocketClient == ASocket) {
      ANumero = numero;
      return true;
    }
  return false;
}

// Also a full walk, stopping at the first record that carries this server-side ident. ANumero is
// written only when one is found.
bool TXiClientConnecte::TrouverDeServeur(int32_t AIdentConnexionServeur, int32_t& ANumero) const {
  for (const auto& [numero, client] : FClients)
    if (client.IdentConnexionServeur == AIdentConnexionServeur) {
      ANumero = numero;
      return true;
    }
  return false;
}

// A direct client is its own parent (see ConnexionSocket), so it has to be left out of its own
// children; otherwise it would be listed as one of them.
std::vector<int32_t> TXiClientConnecte::Enfants(int32_t AIdentConnexion) const {
  std::vector<int32_t> enfants;
  for (const auto& [numero, client] : FClients)
    if (client.IdentConnexionParent == AIdentConnexion && client.IdentConnexion != AIdentConnexion)
      enfants.push_back(numero);
  return enfants;
}

// Returns a snapshot of the keys, so that callers can close or remove clients while they go
// through it without upsetting an iteration over the table itself.
std::vector<int32_t> TXiClientConnecte::Numeros() const {
  std::vector<int32_t> numeros;
  for (const auto& entree : FClients) numeros.push_back(entree.first);
  return numeros;
}

// ---------------------------------------------------------------------------
// TCommunicationTcpServeur

TCommunicationTcpServeur::TCommunicationTcpServeur(TGestionnaireInvocateursMultiples* AGestionnaireEvenements,
                                                   TJournalClientsMorts AJournalDeconnexionClientsMorts)
    : TCommunicationTcp(AGestionnaireEvenements),
      FJournalDeconnexionClientsMorts(std::move(AJournalDeconnexionClientsMorts)) {
  FTimerControleActiviteClients = std::make_unique<TTimer>(nullptr);
  // The check stays off until SetDeconnecterClientsMorts turns it on; until then silent clients
  // are kept however long they say nothing.
  FTimerControleActiviteClients->SetEnabled(false);
  FTimerControleActiviteClients->SetInterval(kIntervalleControleActivite);
  FTimerControleActiviteClients->SetOnTimer(TNotifyEvent(this, &TCommunicationTcpServeur::ControlerActiviteClients));
}

TCommunicationTcpServeur::~TCommunicationTcpServeur() {
  if (FActif) {
    // An exception must not leave a destructor, so whatever the shutdown throws is swallowed and
    // the release below goes on regardless.
    try {
      DesactiverCommunication(MDA_Aucun);
    } catch (...) {
    }
  }
  // The callbacks are dropped before the table and the socket are released, so that nothing from
  // this last step reaches their owner.
  FSurChangementsClientsConnectes = nullptr;
  FSurDeconnexion = nullptr;
  FTableClientConnecte.reset();
  LibererSocket();
}

// While the socket is open its own port is the true one: with a configured port of 0 the system
// picks one at opening. Otherwise the configured port is given.
uint16_t TCommunicationTcpServeur::PortEcoute() const {
  return FSocket && FSocket->Active() ? static_cast<uint16_t>(FSocket->LocalPort()) : FPortLocal;
}

void TCommunicationTcpServeur::SetDeconnecterClientsMorts(bool AValeur) {
  FDeconnecterClientsMorts = AValeur;
  FTimerControleActiviteClients->SetEnabled(AValeur);
}

// Handles one tick. Only direct clients are counted down, as a relayed one has no socket to close.
// The table and each ident are checked again at every turn, because closing one client can remove
// others or end in the table being dropped.
void TCommunicationTcpServeur::ControlerActiviteClients(TObject*) {
  if (!FTableClientConnecte) return;
  for (int32_t numero : FTableClientConnecte->Numeros()) {
    TypeClientIP client;
    if (!FTableClientConnecte || !FTableClientConnecte->Lire(numero, client) || !client.ConnexionDirecte) continue;
    --client.CompteurActivite;
    // The lowered counter must be stored before the closing: SupprimerClient reads the record back
    // from the table and writes the dead-client journal line only if it finds the counter at 0 or
    // less.
    FTableClientConnecte->Modifier(numero, client);
    if (client.CompteurActivite <= 0) FermerConnexionClient(client);
  }
}

void TCommunicationTcpServeur::CreerSocket() {
  LibererSocket();
  FSocket = std::make_unique<TServerSocket>();
  // Each handler keeps only a weak reference to the life token and does nothing once it is gone or
  // false, so a late socket event does not touch a destroyed object.
  std::weak_ptr<bool> vivant = FVivant;
  FSocket->OnClientConnect = [this, vivant](TCustomWinSocket& s) {
    if (auto v = vivant.lock(); v && *v) ConnexionSocket(s);
  };
  FSocket->OnClientDisconnect = [this, vivant](TCustomWinSocket& s) {
    if (auto v = vivant.lock(); v && *v) DeconnexionSocket(s);
  };
  FSocket->OnClientRead = [this, vivant](TCustomWinSocket& s) {
    if (auto v = vivant.lock(); v && *v) LireSocket(s);
  };
  FSocket->OnClientWrite = [this, vivant](TCustomWinSocket& s) {
    auto v = vivant.lock();
    if (!v || !*v) return;
    int32_t numero = 0;
    TypeClientIP client;
    if (TrouverClientConnecteDeSocket(&s, numero, client) && client.TamponEmission) {
      // Holds a share of the send buffer during the write, so that it outlives the client's record
      // should a failed write remove it from the table.
      std::shared_ptr<TTamponEmissionTcp> tampon = client.TamponEmission;
      EcrireTamponEmission(s, *tampon);
    }
  };
  FSocket->OnClientError = [this, vivant](TCustomWinSocket& s, TErrorEvent e, int& code) {
    if (auto v = vivant.lock(); v && *v) TraiterErreurSocket(s, e, code);
  };
  FSocketValide = true;
}

void TCommunicationTcpServeur::LibererSocket() {
  if (FSocket) {
    // Handlers are cut before the socket is destroyed, so that connections closed by its
    // destruction do not call back into this object. Calling this with no socket only resets the
    // flag.
    FSocket->OnClientConnect = FSocket->OnClientDisconnect = FSocket->OnClientRead = FSocket->OnClientWrite = nullptr;
    FSocket->OnClientError = nullptr;
    FSocket.reset();
  }
  FSocketValide = false;
}

// Builds socket and table anew, then opens. The table has to exist before Open, because
// ConnexionSocket closes arrivals when there is none. FActif turns true only once the opening has
// succeeded.
bool TCommunicationTcpServeur::ActiverCommunication() {
  try {
    CreerSocket();
    FinaliserTable();
    FTableClientConnecte = std::make_unique<TXiClientConnecte>();
    NotifierChangementsClientsConnectes(GCTC_Initialisation, {});
    FSocket->Port = 0;
    FSocket->Address = FAdresseLocal == u"0.0.0.0" ? String() : FAdresseLocal;
    FSocket->Port = FPortLocal;
    int reception = 0, emission = 0;
    // The buffer sizes are set as requests on the listening socket before it opens, so they are in
    // place before the first connection.
    LireConfigReseau(reception, emission);
    FSocket->ReceiveBufferRequest = reception;
    FSocket->SendBufferRequest = emission;
    FSocket->Open();
    FActif = true;
    return true;
  } catch (const Exception&) {
    // When the opening fails, the table just created is dropped again, which sends
    // GCTC_Finalisation to match the GCTC_Initialisation already sent.
    if (!FActif) FinaliserTable();
    LibererSocket();
    // The network library's exception: its text names the port and the
    // program that holds it, when one does.
    throw EActivationImpossible(static_cast<uint16_t>(FPortLocal));
  }
}

// The base class goes first, while the table and the sockets still exist; then the clients are
// closed, then the listening socket, and finally the socket object is freed.
bool TCommunicationTcpServeur::DesactiverCommunication(TypeModeDeconnexionApplicatif AMode) {
  TCommunicationTcp::DesactiverCommunication(AMode);
  FSocketValide = false;
  FinaliserTable();
  if (FSocket) {
    // Its clients are gone with the table: no event of theirs any more.
    FSocket->OnClientDisconnect = nullptr;
    FSocket->Close();
  }
  LibererSocket();
  return true;
}

void TCommunicationTcpServeur::FinaliserTable() {
  if (!FTableClientConnecte) return;
  // The table is moved out of the member before any socket is closed. DeconnexionSocket then finds
  // no table and returns at once, so clients are not announced one by one; a single
  // GCTC_Finalisation stands for all of them. A second call finds nothing and sends nothing.
  std::unique_ptr<TXiClientConnecte> table = std::move(FTableClientConnecte);
  for (int32_t numero : table->Numeros()) {
    TypeClientIP client;
    if (table->Lire(numero, client) && client.SocketClient) {
      client.SocketClient->Data = nullptr;
      TServerClientWinSocket* socket = client.SocketClient;
      if (FSocket) {
        auto& connexions = FSocket->Connections();
        if (std::find(connexions.begin(), connexions.end(), socket) == connexions.end()) continue;
      }
      socket->Close();
    }
  }
  table.reset();
  NotifierChangementsClientsConnectes(GCTC_Finalisation, {});
}

bool TCommunicationTcpServeur::TrouverClientConnecteDIdent(int32_t AIdent, int32_t& ANumero,
                                                           TypeClientIP& AClientConnecte) {
  if (!FTableClientConnecte || !FTableClientConnecte->Lire(AIdent, AClientConnecte)) return false;
  ANumero = AIdent;
  return true;
}

bool TCommunicationTcpServeur::TrouverClientConnecteDeSocket(const TCustomWinSocket* ASocket, int32_t& ANumero,
                                                             TypeClientIP& AClientConnecte) {
  return FTableClientConnecte && FTableClientConnecte->TrouverDeSocket(ASocket, ANumero) &&
         FTableClientConnecte->Lire(ANumero, AClientConnecte);
}

// Finds a client by the ident the server side knows it by, where ANumero returns the ident of this
// table.
bool TCommunicationTcpServeur::TrouverClientConnecteAuRelais(int32_t AIdentConnexionServeur, int32_t& ANumero,
                                                             TypeClientIP& AClientConnecte) {
  return FTableClientConnecte && FTableClientConnecte->TrouverDeServeur(AIdentConnexionServeur, ANumero) &&
         FTableClientConnecte->Lire(ANumero, AClientConnecte);
}

// Finds the record that owns the socket for this ident: the client itself when direct, else its
// parent, one level up. For a client 7 whose parent is 5, ANumero comes back as 5. False means
// that either record is missing.
bool TCommunicationTcpServeur::TrouverParentClientConnecte(int32_t AIdent, int32_t& ANumero,
                                                           TypeClientIP& AClientConnecte) {
  if (!TrouverClientConnecteDIdent(AIdent, ANumero, AClientConnecte)) return false;
  if (AClientConnecte.ConnexionDirecte) return true;
  return TrouverClientConnecteDIdent(AClientConnecte.IdentConnexionParent, ANumero, AClientConnecte);
}

void TCommunicationTcpServeur::ModifierClientConnecte(int32_t ANumeroClientConnecte,
                                                      const TypeClientIP& AClientConnecte) {
  if (FTableClientConnecte) FTableClientConnecte->Modifier(ANumeroClientConnecte, AClientConnecte);
}

// Expects a copy of the record, not the one in the table, since closing normally leads to
// DeconnexionSocket, which erases it. If Close throws, that step is called by hand so the record
// does not linger.
void TCommunicationTcpServeur::FermerConnexionClient(const TypeClientIP& AClientConnecte) {
  if (!AClientConnecte.SocketClient) return;
  try {
    AClientConnecte.SocketClient->Close();
  } catch (...) {
    DeconnexionSocket(*AClientConnecte.SocketClient);
  }
}

// Removes a client and, by recursion, those behind it, adding each to ASupprimes for one common
// notice. The record is erased before its children are visited, so an ident met twice is simply
// not found the second time.
void TCommunicationTcpServeur::SupprimerClient(int32_t ANumero, TypeTableauInfosConnexionsTcp& ASupprimes) {
  TypeClientIP client;
  if (!FTableClientConnecte || !FTableClientConnecte->Lire(ANumero, client)) return;
  ASupprimes.push_back(TypeInfosConnexionTcp{client.NomCanal, client.Adresse, 0, 0});
  FTableClientConnecte->Supprimer(ANumero);
  // A counter at 0 or less means the client fell to the activity check; one that left by itself
  // still has a positive counter and is not journalled.
  if (FJournalDeconnexionClientsMorts && client.CompteurActivite <= 0)
    FJournalDeconnexionClientsMorts(
        Format(SLigneClientMort, client.IdentConnexion, AdresseTexteServeur(client.Adresse)));
  for (int32_t enfant : FTableClientConnecte->Enfants(client.IdentConnexion)) SupprimerClient(enfant, ASupprimes);
  if (FSurSuppressionInfosDistant) FSurSuppressionInfosDistant(client.IdentConnexion, client.IdentConnexionServeur);
  // A client behind a relay has no socket whose closing would tell that its
  // connection is gone: its removal tells it, so that what was attached to
  // its ident (a hop and its routes) goes too.
  if (!client.ConnexionDirecte && FSurDeconnexion)
    FSurDeconnexion(this, client.IdentConnexion, client.IdentConnexionServeur, client.NomCanal);
}

// Sends one GCTC_Suppression for the whole branch. If a callback throws midway, the clients
// already removed are still announced before the exception goes on, so listeners keep in step with
// the table.
void TCommunicationTcpServeur::ClientNumeroDeconnecte(int32_t ANumeroClientConnecte) {
  TypeTableauInfosConnexionsTcp supprimes;
  try {
    SupprimerClient(ANumeroClientConnecte, supprimes);
  } catch (...) {
    NotifierChangementsClientsConnectes(GCTC_Suppression, supprimes);
    throw;
  }
  NotifierChangementsClientsConnectes(GCTC_Suppression, supprimes);
}

void TCommunicationTcpServeur::EnvoyerIdentConnexion(int32_t AIdentConnexion, int32_t AIdentLocal,
                                                     int32_t AIdentFinal, int32_t AIdentSrvDonnees,
                                                     int32_t AIdentReserve) {
  // Sent as 16 bytes, four 32-bit values in this order and in the machine's byte order. Changing
  // the order changes the message.
  const int32_t valeurs[4] = {AIdentLocal, AIdentFinal, AIdentSrvDonnees, AIdentReserve};
  EnvoyerOrdreRecord(DuClientOuAuClient(AIdentConnexion), CM_ENVOYER_IDENT_CONNEXION, valeurs, sizeof valeurs);
}

void TCommunicationTcpServeur::NotifierChangementClientsConnectes(TypeGenreChangementTableCommunication AChangement,
                                                                  const TypeInfosConnexionTcp& AInfosConnexion) {
  NotifierChangementsClientsConnectes(AChangement, TypeTableauInfosConnexionsTcp{AInfosConnexion});
}

void TCommunicationTcpServeur::NotifierChangementsClientsConnectes(TypeGenreChangementTableCommunication AChangement,
                                                                   const TypeTableauInfosConnexionsTcp& AInfos) {
  if (FSurChangementsClientsConnectes) FSurChangementsClientsConnectes(AChangement, AInfos);
}

// Without an event manager every address is accepted. Otherwise subscribers receive the four
// address bytes in network order and their verdict comes back in Acceptee.
bool TCommunicationTcpServeur::AutoriserCreationClientConnecte(const sockaddr_in& AAdresseClient) {
  if (!FGestionnaireEvenements) return true;
  TEvenementBlacklistageSurOuvertureCanal e;
  std::memcpy(e.AdresseIp, &AAdresseClient.sin_addr, 4);
  DiffuserEvenement(*FGestionnaireEvenements, e);
  return e.Acceptee;
}

// Broadcasts the reason first, then closes. The calling thread is held for the 100 ms pause.
void TCommunicationTcpServeur::DeconnecterClientAvecRaison(int32_t AIdent, TypeModeDeconnexionApplicatif ASignal,
                                                           int64_t ADelaiAvantReconnexionMs) {
  int32_t numero = 0;
  TypeClientIP client;
  if (!TrouverClientConnecteDIdent(AIdent, numero, client)) return;
  if (FGestionnaireEvenements) {
    TEvenementDeconnecteClient e{AIdent, ASignal, ADelaiAvantReconnexionMs};
    DiffuserEvenement(*FGestionnaireEvenements, e);
  }
  // Lets the word reach the client before its connection goes.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Looked up again because the client may have left during the broadcast or the pause, which
  // would make the first copy's socket pointer stale.
  if (TrouverClientConnecteDIdent(AIdent, numero, client)) FermerConnexionClient(client);
}

void TCommunicationTcpServeur::ConnexionSocket(TCustomWinSocket& ASocket) {
  FCodeErreur = 0;
  const sockaddr_in adresse = ASocket.RemoteSockAddr();
  // The table is tested after the broadcast, since a subscriber could have shut the communication
  // down meanwhile.
  if (!AutoriserCreationClientConnecte(adresse) || !FTableClientConnecte) {
    ASocket.Close();
    return;
  }
  TypeClientIP client;
  client.Adresse = adresse;
  client.SocketClient = static_cast<TServerClientWinSocket*>(&ASocket);
  client.ConnexionPrete = true;
  client.ConnexionDirecte = true;
  // A direct client is its own parent. The counter is not advanced yet: it moves on only once the
  // record is in the table, so a refused client uses up no ident.
  client.IdentConnexion = client.IdentConnexionParent = FIdentConnexion;
  client.TamponEmission = std::make_shared<TTamponEmissionTcp>();
  client.BufferReception = new TBufferDynamique(512);
  client.CompteurActivite = kCompteurActiviteInitial;
  client.NomCanal = GetInfoConnexion(&ASocket, FIdentConnexion);
  if (!FTableClientConnecte->Ajouter(client)) {
    client.BufferReception->ReleaseRef();
    ASocket.Close();
    return;
  }
  const int32_t ident = FIdentConnexion++;
  // A local share of the life token, because a callback may destroy this object and the check
  // could then no longer read the member. That is also why it is tested before the table.
  std::shared_ptr<bool> vivant = FVivant;
  // A peer already gone is closed within the notices below (the first send
  // to it fails), its socket freed and its departure told: nothing more of
  // it is announced (a hop made for its ident would wait for a departure
  // already past).
  auto toujoursLa = [&] {
    int32_t numero = 0;
    TypeClientIP encore;
    return *vivant && TrouverClientConnecteDIdent(ident, numero, encore) &&
           encore.SocketClient == client.SocketClient;
  };
  if (FSurConnexion) FSurConnexion(this, ident, 0);
  if (!toujoursLa()) return;
  if (FSurCommunicationPrete) FSurCommunicationPrete(0, ident, 0, 0);
  if (!toujoursLa()) return;
  TypeInfosConnexionTcp infos{client.NomCanal, adresse, ASocket.ReceiveBufferSize(), ASocket.SendBufferSize()};
  NotifierChangementClientsConnectes(GCTC_Creation, infos);
}

// Does nothing for a socket that is no longer in the table, so a second call for the same closing
// has no effect. For a relay 5 with a child 6, the order is: FSurDeconnexion for 6, one
// GCTC_Suppression listing both, then FSurDeconnexion for 5.
void TCommunicationTcpServeur::DeconnexionSocket(TCustomWinSocket& ASocket) {
  int32_t numero = 0;
  TypeClientIP client;
  if (!TrouverClientConnecteDeSocket(&ASocket, numero, client)) return;
  if (client.ConnexionPrete) {
    ClientNumeroDeconnecte(numero);
  } else {
    // A client that was not ready keeps its record but loses its socket pointer, so later lookups
    // by socket no longer find it.
    TypeClientIP garde = client;
    garde.SocketClient = nullptr;
    ModifierClientConnecte(numero, garde);
  }
  if (FSurDeconnexion) FSurDeconnexion(this, client.IdentConnexion, client.IdentConnexionServeur, client.NomCanal);
}

// Returns the buffer that incoming bytes go to, still owned by the table, and counts the read as a
// sign of life. For an unknown socket it gives null and ident 0.
TBufferDynamique* TCommunicationTcpServeur::GetBufferSocket(TCustomWinSocket& ASocket, int32_t& AIdentConnexion) {
  AIdentConnexion = 0;
  int32_t numero = 0;
  // Every read comes here: the record is changed where it is, not copied out and back.
  if (!FTableClientConnecte || !FTableClientConnecte->TrouverDeSocket(&ASocket, numero)) return nullptr;
  TypeClientIP* client = FTableClientConnecte->Article(numero);
  if (!client) return nullptr;
  AIdentConnexion = client->IdentConnexion;
  client->CompteurActivite = kCompteurActiviteInitial;
  return client->BufferReception;
}

// Asks the subscribers whether data from this connection may be read. On a refusal the client is
// disconnected before false is returned, so the caller must not count on its socket or buffer any
// more.
bool TCommunicationTcpServeur::LectureAutorisee(int32_t AIdentConnexion) {
  if (!FGestionnaireEvenements) return true;
  // Every read asks: with nobody to judge it, the connection's description
  // is not made for nothing.
  const auto juges = FGestionnaireEvenements->GetInvocateur<void(TEvenementBlacklistageSurLectureDonnees&)>();
  if (juges->GetNombreAbonnes() == 0) return true;
  TEvenementBlacklistageSurLectureDonnees e;
  e.NomCanal = GetInfoConnexionDepuisIdent(AIdentConnexion);
  juges->Diffuser(e);
  if (e.Acceptee) return true;
  DeconnecterClientAvecRaison(AIdentConnexion, MDA_AdresseIpBlacklistee, e.DureeRefusMs);
  return false;
}

void TCommunicationTcpServeur::FermerSocket(TCustomWinSocket* ASocket) {
  int32_t numero = 0;
  TypeClientIP client;
  // The lookup makes sure the socket still belongs to a client; one that has already been removed
  // is left alone.
  if (ASocket && TrouverClientConnecteDeSocket(ASocket, numero, client)) FermerConnexionClient(client);
}

void TCommunicationTcpServeur::TraiterErreurFormat(TCustomWinSocket* ASocket, const String& ANomCanal,
                                                   const String& AMessage) {
  FermerSocket(ASocket);
  if (FGestionnaireEvenements) {
    TEvenementMauvaisFormatEchangeDonnees e{ANomCanal, AMessage};
    DiffuserEvenement(*FGestionnaireEvenements, e);
  }
}

void TCommunicationTcpServeur::TraiterExceptionLecture(TCustomWinSocket& ASocket, const std::exception& AException) {
  // The socket may be freed by the closing: the handling gets what it needs first.
  TCommunicationTcp::TraiterExceptionLecture(ASocket, AException);
}

// Handles the orders particular to the server and leaves the rest to the base class. A size
// outside the accepted range throws a format exception, while an order about a client already gone
// is taken as handled.
bool TCommunicationTcpServeur::ExecuterOrdre(const sockaddr_in& AAdresse, TypeOrdreTcp& AOrdre) {
  const auto taille = static_cast<int32_t>(AOrdre.Parametres.size());
  switch (AOrdre.Ordre) {
    case CM_ENVOYER_HOST: {
      // Both ends are accepted: 10 and 102400 bytes pass, 9 and 102401 throw.
      if (taille < 10 || taille > 102400)
        throw EMauvaisFormatEchangeDonneesException(GetInfoConnexionDepuisIdent(AOrdre.IdentConnexion),
                                                    Format(STailleOrdreEnvoyerHost, taille));
      int32_t numero = 0;
      TypeClientIP client;
      if (!TrouverClientConnecteDIdent(AOrdre.IdentConnexion, numero, client)) return true;
      TEnvoiHostClient host;
      const bool lu = host.Deserialiser(AOrdre.Parametres);
      if (lu && !client.ConnexionDirecte) host.FViaRelais = true;
      // Only a direct client is answered here, in a version derived from the one it sent. A
      // relayed one is marked as such and just passed on to the callback.
      if (client.ConnexionDirecte)
        EnvoyerHostServeur(AOrdre.IdentConnexion, TEnvoiHostServeur::GetVersionDepuisClient(host.FVersionDeserialisation));
      if (FOnReceptionHostClient) FOnReceptionHostClient(AOrdre.IdentConnexion, host, true);
      return true;
    }
    case CM_DEMANDER_IDENT_CONNEXION:
      TraiterDemandeIdentConnexion(AOrdre);
      return true;
    case CM_NOTIFDECONNEXIONCLIENTPASSERELLE: {
      if (taille != 4)
        throw EMauvaisFormatEchangeDonneesException(GetInfoConnexionDepuisIdent(AOrdre.IdentConnexion),
                                                    Format(STailleOrdreNotifDeconnexion, taille));
      int32_t numero = 0;
      TypeClientIP client;
      // The four bytes name the client that has left, not the sender of the order. An ident no
      // longer in the table is ignored, so a repeated notice changes nothing.
      if (TrouverClientConnecteDIdent(LireInt32Serveur(AOrdre.Parametres.data()), numero, client))
        ClientNumeroDeconnecte(numero);
      return true;
    }
    default:
      return TCommunicationTcp::ExecuterOrdre(AAdresse, AOrdre);
  }
}

// Registers a client that sits behind the sender of the order and gives it an ident of its own
// here. The record has no socket: sends go through the parent, and it disappears with the parent.
void TCommunicationTcpServeur::TraiterDemandeIdentConnexion(const TypeOrdreTcp& AOrdre) {
  const TBytes& p = AOrdre.Parametres;
  // Ident, 16-byte address, string (Int32 length and UTF-8 bytes), nothing after.
  if (p.size() < 24)
    throw EMauvaisFormatEchangeDonneesException(GetInfoConnexionDepuisIdent(AOrdre.IdentConnexion),
                                                LoadResString(SFormatOrdreDemanderIdent));
  const int32_t identClient = LireInt32Serveur(p.data());
  const int32_t longueur = LireInt32Serveur(p.data() + 20);
  // The announced length must cover exactly what follows the 24 fixed bytes. A 10-byte name makes
  // 34 bytes with a length of 10; one byte more or less is refused. An empty name, 24 bytes in
  // all, is valid.
  if (longueur < 0 || static_cast<size_t>(longueur) != p.size() - 24)
    throw EMauvaisFormatEchangeDonneesException(GetInfoConnexionDepuisIdent(AOrdre.IdentConnexion),
                                                LoadResString(SFormatOrdreDemanderIdent));
  TypeClientIP client;
  // The family is set here rather than taken from the message. The address starts at byte 4, so
  // the port is at 4 + 2 = 6 and the IPv4 address at 4 + 4 = 8; both are copied unswapped.
  client.Adresse.sin_family = AF_INET;
  std::memcpy(&client.Adresse.sin_port, p.data() + 6, 2);
  std::memcpy(&client.Adresse.sin_addr, p.data() + 8, 4);
  client.ConnexionPrete = true;
  client.ConnexionDirecte = false;
  client.IdentConnexion = FIdentConnexion;
  client.IdentConnexionParent = AOrdre.IdentConnexion;
  client.TamponEmission = std::make_shared<TTamponEmissionTcp>();
  client.BufferReception = new TBufferDynamique(512);
  client.CompteurActivite = kCompteurActiviteInitial;
  client.NomCanal = FromUtf8(std::string(p.begin() + 24, p.end()));
  if (!FTableClientConnecte || !FTableClientConnecte->Ajouter(client)) {
    client.BufferReception->ReleaseRef();
    return;
  }
  const int32_t ident = FIdentConnexion++;
  // Gives the ident sent in the request together with the new one, so that the callback can tie
  // the two. A direct client has 0 in the first place.
  if (FSurCommunicationPrete) FSurCommunicationPrete(identClient, ident, 0, 0);
  NotifierChangementClientsConnectes(GCTC_Creation, TypeInfosConnexionTcp{client.NomCanal, client.Adresse, 0, 0});
}

// Writes to the socket of the client, or of its parent when it is relayed. Data for an unknown
// client, or for one with no socket to go through, is dropped without an error.
void TCommunicationTcpServeur::EnvoyerDonneesBrutes(int32_t AIdentConnexion, TBytes&& ADonnees,
                                                    std::span<const uint8_t> ASuite) {
  int32_t numero = 0;
  TypeClientIP parent;
  if (!TrouverParentClientConnecte(AIdentConnexion, numero, parent) || !parent.SocketClient) return;
  // Keeps the send buffer alive for the whole call, even if a failed send closes the client and
  // erases its record.
  std::shared_ptr<TTamponEmissionTcp> tampon = parent.TamponEmission;
  EcrireTrame(parent.SocketClient, *tampon, std::move(ADonnees), ASuite);
}

String TCommunicationTcpServeur::GetInfoConnexion(TCustomWinSocket* ASocket, int32_t AIdentConnexion) {
  return DescriptionConnexion(u"server", ASocket, AIdentConnexion);
}

String TCommunicationTcpServeur::GetInfoConnexionDepuisIdent(int32_t AIdentConnexion) {
  // Uses the name stored at creation, read in place to spare a copy of the record. Once the client
  // is gone a description is built without a socket, so error messages still have a text.
  if (FTableClientConnecte)
    if (const TypeClientIP* client = FTableClientConnecte->Article(AIdentConnexion)) return client->NomCanal;
  return DescriptionConnexion(u"server", nullptr, AIdentConnexion);
}

void TCommunicationTcpServeur::EnvoyerOrdreReseau(int32_t AIdentConnexion, int32_t AAutorisations,
                                                  std::span<const std::span<const uint8_t>> AMorceaux) {
  int32_t numero = 0;
  TypeClientIP client;
  // Checks that the ident is still in the table before the pieces are sent; an order for a
  // departed client is dropped without an error.
  if (!TrouverClientConnecteDIdent(AIdentConnexion, numero, client)) return;
  EnvoyerOrdreReseauMorceaux(AIdentConnexion, AAutorisations, AMorceaux);
}
