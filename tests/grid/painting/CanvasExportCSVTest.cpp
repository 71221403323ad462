// The recording canvas: texts joined for the copy, the extent of a drawing
// measured for column widths, pictures remembered and, as resource
// pictures, placed as elements of the cell information; HTML switching the
// record to HTML; nothing ever painted. No window is needed.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <vector>

#include "drawing/html/NVHTMLUtils.h"
#include "drawing/images/NVPNGImage.h"
#include "drawing/painting/NVDrawTypes.h"
#include "grid/painting/CanvasExportCSV.h"
#include "platform/forms/graphics/Bitmap.h"
#include "tests/drawing/images/EssaiImages.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// The grid's canvas the recording canvas takes as its model: a bitmap's,
// white, with the lists' font.
struct ModeleEnregistrement {
  TBitmap bitmap;
  ModeleEnregistrement() {
    bitmap.SetSize(300, 40);
    bitmap.Canvas().Font().SetName(u"Arial");
    bitmap.Canvas().Font().SetSize(9);
    bitmap.Canvas().Brush().Color = clWhite;
    bitmap.Canvas().FillRect(TRect{0, 0, 300, 40});
  }
  TCanvas& Canvas() { return bitmap.Canvas(); }
  // A text's size with the model's font as it is at the recording's creation.
  TSize Mesure(StringView texte) { return bitmap.Canvas().TextExtent(texte); }
};

std::unique_ptr<TBitmap> BitmapEnregistre(int largeur, int hauteur) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(largeur, hauteur);
  return b;
}

// A resource picture of the program, 16 x 16.
std::vector<TypeRessource> RessourcesPngEnregistrees() {
  QImage carre(16, 16, QImage::Format_ARGB32);
  carre.fill(qRgb(0, 128, 0));
  const std::vector<uint8_t> png = essai_images::Enregistrer(carre, "PNG");
  return {TypeRessource{u"RCDATA", u"PastilleGauche", 0, png}, TypeRessource{u"RCDATA", u"PastilleDroite", 0, png},
          TypeRessource{u"RCDATA", u"PastilleEtiree", 0, png}};
}

}  // namespace

TEST(CanvasExportCSV, EnCsvLesTextesSontNettoyesEtJointsParUnEspace) {
  ModeleEnregistrement modele;
  TCanvasExportCSV c(modele.Canvas(), 4, 2, meCSV);
  EXPECT_EQ(c.ModeExport(), meCSV);
  EXPECT_EQ(c.CellPadding(), 4);
  EXPECT_EQ(c.PicPadding(), 2);
  struct Cas {
    std::vector<const char16_t*> textes;
    const char16_t* attendu;
  } cas[] = {
      {{u"  a ", u"b"}, u"a b"},
      {{u"   "}, u""},
      {{u""}, u""},
      {{u"", u"x"}, u"x"},
      {{u"a", u" \t ", u"b"}, u"a b"},
      {{u"\ta\r\n", u" b  c "}, u"a b  c"},
      {{u"un", u"deux", u"trois"}, u"un deux trois"},
  };
  for (const Cas& k : cas) {
    c.PrepareNextCellExportCSV(TRect{10, 0, 110, 20});
    for (const char16_t* t : k.textes) {
      // Nothing is measured in this mode.
      EXPECT_EQ(c.AjouterTexte(14, 2, t), TSize{});
    }
    EXPECT_EQ(c.GetTexte(), k.attendu);
    EXPECT_EQ(c.GetWidth(), -10);
  }

  // Every text operation of the canvas records, in the order drawn.
  c.PrepareNextCellExportCSV(TRect{0, 0, 100, 20});
  c.TextOut(3, 2, u" 1 ");
  c.TextRect(TRect{0, 0, 100, 20}, 50, 4, u"2");
  TRect r{0, 0, 100, 20};
  String trois = u"3";
  c.TextRect(r, trois, TTextFormat{tfSingleLine, tfRight});
  c.TextRect(TRect{0, 0, 100, 20}, u"4", taCenter);
  EXPECT_EQ(c.GetTexte(), u"1 2 3 4");
  // The next cell starts empty.
  c.PrepareNextCellExportCSV(TRect{100, 0, 200, 20});
  EXPECT_EQ(c.GetTexte(), u"");
  c.TextOut(104, 2, u"b");
  EXPECT_EQ(c.GetTexte(), u"b");
}

