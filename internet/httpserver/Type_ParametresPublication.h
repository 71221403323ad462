// Where and how a server of the product publishes over HTTP, and what follows
// from it: the URL prefix to reserve and the URLs shown to the administrator.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/Strings.h"

struct TypeParametresPublication {
  String AdresseIPEcoute;  // empty or "0.0.0.0": every address
  uint16_t PortTcpEcoute = 0;
  String AdresseIPEcouteAdmin;
  uint16_t PortTcpAdmin = 0;
  bool Chiffre = false;
  String Racine;
  std::vector<String> AdressesIPLocale;
  String NomMachineLocal;
  String AdressePublique;
  uint16_t PortTcpPublic = 0;
  TDateTime DateDerniereUtilisation = 0;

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
  String AdresseIPEcoute;
  String PortTcpEcoute;
  String AdresseIPEcouteAdmin;
  String PortTcpAdmin;
  bool Chiffre = false;
  String Racine;
  std::vector<String> AdressesIPLocale;
  String NomMachineLocal;
  String AdressePublique;
  String PortTcpPublic;
  TDateTime DateDerniereUtilisation = 0;
  // A port that is not an integer reads as 0.
  explicit operator TypeParametresPublication() const;
};
