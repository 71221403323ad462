/*
 * Answers whether printing can start and hands out the driver's settings. ImprimanteDisponible
 * runs the checks from the broadest to the narrowest, the printer list, the default printer, then
 * the driver handle, and stops with a message at the first that fails. GetDevMode is a separate
 * step that turns such a handle into a pointer.
 */
#include "printing/engine/UtilitaireGestionImprimante.h"

#include "platform/core/WinError.h"
#include "printing/engine/ExceptionsImpression.h"

namespace {

void MessageImprimante(const String& texte) { AfficherMessageImpression(LoadResString(SImpressionImpossible), texte); }

}  // namespace

bool TUtilitaireGestionImprimante::ImprimanteParDefautExiste() {
  try {
    forms::TPrinter* p = forms::Printer();
    const int n = static_cast<int>(p->Printers().size());
    const bool existe = n > 0 && p->PrinterIndex() >= 0;
    // existe is fixed before this reset, so an index past the end of the list still answers true.
    if (existe && p->PrinterIndex() >= n) p->SetPrinterIndex(-1);
    return existe;
  } catch (const Exception&) {
    return false;
  }
}

bool TUtilitaireGestionImprimante::GetPrinterHandle(forms::HGLOBAL& AHandle) {
  AHandle = 0;
  try {
    forms::TPrinter* p = forms::Printer();
    const int n = static_cast<int>(p->Printers().size());
    if (p->PrinterIndex() < n) {
      String device, driver, port;
      p->GetPrinter(device, driver, port, AHandle);
      return AHandle != 0;
    }
    // The index pointed past the list: the first printer is selected for later calls, while this
    // one still answers false with AHandle at 0.
    if (n > 0) p->SetPrinterIndex(0);
    return false;
  } catch (const Exception& e) {
    MessageImprimante(LoadResString(SErreurRecuperationDriver) + u":\n" + e.Message());
    return false;
  }
}

bool TUtilitaireGestionImprimante::ImprimanteDisponible() {
  // Stays true if reading the list throws, so an error counts as no printer.
  bool aucune = true;
  try {
    aucune = forms::Printer()->Printers().empty();
  } catch (const Exception&) {
  }
  if (aucune) {
    MessageImprimante(LoadResString(SAucuneImprimanteDisponible));
    return false;
  }
  if (!ImprimanteParDefautExiste()) {
    MessageImprimante(LoadResString(SAucuneImprimanteParDefaut));
    return false;
  }
  forms::HGLOBAL h = 0;
  if (!GetPrinterHandle(h)) {
    MessageImprimante(LoadResString(SErreurRecuperationDriver));
    return false;
  }
  return true;
}

bool TUtilitaireGestionImprimante::GetDevMode(forms::HGLOBAL AHandle, void*& ADevMode) {
  ADevMode = forms::GlobalLock(AHandle);
  if (ADevMode == nullptr) {
    MessageImprimante(LoadResString(SErreurRecuperationDriver) + u":\n" + SysErrorMessage(GetLastError()));
    throw EAbortImpression(SImpressionImpossible);
  }
  return true;
}
