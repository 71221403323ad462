// The smart search's matching engine: the levels and kinds of the whole-text,
// phrase and word matches, the word masks, the depths, words used twice, the
// phrase past position 50, the order of results (by level, then by text
// without ASCII case) with the default comparer's shortcut checked against
// a given comparer, the cutting of the search into words, the cache of
// normalised candidates, the fast engine against a straightforward one
// on random names, the folding of the candidates by table against the
// complete one, and the results of objects only against full ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>

#include "controls/search/NVSmartSearchMoteur.h"
#include "foundation/texts/Chaine.h"
#include "platform/locale/Locale.h"

namespace {

struct TLigneAttendue {
  const char16_t* Texte;
  int32_t Niveau;
  TMatchType Type;
};

std::vector<int32_t> MasqueDe(const TResultInfo& r) {
  std::vector<int32_t> v;
  for (int i = 0; i < r.FWordMask.Count(); ++i) v.push_back(r.FWordMask[i]);
  return v;
}

// "1" for each 1 of the mask, "." for each 0.
std::string MasqueEnTexte(const TResultInfo& r) {
  std::string s;
  for (int32_t v : MasqueDe(r)) s += v ? '1' : '.';
  return s;
}

void VerifierResultats(const TSearchResults& r, std::initializer_list<TLigneAttendue> attendu) {
  ASSERT_EQ(r.Count(), static_cast<int>(attendu.size()));
  int i = 0;
  for (const TLigneAttendue& l : attendu) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r[i].FString, String(l.Texte));
    EXPECT_EQ(r[i].FMatchLevel, l.Niveau);
    EXPECT_EQ(r[i].FMatchType, l.Type);
    ++i;
  }
}

void Remplir(TMoteurSmartSearch& m, std::initializer_list<const char16_t*> textes) {
  m.BeginUpdate();
  m.Clear();
  for (const char16_t* t : textes) m.AddItem(t, nullptr);
  m.EndUpdate();
}

}  // namespace

TEST(SmartSearchMoteur, MartinRangeLeTexteEntierPuisLesPhrasesParPosition) {
  TMoteurSmartSearch m;
  Remplir(m, {u"Élodie Martin", u"MARTIN", u"Martine"});
  ASSERT_TRUE(m.Rechercher(u"martin", sdPosIndependant, 8, 2));
  VerifierResultats(m.Results(), {{u"MARTIN", 100, mtPerfect}, {u"Martine", 49, mtMediumPos}, {u"Élodie Martin", 42, mtMediumPos}});
  EXPECT_EQ(MasqueEnTexte(m.Results()[0]), "111111");
  EXPECT_EQ(MasqueEnTexte(m.Results()[1]), "111111.");
  EXPECT_EQ(MasqueEnTexte(m.Results()[2]), ".......111111");
  EXPECT_EQ(m.SearchText(), u"martin");
}

TEST(SmartSearchMoteur, TexteEntierAuNiveau99QuandLeTexteDuCandidatDiffereDeLaCle) {
  TMoteurSmartSearch m;
  Remplir(m, {u"Martin", u"Mártin", u"MARTIN"});
  ASSERT_TRUE(m.Rechercher(u"  MÄRTIN  ", sdPosIndependant, 8, 2));
  // Equal levels: the texts in ASCII order without case ("Ma" before "Má").
  VerifierResultats(m.Results(), {{u"MARTIN", 100, mtPerfect}, {u"Martin", 99, mtPerfect}, {u"Mártin", 99, mtPerfect}});
  EXPECT_EQ(m.SearchText(), u"MÄRTIN");
}

TEST(SmartSearchMoteur, MotsDansLeDesordreSeulementAvecPosIndependant) {
  struct {
    TypeSearchDepth Profondeur;
    int Nombre;
  } cas[] = {{sdPosIndependant, 1}, {sdPosDependant, 0}, {sdExactContains, 0}};
  for (auto& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.Profondeur));
    TMoteurSmartSearch m;
    Remplir(m, {u"DUPONT Jean", u"Jeanne Durand"});
    ASSERT_TRUE(m.Rechercher(u"jean dupont", c.Profondeur, 8, 2));
    ASSERT_EQ(m.Results().Count(), c.Nombre);
    if (c.Nombre == 1) {
      // JEAN at 8, then DUPONT not found after it: taken at 1, out of order: -50 - 9.
      VerifierResultats(m.Results(), {{u"DUPONT Jean", -59, mtLow}});
      EXPECT_EQ(MasqueEnTexte(m.Results()[0]), "111111.1111");
    }
  }
}

