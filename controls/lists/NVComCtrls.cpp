/*
 * Gives a drop-down list, a page control, a scroll box and a tool bar their own sizes, colours and
 * drawing on top of the form library's controls. In the combo box, changes of the items only raise
 * a flag, and the next opening measures the list. The scroll box passes scroll messages through
 * its events before the base acts on them, and delays its resize notification with a timer. Tool
 * buttons keep their pressed state and hand their painting back to the bar that holds them. Style
 * hooks are registered and removed through a counter, so the two calls must be paired.
 */
#include "controls/lists/NVComCtrls.h"

#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawText.h"
#include "platform/forms/WinApi.h"

using namespace forms;

// ---------------------------------------------------------------------------
// TNVCustomComboBox

TNVCustomComboBox::TNVCustomComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  PrepareStyledControlDefaultSize(this, TStyleElements{seFont, seClient, seBorder});
  SetStyle(csDropDownList);
  FItemHeight = 20;
  FLargeurListeARecalculer = true;
  SetShowHint(true);
  SetDropDownCount(30);
  // Every change of the items asks for the list's width again.
  auto& elements = static_cast<TControlItems&>(Items());
  // The handler already in place is copied and called first in each of the four wrappers;
  // replacing it outright would cut off whoever set it.
  auto insere = elements.OnInserted;
  elements.OnInserted = [this, insere](int AIndex, bool AInsere) {
    if (insere) insere(AIndex, AInsere);
    ElementsChanges();
  };
  auto supprime = elements.OnDeleted;
  elements.OnDeleted = [this, supprime](int AIndex) {
    if (supprime) supprime(AIndex);
    ElementsChanges();
  };
  auto vide = elements.OnCleared;
  elements.OnCleared = [this, vide] {
    if (vide) vide();
    ElementsChanges();
  };
  auto change = elements.OnChangedItem;
  elements.OnChangedItem = [this, change](int AIndex) {
    if (change) change(AIndex);
    ElementsChanges();
  };
}

// Nothing is measured here: filling the list with 1000 items raises the flag 1000 times and costs
// one measuring pass, at the next DropDown.
void TNVCustomComboBox::ElementsChanges() { FLargeurListeARecalculer = true; }

void TNVCustomComboBox::CreateWnd() {
  TCustomComboBox::CreateWnd();
  InitBoldFont(&Font(), clWindowText);
  // Set once the window exists and its density can be read: 20 at 96 pixels per inch, 30 at 144.
  SetHeight(ScaleByPPI(20, CurrentPPI()));
}

void TNVCustomComboBox::ChangeScale(int M, int D, bool AIsDpiChange) {
  TCustomComboBox::ChangeScale(M, D, AIsDpiChange);
  // Computed from the unscaled FItemHeight, after the base has scaled the control, so rounding
  // does not build up over several density changes.
  SetHeight(ScaleByPPI(FItemHeight, CurrentPPI()));
}

void TNVCustomComboBox::SetDefaultText(StringView S) {
  FDefaultText = String(S);
  if (HandleAllocated()) Invalidate();
}

// Measures on a canvas of its own with the control's font, so the control's canvas is left alone.
// OnCalcItemWidth, when set, replaces the text measure for items drawn wider than their text. With
// a widest item of 180 and a scroll bar of 17, the result is 207.
int TNVCustomComboBox::GetMaxItemWidth() {
  TCanvas mesure;
  mesure.Font() = Font();
  int largeur = 0;
  if (Items().Count() == 0) {
    largeur = mesure.TextWidth(Text());
  } else {
    for (int i = 0; i < Items().Count(); ++i) {
      const int l = OnCalcItemWidth ? OnCalcItemWidth(this, &mesure, i) : mesure.TextWidth(Items()[i]);
      largeur = std::max(largeur, l);
    }
  }
  return largeur + GetSystemMetrics(SM_CXVSCROLL, CurrentPPI()) + 10;
}

void TNVCustomComboBox::DropDown() {
  if (FLargeurListeARecalculer) {
    FLargeurListeARecalculer = false;
    // The list is never narrower than the closed box. The width is sent before the base opens the
    // list, so this opening already uses it.
    Perform(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(std::max(Width(), GetMaxItemWidth())), 0);
  }
  TCustomComboBox::DropDown();
}

