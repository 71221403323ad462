// The transactions of a base as its tables, parameter objects and
// persistence see them.
//
// A base's transaction provider (`IBaseTrans`, given to the base through
// `TSetupBaseXi`) starts base transactions, answers the current one and
// whether the base holds its changes back. A base transaction
// (`ITransactionBase`) nests in its enclosing one and keeps supplementary
// information objects under their names: each is told `Rollback` when its
// transaction rolls back and `Commit` when it commits, and is freed with it.
// The parameter objects of a base keep their former values there
// (ParametresBase.h).
#pragma once

#include <memory>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

NV_RESOURCESTRING(STransactionBaseDistanteImpossible,
                  u"Il est impossible de démarrer une transaction sur une base distante.");

// How a rollback ends a transaction with respect to a simulation.
NV_ENUM(TypeCasSimuRollback, cRollbackHorsSimu, cRollbackRestantSimu, cRollBackSortieSimu);

class TInfosTransactionSupplementaire {
 public:
  explicit TInfosTransactionSupplementaire(String ANom) : FNom(std::move(ANom)) {}
  TInfosTransactionSupplementaire(const TInfosTransactionSupplementaire&) = delete;
  TInfosTransactionSupplementaire& operator=(const TInfosTransactionSupplementaire&) = delete;
  virtual ~TInfosTransactionSupplementaire() = default;

  const String& Nom() const { return FNom; }
  // The transaction holding the information rolls back.
  virtual void Rollback(TypeCasSimuRollback AEtaitSimulation) = 0;
  // It commits; nothing here.
  virtual void Commit() {}

 protected:
  String FNom;
};

struct ITransactionBase : IInterface {
  NV_IID("{99025382-DC3A-4560-88E1-B93AA7EA58A0}", IInterface);
  virtual bool ContientInfosSupplementaires(StringView ANom) = 0;
  // Keeps the information (its own from now on) under its name.
  virtual void AjouterInfosSupplementaires(std::unique_ptr<TInfosTransactionSupplementaire> AInfos) = 0;
  // The enclosing transaction; empty for the outermost.
  virtual RefPtr<ITransactionBase> GetTransactionEnglobante() = 0;
};

struct IBaseTrans : IInterface {
  NV_IID("{5AE9AA72-F546-42E2-B8DA-6B76F7EDC987}", IInterface);
  // A new transaction nested in the current one; on a remote base raises
  // "Il est impossible de démarrer une transaction sur une base distante.".
  virtual RefPtr<ITransactionBase> DemarrerTransaction() = 0;
  // The innermost open transaction; empty when none is open.
  virtual RefPtr<ITransactionBase> GetTransactionCourante() = 0;
  // The base holds its changes back: notifications wait.
  virtual bool ChangementsRetenus() = 0;
};
