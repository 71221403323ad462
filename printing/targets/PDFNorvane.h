// The PDF document of the PDF targets: the pages of a document drawn by the
// form library's PDF writer, with the product's information (Producer and
// Author "Norvane", texts in UTF-8), a cleaned file name and, unless
// SansProtection, a protection: AES-256 encryption, printing as
// ImpressionAutorisee says, changing, copying, forms, assembly and form
// filling denied, accessibility allowed, and a fresh random owner password
// that nobody sees, so that the restrictions cannot be lifted. The user
// password (opening) is kept whole, in UTF-8, as the format's newest
// encryption takes it: no character of it is lost.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/forms/graphics/Metafile.h"

namespace forms {
class TPdfDocument;
}

class TPDFNorvane {
 public:
  TPDFNorvane();
  ~TPDFNorvane();
  TPDFNorvane(const TPDFNorvane&) = delete;
  TPDFNorvane& operator=(const TPDFNorvane&) = delete;

  // The file written when AvecFichier (its name is cleaned at BeginDoc).
  String Filename;
  bool ImpressionAutorisee = true;
  bool SansProtection = false;
  String UserPassword;
  // Streams encoded as hexadecimal text over their compression.
  bool EncoderEnHexadecimal = false;
  // Fonts drawn as outlines rather than embedded (the icon font).
  std::vector<String> PolicesType3;
  bool InclurePolices = false;

  bool AvecFichier() const { return FAvecFichier; }
  // False: in memory (Bytes, or the stream given); clears Filename.
  void SetAvecFichier(bool AValeur);
  // The document goes into AFlux (appended); clears Filename.
  void EcrireDansFlux(std::vector<uint8_t>* AFlux);

  void BeginDoc();
  void AddPage(const forms::TMetafile& APage);
  // A page of the paper's size in points with the metafile at its own scale
  // (forms::TPdfDocument::AddPageAtOwnScale).
  void AddPageAtOwnScale(const forms::TMetafile& APage, double ALargeurPoints, double AHauteurPoints);
  // Writes the document (file, stream or memory).
  void EndDoc();
  int PageCount() const;
  const std::vector<uint8_t>& Bytes() const { return FOctets; }
  // The owner password of the document under way (tests compare two).
  const String& OwnerPassword() const { return FOwnerPassword; }

 private:
  // AES-256 with the whole user password, the permissions and the owner password.
  void Proteger();

  std::unique_ptr<forms::TPdfDocument> FDocument;
  bool FAvecFichier = true;
  std::vector<uint8_t>* FFlux = nullptr;
  std::vector<uint8_t> FOctets;
  String FOwnerPassword;
};
