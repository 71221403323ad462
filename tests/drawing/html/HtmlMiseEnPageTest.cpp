// The layout pass of the HTML document: the rectangle Draw answers, the
// same line breaks when measuring and when painting, the multi-page mode,
// the markers of lists and the size of text areas, the expected positions
// computed from the fonts' measured metrics.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "application/settings/OptionsLibrairies.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLTableManager.h"
#include "foundation/diagnostics/Debogage.h"
#include "tests/drawing/html/ConstructionHtml.h"

using namespace forms;
using namespace essai_html;

namespace {

// The extent of a text in the document's default font (Arial 8 at 96 PPI), on a canvas of its own.
TSize MesureMiseEnPage(StringView texte, int taille = 8) {
  TBitmap b(10, 10, pf32bit);
  TFont& f = b.Canvas().Font();
  f.SetPixelsPerInch(96);
  f.SetName(u"Arial");
  f.SetSize(taille);
  f.SetStyle({});
  return b.Canvas().TextExtent(texte);
}

struct TracesMots {
  std::vector<TRect> Rects;
};

TracesMots MotsPlaces(const THtmlInLine* t) { return TracesMots{t->FRects}; }

}  // namespace

TEST(HtmlMiseEnPage, UnDocumentVideRepondUnRectangleDeHauteurNulleEtPeintSonFond) {
  auto surface = SurfaceBlanche(200, 100);
  TCanvas& c = surface->Canvas();
  c.Brush().Color = clRed;
  c.FillRect(TRect{0, 0, 200, 100});
  THtmlDocument doc;
  TypeDrawErrors erreurs{deNotFinished};
  for (const TypeDrawOptions options : {TypeDrawOptions{doCalcSize}, TypeDrawOptions{}}) {
    const TRect r = doc.Draw(&c, TRect{10, 20, 190, 90}, options, erreurs);
    EXPECT_EQ(r.Top, 20);
    EXPECT_EQ(r.Bottom, 20);
    EXPECT_EQ(r.Left, 10);
    EXPECT_TRUE(erreurs.Empty());
  }
  EXPECT_EQ(c.Pixel(50, 50), clWhite);  // the background is filled all the same
  EXPECT_EQ(c.Pixel(5, 50), clRed);     // and only inside the rectangle
  EXPECT_EQ(c.Brush().Color, clRed);     // the caller's brush comes back
}

TEST(HtmlMiseEnPage, MesurerPuisPeindreDansLeRectangleMesureDonneLesMemesCoupures) {
  auto surface = SurfaceBlanche(300, 400);
  THtmlDocument doc;
  THtmlInLine* texte = Paragraphe(&doc, 6);
  THtmlBlock* second = Bloc(&doc, hbDiv);
  Texte(EnLigne(second, hiB), u"Un second bloc en gras qui coupe lui aussi sa ligne au bon endroit.");
  TypeDrawErrors erreurs;
  const TRect mesure = doc.Draw(&surface->Canvas(), TRect{0, 0, 180, 400}, TypeDrawOptions{doCalcSize}, erreurs);
  EXPECT_TRUE(erreurs.Empty());
  const TracesMots avant = MotsPlaces(texte);
  ASSERT_FALSE(avant.Rects.empty());
  std::set<int> lignes;
  for (const TRect& r : avant.Rects) {
    lignes.insert(r.Top);
    EXPECT_LE(r.Right, 180);
  }
  EXPECT_GE(lignes.size(), 6u);  // six long sentences in 180 pixels
  const TRect peint = doc.Draw(&surface->Canvas(), mesure, TypeDrawOptions{}, erreurs);
  EXPECT_TRUE(erreurs.Empty()) << "the measured rectangle holds everything";
  EXPECT_EQ(peint, mesure);
  const TracesMots apres = MotsPlaces(texte);
  EXPECT_EQ(apres.Rects, avant.Rects);
  EXPECT_TRUE(doc.DocumentLoaded);
  // One line lower and the painting stops short.
  doc.Draw(&surface->Canvas(), TRect{mesure.Left, mesure.Top, mesure.Right, mesure.Bottom - 20}, {}, erreurs);
  EXPECT_TRUE(erreurs.Contains(deNotFinished));
  EXPECT_FALSE(second->FFullyVisible);
  EXPECT_TRUE(texte->FFullyVisible);
}

TEST(HtmlMiseEnPage, LesMotsSeSuiventSurLaLigneALaLargeurMesuree) {
  auto surface = SurfaceBlanche(400, 100);
  THtmlDocument doc;
  THtmlInLine* t = Texte(Bloc(&doc, hbDiv), u"Deux mots");
  Peindre(doc, *surface);
  ASSERT_EQ(t->FRects.size(), 2u);
  const int marge = 3;
  EXPECT_EQ(t->FRects[0].Left, marge);
  EXPECT_EQ(t->FRects[1].Left, marge + MesureMiseEnPage(u"Deux ").cx);
  EXPECT_EQ(t->FRects[1].Height(), MesureMiseEnPage(u" ").cy);
  EXPECT_EQ(t->FRects[1].Right - t->FRects[1].Left, MesureMiseEnPage(u"mots").cx);
}

TEST(HtmlMiseEnPage, LeModeMultiPagesDemandeLesHauteursDePagesPuisCoupe) {
  auto surface = SurfaceBlanche(300, 200);
  THtmlDocument doc;
  // Taller than the page (paragraphs that follow one another share their blank lines).
  for (int k = 0; k < 6; ++k) Paragraphe(&doc, 2);
  TypeDrawErrors erreurs;
  const TRect page{0, 0, 300, 200};
  try {
    doc.Draw(&surface->Canvas(), page, TypeDrawOptions{doMultiPages}, erreurs);
    ADD_FAILURE() << "no exception";
  } catch (const EMultiPageException& e) {
    EXPECT_EQ(e.Message(), u"Il faut d'abord faire appel à GetPagesHeights avant d'utiliser le mode multi-pages");
  }
  // Measuring with a page size suggests the cuts; painting page after page follows them.
  doc.PageSize = 120;
  const TRect tout = doc.Draw(&surface->Canvas(), page, TypeDrawOptions{doMultiPages, doCalcSize}, erreurs);
  const std::vector<int> coupes = doc.SuggestedCuts();
  ASSERT_FALSE(coupes.empty());
  EXPECT_LE(coupes[0] - 3, 120);
  EXPECT_GT(tout.Bottom, 200);
  doc.PagesHeights = {120, 120, 120, 120, 120};
  int pages = 0;
  do {
    doc.Draw(&surface->Canvas(), page, TypeDrawOptions{doMultiPages}, erreurs);
    ++pages;
  } while (erreurs.Contains(deNotFinished) && pages < 10);
  EXPECT_EQ(pages, doc.PageIndex + 1);
  EXPECT_GE(pages, 2);
  // Past the given heights the index is refused.
  doc.PagesHeights = {120};
  doc.Draw(&surface->Canvas(), page, TypeDrawOptions{doCalcSize}, erreurs);  // a measure restarts the pages
  doc.Draw(&surface->Canvas(), page, TypeDrawOptions{doMultiPages}, erreurs);
  EXPECT_TRUE(erreurs.Contains(deNotFinished));
  EXPECT_THROW(doc.Draw(&surface->Canvas(), page, TypeDrawOptions{doMultiPages}, erreurs), EMultiPageException);
}

