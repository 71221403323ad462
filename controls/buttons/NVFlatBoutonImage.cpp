/*
 * Draws and runs a flat button that shows a picture, a glyph or three dots, with an optional
 * caption and face. Messages come in through Dispatch and the mouse and key handlers, which change
 * the flags in FEtats; MettreAJourEtatImage then reduces those flags to one picture state in
 * FEtatImage and asks for a repaint. Paint draws face, image and caption from that state, passing
 * the font colour from one step to the next. AjusterTaille, ImageRect and DessinerCaption rest on
 * the same margin sums, so a change in one has to be matched in the others. Buttons with the same
 * non-zero FGroupIndex under one parent stay in step through a CM_BUTTONPRESSED broadcast.
 */
#include "controls/buttons/NVFlatBoutonImage.h"

#include <algorithm>

#include "controls/forms/NVForm.h"
#include "drawing/colours/NVCouleursHLS.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/glyphs/NVArdelFontDessin.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawText.h"
#include "drawing/painting/NVSmoothGraphics.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Themes.h"
#include "platform/forms/WinApi.h"

using namespace forms;

namespace {

constexpr TCursor kCurseurClicFlat = 25;
constexpr TypeCodeChar kGlypheQuestion = 0xF059;
constexpr TypeCodeChar kGlypheFlecheBas = 0xF107;

// The font colour the six-state painter gives a state (the same choice as
// DrawSixStateBackground, without painting anything).
TColor CouleurPoliceEtat(EnumFBITypeImage etat, TColor texte, TColor texteBas) {
  // Replaced before the switch, so that a glyph without a colour of its own takes the pictogram
  // colour in the up states. The down states test texteBas separately and fall back to white.
  if (texte == clNone) texte = CouleurPicto(true);
  switch (etat) {
    case FBITI_Disabled: return CouleurPicto(false);
    case FBITI_Click:
    case FBITI_Down:
    case FBITI_DownMouseOn: return texteBas == clNone ? clWhite : texteBas;
    default: return texte;
  }
}

// Restores OnClick whatever happens.
struct OnClickDetache {
  TNotifyEvent& evenement;
  TNotifyEvent garde;
  // The handler is moved out, not copied, so OnClick is empty while the guard lives. A handler
  // assigned to OnClick in that time is overwritten when the guard ends.
  explicit OnClickDetache(TNotifyEvent& e) : evenement(e), garde(std::move(e)) { evenement = nullptr; }
  ~OnClickDetache() { evenement = std::move(garde); }
};

}  // namespace

TNVFlatBoutonImage::TNVFlatBoutonImage(TComponent* AOwner) : TComposantAvecInterfaces(AOwner) {
  // The inherited automatic sizing stays off because the button computes its own size, through
  // FAutosize and AjusterTaille.
  TControl::SetAutoSize(false);
  SetTabStop(true);
  SetCursor(kCurseurClicFlat);
  if (ComponentState() & csDesigning) FGlyphe = TypeInfoChar::CreateBasic(kGlypheQuestion, clNone, efsNormal, rNormal);
  SetParentDoubleBuffered(false);
  InitFont(&Font(), {}, 8, CouleurTexte(true));
  SetParentFont(false);
  SetBounds(Left(), Top(), 20, 20);
}

TNVFlatBoutonImage::~TNVFlatBoutonImage() {
  // Called first, while the timer, the pictures and the rest of the button still exist for the
  // listener.
  if (FOnDestroy) FOnDestroy(this);
  ArreterRepetition();
  LibererImagesEtats();
  FSource.reset();
}

void TNVFlatBoutonImage::LibererImagesEtats() {
  // A picture that fails to go does not keep the others.
  for (auto& image : FImagesEtats) {
    try {
      image.reset();
    } catch (...) {
    }
  }
}

// ---------------------------------------------------------------------------
// Virtual hooks

bool TNVFlatBoutonImage::CanShowFocus() {
  // The focus mark is a plain rectangle, so a button with a drawn rounded face does not show it. A
  // pressed button or one outside the tab order does not show it either.
  return !FEtats.Contains(ebPressed) && TabStop() && !(FDrawButtonFace && FFaceStyle != fsRect);
}

// Gives 3 scaled pixels for a picture button or a caption below. A glyph with a caption at its
// side gets a tenth of the smaller side: 80 x 20 gives 2, and a side under 10 gives 0. Without a
// caption the glyph margin is 1.
int TNVFlatBoutonImage::GetMarge() {
  const bool avecCaption = AvecCaption();
  if (FGenreImage == kFlatPng || (avecCaption && FCaptionLayout == ftlBottom)) return ScaleByPPI(3, CurrentPPI());
  if (avecCaption) return std::min(Width(), Height()) / 10;
  return 1;
}

// A true result sends DessinerFace down the same path as a button that has no face.
bool TNVFlatBoutonImage::DoCustomBkg(EnumFBITypeImage AState) {
  if (!OnCustomBkg) return false;
  OnCustomBkg(this, Canvas(), AState);
  return true;
}

bool TNVFlatBoutonImage::AvecCaption() const {
  const String c = Caption();
  return !c.empty() && c != Name();
}

// ---------------------------------------------------------------------------
// Pictures

