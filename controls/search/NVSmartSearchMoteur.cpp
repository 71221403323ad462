#include "controls/search/NVSmartSearchMoteur.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

#include "foundation/texts/Chaine.h"
#include "platform/locale/Locale.h"

namespace {

char16_t MajusculeAsciiSmartSearch(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// What the passes find for one candidate before the results are put in order.
struct TTrouvailleSmartSearch {
  int32_t Niveau;
  uint32_t Indice;  // the candidate's rank among the candidates (the default order among equal levels)
  TMatchType Type;
  int32_t Debut;   // first pass: the phrase's start (0-based), -1 for the whole text
  int32_t Longueur;
  int32_t Masque;  // second pass: index of its mask in the side table, else -1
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
  for (char16_t c : ATexte) {
    if (c >= KCaracteres || FPlis[c].Longueur == 0) return NormaliserSmartSearch(ATexte);
    r.append(FPlis[c].Texte, FPlis[c].Longueur);
  }
  return r;
}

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
  FOrdre.clear();
  FDebuts.clear();
  FTampon.clear();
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
  const TPliageSmartSearch pliage;
  for (int i = 0; i < n; ++i) {
    FTextes.push_back(FItems.Get(i));
    FObjets[static_cast<size_t>(i)] = FItems.GetObject(i);
    FItemsNormalises.push_back(pliage.Plier(FTextes.back()));
  }
  // The default order of results among equal levels, worked out once per set
  // of candidates so that each search finds them in that order.
  // ComparerTexteAscii is the order of the texts with ASCII letters in upper
  // case, character by character, a text before the longer ones it begins:
  // the texts so changed are sorted, end to end in one buffer, by a key of
  // their first sixteen characters first, then the rest; equal texts keep
  // their order by index (as a stable sort would).
  std::vector<uint32_t> ordre(static_cast<size_t>(n));
  {
    size_t totalTextes = 0;
    for (const String& t : FTextes) totalTextes += t.size();
    std::u16string majuscules;
    majuscules.reserve(totalTextes);
    std::vector<size_t> debutsMajuscules(static_cast<size_t>(n) + 1, 0);
    struct TCleTri {
      uint64_t Cle[4];  // the first sixteen characters, 0 past the end
      uint32_t Indice;
    };
    std::vector<TCleTri> cles(static_cast<size_t>(n));
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
      const String& t = FTextes[i];
      TCleTri& cle = cles[i];
      cle = {{0, 0, 0, 0}, static_cast<uint32_t>(i)};
      for (size_t c = 0; c < t.size(); ++c) {
        const char16_t m = MajusculeAsciiSmartSearch(t[c]);
        majuscules += m;
        if (c < 16) cle.Cle[c / 4] |= static_cast<uint64_t>(m) << (16 * (3 - c % 4));
      }
      debutsMajuscules[i + 1] = majuscules.size();
    }
    const std::u16string_view tout(majuscules);
    auto texteMajuscule = [&](uint32_t i) {
      return tout.substr(debutsMajuscules[i], debutsMajuscules[i + 1] - debutsMajuscules[i]);
    };
    std::sort(cles.begin(), cles.end(), [&](const TCleTri& a, const TCleTri& b) {
      for (int k = 0; k < 4; ++k)
        if (a.Cle[k] != b.Cle[k]) return a.Cle[k] < b.Cle[k];
      // Equal keys: the whole texts (a missing character counts as 0 in the key, yet before every character).
      const int c = texteMajuscule(a.Indice).compare(texteMajuscule(b.Indice));
      return c != 0 ? c < 0 : a.Indice < b.Indice;
    });
    for (size_t r = 0; r < cles.size(); ++r) ordre[r] = cles[r].Indice;
  }
  size_t total = 0;
  for (const String& N : FItemsNormalises) total += N.size();
  FTampon.clear();
  FTampon.reserve(total);
  FDebuts.assign(1, 0);
  FDebuts.reserve(ordre.size() + 1);
  for (uint32_t i : ordre) {
    FTampon += FItemsNormalises[i];
    FDebuts.push_back(FTampon.size());
  }
  FOrdre = std::move(ordre);
}

