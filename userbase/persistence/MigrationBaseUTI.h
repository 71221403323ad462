// The conversions of an older user-base file that need the controller
// (deleting obsolete users, creating the accounts of a renamed product's
// groups): a read never makes them. The readers note them here, in the
// base's registry of auxiliary objects; an administrator's explicit
// `Appliquer` then runs them and reports each outcome.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "serialisation/objects/I_Resultat.h"

class TBaseXi;
class TBaseXiUTI;

NV_RESOURCESTRING(STitreMigrationBaseUTI, u"Migration de la base utilisateurs");
NV_RESOURCESTRING(SMigrationEnAttente, u"Conversion en attente d'une migration explicite : %s");
NV_RESOURCESTRING(SEtapeMigrationEchec, u"Etape de migration en échec : %s - %s");

class TMigrationBaseUTI {
 public:
  // What a step does on the controller, through the base's services; it
  // raises to fail, or answers a failure's text (empty: done).
  using TAction = std::function<String(TBaseXiUTI*)>;
  struct TEtape {
    String Description;
    TAction Action;
  };

  // The base's migration, made on first use (owned by the base).
  static TMigrationBaseUTI* De(TBaseXi* ABase);

  void Ajouter(String ADescription, TAction AAction);
  const std::vector<TEtape>& Etapes() const { return FEtapes; }
  bool EstVide() const { return FEtapes.empty(); }
  void Vider() { FEtapes.clear(); }
  // One entry per pending step ("Conversion en attente..."), so that a read
  // tells what it left undone; none when none.
  RefPtr<IResultat> ResultatEnAttente() const;
  // Runs every step in order, each failure reported without stopping the
  // others; the steps are forgotten. None when every step was done.
  RefPtr<IResultat> Appliquer(TBaseXiUTI* ABase);

 private:
  std::vector<TEtape> FEtapes;
};
