// The display table's ranks followed change by change: after any mix of
// changes (equal keys, descending keys, several changes at once, additions,
// deletions, changes inside transactions undone by a rollback, the sort keys
// and directions changed and said so, an owner writing a rank itself) the
// ranks and rows are those of a whole sort; moving one article writes no
// other article, however far it moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "grid/tables/TableAff.h"

namespace {

struct TypeLigneSuivi {
  NV_FIELDS(TypeLigneSuivi, (Rang, int32_t), (Visible, bool), (Cle1, int32_t), (Cle2, int32_t), (Dernier, int32_t))
};

class TTableSuiviTri : public TTableAff<TypeLigneSuivi> {
 public:
  TTableSuiviTri() : TTableAff(u"Rang", u"Visible", u"", u"", u"", {}, nullptr) {}

  int32_t ComparerArticles(const TypeLigneSuivi& a, const TypeLigneSuivi& b, int32_t col) override {
    auto c = [](int32_t x, int32_t y) { return x < y ? -1 : x > y ? 1 : 0; };
    switch (col) {
      case 1: return c(a.Cle1, b.Cle1);
      case 2: return c(a.Cle2, b.Cle2);
      case -1: return c(a.Dernier, b.Dernier);
      default: return 0;
    }
  }
  bool CalculerVisibiliteArticle(const TypeLigneSuivi& l) override { return l.Cle2 % 5 != 2; }
};

// The order of a whole sort: the table's comparer, ties by number.
std::vector<uint32_t> OrdreSuiviAttendu(TTableSuiviTri& t) {
  auto* xi = t.XiAff();
  std::vector<uint32_t> numeros = xi->GetNumeros();
  std::stable_sort(numeros.begin(), numeros.end(), [&](uint32_t a, uint32_t b) {
    const int32_t c = t.ComparerPourTri(*xi->GetArticle(a, 1), *xi->GetArticle(b, 1));
    return c != 0 ? c < 0 : a < b;
  });
  return numeros;
}

void VerifierSuiviTri(TTableSuiviTri& t, const std::string& ou) {
  auto* xi = t.XiAff();
  const std::vector<uint32_t> attendu = OrdreSuiviAttendu(t);
  std::vector<uint32_t> lignesAttendues;
  for (size_t i = 0; i < attendu.size(); ++i) {
    const TypeLigneSuivi* l = xi->GetArticle(attendu[i], 1);
    if (attendu.size() > 1) {
      ASSERT_EQ(xi->RangTri(attendu[i]), static_cast<int32_t>(i) + 1) << ou << ", article " << attendu[i];
    }
    if (l->Visible) lignesAttendues.push_back(attendu[i]);
  }
  std::vector<uint32_t> lignes;
  for (int32_t r = 1; r <= xi->NombreLignes(); ++r) lignes.push_back(xi->NumeroALaLigne(r));
  ASSERT_EQ(lignes, lignesAttendues) << ou;
}

void SuiviTriAuHasard(uint32_t graine, int taille, int etapes) {
  std::mt19937 alea(graine);
  TTableSuiviTri t;
  auto* xi = t.XiAff();
  auto nouvelle = [&] {
    TypeLigneSuivi l{};
    l.Cle1 = static_cast<int32_t>(alea() % 6);  // many equal keys
    l.Cle2 = static_cast<int32_t>(alea() % 50);
    l.Dernier = static_cast<int32_t>(alea() % 3);
    return l;
  };
  for (int i = 0; i < taille; ++i) xi->AjouterLigne(nouvelle());
  t.SetColonnesTri({1, 2}, false);
  t.MajVisibilitesEtTri();
  VerifierSuiviTri(t, "départ");
  int niveaux = 0;
  for (int etape = 0; etape < etapes; ++etape) {
    const std::string ou = "graine " + std::to_string(graine) + ", étape " + std::to_string(etape);
    const std::vector<uint32_t> vivants = xi->GetNumeros();
    const int choix = static_cast<int>(alea() % 100);
    if (choix < 30 && !vivants.empty()) {
      // One change (re-placed alone) or a few (re-placed together).
      const int nombre = choix < 18 ? 1 : 2 + static_cast<int>(alea() % 20);
      for (int i = 0; i < nombre; ++i) {
        const uint32_t n = vivants[alea() % vivants.size()];
        TypeLigneSuivi l = *xi->GetArticle(n, 1);
        const TypeLigneSuivi autre = nouvelle();
        if (alea() % 2) l.Cle1 = autre.Cle1;
        if (alea() % 2) l.Cle2 = autre.Cle2;
        if (alea() % 4 == 0) l.Dernier = autre.Dernier;
        xi->ModifierLigne(n, l);
      }
    } else if (choix < 36 && !vivants.empty()) {
      // The owner writes a rank of its own.
      const uint32_t n = vivants[alea() % vivants.size()];
      TypeLigneSuivi l = *xi->GetArticle(n, 1);
      l.Rang = static_cast<int32_t>(alea() % (vivants.size() + 3));
      xi->ModifierLigne(n, l);
    } else if (choix < 44) {
      const int nombre = 1 + static_cast<int>(alea() % 12);
      for (int i = 0; i < nombre; ++i) xi->AjouterLigne(nouvelle());
    } else if (choix < 52 && !vivants.empty()) {
      std::vector<uint32_t> lot;
      const int nombre = 1 + static_cast<int>(alea() % 10);
      for (int i = 0; i < nombre; ++i) lot.push_back(vivants[alea() % vivants.size()]);
      xi->SupprimerNumeros(lot);
    } else if (choix < 60) {
      // Descending keys and back, through the interfaceur alone.
      TypeSensTri sens = t.GetInterfaceurListe()->GetSensTri();
      const int cle = 1 + static_cast<int>(alea() % 2);
      sens[cle] = static_cast<int8_t>(-sens[cle]);
      t.GetInterfaceurListe()->SetSensTri(sens);
    } else if (choix < 64) {
      static const std::vector<std::vector<int32_t>> cles = {{1, 2}, {2, 1}, {2}, {1}, {}};
      const std::vector<int32_t>& c = cles[alea() % cles.size()];
      t.SetColonnesTri(std::span<const int32_t>(c), false);
    } else if (choix < 74) {
      xi->InitTrans();
      ++niveaux;
    } else if (choix < 80 && niveaux > 0) {
      xi->Commit();
      --niveaux;
    } else if (choix < 90 && niveaux > 0) {
      xi->Rollback();
      --niveaux;
    } else if (choix < 92 && niveaux == 0) {
      xi->Vider();
      for (int i = 0; i < taille / 4; ++i) xi->AjouterLigne(nouvelle());
    }
    // Now and then several changes pile up before an update.
    if (alea() % 4 == 0) continue;
    t.MajVisibilitesEtTri();
    VerifierSuiviTri(t, ou);
  }
  while (niveaux-- > 0) xi->Rollback();
  t.MajVisibilitesEtTri();
  VerifierSuiviTri(t, "fin");
}

TEST(SuiviTri, RangsEtLignesCommeUnTriCompletSurDesTablesAuHasard) {
  for (uint32_t graine : {21u, 22u, 23u, 24u}) SuiviTriAuHasard(graine, 600, 150);
  // A small table: the lone article and the empty table among the steps.
  for (uint32_t graine : {31u, 32u}) SuiviTriAuHasard(graine, 3, 120);
}

// Counts the modifications a table hears.
class THookCompteSuivi : public THookXi {
  NV_CLASSE(THookCompteSuivi, THookXi);

