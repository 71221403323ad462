/*
 * Implements a text control over a QPlainTextEdit and translates window messages and properties
 * into operations on it. edit_ exists only while the control has a window: CreateInnerWidgets
 * fills it from the stored text, selection and modified state, and DestroyInnerWidgets stores them
 * back, so many methods have a branch for each case. syncing_ is raised while the control itself
 * loads text or formats, which keeps the edit's signals from raising events. Positions count a
 * line end as one LF, while the text handed out uses CR LF. Links and underlines lie over the
 * document as extra selections.
 */
#include "platform/forms/controls/RichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <vector>

#include "platform/forms/controls/Clipboard.h"
#include "platform/forms/controls/Edit.h"
#include "platform/forms/controls/Themes.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/Handles.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/DeviceContext.h"
#include "platform/forms/qt/Backend.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/WindowWidget.h"
#include "platform/loop/Application.h"

namespace forms {

namespace {

// These properties travel in the format of an extra selection, so that Underlines and Links can
// read back the exact type, colour number and address, which the visible format alone does not
// give. The last one also tells a link from an underline.
constexpr int kUnderlineTypeProperty = QTextFormat::UserProperty + 1;
constexpr int kUnderlineColorProperty = QTextFormat::UserProperty + 2;
constexpr int kLinkProperty = QTextFormat::UserProperty + 3;

bool IsLink(const QTextEdit::ExtraSelection& sel) { return sel.format.hasProperty(kLinkProperty); }

// In overwrite mode a character typed inside a line takes the place of the
// next one, so the text does not grow; at the end of a line it is added.
bool ReplacesACharacter(const QPlainTextEdit* edit) {
  if (!edit || !edit->overwriteMode()) return false;
  const QTextCursor c = edit->textCursor();
  // Typing over a selection replaces the whole selection, so that case is left to the ordinary
  // length check.
  return !c.hasSelection() && !c.atBlockEnd();
}

// The wrapped edit: data coming in goes through the control (the limit,
// drops refused), never straight into the document.
class RichEditWidget : public QPlainTextEdit {
 public:
  RichEditWidget(TCustomRichEdit* owner, QWidget* parent) : QPlainTextEdit(parent), owner_(owner) {}
  // The widget lives on until its window deletes it. With no owner, Accept refuses whatever still
  // comes in.
  void Detach() { owner_ = nullptr; }

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override { return source->hasText(); }
  void insertFromMimeData(const QMimeData* source) override { Accept(source, false); }
  void dragEnterEvent(QDragEnterEvent* e) override { e->ignore(); }
  void dragMoveEvent(QDragMoveEvent* e) override { e->ignore(); }
  void dropEvent(QDropEvent* e) override {
    // AcceptData refuses a drop whatever it holds, so this ends in ignore.
    if (!Accept(e->mimeData(), true)) e->ignore();
  }

 private:
  bool Accept(const QMimeData* source, bool dropped) {
    // Called inside Qt: nothing may escape.
    try {
      return owner_ && source && source->hasText() && owner_->AcceptData(source->text().toStdU16String(), dropped);
    } catch (...) {
      if (::TApplication* app = ::Application()) app->HandleCurrentException();
      return false;
    }
  }
  TCustomRichEdit* owner_;
};

// Our text (CR LF, CR or LF) as the document's (LF).
QString DocumentTextOf(StringView text) {
  QString s;
  s.reserve(static_cast<qsizetype>(text.size()));
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // CR LF counts once: the four characters a, CR, LF, b become three, and positions agree with
    // those in the QTextDocument.
    if (c == u'\r') {
      s.append(QChar(u'\n'));
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      s.append(QChar(c));
    }
  }
  return s;
}

// The document's text with CR LF line ends.
String TextWithCrLf(const QString& plain) {
  String out;
  out.reserve(static_cast<size_t>(plain.size()) + 16);
  for (QChar c : plain) {
    // Qt's own paragraph and line separators are taken as line ends along with LF.
    if (c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
      out += u"\r\n";
    else
      out += c.unicode();
  }
  return out;
}

QTextCharFormat::UnderlineStyle QtUnderlineOf(uint8_t type) {
  switch (type) {
    case CFU_UNDERLINEDOTTED: return QTextCharFormat::DotLine;
    case CFU_UNDERLINEDASH: return QTextCharFormat::DashUnderline;
    case CFU_UNDERLINEDASHDOT: return QTextCharFormat::DashDotLine;
    case CFU_UNDERLINEDASHDOTDOT: return QTextCharFormat::DashDotDotLine;
    case CFU_UNDERLINEWAVE: return QTextCharFormat::WaveUnderline;
    // Types without a counterpart in Qt are drawn as a single line. MakeUnderline keeps the real
    // type in a property, so it is not lost.
    default: return QTextCharFormat::SingleUnderline;
  }
}

// The rich edit's underline colours by number (0: the text's colour).
QColor UnderlineColorOf(uint8_t number) {
  static const QRgb table[] = {0,        0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0xFFFF00, 0xFFFFFF,
                               0x000080, 0x008080, 0x008000, 0x800080, 0x800000, 0x808000, 0x808080, 0xC0C0C0};
  // An invalid colour tells MakeUnderline to set none, which leaves the line in the colour of the
  // text. Numbers past the table are treated like 0.
  if (number == 0 || number >= std::size(table)) return QColor();
  // fromRgb ignores the alpha byte, so table entries without one still give an opaque colour.
  return QColor::fromRgb(table[number]);
}

QTextEdit::ExtraSelection MakeUnderline(QTextDocument* doc, int start, int end, uint8_t type, uint8_t color) {
  QTextEdit::ExtraSelection sel;
  // The range runs from start up to, but not including, end. The cursor belongs to the document
  // and moves with edits made before it, so the underline stays on its text.
  sel.cursor = QTextCursor(doc);
  sel.cursor.setPosition(start);
  sel.cursor.setPosition(end, QTextCursor::KeepAnchor);
  sel.format.setUnderlineStyle(QtUnderlineOf(type));
  const QColor c = UnderlineColorOf(color);
  if (c.isValid()) sel.format.setUnderlineColor(c);
  sel.format.setProperty(kUnderlineTypeProperty, static_cast<int>(type));
  sel.format.setProperty(kUnderlineColorProperty, static_cast<int>(color));
  return sel;
}

// The display lines of a block (laid out first: the plain edit lays out lazily).
int LinesOf(QPlainTextEdit* edit, const QTextBlock& block) {
  edit->document()->documentLayout()->blockBoundingRect(block);
  const QTextLayout* layout = block.layout();
  // A block without a layout counts as one line, so each block adds at least 1 to the line
  // numbers.
  return layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
}

// The edit's text document: undo and redo by steps; suspending the history
// has nothing to do (underlines never enter it).
class RichEditTextDocument final : public ITextDocument {
 public:
  explicit RichEditTextDocument(TCustomRichEdit* edit) : edit_(edit) {}
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (InterfaceCast<ITextDocument>(this, iid, out)) return S_OK;
    *out = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++count_; }
  int32_t _Release() override {
    // Copied to a local first, because count_ is gone once the object has deleted itself.
    const int32_t n = --count_;
    if (n == 0) delete this;
    return n;
  }
  HRESULT Undo(int32_t count, int32_t* done) override { return Steps(count, done, true); }
  HRESULT Redo(int32_t count, int32_t* done) override { return Steps(count, done, false); }

 private:
  // Private, so the object can only end through _Release and cannot be put on the stack.
  ~RichEditTextDocument() = default;
  HRESULT Steps(int32_t count, int32_t* done, bool undo) {
    if (done) *done = 0;
    // Both constants are negative in the text object model, so they have to be caught before the
    // test below that refuses negative counts.
    if (count == tomSuspend || count == tomResume) return S_OK;
    // The caller may keep this object longer than the control lives, so the control is fetched
    // through the reference on each call and tested.
    TCustomRichEdit* edit = edit_.Get();
    if (!edit || !edit->TextEdit() || count < 0) return E_FAIL;
    QTextDocument* doc = edit->TextEdit()->document();
    int32_t n = 0;
    // Stops early when the history runs out: asked for 5 steps with 3 available, it does 3,
    // reports 3 in done and returns S_FALSE.
    while (n < count && (undo ? doc->isUndoAvailable() : doc->isRedoAvailable())) {
      if (undo)
        edit->TextEdit()->undo();
      else
        edit->TextEdit()->redo();
      ++n;
    }
    if (done) *done = n;
    return n == count ? S_OK : S_FALSE;
  }
  TComponentRef<TCustomRichEdit> edit_;
  int32_t count_ = 0;
};

}  // namespace

