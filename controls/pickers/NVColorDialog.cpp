/*
 * Lets the user pick a colour from a palette of cells, a hue and saturation field, a luminance
 * strip, six numeric edits or the custom slots. Two values hold the choice, FNouvelle in RGB and
 * FHLS in hue, luminance and saturation, and each input sets both, refills the edits that did not
 * cause the change and then calls Redessiner. That order matters, because Redessiner reads FHLS
 * and the red, green and blue edits. TNVColorDialog wraps the form in a modal call and turns the
 * custom slots into text lines and back.
 */
#include "controls/pickers/NVColorDialog.h"

#include <algorithm>
#include <cmath>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/charts/NVGraphObjects.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawShapes.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/Image.h"
#include "platform/forms/controls/Label.h"
#include "platform/forms/controls/Panel.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/Picture.h"

using namespace forms;

namespace nv_choix_couleur {

// The palette's rows: first x, then the colours (blue-green-red).
struct RangeePalette {
  int x0;
  std::vector<TColor> couleurs;
};

// Each cell is 26 pixels wide, so a row with one more cell starts 13 pixels further left and the
// rows interlock. The table is built on the first call and then shared by reference.
const std::vector<RangeePalette>& RangeesPalette() {
  static const std::vector<RangeePalette> rangees = {
      {52, {0x1F4CC3, 0x4C53D4, 0x181BA7, 0x192080, 0x652EA0}},
      {39, {0x1967EC, 0x3797F4, 0x5785F0, 0x1F3AE7, 0x693EC9, 0x6A529D}},
      {26, {0x62BEDE, 0x1DCFFD, 0x67CFFD, 0x6665ED, 0x9B67ED, 0xA66DCE, 0x9E5AB2}},
      {13, {0x74B0C5, 0x1FE5EF, 0x00EDFF, 0xB4D0F3, 0xD7DAF4, 0xC8A0D6, 0xAE75AC, 0x5F215B}},
      {0, {0x6C9EA4, 0x10D4C9, 0x82EDF2, 0xB5F0F6, 0xFFFFFF, 0xD8D0A0, 0xCA9594, 0x994B65, 0xB67469}},
      {13, {0x637367, 0x27B97C, 0x2BC6A2, 0xBDBE59, 0xF9DEAF, 0xF2CA6A, 0xBA7645, 0x532821}},
      {26, {0x2A785C, 0x51B975, 0x81BC6E, 0xD2B111, 0xEEC24E, 0xEFBB21, 0xA05434}},
      {39, {0x465A19, 0x61B043, 0x878F22, 0xDA9900, 0xCC8D40, 0xAD641E}},
      {52, {0x677136, 0x6B862F, 0x8B7641, 0x745E1F, 0x974814}},
  };
  return rangees;
}

// The hexadecimal value of a text (at most eight digits); false when it is not one.
bool LireHexadecimal(StringView ATexte, uint32_t& AValeur) {
  const String texte = Trim(ATexte);
  // Eight digits fill the 32 bits exactly, so the multiplication below cannot overflow.
  if (texte.empty() || texte.size() > 8) return false;
  uint32_t v = 0;
  for (char16_t c : texte) {
    int chiffre;
    if (c >= u'0' && c <= u'9') chiffre = c - u'0';
    else if (c >= u'a' && c <= u'f') chiffre = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') chiffre = c - u'A' + 10;
    else return false;
    // For 1F: 1, then 1 * 16 + 15 = 31.
    v = v * 16 + static_cast<uint32_t>(chiffre);
  }
  // Written only on success, so a caller's default survives a bad text.
  AValeur = v;
  return true;
}

// The red is the low byte: 0x1F4CC3 gives red 0xC3, green 0x4C and blue 0x1F.
uint8_t Rouge(TColor c) { return static_cast<uint8_t>(c & 0xFF); }
uint8_t Vert(TColor c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
uint8_t Bleu(TColor c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

// The skinned panels the picker paints itself.
class PanneauPeintCouleur : public TNVSkinPanel {
 public:
  // The dialog is only pointed to, not owned. ACurseur chooses between the arrow beside the strip
  // and the strip itself.
  PanneauPeintCouleur(TComponent* AOwner, TNVPickColorDialog* ADialogue, bool ACurseur)
      : TNVSkinPanel(AOwner), dialogue_(ADialogue), curseur_(ACurseur) {}

 protected:
  // Replaces the skinned panel's painting altogether, so neither caption nor OnPaint applies here.
  // The arrow covers only part of its panel and needs the background filled first; the gradient
  // covers the whole zone.
  void Paint() override {
    if (curseur_) {
      Canvas().Brush().Color = Color();
      Canvas().FillRect(ClientRect());
      dialogue_->PeindreCurseur(Canvas());
    } else {
      dialogue_->PeindreDegrade(Canvas(), ClientRect());
    }
  }

 private:
  TNVPickColorDialog* dialogue_;
  bool curseur_;
};

TNVNumericEdit* ChampNumerique(TNVPickColorDialog* AFiche, int AMax, int X, int Y) {
  auto* e = new TNVNumericEdit(AFiche);
  e->SetParent(AFiche);
  e->SetValueType(vtInteger);
  e->SetMinValue(0);
  e->SetMaxValue(AMax);
  // The height stays the edit's own; only the place and the width are given.
  e->SetBounds(X, Y, 40, e->Height());
  return e;
}

TNVLabel* Libelle(TNVPickColorDialog* AFiche, StringView ATexte, int X, int Y, int ALargeur) {
  auto* l = new TNVLabel(AFiche);
  l->SetParent(AFiche);
  l->SetCaption(ATexte);
  l->SetBounds(X, Y, ALargeur, 16);
  return l;
}

TNVButton* Bouton(TNVPickColorDialog* AFiche, StringView ATexte, int X, int Y, int ALargeur) {
  auto* b = new TNVButton(AFiche);
  b->SetParent(AFiche);
  b->SetCaption(ATexte);
  b->SetBounds(X, Y, ALargeur, 25);
  return b;
}

// Rounds to the nearest integer, halves away from zero: 2.5 gives 3.
int Entier(TNVNumericEdit* AEdit) { return static_cast<int>(std::lround(AEdit->Value())); }

}  // namespace nv_choix_couleur

using namespace nv_choix_couleur;

// ---------------------------------------------------------------------------

TCouleursPerso LireCouleursPersonnalisees(const TStrings& ALignes) {
  TCouleursPerso couleurs;
  couleurs.fill(kCouleurPersoVide);
  // Counts the filled slots apart from the lines read, so a refused line leaves no hole. The lines
  // ColorA=000000FF, ColorB=000000FF, ColorC=zz and ColorD=0000FF00 fill slot 0 with 0xFF and slot
  // 1 with 0xFF00. The name before the equals sign plays no part in the placing.
  int suivante = 0;
  const int n = std::min(ALignes.Count(), kNbCouleursPerso);
  for (int i = 0; i < n && suivante < kNbCouleursPerso; ++i) {
    const String ligne = ALignes[i];
    // A line without an equals sign, or with one in first place, keeps the empty value. A free
    // slot still holds that value, so the duplicate test below skips the line.
    const size_t egal = ligne.find(u'=');
    uint32_t valeur = kCouleurPersoVide;
    // A value that is not hexadecimal leaves the slot to the next line.
    if (egal != String::npos && egal > 0 && !LireHexadecimal(StringView(ligne).substr(egal + 1), valeur)) continue;
    const TColor couleur = static_cast<TColor>(valeur);
    if (std::find(couleurs.begin(), couleurs.end(), couleur) != couleurs.end()) continue;
    couleurs[static_cast<size_t>(suivante++)] = couleur;
  }
  return couleurs;
}

void EcrireCouleursPersonnalisees(const TCouleursPerso& ACouleurs, TStrings& ALignes) {
  ALignes.Clear();
  // Empty slots are written too, so there is one line for each slot.
  for (int i = 0; i < kNbCouleursPerso; ++i) {
    const String lettre(1, static_cast<char16_t>(u'A' + i));
    // Eight digits padded with zeros: 0xFF in the first slot gives ColorA=000000FF, which
    // LireCouleursPersonnalisees reads back to the same value.
    const String hexa = UpperCase(Format(u"%.8x", static_cast<uint32_t>(ACouleurs[static_cast<size_t>(i)])));
    ALignes.Add(Format(u"Color%s=%s", lettre, hexa));
  }
}

std::vector<TPolygoneNorvane> PolygonesPaletteCouleurs() {
  std::vector<TPolygoneNorvane> cellules;
  const auto& rangees = RangeesPalette();
  for (size_t r = 0; r < rangees.size(); ++r) {
    // A cell is 27 pixels from tip to tip but rows are 21 apart, so the points of one row fit
    // between those of the row above.
    const int y = 21 * static_cast<int>(r);
    for (size_t k = 0; k < rangees[r].couleurs.size(); ++k) {
      // In the second row, which starts at 39, the third cell is at 39 + 2 * 26 = 91.
      const int x = rangees[r].x0 + 26 * static_cast<int>(k);
      TPolygoneNorvane p;
      p.FColor = rangees[r].couleurs[k];
      // A hexagon with flat tips two points wide, at x + 12 and x + 13, and upright sides from y +
      // 7 to y + 20.
      p.FPoints = {{x, y + 7},       {x + 12, y},      {x + 13, y},      {x + 25, y + 7},
                   {x + 25, y + 20}, {x + 13, y + 27}, {x + 12, y + 27}, {x, y + 20}};
      cellules.push_back(std::move(p));
    }
  }
  return cellules;
}

// ---------------------------------------------------------------------------
// TNVPickColorDialog

TNVPickColorDialog::TNVPickColorDialog(TComponent* AOwner)
    : TNVSkinForm(AOwner, 1),
      FBitmapPalette(std::make_unique<TBitmap>(kLargeurPalette, kHauteurPalette)),
      FBitmapMire(std::make_unique<TBitmap>(kCoteMire, kCoteMire)),
      FBitmapLuminance(std::make_unique<TBitmap>(13, kCoteMire)) {
  SetCaption(LoadResString(SNVCouleurTitre));
  SetBorderStyle(bsDialog);
  // The palette, drawn once.
  FCellules = PolygonesPaletteCouleurs();
  TCanvas& cp = FBitmapPalette->Canvas();
  cp.Brush().Color = ColorToRGB(clBtnFace);
  cp.FillRect(TRect{0, 0, kLargeurPalette, kHauteurPalette});
  for (const auto& cellule : FCellules) {
    cp.Brush().Color = cellule.FColor;
    // The pen takes the cell's colour too, so no outline shows between cells.
    cp.Pen().Color = cellule.FColor;
    cp.Polygon(cellule.FPoints);
  }
  // The hue/saturation field at luminance 120, drawn once.
  TCanvas& cm = FBitmapMire->Canvas();
  // One pixel per unit: the column is the hue and the top row is saturation 240. THLSColor takes
  // hue, luminance, saturation in that order.
  for (int j = 0; j < kCoteMire; ++j)
    for (int h = 0; h < kCoteMire; ++h)
      cm.SetPixel(h, j, HLStoRGB(THLSColor{static_cast<uint16_t>(h), 120, static_cast<uint16_t>(240 - j)}));
  // The controls must exist before the calls below, which write to the labels, slots and edits.
  ConstruireControles();
  FHLS = RGBtoHLS(FNouvelle);
  SetNouvelleCouleur(FNouvelle);
  RemplirRGB();
  RemplirHLS();
  Redessiner();
}

TNVPickColorDialog::~TNVPickColorDialog() = default;

// Creates the controls with the form as their owner and places them in unscaled pixels. Some
// positions are read back from controls placed earlier, so the order of creation counts.
void TNVPickColorDialog::ConstruireControles() {
  const int marge = 8;
  ImgPolygon = new TImage(this);
  ImgPolygon->SetParent(this);
  ImgPolygon->SetBounds(marge, marge, kLargeurPalette, kHauteurPalette);
  ImgPolygon->SetStretch(true);  // the bitmap follows the form's density
  ImgPolygon->OnMouseUp = TMouseEvent(this, &TNVPickColorDialog::PaletteMouseUp);
  ImgPolygon->OnMouseMove = TMouseMoveEvent(this, &TNVPickColorDialog::PaletteMouseMove);
  ImgPolygon->OnDblClick = TNotifyEvent(this, &TNVPickColorDialog::DoubleClic);

  LblPerso = Libelle(this, LoadResString(SNVCouleursPersonnalisees), marge, 212, kLargeurPalette);
  PanelPerso = new TNVSkinPanel(this);
  PanelPerso->SetParent(this);
  PanelPerso->SetBevelOuter(bvNone);
  PanelPerso->SetBounds(marge, 230, kLargeurPalette, 52);
  for (int i = 0; i < kNbCouleursPerso; ++i) {
    auto* p = new TPanel(this);
    p->SetParent(PanelPerso);
    // Eight slots to a row: slot 9 is in column 1 of row 1, at x = 4 + 29 = 33 and y = 4 + 24 =
    // 28.
    p->SetBounds(4 + 29 * (i % 8), 4 + 24 * (i / 8), 24, 20);
    PrepareStyledControl(p, kSansElementsDeStyle);  // the slot's own colour, whatever the theme
    p->SetColor(kCouleurPersoVide);
    p->SetBevelOuter(bvNone);
    p->SetBevelInner(bvNone);
    p->SetCaption(u"");
    p->OnClick = TNotifyEvent(this, &TNVPickColorDialog::ClicPerso);
    p->OnDblClick = TNotifyEvent(this, &TNVPickColorDialog::DoubleClic);
    PnlClr[static_cast<size_t>(i)] = p;
  }
  BtnOpenPerso = Bouton(this, LoadResString(SNVCouleurDefinirPerso), marge, 290, kLargeurPalette);
  BtnOpenPerso->OnClick = TNotifyEvent(this, &TNVPickColorDialog::ClicOuvrirPerso);
  BtnOK = Bouton(this, LoadResString(SNVCouleurOK), marge, 322, 75);
  BtnOK->SetModalResult(mrOk);
  BtnOK->SetDefault(true);
  BtnCancel = Bouton(this, LoadResString(SNVCouleurAnnuler), marge + 80, 322, 75);
  BtnCancel->SetModalResult(mrCancel);
  BtnCancel->SetCancel(true);
  // Hidden here; Execute shows it when cdShowHelp is among the options.
  BtnHelp = Bouton(this, LoadResString(SNVCouleurAide), marge + 160, 322, 74);
  BtnHelp->SetVisible(false);

  // The custom-colour part, on the right.
  const int x0 = marge + kLargeurPalette + 14;
  ImgMireHSL = new TImage(this);
  ImgMireHSL->SetParent(this);
  ImgMireHSL->SetBounds(x0, marge, kCoteMire, kCoteMire);
  ImgMireHSL->SetStretch(true);
  ImgMireHSL->OnMouseUp = TMouseEvent(this, &TNVPickColorDialog::MireMouseUp);
  ImgMireHSL->OnMouseMove = TMouseMoveEvent(this, &TNVPickColorDialog::MireMouseMove);
  PanelDegradeL = new PanneauPeintCouleur(this, this, false);
  PanelDegradeL->SetParent(this);
  PrepareStyledControl(PanelDegradeL, kSansElementsDeStyle);
  PanelDegradeL->SetBevelOuter(bvNone);
  // The width of 13 is that of the luminance bitmap.
  PanelDegradeL->SetBounds(x0 + kCoteMire + 8, marge, 13, kCoteMire);
  PanelDegradeL->OnMouseWheel = TMouseWheelEvent(this, &TNVPickColorDialog::MoletteLuminance);
  PanelArrow = new PanneauPeintCouleur(this, this, true);
  PanelArrow->SetParent(this);
  PanelArrow->SetBevelOuter(bvNone);
  // Same top as the strip but 4 pixels taller, which leaves the arrow room at the low end.
  // Positions in both directions are scaled by the strip's height, not by this one.
  PanelArrow->SetBounds(x0 + kCoteMire + 22, marge, 14, kCoteMire + 4);
  PanelArrow->OnMouseUp = TMouseEvent(this, &TNVPickColorDialog::CurseurMouseUp);
  PanelArrow->OnMouseMove = TMouseMoveEvent(this, &TNVPickColorDialog::CurseurMouseMove);
  PanelArrow->OnMouseWheel = TMouseWheelEvent(this, &TNVPickColorDialog::MoletteLuminance);

  const int yBas = marge + kCoteMire + 10;
  PanelColor = new TPanel(this);
  PanelColor->SetParent(this);
  PanelColor->SetBevelOuter(bvLowered);
  PanelColor->SetBounds(x0, yBas, 70, 60);
  LblOldClr = new TLabel(this);
  LblOldClr->SetParent(PanelColor);
  LblOldClr->SetAutoSize(false);
  LblOldClr->SetAlignment(taCenter);
  LblOldClr->SetLayout(tlCenter);
  LblOldClr->SetTransparent(false);
  PrepareStyledControl(LblOldClr, kSansElementsDeStyle);
  LblOldClr->SetBounds(1, 1, 68, 29);
  LblOldClr->SetCaption(LoadResString(SNVCouleurAncienne));
  LblNewClr = new TLabel(this);
  LblNewClr->SetParent(PanelColor);
  LblNewClr->SetAutoSize(false);
  LblNewClr->SetAlignment(taCenter);
  LblNewClr->SetLayout(tlCenter);
  LblNewClr->SetTransparent(false);
  PrepareStyledControl(LblNewClr, kSansElementsDeStyle);
  LblNewClr->SetBounds(1, 30, 68, 29);
  LblNewClr->SetCaption(LoadResString(SNVCouleurNouvelle));

  const int xh = x0 + 78, xr = x0 + 188;
  LblH = Libelle(this, LoadResString(SNVCouleurTeinte), xh, yBas + 3, 62);
  EdH = ChampNumerique(this, 240, xh + 62, yBas);
  LblS = Libelle(this, LoadResString(SNVCouleurSaturation), xh, yBas + 23, 62);
  EdS = ChampNumerique(this, 240, xh + 62, yBas + 20);
  LblL = Libelle(this, LoadResString(SNVCouleurLuminance), xh, yBas + 43, 62);
  EdL = ChampNumerique(this, 240, xh + 62, yBas + 40);
  LblR = Libelle(this, LoadResString(SNVCouleurRouge), xr, yBas + 3, 34);
  EdR = ChampNumerique(this, 255, xr + 36, yBas);
  LblG = Libelle(this, LoadResString(SNVCouleurVert), xr, yBas + 23, 34);
  EdG = ChampNumerique(this, 255, xr + 36, yBas + 20);
  LblB = Libelle(this, LoadResString(SNVCouleurBleu), xr, yBas + 43, 34);
  EdB = ChampNumerique(this, 255, xr + 36, yBas + 40);
  // Attached once all six edits exist, because a change in one group reads its three edits and
  // rewrites the other three.
  for (TNVNumericEdit* e : {EdH, EdS, EdL}) e->OnChange = TNotifyEvent(this, &TNVPickColorDialog::ChangementHLS);
  for (TNVNumericEdit* e : {EdR, EdG, EdB}) e->OnChange = TNotifyEvent(this, &TNVPickColorDialog::ChangementRGB);
  // The button runs to the right edge of the arrow panel, which must have its bounds by now.
  BtnAddPerso = Bouton(this, LoadResString(SNVCouleurAjouterPerso), x0, 322, PanelArrow->Left() + PanelArrow->Width() - x0);
  BtnAddPerso->OnClick = TNotifyEvent(this, &TNVPickColorDialog::ClicAjouterPerso);

  // The custom-colour part hidden until asked for.
  SetClientHeight(322 + 25 + marge);
  // The right-hand controls exist and are kept up to date even while the client area stops short
  // of them. ClicOuvrirPerso only widens the form.
  SetClientWidth(PanelPerso->Left() + PanelPerso->Width() + marge);
}

void TNVPickColorDialog::SetCouleurInitiale(TColor AColor) {
  // System colours are turned into real RGB values first, since the byte extraction and the
  // conversion to HLS need them.
  FAncienne = ColorToRGB(AColor);
  LblOldClr->SetColor(FAncienne);
  LblOldClr->Font().SetColor(ContrastTextColor(FAncienne));
  FHLS = RGBtoHLS(FAncienne);
  SetNouvelleCouleur(FAncienne);
  RemplirRGB();
  RemplirHLS();
  Redessiner();
}

// Updates the new colour, its sample and the slot marks only. Callers set FHLS, the edits and the
// drawings themselves, as what they must refresh depends on where the change came from.
void TNVPickColorDialog::SetNouvelleCouleur(TColor AColor) {
  FNouvelle = AColor;
  LblNewClr->SetColor(AColor);
  LblNewClr->Font().SetColor(ContrastTextColor(AColor));
  MarquerCouleursPerso(AColor);
}

void TNVPickColorDialog::MarquerCouleursPerso(TColor AColor) {
  // Each slot of this colour is lowered and the others are flattened, so the former mark goes in
  // the same pass.
  for (TPanel* p : PnlClr) p->SetBevelOuter(p->Color() == AColor ? bvLowered : bvNone);
}

TCouleursPerso TNVPickColorDialog::CouleursPerso() const {
  TCouleursPerso c;
  for (size_t i = 0; i < c.size(); ++i) c[i] = PnlClr[i]->Color();
  return c;
}

void TNVPickColorDialog::SetCouleursPerso(const TCouleursPerso& ACouleurs) {
  for (size_t i = 0; i < ACouleurs.size(); ++i) PnlClr[i]->SetColor(ACouleurs[i]);
  // The slots have changed under the same chosen colour, so the marks are worked out again.
  MarquerCouleursPerso(FNouvelle);
}

// Set without events: otherwise ChangementRGB would run for each edit and work out a colour from a
// half-filled set.
void TNVPickColorDialog::RemplirRGB() {
  EdR->SetValueSansEvenement(Rouge(FNouvelle));
  EdG->SetValueSansEvenement(Vert(FNouvelle));
  EdB->SetValueSansEvenement(Bleu(FNouvelle));
}

// Set without events for the same reason, and also so that FHLS is not rebuilt from the edits
// while they are being filled.
void TNVPickColorDialog::RemplirHLS() {
  EdH->SetValueSansEvenement(FHLS.Hue);
  EdS->SetValueSansEvenement(FHLS.Sat);
  EdL->SetValueSansEvenement(FHLS.Lum);
}

void TNVPickColorDialog::PeindreDegrade(TCanvas& ACanvas, const TRect& AZone) {
  // The bitmap keeps its size whatever the density; the stretch adapts it to the panel.
  ACanvas.StretchDraw(AZone, FBitmapLuminance.get());
}

void TNVPickColorDialog::PeindreCurseur(TCanvas& ACanvas) {
  const int taille = ScaleToScreenPPI(11);
  const int hauteur = PanelDegradeL->Height();
  // Luminance 240 is at the top and 0 at the bottom. With a strip 480 high, 60 gives (240 - 60) *
  // 480 / 240 = 360.
  int y = (240 - FHLS.Lum) * hauteur / 240;
  // Keeps the whole arrow inside its panel. The inner max stops the upper bound from going below
  // the lower one, which std::clamp does not allow.
  y = std::clamp(y, 0, std::max(0, PanelArrow->Height() - taille - 2));
  DrawTriangle(ACanvas, 0, y, taille, 0, clBlack, clBlack);
}

void TNVPickColorDialog::Redessiner() {
  // The gradient for the current hue and saturation, framed.
  TCanvas& cl = FBitmapLuminance->Canvas();
  for (int i = 0; i < kCoteMire; ++i) {
    // Row 0 has luminance 240 and each row below has one less, at the hue and saturation now held.
    cl.Pen().Color = HLStoRGB(THLSColor{FHLS.Hue, static_cast<uint16_t>(240 - i), FHLS.Sat});
    cl.MoveTo(0, i);
    cl.LineTo(13, i);
  }
  // With a clear brush the rectangle draws its frame only and leaves the gradient visible. The
  // solid brush is put back for the next drawing.
  cl.Brush().Style = bsClear;
  cl.Pen().Color = ColorToRGB(CouleurBordure());
  cl.Rectangle(TRect{0, 0, 13, kCoteMire});
  cl.Brush().Style = bsSolid;

  // The field with its cross-hair.
  TBitmap& mire = ImgMireHSL->Picture().Bitmap();
  // A fresh copy of the stored field wipes the previous cross-hair; FBitmapMire itself is never
  // drawn on after the constructor.
  mire.Assign(*FBitmapMire);
  {
    TCanvas& c = mire.Canvas();
    // These are bitmap coordinates, one pixel per unit, as in the constructor's loop.
    const int x = FHLS.Hue, y = 240 - FHLS.Sat;
    // At a scale of 1 each arm is 7 long and starts 3 from the centre: for x = 100 the left one
    // spans 90 to 97 and the right one 103 to 110. The gap leaves the chosen point visible.
    const int bras = ScaleToScreenPPI(7), ecart = ScaleToScreenPPI(3), avant = ScaleToScreenPPI(1),
              apres = ScaleToScreenPPI(2);
    c.Pen().Color = clBlack;
    c.Pen().Width = 1;
    c.Brush().Color = clWhite;
    c.Brush().Style = bsSolid;
    c.Rectangle(TRect{x - ecart - bras, y - avant, x - ecart, y + apres});
    c.Rectangle(TRect{x + ecart, y - avant, x + ecart + bras, y + apres});
    c.Rectangle(TRect{x - avant, y - ecart - bras, x + apres, y - ecart});
    c.Rectangle(TRect{x - avant, y + ecart, x + apres, y + ecart + bras});
  }
  ImgMireHSL->Invalidate();

  // The palette with the cell of the edits' colour outlined.
  TBitmap& palette = ImgPolygon->Picture().Bitmap();
  // As for the field, the copy removes the previous outline.
  palette.Assign(*FBitmapPalette);
  // The colour comes from the edits and not from FNouvelle, so RemplirRGB must have run before.
  const TColor rgb = RGB(static_cast<uint8_t>(Entier(EdR)), static_cast<uint8_t>(Entier(EdG)),
                         static_cast<uint8_t>(Entier(EdB)));
  for (const auto& cellule : FCellules)
    if (cellule.FColor == rgb) {
      TCanvas& c = palette.Canvas();
      c.Pen().Width = 2;
      // A white outline would not show on the white cell, so that one gets black.
      c.Pen().Color = cellule.FColor == clWhite ? clBlack : clWhite;
      c.Brush().Style = bsClear;
      c.Polygon(cellule.FPoints);
      c.Brush().Style = bsSolid;
      c.Pen().Width = 1;
      break;
    }
  ImgPolygon->Invalidate();
  PanelDegradeL->Invalidate();
  PanelArrow->Invalidate();
}

void TNVPickColorDialog::SurSourisPalette(int X, int Y) {
  // A drag can go on outside the image, so the position is brought back to its edge.
  X = std::clamp(X, 0, std::max(0, ImgPolygon->Width() - 1));
  Y = std::clamp(Y, 0, std::max(0, ImgPolygon->Height() - 1));
  // From the stretched image to the bitmap's coordinates, in which the cells are defined: on an
  // image 1.5 times as wide, X = 150 gives 100. The max avoids a division by zero.
  const double x = static_cast<double>(X) * kLargeurPalette / std::max(1, ImgPolygon->Width());
  const double y = static_cast<double>(Y) * kHauteurPalette / std::max(1, ImgPolygon->Height());
  for (const auto& cellule : FCellules)
    if (PointInPolygon(x, y, cellule.FPoints)) {
      // A point outside the cells reaches no such call, and the current colour stays.
      SetNouvelleCouleur(cellule.FColor);
      FHLS = RGBtoHLS(cellule.FColor);
      RemplirRGB();
      RemplirHLS();
      Redessiner();
      return;
    }
}

void TNVPickColorDialog::SurSourisMire(int X, int Y) {
  const int w = std::max(1, ImgMireHSL->Width()), h = std::max(1, ImgMireHSL->Height());
  // Past an edge the value sticks to the end of its range. On an image twice the field's size, X =
  // 200 gives hue 100 and Y = 200 gives saturation 240 - 100 = 140.
  const int teinte = X >= w ? 240 : X < 0 ? 0 : X * kCoteMire / w;
  const int saturation = Y >= h ? 0 : Y < 0 ? 240 : 240 - Y * kCoteMire / h;
  FHLS.Hue = static_cast<uint16_t>(teinte);
  FHLS.Sat = static_cast<uint16_t>(saturation);
  // One luminance: the colour is the field's hue and saturation at the luminance the picker holds.
  SetNouvelleCouleur(HLStoRGB(FHLS));
  RemplirRGB();
  RemplirHLS();
  Redessiner();
}

void TNVPickColorDialog::SurSourisCurseur(int Y) {
  const int hauteur = std::max(1, PanelDegradeL->Height());
  Y = std::clamp(Y, 0, std::max(0, PanelArrow->Height() - ScaleToScreenPPI(11) - 1));
  // The reverse of PeindreCurseur: with a strip 480 high, Y = 120 gives 240 - 60 = 180. The clamp
  // is needed because the arrow's panel is taller than the strip.
  FHLS.Lum = static_cast<uint16_t>(std::clamp(240 - 240 * Y / hauteur, 0, 240));
  SetNouvelleCouleur(HLStoRGB(FHLS));
  RemplirRGB();
  RemplirHLS();
  Redessiner();
}

// The release handles a click without movement, while the move handler follows a drag. The field
// and the arrow work in the same way.
void TNVPickColorDialog::PaletteMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button == mbLeft) SurSourisPalette(X, Y);
}
void TNVPickColorDialog::PaletteMouseMove(TObject*, TShiftState Shift, int X, int Y) {
  if (Shift.Contains(ssLeft)) SurSourisPalette(X, Y);
}
void TNVPickColorDialog::MireMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button == mbLeft) SurSourisMire(X, Y);
}
void TNVPickColorDialog::MireMouseMove(TObject*, TShiftState Shift, int X, int Y) {
  if (Shift.Contains(ssLeft)) SurSourisMire(X, Y);
}
void TNVPickColorDialog::CurseurMouseUp(TObject*, TMouseButton Button, TShiftState, int, int Y) {
  if (Button == mbLeft) SurSourisCurseur(Y);
}
void TNVPickColorDialog::CurseurMouseMove(TObject*, TShiftState Shift, int, int Y) {
  if (Shift.Contains(ssLeft)) SurSourisCurseur(Y);
}

