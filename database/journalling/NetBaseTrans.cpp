/*
 * Carries a change from command object to base file and clients, through whatever transactions are
 * open. ProduireCommande serialises it, then adds it to the current transaction's list or calls
 * DiffuserCommandes; a commit moves the list one level up, and the outermost commit ends in that
 * same DiffuserCommandes. The base and its transactions share the current transaction, which
 * decides this route, and the simulation count, raised and lowered in pairs. Received commands go
 * the other way: those kept back during a transaction are executed through
 * ExecuterCommandesEnAttente when the flagged level ends.
 */
#include "database/journalling/NetBaseTrans.h"

#include "communication/remote/InvocateurMultiple.h"
#include "database/bases/SessionDeTravail.h"
#include "database/commands/CommandesModifications.h"
#include "database/commands/LectureEcritureCommandesModifications.h"

// ---------------------------------------------------------------------------
// Transaction

TNetTransaction::TNetTransaction(TNetBaseTrans* ABase, TBaseXi* ABaseXi, bool ASimulation)
    : TAvecInterfaces(RefPtr<IBaseTrans>(static_cast<INetBaseTrans*>(ABase)), ABaseXi, ASimulation), FNetBase(ABase) {}

TNetTransaction::~TNetTransaction() {
  // Still set when the transaction is released without passing through
  // RestaurerTransactionParente, that is, with neither commit nor rollback.
  if (!FMAJVerrouillee || !FNetBase) return;
  FMAJVerrouillee = false;
  try {
    FNetBase->ExecuterCommandesEnAttente();
  } catch (...) {
    // A destructor lets nothing out; the kept commands wait for the next stream.
  }
}

void TNetTransaction::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  // RestaurerTransactionParente calls FinSimulation under this same test; the two conditions must
  // stay identical or the count drifts.
  if (CasSimulation() != cRollbackHorsSimu) FNetBase->DebutSimulation();
}

void TNetTransaction::AjouterCommandes(std::span<const TypeCommandeSerialisee> ACommandes) {
  FCommandes.insert(FCommandes.end(), ACommandes.begin(), ACommandes.end());
}

void TNetTransaction::AnnulerTransactionBase() {
  TTransactionBaseMemoire::AnnulerTransactionBase();
  // The list also holds what committed children handed up. If the parent holds 2 commands and this
  // level 3, a rollback here leaves the parent its 2, whereas a commit gives it 5.
  FCommandes.clear();
}

void TNetTransaction::ValiderTransactionBase() {
  TTransactionBaseMemoire::ValiderTransactionBase();
  if (FCommandes.empty()) return;
  std::vector<TypeCommandeSerialisee> commandes;
  // The member is emptied before the hand-over, so these commands cannot be passed on a second
  // time from here.
  commandes.swap(FCommandes);
  if (RefPtr<ITransactionBase> parente = GetTransactionParente()) {
    if (RefPtr<ITransactionNetBase> parenteNet = QueryRef<ITransactionNetBase>(parente)) {
      parenteNet->AjouterCommandes(commandes);
      return;
    }
  }
  FNetBase->DiffuserCommandes(commandes, false);
}

void TNetTransaction::RestaurerTransactionParente() {
  // Comes first, because the kept commands would be refused again if they ran while this
  // transaction was still current.
  TTransactionBaseMemoire::RestaurerTransactionParente();
  if (CasSimulation() != cRollbackHorsSimu) FNetBase->FinSimulation();
  if (FMAJVerrouillee) {
    // Lowered before executing, so that the destructor does not run the kept commands again.
    FMAJVerrouillee = false;
    FNetBase->ExecuterCommandesEnAttente();
  }
}

// ---------------------------------------------------------------------------
// Base

void TNetBaseTrans::AffecterEcrivainDirect(IEcrivainDirectCommandesModifications* AEcrivain,
                                           INotifiantCommandesModifications* ANotifiant) {
  TNetBase::AffecterEcrivainDirect(AEcrivain, ANotifiant);
  FEcrivain = AEcrivain;
  FNotifiant = ANotifiant;
}

RefPtr<ITransactionBase> TNetBaseTrans::DemarrerTransaction(bool ASimulation) {
  if (!ASimulation && GetBaseXi() && GetBaseXi()->EstDistante()) throw Exception(STransactionBaseDistanteImpossible);
  return CreerTransaction(ASimulation);
}

RefPtr<ITransactionBase> TNetBaseTrans::CreerTransaction(bool ASimulation) {
  RefPtr<TNetTransaction> transaction = New<TNetTransaction>(this, GetBaseXi(), ASimulation);
  return RefPtr<ITransactionBase>(static_cast<ITransactionNetBase*>(transaction.get()));
}

void TNetBaseTrans::SetTransactionCourante(ITransactionBase* ATransaction) {
  FTransactionCourante = ATransaction ? QueryRef<ITransactionNetBase>(ATransaction) : nullptr;
}

bool TNetBaseTrans::ChangementsRetenus() { return FTransactionCourante && FTransactionCourante->EstSimulation(); }

bool TNetBaseTrans::SansProductionCommandes() {
  return TNetBase::SansProductionCommandes() || (FTransactionCourante && FTransactionCourante->EstSimulation());
}

