// The display table over a real article table: the notifications the grid
// receives (after the display index took the change in), the unbinding at
// destruction, visibility under collapsed parents, the flat and hierarchical
// orders, expanding, children and the rows of the display index.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/tables/XiTableAffListe.h"

namespace {

struct TypeLigneAff {
  NV_FIELDS(TypeLigneAff, (Parent, uint32_t), (Deployable, bool), (Deploye, bool), (Visible, bool), (Rang, int32_t),
            (Valeur, int32_t))
};

class TTableAffEssai : public TXiTableAffListe<TypeLigneAff> {
  NV_CLASSE(TTableAffEssai, TXiTableAffListe<TypeLigneAff>);

 public:
  std::vector<std::string> deploiements;
  int32_t ComparerLignes(const TypeLigneAff& a, const TypeLigneAff& b) override {
    return a.Valeur < b.Valeur ? -1 : a.Valeur > b.Valeur ? 1 : 0;
  }
  void SurDeploiementLigne(uint32_t n, const TypeLigneAff&, bool deployer) override {
    deploiements.push_back(std::to_string(n) + (deployer ? "+" : "-"));
  }
};

TTableAffEssai* NouvelleTableAff(bool avecParent = true, const String& visible = u"Visible") {
  TTableAffEssai* t = NewObject<TTableAffEssai>();
  t->DefinirChampsAffichage(avecParent ? u"Parent" : u"", u"Deployable", u"Deploye", u"Rang", visible);
  return t;
}

uint32_t AjouterAff(TTableAffEssai* t, uint32_t parent, int32_t valeur, bool deployable = false) {
  TypeLigneAff l{};
  l.Parent = parent;
  l.Valeur = valeur;
  l.Deployable = deployable;
  l.Deploye = true;
  return t->AjouterLigne(l);
}

std::vector<uint32_t> Lignes(TTableAffEssai* t) {
  std::vector<uint32_t> r;
  for (int32_t i = 1; i <= t->NombreLignes(); ++i) r.push_back(t->NumeroALaLigne(i));
  return r;
}

// The grid's part: bound through the contract, unbinding itself when told.
class TGrilleAff {
 public:
  RefPtr<IInterfaceurListe> interfaceur;
  TTableAffEssai* table = nullptr;
  std::vector<std::string> notifications;
  std::vector<std::string> fautes;

  void Lier(TTableAffEssai* t) {
    table = t;
    interfaceur = t->GetInterfaceur();
    LierInterfaceur(*interfaceur, {{this, &TGrilleAff::SurModification}, {this, &TGrilleAff::SurDestruction}, {}, {}});
  }
  void SurModification(std::span<const uint32_t> numeros, TypeGenreModificationXi genre) {
    std::string texte = std::to_string(static_cast<int>(genre)) + ":";
    for (uint32_t n : numeros) texte += " " + std::to_string(n);
    notifications.push_back(texte);
    // The grid reads its rows at once: every listed article must be live.
    for (int32_t r = 1; r <= NombreLignesInterfaceur(interfaceur.get()); ++r) {
      const uint32_t n = NumeroALaLigneInterfaceur(interfaceur.get(), r);
      try {
        table->GetArticle(n, 1);
      } catch (const EExceptionArticleInexistant&) {
        fautes.push_back(texte + " ligne " + std::to_string(r));
      }
    }
    if (genre == gmxAjout && LigneDuNumeroInterfaceur(interfaceur.get(), numeros[0]) == 0)
      fautes.push_back(texte + " absent");
  }
  void SurDestruction(TCustomXi*) {
    DelierInterfaceur(*interfaceur);
    interfaceur = nullptr;
    table = nullptr;
  }
};

}  // namespace

