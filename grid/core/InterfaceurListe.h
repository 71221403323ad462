// The grid's data contract: how the grid and its list panel talk to the
// article table whose articles are their rows.
//
// The grid stores no rows. When they are the articles of an in-memory table,
// the grid reads them through `IInterfaceurListe`, the "interfaceur": display
// rows (from 1; 0 is no row) map to article numbers through the table's
// current display index; the interfaceur gives the grouping of a row, expands
// and collapses rows, lists children and parents, keeps the directions of the
// two sort keys, tells the grid when the table changes or goes away, and lets
// the grid register its selection and in-cell control managers so that the
// data side can reach them.
//
// `TInterfaceurListe` implements the contract by forwarding seventeen
// operations to methods that the display table binds; a method left unbound
// answers False, 0 or an empty array. Nothing here raises for a number that is
// not a live article or a row out of range.
//
// Binding a grid (its `SetInterfaceur`): `DelierInterfaceur` on the former
// one, then `LierInterfaceur` on the new one (handlers first, managers last).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "grid/core/TypeInfosCell.h"
#include "grid/core/TypesListeNorvane.h"
#include "platform/core/Delegate.h"
#include "platform/core/Interface.h"
#include "platform/core/TypeInfo.h"

class TClasse;
class TCustomXi;
class TDrawControl;
class TIndexComparaison_;
class TObject;

// The directions of sort keys 1 and 2 (indexed 1 and 2): 1 ascending, -1 descending.
struct TypeSensTri {
  int8_t Sens[2] = {1, 1};

  constexpr TypeSensTri() = default;
  constexpr TypeSensTri(int8_t sens1, int8_t sens2) : Sens{sens1, sens2} {}
  // `cle` is 1 or 2.
  constexpr int8_t operator[](int cle) const { return Sens[cle - 1]; }
  constexpr int8_t& operator[](int cle) { return Sens[cle - 1]; }
  friend constexpr bool operator==(const TypeSensTri&, const TypeSensTri&) = default;
};

// The kind of a change of the article table, passed as a byte.
NV_ENUM(TypeGenreModificationXi, gmxAjout, gmxModification, gmxSuppression, gmxVidage);

// The numbers concerned: the added or replaced one (kinds 0 and 1), the
// deleted ones (kind 2), none (kind 3).
using TProcModificationXi = TDelegate<void(std::span<const uint32_t> ANumeros, TypeGenreModificationXi AGenre)>;
// Called once when the table is being destroyed.
using TProcDestructionTable = TDelegate<void(TCustomXi* ASender)>;
// The names of the columns the grid displays, in display order.
using TProcColonnesAffichees = TDelegate<void(std::span<const String> ANomsColonnes)>;
// The owner of the rows changed their comparison (sort keys or directions).
using TProcComparaisonChangee = TDelegate<void()>;

// The article table behind an object.
struct IGetCustomXi : IInterface {
  NV_IID("{2DF82A22-A2F4-48CC-B970-E753C431CCCA}", IInterface);
  virtual TCustomXi* GetCustomXi() = 0;
};

// Selection by article keys, implemented by the grid and the panel.
struct ISelectionManager : IInterface {
  NV_IID("{CAC4B518-36F7-48FC-B68A-21024486FC25}", IInterface);
  // The first row whose first key field has this value.
  virtual void SelectionnerParCle(uint32_t AValeur) = 0;
  // Every row matching a key.
  virtual void SelectionnerLignesDeCle(std::span<const uint32_t> ACle) = 0;
  // The first row matching a full key.
  virtual void SelectionnerParCles(std::span<const uint32_t> ACle) = 0;
  // Every row matching any of several full keys.
  virtual void SelectionnerLignesDeCles(std::span<const std::vector<uint32_t>> ACles) = 0;
  // The first key value of the first selected row, of each selected row.
  virtual uint32_t CleSelectionnee() = 0;
  virtual std::vector<uint32_t> ClesSelectionnees() = 0;
  // The full keys of the first selected row, of each selected row.
  virtual std::vector<uint32_t> ClesCompletesSelectionnee() = 0;
  virtual std::vector<std::vector<uint32_t>> ClesCompletesSelectionnees() = 0;
  // Remembers, then restores, the selection by keys.
  virtual void MemoriserSelectionParCles() = 0;
  virtual void RestaurerSelectionParCles() = 0;
};

