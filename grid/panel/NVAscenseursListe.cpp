/*
 * Runs the two bars beside a list, each holding a scroll bar and buttons, the horizontal one also
 * two labels. A scroll event passes through SurDefilement and Defiler to CalculerDefilement, which
 * turns a pixel position into the first column or row to show, and SetPremierVisible applies it to
 * the grid. In the other direction, MettreAJourPlage and MettreAJourPosition bring the grid's
 * extent and first visible item back to the scroll bar. The subclasses supply the axis, the
 * visible extent and the layout. Clicks on built-in and level buttons are passed to the panel.
 */
#include "grid/panel/NVAscenseursListe.h"

#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"

NV_RESOURCESTRING(SHintRecherche, u"Rechercher dans les lignes affichées");
NV_RESOURCESTRING(SHintCle, u"Personnaliser les colonnes de la liste");
NV_RESOURCESTRING(SHintDeploiement, u"Tout réduire / Tout déployer");
NV_RESOURCESTRING(SHintVisuTableAff, u"[DEBUG] Visualiser le contenu de la table d'affichage");
NV_RESOURCESTRING(SHintFamillesHaut, u"Ordonner par rubrique de famille");
NV_RESOURCESTRING(SHintFamillesBas, u"Présenter en liste simple");
NV_RESOURCESTRING(SHintExport, u"Copier dans le presse-papier (format CSV)");
NV_RESOURCESTRING(SHintImport, u"Importer la liste (format CSV)");
NV_RESOURCESTRING(SHintFlecheHaut, u"Intervertir cet élément avec le précédent");
NV_RESOURCESTRING(SHintFlecheBas, u"Intervertir cet élément avec le suivant");
NV_RESOURCESTRING(SHintNiveau1, u"Réduire / Déployer le 1er niveau");
NV_RESOURCESTRING(SHintNiveau2, u"Réduire / Déployer le 2ème niveau");
NV_RESOURCESTRING(SHintNiveau3, u"Réduire / Déployer le 3ème niveau");
NV_RESOURCESTRING(SHintNiveau4, u"Réduire / Déployer le 4ème niveau");
NV_RESOURCESTRING(SHintNiveau5, u"Réduire / Déployer le 5ème niveau");
NV_RESOURCESTRING(SHintNiveau6, u"Réduire / Déployer le 6ème niveau");
NV_RESOURCESTRING(SHintNiveau7, u"Réduire / Déployer le 7ème niveau");
NV_RESOURCESTRING(SHintNiveau8, u"Réduire / Déployer le 8ème niveau");
NV_RESOURCESTRING(SHintNiveau9, u"Réduire / Déployer le 9ème niveau");
NV_RESOURCESTRING(SHintNiveau10, u"Réduire / Déployer le 10ème niveau");

using namespace forms;

namespace {

// The ground of a bar where no control covers it: the light theme's grey; the dark
// theme's own scroll bar colour there (as under the bar's scroll bar), never a light
// grey or its border colour, white.
TColor FondBarre(TColor AClaire) { return ModeSombreActif() ? ColorToRGB(clScrollBar) : AClaire; }

}  // namespace

TNVAscenseurListe::TNVAscenseurListe(TComponent* AOwner, TNVCustomSkinListe* ASkinListe, TScrollBarKind AKind)
    : TNVCustomSkinPanel(AOwner), FSkinListe(ASkinListe) {
  FScrollBar = new TNVScrollBar(this);
  FScrollBar->SetKind(AKind);
  FScrollBar->SetParent(this);
  // A change while the grid edits a cell in place would move the grid under the editor.
  FScrollBar->OnBeforeChange = TOnBeforeChange(this, &TNVAscenseurListe::AvantChangement);
  FScrollBar->OnScroll = TScrollEvent(this, &TNVAscenseurListe::SurDefilement);
}

void TNVAscenseurListe::SurDefilement(TObject* /*ASender*/, TScrollCode ACode, int& APosition) {
  // ==== grid/panel bars' scroll events: the panel told before a move and at the end of the scroll
  const bool fin = ACode == scEndScroll;
  if (!fin && FSkinListe) FSkinListe->AvantDefilementBarre();
  // Scrolling can run code that destroys this bar, so the reference is tested before FSkinListe, a
  // member, is read again.
  TComponentRef<TNVAscenseurListe> vivant(this);
  Defiler(ACode, APosition);
  if (fin && vivant && FSkinListe) FSkinListe->FinDefilementBarre();
  // ==== end of grid/panel bars' scroll events
}

