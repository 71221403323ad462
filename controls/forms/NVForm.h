// TNVCustomForm, the base of every form of the console. It replaces the
// form library's border, position and scrolling settings with a few of its
// own, keeps a top-level form inside the work area of its monitor (with
// scroll bars when the form is larger), places a form at its first showing
// relative to the form that was in front, lets Escape close a top-level
// form, coalesces resizes into one OnPostResize, draws an optional caption
// text in its client area (and, framed and border-less, a one-pixel frame),
// and offers its descendants placement helpers and a forced close.
//
// Our form library builds forms from their resource with NewForm<T>; a form
// made with `new` has none. The constructor gives the skin defaults first,
// so that a resource overrides them.
#pragma once

#include "controls/forms/NVShowCaption.h"
#include "controls/forms/RedimensionnementDiffere.h"
#include "drawing/forms/I_NVForm.h"
#include "platform/forms/Forms.h"

// The form's own messages, posted to itself.
inline constexpr UINT WM_NV_GARDERDANSZONE = 0x3400;   // keep inside the work area
inline constexpr UINT WM_NV_AJUSTEMENT = 0x3401;       // fit again (PosterAjustement)

NV_ENUM(TypeAjustement, afGauche, afHaut, afLargeur, afHauteur);
using TypeAjustementFiche = TSet<TypeAjustement>;

class TNVFlatBoutonImage;

class TNVCustomForm : public forms::TComposantAvecInterfaces<forms::TCustomForm, INVForm> {
  NV_OBJET(TNVCustomForm, forms::TCustomForm);

 public:
  // The control's parent, not the interfaces' own Parent type.
  using forms::TControl::Parent;

 public:
  // The application as owner means the main form, when there is one; a form
  // as owner becomes the popup parent.
  explicit TNVCustomForm(TComponent* AOwner);
  ~TNVCustomForm() override;

  // ---- INVForm
  void SetFermetureForcee(bool AValeur) override { FFermetureForcee = AValeur; }
  bool GetFermetureForcee() override { return FFermetureForcee; }
  bool EstModale() override;

  // ---- Own virtual operations
  virtual void SurFinRedimensionnement();
  virtual TypeAjustementFiche AjusterALaZoneDeTravail();
  virtual void PosterAjustement();
  virtual void InitialiserSkin();
  virtual void AvantAffichage() {}
  virtual void ApresCreation() {}
  virtual void PlacerAuPremierAffichage();
  virtual void RetirerBordureStyleVCL();
  virtual bool FicheDeReferenceModale();
  virtual void AutoriserBarresDefilement(bool& AAutoriser);

  // The creation's end (NewForm calls it): OnCreate, then ApresCreation.
  void DoCreate();

  // ---- Properties replacing the library's
  // poDesigned and the poDefault... values read back poDesigned,
  // poDesktopCenter reads back poScreenCenter; the centred ones are kept.
  void SetPosition(forms::TPosition AValeur);
  bool Resizeable() const { return FResizeable; }
  void SetResizeable(bool AValeur);
  bool SansBordure() const { return FSansBordure; }
  void SetSansBordure(bool AValeur);
  bool Maximiser() const { return FMaximiser; }
  void SetMaximiser(bool AValeur);
  bool Encadree() const { return FEncadree; }
  void SetEncadree(bool AValeur);
  const String& ShowCaption() const { return FShowCaption; }
  void SetShowCaption(const String& AValeur);
  TypePCaptionFormat ShowCaptionFormat = pcfDefault;
  forms::TTextAlign ShowCaptionHAlign = forms::taCenter;
  forms::TVerticalAlignment ShowCaptionVAlign = forms::taVerticalCenter;
  // The rectangle of the caption text drawn last (empty when none).
  forms::TRect ZoneCaption() const { return FZoneCaption; }
  // The form's last normal rectangle (its bounds while not maximised).
  forms::TRect RectangleNormal() const;

