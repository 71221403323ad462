/*
 * Gives hooks neutral defaults (changes accepted, notices ignored, no key made unique), packs the
 * start of a text into a sortable 64-bit value, and names an index with its key.
 */
#include "database/articles/HookXi.h"

TSauvegardeHookXi::~TSauvegardeHookXi() = default;
TCleIndex::~TCleIndex() = default;

bool THookXi::AccepteAjout(uint32_t, const void*) { return true; }
void THookXi::ApresAjout(uint32_t) {}
bool THookXi::AccepteModification(uint32_t, const void*, const void*) { return true; }
void THookXi::ApresModification(uint32_t) {}
bool THookXi::AccepteSuppression(std::span<const uint32_t>) { return true; }
void THookXi::AvantSuppression(std::span<const uint32_t>) {}
void THookXi::ApresSuppression(std::span<const uint32_t>) {}
void THookXi::SurVidage() {}
void THookXi::ApresRestauration(uint32_t, const void*) {}
// One value for every content makes each comparison a tie, which cannot contradict the comparer.
uint64_t TCleIndex::Abreger(const void*) const { return 0; }

uint64_t AbregerTexte(StringView texte) {
  // Past a saturated code unit, two texts equal so far may differ in either
  // direction: what follows cannot count.
  uint64_t abrege = 0;
  const size_t n = texte.size() < 8 ? texte.size() : 8;
  size_t i = 0;
  for (; i < n; ++i) {
    const char16_t c = texte[i];
    abrege = (abrege << 8) | (c < 255 ? c : 255u);
    // The break skips the loop's increment, so i advances here to count the saturated byte: "A"
    // then U+0153 gives 0x41FF with i = 2, shifted 48 bits to 0x41FF000000000000.
    if (c >= 255) {
      ++i;
      break;
    }
  }
  // An empty text abbreviates to 0: a shift by 64 bits would be undefined.
  return i == 0 ? 0 : abrege << (8 * (8 - i));
}
bool THookXi::RendreCleUnique(void*) { return false; }
void THookXi::DebutChargement(int32_t) {}
void THookXi::FinChargement() {}
String THookXi::ToString() const { return ClassNameOf(typeid(*this)); }

// Moving the pointer leaves the key object in place, so a comparer whose context refers to it
// stays valid.
TIndexXi::TIndexXi(TCustomXi* table, std::unique_ptr<TCleIndex> cle, TComparateurContenu_ comparateur)
    : THookXi(table), FCle(std::move(cle)), FComparateur(comparateur) {}

TIndexXi::~TIndexXi() = default;

String TIndexXi::ToString() const {
  String texte = ClassNameOf(typeid(*this));
  if (FCle) texte += u" " + FCle->ToString();
  return texte;
}
