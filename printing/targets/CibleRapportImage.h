// The image target: pages recorded at the size of a paper format (the
// options' image rendering), against the printer when there is one, else
// against the screen at 600 dots per inch; and the PDF generation target,
// which renders one document of the list into a PDF (in memory, a stream
// or a file). Its Executer is refused: it only builds documents.
#pragma once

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

  TOptionsCibleImage& OptionsImage() { return static_cast<TOptionsCibleImage&>(Options()); }
  bool AvecImprimante() const { return FAvecImprimante; }

 protected:
  // The paper's size in tenths of a millimetre for an orientation (custom formats never turn).
  forms::TSize TailleDocumentOrientee(forms::TPrinterOrientation AOrientation);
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

 protected:
  std::unique_ptr<TPDFNorvane> FDocumentPDF;
};
