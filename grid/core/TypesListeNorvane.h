// The types the grid, its columns and the list panel share: the option sets
// and draw states, the small enumerations, the record of a column group, the
// exception of the grid's list operations and its extent arrays (column
// widths and row heights), and the event types of the panel's events.
// Sets are bit sets: the value of ordinal n is bit n.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/containers/GenericsEnsemble.h"
#include "platform/core/Delegate.h"
#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/TypeInfo.h"
#include "platform/forms/core/Types.h"

class TDrawButton;
class TDragControlNorvane;
class TObject;

NV_RESOURCESTRING(SIndiceGrilleHorsLimites, u"Indice de grille hors limites");
NV_RESOURCESTRING(SIndexGrilleHorsLimites, u"Index de grille hors limites");
NV_RESOURCESTRING(STropDeLignesSupprimees, u"Trop de lignes ou colonnes supprimées");
NV_RESOURCESTRING(SGrilleTropGrande, u"Grille trop grande pour l'opération");

// A grid coordinate: X the column's display position, Y the grid row, fixed
// rows included (data row n is grid row n + FixedRows - 1).
struct TListCoord {
  int32_t X = 0;
  int32_t Y = 0;
  friend constexpr bool operator==(const TListCoord&, const TListCoord&) = default;
};

// The grid's general options (Options).
NV_ENUM(TListOption, goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goRowSizing,
        goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goCellSelect, goThumbTracking);
NV_SET(TListOptions, TListOption);
// The editing and selection options (OstraOptions).
NV_ENUM(TOstraOption, AvecMultiSelec, AvecDragMulti, AvecCreation, AvecSuppression, AvecModification,
        SansSelection, AvecDragDrop, AvecSelectionFixedCol);
NV_SET(TOstraOptions, TOstraOption);
// The state of a cell being painted.
NV_ENUM(TOstraDrawState, gdSelected, gdFixed, gdAlternate1, gdAlternate2, gdNotEditable);
NV_SET(TListOstraDrawState, TOstraDrawState);

// The bits of an option set as one integer (bit n for ordinal n), and back.
uint16_t ValeurOptions(const TListOptions& options);
TListOptions OptionsDeValeur(uint16_t valeur);
uint8_t ValeurOstraOptions(const TOstraOptions& options);

inline const TListOptions kOptionsListeParDefaut{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                                                 goThumbTracking};

NV_ENUM(TypeTotalStyle, tsDarkTotal, tsLightTotal, tsAverage);
NV_ENUM(TypeActionEdition, aeDblClick, aeClick, aeAucune);
NV_ENUM(TypeCellSelectKind, ctkRow, ctkCol, ctkCell, ctkNoSelection);
NV_ENUM(TypeSelectRectDrawing, srdCellOverlay, srdLeftColOverlay, srdLeftColFixedDraw);
NV_ENUM(TypeDrawCtrlKind, dckInnerCells, dckInnerCellsOverlay, dckFixedBottomCells, dckFixedRightCells);
NV_ENUM(TDropTargetInfo, dtiExchangePos, dtiReceiveDrop, dtiOuterDrop);
NV_ENUM(TPicTextPosition, ptpLeftPicCenterTxt, ptpRightPicCenterTxt, ptpCenterPicLeftTxt, ptpCenterPicRightTxt);
NV_ENUM(TypeCocheSelec, csPasDeCoche, csCocheVerteAvecCadre, csCocheGriseAvecCadre, csCocheVideAvecCadre,
        csCocheVerteInactiveAvecCadre, csCocheGriseInactiveAvecCadre, csCocheVideInactiveAvecCadre);
NV_ENUM(TypeFormatTel, ftNone, ft2par2);
NV_ENUM(TypeBoutonCumul, bcPlus);
NV_ENUM(TypeDessinCumul, dcLigne, dcLigneCustom, dcTitre, dcCellule, dcCustom);
NV_ENUM(TypeCelluleCumul, ccNonDefinie, ccPremiereCelluleDeNiveau, ccRepetition);
NV_ENUM(TypeGestionFlecheSansFils, gfssInvisible, gfssGrisee, gfssACalculer);

// A title spanning several adjacent columns in one title row.
struct TGroupeColonne {
  int32_t ID = 0;
  int32_t Index = 0;
  String Titre;
  forms::TRect Rect;
  TDrawButton* BtnParametres = nullptr;
  TDrawButton* BtnAction = nullptr;
  TDrawButton* BtnPopup = nullptr;
  TypeEnsemble<String> NomsColonnes;
  int32_t Row = 0;
  bool PeintureOk = false;
  TObject* Data = nullptr;
  int32_t Tag = 0;
  uint32_t Numero = 0;
};

// The errors of the grid's list operations.
NV_EXCEPTION_CLASS(EInvalidListOperation, Exception);

