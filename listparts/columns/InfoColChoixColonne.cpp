/*
 * Paints one row of the column chooser's two lists, where each row stands for a column of the list
 * being personalised. The grid calls the cell drawing with its own row number; this is turned into
 * a chooser row, the form gives the column name for that row, and the name finds the descriptor
 * that decides everything drawn. Each drawing step takes its width off the left of the shared
 * rectangle, so the order picture, colour square, sigma, title matters. Pictures come from the
 * shared cache when the densities agree, and otherwise from copies kept by the column itself.
 */
#include "listparts/columns/InfoColChoixColonne.h"

#include <algorithm>

#include "drawing/images/NVPNGImage.h"
#include "drawing/painting/NVDpiScaling.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "grid/core/NorvaneListe.h"
#include "grid/painting/PeintreCellules.h"
#include "platform/core/Format.h"
#include "platform/forms/Graphics.h"

using namespace forms;

forms::TGraphic* ImageCacheChoixColonne(StringView ANom) {
  // The cache is an optional extension of the singleton dictionary, so it is asked for before use.
  // Callers must accept nil, which the drawing code treats as no picture.
  if (!TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->Connait(IGestionCacheImages::IID))
    return nullptr;
  return GetCachedImage(ANom);
}

TInfoColonneChoixColonne* TInfoColonneChoixColonne::CreateChxCol(IFicheCPChoixColonne* AFicheCP,
                                                                 TypeListeSelection AZone, StringView ANom,
                                                                 StringView ATitre, int32_t ALargeur) {
  // The three cached pictures are kept as plain pointers that this class never frees. The long and
  // short title arguments of the base call both receive ATitre.
  auto* c = new TInfoColonneChoixColonne();
  c->FZone = AZone;
  c->FFicheCPChoixColonne = AFicheCP;
  c->FImageSigma = ImageCacheChoixColonne(u"Sigma");
  c->FImageSigmaInactif = ImageCacheChoixColonne(u"SigmaInactif");
  c->FImgCouleur = ImageCacheChoixColonne(u"PaletteDesCouleurs");
  c->TAbstractInfoColonneBase::CreateTitreLargeur(ANom, ATitre, ATitre, ALargeur, u"", false, nullptr);
  return c;
}

// Defined here because the header only forward-declares the graphic classes, and destroying the
// unique_ptr members needs their complete types.
TInfoColonneChoixColonne::~TInfoColonneChoixColonne() = default;

namespace {

// The resource's picture at a density (the loader's substitute when it is missing).
std::unique_ptr<TNVPngImage> PngChoixADensite(StringView ANom, int APpi) {
  auto image = std::make_unique<TNVPngImage>();
  try {
    // Loaded at its raw size, so that the resampling below is the only scaling applied. If loading
    // fails, the substitute is returned without passing through that resampling.
    image->LoadFromResourceNameNoDPI(ANom);
  } catch (const Exception&) {
    return LoadPngFromResource(ANom);
  }
  ResampleBicubic(*image, ScaleByPPI(image->Width(), APpi), ScaleByPPI(image->Height(), APpi));
  return image;
}

}  // namespace

int TInfoColonneChoixColonne::PpiListe() const {
  return OstraStringList ? OstraStringList->CurrentPPI() : CurrentScreenPPI();
}

forms::TGraphic* TInfoColonneChoixColonne::ImageDensite(forms::TGraphic* ACache, StringView ANom) {
  const int ppi = PpiListe();
  // A nil cached picture stays nil at every density, so a picture absent from the cache is not
  // loaded from its resource here.
  if (!ACache || ppi == CurrentScreenPPI()) return ACache;
  auto it = FImagesDensite.find(ANom);
  // One picture is kept per name. When the list changes density, the new one replaces and frees
  // the old, so the returned pointer must not be held across a density change.
  if (it == FImagesDensite.end() || it->second.first != ppi)
    it = FImagesDensite.insert_or_assign(String(ANom), std::make_pair(ppi, PngChoixADensite(ANom, ppi))).first;
  return it->second.second.get();
}

