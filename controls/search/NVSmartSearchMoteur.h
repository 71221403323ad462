// The matching engine of the smart search edit: the candidates (strings with
// an object each), their normalised form (upper case of the user's locale,
// accents removed), and the ranked search over them. Matching ignores case
// and accents and accepts the searched words in any order:
// - the whole normalised candidate equal to the key: mtPerfect, level 100
//   (99 when the candidate's own text differs from the key);
// - the words, joined by single blanks, found as one phrase at position p
//   (from 1): mtMediumPos, level 50 - p (a phrase at 50 or further is left to
//   the second pass);
// - otherwise, with a depth other than sdExactContains and fewer results than
//   the maximum so far: every word placed in turn (in order from the previous
//   one, else, with sdPosIndependant, at any occurrence still free): mtLow,
//   level -S (S the sum of the words' positions), -50 - S out of order.
// Each result carries a word mask: one entry per character of the normalised
// candidate, 1 where a searched word matched. No window here: the drop-down
// of the search edit draws what this finds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/containers/GenericsListe.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "platform/loop/StringList.h"

NV_ENUM(TMatchType, mtPerfect, mtMediumPos, mtLow);

// How far matching goes (the search edit's SearchDepth).
NV_ENUM(TypeSearchDepth, sdExactContains, sdPosDependant, sdPosIndependant, sdCustom);

struct TResultInfo {
  TObject* FObject = nullptr;  // the candidate's object, not owned
  String FString;              // the candidate's own text
  int32_t FMatchLevel = 0;     // higher ranks first
  TMatchType FMatchType = mtLow;
  TypeListe<int32_t> FWordMask;  // per character of the normalised candidate
};

// The ranked results: a list of TResultInfo sorted by the comparer given at
// creation (negative: the first ranks before the second).
class TSearchResults {
 public:
  using TComparateur = std::function<int(const TResultInfo& A, const TResultInfo& B)>;

  // Without a comparer: the default one.
  explicit TSearchResults(TComparateur AComparateur = {});

  // Level descending, then the text ascending, ASCII letters compared without case.
  static int ComparerParDefaut(const TResultInfo& A, const TResultInfo& B);
  bool ComparateurParDefaut() const { return FParDefaut; }

  int Count() const { return static_cast<int>(FNombre); }
  const TResultInfo& operator[](int AIndex) const;
  const TResultInfo& Items(int AIndex) const { return (*this)[AIndex]; }
  void Add(TResultInfo AInfo) { Ajouter() = std::move(AInfo); }
  // Empties the list; the items' storage stays for the next search, whose
  // results then reuse it rather than allocating one text per result.
  void Clear() { FNombre = 0; }
  void Reserve(size_t ANombre) { FItems.reserve(ANombre); }
  // Reserves and builds ANombre spare slots at once, so that the first search
  // to fill them neither builds them nor meets their memory for the first time.
  void PreparerEmplacements(size_t ANombre) {
    if (FItems.size() < ANombre) FItems.resize(ANombre);
  }
  // A new last item to fill in: a former item's slot (its texts and mask
  // keep their storage) or a new empty one.
  TResultInfo& Ajouter();
  // Sorts by the comparer (equal items keep their order).
  void Sort();

  std::vector<TResultInfo>::const_iterator begin() const { return FItems.begin(); }
  std::vector<TResultInfo>::const_iterator end() const { return FItems.begin() + static_cast<std::ptrdiff_t>(FNombre); }

 private:
  TComparateur FComparateur;
  bool FParDefaut = true;
  std::vector<TResultInfo> FItems;  // the first FNombre are the results, the others spare slots
  size_t FNombre = 0;
};

// ASCII-only case-insensitive comparison, as the class library's CompareText:
// <0, 0 or >0.
int ComparerTexteAscii(StringView A, StringView B);

// Where AMotif starts in ATexte from ADepuis on, as StringView::find (npos:
// nowhere), its first characters compared several at a time (long texts).
size_t TrouverSmartSearch(StringView ATexte, StringView AMotif, size_t ADepuis);

// Indices of ATextes in the order of ComparerTexteAscii, equal texts by
// index (as a stable sort would leave them).
std::vector<uint32_t> OrdreTextesSmartSearch(const std::vector<String>& ATextes);

// The search text cut into words: blanks and control characters separate
// them (several count as one), a word between double quotes keeps its blanks
// ("" inside stands for one quote).
std::vector<String> DecouperMotsRecherche(StringView ATexte);

// A text as the engine compares it: upper case of the user's locale, accents removed.
String NormaliserSmartSearch(StringView ATexte);