TEST(XiTableAffListe, AjoutRemplacementSuppressionEtVidageNotifientApresLIndex) {
  // No visible field: every article is a row as soon as it is added.
  TTableAffEssai* t = NouvelleTableAff(false, u"");
  TGrilleAff grille;
  grille.Lier(t);
  const uint32_t a = AjouterAff(t, 0, 1);
  const uint32_t b = AjouterAff(t, 0, 2);
  const uint32_t c = AjouterAff(t, 0, 3);
  const uint32_t d = AjouterAff(t, 0, 4);
  grille.notifications.clear();
  const uint32_t e = AjouterAff(t, 0, 5);
  // A row moved into the table is told as an added one.
  TypeLigneAff deplacee{};
  deplacee.Valeur = 6;
  const uint32_t f = t->AjouterLigneEnDeplacant(deplacee);
  EXPECT_EQ(t->GetArticle(f, 1)->Valeur, 6);
  TypeLigneAff l = *t->GetArticle(a, 1);
  l.Valeur = 10;
  ASSERT_TRUE(t->ModifierLigne(a, l));
  const uint32_t trois[] = {b, c, d};
  ASSERT_TRUE(t->SupprimerNumeros(trois));
  EXPECT_EQ(t->NombreLignes(), 3);
  t->Vider();
  EXPECT_EQ(grille.notifications,
            (std::vector<std::string>{"0: " + std::to_string(e), "0: " + std::to_string(f), "1: " + std::to_string(a),
                                      "2: " + std::to_string(b) + " " + std::to_string(c) + " " + std::to_string(d),
                                      "3:"}));
  EXPECT_TRUE(grille.fautes.empty()) << grille.fautes.front();
  EXPECT_EQ(t->NombreLignes(), 0);
  t->Free();
}

// A row filled in the table's own article is added, sorted and told as any
// other; refused by a unique index, or its filling failed, it leaves nothing.
TEST(XiTableAffListe, UneLigneRemplieSurPlaceSAjouteOuNeLaisseRien) {
  TTableAffEssai* t = NouvelleTableAff(false, u"");
  TGrilleAff grille;
  grille.Lier(t);
  t->CreerIndex(true, {u"Valeur"});
  const uint32_t a = t->AjouterLigneEnPlace([](TypeLigneAff& l) { l.Valeur = 7; });
  ASSERT_NE(a, 0u);
  EXPECT_EQ(t->GetArticle(a, 1)->Valeur, 7);
  EXPECT_EQ(t->AjouterLigneEnPlace([](TypeLigneAff& l) { l.Valeur = 7; }), 0u);
  EXPECT_THROW(t->AjouterLigneEnPlace([](TypeLigneAff& l) {
    l.Valeur = 8;
    throw std::runtime_error("remplissage");
  }),
               std::runtime_error);
  const uint32_t b = t->AjouterLigneEnPlace([](TypeLigneAff& l) { l.Valeur = 3; });
  ASSERT_NE(b, 0u);
  EXPECT_EQ(t->GetNombre(), 2);
  EXPECT_EQ(t->NombreLignes(), 2);
  t->ActualiserAffichage(false);
  EXPECT_EQ(t->NumeroALaLigne(1), b);
  EXPECT_EQ(t->NumeroALaLigne(2), a);
  EXPECT_EQ(grille.notifications,
            (std::vector<std::string>{"0: " + std::to_string(a), "0: " + std::to_string(b)}));
  EXPECT_TRUE(grille.fautes.empty()) << grille.fautes.front();
  t->Free();
}

TEST(XiTableAffListe, DetruireLaTableDelieLaGrille) {
  TTableAffEssai* t = NouvelleTableAff();
  TGrilleAff grille;
  grille.Lier(t);
  RefPtr<IInterfaceurListe> garde = grille.interfaceur;  // outlives the table
  ASSERT_TRUE(garde->GetSurColonnesAffichees());
  const uint32_t n = AjouterAff(t, 0, 1);
  t->ActualiserAffichage(true);
  ASSERT_TRUE(garde->ArticleExiste(n));
  ASSERT_EQ(NombreLignesInterfaceur(garde.get()), 1);
  t->Free();
  EXPECT_FALSE(grille.interfaceur);
  EXPECT_FALSE(garde->GetSurModification());
  EXPECT_FALSE(garde->GetSurDestruction());
  EXPECT_FALSE(garde->GetSurColonnesAffichees());
  // What still holds the interfaceur no longer reaches the freed table.
  EXPECT_FALSE(garde->ArticleExiste(n));
  EXPECT_FALSE(garde->EstToutDeploye());
  EXPECT_TRUE(garde->GetListeFils(0, true, true).empty());
  EXPECT_EQ(NombreLignesInterfaceur(garde.get()), 0);
  EXPECT_EQ(garde->GetOrdreCourant(), nullptr);
}

