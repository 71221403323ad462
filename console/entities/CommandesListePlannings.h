// What the list of publications offers for its selection: the action
// button under the list and the items of its context menu, each visible or
// not, enabled or not, from what is selected and the state of the selected
// publication's Windows service. The frame reads these states and shows them.
#pragma once

#include <cstdint>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"

NV_RESOURCESTRING(SBoutonDemarrer, u"Démarrer");
NV_RESOURCESTRING(SBoutonAdministrer, u"Administrer");
NV_RESOURCESTRING(SBoutonInstaller, u"Installer");
NV_RESOURCESTRING(SCreerNouvellePublication, u"Créer une nouvelle publication");
NV_RESOURCESTRING(SMenuRenommer, u"Renommer...");
NV_RESOURCESTRING(SMenuAdministrerPublication, u"Administrer la publication");
NV_RESOURCESTRING(SMenuSupprimerPublication, u"Supprimer la publication sélectionnée");
NV_RESOURCESTRING(SMenuDemarrerService, u"Démarrer le service windows associé");
NV_RESOURCESTRING(SMenuInstallerService, u"Installer en tant que service windows");
NV_RESOURCESTRING(SMenuArreterService, u"Arrêter le service Windows associé");
NV_RESOURCESTRING(SMenuSupprimerService, u"Supprimer le service Windows associé");
NV_RESOURCESTRING(SMenuVoirGUID, u"Voir le GUID");

// The Service Control Manager's states the list tells apart.
inline constexpr uint32_t kServiceArrete = 1;
inline constexpr uint32_t kServiceDemarre = 4;

// The selection as the commands see it.
struct TypeSelectionListePlannings {
  int32_t NombreLignes = 0;                            // rows selected
  bool LigneServeurDonnees = false;                    // a data-server row among them
  bool ServeurDonneesExiste = false;                   // the last selected data server exists
  const TypeServeurSecondaire* Publication = nullptr;  // the last selected publication, when it exists
  bool ServiceInstalle = false;                        // its Windows service
  uint32_t EtatService = 0;                            // and that service's state
  String NomHote;                                      // this machine's full host name
};

struct TypeEtatBoutonInstaller {
  bool Visible = false;
  String Caption;
  // The action needs the administrators' rights (the shield, unless the
  // console already has them).
  bool Elevation = false;
};

// Hidden unless exactly one row is selected; on a publication "Démarrer"
// (installed, stopped), "Administrer" (installed, not stopped) or
// "Installer", hidden while it runs on another workstation; on a data server,
// "Créer une nouvelle publication".
TypeEtatBoutonInstaller EtatBoutonInstaller(const TypeSelectionListePlannings& ASelection);

struct TypeEtatCommande {
  bool Visible = false;
  bool Enabled = false;
};

// The context menu's items, in the menu's order (the separators are the
// menu's); the Windows-service items carry the shield.
struct TypeEtatsMenuListePlannings {
  TypeEtatCommande CreerPublication, Renommer, AdministrerPublication, SupprimerPublication;
  TypeEtatCommande DemarrerService, InstallerService, ArreterService, SupprimerService;
  TypeEtatCommande VoirGUID;
};

// `AMenuInterneVisible`: the internal-use menu is shown ("Voir le GUID").
TypeEtatsMenuListePlannings EtatsMenuListePlannings(const TypeSelectionListePlannings& ASelection,
                                                   bool AMenuInterneVisible);
