// The style engine's stand-in: themes and who paints which part of a control.
//
// - A theme is a name, a painter (light or dark) and a colour table: the
//   system colours ($FF0000xx, which ColorToRGB resolves through the active
//   theme) and the colours of the theme's own elements. Themes come from our
//   own theme files (text, see ReadThemeText), two of them built in under the
//   resource names "THEME_NV" (light) and "THEME_NVSOMBRE" (dark). No theme
//   active is the system's own look ("Windows"): the light painter and the
//   light system colours.
// - Style hooks: a control class is given a hook class (RegisterStyleHook,
//   reference counted per pair; the nearest registered ancestor class
//   counts). While a theme is active, a windowed control whose StyleElements
//   are not empty gets an instance of its hook, which sees the control's
//   messages first; a hook restyles the parts its control leaves to the style
//   (seFont, seClient, seBorder): the plain TStyleHook restyles nothing.
// - The painters draw the standard parts (buttons, check marks, frames,
//   tabs, progress bars, tool buttons, menus, hints) with the system's
//   geometry on any canvas.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Canvas.h"

namespace forms {

NV_RESOURCESTRING(SStyleFileInvalid, u"Fichier de thème non valide (ligne %d) : %s");
NV_RESOURCESTRING(SStyleNotFound, u"Thème « %s » introuvable");
NV_RESOURCESTRING(SStyleResourceNotFound, u"Ressource de thème « %s » introuvable");
NV_RESOURCESTRING(SStyleDuplicate, u"Un thème nommé « %s » est déjà chargé");

NV_EXCEPTION_CLASS(EStyleEngineException, Exception);

// The painter a theme draws with.
NV_ENUM(TThemePainterKind, tpLight, tpDark);

// The colours of a theme's own elements (beside the system colours).
NV_ENUM(TStyleColor, scButtonFace, scButtonFaceHot, scButtonFacePressed, scButtonFaceDisabled, scButtonBorder,
        scButtonBorderHot, scButtonBorderPressed, scButtonBorderDefault, scButtonText, scButtonTextDisabled,
        scEditBorder, scEditBorderHot, scEditBorderFocused, scEditBorderDisabled, scCheckBorder, scCheckFace,
        scCheckMark, scTabFace, scTabFaceSelected, scTabFaceHot, scTabBorder, scProgressTrack, scProgressBar,
        scProgressBarError, scProgressBarPaused, scToolButtonHot, scToolButtonPressed, scToolButtonBorder,
        scMenuFace, scMenuSelected, scMenuSelectedText, scMenuBar, scMenuSeparator, scFocusBorder, scHintFace,
        scHintBorder, scHintText, scGroupBorder, scSplitter, scScrollBarTrack, scScrollBarThumb);

inline constexpr int SystemColourCount = 25;
inline constexpr int StyleColourCount = static_cast<int>(scScrollBarThumb) + 1;

// A theme: what a theme file holds.
struct TThemeData {
  String Name;
  TThemePainterKind Painter = tpLight;
  TColor System[SystemColourCount] = {};
  TColor Style[StyleColourCount] = {};
};

// Reads a theme file's text:
//   [Theme]          Name=<name>  Painter=Light|Dark
//   [SystemColors]   clBtnFace=$00F0F0F0 ...   (a colour's name, as ColorToString writes it)
//   [StyleColors]    ButtonFace=$00E1E1E1 ...  (an element's name without "sc")
// Blank lines and lines starting with ';' or '#' are skipped; values are
// "$" and up to eight hexadecimal digits, or a decimal number. A colour a
// file leaves out keeps the light theme's. Anything else (an unknown
// section or name, a bad value, no name) raises EStyleEngineException
// with the line.
TThemeData ReadThemeText(StringView text);
// The text that ReadThemeText reads back to the same theme.
String WriteThemeText(const TThemeData& theme);
// The light theme's colours (the system's own look), and the dark theme's.
const TThemeData& LightTheme();
const TThemeData& DarkTheme();

class TStyleHook;

// A hook class: what RegisterStyleHook takes (StyleHookClass<THook>()).
struct TStyleHookClass {
  const TClasse* Classe;
  std::function<TStyleHook*(TWinControl*)> Create;
};

class TStyleManager {
 public:
  // ---- Themes
  // Loads a theme file (EStyleEngineException for unreadable or invalid
  // bytes, or a name already loaded); answers its name.
  static String LoadFromFile(const String& path);
  // The built-in themes: "THEME_NV" (light) and "THEME_NVSOMBRE" (dark); the
  // type is "VCLSTYLE".
  static String LoadFromResource(StringView name, StringView type = u"VCLSTYLE");
  static String LoadFromText(StringView text);
  // Makes a loaded theme active (the system's own look: "Windows");
  // EStyleEngineException for an unknown name. Every window repaints.
  static void SetStyle(StringView name);
  static bool TrySetStyle(StringView name);
  static String ActiveStyleName();
  // A theme other than the system's own look is active.
  static bool IsCustomStyleActive();
  static std::vector<String> StyleNames();
  static const TThemeData& ActiveTheme();
  // Back to the system's look, every loaded theme forgotten (tests, shut-down).
  static void Reset();

