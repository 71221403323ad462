/*
 * Builds in code a form with a memo between a title line and a bottom band, and runs it modally to
 * edit one text. SaisirMemo creates and places the form, calls Preparer, then ShowModal. Preparer
 * stores in FEntreeInsereLigne what Enter must do, and SurToucheMemo reads it at each key. DoShow
 * finishes the layout, because the minimum sizes depend on which controls are visible and how
 * large they have become.
 */
#include "controls/input/SaisirMemo.h"

#include <memory>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/richedit/NVSpellRichEdit.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"

using namespace forms;

TFicheMemo::TFicheMemo(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsSizeable);
  SetCaption(LoadResString(SMemoCaption));
  SetClientWidth(480);
  SetClientHeight(260);
  PanelBas = new TNVSkinPanel(this);
  PanelBas->SetParent(this);
  PanelBas->SetAlign(alBottom);
  PanelBas->SetHeight(40);
  PanelBoutons = new TNVSkinPanel(this);
  PanelBoutons->SetParent(PanelBas);
  PanelBoutons->SetAlign(alRight);
  PanelBoutons->SetWidth(180);
  BtnValider = new TNVButton(this);
  BtnValider->SetParent(PanelBoutons);
  BtnValider->SetAlign(alRight);
  BtnValider->SetAlignWithMargins(true);
  BtnValider->Margins().SetBounds(4, 8, 8, 8);
  BtnValider->SetWidth(80);
  BtnValider->SetModalResult(mrOk);
  BtnValider->SetCaption(LoadResString(SMemoValider));
  BtnAnnule = new TNVButton(this);
  BtnAnnule->SetParent(PanelBoutons);
  BtnAnnule->SetAlign(alRight);
  BtnAnnule->SetAlignWithMargins(true);
  BtnAnnule->Margins().SetBounds(4, 8, 4, 8);
  BtnAnnule->SetWidth(80);
  // Both buttons are aligned right; a left of 0 puts this one to the left of "Valider".
  BtnAnnule->SetLeft(0);
  BtnAnnule->SetModalResult(mrCancel);
  BtnAnnule->SetCancel(true);
  BtnAnnule->SetCaption(LoadResString(SMemoAnnuler));
  LabelRetourALaLigne = new TNVLabel(this);
  LabelRetourALaLigne->SetParent(PanelBas);
  LabelRetourALaLigne->SetAutoSize(true);
  LabelRetourALaLigne->SetLeft(8);
  LabelRetourALaLigne->SetTop(8);
  LabelRetourALaLigne->SetCaption(LoadResString(SMemoRetourALaLigne));

  PanelTitreEtMemo = new TNVSkinPanel(this);
  PanelTitreEtMemo->SetParent(this);
  PanelTitreEtMemo->SetAlign(alClient);
  PanelTitre = new TNVSkinPanel(this);
  PanelTitre->SetParent(PanelTitreEtMemo);
  PanelTitre->SetAlign(alTop);
  PanelTitre->SetHeight(24);
  LabelMemo = new TNVLabel(this);
  LabelMemo->SetParent(PanelTitre);
  LabelMemo->SetLeft(8);
  LabelMemo->SetTop(6);
  LabelMemo->SetAutoSize(true);
  LabelMemo->SetCaption(LoadResString(SMemoLibelle));
  MemoTexte = new TNVSpellRichEdit(this);
  MemoTexte->SetParent(PanelTitreEtMemo);
  MemoTexte->SetAlign(alClient);
  MemoTexte->SetAlignWithMargins(true);
  MemoTexte->Margins().SetBounds(8, 2, 8, 0);
  MemoTexte->OnKeyDown = TKeyEvent(this, &TFicheMemo::SurToucheMemo);
  // The form says itself how to break a line; the editor's count band would draw over that hint.
  MemoTexte->SetShowCharCount(false);
}

