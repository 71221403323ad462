// The painters of HTML cells: an HTML text through the grid's shared
// document, or a cell's own document that keeps its layout between paints
// and may show one of its parts selected.
#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "drawing/html/NVHTMLUtils.h"
#include "foundation/texts/Chaine.h"
#include "grid/painting/CanvasExportCSV.h"
#include "grid/painting/PeintreCellules.h"

using forms::TCanvas;
using forms::TColor;
using forms::TRect;

namespace {

constexpr TColor kFondTransparentHtml = 0x1FFFFFFF;

void SelectionnerArbreHtml(THtmlContent* ANoeud) {
  ANoeud->FSelected = true;
  for (const auto& enfant : ANoeud->FChildNodes) SelectionnerArbreHtml(enfant.get());
}

void SelectionnerDocumentHtml(THtmlDocument& ADoc, bool ASelection) {
  ADoc.FSelected = ASelection;
  for (THtmlContent* noeud : ADoc.FlatChildNodes) noeud->FSelected = ASelection;
}

}  // namespace

bool TPeintreCellules::NoeudDuDocument(THtmlDocument& ADoc, THtmlContent* ANoeud) {
  return ANoeud && std::find(ADoc.FlatChildNodes.begin(), ADoc.FlatChildNodes.end(), ANoeud) != ADoc.FlatChildNodes.end();
}

void TPeintreCellules::OublierDocumentHtml(THtmlDocument* ADoc) {
  std::erase(FDocumentsHtmlDessines, ADoc);
  FEtatsHtml.erase(ADoc);
}

void TPeintreCellules::SurveillerDocumentHtml(THtmlDocument& ADoc) {
  std::weak_ptr<TPeintreCellules*> jeton = FJetonHtml;
  ADoc.OnDestruction = [jeton, precedent = std::move(ADoc.OnDestruction)](THtmlDocument* ADocument) {
    if (const auto peintre = jeton.lock()) (*peintre)->OublierDocumentHtml(ADocument);
    if (precedent) precedent(ADocument);
  };
}

void TPeintreCellules::PreparerDocumentHtml(THtmlDocument& ADoc) { FGrille.PreparerDocumentHtml(ADoc); }

void TPeintreCellules::SetHtmlCommun(StringView AHtml) { FGrille.SetHtmlCommun(AHtml); }

TRect TPeintreCellules::DrawStdHTML(const TRect& ARect, StringView AHtml, TListOstraDrawState AState,
                                    bool AGarderFond) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawStdHTML");
  if (AHtml.empty()) {
    if (!EstEnExport()) FillStdCell(ARect, AState);
    return ARect;
  }
  SetHtmlCommun(AHtml);
  THtmlDocument& doc = FGrille.DocumentHtmlCommun();
  // The shared document is reloaded for every text: nothing of a previous cell is remembered.
  FEtatsHtml.erase(&doc);
  return DrawHtmlCell(ARect, doc, AState, nullptr, mhStandard, AGarderFond);
}

TRect TPeintreCellules::DrawStdHTMLCache(const TRect& ARect, THtmlDocument* ADoc, TListOstraDrawState AState,
                                         THtmlContent* ANoeud, bool AGarderFond) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawStdHTMLCache");
  if (!ADoc || ADoc->HTMLString().empty()) {
    if (!EstEnExport()) FillStdCell(ARect, AState);
    return ARect;
  }
  const TRect resultat = DrawHtmlCell(ARect, *ADoc, AState, ANoeud, mhCache, AGarderFond);
  if (!ADoc->FRects.empty() && ADoc->FRects.front().Height() > 0 &&
      std::find(FDocumentsHtmlDessines.begin(), FDocumentsHtmlDessines.end(), ADoc) == FDocumentsHtmlDessines.end())
    FDocumentsHtmlDessines.push_back(ADoc);
  return resultat;
}

