/*
 * Keeps a tree in a flat article table: each node stores its parent's number and the ordered
 * numbers of its children, and parent 0 stands for FRacine, a record that is not an article. Edits
 * work on copies, read with LireLigne or LireParent and written back with ModifierLigne or
 * EcrireParent, so a copy is stale once another call has written the same node. Changes of
 * structure then go through Actualiser, which renumbers the nodes depth first, reapplies tick
 * constraints and recomputes Visible. The display follows from ChampTri and Visible alone.
 */
#include "grid/tables/TableAffTreeList.h"

#include <algorithm>

#include "drawing/html/NVHTMLDocument.h"

TypeTreeNode DefaultTreeNode(const String& ACaption, TObject* AData) {
  TypeTreeNode n{};
  n.Caption = ACaption;
  n.Data = AData;
  n.Enabled = true;
  n.NombreLignes = 1;
  // Cocher treats indexes from 0 up as groups, so -1 leaves the node ungrouped.
  n.GroupIndex = -1;
  n.CustomSortIndex = -1;
  n.ActionDrop = {adMovePos};
  return n;
}

// The document is reached by pointer, and copies of the node share it. Once the node is stored,
// the table deletes the document through the live record; before that it is the caller's.
TypeTreeNode DefaultHtmlTreeNode(const String& AHTML, TObject* AData) {
  TypeTreeNode n = DefaultTreeNode(String(), AData);
  n.HtmlDocument = new THtmlDocument();
  n.HtmlDocument->SetHTMLString(AHTML);
  return n;
}

namespace {
void LibererDocumentNoeud(THtmlDocument* document) {
  // A failing release must not stop a deletion.
  try {
    delete document;
  } catch (...) {
  }
}
}  // namespace

TTableAffTreeList::TTableAffTreeList() {
  // Ranks all nodes, hidden ones included, for PremierNoeud and DernierNoeud; the next index keeps
  // just the visible ones and serves as display order.
  FIndexRangs = CreerIndex(false, {u"ChampTri"});
  FIndexAffichage = CreerIndex(false, {u"ChampTri"}, u"Visible");
  // A node shows when it is at the top, or when its parent is both visible and expanded. The rule
  // reads the parent's own Visible, so one collapsed ancestor hides the whole branch: with A open
  // and its child B closed, B shows, its child C does not, nor does anything under C.
  FCalculVisibiliteArbre = CreerCalculChampBoolAvecParente(u"Visible", u"NumeroPere", [this](uint32_t n) {
    const TypeTreeNode* node = nullptr;
    if (!TryGetArticle(n, node)) return false;
    if (node->NumeroPere == 0 || node->NumeroPere == n) return true;
    const TypeTreeNode* pere = nullptr;
    return TryGetArticle(node->NumeroPere, pere) && pere->Visible && pere->EstDeploye;
  });
  SetOrdreCourant(FIndexAffichage);
  ActualiserAffichage(true);
  // Lets top-level nodes be handled through LireParent and EcrireParent like the others.
  FRacine = DefaultTreeNode(String(), nullptr);
  FRacine.Visible = true;
  FRacine.EstDeploye = true;
  // The generic expansion of several articles works on a parent field the tree does not have.
  auto* interfaceur = static_cast<TInterfaceurListe*>(Interfaceur());
  // Starts from the methods already bound and replaces one, so the others stay in force.
  TMethodesInterfaceur m = interfaceur->Methodes();
  m.DeployerArticles = {this, &TTableAffTreeList::DeployerNoeuds};
  interfaceur->LierMethodes(m);
}

TTableAffTreeList::~TTableAffTreeList() = default;

void TTableAffTreeList::AvantDestruction() {
  // Must come first: the documents are reached through the records, which have to exist still. The
  // visibility calculation, whose function captures this, is dropped before the base class is torn
  // down.
  Vider();
  FCalculVisibiliteArbre = nullptr;
  TXiTableAffListe<TypeTreeNode>::AvantDestruction();
}

// ---------------------------------------------------------------------------
// Contract

bool TTableAffTreeList::GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) {
  const TypeTreeNode* n = nullptr;
  if (!TryGetArticle(ANumero, n)) return false;
  // Niveau gives one more than the node's depth, so the maximum passed exceeds the node's own
  // level: a top-level node gives 1 of 2, its child 2 of 3.
  AInfos = TypeInfoCumul::CreateLevel(n->EstDeploye, n->Level, Niveau(ANumero), dcLigneCustom);
  AInfos.AvecCouleurs = false;
  return true;
}

bool TTableAffTreeList::DeployerArticle(uint32_t ANumero, bool ADeployer, bool& ASelectionImposee,
                                        std::vector<uint32_t>& ALignesASelectionner) {
  ASelectionImposee = false;
  ALignesASelectionner.clear();
  return ChangerDeploiement(ANumero, ADeployer);
}

