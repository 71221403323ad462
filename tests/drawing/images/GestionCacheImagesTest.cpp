// The named image cache: keys, loading once, treatments, replacement texts,
// the purge, the img tags it writes, its publication in the extension
// dictionary; and a picture made from the clipboard's bitmap.
#include <gtest/gtest.h>

#include <QImage>

#include "drawing/images/ImplGestionCacheImages.h"
#include "drawing/images/NVClipboard.h"
#include "foundation/diagnostics/Debogage.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/Clipboard.h"
#include "serialisation/documents/CodageBase64.h"
#include "tests/drawing/images/EssaiImages.h"

using namespace forms;
using namespace essai_images;

namespace {

// A square of one colour: any pixel away from a drawn frame identifies the picture.
QImage CarreUni(int cote, QRgb couleur) {
  QImage image(cote, cote, QImage::Format_RGB32);
  image.fill(couleur);
  return image;
}

// A null picture, or one that isn't a PNG, gives clNone instead of a crash, so the comparison that
// called it fails with a readable value.
TColor PixelCache(TGraphic* image, int x, int y) {
  auto* png = dynamic_cast<TPngImage*>(image);
  if (!png) return clNone;
  // Four bytes per pixel in the order blue, green, red: for x = 2 the pixel starts at byte 8, and
  // p[2] is its red.
  const uint8_t* p = png->ScanLine(y) + 4 * x;
  return RGB(p[2], p[1], p[0]);
}

// The check marks of the screens among the program's resources.
std::vector<TypeRessource> RessourcesCoches() {
  // The sides are 6, 5 and 8 pixels, so the width alone tells which resource a picture came from.
  return {TypeRessource{u"RCDATA", u"CocheVerte", 0, Enregistrer(CarreUni(6, qRgb(0, 160, 0)), "PNG")},
          TypeRessource{u"RCDATA", u"CocheGrise", 0, Enregistrer(CarreUni(5, qRgb(128, 128, 128)), "PNG")},
          TypeRessource{u"RCDATA", u"Logo", 0, Enregistrer(CarreUni(8, qRgb(0, 0, 255)), "PNG")}};
}

// A treatment that frames the picture in one colour, loaded from another resource.
class TTraitementCadreEssai : public TAvecInterfaces<TObjetInterfacable, ITraitementImage> {
  NV_CLASSE(TTraitementCadreEssai, TObjetInterfacable);

 public:
  TTraitementCadreEssai(TColor couleur, String source) : TAvecInterfaces(true), FCouleur(couleur), FSource(std::move(source)) {}
  // Only the outline is painted, so a corner shows the treatment and the inside still shows the
  // source. The counter reveals a treatment run more than once.
  void Executer(const TRect& rect, TCanvas& canvas) override {
    canvas.Brush().Color = FCouleur;
    canvas.FrameRect(rect);
    ++FExecutions;
  }
  // The cache loads the picture from this name instead of the one it was asked for.
  String GetNomRessource() override { return FSource; }
  TColor FCouleur;
  String FSource;
  int FExecutions = 0;
};

// The tracer on for the length of a scope.
struct TraceurEssai {
  // The recorded names are cleared once the tracer is on, so the lists hold only what is drawn or
  // requested within the scope.
  TraceurEssai() {
    TOptionsDebogage o = OptionsDebogage();
    o.EspionStructureNorvane = true;
    DefinirOptionsDebogage(o);
    TDebuggerListeImage::Reset();
  }
  ~TraceurEssai() {
    // The options end at their defaults, whatever they were on entry.
    DefinirOptionsDebogage(TOptionsDebogage());
    TDebuggerListeImage::Reset();
  }
};

}  // namespace