void TNVCustomComboBox::DrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) {
  FDernierRectElement = ARect;
  // Keeps where the text starts, 1 pixel in for the closed box and 2 in the list; the hint code
  // compares the text's width with this rectangle.
  FDernierRectElement.Left += AState.Contains(odComboBoxEdit) ? 1 : 2;
  TCanvas& c = Canvas();
  // The closed-box handler goes first, for the current item while the list is shut. Without it the
  // closed box falls through to the general item handler, then to the base drawing.
  if (AIndex == ItemIndex() && !DroppedDown() && OnClosedBoxDrawItem) {
    OnClosedBoxDrawItem(this, &c, AIndex, ARect.Width(), ARect.Height(), ARect, AState);
  } else if (OnComboBoxDrawItem) {
    OnComboBoxDrawItem(this, &c, AIndex, ARect.Width(), ARect.Height(), ARect, AState);
  } else {
    TCustomComboBox::DrawItem(AIndex, ARect, AState);
  }
}

bool TNVCustomComboBox::PlaceholderVisible() const {
  return ItemIndex() < 0 && !DroppedDown() && Style() != csSimple && !Editable() && !FDefaultText.empty();
}

void TNVCustomComboBox::PaintWindow(TCanvas& ACanvas) {
  TCustomComboBox::PaintWindow(ACanvas);
  if (!PlaceholderVisible()) return;
  // The placeholder in the closed box, in the secondary text colour.
  const TRect r = ClientRect();
  const int fleche = GetSystemMetrics(SM_CXVSCROLL, CurrentPPI());
  // Leaves the arrow uncovered: in a client area 120 wide with an arrow of 17, the placeholder
  // runs from 2 to 101.
  const TRect element{r.Left + 2, r.Top + 2, r.Right - fleche - 2, r.Bottom - 2};
  InitFont(&ACanvas.Font(), TFontStyles{fsItalic}, 8, CouleurTexteSecondaire());
  // The solid fill covers what the base has just painted there; the clear brush afterwards keeps
  // the text from painting a background of its own.
  ACanvas.Brush().Style = bsSolid;
  ACanvas.Brush().Color = Color();
  ACanvas.FillRect(element);
  ACanvas.Brush().Style = bsClear;
  TRect texte = element.Offset(1, 0);
  ACanvas.DrawText(FDefaultText, texte, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  // Recorded here too, so that the hint measures the placeholder against the room it really had.
  FDernierRectElement = element;
}

int TNVCustomComboBox::SelectItemByText(StringView S) {
  const int i = Items().IndexOf(S);
  // A text that is not found leaves the current selection as it was.
  if (i >= 0) SetItemIndex(i);
  return i;
}

void TNVCustomComboBox::PrendreFocus() { TrySetFocus(this); }

void TNVCustomComboBox::Dispatch(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case CB_SETCURSEL:
      // The base changes the selection first, so the immediate repaint shows the new item.
      // Returning here keeps the message from reaching the base a second time below.
      TCustomComboBox::Dispatch(AMessage);
      Repaint();
      return;
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING:
    case CB_RESETCONTENT:
      TCustomComboBox::Dispatch(AMessage);
      // Covers strings changed by window message as well as through Items().
      FLargeurListeARecalculer = true;
      return;
    case CM_HINTSHOW: {
      // Leaving the switch still passes the message to the base, here and when there is no hint
      // record.
      if (ComponentState() & csDesigning) break;
      auto* info = reinterpret_cast<THintInfo*>(AMessage.LParam);
      if (!info) break;
      const String texte = PlaceholderVisible() ? FDefaultText : Text();
      TCanvas mesure;
      mesure.Font() = Font();
      TRect calc{0, 0, 0, 0};
      // DT_CALCRECT draws nothing and widens calc to the text's size. A text of 150 in a rectangle
      // of 99 gets the full-text hint; one of exactly 99 does not.
      mesure.DrawText(texte, calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
      if (!texte.empty() && calc.Width() > FDernierRectElement.Width())
        info->HintStr = Hint().empty() ? texte : texte + u"\r\n" + Hint();
      break;
    }
    default: break;
  }
  TCustomComboBox::Dispatch(AMessage);
}

bool TNVComboBoxStyleHook::ListBoxWndProc(TMessage&) {
  // Handed to the list's own procedure: the combo draws its items itself.
  return false;
}

// ---------------------------------------------------------------------------
// TNVPageControl

TNVPageControl::TNVPageControl(TComponent* AOwner) : TPageControl(AOwner) {
  PrepareStyledControl(this, TStyleElements{seFont, seClient, seBorder});
  FHauteurOnglets = 20;
}

void TNVPageControl::CreateWnd() {
  TPageControl::CreateWnd();
  SetTabHeight(FHauteurOnglets);
}

void TNVPageControl::ChangeScale(int M, int D, bool AIsDpiChange) {
  TPageControl::ChangeScale(M, D, AIsDpiChange);
  // Taken from 20 and not from the current height: 144 over 96 gives 30. Before the window exists
  // the value is only stored, and CreateWnd applies it.
  FHauteurOnglets = MulDiv(20, M, D);
  if (HandleAllocated()) SetTabHeight(FHauteurOnglets);
}

// ---------------------------------------------------------------------------
// TNVScrollBox

TNVScrollBox::TNVScrollBox(TComponent* AOwner) : TScrollBox(AOwner) {
  PrepareStyledControl(this, kSansElementsDeStyle);
  InitDefaultFont(&Font());
  // Keeps the font just set from being replaced by the parent's.
  SetParentFont(false);
  SetAutoScroll(true);
  SetColor(CouleurFondControle());
  HorzScrollBar().SetMargin(0);
  VertScrollBar().SetMargin(0);
}

void TNVScrollBox::CreateWnd() {
  TScrollBox::CreateWnd();
  InitDefaultFont(&Font());
}

void TNVScrollBox::AjusterBarres() {
  // Showing or hiding a bar can realign the children, which comes back here through AlignControls;
  // the flag ends that loop.
  if (FAjustement) return;
  FAjustement = true;
  // Clears the flag on every way out, an exception included; otherwise the bars would never be
  // adjusted again.
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{FAjustement};
  // The outer size is compared, and strictly: with a range of 500, the bar shows at a width of 499
  // and hides at 500.
  HorzScrollBar().SetVisible(Width() < HorzScrollBar().Range());
  VertScrollBar().SetVisible(Height() < VertScrollBar().Range());
}

void TNVScrollBox::AlignControls(TControl* AControl, TRect& ARect) {
  TScrollBox::AlignControls(AControl, ARect);
  AjusterBarres();
}

void TNVScrollBox::ChangeScale(int M, int D, bool AIsDpiChange) {
  TScrollBox::ChangeScale(M, D, AIsDpiChange);
  AjusterBarres();
}

bool TNVScrollBox::DoMouseWheelDown(TShiftState AShift, TPoint AMousePos) {
  // The base has the first say; the box scrolls by itself only when the base left the wheel
  // unhandled.
  if (TScrollBox::DoMouseWheelDown(AShift, AMousePos)) return true;
  // False leaves the wheel unhandled when the box has no visible vertical bar to move.
  if (!DefilementMolette || !VertScrollBar().IsScrollBarVisible()) return false;
  // A fixed step of 120 positions for each call, whatever the wheel's own movement.
  VertScrollBar().SetPosition(VertScrollBar().Position() + 120);
  return true;
}

bool TNVScrollBox::DoMouseWheelUp(TShiftState AShift, TPoint AMousePos) {
  if (TScrollBox::DoMouseWheelUp(AShift, AMousePos)) return true;
  if (!DefilementMolette || !VertScrollBar().IsScrollBarVisible()) return false;
  VertScrollBar().SetPosition(VertScrollBar().Position() - 120);
  return true;
}

void TNVScrollBox::DoPostResize() {
  if (OnPostResize) OnPostResize(this);
}

void TNVScrollBox::Dispatch(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const TScrollEvent& evenement = AMessage.Msg == WM_HSCROLL ? OnHScroll : OnVScroll;
      if (evenement) {
        const int code = LoWord(AMessage.WParam);
        const bool horizontale = AMessage.Msg == WM_HSCROLL;
        const int barre = horizontale ? SB_HORZ : SB_VERT;
        // The message holds 16 bits of the thumb's position: over a range
        // beyond that, the thumb codes of the box's own bars take it whole
        // from the window's track position, and the answer goes back there,
        // where the scroll handling reads it for such a range.
        const bool pouceLarge = AMessage.LParam == 0 && (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) &&
                                (horizontale ? HorzScrollBar() : VertScrollBar()).Range() > 32767;
        // A thumb at 70000 would arrive as 4464 in the message's 16 bits. The signed cast keeps a
        // negative position negative.
        int position =
            pouceLarge ? WindowScrollInfo(barre).nTrackPos : static_cast<int16_t>(HiWord(AMessage.WParam));
        evenement(this, static_cast<TScrollCode>(code), position);
        if (pouceLarge) SetWindowScrollTrackPos(barre, position);
        // The position the handler leaves is written back into the message, with the scroll code
        // unchanged, so the base scrolls to the handler's answer when the message reaches it
        // below.
        AMessage.WParam = (static_cast<WPARAM>(static_cast<uint16_t>(position)) << 16) | LoWord(AMessage.WParam);
      }
      break;
    }
    case WM_TIMER:
      // The end of the delay is consumed here; other timers go on to the base.
      if (FRedimensionnement.Echu(AMessage)) {
        DoPostResize();
        return;
      }
      break;
    case CM_SHOWINGCHANGED:
    case CM_VISIBLECHANGED:
      // A notification still waiting when the box is visible again is sent at once instead of at
      // the end of the delay.
      if (Visible() && FRedimensionnement.EnCours() && FRedimensionnement.Arreter()) DoPostResize();
      break;
    default: break;
  }
  TScrollBox::Dispatch(AMessage);
  // After the base has handled the new size. Each WM_SIZE starts the delay again, so a burst of
  // them ends in one notification.
  if (AMessage.Msg == WM_SIZE) FRedimensionnement.Relancer();
}

