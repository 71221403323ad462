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
// Every error is reported as text through TraiterErreur, before the closing
// it causes; nothing is raised from a completion except by the subscriber.
#pragma once

#include <cstdint>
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
// The size of the read kept in flight on every channel.
inline constexpr uint32_t TailleLectureCanal = 16384;

// Frames `ADonnees` in place.
void EncapsulerMessage(TBytes& ADonnees);
// Takes the first whole message off `ATampon`: see the header comment. On a
// frame not yet whole, `ATailleLecture` becomes the missing byte count raised
// to a multiple of TailleLectureCanal; after a message, TailleLectureCanal.
bool ExtraireMessage(TBytes& ATampon, uint32_t& ATailleLecture, TBytes& AMessage, bool& AEnteteIncorrect);

struct IAbonneSequenceurCommunication : IInterface {
  NV_IID("{0BB182BD-AF95-47E5-8BDC-2413E9C9DD7E}", IInterface);
  virtual void TraiterFinInitialisation() = 0;
  virtual void TraiterOuvertureCanal(HANDLE ACanal, const String& ANomCanal) = 0;
  virtual void TraiterFermetureCanal(HANDLE ACanal) = 0;
  // One received message; the subscriber takes the bytes and leaves the variable empty.
  virtual void TraiterReceptionDonnees(HANDLE ACanal, TBytes& ADonnees) = 0;
  virtual void TraiterEnvoiDonnees(HANDLE ACanal, uint32_t AIdEchange) = 0;
  virtual void TraiterDiffusionParametre(HANDLE ACanal, IInterface* AParametre) = 0;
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

class TParamReadFile : public TParamCommunication {
 public:
  TParamReadFile(TSequenceurCommunication* ASequenceur, HANDLE ACanal, TBytes ADonneesDejaRecues, uint32_t ATaille);
  void Terminer(DWORD ACodeErreur, DWORD ANbOctets) override;
  bool EmpecheFermetureCanal() override { return false; }

  TSequenceurCommunication* FSequenceur;
  TBytes FDonneesDejaRecues;
  TBytes FTampon;
};

class TParamWriteFile : public TParamCommunication {
 public:
  TParamWriteFile(TSequenceurCommunication* ASequenceur, HANDLE ACanal, TBytes ADonnees, uint32_t AIdEchange);
  void Terminer(DWORD ACodeErreur, DWORD ANbOctets) override;
  bool EmpecheFermetureCanal() override { return true; }
  const uint8_t* PtrDonnees() const { return FDonnees.data(); }
  uint32_t TailleDonnees() const { return static_cast<uint32_t>(FDonnees.size()); }

  TSequenceurCommunication* FSequenceur;
  TBytes FDonnees;
  uint32_t FIdEchange;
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
  void DemanderDiffusionParametre(HANDLE ACanal, IInterface* AParametre);
  void DemanderFermetureCanal(HANDLE ACanal, const String& ARaison);
  void DemanderArret(bool AForcerFermeture);

  bool EncapsulerMessages() const { return FEncapsulerMessages; }
  const std::vector<HANDLE>& Canaux() const { return FCanaux; }

 protected:
  void TraiterOverlappedInconnu(OVERLAPPED* APtrOverlapped, DWORD ACodeErreur, DWORD ANbOctets) override;

 private:
  friend class TParamOuvertureCanal;
  friend class TParamReadFile;
  friend class TParamWriteFile;

  void DemarrerOuvertureCanal();
  void TerminerOuverture(TParamOuvertureCanal* AParam, DWORD ACodeErreur);
  void DemarrerLecture(HANDLE ACanal, TBytes ADonneesDejaRecues, uint32_t ATaille);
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
};
