/*
 * Attaches a subscriber to a user base and takes it off again before its pointers go stale. A
 * creation event, or the base already current at construction, leads through the instantiator to a
 * new subscriber, which joins the file's events and its notification fan-outs and is handed to the
 * base's registry. Detacher undoes both subscriptions and is shared by Free, destruction and the
 * file's destruction event. FActif tells it whether there is an activation to undo, and a null
 * FNetBase that no file is left to leave.
 */
#include "userbase/management/GestionAbonnementsBaseUtilisateurs.h"

#include "communication/remote/InvocateurMultiple.h"
#include "database/bases/BaseXi.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/persistence/NetBaseUTI.h"

namespace {

// The base's fan-out of a notification interface, made on first use.
template <class I>
RefPtr<TObjInvocateurMultipleInterface> InvocateurNotificationsUTI(TBaseXi* ABase) {
  TGestionnaireInvocateursMultiples* invocateurs = ABase->Invocateurs();
  // Looked up by IID first, so unsubscribing reaches the fan-out that subscribing used instead of
  // building another.
  if (RefPtr<TObjInvocateurMultipleInterface> existant = invocateurs->TrouverInvocateurService(I::IID))
    return existant;
  RecenserInterfaceDistante<I>();
  RefPtr<IInfoServiceInvocable> description(
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<I>::TypeInterface()).get());
  return invocateurs->GetInvocateurService(description);
}

}  // namespace

// ---------------------------------------------------------------------------

void TCustomInstanciateurAbonneEvenementsBaseUtilisateurs::InstancierAbonne(TBaseXi* ABase, TNetBase* ANetBase) {
  TCustomAbonneEvenementsBaseUtilisateurs* abonne = CreerAbonne(ABase, ANetBase);
  try {
    EnregistrerAbonne(ABase, abonne);
  } catch (...) {
    // Registration failed, so no base owns the subscriber; Free also takes it off the events it
    // has joined.
    abonne->Free();
    throw;
  }
}

void TCustomInstanciateurAbonneEvenementsBaseUtilisateurs::SupprimerAbonne(TBaseXi* ABase) {
  if (ABase) DeEnregistrerAbonne(ABase);
}

// ---------------------------------------------------------------------------

TCustomAbonneEvenementsBaseUtilisateurs::TCustomAbonneEvenementsBaseUtilisateurs(TBaseXi* ABase, TNetBase* ANetBase)
    : TObjetInterfacable(false), FBase(ABase), FNetBase(ANetBase) {}

// Activer is pure virtual in this class, so it is called from here and not from the constructor,
// where the derived class does not exist yet.
void TCustomAbonneEvenementsBaseUtilisateurs::ApresConstruction() {
  TObjetInterfacable::ApresConstruction();
  if (FNetBase)
    FNetBase->GetInvocateurEvenementNetBase()->Abonner(
        TEvenementNetBase(this, &TCustomAbonneEvenementsBaseUtilisateurs::SurEvenementNetBase), false);
  Activer(true);
  // Set only once Activer has returned: if it throws, Detacher will not try to undo an activation
  // that did not complete.
  FActif = true;
}

void TCustomAbonneEvenementsBaseUtilisateurs::Free() {
  Detacher();
  TObjetInterfacable::Free();
}

void TCustomAbonneEvenementsBaseUtilisateurs::AvantDestruction() {
  TObjetInterfacable::AvantDestruction();
  try {
    Detacher();
  } catch (...) {
    // The subscriber goes in any case.
  }
}

// Activer cannot be called from here, as the derived part is already destroyed. After the file's
// destruction event FNetBase is null, so a dead file is not touched.
TCustomAbonneEvenementsBaseUtilisateurs::~TCustomAbonneEvenementsBaseUtilisateurs() {
  // Freed without Free (never here): at least off the file's events.
  if (FNetBase)
    FNetBase->GetInvocateurEvenementNetBase()->Desabonner(
        TEvenementNetBase(this, &TCustomAbonneEvenementsBaseUtilisateurs::SurEvenementNetBase));
}

void TCustomAbonneEvenementsBaseUtilisateurs::Detacher() {
  if (!FNetBase) return;
  FNetBase->GetInvocateurEvenementNetBase()->Desabonner(
      TEvenementNetBase(this, &TCustomAbonneEvenementsBaseUtilisateurs::SurEvenementNetBase));
  if (FActif) {
    // Cleared before the call, so a throw or a nested Detacher does not deactivate a second time.
    FActif = false;
    Activer(false);
  }
}