// One unit per wheel message, whatever the size of WheelDelta, up unless the delta is negative. At
// 0 and 240 the value stays where it is.
void TNVPickColorDialog::MoletteLuminance(TObject*, TShiftState, int WheelDelta, TPoint, bool& Handled) {
  // A value set by code fires no change: handled here as a typed one.
  EdL->SetValueSansEvenement(std::clamp(Entier(EdL) + (WheelDelta < 0 ? -1 : 1), 0, 240));
  ChangementHLS(EdL);
  Handled = true;
}

void TNVPickColorDialog::ChangementHLS(TObject*) {
  // FHLS keeps the typed values and is not worked out again from the RGB colour: a grey has no hue
  // of its own, so the typed one would be lost. The edits of this group are not refilled, which
  // leaves the user's typing alone.
  FHLS = THLSColor{static_cast<uint16_t>(std::clamp(Entier(EdH), 0, 240)),
                   static_cast<uint16_t>(std::clamp(Entier(EdL), 0, 240)),
                   static_cast<uint16_t>(std::clamp(Entier(EdS), 0, 240))};
  SetNouvelleCouleur(HLStoRGB(FHLS));
  RemplirRGB();
  Redessiner();
}

// The mirror of ChangementHLS: FHLS follows from the typed colour and only the other three edits
// are refilled.
void TNVPickColorDialog::ChangementRGB(TObject*) {
  const TColor c = RGB(static_cast<uint8_t>(std::clamp(Entier(EdR), 0, 255)),
                       static_cast<uint8_t>(std::clamp(Entier(EdG), 0, 255)),
                       static_cast<uint8_t>(std::clamp(Entier(EdB), 0, 255)));
  SetNouvelleCouleur(c);
  FHLS = RGBtoHLS(c);
  RemplirHLS();
  Redessiner();
}