TEST(HtmlMiseEnPage, LesListesImbriqueesSansStyleChangentDePuceAChaqueNiveau) {
  auto surface = SurfaceBlanche(400, 300);
  THtmlDocument doc;
  const std::vector<THtmlBlock*> items = ListesImbriquees(&doc, 6);
  TypeDrawErrors erreurs = Peindre(doc, *surface);
  EXPECT_TRUE(erreurs.Empty());
  const TypeUlAttribute attendues[] = {Disc, Square, Circle, Dash, Arrow, Disc};
  const int hM = MesureMiseEnPage(u"M").cy;
  int b = hM / 3;
  if (b % 2 == 0) ++b;
  for (size_t n = 0; n < items.size(); ++n) {
    const auto it = std::find_if(doc.MarqueursListes.begin(), doc.MarqueursListes.end(),
                                 [&](const auto& m) { return m.Item == items[n]; });
    ASSERT_NE(it, doc.MarqueursListes.end()) << n;
    EXPECT_EQ(it->Puce, attendues[n]) << "depth " << n + 1;
    // Each level is indented by one "M" height plus the marker's room, past the bullet.
    if (n > 0) {
      EXPECT_EQ(items[n]->FRects[0].Left - items[n - 1]->FRects[0].Left, hM + 2 * b) << n;
    }
  }
  // A list-style-type given wins over the depth.
  THtmlDocument carre;
  THtmlBlock* ul = Bloc(&carre, hbUl, u" style=\"list-style-type: square\"");
  Texte(Bloc(ul, hbLi), u"Carré");
  carre.Draw(&surface->Canvas(), TRect{0, 0, 400, 300}, {}, erreurs);
  ASSERT_EQ(carre.MarqueursListes.size(), 1u);
  EXPECT_EQ(carre.MarqueursListes[0].Puce, Square);
}

TEST(HtmlMiseEnPage, UneListeNumeroteeDeDouzeItemsReserveLaLargeurDeDouze) {
  auto surface = SurfaceBlanche(300, 400);
  THtmlDocument doc;
  THtmlBlock* ol = ListeNumerotee(&doc, 12);
  TypeDrawErrors erreurs = Peindre(doc, *surface);
  EXPECT_TRUE(erreurs.Empty());
  ASSERT_EQ(doc.MarqueursListes.size(), 12u);
  const int hM = MesureMiseEnPage(u"M").cy;
  int b = hM / 3;
  if (b % 2 == 0) ++b;
  const int bordMarqueur = ol->FRects[1].Left + hM + MesureMiseEnPage(u"12").cx * 3 / 2 + b;
  for (int k = 0; k < 12; ++k) {
    const auto& m = doc.MarqueursListes[k];
    EXPECT_EQ(m.Texte, IntToStr(k + 1) + u".");
    EXPECT_EQ(m.Boite.Right, bordMarqueur) << k;
    EXPECT_EQ(m.Boite.Width(), MesureMiseEnPage(m.Texte).cx);
    EXPECT_EQ(static_cast<THtmlBlock*>(ol->FChildNodes[k].get())->FRects[0].Left, bordMarqueur + b);
    if (k > 0) {
      EXPECT_GT(m.Boite.Top, doc.MarqueursListes[k - 1].Boite.Top);
    }
  }
  // Letters and roman numerals.
  THtmlDocument lettres;
  ListeNumerotee(&lettres, 3, u" type=\"i\"");
  lettres.Draw(&surface->Canvas(), TRect{0, 0, 300, 400}, {}, erreurs);
  ASSERT_EQ(lettres.MarqueursListes.size(), 3u);
  EXPECT_EQ(lettres.MarqueursListes[2].Texte, u"iii.");
}

TEST(HtmlMiseEnPage, UneZoneDeTexteDeTroisLignesFaitCinqHauteursDeM) {
  auto surface = SurfaceBlanche(400, 200);
  const struct {
    const char16_t* attributs;
    int hauteurEnM;
  } cas[] = {{u" rows=\"3\"", 5}, {u" rows=\"1\"", 3}, {u"", 2}};
  for (const auto& k : cas) {
    THtmlDocument doc;
    THtmlBlock* div = Bloc(&doc, hbDiv);
    Texte(div, u"Avant");
    THtmlInLine* zone = EnLigne(div, hiTextArea, k.attributs);
    Texte(zone, u"Contenu");
    Texte(div, u"Après");
    Peindre(doc, *surface);
    ASSERT_FALSE(zone->FRects.empty());
    EXPECT_EQ(zone->FRects[0].Height(), k.hauteurEnM * MesureMiseEnPage(u"M").cy) << k.hauteurEnM;
    EXPECT_EQ(zone->FRects[0].Width(), 25 * MesureMiseEnPage(u"M").cx);
    // A text area starts its own line.
    EXPECT_EQ(zone->FRects[0].Left, 3);
  }
}

TEST(HtmlMiseEnPage, UnTitreEnHautDuDocumentDescendDUneLigneBlanche) {
  auto surface = SurfaceBlanche(300, 200);
  THtmlDocument doc;
  THtmlInLine* t = Texte(Bloc(&doc, hbH1), u"Titre");
  Peindre(doc, *surface);
  ASSERT_FALSE(t->FRects.empty());
  // One blank line of the heading's font (8 points more, its height plus
  // the tiny spacing of 3) below the margin.
  const int h = MesureMiseEnPage(u" ", 16).cy;
  EXPECT_EQ(t->FRects[0].Height(), h);
  EXPECT_EQ(t->FRects[0].Top, 3 + h + 3);
}