// The factory of windowless controls in cells and titles, implemented by the
// grid and, forwarding to it, by the panel. Every control made belongs to the grid.
struct IDrawControlManager : IInterface {
  NV_IID("{8A359B96-55B7-437C-A25D-4A513AE6C697}", IInterface);
  using TNotifyDrawControl = TDelegate<void(TObject* ASender)>;

  virtual TDrawControl* CreerBoutonImage(const String& AName, const String& ANomImage, const String& AHint,
                                         TNotifyDrawControl AOnClick, TypeDrawCtrlKind AKind) = 0;
  virtual TDrawControl* CreerBoutonsGroupes(const String& AName, TNotifyDrawControl AOnClick,
                                            TypeDrawCtrlKind AKind) = 0;
  virtual TDrawControl* CreerZonesRects(TNotifyDrawControl AOnClick, TypeDrawCtrlKind AKind) = 0;
  virtual TDrawControl* CreerComboBox(const String& AName, const String& AHint, TNotifyDrawControl AOnChange,
                                      TypeDrawCtrlKind AKind) = 0;
  virtual TDrawControl* CreerBoutonTroisPoints(const String& AName, const String& AHint,
                                               TNotifyDrawControl AOnClick, int32_t AInutilise,
                                               TypeDrawCtrlKind AKind) = 0;
  virtual TDrawControl* CreerBoutonGlyphe(const String& AName, TypeCodeChar ACodeChar, const String& AHint,
                                          TNotifyDrawControl AOnClick, int32_t AHauteur, int32_t ALargeur,
                                          TypeDrawCtrlKind AKind) = 0;
  virtual TDrawControl* CreerBoutonDeuxGlyphes(const String& AName, TypeCodeChar ACodeChar,
                                               TypeCodeChar ACodeCharActif, const String& AHint,
                                               TNotifyDrawControl AOnClick, int32_t AHauteur, int32_t ALargeur,
                                               TypeDrawCtrlKind AKind) = 0;
  virtual TDrawControl* CreerBoutonInfosChar(const String& AName, const TypeInfoChar& AInfoChar,
                                             const TypeInfoChar& AInfoCharActif, const String& AHint,
                                             TNotifyDrawControl AOnClick, int32_t AHauteur, int32_t ALargeur,
                                             TypeDrawCtrlKind AKind) = 0;
  virtual TDrawControl* CreerBoutonInfoChar(const String& AName, const TypeInfoChar& AInfoChar, const String& AHint,
                                            TNotifyDrawControl AOnClick, int32_t AHauteur, int32_t ALargeur,
                                            TypeDrawCtrlKind AKind) = 0;
  virtual TDrawControl* CreerCheckBox(const String& AName, const String& ACaption, const String& AHint,
                                      TNotifyDrawControl AOnClick, TypeDrawCtrlKind AKind) = 0;
  virtual TDrawControl* CreerRadioButton(const String& AName, const String& ACaption, const String& AHint,
                                         int32_t AGroupIndex, TNotifyDrawControl AOnClick,
                                         TypeDrawCtrlKind AKind) = 0;
  virtual TDrawControl* CreerToggleSwitch(const String& AName, const String& ACaptionActif,
                                          const String& ACaptionInactif, const String& AHint,
                                          TNotifyDrawControl AOnClick, TypeDrawCtrlKind AKind) = 0;
  virtual TDrawControl* CreerImage(const String& AName, const String& ANomImage, const String& AHint,
                                   TypeDrawCtrlKind AKind) = 0;
  virtual TDrawControl* CreerImageGlyphe(const String& AName, const TypeInfoChar& AInfoChar, const String& AHint,
                                         int32_t AHauteur, TypeDrawCtrlKind AKind) = 0;
  virtual TDrawControl* CreerZoneClic(const String& AName, const String& AHint, TNotifyDrawControl AOnClick,
                                      TypeDrawCtrlKind AKind) = 0;
  virtual void ViderDrawControls() = 0;
  virtual void SupprimerDrawControl(TDrawControl* AControl) = 0;
  // Every control of that class or a derived one, scanning from the last.
  virtual void SupprimerDrawControlsDeClasse(const TClasse* AClass) = 0;
};

// A display order: row r (from 1) is its r-th article. The display tables
// keep theirs in an order-statistic structure; an owner over a plain
// comparison index gives the index (`SetOrdreCourant`).
struct IOrdreLignes {
  virtual int32_t GetNombre() = 0;
  // 0 outside 1 .. GetNombre().
  virtual uint32_t NumeroDeRang(int32_t ARang) = 0;
  // 0 when the article is not displayed.
  virtual int32_t RangDeNumero(uint32_t ANumero) = 0;
  // The displayed articles in order, in one walk.
  virtual std::vector<uint32_t> GetNumeros();

