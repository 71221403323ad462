/*
 * Draws a strip of column titles and turns mouse drags into new widths or a new column order.
 * MouseDown chooses between two drag states, a grabbed edge or a grabbed title; MouseMove applies
 * a resize as it goes, while a move waits for MouseUp, which clears both states. Painting and hit
 * tests take their positions from GaucheColonne, which counts from the first shown column.
 */
#include "printing/design/ListeColonnesImprimees.h"

#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"

using namespace forms;

TListeColonnesImprimees::TListeColonnesImprimees(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 300, 80);
  SetShowHint(true);
}

void TListeColonnesImprimees::AjouterColonne(const TInfoColonneImprimee& AInfo) {
  FColonnes.push_back(Colonne{AInfo, 64});
  Invalidate();
}

void TListeColonnesImprimees::ViderColonnes() {
  FColonnes.clear();
  FPremiereColonne = 0;
  Invalidate();
}

// A width below 1 becomes 1, and at() throws for an index outside the list. The resize event is
// not raised here but by MouseMove, so a width set from code stays silent.
void TListeColonnesImprimees::SetColWidth(int AColonne, int ALargeur) {
  FColonnes.at(static_cast<size_t>(AColonne)).Largeur = std::max(1, ALargeur);
  Invalidate();
}

void TListeColonnesImprimees::DeplacerColonne(int ADe, int AVers) {
  if (ADe == AVers || ADe < 0 || AVers < 0 || ADe >= ColCount() || AVers >= ColCount()) return;
  Colonne c = FColonnes[static_cast<size_t>(ADe)];
  // AVers is the final index because the removal comes first: moving 0 to 2 in A B C D leaves B C
  // D, then gives B C A D.
  FColonnes.erase(FColonnes.begin() + ADe);
  FColonnes.insert(FColonnes.begin() + AVers, c);
  Invalidate();
  if (OnColonneDeplacee) OnColonneDeplacee(this, ADe, AVers);
}

void TListeColonnesImprimees::SetLeftCol(int AColonne) {
  AColonne = std::clamp(AColonne, 0, std::max(0, ColCount() - 1));
  if (AColonne == FPremiereColonne) return;
  // Told before the field changes, so the handler can still read the old LeftCol.
  if (OnAvantChangementHautGauche) OnAvantChangementHautGauche(AColonne);
  FPremiereColonne = AColonne;
  Invalidate();
}

// Only one of the two loops runs. With widths of 64 and column 2 shown first, column 3 starts at
// 65 and column 0 at -130; the 1 added to each width is the separator line.
int TListeColonnesImprimees::GaucheColonne(int AColonne) const {
  int x = 0;
  for (int i = FPremiereColonne; i < AColonne && i < ColCount(); ++i) x += FColonnes[static_cast<size_t>(i)].Largeur + 1;
  for (int i = AColonne; i < FPremiereColonne; ++i) x -= FColonnes[static_cast<size_t>(i)].Largeur + 1;
  return x;
}

void TListeColonnesImprimees::SetFixedRows(int AValeur) {
  FLignesTitre = std::max(1, AValeur);
  Invalidate();
}

void TListeColonnesImprimees::SetNombreTris(int AValeur) {
  if (FNombreTris == AValeur) return;
  FNombreTris = AValeur;
  if (OnTrierColonnes) OnTrierColonnes(this);
}

int TListeColonnesImprimees::HauteurGrille() const {
  // One title row of 18 and two free lines give 19 + 36 + 4 = 59; the 4 is the gap Paint leaves
  // under the titles.
  return HauteurTitres() + static_cast<int>(LignesTexteLibre.size()) * FHauteurLigne + 4;
}

int TListeColonnesImprimees::BordSous(int X) const {
  for (int i = FPremiereColonne; i < ColCount(); ++i) {
    const int droite = GaucheColonne(i) + FColonnes[static_cast<size_t>(i)].Largeur;
    if (std::abs(X - droite) <= 3) return i;
  }
  return -1;
}