bool TTableAffTreeList::DeployerNoeuds(std::span<const uint32_t> ANumeros, bool ADeployer,
                                       bool& ASelectionImposee, std::vector<uint32_t>& ALignesASelectionner) {
  ASelectionImposee = false;
  ALignesASelectionner.clear();
  bool unChange = false;
  for (uint32_t n : ANumeros) {
    const TypeTreeNode* node = nullptr;
    // Nodes already in the wanted state are skipped, so the acceptance handlers are not asked
    // about them.
    if (!TryGetArticle(n, node) || node->EstDeploye == ADeployer) continue;
    if (ChangerDeploiement(n, ADeployer)) unChange = true;
  }
  return unChange;
}

bool TTableAffTreeList::ToutDeployer(bool ADeployer, bool& ASelectionImposee,
                                     std::vector<uint32_t>& ALignesASelectionner) {
  ASelectionImposee = false;
  ALignesASelectionner.clear();
  // Leaves and refused nodes are turned down inside ChangerDeploiement; the result is true even
  // when nothing changed.
  for (uint32_t n : GetNumeros()) ChangerDeploiement(n, ADeployer);
  return true;
}

// One collapsed parent is enough for false. A tree without any parent also gives false, and a node
// that merely announces children through HasChildren does not count as one.
bool TTableAffTreeList::EstToutDeploye() {
  bool unParent = false;
  for (uint32_t n : Numeros()) {
    const TypeTreeNode& node = *static_cast<const TypeTreeNode*>(ContenuNumero(n));
    if (node.NumerosFils.empty()) continue;
    unParent = true;
    if (!node.EstDeploye) return false;
  }
  return unParent;
}

std::vector<uint32_t> TTableAffTreeList::GetListeFils(uint32_t ANumeroPere, bool, bool) {
  if (ANumeroPere == 0) return FRacine.NumerosFils;
  const TypeTreeNode* n = nullptr;
  if (!TryGetArticle(ANumeroPere, n)) return {};
  // A lone 0 stands for children announced but not loaded yet. It makes AFils true, and code
  // walking the list must skip it, as Deployer and Replier do.
  if (n->NumerosFils.empty() && n->HasChildren) return {0};
  return n->NumerosFils;
}

bool TTableAffTreeList::AFils(uint32_t ANumero) { return !GetListeFils(ANumero, true, false).empty(); }

uint32_t TTableAffTreeList::GetNumeroParent(uint32_t ANumeroArticle) {
  const TypeTreeNode* n = nullptr;
  return TryGetArticle(ANumeroArticle, n) ? n->NumeroPere : 0;
}

// ---------------------------------------------------------------------------
// Refresh

void TTableAffTreeList::Actualiser(int32_t AParties) {
  if (FVerrouille) return;
  FCheminDerniers.clear();
  // Follows the last child down from the root. With top nodes 1 and 4, and 5 and 6 under 4, the
  // path is 4, 6. The walk ends only on a tree without cycles, which DeplacerNoeud preserves.
  for (uint32_t n = FRacine.NumerosFils.empty() ? 0 : FRacine.NumerosFils.back(); n != 0;) {
    FCheminDerniers.push_back(n);
    const TypeTreeNode* node = nullptr;
    if (!TryGetArticle(n, node) || node->NumerosFils.empty()) break;
    n = node->NumerosFils.back();
  }
  // Depth first, each node before its children, children in list order.
  auto parcourir = [this](auto&& visiter) {
    std::vector<std::pair<uint32_t, int32_t>> pile;
    // Pushed in reverse, so that the first child is popped first. An explicit stack keeps deep
    // trees from using up the call stack.
    for (auto it = FRacine.NumerosFils.rbegin(); it != FRacine.NumerosFils.rend(); ++it) pile.emplace_back(*it, 1);
    // Sized once before the walk: a visitor must not add articles.
    std::vector<bool> vus(static_cast<size_t>(Etendue()) + 1, false);
    while (!pile.empty()) {
      const auto [n, niveau] = pile.back();
      pile.pop_back();
      // Existence is tested first because the number then indexes vus. The second test keeps a
      // node listed twice from being visited twice.
      if (!Existe(n) || vus[n - Decalage()]) continue;
      vus[n - Decalage()] = true;
      visiter(n, niveau);
      const TypeTreeNode* node = nullptr;
      // Read again after the visit, since the visitor may have rewritten the row.
      if (TryGetArticle(n, node))
        for (auto it = node->NumerosFils.rbegin(); it != node->NumerosFils.rend(); ++it)
          pile.emplace_back(*it, niveau + 1);
    }
  };
  if (AParties & kNumerotation) {
    FMaxImagesGauche = 0;
    FNiveauMax = 1;
    int32_t rang = 0;
    parcourir([&](uint32_t n, int32_t niveau) {
      const TypeTreeNode* node = nullptr;
      TryGetArticle(n, node);
      ++rang;
      FMaxImagesGauche = std::max(FMaxImagesGauche, static_cast<int32_t>(node->LeftImageIndex.size()));
      FNiveauMax = std::max(FNiveauMax, niveau);
      // Rows whose rank and level are unchanged are not written. Swapping two neighbouring leaves
      // of ranks 2 and 3 rewrites these two alone.
      if (node->ChampTri == rang && node->Level == niveau) return;
      TypeTreeNode copie = *node;
      copie.ChampTri = rang;
      copie.Level = niveau;
      ModifierLigne(n, copie);
    });
  }
  if (AParties & kCoches)
    parcourir([&](uint32_t n, int32_t) {
      // Each node is given its own tick again, which makes Cocher restore the radio, group and
      // parent rules. The ccConstraints context keeps it from pushing the tick down to the
      // children.
      const TypeTreeNode* node = nullptr;
      if (TryGetArticle(n, node)) Cocher(n, node->Checked, ccConstraints);
    });
  if (AParties & kVisibilite) FCalculVisibiliteArbre->MettreAJour();
  if (SurActualisation) SurActualisation();
}

