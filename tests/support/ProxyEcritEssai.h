// The bytes of a served proxy of a remote interface, as a peer receives them
// in the list of proxies at connection: the genuine description that tests
// and fuzz targets read back or alter.
#pragma once

#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace nvtest {

template <class I>
TBytes ProxyEcrit(TypeClasseFormatSerialisation AFormat) {
  RefPtr<TInfoServiceInvocableAuto> info = TInfoServiceInvocableAuto::Create(*TInterfaceDistante<I>::TypeInterface());
  RefPtr<TProxyGeneriqueServiceInvocable> proxy =
      TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(info.get()), -1, false, AFormat);
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  f.EcrireObjet(proxy.get(), AFormat);
  return flux.Octets();
}

}  // namespace nvtest
