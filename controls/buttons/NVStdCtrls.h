// The skinned versions of the standard controls every screen is built
// from: the push button TNVButton (automatic size with a minimum, groups of
// buttons packed from one edge), the scroll bar TNVScrollBar (begin and end
// of a scroll, a change that may be refused), the progress bar TNVProgressBar
// with its style hook (the percentage written over the bar), the track bar
// TNVTrackBar (the theme's track bar, Arial 8), and TNVPanelEdit, a panel drawn like a read-only edit over which an in-place
// editor can be opened. Each keeps the form library's behaviour otherwise.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Interface.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Themes.h"

// A control over which an in-place editor may open.
struct IControleFacadeEdition : IInterface {
  NV_IID("{331FC059-5A73-43ED-A37E-DB928F064646}", IInterface);
  // Where the editor goes, in client coordinates.
  virtual forms::TRect GetTextRect() = 0;
};

// Left or right justified (taCenter is not used).
using TLeftRight = forms::TTextAlign;

// The elevation shield, 16 x 16 on black (black being its transparent
// colour): what marks a command that asks for the administrator's rights.
void DessinerBouclierElevation(forms::TBitmap& ABitmap);

class TNVButton : public forms::TCustomButton {
  NV_OBJET(TNVButton, forms::TCustomButton);

 public:
  // 69 x 22, Arial 8 in the theme's main text colour, right-aligned group of none.
  explicit TNVButton(TComponent* AOwner);

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValeur) override;
  TLeftRight GroupeAlignement() const { return FGroupeAlignement; }
  // Given to every button of the group (no new layout).
  void SetGroupeAlignement(TLeftRight AValeur);
  int GroupeAlignementIndex() const { return FGroupeAlignementIndex; }
  void SetGroupeAlignementIndex(int AValeur);
  // The size computed by the last automatic sizing.
  forms::TSize TailleMesuree() const { return {FLargeurMesuree, FHauteurMesuree}; }

  // The automatic sizing, then the group's packing.
  void CalculerTaille();
  // The buttons of the group (this one included), sorted by Left when asked.
  bool ListerGroupe(std::vector<TNVButton*>& AListe, bool ATrier) const;
  void AlignerGroupe();

  // The elevation shield before the caption: what the click does asks for
  // the administrator's rights. The automatic sizing makes room for it.
  bool AvecBouclier() const { return FAvecBouclier; }
  void SetAvecBouclier(bool AValeur);

  // With an action, the button stays disabled while the action runs.
  void Click() override;
  void Loaded() override;

 protected:
  // The caption's width on one line, as the shield's painting places it.
  int LargeurLibelle();
  // The room the shield takes before the caption (shield and gap); 0 without.
  int PlaceBouclier();
  void Paint() override;
  void TextChanged() override;
  void FontChanged() override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  bool FAvecBouclier = false;
  std::unique_ptr<forms::TBitmap> FBouclier;
  bool FAutoSize = true;
  TLeftRight FGroupeAlignement = forms::taRightJustify;
  int FGroupeAlignementIndex = -1;
  int FLargeurMesuree = 0;
  int FHauteurMesuree = 0;
};

using TOnBeforeChange = TDelegate<void(TObject* ASender, bool& AAccept)>;

class TNVScrollBar : public forms::TScrollBar {
  NV_OBJET(TNVScrollBar, forms::TScrollBar);

 public:
  static constexpr UINT_PTR kTimerFinDefilement = 1;
  static constexpr UINT kDelaiFinDefilement = 250;

  explicit TNVScrollBar(TComponent* AOwner);
  ~TNVScrollBar() override;

  virtual void DoBeginScroll();
  virtual void DoEndScroll();
  // Range, position and page in one call (the page first set to 0 when it
  // would not fit the new range).
  void SetParamsPage(int AMin, int AMax, int APosition, int APageSize);
  bool EnDefilement() const { return FDefilement; }

  TOnBeforeChange OnBeforeChange;
  TNotifyEvent OnBeginScroll;
  TNotifyEvent OnEndScroll;

  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void Scroll(forms::TScrollCode ACode, int& APosition) override;
  void Change() override;
  void CreateWnd() override;

 private:
  void ArreterTimer();
  forms::TScrollCode FDernierCode = forms::scEndScroll;
  UINT_PTR FTimer = 0;
  bool FDefilement = false;
};

class TNVProgressBar : public forms::TProgressBar {
  NV_OBJET(TNVProgressBar, forms::TProgressBar);

 public:
  // 60 x 20, the percentage shown.
  explicit TNVProgressBar(TComponent* AOwner);
  bool ShowPerCent() const { return FShowPerCent; }
  void SetShowPerCent(bool AValeur);
  // What is written over the bar: the caption, else the percentage done
  // from Min ("%d%%"), else nothing when Max is not above Min.
  String TexteAffiche() const;

 protected:
  void Paint() override;

 private:
  bool FShowPerCent = true;
};

// Writes the bar's text centred, in white one pixel down-right, then in black.
void DessinerTexteProgression(forms::TCanvas& ACanvas, TNVProgressBar* ABarre);

class TNVProgressBarStyleHook : public forms::TProgressBarStyleHook {
  NV_OBJET(TNVProgressBarStyleHook, forms::TProgressBarStyleHook);

 public:
  using forms::TProgressBarStyleHook::TProgressBarStyleHook;
  void PaintBar(forms::TCanvas& ACanvas) override;
};

// The form library's track bar with the skinned defaults: 60 x 20, the
// theme painting its client and border, Arial 8 in the theme's main text
// colour (its ticks are drawn in it).
class TNVTrackBar : public forms::TTrackBar {
  NV_OBJET(TNVTrackBar, forms::TTrackBar);

 public:
  explicit TNVTrackBar(TComponent* AOwner);
};

class TNVPanelEdit : public forms::TComposantAvecInterfaces<forms::TCustomPanel, IControleFacadeEdition> {
  NV_OBJET(TNVPanelEdit, forms::TCustomPanel);

 public:
  // The control's parent, not the interfaces' own Parent type.
  using forms::TControl::Parent;

 public:
  // 60 x 20 (the edit height), white, Arial 8 bold, caption on the left.
  explicit TNVPanelEdit(TComponent* AOwner);
  forms::TRect GetTextRect() override;
  void SetEnabled(bool AValeur) override;
  // The height is always the edit's: 20 pixels at the screen's density.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

 protected:
  void Paint() override;
  // The height again once the density changed.
  void ChangeScale(int M, int D, bool AIsDpiChange) override;
};

// The style hooks of the skinned standard controls (reference counted:
// each registration happens once).
void RecenserStylesNVStdCtrls();
void RetirerStylesNVStdCtrls();
