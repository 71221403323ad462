// One endpoint of the program's TCP protocol (communication/network/TrameTcp.h)
// over the main loop's non-blocking socket components, and the client
// endpoint that connects to one server (the console's connection to the
// controller, port 21200, or to a directly administered server, 21201).
//
// The endpoint owns its socket component, its buffers and the keep-alive
// timer; it decodes the frames of each read and runs their orders, writes
// frames (what the system does not take at once waits in a send buffer,
// written on the socket's write events, at most 524,288,000 bytes), and sends
// a heartbeat (order 0) after 60 s without a write while KeepAlive is set.
// Everything runs in the main thread; the events of the endpoint are plain
// handlers that its facade (ClientServeurTcp.h) sets.
//
// Errors: a format error of the peer deactivates the client and tells the
// subscribers of TEvenementMauvaisFormatEchangeDonnees; any other reading
// error closes the socket. Setting the address or port while active raises
// "Impossible de modifier l'adresse après avoir activé la communication".
#pragma once

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>

#include "application/tcp/EnvoiHost.h"
#include "application/tcp/EvenementsClientServeur.h"
#include "communication/network/TrameTcp.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/loop/SocketComponents.h"
#include "platform/loop/Timer.h"
#include "serialisation/objects/Type_ModeDeconnexionApplicatif.h"

class TBufferDynamique;

NV_RESOURCESTRING(SModificationAdresseApresActivation,
                  u"Impossible de modifier l'adresse après avoir activé la communication");
NV_RESOURCESTRING(SInfoConnexionTcp,
                  u"{\"type\":\"tcp\",\"role\":\"%0:s\",\"localaddress\":\"%1:s:%2:d\",\"remoteaddress\":\"%3:s:%4:d\","
                  u"\"cnxid\":\"#%5:d\"}");
NV_RESOURCESTRING(SInfoConnexionTcpSansSocket, u"{\"type\":\"tcp\",\"role\":\"%0:s\",\"cnxid\":\"#%1:d\"}");

// The name of the file of socket settings in the process's data folder, and
// the pending output allowed per connection.
inline constexpr const char16_t* kNomFichierConfigReseau = u"ConfigReseau.ini";
inline constexpr uint64_t TailleMaxEnvoiEnAttenteTcp = 524288000;
inline constexpr UINT IntervalleKeepAliveTcp = 60000;

// The machine's name as host descriptions carry it: the host name, then a
// dot and the domain when the machine has one.
String NomMachineAvecDomaine();

// The socket buffer sizes of "ConfigReseau.ini" (section "sockets", "rcvbuf"
// and "sndbuf" in KiB), in bytes; 0 where the file says nothing usable.
void LireConfigReseau(int& AReception, int& AEmission);

// The bytes waiting to be sent on one connection.
class TTamponEmissionTcp {
 public:
  bool EstVide() const { return FTaille == 0; }
  uint64_t Taille() const { return FTaille; }
  void Ajouter(std::span<const uint8_t> AOctets);
  // The frame itself kept, from its byte `ADebut` on (the ones before were
  // sent): a frame that the socket took in part is not copied.
  void Ajouter(TBytes&& ATrame, size_t ADebut);
  void Vider();
  // Writes as much as the socket takes; true when it raised no error.
  bool Ecrire(TCustomWinSocket& ASocket);
  // A frame, `ATete` then `ASuite` (borrowed for the call only), behind what
  // is waiting: what the socket takes at once goes straight from both, and
  // the rest is kept (the head moved, the suite's part copied). True when
  // the socket raised no error.
  bool Envoyer(TCustomWinSocket& ASocket, TBytes&& ATete, std::span<const uint8_t> ASuite);

 private:
  std::deque<TBytes> FMorceaux;
  size_t FDebut = 0;  // bytes of the first piece already sent
  uint64_t FTaille = 0;
};