  // ---- Placement
  // The work area of PopupParent's monitor, else of the topmost form's,
  // else of the form's own.
  forms::TRect ZoneDeTravail();
  // Moves the form (size kept) to X, Y clamped to the work area of the
  // reference form's monitor, else the main form's, else its own.
  void DeplacerDansZoneDeTravail(int X, int Y);
  bool PlacerAuPoint(forms::TPoint P);
  void DemanderPosition(forms::TPoint P);
  // Centres on AFiche (nil: the main form), or on the work area when that is
  // missing or hidden.
  void CentrerSur(forms::TCustomForm* AFiche);
  void CentrerSurPopupParent() { CentrerSur(PopupParent()); }
  // The form's bounds are its own (a placement kept from a former showing,
  // the bounds it was left at): showing it neither centres it (its position
  // becomes the designed one) nor places it at its first showing.
  void GarderSesBornes();
  // Each bar shows exactly when the client extent is below its Range.
  void ActualiserBarresDefilement();
  // The bars shown, or made room for by the fit into the work area.
  bool BarreHorizontaleVisible();
  bool BarreVerticaleVisible();
  void MasquerBarreHorizontale();
  void MasquerBarreVerticale();
  // Releases the capture and moves the window by its caption (left button only).
  void DeplacerAvecSouris(forms::TMouseButton AButton);
  // The system's animation flags of a showing (AW_*).
  static constexpr uint32_t kAnimationFondu = 0x00080000;  // AW_BLEND
  // A form not yet visible shown at its own bounds, opaque and painted: the
  // end state of the system's 200 ms animation, which our platform does not
  // play for top-level windows (the flags change nothing else).
  void AfficherAnime(uint32_t AFlags);
  void AfficherEnFondu() { AfficherAnime(kAnimationFondu); }

  // The form the placement was computed against (cleared when it is freed).
  forms::TCustomForm* FicheDeReference() const { return FFicheDeReference.Get(); }
  forms::TPoint PointDemande() const { return FPointDemande; }
  bool AfficheeUneFois() const { return FAfficheeUneFois; }

  // ---- Overrides
  bool CloseQuery() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(forms::TWinControl* AParent) override;
  void WndProc(forms::TMessage& AMessage) override;
  void Dispatch(forms::TMessage& AMessage) override;
  void AdjustClientRect(forms::TRect& ARect) override;
  void AlignControls(forms::TControl* AControl, forms::TRect& ARect) override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;
  bool DoMouseWheelDown(forms::TShiftState AShift, forms::TPoint AMousePos) override;
  bool DoMouseWheelUp(forms::TShiftState AShift, forms::TPoint AMousePos) override;
  void KeyDown(uint16_t& AKey, forms::TShiftState AShift) override;

  // ---- Help
  // The help identifier of the form's information sheet. A button given is
  // dressed as the help button (auto-sized, glyph $F128) and clicks
  // ClicBoutonAide.
  const String& IdentifiantAide() const { return FIdentifiantAide; }
  void SetIdentifiantAide(const String& AIdentifiant, TNVFlatBoutonImage* ABouton = nullptr);
  // The sheet of the identifier through the information-sheet service; with
  // no identifier or no service, OnBoutonAideTitreClick.
  void ClicBoutonAide(TObject* ASender);

  // ---- Events
  TNotifyEvent OnPostResize;
  TNVScrollEvent OnHorzScroll;
  TNVScrollEvent OnVertScroll;
  TNotifyEvent OnBoutonAideTitreClick;

 protected:
  void VisibleChanging() override;
  void DoShow() override;
  void Paint() override;
  // The help identifier changed (a box shows or hides its band's help button).
  virtual void SurIdentifiantAideChange() {}

 private:
  void MemoriserContexteAffichage();
  void GarderDansZoneDeTravail();
  void AppliquerBordure();
  bool EstIntegree() const { return Parent() != nullptr; }

  TRedimensionnementDiffere FRedimensionnement{this};
  bool FBordureStyleeRetiree = false;
  bool FResizeable = false;
  bool FSansBordure = false;
  bool FMaximiser = false;
  bool FAfficheeUneFois = false;
  bool FEncadree = false;
  bool FBarreHorizontaleAjoutee = false;
  bool FBarreVerticaleAjoutee = false;
  forms::TPosition FPositionAuShow = forms::poDesigned;
  forms::TComponentRef<forms::TCustomForm> FFicheDeReference;
  forms::TPoint FPointDemande{};
  bool FPositionDemandee = false;
  bool FBornesGardees = false;
  bool FFermetureForcee = false;
  String FShowCaption;
  forms::TRect FZoneCaption{};
  forms::TRect FRectangleNormal{};
  String FIdentifiantAide;
};

// The screen's first form (not a frame) whose Name equals AName, case
// ignored in the user's locale; nil when none.
forms::TCustomForm* TrouverFicheGlobale(StringView AName);
