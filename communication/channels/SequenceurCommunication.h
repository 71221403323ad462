// The channels of one attachment point, run on the completion loop of
// TSequenceurOperationsOverlapped: openings (one always in flight, so a
// server always has an instance waiting), one read in flight per open
// channel, writes started at once in the order asked, and closings. Every
// event goes to one subscriber, in the loop's thread.
//
// On byte streams the messages may be framed: a 16-byte header (the frame
// signature, then the payload length times the frame multiplier, both
// little-endian 64-bit) before the payload. A header that breaks the rules,
// or announces more than TailleMaxMessageEncapsule bytes, closes the channel
// after "En-tête de message incorrect.". A frame with an empty payload is
// delivered as soon as its header has arrived.
//
// Received bytes go straight into the channel's reception buffer, which
// grows as they arrive (reads of at most TailleMaxLectureCanal, the buffer
// at most doubling, never past the frame announced) and is never
// zero-filled: a header alone costs nothing. The reception buffers of every
// channel of the process count against one ceiling
// (PlafondTamponsReception); a channel whose buffer would pass it is closed
// after "Message refusé : ...".
//
// Every error is reported as text through TraiterErreur, before the closing
// it causes; nothing is raised from a completion except by the subscriber.
//
// A failed opening (its start or its completion) is reported and its
// half-opened channel closed; then, unless a stop was asked, a new opening
// takes its place, so that a server keeps its instances waiting through
// passing failures (a client gone between its connection and the accept,
// descriptors exhausted for a while) instead of going deaf while it seems to
// serve. The first failure after a success is replaced at once; further
// failures in a row wait, through the loop's wait, a delay that starts at
// DelaisRemplacementOuverture().Premier and doubles up to .Max, every
// replacement due then starting together: a failure that lasts costs two
// reports every few seconds, never a busy loop, and the server serves again
// as soon as it passes. Every failure is still reported, so the owner may give up.
// A stop request drops the replacements that wait. A client attachment point
// answers every opening after its first with nothing (0, no channel), so its
// failed connection is reported and not retried.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "communication/channels/I_PointDAttacheCanauxCommunication.h"
#include "communication/channels/SequenceurOperationsOverlapped.h"
#include "communication/network/SignatureProtocole.h"
#include "platform/core/ResString.h"

using TBytes = std::vector<uint8_t>;

NV_RESOURCESTRING(SAccesCanauxPlusieursThreads,
                  u"Impossible d'accéder aux mêmes canaux de communication depuis plusieurs threads.");
