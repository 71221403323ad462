// The image target: pages recorded at the size of a paper format (the
// options' image rendering), against the printer when there is one, else
// against the screen at 600 dots per inch; and the PDF generation target,
// which renders one document of the list into a PDF (in memory, a stream
// or a file). Its Executer is refused: it only builds documents.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "printing/engine/CibleRapport.h"
#include "printing/targets/PDFNorvane.h"

NV_RESOURCESTRING(SGenerationPDFNeGerePasLancer, u"TCibleRapportGenerationPDF ne gère pas Lancer");

class TCibleRapportImage : public TCibleRapport {
 public:
  explicit TCibleRapportImage(TRapport* ARapport);

  TOptionsCible* CreerOptions() override;
  TConvertisseurUnitesImp* CreerConvertisseur() override;
  forms::TSize GetTaillePagePixels() override;
  void InitialiserTaillePage(forms::TSize& ATaille) override;
  void CreerPage(std::unique_ptr<forms::TMetafile>& AMetafile, std::unique_ptr<forms::TMetafileCanvas>& ACanvas) override;
  void LireParametresPeripherique(bool& AFormatModifie) override;
  void AvantGeneration() override;
  void NouvellePage(forms::TPrinterOrientation AOrientation) override;
  bool Executer() override { return false; }
  bool PagesAuFil() override { return static_cast<bool>(SurPageTerminee); }
  void PrendrePage(int32_t ANumeroPage, forms::TMetafile& APage) override;

  // Given: each page goes there as soon as it is finished and is not kept
  // (outside previews), with the orientation it was recorded in.
  std::function<void(int32_t ANumeroPage, forms::TMetafile& APage, forms::TPrinterOrientation AOrientation)>
      SurPageTerminee;

  TOptionsCibleImage& OptionsImage() { return static_cast<TOptionsCibleImage&>(Options()); }
  bool AvecImprimante() const { return FAvecImprimante; }

 protected:
  // The paper's size in tenths of a millimetre for an orientation (custom formats never turn).
  forms::TSize TailleDocumentOrientee(forms::TPrinterOrientation AOrientation);
  // The orientation the page was recorded in (the report's current one when it is in no document).
  forms::TPrinterOrientation OrientationPage(int32_t ANumeroPage);
  void CreerPageImprimante(std::unique_ptr<forms::TMetafile>& AMetafile,
                           std::unique_ptr<forms::TMetafileCanvas>& ACanvas);

  bool FAvecImprimante;
};

class TCibleRapportGenerationPDF : public TCibleRapportImage {
 public:
  explicit TCibleRapportGenerationPDF(TRapport* ARapport);
  ~TCibleRapportGenerationPDF() override;

  TOptionsCible* CreerOptions() override;
  void CreerPage(std::unique_ptr<forms::TMetafile>& AMetafile, std::unique_ptr<forms::TMetafileCanvas>& ACanvas) override;
  // EExceptionImpression "TCibleRapportGenerationPDF ne gère pas Lancer".
  bool Executer() override;

  virtual void PreparerFichier() {}
  // True: the error is dealt with; false: it is raised again.
  virtual bool TraiterErreurPDF(const std::exception& E) {
    (void)E;
    return false;
  }
  virtual void CreerDocumentPDF(bool AVersFichier);
  virtual TOptionsCiblePDF& GetOptionsPDF() { return static_cast<TOptionsCiblePDF&>(Options()); }

  void LibererDocumentPDF() { FDocumentPDF.reset(); }
  TPDFNorvane* DocumentPDF() const { return FDocumentPDF.get(); }
  // Renders ADocument's pages; false (nothing made) without a document or pages.
  // AOptions bit 0: streams encoded as hexadecimal text. AFlux: the bytes go there.
  bool GenererDocument(TDocument* ADocument, std::vector<uint8_t>* AFlux, int AOptions);
  // The PDF of every page of the next generation, written as each page is
  // finished instead of once all are held: begins the document (made here
  // when CreerDocumentPDF was not called); the generation then adds the
  // pages of the single document in order; TerminerDocumentAuFil ends it,
  // false when no page was written. AFlux and AOptions as GenererDocument's.
  void CommencerDocumentAuFil(std::vector<uint8_t>* AFlux, int AOptions);
  bool TerminerDocumentAuFil();
  bool PagesAuFil() override { return FAuFil || TCibleRapportImage::PagesAuFil(); }
  // Pages released while a streamed document is open (a failed generation):
  // the document is dropped unwritten.
  void LibererPagesCible() override;
  void PrendrePage(int32_t ANumeroPage, forms::TMetafile& APage) override;

 protected:
  void AjouterPagePDF(const forms::TMetafile& APage, forms::TPrinterOrientation AOrientation);
  void PreparerDocument(std::vector<uint8_t>* AFlux, int AOptions);

  std::unique_ptr<TPDFNorvane> FDocumentPDF;
  bool FAuFil = false;
  int FPagesEcritesAuFil = 0;
};