TEST(HtmlMiseEnPage, LesMotsEnPoliceDIconesSontTracesCommeGlyphesPasCommeImages) {
  const TOptionsDebogage avant = OptionsDebogage();
  TOptionsDebogage espion = avant;
  espion.EspionStructureNorvane = true;
  DefinirOptionsDebogage(espion);
  TDebuggerListeImage::Reset();
  auto surface = SurfaceBlanche(300, 100);
  THtmlDocument doc;
  THtmlBlock* div = Bloc(&doc, hbDiv);
  Texte(EnLigne(div, hiSpan, u" style=\"font-family: Ardel-Font\""), u"abc");
  Texte(div, u" texte");
  Peindre(doc, *surface);
  const std::set<String> glyphes = TDebuggerListeImage::Textes(TDebuggerListeImage::dtArdelChar);
  EXPECT_EQ(glyphes, (std::set<String>{u"abc"}));
  EXPECT_TRUE(TDebuggerListeImage::Textes(TDebuggerListeImage::dtPng).empty());
  TDebuggerListeImage::Reset();
  DefinirOptionsDebogage(avant);
}

TEST(HtmlMiseEnPage, UneLigneAligneeADroiteOuCentreeCommenceAuDecalageDeSaPlaceLibre) {
  // One line in a 200-pixel document (3 pixels of margin each side): the
  // free room after "Deux mots" shifts the whole line, or half of it.
  const int largeur = 200, marge = 3;
  const int deux = MesureMiseEnPage(u"Deux ").cx, mots = MesureMiseEnPage(u"mots").cx;
  const int libre = (largeur - marge) - (marge + deux + mots);
  ASSERT_GT(libre, 0);
  struct Cas {
    const char16_t* Alignement;
    int Decalage;
  };
  for (const Cas& cas : {Cas{u"left", 0}, Cas{u"right", libre}, Cas{u"center", libre / 2}}) {
    SCOPED_TRACE(testing::Message() << "shift " << cas.Decalage);
    auto surface = SurfaceBlanche(largeur, 60);
    THtmlDocument doc;
    THtmlBlock* div = Bloc(&doc, hbDiv, u" style=\"text-align: " + String(cas.Alignement) + u"\"");
    THtmlInLine* t = Texte(div, u"Deux mots");
    EXPECT_TRUE(Peindre(doc, *surface).Empty());
    ASSERT_EQ(t->FRects.size(), 2u);
    EXPECT_EQ(t->FRects[0].Left, marge + cas.Decalage);
    EXPECT_EQ(t->FRects[1].Left, marge + cas.Decalage + deux);
    EXPECT_EQ(t->FRects[1].Right - t->FRects[1].Left, mots);
    // Painted again at the same width: the recorded lines give the same places.
    EXPECT_TRUE(Peindre(doc, *surface).Empty());
    ASSERT_EQ(t->FRects.size(), 2u);
    EXPECT_EQ(t->FRects[0].Left, marge + cas.Decalage);
  }
}

TEST(HtmlMiseEnPage, UnParagrapheJustifieEtireSesLignesSaufLaDerniere) {
  // Five words and 42 free pixels on the first line: 10 more pixels after
  // each word, and one more after the first two (42 = 4 x 10 + 2); the
  // long last word goes to the last line, which stays on the left.
  const int marge = 3;
  const std::vector<String> mots{u"Une ", u"ligne ", u"de ", u"cinq ", u"mots "};
  std::vector<int> largeurs;
  int somme = 0;
  for (const String& m : mots) {
    largeurs.push_back(MesureMiseEnPage(m).cx);
    somme += largeurs.back();
  }
  const String dernier = u"anticonstitutionnellement";
  ASSERT_GT(MesureMiseEnPage(dernier).cx, 42);
  const int largeur = marge + somme + 42 + marge;
  String texte;
  for (const String& m : mots) texte += m;
  texte += dernier;
  for (const bool mesurerAvant : {false, true}) {
    SCOPED_TRACE(mesurerAvant ? "measured first" : "painted only");
    auto surface = SurfaceBlanche(largeur, 100);
    THtmlDocument doc;
    THtmlBlock* p = Bloc(&doc, hbDiv, u" style=\"text-align: justify\"");
    THtmlInLine* t = Texte(p, texte);
    TypeDrawErrors erreurs;
    if (mesurerAvant) doc.Draw(&surface->Canvas(), TRect{0, 0, largeur, 100}, TypeDrawOptions{doCalcSize}, erreurs);
    EXPECT_TRUE(Peindre(doc, *surface).Empty());
    ASSERT_EQ(t->FRects.size(), 6u);
    ASSERT_TRUE(p->FLinesInfo);
    ASSERT_GE(p->FLinesInfo->size(), 2u);
    EXPECT_EQ((*p->FLinesInfo)[0].WordSpacingX, 10);
    EXPECT_EQ((*p->FLinesInfo)[0].LineModulo, 2);
    EXPECT_EQ((*p->FLinesInfo)[1].WordSpacingX, 0);  // the last line
    const int ecarts[] = {11, 11, 10, 10};
    int x = marge;
    for (size_t k = 0; k < 5; ++k) {
      EXPECT_EQ(t->FRects[k].Left, x) << "word " << k;
      EXPECT_EQ(t->FRects[k].Top, t->FRects[0].Top);
      if (k < 4) x += largeurs[k] + ecarts[k];
    }
    EXPECT_EQ(t->FRects[4].Left + largeurs[4], largeur - marge) << "the line reaches the right edge";
    EXPECT_GT(t->FRects[5].Top, t->FRects[0].Top);
    EXPECT_EQ(t->FRects[5].Left, marge);
  }
}

