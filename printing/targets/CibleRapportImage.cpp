/*
 * Records report pages as metafiles sized from the options' image rendering, and turns such pages
 * into PDF documents. Whether the report had a printer at construction decides how pages are
 * recorded and how the PDF frames them. GenererDocument fetches held pages from the report,
 * whereas PrendrePage receives each page as it is finished and passes it to a callback or to the
 * PDF already open. GenererDocument needs a document made beforehand; CommencerDocumentAuFil makes
 * one if necessary, and FAuFil marks the span until it is ended or dropped.
 */
#include "printing/targets/CibleRapportImage.h"

#include <algorithm>

#include "platform/forms/Printers.h"
#include "platform/forms/graphics/DeviceContext.h"
#include "printing/engine/DessinImp.h"
#include "printing/engine/ExceptionsImpression.h"
#include "printing/engine/Rapport.h"

// The printer's presence is settled once here, so recording and PDF framing take the same branch
// even if the report's handle changes later.
TCibleRapportImage::TCibleRapportImage(TRapport* ARapport)
    : TCibleRapport(ARapport), FAvecImprimante(ARapport->PrinterHandle() != 0) {}

TOptionsCible* TCibleRapportImage::CreerOptions() { return new TOptionsCibleImage(); }

TConvertisseurUnitesImp* TCibleRapportImage::CreerConvertisseur() {
  return new TConvertisseurUnitesImp(ghcImprimante, FRapport->PrinterHandle());
}

// Takes the format in screen pixels, turns it for landscape unless it is custom, then scales each
// axis to the target's density. With a 96 DPI screen and no printer, 960 pixels become 960 * 600 /
// 96 = 6000.
forms::TSize TCibleRapportImage::GetTaillePagePixels() {
  const TRenduImage& rendu = OptionsImage().FRenduImage;
  forms::TSize t = rendu.TailleDocumentPixel();
  if (rendu.FFormatDocument != impPersonnalise && FRapport->Options().FOrientation == forms::poLandscape)
    std::swap(t.cx, t.cy);
  const forms::TPoint resolution = FAvecImprimante
                                       ? TConvertisseurUnitesImp::GetResolution(FRapport->PrinterHandle())
                                       : forms::TPoint{TConvertisseurUnitesImp::ResolutionParDefaut,
                                                       TConvertisseurUnitesImp::ResolutionParDefaut};
  const forms::TPoint ecran = TConvertisseurUnitesImp::PixelsPerInchScreen();
  return {forms::MulDiv(t.cx, resolution.X, ecran.X), forms::MulDiv(t.cy, resolution.Y, ecran.Y)};
}

void TCibleRapportImage::InitialiserTaillePage(forms::TSize& ATaille) {
  ATaille = GetTaillePagePixels();
  FRapport->SetTaillePage(ATaille);
}

void TCibleRapportImage::LireParametresPeripherique(bool& AFormatModifie) {
  AFormatModifie = false;
  AvantGeneration();
}

// Adapting the font is optional: a printer that fails is ignored and the paper size is still set.
// That size is not turned here; NouvellePage replaces it with the oriented one.
void TCibleRapportImage::AvantGeneration() {
  if (FAvecImprimante) {
    try {
      forms::TCanvas& c = forms::Printer()->Canvas();
      TDessinImp::AdapterResolutionFont(TConvertisseurUnitesImp::GetResolution(FRapport->PrinterHandle()).Y, c.Font());
    } catch (const Exception&) {
    }
  }
  FRapport->SetTaillePapier(OptionsImage().FRenduImage.TailleDocumentMM());
}

forms::TSize TCibleRapportImage::TailleDocumentOrientee(forms::TPrinterOrientation AOrientation) {
  const TRenduImage& rendu = OptionsImage().FRenduImage;
  forms::TSize t = rendu.TailleDocumentMM();
  if (rendu.FFormatDocument == impPersonnalise) return t;
  // Sorting the sides makes the stored order irrelevant: 2100 x 2970 and 2970 x 2100 both give
  // 2970 x 2100 in landscape.
  const int grand = std::max(t.cx, t.cy), petit = std::min(t.cx, t.cy);
  return AOrientation == forms::poLandscape ? forms::TSize{grand, petit} : forms::TSize{petit, grand};
}

