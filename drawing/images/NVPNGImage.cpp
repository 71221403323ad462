/*
 * Loads interface pictures from program resources, resamples them to the screen's density and cuts
 * button states out of strips. A named load finds the bytes in the resource module, checks the
 * header, decodes and then scales. TNVPngImage carries its resource name, treatment and colour
 * type along with its pixels: the name and treatment let a clone be read again from the resource,
 * and the colour type decides how a strip is cut. Assigning another kind of picture resets these
 * fields, so code that needs them afterwards has to put them back.
 */
#include "drawing/images/NVPNGImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/images/NVDecodageImages.h"
#include "drawing/painting/NVDpiScaling.h"
#include "foundation/diagnostics/Debogage.h"
#include "foundation/objects/DictionnaireExtensions.h"

using namespace forms;

namespace {

TOctets OctetsRessource(StringView type, StringView name) {
  TOctets octets;
  if (!TrouverRessourceToutesLangues(ModuleRessourcesImages(), type, name, octets))
    throw EInvalidGraphic(SRessourceImageIntrouvable, name);
  return octets;
}

// Keys' cubic convolution (a = -0.5).
double Noyau(double x) {
  // The weight is 1 at distance 0, falls to 0 at distance 1, dips below zero and is 0 again from 2
  // on. Halfway between samples the four weights are -0.0625, 0.5625, 0.5625 and -0.0625, which
  // add up to 1.
  x = std::fabs(x);
  if (x < 1) return (1.5 * x - 2.5) * x * x + 1;
  if (x < 2) return ((-0.5 * x + 2.5) * x - 4) * x + 2;
  return 0;
}

// One pass along one axis: `n` samples into `m`, each pixel four floats
// (premultiplied B, G, R and A).
void PasseBicubique(const std::vector<float>& src, int n, int lignes, int pasSrcPixel, int pasSrcLigne,
                    std::vector<float>& dst, int m, int pasDstPixel, int pasDstLigne) {
  const double echelle = static_cast<double>(n) / m;
  // Enlarging uses the plain kernel; shrinking stretches it by the ratio so that every source
  // sample counts. From 200 to 100 the ratio is 2, and output 0 is centred on 0.5 and reads
  // samples -3 to 4.
  const double support = std::max(1.0, echelle);
  for (int j = 0; j < m; ++j) {
    // Pixel centres are matched rather than left edges, which keeps the picture from shifting.
    // From 4 to 8 samples, output 0 falls at -0.25 and output 1 at 0.25.
    const double centre = (j + 0.5) * echelle - 0.5;
    const int debut = static_cast<int>(std::floor(centre - 2 * support)) + 1;
    const int fin = static_cast<int>(std::floor(centre + 2 * support));
    std::vector<std::pair<int, double>> poids;
    double somme = 0;
    for (int i = debut; i <= fin; ++i) {
      const double w = Noyau((i - centre) / support);
      if (w == 0) continue;
      // Samples beyond either end are replaced by the edge pixel, so an index can occur several
      // times in the list, each time with its own weight.
      poids.emplace_back(std::clamp(i, 0, n - 1), w);
      somme += w;
    }
    // A stretched kernel does not add up to 1; dividing by the sum keeps a flat area at its
    // original value.
    for (auto& p : poids) p.second /= somme;
    for (int l = 0; l < lignes; ++l)
      for (int c = 0; c < 4; ++c) {
        double v = 0;
        for (const auto& [i, w] : poids) v += w * src[static_cast<size_t>(l) * pasSrcLigne + static_cast<size_t>(i) * pasSrcPixel + c];
        dst[static_cast<size_t>(l) * pasDstLigne + static_cast<size_t>(j) * pasDstPixel + c] = static_cast<float>(v);
      }
  }
}

}  // namespace

