#include "userscreens/profiles/ChoixProfils.h"

#include <algorithm>
#include <array>
#include <memory>

#include "drawing/painting/NVDpiScaling.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVSkinListe.h"
#include "selection/list/ListeSelec.h"
#include "selection/popup/NVSelec.h"

using namespace forms;

namespace {

// Shared by every category column: the screen sets it before sizing its list.
TypeUtilisateurCategorie GCategorieAffichee = TUC_Modif;

constexpr const char16_t* kLibellesCategoriesAdministrateurModifiant[] = {
    u"Groupes de travail", u"Administration", u"Import / Export", u"Matières", u"Enseignants / Personnels",
    u"Promotions / TD / Options", u"Étudiants / Parents", u"Salles", u"Cours et services", u"Autres données",
    u"Gestion horaire", u"Notation", u"Compétences", u"Assiduité", u"Communication"};
constexpr const char16_t* kLibellesCategoriesConsultant[] = {
    u"Groupes de travail", u"Import / Export", u"Enseignants", u"Étudiants", u"Salles",
    u"Cours", u"Gestion horaire", u"Notation", u"Compétences", u"Communication"};

// The colour "not set": the glyph takes the cell's.
constexpr TColor kCouleurGlypheHeritee = static_cast<TColor>(0x1FFFFFFF);
// Beyond the widest caption: the room of the glyph, at 96 PPI.
constexpr int32_t kMargeLargeurStatut = 30;

}  // namespace

// ---- The category column

TInfoColonneTSCategorieUtilisateur::TInfoColonneTSCategorieUtilisateur(TNVSkinListe* AListe, int32_t ALargeur) {
  TObjetsColonne objets;
  CreateNom(AListe, objets, u"0", ALargeur, u"");
  SetEditable(false);
  GCategorieAffichee = TUC_Modif;
}

void TInfoColonneTSCategorieUtilisateur::SetCategorie(TypeUtilisateurCategorie ACategorie) {
  GCategorieAffichee = ACategorie;
}

TypeUtilisateurCategorie TInfoColonneTSCategorieUtilisateur::GetCategorie() { return GCategorieAffichee; }

int32_t TInfoColonneTSCategorieUtilisateur::GetNbElement() {
  switch (GCategorieAffichee) {
    case TUC_Admin:
    case TUC_Modif: return static_cast<int32_t>(std::size(kLibellesCategoriesAdministrateurModifiant));
    case TUC_Consult: return static_cast<int32_t>(std::size(kLibellesCategoriesConsultant));
  }
  return 0;
}

String TInfoColonneTSCategorieUtilisateur::LibelleCategorie(int32_t ARang) {
  if (ARang < 0 || ARang >= GetNbElement()) return String();
  return GCategorieAffichee == TUC_Consult ? String(kLibellesCategoriesConsultant[ARang])
                                           : String(kLibellesCategoriesAdministrateurModifiant[ARang]);
}

void TInfoColonneTSCategorieUtilisateur::DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect,
                                                              TListOstraDrawState AState) {
  TitreCourt = LoadResString(SCategorieTitre);
  TitreLong = TitreCourt;
  TInfoColonneTSCommun::DessinerCelluleTitre(ACol, ARow, ARect, AState);
}

void TInfoColonneTSCategorieUtilisateur::DessinerCellule(int32_t /*ACol*/, int32_t ARow, TRect& ARect,
                                                         TListOstraDrawState AState) {
  if (!OstraStringList) return;
  TPeintreCellules* peintre = PeintreCellulesDe(*OstraStringList);
  if (!peintre) return;
  peintre->FillStdCell(ARect, AState);
  peintre->DrawStdCell(ARect, LibelleCategorie(ARow - OstraStringList->FixedRows()), AState, taLeftJustify, {},
                       OstraStringList->Font().Color(), bsClear, taVerticalCenter, -1);
}

// ---- The kind chooser