TEST(CanvasExportCSV, UneCelluleOuRienNAEteDessineALaLargeurMoinsSaGauche) {
  ModeleEnregistrement modele;
  for (TModeExport mode : {meCSV, meCalcSize, meCalcInfoCell, meInfosCell}) {
    TCanvasExportCSV c(modele.Canvas(), 4, 2, mode);
    // A cell with content first: the next one forgets it.
    c.PrepareNextCellExportCSV(TRect{0, 0, 100, 20});
    c.TextOut(4, 2, u"contenu");
    for (int gauche : {0, 100, 257}) {
      c.PrepareNextCellExportCSV(TRect{gauche, 20, gauche + 80, 40});
      EXPECT_EQ(c.GetWidth(), -gauche) << static_cast<int>(mode) << " " << gauche;
      EXPECT_EQ(c.GetTexte(), u"");
      EXPECT_EQ(c.Graphic(), nullptr);
    }
  }
}

TEST(CanvasExportCSV, EnCalcSizeLEtendueSuitLesTextesSurUneLigne) {
  ModeleEnregistrement modele;
  const TSize a = modele.Mesure(u"Alpha"), b = modele.Mesure(u"Bêta long");
  ASSERT_GT(a.cx, 0);
  ASSERT_GT(b.cx, 0);
  TCanvasExportCSV c(modele.Canvas(), 4, 2, meCalcSize);
  const int zero = c.TextHeight(u"0");
  EXPECT_EQ(zero, modele.Mesure(u"0").cy);

  // One text from the cell's margin: its width plus the margin.
  c.PrepareNextCellExportCSV(TRect{40, 0, 200, 20});
  EXPECT_EQ(c.AjouterTexte(44, 2, u"  Alpha "), a);
  EXPECT_EQ(c.GetWidth(), a.cx + 4);
  // Texts are measured, not kept.
  EXPECT_EQ(c.GetTexte(), u"");

  // Two texts at one place: as wide as both plus the height of "0".
  c.PrepareNextCellExportCSV(TRect{40, 0, 200, 20});
  c.TextOut(44, 2, u"Alpha");
  c.TextOut(44, 2, u"Bêta long");
  EXPECT_EQ(c.GetWidth(), 4 + a.cx + b.cx + zero);

  // Side by side: from the left of the first to the right of the second.
  c.PrepareNextCellExportCSV(TRect{40, 0, 200, 20});
  c.TextOut(44, 2, u"Alpha");
  c.TextOut(44 + a.cx + 10, 2, u"Bêta long");
  EXPECT_EQ(c.GetWidth(), 4 + a.cx + 10 + b.cx);

  // The second on the left of the first: the rightmost edge still counts
  // from the cell's left.
  c.PrepareNextCellExportCSV(TRect{0, 0, 200, 20});
  c.TextOut(100, 2, u"Alpha");
  c.TextOut(100 - b.cx - 5, 2, u"Bêta long");
  EXPECT_EQ(c.GetWidth(), 100 + a.cx);

  // A text drawn in a rectangle counts from the rectangle's left, wherever
  // it is placed in it; blanks are not measured.
  c.PrepareNextCellExportCSV(TRect{40, 0, 200, 20});
  c.TextRect(TRect{44, 0, 200, 20}, u"Alpha", taRightJustify);
  c.TextOut(60, 2, u"    ");
  EXPECT_EQ(c.GetWidth(), 4 + a.cx);
  EXPECT_EQ(c.AjouterTexte(60, 2, u" "), TSize{});
}