TEST(HtmlMiseEnPage, UneLigneAligneeVideNAjoutePasDeLigneALaPeinture) {
  // A right-aligned block whose line ends with a break before a nested
  // block: painting keeps the lines found when measuring.
  auto surface = SurfaceBlanche(240, 200);
  THtmlDocument doc;
  THtmlBlock* div = Bloc(&doc, hbDiv, u" style=\"text-align: right\"");
  Texte(div, u"Avant");
  EnLigne(div, hiBr);
  THtmlInLine* dedans = Texte(Bloc(div, hbDiv), u"Dedans");
  THtmlInLine* apres = Texte(div, u"Apres");
  TypeDrawErrors erreurs;
  doc.Draw(&surface->Canvas(), TRect{0, 0, 240, 200}, TypeDrawOptions{doCalcSize}, erreurs);
  ASSERT_EQ(dedans->FRects.size(), 1u);
  ASSERT_EQ(apres->FRects.size(), 1u);
  const int hautDedans = dedans->FRects[0].Top, hautApres = apres->FRects[0].Top;
  EXPECT_TRUE(Peindre(doc, *surface).Empty());
  ASSERT_EQ(dedans->FRects.size(), 1u);
  ASSERT_EQ(apres->FRects.size(), 1u);
  EXPECT_EQ(dedans->FRects[0].Top, hautDedans);
  EXPECT_EQ(apres->FRects[0].Top, hautApres);
  EXPECT_EQ(dedans->FRects[0].Left, 240 - 3 - MesureMiseEnPage(u"Dedans").cx);
  EXPECT_EQ(apres->FRects[0].Left, 240 - 3 - MesureMiseEnPage(u"Apres").cx);
}

