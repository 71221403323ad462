/*
 * Draws a document's pages in memory through the form library, encrypts the finished bytes with
 * qpdf unless told not to, then delivers them. Options are set first, then BeginDoc, the pages,
 * and EndDoc, which is where protection and delivery happen. FOctets carries the bytes between
 * these steps and still holds the result afterwards.
 */
#include "printing/targets/PDFNorvane.h"

#include "platform/forms/printing/Qpdf.h"

#include <filesystem>
#include <string>

#include "foundation/texts/Encodages.h"
#include "platform/forms/printing/PdfDocument.h"
#include "printing/engine/ExceptionsImpression.h"
#include "serialisation/documents/EcritureFichierSure.h"

NV_RESOURCESTRING(SProtectionPdfImpossible, u"Impossible de protéger le document PDF : %s");

TPDFNorvane::TPDFNorvane() : FDocument(std::make_unique<forms::TPdfDocument>()) {}

TPDFNorvane::~TPDFNorvane() = default;

void TPDFNorvane::SetAvecFichier(bool AValeur) {
  FAvecFichier = AValeur;
  if (!AValeur) Filename.clear();
}

// A null AFlux leaves neither stream nor file, so the result is found in Bytes alone.
void TPDFNorvane::EcrireDansFlux(std::vector<uint8_t>* AFlux) {
  FFlux = AFlux;
  Filename.clear();
  FAvecFichier = false;
}

void TPDFNorvane::BeginDoc() {
  // Cleans the last part of the path alone: for "rapports/mars.pdf" the folder "rapports" is kept
  // as given and "mars.pdf" is cleaned, then both are joined again.
  if (!Filename.empty()) {
    const std::filesystem::path chemin(ToUtf8(Filename));
    const String dossier = FromUtf8(chemin.parent_path().string());
    const String nom = NettoyerNomFichier(FromUtf8(chemin.filename().string()));
    Filename = dossier.empty() ? nom : dossier + u"/" + nom;
  }
  FOwnerPassword = SansProtection ? String() : forms::TPdfDocument::RandomOwnerPassword();
  // The form library writes an unprotected document in memory; the
  // protection is put on at the end, with the whole user password.
  FDocument->SetInMemoryMode(true);
  FDocument->SansProtection = true;
  FDocument->HexEncodeStreams = EncoderEnHexadecimal;
  FDocument->Producer = u"Norvane";
  FDocument->Author = u"Norvane";
  FOctets.clear();
  FDocument->BeginDoc();
}

void TPDFNorvane::AddPage(const forms::TMetafile& APage) { FDocument->AddPage(APage); }

void TPDFNorvane::AddPageAtOwnScale(const forms::TMetafile& APage, double ALargeurPoints, double AHauteurPoints) {
  FDocument->AddPageAtOwnScale(APage, ALargeurPoints, AHauteurPoints);
}

int TPDFNorvane::PageCount() const { return FDocument->PageCount(); }

void TPDFNorvane::Proteger() {
  if (!nv::qpdf::Fonctions()) throw EExceptionImpression(SProtectionPdfImpossible, FromUtf8(nv::qpdf::ErreurChargement()));
  qpdf_data q = nv::qpdf::qpdf_init();
  nv::qpdf::qpdf_silence_errors(q);
  nv::qpdf::qpdf_set_suppress_warnings(q, QPDF_TRUE);
  std::string erreur;
  // Keeps the first error's text and ignores mere warnings; once an error is noted it answers
  // false, so the chained calls stop there.
  auto verifier = [&](QPDF_ERROR_CODE code) {
    if ((code & QPDF_ERRORS) != 0 && erreur.empty()) {
      const qpdf_error e = nv::qpdf::qpdf_get_error(q);
      erreur = e ? nv::qpdf::qpdf_get_error_full_text(q, e) : "qpdf";
    }
    return erreur.empty();
  };
  const char* octets = reinterpret_cast<const char*>(FOctets.data());
  if (verifier(nv::qpdf::qpdf_read_memory(q, "document", octets, FOctets.size(), "")) &&
      verifier(nv::qpdf::qpdf_init_write_memory(q))) {
    // Streams as they are (their hexadecimal encoding kept).
    nv::qpdf::qpdf_set_decode_level(q, qpdf_dl_none);
    nv::qpdf::qpdf_set_compress_streams(q, QPDF_FALSE);
    const std::string utilisateur = ToUtf8(UserPassword);
    const std::string proprietaire = ToUtf8(FOwnerPassword);
    // The flags run: accessibility, extraction, assembly, annotation and forms, form filling,
    // other changes, printing, and finally encryption of the metadata as well.
    nv::qpdf::qpdf_set_r6_encryption_parameters2(q, utilisateur.c_str(), proprietaire.c_str(), QPDF_TRUE, QPDF_FALSE,
                                                 QPDF_FALSE, QPDF_FALSE, QPDF_FALSE, QPDF_FALSE,
                                                 ImpressionAutorisee ? qpdf_r3p_full : qpdf_r3p_none, QPDF_TRUE);
    if (verifier(nv::qpdf::qpdf_write(q))) {
      // The buffer belongs to qpdf and dies with qpdf_cleanup, hence the copy before it.
      const unsigned char* tampon = nv::qpdf::qpdf_get_buffer(q);
      FOctets.assign(tampon, tampon + nv::qpdf::qpdf_get_buffer_length(q));
    }
  }
  nv::qpdf::qpdf_cleanup(&q);
  if (!erreur.empty()) throw EExceptionImpression(SProtectionPdfImpossible, FromUtf8(erreur));
}

void TPDFNorvane::EndDoc() {
  FDocument->EndDoc();
  FOctets = FDocument->Bytes();
  // Proteger throws on failure, so an unencrypted document never reaches the stream or the file
  // when protection was wanted.
  if (!SansProtection) Proteger();
  // A stream takes precedence over a file.
  if (FFlux) {
    FFlux->insert(FFlux->end(), FOctets.begin(), FOctets.end());
  } else if (FAvecFichier) {
    EcrireFichierAtomique(Filename, FOctets.data(), FOctets.size());
  }
}
