// TMenuContextuel: a model of context-menu entries grouped and ordered
// independently of the order in which the code added them. Bound to a
// TNVPopupMenu, it rebuilds the menu's items each time the menu opens:
// the entries sorted by group, rank, then caption (the user's locale, case
// ignored), a line between groups, each item a copy of the entry's menu
// item (with its sub-items, hidden where the item or an ancestor is hidden
// or disabled), the entry's own caption and image.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/menus/NVPopupMenu.h"
#include "foundation/objects/ObjetInterfacable.h"

class TMenuContextuel;

class TMenuContextuelItem {
 public:
  TMenuContextuelItem(::TMenuItem* AMenuItem, int32_t AGroupe, int32_t ARang, StringView ACaption,
                      int32_t AImageInd, int32_t AImageEna)
      : FMenuItem(AMenuItem), FGroupe(AGroupe), FRang(ARang), FCaption(ACaption), FImageInd(AImageInd),
        FImageEna(AImageEna) {}

  ::TMenuItem* MenuItem() const { return FMenuItem; }
  int32_t Groupe() const { return FGroupe; }
  int32_t Rang() const { return FRang; }
  const String& Caption() const { return FCaption; }
  int32_t ImageInd() const { return FImageInd; }
  int32_t ImageEna() const { return FImageEna; }
  // Those of the menu item the entry stands for.
  bool Visible() const { return FMenuItem->Visible(); }
  void SetVisible(bool AValeur) { FMenuItem->SetVisible(AValeur); }
  bool Enabled() const { return FMenuItem->Enabled(); }
  void SetEnabled(bool AValeur) { FMenuItem->SetEnabled(AValeur); }

 private:
  friend class TMenuContextuel;
  ::TMenuItem* FMenuItem;  // not owned
  int32_t FGroupe;
  int32_t FRang;
  String FCaption;
  int32_t FImageInd;
  int32_t FImageEna;
};

// The entries, owned; the images they refer to (not owned).
class TListeMenuContextuelItem {
 public:
  TMenuContextuelItem* Ajouter(::TMenuItem* AMenuItem, int32_t AGroupe, int32_t ARang, StringView ACaption = u"",
                               int32_t AImageInd = -1, int32_t AImageEna = -1);
  TMenuContextuelItem* GetItems(int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  ::TCustomImageList* ImageList() const { return FImageList; }
  void SetImageList(::TCustomImageList* AImageList) { FImageList = AImageList; }

 private:
  friend class TMenuContextuel;
  std::vector<std::unique_ptr<TMenuContextuelItem>> FItems;
  ::TCustomImageList* FImageList = nullptr;
};

using TMenuContextuelEvent = TDelegate<void(TMenuContextuel* ASender)>;

class TMenuContextuel : public TObjetInterfacable {
  NV_CLASSE(TMenuContextuel, TObjetInterfacable);

 public:
  // Binds the model to the menu: the menu's OnInitBeforePopup rebuilds it.
  explicit TMenuContextuel(TNVPopupMenu* AMenu);
  ~TMenuContextuel() override;

  // Adds an entry; a rank of 0 becomes the number of entries already there,
  // so that entries added with rank 0 keep the order in which they came.
  TMenuContextuelItem* Ajouter(::TMenuItem* AMenuItem, int32_t AGroupe, int32_t ARang);
  TListeMenuContextuelItem& Liste() { return FListe; }
  TNVPopupMenu* Menu() const { return FMenu.Get(); }

  // After the menu's items are cleared and the entries sorted; sender the model.
  TMenuContextuelEvent OnAvantRemplissage;
  // Once the items are there; sender the menu.
  TNotifyEvent OnApresRemplissage;

  // ---- Own virtual operations
  // The target takes the source's caption, click, visibility (EstVisible),
  // enabled state, a copy of its sub-menu images, image index and tag, and
  // a copy of each sub-item.
  virtual void CopierMenuItem(::TMenuItem* ASource, ::TMenuItem*& ACible);
  // Visible, and every ancestor visible and enabled.
  virtual bool EstVisible(::TMenuItem* AItem);
  // A new item owned by AOwner, or by the menu without one.
  virtual ::TMenuItem* NouveauMenuItem(TComponent* AOwner);

 private:
  void Remplir(TObject* ASender);

  TComponentRef<TNVPopupMenu> FMenu;
  TListeMenuContextuelItem FListe;
};
