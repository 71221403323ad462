/*
 * Turns orders into TCP frames and back. An outgoing order becomes a block, a header followed by
 * its pieces, which is compressed unless it is a network order and then placed behind a frame
 * header. On reception, DecoderOrdreTcp takes one complete frame from the buffer or rewinds it to
 * wait for more, and ExtraireOrdreReseau then locates the payload inside a network order's
 * parameters. A malformed frame empties the buffer and raises. The only state shared between calls
 * is the atomic limit on inflated size.
 */
#include "communication/network/TrameTcp.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "communication/network/VCLBufferDynamique.h"
#include "platform/core/Format.h"

namespace {

// Decompresser reads this once at its start, so a change made meanwhile applies to later frames
// and not to the one being inflated.
std::atomic<int32_t> GTailleMaxDecompressee{TailleMaxDecompresseeTcpParDefaut};

// The first step of inflating.
constexpr size_t kPasDecompression = 64 * 1024;

// Written byte by byte, so the wire order is little-endian on any host and `p` needs no alignment:
// 0x01020304 gives 04 03 02 01.
void EcrireU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

void EcrireU64(uint8_t* p, uint64_t v) {
  EcrireU32(p, static_cast<uint32_t>(v));
  EcrireU32(p + 4, static_cast<uint32_t>(v >> 32));
}

// Each byte is made unsigned 32-bit before its shift; as an int, a byte of 0x80 or more shifted by
// 24 would reach the sign bit.
uint32_t LireU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint64_t LireU64(const uint8_t* p) { return LireU32(p) | static_cast<uint64_t>(LireU32(p + 4)) << 32; }

// The version takes the lowest byte, hence the first on the wire. This relies on SignatureTcp
// having zero there, as does the mask in DecoderOrdreTcp.
uint64_t SignatureVersion(uint8_t AVersion) { return SignatureTcp | AVersion; }

// Inflates a compressed block, never holding more than the maximum: the
// output grows by doubling up to the maximum and no further, and once it is
// full a one-byte probe tells whether the stream would go on (refused at its
// first byte past the maximum) or ends there.
TBytes Decompresser(std::span<const uint8_t> AEntree) {
  // A negative limit counts as 0, so a stream yielding even one byte is refused.
  const size_t maximum = static_cast<size_t>(std::max(TailleMaxDecompresseeTcp(), 0));
  z_stream flux{};
  if (inflateInit(&flux) != Z_OK) throw Exception(Format(SDecompressionTrameImpossible, Z_MEM_ERROR));
  // Frees zlib's state on every way out, the exceptions below included. It is declared after
  // inflateInit has succeeded, so there is always a state to free.
  struct Fin {
    z_stream& f;
    ~Fin() { inflateEnd(&f); }
  } fin{flux};
  flux.next_in = const_cast<Bytef*>(AEntree.data());
  flux.avail_in = static_cast<uInt>(AEntree.size());
  TBytes sortie;
  for (;;) {
    const size_t deja = sortie.size();
    uint8_t sonde;
    if (deja < maximum) {
      // Grows only when the room is used up. With a limit of 100 KiB, the sizes asked for are 64
      // KiB, then 100 KiB rather than 128.
      if (sortie.capacity() == deja)
        sortie.reserve(std::min(maximum, std::max(kPasDecompression, 2 * sortie.capacity())));
      // The vector is stretched over its capacity so that inflate may write there, then cut back
      // to the bytes produced; `deja` is right on the next pass only because of that cut.
      sortie.resize(sortie.capacity());
      flux.next_out = sortie.data() + deja;
    } else {
      flux.next_out = &sonde;
    }
    const size_t pas = deja < maximum ? sortie.size() - deja : 1;
    flux.avail_out = static_cast<uInt>(pas);
    const int r = inflate(&flux, Z_NO_FLUSH);
    const size_t produits = pas - flux.avail_out;
    if (deja >= maximum) {
      if (produits > 0) throw Exception(Format(STailleDecompresseeExcessive, static_cast<int32_t>(maximum)));
    } else {
      sortie.resize(deja + produits);
    }
    if (r == Z_STREAM_END) return sortie;
    if (r == Z_MEM_ERROR) throw std::bad_alloc();
    // Z_OK means progress, and the loop goes on. Z_BUF_ERROR ends here: it comes when the input
    // ran out just as the previous pass filled the output, which is also a truncated stream.
    if (r != Z_OK) throw Exception(Format(SDecompressionTrameImpossible, r));
    // No progress with input left means a truncated stream.
    if (flux.avail_out != 0 && flux.avail_in == 0) throw Exception(Format(SDecompressionTrameImpossible, Z_BUF_ERROR));
  }
}

// Empties the buffer before raising, since after a malformed frame nothing tells where the next
// one starts. It never returns, so callers need no exit after it.
[[noreturn]] void Refuser(TBufferDynamique& ABuffer, const String& ANomCanal, const String& AMessage) {
  ABuffer.Clear();
  throw EMauvaisFormatEchangeDonneesException(ANomCanal, AMessage);
}

}  // namespace

