// Feeds arbitrary bytes as the update service's journal (the text its
// GetJournal answers) to the reading of its events: every element of the
// document is read as an event by its "metainfo" class name. An element
// either reads or raises the system's Exception, never anything else; an
// event read gives its text, writes back and reads again to the same text
// and the same attributes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "application/InitialisationApplication.h"
#include "application/update/EvenementsJournalSvcMaj.h"
#include "communication/InitialisationCommunication.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/FSSerialisationXml.h"

namespace {

void LireElementJournalSvcMaj(TDomNoeud AElement) {
  RefPtr<IInterface> objet;
  try {
    objet = TFSSerialisationXml::DeserialiserDepuisXml(AElement);
  } catch (const Exception&) {
    return;
  } catch (...) {
    std::abort();
  }
  RefPtr<IEvenementJournal> evenement = QueryRef<IEvenementJournal>(objet);
  if (!evenement) return;  // another serialisable class: not an event
  String texte;
  try {
    texte = evenement->TexteJournal();
  } catch (...) {
    std::abort();  // a read event always gives its text
  }
  TDomDocument ecrit = TDomDocument::DepuisXml(u"<Evenement/>");
  TFSSerialisationXml::SerialiserDansXml(ecrit.Racine(), evenement.get());
  TDomDocument relu;
  const std::string xml = ToUtf8(ecrit.Xml());
  if (!relu.ChargerOctets(xml.data(), xml.size())) std::abort();
  RefPtr<IEvenementJournal> encore = QueryRef<IEvenementJournal>(TFSSerialisationXml::DeserialiserDepuisXml(relu.Racine()));
  if (!encore || encore->TexteJournal() != texte) std::abort();
  TDomDocument reecrit = TDomDocument::DepuisXml(u"<Evenement/>");
  TFSSerialisationXml::SerialiserDansXml(reecrit.Racine(), encore.get());
  if (reecrit.Xml() != ecrit.Xml()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool recense = [] {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserApplication();
    return true;
  }();
  (void)recense;
  TDomDocument document;
  if (!document.ChargerOctets(data, size) || !document.Racine()) return 0;
  LireElementJournalSvcMaj(document.Racine());
  int n = 0;
  for (TDomNoeud e = document.Racine().PremierEnfant(); e && n < 64; e = e.Suivant(), ++n)
    if (e.EstElement()) LireElementJournalSvcMaj(e);
  return 0;
}
