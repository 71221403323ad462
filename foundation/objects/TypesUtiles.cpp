/*
 * Builds string and integer arrays from value lists, copies string arrays element by element, and
 * joins strings into one text.
 */
#include "foundation/objects/TypesUtiles.h"

std::vector<String> TableauDeChaines(std::initializer_list<String> valeurs) { return std::vector<String>(valeurs); }

std::vector<uint32_t> TableauDeCardinaux(std::initializer_list<uint32_t> valeurs) {
  return std::vector<uint32_t>(valeurs);
}

std::vector<String> CopierTableauChaines(const std::vector<String>& tableau) {
  std::vector<String> copie;
  copie.reserve(tableau.size());
  for (const String& s : tableau) copie.emplace_back(s.data(), s.size());
  return copie;
}

String JoindreNonVides(std::span<const String> chaines, StringView separateur) {
  String r;
  for (const String& s : chaines) {
    if (s.empty()) continue;
    // Testing the result, not the index, keeps skipped strings from leaving a separator: "", "a",
    // "", "b" with "," gives "a,b".
    if (!r.empty()) r += separateur;
    r += s;
  }
  return r;
}