// Must run before the form is shown: DoShow relies on the label caption, the enabled state and the
// band height set here.
void TFicheMemo::Preparer(StringView ACaption, StringView ALibelle, int AMaxLength, StringView ATexte,
                          bool AEditable, StringView AInformation, bool AEntreeInsereLigne) {
  FEntreeInsereLigne = AEntreeInsereLigne;
  MemoTexte->SetEnabled(AEditable);
  BtnValider->SetEnabled(AEditable);
  SetCaption(ACaption);
  LabelMemo->SetCaption(ALibelle);
  MemoTexte->SetMaxLength(AMaxLength);
  MemoTexte->SetText(ATexte);
  // Puts the caret after the existing text, so typing continues it.
  MemoTexte->SetSelStart(MemoTexte->GetTextLen());
  MemoTexte->SetWantReturns(AEntreeInsereLigne);

  String information(AInformation);
  TFontStyles style;
  if (!information.empty()) style.Include(fsItalic);
  // When Enter validates, the Shift+Enter hint goes on a line below the caller's information, or
  // stands alone if there is none. When Enter inserts a line and the information is empty, the
  // text stays empty and the label is hidden. Italic is chosen from the caller's information
  // alone, but it applies to the whole label, hint included.
  if (!AEntreeInsereLigne) {
    if (!information.empty()) information += u"\r\n";
    information += LoadResString(SMemoRetourALaLigne);
  }
  LabelRetourALaLigne->Font().SetStyle(style);
  LabelRetourALaLigne->SetCaption(information);
  LabelRetourALaLigne->SetVisible(!information.empty());
  const int marge = ScaleByPPI(8, CurrentPPI());
  const int boutons = PanelBoutons->Height() > 0 ? ScaleByPPI(40, CurrentPPI()) : 0;
  // The band takes the larger of the button height and the label with a margin above and below.
  // Without scaling, a label 30 high gives max(40, 30 + 16) = 46, and one 13 high leaves 40. The
  // caption and style are set earlier because they decide the label's height.
  PanelBas->SetHeight(std::max(boutons, LabelRetourALaLigne->Visible()
                                            ? LabelRetourALaLigne->Height() + 2 * marge
                                            : 0));
}

// Height less the memo's height is what everything else takes. A form 300 high with a memo of 180
// gets a minimum of 120 + 60 = 180. The width is limited only when the information line is
// visible, so that it does not run under the buttons.
void TFicheMemo::FixerTaillesMinimales() {
  // Never smaller than what shows the information line and a memo of 60 pixels.
  Constraints().SetMinHeight(Height() - MemoTexte->Height() + ScaleByPPI(60, CurrentPPI()));
  if (LabelRetourALaLigne->Visible())
    Constraints().SetMinWidth(LabelRetourALaLigne->Left() + LabelRetourALaLigne->Width() + PanelBoutons->Width() +
                              (Width() - ClientWidth()));
}

void TFicheMemo::DoShow() {
  TNVSkinForm::DoShow();
  // Hidden before FixerTaillesMinimales measures, so that an empty title takes no part in the
  // minimum height.
  PanelTitre->SetVisible(!LabelMemo->Caption().empty());
  // A disabled memo cannot take the focus, so it goes to the cancel button.
  if (MemoTexte->Enabled())
    SetActiveControl(MemoTexte);
  else
    SetActiveControl(BtnAnnule);
  FixerTaillesMinimales();
}

void TFicheMemo::SurToucheMemo(TObject*, uint16_t& AKey, TShiftState AShift) {
  if (AKey != VK_RETURN) return;
  // Shift+Enter always breaks the line: the editor does it by itself.
  if (AShift.Contains(ssShift)) return;
  // Only Shift is tested above, so Ctrl+Enter validates like Enter. Clearing the key keeps the
  // editor from handling it as well, and Click closes the form through the button's mrOk.
  if (!FEntreeInsereLigne) {
    AKey = 0;
    if (BtnValider->Enabled()) BtnValider->Click();
  }
}

bool SaisirMemo(StringView ACaption, StringView ALibelle, int ALeft, int ATop, int AMaxLength, String& ATexte,
                bool AEditable, StringView AInformation, bool AEntreeInsereLigne) {
  auto fiche = std::make_unique<TFicheMemo>(forms::Application()->MainForm());
  // Only the pair (0, 0) means centred; (0, 50) is a real position.
  if (ALeft != 0 || ATop != 0) {
    fiche->SetPosition(poDesigned);
    fiche->DemanderPosition(TPoint{ALeft, ATop});
  } else {
    fiche->SetPosition(poMainFormCenter);
  }
  fiche->Preparer(ACaption, ALibelle, AMaxLength, ATexte, AEditable, AInformation, AEntreeInsereLigne);
  // Any result other than mrOk leaves the caller's text as it was.
  if (fiche->ShowModal() != mrOk) return false;
  ATexte = fiche->Memo()->Text();
  return true;
}
