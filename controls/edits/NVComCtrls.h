// The console's single-line text fields: the skinned edit and masked edit
// (bold Arial 8 in the theme's text colour, a background that follows the
// read-only state, the standard height, a focus frame in the non-client
// strip), an optional info button at the right end (an icon-font glyph or a
// picture) with press and release events, the info tip that explains a
// refused key under the field and closes by itself, a prompt text while the
// field is empty, Enter reported through OnModalResult, and a triple click
// that selects the whole text. The password edit uses the info button as an
// eye that shows the password while it is held down.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Delegate.h"
#include "platform/core/ResString.h"
#include "platform/forms/Mask.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/controls/Themes.h"

class TInfoTipWindow;
namespace forms {
class TGraphic;
}

NV_RESOURCESTRING(SChampNonModifiable, u"Ce champ ne peut pas être modifié");
NV_RESOURCESTRING(SNombreCaracteresLimite,
                  u"Le nombre de caractères étant limité, seuls les %d premiers ont été pris en compte");

using TModalResultProc = TDelegate<void(TObject* ASender, forms::TModalResult& AModalResult)>;
using TValidationProc = TDelegate<void(TObject* ASender, bool& AHandled)>;

// The private messages of the info button: pressed, released.
inline constexpr UINT WM_NV_BOUTON_ENFONCE = WM_USER + 0x2A1;
inline constexpr UINT WM_NV_BOUTON_RELACHE = WM_USER + 0x2A2;

// The height of every skinned edit at a density: 20 pixels at 96 PPI.
int HauteurStandardSaisie(int APpi);

// The machinery the skinned edit and the skinned masked edit share, each
// with its own copy: the info button, the info tip, the timer that serves
// them, the focus frame. The field gives its virtual operations through
// the callbacks below.
class TNVMecaniqueSaisie {
 public:
  struct TRappels {
    virtual ~TRappels() = default;
    virtual void RappelBoutonEnfonce() = 0;
    virtual void RappelBoutonRelache() = 0;
    virtual bool RappelBoutonVisible() = 0;
  };
  TNVMecaniqueSaisie(forms::TCustomEdit* AEdit, TRappels* ARappels, bool ACadreDouble);
  ~TNVMecaniqueSaisie();

  // Handles what it owns of a message; true when the field must not go on with it.
  bool Avant(forms::TMessage& AMessage);
  // After the field's own handling.
  void Apres(forms::TMessage& AMessage);

  void SetInfoText(StringView AText, forms::TColor AColor);
  // Takes the picture (the previous one and the glyph text go).
  void SetInfoPicture(std::unique_ptr<forms::TGraphic> APicture);
  void ClearInfo();
  bool HasInfo() const;
  forms::TGraphic* Picture() const { return FPicture.get(); }
  const String& GlyphText() const { return FGlyphText; }
  forms::TColor GlyphColor() const { return FGlyphColor; }
  forms::TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(forms::TColor AColor) { FFrameColor = AColor; }
  bool Entered() const { return FEntered; }
  // The button's rectangle in window coordinates (empty without info).
  forms::TRect ButtonRect() const;
  void ShowInfoTip(StringView AText);
  void CloseInfoTip();
  // The tip window, made on first use (tests look at it).
  TInfoTipWindow* InfoTip() const { return FTip; }
  bool InfoTipShown() const { return FTipShown; }
  bool ButtonHeld() const { return FButtonHeld; }
  void ReleaseButton();
  void RepaintFrame();

 private:
  int BorderB() const;
  int GlyphWidth() const;
  void StartAction(bool ATip);
  void EndAction(bool ATip);
  void TimerTick();
  void PaintNonClient();
  void Recalc();

  forms::TCustomEdit* FEdit;
  TRappels* FRappels;
  bool FCadreDouble;
  uint64_t FLastDoubleClick = 0;
  UINT_PTR FTimer = 0;
  int FElapsed = 0;
  forms::TPoint FTipOffset;
  forms::TPoint FPressPoint;
  bool FTipShown = false;
  bool FButtonHeld = false;
  TInfoTipWindow* FTip = nullptr;
  bool FEntered = false;
  std::unique_ptr<forms::TGraphic> FPicture;
  String FGlyphText;
  forms::TColor FGlyphColor = forms::clNone;
  forms::TColor FFrameColor = forms::clHighlight;
  bool FDestroying = false;
};

class TNVCustomEdit : public forms::TCustomEdit, protected TNVMecaniqueSaisie::TRappels {
  NV_OBJET(TNVCustomEdit, forms::TCustomEdit);

 public:
  explicit TNVCustomEdit(TComponent* AOwner);
  ~TNVCustomEdit() override;

  void SetReadOnly(bool AValue);
  const String& TexteIndicatif() const { return FTexteIndicatif; }
  void SetTexteIndicatif(StringView AValue);
  // A read-only label look, once.
  void AfficherCommeLibelle();
  bool LookLibelle() const { return FLookLibelle; }
  void SetInfoText(StringView AText, forms::TColor AColor);
  void SetInfoPicture(std::unique_ptr<forms::TGraphic> APicture) { FMecanique.SetInfoPicture(std::move(APicture)); }
  void ClearInfo() { FMecanique.ClearInfo(); }
  bool HasInfo() const { return FMecanique.HasInfo(); }
  forms::TRect ButtonRect() const { return FMecanique.ButtonRect(); }
  bool Entered() const { return FMecanique.Entered(); }
  TInfoTipWindow* InfoTip() const { return FMecanique.InfoTip(); }
  bool InfoTipShown() const { return FMecanique.InfoTipShown(); }
  // The text of the tip shown, empty when none.
  String InfoTipText() const;
  forms::TColor FrameColor() const { return FMecanique.FrameColor(); }