void TCustomAbonneEvenementsBaseUtilisateurs::SurEvenementNetBase(TNetBase* ANetBase,
                                                                  TypeEvenementNetBase AEvenement) {
  if (AEvenement == evt_FinLectureBase) {
    SurFinLectureBase(ANetBase, AEvenement);
  } else if (AEvenement == evt_DestructionBase) {
    // Detacher needs both pointers, the file to unsubscribe from and Base() inside Activer, so
    // they are cleared only afterwards. A later Free then finds FNetBase null and Detacher returns
    // at once.
    Detacher();
    FBase = nullptr;
    FNetBase = nullptr;
  }
}

// ---------------------------------------------------------------------------

void TAbonneTousEvenementsBaseUtilisateurs::Activer(bool AActif) {
  TBaseXi* base = Base();
  if (!base) return;
  // The object has several interfaces, so the cast picks the one to present; both branches use the
  // same pointers, so Desabonner is given what Abonner received.
  RefPtr<IInterface> synchro(static_cast<INotifieurCSBesoinSynchroUTIBaseProduit*>(this));
  RefPtr<IInterface> jetons(static_cast<INotifieurCSGestionJetonsUTI*>(this));
  if (AActif) {
    InvocateurNotificationsUTI<INotifieurCSBesoinSynchroUTIBaseProduit>(base)->Abonner(synchro, false);
    InvocateurNotificationsUTI<INotifieurCSGestionJetonsUTI>(base)->Abonner(jetons, false);
  } else {
    InvocateurNotificationsUTI<INotifieurCSGestionJetonsUTI>(base)->Desabonner(jetons);
    InvocateurNotificationsUTI<INotifieurCSBesoinSynchroUTIBaseProduit>(base)->Desabonner(synchro);
  }
}

// ---------------------------------------------------------------------------

TGestionEvenementsBaseUtilisateurs::TGestionEvenementsBaseUtilisateurs(
    RefPtr<IGestionNetBaseUtilisateurs> AGestion, RefPtr<IInstanciateurAbonneEvenementsBaseUtilisateurs> AInstanciateur)
    : FGestionNetBaseUtilisateurs(std::move(AGestion)), FInstanciateurAbonne(std::move(AInstanciateur)) {
  if (TGestionnaireInvocateursMultiples* invocateurs = FGestionNetBaseUtilisateurs->GetGestionnaireInvocateurs())
    invocateurs->GetInvocateur<void(TypeCreationBaseUtilisateurs&)>()->Abonner(
        TEvenementCreationBaseUtilisateurs(this, &TGestionEvenementsBaseUtilisateurs::SurCreationBase), false);
  // The subscription covers later creations; a base that already exists is passed to the same
  // handler by hand.
  if (FGestionNetBaseUtilisateurs->GetBase()) {
    TypeCreationBaseUtilisateurs courante;
    courante.BaseXiUTI = FGestionNetBaseUtilisateurs->GetBase();
    courante.NetBaseUTI = FGestionNetBaseUtilisateurs->GetNetBase();
    SurCreationBase(courante);
  }
}

TGestionEvenementsBaseUtilisateurs::~TGestionEvenementsBaseUtilisateurs() {
  // An exception leaving a destructor would end the program, so the removal is guarded.
  try {
    if (TBaseXiUTI* base = FGestionNetBaseUtilisateurs->GetBase())
      FInstanciateurAbonne->SupprimerAbonne(base);
  } catch (...) {
    // The follower goes in any case.
  }
  // Without this, the next creation would call a handler on a destroyed object.
  if (TGestionnaireInvocateursMultiples* invocateurs = FGestionNetBaseUtilisateurs->GetGestionnaireInvocateurs())
    invocateurs->GetInvocateur<void(TypeCreationBaseUtilisateurs&)>()->Desabonner(
        TEvenementCreationBaseUtilisateurs(this, &TGestionEvenementsBaseUtilisateurs::SurCreationBase));
}

void TGestionEvenementsBaseUtilisateurs::SurCreationBase(TypeCreationBaseUtilisateurs& AEvenement) {
  FInstanciateurAbonne->InstancierAbonne(AEvenement.BaseXiUTI, AEvenement.NetBaseUTI);
}
