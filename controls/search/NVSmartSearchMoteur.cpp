#include "controls/search/NVSmartSearchMoteur.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

#include "foundation/texts/Chaine.h"
#include "platform/locale/Locale.h"

namespace {

char16_t MajusculeAsciiSmartSearch(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// What the passes find for one candidate before the results are put in order.
struct TTrouvailleSmartSearch {
  int32_t Niveau;
  uint32_t Indice;
  TMatchType Type;
  int32_t Debut;   // first pass: the phrase's start (0-based), -1 for the whole text
  int32_t Longueur;
  int32_t Masque;  // second pass: index of its mask in the side table, else -1
  uint32_t Rang;   // the text's rank among the candidates (the default order among equal levels)
};

}  // namespace

// ---- Results -----------------------------------------------------------------------

int ComparerTexteAscii(StringView A, StringView B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    const int d = static_cast<int>(MajusculeAsciiSmartSearch(A[i])) - static_cast<int>(MajusculeAsciiSmartSearch(B[i]));
    if (d != 0) return d;
  }
  return static_cast<int>(A.size()) - static_cast<int>(B.size());
}

TSearchResults::TSearchResults(TComparateur AComparateur) : FComparateur(std::move(AComparateur)) {
  FParDefaut = !FComparateur;
  if (!FComparateur) FComparateur = &TSearchResults::ComparerParDefaut;
}

int TSearchResults::ComparerParDefaut(const TResultInfo& A, const TResultInfo& B) {
  if (A.FMatchLevel != B.FMatchLevel) return A.FMatchLevel > B.FMatchLevel ? -1 : 1;
  return ComparerTexteAscii(A.FString, B.FString);
}

void TSearchResults::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const TResultInfo& a, const TResultInfo& b) { return FComparateur(a, b) < 0; });
}

// ---- Words and normalisation -------------------------------------------------------