void TNVPickColorDialog::ClicPerso(TObject* Sender) {
  auto* p = static_cast<TPanel*>(Sender);
  // An empty slot is no choice: the current colour stays.
  if (p->Color() == kCouleurPersoVide) return;
  SetNouvelleCouleur(p->Color());
  FHLS = RGBtoHLS(p->Color());
  RemplirRGB();
  RemplirHLS();
  Redessiner();
}

// Shared by the palette and the slots. It confirms the colour already held, so a double click on
// an empty slot or between cells accepts the current one.
void TNVPickColorDialog::DoubleClic(TObject*) { BtnOK->Click(); }

void TNVPickColorDialog::ClicAjouterPerso(TObject*) {
  // A colour that already has a slot is not added twice.
  for (TPanel* p : PnlClr)
    if (p->Color() == FNouvelle) return;
  // Used when no slot is empty: the last one is then overwritten. Otherwise the first empty slot
  // replaces it.
  TPanel* cible = PnlClr.back();
  for (TPanel* p : PnlClr)
    if (p->Color() == kCouleurPersoVide) {
      cible = p;
      break;
    }
  cible->SetColor(FNouvelle);
  MarquerCouleursPerso(FNouvelle);
}

void TNVPickColorDialog::ClicOuvrirPerso(TObject*) {
  // The part opens once and cannot be closed again, so the button has no further use.
  BtnOpenPerso->SetEnabled(false);
  SetClientWidth(PanelArrow->Left() + PanelArrow->Width() + 8);
}

