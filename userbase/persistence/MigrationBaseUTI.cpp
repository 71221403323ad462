/*
 * Queues conversion steps on a base and runs them on request. De finds or creates the one queue
 * registered with the base, Ajouter fills it during a read, ResultatEnAttente lists it without
 * consuming it, and Appliquer empties and runs it.
 */
#include "userbase/persistence/MigrationBaseUTI.h"

#include "database/persistence/ExceptionsBase.h"
#include "userbase/base/GestionnaireArticlesInitiauxUTI.h"
#include "userbase/base/UTIBaseXi.h"

TMigrationBaseUTI* TMigrationBaseUTI::De(TBaseXi* ABase) {
  if (TMigrationBaseUTI* m = ABase->Objet<TMigrationBaseUTI>()) return m;
  auto* migration = new TMigrationBaseUTI();
  ABase->EnregistrerObjet<TMigrationBaseUTI>(migration, true);
  return migration;
}

void TMigrationBaseUTI::Ajouter(String ADescription, TAction AAction) {
  FEtapes.push_back({std::move(ADescription), std::move(AAction)});
}

RefPtr<IResultat> TMigrationBaseUTI::ResultatEnAttente() const {
  RefPtr<IResultat> resultat;
  for (const TEtape& e : FEtapes)
    AjouterSousResultat(ErreurDeMessage(Format(SMigrationEnAttente, e.Description)), resultat,
                        LoadResString(STitreMigrationBaseUTI));
  return resultat;
}

RefPtr<IResultat> TMigrationBaseUTI::Appliquer(TBaseXiUTI* ABase) {
  // The queue is emptied before the first step runs, so a step that calls Ajouter does not disturb
  // the loop, and a second Appliquer does not repeat steps, even failed ones.
  std::vector<TEtape> etapes = std::move(FEtapes);
  FEtapes.clear();
  RefPtr<IResultat> resultat;
  for (const TEtape& e : etapes) {
    String echec;
    try {
      // A returned text and a thrown std::exception both end in echec, so the loop goes on.
      echec = e.Action(ABase);
    } catch (const std::exception& ex) {
      echec = TexteExceptionUTI(ex);
    }
    if (!echec.empty())
      AjouterSousResultat(ErreurDeMessage(Format(SEtapeMigrationEchec, e.Description, echec)), resultat,
                          LoadResString(STitreMigrationBaseUTI));
  }
  return resultat;
}
