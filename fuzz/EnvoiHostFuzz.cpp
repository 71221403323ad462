// Feeds arbitrary bytes to the readers of the host descriptions (client and
// server), as they arrive in CM_ENVOYER_HOST or in a server's answer to a
// search. Reading never raises: it answers whether the description was
// complete. A description read whole, written again, reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "application/tcp/EnvoiHost.h"
#include "serialisation/Serialisation.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool init = (RecenserSerialisation(), true);
  (void)init;
  const TBytes octets(data, data + size);
  TEnvoiHostClient client;
  if (client.Deserialiser(octets)) {
    TBytes ecrit;
    client.Serialiser(VHC_HostClient, ecrit);
    TEnvoiHostClient relu;
    Verifier(relu.Deserialiser(ecrit));
    Verifier(relu.FGenreProduit == client.FGenreProduit && relu.FVersion == client.FVersion &&
             relu.FHost == client.FHost && relu.FOptions == client.FOptions &&
             relu.FTailleBufferReception == client.FTailleBufferReception);
  }
  TEnvoiHostServeur serveur;
  if (serveur.Deserialiser(octets)) {
    TBytes ecrit;
    serveur.Serialiser(VHS_HostServeur, ecrit);
    TEnvoiHostServeur relu;
    Verifier(relu.Deserialiser(ecrit));
    Verifier(relu.FNomFichier == serveur.FNomFichier && relu.FPortTCP == serveur.FPortTCP &&
             relu.FUrlsEspaces.size() == serveur.FUrlsEspaces.size());
  }
  return 0;
}
