// Feeds arbitrary bytes to the frame reader of the TCP protocol, as a socket
// read would put them in a connection's receive buffer, both kinds of frame
// (zlib-compressed ordinary orders and routed orders) included, and runs the
// common checks of each decoded order. The first byte chooses how the input
// is cut into reads. Every input must end in orders, in "more bytes needed" or
// in the reader's format exception, with the buffer emptied; anything else is
// a finding. A decoded order, encoded again, decodes to the same order. The
// inflate ceiling is lowered so that a small input expanding to it is quick.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "communication/network/TrameTcp.h"
#include "communication/network/VCLBufferDynamique.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int32_t init = (DefinirTailleMaxDecompresseeTcp(8 << 20), 0);
  (void)init;
  if (size == 0) return 0;
  const size_t pas = 1 + data[0] % 64;
  ++data;
  --size;
  TBufferDynamique* buffer = new TBufferDynamique(512);
  for (size_t debut = 0; debut < size || debut == 0; debut += pas) {
    const size_t n = std::min(pas, size - std::min(size, debut));
    if (n > 0) buffer->Put(data + debut, static_cast<uint32_t>(n));
    try {
      for (;;) {
        TypeOrdreTcp ordre;
        bool continuer = true;
        if (!DecoderOrdreTcp(*buffer, u"fuzz", ordre, continuer)) break;
        // What was read comes out the same when written again.
        TBufferDynamique* relu = new TBufferDynamique(512);
        const TBytes trame = EncoderOrdreTcp(ordre.IdentConnexion, ordre.Ordre, ordre.Parametres);
        relu->Put(trame.data(), static_cast<uint32_t>(trame.size()));
        TypeOrdreTcp copie;
        bool c2;
        Verifier(DecoderOrdreTcp(*relu, u"fuzz", copie, c2));
        Verifier(copie.Ordre == ordre.Ordre && copie.IdentConnexion == ordre.IdentConnexion &&
                 copie.Parametres == ordre.Parametres);
        relu->ReleaseRef();
        try {
          int32_t autorisations = 0;
          size_t d = 0, l = 0;
          if (ExtraireOrdreReseau(ordre, u"fuzz", autorisations, d, l))
            Verifier(d + l <= ordre.Parametres.size());
        } catch (const EMauvaisFormatEchangeDonneesException&) {
        }
      }
    } catch (const EMauvaisFormatEchangeDonneesException&) {
      Verifier(buffer->GetSize() == 0);
    }
    if (size == 0) break;
  }
  buffer->ReleaseRef();
  return 0;
}
