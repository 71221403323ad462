// A proxy that asked for authentication during a connectivity test, with the
// scheme retained for it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Strings.h"

struct TypeDemandeAuthProxy {
  String Proxy;
  uint32_t SchemaRetenu = 0;  // a WinHTTP authentication scheme bit
  static TypeDemandeAuthProxy Create(StringView AProxy, uint32_t ASchema) { return {String(AProxy), ASchema}; }
  TypeDemandeAuthProxy Dupliquer() const { return {String(Proxy.data(), Proxy.size()), SchemaRetenu}; }
  friend bool operator==(const TypeDemandeAuthProxy&, const TypeDemandeAuthProxy&) = default;
};
using TypeTabDemandesAuthProxy = std::vector<TypeDemandeAuthProxy>;

TypeTabDemandesAuthProxy DupliquerDemandesAuthProxy(const TypeTabDemandesAuthProxy& ADemandes);
// Appends each added request whose proxy (ignoring case) the destination did
// not hold before the merge; an empty destination takes the added array whole.
void FusionnerDemandesAuthProxy(TypeTabDemandesAuthProxy& ADestination, const TypeTabDemandesAuthProxy& AAjouts);