class TCommunicationTcp {
 public:
  using TSurActivation = std::function<void(TCommunicationTcp* ASender)>;
  using TRemplirHostClient = std::function<void(TCommunicationTcp* ASender, int32_t AIdentConnexion,
                                                TEnvoiHostClient& AHostClient)>;
  using TRemplirHostServeur = std::function<void(TCommunicationTcp* ASender, int32_t AIdentConnexion,
                                                 TEnvoiHostServeur& AHostServeur)>;
  using TSurReceptionHostClient =
      std::function<void(int32_t AIdentConnexion, TEnvoiHostClient& AHostClient, bool AClientAutorise)>;
  using TSurReceptionHostServeur =
      std::function<bool(int32_t AIdentConnexion, const sockaddr_in& AAdresse, TEnvoiHostServeur& AHostServeur)>;
  using TSurConnexionInterne =
      std::function<void(TCommunicationTcp* ASender, int32_t AIdentConnexion, int32_t AIdentConnexionServeur)>;
  using TSurDeconnexionInterne = std::function<void(TCommunicationTcp* ASender, int32_t AIdentConnexion,
                                                    int32_t AIdentConnexionServeur, const String& ANomCanal)>;
  using TSurCommunicationPreteTcp = std::function<void(int32_t AIdentLocal, int32_t AIdentDirect,
                                                       int32_t AIdentServeurDonnees, int32_t AIdentReserve)>;
  using TSocketErrorEvent = std::function<void(TCustomWinSocket& ASocket, TErrorEvent AErrorEvent, int& AErrorCode)>;
  using TOnExecutionOrdreReseau =
      std::function<void(TCommunicationTcp* ASender, const sockaddr_in& AAdresseEmetteur, int32_t AIdentConnexion,
                         int32_t AAutorisationsSpeciales, std::span<const uint8_t> AParametre)>;

  explicit TCommunicationTcp(TGestionnaireInvocateursMultiples* AGestionnaireEvenements);
  virtual ~TCommunicationTcp();
  TCommunicationTcp(const TCommunicationTcp&) = delete;
  TCommunicationTcp& operator=(const TCommunicationTcp&) = delete;

  bool Activer();
  bool Desactiver(TypeModeDeconnexionApplicatif AMode);
  bool Actif() const { return FActif; }

  const String& AdresseLocal() const { return FAdresseLocal; }
  void SetAdresseLocal(const String& AAdresse);
  const String& AdresseDistant() const { return FAdresseDistant; }
  void SetAdresseDistant(const String& AAdresse);
  uint16_t PortLocal() const { return FPortLocal; }
  void SetPortLocal(uint16_t APort);
  uint16_t PortDistant() const { return FPortDistant; }
  void SetPortDistant(uint16_t APort);
  bool KeepAlive() const { return FKeepAlive; }
  void SetKeepAlive(bool AKeepAlive);

  TypeGenreApplicationNorvane FGenreApplication = GANV_Indefini;
  TypeProduitNorvane FGenreProduit = PNV_NONASSIGNE;
  String FNomApplication;
  TSurActivation FSurActivation, FSurDesactivation;
  TRemplirHostClient FOnRemplirInfosHostClient;
  TRemplirHostServeur FOnRemplirInfosHostServeur;
  TSurReceptionHostClient FOnReceptionHostClient;
  TSurReceptionHostServeur FOnReceptionHostServeur;
  TSurConnexionInterne FSurConnexion;
  TSurDeconnexionInterne FSurDeconnexion;
  TSurCommunicationPreteTcp FSurCommunicationPrete;
  TSocketErrorEvent FSurErreurSocket;
  TOnExecutionOrdreReseau FExecuterOrdreReseau;

  int32_t CodeErreur() const { return FCodeErreur; }
  TErrorEvent ErreurEvenement() const { return FErreurEvenement; }
  int64_t TickCountAlerteAbsenceLectureSocket() const { return FTickCountAlerteAbsenceLectureSocket; }
  TGestionnaireInvocateursMultiples* GestionnaireEvenements() const { return FGestionnaireEvenements; }

  void EnvoyerOrdre(int32_t AIdentConnexion, uint32_t AOrdreId);
  void EnvoyerOrdre(int32_t AIdentConnexion, uint32_t AOrdreId, std::span<const std::span<const uint8_t>> ABuffer);
  void EnvoyerOrdreRecord(int32_t AIdentConnexion, uint32_t AOrdreId, const void* ABuffer, size_t ATaille);
  // A routed order: its header, then the pieces of the network message in
  // their order, copied once into the frame.
  void EnvoyerOrdreReseauMorceaux(int32_t AIdentConnexion, int32_t AAutorisations,
                                  std::span<const std::span<const uint8_t>> AMorceaux);
  void EnvoyerHostClient(int32_t AIdentConnexion, TypeVersionHostClient AVersionFormatHost);
  void EnvoyerHostClient(int32_t AIdentConnexion, TEnvoiHostClient& AHostClient,
                         TypeVersionHostClient AVersionFormatHost);
  void EnvoyerHostServeur(int32_t AIdentConnexion, TypeVersionHostServeur AVersionFormatHost);
  void EnvoyerHostServeur(int32_t AIdentConnexion, TEnvoiHostServeur& AHostServeur,
                          TypeVersionHostServeur AVersionFormatHost);

