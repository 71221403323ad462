/*
 * Holds the current option record and the constant defaults it starts from.
 */
#include "application/OptionsCommunProduitsFichiersInternet.h"

namespace {
TypeOptionsCommunProduitsFichiersInternet CreerDefauts() {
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
  // Built at the first call, so the global below can be initialised from it, and so can code in
  // other source files, whatever order their globals are initialised in.
  static const TypeOptionsCommunProduitsFichiersInternet defauts = CreerDefauts();
  return defauts;
}

TypeOptionsCommunProduitsFichiersInternet OptionsCommunProduitsFichiersInternet =
    OptionsCommunProduitsFichiersInternetParDefaut();
