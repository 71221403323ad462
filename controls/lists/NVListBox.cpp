/*
 * Provides a skinned list box and a drop-down list that lives in a borderless window of its own,
 * beside a host control. Deroulement copies the items, chooses a place on the host's monitor and
 * takes the focus; from then on Dispatch watches mouse, keyboard and focus to accept or close.
 * Both ways out go through Fermer, which returns the focus to the host and hides the window. The
 * linker at the end owns such a list and passes calls on to it. A host must be set before the list
 * can open.
 */
#include "controls/lists/NVListBox.h"

#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/Themes.h"
#include "platform/forms/WinApi.h"

using namespace forms;

// ---------------------------------------------------------------------------
// TNVListBox

TNVListBox::TNVListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  PrepareStyledControl(this, kBordureSeule);
  InitBoldFont(&Font(), clWindowText);
  SetParentFont(false);
  SetColor(CouleurFondSaisie(false));
}

void TNVListBox::FontChanged() {
  TCustomListBox::FontChanged();
  // Owner-drawn styles are not reset here, since their row height is set by their user, as
  // Deroulement does.
  if (Style() == lbStandard || Style() == lbVirtual) SetItemHeight(0);
}

void TNVListBox::ChangeScale(int M, int D, bool AIsDpiChange) {
  TCustomListBox::ChangeScale(M, D, AIsDpiChange);
  if (Style() == lbStandard || Style() == lbVirtual) SetItemHeight(0);
}

// ---------------------------------------------------------------------------
// TAutoCloseListBox

namespace {

// The borderless top-most window of a drop-down list: it never takes a
// place of its own choosing.
class TFenetreListeDeroulante : public TCustomForm {
  NV_OBJET(TFenetreListeDeroulante, TCustomForm);

 public:
  explicit TFenetreListeDeroulante(TAutoCloseListBox* AListe) : TCustomForm(nullptr), FListe(AListe) {
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
  }

  void Dispatch(TMessage& AMessage) override {
    TCustomForm::Dispatch(AMessage);
    // Acts after the base has applied the move. SetBounds brings the same message back, and the
    // comparison ends the exchange once the bounds agree.
    if (AMessage.Msg == WM_WINDOWPOSCHANGED && FListe->Deroulee()) {
      // Position and size stay those the list chose.
      const TRect& r = FListe->BoundsRectListe();
      if (BoundsRect() != r) SetBounds(r.Left, r.Top, r.Width(), r.Height());
    }
  }

 private:
  // Not owned: the list owns this window through FFenetre.
  TAutoCloseListBox* FListe;
};

}  // namespace

TAutoCloseListBox::TAutoCloseListBox(TComponent* AOwner) : TNVListBox(AOwner) {
  SetVisible(false);
  controlStyle_.Include(csCaptureMouse);
  controlStyle_.Include(csClickEvents);
  SetStyle(lbOwnerDrawFixed);
  SetMultiSelect(false);
  SetExtendedSelect(false);
  DropDownCount = 8;
  FFenetre = std::make_unique<TFenetreListeDeroulante>(this);
  // The list fills its window, so sizing the window is enough to size the list.
  SetAlign(alClient);
  SetParent(FFenetre.get());
}

TAutoCloseListBox::~TAutoCloseListBox() {
  // The pop-up window would take its child with it.
  SetParent(nullptr);
  FFenetre.reset();
}

// The test of FFenetre matters while the list is being built or destroyed, when messages can
// arrive without a window.
bool TAutoCloseListBox::Deroulee() const { return FFenetre && FFenetre->Visible() && Visible(); }

// An empty list is five text heights wide. With a widest text of 100, a text height of 13 and a
// scroll bar of 17 for 10 items over 8 rows, the result is 130.
int TAutoCloseListBox::LargeurContenu() {
  TCanvas mesure;
  mesure.Font() = Font();
  const int h = mesure.TextHeight(u"0");
  if (Items().Count() == 0) return 5 * h;
  int largeur = 0;
  for (int i = 0; i < Items().Count(); ++i) largeur = std::max(largeur, mesure.TextWidth(Items()[i]));
  if (Items().Count() > DropDownCount) largeur += GetSystemMetrics(SM_CXVSCROLL, CurrentPPI());
  return largeur + h;
}