  // ---- Style hooks
  static void RegisterStyleHook(const TClasse* controlClass, const TStyleHookClass& hook);
  static void UnRegisterStyleHook(const TClasse* controlClass, const TStyleHookClass& hook);
  // The hook class for a control class (its nearest registered ancestor's), or none.
  static const TStyleHookClass* StyleHookFor(const TClasse* controlClass);
  // The layer's own hooks for its standard controls (once).
  static void RegisterStandardHooks();
};

// A hook: sees a windowed control's messages first while a theme is active.
class TStyleHook : public TObject {
  NV_OBJET(TStyleHook, TObject);

 public:
  explicit TStyleHook(TWinControl* control) : control_(control) {}
  TWinControl* Control() const { return control_; }
  // Answers whether the hook handled the message (the control does not see it then).
  virtual bool HandleMessage(TMessage& message);
  // Whether the style paints this part of the control (the control's
  // StyleElements allowing it). The plain hook restyles nothing.
  virtual bool Restyles(TStyleElement element) const;
  // The hook paints the client area in place of the control (PaintBackground, then Paint).
  virtual bool OverridePaint() const { return false; }
  virtual void PaintBackground(TCanvas& canvas);
  virtual void Paint(TCanvas& canvas);

 protected:
  virtual void WndProc(TMessage& message);
  bool handled_ = false;

 private:
  TWinControl* control_;
};

template <class H>
const TStyleHookClass& StyleHookClass() {
  static const TStyleHookClass c{ClasseDe<H>(), [](TWinControl* control) -> TStyleHook* { return new H(control); }};
  return c;
}

// The hooks of the standard controls: the style paints what StyleElements leave it.
class TRestylingHook : public TStyleHook {
  NV_OBJET(TRestylingHook, TStyleHook);

 public:
  using TStyleHook::TStyleHook;
  bool Restyles(TStyleElement element) const override;
};

#define NV_STANDARD_STYLE_HOOK(Name)  \
  class Name : public TRestylingHook { \
    NV_OBJET(Name, TRestylingHook);    \
                                       \
   public:                             \
    using TRestylingHook::TRestylingHook; \
  }
NV_STANDARD_STYLE_HOOK(TButtonStyleHook);
NV_STANDARD_STYLE_HOOK(TEditStyleHook);
NV_STANDARD_STYLE_HOOK(TCheckBoxStyleHook);
NV_STANDARD_STYLE_HOOK(TRadioButtonStyleHook);
NV_STANDARD_STYLE_HOOK(TListBoxStyleHook);
NV_STANDARD_STYLE_HOOK(TTabControlStyleHook);
NV_STANDARD_STYLE_HOOK(TScrollBoxStyleHook);
NV_STANDARD_STYLE_HOOK(TToolBarStyleHook);
NV_STANDARD_STYLE_HOOK(TPanelStyleHook);
NV_STANDARD_STYLE_HOOK(TGroupBoxStyleHook);
NV_STANDARD_STYLE_HOOK(TFormStyleHook);
NV_STANDARD_STYLE_HOOK(TTrackBarStyleHook);
NV_STANDARD_STYLE_HOOK(TScrollBarStyleHook);
#undef NV_STANDARD_STYLE_HOOK

// The combo box's hook: its drop-down list's messages go through
// ListBoxWndProc (which answers whether it handled one).
class TComboBoxStyleHook : public TRestylingHook {
  NV_OBJET(TComboBoxStyleHook, TRestylingHook);

 public:
  using TRestylingHook::TRestylingHook;
  virtual bool ListBoxWndProc(TMessage& message);
};

// The progress bar's hook paints the whole bar: frame, then PaintBar.
class TProgressBarStyleHook : public TRestylingHook {
  NV_OBJET(TProgressBarStyleHook, TRestylingHook);

