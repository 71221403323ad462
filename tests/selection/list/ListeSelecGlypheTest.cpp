// The placement of a cell's glyph: by default as the cell's picture would be
// placed, unless the content fills the glyph's own options (centred alone,
// the cell shows no text; beside the text, the text stays).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/core/NorvaneListe.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "tests/selection/FicheListeSelecEssai.h"

namespace {

// Gives each cell both a text and a glyph, with the picture's placement and the glyph's placement
// set apart, so that a test can tell which of the two the list followed.
class TContenuGlypheEssai : public TContenuSelec {
 public:
  TContenuGlypheEssai() : TContenuSelec(false) {}
  forms::TTextAlign alignementImage = forms::taLeftJustify;
  bool remplirGlyphe = false;
  forms::TTextAlign alignementGlyphe = forms::taCenter;
  int32_t demandes = 0;

  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  bool Remplir(TListeSelec*, std::vector<int32_t>&, std::vector<int32_t>&, int32_t& ANombre, bool) override {
    ANombre = 2;
    return false;
  }
  String GetTexteCellule(TListeSelec*, int32_t AColonne, int32_t ALigne) override {
    return u"L" + IntToStr(ALigne) + u" C" + IntToStr(AColonne);
  }
  // Returns no picture but still fills the alignment, which is what the glyph inherits when the
  // content leaves its own options alone.
  forms::TGraphic* GetImageCellule(TListeSelec*, int32_t, int32_t, TypeOptionsAffichageImageCellule& AOptions) override {
    AOptions.HAlign = alignementImage;
    return nullptr;
  }
  TypeInfoChar GetCaractereCellule(TListeSelec*, int32_t, int32_t, const TypeOptionsAffichageCellule&) override {
    return TypeInfoChar::CreateBasic(0xE001, 0, efsNormal, rNormal);
  }
  // Leaves AOptions as received unless remplirGlyphe is set, so the placement passed in stays in
  // force. The counter shows that the list asked, even when nothing was changed.
  void GetOptionsGlypheCellule(TListeSelec*, int32_t, int32_t, TypeOptionsAffichageImageCellule& AOptions) override {
    ++demandes;
    if (remplirGlyphe) AOptions.HAlign = alignementGlyphe;
  }
};

}  // namespace

TEST(ListeSelecGlyphe, LeContenuPlaceLeGlypheSansToucherALImage) {
  struct Cas {
    forms::TTextAlign image;
    bool remplir;
    forms::TTextAlign glyphe;
    bool texte;
  };
  // Rows one and two leave the glyph to the picture's alignment: left keeps the text, centred
  // removes it. Rows three and four fill the glyph's options against the picture's: a centred
  // glyph removes the text although the picture is on the left, and a right-aligned one keeps it
  // although the picture is centred.
  const std::vector<Cas> cas{
      {forms::taLeftJustify, false, forms::taCenter, true},
      {forms::taCenter, false, forms::taCenter, false},
      {forms::taLeftJustify, true, forms::taCenter, false},
      {forms::taCenter, true, forms::taRightJustify, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.image) << c.remplir << static_cast<int>(c.glyphe));
    // Declared before the form, so it outlives the list that reads from it.
    TContenuGlypheEssai contenu;
    essai_selection::FicheListeSelecEssai e(nullptr, 460, 420);
    contenu.alignementImage = c.image;
    contenu.remplirGlyphe = c.remplir;
    contenu.alignementGlyphe = c.glyphe;
    e.liste->SetAlign(forms::alClient);
    e.liste->DefinirColonnes({0}, {10});
    ASSERT_TRUE(e.liste->Initialiser(&contenu, TypeOptionsListeSelec{}));
    const std::u16string texte = e.Texte(0, e.Grille().FixedRows());
    EXPECT_EQ(texte.find(u"L0 C0") != std::u16string::npos, c.texte);
    EXPECT_GT(contenu.demandes, 0);
    e.Detruire();
  }
}
