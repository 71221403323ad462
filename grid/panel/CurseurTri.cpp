/*
 * Ties one sort key to a column of the list, given by name or by number. A name is first resolved
 * to a number; SetNumeroColonne then settles on a usable column and hands it to AppliquerTri. Init
 * must come first, as the setters do nothing without a list.
 */
#include "grid/panel/CurseurTri.h"

#include "grid/panel/NVSkinListe.h"

void TCurseurTri::Init(int AIdxTri, TNVCustomSkinListe* AListe) {
  FNVSkinListe = AListe;
  FNumeroTri = AIdxTri;
}

String TCurseurTri::NomColonne() const {
  if (!FNVSkinListe || FNumeroColonne <= 0) return String();
  return FNVSkinListe->Liste()->NomColonneParNumero(FNumeroColonne);
}

void TCurseurTri::SetNomColonne(StringView ANom) {
  if (FNVSkinListe) SetNumeroColonne(FNVSkinListe->Liste()->NumeroParNom(ANom));
}

void TCurseurTri::SetNumeroColonne(int32_t AValeur) {
  if (!FNVSkinListe) return;
  TNorvaneListe& grille = *FNVSkinListe->Liste();
  if (AValeur <= 0 || AValeur > grille.NombreColonnes()) return;
  int32_t choisie = 0;
  // A usable column is taken at once; SurAutoriserTri is asked only about replacements.
  if (FNVSkinListe->ColonneUtilisableTri(FNumeroTri, AValeur)) {
    choisie = AValeur;
  } else {
    // The nearest usable column to the left in the column order, else to the right, that the owner accepts.
    auto essayer = [&](int32_t APosition) {
      const int32_t c = grille.NumeroColonneOrdonnee(APosition);
      if (c <= 0 || !FNVSkinListe->ColonneUtilisableTri(FNumeroTri, c)) return false;
      if (FNVSkinListe->SurAutoriserTri) {
        bool accepte = true;
        FNVSkinListe->SurAutoriserTri(FNVSkinListe, 0, 0, grille.NomColonneParNumero(c), accepte);
        if (!accepte) return false;
      }
      choisie = c;
      return true;
    };
    const int32_t depart = grille.PositionOrdonneeParNumero(AValeur);
    const int32_t derniere = static_cast<int32_t>(grille.ColonnesOrdonnees().Count());
    // From position 4 of 6 the order tried is 4, 3, 2, 1, then 5, 6, stopping at the first
    // success.
    for (int32_t p = depart; p >= 1 && choisie == 0; --p) essayer(p);
    for (int32_t p = depart + 1; p <= derniere && choisie == 0; ++p) essayer(p);
    // With no candidate the present sort stays.
    if (choisie == 0) return;
  }
  // A key moved to another column sorts ascending.
  if (choisie != FNumeroColonne) FNVSkinListe->AppliquerTri(this, choisie, 1);
}
