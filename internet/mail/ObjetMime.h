// A tree of MIME parts that writes itself as the text of an Internet message
// (RFC 2045/2046): header lines, then either the part's content or its
// sub-parts between boundaries. Every header line is folded after its "; "
// and passes through the RFC 2047 encoder.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Strings.h"

class TObjetMime {
 public:
  // Header lines "Content-Type: " + media type, then, when `ACodage` is not
  // empty, "Content-Transfer-Encoding: " + encoding.
  TObjetMime(StringView ATypeMedia, StringView ACodage);
  TObjetMime(const TObjetMime&) = delete;
  TObjetMime& operator=(const TObjetMime&) = delete;
  virtual ~TObjetMime();

  void AjouterEntete(StringView AEntete);
  // A new sub-part, still owned by this part.
  TObjetMime* AjouterSection(StringView ATypeMedia, StringView ACodage);
  TObjetMime* GetSection(int32_t AIndice) const;
  int32_t NombreSections() const { return static_cast<int32_t>(FSections.size()); }
  // Frees every sub-part; headers and content stay.
  void Vider();

  const std::vector<String>& Entetes() const { return FEntetes; }
  const String& Contenu() const { return FContenu; }
  void SetContenu(StringView AContenu) { FContenu = String(AContenu); }
  const String& Separateur() const { return FSeparateur; }
  void SetSeparateur(StringView ASeparateur) { FSeparateur = String(ASeparateur); }
  bool ReduireSiUneSeuleSection() const { return FReduireSiUneSeuleSection; }
  void SetReduireSiUneSeuleSection(bool AValeur) { FReduireSiUneSeuleSection = AValeur; }

  // The part as message text; `AConteneur`: the whole message (MIME-Version
  // and the multipart preamble).
  virtual String EnChaine(const std::vector<String>& AEntetesSuplementaires, bool AConteneur) const;

  // Standard base64 in lines of 76 characters separated by CR LF.
  static String EncoderEnBase64(const std::vector<uint8_t>& AContenu);

 private:
  std::vector<String> FEntetes;
  String FContenu;
  std::vector<std::unique_ptr<TObjetMime>> FSections;
  String FSeparateur;
  bool FReduireSiUneSeuleSection = false;
};