void TNVFlatBoutonImage::SetImage(const TNVPngImage* AImage) {
  // Everything is cleared before the null test, so a null picture leaves a picture button with
  // nothing to show. As the button's own pictures are freed here, AImage must not be one of them.
  FGlyphe.Reset();
  FGlypheBas.Reset();
  // Emptied so that a later SetImageRessource with the name used before loads the picture again
  // instead of returning early.
  FNomRessource.clear();
  FGenreImage = kFlatPng;
  FSource.reset();
  LibererImagesEtats();
  if (!AImage) return;
  // The picture given stands for one state, not a strip of six; ImageEtat passes this count on
  // when it builds the states.
  FButtonStates = bs1Etat;
  if (!AImage->FNomRessource.empty()) {
    FSource = AImage->CloneNoDPI();
    FImagesEtats[FBITI_Normal] = AImage->CloneNoDPI();
  } else {
    FSource = std::make_unique<TNVPngImage>();
    FSource->Assign(*AImage);
    FImagesEtats[FBITI_Normal] = std::make_unique<TNVPngImage>();
    FImagesEtats[FBITI_Normal]->Assign(*AImage);
  }
  AjusterTaille();
}

void TNVFlatBoutonImage::SetImageRessource(StringView AName) {
  FGlyphe.Reset();
  FGlypheBas.Reset();
  FGenreImage = kFlatPng;
  if (FNomRessource == AName) return;
  FNomRessource = String(AName);
  // Loaded into a local, so FSource keeps the old picture until the new one or its placeholder is
  // ready.
  auto source = std::make_unique<TNVPngImage>();
  try {
    source->LoadFromResourceNameNoDPI(AName);
  } catch (const Exception&) {
    // The placeholder strip stands for a picture the resources do not hold.
    source = std::make_unique<TNVPngImage>();
    TGestionPngImage::GenericPngLoadFromRessError(source.get(), 20);
    source->FNomRessource = String(AName);
  }
  FSource = std::move(source);
  AjusterTaille();
  LibererImagesEtats();
  ImageEtat(FBITI_Normal);
  MettreAJourEtatImage();
}

// Without a source the stored picture is returned as it is, which may be null, so callers must
// test the result. FImagesEtats owns the picture: the pointer must not be kept across a call that
// frees the states, such as SetImage or a DPI change.
const TNVPngImage* TNVFlatBoutonImage::ImageEtat(EnumFBITypeImage AState) {
  if (!FSource) return FImagesEtats[AState].get();
  TGestionPngImage::AddOrUpdateState(FImagesEtats, FSource.get(), AState, FButtonStates == bs6Etats ? 6 : 1);
  return FImagesEtats[AState].get();
}

void TNVFlatBoutonImage::SetArdelFontCodes(TypeCodeChar ACode, TypeCodeChar ADownCode, TColor AColor,
                                           TColor ADownColor) {
  FGlyphe = TypeInfoChar::CreateBasic(ACode, AColor, efsNormal, rNormal);
  FGlypheBas = TypeInfoChar::CreateBasic(ADownCode, ADownColor, efsNormal, rNormal);
  FGenreImage = kFlatGlyphe;
  AjusterTaille();
  Invalidate();
}

void TNVFlatBoutonImage::SetArdelFontCode(TypeCodeChar ACode, TColor AColor) {
  SetArdelFontCodes(ACode, 0, AColor, clNone);
}

void TNVFlatBoutonImage::SetArdelFontInfos(const TypeInfoChar& AGlyph, const TypeInfoChar& ADownGlyph) {
  FGenreImage = kFlatGlyphe;
  // Both references pick the glyph seen now and the one that would be seen next, with the up glyph
  // standing in when the button is down and has no down glyph.
  const TypeInfoChar& visible = IsDown() && FGlypheBas.Initialized() ? FGlypheBas : FGlyphe;
  const TypeInfoChar& nouveau = IsDown() && ADownGlyph.Initialized() ? ADownGlyph : AGlyph;
  // Compared before the fields are assigned, because visible refers to one of them and would
  // already hold the new value afterwards. Changing just the down glyph of a button that is up
  // gives no repaint here.
  const bool changement = !(visible == nouveau);
  FGlyphe = AGlyph;
  FGlypheBas = ADownGlyph;
  if (changement) Invalidate();
  AjusterTaille();
}

void TNVFlatBoutonImage::SetArdelFontInfo(const TypeInfoChar& AGlyph) { SetArdelFontInfos(AGlyph, TypeInfoChar{}); }

void TNVFlatBoutonImage::SetThreeDots() {
  FGenreImage = kFlatTroisPoints;
  // The dots come with a rectangular face, so earlier choices of SetDrawButtonFace and
  // SetFaceStyle are overwritten.
  FDrawButtonFace = true;
  FFaceStyle = fsRect;
  AjusterTaille();
  Invalidate();
}

void TNVFlatBoutonImage::SetPopupMenu(TPopupMenu* AMenu) {
  FPopupMenu = AMenu;
  // A button without a glyph receives a down arrow, which also turns a picture button into a glyph
  // button. Passing null later removes the menu but leaves the arrow.
  if (AMenu && !FGlyphe.Initialized())
    SetArdelFontInfo(TypeInfoChar::CreateBasic(kGlypheFlecheBas, clNone, efsNormal, rNormal));
}

// ---------------------------------------------------------------------------
// Properties

