/*
 * Hosts a grid together with its vertical and horizontal bars, an optional text zone under it and
 * optional fixed bottom rows, and relays the grid's notifications to the owner's events. Realigner
 * computes all the geometry and then refreshes the scroll ranges, which depend on it. While
 * FEnMiseAJour is set, layout and bar visibility requests only leave bits in
 * FChangementsEnAttente, and EndUpdate replays them, visibility first. Button clicks arrive from
 * the bars, go to the owner's handler or to the grid, and MettreAJourEtatBoutons brings the
 * buttons back in line with the rows and selection. Painting reuses a stored picture of the bottom
 * rows until a layout or an Invalidate marks it out of date.
 */
#include "grid/panel/NVSkinListe.h"

#include <algorithm>
#include <set>

#include "drawing/colours/NVCouleursHLS.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDrawText.h"
#include "controls/menus/MenuContextuel.h"
#include "controls/menus/NVPopupMenu.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/graphics/Bitmap.h"

using namespace forms;

// ---- TInfosLibelle

TInfosLibelle::TInfosLibelle(TNVCustomSkinListe* AListe, TNVLabel* ALabel) : FSkinListe(AListe), FLabel(ALabel) {}

TTextAlign TInfosLibelle::Alignment() const { return FLabel->Alignment(); }
void TInfosLibelle::SetAlignment(TTextAlign AValeur) { FLabel->SetAlignment(AValeur); }
String TInfosLibelle::Caption() const { return FLabel->Caption(); }

void TInfosLibelle::SetCaption(const String& AValeur) {
  FLabel->SetCaption(AValeur);
  // The scroll bar starts after the labels, so a new caption calls for a new placement of the
  // bar's children.
  FSkinListe->AscenseurH()->PlacerControles();
}

bool TInfosLibelle::Visible() const { return FLabel->Visible(); }

void TInfosLibelle::SetVisible(bool AValeur) {
  FLabel->SetVisible(AValeur);
  // A label can be the only thing that keeps the horizontal bar showing, so the bar's own
  // visibility is decided again, and the layout with it.
  FSkinListe->RecalculerVisibiliteBarres();
}

void TInfosLibelle::SetAutosize(bool AValeur) {
  FAutosize = AValeur;
  FSkinListe->AscenseurH()->PlacerControles();
}

String TInfosLibelle::Hint() const { return FLabel->Hint(); }

void TInfosLibelle::SetHint(const String& AValeur) {
  FLabel->SetHint(AValeur);
  FLabel->SetShowHint(true);
}

void TInfosLibelle::SetCustomColor(TColor AValeur) {
  // The early exit spares a full AfficherInfos, which recolours both labels and places the bar's
  // children again.
  if (AValeur == FCustomColor) return;
  FCustomColor = AValeur;
  FSkinListe->AfficherInfos();
}

void TInfosLibelle::SetFontColor(TColor AValeur) {
  if (AValeur == FCustomFontColor) return;
  FCustomFontColor = AValeur;
  FSkinListe->AfficherInfos();
}

// ---- TInfosZoneLibre

void TInfosZoneLibre::SetCaption(const String& AValeur) {
  // A caption made only of spaces becomes empty, and CalculerHauteurZoneLibre then gives the zone
  // no height.
  const String texte = Trim(AValeur);
  if (texte == FCaption) return;
  FCaption = texte;
  // A hidden panel only stores the text; a later layout reads it.
  if (FSkinListe->Visible()) FSkinListe->Realigner();
}

void TInfosZoneLibre::SetVisible(bool AValeur) {
  if (AValeur == FVisible) return;
  FVisible = AValeur;
  if (FSkinListe->Visible()) FSkinListe->Realigner();
}

// ---- TNVCustomSkinListe: construction

TNVCustomSkinListe::TNVCustomSkinListe(TComponent* AOwner) : TNVCustomSkinPanel(AOwner) {
  // The extra 2 pixels are the border, one on each side of the scroll bar: a system width of 17
  // makes a bar of 19.
  FLargeurAscenseurV = GetSystemMetrics(SM_CXVSCROLL, CurrentPPI()) + 2;
  FHauteurAscenseurH = GetSystemMetrics(SM_CYHSCROLL, CurrentPPI()) + 2;
  FHauteurZoneLibre = 0;
  FAvecCadre = true;
  // Set until the end of the constructor, so that the setters below record their layout requests
  // instead of running Realigner on a half-built panel.
  FEnMiseAJour = true;

  FListe = CreerGrille();
  FListe->SetName(u"Liste");
  FListe->SetParent(this);
  FListe->AppliquerCouleursParDefaut();
  // The drawn controls of the fixed bottom rows and right columns live on the panel.
  FListe->OnSurfacesDrawControl = TNorvaneListe::TSurfacesDrawControl(this, &TNVCustomSkinListe::SurfacesDrawControl);
  ApresJeuCouleurs();

  FAscenseurV = new TNVAscenseurVListe(this, this);
  FAscenseurV->SetParent(this);
  FAscenseurH = new TNVAscenseurHListe(this, this);
  FAscenseurH->SetParent(this);
  // The label objects wrap labels that the horizontal bar creates, so they can only be made after
  // it.
  FLibelleExtraction = std::make_unique<TInfosLibelle>(this, FAscenseurH->LabelExtraction());
  FLibelleSelection = std::make_unique<TInfosLibelle>(this, FAscenseurH->LabelSelection());
  FZoneLibre = std::make_unique<TInfosZoneLibre>(this);

  SetScrollBars(ssBoth);
  FShowHintTitre = false;
  FNiveauCourant = 0;
  FNombreCumuls = 0;
  SetColor(CouleurFondControle());
  SetShowHint(true);
  SetAvecBouton(bExport, true);
  FListe->SetCouleurLigneCreation(ModeSombreActif() ? clBlack : TColor(0xFFFFFF));
  // The panel takes the grid's size, its own position unchanged.
  SetBounds(Left(), Top(), FListe->Width(), FListe->Height());

  DefinirHauteursLignes(1);
  FListe->RetourNiveauZoom1();
  FEnMiseAJour = false;
}

TNVCustomSkinListe::~TNVCustomSkinListe() {
  // Marks the panel as being destroyed before anything is freed: Invalidate tests that state and
  // returns before it touches the children.
  Destroying();
  FermerVisuTableAff();
  FermerStatistiques(this);
  // The grid goes first: it may still ask its panel while it is freed.
  delete FListe;
  // Realigner and Invalidate test this pointer, so a late call during the rest of the destruction
  // does not reach the freed grid.
  FListe = nullptr;
  // The model is made not to free itself at zero (a holder frees it): the
  // panel is its holder, its last reference frees it.
  if (FMenuContextuel) FMenuContextuel->LibererDesQuePossible();
  FMenuContextuel = nullptr;
  // GetMenuContextuel builds the model on top of this popup menu, so the menu is deleted only
  // after the panel has let go of the model.
  delete FPopupMenu;
  FPopupMenu = nullptr;
  FLibelleExtraction.reset();
  FLibelleSelection.reset();
  FZoneLibre.reset();
  FPoidsColonnes.clear();
}

