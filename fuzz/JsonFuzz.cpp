// Feeds arbitrary text to the JSON reader (the bodies that web clients post)
// and to the readers of members by dotted name. The first byte chooses the
// text's form (bit 0: UTF-16). A text is either refused (no object) or read;
// an object that was read, written, reads back to the same text. A crash, an
// exception or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/TexteFuzz.h"
#include "serialisation/documents/JSONUtilitaire.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

// The typed readers on every member of an object, to a small depth.
void Lire(const TJSONValue* objet, int profondeur) {
  if (!objet->EstObjet() || profondeur > 3) return;
  for (int32_t i = 0; i < objet->Taille(); ++i) {
    const String& nom = objet->NomMembre(i);
    String texte;
    int32_t entier;
    uint32_t cardinal;
    TJSONValue* sous = nullptr;
    TypeHttpVariable type;
    TJSONUtilitaire::GetStringNative(objet, nom, texte);
    TJSONUtilitaire::GetString(objet, nom, texte, -1);
    TJSONUtilitaire::GetString(objet, nom, texte, 3);
    TJSONUtilitaire::GetInteger(objet, nom, entier);
    if (!TJSONUtilitaire::GetCardinal(objet, nom, cardinal)) Verifier(cardinal == 0);
    TJSONUtilitaire::GetStringBrute(objet, nom, texte);
    if (TJSONUtilitaire::GetObjet(objet, nom, sous) && sous) {
      if (TJSONUtilitaire::GetTypeVariable(sous, type)) {
        Verifier(static_cast<int>(type) < kNombreTypesHttpVariable);
        TJSONUtilitaire::GetVariable(objet, nom, type, texte);
      }
      Lire(sous, profondeur + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const String texte = TexteDesOctets(donnees + 1, taille - 1, donnees[0] & 1);
  std::unique_ptr<TJSONValue> objet = TJSONUtilitaire::Parse(texte);
  if (!objet) return 0;
  Verifier(objet->EstObjet());
  const String ecrit = TJSONUtilitaire::ToStr(objet.get());
  std::unique_ptr<TJSONValue> relu = TJSONUtilitaire::Parse(ecrit);
  Verifier(relu != nullptr);
  Verifier(TJSONUtilitaire::ToStr(relu.get()) == ecrit);
  Lire(objet.get(), 0);
  return 0;
}