// APosition works both ways: it arrives as the position asked for and usually leaves adjusted to
// the start of an item. A result of -1 means the grid does not move.
void TNVAscenseurListe::Defiler(TScrollCode ACode, int& APosition) {
  const int premier = CalculerDefilement(Axe(), ACode, APosition);
  if (premier >= 0) SetPremierVisible(premier);
}

void TNVAscenseurListe::SetPlage(int AMax, int APageSize) {
  FScrollBar->SetEnabled(AMax > APageSize);
  FScrollBar->SetParamsPage(0, AMax, FScrollBar->Position(), APageSize);
}

// The range is in pixels. With 1000 in all and 300 visible, it is 0 to 1000 with a page of 300.
// With 200 in all and 300 visible, the page is 201, greater than the maximum, so SetPlage disables
// the scroll bar. An empty list still gets a maximum of 1.
void TNVAscenseurListe::MettreAJourPlage() {
  const int total = Axe().EtendueTotale();
  const int visible = EtendueVisible();
  const int maximum = std::max(1, total);
  // All shown: the page covers the whole range, a single position, no thumb.
  SetPlage(maximum, total > visible ? std::max(1, visible) : maximum + 1);
}

void TNVAscenseurListe::MettreAJourPosition() {}

void TNVAscenseurListe::PlacerPosition(int APosition) {
  // The last position that keeps a full page in range: a maximum of 1000 and a page of 300 give
  // 701. When all is shown, 200 - 201 + 1 gives 0, the single position.
  const int dernier = FScrollBar->PageSize() > 0 ? FScrollBar->Max() - FScrollBar->PageSize() + 1 : FScrollBar->Max();
  FScrollBar->SetPosition(std::max(FScrollBar->Min(), std::min(APosition, dernier)));
}

// ---- Scroll mapping

int TAxeDefilement::Pas(int i) const {
  const int t = i >= 0 && i < N ? Taille(i) : 0;
  return t != 0 ? t + L : 0;
}

// The pixels scrolled out of sight, from the first item that is not fixed up to the first visible
// one. This is the scroll bar's position: with F = 1, T = 3 and steps of 21, it is 42.
int TAxeDefilement::Avant() const {
  int avant = 0;
  for (int i = F; i < T; ++i) avant += Pas(i);
  return avant;
}

int TAxeDefilement::EtendueTotale() const {
  // A known extent spares the walk over all the items; the vertical axis supplies one.
  if (EtendueConnue) return EtendueConnue();
  int total = 0;
  int vus = 0;
  for (int i = F; i < N; ++i) {
    const int t = Taille(i);
    if (t <= 0) continue;
    // Lines are counted between visible items and not after the last: three items of 20 with a
    // line of 1 give 62, where adding up Pas would give 63.
    total += t + (vus > 0 ? L : 0);
    ++vus;
  }
  return total;
}

