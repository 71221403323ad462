// The datagrams of the search for servers on the local network.
//
// Request (sent by UDP to the multicast group or the broadcast address):
// the 8 bytes of the search header, then the UTF-8 text "Demande présence
// serveur depuis " followed by the console's version label; no terminator,
// no length. The header is the protocol's 8-byte mark (a zero byte and the
// seven letters "Norvane") with the kind byte 0x50 in its first byte:
// 50 4E 6F 72 76 61 6E 65.
//
// The checks are the communication layer's (ImplParametresRechercheUDP.h).
//
// Answer: the same 8 bytes, a 32-bit little-endian check word, then the
// payload (the server's host description, XML). The check word is the CRC-32
// of the payload from $FFFFFFFF, exclusive-or the product's fixed check
// value, which the answering servers share. Anything shorter than 13 bytes,
// with other first bytes or another check word is not an answer.
//
// An answer proves nothing about its sender: any host of the network can
// send one. A listed server is a claim that the connection made afterwards
// checks (see RechercheServeursUDP.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "communication/network/ImplParametresRechercheUDP.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

using TOctetsRechercheUDP = std::vector<uint8_t>;

NV_RESOURCESTRING(SDemandePresenceServeur, u"Demande présence serveur depuis %s");

inline constexpr uint8_t kGenreDatagrammeRechercheUDP = kMarqueDatagrammeRecherche;
inline constexpr std::array<uint8_t, 8> kEnteteRechercheUDP = {kGenreDatagrammeRechercheUDP, 'N', 'o', 'r', 'v',
                                                               'a',                          'n', 'e'};
static_assert(kEnteteRechercheUDP[0] == (kSignatureDatagrammeRecherche & 0xFF) &&
              kEnteteRechercheUDP[1] == ((kSignatureDatagrammeRecherche >> 8) & 0xFF) &&
              kEnteteRechercheUDP[7] == (kSignatureDatagrammeRecherche >> 56));
inline constexpr size_t kTailleEnteteReponseRechercheUDP = kTailleEnteteDatagramme;

// The request carrying the console's version label.
TOctetsRechercheUDP ConstruireRequeteRechercheUDP(StringView ALibelleVersion);
// The payload of an answer; empty for anything that is not one.
TOctetsRechercheUDP ExtraireReponseRechercheUDP(std::span<const uint8_t> ADatagramme);
// The answer a server sends with this payload (at least one byte).
TOctetsRechercheUDP ConstruireReponseRechercheUDP(std::span<const uint8_t> ACharge);
// Whether the datagram is a search request (its header), as a server tells one.
bool EstRequeteRechercheUDP(std::span<const uint8_t> ADatagramme);
