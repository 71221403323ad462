// The paint spy of the grid (a developer aid): while it is on, every cell
// painter reports itself on entry and exit, each cell shows how many painters
// drew it at the top level, the cell drawn by the most is remembered, and the
// hints list the painters of the cell under the mouse. Also the HTML blocks
// the hints of the grid's drawn controls and of the panel's elements use.
#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLUtils.h"
#include "drawing/painting/NVDrawText.h"
#include "drawing/painting/NVDrawTypes.h"
#include "foundation/diagnostics/Debogage.h"
#include "foundation/texts/Chaine.h"
#include "grid/core/CanevasEnregistrement.h"
#include "grid/core/NorvaneListe.h"
#include "grid/core/TypeInfosCell.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/graphics/Canvas.h"

using forms::TCanvas;
using forms::TRect;

namespace {
// One switch for the whole process, as every grid of the console shares it.
bool gEspionPeintures = false;
constexpr char16_t kCommandeClampInView[] = u"ClampInView pire cellule";
}  // namespace

bool TNorvaneListe::EspionPeintures() { return gEspionPeintures; }

void TNorvaneListe::SetEspionPeintures(bool AActif) { gEspionPeintures = AActif; }

void TNorvaneListe::EspionDebutPeinture(StringView ANom) {
  if (!gEspionPeintures) return;
  if (FProfondeurEspion == 0) FPeintresCellule.emplace_back(ANom);
  ++FProfondeurEspion;
}

void TNorvaneListe::EspionFinPeinture() {
  if (!gEspionPeintures || FProfondeurEspion <= 0) return;
  --FProfondeurEspion;
}

void TNorvaneListe::DebutCelluleEspion() {
  if (!gEspionPeintures) return;
  FPeintresCellule.clear();
  FProfondeurEspion = 0;
}

void TNorvaneListe::DessinerCompteEspion(TCanvas& ACanvas, const TRect& ARect, int ACol, int ARow) {
  if (!gEspionPeintures) return;
  const int n = static_cast<int>(FPeintresCellule.size());
  if (n > FPireNombre) {
    FPireNombre = n;
    FPireCellule = forms::TPoint{ACol, ARow};
  }
  // A recording canvas would take the count for the cell's text (copies, hints, measures).
  if (FCanvasExport) return;
  // The ground covers the whole text, its spaces included.
  const String texte = Format(u" %d ", {n});
  const forms::TSize taille = ACanvas.TextExtent(texte);
  const int haut = ARect.Top + (ARect.Height() - taille.cy) / 2;
  const TRect zone{std::max(ARect.Left, ARect.Right - taille.cx), std::max(ARect.Top, haut), ARect.Right,
                   std::min(ARect.Bottom, haut + taille.cy)};
  ACanvas.Brush().Style = forms::bsSolid;
  ACanvas.Brush().Color = n < 2 ? CouleurVerte(false) : n < 4 ? CouleurOrange(false) : CouleurRouge(false);
  ACanvas.FillRect(zone);
  ACanvas.Font().SetColor(forms::clWhite);
  DrawTextFitted(ACanvas, ARect, texte, 1, TTextDrawOptions{}, forms::clNone);
}

void TNorvaneListe::PeindreCelluleEspion(const TListCoord& ACellule) {
  FPeintresCellule.clear();
  if (ACellule.X < 0 || ACellule.X > FColCount - 1) return;
  const TFabriqueCanevasEnregistrement fabrique = FabriqueCanevasEnregistrement();
  if (!fabrique) return;
  TListDrawInfo info;
  CalcDrawInfoXY(info, 65535, 65535);
  std::unique_ptr<ICanevasEnregistrement> enregistrement =
      fabrique(*GetCanvasCourant(), Echelle(4), Echelle(2), TModeEnregistrement::meInfosCell);
  if (!enregistrement) return;
  // The owner's cursor belongs to the grid only between save and restore: a hint must not move
  // the row the owner is working on.
  struct FinPeintureEspion {
    TNorvaneListe* grille;
    forms::TCursor curseur;
    ~FinPeintureEspion() {
      grille->FCanvasExport = nullptr;
      forms::Screen()->SetCursor(curseur);
      if (grille->FParente) grille->FParente->SurRestaurerPointeurs();
    }
  };
  if (FParente) FParente->SurSauverPointeurs();
  const FinPeintureEspion fin{this, forms::Screen()->Cursor()};
  forms::Screen()->SetCursor(forms::crHourGlass);
  if (FParente) FParente->SurAccederAuPremier(ACellule);
  FCanvasExport = &enregistrement->Canevas();
  TRect r = CellRect(ACellule.X, ACellule.Y, false);
  enregistrement->PreparerCellule(r);
  DrawCell(info, ACellule.X, ACellule.Y, r, TListOstraDrawState{});
}

