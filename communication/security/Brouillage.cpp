/*
 * Scrambles and unscrambles short values by XOR with a keystream grown from a 4-byte seed, and
 * offers that one operation for bytes, texts, comparison and fixed fields. Scrambling draws a
 * seed, pads the bytes and passes them to BrouillerTampon; unscrambling makes the same call with
 * the stored seed, then checks the padding. The text functions are thin layers over the byte
 * functions. Only the seed state is shared between calls, in an atomic; a keystream generator
 * lives for a single buffer.
 */
#include "communication/security/Brouillage.h"

#include <atomic>
#include <chrono>
#include <cstring>

#include "platform/core/Exception.h"
#include "platform/locale/Locale.h"

namespace {

// One step of a sub-generator over three words.
uint16_t Pas(uint16_t& x, uint16_t& y, uint16_t& c) {
  // The sum wraps at 16 bits, the counter moves on at each step, and y takes the sum with its two
  // bytes swapped. With x = 1, y = 2, c = 3 the sum is 6, so x becomes 2, c becomes 4 and y
  // becomes 0x0600.
  uint16_t t = static_cast<uint16_t>(x + y + c);
  ++c;
  x = y;
  y = static_cast<uint16_t>((t << 8) | (t >> 8));
  return y;
}

std::atomic<uint32_t> gGraineAleatoire{0};

}  // namespace

// Mixes each seed byte into four words in turn, with A2 as the counter of every step; B2 stays at
// 1 until MotSuivant uses it. The table is filled last, from the mixed words. The order of these
// steps decides the keystream, so changing it makes stored values unreadable.
void TypeGenerateurBrouillage::Initialiser(const uint8_t* graine, size_t nombre) {
  A0 = kGraineBrouillage1;
  B0 = kGraineBrouillage2;
  A1 = kGraineBrouillage3;
  B1 = kGraineBrouillage4;
  A2 = 0;
  B2 = 1;
  for (size_t i = 0; i < nombre; ++i) {
    const uint16_t c = graine[i];
    uint16_t r = Pas(A0, A1, A2);
    A0 = static_cast<uint16_t>(c + r);
    r = Pas(A0, B1, A2);
    B0 = static_cast<uint16_t>(c + r);
    r = Pas(B0, A1, A2);
    A1 = static_cast<uint16_t>(c + r);
    r = Pas(B0, B1, A2);
    B1 = static_cast<uint16_t>(c + r);
  }
  for (uint16_t& entree : Table) entree = Pas(A0, A1, A2);
}

uint16_t TypeGenerateurBrouillage::MotSuivant() {
  // The B words pick a table slot and the A words refill it, so words leave the table in another
  // order than they entered it.
  const int i = Pas(B0, B1, B2) % kTailleTableBrouillage;
  const uint16_t resultat = Table[i];
  Table[i] = Pas(A0, A1, A2);
  return resultat;
}

void BrouillerTampon(const void* entree, void* sortie, size_t n, const void* graine, size_t longueurGraine) {
  if (n % 2 != 0) throw ERangeError(STamponBrouillageTaillePaire);
  if (n == 0) return;
  TypeGenerateurBrouillage generateur;
  generateur.Initialiser(static_cast<const uint8_t*>(graine), longueurGraine);
  const uint8_t* e = static_cast<const uint8_t*>(entree);
  uint8_t* s = static_cast<uint8_t*>(sortie);
  // Each word is read whole, low byte first, before its two bytes are written, which is what lets
  // input and output be the same buffer.
  for (size_t i = 0; i < n; i += 2) {
    uint16_t mot = static_cast<uint16_t>(e[i] | (e[i + 1] << 8));
    mot ^= generateur.MotSuivant();
    s[i] = static_cast<uint8_t>(mot);
    s[i + 1] = static_cast<uint8_t>(mot >> 8);
  }
}

TBytes ChiffrerOctetsBrouilles(const TBytes& clair) {
  const size_t l = clair.size();
  // Goes to the next multiple of 16 and leaves at least one padding byte: 5 gives 16 with 11 bytes
  // of padding, 16 gives 32 with 16. The vector starts filled with the padding value, so only the
  // seed and the clear bytes are copied over it.
  const size_t p = (l | 15) + 1;
  TBytes valeur(4 + p, static_cast<uint8_t>(p - l));
  const uint32_t graine = ValeurAleatoire32();
  for (int k = 0; k < 4; ++k) valeur[k] = static_cast<uint8_t>(graine >> (8 * k));
  if (l) std::memcpy(valeur.data() + 4, clair.data(), l);
  BrouillerTampon(valeur.data() + 4, valeur.data() + 4, p, valeur.data(), 4);
  return valeur;
}