void ResampleBicubic(TPngImage& image, int width, int height) {
  const int w0 = image.Width(), h0 = image.Height();
  // An empty picture, a size that is not positive or an unchanged size leaves the picture as it
  // is, without an error.
  if (w0 <= 0 || h0 <= 0 || width <= 0 || height <= 0 || (w0 == width && h0 == height)) return;
  CheckGraphicSize(width, height);
  const bool alpha = image.HasAlpha();
  std::vector<float> source(static_cast<size_t>(w0) * h0 * 4);
  for (int y = 0; y < h0; ++y) {
    const uint8_t* p = image.ScanLine(y);
    for (int x = 0; x < w0; ++x) {
      // Colours are weighted by alpha so that the hidden colour of transparent pixels does not
      // bleed into visible edges. Colours stay on a 0 to 255 scale, alpha on 0 to 1.
      const float a = alpha ? p[4 * x + 3] / 255.0f : 1.0f;
      float* q = &source[(static_cast<size_t>(y) * w0 + x) * 4];
      q[0] = p[4 * x] * a;
      q[1] = p[4 * x + 1] * a;
      q[2] = p[4 * x + 2] * a;
      q[3] = a;
    }
  }
  std::vector<float> horizontal(static_cast<size_t>(width) * h0 * 4);
  PasseBicubique(source, w0, h0, 4, w0 * 4, horizontal, width, 4, width * 4);
  std::vector<float> resultat(static_cast<size_t>(width) * height * 4);
  // The same pass serves for columns by swapping the steps: a neighbour along the axis is now a
  // whole row away (width * 4) and the next line is the next pixel (4).
  PasseBicubique(horizontal, h0, width, width * 4, 4, resultat, height, width * 4, 4);
  TPngImage cible;
  cible.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* p = cible.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const float* q = &resultat[(static_cast<size_t>(y) * width + x) * 4];
      // The kernel's negative weights can push results past either end of the range, so both alpha
      // and colours are clamped.
      const float a = std::clamp(q[3], 0.0f, 1.0f);
      // Undoes the weighting: a colour of 200 at alpha 0.5 was carried as 100, and 100 / 0.5 gives
      // 200 again. At alpha 0 there is nothing to divide by, so the colour becomes 0.
      for (int c = 0; c < 3; ++c)
        p[4 * x + c] = static_cast<uint8_t>(a > 0 ? std::clamp(std::lround(q[c] / a), 0L, 255L) : 0);
      p[4 * x + 3] = alpha ? static_cast<uint8_t>(std::lround(a * 255)) : 255;
    }
  }
  if (!alpha) {
    // Back to an opaque picture: through a 24-bit bitmap.
    TBitmap opaque;
    cible.AssignTo(opaque);
    opaque.SetPixelFormat(pf24bit);
    // The base class's Assign is named explicitly: the TNVPngImage override would see a plain
    // TPngImage and clear the resource name, the treatment and the scaling fields.
    image.TPngImage::Assign(opaque);
  } else {
    image.TPngImage::Assign(cible);
  }
}

TNVPngImage::~TNVPngImage() { FTraitement = nullptr; }

void TNVPngImage::LoadFromBytes(const uint8_t* data, size_t size) {
  const TEnteteImage e = VerifierEnteteImage(data, size);
  if (e.Format != fiPng) throw EInvalidGraphic(SInvalidImageDetail, u"PNG");
  TPngImage::LoadFromBytes(data, size);
  // Set last, so that a refused header or a failed decoding leaves the previous colour type in
  // place.
  typeCouleur_ = e.TypeCouleurPng;
}

void TNVPngImage::LoadFromResourceNameNoDPI(StringView name) {
  // Stored before the lookup, so the name remains known even when the load raises.
  FNomRessource = String(name);
  LoadFromBytes(OctetsRessource(RT_RCDATA_NOM, name));
}

void TNVPngImage::LoadFromResourceName(HMODULE /*module*/, StringView name) {
  LoadFromResourceNameNoDPI(name);
  UpscaleToScreenPPI();
}

// Scales from the current size, with no guard against a second call: at 144 PPI a width of 16
// becomes 24, then 36. FUpscaleCnt counts the calls, including those that change nothing, while
// FUpscaled is set only above 96 PPI.
void TNVPngImage::UpscaleToScreenPPI() {
  ++FUpscaleCnt;
  if (!IsHighDPI()) return;
  FUpscaled = true;
  const int type = typeCouleur_;
  ResampleBicubic(*this, ScaleToScreenPPI(Width()), ScaleToScreenPPI(Height()));
  typeCouleur_ = type;
}

void TNVPngImage::ExecuterTraitement() {
  if (FTraitement) FTraitement->Executer(TRect{0, 0, Width(), Height()}, Canvas());
}

void TNVPngImage::ExecuterTraitementNoDPI() {
  if (!FTraitement) return;
  TFont& font = Canvas().Font();
  const int ppi = font.PixelsPerInch();
  // The treatment draws text as at 96 PPI to match the unscaled pixels; the canvas font then gets
  // its own density back.
  font.SetPixelsPerInch(96);
  FTraitement->Executer(TRect{0, 0, Width(), Height()}, Canvas());
  font.SetPixelsPerInch(ppi);
}

