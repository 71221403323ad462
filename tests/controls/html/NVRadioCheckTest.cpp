// The HTML check box and radio button: the caption's accelerator ("&&" one
// "&", the first single "&" underlined), the auto-size of an empty HTML
// caption and of a plain one, a link of the caption that opens (through the
// link opener only) without toggling the box, an input reached from a link
// that no longer opens it, a release too far from the press, and radio
// buttons grouped by GroupeIndex; driven by synthetic mouse input.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

#include "controls/html/NVRadioCheck.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/HintWindow.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/html/EssaiHtmlControles.h"

using namespace forms;
using essai_forms::Pomper;
using essai_html_controles::Survoler;
using essai_html_controles::SurvolerEtCliquer;

namespace {

struct CasLegende {
  String caption;
  String source;
};

TPoint CentreRectLegende(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// What the tests listen to: clicks, navigations (with the answers to give) and releases.
struct EcouteurRadioCheck {
  int clics = 0, navigations = 0, relachements = 0;
  bool executer = true, cocher = false;
  void Clic(TObject*) { ++clics; }
  void AvantNavigation(TObject*, THtmlContent*, bool& e, bool& c) {
    ++navigations;
    e = executer;
    c = cocher;
  }
  bool Relache(TObject*, TShiftState, const std::vector<THtmlBlock*>&, const std::vector<THtmlInLine*>&) {
    ++relachements;
    return false;
  }
};

// The centre of the first fragment of the first node of the given kind whose text or URL matches.
TPoint CentreNoeudLegende(THtmlDocument& doc, TypeHtmlInLine genre) {
  for (THtmlContent* n : doc.FlatChildNodes)
    if (TestInLineType(n, {genre})) {
      std::vector<TRect> rects = n->FRects;
      if (rects.empty())
        for (auto& e : n->FChildNodes) rects.insert(rects.end(), e->FRects.begin(), e->FRects.end());
      if (!rects.empty()) return CentreRectLegende(rects.front());
    }
  ADD_FAILURE() << "aucun noeud de ce genre";
  return {};
}

struct SceneRadioCheck {
  TForm fiche{nullptr};
  SceneRadioCheck() {
    fiche.SetBounds(100, 100, 420, 200);
    fiche.Show();
    Pomper();
  }
  TNVCheckBox* Case(StringView caption, bool html, int top) {
    auto* c = new TNVCheckBox(&fiche);
    c->SetParent(&fiche);
    c->SetLeft(10);
    c->SetTop(top);
    c->SetHTMLCaption(html);
    c->SetCaption(caption);
    Pomper();
    return c;
  }
};

class RadioCheckLiens : public essai_html_controles::LiensOuvertsEssai {};

}  // namespace

TEST(RadioCheckLegende, EsperluetteEtAccelerateur) {
  const String u = u"<span style=\"text-decoration: underline;\">";
  const CasLegende cas[] = {
      {u"Tom && Jerry", u"Tom &amp; Jerry"},
      {u"&Fichier", u + u"F</span>ichier"},
      {u"Sa&uver && &quitter", u"Sa" + u + u"u</span>ver &amp; quitter"},
      {u"Fin&", u"Fin"},
      {u"&&&Copier", u"&amp;" + u + u"C</span>opier"},
      {u"a&<b", u"a" + u + u"&lt;</span>b"},
      {u"", u""},
  };
  for (const CasLegende& c : cas) {
    SCOPED_TRACE(ToUtf8(c.caption));
    EXPECT_EQ(CaptionToHtmlSource(c.caption, false), u"<pre style=\"font-family: Arial;\">" + c.source + u"</pre>");
  }
  // HTML captions go unchanged.
  EXPECT_EQ(CaptionToHtmlSource(u"<b>A&amp;B</b> &x", true), u"<b>A&amp;B</b> &x");
  EXPECT_EQ(CaptionToHtmlSource(u"", true), u"");
}

TEST(RadioCheckLegende, TailleAutomatique) {
  SceneRadioCheck s;
  // An empty HTML caption: exactly the glyph, 17 high.
  TNVCheckBox* vide = s.Case(u"", true, 10);
  EXPECT_EQ(vide->Document().HTMLString(), u"");
  EXPECT_EQ(vide->Width(), 11);
  EXPECT_EQ(vide->Height(), 17);
  // A plain caption: the caption's rectangle starts 2 px before the text at 11 + 5.
  TNVCheckBox* texte = s.Case(u"&Enregistrer le mot de passe", false, 40);
  EXPECT_EQ(texte->CaptionRect().Left, 16 - 2);
  EXPECT_GT(texte->Width(), 60);
  EXPECT_GE(texte->Height(), 17);
  EXPECT_EQ(texte->Width(), texte->CaptionRect().Right);
  auto* radio = new TNVRadioButton(&s.fiche);
  radio->SetParent(&s.fiche);
  radio->SetCaption(u"Choix");
  Pomper();
  EXPECT_EQ(radio->CaptionRect().Left, 16 - 2);  // 12 + 4
  // A longer caption widens the box.
  const int avant = texte->Width();
  texte->SetCaption(u"&Enregistrer le mot de passe sur ce poste");
  Pomper();
  EXPECT_GT(texte->Width(), avant);
}

TEST(RadioCheckLegende, LeGlypheEstCentreSurLaLigneDeLaLegende) {
  // At 96 PPI a line of Arial 8 is 13 pixels high: the check box (11) is
  // centred on it one pixel down, the radio button (12) is half a pixel
  // short and stays at the line's top, nearer the middle of the capitals.
  SceneRadioCheck s;
  TNVCheckBox* cb = s.Case(u"Choix", false, 10);
  auto* radio = new TNVRadioButton(&s.fiche);
  radio->SetParent(&s.fiche);
  radio->SetTop(40);
  radio->SetCaption(u"Choix");
  Pomper();
  for (TWinControl* c : {static_cast<TWinControl*>(cb), static_cast<TWinControl*>(radio)}) c->Repaint();
  TBitmap mesure(10, 10);
  mesure.Canvas().Font() = cb->Font();
  const int h = mesure.Canvas().TextHeight(u"0");
  ASSERT_EQ(h, 13);
  EXPECT_EQ(cb->CaptionRect().Top, 1);
  EXPECT_EQ(cb->GlyphRect(), (TRect{0, 2, 11, 13}));
  EXPECT_EQ(radio->CaptionRect().Top, 1);
  EXPECT_EQ(radio->GlyphRect(), (TRect{0, 1, 12, 13}));

  // The glyphs as drawn: the extent of their ink left of the caption, in
  // the control's coordinates, at each density (at 144 PPI the line is 20
  // pixels high: both glyphs, shorter, stand one pixel nearer its top).
  const auto encreGlyphe = [](const QImage& image, TControl* c, const TRect& legende) {
    const QRgb fond = image.pixel(c->Left() + c->Width() - 1, c->Top() + c->Height() - 1);
    TRect r{c->Width(), c->Height(), -1, -1};
    for (int y = 0; y < c->Height(); ++y)
      for (int x = 0; x < legende.Left; ++x) {
        if (image.pixel(c->Left() + x, c->Top() + y) == fond) continue;
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
    return r;
  };
  struct Cas {
    int ppi;
    TRect caseACocher, bouton;
  };
  const Cas cas[] = {{96, {0, 2, 11, 13}, {0, 1, 12, 13}}, {144, {0, 3, 16, 19}, {0, 2, 18, 20}}};
  for (const Cas& c : cas) {
    if (c.ppi != s.fiche.CurrentPPI()) {
      s.fiche.ScaleForPPI(c.ppi);
      Pomper();
      for (TWinControl* w : {static_cast<TWinControl*>(cb), static_cast<TWinControl*>(radio)}) w->Repaint();
    }
    const QImage image = qt::Capture(&s.fiche).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(encreGlyphe(image, cb, cb->CaptionRect()), c.caseACocher) << c.ppi;
    EXPECT_EQ(encreGlyphe(image, radio, radio->CaptionRect()), c.bouton) << c.ppi;
  }
}

TEST_F(RadioCheckLiens, UnLienSOuvreSansCocher) {
  SceneRadioCheck s;
  TNVCheckBox* c = s.Case(u"J'accepte les <a href=\"https://exemple.fr/cgu\">conditions</a> du service", true, 20);
  EcouteurRadioCheck e;
  c->OnClick = TNotifyEvent(&e, &EcouteurRadioCheck::Clic);
  const TPoint lien = CentreNoeudLegende(c->Document(), hiA);
  SurvolerEtCliquer(c, lien.X, lien.Y);
  EXPECT_EQ(c->State(), cbUnchecked);
  EXPECT_EQ(e.clics, 0);
  EXPECT_EQ(Ouverts(1), std::vector<std::string>{"[https://exemple.fr/cgu]"});
  // Elsewhere on the caption the click toggles.
  SurvolerEtCliquer(c, c->CaptionRect().Left + 4, lien.Y);
  EXPECT_EQ(c->State(), cbChecked);
  EXPECT_EQ(e.clics, 1);
  // OnBeforeBrowse may ask for the toggle too, or keep the link closed.
  e.executer = false;
  e.cocher = true;
  c->OnBeforeBrowse() = TOnBeforeBrowse(&e, &EcouteurRadioCheck::AvantNavigation);
  SurvolerEtCliquer(c, lien.X, lien.Y);
  EXPECT_EQ(c->State(), cbUnchecked);
  EXPECT_EQ(e.navigations, 1);
  EXPECT_EQ(OuvertsApresPause(1).size(), 1u);
}

TEST_F(RadioCheckLiens, SeulsLesLiensWebSOuvrent) {
  // A host name without a scheme opens as a web address; a refused scheme
  // stays refused, never retried as "http://". Either way the click stays the link's.
  SceneRadioCheck s;
  const char16_t* cibles[] = {u"file:///etc/passwd", u"javascript:alert(1)", u"exemple.org"};
  int y = 20;
  for (const char16_t* cible : cibles) {
    SCOPED_TRACE(ToUtf8(cible));
    TNVCheckBox* c = s.Case(u"Voir <a href=\"" + String(cible) + u"\">le lien</a>", true, y);
    y += 30;
    const TPoint lien = CentreNoeudLegende(c->Document(), hiA);
    SurvolerEtCliquer(c, lien.X, lien.Y);
    EXPECT_EQ(c->State(), cbUnchecked);
  }
  EXPECT_EQ(OuvertsApresPause(1), std::vector<std::string>{"[http://exemple.org]"});
}

TEST_F(RadioCheckLiens, UneSaisieAtteinteDepuisUnLienNOuvrePasLeLien) {
  SceneRadioCheck s;
  TNVCheckBox* c = s.Case(u"<a href=\"https://exemple.fr/aide\">aide</a><input type=\"checkbox\" />", true, 20);
  EcouteurRadioCheck e;
  e.executer = false;
  c->OnBeforeBrowse() = TOnBeforeBrowse(&e, &EcouteurRadioCheck::AvantNavigation);
  const TPoint lien = CentreNoeudLegende(c->Document(), hiA);
  const TPoint saisie = CentreNoeudLegende(c->Document(), hiInput);
  ASSERT_GT(saisie.X, lien.X);
  Survoler(c, lien.X, lien.Y);
  EXPECT_NE(c->Legende().HotNode(), nullptr);
  // Straight from the link onto the input: the link is no longer hot.
  Survoler(c, saisie.X, saisie.Y);
  EXPECT_EQ(c->Legende().HotNode(), nullptr);
  EXPECT_EQ(c->Cursor(), 25);
  essai_forms::Cliquer(c, saisie.X, saisie.Y);
  EXPECT_EQ(e.navigations, 0);
  EXPECT_EQ(c->State(), cbChecked);
}

TEST(RadioCheckSouris, RelachementLoinDeLAppui) {
  SceneRadioCheck s;
  TNVCheckBox* c = s.Case(u"Une <b>option</b> assez longue pour glisser", true, 20);
  EcouteurRadioCheck e;
  c->HitNodeMouseUp() = THitNodeEvent(&e, &EcouteurRadioCheck::Relache);
  // A right click over the caption raises HitNodeMouseUp (the release of another button).
  const int y = CentreRectLegende(c->CaptionRect()).Y;
  essai_forms::Cliquer(c, c->CaptionRect().Left + 10, y, Qt::RightButton);
  EXPECT_EQ(e.relachements, 1);
  // A right press and a release farther than the double-click distance: nothing.
  const auto debut = essai_html_controles::CibleSourisDe(c, c->CaptionRect().Left + 10, y);
  QTest::mousePress(debut.window, Qt::RightButton, Qt::NoModifier, debut.point);
  Pomper();
  QTest::mouseRelease(debut.window, Qt::RightButton, Qt::NoModifier, debut.point + QPoint(40, 0));
  Pomper();
  EXPECT_EQ(e.relachements, 1);
}

TEST(RadioCheckGroupes, LesGroupesSontDistincts) {
  SceneRadioCheck s;
  auto radio = [&](const char16_t* caption, int groupe, int top) {
    auto* r = new TNVRadioButton(&s.fiche);
    r->SetParent(&s.fiche);
    r->SetGroupeIndex(groupe);
    r->SetLeft(10);
    r->SetTop(top);
    r->SetCaption(caption);
    return r;
  };
  TNVRadioButton* a1 = radio(u"Jour", 0, 10);
  TNVRadioButton* a2 = radio(u"Semaine", 0, 30);
  TNVRadioButton* b1 = radio(u"Écran", 1, 60);
  TNVRadioButton* b2 = radio(u"Imprimante", 1, 80);
  Pomper();
  a1->SetChecked(true);
  b1->SetChecked(true);
  EXPECT_TRUE(a1->Checked() && b1->Checked());
  EcouteurRadioCheck e;
  a2->OnClick = TNotifyEvent(&e, &EcouteurRadioCheck::Clic);
  essai_forms::Cliquer(a2, 5, 8);
  EXPECT_TRUE(a2->Checked());
  EXPECT_FALSE(a1->Checked());
  EXPECT_TRUE(b1->Checked());
  EXPECT_FALSE(b2->Checked());
  EXPECT_EQ(e.clics, 1);
  essai_forms::Cliquer(b2, 5, 8);
  EXPECT_TRUE(b2->Checked() && a2->Checked());
  EXPECT_FALSE(b1->Checked());
  // Silently: no click.
  a1->SetCheckedSilently(true);
  a2->SetCheckedSilently(true);
  EXPECT_EQ(e.clics, 1);
  EXPECT_TRUE(a2->Checked() && !a1->Checked());
  // Setting TabStop on an unchecked radio button checks it.
  a1->SetTabStop(true);
  EXPECT_TRUE(a1->Checked());
  EXPECT_FALSE(a2->Checked());
  EXPECT_TRUE(b2->Checked());
}

namespace {
// The hint shown after the pause over a point of the control, empty when none shows.
String BulleRadioCheck(TControl* c, TControl* ailleurs, int x, int y) {
  forms::Application()->CancelHint();
  Survoler(ailleurs, 2, 2);
  Survoler(c, x, y);
  essai_forms::Avancer(600);
  THintWindow* w = forms::Application()->HintWindow();
  const String texte = w && w->Active() ? w->Caption() : String();
  forms::Application()->CancelHint();
  return texte;
}
}  // namespace

TEST(RadioCheckLegende, AlignementTailleCibleEtBulle) {
  SceneRadioCheck s;
  // The glyph on the right: the caption starts at 0.
  TNVCheckBox* droite = s.Case(u"Glyphe à droite", false, 10);
  droite->SetAlignment(taLeftJustify);
  droite->Invalidate();
  Pomper();
  EXPECT_EQ(droite->GlyphRect().Right, droite->Width());
  EXPECT_EQ(droite->GlyphRect().Left, droite->Width() - 11);
  EXPECT_EQ(droite->CaptionRect().Left, 0);
  // A target width with word wrap: the caption wraps within it and grows in height.
  TNVCheckBox* large = s.Case(u"Un texte assez long pour tenir sur plusieurs lignes dans la largeur donnée", false, 40);
  const int uneLigne = large->Height();
  large->SetWordWrapCaption(true);
  large->SetTargetWidth(150);
  Pomper();
  EXPECT_LE(large->Width(), 150);
  EXPECT_GT(large->Height(), uneLigne);
  // A title of the caption is the hint.
  TNVCheckBox* titre = s.Case(u"Lire les <span title=\"Conditions générales d'utilisation\">CGU</span>", true, 120);
  titre->SetShowHint(true);
  const TPoint cgu = CentreNoeudLegende(titre->Document(), hiSpan);
  EXPECT_EQ(BulleRadioCheck(titre, &s.fiche, cgu.X, cgu.Y), u"Conditions générales d'utilisation");
}
