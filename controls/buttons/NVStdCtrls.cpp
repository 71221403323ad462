/*
 * Skinned standard controls over the form library's own: each constructor prepares the theming,
 * then size and fonts. For the button, a change of caption, font, scale or shield leads back to
 * one sizing method, which ends by packing the button's group. The scroll bar turns raw scroll
 * codes into begin and end events, with a timer closing a run of steps that goes quiet. The
 * progress text has a single drawing function, used by both the control's painting and its style
 * hook. The hook registration at the end counts its callers, so each registering call needs its
 * own withdrawing call.
 */
#include "controls/buttons/NVStdCtrls.h"

#include <algorithm>
#include <array>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawText.h"
#include "platform/core/Format.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/WinApi.h"

using namespace forms;

// ---------------------------------------------------------------------------
// The elevation shield

// Drawn on black, black being the transparent colour: a blue and yellow
// quartered shield with a dark outline.
void DessinerBouclierElevation(TBitmap& ABitmap) {
  // 24 bits hold no alpha, so the transparency rests on black alone: a black pixel inside the
  // shield would become a hole.
  ABitmap.SetPixelFormat(pf24bit);
  ABitmap.SetSize(16, 16);
  TCanvas& c = ABitmap.Canvas();
  c.Brush().Color = clBlack;
  c.FillRect(TRect(0, 0, 16, 16));
  const std::array<TPoint, 7> contour = {TPoint{2, 2}, TPoint{8, 0}, TPoint{14, 2}, TPoint{14, 8},
                                         TPoint{8, 15}, TPoint{2, 8}, TPoint{2, 2}};
  // Colours read 0x00BBGGRR: this one is red 0x10, green 0x30, blue 0x60, a dark blue, and the
  // next is a lighter blue.
  c.Pen().Color = TColor(0x00603010);
  c.Brush().Color = TColor(0x00D07828);
  c.Polygon(contour);
  // The two yellow quarters, top right and bottom left.
  c.Pen().Color = TColor(0x0020C8F0);
  c.Brush().Color = TColor(0x0020C8F0);
  c.FillRect(TRect(8, 2, 14, 8));
  // Two steps follow the slanted edge from (2,8) to (8,15): it passes near x = 3.7 at row 10 and x
  // = 5.4 at row 12, so left edges of 4 and 6 stay inside the outline.
  c.FillRect(TRect(4, 8, 8, 11));
  c.FillRect(TRect(6, 11, 8, 13));
}

namespace {

// Both in pixels at 96 ppi, scaled at each use; 16 is also the side of the bitmap drawn above.
constexpr int kTailleBouclierBouton = 16;
constexpr int kEcartBouclierBouton = 4;

int LargeurLibelleBouton(const TFont& APolice, StringView ATexte) {
  // The scratch canvas is shared, so its font has to be set before each measure.
  TCanvas& mesure = ScreenScratchBitmap().Canvas();
  mesure.Font() = APolice;
  // With DT_CALCRECT nothing is drawn: the rectangle comes back reduced to the text, and 10000 is
  // only a generous starting width.
  TRect r{0, 0, 10000, 100};
  mesure.DrawText(String(ATexte), r, DT_NOPREFIX | DT_SINGLELINE | DT_CALCRECT);
  return r.Width();
}

}  // namespace

// ---------------------------------------------------------------------------
// TNVButton

TNVButton::TNVButton(TComponent* AOwner) : TCustomButton(AOwner) {
  PrepareStyledButton(this);
  ForgetStyleHook(this);
  InitDefaultFont(&Font());
  SetParentFont(false);
  // Qualified on purpose: the override would store false in FAutoSize and so turn off the button's
  // own sizing, which is on by default.
  TCustomButton::SetAutoSize(false);
}

void TNVButton::SetAutoSize(bool AValeur) {
  // The library's own sizing stays off: the button sizes itself.
  TCustomButton::SetAutoSize(false);
  // No test for an unchanged value: setting true again measures again, and setting false still
  // packs the group.
  FAutoSize = AValeur;
  CalculerTaille();
}