// Returns the previous limit, which lets a caller put it back afterwards.
int32_t DefinirTailleMaxDecompresseeTcp(int32_t ATaille) { return GTailleMaxDecompressee.exchange(ATaille); }
int32_t TailleMaxDecompresseeTcp() { return GTailleMaxDecompressee.load(); }

namespace {

// The frame of the pieces; without its first piece (`ASansPremier`, a routed
// frame only: it is not compressed), whose bytes the frame's lengths count.
TBytes EncoderOrdreTcp(TypeIdentConnexion AIdentConnexion, uint32_t AOrdre,
                       std::span<const std::span<const uint8_t>> AMorceaux, bool ASansPremier) {
  // Network orders travel uncompressed, which is what lets the receiver lend their bytes straight
  // from its buffer.
  const bool routee = AOrdre == CM_ENVOYER_OrdreReseau;
  const uint8_t genre = routee ? GenreTrameTcpRoutee : GenreTrameTcpCompressee;
  size_t taille = 0;
  for (const auto& m : AMorceaux) taille += m.size();
  // The header's size is taken off the limit, so header and pieces together must fit within
  // TailleMaxTrameTcp.
  if (taille > static_cast<size_t>(TailleMaxTrameTcp - TailleEnteteBlocTcp))
    throw Exception(STailleTrameErronee);
  // The block: header, then the pieces from the last to the first.
  const size_t tailleBloc = TailleEnteteBlocTcp + taille;
  TBytes trame;
  TBytes bloc;
  // A routed block is built in the frame itself, behind room left for the frame header, which
  // saves a copy. A compressed one needs a buffer of its own as zlib's source.
  TBytes& cible = routee ? trame : bloc;
  const size_t debut = routee ? TailleEnteteTrameTcp : 0;
  // Reserved, not zero-filled: the pieces are appended once each.
  const size_t omis = ASansPremier && !AMorceaux.empty() ? AMorceaux[0].size() : 0;
  cible.reserve(debut + tailleBloc - omis);
  cible.resize(debut + TailleEnteteBlocTcp);
  uint8_t* p = cible.data() + debut;
  EcrireU64(p, SignatureVersion(VersionPaquetTcp));
  p[8] = genre;
  EcrireU32(p + 9, AOrdre);
  EcrireU32(p + 13, static_cast<uint32_t>(AIdentConnexion));
  EcrireU32(p + 17, static_cast<uint32_t>(taille));
  // Pieces A, B, C are laid down as C, B, A. The test precedes the decrement, so the loop ends
  // after index 0, or after index 1 when A is left out. As A would come last, its bytes can simply
  // follow the result.
  for (size_t i = AMorceaux.size(); i-- > (omis > 0 ? 1 : 0);)
    cible.insert(cible.end(), AMorceaux[i].begin(), AMorceaux[i].end());
  if (!routee) {
    // This is the worst case, so compress2 has enough room; it then sets `longueur` to the real
    // size, to which the frame is cut.
    uLongf longueur = compressBound(static_cast<uLong>(bloc.size()));
    trame.resize(TailleEnteteTrameTcp + longueur);
    const int r = compress2(trame.data() + TailleEnteteTrameTcp, &longueur, bloc.data(),
                            static_cast<uLong>(bloc.size()), Z_DEFAULT_COMPRESSION);
    if (r == Z_MEM_ERROR) throw std::bad_alloc();
    if (r != Z_OK) throw Exception(Format(SDecompressionTrameImpossible, r));
    trame.resize(TailleEnteteTrameTcp + longueur);
  }
  // The omitted bytes are added back because the receiver waits for them. With pieces of 100 and
  // 10 bytes and the first left out, the length is the block header plus 110, though only 10 of
  // those are in the result.
  const size_t longueur = trame.size() + omis - TailleEnteteTrameTcp;
  // Checked again after compression, because data that does not compress comes out slightly larger
  // than it went in.
  if (longueur > static_cast<size_t>(TailleMaxTrameTcp)) throw Exception(STailleTrameErronee);
  EcrireU64(trame.data(), SignatureVersion(VersionPaquetTcp));
  trame[8] = genre;
  EcrireU32(trame.data() + 9, static_cast<uint32_t>(longueur));
  return trame;
}

}  // namespace