// Returns the index of the item to show first, or -1 for no move, and sets APosition to match on
// the paths that move. It does not touch the grid, so the caller applies the result.
int CalculerDefilement(const TAxeDefilement& a, TScrollCode ACode, int& APosition) {
  auto taille = [&](int i) { return i >= 0 && i < a.N ? a.Taille(i) : 0; };
  int fixe = 0;
  for (int i = 0; i < a.F; ++i) fixe += a.Pas(i);
  const int avant = a.Avant();
  // The fixed items do not scroll, so a page is only the room left after them: 500 less one fixed
  // column of 40 and its line of 1 leaves 459.
  const int page = a.E - fixe;
  auto auDebut = [&] {
    APosition = 0;
    return a.F;
  };
  // Goes back from the last item until one no longer fits, and starts just after it. With a page
  // of 100, steps of 30 and 10 items, the rest falls to 70, 40, 10, then -20 at item 6, so item 7
  // comes first. If everything fits, the result is -1.
  auto aLaFin = [&] {
    APosition = a.Maximum - a.PageSize + a.L;
    int reste = page;
    for (int i = a.N - 1; i >= a.F; --i) {
      reste -= a.Pas(i);
      if (reste < 0) return i + 1;
    }
    return -1;
  };
  switch (ACode) {
    case scLineUp:
      if (a.T > a.F)
        for (int j = a.T - 1; j >= a.F; --j)
          if (taille(j) != 0) {
            APosition = avant - taille(j) - a.L;
            return j;
          }
      return auDebut();
    case scLineDown: {
      if (a.T >= a.N) return -1;
      int t = a.T;
      // When the first item is itself hidden, the step is taken from the next visible one;
      // otherwise the press would change nothing on screen.
      if (taille(t) == 0)
        for (int j = t + 1; j < a.N; ++j)
          if (taille(j) != 0) {
            t = j;
            break;
          }
      int somme = fixe;
      for (int i = t; i < a.N; ++i) {
        somme += a.Pas(i);
        // The list moves down by one item only while the remaining ones overflow the grid. Once
        // they all fit, it settles at the end instead of scrolling into blank space.
        if (somme > a.E) {
          APosition = avant + taille(t) + a.L;
          return t + 1;
        }
      }
      return aLaFin();
    }
    case scPageUp: {
      if (avant <= page) return auDebut();
      int somme = 0;
      // Adds up items backwards until a page is exceeded, then starts on the one after. With F =
      // 1, T = 11, steps of 30 and a page of 100, avant is 300 and the sum passes 100 at item 7
      // (120): the position is 300 - 120 + 30 = 210 and item 8 comes first.
      for (int d = a.T - 1; d >= a.F; --d) {
        somme += a.Pas(d);
        if (somme > page) {
          APosition = avant - somme + taille(d) + a.L;
          if (APosition > 0) return d + 1;
          return auDebut();
        }
      }
      return auDebut();
    }
    case scPageDown: {
      int somme = 0;
      for (int c = a.T; c < a.N; ++c) {
        somme += a.Pas(c);
        if (somme > page) {
          if (avant + somme < a.EtendueTotale() - a.E) {
            APosition = avant + somme;
            // The first item that did not fit whole becomes the first shown. If the very first
            // scrolling item is larger than the page, c is still a.F, and the lower bound makes
            // the list move on all the same.
            return std::max(a.F + 1, c);
          }
          return aLaFin();
        }
      }
      return aLaFin();
    }
    case scPosition:
    case scTrack: {
      int cumul = 0;
      int c = -1;
      // Finds the item lying under the position. With steps of 30, position 70 falls in the third
      // scrolling item, which starts at 60, and the position is brought back to 60. Hidden items
      // add nothing and so are never chosen.
      for (int i = a.F; i < a.N; ++i) {
        if (cumul + a.Pas(i) > APosition) {
          c = i;
          break;
        }
        cumul += a.Pas(i);
      }
      if (c < 0) return -1;
      if (APosition < a.Maximum - a.PageSize + 1) {
        if (c == a.F) return auDebut();
        int reste = 0;
        for (int i = c; i < a.N; ++i) reste += a.Pas(i);
        // If what remains from this item would not fill the page, putting it first would leave a
        // gap after the last item, so the end position is used.
        if (reste > page) {
          APosition = cumul;
          return c;
        }
        return aLaFin();
      }
      return aLaFin();
    }
    case scTop: return auDebut();
    case scBottom: return aLaFin();
    case scEndScroll: return -1;
  }
  return -1;
}

TNVSkinListeBoutonImage* TNVAscenseurListe::AjouterBouton(int AIndex) {
  auto* b = new TNVSkinListeBoutonImage(FSkinListe, false);
  b->SetParent(this);
  b->SetShowHint(true);
  b->SetTabStop(false);
  b->SetDrawButtonFace(false);
  // A negative index, or one past the end, appends the button. The layout is redone at once, and
  // the click handler is left to the caller.
  if (AIndex < 0 || AIndex > static_cast<int>(FBoutons.size()))
    FBoutons.push_back(b);
  else
    FBoutons.insert(FBoutons.begin() + AIndex, b);
  PlacerControles();
  return b;
}

bool TNVAscenseurListe::BoutonAjouteVisible() const {
  for (const TNVSkinListeBoutonImage* b : FBoutons)
    if (b->Visible()) return true;
  return false;
}

void TNVAscenseurListe::AvantChangement(TObject* /*ASender*/, bool& AAccept) {
  AAccept = !(FSkinListe && FSkinListe->Liste() && FSkinListe->Liste()->EditionEnCours());
}

