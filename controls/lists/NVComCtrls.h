// The skinned drop-down list TNVComboBox (owner drawing of its items and of
// its closed box, a placeholder while nothing is chosen, a drop-down list
// as wide as its widest item, the full text as hint when cut), the page
// control TNVPageControl (20-pixel tabs), the scroll box TNVScrollBox (bars
// by its own rule, wheel, scroll events, one notification after a burst of
// resizes) and the tool bar TNVToolBar (buttons in the colours of a colour
// set).
#pragma once

#include "controls/forms/RedimensionnementDiffere.h"
#include "drawing/colours/TypeJeuCouleur.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Themes.h"

using TNVDrawItem = TDelegate<void(forms::TWinControl* AControl, forms::TCanvas* ACnvs, int AIndex, int AItemWidth,
                                   int AItemHeight, const forms::TRect& ATxtRect, forms::TOwnerDrawState AState)>;
using TNVCalcItemWidth = TDelegate<int(forms::TWinControl* AControl, forms::TCanvas* ACnvs, int AIndex)>;

class TNVCustomComboBox : public forms::TCustomComboBox {
  NV_OBJET(TNVCustomComboBox, forms::TCustomComboBox);

 public:
  // A drop-down list, 60 x 20, 30 rows when open, hints on.
  explicit TNVCustomComboBox(TComponent* AOwner);

  TNVDrawItem OnComboBoxDrawItem;
  TNVDrawItem OnClosedBoxDrawItem;
  TNVCalcItemWidth OnCalcItemWidth;

  const String& DefaultText() const { return FDefaultText; }
  void SetDefaultText(StringView S);
  // The design item height (20 at 96 pixels per inch).
  int ItemHeightNV() const { return FItemHeight; }
  // The widest item (or Text without items), a vertical scroll bar and 10.
  int GetMaxItemWidth();
  // The index of S in Items, made the selection when found; -1 otherwise.
  int SelectItemByText(StringView S);
  void PrendreFocus();
  // Whether the placeholder shows now.
  bool PlaceholderVisible() const;
  // The rectangle of the last item drawn.
  const forms::TRect& DernierRectElement() const { return FDernierRectElement; }
  bool LargeurListeARecalculer() const { return FLargeurListeARecalculer; }

  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void CreateWnd() override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;
  void DropDown() override;
  void DrawItem(int AIndex, const forms::TRect& ARect, forms::TOwnerDrawState AState) override;
  void PaintWindow(forms::TCanvas& ACanvas) override;

 private:
  void ElementsChanges();
  int FItemHeight = 20;
  bool FLargeurListeARecalculer = true;
  String FDefaultText;
  forms::TRect FDernierRectElement{};
};

class TNVComboBox : public TNVCustomComboBox {
  NV_OBJET(TNVComboBox, TNVCustomComboBox);

 public:
  using TNVCustomComboBox::TNVCustomComboBox;
};

// The theme leaves the drop-down list to the combo's own item drawing.
class TNVComboBoxStyleHook : public forms::TComboBoxStyleHook {
  NV_OBJET(TNVComboBoxStyleHook, forms::TComboBoxStyleHook);

 public:
  using forms::TComboBoxStyleHook::TComboBoxStyleHook;
  bool ListBoxWndProc(forms::TMessage& AMessage) override;
};

class TNVPageControl : public forms::TPageControl {
  NV_OBJET(TNVPageControl, forms::TPageControl);

 public:
  explicit TNVPageControl(TComponent* AOwner);
  int HauteurOnglets() const { return FHauteurOnglets; }

 protected:
  void CreateWnd() override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  int FHauteurOnglets = 20;
};

class TNVScrollBox : public forms::TScrollBox {
  NV_OBJET(TNVScrollBox, forms::TScrollBox);

 public:
  explicit TNVScrollBox(TComponent* AOwner);

  bool DefilementMolette = true;
  forms::TScrollEvent OnHScroll;
  forms::TScrollEvent OnVScroll;
  TNotifyEvent OnPostResize;

  virtual void DoPostResize();
  // The horizontal bar shows exactly when Width is below its range, the
  // vertical one when Height is below its range.
  void AjusterBarres();

  void AlignControls(forms::TControl* AControl, forms::TRect& ARect) override;
  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void CreateWnd() override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;
  bool DoMouseWheelDown(forms::TShiftState AShift, forms::TPoint AMousePos) override;
  bool DoMouseWheelUp(forms::TShiftState AShift, forms::TPoint AMousePos) override;

 private:
  TRedimensionnementDiffere FRedimensionnement{this};
  bool FAjustement = false;
};

class TNVToolBar : public forms::TToolBar {
  NV_OBJET(TNVToolBar, forms::TToolBar);

 public:
  explicit TNVToolBar(TComponent* AOwner);

  void SetCouleurFond(forms::TColor AColor);
  const TJeuxCouleurs& JeuCouleurs() const { return FJeuCouleurs; }
  void SetJeuCouleurs(const TJeuxCouleurs& AJeu) { FJeuCouleurs = AJeu; }
  forms::TColor CouleurFondBoutons() const { return FCouleurFond; }
  // The buttons' text at rest: the bar's font colour once a screen sets it,
  // else black (the dark theme's main text colour in the dark theme).
  forms::TColor CouleurTexteBoutons();
  // A button of the bar: its whole height, filled in the state's colour,
  // its caption centred on one line.
  void DessinerBouton(forms::TToolButton* ABouton, forms::TCanvas& ACanvas, bool AChaud, bool AEnfonce);

  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void Paint() override;

 private:
  TJeuxCouleurs FJeuCouleurs;
  forms::TColor FCouleurFond;
  forms::TColor FCouleurPoliceInitiale;
};

// A tool button that a TNVToolBar draws.
class TNVToolButton : public forms::TToolButton {
  NV_OBJET(TNVToolButton, forms::TToolButton);

 public:
  using forms::TToolButton::TToolButton;
  bool Enfonce() const { return FEnfonce; }
  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void Paint() override;

 private:
  bool FEnfonce = false;
};

// The style hooks of the combo box, page control, scroll box and tool bar
// (reference counted).
void RecenserStylesListesNVComCtrls();
void RetirerStylesListesNVComCtrls();
