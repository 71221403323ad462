// A column of the grid as an object: its name, titles and widths, the
// sides and lines it draws, and the virtual operations the grid and the
// panel call (what a cell shows is asked by the column model above, which
// knows the cell information). This base is independent of the grid: the
// grid-bound column (grid/columns) adds the grid's canvas and resolution.
// The three tables keep columns: the grid's creation-order table owns them,
// its two display-order tables only point to them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// What ends in-place editing of a cell (TypeToucheDeValidation): the editing state's, shared with the editors.
#include "controls/edits/I_Saisies.h"
#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "grid/core/ColonneAffichage.h"
#include "grid/core/TypesListeNorvane.h"
#include "platform/loop/Component.h"

class TNorvaneListe;

namespace forms {
class TCanvas;
class TPicture;
}  // namespace forms


class TAbstractInfoColonneBase : public TObject, public IColonneAffichage {
  NV_OBJET(TAbstractInfoColonneBase, TObject);

 public:
  ~TAbstractInfoColonneBase() override = default;

  // ---- Virtual operations
  // Every construction runs it first: the bounds, both borders, the lines, the title's picture position.
  virtual void Initialiser();
  virtual forms::TCanvas* GetCanvas() { return nullptr; }
  bool GetEditable() const override { return FEditable; }
  // A fixed column is no longer always visible.
  virtual void SetFixed(bool value);
  virtual int32_t GetLargeurDefaultAuDPI() { return 0; }
  // Client-graphic columns take the objects they draw with from the map, by class.
  virtual void RecupererObjets(std::map<const TClasse*, TObject*>& /*objets*/) {}
  virtual String HintCelluleTitre() { return FDefaultHintCelluleTitre; }
  // On the screen canvas while the mouse is over a cell; ARefresh left true asks for a repaint.
  virtual void DessinerCelluleOverlay(int32_t /*col*/, int32_t /*row*/, const forms::TRect& /*rect*/,
                                      forms::TCanvas* /*canvasOverlay*/, bool /*surLigneCreation*/, bool& refresh) {
    refresh = false;
  }
  virtual void AppliquerProcedureEdition(int32_t /*col*/, int32_t /*row*/, TypeToucheDeValidation& /*toucheFinale*/,
                                         bool& /*continuerEdition*/) {}
  virtual bool EditableAvecProcedureEdition() { return GetEditable(); }
  virtual TypeActionEdition GetActionEdition(uint32_t /*numero*/, int32_t /*rang*/) { return aeDblClick; }
  virtual void DessinerFixedBottomRowTitre(int32_t /*col*/, int32_t /*row*/, const forms::TRect& /*titleRect*/,
                                           TListOstraDrawState /*state*/) {}
  virtual void DessinerFixedBottomRow(int32_t /*col*/, int32_t /*row*/, const forms::TRect& /*cellRect*/,
                                      TListOstraDrawState /*state*/) {}
  virtual void DoubleClickFixedBottomRow(int32_t /*col*/, int32_t /*row*/) {}
  virtual String HintFixedBottomRow(int32_t /*row*/) { return String(); }
  virtual forms::TCursor GetFixedBottomCursor(int32_t /*x*/, int32_t /*y*/, int32_t /*col*/, int32_t /*row*/) {
    return 0;
  }
  virtual void DessinerFixedRightColTitre(int32_t /*col*/, int32_t /*row*/, const forms::TRect& /*titleRect*/,
                                          TListOstraDrawState /*state*/) {}
  virtual void DessinerFixedRightCol(int32_t /*col*/, int32_t /*row*/, const forms::TRect& /*cellRect*/,
                                     TListOstraDrawState /*state*/) {}
  virtual void DoubleClickFixedRightCol(int32_t /*col*/, int32_t /*row*/) {}
  virtual String HintFixedRightCol(int32_t /*row*/) { return String(); }
  virtual forms::TCursor GetFixedRightCursor(int32_t /*x*/, int32_t /*y*/, int32_t /*col*/, int32_t /*row*/) {
    return 0;
  }
  // The width of the column's typical cell's text, when it has one (the upper bound of a user-set width).
  virtual bool LargeurChaineTypeCol(int32_t& largeur) {
    largeur = 0;
    return false;
  }
  // The grid drops the column: the cells gathered for statistics go.
  virtual void LibererStatInfosCell() {}

  // ---- IColonneAffichage
  forms::TRect& RectAffichage() override { return FRect; }
  bool DrawLines() const override { return FDrawLines; }
  bool DrawTitleLine() const override { return FDrawTitleLine; }
  TColonneBorders Borders() const override { return FBorders; }
  bool IsListBreaker() const override { return FIsListBreaker; }
  bool Highlighted() const override { return FHighlighted; }

