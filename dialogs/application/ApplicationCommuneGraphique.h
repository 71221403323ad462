// The application object of the windowed modes: above the common start-up,
// the look and the screens' services (skinned simple messages, skins, image
// cache, hints kept as long as the mouse stays), and the user's right to write
// in the program's data folder, fixed through an elevated request when
// missing; without it the start-up fails with "Droits insuffisants".
//
// The data folder belongs to the product's group (its administrators and
// services), never to every local user: its members may write there, anyone
// else is asked to get the rights fixed.
#pragma once

#include "application/objects/ApplicationCommuneNorvane.h"
#include "internet/httpserver/Type_ParamConfigAdminWindows.h"
#include "platform/core/ResString.h"

struct IGestionSkin;
class THintManager;

NV_RESOURCESTRING(SDroitsEcritureDossierRequis,
                  u"Vous devez avoir les droits en écriture sur le dossier \"%s\" pour continuer.");
NV_RESOURCESTRING(SCorrigerDroitsDossierAdministrateur,
                  u"Voulez-vous corriger les droits sur ce dossier en tant qu'administrateur Windows ?");
NV_RESOURCESTRING(STitreAttributionDroits, u"Attribution des droits");
NV_RESOURCESTRING(SDroitsInsuffisantsDossierDonnees, u"Droits insuffisants");

// What fixes the rights: the elevated Windows-administration request, which
// the console registers (it lives above this library). Without one, nothing
// is fixed.
using TLanceurAdministrationWindows = void (*)(const TypeParamConfigAdminWindows& ARequete);
void EnregistrerLanceurAdministrationWindows(TLanceurAdministrationWindows ALanceur);
// The registered one (nullptr: none).
TLanceurAdministrationWindows LanceurAdministrationWindows();

// The Yes/No question to the user (none: the simple-message service's
// confirmation); tests answer it.
using TQuestionDroitsDossier = bool (*)(StringView AQuestion);
void DefinirQuestionDroitsDossier(TQuestionDroitsDossier AQuestion);

// The request that gives the data folder's rights: titled "Attribution des
// droits", the folder as `DossierConfig`, nothing else.
TypeParamConfigAdminWindows RequeteAttributionDroits(StringView ADossier);

// The data folder's step: the folder given to the product's group when it
// is not yet; then the real right to write tested; when missing, the
// question, on Yes the elevated request, and the test again. Raises
// Exception("Droits insuffisants") when the right is still missing.
void VerifierDroitsDossierDonnees(StringView ADossier);

class TApplicationCommuneGraphique : public TApplicationCommuneNorvane {
 public:
  using TApplicationCommuneNorvane::TApplicationCommuneNorvane;
  ~TApplicationCommuneGraphique() override;

 protected:
  void Initialiser() override;
  void Finaliser() override;

  // The screens' services (skinned messages, skins, image cache, hints),
  // then, the common start-up done, the data folder's rights.
  void InstallerServicesGraphiques();
  void RetirerServicesGraphiques();

 private:
  bool FGestionMessagesInstallee = false;
  RefPtr<IGestionSkin> FGestionSkin;
  bool FCacheImagesEnregistre = false;
  THintManager* FHintManager = nullptr;
};
