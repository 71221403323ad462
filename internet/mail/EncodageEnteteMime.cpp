/*
 * Turns a header line with characters outside ASCII into RFC 2047 text, choosing which pieces to
 * encode so that the line stays short. EncoderEntete cuts the UTF-8 bytes at blanks, CreerMorceau
 * prepares both forms of each piece, and TRechercheEncodage works on one flag per piece, true
 * meaning encoded. The search starts from the pieces that must be encoded and only turns further
 * flags on, so it ends. The final flags decide where the word delimiters are written.
 */
#include "internet/mail/EncodageEnteteMime.h"

#include <map>
#include <string>

namespace {

// Longueur counts with these two sizes while EncoderEntete writes the delimiters as literals, so
// they must change together.
constexpr int32_t kTailleDebutMotEncode = 10;  // "=?utf-8?Q?"
constexpr int32_t kTailleFinMotEncode = 2;     // "?="
constexpr size_t kMaxIntervallesRechercheExhaustive = 12;

bool EstBlanc(uint8_t c) { return c == ' ' || c == '\t'; }

// Any other byte becomes "=XX": "=", "?" and "_" have a meaning inside a Q word, and a blank would
// cut the word in two.
bool EstCopieTelleQuelle(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '*' ||
         c == '+' || c == '-' || c == '/';
}

// The encoded state of each piece.
using TypeChoix = std::vector<bool>;

class TRechercheEncodage {
 public:
  TRechercheEncodage(const std::vector<TypeMorceauEnteteMime>& AMorceaux, bool AGuillemetsAparies)
      : FMorceaux(AMorceaux), FGuillemetsAparies(AGuillemetsAparies) {}

  TypeChoix ChoixInitial() const {
    TypeChoix choix(FMorceaux.size());
    for (size_t i = 0; i < FMorceaux.size(); ++i) choix[i] = FMorceaux[i].ContientUnCaractereEtendu;
    AppliquerRegleGuillemets(choix);
    return choix;
  }

  // The 12 delimiter characters are charged to the first piece of an encoded run. For "é a é", two
  // words and a plain gap make 18 + 3 + 18 = 39; with the gap merged, one word makes 12 + 6 + 7 +
  // 6 = 31.
  int64_t Longueur(const TypeChoix& AChoix) const {
    int64_t longueur = 0;
    for (size_t i = 0; i < FMorceaux.size(); ++i) {
      if (AChoix[i]) {
        longueur += FMorceaux[i].TailleValeurEncodee;
        if (i == 0 || !AChoix[i - 1]) longueur += kTailleDebutMotEncode + kTailleFinMotEncode;
      } else {
        longueur += FMorceaux[i].TailleValeur;
      }
    }
    return longueur;
  }

  // The gaps: [first, last] ranges of plain pieces between two encoded runs.
  std::vector<std::pair<size_t, size_t>> Intervalles(const TypeChoix& AChoix) const {
    std::vector<std::pair<size_t, size_t>> r;
    bool runVu = false;
    for (size_t i = 0; i < AChoix.size(); ++i) {
      if (AChoix[i]) {
        runVu = true;
        continue;
      }
      size_t fin = i;
      while (fin + 1 < AChoix.size() && !AChoix[fin + 1]) ++fin;
      // Plain pieces before the first run or after the last are no gap: encoding them would remove
      // no pair of delimiters.
      if (runVu && fin + 1 < AChoix.size()) r.emplace_back(i, fin);
      i = fin;
    }
    return r;
  }

  TypeChoix Fusionner(const TypeChoix& AChoix, std::pair<size_t, size_t> AIntervalle) const {
    TypeChoix r = AChoix;
    for (size_t i = AIntervalle.first; i <= AIntervalle.second; ++i) r[i] = true;
    // A quote inside the merged gap can force pieces elsewhere to be encoded, so one merge may
    // change other gaps.
    AppliquerRegleGuillemets(r);
    return r;
  }

  // Every gap tried, each candidate improved in turn, the strictly shorter kept.
  TypeChoix Ameliorer(const TypeChoix& AChoix) {
    // Different merge orders reach the same choice, which is weighed once. The recursion ends
    // because each merge encodes at least one more piece.
    if (auto it = FDejaVus.find(AChoix); it != FDejaVus.end()) return it->second;
    TypeChoix meilleur = AChoix;
    int64_t longueurMeilleur = Longueur(AChoix);
    for (const auto& intervalle : Intervalles(AChoix)) {
      TypeChoix candidat = Ameliorer(Fusionner(AChoix, intervalle));
      const int64_t longueur = Longueur(candidat);
      // On a tie the plainer choice stays: a lone gap with six escaped bytes costs 12 characters,
      // saves 12, and is left plain.
      if (longueur < longueurMeilleur) {
        meilleur = std::move(candidat);
        longueurMeilleur = longueur;
      }
    }
    FDejaVus.emplace(AChoix, meilleur);
    return meilleur;
  }

