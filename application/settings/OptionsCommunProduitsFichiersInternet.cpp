/*
 * Builds the default web-file options once and starts the live global record as a copy of them, so
 * later changes to the global leave the reference values intact.
 */
#include "application/settings/OptionsCommunProduitsFichiersInternet.h"

namespace {
TypeOptionsCommunProduitsFichiersInternet CreerDefautsCommunProduitsFichiersInternet() {
  TypeOptionsCommunProduitsFichiersInternet o;
  o.ActiverPolling = true;
  o.DureeVieMaxPolling = 120;
  o.ActiverRegroupementJS = true;
  o.ActiverRegroupementCss = true;
  o.ActiverLectureRessource = true;
  o.TelechargementRessources.RepertoireImagesServeurLocal = u"images";
  return o;
}
}  // namespace

const TypeOptionsCommunProduitsFichiersInternet& OptionsCommunProduitsFichiersInternetParDefaut() {
  // Built on the first call, so another file's static initialiser can ask for it early.
  static const TypeOptionsCommunProduitsFichiersInternet defauts = CreerDefautsCommunProduitsFichiersInternet();
  return defauts;
}

TypeOptionsCommunProduitsFichiersInternet OptionsCommunProduitsFichiersInternet =
    OptionsCommunProduitsFichiersInternetParDefaut();
