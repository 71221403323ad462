// The host's restrictions: which platform features the program may use. One
// process-wide record, filled once at start-up (by the application framework and
// by the translation dictionary before it loads), read-only afterwards.
//
// The rules derive the record from the facts of a Windows or Wine host
// (`CalculerRestrictionsApiWindows`). On Linux the platform layer offers every
// feature the record asks about (HTTP server configuration, SNI, TLS 1.3, language
// preferences, CNG-level cryptography...), so the process record is the one of an
// unrestricted Windows 10 host, with "LINUX" as the extra text that the user
// agent and the operating-system description carry, as "WINE" tells Wine.
#pragma once

#include "platform/core/Strings.h"
#include "platform/core/WinError.h"

struct TypeRestrictionsApiWindows {
  bool Definies = false;
  bool UrlEscapeAnsi = false;
  bool SansPreferencesLinguistiquesSysteme = false;
  bool SansPreferencesLinguistiquesUtilisateur = false;
  bool SansPreferencesLinguistiquesProcessus = false;
  bool UtiliserVersionsTLSDuSysteme = false;
  bool WinhttpSansSupportTls1_3 = false;
  bool ParamProxyWinhttpSelonPlateforme = false;
  String InformationsComplementairesUserAgent;
  bool SansThemeZoneNCFenetres = false;
  bool SansSupportITaskBarList234 = false;
  bool SansSupportHttpApi = false;
  bool SansSupportSni = false;
  bool SansSupportDragImageList = false;
  bool ServicesSansConsole = false;
  bool TactilePartiel = false;
  bool BitmapScalerNonSupporte = false;
  bool SpellCheckerFactoryNonRecense = false;
  bool SpellCheckerFactoryErreurCOM = false;
  bool SansSupportPseudoHandlesBCrypt = false;
  bool SansBCryptHash = false;
  bool SansSupportCngOuverturePfx = false;
  bool SansSupportPropEtenduesOuverturePfx = false;
  bool SansSupportCertificatEcc = false;
  bool SansSupportCertificatClientHttp = false;
  bool PeutCorrigerVersionWindows = false;
  bool SansGDIPlus = false;
  bool OuvertureFichierAvecWineBrowser = false;
};

// The facts the rules read from a host.
struct TypePlateformeWindows {
  DWORD VersionMajeure = 0;  // 0 when the version query failed
  DWORD VersionMineure = 0;
  DWORD NumeroBuild = 0;
  bool SousWine = false;     // "ntdll.dll" exports "wine_get_host_version"
  String SystemeHoteWine;    // the host's system name under Wine ("Linux", "Darwin")
  // Whether "kernel32.dll" exports the three language-preference functions.
  bool AGetSystemPreferredUILanguages = true;
  bool AGetUserPreferredUILanguages = true;
  bool ASetProcessPreferredUILanguages = true;
};

// The record for a host (with `Definies` set).
TypeRestrictionsApiWindows CalculerRestrictionsApiWindows(const TypePlateformeWindows& plateforme);

// Fills the process record once; later calls do nothing.
void DeterminerRestrictionsApiWindows();
// The process record, filled first when needed.
const TypeRestrictionsApiWindows& RestrictionsApiWindows();
