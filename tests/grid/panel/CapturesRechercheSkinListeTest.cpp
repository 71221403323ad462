// Screenshots of a list panel at 96 and 144 PPI, compared with the references
// of tests/fixtures/ecrans/: the in-list search open at the top right with
// the rows that match a typed word, and two fixed rows under the grid with a
// title cell over the first two columns.
#include <gtest/gtest.h>

#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/core/Format.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;

namespace {

// A column that writes its totals under the grid.
class TColonneTotauxCapture : public essai_groupes::TColonneTexteEssai {
 public:
  // The name serves as the title too. The list is kept because the base constructor does not
  // receive it, and Ecrire needs it to reach the canvas.
  TColonneTotauxCapture(TNVSkinListe* liste, StringView nom, int32_t largeur)
      : TColonneTexteEssai(nom, nom, largeur), FListe(liste) {}
  void DessinerFixedBottomRowTitre(int32_t /*col*/, int32_t row, const forms::TRect& rect,
                                   TListOstraDrawState /*etat*/) override {
    Ecrire(rect, row == 0 ? String(u"Total") : String(u"Moyenne"));
  }
  // The figures are invented from the position, not summed from the rows, so a cell drawn in the
  // wrong place shows in the image. Column 2 gives 3 * 120 = 360 on the first bottom row and 3 *
  // 12 = 36 on the second.
  void DessinerFixedBottomRow(int32_t col, int32_t row, const forms::TRect& rect, TListOstraDrawState /*etat*/) override {
    Ecrire(rect, Format(u"%d", (col + 1) * (row == 0 ? 120 : 12)));
  }

 private:
  // Writes on the canvas the grid is currently painting with, so it is meant to be called from the
  // drawing methods. The clear brush keeps the text from covering the background already there.
  // The text is centred vertically: in a cell 22 high, a text 14 high starts 4 below the top.
  void Ecrire(const forms::TRect& rect, const String& texte) {
    forms::TCanvas* c = FListe->Liste()->GetCanvasCourant();
    c->Brush().Style = forms::bsClear;
    c->TextOut(rect.Left + 4, rect.Top + (rect.Height() - c->TextHeight(texte)) / 2, texte);
  }
  // Not owned: the column only borrows the list it is added to.
  TNVSkinListe* FListe;
};

// Six clients in four columns, ready to be shown. The constructor adds the columns first, then
// fills their texts by node number, and calls Lier only once the data is complete.
struct ListeCapturesRecherche : essai_groupes::ListeGroupeeEssai {
  std::vector<TColonneTotauxCapture*> cols;
  ListeCapturesRecherche() {
    essai_police::ChargerPoliceArdelFontEssai();
    niveauMax = 1;
    for (const char16_t* nom : {u"Nom", u"Ville", u"Montant", u"Remise"}) {
      // Only "Nom" begins with N, so it gets 120 and the three others 80.
      auto* c = new TColonneTotauxCapture(liste, nom, nom[0] == u'N' ? 120 : 80);
      liste->AjouterColonne(c);
      cols.push_back(c);
    }
    const char16_t* lignes[][4] = {{u"Dupont Jean", u"Lyon", u"120", u"5"},  {u"Martin Zoé", u"Nantes", u"80", u"0"},
                                   {u"Durand Paul", u"Lille", u"45", u"2"},  {u"Dupuis Anne", u"Brest", u"300", u"10"},
                                   {u"Moreau Léa", u"Dijon", u"15", u"0"},   {u"Dupré Marc", u"Nice", u"60", u"3"}};
    for (const auto& l : lignes) {
      const uint32_t a = Noeud(0, l[0]);
      for (size_t i = 0; i < 4; ++i) cols[i]->textes[a] = l[i];
    }
    Lier();
    // The search test clicks this button to open the search, so it has to be switched on here.
    liste->SetAvecBouton(bRecherche, true);
  }
};

}  // namespace

// The search is opened and filled the way a user does it, by a click and typed keys, and must stay
// open with its word when the form is rescaled.
TEST(CapturesRechercheSkinListe, RechercheOuverteAvecResultatsAuxDeuxDensites) {
  ListeCapturesRecherche e;
  e.fiche->Show();
  Pomper();
  TNVSkinListeBoutonImage* b = e.liste->GetBoutonInterne(bRecherche);
  // The click point is relative to the button, so half its width and height hits the middle.
  essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
  Pomper();
  ASSERT_TRUE(e.liste->RechercheAffichee());
  // Dupont, Dupuis and Dupré contain these letters apart from case; Durand shares only the first
  // two, so the image tells a real match from a near one.
  essai_forms::Taper(u"dup");
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-recherche-96"));

  forms::Application()->SetMainForm(e.fiche);
  e.fiche->ScaleForPPI(144);
  Pomper();
  ASSERT_TRUE(e.liste->RechercheAffichee());
  // The search panel must still end flush with the vertical bar's right edge once both have been
  // rescaled.
  EXPECT_EQ(e.liste->PanneauRecherche()->BoundsRect().Right, e.liste->AscenseurV()->BoundsRect().Right);
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-recherche-144"));
  // The form goes away with e at the end of the test, so the application must not keep it as its
  // main form.
  forms::Application()->SetMainForm(nullptr);
}

TEST(CapturesRechercheSkinListe, LignesDuBasAuxDeuxDensites) {
  ListeCapturesRecherche e;
  e.liste->SetFixedCols(0);
  e.liste->Liste()->SetLeftCol(0);
  e.liste->SetNombreLignesBas(2);
  e.liste->SetNombreColonnesTitreBas(2);
  e.fiche->Show();
  Pomper();
  // Two bottom rows of 22 each at 96 PPI. The check at 144 PPI uses the default row height instead
  // of a fixed number, so it holds whatever height the scaling rounds to.
  EXPECT_EQ(e.liste->HauteurLignesBas(), 44);
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-lignes-bas-96"));

  forms::Application()->SetMainForm(e.fiche);
  e.fiche->ScaleForPPI(144);
  Pomper();
  EXPECT_EQ(e.liste->HauteurLignesBas(), 2 * e.liste->DefaultRowHeight());
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-lignes-bas-144"));
  forms::Application()->SetMainForm(nullptr);
}