TEST(CanvasExportCSV, LesImagesSontMesureesAvecLeurEcartEtLaDerniereRetenue) {
  ModeleEnregistrement modele;
  const auto image = BitmapEnregistre(16, 12);
  const auto autre = BitmapEnregistre(30, 30);
  const TSize a = modele.Mesure(u"Alpha");

  TCanvasExportCSV c(modele.Canvas(), 4, 2, meCalcSize);
  // Drawn at its size: its width and the gap after a picture.
  c.PrepareNextCellExportCSV(TRect{20, 0, 200, 20});
  c.Draw(24, 4, image.get());
  EXPECT_EQ(c.GetWidth(), 4 + 16 + 2);
  EXPECT_EQ(c.Graphic(), image.get());
  // A text just after it (touching, not over it).
  c.TextOut(24 + 18, 2, u"Alpha");
  EXPECT_EQ(c.GetWidth(), 4 + 18 + a.cx);

  // Stretched: the target rectangle, without the gap; the opacity changes nothing.
  c.PrepareNextCellExportCSV(TRect{20, 0, 200, 20});
  c.StretchDraw(TRect{24, 2, 34, 12}, image.get());
  EXPECT_EQ(c.GetWidth(), 4 + 10);
  c.Draw(40, 2, autre.get(), 128);
  EXPECT_EQ(c.GetWidth(), 40 + 30 + 2 - 20);
  EXPECT_EQ(c.Graphic(), autre.get());

  // Through the drawing base's picture painter: at its size in a wide cell,
  // stretched into a small one.
  c.PrepareNextCellExportCSV(TRect{20, 0, 200, 20});
  DrawGraphicInRect(c, TRect{24, 0, 200, 20}, image.get(), 0, 2);
  EXPECT_EQ(c.GetWidth(), 4 + 16 + 2);
  c.PrepareNextCellExportCSV(TRect{20, 0, 30, 8});
  DrawGraphicInRect(c, TRect{20, 0, 30, 8}, image.get(), 0, 2);
  EXPECT_LT(c.GetWidth(), 16);
  EXPECT_GT(c.GetWidth(), 0);

  // No picture: remembered as none, nothing measured.
  c.PrepareNextCellExportCSV(TRect{20, 0, 200, 20});
  c.Draw(24, 4, image.get());
  c.Draw(60, 4, nullptr);
  EXPECT_EQ(c.Graphic(), nullptr);
  EXPECT_EQ(c.GetWidth(), 4 + 16 + 2);

  // In the copy the last picture is remembered, nothing measured.
  TCanvasExportCSV csv(modele.Canvas(), 4, 2, meCSV);
  csv.PrepareNextCellExportCSV(TRect{20, 0, 200, 20});
  csv.Draw(24, 4, image.get());
  csv.StretchDraw(TRect{24, 2, 34, 12}, autre.get());
  EXPECT_EQ(csv.Graphic(), autre.get());
  EXPECT_EQ(csv.GetWidth(), -20);
  EXPECT_FALSE(csv.InfoCell().Initialized());
}

TEST(CanvasExportCSV, UnPngAvantToutTexteDevientUnElementDeGaucheApresUnTexteDeDroite) {
  essai_images::RessourcesEssai ressources(RessourcesPngEnregistrees());
  const std::unique_ptr<TNVPngImage> gauche = LoadPngFromResource(u"PastilleGauche");
  const std::unique_ptr<TNVPngImage> droite = LoadPngFromResource(u"PastilleDroite");
  const std::unique_ptr<TNVPngImage> etiree = LoadPngFromResource(u"PastilleEtiree");
  ASSERT_EQ(gauche->FNomRessource, u"PastilleGauche");
  ASSERT_EQ(gauche->Width(), 16);
  const auto simple = BitmapEnregistre(16, 16);
  ModeleEnregistrement modele;
  const TSize t = modele.Mesure(u"Texte");

  TCanvasExportCSV c(modele.Canvas(), 4, 2, meCalcInfoCell);
  EXPECT_FALSE(c.InfoCell().Initialized());
  c.PrepareNextCellExportCSV(TRect{0, 0, 200, 20});
  DrawGraphicInRect(c, TRect{4, 0, 200, 20}, gauche.get(), 0, 2);
  c.TextOut(4 + 18, 2, u"Texte");
  c.Draw(4 + 18 + t.cx + 4, 2, droite.get());
  // A picture that is not a resource picture places nothing.
  c.Draw(150, 2, simple.get());

  const TypeInfosCell& info = c.InfoCell();
  EXPECT_EQ(info.DrawCell(), dwCustom);
  ASSERT_EQ(info.LeftElementInfos().size(), 1u);
  ASSERT_EQ(info.RightElementInfos().size(), 1u);
  EXPECT_TRUE(info.CenterElementInfos().empty());
  const TElementInfo& g = info.LeftElementInfos()[0];
  EXPECT_EQ(g.FKind, pkPng);
  EXPECT_EQ(g.FText, u"PastilleGauche");
  EXPECT_EQ(g.FHint, u"");
  EXPECT_EQ(g.FVAlign, taVerticalCenter);
  EXPECT_EQ(info.RightElementInfos()[0].FText, u"PastilleDroite");
  EXPECT_EQ(info.RightElementInfos()[0].FKind, pkPng);
  EXPECT_EQ(c.GetTexte(), u"Texte");
  EXPECT_EQ(c.Graphic(), simple.get());
  // Measured: up to the plain picture and its gap.
  EXPECT_EQ(c.GetWidth(), 150 + 16 + 2);

  // A stretched resource picture before any text of the next cell: on the
  // left too (the cell information carries over from cell to cell).
  c.PrepareNextCellExportCSV(TRect{200, 0, 300, 20});
  c.StretchDraw(TRect{204, 2, 214, 12}, etiree.get());
  EXPECT_EQ(c.GetWidth(), 14);
  ASSERT_EQ(c.InfoCell().LeftElementInfos().size(), 2u);
  EXPECT_EQ(c.InfoCell().LeftElementInfos()[1].FText, u"PastilleEtiree");

  // Measuring places them too; the texts are not kept there, so every
  // resource picture goes on the left.
  TCanvasExportCSV mesure(modele.Canvas(), 4, 2, meCalcSize);
  mesure.PrepareNextCellExportCSV(TRect{0, 0, 200, 20});
  mesure.TextOut(4, 2, u"Texte");
  mesure.Draw(4 + t.cx + 4, 2, droite.get());
  ASSERT_EQ(mesure.InfoCell().LeftElementInfos().size(), 1u);
  EXPECT_EQ(mesure.InfoCell().LeftElementInfos()[0].FText, u"PastilleDroite");

  // The copy and the statistics remember the picture only.
  for (TModeExport mode : {meCSV, meInfosCell}) {
    TCanvasExportCSV autre(modele.Canvas(), 4, 2, mode);
    autre.PrepareNextCellExportCSV(TRect{0, 0, 200, 20});
    autre.Draw(4, 2, gauche.get());
    EXPECT_EQ(autre.Graphic(), gauche.get());
    EXPECT_FALSE(autre.InfoCell().Initialized());
  }
}

