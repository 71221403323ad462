// The standard choices: one value among a short list of labels, each with an
// optional hint, picture and icon-font glyph, shown in the pop-up selection
// form. `TContenuSelecEnum` is the content of such a list (screens derive
// their own enumeration contents from it); `TSaisieStd` shows it in one call
// and answers the chosen position. Chained choices open at the same place:
// the call gives back a rectangle that makes the next pop-up open where this
// one was.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/popup/NVSelec.h"

class TContenuSelecEnum : public TContenuSelecSimple {
  NV_CLASSE(TContenuSelecEnum, TContenuSelecSimple);

 public:
  // The pictures stay their caller's.
  TContenuSelecEnum(std::span<const String> ALibelles, std::span<const String> AHints,
                    std::span<forms::TGraphic* const> AImages, std::span<const TypeInfoChar> ACaracteres,
                    const String& ATitre);

  // The width of the single column: the widest line of every label (labels split at their line
  // breaks) with its row's picture and a margin, plus the list's width outside its columns.
  int32_t GetLargeurContenu(TListeSelec* AListe);

  TypeEtatCoche GetEtatCocheGenerale(TListeSelec* AListe) override;
  bool GetLignesCocheGenerale(TListeSelec* AListe, TypeEtatCoche AEtatGeneral, std::vector<int32_t>& ALignes) override;
  String GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  forms::TGraphic* GetImageCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                   TypeOptionsAffichageImageCellule& AOptions) override;
  TypeInfoChar GetCaractereCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                   const TypeOptionsAffichageCellule& AOptions) override;
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  String ForcerHint(TListeSelec* AListe, int32_t AColonne, int32_t ARang, bool& AForcer) override;

  // Whether pictures and glyphs go to the right of the texts (some row has neither).
  bool ImagesADroite() const { return FImagesADroite; }
  int32_t NbLibelles() const { return static_cast<int32_t>(FLibelles.size()); }

 protected:
  std::vector<String> FLibelles;
  std::vector<String> FHints;
  std::vector<forms::TGraphic*> FImages;
  std::vector<TypeInfoChar> FCaracteres;
  String FTitre;
  bool FImagesADroite = false;

 private:
  bool AvecCaractere(int32_t ARang) const;
};

class TSaisieStd {
 public:
  // The position of the chosen label, or AAnnulation when the user cancelled or chose nothing.
  // The pop-up opens below and right of ARectProtege (by the pointer when empty), with
  // AControleParallele above the list; afterwards ARectProtege makes the next pop-up open at
  // this one's place.
  static int32_t SaisirEnumerationAvecRetourPosition(const String& ATitre, std::span<const String> ALabels,
                                                     std::span<const String> AHints,
                                                     std::span<forms::TGraphic* const> AGraphics,
                                                     std::span<const TypeInfoChar> AArdelFonts, int32_t ADefaut,
                                                     int32_t AAnnulation, TypeOptionsSelec AOptionsFiche,
                                                     const TypeOptionsListeSelec& AOptionsListe,
                                                     forms::TRect& ARectProtege,
                                                     forms::TControl* AControleParallele = nullptr);
  // The pop-up being shown by the call under way, for those who act inside it (nil otherwise).
  static TNVSelec* FicheCourante();
};
