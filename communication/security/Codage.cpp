/*
 * Builds random passwords from character classes and checks candidate passwords against the same
 * classes. GetRandomString takes one of two paths: without a mandatory class it draws from a
 * single pooled alphabet, otherwise it draws a class and then a character of it. Both paths draw
 * through TirerIndex and may return fewer characters than asked when alphabets or maxima run out.
 * VerifierString works apart from generation, with the wider checking alphabets.
 */
#include "communication/security/Codage.h"

#include <algorithm>

#include "communication/security/Chiffreur.h"
#include "platform/locale/Locale.h"

namespace {

// The order matters: GetRandomString appends the mandatory classes still missing in this order.
// The values also index the arrays of five below, so a sixth class needs those sizes changed too.
constexpr TypePwdChar kClasses[] = {tcNum, tcLet, tcMin, tcMaj, tcSpe};

StringView AlphabetGeneration(TypePwdChar c) {
  switch (c) {
    case tcNum: return u"23456789";
    case tcLet: return u"abcdefghjkmnpqrstuvwxyzABCDEFGHJKMNPQRSTUVWXYZ";
    case tcMin: return u"abcdefghjkmnpqrstuvwxyz";
    case tcMaj: return u"ABCDEFGHJKMNPQRSTUVWXYZ";
    case tcSpe: return u"&$*%!?#@+=";
  }
  return {};
}

StringView AlphabetVerification(TypePwdChar c) {
  switch (c) {
    case tcNum: return u"0123456789";
    case tcLet: return u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    case tcMin: return u"abcdefghijklmnopqrstuvwxyz";
    case tcMaj: return u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // tcSpe has no list: VerifierString counts as special whatever the other lists do not hold.
    default: return {};
  }
}

// A uniform integer in 0..n-1 from the system's cryptographic generator.
size_t TirerIndex(size_t n) {
  // Rejects the top of the 32-bit range so that the modulo stays uniform. For n = 10 the limit is
  // 4294967289, which leaves 4294967290 values, a multiple of 10; for n = 8 nothing is rejected.
  // `n` must not be 0.
  const uint32_t limite = UINT32_MAX - (UINT32_MAX % static_cast<uint32_t>(n) + 1) % static_cast<uint32_t>(n);
  uint32_t v;
  do {
    GenererOctetsAleatoires(&v, sizeof v);
  } while (v > limite);
  return v % n;
}

// The classes whose generation alphabet holds `c`, among `classes`.
std::vector<TypePwdChar> ClassesDuCaractere(char16_t c, const std::vector<TypePwdChar>& classes) {
  std::vector<TypePwdChar> r;
  for (TypePwdChar k : classes)
    if (AlphabetGeneration(k).find(c) != StringView::npos) r.push_back(k);
  return r;
}

String SansClassesObligatoires(int32_t nombre, bool sansRepetition, TypesPwdChar possibles,
                               const TypeOccurencesPwdChar& maxima) {
  String alphabet;
  std::vector<TypePwdChar> choisies;
  TypeOccurencesPwdChar restants = maxima;
  for (TypePwdChar k : kClasses) {
    if (!possibles.Contains(k) || restants[k] == 0) continue;
    alphabet += AlphabetGeneration(k);
    choisies.push_back(k);
  }
  String resultat;
  while (static_cast<int32_t>(resultat.size()) < nombre && !alphabet.empty()) {
    const size_t i = TirerIndex(alphabet.size());
    const char16_t c = alphabet[i];
    resultat += c;
    if (sansRepetition) alphabet.erase(i, 1);
    // A class at its maximum gives no more characters.
    for (TypePwdChar k : ClassesDuCaractere(c, choisies)) {
      // A negative count means no limit. A letter counts against tcLet and against its own case
      // when both were chosen, so either maximum can take it out of the alphabet.
      if (restants[k] < 0) continue;
      if (--restants[k] == 0)
        std::erase_if(alphabet, [&](char16_t x) { return AlphabetGeneration(k).find(x) != StringView::npos; });
    }
  }
  return resultat;
}

}  // namespace

TypeOccurencesPwdChar SansLimitePwdChar() {
  TypeOccurencesPwdChar r;
  for (TypePwdChar k : kClasses) r[k] = -1;
  return r;
}

String TCustomCodage::GetRandomString(int32_t nombre, bool sansRepetition, TypesPwdChar possibles,
                                      TypesPwdChar obligatoires) {
  return GetRandomString(nombre, sansRepetition, possibles, obligatoires, SansLimitePwdChar());
}

