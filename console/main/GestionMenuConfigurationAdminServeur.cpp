/*
 * Decides which Configuration menu actions show for one managed entity. The constructor hands the
 * entity's special folders and information to the base class, adds the complement sector, then
 * applies the starting visibility through Initialiser. Later, update handlers let the base class
 * refresh an action and then set its visibility again, so the value set here is the one that
 * stays. The entity pointer is kept without ownership and may be null.
 */
#include "console/main/GestionMenuConfigurationAdminServeur.h"

#include "administration/entities/EntiteAdministrable.h"
#include "administration/entities/GestionServeurAdministreSignale.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "application/information/I_DossierSpecial.h"
#include "application/information/I_InformationApplication.h"
#include "console/band/EcransAssistance.h"
#include "foundation/objects/DictionnaireExtensions.h"

namespace {

// The entity's kinds that carry the flag 1: the root entity (the client of
// the controller or the list of remote servers) and a local server.
constexpr uint8_t kDrapeauGenreAdministrationWindows = 1;

IDossierSpecial* DossierSpecialDe(TEntiteAdministrable* AEntite) {
  auto* signale = dynamic_cast<TGestionServeurAdministreSignale*>(AEntite);
  return signale ? signale->DossierSpecial().get() : nullptr;
}

IInformationApplication* InformationDe(TEntiteAdministrable* AEntite) {
  return AEntite ? AEntite->InformationApplication().get() : nullptr;
}

}  // namespace

// The base class is built before FEntite is set, so the folders and information come from free
// functions on the parameter. Initialiser runs last because it reads FEntite and empties the
// sector added here.
TGestionMenuConfigurationAdminServeur::TGestionMenuConfigurationAdminServeur(
    TComponent* AOwner, TEntiteAdministrable* AEntite, ISessionsClientsHttp* ASessions, IAttente* AAttente,
    const TypeAffichagesConfigAdminWindows& APagesAdminWindows)
    : TGestionMenuConfiguration(AOwner, false, false, nullptr, nullptr, DossierSpecialDe(AEntite),
                                InformationDe(AEntite), nullptr, ASessions, AAttente, APagesAdminWindows),
      FEntite(AEntite) {
  StructureMenu()->AjouterSecteurs(kSecteurConfigurationNorvane1, {kSecteurConfigurationComplement});
  StructureMenu()->SetSeparateur(kSecteurConfigurationComplement, true);
  Initialiser();
}

// Compares the whole kind, where Action_AdministrerParametresWindowsUpdate tests one bit; without
// an entity the answer is false.
bool TGestionMenuConfigurationAdminServeur::EntiteLocale() const {
  return FEntite && FEntite->GetGenreEntite() == kGenreEntiteTubeNomme;
}

void TGestionMenuConfigurationAdminServeur::Initialiser() {
  Action_GestionProfilMessagerie->SetVisible(true);
  Action_ConfigClientsHttp->SetVisible(EntiteLocale());
  Action_TesterPerformancesConnexion->SetVisible(false);
  Action_MettreAJourFichierVacances->SetVisible(false);
  Action_AdministrerParametresWindows->SetVisible(true);
  Action_AccederFichiersConfiguration->SetVisible(true);
  Action_APropos->SetVisible(true);
  // The console never asks for "A propos de la base ...".
  Action_AProposDeLaBase->SetVisible(false);
  // Entries a banner put in this sector are dropped here, so they have to be added after this
  // call.
  StructureMenu()->ViderContenu(kSecteurConfigurationComplement);
  ActualiserMenu();
}

void TGestionMenuConfigurationAdminServeur::Action_GestionProfilMessagerieUpdate(TObject* ASender) {
  TGestionMenuConfiguration::Action_GestionProfilMessagerieUpdate(ASender);
  static_cast<TAction*>(ASender)->SetVisible(false);
}

void TGestionMenuConfigurationAdminServeur::Action_AdministrerParametresWindowsUpdate(TObject* ASender) {
  TGestionMenuConfiguration::Action_AdministrerParametresWindowsUpdate(ASender);
  // A kind passes when its lowest bit is set: 3 & 1 gives 1 and shows the action, 2 & 1 gives 0
  // and hides it.
  static_cast<TAction*>(ASender)->SetVisible(FEntite &&
                                              (FEntite->GetGenreEntite() & kDrapeauGenreAdministrationWindows) != 0);
}

void TGestionMenuConfigurationAdminServeur::Action_AccederFichiersConfigurationUpdate(TObject* ASender) {
  TGestionMenuConfiguration::Action_AccederFichiersConfigurationUpdate(ASender);
  static_cast<TAction*>(ASender)->SetVisible(EntiteLocale());
}

void TGestionMenuConfigurationAdminServeur::Action_AProposUpdate(TObject* ASender) {
  TGestionMenuConfiguration::Action_AProposUpdate(ASender);
}

// The cast gives null for another kind of entity and for none; the dictionary is then asked, as it
// is when the service has no information. The local reference holds the object until the box call
// returns.
void TGestionMenuConfigurationAdminServeur::Action_AProposExecute(TObject*) {
  RefPtr<IInformationApplication> information;
  if (auto* serviceWeb = dynamic_cast<TGestionServeurAdministreServiceWebTS*>(FEntite))
    information = serviceWeb->InformationApplication();
  if (!information) TSingletonDictionnaireExtensions::TryGet(information);
  AfficherAProposDe(information.get());
}