TEST(HtmlMiseEnPage, UnFiletAvecUneMargeGaucheVaDeLaMargeAuBordDroit) {
  // <hr style="margin-left: 10px">, and with a width: from the margin, that wide.
  struct Cas {
    const char16_t* Style;
    int Gauche, Droite;
  };
  const int largeur = 200, marge = 3;
  for (const Cas& cas : {Cas{u"margin-left: 10px", marge + 10, largeur - marge},
                         Cas{u"margin-left: 10px; width: 50px", marge + 10, marge + 60},
                         Cas{u"margin-right: 20px; width: 50px", largeur - marge - 70, largeur - marge - 20},
                         Cas{u"width: 50px", marge + (largeur - 2 * marge - 50) / 2,
                             marge + (largeur - 2 * marge - 50) / 2 + 50}}) {
    SCOPED_TRACE(ToUtf8(cas.Style));
    auto surface = SurfaceBlanche(largeur, 60);
    THtmlDocument doc;
    Texte(&doc, u"Avant");
    THtmlInLine* hr = EnLigne(&doc, hiHr, u" style=\"" + String(cas.Style) + u"\"");
    EXPECT_TRUE(Peindre(doc, *surface).Empty());
    ASSERT_EQ(hr->FRects.size(), 1u);
    EXPECT_EQ(hr->FRects[0].Left, cas.Gauche);
    EXPECT_EQ(hr->FRects[0].Right, cas.Droite);
    // The rule's dark line is painted there and nowhere left of it.
    const int y = (hr->FRects[0].Top + hr->FRects[0].Bottom) / 2;
    const QImage image = ImageSurface(*surface);
    EXPECT_NE(image.pixel(cas.Gauche + 1, y) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(image.pixel(cas.Droite - 2, y) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(cas.Gauche - 2, y) & 0xFFFFFF, 0xFFFFFFu);
  }
}

TEST(HtmlMiseEnPage, LeFiletEstTraceDansSaCouleurDeCadre) {
  // <hr>: its line in the rule's own frame colour, a dark grey, on screen
  // with the theme's colours or without, and on paper; the light line below
  // it in cl3DLight.
  struct Cas {
    const char* Nom;
    bool Automatiques, Impression;
  };
  const QRgb sombre = qRgb(GetRValue(ColorToRGB(cl3DDkShadow)), GetGValue(ColorToRGB(cl3DDkShadow)),
                           GetBValue(ColorToRGB(cl3DDkShadow)));
  const QRgb clair = qRgb(GetRValue(ColorToRGB(cl3DLight)), GetGValue(ColorToRGB(cl3DLight)),
                          GetBValue(ColorToRGB(cl3DLight)));
  for (const Cas& k : {Cas{"theme", true, false}, Cas{"fixed colours", false, false}, Cas{"print", true, true}}) {
    SCOPED_TRACE(k.Nom);
    auto surface = SurfaceBlanche(200, 60);
    THtmlDocument doc;
    if (!k.Automatiques) doc.SetCouleursAuto(false);
    Texte(&doc, u"Avant");
    THtmlInLine* hr = EnLigne(&doc, hiHr);
    TypeDrawErrors erreurs;
    doc.Draw(&surface->Canvas(), TRect{0, 0, 200, 60}, k.Impression ? TypeDrawOptions{doPrintMode} : TypeDrawOptions{},
             erreurs);
    ASSERT_EQ(hr->FRects.size(), 1u);
    const int y = (hr->FRects[0].Top + hr->FRects[0].Bottom) / 2;
    const QImage image = ImageSurface(*surface);
    EXPECT_EQ(image.pixel(100, y) | 0xFF000000, sombre | 0xFF000000);
    EXPECT_EQ(image.pixel(100, y + 1) | 0xFF000000, clair | 0xFF000000);
  }
}

TEST(HtmlMiseEnPage, UnMotCoupeSurLaDerniereLigneFinitParDesPointsDeSuspension) {
  // One line fits in the room: the word that does not fit on it is cut, with
  // an ellipsis (the document's default) or clipped (text-overflow: clip).
  for (const bool points : {true, false}) {
    SCOPED_TRACE(points ? "ellipsis" : "clip");
    auto surface = SurfaceBlanche(120, 20);
    THtmlDocument doc;
    THtmlBlock* div = Bloc(&doc, hbDiv, points ? u"" : u" style=\"text-overflow: clip\"");
    THtmlInLine* t = Texte(div, u"Court anticonstitutionnellement");
    EXPECT_FALSE(Peindre(doc, *surface).Empty());
    ASSERT_EQ(t->FRects.size(), 2u);
    const TRect coupe = t->FRects[1];
    EXPECT_EQ(coupe.Top, t->FRects[0].Top) << "the cut word stays on the line";
    EXPECT_EQ(coupe.Right, 120 - 3);
    // The same word drawn by the text engine in the same box, with or without the ellipsis.
    auto attendu = SurfaceBlanche(120, 20);
    TCanvas& c = attendu->Canvas();
    c.Font().SetPixelsPerInch(96);
    c.Font().SetName(u"Arial");
    c.Font().SetSize(8);
    c.Font().SetColor(surface->Canvas().Font().Color());
    c.Brush().Style = bsClear;
    TRect boite = coupe;
    if (points) {
      c.DrawText(u"anticonstitutionnellement", boite, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    } else {
      c.TextRect(coupe, coupe.Left, coupe.Top, u"anticonstitutionnellement");
    }
    const QImage a = ImageSurface(*surface), b = ImageSurface(*attendu);
    int differences = 0;
    for (int y = coupe.Top; y < coupe.Bottom; ++y)
      for (int x = coupe.Left; x < coupe.Right; ++x) differences += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_EQ(differences, 0);
  }
}

TEST(HtmlMiseEnPage, SansRetourNiDebordementLaLigneSArreteAuBord) {
  // <div style="white-space: nowrap; overflow: hidden">: the word that
  // crosses the right edge is clipped there and the rest of its line is
  // hidden, with no place of its own (an empty one would still be hit,
  // selected and searched); a line break in the text starts the next line.
  const int marge = 3;
  const int bord = marge + MesureMiseEnPage(u"Un ").cx + MesureMiseEnPage(u"de").cx;
  struct Cas {
    const char16_t* Texte;
    std::vector<int> Lignes;  // the line of each placed word, 0 for the first
  };
  for (const Cas& cas : {Cas{u"Un deux trois quatre", {0, 0}}, Cas{u"Un deux trois\rUn deux trois", {0, 0, 1, 1}}}) {
    SCOPED_TRACE(ToUtf8(cas.Texte));
    for (const TypeDrawOptions options : {TypeDrawOptions{doCalcSize}, TypeDrawOptions{}}) {
      SCOPED_TRACE(options.Contains(doCalcSize) ? "measuring" : "painting");
      auto surface = SurfaceBlanche(bord + marge, 60);
      THtmlDocument doc;
      THtmlInLine* t = Texte(Bloc(&doc, hbDiv, u" style=\"white-space: nowrap; overflow: hidden\""), u"");
      t->FClearText = cas.Texte;  // line ends kept, as the parser keeps them in a pre text
      TypeDrawErrors erreurs;
      doc.Draw(&surface->Canvas(), TRect{0, 0, bord + marge, 60}, options, erreurs);
      ASSERT_EQ(t->FRects.size(), cas.Lignes.size());
      const int hauteur = t->FRects[0].Height();
      for (size_t k = 0; k < cas.Lignes.size(); ++k) {
        const TRect& r = t->FRects[k];
        EXPECT_FALSE(r.IsEmpty()) << k;
        EXPECT_LE(r.Right, bord) << k;
        if (cas.Lignes[k] == 0) EXPECT_EQ(r.Top, marge) << k;
        else EXPECT_GE(r.Top, marge + hauteur) << k;
      }
      if (cas.Lignes.size() == 4) {
        EXPECT_EQ(t->FRects[2].Left, marge);
        EXPECT_EQ(t->FRects[3].Left, t->FRects[0].Right);
        EXPECT_EQ(t->FRects[3].Right, bord);
        EXPECT_EQ(t->FRects[3].Top, t->FRects[2].Top);
      }
      // The first word of each line whole, the second cut at the edge.
      EXPECT_EQ(t->FRects[0], (TRect{marge, marge, marge + MesureMiseEnPage(u"Un ").cx, marge + hauteur}));
      EXPECT_EQ(t->FRects[1], (TRect{t->FRects[0].Right, marge, bord, marge + hauteur}));
      EXPECT_FALSE(t->FFullyVisible);
    }
  }
}

TEST(HtmlMiseEnPage, LeCadreDUneSaisieEntoureSaPlaceDeLEpaisseurDuTrait) {
  // <input type="text" style="width: 60px">Bout: the frame goes one pen width
  // round the field's 60 pixels (inside it, the height of a line of text),
  // and the text after it starts one component space right of the frame.
  const int marge = 3, espace = 3, trait = 1;
  for (const char16_t* genre : {u"text", u"button"}) {
    SCOPED_TRACE(ToUtf8(genre));
    auto surface = SurfaceBlanche(200, 40);
    THtmlDocument doc;
    doc.SetHTMLString(u"<input type=\"" + String(genre) + u"\" style=\"width: 60px\" value=\"a\">Bout");
    EXPECT_TRUE(Peindre(doc, *surface).Empty());
    const THtmlInLine* saisie = nullptr;
    const THtmlInLine* apres = nullptr;
    for (THtmlContent* n : doc.FlatChildNodes) {
      if (TestInLineType(n, {hiInput})) saisie = static_cast<THtmlInLine*>(n);
      if (TestInLineType(n, {hiText}) && static_cast<THtmlInLine*>(n)->FClearText == u"Bout")
        apres = static_cast<THtmlInLine*>(n);
    }
    ASSERT_TRUE(saisie && apres);
    ASSERT_EQ(saisie->FRects.size(), 2u);
    ASSERT_EQ(apres->FRects.size(), 1u);
    const TRect cadre = saisie->FRects[0], interieur = saisie->FRects[1];
    EXPECT_EQ(cadre.Left, marge - trait);
    EXPECT_EQ(cadre.Right, marge + 60 + trait);
    EXPECT_EQ(interieur.Height(), MesureMiseEnPage(u"M").cy);
    EXPECT_EQ(apres->FRects[0].Left, cadre.Right + espace);
  }
}

TEST(HtmlMiseEnPage, UnTexteTourneSePlaceDansSaBoiteTournee) {
  // <div style="transform: rotate(N)">Vertical</div>: the text in one piece,
  // its box as wide as the turned text, the next text after it.
  const TSize e = MesureMiseEnPage(u"Vertical");
  struct Cas {
    int Angle;
    int Largeur, Hauteur;
  };
  for (const Cas& cas : {Cas{90, e.cy, e.cx}, Cas{270, e.cy, e.cx}, Cas{180, e.cx, e.cy}}) {
    SCOPED_TRACE(cas.Angle);
    auto surface = SurfaceBlanche(200, 120);
    THtmlDocument doc;
    THtmlBlock* div = Bloc(&doc, hbDiv, u" style=\"transform: rotate(" + IntToStr(cas.Angle) + u"deg)\"");
    THtmlInLine* t = Texte(div, u"Vertical");
    TypeDrawErrors erreurs;
    const TRect mesure = doc.Draw(&surface->Canvas(), TRect{0, 0, 200, 120}, TypeDrawOptions{doCalcSize}, erreurs);
    ASSERT_EQ(t->FRects.size(), 1u);
    const TRect mesuree = t->FRects[0];
    EXPECT_TRUE(Peindre(doc, *surface).Empty());
    ASSERT_EQ(t->FRects.size(), 1u);
    const TRect boite = t->FRects[0];
    EXPECT_EQ(boite, mesuree);
    EXPECT_EQ(boite, TRect::Bounds(3, 3, cas.Largeur, cas.Hauteur));
    EXPECT_GE(mesure.Bottom, boite.Bottom);
    // Ink inside the box only.
    const QImage image = ImageSurface(*surface);
    int dedans = 0, dehors = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
        (boite.Contains(TPoint{x, y}) ? dedans : dehors)++;
      }
    EXPECT_GT(dedans, 20);
    EXPECT_EQ(dehors, 0);
  }
}

TEST(HtmlMiseEnPage, LeFondEstPeintParLeProprietaireQuandIlLeDemande) {
  // The owner's callback gets the rectangle once it is filled, before the
  // text; measuring does not call it; preparing unsets the document's background.
  auto surface = SurfaceBlanche(200, 40);
  THtmlDocument doc;
  int appels = 0;
  TRect recu;
  doc.OnBackgroundReady = [&](THtmlDocument* emetteur, TCanvas* c, const TRect& r) {
    EXPECT_EQ(emetteur, &doc);
    ++appels;
    recu = r;
    c->Brush().Style = bsSolid;
    c->Brush().Color = clYellow;
    c->FillRect(r);
  };
  doc.FColors[fcsBkg] = clAqua;
  doc.SetHTMLString(u"<b>Texte sur fond jaune</b>");
  ASSERT_TRUE(doc.PrepareDocument());
  EXPECT_EQ(doc.FColors[fcsBkg], clNone);
  TypeDrawErrors erreurs;
  doc.Draw(&surface->Canvas(), TRect{0, 0, 200, 40}, TypeDrawOptions{doCalcSize}, erreurs);
  EXPECT_EQ(appels, 0);
  EXPECT_TRUE(Peindre(doc, *surface).Empty());
  EXPECT_EQ(appels, 1);
  EXPECT_EQ(recu, (TRect{0, 0, 200, 40}));
  const QImage image = ImageSurface(*surface);
  EXPECT_EQ(image.pixel(199, 39) & 0xFFFFFF, 0xFFFF00u) << "the callback's yellow";
  int sombres = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) sombres += qGray(image.pixel(x, y)) < 100;
  EXPECT_GT(sombres, 20) << "the text over it";
  // Without erasing, the callback is still called.
  doc.Draw(&surface->Canvas(), TRect{0, 0, 200, 40}, TypeDrawOptions{doDoNotEraseBkg}, erreurs);
  EXPECT_EQ(appels, 2);
}