TEST(XiTableAffListe, ReplierUnParentCacheSesDescendants) {
  TTableAffEssai* t = NouvelleTableAff();
  const uint32_t p = AjouterAff(t, 0, 1, true);
  const uint32_t f = AjouterAff(t, p, 2, true);
  const uint32_t pf = AjouterAff(t, f, 3);
  const uint32_t autre = AjouterAff(t, 0, 4);
  t->ActualiserAffichage(true);
  EXPECT_EQ(Lignes(t), (std::vector<uint32_t>{p, f, pf, autre}));
  bool imposee = false;
  std::vector<uint32_t> sel;
  EXPECT_TRUE(t->Interfaceur()->DeployerArticle(p, false, imposee, sel));
  EXPECT_EQ(Lignes(t), (std::vector<uint32_t>{p, autre}));
  EXPECT_FALSE(t->GetArticle(pf, 1)->Visible);
  // Expanding shows the children whose own ancestors are expanded.
  EXPECT_TRUE(t->DeployerArticle(f, false, imposee, sel));
  EXPECT_TRUE(t->DeployerArticle(p, true, imposee, sel));
  EXPECT_EQ(Lignes(t), (std::vector<uint32_t>{p, f, autre}));
  EXPECT_EQ(t->deploiements, (std::vector<std::string>{std::to_string(p) + "-", std::to_string(f) + "-",
                                                       std::to_string(p) + "+"}));
  t->Free();
}

TEST(XiTableAffListe, OrdrePlatEtArborescent) {
  TTableAffEssai* t = NouvelleTableAff();
  const uint32_t a = AjouterAff(t, 0, 5);
  const uint32_t b = AjouterAff(t, 0, 1);
  const uint32_t fa = AjouterAff(t, a, 0);
  const uint32_t egal1 = AjouterAff(t, 0, 3);
  const uint32_t egal2 = AjouterAff(t, 0, 3);
  const uint32_t fb = AjouterAff(t, b, 9);
  t->ActualiserAffichage(true);
  // Depth first: each parent right before its descendants; equal rows by number.
  EXPECT_EQ(Lignes(t), (std::vector<uint32_t>{b, fb, egal1, egal2, a, fa}));
  t->ActualiserAffichage(false);
  EXPECT_EQ(Lignes(t), (std::vector<uint32_t>{fa, b, egal1, egal2, a, fb}));
  EXPECT_FALSE(t->GetArborescent());
  // Equal rows keep increasing numbers whatever order they were added in.
  TypeLigneAff l = *t->GetArticle(egal1, 1);
  t->ModifierLigne(egal1, l);
  t->ActualiserAffichage(false);
  EXPECT_LT(t->LigneDuNumero(egal1), t->LigneDuNumero(egal2));
  t->Free();
}

