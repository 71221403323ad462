// Feeds arbitrary bytes to the column settings store of a list, as the
// personalisation base reads it back from a user's file: one "TLVtlv" block
// into the store's tree. Every input must end in a store or in one of the
// system's own errors (an `Exception`); then every question the list panel
// asks of the store (ranks, widths at several densities, sort keys, levels,
// visible columns) must answer or raise the tree's own errors, and the store
// written again and read back must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/texts/Flux.h"
#include "listparts/columns/PUSerialisationColonnes.h"
#include "platform/core/Exception.h"

namespace {

class TSourceFluxFuzz : public TAvecInterfaces<TObjetInterfacable, ISourceFluxPU> {
 public:
  TSourceFluxFuzz() : TAvecInterfaces(true) {}
  TStream* GetFlux() override { return &flux; }
  TBytesStream flux;
};

TBytes EcrireColonnes(TPUSerialisationColonnes& pu) {
  RefPtr<TSourceFluxFuzz> source = New<TSourceFluxFuzz>();
  pu.Ecrire(source.get());
  return source->flux.Bytes();
}

template <class F>
void Essayer(F&& f) {
  try {
    f();
  } catch (const Exception&) {
    // A value of another kind than the key's: the tree's own error.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  TPUSerialisationColonnes* pu = NewObject<TPUSerialisationColonnes>(String(u"Liste"));
  RefPtr<TSourceFluxFuzz> source = New<TSourceFluxFuzz>();
  source->flux.Write(donnees, static_cast<int64_t>(taille));
  source->flux.SetPosition(0);
  try {
    pu->Lire(source.get());
  } catch (const Exception&) {
    pu->Free();
    return 0;
  }

  IPersistanceColonnes* p = pu->Persistance();
  std::vector<String> noms;
  Essayer([&] { noms = p->ListeColonnesParRang(); });
  Essayer([&] { p->ListeColonnesVisibles(); });
  for (int32_t n : {0, 1, 2, -1}) {
    Essayer([&] { p->GetColonneDeTri(n); });
    int8_t sens = 0;
    Essayer([&] { p->GetSensDeTri(n, sens); });
  }
  int32_t a = 0, b = 0;
  Essayer([&] { p->GetNiveaux(a, b); });
  Essayer([&] { p->GetCumul(a); });
  for (const String& nom : noms) {
    for (int32_t dpi : {96, 144, 1, 0x7FFFFFFF}) Essayer([&] { p->GetTailleEnPX(nom, a, dpi); });
    bool v = false, s = false;
    int8_t sens = 0;
    Essayer([&] { p->GetTri(nom, a, s, sens); });
    Essayer([&] { p->GetVisible(nom, v); });
    Essayer([&] { p->GetRang(nom, a); });
  }

  const TBytes premier = EcrireColonnes(*pu);
  TPUSerialisationColonnes* relu = NewObject<TPUSerialisationColonnes>(String(u"Liste"));
  RefPtr<TSourceFluxFuzz> retour = New<TSourceFluxFuzz>();
  retour->flux.Write(premier.data(), static_cast<int64_t>(premier.size()));
  retour->flux.SetPosition(0);
  relu->Lire(retour.get());
  if (EcrireColonnes(*relu) != premier) std::abort();
  relu->Free();
  pu->Free();
  return 0;
}
