// TNVCustomSkinPanel, the skinned container of the console: a panel without
// bevel or border in the theme background, with a skin object (ISkinnable),
// an activation transmitter that passes its enabled state on to its
// children (GestionActivation), its own caption drawn with a format and an
// alignment, resizes announced before and after they settle, and the
// developer inspector's answers. TNVSkinPanel publishes it.
#pragma once

#include <memory>
#include <vector>

#include "controls/forms/AvecSkinnable.h"
#include "controls/forms/NVShowCaption.h"
#include "controls/forms/RedimensionnementDiffere.h"
#include "controls/hints/NVTransmetteurActivation.h"
#include "drawing/skin/NVSkinData.h"
#include "foundation/diagnostics/Debogage.h"
#include "platform/forms/ExtCtrls.h"

// The cursor a file drag shows, and the events of file drags over a panel.
NV_ENUM(TDragCursor, dcCopy, dcLink, dcMove);
using TFileDragAction =
    TDelegate<bool(TObject* ASender, const forms::TShiftState& AShiftState, const forms::TPoint& AMousePos,
                   TDragCursor& ACursor)>;
using TFileDragOver = TFileDragAction;
using TFileDragLeave = TDelegate<bool(TObject* ASender)>;
using TFileCustomDrag = TDelegate<void(TObject* ASender, const forms::TPoint& AMousePos, forms::TRect& ADragRect)>;

class TNVCustomSkinPanel
    : public forms::TComposantAvecInterfaces<TAvecSkinnable<forms::TCustomPanel>, ITransmetteurActivable, IInfoDebug> {
  NV_OBJET(TNVCustomSkinPanel, forms::TCustomPanel);

 public:
  // The control's parent, not the interfaces' own Parent type.
  using forms::TControl::Parent;

 public:
  explicit TNVCustomSkinPanel(TComponent* AOwner);

  // ---- Own virtual operations
  // File drags: the copy cursor, then the event when assigned, else true.
  // Files dragged from other programs reach them once the panel accepts
  // files (SetAccepterFichiers), which a screen that takes files asks for.
  virtual bool SurFileDragEnter(forms::TShiftState AShift, forms::TPoint AMousePos, TDragCursor& ACursor);
  virtual bool SurFileDrop(forms::TShiftState AShift, forms::TPoint AMousePos, TDragCursor& ACursor);
  virtual bool SurFileDragOver(forms::TShiftState AShift, forms::TPoint AMousePos, TDragCursor& ACursor,
                               bool& AAfficherZone);
  virtual bool SurFileDragLeave();
  // Files dragged from other programs reach the four operations above while this is on; the
  // drag's URLs and the local paths among them are kept from its last event.
  void SetAccepterFichiers(bool AValeur);
  bool AccepterFichiers() const;
  const std::vector<String>& UrlsGlissees() const { return FUrlsGlissees; }
  const std::vector<String>& FichiersGlisses() const { return FFichiersGlisses; }
  virtual void SurSkinDataAttache(TNVSkinData* ASkinData);
  TypeDicoDebug* GetInfosDebug() override;
  virtual TDbgCommandList* GetCommandesDebug();
  virtual void InitialiserSkinSiNecessaire();
  virtual void SurAvantRedimensionnement();
  virtual void SurFinRedimensionnement();
  virtual void ApresCreationFenetre() {}

  // ---- The caption: the library's stays empty. A text equal to the
  // component's Name (not empty) is refused, so a panel dropped on a form
  // keeps an empty caption.
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& ATexte);
  TypePCaptionFormat CaptionFormat() const { return FCaptionFormat; }
  void SetCaptionFormat(TypePCaptionFormat AValeur);
  forms::TRect ZoneCaption() const { return FZoneCaption; }

  bool GestionActivation = false;
  TNotifyEvent GetSurActivation() override { return FTransmetteur->SurActivation; }
  void SetSurActivation(TNotifyEvent AEvenement) override { FTransmetteur->SurActivation = std::move(AEvenement); }
  void MAJActivationDesDescandants(bool AActivation) override { FTransmetteur->MAJActivationDesDescandants(AActivation); }

  void SetEnabled(bool AValeur) override;
  void SetParent(forms::TWinControl* AParent) override;
  // A density change scales the font without making it a custom one.
  void ChangeScale(int M, int D, bool AIsDpiChange) override;
  void Dispatch(forms::TMessage& AMessage) override;

  TNotifyEvent OnPreResize;
  TNotifyEvent OnPostResize;
  TNotifyEvent OnPostInitSkinData;
  TNotifyEvent OnPaint;
  TFileDragAction OnFileDragEnter;
  TFileDragAction OnFileDrop;
  TFileDragOver OnFileDragOver;
  TFileDragLeave OnFileDragLeave;
  TFileCustomDrag OnFileCustomDrag;

 protected:
  void Paint() override;
  void CreateWnd() override;

 private:
  void ExecuterCommandeDebug(const TDbgCommand& ACommande);
  String FCaption;
  std::vector<String> FUrlsGlissees;
  std::vector<String> FFichiersGlisses;
  TypePCaptionFormat FCaptionFormat = pcfDefault;
  forms::TRect FZoneCaption{};
  std::unique_ptr<TNVTransmetteurActivation> FTransmetteur;
  bool FFenetreCreee = false;
  bool FMiseAEchelle = false;
  TRedimensionnementDiffere FRedimensionnement{this};
};

class TNVSkinPanel : public TNVCustomSkinPanel {
  NV_OBJET(TNVSkinPanel, TNVCustomSkinPanel);

 public:
  using TNVCustomSkinPanel::TNVCustomSkinPanel;
};
