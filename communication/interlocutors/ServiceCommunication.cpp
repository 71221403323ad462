/*
 * Runs a communication thread on behalf of one service and brings its events back to the service's
 * subscribers. The thread queues events; the run step `Executer` drains them in order and passes
 * each to the broadcaster, which stacks one delivery per subscriber and runs the stack unless a
 * delivery is already under way. Opening and closing start or stop the thread, then wait on a
 * condition that is itself a subscriber, so the wait ends through the same event path. Subscribers
 * may call back into the service, so run steps can nest: the thread pointer, its generation number
 * and the re-entrance counter are shared between the levels and reread after deliveries.
 */
#include "communication/interlocutors/ServiceCommunication.h"

#include <algorithm>

#include "communication/channels/ThreadCommunication.h"
#include "foundation/texts/Horloges.h"

// Identifiers stay within 1 to the Int32 maximum: 0 or a negative value gives 1, 7 gives 8, and
// 2147483647 wraps to 1 instead of overflowing.
int32_t IdEchangeSuivant(int32_t ADernier) {
  return ADernier <= 0 || ADernier == std::numeric_limits<int32_t>::max() ? 1 : ADernier + 1;
}

namespace {

// An object's identity, whatever interface copy reaches us.
const void* Identite(IAbonneServiceCommunication* AAbonne) { return dynamic_cast<const void*>(AAbonne); }

}  // namespace

// ---------------------------------------------------------------------------
// TAbonnesServiceCommunication

// One call to one subscriber. The arguments are shared by the deliveries of
// one call and live as long as the last of them.
class TAbonnesServiceCommunication::TLivraison : public TInvocationMultiple {
 public:
  // Holds a counted reference to the subscriber, so the object outlives an unsubscription that
  // happens while the delivery is still stacked.
  TLivraison(TAbonnesServiceCommunication* AAbonnes, RefPtr<IAbonneServiceCommunication> AAbonne,
             std::shared_ptr<TypeAppel> AAppel)
      : TInvocationMultiple(nullptr), FAbonnes(AAbonnes), FAbonne(std::move(AAbonne)), FAppel(std::move(AAppel)) {}

 protected:
  // Membership is checked at delivery time, not when stacked: a subscriber removed in between,
  // even by an earlier delivery of the same call, is skipped.
  void Livrer() override {
    if (!FAbonnes->EstAbonne(FAbonne.get())) return;
    // Counts the deliveries in progress, which is how `Diffuser` recognises a nested call. The
    // destructor restores the count even when the subscriber raises; otherwise later broadcasts
    // would only be stacked.
    struct Compteur {
      int32_t& n;
      explicit Compteur(int32_t& c) : n(c) { ++n; }
      ~Compteur() { --n; }
    } compteur(FAbonnes->FLivraisonsEnCours);
    (*FAppel)(FAbonne.get());
  }
  String ClasseAbonne() const override {
    IAbonneServiceCommunication* abonne = FAbonne.get();
    return abonne ? ClassNameOf(typeid(*abonne)) : String();
  }

 private:
  TAbonnesServiceCommunication* FAbonnes;  // owns the stack this delivery is in
  RefPtr<IAbonneServiceCommunication> FAbonne;
  std::shared_ptr<TypeAppel> FAppel;
};

// Stacked deliveries point back to this object without owning it, so the stack is emptied before
// the fields they use are destroyed.
TAbonnesServiceCommunication::~TAbonnesServiceCommunication() { FPile.Vider(true); }

// Compares the addresses of the complete objects, so two different interface pointers to one
// object count as the same subscriber.
bool TAbonnesServiceCommunication::EstAbonne(IAbonneServiceCommunication* AAbonne) const {
  const void* identite = Identite(AAbonne);
  return std::any_of(FAbonnes.begin(), FAbonnes.end(),
                     [&](const RefPtr<IAbonneServiceCommunication>& a) { return Identite(a.get()) == identite; });
}