 protected:
  ~IOrdreLignes() = default;
};

// The display order of a comparison index (its articles in its order).
class TOrdreLignesIndex final : public IOrdreLignes {
 public:
  explicit TOrdreLignesIndex(TIndexComparaison_* AIndex = nullptr) : FIndex(AIndex) {}
  TIndexComparaison_* Index() const { return FIndex; }
  int32_t GetNombre() override;
  uint32_t NumeroDeRang(int32_t ARang) override;
  int32_t RangDeNumero(uint32_t ANumero) override;
  std::vector<uint32_t> GetNumeros() override;

 private:
  TIndexComparaison_* FIndex;
};

// The data contract (display rows from 1, 0 for none).
struct IInterfaceurListe : IInterface {
  NV_IID("{8BD3F39C-2CE9-4328-ACB5-D2FEF0A30E02}", IInterface);

  virtual TypeSensTri GetSensTri() = 0;
  virtual void SetSensTri(const TypeSensTri& ASens) = 0;
  // True when the article is a grouping row, described by `AInfos`.
  virtual bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) = 0;
  // Expands (True) or collapses one article; True when something changed.
  // With `ASelectionImposee` set, the grid selects `ALignesASelectionner`.
  virtual bool DeployerArticle(uint32_t ANumero, bool ADeployer, bool& ASelectionImposee,
                               std::vector<uint32_t>& ALignesASelectionner) = 0;
  virtual bool DeployerArticles(std::span<const uint32_t> ANumeros, bool ADeployer, bool& ASelectionImposee,
                                std::vector<uint32_t>& ALignesASelectionner) = 0;
  virtual bool ToutDeployer(bool ADeployer, bool& ASelectionImposee,
                            std::vector<uint32_t>& ALignesASelectionner) = 0;
  // Every expandable article expanded, and the table not empty.
  virtual bool EstToutDeploye() = 0;
  // Direct children or all descendants depth first; with `ATrier` only the
  // displayed ones, in display order.
  virtual std::vector<uint32_t> GetListeFils(uint32_t ANumeroPere, bool AFilsDirects, bool ATrier) = 0;
  virtual uint32_t GetNumeroParent(uint32_t ANumeroArticle) = 0;
  virtual bool AFils(uint32_t ANumero) = 0;
  virtual bool ArticleExiste(uint32_t ANumero) = 0;
  // The display order: row r is its r-th article (nil when there is none).
  virtual IOrdreLignes* GetOrdreCourant() = 0;
  // The order of a comparison index (not owned), or nil.
  virtual void SetOrdreCourant(TIndexComparaison_* AOrdre) = 0;
  // An order kept by the table (not owned), or nil.
  virtual void SetOrdreLignes(IOrdreLignes* AOrdre) = 0;
  virtual bool GetArborescent() = 0;
  // Only stores the flag.
  virtual void SetArborescent(bool AValeur) = 0;
  virtual TProcModificationXi GetSurModification() = 0;
  virtual void SetSurModification(TProcModificationXi AProc) = 0;
  virtual TProcDestructionTable GetSurDestruction() = 0;
  virtual void SetSurDestruction(TProcDestructionTable AProc) = 0;
  virtual TProcColonnesAffichees GetSurColonnesAffichees() = 0;
  virtual void SetSurColonnesAffichees(TProcColonnesAffichees AProc) = 0;
  virtual RefPtr<IDrawControlManager> GetDrawControlManager() = 0;
  virtual void SetDrawControlManager(const RefPtr<IDrawControlManager>& AManager) = 0;
  virtual RefPtr<ISelectionManager> GetSelectionManager() = 0;
  virtual void SetSelectionManager(const RefPtr<ISelectionManager>& AManager) = 0;
  // Key fields (a row identity that survives rebuilds); False when unbound.
  virtual bool AvecCles() = 0;
  virtual uint32_t LigneDeCle(uint32_t AValeur) = 0;
  virtual std::vector<int32_t> LignesDeCle(std::span<const uint32_t> ACle) = 0;
  virtual uint32_t LigneDeCles(std::span<const uint32_t> ACle) = 0;
  virtual std::vector<int32_t> LignesDeCles(std::span<const std::vector<uint32_t>> ACles) = 0;
  virtual uint32_t CleDeLigne(uint32_t ALigne) = 0;
  virtual std::vector<uint32_t> ClesDeLignes(std::span<const uint32_t> ALignes) = 0;
  virtual std::vector<uint32_t> ClesCompletesDeLigne(uint32_t ALigne) = 0;
  virtual std::vector<std::vector<uint32_t>> ClesCompletesDeLignes(std::span<const uint32_t> ALignes) = 0;

  // ---- The comparison of the rows (display tables' speed)
  // Whoever changes the sort keys or their directions says so: an update of
  // the ranks then compares every article again, where otherwise it
  // re-places only the articles that changed. `SetSensTri` says so itself
  // when the directions change.
  virtual void ComparaisonChangee() = 0;
};

