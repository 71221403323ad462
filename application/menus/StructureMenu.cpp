/*
 * Keeps a tree of sectors and a list of actions, both addressed by index, with two further lists
 * holding those indexes in display order. A sector must exist before an action can be added to it.
 * MettreAJourMenu walks the ordered elements and brings a menu's items in line with them, storing
 * each item it creates in its element so that a later rebuild can reuse it. ViderContenu renumbers
 * the elements that remain, so indexes obtained from AjouterActionMenu before it may no longer
 * hold.
 */
#include "application/menus/StructureMenu.h"

#include <algorithm>
#include <set>

namespace {

// Upper-casing the key makes sector names case-insensitive: "Outils" and "OUTILS" are one sector.
String CleLibelle(StringView ALibelle) { return UpperCase(ALibelle); }

}  // namespace

TAction_RethinkLines::TAction_RethinkLines(TMenuItem* AMenu) : TAction(AMenu), FMenu(AMenu) {
  SetCaption(AMenu->Caption());
}

bool TAction_RethinkLines::Update() {
  TAction::Update();
  for (int i = 0; i < FMenu->Count(); ++i) FMenu->Items(i)->InitiateAction();
  FMenu->RethinkLines();
  return true;
}

int32_t TStructureMenu::IndiceSecteur(StringView ALibelle) const {
  if (ALibelle.empty()) return -1;
  auto it = FLibelles.find(CleLibelle(ALibelle));
  return it == FLibelles.end() ? -1 : it->second;
}

bool TStructureMenu::Contient(int32_t AConteneur, int32_t ASecteur) const {
  // A negative container stands for the whole structure. Otherwise the parents are climbed from
  // ASecteur, which counts as inside itself; the counter ends the climb even if the parent links
  // formed a loop.
  if (AConteneur < 0) return true;
  for (int32_t s = ASecteur, garde = 0; s >= 0 && garde <= static_cast<int32_t>(FSecteurs.size()); ++garde) {
    if (s == AConteneur) return true;
    s = FSecteurs[static_cast<size_t>(s)].pere;
  }
  return false;
}

int32_t TStructureMenu::Rang(int32_t ASecteur) const {
  auto it = std::find(FRangSects.begin(), FRangSects.end(), ASecteur);
  return it == FRangSects.end() ? -1 : static_cast<int32_t>(it - FRangSects.begin());
}

int32_t TStructureMenu::AjouterSecteur(StringView ANom, int32_t APere) {
  // A known name is reused rather than duplicated, and only a sector still at the root can be
  // given a parent. An empty name skips the lookup, so it creates a new sector, absent from the
  // name map and without a separator; a named one starts with its separator on.
  if (!ANom.empty()) {
    const int32_t existant = IndiceSecteur(ANom);
    if (existant >= 0) {
      // Never its own ancestor: a parent under the sector itself is refused.
      if (FSecteurs[static_cast<size_t>(existant)].pere == -1 && !Contient(existant, APere))
        FSecteurs[static_cast<size_t>(existant)].pere = APere;
      return existant;
    }
  }
  const int32_t indice = static_cast<int32_t>(FSecteurs.size());
  FSecteurs.push_back({String(ANom), APere, !ANom.empty()});
  if (!ANom.empty()) FLibelles[CleLibelle(ANom)] = indice;
  if (APere == -1) {
    FRangSects.push_back(indice);
  } else {
    // The new sector goes after everything already under its parent. With ranks A, A1, B, adding
    // A2 under A starts at position 1, passes A1, stops at B and gives A, A1, A2, B.
    size_t p = static_cast<size_t>(std::max(Rang(APere), 0)) + 1;
    while (p < FRangSects.size() && Contient(APere, FRangSects[p])) ++p;
    FRangSects.insert(FRangSects.begin() + static_cast<ptrdiff_t>(p), indice);
  }
  return indice;
}

void TStructureMenu::AjouterSecteurs(StringView AConteneur, const std::vector<String>& ASecteurs) {
  for (const String& nom : ASecteurs) {
    int32_t conteneur = -1;
    // IndiceSecteur answers -1 for an empty name, so comparing with the last created sector is the
    // only way an unnamed container is found again.
    if (!FSecteurs.empty() && SameText(FSecteurs.back().libelle, AConteneur)) {
      conteneur = static_cast<int32_t>(FSecteurs.size()) - 1;
    } else {
      conteneur = IndiceSecteur(AConteneur);
      if (conteneur < 0) conteneur = AjouterSecteur(AConteneur, -1);
    }
    AjouterSecteur(nom, conteneur);
  }
}

void TStructureMenu::SetSeparateur(StringView ASecteur, bool AAvecSeparateur) {
  const int32_t s = IndiceSecteur(ASecteur);
  if (s >= 0) FSecteurs[static_cast<size_t>(s)].separat = AAvecSeparateur;
}

