// The tree display table: the data side of a tree drawn in a list.
//
// Each node keeps the ordered list of its children (`NumerosFils`; the
// invisible root's list holds the top-level nodes), so the tree's shape is
// stored in the nodes, not derived from a sort. A refresh numbers the nodes
// depth first (`ChampTri`, `Level`), reapplies the tick rules and derives
// each node's visibility from its ancestors' expanded state; the display
// index holds the visible nodes by `ChampTri`. Between `Verrouiller` and
// `Deverrouiller` no refresh happens.
//
// Tick rules: a radio group among siblings keeps one ticked node; a tick
// group (`GroupIndex`) keeps at least one; `ccCheckedLink` ticks children
// with their parent (user action) and makes parents mirror their children;
// `ccDisableCascade` enables or disables a subtree with its parent's tick,
// except nodes whose `LockEnableCheck` is set.
//
// Moves keep the tree a tree: a node is never moved into its own subtree,
// and dropping it inside its current parent changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "drawing/html/NVHTMLDocument.h"
#include "grid/tables/XiTableAffListe.h"
#include "platform/forms/graphics/Font.h"

NV_ENUM(TypeNodeCheck, ncNone, ncRadio, ncCheck, ncToggle);
NV_ENUM(TypeChildCheckCtrl, ccDisableCascade, ccCheckedLink);
NV_SET(TypeChildCheckCtrls, TypeChildCheckCtrl);
NV_ENUM(TypeActionDropElement, adDropIn, adMovePos);
NV_SET(TypeActionDrop, TypeActionDropElement);
NV_ENUM(TypeIndexDropIn, idiAppendLast, idiInsertFirst);
NV_ENUM(TypeDropKind, dkUp, dkBottom, dkInside);
NV_ENUM(TypeCheckContext, ccUserAction, ccConstraints);
NV_ENUM(TypePositionNoeud, pnAvant, pnApres, pnPremierFils, pnDernierFils);

struct TypeTreeNode {
  NV_FIELDS(TypeTreeNode, (ChampTri, int32_t), (Visible, bool), (NumeroPere, uint32_t), (EstDeploye, bool),
            (Level, int32_t), (NumerosFils, std::vector<uint32_t>), (NombreLignes, int32_t),
            (FontStyles, forms::TFontStyles), (FontColor, int32_t), (IdString, String), (ClassInfo, String),
            (ExtendedInfo, String), (Data, TObject*), (Tag, int32_t), (NumeroData, uint32_t),
            (Numeros, std::vector<uint32_t>), (CustomIdInteger, int32_t), (CustomSortIndex, int32_t),
            (HtmlDocument, THtmlDocument*), (Caption, String), (Checked, bool), (Enabled, bool),
            (LockEnableCheck, bool), (CheckType, TypeNodeCheck), (CheckCtrls, TypeChildCheckCtrls),
            (AlignAsCheckType, TypeNodeCheck), (GroupIndex, int32_t), (LeftImageIndex, std::vector<int32_t>),
            (LeftImageIndexExpanded, std::vector<int32_t>), (RightImageIndex, std::vector<int32_t>),
            (HasChildren, bool), (ActionDrop, TypeActionDrop), (IndexDropIn, TypeIndexDropIn))
};

// A cleared node with its caption and object, enabled, one line, no group.
TypeTreeNode DefaultTreeNode(const String& ACaption, TObject* AData);
// The same with an empty caption and a new HTML document (owned by the node).
TypeTreeNode DefaultHtmlTreeNode(const String& AHTML, TObject* AData);

class TTableAffTreeList;
using TProcNodeEvent = TDelegate<void(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode)>;
using TProcCheckNodeEvent = TDelegate<void(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode,
                                           TypeCheckContext AContext)>;
using TProcAcceptNodeEvent =
    TDelegate<void(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode, bool& AAccept)>;
using TProcAcceptEditingEvent = TDelegate<void(TTableAffTreeList* ASender, uint32_t ANumero,
                                               const TypeTreeNode& ANode, String& AText, bool& AAccept)>;
using TProcNodeStringEvent =
    TDelegate<void(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode, String& AText)>;
using TProcDeletingEvent =
    TDelegate<void(TTableAffTreeList* ASender, std::span<const uint32_t> ANumeros, bool& AAccept)>;
using TProcEtatFlecheEvent = TDelegate<void(TTableAffTreeList* ASender, std::span<const uint32_t> ANumeros,
                                            bool& EtatFlecheBas, bool& EtatFlecheHaut)>;

class TTableAffTreeList : public TXiTableAffListe<TypeTreeNode> {
  NV_CLASSE(TTableAffTreeList, TXiTableAffListe<TypeTreeNode>);

 public:
  // The parts of a refresh.
  static constexpr int32_t kNumerotation = 1, kVisibilite = 2, kCoches = 4, kTout = 7;

  TTableAffTreeList();
  ~TTableAffTreeList() override;

