// Feeds arbitrary bytes, as the binary form of a remote call carries them, to
// the readers of delegated-authentication objects: the servers' descriptions
// of each protocol with their providers' parameters, and the four parameter
// sets, whose CAS and WS-Federation settings travel as XML text inside the
// binary form. A reader either raises its own Exception or reads an object;
// an object that was read writes bytes that read back and write the same
// again. (The first writing may differ from the input, and once from its own
// reading: a CAS error list that reads as empty is written empty and reads
// back as the reading record's defaults, as the stored form has always
// done.) A crash, another exception or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "RacineFuzz.h"
#include "foundation/texts/Flux.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "userbase/delegation/RecensementDelegationAuthentification.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

std::vector<uint8_t> Ecrire(IInterface* objet) {
  TBinaryFormatter formateur(nullptr, nullptr, false);
  formateur.EcrireObjetInterface(objet, nullptr);
  std::vector<uint8_t> octets(static_cast<size_t>(formateur.GetFlux()->Size()));
  formateur.GetFlux()->SetPosition(0);
  if (!octets.empty()) formateur.GetFlux()->Read(octets.data(), static_cast<int64_t>(octets.size()));
  return octets;
}

RefPtr<IInterface> Lire(const uint8_t* donnees, size_t taille) {
  TBinaryFormatter formateur(nullptr, nullptr, false);
  if (taille) formateur.GetFlux()->Write(donnees, static_cast<int64_t>(taille));
  formateur.GetFlux()->SetPosition(0);
  return formateur.LireObjetInterface(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool recense = [] {
    (void)RacineFuzz();
    RecenserDelegationAuthentification();
    return true;
  }();
  (void)recense;
  RefPtr<IInterface> objet;
  try {
    objet = Lire(donnees, taille);
  } catch (const Exception&) {
    return 0;
  }
  if (!objet) return 0;
  try {
    const std::vector<uint8_t> premiere = Ecrire(objet.get());
    RefPtr<IInterface> relu = Lire(premiere.data(), premiere.size());
    const std::vector<uint8_t> seconde = Ecrire(relu.get());
    RefPtr<IInterface> reRelu = Lire(seconde.data(), seconde.size());
    Verifier(Ecrire(reRelu.get()) == seconde);
  } catch (...) {
    std::abort();
  }
  return 0;
}
