/*
 * Fills a dialog with a stack of three parts: an HTML viewer for the texts, a panel of added check
 * boxes, radio buttons and buttons, and one check box at the bottom. The frame stores its texts by
 * number and rebuilds the HTML and the layout when one changes. TNVCustomNCheckBox drives that
 * frame for callers: its text setters pass the value on, then have the parent box adjust its own
 * layout. Added controls are kept in a named list whose order is also their order in the panel.
 * Inputs written inside the HTML message are not in that list and are read by id.
 */
#include "controls/dialogs/NVSkinCadreNCheckBox.h"

#include <algorithm>

#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/html/NVHTMLUtils.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/core/Strings.h"

using namespace forms;

// All three parts are aligned to the top, so their order has to be imposed later by Reconstruire.
// The panel stays hidden until a first control is added, and the bottom check box until it has a
// caption.
TFrameNCheckBox::TFrameNCheckBox(TComponent* AOwner) : TNVFrame(AOwner) {
  SetParentColor(true);
  SetWidth(ScaleByPPI(kLargeurContenuMinimumNCheckBox, Screen()->PixelsPerInch()));
  FHTMLViewer = new TNVHTMLViewer(this);
  FHTMLViewer->SetParent(this);
  FHTMLViewer->SetAlign(alTop);
  FHTMLViewer->SetAlignWithMargins(true);
  FPanelCheckBox = new TNVSkinPanel(this);
  FPanelCheckBox->SetParent(this);
  FPanelCheckBox->SetAlign(alTop);
  FPanelCheckBox->SetAlignWithMargins(true);
  FPanelCheckBox->SetHeight(0);
  FPanelCheckBox->SetVisible(false);
  FCheckBoxBas = new TNVCheckBox(this);
  FCheckBoxBas->SetParent(this);
  FCheckBoxBas->SetAlign(alTop);
  FCheckBoxBas->SetAlignWithMargins(true);
  FCheckBoxBas->SetCaption(u"");
  FCheckBoxBas->SetVisible(false);
  Constraints().SetMaxHeight(kHauteurMaxCadreNCheckBox);
}

// The value is trimmed before it is compared, so a text that differs only in its outer blanks
// returns false and causes no rebuild.
bool TFrameNCheckBox::SetTexteNumero(Texte AQuel, StringView AValeur) {
  String valeur = Trim(AValeur);
  String& stocke = FTextes[static_cast<size_t>(AQuel)];
  if (valeur == stocke) return false;
  stocke = std::move(valeur);
  Reconstruire();
  return true;
}

void TFrameNCheckBox::SetDisplayHTML(bool AValeur) {
  if (FDisplayHTML == AValeur) return;
  FDisplayHTML = AValeur;
  Reconstruire();
}

// Names are not checked for uniqueness: with duplicates, the first in list order answers.
TControl* TFrameNCheckBox::ControleNomme(StringView ANom) const {
  for (const auto& [nom, controle] : FControlesNommes)
    if (nom == ANom) return controle;
  return nullptr;
}

// An empty name falls back on the control's caption, which must therefore be set beforehand.
// APosition counts from 0 and inserts before the control now at that place; a negative or too
// large value appends. With 3 controls, 1 inserts between the first and the second, while 3 or -1
// goes to the end.
void TFrameNCheckBox::Ranger(TControl* AControle, StringView ANom, int APosition) {
  String nom(ANom.empty() ? StringView(AControle->Caption()) : ANom);
  const int nombre = static_cast<int>(FControlesNommes.size());
  if (APosition >= 0 && APosition <= nombre - 1)
    FControlesNommes.insert(FControlesNommes.begin() + APosition, {std::move(nom), AControle});
  else
    FControlesNommes.emplace_back(std::move(nom), AControle);
}

void TFrameNCheckBox::DisposerPanneau() {
  const int largeur = FPanelCheckBox->ClientWidth();
  std::vector<TControl*> ordre;
  ordre.reserve(FControlesNommes.size());
  for (const auto& [nom, controle] : FControlesNommes) {
    // The right margin takes up the width the button does not need, so that top alignment does not
    // stretch it: a panel 400 wide, a left margin of 10 and a measured width of 120 give 270. A
    // button wider than the panel gets 0.
    if (auto* bouton = dynamic_cast<TButtonChoix*>(controle))
      bouton->Margins().SetRight(
          std::max(0, largeur - bouton->Margins().Left() - bouton->TailleMesuree().cx));
    ordre.push_back(controle);
  }
  if (!ordre.empty()) OrdonnerControlesAlignes(ordre);
  // The panel is made just as high as its visible controls with their margins: two controls 20
  // high with bottom margins of 3 give 46. Hidden ones add nothing.
  int hauteur = 0;
  for (TControl* c : ordre)
    if (c->Visible()) hauteur += c->Height() + c->Margins().Top() + c->Margins().Bottom();
  FPanelCheckBox->SetHeight(hauteur);
}

