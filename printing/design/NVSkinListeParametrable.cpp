/*
 * Converts column widths between the stored tenths of a millimetre and screen pixels, and draws
 * the page limit around them. AppliquerLargeurs rounds LargeurMM to whole millimetres and sets the
 * pixel widths; dragging a column edge goes the other way through ColonneRedimensionnee, which
 * stores the new width and then notifies. Both directions share the ratio of
 * FLargeurZoneImprimeePx to FLargeurZoneImprimeeMM and give 0 when their divisor is not positive.
 * PlacerSeparation positions the separation panel from the same figures, and the band and the
 * hatching read that panel's Left, so it has to be placed before they are painted.
 */
#include "printing/design/NVSkinListeParametrable.h"

#include <cmath>

#include "controls/panels/NVSkinPanel.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawShapes.h"

using namespace forms;

namespace {

// Halves to the even neighbour, as the system's Round.
int ArrondiListeParametrable(double v) { return static_cast<int>(std::nearbyint(v)); }

// The height of the band's triangles: the band's height less 3 when even, less 2 when odd.
int HauteurTriangleBande(int AHauteurBande) { return AHauteurBande - (AHauteurBande % 2 == 0 ? 3 : 2); }

}  // namespace

TNVSkinListeParametrable::TNVSkinListeParametrable(TComponent* AOwner) : TCustomGroupBox(AOwner) {
  SetCaption(u" " + LoadResString(SOrganisationDesColonnes) + u" ");
  // FListe is still null here, so the SetBounds override returns before computing a pixel width.
  // FLargeurZoneImprimeePx stays 0 until a later width change, a new ratio or its own setter.
  SetBounds(0, 0, 400, 150);
  FPanelZoneImprimee = new TNVSkinPanel(this);
  FPanelZoneImprimee->SetParent(this);
  FPanelZoneImprimee->SetBounds(0, 0, 400, 18);
  FPanelZoneImprimee->SetAlign(alTop);
  // These 3 pixels under the band are added again as a literal in PlacerSeparation and
  // AjusterHauteur; the three places must change together.
  FPanelZoneImprimee->Margins().SetBounds(0, 0, 0, 3);
  FPanelZoneImprimee->SetAlignWithMargins(true);
  FPanelZoneImprimee->OnPaint = TNotifyEvent(this, &TNVSkinListeParametrable::PeindreBande);

  FListe = new TListeColonnesImprimees(this);
  FListe->SetParent(this);
  FListe->SetAlign(alClient);
  FListe->SetFixedRows(1);
  FListe->SetNombreTris(1);
  FListe->LignesTexteLibre = {u"- " + LoadResString(SAideOrdreColonnes), u"- " + LoadResString(SAideLargeurColonnes)};
  FListe->OnColonneRedimensionnee = TColonneRedimensionnee(this, &TNVSkinListeParametrable::ColonneRedimensionnee);
  FListe->OnColonneDeplacee = TColonneDeplacee(this, &TNVSkinListeParametrable::ColonneDeplacee);
  FListe->OnTrierColonnes = TTriColonnesChange(this, &TNVSkinListeParametrable::TriChange);
  FListe->OnAvantChangementHautGauche =
      TAvantChangementHautGauche(this, &TNVSkinListeParametrable::AvantDefilement);
  FListe->OnApresDessin = TApresDessinListe(this, &TNVSkinListeParametrable::ApresDessinListe);
  FListe->OnDessinerTitre = TDessinTitre(this, &TNVSkinListeParametrable::DessinerTitre);
  FListe->OnTexteBulleTitre = TTexteBulleTitre(this, &TNVSkinListeParametrable::TexteBulle);

  FPanelSeparation = new TNVSkinPanel(this);
  FPanelSeparation->SetParent(this);
  FPanelSeparation->SetBounds(0, 0, 2, 18);
  FPanelSeparation->SetColor(CouleurTexteSecondaire());
  FPanelSeparation->SetParentBackground(false);
}

TNVSkinListeParametrable::~TNVSkinListeParametrable() = default;

void TNVSkinListeParametrable::SetRapportPositionHorsZone(double AValeur) {
  // Written as a negated range so that NaN is refused too.
  if (!(AValeur > 0 && AValeur <= 1)) return;
  FRapportPositionHorsZone = AValeur;
  // Truncated, not rounded: 0.8 of a 401-pixel box gives 320.
  FLargeurZoneImprimeePx = static_cast<int>(FRapportPositionHorsZone * Width());
  AppliquerLargeurs();
  Notifier();
}

void TNVSkinListeParametrable::SetNombreLignesTitre(int AValeur) {
  FListe->SetFixedRows(AValeur);
  AjusterHauteur();
}

