/*
 * Indexes the data servers by their identifying names and guards one of them, whose number is held
 * beside the articles. That number blocks the server's deletion, returns to 0 when the table is
 * emptied and is saved in the snapshots. It is read back from a snapshot only in mono-server mode.
 */
#include "userbase/tables/TableUTI_ServeurDonnees.h"

void TXiServeurDonnees_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  FIndexGUID = CreerIndex(true, {u"GUID"});
  FIndexNomSysteme = CreerIndex(true, {u"NomSysteme"});
  FIndexNomPublie =
      CreerIndexParMethode(TProcModeIndex_(this, &TXiServeurDonnees_Base::ModeIndexNomPublie), {u"NomPublie"});
}

TypeModeIndexation TXiServeurDonnees_Base::ModeIndexNomPublie(const void* AContenu) {
  // Several servers may thus have no published name at once, while two that carry the same one
  // collide.
  return static_cast<const TypeServeurDonnees*>(AContenu)->NomPublie.empty() ? modeNonIndexe : modeUnique;
}

TypeServeurDonnees TXiServeurDonnees_Base::ArticleVide() const {
  TypeServeurDonnees a = TXiCSType::ArticleVide();
  a.Synchronise = true;
  return a;
}

uint32_t TXiServeurDonnees_Base::ChercherParNomSysteme(const String& ANomSysteme) {
  TypeServeurDonnees cle;
  cle.NomSysteme = ANomSysteme;
  return FIndexNomSysteme->Chercher(cle);
}

uint32_t TXiServeurDonnees_Base::ChercherParGUID(const String& AGUID) {
  TypeServeurDonnees cle;
  cle.GUID = AGUID;
  return FIndexGUID->Chercher(cle);
}

bool TXiServeurDonnees::SuppressionAutorisee(uint32_t ANumero) {
  return TXiServeurDonnees_Base::SuppressionAutorisee(ANumero) && ANumero != FNumeroServeurMonoServeur;
}

void TXiServeurDonnees::Vider() {
  TXiServeurDonnees_Base::Vider();
  FNumeroServeurMonoServeur = 0;
}

void TXiServeurDonnees::SauverEtat(TEtatXi& AEtat) const {
  TXiServeurDonnees_Base::SauverEtat(AEtat);
  // The cast relies on NouvelEtat creating the snapshot in this derived type.
  static_cast<TEtatXiServeurDonnees&>(AEtat).FNumeroServeurMonoServeur = FNumeroServeurMonoServeur;
}

void TXiServeurDonnees::AffecterEtat(TEtatXi& AEtat) {
  TXiServeurDonnees_Base::AffecterEtat(AEtat);
  // Outside this mode the current number stays in place, even though the snapshot carries one.
  if (FModeMonoServeur)
    FNumeroServeurMonoServeur = static_cast<const TEtatXiServeurDonnees&>(AEtat).FNumeroServeurMonoServeur;
}
