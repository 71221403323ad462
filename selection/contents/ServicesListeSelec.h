// What the default answers of a content read of the list that calls them.
// The selection list implements it and hands it to the content it binds
// (`TContenuSelec::AttacherListe`); a content asked by a list it does not know
// answers as if the list were empty.
#pragma once

#include <cstdint>
#include <vector>

#include "grid/tables/TypeListeSelec.h"

class IServicesListeSelec {
 public:
  virtual ~IServicesListeSelec() = default;

  virtual TypeOptionsListeSelec GetOptionsListe() = 0;
  // The list's count of content rows.
  virtual int32_t GetNbLignesListe() = 0;
  // The list's default row height.
  virtual int32_t GetHauteurLigneDefaut() = 0;
  // The general check box's state as the list computes it: unchecked when no
  // row is checked, checked when the checked rows are exactly the rows with a
  // check box (among those the search leaves visible), else mixed.
  virtual TypeEtatCoche CalculerEtatCocheGenerale() = 0;
  // The rows whose state at set-up was one of these.
  virtual std::vector<int32_t> GetLignesDEtatCocheInitial(TypeEtatsCoche AEtats) = 0;
  // The rows whose check the user may change.
  virtual std::vector<int32_t> GetLignesCochesEditables() = 0;
  // The rows checked at set-up whose check the user may not change.
  virtual std::vector<int32_t> GetLignesCocheesNonEditables() = 0;
  // Whether the search panel is shown, and then whether it leaves that row visible.
  virtual bool RechercheVisible() = 0;
  virtual bool LigneVisibleRecherche(int32_t ARang) = 0;
  // Gives the row that check state in the list's sets, and repaints it.
  virtual void AppliquerEtatCoche(int32_t ARang, TypeEtatCoche AEtat) = 0;
  // Empties the list of selected cells and the grid's cell selection.
  virtual void ViderCellulesSelectionnees() = 0;
};
