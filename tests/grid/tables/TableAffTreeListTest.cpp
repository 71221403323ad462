// The tree display table: depth-first numbering and levels, collapsing,
// locking, the tick rules (radio groups, linked and cascading ticks), adding
// beside or under nodes, deleting subtrees and moving nodes without ever
// making a cycle or listing a node twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/tables/TableAffTreeList.h"

namespace {

// Builds small trees node by node through the table's own methods, then checks the nodes, child
// lists and visible rows that result. Nodes are known by number; 0 names the root when given as a
// parent and means no node when returned. TArbreEssai owns one tree and frees it, and reads nodes
// as copies, so a changed copy has to go back through ModifierNoeud. TVueArbreEssai plays the
// handlers' side: it records each request in a journal and answers with a flag the test sets
// beforehand. Visibility, order and tick state are kept by the table itself, so the tests check
// them straight after each change.
struct TArbreEssai {
  TTableAffTreeList* t = NewObject<TTableAffTreeList>();
  // Each copy of this struct would free the same tree, so it must not be copied.
  ~TArbreEssai() { t->Free(); }
  TypeTreeNode Noeud(uint32_t n) const {
    TypeTreeNode node;
    // An unknown number is reported as a failure with the number printed, but the test goes on
    // with the node as it stands.
    EXPECT_TRUE(t->LireNoeud(n, node)) << n;
    return node;
  }
  std::vector<uint32_t> Lignes() const {
    std::vector<uint32_t> r;
    // Rows count from 1 here, up to and including NombreLignes.
    for (int32_t i = 1; i <= t->NombreLignes(); ++i) r.push_back(t->NumeroALaLigne(i));
    return r;
  }
};

TypeTreeNode NoeudCoche(const String& caption, TypeNodeCheck genre, bool coche = false) {
  TypeTreeNode n = DefaultTreeNode(caption, nullptr);
  n.CheckType = genre;
  n.Checked = coche;
  return n;
}

// Handlers of the tree's events, with a journal.
struct TVueArbreEssai {
  std::vector<std::string> journal;
  // The answer given to every request; set it to false before the call that is to be refused.
  bool accepter = true;
  // While null, the expansion handler accepts without adding anything.
  TTableAffTreeList* ajouterSous = nullptr;
  void AccepterDeploiement(TTableAffTreeList* t, uint32_t n, const TypeTreeNode&, bool& accepte) {
    journal.push_back("deploiement " + std::to_string(n));
    // Adds the child from inside the expansion request, so the tree changes while the table is
    // still waiting for the answer.
    if (ajouterSous == t) t->AjouterNoeud(n, pnDernierFils, DefaultTreeNode(u"chargé", nullptr));
    accepte = accepter;
  }
  void RepliementAuto(TTableAffTreeList*, uint32_t n, const TypeTreeNode& node, bool& accepte) {
    // Records how many children the node has at the time of the call, which shows whether the
    // table asks before or after taking the child away.
    journal.push_back("repliement auto " + std::to_string(n) + " " + std::to_string(node.NumerosFils.size()));
    accepte = accepter;
  }
  void Suppression(TTableAffTreeList*, std::span<const uint32_t> numeros, bool& accepte) {
    std::string texte = "suppression";
    for (uint32_t n : numeros) texte += " " + std::to_string(n);
    journal.push_back(texte);
    accepte = accepter;
  }
};

}  // namespace