String TNorvaneListe::AjouterPeintresHint(const String& AHint, int X, int Y) {
  if (!gEspionPeintures) return AHint;
  PeindreCelluleEspion(MouseCoord(X, Y));
  if (FPeintresCellule.empty()) return AHint;
  String t;
  if (EstTexteHtml(AHint)) {
    int largeur = 0;
    t = RetirerMarqueurHtml(AHint, largeur, 0) + u"<br/>";
  } else {
    t = Format(u"<p>%s</p>", {TextToHtml(AHint)});  // a plain hint is text, not markup
  }
  t += u"<b><u>Liste des proc peinture</b></u><ol>";
  for (const String& nom : FPeintresCellule) t += Format(u"<li>%s</li>", {nom});
  t += u"</ol>";
  return AjouterMarqueurHtml(t, 0);
}

String TNorvaneListe::StyleHintHtml(const TCtrlColors& ACouleurs, forms::TFontStyles AStyle) {
  const String css = (AStyle.Empty() ? String() : FontStyleToCss(AStyle)) + ColorsToCss(ACouleurs);
  return Format(u"style=\"%s font-size: %dpt;\" overrideftsize", {css, GetCanvasCourant()->Font().Size()});
}

String TNorvaneListe::FormaterHintHtml(const String& ATexte, const TCtrlColors& ACouleurs, forms::TFontStyles AStyle) {
  if (Trim(ATexte).empty()) return String();
  const String style = StyleHintHtml(ACouleurs, AStyle);
  if (EstTexteHtml(ATexte)) {
    int largeur = 0;
    const String html = RetirerMarqueurHtml(ATexte, largeur, 0);
    return AjouterMarqueurHtml(Format(u"<div %s>%s</div>", {style, html}), largeur);
  }
  return AjouterMarqueurHtml(Format(u"<div %s>%s</div>", {style, TextToHtml(ATexte)}), 0);
}

String TNorvaneListe::FormaterHintHtmlBrut(const String& ATexte, const TCtrlColors& ACouleurs,
                                           forms::TFontStyles AStyle, int ALargeur) {
  return AjouterMarqueurHtml(Format(u"<div %s>%s</div>", {StyleHintHtml(ACouleurs, AStyle), ATexte}), ALargeur);
}

TDbgCommandList* TNorvaneListe::GetCommandesDebug() {
  auto* liste = new TDbgCommandList;
  const TDbgCommand::TCmdProc espion(this, &TNorvaneListe::ExecuterCommandeEspion);
  liste->AddCommand(u"Activer espion structure peintures", espion, 1, nullptr);
  liste->AddCommand(u"Désactiver espion structure peintures", espion, 0, nullptr);
  liste->AddCommand(kCommandeClampInView, espion, 0, nullptr);
  return liste;
}

void TNorvaneListe::ExecuterCommandeEspion(const TDbgCommand& ACommande) {
  if (ACommande.Name == kCommandeClampInView) {
    ClampInViewPireCellule();
    return;
  }
  SetEspionPeintures(ACommande.Tag > 0);
  Repaint();
}

void TNorvaneListe::ClampInViewPireCellule() {
  SetEspionPeintures(true);
  FPireNombre = 0;
  // The export paints every cell of the list with the spy on.
  if (FParente) FParente->ExporterPourEspion();
  ScrollToCell(TListCoord{FPireCellule.X, FPireCellule.Y});
  TypeEnsemble<uint32_t> lignes;
  const int ligne = FPireCellule.Y - FFixedRows + 1;
  if (ligne > 0) lignes.Add(static_cast<uint32_t>(ligne));
  DefinirSelection(lignes);
}

void TNorvaneListe::CurseurSurvolHint(int x, int y) {
  if (!FParente || Cursor() == forms::crHandPoint) return;
  const forms::TCursor curseurHint = FParente->CurseurHintListe();
  if (curseurHint == forms::crDefault && !FCurseurHintPose) return;
  const TListCoord cellule = MouseCoord(x, y);
  bool avecHint = !TexteZoneHint(forms::TPoint{x, y}).empty();
  TypeInfosCell infos;
  if (!avecHint && cellule.X >= 0 && cellule.Y >= FFixedRows && InfosCellule(cellule, infos))
    avecHint = !infos.Hint().empty();
  if (avecHint && curseurHint != forms::crDefault) {
    SetCursor(curseurHint);
    FCurseurHintPose = true;
  } else if (FCurseurHintPose) {
    SetCursor(FParente->CurseurNormalListe());
    FCurseurHintPose = false;
  }
}
