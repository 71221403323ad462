// Port numbers: reading them from texts (numbers or TCP service names),
// classing them, and validating a port entered by the user.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SPortTexteInvalide, u"%s n'est pas un numéro de port valide.");
NV_RESOURCESTRING(SPortNombreInvalide, u"%d n'est pas un numéro de port valide.");
NV_RESOURCESTRING(SPortReserve,
                  u"%d est un numéro de port TCP réservé. Il est possible que cela pose des problèmes de compatibilité "
                  u"avec d'autres applications.");
NV_RESOURCESTRING(SPortInterdit, u"Le port %d n'est pas autorisé dans ce contexte");
NV_RESOURCESTRING(SServiceIntrouvable,
                  u"Impossible de trouver le service %s. Vérifier l'orthographe ou définir le service.");

// Port classes.
inline constexpr int32_t cPortServiceInconnu = 0;  // not a number and no such TCP service
inline constexpr int32_t cPortHorsBornes = 1;      // a number outside 0..65535
inline constexpr int32_t cPortNul = 2;             // empty text or port 0
inline constexpr int32_t cPortReserve = 3;         // 1..1023
inline constexpr int32_t cPortEnregistre = 4;      // 1024..49151
inline constexpr int32_t cPortDynamique = 5;       // 49152..65535

// The class of a port number.
int32_t ClassePort(uint16_t port);
// The class of a text: a number, else a TCP service name (the system's
// services database, then the well-known ports the system must know).
int32_t TexteEnPort(StringView texte, uint16_t& port);
// Classes 3 to 5 give the port; any other raises "%s n'est pas un numéro de
// port valide.".
uint16_t PortDepuisTexte(StringView texte);
// Decimal; empty for 0.
String PortEnTexte(uint16_t port);
bool ValiderPort(uint16_t port, bool silencieuxSiReserve, const std::vector<uint16_t>& portsInterdits,
                 String& message);
bool ValiderSaisiePort(StringView texte, bool silencieuxSiReserve, const std::vector<uint16_t>& portsInterdits,
                       uint16_t& port, String& message);