TEST(TableAffTreeList, NumerotationProfondeurDAbordNiveauxEtRepliement) {
  TArbreEssai a;
  const uint32_t premier = a.t->AjouterNoeud(0, pnDernierFils, DefaultTreeNode(u"un", nullptr));
  const uint32_t second = a.t->AjouterNoeud(0, pnDernierFils, DefaultTreeNode(u"deux", nullptr));
  const uint32_t troisieme = a.t->AjouterNoeud(0, pnDernierFils, DefaultTreeNode(u"trois", nullptr));
  TypeTreeNode n = DefaultTreeNode(u"fils", nullptr);
  const uint32_t fils = a.t->AjouterNoeud(second, pnDernierFils, n);
  // Adding a child does not open its parent, so the node is expanded here to give fils a row.
  a.t->Deployer(second, false);
  EXPECT_EQ(a.Noeud(premier).ChampTri, 1);
  EXPECT_EQ(a.Noeud(second).ChampTri, 2);
  EXPECT_EQ(a.Noeud(fils).ChampTri, 3);
  EXPECT_EQ(a.Noeud(troisieme).ChampTri, 4);
  EXPECT_EQ(a.Noeud(fils).Level, 2);
  // Niveau is one more than Level: fils has 2 and gives 3, a top-level node has 1 and gives 2. An
  // unknown number gives 1.
  EXPECT_EQ(a.t->Niveau(fils), 3);
  EXPECT_EQ(a.t->Niveau(premier), 2);
  EXPECT_EQ(a.t->Niveau(999), 1);
  // NiveauMax is on the scale of Level, where top-level nodes are at 1, not on that of Niveau.
  EXPECT_EQ(a.t->NiveauMax(), 2);
  EXPECT_EQ(a.t->NombreLignes(), 4);
  EXPECT_EQ(a.Lignes(), (std::vector<uint32_t>{premier, second, fils, troisieme}));
  EXPECT_EQ(a.t->PremierNoeud(), premier);
  EXPECT_EQ(a.t->DernierNoeud(), troisieme);
  // The path goes down through last children; troisieme has none, so it stops after one number.
  EXPECT_EQ(a.t->CheminDerniers(), (std::vector<uint32_t>{troisieme}));

  a.t->Replier(second, false);
  EXPECT_FALSE(a.Noeud(fils).Visible);
  EXPECT_EQ(a.t->NombreLignes(), 3);
  EXPECT_EQ(a.Lignes(), (std::vector<uint32_t>{premier, second, troisieme}));
  // Through the contract.
  TypeInfoCumul infos;
  // A node hidden by a collapsed parent still answers. Its maximum level is 3 here, one more than
  // the 2 NiveauMax gave above.
  ASSERT_TRUE(a.t->Interfaceur()->GetInfosCumul(fils, infos));
  EXPECT_EQ(infos.FLevel, 2);
  EXPECT_EQ(infos.FLevelMax, 3);
  EXPECT_EQ(infos.DessinCumul, dcLigneCustom);
  EXPECT_FALSE(infos.AvecCouleurs);
  EXPECT_TRUE(a.t->Interfaceur()->GetArborescent());
  EXPECT_FALSE(a.t->EstToutDeploye());
  bool imposee = false;
  std::vector<uint32_t> sel;
  EXPECT_TRUE(a.t->Interfaceur()->DeployerArticle(second, true, imposee, sel));
  // One collapsed node with children was enough for the false above; the childless nodes do not
  // prevent true here.
  EXPECT_TRUE(a.t->EstToutDeploye());
  EXPECT_EQ(a.t->NombreLignes(), 4);
  // A node without children cannot change.
  EXPECT_FALSE(a.t->Interfaceur()->DeployerArticle(premier, false, imposee, sel));
  // Several at once: each node by the tree's rules (the childless one does not change).
  const uint32_t deux[] = {second, premier};
  EXPECT_TRUE(a.t->Interfaceur()->DeployerArticles(deux, false, imposee, sel));
  EXPECT_FALSE(a.Noeud(second).EstDeploye);
  EXPECT_EQ(a.t->NombreLignes(), 3);
  // The same request again changes neither node, so the result is false; one changed node was
  // enough for true.
  EXPECT_FALSE(a.t->Interfaceur()->DeployerArticles(deux, false, imposee, sel));
  EXPECT_EQ(a.t->Interfaceur()->GetListeFils(0, true, true), (std::vector<uint32_t>{premier, second, troisieme}));
  EXPECT_EQ(a.t->Interfaceur()->GetNumeroParent(fils), second);
}

