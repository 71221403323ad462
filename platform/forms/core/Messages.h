// Window messages of the form library: Windows' numbers for WM_* (so that the
// private numbers the system posts never meet them), the library's component
// notifications (CM_*) and reflected messages (CN_*) in a block from $B000,
// virtual-key codes, and TMessage, what WndProc and the message handlers see.
#pragma once

#include <cstdint>

#include "platform/forms/core/Types.h"
#include "platform/loop/Messages.h"

namespace forms {

using LRESULT = intptr_t;

// The field order is part of the contract: callers fill it by position, as in TMessage{WM_PAINT,
// 0, 0, 0}. Result starts at 0, so what an untouched answer means depends on how each message
// reads 0.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// Takes bits 0 to 15 as unsigned: 0x00070005 gives 5, and HiWord of the same value gives 7.
constexpr uint16_t LoWord(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
constexpr uint16_t HiWord(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
// Each value is cut to 16 bits before packing, so a negative low half cannot spill into the high
// one: MakeLParam(-5, 10) gives 0x000AFFFB. Values outside -32768..32767 wrap and cannot be read
// back.
constexpr LPARAM MakeLParam(int lo, int hi) {
  return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(lo))) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16));
}
// Signed coordinates packed in an lParam.
constexpr int XFromLParam(LPARAM l) { return static_cast<int16_t>(LoWord(static_cast<uintptr_t>(l))); }
// The int16_t cast restores the sign. A point 20 pixels above the origin is packed as 0xFFEC and
// comes back as -20; plain HiWord would give 65516. Coordinates can well be negative, for instance
// while the mouse is captured outside the control.
constexpr int YFromLParam(LPARAM l) { return static_cast<int16_t>(HiWord(static_cast<uintptr_t>(l))); }

// ---- Window messages (Windows' numbers)
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
// WParam carries the handle that had the focus before, or 0. It is sent only if the focus still
// belongs to this window after the previous one has handled WM_KILLFOCUS, so a handler there that
// moves the focus elsewhere suppresses it.
inline constexpr UINT WM_SETFOCUS = 0x0007;
// WParam carries the handle taking the focus, or 0 for none. The focus record has already moved
// when this arrives, so FocusedWindowControl no longer answers the receiver.
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
// Comes from the paint queue with all parameters 0, one window per call of PaintOneQueued, and
// only to controls that are showing and exposed.
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_NCCALCSIZE = 0x0083;
// Answered with one of the HT* values below.
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
// The non-client mouse messages mirror the client ones at a distance of 0x0160, from the move to
// the middle double click: 0x00A1 + 0x0160 = 0x0201, WM_LBUTTONDOWN. The wheel has no such twin
// here.
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCRBUTTONUP = 0x00A5;
inline constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
inline constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
inline constexpr UINT WM_NCMBUTTONUP = 0x00A8;
inline constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
// WParam holds a character here, but a virtual-key code in the key-down and key-up messages; the
// two number ranges overlap.
inline constexpr UINT WM_CHAR = 0x0102;
// The SYS variants are for keys pressed with Alt held; a handler of WM_KEYDOWN alone does not see
// those.
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
// Each button takes three numbers in a row, down, up and double click: left from 0x0201, right
// from 0x0204, middle from 0x0207.
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_DPICHANGED = 0x02E0;

// WM_SIZE kinds, WM_ACTIVATE states, WM_SYSCOMMAND codes, hit-test answers.
inline constexpr WPARAM SIZE_RESTORED = 0;
// The three kinds are plain values in WParam, not flags, so compare them with ==.
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM WA_CLICKACTIVE = 2;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_MOVE = 0xF010;
// Two answers are negative, so a hit-test result has to stay in a signed type; HTNOWHERE is 0,
// which makes a test for non-zero accept the negative ones too.
inline constexpr LRESULT HTERROR = -2;
inline constexpr LRESULT HTTRANSPARENT = -1;
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTSYSMENU = 3;
inline constexpr LRESULT HTMENU = 5;
inline constexpr LRESULT HTHSCROLL = 6;
inline constexpr LRESULT HTVSCROLL = 7;
inline constexpr LRESULT HTBORDER = 18;
inline constexpr LRESULT HTHELP = 21;

