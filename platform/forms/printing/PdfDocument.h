// TPdfDocument: pages of display lists (metafiles) written as a PDF file or
// into memory. Each page is the metafile replayed at 600 DPI (into a
// temporary file as it comes, so that the pages are not held), its fonts
// embedded as subsets; then the document passes through qpdf, which sets
// its information (Producer and Author "Norvane"), its protection and the
// optional hexadecimal encoding of its streams.
//
// Protection (unless SansProtection): AES-128 encryption (R4), printing
// allowed as ImpressionAutorisee says, changing, copying, forms, assembly
// and form filling denied, accessibility allowed; the owner password is a
// fresh random text of 10 characters that nobody sees; the user password
// (opening) may be empty. The format codes passwords in Latin-1: a user
// password with another character is refused (EPdfError) rather than giving
// a file nobody could open.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/Strings.h"

namespace forms {

class TMetafile;

NV_EXCEPTION_CLASS(EPdfError, Exception);

NV_RESOURCESTRING(SPdfPasswordNotLatin1,
                  u"Le mot de passe du document PDF contient un caractère qui ne peut pas y être codé (« %s ») : "
                  u"choisissez un mot de passe fait de lettres latines, de chiffres et de signes courants");
NV_RESOURCESTRING(SPdfNotBegun, u"Le document PDF n'est pas commencé");
NV_RESOURCESTRING(SPdfAlreadyBegun, u"Le document PDF est déjà commencé");
NV_RESOURCESTRING(SPdfNoFileName, u"Aucun nom de fichier n'est donné pour le document PDF");
NV_RESOURCESTRING(SPdfWriteError, u"Impossible d'écrire le document PDF « %s » : %s");
NV_RESOURCESTRING(SPdfLibraryError, u"Erreur à la création du document PDF : %s");
NV_RESOURCESTRING(SPdfTemporaryFileError, u"Impossible d'écrire le fichier temporaire du document PDF : %s");

class TPdfDocument {
 public:
  TPdfDocument();
  ~TPdfDocument();
  TPdfDocument(const TPdfDocument&) = delete;
  TPdfDocument& operator=(const TPdfDocument&) = delete;

  // ---- Where it goes: a file, or memory (Bytes after EndDoc).
  const String& FileName() const { return fileName_; }
  void SetFileName(StringView path) { fileName_ = String(path); }
  bool InMemoryMode() const { return inMemory_; }
  void SetInMemoryMode(bool v) { inMemory_ = v; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

  // ---- Information ("Norvane" for both by default).
  String Producer = u"Norvane";
  String Author = u"Norvane";
  String Title;
  String Subject;
  // The creation date written (now, at BeginDoc, when left at 0).
  TDateTime CreationDate;

  // ---- Protection and encoding
  bool SansProtection = false;
  bool ImpressionAutorisee = true;
  String UserPassword;
  // Streams encoded as hexadecimal text over their compression.
  bool HexEncodeStreams = false;
  // The drawing resolution of the pages.
  int Resolution = 600;

  // EPdfError already begun, or for a user password Latin-1 cannot hold.
  void BeginDoc();
  // A page of the metafile's physical size (MMWidth x MMHeight) with the
  // metafile filling it.
  void AddPage(const TMetafile& page);
  // A page of `widthPoints` x `heightPoints` (1/72 inch) with the metafile stretched over it.
  void AddPage(const TMetafile& page, double widthPoints, double heightPoints);
  // A page of `widthPoints` x `heightPoints` (the paper) with the metafile
  // at its own resolution from the top left corner, not stretched: a frame
  // of whole pixels a fraction larger than the paper loses that fraction at
  // its right and bottom edges (in the margins) instead of the whole page
  // being drawn a little smaller, under a scale.
  void AddPageAtOwnScale(const TMetafile& page, double widthPoints, double heightPoints);
  // Writes the document (file or memory); EPdfError when it cannot.
  void EndDoc();
  // Drops the document under way, if any.
  void Abort();
  bool Printing() const { return job_ != nullptr; }
  int PageCount() const { return pageCount_; }

  // The random owner passwords: 10 characters, at least a digit and a capital.
  static String RandomOwnerPassword();

 private:
  struct Job;
  // `play`: where the metafile is drawn, in the page's pixels (empty: over the whole page).
  void StartPage(const TMetafile& page, double widthPoints, double heightPoints, TRect play = {});

  String fileName_;
  bool inMemory_ = false;
  std::vector<uint8_t> bytes_;
  std::unique_ptr<Job> job_;
  int pageCount_ = 0;
};

}  // namespace forms