void TNVAscenseurListe::CreateWnd() {
  TNVCustomSkinPanel::CreateWnd();
  PlacerControles();
}

void TNVAscenseurListe::Paint() {
  TNVCustomSkinPanel::Paint();
  Canvas().Brush().Color = CouleurBordure();
  Canvas().Brush().Style = bsSolid;
  Canvas().FillRect(ClientRect());
  // Within the border line the controls leave round them.
  const TColor fond = FondBarre(CouleurBordure());
  // In the light theme FondBarre returns the border colour itself, so the first fill is enough.
  // Otherwise the inside is filled again one pixel in, which leaves the border as a thin frame.
  if (fond == CouleurBordure()) return;
  Canvas().Brush().Color = fond;
  Canvas().FillRect(TRect{1, 1, std::max(1, Width() - 1), std::max(1, Height() - 1)});
}

// ---- Horizontal bar

TNVAscenseurHListe::TNVAscenseurHListe(TComponent* AOwner, TNVCustomSkinListe* ASkinListe)
    : TNVAscenseurListe(AOwner, ASkinListe, sbHorizontal) {
  SetName(u"AscenseurH");
  FScrollBar->SetName(u"ScrollH");
  auto creerLabel = [this](StringView nom, TColor fond, TColor texte) {
    auto* l = new TNVLabel(this);
    l->SetName(nom);
    l->SetCaption(String());
    // The size is set by PlacerControles from the caption, so the label must not resize itself.
    l->SetAutoSize(false);
    l->SetAlignment(taCenter);
    l->SetLayout(tlCenter);
    l->SetTransparent(false);
    l->SetColor(fond);
    l->Font().SetColor(texte);
    l->SetParent(this);
    return l;
  };
  FLabelExtraction = creerLabel(u"Extraction", GrisNeutres[5], clBlack);
  FLabelSelection = creerLabel(u"Selection", 0x808080, clWhite);
}

void TNVAscenseurHListe::PlacerControles() {
  const int h = std::max(0, Height() - 2);
  int x = 1;
  // The selection's count first, then the extraction's, each as wide as its caption.
  for (TNVLabel* l : {FLabelSelection, FLabelExtraction}) {
    if (!l->Visible()) continue;
    // The canvas must have the label's own font before measuring, or the width would not match the
    // text drawn. The 10 extra pixels are shared between both sides of the centred caption.
    l->Canvas().Font() = l->Font();
    const int w = l->Canvas().TextWidth(l->Caption()) + 10;
    l->SetBounds(x, 1, w, h);
    x += w;
  }
  // The added buttons and the scroll bar (room for its arrows and thumb) come next; the
  // labels are then partly covered.
  int besoin = 0;
  for (const TNVSkinListeBoutonImage* b : FBoutons)
    if (b->Visible()) besoin += h + 1;
  if (FScrollBar->Visible()) besoin += (FScrollBar->Enabled() ? 4 : 3) * h;
  // Moves the start left when room is short. With a width of 300, h = 18, two buttons and an
  // enabled scroll bar, 2 x 19 + 72 = 110 are needed: labels ending at 220 leave only 80, so the
  // buttons start at 190.
  if (Width() - x < besoin) x = Width() - besoin;
  for (TNVSkinListeBoutonImage* b : FBoutons) {
    if (!b->Visible()) continue;
    b->SetBounds(x, 1, h, h);
    x += h + 1;
  }
  if (FScrollBar->Visible()) {
    // The scroll bar may start further right than the last control; Paint fills the gap this
    // leaves.
    x = std::max(x, GaucheMinScrollBar);
    FScrollBar->SetBounds(x, 1, std::max(0, Width() - x - (EspaceDroit ? 1 : 0)), h);
  }
}

void TNVAscenseurHListe::Paint() {
  TNVAscenseurListe::Paint();
  if (!FScrollBar->Visible()) return;
  // The room between the last control and the scroll bar, in a light grey rather than the border colour.
  int droite = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    forms::TControl* c = Controls(i);
    if (c != FScrollBar && c->Visible()) droite = std::max(droite, c->Left() + c->Width());
  }
  if (FScrollBar->Left() > droite) {
    Canvas().Brush().Color = FondBarre(GrisNeutres[3]);
    Canvas().Brush().Style = bsSolid;
    Canvas().FillRect(TRect{droite, 1, FScrollBar->Left(), Height() - 1});
  }
}

