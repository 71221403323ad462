// Feeds arbitrary UTF-8 text to the second XML document reader (the XML form
// of versions and application information, over libxml2), and walks what it
// read with the operations its users have. A text is either refused with
// "Le document XML est mal formé : ..." or read; a document that was read,
// written as text, reads back to a document with the same text. A crash,
// another exception, a sanitizer report or an outside access (an entity that
// names a file or a URL) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "application/information/XmlDom.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

void Parcourir(TNoeudXml noeud, int profondeur) {
  if (!noeud || profondeur > 16) return;
  const String nom = TXmlDom::Nom(noeud);
  (void)TXmlDom::TextesDesEnfants(noeud, nom);
  for (TNoeudXml enfant : TXmlDom::Enfants(noeud, nom)) Parcourir(enfant, profondeur + 1);
  (void)TXmlDom::PremierEnfant(noeud, u"Version");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  std::unique_ptr<TDocumentXml> document;
  try {
    document = TDocumentXml::Charger(std::string_view(reinterpret_cast<const char*>(donnees), taille));
  } catch (const EDocumentXmlMalForme&) {
    return 0;
  }
  Verifier(document != nullptr);
  Parcourir(document->Racine(), 0);
  const std::string texte = document->EnTexteUtf8();
  std::unique_ptr<TDocumentXml> relu = TDocumentXml::Charger(texte);
  Verifier(relu->EnTexteUtf8() == texte);
  return 0;
}
