/*
 * Turns a server's notifications into calls on progress forms that the entity keeps, not this
 * object. Each notification carries a GUID: Instancier adds a form under it, Liberer removes it,
 * and the others look it up through Progression and act only when one is found. The entity pointer
 * is not counted, so Detacher must empty it before the entity goes; from then on every
 * notification is ignored.
 */
#include "administration/entities/AbonneNotificationsProgression.h"

#include "administration/entities/GestionServeurAdministreSignale.h"

TAbonneNotificationsProgression::TAbonneNotificationsProgression(TGestionServeurAdministreSignale* AEntite)
    : TAvecInterfaces(true), FEntite(AEntite) {}

RefPtr<IProgression> TAbonneNotificationsProgression::Progression(const GUID& AIdentifiant) {
  // The reference starts empty and the result of TryGetProgression is not tested: a detached
  // entity or an unknown GUID shows as a null return, which callers must check.
  RefPtr<IProgression> progression;
  if (FEntite) FEntite->TryGetProgression(AIdentifiant, progression);
  return progression;
}

void TAbonneNotificationsProgression::Instancier(const GUID& AIdentifiant, TNVPatienceOptions AOptions,
                                                 const String& ACaption) {
  // Tested before the screens are asked for anything, so no form is created that nobody would
  // hold.
  if (!FEntite) return;
  FEntite->AjouterProgression(AIdentifiant, EcransAdministration()->CreerProgression(AOptions, ACaption));
}

void TAbonneNotificationsProgression::Liberer(const GUID& AIdentifiant) {
  if (FEntite) FEntite->RetirerProgression(AIdentifiant);
}

void TAbonneNotificationsProgression::Afficher(const GUID& AIdentifiant) {
  RefPtr<IProgression> progression = Progression(AIdentifiant);
  // A form found proves FEntite is set, since Progression returns null without it; the form must
  // therefore be tested first. A request dropped here is not remembered.
  if (progression && FEntite->ActualisationActive() && !EcransAdministration()->FenetrePrincipaleMinimisee())
    progression->Afficher();
}

void TAbonneNotificationsProgression::Masquer(const GUID& AIdentifiant) {
  // The entity is refreshed only when a form was really found.
  if (RefPtr<IProgression> progression = Progression(AIdentifiant)) {
    progression->Masquer();
    FEntite->ForcerActualisation();
  }
}

void TAbonneNotificationsProgression::SetChangeTitre(const GUID& AIdentifiant, const String& ATexte) {
  if (RefPtr<IProgression> progression = Progression(AIdentifiant)) progression->SetTitre(ATexte);
}

void TAbonneNotificationsProgression::SetTexteInfo(const GUID& AIdentifiant, const String& ATexte) {
  if (RefPtr<IProgression> progression = Progression(AIdentifiant)) progression->SetTexteInfo(ATexte);
}

// Values also reach a form that is not shown: only Afficher looks at the refresh service and the
// window.
void TAbonneNotificationsProgression::SetValeur(const GUID& AIdentifiant, int32_t AValeur) {
  if (RefPtr<IProgression> progression = Progression(AIdentifiant)) progression->SetValeur(AValeur);
}

void TAbonneNotificationsProgression::SetValeurMin(const GUID& AIdentifiant, int32_t AValeurMin) {
  if (RefPtr<IProgression> progression = Progression(AIdentifiant)) progression->SetValeurMin(AValeurMin);
}

void TAbonneNotificationsProgression::SetValeurMax(const GUID& AIdentifiant, int32_t AValeurMax) {
  if (RefPtr<IProgression> progression = Progression(AIdentifiant)) progression->SetValeurMax(AValeurMax);
}

void TAbonneNotificationsProgression::SetOptions(const GUID& AIdentifiant, TNVPatienceOptions AOptions) {
  if (RefPtr<IProgression> progression = Progression(AIdentifiant)) progression->SetOptions(AOptions);
}