void TNVSkinListeParametrable::SetLargeurZoneImprimeeMM(double AValeur) {
  FLargeurZoneImprimeeMM = AValeur;
  AppliquerLargeurs();
}

// AColonne counts from 1, the list from 0. 365 tenths give 36 mm, 375 give 38.
int TNVSkinListeParametrable::LargeurColonneMM(int AColonne) const {
  return ArrondiListeParametrable(FListe->InfoColonne(AColonne - 1).LargeurMM / 10.0);
}

String TNVSkinListeParametrable::TexteLargeurColonne(int AColonne) const { return IntToStr(LargeurColonneMM(AColonne)); }

// With 190 mm shown on 320 pixels, 61 pixels give about 36.2 mm. The guard avoids dividing by zero
// before the box has a pixel width.
double TNVSkinListeParametrable::PxVersMM(double APx) const {
  if (FLargeurZoneImprimeePx <= 0) return 0;
  return APx * FLargeurZoneImprimeeMM / FLargeurZoneImprimeePx;
}

int TNVSkinListeParametrable::MMVersPx(double AMM) const {
  if (FLargeurZoneImprimeeMM <= 0) return 0;
  return ArrondiListeParametrable(AMM * FLargeurZoneImprimeePx / FLargeurZoneImprimeeMM);
}

String TNVSkinListeParametrable::TexteZoneImprimee() const {
  return u" " + LoadResString(SZoneImprimee) + u" " + IntToStr(ArrondiListeParametrable(FLargeurZoneImprimeeMM)) + u" " +
         LoadResString(SUniteMM) + u" ";
}

// Measures the column's current pixel width instead of reading LargeurMM, so the figure matches
// what is on screen.
String TNVSkinListeParametrable::TexteTitreColonne(int AColonne) const {
  return Format(u"%d %s", {ArrondiListeParametrable(PxVersMM(FListe->ColWidth(AColonne - 1))), LoadResString(SUniteMM)});
}

String TNVSkinListeParametrable::BulleTitre(int AColonne, int ALigne) const {
  if (ALigne == 0) return String();
  return TexteLargeurColonne(AColonne) + u" " + LoadResString(SUniteMM);
}

String TNVSkinListeParametrable::TexteBulle(int AColonne, int ALigne) { return BulleTitre(AColonne + 1, ALigne); }

void TNVSkinListeParametrable::AppliquerLargeurs() {
  // A nested call, or a list without columns, only moves the separation.
  if (FApplication || FListe->ColCount() == 0) {
    PlacerSeparation();
    return;
  }
  // The handler stays detached while the widths are set, also on error.
  const TColonneRedimensionnee gestionnaire = FListe->OnColonneRedimensionnee;
  // If the handler ran here, the pixel rounding would be written back to the stored width: 360
  // tenths become 61 pixels, which convert back to 362 tenths.
  FListe->OnColonneRedimensionnee = TColonneRedimensionnee();
  FApplication = true;
  try {
    for (int i = 1; i <= FListe->ColCount(); ++i) FListe->SetColWidth(i - 1, MMVersPx(LargeurColonneMM(i)));
  } catch (...) {
    FListe->OnColonneRedimensionnee = gestionnaire;
    FApplication = false;
    throw;
  }
  FListe->OnColonneRedimensionnee = gestionnaire;
  FApplication = false;
  PlacerSeparation();
}

// Grid lines take pixels that the millimetre widths don't count, so the limit is not simply
// FLargeurZoneImprimeePx. The columns ending before it are measured in real pixels and only the
// remaining millimetres are scaled. For 190 mm on 320 pixels, columns of 36 and 50 mm with 1-pixel
// lines take 62 + 85 = 147 pixels; the other 104 mm add 175, giving 322.
void TNVSkinListeParametrable::PlacerSeparation() {
  if (!(FLargeurZoneImprimeeMM > 0) || FLargeurZoneImprimeePx <= 0) return;
  int pixels = 0, mm = 0;
  for (int i = 0; i < FListe->ColCount(); ++i) {
    const int suivante = pixels + FListe->ColWidth(i) + FListe->GridLineWidth();
    // The column that reaches the limit is left out; its part inside the page is covered by the
    // scaled remainder.
    if (suivante >= FLargeurZoneImprimeePx) break;
    pixels = suivante;
    mm += LargeurColonneMM(i + 1);
  }
  const int x = FPanelZoneImprimee->Left() + FDecalageHorizontal + pixels + MMVersPx(FLargeurZoneImprimeeMM - mm);
  FPanelSeparation->SetBounds(x, FPanelZoneImprimee->Top(), FPanelSeparation->Width(),
                              FPanelZoneImprimee->Height() + 3 + FListe->HauteurGrille());
  FPanelSeparation->BringToFront();
  // Both drawings depend on the separation's position, so both are repainted after each move.
  FPanelZoneImprimee->Invalidate();
  FListe->Invalidate();
}