String TCustomCodage::GetRandomString(int32_t nombre, bool sansRepetition, TypesPwdChar possibles,
                                      TypesPwdChar obligatoires, const TypeOccurencesPwdChar& occurencesMax) {
  if (obligatoires.Empty()) return SansClassesObligatoires(nombre, sansRepetition, possibles, occurencesMax);

  String alphabets[5];
  TypeOccurencesPwdChar maxima = occurencesMax;
  std::vector<TypePwdChar> listeObligatoires, disponibles;
  TypesPwdChar insatisfaites;
  for (TypePwdChar k : kClasses) {
    alphabets[k] = String(AlphabetGeneration(k));
    if (maxima[k] == 0) continue;  // kept out of the string
    if (obligatoires.Contains(k)) {
      listeObligatoires.push_back(k);
      insatisfaites.Include(k);
    }
    // Each class of `listeObligatoires` is also in `disponibles`, and both lists are pruned
    // together, so the draw below never meets an empty list.
    if (obligatoires.Contains(k) || possibles.Contains(k)) disponibles.push_back(k);
  }
  auto retirer = [](std::vector<TypePwdChar>& liste, TypePwdChar k) { std::erase(liste, k); };

  String resultat;
  while (static_cast<int32_t>(resultat.size()) < nombre && !listeObligatoires.empty()) {
    int32_t manquantes = 0;
    for (TypePwdChar k : kClasses)
      if (insatisfaites.Contains(k)) ++manquantes;
    // As many places remain as classes are missing: with 8 characters asked and tcNum and tcMaj
    // undrawn after 6, a digit then a capital fill the end. An undrawn class still has its full
    // alphabet to index.
    if (manquantes == nombre - static_cast<int32_t>(resultat.size())) {
      for (TypePwdChar k : kClasses)
        if (insatisfaites.Contains(k)) resultat += alphabets[k][TirerIndex(alphabets[k].size())];
      break;
    }
    const TypePwdChar k = disponibles[TirerIndex(disponibles.size())];
    const size_t i = TirerIndex(alphabets[k].size());
    resultat += alphabets[k][i];
    // Only a draw of the class itself satisfies it: a lower-case letter drawn through tcLet leaves
    // tcMin missing.
    insatisfaites.Exclude(k);
    if (maxima[k] != -1 && --maxima[k] == 0) {
      retirer(listeObligatoires, k);
      retirer(disponibles, k);
    } else if (sansRepetition) {
      alphabets[k].erase(i, 1);
      if (alphabets[k].empty()) {
        retirer(listeObligatoires, k);
        retirer(disponibles, k);
      }
    }
  }
  return resultat;
}

bool TCustomCodage::VerifierString(StringView texte, int32_t minimum, bool sansRepetition, TypesPwdChar obligatoires,
                                   const std::vector<String>& chainesInterdites, const TypeOccurencesPwdChar& limites,
                                   TypesPwdChar& typesManquants, bool& tropCourt, bool& repetitions, bool& chaines) {
  typesManquants = {};
  tropCourt = repetitions = chaines = false;
  if (sansRepetition)
    for (size_t i = 0; i + 1 < texte.size() && !repetitions; ++i)
      if (texte.find(texte[i], i + 1) != StringView::npos) repetitions = true;
  tropCourt = static_cast<int32_t>(texte.size()) < minimum;

  int32_t comptes[5] = {};
  for (char16_t c : texte) {
    bool classe = false;
    // A letter counts twice, in tcLet and in its case: "aB3" gives tcNum 1, tcLet 2, tcMin 1 and
    // tcMaj 1.
    for (TypePwdChar k : {tcNum, tcLet, tcMin, tcMaj})
      if (AlphabetVerification(k).find(c) != StringView::npos) {
        ++comptes[k];
        classe = true;
      }
    if (!classe) ++comptes[tcSpe];
  }
  for (TypePwdChar k : kClasses)
    if ((comptes[k] == 0 && obligatoires.Contains(k)) || (limites[k] != -1 && comptes[k] > limites[k]))
      typesManquants.Include(k);

  const String minuscule = LowerCaseLocale(texte);
  for (const String& interdite : chainesInterdites)
    if (minuscule == LowerCaseLocale(interdite)) {
      chaines = true;
      break;
    }
  return typesManquants.Empty() && !tropCourt && !repetitions && !chaines;
}