TEST(HtmlMiseEnPage, UnNoeudRepeintSeRedessineAuMemeEndroitSansMiseEnPage) {
  // <div style="text-align: right">Un <span>lien</span> survolé</div><p>Suite</p>:
  // the span's text painted again in red where the pass put it (the line's
  // shift kept), nothing else moved.
  auto surface = SurfaceBlanche(240, 80);
  THtmlDocument doc;
  THtmlBlock* div = Bloc(&doc, hbDiv, u" style=\"text-align: right\"");
  Texte(div, u"Un ");
  THtmlInLine* span = EnLigne(div, hiSpan);
  THtmlInLine* lien = Texte(span, u"lien");
  Texte(div, u" survolé");
  THtmlInLine* suite = Texte(Bloc(&doc, hbP), u"Suite");
  EXPECT_TRUE(Peindre(doc, *surface).Empty());
  ASSERT_EQ(lien->FRects.size(), 1u);
  const TRect place = lien->FRects[0];
  const std::vector<TRect> avantSuite = suite->FRects;
  const QImage avant = ImageSurface(*surface);
  lien->FColors[fcsFont] = clRed;
  doc.ReDrawNode(lien);
  ASSERT_EQ(lien->FRects.size(), 1u);
  EXPECT_EQ(lien->FRects[0], place);
  EXPECT_EQ(suite->FRects, avantSuite);
  const QImage apres = ImageSurface(*surface);
  int rouges = 0, changesDehors = 0;
  for (int y = 0; y < apres.height(); ++y)
    for (int x = 0; x < apres.width(); ++x) {
      const QRgb p = apres.pixel(x, y);
      if (place.Contains(TPoint{x, y})) rouges += qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100;
      else changesDehors += p != avant.pixel(x, y);
    }
  EXPECT_GT(rouges, 10);
  EXPECT_EQ(changesDehors, 0);
  // A node the pass did not place is left alone.
  THtmlInLine* cache = Texte(Bloc(&doc, hbDiv, u" hidden"), u"Caché");
  doc.ReDrawNode(cache);
  EXPECT_EQ(ImageSurface(*surface), apres);
}

TEST(HtmlMiseEnPage, LesBorduresDeMiseAuPointSuiventLesRectanglesDeLaPasse) {
  // A div, a table with a cell, a text: blocks outlined in aqua, cells in
  // navy, the table by its layout; texts in lime; nothing when both are off.
  auto surface = SurfaceBlanche(300, 120);
  THtmlDocument doc;
  THtmlBlock* div = Bloc(&doc, hbDiv);
  THtmlInLine* texte = Texte(div, u"Bloc");
  THtmlBlock* table = Bloc(&doc, hbTable);
  THtmlBlock* td = Bloc(Bloc(table, hbTr), hbTd);
  Texte(td, u"Cellule");
  EXPECT_TRUE(Peindre(doc, *surface).Empty());
  const QImage peinte = ImageSurface(*surface);
  doc.ShowDebugBorders(&surface->Canvas(), false, false);
  EXPECT_EQ(ImageSurface(*surface), peinte);
  const auto couleur = [&](const QImage& i, TPoint p) { return TColor(i.pixel(p.X, p.Y) & 0xFFFFFF); };
  const auto rgb = [](TColor c) { return TColor(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)); };
  doc.ShowDebugBorders(&surface->Canvas(), true, false);
  QImage image = ImageSurface(*surface);
  ASSERT_FALSE(div->FRects.empty());
  EXPECT_EQ(couleur(image, TPoint{div->FRects[0].Left + 5, div->FRects[0].Top}), rgb(clAqua));
  ASSERT_FALSE(td->FRects.empty());
  EXPECT_EQ(couleur(image, TPoint{(td->FRects[0].Left + td->FRects[0].Right) / 2, td->FRects[0].Bottom - 1}),
            rgb(clNavy));
  ASSERT_TRUE(table->FTM);
  const TColor attendue = table->FTM->Layout == TTableManager::tlCollapsed  ? clRed
                          : table->FTM->Layout == TTableManager::tlExpanded ? clBlue
                                                                            : clGreen;
  // Its frame's bottom runs below the cells' (the measured rectangle dotted over it).
  int pointsTable = 0;
  for (int x = table->FRects[0].Left; x < table->FRects[0].Right; ++x)
    for (int y = table->FRects[0].Bottom - 2; y < table->FRects[0].Bottom; ++y)
      pointsTable += couleur(image, TPoint{x, y}) == rgb(attendue);
  EXPECT_GT(pointsTable, 10);
  ASSERT_FALSE(texte->FRects.empty());
  EXPECT_NE(couleur(image, TPoint{texte->FRects[0].Left, texte->FRects[0].Bottom - 1}), rgb(clLime));
  doc.ShowDebugBorders(&surface->Canvas(), false, true);
  image = ImageSurface(*surface);
  EXPECT_EQ(couleur(image, TPoint{texte->FRects[0].Left, texte->FRects[0].Bottom - 1}), rgb(clLime));
}