TEST(CanvasExportCSV, EnInfoCellLesTextesSontMesuresEtLeHtmlBasculeLEnregistrement) {
  ModeleEnregistrement modele;
  const TSize a = modele.Mesure(u"a & b");
  const TSize c2 = modele.Mesure(u"c");

  // Plain texts: kept, joined and measured.
  TCanvasExportCSV c(modele.Canvas(), 4, 2, meCalcInfoCell);
  c.PrepareNextCellExportCSV(TRect{0, 0, 200, 20});
  EXPECT_EQ(c.AjouterTexte(4, 2, u" a & b "), a);
  c.TextOut(4 + a.cx + 6, 2, u"c");
  EXPECT_EQ(c.GetTexte(), u"a & b c");
  EXPECT_EQ(c.GetWidth(), 4 + a.cx + 6 + c2.cx);
  EXPECT_FALSE(c.InfoCell().Initialized());

  // HTML drawn: the cell becomes an HTML cell of that source, what was kept
  // is escaped once, texts after it are escaped and no longer measured; the
  // text carries the marker and the extent's width.
  c.PrepareNextCellExportCSV(TRect{0, 0, 200, 20});
  c.TextOut(4, 2, u"a & b");
  c.AjouterHtml(u"<b>x</b>");
  EXPECT_EQ(c.AjouterTexte(100, 2, u"c<d"), TSize{});
  c.TextOut(120, 2, u"l1\r\nl2");
  EXPECT_EQ(c.GetTexte(), String(kMarqueurHtml) + u"[" + IntToStr(a.cx) + u"]a &amp; b <b>x</b> c&lt;d l1<br />l2");
  EXPECT_EQ(c.InfoCell().DrawCell(), dwHtml);
  EXPECT_EQ(c.InfoCell().Texte(), u"<b>x</b>");
  EXPECT_EQ(c.GetWidth(), 4 + a.cx);
  // Drawn again: not escaped twice.
  c.AjouterHtml(u"<i>y</i>");
  EXPECT_EQ(c.InfoCell().Texte(), u"<i>y</i>");
  EXPECT_EQ(c.GetTexte(),
            String(kMarqueurHtml) + u"[" + IntToStr(a.cx) + u"]a &amp; b <b>x</b> c&lt;d l1<br />l2 <i>y</i>");

  // The record stays HTML in the following cells.
  c.PrepareNextCellExportCSV(TRect{0, 20, 200, 40});
  c.TextOut(4, 22, u"e>f");
  EXPECT_EQ(c.GetTexte(), String(kMarqueurHtml) + u"[0]e&gt;f");
  EXPECT_EQ(c.GetWidth(), 0);

  // HTML is recorded in this mode only.
  for (TModeExport mode : {meCSV, meCalcSize, meInfosCell}) {
    TCanvasExportCSV autre(modele.Canvas(), 4, 2, mode);
    autre.PrepareNextCellExportCSV(TRect{0, 0, 200, 20});
    autre.TextOut(4, 2, u"a & b");
    autre.AjouterHtml(u"<b>x</b>");
    EXPECT_EQ(autre.GetTexte(), mode == meCSV ? u"a & b" : u"");
    EXPECT_FALSE(autre.InfoCell().Initialized());
  }
}

