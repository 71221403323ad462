/*
 * Prints the report's pages on the current printer and exchanges settings between its device mode
 * and the options. LireParametresPeripherique copies the mode into the options; AvantGeneration
 * saves the mode and writes the options into it, and LibererPagesCible puts the saved one back.
 * Pages are recorded as metafiles at the printer's page size, NouvellePage fitting printer and
 * paper to an orientation. Executer generates the pages if there are none, works out the range,
 * asks for confirmation above a limit and hands the documents to ImprimerDocument.
 */
#include "printing/targets/CibleRapportImprimante.h"

#include <cmath>
#include <cstring>

#include "application/objects/MessageSimple.h"
#include "platform/core/Format.h"
#include "platform/forms/Printers.h"
#include "platform/forms/graphics/DeviceContext.h"
#include "printing/engine/DessinImp.h"
#include "printing/engine/ExceptionsImpression.h"
#include "printing/engine/Rapport.h"
#include "printing/engine/UtilitaireGestionImprimante.h"

namespace {

// The current printer's device mode, locked while this lives (none when it cannot be had).
class DevModeImprimante {
 public:
  // FMode is set only when both calls succeed, and the destructor unlocks on that alone. Test the
  // object before using the arrow, which is null otherwise.
  DevModeImprimante() {
    if (!TUtilitaireGestionImprimante::GetPrinterHandle(FHandle)) return;
    void* octets = nullptr;
    if (TUtilitaireGestionImprimante::GetDevMode(FHandle, octets)) FMode = static_cast<forms::TDevMode*>(octets);
  }
  ~DevModeImprimante() {
    if (FMode) forms::GlobalUnlock(FHandle);
  }
  DevModeImprimante(const DevModeImprimante&) = delete;
  DevModeImprimante& operator=(const DevModeImprimante&) = delete;
  forms::TDevMode* operator->() const { return FMode; }
  explicit operator bool() const { return FMode != nullptr; }
  forms::TDevMode* Mode() const { return FMode; }

 private:
  forms::HGLOBAL FHandle = 0;
  forms::TDevMode* FMode = nullptr;
};

// A rotation's cosine and sine without the float noise of a right angle.
float SansBruit(float AValeur) { return std::fabs(AValeur) < 1e-6f ? 0.0f : AValeur; }

}  // namespace

TCibleRapportImprimante::TCibleRapportImprimante(TRapport* ARapport) : TCibleRapport(ARapport) {
  OptionsImprimante().CalculerMargesNonImprimable();
}

TOptionsCible* TCibleRapportImprimante::CreerOptions() { return new TOptionsCibleImprimante(); }

forms::TSize TCibleRapportImprimante::GetTaillePagePixels() {
  try {
    forms::TPrinter* p = forms::Printer();
    return {p->PageWidth(), p->PageHeight()};
  } catch (const Exception&) {
    return {0, 0};
  }
}

TConvertisseurUnitesImp* TCibleRapportImprimante::CreerConvertisseur() {
  return new TConvertisseurUnitesImp(ghcImprimante, FRapport->PrinterHandle());
}

void TCibleRapportImprimante::CreerPage(std::unique_ptr<forms::TMetafile>& AMetafile,
                                        std::unique_ptr<forms::TMetafileCanvas>& ACanvas) {
  const forms::TSize t = GetTaillePagePixels();
  AMetafile = std::make_unique<forms::TMetafile>();
  AMetafile->SetSize(t.cx, t.cy);
  ACanvas = std::make_unique<forms::TMetafileCanvas>(*AMetafile, FRapport->PrinterHandle());
  try {
    TDessinImp::AdapterResolutionFont(forms::Printer()->Canvas().Font().PixelsPerInch(), ACanvas->Font());
  } catch (const Exception&) {
  }
}