TEST(SmartSearchMoteur, MotsDansLOrdreAuNiveauMoinsLaSommeDesPositions) {
  TMoteurSmartSearch m;
  Remplir(m, {u"Jean-Pierre DUPONT", u"JEAN DUPONT", u"Jean Marc Dupont", u"Dupont", u"M. Jean Dupont"});
  for (TypeSearchDepth d : {sdPosDependant, sdPosIndependant}) {
    SCOPED_TRACE(static_cast<int>(d));
    ASSERT_TRUE(m.Rechercher(u"jean dupont", d, 8, 2));
    // JEAN DUPONT: the whole text. M. Jean Dupont: the phrase at 4. Jean Marc
    // Dupont: the words at 1 + 11. Jean-Pierre DUPONT: 1 + 13.
    VerifierResultats(m.Results(), {{u"JEAN DUPONT", 100, mtPerfect},
                                    {u"M. Jean Dupont", 46, mtMediumPos},
                                    {u"Jean Marc Dupont", -12, mtLow},
                                    {u"Jean-Pierre DUPONT", -14, mtLow}});
    EXPECT_EQ(MasqueEnTexte(m.Results()[1]), "...11111111111");
    EXPECT_EQ(MasqueEnTexte(m.Results()[2]), "1111......111111");
  }
  // A word right after the previous one, without the blank, is not "in order".
  Remplir(m, {u"JEANDUPONT"});
  ASSERT_TRUE(m.Rechercher(u"jean dupont", sdPosDependant, 8, 2));
  EXPECT_EQ(m.Results().Count(), 0);
  ASSERT_TRUE(m.Rechercher(u"jean dupont", sdPosIndependant, 8, 2));
  VerifierResultats(m.Results(), {{u"JEANDUPONT", -56, mtLow}});
}

TEST(SmartSearchMoteur, UnMotCherchéDeuxFoisVeutDeuxOccurrences) {
  TMoteurSmartSearch m;
  Remplir(m, {u"Martin Dupont", u"Martin Dupont Martin", u"Dupont"});
  ASSERT_TRUE(m.Rechercher(u"martin martin", sdPosIndependant, 8, 2));
  VerifierResultats(m.Results(), {{u"Martin Dupont Martin", -16, mtLow}});
  ASSERT_TRUE(m.Rechercher(u"dupont martin martin", sdPosIndependant, 8, 2));
  // DUPONT at 8, MARTIN at 15 in order, the second MARTIN only at 1 (out of order).
  VerifierResultats(m.Results(), {{u"Martin Dupont Martin", -74, mtLow}});
  EXPECT_EQ(MasqueEnTexte(m.Results()[0]), "111111.111111.111111");
  ASSERT_TRUE(m.Rechercher(u"dupont martin martin", sdPosDependant, 8, 2));
  EXPECT_EQ(m.Results().Count(), 0);
}

TEST(SmartSearchMoteur, PhraseAPartirDeLaPosition50LaisseeALaSecondePasse) {
  TMoteurSmartSearch m;
  const String a48(48, u'a');
  Remplir(m, {(a48 + u"Martin").c_str()});
  m.AddItem(a48 + u"xMartin", nullptr);
  m.AddItem(a48 + u"xx jean Martin", nullptr);
  ASSERT_TRUE(m.Rechercher(u"martin", sdPosIndependant, 8, 2));
  VerifierResultats(m.Results(), {{(a48 + u"Martin").c_str(), 1, mtMediumPos},
                                  {(a48 + u"xMartin").c_str(), -50, mtLow},
                                  {(a48 + u"xx jean Martin").c_str(), -57, mtLow}});
  // The phrase past 50 in the first pass, its words in order in the second.
  ASSERT_TRUE(m.Rechercher(u"jean martin", sdPosDependant, 8, 2));
  VerifierResultats(m.Results(), {{(a48 + u"xx jean Martin").c_str(), -(52 + 57), mtLow}});
}

TEST(SmartSearchMoteur, SecondePasseSeulementSousLeMaximumDeResultats) {
  TMoteurSmartSearch m;
  Remplir(m, {u"Jean Dupont", u"Dupont Jean", u"Jean Dupontel"});
  ASSERT_TRUE(m.Rechercher(u"jean dupont", sdPosIndependant, 2, 2));
  VerifierResultats(m.Results(), {{u"Jean Dupont", 99, mtPerfect}, {u"Jean Dupontel", 49, mtMediumPos}});
  ASSERT_TRUE(m.Rechercher(u"jean dupont", sdPosIndependant, 3, 2));
  EXPECT_EQ(m.Results().Count(), 3);
  EXPECT_EQ(m.Results()[2].FString, u"Dupont Jean");
}

TEST(SmartSearchMoteur, TexteTropCourtOuVideNeCherchePasEtGardeLesResultats) {
  TMoteurSmartSearch m;
  Remplir(m, {u"Martin", u"Ma"});
  ASSERT_TRUE(m.Rechercher(u"mar", sdPosIndependant, 8, 2));
  ASSERT_EQ(m.Results().Count(), 1);
  for (const char16_t* t : {u"", u"   ", u" m ", u"\tm"}) {
    SCOPED_TRACE(String(t).size());
    EXPECT_FALSE(m.Rechercher(t, sdPosIndependant, 8, 2));
    EXPECT_EQ(m.Results().Count(), 1);
    EXPECT_EQ(m.SearchText(), u"mar");
  }
  EXPECT_FALSE(m.Rechercher(u"mar", sdPosIndependant, 8, 4));
  ASSERT_TRUE(m.Rechercher(u"m", sdPosIndependant, 8, 1));
  EXPECT_EQ(m.Results().Count(), 2);
}

