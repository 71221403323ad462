// The concrete windowless controls: buttons and pictures (a PNG strip of
// six state images or an icon-font glyph), check boxes and radio buttons, a
// combo box that drives a drop-down list given by its owner, a toggle switch
// with two texts and an invisible click zone. The grid places them in its
// cells; the rich edit puts buttons in its caption band.
#pragma once

#include <memory>

#include "drawing/drawncontrols/NVDrawControls.h"
#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "drawing/images/NVPNGImage.h"
#include "drawing/painting/NVDraw6Etats.h"
#include "platform/forms/controls/ItemLists.h"
#include "platform/loop/StringList.h"

// The state image of a button: disabled wins; pressed shows Click (Down when
// checked); otherwise hot shows MouseOn (DownMouseOn when checked).
EnumFBITypeImage ButtonImageState(bool enabled, bool pressed, bool checked, uint8_t flags);

// The face colour of drawn buttons in the normal and disabled states: the
// default (a light grey) in the light theme; in the dark theme the
// control's background, where the default face would carry white text.
forms::TColor CouleurFaceDessinee(const TCtrlColors& colors);

// A control that shows a PNG strip of six state images or an icon-font glyph.
class TDrawPictoClass : public TDrawControl {
  NV_OBJET(TDrawPictoClass, TDrawControl);

 public:
  using TDrawControl::TDrawControl;

  // Height and width in design pixels (width 0: the height).
  void SetPictoSize(int height, int width);
  void SetArdelFontCode(TypeCodeChar code, int height, int width);
  void SetGlyph(const TypeInfoChar& glyph, int height, int width);
  void SetGlyphs(const TypeInfoChar& normal, const TypeInfoChar& pressed, int height, int width);
  // A strip of six state images side by side, unscaled; a resource that
  // cannot be loaded gives the 16-pixel placeholder.
  void LoadPng(StringView name);
  void DoneControl() override;

  const TNVPngImage* Png() const { return FPng.get(); }
  const TypeInfoChar& Glyph() const { return FGlyph; }
  const TypeInfoChar& GlyphDown() const { return FGlyphDown; }
  int PictoWidth() const { return FPictoWidth; }
  int PictoHeight() const { return FPictoHeight; }

 protected:
  // Design height: scaled to the font after the control's own scale.
  int DesignHeight(int value) { return ScaleByFontHeightOf(ScaleValue(value)); }
  // Picture size: the control's scale after the font's.
  int PictureSize(int value) { return ScaleValue(ScaleByFontHeightOf(value)); }
  static int ScaleByFontHeightOf(int value);

  std::unique_ptr<TNVPngImage> FPng;
  TypeInfoChar FGlyph;
  TypeInfoChar FGlyphDown;
  int FPictoWidth = 0;
  int FPictoHeight = 0;
};

// A push button: a face in six states, a glyph or a state image, a caption.
class TDrawButton : public TDrawPictoClass {
  NV_OBJET(TDrawButton, TDrawPictoClass);

 public:
  using TDrawPictoClass::TDrawPictoClass;

  void InitControl() override;
  void DoneControl() override;
  void SetCaption(StringView caption) override;
  void MeasureText() override;
  int AutoWidth() override;
  int GetActualHeight() override;
  void Paint() override;
  void Click(int x, int y) override;
  // The owner's popup at that screen point (nothing here).
  virtual void PopupAt(int x, int y);

  void SetEllipsis(bool value);
  int GetMargin();
  void SetChecked(bool value) { FChecked = value; }
  bool GetChecked() const { return FChecked; }
  void SetFramed(bool value) { FFramed = value; }
  bool GetFramed() const { return FFramed; }
  void SetPopup(void* popup) { FPopup = popup; }
  void SetMargin(int value) { FMargin = value; }
  // 1: the picture left of the caption; any other value: right of it.
  void SetGlyphLayout(uint8_t value) { FGlyphLayout = value; }
  const forms::TRect& CaptionRect() const { return FCaptionRect; }
  // Where the picture was placed at the last paint.
  const forms::TRect& PictureRect() const { return FPictureRect; }

 protected:
  bool FChecked = false;
  bool FFramed = true;
  TGraphicsEtats FStateImages;
  void* FPopup = nullptr;
  int FMargin = 2;
  uint8_t FGlyphLayout = 0;
  bool FEllipsis = false;
  forms::TRect FPictureRect;
};

// A picture: the PNG at the position, or the glyph centred in the bounds.
class TDrawImage : public TDrawPictoClass {
  NV_OBJET(TDrawImage, TDrawPictoClass);

 public:
  using TDrawPictoClass::TDrawPictoClass;
  void Paint() override;
  int AutoWidth() override;
  int GetActualHeight() override;
  bool WantsCapture() override { return false; }
};

// The base of the check box and the radio button: a box, then the caption.
class TDrawCBRB : public TDrawControl {
  NV_OBJET(TDrawCBRB, TDrawControl);

 public:
  using TDrawControl::TDrawControl;
  void MeasureText() override;
  int AutoWidth() override;
  void Paint() override;
  virtual void PaintBox(const forms::TRect& rect, const TCheckStates& states) = 0;
  virtual void SetChecked(bool value) { FChecked = value; }
  bool GetChecked() const { return FChecked; }

 protected:
  // Toggles or sets the box, fires the click, then releases and repaints
  // (also when a handler raises).
  void ClickBox(bool toggle);

  bool FChecked = false;
};

class TDrawCheckbox : public TDrawCBRB {
  NV_OBJET(TDrawCheckbox, TDrawCBRB);

 public:
  using TDrawCBRB::TDrawCBRB;
  int GetActualHeight() override;
  void PaintBox(const forms::TRect& rect, const TCheckStates& states) override;
  void Click(int x, int y) override;
};