// Built afresh for each use, since it copies the grid's state and the scroll bar's range;
// MettreAJourPlage must have set that range for end positions to be right. Taille keeps a bare
// pointer to the grid and must not outlive it.
TAxeDefilement TNVAscenseurHListe::Axe() const {
  TNorvaneListe* g = FSkinListe->Liste();
  TListDrawInfo info;
  g->CalcDrawInfo(info);
  TAxeDefilement a;
  a.F = g->FixedCols();
  a.T = g->LeftCol();
  a.N = g->ColCount();
  a.E = g->Width();
  a.L = info.VertLineWidth;
  a.Taille = [g](int i) { return g->GetColWidths(i); };
  a.Maximum = FScrollBar->Max();
  a.PageSize = FScrollBar->PageSize();
  return a;
}

// Worked out from the panel's width, not the grid's current one. With a panel of 500, a vertical
// bar of 20 and 40 of fixed columns, w is 479 and 439 pixels are left for scrolling.
int TNVAscenseurHListe::EtendueVisible() const {
  TNorvaneListe* g = FSkinListe->Liste();
  const int w = FSkinListe->Width() - 1 -
                (FSkinListe->AscenseurVVisible() ? FSkinListe->LargeurAscenseurV() : 1) -
                (FSkinListe->ModeTableur() ? g->Left() : 0);
  TListDrawInfo info;
  g->CalcDrawInfoXY(info, w, g->Height());
  return std::max(0, w - info.FixedBoundaryX);
}

void TNVAscenseurHListe::SetPremierVisible(int I) {
  TNorvaneListe* g = FSkinListe->Liste();
  // Indexes outside the scrolling columns are ignored. CalculerDefilement can give ColCount
  // itself, when the last column alone is wider than the page.
  if (I >= g->FixedCols() && I <= g->ColCount() - 1) g->SetLeftCol(I);
}

void TNVAscenseurHListe::MettreAJourPosition() {
  TNorvaneListe* g = FSkinListe->Liste();
  if (g->ColCount() == 1) return;
  PlacerPosition(Axe().Avant());
}

// ---- Vertical bar

TNVAscenseurVListe::TNVAscenseurVListe(TComponent* AOwner, TNVCustomSkinListe* ASkinListe)
    : TNVAscenseurListe(AOwner, ASkinListe, sbVertical) {
  SetName(u"AscenseurV");
  FScrollBar->SetName(u"ScrollV");
}

void TNVAscenseurVListe::PlacerControles() {
  // Both a running offset and a result: after the loop it is the top of the scroll bar, and
  // HauteurMinimale reads it later. With a width of 20 the buttons are 18 high, so three visible
  // ones bring it to 1 + 3 x 19 = 58.
  FHauteurBoutons = 1;
  const int cote = std::max(0, Width() - 2);
  int ordre = 0;
  auto placer = [&](TNVSkinListeBoutonImage* b) {
    if (!b || !b->Visible()) return;
    b->SetBounds(1, FHauteurBoutons, cote, cote);
    // Tab order follows the order of placing, hidden buttons taking no number, and the scroll bar
    // comes last.
    b->SetTabOrder(ordre++);
    FHauteurBoutons += cote + 1;
  };
  for (TypeBoutonInterne k : {bRecherche, bCle, bCrayon, bPlus, bPoubelle, bDeploiement, bStat, bCumulEnListe})
    placer(BoutonInterne(k));
  // The no-grouping button first, then level 1, level 2...
  for (int i = kNombreBoutonsNiveaux - 1; i >= 0; --i) placer(FBoutonsNiveaux[static_cast<size_t>(i)]);
  for (TNVSkinListeBoutonImage* b : FBoutons) placer(b);
  for (TypeBoutonInterne k : {bExport, bImport, bFlecheHaut, bFlecheBas, bVisuTableAff}) placer(BoutonInterne(k));
  if (FScrollBar->Visible()) {
    FScrollBar->SetBounds(1, FHauteurBoutons, cote, std::max(0, Height() - FHauteurBoutons - 1));
    FScrollBar->SetTabOrder(ordre);
  }
}

// Depends on the last PlacerControles, so it is up to date only after the buttons have been
// placed.
int TNVAscenseurVListe::HauteurMinimale() const { return 2 * FScrollBar->Width() + FHauteurBoutons; }

