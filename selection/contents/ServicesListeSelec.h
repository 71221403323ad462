// What the default answers of a content read of the list that calls them.
// The selection list implements it and hands it to the content it binds
// (`TContenuSelec::AttacherListe`); a content asked by a list it does not know
// answers as if the list were empty.
#pragma once

#include <cstdint>
#include <vector>

#include "grid/tables/TypeListeSelec.h"
#include "platform/forms/core/Types.h"

class TContenuSelec;

class IServicesListeSelec {
 public:
  virtual ~IServicesListeSelec() = default;

  // A content bound to the list is being destroyed (from its destructor: no
  // virtual call on it): the list forgets it.
  virtual void ContenuDetruit(TContenuSelec*) {}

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

  // ==== selection/contents, contents over display tables: what they ask of the list that binds them
  // (neutral answers here, for a list that does not give them)
  // The list's SetEtatCoche: state 0 unchecked, 1 checked, 2 the content's own state again.
  virtual void ChangerEtatCoche(int32_t /*ARang*/, int32_t /*AEtat*/, int32_t /*AModeRafraichissement*/,
                                bool /*ADecocherIncompatibles*/) {}
  // The follow-up of a change of the checks.
  virtual void SuivreChangementCoche(bool /*ANouvellementCochee*/) {}
  // Refills the list.
  virtual bool RemplirDeNouveau(bool /*AConserverSelection*/) { return false; }
  // Replaces the user's sets, then the follow-up.
  virtual void RemplacerCochesUtilisateur(const std::vector<int32_t>& /*ACochees*/,
                                          const std::vector<int32_t>& /*ADecochees*/) {}
  // Makes exactly these rows checked.
  virtual void FixerLignesCochees(const std::vector<int32_t>& /*ALignes*/) {}
  virtual bool ListeMiseEnPlace() { return false; }
  // Sort key 1 or 2 (-1: none).
  virtual int32_t ColonneTriListe(int32_t /*ACle*/) { return -1; }
  // ==== end of selection/contents, contents over display tables

  // ==== selection/contents, the article-table content: the list's own interface (checked rows,
  // selection) for a content that cannot name the list's class
  virtual IListeSelec* InterfaceListe() { return nullptr; }
  // ==== end of selection/contents, the article-table content

  // ==== selection/contents, the cell editor and the editable contents: a custom input opens over the
  // creation row's cell; a row created in a check list is checked
  // The cell of that content column and row scrolled into view, its rectangle in list coordinates.
  virtual forms::TRect RectCelluleVisible(int32_t /*AColonne*/, int32_t /*ARang*/) { return forms::TRect{}; }
  // Refills keeping the selection, with these rows added to the user's checked rows (a row just created).
  virtual bool RemplirEnAjoutant(const std::vector<int32_t>& /*ACochees*/) { return false; }
  // ==== end of selection/contents, the cell editor
};
