// The display options of cells, titles and pictures: what their constructors
// and initialisers set and leave, and the grid draw state of a cell over a
// real grid.
#include <gtest/gtest.h>

#include <memory>

#include "grid/core/NorvaneListe.h"
#include "selection/vocabulary/OptionsAffichage.h"
#include "tests/grid/ProprietaireEssai.h"

namespace {

// Gives both header buttons one shared target, so the final count shows whether each stored
// delegate still reaches it.
struct TCibleClicEssai : TObject {
  int clics = 0;
  void Clic(TObject*) { ++clics; }
};

// The standard look of a cell, but for its font colour and right margin.
void VerifierAspectStandard(const TypeOptionsAffichageCellule& o) {
  // The font colour and the right margin stay with the callers, because Create gives a fixed cell
  // another colour and InitStandard keeps the margin it finds.
  EXPECT_EQ(o.FTypeCellule, caa_Standard);
  EXPECT_FALSE(o.FAfficherEnHtml);
  EXPECT_TRUE(o.FConserverFondCelluleHtml);
  EXPECT_EQ(o.HAlign, forms::taLeftJustify);
  EXPECT_EQ(o.VAlign, forms::taAlignTop);
  EXPECT_TRUE(o.FontStyles.Empty());
  EXPECT_EQ(o.Indentation, 0);
  EXPECT_EQ(o.MargeGauche, 0);
  EXPECT_EQ(o.BrushStyle, forms::bsSolid);
  EXPECT_FALSE(o.FontColorMemeSurSelection);
  // The neutral value here is -1, not 0, so filling the record with zeros would not give the
  // standard look.
  EXPECT_EQ(o.DecalageDroiteTexte, -1);
}

}  // namespace

TEST(OptionsAffichageCellule, CreationNormaleEtFixe) {
  // The owner is declared before the grid: locals are destroyed in reverse order, so the owner
  // outlives the grid that was given its address.
  essai_grille::TProprietaireEssai proprietaire{4};
  TNorvaneListe grille(nullptr, &proprietaire);
  // Both kinds of cell go through the same checks; only the fixed flag and the font colour may
  // depend on it.
  for (bool fixe : {false, true}) {
    SCOPED_TRACE(fixe);
    TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(&grille, 7, fixe);
    EXPECT_EQ(o.FListe, &grille);
    EXPECT_EQ(o.FRang, 7);
    EXPECT_EQ(o.FFixedCell, fixe);
    EXPECT_EQ(o.FontColor, fixe ? cCouleurNonDefinie : 0);
    // The rows to merge are a first and a last row, both the cell's own at first: row 7 gives {7,
    // 7}, so nothing is merged.
    EXPECT_EQ(o.RowsViewAFusionner, (std::pair<int32_t, int32_t>{7, 7}));
    VerifierAspectStandard(o);
    EXPECT_EQ(o.MargeDroite, 0);
    // Everything else cleared.
    EXPECT_TRUE(o.FBoutonsCellule.empty());
    EXPECT_TRUE(o.ColsContenuAFusionner.empty());
    EXPECT_FALSE(o.FEstSelectionne);
    EXPECT_FALSE(o.EstEditable);
    EXPECT_FALSE(o.AlternerCouleurs);
    EXPECT_FALSE(o.FusionLigneEntiere);
    EXPECT_FALSE(o.AppliquerHauteurLigneDefaut);
    EXPECT_EQ(o.FCouleur, 0);
    EXPECT_EQ(o.FTotalStyle, tsDarkTotal);
    EXPECT_EQ(o.InfosCumul.FLevel, 0);
  }
}