TEST(TableAffTreeList, VerrouilleeLaNumerotationAttend) {
  TArbreEssai a;
  int actualisations = 0;
  a.t->SurActualisation = [&] { ++actualisations; };
  // The result tells whether the state changed. The lock is not counted: after two calls to
  // Verrouiller, a single Deverrouiller opens it.
  EXPECT_TRUE(a.t->Verrouiller());
  EXPECT_FALSE(a.t->Verrouiller());
  const uint32_t un = a.t->AjouterNoeud(0, pnDernierFils, DefaultTreeNode(u"un", nullptr));
  const uint32_t deux = a.t->AjouterNoeud(0, pnDernierFils, DefaultTreeNode(u"deux", nullptr));
  // ChampTri stays 0 while the numbering is pending, though the nodes can already be read.
  EXPECT_EQ(a.Noeud(un).ChampTri, 0);
  EXPECT_EQ(a.Noeud(deux).ChampTri, 0);
  EXPECT_EQ(actualisations, 0);
  EXPECT_TRUE(a.t->Deverrouiller());
  EXPECT_FALSE(a.t->Deverrouiller());
  EXPECT_EQ(a.Noeud(un).ChampTri, 1);
  EXPECT_EQ(a.Noeud(deux).ChampTri, 2);
  // Two additions under the lock lead to a single refresh when it opens.
  EXPECT_EQ(actualisations, 1);
}

TEST(TableAffTreeList, RadiosUnSeulCocheEtJamaisAucun) {
  TArbreEssai a;
  const uint32_t r1 = a.t->AjouterNoeud(0, pnDernierFils, NoeudCoche(u"r1", ncRadio, true));
  const uint32_t r2 = a.t->AjouterNoeud(0, pnDernierFils, NoeudCoche(u"r2", ncRadio));
  const uint32_t r3 = a.t->AjouterNoeud(0, pnDernierFils, NoeudCoche(u"r3", ncRadio));
  // The three radios have the same parent, here the root, and so form one group: ticking r2
  // unticks r1.
  a.t->Cocher(r2, true, ccUserAction);
  EXPECT_FALSE(a.Noeud(r1).Checked);
  EXPECT_TRUE(a.Noeud(r2).Checked);
  EXPECT_FALSE(a.Noeud(r3).Checked);
  // Unticking the only ticked radio leaves it ticked.
  a.t->Cocher(r2, false, ccUserAction);
  EXPECT_TRUE(a.Noeud(r2).Checked);
  EXPECT_FALSE(a.Noeud(r1).Checked);
  // A locked node is left alone.
  TypeTreeNode n = a.Noeud(r3);
  n.LockEnableCheck = true;
  // Noeud returned a copy, so the lock counts only once the node is written back.
  a.t->ModifierNoeud(r3, n);
  a.t->Cocher(r3, true, ccUserAction);
  EXPECT_FALSE(a.Noeud(r3).Checked);
}