 public:
  using TRestylingHook::TRestylingHook;
  bool OverridePaint() const override;
  void Paint(TCanvas& canvas) override;
  // The filled part.
  virtual void PaintBar(TCanvas& canvas);
  // The frame and the track.
  virtual void PaintFrame(TCanvas& canvas);
};

// ---- Who paints: a theme is active, the control leaves the part to the
// style and its hook restyles it.
bool StylePaints(TControl* control, TStyleElement element);
// The hook of a windowed control while a theme is active and its
// StyleElements are not empty (made on first use), or none.
TStyleHook* StyleHookOf(TWinControl* control);
// A control goes away: its hook goes with it.
void ForgetStyleHook(TWinControl* control);
// A colour of the active theme's own elements.
TColor StyleColor(TStyleColor element);
// `own` when the control paints the part itself, else the theme's element colour.
TColor ControlColor(TControl* control, TStyleElement element, TColor own, TStyleColor themed);

// ---- The painters
struct TButtonDrawState {
  bool Hot = false, Pressed = false, Focused = false, Default = false, Disabled = false;
};
NV_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed);
struct TCheckDrawState {
  TCheckBoxState State = cbUnchecked;
  bool Hot = false, Pressed = false, Disabled = false;
};
NV_ENUM(TArrowDirection, adUp, adDown, adLeft, adRight);
NV_ENUM(TProgressBarState, pbsNormal, pbsError, pbsPaused);

class TThemePainter {
 public:
  virtual ~TThemePainter() = default;
  virtual TThemePainterKind Kind() const = 0;
  // A push button's face and border over `r` (the face in `face`, clDefault: the theme's).
  virtual void DrawButton(TCanvas& c, const TRect& r, const TButtonDrawState& s, TColor face) = 0;
  // The box of a check box (13 x 13 at 96 PPI, scaled with `ppi`), centred in `r`.
  virtual void DrawCheckBox(TCanvas& c, const TRect& r, const TCheckDrawState& s, int ppi) = 0;
  virtual void DrawRadioButton(TCanvas& c, const TRect& r, const TCheckDrawState& s, int ppi) = 0;
  // The frame of a group box around `r`, broken for the caption over `caption`.
  virtual void DrawGroupFrame(TCanvas& c, const TRect& r, const TRect& caption) = 0;
  // A bevel edge: raised or lowered, one pixel per line.
  virtual void DrawBevel(TCanvas& c, const TRect& r, bool raised) = 0;
  // An edit's frame (`width` pixels: 1 or 2).
  virtual void DrawEditFrame(TCanvas& c, const TRect& r, int width, bool focused, bool hot, bool disabled) = 0;
  virtual void DrawTab(TCanvas& c, const TRect& r, bool selected, bool hot, bool disabled) = 0;
  virtual void DrawTabPane(TCanvas& c, const TRect& r) = 0;
  virtual void DrawProgressTrack(TCanvas& c, const TRect& r) = 0;
  virtual void DrawProgressBar(TCanvas& c, const TRect& r, TProgressBarState state) = 0;
  // A track bar's channel (the groove the thumb slides in) and its thumb.
  virtual void DrawTrackChannel(TCanvas& c, const TRect& r) = 0;
  virtual void DrawTrackThumb(TCanvas& c, const TRect& r, bool hot, bool pressed, bool disabled) = 0;
  virtual void DrawToolButton(TCanvas& c, const TRect& r, bool hot, bool pressed, bool checked) = 0;
  virtual void DrawMenuItem(TCanvas& c, const TRect& r, bool selected) = 0;
  virtual void DrawMenuSeparator(TCanvas& c, const TRect& r) = 0;
  virtual void DrawHint(TCanvas& c, const TRect& r) = 0;
  virtual void DrawSplitter(TCanvas& c, const TRect& r) = 0;
  // A filled triangle in `colour`, centred in `r`.
  virtual void DrawArrow(TCanvas& c, const TRect& r, TArrowDirection direction, TColor colour, int size) = 0;
  // A check mark (menus, check boxes) in `colour`, centred in `r`.
  virtual void DrawCheckMark(TCanvas& c, const TRect& r, TColor colour, int size) = 0;
  virtual void DrawFocusRect(TCanvas& c, const TRect& r) = 0;
};

// The painter of the active theme (the light one for the system's look).
TThemePainter& ThemePainter();
TThemePainter& LightThemePainter();
TThemePainter& DarkThemePainter();

}  // namespace forms
