// TNVFlatBoutonImage, the flat button every bar of the console is made of:
// a PNG picture cut from a strip of six state pictures, or an icon-font
// glyph (with an optional glyph for the down state), or three dots, with an
// optional caption below, right or left of it and an optional face
// (rectangle, rounded rectangle or pill). It behaves like a speed button in
// a group (one button down per group, optionally all up), repeats its click
// while held, drops a menu down, and an action drives it through IActionCmd.
#pragma once

#include <memory>

#include "drawing/drawncontrols/I_ActionCommande.h"
#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "drawing/images/NVPNGImage.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"

namespace forms {
class TPopupMenu;
}

// One bit each, in this order.
NV_ENUM(TypeEtatsBouton, ebEnabled, ebDisabled, ebPressed, ebDown, ebMouseOver, ebMouseOverImage);
using TEnsembleEtatsBouton = TSet<TypeEtatsBouton>;
NV_ENUM(TypeFlatTextLayout, ftlBottom, ftlRight, ftlLeft);
NV_ENUM(TypeButtonStates, bs1Etat, bs6Etats);
NV_ENUM(TypeFaceStyle, fsRect, fsRoundRect, fsRounded);

// What the button draws.
inline constexpr uint8_t kFlatGlyphe = 0;
inline constexpr uint8_t kFlatPng = 1;
inline constexpr uint8_t kFlatTroisPoints = 3;

// An owner posts it to a button so that the button frees itself outside its own handlers.
inline constexpr UINT WM_LIBERER_BOUTON_FLAT = 0x3400;

class TNVFlatBoutonImage;
using TPrcCustomBkg = TDelegate<void(TNVFlatBoutonImage* ASender, forms::TCanvas& ACanvas, EnumFBITypeImage AState)>;
using TOnHint = TDelegate<void(forms::THintInfo& AMsg)>;

class TNVFlatBoutonImage : public forms::TComposantAvecInterfaces<forms::TCustomControl, IActionCmd> {
  NV_OBJET(TNVFlatBoutonImage, forms::TCustomControl);

 public:
  using forms::TControl::Parent;
  static constexpr UINT_PTR kTimerRepetition = 1;
  static constexpr UINT kPeriodeRepetition = 150;

  // 20 x 20, Arial 8 in the theme's text colour, a PNG button without picture.
  explicit TNVFlatBoutonImage(TComponent* AOwner);
  ~TNVFlatBoutonImage() override;

  // ---- Own virtual operations
  virtual bool DoEraseBackground() { return true; }
  virtual bool CanShowFocus();
  virtual int GetMarge();
  virtual bool DoCustomBkg(EnumFBITypeImage AState);
  virtual void StateChanged() {}

  // ---- Pictures
  void SetImage(const TNVPngImage* AImage);
  void SetImageRessource(StringView AName);
  void SetArdelFontCodes(TypeCodeChar ACode, TypeCodeChar ADownCode, forms::TColor AColor, forms::TColor ADownColor);
  void SetArdelFontCode(TypeCodeChar ACode, forms::TColor AColor);
  void SetArdelFontInfos(const TypeInfoChar& AGlyph, const TypeInfoChar& ADownGlyph);
  void SetArdelFontInfo(const TypeInfoChar& AGlyph);
  void SetThreeDots();
  void SetPopupMenu(forms::TPopupMenu* AMenu);
  forms::TPopupMenu* MenuDeroulant() const { return FPopupMenu.Get(); }

  // ---- States
  void SetDown(bool ADown);
  void SetDownSilently(bool ADown);
  bool IsDown() const { return FEtats.Contains(ebDown); }
  bool IsPressed() const { return FEtats.Contains(ebPressed); }
  bool IsMouseOver() const { return FEtats.Contains(ebMouseOver); }
  void IncludeState(TypeEtatsBouton AState);
  void ExcludeState(TypeEtatsBouton AState);
  TEnsembleEtatsBouton Etats() const { return FEtats; }
  EnumFBITypeImage EtatImage() const { return FEtatImage; }
  uint8_t GenreImage() const { return FGenreImage; }
  const String& NomRessource() const { return FNomRessource; }
  const TypeInfoChar& Glyphe() const { return FGlyphe; }
  const TypeInfoChar& GlypheBas() const { return FGlypheBas; }
  // The caption counts when it is not empty and is not the component's Name.
  bool AvecCaption() const;
  // The state picture shown now (built when needed), or none.
  const TNVPngImage* ImageEtat(EnumFBITypeImage AState);
  int CompteRepetition() const { return FCompteRepetition; }
  bool RepetitionEnCours() const { return FTimer != 0; }

