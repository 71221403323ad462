/*
 * Connects the assistance screens, mail forms and developer tools to the rest of the program by
 * registering functions and factory objects. InitialiserAssistance hands them over and
 * FinaliserAssistance takes them back, so a registration added to one needs its counterpart in the
 * other. The buttons start hidden and appear once they receive a provider of assistance actions.
 */
#include "assistance/InitialisationAssistance.h"

#include "assistance/about/FicheAProposDe.h"
#include "assistance/requests/ActionsAssistanceConsole.h"
#include "assistance/requests/FicheCourrierAssistance.h"
#include "assistance/requests/I_FicheCourrierAssistance.h"
#include "assistance/requests/PieceJointeJournalEvenement.h"
#include "assistance/requests/StrategieMethodeEnvoiCA.h"
#include "assistance/developer/FicheEspionStructureF11.h"
#include "assistance/developer/HtmlTVDebugger.h"
#include "assistance/developer/VisualisateurTableAffXi.h"
#include "assistance/window/FicheAssistance.h"
#include "console/band/EcransAssistance.h"
#include "console/journal/FrameJournalDesEvenements.h"
#include "drawing/skin/I_GestionSkin.h"
#include "platform/forms/core/KeyReleaseHook.h"

namespace {

// Stays hidden until AffecterFournisseur gives the button a usable provider.
TBoutonSansImageEcranPrincipaux* CreerBouton(TNVPanelTitre* APanelTitre, IGestionSkin* AGestionSkin) {
  auto* bouton = new TBoutonAssistance(APanelTitre, AGestionSkin, nullptr);
  bouton->SetVisible(false);
  return bouton;
}

// Ignores a button of another class. A null provider, or one without the expected interface,
// clears the button's provider and hides it, so the same call also serves to withdraw a provider.
void AffecterFournisseur(TBoutonSansImageEcranPrincipaux* ABouton, IInterface* AFournisseur) {
  auto* bouton = dynamic_cast<TBoutonAssistance*>(ABouton);
  if (!bouton) return;
  RefPtr<IFournisseurActionsAssistance> fournisseur;
  if (AFournisseur) Supports(AFournisseur, fournisseur);
  bouton->SetFournisseur(fournisseur.get());
  bouton->SetVisible(fournisseur != nullptr);
}

// Only the list of remote servers has its own provider; any other band value gets the server
// administration one. A new band therefore falls into the second case unless it is added here.
RefPtr<IInterface> CreerFournisseur(TEntiteAdministrable* AEntite, const String& ANomLogo,
                                    TypeBandeauAssistance ABandeau) {
  if (ABandeau == tbaListeServeursADistance)
    return RefPtr<IInterface>(static_cast<IFournisseurActionsAssistance*>(
        New<TFournisseurActionsAssistanceListeServeursADistance>(AEntite, ANomLogo).get()));
  return RefPtr<IInterface>(static_cast<IFournisseurActionsAssistance*>(
      New<TFournisseurActionsAssistanceAdminServeurTS>(AEntite, ANomLogo).get()));
}

}  // namespace

// Opens no window: it only stores function addresses and creates the factories, and the screens
// appear when the program calls them.
void InitialiserAssistance() {
  EnregistrerEcransAssistance(&CreerBouton, &AffecterFournisseur, &TFicheAProposDeTS::Afficher);
  EnregistrerCreateurFournisseurAssistance(&CreerFournisseur);
  EnregistrerEnvoiJournalAssistance(&EnvoyerJournalAssistance);
  EnregistrerFicheCourrierAssistance(&TFicheEnvoiCourrierAssistance::Afficher);
  // The control inspector opens on F11 released, with the developer option on.
  forms::SetKeyReleaseHook(&TraiterRelachementF11);
  // The lists' table viewer; it opens only with the developer options on.
  DefinirInstanciateurVisuTableAff(New<TInstanciateurVisualisateurTableAffXi>().get());
  // The HTML layout debugger, for the viewers' developer menu.
  DefinirInstanciateurTVDebugger(New<TInstanciateurTVDebugger>().get());
  // Registered separately from the preceding debugger, so FinaliserAssistance has to clear both.
  DefinirInstanciateurMemoDebugger(New<TInstanciateurMemoDebugger>().get());
}

// Replaces the registrations with empty values, so that no function or factory of the assistance
// code stays referenced afterwards.
void FinaliserAssistance() {
  DefinirInstanciateurTVDebugger(nullptr);
  DefinirInstanciateurMemoDebugger(nullptr);
  DefinirInstanciateurVisuTableAff(nullptr);
  EnregistrerEcransAssistance(nullptr, nullptr, nullptr);
  EnregistrerCreateurFournisseurAssistance(nullptr);
  EnregistrerEnvoiJournalAssistance(nullptr);
  EnregistrerFicheCourrierAssistance({});
  // InitialiserAssistance does not set this one itself, but it is cleared here with the others.
  RecenserCalculateurStrategie(nullptr);
  // The hook is removed only if it is still the one set at initialisation; a hook that has
  // replaced it stays in place.
  if (forms::KeyReleaseHook() == &TraiterRelachementF11) forms::SetKeyReleaseHook(nullptr);
}