 public:
  using THookXi::THookXi;
  int modifications = 0;
  void ApresModification(uint32_t) override { ++modifications; }
  std::unique_ptr<TSauvegardeHookXi> InitTrans() override { return nullptr; }
  void Rollback(TSauvegardeHookXi*) override {}
  void Commit(TSauvegardeHookXi*) override {}
};

TEST(SuiviTri, UnArticleDeplaceNEcritAucunAutreArticle) {
  TTableSuiviTri t;
  auto* xi = t.XiAff();
  for (int32_t i = 0; i < 2000; ++i) xi->AjouterLigne(TypeLigneSuivi{0, true, i / 2, 5 * i, 0});
  t.SetColonnesTri({1, 2}, false);
  t.MajVisibilitesEtTri();
  VerifierSuiviTri(t, "départ");
  auto* compte = NewObject<THookCompteSuivi>(xi);
  xi->AjouterHook(compte);
  const uint32_t n = xi->NumeroALaLigne(700);
  const TypeLigneSuivi* suivante = xi->GetArticle(xi->NumeroALaLigne(701), 1);
  TypeLigneSuivi l = *xi->GetArticle(n, 1);
  l.Cle1 = suivante->Cle1;
  l.Cle2 = suivante->Cle2 + 1;
  xi->ModifierLigne(n, l);
  t.MajTri();
  // The change itself: the ranks are kept by the order, not written.
  EXPECT_EQ(compte->modifications, 1);
  EXPECT_EQ(xi->RangTri(n), 701);
  EXPECT_EQ(xi->LigneDuNumero(n), 701);
  VerifierSuiviTri(t, "une ligne");
  // From the first row to the last: still the change alone.
  compte->modifications = 0;
  const uint32_t premier = xi->NumeroALaLigne(1);
  l = *xi->GetArticle(premier, 1);
  l.Cle1 = 5000;
  xi->ModifierLigne(premier, l);
  t.MajTri();
  EXPECT_EQ(compte->modifications, 1);
  EXPECT_EQ(xi->LigneDuNumero(premier), 2000);
  EXPECT_EQ(xi->RangTri(premier), 2000);
  VerifierSuiviTri(t, "bout à bout");
  xi->RetirerHook(compte);
  compte->Free();
}

struct TypeLigneClesPlates {
  NV_FIELDS(TypeLigneClesPlates, (Rang, int32_t), (Entier, int32_t), (Grand, int64_t), (Texte, String),
            (Reel, double), (Drapeau, bool))
};

class TTableClesPlates : public TXiTableAffListe<TypeLigneClesPlates> {
  NV_CLASSE(TTableClesPlates, TXiTableAffListe<TypeLigneClesPlates>);