TEST(SmartSearchMoteur, ObjetsPortesEtCandidatsAjoutesVus) {
  TMoteurSmartSearch m;
  TObject a, b;
  m.AddItem(u"Hélène Durand", &a);
  ASSERT_TRUE(m.Rechercher(u"helene", sdPosIndependant, 8, 2));
  ASSERT_EQ(m.Results().Count(), 1);
  EXPECT_EQ(m.Results()[0].FObject, &a);
  // A candidate added after a search is seen by the next one.
  EXPECT_EQ(m.AddItem(u"Hélène Aubry", &b), 1);
  ASSERT_TRUE(m.Rechercher(u"HÉLÈNE", sdPosIndependant, 8, 2));
  ASSERT_EQ(m.Results().Count(), 2);
  EXPECT_EQ(m.Results()[0].FObject, &b);
  EXPECT_EQ(m.Results()[1].FObject, &a);
  // Changed straight in the list: the normalised cache is emptied by the access.
  m.Items().Put(0, u"Zoé Durand");
  ASSERT_TRUE(m.Rechercher(u"zoe", sdPosIndependant, 8, 2));
  ASSERT_EQ(m.Results().Count(), 1);
  EXPECT_EQ(m.Results()[0].FString, u"Zoé Durand");
  EXPECT_EQ(m.ItemsNormalises()[0], u"ZOE DURAND");
  m.Clear();
  ASSERT_TRUE(m.Rechercher(u"zoe", sdPosIndependant, 8, 2));
  EXPECT_EQ(m.Results().Count(), 0);
}

TEST(SmartSearchMoteur, DecoupageDesMots) {
  struct {
    const char16_t* Texte;
    std::vector<String> Mots;
  } cas[] = {
      {u"JEAN DUPONT", {u"JEAN", u"DUPONT"}},
      {u"  JEAN   \t DUPONT  ", {u"JEAN", u"DUPONT"}},
      {u"\"JEAN DUPONT\" MARC", {u"JEAN DUPONT", u"MARC"}},
      {u"\"A \"\"B\"\"\"", {u"A \"B\""}},
      {u"\"NON FERME", {u"NON FERME"}},
      {u"", {}},
      {u"   ", {}},
  };
  for (auto& c : cas) {
    SCOPED_TRACE(std::string(c.Texte, c.Texte + String(c.Texte).size()).size());
    EXPECT_EQ(DecouperMotsRecherche(c.Texte), c.Mots);
  }
}

TEST(SmartSearchMoteur, PhraseEntreGuillemetsEtBlancsMultiples) {
  TMoteurSmartSearch m;
  Remplir(m, {u"Jean Dupont", u"Dupont Jean"});
  // Several blanks in the search: the phrase is the words joined by one blank,
  // its mask the characters it matched (never past the candidate's end).
  ASSERT_TRUE(m.Rechercher(u"jean    dupont", sdPosIndependant, 8, 2));
  ASSERT_GE(m.Results().Count(), 1);
  EXPECT_EQ(m.Results()[0].FString, u"Jean Dupont");
  EXPECT_EQ(m.Results()[0].FMatchLevel, 49);
  EXPECT_EQ(MasqueEnTexte(m.Results()[0]), "11111111111");
  // A quoted word keeps its blank: "DUPONT JEAN" is one word, not found in Jean Dupont.
  ASSERT_TRUE(m.Rechercher(u"\"dupont jean\"", sdPosIndependant, 8, 2));
  VerifierResultats(m.Results(), {{u"Dupont Jean", 49, mtMediumPos}});
}