int32_t TStructureMenu::AjouterActionMenu(StringView AConteneur, TAction* AAction, TypePositionDansSecteur APosition) {
  const int32_t s = IndiceSecteur(AConteneur);
  if (s < 0) return -1;
  const int32_t indice = static_cast<int32_t>(FElements.size());
  FElements.push_back({String(), nullptr, AAction, s, APosition});
  const int32_t rang = Rang(s);
  size_t p = FRangElems.size();
  auto element = [this](size_t position) -> const TypeElement& {
    return FElements[static_cast<size_t>(FRangElems[position])];
  };
  // Moves back from the end over elements whose sectors rank after this one, stopping at those of
  // its own sub-sectors.
  while (p > 0) {
    const int32_t t = element(p - 1).secteur;
    if (Rang(t) > rang && !Contient(s, t)) {
      --p;
    } else {
      break;
    }
  }
  // Then settles the place inside the sector. With D at the start, S in sequence and F at the end,
  // a new `aLaSuite` entry T passes F and stops at S, giving D, S, T, F; an `auDebut` entry passes
  // all three, an `aLaFin` entry none.
  while (p > 0) {
    const TypeElement& e = element(p - 1);
    if (e.secteur == s && (APosition == auDebut || (APosition == aLaSuite && e.position == aLaFin))) {
      --p;
    } else {
      break;
    }
  }
  FRangElems.insert(FRangElems.begin() + static_cast<ptrdiff_t>(p), indice);
  return indice;
}

void TStructureMenu::ViderContenu(StringView AConteneur) {
  const int32_t s = IndiceSecteur(AConteneur);
  if (s < 0) return;
  std::set<int32_t> secteurs{s};
  // The sectors created after it whose parent is among them, recursively.
  for (size_t t = static_cast<size_t>(s) + 1; t < FSecteurs.size(); ++t)
    if (secteurs.count(FSecteurs[t].pere)) secteurs.insert(static_cast<int32_t>(t));
  // Maps old element indexes to new ones, -1 for a removed element. Removing element 1 of three
  // gives 0, -1, 1, so the display order 2, 1, 0 becomes 1, 0.
  std::vector<int32_t> nouvelIndice(FElements.size(), -1);
  std::vector<TypeElement> gardes;
  for (size_t i = 0; i < FElements.size(); ++i) {
    if (secteurs.count(FElements[i].secteur)) {
      delete FElements[i].item;  // leaves its menu
    } else {
      nouvelIndice[i] = static_cast<int32_t>(gardes.size());
      gardes.push_back(FElements[i]);
    }
  }
  std::vector<int32_t> rangs;
  for (int32_t e : FRangElems)
    if (nouvelIndice[static_cast<size_t>(e)] >= 0) rangs.push_back(nouvelIndice[static_cast<size_t>(e)]);
  FElements = std::move(gardes);
  FRangElems = std::move(rangs);
}

void TStructureMenu::MettreAJourMenu(TMenuItem* ATopMenu, StringView ASecteur) {
  const int32_t s = IndiceSecteur(ASecteur);
  size_t p = 0;
  while (p < FRangElems.size() && FElements[static_cast<size_t>(FRangElems[p])].secteur < s) ++p;
  // The next position to fill: the items before it are settled, and those still at or after it
  // when the loop ends are deleted.
  int i = 0;
  // Starting from the first element's own sector avoids a separator at the top. Returning from a
  // sub-sector to a sector that contains it adds none either.
  int32_t courant = p < FRangElems.size() ? FElements[static_cast<size_t>(FRangElems[p])].secteur : -1;
  for (; p < FRangElems.size(); ++p) {
    TypeElement& e = FElements[static_cast<size_t>(FRangElems[p])];
    if (!Contient(s, e.secteur)) break;
    if (e.secteur != courant && !Contient(e.secteur, courant)) {
      courant = e.secteur;
      const bool separateur = FSecteurs[static_cast<size_t>(courant)].separat;
      if (i < ATopMenu->Count() && ATopMenu->Items(i)->IsLine()) {
        if (separateur) {
          ++i;
        } else {
          ATopMenu->Delete(i);
        }
      } else if (separateur) {
        TMenuItem* ligne = new TMenuItem(ATopMenu);
        ligne->SetCaption(u"-");
        ATopMenu->Insert(i, ligne);
        ++i;
        ATopMenu->SetAutoLineReduction(TMenuAutoFlag::maAutomatic);
      }
    } else {
      courant = e.secteur;
    }
    const int j = i;
    if (e.item) {
      const int k = ATopMenu->IndexOf(e.item);
      if (k >= j) {
        // The items in front of the kept one are removed until it slides into place: with j = 1
        // and k = 3, position 1 is deleted twice.
        for (int n = j; n < k; ++n) ATopMenu->Delete(j);
        i = j + 1;
        e.item->SetAction(e.action);
        continue;
      }
    } else {
      e.item = new TMenuItem(ATopMenu);
      ATopMenu->Insert(j, e.item);
    }
    i = j + 1;
    e.item->SetAction(e.action);
  }
  while (ATopMenu->Count() > i) ATopMenu->Delete(ATopMenu->Count() - 1);
  TAction_RethinkLines* action = new TAction_RethinkLines(ATopMenu);
  ATopMenu->SetAction(action);
}