TNorvaneListe* TNVCustomSkinListe::CreerGrille() { return new TNorvaneListe(this, this); }

// ---- Virtual operations

void TNVCustomSkinListe::BoutonFlecheClick(int ATag) {
  if (OnBoutonFlecheClick) OnBoutonFlecheClick(this, ATag);
  // The handler may have moved the selected row to the first or last place, so the arrows are
  // evaluated after it, not before.
  MettreAJourEtatBoutons();
  FListe->Invalidate();
}

// False means that no handler is set and both flags are untouched; MettreAJourEtatBoutons then
// derives them from the selection. The down flag comes before the up flag.
bool TNVCustomSkinListe::DemanderEtatBoutonsFleches(bool& ABasEnabled, bool& AHautEnabled) {
  if (!SurUpdateEtatBoutonsFleches) return false;
  SurUpdateEtatBoutonsFleches(this, ABasEnabled, AHautEnabled);
  return true;
}

void TNVCustomSkinListe::NotifierDeploiement(bool ADeployer) {
  if (SurDeploiement) SurDeploiement(this, ADeployer);
  MettreAJourEtatBoutons();
}

// Opens a batch and answers true, or answers false when one is already open. Batches do not nest:
// a caller that got false must not call EndUpdate, or it would close the outer batch too early.
// AjusterLargeursColonnes shows the pattern.
bool TNVCustomSkinListe::BeginUpdate() {
  if (FEnMiseAJour) return false;
  FChangementsEnAttente = 0;
  FEnMiseAJour = true;
  FListe->BeginUpdate();
  return true;
}

void TNVCustomSkinListe::EndUpdate() {
  // A grid batch was opened only by a BeginUpdate that answered true.
  if (FListe->EnMiseAJour()) FListe->EndUpdate();
  AppliquerHauteurParDefautLignesBas();
  // Cleared only now, so that a layout requested by the two calls above is recorded and replayed
  // below rather than run at once.
  FEnMiseAJour = false;
  if (FChangementsEnAttente & kAttenteVisibiliteBarres) {
    // The bit is dropped before the call because the flag is already down: the call does the work
    // directly and does not record it again.
    FChangementsEnAttente &= static_cast<uint8_t>(~kAttenteVisibiliteBarres);
    RecalculerVisibiliteBarres();
  }
  if (FChangementsEnAttente & kAttenteRealigner) {
    FChangementsEnAttente &= static_cast<uint8_t>(~kAttenteRealigner);
    Realigner();
  }
  MettreAJourEtatBoutons();
}

// ---- Bars

bool TNVCustomSkinListe::AscenseurVVisible() const { return FAscenseurV && FAscenseurV->Visible(); }
// The null test lets the layout code ask before the constructor has made the bars.
bool TNVCustomSkinListe::AscenseurHVisible() const { return FAscenseurH && FAscenseurH->Visible(); }

// Decides which bars show, then lays out the panel. Each scroll bar gets its visibility before its
// bar does, since ControleVisible looks at the children as they are at that moment.
void TNVCustomSkinListe::RecalculerVisibiliteBarres() {
  if (FEnMiseAJour) {
    FChangementsEnAttente |= kAttenteVisibiliteBarres;
    return;
  }
  // A bar shows while one of its controls does: the vertical bar's scroll bar
  // or a button, the horizontal bar's scroll bar or a label.
  FAscenseurV->ScrollBar()->SetVisible(FAscenseurV->ScrollBarDemandee());
  FAscenseurV->SetVisible(FAscenseurV->ControleVisible());
  FAscenseurH->ScrollBar()->SetVisible(FAscenseurH->ScrollBarDemandee());
  FAscenseurH->SetVisible(FAscenseurH->ScrollBarDemandee() || FLibelleExtraction->Visible() ||
                          FLibelleSelection->Visible() || FAscenseurH->BoutonAjouteVisible());
  Realigner();
}

// Reads what was asked for, not what shows: a bar kept visible by its buttons alone does not count
// as a scroll bar here.
TScrollStyle TNVCustomSkinListe::ScrollBars() const {
  const bool v = FAscenseurV->ScrollBarDemandee();
  const bool h = FAscenseurH->ScrollBarDemandee();
  return v && h ? ssBoth : v ? ssVertical : h ? ssHorizontal : ssNone;
}

void TNVCustomSkinListe::SetScrollBars(TScrollStyle AValeur) {
  FAscenseurV->SetScrollBarDemandee(AValeur == ssVertical || AValeur == ssBoth);
  FAscenseurH->SetScrollBarDemandee(AValeur == ssHorizontal || AValeur == ssBoth);
  RecalculerVisibiliteBarres();
  Realigner();
}

// ---- Properties

void TNVCustomSkinListe::SetFixedCols(int AValeur) {
  FListe->SetFixedCols(AValeur);
  // The horizontal scroll bar starts after the fixed columns, so their number changes the layout
  // and not just the range.
  Realigner();
}

void TNVCustomSkinListe::SetColCount(int AValeur) {
  FListe->SetColCount(AValeur);
  FAscenseurH->MettreAJourPlage();
}

void TNVCustomSkinListe::SetFixedRows(int AValeur) {
  FListe->SetFixedRows(AValeur);
  MettreAJourEtatBoutons();
}

void TNVCustomSkinListe::SetNombreNiveaux(int AValeur) {
  // At most 9 levels, because the level buttons have 10 slots and the last one, kBoutonSansCumul,
  // is kept for the no-grouping button. Values outside 0 to 9 are ignored.
  if (AValeur < 0 || AValeur > 9 || AValeur == FNombreNiveaux) return;
  FNombreNiveaux = AValeur;
  // Rebuilding the level buttons removes the no-grouping button.
  FAscenseurV->CreerBoutonsNiveaux();
  RecalculerVisibiliteBarres();
  SetNiveauCourant(std::min(1, AValeur));
}

