// The skinned list box, and the drop-down list the drawn combo boxes and
// the grid open: a list in a borderless pop-up window of its own, under
// (or above, where there is more room) a rectangle of its host, that
// closes itself when it loses the focus, on Escape, or when the user
// accepts an item (a click released on it, Return).
#pragma once

#include <memory>

#include "drawing/drawncontrols/NVDrawButtons.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"

class TNVListBox : public forms::TCustomListBox {
  NV_OBJET(TNVListBox, forms::TCustomListBox);

 public:
  // Bold default font, the background of an editable field; the theme
  // paints the border only.
  explicit TNVListBox(TComponent* AOwner);
};

// Posted to the drop-down list by its focus loss: it closes once the focus
// change has completed.
inline constexpr UINT WM_NV_FERMER_LISTE_DEROULANTE = 0x2400;

class TAutoCloseListBox : public TNVListBox {
  NV_OBJET(TAutoCloseListBox, TNVListBox);

 public:
  explicit TAutoCloseListBox(TComponent* AOwner);
  ~TAutoCloseListBox() override;

  // The control whose client coordinates Deroulement and the combo's
  // rectangle are given in; it takes the focus back when the list closes.
  forms::TWinControl* Hote() const { return FHote.Get(); }
  void SetHote(forms::TWinControl* AHote) { FHote = AHote; }

  // Shows the list under (or above) APos, at least ARefWidth wide, with a
  // copy of AItems and AItemIndex selected; it takes the focus.
  void Deroulement(forms::TPoint APos, TStrings* AItems, int ARefWidth, int ARefHeight, int AItemIndex);
  // Hides the list, gives the focus back to the host, then OnHide.
  void Fermer();
  // Fermer, then OnCloseAccept.
  void Accepter();
  // The selection one item down (or up).
  void Deplacer(bool ABas);
  // With no item, 5 heights of "0"; else the widest item, the scroll bar
  // when the items outnumber DropDownCount, and the height of "0".
  int LargeurContenu();
  bool Deroulee() const;

  int DropDownCount = 8;
  TNotifyEvent OnCloseAccept;
  TNotifyEvent OnHide;
  forms::TDrawItemEvent OnDrawItemListe;

  void SetComboRect(const forms::TRect& ARect) { FComboRect = ARect; }
  const forms::TRect& ComboRect() const { return FComboRect; }
  // Screen rectangle of the pop-up.
  const forms::TRect& BoundsRectListe() const { return FBoundsRect; }
  void SetBoundsRectListe(const forms::TRect& ARect) { FBoundsRect = ARect; }
  // The item under the mouse, framed (hot tracking); -1 when none.
  int ElementSurvole() const { return FElementSurvole; }
  forms::TCustomForm* FenetreDeroulante() const { return FFenetre.get(); }

  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void DrawItem(int AIndex, const forms::TRect& ARect, forms::TOwnerDrawState AState) override;

 private:
  bool SourisSurBarreDefilement(forms::TPoint APos);
  void Survoler(int AIndex);

  int FPremiereLigneMemorisee = 0;
  forms::TRect FBoundsRect{};
  forms::TRect FComboRect{};
  bool FClicNonClient = false;
  int FElementSurvole = -1;
  TComponentRef<forms::TWinControl> FHote;
  // The borderless top-most window the list lives in.
  std::unique_ptr<forms::TCustomForm> FFenetre;
};

// The drop-down list handed to the drawn combo boxes and to the grid, which
// know it only as the abstract list.
class TAutoCloseListBoxAbstractLinker : public TAbstractAutoCloseListBox {
  NV_OBJET(TAutoCloseListBoxAbstractLinker, TAbstractAutoCloseListBox);

 public:
  TAutoCloseListBoxAbstractLinker() = default;
  ~TAutoCloseListBoxAbstractLinker() override;
  // The list, owned by the linker, its host AOwner.
  void CreateControl(forms::TWinControl* AOwner);
  TAutoCloseListBox* ListBox() const { return FListBox.get(); }

  TNotifyEvent GetOnCloseAccept() override;
  void SetOnCloseAccept(TNotifyEvent AEvent) override;
  TNotifyEvent GetOnHide() override;
  void SetOnHide(TNotifyEvent AEvent) override;
  forms::TDrawItemEvent GetOnDrawItem() override;
  void SetOnDrawItem(forms::TDrawItemEvent AEvent) override;
  int GetItemIndex() override;
  void SetItemIndex(int AValue) override;
  forms::TFont* GetFont() override;
  forms::TCanvas* GetCanvas() override;
  void SetDropDownCount(int AValue) override;
  void SetBoundsRect(const forms::TRect& ARect) override;
  void SetComboRect(const forms::TRect& ARect) override;
  bool DroppedDown() override;
  void Hide() override;
  void DropDown(forms::TPoint APos, TStrings* AItems, int ARefWidth, int ARefHeight, int AItemIndex) override;

 private:
  std::unique_ptr<TAutoCloseListBox> FListBox;
};

// The list box's style hook (reference counted).
void RecenserStylesNVListBox();
void RetirerStylesNVListBox();