// WM_NCCALCSIZE's parameters: the window's rectangle (parent client
// coordinates) in rgrc[0], which the handler turns into the client's.
struct TNCCalcSizeParams {
  // Only the first rectangle is described above; the array has three because that is the shape of
  // Windows' own record.
  TRect rgrc[3];
};

// Scroll bars: which one, the codes of WM_HSCROLL / WM_VSCROLL, and
// SetScrollInfo's record.
inline constexpr int SB_HORZ = 0;
// These name a bar, while the WPARAM codes below name an action. Both start at 0, so the compiler
// will not notice one used for the other in a comparison.
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;
inline constexpr WPARAM SB_LINEUP = 0;
// The vertical and horizontal names share one value, so the code alone does not give the
// direction: the message does, WM_HSCROLL or WM_VSCROLL. A switch cannot list both names of a
// pair, as duplicate case labels do not compile.
inline constexpr WPARAM SB_LINELEFT = 0;
inline constexpr WPARAM SB_LINEDOWN = 1;
inline constexpr WPARAM SB_LINERIGHT = 1;
inline constexpr WPARAM SB_PAGEUP = 2;
inline constexpr WPARAM SB_PAGELEFT = 2;
inline constexpr WPARAM SB_PAGEDOWN = 3;
inline constexpr WPARAM SB_PAGERIGHT = 3;
// The final position when the thumb is let go; SB_THUMBTRACK comes repeatedly during the drag.
inline constexpr WPARAM SB_THUMBPOSITION = 4;
inline constexpr WPARAM SB_THUMBTRACK = 5;
inline constexpr WPARAM SB_TOP = 6;
inline constexpr WPARAM SB_LEFT = 6;
inline constexpr WPARAM SB_BOTTOM = 7;
inline constexpr WPARAM SB_RIGHT = 7;
inline constexpr WPARAM SB_ENDSCROLL = 8;
inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
// 1 + 2 + 4 + 0x10 = 0x17. SIF_DISABLENOSCROLL is left out because it is an option, not a field to
// read or write, so it has to be added explicitly.
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
// fMask starts at 0, which selects no field, so a caller must set it for the others to count.
// nPage is unsigned while its neighbours are signed: nMax - nPage with 5 and 10 gives a huge
// number rather than -5, so convert nPage to int first.
struct TScrollInfo {
  UINT cbSize = sizeof(TScrollInfo);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};

// WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
// These answers are bits to be combined: a control that wants both arrows and Tab answers 0x0001 |
// 0x0002 = 0x0003. Test them with &.
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;

// Mouse-message key states (wParam).
inline constexpr WPARAM MK_LBUTTON = 0x0001;
// Bits as well: a left drag with Ctrl held gives 0x0001 | 0x0008 = 0x0009, so comparing with ==
// MK_LBUTTON would miss it.
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;
// The turn of one wheel notch. It is a signed int so that dividing a signed turn keeps its sign:
// -240 / 120 = -2, two notches the other way.
inline constexpr int WHEEL_DELTA = 120;

// Button messages.
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
// Listed ahead of BM_GETSTATE although its number is higher; the setter is 0x00F3 and the getter
// 0x00F2.
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr WPARAM BST_UNCHECKED = 0;
inline constexpr WPARAM BST_CHECKED = 1;
inline constexpr WPARAM BST_INDETERMINATE = 2;
// The first three values are alternatives in the low two bits, while this one and BST_FOCUS are
// flags on top: checked with the focus is 1 | 8 = 9. Mask with 3 before comparing the check state.
inline constexpr WPARAM BST_PUSHED = 4;
inline constexpr WPARAM BST_FOCUS = 8;

// Edit messages.
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
inline constexpr UINT EM_POSFROMCHAR = 0x00D6;
inline constexpr UINT EM_CHARFROMPOS = 0x00D7;
inline constexpr UINT EM_SETCUEBANNER = 0x1501;