TCustomRichEdit::TCustomRichEdit(TComponent* owner) : TWinControl(owner) {
  controlStyle_ = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 185, 89);
  SetTabStop(true);
  SetColor(clWindow);
  SetCursor(crIBeam);
}

// The window goes here, while this class's overrides still answer virtual calls. From the base's
// destructor they no longer would.
TCustomRichEdit::~TCustomRichEdit() {
  Destroying();
  DestroyHandle();
}

void TCustomRichEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  if (borderStyle_ == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomRichEdit::CreateInnerWidgets() {
  qt::WindowWidget* window = Widget();
  auto* edit = new RichEditWidget(this, window);
  // Set before the calls below, because SetScrollBars, UpdateWidgetLook and UpdateLinks do nothing
  // while edit_ is null, and GetTextLen would measure the stored text.
  edit_ = edit;
  edit->setFrameShape(QFrame::NoFrame);
  edit->setFocusPolicy(Qt::ClickFocus);
  edit->setContextMenuPolicy(Qt::NoContextMenu);
  edit->setAcceptDrops(false);
  // The viewport is the widget under the pointer, so drops have to be turned off there as well.
  edit->viewport()->setAcceptDrops(false);
  edit->setTabChangesFocus(false);
  edit->setLineWrapMode(wordWrap_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // A word longer than the line is broken inside rather than running out of view.
  edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  edit->setReadOnly(readOnly_);
  // setReadOnly sets the interaction flags itself, so this comes after it. Selection with the
  // keyboard has to be asked for by name.
  if (readOnly_) edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  SetScrollBars(scrollBars_);
  syncing_ = true;
  edit->setPlainText(DocumentTextOf(TControl::GetText()));
  QTextCursor c = edit->textCursor();
  const int len = GetTextLen();
  // The anchor goes to the start and the caret to the end. Both are clamped to the text just
  // loaded, as a cursor does not take a position outside its document.
  c.setPosition(std::clamp(selStart_, 0, len));
  c.setPosition(std::clamp(selStart_ + selLength_, 0, len), QTextCursor::KeepAnchor);
  edit->setTextCursor(c);
  // Comes after the text is loaded, since loading changes the flag.
  edit->document()->setModified(modified_);
  syncing_ = false;
  window->setFocusProxy(edit);
  UpdateWidgetLook();
  UpdateLinks();
  edit->show();
  // The signals are connected last, so nothing done above reaches OnChange or OnSelectionChange.
  // Both lambdas hold a plain this, which is why DestroyInnerWidgets has to disconnect them.
  QObject::connect(edit, &QPlainTextEdit::textChanged, [this] { TextEdited(); });
  QObject::connect(edit, &QPlainTextEdit::cursorPositionChanged, [this] {
    try {
      if (!syncing_) SelectionChange();
    } catch (...) {
      if (::TApplication* app = ::Application()) app->HandleCurrentException();
    }
  });
}

void TCustomRichEdit::DestroyInnerWidgets() {
  if (!edit_) return;
  // The text, the selection and the modified state stay with the control while it has no window.
  StoreText(TextWithCrLf(edit_->toPlainText()));
  // Read while edit_ is still set: SelStart and SelLength ask the edit as long as there is one and
  // fall back on these very fields afterwards.
  selStart_ = SelStart();
  selLength_ = SelLength();
  modified_ = edit_->document()->isModified();
  // The widget outlives this call, and a late signal from it would run a lambda on a control that
  // has already let go of it.
  QObject::disconnect(edit_, nullptr, nullptr, nullptr);
  static_cast<RichEditWidget*>(edit_)->Detach();
  edit_ = nullptr;  // deleted with the window
}

void TCustomRichEdit::AlignInnerWidgets() {
  if (!edit_) return;
  const TRect nc = NonClientMargins();
  // The edit covers just the client area. The margins around it are left to the border painted on
  // WM_NCPAINT.
  edit_->setGeometry(nc.Left, nc.Top, ClientWidth(), ClientHeight());
}

void TCustomRichEdit::UpdateWidgetLook() {
  if (!edit_) return;
  edit_->setFont(qt::MapFont(Font()));
  QPalette p = edit_->palette();
  const TColor base = StylePaints(this, seClient) ? clWindow : Color();
  const TColor text = StylePaints(this, seFont) ? clWindowText : Font().Color();
  // Active and Inactive get the same colours, so losing the focus does not change the look unless
  // hideSelection_ then paints the selection like plain text.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::Base, qt::MapColor(base));
    p.setColor(g, QPalette::Window, qt::MapColor(base));
    p.setColor(g, QPalette::Text, qt::MapColor(text));
    p.setColor(g, QPalette::Highlight, qt::MapColor(clHighlight));
    p.setColor(g, QPalette::HighlightedText, qt::MapColor(clHighlightText));
  }
  if (hideSelection_) {
    // Without the focus the selection does not show.
    p.setColor(QPalette::Inactive, QPalette::Highlight, qt::MapColor(base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, qt::MapColor(text));
  }
  p.setColor(QPalette::Disabled, QPalette::Base, qt::MapColor(base));
  p.setColor(QPalette::Disabled, QPalette::Text, qt::MapColor(clGrayText));
  edit_->setPalette(p);
  edit_->setEnabled(Enabled());
}

void TCustomRichEdit::FontChanged() {
  TWinControl::FontChanged();
  UpdateWidgetLook();
}

String TCustomRichEdit::GetText() const {
  if (edit_) return TextWithCrLf(edit_->toPlainText());
  return TControl::GetText();
}

int TCustomRichEdit::GetTextLen() const {
  // Qt counts the final paragraph mark as a character: an empty document reports 1, and the length
  // is 0.
  if (edit_) return edit_->document()->characterCount() - 1;
  // Converted first, so that CR LF counts as one character here too and the length does not change
  // when the window is created.
  return static_cast<int>(DocumentTextOf(TControl::GetText()).size());
}

void TCustomRichEdit::TextChanged() {
  // Text set by code: into the edit (undo emptied, Modified cleared), then one OnChange.
  if (edit_ && !syncing_) {
    // setPlainText makes the edit signal a change. With the flag raised TextEdited drops it, and
    // the Change call further down is the only one.
    syncing_ = true;
    // The destructor lowers the flag at the end of this block, also when something throws. It has
    // to happen before the next test, which would otherwise skip the event.
    struct Reset {
      bool& f;
      ~Reset() { f = false; }
    } reset{syncing_};
    edit_->setPlainText(DocumentTextOf(TControl::GetText()));
    edit_->setCurrentCharFormat(QTextCharFormat());  // text set by code starts plain
    edit_->document()->setModified(false);
    UpdateLinks();
  }
  // A call that arrives while the flag was already raised elsewhere skips both blocks and raises
  // nothing.
  if (!syncing_) {
    modified_ = false;
    TWinControl::TextChanged();
    Change();
  }
}

void TCustomRichEdit::TextEdited() {
  // The edit's signal, inside Qt: nothing may escape.
  try {
    if (syncing_ || !edit_) return;
    // The control's own copy follows each edit, so code that reads the stored text finds what the
    // edit shows.
    StoreText(TextWithCrLf(edit_->toPlainText()));
    // Done before the events, so a handler that asks for Links gets those of the new text.
    UpdateLinks();
    Perform(CM_TEXTCHANGED);
    Change();
  } catch (...) {
    if (::TApplication* app = ::Application()) app->HandleCurrentException();
  }
}

void TCustomRichEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomRichEdit::SelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

void TCustomRichEdit::MaxTextReached() {
  if (OnMaxText) OnMaxText(this);
}

// ---- Properties

void TCustomRichEdit::SetMaxLength(int v) { maxLength_ = std::max(0, v); }

void TCustomRichEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  if (!edit_) return;
  edit_->setReadOnly(v);
  edit_->setTextInteractionFlags(v ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                   : Qt::TextEditorInteraction);
}

void TCustomRichEdit::SetWordWrap(bool v) {
  wordWrap_ = v;
  if (edit_) edit_->setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TCustomRichEdit::SetScrollBars(TScrollStyle v) {
  scrollBars_ = v;
  if (!edit_) return;
  const bool vertical = v == ssVertical || v == ssBoth, horizontal = v == ssHorizontal || v == ssBoth;
  // A bar that is asked for shows even with nothing to scroll, so the text's width, and with it
  // the wrapping, does not shift as the text grows.
  edit_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  edit_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TCustomRichEdit::SetBorderStyle(TFormBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  FrameChanged();
}

bool TCustomRichEdit::Modified() const { return edit_ ? edit_->document()->isModified() : modified_; }

void TCustomRichEdit::SetModified(bool v) {
  modified_ = v;
  if (edit_) edit_->document()->setModified(v);
}

// ---- Selection

int TCustomRichEdit::SelStart() const {
  if (!edit_) return selStart_;
  return edit_->textCursor().selectionStart();
}

int TCustomRichEdit::SelLength() const {
  if (!edit_) return selLength_;
  const QTextCursor c = edit_->textCursor();
  return c.selectionEnd() - c.selectionStart();
}

String TCustomRichEdit::SelText() const {
  if (!edit_) {
    const QString text = DocumentTextOf(TControl::GetText());
    return TextWithCrLf(text.mid(selStart_, selLength_));
  }
  const QTextCursor c = edit_->textCursor();
  // Document positions and positions in this text match one for one, so the slice is the
  // selection. The result can be longer than SelLength: a, line end, b counts 3 there and comes
  // out as 4 characters.
  const QString all = edit_->toPlainText();
  return TextWithCrLf(all.mid(c.selectionStart(), c.selectionEnd() - c.selectionStart()));
}

void TCustomRichEdit::SetSelStart(int v) {
  v = std::clamp(v, 0, GetTextLen());
  if (!edit_) {
    selStart_ = v;
    selLength_ = 0;
    return;
  }
  QTextCursor c = edit_->textCursor();
  // Without KeepAnchor the anchor moves along, so the selection collapses to a caret, as the
  // branch above does by hand.
  c.setPosition(v);
  edit_->setTextCursor(c);
}

void TCustomRichEdit::SetSelLength(int v) {
  const int start = SelStart();
  // Limited by what follows the start: with 10 characters and a start of 7, a length of 50 becomes
  // 3.
  v = std::clamp(v, 0, GetTextLen() - start);
  if (!edit_) {
    selLength_ = v;
    return;
  }
  QTextCursor c = edit_->textCursor();
  c.setPosition(start);
  c.setPosition(start + v, QTextCursor::KeepAnchor);
  edit_->setTextCursor(c);
}

void TCustomRichEdit::SetSelText(StringView text) {
  HandleNeeded();
  if (!edit_) return;
  QTextCursor c = edit_->textCursor();
  // Replaces the selection, or inserts at the caret when there is none. Text set by code goes in
  // whole; the limit and the read-only state are applied in InsertLimited, the way in for pastes,
  // tabs and line breaks.
  c.insertText(DocumentTextOf(text));
  edit_->setTextCursor(c);
}

void TCustomRichEdit::SelectAll() {
  if (edit_)
    edit_->selectAll();
  else {
    selStart_ = 0;
    selLength_ = GetTextLen();
  }
}

void TCustomRichEdit::ClearSelection() {
  if (!edit_ || readOnly_) return;
  QTextCursor c = edit_->textCursor();
  if (!c.hasSelection()) return;
  c.removeSelectedText();
  edit_->setTextCursor(c);
}

void TCustomRichEdit::Clear() { SetText(u""); }

TPoint TCustomRichEdit::CaretPos() const {
  if (!edit_) return {selStart_, 0};
  const int pos = edit_->textCursor().position();
  // These are display lines, so with word wrap the column starts again from 0 at each wrap and not
  // only at each paragraph.
  const int line = LineFromChar(pos);
  return {pos - LineIndex(line), line};
}

// ---- Undo and the clipboard

bool TCustomRichEdit::CanUndo() const { return edit_ && edit_->document()->isUndoAvailable(); }

void TCustomRichEdit::Undo() {
  if (edit_ && !readOnly_) edit_->undo();
}

void TCustomRichEdit::ClearUndo() {
  if (edit_) edit_->document()->clearUndoRedoStacks();
}

void TCustomRichEdit::CopyToClipboard() {
  if (SelLength() == 0) return;
  Clipboard()->SetAsText(SelText());
}

void TCustomRichEdit::CutToClipboard() {
  if (readOnly_ || SelLength() == 0) return;
  Clipboard()->SetAsText(SelText());
  ClearSelection();
}

void TCustomRichEdit::PasteFromClipboard() {
  if (readOnly_) return;
  // AcceptData refuses everything while there is no edit, so the window has to exist first.
  HandleNeeded();
  AcceptData(Clipboard()->AsText(), false);
}

bool TCustomRichEdit::AcceptData(StringView text, bool dropped) {
  // Nothing comes in by a drop; a paste as text, within the limit, when the callback lets it.
  if (dropped || readOnly_ || !edit_) return false;
  // The local reference keeps the callback alive through its own call, even if that call replaces
  // oleCallback_. Any answer other than S_OK refuses the text.
  if (RefPtr<IRichEditOleCallback> callback = oleCallback_)
    if (callback->QueryAcceptData(text, false) != S_OK) return false;
  // The callback runs outside code, which may have destroyed the window, so edit_ is tested again.
  if (!edit_) return false;
  // Converted before the limit is applied, so that CR LF uses up one character of it, as
  // GetTextLen counts.
  const QString doc = DocumentTextOf(text);
  return InsertLimited(doc.toStdU16String());
}

bool TCustomRichEdit::InsertLimited(String text) {
  if (!edit_ || readOnly_) return false;
  // The selection is about to be replaced, so its length counts as free. With a limit of 10, 8
  // characters present and 3 of them selected, room is 5: a paste of 7 comes in as 5 and
  // MaxTextReached follows.
  const int room = maxLength_ > 0 ? maxLength_ - (GetTextLen() - SelLength()) : INT_MAX;
  bool cut = false;
  if (static_cast<int64_t>(text.size()) > room) {
    // room is negative when the text is already longer than the limit, for instance after the
    // limit was lowered. Then nothing comes in.
    text.resize(static_cast<size_t>(std::max(room, 0)));
    // Never half a surrogate pair.
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
    cut = true;
  }
  // Returns before insertText, which would delete the selection even with nothing to put in its
  // place.
  if (text.empty()) {
    if (cut) MaxTextReached();
    return false;
  }
  QTextCursor c = edit_->textCursor();
  c.insertText(qt::QStr(text));
  edit_->setTextCursor(c);
  edit_->ensureCursorVisible();
  // Raised after the insertion, so the handler finds the shortened text in place.
  if (cut) MaxTextReached();
  return true;
}

// ---- Underlines

std::vector<TRichEditUnderline> TCustomRichEdit::Underlines() const {
  std::vector<TRichEditUnderline> list;
  if (!edit_) return list;
  for (const QTextEdit::ExtraSelection& sel : edit_->extraSelections()) {
    const int start = sel.cursor.selectionStart(), end = sel.cursor.selectionEnd();
    // Deleting the text under an underline collapses its cursor but leaves the entry in the edit's
    // list, so empty ranges are passed over.
    if (end <= start || IsLink(sel)) continue;
    list.push_back({start, end - start, static_cast<uint8_t>(sel.format.intProperty(kUnderlineTypeProperty)),
                    static_cast<uint8_t>(sel.format.intProperty(kUnderlineColorProperty))});
  }
  // SetCharFormat appends new and cut pieces without regard to position, so the order is made
  // here.
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.Start < b.Start; });
  return list;
}

TRichEditCharStyle TCustomRichEdit::CharStyle(int index) const {
  TRichEditCharStyle style;
  if (!edit_) return style;
  QTextCharFormat format;
  // Outside the text the answer is the format that the next typed character would get.
  if (index >= GetTextLen() || index < 0) {
    format = edit_->currentCharFormat();
  } else {
    QTextCursor c(edit_->document());
    c.setPosition(index + 1);  // a cursor gives the format of the character before it
    format = c.charFormat();
  }
  if (format.hasProperty(QTextFormat::ForegroundBrush)) {
    const QColor q = format.foreground().color();
    // A TColor has red in its lowest byte and blue in its third, so pure blue becomes 0xFF0000.
    style.Color = static_cast<TColor>(q.red() | (q.green() << 8) | (q.blue() << 16));
  }
  style.Bold = format.fontWeight() >= QFont::Bold;
  return style;
}

void TCustomRichEdit::SetCharStyle(int from, int to, const TCharFormat2& f) {
  const bool colour = (f.dwMask & CFM_COLOR) != 0;
  const bool weight = (f.dwMask & (CFM_BOLD | CFM_WEIGHT)) != 0;
  if (!colour && !weight) return;
  QTextCharFormat format;
  if (colour) {
    if (f.dwEffects & CFE_AUTOCOLOR)
      format.clearForeground();
    else
      format.setForeground(QColor::fromRgb(static_cast<int>(f.crTextColor & 0xFF), static_cast<int>((f.crTextColor >> 8) & 0xFF),
                                           static_cast<int>((f.crTextColor >> 16) & 0xFF)));
  }
  if (weight) {
    // With both bits in the mask, CFE_BOLD decides and wWeight is ignored. A weight alone counts
    // as bold from 700 up.
    const bool bold = (f.dwMask & CFM_BOLD) ? (f.dwEffects & CFE_BOLD) != 0 : f.wWeight >= 700;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
  }
  QTextCharFormat typing = edit_->currentCharFormat();
  typing.merge(format);
  // Merging only adds or replaces properties, so a colour already in the typing format has to be
  // removed separately.
  if (colour && (f.dwEffects & CFE_AUTOCOLOR)) typing.clearForeground();
  if (to > from) {
    QTextDocument* doc = edit_->document();
    // Qt treats a format change as a change of the document. These three are noted so that it
    // leaves no trace as an edit.
    const bool modified = doc->isModified(), undo = doc->isUndoAvailable(), wasSyncing = syncing_;
    syncing_ = true;  // a change of format is not an edit of the text
    QTextCursor c(doc);
    // One edit block joins the parts below into a single change, and so into a single undo step.
    c.beginEditBlock();
    // The last place a cursor can stand is characterCount() - 1. SetCharFormat asks for one more
    // than that with SCF_ALL, hence the limit.
    c.setPosition(std::min(from, doc->characterCount() - 1));
    c.setPosition(std::min(to, doc->characterCount() - 1), QTextCursor::KeepAnchor);
    if (colour && (f.dwEffects & CFE_AUTOCOLOR)) {
      // A merge cannot take a property away: each fragment is set again without
      // it. The fragments are read first: setting a format splits and merges
      // them, which leaves an iterator over them dangling.
      struct Part {
        int Start, End;
        QTextCharFormat Format;
      };
      std::vector<Part> parts;
      for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid() && b.position() < c.selectionEnd(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
          const QTextFragment fr = it.fragment();
          // A fragment may reach past the selection on both sides: one from 4 to 12 with 6 to 10
          // selected gives the part 6 to 10.
          const int s = std::max(fr.position(), c.selectionStart()), e = std::min(fr.position() + fr.length(), c.selectionEnd());
          if (e <= s) continue;
          QTextCharFormat own = fr.charFormat();
          own.clearForeground();
          own.merge(format);
          own.clearForeground();
          parts.push_back({s, e, own});
        }
      QTextCursor part(doc);
      for (const Part& p : parts) {
        part.setPosition(p.Start);
        part.setPosition(p.End, QTextCursor::KeepAnchor);
        part.setCharFormat(p.Format);
      }
    } else {
      c.mergeCharFormat(format);
    }
    c.endEditBlock();
    // If there was nothing to undo before, the format step is thrown away so that CanUndo stays
    // false. An existing history is kept.
    if (!undo) doc->clearUndoRedoStacks();
    doc->setModified(modified);
    // Put back to its earlier value rather than to false, since the caller may have raised it
    // already.
    syncing_ = wasSyncing;
  }
  // With no selection the typing format follows the change (with one, the
  // wrapped edit would apply it to the selection as an edit of its own).
  if (!edit_->textCursor().hasSelection()) {
    const int caret = SelStart();
    // A caret at either edge counts as touching the range, so typing goes on in the format just
    // set. An empty range changes only the typing format.
    if (to <= from || (caret >= from && caret <= to)) edit_->setCurrentCharFormat(typing);
  }
}

void TCustomRichEdit::SetCharFormat(WPARAM scope, const TCharFormat2& f) {
  if (!edit_) return;
  int from = 0, to = 0;
  if (scope & SCF_ALL) {
    // One past the text, so the range is not empty even when the text is. The limits applied later
    // bring it back to real positions.
    to = GetTextLen() + 1;
  } else if (scope & SCF_SELECTION) {
    from = SelStart();
    to = from + SelLength();
  } else {
    return;  // the default format: the editor has one font and no underline of its own
  }
  SetCharStyle(from, to, f);
  // Without an underline bit in the mask the existing underlines stay as they are.
  if (!(f.dwMask & (CFM_UNDERLINE | CFM_UNDERLINETYPE))) return;
  uint8_t type = (f.dwMask & CFM_UNDERLINETYPE) ? (f.bUnderlineType & 0x0F) : CFU_UNDERLINE;
  // With CFM_UNDERLINE in the mask the effect bit decides whether there is a line; otherwise the
  // type alone does.
  const bool on = (f.dwMask & CFM_UNDERLINE) ? (f.dwEffects & CFE_UNDERLINE) != 0 : type != CFU_UNDERLINENONE;
  // Switched on but with no type given, the line is a plain one.
  if (on && type == CFU_UNDERLINENONE) type = CFU_UNDERLINE;
  // With bUnderlineColor at 0, the upper half of the type byte holds the colour: 0x28 means type 8
  // in colour 2.
  const uint8_t color = f.bUnderlineColor ? f.bUnderlineColor : static_cast<uint8_t>(f.bUnderlineType >> 4);
  QTextDocument* doc = edit_->document();
  const int end = doc->characterCount();
  to = std::min(to, end);
  // The underlines outside the range stay; those across its edges are cut.
  QList<QTextEdit::ExtraSelection> kept;
  for (const QTextEdit::ExtraSelection& sel : edit_->extraSelections()) {
    const int s = sel.cursor.selectionStart(), e = sel.cursor.selectionEnd();
    if (IsLink(sel)) {
      kept.prepend(sel);  // links first: the underlines draw over them
      continue;
    }
    if (e <= s) continue;
    const auto t = static_cast<uint8_t>(sel.format.intProperty(kUnderlineTypeProperty));
    const auto c = static_cast<uint8_t>(sel.format.intProperty(kUnderlineColorProperty));
    // Untouched entries are kept as they are. An empty range touches none, so they all stay.
    if (e <= from || s >= to || to <= from) {
      kept.append(sel);
      continue;
    }
    // An underline from 2 to 10 with a range of 4 to 6 leaves 2 to 4 and 6 to 10, each with its
    // old type and colour.
    if (s < from) kept.append(MakeUnderline(doc, s, from, t, c));
    if (e > to) kept.append(MakeUnderline(doc, to, e, t, c));
  }
  // end counts the final paragraph mark, which a cursor cannot go past, so the line stops at end -
  // 1.
  if (on && to > from) kept.append(MakeUnderline(doc, from, std::min(to, end - 1), type, color));
  edit_->setExtraSelections(kept);
}

void TCustomRichEdit::SetUnderlines(std::vector<TRichEditUnderline> underlines) {
  HandleNeeded();
  if (!edit_) return;
  QTextDocument* doc = edit_->document();
  const int last = doc->characterCount() - 1;  // the final paragraph mark is not text
  // Sorted so that one running edge, covered, is enough to settle overlaps. Being stable, the sort
  // lets the first of two with the same start win.
  std::stable_sort(underlines.begin(), underlines.end(), [](const auto& a, const auto& b) { return a.Start < b.Start; });
  QList<QTextEdit::ExtraSelection> all;
  for (const QTextEdit::ExtraSelection& sel : edit_->extraSelections())
    if (IsLink(sel)) all.append(sel);  // links first: the underlines draw over them
  all.reserve(all.size() + static_cast<qsizetype>(underlines.size()));
  int covered = 0;
  for (const TRichEditUnderline& u : underlines) {
    if (u.Type == CFU_UNDERLINENONE || u.Length <= 0) continue;
    // Each range begins no earlier than the last one ended: 0 to 5 followed by 3 to 8 is drawn as
    // 0 to 5 and 5 to 8. A negative start is cut to 0.
    const int from = std::max({u.Start, covered, 0});
    // Added up in 64 bits, because a large Start and Length together may not fit an int. The sum
    // is then cut to the end of the text.
    const int to = static_cast<int>(std::min<int64_t>(int64_t{u.Start} + u.Length, last));
    if (to <= from) continue;
    all.append(MakeUnderline(doc, from, to, u.Type & 0x0F, u.Color));
    covered = to;
  }
  edit_->setExtraSelections(all);
}

std::vector<TRichEditLink> TCustomRichEdit::Links() const {
  std::vector<TRichEditLink> list;
  if (!edit_) return list;
  for (const QTextEdit::ExtraSelection& sel : edit_->extraSelections())
    if (IsLink(sel))
      list.push_back({sel.cursor.selectionStart(), sel.cursor.selectionEnd() - sel.cursor.selectionStart(),
                      sel.format.property(kLinkProperty).toString().toStdU16String()});
  // SetCharFormat puts the links at the front of the list one by one, which turns their order
  // around, so they are sorted here.
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.Start < b.Start; });
  return list;
}