// ---------------------------------------------------------------------------
// TNVToolBar

TNVToolBar::TNVToolBar(TComponent* AOwner) : TToolBar(AOwner) {
  PrepareStyledControl(this, kSansElementsDeStyle);
  SetParentFont(false);
  Font() = Screen()->MenuFont();
  FJeuCouleurs = JeuCouleursStandard(jcNeutre);
  FCouleurFond = CouleurFondControle();
  // Read after the menu font is assigned: CouleurTexteBoutons takes any other colour as one chosen
  // for the bar.
  FCouleurPoliceInitiale = Font().Color();
}

void TNVToolBar::SetCouleurFond(TColor AColor) {
  // The buttons at rest are filled in the bar's colour.
  FCouleurFond = AColor;
  SetColor(AColor);
  // The buttons paint themselves, so each must be invalidated along with the bar.
  for (int k = 0; k < ButtonCount(); ++k) Buttons(k)->Invalidate();
}

TColor TNVToolBar::CouleurTexteBoutons() {
  const TColor police = Font().Color();
  // Setting the font to its initial colour again therefore counts as not having chosen one.
  if (police != FCouleurPoliceInitiale) return police;
  // Black on the light background; the dark theme's main text colour on
  // its dark one, where black would not show.
  return ModeSombreActif() ? CouleurTexte(true) : clBlack;
}