void TNVButton::SetGroupeAlignement(TLeftRight AValeur) {
  if (AValeur == FGroupeAlignement) return;
  FGroupeAlignement = AValeur;
  // An index of -1 means no group, so there is nobody to pass the alignment on to.
  if (FGroupeAlignementIndex == -1) return;
  std::vector<TNVButton*> groupe;
  ListerGroupe(groupe, false);
  // Written straight to the fields: going through the setter would make each button list the group
  // again.
  for (TNVButton* b : groupe)
    if (b != this) b->FGroupeAlignement = AValeur;
}

void TNVButton::SetGroupeAlignementIndex(int AValeur) {
  if (AValeur == FGroupeAlignementIndex) return;
  FGroupeAlignementIndex = AValeur;
  // Only the group just joined is packed; the buttons of the group left behind stay where they
  // are.
  if (AValeur != -1) AlignerGroupe();
}

void TNVButton::CalculerTaille() {
  // While the properties are being read the size would rest on half of them; Loaded calls this
  // again.
  if (ComponentState() & csReading) return;
  if (FAutoSize) {
    const int ppi = CurrentPPI();
    UINT drapeaux = DT_NOPREFIX;
    if (WordWrap()) drapeaux |= DT_WORDBREAK;
    // The font is already at the control's density: measured as it stands.
    TCanvas& mesure = ScreenScratchBitmap().Canvas();
    // The measure must use the button's own font, as other code leaves its font on the shared
    // canvas.
    mesure.Font() = Font();
    TRect r{0, 0, ScaleByPPI(Width(), ppi), Height()};
    mesure.DrawText(Caption(), r, drapeaux | DT_CALCRECT);
    const int bouclier = FAvecBouclier ? ScaleByPPI(kTailleBouclierBouton + kEcartBouclierBouton, ppi) : 0;
    // At 96 ppi a caption 50 wide with the shield gives 50 + 20 + 30 = 100; a caption 20 wide
    // without it gives 50, raised to the minimum of 69.
    const int largeur = std::max(r.Width() + bouclier + 2 * ScaleByPPI(15, ppi), ScaleByPPI(69, ppi));
    const int hauteur = std::max(r.Height() + ScaleByPPI(8, ppi), ScaleByPPI(22, ppi));
    FLargeurMesuree = largeur;
    FHauteurMesuree = hauteur;
    // Right-justified, the right edge stays put: Left 100 and width 80, measured at 100, moves
    // Left to 80 and keeps the edge at 180. This holds outside a group too.
    if (FGroupeAlignement == taRightJustify)
      SetBounds(Left() + Width() - largeur, Top(), largeur, hauteur);
    else
      SetBounds(Left(), Top(), largeur, hauteur);
  }
  // Done even when the automatic sizing is off, since a fixed button still has its place in the
  // group.
  if (FGroupeAlignementIndex != -1) AlignerGroupe();
}

// Looks only among the parent's direct children; false without a parent or a match. An index of -1
// would match every ungrouped button there, so the callers in this file rule it out first.
bool TNVButton::ListerGroupe(std::vector<TNVButton*>& AListe, bool ATrier) const {
  AListe.clear();
  TWinControl* parent = Parent();
  if (!parent) return false;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* b = dynamic_cast<TNVButton*>(parent->Controls(i));
    if (!b || b->FGroupeAlignementIndex != FGroupeAlignementIndex) continue;
    if (!ATrier) {
      AListe.push_back(b);
      continue;
    }
    // Before the first button further right; equal Lefts keep the parent's order.
    auto it = std::find_if(AListe.begin(), AListe.end(), [b](TNVButton* x) { return x->Left() > b->Left(); });
    AListe.insert(it, b);
  }
  return !AListe.empty();
}