// Refuses nil and duplicates, so one object gets each call once. A new subscriber misses calls
// already stacked, because deliveries are created from the list as it stood at the broadcast.
bool TAbonnesServiceCommunication::Abonner(IAbonneServiceCommunication* AAbonne, bool AEnTete) {
  if (!AAbonne || EstAbonne(AAbonne)) return false;
  FAbonnes.insert(AEnTete ? FAbonnes.begin() : FAbonnes.end(), RefPtr<IAbonneServiceCommunication>(AAbonne));
  return true;
}

bool TAbonnesServiceCommunication::Desabonner(IAbonneServiceCommunication* AAbonne) {
  if (!AAbonne) return false;
  const void* identite = Identite(AAbonne);
  auto it = std::find_if(FAbonnes.begin(), FAbonnes.end(),
                         [&](const RefPtr<IAbonneServiceCommunication>& a) { return Identite(a.get()) == identite; });
  if (it == FAbonnes.end()) return false;
  RefPtr<IAbonneServiceCommunication> garde = std::move(*it);  // released once out of the list
  FAbonnes.erase(it);
  return true;
}

// Unlike `Diffuser`, this does not test for a delivery in progress: a run step nested inside a
// subscriber can thus process what was stacked meanwhile.
void TAbonnesServiceCommunication::TraiterInvocationsEmpilees() {
  if (FPile.EstVide()) return;
  RefPtr<IInterface> garde(InterfaceDeBase());  // a subscriber may drop the last reference
  FPile.Traiter();
}

// Returns true if the stack was processed here. Called from within a delivery it returns false:
// the calls stay stacked for later, so whatever the lambda captured must outlive the caller.
bool TAbonnesServiceCommunication::Diffuser(TypeAppel AAppel) {
  RefPtr<IInterface> garde(InterfaceDeBase());
  auto appel = std::make_shared<TypeAppel>(std::move(AAppel));
  for (const RefPtr<IAbonneServiceCommunication>& abonne : FAbonnes) FPile.Empiler(new TLivraison(this, abonne, appel));
  if (FLivraisonsEnCours > 0) return false;
  FPile.Traiter();
  return true;
}

void TAbonnesServiceCommunication::TraiterFinInitialisation() {
  Diffuser([](IAbonneServiceCommunication* a) { a->TraiterFinInitialisation(); });
}

// The name is captured by copy, as a stacked call may run after the caller's string is gone.
void TAbonnesServiceCommunication::TraiterOuvertureCanal(HANDLE ACanal, const String& ANomCanal) {
  Diffuser([ACanal, ANomCanal](IAbonneServiceCommunication* a) { a->TraiterOuvertureCanal(ACanal, ANomCanal); });
}

void TAbonnesServiceCommunication::TraiterFermetureCanal(HANDLE ACanal) {
  Diffuser([ACanal](IAbonneServiceCommunication* a) { a->TraiterFermetureCanal(ACanal); });
}

// The bytes move into a buffer shared by the deliveries, not copied per subscriber. The caller
// gets the buffer back only when the broadcast was processed at once; otherwise stacked calls
// still need it and `ADonnees` stays empty.
void TAbonnesServiceCommunication::TraiterReceptionDonnees(HANDLE ACanal, TBytes& ADonnees) {
  auto donnees = std::make_shared<TBytes>(std::move(ADonnees));
  ADonnees.clear();
  if (Diffuser([ACanal, donnees](IAbonneServiceCommunication* a) { a->TraiterReceptionDonnees(ACanal, *donnees); }))
    ADonnees = std::move(*donnees);
}

void TAbonnesServiceCommunication::TraiterEnvoiDonnees(HANDLE ACanal, uint32_t AIdEchange) {
  Diffuser([ACanal, AIdEchange](IAbonneServiceCommunication* a) { a->TraiterEnvoiDonnees(ACanal, AIdEchange); });
}

void TAbonnesServiceCommunication::TraiterDiffusionParametre(HANDLE ACanal, RefPtr<IInterface> AParametre) {
  RefPtr<IInterface> parametre = std::move(AParametre);
  Diffuser([ACanal, parametre](IAbonneServiceCommunication* a) {
    a->TraiterDiffusionParametre(ACanal, parametre.get());
  });
}

void TAbonnesServiceCommunication::TraiterTrace(const String& ATrace) {
  Diffuser([ATrace](IAbonneServiceCommunication* a) { a->TraiterTrace(ATrace); });
}