TEST(XiTableAffListe, TableVideEtLignesHorsLimites) {
  TTableAffEssai* t = NouvelleTableAff();
  EXPECT_FALSE(t->EstToutDeploye());
  EXPECT_EQ(t->NumeroALaLigne(0), 0u);
  EXPECT_EQ(t->NumeroALaLigne(1), 0u);
  const uint32_t a = AjouterAff(t, 0, 1, true);
  AjouterAff(t, 0, 2);
  t->ActualiserAffichage(true);
  EXPECT_TRUE(t->EstToutDeploye());
  EXPECT_EQ(t->NumeroALaLigne(0), 0u);
  EXPECT_EQ(t->NumeroALaLigne(t->NombreLignes() + 1), 0u);
  EXPECT_EQ(t->NumeroALaLigne(-1), 0u);
  EXPECT_EQ(t->NumeroALaLigne(1), a);
  EXPECT_EQ(t->LigneDuNumero(999), 0);
  bool imposee = false;
  std::vector<uint32_t> sel;
  EXPECT_TRUE(t->DeployerArticle(a, false, imposee, sel));
  EXPECT_FALSE(t->EstToutDeploye());
  EXPECT_TRUE(t->ToutDeployer(true, imposee, sel));
  EXPECT_TRUE(t->EstToutDeploye());
  // A table without display index has no rows.
  TTableAffEssai* sansIndex = NewObject<TTableAffEssai>();
  AjouterAff(sansIndex, 0, 1);
  EXPECT_EQ(sansIndex->NombreLignes(), 0);
  EXPECT_EQ(sansIndex->NumeroALaLigne(1), 0u);
  EXPECT_FALSE(sansIndex->EstToutDeploye());
  sansIndex->Free();
  t->Free();
}

TEST(XiTableAffListe, DeployerUneLigneNonDeployableRepondFauxMaisPrevient) {
  TTableAffEssai* t = NouvelleTableAff();
  const uint32_t fixe = AjouterAff(t, 0, 1, false);
  const uint32_t ouvrable = AjouterAff(t, 0, 2, true);
  t->ActualiserAffichage(true);
  bool imposee = false;
  std::vector<uint32_t> sel;
  EXPECT_FALSE(t->DeployerArticle(fixe, false, imposee, sel));
  EXPECT_EQ(t->deploiements, (std::vector<std::string>{std::to_string(fixe) + "-"}));
  EXPECT_FALSE(t->DeployerArticle(999, false, imposee, sel));
  EXPECT_EQ(t->deploiements.size(), 1u);
  // Several at once: only the changed ones are told.
  t->deploiements.clear();
  const uint32_t deux[] = {fixe, ouvrable};
  EXPECT_TRUE(t->DeployerArticles(deux, false, imposee, sel));
  EXPECT_EQ(t->deploiements, (std::vector<std::string>{std::to_string(ouvrable) + "-"}));
  EXPECT_FALSE(t->DeployerArticles(deux, false, imposee, sel));
  t->Free();
}

TEST(XiTableAffListe, FilsEtParents) {
  TTableAffEssai* t = NouvelleTableAff();
  const uint32_t p = AjouterAff(t, 0, 1, true);
  const uint32_t f1 = AjouterAff(t, p, 5, true);
  const uint32_t f2 = AjouterAff(t, p, 2);
  const uint32_t pf = AjouterAff(t, f1, 1);
  t->ActualiserAffichage(true);
  EXPECT_EQ(t->GetListeFils(p, true, false), (std::vector<uint32_t>{f1, f2}));
  EXPECT_EQ(t->GetListeFils(p, false, false), (std::vector<uint32_t>{f1, pf, f2}));
  EXPECT_EQ(t->GetListeFils(p, false, true), (std::vector<uint32_t>{f2, f1, pf}));
  EXPECT_TRUE(t->GetListeFils(f2, false, false).empty());
  EXPECT_TRUE(t->AFils(p));
  EXPECT_FALSE(t->AFils(f2));
  EXPECT_EQ(t->GetNumeroParent(pf), f1);
  EXPECT_EQ(t->GetNumeroParent(999), 0u);
  bool imposee = false;
  std::vector<uint32_t> sel;
  t->DeployerArticle(f1, false, imposee, sel);
  EXPECT_EQ(t->GetListeFils(p, false, true), (std::vector<uint32_t>{f2, f1}));
  // Through the contract.
  EXPECT_EQ(t->Interfaceur()->GetListeFils(p, true, false), (std::vector<uint32_t>{f1, f2}));
  EXPECT_TRUE(t->Interfaceur()->AFils(p));
  EXPECT_FALSE(t->Interfaceur()->AvecCles());
  t->Free();
}

