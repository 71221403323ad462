/*
 * Spreads an action list over a menu, creating the category sub-menus it needs. ConstruireMenu
 * first settles the images, because the image indexes of the items depend on them, then places the
 * actions one at a time, reading each category path segment by segment with LireSegment. Each
 * sub-menu it creates gets a THackedAction that shows or hides it according to its content, and
 * these are refreshed once more when the sub-menus have been filled.
 */
#include "application/menus/UtilAffichageListeActions.h"

#include <map>
#include <vector>

namespace {

// The menu component that holds an item (climbing its parents), else the item.
TComponent* ProprietaireMenu(TMenuItem* AItem) {
  if (TMenu* menu = AItem->GetParentMenu()) return menu;
  TMenuItem* racine = AItem;
  while (racine->Parent()) racine = racine->Parent();
  return racine->Owner() ? racine->Owner() : racine;
}

// "Nom" or "Nom<k>": the caption and the image index (-1 when absent or not a number).
void LireSegment(StringView ASegment, String& ANom, int32_t& AImage) {
  AImage = -1;
  ANom = String(ASegment);
  if (ASegment.size() < 3 || ASegment.back() != u'>') return;
  const size_t ouvrant = ASegment.rfind(u'<');
  if (ouvrant == StringView::npos) return;
  const StringView nombre = ASegment.substr(ouvrant + 1, ASegment.size() - ouvrant - 2);
  // The name is cut before the number is checked: "Export<3>" gives "Export" and 3, while
  // "Export<x>" gives "Export" and -1.
  ANom = String(ASegment.substr(0, ouvrant));
  // Nine digits at most keep the value under 1,000,000,000, within 32 bits.
  if (nombre.empty() || nombre.size() > 9) return;
  int32_t v = 0;
  for (char16_t c : nombre) {
    if (c < u'0' || c > u'9') return;
    v = v * 10 + (c - u'0');
  }
  AImage = v;
}

}  // namespace

bool THackedAction::Update() {
  TAction::Update();
  bool visible = false;
  for (int i = 0; i < FMenu->Count(); ++i) {
    TMenuItem* item = FMenu->Items(i);
    // The item's own action runs first, so that the visibility tested next is current. The loop
    // stops at the first visible entry; an empty sub-menu is hidden.
    item->InitiateAction();
    if (item->Visible() && !item->IsLine()) {
      visible = true;
      break;
    }
  }
  if (Visible() != visible) SetVisible(visible);
  return visible;
}

void TUtilAffichageListeActions::AjouterListeImage(TCustomImageList* AListeImages, TMenuItem* AMenuPere) {
  if (AListeImages && !AMenuPere->SubMenuImages()) AMenuPere->SetSubMenuImages(AListeImages);
}

