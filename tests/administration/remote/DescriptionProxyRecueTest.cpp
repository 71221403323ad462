// The description of a proxy as a peer sends it, read with sizes no method
// has: the reading refuses it with the reader's error, the stack's size never
// overflowing an integer on the way.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "administration/remote/I_ServiceASAdministrationDistance.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/texts/Encodages.h"
#include "platform/core/Exception.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/support/TestSupport.h"

namespace {

// The served proxy of the remote administration, in the first generic form.
TBytes DescriptionAuthentique() {
  const TypeClasseFormatSerialisation format = ClasseFormat<TFSSerialisationGeneriqueV1>();
  RefPtr<TInfoServiceInvocableAuto> info =
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IServiceASAdministrationDistance>::TypeInterface());
  RefPtr<TProxyGeneriqueServiceInvocable> proxy =
      TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(info.get()), -1, false, format);
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  f.EcrireObjet(proxy.get(), format);
  return flux.Octets();
}

TEST(DescriptionProxyRecue, UnParametreDeTailleDemesureeEstRefuse) {
  RecenserInterfaceDistante<IServiceASAdministrationDistance>();
  // Found by fuzzing: from the position its first two bytes give, the rest
  // is laid (exclusive or) over the genuine description; a parameter's type
  // then claims about a gigabyte, and the stack of its method summed past
  // the integers' range.
  const std::vector<uint8_t> entree = {
      0x3b, 0x60, 0xf2, 0x3f, 0xf2, 0x32, 0x38, 0x54, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4f, 0x62, 0x4f, 0x62, 0x6a,
      0x65, 0x86, 0x49, 0x6e, 0x74, 0x65, 0x72, 0x66, 0x61, 0x63, 0x61, 0x62,
      0x6c, 0x65, 0x45, 0x78, 0x74, 0x65, 0x6e, 0x73, 0x69, 0x62, 0x6c, 0x65
  };
  TBytes octets = DescriptionAuthentique();
  size_t position = (static_cast<size_t>(entree[1]) << 8 | entree[2]) % (octets.size() + 1);
  for (size_t i = 3; i < entree.size() && position < octets.size(); ++i, ++position) octets[position] ^= entree[i];
  TFluxMemoire flux(octets);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  EXPECT_EQ(nvtest::MessageLeve([&] { LibererObjetLu(f.LireObjet(ClasseFormat<TFSSerialisationGeneriqueV1>())); }),
            u"Taille de pile invalide");
}

}  // namespace
