// Feeds the description of a proxy as a peer sends it (the list of proxies
// at connection) to the proxy's reader, which completes the dynamic arrays of
// a received description from this process's own description of the
// interface. Every input must end in a proxy or in an `Exception`; anything
// else (a crash, a sanitizer report, a leak) is a finding. The first byte
// chooses the form (TFSTout or V1) and whether the rest is read as it is or
// laid over the genuine description of an interface with lists of records,
// so that most inputs reach the completion.
#include <cstddef>
#include <cstdint>

#include "administration/remote/I_ServiceASAdministrationDistance.h"
#include "administration/remote/I_ServiceSecuriteServeurTCP.h"
#include "communication/InitialisationCommunication.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/texts/Encodages.h"
#include "platform/core/Exception.h"
#include "serialisation/Serialisation.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/support/ProxyEcritEssai.h"

namespace {

using nvtest::ProxyEcrit;

// The genuine bytes, by form (bit 0 of the first byte) and interface (bit 2):
// written once, at start, since writing them costs more than most readings.
TBytes gGenuines[4];

TypeClasseFormatSerialisation FormatDuChoix(uint8_t choix) {
  return choix & 1 ? ClasseFormat<TFSSerialisationGeneriqueV1>() : ClasseFormat<TFSTout>();
}

size_t IndiceGenuine(uint8_t choix) { return (choix & 1) | (choix & 4 ? 2 : 0); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RecenserSerialisation();
  RecenserCommunication();
  RecenserProxiesServicesInvocables();
  RecenserInterfaceDistante<IServiceSecuriteServeurTCP>();
  RecenserInterfaceDistante<IServiceASAdministrationDistance>();
  for (uint8_t choix : {0, 1, 4, 5})
    gGenuines[IndiceGenuine(choix)] = choix & 4 ? ProxyEcrit<IServiceSecuriteServeurTCP>(FormatDuChoix(choix))
                                                : ProxyEcrit<IServiceASAdministrationDistance>(FormatDuChoix(choix));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const uint8_t choix = donnees[0];
  const TypeClasseFormatSerialisation format = FormatDuChoix(choix);
  TBytes octets(donnees + 1, donnees + taille);
  if (choix & 2) {
    // The input, from its third byte on, changes the genuine bytes: its first
    // two say where, the rest is laid over them from there.
    TBytes genuine = gGenuines[IndiceGenuine(choix)];
    if (octets.size() >= 2) {
      size_t position = (static_cast<size_t>(octets[0]) << 8 | octets[1]) % (genuine.size() + 1);
      for (size_t i = 2; i < octets.size() && position < genuine.size(); ++i, ++position) genuine[position] ^= octets[i];
    }
    octets = std::move(genuine);
  }
  TFluxMemoire flux(octets);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  try {
    LibererObjetLu(f.LireObjet(format));
  } catch (const Exception&) {
  }
  return 0;
}
