// The editing loop's chain flag on a shown list panel: it holds from the
// first pass to the last, between the passes too (while the owner says where
// the next one goes), and is down when the owner hears the end; in the
// creation row's passes likewise. The editor here is the column's editing
// procedure itself, which validates with Tab a given number of times.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "grid/columns/InfoColonne.h"
#include "grid/InitialisationGrid.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

// What the chain flag was at each step the grid and the owner went through.
struct JournalChaine {
  TNorvaneListe* grille = nullptr;
  std::vector<std::string> etapes;
  void Noter(const std::string& quoi) {
    etapes.push_back(quoi + (grille->EditionEnChaine() ? " en chaine" : " hors chaine"));
  }
  // On to the next column.
  void Continuer(TObject*, const TListCoord&, TypeToucheDeValidation, TListCoord& delta) {
    Noter("continuer");
    delta = TListCoord{1, 0};
  }
  void Terminer(TObject*) { Noter("terminer"); }
  bool TerminerCreation(TObject*) {
    Noter("creation");
    return false;
  }
};

class TColonneChaineEssai : public TInfoColonne {
 public:
  TColonneChaineEssai(StringView nom, JournalChaine& journal) : FJournal(journal) {
    TAbstractInfoColonneBase::CreateTitreLargeur(nom, nom, u"", 90, u"", false, nullptr);
    SetEditable(true);
  }
  TypeActionEdition GetActionEdition(uint32_t, int32_t) override { return aeClick; }
  void AppliquerProcedureEdition(int32_t, int32_t, TypeToucheDeValidation& touche, bool& continuer) override {
    FJournal.Noter("edition " + std::string(FJournal.grille->EditionEnCours() ? "ouverte" : "fermee"));
    touche = tvTabulationAvant;
    continuer = validations-- > 0;
  }
  int validations = 0;

 private:
  JournalChaine& FJournal;
};

struct FicheChaineEdition : essai_skin_liste::FicheSkinListe {
  JournalChaine journal;
  TColonneChaineEssai* a = nullptr;
  TColonneChaineEssai* b = nullptr;
  explicit FicheChaineEdition(bool creation) {
    journal.grille = liste->Liste();
    liste->SetFixedCols(0);
    a = new TColonneChaineEssai(u"A", journal);
    b = new TColonneChaineEssai(u"B", journal);
    liste->AjouterColonne(a);
    liste->AjouterColonne(b);
    TOstraOptions options{AvecModification};
    if (creation) options.Include(AvecCreation);
    liste->SetOstraOptions(options);
    if (creation) liste->Liste()->SetFixedRows(2);
    liste->SetRowCount(liste->Liste()->FixedRows() + 4);
    liste->SurContinuerEdition = TOstraContinuerEditionProc(&journal, &JournalChaine::Continuer);
    liste->SurTerminerEdition = TOstraTerminerEditionProc(&journal, &JournalChaine::Terminer);
    liste->SurTerminerCreation = TOstraTerminerCreationProc(&journal, &JournalChaine::TerminerCreation);
    fiche->Show();
    essai_forms::Pomper();
    liste->Liste()->SetFocus();
    essai_forms::Pomper();
  }
  void Clic(int col, int row) {
    TNorvaneListe* g = liste->Liste();
    const forms::TRect r = g->CellRect(col, row, true);
    essai_forms::Cliquer(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    essai_forms::Pomper();
  }
};

}  // namespace

TEST(ChaineEditionSkinListe, LaChaineTientEntreLesPassesEtTombeALaFin) {
  InitialiserGrid();
  {
    FicheChaineEdition f(false);
    // A goes on to B, B would go past the last column: the loop ends.
    f.a->validations = 1;
    f.b->validations = 1;
    EXPECT_FALSE(f.liste->Liste()->EditionEnChaine());
    f.Clic(0, f.liste->Liste()->FixedRows() + 1);
    EXPECT_EQ(f.journal.etapes,
              (std::vector<std::string>{"edition ouverte en chaine", "continuer en chaine",
                                        "edition ouverte en chaine", "continuer en chaine", "terminer hors chaine"}));
    EXPECT_FALSE(f.liste->Liste()->EditionEnChaine());
    EXPECT_FALSE(f.liste->Liste()->EditionEnCours());
  }
  FinaliserGrid();
}

TEST(ChaineEditionSkinListe, LesPassesDeCreationGardentLaChaine) {
  InitialiserGrid();
  {
    FicheChaineEdition f(true);
    TNorvaneListe* g = f.liste->Liste();
    f.a->validations = 1;
    f.b->validations = 1;
    f.Clic(0, g->FixedRows() - 1);
    EXPECT_EQ(f.journal.etapes,
              (std::vector<std::string>{"edition ouverte en chaine", "continuer en chaine",
                                        "edition ouverte en chaine", "continuer en chaine", "creation en chaine",
                                        "terminer hors chaine"}));
    EXPECT_FALSE(g->EditionEnChaine());
  }
  FinaliserGrid();
}
