/*
 * Derives a record of feature restrictions from the facts of a host, and keeps one such record for
 * the process. The rules are a pure function of their input; the process record applies them to a
 * fixed host description, then replaces the user-agent text. Access goes through a once-only fill,
 * so readers on several threads see a complete record.
 */
#include "foundation/system/RestrictionsApiWindows.h"

#include <mutex>

namespace {

// The Windows level that the platform layer stands for (Windows 10 22H2): every
// version-dependent feature is present.
const TypePlateformeWindows kPlateformeLinux{10, 0, 19045, false, {}, true, true, true};

TypeRestrictionsApiWindows g_restrictions;
std::once_flag g_rempli;

}  // namespace

TypeRestrictionsApiWindows CalculerRestrictionsApiWindows(const TypePlateformeWindows& p) {
  TypeRestrictionsApiWindows r;
  r.Definies = true;
  // Joins the version into one number: 6.1 gives 61, 6.2 gives 62 and 10.0 gives 100. A failed
  // query gives 0 and so falls under every old-version rule below.
  const DWORD v = p.VersionMajeure * 10 + p.VersionMineure;
  // Wine has its own fixed list and returns early, so the reported Windows version and the
  // language-function facts play no part.
  if (p.SousWine) {
    r.UrlEscapeAnsi = true;
    r.UtiliserVersionsTLSDuSysteme = true;
    r.InformationsComplementairesUserAgent = u"WINE";
    r.SansThemeZoneNCFenetres = true;
    r.SansSupportITaskBarList234 = true;
    r.SansSupportHttpApi = true;
    r.BitmapScalerNonSupporte = true;
    r.SpellCheckerFactoryNonRecense = true;
    r.SansGDIPlus = true;
    r.OuvertureFichierAvecWineBrowser = true;
    if (p.SystemeHoteWine == u"Darwin") {
      r.SansSupportDragImageList = true;
      r.ServicesSansConsole = true;
    }
    r.SansPreferencesLinguistiquesSysteme = true;
    r.SansPreferencesLinguistiquesUtilisateur = true;
    r.SansPreferencesLinguistiquesProcessus = true;
    r.SansSupportPseudoHandlesBCrypt = true;
    r.SansSupportCngOuverturePfx = true;
    r.SansSupportPropEtenduesOuverturePfx = true;
    r.SansSupportCertificatEcc = true;
    r.SansSupportCertificatClientHttp = true;
    r.PeutCorrigerVersionWindows = true;
    return r;
  }
  if (v < 62) {
    r.UrlEscapeAnsi = true;
    r.ParamProxyWinhttpSelonPlateforme = true;
    r.SansSupportSni = true;
    r.TactilePartiel = true;
  }
  // Both version and build count: 10.0 build 18361 is restricted, while build 19045, used for the
  // process record, is not.
  r.WinhttpSansSupportTls1_3 = v < 100 || (v == 100 && p.NumeroBuild < 18362);
  r.SansPreferencesLinguistiquesSysteme = !p.AGetSystemPreferredUILanguages;
  r.SansPreferencesLinguistiquesUtilisateur = !p.AGetUserPreferredUILanguages;
  r.SansPreferencesLinguistiquesProcessus = !p.ASetProcessPreferredUILanguages;
  if (v < 100) {
    r.SansSupportPseudoHandlesBCrypt = true;
    r.SansBCryptHash = true;
    r.SansSupportCngOuverturePfx = true;
  }
  return r;
}

void DeterminerRestrictionsApiWindows() {
  std::call_once(g_rempli, [] {
    g_restrictions = CalculerRestrictionsApiWindows(kPlateformeLinux);
    // Set after the assignment above, which overwrites the whole record.
    g_restrictions.InformationsComplementairesUserAgent = u"LINUX";
  });
}

const TypeRestrictionsApiWindows& RestrictionsApiWindows() {
  DeterminerRestrictionsApiWindows();
  return g_restrictions;
}
