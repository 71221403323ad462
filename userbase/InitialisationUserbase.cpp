/*
 * Gathers in one call the registrations of two service groups, four notification interfaces and
 * two annex-data classes, to be made before any of them is serialised or called remotely.
 */
#include "userbase/InitialisationUserbase.h"

#include "serialisation/calls/ConcentrateurDInterface.h"
#include "userbase/annexdata/GestionDonneesAnnexesJetonsLogin.h"
#include "userbase/annexdata/GestionDonneesAnnexesNetBase.h"
#include "userbase/login/ServiceASAuthentification.h"
#include "userbase/services/RecensementServicesUTI.h"
#include "userbase/sessions/I_AbonneDeconnexions.h"
#include "userbase/sessions/I_NotifImpactSessionsUtilisateur.h"
#include "userbase/sessions/I_NotifSession.h"
#include "userbase/sessions/I_NotificationMessagesServeur.h"

void RecenserUserbase() {
  RecenserServicesAuthentification();
  RecenserServicesBaseUtilisateurs();
  RecenserInterfaceDistante<INotifSession>();
  RecenserInterfaceDistante<INotifImpactSessionsUtilisateur>();
  RecenserInterfaceDistante<INotificationMessagesServeur>();
  RecenserInterfaceDistante<IAbonneDeconnexions>();
  // Declaring the class is enough: each instance finds its collaborators in the reader's context
  // when its Deserialiser runs.
  DeclarerClasseSerialisable<TGestionDonneesAnnexesNetBase>();
  DeclarerClasseSerialisable<TGestionDonneesAnnexesJetonsLogin>();
}
