// The network security settings of a server as its security service gives
// them: the security level, the filtering of client applications, the
// blocked address ranges by kind of address, the workstations its connection
// watch knows and the moments it was saturated.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "communication/network/AdresseIp.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypeInfo.h"

// The kinds of address of the server's security settings.
NV_ENUM(TypeParametreSecuriteClientServeur, ParametreSecurite_AdresseControlee, ParametreSecurite_AdressePrivilegiee,
        ParametreSecurite_AdresseInterdite, ParametreSecurite_AdresseServeur, ParametreSecurite_AdresseServeurHttp,
        ParametreSecurite_AdresseRelais, ParametreSecurite_AdresseServiceWeb, ParametreSecurite_AdresseClient,
        ParametreSecurite_AdresseClientEchangeData);

// The address ranges of the network layer, described for remote calls.
const TTypeInfo* NvTypeInfo(TypePlageIpv4*);
const TTypeInfo* NvTypeInfo(TypePlageIpv6*);
const TTypeInfo* NvTypeInfo(TypePlagesIp*);

// For each kind of address, its blocked ranges.
using TypePlagesIpBlacklistage = TEnumArray<TypeParametreSecuriteClientServeur, TypePlagesIp>;

struct TypeParametreInterdictionApplication {
  NV_FIELDS(TypeParametreInterdictionApplication,
    (FValeur, uint32_t))
};

// A workstation known to the server's connection watch.
struct TypeIPPosteConnecte {
  NV_FIELDS(TypeIPPosteConnecte,
    (IP, std::vector<uint8_t>),
    (IdentifiantMachine, String),
    (EnBlackListe, bool),
    (NombreSuspension, uint32_t),
    (PointBlackList, uint32_t),
    (TickcountDernierEvenement, int64_t))
};

using TypeListePostesConnectes = std::vector<TypeIPPosteConnecte>;
using TypeDatesSaturation = std::vector<TDateTime>;
