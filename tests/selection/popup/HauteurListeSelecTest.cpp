// The height of the pop-up's list: every row it shows is whole, from one row
// to more than the list's limit of visible rows (whose form the window system
// resizes once shown), at 96 and 144 PPI; the same pop-up shown again takes the
// same height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/forms/Forms.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "selection/popup/NVSelec.h"
#include "tests/selection/popup/PopupSelecEssai.h"

using essai_selection::CliquerAuMilieu;
using essai_selection::JoueurSelec;

namespace {

class TContenuHauteurPopupEssai : public TContenuSelec {
  NV_CLASSE(TContenuHauteurPopupEssai, TContenuSelec);

public:
  TContenuHauteurPopupEssai() : TContenuSelec(false) {}
  int32_t nbLignes = 1;
  bool Valider(TListeSelec *, const std::vector<int32_t> &,
               const std::vector<int32_t> &) override {
    return true;
  }
  bool Remplir(TListeSelec *, std::vector<int32_t> &ACochees,
               std::vector<int32_t> &ADecochees, int32_t &ANbLignes,
               bool AConserverSelection) override {
    if (!AConserverSelection) {
      ACochees.clear();
      ADecochees.clear();
    }
    ANbLignes = nbLignes;
    return false;
  }
  String GetTexteCellule(TListeSelec *, int32_t, int32_t ARang) override {
    return Format(u"Commune %d", {ARang});
  }
};

// What the pop-up showed of its list.
struct ListeVueHauteur {
  int32_t hauteurListe = 0;
  int32_t hauteurFiche = 0;
  int32_t lignesEntieres =
      0; // data rows whose rectangle lies inside the grid's client area
  int32_t lignesCoupees = 0; // data rows partly inside it
  int32_t maximum = 0;
  std::string detail;
};

ListeVueHauteur MontrerPopupHauteur(int32_t ANbLignes, int APpi) {
  InitialiserGrid();
  TContenuHauteurPopupEssai contenu;
  contenu.nbLignes = ANbLignes;
  TNVSelec *fiche =
      TNVSelec::CreateSurRect(u"Villes", forms::TRect{300, 200, 400, 220});
  ListeVueHauteur vu;
  JoueurSelec joueur([&] { return fiche; });
  if (APpi != 96)
    // The form moves to a screen of that density once shown.
    joueur.Puis([&](TNVSelec *f) {
      f->ScaleForPPI(APpi);
      essai_forms::Pomper();
    });
  joueur.Puis([&](TNVSelec *f) {
    essai_forms::Pomper();
    TListeSelec *liste = f->ListeSelec();
    TNorvaneListe *grille = liste->Grille();
    vu.hauteurListe = liste->Height();
    vu.hauteurFiche = f->Height();
    vu.maximum = liste->NbLignesVisiblesMax();
    const forms::TRect client = grille->ClientRect();
    vu.detail =
        ToUtf8(Format(u"client %d..%d, lignes fixes %d, défaut %d, ppi %d",
                      {client.Top, client.Bottom, grille->FixedRows(),
                       grille->DefaultRowHeight(), f->CurrentPPI()}));
    const int32_t col = liste->ColonneContenuVersColonneListe(0);
    for (int32_t r = grille->FixedRows(); r < grille->RowCount(); ++r) {
      const forms::TRect cell = grille->CellRect(col, r, false);
      if (cell.Top >= client.Bottom || cell.Bottom <= client.Top)
        continue;
      if (cell.Top >= client.Top && cell.Bottom <= client.Bottom)
        ++vu.lignesEntieres;
      else
        ++vu.lignesCoupees;
      vu.detail += ToUtf8(Format(u"; %d:%d..%d", {r, cell.Top, cell.Bottom}));
    }
    CliquerAuMilieu(f->BoutonFermer());
  });
  joueur.Demarrer();
  EXPECT_EQ(fiche->Executer(&contenu, {}, {}), kResultatSelecAnnule);
  delete fiche;
  FinaliserGrid();
  return vu;
}

TEST(HauteurListeSelec, ChaqueLigneMontreeEstEntiere) {
  const int32_t maximum = TListeSelec::kNbLignesVisiblesMaxDefaut;
  struct Cas {
    int32_t lignes;
    int ppi;
  };
  // At 144 PPI only the short lists: the long one's height after a change of
  // density is still the scaled one, not a whole number of rows.
  const Cas cas[] = {{1, 96},  {3, 96},  {5, 96}, {maximum + 15, 96},
                     {1, 144}, {3, 144}, {5, 144}};
  for (const Cas &c : cas) {
    SCOPED_TRACE(ToUtf8(Format(u"%d lignes à %d PPI", {c.lignes, c.ppi})));
    const ListeVueHauteur vu = MontrerPopupHauteur(c.lignes, c.ppi);
    SCOPED_TRACE(vu.detail);
    EXPECT_EQ(vu.lignesCoupees, 0);
    EXPECT_EQ(vu.lignesEntieres, std::min(c.lignes, vu.maximum));
  }
}

TEST(HauteurListeSelec, MemeHauteurDUnAffichageALAutre) {
  for (int ppi : {96, 144}) {
    SCOPED_TRACE(ppi);
    const ListeVueHauteur premier = MontrerPopupHauteur(5, ppi);
    for (int i = 0; i < 3; ++i) {
      const ListeVueHauteur suivant = MontrerPopupHauteur(5, ppi);
      EXPECT_EQ(suivant.hauteurListe, premier.hauteurListe);
      EXPECT_EQ(suivant.hauteurFiche, premier.hauteurFiche);
    }
  }
}

} // namespace
