// The rows of both lists of the column chooser: each row stands for one
// column of the personalised list, which the chooser form names; the row
// shows its picture or glyph, its titles in the colour of its state, the
// sigma of a cumulable column and the badge of its grouping level.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "grid/columns/ChoixColonnes.h"
#include "grid/columns/InfoColonne.h"

namespace forms {
class TGraphic;
class TBitmap;
}  // namespace forms

// The colours of the titles, blue-green-red.
inline constexpr forms::TColor kCouleurTitreToujoursVisible = 0x0000FF;
inline constexpr forms::TColor kCouleurTitreCache = 0x808080;
inline constexpr forms::TColor kCouleurTitreNormal = 0x000000;

class TInfoColonneChoixColonne : public TInfoColonne {
  NV_OBJET(TInfoColonneChoixColonne, TInfoColonne);

 public:
  // A column named ANom ("1": the short titles, "2": the long ones) of the chooser's side AZone.
  static TInfoColonneChoixColonne* CreateChxCol(IFicheCPChoixColonne* AFicheCP, TypeListeSelection AZone,
                                                StringView ANom, StringView ATitre, int32_t ALargeur);
  ~TInfoColonneChoixColonne() override;

  void DessinerCellule(int32_t ACol, int32_t ARow, forms::TRect& ARect, TListOstraDrawState AState) override;

  TypeListeSelection Zone() const { return FZone; }
  // The grouping level a row's column shows (0: none), as the long-title cell computes it.
  int32_t NiveauCumul(int32_t ARow, const String& ANom);
  // Badge ANiveau (1 to 10), loaded and cut on first use.
  forms::TGraphic* ImageNiveau(int32_t ANiveau);
  // Forgets the chooser form (the form does it when it closes).
  void OublierFiche() { FFicheCPChoixColonne = nullptr; }

 private:
  TInfoColonneChoixColonne() = default;
  void DessinerImage(forms::TGraphic* AImage, forms::TRect& ARect, TListOstraDrawState AState);
  // The density of the list that draws this column (the main form's before it has one).
  int PpiListe() const;
  // The cache's picture ANom, or, when the list is not at the main form's density (the cache's),
  // the picture resampled from its resource for the list's.
  forms::TGraphic* ImageDensite(forms::TGraphic* ACache, StringView ANom);
  void DessinerGlyphe(const TypeInfoChar& AGlyphe, forms::TRect& ARect, TListOstraDrawState AState);
  void DessinerCarreCouleur(const forms::TRect& ARect, forms::TColor ACouleur);
  void DessinerLibelleLong(TListOstraDrawState AState, int32_t ARow, forms::TRect& ARect, const String& ANom);

  TypeListeSelection FZone = Origine;
  forms::TGraphic* FImgCouleur = nullptr;
  forms::TGraphic* FImageSigma = nullptr;
  forms::TGraphic* FImageSigmaInactif = nullptr;
  std::array<std::unique_ptr<forms::TBitmap>, 10> FImageDeployer;
  int FPpiDeployer = 0;
  // The pictures drawn at the list's density, by name: the density and the picture.
  std::map<String, std::pair<int, std::unique_ptr<forms::TGraphic>>, std::less<>> FImagesDensite;
  // Not counted: the form owns the lists that own this column.
  IFicheCPChoixColonne* FFicheCPChoixColonne = nullptr;
};

// The picture of the image cache, nil when no cache is registered.
forms::TGraphic* ImageCacheChoixColonne(StringView ANom);