TEST(OptionsAffichageCellule, InitStandardGardeLaMargeDroite) {
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(nullptr, 0, false);
  // Every value set from here on differs from the standard one, so a field that InitStandard
  // forgot to reset would fail the check below.
  o.MargeDroite = 9;
  o.MargeGauche = 4;
  o.FTypeCellule = caa_Couleur;
  o.FAfficherEnHtml = true;
  o.FConserverFondCelluleHtml = false;
  o.HAlign = forms::taCenter;
  o.VAlign = forms::taAlignBottom;
  o.FontStyles = {forms::fsItalic};
  o.Indentation = 2;
  o.BrushStyle = forms::bsClear;
  o.FontColor = 0x123456;
  o.FontColorMemeSurSelection = true;
  o.DecalageDroiteTexte = 5;
  o.EstEditable = true;
  o.InitStandard();
  // The right margin keeps its 9, while the left one, set to 4, must be back to 0 in the shared
  // check.
  EXPECT_EQ(o.MargeDroite, 9);
  VerifierAspectStandard(o);
  // The colour returns to 0, the value Create gives a normal cell, not to the cCouleurNonDefinie
  // of a fixed one.
  EXPECT_EQ(o.FontColor, 0);
  // Not part of the standard look.
  EXPECT_TRUE(o.EstEditable);
}

TEST(OptionsAffichageCellule, TotalCumulEtHtml) {
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(nullptr, 2, false);
  o.InitTotal(tsAverage);
  EXPECT_EQ(o.FTypeCellule, caa_Total);
  EXPECT_EQ(o.HAlign, forms::taRightJustify);
  EXPECT_EQ(o.FTotalStyle, tsAverage);
  EXPECT_EQ(o.FontStyles, forms::TFontStyles{forms::fsBold});
  // Create had set 0 for this normal cell, so InitTotal itself must write the undefined colour.
  EXPECT_EQ(o.FontColor, cCouleurNonDefinie);

  // A grouping cell: level kept when equal, rebuilt with level + 1 as maximum
  // otherwise (the grid takes level 0 of a grouping with levels as level 1 of two).
  struct Cas {
    // The level the record holds before InitCumul; it is compared with the requested one to decide
    // whether the grouping data is kept or rebuilt.
    int32_t niveauAvant;
    bool deploye;
    int32_t niveau;
    bool editableAvant, editable;
    int32_t niveauAttendu, maxAttendu;
    bool editableAttendu;
  };
  // Traced: 2 to 2 keeps the maximum of 9; 2 to 3 gives level 3 of 4; 1 to 4 gives level 4 of 5; 3
  // to 0 gives level 1 of 2.
  for (const Cas& c : std::vector<Cas>{{2, true, 2, true, true, 2, 9, true},
                                       {2, true, 3, true, false, 3, 4, false},
                                       {1, false, 4, false, true, 4, 5, false},
                                       {3, true, 0, true, true, 1, 2, true}}) {
    SCOPED_TRACE(testing::Message() << c.niveauAvant << "->" << c.niveau);
    // The cell starts as a fixed one, so the cleared fixed flag and the font colour of 0 seen
    // below can only come from InitCumul.
    TypeOptionsAffichageCellule g = TypeOptionsAffichageCellule::Create(nullptr, 5, true);
    g.InfosCumul.FLevel = c.niveauAvant;
    // 9 is never the requested level plus one in these cases, so a kept maximum can be told from a
    // rebuilt one.
    g.InfosCumul.FLevelMax = 9;
    g.InfosCumul.FEstDeploye = c.deploye;
    g.InfosCumul.Texte = u"groupe";
    g.EstEditable = c.editableAvant;
    g.HAlign = forms::taCenter;
    g.InitCumul(c.niveau, c.editable);
    EXPECT_EQ(g.FTypeCellule, caa_Cumul);
    // A grouping cell stays editable only if it was so before and the call allows it: true then
    // false, and false then true, both end as false.
    EXPECT_EQ(g.EstEditable, c.editableAttendu);
    EXPECT_EQ(g.HAlign, forms::taLeftJustify);
    EXPECT_EQ(g.FTotalStyle, tsDarkTotal);
    EXPECT_EQ(g.FontStyles, forms::TFontStyles{forms::fsBold});
    EXPECT_EQ(g.FontColor, 0);
    EXPECT_TRUE(g.FusionLigneEntiere);
    EXPECT_FALSE(g.FFixedCell);
    EXPECT_EQ(g.InfosCumul.FLevel, c.niveauAttendu);
    EXPECT_EQ(g.InfosCumul.FLevelMax, c.maxAttendu);
    // The expanded flag survives even a rebuild; the rebuilt cases cover both true and false.
    EXPECT_EQ(g.InfosCumul.FEstDeploye, c.deploye);
    // The text shows which path was taken: an equal level leaves "groupe" in place, another level
    // empties it and sets the drawing to dcLigne.
    if (c.niveau == c.niveauAvant) {
      EXPECT_EQ(g.InfosCumul.Texte, String(u"groupe"));
    } else {
      EXPECT_TRUE(g.InfosCumul.Texte.empty());
      EXPECT_EQ(g.InfosCumul.DessinCumul, dcLigne);
    }
  }

  // HTML over the standard cell clears the brush; HTML alone leaves it.
  TypeOptionsAffichageCellule h = TypeOptionsAffichageCellule::Create(nullptr, 0, false);
  // The argument says whether the HTML keeps the cell's background; with false the solid brush
  // from Create must remain.
  h.AfficherHtml(false);
  EXPECT_TRUE(h.FAfficherEnHtml);
  EXPECT_FALSE(h.FConserverFondCelluleHtml);
  EXPECT_EQ(h.BrushStyle, forms::bsSolid);
  // bsCross is neither the solid brush of Create nor the clear one of HTML, so finding it again
  // proves that the call with false does not write the brush at all.
  h.BrushStyle = forms::bsCross;
  h.AfficherHtml(false);
  EXPECT_EQ(h.BrushStyle, forms::bsCross);
  h.AfficherHtml(true);
  EXPECT_TRUE(h.FAfficherEnHtml);
  EXPECT_TRUE(h.FConserverFondCelluleHtml);
  // With true the brush is overwritten whatever it was, here from bsCross to bsClear.
  EXPECT_EQ(h.BrushStyle, forms::bsClear);
}

