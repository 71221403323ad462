/*
 * Sets up columns and keeps them in ordered tables. Each construction step applies the defaults
 * and the name first, then the titles and one source of width (a number, a character count or a
 * sample string), and finally makes the column allowed and editable. The tables hold raw pointers
 * and search them linearly; the ownership flag alone decides whether taking a column out also
 * deletes it.
 */
#include "grid/core/TypeInfoColonne.h"

#include <algorithm>

void TAbstractInfoColonneBase::Initialiser() {
  NombreMinChar = 3;
  NombreMaxChar = 100;
  FBorders = TColonneBorders{cbLeft, cbRight};
  FDrawLines = true;
  FDrawTitleLine = true;
  FTitrePicTxtPosition = ptpRightPicCenterTxt;
  FArdelFont.Reset();
}

// One-way: clearing the fixed flag later does not bring ToujoursVisible back.
void TAbstractInfoColonneBase::SetFixed(bool value) {
  FFixed = value;
  if (value) ToujoursVisible = false;
}

void TAbstractInfoColonneBase::SetIsListBreaker(bool value) {
  FIsListBreaker = value;
  if (value) FDrawTitleLine = false;
}

void TAbstractInfoColonneBase::SetNombreDefaultChar(int32_t value) {
  FNombreDefaultChar = value;
  if (value <= 0) return;
  // Cleared before the width is asked for, so that an override of GetLargeurDefaultAuDPI finds the
  // new count and no older width or sample.
  FLargeurDefautDPI96 = 0;
  ChaineLargeurInitialeUC.clear();
  if (!FLargeurLuePersistance) Largeur = GetLargeurDefaultAuDPI();
}

// The position is shared with the font character's setter, so the last call decides it; neither
// setter clears the other's picture or character.
void TAbstractInfoColonneBase::ParametrerImageTitre(forms::TPicture* image, TPicTextPosition position) {
  FImage = image;
  FTitrePicTxtPosition = position;
}

void TAbstractInfoColonneBase::ParametrerArdelFontTitre(const TypeInfoChar& ardelFont, TPicTextPosition position) {
  FArdelFont = ardelFont;
  FTitrePicTxtPosition = position;
}

// Runs inside a subclass constructor, so the virtual call reaches the override of the class under
// construction, never one further derived. Nom is not set yet at that point.
void TAbstractInfoColonneBase::DebutConstruction(StringView nom) {
  Initialiser();
  Nom = String(nom);
}

// Coming last, it overrides whatever an Initialiser override put in these two fields.
void TAbstractInfoColonneBase::FinConstruction() {
  Autorisee = true;
  FEditable = true;
}

void TAbstractInfoColonneBase::FixerTitres(StringView titreCourt, StringView titreLong) {
  // One title given serves as both.
  TitreCourt = String(titreCourt.empty() ? titreLong : titreCourt);
  // Tests the arguments, not the field just filled: "Qty" and "" give "Qty" twice, and two empty
  // titles stay empty.
  TitreLong = String(titreLong.empty() ? titreCourt : titreLong);
}

void TAbstractInfoColonneBase::CreateTitreLargeur(StringView nom, StringView titreCourt, StringView titreLong,
                                                  int32_t largeur, StringView hint, bool toujoursVisible,
                                                  forms::TPicture* image) {
  DebutConstruction(nom);
  FixerTitres(titreCourt, titreLong);
  Largeur = FLargeurDefautDPI96 = largeur;
  FDefaultHintCelluleTitre = String(hint);
  ToujoursVisible = toujoursVisible;
  FImage = image;
  FinConstruction();
}

// Stores the count directly, because SetNombreDefaultChar would call the virtual
// GetLargeurDefaultAuDPI during construction.
void TAbstractInfoColonneBase::CreateTitreNbChr(StringView nom, StringView titreCourt, StringView titreLong,
                                                StringView hint, int32_t nombreDefaultChar, bool toujoursVisible,
                                                forms::TPicture* image) {
  DebutConstruction(nom);
  FixerTitres(titreCourt, titreLong);
  FDefaultHintCelluleTitre = String(hint);
  // The width waits for the grid's default width.
  FNombreDefaultChar = nombreDefaultChar;
  ToujoursVisible = toujoursVisible;
  FImage = image;
  FinConstruction();
}

