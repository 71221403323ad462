// The colour dialog: TNVColorDialog has the shape of the system's colour
// dialog (Color, CustomColors, Options, Execute) and shows the program's own
// skinned picker, TNVPickColorDialog: a palette of 61 hexagonal cells, 16
// custom-colour slots, a hue/saturation field with a luminance gradient and
// slider, and hue, saturation, luminance, red, green and blue edits.
// Colours are 32-bit values in blue-green-red order; the custom colours are
// kept as the system dialog keeps them: one "Color%s=%.8x" line per slot,
// slots A to P, an empty slot white.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "controls/forms/NVSkinForm.h"
#include "drawing/colours/NVCouleursHLS.h"
#include "platform/forms/core/Types.h"
#include "platform/loop/StringList.h"

namespace forms {
class TBitmap;
class TImage;
class TLabel;
class TPanel;
}  // namespace forms
class TNVButton;
class TNVLabel;
class TNVNumericEdit;
class TNVSkinPanel;

NV_RESOURCESTRING(SNVCouleurTitre, u"Choix de couleur");
NV_RESOURCESTRING(SNVCouleurTeinte, u"Teinte");
NV_RESOURCESTRING(SNVCouleurSaturation, u"Saturation");
NV_RESOURCESTRING(SNVCouleurLuminance, u"Luminance");
NV_RESOURCESTRING(SNVCouleurRouge, u"Rouge");
NV_RESOURCESTRING(SNVCouleurVert, u"Vert");
NV_RESOURCESTRING(SNVCouleurBleu, u"Bleu");
NV_RESOURCESTRING(SNVCouleurAncienne, u"Ancienne");
NV_RESOURCESTRING(SNVCouleurNouvelle, u"Nouvelle");
NV_RESOURCESTRING(SNVCouleursPersonnalisees, u"Couleurs personnalisées");
NV_RESOURCESTRING(SNVCouleurOK, u"OK");
NV_RESOURCESTRING(SNVCouleurAnnuler, u"Annuler");
NV_RESOURCESTRING(SNVCouleurAide, u"Aide");
NV_RESOURCESTRING(SNVCouleurAjouterPerso, u"Ajouter aux couleurs personnalisées");
NV_RESOURCESTRING(SNVCouleurDefinirPerso, u"Définir les couleurs personnalisées >>");

// The colour dialog's options; only the first three count here.
NV_ENUM(TColorDialogOption, cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor);
using TColorDialogOptions = TSet<TColorDialogOption>;

// A cell of the palette: its outline and its colour.
struct TPolygoneNorvane {
  std::vector<forms::TPoint> FPoints;
  forms::TColor FColor = 0;
};

inline constexpr int kNbCouleursPerso = 16;
inline constexpr forms::TColor kCouleurPersoVide = 0xFFFFFF;
using TCouleursPerso = std::array<forms::TColor, kNbCouleursPerso>;

// The slots from the lines "ColorX=hex", read in order (at most 16): a line
// without "=" or with "=" first counts as white; a value some slot already
// shows (white included) is skipped; a line whose value is not hexadecimal is
// skipped; each other value fills the next slot. The rest stays white.
TCouleursPerso LireCouleursPersonnalisees(const TStrings& ALignes);
// One line per slot, "ColorA=..." to "ColorP=...", eight upper-case hexadecimal digits.
void EcrireCouleursPersonnalisees(const TCouleursPerso& ACouleurs, TStrings& ALignes);
// The 61 cells of the palette on its 234 x 196 bitmap, row by row.
std::vector<TPolygoneNorvane> PolygonesPaletteCouleurs();

class TNVPickColorDialog : public TNVSkinForm {
  NV_OBJET(TNVPickColorDialog, TNVSkinForm);

 public:
  static constexpr int kLargeurPalette = 234, kHauteurPalette = 196;
  static constexpr int kCoteMire = 240;

  explicit TNVPickColorDialog(TComponent* AOwner);
  ~TNVPickColorDialog() override;

  // The old colour is the colour made absolute; it becomes the new one.
  void SetCouleurInitiale(forms::TColor AColor);
  forms::TColor AncienneCouleur() const { return FAncienne; }
  forms::TColor NouvelleCouleur() const { return FNouvelle; }
  void SetNouvelleCouleur(forms::TColor AColor);
  const THLSColor& HLS() const { return FHLS; }
  TCouleursPerso CouleursPerso() const;
  void SetCouleursPerso(const TCouleursPerso& ACouleurs);
  const std::vector<TPolygoneNorvane>& Cellules() const { return FCellules; }