// Combo box messages and notifications (CN_COMMAND, high word of wParam).
inline constexpr UINT CB_GETEDITSEL = 0x0140;
// Combo box and list box messages have separate numbers for the same operations, 0x0143 here
// against 0x0180 for LB_ADDSTRING, so code shared by both controls has to choose by control type.
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_SETITEMHEIGHT = 0x0153;
inline constexpr UINT CB_GETITEMHEIGHT = 0x0154;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
inline constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
inline constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
// Serves both as failure and as "no selection". Keep the answer signed: put in a uint16_t it would
// read 65535, which looks like an index.
inline constexpr LRESULT CB_ERR = -1;
// Taken from the high word of wParam: 0x00070005 has HiWord 7, CBN_DROPDOWN, and 5 in the low
// word. Comparing the whole wParam with a CBN_* value works only when the low word is 0.
inline constexpr WPARAM CBN_SELCHANGE = 1;
inline constexpr WPARAM CBN_DBLCLK = 2;
inline constexpr WPARAM CBN_EDITCHANGE = 5;
inline constexpr WPARAM CBN_DROPDOWN = 7;
inline constexpr WPARAM CBN_CLOSEUP = 8;
inline constexpr WPARAM CBN_SELENDOK = 9;
inline constexpr WPARAM CBN_SELENDCANCEL = 10;

// List box messages.
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETSEL = 0x0185;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETSEL = 0x0187;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_GETSELCOUNT = 0x0190;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMRECT = 0x0198;
inline constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
inline constexpr UINT LB_ITEMFROMPOINT = 0x01A9;
// Same value and same care as CB_ERR: compare against it before using an answer as an index.
inline constexpr LRESULT LB_ERR = -1;

// Scroll bar control messages.
inline constexpr UINT SBM_SETPOS = 0x00E0;
inline constexpr UINT SBM_GETPOS = 0x00E1;
inline constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
inline constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

// Progress bar messages (PBM_GETORIENTATION is the layer's: 1 when vertical).
inline constexpr UINT PBM_SETRANGE = 0x0401;
// Progress bars and track bars both number their messages from 0x0400 up and collide: 0x0401 is
// PBM_SETRANGE for one and TBM_GETRANGEMIN for the other, 0x0405 is PBM_STEPIT and TBM_SETPOS. The
// number means something only together with the control that receives it, so never handle these in
// a class common to both.
inline constexpr UINT PBM_SETPOS = 0x0402;
inline constexpr UINT PBM_DELTAPOS = 0x0403;
inline constexpr UINT PBM_SETSTEP = 0x0404;
inline constexpr UINT PBM_STEPIT = 0x0405;
inline constexpr UINT PBM_GETRANGE = 0x0407;
inline constexpr UINT PBM_GETPOS = 0x0408;
inline constexpr UINT PBM_SETSTATE = 0x0410;
inline constexpr UINT PBM_GETSTATE = 0x0411;
inline constexpr UINT PBM_GETORIENTATION = 0x04F0;
// The states start at 1, so 0 is not a state.
inline constexpr int PBST_NORMAL = 1;
inline constexpr int PBST_ERROR = 2;
inline constexpr int PBST_PAUSED = 3;

// Track bar messages and the codes of its WM_HSCROLL / WM_VSCROLL.
inline constexpr UINT TBM_GETPOS = 0x0400;
inline constexpr UINT TBM_GETRANGEMIN = 0x0401;
inline constexpr UINT TBM_GETRANGEMAX = 0x0402;
inline constexpr UINT TBM_SETPOS = 0x0405;
inline constexpr UINT TBM_SETRANGEMIN = 0x0407;
inline constexpr UINT TBM_SETRANGEMAX = 0x0408;
inline constexpr UINT TBM_SETPAGESIZE = 0x0415;
inline constexpr UINT TBM_GETPAGESIZE = 0x0416;
inline constexpr UINT TBM_SETLINESIZE = 0x0417;
inline constexpr UINT TBM_GETLINESIZE = 0x0418;
inline constexpr UINT TBM_GETTHUMBRECT = 0x0419;
inline constexpr UINT TBM_GETCHANNELRECT = 0x041A;
// Codes 0 to 8 match the SB_* ones value for value, so a scroll handler can decode either set; the
// message's sender tells a track bar from a scroll bar.
inline constexpr WPARAM TB_LINEUP = 0;
inline constexpr WPARAM TB_LINEDOWN = 1;
inline constexpr WPARAM TB_PAGEUP = 2;
inline constexpr WPARAM TB_PAGEDOWN = 3;
inline constexpr WPARAM TB_THUMBPOSITION = 4;
inline constexpr WPARAM TB_THUMBTRACK = 5;
inline constexpr WPARAM TB_TOP = 6;
inline constexpr WPARAM TB_BOTTOM = 7;
inline constexpr WPARAM TB_ENDTRACK = 8;

