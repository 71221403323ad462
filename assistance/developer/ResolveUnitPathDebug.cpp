/*
 * Finds the source path of a unit by looking it up in the project file that bears the executable's
 * name. ResolveUnitPathDepuis locates that file, reads its lines and has FindUnitInProject search
 * them for the key built by CleUnite. On request it also reads the source and its header, and
 * LireClause turns their includes into paths through the same lookup. On failure ErrorNotFound
 * says which step stopped; on success it is empty.
 */
#include "assistance/developer/ResolveUnitPathDebug.h"

#include <filesystem>
#include <system_error>

#include "application/information/InfosVersionExecutable.h"
#include "foundation/texts/FluxTexte.h"
#include "platform/locale/Locale.h"

namespace {

std::vector<String> LireLignesFichier(StringView AFichier) {
  TFichierTexte f(AFichier, fmOpenRead | fmShareDenyWrite);
  String texte;
  f.LireContenu(texte, TEncoding::ANSI());
  return DecouperLignes(texte);
}

// The error_code overload keeps the query from throwing: a folder that cannot be examined counts
// as one without the file.
bool Existe(StringView AChemin) {
  std::error_code erreur;
  return std::filesystem::exists(std::filesystem::path(ToUtf8(AChemin)), erreur);
}

bool CommencePar(StringView ATexte, StringView ADebut) { return ATexte.substr(0, ADebut.size()) == ADebut; }

// The unit an include line names ("dossier/Unite.h" gives "Unite"); empty for
// a system header or a line that is not an include.
String UniteIncluse(StringView ALigne) {
  if (!CommencePar(ALigne, u"#include")) return {};
  const size_t debut = ALigne.find(u'"');
  if (debut == StringView::npos) return {};
  const size_t fin = ALigne.find(u'"', debut + 1);
  if (fin == StringView::npos) return {};
  StringView nom = ALigne.substr(debut + 1, fin - debut - 1);
  const size_t barre = nom.rfind(u'/');
  if (barre != StringView::npos) nom.remove_prefix(barre + 1);
  const size_t point = nom.rfind(u'.');
  if (point != StringView::npos) nom = nom.substr(0, point);
  return String(nom);
}

// One file's include clause: from its first include line to its last.
void LireClause(const std::vector<String>& ALignesProjet, StringView ATexte, std::vector<String>& AListe) {
  std::vector<String> lignes;
  // Lines are trimmed and put in lower case before the tests, so indented includes are recognised.
  // Comment lines therefore end up in the list in lower case.
  for (const String& l : DecouperLignes(ATexte)) lignes.push_back(Trim(LowerCaseLocale(l)));
  // The starting value means "no include found yet"; if it stays, the second loop does not run and
  // AListe receives nothing.
  size_t premiere = lignes.size(), derniere = 0;
  for (size_t i = 0; i < lignes.size(); ++i)
    if (CommencePar(lignes[i], u"#include")) {
      if (premiere == lignes.size()) premiere = i;
      derniere = i;
    }
  for (size_t i = premiere; i < lignes.size() && i <= derniere; ++i) {
    const String& ligne = lignes[i];
    // Comment lines between the first and the last include are kept in their place among the
    // paths. Other lines are passed over, as are includes of units the project does not list.
    if (CommencePar(ligne, u"//")) {
      AListe.push_back(ligne);
      continue;
    }
    const String unite = UniteIncluse(ligne);
    if (unite.empty()) continue;
    String chemin;
    if (FindUnitInProject(ALignesProjet, CleUnite(unite), chemin)) AListe.push_back(chemin);
  }
}

}  // namespace

// Accepts CR LF, a lone CR or a lone LF. A final line end does not produce an extra empty line:
// "a\r\nb\n" gives "a" and "b", whereas "a\n\nb" keeps the empty line in the middle.
std::vector<String> DecouperLignes(StringView ATexte) {
  std::vector<String> lignes;
  size_t debut = 0;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] != u'\r' && ATexte[i] != u'\n') continue;
    lignes.emplace_back(ATexte.substr(debut, i - debut));
    if (ATexte[i] == u'\r' && i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') ++i;
    debut = i + 1;
  }
  if (debut < ATexte.size()) lignes.emplace_back(ATexte.substr(debut));
  return lignes;
}

// The key is in upper case because FindUnitInProject compares it with upper-cased lines.
String CleUnite(StringView AUnite) { return UpperCaseLocale(String(AUnite) + ExtensionFichierSource); }

