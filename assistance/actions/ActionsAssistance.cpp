#include "assistance/actions/ActionsAssistance.h"

#include "application/processes/LancementProcessus.h"
#include "drawing/images/NVPNGImage.h"
#include "foundation/system/OuvertureShell.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"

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
  DWORD code = ERROR_SUCCESS;
  if (OuvrirLienInternet(AUrl, &message, &code)) return;
  // No handler on this desktop: the opener's words say what to install.
  if (code == ERROR_NO_ASSOCIATION && !message.empty()) throw Exception(message);
  if (code != ERROR_SUCCESS)
    throw Exception(Format(SImpossibleDeLancer, AUrl, static_cast<int32_t>(code), SysErrorMessage(code)));
  // A refused address: the opener's reason; a blank one: the launcher's text
  // for a file that cannot be found.
  if (message.empty())
    throw Exception(Format(SImpossibleDeLancer, AUrl, static_cast<int32_t>(ERROR_FILE_NOT_FOUND),
                           SysErrorMessage(ERROR_FILE_NOT_FOUND)));
  throw Exception(message);
}
