/*
 * Keeps the loaded themes, tracks which one is active and paints the standard parts of controls in
 * its colours. Theme text is parsed into a TThemeData, appended to one shared state, and later
 * selected by its index there, with -1 for the system's look. A change of selection raises a
 * generation number, swaps the system colour table and then tells the controls of each form, so a
 * hook cached for a control is made again when next asked for. The painters hold no state: they
 * read the active theme's colours while drawing, so the same two objects serve every theme of
 * their kind.
 */
#include "platform/forms/controls/Themes.h"

#include <algorithm>
#include <map>

#include "platform/forms/core/Form.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/graphics/Graphic.h"
#include "platform/forms/qt/Backend.h"

namespace forms {

// ---------------------------------------------------------------------------
// Theme data

namespace {

// The position in the table is the TStyleColor value, so the rows must keep the order of the
// enumeration. A missing row would still compile: the later colours would move up one place and
// the last would be zero. The low byte is red, as in 0x2626DA, the red of ProgressBarError.
constexpr TColor kLightStyle[StyleColourCount] = {
    0xE1E1E1,  // ButtonFace
    0xFBF1E5,  // ButtonFaceHot
    0xF7E4CC,  // ButtonFacePressed
    0xCCCCCC,  // ButtonFaceDisabled
    0xADADAD,  // ButtonBorder
    0xD77800,  // ButtonBorderHot
    0x995400,  // ButtonBorderPressed
    0xD77800,  // ButtonBorderDefault
    0x000000,  // ButtonText
    0x838383,  // ButtonTextDisabled
    0x7A7A7A,  // EditBorder
    0x171717,  // EditBorderHot
    0xD77800,  // EditBorderFocused
    0xCCCCCC,  // EditBorderDisabled
    0x333333,  // CheckBorder
    0xFFFFFF,  // CheckFace
    0x333333,  // CheckMark
    0xF0F0F0,  // TabFace
    0xFFFFFF,  // TabFaceSelected
    0xF9EAD8,  // TabFaceHot
    0xD9D9D9,  // TabBorder
    0xE6E6E6,  // ProgressTrack
    0x25B006,  // ProgressBar
    0x2626DA,  // ProgressBarError
    0x00B6DA,  // ProgressBarPaused
    0xFFF3E5,  // ToolButtonHot
    0xFFE8CC,  // ToolButtonPressed
    0xFFD199,  // ToolButtonBorder
    0xF2F2F2,  // MenuFace
    0xF7C991,  // MenuSelected
    0x000000,  // MenuSelectedText
    0xFFFFFF,  // MenuBar
    0xD7D7D7,  // MenuSeparator
    0x000000,  // FocusBorder
    0xE1FFFF,  // HintFace
    0x767676,  // HintBorder
    0x000000,  // HintText
    0xDCDCDC,  // GroupBorder
    0xF0F0F0,  // Splitter
    0xF0F0F0,  // ScrollBarTrack
    0xCDCDCD,  // ScrollBarThumb
};

// Row i is the system colour whose identifier is 0xFF000000 + i. Button face, for example, is row
// 15, thus identifier 0xFF00000F with the value 0x2D2D2D. Moving a row would give its colour to
// another identifier.
constexpr TColor kDarkSystem[SystemColourCount] = {
    0x3A3A3A,  // scroll bar
    0x000000,  // background
    0x2B2B2B,  // active caption
    0x202020,  // inactive caption
    0x2B2B2B,  // menu
    0x1E1E1E,  // window
    0x6B6B6B,  // window frame
    0xF0F0F0,  // menu text
    0xF0F0F0,  // window text
    0xFFFFFF,  // caption text
    0x3C3C3C,  // active border
    0x2B2B2B,  // inactive border
    0x252525,  // application workspace
    0x9E5A00,  // highlight
    0xFFFFFF,  // highlight text
    0x2D2D2D,  // button face
    0x1A1A1A,  // button shadow
    0x8A8A8A,  // grey text
    0xF0F0F0,  // button text
    0xA0A0A0,  // inactive caption text
    0x4A4A4A,  // button highlight
    0x101010,  // 3D dark shadow
    0x3C3C3C,  // 3D light
    0xF0F0F0,  // info text
    0x2B2B2B,  // info background
};

// Same order and length as kLightStyle, since both are indexed by TStyleColor: an element added to
// the enumeration needs a row in each.
constexpr TColor kDarkStyle[StyleColourCount] = {
    0x333333,  // ButtonFace
    0x454545,  // ButtonFaceHot
    0x5A5A5A,  // ButtonFacePressed
    0x2A2A2A,  // ButtonFaceDisabled
    0x555555,  // ButtonBorder
    0x8A8A8A,  // ButtonBorderHot
    0xAAAAAA,  // ButtonBorderPressed
    0xE08E3D,  // ButtonBorderDefault
    0xF0F0F0,  // ButtonText
    0x6D6D6D,  // ButtonTextDisabled
    0x6B6B6B,  // EditBorder
    0x9A9A9A,  // EditBorderHot
    0xE08E3D,  // EditBorderFocused
    0x3A3A3A,  // EditBorderDisabled
    0xC8C8C8,  // CheckBorder
    0x1E1E1E,  // CheckFace
    0xF0F0F0,  // CheckMark
    0x2B2B2B,  // TabFace
    0x1E1E1E,  // TabFaceSelected
    0x3A3A3A,  // TabFaceHot
    0x3F3F3F,  // TabBorder
    0x3A3A3A,  // ProgressTrack
    0x4AA316,  // ProgressBar
    0x4848E0,  // ProgressBarError
    0x0FA8D4,  // ProgressBarPaused
    0x3A3A3A,  // ToolButtonHot
    0x505050,  // ToolButtonPressed
    0x5A5A5A,  // ToolButtonBorder
    0x2B2B2B,  // MenuFace
    0x414141,  // MenuSelected
    0xFFFFFF,  // MenuSelectedText
    0x202020,  // MenuBar
    0x4A4A4A,  // MenuSeparator
    0xF0F0F0,  // FocusBorder
    0x2B2B2B,  // HintFace
    0x767676,  // HintBorder
    0xF0F0F0,  // HintText
    0x4A4A4A,  // GroupBorder
    0x2B2B2B,  // Splitter
    0x2B2B2B,  // ScrollBarTrack
    0x5A5A5A,  // ScrollBarThumb
};

// The two pointers carry no length, so they must point to complete tables of SystemColourCount and
// StyleColourCount entries. The colours are copied, so the result does not depend on the tables
// afterwards.
TThemeData MakeTheme(StringView name, TThemePainterKind painter, const TColor* system, const TColor* style) {
  TThemeData t;
  t.Name = String(name);
  t.Painter = painter;
  std::copy(system, system + SystemColourCount, t.System);
  std::copy(style, style + StyleColourCount, t.Style);
  return t;
}

// The element's name in theme files: the enumerator without "sc".
String StyleColourName(int index) { return TypeInfo<TStyleColor>()->ValueNames.at(static_cast<size_t>(index)).substr(2); }

// Being [[noreturn]] matters to ReadThemeText: code after a failed check may use the parsed value,
// and the case that only calls this needs no break.
[[noreturn]] void BadTheme(int line, StringView why) { throw EStyleEngineException(SStyleFileInvalid, line, String(why)); }

// Writes `out` only on success. Signs, inner blanks and a lone "$" are refused, as is an empty
// value.
bool ParseColourValue(StringView v, TColor& out) {
  if (v.empty()) return false;
  uint64_t value = 0;
  if (v[0] == u'$') {
    // The length counts the "$", so 2 to 9 characters mean one to eight digits, which fit in 32
    // bits.
    if (v.size() < 2 || v.size() > 9) return false;
    for (char16_t ch : v.substr(1)) {
      int d;
      if (ch >= u'0' && ch <= u'9') d = ch - u'0';
      else if (ch >= u'a' && ch <= u'f') d = ch - u'a' + 10;
      else if (ch >= u'A' && ch <= u'F') d = ch - u'A' + 10;
      else return false;
      // Each digit shifts the earlier ones up by one hexadecimal place: "$1A" gives 1, then 1 * 16
      // + 10 = 26.
      value = value * 16 + static_cast<uint64_t>(d);
    }
  } else {
    // Ten digits are enough for 4294967295, the largest 32-bit value, and too few to overflow the
    // 64-bit sum. Something like 9999999999 gets through here and is stopped by the range test
    // after the loop.
    if (v.size() > 10) return false;
    for (char16_t ch : v) {
      if (ch < u'0' || ch > u'9') return false;
      value = value * 10 + static_cast<uint64_t>(ch - u'0');
    }
    if (value > 0xFFFFFFFFull) return false;
  }
  // Values from $80000000 up turn negative here, which is why ReadThemeText tests for c < 0 as
  // well as for the upper limit.
  out = static_cast<TColor>(static_cast<uint32_t>(value));
  return true;
}

}  // namespace

// Built on the first call and never deleted, so the reference stays valid up to the end of the
// process, static destructors included.
const TThemeData& LightTheme() {
  static const TThemeData* t = new TThemeData(MakeTheme(u"Norvane Clair", tpLight, LightSystemColors(), kLightStyle));
  return *t;
}

const TThemeData& DarkTheme() {
  static const TThemeData* t = new TThemeData(MakeTheme(u"Norvane Sombre", tpDark, kDarkSystem, kDarkStyle));
  return *t;
}

// Reads line by line and stops at the first error by throwing, so a half-read theme is never
// returned. Sections may come in any order and more than once, and a key given twice keeps its
// last value.
TThemeData ReadThemeText(StringView text) {
  TThemeData theme = MakeTheme(u"", tpLight, LightSystemColors(), kLightStyle);
  enum class Section { None, Theme, System, Style } section = Section::None;
  bool named = false;
  int lineNo = 0;
  size_t pos = 0;
  // With <= rather than <, an empty text still makes one pass, so lineNo is 1 when the missing
  // name is reported.
  while (pos <= text.size()) {
    size_t end = text.find_first_of(u"\r\n", pos);
    if (end == StringView::npos) end = text.size();
    const String line = Trim(text.substr(pos, end - pos));
    ++lineNo;
    pos = end + 1;
    // Takes "\r\n" as one line end; otherwise each such pair would count as two lines and the line
    // numbers in the errors would be wrong. A lone "\r" or "\n" also ends a line.
    if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++pos;
    if (line.empty() || line[0] == u';' || line[0] == u'#') {
      if (end == text.size()) break;
      continue;
    }
    if (line.front() == u'[') {
      // A single "[" fails here too, since its last character is not "]". The line therefore has
      // at least two characters below, and size() - 2 cannot wrap round.
      if (line.back() != u']') BadTheme(lineNo, u"section non fermée");
      const String name = Trim(StringView(line).substr(1, line.size() - 2));
      if (SameText(name, u"Theme"))
        section = Section::Theme;
      else if (SameText(name, u"SystemColors"))
        section = Section::System;
      else if (SameText(name, u"StyleColors"))
        section = Section::Style;
      else
        BadTheme(lineNo, u"section inconnue « " + name + u" »");
    } else {
      // Splits at the first "=", so a value may itself contain one: "Name=A=B" gives the name
      // "A=B".
      const size_t eq = line.find(u'=');
      if (eq == String::npos) BadTheme(lineNo, u"« = » attendu");
      const String key = Trim(StringView(line).substr(0, eq));
      const String value = Trim(StringView(line).substr(eq + 1));
      switch (section) {
        case Section::None: BadTheme(lineNo, u"valeur hors section");
        case Section::Theme:
          if (SameText(key, u"Name")) {
            if (value.empty()) BadTheme(lineNo, u"nom vide");
            // The line is already trimmed, so this catches control characters inside the name,
            // such as a tab between two words.
            for (char16_t ch : value)
              if (ch < 0x20) BadTheme(lineNo, u"caractère de contrôle dans le nom");
            theme.Name = value;
            named = true;
          } else if (SameText(key, u"Painter")) {
            if (SameText(value, u"Light"))
              theme.Painter = tpLight;
            else if (SameText(value, u"Dark"))
              theme.Painter = tpDark;
            else
              BadTheme(lineNo, u"peintre inconnu « " + value + u" »");
          } else {
            BadTheme(lineNo, u"clé inconnue « " + key + u" »");
          }
          break;
        case Section::System: {
          TColor id;
          // Only identifiers from 0xFF000000 to 0xFF000018 pass, because their low byte becomes
          // the index into System. 0xFF00000F gives index 15, whereas 0xFF000019 would be index
          // 25, one past the end.
          if (!IdentToColor(key, id) || id >= 0 || (static_cast<uint32_t>(id) & 0xFF) >= SystemColourCount ||
              (static_cast<uint32_t>(id) & 0xFFFFFF00u) != 0xFF000000u)
            BadTheme(lineNo, u"couleur système inconnue « " + key + u" »");
          TColor c;
          // A table entry must be a plain colour up to 0xFFFFFF. A system colour identifier such
          // as $FF00000F parses but is refused, so no entry can refer to another one.
          if (!ParseColourValue(value, c) || c < 0 || c > 0xFFFFFF) BadTheme(lineNo, u"couleur non valide « " + value + u" »");
          theme.System[static_cast<uint32_t>(id) & 0xFF] = c;
          break;
        }
        case Section::Style: {
          int index = -1;
          // The names are derived from the enumerators, so a new element can be read without any
          // change here. The index stays -1 when none matches.
          for (int i = 0; i < StyleColourCount; ++i)
            if (SameText(key, StyleColourName(i))) index = i;
          if (index < 0) BadTheme(lineNo, u"élément inconnu « " + key + u" »");
          TColor c;
          if (!ParseColourValue(value, c) || c < 0 || c > 0xFFFFFF) BadTheme(lineNo, u"couleur non valide « " + value + u" »");
          theme.Style[index] = c;
          break;
        }
      }
    }
    if (end == text.size()) break;
  }
  if (!named) BadTheme(lineNo, u"le thème n'a pas de nom");
  return theme;
}

// Writes every colour, including those equal to the light theme's, so the text does not depend on
// the defaults that ReadThemeText starts from.
String WriteThemeText(const TThemeData& theme) {
  String out = u"[Theme]\r\nName=" + theme.Name + u"\r\nPainter=" + (theme.Painter == tpDark ? u"Dark" : u"Light") +
               u"\r\n[SystemColors]\r\n";
  // 0xFF000000 + i rebuilds the identifier from the index, the reverse of the low-byte mask in
  // ReadThemeText.
  for (int i = 0; i < SystemColourCount; ++i)
    out += ColorToString(static_cast<TColor>(0xFF000000u + static_cast<uint32_t>(i))) + u"=$" +
           IntToHex(static_cast<uint32_t>(theme.System[i]), 8) + u"\r\n";
  out += u"[StyleColors]\r\n";
  for (int i = 0; i < StyleColourCount; ++i)
    out += StyleColourName(i) + u"=$" + IntToHex(static_cast<uint32_t>(theme.Style[i]), 8) + u"\r\n";
  return out;
}

// ---------------------------------------------------------------------------
// The style manager

namespace {

// The hook class is recognised by its address, not its contents, so registering and unregistering
// must pass the same object. StyleHookClass<H>() gives one object per hook type and thus a stable
// address.
struct HookEntry {
  const TStyleHookClass* hook;
  int count;
};

struct StyleState {
  // Themes are only appended, and removed all at once by Reset, so `active` keeps pointing at the
  // same theme while others are loaded.
  std::vector<TThemeData> loaded;
  int active = -1;  // -1: the system's look
  std::map<const TClasse*, std::vector<HookEntry>> hooks;
  // Starts at 1 because a new HookSlot holds 0: the first request for a control's hook then finds
  // the slot out of date and makes the hook.
  uint64_t generation = 1;
  bool standardRegistered = false;
};

StyleState& State() {
  static auto* s = new StyleState;
  return *s;
}

// Has the same colours and painter as LightTheme but stays outside `loaded`. With the light theme
// selected, `active` is 0 or more and hooks are in use; with this look they are not.
const TThemeData& SystemLook() {
  static const TThemeData* t = new TThemeData(MakeTheme(u"Windows", tpLight, LightSystemColors(), kLightStyle));
  return *t;
}

// Every window shows the new colours: the wrapped widgets' palette, the
// hooks made again, each form and its controls told and repainted.
void StyleChanged() {
  StyleState& st = State();
  // Raised before any control is told, so that a control asking for its hook while handling
  // CM_STYLECHANGED gets a new one and not the one made for the previous style.
  ++st.generation;
  // The colours are switched ahead of the messages and repaints below, which would otherwise still
  // resolve system colours through the previous table. A null table stands for the system's look.
  SetSystemColorTable(st.active >= 0 ? st.loaded[static_cast<size_t>(st.active)].System : nullptr);
  qt::ApplyThemePalette();
  for (int i = 0; i < Screen()->FormCount(); ++i) {
    TCustomForm* form = Screen()->Forms(i);
    // The list starts with the form, so it gets the same three calls as its controls.
    std::vector<TWinControl*> all{form};
    form->GetTabOrderList(all);
    for (TWinControl* w : all) {
      w->Perform(CM_STYLECHANGED);
      w->FrameChanged();
      w->Invalidate();
    }
  }
}

// Names must differ by more than case, and "Windows" is reserved, because TrySetStyle finds a
// theme by name alone. Adding a theme does not activate it.
String AddTheme(TThemeData theme) {
  StyleState& st = State();
  for (const TThemeData& t : st.loaded)
    if (SameText(t.Name, theme.Name)) throw EStyleEngineException(SStyleDuplicate, theme.Name);
  if (SameText(theme.Name, u"Windows")) throw EStyleEngineException(SStyleDuplicate, theme.Name);
  st.loaded.push_back(std::move(theme));
  // The name is read from the stored theme, as `theme` has been moved from by now.
  return st.loaded.back().Name;
}

}  // namespace

String TStyleManager::LoadFromText(StringView text) { return AddTheme(ReadThemeText(text)); }

String TStyleManager::LoadFromFile(const String& path) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadGraphicFile(path);
  } catch (const Exception& e) {
    // Turns a reading error into EStyleEngineException with the same message, so callers can catch
    // one type for both an unreadable file and invalid text. Errors in the text are raised later,
    // outside this try.
    throw EStyleEngineException(e.Message());
  }
  return LoadFromText(FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

// Unlike LoadFromText, a second call is not an error. The check goes by theme name, so a theme
// loaded from text under the built-in's name is answered as well.
String TStyleManager::LoadFromResource(StringView name, StringView type) {
  if (!SameText(type, u"VCLSTYLE")) throw EStyleEngineException(SStyleResourceNotFound, String(name));
  const TThemeData* builtIn = nullptr;
  if (SameText(name, u"THEME_NV")) builtIn = &LightTheme();
  if (SameText(name, u"THEME_NVSOMBRE")) builtIn = &DarkTheme();
  if (!builtIn) throw EStyleEngineException(SStyleResourceNotFound, String(name));
  // Loading the same resource again answers the theme already loaded.
  for (const TThemeData& t : State().loaded)
    if (SameText(t.Name, builtIn->Name)) return t.Name;
  return AddTheme(*builtIn);
}

bool TStyleManager::TrySetStyle(StringView name) {
  StyleState& st = State();
  // -2 means not found, as -1 is already the index of the system's look.
  int index = -2;
  if (SameText(name, u"Windows")) index = -1;
  for (size_t i = 0; i < st.loaded.size(); ++i)
    if (SameText(st.loaded[i].Name, name)) index = static_cast<int>(i);
  if (index == -2) return false;
  // Choosing the style that is already active succeeds without remaking hooks or repainting the
  // windows.
  if (index != st.active) {
    st.active = index;
    StyleChanged();
  }
  return true;
}

void TStyleManager::SetStyle(StringView name) {
  if (!TrySetStyle(name)) throw EStyleEngineException(SStyleNotFound, String(name));
}

String TStyleManager::ActiveStyleName() { return ActiveTheme().Name; }

bool TStyleManager::IsCustomStyleActive() { return State().active >= 0; }

// The system's look comes first, then the themes in loading order, so entry i + 1 is loaded[i].
std::vector<String> TStyleManager::StyleNames() {
  std::vector<String> names{u"Windows"};
  for (const TThemeData& t : State().loaded) names.push_back(t.Name);
  return names;
}

// With a theme active, the reference points into the `loaded` vector and may not outlive the next
// load or Reset. Copy what must last longer.
const TThemeData& TStyleManager::ActiveTheme() {
  const StyleState& st = State();
  return st.active >= 0 ? st.loaded[static_cast<size_t>(st.active)] : SystemLook();
}

void TStyleManager::Reset() {
  StyleState& st = State();
  const bool wasActive = st.active >= 0;
  // Set before the themes are cleared, so nothing indexes the emptied vector and StyleChanged
  // installs the null colour table. Hook registrations are kept.
  st.active = -1;
  st.loaded.clear();
  if (wasActive) StyleChanged();
}

void TStyleManager::RegisterStyleHook(const TClasse* controlClass, const TStyleHookClass& hook) {
  auto& list = State().hooks[controlClass];
  for (HookEntry& e : list)
    if (e.hook == &hook) {
      // Only the count changes, not the place in the list. Registering A, B, then A again leaves B
      // last, so B stays the hook in force and cached hooks need no remaking.
      ++e.count;
      return;
    }
  list.push_back({&hook, 1});
  ++State().generation;
}

// Undoes one registration; a pair registered twice must be unregistered twice. Removing the last
// entry of the list brings back the hook registered before it. An unknown class is ignored.
void TStyleManager::UnRegisterStyleHook(const TClasse* controlClass, const TStyleHookClass& hook) {
  auto it = State().hooks.find(controlClass);
  if (it == State().hooks.end()) return;
  auto& list = it->second;
  for (auto e = list.begin(); e != list.end(); ++e)
    if (e->hook == &hook) {
      // Erasing invalidates the iterator, so the loop must end at the break that follows.
      if (--e->count == 0) list.erase(e);
      break;
    }
  if (list.empty()) State().hooks.erase(it);
  // Raised even if only a count went down; cached hooks are then simply made again on next use.
  ++State().generation;
}

const TStyleHookClass* TStyleManager::StyleHookFor(const TClasse* controlClass) {
  // The hook registered last for the nearest registered class.
  for (const TClasse* c = controlClass; c; c = c->Parent()) {
    // The walk stops at the first class that has a hook, so one registered for the class itself
    // wins over one registered later for an ancestor.
    auto it = State().hooks.find(c);
    if (it != State().hooks.end() && !it->second.empty()) return it->second.back().hook;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Hooks

bool TStyleHook::HandleMessage(TMessage& message) {
  // Cleared for each message, since the hook object is reused: a WndProc that leaves the flag
  // alone must answer false, not the result of the message before.
  handled_ = false;
  WndProc(message);
  return handled_;
}

// Leaves handled_ false, so with the plain hook the control sees all its messages.
void TStyleHook::WndProc(TMessage&) {}

bool TStyleHook::Restyles(TStyleElement) const { return false; }

void TStyleHook::PaintBackground(TCanvas& canvas) {
  canvas.Brush().Style = bsSolid;
  // clBtnFace is a system colour and resolves through the active theme's table; the control's own
  // colour is used when the style may not paint its client area.
  canvas.Brush().Color = Restyles(seClient) ? clBtnFace : control_->Color();
  canvas.FillRect(control_->ClientRect());
}

void TStyleHook::Paint(TCanvas&) {}

// Worked out on each call and not stored, so a change to the control's StyleElements counts at
// once, without a new hook.
bool TRestylingHook::Restyles(TStyleElement element) const {
  return TStyleManager::IsCustomStyleActive() && Control()->StyleElements().Contains(element);
}

bool TComboBoxStyleHook::ListBoxWndProc(TMessage&) { return false; }

// When seClient is left out of StyleElements this is false, and the hook does not replace the
// control's own painting.
bool TProgressBarStyleHook::OverridePaint() const { return Restyles(seClient); }

void TProgressBarStyleHook::Paint(TCanvas& canvas) {
  // The track goes first because it fills the whole client area and would cover the bar.
  PaintFrame(canvas);
  PaintBar(canvas);
}

void TProgressBarStyleHook::PaintFrame(TCanvas& canvas) { ThemePainter().DrawProgressTrack(canvas, Control()->ClientRect()); }

void TProgressBarStyleHook::PaintBar(TCanvas& canvas) {
  // The bar's range, position and state, asked as the system's bar answers them.
  TWinControl* bar = Control();
  // With 1 as its first argument PBM_GETRANGE answers the lower limit, with 0 the upper one.
  const int min = static_cast<int>(bar->Perform(PBM_GETRANGE, 1, 0));
  const int max = static_cast<int>(bar->Perform(PBM_GETRANGE, 0, 0));
  const int position = static_cast<int>(bar->Perform(PBM_GETPOS, 0, 0));
  const int state = static_cast<int>(bar->Perform(PBM_GETSTATE, 0, 0));
  const bool vertical = bar->Perform(PBM_GETORIENTATION, 0, 0) != 0;
  TRect r = bar->ClientRect().Inflate(-1, -1);
  // At least 1, so an empty range neither divides by zero in MulDiv nor gives std::clamp an upper
  // bound below its lower one. For a range of 0 to 200, position 50 and an inner width of 100
  // pixels, the bar is 100 * 50 / 200 = 25 pixels wide.
  const int span = std::max(1, max - min);
  const int done = std::clamp(position - min, 0, span);
  // A vertical bar grows up from the bottom, a horizontal one from the left.
  if (vertical)
    r.Top = r.Bottom - MulDiv(r.Height(), done, span);
  else
    r.Right = r.Left + MulDiv(r.Width(), done, span);
  const TProgressBarState s = state == PBST_ERROR ? pbsError : state == PBST_PAUSED ? pbsPaused : pbsNormal;
  if (!r.IsEmpty()) ThemePainter().DrawProgressBar(canvas, r, s);
}

bool StylePaints(TControl* control, TStyleElement element) {
  if (!TStyleManager::IsCustomStyleActive() || !control) return false;
  if (!control->StyleElements().Contains(element)) return false;
  TWinControl* windowed = control->IsWindowed() ? static_cast<TWinControl*>(control) : control->Parent();
  // A graphic control follows the hook of its class when it has one, else restyles.
  if (!control->IsWindowed()) {
    const TStyleHookClass* h = TStyleManager::StyleHookFor(control->ClassType());
    // Only the hook class is compared; no hook is made for a graphic control. Registering the
    // plain TStyleHook turns the style off for its class, while any other hook class counts as
    // restyling without its Restyles being asked.
    return !h || h->Classe != ClasseDe<TStyleHook>();
  }
  TStyleHook* hook = StyleHookOf(windowed);
  return hook && hook->Restyles(element);
}

namespace {
// A null hook with a current generation is a valid entry: it records that the class has no hook,
// which saves looking it up again.
struct HookSlot {
  std::unique_ptr<TStyleHook> hook;
  uint64_t generation = 0;
};
// Keyed by address, so ForgetStyleHook must run when a control goes away; a later control at the
// same address could otherwise be given the old one's hook.
std::map<TWinControl*, HookSlot>& HookSlots() {
  static auto* table = new std::map<TWinControl*, HookSlot>;
  return *table;
}
}  // namespace

// The slot owns the hook. The pointer lasts until the control is forgotten or the hook is remade
// after a generation change, so ask again rather than keep it.
TStyleHook* StyleHookOf(TWinControl* control) {
  if (!control || !TStyleManager::IsCustomStyleActive() || control->StyleElements().Empty()) return nullptr;
  HookSlot& slot = HookSlots()[control];
  if (slot.generation != State().generation) {
    slot.hook.reset();
    // Set before Create runs: if making the hook asks for this same control's hook, the answer is
    // null instead of endless recursion. The reference to the slot survives other insertions, as
    // std::map does not move its elements.
    slot.generation = State().generation;
    if (const TStyleHookClass* h = TStyleManager::StyleHookFor(control->ClassType())) slot.hook.reset(h->Create(control));
  }
  return slot.hook.get();
}

void ForgetStyleHook(TWinControl* control) { HookSlots().erase(control); }

TColor StyleColor(TStyleColor element) { return TStyleManager::ActiveTheme().Style[static_cast<int>(element)]; }

TColor ControlColor(TControl* control, TStyleElement element, TColor own, TStyleColor themed) {
  return StylePaints(control, element) ? StyleColor(themed) : own;
}

// ---------------------------------------------------------------------------
// Painters

namespace {

// Sets the brush completely, so it does not matter what was drawn before, and leaves it solid in
// `colour` afterwards.
void Fill(TCanvas& c, const TRect& r, TColor colour) {
  c.Brush().Style = bsSolid;
  c.Brush().Color = colour;
  c.FillRect(r);
}

void Frame(TCanvas& c, const TRect& r, TColor colour) {
  c.Brush().Style = bsSolid;
  c.Brush().Color = colour;
  c.FrameRect(r);
}

// An odd pixel of space goes to the right or bottom: 13 in a width of 20 leaves 3 before and 4
// after. A size larger than `r` sticks out on both sides.
TRect Centred(const TRect& r, int w, int h) {
  const int x = r.Left + (r.Width() - w) / 2, y = r.Top + (r.Height() - h) / 2;
  return TRect::Bounds(x, y, w, h);
}

// Holds what both kinds of theme draw alike, with the same geometry and different colours. The
// group frame, bevel and focus rectangle are left to the two derived painters.
class FlatPainter : public TThemePainter {
 public:
  void DrawButton(TCanvas& c, const TRect& r, const TButtonDrawState& s, TColor face) override {
    TColor fill = face == clDefault ? StyleColor(scButtonFace) : face;
    TColor border = StyleColor(scButtonBorder);
    // The states rank disabled, pressed, hot, then default or focused. A face colour passed by the
    // caller is kept when disabled or at rest, but the theme's colours replace it while the button
    // is hot or pressed.
    if (s.Disabled) {
      if (face == clDefault) fill = StyleColor(scButtonFaceDisabled);
      border = StyleColor(scEditBorderDisabled);
    } else if (s.Pressed) {
      fill = StyleColor(scButtonFacePressed);
      border = StyleColor(scButtonBorderPressed);
    } else if (s.Hot) {
      fill = StyleColor(scButtonFaceHot);
      border = StyleColor(scButtonBorderHot);
    } else if (s.Default || s.Focused) {
      border = StyleColor(scButtonBorderDefault);
    }
    Fill(c, r, fill);
    Frame(c, r, border);
    // The button that answers Enter has a second line inside.
    if ((s.Default || s.Focused) && !s.Disabled && !s.Pressed) Frame(c, r.Inflate(-1, -1), border);
  }

  void DrawCheckBox(TCanvas& c, const TRect& r, const TCheckDrawState& s, int ppi) override {
    // MulDiv rounds to the nearest pixel: at 144 PPI, 13 * 144 / 96 = 19.5 becomes 20.
    const int size = MulDiv(13, ppi, 96);
    const TRect box = Centred(r, size, size);
    const TColor border = s.Disabled ? StyleColor(scEditBorderDisabled)
                          : s.Hot || s.Pressed ? StyleColor(scButtonBorderHot)
                                               : StyleColor(scCheckBorder);
    Fill(c, box, s.Pressed ? StyleColor(scButtonFacePressed) : StyleColor(scCheckFace));
    Frame(c, box, border);
    const TColor mark = s.Disabled ? StyleColor(scButtonTextDisabled) : StyleColor(scCheckMark);
    if (s.State == cbChecked) DrawCheckMark(c, box, mark, size - 4);
    // The square for the grayed state is inset by a fixed 3 pixels: 7 x 7 in a box of 13.
    if (s.State == cbGrayed) Fill(c, box.Inflate(-3, -3), mark);
  }

  void DrawRadioButton(TCanvas& c, const TRect& r, const TCheckDrawState& s, int ppi) override {
    const int size = MulDiv(13, ppi, 96);
    const TRect box = Centred(r, size, size);
    const TColor border = s.Disabled ? StyleColor(scEditBorderDisabled)
                          : s.Hot || s.Pressed ? StyleColor(scButtonBorderHot)
                                               : StyleColor(scCheckBorder);
    c.Pen().Style = psSolid;
    c.Pen().Width = 1;
    c.Pen().Color = border;
    c.Brush().Style = bsSolid;
    c.Brush().Color = s.Pressed ? StyleColor(scButtonFacePressed) : StyleColor(scCheckFace);
    c.Ellipse(box);
    if (s.State == cbChecked) {
      const TColor mark = s.Disabled ? StyleColor(scButtonTextDisabled) : StyleColor(scCheckMark);
      // The dot of a 13-pixel circle is 13 / 2 - 1 = 5 pixels across; it never gets smaller than
      // 3.
      const int dot = std::max(3, size / 2 - 1);
      c.Pen().Color = mark;
      c.Brush().Color = mark;
      c.Ellipse(Centred(box, dot, dot));
    }
  }

  void DrawEditFrame(TCanvas& c, const TRect& r, int width, bool focused, bool hot, bool disabled) override {
    const TColor border = disabled  ? StyleColor(scEditBorderDisabled)
                          : focused ? StyleColor(scEditBorderFocused)
                          : hot     ? StyleColor(scEditBorderHot)
                                    : StyleColor(scEditBorder);
    Frame(c, r, border);
    // The inner line is painted even without focus, in the window colour, which covers a focus
    // line drawn there earlier.
    if (width > 1) Frame(c, r.Inflate(-1, -1), focused ? border : clWindow);
  }

  void DrawTab(TCanvas& c, const TRect& r, bool selected, bool hot, bool disabled) override {
    const TColor face = selected ? StyleColor(scTabFaceSelected) : hot && !disabled ? StyleColor(scTabFaceHot)
                                                                                    : StyleColor(scTabFace);
    Fill(c, r, face);
    const TColor border = StyleColor(scTabBorder);
    // Only the colour is set, since Fill has just made the brush solid.
    c.Brush().Color = border;
    c.FillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1});
    c.FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom});
    c.FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom});
    // The selected tab has no bottom line, so it runs into the pane, which DrawTabPane fills with
    // the same face colour.
    if (!selected) c.FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom});
  }

  void DrawTabPane(TCanvas& c, const TRect& r) override {
    Fill(c, r, StyleColor(scTabFaceSelected));
    Frame(c, r, StyleColor(scTabBorder));
  }

  void DrawProgressTrack(TCanvas& c, const TRect& r) override {
    Fill(c, r, StyleColor(scProgressTrack));
    Frame(c, r, StyleColor(scEditBorder));
  }

  void DrawProgressBar(TCanvas& c, const TRect& r, TProgressBarState state) override {
    Fill(c, r, state == pbsError    ? StyleColor(scProgressBarError)
               : state == pbsPaused ? StyleColor(scProgressBarPaused)
                                    : StyleColor(scProgressBar));
  }

  void DrawTrackChannel(TCanvas& c, const TRect& r) override {
    Fill(c, r, StyleColor(scProgressTrack));
    Frame(c, r, StyleColor(scEditBorder));
  }

  void DrawTrackThumb(TCanvas& c, const TRect& r, bool hot, bool pressed, bool disabled) override {
    const TColor face = disabled ? StyleColor(scButtonFaceDisabled)
                        : pressed ? StyleColor(scButtonFacePressed)
                        : hot     ? StyleColor(scButtonFaceHot)
                                  : StyleColor(scButtonFace);
    const TColor border = disabled ? StyleColor(scEditBorderDisabled)
                          : pressed ? StyleColor(scButtonBorderPressed)
                          : hot     ? StyleColor(scButtonBorderHot)
                                    : StyleColor(scButtonBorderDefault);
    Fill(c, r, face);
    Frame(c, r, border);
  }

  void DrawToolButton(TCanvas& c, const TRect& r, bool hot, bool pressed, bool checked) override {
    // At rest nothing is drawn, so whatever lies behind the button stays visible.
    if (!hot && !pressed && !checked) return;
    Fill(c, r, pressed || checked ? StyleColor(scToolButtonPressed) : StyleColor(scToolButtonHot));
    Frame(c, r, StyleColor(scToolButtonBorder));
  }

  void DrawMenuItem(TCanvas& c, const TRect& r, bool selected) override {
    Fill(c, r, selected ? StyleColor(scMenuSelected) : StyleColor(scMenuFace));
  }

  void DrawMenuSeparator(TCanvas& c, const TRect& r) override {
    Fill(c, r, StyleColor(scMenuFace));
    // The line is one pixel high and starts 2 pixels in from each side: in a row 7 high, y is Top
    // + 3.
    const int y = r.Top + r.Height() / 2;
    Fill(c, TRect{r.Left + 2, y, r.Right - 2, y + 1}, StyleColor(scMenuSeparator));
  }

  void DrawHint(TCanvas& c, const TRect& r) override {
    Fill(c, r, StyleColor(scHintFace));
    Frame(c, r, StyleColor(scHintBorder));
  }

  void DrawSplitter(TCanvas& c, const TRect& r) override { Fill(c, r, StyleColor(scSplitter)); }

  void DrawArrow(TCanvas& c, const TRect& r, TArrowDirection direction, TColor colour, int size) override {
    // Rows of the triangle, each two pixels shorter than the one before.
    const int n = std::max(1, size);
    const bool vertical = direction == adUp || direction == adDown;
    // The base is an odd 2n - 1 pixels, so the tip is one centred pixel. With n = 4 the lines are
    // 7, 5, 3 and 1 long, each starting one pixel further in.
    const int w = vertical ? 2 * n - 1 : n, h = vertical ? n : 2 * n - 1;
    const TRect box = Centred(r, w, h);
    c.Brush().Style = bsSolid;
    c.Brush().Color = colour;
    for (int i = 0; i < n; ++i) {
      const int len = 2 * (n - i) - 1;
      switch (direction) {
        case adDown: c.FillRect(TRect::Bounds(box.Left + i, box.Top + i, len, 1)); break;
        case adUp: c.FillRect(TRect::Bounds(box.Left + i, box.Bottom - 1 - i, len, 1)); break;
        case adRight: c.FillRect(TRect::Bounds(box.Left + i, box.Top + i, 1, len)); break;
        case adLeft: c.FillRect(TRect::Bounds(box.Right - 1 - i, box.Top + i, 1, len)); break;
      }
    }
  }

  void DrawCheckMark(TCanvas& c, const TRect& r, TColor colour, int size) override {
    // A tick: a short stroke down to the right, then a long one up to the right, two pixels thick.
    const int s = std::max(5, size);
    const TRect box = Centred(r, s, s);
    // For s = 9 the short leg ends in column 3, seven pixels below the top of the box, and the
    // long leg covers columns 4 to 8, so the two together span the full width.
    const int shortLeg = s / 3;
    c.Brush().Style = bsSolid;
    c.Brush().Color = colour;
    const int baseX = box.Left, baseY = box.Top + s / 2;
    for (int i = 0; i <= shortLeg; ++i) c.FillRect(TRect::Bounds(baseX + i, baseY + i - 1, 1, 2));
    const int x0 = baseX + shortLeg, y0 = baseY + shortLeg;
    // Starts at 1 because the loop above has already drawn the corner column.
    for (int i = 1; i < s - shortLeg; ++i) c.FillRect(TRect::Bounds(x0 + i, y0 - i - 1, 1, 2));
  }
};

