// The tree list: a skinned list shown as a tree view. Its nodes live in a
// tree display table (`TTableAffTreeList`) it owns; its one column
// (`TInfoColonneTreeList`) paints each node after the grid's indentation and
// expand button (check box, caption, counts), gives the grid each node's
// grouping options, paints the selected node's path in the title row and
// edits captions in place. On top of the painted grid the list draws dotted
// tree lines. Moves of nodes by drag and drop keep the tree a tree.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "grid/columns/InfoColonne.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/tables/TableAffTreeList.h"
#include "platform/forms/graphics/Icon.h"

class TNVTreeviewListe;

// A node as the drag and move events see it.
struct TypeNodeInfo {
  uint32_t Numero = 0;
  TypeTreeNode Node{};
  // Among its parent's children (or the top nodes), from 0.
  int32_t Index = -1;
  // Its data row - 1.
  int32_t AbsoluteIndex = -1;
};

using TTVUpDownEvent =
    TDelegate<void(TObject* Sender, const TypeNodeInfo& AOrigin, const TypeNodeInfo& ADestination, bool& AAccept)>;
using TTVNodeCountEvent = TDelegate<TypeInfosCell(TObject* Sender, uint32_t ANumero, const TypeTreeNode& ANode)>;
using TTVDropInfosEvent =
    TDelegate<void(TObject* Sender, TDragControlNorvane* ADragInfos, TDropTargetInfo ATargetInfo,
                   const TypeNodeInfo& AOrigin, TypeNodeInfo& ADestination, TypeDropKind& ADropKind, bool& AAccept)>;
using TTVDragInfosEvent = TDelegate<void(TObject* Sender, TDragControlNorvane* ADragInfos, int32_t AState,
                                         const TypeNodeInfo& AOrigin, const TypeNodeInfo& ADestination)>;
using TTVDragCreateEvent = TDelegate<bool(TObject* Sender, const TypeNodeInfo& AOrigin)>;
// The in-place text editor of a caption: the cell's rectangle in the grid, the text (changed
// when validated), its maximum length; whether the text was validated. The list companions'
// editors plug their text editor here; without one no caption is edited.
using TSaisieTexteNoeud = std::function<bool(TNVTreeviewListe& AListe, const forms::TRect& ARect, String& AText,
                                             int32_t ALongueurMax)>;

// The single column of the tree list, named "0".
class TInfoColonneTreeList : public TAbstractInfoColonne {
  NV_OBJET(TInfoColonneTreeList, TAbstractInfoColonne);

 public:
  explicit TInfoColonneTreeList(TNVTreeviewListe* AListe);
  static TInfoColonneTreeList* CreateColTreeList(TNVTreeviewListe* AListe) { return new TInfoColonneTreeList(AListe); }

  void DessinerCumulPersonnalise(uint32_t ANumero, const forms::TRect& ACellRect, const forms::TRect& ALineRect,
                                 TListOstraDrawState AState, const TypeInfoCumul& AInfosCumul) override;
  bool CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfosCumul, TypeInfosCell& ASpecialiserCell) override;
  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, forms::TRect& ARect, TListOstraDrawState AState) override;
  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition) override;
  bool EditableAvecProcedureEdition() override { return true; }

  // The count shown after a node's caption: "(checked/checkable)" of its descendants with
  // ShowCheckCount, "(children)" with ShowChildCount; empty for a node without children.
  String TexteCompteur(uint32_t ANumero) const;
  // The path title's text for a width (`ALargeurMax` < 0: never shortened), measured with AMesure.
  String TexteChemin(int32_t ALargeurMax, const std::function<int32_t(const String&)>& AMesure) const;

 private:
  // Draws the glyphs then the icons of these indexes from ARect's left; the x after the last one.
  int DessinerImages(const std::vector<int32_t>& AIndex, const forms::TRect& ARect, int ACote, int AMarge,
                     TListOstraDrawState AState);
  TNVTreeviewListe* FTreeview;
};

class TNVTreeviewListe : public TNVCustomSkinListe {
  NV_OBJET(TNVTreeviewListe, TNVCustomSkinListe);

 public:
  explicit TNVTreeviewListe(TComponent* AOwner);
  ~TNVTreeviewListe() override;

  TTableAffTreeList* TableNoeuds() const { return FTableNoeuds; }
  TInfoColonneTreeList* ColonneArbre() const { return FColonne; }

