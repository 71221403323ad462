// Feeds arbitrary bytes to the reader of the demonstration server's kept
// state. The reader either answers a state or raises Exception; it never
// crashes. A state it answers writes a text that reads back to the same
// text (nothing read is lost or made up on the way).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "demonstration/state/EtatDemonstration.h"
#include "fuzz/RacineFuzz.h"
#include "platform/core/Exception.h"
#include "serialisation/Serialisation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool pret = [] {
    RacineFuzz();
    RecenserSerialisation();
    return true;
  }();
  (void)pret;
  const String texte = FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
  TypeEtatPersistantDemonstration etat;
  try {
    etat = LireEtatDemonstration(texte, TypeEtatPersistantDemonstration{});
  } catch (const Exception&) {
    return 0;
  }
  const String ecrit = EcrireEtatDemonstration(etat);
  TypeEtatPersistantDemonstration relu;
  try {
    relu = LireEtatDemonstration(ecrit, TypeEtatPersistantDemonstration{});
  } catch (const Exception&) {
    std::abort();  // what it wrote, it must read
  }
  if (EcrireEtatDemonstration(relu) != ecrit) std::abort();
  return 0;
}
