// The reader and writer of the modification-command streams of one base.
//
// Writing: `SerialiserCommande` turns one command into the bytes of its "CMD"
// frame, as the base file's command section stores them and as the server
// sends them to its clients.
//
// Playing: a client receives streams of frames and plays them on its copy of
// the base, each command handed to the data block it targets. Streams wait,
// in arrival order, instead of being played:
// - while updates are held back (`VerrouillerMAJ`); `DeverrouillerMAJ` plays
//   them with their notification commands ("NO") skipped;
// - when they arrive from inside a stream being played: they are played right
//   after it;
// - when a data block refuses a command because a transaction is open: the
//   stream waits from that command on (the commands before it ran and are not
//   played again) and is played first at the next received stream, or when
//   the transaction's end asks for it (`ExecuterCommandesNonTraiteesCarTransaction`).
// Any other failure stops the client: `EExceptionArretClientNecessaire`
// carrying the failure's message. Subscribers (`IAbonneExecutionCommandesSurClient`)
// are told before and after each stream is played; their failures are ignored.
//
// The base file object owns one instance and calls it from the main thread;
// re-entrance from a command's execution is handled by waiting, not by locks.
#pragma once

#include <cstdint>
#include <deque>

#include "database/commands/CommandesModifications.h"
#include "database/commands/I_AbonneExecutionCommandesSurClient.h"
#include "database/commands/NetFormatter.h"
#include "serialisation/formatters/ContexteSerialisation.h"

class TFluxMemoire;
class TGestionnaireInvocateursMultiples;

class TLectureEcritureCommandesModifications {
 public:
  // The formatter of the registry's current class reads and writes the frames,
  // with the context that resolves the blocks' names.
  TLectureEcritureCommandesModifications(RefPtr<IListeNetFormatterClass> AListeNetFormatterClass,
                                         RefPtr<IContexteSerialisation> AContexteSerialisation);
  TLectureEcritureCommandesModifications(const TLectureEcritureCommandesModifications&) = delete;
  TLectureEcritureCommandesModifications& operator=(const TLectureEcritureCommandesModifications&) = delete;
  ~TLectureEcritureCommandesModifications();

  TypeCommandeSerialisee SerialiserCommande(TCommandeModification* ACommande);
  // Plays (or keeps, see above) one received stream.
  void LireCommandes(const TBytes& AFlux, TGestionnaireInvocateursMultiples* AAbonnes, bool AEstEmetteur);
  void VerrouillerMAJ() { FMajVerrouillee = true; }
  // Releases the hold and plays what waits.
  void DeverrouillerMAJ(TGestionnaireInvocateursMultiples* AAbonnes);
  // Plays what a transaction deferred, then what waits (unless held back).
  void ExecuterCommandesNonTraiteesCarTransaction(TGestionnaireInvocateursMultiples* AAbonnes);

  bool MajVerrouillee() const { return FMajVerrouillee; }
  bool EnLecture() const { return FEnLecture; }
  // Streams waiting for the end of a transaction, respectively for their turn.
  int32_t NombreFluxNonJouesCarTransaction() const { return static_cast<int32_t>(FBufferCommandesNonJoueesCarTransaction.size()); }
  int32_t NombreFluxEnAttente() const { return static_cast<int32_t>(FBufferCommandes.size()); }

 private:
  struct TypeFluxEnAttente {
    TBytes Octets;
    bool SansNotifications = false;  // arrived while updates were held back
  };
  using TypeFile = std::deque<TypeFluxEnAttente>;

  // Plays one stream; on a refusal under a transaction, `AReste` receives the
  // stream from the refused command on, and the refusal goes on.
  void JouerFlux(const TBytes& AFlux, TGestionnaireInvocateursMultiples* AAbonnes, bool AEstEmetteur,
                 bool ASansNotifications, TBytes& AReste);
  // Plays the streams of the file in order, each taken out before it plays;
  // a refused one goes back at the head, from its refused command on.
  void JouerFile(TypeFile& AFile, TGestionnaireInvocateursMultiples* AAbonnes);
  // What waits, then the received stream (when given) and what came meanwhile.
  void Jouer(const TBytes* ARecu, TGestionnaireInvocateursMultiples* AAbonnes, bool AEstEmetteur);
  void Notifier(TGestionnaireInvocateursMultiples* AAbonnes, bool AAvant, bool AEstEmetteur);

  RefPtr<IListeNetFormatterClass> FListeNetFormatterClass;
  RefPtr<IContexteSerialisation> FContexteSerialisation;
  TFluxMemoire* FStreamTravail;
  TBinaryFormatter* FFormatter;
  TNetFormatter* FNetFormatter;
  // Commands are written apart, so that one made while a stream plays never
  // touches the stream being read.
  TFluxMemoire* FStreamEcriture;
  TBinaryFormatter* FFormatterEcriture;
  TNetFormatter* FNetFormatterEcriture;
  bool FMajVerrouillee = false;
  bool FEnLecture = false;
  TypeFile FBufferCommandes;
  TypeFile FBufferCommandesNonJoueesCarTransaction;
};
