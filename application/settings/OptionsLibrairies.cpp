/*
 * Builds the compiled defaults of the library options, starts the global record from them and ties
 * option wrappers to records. A wrapper's constructor hands a record and the defaults to the base
 * class, which lists, loads and validates the options. After validation the debug switches are
 * passed on to the diagnostics code.
 */
#include "application/settings/OptionsLibrairies.h"

#include "foundation/diagnostics/Debogage.h"

namespace {
TypeOptionsLibrairies CreerDefautsLibrairies() {
  TypeOptionsLibrairies o;
  o.xi.decalagenumeros = cDecalageAucun;
  o.xi.IgnoreCheckCurrent = true;
  o.xi.autoriseZeroDansMasqueRecherche = true;
  o.xi.SeuilSuppressionMultiple = 20;
  o.assertions.OptionAssertThreadPrincipal = cAssertStd;
  o.assertions.OptionAssertAutreThread = cAssertStd;
  o.resultatbase.profondeurpileappels = -1;
  o.serveurhttp.ActiverKeepAlive = true;
  o.reseau.TaillePaquetsFlux = 64;
  o.Interlocuteur.DelaiAttenteMax = 30000;
  o.GestionTransfertFlux.OptimisationCacheActivee = true;
  o.GuiNorvane.DelaiEditabiliteDoubleClicMultilignes = 160;
  o.ComparaisonsParIcu = true;
  o.GestionThemesVCL.themeactif = true;
  o.GestionThemesVCL.fichier =
      u"C:\\Projets\\Produits\\TESSARO_2024_0\\CommunProduits\\Affichage\\ImplGestionSkin_Theme.vsf";
  o.SuggestionSaisieFormatRNVP.Afficher = true;
  o.AutoriserParseurListeAutomatique = true;
  return o;
}
}  // namespace

const TypeOptionsLibrairies& OptionsLibrairiesParDefaut() {
  // Built on the first call, so a global initialised earlier in another source file still gets
  // complete defaults.
  static const TypeOptionsLibrairies defauts = CreerDefautsLibrairies();
  return defauts;
}

TypeOptionsLibrairies OptionsLibrairies = OptionsLibrairiesParDefaut();

TOptionsWrapperLibrairies::TOptionsWrapperLibrairies() {
  InitialiserOptions(&OptionsLibrairies, OptionsLibrairiesParDefaut());
}

// Runs after each successful `Valider`, when every field already holds its new value. It reads the
// global record, not the trees.
void TOptionsWrapperLibrairies::RecordValide() {
  TOptionsDebogage debogage;
  debogage.OptionAssertThreadPrincipal = static_cast<uint8_t>(OptionsLibrairies.assertions.OptionAssertThreadPrincipal);
  debogage.OptionAssertAutreThread = static_cast<uint8_t>(OptionsLibrairies.assertions.OptionAssertAutreThread);
  debogage.EspionStructureNorvane = OptionsLibrairies.EspionStructureNorvane;
  DefinirOptionsDebogage(debogage);
}

// Binds `FOptions` instead of the global record, so validating this set leaves `OptionsLibrairies`
// unchanged.
TOptionsWrapperLibrairiesAS::TOptionsWrapperLibrairiesAS() {
  InitialiserOptions(&FOptions, OptionsLibrairiesParDefaut());
}
