/*
 * Works out a column's default width from a typical cell, a sample string, a character count or a
 * fixed width, and creates columns. Measurements borrow the list's current canvas, change its font
 * style for one measurement and put it back; without a canvas, text widths come out as 0. The
 * figures kept per cell also give the range of levels from a given index on.
 */
#include "grid/columns/InfoColonne.h"

#include <algorithm>

#include "drawing/painting/NVDpiScaling.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/graphics/Canvas.h"

void TAbstractInfoColonne::Initialiser() {
  TAbstractInfoColonneBase::Initialiser();
  FStatInfosCell = std::make_unique<std::vector<TypeInfosCell>>();
}

forms::TCanvas* TAbstractInfoColonne::GetCanvas() {
  return OstraStringList ? OstraStringList->GetCanvasCourant() : nullptr;
}

void TAbstractInfoColonne::SetFixed(bool value) {
  TAbstractInfoColonneBase::SetFixed(value);
  if (!value) return;
  // Becoming fixed also hides the column and withdraws its authorisation; going back to not fixed
  // restores neither.
  if (OstraStringList) OstraStringList->SetColonneVisible(Numero, false);
  Autorisee = false;
}

int32_t TAbstractInfoColonne::LargeurTexteTypeCol() {
  forms::TCanvas* canvas = GetCanvas();
  if (!canvas) return 0;
  // The typical cell is measured as a cell shows it: its display text (a number with its
  // separators and precision, a date in its format) in its own font style.
  const forms::TFontStyles style = canvas->Font().Style();
  canvas->Font().SetStyle(ChaineTypeCol.FontStyle());
  const int32_t largeur = canvas->TextWidth(ChaineTypeCol.ToString(iceDefault));
  // The canvas belongs to the list's current drawing, so without this, later text would keep the
  // typical cell's style.
  canvas->Font().SetStyle(style);
  return largeur;
}

int32_t TAbstractInfoColonne::LargeurTexte(StringView texte, bool gras) {
  forms::TCanvas* canvas = GetCanvas();
  if (!canvas || !OstraStringList) return 0;
  const forms::TFontStyles style = canvas->Font().Style();
  if (gras) {
    forms::TFontStyles avecGras = style;
    avecGras.Include(forms::fsBold);
    canvas->Font().SetStyle(avecGras);
  }
  const int32_t largeur = canvas->TextWidth(texte);
  canvas->Font().SetStyle(style);
  // The margin is 4 pixels a side at 96 DPI: a text 50 pixels wide gives 58.
  return largeur + 2 * ScaleByPPI(4, OstraStringList->CurrentPPI());
}

// The typical cell wins, then the sample string, then the character count, then the fixed width.
// AppliquerPolice must come first because the measurements depend on the canvas's font. A count of
// 10 measures "0000000000"; the fixed width is scaled with no margin added.
int32_t TAbstractInfoColonne::GetLargeurDefaultAuDPI() {
  if (!OstraStringList) return 0;
  OstraStringList->AppliquerPolice();
  if (ChaineTypeCol.Initialized()) return LargeurTexteTypeCol() + 2 * ScaleByPPI(4, OstraStringList->CurrentPPI());
  if (ChaineLargeurInitialeUC.empty()) {
    if (FNombreDefaultChar > 0) return LargeurTexte(String(static_cast<size_t>(FNombreDefaultChar), u'0'), false);
    return ScaleByPPI(FLargeurDefautDPI96, OstraStringList->CurrentPPI());
  }
  return std::max(LargeurTexte(TitreCourt, true), LargeurTexte(ChaineLargeurInitialeUC, true));
}

// True means that a typical cell exists, even if the width is 0 for want of a canvas. Unlike
// GetLargeurDefaultAuDPI, this adds no side margins.
bool TAbstractInfoColonne::LargeurChaineTypeCol(int32_t& largeur) {
  largeur = 0;
  if (!ChaineTypeCol.Initialized()) return false;
  largeur = LargeurTexteTypeCol();
  return true;
}

bool TAbstractInfoColonne::BornesNiveaux(int32_t AIndex, int32_t& AMin, int32_t& AMax) const {
  if (!FStatInfosCell) {
    AMin = AMax = -1;
    return false;
  }
  return ::BornesNiveaux(*FStatInfosCell, AIndex, AMin, AMax);
}

// Levels 3, 1, 2 from index 1 give 1 and 2. A negative index starts at 0; one past the end returns
// false with both bounds at -1. The flag trouve keeps that -1 from passing for a real minimum.
bool BornesNiveaux(std::span<const TypeInfosCell> ACellules, int32_t AIndex, int32_t& AMin, int32_t& AMax) {
  AMin = AMax = -1;
  bool trouve = false;
  for (size_t i = static_cast<size_t>(std::max(0, AIndex)); i < ACellules.size(); ++i) {
    const int32_t niveau = ACellules[i].Level;
    if (!trouve || niveau < AMin) AMin = niveau;
    if (!trouve || niveau > AMax) AMax = niveau;
    trouve = true;
  }
  return trouve;
}

// ---- TInfoColonne

TInfoColonne* TInfoColonne::CreateTitreLargeur(StringView nom, StringView titreCourt, StringView titreLong,
                                               int32_t largeur, StringView hint, bool toujoursVisible,
                                               forms::TPicture* image) {
  auto* c = new TInfoColonne();
  // The base must be named here: unqualified, the call would find this static function again and
  // recurse without end.
  c->TAbstractInfoColonneBase::CreateTitreLargeur(nom, titreCourt, titreLong, largeur, hint, toujoursVisible, image);
  return c;
}

TInfoColonne* TInfoColonne::CreateTitreNbChr(StringView nom, StringView titreCourt, StringView titreLong,
                                             StringView hint, int32_t nombreDefaultChar, bool toujoursVisible,
                                             forms::TPicture* image) {
  auto* c = new TInfoColonne();
  c->TAbstractInfoColonneBase::CreateTitreNbChr(nom, titreCourt, titreLong, hint, nombreDefaultChar,
                                                toujoursVisible, image);
  return c;
}

TInfoColonne* TInfoColonne::CreateTitreChaine(StringView nom, StringView titreCourt, StringView titreLong,
                                              StringView chaineLargeurInitiale, StringView hint,
                                              bool toujoursVisible, forms::TPicture* image) {
  auto* c = new TInfoColonne();
  c->TAbstractInfoColonneBase::CreateTitreChaine(nom, titreCourt, titreLong, chaineLargeurInitiale, hint,
                                                 toujoursVisible, image);
  return c;
}

TInfoColonne* TInfoColonne::CreateNom(StringView nom, int32_t largeur, StringView hint) {
  auto* c = new TInfoColonne();
  c->TAbstractInfoColonneBase::CreateNomLargeur(nom, largeur, hint);
  return c;
}