std::vector<String> DecouperMotsRecherche(StringView ATexte) {
  std::vector<String> mots;
  size_t i = 0;
  const size_t n = ATexte.size();
  auto sauterBlancs = [&] {
    while (i < n && ATexte[i] <= u' ') ++i;
  };
  sauterBlancs();
  while (i < n) {
    String mot;
    if (ATexte[i] == u'"') {
      ++i;
      while (i < n) {
        if (ATexte[i] == u'"') {
          if (i + 1 < n && ATexte[i + 1] == u'"') {
            mot += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        mot += ATexte[i++];
      }
    } else {
      const size_t debut = i;
      while (i < n && ATexte[i] > u' ') ++i;
      mot.assign(ATexte.substr(debut, i - debut));
    }
    mots.push_back(std::move(mot));
    sauterBlancs();
  }
  return mots;
}

String NormaliserSmartSearch(StringView ATexte) { return SupprimerAccents(UpperCaseLocale(ATexte)); }

// ---- Engine ------------------------------------------------------------------------

TMoteurSmartSearch::TMoteurSmartSearch() = default;

TStringList& TMoteurSmartSearch::Items() {
  InvaliderNormalises();
  return FItems;
}

void TMoteurSmartSearch::BeginUpdate() {
  InvaliderNormalises();
  FItems.BeginUpdate();
}

void TMoteurSmartSearch::EndUpdate() {
  InvaliderNormalises();
  FItems.EndUpdate();
}

void TMoteurSmartSearch::Clear() {
  InvaliderNormalises();
  FItems.Clear();
}

int TMoteurSmartSearch::AddItem(StringView AString, TObject* AObject) {
  InvaliderNormalises();
  return FItems.AddObject(AString, AObject);
}

void TMoteurSmartSearch::InvaliderNormalises() {
  FItemsNormalises.clear();
  FTextes.clear();
  FObjets.clear();
  FRangsTexte.clear();
}

const std::vector<String>& TMoteurSmartSearch::ItemsNormalises() {
  if (FItemsNormalises.empty() || static_cast<int>(FItemsNormalises.size()) != FItems.Count())
    ReconstruireNormalises();
  return FItemsNormalises;
}

void TMoteurSmartSearch::ReconstruireNormalises() {
  const int n = FItems.Count();
  FItemsNormalises.clear();
  FTextes.clear();
  FItemsNormalises.reserve(static_cast<size_t>(n));
  FTextes.reserve(static_cast<size_t>(n));
  FObjets.assign(static_cast<size_t>(n), nullptr);
  for (int i = 0; i < n; ++i) {
    FTextes.push_back(FItems.Get(i));
    FObjets[static_cast<size_t>(i)] = FItems.GetObject(i);
    FItemsNormalises.push_back(NormaliserSmartSearch(FTextes.back()));
  }
  // The default order of results among equal levels, worked out once per set
  // of candidates so that each search sorts integers rather than texts.
  std::vector<uint32_t> ordre(static_cast<size_t>(n));
  std::iota(ordre.begin(), ordre.end(), 0u);
  std::stable_sort(ordre.begin(), ordre.end(),
                   [this](uint32_t a, uint32_t b) { return ComparerTexteAscii(FTextes[a], FTextes[b]) < 0; });
  FRangsTexte.assign(static_cast<size_t>(n), 0);
  for (size_t r = 0; r < ordre.size(); ++r) FRangsTexte[ordre[r]] = static_cast<uint32_t>(r);
}

bool TMoteurSmartSearch::Rechercher(StringView ATexte, TypeSearchDepth ADepth, int AMaxResults, int AMinLength) {
  const String texte = Trim(ATexte);
  if (texte.empty() || static_cast<int>(texte.size()) < AMinLength) return false;
  FSearchText = texte;
  FResults.Clear();
  const std::vector<String>& normalises = ItemsNormalises();
  const size_t n = normalises.size();

  const String cle = NormaliserSmartSearch(FSearchText);
  const std::vector<String> mots = DecouperMotsRecherche(cle);
  String phrase;
  for (const String& m : mots) {
    if (!phrase.empty()) phrase += u' ';
    phrase += m;
  }

  std::vector<TTrouvailleSmartSearch> trouvailles;
  std::vector<uint8_t> apparies(n, 0);
  // First pass: the whole text, then the phrase.
  for (size_t i = 0; i < n; ++i) {
    const String& N = normalises[i];
    if (N.size() == cle.size() && N == cle) {
      trouvailles.push_back({FTextes[i] == cle ? 100 : 99, static_cast<uint32_t>(i), mtPerfect, -1, 0, -1, FRangsTexte[i]});
      apparies[i] = 1;
      continue;
    }
    if (phrase.empty() || N.size() < phrase.size()) continue;
    const size_t p = N.find(phrase);
    if (p == String::npos) continue;
    const int32_t niveau = 50 - static_cast<int32_t>(p + 1);
    if (niveau <= 0) continue;
    trouvailles.push_back({niveau, static_cast<uint32_t>(i), mtMediumPos, static_cast<int32_t>(p),
                           static_cast<int32_t>(phrase.size()), -1, FRangsTexte[i]});
    apparies[i] = 1;
  }

  // Second pass: the words one by one. Results share equal masks (the lists
  // are copied on write), so that most results allocate none.
  std::map<std::vector<int32_t>, TypeListe<int32_t>> masquesPartages;
  std::vector<TypeListe<int32_t>> masques;
  if (static_cast<int>(trouvailles.size()) < AMaxResults && ADepth != sdExactContains && !mots.empty()) {
    std::vector<int32_t> masque;
    for (size_t i = 0; i < n; ++i) {
      if (apparies[i]) continue;
      const String& N = normalises[i];
      masque.assign(N.size(), 0);
      bool echec = false, desordre = false;
      int64_t somme = 0;
      size_t precedent = 0, longueurPrecedente = 0;
      for (size_t k = 0; k < mots.size() && !echec; ++k) {
        const String& mot = mots[k];
        if (mot.empty() || mot.size() > N.size()) {
          echec = true;
          break;
        }
        size_t p = String::npos;
        if (!desordre) {
          // From the previous word's end plus one (0-based: its start + its length + 1).
          const size_t depart = k == 0 ? 0 : precedent + longueurPrecedente + 1;
          if (depart < N.size()) p = N.find(mot, depart);
        }
        if (p == String::npos) {
          if (k == 0 || ADepth == sdPosDependant) {
            echec = true;
            break;
          }
          // Any occurrence whose characters no earlier word took.
          for (size_t q = N.find(mot); q != String::npos; q = N.find(mot, q + 1)) {
            if (std::all_of(masque.begin() + static_cast<std::ptrdiff_t>(q),
                            masque.begin() + static_cast<std::ptrdiff_t>(q + mot.size()), [](int32_t v) { return v == 0; })) {
              p = q;
              break;
            }
          }
          if (p == String::npos) {
            echec = true;
            break;
          }
          desordre = true;
        }
        std::fill(masque.begin() + static_cast<std::ptrdiff_t>(p),
                  masque.begin() + static_cast<std::ptrdiff_t>(p + mot.size()), 1);
        somme += static_cast<int64_t>(p + 1);
        precedent = p;
        longueurPrecedente = mot.size();
      }
      if (echec) continue;
      const int64_t niveau = desordre ? -50 - somme : -somme;
      if (niveau == 0) continue;
      trouvailles.push_back({static_cast<int32_t>(std::max<int64_t>(niveau, INT32_MIN)), static_cast<uint32_t>(i), mtLow, 0,
                             0, static_cast<int32_t>(masques.size()), FRangsTexte[i]});
      auto it = masquesPartages.find(masque);
      if (it == masquesPartages.end()) it = masquesPartages.emplace(masque, TypeListe<int32_t>(masque)).first;
      masques.push_back(it->second);
    }
  }

  // In order, then made into results.
  std::map<std::tuple<size_t, int32_t, int32_t>, TypeListe<int32_t>> masquesPhrase;
  std::vector<int32_t> tampon;
  auto infoDe = [&](const TTrouvailleSmartSearch& t) {
    TResultInfo info;
    info.FObject = FObjets[t.Indice];
    info.FString = FTextes[t.Indice];
    info.FMatchLevel = t.Niveau;
    info.FMatchType = t.Type;
    if (t.Masque >= 0) {
      info.FWordMask = masques[static_cast<size_t>(t.Masque)];
    } else {
      // Whole text (start -1) or phrase: known by the length, the start and the phrase's length.
      const size_t longueur = normalises[t.Indice].size();
      const auto cle = std::make_tuple(longueur, t.Debut, t.Longueur);
      auto it = masquesPhrase.find(cle);
      if (it == masquesPhrase.end()) {
        tampon.assign(longueur, t.Debut < 0 ? 1 : 0);
        if (t.Debut >= 0)
          std::fill(tampon.begin() + t.Debut,
                    tampon.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(longueur, static_cast<size_t>(t.Debut + t.Longueur))), 1);
        it = masquesPhrase.emplace(cle, TypeListe<int32_t>(tampon)).first;
      }
      info.FWordMask = it->second;
    }
    return info;
  };
  FResults.Reserve(trouvailles.size());
  if (FResults.ComparateurParDefaut()) {
    // Ranks are distinct: level and rank decide alone.
    std::sort(trouvailles.begin(), trouvailles.end(), [](const TTrouvailleSmartSearch& a, const TTrouvailleSmartSearch& b) {
      return a.Niveau != b.Niveau ? a.Niveau > b.Niveau : a.Rang < b.Rang;
    });
    for (const TTrouvailleSmartSearch& t : trouvailles) FResults.Add(infoDe(t));
  } else {
    for (const TTrouvailleSmartSearch& t : trouvailles) FResults.Add(infoDe(t));
    FResults.Sort();
  }
  return true;
}