  // ---- Nodes
  int32_t TailleCoche() const;
  uint32_t NoeudPere(uint32_t ANumero) const;
  std::vector<uint32_t> GetFils(uint32_t ANumero) const;
  uint32_t NoeudSuivant(uint32_t ANumero) const;
  uint32_t NoeudPrecedent(uint32_t ANumero) const;
  bool LireNoeud(uint32_t ANumero, TypeTreeNode& ANode) const;
  bool TryGetNoeud(uint32_t ANumero, TypeTreeNode& ANode) const { return LireNoeud(ANumero, ANode); }
  // Raises the table's missing-article error for a missing node.
  TypeTreeNode GetNoeud(uint32_t ANumero) const;
  // AGenre: 2 as first child, 3 as last child (AParent 0: top level).
  uint32_t AjouterNoeud(uint32_t AParent, int32_t AGenre, const TypeTreeNode& ANode);
  uint32_t AjouterNoeud(uint32_t AParent, const TypeTreeNode& ANode) { return AjouterNoeudEnDernier(AParent, ANode); }
  uint32_t AjouterNoeudEnDernier(uint32_t AParent, const TypeTreeNode& ANode) { return AjouterNoeud(AParent, 3, ANode); }
  void ModifierNoeud(uint32_t ANumero, const TypeTreeNode& ANode);
  void MettreAJourNoeud(uint32_t ANumero, const TypeTreeNode& ANode) { ModifierNoeud(ANumero, ANode); }
  void Vider();
  void SupprimerNoeuds(std::span<const uint32_t> ANumeros);
  uint32_t PremierNoeud() const;
  uint32_t PremierNoeudRacine() const { return PremierNoeud(); }
  // In the tree's order.
  std::vector<uint32_t> GetNumerosNoeuds() const;
  int32_t NombreNoeuds() const;
  int32_t NiveauMax() const;
  uint32_t NoeudDeData(const TObject* AData) const;
  uint32_t NoeudDeDonnee(const TObject* AData) const { return NoeudDeData(AData); }
  // Every descendant at any depth, in the tree's order.
  std::vector<uint32_t> NoeudsDescendants(uint32_t ANumero) const;
  bool EstAncetre(uint32_t ANumero, uint32_t AAncetre) const;
  void DeployerNoeud(uint32_t ANumero, bool ARecursif);
  void Deplier(uint32_t ANumero, bool ARecursif) { DeployerNoeud(ANumero, ARecursif); }
  void BasculerCoche(uint32_t ANumero);
  // The node shown at a data row (from 1); 0 when none.
  uint32_t NoeudDeLigne(int32_t ALigne) const;
  // The data row of a node, 0 when it is not shown.
  int32_t LigneDeNoeud(uint32_t ANumero) const;
  TypeNodeInfo InfosNoeud(uint32_t ANumero) const;
  // A grid row (fixed rows counted) to its node; false when none.
  bool LireInfosNoeudDeRangee(int32_t ARangee, TypeNodeInfo& AInfo) const;

  // ---- Selection
  void Rafraichir();
  std::vector<uint32_t> GetNoeudsSelectionnes();
  std::vector<uint32_t> NoeudsSelectionnes() { return GetNoeudsSelectionnes(); }
  uint32_t GetNoeudCourant();
  uint32_t NoeudFocused() { return GetNoeudCourant(); }
  void MontrerNoeud(uint32_t ANumero);
  // Expands the parents, makes the node the only selected one and scrolls it into view; no event.
  void SelectionnerSeul(uint32_t ANumero);
  // The same, then OnNodeChange once (0 clears the selection).
  void SelectionnerNoeud(uint32_t ANumero);
  // Those nodes become the selection (their parents expanded), then OnNodeChange once.
  void SelectionnerNoeuds(std::span<const uint32_t> ANumeros);
  bool EditerNoeudSelectionne();
  // The + button and the keypad + key.
  void CreerNoeud();

  // ---- Batches: the selection is kept by node numbers across a batch.
  bool BeginUpdate() override;
  void EndUpdate() override;

