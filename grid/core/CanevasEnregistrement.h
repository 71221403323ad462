// What the grid needs of the recording canvas into which it paints cells to
// read their texts back: the canvas itself (the painters draw on it), the
// start of each cell and the recorded text. The recording canvas is built
// above this area and registers its maker at start-up; without a maker the
// grid reads no text.
#pragma once

#include <memory>

#include "platform/core/Strings.h"
#include "platform/forms/core/Types.h"

namespace forms {
class TCanvas;
}

// What a recording keeps: texts joined by spaces, the extent, a cell
// information, the last picture only.
enum class TModeEnregistrement { meCSV = 0, meCalcSize = 1, meCalcInfoCell = 2, meInfosCell = 3 };

class ICanevasEnregistrement {
 public:
  virtual ~ICanevasEnregistrement() = default;
  // The canvas the cell painters draw on while the grid records.
  virtual forms::TCanvas& Canevas() = 0;
  // Empties the record and takes the rectangle of the next cell.
  virtual void PreparerCellule(const forms::TRect& rect) = 0;
  // The texts recorded for the current cell.
  virtual String TexteEnregistre() = 0;
  // ==== Copy and measuring: whether the current cell drew a picture, and the width its content needs.
  virtual bool ImageEnregistree() { return false; }
  virtual int LargeurEnregistree() { return 0; }
  // ==== End of copy and measuring
};

// Makes a recording canvas on the model canvas (the grid's current one) with
// the grid's cell margin and small gap, in pixels.
using TFabriqueCanevasEnregistrement = std::unique_ptr<ICanevasEnregistrement> (*)(forms::TCanvas& modele,
                                                                                    int margeCellule, int petitEcart,
                                                                                    TModeEnregistrement mode);
void DefinirFabriqueCanevasEnregistrement(TFabriqueCanevasEnregistrement fabrique);
TFabriqueCanevasEnregistrement FabriqueCanevasEnregistrement();
