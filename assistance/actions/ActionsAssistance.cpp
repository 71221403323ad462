/*
 * Holds the out-of-line parts of the assistance actions and the link opening they share. A
 * question's Execute passes its address to OuvrirAdresseAssistance, which turns a refusal into an
 * exception, so a caller that runs an action must be ready for a throw.
 */
#include "assistance/actions/ActionsAssistance.h"

#include "drawing/images/NVPNGImage.h"
#include "foundation/system/OuvertureShell.h"
#include "platform/core/Exception.h"

TActionAssistance::TActionAssistance(const String& ACaption, TNVPngImage* AImg, bool AProprietaireImage,
                                     forms::TColor ACaptionClr)
    : FCaption(ACaption), FImgAssistance(AImg), FProprietaireImage(AProprietaireImage), FCaptionClr(ACaptionClr) {}

TActionAssistance::~TActionAssistance() {
  if (FProprietaireImage) delete FImgAssistance;
}

TActionQuestion::TActionQuestion(const String& ACaption, const String& AUrl, TNVPngImage* AImg,
                                 bool AProprietaireImage, forms::TColor ACaptionClr)
    : TActionAssistance(ACaption, AImg, AProprietaireImage, ACaptionClr), FUrl(AUrl) {}

void TActionQuestion::Execute() { OuvrirAdresseAssistance(FUrl); }

TActionFooter::TActionFooter(const String& ACaption, TNVPngImage* AImg, bool AProprietaireImage,
                             forms::TColor ACaptionClr, TypeCtrlFooter ACtrlFooter)
    : TActionAssistance(ACaption, AImg, AProprietaireImage, ACaptionClr), FCtrlFooter(ACtrlFooter) {}

void OuvrirAdresseAssistance(StringView AUrl) {
  String message;
  if (OuvrirLienInternet(AUrl, &message)) return;
  // An opener that fails without giving a message gets the no-address sentence, so the exception
  // still carries words to show.
  throw Exception(message.empty() ? LoadResString(SAucuneAdresseAOuvrir) : message);
}