// The fit is judged in whole millimetres, not pixels, so pixel rounding and grid lines can't upset
// it. The returned end includes the scroll offset and can be negative.
int TNVSkinListeParametrable::FinColonnes(bool& AAjuste) const {
  int fin = FDecalageHorizontal, total = 0;
  for (int i = 0; i < FListe->ColCount(); ++i) {
    fin += FListe->ColWidth(i) + FListe->GridLineWidth();
    total += LargeurColonneMM(i + 1);
  }
  AAjuste = FLargeurZoneImprimeeMM > 0 && total == ArrondiListeParametrable(FLargeurZoneImprimeeMM);
  return fin;
}

// The event takes precedence; the interface is called only when no event is assigned.
void TNVSkinListeParametrable::Notifier() {
  if (ActualiserPointeurInfosColonne)
    ActualiserPointeurInfosColonne(this);
  else if (GestionnaireColonnes)
    GestionnaireColonnes->LargeurColonneChangee(this);
}

void TNVSkinListeParametrable::ColonneRedimensionnee(int AColonne, int ALargeurPx) {
  // AColonne counts from 0 here. The pixels are multiplied by 10 before conversion so that the
  // rounding falls on tenths: 61 pixels store 362, not 360.
  FListe->InfoColonne(AColonne).LargeurMM = ArrondiListeParametrable(PxVersMM(ALargeurPx * 10.0));
  Notifier();
  PlacerSeparation();
}

void TNVSkinListeParametrable::ColonneDeplacee(TObject*, int ADe, int AVers) {
  // A move is announced twice: first as a change of the column descriptions, then as a move with
  // its two positions.
  Notifier();
  if (SurColonneDeplacee)
    SurColonneDeplacee(this, ADe, AVers);
  else if (GestionnaireColonnes)
    GestionnaireColonnes->ColonneDeplacee(this, ADe, AVers);
  PlacerSeparation();
}

void TNVSkinListeParametrable::TriChange(TObject*) {
  if (SurTrierColonnes)
    SurTrierColonnes(this);
  else if (GestionnaireColonnes)
    GestionnaireColonnes->TriColonnesChange(this);
}

// Turns the first scrolled column into a zero or negative pixel offset: with widths of 61 and 84,
// starting at column 2 gives -145. The band and the separation are shifted by it.
void TNVSkinListeParametrable::AvantDefilement(int APremiereColonne) {
  int decalage = 0;
  for (int i = 0; i < APremiereColonne && i < FListe->ColCount(); ++i) decalage += FListe->ColWidth(i);
  FDecalageHorizontal = -decalage;
  PlacerSeparation();
}

void TNVSkinListeParametrable::SetParent(TWinControl* AParent) {
  TCustomGroupBox::SetParent(AParent);
  if (AParent == nullptr || (ComponentState() & csDestroying)) return;
  // Gives the owner's handler the chance to define the columns before their widths are applied.
  // The height comes last and needs the parent set above.
  if (SurDefinirColonne) SurDefinirColonne(this);
  AppliquerLargeurs();
  AjusterHauteur();
}

void TNVSkinListeParametrable::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Compared before the inherited call, which changes Width(). A change of height alone stops
  // below, so AjusterHauteur can call SetBounds without the widths being applied again.
  const bool largeurChangee = AWidth != Width();
  TCustomGroupBox::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!largeurChangee || FListe == nullptr) return;
  FLargeurZoneImprimeePx = static_cast<int>(FRapportPositionHorsZone * Width());
  AppliquerLargeurs();
}

void TNVSkinListeParametrable::AjusterHauteur() {
  if (Parent() == nullptr || (ComponentState() & csDestroying)) return;
  TRect interieur = ClientRect();
  AdjustClientRect(interieur);
  // What the group box's caption and borders take, obtained as the outer height less the adjusted
  // interior.
  const int cadre = Height() - interieur.Height();
  // Room for the title rows, the band with its margin, and three ordinary rows.
  SetBounds(Left(), Top(), Width(),
            cadre + FListe->HauteurTitres() + FPanelZoneImprimee->Height() + 3 + 3 * FListe->DefaultRowHeight());
  BringToFront();
}