TEST(GestionCacheImages, LaCleEtLaBaliseImgDUneImageNommee) {
  // A first argument of 1 adds the language to the keys; a second of true makes the tags carry the
  // picture itself instead of its resource name.
  RefPtr<TGestionCacheImages> cache = New<TGestionCacheImages>(0, false);
  // The key is the picture class's name, "-#", then the resource name. Treatments and the purge
  // list must use this exact form.
  EXPECT_EQ(cache->GetCleCache(u"CocheVerte"), u"TNVPngImage-#CocheVerte");
  // Margins come as left, top, right, bottom and are written top first: {1, 2, 3, 4} gives 2 3 4
  // 1. An empty title or id and null margins leave their attribute out, whereas a single non-zero
  // side writes all four.
  const struct {
    TRect marges;
    const char16_t* titre;
    const char16_t* id;
    const char16_t* attendu;
  } cas[] = {
      {TRect{1, 2, 3, 4}, u"", u"", u"<img style=\"margin: 2px 3px 4px 1px;\"  resourceid=\"CocheVerte\"/>"},
      {TRect{}, u"", u"", u"<img  resourceid=\"CocheVerte\"/>"},
      {TRect{0, 0, 0, 5}, u"Coché", u"c1",
       u"<img id=\"c1\" title=\"Coché\" style=\"margin: 0px 0px 5px 0px;\"  resourceid=\"CocheVerte\"/>"},
      // The title is made safe for an attribute: escaped, control characters removed.
      {TRect{}, u"a \"b\"\t<c> & d\n", u"",
       u"<img title=\"a &quot;b&quot;&lt;c&gt; &amp; d\"  resourceid=\"CocheVerte\"/>"},
  };
  for (const auto& c : cas) EXPECT_EQ(cache->GetHtmlImg(u"CocheVerte", c.marges, c.titre, c.id), c.attendu);
  // Naming the image loads nothing.
  EXPECT_EQ(cache->NombreImages(), 0);
}

TEST(GestionCacheImages, UneImageChargeeUneFoisEtSesTextesDeRemplacement) {
  RessourcesEssai ressources(RessourcesCoches());
  RefPtr<TGestionCacheImages> cache = New<TGestionCacheImages>(0, false);
  TGraphic* verte = cache->GetImage(u"CocheVerte");
  ASSERT_NE(verte, nullptr);
  EXPECT_EQ(verte->Width(), 6);
  EXPECT_EQ(PixelCache(verte, 2, 2), RGB(0, 160, 0));
  {
    // The second request is the same object, and reaches the developer tracer.
    TraceurEssai traceur;
    // The picture was loaded before the tracer came on, so the name found next can only come from
    // this request, which the cache answers without loading.
    EXPECT_EQ(cache->GetImage(u"CocheVerte"), verte);
    EXPECT_EQ(TDebuggerListeImage::Textes(TDebuggerListeImage::dtPng), std::set<String>{u"CocheVerte"});
  }
  EXPECT_EQ(cache->NombreImages(), 1);

  // The replacement texts are another interface of the same cache object.
  RefPtr<IFournisseurTexteRemplacementImage> textes = QueryRef<IFournisseurTexteRemplacementImage>(cache.get());
  ASSERT_TRUE(textes);
  // The text is found from the picture's pointer. A picture without a text, or a null pointer,
  // gives an empty string.
  EXPECT_EQ(textes->GetTexteRemplacement(verte), u"X");
  EXPECT_EQ(textes->GetTexteRemplacement(cache->GetImage(u"CocheGrise")), u"(X)");
  EXPECT_EQ(textes->GetTexteRemplacement(cache->GetImage(u"Logo")), u"");
  EXPECT_EQ(textes->GetTexteRemplacement(nullptr), u"");
  // A missing resource gives the red placeholder, cached like the others, with its text.
  TGraphic* palette = cache->GetImage(u"PaletteDesCouleurs");
  // The placeholder is 20 pixels wide, a size none of the test's resources has.
  EXPECT_EQ(palette->Width(), 20);
  EXPECT_EQ(PixelCache(palette, 10, 10), clRed);
  EXPECT_EQ(textes->GetTexteRemplacement(palette), u"Couleur");
  EXPECT_EQ(cache->GetImage(u"PaletteDesCouleurs"), palette);
  // A text given before the image is loaded; a text replaced.
  textes->SetTexteRemplacement(u"[L]", u"Logo2");
  textes->SetTexteRemplacement(u"V", u"CocheVerte");
  // Logo2 has no resource and gets a placeholder, yet it receives the text that was waiting under
  // its name.
  EXPECT_EQ(textes->GetTexteRemplacement(cache->GetImage(u"Logo2")), u"[L]");
  EXPECT_EQ(textes->GetTexteRemplacement(verte), u"V");
  // CocheVerte, CocheGrise, Logo, PaletteDesCouleurs and Logo2: placeholders count, repeated
  // requests and the null lookup don't.
  EXPECT_EQ(cache->NombreImages(), 5);
}