void TAbonnesServiceCommunication::TraiterErreur(HANDLE ACanal, const String& AErreur) {
  Diffuser([ACanal, AErreur](IAbonneServiceCommunication* a) { a->TraiterErreur(ACanal, AErreur); });
}

void TAbonnesServiceCommunication::TraiterArret(int32_t ACompteurReentrance) {
  Diffuser([ACompteurReentrance](IAbonneServiceCommunication* a) { a->TraiterArret(ACompteurReentrance); });
}

// ---------------------------------------------------------------------------
// TConditionAttenteActivationServiceCommunication

TConditionAttenteActivationServiceCommunication::TConditionAttenteActivationServiceCommunication(bool AActivation)
    : TAvecInterfaces(true), FActivation(AActivation) {
  // No deadline until `Armer` is called with a delay.
  Armer(0);
}

// Messages accumulate on separate lines: "A" then "B" gives "A\r\nB". The flag is separate from
// the text, so an empty message also counts as an error seen.
void TConditionAttenteActivationServiceCommunication::AjouterErreur(const String& AMessage) {
  FErreurVue = true;
  if (!FTexteErreur.empty()) FTexteErreur += u"\r\n";
  FTexteErreur += AMessage;
}

// Application shutdown cuts short an activation only; a deactivation keeps waiting for its stop or
// deadline. The deadline itself is still in time: armed at tick 1000 for 500 ms, the wait expires
// from tick 1501.
bool TConditionAttenteActivationServiceCommunication::EstRemplie(bool ATerminaison, bool) {
  if (!FTermine) {
    if (ATerminaison && FActivation) {
      AjouterErreur(LoadResString(SArretApplicationEnCours));
      FTermine = true;
    } else if (FEcheance != std::numeric_limits<int64_t>::max() && TickCountMs() > FEcheance) {
      AjouterErreur(LoadResString(SDelaiOuvertureCanalCommunicationDepasse));
      FTermine = true;
    }
  }
  return FTermine;
}

// Forgets an earlier end as well as setting the deadline, so one condition can serve several
// waits. Collected error text is kept.
void TConditionAttenteActivationServiceCommunication::Armer(int64_t ADelai) {
  FTermine = false;
  FEcheance = ADelai == 0 ? std::numeric_limits<int64_t>::max() : TickCountMs() + ADelai;
}

void TConditionAttenteActivationServiceCommunication::VerifierErreur() {
  if (!FTexteErreur.empty()) throw Exception(FTexteErreur);
}

void TConditionAttenteActivationServiceCommunication::TraiterFinInitialisation() {
  if (FActivation) FTermine = true;
}

void TConditionAttenteActivationServiceCommunication::TraiterErreur(HANDLE, const String& AErreur) {
  if (FActivation && !FTermine) AjouterErreur(AErreur);
}

// A stop ends both kinds of wait. The general failure text is added only for an activation with no
// more precise error, and only at re-entrance depth 1.
void TConditionAttenteActivationServiceCommunication::TraiterArret(int32_t ACompteurReentrance) {
  if (FActivation && !FErreurVue && ACompteurReentrance == 1)
    AjouterErreur(LoadResString(SEchecOuvertureCanalCommunication));
  FTermine = true;
}

// ---------------------------------------------------------------------------
// TServiceCommunication

TServiceCommunication::TServiceCommunication(RefPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                             RefPtr<IAttente> AAttente, bool AEncapsulerMessagesEnModeFlux,
                                             RefPtr<TAbonnesServiceCommunication> AAbonnes)
    : TAvecInterfaces(true),
      FPointDAttache(std::move(APointDAttache)),
      FAttente(std::move(AAttente)),
      FEncapsulerMessagesEnModeFlux(AEncapsulerMessagesEnModeFlux),
      FAbonnes(AAbonnes ? std::move(AAbonnes) : New<TAbonnesServiceCommunication>()) {}

// Forces the stop without a run step, so no `TraiterArret` is broadcast from here.
TServiceCommunication::~TServiceCommunication() {
  if (FThread) {
    FThread->DemanderArret(true);
    FThread.reset();  // waits for the end of the run
  }
}

