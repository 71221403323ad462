#include "application/InitialisationApplication.h"

#include "application/information/GestionIcu.h"
#include "application/services/ServiceAttenteMaxInterlocuteur.h"
#include "application/settings/ServiceASOptionsDynamiquesServeur.h"
#include "application/tcp/GestionDeconnexionApplicatif.h"
#include "application/update/RecensementMiseAJour.h"

void RecenserApplication() {
  InstallerLanguesUISysteme();
  RecenserServiceASOptionsDynamiquesServeur();
  RecenserPlanificateurVerificationsAttente();
  RecenserDeconnexionsApplicatives();
  RecenserMiseAJour();
}
