#include "controls/search/NVSmartSearchMoteur.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/texts/Chaine.h"
#include "platform/locale/Locale.h"

namespace {

char16_t MajusculeAsciiSmartSearch(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

}  // namespace

// Where AMotif starts in ATexte from ADepuis on (npos: nowhere), as
// StringView::find: the candidates end to end are long, so their first
// characters are compared eight at a time, then the rest.
size_t TrouverSmartSearch(StringView ATexte, StringView AMotif, size_t ADepuis) {
  const size_t n = ATexte.size(), m = AMotif.size();
  if (m == 0) return ADepuis <= n ? ADepuis : StringView::npos;
  if (m > n || ADepuis > n - m) return StringView::npos;
  const char16_t* d = ATexte.data();
  const char16_t* motif = AMotif.data();
  const size_t dernier = n - m;  // the last possible start
  size_t i = ADepuis;
#if defined(__SSE2__)
  if (m >= 2) {
    // The first two characters at once; each block's loads end before the
    // text's end (i + 8 <= dernier + 1 <= n - 1).
    const __m128i p0 = _mm_set1_epi16(static_cast<short>(motif[0]));
    const __m128i p1 = _mm_set1_epi16(static_cast<short>(motif[1]));
    for (; i + 8 <= dernier + 1; i += 8) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 1));
      unsigned masque =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, p0), _mm_cmpeq_epi16(b, p1))));
      while (masque != 0) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctz(masque));
        const size_t k = i + bit / 2;
        if (std::char_traits<char16_t>::compare(d + k + 2, motif + 2, m - 2) == 0) return k;
        masque &= ~(3u << bit);
      }
    }
  } else {
    const __m128i p0 = _mm_set1_epi16(static_cast<short>(motif[0]));
    for (; i + 8 <= dernier + 1; i += 8) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      const unsigned masque = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(a, p0)));
      if (masque != 0) return i + static_cast<size_t>(__builtin_ctz(masque)) / 2;
    }
  }
#endif
  for (; i <= dernier; ++i)
    if (d[i] == motif[0] && std::char_traits<char16_t>::compare(d + i + 1, motif + 1, m - 1) == 0) return i;
  return StringView::npos;
}

// The candidates' indices in the order of ComparerTexteAscii over their own
// texts (ASCII letters in upper case, character by character, a text before
// the longer ones it begins), equal texts by index as a stable sort leaves
// them. Sorted by a key of eight characters (0 past the end) with where
// the text ends within it; each run of equal keys whose texts go on is
// sorted again by the next eight, and so on.
std::vector<uint32_t> OrdreTextesSmartSearch(const std::vector<String>& ATextes) {
  constexpr size_t KFenetre = 8;
  struct TCleTri {
    uint64_t Cle[2];
    uint32_t Fin;  // where the text ends within the window, KFenetre + 1 when it goes on
    uint32_t Indice;
  };
  struct TTranche {
    size_t Debut, Fin, Profondeur;
  };
  const size_t n = ATextes.size();
  std::vector<uint32_t> ordre(n);
  std::iota(ordre.begin(), ordre.end(), 0u);
  std::vector<TCleTri> cles;
  std::vector<TTranche> aTrier{{0, n, 0}};
  while (!aTrier.empty()) {
    const TTranche t = aTrier.back();
    aTrier.pop_back();
    cles.resize(t.Fin - t.Debut);
    for (size_t k = 0; k < cles.size(); ++k) {
      const uint32_t i = ordre[t.Debut + k];
      const String& texte = ATextes[i];
      TCleTri& c = cles[k];
      c = {{0, 0}, 0, i};
      const size_t fin = std::min(texte.size(), t.Profondeur + KFenetre);
      for (size_t j = t.Profondeur; j < fin; ++j) {
        const size_t x = j - t.Profondeur;
        c.Cle[x / 4] |= static_cast<uint64_t>(MajusculeAsciiSmartSearch(texte[j])) << (16 * (3 - x % 4));
      }
      c.Fin = texte.size() > t.Profondeur + KFenetre ? static_cast<uint32_t>(KFenetre + 1)
                                                      : static_cast<uint32_t>(texte.size() - t.Profondeur);
    }
    std::sort(cles.begin(), cles.end(), [](const TCleTri& a, const TCleTri& b) {
      if (a.Cle[0] != b.Cle[0]) return a.Cle[0] < b.Cle[0];
      if (a.Cle[1] != b.Cle[1]) return a.Cle[1] < b.Cle[1];
      if (a.Fin != b.Fin) return a.Fin < b.Fin;
      return a.Indice < b.Indice;
    });
    for (size_t k = 0; k < cles.size(); ++k) ordre[t.Debut + k] = cles[k].Indice;
    for (size_t a = 0; a < cles.size();) {
      size_t b = a + 1;
      while (b < cles.size() && cles[b].Fin == cles[a].Fin && cles[b].Cle[0] == cles[a].Cle[0] && cles[b].Cle[1] == cles[a].Cle[1]) ++b;
      if (b - a > 1 && cles[a].Fin == KFenetre + 1) aTrier.push_back({t.Debut + a, t.Debut + b, t.Profondeur + KFenetre});
      a = b;
    }
  }
  return ordre;
}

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

