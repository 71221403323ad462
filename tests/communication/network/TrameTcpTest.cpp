#include "communication/network/TrameTcp.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "communication/network/VCLBufferDynamique.h"
#include "platform/core/Format.h"
#include "tests/communication/MemoireEssai.h"

namespace {

const String kCanal = u"{\"type\":\"tcp\"}";

// A receive buffer that frees itself.
struct TBufferEssaiTcp {
  TBufferDynamique* B = new TBufferDynamique(512);
  ~TBufferEssaiTcp() { B->ReleaseRef(); }
  void Ajouter(const TBytes& o) { B->Put(o.data(), static_cast<uint32_t>(o.size())); }
};

TBytes Octets(std::initializer_list<uint8_t> l) { return TBytes(l); }

void EcrireU32Essai(TBytes& o, size_t p, uint32_t v) { std::memcpy(o.data() + p, &v, 4); }

// An outer frame of the given kind around raw payload bytes.
TBytes TrameBrute(uint8_t genre, const TBytes& charge, uint8_t version = VersionPaquetTcp) {
  TBytes t(TailleEnteteTrameTcp);
  const uint64_t s = SignatureTcp | version;
  std::memcpy(t.data(), &s, 8);
  t[8] = genre;
  EcrireU32Essai(t, 9, static_cast<uint32_t>(charge.size()));
  t.insert(t.end(), charge.begin(), charge.end());
  return t;
}

// A block (inner header + parameters).
TBytes Bloc(uint32_t ordre, int32_t ident, const TBytes& parametres, uint8_t genre, uint64_t signature = SignatureTcp) {
  TBytes b(TailleEnteteBlocTcp);
  const uint64_t s = signature | VersionPaquetTcp;
  std::memcpy(b.data(), &s, 8);
  b[8] = genre;
  EcrireU32Essai(b, 9, ordre);
  EcrireU32Essai(b, 13, static_cast<uint32_t>(ident));
  EcrireU32Essai(b, 17, static_cast<uint32_t>(parametres.size()));
  b.insert(b.end(), parametres.begin(), parametres.end());
  return b;
}

TBytes Compresser(const TBytes& clair) {
  uLongf n = compressBound(static_cast<uLong>(clair.size()));
  TBytes c(n);
  compress2(c.data(), &n, clair.data(), static_cast<uLong>(clair.size()), Z_DEFAULT_COMPRESSION);
  c.resize(n);
  return c;
}

// Decodes and expects the format exception with that message; the buffer is then empty.
void AttendreRefus(TBufferEssaiTcp& b, const String& message) {
  TypeOrdreTcp ordre;
  bool continuer = true;
  try {
    DecoderOrdreTcp(*b.B, kCanal, ordre, continuer);
    FAIL() << "accepté";
  } catch (const EMauvaisFormatEchangeDonneesException& e) {
    EXPECT_EQ(e.Message(), message);
    EXPECT_EQ(e.NomCanal, kCanal);
  }
  EXPECT_EQ(b.B->GetSize(), 0u);
}

TEST(TrameTcp, OrdresEncodesPuisDecodesDansLOrdre) {
  // Two frames in one read, then a third split byte by byte.
  const TBytes host = Octets({'<', '?', 'x', 'm', 'l', ' ', '?', '>', '<', 'R', '/', '>'});
  TBytes message(100, 0x5A);
  const TBytes entete = EnteteOrdreReseau(7, 0x404, static_cast<int32_t>(message.size()));
  const std::span<const uint8_t> morceaux[2] = {message, entete};
  TBufferEssaiTcp b;
  b.Ajouter(EncoderOrdreTcp(3, CM_ENVOYER_HOST, host));
  b.Ajouter(EncoderOrdreTcp(7, CM_ENVOYER_OrdreReseau, morceaux));
  TypeOrdreTcp o;
  bool continuer = false;
  ASSERT_TRUE(DecoderOrdreTcp(*b.B, kCanal, o, continuer));
  EXPECT_TRUE(continuer);
  EXPECT_EQ(o.Ordre, CM_ENVOYER_HOST);
  EXPECT_EQ(o.IdentConnexion, 3);
  EXPECT_EQ(o.Parametres, host);
  ASSERT_TRUE(DecoderOrdreTcp(*b.B, kCanal, o, continuer));
  EXPECT_EQ(o.Ordre, CM_ENVOYER_OrdreReseau);
  int32_t autorisations = 0;
  size_t debut = 0, longueur = 0;
  ASSERT_TRUE(ExtraireOrdreReseau(o, kCanal, autorisations, debut, longueur));
  EXPECT_EQ(autorisations, 0x404);
  EXPECT_EQ(TBytes(o.Parametres.begin() + debut, o.Parametres.begin() + debut + longueur), message);
  EXPECT_FALSE(DecoderOrdreTcp(*b.B, kCanal, o, continuer));

  const TBytes trame = EncoderOrdreTcp(9, CM_HEARTBEAT);
  for (size_t i = 0; i + 1 < trame.size(); ++i) {
    b.Ajouter(TBytes{trame[i]});
    ASSERT_FALSE(DecoderOrdreTcp(*b.B, kCanal, o, continuer)) << i;
    EXPECT_EQ(b.B->GetSize(), i + 1);  // nothing consumed before the end
  }
  b.Ajouter(TBytes{trame.back()});
  ASSERT_TRUE(DecoderOrdreTcp(*b.B, kCanal, o, continuer));
  EXPECT_EQ(o.Ordre, CM_HEARTBEAT);
  EXPECT_EQ(o.IdentConnexion, 9);
  EXPECT_FALSE(ExtraireOrdreReseau(o, kCanal, autorisations, debut, longueur));
}

TEST(TrameTcp, RouteeLueParMorceauxSansSesOctetsEnTrop) {
  // A routed block holding 5 bytes past its parameters, received 7 bytes at
  // a time (the parameters span many chunks), then a heart beat: the
  // parameters come out whole, the extra bytes are dropped, the next frame
  // follows.
  TBytes parametres(3000);
  for (size_t i = 0; i < parametres.size(); ++i) parametres[i] = static_cast<uint8_t>(i * 7 + 1);
  TBytes bloc = Bloc(CM_ENVOYER_OrdreReseau, 4, parametres, GenreTrameTcpRoutee);
  bloc.insert(bloc.end(), {1, 2, 3, 4, 5});
  TBytes flux = TrameBrute(GenreTrameTcpRoutee, bloc);
  const TBytes battement = EncoderOrdreTcp(4, CM_HEARTBEAT);
  flux.insert(flux.end(), battement.begin(), battement.end());
  TBufferEssaiTcp b;
  TypeOrdreTcp o;
  bool continuer = false;
  size_t i = 0;
  for (; i + 7 <= TailleEnteteTrameTcp + bloc.size(); i += 7) {
    b.Ajouter(TBytes(flux.begin() + static_cast<ptrdiff_t>(i), flux.begin() + static_cast<ptrdiff_t>(i + 7)));
    if (i + 7 < TailleEnteteTrameTcp + bloc.size()) {
      ASSERT_FALSE(DecoderOrdreTcp(*b.B, kCanal, o, continuer)) << i;
    }
  }
  b.Ajouter(TBytes(flux.begin() + static_cast<ptrdiff_t>(i), flux.end()));
  ASSERT_TRUE(DecoderOrdreTcp(*b.B, kCanal, o, continuer));
  EXPECT_TRUE(continuer);
  EXPECT_EQ(o.Ordre, CM_ENVOYER_OrdreReseau);
  EXPECT_EQ(o.IdentConnexion, 4);
  EXPECT_EQ(o.Parametres, parametres);
  ASSERT_TRUE(DecoderOrdreTcp(*b.B, kCanal, o, continuer));
  EXPECT_EQ(o.Ordre, CM_HEARTBEAT);
  EXPECT_TRUE(o.Parametres.empty());
  EXPECT_EQ(b.B->GetSize(), 0u);
}

// The orders of a byte stream sent through a socket `morceau` bytes at a
// time, received as a connection receives them: every receive, the large
// frame begun given a chunk of its own, then as many orders as are whole.
// The receive buffer is gone when they are answered.
std::vector<TypeOrdreTcp> OrdresRecusParSocket(const TBytes& flux, size_t morceau, size_t attendus) {
  int paire[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, paire) != 0) return {};
  TSocketNonBloquantPosix recepteur(paire[1]);
  std::vector<TypeOrdreTcp> ordres;
  {
    TBufferEssaiTcp b;
    size_t envoye = 0;
    for (int tours = 0; ordres.size() < attendus && tours < 1000000; ++tours) {
      if (envoye < flux.size()) {
        const ssize_t n = send(paire[0], flux.data() + envoye, std::min(morceau, flux.size() - envoye), MSG_DONTWAIT);
        if (n > 0) envoye += static_cast<size_t>(n);
      }
      while (b.B->LireSocket(recepteur)) PreparerReceptionTrameTcp(*b.B);
      TypeOrdreTcp o;
      bool continuer = true;
      while (DecoderOrdreTcp(*b.B, kCanal, o, continuer)) ordres.push_back(std::exchange(o, TypeOrdreTcp()));
    }
  }
  close(paire[0]);
  close(paire[1]);
  return ordres;
}

