/*
 * Turns whole streams into text and text into whole files. The three LireContenu methods all go
 * through LireTexteFlux, which calls LireTexteFluxEncodage to load the bytes, choose the encoding
 * and decode what follows the mark. Encodings are raw pointers, so ownership is decided by
 * comparison: the caller's default is never freed here, nor are the standard ones.
 */
#include "foundation/texts/FluxTexte.h"

// Each length test comes before the bytes are read, so a buffer of 0 or 1 byte falls through to
// the default.
int DetecterEncodage(const uint8_t* tampon, size_t taille, TEncoding*& encodage, TEncoding* encodageParDefaut) {
  if (taille >= 3 && tampon[0] == 0xEF && tampon[1] == 0xBB && tampon[2] == 0xBF) {
    encodage = TEncoding::UTF8();
    return 3;
  }
  if (taille >= 2 && tampon[0] == 0xFF && tampon[1] == 0xFE) {
    encodage = TEncoding::Unicode();
    return 2;
  }
  if (taille >= 2 && tampon[0] == 0xFE && tampon[1] == 0xFF) {
    encodage = TEncoding::BigEndianUnicode();
    return 2;
  }
  encodage = encodageParDefaut;
  return 0;
}

void LibererEncodage(TEncoding*& encodage) {
  // Standard encodings are shared and must survive; only others are deleted. The variable ends up
  // null in both cases.
  if (encodage != nullptr && !TEncoding::IsStandardEncoding(encodage)) delete encodage;
  encodage = nullptr;
}

int64_t LireTexteFluxEncodage(TStream& flux, String& texte, TEncoding* encodageParDefaut,
                              TEncoding*& encodageDetecte) {
  // The whole stream is read whatever its current position. An empty one clears the text and
  // returns before `encodageDetecte` is touched.
  flux.Seek(0, soBeginning);
  int64_t taille = flux.Size();
  if (taille <= 0) {
    texte.clear();
    return 0;
  }
  TBytes octets(static_cast<size_t>(taille));
  flux.ReadBuffer(octets.data(), taille);
  // The caller's default may have been handed in as the variable too: it stays theirs.
  if (encodageDetecte != encodageParDefaut) LibererEncodage(encodageDetecte);
  int bom = DetecterEncodage(octets, encodageDetecte, encodageParDefaut);
  // With neither mark nor default, the class library's default decodes the text and
  // `encodageDetecte` stays null.
  TEncoding* encodage = encodageDetecte ? encodageDetecte : TEncoding::Default();
  // The mark is skipped in the text but counted in the result: EF BB BF 41 gives "A" and answers
  // 4.
  texte = encodage->GetString(octets.data() + bom, octets.size() - static_cast<size_t>(bom));
  return taille;
}

int64_t LireTexteFlux(TStream& flux, String& texte, TEncoding* encodageParDefaut) {
  TEncoding* detecte = nullptr;
  int64_t taille = LireTexteFluxEncodage(flux, texte, encodageParDefaut, detecte);
  // When no mark was found, `detecte` is the caller's own default and must not be freed.
  if (detecte != encodageParDefaut) LibererEncodage(detecte);
  return taille;
}

int64_t TFichierTexte::LireContenu(String& contenu, TEncoding* encodageParDefaut) {
  return LireTexteFlux(*this, contenu, encodageParDefaut);
}

int64_t TFichierTexte::EcrireContenu(StringView texte, TEncoding* encodage) {
  // The old content goes first, before the new text is encoded, so a failure after this point does
  // not bring it back.
  SetSize(0);
  Seek(0, soBeginning);
  // Returns before the preamble is added, so an empty text leaves a file of zero bytes.
  if (texte.empty()) return 0;
  if (encodage == nullptr) encodage = TEncoding::Default();
  TBytes octets = encodage->GetPreamble();
  TBytes corps = encodage->GetBytes(texte);
  octets.insert(octets.end(), corps.begin(), corps.end());
  try {
    WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
  } catch (...) {
    // No half-written text is left behind: the file stays empty.
    try {
      SetSize(0);
    } catch (...) {
    }
    // Rethrows the write error; a failure of the clean-up above was swallowed so as not to replace
    // it.
    throw;
  }
  return static_cast<int64_t>(octets.size());
}

int64_t TFluxMemoireTexte::LireContenu(String& contenu, TEncoding* encodageParDefaut) {
  return LireTexteFlux(*this, contenu, encodageParDefaut);
}

int64_t TRessourceTexte::LireContenu(String& contenu, TEncoding* encodageParDefaut) {
  return LireTexteFlux(*this, contenu, encodageParDefaut);
}
