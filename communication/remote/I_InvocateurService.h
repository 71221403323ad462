// The invoker of a remote service proxy: the way a marshalled call leaves the
// process. A proxy hands it the service GUID, the method index, the request
// bytes and the option flags, and gets back the response bytes, or the remote
// exception raised again in the caller.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Guid.h"
#include "platform/core/Interface.h"

struct IContexteSerialisation;
using TBytes = std::vector<uint8_t>;

struct IInvocateurService : IInterface {
  NV_IID("{CE9E0713-0EB7-4B55-BEE5-1635DC1EADD8}", IInterface);
  // The value given by the invoker's creator.
  virtual int32_t GetValeurFabrique() = 0;
  // 0 service, 1 callback or notification.
  virtual int32_t GetGenreInvocateur() = 0;
  // The context of the call's formatters.
  virtual RefPtr<IContexteSerialisation> GetContexteSerialisation() = 0;
  // Sends the request and answers the response bytes in `resultat`; one-way
  // calls return at once with no bytes.
  virtual void Invoquer(TBytes& resultat, const GUID& guidService, uint32_t indiceMethode, TBytes& parametres,
                        int32_t flags, bool sensUnique) = 0;
};