TAxeDefilement TNVAscenseurVListe::Axe() const {
  TNorvaneListe* g = FSkinListe->Liste();
  TListDrawInfo info;
  g->CalcDrawInfo(info);
  TAxeDefilement a;
  a.F = g->FixedRows();
  a.T = g->TopRow();
  a.N = g->RowCount();
  a.E = g->Height();
  a.L = info.HorzLineWidth;
  a.Taille = [g](int i) { return g->GetRowHeights(i); };
  // The line width is copied into the lambda because the local axis no longer exists when the
  // lambda is called.
  a.EtendueConnue = [g, l = a.L] { return g->EtendueLignesDefilantes(l); };
  a.Maximum = FScrollBar->Max();
  a.PageSize = FScrollBar->PageSize();
  return a;
}

// Same reckoning as for the width, from the panel's height, also taking off the panel's free zone
// and the fixed rows.
int TNVAscenseurVListe::EtendueVisible() const {
  TNorvaneListe* g = FSkinListe->Liste();
  const int h = FSkinListe->Height() - 1 -
                (FSkinListe->AscenseurHVisible() ? FSkinListe->HauteurAscenseurH() : 1) -
                FSkinListe->HauteurZoneLibre();
  TListDrawInfo info;
  g->CalcDrawInfoXY(info, g->Width(), h);
  return std::max(0, h - info.FixedBoundaryY);
}

void TNVAscenseurVListe::SetPremierVisible(int I) {
  TNorvaneListe* g = FSkinListe->Liste();
  if (I >= g->FixedRows() && I <= g->RowCount() - 1) g->SetTopRow(I);
}

void TNVAscenseurVListe::MettreAJourPosition() { PlacerPosition(Axe().Avant()); }

// ---- Built-in buttons

String HintNiveau(int ANiveau) {
  switch (ANiveau) {
    case 1: return LoadResString(SHintNiveau1);
    case 2: return LoadResString(SHintNiveau2);
    case 3: return LoadResString(SHintNiveau3);
    case 4: return LoadResString(SHintNiveau4);
    case 5: return LoadResString(SHintNiveau5);
    case 6: return LoadResString(SHintNiveau6);
    case 7: return LoadResString(SHintNiveau7);
    case 8: return LoadResString(SHintNiveau8);
    case 9: return LoadResString(SHintNiveau9);
    case 10: return LoadResString(SHintNiveau10);
    default: return String();
  }
}

namespace {

struct DefinitionBoutonInterne {
  const char16_t* nom;
  TypeCodeChar glyphe;
  TypeCodeChar glypheBas;
};

// In the order of TypeBoutonInterne.
constexpr DefinitionBoutonInterne kBoutonsInternes[kNombreBoutonsInternes] = {
    {u"bRecherche", 0xF002, 0},    {u"bCle", 0xF0AD, 0},       {u"bCrayon", 0xF040, 0},
    {u"bPlus", 0xF067, 0},         {u"bPoubelle", 0xF014, 0},  {u"bDeploiement", 0xE95D, 0xE96C},
    {u"bVisuTableAff", 0xF188, 0}, {u"bStat", 0xEA0F, 0},      {u"bCumulEnListe", 0xE961, 0xF03A},
    {u"bExport", 0xE946, 0},       {u"bImport", 0xE908, 0},    {u"bFlecheHaut", 0xF077, 0},
    {u"bFlecheBas", 0xF078, 0},
};

}  // namespace

// The button is created hidden and without a click handler; each caller sets the handler and
// decides when to show it.
TNVSkinListeBoutonImage* TNVAscenseurVListe::CreerBouton(StringView ANom, TypeCodeChar AGlyphe,
                                                         TypeCodeChar AGlypheBas, bool ARendreFocus) {
  auto* b = new TNVSkinListeBoutonImage(FSkinListe, ARendreFocus);
  b->SetArdelFontCodes(AGlyphe, AGlypheBas, clNone, clNone);
  b->SetName(ANom);
  b->SetParent(this);
  b->SetShowHint(true);
  b->SetTabStop(false);
  b->SetVisible(false);
  b->SetDrawButtonFace(false);
  return b;
}

