/*
 * Converts raw bytes to Base64 text and back. The encoder turns three bytes at a time into four
 * characters and wraps the lines as it goes. The decoder gathers six bits per character and builds
 * its bytes in a local vector, which reaches the caller once the whole text has been accepted. The
 * raising decoder wraps the one that returns false.
 */
#include "serialisation/documents/CodageBase64.h"

#include "platform/core/Exception.h"

namespace {

constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kCaracteresParLigne = 76;

int ValeurBase64(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c - u'A';
  if (c >= u'a' && c <= u'z') return c - u'a' + 26;
  if (c >= u'0' && c <= u'9') return c - u'0' + 52;
  if (c == u'+') return 62;
  if (c == u'/') return 63;
  return -1;
}

}  // namespace

String EncoderBase64(const uint8_t* octets, size_t nombre) {
  String texte;
  // Any started group of three bytes costs four characters: 58 bytes give 60 / 3 * 4 = 80, and the
  // reserve below adds 2 for one CR LF.
  const size_t caracteres = (nombre + 2) / 3 * 4;
  texte.reserve(caracteres + caracteres / kCaracteresParLigne * 2);
  size_t surLaLigne = 0;
  auto ajouter = [&](char16_t c) {
    // The break is written before the 77th character, not after the 76th, so 57 bytes fill one
    // line exactly and end without a break.
    if (surLaLigne == kCaracteresParLigne) {
      texte += u"\r\n";
      surLaLigne = 0;
    }
    texte += c;
    ++surLaLigne;
  };
  for (size_t i = 0; i < nombre; i += 3) {
    const uint32_t b0 = octets[i];
    const uint32_t b1 = i + 1 < nombre ? octets[i + 1] : 0;
    const uint32_t b2 = i + 2 < nombre ? octets[i + 2] : 0;
    const uint32_t bloc = b0 << 16 | b1 << 8 | b2;
    ajouter(kAlphabet[bloc >> 18 & 63]);
    ajouter(kAlphabet[bloc >> 12 & 63]);
    ajouter(i + 1 < nombre ? kAlphabet[bloc >> 6 & 63] : u'=');
    ajouter(i + 2 < nombre ? kAlphabet[bloc & 63] : u'=');
  }
  return texte;
}

bool EssayerDecoderBase64(StringView texte, std::vector<uint8_t>& octets) {
  std::vector<uint8_t> resultat;
  resultat.reserve(texte.size() / 4 * 3);
  uint32_t bloc = 0;
  int dansBloc = 0;   // sextets gathered in the current block
  int remplissage = 0;  // "=" seen
  for (char16_t c : texte) {
    if (c == u'\r' || c == u'\n' || c == u' ' || c == u'\t') continue;
    if (c == u'=') {
      // Padding completes a block of 2 or 3 sextets, and nothing follows it.
      if (dansBloc + remplissage < 2) return false;
      ++remplissage;
      if (dansBloc + remplissage > 4) return false;
      continue;
    }
    const int v = ValeurBase64(c);
    if (v < 0 || remplissage > 0) return false;
    bloc = bloc << 6 | static_cast<uint32_t>(v);
    if (++dansBloc == 4) {
      resultat.push_back(static_cast<uint8_t>(bloc >> 16));
      resultat.push_back(static_cast<uint8_t>(bloc >> 8));
      resultat.push_back(static_cast<uint8_t>(bloc));
      bloc = 0;
      dansBloc = 0;
    }
  }
  // Text without any "=" may end on 2 or 3 sextets: "TQ" and "TQ==" both give the byte 77, while
  // "TQ=" is refused.
  if (remplissage > 0 && dansBloc + remplissage != 4) return false;
  switch (dansBloc) {
    case 0: break;
    case 1: return false;
    case 2: resultat.push_back(static_cast<uint8_t>(bloc >> 4)); break;
    case 3:
      resultat.push_back(static_cast<uint8_t>(bloc >> 10));
      resultat.push_back(static_cast<uint8_t>(bloc >> 2));
      break;
  }
  octets = std::move(resultat);
  return true;
}

std::vector<uint8_t> DecoderBase64(StringView texte) {
  std::vector<uint8_t> octets;
  if (!EssayerDecoderBase64(texte, octets)) throw EConvertError(SBase64Incorrect);
  return octets;
}
