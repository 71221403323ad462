// Feeds arbitrary bytes to the reader of the demonstration server's user
// base file. The reader either answers a whole, consistent base or raises
// Exception; it never crashes. A base it answers writes a text that reads
// back to the same text (nothing read is lost or made up on the way).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "demonstration/userbase/BaseUtilisateursDemonstration.h"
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
  TypeBaseUtilisateursDemonstration base;
  try {
    base = LireBaseUtilisateursDemonstration(texte);
  } catch (const Exception&) {
    return 0;
  }
  const String ecrit = EcrireBaseUtilisateursDemonstration(base);
  TypeBaseUtilisateursDemonstration relue;
  try {
    relue = LireBaseUtilisateursDemonstration(ecrit);
  } catch (const Exception&) {
    std::abort();  // what it wrote, it must read
  }
  if (EcrireBaseUtilisateursDemonstration(relue) != ecrit) std::abort();
  return 0;
}