// Creates the button on first request and returns the same one afterwards. It stays hidden until
// someone shows it.
TNVSkinListeBoutonImage* TNVAscenseurVListe::GetBoutonInterne(TypeBoutonInterne AKind) {
  const auto k = static_cast<size_t>(AKind);
  if (FBoutonsInternes[k]) return FBoutonsInternes[k];
  const DefinitionBoutonInterne& d = kBoutonsInternes[k];
  // The search box takes the focus itself.
  TNVSkinListeBoutonImage* b = CreerBouton(String(u"_") + d.nom, d.glyphe, d.glypheBas, AKind != bRecherche);
  // Stored before the rest of the setup, so that a nested request for the same kind finds this
  // button instead of creating a second one.
  FBoutonsInternes[k] = b;
  // These buttons stay down when clicked. Each has its kind as group number, so pressing one does
  // not release another, and AllowAllUp lets the only button of a group come up again.
  if (AKind == bDeploiement || AKind == bStat || AKind == bCumulEnListe) {
    b->SetAllowAllUp(true);
    b->SetGroupIndex(static_cast<int>(AKind));
  }
  switch (AKind) {
    case bRecherche: b->SetHint(LoadResString(SHintRecherche)); break;
    case bCle: b->SetHint(LoadResString(SHintCle)); break;
    case bDeploiement:
      b->SetHint(LoadResString(SHintDeploiement));
      b->SetArdelFontRatio(rMoyen);
      break;
    case bVisuTableAff:
      b->SetArdelFontCodes(d.glyphe, 0, TColor(0x0000FF), clNone);
      b->SetHint(LoadResString(SHintVisuTableAff));
      break;
    case bCumulEnListe:
      b->SetHint(LoadResString(SHintFamillesHaut));
      b->HintDown = LoadResString(SHintFamillesBas);
      break;
    case bExport: b->SetHint(LoadResString(SHintExport)); break;
    case bImport: b->SetHint(LoadResString(SHintImport)); break;
    case bFlecheHaut:
      // The tag carries the direction of the exchange: -1 towards the previous item, 1 towards the
      // next.
      b->SetTag(-1);
      b->SetHint(LoadResString(SHintFlecheHaut));
      break;
    case bFlecheBas:
      b->SetTag(1);
      b->SetHint(LoadResString(SHintFlecheBas));
      break;
    default: break;
  }
  b->OnClick = TNotifyEvent(this, &TNVAscenseurVListe::BoutonInterneClick);
  // The export button opens its menu.
  if (AKind == bExport) PreparerMenuExport();
  return b;
}

bool TNVAscenseurVListe::BoutonInterneVisible(TypeBoutonInterne AKind) const {
  const TNVSkinListeBoutonImage* b = BoutonInterne(AKind);
  return b && b->Visible();
}

// The slot's index is the button's kind, so finding the sender in the array is enough to tell the
// panel which one was clicked.
void TNVAscenseurVListe::BoutonInterneClick(TObject* ASender) {
  for (int k = 0; k < kNombreBoutonsInternes; ++k)
    if (FBoutonsInternes[static_cast<size_t>(k)] == ASender) {
      FSkinListe->BoutonInterneClick(static_cast<TypeBoutonInterne>(k));
      return;
    }
}

// The slot is set to null because the layout, visibility and saving loops test it before using the
// button. Freeing an empty slot does nothing.
void TNVAscenseurVListe::LibererBoutonNiveau(int ASlot) {
  delete FBoutonsNiveaux[static_cast<size_t>(ASlot)];
  FBoutonsNiveaux[static_cast<size_t>(ASlot)] = nullptr;
}

void TNVAscenseurVListe::CreerBoutonsNiveaux() {
  // Every slot is emptied, the no-grouping button's included, so that button has to be asked for
  // again afterwards.
  for (int i = 0; i < kNombreBoutonsNiveaux; ++i) LibererBoutonNiveau(i);
  const int n = FSkinListe->NombreNiveaux();
  for (int i = 0; i < n; ++i) {
    // Slots run from the deepest level to the first: with 3 levels, slot 0 is level 3 and slot 2
    // is level 1. The tag holds the slot, not the level, and that is what the panel receives on a
    // click.
    const int k = n - i;
    TNVSkinListeBoutonImage* b = CreerBouton(Format(u"Cumul%d", k), 0, 0, true);
    b->SetArdelFontInfo(TypeInfoChar::CreateBaseString(String(1, char16_t(0xE95D)) + Format(u"%d", k), clNone,
                                                       efsNormal));
    b->SetTag(i);
    b->SetHint(HintNiveau(k));
    b->OnClick = TNotifyEvent(this, &TNVAscenseurVListe::BoutonNiveauClick);
    b->SetVisible(true);
    FBoutonsNiveaux[static_cast<size_t>(i)] = b;
  }
}