bool TryDechiffrerOctetsBrouilles(const TBytes& valeur, TBytes& clair) {
  clair.clear();
  if (valeur.size() <= 4 || (valeur.size() - 4) % 16 != 0) return false;
  const size_t p = valeur.size() - 4;
  TBytes donnees(p);
  BrouillerTampon(valeur.data() + 4, donnees.data(), p, valeur.data(), 4);
  const uint8_t b = donnees.back();
  if (b < 1 || b > 16) return false;
  for (size_t i = p - b; i < p; ++i)
    if (donnees[i] != b) return false;
  donnees.resize(p - b);
  clair = std::move(donnees);
  return true;
}

TBytes DechiffrerOctetsBrouilles(const TBytes& valeur) {
  TBytes clair;
  if (!TryDechiffrerOctetsBrouilles(valeur, clair)) throw Exception(SErreurDechiffrement);
  return clair;
}

TBytes ChiffrerTexteBrouille(StringView texte) {
  std::string utf8 = ToUtf8(texte);
  return ChiffrerOctetsBrouilles(TBytes(utf8.begin(), utf8.end()));
}

bool TryDechiffrerTexteBrouille(const TBytes& valeur, String& texte) {
  TBytes clair;
  texte.clear();
  if (!TryDechiffrerOctetsBrouilles(valeur, clair)) return false;
  texte = FromUtf8(std::string_view(reinterpret_cast<const char*>(clair.data()), clair.size()));
  return true;
}

String DechiffrerTexteBrouille(const TBytes& valeur) {
  String texte;
  if (!TryDechiffrerTexteBrouille(valeur, texte)) throw Exception(SErreurDechiffrement);
  return texte;
}

int32_t ComparerValeursBrouillees(const TBytes& a, const TBytes& b, TCompareOptions options) {
  // Equal bytes return before any unscrambling, so a corrupt value compared with itself gives 0
  // and raises nothing.
  if (&a == &b || a == b) return 0;
  String ta = DechiffrerTexteBrouille(a);
  String tb = DechiffrerTexteBrouille(b);
  if (options.Contient(coIgnoreNonSpace)) {
    ta = RemoveDiacritics(ta);
    tb = RemoveDiacritics(tb);
  }
  int r = CompareStringLocale(ta, tb, options.Contient(coIgnoreCase));
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

void DechiffrerChampFixe(const void* champ, size_t taille, String& texte) {
  texte.clear();
  if (taille <= 4) return;
  const uint8_t* octets = static_cast<const uint8_t*>(champ);
  TBytes clair(taille - 4);
  BrouillerTampon(octets + 4, clair.data(), clair.size(), octets, 4);
  for (size_t i = 0; i + 1 < clair.size(); i += 2) {
    char16_t c = static_cast<char16_t>(clair[i] | (clair[i + 1] << 8));
    if (c == 0) break;
    texte += c;
  }
}

uint32_t CodeModeComparaison(TCompareOptions options) {
  uint32_t code = 0;
  if (options.Contient(coIgnoreCase)) code |= 1;
  if (options.Contient(coIgnoreNonSpace)) code |= 2;
  return code;
}

TCompareOptions ModeComparaisonDepuisCode(uint32_t code) {
  TCompareOptions options;
  if (code & 1) options.Bits |= static_cast<uint16_t>(1u << coIgnoreCase);
  if (code & 2) options.Bits |= static_cast<uint16_t>(1u << coIgnoreNonSpace);
  return options;
}

uint32_t ValeurAleatoire32() {
  uint32_t graine = gGraineAleatoire.load(std::memory_order_relaxed);
  uint32_t suivante;
  // A failed exchange reloads graine, so the loop starts again from the value another thread has
  // just stored.
  do {
    uint32_t depart = graine;
    if (depart == 0)
      depart = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                     std::chrono::system_clock::now().time_since_epoch().count());
    suivante = depart * 0x08088405u + 1u;  // the class library's generator
  } while (!gGraineAleatoire.compare_exchange_weak(graine, suivante, std::memory_order_relaxed));
  return suivante;
}

String SupprimerBlancsBrouillage(StringView texte) {
  size_t debut = 0, fin = texte.size();
  while (debut < fin && texte[debut] <= u' ') ++debut;
  while (fin > debut && texte[fin - 1] <= u' ') --fin;
  return String(texte.substr(debut, fin - debut));
}
