// The running total of the row heights against the plain walk of every row:
// random changes of heights (hidden rows among them), counts, fixed rows,
// default height, font zoom and density, in and out of update batches.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "tests/grid/ProprietaireEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_grille::TProprietaireEssai;

namespace {

// The walk the scroll bar made over every row: the rows from the fixed ones on, of
// height above zero, and a line between two of them.
int EtendueParMarcheLignes(const TNorvaneListe& g, int ligne) {
  int total = 0;
  int vus = 0;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    const int t = g.GetRowHeights(r);
    if (t <= 0) continue;
    total += t + (vus > 0 ? ligne : 0);
    ++vus;
  }
  return total;
}

// The plain sum of the shown entries of [debut, fin), ADefaut beyond the array's count.
TTotalEtendues TotalParMarcheEtendues(const TEtendues& a, int debut, int fin, int defaut) {
  TTotalEtendues t;
  for (int i = std::max(0, debut); i < fin; ++i) {
    const int v = i < NombreEtendues(a) ? a[static_cast<size_t>(i) + 1] : defaut;
    if (v > 0) {
      t.Somme += v;
      ++t.Nombre;
    }
  }
  return t;
}

}  // namespace

TEST(SommeEtendues, AleatoireContreLaSommeSimple) {
  for (unsigned graine = 1; graine <= 20; ++graine) {
    SCOPED_TRACE(graine);
    std::mt19937 alea(graine);
    TEtendues a;
    TSommeEtendues somme;
    int defaut = 22;
    for (int pas = 0; pas < 400; ++pas) {
      const int choix = static_cast<int>(alea() % 10);
      const int n = NombreEtendues(a);
      if (choix < 6 && n > 0) {
        // One entry changes: through Changer, as the grid does.
        const int i = static_cast<int>(alea() % static_cast<unsigned>(n));
        const int v = static_cast<int>(alea() % 5) == 0 ? 0 : static_cast<int>(alea() % 40) - 3;
        somme.Changer(a[static_cast<size_t>(i) + 1], v);
        a[static_cast<size_t>(i) + 1] = v;
      } else if (choix < 8) {
        FixerNombreEtendues(a, static_cast<int>(alea() % 60), defaut);
        somme.Invalider();
      } else if (choix == 8) {
        defaut = static_cast<int>(alea() % 30) - 2;
      } else {
        TEtendues().swap(a);
        somme.Invalider();
      }
      const int debut = static_cast<int>(alea() % 6) - 1;
      const int fin = static_cast<int>(alea() % 70) - 1;
      const TTotalEtendues attendu = TotalParMarcheEtendues(a, debut, fin, defaut);
      const TTotalEtendues lu = somme.Total(a, debut, fin, defaut);
      ASSERT_EQ(lu.Somme, attendu.Somme) << pas << " [" << debut << ", " << fin << ")";
      ASSERT_EQ(lu.Nombre, attendu.Nombre) << pas;
    }
  }
}

TEST(SommeEtendues, GrilleAleatoireContreLaMarcheDesLignes) {
  for (unsigned graine = 1; graine <= 8; ++graine) {
    SCOPED_TRACE(graine);
    std::mt19937 alea(graine);
    TProprietaireEssai proprietaire;
    auto g = std::make_unique<TNorvaneListe>(nullptr, &proprietaire);
    proprietaire.grille = g.get();
    g->SetDefaultRowHeight(20);
    g->SetHauteurTitre(20);
    g->SetBounds(0, 0, 400, 200);
    g->SetRowCount(50);
    bool enLot = false;
    for (int pas = 0; pas < 300; ++pas) {
      const int choix = static_cast<int>(alea() % 20);
      if (choix < 11) {
        const int r = static_cast<int>(alea() % static_cast<unsigned>(g->RowCount()));
        g->SetRowHeights(r, static_cast<int>(alea() % 3) == 0 ? 0 : 5 + static_cast<int>(alea() % 30));
      } else if (choix == 11) {
        g->SetRowCount(1 + static_cast<int>(alea() % 80));
      } else if (choix == 12) {
        g->SetFixedRows(static_cast<int>(alea() % static_cast<unsigned>(std::min(4, g->RowCount()))));
      } else if (choix == 13) {
        g->SetDefaultRowHeight(10 + static_cast<int>(alea() % 20));
      } else if (choix == 14) {
        g->ChangerTaillePolice(static_cast<int>(alea() % 3) - 1);
      } else if (choix == 15) {
        g->RetourNiveauZoom1();
      } else if (choix == 16) {
        TListOptions options = kOptionsListeParDefaut;
        if (static_cast<int>(alea() % 2) == 0) options = options + TListOptions{goRowSizing};
        g->SetOptions(options);
        g->ChangeScale(static_cast<int>(alea() % 2) == 0 ? 144 : 96, 120, true);
      } else if (choix == 17 && !enLot) {
        enLot = g->BeginUpdate();
      } else if (choix == 18 && enLot) {
        g->EndUpdate();
        enLot = false;
      }
      for (int ligne : {0, 1, 3})
        ASSERT_EQ(g->EtendueLignesDefilantes(ligne), EtendueParMarcheLignes(*g, ligne))
            << pas << " choix " << choix << " ligne " << ligne;
    }
    if (enLot) g->EndUpdate();
  }
}
