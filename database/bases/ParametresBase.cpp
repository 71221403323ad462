/*
 * Keeps the former values of a parameter object so that a rollback can restore them. A setter
 * calls PreparerModification before it changes its field; the copy goes into a participant that
 * each open transaction then owns. When such a transaction rolls back, the participant reads its
 * copy back into the same object, which must therefore outlive it.
 */
#include "database/bases/ParametresBase.h"

#include "foundation/texts/Encodages.h"
#include "foundation/texts/Flux.h"

void TParametresBase::AffecterBase(TPublisherParametresBase* APublisher, TDictionnaireExtensions* AExtensions,
                                   RefPtr<IFournisseurChiffreurs> AChiffreurs) {
  FPublisher = APublisher;
  FExtensions = AExtensions;
  FChiffreurs = std::move(AChiffreurs);
}

String TParametresBase::NomClasse() const { return ClassNameOf(typeid(*this)); }

// The name comes from the dynamic class, not from the object: it identifies a copy only while a
// base has one parameter object per class.
String TParametresBase::NomInfoRollback() const { return u"InfoRollback_" + NomClasse(); }

void TParametresBase::PreparerModification() {
  // A hook may hold the object's last references while it is told.
  const std::vector<RefPtr<IHookModificationParametresBase>> hooks = FHooks;
  for (const RefPtr<IHookModificationParametresBase>& hook : hooks) hook->SurModificationParametres(this);
  // Without a transaction provider the hooks have been told, but no copy is made.
  if (!FBaseTrans) return;
  const String nom = NomInfoRollback();
  for (RefPtr<ITransactionBase> t = FBaseTrans->GetTransactionCourante(); t; t = t->GetTransactionParente()) {
    // A copy found here means the enclosing transactions have theirs too, since the walk that
    // added it went on outwards. With depths 0, 1 and 2 open and a copy at 0 only, a change writes
    // copies at 2 and 1, then stops.
    if (t->ChercherInfosTransaction(nom)) break;
    auto infos = std::make_unique<TInfosRollbackParametresBase>(nom, this);
    infos->SerialiserParametres();
    TypeInfosTransaction ajout;
    ajout.push_back(std::move(infos));
    t->AjouterInfosTransaction(std::move(ajout));
  }
}

bool TParametresBase::ModificationAutorisee() { return !FPersistance || FPersistance->ModificationAutorisee(this); }

void TParametresBase::NotifierModification(int32_t ACode, std::span<const RefPtr<ICustomParametre>> AValeurs,
                                           bool AOption) {
  if (FPersistance) FPersistance->NotifierModification(this, ACode, AValeurs, AOption);
}

// ---------------------------------------------------------------------------

TInfosRollbackParametresBase::TInfosRollbackParametresBase(String ANom, TParametresBase* AParametres)
    : TInfosTransactionSupplementaire(std::move(ANom)),
      FParametres(AParametres),
      FFormateur(TEncoding::UTF8(), nullptr, true) {}

TInfosRollbackParametresBase::~TInfosRollbackParametresBase() = default;

void TInfosRollbackParametresBase::SerialiserParametres() {
  ClasseFormat<TFSRollbackTransaction>()->SerialiserObjet(FParametres, FFormateur.CommeIFormatter());
}

void TInfosRollbackParametresBase::Rollback(TypeCasSimuRollback) {
  // Writing left the stream at its end, so reading must start again from the beginning.
  FFormateur.GetFlux()->SetPosition(0);
  ClasseFormat<TFSRollbackTransaction>()->DeserialiserObjet(FParametres, FFormateur.CommeIFormatter());
}
