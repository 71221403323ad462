/*
 * Maps language identifiers to locale names through one constant table and holds the process's
 * list of preferred interface languages. Reads go to the installed provider if it has a reader,
 * then to the list set by the program, then to a guess from the current locale. Writes are kept
 * here and also passed to the provider. One mutex guards the shared state, and it is released
 * before a provider function is called.
 */
#include "foundation/translation/IdentifiantsLangues.h"

#include <mutex>

#include "platform/locale/Locale.h"

namespace {

struct Langue {
  LANGID Id;
  const char16_t* Nom;
};

constexpr Langue kLangues[] = {
    {0x000C, u"fr"},    {0x040C, u"fr-FR"}, {0x080C, u"fr-BE"}, {0x0C0C, u"fr-CA"}, {0x100C, u"fr-CH"},
    {0x140C, u"fr-LU"}, {0x180C, u"fr-MC"}, {0x0009, u"en"},    {0x0409, u"en-US"}, {0x0809, u"en-GB"},
    {0x0C09, u"en-AU"}, {0x1009, u"en-CA"}, {0x1809, u"en-IE"}, {0x0007, u"de"},    {0x0407, u"de-DE"},
    {0x0807, u"de-CH"}, {0x0C07, u"de-AT"}, {0x1007, u"de-LU"}, {0x0010, u"it"},    {0x0410, u"it-IT"},
    {0x0810, u"it-CH"}, {0x000A, u"es"},    {0x0C0A, u"es-ES"}, {0x0013, u"nl"},    {0x0413, u"nl-NL"},
    {0x0813, u"nl-BE"}, {0x0016, u"pt"},    {0x0816, u"pt-PT"}, {0x0416, u"pt-BR"}, {0x0003, u"ca"},
    {0x0403, u"ca-ES"}, {0x001D, u"sv"},    {0x041D, u"sv-SE"}, {0x0015, u"pl"},    {0x0415, u"pl-PL"},
    {0x0019, u"ru"},    {0x0419, u"ru-RU"}, {0x0011, u"ja"},    {0x0411, u"ja-JP"},
};

std::mutex gVerrouLangues;
// Tells a list that was set, even an empty one, from no list at all; only the latter falls back to
// the locale.
bool gDefinie = false;
std::vector<LANGID> gLangues;
TypeFournisseurLanguesUI gFournisseurLanguesUI;

}  // namespace

bool NomLocaleDeLangue(LANGID id, String& nom) {
  for (const Langue& l : kLangues)
    if (l.Id == id) {
      nom = l.Nom;
      return true;
    }
  return false;
}

LANGID LangueDeNomLocale(StringView nom) {
  for (const Langue& l : kLangues)
    if (SameText(l.Nom, nom)) return l.Id;
  return 0;
}

std::vector<LANGID> GetLanguesUIPreferees() {
  std::unique_lock v(gVerrouLangues);
  if (gFournisseurLanguesUI.Lire) {
    auto f = gFournisseurLanguesUI.Lire;
    // The mutex is not recursive, so a provider that calls back into these functions would
    // deadlock if it were still held.
    v.unlock();
    return f();
  }
  if (gDefinie) return gLangues;
  v.unlock();
  String locale = CurrentLocale();
  LANGID id = LangueDeNomLocale(locale);
  // A country form missing from the table falls back to its language: "es-MX" is not found, "es"
  // gives 0x000A. If that fails too, the list is empty.
  if (id == 0) id = LangueDeNomLocale(StringView(locale).substr(0, locale.find(u'-')));
  return id == 0 ? std::vector<LANGID>{} : std::vector<LANGID>{id};
}

void DefinirLanguesUIPreferees(const std::vector<LANGID>& langues) {
  std::unique_lock v(gVerrouLangues);
  // Kept also for a provider installed later (see DefinirFournisseurLanguesUI).
  gLangues = langues;
  gDefinie = true;
  if (gFournisseurLanguesUI.Definir) {
    auto f = gFournisseurLanguesUI.Definir;
    v.unlock();
    f(langues);
  }
}

void DefinirFournisseurLanguesUI(TypeFournisseurLanguesUI fournisseur) {
  std::unique_lock v(gVerrouLangues);
  gFournisseurLanguesUI = fournisseur;
  // The languages chosen before it (the language change runs first at
  // start-up) are handed to it, not lost behind it.
  if (gDefinie && fournisseur.Definir) {
    // Copied under the lock, since another thread may replace gLangues once it is released.
    const std::vector<LANGID> langues = gLangues;
    v.unlock();
    fournisseur.Definir(langues);
  }
}