// Two sizes leave here: the report gets the printer's page, ATaille the whole physical sheet. For
// a user-defined format the sheet is computed from the device mode instead, and stays 0 x 0 when
// no mode can be had.
void TCibleRapportImprimante::InitialiserTaillePage(forms::TSize& ATaille) {
  FRapport->SetTaillePage(GetTaillePagePixels());
  const forms::HDC dc = FRapport->PrinterHandle();
  if (OptionsImprimante().FFormatPapier != forms::DMPAPER_USER) {
    ATaille = {forms::GetDeviceCaps(dc, forms::PHYSICALWIDTH), forms::GetDeviceCaps(dc, forms::PHYSICALHEIGHT)};
    return;
  }
  ATaille = {0, 0};
  DevModeImprimante mode;
  if (!mode) return;
  const TConvertisseurUnitesImp c(ghcImprimante, dc);
  const int largeur = static_cast<int>(std::floor(c.Convert10eMillimetresEnPixelsX(mode->dmPaperWidth)));
  const int longueur = static_cast<int>(std::floor(c.Convert10eMillimetresEnPixelsY(mode->dmPaperLength)));
  bool paysage = false;
  try {
    paysage = forms::Printer()->Orientation() == forms::poLandscape;
  } catch (const Exception&) {
  }
  // The mode's sides are taken as upright: 1000 x 1500 tenths of a millimetre on a landscape
  // printer puts the 1500 side across.
  ATaille = paysage ? forms::TSize{longueur, largeur} : forms::TSize{largeur, longueur};
}

void TCibleRapportImprimante::AvantGeneration() {
  {
    DevModeImprimante mode;
    if (mode) {
      forms::TPrinter* p = forms::Printer();
      try {
        TDessinImp::AdapterResolutionFont(forms::GetDeviceCaps(p->Handle(), forms::LOGPIXELSY), p->Canvas().Font());
      } catch (const Exception&) {
      }
      // Copied before the options are written into the mode; any later, the copy would hold this
      // job's settings and LibererPagesCible would restore those.
      std::memcpy(&FDevModeSauvegarde, mode.Mode(), sizeof(forms::TDevMode));
      FOrientationSauvegardee = p->Orientation();
      const TOptionsCibleImprimante& o = OptionsImprimante();
      // Without a positive count the printer's own value stays, as a zero does for the quality and
      // the paper below. A field written also needs its bit in dmFields, which tells the driver to
      // heed it.
      if (o.FNbCopies > 0) {
        mode->dmCopies = static_cast<int16_t>(o.FNbCopies);
        mode->dmFields |= forms::DM_COPIES;
      }
      if (o.FQualite != 0) {
        mode->dmPrintQuality = o.FQualite;
        mode->dmFields |= forms::DM_PRINTQUALITY;
      }
      mode->dmCollate = o.FCopiesTriees ? forms::DMCOLLATE_TRUE : forms::DMCOLLATE_FALSE;
      mode->dmColor = o.FNoirEtBlanc ? forms::DMCOLOR_MONOCHROME : forms::DMCOLOR_COLOR;
      mode->dmFields |= forms::DM_COLLATE | forms::DM_COLOR;
      if (o.FFormatPapier != 0) {
        mode->dmPaperSize = o.FFormatPapier;
        mode->dmFields |= forms::DM_PAPERSIZE;
      }
    }
  }
  // The block above has ended, so the mode is unlocked before the printer is asked to change its
  // orientation.
  try {
    forms::Printer()->SetOrientation(FRapport->Options().FOrientation);
  } catch (const Exception&) {
  }
  NouvellePage(FRapport->Options().FOrientation);
}

void TCibleRapportImprimante::NouvellePage(forms::TPrinterOrientation AOrientation) {
  const bool imprimante = TUtilitaireGestionImprimante::ImprimanteParDefautExiste();
  if (imprimante) {
    try {
      forms::TPrinter* p = forms::Printer();
      if (p->Orientation() != AOrientation) {
        p->SetOrientation(AOrientation);
        try {
          // Turning the printer can renew its device context, so the report takes the handle
          // again; if none can be had it holds 0 rather than a stale one.
          FRapport->SetPrinterHandle(p->Handle());
        } catch (const Exception&) {
          FRapport->SetPrinterHandle(0);
        }
      }
    } catch (const Exception&) {
    }
  }
  // A4 upright in tenths of a millimetre, kept when there is no default printer. Otherwise the
  // sheet's pixels are converted with the handle as refreshed above. The margins are recomputed in
  // both cases.
  forms::TSize papier{2100, 2970};
  if (imprimante) {
    forms::TSize t;
    InitialiserTaillePage(t);
    const TConvertisseurUnitesImp c(ghcImprimante, FRapport->PrinterHandle());
    papier = {static_cast<int>(std::floor(c.PixelsEnMillimetresX(t.cx))),
              static_cast<int>(std::floor(c.PixelsEnMillimetresY(t.cy)))};
  }
  FRapport->SetTaillePapier(papier);
  OptionsImprimante().CalculerMargesNonImprimable();
}

