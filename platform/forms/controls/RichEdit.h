// TRichEdit: the multi-line plain-text editor, wrapping the window system's
// plain text edit (caret, selection, undo, input methods and scrolling are
// its) inside our window, with the frame in the non-client strip as TEdit's.
//
// - Positions count UTF-16 units, and a line break counts one character, as
//   in the system's rich edit; Text gives CR LF line ends and takes CR LF,
//   CR or LF.
// - The rich edit's messages are adapters over the wrapped edit: EM_GETSEL,
//   EM_SETSEL, EM_EXGETSEL, EM_EXSETSEL, EM_REPLACESEL, EM_CHARFROMPOS
//   (lParam: a TPoint* in client coordinates; answers the character under
//   the point), EM_POSFROMCHAR (wParam: a TPoint* receiving the top-left
//   corner of the character lParam), EM_FINDWORDBREAK, EM_LINEFROMCHAR,
//   EM_EXLINEFROMCHAR, EM_LINEINDEX, EM_GETLINECOUNT (display lines, wrapped
//   ones included; EM_GETLINE fills the String* in lParam), EM_GETTEXTLENGTHEX, EM_LIMITTEXT, EM_EXLIMITTEXT,
//   EM_GETLIMITTEXT, EM_CANUNDO, EM_UNDO, EM_EMPTYUNDOBUFFER, EM_GETMODIFY,
//   EM_SETMODIFY, EM_SETREADONLY and EM_SETCHARFORMAT.
// - EM_SETCHARFORMAT takes the underline of a CHARFORMAT2 (CFM_UNDERLINE,
//   CFM_UNDERLINETYPE; the type, and the colour number in bUnderlineColor or
//   the type's high nibble) for the selection or the whole text. Underlines
//   are drawn over the text and follow its edits, but they are not part of
//   the document: they never enter the undo history nor change Modified.
//   It also takes the colour and the weight (CFM_COLOR with crTextColor, or
//   CFE_AUTOCOLOR for the text's own colour; CFM_BOLD, or CFM_WEIGHT with
//   wWeight 700 and over for bold): these are the text's own, follow its
//   edits and, when the text has an undo history, make one step of it
//   (none when it has none); they never change Modified nor fire OnChange. For an
//   empty selection they become the typing format. The other character
//   attributes are not kept (the editor has one font).
// - MaxLength (EM_EXLIMITTEXT) holds for typing and pasting: a paste is cut
//   to the room left (never half a surrogate pair), and a cut or refused
//   insertion fires OnMaxText. Dropped data is refused; pasted text takes
//   CR LF as one break.
// - EnableURLs: addresses in the text ("http://", "https://", "ftp://",
//   "file://", "www.", "mailto:") show as links (blue, underlined, apart from
//   the EM_SETCHARFORMAT underlines); a left click on one without selecting
//   fires OnLinkClick with its address; with ShowURLHint (and ShowHint) the
//   hint over a link is its address.
// - WantReturns off: Enter alone is swallowed, Shift+Enter breaks the line;
//   WantTabs on: Tab inserts a tab. The edit has no context menu of its own.
#pragma once

#include <vector>

#include "platform/core/Interface.h"
#include "platform/forms/core/WinControl.h"

class QPlainTextEdit;