TEST(TableAffTreeList, CochesLieesEtCascadeDActivation) {
  TArbreEssai a;
  TypeTreeNode p = NoeudCoche(u"parent", ncCheck);
  p.CheckCtrls = {ccCheckedLink};
  const uint32_t parent = a.t->AjouterNoeud(0, pnDernierFils, p);
  const uint32_t f1 = a.t->AjouterNoeud(parent, pnDernierFils, NoeudCoche(u"f1", ncCheck));
  const uint32_t f2 = a.t->AjouterNoeud(parent, pnDernierFils, NoeudCoche(u"f2", ncCheck));
  a.t->Cocher(f1, true, ccUserAction);
  // With ccCheckedLink the parent is ticked while at least one child is. It stays ticked when f1
  // is cleared, because f2 still holds it, and loses its tick with f2.
  EXPECT_TRUE(a.Noeud(parent).Checked);
  a.t->Cocher(f2, true, ccUserAction);
  a.t->Cocher(f1, false, ccUserAction);
  EXPECT_TRUE(a.Noeud(parent).Checked);
  a.t->Cocher(f2, false, ccUserAction);
  EXPECT_FALSE(a.Noeud(parent).Checked);
  // Down: the user's tick on the parent reaches the children.
  a.t->Cocher(parent, true, ccUserAction);
  EXPECT_TRUE(a.Noeud(f1).Checked);
  EXPECT_TRUE(a.Noeud(f2).Checked);

  // Cascade: unticking disables the subtree except locked nodes.
  TypeTreeNode c = NoeudCoche(u"cascade", ncCheck, true);
  c.CheckCtrls = {ccDisableCascade};
  const uint32_t cascade = a.t->AjouterNoeud(0, pnDernierFils, c);
  const uint32_t g1 = a.t->AjouterNoeud(cascade, pnDernierFils, DefaultTreeNode(u"g1", nullptr));
  const uint32_t pg1 = a.t->AjouterNoeud(g1, pnDernierFils, DefaultTreeNode(u"pg1", nullptr));
  TypeTreeNode verrou = DefaultTreeNode(u"verrou", nullptr);
  verrou.LockEnableCheck = true;
  const uint32_t g2 = a.t->AjouterNoeud(cascade, pnDernierFils, verrou);
  a.t->SetActif(g2, true);  // clears the lock
  TypeTreeNode n2 = a.Noeud(g2);
  n2.LockEnableCheck = true;
  // SetActif removed the lock just above, so it is put back by hand; without this step the cascade
  // would disable g2 like any other node.
  a.t->ModifierNoeud(g2, n2);
  // A locked node disabled, with a child of its own: the cascade leaves the node as it is.
  TypeTreeNode eteint = DefaultTreeNode(u"eteint", nullptr);
  eteint.LockEnableCheck = true;
  const uint32_t g4 = a.t->AjouterNoeud(cascade, pnDernierFils, eteint);
  a.t->SetActif(g4, false);  // keeps the lock
  const uint32_t pg4 = a.t->AjouterNoeud(g4, pnDernierFils, DefaultTreeNode(u"pg4", nullptr));
  // Children under both locked nodes, one enabled and one disabled, show whether the cascade goes
  // on past a node it may not change.
  const uint32_t pg2 = a.t->AjouterNoeud(g2, pnDernierFils, DefaultTreeNode(u"pg2", nullptr));
  a.t->Cocher(cascade, false, ccUserAction);
  EXPECT_FALSE(a.Noeud(g1).Enabled);
  EXPECT_FALSE(a.Noeud(pg1).Enabled);
  // Locked nodes keep their state through the cascade, either way; their own children follow.
  EXPECT_TRUE(a.Noeud(g2).Enabled);
  EXPECT_FALSE(a.Noeud(pg2).Enabled);
  EXPECT_FALSE(a.Noeud(g4).Enabled);
  a.t->Cocher(cascade, true, ccUserAction);
  EXPECT_TRUE(a.Noeud(g1).Enabled);
  EXPECT_TRUE(a.Noeud(pg1).Enabled);
  EXPECT_TRUE(a.Noeud(g2).Enabled);
  EXPECT_TRUE(a.Noeud(pg2).Enabled);
  EXPECT_FALSE(a.Noeud(g4).Enabled);
  // pg4 is not locked, yet it stays disabled like g4 above it, whereas pg2 under the enabled g2
  // came back.
  EXPECT_FALSE(a.Noeud(pg4).Enabled);
  // A node added under an unticked cascading parent starts disabled.
  a.t->Cocher(cascade, false, ccUserAction);
  EXPECT_FALSE(a.Noeud(a.t->AjouterNoeud(cascade, pnDernierFils, DefaultTreeNode(u"g3", nullptr))).Enabled);
}