void TCustomRichEdit::SetEnableURLs(bool v) {
  if (v == enableURLs_) return;
  enableURLs_ = v;
  UpdateLinks();
}

void TCustomRichEdit::UpdateLinks() {
  if (!edit_) return;
  // The list is built anew each time: first the links found in the whole text, then the underlines
  // carried over. With enableURLs_ off no link is added, which removes the old ones.
  QList<QTextEdit::ExtraSelection> all;
  QTextDocument* doc = edit_->document();
  if (enableURLs_) {
    // Static, so the pattern is compiled once. The look-behind refuses a start in the middle of a
    // word or right after an at sign or a dot.
    static const QRegularExpression url(
        QStringLiteral(R"((?<![\w@.])(?:(?:https?|ftp|file)://|www\.|mailto:)[^\s<>"«»]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = edit_->toPlainText();
    for (auto it = url.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      QString found = m.captured();
      // Punctuation that ends a sentence is not part of the address.
      while (!found.isEmpty() && QStringLiteral(".,;:!?)]}'").contains(found.back())) found.chop(1);
      if (found.size() < 5) continue;
      QTextEdit::ExtraSelection sel;
      sel.cursor = QTextCursor(doc);
      sel.cursor.setPosition(static_cast<int>(m.capturedStart()));
      // The end comes from the trimmed length, not from the match, so the punctuation cut off
      // above is not marked.
      sel.cursor.setPosition(static_cast<int>(m.capturedStart() + found.size()), QTextCursor::KeepAnchor);
      sel.format.setForeground(QColor(0x00, 0x66, 0xCC));
      sel.format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
      // Holds the address exactly as it stands in the text, with no scheme added.
      sel.format.setProperty(kLinkProperty, found);
      all.append(sel);
    }
  }
  for (const QTextEdit::ExtraSelection& sel : edit_->extraSelections())
    if (!IsLink(sel)) all.append(sel);
  edit_->setExtraSelections(all);
}

// ---- Positions, words and lines

int TCustomRichEdit::CharFromPos(TPoint client) const {
  // Like PosFromChar, FindWordBreak, LineFromChar and LineIndex, this needs an edit and does not
  // test for one. Dispatch does so before it calls them.
  const TRect nc = NonClientMargins();
  // Client coordinates start inside the border, so the margins are added to get a place in the
  // window, which is then mapped to the viewport.
  const QPoint inViewport = edit_->viewport()->mapFrom(Widget(), QPoint(client.X + nc.Left, client.Y + nc.Top));
  QTextCursor c = edit_->cursorForPosition(inViewport);
  int pos = c.position();
  // The nearest caret place may be the right edge of the character under the point.
  if (pos > 0) {
    QTextCursor before(edit_->document());
    before.setPosition(pos - 1);
    const QRect r = edit_->cursorRect(c);
    // A point in the right half of character 4 gives caret place 5, whose edge lies to the right
    // of the point, so the answer goes back to 4. The block and the row must match, as at the
    // start of a row the character before is on the row above.
    if (before.block() == c.block() && inViewport.x() < r.left() && edit_->cursorRect(before).top() == r.top()) --pos;
  }
  return pos;
}

TPoint TCustomRichEdit::PosFromChar(int index) const {
  QTextCursor c(edit_->document());
  // The clamp lets a caller ask for the place after the last character, as the hint code does with
  // pos + 1.
  c.setPosition(std::clamp(index, 0, GetTextLen()));
  const QRect r = edit_->cursorRect(c);
  const QPoint inWindow = edit_->viewport()->mapTo(Widget(), r.topLeft());
  const TRect nc = NonClientMargins();
  return {inWindow.x() - nc.Left, inWindow.y() - nc.Top};
}

int TCustomRichEdit::FindWordBreak(WPARAM code, int position) const {
  const QString text = edit_->toPlainText();
  const int len = static_cast<int>(text.size());
  position = std::clamp(position, 0, len);
  if (code == WB_ISDELIMITER) return position < len && text.at(position).isSpace() ? 1 : 0;
  // The starts of the words (and of punctuation runs), spaces left out.
  std::vector<int> starts;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
  // toNextBoundary gives -1 at the end, which stops the loop. For "one, two" the starts are 0, 3
  // and 5: the comma is a stop of its own, the space is not.
  for (int b = 0; b >= 0 && b < len; b = static_cast<int>(finder.toNextBoundary())) {
    finder.setPosition(b);
    if (!text.at(b).isSpace()) starts.push_back(b);
  }
  switch (code) {
    case WB_LEFT:
    case WB_MOVEWORDLEFT: {
      int result = 0;
      for (int s : starts)
        if (s < position) result = s;
      return result;
    }
    case WB_RIGHT:
    case WB_MOVEWORDRIGHT:
      for (int s : starts)
        if (s > position) return s;
      // Past the last start, a move to the right ends at the end of the text.
      return len;
    default: return 0;
  }
}

int TCustomRichEdit::LineFromChar(int index) const {
  int line = 0;
  for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next()) {
    const int lines = LinesOf(edit_, b);
    // length() includes the paragraph mark, so a caret at the end of a paragraph belongs to that
    // block. The last block takes any index beyond the text.
    if (index < b.position() + b.length() || !b.next().isValid()) {
      const QTextLayout* layout = b.layout();
      if (layout && layout->lineCount() > 0) {
        const QTextLine tl = layout->lineForTextPosition(std::max(0, index - b.position()));
        // Without a line for the position, the block's last line is taken.
        return line + (tl.isValid() ? tl.lineNumber() : lines - 1);
      }
      return line;
    }
    line += lines;
  }
  return line;
}