namespace forms {

// ---- The rich edit's messages (WM_USER based) and the plain edit's line messages.
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_LINEINDEX = 0x00BB;
inline constexpr UINT EM_LINELENGTH = 0x00C1;
inline constexpr UINT EM_GETLINE = 0x00C4;
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9;
inline constexpr UINT EM_EXGETSEL = 0x0434;
inline constexpr UINT EM_EXLIMITTEXT = 0x0435;
inline constexpr UINT EM_EXLINEFROMCHAR = 0x0436;
inline constexpr UINT EM_EXSETSEL = 0x0437;
inline constexpr UINT EM_GETOLEINTERFACE = 0x043C;
inline constexpr UINT EM_SETCHARFORMAT = 0x0444;
inline constexpr UINT EM_SETOLECALLBACK = 0x0446;
inline constexpr UINT EM_FINDWORDBREAK = 0x044C;
inline constexpr UINT EM_GETTEXTLENGTHEX = 0x045F;

// EM_FINDWORDBREAK's operations.
inline constexpr WPARAM WB_LEFT = 0;
inline constexpr WPARAM WB_RIGHT = 1;
inline constexpr WPARAM WB_ISDELIMITER = 2;
inline constexpr WPARAM WB_MOVEWORDLEFT = 4;
inline constexpr WPARAM WB_MOVEWORDRIGHT = 5;

// EM_SETCHARFORMAT's scopes, masks, effects and underline types.
inline constexpr WPARAM SCF_DEFAULT = 0x0000;
inline constexpr WPARAM SCF_SELECTION = 0x0001;
inline constexpr WPARAM SCF_WORD = 0x0002;
inline constexpr WPARAM SCF_ALL = 0x0004;
inline constexpr uint32_t CFM_BOLD = 0x00000001;
inline constexpr uint32_t CFM_UNDERLINE = 0x00000004;
inline constexpr uint32_t CFM_WEIGHT = 0x00400000;
inline constexpr uint32_t CFM_COLOR = 0x40000000;
inline constexpr uint32_t CFE_BOLD = 0x00000001;
inline constexpr uint32_t CFE_AUTOCOLOR = 0x40000000;
inline constexpr uint32_t CFM_UNDERLINETYPE = 0x00800000;
inline constexpr uint32_t CFE_UNDERLINE = 0x00000004;
inline constexpr uint8_t CFU_UNDERLINENONE = 0;
inline constexpr uint8_t CFU_UNDERLINE = 1;
inline constexpr uint8_t CFU_UNDERLINEWORD = 2;
inline constexpr uint8_t CFU_UNDERLINEDOUBLE = 3;
inline constexpr uint8_t CFU_UNDERLINEDOTTED = 4;
inline constexpr uint8_t CFU_UNDERLINEDASH = 5;
inline constexpr uint8_t CFU_UNDERLINEDASHDOT = 6;
inline constexpr uint8_t CFU_UNDERLINEDASHDOTDOT = 7;
inline constexpr uint8_t CFU_UNDERLINEWAVE = 8;

// EM_GETTEXTLENGTHEX's flags: line breaks as CR LF (two characters).
inline constexpr uint32_t GTL_DEFAULT = 0;
inline constexpr uint32_t GTL_USECRLF = 1;
inline constexpr uint32_t GTL_PRECISE = 2;
inline constexpr uint32_t GTL_NUMCHARS = 8;

struct TCharRange {
  int32_t cpMin = 0;
  int32_t cpMax = 0;
};

struct TGetTextLengthEx {
  uint32_t flags = 0;
  uint32_t codepage = 1200;
};

// The system's CHARFORMAT2 (wide), field for field: 116 bytes.
struct TCharFormat2 {
  uint32_t cbSize = sizeof(TCharFormat2);
  uint32_t dwMask = 0;
  uint32_t dwEffects = 0;
  int32_t yHeight = 0;
  int32_t yOffset = 0;
  uint32_t crTextColor = 0;
  uint8_t bCharSet = 0;
  uint8_t bPitchAndFamily = 0;
  char16_t szFaceName[32] = {};
  uint16_t wWeight = 0;
  int16_t sSpacing = 0;
  uint32_t crBackColor = 0;
  uint32_t lcid = 0;
  uint32_t dwCookie = 0;
  int16_t sStyle = 0;
  uint16_t wKerning = 0;
  uint8_t bUnderlineType = 0;
  uint8_t bAnimation = 0;
  uint8_t bRevAuthor = 0;
  uint8_t bUnderlineColor = 0;
};
static_assert(sizeof(TCharFormat2) == 116);

// An underline shown now: where, its type (CFU_*) and its colour number
// (0: the text's colour; 1 black, 2 blue, 3 cyan, 4 green, 5 magenta,
// 6 red, 7 yellow, 8 white, 9-16 the dark ones and greys).
struct TRichEditUnderline {
  int Start = 0;
  int Length = 0;
  uint8_t Type = 0;
  uint8_t Color = 0;
  bool operator==(const TRichEditUnderline&) const = default;
};

// The colour and weight of one character (EM_SETCHARFORMAT's CFM_COLOR and
// CFM_BOLD); Color is clDefault for the text's own colour.
struct TRichEditCharStyle {
  TColor Color = clDefault;
  bool Bold = false;
  bool operator==(const TRichEditCharStyle&) const = default;
};

// What the edit asks the callback given by EM_SETOLECALLBACK (lParam: an
// IRichEditOleCallback*, none to withdraw it).
struct IRichEditOleCallback : IInterface {
  NV_IID("{CB8B37A5-234E-47BF-A851-17280AE32898}", IInterface);
  // Pasted text comes in: S_OK lets the edit insert it (within MaxLength);
  // any other answer inserts nothing (the callback may insert text itself).
  // Drops never come in, whatever the callback.
  virtual HRESULT QueryAcceptData(StringView text, bool dropped) = 0;

 protected:
  ~IRichEditOleCallback() = default;
};

// The text document of the edit (EM_GETOLEINTERFACE: lParam, an
// ITextDocument** receiving a counted pointer).
inline constexpr int32_t tomSuspend = -9999995;
inline constexpr int32_t tomResume = -9999994;
struct ITextDocument : IInterface {
  NV_IID("{36623609-E6A4-4D97-92C5-6583DE4E0C83}", IInterface);
  // `count` steps undone (or redone). tomSuspend and tomResume answer S_OK
  // and change nothing: the underlines never enter the history.
  virtual HRESULT Undo(int32_t count, int32_t* done) = 0;
  virtual HRESULT Redo(int32_t count, int32_t* done) = 0;

 protected:
  ~ITextDocument() = default;
};

NV_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth);

// A link found in the text (EnableURLs).
struct TRichEditLink {
  int Start = 0;
  int Length = 0;
  String Url;
  bool operator==(const TRichEditLink&) const = default;
};

