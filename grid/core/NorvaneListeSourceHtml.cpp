// TNorvaneListe: the HTML source button, a developer aid. With the library
// option "debug" every painting ends with a small button in the bottom right
// corner of each HTML document it painted; its click shows the document's
// source in the HTML memo's window, where a developer may change it: the
// document takes the text back, is laid out again and the grid repaints.
#include <algorithm>

#include "application/settings/OptionsLibrairies.h"
#include "controls/richedit/NVHTMLMemoDebug.h"
#include "drawing/html/NVHTMLDocument.h"
#include "grid/core/ControlesCellules.h"
#include "grid/core/NorvaneListe.h"
#include "grid/core/PeintreCellulesGrille.h"

using namespace forms;

NV_RESOURCESTRING(SHintSourceHtml, u"Voir le source HTML de la cellule");

namespace {
// Where the source window stood when it was last closed, for every list while the program runs.
TRect GRectSourceHtml;
constexpr char16_t kGlypheSourceHtml = 0xF188;
}  // namespace

TNorvaneListe::TAfficheurSourceHtml TNorvaneListe::AfficheurSourceHtml =
    [](StringView ATexte, TRect& ARect, std::function<void(const String&)> AAppliquer) {
      return ShowSource(ATexte, ARect, TApplyProc(std::move(AAppliquer)));
    };

void TNorvaneListe::RetirerBoutonsSourceHtml() {
  std::vector<TDrawControl*> boutons;
  boutons.swap(FBoutonsSourceHtml);
  FDocumentsBoutonsSource.clear();
  for (TDrawControl* bouton : boutons) {
    bouton->SetVisible(false);
    std::erase(FDrawControls, bouton);
    if (FDrawControlSurvole == bouton) FDrawControlSurvole = nullptr;
    if (FControleCapture == bouton) FControleCapture = nullptr;
    bouton->Free();
  }
}

void TNorvaneListe::PoserBoutonsSourceHtml() {
  if (!OptionsLibrairies.debug || FCanvasExport) return;
  IPeintreCellules* peintre = PeintreCellules();
  if (!peintre) return;
  const int cote = TailleGlyphe(rNormal);
  for (THtmlDocument* document : peintre->DocumentsHtmlPeints()) {
    const TRect zone = document->FDestRect;
    if (zone.IsEmpty()) continue;
    auto* bouton = new THtmlDebugButton(this, &FBitmap->Canvas(), &Canvas(), false, crHandPoint);
    bouton->SetName(u"DebugHtml");
    bouton->SetHint(LoadResString(SHintSourceHtml));
    bouton->SetGlyph(TypeInfoChar::CreateBasic(kGlypheSourceHtml, 0, efsNormal, rNormal), cote, cote);
    bouton->SetWidth(cote);
    bouton->SetHeight(cote);
    bouton->SetOnClick(TNotifyEvent(this, &TNorvaneListe::OnShowSourceButtonClick));
    EnregistrerDrawControl(bouton);
    FBoutonsSourceHtml.push_back(bouton);
    FDocumentsBoutonsSource[bouton] = document;
    bouton->SetVisible(true);
    bouton->SetBounds(zone.Right - cote, zone.Bottom - cote, cote, cote);
    bouton->SetHot(false, bouton->CharSize());
  }
}

void TNorvaneListe::OnShowSourceButtonClick(TObject* ASender) {
  const auto it = FDocumentsBoutonsSource.find(dynamic_cast<const TDrawControl*>(ASender));
  if (it == FDocumentsBoutonsSource.end() || !AfficheurSourceHtml) return;
  THtmlDocument* document = it->second;
  // The document may be gone when the window closes (a repaint deletes the buttons): it is looked up again.
  std::weak_ptr<TNorvaneListe*> grille = FJetonDrawControls;
  const String source = document->HTMLString();
  AfficheurSourceHtml(source, GRectSourceHtml, [this, grille, document](const String& ATexte) {
    if (grille.expired()) return;
    IPeintreCellules* peintre = PeintreCellules();
    if (!peintre) return;
    const std::vector<THtmlDocument*> peints = peintre->DocumentsHtmlPeints();
    if (std::find(peints.begin(), peints.end(), document) == peints.end()) return;
    document->SetHTMLString(ATexte);
    Invalidate();
  });
}