TEST(SmartSearchMoteur, OrdreParDefautIdentiqueAuComparateurDonne) {
  // Random names from few syllables: many equal levels and texts that differ
  // only by case, so that the order among equals counts.
  const char16_t* syllabes[] = {u"ma", u"MA", u"rt", u"in", u"é", u"e", u"lo", u"Di", u" ", u"du", u"po", u"nt"};
  std::mt19937 alea(54);
  TMoteurSmartSearch rapide;
  TMoteurSmartSearch lent;
  lent.Results() = TSearchResults(&TSearchResults::ComparerParDefaut);
  ASSERT_TRUE(rapide.Results().ComparateurParDefaut());
  ASSERT_FALSE(lent.Results().ComparateurParDefaut());
  for (int i = 0; i < 3000; ++i) {
    String s;
    const int n = 2 + static_cast<int>(alea() % 6);
    for (int k = 0; k < n; ++k) s += syllabes[alea() % std::size(syllabes)];
    rapide.AddItem(s, nullptr);
    lent.AddItem(s, nullptr);
  }
  for (const char16_t* recherche : {u"ma", u"mart", u"ma in", u"in ma", u"du ma", u"e e", u"lo di ma"}) {
    for (TypeSearchDepth d : {sdExactContains, sdPosDependant, sdPosIndependant}) {
      SCOPED_TRACE(String(recherche).size() * 10 + static_cast<size_t>(d));
      ASSERT_TRUE(rapide.Rechercher(recherche, d, 10000, 2));
      ASSERT_TRUE(lent.Rechercher(recherche, d, 10000, 2));
      ASSERT_EQ(rapide.Results().Count(), lent.Results().Count());
      for (int i = 0; i < rapide.Results().Count(); ++i) {
        const TResultInfo &a = rapide.Results()[i], &b = lent.Results()[i];
        ASSERT_EQ(a.FMatchLevel, b.FMatchLevel) << i;
        ASSERT_EQ(ComparerTexteAscii(a.FString, b.FString), 0) << i;
        ASSERT_EQ(MasqueDe(a), MasqueDe(b)) << i;
        if (i > 0) {
          const TResultInfo& p = rapide.Results()[i - 1];
          ASSERT_TRUE(p.FMatchLevel > a.FMatchLevel ||
                      (p.FMatchLevel == a.FMatchLevel && ComparerTexteAscii(p.FString, a.FString) <= 0))
              << i;
        }
      }
    }
  }
}

TEST(SmartSearchMoteur, ComparateurDonneDecideDeLOrdre) {
  TMoteurSmartSearch m;
  m.Results() = TSearchResults([](const TResultInfo& a, const TResultInfo& b) {
    return a.FMatchLevel != b.FMatchLevel ? (a.FMatchLevel < b.FMatchLevel ? -1 : 1) : 0;
  });
  Remplir(m, {u"Élodie Martin", u"MARTIN", u"Martine"});
  ASSERT_TRUE(m.Rechercher(u"martin", sdPosIndependant, 8, 2));
  VerifierResultats(m.Results(), {{u"Élodie Martin", 42, mtMediumPos}, {u"Martine", 49, mtMediumPos}, {u"MARTIN", 100, mtPerfect}});
}

TEST(SmartSearchMoteur, ComparaisonAsciiSansCasse) {
  struct {
    const char16_t *A, *B;
    int Signe;
  } cas[] = {{u"abc", u"ABC", 0}, {u"abc", u"abd", -1}, {u"ab", u"abc", -1}, {u"b", u"A", 1},
             {u"é", u"É", 1}, {u"Ma", u"Má", -1}, {u"", u"", 0}, {u"_", u"a", 1}, {u"[", u"z", 1}};
  for (auto& c : cas) {
    const int r = ComparerTexteAscii(c.A, c.B);
    EXPECT_EQ((r > 0) - (r < 0), c.Signe) << static_cast<int>(String(c.A).size());
  }
}