// APos is in the host's client coordinates. ARefWidth is the least width of the list, and
// ARefHeight the height below APos that the list must leave uncovered. The items are copied, and a
// null AItems gives an empty list.
void TAutoCloseListBox::Deroulement(TPoint APos, TStrings* AItems, int ARefWidth, int ARefHeight, int AItemIndex) {
  TWinControl* hote = FHote.Get();
  if (!hote) return;
  // The list takes its host's density.
  const int ppi = hote->CurrentPPI();
  if (FFenetre->CurrentPPI() != ppi) FFenetre->ScaleForPPI(ppi);
  TCanvas mesure;
  mesure.Font() = Font();
  const int p = ScaleByPPI(4, ppi);
  const int h = mesure.TextHeight(u"0");
  Items().BeginUpdate();
  Items().Clear();
  if (AItems)
    for (int i = 0; i < AItems->Count(); ++i) Items().Add((*AItems)[i]);
  Items().EndUpdate();

  const TPoint coin = hote->ClientToScreen(APos);
  const int largeur = std::max(LargeurContenu(), ARefWidth);
  const int n = std::min(Items().Count(), DropDownCount);
  // With a padding of 4, a text height of 13 and 8 rows, this gives 140. The row height p + h must
  // stay equal to the one passed to SetItemHeight below.
  int l = p + (p + h) * n;
  int t = coin.Y + ARefHeight + 1;
  TMonitor* ecran = Screen()->MonitorFromWindow(hote->Handle());
  if (ecran) {
    const TRect travail = ecran->WorkareaRect();
    if (t + l > travail.Bottom) {
      // The height is cut to the larger of the two spaces. With the host's corner at 879, a
      // reference height of 20 and a work area from 0 to 1000, t is 900: 100 remain below, so a
      // list of 140 opens above, at 739.
      l = std::min(l, std::max(t - travail.Top, travail.Bottom - t));
      // Less room below than above: the list opens above.
      if (travail.Bottom - t < t - travail.Top) t = coin.Y - l;
    }
  }
  // Stored before the window moves, because the window's Dispatch forces it back to this
  // rectangle.
  FBoundsRect = TRect::Bounds(coin.X, t, largeur, l);
  SetItemHeight(p + h);
  SetVisible(true);
  FFenetre->SetBounds(FBoundsRect.Left, FBoundsRect.Top, FBoundsRect.Width(), FBoundsRect.Height());
  FElementSurvole = -1;
  FFenetre->Show();
  // Shown, the window took its monitor's density: it keeps its host's.
  if (FFenetre->CurrentPPI() != ppi) FFenetre->ScaleForPPI(ppi);
  // Showing or rescaling may have changed the size, so the chosen bounds are applied again.
  FFenetre->SetBounds(FBoundsRect.Left, FBoundsRect.Top, FBoundsRect.Width(), FBoundsRect.Height());
  SetItemIndex(AItemIndex);
  FPremiereLigneMemorisee = TopIndex();
  // Taking the focus is what makes closing work: the list closes when it loses it.
  TrySetFocus(this);
}

void TAutoCloseListBox::Fermer() {
  // Emptied before the focus moves, so that the WM_KILLFOCUS this causes is not taken for a press
  // on the combo. It must be set again for the next opening.
  FComboRect = TRect{};
  // Read before Hide, which would make the answer false. OnHide is called below even if the list
  // was not open.
  const bool visible = Deroulee();
  if (visible)
    if (TWinControl* hote = FHote.Get()) TrySetFocus(hote);
  FFenetre->Hide();
  FElementSurvole = -1;
  if (OnHide) OnHide(this);
}

void TAutoCloseListBox::Accepter() {
  // Closing comes first, so OnHide runs before OnCloseAccept; Fermer leaves the chosen index in
  // place for the handler.
  Fermer();
  if (OnCloseAccept) OnCloseAccept(this);
}

