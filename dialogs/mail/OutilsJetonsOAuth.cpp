/*
 * Supplies the stateless computations behind the OAuth dialogs; between calls it keeps nothing but
 * constant tables and two compiled patterns. Text is turned into UTF-8 before it is hashed,
 * encoded or searched, so results depend on bytes and not on the platform's string type. Random
 * values and the PKCE challenge both end in the base64url encoder, the gateway control value draws
 * on a text that the registry may replace, and the bitmap is painted from the module grid computed
 * separately.
 */
#include "dialogs/mail/OutilsJetonsOAuth.h"

#include <qrencode.h>

#include <array>
#include <memory>
#include <regex>

#include "communication/security/Chiffreur.h"
#include "communication/security/Hachage.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/system/Registry.h"

String EncoderBase64Url(const uint8_t* AOctets, size_t ANombre) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string r;
  size_t i = 0;
  // Full groups of three bytes give four characters; the one or two bytes left over give two or
  // three, with no "=" added. A 32-byte digest makes 10 groups and 2 spare bytes: 40 + 3 = 43
  // characters.
  for (; i + 3 <= ANombre; i += 3) {
    const uint32_t v = (AOctets[i] << 16) | (AOctets[i + 1] << 8) | AOctets[i + 2];
    r += kAlphabet[(v >> 18) & 63];
    r += kAlphabet[(v >> 12) & 63];
    r += kAlphabet[(v >> 6) & 63];
    r += kAlphabet[v & 63];
  }
  if (ANombre - i == 1) {
    const uint32_t v = AOctets[i] << 16;
    r += kAlphabet[(v >> 18) & 63];
    r += kAlphabet[(v >> 12) & 63];
  } else if (ANombre - i == 2) {
    const uint32_t v = (AOctets[i] << 16) | (AOctets[i + 1] << 8);
    r += kAlphabet[(v >> 18) & 63];
    r += kAlphabet[(v >> 12) & 63];
    r += kAlphabet[(v >> 6) & 63];
  }
  return FromUtf8(r);
}

String GenererAleatoireBase64Url(int32_t ANombre) {
  std::vector<uint8_t> octets(static_cast<size_t>(ANombre));
  GenererOctetsAleatoires(octets.data(), ANombre);
  return EncoderBase64Url(octets.data(), octets.size());
}

String CalculerDefiPkce(StringView AVerificateur) {
  const std::string utf8 = ToUtf8(AVerificateur);
  const TValeurEmpreinteSha256 e = HacherSHA256Octets(TBytes(utf8.begin(), utf8.end()));
  return EncoderBase64Url(e.data(), e.size());
}

namespace {

// The program's text mixed into the control value, put together at run time
// so that it does not show whole among the program's strings.
std::string TexteControlePasserelle() {
  static const std::array<uint8_t, 20> kMasque = {0x3a, 0x11, 0x5c, 0x27, 0x68, 0x0f, 0x44, 0x71, 0x19, 0x2e,
                                                  0x53, 0x06, 0x7d, 0x38, 0x22, 0x4b, 0x14, 0x6f, 0x09, 0x30};
  static const std::array<uint8_t, 20> kValeur = {0x74, 0x7e, 0x2e, 0x51, 0x29, 0x61, 0x21, 0x5c, 0x58, 0x5f,
                                                  0x0a, 0x34, 0x4e, 0x15, 0x72, 0x2a, 0x67, 0x1c, 0x4c, 0x62};
  std::string r;
  for (size_t i = 0; i < kValeur.size(); ++i) r += static_cast<char>(kValeur[i] ^ kMasque[i]);
  // The built-in text is only the default: a registry value takes its place, and the control
  // values then change with it.
  return ToUtf8(ValeurOAuthReglable(u"TextePasserelle", FromUtf8(r)));
}

}  // namespace

String ValeurOAuthReglable(StringView ANom, StringView ADefaut) {
  String lue;
  // An empty value counts as absent. The key is read again at each call, so a changed value takes
  // effect without a restart.
  if (RegReadString(HKEY_LOCAL_MACHINE, kCleRegistreOAuth, ANom, lue) == ERROR_SUCCESS && !lue.empty()) return lue;
  return String(ADefaut);
}

