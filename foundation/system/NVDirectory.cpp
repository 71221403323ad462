/*
 * Searches, creates and deletes folders with POSIX and std::filesystem calls on paths that NVPath
 * has translated. A listing is read completely, closed and sorted before a caller acts on it, so a
 * deletion never changes a folder that is still being read. Emptying and deleting call each other:
 * each subfolder found is deleted recursively, which empties it first, so a tree disappears from
 * its leaves upwards.
 */
#include "foundation/system/NVDirectory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/system/NVPath.h"

namespace {

char16_t MajusculeAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool Correspond(StringView nom, StringView filtre) {
  // Iterative matching with one back-track point for the last "*".
  size_t n = 0, f = 0, etoile = StringView::npos, reprise = 0;
  while (n < nom.size()) {
    if (f < filtre.size() && (filtre[f] == u'?' || MajusculeAscii(filtre[f]) == MajusculeAscii(nom[n]))) {
      ++n;
      ++f;
    } else if (f < filtre.size() && filtre[f] == u'*') {
      etoile = f++;
      reprise = n;
    } else if (etoile != StringView::npos) {
      // A mismatch lets the last "*" take one more unit and retries. "aab" against "*ab" fails at
      // the second "a", restarts at n = 1 and then matches.
      f = etoile + 1;
      n = ++reprise;
    } else {
      return false;
    }
  }
  while (f < filtre.size() && filtre[f] == u'*') ++f;
  // The whole filter must be used up: "ab" against "ab?" leaves the "?" and fails.
  return f == filtre.size();
}

}  // namespace

bool CorrespondAuFiltreFichier(StringView nom, StringView filtre) {
  // The general matcher would demand a dot in the name, so "*.*" would miss "README".
  if (filtre == u"*.*" || filtre == u"*") return true;
  return Correspond(nom, filtre);
}

bool ListerEntreesDossier(const std::string& dossierNatif, StringView filtre, std::vector<TypeEntreeDossier>& entrees) {
  entrees.clear();
  DIR* d = opendir(dossierNatif.empty() ? "." : dossierNatif.c_str());
  if (!d) return false;
  while (dirent* e = readdir(d)) {
    std::string_view n(e->d_name);
    if (n == "." || n == "..") continue;
    String nom = FromUtf8(n);
    if (!CorrespondAuFiltreFichier(nom, filtre)) continue;
    struct stat st {};
    std::string complet = dossierNatif + "/" + std::string(n);
    // lstat describes a link itself, so DeleteContent unlinks it instead of entering its target.
    // An entry that cannot be examined counts as a file.
    bool dossier = lstat(complet.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    entrees.push_back({std::move(nom), dossier});
  }
  closedir(d);
  // readdir gives no useful order; callers that take the first match depend on this sort.
  std::sort(entrees.begin(), entrees.end(),
            [](const TypeEntreeDossier& a, const TypeEntreeDossier& b) { return a.Nom < b.Nom; });
  return true;
}

bool TDirectory::CreateDirectory(StringView chemin) {
  std::string n;
  if (chemin.empty() || !EssayerCheminNatif(chemin, n)) return false;
  std::error_code ec;
  std::filesystem::create_directories(n, ec);
  // create_directories also answers false for a folder that already exists, so the final state
  // decides.
  return std::filesystem::is_directory(n, ec);
}

bool TDirectory::DeleteContent(StringView dossier, StringView filtre) {
  // An unnamed folder would be the current one: never emptied by mistake.
  if (dossier.empty()) return false;
  String motif = TPath::Make(dossier, filtre, true);
  String dossierMotif = ExtraireDossier(motif);
  std::string natif;
  if (!EssayerCheminNatif(dossierMotif, natif)) return true;  // nothing found there
  std::vector<TypeEntreeDossier> entrees;
  // An unreadable folder counts as having no match; in Delete, rmdir then reports the failure.
  if (!ListerEntreesDossier(natif, ExtraireNomFichier(motif), entrees)) return true;
  for (const auto& e : entrees) {
    String complet = TPath::Make(dossierMotif, e.Nom);
    std::string c = CheminNatif(complet);
    if (e.EstDossier) {
      // The "normal" attributes: the owner may list and change the folder.
      struct stat st {};
      // Only the owner's rights are added: 0555 becomes 0755.
      if (lstat(c.c_str(), &st) == 0) chmod(c.c_str(), (st.st_mode & 07777) | S_IRWXU);
      if (!Delete(complet, true)) return false;
    } else if (unlink(c.c_str()) != 0) {
      return false;
    }
  }
  return true;
}

bool TDirectory::Delete(StringView dossier, bool recursif) {
  std::string n;
  if (dossier.empty() || !EssayerCheminNatif(dossier, n)) return false;
  struct stat st {};
  if (lstat(n.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return unlink(n.c_str()) == 0;  // the link only
  bool resultat = true;
  if (recursif) resultat = DeleteContent(dossier, u"*.*");
  // Tried even after a failed content deletion; rmdir refuses a folder that is not empty.
  if (rmdir(n.c_str()) != 0) return false;
  return resultat;
}

bool TDirectory::Exists(StringView chemin) {
  std::string n;
  if (chemin.empty() || !EssayerCheminNatif(chemin, n)) return false;
  struct stat st {};
  // stat follows links, so a link to a folder exists here although a listing does not call it a
  // folder.
  return stat(n.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