TEST(TableAffTreeList, AjouterAvantOuApresRangeLeNoeudChezSonParent) {
  TArbreEssai a;
  const uint32_t p = a.t->AjouterNoeud(0, pnDernierFils, DefaultTreeNode(u"p", nullptr));
  const uint32_t milieu = a.t->AjouterNoeud(p, pnDernierFils, DefaultTreeNode(u"milieu", nullptr));
  // For AjouterNoeud the number is the parent even with pnAvant and pnApres, so the node goes to
  // the start or the end of p's children, not beside p.
  const uint32_t avant = a.t->AjouterNoeud(p, pnAvant, DefaultTreeNode(u"avant", nullptr));
  const uint32_t apres = a.t->AjouterNoeud(p, pnApres, DefaultTreeNode(u"apres", nullptr));
  const uint32_t premier = a.t->AjouterNoeud(p, pnPremierFils, DefaultTreeNode(u"premier", nullptr));
  EXPECT_EQ(a.t->GetListeFils(p, true, false), (std::vector<uint32_t>{premier, avant, milieu, apres}));
  EXPECT_EQ(a.t->GetListeFils(0, true, false), (std::vector<uint32_t>{p}));
  // An unknown parent adds nothing and gives 0.
  EXPECT_EQ(a.t->AjouterNoeud(999, pnDernierFils, DefaultTreeNode(u"x", nullptr)), 0u);
  // Beside a reference node.
  const uint32_t i1 = a.t->InsererNoeud(milieu, pnAvant, DefaultTreeNode(u"i1", nullptr));
  const uint32_t i2 = a.t->InsererNoeud(milieu, pnApres, DefaultTreeNode(u"i2", nullptr));
  // InsererNoeud takes the number of a sibling instead: i1 and i2 land on either side of milieu
  // and take its parent and level.
  EXPECT_EQ(a.t->GetListeFils(p, true, false), (std::vector<uint32_t>{premier, avant, i1, milieu, i2, apres}));
  EXPECT_EQ(a.Noeud(i2).NumeroPere, p);
  EXPECT_EQ(a.Noeud(i2).Level, 2);
  EXPECT_EQ(a.t->InsererNoeud(999, pnAvant, DefaultTreeNode(u"x", nullptr)), 0u);
  // The index counts from 0: premier, avant and i1 come before milieu.
  EXPECT_EQ(a.t->IndexDansParent(milieu), 3);
  EXPECT_EQ(a.t->NombreFils(p), 6);
  // Only direct children count, so the root has one although p has six below it.
  EXPECT_EQ(a.t->NombreFils(0), 1);
  EXPECT_EQ(a.t->PremierFils(p), premier);
  EXPECT_EQ(a.t->DernierFils(p), apres);
  EXPECT_EQ(a.t->FrereSuivant(milieu), i2);
  EXPECT_EQ(a.t->FrerePrecedent(milieu), i1);
  EXPECT_EQ(a.t->FrerePrecedent(premier), 0u);
  EXPECT_EQ(a.t->FrereSuivant(apres), 0u);
  bool bas = false, haut = false;
  // The first child can go down but not up.
  a.t->EtatFleches(premier, bas, haut);
  EXPECT_TRUE(bas);
  EXPECT_FALSE(haut);
  // A step of 1 moves premier one place down, past avant, so its index goes from 0 to 1. The last
  // child has nowhere to go and gives false.
  EXPECT_TRUE(a.t->MonterDescendre(premier, 1));
  EXPECT_EQ(a.t->IndexDansParent(premier), 1);
  EXPECT_FALSE(a.t->MonterDescendre(apres, 1));
  // Numbered depth first: p, then its children in list order.
  EXPECT_EQ(a.Noeud(avant).ChampTri, 2);
  EXPECT_EQ(a.Noeud(premier).ChampTri, 3);
}

