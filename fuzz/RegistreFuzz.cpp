// Feeds arbitrary bytes to the registry file reader (another process, or a
// damaged disk, may leave anything in the file). The first byte chooses
// whether the rest is the whole file, or the body of a file that the target
// seals with a sound header and a sound closing line (entry count and
// checksum), so that the line reader itself is reached. A file is either
// refused as damaged, with a French explanation, or read whole; a file that
// was read, saved again after one change, reads back to the same keys and
// values. A crash, an exception or a sanitizer report is a finding.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/RacineFuzz.h"
#include "platform/system/Registry.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

using TypeListe = std::vector<std::pair<String, RegistryValue>>;

// Every key (path, no value) and value (path and name) of the tree, in order.
bool Parcourir(RegistryStore& registre, const String& chemin, TypeListe& liste, int profondeur = 0) {
  if (profondeur > 64) return true;
  DWORD sousCles = 0, valeurs = 0;
  if (registre.QueryInfo(chemin, &sousCles, &valeurs) != ERROR_SUCCESS) return false;
  liste.emplace_back(u"K" + chemin, RegistryValue{});
  for (DWORD i = 0; i < valeurs; ++i) {
    String nom;
    RegistryValue valeur;
    if (registre.EnumValue(chemin, i, nom, valeur) != ERROR_SUCCESS) return false;
    RegistryValue relue;
    if (registre.QueryValue(chemin, nom, relue) != ERROR_SUCCESS) return false;
    Verifier(relue.Type == valeur.Type && relue.Data == valeur.Data);
    liste.emplace_back(u"V" + chemin + u"\t" + nom, std::move(valeur));
  }
  for (DWORD i = 0; i < sousCles; ++i) {
    String nom;
    if (registre.EnumKey(chemin, i, nom) != ERROR_SUCCESS) return false;
    if (!Parcourir(registre, chemin.empty() ? nom : chemin + u"\\" + nom, liste, profondeur + 1)) return false;
  }
  return true;
}

bool MemeListe(const TypeListe& a, const TypeListe& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].first != b[i].first || a[i].second.Type != b[i].second.Type || a[i].second.Data != b[i].second.Data)
      return false;
  return true;
}

std::string Sceller(const std::string& corps) {
  std::string texte = "NORVANE-REGISTRE\t1\t0123456789abcdef\n" + corps;
  if (!corps.empty() && corps.back() != '\n') texte += '\n';
  size_t lignes = 0;
  for (size_t i = texte.find('\n') + 1; i < texte.size(); i = texte.find('\n', i) + 1) ++lignes;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(texte.data()), static_cast<uInt>(texte.size()));
  char fin[64];
  std::snprintf(fin, sizeof fin, "FIN\t%zu\t%08lx\n", lignes, crc);
  return texte + fin;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const std::string fichier = (RacineFuzz() / "essai.nvreg").string();
  std::string contenu(reinterpret_cast<const char*>(donnees + 1), taille - 1);
  if (donnees[0] & 1) contenu = Sceller(contenu);
  std::remove(fichier.c_str());
  {
    std::ofstream f(fichier, std::ios::binary | std::ios::trunc);
    f.write(contenu.data(), static_cast<std::streamsize>(contenu.size()));
  }
  TypeListe avant;
  {
    RegistryStore registre(fichier);
    if (!Parcourir(registre, u"", avant)) {
      Verifier(!registre.Problem().empty() || contenu.empty());
      return 0;
    }
    Verifier(registre.Problem().empty());
    // One change saves the whole tree again (a value added, then removed).
    const String nom = u"\x01fuzz";
    RegistryValue existante;
    if (registre.QueryValue(u"", nom, existante) != ERROR_FILE_NOT_FOUND) return 0;
    const uint8_t un[4] = {1, 0, 0, 0};
    Verifier(registre.SetValue(u"", nom, REG_DWORD, un) == ERROR_SUCCESS);
    Verifier(registre.DeleteValue(u"", nom) == ERROR_SUCCESS);
  }
  RegistryStore relu(fichier);
  TypeListe apres;
  Verifier(Parcourir(relu, u"", apres));
  Verifier(MemeListe(avant, apres));
  return 0;
}
