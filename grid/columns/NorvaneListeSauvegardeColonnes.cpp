// The grid's part of the column settings: writing them to a store.
#include "grid/columns/DrapeauxColonnes.h"
#include "grid/columns/PersistanceColonnes.h"
#include "grid/core/ListeParente.h"
#include "grid/core/NorvaneListe.h"

void TNorvaneListe::SauverColonnes(IPersistanceColonnes* APersistance, uint8_t AFlags) {
  if (!APersistance) return;
  APersistance->SetDPIMemorise(CurrentPPI());
  // Widths are written only when the caller asks for them and the grid has goColSizing.
  const bool largeurs = (AFlags & kColonnesLargeurs) && FOptions.Contains(goColSizing);
  const int32_t nombreTris = FParente ? FParente->NombreTris() : 0;
  for (int32_t p = 0; p < FColonnesOrdonnees.Count(); ++p) {
    TAbstractInfoColonneBase* c = FColonnesOrdonnees[p];
    if (largeurs) {
      APersistance->SetTailleEnPX(c->Nom, c->Largeur);
      APersistance->SetTailleEnMM(c->Nom, c->LargeurMM);
    }
    // Ranks are stored from 1: the first ordered column, at p = 0, gets rank 1.
    if (AFlags & kColonnesRang) APersistance->SetRang(c->Nom, p + 1);
    if (AFlags & kColonnesVisibilite) APersistance->SetVisible(c->Nom, EstColonneVisible(c->Numero));
    if (AFlags & kColonnesDisponibles) APersistance->SetDisponible(c->Nom, c->Autorisee);
    if (AFlags & kColonnesEditables) APersistance->SetEditable(c->Nom, c->GetEditable());
    if (AFlags & kColonnesTris) {
      int32_t cle = -1;
      // Sort keys count from 1. The search stops at the first match, so a column named by keys 1
      // and 2 is saved with 1; without a match, cle stays -1.
      for (int32_t k = 1; k <= nombreTris && cle < 0; ++k)
        if (FParente->NomColonneTriListe(k) == c->Nom) cle = k;
      // The direction is known only from a data side.
      int8_t sens = 1;
      if (cle > 0 && FInterfaceur) sens = FInterfaceur->GetSensTri()[cle];
      // A column without a key passes false, which makes the store remove its former "Tri" and
      // "SensTri". Without a data side, AAvecSens is false, so the default direction of 1 is not
      // written.
      APersistance->SetTri(c->Nom, cle > 0, cle, FInterfaceur != nullptr, sens);
    }
  }
  if (AFlags & kColonnesCumul) APersistance->SetCumul(FParente ? FParente->NombreCumulsListe() : 0);
  if (AFlags & kColonnesNiveaux)
    APersistance->SetNiveaux(FParente ? FParente->NombreNiveauxListe() : 0,
                                FParente ? FParente->NiveauCourantListe() : 0);
}