// Packs towards one fixed button, the rightmost or the leftmost, which never moves. Each step
// reads the neighbour's position after its own move, hence the walk away from the fixed end.
// Buttons on the fixed side of this one keep their places.
void TNVButton::AlignerGroupe() {
  std::vector<TNVButton*> groupe;
  if (!ListerGroupe(groupe, true)) return;
  const int ecart = ScaleByPPI(6, CurrentPPI());
  const int n = static_cast<int>(groupe.size());
  if (FGroupeAlignement == taRightJustify) {
    // With a gap of 6, lefts 0, 76, 170 and widths 70, 80, 70, called on the middle button: it
    // goes to 170 - 80 - 6 = 84, then the first to 84 - 70 - 6 = 8.
    for (int i = n - 2; i >= 0; --i) {
      TNVButton* b = groupe[static_cast<size_t>(i)];
      TNVButton* suivant = groupe[static_cast<size_t>(i) + 1];
      if (b == this || b->Left() <= Left()) b->SetBounds(suivant->Left() - b->Width() - ecart, b->Top(), b->Width(),
                                                         b->Height());
    }
  } else {
    for (int i = 1; i < n; ++i) {
      TNVButton* b = groupe[static_cast<size_t>(i)];
      TNVButton* precedent = groupe[static_cast<size_t>(i) - 1];
      if (b == this || b->Left() >= Left())
        b->SetBounds(precedent->Left() + precedent->Width() + ecart, b->Top(), b->Width(), b->Height());
    }
  }
}

void TNVButton::Click() {
  if (!Action()) {
    TCustomButton::Click();
    return;
  }
  // The action may destroy the button, for instance by closing its form; this reference then tests
  // false and the button is not touched again.
  TComponentRef<TNVButton> vivant(this);
  SetEnabled(false);
  // Painted at once, as the action may keep the message loop waiting and the button would still
  // look enabled.
  Repaint();
  // Done in a destructor so that the button is enabled again even when the action leaves by an
  // exception.
  struct Reactiver {
    TComponentRef<TNVButton>& b;
    ~Reactiver() {
      if (b) {
        b->SetEnabled(true);
        b->Repaint();
      }
    }
  } reactiver{vivant};
  TCustomButton::Click();
}

void TNVButton::SetAvecBouclier(bool AValeur) {
  if (AValeur == FAvecBouclier) return;
  FAvecBouclier = AValeur;
  // Built at the first use and kept when the shield is switched off, so Paint tests the flag as
  // well as the bitmap.
  if (FAvecBouclier && !FBouclier) {
    FBouclier = std::make_unique<TBitmap>();
    DessinerBouclierElevation(*FBouclier);
    // Fixed mode makes the colour given next the transparent one, instead of one picked from the
    // bitmap's pixels.
    FBouclier->SetTransparentMode(tmFixed);
    FBouclier->SetTransparentColor(clBlack);
    FBouclier->SetTransparent(true);
  }
  CalculerTaille();
  Invalidate();
}

int TNVButton::LargeurLibelle() { return LargeurLibelleBouton(Font(), Caption()); }

int TNVButton::PlaceBouclier() {
  // MulDiv rounds to the nearest: 20 pixels at 96 ppi become 25 at 120 ppi.
  return FAvecBouclier ? MulDiv(kTailleBouclierBouton + kEcartBouclierBouton, CurrentPPI(), 96) : 0;
}

// With the shield: the button's face, then the shield and the caption centred
// together.
void TNVButton::Paint() {
  if (!FAvecBouclier || !FBouclier) {
    TCustomButton::Paint();
    return;
  }
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  TButtonDrawState s;
  s.Hot = Hot() && Enabled();
  s.Pressed = Pressed();
  s.Focused = Focused();
  s.Default = Active();
  s.Disabled = !Enabled();
  // The condition is the whole "or": the face is left to the theme when the style paints the
  // client or the colour is still the default; otherwise the button's own colour is used.
  const TColor face = StylePaints(this, seClient) || Color() == clBtnFace ? clDefault : Color();
  ThemePainter().DrawButton(c, r, s, face);
  const int ppi = CurrentPPI();
  const int taille = MulDiv(kTailleBouclierBouton, ppi, 96);
  const int ecart = MulDiv(kEcartBouclierBouton, ppi, 96);
  const int texte = LargeurLibelle();
  // At 96 ppi, a width of 120 and a text of 40 leave (120 - 16 - 4 - 40) / 2 = 30 on the left. A
  // text too long makes this negative, and the margin of 4 takes over.
  int x = r.Left + std::max(MulDiv(4, ppi, 96), (r.Width() - taille - ecart - texte) / 2);
  int y = r.Top + (r.Height() - taille) / 2;
  if (Pressed()) {
    ++x;
    ++y;
  }
  c.StretchDraw(TRect(x, y, x + taille, y + taille), FBouclier.get());
  // x already carries the shift of a pressed button; the top and bottom have to add it themselves.
  const TRect zone(x + taille + ecart, r.Top + 2 + (Pressed() ? 1 : 0), r.Right - 4,
                   r.Bottom - 2 + (Pressed() ? 1 : 0));
  DrawCaption(c, zone, DT_LEFT | DT_VCENTER | DT_SINGLELINE, CaptionColor());
  if (s.Focused) ThemePainter().DrawFocusRect(c, r.Inflate(-3, -3));
}

