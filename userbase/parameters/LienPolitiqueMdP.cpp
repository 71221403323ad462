#include "userbase/parameters/LienPolitiqueMdP.h"

#include "application/information/ImplInformationApplication.h"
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
  // The opener's words: no handler on this desktop (what to install), a
  // refused address, a handler that cannot start; one that fails later is
  // said by the opener itself.
  String message;
  if (OuvrirLienInternet(FUrl, &message)) return;
  throw Exception(message);
}