void TNVAscenseurVListe::SetAvecBoutonSansCumul(bool AValeur) {
  // Without any level there is nothing to ungroup, so a request to show the button is ignored; a
  // request to hide it still goes through.
  if (AValeur && FSkinListe->NombreNiveaux() < 1) return;
  // Hiding keeps the button for the next time. In the else branch b is still in scope, and null,
  // which is why it can be assigned there.
  if (TNVSkinListeBoutonImage* b = FBoutonsNiveaux[kBoutonSansCumul])
    b->SetVisible(AValeur);
  else if (AValeur) {
    b = CreerBouton(u"SansCumul", u'0', 0, true);
    b->SetTag(kBoutonSansCumul);
    b->OnClick = TNotifyEvent(this, &TNVAscenseurVListe::BoutonNiveauClick);
    b->SetVisible(true);
    FBoutonsNiveaux[kBoutonSansCumul] = b;
  }
  FSkinListe->RecalculerVisibiliteBarres();
}

bool TNVAscenseurVListe::AvecBoutonSansCumul() const {
  const TNVSkinListeBoutonImage* b = FBoutonsNiveaux[kBoutonSansCumul];
  return b && b->Visible();
}

void TNVAscenseurVListe::BoutonNiveauClick(TObject* ASender) {
  if (auto* b = dynamic_cast<TNVSkinListeBoutonImage*>(ASender)) FSkinListe->BoutonNiveauClick(static_cast<int>(b->Tag()));
}

// Buttons never created count as hidden, so a bar with neither a scroll bar nor a visible button
// answers false.
bool TNVAscenseurVListe::ControleVisible() const {
  if (FScrollBar->Visible()) return true;
  for (const auto* b : FBoutonsInternes)
    if (b && b->Visible()) return true;
  for (const auto* b : FBoutonsNiveaux)
    if (b && b->Visible()) return true;
  return BoutonAjouteVisible();
}

// Records each button's enabled and down states, then disables it. Missing buttons are skipped.
// bCrayon, bPoubelle, bExport, bImport and bVisuTableAff are not in the list and keep working.
void TNVAscenseurVListe::DesactiverBoutons() {
  if (!FSauvegarde) FSauvegarde.emplace();
  auto sauver = [this](TNVSkinListeBoutonImage* b) {
    if (!b) return;
    FSauvegarde->push_back(TBackupBouton{b, b->Enabled(), b->IsDown()});
    b->SetEnabled(false);
  };
  for (TypeBoutonInterne k : {bRecherche, bCle, bPlus, bDeploiement, bStat, bCumulEnListe, bFlecheHaut, bFlecheBas})
    sauver(BoutonInterne(k));
  for (TNVSkinListeBoutonImage* b : FBoutons) sauver(b);
  for (TNVSkinListeBoutonImage* b : FBoutonsNiveaux) sauver(b);
}

// While the buttons are disabled, the wish is written into the saved state and takes effect in
// RestaurerBoutons; applying it now would wake the button too early. A button that was not saved,
// such as bExport, changes at once.
void TNVAscenseurVListe::ActiverBouton(TNVSkinListeBoutonImage* ABouton, bool AActif) {
  if (!ABouton) return;
  if (FSauvegarde) {
    bool sauve = false;
    for (TBackupBouton& s : *FSauvegarde)
      if (s.Bouton == ABouton) {
        s.Enabled = AActif;
        sauve = true;
      }
    if (sauve) return;
  }
  ABouton->SetEnabled(AActif);
}

void TNVAscenseurVListe::RestaurerBoutons() {
  if (!FSauvegarde) return;
  for (const TBackupBouton& s : *FSauvegarde) {
    s.Bouton->SetEnabled(s.Enabled);
    // The saved state exactly, without a group's exchange: the whole group is restored.
    if (s.Down)
      s.Bouton->IncludeState(ebDown);
    else
      s.Bouton->ExcludeState(ebDown);
    s.Bouton->Invalidate();
  }
  // Dropping the saved states ends the disabled period: from here on ActiverBouton acts on the
  // buttons directly.
  FSauvegarde.reset();
}
