// The check box and the radio button of every screen, whose caption is an
// HTML document laid out beside a smooth glyph: plain text with an
// accelerator "&", or HTML when HTMLCaption is set. Links of an HTML caption
// open through the program's link opener (http, https, mailto only); nodes
// under the mouse raise hit-node events and "title" attributes become hints.
// Both controls size themselves to their caption; what they share lives in
// TLegendeHtmlRadioCheck, which each of them owns.
#pragma once

#include <memory>
#include <vector>

#include "drawing/html/NVHTMLDocument.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/controls/CheckBox.h"

// The nodes under a point; the answer tells whether the event was handled.
using THitNodeEvent =
    TDelegate<bool(TObject* ASender, forms::TShiftState AShiftState, const std::vector<THtmlBlock*>& AHtmlBlocks,
                   const std::vector<THtmlInLine*>& AHtmlInlines)>;
// AExecute comes in true (open the link); ACheck comes in false (the click also toggles the control).
using TOnBeforeBrowse = TDelegate<void(TObject* ASender, THtmlContent* AHC, bool& AExecute, bool& ACheck)>;

// The underline placeholder that marks the accelerator while the text is escaped.
inline constexpr char16_t kMarqueAccelerateur = u'\u255A';
// The source of a caption document: with AHTML the caption unchanged, else
// the plain text with its accelerator resolved ("&&" is one "&", the first
// single "&" underlines the next character, later ones vanish), escaped, in
// a <pre> of the font "Arial".
String CaptionToHtmlSource(StringView ACaption, bool AHTML);

// What the check box and the radio button share: the caption document, its
// off-screen rendering, the glyph and caption rectangles, the hot link and
// the hit-node events.
class TLegendeHtmlRadioCheck {
 public:
  TLegendeHtmlRadioCheck(forms::TButtonControl* AControl, bool ARadio);

  THtmlDocument& Document() { return FDocument; }
  bool HTMLCaption() const { return FHTMLCaption; }
  bool AutoSize() const { return FAutoSize; }
  const forms::TRect& CaptionRect() const { return FCaptionRect; }
  const forms::TRect& GlyphRect() const { return FGlyphRect; }
  THtmlContent* HotNode() const { return FHotNode; }
  TDPISize& TargetSize() { return FTargetSize; }
  forms::TBitmap& Buffer() { return FBuffer; }

  void SetHTMLCaption(bool AValue);
  void SetAutoSize(bool AValue);
  // Stored with the current density, then laid out again.
  void SetTargetWidth(int AValue);
  void SetTargetHeight(int AValue);
  void RebuildCaptionDocument();
  // Fresh glyph state and focus compared with the stored ones; true when something changed.
  bool UpdateDrawState();
  void UpdateLayout();
  // Lays the caption out (and, unless AAutoSizeMode, paints) on ACanvas.
  void DrawHtmlRadioCheck(forms::TCanvas& ACanvas, bool AAutoSizeMode, forms::TTextAlign AAlignment);
  void PaintToCanvas(forms::TCanvas& ACanvas, forms::TTextAlign AAlignment);
  // Mouse handling of the caption.
  void MouseDown(forms::TShiftState AShift, int X, int Y);
  void MouseMove(forms::TShiftState AShift, int X, int Y);
  // True when the click is taken by the caption (a link opened): the control does not toggle.
  bool HandleHitNodeRelease(forms::TShiftState AShift, int X, int Y);
  // The title of the nodes at the point, empty when none has one.
  String TitleAt(forms::TPoint APoint);
  void FontChanged();

  THitNodeEvent OnHitNodeMouseDown, OnHitNodeMouseMove, OnHitNodeMouseUp;
  TOnBeforeBrowse OnBeforeBrowse;
  bool WordWrap = false;
  bool Destroying = false;

 private:
  bool FireHitNodeEvent(forms::TShiftState AShift, forms::TPoint APoint, const THitNodeEvent& AEvent);
  forms::TButtonControl* FControl;
  bool FRadio;
  bool FAutoSize = true;
  bool FHTMLCaption = false;
  TCheckStates FDrawState;
  bool FFocusedAtLastState = false;
  TDPISize FTargetSize;
  forms::TRect FCaptionRect{17, 0, 17, 17};
  forms::TRect FGlyphRect{};
  THtmlDocument FDocument;
  forms::TBitmap FBuffer;
  forms::TPoint FMouseDownPoint{};
  THtmlContent* FHotNode = nullptr;
};

class TNVCustomCheckBox : public forms::TCustomCheckBox {
  NV_OBJET(TNVCustomCheckBox, forms::TCustomCheckBox);