namespace {

// The engine's results as worked out the straightforward way, candidate by
// candidate in their own order, then sorted by the comparer: what the fast
// engine (one scan over the candidates end to end, in the order of their
// texts, levels counted into place, results in reused slots) must give.
struct TResultatReference {
  TObject* Objet;
  String Texte;
  int32_t Niveau;
  TMatchType Type;
  std::vector<int32_t> Masque;
};

std::vector<TResultatReference> RechercheDeReference(const std::vector<String>& textes, const std::vector<TObject*>& objets,
                                                     StringView ATexte, TypeSearchDepth ADepth, int AMaxResults,
                                                     const TSearchResults::TComparateur& comparer) {
  const String cle = NormaliserSmartSearch(Trim(ATexte));
  const std::vector<String> mots = DecouperMotsRecherche(cle);
  String phrase;
  for (const String& m : mots) phrase += (phrase.empty() ? u"" : u" ") + m;
  std::vector<TResultatReference> r;
  std::vector<bool> apparie(textes.size(), false);
  for (size_t i = 0; i < textes.size(); ++i) {
    const String N = NormaliserSmartSearch(textes[i]);
    if (N == cle) {
      r.push_back({objets[i], textes[i], textes[i] == cle ? 100 : 99, mtPerfect, std::vector<int32_t>(N.size(), 1)});
      apparie[i] = true;
      continue;
    }
    const size_t p = phrase.empty() ? String::npos : N.find(phrase);
    if (p == String::npos || 50 - static_cast<int64_t>(p + 1) <= 0) continue;
    std::vector<int32_t> masque(N.size(), 0);
    std::fill(masque.begin() + static_cast<std::ptrdiff_t>(p), masque.begin() + static_cast<std::ptrdiff_t>(p + phrase.size()), 1);
    r.push_back({objets[i], textes[i], 50 - static_cast<int32_t>(p + 1), mtMediumPos, masque});
    apparie[i] = true;
  }
  if (static_cast<int>(r.size()) < AMaxResults && ADepth != sdExactContains && !mots.empty()) {
    for (size_t i = 0; i < textes.size(); ++i) {
      if (apparie[i]) continue;
      const String N = NormaliserSmartSearch(textes[i]);
      std::vector<int32_t> masque(N.size(), 0);
      bool echec = false, desordre = false;
      int64_t somme = 0;
      size_t suivant = 0;  // where the next word is looked for while in order
      for (size_t k = 0; k < mots.size() && !echec; ++k) {
        const String& mot = mots[k];
        if (mot.empty() || mot.size() > N.size()) {
          echec = true;
          break;
        }
        size_t p = !desordre && suivant < N.size() ? N.find(mot, suivant) : String::npos;
        if (p == String::npos) {
          if (k == 0 || ADepth == sdPosDependant) {
            echec = true;
            break;
          }
          for (size_t q = N.find(mot); q != String::npos && p == String::npos; q = N.find(mot, q + 1)) {
            bool libre = true;
            for (size_t c = q; c < q + mot.size(); ++c) libre = libre && masque[c] == 0;
            if (libre) p = q;
          }
          if (p == String::npos) {
            echec = true;
            break;
          }
          desordre = true;
        }
        for (size_t c = p; c < p + mot.size(); ++c) masque[c] = 1;
        somme += static_cast<int64_t>(p + 1);
        suivant = p + mot.size() + 1;
      }
      if (echec) continue;
      const int64_t niveau = desordre ? -50 - somme : -somme;
      if (niveau != 0) r.push_back({objets[i], textes[i], static_cast<int32_t>(niveau), mtLow, masque});
    }
  }
  std::stable_sort(r.begin(), r.end(), [&](const TResultatReference& a, const TResultatReference& b) {
    TResultInfo ia, ib;
    ia.FString = a.Texte;
    ia.FMatchLevel = a.Niveau;
    ib.FString = b.Texte;
    ib.FMatchLevel = b.Niveau;
    return comparer(ia, ib) < 0;
  });
  return r;
}

// For the traces: "?" for each character past ASCII.
std::string AsciiDeReference(StringView s) {
  std::string a;
  for (char16_t c : s) a += c < 0x80 ? static_cast<char>(c) : '?';
  return a;
}

}  // namespace

TEST(SmartSearchMoteur, RechercheRapideIdentiqueALaRechercheDeReference) {
  // Random names from syllables with accents, cases, blanks, hyphens and
  // quotes, some repeated, some empty; searches from their pieces, in and out
  // of order, quoted, doubled, with several blanks. Both comparers, all
  // depths, a maximum that lets the second pass run or not; the same engines
  // search again and again, so results reuse the slots of longer and shorter
  // earlier ones.
  const char16_t* syllabes[] = {u"ma", u"MA", u"Má", u"rt", u"in", u"é", u"e", u"lo", u"Di", u" ", u"  ", u"-",
                                u"du", u"po", u"nt", u"Jean", u"\"", u"x", u"Ø", u"œ"};
  std::mt19937 alea(5454);
  std::vector<String> textes;
  std::vector<std::unique_ptr<TObject>> proprietaires;
  std::vector<TObject*> objets;
  auto comparerInverse = [](const TResultInfo& a, const TResultInfo& b) {
    return a.FMatchLevel != b.FMatchLevel ? (a.FMatchLevel < b.FMatchLevel ? -1 : 1) : 0;
  };
  TMoteurSmartSearch parDefaut, inverse;
  inverse.Results() = TSearchResults(comparerInverse);
  for (int i = 0; i < 4000; ++i) {
    String s;
    if (i > 0 && alea() % 10 == 0) {
      s = textes[alea() % textes.size()];
    } else {
      const int n = static_cast<int>(alea() % 8);
      for (int k = 0; k < n; ++k) s += syllabes[alea() % std::size(syllabes)];
    }
    textes.push_back(s);
    proprietaires.push_back(std::make_unique<TObject>());
    objets.push_back(proprietaires.back().get());
    parDefaut.AddItem(s, objets.back());
    inverse.AddItem(s, objets.back());
  }
  std::vector<String> recherches = {u"ma", u"MARTIN", u"ma in", u"in ma", u"ma ma", u"\"ma rt\"", u"ma  rt", u"jean du",
                                    u"du jean", u"e e e", u"\"\"", u"x", u"Ø", u"oe", u"œ", u"ma-rt", u"lo \"di ma\""};
  for (int k = 0; k < 60; ++k) {
    // A piece of a candidate, or two pieces swapped.
    const String& t = textes[alea() % textes.size()];
    if (t.size() < 2) continue;
    const size_t a = alea() % (t.size() - 1), l = 2 + alea() % (t.size() - a - 1);
    String s = t.substr(a, l);
    if (alea() % 3 == 0) s = t.substr(a + l / 2, l - l / 2) + u" " + t.substr(a, l / 2);
    recherches.push_back(s);
  }
  for (const String& recherche : recherches) {
    for (TypeSearchDepth d : {sdExactContains, sdPosDependant, sdPosIndependant}) {
      for (int maximum : {8, 100000}) {
        for (TMoteurSmartSearch* m : {&parDefaut, &inverse}) {
          SCOPED_TRACE(::testing::Message() << "recherche " << recherche.size() << " caractères « " << AsciiDeReference(recherche) << " », profondeur "
                                            << static_cast<int>(d) << ", maximum " << maximum << (m == &inverse ? ", inverse" : ""));
          if (!m->Rechercher(recherche, d, maximum, 1)) {
            ASSERT_TRUE(Trim(recherche).empty());
            continue;
          }
          const std::vector<TResultatReference> attendu = RechercheDeReference(
              textes, objets, recherche, d, maximum,
              m == &inverse ? TSearchResults::TComparateur(comparerInverse) : TSearchResults::TComparateur(&TSearchResults::ComparerParDefaut));
          const TSearchResults& r = m->Results();
          ASSERT_EQ(r.Count(), static_cast<int>(attendu.size()));
          ASSERT_EQ(static_cast<size_t>(std::distance(r.begin(), r.end())), attendu.size());
          for (int i = 0; i < r.Count(); ++i) {
            ASSERT_EQ(r[i].FObject, attendu[static_cast<size_t>(i)].Objet) << i;
            ASSERT_EQ(r[i].FString, attendu[static_cast<size_t>(i)].Texte) << i;
            ASSERT_EQ(r[i].FMatchLevel, attendu[static_cast<size_t>(i)].Niveau) << i;
            ASSERT_EQ(r[i].FMatchType, attendu[static_cast<size_t>(i)].Type) << i;
            ASSERT_EQ(MasqueDe(r[i]), attendu[static_cast<size_t>(i)].Masque) << i;
          }
          EXPECT_THROW(r[r.Count()], std::out_of_range);
        }
      }
    }
  }
}