// A frame followed by a heart beat, received through a socket in pieces of
// every size: the order's parameters come out whole. Those of a large routed
// frame (64 KiB and more) with nothing past them are lent where they were
// received, in a chunk of their own; any other's are copied out.
TEST(TrameTcp, TramesRecuesParUneSocketEnMorceauxDeToutesTailles) {
  constexpr size_t kTetes = TailleEnteteTrameTcp + TailleEnteteBlocTcp;
  constexpr size_t kSeuil = TBufferDynamique::kTrameEnUnMorceau;
  struct TCas {
    const char* Nom;
    uint32_t Ordre;
    size_t Parametres;
    size_t Morceau;
    size_t EnTrop;
    bool Prete;
  };
  const TCas cas[] = {
      {"petite, 7 octets à la fois", CM_ENVOYER_OrdreReseau, 3000, 7, 0, false},
      {"un octet sous le seuil", CM_ENVOYER_OrdreReseau, kSeuil - kTetes - 1, 16384 + 3, 0, false},
      {"au seuil", CM_ENVOYER_OrdreReseau, kSeuil - kTetes, 16384 + 3, 0, true},
      {"au seuil, un octet à la fois", CM_ENVOYER_OrdreReseau, kSeuil - kTetes, 1, 0, true},
      {"1 Mio, 1000 octets à la fois", CM_ENVOYER_OrdreReseau, 1 << 20, 1000, 0, true},
      {"1 Mio, d'un coup", CM_ENVOYER_OrdreReseau, 1 << 20, 1 << 21, 0, true},
      {"1 Mio et des octets en trop", CM_ENVOYER_OrdreReseau, 1 << 20, 65536, 5, false},
      {"ordre ordinaire de 100000 octets", CM_ENVOYER_HOST, 100000, 4096, 0, false},
  };
  for (const TCas& k : cas) {
    SCOPED_TRACE(k.Nom);
    TBytes parametres(k.Parametres);
    for (size_t i = 0; i < parametres.size(); ++i) parametres[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    TBytes bloc = Bloc(k.Ordre, 6, parametres, k.Ordre == CM_ENVOYER_OrdreReseau ? GenreTrameTcpRoutee : 0);
    bloc.insert(bloc.end(), k.EnTrop, 0xEE);
    TBytes flux = TrameBrute(k.Ordre == CM_ENVOYER_OrdreReseau ? GenreTrameTcpRoutee : 0, bloc);
    const TBytes battement = EncoderOrdreTcp(6, CM_HEARTBEAT);
    flux.insert(flux.end(), battement.begin(), battement.end());
    const std::vector<TypeOrdreTcp> ordres = OrdresRecusParSocket(flux, k.Morceau, 2);
    ASSERT_EQ(ordres.size(), 2u);
    EXPECT_EQ(ordres[0].Ordre, k.Ordre);
    EXPECT_EQ(ordres[0].IdentConnexion, 6);
    EXPECT_TRUE(std::ranges::equal(ordres[0].Octets(), parametres));
    EXPECT_EQ(ordres[0].Garde != nullptr, k.Prete);
    EXPECT_EQ(ordres[0].Parametres.empty(), k.Prete);
    EXPECT_EQ(ordres[1].Ordre, CM_HEARTBEAT);
    EXPECT_TRUE(ordres[1].Octets().empty());
  }
}

TEST(TrameTcp, OrdinaireCompresseRouteNon) {
  const TBytes zeros(4000, 0);
  const TBytes ordinaire = EncoderOrdreTcp(1, CM_ENVOYER_HOST, zeros);
  EXPECT_EQ(ordinaire[8], GenreTrameTcpCompressee);
  EXPECT_LT(ordinaire.size(), 200u);
  const TBytes routee = EncoderOrdreTcp(1, CM_ENVOYER_OrdreReseau, zeros);
  EXPECT_EQ(routee[8], GenreTrameTcpRoutee);
  EXPECT_EQ(routee.size(), TailleEnteteTrameTcp + TailleEnteteBlocTcp + zeros.size());
}

// The head of a routed frame followed by its last piece sent apart gives the
// very bytes of the whole frame, whatever the pieces' sizes.
TEST(TrameTcp, TeteDeTrameRouteeSuivieDeSaDernierePartieFaitLaTrameEntiere) {
  for (const size_t taille : {size_t{0}, size_t{1}, size_t{16 * 1024}, size_t{1 << 20}}) {
    SCOPED_TRACE(taille);
    TBytes donnees(taille);
    for (size_t i = 0; i < taille; ++i) donnees[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
    const TBytes entete = {1, 2, 3, 4, 5}, enteteOrdre = {9, 8, 7};
    const std::span<const uint8_t> morceaux[3] = {donnees, entete, enteteOrdre};
    TBytes tete = EncoderTeteOrdreReseauTcp(11, morceaux);
    tete.insert(tete.end(), donnees.begin(), donnees.end());
    EXPECT_TRUE(tete == EncoderOrdreTcp(11, CM_ENVOYER_OrdreReseau, morceaux));
  }
}

TEST(TrameTcp, RefusVersionSignatureEtTaille) {
  {
    TBufferEssaiTcp b;
    TBytes t = EncoderOrdreTcp(1, CM_HEARTBEAT);
    t[0] = 4;
    b.Ajouter(t);
    AttendreRefus(b, Format(SVersionPaquetNonSupportee, 4));
  }
  {
    TBufferEssaiTcp b;
    TBytes t = EncoderOrdreTcp(1, CM_HEARTBEAT);
    t[3] ^= 0xFF;
    b.Ajouter(t);
    TypeOrdreTcp o;
    bool c;
    EXPECT_THROW(DecoderOrdreTcp(*b.B, kCanal, o, c), EMauvaisFormatEchangeDonneesException);
    EXPECT_EQ(b.B->GetSize(), 0u);
  }
  {
    // The maximum length is accepted (waits for its bytes), one more refused.
    TBufferEssaiTcp b;
    TBytes t = TrameBrute(GenreTrameTcpRoutee, {});
    EcrireU32Essai(t, 9, TailleMaxTrameTcp);
    b.Ajouter(t);
    TypeOrdreTcp o;
    bool c;
    EXPECT_FALSE(DecoderOrdreTcp(*b.B, kCanal, o, c));
    EXPECT_EQ(b.B->GetSize(), t.size());
    TBufferEssaiTcp b2;
    EcrireU32Essai(t, 9, TailleMaxTrameTcp + 1u);
    b2.Ajouter(t);
    AttendreRefus(b2, Format(SExceptionDecodageOrdre, LoadResString(STailleTrameErronee)));
  }
  {
    // An empty frame is refused, not waited on.
    TBufferEssaiTcp b;
    b.Ajouter(TrameBrute(GenreTrameTcpRoutee, {}));
    b.Ajouter(EncoderOrdreTcp(1, CM_HEARTBEAT));
    AttendreRefus(b, LoadResString(STrameTcpVide));
  }
  {
    // Inner signature differing from the outer one.
    TBufferEssaiTcp b;
    b.Ajouter(TrameBrute(GenreTrameTcpRoutee, Bloc(CM_ENVOYER_OrdreReseau, 1, TBytes(14), GenreTrameTcpRoutee,
                                                    SignatureTcp ^ 0x0100)));
    AttendreRefus(b, Format(SExceptionDecodageOrdre, LoadResString(SMauvaisFormatPaquet)));
  }
  {
    // A block announcing more parameters than it holds.
    TBufferEssaiTcp b;
    TBytes bloc = Bloc(CM_ENVOYER_OrdreReseau, 1, TBytes(14), GenreTrameTcpRoutee);
    EcrireU32Essai(bloc, 17, 0x7FFFFFF0u);
    b.Ajouter(TrameBrute(GenreTrameTcpRoutee, bloc));
    TypeOrdreTcp o;
    bool c;
    EXPECT_THROW(DecoderOrdreTcp(*b.B, kCanal, o, c), EMauvaisFormatEchangeDonneesException);
  }
}

TEST(TrameTcp, RouteeCompresseeArreteLeDecodage) {
  TBufferEssaiTcp b;
  b.Ajouter(TrameBrute(GenreTrameTcpCompressee,
                       Compresser(Bloc(CM_ENVOYER_OrdreReseau, 2, TBytes(20, 1), GenreTrameTcpRoutee))));
  b.Ajouter(EncoderOrdreTcp(2, CM_HEARTBEAT));
  TypeOrdreTcp o;
  bool continuer = true;
  ASSERT_TRUE(DecoderOrdreTcp(*b.B, kCanal, o, continuer));
  EXPECT_EQ(o.Ordre, CM_ENVOYER_OrdreReseau);
  EXPECT_FALSE(continuer);
  ASSERT_TRUE(DecoderOrdreTcp(*b.B, kCanal, o, continuer));  // still there for the next read
  EXPECT_EQ(o.Ordre, CM_HEARTBEAT);
}

TEST(TrameTcp, DecompressionBornee) {
  // 64 MiB of zeros compress to about 64 KiB: refused past the maximum set.
  const int32_t precedent = DefinirTailleMaxDecompresseeTcp(1 << 20);
  TBytes clair = Bloc(CM_ENVOYER_HOST, 1, TBytes(2 << 20, 0), GenreTrameTcpCompressee);
  TBufferEssaiTcp b;
  b.Ajouter(TrameBrute(GenreTrameTcpCompressee, Compresser(clair)));
  TypeOrdreTcp o;
  bool c;
  EXPECT_THROW(DecoderOrdreTcp(*b.B, kCanal, o, c), EMauvaisFormatEchangeDonneesException);
  EXPECT_EQ(b.B->GetSize(), 0u);
  // Under the maximum it passes; a truncated stream does not.
  clair = Bloc(CM_ENVOYER_HOST, 1, TBytes(1000, 0), GenreTrameTcpCompressee);
  b.Ajouter(TrameBrute(GenreTrameTcpCompressee, Compresser(clair)));
  ASSERT_TRUE(DecoderOrdreTcp(*b.B, kCanal, o, c));
  EXPECT_EQ(o.Parametres.size(), 1000u);
  TBytes tronque = Compresser(clair);
  tronque.resize(tronque.size() / 2);
  b.Ajouter(TrameBrute(GenreTrameTcpCompressee, tronque));
  EXPECT_THROW(DecoderOrdreTcp(*b.B, kCanal, o, c), EMauvaisFormatEchangeDonneesException);
  DefinirTailleMaxDecompresseeTcp(precedent);
}

// A zlib stream of a block header followed by `zeros` zero bytes, built
// without compressing them: after a full flush the deflater starts afresh,
// so one compressed MiB of zeros repeats as is, and the Adler-32 of zeros is
// known. 600 MiB fit in about 0.6 MB.
TBytes BombeCompressee(const TBytes& entete, size_t zeros) {
  constexpr size_t kMio = 1 << 20;
  z_stream f{};
  deflateInit2(&f, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  auto deflater = [&](const uint8_t* octets, size_t n, int mode) {
    TBytes sortie(deflateBound(&f, static_cast<uLong>(n)) + 64);
    f.next_in = const_cast<Bytef*>(octets);
    f.avail_in = static_cast<uInt>(n);
    f.next_out = sortie.data();
    f.avail_out = static_cast<uInt>(sortie.size());
    deflate(&f, mode);
    sortie.resize(sortie.size() - f.avail_out);
    return sortie;
  };
  const TBytes zeroMio(kMio, 0);
  TBytes bombe = {0x78, 0x9C};
  const TBytes debut = deflater(entete.data(), entete.size(), Z_FULL_FLUSH);
  bombe.insert(bombe.end(), debut.begin(), debut.end());
  const TBytes mio = deflater(zeroMio.data(), kMio, Z_FULL_FLUSH);
  for (size_t i = 0; i < zeros / kMio; ++i) bombe.insert(bombe.end(), mio.begin(), mio.end());
  const TBytes reste = deflater(zeroMio.data(), zeros % kMio, Z_FULL_FLUSH);
  bombe.insert(bombe.end(), reste.begin(), reste.end());
  const TBytes fin = deflater(nullptr, 0, Z_FINISH);
  bombe.insert(bombe.end(), fin.begin(), fin.end());
  deflateEnd(&f);
  const uLong adlerZeros = (static_cast<uLong>(zeros % 65521) << 16) | 1;
  const uLong adler = adler32_combine(adler32(1, entete.data(), static_cast<uInt>(entete.size())), adlerZeros,
                                      static_cast<z_off_t>(zeros));
  for (int decalage = 24; decalage >= 0; decalage -= 8) bombe.push_back(static_cast<uint8_t>(adler >> decalage));
  return bombe;
}

// A block header announcing `taille` bytes of parameters.
TBytes EnteteBlocEssai(uint32_t ordre, size_t taille) {
  TBytes entete = Bloc(ordre, 1, {}, GenreTrameTcpCompressee);
  EcrireU32Essai(entete, 17, static_cast<uint32_t>(taille));
  return entete;
}

// One frame of about 0.6 MB from any peer inflates to 600 MiB: refused at
// the bound, the process's memory grows by no more than that bound.
TEST(TrameTcp, UneBombeCompresseeEstRefuseeSansGonflerLaMemoire) {
  const int32_t maximum = TailleMaxDecompresseeTcp();
  EXPECT_EQ(maximum, TailleMaxDecompresseeTcpParDefaut);
  const size_t zeros = size_t{600} << 20;
  const TBytes bombe = BombeCompressee(EnteteBlocEssai(CM_ENVOYER_HOST, zeros), zeros);
  ASSERT_LT(bombe.size(), size_t{700000});
  TBufferEssaiTcp b;
  b.Ajouter(TrameBrute(GenreTrameTcpCompressee, bombe));
  const long picAvantKio = nvtest::MemoireResidenteMaxKio(true);
  AttendreRefus(b, Format(SExceptionDecodageOrdre, Format(STailleDecompresseeExcessive, maximum)));
  const long croissanceKio = nvtest::MemoireResidenteMaxKio(false) - picAvantKio;
  // The default bound, not the current one: a bound set back to the frame
  // maximum would let the bomb through to 500 MB. Five times the bound
  // leaves room for the buffer's doublings that an allocator keeps and for a
  // sanitizer's own memory, which counts in the process's (about 75 MB under
  // AddressSanitizer, 115 MB under ThreadSanitizer).
  EXPECT_LT(croissanceKio, 5 * (TailleMaxDecompresseeTcpParDefaut >> 10) + 16 * 1024) << "Kio de plus pour une trame refusée";
  // The same stream under the bound is an ordinary order.
  const size_t permis = static_cast<size_t>(maximum) / 2;
  b.Ajouter(TrameBrute(GenreTrameTcpCompressee, BombeCompressee(EnteteBlocEssai(CM_ENVOYER_HOST, permis), permis)));
  TypeOrdreTcp o;
  bool c;
  ASSERT_TRUE(DecoderOrdreTcp(*b.B, kCanal, o, c));
  EXPECT_EQ(o.Ordre, CM_ENVOYER_HOST);
  EXPECT_EQ(o.Parametres, TBytes(permis, 0));
}

// The bound is exact: a block of exactly the maximum passes, one byte more
// is refused, whatever the steps of inflating.
TEST(TrameTcp, LaBorneDeDecompressionEstExacte) {
  struct Cas {
    int32_t maximum;
    size_t tailleBloc;
    bool accepte;
  };
  const Cas cas[] = {
      {1 << 20, 1 << 20, true},        {1 << 20, (1 << 20) + 1, false}, {100000, 100000, true},
      {100000, 100001, false},         {100000, 99999, true},           {TailleEnteteBlocTcp, TailleEnteteBlocTcp, true},
      {TailleEnteteBlocTcp, TailleEnteteBlocTcp + 1, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.maximum) + " / " + std::to_string(c.tailleBloc));
    const int32_t precedent = DefinirTailleMaxDecompresseeTcp(c.maximum);
    const size_t taille = c.tailleBloc - TailleEnteteBlocTcp;
    TBufferEssaiTcp b;
    b.Ajouter(TrameBrute(GenreTrameTcpCompressee,
                         Compresser(Bloc(CM_ENVOYER_HOST, 1, TBytes(taille, 0x41), GenreTrameTcpCompressee))));
    if (c.accepte) {
      TypeOrdreTcp o;
      bool continuer;
      EXPECT_TRUE(DecoderOrdreTcp(*b.B, kCanal, o, continuer));
      EXPECT_EQ(o.Parametres.size(), taille);
    } else {
      AttendreRefus(b, Format(SExceptionDecodageOrdre, Format(STailleDecompresseeExcessive, c.maximum)));
    }
    DefinirTailleMaxDecompresseeTcp(precedent);
  }
}

TEST(TrameTcp, ControlesCommunsDesOrdres) {
  struct Cas {
    uint32_t ordre;
    TBytes parametres;
    String message;
  };
  TBytes routee(20, 0);
  EcrireU32Essai(routee, 10, 7);  // 7 bytes announced, 6 present
  const std::vector<Cas> cas = {
      {CM_HEARTBEAT, TBytes(1), Format(SHeartBeatAvecParametres, 1)},
      {CM_ENVOYER_OrdreReseau, TBytes(13), Format(STailleOrdreReseauErronee, 13)},
      {CM_ENVOYER_OrdreReseau, routee, Format(SLongueurOrdreReseauErronee, 7, 6)},
      {0x123, {}, Format(SOrdreReseauNonTrouve, 0x123)},
  };
  for (const Cas& c : cas) {
    TypeOrdreTcp o{c.ordre, 1, c.parametres, {}, {}};
    int32_t a;
    size_t d, l;
    try {
      ExtraireOrdreReseau(o, kCanal, a, d, l);
      ADD_FAILURE() << ToUtf8(c.message);
    } catch (const EMauvaisFormatEchangeDonneesException& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

}  // namespace