void TFrameNCheckBox::Reconstruire() {
  ++FNombreReconstructions;
  HandleNeeded();
  // The bottom check box is settled first because its visibility decides how much height is left
  // for the viewer further down.
  const String& bas = TexteNumero(kTexteCheckBoxBas);
  FCheckBoxBas->SetCaption(bas);
  FCheckBoxBas->SetVisible(!bas.empty());

  String html;
  // The line break goes in only between two elements, so the texts skipped for being empty leave
  // no gap.
  auto ajouter = [&html](const String& element) {
    if (!html.empty()) html += u"<br />";
    html += element;
  };
  for (Texte quel : {kTitreMessage, kTexteMessage, kTitreQuestion, kTexteQuestion}) {
    const String& texte = TexteNumero(quel);
    if (texte.empty()) continue;
    // Only the message body can be taken as HTML; the titles and the question go through
    // MultiLineToHtml whatever the mode.
    const String contenu = (quel == kTexteMessage && FDisplayHTML) ? texte : MultiLineToHtml(texte);
    if (quel == kTitreMessage || quel == kTitreQuestion)
      ajouter(u"<div style=\"font-weight: bold;\">" + contenu + u"</div>");
    else
      ajouter(u"<div>" + contenu + u"</div>");
  }
  FHtmlConstruit = html;
  FHTMLViewer->SetVisible(!html.empty());
  if (!html.empty()) {
    // The viewer may use the frame's maximum height less its own margins and the visible parts
    // below it. With a maximum of 600, margins of 3 above and below, and a panel 100 high with the
    // same margins, 488 remain; the result is held at 0 or more.
    int disponible = Constraints().MaxHeight() - FHTMLViewer->Margins().Top() - FHTMLViewer->Margins().Bottom();
    if (FCheckBoxBas->Visible())
      disponible -= FCheckBoxBas->Height() + FCheckBoxBas->Margins().Top() + FCheckBoxBas->Margins().Bottom();
    if (FPanelCheckBox->Visible())
      disponible -= FPanelCheckBox->Height() + FPanelCheckBox->Margins().Top() + FPanelCheckBox->Margins().Bottom();
    // The limits are given to the viewer just for the time of SetHTML and set back to 0 right
    // after it.
    FHTMLViewer->SetMarges(FHTMLViewer->Width(), std::max(0, disponible));
    FHTMLViewer->SetHTML(html);
    FHTMLViewer->SetMarges(0, 0);
  }
  TControl* ordre[] = {FHTMLViewer, FPanelCheckBox, FCheckBoxBas};
  OrdonnerControlesAlignes(ordre);
}

// ---------------------------------------------------------------------------

TNVCustomNCheckBox::TNVCustomNCheckBox(TNVCustomBoiteDeDialogue* AParent, TFrameNCheckBox* AFrame)
    : FParent(AParent), FFrameNCheck(AFrame) {}

