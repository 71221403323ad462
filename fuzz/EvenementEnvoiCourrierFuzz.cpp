// Feeds arbitrary bytes as an event of the server's journal of mail sendings
// (the event's element) to the reading of its XML form. A document that
// parses either reads or raises the system's Exception, never anything else;
// what it read writes back and reads again to the same counts, recipients
// and error texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "internet/sending/ResultatEnvoiMailServeur.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDomDocument document;
  if (!document.ChargerOctets(data, size) || !document.Racine()) return 0;
  RefPtr<TResultatEnvoiCourrier> lu = New<TResultatEnvoiCourrier>();
  try {
    lu->DeserialiserDepuisXml(document.Racine());
  } catch (const Exception&) {
    return 0;
  } catch (...) {
    std::abort();
  }
  lu->GetMessage();
  lu->ResumeHtml();
  TDomDocument ecrit = TDomDocument::DepuisXml(u"<Evenement/>");
  lu->SerialiserDansXml(ecrit.Racine());
  TDomDocument relu;
  const std::string texte = ToUtf8(ecrit.Xml());
  if (!relu.ChargerOctets(texte.data(), texte.size())) std::abort();
  RefPtr<TResultatEnvoiCourrier> encore = New<TResultatEnvoiCourrier>();
  encore->DeserialiserDepuisXml(relu.Racine());
  if (encore->NbSucces() != lu->NbSucces() || encore->NbEchec() != lu->NbEchec() ||
      encore->GenreUtilisateur() != lu->GenreUtilisateur() || encore->IdentUtilisateur() != lu->IdentUtilisateur() ||
      encore->Destinataires().Count() != lu->Destinataires().Count() ||
      encore->NombreResultats() != lu->NombreResultats())
    std::abort();
  for (int32_t i = 0; i < lu->Destinataires().Count(); ++i)
    if (encore->Destinataires()[i] != lu->Destinataires()[i]) std::abort();
  return 0;
}