namespace {
// Makes a copy by loading the resource again instead of copying pixels, so changes drawn on the
// original are not carried over, and EInvalidGraphic is raised if the resource cannot be found.
// The treatment runs after the scaling, so it draws at the final size.
std::unique_ptr<TNVPngImage> Copie(const TNVPngImage& image, bool dpi) {
  auto copie = std::make_unique<TNVPngImage>();
  copie->FTraitement = image.FTraitement;
  const String nom = image.FTraitement ? image.FTraitement->GetNomRessource() : image.FNomRessource;
  if (dpi) {
    copie->LoadFromResourceName(0, nom);
    copie->ExecuterTraitement();
  } else {
    copie->LoadFromResourceNameNoDPI(nom);
    copie->ExecuterTraitementNoDPI();
  }
  return copie;
}
}  // namespace

std::unique_ptr<TNVPngImage> TNVPngImage::CloneNoDPI() const { return Copie(*this, false); }
std::unique_ptr<TNVPngImage> TNVPngImage::CloneDPI() const { return Copie(*this, true); }

void TNVPngImage::Assign(const TGraphic& source) {
  // Assigning a picture to itself changes nothing.
  if (&source == this) return;
  if (auto* png = dynamic_cast<const TNVPngImage*>(&source)) {
    FTraitement = png->FTraitement;
    FNomRessource = png->FNomRessource;
    FUpscaled = png->FUpscaled;
    FUpscaleCnt = png->FUpscaleCnt;
    typeCouleur_ = png->typeCouleur_;
  } else {
    FTraitement = nullptr;
    FNomRessource.clear();
    FUpscaled = false;
    FUpscaleCnt = 0;
    // With -1, a later cut of this picture as a strip follows the three-byte path, which does not
    // copy alpha.
    typeCouleur_ = -1;
  }
  TPngImage::Assign(source);
}

void TNVPngImage::Draw(TCanvas& canvas, const TRect& rect) {
  canvas.StretchDraw(rect, this);
  TDebuggerListeImage::TraceImgRessource(FNomRessource);
}

void TNVPngImage::InitTransparentBitmap(TBitmap& bitmap, TColor transparent) {
  bitmap.SetSize(Width(), Height());
  bitmap.Canvas().Brush().Color = transparent;
  bitmap.Canvas().Brush().Style = bsSolid;
  bitmap.Canvas().FillRect(TRect{0, 0, Width(), Height()});
  // A scaled picture is drawn from a fresh clone, reloaded from its resource and treated again,
  // instead of from its own pixels.
  if (FUpscaled) {
    std::unique_ptr<TNVPngImage> copie = CloneDPI();
    bitmap.Canvas().Draw(0, 0, copie.get());
  } else {
    bitmap.Canvas().Draw(0, 0, this);
  }
  // The background colour becomes the transparent one, so pixels of the picture that have exactly
  // this colour disappear too; the caller should choose a colour the picture does not use.
  bitmap.SetTransparentColor(transparent);
  bitmap.SetTransparent(true);
}

void TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(TNVPngImage& state, const TNVPngImage& strip, int frame,
                                                             int frames) {
  const int type = strip.TypeCouleurPng();
  if (type == 0 || type == 3 || type == 4) return;
  // A single frame serves for any state: the frame number is ignored, and the resource name,
  // treatment and colour type are copied as well.
  if (frames == 1) {
    state.Assign(strip);
    return;
  }
  if (frames <= 0) return;
  // Whole division: a strip 100 wide with 6 frames gives frames of 16, and the last 4 columns are
  // not used.
  const int w = strip.Width() / frames, h = strip.Height();
  // A frame past the strip would read outside its rows.
  if (w == 0 || frame < 0 || frame >= frames) return;
  // The constness is dropped to reach ScanLine; the strip's rows are only read.
  auto& source = const_cast<TNVPngImage&>(strip);
  TBitmap image(w, h, type == 6 ? pf32bit : pf24bit);
  for (int y = 0; y < h; ++y) {
    // Strip rows hold four bytes per pixel whatever the colour type, so frame 2 of width 16 starts
    // 2 * 16 * 4 = 128 bytes into the row.
    const uint8_t* s = source.ScanLine(y) + static_cast<size_t>(frame) * w * 4;
    uint8_t* d = image.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      if (type == 6) {
        std::copy_n(s + 4 * x, 4, d + 4 * x);
      } else {
        std::copy_n(s + 4 * x, 3, d + 3 * x);
      }
    }
  }
  if (type == 6) {
    image.SetAlphaFormat(afDefined);
    image.PixelsChanged();
    state.Assign(image);
    // Assigning a bitmap has just cleared the name, so it is taken from the strip again.
    state.FNomRessource = strip.FNomRessource;
  } else {
    image.PixelsChanged();
    state.Assign(image);
  }
}

