// The console's copy of the user base a server serves, read as the console's
// loading reads it (the secret asked of the server, the commands' target
// named, the controller's commands relayed to it): the tests that call the
// served user-base services see their changes in it, and read them back
// through a new copy.
#pragma once

#include "administration/entities/GestionServeurAdministre.h"
#include "administration/entities/GestionServeurAdministreSignale.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/GestionChiffrementAsymSecretChiffrementSymetriqueClient.h"
#include "communication/remote/InvocateurMultiple.h"
#include "database/journalling/GestionNotificationsCommandesModifications.h"
#include "foundation/texts/Flux.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "userbase/management/ImplInstanciateurBaseUTITSClient.h"
#include "userbase/persistence/ImplInstanciateurBaseUTIClient.h"
#include "userbase/persistence/NetBaseUTI.h"
#include "userbase/services/I_ServiceRecupBaseUtilisateurs.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

namespace nvtest {

struct TCopieBaseServie {
  explicit TCopieBaseServie(TGestionServeurAdministre* AEntite) : Invocateurs(geiAbandonner) {
    Pair = AEntite->GetInterlocuteur(8);
    if (!Pair) throw Exception(u"Pas de pair de la base utilisateurs.");
    RefPtr<IFournisseurInterlocuteur> fournisseur(New<TFournisseurInterlocuteur>(Pair));
    RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> chiffrement(
        New<TGestionChiffrementAsymSecretChiffrementSymetriqueClient>(fournisseur, 8));
    RefPtr<IInformationApplication> information = AEntite->InformationConsole();
    RefPtr<TInstanciateurBaseUTITSClient> instanciateur = New<TInstanciateurBaseUTITSClient>(
        nullptr, nullptr, nullptr, nullptr, nullptr, chiffrement, 2, information, 2, fournisseur, 1024);
    Gestion = New<TGestionBaseUtilisateurs>(information, RefPtr<IInstanciateurBase>(instanciateur.get()), &Invocateurs);
    Gestion->CreerBase();
    Gestion->GetNetBase()->VerrouillerModifications();
    // As the console's loading: the controller's commands reach the copy.
    auto* signale = dynamic_cast<TGestionServeurAdministreSignale*>(AEntite);
    if (signale && (Pair->GetFonctions() & TGestionServeurAdministreSignale::kFonctionAdministration))
      RelierNotificationsControleurBaseUTI(
          Gestion->GetBase(),
          TFournisseurInvocateursNotifications([signale](const RefPtr<IInfoServiceInvocable>& ADescription) {
            return signale->GetInvocateurNotifications(ADescription);
          }));
    else
      RelierNotificationsControleurBaseUTI(Gestion->GetBase(), Pair);
    RefPtr<IInterlocuteur> cible = New<TFournisseurInterlocuteur>(Pair)->GetInterlocuteur(0x2000);
    // With the callback the console passes: the server calls it back once the stream is made.
    TBytes octets = Pair->GetListeProxies()->GetService<IServiceRecupBaseUtilisateurs>()->RecupererBaseUtilisateurs(
        cible->GetIdentifiant(),
        RefPtr<ICallbackFinFabricationFlux>(New<TCallbackFinFabricationFluxNetBase>(Pair).get()));
    TBytesStream flux(std::move(octets));
    Gestion->LireDepuisFlux(flux);
  }
  ~TCopieBaseServie() { Gestion->LibererBase(); }
  TCopieBaseServie(const TCopieBaseServie&) = delete;
  TCopieBaseServie& operator=(const TCopieBaseServie&) = delete;

  TBaseXiUTI* Base() const { return Gestion->GetBase(); }
  uint32_t Utilisateur(const String& ALogin) const { return Base()->Utilisateurs()->ChercherParLoginTexte(ALogin); }

  TGestionnaireInvocateursMultiples Invocateurs;
  RefPtr<IInterlocuteur> Pair;
  RefPtr<TGestionBaseUtilisateurs> Gestion;
};

}  // namespace nvtest
