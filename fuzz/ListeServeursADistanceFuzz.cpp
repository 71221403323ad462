// Feeds arbitrary bytes as the element "LISTESERVEURSADMINADISTANCE" of the
// console's settings file to the reader of the list of remote servers. A
// document that parses never makes it raise (entries that do not read are
// counted, not thrown); the entries read, written again, read back to the
// same entries with none left out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "administration/discovery/ImplListeServeursAdministresADistance.h"

namespace {

void VerifierListe(bool condition) {
  if (!condition) std::abort();
}

bool MemeAdresseRetenue(const TypeAdresseWinsock& a, const TypeAdresseWinsock& b) {
  if (a.ss_family != b.ss_family) return false;
  if (a.ss_family == 0) return true;
  return AdresseSocketEnTexte(a) == AdresseSocketEnTexte(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDomDocument document;
  if (!document.ChargerOctets(data, size) || !document.Racine()) return 0;
  bool actif = false;
  int32_t ecartes = 0;
  std::vector<TypeServeurAdministreADistance> serveurs;
  try {
    serveurs = LireListeServeursADistance(document.Racine(), actif, ecartes);
  } catch (...) {
    std::abort();
  }
  VerifierListe(ecartes >= 0);
  TDomDocument ecrit = TDomDocument::DepuisXml(u"<LISTESERVEURSADMINADISTANCE/>");
  EcrireListeServeursADistance(ecrit.Racine(), actif, serveurs);
  const std::string texte = ToUtf8(ecrit.Xml());
  TDomDocument relu;
  VerifierListe(relu.ChargerOctets(texte.data(), texte.size()));
  bool actif2 = !actif;
  int32_t ecartes2 = -1;
  const std::vector<TypeServeurAdministreADistance> serveurs2 = LireListeServeursADistance(relu.Racine(), actif2, ecartes2);
  VerifierListe(actif2 == actif && ecartes2 == 0 && serveurs2.size() == serveurs.size());
  for (size_t i = 0; i < serveurs.size(); ++i) {
    VerifierListe(serveurs2[i].AdresseServeur == serveurs[i].AdresseServeur);
    VerifierListe(serveurs2[i].PortServeur == serveurs[i].PortServeur);
    VerifierListe(serveurs2[i].Nom == serveurs[i].Nom && serveurs2[i].Description == serveurs[i].Description);
    VerifierListe(MemeAdresseRetenue(serveurs2[i].AdresseIPRetenue, serveurs[i].AdresseIPRetenue));
  }
  return 0;
}
