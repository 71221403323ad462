#include "communication/remote/GestionnaireReponsesServicesInvocables.h"

#include <limits>
#include <utility>

int32_t TGestionnaireReponsesServicesInvocables::Enregistrer(IAbonneReponseServiceInvocable* abonne) {
  int32_t suivant =
      FDernierIdentifiant == std::numeric_limits<int32_t>::max() ? 1 : FDernierIdentifiant + 1;
  FDernierIdentifiant = suivant;
  // A waiter still there after a full turn of identifiers: refused as the
  // dictionary refuses a duplicate key, rather than silently replaced; the
  // numbering has moved on, so the next call tries the next identifier.
  if (FAbonnes.contains(suivant)) throw EListError(SGenericDuplicateItem);
  FAbonnes.emplace(suivant, RefPtr<IAbonneReponseServiceInvocable>(abonne));
  FRecents.push_back(suivant);
  return suivant;
}

void TGestionnaireReponsesServicesInvocables::InterrompreRecents(const String& message) {
  std::vector<int32_t> recents = std::exchange(FRecents, {});
  for (int32_t identifiant : recents) Interrompre(identifiant, true, message);
}

RefPtr<IAbonneReponseServiceInvocable> TGestionnaireReponsesServicesInvocables::Retirer(int32_t identifiant) {
  auto it = FAbonnes.find(identifiant);
  if (it == FAbonnes.end()) return {};
  RefPtr<IAbonneReponseServiceInvocable> abonne = std::move(it->second);
  FAbonnes.erase(it);
  return abonne;
}

void TGestionnaireReponsesServicesInvocables::TransmettreReponse(int32_t identifiant, int32_t indiceMethode,
                                                                 IContexteSerialisation* contexte,
                                                                 const TBytes& octets, int32_t options) {
  if (indiceMethode == -1) {
    RefPtr<IAbonneReponseServiceInvocable> abonne = Retirer(identifiant);
    if (!abonne) return;
    abonne->RecevoirReponse(indiceMethode, contexte, octets, options);
    abonne->Terminer(false, String());
    return;
  }
  auto it = FAbonnes.find(identifiant);
  if (it == FAbonnes.end()) return;
  // Held while it runs: the callback may end its own registration.
  RefPtr<IAbonneReponseServiceInvocable> abonne = it->second;
  abonne->RecevoirReponse(indiceMethode, contexte, octets, options);
}

void TGestionnaireReponsesServicesInvocables::TransmettreException(int32_t identifiant,
                                                                   std::unique_ptr<Exception> exception) {
  RefPtr<IAbonneReponseServiceInvocable> abonne = Retirer(identifiant);
  if (!abonne) return;  // the orphan exception is freed with `exception`
  abonne->RecevoirException(std::move(exception));
  abonne->Terminer(false, String());
}

void TGestionnaireReponsesServicesInvocables::Interrompre(int32_t identifiant, bool enErreur,
                                                          const String& message) {
  if (identifiant != 0) {
    if (RefPtr<IAbonneReponseServiceInvocable> abonne = Retirer(identifiant)) abonne->Terminer(enErreur, message);
    return;
  }
  // The dictionary is emptied first, so that a waiter ending here and
  // registering again keeps its new entry.
  auto abonnes = std::exchange(FAbonnes, {});
  for (auto& [id, abonne] : abonnes) abonne->Terminer(enErreur, message);
}