bool TMoteurSmartSearch::Rechercher(StringView ATexte, TypeSearchDepth ADepth, int AMaxResults, int AMinLength) {
  const String texte = Trim(ATexte);
  if (texte.empty() || static_cast<int>(texte.size()) < AMinLength) return false;
  FSearchText = texte;
  FResults.Clear();
  const std::vector<String>& normalises = ItemsNormalises();
  const size_t n = normalises.size();
  const StringView tampon(FTampon);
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
  std::vector<TTrouvailleSmartSearch> trouvailles;
  std::vector<uint8_t> apparies(n, 0);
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
  // First pass: the whole text, then the phrase.
  if (!phrase.empty() && phrase == cle) {
    // The phrase is the key: one scan of all the candidates end to end; the
    // first occurrence inside a candidate is its phrase, and a candidate
    // holding nothing but the phrase equals the key.
    size_t r = 0, depuis = 0;
    const size_t lp = phrase.size();
    while (r < n) {
      const size_t p = tampon.find(phrase, depuis);
      if (p == StringView::npos) break;
      while (FDebuts[r + 1] <= p) ++r;  // the candidate where it starts
      const size_t debut = FDebuts[r], fin = FDebuts[r + 1];
      if (p + lp <= fin) {
        if (p == debut && fin - debut == lp) ajouterEntier(r);
        else ajouterPhrase(r, p - debut);
      }
      // Not inside (it runs over the next one): no later start in this one fits either.
      depuis = fin;
      ++r;
    }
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
    std::vector<uint32_t> essayes;
    const String& premier = mots.front();
    if (!premier.empty()) {
      size_t r = 0, depuis = 0;
      while (r < n) {
        const size_t p = tampon.find(premier, depuis);
        if (p == StringView::npos) break;
        while (FDebuts[r + 1] <= p) ++r;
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

  if (FResults.ComparateurParDefaut()) {
    // Each pass found its candidates in rank order, so ordering by level alone
    // (keeping that order among equal levels) gives the default order. The
    // first pass's levels are 1 to 100: counted into their places.
    std::vector<uint32_t> compte(102, 0);
    for (size_t k = 0; k < premiers; ++k) ++compte[static_cast<size_t>(101 - trouvailles[k].Niveau)];
    for (size_t v = 1; v < compte.size(); ++v) compte[v] += compte[v - 1];
    std::vector<TTrouvailleSmartSearch> ranges(premiers);
    for (size_t k = premiers; k-- > 0;) ranges[--compte[static_cast<size_t>(101 - trouvailles[k].Niveau)]] = trouvailles[k];
    std::copy(ranges.begin(), ranges.end(), trouvailles.begin());
    // The second pass's levels are all below 0.
    std::stable_sort(trouvailles.begin() + static_cast<std::ptrdiff_t>(premiers), trouvailles.end(),
                     [](const TTrouvailleSmartSearch& a, const TTrouvailleSmartSearch& b) { return a.Niveau > b.Niveau; });
  } else {
    // A given comparer sorts the results as found in the candidates' own order, pass by pass.
    auto indice = [this](const TTrouvailleSmartSearch& t) { return FOrdre[t.Indice]; };
    std::sort(trouvailles.begin(), trouvailles.begin() + static_cast<std::ptrdiff_t>(premiers),
              [&](const TTrouvailleSmartSearch& a, const TTrouvailleSmartSearch& b) { return indice(a) < indice(b); });
    std::sort(trouvailles.begin() + static_cast<std::ptrdiff_t>(premiers), trouvailles.end(),
              [&](const TTrouvailleSmartSearch& a, const TTrouvailleSmartSearch& b) { return indice(a) < indice(b); });
  }

  // Made into results, in the slots of the previous ones. The whole text's
  // and the phrase's masks are known by the candidate's length and the
  // phrase's start (-1 for the whole text): one list for each, shared.
  std::unordered_map<uint64_t, TypeListe<int32_t>> masquesPhrase;
  std::vector<int32_t> tamponMasque;
  FResults.Reserve(trouvailles.size());
  for (const TTrouvailleSmartSearch& t : trouvailles) {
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