TEST(XiTableAffListe, ChampVisibleDeMauvaisTypeAfficheTout) {
  TTableAffEssai* t = NouvelleTableAff(true, u"Valeur");
  const uint32_t p = AjouterAff(t, 0, 1, true);
  AjouterAff(t, p, 2);
  TypeLigneAff l = *t->GetArticle(p, 1);
  l.Deploye = false;
  t->ModifierLigne(p, l);
  t->ActualiserAffichage(true);
  EXPECT_EQ(t->NombreLignes(), 2);
  EXPECT_EQ(t->GetFiltreVisibilite(), nullptr);
  t->Free();
}

TEST(XiTableAffListe, LireLigneOuErreurSignaleArticleInexistant) {
  TTableAffEssai* t = NouvelleTableAff();
  TypeLigneAff l{};
  EXPECT_FALSE(t->LireLigne(3, l));
  const TypeLigneAff* pl = nullptr;
  EXPECT_FALSE(t->TryGetArticle(3, pl));
  try {
    t->LireLigneOuErreur(3, l);
    ADD_FAILURE();
  } catch (const EExceptionArticleInexistant& e) {
    EXPECT_NE(e.Message().find(u"Article inexistant"), String::npos);
  }
  t->Free();
}

namespace {
// Changes the table from inside its notification.
class TGrilleQuiModifie {
 public:
  TTableAffEssai* table = nullptr;
  std::vector<std::string> notifications;
  void SurModification(std::span<const uint32_t> numeros, TypeGenreModificationXi genre) {
    notifications.push_back(std::to_string(static_cast<int>(genre)) + ": " + std::to_string(numeros[0]));
    if (genre == gmxAjout) {
      TypeLigneAff l = *table->GetArticle(numeros[0], 1);
      l.Valeur = 99;
      table->ModifierLigne(numeros[0], l);
    }
  }
};
}  // namespace

TEST(XiTableAffListe, UnChangementFaitPendantUneNotificationEstAnnonceEnsuite) {
  TTableAffEssai* t = NouvelleTableAff(false, u"");
  // Nothing is kept for a grid that is not bound.
  AjouterAff(t, 0, 1);
  TGrilleQuiModifie grille;
  grille.table = t;
  RefPtr<IInterfaceurListe> i = t->GetInterfaceur();
  LierInterfaceur(*i, {{&grille, &TGrilleQuiModifie::SurModification}, {}, {}, {}});
  const uint32_t n = AjouterAff(t, 0, 2);
  EXPECT_EQ(grille.notifications, (std::vector<std::string>{"0: " + std::to_string(n), "1: " + std::to_string(n)}));
  EXPECT_EQ(t->GetArticle(n, 1)->Valeur, 99);
  DelierInterfaceur(*i);
  t->Free();
}

// ---------------------------------------------------------------------------
// Ranks on a randomized table: whatever path the sort takes (a whole sort, a
// few changes, nothing to do), the rows and the ranks are those worked out
// from scratch: by the comparer, equal rows by increasing number, ranks 1,
// 2, 3 ... dense, depth first in the hierarchical order.

namespace {

class TTableRangsHasard : public TXiTableAffListe<TypeLigneAff> {
  NV_CLASSE(TTableRangsHasard, TXiTableAffListe<TypeLigneAff>);

