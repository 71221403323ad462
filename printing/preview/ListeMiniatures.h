// The preview's column of page thumbnails: one column, one row per page,
// a vertical scroll bar, the owner drawing each cell and told of the row
// the user selects. The skinned list of the grid library takes its place
// once it exists; until then this control offers the few operations the
// preview asks of it (row count and height, the selection set without its
// event, made visible).
#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"

class TZoneLignesMiniatures;

// The canvas, the row and the cell's rectangle on that canvas.
using TDessinCelluleMiniature = TDelegate<void(forms::TCanvas& ACanvas, int ALigne, const forms::TRect& ACellule)>;
using TSelectionMiniature = TDelegate<void(int ALigne)>;

class TListeMiniaturesApercu : public forms::TScrollBox {
  NV_OBJET(TListeMiniaturesApercu, forms::TScrollBox);

 public:
  explicit TListeMiniaturesApercu(TComponent* AOwner);

  int NombreLignes() const { return FNombreLignes; }
  void SetNombreLignes(int AValeur);
  int HauteurLigne() const { return FHauteurLigne; }
  void SetHauteurLigne(int AValeur);
  int LargeurColonne() const { return FLargeurColonne; }
  void SetLargeurColonne(int AValeur);
  // -1 for none.
  int Selection() const { return FSelection; }
  // Without raising OnSelection.
  void SelectionnerSansEvenement(int ALigne);
  void RendreSelectionVisible();
  // The row's rectangle in the list's client area (scrolling counted).
  forms::TRect RectangleLigne(int ALigne) const;
  forms::TControl* Zone() const;

  // The column and the rows follow the density.
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

  TDessinCelluleMiniature OnDessinerCellule;
  TSelectionMiniature OnSelection;

 private:
  friend class TZoneLignesMiniatures;
  void Redimensionner();
  void Cliquee(int Y);
  TZoneLignesMiniatures* FZone;
  int FNombreLignes = 0;
  int FHauteurLigne = 160;
  int FLargeurColonne = 167;
  int FSelection = -1;
};
