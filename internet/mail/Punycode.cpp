/*
 * Writes non-ASCII labels in Punycode. EnAsciiIdna lower-cases the text, splits it at each "." and
 * passes labels holding a non-ASCII character to EncoderPunycode, which reads code points, copies
 * the ASCII ones and encodes the others as variable-length numbers. The bias is adapted after each
 * number and shapes the next, so the order of steps fixes the output. "bücher.de" becomes
 * "xn--bcher-kva.de".
 */
#include "internet/mail/Punycode.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/locale/Locale.h"

namespace {

constexpr uint32_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700, kBiaisInitial = 72, kNInitial = 128;

uint32_t AdapterBiaisPunycode(uint32_t delta, uint32_t nombrePoints, bool premiereFois) {
  delta = premiereFois ? delta / kDamp : delta / 2;
  delta += delta / nombrePoints;
  uint32_t k = 0;
  // The limit is 35 * 26 / 2 = 455; each division by 35 adds one base, 36, to the bias.
  while (delta > ((kBase - kTMin) * kTMax) / 2) {
    delta /= kBase - kTMin;
    k += kBase;
  }
  return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

char16_t ChiffrePunycode(uint32_t d) { return static_cast<char16_t>(d < 26 ? u'a' + d : u'0' + (d - 26)); }

std::vector<uint32_t> PointsDeCodePunycode(StringView ATexte) {
  std::vector<uint32_t> r;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    uint32_t c = ATexte[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < ATexte.size() && ATexte[i + 1] >= 0xDC00 && ATexte[i + 1] < 0xE000) {
      // The pair D83D DE00 gives 10000 + F400 + 200 = 1F600 in hexadecimal. A surrogate without
      // its partner is kept as its own value.
      c = 0x10000 + ((c - 0xD800) << 10) + (ATexte[i + 1] - 0xDC00);
      ++i;
    }
    r.push_back(c);
  }
  return r;
}

[[noreturn]] void LeverDepassementPunycode() { throw EConvertError(u"Dépassement de capacité du codage Punycode."); }

}  // namespace

String EncoderPunycode(StringView ATexte) {
  const std::vector<uint32_t> points = PointsDeCodePunycode(ATexte);
  String sortie;
  for (uint32_t c : points)
    if (c < 0x80) sortie += static_cast<char16_t>(c);
  const uint32_t b = static_cast<uint32_t>(sortie.size());
  uint32_t h = b;
  if (b > 0) sortie += u'-';
  uint32_t n = kNInitial, delta = 0, biais = kBiaisInitial;
  const uint32_t max = std::numeric_limits<uint32_t>::max();
  while (h < points.size()) {
    uint32_t m = max;
    for (uint32_t c : points)
      if (c >= n && c < m) m = c;
    // Tested by division before the product is formed, since the product itself could wrap.
    if (m - n > (max - delta) / (h + 1)) LeverDepassementPunycode();
    delta += (m - n) * (h + 1);
    n = m;
    for (uint32_t c : points) {
      if (c < n && ++delta == 0) LeverDepassementPunycode();
      if (c != n) continue;
      // For "bücher" delta is 124 * 6 = 744, plus 1 for the "b" before "ü": 745. The digits are
      // 10, 21 and 0, written "kva".
      uint32_t q = delta;
      for (uint32_t k = kBase;; k += kBase) {
        const uint32_t t = k <= biais ? kTMin : k >= biais + kTMax ? kTMax : k - biais;
        if (q < t) break;
        sortie += ChiffrePunycode(t + (q - t) % (kBase - t));
        q = (q - t) / (kBase - t);
      }
      sortie += ChiffrePunycode(q);
      biais = AdapterBiaisPunycode(delta, h + 1, h == b);
      delta = 0;
      ++h;
    }
    ++delta;
    ++n;
  }
  return sortie;
}

String EnAsciiIdna(StringView ATexte) {
  const String minuscules = LowerCaseInvariant(ATexte);
  String sortie;
  size_t debut = 0;
  for (;;) {
    const size_t fin = minuscules.find(u'.', debut);
    const StringView etiquette =
        StringView(minuscules).substr(debut, fin == String::npos ? String::npos : fin - debut);
    bool ascii = true;
    for (char16_t c : etiquette)
      if (c >= 0x80) ascii = false;
    // An empty label counts as ASCII, so "a..b" keeps both dots.
    sortie += ascii ? String(etiquette) : u"xn--" + EncoderPunycode(etiquette);
    if (fin == String::npos) break;
    sortie += u'.';
    debut = fin + 1;
  }
  return sortie;
}
