/*
 * Supplies two reference sets of debug options: the normal defaults, and a debug set made of those
 * defaults with twelve more switches turned on. Each is built on first request and returned by
 * const reference, and the global record is initialised as a copy of the defaults.
 */
#include "application/settings/OptionsDebug.h"

namespace {
TypeOptionsDebug CreerDefautsDebug() {
  TypeOptionsDebug o;
  o.TimeoutResoluteurIntegre = 180;
  o.MaxSemaineResoluteurExpress_Cumulables = 1;
  o.MaxSemaineResoluteurExpress_Variables = 3;
  o.NombreMaxEvaluationsFenetreSelectionCours = 500000;
  o.repartiteur_salles.LimiteBacktrackingRepartitionSalles = 1000;
  o.repartiteur_salles.LimiteCombinatoireReaffectation = 2000;
  o.repartiteur_salles.MaxDeposeOptimiseur = u"4,3,2";
  o.PenaliteSemaineContrainteOrdonnancement = 10;
  o.ActiverVerificateurBaseAuDemarrage = true;
  o.ActiverImportRNCP = true;
  return o;
}

TypeOptionsDebug CreerValeursDebug() {
  // Starting from the defaults keeps limits and timeouts equal in both sets, and a default added
  // above carries over to this one.
  TypeOptionsDebug o = CreerDefautsDebug();
  o.NumeroCoursDansColonne = true;
  o.NumeroCoursDansBloc = true;
  o.NumeroCoursDansFicheCours = true;
  o.PageDebogageServiceWeb = true;
  o.NumeroOrdrePeriodeVisible = true;
  o.AvecEspaceMobileAppariteur = true;
  o.GenrationPourHebergementAvecMessage = true;
  o.DebugOngletNotation = true;
  o.InhiberChiffrementQCM = true;
  o.DebugAffichageSelectionCoursHint = true;
  o.DebugOngletEvaluationsEtudiants = true;
  o.DebugAbsencesRetardsDispenses = true;
  return o;
}
}  // namespace

const TypeOptionsDebug& OptionsDebugParDefaut() {
  static const TypeOptionsDebug defauts = CreerDefautsDebug();
  return defauts;
}

const TypeOptionsDebug& OptionsDebugValeursDebug() {
  static const TypeOptionsDebug valeurs = CreerValeursDebug();
  return valeurs;
}

TypeOptionsDebug OptionsDebug = OptionsDebugParDefaut();
