// The annex data of calls that concern a base. On the serving side they
// refuse the calls that the base's exclusive-usage mode or the caller's
// consultation mode forbid, and run each changing call inside a transaction
// of the persistent base, committed when the call succeeds (and is not a
// simulation), rolled back otherwise, then flushed.
//
// Whether those checks run is the serving side's decision alone: they run
// whenever the served base publishes its exclusive-usage state (in the
// in-memory base's private extensions) and a session manager is registered.
// The caller still writes its Boolean, which peers expect, but it is read and
// set aside.
//
// Option bits of a call (bit n of the 32-bit options): 4 a notification
// between client and server (no check, no transaction), 20 a callback (no
// transaction), 7 allowed while another holds the exclusive usage, 9 allowed
// while this client holds it, 8 no check at all, 16 no consultation check.
//
// A call served while another served call is under way (a nested wait) does
// not flush: the outer call's transaction is still open, and the flush would
// roll it back; the outer call's end flushes.
#pragma once

#include <cstdint>

#include "communication/remote/GestionDonneesAnnexes.h"
#include "database/basefiles/I_TransactionsAppelsNetBase.h"
#include "platform/core/ResString.h"
#include "serialisation/objects/ObjetSerialisable.h"
#include "userbase/sessions/ConsultationEtatModeExclusif.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"

class TBaseXi;
class TObjetInterfacable;
struct IContexteSerialisation;

NV_RESOURCESTRING(SOperationInterditeModeExclusif, u"Opération interdite en mode usage exclusif.");
NV_RESOURCESTRING(SOperationInterditeServeurModeExclusif,
                  u"Opération interdite lorsque le serveur est en mode usage exclusif.");
NV_RESOURCESTRING(SOperationInterditeModeConsultation, u"Opération interdite en mode consultation.");

inline constexpr int32_t kOptionAppelNotificationCS = 1 << 4;
inline constexpr int32_t kOptionAppelAutoriseModeExclusifServeur = 1 << 7;
inline constexpr int32_t kOptionAppelSansVerification = 1 << 8;
inline constexpr int32_t kOptionAppelAutoriseModeExclusifClient = 1 << 9;
inline constexpr int32_t kOptionAppelSansVerificationConsultation = 1 << 16;
inline constexpr int32_t kOptionAppelCallback = 1 << 20;

class TGestionDonneesAnnexesNetBase;

class TTransactionBackendServicesNetBase : public TAvecInterfaces<TObjetInterfacable, ITransactionBackendServices> {
  NV_CLASSE(TTransactionBackendServicesNetBase, TObjetInterfacable);

 public:
  TTransactionBackendServicesNetBase(RefPtr<TGestionDonneesAnnexesNetBase> AGestion,
                                     RefPtr<ITransactionsAppelsNetBase> ANetBase, bool ASimulation, int32_t AOptions,
                                     bool AIndicateurVerification);

  // The consultation check (when checks run and option 16 is clear), the
  // pending flush, then a base transaction (simulated or not).
  void Debuter(IInterface* AJournal) override;
  // Commit on success outside a simulation, else rollback; then the flush
  // (when this call noted it), whatever the end of the transaction.
  void Terminer(bool ASucces) override;

  bool Simulation() const { return FSimulation; }
  bool IndicateurVerification() const { return FIndicateurVerification; }

 private:
  RefPtr<TGestionDonneesAnnexesNetBase> FGestion;
  RefPtr<ITransactionsAppelsNetBase> FNetBase;
  bool FSimulation;
  int32_t FOptions;
  bool FIndicateurVerification;
  bool FFlushDebute = false;
  RefPtr<ITransactionAppelNetBase> FTransaction;
};

class TGestionDonneesAnnexesNetBase : public TAvecInterfaces<TObjetSerialisable, IGestionDonneesAnnexes> {
  NV_OBJET_SERIALISABLE(TGestionDonneesAnnexesNetBase, TObjetSerialisable);

 public:
  explicit TGestionDonneesAnnexesNetBase(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}

  // ---- IGestionDonneesAnnexes

  // The caller's Boolean (none for a notification between client and server).
  void EcrireDonneesAnnexes(TCustomFormateur* AFormateur, int32_t AOptions) override;
  // The caller's Boolean read and set aside; the base resolved from the
  // formatter's context; the call checked; its transaction (or none).
  RefPtr<ITransactionBackendServices> LireDonneesAnnexes(TCustomFormateur* AFormateur, int32_t AOptions) override;

  // ---- The steps of a served call

  // Takes "BaseXi" and "NetBase" from the context, the exclusive-usage state
  // from the base's private extensions and the process's session manager.
  void Resoudre(IContexteSerialisation* AContexte);
  // Exclusive-usage state and session manager both present, options 4 and 8 clear.
  bool IndicateurVerification(int32_t AOptions) const;
  // Raises 64081, 64082 or 64083 (see the top of this unit).
  void VerifierAppel(int32_t AOptions);
  // Raises 64082 when another holds the exclusive usage (unless option 7 or
  // 9); none with option 4 or 20 or without a persistent base.
  RefPtr<ITransactionBackendServices> CreerTransactionBackend(int32_t AOptions, bool ASimulation);
  // 64083 when the current session is in consultation mode.
  void VerifierConsultation();

  // ---- Serialised form: after the inherited one, whether the exclusive-usage state is present.

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // What the serving side found.
  TBaseXi* BaseXi() const { return FBaseXi; }
  const RefPtr<ITransactionsAppelsNetBase>& NetBase() const { return FNetBase; }
  const RefPtr<IConsultationEtatModeExclusif>& ConsultationEtatModeExclusif() const { return FConsultation; }
  const RefPtr<IGestionSessionsUtilisateurs>& GestionSessions() const { return FGestionSessions; }
  // What the caller wrote last (never used to decide).
  bool IndicateurLu() const { return FIndicateurLu; }

 private:
  RefPtr<ITransactionsAppelsNetBase> FNetBase;
  RefPtr<IGestionSessionsUtilisateurs> FGestionSessions;
  TBaseXi* FBaseXi = nullptr;
  RefPtr<IConsultationEtatModeExclusif> FConsultation;
  bool FIndicateurLu = false;
};

// The initial file name offered when the user browses for a base file of the
// extension (with its dot): the most recent of the last opened bases (its
// folder with "*" and the extension when it has another extension and no
// longer exists), else the user's documents folder with the default
// sub-folder, "*" and the extension; "*" and the extension when the folder is
// missing. With `ANomReelSeulement`, a pattern gives an empty name.
String NomFichierInitialParcoursBase(StringView AExtension, StringView ASousDossierParDefaut, bool ANomReelSeulement);
