/*
 * Keeps a label's font, colours and cursor in step with its style and the theme, and suppresses a
 * hint that would only repeat a fully visible caption. ApplyStyle does the styling for the
 * constructor, SetLblStyle and the mouse and font messages. FApplication marks that it is running,
 * so the font changes it makes do not start it again. Dispatch handles messages before the base
 * class does, and uses CaptionTient when a hint is about to show.
 */
#include "controls/labels/NVLabel.h"

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"

using namespace forms;

namespace {
constexpr TCursor kCurseurClicLabel = 25;
// TColor holds blue, green and red from the high byte down: 0x1E00DC is red DC, green 00, blue 1E.
constexpr TColor kRougeAvertissement = 0x1E00DC;
constexpr TColor kRougeAvertissementSombre = 0x918BF5;
}  // namespace

TColor CouleurLienLabel() { return ModeSombreActif() ? TColor{0xEF8958} : TColor{0xD25214}; }

TNVCustomLabel::TNVCustomLabel(TComponent* AOwner) : TCustomLabel(AOwner) {
  SetTransparent(true);
  SetParentColor(false);
  SetParentFont(false);
  SetParentShowHint(false);
  SetShowAccelChar(false);
  ApplyStyle(false);
  // The style engine draws the border only: font and colours stay the label's.
  SetStyleElements(kBordureSeule);
  // Until a caption comes, the width given at creation.
  SetBounds(Left(), Top(), 20, Height());
}

void TNVCustomLabel::SetHint(StringView AHint) {
  TControl::SetHint(AHint);
  FHintSuitCaption = false;
}

void TNVCustomLabel::SetLblStyle(TypeLblStyle AStyle) {
  FLblStyle = AStyle;
  ApplyStyle(false);
}

void TNVCustomLabel::ApplyStyle(bool AHot) {
  if (FApplication) return;
  FApplication = true;
  // Clears the flag on every way out, exceptions included; left set, it would block all later
  // styling.
  struct Fin {
    bool& drapeau;
    ~Fin() { drapeau = false; }
  } fin{FApplication};
  TFont& f = Font();
  f.SetName(u"Arial");
  f.SetCharset(DEFAULT_CHARSET);
  const TColor texte = Enabled() ? CouleurTexte(true) : CouleurTexteSecondaire();
  bool transparent = true;
  switch (FLblStyle) {
    case lDefault:
      f.SetSize(8);
      f.SetStyle({});
      f.SetColor(texte);
      break;
    case lHyperText: {
      // Only clWindowText is replaced, so another colour already on the font stays. Size and bold
      // are kept too: a link changes nothing but its underline, which needs both the mouse and an
      // enabled label.
      if (f.Color() == clWindowText) f.SetColor(CouleurLienLabel());
      TFontStyles style = f.Style();
      if (AHot && Enabled())
        style.Include(fsUnderline);
      else
        style.Exclude(fsUnderline);
      f.SetStyle(style);
      break;
    }
    case LMainInformation:
      f.SetSize(8);
      f.SetStyle({fsBold});
      f.SetColor(texte);
      break;
    case lDark:
      f.SetSize(8);
      f.SetStyle({});
      f.SetColor(CouleurTexte(true));
      // The one opaque style: its background colour would not show on a transparent label.
      transparent = false;
      SetColor(ModeSombreActif() ? GrisNeutres[8] : GrisNeutres[3]);
      break;
    case lWarning:
      f.SetSize(8);
      f.SetStyle({fsBold});
      f.SetColor(ModeSombreActif() ? kRougeAvertissementSombre : kRougeAvertissement);
      break;
  }
  SetTransparent(transparent);
  // A link always shows the hand; the flag only says whether the other
  // styles put the default cursor back.
  if (FLblStyle == lHyperText)
    SetCursor(kCurseurClicLabel);
  else if (StyleSetsCursor)
    SetCursor(crDefault);
  Canvas().Font() = f;
  Invalidate();
}

bool TNVCustomLabel::CaptionTient() {
  TCanvas& c = Canvas();
  c.Font() = Font();
  TRect r = ClientRect();
  UINT drapeaux = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS;
  drapeaux |= WordWrap() ? DT_WORDBREAK : DT_SINGLELINE;
  // DT_CALCRECT draws nothing and resizes r to the text: a single line widens it, while wrapped
  // text keeps the width and grows in height.
  c.DrawText(Caption(), r, drapeaux);
  if (r.Width() > Width()) return false;
  // A single line counts as fitting even in a lower label: text 14 high passes in a label of 12,
  // but two lines of 28 do not.
  return r.Height() <= Height() || r.Height() <= c.TextHeight(u"0");
}

void TNVCustomLabel::Dispatch(TMessage& AMessage) {
  const bool conception = ComponentState() & csDesigning;
  switch (AMessage.Msg) {
    case CM_MOUSEENTER:
      if (FLblStyle == lHyperText) ApplyStyle(true);
      break;
    case CM_MOUSELEAVE:
      if (FLblStyle == lHyperText) ApplyStyle(false);
      break;
    case CM_FONTCHANGED:
      // A font changed from outside gets the link style applied again; a font message that arrives
      // while ApplyStyle runs goes on to the base class.
      if (FLblStyle == lHyperText && !FApplication) {
        ApplyStyle(false);
        return;
      }
      break;
    case CM_TEXTCHANGED:
      // Calls the base method by name, because this class's SetHint would clear FHintSuitCaption
      // and end the following.
      if (FHintSuitCaption && !conception) TControl::SetHint(Caption());
      break;
    case CM_HINTSHOW: {
      auto* info = reinterpret_cast<THintInfo*>(AMessage.LParam);
      if (FHintSuitCaption && Hint() == Caption() && !conception && CaptionTient()) info->HintStr.clear();
      // Called after the clearing, so a screen's handler has the last word over the text before
      // the base class sees it.
      if (OnHint) OnHint(*info);
      break;
    }
    default: break;
  }
  TCustomLabel::Dispatch(AMessage);
}

void TNVCustomLabel::ChangeScale(int M, int D, bool AIsDpiChange) {
  TCustomLabel::ChangeScale(M, D, AIsDpiChange);
  if (AIsDpiChange && M != D) AdjustBounds();
}

TRect TNVLabel::GetAutoSizeRect(int AWidth, bool AIgnoreAlign) {
  const bool autoSizeAvant = AutoSize();
  const TAlign alignAvant = Align();
  // AutoSize goes off so that the given width holds, and on again to make the label compute its
  // size. Under an alignment such as alTop the width is ignored unless AIgnoreAlign is true. The
  // rectangle is read before Align returns, which could resize the label; the bounds themselves
  // are not restored.
  SetAutoSize(false);
  if (AIgnoreAlign) SetAlign(alNone);
  if (AWidth != 0 && (Align() == alNone || Align() == alLeft || Align() == alRight))
    SetBounds(Left(), Top(), AWidth, Height());
  SetAutoSize(true);
  const TRect r = ClientRect();
  if (AIgnoreAlign) SetAlign(alignAvant);
  if (autoSizeAvant != AutoSize()) SetAutoSize(autoSizeAvant);
  return r;
}
