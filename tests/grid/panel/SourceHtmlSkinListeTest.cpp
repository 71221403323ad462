// The HTML source button of the developers on a shown list panel: with the
// library option "debug" each painting puts one "DebugHtml" button in the
// bottom right corner of each HTML document it painted (and takes the
// previous painting's away); its click (a synthetic mouse click) shows the
// document's source and the text handed back becomes the document's, the grid
// painting it again; the window's bounds are kept from one showing to the
// next. Without the option there is no button.
#include <gtest/gtest.h>

#include "application/settings/OptionsLibrairies.h"
#include "drawing/html/NVHTMLDocument.h"
#include "grid/columns/InfoColonne.h"
#include "grid/core/ControlesCellules.h"
#include "grid/InitialisationGrid.h"
#include "grid/panel/NVSkinListe.h"
#include "tests/grid/ArticlesEssai.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;

namespace {

// Row 1 shows the cell's own document; the other rows a plain text.
class TColonneSourceHtmlEssai : public TAbstractInfoColonne {
 public:
  explicit TColonneSourceHtmlEssai(THtmlDocument* doc) : FDoc(doc) {
    TAbstractInfoColonneBase::CreateTitreLargeur(u"H", u"Html", u"", 300, u"", false, nullptr);
  }
  bool GetInfosCell(uint32_t numero, TListOstraDrawState&, TypeInfosCell& infos) override {
    infos = numero == 1 ? TypeInfosCell::CreateHtmlCache(FDoc)
                        : TypeInfosCell::CreateStd(u"texte", forms::taLeftJustify, u"");
    return true;
  }

 private:
  THtmlDocument* FDoc;
};

struct OptionDebugEssai {
  bool avant = OptionsLibrairies.debug;
  explicit OptionDebugEssai(bool v) { OptionsLibrairies.debug = v; }
  ~OptionDebugEssai() { OptionsLibrairies.debug = avant; }
};

// The source windows shown: the text, the bounds received; each gives back the next answer.
struct AfficheurSourceEssai {
  std::vector<String> sources;
  std::vector<forms::TRect> rects;
  String reponse;
  forms::TRect fermeture;
};

struct FicheSourceHtml {
  forms::TForm* fiche = nullptr;
  essai_grille::TSkinListeArticlesEssai* liste = nullptr;
  THtmlDocument document;
  TNorvaneListe::TAfficheurSourceHtml afficheurAvant = TNorvaneListe::AfficheurSourceHtml;
  AfficheurSourceEssai afficheur;
  FicheSourceHtml() {
    essai_police::ChargerPoliceArdelFontEssai();
    InitialiserGrid();
    document.SetHTMLString(u"<b>Nom</b> et <i>adresse</i>");
    fiche = new forms::TForm(nullptr);
    fiche->SetBounds(100, 100, 500, 400);
    liste = new essai_grille::TSkinListeArticlesEssai(fiche);
    liste->SetParent(fiche);
    liste->SetBounds(0, 0, 400, 300);
    liste->SetFixedCols(0);
    liste->AjouterColonne(new TColonneSourceHtmlEssai(&document));
    liste->SetRowCount(4);
    TNorvaneListe::AfficheurSourceHtml = [this](StringView texte, forms::TRect& r,
                                                std::function<void(const String&)> appliquer) {
      afficheur.sources.push_back(String(texte));
      afficheur.rects.push_back(r);
      appliquer(afficheur.reponse);
      r = afficheur.fermeture;
      return true;
    };
    fiche->Show();
    Pomper();
  }
  ~FicheSourceHtml() {
    TNorvaneListe::AfficheurSourceHtml = afficheurAvant;
    if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
    delete fiche;
    FinaliserGrid();
  }
  TNorvaneListe* Grille() { return liste->Liste(); }
  void Peindre() {
    Grille()->Invalidate();
    Grille()->Repaint();
    Pomper();
  }
};

}  // namespace

TEST(SourceHtmlSkinListe, SansLOptionDebugAucunBouton) {
  OptionDebugEssai option(false);
  FicheSourceHtml f;
  f.Peindre();
  EXPECT_TRUE(f.Grille()->BoutonsSourceHtml().empty());
  EXPECT_EQ(f.Grille()->ChercherDrawControl(u"DebugHtml", nullptr), nullptr);
}

TEST(SourceHtmlSkinListe, LeBoutonMontreLeSourceEtLeTexteRenduDevientCeluiDuDocument) {
  OptionDebugEssai option(true);
  FicheSourceHtml f;
  f.Peindre();
  ASSERT_EQ(f.Grille()->BoutonsSourceHtml().size(), 1u);
  TDrawControl* bouton = f.Grille()->BoutonsSourceHtml().front();
  EXPECT_NE(dynamic_cast<THtmlDebugButton*>(bouton), nullptr);
  EXPECT_EQ(bouton->GetName(), u"DebugHtml");
  EXPECT_EQ(bouton->GetHint(), u"Voir le source HTML de la cellule");
  EXPECT_TRUE(bouton->GetVisible());
  // Inside the document's bottom right corner.
  const forms::TRect zone = f.document.FDestRect;
  const forms::TRect b = bouton->GetBoundsRect();
  EXPECT_EQ(b.Right, zone.Right);
  EXPECT_EQ(b.Bottom, zone.Bottom);
  EXPECT_GT(b.Width(), 0);
  // The next painting replaces it: still one.
  f.Peindre();
  ASSERT_EQ(f.Grille()->BoutonsSourceHtml().size(), 1u);
  bouton = f.Grille()->BoutonsSourceHtml().front();
  EXPECT_EQ(f.Grille()->DrawControls().size(), 1u);

  // Its click: the source shown, the text handed back taken by the document, which is painted again.
  f.afficheur.reponse = u"<b>Autre</b> texte";
  f.afficheur.fermeture = forms::TRect{10, 20, 810, 620};
  const forms::TRect r = bouton->GetBoundsRect();
  essai_forms::Cliquer(f.Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  Pomper();
  ASSERT_EQ(f.afficheur.sources.size(), 1u);
  EXPECT_EQ(f.afficheur.sources[0], u"<b>Nom</b> et <i>adresse</i>");
  EXPECT_EQ(f.document.HTMLString(), u"<b>Autre</b> texte");
  f.Peindre();
  EXPECT_TRUE(f.document.DocumentReady());

  // The next showing opens where the last one closed.
  ASSERT_EQ(f.Grille()->BoutonsSourceHtml().size(), 1u);
  const forms::TRect r2 = f.Grille()->BoutonsSourceHtml().front()->GetBoundsRect();
  essai_forms::Cliquer(f.Grille(), (r2.Left + r2.Right) / 2, (r2.Top + r2.Bottom) / 2);
  Pomper();
  ASSERT_EQ(f.afficheur.sources.size(), 2u);
  EXPECT_EQ(f.afficheur.sources[1], u"<b>Autre</b> texte");
  EXPECT_EQ(f.afficheur.rects[1], (forms::TRect{10, 20, 810, 620}));
}