  virtual void DoButtonDown();
  virtual void DoButtonUp();
  virtual bool ButtonVisible();
  virtual void ShowInfoTip(StringView AText);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Dispatch(forms::TMessage& AMessage) override;

  TModalResultProc OnModalResult;
  TNotifyEvent OnButtonDown;
  TNotifyEvent OnButtonUp;
  TNotifyEvent OnKillFocus;

 protected:
  void CreateWnd() override;
  void KeyPress(char16_t& AKey) override;
  void KeyUp(uint16_t& AKey, forms::TShiftState AShift) override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;
  void RappelBoutonEnfonce() override { DoButtonDown(); }
  void RappelBoutonRelache() override { DoButtonUp(); }
  bool RappelBoutonVisible() override { return ButtonVisible(); }
  TNVMecaniqueSaisie& Mecanique() { return FMecanique; }

 private:
  TNVMecaniqueSaisie FMecanique;
  String FTexteIndicatif;
  bool FLookLibelle = false;
};

class TNVEdit : public TNVCustomEdit {
  NV_OBJET(TNVEdit, TNVCustomEdit);

 public:
  using TNVCustomEdit::TNVCustomEdit;
};

class TNVEditPassword : public TNVEdit {
  NV_OBJET(TNVEditPassword, TNVEdit);

 public:
  explicit TNVEditPassword(TComponent* AOwner);
  // 0: the eye shows the password while held; 1: the cross clears the text.
  uint8_t ModeBouton() const { return FModeBouton; }
  void SetModeBouton(uint8_t AMode);
  void SetPasswordCharacter(char16_t AChar);
  char16_t HiddenCharacter() const { return FHidden; }
  bool ButtonVisible() override;
  void DoButtonDown() override;
  void DoButtonUp() override;

 protected:
  void Change() override;

 private:
  char16_t FHidden = u'*';
  uint8_t FModeBouton = 0;
};

class TNVCustomMaskEdit : public forms::TCustomMaskEdit, protected TNVMecaniqueSaisie::TRappels {
  NV_OBJET(TNVCustomMaskEdit, forms::TCustomMaskEdit);

 public:
  explicit TNVCustomMaskEdit(TComponent* AOwner);
  ~TNVCustomMaskEdit() override;

  void SetReadOnly(bool AValue);
  void SetInfoText(StringView AText, forms::TColor AColor);
  void SetInfoPicture(std::unique_ptr<forms::TGraphic> APicture) { FMecanique.SetInfoPicture(std::move(APicture)); }
  void ClearInfo() { FMecanique.ClearInfo(); }
  bool HasInfo() const { return FMecanique.HasInfo(); }
  forms::TRect ButtonRect() const { return FMecanique.ButtonRect(); }
  bool Entered() const { return FMecanique.Entered(); }
  TInfoTipWindow* InfoTip() const { return FMecanique.InfoTip(); }
  bool InfoTipShown() const { return FMecanique.InfoTipShown(); }
  String InfoTipText() const;

  virtual void DoButtonDown();
  virtual void DoButtonUp();
  virtual bool ButtonVisible();
  virtual void ShowInfoTip(StringView AText);
  // Without OnValidation the mask's own validation; with it, the handler
  // decides: left unhandled, the library's validation error.
  void ValidateEdit() override;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Dispatch(forms::TMessage& AMessage) override;

  TModalResultProc OnModalResult;
  TNotifyEvent OnButtonDown;
  TNotifyEvent OnButtonUp;
  TValidationProc OnValidation;

 protected:
  void CreateWnd() override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;
  void RappelBoutonEnfonce() override { DoButtonDown(); }
  void RappelBoutonRelache() override { DoButtonUp(); }
  bool RappelBoutonVisible() override { return ButtonVisible(); }
  TNVMecaniqueSaisie& Mecanique() { return FMecanique; }

 private:
  TNVMecaniqueSaisie FMecanique;
};

class TNVEditMask : public TNVCustomMaskEdit {
  NV_OBJET(TNVEditMask, TNVCustomMaskEdit);

 public:
  using TNVCustomMaskEdit::TNVCustomMaskEdit;
};

// The edits' style hook: the text colour follows the control's font.
class TNVEditStyleHook : public forms::TEditStyleHook {
  NV_OBJET(TNVEditStyleHook, forms::TEditStyleHook);

 public:
  using forms::TEditStyleHook::TEditStyleHook;
  forms::TColor FontColor() const { return FFontColor; }

 protected:
  void WndProc(forms::TMessage& AMessage) override;

 private:
  forms::TColor FFontColor = forms::clWindowText;
};

// The edits' style hooks (reference counted: registered once).
void RecenserStylesNVComCtrls();
void RetirerStylesNVComCtrls();