void TGestionPngImage::AddOrUpdateState(TGraphicsEtats& states, const TNVPngImage* strip, EnumFBITypeImage state,
                                        int frames) {
  if (!strip || strip->Width() == 0) return;
  std::unique_ptr<TNVPngImage>& entree = states[static_cast<size_t>(state)];
  if (!entree) entree = std::make_unique<TNVPngImage>();
  // The strip is expected at its 96 PPI size: a height of 22 gives 33 at 144 PPI. An entry already
  // at that height is kept, even if the strip passed is a different one.
  const int hauteur = ScaleToScreenPPI(strip->Height());
  if (entree->Height() == hauteur) return;
  // Cut again from the original strip when the density changes, so that an already scaled state is
  // not resampled a second time. The state's value serves as the frame number.
  CopierGraphicEtatDepuisGraphicComplet(*entree, *strip, static_cast<int>(state), frames);
  if (entree->Width() > 0 && entree->Height() > 0) ResampleBicubic(*entree, ScaleToScreenPPI(entree->Width()), hauteur);
}

void TGestionPngImage::GenericPngLoadFromRessError(TNVPngImage* image, int height) {
  if (!image || height <= 0) return;
  static const TColor couleurs[6] = {0xC0DCC0, 0xC0C0C0, 0xF0CAA6, 0x00008B, 0x2FFFAD, 0x7280FA};
  // Six squares side by side let the result be cut as a strip of six frames, one square for each
  // state.
  TBitmap b(6 * height, height, pf24bit);
  TCanvas& c = b.Canvas();
  c.Brush().Color = clRed;
  c.FillRect(TRect{0, 0, 6 * height, height});
  c.Pen().Color = clBlack;
  for (int i = 0; i < 6; ++i) {
    const TRect carre{i * height, 0, (i + 1) * height, height};
    c.Brush().Color = couleurs[i];
    c.FillRect(carre);
    c.MoveTo(carre.Left, carre.Top);
    c.LineTo(carre.Right, carre.Bottom);
    c.MoveTo(carre.Right - 1, carre.Top);
    c.LineTo(carre.Left - 1, carre.Bottom);
  }
  image->Assign(b);
}

HMODULE ModuleRessourcesImages() { return FindResourceHInstance(ModulePrincipal()); }

std::unique_ptr<TNVPngImage> LoadPngFromResource(StringView name) {
  auto image = std::make_unique<TNVPngImage>();
  try {
    image->LoadFromResourceName(ModuleRessourcesImages(), name);
    TDebuggerListeImage::TraceImgRessource(name);
  } catch (const Exception&) {
    TBitmap rouge(20, 20, pf24bit);
    rouge.Canvas().Brush().Color = 0x0000FF;
    rouge.Canvas().FillRect(TRect{0, 0, 20, 20});
    image->Assign(rouge);
    image->FNomRessource = String(name);
  }
  return image;
}

// Looks for the "JPEG" type first and for RCDATA second; EInvalidGraphic is raised when neither
// exists or the bytes are of another format. The header check also applies the pixel bound before
// decoding.
void LoadJpegResourceStream(TJPEGImage& image, StringView name) {
  TOctets octets;
  if (!TrouverRessourceToutesLangues(ModuleRessourcesImages(), u"JPEG", name, octets))
    octets = OctetsRessource(RT_RCDATA_NOM, name);
  if (VerifierEnteteImage(octets.data(), octets.size()).Format != fiJpeg)
    throw EInvalidGraphic(SInvalidImageDetail, u"JPEG");
  image.LoadFromBytes(octets);
}

std::unique_ptr<TJPEGImage> LoadJpegFromResource(StringView name) {
  auto image = std::make_unique<TJPEGImage>();
  LoadJpegResourceStream(*image, name);
  return image;
}

std::unique_ptr<TBitmap> LoadBitmapFromResource(StringView name) {
  TOctets octets;
  if (!TrouverRessourceToutesLangues(ModuleRessourcesImages(), u"BITMAP", name, octets))
    octets = OctetsRessource(RT_RCDATA_NOM, name);
  // The bytes must form a whole BMP file, beginning with its "BM" signature.
  if (VerifierEnteteImage(octets.data(), octets.size()).Format != fiBmp)
    throw EInvalidGraphic(SInvalidImageDetail, u"BMP");
  auto b = std::make_unique<TBitmap>();
  b->LoadFromBytes(octets);
  return b;
}

RefPtr<IGestionCacheImages> GestionCacheImages() {
  return TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->Get<IGestionCacheImages>();
}

TGraphic* GetCachedImage(StringView name) { return GestionCacheImages()->GetImage(name); }

String ImageHtmlTag(StringView name, const TRect& margins, StringView title, StringView id) {
  return GestionCacheImages()->GetHtmlImg(name, margins, title, id);
}