void TCibleRapportImage::NouvellePage(forms::TPrinterOrientation AOrientation) {
  FRapport->SetTaillePapier(TailleDocumentOrientee(AOrientation));
}

void TCibleRapportImage::CreerPageImprimante(std::unique_ptr<forms::TMetafile>& AMetafile,
                                             std::unique_ptr<forms::TMetafileCanvas>& ACanvas) {
  const forms::TSize mm = TailleDocumentOrientee(FRapport->Options().FOrientation);
  // From tenths to hundredths of a millimetre: 2100 becomes 21000 for 210 mm.
  AMetafile->SetMMWidth(mm.cx * 10);
  AMetafile->SetMMHeight(mm.cy * 10);
  ACanvas = std::make_unique<forms::TMetafileCanvas>(*AMetafile, FRapport->PrinterHandle());
  try {
    TDessinImp::AdapterResolutionFont(forms::Printer()->Canvas().Font().PixelsPerInch(), ACanvas->Font());
  } catch (const Exception&) {
  }
}

void TCibleRapportImage::CreerPage(std::unique_ptr<forms::TMetafile>& AMetafile,
                                   std::unique_ptr<forms::TMetafileCanvas>& ACanvas) {
  AMetafile = std::make_unique<forms::TMetafile>();
  if (FAvecImprimante) {
    CreerPageImprimante(AMetafile, ACanvas);
    return;
  }
  // The screen as reference at the resolution the page is drawn at (600 DPI):
  // framed by its pixels at the screen's resolution, the page would measure
  // 6.25 times the paper in millimetres (as a preview shows it).
  const forms::TSize t = GetTaillePagePixels();
  const int resolution = TConvertisseurUnitesImp::ResolutionParDefaut;
  // Pixels to hundredths of a millimetre, 2540 to the inch: 6000 pixels at 600 DPI give 25400,
  // that is 254 mm.
  AMetafile->SetMMWidth(forms::MulDiv(t.cx, 2540, resolution));
  AMetafile->SetMMHeight(forms::MulDiv(t.cy, 2540, resolution));
  ACanvas = std::make_unique<forms::TMetafileCanvas>(*AMetafile, 0, resolution);
  AMetafile->SetSize(t.cx, t.cy);
}

forms::TPrinterOrientation TCibleRapportImage::OrientationPage(int32_t ANumeroPage) {
  const TypeEnsemblePages& pages = Documents().DocumentUnique().Pages;
  int32_t position = 0;
  // The portrait in the probe only fills the field: the orientation returned is that of the entry
  // found, and position is read only after a successful search.
  if (pages.Dichotomy(TPage{ANumeroPage, forms::poPortrait}, 0, position)) return pages[position].FOrientation;
  return FRapport->Options().FOrientation;
}

void TCibleRapportImage::PrendrePage(int32_t ANumeroPage, forms::TMetafile& APage) {
  if (SurPageTerminee) SurPageTerminee(ANumeroPage, APage, OrientationPage(ANumeroPage));
}

// ---------------------------------------------------------------------------

TCibleRapportGenerationPDF::TCibleRapportGenerationPDF(TRapport* ARapport) : TCibleRapportImage(ARapport) {}

TCibleRapportGenerationPDF::~TCibleRapportGenerationPDF() = default;

// OptionsImage and GetOptionsPDF both cast the options unchecked, so the object made here must be
// valid as both types.
TOptionsCible* TCibleRapportGenerationPDF::CreerOptions() { return new TOptionsCiblePDF(); }

void TCibleRapportGenerationPDF::CreerPage(std::unique_ptr<forms::TMetafile>& AMetafile,
                                           std::unique_ptr<forms::TMetafileCanvas>& ACanvas) {
  // Framed as the image target's pages: a recording against the screen
  // framed in millimetres would hold only a sixth of a page drawn at 600 DPI.
  TCibleRapportImage::CreerPage(AMetafile, ACanvas);
}

bool TCibleRapportGenerationPDF::Executer() { throw EExceptionImpression(SGenerationPDFNeGerePasLancer); }

