/*
 * Splits, joins and resolves paths as text, and turns them into Linux paths only when the system
 * must be asked. The text helpers accept both separators and choose the one to add from the path
 * at hand; TPath and the program-folder functions are built on them. Making a path absolute
 * resolves "." and ".." without looking at the disk, so links play no part in it. The folder of
 * the executable is worked out once for each module choice and then shared through a cache, while
 * environment variables and the current folder are read anew at each use.
 */
#include "foundation/system/NVPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "foundation/texts/Chaine.h"

// POSIX leaves this declaration to the program; it is needed to look for variable names without
// regard to case.
extern char** environ;

namespace {

// Case folding of one UTF-16 unit, independent of the locale: Latin-1, Latin
// Extended-A, Greek and Cyrillic capitals, enough for folder names.
char16_t MinusculeInvariante(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c < 0xC0) return c;
  // 0xD7 is the multiplication sign, which has no small form; É (0xC9) becomes é (0xE9).
  if (c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    // Pairs: even capital, odd small, except the shifted block 0x139..0x148 and 0x179..0x17E.
    bool decale = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // In the shifted blocks the odd code is the capital: 0x139 gives 0x13A, whereas elsewhere
    // 0x100 gives 0x101.
    bool majuscule = decale ? (c % 2 == 1) : (c % 2 == 0);
    return majuscule ? static_cast<char16_t>(c + 1) : c;
  }
  // 0x3A2 is an unassigned gap; adding 32 would turn it into the final sigma.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 32);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
  // These capitals lie 80 before their small forms: 0x401 gives 0x451.
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
  return c;
}

// The longest common leading part, taken from `a`, without regard to case.
size_t LongueurPrefixeCommun(StringView a, StringView b) {
  // Each unit folds to exactly one unit, so the count is a valid length in both texts.
  size_t n = 0;
  while (n < a.size() && n < b.size() && MinusculeInvariante(a[n]) == MinusculeInvariante(b[n])) ++n;
  return n;
}

bool EstUnc(StringView c) { return c.size() >= 2 && EstSeparateurChemin(c[0]) && EstSeparateurChemin(c[1]); }

bool ContientCaractereInterdit(StringView s) {
  for (char16_t c : s)
    if (c < 32 || c == u'"' || c == u'<' || c == u'>' || c == u'|') return true;
  return false;
}

// "." and ".." resolved in the components after `prefixe` (a drive or a root).
String Normaliser(StringView prefixe, StringView reste, char16_t sep, bool enracine) {
  // Holds views into `reste`, which must stay alive until the result is built.
  std::vector<StringView> pile;
  size_t i = 0;
  while (i <= reste.size()) {
    size_t j = i;
    while (j < reste.size() && !EstSeparateurChemin(reste[j])) ++j;
    StringView comp = reste.substr(i, j - i);
    if (comp == u"..") {
      // A ".." removes the component before it; at a root, one with nothing left to remove is
      // dropped. Rooted "a\..\..\b" pushes "a", removes it, ignores the second ".." and gives
      // "\b".
      if (!pile.empty() && pile.back() != u"..") pile.pop_back();
      else if (!enracine) pile.push_back(comp);
    } else if (!comp.empty() && comp != u".") {
      pile.push_back(comp);
    }
    i = j + 1;
  }
  String r(prefixe);
  if (enracine) r += sep;
  for (size_t k = 0; k < pile.size(); ++k) {
    if (k) r += sep;
    r += pile[k];
  }
  // A final separator is kept only after a component. "C:\a\..\" leaves none, and "C:\" already
  // ends with the root's separator.
  bool finSeparateur = !reste.empty() && EstSeparateurChemin(reste.back());
  if (finSeparateur && !pile.empty()) r += sep;
  return r;
}

String DossierCourant() {
  std::string buf(4096, '\0');
  // ERANGE means the buffer is too short, so it doubles; another error falls back to the root.
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return u"/";
    buf.resize(buf.size() * 2);
  }
  return FromUtf8(buf.c_str());
}

