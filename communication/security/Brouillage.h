// The program's own scrambler: the stored form of logins and passwords
// (Type_LoginChiffre.h, Type_MotDePasseChiffre.h) and of older data.
//
// THIS IS NOT ENCRYPTION. There is no secret key: the keystream is derived
// from a 4-byte seed stored in clear in front of the value, so anyone who has
// this code can unscramble any value. It only keeps values from being read at
// a glance in memory dumps and files. It is kept because values are stored in
// this format; anything that needs protection uses the ciphers of
// Chiffreur.h.
//
// Scrambled value of L clear bytes: the 4-byte seed (little-endian), then the
// clear bytes followed by P - L padding bytes of value P - L, where P is the
// smallest multiple of 16 above L, all scrambled with the seed. An empty value
// gives 20 bytes. The generator's constants (table size and four seed words)
// are part of the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/texts/Chaine.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

using TBytes = std::vector<uint8_t>;

NV_RESOURCESTRING(STamponBrouillageTaillePaire, u"La mémoire tampon de chiffrement doit être de taille paire");
NV_RESOURCESTRING(SErreurDechiffrement, u"Erreur de déchiffrement.");

// Constants of the keystream generator, fixed for every stored value.
inline constexpr int kTailleTableBrouillage = 61;
inline constexpr uint16_t kGraineBrouillage1 = 0x4E56;
inline constexpr uint16_t kGraineBrouillage2 = 0x7A31;
inline constexpr uint16_t kGraineBrouillage3 = 0xC3A5;
inline constexpr uint16_t kGraineBrouillage4 = 0x1F6B;

// Two three-word sub-generators (A2 and B2 are counters) and a table.
struct TypeGenerateurBrouillage {
  uint16_t A0, A1, A2, B0, B1, B2;
  uint16_t Table[kTailleTableBrouillage];

  // Seeds the generator with `nombre` (at least 1) seed bytes.
  void Initialiser(const uint8_t* graine, size_t nombre);
  uint16_t MotSuivant();
};

// Combines `n` bytes with the keystream of the seed; input and output may be
// the same place. An odd `n` raises ERangeError "La mémoire tampon de
// chiffrement doit être de taille paire". Applied twice, restores the input.
void BrouillerTampon(const void* entree, void* sortie, size_t n, const void* graine, size_t longueurGraine);

TBytes ChiffrerOctetsBrouilles(const TBytes& clair);
// False, with an empty result, for a value that is not in the format.
bool TryDechiffrerOctetsBrouilles(const TBytes& valeur, TBytes& clair);
// Raises "Erreur de déchiffrement." for a value that is not in the format.
TBytes DechiffrerOctetsBrouilles(const TBytes& valeur);
// Over the text's UTF-8 bytes.
TBytes ChiffrerTexteBrouille(StringView texte);
bool TryDechiffrerTexteBrouille(const TBytes& valeur, String& texte);
String DechiffrerTexteBrouille(const TBytes& valeur);

// 0 for the same bytes (the same scrambled bytes hold the same value);
// otherwise the two clear texts compared with the user locale's collation
// under the options (coIgnoreCase, coIgnoreNonSpace). Raises "Erreur de
// déchiffrement." for a corrupt value.
int32_t ComparerValeursBrouillees(const TBytes& a, const TBytes& b, TCompareOptions options);

// The older fixed fields: a 4-byte seed and scrambled UTF-16 characters,
// zero-padded. The text stops before the first zero character.
void DechiffrerChampFixe(const void* champ, size_t taille, String& texte);

// The 32-bit comparison-mode code: bit 0 ignore case, bit 1 ignore
// non-spacing characters; the other options are not kept.
uint32_t CodeModeComparaison(TCompareOptions options);
TCompareOptions ModeComparaisonDepuisCode(uint32_t code);

// The run-time library's pseudo-random generator advanced once (randomised
// from the clock while its seed is still zero): the seeds of scrambled values.
uint32_t ValeurAleatoire32();

// Characters up to U+0020 removed at both ends.
String SupprimerBlancsBrouillage(StringView texte);
