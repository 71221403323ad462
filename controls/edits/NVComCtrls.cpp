/*
 * Adds to a plain and a masked edit field a margin at the right that holds a glyph or a picture
 * and acts as a button, together with an info tip shown beside the field. Both fields share
 * TNVMecaniqueSaisie, which keeps the glyph, the tip, the held button and one timer. Each field's
 * Dispatch hands a message to Avant, which may consume it, then to the inherited control, and
 * then, except after the Return key, to Apres, which reserves the margin and paints it. The
 * password field builds on the plain one and uses the button to show or clear its text. The style
 * hooks are registered and removed by counted calls.
 */
#include "controls/edits/NVComCtrls.h"

#include <algorithm>
#include <cstdlib>

#include "controls/hints/NVInfoTypeWindow.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawText.h"
#include "platform/core/Format.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/core/Form.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/graphics/DeviceContext.h"
#include "platform/forms/graphics/Graphic.h"
#include "platform/system/Ticks.h"

using namespace forms;

// Integer division drops the fraction: 20 pixels at 96 PPI, 25 at 120, 30 at 144.
int HauteurStandardSaisie(int APpi) { return 20 * APpi / 96; }

namespace {

constexpr UINT_PTR kMinuterieSaisie = 1;
// In milliseconds, compared with FElapsed; one limit serves both the tip and the held button.
constexpr int kDureeMaxAction = 5000;

// GetKeyState sets the high bit of a pressed key, which makes the value negative. Shift is left
// out, since it also types ordinary characters.
bool ToucheModificatriceEnfoncee() {
  return GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
}

// The field's first parent that is a form.
TCustomForm* FicheDe(TControl* AControl) { return AControl ? AControl->GetParentForm() : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------
// TNVMecaniqueSaisie

TNVMecaniqueSaisie::TNVMecaniqueSaisie(TCustomEdit* AEdit, TRappels* ARappels, bool ACadreDouble)
    : FEdit(AEdit), FRappels(ARappels), FCadreDouble(ACadreDouble) {}

TNVMecaniqueSaisie::~TNVMecaniqueSaisie() { FDestroying = true; }

int TNVMecaniqueSaisie::BorderB() const { return FEdit->BorderStyle() == bsSingle ? 2 : 0; }

// The setters keep a glyph or a picture, not both. The answer is false during destruction, so that
// late messages neither reserve the margin nor post button messages.
bool TNVMecaniqueSaisie::HasInfo() const {
  if (FDestroying || FEdit->IsDestroying()) return false;
  if (FPicture) return !FPicture->Empty();
  return !FGlyphText.empty();
}

// The margin is reserved by Apres on WM_NCCALCSIZE, so new content needs the frame computed again
// before it is painted. With no window yet there is nothing to do: its creation brings its own
// WM_NCCALCSIZE.
void TNVMecaniqueSaisie::Recalc() {
  if (FEdit->IsLoading() || FEdit->IsDestroying() || !FEdit->HandleAllocated()) return;
  FEdit->FrameChanged();
  RepaintFrame();
}

void TNVMecaniqueSaisie::SetInfoText(StringView AText, TColor AColor) {
  FPicture.reset();
  FGlyphText = String(AText);
  FGlyphColor = AColor;
  Recalc();
}

// Takes ownership of the picture; a null one leaves the field without information.
void TNVMecaniqueSaisie::SetInfoPicture(std::unique_ptr<TGraphic> APicture) {
  FPicture = std::move(APicture);
  FGlyphText.clear();
  Recalc();
}

void TNVMecaniqueSaisie::ClearInfo() {
  FPicture.reset();
  FGlyphText.clear();
  Recalc();
}

int TNVMecaniqueSaisie::GlyphWidth() const {
  // The height of "0" in the bold Arial 8 at the field's density, lowered
  // while the glyphs are wider than twice that.
  TFont gras;
  InitBoldFont(&gras, clWindowText);
  const int ppi = FEdit->CurrentPPI();
  const int hauteur = TextExtentAtPPI(&gras, u"0", ppi).cy;
  TFont icones;
  icones.SetName(u"Ardel-Font");
  int h = std::max(1, hauteur);
  icones.SetHeight(-h);
  int w = TextExtentAtPPI(&icones, FGlyphText, ppi).cx;
  // With a "0" 13 pixels high the glyphs may be 26 wide: the height falls by one until they fit.
  // The floor of 3 ends the loop even for a text that never fits.
  while (w > 2 * hauteur && h > 3) {
    icones.SetHeight(-(--h));
    w = TextExtentAtPPI(&icones, FGlyphText, ppi).cx;
  }
  return w;
}

// The rectangle is in window coordinates, not client ones, as PaintNonClient draws through the
// window's DC. For a picture 10 high in a client 16 high with a border of 2, d is 3 + 2 = 5, so it
// starts at (cw + 5, 5).
TRect TNVMecaniqueSaisie::ButtonRect() const {
  const int b = BorderB();
  const int cw = FEdit->ClientWidth(), ch = FEdit->ClientHeight();
  if (FPicture && !FPicture->Empty()) {
    const int d = std::max(0, (ch - FPicture->Height()) / 2) + b;
    return TRect::Bounds(cw + d, d, FPicture->Width(), FPicture->Height());
  }
  if (!FGlyphText.empty()) return TRect{cw + b, b, FEdit->Width() - b, FEdit->Height() - b};
  return TRect{};
}

void TNVMecaniqueSaisie::RepaintFrame() {
  if (!FEdit->HandleAllocated()) return;
  // A WParam of 1 asks for the whole frame; the message comes back through Dispatch to Apres,
  // which paints.
  FEdit->Perform(WM_NCPAINT, 1, 0);
}

void TNVMecaniqueSaisie::PaintNonClient() {
  if (!FEdit->HandleAllocated()) return;
  const HDC dc = GetWindowDC(FEdit->Handle());
  TCanvas c;
  c.SetHandle(dc);
  const int w = FEdit->Width(), h = FEdit->Height();
  if (FEdit->BorderStyle() == bsSingle && FEdit->Focused()) {
    c.Brush().Style = bsClear;
    c.Pen().Color = FFrameColor;
    if (FCadreDouble) {
      c.Pen().Width = 2;
      // A pen 2 wide straddles its path, so the rectangle starts at 1 to keep the whole stroke
      // inside the window.
      c.Rectangle(TRect{1, 1, w, h});
    } else {
      c.Pen().Width = 1;
      c.Rectangle(TRect{0, 0, w, h});
    }
    c.Pen().Width = 1;
  }
  const TRect bouton = ButtonRect();
  // The background is filled even when the button is not to be seen: this wipes the glyph drawn
  // earlier once RappelBoutonVisible answers false.
  if (!FGlyphText.empty() || FPicture) {
    c.Brush().Style = bsSolid;
    c.Brush().Color = CouleurFondSaisie(FEdit->ReadOnly());
    c.FillRect(bouton);
  }
  if (HasInfo() && FRappels->RappelBoutonVisible()) {
    const TColor couleur = FGlyphColor == clNone ? CouleurTexte(true) : FGlyphColor;
    if (!FGlyphText.empty()) {
      TFont gras;
      InitBoldFont(&gras, clWindowText);
      const int ppi = FEdit->CurrentPPI();
      // This sizing must stay the same as in GlyphWidth, which reserved the margin; otherwise the
      // glyphs would no longer match the room kept for them.
      const int hauteur = std::max(1, TextExtentAtPPI(&gras, u"0", ppi).cy);
      c.Font().SetName(u"Ardel-Font");
      c.Font().SetPixelsPerInch(ppi);
      int hp = hauteur;
      c.Font().SetHeight(-hp);
      while (c.TextWidth(FGlyphText) > 2 * hauteur && hp > 3) c.Font().SetHeight(-(--hp));
      c.Font().SetColor(couleur);
      c.Brush().Style = bsClear;
      TRect r = bouton.Inflate(-1, -1);
      String texte = FGlyphText;
      c.DrawText(texte, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else if (FPicture) {
      if (FPicture->Width() <= bouton.Width() && FPicture->Height() <= bouton.Height())
        c.Draw(bouton.Left + (bouton.Width() - FPicture->Width()) / 2,
               bouton.Top + (bouton.Height() - FPicture->Height()) / 2, FPicture.get());
      else
        c.StretchDraw(bouton, FPicture.get());
    }
  }
  // The canvas lets go of the DC before it is released, since its destructor runs only afterwards.
  c.SetHandle(0);
  ReleaseDC(FEdit->Handle(), dc);
}

// The tip and the held button share one timer and one count, so starting either sets the count
// back to 0 for both. An action already under way is left alone; a caller that wants to restart it
// clears its flag first.
void TNVMecaniqueSaisie::StartAction(bool ATip) {
  bool& drapeau = ATip ? FTipShown : FButtonHeld;
  if (drapeau) return;
  drapeau = true;
  FElapsed = 0;
  if (FTimer == 0 && FEdit->HandleAllocated()) FTimer = SetTimer(FEdit->Handle(), kMinuterieSaisie, 100);
}

void TNVMecaniqueSaisie::EndAction(bool ATip) {
  (ATip ? FTipShown : FButtonHeld) = false;
  // The timer stops only when neither action needs it any more.
  if (!FTipShown && !FButtonHeld && FTimer != 0) {
    if (FEdit->HandleAllocated()) KillTimer(FEdit->Handle(), kMinuterieSaisie);
    FTimer = 0;
  }
}

void TNVMecaniqueSaisie::CloseInfoTip() {
  // Only the tip's window goes; the object is kept for the next ShowInfoTip.
  if (FTip && FTip->Active()) FTip->ReleaseHandle();
  EndAction(true);
}

// A press can end by the mouse button, a move, the time limit or the loss of focus. The flag is
// cleared before the callback, so whichever comes first reports the release and the others find
// nothing held.
void TNVMecaniqueSaisie::ReleaseButton() {
  if (!FButtonHeld) return;
  EndAction(false);
  FRappels->RappelBoutonRelache();
}

void TNVMecaniqueSaisie::ShowInfoTip(StringView AText) {
  if (!FEdit->Focused()) return;
  const String texte = Trim(AText);
  // A blank text closes the tip; KeyPress relies on this to remove the previous message at the
  // next key.
  if (texte.empty()) {
    if (FTipShown || (FTip && FTip->Active())) CloseInfoTip();
    return;
  }
  TCustomForm* fiche = FicheDe(FEdit);
  if (!fiche || !fiche->HandleAllocated() || !fiche->Visible()) return;
  const int b = BorderB();
  const TPoint origine = FEdit->ClientOrigin();
  const int barre = GetSystemMetrics(SM_CXVSCROLL, FEdit->CurrentPPI());
  int x;
  if (FEdit->BorderStyle() == bsSingle) {
    x = FCadreDouble ? origine.X + FEdit->Width() + 20 : origine.X + FEdit->Width() + barre;
  } else {
    const TSize t = TextExtentAtPPI(&FEdit->Font(), FEdit->Text(), FEdit->CurrentPPI());
    // Without a border the tip follows the text. In the plain field, for a text 40 by 13 in a
    // field 100 wide and a scroll bar of 17, x is min(117, 53) = 53 from the origin.
    x = FCadreDouble ? origine.X + t.cx + 2 : origine.X + std::min(FEdit->Width() + barre, t.cx + t.cy);
  }
  const int y = origine.Y - b;
  TMonitor* ecran = Screen()->MonitorFromPoint(TPoint{origine.X + FEdit->Width(), origine.Y + FEdit->Height()});
  if (!ecran) return;
  if (!FTip) FTip = new TInfoTipWindow(FEdit);
  const TPoint tip = FTip->DisplayHint(texte, ecran->BoundsRect(), TPoint{x, y});
  // TimerTick compares this distance at each tick. With the field at (300, 200) and the tip at
  // (420, 198) it is (-120, 2); if the field moves to 310 it becomes (-110, 2) and the tip closes.
  FTipOffset = TPoint{origine.X - tip.X, origine.Y - tip.Y};
  FTipShown = false;  // restarts the count
  StartAction(true);
}

void TNVMecaniqueSaisie::TimerTick() {
  // The count is of ticks, not of clock time: the 50th reaches 5000 and ends both actions, and
  // late ticks lengthen the delay.
  FElapsed += 100;
  if (FElapsed < kDureeMaxAction) {
    if (FTipShown) {
      if (FTip) {
        const TPoint o = FEdit->ClientOrigin();
        const TPoint t = FTip->Active() ? FTip->ClientToScreen(TPoint{0, 0}) : TPoint{};
        if (!FTip->Active() || TPoint{o.X - t.X, o.Y - t.Y} != FTipOffset || !FEdit->Showing()) CloseInfoTip();
      } else {
        EndAction(true);
      }
    }
    if (FButtonHeld) {
      const TPoint p = GetCursorPos();
      const int dx = GetSystemMetrics(SM_CXDOUBLECLK), dy = GetSystemMetrics(SM_CYDOUBLECLK);
      // A pointer that has left the double-click distance around the press point ends the hold,
      // since the button-up may then go to another window.
      if (std::abs(p.X - FPressPoint.X) > dx || std::abs(p.Y - FPressPoint.Y) > dy) ReleaseButton();
    }
  } else {
    CloseInfoTip();
    ReleaseButton();
  }
  if (!FTipShown && !FButtonHeld) EndAction(true);
}

// True means the message is consumed: Dispatch returns at once, and neither the inherited control
// nor Apres sees it.
bool TNVMecaniqueSaisie::Avant(TMessage& m) {
  switch (m.Msg) {
    case WM_NCHITTEST:
      if (HasInfo()) {
        const TPoint p{XFromLParam(m.LParam), YFromLParam(m.LParam)};
        if (p.X - FEdit->ClientOrigin().X > FEdit->ClientWidth()) {
          // Calling the margin a border makes mouse presses there arrive as WM_NCLBUTTONDOWN and
          // WM_NCLBUTTONUP, which the cases below handle.
          m.Result = HTBORDER;
          return true;
        }
      }
      return false;
    case WM_NCLBUTTONDOWN:
      if (HasInfo()) {
        const int b = BorderB();
        FPressPoint = TPoint{XFromLParam(m.LParam) + b, YFromLParam(m.LParam) + b};
        const TPoint fenetre = FEdit->ScreenToClient(TPoint{XFromLParam(m.LParam), YFromLParam(m.LParam)});
        const TRect nc = FEdit->NonClientMargins();
        // The message gives screen coordinates and ButtonRect window ones: a client point (80, 5)
        // with margins of 2 becomes (82, 7).
        const TPoint p{fenetre.X + nc.Left, fenetre.Y + nc.Top};
        // Posted rather than called, so that the inherited handling of this message finishes
        // before the callback runs.
        if (ButtonRect().Contains(p)) PostMessage(FEdit->Handle(), WM_NV_BOUTON_ENFONCE, 0, 0);
      }
      return false;
    case WM_NCLBUTTONUP:
      if (HasInfo()) {
        m.Result = 0;
        // Posted like the press, so it is handled after it. A release with no press before it is
        // harmless, as ReleaseButton then returns at once.
        PostMessage(FEdit->Handle(), WM_NV_BOUTON_RELACHE, 0, 0);
        if (FEdit->CanFocus()) FEdit->SetFocus();
        return true;
      }
      return false;
    case WM_NV_BOUTON_ENFONCE:
      if (FEdit->Enabled()) {
        CloseInfoTip();
        FRappels->RappelBoutonEnfonce();
        // Cleared so that StartAction does not return early and the count starts again from 0.
        FButtonHeld = false;
        StartAction(false);
      }
      return true;
    case WM_NV_BOUTON_RELACHE:
      ReleaseButton();
      FPressPoint = TPoint{};
      return true;
    case WM_TIMER:
      if (m.WParam == kMinuterieSaisie) {
        TimerTick();
        return true;
      }
      return false;
    case WM_LBUTTONDOWN: {
      const uint64_t maintenant = GetTickCount64();
      // A press soon after a double click counts as the third: with a double-click time of 500 ms,
      // a double click at 10000 and a press at 10300 select the whole text. The inherited control
      // is skipped, as its own handling would move the caret and drop the selection. Zero means no
      // recent double click, and the reset makes a fourth press ordinary again.
      const bool triple = FLastDoubleClick != 0 && maintenant - FLastDoubleClick <= GetDoubleClickTime();
      FLastDoubleClick = 0;
      if (triple) {
        FEdit->SelectAll();
        return true;
      }
      return false;
    }
    case WM_LBUTTONDBLCLK: FLastDoubleClick = GetTickCount64(); return false;
    case CM_ENTER: FEntered = true; return false;
    case CM_EXIT:
      CloseInfoTip();
      // The release comes before FEntered falls: TNVEditPassword::ButtonVisible depends on
      // Entered(), and in the other order DoButtonUp could leave the password readable.
      ReleaseButton();
      FEntered = false;
      return false;
    case WM_DESTROY:
      if (FTip) FTip->ReleaseHandle();
      // The system removes a window's timers with it, so forgetting the identifier is enough; a
      // window created later can then start a new one.
      FTimer = 0;
      FTipShown = FButtonHeld = false;
      return false;
    default: return false;
  }
}

void TNVMecaniqueSaisie::Apres(TMessage& m) {
  switch (m.Msg) {
    case WM_NCCALCSIZE: {
      if (!HasInfo() || !m.LParam) return;
      auto* p = reinterpret_cast<TNCCalcSizeParams*>(m.LParam);
      TRect& r = p->rgrc[0];
      const int b = BorderB();
      if (!FGlyphText.empty() && !FPicture) {
        // The lower bound keeps the client width from going negative in a field narrower than its
        // margin.
        r.Right = std::max(r.Left, r.Right - (GlyphWidth() + 2 * b));
      } else if (FPicture) {
        const int hc = HauteurStandardSaisie(FEdit->CurrentPPI()) - 2 * b;
        r.Bottom = r.Top + hc;
        // At 96 PPI with a border of 2, hc is 16. A picture 10 by 10 takes 10 + 6 = 16 pixels,
        // which leaves 3 on each side of it, as ButtonRect expects.
        r.Right = std::max(r.Left, r.Right - (FPicture->Width() + std::max(0, hc - FPicture->Height())));
      }
      return;
    }
    case WM_NCPAINT:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    // Painting follows the inherited handling, which could otherwise cover it. The focus messages
    // count because the coloured frame shows only with the focus, the size because the margin
    // moves.
    case WM_SIZE: PaintNonClient(); return;
    default: return;
  }
}

// ---------------------------------------------------------------------------
// TNVCustomEdit

TNVCustomEdit::TNVCustomEdit(TComponent* AOwner) : TCustomEdit(AOwner), FMecanique(this, this, false) {
  PrepareStyledControlDefaultSize(this, kBordureSeule);
  SetColor(CouleurFondSaisie(false));
  TCustomEdit::SetAutoSize(false);
  SetParentFont(false);
  InitBoldFont(&Font(), clWindowText);
}

TNVCustomEdit::~TNVCustomEdit() {
  // Marks the field as being destroyed first, so that the Recalc inside ClearInfo returns without
  // touching the window.
  Destroying();
  FMecanique.ClearInfo();
}

void TNVCustomEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  // The theme's text colour again, at the size already scaled to the field's density.
  const int hauteur = Font().Height();
  InitBoldFont(&Font(), clWindowText);
  Font().SetHeight(hauteur);
  SetBounds(Left(), Top(), Width(), Height());
}

void TNVCustomEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  (void)AHeight;
  // The requested height is ignored: the density alone sets it. CreateWnd and ChangeScale call
  // this again with the current bounds to apply the height of the new density.
  TCustomEdit::SetBounds(ALeft, ATop, AWidth, HauteurStandardSaisie(CurrentPPI()));
}

void TNVCustomEdit::ChangeScale(int M, int D, bool AIsDpiChange) {
  TCustomEdit::ChangeScale(M, D, AIsDpiChange);
  SetBounds(Left(), Top(), Width(), Height());
}

void TNVCustomEdit::SetReadOnly(bool AValue) {
  TCustomEdit::SetReadOnly(AValue);
  SetColor(CouleurFondSaisie(AValue));
}

void TNVCustomEdit::SetTexteIndicatif(StringView AValue) {
  FTexteIndicatif = String(AValue);
  // The wrapped edit writes it while the field is empty, in grey italics.
  SetTextHint(AValue);
  AppliquerPoliceIndicative();
  if (HandleAllocated()) Invalidate();
}

void TNVCustomEdit::AppliquerPoliceIndicative() {
  if (FTexteIndicatif.empty()) return;
  TFont police;
  InitFont(&police, TFontStyles{fsItalic}, 8, CouleurTexteSecondaire());
  // At the field's density, as its own font.
  police.SetHeight(Font().Height());
  SetTextHintFont(&police);
}

void TNVCustomEdit::FontChanged() {
  // The hint's font takes its height from the field's, so it is built again after each change.
  TCustomEdit::FontChanged();
  AppliquerPoliceIndicative();
}

void TNVCustomEdit::AfficherCommeLibelle() {
  // Works once and is not undone here; without this test a second call would move the field down 3
  // more pixels.
  if (FLookLibelle) return;
  FLookLibelle = true;
  TStyleElements e = StyleElements();
  // Without this the active style would paint the client area in its own colour instead of the
  // panel's.
  e.Exclude(seClient);
  SetStyleElements(e);
  TCustomEdit::SetReadOnly(true);
  SetColor(CouleurFondPanneau());
  SetBorderStyle(bsNone);
  SetTop(Top() + 3);
}

void TNVCustomEdit::SetInfoText(StringView AText, TColor AColor) { FMecanique.SetInfoText(AText, AColor); }

String TNVCustomEdit::InfoTipText() const {
  TInfoTipWindow* tip = FMecanique.InfoTip();
  return tip && tip->Active() ? tip->Caption() : String();
}

void TNVCustomEdit::DoButtonDown() {
  if (OnButtonDown) OnButtonDown(this);
}

void TNVCustomEdit::DoButtonUp() {
  if (OnButtonUp) OnButtonUp(this);
}

bool TNVCustomEdit::ButtonVisible() { return true; }

void TNVCustomEdit::ShowInfoTip(StringView AText) { FMecanique.ShowInfoTip(AText); }

void TNVCustomEdit::KeyPress(char16_t& AKey) {
  TCustomEdit::KeyPress(AKey);
  String tip;
  if (ReadOnly()) {
    // A zero key was already swallowed by the inherited handler. Escape, Return, Tab and shortcuts
    // with Ctrl or Alt do not try to change the text, so they bring no message.
    if (!ToucheModificatriceEnfoncee() && AKey != 0 && AKey != VK_ESCAPE && AKey != VK_RETURN && AKey != VK_TAB)
      tip = LoadResString(SChampNonModifiable);
  } else if (AKey == 22 && MaxLength() > 0) {
    const int presse = static_cast<int>(Clipboard()->AsText().size());
    // Character 22 is Ctrl+V, and the selection will be replaced by the paste. With a limit of 10,
    // a text of 8, 2 selected and 5 in the clipboard, 8 + 5 - 2 = 11 shows the message; the key
    // itself is left as it is.
    if (static_cast<int>(Text().size()) + presse - SelLength() > MaxLength())
      tip = Format(LoadResString(SNombreCaracteresLimite), {MaxLength()});
  }
  ShowInfoTip(tip);
}

void TNVCustomEdit::KeyUp(uint16_t& AKey, TShiftState AShift) {
  TCustomEdit::KeyUp(AKey, AShift);
  if (Text().empty() && !FTexteIndicatif.empty() && HandleAllocated()) Invalidate();
}

void TNVCustomEdit::Dispatch(TMessage& m) {
  if (FMecanique.Avant(m)) return;
  switch (m.Msg) {
    case CN_KEYDOWN:
      if (m.WParam == VK_RETURN) {
        m.Result = 1;
        // The handler may change the result: mrNone stops the key here, mrOk also runs OnExit
        // although the focus has not moved, and other values go straight to the inherited control.
        TModalResult resultat = mrOk;
        if (OnModalResult) OnModalResult(this, resultat);
        if (resultat == mrNone) return;
        if (resultat == mrOk && OnExit) OnExit(this);
        TCustomEdit::Dispatch(m);
        return;
      }
      break;
    case WM_KILLFOCUS:
      TCustomEdit::Dispatch(m);
      FMecanique.Apres(m);
      // Called last, once the frame is repainted without the focus, and nothing uses the field
      // after it.
      if (OnKillFocus) OnKillFocus(this);
      return;
    default: break;
  }
  TCustomEdit::Dispatch(m);
  FMecanique.Apres(m);
}

// ---------------------------------------------------------------------------
// TNVEditPassword

TNVEditPassword::TNVEditPassword(TComponent* AOwner) : TNVEdit(AOwner) {
  SetPasswordChar(u'*');
  SetModeBouton(0);
}

void TNVEditPassword::SetModeBouton(uint8_t AMode) {
  // Mode 0 shows the password while the button is held; another value clears the field when it is
  // released.
  FModeBouton = AMode;
  SetInfoText(AMode == 0 ? String(1, u'\uF06E') : String(1, u'\uF00D'), clNone);
}

void TNVEditPassword::SetPasswordCharacter(char16_t AChar) {
  if (AChar == FHidden) return;
  FHidden = AChar;
  SetPasswordChar(AChar);
}

// Decides both whether the glyph is drawn and whether a press or release has an effect.
bool TNVEditPassword::ButtonVisible() { return !Text().empty() && Entered(); }

void TNVEditPassword::Change() {
  TNVEdit::Change();
  // The first character typed makes the button appear and the last one deleted hides it, so the
  // margin must follow the text.
  if (Focused()) Mecanique().RepaintFrame();
}

void TNVEditPassword::DoButtonDown() {
  TNVEdit::DoButtonDown();
  if (ButtonVisible() && FModeBouton == 0) {
    // The mask character is kept for DoButtonUp; 0 makes the edit show its text in clear.
    FHidden = PasswordChar();
    SetPasswordChar(0);
    SetSelStart(static_cast<int>(Text().size()));
  }
}

void TNVEditPassword::DoButtonUp() {
  TNVEdit::DoButtonUp();
  if (!ButtonVisible()) return;
  if (FModeBouton == 0) {
    // A kept character of 0 would leave the text readable, hence the fallback to the asterisk.
    SetPasswordChar(FHidden ? FHidden : u'*');
    SetSelStart(static_cast<int>(Text().size()));
  } else {
    Clear();
  }
}

// ---------------------------------------------------------------------------
// TNVCustomMaskEdit

TNVCustomMaskEdit::TNVCustomMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner), FMecanique(this, this, true) {
  PrepareStyledControlDefaultSize(this, kClientEtBordure);
  TCustomMaskEdit::SetAutoSize(false);
  SetParentFont(false);
  InitBoldFont(&Font(), clWindowText);
}

TNVCustomMaskEdit::~TNVCustomMaskEdit() {
  Destroying();
  FMecanique.ClearInfo();
}

void TNVCustomMaskEdit::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  // The theme's text colour again, at the size already scaled to the field's density.
  const int hauteur = Font().Height();
  InitBoldFont(&Font(), clWindowText);
  Font().SetHeight(hauteur);
  SetBounds(Left(), Top(), Width(), Height());
}

void TNVCustomMaskEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  (void)AHeight;
  TCustomMaskEdit::SetBounds(ALeft, ATop, AWidth, HauteurStandardSaisie(CurrentPPI()));
}

void TNVCustomMaskEdit::ChangeScale(int M, int D, bool AIsDpiChange) {
  TCustomMaskEdit::ChangeScale(M, D, AIsDpiChange);
  SetBounds(Left(), Top(), Width(), Height());
}

void TNVCustomMaskEdit::SetReadOnly(bool AValue) {
  TCustomMaskEdit::SetReadOnly(AValue);
  SetColor(CouleurFondSaisie(AValue));
}

void TNVCustomMaskEdit::SetInfoText(StringView AText, TColor AColor) { FMecanique.SetInfoText(AText, AColor); }

String TNVCustomMaskEdit::InfoTipText() const {
  TInfoTipWindow* tip = FMecanique.InfoTip();
  return tip && tip->Active() ? tip->Caption() : String();
}

void TNVCustomMaskEdit::DoButtonDown() {
  if (OnButtonDown) OnButtonDown(this);
}

void TNVCustomMaskEdit::DoButtonUp() {
  if (OnButtonUp) OnButtonUp(this);
}

bool TNVCustomMaskEdit::ButtonVisible() { return true; }