  // ---- Properties
  bool ActiverCreation() const { return AvecBouton(bPlus); }
  void SetActiverCreation(bool AValeur) { SetAvecBouton(bPlus, AValeur); }
  bool ActiverDragDrop() const { return OstraOptions().Contains(AvecDragDrop); }
  void SetActiverDragDrop(bool AValeur);
  bool ActiverEdition() const { return OstraOptions().Contains(AvecModification); }
  void SetActiverEdition(bool AValeur);
  bool ActiverMultiSelection() const { return OstraOptions().Contains(AvecMultiSelec); }
  void SetActiverMultiSelection(bool AValeur);
  bool ActiverSuppression() const { return OstraOptions().Contains(AvecSuppression); }
  void SetActiverSuppression(bool AValeur);
  bool ShowChildCount() const { return FShowChildCount; }
  void SetShowChildCount(bool AValeur);
  bool ShowCheckCount() const { return FShowCheckCount; }
  void SetShowCheckCount(bool AValeur);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool AValeur);
  bool ShowNodePath() const { return FShowNodePath; }
  void SetShowNodePath(bool AValeur);
  bool LockButtons() const { return FLockButtons; }
  void SetLockButtons(bool AValeur);
  bool VariableIconSpacing() const { return FVariableIconSpacing; }
  void SetVariableIconSpacing(bool AValeur);
  // Each row as high as its node's NombreLignes default rows.
  bool VariableRowHeight() const { return FVariableRowHeight; }
  void SetVariableRowHeight(bool AValeur);

  // ---- Images: an index of a node's image lists draws the glyph of that index when Glyphes has
  // one, and the icon of that index when Icones has one. Both are filled by the owner.
  std::vector<TypeInfoChar>& Glyphes() { return FGlyphes; }
  const std::vector<TypeInfoChar>& Glyphes() const { return FGlyphes; }
  std::vector<std::unique_ptr<forms::TIcon>>& Icones() { return FIcones; }
  const std::vector<std::unique_ptr<forms::TIcon>>& Icones() const { return FIcones; }

  // The rows follow the table (run after each refresh of the table).
  void MajLignes();

  // ---- Events
  TProcAcceptEditingEvent OnNodeEditing;
  TProcNodeEvent OnNodeEdited;
  TProcNodeEvent OnNodeChange;
  TProcAcceptNodeEvent OnNodeChanging;
  TProcAcceptNodeEvent OnNodeChecking;
  TProcCheckNodeEvent OnNodeChecked;
  // Before a node expands or collapses (also before a node that lost its last child is set
  // collapsed), before nodes are deleted (every node, descendants included, ascending).
  TProcAcceptNodeEvent OnNodeExpanding;
  // After the grid expanded or collapsed a node's row (its triangle, the keys); the node 0 with an
  // empty record when the grid changed every row at once.
  TProcNodeEvent OnNodeExpanded;
  TProcNodeEvent OnNodeCollapsed;
  TProcAcceptNodeEvent OnNodeCollapsing;
  TProcDeletingEvent OnNodeDeleting;
  TTVUpDownEvent OnNodeUpDown;
  TProcEtatFlecheEvent OnNodeAcceptUpDown;
  TTVNodeCountEvent OnNodeCountInfos;
  TTVDropInfosEvent OnDropInfos;
  TTVDragInfosEvent OnDragInfos;
  TTVDragCreateEvent OnDragCreate;
  // A row's tooltip: the caption passed through OnNodeAccederHint; whether it is forced:
  // OnNodeForcerHint (false to begin with). Setting either binds the list's hint questions.
  const TProcNodeStringEvent& OnNodeAccederHint() const { return FOnNodeAccederHint; }
  void SetOnNodeAccederHint(TProcNodeStringEvent AEvenement);
  const TProcAcceptNodeEvent& OnNodeForcerHint() const { return FOnNodeForcerHint; }
  void SetOnNodeForcerHint(TProcAcceptNodeEvent AEvenement);
  // The caption editor (entry point of the in-place text editor).
  TSaisieTexteNoeud SaisieTexte;

  // ---- What the grid asks of its panel
  void AvantMouseDown(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) override;
  void NotifierMouseUp(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) override;
  // The drag's title: the node's caption.
  String TitreGlisser(const TListCoord& AOrigine) override;
  bool AutoriserCreationDrag(const TListCoord& AOrigin, TDragControlNorvane*& ACustomDragCtrl) override;
  void NotifierDragInfos(TDragControlNorvane* ADragInfos, int32_t AState, const TListCoord& AOrigin,
                         const TListCoord& ADestination) override;
  void NotifierDropInfos(TDragControlNorvane* ADragInfos, TDropTargetInfo ATargetInfo, const TListCoord& AOrigin,
                         const TListCoord& ADestination) override;
  void ToucheGrille(uint16_t& AKey, forms::TShiftState AShift) override;
  // The arrow buttons move the one selected node among its siblings (tag -1 up, +1 down).
  void BoutonFlecheClick(int ATag) override;
  bool DemanderEtatBoutonsFleches(bool& ABasEnabled, bool& AHautEnabled) override;
  // After the grid's expansion: OnNodeExpanded or OnNodeCollapsed.
  void NotifierDeploiement(bool ADeployer) override;
  // The bin, expand, export and pencil buttons follow the selection and the rows shown.
  void MettreAJourEtatBoutons() override;
  // The column fits the list's width again after a resize and after a change of scale.
  void SurFinRedimensionnement() override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;
  // A tree shows no alternate, fixed or read-only shades: every state takes the
  // table's last background (the theme's plain window colour).
  void AjusterCouleursEtats(forms::TColor (&ACouleurs)[8]) override;

 private:
  friend class TInfoColonneTreeList;
  void NotifierChangementNoeud();
  // The nodes below these roots (the roots included) in the tree's order, without AExclu (0: none).
  std::vector<uint32_t> ParcourirSousArbres(const std::vector<uint32_t>& ARacines, uint32_t AExclu) const;
  // The table's questions, passed on to the list's events.
  void TableDeploiement(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode, bool& AAccept);
  void TableRepliement(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode, bool& AAccept);
  void TableSuppression(TTableAffTreeList* ASender, std::span<const uint32_t> ANumeros, bool& AAccept);
  void TableCoche(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode, TypeCheckContext AContext);
  // The table's grouping info completed by the column: the grid's selection asks it too.
  bool InfosCumulNoeud(uint32_t ANumero, TypeInfoCumul& AInfos);
  void SurSelectionListe(TObject* ASender);
  void SurSuppressionListe(TObject* ASender);
  void SurBoutonPlus(TObject* ASender);
  void SurBoutonCrayon(TObject* ASender);
  void EtapePeinture(TObject* ASender, int32_t AEtape, bool& AContinuer);
  void DessinerLignes();
  int32_t AbscisseNiveau(int32_t ANiveau);
  void AjusterColonne();
  void ChangerOption(TOstraOption AOption, bool AValeur);
  // The grid's expansion of one row, noted so that the event after it names the node.
  bool DeployerArticleGrille(uint32_t ANumero, bool ADeployer, bool& AImposee, std::vector<uint32_t>& ALignes);
  // Every move of a drag over the grid: the pointer's row half may change the answer within a row.
  void SurvolGlisser(TObject* ASender, TObject* ASource, int X, int Y, forms::TDragState AState, bool& AAccept);
  String AccederHintNoeud(TObject* ASender, int32_t AColonne, int32_t ALigne, const String& ANomCol,
                          int32_t& ALargeurSup);
  bool ForcerHintNoeud(TObject* ASender, int32_t ALigne, const String& ANomCol);
  // Selects these data rows alone, without the selection event.
  void SelectionnerLignesSeules(std::span<const int32_t> ALignes);

  TTableAffTreeList* FTableNoeuds = nullptr;
  TInfoColonneTreeList* FColonne = nullptr;
  bool FEditionAuClic = false;
  std::vector<uint32_t> FSelectionSauvee;
  bool FBatchOuvert = false;
  bool FShowChildCount = false;
  bool FShowCheckCount = false;
  bool FShowLines = true;
  bool FShowNodePath = false;
  bool FLockButtons = false;
  bool FVariableIconSpacing = false;
  bool FVariableRowHeight = false;
  std::vector<TypeInfoChar> FGlyphes;
  std::vector<std::unique_ptr<forms::TIcon>> FIcones;
  TProcNodeStringEvent FOnNodeAccederHint;
  TProcAcceptNodeEvent FOnNodeForcerHint;
  TDelegate<bool(uint32_t, bool, bool&, std::vector<uint32_t>&)> FDeployerArticleTable;
  uint32_t FNoeudDeploiement = 0;
  // The drag's target answers by the half of the row under the pointer: asked again at every move.
  bool FReevaluerGlisser = false;
  bool FYGlisserConnu = false;
  int FYGlisser = 0;
  // Selection changes made by the list itself raise OnNodeChange once, themselves.
  int32_t FSilenceSelection = 0;
};
