/*
 * Writes side data next to a call and, on the reading side, turns it into a transaction whose
 * start applies it and whose end undoes it. The composite hands the formatter to its parts in list
 * order both ways and puts no marker between them, so writer and reader need the same parts in the
 * same order, and the same options. The language part sends the preferred UI languages, and its
 * transaction swaps the thread's languages for those received.
 */
#include "communication/remote/GestionDonneesAnnexes.h"

#include "foundation/objects/JonctionsProcessus.h"

#include <mutex>
#include <utility>

#include "foundation/texts/Flux.h"
#include "serialisation/formatters/Formateur.h"

NV_RESOURCESTRING(SPartieNonGestionDonneesAnnexes, u"Interface non supportée");

namespace {

// The stand-in used until the application installs its own: per-thread lists.
class TLanguesUIParThread : public TAvecInterfaces<TObjetInterfacable, ILanguesUI> {
 public:
  TLanguesUIParThread() : TAvecInterfaces(true) {}
  // Preferred and thread languages are one list here, so languages applied from a received message
  // are also the ones this thread sends on.
  std::vector<uint16_t> GetLanguesUIPreferees() override { return Liste(); }
  std::vector<uint16_t> GetLanguesUIThread() override { return Liste(); }
  void SetLanguesUIThread(const std::vector<uint16_t>& langues) override { Liste() = langues; }

 private:
  static std::vector<uint16_t>& Liste() {
    thread_local std::vector<uint16_t> liste;
    return liste;
  }
};

std::mutex& VerrouLangues() {
  static std::mutex verrou;
  return verrou;
}
RefPtr<ILanguesUI>& LanguesInstallees() {
  static RefPtr<ILanguesUI> langues;
  return langues;
}
NV_JONCTION_PROCESSUS(LanguesUI, LanguesInstallees() && !dynamic_cast<TLanguesUIParThread*>(LanguesInstallees().get()));

}  // namespace

void DefinirLanguesUI(RefPtr<ILanguesUI> langues) {
  std::lock_guard verrou(VerrouLangues());
  LanguesInstallees() = std::move(langues);
}

RefPtr<ILanguesUI> LanguesUI() {
  std::lock_guard verrou(VerrouLangues());
  if (!LanguesInstallees()) LanguesInstallees() = New<TLanguesUIParThread>();
  // The reference is copied under the lock, so the caller's object outlives a replacement made
  // meanwhile.
  return LanguesInstallees();
}

// ---------------------------------------------------------------------------

void TTransactionBackendServicesComposee::Debuter(IInterface* journal) {
  // Counts the parts whose start returned. If the third of three throws, it is 2, and parts 1 then
  // 0 are ended with false; the one that threw is not ended.
  size_t debutees = 0;
  try {
    for (; debutees < FTransactions.size(); ++debutees) FTransactions[debutees]->Debuter(journal);
  } catch (...) {
    while (debutees > 0) {
      try {
        // The decrement comes before the call, so a part that throws here is not tried again.
        FTransactions[--debutees]->Terminer(false);
      } catch (...) {
        // The first failure is the one the caller must see.
      }
    }
    throw;
  }
}

void TTransactionBackendServicesComposee::Terminer(bool succes) {
  // Last started, first ended: a part that saved a state restores it before the parts started
  // earlier restore theirs. The index stays one above the part, as an unsigned one cannot go below
  // 0.
  for (size_t i = FTransactions.size(); i > 0; --i) FTransactions[i - 1]->Terminer(succes);
}

// ---------------------------------------------------------------------------

void TGestionDonneesAnnexesComposee::EcrireDonneesAnnexes(TCustomFormateur* formateur, int32_t options) {
  for (const auto& partie : FParties) partie->EcrireDonneesAnnexes(formateur, options);
}

RefPtr<ITransactionBackendServices> TGestionDonneesAnnexesComposee::LireDonneesAnnexes(TCustomFormateur* formateur,
                                                                                     int32_t options) {
  TypeTransactionsBackendServices presentes;
  for (const auto& partie : FParties)
    if (RefPtr<ITransactionBackendServices> t = partie->LireDonneesAnnexes(formateur, options))
      presentes.push_back(std::move(t));
  // Null stands for no side data at all, and a lone transaction is returned without a wrapper.
  if (presentes.empty()) return {};
  if (presentes.size() == 1) return presentes.front();
  return New<TTransactionBackendServicesComposee>(std::move(presentes));
}

