// The frames of the program's TCP protocol (the console and the controller,
// a directly administered server, a relay and the server behind it).
//
// A frame: version 5 and the 7-byte protocol signature (one little-endian
// 64-bit word), a kind byte (1: an ordinary order, its block compressed with
// zlib; 3: a routed order, not compressed), an Int32 length (0 to
// 524,288,000) and the block. The block: version and signature again, its
// kind (3 for CM_ENVOYER_OrdreReseau, 1 otherwise, 0 accepted unchecked), the
// UInt32 order number, the Int32 connection ident, the UInt32 size of the
// parameters, and the parameters. Integers are little-endian.
//
// Guarantees of the reader:
// - nothing of a frame is consumed before its last byte has arrived, and the
//   bytes of an incomplete frame are not copied (they stay chained in the
//   receive buffer);
// - a frame that cannot be decoded never stays in the buffer: the buffer is
//   emptied and EMauvaisFormatEchangeDonneesException raised, with the texts
//   of the protocol; an empty frame is refused the same way instead of being
//   waited on;
// - a compressed block inflates to at most TailleMaxDecompresseeTcp bytes
//   (32 MiB unless set otherwise), far below the frame maximum: its output
//   never grows past that bound, inflating stops at the first byte beyond it
//   and the frame is refused ("Taille décompressée supérieure à %d octets"),
//   so a small frame from any peer, logged in or not, never commits the
//   memory its stream would expand to; the inflated block is not copied again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "communication/network/SignatureProtocole.h"
#include "foundation/texts/Flux.h"
#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

class TBufferDynamique;

NV_RESOURCESTRING(SMauvaisFormatPaquet, u"Mauvais format de paquet");
NV_RESOURCESTRING(SVersionPaquetNonSupportee, u"Version %d non supportée");
NV_RESOURCESTRING(SSignaturePaquetInconnue, u"Signature inconnue \"%x\"");
NV_RESOURCESTRING(STailleTrameErronee, u"Taille erronée !");
NV_RESOURCESTRING(SExceptionDecodageOrdre, u"Exception (%s) pendant le décodage de l'ordre");
NV_RESOURCESTRING(STrameTcpVide, u"Trame vide : aucun ordre à décoder");
NV_RESOURCESTRING(SDecompressionTrameImpossible, u"Décompression impossible (%d)");
NV_RESOURCESTRING(STailleDecompresseeExcessive, u"Taille décompressée supérieure à %d octets");
NV_RESOURCESTRING(SParametresOrdreTronques, u"Paramètres de l'ordre tronqués (%d octets annoncés, %d présents)");
NV_RESOURCESTRING(SHeartBeatAvecParametres, u"Heart bit avec paramètres (taille paramètres = %d)");
NV_RESOURCESTRING(STailleOrdreReseauErronee, u"Taille erronée %d pour ordre CM_ENVOYER_OrdreReseau");
NV_RESOURCESTRING(SLongueurOrdreReseauErronee,
                  u"Longueur %d du message erronée pour ordre CM_ENVOYER_OrdreReseau (%d octets présents)");
NV_RESOURCESTRING(SOrdreReseauNonTrouve, u"Ordre réseau 0x%x non trouvé");
NV_RESOURCESTRING(STailleOrdreEnvoyerHost, u"Taille erronée %d pour ordre CM_ENVOYER_HOST");
NV_RESOURCESTRING(STailleOrdreEnvoyerIdent, u"Taille erronée %d pour ordre CM_ENVOYER_IDENT_CONNEXION");
NV_RESOURCESTRING(SFormatOrdreDemanderIdent, u"Format invalide pour ordre CM_DEMANDER_IDENT_CONNEXION");
NV_RESOURCESTRING(STailleOrdreNotifDeconnexion,
                  u"Taille erronée %d pour ordre CM_NOTIFDECONNEXIONCLIENTPASSERELLE");

// A block whose version or signature is wrong.
NV_EXCEPTION_CLASS(EMauvaiseVersionPaquet, Exception);

// A frame or an order that cannot be taken; carries the connection's description.
class EMauvaisFormatEchangeDonneesException : public Exception {
 public:
  EMauvaisFormatEchangeDonneesException(String ANomCanal, String ARaison)
      : Exception(std::move(ARaison)), NomCanal(std::move(ANomCanal)) {}
  String NomCanal;
  NV_EXCEPTION_METHODS(EMauvaisFormatEchangeDonneesException)
};

inline constexpr uint8_t VersionPaquetTcp = 5;
inline constexpr uint8_t GenreTrameTcpCompressee = 1;
inline constexpr uint8_t GenreTrameTcpRoutee = 3;
// The 7-byte signature of the protocol, low byte 0.
inline constexpr uint64_t SignatureTcp = SignatureProtocoleMarquee(0);
inline constexpr int32_t TailleMaxTrameTcp = 524288000;
inline constexpr int32_t TailleEnteteTrameTcp = 13;
inline constexpr int32_t TailleEnteteBlocTcp = 21;
inline constexpr int32_t TailleEnteteOrdreReseau = 14;

