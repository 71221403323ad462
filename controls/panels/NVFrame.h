// The frame base of every embedded screen part (tab pages, entity frames,
// lists): the theme background, a caption text drawn in the client area,
// scroll bars shown exactly while the frame is narrower (lower) than their
// range, resizes coalesced into one OnPostResize. TNVSkinFrame adds a skin
// object and its life events.
#pragma once

#include <memory>

#include "controls/forms/AvecSkinnable.h"
#include "controls/forms/NVShowCaption.h"
#include "controls/forms/RedimensionnementDiffere.h"
#include "platform/forms/Forms.h"

class TNVCustomFrame : public forms::TCustomFrame {
  NV_OBJET(TNVCustomFrame, forms::TCustomFrame);

 public:
  explicit TNVCustomFrame(TComponent* AOwner);

  virtual void SurFinRedimensionnement();
  virtual void DessinerCaption(forms::TCanvas& ACanvas);

  const String& ShowCaption() const { return FShowCaption; }
  void SetShowCaption(const String& AValeur);
  TypePCaptionFormat ShowCaptionFormat = pcfDefault;
  forms::TTextAlign ShowCaptionHAlign = forms::taCenter;
  forms::TVerticalAlignment ShowCaptionVAlign = forms::taVerticalCenter;
  forms::TRect ZoneCaption() const { return FZoneCaption; }
  // Each bar shows exactly while Width (Height) is below its Range.
  void ActualiserBarresDefilement();

  void PaintWindow(forms::TCanvas& ACanvas) override;
  void Dispatch(forms::TMessage& AMessage) override;
  void AdjustClientRect(forms::TRect& ARect) override;
  void AlignControls(forms::TControl* AControl, forms::TRect& ARect) override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

  TNotifyEvent OnPostResize;
  TNVScrollEvent OnHorzScroll;
  TNVScrollEvent OnVertScroll;

 private:
  String FShowCaption;
  forms::TRect FZoneCaption{};
  TRedimensionnementDiffere FRedimensionnement{this};
};

class TNVFrame : public TNVCustomFrame {
  NV_OBJET(TNVFrame, TNVCustomFrame);

 public:
  using TNVCustomFrame::TNVCustomFrame;
};

using TFrameEvent = TDelegate<void()>;

class TNVSkinFrame : public TAvecSkinnable<TNVFrame> {
  NV_OBJET(TNVSkinFrame, TNVFrame);

 public:
  // Builds a frame of class T, then ends its creation (TerminerCreation): a
  // base's constructor runs its own version of a virtual operation, never
  // T's, so the creation's end waits until T exists. Screens make their
  // frames this way.
  template <class T, class... A>
  static T* Creer(A&&... AArguments) {
    T* frame = new T(static_cast<A&&>(AArguments)...);
    try {
      frame->TerminerCreation();
    } catch (...) {
      delete frame;
      throw;
    }
    return frame;
  }

  // Without a name, so that two frames of one class live on one owner.
  explicit TNVSkinFrame(TComponent* AOwner);
  // The skin data attached at once.
  TNVSkinFrame(TComponent* AOwner, TNVSkinData* ASkinData);
  ~TNVSkinFrame() override;

  // The creation's end, once: ApresCreationFrame, then OnCreate.
  void TerminerCreation();
  virtual void ApresCreationFrame() {}
  virtual void SurShowingChanged();

  void SetParent(forms::TWinControl* AParent) override;
  void Loaded() override;
  void Dispatch(forms::TMessage& AMessage) override;

  TFrameEvent OnCreate;
  TFrameEvent OnDestroy;
  TFrameEvent OnLoaded;
  TFrameEvent OnShowingChanged;
  TNotifyEvent OnPostInitSkinData;

 private:
  void Construire();

  bool FCreationTerminee = false;
};