// ---------------------------------------------------------------------------
// TNVColorDialog

TNVColorDialog::TNVColorDialog(TComponent* AOwner) : TComponent(AOwner) {}

TNVColorDialog::~TNVColorDialog() = default;

bool TNVColorDialog::Execute(HWND) {
  // Looked up before the picker exists, so the picker cannot be its own popup parent. The window
  // handle passed in is not used.
  TCustomForm* parent = FicheActiveAuPremierPlan(nullptr);
  // Without an owner, the form is freed by the unique_ptr on both ways out.
  std::unique_ptr<TNVPickColorDialog> picker(new TNVPickColorDialog(nullptr));
  if (parent) picker->SetPopupParent(parent);
  picker->SetPosition(poMainFormCenter);
  picker->SetCouleurInitiale(FColor);
  // Opening comes before the test for cdPreventFullOpen: with both options the part is open, with
  // the second alone it stays closed and the button is disabled.
  if (FOptions.Contains(cdFullOpen)) picker->BtnOpenPerso->Click();
  if (FOptions.Contains(cdPreventFullOpen)) picker->BtnOpenPerso->SetEnabled(false);
  picker->BtnHelp->SetVisible(FOptions.Contains(cdShowHelp));
  // Also marks the slot that holds the initial colour, which is already set at this point.
  picker->SetCouleursPerso(LireCouleursPersonnalisees(FCustomColors));
  // Unless the user confirms, FColor and FCustomColors keep their values, and slots added in the
  // picker are dropped with it.
  if (picker->ShowModal() != mrOk) return false;
  EcrireCouleursPersonnalisees(picker->CouleursPerso(), FCustomColors);
  FColor = picker->NouvelleCouleur();
  return true;
}