void TNVFlatBoutonImage::SetCaptionLayout(TypeFlatTextLayout AValeur) {
  FCaptionLayout = AValeur;
  Invalidate();
}

void TNVFlatBoutonImage::SetCaptionLineCount(int AValeur) {
  FCaptionLineCount = AValeur;
  Invalidate();
}

void TNVFlatBoutonImage::SetButtonStates(TypeButtonStates AValeur) {
  FButtonStates = AValeur;
  Invalidate();
}

void TNVFlatBoutonImage::SetAutosize(bool AValeur) {
  FAutosize = AValeur;
  // Switching the option off keeps the present size.
  if (AValeur) AjusterTaille();
}

void TNVFlatBoutonImage::SetFaceColor(TColor AValeur) {
  FFaceColor = AValeur;
  SetColor(AValeur);
  Invalidate();
}

void TNVFlatBoutonImage::SetFaceStyle(TypeFaceStyle AValeur) {
  FFaceStyle = AValeur;
  Invalidate();
}

void TNVFlatBoutonImage::SetDrawButtonFace(bool AValeur) {
  FDrawButtonFace = AValeur;
  Invalidate();
}

// The other buttons of the group copy the setting in RecevoirGroupe. If this button is down, the
// same broadcast also releases another one that is down.
void TNVFlatBoutonImage::SetAllowAllUp(bool AValeur) {
  if (AValeur == FAllowAllUp) return;
  FAllowAllUp = AValeur;
  // The group shares one setting.
  NotifierGroupe();
}

void TNVFlatBoutonImage::SetAutoRepeat(bool AValeur) {
  FAutoRepeat = AValeur;
  // Switching off stops a repeat under way; switching on takes effect at the next press, since the
  // timer is started from WM_LBUTTONDOWN.
  if (!AValeur) ArreterRepetition();
}

void TNVFlatBoutonImage::SetArdelFontRatio(TypeArdelFontRatio AValeur) {
  FRatio = AValeur;
  Invalidate();
}

// ---------------------------------------------------------------------------
// States

void TNVFlatBoutonImage::IncludeState(TypeEtatsBouton AState) {
  // Changes the flag and calls the hook, but not the picture: the caller has to follow with
  // MettreAJourEtatImage for the change to show.
  FEtats.Include(AState);
  StateChanged();
}

void TNVFlatBoutonImage::ExcludeState(TypeEtatsBouton AState) {
  FEtats.Exclude(AState);
  StateChanged();
}

// The order of the tests is the priority: disabled, then pressed, then hover, then down. A button
// that is down and under the mouse gives FBITI_DownMouseOn, but FBITI_Click as long as it is
// pressed.
void TNVFlatBoutonImage::MettreAJourEtatImage() {
  EnumFBITypeImage etat;
  if (!Enabled())
    etat = FBITI_Disabled;
  else if (FEtats.Contains(ebPressed))
    etat = FBITI_Click;
  else if (FEtats.Contains(ebMouseOver))
    etat = FEtats.Contains(ebDown) ? FBITI_DownMouseOn : FBITI_MouseOn;
  else
    etat = FEtats.Contains(ebDown) ? FBITI_Down : FBITI_Normal;
  FEtatImage = etat;
  Invalidate();
}

void TNVFlatBoutonImage::SetDown(bool ADown) {
  // With group 0 a request to go down falls into the other branch, so such a button cannot be put
  // down here. Releasing ignores FAllowAllUp and sends no broadcast, since the other buttons of
  // the group do not change when one comes up.
  if (FGroupIndex != 0 && ADown) {
    if (!IsDown()) {
      IncludeState(ebDown);
      MettreAJourEtatImage();
      NotifierGroupe();
    }
  } else if (IsDown()) {
    ExcludeState(ebDown);
    MettreAJourEtatImage();
  }
}

void TNVFlatBoutonImage::SetDownSilently(bool ADown) {
  OnClickDetache detache(OnClick);
  SetDown(ADown);
}

void TNVFlatBoutonImage::SetEnabled(bool AValeur) { TCustomControl::SetEnabled(AValeur); }

void TNVFlatBoutonImage::NotifierGroupe() {
  if (FGroupIndex == 0 || !Parent()) return;
  // The pointer is converted to TControl* before it becomes an integer because the receiver casts
  // it back to that very type. With several base classes, another pointer type could hold a
  // different address.
  TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(static_cast<intptr_t>(FGroupIndex)),
             reinterpret_cast<LPARAM>(static_cast<TControl*>(this)), 0};
  Parent()->Broadcast(m);
}

void TNVFlatBoutonImage::RecevoirGroupe(TMessage& AMessage) {
  if (ComponentState() & csDesigning) return;
  if (static_cast<int>(static_cast<intptr_t>(AMessage.WParam)) != FGroupIndex || FGroupIndex == 0) return;
  auto* emetteur = dynamic_cast<TNVFlatBoutonImage*>(reinterpret_cast<TControl*>(AMessage.LParam));
  // Another kind of control may broadcast in the same group number: it is not ours to follow.
  if (!emetteur || emetteur == this) return;
  // The rule of one button down per group: only a sender that is down releases the others. A
  // sender that has just come up leaves them alone.
  if (emetteur->IsDown() && IsDown()) {
    ExcludeState(ebDown);
    MettreAJourEtatImage();
  }
  // Written straight to the field, because SetAllowAllUp would start another broadcast.
  FAllowAllUp = emetteur->FAllowAllUp;
}