void TCibleRapportImprimante::LireParametresPeripherique(bool& AFormatModifie) {
  AFormatModifie = false;
  TOptionsCibleImprimante& o = OptionsImprimante();
  {
    DevModeImprimante mode;
    if (mode) {
      o.FNbCopies = mode->dmCopies;
      o.FQualite = mode->dmPrintQuality;
      o.FCopiesTriees = mode->dmCollate == forms::DMCOLLATE_TRUE;
      // Compared before the next line overwrites the option; the other way round, no change would
      // ever be reported.
      AFormatModifie = mode->dmPaperSize != o.FFormatPapier;
      o.FFormatPapier = mode->dmPaperSize;
    }
  }
  RemplirFormatsPapier(o.FFormatPapierDisponible, FCodesFormatPapier);
  VerifierFormatPapier();
  // The current converter is set for this calculation alone and cleared on both ways out, so none
  // tied to this handle stays behind.
  RemplacerConvertisseurImpressionCourant(new TConvertisseurUnitesImp(ghcImprimante, FRapport->PrinterHandle()));
  try {
    const TConvertisseurUnitesImp& c = *ConvertisseurImpressionCourant();
    const forms::HDC dc = FRapport->PrinterHandle();
    FRapport->SetTaillePapier(
        {static_cast<int>(std::lround(c.PixelsEnMillimetresX(forms::GetDeviceCaps(dc, forms::PHYSICALWIDTH)))),
         static_cast<int>(std::lround(c.PixelsEnMillimetresY(forms::GetDeviceCaps(dc, forms::PHYSICALHEIGHT))))});
  } catch (...) {
    RemplacerConvertisseurImpressionCourant(nullptr);
    throw;
  }
  RemplacerConvertisseurImpressionCourant(nullptr);
}

// Asks for the count, then fetches codes and names into buffers of that size. The lists are
// replaced only when both answers match the count, so a failed query leaves the former ones whole.
// Entry i of one list goes with entry i of the other.
void TCibleRapportImprimante::RemplirFormatsPapier(std::vector<String>& ANoms, std::vector<int16_t>& ACodes) {
  String device, driver, port;
  forms::HGLOBAL mode = 0;
  try {
    forms::Printer()->GetPrinter(device, driver, port, mode);
  } catch (const Exception&) {
    return;
  }
  const int n = forms::DeviceCapabilities(device, port, forms::DC_PAPERS, nullptr, nullptr);
  if (n <= 0) return;
  std::vector<int16_t> codes(static_cast<size_t>(n));
  std::vector<char16_t> noms(static_cast<size_t>(n) * 64, u'\0');
  if (forms::DeviceCapabilities(device, port, forms::DC_PAPERS, codes.data(), nullptr) != n ||
      forms::DeviceCapabilities(device, port, forms::DC_PAPERNAMES, noms.data(), nullptr) != n)
    return;
  ANoms.clear();
  ACodes.clear();
  for (int i = 0; i < n; ++i) {
    const char16_t* nom = noms.data() + static_cast<size_t>(i) * 64;
    // Names come in slots of 64 characters, and one that fills its slot has no terminator, hence
    // the double condition.
    size_t longueur = 0;
    while (longueur < 64 && nom[longueur] != u'\0') ++longueur;
    ANoms.emplace_back(nom, longueur);
    ACodes.push_back(codes[static_cast<size_t>(i)]);
  }
}

// With no list to check against, the format is kept. Otherwise a format the printer lacks gives
// way to A4, or to the first on offer: with codes 1 and 5 offered and 9 (A4) stored, it becomes 1.
void TCibleRapportImprimante::VerifierFormatPapier() {
  TOptionsCibleImprimante& o = OptionsImprimante();
  if (o.FFormatPapierDisponible.empty() || FCodesFormatPapier.empty()) return;
  auto offert = [this](int16_t ACode) {
    for (int16_t c : FCodesFormatPapier)
      if (c == ACode) return true;
    return false;
  };
  if (offert(o.FFormatPapier)) return;
  o.FFormatPapier = offert(forms::DMPAPER_A4) ? forms::DMPAPER_A4 : FCodesFormatPapier.front();
}

