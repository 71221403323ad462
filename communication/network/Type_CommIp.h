// The records and exceptions shared by the TCP channels: the description of a
// TCP connection to open, the network failure family, and the failure to
// listen on a port, whose message names the program already using it.
#pragma once

#include <cstdint>

#include <netinet/in.h>

#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SActivationImpossiblePortUtilise,
                  u"Impossible d'activer l'application sur le port %s %d car l'application %s utilise ce port.");
NV_RESOURCESTRING(SActivationImpossiblePort,
                  u"Impossible d'activer l'application sur le port %s %d. Vérifiez qu'il n'est pas déjà utilisé par "
                  u"une autre application.");

struct TypeInfosConnexionTcp {
  String FNomCanal;
  sockaddr_in FAdresseIP{};  // the 16-byte IPv4 socket address
  int32_t FTailleBufferReception = 0;
  int32_t FTailleBufferEmission = 0;

  static TypeInfosConnexionTcp Create(StringView nom, const sockaddr_in& adresse, int32_t tailleReception,
                                      int32_t tailleEmission);
  // A mirror connection: the system's buffer sizes.
  static TypeInfosConnexionTcp CreateReflet(StringView nom, const sockaddr_in& adresse);
};

NV_EXCEPTION_CLASS(EExceptionReseau, Exception);

// Listening on a TCP port failed. The message is built by `Texte` from the
// port and the program that holds it, when one does.
class EActivationImpossible : public EExceptionReseau {
 public:
  explicit EActivationImpossible(uint16_t port);
  uint16_t FPortNum;
  NV_EXCEPTION_METHODS(EActivationImpossible)

 protected:
  struct SansMessage {};
  EActivationImpossible(uint16_t port, SansMessage) : EExceptionReseau(String()), FPortNum(port) {}
  virtual String Texte() const;
};
