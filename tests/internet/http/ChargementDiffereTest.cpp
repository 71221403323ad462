// Libraries loaded on first use: a process that makes no HTTP request never
// maps libcurl; a missing library or entry point is an answer, not a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/http/WinHttp.h"
#include "platform/system/BibliothequeDifferee.h"
#include "tests/support/TestSupport.h"

extern "C" size_t strlen(const char*) noexcept;
// Declared only: it exists in no library.
extern "C" int nv_fonction_absente_essai(int);

#define NV_ESSAI_PRESENTE(X) X(strlen)
#define NV_ESSAI_ABSENTE(X) X(strlen) X(nv_fonction_absente_essai)
NV_BIBLIOTHEQUE_DIFFEREE(essaipresente, "libc.so.6", NV_ESSAI_PRESENTE)
NV_BIBLIOTHEQUE_DIFFEREE_CHARGEMENT(essaipresente, "libc.so.6", NV_ESSAI_PRESENTE, )
NV_BIBLIOTHEQUE_DIFFEREE(essaiabsente, "libc.so.6", NV_ESSAI_ABSENTE)
NV_BIBLIOTHEQUE_DIFFEREE_CHARGEMENT(essaiabsente, "libc.so.6", NV_ESSAI_ABSENTE, )
NV_BIBLIOTHEQUE_DIFFEREE(essaiinconnue, "libnorvane-inexistante.so.7", NV_ESSAI_PRESENTE)
NV_BIBLIOTHEQUE_DIFFEREE_CHARGEMENT(essaiinconnue, "libnorvane-inexistante.so.7", NV_ESSAI_PRESENTE, )

namespace {

bool Projetee(const std::string& ANom) {
  std::ifstream cartes("/proc/self/maps");
  std::string ligne;
  while (std::getline(cartes, ligne))
    if (ligne.find(ANom) != std::string::npos) return true;
  return false;
}

}  // namespace

// In a process of its own: the tests before this one in the program may
// have opened sessions. What went wrong, one a line, on the standard output.
NV_MODE_ENFANT(CurlALaPremiereSession) {
  std::string erreurs;
  if (Projetee("libcurl")) erreurs += "libcurl chargée avant toute session HTTP\n";
  HINTERNET session = WinHttpOpen(u"essai", WINHTTP_ACCESS_TYPE_NO_PROXY, u"", u"", WINHTTP_FLAG_ASYNC);
  if (!session) erreurs += "session impossible à ouvrir\n";
  if (!Projetee("libcurl")) erreurs += "libcurl absente après la première session\n";
  if (session) WinHttpCloseHandle(session);
  [[maybe_unused]] const ssize_t n = ::write(1, erreurs.data(), erreurs.size());
  return erreurs.empty() ? 0 : 1;
}

TEST(ChargementDiffere, CurlNEstChargeQuALaPremiereSession) {
  int code = -1;
  EXPECT_EQ(nvtest::SortieModeEnfant("CurlALaPremiereSession", code), "");
  EXPECT_EQ(code, 0);
}

TEST(ChargementDiffere, BibliothequeOuFonctionAbsente) {
  ASSERT_NE(nv::essaipresente::Fonctions(), nullptr) << nv::essaipresente::ErreurChargement();
  EXPECT_EQ(nv::essaipresente::strlen("abc"), 3u);

  EXPECT_EQ(nv::essaiabsente::Fonctions(), nullptr);
  EXPECT_NE(nv::essaiabsente::ErreurChargement().find("nv_fonction_absente_essai"), std::string::npos)
      << nv::essaiabsente::ErreurChargement();

  EXPECT_EQ(nv::essaiinconnue::Fonctions(), nullptr);
  EXPECT_NE(nv::essaiinconnue::ErreurChargement().find("libnorvane-inexistante.so.7"), std::string::npos)
      << nv::essaiinconnue::ErreurChargement();
}