// Order numbers.
inline constexpr uint32_t CM_HEARTBEAT = 0;
inline constexpr uint32_t CM_ENVOYER_HOST = 6;
inline constexpr uint32_t CM_ENVOYER_OrdreReseau = 0x70003;
inline constexpr uint32_t CM_DEMANDER_IDENT_CONNEXION = 0x110001;
inline constexpr uint32_t CM_ENVOYER_IDENT_CONNEXION = 0x110002;
inline constexpr uint32_t CM_NOTIFDECONNEXIONCLIENTPASSERELLE = 0x110004;

// The connection ident of an order.
using TypeIdentConnexion = int32_t;

// Bit added to the flags of a routed order by its sender.
inline constexpr int32_t AutorisationSpecialeOrdreReseau = 0x400;

// The most a compressed block may inflate to; answers the previous value.
// Process-wide. The compressed orders carry little (a host description is at
// most 100 KiB; routed orders travel uncompressed): the default leaves ample
// room for a peer that compresses a routed order, and bounds what one frame
// of a peer that has not logged in may make this process hold.
inline constexpr int32_t TailleMaxDecompresseeTcpParDefaut = 32 * 1024 * 1024;
int32_t DefinirTailleMaxDecompresseeTcp(int32_t ATaille);
int32_t TailleMaxDecompresseeTcp();

// The frame of an order: the parameter pieces are concatenated from the last
// to the first (a sender that puts a header before them gives it last).
TBytes EncoderOrdreTcp(TypeIdentConnexion AIdentConnexion, uint32_t AOrdre,
                       std::span<const std::span<const uint8_t>> AMorceaux);
TBytes EncoderOrdreTcp(TypeIdentConnexion AIdentConnexion, uint32_t AOrdre);
TBytes EncoderOrdreTcp(TypeIdentConnexion AIdentConnexion, uint32_t AOrdre, std::span<const uint8_t> AParametres);
// The frame of a routed order (CM_ENVOYER_OrdreReseau) without its first
// piece, the frame's last bytes, which the sender sends right behind it: the
// lengths count it.
TBytes EncoderTeteOrdreReseauTcp(TypeIdentConnexion AIdentConnexion,
                                 std::span<const std::span<const uint8_t>> AMorceaux);

// The 14-byte routing header of CM_ENVOYER_OrdreReseau.
TBytes EnteteOrdreReseau(TypeIdentConnexion AIdentConnexion, int32_t AAutorisationsSpeciales, int32_t ALongueur);

// One decoded order. A large routed order received whole into one chunk of
// the receive buffer keeps its parameters there (TBufferDynamique::Preter):
// `Parametres` is then empty and `Garde` holds that chunk; `Octets()` gives
// the parameters either way.
struct TypeOrdreTcp {
  uint32_t Ordre = 0;
  TypeIdentConnexion IdentConnexion = 0;
  TBytes Parametres;
  std::span<const uint8_t> Pretes;
  std::shared_ptr<void> Garde;
  std::span<const uint8_t> Octets() const { return Garde ? Pretes : std::span<const uint8_t>(Parametres); }
};

// Decodes one frame from the buffer. False when more bytes are needed (the
// buffer's read position is then as it was). True with the order; `AContinuer`
// tells whether further frames of the buffer may be decoded now (not after a
// routed order that arrived compressed). Errors: see above; `ANomCanal` goes
// into the exception. An out-of-memory exception goes on unchanged.
bool DecoderOrdreTcp(TBufferDynamique& ABuffer, const String& ANomCanal, TypeOrdreTcp& AOrdre, bool& AContinuer);
// The same with the channel's name made only when an error needs it (every
// read decodes, and the name is a formatted text).
using TNomCanalDiffere = std::function<String()>;
bool DecoderOrdreTcp(TBufferDynamique& ABuffer, const TNomCanalDiffere& ANomCanal, TypeOrdreTcp& AOrdre,
                     bool& AContinuer);

// When the buffer's next frame is a large one not yet whole, the receives
// that follow go into one chunk for it (TBufferDynamique::PreparerTrame), so
// that only what arrived before is moved. Called between receives: nothing is
// checked but the frame's signature, the decoding does the rest.
void PreparerReceptionTrameTcp(TBufferDynamique& ABuffer);

// The block of a frame (after inflating): its order; raises EMauvaiseVersionPaquet
// for a wrong version, signature or kind, and Exception for a truncated one.
TypeOrdreTcp DecoderBlocTcp(std::span<const uint8_t> ABloc);

// The common checks of an order that every endpoint runs after its own:
// order 0 without parameters, CM_ENVOYER_OrdreReseau's size. For a routed
// order, answers true with the network message's bounds in the parameters,
// its flags; false for a heartbeat. Raises the format exception otherwise.
bool ExtraireOrdreReseau(const TypeOrdreTcp& AOrdre, const String& ANomCanal, int32_t& AAutorisationsSpeciales,
                         size_t& ADebut, size_t& ALongueur);
bool ExtraireOrdreReseau(const TypeOrdreTcp& AOrdre, const TNomCanalDiffere& ANomCanal,
                         int32_t& AAutorisationsSpeciales, size_t& ADebut, size_t& ALongueur);