TBytes EncoderOrdreTcp(TypeIdentConnexion AIdentConnexion, uint32_t AOrdre,
                       std::span<const std::span<const uint8_t>> AMorceaux) {
  return EncoderOrdreTcp(AIdentConnexion, AOrdre, AMorceaux, false);
}

// The caller must send the first piece's bytes right after this result; until they arrive, the
// receiver sees an incomplete frame.
TBytes EncoderTeteOrdreReseauTcp(TypeIdentConnexion AIdentConnexion,
                                 std::span<const std::span<const uint8_t>> AMorceaux) {
  return EncoderOrdreTcp(AIdentConnexion, CM_ENVOYER_OrdreReseau, AMorceaux, true);
}

// Without pieces, the block is its header alone, with a parameter length of 0.
TBytes EncoderOrdreTcp(TypeIdentConnexion AIdentConnexion, uint32_t AOrdre) {
  return EncoderOrdreTcp(AIdentConnexion, AOrdre, std::span<const std::span<const uint8_t>>());
}

TBytes EncoderOrdreTcp(TypeIdentConnexion AIdentConnexion, uint32_t AOrdre, std::span<const uint8_t> AParametres) {
  const std::span<const uint8_t> morceaux[1] = {AParametres};
  return EncoderOrdreTcp(AIdentConnexion, AOrdre, morceaux);
}

// Lays out the header that opens a network order's parameters: version at 0, a zero at 1,
// connection at 2, authorisations at 6, length at 10. ExtraireOrdreReseau reads offsets 6 and 10,
// so the two must change together.
TBytes EnteteOrdreReseau(TypeIdentConnexion AIdentConnexion, int32_t AAutorisationsSpeciales, int32_t ALongueur) {
  TBytes entete(TailleEnteteOrdreReseau);
  entete[0] = VersionPaquetTcp;
  entete[1] = 0;
  EcrireU32(entete.data() + 2, static_cast<uint32_t>(AIdentConnexion));
  EcrireU32(entete.data() + 6, static_cast<uint32_t>(AAutorisationsSpeciales));
  EcrireU32(entete.data() + 10, static_cast<uint32_t>(ALongueur));
  return entete;
}

