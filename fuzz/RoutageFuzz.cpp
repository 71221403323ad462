// Feeds arbitrary bytes to the reader of routing information (route
// declarations and withdrawals, flags 0x1 and 0x2), and the description
// document of each route to the document reader, as an interlocutor does when
// it makes the image of a remote peer. Every input must end in routes or in
// the reader's own error (an `Exception`); anything else that escapes (a
// crash, std::bad_alloc, a sanitizer report, a leak) is a finding. Routes
// that were read, written again, read back to the same routes and bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "communication/interlocutors/MessagesInterlocuteur.h"
#include "platform/core/Exception.h"
#include "serialisation/Serialisation.h"
#include "serialisation/documents/DomXml.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

bool MemeRoute(const TypeInfoInterlocuteurConnectePortable& a, const TypeInfoInterlocuteurConnectePortable& b) {
  if (a.Identifiant != b.Identifiant || a.IdCible != b.IdCible || a.IdInterlocuteurOrig != b.IdInterlocuteurOrig ||
      a.IdInterlocuteurDeclarant != b.IdInterlocuteurDeclarant || a.Fonctions != b.Fonctions ||
      a.InfoProtection != b.InfoProtection || a.IdIsolation != b.IdIsolation ||
      a.InfoItineraire.size() != b.InfoItineraire.size())
    return false;
  for (size_t i = 0; i < a.InfoItineraire.size(); ++i) {
    const auto& x = a.InfoItineraire[i];
    const auto& y = b.InfoItineraire[i];
    if (x.Nom != y.Nom || x.EstInterlocuteur != y.EstInterlocuteur ||
        (x.EstInterlocuteur && x.IDInterlocuteur != y.IDInterlocuteur))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool recense = (RecenserSerialisation(), true);
  (void)recense;
  TypeInfoInterlocuteursConnectesPortableEtDeclarant info;
  try {
    info.Deserialiser(TBytes(donnees, donnees + taille));
  } catch (const Exception&) {
    // The reader's own error is the expected end of bad input.
    return 0;
  }
  const TBytes ecrit = info.Serialiser();
  TypeInfoInterlocuteursConnectesPortableEtDeclarant relu;
  relu.Deserialiser(ecrit);
  Verifier(relu.IdInterlocuteurDeclarant == info.IdInterlocuteurDeclarant);
  Verifier(relu.InfoInterlocuteursConnectes.size() == info.InfoInterlocuteursConnectes.size());
  for (size_t i = 0; i < info.InfoInterlocuteursConnectes.size(); ++i)
    Verifier(MemeRoute(relu.InfoInterlocuteursConnectes[i], info.InfoInterlocuteursConnectes[i]));
  Verifier(relu.Serialiser() == ecrit);
  // A route's description document, loaded as the image of its peer loads it.
  for (const auto& route : info.InfoInterlocuteursConnectes) {
    if (route.InfoProtection.empty()) continue;
    TDomDocument document;
    if (document.ChargerOctets(route.InfoProtection.data(), route.InfoProtection.size())) (void)document.Xml();
  }
  return 0;
}
