// The event journal: important events of the console, where administrators
// look for them besides the trace files.
//
// Each event source has an append-only journal file under the settings root
// ("eventlog/<source>.journal"). One event is one line, appended with a single
// write under an exclusive lock on the file, so concurrent writers (threads or
// processes) never interleave or tear records. A line holds tab-separated
// fields: the UTC time in ISO form, the event type, the category number, the
// event identifier and the message, with "%", tabs and control characters
// written as %XX so that a message keeps its line breaks. Writing never fails
// visibly; only opening the viewer raises.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SJournalImpossibleDeLancer, u"Impossible de lancer %0:s (%1:d - %2:s).");
NV_RESOURCESTRING(SNiveauJournalInformations, u"Informations");
NV_RESOURCESTRING(SNiveauJournalAvertissement, u"Avertissement");
NV_RESOURCESTRING(SNiveauJournalSuccesSecurite, u"SuccesSecurite");
NV_RESOURCESTRING(SNiveauJournalEchecSecurite, u"EchecSecurite");

// The event types (Windows numbering).
inline constexpr uint16_t EVENTLOG_SUCCESS = 0x0000;
inline constexpr uint16_t EVENTLOG_ERROR_TYPE = 0x0001;
inline constexpr uint16_t EVENTLOG_WARNING_TYPE = 0x0002;
inline constexpr uint16_t EVENTLOG_INFORMATION_TYPE = 0x0004;
inline constexpr uint16_t EVENTLOG_AUDIT_SUCCESS = 0x0008;
inline constexpr uint16_t EVENTLOG_AUDIT_FAILURE = 0x0010;

struct IJournalEvenements : IInterface {
  NV_IID("{BE4C30A3-9420-45EA-9283-8518D5A630CE}", IInterface);
  virtual void Ecrire(StringView ACategorie, StringView ANiveau, StringView ATexte, StringView ADetail) = 0;
  // Opens the viewer of the journal; raises when it cannot be started.
  virtual bool AfficherJournal() = 0;
};

// One event read back from a journal file.
struct TypeEvenementJournal {
  String DateUtc;  // "yyyy-mm-ddThh:nn:ss.zzzZ"
  uint16_t Type = 0;
  uint16_t Categorie = 0;
  uint32_t Identifiant = 0;
  String Message;
};

class TEventLogger {
 public:
  // The source is the executable's file name without folder and extension, a
  // space and the edition.
  TEventLogger(StringView ANomExecutable, StringView AMillesime);
  TEventLogger(const TEventLogger&) = delete;
  TEventLogger& operator=(const TEventLogger&) = delete;
  ~TEventLogger();

  const String& NomSource() const { return FNomSource; }
  // Whether the source is registered (after the first message that could be).
  bool SourceEnregistree() const { return !FHandleMessage.empty(); }

  void LogMessage(StringView AMessage, uint16_t AEventType, uint32_t AMessageID, uint16_t ACategorie);
  void EcrireMessageErreur(StringView AMessage, uint32_t AMessageID, uint16_t ACategorie);
  void EcrireMessageAvertissement(StringView AMessage, uint32_t AMessageID, uint16_t ACategorie);
  void EcrireMessageInformation(StringView AMessage, uint32_t AMessageID, uint16_t ACategorie);
  void EcrireMessageSuccesSecurite(StringView AMessage, uint32_t AMessageID, uint16_t ACategorie);
  void EcrireMessageEchecSecurite(StringView AMessage, uint32_t AMessageID, uint16_t ACategorie);

 private:
  std::string FHandleMessage;  // the journal file (native path) once registered
  String FNomSource;
};

// The journal file of a source under the current settings root (native path).
std::string FichierJournalEvenements(StringView ANomSource);
// The events of a source's journal, oldest first; damaged lines are skipped.
std::vector<TypeEvenementJournal> LireJournalEvenements(StringView ANomSource);

class TJournalEvenementsWindows : public TAvecInterfaces<TObjetInterfacable, IJournalEvenements> {
  NV_CLASSE(TJournalEvenementsWindows, TObjetInterfacable);

 public:
  // The application passes its edition text (its information's millesime);
  // the source is named after the running program.
  explicit TJournalEvenementsWindows(StringView AMillesime);
  // The same with an explicit program path.
  TJournalEvenementsWindows(StringView ANomExecutable, StringView AMillesime);
  ~TJournalEvenementsWindows() override;

  void Ecrire(StringView ACategorie, StringView ANiveau, StringView ATexte, StringView ADetail) override;
  bool AfficherJournal() override;

  TEventLogger& Logger() { return *FLogger; }

 private:
  TEventLogger* FLogger;
};