  // ---- Properties
  void SetIsListBreaker(bool value);
  void SetEditable(bool value) { FEditable = value; }
  bool Fixed() const { return FFixed; }
  const forms::TRect& DisplayRect() const { return FRect; }
  void SetDisplayRect(const forms::TRect& r) { FRect = r; }
  void SetDrawLines(bool v) { FDrawLines = v; }
  void SetDrawTitleLine(bool v) { FDrawTitleLine = v; }
  void SetBorders(const TColonneBorders& v) { FBorders = v; }
  void SetHighlighted(bool v) { FHighlighted = v; }
  bool LargeurLuePersistance() const { return FLargeurLuePersistance; }
  // The width came from saved column settings: adding the column keeps it.
  void SetLargeurLuePersistance() { FLargeurLuePersistance = true; }
  int32_t LargeurDefautDPI96() const { return FLargeurDefautDPI96; }
  int32_t NombreDefaultChar() const { return FNombreDefaultChar; }
  // 0 only stores the count; above 0 the 96-PPI width and the sample are forgotten and, unless the width
  // was read from saved settings, the width follows.
  void SetNombreDefaultChar(int32_t value);
  const String& DefaultHintCelluleTitre() const { return FDefaultHintCelluleTitre; }
  forms::TPicture* Image() const { return FImage; }
  const TypeInfoChar& ArdelFont() const { return FArdelFont; }
  TPicTextPosition TitrePicTxtPosition() const { return FTitrePicTxtPosition; }
  void ParametrerImageTitre(forms::TPicture* image, TPicTextPosition position);
  void ParametrerArdelFontTitre(const TypeInfoChar& ardelFont, TPicTextPosition position);

  // ---- Public fields the grid, the panel and the saved settings read and write
  int32_t NombreMinChar = 3;
  int32_t NombreMaxChar = 100;
  String Nom;
  int32_t Largeur = 0;
  int32_t LargeurMM = 0;
  String ChaineLargeurInitialeUC;
  int32_t Numero = 0;
  bool Autorisee = true;
  String TitreCourt;
  String TitreLong;
  bool ToujoursVisible = false;
  bool Selected = false;
  // The grid the column belongs to, set by the grid that adds it.
  TNorvaneListe* OstraStringList = nullptr;

 protected:
  TAbstractInfoColonneBase() = default;

  // The construction steps of the four kinds of columns (subclasses call one from their constructor).
  void CreateTitreLargeur(StringView nom, StringView titreCourt, StringView titreLong, int32_t largeur,
                          StringView hint, bool toujoursVisible, forms::TPicture* image);
  void CreateTitreNbChr(StringView nom, StringView titreCourt, StringView titreLong, StringView hint,
                        int32_t nombreDefaultChar, bool toujoursVisible, forms::TPicture* image);
  void CreateTitreChaine(StringView nom, StringView titreCourt, StringView titreLong,
                         StringView chaineLargeurInitiale, StringView hint, bool toujoursVisible,
                         forms::TPicture* image);
  void CreateNomLargeur(StringView nom, int32_t largeur, StringView hint);

  int32_t FLargeurDefautDPI96 = 0;
  String FDefaultHintCelluleTitre;
  int32_t FNombreDefaultChar = 0;
  bool FLargeurLuePersistance = false;

 private:
  void DebutConstruction(StringView nom);
  void FinConstruction();
  void FixerTitres(StringView titreCourt, StringView titreLong);

  bool FEditable = true;
  bool FFixed = false;
  forms::TRect FRect;
  forms::TPicture* FImage = nullptr;
  TypeInfoChar FArdelFont;
  TPicTextPosition FTitrePicTxtPosition = ptpRightPicCenterTxt;
  bool FIsListBreaker = false;
  TColonneBorders FBorders{cbLeft, cbRight};
  bool FDrawLines = true;
  bool FDrawTitleLine = true;
  bool FHighlighted = false;
};

// Frees a column the way its owner does.
struct TLibererInfoColonne {
  void operator()(TAbstractInfoColonneBase* colonne) const { delete colonne; }
};

// Columns with a lookup by name (case counts). Owning or not, as its kind says.
class TTableInfoColonne {
 public:
  explicit TTableInfoColonne(bool possede) : FPossede(possede) {}
  virtual ~TTableInfoColonne();
  TTableInfoColonne(const TTableInfoColonne&) = delete;
  TTableInfoColonne& operator=(const TTableInfoColonne&) = delete;

  int32_t Count() const { return static_cast<int32_t>(FColonnes.size()); }
  TAbstractInfoColonneBase* operator[](int32_t i) const { return FColonnes[static_cast<size_t>(i)]; }
  void Add(TAbstractInfoColonneBase* colonne) { FColonnes.push_back(colonne); }
  void Insert(int32_t index, TAbstractInfoColonneBase* colonne);
  // Takes the column out (the owning table frees it); -1 when absent, else its former index.
  int32_t Remove(TAbstractInfoColonneBase* colonne);
  void Delete(int32_t index);
  int32_t IndexOf(const TAbstractInfoColonneBase* colonne) const;
  // Empties the table (the owning table frees its columns).
  void Clear();
  TAbstractInfoColonneBase* GetByNom(StringView nom) const;
  int32_t RangParNom(StringView nom) const;
  const std::vector<TAbstractInfoColonneBase*>& Elements() const { return FColonnes; }

 protected:
  std::vector<TAbstractInfoColonneBase*> FColonnes;
  bool FPossede;
};

// The grid's columns in creation order: owns them; a number is a position plus 1.
class TTableInfoColonneOrdreCreation : public TTableInfoColonne {
 public:
  TTableInfoColonneOrdreCreation() : TTableInfoColonne(true) {}
  TAbstractInfoColonneBase* GetByNumero(int32_t numero) const;
};

// Columns in display order, found by their Numero; does not own them.
class TTableInfoColonneOrdonnee : public TTableInfoColonne {
 public:
  TTableInfoColonneOrdonnee() : TTableInfoColonne(false) {}
  TAbstractInfoColonneBase* GetByNumero(int32_t numero) const;
};