bool ChoisirGenreAutorisation(TypeGenreAutorisation& AGenre) {
  AGenre = GA_Modif;
  const std::array<String, 3> libelles{LoadResString(SGenreAdministration), LoadResString(SGenreModification),
                                       LoadResString(SGenreConsultation)};
  constexpr TypeGenreAutorisation kGenres[] = {GA_Admin, GA_Modif, GA_Consult};
  TRect aucun{};
  const int32_t position = TSaisieStd::SaisirEnumerationAvecRetourPosition(
      LoadResString(STransformerEn), libelles, {}, {}, {}, -1, -1, {}, {}, aucun, nullptr);
  if (position < 0 || position >= static_cast<int32_t>(std::size(kGenres))) return false;
  AGenre = kGenres[position];
  return true;
}

// ---- The status chooser

int32_t RangStatutUtilisateur(TypeFonctionUtilisateur AFonction) {
  if (AFonction == FU_SuperAdministrateur) return 0;
  if (AFonction == FU_AdminBasePotentiel) return 1;
  return 2;
}

TContenuSelecEnumStatutUtilisateur::TContenuSelecEnumStatutUtilisateur(std::span<const String> ALibelles,
                                                                       std::span<const String> AHints)
    : TContenuSelecEnum(ALibelles, AHints, {}, {}, String()) {}

TypeInfoChar TContenuSelecEnumStatutUtilisateur::GetCaractereCellule(TListeSelec* /*AListe*/, int32_t AColonne,
                                                                     int32_t ARang,
                                                                     const TypeOptionsAffichageCellule& /*AOptions*/) {
  if (AColonne != 0 || ARang < 0 || ARang >= static_cast<int32_t>(std::size(kGlyphesStatutsUtilisateur)))
    return TypeInfoChar{};
  return TypeInfoChar::CreateBasic(kGlyphesStatutsUtilisateur[ARang], kCouleurGlypheHeritee, efsNormal, rNormal);
}

int32_t TContenuSelecEnumStatutUtilisateur::LargeurNecessaire(TListeSelec* AListe) {
  int32_t plusLarge = 0;
  for (const String& libelle : FLibelles) plusLarge = std::max(plusLarge, AListe->GetLargeurTexte(libelle));
  return plusLarge + ScaleToScreenPPI(kMargeLargeurStatut);
}

bool ChoisirStatutUtilisateur(TypeFonctionUtilisateur& AFonction) {
  const std::array<String, 3> libelles{LoadResString(SStatutSuperAdministrateur),
                                       LoadResString(SStatutAdministrateurBase), LoadResString(SStatutUtilisateur)};
  const std::array<String, 3> hints{LoadResString(SStatutSuperAdministrateurHint),
                                    LoadResString(SStatutAdministrateurBaseHint),
                                    LoadResString(SStatutUtilisateurHint)};
  auto contenu = std::unique_ptr<TContenuSelecEnumStatutUtilisateur, void (*)(TContenuSelecEnumStatutUtilisateur*)>(
      new TContenuSelecEnumStatutUtilisateur(libelles, hints), [](TContenuSelecEnumStatutUtilisateur* c) { c->Free(); });
  std::unique_ptr<TNVSelec> fiche(TNVSelec::CreateSurControle(LoadResString(SStatutUtilisateurTitre), nullptr));
  const TypeOptionsListeSelec options{cSelecSansSeparateurColonne, cSelecSansParseur, cSelecToujoursValidable,
                                      cSelecSansBoutonRecherche};
  // The pop-up frees its list, never the content: this call does.
  const int32_t reponse = fiche->ExecuterEnumeration(
      contenu.get(), static_cast<int32_t>(libelles.size()), RangStatutUtilisateur(AFonction), -1,
      TypeOptionsSelec{cSelecModale, cSelecResizeable}, options, contenu->LargeurNecessaire(fiche->ListeSelec()));
  if (reponse < 0 || reponse >= static_cast<int32_t>(std::size(kStatutsUtilisateur))) return false;
  AFonction = kStatutsUtilisateur[reponse];
  return true;
}