// Acts on the device mode at once and leaves the option FCopiesTriees alone;
// LireParametresPeripherique reads the mode back into it.
void TCibleRapportImprimante::SetCopiesTrieesImprimante(bool ACopiesTriees) {
  DevModeImprimante mode;
  if (!mode) return;
  mode->dmCollate = ACopiesTriees ? forms::DMCOLLATE_TRUE : forms::DMCOLLATE_FALSE;
  mode->dmFields |= forms::DM_COLLATE;
}

void TCibleRapportImprimante::LibererPagesCible() {
  if (!AvecSauvegarde()) return;
  const forms::TDevMode sauvegarde = FDevModeSauvegarde;
  FDevModeSauvegarde = forms::TDevMode{};
  bool remettre = true;
  {
    DevModeImprimante mode;
    if (mode) {
      // Another printer chosen meanwhile keeps its own settings.
      remettre = std::memcmp(mode->dmDeviceName, sauvegarde.dmDeviceName, sizeof sauvegarde.dmDeviceName) == 0;
      if (remettre) std::memcpy(mode.Mode(), &sauvegarde, sizeof(forms::TDevMode));
    }
  }
  // When no mode can be had the flag stays true and the orientation is still put back; only a
  // different device name stops it.
  if (!remettre) return;
  try {
    forms::Printer()->SetOrientation(FOrientationSauvegardee);
  } catch (const Exception&) {
  }
}

bool TCibleRapportImprimante::ImpressionRefusee(int32_t ANombrePages) {
  const TOptionsCible& o = Options();
  // The limit itself passes without a question: with 50, a job of 50 pages goes through and one of
  // 51 asks.
  if (!o.FDeclencherAlerteCible || o.FLimiteAlerteCible <= 0 || ANombrePages <= o.FLimiteAlerteCible) return false;
  return DemanderConfirmation(Format(SImprimanteConfirmationPages, ANombrePages),
                              LoadResString(SImprimanteAttention)) != kReponseOui;
}

void TCibleRapportImprimante::AppliquerRotation(forms::HDC AHandle, float AAngle) {
  // World transforms are accepted only in the advanced graphics mode.
  forms::SetGraphicsMode(AHandle, forms::GM_ADVANCED);
  const float r = AAngle * static_cast<float>(M_PI) / 180.0f;
  // In float the cosine of 90 degrees comes out near -4.4e-8; cleared to 0, it makes the quarter
  // turn exact.
  const float cosinus = SansBruit(std::cos(r)), sinus = SansBruit(std::sin(r));
  forms::XFORM x;
  x.eM11 = cosinus;
  x.eM12 = sinus;
  x.eM21 = -sinus;
  x.eM22 = cosinus;
  // The turned page would leave the sheet by the sine of the angle times
  // the side it turns about: moved back by that much, it lands on the
  // sheet's corner (a quarter turn: exactly on the sheet).
  const forms::TSize t = GetTaillePagePixels();
  if (AAngle <= 0) {
    x.eDx = 0;
    x.eDy = std::trunc(-sinus * static_cast<float>(t.cy));
  } else {
    // On a landscape page of 6000 x 4000 turned by 90 degrees, x' = 6000 - y and y' = x: the
    // upright page's corner (0, 0) goes to (6000, 0) and (4000, 6000) to (0, 4000).
    x.eDx = std::trunc(sinus * static_cast<float>(t.cx));
    x.eDy = 0;
  }
  forms::SetWorldTransform(AHandle, &x);
}