String CalculerControlePasserelle(StringView AAdresse, StringView AParamCallback) {
  // The "|" stands only between the address and the callback parameter; the program's text follows
  // directly. A different order or separator changes the digest.
  const std::string texte = ToUtf8(AAdresse) + "|" + ToUtf8(AParamCallback) + TexteControlePasserelle();
  const TValeurEmpreinteSha256 e = HacherSHA256Octets(TBytes(texte.begin(), texte.end()));
  static const char kHexa[] = "0123456789ABCDEF";
  std::string r;
  for (uint8_t o : e) {
    r += kHexa[o >> 4];
    r += kHexa[o & 15];
  }
  return FromUtf8(r);
}

bool CalculerModulesCodeQR(StringView ATexte, int32_t AMarge, int32_t& ACote, std::vector<bool>& AModules) {
  // Both outputs are reset first, so a failure leaves a side of 0 and no modules.
  ACote = 0;
  AModules.clear();
  const std::string texte = ToUtf8(ATexte);
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(nullptr, QRcode_free);
  if (texte.empty()) {
    // The encoder refuses an empty string: the empty text is a symbol whose data holds no segment
    // (the smallest one, at the same correction level), which readers read as "".
    std::unique_ptr<QRinput, void (*)(QRinput*)> vide(QRinput_new2(0, QR_ECLEVEL_L), QRinput_free);
    if (vide) code.reset(QRcode_encodeInput(vide.get()));
  } else {
    // Version 0 lets the library pick the smallest symbol that fits. The text goes in as a C
    // string, so it ends at its first zero character.
    code.reset(QRcode_encodeString(texte.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1));
  }
  if (!code) return false;
  const int largeur = code->width;
  ACote = largeur + 2 * AMarge;
  AModules.assign(static_cast<size_t>(ACote) * ACote, false);
  for (int y = 0; y < largeur; ++y)
    for (int x = 0; x < largeur; ++x)
      AModules[static_cast<size_t>(y + AMarge) * ACote + x + AMarge] = (code->data[y * largeur + x] & 1) != 0;
  return true;
}

void DessinerCodeQR(StringView ATexte, forms::TBitmap& ABitmap) {
  int32_t cote = 0;
  std::vector<bool> modules;
  if (!CalculerModulesCodeQR(ATexte, 2, cote, modules)) {
    ABitmap.SetSize(0, 0);
    return;
  }
  // The loop below writes four bytes per pixel, so the 32-bit format must be set before the rows
  // are filled.
  ABitmap.SetPixelFormat(forms::pf32bit);
  ABitmap.SetSize(cote, cote);
  for (int y = 0; y < cote; ++y) {
    uint8_t* ligne = ABitmap.ScanLine(y);
    for (int x = 0; x < cote; ++x) {
      const uint8_t v = modules[static_cast<size_t>(y) * cote + x] ? 0 : 255;
      ligne[x * 4] = v;
      ligne[x * 4 + 1] = v;
      ligne[x * 4 + 2] = v;
      ligne[x * 4 + 3] = 255;
    }
  }
  ABitmap.PixelsChanged();
}

String MasquerSecretsTrace(StringView ATexte) {
  static const std::regex kJson(
      R"re(("(?:access_token|refresh_token|id_token|device_code|code|client_secret|code_verifier)"\s*:\s*")((?:[^"\\]|\\.)*)")re");
  static const std::regex kFormulaire(
      R"re((^|[&?\s])(access_token|refresh_token|id_token|device_code|code|client_secret|code_verifier)=([^&\s]*))re");
  std::string t = ToUtf8(ATexte);
  // The opening quote belongs to the pattern, so "user_code" is not taken for "code", and escaped
  // quotes inside a value do not end it early.
  t = std::regex_replace(t, kJson, "$1****\"");
  // A name must start the text or follow "&", "?" or white space: "code=abc&state=x" becomes
  // "code=****&state=x".
  t = std::regex_replace(t, kFormulaire, "$1$2=****");
  return FromUtf8(t);
}