  // Slot order of the system's endpoint.
  virtual String GetAdresseIPSocketServeur() = 0;
  virtual uint16_t GetPortServeur() = 0;
  virtual void TraiterErreurFormat(TCustomWinSocket* ASocket, const String& ANomCanal, const String& AMessage) = 0;
  // False stops the decoding of the read.
  virtual bool ExecuterOrdre(const sockaddr_in& AAdresse, TypeOrdreTcp& AOrdre);
  // A frame: `ADonnees`, then `ASuite` (borrowed for the call only).
  virtual void EnvoyerDonneesBrutes(int32_t AIdentConnexion, TBytes&& ADonnees,
                                    std::span<const uint8_t> ASuite = {}) = 0;
  virtual bool ActiverCommunication() = 0;
  // After the activation and its event.
  virtual void ApresActivation() {}
  virtual bool DesactiverCommunication(TypeModeDeconnexionApplicatif AMode);
  virtual void RemplirInfosHostClient(int32_t AIdentConnexion, TEnvoiHostClient& AHostClient);
  // The buffer of a socket (element 0 send, 1 receive) and its connection's ident.
  virtual TBufferDynamique* GetBufferSocket(TCustomWinSocket& ASocket, int32_t& AIdentConnexion) = 0;
  virtual bool LectureAutorisee(int32_t AIdentConnexion) = 0;
  virtual void ConnexionSocket(TCustomWinSocket& ASocket) = 0;
  virtual void DeconnexionSocket(TCustomWinSocket& ASocket) = 0;
  virtual void TraiterExceptionLecture(TCustomWinSocket& ASocket, const std::exception& AException);
  virtual void FermerSocket(TCustomWinSocket* ASocket) = 0;
  virtual void SendHeartBeat() {}
  virtual void CreerSocket() = 0;
  virtual void LibererSocket() = 0;
  virtual String GetInfoConnexion(TCustomWinSocket* ASocket, int32_t AIdentConnexion) = 0;
  virtual String GetInfoConnexionDepuisIdent(int32_t AIdentConnexion) = 0;
  // The network message given in pieces, in their order (a header and a
  // body need not be joined first).
  virtual void EnvoyerOrdreReseau(int32_t AIdentConnexion, int32_t AAutorisations,
                                  std::span<const std::span<const uint8_t>> AMorceaux) = 0;
  virtual int32_t DuClientOuAuClient(int32_t AIdentClient) = 0;

 protected:
  // The read event of a socket: appends what arrived and runs the frames.
  void LireSocket(TCustomWinSocket& ASocket);
  // Writes a frame on a socket through its send buffer.
  void EcrireTrame(TCustomWinSocket* ASocket, TTamponEmissionTcp& ATampon, TBytes&& ADonnees,
                   std::span<const uint8_t> ASuite);
  // The write event: the send buffer as far as the system takes it.
  void EcrireTamponEmission(TCustomWinSocket& ASocket, TTamponEmissionTcp& ATampon);
  void ActiverKeepAlive();
  void DesactiverKeepAlive();
  void SurTimerKeepAlive(TObject* ASender);
  // The description of a connection, with or without its socket.
  String DescriptionConnexion(StringView ARole, TCustomWinSocket* ASocket, int32_t AIdentConnexion);
  // Runs the endpoint's handlers of a socket error.
  void TraiterErreurSocket(TCustomWinSocket& ASocket, TErrorEvent AErrorEvent, int& AErrorCode);

  bool FActif = false;
  String FAdresseLocal = u"0.0.0.0";
  String FAdresseDistant = u"127.0.0.1";
  uint16_t FPortLocal = 0;
  uint16_t FPortDistant = 0;
  TGestionnaireInvocateursMultiples* FGestionnaireEvenements;
  bool FSocketValide = false;
  int32_t FCodeErreur = 0;
  TErrorEvent FErreurEvenement = eeGeneral;
  int64_t FTickCountAlerteAbsenceLectureSocket = 0;
  bool FAlerteAbsenceLecturePremierPassage = false;
  std::unique_ptr<TTimer> FTimerKeepAlive;
  bool FKeepAlive = false;
  // Cleared when the endpoint goes, for the handlers that run on its socket.
  std::shared_ptr<bool> FVivant;