TEST(GestionCacheImages, LeTraitementEnregistreSAppliqueAuChargement) {
  RessourcesEssai ressources(RessourcesCoches());
  RefPtr<TGestionCacheImages> cache = New<TGestionCacheImages>(0, false);
  auto bleu = New<TTraitementCadreEssai>(clBlue, u"CocheVerte");
  auto rouge = New<TTraitementCadreEssai>(clRed, u"Logo");
  // No resource is called CocheBleue, so the picture can only come from the source that the
  // treatment names.
  cache->AjouterTraitement(cache->GetCleCache(u"CocheBleue"), bleu);
  // A key keeps its first treatment.
  cache->AjouterTraitement(cache->GetCleCache(u"CocheBleue"), rouge);
  TGraphic* image = cache->GetImage(u"CocheBleue");
  // The name and the treatment are fields of the derived class, hence the cast.
  auto* png = dynamic_cast<TNVPngImage*>(image);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(bleu->FExecutions, 1);
  EXPECT_EQ(rouge->FExecutions, 0);
  // Loaded from the treatment's source, named as asked, framed by the treatment.
  EXPECT_EQ(png->Width(), 6);
  EXPECT_EQ(png->FNomRessource, u"CocheBleue");
  EXPECT_EQ(png->FTraitement.get(), static_cast<ITraitementImage*>(bleu.get()));
  // The corner is blue from the frame while the inside keeps the green of CocheVerte.
  EXPECT_EQ(PixelCache(image, 0, 0), clBlue);
  EXPECT_EQ(PixelCache(image, 2, 2), RGB(0, 160, 0));
  EXPECT_EQ(cache->GetImage(u"CocheBleue"), image);
  // The second request returned the stored picture, so the treatment didn't run again.
  EXPECT_EQ(bleu->FExecutions, 1);
  // The image of the source's own name is another, untreated.
  EXPECT_EQ(PixelCache(cache->GetImage(u"CocheVerte"), 0, 0), RGB(0, 160, 0));
}

