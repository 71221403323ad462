// What a selection list hands its content about an HTML cell: the nodes under
// the mouse when it was released over the cell, or the link about to be
// followed. The content may read them and, for a link, keep it from opening
// (`Executer`); a link that opens goes through the program's link opener
// only (web and mail links).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Strings.h"

class THtmlBlock;
class THtmlInLine;
class THtmlContent;

struct TypeArgsEvenementHtmlListe {
  // The grid cell (grid column and row).
  int32_t Col = -1;
  int32_t Row = -1;
  // The nodes under the mouse (a released mouse).
  std::vector<THtmlBlock*> Blocs;
  std::vector<THtmlInLine*> Inlines;
  // The link about to be followed and its address (a followed link).
  THtmlContent* Lien = nullptr;
  String URL;
  // False: the link stays closed.
  bool Executer = true;
};