void TGestionDonneesAnnexesComposee::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  formateur->EcrireInteger(static_cast<int32_t>(FParties.size()));
  for (const auto& partie : FParties) formateur->EcrireObjetInterface(partie.get(), format);
}

void TGestionDonneesAnnexesComposee::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  int32_t nombre = formateur->LireInteger();
  // Each part takes at least its class name's length: a count beyond what
  // the stream still holds is refused before anything is sized from it.
  if (nombre < 0 || nombre > formateur->GetFlux()->Size() - formateur->GetFlux()->Position())
    throw Exception(SReadError);
  // Read into a local list, so a failure midway leaves the current parts as they were.
  TypeGestionsDonneesAnnexes parties;
  parties.reserve(static_cast<size_t>(nombre));
  for (int32_t i = 0; i < nombre; ++i) {
    RefPtr<IInterface> lu = formateur->LireObjetInterface(format);
    RefPtr<IGestionDonneesAnnexes> partie = QueryRef<IGestionDonneesAnnexes>(lu);
    if (lu && !partie) throw EIntfCastError(SPartieNonGestionDonneesAnnexes);
    parties.push_back(std::move(partie));
  }
  FParties = std::move(parties);
}

// ---------------------------------------------------------------------------

void TTransactionBackendServicesPreferencesLinguistiques::Debuter(IInterface*) {
  RefPtr<ILanguesUI> langues = LanguesUI();
  // Saved before the received languages replace them, on the thread that will run the call; the
  // end must come on that same thread.
  FLanguesSauvees = langues->GetLanguesUIThread();
  FDebutee = true;
  langues->SetLanguesUIThread(FLanguesRecues);
}

void TTransactionBackendServicesPreferencesLinguistiques::Terminer(bool) {
  // Without a start there is no saved list, and restoring would empty the thread's languages. A
  // second end does nothing either.
  if (!FDebutee) return;
  FDebutee = false;
  LanguesUI()->SetLanguesUIThread(FLanguesSauvees);
}

void TGestionDonneesAnnexesPreferencesLinguistiques::EcrireDonneesAnnexes(TCustomFormateur* formateur,
                                                                          int32_t options) {
  // The reader skips on the same option; if only one side did, the bytes that follow would be
  // taken for a count.
  if (options & kOptionNotificationClientServeur) return;
  std::vector<uint16_t> langues = LanguesUI()->GetLanguesUIPreferees();
  formateur->EcrireInteger(static_cast<int32_t>(langues.size()));
  for (uint16_t langue : langues) formateur->EcrireWord(langue);
}

RefPtr<ITransactionBackendServices> TGestionDonneesAnnexesPreferencesLinguistiques::LireDonneesAnnexes(
    TCustomFormateur* formateur, int32_t options) {
  if (options & kOptionNotificationClientServeur) return {};
  int32_t nombre = formateur->LireInteger();
  // Two bytes per language: a count the message cannot hold is refused
  // before anything is sized from it.
  TStream* flux = formateur->GetFlux();
  // Widened before doubling, as 1073741824 * 2 would overflow 32 bits. With 5 bytes left, a count
  // of 2 passes and 3 is refused.
  if (nombre < 0 || int64_t{nombre} * 2 > flux->Size() - flux->Position()) throw Exception(SReadError);
  std::vector<uint16_t> langues(static_cast<size_t>(nombre));
  for (uint16_t& langue : langues) langue = formateur->LireWord();
  return New<TTransactionBackendServicesPreferencesLinguistiques>(std::move(langues));
}

void RecenserGestionDonneesAnnexes() {
  DeclarerClasseSerialisable<TGestionDonneesAnnexesComposee>();
  DeclarerClasseSerialisable<TGestionDonneesAnnexesPreferencesLinguistiques>();
}
