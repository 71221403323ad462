// The input elements and nodes of the HTML cells under the mouse: a press on
// an input is left to its document and the release acts on it (a check box
// toggles, a radio button checks itself), then the panel hears of the nodes
// released over or moved over; the click cursor shows over a changeable input.
#include <algorithm>
#include <cstdlib>

#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "drawing/html/NVHTMLSaisies.h"
#include "grid/core/ListeParente.h"
#include "grid/core/NorvaneListe.h"
#include "grid/core/PeintreCellulesGrille.h"
#include "platform/forms/core/WinApi.h"

using forms::TMouseButton;
using forms::TPoint;

namespace {
// The screen's click cursor, as over the links of HTML cells.
constexpr forms::TCursor kCurseurSaisieHtml = 25;
}  // namespace

bool TNorvaneListe::DocumentHtmlPeint(const THtmlDocument* ADoc) {
  IPeintreCellules* peintre = PeintreCellules();
  if (!peintre || !ADoc) return false;
  const std::vector<THtmlDocument*> docs = peintre->DocumentsHtmlPeints();
  return std::find(docs.begin(), docs.end(), ADoc) != docs.end();
}

bool TNorvaneListe::ElementSaisieHtmlEn(int x, int y, THtmlInLine*& AElement) {
  AElement = nullptr;
  IPeintreCellules* peintre = PeintreCellules();
  if (!peintre) return false;
  for (THtmlDocument* doc : peintre->DocumentsHtmlPeints()) {
    std::vector<THtmlBlock*> blocs;
    std::vector<THtmlInLine*> inlines;
    doc->GetContentsAt(TPoint{x, y}, blocs, inlines);
    if (inlines.empty()) continue;
    const auto saisie = std::find_if(inlines.begin(), inlines.end(),
                                     [](THtmlInLine* n) { return TestInLineType(n, TypeHtmlsInLine{hiInput}); });
    if (saisie == inlines.end()) return false;
    AElement = *saisie;
    return true;
  }
  return false;
}

bool TNorvaneListe::TesterNoeudHtml(THtmlDocument* ADoc, int x, int y, bool ARelache) {
  std::vector<THtmlBlock*> blocs;
  std::vector<THtmlInLine*> inlines;
  ADoc->GetContentsAt(TPoint{x, y}, blocs, inlines);
  if (blocs.empty() && inlines.empty()) return false;
  const TListCoord cellule = MouseCoord(x, y);
  if (FParente)
    FParente->NotifierNoeudsHtml(ARelache, cellule.X, cellule.Y, cellule.X >= 0 ? GetColonne(cellule.X) : nullptr,
                                 blocs, inlines);
  return true;
}

// ---- Press and release

bool TNorvaneListe::PresserSaisieHtml(TMouseButton button, int x, int y) {
  FSaisieHtmlPressee.reset();
  FPointSaisieHtml = TPoint{-1, -1};
  const bool dimensionOuDeplacement = FGridState == gsRowSizing || FGridState == gsColSizing ||
                                     FGridState == gsRowMoving || FGridState == gsColMoving;
  if (dimensionOuDeplacement || (FParente && FParente->ModeTableur())) return false;
  THtmlInLine* element = nullptr;
  if (!ElementSaisieHtmlEn(x, y, element)) return false;
  if (button != forms::mbLeft) return true;
  for (THtmlDocument* doc : PeintreCellules()->DocumentsHtmlPeints()) {
    if (std::find(doc->FlatChildNodes.begin(), doc->FlatChildNodes.end(), element) == doc->FlatChildNodes.end())
      continue;
    // The press stays the document's: a button goes down, nothing more happens in the grid.
    FSaisieHtmlPressee = std::make_shared<TSaisiesHtml>(*doc);
    FSaisieHtmlPressee->Enfoncer(x, y);
    FPointSaisieHtml = TPoint{x, y};
    break;
  }
  return true;
}

void TNorvaneListe::RelacherSaisieHtml(TMouseButton button, int x, int y) {
  const std::shared_ptr<TSaisiesHtml> saisies = std::move(FSaisieHtmlPressee);
  const TPoint presse = FPointSaisieHtml;
  FSaisieHtmlPressee.reset();
  FPointSaisieHtml = TPoint{-1, -1};
  // A document no longer painted since the press is never touched.
  if (!saisies || !DocumentHtmlPeint(&saisies->Document())) return;
  const bool clic = button == forms::mbLeft &&
                    std::abs(x - presse.X) < forms::GetSystemMetrics(forms::SM_CXDOUBLECLK) &&
                    std::abs(y - presse.Y) < forms::GetSystemMetrics(forms::SM_CYDOUBLECLK);
  THtmlInLine* saisie = nullptr;
  const bool enfoncee = saisies->SaisieEnfoncee() != nullptr;
  if (saisies->Relacher(x, y, clic, saisie) != csAucun || enfoncee) Invalidate();
}

bool TNorvaneListe::RelacherNoeudsHtml(int x, int y) {
  IPeintreCellules* peintre = PeintreCellules();
  if (!peintre) return false;
  for (THtmlDocument* doc : peintre->DocumentsHtmlPeints())
    if (TesterNoeudHtml(doc, x, y, true)) return true;
  return false;
}

// ---- Moves

void TNorvaneListe::BougerNoeudsHtml(int x, int y) {
  IPeintreCellules* peintre = PeintreCellules();
  if (!peintre) return;
  for (THtmlDocument* doc : peintre->DocumentsHtmlPeints()) {
    THtmlContent* noeud = nullptr;
    if (!doc->HitTest(x, y, noeud) || !noeud) continue;
    // A link is the hover's (lit up, followed with Ctrl).
    if (THtmlContent* lien = THtmlDocument::GetAHrefParent(noeud); lien && !lien->URL().empty()) return;
    if (TesterNoeudHtml(doc, x, y, false)) return;
  }
}

void TNorvaneListe::SurvolerSaisieHtml(int x, int y) {
  THtmlInLine* element = nullptr;
  const bool modifiable = ElementSaisieHtmlEn(x, y, element) && !element->Disabled() && !element->IsReadOnly();
  if (modifiable) {
    FSaisieHtmlSurvolee = true;
    SetCursor(kCurseurSaisieHtml);
  } else if (FSaisieHtmlSurvolee) {
    FSaisieHtmlSurvolee = false;
    SetCursor(forms::crDefault);
  }
}