namespace {

// The order of a block's header; `ATaille` gets the length of its
// parameters, checked against the `APresents` bytes that follow the header.
TypeOrdreTcp DecoderEnteteBlocTcp(std::span<const uint8_t> ABloc, size_t APresents, int32_t& ATaille) {
  // Must come first, as the fields read below run up to offset 20.
  if (ABloc.size() < static_cast<size_t>(TailleEnteteBlocTcp)) throw EMauvaiseVersionPaquet(SMauvaisFormatPaquet);
  const uint8_t version = ABloc[0];
  // The expected signature is rebuilt with the version just read, so this compares the other seven
  // bytes; the version is judged further down.
  if (LireU64(ABloc.data()) != SignatureVersion(version)) throw EMauvaiseVersionPaquet(SMauvaisFormatPaquet);
  const uint8_t genre = ABloc[8];
  TypeOrdreTcp ordre;
  ordre.Ordre = LireU32(ABloc.data() + 9);
  ordre.IdentConnexion = static_cast<int32_t>(LireU32(ABloc.data() + 13));
  // A kind of 0 is accepted with any version. Any other kind must match the order: routed for a
  // network order, compressed for the rest.
  if (genre != 0) {
    const uint8_t attendu = ordre.Ordre == CM_ENVOYER_OrdreReseau ? GenreTrameTcpRoutee : GenreTrameTcpCompressee;
    if (version != VersionPaquetTcp || genre != attendu) throw EMauvaiseVersionPaquet(SMauvaisFormatPaquet);
  }
  ATaille = static_cast<int32_t>(LireU32(ABloc.data() + 17));
  // The sign is tested before the cast: a field of 0xFFFFFFFF reads as -1 and would otherwise
  // become a huge size. A length below the bytes present is accepted, and callers drop the
  // surplus.
  if (ATaille < 0 || static_cast<size_t>(ATaille) > APresents)
    throw Exception(Format(SParametresOrdreTronques, ATaille, static_cast<int32_t>(APresents)));
  return ordre;
}

}  // namespace

TypeOrdreTcp DecoderBlocTcp(std::span<const uint8_t> ABloc) {
  int32_t taille = 0;
  // Subtracting the smaller of the two sizes gives 0 for a block shorter than its header, where a
  // plain unsigned subtraction would wrap; the callee then refuses the block.
  TypeOrdreTcp ordre =
      DecoderEnteteBlocTcp(ABloc, ABloc.size() - std::min(ABloc.size(), size_t{TailleEnteteBlocTcp}), taille);
  ordre.Parametres.assign(ABloc.begin() + TailleEnteteBlocTcp, ABloc.begin() + TailleEnteteBlocTcp + taille);
  return ordre;
}

namespace {

// An inflated block becomes its order's parameters where it lies (the
// header dropped in place): an inflated block is never held twice.
TypeOrdreTcp DecoderBlocInfleTcp(TBytes&& ABloc) {
  int32_t taille = 0;
  TypeOrdreTcp ordre =
      DecoderEnteteBlocTcp(ABloc, ABloc.size() - std::min(ABloc.size(), size_t{TailleEnteteBlocTcp}), taille);
  // The header has been decoded by now, so it can be overwritten as the parameters slide to the
  // front. The resize only ever shortens, since the length was checked against the bytes present.
  ABloc.erase(ABloc.begin(), ABloc.begin() + TailleEnteteBlocTcp);
  ABloc.resize(static_cast<size_t>(taille));
  // Growth by doubling can leave much unused room. Memory is given back only past twice the
  // content plus 64 KiB: for 10 KiB of parameters, when more than 84 KiB is held.
  if (ABloc.capacity() > 2 * ABloc.size() + kPasDecompression) ABloc.shrink_to_fit();
  ordre.Parametres = std::move(ABloc);
  return ordre;
}

}  // namespace