bool FinitParDossier(StringView dossier, StringView nom) {
  // dossier ends with <sep> nom <sep>, nom compared without regard to case.
  if (dossier.size() < nom.size() + 2) return false;
  // For "X\bin\" and "bin", debut is 6 - 3 - 1 = 2: the name starts there and the separator before
  // it is at 1. The size test above keeps debut at 1 or more.
  size_t debut = dossier.size() - nom.size() - 1;
  if (!EstSeparateurChemin(dossier.back()) || !EstSeparateurChemin(dossier[debut - 1])) return false;
  StringView milieu = dossier.substr(debut, nom.size());
  return LongueurPrefixeCommun(milieu, nom) == nom.size();
}

}  // namespace

char16_t SeparateurPour(StringView chemin) {
  bool barre = false;
  for (char16_t c : chemin) {
    // One "\" settles it, even after several "/"; a text without separators also gets "\".
    if (c == u'\\') return u'\\';
    if (c == u'/') barre = true;
  }
  return barre ? u'/' : u'\\';
}

String ExtraireLecteur(StringView c) {
  if (c.size() >= 2 && c[1] == u':') return String(c.substr(0, 2));
  if (!EstUnc(c)) return String();
  // "\\server\share": up to the separator after the share name.
  size_t i = 2, separateurs = 0;
  while (i < c.size()) {
    if (EstSeparateurChemin(c[i]) && ++separateurs == 2) break;
    ++i;
  }
  // "\\server\share\x" is cut at index 14, before "\x". Without a share, "\\server\" loses its
  // last separator, but the two leading ones stay.
  String r(c.substr(0, i));
  while (r.size() > 2 && EstSeparateurChemin(r.back())) r.pop_back();
  return r;
}

bool APropreLecteur(StringView chemin) {
  // Wider than ExtraireLecteur, which answers empty for a rooted path such as "\x".
  return !chemin.empty() && (EstSeparateurChemin(chemin[0]) || (chemin.size() >= 2 && chemin[1] == u':'));
}

String ExtraireDossier(StringView chemin) {
  // A colon also ends the folder part: "C:a.txt" splits into "C:" and "a.txt". Folder and file
  // name put together always give back the path.
  size_t i = chemin.size();
  while (i > 0 && !EstSeparateurChemin(chemin[i - 1]) && chemin[i - 1] != u':') --i;
  return String(chemin.substr(0, i));
}

String ExtraireNomFichier(StringView chemin) { return String(chemin.substr(ExtraireDossier(chemin).size())); }

String AvecSeparateurFinal(StringView chemin) {
  String r(chemin);
  if (!r.empty() && !EstSeparateurChemin(r.back())) r += SeparateurPour(r);
  return r;
}

String CheminComplet(StringView chemin) {
  if (chemin.empty()) return AvecSeparateurFinal(DossierCourant());
  String lecteur = ExtraireLecteur(chemin);
  if (!lecteur.empty()) {
    // Taken from the drive's root: there is no current folder per drive here.
    return Normaliser(lecteur, chemin.substr(lecteur.size()), SeparateurPour(chemin), true);
  }
  // The result speaks the style of its root: the current folder is a Linux path.
  if (EstSeparateurChemin(chemin[0])) return Normaliser(u"", chemin, chemin[0], true);
  // From /home/u, "a\b" becomes "/home/u/a/b": the current folder's separator replaces those of
  // the relative path.
  String base = DossierCourant();
  return Normaliser(u"", AvecSeparateurFinal(base) + String(chemin), SeparateurPour(base), true);
}

bool EssayerCheminNatif(StringView chemin, std::string& natif, DWORD* erreur) {
  // Cleared first, so a refusal leaves an empty text; CheminNatif relies on this.
  natif.clear();
  if (EstUnc(chemin) || (chemin.size() >= 2 && chemin[1] == u':')) {
    if (erreur) *erreur = EstUnc(chemin) ? ERROR_BAD_NETPATH : ERROR_PATH_NOT_FOUND;
    return false;
  }
  String t(chemin);
  for (auto& c : t)
    if (c == u'\\') c = u'/';
  natif = ToUtf8(t);
  if (erreur) *erreur = ERROR_SUCCESS;
  return true;
}