TEST(OptionsAffichageCellule, EtatDeDessin) {
  essai_grille::TProprietaireEssai proprietaire{6};
  TNorvaneListe grille(nullptr, &proprietaire);
  // The grid's constructor needs the owner's address, so the link back to the grid can only be
  // made once both exist.
  proprietaire.grille = &grille;
  // These two fixed rows are the 2 subtracted in the alternation below; another number could swap
  // the two colours.
  grille.SetFixedRows(2);
  struct Cas {
    int32_t rang;
    bool selectionne, editable, alterner, fixe;
    TListOstraDrawState attendu;
  };
  // Content row r is grid row r + 1 for the alternation: (r + 1 - 2) even is the first colour.
  for (const Cas& c : std::vector<Cas>{
           {0, false, true, false, false, {}},
           {0, false, false, false, false, {gdNotEditable}},
           {0, true, true, false, false, {gdSelected}},
           {1, false, true, true, false, {gdAlternate1}},
           {2, false, true, true, false, {gdAlternate2}},
           {3, true, false, true, true, {gdSelected, gdNotEditable, gdAlternate1, gdFixed}},
           {0, false, true, false, true, {gdFixed}},
       }) {
    // Traced: row 1 gives 1 + 1 - 2 = 0, even, so gdAlternate1; row 2 gives 1, odd, so
    // gdAlternate2; row 3 gives 2, so gdAlternate1 again.
    SCOPED_TRACE(c.rang);
    TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(&grille, c.rang, c.fixe);
    o.FEstSelectionne = c.selectionne;
    o.EstEditable = c.editable;
    o.AlternerCouleurs = c.alterner;
    // The states add up independently: row 3 carries four at once, while the last case shows that
    // a fixed cell is not marked gdNotEditable if its editable flag is set.
    EXPECT_EQ(o.GetState(), c.attendu);
  }
  // Without a grid, no alternation can be told.
  TypeOptionsAffichageCellule seule = TypeOptionsAffichageCellule::Create(nullptr, 1, false);
  // Without this flag the state would hold gdNotEditable, and the empty set expected below could
  // not show that the alternation alone is missing.
  seule.EstEditable = true;
  seule.AlternerCouleurs = true;
  EXPECT_EQ(seule.GetState(), TListOstraDrawState{});
}