 public:
  int32_t sens = 1;  // the comparer changes with no article changing
  int32_t ComparerLignes(const TypeLigneAff& a, const TypeLigneAff& b) override {
    return sens * (a.Valeur < b.Valeur ? -1 : a.Valeur > b.Valeur ? 1 : 0);
  }
  bool EstVisibleLigne(uint32_t, const TypeLigneAff& l) override { return l.Valeur % 7 != 3; }
};

// The flat order, or the depth-first one (parents always have a smaller
// number: no cycle; a parent that is not live makes a top row).
std::vector<uint32_t> OrdreRangsAttendu(TTableRangsHasard* t, bool arborescent) {
  auto avant = [t](uint32_t a, uint32_t b) {
    const int32_t c = t->ComparerLignes(*t->GetArticle(a, 1), *t->GetArticle(b, 1));
    return c != 0 ? c < 0 : a < b;
  };
  std::vector<uint32_t> numeros = t->GetNumeros();
  std::stable_sort(numeros.begin(), numeros.end(), avant);
  if (!arborescent) return numeros;
  auto parent = [t](uint32_t n) {
    const uint32_t p = t->GetArticle(n, 1)->Parent;
    return p != 0 && p != n && t->Existe(p) ? p : 0;
  };
  std::vector<uint32_t> ordre;
  std::function<void(uint32_t)> descendre = [&](uint32_t pere) {
    for (uint32_t n : numeros)
      if (parent(n) == pere) {
        ordre.push_back(n);
        descendre(n);
      }
  };
  descendre(0);
  return ordre;
}

std::vector<uint32_t> LignesRangs(TXiTableAffListe_* t) {
  std::vector<uint32_t> r;
  for (int32_t i = 1; i <= t->NombreLignes(); ++i) r.push_back(t->NumeroALaLigne(i));
  return r;
}

void VerifierRangsHasard(TTableRangsHasard* t, bool arborescent, const std::string& ou) {
  const std::vector<uint32_t> attendu = OrdreRangsAttendu(t, arborescent);
  std::vector<uint32_t> lignesAttendues;
  for (size_t i = 0; i < attendu.size(); ++i) {
    const TypeLigneAff* l = t->GetArticle(attendu[i], 1);
    ASSERT_EQ(t->RangTri(attendu[i]), static_cast<int32_t>(i) + 1) << ou;
    // The tree order writes its ranks; the flat order keeps them.
    if (arborescent) {
      ASSERT_EQ(l->Rang, static_cast<int32_t>(i) + 1) << ou;
    }
    if (l->Visible) lignesAttendues.push_back(attendu[i]);
  }
  ASSERT_EQ(LignesRangs(t), lignesAttendues) << ou;
}

void RangsAuHasard(uint32_t graine, bool arborescent, int taille, int etapes) {
  std::mt19937 alea(graine);
  auto* t = NewObject<TTableRangsHasard>();
  t->DefinirChampsAffichage(arborescent ? u"Parent" : u"", u"", u"", u"Rang", u"Visible");
  auto nouvelle = [&](uint32_t numeroMax) {
    TypeLigneAff l{};
    l.Valeur = static_cast<int32_t>(alea() % 40);  // many equal keys
    l.Parent = arborescent && numeroMax > 0 && alea() % 3 != 0 ? 1 + alea() % numeroMax : 0;
    return l;
  };
  for (int i = 0; i < taille; ++i) t->AjouterLigne(nouvelle(static_cast<uint32_t>(i)));
  t->ActualiserAffichage(arborescent);
  VerifierRangsHasard(t, arborescent, "départ");
  int niveaux = 0;
  for (int etape = 0; etape < etapes; ++etape) {
    const std::string ou = "étape " + std::to_string(etape);
    const int choix = static_cast<int>(alea() % 100);
    const std::vector<uint32_t> vivants = t->GetNumeros();
    if (choix < 40) {
      // One change, or a few.
      const int nombre = choix < 25 ? 1 : 1 + static_cast<int>(alea() % 30);
      for (int i = 0; i < nombre && !vivants.empty(); ++i) {
        const uint32_t n = vivants[alea() % vivants.size()];
        TypeLigneAff l = *t->GetArticle(n, 1);
        const TypeLigneAff autre = nouvelle(n - 1);
        l.Valeur = autre.Valeur;
        if (arborescent && alea() % 4 == 0) l.Parent = autre.Parent;
        t->ModifierLigne(n, l);
      }
    } else if (choix < 50) {
      for (int i = 0; i < 10; ++i) t->AjouterLigne(nouvelle(static_cast<uint32_t>(t->Etendue())));
    } else if (choix < 55 && !arborescent && !vivants.empty()) {
      std::vector<uint32_t> lot;
      for (int i = 0; i < 15; ++i) lot.push_back(vivants[alea() % vivants.size()]);
      t->SupprimerNumeros(lot);
    } else if (choix < 65) {
      t->sens = -t->sens;  // descending keys, then ascending again
      t->ComparaisonChangee();
    } else if (choix < 75) {
      t->InitTrans();
      ++niveaux;
    } else if (choix < 80 && niveaux > 0) {
      t->Commit();
      --niveaux;
    } else if (choix < 90 && niveaux > 0) {
      // The ranks come back with the articles; the rows follow the ranks.
      t->Rollback();
      --niveaux;
    }
    t->ActualiserAffichage(arborescent);
    VerifierRangsHasard(t, arborescent, ou);
    // Sorting again with nothing changed writes nothing.
    const std::vector<uint32_t> avant = LignesRangs(t);
    t->ActualiserAffichage(arborescent);
    ASSERT_EQ(LignesRangs(t), avant) << ou;
  }
  while (niveaux-- > 0) t->Rollback();
  t->ActualiserAffichage(arborescent);
  VerifierRangsHasard(t, arborescent, "fin");
  t->Free();
}

// While no article has a parent the tree order is the flat one: no rank is
// written into the articles (each would be a replacement of the article),
// RangTri answers from the order; a parent brings the written ranks back,
// and its going the order's own answers (not the ranks left in the field).
TEST(XiTableAffListe, UnArbreSansParentNEcritAucunRang) {
  auto* t = NewObject<TTableRangsHasard>();
  t->DefinirChampsAffichage(u"Parent", u"", u"", u"Rang", u"Visible");
  std::mt19937 alea(5);
  for (int i = 0; i < 300; ++i) {
    TypeLigneAff l{};
    l.Valeur = static_cast<int32_t>(alea() % 40);
    t->AjouterLigne(l);
  }
  const uint32_t premier = t->GetNumeros().front(), dernier = t->GetNumeros().back();
  auto rangsEcrits = [t] {
    int n = 0;
    for (uint32_t a : t->GetNumeros()) n += t->GetArticle(a, 1)->Rang != 0;
    return n;
  };
  auto parent = [t](uint32_t n, uint32_t p) {
    TypeLigneAff l = *t->GetArticle(n, 1);
    l.Parent = p;
    t->ModifierLigne(n, l);
  };
  struct Etape {
    const char* quoi;
    std::function<void()> faire;
    bool arbre;  // the expected order is the tree's with written ranks
  };
  const Etape etapes[] = {
      {"sans parent", [] {}, false},
      {"un parent qui n'est pas vivant", [&] { parent(premier, dernier + 10); }, false},
      {"son propre parent", [&] { parent(premier, premier); }, false},
      {"un vrai parent", [&] { parent(premier, dernier); }, true},
      {"le parent retiré, l'ordre inversé", [&] { parent(premier, 0); t->sens = -1; t->ComparaisonChangee(); }, false},
  };
  bool ecrits = false;
  for (const Etape& e : etapes) {
    e.faire();
    ecrits = ecrits || e.arbre;
    t->ActualiserAffichage(true);
    VerifierRangsHasard(t, e.arbre, e.quoi);
    if (e.arbre) continue;
    EXPECT_EQ(OrdreRangsAttendu(t, true), OrdreRangsAttendu(t, false)) << e.quoi;
    // Nothing written before the first real parent.
    if (!ecrits) EXPECT_EQ(rangsEcrits(), 0) << e.quoi;
  }
  t->Free();
}

TEST(XiTableAffListe, RangsDensesEtLignesSurUneTableAuHasardPlate) { RangsAuHasard(11, false, 3000, 80); }
TEST(XiTableAffListe, RangsDensesEtLignesSurUneTableAuHasardArborescente) { RangsAuHasard(12, true, 400, 60); }

}  // namespace
