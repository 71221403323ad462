#include "application/InitialisationApplication.h"

#include "application/information/GestionIcu.h"
#include "application/services/ServiceAttenteMaxInterlocuteur.h"
#include "application/settings/ServiceASOptionsDynamiquesServeur.h"

void RecenserApplication() {
  InstallerLanguesUISysteme();
  RecenserServiceASOptionsDynamiquesServeur();
  RecenserPlanificateurVerificationsAttente();
}