void TNVButton::Loaded() {
  TCustomButton::Loaded();
  CalculerTaille();
}

void TNVButton::TextChanged() {
  TCustomButton::TextChanged();
  CalculerTaille();
}

void TNVButton::FontChanged() {
  TCustomButton::FontChanged();
  CalculerTaille();
}

void TNVButton::ChangeScale(int M, int D, bool AIsDpiChange) {
  TCustomButton::ChangeScale(M, D, AIsDpiChange);
  // A button of fixed size does not repack its group here, unlike after a change of text or font.
  if (FAutoSize) CalculerTaille();
}

// ---------------------------------------------------------------------------
// TNVScrollBar

TNVScrollBar::TNVScrollBar(TComponent* AOwner) : TScrollBar(AOwner) {
  PrepareStyledControlDefaultSize(this, kSansElementsDeStyle);
  ForgetStyleHook(this);
}

TNVScrollBar::~TNVScrollBar() { ArreterTimer(); }

void TNVScrollBar::ArreterTimer() {
  // KillTimer needs the window. Once the window is gone its timers went with it, and clearing the
  // field is enough.
  if (FTimer && HandleAllocated()) KillTimer(Handle(), kTimerFinDefilement);
  FTimer = 0;
}

void TNVScrollBar::CreateWnd() {
  TScrollBar::CreateWnd();
  // A window may be created more than once in the control's life, so the theming is prepared again
  // for each.
  PrepareStyledControl(this, kSansElementsDeStyle);
}

void TNVScrollBar::DoBeginScroll() {
  // Set before the event, so that a handler asking EnDefilement gets true.
  FDefilement = true;
  if (OnBeginScroll) OnBeginScroll(this);
}

void TNVScrollBar::DoEndScroll() {
  FDefilement = false;
  // Windows timers repeat: without this the end would be announced again every 250 ms.
  ArreterTimer();
  if (OnEndScroll) OnEndScroll(this);
}

// The first line or page step opens the scroll, and each further one restarts the 250 ms delay.
// For three quick scLineDown: begin, timer, timer again, then the end 250 ms after the third, or
// sooner if a code from the default branch arrives.
void TNVScrollBar::Scroll(TScrollCode ACode, int& APosition) {
  switch (ACode) {
    case scLineUp:
    case scLineDown:
    case scPageUp:
    case scPageDown:
      if (FDefilement) {
        ArreterTimer();
        if (HandleAllocated()) FTimer = SetTimer(Handle(), kTimerFinDefilement, kDelaiFinDefilement);
      } else {
        DoBeginScroll();
      }
      break;
    case scTrack:
      // Only the first of a run of scTrack codes announces a beginning, which is why the last code
      // is kept below.
      if (FDernierCode != scTrack) DoBeginScroll();
      break;
    default:
      if (FDefilement) DoEndScroll();
      break;
  }
  FDernierCode = ACode;
  TScrollBar::Scroll(ACode, APosition);
}

void TNVScrollBar::Change() {
  // Accepted unless a handler says otherwise; a refusal skips the library's Change, and so what
  // follows from it.
  bool accepter = true;
  if (OnBeforeChange) OnBeforeChange(this, accepter);
  if (accepter) TScrollBar::Change();
}

void TNVScrollBar::Dispatch(TMessage& AMessage) {
  if (AMessage.Msg == WM_TIMER && AMessage.WParam == kTimerFinDefilement) {
    AMessage.Result = 0;
    DoEndScroll();
    return;
  }
  TScrollBar::Dispatch(AMessage);
}