class LightPainter final : public FlatPainter {
 public:
  TThemePainterKind Kind() const override { return tpLight; }

  void DrawGroupFrame(TCanvas& c, const TRect& r, const TRect& caption) override {
    // Etched: a shadow line with a highlight line below and to its right.
    const int save = c.SaveDC();
    // Keeps the lines out of the caption. The saved state is restored at the end, so the caller's
    // clipping is unchanged.
    c.ExcludeClipRect(caption);
    // Drawn before the shadow, which must win where the two frames cross near the corners.
    Frame(c, TRect{r.Left + 1, r.Top + 1, r.Right, r.Bottom}, clBtnHighlight);
    // 0xDCDCDC is GroupBorder in kLightStyle and stands here for "use the system shadow colour";
    // other values are drawn as they are. Changing that table entry means changing this test too.
    Frame(c, TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}, StyleColor(scGroupBorder) == 0xDCDCDC ? clBtnShadow
                                                                                                       : StyleColor(scGroupBorder));
    c.RestoreDC(save);
  }

  void DrawBevel(TCanvas& c, const TRect& r, bool raised) override {
    const TColor topLeft = raised ? clBtnHighlight : clBtnShadow;
    const TColor bottomRight = raised ? clBtnShadow : clBtnHighlight;
    c.Brush().Style = bsSolid;
    c.Brush().Color = topLeft;
    c.FillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1});
    c.FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom});
    // Drawn second, so the top right and bottom left corners take the lower and right colour.
    c.Brush().Color = bottomRight;
    c.FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom});
    c.FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom});
  }

  void DrawFocusRect(TCanvas& c, const TRect& r) override {
    c.Brush().Style = bsSolid;
    c.Brush().Color = clWindow;
    c.Font().SetColor(clWindowText);
    c.DrawFocusRect(r);
  }
};

