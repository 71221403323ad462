// The remote-administration values of a server (its name and description,
// whether its TCP access is on, the address and port it listens on, the
// address ranges allowed to connect) as the element
// "PARAMETRESADMINISTRATIONADISTANCE" of a settings file. Writing the file
// itself is left to the caller.
#pragma once

#include <cstdint>

#include "communication/network/AdresseIp.h"
#include "communication/network/I_PersistanceParametresApplicatif.h"
#include "foundation/objects/ObjetInterfacable.h"

inline constexpr const char16_t* kNoeudParametresAdministrationADistance = u"PARAMETRESADMINISTRATIONADISTANCE";

class TStockageInfosAdministrationADistance : public TClasseNonInstanciable {
 public:
  // Recreates the element (version 1): "NOM", "DESCRIPTIF", then, only when
  // the TCP access is on, "TCPACTIF" ("true"), "ADRESSEECOUTE" and "PORTTCP";
  // then one "ADRESSESAUTORISEES" per CIDR block made from the ranges
  // ("adresse/longueur"), every IPv4 block before the IPv6 ones.
  static void Ecrire(IPersistanceParametresApplicatif* APersistance, StringView ANom, StringView ADescription,
                     bool ATcpActif, StringView AAdresseEcoute, uint16_t APortTcp,
                     const TypePlagesIp& APlagesIpAutorisees);
};