void TAbstractInfoColonneBase::CreateTitreChaine(StringView nom, StringView titreCourt, StringView titreLong,
                                                 StringView chaineLargeurInitiale, StringView hint,
                                                 bool toujoursVisible, forms::TPicture* image) {
  DebutConstruction(nom);
  FixerTitres(titreCourt, titreLong);
  // Both widths are zeroed, leaving the sample string as the column's only indication of width.
  Largeur = FLargeurDefautDPI96 = 0;
  ChaineLargeurInitialeUC = String(chaineLargeurInitiale);
  FDefaultHintCelluleTitre = String(hint);
  ToujoursVisible = toujoursVisible;
  FImage = image;
  FinConstruction();
}

void TAbstractInfoColonneBase::CreateNomLargeur(StringView nom, int32_t largeur, StringView hint) {
  DebutConstruction(nom);
  TitreCourt.clear();
  TitreLong.clear();
  Largeur = FLargeurDefautDPI96 = largeur;
  FDefaultHintCelluleTitre = String(hint);
  FinConstruction();
}

// ---- Tables

TTableInfoColonne::~TTableInfoColonne() { Clear(); }

// Out-of-range positions are clamped: with 3 columns, -2 inserts at the front and 9 appends.
void TTableInfoColonne::Insert(int32_t index, TAbstractInfoColonneBase* colonne) {
  index = std::clamp<int32_t>(index, 0, Count());
  FColonnes.insert(FColonnes.begin() + index, colonne);
}

// After a hit in an owning table the caller's pointer dangles, as do copies still held by
// display-order tables.
int32_t TTableInfoColonne::Remove(TAbstractInfoColonneBase* colonne) {
  const int32_t i = IndexOf(colonne);
  if (i >= 0) Delete(i);
  return i;
}

void TTableInfoColonne::Delete(int32_t index) {
  if (index < 0 || index >= Count()) return;
  TAbstractInfoColonneBase* colonne = FColonnes[static_cast<size_t>(index)];
  // Erased before the delete, so the table never holds a pointer to a destroyed column.
  FColonnes.erase(FColonnes.begin() + index);
  if (FPossede) TLibererInfoColonne{}(colonne);
}

int32_t TTableInfoColonne::IndexOf(const TAbstractInfoColonneBase* colonne) const {
  const auto it = std::find(FColonnes.begin(), FColonnes.end(), colonne);
  return it == FColonnes.end() ? -1 : static_cast<int32_t>(it - FColonnes.begin());
}

void TTableInfoColonne::Clear() {
  std::vector<TAbstractInfoColonneBase*> colonnes;
  // The swap empties the table first; a column's destructor that looks at it finds no half-freed
  // list.
  colonnes.swap(FColonnes);
  if (FPossede)
    for (TAbstractInfoColonneBase* c : colonnes) TLibererInfoColonne{}(c);
}

// Gives a 0-based position, not a Numero; with duplicate names the first wins.
int32_t TTableInfoColonne::RangParNom(StringView nom) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (FColonnes[static_cast<size_t>(i)]->Nom == nom) return i;
  return -1;
}

TAbstractInfoColonneBase* TTableInfoColonne::GetByNom(StringView nom) const {
  const int32_t i = RangParNom(nom);
  return i < 0 ? nullptr : FColonnes[static_cast<size_t>(i)];
}

// Numbers follow position: 1 is the first column, and 0 or Count() + 1 gives null. Removing a
// column shifts the numbers after it.
TAbstractInfoColonneBase* TTableInfoColonneOrdreCreation::GetByNumero(int32_t numero) const {
  return numero >= 1 && numero <= Count() ? FColonnes[static_cast<size_t>(numero - 1)] : nullptr;
}

// Here position is irrelevant: with Numero values 3, 1, 2 in display order, asking for 3 returns
// the first column.
TAbstractInfoColonneBase* TTableInfoColonneOrdonnee::GetByNumero(int32_t numero) const {
  for (TAbstractInfoColonneBase* c : FColonnes)
    if (c->Numero == numero) return c;
  return nullptr;
}
