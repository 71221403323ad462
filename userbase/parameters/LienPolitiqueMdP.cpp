#include "userbase/parameters/LienPolitiqueMdP.h"

#include "application/information/ImplInformationApplication.h"
#include "application/processes/LancementProcessus.h"
#include "foundation/system/OuvertureShell.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"

TModeleLienPolitiqueMdP::TModeleLienPolitiqueMdP(IInformationApplication* AInformationApplication)
    : TAvecInterfaces(true),
      FLibelle(LoadResString(SConsulterPolitiqueMdP)),
      FUrl(UrlRedirectionSiteApplication(AInformationApplication, u"FaqMotDePasse", LoadResString(SLangueSitePolitiqueMdP),
                                         u"clientlourd")) {}

void TModeleLienPolitiqueMdP::Ouvrir(TComponent* AFiche, StringView ANomControle) {
  if (!AFiche) throw EInvalidOperation(Format(SLienSansFicheParente, ANomControle));
  String message;
  DWORD code = ERROR_SUCCESS;
  if (OuvrirLienInternet(FUrl, &message, &code)) return;
  // No handler on this desktop: the opener's words say what to install.
  if (code == ERROR_NO_ASSOCIATION && !message.empty()) throw Exception(message);
  // The browser could not be started: the launcher's text, with the system's code and reason.
  if (code != ERROR_SUCCESS)
    throw Exception(Format(SImpossibleDeLancer, FUrl, static_cast<int32_t>(code), SysErrorMessage(code)));
  throw Exception(message);
}