void TAutoCloseListBox::Deplacer(bool ABas) {
  // Stops at both ends without wrapping. With nothing selected (-1), down chooses item 0 and up
  // does nothing.
  const int i = ItemIndex() + (ABas ? 1 : -1);
  if (i >= 0 && i < Items().Count()) SetItemIndex(i);
}

void TAutoCloseListBox::DrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) {
  if (OnDrawItemListe) {
    OnDrawItemListe(this, AIndex, ARect, AState);
  } else {
    TNVListBox::DrawItem(AIndex, ARect, AState);
  }
  // Hot tracking: the item under the mouse is framed.
  TCanvas& c = Canvas();
  c.Brush().Style = bsSolid;
  c.Brush().Color = AIndex == FElementSurvole ? clHighlight : CouleurFondSaisie(false);
  // An item no longer under the mouse gets a frame in the background colour, which wipes the old
  // one. A selected item is skipped, as that frame would cut into its highlight.
  if (AIndex == FElementSurvole || !AState.Contains(odSelected)) c.FrameRect(ARect);
}

bool TAutoCloseListBox::SourisSurBarreDefilement(TPoint APos) {
  // 20 items of 17 make 340: in a client area 136 high there is a bar, and its width at the right
  // edge counts as bar. The minimum of 1 covers a row height of 0.
  const int hauteurs = Items().Count() * std::max(1, ItemHeight());
  if (hauteurs <= ClientHeight()) return false;
  return APos.X >= ClientWidth() - GetSystemMetrics(SM_CXVSCROLL, CurrentPPI());
}

void TAutoCloseListBox::Survoler(int AIndex) {
  // Moves within one item stop here and cause no redraw.
  if (AIndex == FElementSurvole) return;
  FElementSurvole = AIndex;
  // The items are drawn again with their frames.
  SetItemHeight(ItemHeight());
}

