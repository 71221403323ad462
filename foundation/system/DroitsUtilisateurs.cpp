#include "foundation/system/DroitsUtilisateurs.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/system/NVPath.h"

namespace {

constexpr DWORD kAucuneCorrespondance = 1332;  // ERROR_NONE_MAPPED: no such account or group

bool ChercherGroupe(const std::string& nom, gid_t& gid) {
  std::vector<char> tampon(1024);
  for (;;) {
    group g{};
    group* trouve = nullptr;
    int rc = getgrnam_r(nom.c_str(), &g, tampon.data(), tampon.size(), &trouve);
    if (rc == ERANGE && tampon.size() < (1u << 20)) {
      tampon.resize(tampon.size() * 2);
      continue;
    }
    if (rc != 0 || !trouve) return false;
    gid = g.gr_gid;
    return true;
  }
}

// A look-up's answer, kept a short while. The start-up asks for the group at
// each lock and settings file (a dozen times before the first window), and a
// look-up of an absent group goes through every source of the account
// database (a quarter of a millisecond each); a group created or removed
// meanwhile is seen once the answer is older than that.
constexpr auto kDureeReponseGroupe = std::chrono::seconds(2);

struct ReponseGroupe {
  std::string nom;
  bool trouve = false;
  gid_t gid = 0;
  std::chrono::steady_clock::time_point date;
};

bool IdGroupe(const std::string& nom, gid_t& gid) {
  static std::mutex verrou;
  static std::vector<ReponseGroupe> reponses;
  const auto maintenant = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::mutex> garde(verrou);
    for (const ReponseGroupe& r : reponses)
      if (r.nom == nom && maintenant - r.date < kDureeReponseGroupe) {
        if (r.trouve) gid = r.gid;
        return r.trouve;
      }
  }
  ReponseGroupe r{nom, false, 0, maintenant};
  r.trouve = ChercherGroupe(nom, r.gid);
  std::lock_guard<std::mutex> garde(verrou);
  std::erase_if(reponses,
                [&](const ReponseGroupe& e) { return e.nom == nom || maintenant - e.date >= kDureeReponseGroupe; });
  reponses.push_back(r);
  if (r.trouve) gid = r.gid;
  return r.trouve;
}

mode_t DroitsVoulus(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return S_IRWXG | S_ISGID;
  mode_t m = S_IRGRP | S_IWGRP;
  if (st.st_mode & S_IXUSR) m |= S_IXGRP;
  return m;
}

bool DejaDonne(const struct stat& st, gid_t gid) {
  mode_t voulus = DroitsVoulus(st);
  return st.st_gid == gid && (st.st_mode & voulus) == voulus;
}

// The group and its rights on the entry, then on its content; links are left alone.
DWORD Appliquer(const std::string& chemin, gid_t gid) {
  struct stat st {};
  if (lstat(chemin.c_str(), &st) != 0) return ErrnoToWinError(errno);
  if (S_ISLNK(st.st_mode)) return ERROR_SUCCESS;
  if (st.st_gid != gid && fchownat(AT_FDCWD, chemin.c_str(), static_cast<uid_t>(-1), gid, AT_SYMLINK_NOFOLLOW) != 0)
    return ErrnoToWinError(errno);
  mode_t mode = (st.st_mode & 07777) | DroitsVoulus(st);
  if (mode != (st.st_mode & 07777) && chmod(chemin.c_str(), mode) != 0) return ErrnoToWinError(errno);
  if (!S_ISDIR(st.st_mode)) return ERROR_SUCCESS;
  DIR* d = opendir(chemin.c_str());
  if (!d) return ErrnoToWinError(errno);
  std::vector<std::string> noms;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") noms.push_back(std::move(n));
  }
  closedir(d);
  for (const auto& n : noms)
    if (DWORD e = Appliquer(chemin + "/" + n, gid)) return e;
  return ERROR_SUCCESS;
}

}  // namespace

String GroupeProduit() {
  const char* g = std::getenv("NORVANE_GROUP");
  return FromUtf8(g && *g ? g : "norvane");
}

bool IdGroupeProduit(uint32_t& AId) {
  gid_t gid = 0;
  if (!IdGroupe(ToUtf8(GroupeProduit()), gid)) return false;
  AId = gid;
  return true;
}

DWORD DonnerControleTotalUtilisateurs(StringView chemin, bool forcer) {
  gid_t gid = 0;
  if (!IdGroupe(ToUtf8(GroupeProduit()), gid)) return kAucuneCorrespondance;
  std::string natif;
  DWORD code = ERROR_PATH_NOT_FOUND;
  if (chemin.empty() || !EssayerCheminNatif(chemin, natif, &code)) return code;
  struct stat st {};
  if (stat(natif.c_str(), &st) != 0) return ErrnoToWinError(errno);
  if (!forcer && DejaDonne(st, gid)) return ERROR_SUCCESS;
  // A link given by the caller stands for its target; links below are left alone.
  char reel[PATH_MAX];
  if (!realpath(natif.c_str(), reel)) return ErrnoToWinError(errno);
  return Appliquer(reel, gid);
}
