/*
 * Lets the user correct the mail settings and hands out the objects a sending needs. The editor
 * works on a local copy of the storage's settings, which is written back only on validation.
 * Before a sending, completeness is checked first and the OAuth refresh second; either failure
 * leads to the editor, and giving that up ends in EAbort.
 */
#include "internet/mailstorage/DemandeParametresInternet.h"

#include "internet/mailstorage/MessagesParametresEMail.h"
#include "internet/mailstorage/StockageParametresInternet.h"
#include "platform/core/Exception.h"

bool TDemandeParametresInternet::EditerParametres(IStockageParametresInternet* AStockageParametresInternet,
                                                  bool AMasquerCopieSauvegardeMail, TCustomTraceur* ATraceur) {
  RefPtr<IEditeurParametresEMails> editeur = AStockageParametresInternet->GetEditeurParametresEMails();
  TypeParametresSmtp parametres = AStockageParametresInternet->GetParametresSmtp();
  RefPtr<IInterface> contexte = AStockageParametresInternet->GetContexteEditeur();
  RefPtr<IGestionnaireMethodeEnvoiEMail> gestionnaire = AStockageParametresInternet->GetGestionnaireMethodeEnvoi();
  if (!editeur) return false;
  uint8_t drapeaux = AMasquerCopieSauvegardeMail ? kDrapeauEditeurMasquerCopieSauvegarde : 0;
  if (AStockageParametresInternet->GetOptions() & kOptionStockageEditeurDrapeau1) drapeaux |= kDrapeauEditeurOption1;
  const bool valide = editeur->Editer(parametres, gestionnaire.get(), drapeaux, ATraceur, contexte.get());
  if (valide) AStockageParametresInternet->SetParametresSmtp(parametres);
  return valide;
}

TypeParametresEmail ObtenirParametresEmailPourEnvoi() {
  RefPtr<IStockageParametresInternet> stockage = GetStockageParametresInternet();
  // A non-empty raison doubles as the sign that the editor must open. The refresh, which may wait,
  // is tried only for complete settings.
  String raison;
  if (stockage->GetParametresSmtp().ParametresIncomplets()) {
    raison = LoadResString(SParametresEnvoiEMailIncomplets);
  } else if (stockage->MettreAJourJetonsOAuth(true) == ejoActualisationImpossible) {
    raison = LoadResString(SActualisationJetonsOAuthEchouee);
    AfficherInformationParametresEMail(raison);
  }
  if (!raison.empty() && !TDemandeParametresInternet::EditerParametres(stockage.get(), false, nullptr))
    throw EAbort(raison);
  // GetParametresEmail checks the settings again, so validating the editor with settings that are
  // still incomplete throws here.
  return stockage->GetParametresEmail();
}
