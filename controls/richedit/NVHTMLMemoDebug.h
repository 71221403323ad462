// The HTML source memo, a developer tool: an editor of the renderer's HTML
// with automatic indentation, pretty-printing, tag names the renderer does
// not know underlined (wavy, red), and a list of suggestions from the
// renderer's vocabulary under the caret; and the window that shows a source
// in it and hands the edited text back.
//
// Syntax colours: tags blue, attribute names red, quoted values purple, all
// bold; the rest black. The suggestion list is a list box of the editor's
// form, shown under the caret.
#pragma once

#include <functional>
#include <vector>

#include "controls/forms/NVSkinForm.h"
#include "controls/html/I_HTMLDebug.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/controls/RichEdit.h"

NV_RESOURCESTRING(SMemoAppliquer, u"Apply");
NV_RESOURCESTRING(SMemoLitteral, u"Source");

class TNVHTMLMemoDebug;
class TNVButton;

class TSuggestListBox : public forms::TCustomListBox {
  NV_OBJET(TSuggestListBox, forms::TCustomListBox);

 public:
  explicit TSuggestListBox(TComponent* AOwner);
  void ShowNoActivate();
  void HideList();
  // The item chosen (Return, a double click).
  virtual void Choisir();
  TNVHTMLMemoDebug* Memo = nullptr;

 protected:
  void DblClick() override;
};

class TNVHTMLMemoDebug : public TComposantAvecInterfaces<forms::TCustomRichEdit, IHTMLMemoDebug> {
  NV_OBJET(TNVHTMLMemoDebug, forms::TCustomRichEdit);

 public:
  explicit TNVHTMLMemoDebug(TComponent* AOwner);
  ~TNVHTMLMemoDebug() override;

  // The renderer's names, in the order of its tables.
  static const std::vector<String>& Vocabulaire();
  // Replaces the word at the caret by AWord (a tag being opened at the end of a line gets its closing tag).
  void InsertSuggestion(StringView AWord) override;
  // The source window (ShowSource below), as the viewer reaches it through its factory.
  bool ShowSource(StringView AText, forms::TRect& ARect, TApplyProc AApply) override;
  // Lays the HTML out, one tag a line, indented, then underlines the unknown tag names.
  void PrettyPrint();
  // Underlines the tag names the renderer does not know (wavy, red).
  void Colorer();
  // Colours one line of the text (without CR, starting at AOrigine).
  void ColorerLigne(StringView ALigne, int AOrigine);
  void ColorerLigneDuCurseur();
  void Styler(int ADebut, int AFin, const forms::TCharFormat2& AFormat);
  TSuggestListBox* Suggestions() const { return FListe; }
  bool SuggestionsVisibles() const;

  void Dispatch(forms::TMessage& AMessage) override;
  // The suggestion list goes with the editor, on its parent.
  void SetParent(forms::TWinControl* AParent) override;

 private:
  bool MotAuCurseur(int& ADebut, int& AFin, String& AMot) const;
  void ProposerSuggestions();
  void PlacerListe();

  TSuggestListBox* FListe;
  int FDebutMot = -1, FFinMot = -1;
  bool FColoration = false;
};

// The HTML laid out: a break after every ">" and before every "<", lines
// trimmed with single spaces, empty ones dropped, two spaces a level.
String MettreEnFormeHtml(StringView ATexte);
// The lines as a source-code string literal: each trimmed line quoted (its
// quotes doubled), the first after two spaces, the others after "+ ", a ";" at the end.
String LitteralSource(StringView ATexte);

class TShowSourceForm : public TNVSkinForm {
  NV_OBJET(TShowSourceForm, TNVSkinForm);

 public:
  explicit TShowSourceForm(TComponent* AOwner);
  TNVHTMLMemoDebug* Memo;
  TNVButton* BtnApply;
  TNVButton* BtnLitteral;
  TApplyProc Apply;

 protected:
  void DoShow() override;

 private:
  void SurBouton(TObject* ASender);
};

// Shows the source in the window, modally; ARect its bounds (empty: centred,
// 800 x 600), given back. Whether it closed with OK.
bool ShowSource(StringView AText, forms::TRect& ARect, TApplyProc AApply);
