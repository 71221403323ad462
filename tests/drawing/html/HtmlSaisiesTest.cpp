// The mouse on a painted document's input elements: which input is under a
// point, and what a press and a click in place change (buttons down and up,
// check boxes and switches toggled, radio buttons grouped by name, editors
// asked for text fields), on documents parsed and painted for real.
#include <gtest/gtest.h>

#include "drawing/html/NVHTMLSaisies.h"
#include "tests/drawing/html/ConstructionHtml.h"

using namespace forms;

namespace {

// The middle of a rectangle.
TPoint CentreSaisieHtml(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// A document parsed and painted on a surface of its own, its inputs in source order.
struct DocumentSaisiesEssai {
  std::unique_ptr<TBitmap> surface = essai_html::SurfaceBlanche(400, 200);
  THtmlDocument doc;
  std::vector<THtmlInLine*> saisies;

  explicit DocumentSaisiesEssai(StringView html) {
    doc.SetHTMLString(html);
    doc.PrepareDocument();
    TypeDrawErrors erreurs;
    doc.Draw(&surface->Canvas(), TRect{0, 0, 400, 200}, TypeDrawOptions{}, erreurs);
    for (THtmlContent* n : doc.FlatChildNodes)
      if (TestInLineType(n, {hiInput, hiSelect, hiTextArea})) saisies.push_back(static_cast<THtmlInLine*>(n));
  }
  static TPoint Centre(const THtmlInLine* n) { return CentreSaisieHtml(n->ZoneRect()); }
};

}  // namespace

TEST(HtmlSaisies, UnClicSurPlaceAgitSelonLeGenreDeLaSaisie) {
  struct Cas {
    const char16_t* html;
    TypeClicSaisieHtml attendu;
    bool coche;  // the input's check afterwards
  };
  const Cas cas[] = {
      {u"<input type=\"checkbox\">", csCoche, true},
      {u"<input type=\"checkbox\" checked>", csCoche, false},
      {u"<input type=\"toggleswitch\">", csCoche, true},
      {u"<input type=\"radio\" checked>", csCoche, true},
      {u"<input type=\"checkbox\" disabled>", csAucun, false},
      {u"<input type=\"text\" value=\"abc\">", csEdition, false},
      {u"<select><option>un</option></select>", csEdition, false},
      {u"<textarea>mot</textarea>", csEdition, false},
      {u"<input type=\"hidden\" value=\"x\">", csAucun, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.html));
    DocumentSaisiesEssai essai(c.html);
    ASSERT_EQ(essai.saisies.size(), 1u);
    THtmlInLine* saisie = essai.saisies[0];
    if (essai.doc.FlatChildNodes.empty() || saisie->ZoneRect().IsEmpty()) continue;  // hidden: nothing placed
    TSaisiesHtml souris(essai.doc);
    const TPoint p = DocumentSaisiesEssai::Centre(saisie);
    THtmlInLine* touchee = nullptr;
    EXPECT_FALSE(souris.Enfoncer(p.X, p.Y));
    EXPECT_EQ(souris.Relacher(p.X, p.Y, true, touchee), c.attendu);
    EXPECT_EQ(touchee, saisie);
    EXPECT_EQ(saisie->Checked(), c.coche);
  }
}

TEST(HtmlSaisies, UneCaseNeBasculeQuAuClicSurElleEtSurAccord) {
  DocumentSaisiesEssai essai(u"<p><input type=\"checkbox\" name=\"c\"> une case</p>");
  ASSERT_EQ(essai.saisies.size(), 1u);
  THtmlInLine* caseACocher = essai.saisies[0];
  const TRect zone = caseACocher->ZoneRect();
  ASSERT_FALSE(zone.IsEmpty());
  const TPoint c = CentreSaisieHtml(zone);
  TSaisiesHtml souris(essai.doc);
  THtmlInLine* touchee = nullptr;
  // Beside the box (on its text), nothing changes.
  EXPECT_EQ(souris.Relacher(zone.Right + 30, c.Y, true, touchee), csAucun);
  EXPECT_EQ(touchee, nullptr);
  EXPECT_FALSE(caseACocher->Checked());
  EXPECT_EQ(souris.SaisieModifiableEn(zone.Right + 30, c.Y), nullptr);
  EXPECT_EQ(souris.SaisieModifiableEn(c.X, c.Y), caseACocher);
  // A release that is no click in place changes nothing either.
  EXPECT_EQ(souris.Relacher(c.X, c.Y, false, touchee), csAucun);
  EXPECT_FALSE(caseACocher->Checked());
  // The owner refusing keeps the state; it is asked with the new one.
  bool demande = false;
  EXPECT_EQ(souris.Relacher(c.X, c.Y, true, touchee,
                            [&](THtmlInLine* s, bool etat) {
                              EXPECT_EQ(s, caseACocher);
                              demande = etat;
                              return false;
                            }),
            csAucun);
  EXPECT_TRUE(demande);
  EXPECT_FALSE(caseACocher->Checked());
  EXPECT_EQ(souris.Relacher(c.X, c.Y, true, touchee), csCoche);
  EXPECT_TRUE(caseACocher->Checked());
  // The top-left edge is inside, the bottom-right one outside.
  EXPECT_EQ(souris.Relacher(zone.Left, zone.Top, true, touchee), csCoche);
  EXPECT_FALSE(caseACocher->Checked());
  EXPECT_EQ(souris.Relacher(zone.Right, zone.Bottom, true, touchee), csAucun);
  EXPECT_FALSE(caseACocher->Checked());
}

