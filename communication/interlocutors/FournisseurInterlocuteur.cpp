/*
 * Resolves a functions mask to an interlocutor, either among the connected targets of a given one
 * or through the application's published list. The two provider classes wrap these searches: their
 * Get methods raise when nothing is found, their Chercher methods return none. The manager
 * replaces its published list rather than editing it, so a walk in progress keeps a stable array.
 * The last two functions exchange routes between a pair of interlocutors, or withdraw them.
 */
#include "communication/interlocutors/FournisseurInterlocuteur.h"

#include "foundation/objects/DictionnaireExtensions.h"

namespace {

// One shared bit is enough: functions 6 meet mask 12, since 6 & 12 is 4. Mask 0 is met by no
// interlocutor.
bool Satisfait(IInterlocuteur* interlocuteur, uint32_t fonctions) {
  return (interlocuteur->GetFonctions() & fonctions) != 0;
}

}  // namespace

RefPtr<IInterlocuteur> ChercherInterlocuteurParFonction(IInterlocuteur* interlocuteur, uint32_t fonctions) {
  if (!interlocuteur) return nullptr;
  for (const RefPtr<IInterlocuteur>& connu : interlocuteur->GetCiblesConnectees())
    if (connu && Satisfait(connu.get(), fonctions)) return connu;
  return nullptr;
}

RefPtr<IInterlocuteur> GetInterlocuteurParFonction(IInterlocuteur* interlocuteur, uint32_t fonctions) {
  RefPtr<IInterlocuteur> trouve = ChercherInterlocuteurParFonction(interlocuteur, fonctions);
  if (!trouve) throw Exception(SInterlocuteurNonTrouve);
  return trouve;
}

RefPtr<IInterlocuteur> ChercherInterlocuteurPublie(uint32_t fonctions, uint32_t fonctionsPublication) {
  RefPtr<IGestionnaireInterlocuteurs> gestionnaire;
  if (!TSingletonDictionnaireExtensions::TryGet(gestionnaire)) return nullptr;
  // A direct publication wins over a connected target. When neither mask is published, the search
  // below receives an empty pointer and returns none.
  if (RefPtr<IInterlocuteur> publie = gestionnaire->GetInterlocuteurPublie(fonctions)) return publie;
  RefPtr<IInterlocuteur> publication = gestionnaire->GetInterlocuteurPublie(fonctionsPublication);
  return ChercherInterlocuteurParFonction(publication.get(), fonctions);
}

RefPtr<IInterlocuteur> TFournisseurInterlocuteur::GetInterlocuteur(uint32_t fonctions) {
  if (FInterlocuteur && Satisfait(FInterlocuteur.get(), fonctions)) return FInterlocuteur;
  return GetInterlocuteurParFonction(FInterlocuteur.get(), fonctions);
}

RefPtr<IInterlocuteur> TFournisseurInterlocuteur::ChercherInterlocuteur(uint32_t fonctions) {
  return ChercherInterlocuteurParFonction(FInterlocuteur.get(), fonctions);
}

RefPtr<IInterlocuteur> TFournisseurInterlocuteurPublic::GetInterlocuteur(uint32_t fonctions) {
  RefPtr<IInterlocuteur> trouve = ChercherInterlocuteurPublie(fonctions, FFonctionsPublication);
  if (!trouve) throw Exception(SInterlocuteurNonTrouve);
  return trouve;
}

RefPtr<IInterlocuteur> TFournisseurInterlocuteurPublic::ChercherInterlocuteur(uint32_t fonctions) {
  return ChercherInterlocuteurPublie(fonctions, FFonctionsPublication);
}

TGestionnaireInterlocuteurs::TGestionnaireInterlocuteurs()
    : TAvecInterfaces(true), FPublies(std::make_shared<const TypeInterlocuteurs>()) {}

TGestionnaireInterlocuteurs::~TGestionnaireInterlocuteurs() {
  try {
    Vider();
  } catch (...) {
    // An interlocutor failing to deactivate must not stop the others' release.
  }
}

void TGestionnaireInterlocuteurs::Publier(IInterlocuteur* interlocuteur) {
  const std::shared_ptr<const TypeInterlocuteurs> publies = FPublies;
  const uint32_t fonctions = interlocuteur->GetFonctions();
  // Checked before anything is changed, so a refusal leaves the list as it was. With functions 3
  // published, a newcomer with 6 shares bit 2 and is refused; publishing the same interlocutor
  // twice is refused too, unless its functions are 0.
  for (const RefPtr<IInterlocuteur>& publie : *publies)
    if (publie->GetFonctions() & fonctions) throw Exception(SInterlocuteursMemesFonctions);
  auto copie = std::make_shared<TypeInterlocuteurs>(*FPublies);
  copie->push_back(RefPtr<IInterlocuteur>(interlocuteur));
  // Only the pointer is swapped; holders of the previous array, including callers of Publies, go
  // on reading it unchanged.
  FPublies = std::move(copie);
}

RefPtr<IInterlocuteur> TGestionnaireInterlocuteurs::GetInterlocuteurPublie(uint32_t fonctions) {
  const std::shared_ptr<const TypeInterlocuteurs> publies = FPublies;
  for (const RefPtr<IInterlocuteur>& publie : *publies)
    if (Satisfait(publie.get(), fonctions)) return publie;
  return nullptr;
}

void TGestionnaireInterlocuteurs::Vider() {
  const std::shared_ptr<const TypeInterlocuteurs> publies = FPublies;
  for (const RefPtr<IInterlocuteur>& publie : *publies) {
    publie->Activer(false);
    publie->SetGestionDonneesAnnexes(nullptr);
  }
  // Replaced only after the loop, so code called during a deactivation still finds the
  // interlocutors as published.
  FPublies = std::make_shared<const TypeInterlocuteurs>();
}

void RelierInterlocuteurs(IInterlocuteur* a, IInterlocuteur* b) {
  // One inactive side is enough to skip both directions, so routes are never added on one side
  // only by this test.
  if (!a->EstConnecte() || !b->EstConnecte()) return;
  a->AjouterRoutes(b->ListerRoutes(a, true), b, false);
  // Listed after `a` has received the routes of `b`, so the order of these two calls matters.
  b->AjouterRoutes(a->ListerRoutes(b, true), a, false);
}

void DelierInterlocuteurs(IInterlocuteur* a, IInterlocuteur* b) {
  // No connection test here, so routes can still be withdrawn once a side has gone inactive.
  a->RetirerRoutes(b->ListerRoutes(nullptr, false), b);
  b->RetirerRoutes(a->ListerRoutes(nullptr, false), a);
}