// The seventeen operations a display table binds, in this order.
struct TMethodesInterfaceur {
  TDelegate<bool(uint32_t, TypeInfoCumul&)> GetInfosCumul;
  TDelegate<bool(uint32_t, bool, bool&, std::vector<uint32_t>&)> DeployerArticle;
  TDelegate<bool(std::span<const uint32_t>, bool, bool&, std::vector<uint32_t>&)> DeployerArticles;
  TDelegate<bool(bool, bool&, std::vector<uint32_t>&)> ToutDeployer;
  TDelegate<bool()> EstToutDeploye;
  TDelegate<std::vector<uint32_t>(uint32_t, bool, bool)> GetListeFils;
  TDelegate<bool(uint32_t)> AFils;
  TDelegate<uint32_t(uint32_t)> GetNumeroParent;
  TDelegate<bool()> AvecCles;
  TDelegate<uint32_t(uint32_t)> LigneDeCle;
  TDelegate<std::vector<int32_t>(std::span<const uint32_t>)> LignesDeCle;
  TDelegate<uint32_t(std::span<const uint32_t>)> LigneDeCles;
  TDelegate<std::vector<int32_t>(std::span<const std::vector<uint32_t>>)> LignesDeCles;
  TDelegate<uint32_t(uint32_t)> CleDeLigne;
  TDelegate<std::vector<uint32_t>(std::span<const uint32_t>)> ClesDeLignes;
  TDelegate<std::vector<uint32_t>(uint32_t)> ClesCompletesDeLigne;
  TDelegate<std::vector<std::vector<uint32_t>>(std::span<const uint32_t>)> ClesCompletesDeLignes;
};

// The interfaceur of an article table: forwards each bound operation.
class TInterfaceurListe : public TAvecInterfaces<TObjetInterfacable, IGetCustomXi, IInterfaceurListe> {
  NV_CLASSE(TInterfaceurListe, TObjetInterfacable);

 public:
  // Counted: made with New and held by interface references.
  explicit TInterfaceurListe(TCustomXi* AXi);

  // ---- Binding by the display table
  void LierMethodes(const TMethodesInterfaceur& AMethodes) { FMethodes = AMethodes; }
  // Binds `GetInfosCumul` alone (an interfaceur over a plain article table).
  void SetGetInfosCumul(TDelegate<bool(uint32_t, TypeInfoCumul&)> AMethode) { FMethodes.GetInfosCumul = AMethode; }
  const TMethodesInterfaceur& Methodes() const { return FMethodes; }
  // The table is going: no operation reaches it any more (unbound answers,
  // no table, no display index).
  void DetacherTable();

  // ---- IGetCustomXi
  TCustomXi* GetCustomXi() override { return FXi; }

