/*
 * Shows a list of labels in a pop-up and answers the position picked. The call copies the caller's
 * spans into a TContenuSelecEnum and hands it to a TNVSelec, whose list then asks the content, row
 * by row, for texts, pictures, glyphs and hints. A file-level pointer names the form while the
 * call runs; the call puts back the value it found, so that a nested choice gives the outer form
 * back to FicheCourante.
 */
#include "selection/popup/SaisieStd.h"

#include <algorithm>
#include <memory>

#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Graphics.h"
#include "selection/list/ListeSelec.h"
#include "selection/popup/PlacementSelec.h"

using namespace forms;

namespace {

// The room around a label's picture and after the widest line, in pixels at 96 PPI.
constexpr int32_t kMargeContenuEnum = 10;

TNVSelec* GFicheSaisieStd = nullptr;

// The lines of a label: CR LF, CR or LF end a line.
std::vector<String> LignesLibelle(const String& ALibelle) {
  // A CR LF pair is one break, so "A", CR, LF, "B" gives two lines. A break at the very end adds
  // an empty last line and an empty label gives one empty line: the result always holds at least
  // one.
  std::vector<String> lignes;
  String courante;
  for (size_t i = 0; i < ALibelle.size(); ++i) {
    const char16_t c = ALibelle[i];
    if (c == u'\r' || c == u'\n') {
      lignes.push_back(courante);
      courante.clear();
      if (c == u'\r' && i + 1 < ALibelle.size() && ALibelle[i + 1] == u'\n') ++i;
    } else {
      courante += c;
    }
  }
  lignes.push_back(courante);
  return lignes;
}

}  // namespace

TContenuSelecEnum::TContenuSelecEnum(std::span<const String> ALibelles, std::span<const String> AHints,
                                     std::span<TGraphic* const> AImages, std::span<const TypeInfoChar> ACaracteres,
                                     const String& ATitre)
    : TContenuSelecSimple(false),
      FLibelles(ALibelles.begin(), ALibelles.end()),
      FHints(AHints.begin(), AHints.end()),
      FImages(AImages.begin(), AImages.end()),
      FCaracteres(ACaracteres.begin(), ACaracteres.end()),
      FTitre(ATitre) {
  // Texts stay aligned: as soon as one row has neither picture nor glyph, pictures go right.
  for (size_t i = 0; i < FLibelles.size(); ++i) {
    // The picture and glyph lists may be shorter than the labels. A row past their end, a null
    // picture or a glyph code of 0 counts as having none.
    const bool image = i < FImages.size() && FImages[i];
    const bool glyphe = i < FCaracteres.size() && FCaracteres[i].FCodeChar != 0;
    if (!image && !glyphe) {
      FImagesADroite = true;
      break;
    }
  }
}

bool TContenuSelecEnum::AvecCaractere(int32_t ARang) const {
  return ARang >= 0 && ARang < static_cast<int32_t>(FCaracteres.size());
}

// At 144 PPI the margin is 15 pixels: a line of 100 beside a picture of 24 needs 100 + 24 + 15 =
// 139, then 15 more after the widest line. Only pictures are counted here; glyphs add no width.
int32_t TContenuSelecEnum::GetLargeurContenu(TListeSelec* AListe) {
  const int ppi = AListe->CurrentPPI();
  const int32_t marge = MulDiv(kMargeContenuEnum, ppi, 96);
  int32_t plusLarge = 0;
  for (size_t i = 0; i < FLibelles.size(); ++i) {
    TGraphic* image = i < FImages.size() ? FImages[i] : nullptr;
    const int32_t largeurImage = image ? image->Width() + marge : 0;
    for (const String& ligne : LignesLibelle(FLibelles[i]))
      plusLarge = std::max(plusLarge, AListe->GetLargeurTexte(ligne) + largeurImage);
  }
  return plusLarge + marge + AListe->GetLargeurHorsColonnes();
}

TypeEtatCoche TContenuSelecEnum::GetEtatCocheGenerale(TListeSelec* AListe) {
  const std::vector<int32_t> cochees = AListe->GetLignesCocheesCourantes();
  // Tested before the count, so that a list without labels answers unchecked rather than fully
  // checked (0 of 0).
  if (cochees.empty()) return cEtatDecoche;
  if (static_cast<size_t>(cochees.size()) == FLibelles.size()) return cEtatCoche;
  // An unchecked row makes the state mixed only if the user could still check it. With three
  // labels, 0 and 1 checked and 2 locked, the answer is checked.
  for (int32_t i = 0; i < static_cast<int32_t>(FLibelles.size()); ++i)
    if (std::find(cochees.begin(), cochees.end(), i) == cochees.end() && !EstCocheVerrouillee(i)) return cEtatMixte;
  return cEtatCoche;
}

bool TContenuSelecEnum::GetLignesCocheGenerale(TListeSelec* /*AListe*/, TypeEtatCoche AEtatGeneral,
                                               std::vector<int32_t>& ALignes) {
  // A checked general state gives no rows; an unchecked or mixed one gives every row, locked rows
  // included, since nothing filters them here. Any other state leaves ALignes as received.
  if (AEtatGeneral == cEtatCoche) {
    ALignes.clear();
  } else if (AEtatGeneral == cEtatDecoche || AEtatGeneral == cEtatMixte) {
    ALignes.clear();
    for (int32_t i = 0; i < static_cast<int32_t>(FLibelles.size()); ++i) ALignes.push_back(i);
  }
  return true;
}