void TNVScrollBar::SetParamsPage(int AMin, int AMax, int APosition, int APageSize) {
  // Worked out before the setters below change the values it compares.
  const bool gammeSeule = APosition == Position() && APageSize == PageSize() && (AMin != Min() || AMax != Max());
  // The old page goes first, so that SetParams does not meet a page larger than the new maximum.
  if (AMax < PageSize()) SetPageSize(0);
  SetParams(APosition, AMin, AMax);
  // A range of 0 to 9 takes a page of up to 10; a larger one is ignored and the page stays as the
  // lines above left it.
  if (APageSize <= AMax - AMin + 1) SetPageSize(APageSize);
  if (gammeSeule && HandleAllocated() && TStyleManager::IsCustomStyleActive()) {
    Invalidate();
    Update();
  }
}

// ---------------------------------------------------------------------------
// TNVProgressBar

TNVProgressBar::TNVProgressBar(TComponent* AOwner) : TProgressBar(AOwner) {
  PrepareStyledControlDefaultSize(this, TStyleElements{seFont, seClient, seBorder});
  // A hook asked for while the base was being built is the base's: ours comes next time.
  ForgetStyleHook(this);
}

void TNVProgressBar::SetShowPerCent(bool AValeur) {
  if (AValeur == FShowPerCent) return;
  FShowPerCent = AValeur;
  Invalidate();
}

String TNVProgressBar::TexteAffiche() const {
  if (!Caption().empty()) return Caption();
  const int etendue = Max() - Min();
  // Also guards the division below against an empty range.
  if (!FShowPerCent || etendue <= 0) return {};
  // From Min: a bar from 50 to 150 at 100 is half done.
  const int64_t pourcent = (int64_t{Position()} - Min()) * 100 / etendue;
  return Format(u"%d%%", static_cast<int>(pourcent));
}

void TNVProgressBar::Paint() {
  TProgressBar::Paint();
  DessinerTexteProgression(Canvas(), this);
}

void DessinerTexteProgression(TCanvas& ACanvas, TNVProgressBar* ABarre) {
  const String texte = ABarre->TexteAffiche();
  if (texte.empty()) return;
  // Arial 8 at the bar's density.
  ACanvas.Font().SetPixelsPerInch(ABarre->CurrentPPI());
  InitFont(&ACanvas.Font(), TFontStyles{}, 8, clWindowText);
  // Keeps the text from painting a solid box over the bar.
  ACanvas.Brush().Style = bsClear;
  const TSize taille = ACanvas.TextExtent(texte);
  const int x = (ABarre->Width() - taille.cx) / 2;
  const int y = (ABarre->Height() - taille.cy) / 2;
  // A light shadow under dark text; the dark theme turns them round so
  // that the text stays readable on its dark track.
  const bool sombre = ModeSombreActif();
  ACanvas.Font().SetColor(sombre ? clBlack : clWhite);
  ACanvas.TextOut(x + 1, y + 1, texte);
  ACanvas.Font().SetColor(sombre ? clWhite : clBlack);
  ACanvas.TextOut(x, y, texte);
}

void TNVProgressBarStyleHook::PaintBar(TCanvas& ACanvas) {
  TProgressBarStyleHook::PaintBar(ACanvas);
  // The text goes on after the themed bar, which would otherwise cover it; a control of another
  // class gets the bar alone.
  if (auto* barre = dynamic_cast<TNVProgressBar*>(Control())) DessinerTexteProgression(ACanvas, barre);
}

// ---------------------------------------------------------------------------
// TNVTrackBar

TNVTrackBar::TNVTrackBar(TComponent* AOwner) : TTrackBar(AOwner) {
  // seFont is left out, so the font set below is not replaced by the theme's.
  PrepareStyledControlDefaultSize(this, TStyleElements{seClient, seBorder});
  ForgetStyleHook(this);
  SetParentFont(false);
  InitDefaultFont(&Font());
}

// ---------------------------------------------------------------------------
// TNVPanelEdit

TNVPanelEdit::TNVPanelEdit(TComponent* AOwner) : TComposantAvecInterfaces(AOwner) {
  PrepareStyledControl(this, kSansElementsDeStyle);
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetAlignment(taLeftJustify);
  SetColor(clWhite);
  SetParentFont(false);
  InitBoldFont(&Font(), clWindowText);
  SetBounds(Left(), Top(), 60, 20);
}