void TNVCustomMaskEdit::ShowInfoTip(StringView AText) { FMecanique.ShowInfoTip(AText); }

void TNVCustomMaskEdit::ValidateEdit() {
  // A handler replaces the mask's own check. The flag starts false, so a handler that does not set
  // it has the entry refused through ValidateError.
  if (!OnValidation) {
    TCustomMaskEdit::ValidateEdit();
    return;
  }
  bool traite = false;
  OnValidation(this, traite);
  if (!traite) ValidateError();
}

void TNVCustomMaskEdit::Dispatch(TMessage& m) {
  if (FMecanique.Avant(m)) return;
  if (m.Msg == CN_KEYDOWN && m.WParam == VK_RETURN) {
    m.Result = 1;
    TModalResult resultat = mrOk;
    if (OnModalResult) OnModalResult(this, resultat);
    // The same protocol as the plain field's Return, except that mrOk goes through DoExit instead
    // of calling OnExit directly.
    if (resultat == mrNone) return;
    if (resultat == mrOk) DoExit();
    TCustomMaskEdit::Dispatch(m);
    return;
  }
  TCustomMaskEdit::Dispatch(m);
  FMecanique.Apres(m);
}

// ---------------------------------------------------------------------------
// TNVEditStyleHook

void TNVEditStyleHook::WndProc(TMessage& m) {
  // Read before the inherited handler runs, so that it already finds the new colour.
  if (m.Msg == CM_FONTCHANGED) FFontColor = Control()->Font().Color();
  TEditStyleHook::WndProc(m);
}

namespace {
int g_stylesNVComCtrls = 0;
}

void RecenserStylesNVComCtrls() {
  // Only the first call registers the hooks; later ones just raise the count.
  if (g_stylesNVComCtrls++ > 0) return;
  for (const TClasse* c : {ClasseDe<TNVEdit>(), ClasseDe<TNVEditMask>(), ClasseDe<TNVEditPassword>()})
    TStyleManager::RegisterStyleHook(c, StyleHookClass<TNVEditStyleHook>());
}

void RetirerStylesNVComCtrls() {
  // After two registrations the first removal only lowers the count to 1 and the second
  // unregisters. A call at 0 does nothing, so the count cannot go negative. The class list must
  // match the one registered.
  if (g_stylesNVComCtrls == 0 || --g_stylesNVComCtrls > 0) return;
  for (const TClasse* c : {ClasseDe<TNVEdit>(), ClasseDe<TNVEditMask>(), ClasseDe<TNVEditPassword>()})
    TStyleManager::UnRegisterStyleHook(c, StyleHookClass<TNVEditStyleHook>());
}
