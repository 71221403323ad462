/*
 * Builds the root entity of the remote servers console and the chain that leads to its only tab.
 * The creation function gathers the shared services and standard texts into an entity; the entity
 * describes its tab with a frame factory; the factory creates the list frame when asked. The port,
 * list title and creation line label travel unchanged along that chain, from the entity's
 * constructor to the frame.
 */
#include "console/entities/EntiteAdministrableListeServeursADistance.h"

#include "application/information/I_DossierSpecial.h"
#include "application/information/I_InformationApplication.h"
#include "console/entities/FrameASListeServeursADistance.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/core/Format.h"

TEntiteAdministrableListeServeursADistance::TEntiteAdministrableListeServeursADistance(
    RefPtr<IVerrouillageAdministrationAuthentification> AVerrouillage,
    RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere, String ANom, String ACaptionOnglet,
    String ANomIcone, String ANomIcone64, RefPtr<IListeServeursAdministresADistance> AListe, uint16_t APortParDefaut,
    String ATitreListe, String ALibelleLigneCreation)
    : TEntiteAdministrable(std::move(AVerrouillage), std::move(AGestionTraitementDiffere), std::move(ANomIcone),
                           std::move(ANomIcone64)),
      FCaptionOnglet(std::move(ACaptionOnglet)),
      FListe(std::move(AListe)),
      FPortParDefaut(APortParDefaut),
      FTitreListe(std::move(ATitreListe)),
      FLibelleLigneCreation(std::move(ALibelleLigneCreation)) {
  // The name is set here because the base constructor is not given it.
  FNom = std::move(ANom);
  TSingletonDictionnaireExtensions::TryGet(FInformationApplication);
  TSingletonDictionnaireExtensions::TryGet(FDossierSpecial);
}

std::unique_ptr<TCollectionAffichage> TEntiteAdministrableListeServeursADistance::ConstruireAffichages() {
  auto onglets = std::make_unique<TCollectionAffichage>();
  // An empty caption falls back to the resource text, "Liste des serveurs".
  const String caption =
      FCaptionOnglet.empty() ? LoadResString(Const_AffichageAdministration_RS_AffListeServeursADistance)
                             : FCaptionOnglet;
  // The factory keeps a plain pointer to this entity, so the entity must outlive it.
  onglets->Ajouter(kOngletListeServeursADistance, caption, u"ConsoleListeServeur",
                   RefPtr<IInterface>(static_cast<IInstanciateurFrameAS*>(
                       New<TInstanciateurFrameASListeServeursADistance>(this, FPortParDefaut, FTitreListe,
                                                                          FLibelleLigneCreation)
                           .get())));
  return onglets;
}

String TEntiteAdministrableListeServeursADistance::GetLibelleVersion() {
  // Appends the mode to the inherited label: a base text "X" gives "X - Administration à
  // distance".
  return Format(u"%s - %s", {TEntiteAdministrable::GetLibelleVersion(),
                             LoadResString(EntiteAdministrableListeServeursADistance_RS_AdministrationADistance)});
}

bool TEntiteAdministrableListeServeursADistance::Deverrouiller() {
  // The entity may have been built without a lock object; unlocking then still succeeds, with
  // nothing to lift.
  if (Verrouillage()) Verrouillage()->SetVerrouille(false);
  return true;
}

TEntiteAdministrableListeServeursADistance* CreerEntiteListeServeursADistance() {
  RefPtr<IVerrouillageAdministrationAuthentification> verrouillage;
  RefPtr<IGestionTraitementDiffere> traitements;
  RefPtr<IListeServeursAdministresADistance> liste;
  // The results are not tested: a service that is not found does not stop the entity from being
  // created.
  TSingletonDictionnaireExtensions::TryGet(verrouillage);
  TSingletonDictionnaireExtensions::TryGet(traitements);
  TSingletonDictionnaireExtensions::TryGet(liste);
  return NewObject<TEntiteAdministrableListeServeursADistance>(
      verrouillage, traitements, LoadResString(EntiteAdministrableListeServeursADistance_RS_GestionServeurDistants),
      String(), u"IconeAjouterServeur", u"IconeServiceWeb64", liste, kPortServeurADistanceParDefaut, String(),
      String());
}

TInstanciateurFrameASListeServeursADistance::TInstanciateurFrameASListeServeursADistance(
    TEntiteAdministrableListeServeursADistance* AEntite, uint16_t APortParDefaut, String ATitreListe,
    String ALibelleLigneCreation)
    : TInstanciateurFrameAS(AEntite),
      FEntite(AEntite),
      FPortParDefaut(APortParDefaut),
      FTitreListe(std::move(ATitreListe)),
      FLibelleLigneCreation(std::move(ALibelleLigneCreation)) {}

TNVSkinFrame* TInstanciateurFrameASListeServeursADistance::CreerFrame(forms::TComponent* AOwner) {
  // Passes its settings without moving them, so that the same factory can create further frames
  // with the same texts.
  return TNVSkinFrame::Creer<TFrameASListeServeursADistance>(AOwner, FEntite, FPortParDefaut, FTitreListe, FLibelleLigneCreation);
}
