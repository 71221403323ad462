// A flat list panel bound to a tree display table of one level: one text
// column "Nom" showing each article's caption, shown on its form.
#pragma once

#include <initializer_list>
#include <vector>

#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace essai_groupes {

struct ListePlateEssai : ListeGroupeeEssai {
  TColonneTexteEssai* nom = nullptr;
  std::vector<uint32_t> articles;
  explicit ListePlateEssai(std::initializer_list<const char16_t*> captions) {
    niveauMax = 0;
    nom = Colonne(u"Nom", u"Nom", 150);
    for (const char16_t* c : captions) {
      articles.push_back(Noeud(0, c));
      nom->textes[articles.back()] = c;
    }
    Lier();
    fiche->Show();
    essai_forms::Pomper();
  }
  // The centre of the cell of a data row (from 1) of the first column, in the grid's client coordinates.
  forms::TPoint CentreLigne(int ligne) const {
    const TNorvaneListe* g = liste->Liste();
    const forms::TRect r = const_cast<TNorvaneListe*>(g)->CellRect(0, g->FixedRows() + ligne - 1, true);
    return forms::TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};

}  // namespace essai_groupes
