// The pieces of the dark band along the top of the console's main window:
// the band itself, which also lets the user drag the window; the rounded
// caption-only button of its title panel; the colours of the main tool bar
// by window activation, and the band's colour painted over the window frame
// beside the tool bar, so that the band runs from edge to edge.
#pragma once

#include <cstdint>

#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/panels/NVSkinPanel.h"

class TNVToolBar;
class TNVPanelTitre;

// The bar colour of the main tool bar: the darkest of the neutral greys.
inline constexpr forms::TColor kCouleurBarreOutilsPrincipale = 0x4B4B4B;
// Its text colour in an active window, and in an inactive one.
inline constexpr forms::TColor kCouleurTexteBarreActive = 0xFFFFFF;
inline constexpr forms::TColor kCouleurTexteBarreInactive = 0xC5C5C5;
// The system command that moves a window by dragging.
inline constexpr uint32_t kCommandeDeplacementFenetre = 0xF012;

class TBorderPanel : public TNVSkinPanel {
  NV_OBJET(TBorderPanel, TNVSkinPanel);

 public:
  // 24 pixels high, along the top of AForm, parented to it.
  explicit TBorderPanel(forms::TCustomForm* AForm);

  forms::TColor CouleurBande() const { return FCouleurBande; }
  void SetCouleurBande(forms::TColor AValeur);
  forms::TCustomForm* FicheMere() const { return FFiche; }

 protected:
  void Paint() override;
  void MouseDown(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) override;

 private:
  forms::TCustomForm* FFiche;
  forms::TColor FCouleurBande = kCouleurBarreOutilsPrincipale;
};

class TBoutonSansImageEcranPrincipaux : public TNVFlatBoutonImage {
  NV_OBJET(TBoutonSansImageEcranPrincipaux, TNVFlatBoutonImage);

 public:
  // The caption is shown once the button has a parent.
  TBoutonSansImageEcranPrincipaux(TNVPanelTitre* AOwner, const String& ACaption, forms::TColor AFaceColor,
                                  forms::TColor ACouleurTexteSurvol, forms::TColor ACouleurTexteNormal);

  // Parented, the button takes its parent's height minus 4, then follows it.
  void SetParent(forms::TWinControl* AParent) override;

  forms::TColor CouleurTexteSurvol() const { return FCouleurTexteSurvol; }
  forms::TColor CouleurTexteNormal() const { return FCouleurTexteNormal; }
  const String& LibelleBouton() const { return FLibelleBouton; }
  // The caption colour for the current state.
  forms::TColor CouleurTexteEtat() const;

 protected:
  void Paint() override;
  // Whatever asks for a size, the height stays the parent's minus 4.
  bool CanResize(int& ANewWidth, int& ANewHeight) override;

 private:
  forms::TColor FCouleurTexteSurvol;
  forms::TColor FCouleurTexteNormal;
  String FLibelleBouton;
};

// Bar colour and text colour of the main tool bar by the window's activation.
void AppliquerCouleursBarreOutils(TNVToolBar* ABarre, bool AFenetreActive);
// The bar colour over the window frame: 2 pixels left of the tool bar and
// 2 inside the right frame, over the tool bar's rows. Nothing for a
// borderless form or a hidden bar.
void DessinerBordsBarreOutils(forms::TCustomForm* AForm, TNVToolBar* ABarre);