TEST(TableAffTreeList, DeplacementsSansCycleNiDoublon) {
  TArbreEssai a;
  TVueArbreEssai vue;
  a.t->SurAccepterRepliementAuto = {&vue, &TVueArbreEssai::RepliementAuto};
  const uint32_t p = a.t->AjouterNoeud(0, pnDernierFils, DefaultTreeNode(u"p", nullptr));
  const uint32_t f = a.t->AjouterNoeud(p, pnDernierFils, DefaultTreeNode(u"f", nullptr));
  const uint32_t pf = a.t->AjouterNoeud(f, pnDernierFils, DefaultTreeNode(u"pf", nullptr));
  const uint32_t autre = a.t->AjouterNoeud(0, pnDernierFils, DefaultTreeNode(u"autre", nullptr));
  // Opens p, so that taking its last child away later leaves something to collapse.
  a.t->Deployer(p, true);
  // Into its own subtree: refused, nothing changes.
  EXPECT_FALSE(a.t->DeplacerNoeud(p, pf, dkInside));
  // The place beside f belongs to p's own child list, so accepting it would make p its own parent.
  EXPECT_FALSE(a.t->DeplacerNoeud(p, f, dkUp));
  EXPECT_FALSE(a.t->DeplacerNoeud(p, p, dkInside));
  // Inside its current parent: nothing changes.
  EXPECT_FALSE(a.t->DeplacerNoeud(f, p, dkInside));
  EXPECT_EQ(a.t->GetListeFils(p, true, false), (std::vector<uint32_t>{f}));
  EXPECT_EQ(a.t->GetListeFils(0, true, false), (std::vector<uint32_t>{p, autre}));
  EXPECT_EQ(a.Noeud(pf).NumeroPere, f);

  // Moving the last child out of an expanded parent asks for the automatic collapse.
  EXPECT_TRUE(a.t->DeplacerNoeud(f, autre, dkInside));
  // The journal ends in 0 because the handler is called once f has already left p. It accepts, so
  // p is collapsed; autre is opened by receiving the node.
  EXPECT_EQ(vue.journal, (std::vector<std::string>{"repliement auto " + std::to_string(p) + " 0"}));
  EXPECT_FALSE(a.Noeud(p).EstDeploye);
  EXPECT_EQ(a.Noeud(f).NumeroPere, autre);
  EXPECT_EQ(a.Noeud(f).Level, 2);
  EXPECT_TRUE(a.Noeud(autre).EstDeploye);
  EXPECT_EQ(a.Lignes(), (std::vector<uint32_t>{p, autre, f, pf}));
  // Up beside a top-level node.
  EXPECT_TRUE(a.t->DeplacerNoeud(pf, p, dkUp));
  EXPECT_EQ(a.t->GetListeFils(0, true, false), (std::vector<uint32_t>{pf, p, autre}));
  EXPECT_EQ(a.Noeud(pf).Level, 1);
  EXPECT_EQ(a.Noeud(pf).NumeroPere, 0u);
  EXPECT_TRUE(a.t->DeplacerNoeud(pf, autre, dkBottom));
  EXPECT_EQ(a.t->GetListeFils(0, true, false), (std::vector<uint32_t>{p, autre, pf}));
  // The same rows as after the first move, but pf is now a top-level node that follows the whole
  // subtree of autre instead of a child of f.
  EXPECT_EQ(a.Lignes(), (std::vector<uint32_t>{p, autre, f, pf}));
}

TEST(TableAffTreeList, SuppressionDuSousArbreApresAccord) {
  TArbreEssai a;
  TVueArbreEssai vue;
  a.t->SurSuppression = {&vue, &TVueArbreEssai::Suppression};
  const uint32_t p = a.t->AjouterNoeud(0, pnDernierFils, DefaultTreeNode(u"p", nullptr));
  const uint32_t f = a.t->AjouterNoeud(p, pnDernierFils, DefaultHtmlTreeNode(u"<b>f</b>", nullptr));
  const uint32_t pf = a.t->AjouterNoeud(f, pnDernierFils, DefaultTreeNode(u"pf", nullptr));
  const uint32_t autre = a.t->AjouterNoeud(0, pnDernierFils, DefaultTreeNode(u"autre", nullptr));
  vue.accepter = false;
  const uint32_t un[] = {f};
  // The handler refuses, so the four nodes stay and f is still in its parent's list.
  a.t->SupprimerNoeuds(un);
  EXPECT_EQ(a.t->NombreNoeuds(), 4);
  EXPECT_EQ(a.t->GetListeFils(p, true, false), (std::vector<uint32_t>{f}));
  vue.accepter = true;
  a.t->SupprimerNoeuds(un);
  // Only f was asked for; the handler is told of its whole subtree, parent before child. Two nodes
  // go, which leaves two of the four.
  EXPECT_EQ(vue.journal.back(), "suppression " + std::to_string(f) + " " + std::to_string(pf));
  EXPECT_EQ(a.t->NombreNoeuds(), 2);
  EXPECT_TRUE(a.t->GetListeFils(p, true, false).empty());
  EXPECT_FALSE(a.t->Existe(pf));
  EXPECT_EQ(a.Lignes(), (std::vector<uint32_t>{p, autre}));
  a.t->Vider();
  EXPECT_EQ(a.t->NombreNoeuds(), 0);
  // The root outlives Vider, with an empty child list.
  EXPECT_TRUE(a.t->GetRacine().NumerosFils.empty());
}