// The lock is a flag, not a count: one Deverrouiller releases it however many times it was
// requested. True goes to the call that took it, so a nested caller can tell whether the release
// is its own.
bool TTableAffTreeList::Verrouiller() {
  const bool etait = FVerrouille;
  FVerrouille = true;
  return !etait;
}

bool TTableAffTreeList::Deverrouiller() {
  if (!FVerrouille) return false;
  // Cleared before the refresh, which returns at once while the lock is set. The full refresh
  // makes up for the ones skipped meanwhile.
  FVerrouille = false;
  Actualiser(kTout);
  return true;
}

// ---------------------------------------------------------------------------
// Parents

bool TTableAffTreeList::LireParent(uint32_t ANumeroPere, TypeTreeNode& AParent) const {
  if (ANumeroPere == 0) {
    AParent = FRacine;
    return true;
  }
  return LireLigne(ANumeroPere, AParent);
}

void TTableAffTreeList::EcrireParent(uint32_t ANumeroPere, const TypeTreeNode& AParent) {
  if (ANumeroPere == 0) FRacine = AParent;
  else ModifierLigne(ANumeroPere, AParent);
}

// Closes a parent that has lost its last child, unless the handler refuses. It changes the
// caller's copy only, so call it after removing the child and before EcrireParent.
void TTableAffTreeList::RepliementAuto(uint32_t ANumeroPere, TypeTreeNode& AParent) {
  if (ANumeroPere == 0 || !AParent.NumerosFils.empty() || !AParent.EstDeploye) return;
  bool accepte = true;
  if (SurAccepterRepliementAuto) SurAccepterRepliementAuto(this, ANumeroPere, AParent, accepte);
  if (accepte) AParent.EstDeploye = false;
}