// True from the thread's start, before the opening is confirmed, until `TerminerThread` takes the
// thread away.
bool TServiceCommunication::GetActif() { return FThread != nullptr; }

void TServiceCommunication::SetActif(bool AActif) {
  if (AActif == GetActif()) return;
  RefPtr<IInterface> garde(InterfaceDeBase());  // a subscriber may drop the last reference meanwhile
  if (AActif)
    Activer();
  else
    Desactiver();
}

namespace {

// Subscribes an activation condition for the time of one activation.
class TAbonnementCondition {
 public:
  TAbonnementCondition(TAbonnesServiceCommunication* AAbonnes, bool AActivation)
      : FAbonnes(AAbonnes), FCondition(New<TConditionAttenteActivationServiceCommunication>(AActivation)) {
    // First, so that it sees each event before a subscriber that waits on it.
    FAbonnes->Abonner(FCondition.get(), true);
  }
  // Also runs when the activation raises, so no condition stays subscribed after its wait.
  ~TAbonnementCondition() { FAbonnes->Desabonner(FCondition.get()); }
  TConditionAttenteActivationServiceCommunication* operator->() const { return FCondition.get(); }
  IConditionFinDAttente* Condition() const { return FCondition.get(); }

 private:
  RefPtr<TAbonnesServiceCommunication> FAbonnes;
  RefPtr<TConditionAttenteActivationServiceCommunication> FCondition;
};

}  // namespace

// The condition is subscribed before the thread starts, so it cannot miss an early event. Errors
// gathered during the wait are raised together afterwards.
void TServiceCommunication::Activer() {
  TAbonnementCondition condition(FAbonnes.get(), true);
  DemarrerThread();
  FAttente->Attendre(condition.Condition(), 0);
  condition->VerifierErreur();
}

// Asks politely first, then by force. `FThread` becomes null through a run step executed during
// the wait, which is why it is tested after each one. If the forced stop also times out, the
// service remains active.
void TServiceCommunication::Desactiver() {
  TAbonnementCondition condition(FAbonnes.get(), false);
  DemanderArret(false);
  condition->Armer(DelaiArretPoliServiceCommunication);
  FAttente->Attendre(condition.Condition(), DelaiArretPoliServiceCommunication);
  if (!FThread) return;
  // The channels did not all close politely (a write still in progress): force them.
  DemanderArret(true);
  // Needed because an expired first deadline left the condition fulfilled; without rearming, the
  // second wait would end at once.
  condition->Armer(DelaiMaxArretForceServiceCommunication);
  FAttente->Attendre(condition.Condition(), IntervalleAttenteArretForceServiceCommunication);
  if (!FThread) return;
  // Never wait for ever: say so; the run step handles the end when it comes.
  FAbonnes->TraiterErreur(INVALID_HANDLE_VALUE,
                          Format(SArretForceNonTermine, static_cast<int32_t>(DelaiMaxArretForceServiceCommunication)));
}

// Returns true when the caller may sleep, false when another pass should follow immediately.
bool TServiceCommunication::Executer() {
  RefPtr<IInterface> garde(InterfaceDeBase());
  // 1. What was stacked while a delivery ran.
  FAbonnes->TraiterInvocationsEmpilees();
  if (!FThread) return true;
  // 2. Everything the thread queued; once it has finished, nothing more comes.
  const uint64_t generation = FGenerationThread;
  // Read before the queue is drained. In the reverse order, the thread could queue a last event
  // and finish in between, and its end would be handled with that event undelivered.
  const bool termine = FThread->Finished();
  FThread->RecupererParamPourService(FPileEvenements);
  // 3. First in, first out; a nested step takes the events this one left.
  TObjetEmpilable* objet = nullptr;
  while (FPileEvenements.TryDepiler(objet)) {
    std::unique_ptr<TParamPourServiceCommunication> evenement(static_cast<TParamPourServiceCommunication*>(objet));
    evenement->InvoquerAbonne(FAbonnes->GetDiffuseur());
    FAbonnes->TraiterInvocationsEmpilees();
  }
  // 4. A nested step already handled the thread's end.
  if (!FThread) {
    // The nested step announced the stop at its own depth; it is repeated at this one. With a
    // nested step at depth 2 and this one at 1, only the second announcement lets an activation
    // condition add its general failure text.
    FAbonnes->TraiterArret(FCompteurReentrance);
    FAbonnes->TraiterInvocationsEmpilees();
    return true;
  }
  // A thread started meanwhile (after a nested step ended the one seen above).
  if (FGenerationThread != generation) return true;
  // 5.
  if (termine) {
    TerminerThread();
    return true;
  }
  // 6. Finished since step 2, or events queued meanwhile (the write event
  // of a message this pass sent straight, which wakes nobody): let the next
  // pass handle them without sleeping.
  return !FThread->Finished() && !FThread->ParamPourServiceEnAttente();
}