int TCustomRichEdit::LineIndex(int lineWanted) const {
  int line = 0;
  for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next()) {
    const int lines = LinesOf(edit_, b);
    if (lineWanted < line + lines) {
      const QTextLayout* layout = b.layout();
      // textStart counts from the start of the block, so the block's position is added.
      if (layout && layout->lineCount() > 0) return b.position() + layout->lineAt(lineWanted - line).textStart();
      return b.position();
    }
    line += lines;
  }
  // There is no such line. Line and EM_LINELENGTH use this answer to notice that they are on the
  // last one.
  return -1;
}

String TCustomRichEdit::Line(int index) const {
  if (!edit_) return {};
  const int start = LineIndex(index);
  if (start < 0) return {};
  int next = LineIndex(index + 1);
  const QString text = edit_->toPlainText();
  if (next < 0) next = static_cast<int>(text.size());
  QString line = text.mid(start, next - start);
  // Only the last row of a paragraph carries the LF; a row that ends by wrapping has none to
  // remove.
  if (line.endsWith(u'\n')) line.chop(1);
  return line.toStdU16String();
}

int TCustomRichEdit::LineCount() const {
  if (!edit_) return 1;
  int line = 0;
  // This lays out each block in turn, so the cost grows with the whole text and not with the
  // visible part.
  for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next()) line += LinesOf(edit_, b);
  return line;
}