void TNVSkinListeParametrable::PeindreBande(TObject*) {
  TCanvas& c = FPanelZoneImprimee->Canvas();
  const int h = FPanelZoneImprimee->Height();
  const TColor couleur = CouleurTexteSecondaire();
  c.Font().SetName(u"Arial");
  c.Font().SetStyle({fsBold});
  c.Font().SetSize(10);
  c.Font().SetColor(couleur);
  const int t = HauteurTriangleBande(h);
  const int xSeparation = FPanelSeparation->Left() - FPanelZoneImprimee->Left();
  // Places the right triangle so that it ends at the separation: a band 18 high gives t = 15, and
  // the triangle starts 14 pixels before it.
  const int debutDroit = xSeparation - 2 * (t / 2);
  const TRect gauche = DrawTriangle(c, FDecalageHorizontal, (h - t) / 2, t, 0, couleur, couleur);
  DrawTriangle(c, debutDroit, (h - t) / 2, t, 1, couleur, couleur);
  c.Pen().Style = psSolid;
  c.Pen().Color = couleur;
  c.Pen().Width = ScaleToScreenPPI(2);
  c.MoveTo(gauche.Right, h / 2);
  c.LineTo(debutDroit, h / 2);
  c.Pen().Width = 1;
  // The text centred over the line, on the band's colour, so that it interrupts it.
  const String texte = TexteZoneImprimee();
  const int lt = c.TextWidth(texte), ht = c.TextHeight(texte);
  // Spans the whole printable width, including any part scrolled out of view, so the text moves
  // with the columns.
  const TRect zone{FDecalageHorizontal, 0, debutDroit, h};
  c.Brush().Style = bsSolid;
  c.Brush().Color = FPanelZoneImprimee->Color();
  c.TextOut(zone.Left + (zone.Width() - lt) / 2, (h - ht) / 2, texte);
}

void TNVSkinListeParametrable::ApresDessinListe(TCanvas& ACanvas) {
  // Converts the separation's position to the list's own coordinates; both have this box as
  // parent.
  const int x = FPanelSeparation->Left() - FListe->Left();
  if (x >= FListe->ClientWidth()) return;
  ACanvas.Brush().Color = FPanelSeparation->Color();
  ACanvas.Brush().Style = bsBDiagonal;
  ACanvas.Pen().Style = psClear;
  // When the limit is scrolled off to the left, x is negative and the whole visible list is
  // hatched.
  ACanvas.FillRect(TRect{std::max(0, x), 0, FListe->ClientWidth(), FListe->ClientHeight()});
  // Pen and brush go back to solid so that the hatching style doesn't carry over to later drawing
  // on this canvas.
  ACanvas.Pen().Style = psSolid;
  ACanvas.Brush().Style = bsSolid;
}

void TNVSkinListeParametrable::DessinerTitre(TCanvas& ACanvas, int AColonne, int ALigne, const TRect& ACellule) {
  (void)ALigne;
  ACanvas.Font().SetName(u"Arial");
  ACanvas.Font().SetStyle({fsBold});
  ACanvas.Font().SetSize(12);
  ACanvas.Font().SetColor(CouleurTexte(true));
  ACanvas.Brush().Style = bsClear;
  const String texte = TexteTitreColonne(AColonne + 1);
  const int haut = ACellule.Bottom - static_cast<int>(1.1 * FListe->DefaultRowHeight());
  int gauche = ACellule.Left;
  const int largeurGrille = FListe->ClientWidth();
  // Pulls the text left when it would run past the list's right edge.
  gauche = std::min(gauche, largeurGrille - ACanvas.TextWidth(texte));
  ACanvas.TextOut(gauche, haut, texte);
  if (!(FLargeurZoneImprimeeMM > 0)) return;
  // The end of all the columns in red; at the separation, framed, when they fill the page exactly.
  int fin = FDecalageHorizontal, total = 0;
  for (int i = 0; i < FListe->ColCount(); ++i) {
    fin += FListe->ColWidth(i) + FListe->GridLineWidth();
    // The column being drawn counts with its pixel width, like its title text; the others count
    // with their stored width.
    total += i == AColonne ? ArrondiListeParametrable(PxVersMM(FListe->ColWidth(i)))
                           : LargeurColonneMM(i + 1);
  }
  const bool ajuste = total == ArrondiListeParametrable(FLargeurZoneImprimeeMM);
  // On an exact fit the bar takes the separation's position, because the summed pixel widths can
  // differ from it by a few pixels of rounding.
  const int xBarre = ajuste ? FPanelSeparation->Left() - FListe->Left() : fin;
  ACanvas.Brush().Style = bsSolid;
  ACanvas.Brush().Color = CouleurRouge(false);
  ACanvas.FillRect(TRect{xBarre - 2, 0, xBarre + 2, FListe->HauteurTitres()});
  if (ajuste) {
    const int t = FListe->DefaultRowHeight() / 2;
    DrawTriangle(ACanvas, xBarre - 2 - t, 0, t, 1, FPanelSeparation->Color(), FPanelSeparation->Color());
    DrawTriangle(ACanvas, xBarre + 2, 0, t, 0, FPanelSeparation->Color(), FPanelSeparation->Color());
  }
}
