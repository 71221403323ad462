// The prompts that make sure the workstation's mail settings allow a sending
// before a screen sends mail. Main thread, through the storage published in
// the extension dictionary.
//
// - TDemandeParametresInternet::EditerParametres opens the settings editor
//   on the storage's settings and writes them back when the user validates.
// - ObtenirParametresEmailPourEnvoi: the sending objects, after the editor
//   when the settings are incomplete or the refresh of the tokens failed
//   (that failure is shown first); the silent abort (EAbort) with the reason
//   when the user leaves the editor without validating.
#pragma once

#include "internet/mailsettings/I_StockageParametresInternet.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SActualisationJetonsOAuthEchouee,
                  u"L'actualisation des jetons OAuth pour l'envoi des e-mails a échoué.");

class TCustomTraceur;

class TDemandeParametresInternet {
 public:
  TDemandeParametresInternet() = delete;
  // Whether the user validated the editor; the settings are then written.
  // Without an editor nobody is asked: false.
  static bool EditerParametres(IStockageParametresInternet* AStockageParametresInternet,
                               bool AMasquerCopieSauvegardeMail, TCustomTraceur* ATraceur);
};

TypeParametresEmail ObtenirParametresEmailPourEnvoi();
