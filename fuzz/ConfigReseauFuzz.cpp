// Feeds arbitrary bytes as "ConfigReseau.ini" in the process's data folder to
// the reader of the socket buffer sizes. The reader never raises and never
// crashes; what it answers is 0 (nothing usable) or a whole number of KiB
// below 2 GiB, and the same file reads the same twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "application/information/I_DossierSpecial.h"
#include "application/tcp/CommunicationTcp.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "fuzz/RacineFuzz.h"

namespace {

// The data folder is the fuzz target's own; no other folder is asked for.
class TDossiersFuzz : public TAvecInterfaces<TObjetInterfacable, IDossierSpecial> {
 public:
  TDossiersFuzz() : TAvecInterfaces(true) {}
  String Dossier(TypeRacineDossierSpecial, TypeNiveauDossierSpecial, TypeOptionsDossierSpecial, StringView) override {
    std::abort();
  }
  String DossierGenre(StringView, TypeRacineDossierSpecial, TypeNiveauDossierSpecial, TypeOptionsDossierSpecial,
                      StringView) override {
    std::abort();
  }
  String DossierContexteExecution(IContexteExecution*) override { std::abort(); }
  String GetDossierDonnees() override { return FromUtf8(RacineFuzz().string()); }
  bool SetDossierDonnees(StringView) override { std::abort(); }
};

bool Plausible(int taille) { return taille == 0 || (taille > 0 && taille % 1024 == 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool publie = [] {
    RefPtr<TDossiersFuzz> dossiers = New<TDossiersFuzz>();
    TSingletonDictionnaireExtensions::AjouterExtensions({IDossierSpecial::IID}, dossiers->InterfaceDeBase());
    return true;
  }();
  (void)publie;
  {
    std::ofstream f(RacineFuzz() / "ConfigReseau.ini", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(donnees), static_cast<std::streamsize>(taille));
  }
  int reception = -1, emission = -1;
  LireConfigReseau(reception, emission);
  if (!Plausible(reception) || !Plausible(emission)) std::abort();
  int reception2 = -1, emission2 = -1;
  LireConfigReseau(reception2, emission2);
  if (reception2 != reception || emission2 != emission) std::abort();
  return 0;
}