TEST(HtmlMiseEnPage, LesSaisiesSontLisseesSaufALImpression) {
  // A toggle switch is painted only anti-aliased: printing leaves its box
  // empty; a radio button is anti-aliased on screen (shades between its
  // frame and the white), plain when printing.
  struct Resultat {
    int EncreBascule = 0;
    std::set<QRgb> NuancesRadio;
  };
  const auto peindre = [](bool impression) {
    auto surface = SurfaceBlanche(200, 40);
    THtmlDocument doc;
    doc.SetHTMLString(u"<input type=\"toggleswitch\" checked> <input type=\"radio\" checked>");
    TypeDrawErrors erreurs;
    doc.Draw(&surface->Canvas(), TRect{0, 0, 200, 40},
             impression ? TypeDrawOptions{doPrintMode} : TypeDrawOptions{}, erreurs);
    EXPECT_TRUE(erreurs.Empty());
    THtmlInLine* saisies[2] = {};
    int k = 0;
    for (THtmlContent* n : doc.FlatChildNodes)
      if (TestInLineType(n, {hiInput}) && k < 2) saisies[k++] = static_cast<THtmlInLine*>(n);
    Resultat r;
    if (k < 2 || saisies[0]->FRects.empty() || saisies[1]->FRects.empty()) {
      ADD_FAILURE() << "inputs not placed";
      return r;
    }
    const QImage image = ImageSurface(*surface);
    const TRect bascule = saisies[0]->FRects[0], radio = saisies[1]->FRects[0];
    EXPECT_EQ(bascule.Width(), 2 * bascule.Height());
    for (int y = bascule.Top; y < bascule.Bottom; ++y)
      for (int x = bascule.Left; x < bascule.Right; ++x) r.EncreBascule += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    for (int y = radio.Top; y < radio.Bottom; ++y)
      for (int x = radio.Left; x < radio.Right; ++x) r.NuancesRadio.insert(image.pixel(x, y) & 0xFFFFFF);
    return r;
  };
  const Resultat ecran = peindre(false), papier = peindre(true);
  EXPECT_GT(ecran.EncreBascule, 20);
  EXPECT_EQ(papier.EncreBascule, 0);
  EXPECT_GT(ecran.NuancesRadio.size(), papier.NuancesRadio.size());
  EXPECT_GE(papier.NuancesRadio.size(), 2u);
}

// The document's margin: -1 (unset, the default) is 3 pixels, 0 none, any
// other value itself, all scaled by the zoom. "abc" is placed at the margin
// and the measured rectangle holds the text and the margin on each side.
TEST(HtmlMiseEnPage, LaMargeMoinsUnEstDeTroisPixelsEtZeroAucune) {
  EXPECT_EQ(THtmlDocument().DocMargin, -1);
  const TSize abc = MesureMiseEnPage(u"abc");
  struct Cas {
    int marge;
    float zoom;
    int pixels;
  };
  for (const Cas k : {Cas{-1, 1, 3}, Cas{0, 1, 0}, Cas{5, 1, 5}, Cas{-1, 2, 6}, Cas{0, 2, 0}, Cas{5, 2, 10}}) {
    SCOPED_TRACE(testing::Message() << "marge " << k.marge << ", zoom " << k.zoom);
    auto surface = SurfaceBlanche(300, 100);
    THtmlDocument doc;
    doc.SetZoomFactor(k.zoom);
    doc.DocMargin = k.marge;
    THtmlInLine* t = Texte(&doc, u"abc");
    EXPECT_EQ(doc.DocMarginPx(), k.pixels);
    TypeDrawErrors erreurs;
    const TRect mesure = doc.Draw(&surface->Canvas(), TRect{0, 0, 300, 100}, TypeDrawOptions{doCalcSize}, erreurs);
    Peindre(doc, *surface);
    ASSERT_EQ(t->FRects.size(), 1u);
    EXPECT_EQ(t->FRects[0].TopLeft(), (TPoint{k.pixels, k.pixels}));
    if (k.zoom == 1) EXPECT_EQ(mesure, (TRect{0, 0, abc.cx + 2 * k.pixels, abc.cy + 2 * k.pixels}));
  }
}

// A paragraph gets a blank line before and after it, except next to a
// paragraph (the previous block was a p) and in compact mode: the closing
// break follows the same rule as the opening one.
TEST(HtmlMiseEnPage, LesBlancsAutourDesParagraphes) {
  const int ligne = MesureMiseEnPage(u" ").cy + 3;  // lsTiny
  struct Cas {
    const char16_t* html;
    bool compact;
    int lignes;
  };
  const Cas cas[] = {
      {u"<p>a</p>", false, 3},                  // blank, a, blank
      {u"<p>a</p><p>b</p>", false, 4},          // blank, a, blank, b
      {u"<p>a</p><p>b</p><p>c</p>", false, 5},  // blank, a, blank, b, c
      {u"<div>x</div><p>a</p>", false, 4},      // x, blank, a, blank
      {u"<p>a</p><p>b</p>", true, 2},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(ToUtf8(k.html));
    auto surface = SurfaceBlanche(300, 200);
    THtmlDocument doc;
    doc.SetHTMLString(k.html);
    TypeDrawOptions options{doCalcSize};
    if (k.compact) options.Include(doCompactMode);
    TypeDrawErrors erreurs;
    const TRect r = doc.Draw(&surface->Canvas(), TRect{0, 0, 300, 200}, options, erreurs);
    EXPECT_EQ(r.Bottom, 2 * 3 + k.lignes * ligne);
  }
}

