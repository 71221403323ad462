// The two bars a list panel puts along its grid: a vertical bar at its right
// (the built-in buttons stacked above a vertical scroll bar) and a horizontal
// bar at its bottom (two counting labels, then a horizontal scroll bar). The
// grid has no scroll bars of its own; the bars stand for them.
#pragma once

#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"

class TNVCustomSkinListe;
class TNorvaneListe;

class TNVAscenseurListe : public TNVCustomSkinPanel {
  NV_OBJET(TNVAscenseurListe, TNVCustomSkinPanel);

 public:
  TNVAscenseurListe(TComponent* AOwner, TNVCustomSkinListe* ASkinListe, forms::TScrollBarKind AKind);

  // ---- Own virtual operations
  // Places the scroll bar (and the bar's other children) in the client area.
  virtual void PlacerControles() = 0;

  TNVScrollBar* ScrollBar() const { return FScrollBar; }
  TNVCustomSkinListe* SkinListe() const { return FSkinListe; }
  // Whether the panel asked for the scroll bar (the panel's ScrollBars).
  bool ScrollBarDemandee() const { return FScrollBarDemandee; }
  void SetScrollBarDemandee(bool AValeur) { FScrollBarDemandee = AValeur; }

 protected:
  void CreateWnd() override;
  // The client area in the border colour: the children sit one pixel inside
  // and one pixel apart, so the colour shows as lines around and between them.
  void Paint() override;

  // A change while the grid edits a cell in place would move the grid under the editor.
  void AvantChangement(TObject* ASender, bool& AAccept);

  TNVCustomSkinListe* FSkinListe;
  TNVScrollBar* FScrollBar;
  bool FScrollBarDemandee = true;
};

class TNVAscenseurHListe : public TNVAscenseurListe {
  NV_OBJET(TNVAscenseurHListe, TNVAscenseurListe);

 public:
  TNVAscenseurHListe(TComponent* AOwner, TNVCustomSkinListe* ASkinListe);

  void PlacerControles() override;

  TNVLabel* LabelExtraction() const { return FLabelExtraction; }
  TNVLabel* LabelSelection() const { return FLabelSelection; }
  // Smallest left edge of the scroll bar (under the fixed columns); the panel's layout sets it.
  int GaucheMinScrollBar = 0;
  // Whether the bar hugs the grid (told by the panel's layout).
  bool Colle = true;

 private:
  TNVLabel* FLabelExtraction;
  TNVLabel* FLabelSelection;
};

class TNVAscenseurVListe : public TNVAscenseurListe {
  NV_OBJET(TNVAscenseurVListe, TNVAscenseurListe);

 public:
  TNVAscenseurVListe(TComponent* AOwner, TNVCustomSkinListe* ASkinListe);

  void PlacerControles() override;

  // After PlacerControles, the height taken by the stacked buttons (where the scroll bar starts).
  int HauteurBoutons() const { return FHauteurBoutons; }
  // The smallest height that shows the buttons and a usable scroll bar.
  int HauteurMinimale() const;

 private:
  int FHauteurBoutons = 0;
};