 private:
  // The last descriptions of a connection with its socket, with what they
  // were made of: every read and every routed order asks for one (it names
  // the channel in a format error), and formatting it cost more than the
  // read itself. Made again whenever one of its parts differs.
  struct TDescriptionConnexion {
    String Modele, Role, Texte;
    int32_t Ident = 0;
    sockaddr_in Locale{}, Distante{};
  };
  std::array<TDescriptionConnexion, 4> FDescriptions;
  size_t FProchaineDescription = 0;
};

class TCommunicationTcpClient : public TCommunicationTcp {
 public:
  using TSurAffectationIdentConnexion = std::function<void(int32_t AIdentLocal, int32_t AIdentConnexion)>;

  explicit TCommunicationTcpClient(TGestionnaireInvocateursMultiples* AGestionnaireEvenements);
  ~TCommunicationTcpClient() override;

  bool Connecte() const { return FConnecte; }
  int32_t IdentConnexionDirecte() const { return FIdentConnexionDirecte; }
  int32_t IdentConnexionServeurDonnees() const { return FIdentConnexionServeurDonnees; }
  int32_t IdentReserve() const { return FIdentReserve; }
  const String& NomCanal() const { return FNomCanal; }
  TClientSocket* Socket() const { return FSocket.get(); }
  TSurAffectationIdentConnexion FSurAffectationIdentConnexion;

  int32_t DuClient(int32_t AIdentClient) { return AIdentClient != 0 ? AIdentClient : FIdentConnexionDirecte; }
  bool EstEnConnexionInterne();
  void GetTailleBuffersSocket(int32_t& AReception, int32_t& AEnvoi);
  // Senders of a relay: the ident request for a client behind it and the notice of its going.
  void DemanderIdentConnexion(int32_t AIdentLocal, const String& ANomCanal, const sockaddr_in& AAdresseLocale);
  void NotifierDeconnexionClientPasserelle(int32_t AIdentConnexionServeur);
  // Whether a read came within the last 300 s (or none was expected yet):
  // false once the deadline has passed since the last read, the first time
  // only (the alert re-arms at the next read).
  bool SurveillerDerniereLectureSocket();

  String GetAdresseIPSocketServeur() override;
  uint16_t GetPortServeur() override { return FPortDistant; }
  void TraiterErreurFormat(TCustomWinSocket* ASocket, const String& ANomCanal, const String& AMessage) override;
  bool ExecuterOrdre(const sockaddr_in& AAdresse, TypeOrdreTcp& AOrdre) override;
  void EnvoyerDonneesBrutes(int32_t AIdentConnexion, TBytes&& ADonnees,
                            std::span<const uint8_t> ASuite = {}) override;
  bool ActiverCommunication() override;
  // A name that did not resolve ends the activation as a closed connection.
  void ApresActivation() override;
  bool DesactiverCommunication(TypeModeDeconnexionApplicatif AMode) override;
  void RemplirInfosHostClient(int32_t AIdentConnexion, TEnvoiHostClient& AHostClient) override;
  TBufferDynamique* GetBufferSocket(TCustomWinSocket& ASocket, int32_t& AIdentConnexion) override;
  bool LectureAutorisee(int32_t) override { return true; }
  void ConnexionSocket(TCustomWinSocket& ASocket) override;
  void DeconnexionSocket(TCustomWinSocket& ASocket) override;
  void FermerSocket(TCustomWinSocket* ASocket) override;
  void SendHeartBeat() override;
  void CreerSocket() override;
  void LibererSocket() override;
  String GetInfoConnexion(TCustomWinSocket* ASocket, int32_t AIdentConnexion) override;
  String GetInfoConnexionDepuisIdent(int32_t AIdentConnexion) override;
  void EnvoyerOrdreReseau(int32_t AIdentConnexion, int32_t AAutorisations,
                          std::span<const std::span<const uint8_t>> AMorceaux) override;
  int32_t DuClientOuAuClient(int32_t AIdentClient) override { return DuClient(AIdentClient); }

 private:
  void TraiterEnvoiIdentConnexion(const TypeOrdreTcp& AOrdre);

  std::unique_ptr<TClientSocket> FSocket;
  bool FConnecte = false;
  TBufferDynamique* FBufferReception;
  TTamponEmissionTcp FTamponEmission;
  int32_t FIdentConnexionDirecte = 0;
  int32_t FIdentConnexionServeurDonnees = 0;
  int32_t FIdentReserve = 0;
  String FNomCanal;
  bool FEnDestruction = false;  // no event reaches the owner from the destructor
  bool FEchecResolution = false;  // the last opening found no address
};