// Only records the level; it filters nothing in the grid, which BoutonNiveauClick does afterwards.
// Level 0 means no grouping and is accepted only while its button exists. Refused values leave the
// current level as it is, without an error.
void TNVCustomSkinListe::SetNiveauCourant(int AValeur) {
  if (AValeur < 0 || AValeur > FNombreNiveaux) return;
  if (AValeur == 0 && !AvecBoutonSansCumul()) return;
  if (AValeur == FNiveauCourant) return;
  FNiveauCourant = AValeur;
}

// ---- Row heights and the free zone

void TNVCustomSkinListe::DefinirHauteursLignes(int AClasse) {
  TCanvas& c = FListe->Canvas();
  InitDefaultFont(&c.Font());
  // Class 0 gives rows of 18 pixels, class 1 rows of 22, any other value rows of 26.
  FListe->SetDefaultRowHeight(AClasse == 0 ? 18 : AClasse == 1 ? 22 : 26);
  FListe->SetHauteurTitre(30);
  FListe->SetHauteurTitreGroupe(16);
  const int taille = TaillePoliceNiveau(NiveauPoliceListe());
  // The panel's font and the grid's canvas get the same size, so that text measured with one fits
  // where the other draws it.
  Font().SetSize(taille);
  c.Font().SetSize(taille);
}

void TNVCustomSkinListe::DefinirZoneLibre(bool AVisible, const String& ACaption) {
  FZoneLibre->SetVisible(AVisible);
  FZoneLibre->SetCaption(ACaption);
}

// Answers the height the zone needs once its caption is wrapped to ALargeur, or 0 when it is
// hidden or empty. The result is at least one and a half default rows. With rows of 22, a text 16
// pixels high gives max(19, 33) = 33, and one of 48 pixels gives max(57, 33) = 57.
int TNVCustomSkinListe::CalculerHauteurZoneLibre(int ALargeur) {
  if (!FZoneLibre->Visible() || FZoneLibre->Caption().empty()) return 0;
  TRect r{0, 0, std::max(0, ALargeur), 0};
  FListe->Canvas().DrawText(FZoneLibre->Caption(), r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return std::max(static_cast<int>(1.2 * r.Height()), static_cast<int>(1.5 * FListe->DefaultRowHeight()));
}

// ---- Layout

void TNVCustomSkinListe::Realigner() {
  if (FEnMiseAJour) {
    FChangementsEnAttente |= kAttenteRealigner;
    return;
  }
  // Any of the three may still be missing during construction, or already gone during destruction.
  if (!FListe || !FAscenseurV || !FAscenseurH) return;
  // A copy's toast does not outlive a new layout.
  FListe->MasquerToastListe();
  const int W = Width();
  const int H = Height();
  // The row and column headers of the spreadsheet mode.
  int rw = 0;
  int ch = 0;
  if (FModeTableur) {
    // Measured in the grid's font at its current density and zoom.
    FListe->AppliquerPolice();
    TCanvas& c = *FListe->GetCanvasCourant();
    // The row header is as wide as the largest row number with two spaces before it: 1500 rows are
    // measured as "  1500".
    rw = c.TextWidth(Format(u"  %d", FListe->RowCount()));
    ch = static_cast<int>(1.2 * FListe->TailleCaractere().cy);
  }
  const bool vVisible = AscenseurVVisible();
  const bool hVisible = AscenseurHVisible();
  // One pixel is kept on the left for the frame, and on the right either the bar's width or one
  // more pixel. A panel 400 wide with a bar of 19 and no row headers leaves the grid 380.
  int gw = W - rw - 1 - (vVisible ? FLargeurAscenseurV : 1);
  const int bh = HauteurLignesBas();
  // Each bottom row holds one cell per column; resizing here keeps them in step with a changed
  // column count.
  for (const auto& ligne : FLignesBas) ligne->Cells.resize(static_cast<size_t>(std::max(0, FListe->ColCount())));
  int gh = H - bh - ch - 1 - (hVisible ? FHauteurAscenseurH : 1);

  TListDrawInfo info;
  FListe->CalcDrawInfoXY(info, gw, gh);
  // The bars hug the grid unless there is something to scroll horizontally.
  const bool colle = !(bh == 0 && hVisible && FAscenseurH->ScrollBar()->Enabled());

  if (vVisible) {
    // The grid ends at its columns: the columns scrolled out on the left
    // count back while they fit, so that a short list shows no empty band.
    int limite = info.GridBoundaryX;
    bool recule = false;
    const int gauche = FListe->LeftCol();
    // Only the width grows; LeftCol is not changed here. With a boundary at 200, a width of 350
    // and lines of 1, hidden columns of 80 then 60 bring it to 280 and 341; a further one of 50
    // would reach 392 and stops the walk.
    for (int c = gauche - 1; c >= FListe->FixedCols(); --c) {
      const int ajout = FListe->GetColWidths(c) + (c == gauche - 1 ? 0 : info.VertLineWidth);
      if (limite + ajout > gw) break;
      limite += ajout;
      if (c == gauche - 1) recule = true;
    }
    gw = limite;
    // When the last column is fully visible, the bar's own one-pixel border closes it, so the grid
    // gives up its final line.
    if (colle && !recule && info.LastFullVisibleCol == FListe->ColCount() - 1) gw -= info.VertLineWidth;
  }
  // Measured only now, because the caption wraps to the final width of the grid; a narrower grid
  // can need more lines.
  FHauteurZoneLibre = CalculerHauteurZoneLibre(gw);
  gh -= FHauteurZoneLibre;
  // The rows that fit are worked out again for the reduced height; the bottom row placement below
  // relies on it.
  FListe->CalcDrawInfoXY(info, gw, gh);

  // The vertical bar covers the grid and the border pixel above and below it. By default the
  // horizontal bar sits at the very bottom of the panel; with bottom rows both values are
  // replaced.
  int vh = gh + 2;
  int ht = H - FHauteurAscenseurH;
  if (bh > 0) {
    // The bottom rows hug the last row: the rows above the top one come back while they fit.
    int limite = info.GridBoundaryY;
    for (int r = FListe->TopRow() - 1; r >= FListe->FixedRows(); --r) {
      const int h = FListe->GetRowHeights(r);
      // A hidden row takes no height and draws no line, so it must not use up any room.
      if (h <= 0) continue;
      if (limite + h + info.HorzLineWidth > gh) break;
      limite += h + info.HorzLineWidth;
    }
    gh = std::min(gh, limite);
    if (info.LastFullVisibleRow == FListe->RowCount() - 1) gh -= info.HorzLineWidth;
    const int minimum = FAscenseurV->HauteurMinimale();
    // The grid with its bottom rows must leave room for the stacked buttons. HauteurBoutons is the
    // value left by the last PlacerControles, which this layout calls only further down.
    if (gh < FAscenseurV->HauteurBoutons()) gh = std::max(0, minimum - bh);
    // With bottom rows the horizontal bar follows directly under them instead of staying at the
    // panel's bottom.
    ht = ch + gh + bh + 1;
    vh = std::max(minimum, gh + 2);
  }
  // A hugging bar starts right after the grid; otherwise it stays at the panel's right edge and
  // the horizontal bar stretches up to it.
  const int vGauche = colle ? rw + gw + 1 : W - FAscenseurV->Width();
  FAscenseurV->SetBounds(vGauche, 0, FLargeurAscenseurV, vh);
  FAscenseurV->PlacerControles();
  if (hVisible) {
    int zone = 0;
    if (FListe->FixedCols() > 0)
      zone = FListe->CellRect(FListe->FixedCols() - 1, 0, false).Right + info.VertLineWidth + 1;
    // Must be set before the bar's PlacerControles, which uses it as the smallest left edge of the
    // scroll bar. Without fixed columns it is 0.
    FAscenseurH->GaucheMinScrollBar = zone;
    FAscenseurH->Colle = colle;
    FAscenseurH->SetBounds(rw, ht, colle ? gw + 2 : vGauche, FHauteurAscenseurH);
    FAscenseurH->PlacerControles();
  }
  if (FModeTableur)
    FListe->SetBounds(rw, ch, gw, gh);
  else
    FListe->SetBounds(1, 1, gw, gh);
  // The stored picture of the bottom rows was made for the former sizes; the next Paint makes it
  // again.
  FCellulesFixesARedessiner = true;
  MettreAJourPlagesVisibles();
  Invalidate();
  PlacerRecherche();
}

// A hidden bar keeps its old range. That does no harm when it is shown through
// RecalculerVisibiliteBarres, as that method ends in a layout that comes back here.
void TNVCustomSkinListe::MettreAJourPlagesVisibles() {
  if (AscenseurVVisible()) FAscenseurV->MettreAJourPlage();
  if (AscenseurHVisible()) FAscenseurH->MettreAJourPlage();
}

void TNVCustomSkinListe::Invalidate() {
  if (IsDestroying()) return;
  TNVCustomSkinPanel::Invalidate();
  if (FListe) FListe->Invalidate();
  // [statistics window] The bars too: placed again while the panel was hidden (a sheet not shown,
  // a density change), they kept the picture of their former size.
  if (FAscenseurV) FAscenseurV->Invalidate();
  if (FAscenseurH) FAscenseurH->Invalidate();
  FCellulesFixesARedessiner = true;
}

void TNVCustomSkinListe::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVCustomSkinPanel::ChangeScale(M, D, AIsDpiChange);
  if (AIsDpiChange) {
    // The system is asked again for the new density instead of scaling the old value, which
    // already holds the 2 fixed border pixels.
    FLargeurAscenseurV = GetSystemMetrics(SM_CXVSCROLL, CurrentPPI()) + 2;
    FHauteurAscenseurH = GetSystemMetrics(SM_CYHSCROLL, CurrentPPI()) + 2;
  }
  // Only a bottom row with a height of its own is scaled, 20 becoming 30 for a ratio of 144 to 96;
  // a row on the default height is left out.
  for (const auto& ligne : FLignesBas)
    if (!ligne->FDefaultRowHeight) ligne->FRowHeight = MulDiv(ligne->FRowHeight, M, D);
  FLargeurMaxRecherche = MulDiv(FLargeurMaxRecherche, M, D);
  FAscenseurV->PlacerControles();
  FAscenseurH->PlacerControles();
  Realigner();
}