std::string CheminNatif(StringView chemin) {
  std::string n;
  // The result is ignored, so an empty path and a drive path both give empty. Callers that must
  // tell them apart use EssayerCheminNatif.
  EssayerCheminNatif(chemin, n);
  return n;
}

String CheminDepuisNatif(std::string_view natif) { return FromUtf8(natif); }

// ---- TPath ----

String TPath::Make(StringView dossier, StringView nomFichier, bool developper) {
  String r;
  if (dossier.empty() || APropreLecteur(nomFichier)) {
    r = String(nomFichier);
  } else {
    r = AvecSeparateurFinal(dossier);
    r += nomFichier;
  }
  // With both folder and name empty, the absolute form is the current folder.
  return developper ? CheminComplet(r) : r;
}

String TPath::Combine(std::span<const String> parties) {
  // First pass: forbidden characters, and the last part with a drive of its own.
  size_t debut = 0, longueur = 0;
  for (size_t i = 0; i < parties.size(); ++i) {
    const String& p = parties[i];
    if (p.empty()) continue;
    if (ContientCaractereInterdit(p)) throw EArgumentException(SCaracteresInterditsChemin, p);
    // The join restarts here: "a", "\b", "c" gives "\b\c". Earlier parts are dropped, yet they
    // have still been checked for forbidden characters.
    if (APropreLecteur(p)) {
      debut = i;
      longueur = 0;
    }
    // Counts one separator for each part that lacks it, an upper bound used only to reserve
    // memory.
    longueur += p.size() + (EstSeparateurChemin(p.back()) ? 0 : 1);
  }
  String r;
  r.reserve(longueur);
  for (size_t i = debut; i < parties.size(); ++i) {
    const String& p = parties[i];
    if (p.empty()) continue;
    if (!r.empty() && !EstSeparateurChemin(r.back())) r += SeparateurPour(r);
    r += p;
  }
  return r;
}

String TPath::Combine(std::initializer_list<StringView> parties) {
  std::vector<String> v(parties.begin(), parties.end());
  return Combine(std::span<const String>(v));
}

bool TPath::Exists(StringView chemin) {
  std::string n;
  if (chemin.empty() || !EssayerCheminNatif(chemin, n)) return false;
  struct stat st {};
  // stat follows links, so a link whose target is gone does not exist here.
  return stat(n.c_str(), &st) == 0;
}

String TPath::RepertoireCommun(StringView a, StringView b) {
  String pa = AvecSeparateurFinal(a), pb = AvecSeparateurFinal(b);
  // A raw prefix may stop inside a name: "C:\ab\" and "C:\abc\" share "C:\ab", which the next loop
  // cuts back to "C:\". The separators added above let "C:\ab" count as the common folder of
  // itself and "C:\ab\c".
  size_t n = PrefixeCommun(pa, pb, false).size();
  while (n > 0 && !EstSeparateurChemin(pa[n - 1])) --n;
  return pa.substr(0, n);
}

String TPath::SubstituerVariablesDEnvironnement(StringView chemin) {
  String r;
  size_t i = 0;
  while (i < chemin.size()) {
    size_t debut = chemin.find(u'%', i);
    if (debut == StringView::npos) break;
    size_t fin = chemin.find(u'%', debut + 1);
    if (fin == StringView::npos) break;
    r += chemin.substr(i, debut - i);
    std::string nom = ToUtf8(chemin.substr(debut + 1, fin - debut - 1));
    // An empty name, as in "%%", is never looked up, so both signs stay in the result.
    const char* valeur = nom.empty() ? nullptr : std::getenv(nom.c_str());
    if (!valeur && !nom.empty()) {
      for (char** e = environ; e && *e; ++e) {
        std::string_view entree(*e);
        size_t egal = entree.find('=');
        // The lengths in bytes are compared first, which spares converting most entries. When
        // several names differ only by case, the first in the environment wins.
        if (egal == nom.size() && SameText(FromUtf8(entree.substr(0, egal)), FromUtf8(nom))) {
          valeur = *e + egal + 1;
          break;
        }
      }
    }
    if (valeur) {
      r += FromUtf8(valeur);
      // Reading resumes after the reference in the original text, so a "%" inside a value is not
      // expanded again.
      i = fin + 1;
    } else {
      // An unknown name stays as written; its closing % may open the next one.
      r += chemin.substr(debut, fin - debut);
      // With X unknown, "%X%HOME%" keeps "%X" and then expands "%HOME%".
      i = fin;
    }
  }
  r += chemin.substr(i);
  return r;
}