void TNVToolBar::Paint() {
  // Nothing is erased: the bar is filled in its colour, the buttons draw themselves.
  TCanvas& c = Canvas();
  c.Brush().Style = bsSolid;
  c.Brush().Color = Color();
  c.FillRect(ClientRect());
}

void TNVToolBar::Dispatch(TMessage& AMessage) {
  if (AMessage.Msg == WM_ERASEBKGND) {
    // Skipping the base avoids an erase before Paint fills the whole client area, and so the
    // flicker between the two.
    AMessage.Result = 0;
    return;
  }
  TToolBar::Dispatch(AMessage);
}

void TNVToolBar::DessinerBouton(TToolButton* ABouton, TCanvas& ACanvas, bool AChaud, bool AEnfonce) {
  // Button coordinates: the whole height of the bar.
  const TRect r{0, 0, ABouton->Width(), ABouton->Height()};
  TColor texte;
  TColor fond;
  const TColor noir = ModeSombreActif() ? CouleurTexte(true) : clBlack;
  // Pressed wins over hot: a button that is both takes the next branch, with the light text on the
  // dark fill.
  if (AChaud && !AEnfonce) {
    texte = noir;
    fond = FJeuCouleurs.CouleurFoncee;
  } else if (AEnfonce) {
    texte = FJeuCouleurs.CouleurClaire;
    fond = FJeuCouleurs.CouleurFoncee;
  } else {
    // The disabled colour exists only at rest, so the caller must not pass a disabled button as
    // hot.
    texte = ABouton->Enabled() ? CouleurTexteBoutons() : static_cast<TColor>(FJeuCouleurs.CouleurMoyen);
    fond = FCouleurFond;
  }
  ACanvas.Brush().Style = bsSolid;
  ACanvas.Brush().Color = fond;
  ACanvas.FillRect(r);
  ACanvas.Font() = Font();
  ACanvas.Font().SetColor(texte);
  ACanvas.Brush().Style = bsClear;
  TRect t = r;
  ACanvas.DrawText(ABouton->Caption(), t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TNVToolButton::Paint() {
  // Separators, dividers and buttons on another kind of bar keep the base drawing.
  if (auto* barre = dynamic_cast<TNVToolBar*>(ToolBar());
      barre && Style() != tbsSeparator && Style() != tbsDivider) {
    // A button held down through Down() looks the same as one under the mouse press.
    barre->DessinerBouton(this, Canvas(), Hot() && Enabled(), FEnfonce || Down());
    return;
  }
  TToolButton::Paint();
}

void TNVToolButton::Dispatch(TMessage& AMessage) {
  // Set before the base sees the message, so that a repaint it causes already shows the pressed
  // state.
  if (AMessage.Msg == WM_LBUTTONDOWN) FEnfonce = true;
  // Leaving the button with the mouse drops the pressed look too, even if the release happens
  // elsewhere.
  if (AMessage.Msg == WM_LBUTTONUP || AMessage.Msg == CM_MOUSELEAVE) {
    if (FEnfonce) Invalidate();
    FEnfonce = false;
  }
  TToolButton::Dispatch(AMessage);
}

// ---------------------------------------------------------------------------

namespace {
int g_stylesListesNVComCtrls = 0;
}

void RecenserStylesListesNVComCtrls() {
  // The first call finds 0 and registers; a second finds 1 and only counts.
  if (g_stylesListesNVComCtrls++ > 0) return;
  TStyleManager::RegisterStyleHook(ClasseDe<TNVComboBox>(), StyleHookClass<TNVComboBoxStyleHook>());
  TStyleManager::RegisterStyleHook(ClasseDe<TNVPageControl>(), StyleHookClass<TTabControlStyleHook>());
  TStyleManager::RegisterStyleHook(ClasseDe<TNVScrollBox>(), StyleHookClass<TScrollBoxStyleHook>());
  TStyleManager::RegisterStyleHook(ClasseDe<TNVToolBar>(), StyleHookClass<TToolBarStyleHook>());
}

void RetirerStylesListesNVComCtrls() {
  // The test for 0 keeps an extra call from making the counter negative. From 2, the first call
  // stops at 1 and the second reaches 0 and unregisters.
  if (g_stylesListesNVComCtrls == 0 || --g_stylesListesNVComCtrls > 0) return;
  TStyleManager::UnRegisterStyleHook(ClasseDe<TNVComboBox>(), StyleHookClass<TNVComboBoxStyleHook>());
  TStyleManager::UnRegisterStyleHook(ClasseDe<TNVPageControl>(), StyleHookClass<TTabControlStyleHook>());
  TStyleManager::UnRegisterStyleHook(ClasseDe<TNVScrollBox>(), StyleHookClass<TScrollBoxStyleHook>());
  TStyleManager::UnRegisterStyleHook(ClasseDe<TNVToolBar>(), StyleHookClass<TToolBarStyleHook>());
}