forms::TGraphic* TInfoColonneChoixColonne::ImageNiveau(int32_t ANiveau) {
  if (ANiveau < 1 || ANiveau > 10) return nullptr;
  // The badges follow the list's density.
  if (FPpiDeployer != PpiListe()) {
    // All ten badges go at once, since each was cut for the former density. Pointers returned
    // earlier die with them.
    for (auto& b : FImageDeployer) b.reset();
    FPpiDeployer = PpiListe();
  }
  std::unique_ptr<TBitmap>& badge = FImageDeployer[ANiveau - 1];
  if (!badge) {
    // Level 10 has its own picture name; level 3, for example, gives "DeployerPourListe3".
    const String nom = ANiveau == 10 ? String(u"CumulSans") : Format(u"DeployerPourListe%d", {ANiveau});
    // A missing picture comes back as the loader's substitute, cut like the badge.
    std::unique_ptr<TNVPngImage> bande = PngChoixADensite(nom, FPpiDeployer);
    // Only the first sixth of the strip's width is kept: a strip 96 wide gives a badge 16 wide,
    // and drawing the whole strip at 0,0 clips the rest. The minimum of 1 avoids an empty bitmap.
    const int largeur = std::max(1, bande->Width() / 6);
    // The strip's own alpha makes the badge's background transparent: a colour taken from a corner
    // would also take away a picture of one colour (the substitute's red square).
    badge = std::make_unique<TBitmap>(largeur, std::max(1, bande->Height()), pf32bit);
    badge->Canvas().Draw(0, 0, bande.get());
    badge->SetAlphaFormat(afDefined);
  }
  return badge.get();
}

void TInfoColonneChoixColonne::DessinerImage(forms::TGraphic* AImage, forms::TRect& ARect,
                                             TListOstraDrawState AState) {
  if (!AImage || !OstraStringList) return;
  const TypeZonesImageTexte zones = PeintreCellulesDe(*OstraStringList)->DrawPicCell(
      ARect, AImage, AState, taLeftJustify, taVerticalCenter, u"", taLeftJustify, {}, kCouleurTitreNormal, bsClear);
  // The caller's rectangle now starts after the picture, so whatever is drawn next does not cover
  // it. The maximum keeps the left edge from ever moving back.
  ARect.Left = std::max(ARect.Left, zones.ZoneImage.Right);
}

void TInfoColonneChoixColonne::DessinerGlyphe(const TypeInfoChar& AGlyphe, forms::TRect& ARect,
                                              TListOstraDrawState AState) {
  if (!OstraStringList) return;
  const TypeZonesImageTexte zones =
      PeintreCellulesDe(*OstraStringList)
          ->DrawArdelFontCell(ARect, AGlyphe, AState, taLeftJustify, taVerticalCenter, u"", taLeftJustify, {},
                              kCouleurTitreNormal, bsClear);
  ARect.Left = std::max(ARect.Left, zones.ZoneImage.Right);
}

void TInfoColonneChoixColonne::DessinerCarreCouleur(const forms::TRect& ARect, forms::TColor ACouleur) {
  TCanvas* canvas = OstraStringList ? OstraStringList->GetCanvasCourant() : nullptr;
  if (!canvas) return;
  // The canvas belongs to the list and serves other cells too, so its brush and pen are saved here
  // and put back after the square is drawn.
  const TColor brosse = canvas->Brush().Color;
  const TBrushStyle styleBrosse = canvas->Brush().Style;
  const TColor plume = canvas->Pen().Color;
  const TPenStyle stylePlume = canvas->Pen().Style;
  canvas->Brush().Color = ACouleur;
  canvas->Brush().Style = bsSolid;
  canvas->Pen().Color = kCouleurTitreNormal;
  canvas->Pen().Style = psSolid;
  canvas->Rectangle(ARect);
  canvas->Brush().Color = brosse;
  canvas->Brush().Style = styleBrosse;
  canvas->Pen().Color = plume;
  canvas->Pen().Style = stylePlume;
}

