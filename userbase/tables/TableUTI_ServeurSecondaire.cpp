/*
 * Ties each secondary server to an existing data server and finds it by GUID or by data server,
 * kind and published name. New articles start as synchronised.
 */
#include "userbase/tables/TableUTI_ServeurSecondaire.h"

void TXiServeurSecondaire_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexGUID = CreerIndex(true, {u"GUID"});
  // One index serves both the exact search on three fields and the listing on the first two, so
  // the published name has to stay last.
  FIndexServeurGenreNom = CreerIndex(true, {u"NumeroServeurDonnees", u"Genre", u"NomPublie"});
}

void TXiServeurSecondaire_Base::DeclarerReferencesTable() {
  DeclarerReferences(u"NumeroServeurDonnees", FServeursDonnees, false);
}

TypeServeurSecondaire TXiServeurSecondaire_Base::ArticleVide() const {
  TypeServeurSecondaire a = TXiCSType::ArticleVide();
  a.Synchronise = true;
  return a;
}

uint32_t TXiServeurSecondaire::NumeroDeGUID(const String& AGUID) {
  TypeServeurSecondaire cle;
  cle.GUID = AGUID;
  return FIndexGUID->Chercher(cle);
}

uint32_t TXiServeurSecondaire::NumeroDeServeurGenreNom(uint32_t ANumeroServeurDonnees,
                                                       TypeGenreServeurSecondaire AGenre, const String& ANomPublie) {
  TypeServeurSecondaire cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  cle.Genre = AGenre;
  cle.NomPublie = ANomPublie;
  return FIndexServeurGenreNom->Chercher(cle);
}

std::vector<uint32_t> TXiServeurSecondaire::NumerosDeServeurEtGenre(uint32_t ANumeroServeurDonnees,
                                                                   TypeGenreServeurSecondaire AGenre) {
  TypeServeurSecondaire cle;
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  cle.Genre = AGenre;
  // Comparing two fields returns the servers of that kind whatever their published names; the name
  // left unset in the key plays no part.
  return FIndexServeurGenreNom->GetNumeros(cle, 2);
}