void TNVCustomSkinListe::CreateWnd() {
  TNVCustomSkinPanel::CreateWnd();
  // Layouts requested in the constructor were only recorded, so one is run once the window exists.
  Realigner();
}

void TNVCustomSkinListe::Resize() {
  TNVCustomSkinPanel::Resize();
  if (FListe && FAscenseurV && FAscenseurH) MettreAJourPlagesVisibles();
  Realigner();
}

// ---- IListeParente

void TNVCustomSkinListe::SurSauverPointeurs() {
  if (EvtSurSauverPointeurs) EvtSurSauverPointeurs(this);
}

// Without a handler the grid is told false. SurAvancer below follows the same rule.
bool TNVCustomSkinListe::SurAccederAuPremier(const TListCoord& ACellule) {
  return EvtSurAccederAuPremier ? EvtSurAccederAuPremier(this, ACellule) : false;
}

bool TNVCustomSkinListe::SurAvancer(const TListCoord& ACellule) {
  return EvtSurAvancer ? EvtSurAvancer(this, ACellule) : false;
}

void TNVCustomSkinListe::SurRestaurerPointeurs() {
  if (EvtSurRestaurerPointeurs) EvtSurRestaurerPointeurs(this);
}

void TNVCustomSkinListe::OnDrawCell(int32_t ACol, int32_t ARow, TRect& ARect, TListOstraDrawState AState) {
  if (EvtOnDrawCell) EvtOnDrawCell(this, ACol, ARow, ARect, AState);
  // The sort arrows over the title, whoever painted it.
  PeindreIndicateursTri(ACol, ARow, ARect);
}

bool TNVCustomSkinListe::SelectCell(int32_t ACol, int32_t ARow) {
  // A cell is selectable unless the handler refuses it, so a handler that ignores the flag lets
  // the selection through.
  bool accepte = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, accepte);
  return accepte;
}

void TNVCustomSkinListe::PreTopLeftChanged(const TListCoord& AAncien, const TListCoord& ANouveau) {
  if (OnPreTopLeftChanged) OnPreTopLeftChanged(this, AAncien, ANouveau);
}

