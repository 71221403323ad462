/*
 * Decides what the user sees when printing fails and provides helpers for diagnostic drawing. A
 * caught exception goes through one handler, which either shows a text, stays silent, or leaves it
 * to the caller. Texts go to the installed display function if there is one, and otherwise to the
 * trace and the simple-message service. The drawing helpers put back the pen or font settings they
 * change.
 */
#include "printing/engine/ExceptionsImpression.h"

#include "application/objects/MessageSimple.h"
#include "foundation/diagnostics/Traces.h"
#include "printing/engine/DessinImp.h"

namespace {

// A function-local static is built on first use, so the function can be set even during the
// start-up of other static objects.
TAfficheurMessageImpression& AfficheurImpression() {
  static TAfficheurMessageImpression afficheur;
  return afficheur;
}

}  // namespace

// The former function is moved out and handed to the caller, who can pass it back later to restore
// it.
TAfficheurMessageImpression FixerAfficheurMessageImpression(TAfficheurMessageImpression AAfficheur) {
  TAfficheurMessageImpression ancien = std::move(AfficheurImpression());
  AfficheurImpression() = std::move(AAfficheur);
  return ancien;
}

void AfficherMessageImpression(const String& ATitre, const String& ATexte) {
  // An installed function replaces both the trace and the simple message.
  if (AfficheurImpression()) {
    AfficheurImpression()(ATitre, ATexte);
    return;
  }
  // The simple-message service shows it (or, with no stack of handlers,
  // answers without showing); the trace keeps it for the journal either way.
  TTraceSimple::Tracer(u"Impression", ATitre.empty() ? ATexte : ATitre + u" : " + ATexte, 1);
  if (ATitre.empty())
    AfficherMessage(ATexte);
  else
    AfficherMessageAvecTitre(ATexte, ATitre);
}

// The order of the tests matters: the no-data, lack-of-space and error classes all derive from
// EExceptionImpressionAnnoncee, so that general test comes last. An exception outside these
// classes, such as EAbortImpression, gives false.
bool TExceptionImpression::Traiter(const std::exception& E) {
  try {
    if (dynamic_cast<const EExceptionImpressionInterruption*>(&E)) return true;
    if (auto* e = dynamic_cast<const EExceptionImpressionAucuneDonnee*>(&E)) {
      AfficherMessageImpression(String(), e->Message());
      return true;
    }
    if (auto* e = dynamic_cast<const EExceptionImpressionImpossibleEspace*>(&E)) {
      String texte = LoadResString(SEspaceTropRestreint);
      if (!e->Message().empty()) texte += u"\n" + e->Message();
      AfficherMessageImpression(LoadResString(SImpressionImpossible), texte);
      return true;
    }
    // Silent on purpose; placed after the general test, its message would be shown.
    if (dynamic_cast<const EExceptionImpressionErreur*>(&E)) return true;
    if (auto* e = dynamic_cast<const EExceptionImpressionAnnoncee*>(&E)) {
      AfficherMessageImpression(String(), e->Message());
      return true;
    }
  } catch (...) {
    // A failing message must not hide the failure it was showing.
    return true;
  }
  return false;
}

TFontSauvegarde::TFontSauvegarde(forms::TFont& AFont)
    : FFontReference(&AFont), FFontSauvegarde(std::make_unique<forms::TFont>()) {
  FFontSauvegarde->SetPixelsPerInch(AFont.PixelsPerInch());
  FFontSauvegarde->Assign(AFont);
}

// The font is borrowed, so it must outlive this object.
TFontSauvegarde::~TFontSauvegarde() {
  if (FFontReference) FFontReference->Assign(*FFontSauvegarde);
}

void TracerCadreDebug(forms::TCanvas& ACanvas, int ALeft, int ATop, int ARight, int ABottom, forms::TColor AColor) {
  // A copy, not a reference, or the changes below would alter the saved values too.
  const forms::TPen stylo = ACanvas.Pen();
  ACanvas.Pen().Style = forms::psDashDot;
  ACanvas.Pen().Color = AColor;
  TDessinImp::EncadrerRect(ACanvas, forms::TRect{ALeft, ATop, ARight, ABottom}, TypeTraitsCellule{impTraitCadre});
  ACanvas.Pen().Style = stylo.Style;
  ACanvas.Pen().Color = stylo.Color;
}

void TTraceDebug::TraceZone(forms::TCanvas& ACanvas, const forms::TRect& ARect, forms::TColor AColor,
                            StringView ATexte) {
  TracerCadreDebug(ACanvas, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, AColor);
  if (!ATexte.empty()) TraceTexte(ACanvas, ARect, AColor, ATexte);
}

void TTraceDebug::TraceTexte(forms::TCanvas& ACanvas, const forms::TRect& ARect, forms::TColor AColor,
                             StringView ATexte) {
  // Restores the font on leaving the method, even when drawing throws.
  TFontSauvegarde sauvegarde(ACanvas.Font());
  ACanvas.Font().SetColor(AColor);
  ACanvas.Font().SetSize(60);
  if (!ATexte.empty())
    TDessinImp::EcrireTexteAjuste(ACanvas, ARect, ATexte, 5, forms::taCenter, forms::taCenter, true, u".");
}