 public:
  explicit TNVCustomCheckBox(TComponent* AOwner);
  ~TNVCustomCheckBox() override;

  TLegendeHtmlRadioCheck& Legende() { return *FLegende; }
  THtmlDocument& Document() { return FLegende->Document(); }
  bool HTMLCaption() const { return FLegende->HTMLCaption(); }
  void SetHTMLCaption(bool AValue) { FLegende->SetHTMLCaption(AValue); }
  bool AutoSize() const { return FLegende->AutoSize(); }
  void SetAutoSize(bool AValue) override;
  int TargetWidth() const { return FLegende->TargetSize().ScaledWidth(); }
  int TargetHeight() const { return FLegende->TargetSize().ScaledHeight(); }
  void SetTargetWidth(int AValue);
  void SetTargetHeight(int AValue);
  void SetWordWrapCaption(bool AValue);
  const forms::TRect& CaptionRect() const { return FLegende->CaptionRect(); }
  const forms::TRect& GlyphRect() const { return FLegende->GlyphRect(); }
  // Without OnClick.
  void SetCheckedSilently(bool AValue);
  void SetStateSilently(bool AValue);
  bool IsCheckedState() const { return State() == forms::cbChecked; }

  THitNodeEvent& HitNodeMouseDown() { return FLegende->OnHitNodeMouseDown; }
  THitNodeEvent& HitNodeMouseMove() { return FLegende->OnHitNodeMouseMove; }
  THitNodeEvent& HitNodeMouseUp() { return FLegende->OnHitNodeMouseUp; }
  TOnBeforeBrowse& OnBeforeBrowse() { return FLegende->OnBeforeBrowse; }

  void Dispatch(forms::TMessage& AMessage) override;
  void SetParent(forms::TWinControl* AParent) override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) override;
  void MouseMove(forms::TShiftState AShift, int X, int Y) override;
  void FontChanged() override;
  void TextChanged() override;

 private:
  std::unique_ptr<TLegendeHtmlRadioCheck> FLegende;
};

class TNVCheckBox : public TNVCustomCheckBox {
  NV_OBJET(TNVCheckBox, TNVCustomCheckBox);

 public:
  using TNVCustomCheckBox::TNVCustomCheckBox;
};

class TNVRadioButton : public forms::TRadioButton {
  NV_OBJET(TNVRadioButton, forms::TRadioButton);

 public:
  explicit TNVRadioButton(TComponent* AOwner);
  ~TNVRadioButton() override;

  TLegendeHtmlRadioCheck& Legende() { return *FLegende; }
  THtmlDocument& Document() { return FLegende->Document(); }
  bool HTMLCaption() const { return FLegende->HTMLCaption(); }
  void SetHTMLCaption(bool AValue) { FLegende->SetHTMLCaption(AValue); }
  bool AutoSize() const { return FLegende->AutoSize(); }
  void SetAutoSize(bool AValue) override;
  void SetTargetWidth(int AValue);
  void SetTargetHeight(int AValue);
  const forms::TRect& CaptionRect() const { return FLegende->CaptionRect(); }
  const forms::TRect& GlyphRect() const { return FLegende->GlyphRect(); }
  int GroupeIndex() const { return FGroupeIndex; }
  void SetGroupeIndex(int AValue) { FGroupeIndex = AValue; }
  // Its own flag: checking unchecks only the radio buttons of the parent with the same GroupeIndex.
  bool Checked() const { return FChecked; }
  bool GetChecked() const override { return FChecked; }
  void SetChecked(bool AValue) override;
  // No click raised.
  void SetCheckedSilently(bool AValue);
  // OnClick detached.
  void SetCheckedWithoutOnClick(bool AValue);

  THitNodeEvent& HitNodeMouseDown() { return FLegende->OnHitNodeMouseDown; }
  THitNodeEvent& HitNodeMouseMove() { return FLegende->OnHitNodeMouseMove; }
  THitNodeEvent& HitNodeMouseUp() { return FLegende->OnHitNodeMouseUp; }
  TOnBeforeBrowse& OnBeforeBrowse() { return FLegende->OnBeforeBrowse; }

  void Dispatch(forms::TMessage& AMessage) override;
  void SetParent(forms::TWinControl* AParent) override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) override;
  void MouseMove(forms::TShiftState AShift, int X, int Y) override;
  void FontChanged() override;
  void TextChanged() override;

 private:
  std::unique_ptr<TLegendeHtmlRadioCheck> FLegende;
  int FGroupeIndex = 0;
  bool FChecked = false;
};