TEST(SmartSearchMoteur, PliageParTableIdentiqueAuPliageComplet) {
  // Random texts from the table's characters (control ones, blanks, French
  // letters, the sharp s, ligatures, the first Latin extensions), some with a
  // character past the table (combining accents, Greek, Turkish i, CJK) that
  // sends the whole text through the complete folding; in several locales,
  // the Turkish one among them.
  std::mt19937 alea(6363);
  const String localeAvant = CurrentLocale();
  const char16_t horsTable[] = {u'\u0301', u'\u0308', u'\u0327', u'\u03A3', u'\u03C2', u'\u0130', u'\u0131',
                                u'\u1E9E', u'\u4E2D', u'\uFB01', u'\u2126', u'\u0250', u'\u02BC'};
  for (const char16_t* langue : {u"fr-FR", u"tr-TR", u"lt-LT", u"en-US"}) {
    SCOPED_TRACE(AsciiDeReference(langue));
    SetCurrentLocale(langue);
    const TPliageSmartSearch pliage;
    for (char16_t c = 0; c < 0x260; ++c) {
      const String s(1, c);
      ASSERT_EQ(pliage.Plier(s), NormaliserSmartSearch(s)) << static_cast<int>(c);
    }
    for (int k = 0; k < 20000; ++k) {
      String s;
      const int n = static_cast<int>(alea() % 24);
      for (int i = 0; i < n; ++i) {
        const uint32_t tirage = alea() % 100;
        if (tirage < 60) s += static_cast<char16_t>(0x20 + alea() % 0x60);
        else if (tirage < 90) s += static_cast<char16_t>(0xC0 + alea() % 0x40);
        else if (tirage < 97) s += static_cast<char16_t>(alea() % 0x250);
        else s += horsTable[alea() % std::size(horsTable)];
      }
      ASSERT_EQ(pliage.Plier(s), NormaliserSmartSearch(s)) << AsciiDeReference(s);
    }
  }
  SetCurrentLocale(localeAvant);
}

