// What the layout and the painting loop read of a display column: its
// display rectangle (set by every layout), whether it draws its grid lines
// and its title underline, the sides that keep their vertical line, whether
// it is a list breaker (a second line inside its right edge), editable or
// highlighted. The column model implements it; the grid keeps its display
// columns in display order and does not own them.
#pragma once

#include <cstdint>

#include "grid/core/TypesListeNorvane.h"
#include "platform/core/TypeInfo.h"
#include "platform/forms/core/Types.h"

#include "grid/core/TypeInfosCell.h"

NV_ENUM(TColonneBorder, cbLeft, cbRight);
NV_SET(TColonneBorders, TColonneBorder);

class IColonneAffichage {
 public:
  virtual ~IColonneAffichage() = default;
  virtual forms::TRect& RectAffichage() = 0;
  virtual bool DrawLines() const = 0;
  virtual bool DrawTitleLine() const = 0;
  virtual TColonneBorders Borders() const = 0;
  virtual bool IsListBreaker() const = 0;
  virtual bool GetEditable() const = 0;
  virtual bool Highlighted() const = 0;

  // ---- What the cell painters ask (each a column without it paints nothing)
  // The cell information of an article's cell (the state may gain flags);
  // false: the column paints the cell itself with DessinerCellule.
  virtual bool GetInfosCell(uint32_t /*numero*/, TListOstraDrawState& /*etat*/, TypeInfosCell& /*infos*/) {
    return false;
  }
  virtual void DessinerCellule(int32_t /*col*/, int32_t /*row*/, forms::TRect& /*rect*/,
                               TListOstraDrawState /*etat*/) {}
  virtual void DessinerCelluleTitre(int32_t /*col*/, int32_t /*row*/, forms::TRect& /*rect*/,
                                    TListOstraDrawState /*etat*/) {}
  virtual void DessinerCelluleCreation(int32_t /*col*/, int32_t /*row*/, forms::TRect& /*rect*/,
                                       TListOstraDrawState /*etat*/) {}
  // ==== Grouping rows: where a column stands in a grouping row (the grid tells whether it has its
  // special column), its last word on the row's information, and its own drawing of dcCustom rows.
  // Only rows drawn cell by cell (dcCellule, dcCustom) have a text column and an indentation; the
  // grid's special column 0 stands apart from both, and moves them one column right: the text is
  // then in column FLevel alone (column FLevel - 1 is the indentation's last).
  virtual bool EstColonneTexteCumul(uint32_t /*numero*/, int32_t ACol, const TypeInfoCumul& ACumul,
                                    bool AColonneSpeciale) {
    if (!CumulParCellules(ACumul) || (AColonneSpeciale && ACol == 0)) return false;
    const bool groupe = ACumul.FLevel > 0 && ACumul.FLevel < ACumul.FLevelMax;
    if (AColonneSpeciale) return groupe && ACol == ACumul.FLevel;
    return ACumul.CustomColIndex == -1 && groupe && ACol == ACumul.FLevel - 1;
  }
  virtual bool EstDansIndentationCumul(uint32_t /*numero*/, int32_t ACol, const TypeInfoCumul& ACumul,
                                       bool AColonneSpeciale) {
    if (!CumulParCellules(ACumul) || (AColonneSpeciale && ACol == 0)) return false;
    return (ACumul.CustomColIndex == -1 && ACumul.FLevel > 1 && ACol < ACumul.FLevel - 1) ||
           (AColonneSpeciale && ACumul.FLevel > 1 && ACol <= ACumul.FLevel - 1) ||
           (ACumul.CustomColIndex > 0 && ACol < ACumul.CustomColIndex);
  }
  virtual bool CompleterInfosCumul(uint32_t /*numero*/, TypeInfoCumul& /*cumul*/, TypeInfosCell& /*infos*/) {
    return true;
  }
  virtual void DessinerCumulPersonnalise(uint32_t /*numero*/, const forms::TRect& /*cellule*/,
                                         const forms::TRect& /*ligne*/, TListOstraDrawState /*etat*/,
                                         const TypeInfoCumul& /*cumul*/) {}
  // ==== End of grouping rows

 protected:
  static bool CumulParCellules(const TypeInfoCumul& ACumul) {
    return ACumul.DessinCumul == dcCellule || ACumul.DessinCumul == dcCustom;
  }
};