bool TNetBaseTrans::DoitProduireCommandes() {
  // Neither the direct writer nor the diffusion setting is tested here; ModifierParametreBase
  // checks both itself.
  return !SansProductionCommandes() && !(GetBaseXi() && GetBaseXi()->EstDistante()) &&
         !EtatInclus(kEtatNetBaseLecture) && !EtatInclus(kEtatNetBaseEcriture) && EstChargee();
}

void TNetBaseTrans::ProduireCommande(TCommandeModification* ACommande, bool AForcer) {
  if (!ACommande) return;
  TLectureEcritureCommandesModifications* lecteur = LectureEcritureCommandes();
  if (!lecteur) throw EExceptionEcritureCommande(ErreurDeMessage(LoadResString(SAucuneClasseFormateurCommandes)));
  // Only the serialised form is kept or sent, so the command object need not outlive this call.
  const TypeCommandeSerialisee commande = lecteur->SerialiserCommande(ACommande);
  // AForcer acts only on the immediate path: commands kept by a transaction are diffused at the
  // outermost commit with it false.
  if (FTransactionCourante)
    FTransactionCourante->AjouterCommandes({&commande, 1});
  else
    DiffuserCommandes({&commande, 1}, AForcer);
}

void TNetBaseTrans::DiffuserCommandes(std::span<const TypeCommandeSerialisee> ACommandes, bool AForcer) {
  if (ACommandes.empty()) return;
  const bool diffusion = GetDiffusionCommandes();
  // With diffusion on, both writer and notifier are served; with it off, a forced command is still
  // written but not notified, and an unforced one goes nowhere.
  if ((diffusion || AForcer) && FEcrivain) FEcrivain->EcrireCommandes(ACommandes);
  if (diffusion && FNotifiant) {
    const RefPtr<IInterlocuteur>& interlocuteur = GetInterlocuteur();
    FNotifiant->NotifierCommandes(ACommandes, interlocuteur ? interlocuteur->GetIdentifiant() : GUID{});
  }
}

void TNetBaseTrans::EnregistrerBase() { EcrireBaseSelonMode(nullptr, 2, 0); }

void TNetBaseTrans::ExecuterCommandesEnAttente() {
  if (TLectureEcritureCommandesModifications* lecteur = LectureEcritureCommandes())
    lecteur->ExecuterCommandesNonTraiteesCarTransaction(GetBaseXi() ? GetBaseXi()->Invocateurs() : nullptr);
}

void TNetBaseTrans::ModifierParametreBase(const String& ANomParametres, int32_t AOperation,
                                          std::span<const RefPtr<ICustomParametre>> AParametres, bool AForcer) {
  if (!GetAvecEcrivainDirect()) return;
  if (DoitProduireCommandes()) {
    // Leaves before the block is looked up, so a missing PARAMBASE raises nothing when no command
    // would be written.
    if (!AForcer && !GetDiffusionCommandes()) return;
    TCustomNetDonnee* bloc = GetNetDonnee(u"PARAMBASE");
    // Without its block the change could not be replayed: it is refused aloud.
    if (!bloc) throw EExceptionEcritureCommande(ErreurDeMessage(LoadResString(SParametresBaseAbsents)));
    RefPtr<TCommandeModificationParametreBase> commande =
        New<TCommandeModificationParametreBase>(bloc, ANomParametres, AOperation, AParametres);
    ProduireCommande(commande.get(), AForcer);
  } else if (!EtatInclus(kEtatNetBaseLecture) && GetSessionDeTravail()) {
    // Reached when no command may be produced and the base is not being read, for example on a
    // remote copy or during a simulation.
    GetSessionDeTravail()->Ouvrir();
  }
}

void TNetBaseTrans::SetBaseXi(TBaseXi* ABase) {
  const bool rattacher = !(GetOptions() & kOptionSansPersonnalisation);
  // Read before TNetBase::SetBaseXi replaces it; afterwards the old base could no longer be found
  // to detach it.
  TBaseXi* ancienne = GetBaseXi();
  // Setting the same base again skips the detachment and simply attaches it once more below.
  if (rattacher && ancienne && ancienne != ABase) TSetupBaseXi::AffecterBaseTrans(*ancienne, nullptr);
  TNetBase::SetBaseXi(ABase);
  if (rattacher && ABase) TSetupBaseXi::AffecterBaseTrans(*ABase, RefPtr<IBaseTrans>(static_cast<INetBaseTrans*>(this)));
}

void TNetBaseTrans::Flush() {
  // Each pass ends one level, so three nested transactions take three passes. The local reference
  // keeps the level alive through its own rollback and for the comparison after it.
  while (RefPtr<ITransactionNetBase> courante = FTransactionCourante) {
    courante->Rollback();
    // A rollback always makes the parent current; should it not, stop rather than loop.
    if (FTransactionCourante == courante) FTransactionCourante = nullptr;
  }
  TNetBase::Flush();
}

void TNetBaseTrans::Demanteler() {
  // Both go first: DiffuserCommandes tests them, so a command produced during the rest of the
  // teardown is neither written nor notified.
  FEcrivain = nullptr;
  FNotifiant = nullptr;
  // The transactions hold the base: those left open are let go without commit nor rollback.
  FTransactionCourante = nullptr;
  TNetBase::Demanteler();
}
