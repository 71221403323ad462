#include "internet/http/Type_DemandeAuthProxy.h"

TypeTabDemandesAuthProxy DupliquerDemandesAuthProxy(const TypeTabDemandesAuthProxy& ADemandes) {
  TypeTabDemandesAuthProxy r;
  r.reserve(ADemandes.size());
  for (const TypeDemandeAuthProxy& d : ADemandes) r.push_back(d.Dupliquer());
  return r;
}

void FusionnerDemandesAuthProxy(TypeTabDemandesAuthProxy& ADestination, const TypeTabDemandesAuthProxy& AAjouts) {
  if (ADestination.empty()) {
    ADestination = DupliquerDemandesAuthProxy(AAjouts);
    return;
  }
  const size_t avant = ADestination.size();
  for (const TypeDemandeAuthProxy& ajout : AAjouts) {
    bool present = false;
    for (size_t i = 0; i < avant && !present; ++i) present = SameText(ADestination[i].Proxy, ajout.Proxy);
    if (!present) ADestination.push_back(ajout.Dupliquer());
  }
}
