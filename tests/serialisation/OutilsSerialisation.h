// Helpers shared by the serialisation suites: bytes written by a binary
// formatter over a memory stream, a reader over given bytes, and checks of the
// exact class and message of an error.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <typeinfo>

#include "foundation/texts/Encodages.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/Serialisation.h"
#include "tests/support/TestSupport.h"

namespace nvtest {

// The library's registration, once per test program.
class EnvironnementSerialisation : public ::testing::Environment {
 public:
  void SetUp() override { RecenserSerialisation(); }
};
inline ::testing::Environment* const gEnvironnementSerialisation =
    ::testing::AddGlobalTestEnvironment(new EnvironnementSerialisation);

inline TBytes Octets(std::initializer_list<int> valeurs) {
  TBytes b;
  for (int v : valeurs) b.push_back(static_cast<uint8_t>(v));
  return b;
}

inline std::string Hex(const TBytes& b) {
  std::string s;
  char tampon[4];
  for (uint8_t o : b) {
    std::snprintf(tampon, sizeof tampon, "%02X ", o);
    s += tampon;
  }
  return s;
}

// What `ecrire` writes through a UTF-8 binary formatter.
template <class F>
TBytes Ecrit(F ecrire) {
  TFluxMemoire flux;
  TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
  ecrire(formateur);
  return flux.Octets();
}

// Runs `lire` over `octets`; answers how many bytes it left unread.
template <class F>
int64_t Lu(const TBytes& octets, F lire) {
  TFluxMemoire flux(octets);
  TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
  lire(formateur);
  return flux.Restant();
}

}  // namespace nvtest