TEST(SmartSearchMoteur, ObjetsSeulsMemesCandidatsMemeOrdreSansTextesNiMasques) {
  // Random candidates and searches: an engine asked for the objects only finds
  // the same candidates, levels and kinds in the same order as a full one,
  // with neither text nor mask, even in slots a full search filled before.
  const char16_t* syllabes[] = {u"ma", u"Ré", u"to", u" ", u"in", u"é", u"lo", u"x"};
  std::mt19937 alea(7070);
  TMoteurSmartSearch complet, objets;
  std::vector<std::unique_ptr<TObject>> proprietaires;
  for (int i = 0; i < 3000; ++i) {
    String s;
    const int n = static_cast<int>(alea() % 7);
    for (int k = 0; k < n; ++k) s += syllabes[alea() % std::size(syllabes)];
    proprietaires.push_back(std::make_unique<TObject>());
    complet.AddItem(s, proprietaires.back().get());
    objets.AddItem(s, proprietaires.back().get());
  }
  for (int k = 0; k < 80; ++k) {
    String recherche;
    const int n = 1 + static_cast<int>(alea() % 3);
    for (int j = 0; j < n; ++j) recherche += syllabes[alea() % std::size(syllabes)];
    const TypeSearchDepth d = static_cast<TypeSearchDepth>(alea() % 3);
    // Every other search, the objects' engine fills its slots in full first.
    objets.SetObjetsSeuls(k % 2 == 0);
    objets.Rechercher(recherche, d, 100000, 1);
    objets.SetObjetsSeuls(true);
    SCOPED_TRACE(AsciiDeReference(recherche));
    const bool a = complet.Rechercher(recherche, d, 100000, 1);
    ASSERT_EQ(objets.Rechercher(recherche, d, 100000, 1), a);
    if (!a) continue;
    const TSearchResults& rc = complet.Results();
    const TSearchResults& ro = objets.Results();
    ASSERT_EQ(ro.Count(), rc.Count());
    for (int i = 0; i < rc.Count(); ++i) {
      ASSERT_EQ(ro[i].FObject, rc[i].FObject) << i;
      ASSERT_EQ(ro[i].FMatchLevel, rc[i].FMatchLevel) << i;
      ASSERT_EQ(ro[i].FMatchType, rc[i].FMatchType) << i;
      ASSERT_TRUE(ro[i].FString.empty()) << i;
      ASSERT_EQ(ro[i].FWordMask.Count(), 0) << i;
    }
  }
}

namespace {

// The full results of two engines side by side.
void VerifierMemesResultats(const TSearchResults& attendu, const TSearchResults& obtenu) {
  ASSERT_EQ(obtenu.Count(), attendu.Count());
  for (int i = 0; i < attendu.Count(); ++i) {
    ASSERT_EQ(obtenu[i].FObject, attendu[i].FObject) << i;
    ASSERT_EQ(obtenu[i].FString, attendu[i].FString) << i;
    ASSERT_EQ(obtenu[i].FMatchLevel, attendu[i].FMatchLevel) << i;
    ASSERT_EQ(obtenu[i].FMatchType, attendu[i].FMatchType) << i;
    ASSERT_EQ(MasqueDe(obtenu[i]), MasqueDe(attendu[i])) << i;
  }
}

}  // namespace

TEST(SmartSearchMoteur, CandidatsDonnesEnBlocCommeAjoutesUnAUn) {
  // Random candidates given in one block (moved in) and the same added one by
  // one: every search finds the same results in the same order; the list of
  // candidates read back holds the block's texts and objects; a candidate
  // added after the block, a clear and a new block all count as on the other
  // engine.
  const char16_t* syllabes[] = {u"ma", u"Ré", u"to", u" ", u"  ", u"in", u"é", u"lo", u"x", u"\"", u"Du", u"pont", u"œ"};
  std::mt19937 alea(6364);
  auto tirerTexte = [&] {
    String s;
    const int n = static_cast<int>(alea() % 8);
    for (int k = 0; k < n; ++k) s += syllabes[alea() % std::size(syllabes)];
    return s;
  };
  std::vector<std::unique_ptr<TObject>> proprietaires;
  auto tirerBloc = [&](std::vector<String>& textes, std::vector<TObject*>& objets, int nombre) {
    textes.clear();
    objets.clear();
    for (int i = 0; i < nombre; ++i) {
      textes.push_back(i > 0 && alea() % 8 == 0 ? textes[alea() % textes.size()] : tirerTexte());
      proprietaires.push_back(std::make_unique<TObject>());
      objets.push_back(proprietaires.back().get());
    }
  };
  auto tirerRecherche = [&] {
    String r;
    const int n = 1 + static_cast<int>(alea() % 4);
    for (int j = 0; j < n; ++j) r += syllabes[alea() % std::size(syllabes)];
    return r;
  };
  TMoteurSmartSearch unAUn, enBloc;
  auto comparer = [&](int recherches) {
    for (int k = 0; k < recherches; ++k) {
      const String recherche = tirerRecherche();
      const TypeSearchDepth d = static_cast<TypeSearchDepth>(alea() % 3);
      const int maximum = alea() % 2 ? 5 : 100000;
      SCOPED_TRACE(::testing::Message() << "« " << AsciiDeReference(recherche) << " », profondeur " << static_cast<int>(d)
                                        << ", maximum " << maximum);
      const bool a = unAUn.Rechercher(recherche, d, maximum, 1);
      ASSERT_EQ(enBloc.Rechercher(recherche, d, maximum, 1), a);
      if (a) VerifierMemesResultats(unAUn.Results(), enBloc.Results());
    }
  };
  std::vector<String> textes;
  std::vector<TObject*> objets;
  for (int tour = 0; tour < 3; ++tour) {
    SCOPED_TRACE(tour);
    tirerBloc(textes, objets, 2500 + 500 * tour);
    unAUn.BeginUpdate();
    unAUn.Clear();
    for (size_t i = 0; i < textes.size(); ++i) unAUn.AddItem(textes[i], objets[i]);
    unAUn.EndUpdate();
    // The block engine held other candidates (added or given) before.
    if (tour == 1) enBloc.AddItem(u"avant", nullptr);
    enBloc.DefinirCandidats(textes, objets);
    ASSERT_EQ(enBloc.NombreCandidats(), static_cast<int>(textes.size()));
    ASSERT_TRUE(enBloc.NormalisesValides());
    comparer(60);
    if (tour == 2) continue;
    // Read back as a list, then one more candidate on both.
    const TStringList& liste = enBloc.Items();
    ASSERT_EQ(liste.Count(), static_cast<int>(textes.size()));
    for (int i = 0; i < liste.Count(); ++i) {
      ASSERT_EQ(liste.Get(i), textes[static_cast<size_t>(i)]) << i;
      ASSERT_EQ(liste.GetObject(i), objets[static_cast<size_t>(i)]) << i;
    }
    const String ajoute = tirerTexte() + u" Dupont";
    unAUn.AddItem(ajoute, nullptr);
    enBloc.AddItem(ajoute, nullptr);
    comparer(30);
  }
  // Cleared: nothing left to find.
  enBloc.Clear();
  EXPECT_EQ(enBloc.NombreCandidats(), 0);
  ASSERT_TRUE(enBloc.Rechercher(u"ma", sdPosIndependant, 100, 1));
  EXPECT_EQ(enBloc.Results().Count(), 0);
  EXPECT_EQ(enBloc.Items().Count(), 0);
}

