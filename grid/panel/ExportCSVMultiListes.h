// Several lists copied as one text. A panel given such a manager copies its
// text instead of its own rows (the export button, its menu's levels, and
// the copy keys when the panel has no export button), and keeps its font
// size while the manager holds it.
#pragma once

#include <vector>

#include "foundation/objects/ObjetInterfacable.h"

class TNVCustomSkinListe;

struct IGestionExportCSVMultiListes : IInterface {
  NV_IID("{EE3732DC-A2F8-4539-BEC0-32A3AED5ACCF}", IInterface);
  // The whole text to copy, cells separated by the delimiter, each line ended by CR LF.
  virtual String TexteExportCSV(char16_t ADelimiteur) = 0;
};

// The lists of a screen one after the other, in the order they were added: each list's title and
// data lines as its own copy gives them, an empty line between two lists. The lists outlive it.
class TGestionExportCSVMultiListes : public TAvecInterfaces<TObjetInterfacable, IGestionExportCSVMultiListes> {
 public:
  TGestionExportCSVMultiListes() : TAvecInterfaces<TObjetInterfacable, IGestionExportCSVMultiListes>(true) {}
  void AjouterListe(TNVCustomSkinListe* AListe);
  String TexteExportCSV(char16_t ADelimiteur) override;

 private:
  std::vector<TNVCustomSkinListe*> FListes;
};
