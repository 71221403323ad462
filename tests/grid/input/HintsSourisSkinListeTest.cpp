// The list panel's answers to the grid's mouse: the hint of a data cell
// (none when its text fits, the whole text when it does not or when the owner
// forces it, the link and how to follow it over a contact cell), and the
// click on a title that sorts once, while a column dragged by its title sorts
// nothing.
#include <gtest/gtest.h>

#include "drawing/html/NVHTMLUtils.h"
#include "grid/columns/InfoColonne.h"
#include "grid/InitialisationGrid.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/core/FormsApplication.h"
#include "tests/grid/SurvolEssai.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/grid/ArticlesEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

// Row n shows the article n.
using TSkinListeHintsEssai = essai_grille::TSkinListeArticlesEssai;

// A column of mail addresses.
class TColonneMailsEssai : public TAbstractInfoColonne {
 public:
  TColonneMailsEssai() { TAbstractInfoColonneBase::CreateTitreLargeur(u"M", u"Mail", u"", 150, u"", false, nullptr); }
  bool GetInfosCell(uint32_t numero, TListOstraDrawState&, TypeInfosCell& infos) override {
    infos = TypeInfosCell::CreateMail(numero == 1 ? u"jean@exemple.fr" : u"");
    return true;
  }
};

struct FicheHintsSouris {
  forms::TForm* fiche = nullptr;
  TSkinListeHintsEssai* liste = nullptr;
  FicheHintsSouris() {
    essai_police::ChargerPoliceArdelFontEssai();
    fiche = new forms::TForm(nullptr);
    fiche->SetBounds(100, 100, 500, 400);
    liste = new TSkinListeHintsEssai(fiche);
    liste->SetParent(fiche);
    liste->SetBounds(0, 0, 400, 300);
    liste->SetFixedCols(0);
    liste->AjouterColonne(TInfoColonne::CreateTitreLargeur(u"A", u"A", u"", 80, u"", false));
    liste->AjouterColonne(new TColonneMailsEssai());
    liste->AjouterColonne(TInfoColonne::CreateTitreLargeur(u"C", u"C", u"", 60, u"", false));
    liste->SetRowCount(6);
    fiche->Show();
    essai_forms::Pomper();
  }
  ~FicheHintsSouris() {
    if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
    delete fiche;
  }
  FicheHintsSouris(const FicheHintsSouris&) = delete;
  FicheHintsSouris& operator=(const FicheHintsSouris&) = delete;
  // The hint the grid gives at the middle of a cell, as the form library asks it.
  String Hint(int col, int row, int* reaffichage = nullptr) {
    TNorvaneListe* g = liste->Liste();
    const forms::TRect r = g->CellRect(col, row, true);
    forms::THintInfo info;
    info.HintControl = g;
    info.CursorPos = {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    g->Perform(forms::CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    if (reaffichage) *reaffichage = info.ReshowTimeout;
    return info.HintStr;
  }
};

struct TexteHintsEssai {
  String texte;
  bool forcer = false;
  String Acceder(TObject*, int32_t, int32_t, const String&, int32_t&) { return texte; }
  bool Forcer(TObject*, int32_t, const String&) { return forcer; }
};

}  // namespace

TEST(HintsSourisSkinListe, UnTexteQuiTientDansSaCelluleNAPasDeHint) {
  InitialiserGrid();
  {
    FicheHintsSouris f;
    TexteHintsEssai t;
    f.liste->SurAccederHint = TSurAccederHintEvent(&t, &TexteHintsEssai::Acceder);
    f.liste->SurForcerHint = TSurForcerHintEvent(&t, &TexteHintsEssai::Forcer);
    int reaffichage = -1;
    t.texte = u"court";
    EXPECT_EQ(f.Hint(0, 2, &reaffichage), u"");
    EXPECT_EQ(reaffichage, 0);
    // Too long for 80 pixels: the whole text, as HTML, asked again while the mouse rests.
    t.texte = u"un texte bien trop long pour une cellule de quatre-vingts pixels";
    const String long_ = f.Hint(0, 2, &reaffichage);
    EXPECT_TRUE(EstTexteHtml(long_));
    EXPECT_NE(ToUtf8(long_).find("quatre-vingts pixels"), std::string::npos);
    EXPECT_EQ(reaffichage, 400);
    // Forced by the owner, a short text shows too.
    t.texte = u"court";
    t.forcer = true;
    EXPECT_TRUE(EstTexteHtml(f.Hint(0, 2)));
  }
  FinaliserGrid();
}

TEST(HintsSourisSkinListe, UneCelluleContactMontreLeLienEtLaToucheCtrl) {
  InitialiserGrid();
  {
    FicheHintsSouris f;
    const std::string hint = ToUtf8(f.Hint(1, 1));
    EXPECT_NE(hint.find("jean@exemple.fr"), std::string::npos);
    const std::string fin = "Maintenir la touche ctrl enfoncée, et cliquer pour naviguer</span>";
    ASSERT_GE(hint.size(), fin.size());
    EXPECT_EQ(hint.substr(hint.size() - fin.size()), fin);
    // An empty address: no link to show.
    EXPECT_EQ(ToUtf8(f.Hint(1, 2)).find("Maintenir"), std::string::npos);
  }
  FinaliserGrid();
}

TEST(HintsSourisSkinListe, UnClicSurUnTitreTrieUneSeuleFois) {
  InitialiserGrid();
  {
    FicheHintsSouris f;
    TNVSkinListe& l = *f.liste;
    l.SetNombreTris(1);
    TListOptions o = l.Liste()->Options();
    o.Include(goColMoving);
    l.Liste()->SetOptions(o);
    // The hover over a title asks too (whether a click would sort): those questions are not counted.
    struct Compte {
      int n = 0;
      bool survol = false;
      void Autoriser(TObject*, int, int, const String&, bool&) {
        if (!survol) ++n;
      }
    } compte;
    l.SurAutoriserTri = TTriAutoriseEvent(&compte, &Compte::Autoriser);
    TNorvaneListe* g = l.Liste();
    auto survoler = [&](const forms::TRect& t) {
      compte.survol = true;
      essai_survol::Survoler(g, (t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2);
      compte.survol = false;
    };
    const forms::TRect r = g->CellRect(2, 0, true);
    survoler(r);
    essai_forms::Cliquer(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(compte.n, 1);
    EXPECT_EQ(l.GetNomColonneTri(1), u"C");
    // A column dragged by its title moves and sorts nothing.
    const forms::TRect a = g->CellRect(0, 0, true);
    survoler(a);
    essai_forms::Glisser(g, (a.Left + a.Right) / 2, (a.Top + a.Bottom) / 2, (r.Left + r.Right) / 2,
                         (r.Top + r.Bottom) / 2, 6);
    EXPECT_EQ(compte.n, 1);
    EXPECT_EQ(g->NomColonneAffichee(3), u"A");
  }
  FinaliserGrid();
}

namespace {
// A column whose cells show a glyph with its hint left of a text, the cell having its own hint.
class TColonneGlypheEssai : public TAbstractInfoColonne {
 public:
  TColonneGlypheEssai() { TAbstractInfoColonneBase::CreateTitreLargeur(u"G", u"Glyphe", u"", 150, u"", false, nullptr); }
  bool GetInfosCell(uint32_t, TListOstraDrawState&, TypeInfosCell& infos) override {
    infos = TypeInfosCell::CreateStd(u"Texte", forms::taLeftJustify, u"Bulle de la cellule");
    TElementInfo glyphe =
        TElementInfo::CreateArdelFont(TypeInfoChar::CreateBasic(0xE001, 0, efsNormal, rNormal), forms::taVerticalCenter);
    glyphe.FHint = u"Bulle du glyphe";
    infos.AddElementsToCell({glyphe}, forms::taLeftJustify);
    return true;
  }
};
}  // namespace

TEST(HintsSourisSkinListe, UnPictogrammeMontreSaBulleEtLeResteDeLaCelluleLaSienne) {
  InitialiserGrid();
  {
    FicheHintsSouris f;
    f.liste->AjouterColonne(new TColonneGlypheEssai());
    f.liste->Liste()->Repaint();
    essai_forms::Pomper();
    TNorvaneListe* g = f.liste->Liste();
    const int col = g->ColCount() - 1;
    const forms::TRect r = g->CellRect(col, 2, true);
    auto hint = [&](int x) {
      forms::THintInfo info;
      info.HintControl = g;
      info.CursorPos = {x, (r.Top + r.Bottom) / 2};
      g->Perform(forms::CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
      return info.HintStr;
    };
    // The glyph lies at the cell's left, after one gap; the text after it.
    EXPECT_EQ(hint(r.Left + g->Echelle(2) + 3), u"Bulle du glyphe");
    EXPECT_EQ(hint(r.Right - 10), u"Bulle de la cellule");
  }
  FinaliserGrid();
}