// Replaces the document held, if there is one, and copies the protection and font options, so they
// must be set before this call. Both permissions need FAutorisePDFImprimable: with FPDFModifiable
// set but that flag clear, the document is protected and not printable.
void TCibleRapportGenerationPDF::CreerDocumentPDF(bool AVersFichier) {
  (void)AVersFichier;
  FDocumentPDF = std::make_unique<TPDFNorvane>();
  FDocumentPDF->SetAvecFichier(false);
  TOptionsCiblePDF& o = GetOptionsPDF();
  FDocumentPDF->ImpressionAutorisee = o.FPDFImprimable && o.FAutorisePDFImprimable;
  FDocumentPDF->SansProtection = o.FPDFModifiable && o.FAutorisePDFImprimable;
  FDocumentPDF->PolicesType3.push_back(u"Ardel-Font");
  if (!FDocumentPDF->SansProtection) FDocumentPDF->UserPassword = o.FPDFProtegeParMdp ? o.FPDFMotDePasse : String();
  FDocumentPDF->InclurePolices = o.FInclurePolices;
}

void TCibleRapportGenerationPDF::AjouterPagePDF(const forms::TMetafile& APage,
                                                forms::TPrinterOrientation AOrientation) {
  TPDFNorvane& pdf = *FDocumentPDF;
  if (FAvecImprimante) {
    pdf.AddPage(APage);
    return;
  }
  // The paper in points (A4 is 595.28 x 841.89; the writer's page box then
  // holds whole points): the named formats from their millimetres, a custom
  // one from its screen pixels. The page, framed in whole pixels at 600 DPI
  // from the screen's, is drawn at its own scale, not shrunk to the paper
  // rounded down (595 x 842 points: 0.999 across), which put every shape
  // of the page a few pixels off and under a matrix of its own in the PDF.
  const TRenduImage& rendu = OptionsImage().FRenduImage;
  // AOrientation matters for the named formats alone. A custom width of 960 screen pixels at 96
  // DPI gives 960 * 72 / 96 = 720 points; otherwise 254 tenths of a millimetre make one inch, or
  // 72 points.
  double largeur, hauteur;
  if (rendu.FFormatDocument == impPersonnalise) {
    const forms::TPoint ecran = TConvertisseurUnitesImp::PixelsPerInchScreen();
    const forms::TSize t = rendu.TailleDocumentPixel();
    largeur = t.cx * 72.0 / ecran.X;
    hauteur = t.cy * 72.0 / ecran.Y;
  } else {
    const forms::TSize dixiemesMm = TailleDocumentOrientee(AOrientation);
    largeur = dixiemesMm.cx * 72.0 / 254;
    hauteur = dixiemesMm.cy * 72.0 / 254;
  }
  pdf.AddPageAtOwnScale(APage, largeur, hauteur);
}

// Call it once per document and before BeginDoc: each call adds the extension to a name that is
// not empty, and it sets where and how the output is written. The extension comes before
// PreparerFichier, so an override finds the completed name.
void TCibleRapportGenerationPDF::PreparerDocument(std::vector<uint8_t>* AFlux, int AOptions) {
  TPDFNorvane& pdf = *FDocumentPDF;
  if (!pdf.Filename.empty()) pdf.Filename += u".pdf";
  PreparerFichier();
  if (AFlux) pdf.EcrireDansFlux(AFlux);
  pdf.EncoderEnHexadecimal = (AOptions & 1) != 0;
}

bool TCibleRapportGenerationPDF::GenererDocument(TDocument* ADocument, std::vector<uint8_t>* AFlux, int AOptions) {
  if (ADocument == nullptr || ADocument->Pages.IsEmpty() || !FDocumentPDF) return false;
  TPDFNorvane& pdf = *FDocumentPDF;
  const forms::TPrinterOrientation orientation = FRapport->Options().FOrientation;
  PreparerDocument(AFlux, AOptions);
  try {
    pdf.BeginDoc();
    try {
      for (const TPage& page : ADocument->Pages.Items()) {
        // The report's option follows the page while it is fetched; the value kept above is put
        // back afterwards. A page the report cannot supply is skipped without counting as
        // progress.
        FRapport->Options().FOrientation = page.FOrientation;
        forms::TMetafile* mf = FRapport->GetPageApercu(page.FNumeroPage);
        if (mf == nullptr) continue;
        AjouterPagePDF(*mf, page.FOrientation);
        FRapport->Progresser(1);
      }
    } catch (...) {
      // Closed before the error goes on, so TraiterErreurPDF does not run with the document still
      // open.
      pdf.EndDoc();
      throw;
    }
    pdf.EndDoc();
  } catch (const std::exception& e) {
    FRapport->Options().FOrientation = orientation;
    if (!TraiterErreurPDF(e)) throw;
    return true;
  }
  FRapport->Options().FOrientation = orientation;
  return true;
}

