// The grid column of a selection list: one per displayed content column,
// and the check column "Check" (content column -1). The grid asks it to
// paint each cell and title; it asks the list's content for the texts and
// the list for the check states, and paints the answers with the grid's
// painters. This is its first form (texts, titles, check boxes); the display
// options of cells and titles, pictures, glyphs, buttons, merges, group and
// total rows and the in-place edit come with the column's full painting.
#pragma once

#include <cstdint>

#include "grid/columns/InfoColonne.h"
#include "grid/tables/TypeListeSelec.h"

class TListeSelec;

class TInfoColonneListeSelec : public TAbstractInfoColonne {
  NV_OBJET(TInfoColonneListeSelec, TAbstractInfoColonne);

 public:
  TInfoColonneListeSelec(TListeSelec* AListeSelec, StringView ANom, int32_t AColContenu, int32_t ALargeur,
                         StringView ADefaultHintCelluleTitre, bool AEditable);

  void DessinerCellule(int32_t ACol, int32_t ARow, forms::TRect& ARect, TListOstraDrawState AState) override;
  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, forms::TRect& ARect, TListOstraDrawState AState) override;
  void DessinerCelluleCreation(int32_t ACol, int32_t ARow, forms::TRect& ARect, TListOstraDrawState AState) override;

  TListeSelec* ListeSelec() const { return FListeSelec; }
  int32_t ColContenu() const { return FColContenu; }
  // Pixels added to the widest content when the list sizes the column to it.
  int32_t MargeLargeurMaxCol() const { return FMargeLargeurMaxCol; }

  // The picture of a check state, active or not (csPasDeCoche for an unknown state).
  static TypeCocheSelec ImageCoche(TypeEtatCoche AEtat, bool AActive);

 private:
  void DessinerCaseCoche(int32_t ALigne, const forms::TRect& ARect);

  TListeSelec* FListeSelec = nullptr;
  int32_t FColContenu = 0;
  int32_t FMargeLargeurMaxCol = 0;
};