  // ---- Properties
  TypeFlatTextLayout CaptionLayout() const { return FCaptionLayout; }
  void SetCaptionLayout(TypeFlatTextLayout AValeur);
  int CaptionLineCount() const { return FCaptionLineCount; }
  void SetCaptionLineCount(int AValeur);
  TypeButtonStates ButtonStates() const { return FButtonStates; }
  void SetButtonStates(TypeButtonStates AValeur);
  bool Autosize() const { return FAutosize; }
  void SetAutosize(bool AValeur);
  forms::TColor FaceColor() const { return FFaceColor; }
  void SetFaceColor(forms::TColor AValeur);
  TypeFaceStyle FaceStyle() const { return FFaceStyle; }
  void SetFaceStyle(TypeFaceStyle AValeur);
  bool DrawButtonFace() const { return FDrawButtonFace; }
  void SetDrawButtonFace(bool AValeur);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int AValeur) { FGroupIndex = AValeur; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool AValeur);
  bool AutoRepeat() const { return FAutoRepeat; }
  void SetAutoRepeat(bool AValeur);
  TypeArdelFontRatio ArdelFontRatio() const { return FRatio; }
  void SetArdelFontRatio(TypeArdelFontRatio AValeur);

  bool InvertedColors = false;
  String HintDown;
  String HintUp;
  TNotifyEvent OnImageClick;
  TNotifyEvent OnPaint;
  TPrcCustomBkg OnCustomBkg;
  TOnHint OnHint;

  // ---- Geometry (client coordinates)
  forms::TRect FaceRect();
  forms::TRect ImageRect();
  // The content-following size computed and applied (visible, not alClient).
  void AjusterTaille();

  // ---- IActionCmd
  void SetEnabled(bool AValeur) override;
  void SetVisible(bool AValeur) override { forms::TControl::SetVisible(AValeur); }
  void SetOnClick(TNotifyEvent AEvent) override { OnClick = std::move(AEvent); }
  void SetHint(StringView AHint) override { forms::TControl::SetHint(AHint); }
  void SetShowHint(bool AValeur) override { forms::TControl::SetShowHint(AValeur); }
  void SetOnDestroy(TNotifyEvent AEvent) override { FOnDestroy = std::move(AEvent); }
  void BeginPressLock() override;
  void EndPressLock() override;
  forms::TRect GetScreenRect() override;
  forms::TPoint GetDropDownPoint() override;
  bool PressLock() const { return FPressLock; }

  void Click() override;
  void Dispatch(forms::TMessage& AMessage) override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 protected:
  void Paint() override;
  void MouseDown(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) override;
  void MouseUp(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) override;
  void MouseMove(forms::TShiftState AShift, int X, int Y) override;
  void KeyDown(uint16_t& AKey, forms::TShiftState AShift) override;

 private:
  void MettreAJourEtatImage();
  void NotifierGroupe();
  void RecevoirGroupe(forms::TMessage& AMessage);
  bool SuitLeContenu() const;
  void MargesLaterales(int AMarge, int& AGauche, int& ADroite);
  forms::TSize TailleContenu();
  void LibererImagesEtats();
  void DemarrerRepetition();
  void ArreterRepetition();
  void TopRepetition();
  void RecalculerSurvol();
  bool ToucheSouris() const;
  void DessinerFace(forms::TCanvas& ACanvas, EnumFBITypeImage AEtat, forms::TColor& ACouleurPolice);
  void DessinerImage(forms::TCanvas& ACanvas, EnumFBITypeImage AEtat, forms::TColor& ACouleurPolice);
  void DessinerCaption(forms::TCanvas& ACanvas, forms::TColor ACouleurPolice);

  TEnsembleEtatsBouton FEtats{ebEnabled};
  EnumFBITypeImage FEtatImage = FBITI_Normal;
  uint8_t FGenreImage = kFlatPng;
  std::unique_ptr<TNVPngImage> FSource;
  TGraphicsEtats FImagesEtats;
  String FNomRessource;
  TypeInfoChar FGlyphe;
  TypeInfoChar FGlypheBas;
  TypeFlatTextLayout FCaptionLayout = ftlBottom;
  int FCaptionLineCount = 2;
  TypeButtonStates FButtonStates = bs6Etats;
  bool FAutosize = true;
  forms::TColor FFaceColor = forms::clNone;
  TypeFaceStyle FFaceStyle = fsRect;
  bool FDrawButtonFace = true;
  int FGroupIndex = 0;
  bool FAllowAllUp = false;
  bool FAutoRepeat = false;
  TypeArdelFontRatio FRatio = rNormal;
  TComponentRef<forms::TPopupMenu> FPopupMenu;
  bool FPressLock = false;
  bool FClicVerrouille = false;
  UINT_PTR FTimer = 0;
  int FCompteRepetition = 0;
  TNotifyEvent FOnDestroy;
};