// The box's unique_ptr owns this object, so an interface obtained here must not be used once the
// box is gone.
HRESULT TNVCustomNCheckBox::QueryInterface(const GUID& iid, void** out) {
  if (iid == INCheckBoxable::IID || iid == IInterface::IID) {
    *out = static_cast<INCheckBoxable*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

TNVHTMLViewer* TNVCustomNCheckBox::HtmlViewer() const { return FFrameNCheck->HTMLViewer(); }

// Reads the state of the first check box, radio button or toggle switch with this id in the
// document's flat node list. An unknown id, or one on another type of input, gives false just like
// an unticked box, so a caller cannot tell these cases apart.
bool TNVCustomNCheckBox::GetHtmlNodeChecked(StringView AId) {
  for (THtmlContent* noeud : HtmlViewer()->Document().FlatChildNodes) {
    auto* enLigne = dynamic_cast<THtmlInLine*>(noeud);
    if (!enLigne || enLigne->InLineType() != hiInput) continue;
    const TypeInputAttribute genre = enLigne->InputType();
    if (genre != iaCheckbox && genre != iaRadio && genre != iaToggleSwitch) continue;
    if (enLigne->Id() == AId) return enLigne->Checked();
  }
  return false;
}

void TNVCustomNCheckBox::AjusterBoite() {
  if (FParent) FParent->AjusterDisposition(true);
}

// The box is adjusted even when the frame found the text unchanged, since the answer of
// SetTexteNumero is not used.
void TNVCustomNCheckBox::SetTexte(TFrameNCheckBox::Texte AQuel, const String& AValeur) {
  FFrameNCheck->SetTexteNumero(AQuel, AValeur);
  AjusterBoite();
}

String TNVCustomNCheckBox::GetTexteMessage() { return FFrameNCheck->TexteNumero(TFrameNCheckBox::kTexteMessage); }
String TNVCustomNCheckBox::GetTexteQuestion() { return FFrameNCheck->TexteNumero(TFrameNCheckBox::kTexteQuestion); }
String TNVCustomNCheckBox::GetTexteCheckBoxBas() {
  return FFrameNCheck->TexteNumero(TFrameNCheckBox::kTexteCheckBoxBas);
}
String TNVCustomNCheckBox::GetTitreMessage() { return FFrameNCheck->TexteNumero(TFrameNCheckBox::kTitreMessage); }
String TNVCustomNCheckBox::GetTitreQuestion() { return FFrameNCheck->TexteNumero(TFrameNCheckBox::kTitreQuestion); }
void TNVCustomNCheckBox::SetTexteMessage(const String& AValeur) { SetTexte(TFrameNCheckBox::kTexteMessage, AValeur); }
void TNVCustomNCheckBox::SetTexteQuestion(const String& AValeur) {
  SetTexte(TFrameNCheckBox::kTexteQuestion, AValeur);
}
void TNVCustomNCheckBox::SetTexteCheckBoxBas(const String& AValeur) {
  SetTexte(TFrameNCheckBox::kTexteCheckBoxBas, AValeur);
}
void TNVCustomNCheckBox::SetTitreMessage(const String& AValeur) { SetTexte(TFrameNCheckBox::kTitreMessage, AValeur); }
void TNVCustomNCheckBox::SetTitreQuestion(const String& AValeur) {
  SetTexte(TFrameNCheckBox::kTitreQuestion, AValeur);
}
bool TNVCustomNCheckBox::GetDisplayHTML() { return FFrameNCheck->DisplayHTML(); }
void TNVCustomNCheckBox::SetDisplayHTML(bool AValeur) {
  FFrameNCheck->SetDisplayHTML(AValeur);
  AjusterBoite();
}
bool TNVCustomNCheckBox::GetCheckBoxBasChecked() { return FFrameNCheck->CheckBoxBas()->Checked(); }
void TNVCustomNCheckBox::SetCheckBoxBasChecked(bool AValeur) { FFrameNCheck->CheckBoxBas()->SetChecked(AValeur); }
bool TNVCustomNCheckBox::GetCheckBoxBasEnabled() { return FFrameNCheck->CheckBoxBas()->Enabled(); }
void TNVCustomNCheckBox::SetCheckBoxBasEnabled(bool AValeur) { FFrameNCheck->CheckBoxBas()->SetEnabled(AValeur); }

namespace {

// The check box or radio button stored under the name, or none.
TButtonControl* CocheNommee(const TFrameNCheckBox* ACadre, StringView ANom) {
  // The list also holds the TButtonChoix buttons, which are filtered out here: for their names, as
  // for unknown ones, the getters answer false or an empty event and the setters do nothing.
  TControl* c = ACadre->ControleNomme(ANom);
  if (dynamic_cast<TNVCheckBox*>(c) || dynamic_cast<TNVRadioButton*>(c)) return static_cast<TButtonControl*>(c);
  return nullptr;
}

}  // namespace

bool TNVCustomNCheckBox::GetCheckBoxChecked(const String& ANom) {
  TButtonControl* c = CocheNommee(FFrameNCheck, ANom);
  return c && c->GetChecked();
}
bool TNVCustomNCheckBox::GetCheckBoxEnabled(const String& ANom) {
  TButtonControl* c = CocheNommee(FFrameNCheck, ANom);
  return c && c->Enabled();
}
TNotifyEvent TNVCustomNCheckBox::GetCheckBoxOnClick(const String& ANom) {
  TButtonControl* c = CocheNommee(FFrameNCheck, ANom);
  return c ? c->OnClick : TNotifyEvent();
}
void TNVCustomNCheckBox::SetCheckBoxChecked(const String& ANom, bool AValeur) {
  if (TButtonControl* c = CocheNommee(FFrameNCheck, ANom)) c->SetChecked(AValeur);
}
void TNVCustomNCheckBox::SetCheckBoxEnabled(const String& ANom, bool AValeur) {
  if (TButtonControl* c = CocheNommee(FFrameNCheck, ANom)) c->SetEnabled(AValeur);
}
void TNVCustomNCheckBox::SetCheckBoxOnClick(const String& ANom, TNotifyEvent AValeur) {
  if (TButtonControl* c = CocheNommee(FFrameNCheck, ANom)) c->OnClick = std::move(AValeur);
}

// Counts the visible controls of the list whatever their type, so buttons made by AjouterUnBouton
// are included.
uint32_t TNVCustomNCheckBox::GetNbCheckBox() {
  uint32_t n = 0;
  for (const auto& [nom, controle] : FFrameNCheck->ControlesNommes())
    if (controle->Visible()) ++n;
  return n;
}

// AIeme counts from 0 over visible controls only, as i advances just for those: with A visible, B
// hidden and C visible, 1 gives C. An index out of range gives an empty string.
String TNVCustomNCheckBox::GetNomIemeCheckBoxVisible(int AIeme) {
  int i = 0;
  for (const auto& [nom, controle] : FFrameNCheck->ControlesNommes())
    if (controle->Visible() && i++ == AIeme) return nom;
  return {};
}

// The closing steps build on one another: Ranger adds the control to the list, DisposerPanneau
// takes the panel's height from that list, Reconstruire subtracts this height from the viewer's
// share, and the box is adjusted last to the finished frame.
void TNVCustomNCheckBox::Placer(TControl* AControle, int ANiveau, const String& ANom, int APosition) {
  TNVSkinPanel* panneau = FFrameNCheck->PanelCheckBox();
  AControle->SetAlign(alTop);
  AControle->SetAlignWithMargins(true);
  const TMargins& m = AControle->Margins();
  // The control's initial left margin serves as the indentation step: with 3, level 2 gives 6 and
  // level 0 puts the control at the edge. The bottom margin is kept as the spacing between rows.
  AControle->Margins().SetBounds(m.Left() * ANiveau, 0, 0, m.Bottom());
  AControle->SetParent(panneau);
  FFrameNCheck->Ranger(AControle, ANom, APosition);
  FFrameNCheck->DisposerPanneau();
  FFrameNCheck->Reconstruire();
  AjusterBoite();
}

void TNVCustomNCheckBox::AjouterCoche(TButtonControl* AControle, const String& ATexte, int ANiveau, const String& ANom,
                                      int APosition, bool AChecked, TNotifyEvent AOnClick) {
  FFrameNCheck->HandleNeeded();
  // The panel has to be visible before Placer runs, because Reconstruire counts its height only
  // then.
  FFrameNCheck->PanelCheckBox()->SetVisible(true);
  if (auto* coche = dynamic_cast<TNVCheckBox*>(AControle)) {
    coche->SetWordWrapCaption(true);
    // The state is set silently, and the click handler is attached only further down, so adding a
    // control that starts ticked does not call AOnClick.
    coche->SetCheckedSilently(AChecked);
    coche->SetTargetHeight(FFrameNCheck->Height());
  } else if (auto* radio = dynamic_cast<TNVRadioButton*>(AControle)) {
    radio->Legende().WordWrap = true;
    radio->SetCheckedSilently(AChecked);
    radio->SetTargetHeight(FFrameNCheck->Height());
  }
  // The caption comes before Placer because Ranger uses it as the name when ANom is empty.
  AControle->SetCaption(ATexte);
  AControle->OnClick = std::move(AOnClick);
  Placer(AControle, ANiveau, ANom, APosition);
}

void TNVCustomNCheckBox::AjouterUneCheckBox(const String& ATexte, int ANiveau, const String& ANom, int APosition,
                                            bool AChecked, TNotifyEvent AOnClick) {
  AjouterCoche(new TNVCheckBox(FFrameNCheck), ATexte, ANiveau, ANom, APosition, AChecked, std::move(AOnClick));
}

void TNVCustomNCheckBox::AjouterUnRadioButton(const String& ATexte, int ANiveau, const String& ANom, int APosition,
                                              bool AChecked, TNotifyEvent AOnClick) {
  AjouterCoche(new TNVRadioButton(FFrameNCheck), ATexte, ANiveau, ANom, APosition, AChecked, std::move(AOnClick));
}

void TNVCustomNCheckBox::AjouterUnBouton(const String& ATitre, const String& ANom, int APosition,
                                         TNotifyEvent AOnClick) {
  FFrameNCheck->HandleNeeded();
  FFrameNCheck->PanelCheckBox()->SetVisible(true);
  auto* bouton = new TButtonChoix(FFrameNCheck);
  bouton->SetGroupeAlignement(taLeftJustify);
  bouton->SetCaption(ATitre);
  bouton->OnClick = std::move(AOnClick);
  // Level 0 clears the left margin, and DisposerPanneau then sets the right one from the button's
  // measured width, so the caption must be in place by now.
  Placer(bouton, 0, ANom, APosition);
}