// Owner drawing: what WM_DRAWITEM / CN_DRAWITEM carry.
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
// The actions are bits, so one request may carry several, while the ODT_* types above are single
// values: 3 there is a combo box, not a menu with a list box.
inline constexpr UINT ODA_DRAWENTIRE = 1;
inline constexpr UINT ODA_SELECT = 2;
inline constexpr UINT ODA_FOCUS = 4;
// State bits for itemState: a selected item with the focus has 0x0001 | 0x0010 = 0x0011.
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;
inline constexpr UINT ODS_DEFAULT = 0x0020;
inline constexpr UINT ODS_HOTLIGHT = 0x0040;
inline constexpr UINT ODS_NOACCEL = 0x0100;
inline constexpr UINT ODS_NOFOCUSRECT = 0x0200;
inline constexpr UINT ODS_COMBOBOXEDIT = 0x1000;
// itemID is unsigned, so an index of -1, Windows' sign for no item, arrives as the largest UINT
// and must be tested before it is used as an index. Test itemState and itemAction with &, since
// several bits may be set.
struct TDrawItemStruct {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = 0;
  uintptr_t hDC = 0;
  TRect rcItem;
  uintptr_t itemData = 0;
};
// Works in both directions: the sender identifies the item and the handler writes itemWidth and
// itemHeight back. It has no state or drawing surface, because measuring precedes drawing.
struct TMeasureItemStruct {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  uintptr_t itemData = 0;
};

// ---- The form library's component notifications.
inline constexpr UINT CM_BASE = 0xB000;
// The offsets have gaps and are not listed in order throughout, so look through the whole block
// before taking a new one. The highest, +90, gives 0xB05A, well below the reflected messages at
// 0xBC00.
inline constexpr UINT CM_ACTIVATE = CM_BASE + 0;
inline constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
inline constexpr UINT CM_CANCELMODE = CM_BASE + 4;
inline constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
inline constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
inline constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
inline constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
inline constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
inline constexpr UINT CM_HITTEST = CM_BASE + 10;
inline constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
inline constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
inline constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
inline constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
inline constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
inline constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
inline constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
inline constexpr UINT CM_MENUCHANGED = CM_BASE + 21;
inline constexpr UINT CM_BUTTONPRESSED = CM_BASE + 24;
inline constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
inline constexpr UINT CM_ENTER = CM_BASE + 26;
inline constexpr UINT CM_EXIT = CM_BASE + 27;
inline constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;
// When it comes through the message queue, the form's MainWndProc sees it first and then the form
// is deleted, unless it is modal. Nothing may use the form after that.
inline constexpr UINT CM_RELEASE = CM_BASE + 33;
inline constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
inline constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
inline constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 41;
inline constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 45;
inline constexpr UINT CM_CHILDKEY = CM_BASE + 47;
inline constexpr UINT CM_DRAG = CM_BASE + 48;
// LParam points to a THintInfo that the control may edit in place; it belongs to the sender and
// lives only for the call. The answer 0 lets the hint show, so a control that ignores the message
// agrees.
inline constexpr UINT CM_HINTSHOW = CM_BASE + 49;
inline constexpr UINT CM_INVALIDATE = CM_BASE + 54;
inline constexpr UINT CM_CONTROLCHANGE = CM_BASE + 56;
inline constexpr UINT CM_MOUSEWHEEL = CM_BASE + 67;
inline constexpr UINT CM_PARENTBIDIMODECHANGED = CM_BASE + 70;
inline constexpr UINT CM_SYSCOLORCHANGE = CM_BASE + 36;
inline constexpr UINT CM_BORDERCHANGED = CM_BASE + 59;
inline constexpr UINT CM_STYLECHANGED = CM_BASE + 60;
// LParam is the action. Exactly 1 counts as handled; any other answer passes it on from the active
// form to the main form. CM_ACTIONEXECUTE works the same way.
inline constexpr UINT CM_ACTIONUPDATE = CM_BASE + 63;
inline constexpr UINT CM_ACTIONEXECUTE = CM_BASE + 64;
// LParam points to the int holding the pause in milliseconds, which the control may overwrite;
// WParam is 1 when a hint was already active, else 0. The sender does not look at the answer.
inline constexpr UINT CM_HINTSHOWPAUSE = CM_BASE + 65;
inline constexpr UINT CM_POPUPHWNDDESTROY = CM_BASE + 66;
inline constexpr UINT CM_CUSTOMSTYLECHANGED = CM_BASE + 90;

