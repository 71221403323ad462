/*
 * Follows waiting exchanges in two lists kept in step: each manager's FEchanges, which holds what
 * it may have to answer, and t_echanges, shared by the managers of a thread, which shows what is
 * nested above what. AjouterEchange enters an exchange in both and EnleverEchange takes it out of
 * both; the first entry and the last exit switch the periodic checks. An interruption marks its
 * exchanges, has other managers' exchanges nested above them answered, then answers its own
 * through TInfoEchangeInterlocuteur. Marking comes before answering because an answer can re-enter
 * this code and change either list.
 */
#include "communication/interlocutors/GestionAttenteMaxInterlocuteur.h"

#include <algorithm>

#include "foundation/objects/DictionnaireExtensions.h"

namespace {

// The exchanges of this thread still waiting, in the order they joined: the
// nesting of its synchronous calls.
struct TEchangeDuThread {
  // Not counted as a reference, so the manager's destructor has to remove its entries.
  TGestionAttenteMaxInterlocuteur* Gestion;
  IInterlocuteur* Interlocuteur;  // compared by reference
  int32_t IdEchange;
  bool Interrompu;
};
thread_local std::vector<TEchangeDuThread> t_echanges;

// Interrupts, innermost first, the exchanges of this thread from `debut` up
// that are not interrupted yet and whose manager `garder` refuses. Taken
// out first: answering may add or remove exchanges, and each manager may go
// once its exchange has left.
template <class TGarder>
void AbandonnerEchangesDuThread(std::vector<TEchangeDuThread>::iterator debut, TGarder garder, const String& message) {
  struct TAbandon {
    RefPtr<TGestionAttenteMaxInterlocuteur> Gestion;
    IInterlocuteur* Interlocuteur;
    int32_t IdEchange;
  };
  std::vector<TAbandon> abandons;
  // The base of a reverse iterator is one past its element, so `debut` itself is visited: with
  // four entries and `debut` at index 2, indices 3 and 2 are seen. With `debut` at the end nothing
  // is.
  for (auto dessus = t_echanges.rbegin(); dessus.base() != debut; ++dessus) {
    if (dessus->Interrompu || garder(*dessus)) continue;
    dessus->Interrompu = true;
    abandons.push_back(
        {RefPtr<TGestionAttenteMaxInterlocuteur>(dessus->Gestion), dessus->Interlocuteur, dessus->IdEchange});
  }
  // An exchange that left or was answered in the meantime makes this return false, which needs no
  // handling here.
  for (const TAbandon& a : abandons) a.Gestion->InterrompreEchange(a.Interlocuteur, a.IdEchange, message);
}

}  // namespace

TInfoEchangeInterlocuteur::TInfoEchangeInterlocuteur(RefPtr<IInterlocuteur> interlocuteur, const GUID& source,
                                                     const GUID& cible, int32_t idEchange, int32_t flags)
    : TAvecInterfaces(true),
      FInterlocuteur(std::move(interlocuteur)),
      FSource(source),
      FCible(cible),
      FIdEchange(idEchange),
      FFlags(flags) {}

void TInfoEchangeInterlocuteur::Interrompre(const String& message) {
  // The identifiers and flags are those given when the exchange joined, so the interlocutor can
  // find the waiter they belong to.
  FInterlocuteur->InterrompreAttente(FSource, FCible, FIdEchange, FFlags, message);
}

TGestionAttenteMaxInterlocuteur::TGestionAttenteMaxInterlocuteur() : TAvecInterfaces(true) {}

void TGestionAttenteMaxInterlocuteur::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  if (TSingletonDictionnaireExtensions::TryGet(FPlanificateur)) FPlanificateur->Inscrire(this);
}

TGestionAttenteMaxInterlocuteur::~TGestionAttenteMaxInterlocuteur() {
  std::erase_if(t_echanges, [this](const TEchangeDuThread& e) { return e.Gestion == this; });
  if (FPlanificateur) FPlanificateur->Desinscrire(this);
}

void TGestionAttenteMaxInterlocuteur::AjouterEchange(IInterlocuteur* interlocuteur, const GUID& source,
                                                     const GUID& cible, int32_t idEchange, int32_t flags) {
  // Both refusals come before either list is touched, so a refused call leaves nothing to remove.
  if (FInterruptionEnCours) throw Exception(SInterruptionEnCours);
  // A call above another manager's interrupted one would keep it from returning.
  if (std::any_of(t_echanges.begin(), t_echanges.end(),
                  [this](const TEchangeDuThread& e) { return e.Interrompu && e.Gestion != this; }))
    throw Exception(SInterruptionEnCours);
  FEchanges.push_back({New<TInfoEchangeInterlocuteur>(interlocuteur, source, cible, idEchange, flags), false});
  t_echanges.push_back({this, interlocuteur, idEchange, false});
  // Only the passage from zero to one starts the checks; later exchanges find them running.
  if (FEchanges.size() == 1) ActiverService();
}

