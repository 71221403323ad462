// Feeds arbitrary bytes to the frame reader of the TCP protocol, as a socket
// read would put them in a connection's receive buffer, both kinds of frame
// (zlib-compressed ordinary orders and routed orders) included, and runs the
// common checks of each decoded order. The first byte chooses how the input
// is cut into reads (its low six bits) and what the rest is (its two high
// bits):
// - 0 or 1: the bytes of the stream as they are;
// - 2, "sealed": a block, which the target compresses and frames as an
//   ordinary order, so that the fuzzer reaches what lies behind the zlib
//   stream (its header, kind and sizes) without having to forge one;
// - 3, "bomb": the same, the block followed by a run of zeros whose length
//   the block's last two bytes give (up to about twice the inflate ceiling),
//   so that streams inflating past the ceiling, or just short of it, are
//   tried at every step of inflating.
// Every input must end in orders, in "more bytes needed" or in the reader's
// format exception, with the buffer emptied; anything else is a finding. A
// decoded order, encoded again, decodes to the same order. The inflate
// ceiling is lowered so that a small input expanding to it is quick.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "communication/network/TrameTcp.h"
#include "communication/network/VCLBufferDynamique.h"

namespace {

constexpr int32_t kPlafondFuzz = 256 * 1024;
constexpr size_t kMorceauZeros = 16 * 1024;

void Verifier(bool condition) {
  if (!condition) std::abort();
}

// Raw deflate of one piece, ending byte-aligned with the dictionary reset
// (a full flush), so that pieces compressed apart chain into one stream.
void Deflater(z_stream& f, const uint8_t* octets, size_t n, int mode, TBytes& sortie) {
  const size_t debut = sortie.size();
  sortie.resize(debut + deflateBound(&f, static_cast<uLong>(n)) + 64);
  f.next_in = const_cast<Bytef*>(octets);
  f.avail_in = static_cast<uInt>(n);
  f.next_out = sortie.data() + debut;
  f.avail_out = static_cast<uInt>(sortie.size() - debut);
  deflate(&f, mode);
  sortie.resize(sortie.size() - f.avail_out);
}

// The outer frame of an ordinary order around `bloc` followed by `zeros`
// zero bytes, compressed as a zlib stream without compressing the zeros
// each time: their compressed piece is made once.
TBytes TrameScellee(const uint8_t* bloc, size_t taille, size_t zeros) {
  static const TBytes zerosClairs(kMorceauZeros, 0);
  static const TBytes morceauZeros = [] {
    z_stream f{};
    deflateInit2(&f, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    TBytes morceau;
    Deflater(f, zerosClairs.data(), zerosClairs.size(), Z_FULL_FLUSH, morceau);
    deflateEnd(&f);
    return morceau;
  }();
  TBytes trame(TailleEnteteTrameTcp);
  trame.push_back(0x78);
  trame.push_back(0x9C);
  // A small window and little memory: the stream is as valid, and quick to set up.
  z_stream f{};
  deflateInit2(&f, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -9, 1, Z_DEFAULT_STRATEGY);
  Deflater(f, bloc, taille, Z_FULL_FLUSH, trame);
  for (size_t i = 0; i < zeros / kMorceauZeros; ++i) trame.insert(trame.end(), morceauZeros.begin(), morceauZeros.end());
  Deflater(f, zerosClairs.data(), zeros % kMorceauZeros, Z_FULL_FLUSH, trame);
  Deflater(f, nullptr, 0, Z_FINISH, trame);
  deflateEnd(&f);
  // The Adler-32 of n zeros: 1 and n.
  const uLong adlerZeros = (static_cast<uLong>(zeros % 65521) << 16) | 1;
  const uLong adler =
      adler32_combine(adler32(1, bloc, static_cast<uInt>(taille)), adlerZeros, static_cast<z_off_t>(zeros));
  for (int decalage = 24; decalage >= 0; decalage -= 8) trame.push_back(static_cast<uint8_t>(adler >> decalage));
  const uint64_t entete = SignatureTcp | VersionPaquetTcp;
  for (int i = 0; i < 8; ++i) trame[i] = static_cast<uint8_t>(entete >> (8 * i));
  trame[8] = GenreTrameTcpCompressee;
  const uint32_t longueur = static_cast<uint32_t>(trame.size() - TailleEnteteTrameTcp);
  for (int i = 0; i < 4; ++i) trame[9 + i] = static_cast<uint8_t>(longueur >> (8 * i));
  return trame;
}

// A connection's socket whose bytes are the input's: `Avancer` makes the
// next ones arrive, and the receives take them in the amounts they ask.
class TSocketFuzz : public TSocketNonBloquant {
 public:
  TSocketFuzz(const uint8_t* AOctets, size_t ATaille) : FOctets(AOctets), FTaille(ATaille) {}
  void Avancer(size_t ANombre) { FArrives = std::min(FTaille, FArrives + ANombre); }
  int32_t LongueurReception() override { return static_cast<int32_t>(FArrives - FLus); }
  int32_t Recevoir(void* ATampon, int32_t ANombre) override {
    const size_t n = std::min(static_cast<size_t>(std::max(ANombre, 0)), FArrives - FLus);
    if (n > 0) std::memcpy(ATampon, FOctets + FLus, n);
    FLus += n;
    return static_cast<int32_t>(n);
  }
  int32_t Envoyer(const void*, int32_t) override { return -1; }

 private:
  const uint8_t* FOctets;
  size_t FTaille;
  size_t FArrives = 0;
  size_t FLus = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int32_t init = (DefinirTailleMaxDecompresseeTcp(kPlafondFuzz), 0);
  (void)init;
  if (size == 0) return 0;
  const size_t pas = 1 + data[0] % 64;
  const int mode = data[0] >> 6;
  ++data;
  --size;
  TBytes scellee;
  if (mode >= 2) {
    size_t zeros = 0;
    if (mode == 3 && size >= 2) {
      zeros = (static_cast<size_t>(data[size - 2]) << 8 | data[size - 1]) * (2 * kPlafondFuzz / 65536);
      size -= 2;
    }
    scellee = TrameScellee(data, size, zeros);
    data = scellee.data();
    size = scellee.size();
  }
  TBufferDynamique* buffer = new TBufferDynamique(512);
  // Received as a connection receives: a frame announced large gets a chunk
  // of its own, which the next receives fill.
  TSocketFuzz socket(data, size);
  for (size_t debut = 0; debut < size || debut == 0; debut += pas) {
    socket.Avancer(pas);
    while (buffer->LireSocket(socket)) PreparerReceptionTrameTcp(*buffer);
    try {
      for (;;) {
        TypeOrdreTcp ordre;
        bool continuer = true;
        if (!DecoderOrdreTcp(*buffer, u"fuzz", ordre, continuer)) break;
        // Lent or copied, the same parameters.
        const std::span<const uint8_t> parametres = ordre.Octets();
        Verifier(!ordre.Garde || ordre.Parametres.empty());
        // Never more than the ceiling out of one block.
        Verifier(parametres.size() <= static_cast<size_t>(kPlafondFuzz));
        // What was read comes out the same when written again.
        TBufferDynamique* relu = new TBufferDynamique(512);
        const TBytes trame =
            EncoderOrdreTcp(ordre.IdentConnexion, ordre.Ordre, TBytes(parametres.begin(), parametres.end()));
        relu->Put(trame.data(), static_cast<uint32_t>(trame.size()));
        TypeOrdreTcp copie;
        bool c2;
        Verifier(DecoderOrdreTcp(*relu, u"fuzz", copie, c2));
        const std::span<const uint8_t> copies = copie.Octets();
        Verifier(copie.Ordre == ordre.Ordre && copie.IdentConnexion == ordre.IdentConnexion &&
                 std::equal(copies.begin(), copies.end(), parametres.begin(), parametres.end()));
        relu->ReleaseRef();
        try {
          int32_t autorisations = 0;
          size_t d = 0, l = 0;
          if (ExtraireOrdreReseau(ordre, u"fuzz", autorisations, d, l))
            Verifier(d + l <= parametres.size());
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
