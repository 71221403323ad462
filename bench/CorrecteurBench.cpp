// The check of a 20,000-word French text by the spell-checked rich edit
// (the whole check: the words cut from the text, each looked up, the errors
// underlined) against Hunspell's own check of the same words, already cut
// and encoded, with the same dictionary in the same run. Goal: ratio <= 2.
#include <hunspell.hxx>

#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RapportRatios.h"
#include "application/information/LanguesUISysteme.h"
#include "controls/richedit/NVSpellRichEdit.h"
#include "platform/forms/Forms.h"

namespace {

// Common words, a few misspelt ones among them.
const char* const kMots[] = {
    "le",         "la",       "les",        "un",        "une",       "des",       "maison",   "jardin",
    "serveur",    "console",  "administration", "utilisateur", "fichier", "dossier", "réseau",  "connexion",
    "paramètres", "sécurité", "certificat", "mot",       "passe",     "compte",    "service",  "démarrage",
    "arrêt",      "journal",  "événement",  "erreur",    "message",   "fenêtre",   "écran",    "liste",
    "colonne",    "ligne",    "tableau",    "rapport",   "impression", "document", "page",     "texte",
    "est",        "sont",     "était",      "avait",     "peut",      "doit",      "fait",     "dans",
    "pour",       "avec",     "sans",       "sur",       "sous",      "entre",     "après",    "avant",
    "rapidement", "souvent",  "toujours",   "jamais",    "ici",       "partout",   "chaque",   "plusieurs",
    "nouveau",    "ancienne", "grand",      "petite",    "premier",   "dernière",  "important", "simple",
    "maisson",    "serveure", "conection",  "rapidemment"};
constexpr int kNombreMots = 20000;

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  nvbench::Placer();
  forms::TApplication app;

  // The text: words and blanks, a comma or a full stop now and then.
  std::string texte;
  std::vector<std::string> mots;
  unsigned graine = 12345;
  const size_t n = sizeof kMots / sizeof kMots[0];
  for (int i = 0; i < kNombreMots; ++i) {
    graine = graine * 1103515245u + 12345u;
    // One word in fifty from the misspelt end of the list.
    const size_t k = (graine >> 16) % 50 == 0 ? n - 1 - (graine >> 8) % 4 : (graine >> 16) % (n - 4);
    mots.emplace_back(kMots[k]);
    texte += kMots[k];
    texte += i % 17 == 16 ? ". " : i % 7 == 6 ? ", " : " ";
  }

  ULONG nombre = 0;
  const std::u16string fr(u"fr-FR\0\0", 7);
  SetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, fr.c_str(), &nombre);
  forms::TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 800, 600);
  auto* edit = new TNVSpellRichEdit(&fiche);
  edit->SetParent(&fiche);
  edit->SetBounds(0, 0, 780, 580);
  fiche.Show();
  edit->SetText(FromUtf8(texte));
  if (!edit->SpellChecker() || !edit->CheckSpelling()) {
    std::fprintf(stderr, "pas de correcteur français\n");
    return 1;
  }
  const size_t erreursPropres = edit->Errors().size();

  Hunspell hunspell("/usr/share/hunspell/fr_FR.aff", "/usr/share/hunspell/fr_FR.dic");
  size_t erreursAncre = 0;
  auto ancre = [&] {
    erreursAncre = 0;
    for (const std::string& m : mots)
      if (!hunspell.spell(m)) ++erreursAncre;
  };
  ancre();
  std::printf("erreurs : nous %zu, Hunspell %zu\n", erreursPropres, erreursAncre);

  {
    // Where the time goes: the checker's walk alone, against the whole check.
    const String plat = FromUtf8(texte);
    const auto t0 = std::chrono::steady_clock::now();
    const size_t n = edit->SpellChecker()->ComprehensiveCheck(plat).size();
    const auto t1 = std::chrono::steady_clock::now();
    edit->CheckSpelling();
    const auto t2 = std::chrono::steady_clock::now();
    std::printf("détail : vérification seule %.1f ms (%zu erreurs), vérification et soulignement %.1f ms\n",
                std::chrono::duration<double, std::milli>(t1 - t0).count(), n,
                std::chrono::duration<double, std::milli>(t2 - t1).count());
  }

  const int blocs = nvbench::Blocs(6);
  const nvbench::TMesureAlternee m = nvbench::Alterner(blocs, 1, [&] { edit->CheckSpelling(); }, 0, ancre, 0);
  nvbench::ImprimerProfil("vérification de 20 000 mots", m);
  const double propre = m.Propre.Mediane() / 1000, a = m.Ancre.Mediane() / 1000;
  std::printf("vérification de 20 000 mots : nous %.3f ms, Hunspell seul %.3f ms, ratio %.2f (objectif <= 2)\n",
              propre, a, propre / a);
  nvbench::ImprimerRatio("correcteur : 20 000 mots / Hunspell seul", propre, a, "ms");
  return 0;
}
