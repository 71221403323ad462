// Whole texts read from a file, a memory buffer or a module resource, the
// encoding chosen by the byte-order mark at the start (UTF-8 EF BB BF, UTF-16
// little-endian FF FE, big-endian FE FF) or else by the caller's default; and
// whole texts written to a file with the byte-order mark of their encoding.
//
// Reading never fails on content: invalid bytes decode by the encoding's own
// rules (U+FFFD). Open, read and write errors of the streams propagate as the
// class library's stream exceptions.
#pragma once

#include <cstdint>

#include "foundation/texts/Encodages.h"
#include "foundation/texts/Flux.h"

class TFichierTexte : public TFileStream {
 public:
  using TFileStream::TFileStream;
  // The whole file as text; answers its size in bytes (BOM included).
  int64_t LireContenu(String& contenu, TEncoding* encodageParDefaut);
  // Replaces the whole content: nothing at all for an empty text, else the
  // encoding's preamble and the encoded text; answers the bytes written.
  int64_t EcrireContenu(StringView texte, TEncoding* encodage);
};

class TFluxMemoireTexte : public TBytesStream {
 public:
  using TBytesStream::TBytesStream;
  int64_t LireContenu(String& contenu, TEncoding* encodageParDefaut);
};

class TRessourceTexte : public TResourceStream {
 public:
  using TResourceStream::TResourceStream;
  int64_t LireContenu(String& contenu, TEncoding* encodageParDefaut);
};

// The whole stream from its start as text; answers the stream's size in bytes.
int64_t LireTexteFlux(TStream& flux, String& texte, TEncoding* encodageParDefaut);
// The same, handing back the detected encoding in `encodageDetecte` (whatever
// it held before is released first, unless it is the default given).
int64_t LireTexteFluxEncodage(TStream& flux, String& texte, TEncoding* encodageParDefaut,
                              TEncoding*& encodageDetecte);
// The encoding named by the byte-order mark at the start of the buffer, or the
// default; answers the mark's length (0 without one).
int DetecterEncodage(const uint8_t* tampon, size_t taille, TEncoding*& encodage, TEncoding* encodageParDefaut);
inline int DetecterEncodage(const TBytes& tampon, TEncoding*& encodage, TEncoding* encodageParDefaut) {
  return DetecterEncodage(tampon.data(), tampon.size(), encodage, encodageParDefaut);
}
// Frees an encoding that is not one of the standard ones, and clears the variable.
void LibererEncodage(TEncoding*& encodage);
