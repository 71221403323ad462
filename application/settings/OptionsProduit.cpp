#include "application/settings/OptionsProduit.h"

#include "application/settings/OptionsAdminServeur.h"
#include "application/settings/OptionsCommunProduits.h"
#include "application/settings/OptionsCommunProduitsFichiersInternet.h"
#include "application/settings/OptionsDebug.h"
#include "application/settings/OptionsLibrairies.h"

void InitialiserOptionsProduit() {
  // `debug` as it stands when the initialisation begins: the library set is
  // about to restart from its defaults, where it is always off.
  const bool debugDejaActif = OptionsLibrairies.debug;
  OptionsLibrairies = OptionsLibrairiesParDefaut();
  OptionsCommunProduits = OptionsCommunProduitsParDefaut();
  OptionsCommunProduitsFichiersInternet = OptionsCommunProduitsFichiersInternetParDefaut();
  OptionsAdminServeur = OptionsAdminServeurParDefaut();
  OptionsDebug = debugDejaActif ? OptionsDebugValeursDebug() : OptionsDebugParDefaut();
  Declarer<TOptionsWrapperLibrairies>();
  Declarer<TOptionsWrapperCommunProduits>();
  Declarer<TOptionsWrapperCommunProduitsFichiersInternet>();
  Declarer<TOptionsWrapperAdminServeur>();
  Declarer<TOptionsWrapperDebug>();
}