int32_t TUtilAffichageListeActions::ConstruireMenu(TActionList* AListeActions, TMenuItem* AMenuPere,
                                                   bool AAvecSeparateur) {
  if (!AListeActions || AListeActions->ActionCount() == 0) return 0;
  int32_t p = AMenuPere->Count() - 1;
  int32_t n = 0;
  // An empty menu drops its former image list, so the new list's images are copied below instead
  // of being appended to the old ones.
  if (AMenuPere->Count() == 0) AMenuPere->SetSubMenuImages(nullptr);
  TComponent* proprietaire = ProprietaireMenu(AMenuPere);

  // Images: a copy of the list's when the menu has none, else appended to
  // the menu's with a remapping of their indexes.
  std::vector<int32_t> correspondance;
  bool avecCorrespondance = false;
  if (TCustomImageList* images = AListeActions->Images()) {
    if (!AMenuPere->SubMenuImages()) {
      // Working on a copy matters because a later call appends to the menu's list, which must not
      // alter the action list's own images.
      TCustomImageList* copie = new TCustomImageList(nullptr, images->Width(), images->Height());
      copie->Assign(*images);
      AMenuPere->SetSubMenuImages(copie, true);
    } else {
      avecCorrespondance = true;
      TCustomImageList* cible = AMenuPere->SubMenuImages();
      for (int32_t k = 0; k < images->Count(); ++k) {
        const int32_t avant = cible->Count();
        cible->AddFrom(*images, k);
        // If the menu already has 5 images, the list's image 0 becomes 5. An image that did not
        // make the list grow maps to -1, which means no image.
        correspondance.push_back(cible->Count() > avant ? cible->Count() - 1 : -1);
      }
    }
  }
  auto image = [&](int32_t AIndice) {
    if (avecCorrespondance && AIndice >= 0 && AIndice < static_cast<int32_t>(correspondance.size()))
      return correspondance[static_cast<size_t>(AIndice)];
    return AIndice;
  };

  if (AAvecSeparateur && AMenuPere->Count() > 0 && !AMenuPere->Items(AMenuPere->Count() - 1)->IsLine()) {
    TMenuItem* ligne = new TMenuItem(proprietaire);
    ligne->SetCaption(u"-");
    AMenuPere->Add(ligne);
    ++p;
    ++n;
  }

  std::vector<THackedAction*> regroupements;
  auto mettreAJourRegroupements = [&regroupements] {
    // Run from the last created to the first: a nested sub-menu is created after the one around
    // it, so its visibility is settled before the outer one is evaluated.
    for (auto it = regroupements.rbegin(); it != regroupements.rend(); ++it) (*it)->Update();
  };
  try {
    TMenuItem* precedent = nullptr;
    for (int32_t a = 0; a < AListeActions->ActionCount(); ++a) {
      auto* action = dynamic_cast<TCustomAction*>(AListeActions->Actions(a));
      // Entries that are not TCustomAction are skipped and get no item.
      if (!action) continue;
      TMenuItem* item = new TMenuItem(proprietaire);
      item->SetAction(action);
      item->SetTag(action->Tag());
      if (item->ImageIndex() >= 0) item->SetImageIndex(image(item->ImageIndex()));
      action->Update();

      TMenuItem* menu = AMenuPere;
      int32_t position = p;
      const String categorie = action->Category();
      size_t debut = 0;
      // For "Outils/Export<3>", 16 characters long, the first pass reads 0 to 6 and the second 7
      // to 16; the start then becomes 17 and the loop ends. An empty category skips the loop,
      // leaving the action directly in AMenuPere.
      while (!categorie.empty() && debut <= categorie.size()) {
        size_t fin = categorie.find(u'/', debut);
        if (fin == String::npos) fin = categorie.size();
        String nom;
        int32_t indiceImage;
        LireSegment(StringView(categorie).substr(debut, fin - debut), nom, indiceImage);
        TMenuItem* sousMenu = menu->Find(nom);
        if (!sousMenu) {
          sousMenu = new TMenuItem(proprietaire);
          THackedAction* regroupement = new THackedAction(AListeActions, sousMenu);
          regroupement->SetCaption(nom);
          regroupement->SetImageIndex(image(indiceImage));
          sousMenu->SetAction(regroupement);
          // The sub-menu is still empty here, so this first update hides it; the refresh at the
          // end shows it if it received a visible item.
          regroupement->Update();
          regroupements.push_back(regroupement);
          if (position >= menu->Count() - 1) {
            menu->Add(sousMenu);
          } else {
            menu->Insert(position, sousMenu);
          }
        }
        menu = sousMenu;
        position = menu->Count();
        debut = fin + 1;
      }
      if (menu != AMenuPere && menu != precedent) {
        ++p;
        ++n;
      }
      menu->Add(item);
      if (menu == AMenuPere) {
        ++p;
        ++n;
      }
      precedent = menu;
    }
  } catch (...) {
    // On failure, the sub-menus already filled still get their right visibility before the
    // exception goes on; the items added so far stay in the menu.
    mettreAJourRegroupements();
    throw;
  }
  mettreAJourRegroupements();
  return n;
}
