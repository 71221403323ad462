// Annex data: what travels with each request beside its parameters. A
// manager writes them on the calling side and reads them on the serving side,
// where they open a back-end transaction around the execution of the call.
//
// - `TGestionDonneesAnnexesComposee` chains managers: their data follow one
//   another with nothing between them; the transactions they open begin in
//   order and end in reverse order.
// - `TGestionDonneesAnnexesPreferencesLinguistiques` sends the caller's
//   preferred interface languages (Int32 count, then each LANGID as a Word);
//   the serving thread runs the call in them and gets its own languages back
//   afterwards, whatever the outcome. Notifications between client and server
//   (option $10) carry none.
//
// Managers are serialisable objects: a serving peer hands its manager to its
// clients, which then write exactly the annex data that it reads.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"
#include "serialisation/objects/ObjetSerialisable.h"

class TCustomFormateur;

// Option flag of a notification between client and server.
inline constexpr int32_t kOptionNotificationClientServeur = 0x10;

// The transaction that surrounds the execution of one served call.
struct ITransactionBackendServices : IInterface {
  NV_IID("{64581BE2-A6FB-4FC4-ADB0-9FC845844877}", IInterface);
  // `journal`: the journal of invocations, may be empty.
  virtual void Debuter(IInterface* journal) = 0;
  virtual void Terminer(bool succes) = 0;
};

struct IGestionDonneesAnnexes : IInterface {
  NV_IID("{92CBCDB6-8F4A-44B7-BB23-2BEBB36FE65E}", IInterface);
  virtual void EcrireDonneesAnnexes(TCustomFormateur* formateur, int32_t options) = 0;
  // The transaction the data open, or empty.
  virtual RefPtr<ITransactionBackendServices> LireDonneesAnnexes(TCustomFormateur* formateur, int32_t options) = 0;
};

using TypeGestionsDonneesAnnexes = std::vector<RefPtr<IGestionDonneesAnnexes>>;
using TypeTransactionsBackendServices = std::vector<RefPtr<ITransactionBackendServices>>;

// ---------------------------------------------------------------------------
// The preferred interface languages, which the application framework (above
// this library) knows: it fills them at start-up with `DefinirLanguesUI`.
// Until then a stand-in keeps per-thread lists of its own, so that the annex
// data work in a process without the application framework.

struct ILanguesUI : IInterface {
  NV_IID("{4D1B0F62-2C8E-4B57-9B3A-6A1E7C50D2F4}", IInterface);
  // The calling thread's preferred interface languages, fallbacks included.
  virtual std::vector<uint16_t> GetLanguesUIPreferees() = 0;
  // The calling thread's own list, without fallbacks.
  virtual std::vector<uint16_t> GetLanguesUIThread() = 0;
  virtual void SetLanguesUIThread(const std::vector<uint16_t>& langues) = 0;
};

// Installs the languages of the application (empty: back to the stand-in).
void DefinirLanguesUI(RefPtr<ILanguesUI> langues);
RefPtr<ILanguesUI> LanguesUI();

// ---------------------------------------------------------------------------

class TTransactionBackendServicesComposee
    : public TAvecInterfaces<TObjetInterfacable, ITransactionBackendServices> {
  NV_CLASSE(TTransactionBackendServicesComposee, TObjetInterfacable);

 public:
  explicit TTransactionBackendServicesComposee(TypeTransactionsBackendServices transactions)
      : TAvecInterfaces(true), FTransactions(std::move(transactions)) {}

  // Begins each in order; when one fails, those already begun end with false,
  // in reverse order, and the exception goes on.
  void Debuter(IInterface* journal) override;
  // Ends each in reverse order.
  void Terminer(bool succes) override;

  const TypeTransactionsBackendServices& Transactions() const { return FTransactions; }

 private:
  TypeTransactionsBackendServices FTransactions;
};

class TGestionDonneesAnnexesComposee : public TAvecInterfaces<TObjetSerialisable, IGestionDonneesAnnexes> {
  NV_OBJET_SERIALISABLE(TGestionDonneesAnnexesComposee, TObjetSerialisable);

 public:
  explicit TGestionDonneesAnnexesComposee(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}

  void Ajouter(RefPtr<IGestionDonneesAnnexes> partie) { FParties.push_back(std::move(partie)); }
  const TypeGestionsDonneesAnnexes& Parties() const { return FParties; }

  void EcrireDonneesAnnexes(TCustomFormateur* formateur, int32_t options) override;
  // None when no part opened a transaction, the one when one did, else a
  // composed transaction over those present, in order.
  RefPtr<ITransactionBackendServices> LireDonneesAnnexes(TCustomFormateur* formateur, int32_t options) override;

  // Int32 count, then each part with its class meta-information and state.
  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 private:
  TypeGestionsDonneesAnnexes FParties;
};

class TTransactionBackendServicesPreferencesLinguistiques
    : public TAvecInterfaces<TObjetInterfacable, ITransactionBackendServices> {
  NV_CLASSE(TTransactionBackendServicesPreferencesLinguistiques, TObjetInterfacable);

 public:
  explicit TTransactionBackendServicesPreferencesLinguistiques(std::vector<uint16_t> recues)
      : TAvecInterfaces(true), FLanguesRecues(std::move(recues)) {}

  // Saves the thread's languages, then gives it the received ones.
  void Debuter(IInterface* journal) override;
  // Gives the thread its saved languages back, whatever the outcome.
  void Terminer(bool succes) override;

  const std::vector<uint16_t>& LanguesRecues() const { return FLanguesRecues; }

 private:
  std::vector<uint16_t> FLanguesRecues;
  std::vector<uint16_t> FLanguesSauvees;
  bool FDebutee = false;
};

class TGestionDonneesAnnexesPreferencesLinguistiques
    : public TAvecInterfaces<TObjetSerialisable, IGestionDonneesAnnexes> {
  NV_OBJET_SERIALISABLE(TGestionDonneesAnnexesPreferencesLinguistiques, TObjetSerialisable);

 public:
  explicit TGestionDonneesAnnexesPreferencesLinguistiques(bool AAvecLiberation = true)
      : TAvecInterfaces(AAvecLiberation) {}

  void EcrireDonneesAnnexes(TCustomFormateur* formateur, int32_t options) override;
  RefPtr<ITransactionBackendServices> LireDonneesAnnexes(TCustomFormateur* formateur, int32_t options) override;
};

// Declares the serialisable managers of this unit in the meta-information
// registry; part of the library's registration at start-up.
void RecenserGestionDonneesAnnexes();