// Uses single flat lines where the light painter sets a highlight against a shadow, and draws the
// focus as a solid frame in the theme's own colour.
class DarkPainter final : public FlatPainter {
 public:
  TThemePainterKind Kind() const override { return tpDark; }

  void DrawGroupFrame(TCanvas& c, const TRect& r, const TRect& caption) override {
    const int save = c.SaveDC();
    c.ExcludeClipRect(caption);
    Frame(c, r, StyleColor(scGroupBorder));
    c.RestoreDC(save);
  }

  void DrawBevel(TCanvas& c, const TRect& r, bool raised) override {
    // Flat: one line, lighter when raised.
    Frame(c, r, raised ? clBtnHighlight : clWindowFrame);
  }

  void DrawFocusRect(TCanvas& c, const TRect& r) override { Frame(c, r, StyleColor(scFocusBorder)); }
};

}  // namespace

TThemePainter& LightThemePainter() {
  static auto* p = new LightPainter;
  return *p;
}

TThemePainter& DarkThemePainter() {
  static auto* p = new DarkPainter;
  return *p;
}

// Chosen by the active theme's Painter on each call, so a reference kept across a change of theme
// may be the wrong painter.
TThemePainter& ThemePainter() {
  return TStyleManager::ActiveTheme().Painter == tpDark ? DarkThemePainter() : LightThemePainter();
}

}  // namespace forms