bool FindUnitInProject(const std::vector<String>& ALignes, StringView ACle, String& APath) {
  APath.clear();
  if (ACle.empty()) return false;
  for (const String& ligne : ALignes) {
    const String majuscules = UpperCaseLocale(ligne);
    const size_t p = majuscules.find(ACle);
    // A 0-based index of 2 or more: the key stands beyond the line's second
    // character. The casing may change the length of a line: the character
    // before the key is read in the line as read only when both agree.
    if (p == String::npos || p < 2 || majuscules.size() != ligne.size()) continue;
    const char16_t avant = ligne[p - 1];
    // The key must follow a quote or a slash, so that looking for Foo does not stop on the file of
    // MyFoo.
    if (avant != u'\'' && avant != u'/') continue;
    // The path runs from the slash after the quote to the end of the extension: with .cpp as
    // extension, '/src/Foo.cpp' gives /src/Foo.cpp. A matching line without such an absolute path
    // still returns true, with APath left empty, which callers have to expect.
    const size_t racine = ligne.find(u"'/");
    const size_t extension = ligne.find(ExtensionFichierSource);
    if (racine != String::npos && extension != String::npos && extension > racine)
      APath = ligne.substr(racine + 1, extension + std::char_traits<char16_t>::length(ExtensionFichierSource) - racine - 1);
    return true;
  }
  return false;
}

void LireInclusions(const std::vector<String>& ALignesProjet, StringView ATexteEntete, StringView ATexteSource,
                    TSearchPathUses& ASearch) {
  LireClause(ALignesProjet, ATexteEntete, ASearch.UsesInterfaces);
  LireClause(ALignesProjet, ATexteSource, ASearch.UsesImplementation);
}

bool ResolveUnitPathDepuis(StringView AExecutable, StringView AUnite, TSearchPathUses& ASearch, bool AAvecUses) {
  ASearch = TSearchPathUses();
  const size_t barre = AExecutable.rfind(u'/');
  const String dossier(AExecutable.substr(0, barre == StringView::npos ? 0 : barre + 1));
  String nom(AExecutable.substr(barre == StringView::npos ? 0 : barre + 1));
  const size_t point = nom.rfind(u'.');
  // A name that begins with its only dot is kept whole.
  if (point != String::npos && point > 0) nom.erase(point);
  nom += ExtensionFichierProjet;

  // The executable's folder first, then each parent up to the root.
  String projet;
  // Goes backwards through the slashes, and the nearest project wins: from /opt/app/bin/ it tries
  // that folder, then /opt/app/, /opt/ and /. The decrement inside the condition keeps the
  // unsigned index from wrapping at zero. An executable given without a folder finds no project.
  for (size_t i = dossier.size(); i-- > 0;) {
    if (dossier[i] != u'/') continue;
    const String candidat = dossier.substr(0, i + 1) + nom;
    if (Existe(candidat)) {
      projet = candidat;
      break;
    }
  }
  if (projet.empty()) {
    ASearch.ErrorNotFound = LoadResString(SProjetIntrouvable);
    return false;
  }

  const std::vector<String> lignes = LireLignesFichier(projet);
  // Set before the lookup so that the early return carries it, then cleared once the unit is
  // found.
  ASearch.ErrorNotFound = LoadResString(SUniteNonReferencee);
  String chemin;
  if (!FindUnitInProject(lignes, CleUnite(AUnite), chemin)) return false;
  ASearch.ErrorNotFound.clear();
  ASearch.FilePath = chemin;
  // A unit found without a path still succeeds, but its lists stay empty since there is no file to
  // open.
  if (AAvecUses && !chemin.empty()) {
    String source;
    {
      TFichierTexte f(chemin, fmOpenRead | fmShareDenyWrite);
      f.LireContenu(source, TEncoding::ANSI());
    }
    // The header beside the source: a unit without one has no first list.
    String entete;
    // The 4 stands for the length of the source extension and must stay in step with
    // ExtensionFichierSource.
    const String cheminEntete = chemin.substr(0, chemin.size() - 4) + u".h";
    if (Existe(cheminEntete)) {
      TFichierTexte f(cheminEntete, fmOpenRead | fmShareDenyWrite);
      f.LireContenu(entete, TEncoding::ANSI());
    }
    LireInclusions(lignes, entete, source, ASearch);
  }
  return true;
}

bool ResolveUnitPath(StringView AUnite, TSearchPathUses& ASearch, bool AAvecUses) {
  return ResolveUnitPathDepuis(NomFichierExecutable(), AUnite, ASearch, AAvecUses);
}