TEST(GestionCacheImages, LeModeParLangueEtLaPurge) {
  RessourcesEssai ressources(RessourcesCoches());
  RefPtr<TGestionCacheImages> parLangue = New<TGestionCacheImages>(1, false);
  // A treatment under the language key is found in language mode.
  auto cadre = New<TTraitementCadreEssai>(clBlue, u"Logo");
  // In language mode the key ends with "-L" and the language identifier. Without that suffix the
  // treatment wouldn't be found and Drapeau, which has no resource, would be a 20-pixel
  // placeholder instead of the 8-pixel Logo.
  parLangue->AjouterTraitement(u"TNVPngImage-#Drapeau-L1036", cadre);
  TGraphic* drapeau = parLangue->GetImage(u"Drapeau");
  EXPECT_EQ(drapeau->Width(), 8);
  EXPECT_EQ(cadre->FExecutions, 1);
  TGraphic* verte = parLangue->GetImage(u"CocheVerte");
  EXPECT_EQ(parLangue->NombreImages(), 2);

  // Without the list of images to reload, nothing goes.
  ASSERT_EQ(ListeImagesARecharger(), nullptr);
  parLangue->Purger();
  EXPECT_EQ(parLangue->NombreImages(), 2);
  // The list names cache keys: here with the language's identifier.
  CreerListeImagesARecharger() = {u"TNVPngImage-#CocheVerte", u"TNVPngImage-#Inconnue"};
  // Neither name matches: one lacks the language suffix and the other was never loaded. Both are
  // passed over without an error.
  parLangue->Purger();
  EXPECT_EQ(parLangue->NombreImages(), 2);
  // Now the full key is listed, and only that picture goes; Drapeau stays, which leaves one.
  ListeImagesARecharger()->push_back(u"TNVPngImage-#CocheVerte-L1036");
  parLangue->Purger();
  EXPECT_EQ(parLangue->NombreImages(), 1);
  // Loaded again on the next request, with its replacement text.
  RefPtr<IFournisseurTexteRemplacementImage> textes = QueryRef<IFournisseurTexteRemplacementImage>(parLangue.get());
  // The picture is asked for by name again; the pointer obtained before the purge isn't used any
  // more.
  TGraphic* encore = parLangue->GetImage(u"CocheVerte");
  EXPECT_EQ(encore->Width(), 6);
  // The text belongs to the name, so it survives the purge and applies to the newly loaded
  // picture.
  EXPECT_EQ(textes->GetTexteRemplacement(encore), u"X");
  EXPECT_EQ(parLangue->NombreImages(), 2);
  (void)verte;

  // One key per image otherwise.
  RefPtr<TGestionCacheImages> simple = New<TGestionCacheImages>(0, false);
  // In this mode the key has no suffix, so the short name that the language cache passed over is
  // enough to remove the picture.
  simple->GetImage(u"CocheVerte");
  CreerListeImagesARecharger() = {u"TNVPngImage-#CocheVerte"};
  simple->Purger();
  EXPECT_EQ(simple->NombreImages(), 0);
  // Releasing the list puts back the null state that this test requires at its start.
  LibererListeImagesARecharger();
  EXPECT_EQ(ListeImagesARecharger(), nullptr);
}

TEST(GestionCacheImages, LeModeEmbarqueEcritLImageEnBase64) {
  RessourcesEssai ressources(RessourcesCoches());
  RefPtr<TGestionCacheImages> cache = New<TGestionCacheImages>(0, true);
  const String balise = cache->GetHtmlImg(u"CocheVerte", TRect{1, 2, 3, 4}, u"", u"i");
  const String debut = u"<img id=\"i\" style=\"margin: 2px 3px 4px 1px;\"  src=\"data:image/png;base64,";
  // The beginning and the end are asserted before the cut, because the length taken below relies
  // on both.
  ASSERT_EQ(balise.substr(0, debut.size()), debut);
  ASSERT_EQ(balise.substr(balise.size() - 3), u"\"/>");
  // What lies between the prefix and the closing three characters is the Base64 data alone.
  const String donnees = balise.substr(debut.size(), balise.size() - debut.size() - 3);
  TPngImage relue;
  relue.LoadFromBytes(DecoderBase64(donnees));
  EXPECT_EQ(relue.Width(), 6);
  // PNG loses nothing, so the colour read back can be compared exactly.
  EXPECT_EQ(PixelCache(&relue, 3, 3), RGB(0, 160, 0));
  // No picture, or an empty one: no tag.
  EXPECT_EQ(GraphicToHtmlImg(nullptr, TRect{}, u"", u""), u"");
  TBitmap vide;
  EXPECT_EQ(GraphicToHtmlImg(&vide, TRect{}, u"", u""), u"");
  // Another kind of picture is saved as PNG too.
  TBitmap bitmap(3, 2, pf24bit);
  bitmap.Canvas().Brush().Color = clYellow;
  bitmap.Canvas().FillRect(TRect{0, 0, 3, 2});
  const String autre = GraphicToHtmlImg(&bitmap, TRect{}, u"t", u"");
  const String prefixe = u"<img title=\"t\"  src=\"data:image/png;base64,";
  ASSERT_EQ(autre.substr(0, prefixe.size()), prefixe);
  TPngImage relue2;
  // The same cut as above: the prefix and three closing characters are left out.
  relue2.LoadFromBytes(DecoderBase64(autre.substr(prefixe.size(), autre.size() - prefixe.size() - 3)));
  EXPECT_EQ(relue2.Width(), 3);
  EXPECT_EQ(PixelCache(&relue2, 1, 1), clYellow);
}

