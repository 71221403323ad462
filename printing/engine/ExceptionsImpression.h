// The failures of printing, the one handler that turns them into what the
// user sees, the seam through which printing shows its simple messages,
// the font saved around drawing, and the diagnostic frames of a report.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/forms/graphics/Canvas.h"

NV_EXCEPTION_CLASS(EExceptionImpression, Exception);
NV_EXCEPTION_CLASS(EExceptionImpressionInterruption, EExceptionImpression);
NV_EXCEPTION_CLASS(EExceptionImpressionAnnoncee, EExceptionImpression);
NV_EXCEPTION_CLASS(EExceptionImpressionImpossibleEspace, EExceptionImpressionAnnoncee);
NV_EXCEPTION_CLASS(EExceptionImpressionErreur, EExceptionImpressionAnnoncee);
NV_EXCEPTION_CLASS(EAbortImpression, EAbort);

NV_RESOURCESTRING(SAucuneDonneeAImprimer, u"Aucune donnée à imprimer !");
NV_RESOURCESTRING(SEspaceTropRestreint, u"Espace trop restreint sur la page.");
NV_RESOURCESTRING(SImpressionImpossible, u"Impression impossible !");

class EExceptionImpressionAucuneDonnee : public EExceptionImpressionAnnoncee {
 public:
  EExceptionImpressionAucuneDonnee() : EExceptionImpressionAnnoncee(SAucuneDonneeAImprimer) {}
  using EExceptionImpressionAnnoncee::EExceptionImpressionAnnoncee;
  NV_EXCEPTION_METHODS(EExceptionImpressionAucuneDonnee)
};

// How printing shows a simple information message (an empty title: none).
// Until the application sets it, the messages go to the "Impression" trace.
using TAfficheurMessageImpression = std::function<void(const String& ATitre, const String& ATexte)>;
// Sets the function (an empty one: back to the trace); answers the former one.
TAfficheurMessageImpression FixerAfficheurMessageImpression(TAfficheurMessageImpression AAfficheur);
void AfficherMessageImpression(const String& ATitre, const String& ATexte);

class TExceptionImpression {
 public:
  TExceptionImpression() = delete;
  // True when E has been dealt with (shown or deliberately silent); false
  // when the caller must raise it again. Never raises.
  static bool Traiter(const std::exception& E);
};

// Saves a canvas font; puts it back when destroyed.
class TFontSauvegarde {
 public:
  explicit TFontSauvegarde(forms::TFont& AFont);
  ~TFontSauvegarde();
  TFontSauvegarde(const TFontSauvegarde&) = delete;
  TFontSauvegarde& operator=(const TFontSauvegarde&) = delete;

 private:
  forms::TFont* FFontReference;
  std::unique_ptr<forms::TFont> FFontSauvegarde;
};

// A dash-dot outline of the colour; the pen is restored.
void TracerCadreDebug(forms::TCanvas& ACanvas, int ALeft, int ATop, int ARight, int ABottom, forms::TColor AColor);

class TTraceDebug {
 public:
  TTraceDebug() = delete;
  static void TraceZone(forms::TCanvas& ACanvas, const forms::TRect& ARect, forms::TColor AColor, StringView ATexte);
  static void TraceTexte(forms::TCanvas& ACanvas, const forms::TRect& ARect, forms::TColor AColor, StringView ATexte);
};
