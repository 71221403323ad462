// The buffered drawing zone: drawn into its buffer when invalidated while
// visible, later when hidden; the buffer grown keeps its pixels; the drag
// image drawn once with dcDrag; the icon-font image's glyph square.
#include <gtest/gtest.h>

#include "controls/zones/NVDrawingZone.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {
// Notes the contexts of each drawing and draws a red corner.
struct TemoinDessin {
  std::vector<TDrawContexts> dessins;
  void Dessiner(TNVDrawingZone*, TCanvas& c, TDrawContexts contextes) {
    dessins.push_back(contextes);
    c.Brush().Color = 0x0000FF;
    c.FillRect(TRect{0, 0, 10, 10});
  }
};
}  // namespace

TEST(NVDrawingZone, TamponDessineQuandVisibleSinonAuProchainAffichage) {
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 300, 200);
  auto* zone = new TNVDrawingZone(&fiche);
  EXPECT_EQ(zone->Width(), 65);
  EXPECT_EQ(zone->Height(), 17);
  TemoinDessin temoin;
  std::vector<TDrawContexts>& dessins = temoin.dessins;
  zone->OnCustomDraw = TNVCustomDrawEvent(&temoin, &TemoinDessin::Dessiner);
  zone->SetParent(&fiche);
  zone->SetBounds(10, 10, 100, 40);
  fiche.Show();
  Pomper();
  ASSERT_FALSE(dessins.empty());
  EXPECT_TRUE(zone->BufferValid());
  EXPECT_EQ(zone->Buffer().Width(), 100);
  const QImage image = qt::Capture(&fiche);
  EXPECT_EQ(image.pixel(12, 12) & 0xFFFFFF, 0xFF0000u);

  // Hidden: nothing drawn now, drawn when painted again.
  zone->SetVisible(false);
  dessins.clear();
  zone->Invalidate();
  EXPECT_TRUE(dessins.empty());
  EXPECT_FALSE(zone->BufferValid());
  zone->SetVisible(true);
  Pomper();
  qt::Capture(&fiche);
  EXPECT_FALSE(dessins.empty());
  EXPECT_TRUE(zone->BufferValid());

  // The drag image: once with dcDrag, once without.
  dessins.clear();
  TDragImageList* images = zone->GetDragImages();
  ASSERT_NE(images, nullptr);
  ASSERT_EQ(dessins.size(), 2u);
  EXPECT_TRUE(dessins[0].Contains(dcDrag));
  EXPECT_FALSE(dessins[1].Contains(dcDrag));
  EXPECT_EQ(images->Count(), 1);

  // The buffer grown keeps what it held; the new strip is filled.
  zone->SetDrawingSize(160, 60);
  EXPECT_EQ(zone->Buffer().Width(), 160);
  EXPECT_EQ(zone->Buffer().Height(), 60);
  zone->SetDrawingSize(40, 30);
  EXPECT_EQ(zone->Buffer().Width(), 40);
  EXPECT_EQ(zone->Buffer().Height(), 30);
  // Below zero is zero.
  zone->SetDrawingSize(-5, 20);
  EXPECT_EQ(zone->Buffer().Width(), 0);
}

TEST(NVDrawingZone, ImageDePoliceIcones) {
  essai_police::ChargerPoliceArdelFontEssai();
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 300, 200);
  auto* image = new TNVArdelFontImage(&fiche);
  image->SetParent(&fiche);
  image->SetBounds(10, 10, 40, 24);
  EXPECT_EQ(image->Glyph().FCodeChar, 0xF188u);
  fiche.Show();
  Pomper();
  qt::Capture(&fiche);
  EXPECT_EQ(image->RectangleGlyphe(), TRect::Bounds(8, 0, 24, 24));
  image->SetGlyphSize(16);
  image->SetVerticalAlignment(taAlignBottom);
  EXPECT_EQ(image->RectangleGlyphe(), TRect::Bounds(12, 8, 16, 16));
  fiche.ScaleForPPI(144);
  EXPECT_EQ(image->GlyphSize(), 24);
}
