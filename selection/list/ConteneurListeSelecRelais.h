// A list's container for an owner that hears only some of what the list
// tells: the change of the selection and the change of the content go to the
// functions given for them (none: dropped), the rest is dropped. Oublier
// drops both functions, for an owner that goes before its list.
#pragma once

#include <functional>

#include "foundation/objects/ObjetInterfacable.h"
#include "grid/tables/TypeListeSelec.h"

class TConteneurListeSelecRelais : public TAvecInterfaces<TObjetInterfacable, IContainerListeSelec> {
 public:
  TConteneurListeSelecRelais() : TAvecInterfaces(true) {}

  std::function<void()> SurSelection;
  std::function<void()> SurModification;
  void Oublier() {
    SurSelection = nullptr;
    SurModification = nullptr;
  }

  void SurChangementSelection(IListeSelec*) override {
    if (SurSelection) SurSelection();
  }
  void SurEtatValidation(IListeSelec*, TypeEtatValidation) override {}
  void SurModificationListe(IListeSelec*, int32_t, int32_t) override {
    if (SurModification) SurModification();
  }
  void SurEditionEnCours(IListeSelec*, bool) override {}
  void SurDimensionnement(IListeSelec*, int32_t, int32_t) override {}
};
