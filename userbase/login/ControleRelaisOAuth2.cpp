/*
 * Joins three pieces of text, hashes them and gives the digest as text. The two-argument form
 * looks up the suffix again on each call, while the three-argument form reads no setting.
 */
#include "userbase/login/ControleRelaisOAuth2.h"

#include <array>

#include "communication/security/Hachage.h"
#include "foundation/system/ObjRegistre.h"

namespace {

// The default suffix, kept scrambled: each character exclusive-or 0x5A.
constexpr std::array<char16_t, kLongueurSuffixeControleRelaisOAuth2> kSuffixeBrouille = {
    u'\x14', u'\x2F', u'\x3B', u'\x2C', u'\x35', u'\x34', u'\x3F', u'\x08', u'\x3F', u'\x36',
    u'\x3B', u'\x33', u'\x29', u'\x15', u'\x1B', u'\x2F', u'\x2E', u'\x32', u'\x68', u'\x7B'};

String SuffixeParDefaut() {
  String suffixe;
  // Exclusive-or with the same value undoes itself, so the table and 0x5A must change together.
  for (char16_t c : kSuffixeBrouille) suffixe.push_back(static_cast<char16_t>(c ^ 0x5A));
  return suffixe;
}

}  // namespace

String SuffixeControleRelaisOAuth2() {
  String suffixe = SuffixeParDefaut();
  TRegistre registre;
  String lu = registre.LireUserClef(u"Software\\Norvane\\RelaisOAuth2", u"SuffixeControle");
  // A read error or another length, say 19 characters, leaves the default in place.
  if (!registre.WasError() && lu.size() == suffixe.size()) suffixe.swap(lu);
  return suffixe;
}

String CalculerControleRelaisOAuth2(StringView AUrlRedirection, StringView AParametreRetour, StringView ASuffixe) {
  String texte(AUrlRedirection);
  // The bar stands only between the URL and the parameter; the suffix follows the parameter
  // directly.
  texte += u"|";
  texte += AParametreRetour;
  texte += ASuffixe;
  return EmpreinteSHA256EnTexte(HacherSHA256(texte));
}

String CalculerControleRelaisOAuth2(StringView AUrlRedirection, StringView AParametreRetour) {
  return CalculerControleRelaisOAuth2(AUrlRedirection, AParametreRetour, SuffixeControleRelaisOAuth2());
}
