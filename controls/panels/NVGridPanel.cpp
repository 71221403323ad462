/*
 * Prepares flow and grid panels as plain layout surfaces and draws optional frames around the
 * grid's cells. Both panels obtain their skin data when they receive a parent, or at the latest
 * when their background is erased. For the frames, Paint asks RectangleCadre for the rectangle of
 * each item in the control collection, so a cell without a control gets none.
 */
#include "controls/panels/NVGridPanel.h"

#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"

using namespace forms;

namespace {

// What the skinned panels share: no style elements, the default font, no
// bevel nor border, the parent's colour.
void PreparerPanneauMiseEnPage(TCustomPanel* APanneau) {
  PrepareStyledControl(APanneau, kSansElementsDeStyle);
  InitDefaultFont(&APanneau->Font());
  APanneau->SetBevelOuter(bvNone);
  APanneau->SetBevelInner(bvNone);
  APanneau->SetBevelWidth(1);
  APanneau->SetBorderWidth(0);
  APanneau->SetParentFont(false);
  APanneau->SetShowCaption(false);
  APanneau->SetParentColor(true);
}

// True only when the component is neither being loaded or read, nor in design, nor being
// destroyed.
bool EtatCourant(const TComponent* AComposant) {
  return !(AComposant->ComponentState() & (csLoading | csReading | csDesigning | csDestroying));
}

}  // namespace

TNVCustomFlowPanel::TNVCustomFlowPanel(TComponent* AOwner) : TAvecSkinnable(AOwner) {
  FNVSkinInformations->SetOnInitialiseSkinData([this](TNVSkinData* ASkinData) { SurSkinDataAttache(ASkinData); });
  PreparerPanneauMiseEnPage(this);
}

void TNVCustomFlowPanel::SetParent(TWinControl* AParent) {
  TFlowPanel::SetParent(AParent);
  if (EtatCourant(this)) FNVSkinInformations->InitSiNecessaire();
}

void TNVCustomFlowPanel::Dispatch(TMessage& AMessage) {
  // Catches the panel whose SetParent came during loading, when the initialisation was skipped:
  // the skin is requested before the first background is drawn.
  if (AMessage.Msg == WM_ERASEBKGND) FNVSkinInformations->InitSiNecessaire();
  TFlowPanel::Dispatch(AMessage);
}

TNVCustomGridPanel::TNVCustomGridPanel(TComponent* AOwner) : TAvecSkinnable(AOwner) {
  FNVSkinInformations->SetOnInitialiseSkinData([this](TNVSkinData* ASkinData) { SurSkinDataAttache(ASkinData); });
  SetColor(CouleurFondControle());
  // Comes after SetColor because it ends by turning the parent's colour on.
  PreparerPanneauMiseEnPage(this);
}

void TNVCustomGridPanel::SetDrawBorders(bool AValeur) {
  if (AValeur == FDrawBorders) return;
  FDrawBorders = AValeur;
  Invalidate();
}

void TNVCustomGridPanel::SetParent(TWinControl* AParent) {
  TGridPanel::SetParent(AParent);
  if (EtatCourant(this)) FNVSkinInformations->InitSiNecessaire();
}

void TNVCustomGridPanel::Dispatch(TMessage& AMessage) {
  if (AMessage.Msg == WM_ERASEBKGND) FNVSkinInformations->InitSiNecessaire();
  TGridPanel::Dispatch(AMessage);
}

TRect TNVCustomGridPanel::RectangleCadre(const TControlItem& AItem) {
  const std::vector<int>& largeurs = ColumnWidths();
  const std::vector<int>& hauteurs = RowHeights();
  const int colonnes = static_cast<int>(ColumnCollection().size()), lignes = static_cast<int>(RowCollection().size());
  if (AItem.Column < 0 || AItem.Row < 0 || AItem.Column >= colonnes || AItem.Row >= lignes) return {};
  // A first column or row of value 0 counts as collapsed and gives no frame; the others under a
  // span are not checked.
  if (ColumnCollection()[static_cast<size_t>(AItem.Column)].Value == 0 ||
      RowCollection()[static_cast<size_t>(AItem.Row)].Value == 0)
    return {};
  // Adds the sizes from de up to but not including a, and stops at the end of the vector if it
  // holds fewer sizes than the collection has columns or rows.
  auto somme = [](const std::vector<int>& tailles, int de, int a) {
    int s = 0;
    for (int i = std::max(0, de); i < a && i < static_cast<int>(tailles.size()); ++i) s += tailles[static_cast<size_t>(i)];
    return s;
  };
  TRect zone = ClientRect();
  AdjustClientRect(zone);
  // A span below 1 counts as 1, and one that runs past the grid is cut: in 3 columns, column 2
  // with a span of 4 ends at 3.
  const int finColonne = std::min(colonnes, AItem.Column + std::max(1, AItem.ColumnSpan));
  const int finLigne = std::min(lignes, AItem.Row + std::max(1, AItem.RowSpan));
  TRect r;
  r.Left = zone.Left + somme(largeurs, 0, AItem.Column);
  r.Top = zone.Top + somme(hauteurs, 0, AItem.Row);
  // With widths 100, 50 and 80 and a zone starting at 0, an item in column 1 spanning 2 runs from
  // 100 to 230. Right is computed before Left is moved back to 99, so the shift widens the frame
  // by one pixel instead of moving it.
  r.Right = r.Left + somme(largeurs, AItem.Column, finColonne);
  r.Bottom = r.Top + somme(hauteurs, AItem.Row, finLigne);
  // Neighbouring frames share their lines.
  if (AItem.Column > 0) --r.Left;
  if (AItem.Row > 0) --r.Top;
  return r;
}

void TNVCustomGridPanel::Paint() {
  TGridPanel::Paint();
  if (!FDrawBorders) return;
  TCanvas& c = Canvas();
  c.Brush().Style = bsSolid;
  c.Brush().Color = CouleurBordure();
  for (const TControlItem& item : ControlCollection()) {
    // An empty rectangle is the answer for an item outside the grid or in a collapsed cell, and is
    // skipped.
    const TRect r = RectangleCadre(item);
    if (!r.IsEmpty()) c.FrameRect(r);
  }
}