const TResultInfo& TSearchResults::operator[](int AIndex) const {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= FNombre) throw std::out_of_range("TSearchResults: index hors limites");
  return FItems[static_cast<size_t>(AIndex)];
}

TResultInfo& TSearchResults::Ajouter() {
  if (FNombre == FItems.size()) FItems.emplace_back();
  return FItems[FNombre++];
}

void TSearchResults::Sort() {
  std::stable_sort(FItems.begin(), FItems.begin() + static_cast<std::ptrdiff_t>(FNombre),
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

TPliageSmartSearch::TPliageSmartSearch() {
  for (size_t c = 0; c < KCaracteres; ++c) {
    const char16_t caractere = static_cast<char16_t>(c);
    const String pli = NormaliserSmartSearch(StringView(&caractere, 1));
    TPli& p = FPlis[c];
    p.Longueur = 0;
    if (pli.empty() || pli.size() > std::size(p.Texte) ||
        !std::all_of(pli.begin(), pli.end(), [](char16_t x) { return x < 0x80; }))
      continue;
    p.Longueur = static_cast<uint8_t>(pli.size());
    std::copy(pli.begin(), pli.end(), p.Texte);
  }
}

String TPliageSmartSearch::Plier(StringView ATexte) const {
  String r;
  r.reserve(ATexte.size());
  PlierDans(ATexte, r);
  return r;
}

void TPliageSmartSearch::PlierDans(StringView ATexte, String& ADestination) const {
  const size_t avant = ADestination.size();
  for (char16_t c : ATexte) {
    if (c >= KCaracteres || FPlis[c].Longueur == 0) {
      ADestination.resize(avant);
      ADestination += NormaliserSmartSearch(ATexte);
      return;
    }
    ADestination.append(FPlis[c].Texte, FPlis[c].Longueur);
  }
}

// ---- Engine ------------------------------------------------------------------------

TMoteurSmartSearch::TMoteurSmartSearch() = default;

TStringList& TMoteurSmartSearch::Items() {
  RemplirItems();
  InvaliderNormalises();
  return FItems;
}

void TMoteurSmartSearch::BeginUpdate() {
  RemplirItems();
  InvaliderNormalises();
  FItems.BeginUpdate();
}

void TMoteurSmartSearch::EndUpdate() {
  RemplirItems();
  InvaliderNormalises();
  FItems.EndUpdate();
}

void TMoteurSmartSearch::Clear() {
  FItemsEnAttente = false;
  InvaliderNormalises();
  FItems.Clear();
}

int TMoteurSmartSearch::AddItem(StringView AString, TObject* AObject) {
  RemplirItems();
  InvaliderNormalises();
  return FItems.AddObject(AString, AObject);
}

void TMoteurSmartSearch::InvaliderNormalises() {
  // Without FItems filled, FTextes and FObjets are the candidates themselves.
  if (FItemsEnAttente) RemplirItems();
  FItemsNormalises.clear();
  FTextes.clear();
  FObjets.clear();
  FOrdre.clear();
  FDebuts.clear();
  FTampon.clear();
}

void TMoteurSmartSearch::RemplirItems() {
  if (!FItemsEnAttente) return;
  FItemsEnAttente = false;
  FItems.BeginUpdate();
  FItems.Clear();
  for (size_t i = 0; i < FTextes.size(); ++i) FItems.AddObject(FTextes[i], i < FObjets.size() ? FObjets[i] : nullptr);
  FItems.EndUpdate();
}

void TMoteurSmartSearch::DefinirCandidats(std::vector<String> ATextes, std::vector<TObject*> AObjets) {
  FItemsEnAttente = false;
  InvaliderNormalises();
  FItems.Clear();
  AObjets.resize(ATextes.size(), nullptr);
  FTextes = std::move(ATextes);
  FObjets = std::move(AObjets);
  FItemsEnAttente = true;
  ReconstruireNormalises();
}

const std::vector<String>& TMoteurSmartSearch::ItemsNormalises() {
  if (!NormalisesValides()) ReconstruireNormalises();
  const size_t n = static_cast<size_t>(NombreCandidats());
  if (FItemsNormalises.size() != n) {
    FItemsNormalises.assign(n, String());
    for (size_t r = 0; r < n; ++r) FItemsNormalises[FOrdre[r]].assign(FTampon, FDebuts[r], FDebuts[r + 1] - FDebuts[r]);
  }
  return FItemsNormalises;
}

void TMoteurSmartSearch::ReconstruireNormalises() {
  const size_t n = static_cast<size_t>(NombreCandidats());
  FItemsNormalises.clear();
  if (!FItemsEnAttente) {
    // The texts and objects read from the list once.
    FTextes.clear();
    FTextes.reserve(n);
    FObjets.assign(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
      FTextes.push_back(FItems.Get(static_cast<int>(i)));
      FObjets[i] = FItems.GetObject(static_cast<int>(i));
    }
  }
  // Folded end to end in the order of their ranks (worked out once per set
  // of candidates so that each search finds them in the default order among
  // equal levels), straight into the searched buffer.
  std::vector<uint32_t> ordre = OrdreTextesSmartSearch(FTextes);
  size_t totalTextes = 0;
  for (const String& t : FTextes) totalTextes += t.size();
  FTampon.clear();
  FTampon.reserve(totalTextes + totalTextes / 16);
  FDebuts.assign(1, 0);
  FDebuts.reserve(n + 1);
  {
    const TPliageSmartSearch pliage;
    for (uint32_t i : ordre) {
      pliage.PlierDans(FTextes[i], FTampon);
      FDebuts.push_back(FTampon.size());
    }
  }
  // A search's working lists at their largest from now on: none grows (and moves) while a search runs.
  // Their memory is met here, at opening, rather than by the first keystroke.
  FApparies.assign(n, 0);
  FTrouvailles.resize(n);
  FTrouvailles.clear();
  FOrdreTrouvailles.resize(n);
  FOrdreTrouvailles.clear();
  FResults.PreparerEmplacements(n);
  FOrdre = std::move(ordre);
}

bool TMoteurSmartSearch::Rechercher(StringView ATexte, TypeSearchDepth ADepth, int AMaxResults, int AMinLength) {
  const String texte = Trim(ATexte);
  if (texte.empty() || static_cast<int>(texte.size()) < AMinLength) return false;
  FSearchText = texte;
  FResults.Clear();
  if (!NormalisesValides()) ReconstruireNormalises();
  const size_t n = static_cast<size_t>(NombreCandidats());
  const StringView tampon(FTampon);
  // The candidate of rank r or after it where the position p of the buffer
  // falls: a few steps, else a binary search (matches may be far apart).
  auto candidatDe = [&](size_t r, size_t p) {
    for (int pas = 0; pas < 8; ++pas, ++r)
      if (FDebuts[r + 1] > p) return r;
    return static_cast<size_t>(std::upper_bound(FDebuts.begin() + static_cast<std::ptrdiff_t>(r + 1), FDebuts.end(), p) -
                               FDebuts.begin()) - 1;
  };
  // The normalised candidate of rank r.
  auto candidat = [&](size_t r) { return tampon.substr(FDebuts[r], FDebuts[r + 1] - FDebuts[r]); };

  const String cle = NormaliserSmartSearch(FSearchText);
  const std::vector<String> mots = DecouperMotsRecherche(cle);
  String phrase;
  for (const String& m : mots) {
    if (!phrase.empty()) phrase += u' ';
    phrase += m;
  }

  // Found in the order of the ranks (Indice is the rank until the end).
  std::vector<TTrouvaille>& trouvailles = FTrouvailles;
  trouvailles.clear();
  std::vector<uint8_t>& apparies = FApparies;
  apparies.assign(n, 0);
  auto ajouterPhrase = [&](size_t r, size_t p) {
    const int32_t niveau = 50 - static_cast<int32_t>(p + 1);
    if (niveau <= 0) return;
    trouvailles.push_back({niveau, static_cast<uint32_t>(r), mtMediumPos, static_cast<int32_t>(p),
                           static_cast<int32_t>(phrase.size()), -1});
    apparies[r] = 1;
  };
  auto ajouterEntier = [&](size_t r) {
    const uint32_t i = FOrdre[r];
    trouvailles.push_back({FTextes[i] == cle ? 100 : 99, static_cast<uint32_t>(r), mtPerfect, -1, 0, -1});
    apparies[r] = 1;
  };
  // The second pass's candidates, when the first pass's scan found them already.
  std::vector<uint32_t>& essayes = FEssayes;
  essayes.clear();
  bool essayesTrouves = false;
  const bool secondePassePossible = ADepth != sdExactContains && !mots.empty();
  // First pass: the whole text, then the phrase.
  if (!phrase.empty() && phrase == cle && !mots.front().empty()) {
    // The phrase is the key, and it begins with the first word: one scan of
    // all the candidates end to end for the first word serves both passes
    // (an occurrence running over the next candidate counts for neither). A
    // candidate holding it and nothing but the phrase equals the key; else
    // its phrase is looked for from there; a candidate it leaves unmatched
    // is one for the second pass, which fails at once without the first word.
    const String& premier = mots.front();
    const size_t lm = premier.size(), lp = phrase.size();
    const bool unMot = mots.size() == 1;
    size_t r = 0, depuis = 0;
    while (r < n) {
      const size_t p = TrouverSmartSearch(tampon, premier, depuis);
      if (p == StringView::npos) break;
      r = candidatDe(r, p);  // the candidate where it starts
      const size_t debut = FDebuts[r], fin = FDebuts[r + 1];
      if (p + lm <= fin) {
        const StringView N = tampon.substr(debut, fin - debut);
        if (N.size() == lp && N == phrase) {
          ajouterEntier(r);
        } else {
          const size_t q = unMot ? p - debut : N.find(phrase, p - debut);
          if (q != StringView::npos) ajouterPhrase(r, q);
        }
        if (!apparies[r] && secondePassePossible) essayes.push_back(static_cast<uint32_t>(r));
      }
      // Not inside (it runs over the next one): no later start in this one fits either.
      depuis = fin;
      ++r;
    }
    essayesTrouves = true;
  } else {
    for (size_t r = 0; r < n; ++r) {
      const StringView N = candidat(r);
      if (N.size() == cle.size() && N == cle) {
        ajouterEntier(r);
        continue;
      }
      if (phrase.empty() || N.size() < phrase.size()) continue;
      const size_t p = N.find(phrase);
      if (p != StringView::npos) ajouterPhrase(r, p);
    }
  }
  const size_t premiers = trouvailles.size();

  // Second pass: the words one by one. Results share equal masks (the lists
  // are copied on write), so that most results allocate none.
  std::map<std::vector<int32_t>, TypeListe<int32_t>> masquesPartages;
  std::vector<TypeListe<int32_t>> masques;
  if (static_cast<int>(trouvailles.size()) < AMaxResults && ADepth != sdExactContains && !mots.empty()) {
    // A candidate without the first word fails at once: only those holding
    // it are tried, found in one scan of the candidates end to end (an
    // occurrence running over the next candidate counts for neither).
    const String& premier = mots.front();
    if (!essayesTrouves && !premier.empty()) {
      size_t r = 0, depuis = 0;
      while (r < n) {
        const size_t p = TrouverSmartSearch(tampon, premier, depuis);
        if (p == StringView::npos) break;
        r = candidatDe(r, p);
        const size_t fin = FDebuts[r + 1];
        if (p + premier.size() <= fin && !apparies[r]) essayes.push_back(static_cast<uint32_t>(r));
        depuis = fin;
        ++r;
      }
    }
    std::vector<int32_t> masque;
    for (const uint32_t r : essayes) {
      const StringView N = candidat(r);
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
        size_t p = StringView::npos;
        if (!desordre) {
          // From the previous word's end plus one (0-based: its start + its length + 1).
          const size_t depart = k == 0 ? 0 : precedent + longueurPrecedente + 1;
          if (depart < N.size()) p = N.find(mot, depart);
        }
        if (p == StringView::npos) {
          if (k == 0 || ADepth == sdPosDependant) {
            echec = true;
            break;
          }
          // Any occurrence whose characters no earlier word took.
          for (size_t q = N.find(mot); q != StringView::npos; q = N.find(mot, q + 1)) {
            if (std::all_of(masque.begin() + static_cast<std::ptrdiff_t>(q),
                            masque.begin() + static_cast<std::ptrdiff_t>(q + mot.size()), [](int32_t v) { return v == 0; })) {
              p = q;
              break;
            }
          }
          if (p == StringView::npos) {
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
      trouvailles.push_back({static_cast<int32_t>(std::max<int64_t>(niveau, INT32_MIN)), static_cast<uint32_t>(r), mtLow, 0,
                             0, static_cast<int32_t>(masques.size())});
      if (FObjetsSeuls) continue;
      auto it = masquesPartages.find(masque);
      if (it == masquesPartages.end()) it = masquesPartages.emplace(masque, TypeListe<int32_t>(masque)).first;
      masques.push_back(it->second);
    }
  }

  // The findings' positions in the order of the results (the second pass's are sorted in place).
  std::vector<uint32_t>& ordreTrouvailles = FOrdreTrouvailles;
  ordreTrouvailles.resize(trouvailles.size());
  std::iota(ordreTrouvailles.begin(), ordreTrouvailles.end(), 0u);
  if (FResults.ComparateurParDefaut()) {
    // Each pass found its candidates in rank order, so ordering by level alone
    // (keeping that order among equal levels) gives the default order. The
    // first pass's levels are 1 to 100: counted into their places.
    // Only their positions in the findings are put in order.
    std::vector<uint32_t> compte(102, 0);
    for (size_t k = 0; k < premiers; ++k) ++compte[static_cast<size_t>(101 - trouvailles[k].Niveau)];
    for (size_t v = 1; v < compte.size(); ++v) compte[v] += compte[v - 1];
    for (size_t k = premiers; k-- > 0;)
      ordreTrouvailles[--compte[static_cast<size_t>(101 - trouvailles[k].Niveau)]] = static_cast<uint32_t>(k);
    // The second pass's levels are all below 0.
    std::stable_sort(trouvailles.begin() + static_cast<std::ptrdiff_t>(premiers), trouvailles.end(),
                     [](const TTrouvaille& a, const TTrouvaille& b) { return a.Niveau > b.Niveau; });
  } else {
    // A given comparer sorts the results as found in the candidates' own order, pass by pass.
    auto indice = [this](const TTrouvaille& t) { return FOrdre[t.Indice]; };
    std::sort(trouvailles.begin(), trouvailles.begin() + static_cast<std::ptrdiff_t>(premiers),
              [&](const TTrouvaille& a, const TTrouvaille& b) { return indice(a) < indice(b); });
    std::sort(trouvailles.begin() + static_cast<std::ptrdiff_t>(premiers), trouvailles.end(),
              [&](const TTrouvaille& a, const TTrouvaille& b) { return indice(a) < indice(b); });
  }

  // Made into results, in the slots of the previous ones. The whole text's
  // and the phrase's masks are known by the candidate's length and the
  // phrase's start (-1 for the whole text): one list for each, shared.
  std::unordered_map<uint64_t, TypeListe<int32_t>> masquesPhrase;
  std::vector<int32_t> tamponMasque;
  FResults.Reserve(trouvailles.size());
  for (const uint32_t k : ordreTrouvailles) {
    const TTrouvaille& t = trouvailles[k];
    const uint32_t i = FOrdre[t.Indice];
    TResultInfo& info = FResults.Ajouter();
    info.FObject = FObjets[i];
    info.FMatchLevel = t.Niveau;
    info.FMatchType = t.Type;
    if (FObjetsSeuls) {
      info.FString.clear();
      if (info.FWordMask.Count() != 0) info.FWordMask = TypeListe<int32_t>();
      continue;
    }
    info.FString.assign(FTextes[i]);
    if (t.Masque >= 0) {
      info.FWordMask = masques[static_cast<size_t>(t.Masque)];
      continue;
    }
    const size_t longueur = FDebuts[t.Indice + 1] - FDebuts[t.Indice];
    const uint64_t cleMasque = (static_cast<uint64_t>(longueur) << 32) | static_cast<uint32_t>(t.Debut + 1);
    auto it = masquesPhrase.find(cleMasque);
    if (it == masquesPhrase.end()) {
      tamponMasque.assign(longueur, t.Debut < 0 ? 1 : 0);
      if (t.Debut >= 0)
        std::fill(tamponMasque.begin() + t.Debut,
                  tamponMasque.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(longueur, static_cast<size_t>(t.Debut + t.Longueur))), 1);
      it = masquesPhrase.emplace(cleMasque, TypeListe<int32_t>(tamponMasque)).first;
    }
    info.FWordMask = it->second;
  }
  if (!FResults.ComparateurParDefaut()) FResults.Sort();
  return true;
}