// NormaliserSmartSearch for many texts at once (the candidates): a text made
// only of the first Latin characters folds one character at a time, through
// a table worked out once with NormaliserSmartSearch itself in the current
// locale (only characters that fold alone into plain ASCII are taken: such
// texts fold the same whole or piecewise); any other text goes through
// NormaliserSmartSearch.
class TPliageSmartSearch {
 public:
  TPliageSmartSearch();
  String Plier(StringView ATexte) const;
  // The folded text appended to ADestination.
  void PlierDans(StringView ATexte, String& ADestination) const;

 private:
  static constexpr size_t KCaracteres = 0x250;
  struct TPli {
    uint8_t Longueur;  // 0: not in the table
    char16_t Texte[3];
  };
  TPli FPlis[KCaracteres];
};

class TMoteurSmartSearch {
 public:
  TMoteurSmartSearch();

  // The candidates. Every change through these empties the normalised cache;
  // changes made straight on Items() must be followed by InvaliderNormalises.
  TStringList& Items();
  void BeginUpdate();
  void EndUpdate();
  void Clear();
  int AddItem(StringView AString, TObject* AObject);
  void InvaliderNormalises();
  // All the candidates at once, their texts moved in rather than copied, and
  // normalised at once (a caller with many rows in hand): Items() gives them
  // as a list only when asked. AObjets holds one object per text.
  void DefinirCandidats(std::vector<String> ATextes, std::vector<TObject*> AObjets);
  int NombreCandidats() const { return FItemsEnAttente ? static_cast<int>(FTextes.size()) : FItems.Count(); }

  // The search of a text (already trimmed by the caller or not): fills
  // Results() and answers whether a search ran (false: the text is empty or
  // shorter than AMinLength after trimming, and the results are left as they
  // were). AMaxResults bounds nothing but decides whether the second pass runs.
  bool Rechercher(StringView ATexte, TypeSearchDepth ADepth, int AMaxResults, int AMinLength);

  // Results with their object, level and kind only, no text nor word mask:
  // for a caller that wants to know which candidates match, not to show them
  // (a given comparer then sees empty texts).
  void SetObjetsSeuls(bool AObjetsSeuls) { FObjetsSeuls = AObjetsSeuls; }
  bool ObjetsSeuls() const { return FObjetsSeuls; }

  const TSearchResults& Results() const { return FResults; }
  TSearchResults& Results() { return FResults; }
  // The trimmed text last searched.
  const String& SearchText() const { return FSearchText; }
  void SetSearchText(StringView ATexte) { FSearchText = String(ATexte); }
  // The normalised candidates (rebuilt here when stale; as a list, made only when asked).
  const std::vector<String>& ItemsNormalises();
  bool NormalisesValides() const {
    return NombreCandidats() == 0 || FDebuts.size() == static_cast<size_t>(NombreCandidats()) + 1;
  }

 private:
  void ReconstruireNormalises();
  // The candidates given by DefinirCandidats copied into FItems, before anything reads or changes it.
  void RemplirItems();

  // What the passes find for one candidate before the results are put in order.
  struct TTrouvaille {
    int32_t Niveau;
    uint32_t Indice;  // the candidate's rank among the candidates (the default order among equal levels)
    TMatchType Type;
    int32_t Debut;  // first pass: the phrase's start (0-based), -1 for the whole text
    int32_t Longueur;
    int32_t Masque;  // second pass: index of its mask in the side table, else -1
  };

  TStringList FItems;
  // The candidates are FTextes and FObjets, not yet in FItems (DefinirCandidats).
  bool FItemsEnAttente = false;
  std::vector<String> FItemsNormalises;
  std::vector<String> FTextes;           // the candidates' own texts and objects, read once per rebuild
  std::vector<TObject*> FObjets;
  // The normalised candidates in the order of their ranks (by
  // ComparerTexteAscii of their own texts), end to end in one
  // text: the candidate of rank r is FTampon[FDebuts[r], FDebuts[r + 1]) and
  // FOrdre[r] its index. The passes walk them in that order, so that what
  // they find is already in the default order among equal levels.
  std::vector<uint32_t> FOrdre;
  std::vector<size_t> FDebuts;
  String FTampon;
  // A search's working lists, kept from one search to the next (no fresh memory at each keystroke).
  std::vector<TTrouvaille> FTrouvailles;
  std::vector<uint32_t> FOrdreTrouvailles;
  std::vector<uint8_t> FApparies;
  std::vector<uint32_t> FEssayes;
  TSearchResults FResults;
  String FSearchText;
  bool FObjetsSeuls = false;
};