TEST(CanvasExportCSV, EnInfosCellRienNEstEnregistreQueLaDerniereImage) {
  ModeleEnregistrement modele;
  const auto image = BitmapEnregistre(16, 16);
  TCanvasExportCSV c(modele.Canvas(), 4, 2, meInfosCell);
  c.PrepareNextCellExportCSV(TRect{30, 0, 200, 20});
  EXPECT_EQ(c.AjouterTexte(34, 2, u"texte"), TSize{});
  c.TextRect(TRect{34, 0, 200, 20}, u"autre", taLeftJustify);
  c.Draw(34, 2, image.get());
  EXPECT_EQ(c.GetTexte(), u"");
  EXPECT_EQ(c.GetWidth(), -30);
  EXPECT_EQ(c.Graphic(), image.get());
  EXPECT_FALSE(c.InfoCell().Initialized());
}

TEST(CanvasExportCSV, LaPoliceDeCreationRevientAChaqueCelluleEtSertAMesurer) {
  ModeleEnregistrement modele;
  const TSize normal = modele.Mesure(u"Largeur");
  TCanvasExportCSV c(modele.Canvas(), 4, 2, meCalcSize);
  EXPECT_TRUE(c.Font().SameAs(modele.Canvas().Font()));
  const TFont creation = c.Font();

  // A painter changes the font of the cell: the next cell has the font of creation again.
  c.PrepareNextCellExportCSV(TRect{0, 0, 200, 20});
  c.Font().SetStyle(TFontStyles{fsBold});
  c.Font().SetSize(20);
  c.Font().SetName(u"Courier New");
  // Measured with the font of creation, and the model's font is given it back.
  modele.Canvas().Font().SetName(u"Times New Roman");
  modele.Canvas().Font().SetSize(14);
  EXPECT_EQ(c.TextExtent(u"Largeur"), normal);
  EXPECT_EQ(c.TextWidth(u"Largeur"), normal.cx);
  EXPECT_EQ(modele.Canvas().Font().Name(), u"Arial");
  EXPECT_EQ(modele.Canvas().Font().Size(), 9);
  c.PrepareNextCellExportCSV(TRect{0, 0, 200, 20});
  EXPECT_TRUE(c.Font().SameAs(creation));
}

TEST(CanvasExportCSV, RienNEstJamaisPeint) {
  ModeleEnregistrement modele;
  const auto image = BitmapEnregistre(16, 16);
  image->Canvas().Brush().Color = clRed;
  image->Canvas().FillRect(TRect{0, 0, 16, 16});
  for (TModeExport mode : {meCSV, meCalcSize, meCalcInfoCell, meInfosCell}) {
    TCanvasExportCSV c(modele.Canvas(), 4, 2, mode);
    c.PrepareNextCellExportCSV(TRect{0, 0, 300, 40});
    c.Brush().Color = clBlack;
    c.FillRect(TRect{0, 0, 300, 40});
    c.Rectangle(2, 2, 50, 30);
    c.MoveTo(0, 0);
    c.LineTo(100, 30);
    c.Ellipse(TRect{10, 10, 40, 30});
    c.TextOut(4, 4, u"texte");
    c.Draw(60, 4, image.get());
    c.StretchDraw(TRect{80, 0, 120, 40}, image.get());
    TRect r{0, 0, 300, 40};
    c.DrawText(u"encore", r, 0);
    c.SetPixel(5, 5, clBlack);
    // No device was ever made; the lines and fills recorded nothing.
    EXPECT_FALSE(c.HandleAllocated());
    EXPECT_EQ(c.Handle(), 0u);
    EXPECT_EQ(c.Pixel(5, 5), clNone);
    EXPECT_EQ(c.GetTexte(), mode == meCSV || mode == meCalcInfoCell ? u"texte" : u"");
  }
  // The model, which only measures, is left as it was.
  for (int y = 0; y < 40; y += 3)
    for (int x = 0; x < 300; x += 7) ASSERT_EQ(modele.Canvas().Pixel(x, y), clWhite) << x << "," << y;
}