void TNVCustomSkinListe::TopLeftChanged() {
  // Scrolling can change the sizes themselves, since Realigner counts back the columns and rows
  // before the first visible ones. The layout also sets the ranges, within which the positions
  // below are then placed.
  Realigner();
  FAscenseurV->MettreAJourPosition();
  FAscenseurH->MettreAJourPosition();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TNVCustomSkinListe::RowCountChanging() {
  if (OnRowCountChanging) OnRowCountChanging(this);
}

void TNVCustomSkinListe::RowCountChanged() {
  MettreAJourEtatBoutons();
  // The range goes first because the position is kept within it: after rows are added, the old
  // maximum could hold the position too low.
  FAscenseurV->MettreAJourPlage();
  FAscenseurV->MettreAJourPosition();
  // The natural widths were measured on the former rows; emptying them makes
  // AjusterLargeursColonnes measure again.
  FPoidsColonnes.clear();
  if (OnRowCountChanged) OnRowCountChanged(this);
}

void TNVCustomSkinListe::RowHeightsChanged() {
  Realigner();
  FAscenseurV->MettreAJourPlage();
  if (OnRowHeightsChanged) OnRowHeightsChanged(this);
}

// All three tests are needed: the bar can show for its buttons alone, without a scroll bar, and
// the scroll bar is disabled when every row fits.
bool TNVCustomSkinListe::AscenseurVerticalActif() const {
  return AscenseurVVisible() && FAscenseurV->ScrollBar()->Visible() && FAscenseurV->ScrollBar()->Enabled();
}

// ---- Counting labels

String TNVCustomSkinListe::TexteSelectionCellules(const std::vector<TListCoord>& ACellules) {
  std::set<int32_t> lignes;
  std::set<int32_t> colonnes;
  for (const TListCoord& c : ACellules) {
    lignes.insert(c.Y);
    colonnes.insert(c.X);
  }
  if (lignes.size() < 2 || colonnes.size() < 2) return Format(u"%d", static_cast<int>(ACellules.size()));
  return Format(u"%dx%d", static_cast<int>(lignes.size()), static_cast<int>(colonnes.size()));
}

// Refreshes the colours and automatic captions of both labels, then places them. A custom colour
// goes before the computed one, and text without a colour of its own is chosen to contrast with
// its background.
void TNVCustomSkinListe::AfficherInfos() {
  constexpr TColor nonDefinie = TInfosLibelle::kCouleurNonDefinie;
  TInfosLibelle& extraction = *FLibelleExtraction;
  TInfosLibelle& selection = *FLibelleSelection;
  if (extraction.Visible()) {
    if (extraction.Automatique())
      extraction.Label()->SetCaption(Format(u"%d", std::max(0, FListe->RowCount() - FListe->FixedRows())));
    const TColor fond = extraction.CustomColor() == nonDefinie ? FAscenseurH->Color() : extraction.CustomColor();
    extraction.Label()->SetColor(fond);
    extraction.Label()->Font().SetColor(extraction.FontColor() == nonDefinie ? ContrastTextColor(fond)
                                                                              : extraction.FontColor());
  }
  const bool cellules = FListe->Options().Contains(goCellSelect);
  // The selected cells are the grid's.
  const std::vector<TListCoord>& selectionCellules = FListe->CellsSelection();
  // In cell mode the count is that of the selected cells, otherwise that of the selected rows.
  const int nombre = cellules ? static_cast<int>(selectionCellules.size()) : FListe->EnsembleSelection().Count();
  if (selection.Visible()) {
    TColor fond = 0x808080;
    TColor texte = clBlack;
    if (selection.CustomColor() != nonDefinie) {
      fond = selection.CustomColor();
      // An empty selection falls back to grey with black text; as soon as something is selected
      // the label takes the grid's own selection colours.
      texte = ContrastTextColor(fond);
    } else if (nombre > 0) {
      fond = FListe->CouleurSelectionCourante();
      texte = CouleurTexteSelection();
    }
    selection.Label()->SetColor(fond);
    selection.Label()->Font().SetColor(texte);
  }
  if (selection.Automatique())
    selection.Label()->SetCaption(cellules ? TexteSelectionCellules(selectionCellules) : Format(u"%d", nombre));
  // New captions change the room the labels need, so the scroll bar after them is moved too.
  FAscenseurH->PlacerControles();
  if (SurAfficherInfos) SurAfficherInfos(this);
}

// ---- Ideal sizes

int TNVCustomSkinListe::HauteurHorsLignes() const {
  return (FModeTableur ? FListe->Top() : 1) + (FListe->RowCount() - 1) * FListe->GridLineWidth() +
         (AscenseurHVisible() ? FHauteurAscenseurH : 1);
}

int TNVCustomSkinListe::HauteurMinimale() const {
  const int m = (AscenseurVVisible() ? FAscenseurV->HauteurMinimale() : 0) +
                (AscenseurHVisible() ? FHauteurAscenseurH : 0);
  int somme = HauteurHorsLignes();
  for (int r = 0; r < FListe->RowCount(); ++r) {
    somme += FListe->GetRowHeights(r);
    // Stops at the first row that passes what the bars need, so a long list is not walked to its
    // end.
    if (somme > m) return m;
  }
  return std::max(somme, m);  // no fixed bottom rows
}

// The height that shows every row, hidden ones adding nothing, but no less than the bars need.
int TNVCustomSkinListe::HauteurIdeale() const {
  int somme = HauteurHorsLignes();
  for (int r = 0; r < FListe->RowCount(); ++r) somme += FListe->GetRowHeights(r);
  return std::max(somme, HauteurMinimale());
}

// Uses the default row height, not the real ones. Ten rows of 22 with lines of 1 and no horizontal
// bar give 9 + 220 + 1 + 1 = 231.
int TNVCustomSkinListe::HauteurPourLignes(int ANombre) const {
  return (ANombre - 1) * FListe->GridLineWidth() + ANombre * FListe->DefaultRowHeight() + 1 +
         (AscenseurHVisible() ? FHauteurAscenseurH : 1);
}

int TNVCustomSkinListe::LargeurHorsColonnes() const {
  return (FModeTableur ? FListe->Left() : 1) + (FListe->ColCount() - 1) * FListe->GridLineWidth() +
         (AscenseurVVisible() ? FAscenseurV->Width() : 1);
}

int TNVCustomSkinListe::LargeurIdeale() const {
  int somme = LargeurHorsColonnes();
  for (int c = 0; c < FListe->ColCount(); ++c) somme += FListe->GetColWidths(c);
  return somme;
}

// The handler must both set a width and accept it; a width left without acceptance is dropped and
// the current one is used.
int TNVCustomSkinListe::LargeurNaturelleColonne(int ACol) {
  int largeur = FListe->GetColWidths(ACol);
  bool accepte = false;
  if (OnCalcColWidth) OnCalcColWidth(FListe, ACol, largeur, accepte);
  return accepte ? largeur : FListe->GetColWidths(ACol);
}

// Besides answering the width, this fills FPoidsColonnes with each column's natural width, which
// AjusterLargeursColonnes uses as weights.
int TNVCustomSkinListe::LargeurIdealeContenu() {
  int x = LargeurHorsColonnes();
  FPoidsColonnes.assign(static_cast<size_t>(std::max(0, FListe->ColCount())), 0);
  // The handlers called below may measure text, so the grid's font has to be in place before them.
  FListe->AppliquerPolice();
  for (int c = 0; c < FListe->ColCount(); ++c) {
    FPoidsColonnes[static_cast<size_t>(c)] = LargeurNaturelleColonne(c);
    x += FPoidsColonnes[static_cast<size_t>(c)];
  }
  // Room for the horizontal scroll bar's two arrows after its left zone.
  const int mini = 2 * GetSystemMetrics(SM_CXHTHUMB, CurrentPPI()) + FAscenseurH->ScrollBar()->Left() +
                   FLargeurAscenseurV;
  return std::max(x, mini);
}

// Shares the panel's width among the columns in proportion to their natural widths. Weights 100,
// 200, 100 over 600 pixels give 150, 300, 150. If the first column cannot go below 180, it keeps
// 180 and the other 420 are shared as 280 and 140.
void TNVCustomSkinListe::AjusterLargeursColonnes() {
  const int n = FListe->ColCount();
  if (n <= 0) return;
  // Stored weights are reused as long as their number matches the columns; RowCountChanged empties
  // them to force a new measure.
  if (static_cast<int>(FPoidsColonnes.size()) != n) LargeurIdealeContenu();
  std::vector<int64_t> p(FPoidsColonnes.begin(), FPoidsColonnes.end());
  int64_t t = 0;
  for (int64_t v : p) t += v;
  // With no weight at all there is nothing to share by, and the division in part would be by zero.
  if (t == 0) return;
  int64_t a = Width() - LargeurHorsColonnes();
  // Without a batch, a layout could run for each width set, with the columns half adjusted. If the
  // caller already holds a batch, it stays open for the caller to close.
  const bool ouvert = BeginUpdate();
  int64_t u = 0;
  // The product is taken in 64 bits before the division. The division rounds down, so the shares
  // add up to no more than the room available.
  auto part = [&](int i, int64_t total, int64_t disponible) {
    return static_cast<int32_t>(p[static_cast<size_t>(i)] * disponible / total);
  };
  bool fixee = false;
  for (int i = 0; i < n; ++i) {
    const int32_t c = part(i, t, a);
    const int32_t m = FListe->LimiterLargeurColonne(i, c);
    // A column whose lower limit exceeds its share is settled at that limit and marked -1, which
    // takes it out of the second sharing.
    if (m > c) {
      FListe->SetColWidths(i, m);
      p[static_cast<size_t>(i)] = -1;
      u += m;
      fixee = true;
    }
  }
  if (!fixee) {
    for (int i = 0; i < n; ++i) {
      const int32_t m = FListe->LimiterLargeurColonne(i, part(i, t, a));
      FListe->SetColWidths(i, m);
      u += m;
    }
  } else {
    // The settled columns' pixels leave the room, and the total weight is taken again over the
    // columns that remain.
    a -= u;
    t = 0;
    for (int64_t v : p)
      if (v > 0) t += v;
    if (t > 0)
      for (int i = 0; i < n; ++i) {
        if (p[static_cast<size_t>(i)] <= 0) continue;
        const int32_t m = FListe->LimiterLargeurColonne(i, part(i, t, a));
        FListe->SetColWidths(i, m);
        u += m;
      }
  }
  // What the rounding left goes to the first columns that can take it.
  int64_t reste = Width() - LargeurHorsColonnes() - u;
  // Sharing 100 pixels among three equal columns gives 33 each; the pixel left over goes to the
  // first, which becomes 34.
  for (int i = 0; i < n && reste > 0; ++i) {
    const int32_t demande = static_cast<int32_t>(FListe->GetColWidths(i) + reste);
    const int32_t m = FListe->LimiterLargeurColonne(i, demande);
    FListe->SetColWidths(i, m);
    // The column took all that was left. Otherwise the part beyond its limit is offered to the
    // next one.
    if (m >= demande) break;
    reste = demande - m;
  }
  if (ouvert) EndUpdate();
}

// Turns a horizontal position in the grid into the one it would have with nothing scrolled; the
// fixed columns do not move, so positions there are returned as they are. With columns of 50, 80,
// 80, lines of 1, one fixed column and LeftCol at 2, position 60 becomes 60 + 132 - 51 = 141.
int TNVCustomSkinListe::XNonDefile(int AX) {
  TListDrawInfo info;
  FListe->CalcDrawInfo(info);
  if (AX < info.FixedBoundaryX) return AX;
  // Left edges from the grid's left, every column before them and its line counted.
  auto bord = [&](int col) {
    int x = 0;
    for (int c = 0; c < col; ++c) x += FListe->GetColWidths(c) + info.VertLineWidth;
    return x;
  };
  return AX + bord(FListe->LeftCol()) - bord(FListe->FixedCols());
}

// ---- Painting

void TNVCustomSkinListe::PeindreZoneLibre(int AY) {
  // The height was set by the last layout; 0 means that the zone is hidden or empty and no room
  // was kept for it.
  if (FHauteurZoneLibre <= 0) return;
  FListe->AppliquerPolice();
  TCanvas& c = Canvas();
  InitListFont(&c.Font());
  // The size comes from the grid's current canvas, so that the text follows the grid's zoom.
  c.Font().SetSize(FListe->GetCanvasCourant()->Font().Size());
  c.Brush().Style = bsClear;
  const int marge = FListe->MargeCellule();
  const TRect zone{marge, AY, FListe->Width() - marge, AY + FHauteurZoneLibre};
  TRect mesure{0, 0, std::max(0, zone.Width()), 0};
  c.DrawText(FZoneLibre->Caption(), mesure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  const bool uneLigne = mesure.Height() <= c.TextHeight(u"0");
  DrawTextFitted(c, zone, FZoneLibre->Caption(), uneLigne ? 2 : 0, TTextDrawOptions{}, clNone);
  c.Pen().Color = FListe->CouleurLigne();
  c.Pen().Width = 1;
  // The line under the last row is drawn by the panel, just outside the grid's own area.
  c.MoveTo(0, FListe->BoundsRect().Bottom);
  c.LineTo(FListe->BoundsRect().Right, FListe->BoundsRect().Bottom);
}

// The frame is drawn late so that it lies over the panel's background and the bottom rows; the
// breaker gaps and the corner then go over the frame.
void TNVCustomSkinListe::Paint() {
  TNVCustomSkinPanel::Paint();
  // The bottom rows are painted into a bitmap, renewed only when marked or missing; other repaints
  // just copy it.
  if (FCellulesFixesARedessiner || (!FLignesBas.empty() && !FBitmapLignesBas)) PeindreLignesBas();
  FCellulesFixesARedessiner = false;
  int yZone = FListe->BoundsRect().Bottom;
  if (!FLignesBas.empty() && FBitmapLignesBas) {
    const TPoint o = OrigineLignesBas();
    Canvas().Draw(o.X, o.Y, FBitmapLignesBas.get());
    // With bottom rows the text zone moves below them and below the room of the horizontal bar.
    yZone = o.Y + FBitmapLignesBas->Height() + FHauteurAscenseurH;
  }
  PeindreZoneLibre(yZone);
  PeindreEntetesTableur();
  // Without a frame there is neither a top line to interrupt nor a corner to close, so the rest is
  // skipped.
  if (!FAvecCadre) return;
  TCanvas& c = Canvas();
  const TColor ligne = FListe->CouleurLigne();
  // The special column stays outside the frame, which then starts after that column and its line.
  const int gauche = FListe->ColonneSpeciale() && FListe->ColCount() > 0
                         ? FListe->GetColWidths(0) + FListe->GridLineWidth()
                         : 0;
  const int droite = AscenseurVVisible() ? FAscenseurV->BoundsRect().Right : FListe->BoundsRect().Right + 1;
  const int bas = AscenseurHVisible() ? FAscenseurH->BoundsRect().Bottom : FListe->BoundsRect().Bottom + 1;
  c.Brush().Style = bsClear;
  c.Pen().Color = ligne;
  c.Pen().Width = 1;
  c.Rectangle(gauche, 0, droite, bas);
  // A gap in the top line over each list breaker: its columns read as separate lists.
  c.Pen().Color = FListe->CouleurFond();
  for (int col = 0; col < FListe->NombreColonnesAffichage(); ++col) {
    IColonneAffichage* a = FListe->ColonneAffichage(col);
    if (!a || !a->IsListBreaker()) continue;
    const int bord = a->RectAffichage().Right + FListe->GridLineWidth();
    // The gap ends at the breaker's right line and is two cell margins wide.
    c.MoveTo(bord - 2 * FListe->MargeCellule(), 0);
    c.LineTo(bord, 0);
  }
  c.Pen().Color = ligne;
  if (AscenseurVVisible() && AscenseurHVisible()) {
    // The corner between the bars.
    const TRect h = FAscenseurH->BoundsRect();
    const TRect v = FAscenseurV->BoundsRect();
    c.Brush().Style = bsSolid;
    c.Brush().Color = FAscenseurH->Color();
    c.Rectangle(h.Right - 1, h.Top, v.Left + 1, h.Bottom);
    c.Brush().Color = FAscenseurV->Color();
    c.Rectangle(v.Left, v.Bottom - 1, v.Right, h.Top + 1);
  }
}

// ---- Menus

TNVPopupMenu* TNVCustomSkinListe::GetPopupMenuListe() {
  // Made on first use and attached to the panel at the same time; later calls answer the same
  // menu.
  if (!FPopupMenu) {
    FPopupMenu = new TNVPopupMenu(this);
    SetPopupMenu(FPopupMenu);
  }
  return FPopupMenu;
}

TMenuContextuel* TNVCustomSkinListe::GetMenuContextuel() {
  if (!FMenuContextuel) FMenuContextuel = New<TMenuContextuel>(GetPopupMenuListe());
  return FMenuContextuel.get();
}

// ---- Forwarded operations

bool TNVCustomSkinListe::SupprimerColonne(StringView ANom) {
  const int32_t numero = FListe->NumeroParNom(ANom);
  // Only a positive number counts as a column that was found; for an unknown name nothing is
  // deleted and the answer is false.
  return numero > 0 && FListe->SupprimerColonne(numero);
}

void TNVCustomSkinListe::SetColonneSpeciale(bool AValeur) {
  FListe->SetColonneSpeciale(AValeur);
  // The special column is column 0 and has to stay in place while the others scroll, so at least
  // one column is fixed.
  if (AValeur && FListe->FixedCols() < 1) FListe->SetFixedCols(1);
  if (!FEnMiseAJour) Invalidate();
}

// The width this column could take with all the others unchanged and everything still fitting: in
// a panel of 500 whose ideal width is 450, a column of 80 could grow to 130. The result can be
// negative when the other columns already overflow.
int TNVCustomSkinListe::LargeurRestantePourColonne(int32_t ANumero) const {
  return Width() + FListe->LargeurColonneParNumero(ANumero) - LargeurIdeale();
}

int TNVCustomSkinListe::LargeurRestantePourColonneParNom(StringView ANom) const {
  const int32_t numero = FListe->NumeroParNom(ANom);
  return numero > 0 ? LargeurRestantePourColonne(numero) : 0;
}

// AIndex counts from 1, and 0 is the answer for an index out of range. The set has no direct
// access by position, so each call walks it from its start.
uint32_t TNVCustomSkinListe::LigneSelectionnee(int AIndex) {
  TypeEnsemble<uint32_t>& e = FListe->EnsembleSelection();
  if (AIndex < 1 || AIndex > e.Count()) return 0;
  int i = 0;
  for (uint32_t ligne : e)
    if (++i == AIndex) return ligne;
  return 0;
}

void TNVCustomSkinListe::SetZoomAutorise(bool AValeur) {
  FListe->SetZoomAutorise(AValeur);
  RecalculerVisibiliteBarres();
}

void TNVCustomSkinListe::SetLibelleCreationLong(const String& AValeur) {
  FLibelleCreationLong = AValeur;
  // The grid takes both texts in one call, so the panel keeps each of them to send along when the
  // other changes.
  FListe->SetLibellesCreation(FLibelleCreationLong, FLibelleCreationCourt);
}

void TNVCustomSkinListe::SetLibelleCreationCourt(const String& AValeur) {
  FLibelleCreationCourt = AValeur;
  FListe->SetLibellesCreation(FLibelleCreationLong, FLibelleCreationCourt);
}

// ---- Column notifications

void TNVCustomSkinListe::SurTailleColonneChangee(int32_t ANumero) {
  // One column's change refreshes the scroll range without a layout; LargeursColonnesChangees does
  // the full layout.
  FAscenseurH->MettreAJourPlage();
  if (EvtSurTailleColonneChangee) EvtSurTailleColonneChangee(this, ANumero);
}

void TNVCustomSkinListe::LargeursColonnesChangees() {
  FAscenseurH->MettreAJourPlage();
  // The owner is told before the layout, so that widths its handler changes are taken into account
  // by it.
  if (OnColWidthsChanged) OnColWidthsChanged(this);
  Realigner();
}

void TNVCustomSkinListe::SurColonneDeplacee(int32_t ADe, int32_t AVers) {
  Realigner();
  if (OnColumnMoved) OnColumnMoved(this, ADe, AVers);
}

// ---- Buttons of the bars

bool TNVCustomSkinListe::AvecBoutonSansCumul() const { return FAscenseurV->AvecBoutonSansCumul(); }

void TNVCustomSkinListe::SetAvecBoutonSansCumul(bool AValeur) { FAscenseurV->SetAvecBoutonSansCumul(AValeur); }

bool TNVCustomSkinListe::AvecBouton(TypeBoutonInterne AKind) const { return FAscenseurV->BoutonInterneVisible(AKind); }

void TNVCustomSkinListe::SetAvecBouton(TypeBoutonInterne AKind, bool AValeur) {
  // The two arrows appear and disappear together, whichever of them is named;
  // MettreAJourEtatBoutons relies on this and tests only the up arrow.
  if (AKind == bFlecheHaut || AKind == bFlecheBas) {
    FAscenseurV->GetBoutonInterne(bFlecheBas)->SetVisible(AValeur);
    FAscenseurV->GetBoutonInterne(bFlecheHaut)->SetVisible(AValeur);
  } else {
    FAscenseurV->GetBoutonInterne(AKind)->SetVisible(AValeur);
  }
  RecalculerVisibiliteBarres();
}

void TNVCustomSkinListe::ActiverExportCSV() {
  SetAvecBouton(bExport, true);
  FAscenseurV->PreparerMenuExport();
}

// Dispatches a click on a built-in button to the owner's handler, the grid or a panel operation.
// The export button has no case: PreparerMenuExport gives it a handler of its own.
void TNVCustomSkinListe::BoutonInterneClick(TypeBoutonInterne AKind) {
  auto lever = [this](const TNotifyListeEvent& e) {
    if (e) e(this);
  };
  switch (AKind) {
    case bCle: BoutonCleClick(); break;
    case bCrayon: lever(OnBoutonCrayonClick); break;
    case bPlus: lever(OnBoutonPlusClick); break;
    case bPoubelle:
      // Without an owner's handler the bin asks the grid to delete the selection, as the Delete key does.
      if (OnBoutonPoubelleClick)
        lever(OnBoutonPoubelleClick);
      else
        FListe->DemanderSuppression();
      break;
    case bDeploiement:
      // The click has toggled the button: everything expands when it went down, collapses when it went up.
      FListe->DeployerTout(FAscenseurV->BoutonInterne(bDeploiement)->IsDown());
      lever(OnBoutonDeploiementClick);
      break;
    case bStat: lever(OnBoutonStatClick); break;
    case bCumulEnListe: lever(OnBoutonFamillesClick); break;
    case bImport: lever(OnBoutonImportClick); break;
    case bVisuTableAff: OuvrirVisuTableAff(); break;
    case bRecherche: AfficherRecherche(); break;
    case bFlecheHaut:
    case bFlecheBas: BoutonFlecheClick(static_cast<int>(FAscenseurV->BoutonInterne(AKind)->Tag())); break;
    default: break;
  }
}

void TNVCustomSkinListe::AppliquerJeuCouleurs(const TJeuxCouleurs& AJeu) {
  if (TPeintreCellules* peintre = PeintreCellulesDe(*FListe)) peintre->AppliquerJeuCouleurs(AJeu);
  // Works on the state colours held by the painter, so it has to follow the painter's change to
  // the new set.
  AjusterCouleursEtatsPeintre();
  ApresJeuCouleurs();
}

void TNVCustomSkinListe::AjusterCouleursEtatsPeintre() {
  if (TPeintreCellules* peintre = PeintreCellulesDe(*FListe)) AjusterCouleursEtats(peintre->CouleursFondEtat());
}

void TNVCustomSkinListe::AppliquerCouleursSkin() {
  // Without skin data the current colours stay, and the grid is only repainted.
  if (TNVSkinData* skin = GetNVSkinData()) AppliquerJeuCouleurs(skin->JeuxCouleurs);
  FListe->Invalidate();
}

TNVSkinListeBoutonImage* TNVCustomSkinListe::AjouterBoutonAscenseur(bool AVertical, int AIndex) {
  TNVAscenseurListe* barre = AVertical ? static_cast<TNVAscenseurListe*>(FAscenseurV) : FAscenseurH;
  return barre->AjouterBouton(AIndex);
}

void TNVCustomSkinListe::BoutonNiveauClick(int ATag) {
  // The tag is the button's slot, and slots run from the highest level down: with 3 levels, tag 0
  // gives level 3 and tag 2 level 1.
  SetNiveauCourant(ATag == kBoutonSansCumul ? 0 : FNombreNiveaux - ATag);
  // An owner's handler replaces the grid's own display of the level. FNiveauCourant is already
  // set, so the handler can read the new level.
  if (OnBoutonNiveauClick)
    OnBoutonNiveauClick(this);
  else
    FListe->AfficherNiveau(FNiveauCourant);
}

// Works out which buttons can act now. The arrows follow the owner's answer if there is a handler,
// otherwise the single selected row; with no row or several selected both are off.
void TNVCustomSkinListe::MettreAJourEtatBoutons() {
  const int donnees = FListe->RowCount() - FListe->FixedRows();
  const bool avecLignes = donnees > 0;
  bool haut = false;
  bool bas = false;
  if (AvecBouton(bFlecheHaut)) {
    if (!DemanderEtatBoutonsFleches(bas, haut)) {
      TypeEnsemble<uint32_t>& selection = FListe->EnsembleSelection();
      if (selection.Count() == 1) {
        uint32_t ligne = 0;
        for (uint32_t l : selection) ligne = l;
        const int numero = static_cast<int>(ligne);
        // Above the first data row (the creation row counts as one) there is nothing to swap with.
        const int rang = FListe->OstraOptions().Contains(AvecCreation) ? numero + 1 : numero;
        // With one fixed row, no creation row and 5 data rows, row 1 can only go down, row 5 only
        // up, and row 3 both ways.
        haut = avecLignes && rang > std::max(1, FListe->FixedRows());
        bas = numero < donnees;
      }
    }
  }
  // While the in-list search shows, the buttons stay disabled: their saved states follow.
  ActiverBouton(FAscenseurV->BoutonInterne(bFlecheHaut), haut && !FModeTableur);
  ActiverBouton(FAscenseurV->BoutonInterne(bFlecheBas), bas && !FModeTableur);
  // "Expand all" shows pressed exactly when every article is expanded: its click acts from that state.
  IInterfaceurListe* interfaceur = GetInterfaceur();
  if (interfaceur && interfaceur->GetOrdreCourant() && AvecBouton(bDeploiement))
    FAscenseurV->BoutonInterne(bDeploiement)->SetDown(interfaceur->EstToutDeploye());
  // Searching an empty list makes no sense, so this button follows the presence of data rows.
  if (AvecBouton(bRecherche)) ActiverBouton(FAscenseurV->BoutonInterne(bRecherche), avecLignes);
}