class TCustomRichEdit;
using TRichEditLinkClickEvent = TDelegate<void(TCustomRichEdit* sender, const String& url, TMouseButton button)>;

class TCustomRichEdit : public TWinControl {
  NV_OBJET(TCustomRichEdit, TWinControl);

 public:
  explicit TCustomRichEdit(TComponent* owner);
  ~TCustomRichEdit() override;

  // 0: no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool v) { wantReturns_ = v; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool v) { wantTabs_ = v; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle v);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool v) { hideSelection_ = v; }
  // The editor keeps plain text only.
  bool PlainText() const { return true; }
  bool EnableURLs() const { return enableURLs_; }
  void SetEnableURLs(bool v);
  bool ShowURLHint() const { return showURLHint_; }
  void SetShowURLHint(bool v) { showURLHint_ = v; }
  bool Modified() const;
  void SetModified(bool v);

  // The number of characters, a line break counting one.
  int GetTextLen() const;

  // ---- Selection
  int SelStart() const;
  void SetSelStart(int v);
  int SelLength() const;
  void SetSelLength(int v);
  String SelText() const;
  // Replaces the selection (an undoable change; MaxLength does not cut it).
  void SetSelText(StringView text);
  void SelectAll();
  void ClearSelection();
  void Clear();
  // The caret's column (X) and display line (Y).
  TPoint CaretPos() const;
  // The display lines (wrapped ones included) and one's text, without its break.
  int LineCount() const;
  String Line(int index) const;

  // ---- Undo and the clipboard
  bool CanUndo() const;
  void Undo();
  void ClearUndo();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  // The underlines shown now, in text order.
  std::vector<TRichEditUnderline> Underlines() const;
  // The underlines shown become these, at once (as EM_SETCHARFORMAT on the
  // whole text without underline, then on each range, but neither moving
  // the selection nor going over the ones already set for each): a checker
  // underlining a long text's findings stays linear in their number. Ranges
  // are cut to the text; one over an earlier one keeps only what follows it;
  // CFU_UNDERLINENONE or empty ones are skipped. Links stay.
  void SetUnderlines(std::vector<TRichEditUnderline> underlines);
  // The colour and weight of the character at index (the typing format's at
  // the end of the text).
  TRichEditCharStyle CharStyle(int index) const;
  // The links shown now (EnableURLs), in text order.
  std::vector<TRichEditLink> Links() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnSelectionChange;
  // An insertion was cut or refused because of MaxLength.
  TNotifyEvent OnMaxText;
  TRichEditLinkClickEvent OnLinkClick;

  void Dispatch(TMessage& message) override;
  // The wrapped edit while the window exists (tests, the layer).
  QPlainTextEdit* TextEdit() const { return edit_; }

  // The wrapped edit's data coming in (a paste, or a drop when `dropped`):
  // a drop is refused; a paste is asked of the OLE callback, if any, then
  // inserted within MaxLength. Answers whether the edit inserted it.
  bool AcceptData(StringView text, bool dropped);
  IRichEditOleCallback* OleCallback() const { return oleCallback_.get(); }

 protected:
  void CreateParams(TCreateParams& params) override;
  String GetText() const override;
  void TextChanged() override;
  virtual void Change();
  virtual void SelectionChange();
  virtual void MaxTextReached();
  void CreateInnerWidgets() override;
  void DestroyInnerWidgets() override;
  void AlignInnerWidgets() override;
  void FontChanged() override;
  void FontScaled() override { UpdateWidgetLook(); }

 private:
  void TextEdited();
  void UpdateWidgetLook();
  void PaintFrame();
  // Inserts typed or pasted text at the selection within MaxLength.
  bool InsertLimited(String text);
  void SetCharFormat(WPARAM scope, const TCharFormat2& format);
  // The colour and weight of the characters from..to (and of the typing format).
  void SetCharStyle(int from, int to, const TCharFormat2& format);
  // Finds the links again (after a change of the text).
  void UpdateLinks();
  int CharFromPos(TPoint client) const;
  TPoint PosFromChar(int index) const;
  int FindWordBreak(WPARAM code, int position) const;
  int LineFromChar(int index) const;
  int LineIndex(int line) const;

  QPlainTextEdit* edit_ = nullptr;
  RefPtr<IRichEditOleCallback> oleCallback_;
  int maxLength_ = 0;
  bool readOnly_ = false;
  bool wantReturns_ = true;
  bool wantTabs_ = false;
  bool wordWrap_ = true;
  TScrollStyle scrollBars_ = ssNone;
  TFormBorderStyle borderStyle_ = bsSingle;
  bool hideSelection_ = true;
  bool enableURLs_ = false;
  bool showURLHint_ = false;
  bool modified_ = false;
  bool syncing_ = false;
  bool hot_ = false;
  // Kept while the window does not exist.
  int selStart_ = 0, selLength_ = 0;
};

class TRichEdit : public TCustomRichEdit {
  NV_OBJET(TRichEdit, TCustomRichEdit);

 public:
  using TCustomRichEdit::TCustomRichEdit;
};

}  // namespace forms
