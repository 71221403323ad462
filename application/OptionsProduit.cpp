/*
 * Puts the global option records back to their defaults, then declares the wrapper type of each
 * one.
 */
#include "application/OptionsProduit.h"

#include "application/OptionsAdminServeur.h"
#include "application/OptionsCommunProduits.h"
#include "application/OptionsCommunProduitsFichiersInternet.h"
#include "application/OptionsDebug.h"
#include "application/OptionsLibrairies.h"

void InitialiserOptionsProduit() {
  OptionsLibrairies = OptionsLibrairiesParDefaut();
  OptionsCommunProduits = OptionsCommunProduitsParDefaut();
  OptionsCommunProduitsFichiersInternet = OptionsCommunProduitsFichiersInternetParDefaut();
  OptionsAdminServeur = OptionsAdminServeurParDefaut();
  // Must follow the reset of OptionsLibrairies: its debug field chooses between the two sets of
  // debug values, and read earlier it would still hold the previous setting.
  OptionsDebug = OptionsLibrairies.debug ? OptionsDebugValeursDebug() : OptionsDebugParDefaut();
  Declarer<TOptionsWrapperLibrairies>();
  Declarer<TOptionsWrapperCommunProduits>();
  Declarer<TOptionsWrapperCommunProduitsFichiersInternet>();
  Declarer<TOptionsWrapperAdminServeur>();
  Declarer<TOptionsWrapperDebug>();
}