NV_RESOURCESTRING(SCommunicationImpossible, u"Communication impossible (0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SCommunicationMalTerminee, u"La communication ne s'est pas terminée correctement (0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SErreurConnexion, u"Erreur de connexion (0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SErreurDeconnexion, u"Erreur de déconnexion (0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SNbOctetsRecusIncorrect, u"Le nombre d'octets reçus n'est pas correct.");
NV_RESOURCESTRING(SEnteteMessageIncorrect, u"En-tête de message incorrect.");
NV_RESOURCESTRING(SReceptionTropVolumineuse,
                  u"Message refusé : la mémoire réservée aux messages en cours de réception est épuisée.");
NV_RESOURCESTRING(SErreurLecture, u"Erreur de lecture (ReadFile, 0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SErreurEcriture, u"Erreur d'écriture (WriteFile, 0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SAccesCanalCommunicationFerme, u"Impossible d'accéder à un canal de communication fermé.");
NV_RESOURCESTRING(SSignalementOverlappedInattendu, u"Signalement inattendu de fin d'opération overlapped");

// Frame constants, the same at both ends. The signature is the protocol's
// eight bytes "\0NORVANE" with the frame tag 0xA5 in its first byte, read as
// one little-endian 64-bit value.
inline constexpr uint8_t OctetMarqueTrame = 0xA5;
inline constexpr uint64_t SignatureTrame = SignatureProtocoleMarquee(OctetMarqueTrame);
static_assert(SignatureTrame == 0x454E4156524F4EA5ull, "A5 'N' 'O' 'R' 'V' 'A' 'N' 'E' on the wire");
inline constexpr uint64_t MultiplicateurTrame = 40503;            // a prime below 2^31
inline constexpr uint32_t TailleEnteteTrame = 16;
// The largest payload a frame may announce (256 MiB): a header cannot make
// the reader allocate more.
inline constexpr uint32_t TailleMaxMessageEncapsule = 256u * 1024 * 1024;
// The size of the read kept in flight on every channel, and the largest
// read a channel asks for while a long message arrives.
inline constexpr uint32_t TailleLectureCanal = 16384;
inline constexpr uint32_t TailleMaxLectureCanal = 1024 * 1024;
// The default ceiling of the process's reception buffers: two messages of
// the largest size may arrive at once.
inline constexpr uint64_t PlafondTamponsReceptionParDefaut = 2ull * TailleMaxMessageEncapsule;

// The ceiling of the memory held by the reception buffers of every channel
// of the process, and that memory now. Any thread.
uint64_t PlafondTamponsReception();
// Answers the previous ceiling.
uint64_t DefinirPlafondTamponsReception(uint64_t APlafond);
uint64_t OctetsTamponsReception();

// The delays between replacements of failed openings (ms): the first
// waits Premier, each next one twice the last, at most Max. Process-wide.
struct TypeDelaisRemplacementOuverture {
  uint64_t Premier;
  uint64_t Max;
};
inline constexpr TypeDelaisRemplacementOuverture DelaisRemplacementOuvertureParDefaut{50, 5000};
TypeDelaisRemplacementOuverture DelaisRemplacementOuverture();
// Answers the previous delays.
TypeDelaisRemplacementOuverture DefinirDelaisRemplacementOuverture(TypeDelaisRemplacementOuverture ADelais);

// Frames `ADonnees` in place.
void EncapsulerMessage(TBytes& ADonnees);
// The frame header of a payload of `ATaille` bytes, written at `AEntete`
// (TailleEnteteTrame bytes): a frame is written as this header and the
// payload gathered, the payload never moved.
void EcrireEnteteTrame(uint64_t ATaille, uint8_t* AEntete);

// What the first bytes of a framed stream hold: a broken header, a frame not
// yet whole (TailleTrame 0 while its header is incomplete), or a whole frame
// of TailleTrame bytes, header included.
struct TypeTrameLue {
  bool EnteteIncorrect = false;
  bool Complete = false;
  uint64_t TailleTrame = 0;
};
TypeTrameLue AnalyserTrame(const uint8_t* ADonnees, size_t ATaille);
// The read to ask for after `ATailleRecue` bytes of the frame `ATrame`: the
// missing byte count raised to a multiple of TailleLectureCanal, at most
// TailleMaxLectureCanal; TailleLectureCanal while the header is incomplete.
uint32_t TailleLectureTrame(const TypeTrameLue& ATrame, size_t ATailleRecue);

// Takes the first whole message off `ATampon`: see the header comment. On a
// frame not yet whole, `ATailleLecture` becomes TailleLectureTrame; after a
// message, TailleLectureCanal.
bool ExtraireMessage(TBytes& ATampon, uint32_t& ATailleLecture, TBytes& AMessage, bool& AEnteteIncorrect);

// The bytes a channel received and has not delivered yet. The buffer grows
// only when asked for room, is never zero-filled, and counts its capacity
// against the process's ceiling while it lives.
class TTamponReception {
 public:
  TTamponReception() = default;
  TTamponReception(TTamponReception&& AAutre) noexcept;
  TTamponReception& operator=(TTamponReception&& AAutre) noexcept;
  ~TTamponReception();

  const uint8_t* Donnees() const { return FOctets.get(); }
  size_t Taille() const { return FTaille; }
  size_t Capacite() const { return FCapacite; }
  // Where the next received bytes go.
  uint8_t* Fin() { return FOctets.get() + FTaille; }

  // Room for `ALibre` more bytes: the capacity at least doubles when it
  // grows, but never past `ACapaciteUtile` (the frame's end when known) unless
  // the room asked needs it; a buffer four times too large shrinks. False,
  // nothing changed, when the growth would pass the process's ceiling.
  bool Reserver(size_t ALibre, size_t ACapaciteUtile = SIZE_MAX);
  // `ANombre` bytes were written at Fin().
  void Ajouter(size_t ANombre) { FTaille += ANombre; }
  // Drops the first `ANombre` bytes.
  void Retirer(size_t ANombre);

 private:
  void Liberer();

  std::unique_ptr<uint8_t[]> FOctets;
  size_t FTaille = 0;
  size_t FCapacite = 0;
};

struct IAbonneSequenceurCommunication : IInterface {
  NV_IID("{0BB182BD-AF95-47E5-8BDC-2413E9C9DD7E}", IInterface);
  virtual void TraiterFinInitialisation() = 0;
  virtual void TraiterOuvertureCanal(HANDLE ACanal, const String& ANomCanal) = 0;
  virtual void TraiterFermetureCanal(HANDLE ACanal) = 0;
  // One received message; the subscriber takes the bytes and leaves the variable empty.
  virtual void TraiterReceptionDonnees(HANDLE ACanal, TBytes& ADonnees) = 0;
  virtual void TraiterEnvoiDonnees(HANDLE ACanal, uint32_t AIdEchange) = 0;
  // A broadcast parameter; the subscriber is handed the caller's reference
  // (from the communication thread, the only one: see ThreadCommunication.h).
  virtual void TraiterDiffusionParametre(HANDLE ACanal, RefPtr<IInterface> AParametre) = 0;
  virtual void TraiterTrace(const String& ATrace) = 0;
  // ACanal is INVALID_HANDLE_VALUE when no channel is concerned.
  virtual void TraiterErreur(HANDLE ACanal, const String& AErreur) = 0;
};

class TSequenceurCommunication;

class TParamCommunication : public TParamOperationOverlapped {
 public:
  explicit TParamCommunication(HANDLE ACanal) : FCanal(ACanal) {}
  HANDLE Canal() const { return FCanal; }
  // True when the operation forbids closing its channel without force.
  virtual bool EmpecheFermetureCanal() = 0;

  HANDLE FCanal;
};

class TParamOuvertureCanal : public TParamCommunication {
 public:
  explicit TParamOuvertureCanal(TSequenceurCommunication* ASequenceur);
  void Terminer(DWORD ACodeErreur, DWORD ANbOctets) override;
  bool EmpecheFermetureCanal() override { return false; }
  TBytes& Tampon() { return FTampon; }

  TSequenceurCommunication* FSequenceur;
  TBytes FTampon;
};

// Replacements of failed openings waiting for their delay (see the header comment).
class TParamOuverturesDifferees : public TParamOperationOverlapped {
 public:
  explicit TParamOuverturesDifferees(TSequenceurCommunication* ASequenceur) : FSequenceur(ASequenceur) {}
  void Terminer(DWORD ACodeErreur, DWORD ANbOctets) override;

  TSequenceurCommunication* FSequenceur;
  uint32_t FNombre = 0;
};

// Reads `FTailleLecture` bytes at the end of the channel's reception buffer,
// which it holds until the next read takes it.
class TParamReadFile : public TParamCommunication {
 public:
  TParamReadFile(TSequenceurCommunication* ASequenceur, HANDLE ACanal, TTamponReception ATampon, uint32_t ATaille);
  void Terminer(DWORD ACodeErreur, DWORD ANbOctets) override;
  bool EmpecheFermetureCanal() override { return false; }

  TSequenceurCommunication* FSequenceur;
  TTamponReception FTampon;
  uint32_t FTailleLecture;
};

// Writes the frame header (framed channels) and the message, gathered.
class TParamWriteFile : public TParamCommunication {
 public:
  TParamWriteFile(TSequenceurCommunication* ASequenceur, HANDLE ACanal, TBytes ADonnees, uint32_t AIdEchange,
                  bool AEncapsuler);
  ~TParamWriteFile() override;
  void Terminer(DWORD ACodeErreur, DWORD ANbOctets) override;
  bool EmpecheFermetureCanal() override { return true; }
  const uint8_t* PtrDonnees() const { return FDonnees.data(); }
  uint32_t TailleDonnees() const { return static_cast<uint32_t>(FDonnees.size()); }

  TSequenceurCommunication* FSequenceur;
  TBytes FDonnees;
  uint32_t FIdEchange;
  uint8_t FEntete[TailleEnteteTrame] = {};
  uint32_t FTailleEntete = 0;
};

class TSequenceurCommunication : public TSequenceurOperationsOverlapped {
 public:
  // Raises "Impossible d'accéder aux mêmes canaux ..." when another
  // sequencer holds the attachment point.
  TSequenceurCommunication(RefPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                           RefPtr<IAbonneSequenceurCommunication> AAbonne, bool AEncapsulerMessagesEnModeFlux);
  ~TSequenceurCommunication() override;

  // In the loop's thread, before Boucler: binds the attachment point and
  // starts two openings.
  void Initialiser();
  // Closes every channel with force and ends the attachment point's run.
  void Finaliser();

  // Takes the bytes: a caller that keeps no use for them moves them in.
  void DemanderEnvoiDonnees(HANDLE ACanal, TBytes ADonnees, uint32_t AIdEchange);
  // Hands the reference on to the subscriber without counting it.
  void DemanderDiffusionParametre(HANDLE ACanal, RefPtr<IInterface> AParametre);
  void DemanderFermetureCanal(HANDLE ACanal, const String& ARaison);
  void DemanderArret(bool AForcerFermeture);

  bool EncapsulerMessages() const { return FEncapsulerMessages; }
  const std::vector<HANDLE>& Canaux() const { return FCanaux; }
  // Writes started and not yet ended (any thread may read it: a write of
  // another thread on one of these channels must wait until it is 0).
  int32_t EcrituresEnCours() const { return FEcrituresEnCours.load(std::memory_order_acquire); }

 protected:
  void TraiterOverlappedInconnu(OVERLAPPED* APtrOverlapped, DWORD ACodeErreur, DWORD ANbOctets) override;

 private:
  friend class TParamOuvertureCanal;
  friend class TParamOuverturesDifferees;
  friend class TParamReadFile;
  friend class TParamWriteFile;

  void DemarrerOuvertureCanal();
  void TerminerOuverture(TParamOuvertureCanal* AParam, DWORD ACodeErreur);
  // After a failed opening: a new one, at once or after a delay.
  void RemplacerOuvertureEchouee();
  void TerminerOuverturesDifferees(TParamOuverturesDifferees* AParam);
  void AnnulerOuverturesDifferees();
  // Makes room and starts the read; a buffer that cannot grow closes the channel.
  void DemarrerLecture(HANDLE ACanal, TTamponReception ATampon, uint32_t ATaille, size_t ACapaciteUtile = SIZE_MAX);
  void TerminerLecture(TParamReadFile* AParam, DWORD ACodeErreur, DWORD ANbOctets);
  void TerminerEcriture(TParamWriteFile* AParam, DWORD ACodeErreur);
  void SignalerErreur(HANDLE ACanal, const String& AErreur, bool AFermer);
  void Fermer(HANDLE ACanal, bool AForcer);
  void FermerTout(bool AForcer);
  bool ContientCanal(HANDLE ACanal) const;

  RefPtr<IAbonneSequenceurCommunication> FAbonne;
  RefPtr<IPointDAttacheCanauxCommunication> FPointDAttache;
  bool FEncapsulerMessages;
  std::vector<HANDLE> FCanaux;
  // Set by DemanderArret and Finaliser: no opening starts any more.
  bool FArretDemande = false;
  // Failed openings in a row (0 after an opening that succeeded).
  uint32_t FEchecsOuvertureConsecutifs = 0;
  // The delay of the last replacement that waited; 0 after a success.
  uint64_t FDelaiRemplacement = 0;
  TParamOuverturesDifferees* FOuverturesDifferees = nullptr;
};