// An extent array: empty when absent (every entry the default); otherwise
// element 0 holds the count n and elements 1..n the values, element i + 1
// for column or row i.
using TEtendues = std::vector<int32_t>;

inline int32_t NombreEtendues(const TEtendues& a) { return a.empty() ? 0 : a[0]; }
// Room for AQuantite new entries of ADefaut after AIndex, or entries removed
// when negative; the array is unchanged when it raises.
void RedimensionnerEtendues(TEtendues& a, int32_t index, int32_t quantite, int32_t defaut);
// Brings the count to ANombre; only new entries take ADefaut.
void FixerNombreEtendues(TEtendues& a, int32_t nombre, int32_t defaut);
// Moves element ADe to AVers (positions from 1); nothing on an absent array.
void DeplacerEtendue(TEtendues& a, int32_t de, int32_t vers);

// ---- Collection addresses (the collection display control's paths)
class TFabriqueurAdresseCollection {
 public:
  // The parts of a dotted address, in order (empty parts left out); none
  // (std::nullopt) when the address is empty or has no part.
  static std::optional<std::vector<String>> SplitAdresse(const String& AAdresse);
};

// ---- Event types of the panel's events
using TNotifyListeEvent = TDelegate<void(TObject* sender)>;
using TMovedEvent = TDelegate<void(TObject* sender, int32_t fromIndex, int32_t toIndex)>;
using TCountEvent = TDelegate<void(TObject* sender)>;
using TTopLeftEvent = TDelegate<void(TObject* sender, const TListCoord& oldTopLeft, const TListCoord& newTopLeft)>;
using TSelectCellEvent = TDelegate<void(TObject* sender, int32_t col, int32_t row, bool& canSelect)>;
using TOstraDrawCellEvent =
    TDelegate<void(TObject* sender, int32_t col, int32_t row, forms::TRect& rect, TListOstraDrawState state)>;
using TSizeEvent = TDelegate<void(TObject* sender, int32_t numero)>;
using TRequeteEvent = TDelegate<bool(TObject* sender, const TListCoord& cellule)>;
using TCreationEvent = TDelegate<bool(TObject* sender)>;
using TParseurEvent = TDelegate<int32_t(TObject* sender, const String& chaine)>;
using TChaineEvent = TDelegate<String(TObject* sender, int32_t col, int32_t row)>;
using TDeploiementEvent = TDelegate<void(TObject* sender, bool deployer)>;
using TProcBoutonClick =
    TDelegate<void(TObject* sender, uint32_t numero, TypeBoutonCumul bouton, const forms::TRect& boundsRect)>;
using TFuncBoutonHint = TDelegate<String(uint32_t numero, TypeBoutonCumul bouton)>;
using TOnCalcColWidth = TDelegate<void(TObject* sender, int32_t col, int32_t& colWidth, bool& accept)>;
using TAutoriserSizeEvent = TDelegate<void(TObject* sender, int32_t col, bool& accept)>;
using TAutoriserMoveEvent = TDelegate<bool(TObject* sender, int32_t col, int32_t posColDest)>;
using TSurAccederHintEvent = TDelegate<String(TObject* sender, int32_t colonne, int32_t ligne,
                                              const String& nomCol, int32_t& largeurSup)>;
using TSurForcerHintEvent = TDelegate<bool(TObject* sender, int32_t numLigne, const String& nomCol)>;
using TDragInfosEvent = TDelegate<void(TObject* sender, TDragControlNorvane* dragInfos, int32_t state,
                                       const TListCoord& origin, const TListCoord& destination)>;
using TDropInfosEvent = TDelegate<void(TObject* sender, TDragControlNorvane* dragInfos,
                                       TDropTargetInfo targetInfo, const TListCoord& origin,
                                       const TListCoord& destination)>;
// The optional hook of the paint's steps 0, 1 and 2.
using TEtapePeintureEvent = TDelegate<void(TObject* sender, int32_t etape, bool& continuer)>;

// ==== Running total of an extent array (grid/core/SommeEtendues.cpp) ====
// The running total of an extent array's shown entries (those above zero) and
// their count: a grid of a million rows gives its scroll range after a change
// of k heights in O(k), not in a walk of every row.
struct TTotalEtendues {
  int64_t Somme = 0;
  int64_t Nombre = 0;
};

class TSommeEtendues {
 public:
  // After any change of the array other than through Changer: the next reading sums it anew.
  void Invalider() { FValide = false; }
  // One entry of the array went from AAncienne to ANouvelle.
  void Changer(int32_t AAncienne, int32_t ANouvelle);
  // The shown entries of items [ADebut, AFin): those of the array, and ADefaut for the items
  // beyond its count (every item when the array is absent).
  TTotalEtendues Total(const TEtendues& a, int32_t ADebut, int32_t AFin, int32_t ADefaut);

 private:
  bool FValide = false;
  // Over every entry of the array.
  TTotalEtendues FTout;
};
// ==== Running total of an extent array (end) ====
