// The vocabulary that the selection lists and the typed display tables
// share: validation and editing states, cell kinds, button kinds, tick
// states, the options of a selection list, a cell coordinate, a cell button
// and the display options of a grouping row.
#pragma once

#include <cstdint>
#include <vector>

#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "grid/core/TypesListeNorvane.h"
#include "platform/core/Delegate.h"
#include "platform/core/Interface.h"
#include "platform/core/TypeInfo.h"

namespace forms {
class TPopupMenu;
}
class TObject;
class TListeSelec;  // selection lists: the list frame (selection/list/ListeSelec.h)

NV_ENUM(TypeEtatValidation, cValidationDebut, cValidationEnAttente, cValidationAbort, cValidationOk);
NV_ENUM(TypeModeEditionSelec, cEditSelecCellule, cEditSelecLigne, cEditSelecNouveau);
NV_ENUM(TypeAffichageCellule, caa_Standard, caa_Shade, caa_Total, caa_Deactivated, caa_Cumul, caa_Couleur);
NV_ENUM(TypeGenreBoutonCellule, GB_Action, GB_Parametre, GB_Popup, GB_Autre);
NV_ENUM(TypeEtatCoche, cEtatDecoche, cEtatCoche, cEtatMixte, cEtatPseudoCoche, cEtatPseudoMixte);
NV_SET(TypeEtatsCoche, TypeEtatCoche);
// Names a title row.
using TypeLigneTitre = int32_t;

NV_ENUM(TypeOptionListeSelec, cSelecAvecMultiSelection, cSelecAvecCheck, cSelecAvecLigneNouveau, cSelecCentrer,
        cSelecSansSeparateurColonne, cSelecSansParseur, cSelecEditableDoubleClic, cSelecEditableCrayon,
        cSelecEditionPure, cSelecSupprPoubelle, cSelecSupprAvecInfoFantome, cSelecSupprSansInfoFantome,
        cSelecDropAvecInfoFantome, cSelecSansColorierSelection, cSelecSelectionCellule, cSelecToujoursValidable,
        cSelecSelectionVideNonValidable, cSelecItererCreation, cSansAjusterLargeurAuto, cSelecLectureSeule,
        cSelecSansScrollBars, cSelecAvecBoutonsFleches, cSelecSansBoutonRecherche, cSelecAvecColonnesManuelles,
        cSelecAdapterHauteurLignes, cSelecSansCocheGenerale, cSelecAvecDocumentHtml,
        cSelecParseurSurColonneDeTri);
NV_SET(TypeOptionsListeSelec, TypeOptionListeSelec);

struct TypeCoordListeSelec {
  int32_t Colonne = 0;
  int32_t Rang = 0;
  static TypeCoordListeSelec Create(int32_t AColonne, int32_t ARang) { return {AColonne, ARang}; }
  friend bool operator==(const TypeCoordListeSelec&, const TypeCoordListeSelec&) = default;
};

// A button drawn in a cell or title of a selection list.
struct TypeBoutonCellule {
  String Nom;
  String Image5Etats;
  TypeGenreBoutonCellule GenreBouton = GB_Action;
  TypeInfoChar InfoChar;
  TypeCodeChar ArdelFont = 0;
  forms::TPopupMenu* PopupMenu = nullptr;
  bool Btn3Pts = false;
  String Hint;
  TDelegate<void(TObject* ASender)> OnClick;
  TPicTextPosition Pos = ptpLeftPicCenterTxt;
};

// The display options of a grouping row.
struct TypeOptionsAffichageCumul {
  bool FEstSelectionnable = false;
  bool FEstUnCumul = false;
  TypeDessinCumul FGenreCumul = dcLigne;
  bool FEstDeploye = false;
  int32_t FNiveau = 0;
  int32_t FNiveauMax = 0;
  int32_t FCustomIndentNegatif = 0;
  bool FAvecCouleurs = false;
  int32_t FCustomColIndex = 0;
  bool FPropagerCoche = false;
  bool FEstCheckCumul = false;
  std::vector<TypeBoutonCumul> FBoutonsCumul;

  // Everything cleared, then colours on and no custom column (-1).
  void Initialiser();
  // A grouping row of that level, ticking its rows, with a tick box.
  void InitCumulLigne(bool AEstDeploye, bool APersonnaliser, int32_t ANiveau, int32_t ANiveauMax);
};

// Implemented by the selection-list frame; its operations are the selection lists'.
struct IListeSelec : IInterface {
  NV_IID("{B3956FC4-6E94-41CB-AEAC-12AEC2F420EA}", IInterface);
  // selection lists: what an owner or a content asks of a list (content rows from 0).
  // The rows checked now, ascending.
  virtual std::vector<int32_t> GetLignesCocheesCourantes() = 0;
  // Makes exactly these rows checked.
  virtual void SetLignesCochees(const std::vector<int32_t>& ALignes) = 0;
  // The selected rows of a list with a selection cursor, else the checked rows.
  virtual std::vector<int32_t> GetLignesSelectionnees() = 0;
  virtual bool ExisteLigneCochee() = 0;
  // The rows selectable in the column under the cursor, among those the search leaves visible.
  virtual std::vector<int32_t> GetLignesSelectionnables() = 0;
  virtual std::vector<int32_t> GetLignesCocheesParUtilisateur() = 0;
  virtual std::vector<int32_t> GetLignesDecocheesParUtilisateur() = 0;
  virtual std::vector<TypeCoordListeSelec> GetCellulesSelectionnees() = 0;
  // Selects these rows; only in a list with a selection cursor.
  virtual void SetLignesSelectionnees(const std::vector<int32_t>& ALignes) = 0;
  // Whether the selection may be validated.
  virtual bool EstValidable() = 0;
  virtual TListeSelec* GetListeSelec() = 0;
};

// Implemented by the owner of a selection list; its operations are the selection lists'.
struct IContainerListeSelec : IInterface {
  NV_IID("{2A5C2E56-5A7A-4A8D-9EF5-3946E80FCB84}", IInterface);
  // selection lists: what a list tells its owner.
  // The checks or the selection changed.
  virtual void SurChangementSelection(IListeSelec* AListe) = 0;
  // The outcome of a validation.
  virtual void SurEtatValidation(IListeSelec* AListe, TypeEtatValidation AEtat) = 0;
  // The content changed through the list: 0 creation through the creation row
  // (row -1), 1 row edit (that row), 2 deletion and 3 move (row INT32_MIN).
  virtual void SurModificationListe(IListeSelec* AListe, int32_t AGenre, int32_t ARang) = 0;
  // An edit, a creation or a drag-move begins (True) or ends (False).
  virtual void SurEditionEnCours(IListeSelec* AListe, bool AEnCours) = 0;
  // The list asks to be given this size.
  virtual void SurDimensionnement(IListeSelec* AListe, int32_t ALargeur, int32_t AHauteur) = 0;
};
