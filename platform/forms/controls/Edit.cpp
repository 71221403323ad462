/*
 * Presents a QLineEdit child as a one-line edit control with the messages, clipboard commands and
 * menu of the system's edit. While the child exists it holds the live text and selection;
 * otherwise the stored text, selStart_ and selLength_ do. Typing, and text set by code that
 * differs from the child's, both arrive at TextEdited through the textChanged signal, where letter
 * case is applied, the text stored and Change run. There settingText_ tells code from user, and
 * syncing_ stops writes made meanwhile from coming back in. UpdateWidgetLook gathers font,
 * colours, alignment and echo mode.
 */
#include "platform/forms/controls/Edit.h"

#include <QLineEdit>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>

#include "platform/forms/controls/Clipboard.h"
#include "platform/forms/controls/Menus.h"
#include "platform/forms/controls/Themes.h"
#include "platform/forms/core/Handles.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/DeviceContext.h"
#include "platform/forms/qt/Backend.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/WindowWidget.h"
#include "platform/locale/Locale.h"
#include "platform/loop/Application.h"

namespace forms {

// The ampersand marks the access key of a menu entry; the six letters A, u, C, o, S and t differ,
// so a key picks one entry.
NV_RESOURCESTRING(SEditUndo, u"&Annuler");
NV_RESOURCESTRING(SEditCut, u"Co&uper");
NV_RESOURCESTRING(SEditCopy, u"&Copier");
NV_RESOURCESTRING(SEditPaste, u"C&oller");
NV_RESOURCESTRING(SEditDelete, u"&Supprimer");
NV_RESOURCESTRING(SEditSelectAll, u"Sélectionner &tout");

namespace {

// The password character of one line edit (the style's hint).
class PasswordStyle : public QProxyStyle {
 public:
  explicit PasswordStyle(char16_t ch) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), ch_(ch) {}
  // Answers two hints and leaves the rest to the Fusion style; a mask delay of 0 hides a typed
  // character at once.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return ch_;
    if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  char16_t ch_;
};


}  // namespace

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  controlStyle_ = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
  SetCursor(crIBeam);
  // The base setter skips the AdjustHeight of this class's override; CreateWnd runs it once there
  // is a window.
  TWinControl::SetAutoSize(true);
}

TCustomEdit::~TCustomEdit() {
  Destroying();
  DestroyHandle();
}

void TCustomEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  if (borderStyle_ == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::CreateWnd() {
  TWinControl::CreateWnd();
  AdjustHeight();
}

void TCustomEdit::CreateInnerWidgets() {
  qt::WindowWidget* window = Widget();
  lineEdit_ = new QLineEdit(window);
  lineEdit_->setFrame(false);
  lineEdit_->setFocusPolicy(Qt::ClickFocus);
  lineEdit_->setContextMenuPolicy(Qt::NoContextMenu);
  lineEdit_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
  lineEdit_->setReadOnly(readOnly_);
  lineEdit_->setPlaceholderText(qt::QStr(textHint_));
  // The text goes in before the selection, which setText would drop. The signal is connected at
  // the very end, so that filling a new line edit neither sets modified_ nor raises OnChange.
  syncing_ = true;
  lineEdit_->setText(qt::QStr(TControl::GetText()));
  lineEdit_->setSelection(selStart_, selLength_);
  if (selLength_ == 0) lineEdit_->setCursorPosition(selStart_);
  syncing_ = false;
  window->setFocusProxy(lineEdit_);
  UpdateWidgetLook();
  lineEdit_->show();
  QObject::connect(lineEdit_, &QLineEdit::textChanged, [this](const QString&) { TextEdited(); });
}

void TCustomEdit::DestroyInnerWidgets() {
  if (!lineEdit_) return;
  // The text and the selection stay with the control while it has no window.
  StoreText(lineEdit_->text().toStdU16String());
  // SelStart and SelLength still read the line edit here, so the pointer is cleared after them.
  // The signal's lambda holds this without a context object, hence the disconnect.
  selStart_ = SelStart();
  selLength_ = SelLength();
  QObject::disconnect(lineEdit_, nullptr, nullptr, nullptr);
  lineEdit_ = nullptr;  // deleted with the window
}

void TCustomEdit::AlignInnerWidgets() {
  if (!lineEdit_) return;
  const TRect nc = NonClientMargins();
  lineEdit_->setGeometry(nc.Left, nc.Top, ClientWidth(), ClientHeight());
}

void TCustomEdit::UpdateWidgetLook() {
  if (!lineEdit_) return;
  // UpdateHintLook compares against this flag to switch the font when the text becomes empty or
  // stops being so. The line edit has a single font for its text and its hint.
  hintLook_ = textHintFont_ && !textHint_.empty() && lineEdit_->text().isEmpty();
  lineEdit_->setFont(qt::MapFont(hintLook_ ? *textHintFont_ : Font()));
  QPalette p = lineEdit_->palette();
  if (textHintFont_) p.setColor(QPalette::PlaceholderText, qt::MapColor(textHintFont_->Color()));
  const TColor base = StylePaints(this, seClient) ? clWindow : Color();
  const TColor text = StylePaints(this, seFont) ? clWindowText : Font().Color();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::Base, qt::MapColor(base));
    p.setColor(g, QPalette::Window, qt::MapColor(base));
    p.setColor(g, QPalette::Text, qt::MapColor(text));
    p.setColor(g, QPalette::Highlight, qt::MapColor(clHighlight));
    p.setColor(g, QPalette::HighlightedText, qt::MapColor(clHighlightText));
  }
  p.setColor(QPalette::Disabled, QPalette::Base, qt::MapColor(base));
  p.setColor(QPalette::Disabled, QPalette::Text, qt::MapColor(clGrayText));
  lineEdit_->setPalette(p);
  lineEdit_->setAutoFillBackground(true);
  lineEdit_->setEnabled(Enabled());
  lineEdit_->setAlignment(alignment_ == taCenter         ? Qt::AlignHCenter | Qt::AlignVCenter
                          : alignment_ == taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                                                         : Qt::AlignLeft | Qt::AlignVCenter);
  if (passwordChar_) {
    // A widget does not take ownership of the style given to setStyle, so the style is made a
    // child of the line edit and dies with it. An earlier PasswordStyle is deleted once it has
    // been replaced; the parent test spares a style shared with the rest of the application.
    auto* style = new PasswordStyle(passwordChar_);
    style->setParent(lineEdit_);
    QStyle* old = lineEdit_->style();
    lineEdit_->setStyle(style);
    if (old && old->parent() == lineEdit_) delete old;
    lineEdit_->setEchoMode(QLineEdit::Password);
  } else {
    lineEdit_->setEchoMode(QLineEdit::Normal);
  }
}

void TCustomEdit::FontChanged() {
  TWinControl::FontChanged();
  UpdateWidgetLook();
  AdjustHeight();
}

void TCustomEdit::ChangeScale(int m, int d, bool isDpiChange) {
  // The hint's font is scaled here, beside what the base class scales: from 96 to 144, a height of
  // -12 becomes -18. Its resolution follows on a change of DPI alone.
  if (textHintFont_ && m != d) {
    textHintFont_->SetHeight(MulDiv(textHintFont_->Height(), m, d));
    if (isDpiChange) textHintFont_->SetPixelsPerInch(MulDiv(textHintFont_->PixelsPerInch(), m, d));
  }
  TWinControl::ChangeScale(m, d, isDpiChange);
}

void TCustomEdit::SetAutoSize(bool v) {
  TWinControl::SetAutoSize(v);
  AdjustHeight();
}