TEST(TableAffTreeList, DeploiementDEnfantsAnnoncesDemandeLeGestionnaire) {
  TArbreEssai a;
  TVueArbreEssai vue;
  a.t->SurAccepterDeploiement = {&vue, &TVueArbreEssai::AccepterDeploiement};
  TypeTreeNode n = DefaultTreeNode(u"annonce", nullptr);
  n.HasChildren = true;
  const uint32_t annonce = a.t->AjouterNoeud(0, pnDernierFils, n);
  // Children announced by HasChildren but not loaded yet appear as a single 0, so code that walks
  // this list must not take each entry for a node.
  EXPECT_EQ(a.t->GetListeFils(annonce, true, false), (std::vector<uint32_t>{0}));
  EXPECT_TRUE(a.t->AFils(annonce));
  bool imposee = false;
  std::vector<uint32_t> sel;
  // The handler adds nothing: nothing changes.
  EXPECT_FALSE(a.t->DeployerArticle(annonce, true, imposee, sel));
  EXPECT_FALSE(a.Noeud(annonce).EstDeploye);
  EXPECT_EQ(vue.journal.size(), 1u);
  // It loads a child: the node expands.
  vue.ajouterSous = a.t;
  // The handler adds a child during this call, so the node has something to show: its own row and
  // the child's make 2.
  EXPECT_TRUE(a.t->DeployerArticle(annonce, true, imposee, sel));
  EXPECT_TRUE(a.Noeud(annonce).EstDeploye);
  EXPECT_EQ(a.t->NombreLignes(), 2);
  // Deploying the parents of a hidden node.
  const uint32_t enfant = a.t->PremierFils(annonce);
  const uint32_t petit = a.t->AjouterNoeud(enfant, pnDernierFils, DefaultTreeNode(u"petit", nullptr));
  // enfant is closed, so the new node has no row; DeployerParents opens what is above it.
  EXPECT_FALSE(a.Noeud(petit).Visible);
  a.t->DeployerParents(petit);
  EXPECT_TRUE(a.Noeud(petit).Visible);
}

TEST(TableAffTreeList, TriPersonnaliseDesFils) {
  TArbreEssai a;
  TypeTreeNode n = DefaultTreeNode(u"c", nullptr);
  n.CustomSortIndex = 3;
  const uint32_t c = a.t->AjouterNoeud(0, pnDernierFils, n);
  // The same node value is added again with only its index changed, so nothing but the index can
  // explain the final order.
  n.CustomSortIndex = 1;
  const uint32_t un = a.t->AjouterNoeud(0, pnDernierFils, n);
  n.CustomSortIndex = 2;
  const uint32_t deux = a.t->AjouterNoeud(0, pnDernierFils, n);
  // Sorts the root's children by rising CustomSortIndex: added as 3, 1, 2, they come out as un
  // (1), deux (2), c (3).
  a.t->CustomSortNode(0, true);
  EXPECT_EQ(a.Lignes(), (std::vector<uint32_t>{un, deux, c}));
}
