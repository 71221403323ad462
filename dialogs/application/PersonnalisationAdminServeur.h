// What the console's application object hands its main window: the look of
// the console and how its managed servers are made (filled by the console's
// final application class), the root managed entity, and the window's
// dependencies. The main window lives above this library; it registers its
// maker here (`EnregistrerFabriqueFormePrincipaleAdminServeur`) and the
// application object creates the window through it. Main thread only.
#pragma once

#include <cstdint>

#include "administration/discovery/GestionServeursAdministres.h"
#include "drawing/colours/TypeJeuCouleur.h"
#include "internet/httpserver/Type_ParamConfigAdminWindows.h"
#include "platform/core/ResString.h"
#include "platform/forms/core/Types.h"

struct IGestionSkin;
struct IMonsieurFiche;
struct ISessionsClientsHttp;
struct IVerrouillageAdministrationAuthentification;
namespace forms {
class TCustomForm;
}

NV_RESOURCESTRING(SConfirmationSuppressionServeurSansSWin, u"Confirmez-vous la suppression de ce serveur ?");
NV_RESOURCESTRING(SConfirmationSuppressionServeurAvecSWin,
                  u"Confirmez-vous la suppression de ce serveur ainsi que le service windows associé ?");

// The look of the console.
struct TypePersonnalisationAffichage {
  String NomImageProduit;
  String NomImageVerrouillage;
  String LogoEnteteFicheAssistance;
  bool StrechImageVerrouillage = false;
  String NomImageBoutonDemarrer;
  String IdentifiantMFicheDemarrer;
  TJeuxCouleurs JeuxCouleursAffichage{};
  forms::TColor CouleurFond = 0;
  String TitreMenuAjoutServeur;
  String MessageConfirmationAjoutServeur;
  String MessageConfirmationSuppressionServeurSansSWin;
  String MessageConfirmationSuppressionServeurAvecSWin;
  TypeAffichagesConfigAdminWindows OptionsAdminConfigSuppl;
  int32_t MinHeight = 0;
  int32_t MinWidth = 0;
  bool OcculterModificationLibelles = false;

  // Cleared, with the default questions before removing a server.
  void Init() {
    *this = TypePersonnalisationAffichage();
    MessageConfirmationSuppressionServeurSansSWin = LoadResString(SConfirmationSuppressionServeurSansSWin);
    MessageConfirmationSuppressionServeurAvecSWin = LoadResString(SConfirmationSuppressionServeurAvecSWin);
  }
};

// How the managed servers are made and shown. The banner instantiator is the
// main window's kind (`IInstanciateurFrameAdminServeur`), held by its base
// interface here: this library does not know that kind.
struct TypePersonnalisationInstanciationServeursAdministres {
  RefPtr<IInstanciateurGestionServeurAdministre> Instanciateur;
  RefPtr<IInterface> InstanciateurFrameBandeau;
  int32_t NombreMaximumServeurs = 0;
  bool SupporterAugmentationNombreMaximumServeurs = false;
};

// The root managed entity (owned by whoever holds the record until the set of
// administered servers takes it) and its banner instantiator.
struct TypePersonnalisationInstanciateurServeurs {
  TEntiteAdministrable* EntiteInstanciateurServeurs = nullptr;
  RefPtr<IInterface> InstanciateurFrameBandeau;
};

// What the main window takes over at its creation.
struct TypeDependancesFormePrincipaleAdminServeur {
  RefPtr<ISessionsClientsHttp> SessionsClientsHttp;
  RefPtr<IAttente> Attente;
  RefPtr<IGestionTraitementDiffere> GestionTraitementDiffere;
  RefPtr<IListeServeursAdministresADistance> ListeServeursADistance;
  RefPtr<IVerrouillageAdministrationAuthentification> Verrouillage;
  RefPtr<IGestionServeursAdministres> GestionServeurs;
  RefPtr<IGestionSkin> GestionSkin;
  RefPtr<IInformationApplication> InformationApplication;
  RefPtr<IMonsieurFiche> MonsieurFiche;
};

// The maker of the console's main window.
class TFabriqueFormePrincipaleAdminServeur {
 public:
  virtual ~TFabriqueFormePrincipaleAdminServeur() = default;
  // The window, created through the form library (owned by the application
  // object of the form library, the main form when it is the first); the
  // dependencies are the window's from then on.
  virtual forms::TCustomForm* Creer(const TypeDependancesFormePrincipaleAdminServeur& ADependances) = 0;
  // The remote mode (one server given on the command line, or the list of
  // remote servers) and the look.
  virtual void InitialiserPersonnalisation(forms::TCustomForm* AForme, bool ADistance,
                                           const TypePersonnalisationAffichage& AAffichage,
                                           const TypePersonnalisationInstanciationServeursAdministres& AServeurs,
                                           const TypePersonnalisationInstanciateurServeurs& ARacine) = 0;
};

namespace detail {
inline TFabriqueFormePrincipaleAdminServeur*& FabriqueFormePrincipaleAdminServeurEnregistree() {
  static TFabriqueFormePrincipaleAdminServeur* fabrique = nullptr;
  return fabrique;
}
}  // namespace detail

// Not owned; nullptr withdraws it (the application then shows a plain window).
inline void EnregistrerFabriqueFormePrincipaleAdminServeur(TFabriqueFormePrincipaleAdminServeur* AFabrique) {
  detail::FabriqueFormePrincipaleAdminServeurEnregistree() = AFabrique;
}
inline TFabriqueFormePrincipaleAdminServeur* FabriqueFormePrincipaleAdminServeur() {
  return detail::FabriqueFormePrincipaleAdminServeurEnregistree();
}
