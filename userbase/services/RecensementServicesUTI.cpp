/*
 * Declares the remote interfaces of the user base to the remote-call layer, one registration for
 * each interface type. The calls pass no result to one another, and no state is kept here.
 */
#include "userbase/services/RecensementServicesUTI.h"

#include "serialisation/calls/ConcentrateurDInterface.h"
#include "userbase/services/I_NotifieurCSBesoinSynchroUTIBaseProduit.h"
#include "userbase/services/I_NotifieurCSChangementEtatServeursUTI.h"
#include "userbase/services/I_NotifieurCSGestionJetonsUTI.h"
#include "userbase/services/I_NotifieurCSModificationDonneesRAMUTI.h"
#include "userbase/services/I_ServiceAffectationUtilisateur.h"
#include "userbase/services/I_ServiceFamilleBU.h"
#include "userbase/services/I_ServiceGroupeUtilisateurs.h"
#include "userbase/services/I_ServiceIdSourceIdentifiant.h"
#include "userbase/services/I_ServiceImportBaseUtilisateurs.h"
#include "userbase/services/I_ServiceModeleServeurDonnees.h"
#include "userbase/services/I_ServicePaysBU.h"
#include "userbase/services/I_ServiceRecupBaseUtilisateurs.h"
#include "userbase/services/I_ServiceRegionBU.h"
#include "userbase/services/I_ServiceRelationFamilleBU.h"
#include "userbase/services/I_ServiceServeurDonnees.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"
#include "userbase/services/I_ServiceSignalementNetBaseDistante.h"
#include "userbase/services/I_ServiceSousFamilleBU.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/services/I_ServiceVilleBU.h"

// A new remote interface needs both its include above and its own line here; forgetting the line
// still compiles, so nothing at build time points it out. The function keeps no flag of its own:
// calling it twice repeats all twenty registrations. An exception from one call leaves the
// following interfaces unregistered.
void RecenserServicesBaseUtilisateurs() {
  // The four notification interfaces come first.
  RecenserInterfaceDistante<INotifieurCSBesoinSynchroUTIBaseProduit>();
  RecenserInterfaceDistante<INotifieurCSChangementEtatServeursUTI>();
  RecenserInterfaceDistante<INotifieurCSGestionJetonsUTI>();
  RecenserInterfaceDistante<INotifieurCSModificationDonneesRAMUTI>();
  // The sixteen service interfaces follow, in alphabetical order like the includes, which makes it
  // easy to compare the two lists when one changes.
  RecenserInterfaceDistante<IServiceAffectationUtilisateur>();
  RecenserInterfaceDistante<IServiceFamilleBU>();
  RecenserInterfaceDistante<IServiceGroupeUtilisateurs>();
  RecenserInterfaceDistante<IServiceIdSourceIdentifiant>();
  RecenserInterfaceDistante<IServiceImportBaseUtilisateurs>();
  RecenserInterfaceDistante<IServiceModeleServeurDonnees>();
  RecenserInterfaceDistante<IServicePaysBU>();
  RecenserInterfaceDistante<IServiceRecupBaseUtilisateurs>();
  RecenserInterfaceDistante<IServiceRegionBU>();
  RecenserInterfaceDistante<IServiceRelationFamilleBU>();
  RecenserInterfaceDistante<IServiceServeurDonnees>();
  RecenserInterfaceDistante<IServiceServeurSecondaire>();
  RecenserInterfaceDistante<IServiceSignalementNetBaseDistante>();
  RecenserInterfaceDistante<IServiceSousFamilleBU>();
  RecenserInterfaceDistante<IServiceUtilisateur>();
  RecenserInterfaceDistante<IServiceVilleBU>();
}