// A node counts as part of its own subtree, so equal numbers give true.
bool TTableAffTreeList::EstDansSousArbre(uint32_t ANumero, uint32_t ARacine) const {
  // Up from ANumero: meets ARacine when it lies in its subtree.
  uint32_t n = ANumero;
  // A path cannot hold more nodes than the table, so the bound ends the climb even on a cycle of
  // parents.
  for (int32_t pas = 0; n != 0 && pas <= GetNombre(); ++pas) {
    if (n == ARacine) return true;
    const TypeTreeNode* node = nullptr;
    if (!TryGetArticle(n, node) || node->NumeroPere == n) return false;
    n = node->NumeroPere;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Adding

uint32_t TTableAffTreeList::AjouterNoeud(uint32_t ANumeroPere, TypePositionNoeud APosition, const TypeTreeNode& ANode) {
  TypeTreeNode parent;
  if (!LireParent(ANumeroPere, parent)) return 0;
  TypeTreeNode node = ANode;
  if (ANumeroPere == 0) node.Visible = true;
  node.Level = ANumeroPere == 0 ? 1 : parent.Level + 1;
  node.NumeroPere = ANumeroPere;
  if (parent.CheckCtrls.Contains(ccDisableCascade))
    node.Enabled = parent.CheckType == ncNone || parent.Checked ? parent.Enabled : false;
  // The node is stored first because its number is needed in the parent's list.
  const uint32_t numero = AjouterLigne(node);
  if (numero == 0) return 0;
  // Without a reference node, "before" and "after" place it first and last:
  // a node always belongs to its parent's children.
  if (APosition == pnPremierFils || APosition == pnAvant)
    parent.NumerosFils.insert(parent.NumerosFils.begin(), numero);
  else
    parent.NumerosFils.push_back(numero);
  EcrireParent(ANumeroPere, parent);
  Actualiser(kTout);
  return numero;
}

uint32_t TTableAffTreeList::InsererNoeud(uint32_t ANumeroRef, TypePositionNoeud APosition, const TypeTreeNode& ANode) {
  TypeTreeNode reference;
  if (!LireLigne(ANumeroRef, reference)) return 0;
  const uint32_t numeroPere = reference.NumeroPere;
  TypeTreeNode parent;
  if (!LireParent(numeroPere, parent)) return 0;
  TypeTreeNode node = ANode;
  // The new node becomes a sibling of the reference, hence the same level and parent.
  node.Level = reference.Level;
  node.NumeroPere = numeroPere;
  if (numeroPere == 0) node.Visible = true;
  if (parent.CheckType != ncNone && !parent.Checked) node.Enabled = false;
  const uint32_t numero = AjouterLigne(node);
  if (numero == 0) return 0;
  auto& fils = parent.NumerosFils;
  auto ref = std::find(fils.begin(), fils.end(), ANumeroRef);
  switch (APosition) {
    // With children 3, 7, 9, reference 7 and new node 12: before gives 3, 12, 7, 9, after gives 3,
    // 7, 12, 9, first child puts 12 in front and the default puts it last. A reference absent from
    // the list leaves ref at the end, so before and after both append.
    case pnAvant: fils.insert(ref, numero); break;
    case pnApres: fils.insert(ref == fils.end() ? ref : ref + 1, numero); break;
    case pnPremierFils: fils.insert(fils.begin(), numero); break;
    default: fils.push_back(numero); break;
  }
  EcrireParent(numeroPere, parent);
  Actualiser(kTout);
  return numero;
}

// ---------------------------------------------------------------------------
// Expanding

bool TTableAffTreeList::PeutChangerDeploiement(uint32_t ANumero, const TypeTreeNode& ANode) {
  // A node without children is refused unless it announces some, which the handler may load.
  // Without a handler the change is accepted.
  if (ANode.NumerosFils.empty() && !ANode.HasChildren) return false;
  bool accepte = true;
  if (ANode.EstDeploye) {
    if (SurAccepterRepliement) SurAccepterRepliement(this, ANumero, ANode, accepte);
  } else if (SurAccepterDeploiement) {
    SurAccepterDeploiement(this, ANumero, ANode, accepte);
  }
  return accepte;
}

bool TTableAffTreeList::ChangerDeploiement(uint32_t ANumero, bool AValeur) {
  TypeTreeNode node;
  if (!LireLigne(ANumero, node)) return false;
  if (!PeutChangerDeploiement(ANumero, node)) return false;
  if (node.HasChildren && node.NumerosFils.empty() && SurAccepterDeploiement) {
    // The handler may have loaded the children.
    if (!LireLigne(ANumero, node) || node.NumerosFils.empty()) return false;
  }
  node.EstDeploye = AValeur;
  ModifierLigne(ANumero, node);
  // Hidden nodes keep their rank, so expanding changes visibility but not numbering.
  Actualiser(kVisibilite);
  return true;
}

void TTableAffTreeList::Deployer(uint32_t ANumero, bool ARecursif) {
  // A refusal stops the descent at that node. The children are listed after the expansion, so
  // those loaded by the handler are expanded too.
  if (!ChangerDeploiement(ANumero, true) || !ARecursif) return;
  for (uint32_t f : GetListeFils(ANumero, true, false))
    if (f != 0) Deployer(f, true);
}

void TTableAffTreeList::Replier(uint32_t ANumero, bool ARecursif) {
  if (!ChangerDeploiement(ANumero, false) || !ARecursif) return;
  for (uint32_t f : GetListeFils(ANumero, true, false))
    if (f != 0) Replier(f, true);
}

void TTableAffTreeList::DeployerParents(uint32_t ANumero) {
  const TypeTreeNode* node = nullptr;
  // A visible node already has its ancestors open.
  if (!TryGetArticle(ANumero, node) || node->Visible) return;
  for (uint32_t p = node->NumeroPere, pas = 0; p != 0 && pas <= static_cast<uint32_t>(GetNombre()); ++pas) {
    // Opens from the nearest parent upwards; a refusal ends the climb and leaves the parents
    // already opened as they are.
    if (!ChangerDeploiement(p, true)) return;
    const TypeTreeNode* pere = nullptr;
    if (!TryGetArticle(p, pere) || pere->NumeroPere == p) return;
    p = pere->NumeroPere;
  }
}

void TTableAffTreeList::SetActif(uint32_t ANumero, bool AActif) {
  TypeTreeNode node;
  if (!LireLigne(ANumero, node)) return;
  node.Enabled = AActif;
  // Enabling also lifts the lock, without which Cocher and the activation cascade would keep
  // passing over the node. Disabling leaves the lock as it was.
  if (AActif) node.LockEnableCheck = false;
  ModifierLigne(ANumero, node);
}

// ---------------------------------------------------------------------------
// Ticks

void TTableAffTreeList::EcrireEtNotifier(uint32_t ANumero, const TypeTreeNode& ANode, TypeCheckContext AContexte) {
  // Written before the handler is called, so a handler reading the table sees the new state.
  ModifierLigne(ANumero, ANode);
  if (SurCocheNoeud) SurCocheNoeud(this, ANumero, ANode, AContexte);
}

void TTableAffTreeList::CascaderActivation(uint32_t ANumero, bool AValeur) {
  TypeTreeNode x;
  if (!LireLigne(ANumero, x)) return;
  // Children are enabled only below an enabled node that is also ticked, if it can be ticked.
  // AValeur false disables the unlocked descendants whatever the ticks say.
  const bool actif = (x.CheckType != ncNone ? x.Checked && x.Enabled : x.Enabled) && AValeur;
  for (uint32_t c : x.NumerosFils) {
    TypeTreeNode fils;
    if (!LireLigne(c, fils)) continue;
    // A locked child keeps its state; the cascade goes on below it from that state.
    if (!fils.LockEnableCheck) {
      fils.Enabled = actif;
      ModifierLigne(c, fils);
    }
    // Reads the child again, so the next level starts from the state just written.
    CascaderActivation(c, AValeur);
  }
}

// Writes the tick, then brings the surroundings into line: radios settle among siblings and stop
// there, while ticks and toggles handle their group, then the children, then the ancestors. Nodes
// that cannot be ticked, or are locked, are left alone.
void TTableAffTreeList::Cocher(uint32_t ANumero, bool AValeur, TypeCheckContext AContexte) {
  TypeTreeNode node;
  if (!LireLigne(ANumero, node) || node.CheckType == ncNone || node.LockEnableCheck) return;
  // Tells the radio rule below whether the node was the ticked one.
  const bool ancien = node.Checked;
  node.Checked = AValeur;
  EcrireEtNotifier(ANumero, node, AContexte);
  if (node.CheckCtrls.Contains(ccDisableCascade)) CascaderActivation(ANumero, AValeur);

  TypeTreeNode parent;
  if (!LireParent(node.NumeroPere, parent)) return;
  const std::vector<uint32_t> freres = parent.NumerosFils;

  // The radio children of one parent form a single group, whatever their GroupIndex. With 5 ticked
  // among 4, 5, 6, ticking 6 finds 5 and 6 ticked, keeps 6 and unticks 5.
  if (node.CheckType == ncRadio) {
    std::vector<uint32_t> coches;
    uint32_t premierRadio = 0;
    for (uint32_t f : freres) {
      const TypeTreeNode* s = nullptr;
      if (!TryGetArticle(f, s) || s->CheckType != ncRadio) continue;
      if (premierRadio == 0) premierRadio = f;
      if (s->Checked) coches.push_back(f);
    }
    if (coches.empty()) {
      // A radio group is never left without a ticked node.
      const uint32_t cible = ancien ? ANumero : premierRadio;
      TypeTreeNode r;
      if (cible != 0 && LireLigne(cible, r)) {
        r.Checked = true;
        EcrireEtNotifier(cible, r, AContexte);
      }
    } else if (coches.size() > 1) {
      // A tick just set wins; otherwise the first ticked radio in list order is kept.
      const uint32_t garde = AValeur ? ANumero : coches.front();
      for (uint32_t f : coches) {
        if (f == garde) continue;
        TypeTreeNode r;
        if (!LireLigne(f, r)) continue;
        r.Checked = false;
        EcrireEtNotifier(f, r, AContexte);
        if (r.CheckCtrls.Contains(ccDisableCascade)) CascaderActivation(f, false);
      }
    }
    return;
  }

  // Tick or toggle: groups.
  if (!AValeur && node.GroupIndex >= 0) {
    uint32_t premier = 0;
    bool unCoche = false;
    for (uint32_t f : freres) {
      const TypeTreeNode* s = nullptr;
      if (!TryGetArticle(f, s) || s->GroupIndex != node.GroupIndex) continue;
      if (premier == 0) premier = f;
      unCoche = unCoche || s->Checked;
    }
    if (!unCoche && premier != 0) Cocher(premier, true, ccConstraints);
  }
  // Down.
  if (AContexte == ccUserAction && node.CheckCtrls.Contains(ccCheckedLink)) {
    TypeTreeNode actuel;
    // Read again because the steps above may have rewritten the node.
    if (LireLigne(ANumero, actuel))
      for (uint32_t c : actuel.NumerosFils) {
        const TypeTreeNode* fils = nullptr;
        if (TryGetArticle(c, fils) && !fils->LockEnableCheck) Cocher(c, AValeur, AContexte);
      }
  }
  // Up: each linked ancestor mirrors its children.
  const TypeTreeNode* pere = nullptr;
  if (!TryGetArticle(node.NumeroPere, pere) || !pere->CheckCtrls.Contains(ccCheckedLink)) return;
  for (uint32_t a = node.NumeroPere, pas = 0; a != 0 && pas <= static_cast<uint32_t>(GetNombre()); ++pas) {
    TypeTreeNode ancetre;
    if (!LireLigne(a, ancetre)) return;
    bool unFilsCoche = false;
    for (uint32_t c : ancetre.NumerosFils) {
      const TypeTreeNode* fils = nullptr;
      // One ticked child suffices to tick the ancestor, and radios do not count. With three boxes
      // below, the parent stays ticked until the last one is cleared.
      if (TryGetArticle(c, fils) && (fils->CheckType == ncCheck || fils->CheckType == ncToggle) && fils->Checked)
        unFilsCoche = true;
    }
    // Unchanged ancestors are neither written nor notified, but the climb goes on above them.
    if (ancetre.Checked != unFilsCoche) {
      ancetre.Checked = unFilsCoche;
      EcrireEtNotifier(a, ancetre, AContexte);
      if (ancetre.CheckCtrls.Contains(ccDisableCascade)) CascaderActivation(a, unFilsCoche);
    }
    if (ancetre.NumeroPere == a) return;
    a = ancetre.NumeroPere;
  }
}

// ---------------------------------------------------------------------------
// Deleting

void TTableAffTreeList::SupprimerNoeuds(std::span<const uint32_t> ANumeros) {
  // Gathers the given nodes and their whole subtrees. Testing the set before adding handles
  // overlapping requests, such as a node given together with its parent.
  TypeEnsemble<uint32_t> collectes;
  std::vector<uint32_t> pile;
  for (uint32_t n : ANumeros)
    if (Existe(n)) pile.push_back(n);
  while (!pile.empty()) {
    const uint32_t n = pile.back();
    pile.pop_back();
    if (!Existe(n) || collectes.Contains(n)) continue;
    collectes.Add(n);
    const TypeTreeNode* node = nullptr;
    if (TryGetArticle(n, node)) pile.insert(pile.end(), node->NumerosFils.begin(), node->NumerosFils.end());
  }
  const std::vector<uint32_t> numeros = collectes.Items();
  if (numeros.empty()) return;
  bool accepte = true;
  // Asked with the complete list before anything changes, so a refusal leaves the tree intact.
  if (SurSuppression) SurSuppression(this, numeros, accepte);
  if (!accepte) return;
  // Only the given nodes are unlinked from their parents: descendants go along with their own
  // parent. The parent is read afresh each time, since two given nodes may share it and the second
  // removal must build on the first.
  for (uint32_t n : ANumeros) {
    const TypeTreeNode* node = nullptr;
    if (!TryGetArticle(n, node)) continue;
    const uint32_t numeroPere = node->NumeroPere;
    TypeTreeNode parent;
    if (numeroPere == n || !LireParent(numeroPere, parent)) continue;
    std::erase(parent.NumerosFils, n);
    RepliementAuto(numeroPere, parent);
    EcrireParent(numeroPere, parent);
  }
  for (uint32_t n : numeros)
    if (Existe(n)) {
      // The document belongs to the node, not to its saved copies.
      auto* node = static_cast<TypeTreeNode*>(ContenuNumero(n));
      // The live record loses its pointer before the document is deleted, so it never holds a
      // dangling one.
      if (node->HtmlDocument) LibererDocumentNoeud(std::exchange(node->HtmlDocument, nullptr));
    }
  SupprimerNumeros(numeros);
  // Removing nodes leaves gaps in ChampTri but not a different order, so no renumbering is needed
  // for the display.
  Actualiser(kVisibilite);
}

void TTableAffTreeList::LibererDocuments() {
  for (uint32_t n : GetNumeros()) {
    auto* node = static_cast<TypeTreeNode*>(ContenuNumero(n));
    if (node->HtmlDocument) LibererDocumentNoeud(std::exchange(node->HtmlDocument, nullptr));
  }
}

void TTableAffTreeList::Vider() {
  // Comes before the base call, which empties the table holding the document pointers. The root is
  // not an article, so its child list has to be cleared separately.
  LibererDocuments();
  FRacine.NumerosFils.clear();
  TXiTableAffListe<TypeTreeNode>::Vider();
}

// ---------------------------------------------------------------------------
// Moving

bool TTableAffTreeList::DeplacerNoeud(uint32_t ANumero, uint32_t ANumeroCible, TypeDropKind AGenre) {
  TypeTreeNode node, cible;
  if (!LireLigne(ANumero, node) || !LireLigne(ANumeroCible, cible)) return false;
  // Never into its own subtree (a cycle), nor inside its current parent (listed twice).
  if (EstDansSousArbre(ANumeroCible, ANumero)) return false;
  if (AGenre == dkInside && node.NumeroPere == ANumeroCible) return false;
  const uint32_t ancienPere = node.NumeroPere;
  TypeTreeNode ancien;
  if (!LireParent(ancienPere, ancien)) return false;

  if (AGenre == dkInside) {
    std::erase(ancien.NumerosFils, ANumero);
    RepliementAuto(ancienPere, ancien);
    EcrireParent(ancienPere, ancien);
    // The collapse handler may have changed the target, so the earlier copy is not reused.
    if (!LireLigne(ANumeroCible, cible)) return false;
    if (cible.IndexDropIn == idiInsertFirst) cible.NumerosFils.insert(cible.NumerosFils.begin(), ANumero);
    else cible.NumerosFils.push_back(ANumero);
    ModifierLigne(ANumeroCible, cible);
    node.NumeroPere = ANumeroCible;
    node.Level = cible.Level + 1;
    ModifierLigne(ANumero, node);
    // Opens the target so that the moved node can show; a refusal does not undo the move.
    Deployer(ANumeroCible, false);
  } else if (cible.NumeroPere == ancienPere) {
    auto& fils = ancien.NumerosFils;
    // One copy of the shared parent is edited, as two would overwrite each other. Erasing comes
    // before the search so that the position is that of the shortened list: moving 3 below 9 in 3,
    // 7, 9 gives 7, 9, then 7, 9, 3.
    std::erase(fils, ANumero);
    auto pos = std::find(fils.begin(), fils.end(), ANumeroCible);
    if (AGenre == dkBottom && pos != fils.end()) ++pos;
    fils.insert(pos, ANumero);
    EcrireParent(ancienPere, ancien);
  } else {
    const uint32_t nouveauPere = cible.NumeroPere;
    TypeTreeNode nouveau;
    // Read before either list is written, so a failure here leaves the tree unchanged.
    if (!LireParent(nouveauPere, nouveau)) return false;
    auto& fils = nouveau.NumerosFils;
    auto pos = std::find(fils.begin(), fils.end(), ANumeroCible);
    if (AGenre == dkBottom && pos != fils.end()) ++pos;
    fils.insert(pos, ANumero);
    std::erase(ancien.NumerosFils, ANumero);
    RepliementAuto(ancienPere, ancien);
    EcrireParent(ancienPere, ancien);
    EcrireParent(nouveauPere, nouveau);
    node.NumeroPere = nouveauPere;
    // Sets the moved node's level only; the renumbering below corrects its descendants.
    node.Level = cible.Level;
    ModifierLigne(ANumero, node);
  }
  Actualiser(kNumerotation | kVisibilite);
  return true;
}

// ASens 1 moves the node down among its siblings and -1 moves it up. At the edge, or for another
// value, nothing is written and the result is false.
bool TTableAffTreeList::MonterDescendre(uint32_t ANumero, int32_t ASens) {
  TypeTreeNode node, parent;
  if (!LireLigne(ANumero, node) || !LireParent(node.NumeroPere, parent)) return false;
  auto& fils = parent.NumerosFils;
  auto pos = std::find(fils.begin(), fils.end(), ANumero);
  if (pos == fils.end()) return false;
  if (ASens == 1 && pos + 1 != fils.end()) std::iter_swap(pos, pos + 1);
  else if (ASens == -1 && pos != fils.begin()) std::iter_swap(pos, pos - 1);
  else return false;
  EcrireParent(node.NumeroPere, parent);
  // Siblings share a parent, so swapping them cannot change their visibility.
  Actualiser(kNumerotation);
  return true;
}

// The arrows follow the same limits as MonterDescendre: up unless first, down unless last, neither
// for a missing node.
void TTableAffTreeList::EtatFleches(uint32_t ANumero, bool& AFlecheBas, bool& AFlecheHaut) {
  AFlecheBas = AFlecheHaut = false;
  TypeTreeNode node, parent;
  if (!LireLigne(ANumero, node) || !LireParent(node.NumeroPere, parent)) return;
  const auto& fils = parent.NumerosFils;
  auto pos = std::find(fils.begin(), fils.end(), ANumero);
  if (pos == fils.end()) return;
  AFlecheHaut = pos != fils.begin();
  AFlecheBas = pos + 1 != fils.end();
}

// Sorts the direct children only; number 0 sorts the top level. Children with equal indexes may
// change places, as std::sort is not stable, and those left at the default -1 come before index 0.
void TTableAffTreeList::CustomSortNode(uint32_t ANumero, bool AActualiser) {
  TypeTreeNode node;
  if (!LireParent(ANumero, node) || node.NumerosFils.empty()) return;
  std::sort(node.NumerosFils.begin(), node.NumerosFils.end(), [this](uint32_t a, uint32_t b) {
    const TypeTreeNode* na = nullptr;
    const TypeTreeNode* nb = nullptr;
    const int32_t ia = TryGetArticle(a, na) ? na->CustomSortIndex : 0;
    const int32_t ib = TryGetArticle(b, nb) ? nb->CustomSortIndex : 0;
    return ia < ib;
  });
  EcrireParent(ANumero, node);
  // Passing false allows several parents to be sorted before one common renumbering.
  if (AActualiser) Actualiser(kNumerotation);
}

// ---------------------------------------------------------------------------
// Lookups

int32_t TTableAffTreeList::IndexDansParent(uint32_t ANumero) {
  TypeTreeNode node, parent;
  if (!LireLigne(ANumero, node) || !LireParent(node.NumeroPere, parent)) return -1;
  auto pos = std::find(parent.NumerosFils.begin(), parent.NumerosFils.end(), ANumero);
  return pos == parent.NumerosFils.end() ? -1 : static_cast<int32_t>(pos - parent.NumerosFils.begin());
}

// Counts loaded children only: a node with HasChildren and an empty list gives 0.
int32_t TTableAffTreeList::NombreFils(uint32_t ANumero) {
  TypeTreeNode node;
  return LireParent(ANumero, node) ? static_cast<int32_t>(node.NumerosFils.size()) : 0;
}

// Counts the nodes up to the top, plus one: 2 for a top-level node, 3 for its child, and 1 for
// number 0 or a missing node. The bound ends the climb on a cycle.
int32_t TTableAffTreeList::Niveau(uint32_t ANumero) {
  int32_t niveau = 1;
  for (uint32_t n = ANumero; n != 0 && niveau <= GetNombre() + 1;) {
    const TypeTreeNode* node = nullptr;
    if (!TryGetArticle(n, node)) break;
    ++niveau;
    if (node->NumeroPere == n) break;
    n = node->NumeroPere;
  }
  return niveau;
}

uint32_t TTableAffTreeList::PremierFils(uint32_t ANumero) {
  TypeTreeNode node;
  return LireParent(ANumero, node) && !node.NumerosFils.empty() ? node.NumerosFils.front() : 0;
}

uint32_t TTableAffTreeList::DernierFils(uint32_t ANumero) {
  TypeTreeNode node;
  return LireParent(ANumero, node) && !node.NumerosFils.empty() ? node.NumerosFils.back() : 0;
}

// Ranks start at 1, so the node count is the rank of the last node in depth-first order, visible
// or not.
uint32_t TTableAffTreeList::DernierNoeud() { return FIndexRangs->NumeroDeRang(NombreNoeuds()); }

uint32_t TTableAffTreeList::PremierNoeud() { return FIndexRangs->NumeroDeRang(1); }

uint32_t TTableAffTreeList::FrereSuivant(uint32_t ANumero) {
  TypeTreeNode node, parent;
  if (!LireLigne(ANumero, node) || !LireParent(node.NumeroPere, parent)) return 0;
  auto pos = std::find(parent.NumerosFils.begin(), parent.NumerosFils.end(), ANumero);
  // The end is tested before stepping, so pos + 1 is valid; the last sibling gives 0, which is no
  // article's number here.
  return pos == parent.NumerosFils.end() || pos + 1 == parent.NumerosFils.end() ? 0 : *(pos + 1);
}

uint32_t TTableAffTreeList::FrerePrecedent(uint32_t ANumero) {
  TypeTreeNode node, parent;
  if (!LireLigne(ANumero, node) || !LireParent(node.NumeroPere, parent)) return 0;
  auto pos = std::find(parent.NumerosFils.begin(), parent.NumerosFils.end(), ANumero);
  return pos == parent.NumerosFils.end() || pos == parent.NumerosFils.begin() ? 0 : *(pos - 1);
}
