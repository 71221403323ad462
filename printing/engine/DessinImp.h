// The drawing of report pages: framed cells, lines, one-line text cut with
// an ellipsis, shrunk to fit or wrapped on several lines, and fonts. All
// class methods; canvases, rectangles and fonts are the caller's. Alignments
// are TTextAlign: horizontally left, right, centre; vertically
// taLeftJustify top, taRightJustify bottom, taCenter centre.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/forms/graphics/Canvas.h"
#include "printing/engine/ConvertisseurUnitesImp.h"

NV_ENUM(TypeTraitCellule, impTraitHaut, impTraitBas, impTraitGauche, impTraitDroite, impTraitCadre);
using TypeTraitsCellule = TSet<TypeTraitCellule>;

class TDessinImp {
 public:
  TDessinImp() = delete;

  // Keeps the point size at a new resolution; false when already at it.
  static bool AdapterResolutionFont(int APixelsPerInch, forms::TFont& AFont);
  static void EncadrerRect(forms::TCanvas& ACanvas, const forms::TRect& ARect, TypeTraitsCellule ATraits);
  static void TracerTrait(forms::TCanvas& ACanvas, int X1, int Y1, int X2, int Y2);
  // A copy of the model turned by AAngle tenths of a degree (the caller's).
  static std::unique_ptr<forms::TFont> CreerPoliceInclinee(const forms::TFont& AModele, int AAngle);
  static void EcrireTexte(forms::TCanvas& ACanvas, const forms::TRect& ARect, StringView ATexte,
                          forms::TTextAlign AAlignHoriz, forms::TTextAlign AAlignVert, bool ACouperSiDepasse,
                          StringView ATexteCoupure);
  static void EcrireTexteAjuste(forms::TCanvas& ACanvas, const forms::TRect& ARect, StringView ATexte, int ATailleMin,
                                forms::TTextAlign AAlignHoriz, forms::TTextAlign AAlignVert, bool ACouperSiDepasse,
                                StringView ATexteCoupure);
  static void EcrireTextesDroiteEtGaucheAjustes(forms::TCanvas& ACanvas, const forms::TRect& ARect,
                                                StringView ATexteDroite, StringView ATexteGauche, int ATailleMin,
                                                forms::TTextAlign AAlignVert);
  static String CouperTexte(forms::TCanvas& ACanvas, int ALargeur, StringView ATexte, StringView ATexteCoupure);
  static int CalculerTaillePolice(forms::TCanvas& ACanvas, const forms::TRect& ARect, StringView ATexte);
  // Lines appended to ATableauChaine (none given: false). ASeparateur: the
  // characters where a line may be broken.
  static bool DecomposerTexte(forms::TCanvas& ACanvas, StringView AChaineADecouper, int ALargeurMax,
                              StringView ASeparateur, std::vector<String>* ATableauChaine,
                              bool ACouperChaineSansSeparateur);
  static bool DecomposerTexteAvecRetourChariot(forms::TCanvas& ACanvas, StringView AChaineADecouper, int ALargeurMax,
                                               StringView ASeparateur, std::vector<String>* ATableauChaine,
                                               bool ACouperChaineSansSeparateur);
  static bool EcrireTexteMultiligne(forms::TCanvas& ACanvas, const forms::TRect& ARect, StringView ATexte,
                                    forms::TTextAlign AAlignHoriz, forms::TTextAlign AAlignVert, int AMargeVertical,
                                    StringView ASeparateur, StringView ATexteCoupure,
                                    bool ACouperChaineSansSeparateur);
  // Name and character height of AHauteur points on the current converter.
  static void FixerPolice(forms::TFont& APolice, StringView ANomPolice, TypePica AHauteur);
  static forms::TRect ReduireRect(const forms::TRect& ARect, double ATaux);
  // The picture stretched onto ARect through one 32-bit buffer, over
  // AColorFondImage (clNone: the canvas brush colour) where it is transparent,
  // in greys with ANiveauDeGris. No picture: nothing drawn.
  static void DessinerImageSurCanvas(forms::TCanvas& ACanvas, const forms::TRect& ARect, forms::TGraphic* AImage,
                                     bool ANiveauDeGris, forms::TColor AColorFondImage);
};
