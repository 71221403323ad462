// The grid-bound column: the column model a screen subclasses. It measures
// its default width on the grid's canvas at the grid's resolution, tells the
// grid what each of its cells shows (a column that answers false paints its
// cells itself), keeps its typical cell and the cells gathered for the
// statistics, and leaves the grid's shown columns when made fixed.
// TInfoColonne is the plain column of screens that need no behaviour.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "grid/core/TypeInfoColonne.h"
#include "grid/core/TypeInfosCell.h"
#include "platform/loop/Component.h"

class TCellButton;
class TNVPopupMenu;
struct TGroupeColonne;

class TAbstractInfoColonne : public TAbstractInfoColonneBase {
  NV_OBJET(TAbstractInfoColonne, TAbstractInfoColonneBase);

 public:
  ~TAbstractInfoColonne() override = default;

  // Creates the empty list of the statistics' cells.
  void Initialiser() override;
  // The grid's current canvas: its recording canvas while it records, else its paint canvas.
  forms::TCanvas* GetCanvas() override;
  // Made fixed, the column also leaves the grid's shown columns and may no longer be shown.
  void SetFixed(bool value) override;
  int32_t GetLargeurDefaultAuDPI() override;
  bool LargeurChaineTypeCol(int32_t& largeur) override;
  void LibererStatInfosCell() override { FStatInfosCell.reset(); }


  // The typical cell: when filled, its text gives the default width and the upper bound of a user-set width.
  TypeInfosCell ChaineTypeCol;
  TypeDrawCell FStatTypeCell = dwDefault;
  std::vector<TypeInfosCell>* StatInfosCell() const { return FStatInfosCell.get(); }
  // The smallest and the largest Level of the statistics' cells from AIndex to the end; false,
  // and both -1, without any.
  bool BornesNiveaux(int32_t AIndex, int32_t& AMin, int32_t& AMax) const;

  // ---- Title buttons (InfoColonneBoutonsTitre.cpp): at most one of each, made by the grid's factory and
  // owned by the grid; declaring one that exists replaces only its hint.
  void DeclarerBtnTitreAction(const TypeInfoChar& AInfo, StringView AHint, TNotifyEvent AOnClick, StringView ATexte);
  void DeclarerBtnTitreParametre(StringView AHint, TNotifyEvent AOnClick);
  void DeclarerBtnTitrePopup(TNVPopupMenu* APopupMenu, StringView AHint, TNotifyEvent AOnClick);
  TCellButton* BtnTitleAction = nullptr;
  TCellButton* BtnTitleParametre = nullptr;
  TCellButton* BtnTitlePopupMenu = nullptr;
  bool AvecBoutonsTitre() const { return BtnTitleAction || BtnTitleParametre || BtnTitlePopupMenu; }
  // Before the title is drawn in R: the buttons take their squares at its edges (those that fit become
  // visible) and R shrinks by them; answers the picture position the title is then drawn with.
  TPicTextPosition PreparerBoutonsTitre(forms::TRect& R, TPicTextPosition APosition);
  // After: the visible buttons move next to what was drawn (the left of its text and of its picture),
  // never left of the title rectangle.
  void PlacerBoutonsTitre(const forms::TRect& ATitre, int AGaucheTexte, int AGaucheImage);
  // The column's own title in its title cell: the buttons laid out, then the long or short title with
  // the column's picture or glyph, the buttons moved next to what was drawn. In a grid with column
  // groups, a title cell that a group covers shows the group's title across the group's columns, and
  // a column's own title spans the title rows that no group of it takes.
  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, forms::TRect& ARect, TListOstraDrawState AState) override;
  void DessinerTitrePropre(const forms::TRect& ARect);
  // The title of a column group over its rectangle, with the group's buttons and no picture.
  void DessinerTitreGroupe(const TGroupeColonne& AGroupe);
  // ---- End of title buttons.

 protected:
  TAbstractInfoColonne() = default;

 private:
  // The width of a text on the column's canvas at the grid's resolution, with the margins.
  int32_t LargeurTexte(StringView texte, bool gras);
  // The width of the typical cell's display text in its own font style, without the margins.
  int32_t LargeurTexteTypeCol();

  std::unique_ptr<std::vector<TypeInfosCell>> FStatInfosCell;
};

// The smallest and the largest Level of the cells from AIndex to the end; false, and both -1,
// without any.
bool BornesNiveaux(std::span<const TypeInfosCell> ACellules, int32_t AIndex, int32_t& AMin, int32_t& AMax);

class TInfoColonne : public TAbstractInfoColonne {
  NV_OBJET(TInfoColonne, TAbstractInfoColonne);

 public:
  // The four kinds of columns: a width at 96 PPI, a count of "0", a sample text, a name and a width.
  static TInfoColonne* CreateTitreLargeur(StringView nom, StringView titreCourt, StringView titreLong,
                                          int32_t largeur, StringView hint, bool toujoursVisible,
                                          forms::TPicture* image = nullptr);
  static TInfoColonne* CreateTitreNbChr(StringView nom, StringView titreCourt, StringView titreLong, StringView hint,
                                        int32_t nombreDefaultChar, bool toujoursVisible,
                                        forms::TPicture* image = nullptr);
  static TInfoColonne* CreateTitreChaine(StringView nom, StringView titreCourt, StringView titreLong,
                                         StringView chaineLargeurInitiale, StringView hint, bool toujoursVisible,
                                         forms::TPicture* image = nullptr);
  static TInfoColonne* CreateNom(StringView nom, int32_t largeur, StringView hint);
};