// Takes at most one frame. False means more bytes are needed and the buffer is back where it was;
// true means `AOrdre` is filled. `AContinuer` turns false only when a network order came in a
// compressed frame.
bool DecoderOrdreTcp(TBufferDynamique& ABuffer, const TNomCanalDiffere& ANomCanal, TypeOrdreTcp& AOrdre,
                     bool& AContinuer) {
  AContinuer = true;
  ABuffer.Sauver();
  uint8_t entete[TailleEnteteTrameTcp];
  // The version is checked on its single byte, so a peer of another version is refused before a
  // whole signature has arrived.
  if (!ABuffer.Get(entete, 1)) {
    ABuffer.Restaurer();
    return false;
  }
  if (entete[0] != VersionPaquetTcp) Refuser(ABuffer, ANomCanal(), Format(SVersionPaquetNonSupportee, entete[0]));
  ABuffer.Restaurer();
  ABuffer.Sauver();
  if (!ABuffer.Get(entete, 8)) {
    ABuffer.Restaurer();
    return false;
  }
  // The version byte, already checked, is masked out so that only the signature proper is
  // compared.
  const uint64_t signature = LireU64(entete) & ~uint64_t{0xFF};
  if (signature != SignatureTcp)
    Refuser(ABuffer, ANomCanal(), Format(SSignaturePaquetInconnue, static_cast<int64_t>(signature)));
  try {
    if (!ABuffer.Get(entete + 8, 5)) {
      ABuffer.Restaurer();
      return false;
    }
    const uint8_t genre = entete[8];
    const int32_t longueur = static_cast<int32_t>(LireU32(entete + 9));
    // Read as signed, a length above 0x7FFFFFFF is negative and refused here, which the unsigned
    // casts below depend on.
    if (longueur < 0 || longueur > TailleMaxTrameTcp) throw Exception(STailleTrameErronee);
    if (ABuffer.GetSize() < static_cast<uint32_t>(longueur)) {
      ABuffer.Restaurer();
      // A large frame goes on arriving into one chunk, to be lent whole.
      if (genre != GenreTrameTcpCompressee)
        ABuffer.PreparerTrame(static_cast<uint32_t>(TailleEnteteTrameTcp) + static_cast<uint32_t>(longueur));
      return false;
    }
    // An empty frame carries no block: refused, never waited on.
    if (longueur == 0) Refuser(ABuffer, ANomCanal(), LoadResString(STrameTcpVide));
    // A compressed frame cannot take this path, as its block header is itself compressed. An
    // uncompressed one too short for a block header goes on to DecoderBlocTcp, which refuses it.
    if (genre != GenreTrameTcpCompressee && longueur >= TailleEnteteBlocTcp) {
      // The block's header apart, its parameters straight from the buffer:
      // those of a large routed frame lent where they were received when
      // they fill the rest of a chunk (see PreparerTrame), else copied once.
      uint8_t enteteBloc[TailleEnteteBlocTcp];
      ABuffer.Get(enteteBloc, TailleEnteteBlocTcp);
      const uint32_t presents = static_cast<uint32_t>(longueur - TailleEnteteBlocTcp);
      int32_t taille = 0;
      // Assigning a fresh order also drops any loan left in `AOrdre` by an earlier call; the test
      // of `Garde` below counts on it.
      AOrdre = DecoderEnteteBlocTcp(enteteBloc, presents, taille);
      if (AOrdre.Ordre == CM_ENVOYER_OrdreReseau && static_cast<uint32_t>(taille) == presents &&
          static_cast<uint32_t>(TailleEnteteTrameTcp + longueur) >= TBufferDynamique::kTrameEnUnMorceau)
        AOrdre.Pretes = ABuffer.Preter(presents, AOrdre.Garde);
      // No `Garde` means nothing was lent, whether the conditions failed or Preter set none, so
      // the parameters are copied.
      if (!AOrdre.Garde) ABuffer.GetAjout(AOrdre.Parametres, static_cast<uint32_t>(taille));
      // Bytes past the parameters are read and dropped.
      for (uint32_t reste = presents - static_cast<uint32_t>(taille); reste > 0;) {
        uint8_t perdus[256];
        const uint32_t part = std::min<uint32_t>(reste, sizeof perdus);
        ABuffer.Get(perdus, part);
        reste -= part;
      }
      // The frame has been read in full, so the saved position is given up.
      ABuffer.ReInitSauvegarde();
      return true;
    }
    TBytes charge(static_cast<size_t>(longueur));
    ABuffer.Get(charge.data(), static_cast<uint32_t>(longueur));
    ABuffer.ReInitSauvegarde();
    if (genre == GenreTrameTcpCompressee) {
      AOrdre = DecoderBlocInfleTcp(Decompresser(charge));
      if (AOrdre.Ordre == CM_ENVOYER_OrdreReseau) AContinuer = false;
    } else {
      AOrdre = DecoderBlocTcp(charge);
    }
    return true;
  } catch (const EMauvaisFormatEchangeDonneesException&) {
    // Refuser has already emptied the buffer and named the channel, so the exception goes on
    // without being wrapped again.
    throw;
  } catch (const std::bad_alloc&) {
    // Lack of memory keeps its own type instead of being reported as a bad format, but the buffer
    // is emptied because the frame may be partly read.
    ABuffer.Clear();
    throw;
  } catch (const Exception& e) {
    Refuser(ABuffer, ANomCanal(), Format(SExceptionDecodageOrdre, e.Message()));
  } catch (const std::exception& e) {
    Refuser(ABuffer, ANomCanal(), Format(SExceptionDecodageOrdre, FromUtf8(e.what())));
  }
}

