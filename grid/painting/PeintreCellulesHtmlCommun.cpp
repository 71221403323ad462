// The HTML cells painted through the grid's shared document, kept for the
// grid's hit tests: the shared document is reloaded by every cell, so each
// cell's text, search words and node rectangles are noted as it is painted,
// and a document of its own is made from them the first time the grid asks.
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "grid/painting/PeintreCellules.h"

using forms::TRect;

void TPeintreCellules::NoterCelluleHtmlCommune(const THtmlDocument& ADoc) {
  if (ADoc.FRects.empty() || ADoc.FRects.front().Height() <= 0) return;
  TCelluleHtmlCommune cellule;
  cellule.Html = ADoc.HTMLString();
  if (ADoc.WordsSelected) cellule.Mots = FGrille.MotsRecherche();
  cellule.Active = ADoc.VCLEnabled;
  cellule.Rects.reserve(ADoc.FlatChildNodes.size() + 1);
  cellule.Rects.push_back(ADoc.FRects);
  for (const THtmlContent* noeud : ADoc.FlatChildNodes) cellule.Rects.push_back(noeud->FRects);
  FCellulesHtmlCommunes.push_back(std::move(cellule));
}

std::vector<THtmlDocument*> TPeintreCellules::DocumentsHtmlPeints() const {
  std::vector<THtmlDocument*> documents = FDocumentsHtmlDessines;
  for (TCelluleHtmlCommune& cellule : FCellulesHtmlCommunes) {
    if (!cellule.Document && !cellule.Echec) {
      auto doc = std::make_shared<THtmlDocument>();
      doc->VCLEnabled = cellule.Active;
      doc->SetHTMLString(cellule.Html);
      try {
        doc->PrepareDocument();
        if (!cellule.Mots.empty()) doc->SearchWords(cellule.Mots, TypeSearchSensitives{});
      } catch (const Exception&) {
        // The text was painted once: a tree that cannot be made again is left out of the hit tests.
      }
      // The same text and words give the same tree; any other is left out rather than misplaced.
      if (doc->FlatChildNodes.size() + 1 == cellule.Rects.size()) {
        doc->FRects = cellule.Rects.front();
        for (size_t i = 0; i < doc->FlatChildNodes.size(); ++i) doc->FlatChildNodes[i]->FRects = cellule.Rects[i + 1];
        cellule.Document = std::move(doc);
      } else {
        cellule.Echec = true;
      }
      cellule.Rects.clear();
      cellule.Rects.shrink_to_fit();
    }
    if (cellule.Document) documents.push_back(cellule.Document.get());
  }
  return documents;
}