TEST(OptionsAffichageTitre, CreationFusionEtBoutons) {
  TypeOptionsAffichageTitre t = TypeOptionsAffichageTitre::Create();
  EXPECT_FALSE(t.FCelluleFusionnee);
  EXPECT_TRUE(t.FColsContenuFusion.empty());
  EXPECT_EQ(t.FTopRowFusion, 0);
  EXPECT_EQ(t.FBottomRowFusion, 0);
  EXPECT_TRUE(t.FBoutonsCellule.empty());
  EXPECT_FALSE(t.FAfficherCoche);
  EXPECT_EQ(t.FEtatCocheSelec, csPasDeCoche);
  EXPECT_TRUE(t.FTitreColBtnCle.empty());
  EXPECT_EQ(t.BrushStyle, forms::bsSolid);

  // The columns must be kept in the order given, 4, 2, 3, without sorting; the two numbers after
  // them are the top and bottom rows.
  t.FusionnerCellules({4, 2, 3}, 0, 1);
  EXPECT_TRUE(t.FCelluleFusionnee);
  EXPECT_EQ(t.FColsContenuFusion, (std::vector<int32_t>{4, 2, 3}));
  EXPECT_EQ(t.FTopRowFusion, 0);
  EXPECT_EQ(t.FBottomRowFusion, 1);

  TCibleClicEssai cible;
  // The delegate is bound to the address of cible, so the clicks must run while cible is in scope.
  TDelegate<void(TObject*)> clic(&cible, &TCibleClicEssai::Clic);
  // The address belongs to a click target, not to a menu: any non-null pointer is enough to see it
  // stored, and it must not be dereferenced.
  auto* menu = reinterpret_cast<forms::TPopupMenu*>(&cible);  // only compared
  t.AjouterBoutonParametres(u"Réglages", clic);
  t.AjouterBoutonPopup(menu, u"Choix", clic);
  // A fatal check, since the references taken next would index past the end if a button were
  // missing.
  ASSERT_EQ(t.FBoutonsCellule.size(), 2u);
  const TypeBoutonCellule& parametres = t.FBoutonsCellule[0];
  EXPECT_EQ(parametres.GenreBouton, GB_Parametre);
  EXPECT_EQ(parametres.Hint, String(u"Réglages"));
  EXPECT_EQ(parametres.PopupMenu, nullptr);
  EXPECT_TRUE(parametres.Nom.empty());
  EXPECT_TRUE(parametres.Image5Etats.empty());
  EXPECT_FALSE(parametres.Btn3Pts);
  EXPECT_EQ(parametres.ArdelFont, 0);
  EXPECT_EQ(parametres.Pos, static_cast<TPicTextPosition>(0));
  const TypeBoutonCellule& popup = t.FBoutonsCellule[1];
  EXPECT_EQ(popup.GenreBouton, GB_Popup);
  EXPECT_EQ(popup.PopupMenu, menu);
  EXPECT_EQ(popup.Hint, String(u"Choix"));
  // A null sender is fine because Clic ignores its argument; one click on each button makes 1 + 1
  // = 2 on the shared counter.
  popup.OnClick(nullptr);
  parametres.OnClick(nullptr);
  EXPECT_EQ(cible.clics, 2);
}

TEST(OptionsAffichageImage, Creation) {
  TypeOptionsAffichageImageCellule i = TypeOptionsAffichageImageCellule::Create();
  // A picture is centred both ways by default, unlike the left and top alignment of a standard
  // cell.
  EXPECT_EQ(i.HAlign, forms::taCenter);
  EXPECT_EQ(i.VAlign, forms::taVerticalCenter);
  EXPECT_FALSE(i.TextePourExportCSVUniquement);
  EXPECT_EQ(i.FontColor, 0);
  EXPECT_TRUE(i.Hint.empty());
  // No Create is called here, so these defaults must come from the type's own construction.
  TypeOptionsAffichageImageTitre t;
  EXPECT_EQ(t.PositionImage, ptpCenterPicRightTxt);
  EXPECT_FALSE(t.ImageSeulementSiTexteTropLong);
}