void TAutoCloseListBox::Dispatch(TMessage& AMessage) {
  const UINT msg = AMessage.Msg;
  if (msg == WM_NV_FERMER_LISTE_DEROULANTE) {
    // Closed meanwhile (the focus left because the list was hidden): nothing more.
    if (Deroulee()) Fermer();
    return;
  }
  // Decided again at every press in the client area, which also clears the mark left by an earlier
  // non-client press.
  if (msg == WM_LBUTTONDOWN) {
    // A press on the list's scroll bar counts as outside the items.
    FClicNonClient = SourisSurBarreDefilement({XFromLParam(AMessage.LParam), YFromLParam(AMessage.LParam)});
  }
  TNVListBox::Dispatch(AMessage);
  // Tested after the base, whose handling may itself have closed the list.
  if (!Deroulee()) return;
  switch (msg) {
    case WM_KILLFOCUS: {
      if (Focused()) break;
      TWinControl* hote = FHote.Get();
      if (hote && !FComboRect.IsEmpty() && FComboRect.Contains(hote->ScreenToClient(GetCursorPos()))) {
        // A press on the combo itself: the list stays open, the combo gets the focus.
        TrySetFocus(hote);
      } else {
        // Posted, not called: closing moves the focus, which must not happen in the middle of a
        // focus change.
        PostMessage(Handle(), WM_NV_FERMER_LISTE_DEROULANTE, 0, 0);
      }
      break;
    }
    case WM_ACTIVATEAPP:
      // Zero means that another application is being activated.
      if (AMessage.WParam == 0) Fermer();
      break;
    case WM_NCLBUTTONDOWN: FClicNonClient = true; break;
    case WM_LBUTTONUP:
      // A release that ends a press on the scroll bar or the window's edge must not accept an
      // item.
      if (!FClicNonClient) Accepter();
      break;
    case WM_KEYUP:
      // Enter accepts and Escape closes without OnCloseAccept, both when the key is released.
      if (AMessage.WParam == VK_RETURN) {
        Accepter();
        AMessage.Result = 1;
      } else if (AMessage.WParam == VK_ESCAPE) {
        Fermer();
        AMessage.Result = 1;
      }
      break;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case CM_VISIBLECHANGED: FPremiereLigneMemorisee = TopIndex(); break;
    case WM_MOUSEMOVE: {
      const TPoint p{XFromLParam(AMessage.LParam), YFromLParam(AMessage.LParam)};
      // Over the scroll bar, -1 removes the hover frame.
      Survoler(SourisSurBarreDefilement(p) ? -1 : ItemAtPos(p, true));
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------
// TAutoCloseListBoxAbstractLinker

TAutoCloseListBoxAbstractLinker::~TAutoCloseListBoxAbstractLinker() = default;

// Must come before the other methods, which use FListBox without a test. Calling it again replaces
// the list and loses its events and settings. The list has no component owner because the
// unique_ptr already destroys it.
void TAutoCloseListBoxAbstractLinker::CreateControl(TWinControl* AOwner) {
  FListBox = std::make_unique<TAutoCloseListBox>(nullptr);
  FListBox->SetHote(AOwner);
}

TNotifyEvent TAutoCloseListBoxAbstractLinker::GetOnCloseAccept() { return FListBox->OnCloseAccept; }
void TAutoCloseListBoxAbstractLinker::SetOnCloseAccept(TNotifyEvent AEvent) { FListBox->OnCloseAccept = AEvent; }
TNotifyEvent TAutoCloseListBoxAbstractLinker::GetOnHide() { return FListBox->OnHide; }
void TAutoCloseListBoxAbstractLinker::SetOnHide(TNotifyEvent AEvent) { FListBox->OnHide = AEvent; }
TDrawItemEvent TAutoCloseListBoxAbstractLinker::GetOnDrawItem() { return FListBox->OnDrawItemListe; }
void TAutoCloseListBoxAbstractLinker::SetOnDrawItem(TDrawItemEvent AEvent) { FListBox->OnDrawItemListe = AEvent; }
int TAutoCloseListBoxAbstractLinker::GetItemIndex() { return FListBox->ItemIndex(); }
void TAutoCloseListBoxAbstractLinker::SetItemIndex(int AValue) { FListBox->SetItemIndex(AValue); }
TFont* TAutoCloseListBoxAbstractLinker::GetFont() { return &FListBox->Font(); }
TCanvas* TAutoCloseListBoxAbstractLinker::GetCanvas() { return &FListBox->Canvas(); }
void TAutoCloseListBoxAbstractLinker::SetDropDownCount(int AValue) { FListBox->DropDownCount = AValue; }
// Overwritten by the next DropDown, which computes its own rectangle.
void TAutoCloseListBoxAbstractLinker::SetBoundsRect(const TRect& ARect) { FListBox->SetBoundsRectListe(ARect); }
// In the host's client coordinates, as the focus test converts the mouse position to them.
void TAutoCloseListBoxAbstractLinker::SetComboRect(const TRect& ARect) { FListBox->SetComboRect(ARect); }
bool TAutoCloseListBoxAbstractLinker::DroppedDown() { return FListBox->Deroulee(); }
void TAutoCloseListBoxAbstractLinker::Hide() { FListBox->Fermer(); }
void TAutoCloseListBoxAbstractLinker::DropDown(TPoint APos, TStrings* AItems, int ARefWidth, int ARefHeight,
                                               int AItemIndex) {
  FListBox->Deroulement(APos, AItems, ARefWidth, ARefHeight, AItemIndex);
}

// ---------------------------------------------------------------------------

namespace {
int g_stylesNVListBox = 0;
}

void RecenserStylesNVListBox() {
  // Counts every call, but only the first one registers.
  if (g_stylesNVListBox++ > 0) return;
  TStyleManager::RegisterStyleHook(ClasseDe<TNVListBox>(), StyleHookClass<TListBoxStyleHook>());
}

void RetirerStylesNVListBox() {
  // The hook goes with the last matching call; an extra call at 0 changes nothing.
  if (g_stylesNVListBox == 0 || --g_stylesNVListBox > 0) return;
  TStyleManager::UnRegisterStyleHook(ClasseDe<TNVListBox>(), StyleHookClass<TListBoxStyleHook>());
}