// ---- Messages

void TCustomRichEdit::PaintFrame() {
  if (!HandleAllocated() || !Widget()) return;
  qt::InvalidateWidgetFrame(Widget());
  if (Showing()) QueuePaint(this);
}

void TCustomRichEdit::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_GETDLGCODE:
      // Enter is claimed only with wantReturns_ and Tab only with wantTabs_; otherwise they are
      // left to the form's navigation.
      m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (wantReturns_ ? DLGC_WANTALLKEYS : 0) |
                 (wantTabs_ ? DLGC_WANTTAB : 0);
      return;
    case WM_NCPAINT:
      TWinControl::Dispatch(m);
      if (borderStyle_ != bsSingle) return;
      // Painted after the base has done its part, so the border ends up on top.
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
    case CM_HINTSHOW: {
      TWinControl::Dispatch(m);
      auto* info = reinterpret_cast<THintInfo*>(m.LParam);
      if (!info || !showURLHint_ || !enableURLs_ || !edit_) return;
      // Over a link: its address, asked again once the pointer leaves the character.
      const int pos = CharFromPos(info->CursorPos);
      const TPoint at = PosFromChar(pos), next = PosFromChar(pos + 1);
      const int height = edit_->fontMetrics().height();
      // When the next character is on another row, its position gives no width for this one. A
      // single pixel then makes the next movement ask again.
      info->CursorRect = next.Y == at.Y && next.X > at.X ? TRect{at.X, at.Y, next.X, at.Y + height}
                                                         : TRect::Bounds(info->CursorPos.X, info->CursorPos.Y, 1, 1);
      for (const TRichEditLink& link : Links())
        if (pos >= link.Start && pos < link.Start + link.Length) {
          info->HintStr = link.Url;
          return;
        }
      return;
    }
    case WM_LBUTTONUP: {
      // The base may run a click handler that frees the control. The reference tells, and it is
      // tested before any member is read.
      TComponentRef<TCustomRichEdit> alive(this);
      TWinControl::Dispatch(m);
      // A click on a link (not the end of a selection) opens it.
      if (!alive || !enableURLs_ || !OnLinkClick || !edit_ || SelLength() != 0) return;
      const int pos = CharFromPos({XFromLParam(m.LParam), YFromLParam(m.LParam)});
      for (const TRichEditLink& link : Links())
        if (pos >= link.Start && pos < link.Start + link.Length) {
          // The link comes from a list made for this loop, so its address stays valid even if the
          // handler changes the text.
          OnLinkClick(this, link.Url, mbLeft);
          return;
        }
      return;
    }
    case WM_KEYDOWN: {
      TWinControl::Dispatch(m);
      // A result already set, or a key turned to 0, means that the base dispatch has used up the
      // key.
      if (m.Result != 0 || m.WParam == 0) return;
      const uint32_t bits = static_cast<uint32_t>(m.LParam);
      const bool shift = bits & 0x01000000, ctrl = bits & 0x02000000;
      UINT action = 0;
      if (m.WParam == VK_INSERT && shift && !ctrl) action = WM_PASTE;
      if (m.WParam == VK_INSERT && ctrl && !shift) action = WM_COPY;
      if (m.WParam == VK_DELETE && shift && !ctrl) action = WM_CUT;
      if (action) {
        // Sent as a message, so the shortcut takes the same path as a WM_PASTE, WM_COPY or WM_CUT
        // from elsewhere.
        Perform(action);
        m.Result = 1;
        return;
      }
      // Enter alone does nothing without WantReturns; Shift+Enter still breaks the line.
      if (m.WParam == VK_RETURN && !wantReturns_ && !shift) m.Result = 1;
      return;
    }
    case WM_CHAR: {
      TWinControl::Dispatch(m);
      if (m.Result != 0 || m.WParam == 0) return;
      const char16_t ch = static_cast<char16_t>(m.WParam);
      UINT action = 0;
      // Ctrl with a letter arrives as the letter's place in the alphabet: 22 is V, 3 is C, 24 is
      // X, 26 is Z and 1 is A.
      switch (ch) {
        case 22: action = WM_PASTE; break;
        case 3: action = WM_COPY; break;
        case 24: action = WM_CUT; break;
        case 26: action = WM_UNDO; break;
        case 1:
          SelectAll();
          m.Result = 1;
          return;
        case 13:
          // A break is one character, inserted by us (never the system's line separator).
          InsertLimited(u"\n");
          m.Result = 1;
          return;
        case 9:
          if (wantTabs_) InsertLimited(u"\t");
          // The tab counts as handled in both cases, so without wantTabs_ it does not reach the
          // text.
          m.Result = 1;
          return;
        default: break;
      }
      if (action) {
        Perform(action);
        m.Result = 1;
        return;
      }
      // Asks whether one more character fits once the selection is gone. With a limit of 10 and 10
      // present, 11 is refused; with one of them selected the sum is 10 and the character passes.
      if (ch >= 32 && !readOnly_ && maxLength_ > 0 && GetTextLen() - SelLength() + 1 > maxLength_ &&
          !ReplacesACharacter(edit_)) {
        MaxTextReached();
        m.Result = 1;
      }
      return;
    }
    case WM_PASTE: PasteFromClipboard(); return;
    case WM_COPY: CopyToClipboard(); return;
    case WM_CUT: CutToClipboard(); return;
    case WM_CLEAR: ClearSelection(); return;
    case WM_UNDO:
    case EM_UNDO:
      // Asked before the undo, which may use up the last step.
      m.Result = CanUndo() ? 1 : 0;
      Undo();
      return;
    case EM_CANUNDO: m.Result = CanUndo() ? 1 : 0; return;
    case EM_EMPTYUNDOBUFFER: ClearUndo(); return;
    case EM_GETMODIFY: m.Result = Modified() ? 1 : 0; return;
    case EM_SETMODIFY: SetModified(m.WParam != 0); return;
    case EM_SETREADONLY:
      SetReadOnly(m.WParam != 0);
      m.Result = 1;
      return;
    case EM_LIMITTEXT: SetMaxLength(static_cast<int>(m.WParam)); return;
    case EM_EXLIMITTEXT: SetMaxLength(static_cast<int>(m.LParam)); return;
    // A maxLength_ of 0 means no limit, which is reported as the largest int.
    case EM_GETLIMITTEXT: m.Result = maxLength_ > 0 ? maxLength_ : INT_MAX; return;
    case EM_GETSEL: {
      const int start = SelStart(), end = start + SelLength();
      if (m.WParam) *reinterpret_cast<uint32_t*>(m.WParam) = static_cast<uint32_t>(start);
      if (m.LParam) *reinterpret_cast<uint32_t*>(m.LParam) = static_cast<uint32_t>(end);
      m.Result = MakeLParam(start, end);
      return;
    }
    case EM_EXGETSEL:
      if (m.LParam) {
        auto* r = reinterpret_cast<TCharRange*>(m.LParam);
        r->cpMin = SelStart();
        r->cpMax = r->cpMin + SelLength();
      }
      return;
    case EM_SETSEL:
    case EM_EXSETSEL: {
      // -1 as start removes the selection; -1 as end runs to the end of the text.
      int start, end;
      if (m.Msg == EM_SETSEL) {
        start = static_cast<int>(static_cast<intptr_t>(m.WParam));
        end = static_cast<int>(m.LParam);
      } else {
        if (!m.LParam) return;
        const auto* r = reinterpret_cast<const TCharRange*>(m.LParam);
        start = r->cpMin;
        end = r->cpMax;
      }
      const int len = GetTextLen();
      if (start < 0) {
        // Setting the start to itself collapses the selection there.
        SetSelStart(SelStart());
        m.Result = SelStart();
        return;
      }
      if (end < 0) end = len;
      start = std::clamp(start, 0, len);
      end = std::clamp(end, 0, len);
      HandleNeeded();
      if (edit_) {
        // The caret goes to the end given (an anchor at the start).
        QTextCursor c = edit_->textCursor();
        // start may lie after end: 8 and 3 select the text from 3 to 8 and leave the caret at 3.
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        edit_->setTextCursor(c);
      }
      m.Result = std::max(start, end);
      return;
    }
    case EM_REPLACESEL:
      // LParam points to a String here, not to zero-ended characters as in the Windows message.
      if (m.LParam) SetSelText(*reinterpret_cast<const String*>(m.LParam));
      return;
    case EM_SETCHARFORMAT:
      HandleNeeded();
      if (m.LParam) SetCharFormat(m.WParam, *reinterpret_cast<const TCharFormat2*>(m.LParam));
      m.Result = 1;
      return;
    case EM_SETOLECALLBACK:
      oleCallback_ = reinterpret_cast<IRichEditOleCallback*>(m.LParam);
      m.Result = 1;
      return;
    case EM_GETOLEINTERFACE:
      if (m.LParam) {
        auto* doc = new RichEditTextDocument(this);
        // The count starts at 0, so this is the caller's reference, to be ended with _Release.
        doc->_AddRef();
        *reinterpret_cast<ITextDocument**>(m.LParam) = doc;
        m.Result = 1;
      }
      return;
    case EM_GETTEXTLENGTHEX: {
      const TGetTextLengthEx* g = reinterpret_cast<const TGetTextLengthEx*>(m.WParam);
      int n = GetTextLen();
      if (g && (g->flags & GTL_USECRLF)) {
        HandleNeeded();
        // Each line break gains a CR, and there is one break fewer than blocks: a, break, b has 2
        // blocks and grows from 3 to 4.
        if (edit_) n += edit_->document()->blockCount() - 1;
      }
      m.Result = n;
      return;
    }
    case EM_CHARFROMPOS:
      HandleNeeded();
      if (edit_ && m.LParam) m.Result = CharFromPos(*reinterpret_cast<const TPoint*>(m.LParam));
      return;
    case EM_POSFROMCHAR:
      HandleNeeded();
      if (edit_ && m.WParam) *reinterpret_cast<TPoint*>(m.WParam) = PosFromChar(static_cast<int>(m.LParam));
      return;
    case EM_FINDWORDBREAK:
      HandleNeeded();
      if (edit_) m.Result = FindWordBreak(m.WParam, static_cast<int>(m.LParam));
      return;
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
      HandleNeeded();
      if (!edit_) return;
      int index = static_cast<int>(m.Msg == EM_LINEFROMCHAR ? static_cast<intptr_t>(m.WParam) : m.LParam);
      // A negative index asks for the line where the selection starts, whereas EM_LINEINDEX below
      // takes the line of the caret.
      if (index < 0) index = SelStart();
      m.Result = LineFromChar(index);
      return;
    }
    case EM_LINEINDEX: {
      HandleNeeded();
      if (!edit_) return;
      int line = static_cast<int>(static_cast<intptr_t>(m.WParam));
      if (line < 0) line = LineFromChar(edit_->textCursor().position());
      m.Result = LineIndex(line);
      return;
    }
    case EM_LINELENGTH: {
      HandleNeeded();
      if (!edit_) return;
      // The length of the display line holding the character.
      const int line = LineFromChar(static_cast<int>(static_cast<intptr_t>(m.WParam)));
      const int start = LineIndex(line);
      int next = LineIndex(line + 1);
      // On the last line next goes one past the text, where there is no LF to find. The limit in
      // the result takes the extra one off again.
      if (next < 0) next = GetTextLen() + 1;
      const QString text = edit_->toPlainText();
      // The line break is not part of the length: for a, b, LF, c the first line runs from 0 to 3
      // and counts 2.
      if (next > start && next - 1 < text.size() && text.at(next - 1) == u'\n') --next;
      m.Result = std::max(0, std::min(next, GetTextLen()) - start);
      return;
    }
    case EM_GETLINE:
      HandleNeeded();
      if (m.LParam) {
        *reinterpret_cast<String*>(m.LParam) = Line(static_cast<int>(m.WParam));
        m.Result = static_cast<LRESULT>(reinterpret_cast<String*>(m.LParam)->size());
      }
      return;
    case EM_GETLINECOUNT:
      HandleNeeded();
      m.Result = edit_ ? LineCount() : 1;
      return;
    default: break;
  }
  TWinControl::Dispatch(m);
}

}  // namespace forms