// ---- Reflected messages: a message a window sends its parent, sent back to the control.
inline constexpr UINT CN_BASE = 0xBC00;
// The offset is the original message number: 0xBC00 + 0x0111 = 0xBD11, and subtracting CN_BASE
// gives WM_COMMAND back. Only numbers below 0x0400 fit, since 0xC000 is where Windows' registered
// messages begin.
inline constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
inline constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
inline constexpr UINT CN_KEYUP = CN_BASE + WM_KEYUP;
inline constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;
inline constexpr UINT CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
inline constexpr UINT CN_SYSCHAR = CN_BASE + WM_SYSCHAR;
inline constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
inline constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
// The offset is WM_DRAWITEM's number written out, and the next one is WM_MEASUREITEM's; change
// either pair together.
inline constexpr UINT CN_DRAWITEM = CN_BASE + 0x002B;
inline constexpr UINT CN_MEASUREITEM = CN_BASE + 0x002C;

// ---- Virtual keys.
inline constexpr uint16_t VK_LBUTTON = 0x01;
inline constexpr uint16_t VK_RBUTTON = 0x02;
inline constexpr uint16_t VK_CANCEL = 0x03;
inline constexpr uint16_t VK_MBUTTON = 0x04;
inline constexpr uint16_t VK_BACK = 0x08;
inline constexpr uint16_t VK_TAB = 0x09;
inline constexpr uint16_t VK_CLEAR = 0x0C;
inline constexpr uint16_t VK_RETURN = 0x0D;
inline constexpr uint16_t VK_SHIFT = 0x10;
inline constexpr uint16_t VK_CONTROL = 0x11;
// The Alt key.
inline constexpr uint16_t VK_MENU = 0x12;
inline constexpr uint16_t VK_PAUSE = 0x13;
inline constexpr uint16_t VK_CAPITAL = 0x14;
inline constexpr uint16_t VK_ESCAPE = 0x1B;
inline constexpr uint16_t VK_SPACE = 0x20;
// Page Up; VK_NEXT is Page Down.
inline constexpr uint16_t VK_PRIOR = 0x21;
inline constexpr uint16_t VK_NEXT = 0x22;
inline constexpr uint16_t VK_END = 0x23;
inline constexpr uint16_t VK_HOME = 0x24;
inline constexpr uint16_t VK_LEFT = 0x25;
inline constexpr uint16_t VK_UP = 0x26;
inline constexpr uint16_t VK_RIGHT = 0x27;
inline constexpr uint16_t VK_DOWN = 0x28;
inline constexpr uint16_t VK_EXECUTE = 0x2B;
inline constexpr uint16_t VK_INSERT = 0x2D;
// As a character 0x2E is the full stop, so compare VK_* codes with key messages only: in WM_CHAR
// this value means a typed ".", not Delete.
inline constexpr uint16_t VK_DELETE = 0x2E;
inline constexpr uint16_t VK_LWIN = 0x5B;
inline constexpr uint16_t VK_APPS = 0x5D;
inline constexpr uint16_t VK_F4 = 0x73;
// The keypad digits follow on from here, so digit n is VK_NUMPAD0 + n: 7 is 0x67. The last, 0x69,
// lies just below VK_MULTIPLY.
inline constexpr uint16_t VK_NUMPAD0 = 0x60;
inline constexpr uint16_t VK_MULTIPLY = 0x6A;
inline constexpr uint16_t VK_ADD = 0x6B;
inline constexpr uint16_t VK_SUBTRACT = 0x6D;
inline constexpr uint16_t VK_DECIMAL = 0x6E;
inline constexpr uint16_t VK_DIVIDE = 0x6F;
// Function key n is VK_F1 + n - 1, so F5, which has no name here, is 0x74.
inline constexpr uint16_t VK_F1 = 0x70;
inline constexpr uint16_t VK_F10 = 0x79;
inline constexpr uint16_t VK_F11 = 0x7A;
inline constexpr uint16_t VK_F12 = 0x7B;
inline constexpr uint16_t VK_NUMLOCK = 0x90;
inline constexpr uint16_t VK_SCROLL = 0x91;

// The key data of a key message (lParam) says whether Alt was down (bit 29).
inline constexpr LPARAM AltMask = 0x20000000;

}  // namespace forms