  // ---- The contract's operations answered by the tree
  bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) override;
  bool DeployerArticle(uint32_t ANumero, bool ADeployer, bool& ASelectionImposee,
                       std::vector<uint32_t>& ALignesASelectionner) override;
  bool ToutDeployer(bool ADeployer, bool& ASelectionImposee, std::vector<uint32_t>& ALignesASelectionner) override;
  bool EstToutDeploye() override;
  // Several nodes at once (the grid's "show level n"): each expands or collapses under the
  // tree's own rules; true when one of them changed.
  bool DeployerNoeuds(std::span<const uint32_t> ANumeros, bool ADeployer, bool& ASelectionImposee,
                      std::vector<uint32_t>& ALignesASelectionner);
  // A copy of the children (the top-level nodes for 0); a node announcing
  // children that are not loaded answers the single number 0.
  std::vector<uint32_t> GetListeFils(uint32_t ANumeroPere, bool AFilsDirects, bool ATrier) override;
  bool AFils(uint32_t ANumero) override;
  uint32_t GetNumeroParent(uint32_t ANumeroArticle) override;

  // ---- Tree operations
  // Under a parent (0: top level); 0 when the parent is not a node.
  uint32_t AjouterNoeud(uint32_t ANumeroPere, TypePositionNoeud APosition, const TypeTreeNode& ANode);
  // Beside a reference node (or first or last among its siblings); 0 when it is not a node.
  uint32_t InsererNoeud(uint32_t ANumeroRef, TypePositionNoeud APosition, const TypeTreeNode& ANode);
  void CustomSortNode(uint32_t ANumero, bool AActualiser);
  int32_t IndexDansParent(uint32_t ANumero);
  int32_t NombreFils(uint32_t ANumero);
  int32_t Niveau(uint32_t ANumero);
  uint32_t PremierFils(uint32_t ANumero);
  uint32_t DernierFils(uint32_t ANumero);
  uint32_t DernierNoeud();
  uint32_t FrereSuivant(uint32_t ANumero);
  uint32_t FrerePrecedent(uint32_t ANumero);
  int32_t NombreNoeuds() const { return GetNombre(); }
  uint32_t PremierNoeud();
  bool EstVerrouille() const { return FVerrouille; }
  std::vector<uint32_t> GetNumeroNoeuds() const { return GetNumeros(); }
  uint32_t GetNumeroPere(uint32_t ANumero) { return GetNumeroParent(ANumero); }
  void Replier(uint32_t ANumero, bool ARecursif);
  void Deployer(uint32_t ANumero, bool ARecursif);
  void DeployerParents(uint32_t ANumero);
  void SetActif(uint32_t ANumero, bool AActif);
  void SupprimerNoeuds(std::span<const uint32_t> ANumeros);
  bool Verrouiller();
  bool Deverrouiller();
  // Releases the nodes' documents, empties the root's children, then the table; no refresh.
  void Vider() override;
  bool DeplacerNoeud(uint32_t ANumero, uint32_t ANumeroCible, TypeDropKind AGenre);
  bool MonterDescendre(uint32_t ANumero, int32_t ASens);
  void EtatFleches(uint32_t ANumero, bool& AFlecheBas, bool& AFlecheHaut);
  bool PeutChangerDeploiement(uint32_t ANumero, const TypeTreeNode& ANode);
  void Cocher(uint32_t ANumero, bool AValeur, TypeCheckContext AContexte);
  bool LireNoeud(uint32_t ANumero, TypeTreeNode& ANode) const { return LireLigne(ANumero, ANode); }
  void ModifierNoeud(uint32_t ANumero, const TypeTreeNode& ANode) { ModifierLigne(ANumero, ANode); }
  TypeTreeNode GetRacine() const { return FRacine; }
  void SetRacine(const TypeTreeNode& ANode) { FRacine = ANode; }
  // A refresh of the given parts (kNumerotation, kVisibilite, kCoches).
  void Actualiser(int32_t AParties);

  const std::vector<uint32_t>& CheminDerniers() const { return FCheminDerniers; }
  int32_t MaxImagesGauche() const { return FMaxImagesGauche; }
  int32_t NiveauMax() const { return FNiveauMax; }

  // ---- Events (set by the tree view)
  TProcAcceptNodeEvent SurAccepterDeploiement;
  TProcAcceptNodeEvent SurAccepterRepliement;
  TProcCheckNodeEvent SurCocheNoeud;
  TProcAcceptNodeEvent SurAccepterRepliementAuto;
  TProcDeletingEvent SurSuppression;
  std::function<void()> SurActualisation;

 protected:
  void AvantDestruction() override;

 private:
  bool ChangerDeploiement(uint32_t ANumero, bool AValeur);
  // The children list of a parent (the root's for 0), read into `AParent`; false when not a node.
  bool LireParent(uint32_t ANumeroPere, TypeTreeNode& AParent) const;
  void EcrireParent(uint32_t ANumeroPere, const TypeTreeNode& AParent);
  void RepliementAuto(uint32_t ANumeroPere, TypeTreeNode& AParent);
  void EcrireEtNotifier(uint32_t ANumero, const TypeTreeNode& ANode, TypeCheckContext AContexte);
  void CascaderActivation(uint32_t ANumero, bool AValeur);
  bool EstDansSousArbre(uint32_t ANumero, uint32_t ARacine) const;
  void LibererDocuments();

  bool FVerrouille = false;
  RefPtr<IMajChampBool> FCalculVisibiliteArbre;
  TIndexComparaison_* FIndexRangs = nullptr;
  TIndexComparaison_* FIndexAffichage = nullptr;
  TypeTreeNode FRacine;
  std::vector<uint32_t> FCheminDerniers;
  int32_t FMaxImagesGauche = 0;
  int32_t FNiveauMax = 1;
};