// Reads the frame header and puts it back, so nothing is consumed. An incomplete, unknown,
// compressed or oversized frame is passed over in silence, since reporting is left to
// DecoderOrdreTcp.
void PreparerReceptionTrameTcp(TBufferDynamique& ABuffer) {
  uint8_t entete[TailleEnteteTrameTcp];
  ABuffer.Sauver();
  const bool lu = ABuffer.Get(entete, TailleEnteteTrameTcp);
  ABuffer.Restaurer();
  // `lu` is tested first because `entete` is not filled when the read fails.
  if (!lu || LireU64(entete) != SignatureVersion(VersionPaquetTcp) || entete[8] == GenreTrameTcpCompressee) return;
  const uint32_t longueur = LireU32(entete + 9);
  if (longueur > static_cast<uint32_t>(TailleMaxTrameTcp)) return;
  ABuffer.PreparerTrame(static_cast<uint32_t>(TailleEnteteTrameTcp) + longueur);
}

// Wraps a ready-made name in the deferred form, which asks for the name only when raising. The
// lambda refers to the parameter, so it must not outlive this call.
bool DecoderOrdreTcp(TBufferDynamique& ABuffer, const String& ANomCanal, TypeOrdreTcp& AOrdre, bool& AContinuer) {
  return DecoderOrdreTcp(ABuffer, TNomCanalDiffere([&] { return ANomCanal; }), AOrdre, AContinuer);
}

// Answers false for a heartbeat, true for a network order, and raises for any other order.
// `ADebut` and `ALongueur` are set only on true.
bool ExtraireOrdreReseau(const TypeOrdreTcp& AOrdre, const TNomCanalDiffere& ANomCanal,
                         int32_t& AAutorisationsSpeciales, size_t& ADebut, size_t& ALongueur) {
  const std::span<const uint8_t> parametres = AOrdre.Octets();
  const auto taille = static_cast<int32_t>(parametres.size());
  if (AOrdre.Ordre == CM_HEARTBEAT) {
    if (taille != 0) throw EMauvaisFormatEchangeDonneesException(ANomCanal(), Format(SHeartBeatAvecParametres, taille));
    return false;
  }
  if (AOrdre.Ordre != CM_ENVOYER_OrdreReseau)
    throw EMauvaisFormatEchangeDonneesException(ANomCanal(),
                                                Format(SOrdreReseauNonTrouve, static_cast<int64_t>(AOrdre.Ordre)));
  // Must precede the reads at offsets 6 and 10, and keeps the subtraction in the length check
  // below from going negative.
  if (taille < TailleEnteteOrdreReseau)
    throw EMauvaisFormatEchangeDonneesException(ANomCanal(), Format(STailleOrdreReseauErronee, taille));
  const uint8_t* p = parametres.data();
  AAutorisationsSpeciales = static_cast<int32_t>(LireU32(p + 6));
  const int32_t longueur = static_cast<int32_t>(LireU32(p + 10));
  // Never past the parameters.
  if (longueur < 0 || longueur > taille - TailleEnteteOrdreReseau)
    throw EMauvaisFormatEchangeDonneesException(
        ANomCanal(), Format(SLongueurOrdreReseauErronee, longueur, taille - TailleEnteteOrdreReseau));
  // The payload is given as a position within Octets() and is not copied, so the caller must keep
  // `AOrdre` while using it.
  ADebut = TailleEnteteOrdreReseau;
  ALongueur = static_cast<size_t>(longueur);
  return true;
}

bool ExtraireOrdreReseau(const TypeOrdreTcp& AOrdre, const String& ANomCanal, int32_t& AAutorisationsSpeciales,
                         size_t& ADebut, size_t& ALongueur) {
  return ExtraireOrdreReseau(AOrdre, TNomCanalDiffere([&] { return ANomCanal; }), AAutorisationsSpeciales, ADebut,
                             ALongueur);
}
