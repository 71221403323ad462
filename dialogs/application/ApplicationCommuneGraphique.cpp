/*
 * Brings the windowed application's shared services up and down, and refuses to start when the
 * user cannot write in the common data folder. Start-up runs in a fixed order: messages, common
 * start-up, screen services, folder check; shutdown undoes it in reverse. The folder check reaches
 * the user and the elevated request through two registered function pointers, either of which may
 * be null. Members record what was installed, so removal can run more than once.
 */
#include "dialogs/application/ApplicationCommuneGraphique.h"

#include <atomic>
#include <climits>

#include "application/information/I_DossierSpecial.h"
#include "application/objects/MessageSimple.h"
#include "controls/dialogs/ImplGestionMessageSimpleSkin.h"
#include "controls/hints/NVHint.h"
#include "drawing/images/ImplGestionCacheImages.h"
#include "drawing/skin/ImplGestionSkin.h"
#include "foundation/system/DroitsUtilisateurs.h"
#include "foundation/system/NVFile.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"

namespace {

// Readers load each pointer once into a local, so the null test and the call use the same value
// even if another registration comes in between.
std::atomic<TLanceurAdministrationWindows> gLanceurAdministrationWindows{nullptr};
std::atomic<TQuestionDroitsDossier> gQuestionDroitsDossier{nullptr};

}  // namespace

void EnregistrerLanceurAdministrationWindows(TLanceurAdministrationWindows ALanceur) {
  gLanceurAdministrationWindows.store(ALanceur);
}

TLanceurAdministrationWindows LanceurAdministrationWindows() { return gLanceurAdministrationWindows.load(); }

void DefinirQuestionDroitsDossier(TQuestionDroitsDossier AQuestion) { gQuestionDroitsDossier.store(AQuestion); }

TypeParamConfigAdminWindows RequeteAttributionDroits(StringView ADossier) {
  TypeParamConfigAdminWindows requete;
  requete.Titre = LoadResString(STitreAttributionDroits);
  requete.DossierConfig = String(ADossier);
  return requete;
}

void VerifierDroitsDossierDonnees(StringView ADossier) {
  // To the product's group only; a folder we may not change keeps its rights
  // and the write test decides.
  DonnerControleTotalUtilisateurs(ADossier, false);
  if (TFile::DroitReelDEcrireDansRepertoire(ADossier)) return;
  const String question =
      Format(SDroitsEcritureDossierRequis, String(ADossier)) + u"\r\n" + LoadResString(SCorrigerDroitsDossierAdministrateur);
  const TQuestionDroitsDossier demander = gQuestionDroitsDossier.load();
  const bool oui = demander ? demander(question) : DemanderConfirmation(question) == kReponseOui;
  if (oui)
    if (const TLanceurAdministrationWindows lanceur = gLanceurAdministrationWindows.load())
      lanceur(RequeteAttributionDroits(ADossier));
  // The launcher returns nothing, so only a second write test tells whether the rights were fixed.
  // A No, a missing launcher and a failed request all end here with the same exception.
  if (!TFile::DroitReelDEcrireDansRepertoire(ADossier)) throw Exception(LoadResString(SDroitsInsuffisantsDossierDonnees));
}

// Covers an object destroyed without Finaliser, for example after a start-up that threw; after
// Finaliser it finds nothing left to remove.
TApplicationCommuneGraphique::~TApplicationCommuneGraphique() { RetirerServicesGraphiques(); }

void TApplicationCommuneGraphique::Initialiser() {
  // The skinned messages first: the common start-up's failures are shown with them.
  FGestionMessagesInstallee = InstallerGestionMessageSimpleSkin();
  TApplicationCommuneNorvane::Initialiser();
  InstallerServicesGraphiques();
  RefPtr<IDossierSpecial> dossiers;
  // Without a special-folder service the check is skipped and the start-up goes on.
  if (TryGetExtension(dossiers))
    VerifierDroitsDossierDonnees(
        dossiers->Dossier(rdsDonneesCommunes, NDS_Societe, TypeOptionsDossierSpecial{odsCreer}, StringView()));
}

void TApplicationCommuneGraphique::InstallerServicesGraphiques() {
  if (!FGestionSkin) {
    FGestionSkin = RefPtr<IGestionSkin>(New<TGestionSkin>(nullptr).get());
    AjouterExtension(IGestionSkin::IID, FGestionSkin.get());
  }
  if (!FCacheImagesEnregistre) {
    RecenserGestionCacheImages();
    FCacheImagesEnregistre = true;
  }
  if (!FHintManager) FHintManager = new THintManager();
  // Hints stay as long as the mouse does.
  if (forms::TApplication* application = forms::Application()) application->SetHintHidePause(INT_MAX);
}

void TApplicationCommuneGraphique::RetirerServicesGraphiques() {
  if (FGestionSkin) {
    // Withdrawn before the member lets go of its reference, while the skin is still held.
    SupprimerExtension(IGestionSkin::IID);
    FGestionSkin = nullptr;
  }
  if (FCacheImagesEnregistre) {
    SupprimerExtension(IGestionCacheImages::IID);
    FCacheImagesEnregistre = false;
  }
  delete FHintManager;
  // Reset so that the destructor's second pass deletes a null pointer, which does nothing.
  FHintManager = nullptr;
}

void TApplicationCommuneGraphique::Finaliser() {
  RetirerServicesGraphiques();
  TApplicationCommuneNorvane::Finaliser();
  // Removed last, so messages shown during the common shutdown still have their skin.
  if (FGestionMessagesInstallee) RetirerGestionMessageSimpleSkin();
  FGestionMessagesInstallee = false;
}
