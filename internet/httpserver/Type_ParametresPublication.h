// Where and how a server of the product publishes over HTTP, and what follows
// from it: the URL prefix to reserve and the URLs shown to the administrator.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

struct TypeParametresPublication {
  NV_FIELDS(TypeParametresPublication,
    (AdresseIPEcoute, String),  // empty or "0.0.0.0": every address
    (PortTcpEcoute, uint16_t),
    (AdresseIPEcouteAdmin, String),
    (PortTcpAdmin, uint16_t),
    (Chiffre, bool),
    (Racine, String),
    (AdressesIPLocale, std::vector<String>),
    (NomMachineLocal, String),
    (AdressePublique, String),
    (PortTcpPublic, uint16_t),
    (DateDerniereUtilisation, TDateTime))

  // "https://+:8443/pub/": scheme, address or "+", the port always written, the root.
  String GetPrefixeReservation() const;
  // On the local machine's name in lower case (port 80 when none); empty
  // without a name. Raises the URL composition's error.
  String GetUrlLocale() const;
  String GetUrlPublique() const { return AdressePublique.empty() ? GetUrlLocale() : AdressePublique; }
  String GetNomHotePublic() const;
};

// The older form, with ports as texts.
struct TypeParametresPublicationV1 {
  NV_FIELDS(TypeParametresPublicationV1,
    (AdresseIPEcoute, String),
    (PortTcpEcoute, String),
    (AdresseIPEcouteAdmin, String),
    (PortTcpAdmin, String),
    (Chiffre, bool),
    (Racine, String),
    (AdressesIPLocale, std::vector<String>),
    (NomMachineLocal, String),
    (AdressePublique, String),
    (PortTcpPublic, String),
    (DateDerniereUtilisation, TDateTime))

  // A port that is not an integer reads as 0.
  explicit operator TypeParametresPublication() const;
};