void TGestionAttenteMaxInterlocuteur::EnleverEchange(IInterlocuteur* interlocuteur, int32_t idEchange) {
  for (auto it = t_echanges.rbegin(); it != t_echanges.rend(); ++it) {
    if (it->Gestion == this && it->Interlocuteur == interlocuteur && it->IdEchange == idEchange) {
      // `std::next(it).base()` designates the very element `it` refers to, whereas `it.base()`
      // would be the one after it.
      t_echanges.erase(std::next(it).base());
      break;
    }
  }
  for (auto it = FEchanges.begin(); it != FEchanges.end(); ++it) {
    if (it->Info->GetInterlocuteur().get() == interlocuteur && it->Info->GetIdEchange() == idEchange) {
      FEchanges.erase(it);
      if (FEchanges.empty()) DesactiverService();
      return;
    }
  }
}

void TGestionAttenteMaxInterlocuteur::Interrompre(const String& message) {
  if (FInterruptionEnCours) return;
  FInterruptionEnCours = true;
  // A snapshot: answering an exchange may remove it (or others) from the list.
  std::vector<RefPtr<IInfoEchangeInterlocuteur>> echanges;
  // Exchanges already ended alone by InterrompreEchange are skipped, so none gets a second answer.
  // FInterruptionEnCours stays set on return and falls only when EnleverEchange empties the list.
  for (TEchangeSuivi& echange : FEchanges) {
    if (echange.Interrompu) continue;
    echange.Interrompu = true;
    echanges.push_back(echange.Info);
  }
  for (const auto& echange : echanges) {
    AbandonnerAuDessus(echange->GetInterlocuteur().get(), echange->GetIdEchange(), message);
    echange->Interrompre(message);
  }
}

bool TGestionAttenteMaxInterlocuteur::InterrompreEchange(IInterlocuteur* interlocuteur, int32_t idEchange,
                                                         const String& message) {
  for (TEchangeSuivi& echange : FEchanges) {
    if (echange.Info->GetInterlocuteur().get() != interlocuteur || echange.Info->GetIdEchange() != idEchange) continue;
    if (echange.Interrompu) return false;
    echange.Interrompu = true;
    // Held: answering may remove the exchange from the list.
    RefPtr<IInfoEchangeInterlocuteur> info = echange.Info;
    // From here `echange` may dangle, as it refers into FEchanges; only `info` is used, and the
    // loop is left at once.
    AbandonnerAuDessus(interlocuteur, idEchange, message);
    info->Interrompre(message);
    return true;
  }
  return false;
}

void TGestionAttenteMaxInterlocuteur::AbandonnerAuDessus(IInterlocuteur* interlocuteur, int32_t idEchange,
                                                         const String& message) {
  auto it = std::find_if(t_echanges.begin(), t_echanges.end(), [&](const TEchangeDuThread& e) {
    return e.Gestion == this && e.Interlocuteur == interlocuteur && e.IdEchange == idEchange;
  });
  if (it == t_echanges.end()) return;
  // Until EnleverEchange erases this entry, the mark makes AjouterEchange refuse other managers on
  // this thread. With A1, B2, C3 nested in that order under three managers, interrupting A1
  // answers C3, then B2, and the caller then answers A1.
  it->Interrompu = true;
  // This manager's own exchanges keep their own terms.
  AbandonnerEchangesDuThread(
      it + 1, [this](const TEchangeDuThread& e) { return e.Gestion == this; }, message);
}

void TGestionAttenteMaxInterlocuteur::InterrompreAttentesDuThread(const String& message) {
  // Interrompre has the same test, but returning from it alone would still let the pass over the
  // other managers run again.
  if (FInterruptionEnCours) return;
  Interrompre(message);
  // Looked up again: answering may have changed the thread's list.
  AbandonnerEchangesDuThread(
      t_echanges.begin(), [this](const TEchangeDuThread& e) { return e.Gestion == this; }, message);
}

void TGestionAttenteMaxInterlocuteur::ActiverService() {
  FServiceActif = true;
  if (FPlanificateur) FPlanificateur->Activer(this, true);
}

void TGestionAttenteMaxInterlocuteur::DesactiverService() {
  // The only place that lifts the refusal of new exchanges; the flag is private, so an override
  // must call this method.
  FInterruptionEnCours = false;
  FServiceActif = false;
  if (FPlanificateur) FPlanificateur->Activer(this, false);
}