// Subscribers told of the end already see an inactive service. Failures of the thread become error
// events rather than exceptions, so that the stop is still announced, last of all.
void TServiceCommunication::TerminerThread() {
  // Forgotten first, so that a nested step reached from a subscriber below
  // never handles the same end twice.
  std::unique_ptr<TThreadCommunication> thread = std::move(FThread);
  thread->WaitFor();  // its handle is signalled once its end-of-run work is done
  if (std::unique_ptr<Exception> erreur = thread->GetExceptionNonGeree(true, false))
    FAbonnes->TraiterErreur(INVALID_HANDLE_VALUE, erreur->Message());
  thread->AnnulerParamDeService(FAbonnes->GetDiffuseur());
  FAbonnes->TraiterInvocationsEmpilees();
  try {
    thread.reset();
  } catch (const Exception& e) {
    FAbonnes->TraiterErreur(INVALID_HANDLE_VALUE, e.Message());
  }
  FAbonnes->TraiterArret(FCompteurReentrance);
  FAbonnes->TraiterInvocationsEmpilees();
}

bool TServiceCommunication::Entrer() {
  ++FCompteurReentrance;
  return true;
}

void TServiceCommunication::Sortir() { --FCompteurReentrance; }

RefPtr<IAbonnesServiceCommunication> TServiceCommunication::GetAbonnes() {
  return RefPtr<IAbonnesServiceCommunication>(FAbonnes.get());
}

// The thread is stored only after a successful start: if starting raises, the service stays
// inactive. The new generation number tells a run step in progress that this is not the thread it
// was examining.
void TServiceCommunication::DemarrerThread() {
  if (FThread) return;
  auto thread = std::make_unique<TThreadCommunication>(RefPtr<IReveilThread>(FAttente.get()), FPointDAttache,
                                                       FEncapsulerMessagesEnModeFlux);
  thread->Start();
  FThread = std::move(thread);
  ++FGenerationThread;
}

void TServiceCommunication::DemanderArret(bool AForcerFermeture) {
  if (FThread) FThread->DemanderArret(AForcerFermeture);
}

// Without a thread the request is ignored and no event follows.
void TServiceCommunication::EnvoyerDonnees(HANDLE ACanal, TBytes ADonnees, uint32_t AIdEchange) {
  if (FThread) FThread->DemanderEnvoiDonnees(ACanal, std::move(ADonnees), AIdEchange);
}

// With a thread, the parameter is handed to it; without one, it is broadcast directly, so this
// works on an inactive service too.
void TServiceCommunication::DiffuserParametre(HANDLE ACanal, IInterface* AParametre) {
  if (FThread)
    FThread->DemanderDiffusionParametre(ACanal, RefPtr<IInterface>(AParametre));
  else
    FAbonnes->TraiterDiffusionParametre(ACanal, AParametre);
}

void TServiceCommunication::FermerCanal(HANDLE ACanal, const String& ARaison) {
  if (FThread) FThread->DemanderFermetureCanal(ACanal, ARaison);
}

int32_t TServiceCommunication::NouvelIdEchange() {
  FIdEchange = IdEchangeSuivant(FIdEchange);
  return FIdEchange;
}

RefPtr<IServiceCommunication> CreerServiceCommunication(RefPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                                        RefPtr<IAttente> AAttente, bool AEncapsulerMessagesEnModeFlux) {
  return RefPtr<IServiceCommunication>(
      New<TServiceCommunication>(std::move(APointDAttache), std::move(AAttente), AEncapsulerMessagesEnModeFlux));
}