TEST(SmartSearchMoteur, TrouverCommeLaRechercheDeLaBibliotheque) {
  // Random texts from a small alphabet (so that first characters repeat and
  // near misses abound), some characters past 0x8000 and 0; random patterns,
  // pieces of the text or drawn alone, from every start: the same position
  // as StringView::find, the text's last blocks and too long patterns included.
  const char16_t alphabet[] = {u'A', u'B', u'C', u' ', u'\u00C9', u'\u8000', u'\uFFFF', u'\0'};
  std::mt19937 alea(6365);
  for (int k = 0; k < 3000; ++k) {
    String texte;
    const int n = static_cast<int>(alea() % 70);
    for (int i = 0; i < n; ++i) texte += alphabet[alea() % (k % 2 ? 3 : std::size(alphabet))];
    String motif;
    if (n > 0 && alea() % 2) {
      const size_t debut = alea() % static_cast<size_t>(n);
      motif = texte.substr(debut, 1 + alea() % 6);
      if (alea() % 3 == 0) motif.back() = alphabet[alea() % std::size(alphabet)];
    } else {
      const int m = static_cast<int>(alea() % 5);
      for (int i = 0; i < m; ++i) motif += alphabet[alea() % std::size(alphabet)];
    }
    const StringView t(texte), m(motif);
    for (size_t depuis = 0; depuis <= texte.size() + 1; ++depuis)
      ASSERT_EQ(TrouverSmartSearch(t, m, depuis), t.find(m, depuis))
          << "texte " << AsciiDeReference(texte) << ", motif " << AsciiDeReference(motif) << ", depuis " << depuis;
  }
}

TEST(SmartSearchMoteur, OrdreDesTextesCommeUnTriStableParComparaisonAscii) {
  // Random texts sharing long beginnings (past several windows of the sort's
  // key), with case differences, characters 0 and past 0xFF, texts that begin
  // others, and repeats: the order is a stable sort by ComparerTexteAscii.
  const char16_t* morceaux[] = {u"jean dupont ", u"JEAN DUPONT ", u"Jean", u"a", u"A", u"\u0000", u"\u00E9", u"\u8000", u"z", u"12345678"};
  std::mt19937 alea(6366);
  for (int tour = 0; tour < 20; ++tour) {
    std::vector<String> textes;
    const int n = 1 + static_cast<int>(alea() % 600);
    for (int i = 0; i < n; ++i) {
      if (i > 0 && alea() % 6 == 0) {
        String t = textes[alea() % textes.size()];
        if (alea() % 2 && !t.empty()) t.pop_back();
        textes.push_back(t);
        continue;
      }
      String t;
      const int m = static_cast<int>(alea() % 7);
      for (int k = 0; k < m; ++k) t += morceaux[alea() % std::size(morceaux)];
      if (alea() % 2) t += String(1, static_cast<char16_t>(alea() % 0x180));
      textes.push_back(t);
    }
    std::vector<uint32_t> attendu(textes.size());
    for (size_t i = 0; i < attendu.size(); ++i) attendu[i] = static_cast<uint32_t>(i);
    std::stable_sort(attendu.begin(), attendu.end(),
                     [&](uint32_t a, uint32_t b) { return ComparerTexteAscii(textes[a], textes[b]) < 0; });
    ASSERT_EQ(OrdreTextesSmartSearch(textes), attendu) << "tour " << tour;
  }
  EXPECT_TRUE(OrdreTextesSmartSearch({}).empty());
}
