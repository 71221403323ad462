#include "application/settings/OptionsProduit.h"

#include "application/settings/OptionsAdminServeur.h"
#include "application/settings/OptionsCommunProduits.h"
#include "application/settings/OptionsCommunProduitsFichiersInternet.h"
#include "application/settings/OptionsDebug.h"
#include "application/settings/OptionsLibrairies.h"

void InitialiserOptionsProduit() {
  OptionsLibrairies = OptionsLibrairiesParDefaut();
  OptionsCommunProduits = OptionsCommunProduitsParDefaut();
  OptionsCommunProduitsFichiersInternet = OptionsCommunProduitsFichiersInternetParDefaut();
  OptionsAdminServeur = OptionsAdminServeurParDefaut();
  OptionsDebug = OptionsLibrairies.debug ? OptionsDebugValeursDebug() : OptionsDebugParDefaut();
  Declarer<TOptionsWrapperLibrairies>();
  Declarer<TOptionsWrapperCommunProduits>();
  Declarer<TOptionsWrapperCommunProduitsFichiersInternet>();
  Declarer<TOptionsWrapperAdminServeur>();
  Declarer<TOptionsWrapperDebug>();
}
