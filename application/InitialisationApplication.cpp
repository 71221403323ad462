#include "application/InitialisationApplication.h"

#include "application/information/GestionIcu.h"
#include "application/services/ServiceAttenteMaxInterlocuteur.h"
#include "application/settings/ServiceASOptionsDynamiquesServeur.h"
#include "application/tcp/GestionDeconnexionApplicatif.h"

void RecenserApplication() {
  InstallerLanguesUISysteme();
  RecenserServiceASOptionsDynamiquesServeur();
  RecenserPlanificateurVerificationsAttente();
  RecenserDeconnexionsApplicatives();
}
