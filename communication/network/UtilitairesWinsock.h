// Windows Sockets utilities over POSIX sockets: the start-up singleton,
// conversions between texts and socket addresses, family checks and ports of
// socket addresses, name resolution, and socket buffer sizes.
//
// A socket address is a zero-filled 128-byte `sockaddr_storage`; its family is
// the platform's AF_INET or AF_INET6, its port in network order. Failures of
// the system raise EExceptionReseau with the Windows Sockets code and its
// French text; the non-raising variants answer false.
#pragma once

#include <cstdint>
#include <vector>

#include <sys/socket.h>

#include "communication/network/AdresseIp.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SErreurWSAStartup, u"Erreur au chargement du module de communication (WSAStartup, %0:d) : %1:s");
NV_RESOURCESTRING(SErreurWSACleanup, u"Erreur au déchargement du module de communication (WSACleanup, %0:d) : %1:s");
NV_RESOURCESTRING(SAdresseInvalideStringToAddress, u"Adresse invalide (WSAStringToAddress, %0:d) : %1:s");
NV_RESOURCESTRING(SAdresseInvalideAddressToString, u"Adresse invalide (WSAAddressToString, %0:d) : %1:s");
NV_RESOURCESTRING(SAdresseFamilleInvalide, u"L'adresse n'est pas une adresse valide pour ce protocole.");
NV_RESOURCESTRING(SEchecResolutionDns,
                  u"Échec de la résolution DNS du nom \"%0:s\" (GetAddrInfoW, %1:d) : %2:s.\r\n"
                  u"Veuillez vérifier que l'adresse saisie \"%0:s\" est correcte.");

using TSocket = int;

using TypeAdresseWinsock = sockaddr_storage;
static_assert(sizeof(TypeAdresseWinsock) == 128);
using TypeTableauAdressesWinsock = std::vector<TypeAdresseWinsock>;

// The process-wide start-up of the sockets layer: the first use starts it and
// registers its finalisation; the flag is read without a lock, as the layer
// only ever goes from stopped to started before finalisation.
class TSingletonInitialisationWinsock : public TClasseFinalisable {
 public:
  static void Initialiser();
  static void Finaliser();
  static bool EstInitialise();
};

// ---- Texts and socket addresses
// `famille`: AF_INET or AF_INET6. IPv4 texts may end with ":port" and have
// their numbers' leading zeros dropped first (010.001.000.001 is 10.1.0.1);
// IPv6 texts are "adresse", "adresse%portee" or "[adresse]:port".
TypeAdresseWinsock AdresseSocketDepuisTexte(int famille, StringView texte);
bool EssayerAdresseSocketDepuisTexte(int famille, StringView texte, TypeAdresseWinsock& adresse);
// The address's text, with its port when not 0 ("1.2.3.4:80", "[::1]:80").
String AdresseSocketEnTexte(const TypeAdresseWinsock& adresse, int32_t longueur = sizeof(TypeAdresseWinsock));

// ---- Families and ports
void VerifierAdresseSocketIpv4(const TypeAdresseWinsock& adresse);
void VerifierAdresseSocketIpv6(const TypeAdresseWinsock& adresse);
uint16_t GetPortAdresseSocketIpv4(const TypeAdresseWinsock& adresse);
void SetPortAdresseSocketIpv4(TypeAdresseWinsock& adresse, uint16_t port);
uint16_t GetPortAdresseSocketIpv6(const TypeAdresseWinsock& adresse);
void SetPortAdresseSocketIpv6(TypeAdresseWinsock& adresse, uint16_t port);
// The 4 bytes after the port.
TypeIpv4 AdresseIpv4AdresseSocket(const TypeAdresseWinsock& adresse);
TypeAdresseWinsock AdresseSocketIpv4(const TypeIpv4& adresse, uint16_t port);

// ---- Name resolution: every result, in the system's order. `flags` are the
// platform's AI_* flags, `famille` AF_UNSPEC, AF_INET or AF_INET6.
TypeTableauAdressesWinsock ResoudreAdresses(StringView hote, StringView service, int32_t flags, int32_t famille,
                                            int32_t typeSocket, int32_t protocole);
// The first IPv4 address of a non-empty array, else its first address.
TypeAdresseWinsock PremiereAdresseIpv4(const TypeTableauAdressesWinsock& adresses);

// ---- Socket buffer sizes: 0 for a size that cannot be read; a size of 0 or
// less is left as it is.
void LireTaillesBuffersSocket(TSocket socket, int32_t& tailleReception, int32_t& tailleEmission);
void DefinirTaillesBuffersSocket(TSocket socket, int32_t tailleReception, int32_t tailleEmission);