// A column absent from the cumulated names has level 0. In cumulated mode the level is its rank
// among those names; otherwise it is the row itself, provided the row lies within the chosen
// number of levels. With names A, B, C and two levels outside that mode, B on row 2 gives 2 and C
// on row 3 gives 0.
int32_t TInfoColonneChoixColonne::NiveauCumul(int32_t ARow, const String& ANom) {
  if (!FFicheCPChoixColonne) return 0;
  const std::vector<String>& cumulees = FFicheCPChoixColonne->GetColonnesCumulees();
  const auto it = std::find(cumulees.begin(), cumulees.end(), ANom);
  if (it == cumulees.end()) return 0;
  if (FFicheCPChoixColonne->GetModeCumulees()) return static_cast<int32_t>(it - cumulees.begin()) + 1;
  if (ARow <= FFicheCPChoixColonne->GetNombreCumuls() && ARow <= static_cast<int32_t>(cumulees.size())) return ARow;
  return 0;
}

// Expects the list and the form to be set, which DessinerCellule checks before calling. ARow is
// the chooser's row counted from 1, as NiveauCumul needs.
void TInfoColonneChoixColonne::DessinerLibelleLong(TListOstraDrawState AState, int32_t ARow, forms::TRect& ARect,
                                                   const String& ANom) {
  const TDescriptifsParNom& descriptifs = FFicheCPChoixColonne->GetDescriptifsParNom();
  const auto it = descriptifs.find(ANom);
  if (it == descriptifs.end()) return;
  const TypeDescriptifColonne& d = it->second;
  TPeintreCellules& peintre = *PeintreCellulesDe(*OstraStringList);
  const int32_t niveau = NiveauCumul(ARow, ANom);
  const TColor couleur = d.ToujoursVisible ? kCouleurTitreToujoursVisible
                         : d.Cachee       ? kCouleurTitreCache
                                          : kCouleurTitreNormal;
  // When the form allows no grouping level at all, neither the sigma nor the space reserved for it
  // appears.
  const bool avecSigma = FFicheCPChoixColonne->GetNombreCumulsMax() > 0;
  TGraphic* sigma = avecSigma ? (niveau > 0 ? ImageDensite(FImageSigma, u"Sigma")
                                            : ImageDensite(FImageSigmaInactif, u"SigmaInactif"))
                              : nullptr;
  // A descriptor with its own picture or glyph was already handled by DessinerCellule, so the
  // palette picture and the colour square are only for the others.
  if (!d.Image && !d.InfoArdelFont.Initialized()) {
    if (d.AvecImgPaletteCouleur) {
      DessinerImage(ImageDensite(FImgCouleur, u"PaletteDesCouleurs"), ARect, AState);
    } else if (d.Couleur != TypeDescriptifColonne::kCouleurNonDefinie) {
      // The square is as tall as a default row and centred in the cell. With a default of 20 in a
      // cell 30 high it spans 5 to 25, then shrinks by 2 on each side to 16 by 16.
      const int cote = OstraStringList->DefaultRowHeight();
      TRect carre{ARect.Left, ARect.Top + (ARect.Height() - cote) / 2, ARect.Left + cote,
                  ARect.Top + (ARect.Height() - cote) / 2 + cote};
      carre = carre.Inflate(-2, -2);
      DessinerCarreCouleur(carre, d.Couleur);
      ARect.Left += carre.Width() + peintre.MargeTexte();
    }
  }
  // The badge's square at the right is kept out of the title.
  TRect texte = ARect;
  // In a cell narrower than it is high, the maximum leaves an empty title area instead of an
  // inverted rectangle.
  if (niveau >= 1 && niveau <= 10) texte.Right = std::max(texte.Left, ARect.Right - ARect.Height());
  if (d.FixedRight) {
    peintre.DrawTotalCell(texte, d.LibelleLong, AState, taLeftJustify, tsLightTotal, {}, clNone);
  } else if (d.Cumulable) {
    const TFontStyles style = niveau > 0 ? TFontStyles{fsBold} : TFontStyles{};
    peintre.DrawPicCell(texte, sigma, AState, taLeftJustify, taVerticalCenter, d.LibelleLong, taLeftJustify, style,
                        couleur, bsClear);
  } else {
    // A column that cannot be cumulated has no sigma, so its title is shifted by the sigma's width
    // to line up with the titles that have one.
    if (avecSigma) {
      const TGraphic* reference = FImageSigmaInactif ? ImageDensite(FImageSigmaInactif, u"SigmaInactif")
                                                     : ImageDensite(FImageSigma, u"Sigma");
      if (reference) texte.Left += reference->Width();
    }
    peintre.DrawStdCell(texte, d.LibelleLong, AState, taLeftJustify, {}, couleur, bsClear, taVerticalCenter, -1);
  }
  if (niveau >= 1 && niveau <= 10) {
    // Taken from the full rectangle, not from the title's, whose right edge was already pulled in
    // to leave this square free.
    TRect badge = ARect;
    badge.Left = ARect.Right - ARect.Height();
    peintre.DrawPicCell(badge, ImageNiveau(niveau), AState, taCenter, taVerticalCenter, u"", taLeftJustify, {},
                        couleur, bsClear);
  }
}