// A text height of 13 at 96 pixels per inch gives 21 with the border and 17 without; at 144 the
// border adds 12. The sample "Ag" makes the height depend on the font and not on the content.
void TCustomEdit::AdjustHeight() {
  if (!AutoSize() || IsLoading()) return;
  TCanvas measure;
  measure.Font() = Font();
  // The text's height and the frame's, as the system's edit takes them.
  const int textHeight = measure.TextHeight(u"Ag");
  const int border = borderStyle_ == bsSingle ? MulDiv(8, CurrentPPI(), 96) : MulDiv(4, CurrentPPI(), 96);
  const int h = textHeight + border;
  if (h != Height()) SetBounds(Left(), Top(), Width(), h);
}

String TCustomEdit::GetText() const {
  if (lineEdit_) return lineEdit_->text().toStdU16String();
  return TControl::GetText();
}

String TCustomEdit::CaseOf(StringView text) const {
  switch (charCase_) {
    case ecUpperCase: return UpperCaseLocale(text);
    case ecLowerCase: return LowerCaseLocale(text);
    default: return String(text);
  }
}

// With a line edit whose text differs, setText sends textChanged at once and TextEdited finishes
// the work, Change included; returning then avoids a second OnChange. Without a line edit, or when
// it already shows the text, the last block does the work directly. Under syncing_ the line edit
// is already being handled further up the call chain and is left alone.
void TCustomEdit::TextChanged() {
  // Text set by code: into the line edit (whose signal runs Change), or kept.
  const String cased = CaseOf(TControl::GetText());
  if (cased != TControl::GetText()) StoreText(cased);
  // Text set by code is not a change of the user's (Modified clears).
  if (!syncing_) modified_ = false;
  if (lineEdit_ && !syncing_) {
    const QString text = qt::QStr(TControl::GetText());
    if (lineEdit_->text() != text) {
      // Tells TextEdited that this change is not the user's, so that it does not set modified_;
      // the destructor lowers the flag on return and on an exception alike.
      settingText_ = true;
      struct Reset {
        bool& f;
        ~Reset() { f = false; }
      } reset{settingText_};
      lineEdit_->setText(text);
      return;
    }
  }
  if (!syncing_) {
    TWinControl::TextChanged();
    Change();
  }
}

