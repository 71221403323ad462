// The links of the HTML cells a grid painted light up under the pointer with
// the pointing cursor. The hints of those cells: over a node with a title (its
// own or a parent's) the title; over a link with a title its address and how
// to follow it; over the rest of the cell the cell's usual hint. A drawn
// control's hint shows as the grid's HTML hints do.
#include <gtest/gtest.h>

#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "drawing/html/NVHTMLUtils.h"
#include "grid/columns/InfoColonne.h"
#include "grid/InitialisationGrid.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/ArticlesEssai.h"
#include "tests/grid/FicheListeHtmlEssai.h"
#include "tests/grid/SurvolEssai.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

// Row 1 shows the cell's own document; the other rows a plain text.
class TColonneDocumentHintsEssai : public TAbstractInfoColonne {
 public:
  explicit TColonneDocumentHintsEssai(THtmlDocument* doc) : FDoc(doc) {
    TAbstractInfoColonneBase::CreateTitreLargeur(u"H", u"Html", u"", 320, u"", false, nullptr);
  }
  bool GetInfosCell(uint32_t numero, TListOstraDrawState&, TypeInfosCell& infos) override {
    infos = numero == 1 ? TypeInfosCell::CreateHtmlCache(FDoc)
                        : TypeInfosCell::CreateStd(u"court", forms::taLeftJustify, u"");
    return true;
  }

 private:
  THtmlDocument* FDoc;
};

struct FicheHintsHtml : essai_grille::FicheListeHtml {
  FicheHintsHtml() {
    document.SetHTMLString(
        u"<span title=\"Le mot expliqué\"><b>mot</b></span> puis "
        u"<a href=\"https://exemple.fr/page\" title=\"Le site\">site</a> et fin");
    Montrer(new TColonneDocumentHintsEssai(&document));
  }
  String HintEn(forms::TPoint p) {
    forms::THintInfo info;
    info.HintControl = liste->Liste();
    info.CursorPos = p;
    liste->Liste()->Perform(forms::CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info.HintStr;
  }
  // The middle of the last piece of where the last paint put the first node holding this text.
  forms::TPoint Milieu(StringView texte) {
    for (THtmlContent* n : document.FlatChildNodes) {
      THtmlInLine* i = dynamic_cast<THtmlInLine*>(n);
      if (!i || n->FRects.empty() || i->ClearText().find(texte) == String::npos) continue;
      const forms::TRect& r = n->FRects.back();
      if (r.Width() > 0) return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    ADD_FAILURE() << "noeud introuvable : " << ToUtf8(texte);
    return {-100, -100};
  }
};

}  // namespace

TEST(HintsHtmlListe, LeTitreDUnNoeudHtmlEtSonLien) {
  InitialiserGrid();
  {
    FicheHintsHtml f;
    // The bold word has no title of its own: its parent span's title.
    EXPECT_EQ(f.HintEn(f.Milieu(u"mot")), u"Le mot expliqué");
    // A link with a title: its address and how to follow it.
    const String lien = f.HintEn(f.Milieu(u"site"));
    EXPECT_TRUE(EstTexteHtml(lien)) << ToUtf8(lien);
    EXPECT_NE(lien.find(u"https://exemple.fr/page"), String::npos) << ToUtf8(lien);
    EXPECT_NE(lien.find(u"Maintenir la touche ctrl enfoncée, et cliquer pour naviguer"), String::npos);
    EXPECT_NE(lien.find(u"text-decoration:underline"), String::npos);
    EXPECT_NE(lien.find(ColorToHtml(static_cast<forms::TColor>(0xD25214))), String::npos);
    EXPECT_EQ(lien.find(u"Le site"), String::npos) << ToUtf8(lien);
    // Text without a title: no node's hint (the cell's own hint may follow).
    const String fin = f.HintEn(f.Milieu(u"fin"));
    EXPECT_NE(fin, u"Le mot expliqué");
    EXPECT_EQ(fin.find(u"Maintenir la touche ctrl"), String::npos) << ToUtf8(fin);
    // Once another text replaces the document, the old nodes give nothing: the grid reads what
    // the last paint drew.
    f.document.SetHTMLString(u"sans titre");
    f.liste->Liste()->Repaint();
    essai_forms::Pomper();
    const forms::TPoint p = f.Milieu(u"sans");
    EXPECT_EQ(f.HintEn(p).find(u"Le mot"), String::npos);
  }
  FinaliserGrid();
}

TEST(HintsHtmlListe, UnLienSurvoleSEclaireAvecLeCurseurQuiMontre) {
  InitialiserGrid();
  {
    FicheHintsHtml f;
    TNorvaneListe* g = f.liste->Liste();
    // Whether the window shows something over the last paint at a point.
    auto recouvert = [&](forms::TPoint p) {
      const QImage fenetre = forms::qt::Capture(g).convertToFormat(QImage::Format_RGB32);
      const auto v = static_cast<uint32_t>(forms::ColorToRGB(g->BitmapHorsEcran().Canvas().Pixel(p.X, p.Y)));
      const uint32_t attendu = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
      return (fenetre.pixel(p.X, p.Y) & 0xFFFFFF) != attendu;
    };
    const forms::TPoint site = f.Milieu(u"site");
    const forms::TPoint fin = f.Milieu(u"fin");
    essai_survol::Survoler(g, fin.X, fin.Y);
    EXPECT_EQ(g->LienSurvole(), nullptr);
    EXPECT_EQ(g->Cursor(), forms::crDefault);
    essai_survol::Survoler(g, site.X, site.Y);
    EXPECT_NE(g->LienSurvole(), nullptr);
    EXPECT_EQ(g->Cursor(), 25);
    EXPECT_TRUE(recouvert({site.X, site.Y}));
    // Off the link: the fill goes, the cursor comes back.
    essai_survol::Survoler(g, fin.X, fin.Y);
    EXPECT_EQ(g->LienSurvole(), nullptr);
    EXPECT_EQ(g->Cursor(), forms::crDefault);
  }
  FinaliserGrid();
}
