/*
 * Makes the client attachment points of a server's channel, over a named pipe or a TCP socket. The
 * constructors only store the parameters; each CreerPointDAttache call builds a new attachment
 * point from them.
 */
#include "administration/entities/InstanciateurPointDAttache.h"

#include <unistd.h>

#include <cstdlib>

#include "communication/channels/PointDAttacheSockets.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "foundation/system/DroitsUtilisateurs.h"
#include "platform/core/Format.h"
#include "platform/io/NamedPipes.h"
#include "platform/system/Processes.h"

TInstanciateurPointDAttacheTubeNomme::TInstanciateurPointDAttacheTubeNomme(String ANomTube,
                                                                           TypePolitiquePairTube APolitique)
    : TAvecInterfaces(true), FNomTube(std::move(ANomTube)), FPolitique(std::move(APolitique)) {}

// The policy travels with the pipe name to the attachment point that verifies its peer; it is null
// when the constructor's default was used.
RefPtr<IPointDAttacheCanauxCommunication> TInstanciateurPointDAttacheTubeNomme::CreerPointDAttache() {
  return RefPtr<IPointDAttacheCanauxCommunication>(
      NewObject<TPointDAttacheClientTubeNommeVerifie>(FNomTube, FPolitique));
}

// Copies the whole address, so the caller's structure need not outlive this call.
TInstanciateurPointDAttacheSocket::TInstanciateurPointDAttacheSocket(const sockaddr_storage& AAdresse)
    : TAvecInterfaces(true), FAdresse(AAdresse) {}

RefPtr<IPointDAttacheCanauxCommunication> TInstanciateurPointDAttacheSocket::CreerPointDAttache() {
  return RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheClientSocket>(FAdresse));
}