TEST(HtmlSaisies, LesBoutonsRadioSeGroupentParNomDansToutLeDocument) {
  DocumentSaisiesEssai essai(
      u"<p><input type=\"radio\" name=\"a\" checked><input type=\"radio\" name=\"a\"></p>"
      u"<p><input type=\"radio\" name=\"b\" checked><input type=\"radio\" name=\"a\"></p>");
  ASSERT_EQ(essai.saisies.size(), 4u);
  TSaisiesHtml souris(essai.doc);
  THtmlInLine* touchee = nullptr;
  const TPoint p = DocumentSaisiesEssai::Centre(essai.saisies[3]);
  EXPECT_EQ(souris.Relacher(p.X, p.Y, true, touchee), csCoche);
  EXPECT_EQ(touchee, essai.saisies[3]);
  EXPECT_FALSE(essai.saisies[0]->Checked());
  EXPECT_FALSE(essai.saisies[1]->Checked());
  EXPECT_TRUE(essai.saisies[2]->Checked());  // another name
  EXPECT_TRUE(essai.saisies[3]->Checked());
  // A second click leaves a radio button checked.
  EXPECT_EQ(souris.Relacher(p.X, p.Y, true, touchee), csCoche);
  EXPECT_TRUE(essai.saisies[3]->Checked());
}

TEST(HtmlSaisies, UnBoutonDescendAuPressementEtNeCompteQueRelacheSurLui) {
  DocumentSaisiesEssai essai(
      u"<input type=\"button\" value=\"Un\"> <input type=\"submit\" value=\"Deux\"> "
      u"<input type=\"button\" value=\"Trois\" disabled>");
  ASSERT_EQ(essai.saisies.size(), 3u);
  THtmlInLine* un = essai.saisies[0];
  THtmlInLine* deux = essai.saisies[1];
  TSaisiesHtml souris(essai.doc);
  THtmlInLine* touchee = nullptr;
  const TPoint p1 = DocumentSaisiesEssai::Centre(un), p2 = DocumentSaisiesEssai::Centre(deux),
               p3 = DocumentSaisiesEssai::Centre(essai.saisies[2]);
  ASSERT_TRUE(souris.Enfoncer(p1.X, p1.Y));
  EXPECT_TRUE(un->Down());
  EXPECT_EQ(souris.SaisieEnfoncee(), un);
  EXPECT_EQ(souris.Relacher(p1.X, p1.Y, true, touchee), csBouton);
  EXPECT_FALSE(un->Down());
  EXPECT_EQ(souris.SaisieEnfoncee(), nullptr);
  // Pressed on one, released on the other: neither counts, the first comes up.
  ASSERT_TRUE(souris.Enfoncer(p1.X, p1.Y));
  EXPECT_EQ(souris.Relacher(p2.X, p2.Y, true, touchee), csAucun);
  EXPECT_EQ(touchee, deux);
  EXPECT_FALSE(un->Down());
  // A disabled button does not go down.
  EXPECT_FALSE(souris.Enfoncer(p3.X, p3.Y));
  EXPECT_FALSE(essai.saisies[2]->Down());
  // A tree rebuilt since the press: the forgotten node is never touched.
  ASSERT_TRUE(souris.Enfoncer(p2.X, p2.Y));
  essai.doc.PrepareDocument();
  EXPECT_EQ(souris.Relacher(p2.X, p2.Y, false, touchee), csAucun);
  EXPECT_EQ(souris.SaisieEnfoncee(), nullptr);
}

TEST(HtmlSaisies, UneSaisieDesactiveeOuEnLectureSeuleNEstPasModifiable) {
  DocumentSaisiesEssai essai(
      u"<input type=\"text\" value=\"a\" readonly> <input type=\"text\" value=\"b\" disabled> "
      u"<input type=\"text\" value=\"c\">");
  ASSERT_EQ(essai.saisies.size(), 3u);
  TSaisiesHtml souris(essai.doc);
  for (int i = 0; i < 3; ++i) {
    const TPoint p = DocumentSaisiesEssai::Centre(essai.saisies[static_cast<size_t>(i)]);
    EXPECT_EQ(souris.SaisieModifiableEn(p.X, p.Y), i == 2 ? essai.saisies[2] : nullptr) << i;
  }
  // A document not enabled makes every input disabled.
  essai.doc.VCLEnabled = false;
  const TPoint p = DocumentSaisiesEssai::Centre(essai.saisies[2]);
  EXPECT_EQ(souris.SaisieModifiableEn(p.X, p.Y), nullptr);
  THtmlInLine* touchee = nullptr;
  EXPECT_EQ(souris.Relacher(p.X, p.Y, true, touchee), csAucun);
}