// ---- Folders of the program ----

String RepertoireTemporaire() {
  const char* t = std::getenv("TMPDIR");
  std::string dossier = t && t[0] == '/' ? t : "/tmp";
  return AvecSeparateurFinal(CheminDepuisNatif(dossier));
}

void TypeNomEtPlateformeDossierBin::InitDepuisDossier(StringView dossierModule) {
  Nom = AvecSeparateurFinal(dossierModule);
  Plateforme.clear();
  Configuration.clear();
  // Nom already holds the full folder, so leaving here or at the next test gives a valid record
  // without platform or configuration.
  if (!FinitParDossier(Nom, u"win64")) return;
  String p = Nom.substr(0, Nom.size() - 7);  // without "\win64\"
  String g = ExtraireDossier(p);
  if (!FinitParDossier(g, u"bin")) return;
  // "X\bin\Release\win64\" ends with Nom "X\bin\" and Configuration "Release".
  Nom = g;
  Plateforme = u"win64";
  Configuration = ExtraireNomFichier(p);
}

void TypeNomEtPlateformeDossierBin::Init(bool principal) {
  (void)principal;  // the executable holds all the code: both choices name it
  if (!Nom.empty()) return;
  std::string exe(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
  // readlink adds no terminating zero, so the text is bounded by the count it returned.
  String fichier = n > 0 ? CheminDepuisNatif(std::string_view(exe.data(), static_cast<size_t>(n))) : String();
  String dossier = ExtraireDossier(fichier);
  // When the link cannot be read, the current folder stands in for the executable's.
  InitDepuisDossier(dossier.empty() ? AvecSeparateurFinal(DossierCourant()) : dossier);
}

const TypeNomEtPlateformeDossierBin& NomEtPlateformeDossierBin(bool principal) {
  static TypeNomEtPlateformeDossierBin cache[2];
  static std::once_flag faits[2];
  int i = principal ? 0 : 1;
  // Each slot has its own flag, so concurrent first calls fill it once and the others wait. The
  // returned reference stays valid because the cache is static.
  std::call_once(faits[i], [&] { cache[i].Init(principal); });
  return cache[i];
}

String RepertoireModule(bool principal) { return NomEtPlateformeDossierBin(principal).Nom; }

String CheminDansDossierBin(StringView nom, bool principal) {
  const auto& r = NomEtPlateformeDossierBin(principal);
  char16_t sep = SeparateurPour(r.Nom);
  String chemin = r.Nom + String(nom) + sep;
  if (!r.Plateforme.empty()) chemin += r.Plateforme + sep;
  return chemin;
}

String FichierDonneesProgramme(StringView cheminExecutable, StringView nomFichier) {
  const String dossier = ExtraireDossier(cheminExecutable);
  const String aCote = dossier + String(nomFichier);
  // A bare program name gives no folder from which to reach "../share", so the search ends here.
  if (TPath::Exists(aCote) || dossier.empty()) return aCote;
  String programme = ExtraireNomFichier(cheminExecutable);
  // Only the last extension goes: "outil.exe" gives "outil". A dot in first place is part of the
  // name and stays.
  if (const size_t point = programme.rfind(u'.'); point != String::npos && point > 0) programme.resize(point);
  const char16_t s = SeparateurPour(dossier);
  const String installe =
      CheminComplet(dossier + u".." + s + u"share" + s + programme + s + String(nomFichier));
  // The ".." has been resolved as text: "/usr/bin/../share/p/f" was tested as "/usr/share/p/f".
  return TPath::Exists(installe) ? installe : aCote;
}