class TDrawRadioButton : public TDrawCBRB {
  NV_OBJET(TDrawRadioButton, TDrawCBRB);

 public:
  using TDrawCBRB::TDrawCBRB;
  int GetActualHeight() override;
  void PaintBox(const forms::TRect& rect, const TCheckStates& states) override;
  void Click(int x, int y) override;
  // With OnCheck assigned, it is fired in place of the repaint.
  void SetChecked(bool value) override;
  void SetGroupIndex(int value);
  int GetGroupIndex() const { return FGroupIndex; }
  void SetOnCheck(TNotifyEvent event) { FOnCheck = event; }

 protected:
  TNotifyEvent FOnCheck;
  int FGroupIndex = 0;
};

// The drop-down list a drawn combo box drives; the owner gives the implementation.
class TAbstractAutoCloseListBox : public TObject {
 public:
  ~TAbstractAutoCloseListBox() override = default;
  virtual TNotifyEvent GetOnCloseAccept() = 0;
  virtual void SetOnCloseAccept(TNotifyEvent event) = 0;
  virtual TNotifyEvent GetOnHide() = 0;
  virtual void SetOnHide(TNotifyEvent event) = 0;
  virtual forms::TDrawItemEvent GetOnDrawItem() = 0;
  virtual void SetOnDrawItem(forms::TDrawItemEvent event) = 0;
  virtual int GetItemIndex() = 0;
  virtual void SetItemIndex(int value) = 0;
  virtual forms::TFont* GetFont() = 0;
  virtual forms::TCanvas* GetCanvas() = 0;
  virtual void SetDropDownCount(int value) = 0;
  virtual void SetBoundsRect(const forms::TRect& rect) = 0;
  virtual void SetComboRect(const forms::TRect& rect) = 0;
  virtual bool DroppedDown() = 0;
  virtual void Hide() = 0;
  virtual void DropDown(forms::TPoint pos, TStrings* items, int refWidth, int refHeight, int itemIndex) = 0;
};

// A combo box: the selected item in bold, an arrow square at the right; a
// click opens the owner's list under it.
class TDrawCombobox : public TDrawControl {
  NV_OBJET(TDrawCombobox, TDrawControl);

 public:
  using TChangeEvent = TDelegate<void(TObject* sender, int itemIndex)>;
  using TDrawItemEvent = TDelegate<void(TObject* sender, forms::TCanvas* canvas, int index, forms::TRect rect)>;
  using TDropDownEvent = TDelegate<void(TObject* sender, forms::TPoint& pos)>;

  using TDrawControl::TDrawControl;

  void InitControl() override;
  void DoneControl() override;
  void MeasureText() override;
  int AutoWidth() override;
  int GetActualHeight() override;
  void MouseDown(uint16_t shift, int x, int y) override;
  void Click(int x, int y) override;
  String GetHintAt(int x, int y) override;
  void Paint() override;
  void DropDown();

  // The selected item's text; empty out of range.
  String GetText();
  TStringList* Items() { return FItems.get(); }
  int GetItemIndex() const { return FItemIndex; }
  void SetItemIndex(int value) { FItemIndex = value; }
  void SetWidthInChars(int value) { FWidthInChars = value; }
  void SetListBox(TAbstractAutoCloseListBox* listBox) { FListBox = listBox; }
  bool IsDroppedDown() const { return FDroppedDown; }

  TChangeEvent OnChange;
  TDrawItemEvent OnDrawItem;
  TDropDownEvent OnDropDown;

 protected:
  void ListCloseAccept(TObject* sender);
  void ListHide(TObject* sender);
  void ListDrawItem(forms::TWinControl* control, int index, forms::TRect rect, forms::TOwnerDrawState state);

  int FItemIndex = -1;
  int FWidthInChars = 15;
  std::unique_ptr<TStringList> FItems;
  TAbstractAutoCloseListBox* FListBox = nullptr;
  bool FDroppedDown = false;
};

// A toggle switch between an off text (left) and an on text (right); the
// chosen side's text is bold when both are given.
class TDrawToggleSwitch : public TDrawControl {
  NV_OBJET(TDrawToggleSwitch, TDrawControl);

 public:
  using TDrawControl::TDrawControl;

  void MeasureText() override;
  int GetActualHeight() override;
  int AutoWidth() override;
  void Click(int x, int y) override;
  String GetHintAt(int x, int y) override;
  void Paint() override;

  void SetChecked(bool value);
  bool GetChecked() const { return FChecked; }
  void SetTexts(StringView off, StringView on);
  const forms::TRect& TextRectOff() const { return FTextRectOff; }
  const forms::TRect& TextRectOn() const { return FTextRectOn; }
  // Where the switch was drawn at the last paint (empty: no room for it).
  const forms::TRect& TrackRect() const { return FTrackRect; }

 protected:
  bool FChecked = false;
  forms::TRect FTextRectOff;
  forms::TRect FTextRectOn;
  forms::TSize FSizeOff;
  forms::TSize FSizeOn;
  forms::TSize FSizeOffBold;
  forms::TSize FSizeOnBold;
  String FTextOff;
  String FTextOn;
  forms::TRect FTrackRect;
};

// An invisible zone that only receives clicks.
class TTransparentZoneClick : public TDrawControl {
  NV_OBJET(TTransparentZoneClick, TDrawControl);

 public:
  using TDrawControl::TDrawControl;
  void SetZone(int x, int y, int width, int height);
  void SetZoneRect(const forms::TRect& rect);
  void Paint() override {}
  void Repaint() override {}
  int AutoWidth() override { return 0; }
};
