/*
 * Runs one transaction level from its start to its commit or rollback, keeping the owner's current
 * transaction in step. Both endings first check that this level is the innermost, then settle the
 * tables, tell subscribers and participants, and hand the current place back to the parent. The
 * participants and treatments live in this object and go with it.
 */
#include "database/bases/TransactionBaseMemoire.h"

#include "communication/remote/InvocateurMultiple.h"

TTransactionBaseMemoire::TTransactionBaseMemoire(RefPtr<IBaseTrans> AProprietaire, TBaseXi* ABase, bool ASimulation)
    : TAvecInterfaces(true), FProprietaire(std::move(AProprietaire)), FBase(ABase), FSimulationDemandee(ASimulation) {}

TTransactionBaseMemoire::~TTransactionBaseMemoire() {
  FTransactionBase.Abandonner();
  FTraitements.clear();
  FInfos.clear();
  FProprietaire = nullptr;
}

void TTransactionBaseMemoire::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  FProfondeur = 0;
  // Read before this transaction takes the current place, otherwise it would become its own
  // parent.
  FParent = FProprietaire ? FProprietaire->GetTransactionCourante() : nullptr;
  if (FProprietaire) FProprietaire->SetTransactionCourante(this);
  if (FParent) FProfondeur = FParent->GetProfondeur() + 1;
  // The parent's case comes first: an ordinary transaction inside a simulation gets
  // cRollbackRestantSimu, for which EstSimulation is true, so the state passes on to deeper
  // levels. A requested simulation under an ordinary parent gets cRollBackSortieSimu.
  if (FParent && FParent->EstSimulation())
    FCasSimulation = cRollbackRestantSimu;
  else if (FSimulationDemandee)
    FCasSimulation = cRollBackSortieSimu;
  else
    FCasSimulation = cRollbackHorsSimu;
  if (FBase) FTransactionBase.Demarrer(*FBase);
  // Announced last, so that subscribers find the parent, the depth and the table levels in place.
  Signaler(evtTransactionDebut);
}

void TTransactionBaseMemoire::Signaler(TypeEvenementTransaction AEvenement) {
  TGestionnaireInvocateursMultiples* invocateurs = FProprietaire ? FProprietaire->GetInvocateurs() : nullptr;
  if (!invocateurs) return;
  invocateurs->GetInvocateur<void(ITransactionBase*, TypeEvenementTransaction)>()->Diffuser(this, AEvenement);
}

void TTransactionBaseMemoire::GestionOubliFinTransaction() {
  RefPtr<ITransactionBase> courante = FProprietaire ? FProprietaire->GetTransactionCourante() : nullptr;
  // Depth identifies the level, as each nested transaction is one deeper than its parent.
  if (courante && courante->GetProfondeur() == FProfondeur) return;
  TraceDebogueur(u"oubli de fermeture de commit ou rollback transaction %p", static_cast<const void*>(this));
  // Each rollback makes its parent current: down to this transaction's depth.
  for (RefPtr<ITransactionBase> t = courante; t && t->GetProfondeur() != FProfondeur;
       t = FProprietaire->GetTransactionCourante())
    t->Rollback();
  // This transaction is current by now, so the nested call passes its own check and rolls back
  // normally. If depth 0 is committed while 1 and 2 are open, 2, 1 and 0 roll back in that order,
  // then the exception leaves Commit.
  if (courante) Rollback();
  throw Exception(SGestionOubliFinTransaction);
}

// In every case the parent becomes current again; a failure of that step
// after another one replaces it.
void TTransactionBaseMemoire::Rollback() {
  RefPtr<ITransactionBase> garde(this);  // the owner may hold the last reference
  try {
    GestionOubliFinTransaction();
    AnnulerTransactionBase();
  } catch (...) {
    RestaurerTransactionParente();
    throw;
  }
  RestaurerTransactionParente();
}

void TTransactionBaseMemoire::Commit() {
  RefPtr<ITransactionBase> garde(this);
  try {
    GestionOubliFinTransaction();
    ValiderTransactionBase();
    // The treatments run while this transaction is still the owner's current one. An exception
    // from one skips those after it, and the levels already merged stay merged.
    ExecuterTraitementsPostCommit();
  } catch (...) {
    RestaurerTransactionParente();
    throw;
  }
  RestaurerTransactionParente();
}

RefPtr<ITransactionBase> TTransactionBaseMemoire::DemarrerSousTransaction() {
  return FProprietaire ? FProprietaire->DemarrerTransaction(false) : nullptr;
}

int32_t TTransactionBaseMemoire::AjouterInfosTransaction(TypeInfosTransaction AInfos) {
  int32_t nombre = 0;
  // Null entries are dropped and not counted: two participants and a null give 2.
  for (auto& infos : AInfos)
    if (infos) {
      FInfos.push_back(std::move(infos));
      ++nombre;
    }
  return nombre;
}

TInfosTransactionSupplementaire* TTransactionBaseMemoire::ChercherInfosTransaction(StringView ANom) {
  // With duplicate names, the one added first is found.
  for (const auto& infos : FInfos)
    if (infos->Nom() == ANom) return infos.get();
  return nullptr;
}

void TTransactionBaseMemoire::AjouterTraitementPostCommit(std::unique_ptr<TTraitementPostCommit> ATraitement) {
  if (ATraitement) FTraitements.push_back(std::move(ATraitement));
}

TTraitementPostCommit* TTransactionBaseMemoire::ChercherTraitementPostCommit(StringView ANom) {
  for (const auto& traitement : FTraitements)
    if (traitement->Nom() == ANom) return traitement.get();
  return nullptr;
}

void TTransactionBaseMemoire::AnnulerTransactionBase() {
  FTransactionBase.Annuler();
  Signaler(evtTransactionRollback);
  // The size is read again at each turn and access is by index, so a participant added during the
  // loop is reached too and growth of the vector does no harm.
  for (size_t i = 0; i < FInfos.size(); ++i) FInfos[i]->Rollback(FCasSimulation);
}

void TTransactionBaseMemoire::ValiderTransactionBase() {
  FTransactionBase.Valider();
  Signaler(evtTransactionCommit);
  for (size_t i = 0; i < FInfos.size(); ++i) FInfos[i]->Commit();
}

void TTransactionBaseMemoire::ExecuterTraitementsPostCommit() {
  for (size_t i = 0; i < FTraitements.size(); ++i) FTraitements[i]->Executer();
}

void TTransactionBaseMemoire::RestaurerTransactionParente() {
  // The outermost transaction has no parent, so this leaves the owner with no current transaction.
  if (FProprietaire) FProprietaire->SetTransactionCourante(FParent.get());
}