void TCibleRapportGenerationPDF::CommencerDocumentAuFil(std::vector<uint8_t>* AFlux, int AOptions) {
  // A document the caller made beforehand is kept with its settings. FAuFil is raised only once
  // BeginDoc has succeeded, so a failed start leaves PrendrePage on its ordinary path.
  if (!FDocumentPDF) CreerDocumentPDF(false);
  PreparerDocument(AFlux, AOptions);
  FDocumentPDF->BeginDoc();
  FAuFil = true;
  FPagesEcritesAuFil = 0;
}

bool TCibleRapportGenerationPDF::TerminerDocumentAuFil() {
  if (!FAuFil) return false;
  // Cleared before EndDoc, so that a failure in closing does not leave the target taking streamed
  // pages.
  FAuFil = false;
  FDocumentPDF->EndDoc();
  return FPagesEcritesAuFil > 0;
}

void TCibleRapportGenerationPDF::LibererPagesCible() {
  // Outside streaming the document is kept, so one ended by TerminerDocumentAuFil survives the
  // release of the pages.
  if (!FAuFil) return;
  FAuFil = false;
  FDocumentPDF.reset();
}

void TCibleRapportGenerationPDF::PrendrePage(int32_t ANumeroPage, forms::TMetafile& APage) {
  if (!FAuFil) {
    TCibleRapportImage::PrendrePage(ANumeroPage, APage);
    return;
  }
  // As GenererDocument of the single document: a page in no document is not output.
  const TypeEnsemblePages& pages = Documents().DocumentUnique().Pages;
  int32_t position = 0;
  // Leaving here skips the counter too, so TerminerDocumentAuFil judges by the pages really added.
  if (!pages.Dichotomy(TPage{ANumeroPage, forms::poPortrait}, 0, position)) return;
  AjouterPagePDF(APage, pages[position].FOrientation);
  ++FPagesEcritesAuFil;
  FRapport->Progresser(1);
}

// The engine's PDF of one document, through a temporary generation target.
std::vector<uint8_t> TRapport::GenererStreamPDFDocument(TDocument* ADocument, bool APourArchivage) {
  // Declared outside the try because GenererDocument has the PDF written into it and it must
  // outlive that document. A null or empty ADocument leaves it empty.
  std::vector<uint8_t> flux;
  TCibleRapportGenerationPDF* cible = new TCibleRapportGenerationPDF(this);
  try {
    cible->SetAvecMargesMaileva(FCibleCourante && FCibleCourante->AvecMargesMaileva());
    TOptionsCiblePDF& o = cible->GetOptionsPDF();
    if (FCibleCourante) o.FUnDocumentParRessource = FCibleCourante->Options().FUnDocumentParRessource;
    if (APourArchivage) {
      o.FPDFImprimable = true;
      o.FPDFModifiable = false;
      o.FPDFProtegeParMdp = false;
      o.FInclurePolices = false;
    } else if (FTypeCibleCourante == impCiblePDF || FTypeCibleCourante == impCibleMail) {
      // The cast gives null when the current target's options carry no PDF protection; the
      // temporary target then keeps its defaults.
      if (auto* source = FCibleCourante ? dynamic_cast<TOptionsCibleAvecProtectionPDF*>(&FCibleCourante->Options()) : nullptr) {
        o.FPDFImprimable = source->FPDFImprimable;
        o.FPDFModifiable = source->FPDFModifiable;
        o.FPDFProtegeParMdp = source->FPDFProtegeParMdp;
        o.FInclurePolices = source->FInclurePolices;
        o.FPDFMotDePasse = source->FPDFMotDePasse;
        o.FRenduImage.Assign(source->FRenduImage);
      }
    }
    cible->CreerDocumentPDF(false);
    cible->GenererDocument(ADocument, &flux, 0);
  } catch (...) {
    cible->LibererDocumentPDF();
    cible->Free();
    throw;
  }
  cible->LibererDocumentPDF();
  cible->Free();
  return flux;
}