void TNVFlatBoutonImage::Click() {
  // Outside a group the button does not stay down. In a group an up button goes down, and a button
  // already down comes up only if FAllowAllUp permits it; otherwise it stays down and the click
  // still goes on to OnClick.
  if (FGroupIndex == 0)
    ExcludeState(ebDown);
  else if (!IsDown())
    IncludeState(ebDown);
  else if (FAllowAllUp)
    ExcludeState(ebDown);
  // A handler called below may free the button, so this reference is tested before its fields are
  // read again.
  TComponentRef<TNVFlatBoutonImage> vivant(this);
  MettreAJourEtatImage();
  NotifierGroupe();
  // A press made during the press lock swallows this one click. The group state above has already
  // changed; OnClick, OnImageClick and the menu are what is skipped.
  if (FClicVerrouille) {
    FClicVerrouille = false;
    return;
  }
  if (OnClick) OnClick(this);
  if (!vivant) return;
  // The image event and the menu need the mouse over the image, so a click from the keyboard with
  // the mouse elsewhere stops after OnClick.
  if (FEtats.Contains(ebMouseOverImage)) {
    if (OnImageClick) OnImageClick(this);
    if (vivant && FPopupMenu) {
      const TPoint p = GetDropDownPoint();
      FPopupMenu->Popup(p.X, p.Y);
    }
  }
}

// ---------------------------------------------------------------------------
// Mouse, keys and messages

void TNVFlatBoutonImage::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  // A picture button already down keeps its down picture when pressed again, while glyph and
  // three-dot buttons do go through the pressed state.
  if (AButton == mbLeft && Enabled() && (!IsDown() || FGenreImage != kFlatPng)) {
    FEtats.Include(ebPressed);
    // Hover is dropped during the press; RecalculerSurvol puts it back from the real cursor
    // position after the release.
    FEtats.Exclude(ebMouseOver);
    StateChanged();
    if (FPressLock) FClicVerrouille = true;
    MettreAJourEtatImage();
  }
  TCustomControl::MouseDown(AButton, AShift, X, Y);
}

void TNVFlatBoutonImage::MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  if (AButton == mbLeft && FEtats.Contains(ebPressed)) {
    ExcludeState(ebPressed);
    MettreAJourEtatImage();
  }
  TCustomControl::MouseUp(AButton, AShift, X, Y);
}

void TNVFlatBoutonImage::MouseMove(TShiftState AShift, int X, int Y) {
  TCustomControl::MouseMove(AShift, X, Y);
  const bool avant = FEtats.Contains(ebMouseOverImage);
  const bool surImage = ImageRect().Contains({X, Y});
  if (surImage)
    FEtats.Include(ebMouseOverImage);
  else
    FEtats.Exclude(ebMouseOverImage);
  if (avant != surImage) {
    StateChanged();
    // Crossing the edge of the image changes the drawing only when the image reacts on its own, so
    // other buttons are spared the repaint.
    if (OnImageClick || FPopupMenu) MettreAJourEtatImage();
  }
}

void TNVFlatBoutonImage::KeyDown(uint16_t& AKey, TShiftState AShift) {
  TCustomControl::KeyDown(AKey, AShift);
  // The inherited call comes first and AKey is passed by reference, so a key handler can set it to
  // zero to prevent the click.
  if ((AKey == VK_RETURN || AKey == VK_SPACE) && Enabled()) Click();
}

bool TNVFlatBoutonImage::ToucheSouris() const { return GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0; }

void TNVFlatBoutonImage::RecalculerSurvol() {
  if (ClientRect().Contains(ScreenToClient(GetCursorPos())))
    FEtats.Include(ebMouseOver);
  else
    FEtats.Exclude(ebMouseOver);
  StateChanged();
  MettreAJourEtatImage();
}

void TNVFlatBoutonImage::DemarrerRepetition() {
  if (!FAutoRepeat || !HandleAllocated() || FTimer != 0) return;
  if (ComponentState() & (csReading | csDestroying | csDesigning)) return;
  // The returned value serves only as the sign that the timer runs; KillTimer uses the constant
  // identifier.
  FTimer = SetTimer(Handle(), kTimerRepetition, kPeriodeRepetition);
}

void TNVFlatBoutonImage::ArreterRepetition() {
  // When the window is gone its timers went with it, so clearing the field is enough.
  if (FTimer != 0 && HandleAllocated()) KillTimer(Handle(), kTimerRepetition);
  FTimer = 0;
}

void TNVFlatBoutonImage::TopRepetition() {
  // Stopped during the click and started again after it, so no tick arrives while a slow or modal
  // handler is still running.
  ArreterRepetition();
  if (ToucheSouris() && ClientRect().Contains(ScreenToClient(GetCursorPos()))) {
    // The first two ticks only count. With a period of 150 ms the first repeated click comes about
    // 450 ms after the press, the next ones about 150 ms after each handler returns.
    if (FCompteRepetition < 2)
      ++FCompteRepetition;
    else {
      TComponentRef<TNVFlatBoutonImage> vivant(this);
      Click();
      if (!vivant) return;
    }
    FTimer = SetTimer(Handle(), kTimerRepetition, kPeriodeRepetition);
    return;
  }
  // Reached when the buttons are released or the pointer has left. A button still held outside
  // keeps its pressed flag, and coming back does not restart the repeat.
  if (!ToucheSouris()) FEtats.Exclude(ebPressed);
  RecalculerSurvol();
}

