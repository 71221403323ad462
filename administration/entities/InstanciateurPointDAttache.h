// How a signalled server is reached: the attachment point of its channel
// (a named pipe for a server of this machine, a TCP socket for a server
// administered through its address) and whether it is local.
//
// The pipe's attachment point checks its peer before anything is sent on the
// channel: the kernel's credentials of the process that serves the pipe
// (SO_PEERCRED) must be those of the system (root), of this user or of the
// group of the product's server accounts ($NORVANE_GROUP, "norvane" by
// default), and, when the server announced its executable, the process must
// run that executable. A refused peer's channel is closed at once (a name
// served by another user's program is never trusted with a password); the
// refusal's text is kept for the entity's last error.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <mutex>

#include "communication/channels/I_PointDAttacheCanauxCommunication.h"
#include "communication/channels/PointDAttacheTubeNommeVerifie.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"

struct IInstanciateurPointDAttache : IInterface {
  NV_IID("{6A2D9F41-B8C3-4E07-95A1-3F7E0C8D2B64}", IInterface);
  virtual RefPtr<IPointDAttacheCanauxCommunication> CreerPointDAttache() = 0;
  virtual bool EstLocal() = 0;
};

class TInstanciateurPointDAttacheTubeNomme : public TAvecInterfaces<TObjetInterfacable, IInstanciateurPointDAttache> {
  NV_CLASSE(TInstanciateurPointDAttacheTubeNomme, TObjetInterfacable);

 public:
  explicit TInstanciateurPointDAttacheTubeNomme(String ANomTube, TypePolitiquePairTube APolitique = nullptr);
  RefPtr<IPointDAttacheCanauxCommunication> CreerPointDAttache() override;
  bool EstLocal() override { return true; }

 private:
  String FNomTube;
  TypePolitiquePairTube FPolitique;
};

class TInstanciateurPointDAttacheSocket : public TAvecInterfaces<TObjetInterfacable, IInstanciateurPointDAttache> {
  NV_CLASSE(TInstanciateurPointDAttacheSocket, TObjetInterfacable);

 public:
  explicit TInstanciateurPointDAttacheSocket(const sockaddr_storage& AAdresse);
  RefPtr<IPointDAttacheCanauxCommunication> CreerPointDAttache() override;
  bool EstLocal() override { return false; }

 private:
  sockaddr_storage FAdresse;
};