void TCustomEdit::TextEdited() {
  // Called by the line edit's signal, inside Qt: nothing may escape.
  try {
    if (syncing_) return;
    syncing_ = true;
    struct Reset {
      bool& f;
      ~Reset() { f = false; }
    } reset{syncing_};
    String text = lineEdit_->text().toStdU16String();
    const String cased = CaseOf(text);
    if (cased != text) {
      // The cursor goes to the end on setText; restoring it lets typing in the middle of a text go
      // on in place.
      const int cursor = lineEdit_->cursorPosition();
      lineEdit_->setText(qt::QStr(cased));
      lineEdit_->setCursorPosition(cursor);
      text = cased;
    }
    StoreText(text);
    UpdateHintLook();
    if (!settingText_) modified_ = true;
    Perform(CM_TEXTCHANGED);
    // Lowered before Change so that an OnChange handler may set the text again; with the flag up,
    // TextChanged would not pass it to the line edit.
    syncing_ = false;
    Change();
  } catch (...) {
    if (::TApplication* app = ::Application()) app->HandleCurrentException();
  }
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

// GetKeyState is negative while the button is down. Entering by a click thus keeps the caret where
// the click put it, and other ways of entering select the text.
void TCustomEdit::DoEnter() {
  // Tabbing into an edit selects its text.
  if (autoSelect_ && lineEdit_ && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
  TWinControl::DoEnter();
}

// ---- Properties

void TCustomEdit::SetMaxLength(int v) {
  maxLength_ = std::max(0, v);
  if (lineEdit_) lineEdit_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TCustomEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  if (lineEdit_) lineEdit_->setReadOnly(v);
}

void TCustomEdit::SetPasswordChar(char16_t c) {
  if (c == passwordChar_) return;
  passwordChar_ = c;
  UpdateWidgetLook();
}

void TCustomEdit::SetCharCase(TEditCharCase v) {
  if (v == charCase_) return;
  charCase_ = v;
  const String text = Text();
  const String cased = CaseOf(text);
  if (cased != text) SetText(cased);
}

void TCustomEdit::SetAlignment(TTextAlign v) {
  if (v == alignment_) return;
  alignment_ = v;
  UpdateWidgetLook();
}

void TCustomEdit::SetBorderStyle(TFormBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  FrameChanged();
  AdjustHeight();
}

void TCustomEdit::SetTextHint(StringView v) {
  textHint_ = String(v);
  if (lineEdit_) lineEdit_->setPlaceholderText(qt::QStr(v));
}

void TCustomEdit::SetTextHintFont(const TFont* font) {
  if (font) {
    textHintFont_ = std::make_unique<TFont>();
    *textHintFont_ = *font;
  } else {
    textHintFont_.reset();
  }
  hintLook_ = false;
  UpdateWidgetLook();
}

// Called from TextEdited, so it touches the font only when the hint appears or goes: the first
// typed character brings back the control's font, and deleting the last one brings the hint's.
void TCustomEdit::UpdateHintLook() {
  if (!lineEdit_) return;
  const bool hint = textHintFont_ && !textHint_.empty() && lineEdit_->text().isEmpty();
  if (hint == hintLook_) return;
  hintLook_ = hint;
  lineEdit_->setFont(qt::MapFont(hint ? *textHintFont_ : Font()));
}

// ---- Selection

int TCustomEdit::SelStart() const {
  if (!lineEdit_) return selStart_;
  // Without a selection selectionStart() is -1, so the cursor position is the answer.
  return lineEdit_->hasSelectedText() ? lineEdit_->selectionStart() : lineEdit_->cursorPosition();
}

int TCustomEdit::SelLength() const {
  if (!lineEdit_) return selLength_;
  return lineEdit_->hasSelectedText() ? lineEdit_->selectionLength() : 0;
}

String TCustomEdit::SelText() const {
  const String text = Text();
  // A start past the end would make substr throw; the clamp rules that out should the stored
  // selStart_ exceed the text.
  const int start = std::clamp(SelStart(), 0, static_cast<int>(text.size()));
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(SelLength()));
}

// Moving the start drops the selection in both branches, so a caller that wants a range sets the
// start first and the length after, as EM_SETSEL does.
void TCustomEdit::SetSelStart(int v) {
  const int len = static_cast<int>(Text().size());
  v = std::clamp(v, 0, len);
  if (!lineEdit_) {
    selStart_ = v;
    selLength_ = 0;
    return;
  }
  lineEdit_->setCursorPosition(v);
}

void TCustomEdit::SetSelLength(int v) {
  const int len = static_cast<int>(Text().size());
  const int start = SelStart();
  // The selection cannot run past the text: with 10 characters and a start of 7, a length of 5
  // becomes 3.
  v = std::clamp(v, 0, len - start);
  if (!lineEdit_) {
    selLength_ = v;
    return;
  }
  lineEdit_->setSelection(start, v);
}

// The insertion replaces the selection and goes through textChanged, so OnChange follows; as this
// needs a line edit, the window is created if there is none.
void TCustomEdit::SetSelText(StringView text) {
  HandleNeeded();
  if (!lineEdit_) return;
  lineEdit_->insert(qt::QStr(text));
}

void TCustomEdit::SelectAll() {
  if (lineEdit_)
    lineEdit_->selectAll();
  else {
    selStart_ = 0;
    selLength_ = static_cast<int>(Text().size());
  }
}

void TCustomEdit::ClearSelection() {
  // Without a selection del() would remove the character after the cursor, hence the test.
  if (lineEdit_ && !readOnly_ && lineEdit_->hasSelectedText()) lineEdit_->del();
}

void TCustomEdit::Clear() { SetText(u""); }

// ---- Undo and the clipboard

bool TCustomEdit::CanUndo() const { return lineEdit_ && lineEdit_->isUndoAvailable(); }

void TCustomEdit::Undo() {
  if (lineEdit_ && !readOnly_) lineEdit_->undo();
}

void TCustomEdit::ClearUndo() {
  if (!lineEdit_) return;
  // Setting the text again empties the line edit's history; the selection stays.
  const int start = SelStart(), length = SelLength();
  // The rewrite is not an edit, so syncing_ keeps TextEdited from marking the text as modified or
  // raising OnChange.
  syncing_ = true;
  lineEdit_->setText(lineEdit_->text());
  lineEdit_->setSelection(start, length);
  if (length == 0) lineEdit_->setCursorPosition(start);
  syncing_ = false;
}

void TCustomEdit::CopyToClipboard() {
  // A password is never copied out.
  if (passwordChar_ || SelLength() == 0) return;
  Clipboard()->SetAsText(SelText());
}

void TCustomEdit::CutToClipboard() {
  if (passwordChar_ || readOnly_ || SelLength() == 0) return;
  Clipboard()->SetAsText(SelText());
  ClearSelection();
}

void TCustomEdit::PasteFromClipboard() {
  if (readOnly_) return;
  HandleNeeded();
  if (!lineEdit_) return;
  String text = Clipboard()->AsText();
  // One line: what comes before the first line break.
  const size_t br = text.find_first_of(u"\r\n");
  if (br != String::npos) text.resize(br);
  // One character other than a digit refuses the whole paste; nothing is filtered out.
  if (numbersOnly_)
    for (char16_t c : text)
      if (c < u'0' || c > u'9') return;
  // Comes before the count of characters, so that the limit applies to the text as it will be
  // inserted.
  text = CaseOf(text);
  const int limit = maxLength_ > 0 ? maxLength_ : 32767;
  // The selection will be replaced, so it counts as free: a limit of 10, a text of 8 and 3
  // characters selected leave room for 5.
  const int room = limit - (static_cast<int>(Text().size()) - SelLength());
  if (room <= 0) return;
  if (static_cast<int>(text.size()) > room) {
    text.resize(static_cast<size_t>(room));
    // Never half a surrogate pair.
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
  }
  if (text.empty()) return;
  lineEdit_->insert(qt::QStr(text));
}

// A command carries its message in Tag and is sent through Perform, so a choice from the menu
// takes the same path as the message itself. Selecting the whole text has no message and uses 0,
// the value tested at the end.
void TCustomEdit::ShowEditMenu(TPoint screen) {
  TComponentRef<TCustomEdit> alive(this);
  TMenuItem root(nullptr);
  auto add = [&](const ResString& caption, bool enabled, WPARAM message) {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(LoadResString(caption));
    item->SetEnabled(enabled);
    item->SetTag(static_cast<intptr_t>(message));
    root.Add(item);
  };
  auto line = [&] {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(cLineCaption);
    root.Add(item);
  };
  const bool selected = SelLength() > 0;
  add(SEditUndo, CanUndo() && !readOnly_, WM_UNDO);
  line();
  add(SEditCut, selected && !readOnly_ && !passwordChar_, WM_CUT);
  add(SEditCopy, selected && !passwordChar_, WM_COPY);
  add(SEditPaste, !readOnly_ && Clipboard()->HasFormat(CF_TEXT), WM_PASTE);
  add(SEditDelete, selected && !readOnly_, WM_CLEAR);
  line();
  add(SEditSelectAll, !Text().empty() && SelLength() < static_cast<int>(Text().size()), 0);
  TMenuItem* chosen = TrackMenu(&root, screen);
  // The control may be destroyed while the menu is open, and a menu closed without a choice gives
  // null.
  if (!alive || !chosen) return;
  if (chosen->Tag() == 0)
    SelectAll();
  else
    Perform(static_cast<UINT>(chosen->Tag()));
}

// ---- Messages

void TCustomEdit::PaintFrame() {
  if (!HandleAllocated() || !Widget()) return;
  qt::InvalidateWidgetFrame(Widget());
  if (Showing()) QueuePaint(this);
}

void PaintEditBorder(TWinControl* control, TSize windowSize, bool hot) {
  // The strip in Color, then the frame in the theme's colours.
  const HDC dc = GetWindowDC(control->Handle());
  TCanvas c;
  c.SetHandle(dc);
  c.Brush().Color = StylePaints(control, seClient) ? clWindow : control->Color();
  c.FrameRect(TRect{1, 1, windowSize.cx - 1, windowSize.cy - 1});
  ThemePainter().DrawEditFrame(c, TRect{0, 0, windowSize.cx, windowSize.cy}, 1, control->Focused(), hot,
                               !control->Enabled());
  // The canvas lets go of the context before it is released, so that its destructor does not act
  // on a dead handle.
  c.SetHandle(0);
  ReleaseDC(control->Handle(), dc);
}

void TCustomEdit::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_NCPAINT:
      TWinControl::Dispatch(m);
      if (borderStyle_ != bsSingle) return;
      PaintEditBorder(this, WindowSize(), hot_);
      m.Result = 0;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TWinControl::Dispatch(m);
      PaintFrame();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      hot_ = m.Msg == CM_MOUSEENTER;
      PaintFrame();
      break;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_STYLECHANGED:
      UpdateWidgetLook();
      PaintFrame();
      break;
    case WM_CHAR: {
      // KeyPress first; then the clipboard's control characters, as the system's edit takes them.
      TWinControl::Dispatch(m);
      if (m.Result != 0 || m.WParam == 0) return;
      const char16_t ch = static_cast<char16_t>(m.WParam);
      UINT action = 0;
      // A letter typed with Ctrl arrives as its place in the alphabet: V is 22, C is 3, X is 24, Z
      // is 26 and A is 1.
      switch (ch) {
        case 22: action = WM_PASTE; break;
        case 3: action = WM_COPY; break;
        case 24: action = WM_CUT; break;
        case 26: action = WM_UNDO; break;
        case 1:
          SelectAll();
          m.Result = 1;
          return;
        default: break;
      }
      if (action) {
        Perform(action);
        m.Result = 1;
        return;
      }
      // Below 32 are control characters such as backspace, which must pass for editing to work.
      if (numbersOnly_ && ch >= 32 && (ch < u'0' || ch > u'9')) m.Result = 1;
      return;
    }
    case WM_KEYDOWN: {
      TWinControl::Dispatch(m);
      if (m.Result != 0 || m.WParam == 0) return;
      const uint32_t bits = static_cast<uint32_t>(m.LParam);
      const bool shift = bits & 0x01000000, ctrl = bits & 0x02000000;
      UINT action = 0;
      // The older shortcuts: Shift+Insert pastes, Ctrl+Insert copies and Shift+Delete cuts. With
      // both modifiers down none of them applies.
      if (m.WParam == VK_INSERT && shift && !ctrl) action = WM_PASTE;
      if (m.WParam == VK_INSERT && ctrl && !shift) action = WM_COPY;
      if (m.WParam == VK_DELETE && shift && !ctrl) action = WM_CUT;
      if (action) {
        Perform(action);
        m.Result = 1;
      }
      return;
    }
    case WM_CONTEXTMENU: {
      TWinControl::Dispatch(m);
      if (m.Result != 0) return;
      TPoint p{XFromLParam(m.LParam), YFromLParam(m.LParam)};
      // A menu asked for from the keyboard carries -1, -1 as its position; it opens at the corner
      // of the client area.
      if (p.X == -1 && p.Y == -1) p = ClientToScreen({0, 0});
      ShowEditMenu(p);
      m.Result = 1;
      return;
    }
    case WM_PASTE: PasteFromClipboard(); return;
    case WM_COPY: CopyToClipboard(); return;
    case WM_CUT: CutToClipboard(); return;
    case WM_CLEAR: ClearSelection(); return;
    case WM_UNDO:
    case EM_UNDO:
      // Asked before Undo, which changes the answer.
      m.Result = CanUndo() ? 1 : 0;
      Undo();
      return;
    case EM_CANUNDO: m.Result = CanUndo() ? 1 : 0; return;
    case EM_EMPTYUNDOBUFFER: ClearUndo(); return;
    case EM_GETSEL: {
      const int start = SelStart(), end = start + SelLength();
      // Either pointer may be null. The packed result has 16 bits for each end, so larger
      // positions are exact through the pointers alone.
      if (m.WParam) *reinterpret_cast<uint32_t*>(m.WParam) = static_cast<uint32_t>(start);
      if (m.LParam) *reinterpret_cast<uint32_t*>(m.LParam) = static_cast<uint32_t>(end);
      m.Result = MakeLParam(start, end);
      return;
    }
    case EM_SETSEL: {
      // -1 as start removes the selection; -1 as end runs to the end of the text.
      const int len = static_cast<int>(Text().size());
      int start = static_cast<int>(static_cast<intptr_t>(m.WParam));
      int end = static_cast<int>(m.LParam);
      if (start < 0) {
        SetSelStart(SelStart());
        return;
      }
      if (end < 0) end = len;
      start = std::clamp(start, 0, len);
      end = std::clamp(end, 0, len);
      // The ends may come in reverse: 5 and 2 select 3 characters from 2.
      SetSelStart(std::min(start, end));
      SetSelLength(std::abs(end - start));
      return;
    }
    case EM_REPLACESEL:
      if (m.LParam) SetSelText(*reinterpret_cast<const String*>(m.LParam));
      return;
    case EM_GETMODIFY: m.Result = modified_ ? 1 : 0; return;
    case EM_SETMODIFY: modified_ = m.WParam != 0; return;
    case EM_LIMITTEXT: SetMaxLength(static_cast<int>(m.WParam)); return;
    case EM_GETLIMITTEXT: m.Result = maxLength_ > 0 ? maxLength_ : 32767; return;
    case EM_SETREADONLY: SetReadOnly(m.WParam != 0); m.Result = 1; return;
    case EM_SETPASSWORDCHAR: SetPasswordChar(static_cast<char16_t>(m.WParam)); return;
    case EM_GETPASSWORDCHAR: m.Result = passwordChar_; return;
    case EM_SETCUEBANNER:
      if (m.LParam) SetTextHint(*reinterpret_cast<const String*>(m.LParam));
      m.Result = 1;
      return;
    case EM_POSFROMCHAR: {
      // The left edge of a character (client coordinates), measured in the edit's font.
      HandleNeeded();
      if (!lineEdit_) return;
      // The displayed text has the password characters in place of the real ones, so the position
      // matches what is on screen. An index equal to its length gives the end of the text.
      const QString shown = lineEdit_->displayText();
      const int index = std::clamp(static_cast<int>(m.WParam), 0, static_cast<int>(shown.size()));
      const QFontMetrics fm(lineEdit_->font());
      const QRect contents = lineEdit_->contentsRect();
      const int x = contents.left() + 2 + fm.horizontalAdvance(shown.left(index));
      m.Result = MakeLParam(x, contents.top() + (contents.height() - fm.height()) / 2);
      return;
    }
    case EM_CHARFROMPOS: {
      HandleNeeded();
      if (!lineEdit_) return;
      m.Result = lineEdit_->cursorPositionAt(QPoint(XFromLParam(m.LParam), YFromLParam(m.LParam)));
      return;
    }
    default: break;
  }
  TWinControl::Dispatch(m);
}

}  // namespace forms