namespace {

// The pixels of the surface inside a rectangle that are light (all channels
// above 200) and dark (all below 60).
std::pair<int, int> ClairsEtSombres(TBitmap& surface, const TRect& r) {
  const QImage image = ImageSurface(surface);
  int clairs = 0, sombres = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200) ++clairs;
      if (qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60) ++sombres;
    }
  return {clairs, sombres};
}

struct ThemeSombreHtml {
  ThemeSombreHtml() { OptionsLibrairies.GestionThemesVCL.ModeSombre = true; }
  ~ThemeSombreHtml() { OptionsLibrairies.GestionThemesVCL.ModeSombre = false; }
};

}  // namespace

// Colours follow the theme by default: in the dark theme the background is
// black and the text white; with CouleursAuto off, or printing (the paper is
// white), the fixed colours: black on white. In the light theme text directly
// under the document stays dark (it is not a selected document).
TEST(HtmlMiseEnPage, LesCouleursSuiventLeThemeSaufALImpression) {
  struct Cas {
    const char* nom;
    bool sombre, automatiques, impression, texteClair;
  };
  const Cas cas[] = {
      {"sombre, automatiques", true, true, false, true},
      {"sombre, fixes", true, false, false, false},
      {"sombre, impression", true, true, true, false},
      {"clair, automatiques", false, true, false, false},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    std::unique_ptr<ThemeSombreHtml> theme;
    if (k.sombre) theme = std::make_unique<ThemeSombreHtml>();
    auto surface = SurfaceBlanche(200, 60);
    THtmlDocument doc;
    EXPECT_TRUE(doc.CouleursAuto());
    if (!k.automatiques) doc.SetCouleursAuto(false);
    doc.SetDefaultFont(u"Arial", 16, {fsBold});
    THtmlInLine* t = Texte(&doc, u"MMMM");
    TypeDrawErrors erreurs;
    doc.Draw(&surface->Canvas(), TRect{0, 0, 200, 60}, k.impression ? TypeDrawOptions{doPrintMode} : TypeDrawOptions{},
             erreurs);
    ASSERT_EQ(t->FRects.size(), 1u);
    const auto [clairs, sombres] = ClairsEtSombres(*surface, t->FRects[0]);
    // The text's strokes and the background around them, of opposite shades.
    EXPECT_GT(clairs, 20);
    EXPECT_GT(sombres, 20);
    const auto [fondClair, fondSombre] = ClairsEtSombres(*surface, TRect{0, 50, 200, 60});
    EXPECT_EQ(fondClair > 0, !k.texteClair);
    EXPECT_EQ(fondSombre > 0, k.texteClair);
  }
}

TEST(HtmlMiseEnPage, UnCheminSeCoupeApresSesBarresOuResteEntierSurSaLigne) {
  // A path (a word with a "/") wider than a line breaks after its "/", never
  // after a "-" or a "." inside it ("norvane-console" was cut there); one
  // that fits on a line goes there whole. Elsewhere a "-" still breaks a
  // word at the end of a full line.
  const int marge = 3;
  const String chemin = u"/home/claire.martin/projets/norvane-console/build/racine/CommonAppData/Norvane/TESSARO/"
                        u"SERVICEWEB/";
  const String court = u"/srv/norvane-console/";
  struct Cas {
    const char* Nom;
    String Texte;
    int Largeur;                      // of the line, between the margins
    std::vector<String> Entiers;      // each on one line
    String Chemin;                    // broken only after its "/"
    std::vector<String> Lignes;       // the lines expected, when given
  };
  const std::vector<Cas> cas = {
      {"long path", u"Le dossier « " + chemin + u" » n'a pas pu être ouvert : ouvrez-le depuis un terminal.", 260,
       {u"norvane-console/", u"claire.martin/", u"CommonAppData/"}, chemin, {}},
      {"short path", u"Le dossier « " + court + u" » n'a pas pu être ouvert.",
       MesureMiseEnPage(u"Le dossier « /srv/norvane-").cx + 2, {court}, court, {}},
      {"hyphen", u"Un texte anti-virus", MesureMiseEnPage(u"Un texte anti-").cx + 2, {}, String(),
       {u"Un texte anti-", u"virus"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const int largeur = c.Largeur + 2 * marge;
    auto surface = SurfaceBlanche(largeur, 400);
    THtmlDocument doc;
    THtmlInLine* t = Texte(Bloc(&doc, hbDiv), c.Texte);
    TypeDrawErrors erreurs;
    doc.Draw(&surface->Canvas(), TRect{0, 0, largeur, 400}, TypeDrawOptions{doCalcSize}, erreurs);
    const std::vector<TRect> mesures = t->FRects;
    doc.Draw(&surface->Canvas(), TRect{0, 0, largeur, 400}, TypeDrawOptions{doViewerMode}, erreurs);
    ASSERT_TRUE(erreurs.Empty());
    EXPECT_EQ(t->FRects, mesures) << "measured and painted alike";
    ASSERT_EQ(t->FRects.size(), t->FTextArray.size());
    // The lines as placed: the words that share a top, in order.
    std::vector<String> lignes;
    int haut = -1;
    for (size_t k = 0; k < t->FRects.size(); ++k) {
      EXPECT_LE(t->FRects[k].Right, largeur - marge) << ToUtf8(t->FTextArray[k]);
      if (t->FRects[k].Top != haut) lignes.emplace_back();
      haut = t->FRects[k].Top;
      lignes.back() += t->FTextArray[k];
    }
    String tout;
    for (const String& l : lignes) tout += l;
    EXPECT_EQ(tout, c.Texte);
    std::string vues;
    for (const String& l : lignes) vues += "[" + ToUtf8(l) + "] ";
    SCOPED_TRACE(vues);
    for (const String& entier : c.Entiers)
      EXPECT_TRUE(std::any_of(lignes.begin(), lignes.end(),
                              [&](const String& l) { return l.find(entier) != String::npos; }))
          << ToUtf8(entier) << " is cut";
    if (!c.Chemin.empty()) {
      const size_t debut = c.Texte.find(c.Chemin), fin = debut + c.Chemin.size();
      size_t position = 0;
      for (size_t k = 0; k + 1 < lignes.size(); ++k) {
        position += lignes[k].size();
        if (position > debut && position < fin) EXPECT_EQ(c.Texte[position - 1], u'/') << ToUtf8(lignes[k]);
      }
    }
    if (!c.Lignes.empty()) EXPECT_EQ(lignes, c.Lignes);
  }
}