void TInfoColonneChoixColonne::DessinerCellule(int32_t ACol, int32_t ARow, forms::TRect& ARect,
                                               TListOstraDrawState AState) {
  static_cast<void>(ACol);
  if (!OstraStringList || !FFicheCPChoixColonne) return;
  // The grid counts its title rows; the chooser counts its data rows from 1.
  const int32_t ligne = ARow - OstraStringList->FixedRows() + 1;
  const String nom = FFicheCPChoixColonne->GetNomColonne(FZone, ligne);
  AState.Include(gdNotEditable);
  TPeintreCellules& peintre = *PeintreCellulesDe(*OstraStringList);
  // The background is filled before the name is tested, so a row without a known column is still
  // painted, only blank.
  peintre.FillStdCell(ARect, AState);
  const TDescriptifsParNom& descriptifs = FFicheCPChoixColonne->GetDescriptifsParNom();
  const auto it = descriptifs.find(nom);
  if (nom.empty() || it == descriptifs.end()) return;
  const TypeDescriptifColonne& d = it->second;
  if (d.Image && d.Image->Graphic()) {
    DessinerImage(d.Image->Graphic(), ARect, AState);
  } else if (d.InfoArdelFont.Initialized()) {
    DessinerGlyphe(d.InfoArdelFont, ARect, AState);
  }
  // The column's own name selects the title to draw; any other name would leave just the picture
  // or glyph drawn above.
  if (Nom == u"1") {
    const std::vector<String>& cumulees = FFicheCPChoixColonne->GetColonnesCumulees();
    const bool gras = std::find(cumulees.begin(), cumulees.end(), nom) != cumulees.end();
    const TFontStyles style = gras ? TFontStyles{fsBold} : TFontStyles{};
    if (d.FixedRight) {
      peintre.DrawTotalCell(ARect, d.LibelleCourt, AState, taLeftJustify, tsLightTotal, style, clNone);
    } else if (!d.AvecImgPaletteCouleur) {
      const TColor couleur = d.Cachee             ? kCouleurTitreCache
                             : d.ToujoursVisible ? kCouleurTitreToujoursVisible
                                                 : kCouleurTitreNormal;
      peintre.DrawStdCell(ARect, d.LibelleCourt, AState, taLeftJustify, style, couleur, bsClear, taVerticalCenter,
                          -1);
    }
  } else if (Nom == u"2") {
    DessinerLibelleLong(AState, ligne, ARect, nom);
  }
}