int TListeColonnesImprimees::ColonneSous(int X) const {
  for (int i = FPremiereColonne; i < ColCount(); ++i) {
    const int g = GaucheColonne(i);
    // The right bound is included, so the separator belongs to the column on its left and no pixel
    // falls between two columns.
    if (X >= g && X <= g + FColonnes[static_cast<size_t>(i)].Largeur) return i;
  }
  return -1;
}

void TListeColonnesImprimees::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  TCustomControl::MouseDown(AButton, AShift, X, Y);
  if (AButton != mbLeft || Y >= HauteurTitres()) return;
  FColonneRedimensionnee = BordSous(X);
  // An edge wins over a title: near an edge the drag resizes, and a title is grabbed only when
  // BordSous finds none.
  FColonneGlissee = FColonneRedimensionnee < 0 ? ColonneSous(X) : -1;
}

void TListeColonnesImprimees::MouseMove(TShiftState AShift, int X, int Y) {
  TCustomControl::MouseMove(AShift, X, Y);
  if (FColonneRedimensionnee >= 0) {
    const int largeur = std::max(1, X - GaucheColonne(FColonneRedimensionnee));
    SetColWidth(FColonneRedimensionnee, largeur);
    if (OnColonneRedimensionnee) OnColonneRedimensionnee(FColonneRedimensionnee, largeur);
    return;
  }
  const int c = Y < HauteurTitres() ? ColonneSous(X) : -1;
  // Row height plus separator is 19 by default, so Y = 20 asks for the text of row 1.
  const String bulle = c >= 0 && OnTexteBulleTitre ? OnTexteBulleTitre(c, Y / (FHauteurLigne + 1)) : String();
  if (bulle != Hint()) SetHint(bulle);
}

void TListeColonnesImprimees::MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  TCustomControl::MouseUp(AButton, AShift, X, Y);
  if (FColonneGlissee >= 0) {
    const int vers = ColonneSous(X);
    // Dropped outside the shown columns, ColonneSous answers -1 and the order stays.
    if (vers >= 0 && vers != FColonneGlissee) DeplacerColonne(FColonneGlissee, vers);
  }
  FColonneRedimensionnee = -1;
  FColonneGlissee = -1;
}

void TListeColonnesImprimees::Paint() {
  TCanvas& c = Canvas();
  c.Brush().Style = bsSolid;
  c.Brush().Color = CouleurFondControle();
  c.FillRect(ClientRect());
  const int hauteurTitres = HauteurTitres();
  for (int i = FPremiereColonne; i < ColCount(); ++i) {
    const int g = GaucheColonne(i);
    if (g > ClientWidth()) break;
    for (int r = 0; r < FLignesTitre; ++r) {
      const TRect cellule{g, r * (FHauteurLigne + 1), g + FColonnes[static_cast<size_t>(i)].Largeur,
                          r * (FHauteurLigne + 1) + FHauteurLigne};
      c.Brush().Style = bsSolid;
      c.Brush().Color = GrisNeutres[2];
      c.FillRect(cellule);
      if (OnDessinerTitre) OnDessinerTitre(c, i, r, cellule);
    }
    c.Pen().Style = psSolid;
    c.Pen().Width = 1;
    c.Pen().Color = CouleurBordure();
    const int x = g + FColonnes[static_cast<size_t>(i)].Largeur;
    c.MoveTo(x, 0);
    c.LineTo(x, hauteurTitres);
  }
  c.Font().SetName(u"Arial");
  c.Font().SetSize(8);
  c.Font().SetStyle({});
  c.Font().SetColor(CouleurTexte(true));
  c.Brush().Style = bsClear;
  int y = hauteurTitres + 4;
  for (const String& ligne : LignesTexteLibre) {
    c.TextOut(4, y, ligne);
    y += FHauteurLigne;
  }
  if (OnApresDessin) OnApresDessin(c);
}

void TListeColonnesImprimees::ChangeScale(int M, int D, bool AIsDpiChange) {
  TCustomControl::ChangeScale(M, D, AIsDpiChange);
  FHauteurLigne = MulDiv(FHauteurLigne, M, D);
  Invalidate();
}
