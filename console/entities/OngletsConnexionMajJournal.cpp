/*
 * Connects tab names to the code that builds their frames, for the controller client and the
 * web-publication server. Each registration pairs an entity class and a tab name with a lambda
 * that receives an entity and returns an instantiator holding what the frame needs. The numbers
 * returned are collected in one list, which withdrawal walks through and empties; that same list
 * tells whether registration has already been done.
 */
#include "console/entities/OngletsConnexionMajJournal.h"

#include <vector>

#include "administration/controller/GestionServeurAdministreClientControleurServeurSecondaire.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "console/entities/FrameAS_ListePlanningsClients.h"
#include "console/entities/FrameConfigMajAS.h"
#include "console/entities/FrameJournalDesEvenementsAS.h"
#include "console/entities/FramesParametresConnexion.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "internet/sessions/SessionsClientsHttp.h"

namespace {

// The controller client's UDP search: the version numbers that must agree,
// the product kinds (the product itself) and application kinds (the
// controller) answered, as masks.
constexpr int32_t kNumerosVersionRechercheControleur = 3;
// Both masks have a single bit set: 16 is 1 << 4 and 32 is 1 << 5. Accepting a further kind means
// combining its bit with these, not replacing the value.
constexpr uint32_t kMasqueProduitsRechercheControleur = 16;
constexpr uint32_t kMasqueGenresRechercheControleur = 32;

// A function-local static is built on first call, so registration does not depend on the order in
// which other files initialise their globals.
std::vector<int>& Enregistrements() {
  static std::vector<int> numeros;
  return numeros;
}

}  // namespace

void EnregistrerOngletsConnexionMajJournal() {
  // A non-empty list means the tabs are registered; without this test a second call would register
  // each of them again.
  if (!Enregistrements().empty()) return;
  Enregistrements().push_back(EnregistrerInstanciateurFrameAS<TGestionServeurAdministreServiceWebTS>(
      u"PARAMETRESPUBLICATION", [](TEntiteAdministrable* AEntite) {
        // The cast is unchecked: the class given as template argument and the class cast to inside
        // the lambda must stay the same, here and in the registrations below.
        return RefPtr<IInstanciateurFrameAS>(New<TInstanciateurFrameTSParametresConnexionServeurSecondaireTS>(
                                                 static_cast<TGestionServeurAdministreServiceWebTS*>(AEntite))
                                                 .get());
      }));
  // Same tab name as the registration above, but another entity class: the class is what selects
  // between the two connection frames.
  Enregistrements().push_back(EnregistrerInstanciateurFrameAS<TGestionServeurAdministreClientControleurServeurSecondaire>(
      u"PARAMETRESPUBLICATION", [](TEntiteAdministrable* AEntite) {
        auto* entite = static_cast<TGestionServeurAdministreClientControleurServeurSecondaire*>(AEntite);
        // The instantiator holds its own reference to the connection manager, and passes on the
        // search criteria fixed at the top.
        return RefPtr<IInstanciateurFrameAS>(New<TInstanciateurFrameASPlanningsParametresConnexionControleurOuServeur>(
            entite, RefPtr<IGestionConnexionPlanningControleurOuServeur>(entite->GestionConnexion()),
            kNumerosVersionRechercheControleur, kMasqueProduitsRechercheControleur, kMasqueGenresRechercheControleur)
                                                 .get());
      }));
  Enregistrements().push_back(EnregistrerInstanciateurFrameAS<TGestionServeurAdministreClientControleurServeurSecondaire>(
      kOngletListePlannings, [](TEntiteAdministrable* AEntite) {
        auto* entite = static_cast<TGestionServeurAdministreClientControleurServeurSecondaire*>(AEntite);
        // These dependencies are read from the entity when the lambda runs, not at registration;
        // the lambda captures nothing, so the entity must provide all of them.
        TypeDependancesListePlannings dependances;
        dependances.GestionBase = RefPtr<IGestionBaseUtilisateurs>(
            static_cast<IGestionNetBaseUtilisateurs*>(entite->GestionBaseUtilisateurs().get()));
        dependances.Initialisateur = RefPtr<IInitialisateurContexte>(
            static_cast<IInitialisateurContexte*>(entite->InitialisateurContexte().get()));
        dependances.GenreConsole = entite->GenreConsole();
        // A publication's Windows service is named by the entity's instantiator of web-service parameters.
        dependances.Fabrique =
            FabriqueServicePublication(entite->InstanciateurParametresServiceNT(), entite->CheminExecutableServeurs());
        return RefPtr<IInstanciateurFrameAS>(New<TInstanciateurFrameListePlanningsClients>(entite, dependances).get());
      }));
  Enregistrements().push_back(EnregistrerInstanciateurFrameAS<TGestionServeurAdministreServiceWebTS>(
      u"MISEAJOUR", [](TEntiteAdministrable* AEntite) {
        return RefPtr<IInstanciateurFrameAS>(
            New<TInstanciateurConfigMajAS>(static_cast<TGestionServeurAdministreServiceWebTS*>(AEntite)).get());
      }));
  Enregistrements().push_back(EnregistrerInstanciateurFrameAS<TGestionServeurAdministreServiceWebTS>(
      u"JOURNALADMIN", [](TEntiteAdministrable* AEntite) {
        auto* entite = static_cast<TGestionServeurAdministreServiceWebTS*>(AEntite);
        RefPtr<ISessionsClientsHttp> sessions;
        // The result is not tested: the journal's instantiator is created whether or not a
        // sessions object is found in the dictionary.
        TSingletonDictionnaireExtensions::TryGet(sessions);
        return RefPtr<IInstanciateurFrameAS>(
            New<TInstanciateurJournalDesEvenements>(entite, sessions, entite->Attente(), kMasqueJournalServiceWeb).get());
      }));
}

void RetirerOngletsConnexionMajJournal() {
  // The numbers must be withdrawn before the list is cleared, as nothing else here keeps them.
  // Once it is empty, another withdrawal does nothing and a new registration can take place.
  for (int numero : Enregistrements()) DesenregistrerInstanciateurFrameAS(numero);
  Enregistrements().clear();
}