TRect TPeintreCellules::DrawHtmlCell(const TRect& ARect, THtmlDocument& ADoc, TListOstraDrawState AState,
                                     THtmlContent* ANoeud, TModeCelluleHtml AMode, bool AGarderFond) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawHtmlCell");
  if (ADoc.HTMLString().empty()) {
    if (!EstEnExport()) FillStdCell(ARect, AState);
    return TRect{};
  }
  if (&ADoc != &FGrille.DocumentHtmlCommun()) PreparerDocumentHtml(ADoc);
  TCanvas& c = Canevas();
  TListOstraDrawState s = AState;
  const bool sel = s.Contains(gdSelected);
  if (&ADoc != &FGrille.DocumentHtmlCommun() && !FEtatsHtml.count(&ADoc)) SurveillerDocumentHtml(ADoc);
  TEtatDocumentHtml& etat = FEtatsHtml[&ADoc];
  // A node of a tree since rebuilt is forgotten, never touched.
  if (etat.Noeud && !NoeudDuDocument(ADoc, etat.Noeud)) etat = TEtatDocumentHtml{};
  if (etat.Noeud && etat.FondSauve) {
    etat.Noeud->SetColorBack(etat.FondNoeud);
    etat.FondSauve = false;
  }
  TListOstraDrawState sansSelection = s;
  sansSelection.Exclude(gdSelected);
  ADoc.SetColorFont(CouleurTexteEtat(sansSelection, 0));
  const std::vector<String>& mots = FGrille.MotsRecherche();
  if (!mots.empty()) {
    // A cell showing search hits never shows selection.
    ADoc.SearchWords(mots, TypeSearchSensitives{});
    ADoc.WordsSelected = true;
    SelectionnerDocumentHtml(ADoc, false);
    s.Exclude(gdSelected);
    etat = TEtatDocumentHtml{};
  } else {
    if (ADoc.WordsSelected) ADoc.PrepareDocument();
    // A cached document in the state of its last paint is drawn as it is.
    const bool inchange = AMode == mhCache && etat.Selectionne == sel && etat.Noeud == ANoeud;
    if (!inchange || !ADoc.DocumentReady()) {
      if (!ADoc.DocumentReady()) ADoc.PrepareDocument();
      if (sel && !ANoeud) {
        SelectionnerDocumentHtml(ADoc, true);
        etat.Noeud = nullptr;
      } else if (sel && ANoeud != etat.Noeud && NoeudDuDocument(ADoc, ANoeud)) {
        SelectionnerDocumentHtml(ADoc, false);
        etat.Noeud = ANoeud;
        SelectionnerArbreHtml(ANoeud);
      } else if (!sel) {
        SelectionnerDocumentHtml(ADoc, false);
        etat.Noeud = nullptr;
      }
    }
    etat.Selectionne = sel;
  }
  // Colours and font.
  if (AMode == mhTexte) {
    ADoc.SetDefaultFont(c.Font().Name(), c.Font().Size(), c.Font().Style());
    if (!AGarderFond) ADoc.SetColorBack(c.Brush().Color);
  } else if (etat.Noeud && s.Contains(gdSelected)) {
    TListOstraDrawState fondEtat = s;
    fondEtat.Exclude(gdSelected);
    ADoc.SetColorBack(CouleurFondEtat(fondEtat));
    if (!EstEnExport()) {
      c.Brush().Style = forms::bsSolid;
      c.Brush().Color = CouleurFondEtat(fondEtat);
      c.FillRect(ARect);
    }
    etat.FondNoeud = etat.Noeud->ColorBack();
    etat.FondSauve = true;
    etat.Noeud->SetColorBack(CouleurFondEtat(s));
  } else {
    ADoc.SetDefaultFont(c.Font().Name(), c.Font().Size(), c.Font().Style());
    if (AGarderFond) {
      ADoc.SetColorBack(kFondTransparentHtml);
    } else {
      ADoc.SetColorBack(CouleurFondEtat(s));
      if (!EstEnExport()) FillStdCell(ARect, s);
    }
  }
  // The drawing rectangle: the text margin on the left, and at the top when the cell is high enough.
  TRect r = ARect;
  if (AMode != mhTexte) {
    const int m = MargeTexte();
    const int hauteurTexte = FGrille.TailleCaractere().cy;
    r.Top += ARect.Height() >= hauteurTexte + 2 * m ? m : std::max(0, (ARect.Height() - hauteurTexte) / 2);
    r.Left += m;
  }
  TypeDrawErrors erreurs;
  if (EstEnExport()) {
    auto* enr = dynamic_cast<TCanvasExportCSV*>(&c);
    const TModeExport mode = enr ? enr->ModeExport() : meCSV;
    switch (mode) {
      case meCalcInfoCell:
        if (enr) enr->AjouterHtml(ADoc.HTMLString());
        break;
      case meCalcSize: {
        const TRect utilise = ADoc.Draw(&FGrille.Canvas(), r,
                                        TypeDrawOptions{doCalcSize, doForceFontSize, doCompactMode}, erreurs);
        if (enr) enr->UpdateRect(utilise);
        break;
      }
      case meCSV: {
        // The document's plain text in one piece: drawn word by word, its no-break spaces would come apart.
        String texte;
        try {
          texte = HtmlToPlainText(ADoc.HTMLString());
        } catch (const Exception&) {
          texte = ADoc.HTMLString();
        }
        TRect utilise;
        AjouterTexteExport(ARect, utilise, MargeTexte(), texte, c.Font().Style(), c.Font().Color(), forms::clWhite);
        break;
      }
      default:
        ADoc.Draw(&c, TRect{0, 0, 65535, 65535}, TypeDrawOptions{doForceFontSize, doCompactMode}, erreurs);
        break;
    }
    return TRect{};
  }
  // A line taller than the room the margins leave would not be drawn at all: it moves up, within the cell.
  const TRect mesure =
      ADoc.Draw(&c, TRect{r.Left, r.Top, r.Right, r.Top + 65535}, TypeDrawOptions{doCalcSize, doForceFontSize, doCompactMode},
                erreurs);
  if (r.Top + mesure.Height() > ARect.Bottom) r.Top = std::max(ARect.Top, ARect.Bottom - mesure.Height());
  TypeDrawOptions options{doForceFontSize, doCompactMode};
  if (AGarderFond) options.Include(doDoNotEraseBkg);
  const TRect peint = ADoc.Draw(&c, r, options, erreurs);
  // The shared document is reloaded by the next cell: the hit tests get this one's own copy.
  if (&ADoc == &FGrille.DocumentHtmlCommun()) NoterCelluleHtmlCommune(ADoc);
  return peint;
}