  // ---- The controls
  forms::TImage* ImgPolygon = nullptr;
  forms::TImage* ImgMireHSL = nullptr;
  TNVSkinPanel* PanelDegradeL = nullptr;
  TNVSkinPanel* PanelArrow = nullptr;
  TNVNumericEdit *EdH = nullptr, *EdS = nullptr, *EdL = nullptr;
  TNVNumericEdit *EdR = nullptr, *EdG = nullptr, *EdB = nullptr;
  TNVLabel *LblH = nullptr, *LblS = nullptr, *LblL = nullptr, *LblR = nullptr, *LblG = nullptr, *LblB = nullptr;
  forms::TPanel* PanelColor = nullptr;
  forms::TLabel *LblOldClr = nullptr, *LblNewClr = nullptr;
  TNVLabel* LblPerso = nullptr;
  TNVSkinPanel* PanelPerso = nullptr;
  std::array<forms::TPanel*, kNbCouleursPerso> PnlClr{};
  TNVButton *BtnOK = nullptr, *BtnCancel = nullptr, *BtnHelp = nullptr, *BtnAddPerso = nullptr,
            *BtnOpenPerso = nullptr;

  // Paints of the gradient and of the slider (their panels call them).
  void PeindreDegrade(forms::TCanvas& ACanvas, const forms::TRect& AZone);
  void PeindreCurseur(forms::TCanvas& ACanvas);
  const forms::TBitmap& BitmapLuminance() const { return *FBitmapLuminance; }
  const forms::TBitmap& BitmapMire() const { return *FBitmapMire; }

 private:
  void ConstruireControles();
  void Redessiner();
  void MarquerCouleursPerso(forms::TColor AColor);
  void RemplirRGB();
  void RemplirHLS();
  void SurSourisPalette(int X, int Y);
  void SurSourisMire(int X, int Y);
  void SurSourisCurseur(int Y);
  void PaletteMouseUp(TObject* Sender, forms::TMouseButton Button, forms::TShiftState Shift, int X, int Y);
  void PaletteMouseMove(TObject* Sender, forms::TShiftState Shift, int X, int Y);
  void MireMouseUp(TObject* Sender, forms::TMouseButton Button, forms::TShiftState Shift, int X, int Y);
  void MireMouseMove(TObject* Sender, forms::TShiftState Shift, int X, int Y);
  void CurseurMouseUp(TObject* Sender, forms::TMouseButton Button, forms::TShiftState Shift, int X, int Y);
  void CurseurMouseMove(TObject* Sender, forms::TShiftState Shift, int X, int Y);
  void MoletteLuminance(TObject* Sender, forms::TShiftState Shift, int WheelDelta, forms::TPoint MousePos,
                        bool& Handled);
  void ChangementHLS(TObject* Sender);
  void ChangementRGB(TObject* Sender);
  void ClicPerso(TObject* Sender);
  void DoubleClic(TObject* Sender);
  void ClicAjouterPerso(TObject* Sender);
  void ClicOuvrirPerso(TObject* Sender);

  std::unique_ptr<forms::TBitmap> FBitmapPalette, FBitmapMire, FBitmapLuminance;
  std::vector<TPolygoneNorvane> FCellules;
  THLSColor FHLS;
  forms::TColor FAncienne = forms::clRed, FNouvelle = forms::clRed;
};

class TNVColorDialog : public forms::TComponent {
  NV_OBJET(TNVColorDialog, forms::TComponent);

 public:
  explicit TNVColorDialog(TComponent* AOwner);
  ~TNVColorDialog() override;

  forms::TColor Color() const { return FColor; }
  void SetColor(forms::TColor AColor) { FColor = AColor; }
  TStringList& CustomColors() { return FCustomColors; }
  // Copies the lines.
  void SetCustomColors(const TStrings& ALignes) { FCustomColors.Assign(ALignes); }
  TColorDialogOptions Options() const { return FOptions; }
  void SetOptions(TColorDialogOptions AOptions) { FOptions = AOptions; }

  // Shows the picker modally over the top-most active form; true, with Color
  // and CustomColors updated, when the user confirms. The handle is not used.
  bool Execute(HWND AParent = 0);

 private:
  forms::TColor FColor = forms::clRed;
  TStringList FCustomColors;
  TColorDialogOptions FOptions;
};
