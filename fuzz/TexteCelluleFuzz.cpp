// Feeds arbitrary text to the reading back of a list's cells from the texts
// they show: the export of a list (CSV, the clipboard's tab-separated copy),
// its statistics and its type-ahead search read a cell that its column drew
// as text back as a number, a fraction, a date, a time, a value with its unit
// or a duration. The texts come from servers, files and other users. The
// first byte chooses the text's form (bit 0: UTF-16). A text always gives a
// cell, whose texts for every purpose are made; a crash, an exception or a
// sanitizer report (an overflow in the dates' arithmetic) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/TexteFuzz.h"
#include "grid/core/TypeInfosCell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const String texte = TexteDesOctets(donnees + 1, taille - 1, (donnees[0] & 1) != 0);
  try {
    TypeInfosCell cellule = TypeInfosCell::CreateFromText(texte);
    for (TypeInfoCellExport genre : {iceDefault, iceStat, iceParseur, iceCsv}) (void)cellule.ToString(genre);
    (void)cellule.ToHint();
    TypeInfosCell stat = cellule;
    stat.ConvertToStat();
    (void)stat.ToString(iceStat);
    TypeInfosCell parseur = cellule;
    parseur.ConvertToParseur();
    (void)parseur.ToString(iceParseur);
  } catch (...) {
    std::abort();
  }
  return 0;
}
