/*
 * Builds the frame of the users tab for a managed server and ties that construction to the display
 * engine. Registration hands the engine a lambda which, given an entity, gathers its user base and
 * functional rights into an instantiator; CreerFrame later turns these into a frame. One
 * registration number, shared by the registering and withdrawing functions, records whether the
 * tab is registered, so repeating either call does nothing.
 */
#include "console/entities/InstanciateurFrameTSUtilisateurs.h"

#include "administration/controller/GestionServeurAdministreClientControleurServeurSecondaire.h"
#include "platform/core/Exception.h"
#include "userbase/management/GestionDroitsFonctionnelsAdmin.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "userscreens/users/FicheTSUtilisateurs.h"
#include "userscreens/users/GestionASParametresAffichage.h"

namespace {

// -1 means not registered; both functions below take zero or more as a live registration, so 0 is
// a valid number.
int& EnregistrementOngletUtilisateurs() {
  static int numero = -1;
  return numero;
}

}  // namespace

TInstanciateurFrameTSUtilisateurs::TInstanciateurFrameTSUtilisateurs(
    TEntiteAdministrable* AEntite, RefPtr<IGestionBaseUtilisateurs> AGestionBase,
    RefPtr<IGestionDroitsFonctionnelsAdmin> ADroitsFonctionnels, uint8_t APages)
    : TInstanciateurFrameAS(AEntite),
      FGestionBase(std::move(AGestionBase)),
      FDroitsFonctionnels(std::move(ADroitsFonctionnels)),
      FPages(APages) {}

TInstanciateurFrameTSUtilisateurs::~TInstanciateurFrameTSUtilisateurs() = default;

TNVSkinFrame* TInstanciateurFrameTSUtilisateurs::CreerFrame(forms::TComponent* AOwner) {
  // The test accepts the wider managed-server class, not just the controller client, which is why
  // the next cast may give null without being an error.
  if (!dynamic_cast<TGestionServeurAdministre*>(Entite())) throw EInvalidCast(u"Transtypage de classe incorrect");
  // The users list's display settings: one per entity, among its companions,
  // kept in the console's settings file with the entity's connection.
  auto* client = dynamic_cast<TGestionServeurAdministreClientControleurServeurSecondaire*>(Entite());
  // Only a controller client supplies a settings store; for another managed server the display
  // settings are obtained with a null one.
  TGestionASParametresAffichage* parametres = TGestionASParametresAffichage::Obtenir(
      Entite(), FGestionBase,
      RefPtr<IPersistanceParametresApplicatif>(client ? client->PersistanceParametres() : nullptr));
  return TNVSkinFrame::Creer<TFrameASUtilisateursPlanning>(AOwner, Entite(), FGestionBase, FDroitsFonctionnels, parametres, FPages,
                                          nullptr);
}

void EnregistrerOngletUtilisateurs() {
  if (EnregistrementOngletUtilisateurs() >= 0) return;
  EnregistrementOngletUtilisateurs() = EnregistrerInstanciateurFrameAS<TGestionServeurAdministreClientControleurServeurSecondaire>(
      kOngletUtilisateurs, [](TEntiteAdministrable* AEntite) {
        // static_cast checks nothing at run time: it relies on the engine passing an entity of the
        // class named in this registration.
        auto* entite = static_cast<TGestionServeurAdministreClientControleurServeurSecondaire*>(AEntite);
        return RefPtr<IInstanciateurFrameAS>(
            New<TInstanciateurFrameTSUtilisateurs>(
                entite,
                RefPtr<IGestionBaseUtilisateurs>(
                    static_cast<IGestionNetBaseUtilisateurs*>(entite->GestionBaseUtilisateurs().get())),
                RefPtr<IGestionDroitsFonctionnelsAdmin>(
                    static_cast<IGestionDroitsFonctionnelsAdmin*>(entite->DroitsFonctionnels().get())),
                kPagesOngletUtilisateurs)
                .get());
      });
}

void RetirerOngletUtilisateurs() {
  if (EnregistrementOngletUtilisateurs() < 0) return;
  DesenregistrerInstanciateurFrameAS(EnregistrementOngletUtilisateurs());
  // Back to -1, so that a later registration is not taken for a repeat.
  EnregistrementOngletUtilisateurs() = -1;
}