  // ---- IInterfaceurListe
  TypeSensTri GetSensTri() override { return FSensTri; }
  void SetSensTri(const TypeSensTri& ASens) override;
  bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) override;
  bool DeployerArticle(uint32_t ANumero, bool ADeployer, bool& ASelectionImposee,
                       std::vector<uint32_t>& ALignesASelectionner) override;
  bool DeployerArticles(std::span<const uint32_t> ANumeros, bool ADeployer, bool& ASelectionImposee,
                        std::vector<uint32_t>& ALignesASelectionner) override;
  bool ToutDeployer(bool ADeployer, bool& ASelectionImposee, std::vector<uint32_t>& ALignesASelectionner) override;
  bool EstToutDeploye() override;
  std::vector<uint32_t> GetListeFils(uint32_t ANumeroPere, bool AFilsDirects, bool ATrier) override;
  uint32_t GetNumeroParent(uint32_t ANumeroArticle) override;
  bool AFils(uint32_t ANumero) override;
  bool ArticleExiste(uint32_t ANumero) override;
  IOrdreLignes* GetOrdreCourant() override { return FOrdreCourant; }
  void SetOrdreCourant(TIndexComparaison_* AOrdre) override {
    FOrdreIndex = TOrdreLignesIndex(AOrdre);
    FOrdreCourant = AOrdre ? &FOrdreIndex : nullptr;
  }
  void SetOrdreLignes(IOrdreLignes* AOrdre) override { FOrdreCourant = AOrdre; }
  bool GetArborescent() override { return FArborescent; }
  void SetArborescent(bool AValeur) override { FArborescent = AValeur; }
  TProcModificationXi GetSurModification() override { return FSurModification; }
  void SetSurModification(TProcModificationXi AProc) override { FSurModification = AProc; }
  TProcDestructionTable GetSurDestruction() override { return FSurDestruction; }
  void SetSurDestruction(TProcDestructionTable AProc) override { FSurDestruction = AProc; }
  TProcColonnesAffichees GetSurColonnesAffichees() override { return FSurColonnesAffichees; }
  void SetSurColonnesAffichees(TProcColonnesAffichees AProc) override { FSurColonnesAffichees = AProc; }
  RefPtr<IDrawControlManager> GetDrawControlManager() override { return FDrawControlManager; }
  void SetDrawControlManager(const RefPtr<IDrawControlManager>& AManager) override { FDrawControlManager = AManager; }
  RefPtr<ISelectionManager> GetSelectionManager() override { return FSelectionManager; }
  void SetSelectionManager(const RefPtr<ISelectionManager>& AManager) override { FSelectionManager = AManager; }
  bool AvecCles() override;
  uint32_t LigneDeCle(uint32_t AValeur) override;
  std::vector<int32_t> LignesDeCle(std::span<const uint32_t> ACle) override;
  uint32_t LigneDeCles(std::span<const uint32_t> ACle) override;
  std::vector<int32_t> LignesDeCles(std::span<const std::vector<uint32_t>> ACles) override;
  uint32_t CleDeLigne(uint32_t ALigne) override;
  std::vector<uint32_t> ClesDeLignes(std::span<const uint32_t> ALignes) override;
  std::vector<uint32_t> ClesCompletesDeLigne(uint32_t ALigne) override;
  std::vector<std::vector<uint32_t>> ClesCompletesDeLignes(std::span<const uint32_t> ALignes) override;

  // ---- The comparison of the rows (display tables' speed)
  void ComparaisonChangee() override {
    if (FSurComparaisonChangee) FSurComparaisonChangee();
  }
  // The display table's own handler.
  void SetSurComparaisonChangee(TProcComparaisonChangee AProc) { FSurComparaisonChangee = AProc; }

 private:
  TMethodesInterfaceur FMethodes;
  TProcModificationXi FSurModification;
  TProcDestructionTable FSurDestruction;
  IOrdreLignes* FOrdreCourant = nullptr;  // not owned, or FOrdreIndex
  TOrdreLignesIndex FOrdreIndex;
  bool FArborescent = false;
  TCustomXi* FXi;  // not owned
  RefPtr<IDrawControlManager> FDrawControlManager;
  RefPtr<ISelectionManager> FSelectionManager;
  TypeSensTri FSensTri;
  TProcColonnesAffichees FSurColonnesAffichees;
  TProcComparaisonChangee FSurComparaisonChangee;
};

// ---- The grid's side of binding

// What a grid gives an interfaceur it binds.
struct TLiaisonGrille {
  TProcModificationXi SurModification;
  TProcDestructionTable SurDestruction;
  RefPtr<IDrawControlManager> DrawControlManager;
  RefPtr<ISelectionManager> SelectionManager;
};
// Binds: change handler, unbind handler, draw-control manager, selection manager, in this order.
void LierInterfaceur(IInterfaceurListe& AInterfaceur, const TLiaisonGrille& ALiaison);
// Unbinds: both managers cleared, then both notifications emptied, in this order.
void DelierInterfaceur(IInterfaceurListe& AInterfaceur);

// ---- Rows through the display index (0 without index or outside the rows)
int32_t NombreLignesInterfaceur(IInterfaceurListe* AInterfaceur);
uint32_t NumeroALaLigneInterfaceur(IInterfaceurListe* AInterfaceur, int32_t ALigne);
int32_t LigneDuNumeroInterfaceur(IInterfaceurListe* AInterfaceur, uint32_t ANumero);