 public:
  // Never asked once keys are declared.
  int32_t ComparerLignes(const TypeLigneClesPlates&, const TypeLigneClesPlates&) override {
    ADD_FAILURE() << "comparer of the rows asked";
    return 0;
  }
};

// Keys declared as fields: the ranks of a whole sort by plain copies of the
// keys, then of changes re-placed one by one, are those of the field
// comparer on the articles (ties by number), for integer keys, texts
// (compared with and without case and accents), reals and Booleans, in both
// directions.
TEST(SuiviTri, ClesDeclareesCommeLeComparateurDesChamps) {
  const std::vector<std::vector<String>> jeux = {
      {u"Entier", u"!Grand"}, {u"!Drapeau", u"Entier", u"Grand"}, {u"Texte", u"!Entier"},
      {u"Texte^", u"Reel", u"Drapeau"}, {u"!Reel", u"Entier"}, {u"Entier", u"Drapeau", u"!Grand", u"Reel"}};
  static const char16_t* const textes[] = {u"été", u"Ete", u"ete", u"Zoé", u"zoe", u"a", u"B", u""};
  uint32_t graine = 40;
  for (const std::vector<String>& cles : jeux) {
    std::mt19937 alea(++graine);
    auto nouvelle = [&] {
      TypeLigneClesPlates l{};
      l.Entier = static_cast<int32_t>(alea() % 7) - 3;
      l.Grand = (static_cast<int64_t>(alea() % 5) - 2) * (int64_t{1} << 40);
      l.Texte = textes[alea() % std::size(textes)];
      l.Reel = static_cast<double>(static_cast<int32_t>(alea() % 9) - 4) / 2;
      l.Drapeau = alea() % 2 == 0;
      return l;
    };
    auto* t = NewObject<TTableClesPlates>();
    t->DefinirChampsAffichage(u"", u"", u"", u"Rang", u"");
    t->DefinirClesTri(std::span<const String>(cles));
    const TComparateurChamps comparateur = TComparateurChamps::CreerDepuisChamps(cles, t->GetInfosChamps());
    auto verifier = [&](const std::string& ou) {
      std::vector<uint32_t> attendu = t->GetNumeros();
      std::stable_sort(attendu.begin(), attendu.end(), [&](uint32_t a, uint32_t b) {
        const int32_t c = comparateur.ComparerArticles(t->GetArticle(a, 1), t->GetArticle(b, 1));
        return c != 0 ? c < 0 : a < b;
      });
      for (size_t i = 0; i < attendu.size(); ++i)
        ASSERT_EQ(t->RangTri(attendu[i]), static_cast<int32_t>(i) + 1)
            << ToUtf8(comparateur.ToString()) << ", " << ou;
      for (size_t i = 0; i < attendu.size(); ++i)
        ASSERT_EQ(t->NumeroALaLigne(static_cast<int32_t>(i) + 1), attendu[i]) << ou;
    };
    for (int i = 0; i < 400; ++i) t->AjouterLigne(nouvelle());
    t->ActualiserAffichage(false);
    verifier("tri complet");
    for (int etape = 0; etape < 60; ++etape) {
      const std::vector<uint32_t> vivants = t->GetNumeros();
      const int nombre = etape % 3 == 0 ? 1 + static_cast<int>(alea() % 15) : 1;
      for (int i = 0; i < nombre; ++i) t->ModifierLigne(vivants[alea() % vivants.size()], nouvelle());
      if (etape % 10 == 9) t->ComparaisonChangee();  // a whole sort again, from the order last computed
      t->ActualiserAffichage(false);
      verifier("étape " + std::to_string(etape));
    }
    t->Free();
  }
}

}  // namespace