String TContenuSelecEnum::GetTexteCellule(TListeSelec* /*AListe*/, int32_t /*AColonne*/, int32_t ARang) {
  // Rows outside the labels, such as the creation row -1, have no text.
  if (ARang < 0 || ARang >= static_cast<int32_t>(FLibelles.size())) return String();
  return FLibelles[static_cast<size_t>(ARang)];
}

TGraphic* TContenuSelecEnum::GetImageCellule(TListeSelec* /*AListe*/, int32_t /*AColonne*/, int32_t ARang,
                                             TypeOptionsAffichageImageCellule& AOptions) {
  TGraphic* image =
      ARang >= 0 && ARang < static_cast<int32_t>(FImages.size()) ? FImages[static_cast<size_t>(ARang)] : nullptr;
  // The list places the glyph as the picture: both take the same side.
  if (image || AvecCaractere(ARang)) AOptions.HAlign = FImagesADroite ? taRightJustify : taLeftJustify;
  return image;
}

TypeInfoChar TContenuSelecEnum::GetCaractereCellule(TListeSelec* /*AListe*/, int32_t /*AColonne*/, int32_t ARang,
                                                    const TypeOptionsAffichageCellule& /*AOptions*/) {
  return AvecCaractere(ARang) ? FCaracteres[static_cast<size_t>(ARang)] : TypeInfoChar{};
}

String TContenuSelecEnum::GetTitreColonne(TListeSelec* /*AListe*/, int32_t /*AColonne*/,
                                          TypeLigneTitre /*ALigneTitre*/) {
  return FTitre;
}

String TContenuSelecEnum::ForcerHint(TListeSelec* /*AListe*/, int32_t /*AColonne*/, int32_t ARang, bool& AForcer) {
  if (ARang < 0 || ARang >= static_cast<int32_t>(FHints.size())) return String();
  // Set for every row that has an entry in FHints, even an empty one; for other rows the caller's
  // value stays.
  AForcer = true;
  return FHints[static_cast<size_t>(ARang)];
}

// ---- One call

int32_t TSaisieStd::SaisirEnumerationAvecRetourPosition(const String& ATitre, std::span<const String> ALabels,
                                                        std::span<const String> AHints,
                                                        std::span<TGraphic* const> AGraphics,
                                                        std::span<const TypeInfoChar> AArdelFonts, int32_t ADefaut,
                                                        int32_t AAnnulation, TypeOptionsSelec AOptionsFiche,
                                                        const TypeOptionsListeSelec& AOptionsListe,
                                                        TRect& ARectProtege, TControl* AControleParallele) {
  // Released through Free when the function exits, thus after the form is deleted on both the
  // normal and the failing path: the list never outlives the content it reads.
  auto contenu = std::unique_ptr<TContenuSelecEnum, void (*)(TContenuSelecEnum*)>(
      new TContenuSelecEnum(ALabels, AHints, AGraphics, AArdelFonts, String()),
      [](TContenuSelecEnum* c) { c->Free(); });
  TNVSelec* fiche = TNVSelec::CreateSurRect(ATitre, ARectProtege);
  TNVSelec* precedente = GFicheSaisieStd;
  GFicheSaisieStd = fiche;
  int32_t resultat = AAnnulation;
  try {
    if (AControleParallele) fiche->SetControleAnnexe(AControleParallele, alTop, true);
    // The pop-up frees its list, never the content: this call does.
    AOptionsFiche.Exclude(cSelecDetruireContenu);
    resultat = fiche->ExecuterEnumeration(contenu.get(), static_cast<int32_t>(ALabels.size()), ADefaut,
                                          AAnnulation, AOptionsFiche, AOptionsListe,
                                          contenu->GetLargeurContenu(fiche->ListeSelec()));
    // The next pop-up made over this rectangle opens where this one was.
    TRect ecran = Screen()->PrimaryMonitor() ? Screen()->PrimaryMonitor()->BoundsRect() : TRect{};
    // The main form's monitor takes precedence over the primary one; with neither, the rectangle
    // starts at 0, 0.
    if (TCustomForm* principale = forms::Application()->MainForm())
      if (TMonitor* moniteur = principale->Monitor()) ecran = moniteur->BoundsRect();
    // The gap removed here is the one CalculerPlacementSelec adds back: a form at 300, 200 gives a
    // right edge of 295 and a bottom of 195, hence 300, 200 again if the next form fits there.
    ARectProtege = TRect{ecran.Left, ecran.Top, fiche->Left() - kEcartPlacementSelec,
                         fiche->Top() - kEcartPlacementSelec};
  } catch (...) {
    GFicheSaisieStd = precedente;
    // The control belongs to the caller, so it leaves the form before the form is deleted. One
    // already moved to another parent is not touched.
    if (AControleParallele && AControleParallele->Parent() == fiche) AControleParallele->SetParent(nullptr);
    delete fiche;
    throw;
  }
  GFicheSaisieStd = precedente;
  delete fiche;
  return resultat;
}

TNVSelec* TSaisieStd::FicheCourante() { return GFicheSaisieStd; }