void TNVFlatBoutonImage::Dispatch(TMessage& AMessage) {
  const bool conception = ComponentState() & csDesigning;
  switch (AMessage.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The button takes the focus before it handles the press. If the focus does not come, the
      // press is dropped before the base class sees it.
      if (!conception && !Focused()) {
        if (CanFocus()) SetFocus();
        if (!Focused()) return;
      }
      TCustomControl::Dispatch(AMessage);
      if (AMessage.Msg == WM_LBUTTONDOWN) {
        FCompteRepetition = 0;
        DemarrerRepetition();
      }
      return;
    case WM_LBUTTONUP: {
      // The inherited handling can run event handlers that free the button, so nothing is touched
      // afterwards without this test.
      TComponentRef<TNVFlatBoutonImage> vivant(this);
      TCustomControl::Dispatch(AMessage);
      if (!vivant) return;
      RecalculerSurvol();
      ArreterRepetition();
      FCompteRepetition = 0;
      return;
    }
    case WM_ERASEBKGND:
      if (!DoEraseBackground()) {
        AMessage.Result = 0;
        return;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(AMessage);
      if (!conception && !(ComponentState() & csDestroying) && CanShowFocus()) Invalidate();
      return;
    case CM_MOUSEENTER:
      TCustomControl::Dispatch(AMessage);
      if (!conception) {
        IncludeState(ebMouseOver);
        MettreAJourEtatImage();
      }
      return;
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(AMessage);
      if (!conception) {
        FEtats.Exclude(ebMouseOver);
        FEtats.Exclude(ebMouseOverImage);
        StateChanged();
        MettreAJourEtatImage();
      }
      return;
    case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(AMessage);
      // A disabled or re-enabled button comes back up, without hover.
      FEtats = Enabled() ? TEnsembleEtatsBouton{ebEnabled} : TEnsembleEtatsBouton{ebDisabled};
      StateChanged();
      MettreAJourEtatImage();
      return;
    case CM_VISIBLECHANGED:
      TCustomControl::Dispatch(AMessage);
      // AjusterTaille ignores a hidden button, so the size is brought up to date when it becomes
      // visible.
      if (AMessage.WParam != 0) AjusterTaille();
      return;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(AMessage);
      AjusterTaille();
      if (!SuitLeContenu()) Invalidate();
      return;
    case CM_BUTTONPRESSED: RecevoirGroupe(AMessage); return;
    case CM_HINTSHOW:
      if (!FPressLock) {
        auto* info = reinterpret_cast<THintInfo*>(AMessage.LParam);
        // A down button without HintDown uses HintUp, and with both empty the text already in the
        // message stays. OnHint comes last and can change the result.
        if (IsDown() && !HintDown.empty())
          info->HintStr = HintDown;
        else if (!HintUp.empty())
          info->HintStr = HintUp;
        if (OnHint) OnHint(*info);
      }
      break;
    case WM_TIMER:
      if (AMessage.WParam == kTimerRepetition) {
        AMessage.Result = 0;
        TopRepetition();
        return;
      }
      break;
    case WM_LIBERER_BOUTON_FLAT:
      // Posted by an owner: nothing of the button runs after this.
      delete this;
      return;
    default: break;
  }
  TCustomControl::Dispatch(AMessage);
}

void TNVFlatBoutonImage::ChangeScale(int M, int D, bool AIsDpiChange) {
  TCustomControl::ChangeScale(M, D, AIsDpiChange);
  if (AIsDpiChange && FSource) {
    FImagesEtats[FEtatImage].reset();
    ImageEtat(FEtatImage);
  }
  AjusterTaille();
}

// ---------------------------------------------------------------------------
// IActionCmd

void TNVFlatBoutonImage::BeginPressLock() {
  // While the lock holds, Paint shows the down state whatever FEtatImage says, and a left press
  // arms the swallowing of the next click.
  FPressLock = true;
  Repaint();
}

void TNVFlatBoutonImage::EndPressLock() {
  // FClicVerrouille is left alone, so a press made under the lock still loses its click when the
  // lock ends before the release.
  FPressLock = false;
  Repaint();
}

TRect TNVFlatBoutonImage::GetScreenRect() {
  const TPoint o = ClientOrigin();
  return TRect::Bounds(o.X, o.Y, Width(), Height());
}

TPoint TNVFlatBoutonImage::GetDropDownPoint() {
  const TPoint o = ClientOrigin();
  return {o.X, o.Y + Height()};
}

// ---------------------------------------------------------------------------
// Geometry

bool TNVFlatBoutonImage::SuitLeContenu() const {
  // The size follows the content without a caption, or with a caption of one line at the side. The
  // default layout, two lines below, keeps the size it was given.
  if (!FAutosize || (ComponentState() & csReading)) return false;
  if (!AvecCaption()) return true;
  return FCaptionLineCount == 1 && (FCaptionLayout == ftlRight || FCaptionLayout == ftlLeft);
}

void TNVFlatBoutonImage::MargesLaterales(int AMarge, int& AGauche, int& ADroite) {
  AGauche = ADroite = AMarge;
  if (FFaceStyle != fsRounded || !FDrawButtonFace) return;
  // The ends of a pill are curved, so the side that holds the image gets a quarter of the height:
  // 10 for a height of 40. With the caption below, both sides get it.
  const int quart = Height() / 4;
  if (FCaptionLayout == ftlBottom) AGauche = ADroite = quart;
  else if (FCaptionLayout == ftlRight) AGauche = quart;
  else ADroite = quart;
}

TSize TNVFlatBoutonImage::TailleContenu() {
  if (FGenreImage == kFlatPng) {
    if (const TNVPngImage* image = ImageEtat(FEtatImage)) return {image->Width(), image->Height()};
    if (const TNVPngImage* image = ImageEtat(FBITI_Normal)) return {image->Width(), image->Height()};
  }
  const int cote = ScaleByPPI(20, CurrentPPI());
  return {cote, cote};
}

void TNVFlatBoutonImage::AjusterTaille() {
  if (!Visible() || Align() == alClient || !SuitLeContenu()) return;
  const TSize contenu = TailleContenu();
  int largeur = Width(), hauteur = Height();
  if (AvecCaption()) {
    const int m = GetMarge();
    const int base = FGenreImage == kFlatPng ? m : contenu.cy / 10;
    int gauche, droite;
    MargesLaterales(base, gauche, droite);
    TCanvas& mesure = ScreenScratchBitmap().Canvas();
    mesure.Font() = Font();
    const TSize texte = mesure.TextExtent(Caption());
    // For a 16 x 16 picture, margins of 3 and a text of 50 x 13, the width is 3 + 16 + 3 + 50 + 3
    // = 75 and the height max(19, 22) = 22. A glyph button keeps its height.
    largeur = gauche + contenu.cx + m + texte.cx + droite;
    if (FGenreImage == kFlatPng) hauteur = std::max(texte.cy + 2 * m, contenu.cy + 2 * m);
  } else if (FDrawButtonFace) {
    largeur = hauteur;
  }
  // An aligned button changes only the dimension that its alignment leaves free. Comparing first
  // avoids a SetBounds that would change nothing.
  switch (Align()) {
    case alTop:
    case alBottom:
      if (hauteur != Height()) SetBounds(Left(), Top(), Width(), hauteur);
      break;
    case alLeft:
    case alRight:
      if (largeur != Width()) SetBounds(Left(), Top(), largeur, Height());
      break;
    default:
      if (largeur != Width() || hauteur != Height()) SetBounds(Left(), Top(), largeur, hauteur);
      break;
  }
}

TRect TNVFlatBoutonImage::FaceRect() {
  TRect r = ClientRect();
  if (FGenreImage != kFlatPng && SuitLeContenu() && FDrawButtonFace && !AvecCaption() && Width() != Height()) {
    // A glyph button stretched out of square keeps a square face at the top left: 30 x 20 gives a
    // face of 20 x 20.
    const int cote = std::min(Width(), Height());
    r = TRect::Bounds(0, 0, cote, cote);
  }
  return r;
}

TRect TNVFlatBoutonImage::ImageRect() {
  const int ppi = CurrentPPI();
  const int w = Width(), h = Height();
  if (!AvecCaption()) {
    TRect r = FaceRect();
    if (FGenreImage == kFlatPng) return r;
    int d;
    if (FDrawButtonFace || FRatio != rNormal) {
      if (FGenreImage == kFlatTroisPoints)
        d = ScaleByPPI(2, ppi);
      else {
        // Indexed by the numeric value of FRatio, so the table needs one entry for each ratio in
        // use.
        static constexpr int kRetraits[4] = {1, 3, 4, 5};
        d = ScaleByPPI(kRetraits[static_cast<int>(FRatio)], ppi);
      }
    } else {
      d = GetMarge();
    }
    return r.Inflate(-d, -d);
  }
  const int m = GetMarge();
  if (FCaptionLayout == ftlBottom) {
    TCanvas& mesure = ScreenScratchBitmap().Canvas();
    mesure.Font() = Font();
    const int b = mesure.TextHeight(u"0") * FCaptionLineCount;
    if (FGenreImage == kFlatPng) {
      const TSize image = TailleContenu();
      const int gauche = (w - image.cx) / 2;
      const int haut = (h - image.cy - b - m) / 2;
      return TRect::Bounds(gauche, haut, image.cx, image.cy);
    }
    // Three margins are set aside: above the image, between image and caption, and below the
    // caption.
    const int c = h - 3 * m;
    int hauteur, haut;
    if (b > c / 2) {
      // A caption taller than half the room keeps its height and the image gets the rest. With h =
      // 50, m = 3 and b = 26, c is 41: the image runs from 3 to 18 and the caption from 21 to 47.
      hauteur = c - b;
      haut = m;
    } else {
      hauteur = b;
      if (static_cast<int>(1.2 * b) > c - b) hauteur = static_cast<int>(1.2 * b);
      haut = std::max(m, (h - hauteur - b - 3 * m) / 2);
    }
    return TRect{m, haut, w - m, haut + hauteur};
  }
  const int base = FGenreImage == kFlatPng ? m : TailleContenu().cy / 10;
  int gauche, droite;
  MargesLaterales(base, gauche, droite);
  TRect r;
  if (FGenreImage == kFlatPng) {
    const TSize image = TailleContenu();
    // The width includes the gap before the caption. In the 75-pixel example the rectangle ends at
    // 3 + 16 + 3 = 22, where the text begins, and 50 pixels remain up to the right margin.
    r = TRect::Bounds(gauche, (h - image.cy) / 2, image.cx + droite, image.cy);
  } else {
    const int s = std::min(w, h);
    r = TRect{gauche, m, gauche + s - 2 * m + droite, h - m};
  }
  // The rectangle is computed as for a caption on the right, then mirrored across the width.
  if (FCaptionLayout == ftlLeft) r = TRect{w - r.Right, r.Top, w - r.Left, r.Bottom};
  return r;
}

// ---------------------------------------------------------------------------
// Painting

void TNVFlatBoutonImage::DessinerFace(TCanvas& ACanvas, EnumFBITypeImage AEtat, TColor& ACouleurPolice) {
  const TRect face = FaceRect();
  // The painter's own face for the up states is the light grey of the light
  // theme, under the white pictograms of the dark one: there the control
  // background stands for a face colour not given.
  const TColor couleurFace = FFaceColor == clNone && ModeSombreActif() ? CouleurFondControle() : FFaceColor;
  // The handler is asked first, so it also runs for a button whose face is not drawn.
  if (DoCustomBkg(AEtat) || !FDrawButtonFace) {
    if (FGenreImage != kFlatPng) {
      DrawSixStateBackground(ACanvas, face, AEtat, false, couleurFace, clNone, clNone);
    } else if (ModeSombreActif()) {
      ACanvas.Brush().Color = GrisNeutres[3];
      ACanvas.Brush().Style = bsSolid;
      ACanvas.FillRect(face);
    } else if (FFaceColor != clNone) {
      ACanvas.Brush().Color = FFaceColor;
      ACanvas.Brush().Style = bsSolid;
      ACanvas.FillRect(face);
    }
    return;
  }
  if (FFaceStyle == fsRect) {
    DrawSixStateBackground(ACanvas, face, AEtat, true, couleurFace, clNone, clNone);
    return;
  }
  // The rounded faces sit on the parent's background.
  const TColor fondParent = Parent() ? Parent()->Color() : Color();
  ACanvas.Brush().Color = fondParent;
  ACanvas.Brush().Style = bsSolid;
  // The whole client area is filled, because the corners outside the rounded shape stay visible.
  ACanvas.FillRect(ClientRect());
  TColor remplissage = FFaceColor == clNone ? CouleurFondControle() : FFaceColor;
  if (AEtat == FBITI_Disabled) remplissage = LightenColor(remplissage, 80);
  ACanvas.Brush().Color = remplissage;
  const bool contour = AEtat != FBITI_Normal && AEtat != FBITI_Disabled;
  if (contour) {
    ACanvas.Pen().Color = GrisNeutres[7];
    ACanvas.Pen().Width = ScaleByPPI(2, CurrentPPI());
    ACanvas.Pen().Style = psSolid;
  } else {
    ACanvas.Pen().Style = psClear;
  }
  if (FFaceStyle == fsRoundRect)
    DrawRoundRectSmooth(ACanvas, face, 255, ScaleByPPI(10, CurrentPPI()));
  else
    SmoothPill(ACanvas, face, 255);
  // The pen belongs to the canvas that the image, the caption and OnPaint use next, so its width
  // and style are put back.
  ACanvas.Pen().Width = 1;
  ACanvas.Pen().Style = psSolid;
  (void)ACouleurPolice;
}

void TNVFlatBoutonImage::DessinerImage(TCanvas& ACanvas, EnumFBITypeImage AEtat, TColor& ACouleurPolice) {
  const TRect rect = ImageRect();
  if (FGenreImage == kFlatPng) {
    EnumFBITypeImage etat = AEtat;
    // When the image is clickable by itself, it reacts only with the mouse over it and otherwise
    // shows its normal state.
    if ((OnImageClick || FPopupMenu) && !FEtats.Contains(ebMouseOverImage)) etat = FBITI_Normal;
    const TNVPngImage* image = ImageEtat(etat);
    if (!image) image = ImageEtat(FBITI_Normal);
    if (!image || image->Width() == 0) return;
    const int iw = std::min(image->Width(), rect.Width()), ih = std::min(image->Height(), rect.Height());
    int x = rect.Left + (rect.Width() - iw) / 2;
    // Beside a caption the rectangle also holds the gap, so centring would shift the picture: 16
    // pixels in a width of 19 would move by 1.
    if (AvecCaption() && FCaptionLayout == ftlRight) x = rect.Left;
    if (AvecCaption() && FCaptionLayout == ftlLeft) x = rect.Right - iw;
    const int y = rect.Top + (rect.Height() - ih) / 2;
    const_cast<TNVPngImage*>(image)->Draw(ACanvas, TRect::Bounds(x, y, iw, ih));
    return;
  }
  // Three dots have no glyph of their own: the button text colour.
  TColor texte = FGlyphe.Initialized() ? FGlyphe.FontColor : clNone;
  // The face colour given here reaches the screen in the hover state; CouleurPoliceEtat puts its
  // own colours in place for the disabled, pressed and down states.
  if (InvertedColors) texte = AEtat == FBITI_Normal || AEtat == FBITI_Disabled ? clWhite : FFaceColor;
  const TColor texteBas = FGlypheBas.Initialized() ? FGlypheBas.FontColor : clNone;
  // Passed back by reference, so the caption drawn next has the colour of the glyph.
  ACouleurPolice = CouleurPoliceEtat(AEtat, texte, texteBas);
  if (Enabled() && FEtats.Contains(ebMouseOverImage) && (FDrawButtonFace || AvecCaption() || FPopupMenu) &&
      texteBas != clNone)
    ACouleurPolice = texteBas;
  if (FGenreImage == kFlatTroisPoints) {
    DrawThreeDots(ACanvas, rect, ScaleByPPI(4, CurrentPPI()), ACouleurPolice);
    return;
  }
  // A copy, since the colour and state set below are for this drawing and must not alter the
  // stored glyph.
  TypeInfoChar glyphe = FGlyphe;
  if (IsDown() && FGlypheBas.Initialized()) {
    glyphe = FGlypheBas;
    if (glyphe.SuperposClr == fcNone) glyphe.SuperposClr = fcBaseColor;
  }
  if (!glyphe.Initialized()) return;
  glyphe.FontColor = clNone;
  if (!Enabled())
    glyphe.PictoState = efsDisabled;
  else if (AEtat == FBITI_Click || AEtat == FBITI_Down || AEtat == FBITI_DownMouseOn)
    glyphe.PictoState = efsDown;
  else
    glyphe.PictoState = efsNormal;
  ACanvas.Font().SetColor(ACouleurPolice);
  DrawArdelFontChar(ACanvas, rect, glyphe, 2, 2, clNone);
}

void TNVFlatBoutonImage::DessinerCaption(TCanvas& ACanvas, TColor ACouleurPolice) {
  ACanvas.Font() = Font();
  ACanvas.Font().SetColor(Enabled() ? ACouleurPolice : CouleurTexteSecondaire());
  ACanvas.Brush().Style = bsClear;
  const String texte = Caption();
  const UINT base = DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS;
  const TRect image = ImageRect();
  const int m = GetMarge();
  const int w = Width(), h = Height();
  const int marge = FGenreImage == kFlatPng ? m : TailleContenu().cy / 10;
  int gauche, droite;
  MargesLaterales(marge, gauche, droite);
  if (FCaptionLayout == ftlBottom) {
    TRect r{gauche, image.Bottom + m, w - droite - gauche, h - m};
    ACanvas.DrawText(texte, r, base | DT_CENTER);
    return;
  }
  TRect boite = FCaptionLayout == ftlRight ? TRect{image.Right, 0, w - droite, h} : TRect{gauche, 0, image.Left, h};
  TRect mesure = boite;
  // DT_CALCRECT draws nothing and only resizes the copy, which gives the wrapped height of the
  // text.
  ACanvas.DrawText(texte, mesure, base | DT_CALCRECT);
  const int ligne = ACanvas.TextHeight(u"0");
  // Limited to the permitted lines, at least one. Three lines of 13 with a limit of 2 give 26, so
  // in a height of 40 the text starts at 7.
  const int hauteur = std::min(mesure.Height(), ligne * std::max(1, FCaptionLineCount));
  boite.Top = (h - hauteur) / 2;
  boite.Bottom = boite.Top + hauteur;
  // A caption on the left is aligned to the right, so that it sits against the image.
  ACanvas.DrawText(texte, boite, base | (FCaptionLayout == ftlLeft ? DT_RIGHT : 0));
}

void TNVFlatBoutonImage::Paint() {
  TCanvas& c = Canvas();
  const EnumFBITypeImage etat = FPressLock ? FBITI_Down : FEtatImage;
  // A picture button's caption keeps the control's font colour.
  TColor couleurPolice = FGenreImage == kFlatPng ? Font().Color() : CouleurPoliceEtat(etat, FGlyphe.Initialized() ? FGlyphe.FontColor : clNone, clNone);
  // The order matters: each step paints over the one before, and DessinerImage may change the
  // colour that DessinerCaption receives. OnPaint comes last and can draw over the whole button.
  DessinerFace(c, etat, couleurPolice);
  DessinerImage(c, etat, couleurPolice);
  if (AvecCaption()) DessinerCaption(c, couleurPolice);
  if (!(ComponentState() & csDesigning) && CanShowFocus() && Focused()) {
    c.Brush().Color = clHighlight;
    c.Brush().Style = bsSolid;
    c.FrameRect(FaceRect());
  }
  if (OnPaint) OnPaint(this);
}

// ---------------------------------------------------------------------------
// The help button of a form: a form's operation, written here because the
// buttons stand above the forms.

void TNVCustomForm::SetIdentifiantAide(const String& AIdentifiant, TNVFlatBoutonImage* ABouton) {
  FIdentifiantAide = AIdentifiant;
  // The button is optional: without one, the identifier is still stored and the change still
  // announced. With one, its previous OnClick is replaced by this form's handler.
  if (ABouton) {
    ABouton->SetAutoSize(true);
    ABouton->OnClick = TNotifyEvent(this, &TNVCustomForm::ClicBoutonAide);
    // The glyph in the button's own colour (none set).
    ABouton->SetArdelFontCode(0xF128, static_cast<TColor>(0x1FFFFFFF));
  }
  SurIdentifiantAideChange();
}
