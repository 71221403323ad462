/*
 * Makes a known source unique within its user and kind, by system identifier and by pair of
 * labels, and requires that user to exist.
 */
#include "userbase/tables/TableUTI_SourceConnexionConnue.h"

void TXiSourceConnexionConnue_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexIdentifiantSysteme = CreerIndex(true, {u"NumeroUtilisateur", u"Genre", u"IdentifiantSysteme"});
  FIndexLibelles = CreerIndex(true, {u"NumeroUtilisateur", u"Genre", u"LibelleSysteme", u"LibelleSaisi"});
}

void TXiSourceConnexionConnue_Base::DeclarerReferencesTable() {
  DeclarerReferences(u"NumeroUtilisateur", FUtilisateurs, false);
}
