// A shared library loaded on first use rather than at every process start.
//
// Some libraries (libcurl, libqpdf) pull in a dozen others each; a process
// paid their loading and relocation at start even when it never made an HTTP
// request or a PDF. Their few callers reach them through a table of entry
// points filled here, once, on first use. The library's own header still
// gives the prototypes: `decltype(&name)` types each entry point.
//
//   #define MES_FONCTIONS(X) X(lib_init) X(lib_free)
//   NV_BIBLIOTHEQUE_DIFFEREE(lib, "liblib.so.1", MES_FONCTIONS)
//
// declares, in namespace nv::lib, `Fonctions()` (null when the library or one
// of its entry points is missing), `ErreurChargement()` and one wrapper per
// entry point with the library's own name (`nv::lib::lib_init(...)`), to be
// called only once `Fonctions()` answered non-null.
#pragma once

#include <string>

namespace nv {

// Opens ASoname (never closed). Null with the reason in AErreur on failure.
void* OuvrirBibliotheque(const char* ASoname, std::string& AErreur);
// The entry point ANom of ABib; null with the reason in AErreur (the first
// missing one is kept) when absent.
void* EntreeBibliotheque(void* ABib, const char* ASoname, const char* ANom, std::string& AErreur);

}  // namespace nv

#define NV_BD_CHAMP(nom) decltype(&::nom) nom = nullptr;
#define NV_BD_RESOUDRE(nom)                                                               \
  f.nom = reinterpret_cast<decltype(&::nom)>(::nv::EntreeBibliotheque(bib, soname, #nom, e)); \
  ok = ok && f.nom != nullptr;
#define NV_BD_ENVELOPPE(nom)                     \
  template <class... A>                          \
  inline auto nom(A... a) {                      \
    return Fonctions()->nom(a...);               \
  }

// In a header: the table and the wrappers.
#define NV_BIBLIOTHEQUE_DIFFEREE(espace, SONAME, LISTE) \
  namespace nv::espace {                                \
  struct TFonctions {                                   \
    LISTE(NV_BD_CHAMP)                                  \
  };                                                    \
  const TFonctions* Fonctions();                        \
  std::string ErreurChargement();                       \
  LISTE(NV_BD_ENVELOPPE)                                \
  }

// In one source: the loading, once, thread-safe. AApres (may be empty) runs
// once after a successful load, with `f` the table.
#define NV_BIBLIOTHEQUE_DIFFEREE_CHARGEMENT(espace, SONAME, LISTE, APRES) \
  namespace nv::espace {                                                 \
  namespace {                                                            \
  struct TChargement {                                                   \
    TFonctions Table;                                                    \
    bool Charge = false;                                                 \
    std::string Erreur;                                                  \
  };                                                                     \
  const TChargement& Chargement() {                                      \
    static const TChargement c = [] {                                    \
      TChargement r;                                                     \
      const char* soname = SONAME;                                       \
      std::string& e = r.Erreur;                                         \
      void* bib = ::nv::OuvrirBibliotheque(soname, e);                   \
      if (!bib) return r;                                                \
      TFonctions& f = r.Table;                                           \
      bool ok = true;                                                    \
      LISTE(NV_BD_RESOUDRE)                                              \
      r.Charge = ok;                                                     \
      if (ok) { APRES; }                                                 \
      return r;                                                          \
    }();                                                                 \
    return c;                                                            \
  }                                                                      \
  }                                                                      \
  const TFonctions* Fonctions() {                                        \
    const TChargement& c = Chargement();                                 \
    return c.Charge ? &c.Table : nullptr;                                \
  }                                                                      \
  std::string ErreurChargement() { return Chargement().Erreur; }         \
  }
