// A menu kept as named sectors nested in one another, each holding actions at
// its start, in sequence or at its end, with a separator before a sector when
// asked; a menu item's sub-items are rebuilt from that structure, keeping the
// items that already exist.
//
// Within a sector, `auDebut` entries come first (the latest added on top),
// then the `aLaSuite` entries in the order added, then the `aLaFin` entries in
// the order added; sectors follow their ranks, a sub-sector right after the
// run of its parent's sub-sectors.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/loop/ActnList.h"
#include "platform/loop/Menus.h"

NV_ENUM(TypePositionDansSecteur, auDebut, aLaSuite, aLaFin);

// The action a rebuilt menu item takes: its update has every sub-item update
// its action, then hides the redundant lines; its execution does nothing.
class TAction_RethinkLines : public TAction {
  NV_OBJET(TAction_RethinkLines, TAction);

 public:
  TAction_RethinkLines(TMenuItem* AMenu);
  bool Update() override;
  bool Execute() override { return false; }

 private:
  TMenuItem* FMenu;
};

class TStructureMenu {
 public:
  struct TypeSecteur {
    String libelle;
    int32_t pere = -1;
    bool separat = false;
  };
  struct TypeElement {
    String libelle;
    TMenuItem* item = nullptr;
    TAction* action = nullptr;
    int32_t secteur = -1;
    TypePositionDansSecteur position = aLaSuite;
  };

  // For each name in order, adds the sector under the container: the last
  // created sector when its name is the container's, else the sector of that
  // name, else a new root sector of that name.
  void AjouterSecteurs(StringView AConteneur, const std::vector<String>& ASecteurs);
  // Sets the separator flag of a known sector; an unknown name is ignored.
  void SetSeparateur(StringView ASecteur, bool AAvecSeparateur);
  // Adds the action to the named sector: the new element's index, or -1 for
  // an unknown sector.
  int32_t AjouterActionMenu(StringView AConteneur, TAction* AAction, TypePositionDansSecteur APosition);
  // Removes the elements of the named sector and of the sectors created after
  // it under it, freeing their menu items; the sectors remain.
  void ViderContenu(StringView AConteneur);
  // Rebuilds ATopMenu's items from the elements of ASecteur and its
  // sub-sectors (every sector when ASecteur is empty or unknown).
  void MettreAJourMenu(TMenuItem* ATopMenu, StringView ASecteur);

  const std::vector<TypeElement>& Elements() const { return FElements; }
  const std::vector<TypeSecteur>& Secteurs() const { return FSecteurs; }
  const std::vector<int32_t>& RangElements() const { return FRangElems; }
  const std::vector<int32_t>& RangSecteurs() const { return FRangSects; }
  // The index of a named sector, or -1.
  int32_t IndiceSecteur(StringView ALibelle) const;

 private:
  int32_t AjouterSecteur(StringView ANom, int32_t APere);
  bool Contient(int32_t AConteneur, int32_t ASecteur) const;
  int32_t Rang(int32_t ASecteur) const;

  std::vector<TypeElement> FElements;
  std::vector<TypeSecteur> FSecteurs;
  std::map<String, int32_t> FLibelles;  // upper-cased name: sector
  std::vector<int32_t> FRangSects;
  std::vector<int32_t> FRangElems;
};