  // The exhaustive search's outcome when gaps do not interact: while some gap
  // would shorten the line, merge the first gap that does not lengthen it.
  TypeChoix AmeliorerLineaire(TypeChoix AChoix) const {
    for (;;) {
      const int64_t longueur = Longueur(AChoix);
      bool raccourcit = false;
      std::vector<TypeChoix> candidats;
      for (const auto& intervalle : Intervalles(AChoix)) {
        candidats.push_back(Fusionner(AChoix, intervalle));
        if (Longueur(candidats.back()) < longueur) raccourcit = true;
      }
      // Past this test at least one candidate is shorter, so the loop below finds one to take and
      // each turn encodes more pieces.
      if (!raccourcit) return AChoix;
      for (auto& candidat : candidats)
        if (Longueur(candidat) <= longueur) {
          AChoix = std::move(candidat);
          break;
        }
    }
  }

 private:
  // One encoded quote forces every piece with a quote or parenthesis to be encoded; parentheses
  // alone never start this. In a quoted name such as "é b", the first piece is encoded for its
  // accent and holds the opening quote, so the last piece, with the closing quote, follows.
  void AppliquerRegleGuillemets(TypeChoix& AChoix) const {
    if (!FGuillemetsAparies) return;
    bool guillemetEncode = false;
    for (size_t i = 0; i < FMorceaux.size(); ++i)
      if (AChoix[i] && FMorceaux[i].ContientUnGuillemet) guillemetEncode = true;
    if (!guillemetEncode) return;
    for (size_t i = 0; i < FMorceaux.size(); ++i)
      if (FMorceaux[i].ContientUnGuillemet || FMorceaux[i].ContientUneParenthese) AChoix[i] = true;
  }

  const std::vector<TypeMorceauEnteteMime>& FMorceaux;
  bool FGuillemetsAparies;
  std::map<TypeChoix, TypeChoix> FDejaVus;
};

TypeMorceauEnteteMime CreerMorceau(const uint8_t* ADebut, size_t ATaille, bool AGuillemetsAparies) {
  static const char hexa[] = "0123456789ABCDEF";
  TypeMorceauEnteteMime m;
  m.Valeur.assign(ADebut, ADebut + ATaille);
  for (uint8_t c : m.Valeur) {
    if (EstCopieTelleQuelle(c)) {
      m.ValeurEncodee.push_back(c);
    } else {
      m.ValeurEncodee.push_back('=');
      m.ValeurEncodee.push_back(static_cast<uint8_t>(hexa[c >> 4]));
      m.ValeurEncodee.push_back(static_cast<uint8_t>(hexa[c & 15]));
    }
    if (c >= 128) m.ContientUnCaractereEtendu = true;
    if (AGuillemetsAparies && c == '"') m.ContientUnGuillemet = true;
    if (AGuillemetsAparies && (c == '(' || c == ')')) m.ContientUneParenthese = true;
  }
  m.TailleValeur = static_cast<int32_t>(m.Valeur.size());
  m.TailleValeurEncodee = static_cast<int32_t>(m.ValeurEncodee.size());
  return m;
}

}  // namespace

String TEncodageEnteteMime::EncoderEntete(StringView AEntete, bool AGuillemetsAparies) {
  bool ascii = true;
  for (char16_t c : AEntete)
    if (c >= 128) ascii = false;
  if (ascii) return String(AEntete);

  const std::string utf8 = ToUtf8(AEntete);
  const auto* octets = reinterpret_cast<const uint8_t*>(utf8.data());
  std::vector<TypeMorceauEnteteMime> morceaux;
  // A blank is a single byte below 128, never part of a longer UTF-8 sequence, so no cut splits a
  // character.
  for (size_t i = 0; i < utf8.size();) {
    const bool blanc = EstBlanc(octets[i]);
    size_t fin = i;
    while (fin < utf8.size() && EstBlanc(octets[fin]) == blanc) ++fin;
    morceaux.push_back(CreerMorceau(octets + i, fin - i, AGuillemetsAparies));
    i = fin;
  }

  TRechercheEncodage recherche(morceaux, AGuillemetsAparies);
  TypeChoix choix = recherche.ChoixInitial();
  choix = recherche.Intervalles(choix).size() <= kMaxIntervallesRechercheExhaustive
              ? recherche.Ameliorer(choix)
              : recherche.AmeliorerLineaire(choix);

  std::string sortie;
  for (size_t i = 0; i < morceaux.size(); ++i) {
    const bool debutRun = choix[i] && (i == 0 || !choix[i - 1]);
    const bool finRun = !choix[i] && i > 0 && choix[i - 1];
    if (debutRun) sortie += "=?utf-8?Q?";
    // The closing delimiter goes before the plain piece that follows the run; a run reaching the
    // end is closed after the loop.
    if (finRun) sortie += "?=";
    const TBytes& valeur = choix[i] ? morceaux[i].ValeurEncodee : morceaux[i].Valeur;
    sortie.append(valeur.begin(), valeur.end());
  }
  if (!choix.empty() && choix.back()) sortie += "?=";
  // Bytes above 127 sit in encoded pieces, so the output is pure ASCII and each byte gives one
  // character.
  return FromLatin1(sortie);
}
