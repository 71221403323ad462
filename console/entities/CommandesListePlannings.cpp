/*
 * Computes what the publication list offers from a snapshot of its selection, without touching the
 * screen or the service. Both functions start from states that are hidden and disabled and switch
 * on what the selection allows. The button wants exactly one row, while the menu also serves
 * several and then goes by the last selected publication.
 */
#include "console/entities/CommandesListePlannings.h"

TypeEtatBoutonInstaller EtatBoutonInstaller(const TypeSelectionListePlannings& ASelection) {
  TypeEtatBoutonInstaller bouton;
  if (ASelection.NombreLignes != 1) return bouton;
  if (const TypeServeurSecondaire* p = ASelection.Publication) {
    // Any installed state but stopped, a pending or unknown one included, gives "Administrer",
    // without elevation.
    if (ASelection.ServiceInstalle && ASelection.EtatService == kServiceArrete) {
      bouton.Caption = LoadResString(SBoutonDemarrer);
      bouton.Elevation = true;
    } else if (ASelection.ServiceInstalle) {
      bouton.Caption = LoadResString(SBoutonAdministrer);
    } else {
      bouton.Caption = LoadResString(SBoutonInstaller);
      bouton.Elevation = true;
    }
    const String& poste = p->ParametresPublication.NomMachineLocal;
    // Hidden only when all three hold: with a workstation "A", this host "B" and a publication not
    // stopped, the button disappears. An unnamed workstation never hides it.
    bouton.Visible = !(!poste.empty() && poste != ASelection.NomHote && p->Etat != ES_Arrete);
  } else if (ASelection.ServeurDonneesExiste) {
    bouton.Caption = LoadResString(SCreerNouvellePublication);
    bouton.Visible = true;
  }
  return bouton;
}

TypeEtatsMenuListePlannings EtatsMenuListePlannings(const TypeSelectionListePlannings& ASelection,
                                                   bool AMenuInterneVisible) {
  TypeEtatsMenuListePlannings menu;
  if (ASelection.NombreLignes < 1) return menu;
  const TypeServeurSecondaire* p = ASelection.Publication;
  const bool installe = p && ASelection.ServiceInstalle;
  // Both flags are false in a state between the two, such as 2 (starting): the start, stop and
  // delete items are then visible but greyed.
  const bool arrete = installe && ASelection.EtatService == kServiceArrete;
  const bool demarre = installe && ASelection.EtatService == kServiceDemarre;

  menu.CreerPublication.Visible = !p && ASelection.ServeurDonneesExiste;
  menu.CreerPublication.Enabled = menu.CreerPublication.Visible;
  menu.Renommer.Visible = !ASelection.LigneServeurDonnees && p;
  // Visible implies a publication, so testing it first keeps p from being read when null.
  menu.Renommer.Enabled = menu.Renommer.Visible && p->Etat == ES_Arrete;
  menu.SupprimerPublication = menu.Renommer;
  menu.AdministrerPublication.Visible = installe && !arrete;
  menu.AdministrerPublication.Enabled = true;
  menu.DemarrerService.Visible = !ASelection.LigneServeurDonnees && installe;
  menu.DemarrerService.Enabled = !ASelection.LigneServeurDonnees && arrete;
  menu.InstallerService.Visible = p && !ASelection.ServiceInstalle;
  menu.InstallerService.Enabled = true;
  menu.ArreterService.Visible = installe;
  menu.ArreterService.Enabled = demarre;
  menu.SupprimerService.Visible = installe;
  // A running service must be stopped before it can be deleted.
  menu.SupprimerService.Enabled = arrete;
  menu.VoirGUID.Visible = AMenuInterneVisible;
  menu.VoirGUID.Enabled = ASelection.NombreLignes == 1;
  return menu;
}
