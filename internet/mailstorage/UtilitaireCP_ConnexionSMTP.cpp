/*
 * Keeps asking the user for complete mail settings until a sending is possible or the editor is
 * given up. Sending through the server needs no complete SMTP settings and passes at once.
 */
#include "internet/mailstorage/UtilitaireCP_ConnexionSMTP.h"

#include "internet/mailstorage/DemandeParametresInternet.h"
#include "internet/mailstorage/MessagesParametresEMail.h"
#include "internet/mailstorage/StockageParametresInternet.h"

bool TUtilitaireMailSMTP::VerificationParamSMTP() {
  RefPtr<IStockageParametresInternet> stockage = GetStockageParametresInternet();
  const TypeParametresSmtp parametres = stockage->GetParametresSmtp();
  if (parametres.ComptesExpediteur.EnvoyerSurLeServeur || !parametres.ParametresIncomplets()) return true;
  // Reads the storage again at each call, because parametres still holds the values from before
  // the editor.
  auto complets = [&] { return !stockage->GetParametresSmtp().ParametresIncomplets(); };
  if (complets()) return true;
  for (;;) {
    AfficherInformationParametresEMail(LoadResString(SCompleterParametresMessagerie));
    // Also false without an editor, which keeps this loop from running forever.
    if (!TDemandeParametresInternet::EditerParametres(stockage.get(), false, nullptr)) return false;
    if (complets()) return true;
  }
}
