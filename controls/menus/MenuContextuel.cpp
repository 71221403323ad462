/*
 * Builds a pop-up menu from a list of entries at the moment the menu is about to open. The
 * constructor hooks Remplir to the menu's OnInitBeforePopup; Remplir then sorts the entries, and
 * makes a fresh item for each one through NouveauMenuItem and CopierMenuItem. The source items
 * stay where they are and are read again at each opening, so a change of caption or state shows
 * the next time.
 */
#include "controls/menus/MenuContextuel.h"

#include <algorithm>

#include "platform/forms/ImgList.h"
#include "platform/locale/Locale.h"

TMenuContextuelItem* TListeMenuContextuelItem::Ajouter(::TMenuItem* AMenuItem, int32_t AGroupe, int32_t ARang,
                                                       StringView ACaption, int32_t AImageInd, int32_t AImageEna) {
  FItems.push_back(std::make_unique<TMenuContextuelItem>(AMenuItem, AGroupe, ARang, ACaption, AImageInd, AImageEna));
  return FItems.back().get();
}

TMenuContextuel::TMenuContextuel(TNVPopupMenu* AMenu) : TObjetInterfacable(false), FMenu(AMenu) {
  if (AMenu) AMenu->OnInitBeforePopup = TNotifyEvent(this, &TMenuContextuel::Remplir);
}

TMenuContextuel::~TMenuContextuel() {
  // The menu outliving the model no longer calls it.
  if (TNVPopupMenu* menu = FMenu.Get())
    if (menu->OnInitBeforePopup == TNotifyEvent(this, &TMenuContextuel::Remplir)) menu->OnInitBeforePopup = nullptr;
}

TMenuContextuelItem* TMenuContextuel::Ajouter(::TMenuItem* AMenuItem, int32_t AGroupe, int32_t ARang) {
  // Rank 0 means "next": with two entries already in the list, the new one gets rank 2. The count
  // covers all groups, which still keeps the order inside each one.
  if (ARang == 0) ARang = FListe.Count();
  return FListe.Ajouter(AMenuItem, AGroupe, ARang);
}

bool TMenuContextuel::EstVisible(::TMenuItem* AItem) {
  if (!AItem->Visible()) return false;
  // A disabled ancestor hides the item, since its sub-menu could not be opened to reach it; the
  // item's own disabled state does not hide it.
  for (::TMenuItem* p = AItem->Parent(); p; p = p->Parent())
    if (!p->Visible() || !p->Enabled()) return false;
  return true;
}

::TMenuItem* TMenuContextuel::NouveauMenuItem(TComponent* AOwner) {
  return new ::TMenuItem(AOwner ? AOwner : static_cast<TComponent*>(FMenu.Get()));
}

void TMenuContextuel::CopierMenuItem(::TMenuItem* ASource, ::TMenuItem*& ACible) {
  ACible->SetCaption(ASource->Caption());
  ACible->OnClick = ASource->OnClick;
  ACible->SetVisible(EstVisible(ASource));
  ACible->SetEnabled(ASource->Enabled());
  if (::TCustomImageList* images = ASource->SubMenuImages()) {
    // A copy of the same kind, owned by the target.
    ::TCustomImageList* copie = dynamic_cast<forms::TImageList*>(images)
                                    ? new forms::TImageList(ACible)
                                    : new ::TCustomImageList(ACible, images->Width(), images->Height());
    copie->Assign(*images);
    ACible->SetSubMenuImages(copie, true);
  }
  ACible->SetImageIndex(ASource->ImageIndex());
  ACible->SetTag(ASource->Tag());
  for (int i = 0; i < ASource->Count(); ++i) {
    ::TMenuItem* sous = NouveauMenuItem(ACible);
    // The sub-item is owned by the target and attached before the recursive call fills it.
    ACible->Add(sous);
    CopierMenuItem(ASource->Items(i), sous);
  }
}

void TMenuContextuel::Remplir(TObject*) {
  TNVPopupMenu* menu = FMenu.Get();
  if (!menu) return;
  menu->Items()->Clear();
  auto legende = [](const TMenuContextuelItem& e) { return e.FCaption.empty() ? e.FMenuItem->Caption() : e.FCaption; };
  // The list itself is reordered, so an index given to GetItems may name another entry after an
  // opening. Entries equal in group, rank and caption keep their previous order.
  std::stable_sort(FListe.FItems.begin(), FListe.FItems.end(), [&](const auto& a, const auto& b) {
    if (a->FGroupe != b->FGroupe) return a->FGroupe < b->FGroupe;
    if (a->FRang != b->FRang) return a->FRang < b->FRang;
    return CompareStringLocale(legende(*a), legende(*b), true) < 0;
  });
  // The sort is already done here: an entry the handler adds comes last, whatever its group and
  // rank.
  if (OnAvantRemplissage) OnAvantRemplissage(this);
  if (!menu->Images()) menu->SetImages(FListe.ImageList());
  const TMenuContextuelItem* precedent = nullptr;
  for (const auto& entree : FListe.FItems) {
    if (precedent && precedent->FGroupe != entree->FGroupe) {
      ::TMenuItem* ligne = NouveauMenuItem(nullptr);
      ligne->SetCaption(u"-");
      menu->Items()->Add(ligne);
    }
    precedent = entree.get();
    ::TMenuItem* item = NouveauMenuItem(nullptr);
    menu->Items()->Add(item);
    CopierMenuItem(entree->FMenuItem, item);
    if (!entree->FCaption.empty()) item->SetCaption(entree->FCaption);
    int32_t image = entree->FImageInd != -1 ? entree->FImageInd : entree->FMenuItem->ImageIndex();
    // With FImageInd 4 and FImageEna 5, an enabled item shows 4 and a disabled one 5. FImageEna
    // left at -1 gives a disabled item no image, and it is not consulted when there was no image
    // to replace.
    if (image != -1 && !entree->FMenuItem->Enabled()) image = entree->FImageEna;
    item->SetImageIndex(image);
  }
  if (OnApresRemplissage) OnApresRemplissage(menu);
}
