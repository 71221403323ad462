#include "platform/system/BibliothequeDifferee.h"

#include <dlfcn.h>

namespace nv {

void* OuvrirBibliotheque(const char* ASoname, std::string& AErreur) {
  // Local: its symbols never take the place of another library's.
  void* bib = dlopen(ASoname, RTLD_NOW | RTLD_LOCAL);
  if (!bib) {
    const char* e = dlerror();
    AErreur = e ? e : ASoname;
  }
  return bib;
}

void* EntreeBibliotheque(void* ABib, const char* ASoname, const char* ANom, std::string& AErreur) {
  void* f = dlsym(ABib, ANom);
  if (!f && AErreur.empty()) AErreur = std::string(ASoname) + " : fonction " + ANom + " absente";
  return f;
}

}  // namespace nv