TRect TNVPanelEdit::GetTextRect() {
  TCanvas& mesure = ScreenScratchBitmap().Canvas();
  mesure.Font() = Font();
  const int h = mesure.TextExtent(u"0").cy;
  // Centres one line of text: a client height of 20 and a digit 14 high give a top of 3 and a
  // bottom of 17.
  const int haut = (ClientHeight() - h) / 2;
  return TRect{3, haut, ClientWidth() - 3, haut + h};
}

void TNVPanelEdit::SetEnabled(bool AValeur) {
  const bool change = AValeur != Enabled();
  TCustomPanel::SetEnabled(AValeur);
  // Paint picks the background and text colours from the enabled state.
  if (change) Repaint();
}

void TNVPanelEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  (void)AHeight;
  // Any height asked for is dropped here, which lets callers pass the current one.
  TCustomPanel::SetBounds(ALeft, ATop, AWidth, ScaleToScreenPPI(20));
}

void TNVPanelEdit::ChangeScale(int M, int D, bool AIsDpiChange) {
  TCustomPanel::ChangeScale(M, D, AIsDpiChange);
  // The scaling may have changed the height; passing through SetBounds restores it.
  SetBounds(Left(), Top(), Width(), Height());
}

void TNVPanelEdit::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect().Inflate(-1, -1);
  c.Brush().Style = bsSolid;
  c.Brush().Color = Enabled() ? CouleurFondSaisie(false) : static_cast<TColor>(0xEFEFEF);
  c.FillRect(r);
  if (!Caption().empty()) {
    c.Brush().Style = bsClear;
    c.Font() = Font();
    c.Font().SetColor(Enabled() ? Font().Color() : clInactiveCaptionText);
    r = TRect{r.Left + 2, r.Top + 1, r.Right - 2, r.Bottom - 1};
    const UINT horizontal = Alignment() == taRightJustify ? DT_RIGHT : Alignment() == taCenter ? DT_CENTER : DT_LEFT;
    String texte = Caption();
    c.DrawText(texte, r, horizontal | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
  }
  // FrameRect draws with the brush, left clear by the caption, so it must be solid again. The
  // frame comes last, around the background inset by one pixel.
  c.Brush().Style = bsSolid;
  c.Brush().Color = CouleurTexteSecondaire();
  c.FrameRect(ClientRect());
}

// ---------------------------------------------------------------------------

namespace {
int g_stylesNVStdCtrls = 0;
}

void RecenserStylesNVStdCtrls() {
  // Only the first caller registers; later ones just raise the count.
  if (g_stylesNVStdCtrls++ > 0) return;
  TStyleManager::RegisterStyleHook(ClasseDe<TNVButton>(), StyleHookClass<TButtonStyleHook>());
  TStyleManager::RegisterStyleHook(ClasseDe<TNVScrollBar>(), StyleHookClass<TStyleHook>());
  TStyleManager::RegisterStyleHook(ClasseDe<TNVProgressBar>(), StyleHookClass<TNVProgressBarStyleHook>());
  TStyleManager::RegisterStyleHook(ClasseDe<TNVTrackBar>(), StyleHookClass<TTrackBarStyleHook>());
}

void RetirerStylesNVStdCtrls() {
  // After two registrations the first withdrawal leaves the hooks in place and the second removes
  // them. A call at zero is ignored, so the count never goes negative.
  if (g_stylesNVStdCtrls == 0 || --g_stylesNVStdCtrls > 0) return;
  TStyleManager::UnRegisterStyleHook(ClasseDe<TNVButton>(), StyleHookClass<TButtonStyleHook>());
  TStyleManager::UnRegisterStyleHook(ClasseDe<TNVScrollBar>(), StyleHookClass<TStyleHook>());
  TStyleManager::UnRegisterStyleHook(ClasseDe<TNVProgressBar>(), StyleHookClass<TNVProgressBarStyleHook>());
  TStyleManager::UnRegisterStyleHook(ClasseDe<TNVTrackBar>(), StyleHookClass<TTrackBarStyleHook>());
}
