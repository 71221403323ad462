// What the user-base fuzz targets share: the registrations their readers
// need, the position of a file's "PARAM" section (the end of the header the
// sealed modes keep valid) and the writing of seeds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/InitialisationDatabase.h"
#include "fuzz/RacineFuzz.h"
#include "serialisation/Serialisation.h"
#include "userbase/InitialisationUserbase.h"

inline void RecenserBaseUTIFuzz() {
  static const bool recense = [] {
    RacineFuzz();
    RecenserSerialisation();
    RecenserDatabase();
    RecenserUserbase();
    return true;
  }();
  (void)recense;
}

inline size_t PositionParamUTI(const std::vector<uint8_t>& AOctets) {
  static const uint8_t param[] = {5, 0, 0, 0, 'P', 'A', 'R', 'A', 'M'};
  auto it = std::search(AOctets.begin(), AOctets.end(), std::begin(param), std::end(param));
  if (it == AOctets.end()) std::abort();
  return static_cast<size_t>(it - AOctets.begin());
}

inline void EcrireGraineUTI(const std::string& AChemin, const std::vector<uint8_t>& AOctets) {
  std::ofstream(AChemin, std::ios::binary)
      .write(reinterpret_cast<const char*>(AOctets.data()), static_cast<std::streamsize>(AOctets.size()));
}