TEST(GestionCacheImages, PublieDansLeDictionnaireDesExtensions) {
  RessourcesEssai ressources(RessourcesCoches());
  RefPtr<IGestionCacheImages> cache = RecenserGestionCacheImages();
  // The accessor returns the published object, not a copy, so GetCachedImage below shares its
  // pictures.
  EXPECT_EQ(GestionCacheImages().get(), cache.get());
  TGraphic* verte = GetCachedImage(u"CocheVerte");
  EXPECT_EQ(verte, cache->GetImage(u"CocheVerte"));
  EXPECT_EQ(ImageHtmlTag(u"Logo", TRect{}, u"", u""), u"<img  resourceid=\"Logo\"/>");
  RefPtr<IFournisseurTexteRemplacementImage> textes = QueryRef<IFournisseurTexteRemplacementImage>(cache);
  ASSERT_TRUE(textes);
  EXPECT_EQ(textes->GetTexteRemplacement(verte), u"X");
  // The dictionary refuses a second cache, so this one has to go before another test publishes its
  // own; the access then raises again.
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID);
  EXPECT_THROW(GetCachedImage(u"CocheVerte"), EExtensionNonSupportee_GraveNePasIgnorer);
}

TEST(PressePapiersImages, UneImageFaiteDuBitmapDuPressePapiers) {
  // The clipboard may still hold something from before; the null expected next depends on its
  // being empty.
  Clipboard()->Clear();
  EXPECT_EQ(TNVClipboard::CreateGraphicFromClipboard<TNVPngImage>(), nullptr);
  // Text alone isn't a picture: the result is null, not an exception.
  Clipboard()->SetAsText(u"pas une image");
  EXPECT_EQ(TNVClipboard::CreateGraphicFromClipboard<TBitmap>(), nullptr);
  // The width and height differ, so an exchange of the two would show.
  TBitmap source(7, 4, pf24bit);
  source.Canvas().Brush().Color = clTeal;
  source.Canvas().FillRect(TRect{0, 0, 7, 4});
  Clipboard()->Assign(source);
  const std::unique_ptr<TNVPngImage> png = TNVClipboard::CreateGraphicFromClipboard<TNVPngImage>();
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->Width(), 7);
  EXPECT_EQ(png->Height(), 4);
  EXPECT_EQ(PixelCache(png.get(), 3, 2), clTeal);
  const std::unique_ptr<TBitmap> bitmap = TNVClipboard::CreateGraphicFromClipboard<TBitmap>();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 7);
  Clipboard()->Clear();
}

TEST(GestionCacheImages, UneImageAgrandiePourLEcranSEmbarqueASaTailleNaturelle) {
  RessourcesEssai ressources(RessourcesCoches());
  TForm principale(nullptr);
  // 144 PPI against the base of 96 is a factor of 1.5, which turns the 6-pixel mark into 9 when it
  // is loaded.
  principale.ScaleForPPI(144);
  forms::Application()->SetMainForm(&principale);
  const std::unique_ptr<TNVPngImage> image = LoadPngFromResource(u"CocheVerte");
  // The main form is withdrawn before the first assertion: a failed ASSERT leaves the test at
  // once, and the application would keep a pointer to a destroyed local form.
  forms::Application()->SetMainForm(nullptr);
  ASSERT_TRUE(image->FUpscaled);
  EXPECT_EQ(image->Width(), 9);
  const String balise = GraphicToHtmlImg(image.get(), TRect{}, u"", u"");
  const String debut = u"<img  src=\"data:image/png;base64,";
  ASSERT_EQ(balise.substr(0, debut.size()), debut);
  TPngImage relue;
  relue.LoadFromBytes(DecoderBase64(balise.substr(debut.size(), balise.size() - debut.size() - 3)));
  // The tag carries the 6-pixel picture, not the 9-pixel one made for the screen.
  EXPECT_EQ(relue.Width(), 6);
}
