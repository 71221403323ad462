// What the grid asks of the painter of its cells: one cell painted from what
// its column describes, the cell information painted left in `infos`. The
// cell painters are built above this area and register their maker at
// start-up; without a maker the grid's owner paints every cell.
#pragma once

#include <memory>
#include <vector>

#include "grid/core/TypeInfosCell.h"
#include "grid/core/TypesListeNorvane.h"

class TNorvaneListe;
class THtmlDocument;
struct TListDrawInfo;

class IPeintreCellules {
 public:
  virtual ~IPeintreCellules() = default;
  // A paint begins: what the last one recorded (hint areas) is forgotten.
  virtual void DebutPeinture() {}
  virtual void DrawCell(const TListDrawInfo& info, int col, int row, forms::TRect& rect, TListOstraDrawState state,
                        TypeInfosCell& infos) = 0;
  // The accent of the colour set applied last, in the theme of its application (the edit frame).
  virtual forms::TColor GetCouleurAccent() const = 0;
  // The colour of the creation row's "+" circle, set with the colour set in the theme of the time.
  virtual forms::TColor CouleurCercleCaption() const = 0;
  // The titles' text and ground of the colour set applied last, in the theme of its application.
  virtual forms::TColor GetCouleurTexteTitre() const = 0;
  virtual forms::TColor CouleurFondTitre() const = 0;
  // ==== Copy: one cell information painted in a rectangle (the rendered words of an HTML cell).
  virtual void DessinerInfosCell(const forms::TRect& /*rect*/, TypeInfosCell& /*infos*/) {}
  // ==== End of copy
  // ==== Mouse input: the documents of the HTML cells of the last paint, in the order painted.
  virtual std::vector<THtmlDocument*> DocumentsHtmlPeints() const { return {}; }
  // The text of the hint zone of the last paint under a client point (empty: none).
  virtual String TexteZoneHint(const forms::TPoint& /*p*/) const { return String(); }
  // ==== End of mouse input
};

using TFabriquePeintreCellules = std::unique_ptr<IPeintreCellules> (*)(TNorvaneListe& grille);
void DefinirFabriquePeintreCellules(TFabriquePeintreCellules fabrique);
TFabriquePeintreCellules FabriquePeintreCellules();