bool TCibleRapportImprimante::ImprimerDocument(TDocument* ADocument, int32_t APremierePage, int32_t ADernierePage) {
  if (ADocument == nullptr || ADocument->Pages.IsEmpty()) return false;
  forms::TPrinter* p = forms::Printer();
  std::vector<TPage> pages;
  for (const TPage& page : ADocument->Pages.Items())
    if (page.FNumeroPage >= APremierePage && page.FNumeroPage <= ADernierePage) pages.push_back(page);
  // No empty job for a document outside the range.
  if (pages.empty()) return false;
  try {
    p->SetCopies(p->Copies());
    p->BeginDoc();
    forms::TCanvas& canvas = p->Canvas();
    canvas.Lock();
    try {
      for (size_t i = 0; i < pages.size(); ++i) {
        forms::TMetafile* page = FRapport->GetPageApercu(pages[i].FNumeroPage);
        const forms::TPrinterOrientation orientationImprimante = p->Orientation();
        // The printer is not turned during the job; a page recorded the other way is turned on the
        // canvas instead.
        const bool tournee = pages[i].FOrientation != orientationImprimante;
        if (tournee) AppliquerRotation(canvas.Handle(), orientationImprimante == forms::poLandscape ? 90.0f : -90.0f);
        FRapport->TitreInfoProgression(LoadResString(SImprimanteImpression) + u" " +
                                       LoadResString(SImprimanteEnCours));
        if (page) canvas.Draw(0, 0, page);
        // An angle of 0 gives the identity matrix; without it the next page would still be drawn
        // turned.
        if (tournee) AppliquerRotation(canvas.Handle(), 0.0f);
        // Only between pages: three pages make two calls, and no blank sheet follows the last.
        if (i + 1 < pages.size()) p->NewPage();
        FRapport->Progresser(1);
      }
    } catch (...) {
      canvas.Unlock();
      throw;
    }
    canvas.Unlock();
    p->EndDoc();
  } catch (const forms::EPrinter& e) {
    // A printer saying that no job is under way is taken as an interruption: the pages are
    // released and the caller gets the interruption's exception type instead of a printer error.
    if (e.Message() == LoadResString(forms::SNotPrinting)) {
      FRapport->LibererPages();
      throw EExceptionImpressionInterruption(e.Message());
    }
    if (p->Printing()) p->Abort();
    throw;
  } catch (const Exception&) {
    if (p->Printing()) p->Abort();
    throw;
  }
  return true;
}

bool TCibleRapportImprimante::Executer() {
  forms::TPrinter* p = forms::Printer();
  if (p->Printing()) p->Abort();
  if (FRapport->NumeroDernierePage() == 0) {
    FRapport->TitreInfoProgression(LoadResString(SImprimanteGenerationEnCours));
    FRapport->GenererPages();
  }
  FRapport->ValiderGenerationPage();
  const TOptionsCible& o = Options();
  int32_t premiere, derniere;
  if (o.FUnDocumentParRessource) {
    // The range runs over the pages of all the documents together; ImprimerDocument then picks out
    // those of the document it is given.
    premiere = 1;
    derniere = FDocuments->NombrePagesTotal();
  } else {
    premiere = FDocuments->NumeroPremierePage();
    derniere = FDocuments->NumeroDernierePage();
  }
  bool resultat = false;
  // An empty or invalid range ends here with false, before the confirmation. Bounds are inclusive:
  // pages 3 to 7 count as 7 - 3 + 1 = 5.
  if (derniere <= 0 || premiere <= 0 || derniere < premiere) return resultat;
  if (ImpressionRefusee(derniere - premiere + 1))
    throw EExceptionImpressionInterruption(SInterruptionImpressionUtilisateur);
  FRapport->InitProgression(static_cast<uint32_t>(derniere - premiere + 1));
  const String nomDuJob = FRapport->Options().FNomDuJob;
  p->SetTitle(nomDuJob);
  if (o.FUnDocumentParRessource) {
    for (int32_t i = 0; i < FDocuments->Count(); ++i) {
      TDocument* document = FDocuments->GetValeur(i);
      // A job named Bilan and a document named Paie give the title Bilan_Paie; a blank job name
      // leaves the document's name alone.
      p->SetTitle(Trim(nomDuJob).empty() ? document->NomEnAscii() : nomDuJob + u"_" + document->NomEnAscii());
      // The call stands before the "or": with resultat first, one printed document would keep the
      // following ones from being sent. The result is true once at least one was printed.
      if (DocumentAImprimer(document)) resultat = ImprimerDocument(document, premiere, derniere) || resultat;
    }
  } else {
    resultat = ImprimerDocument(&FDocuments->DocumentUnique(), premiere, derniere);
  }
  return resultat;
}
