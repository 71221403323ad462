#include "internet/http/ExceptionWinhttp.h"

namespace {

String TexteFixeWinhttp(uint32_t ACode) {
  switch (ACode) {
    case 12153: return LoadResString(SEnteteHttpInvalide);
    case 12178: return LoadResString(SAucunProxyLocalise);
    case 12185: return LoadResString(SCertificatClientSansClePrivee);
    case 12186: return LoadResString(SPrivilegesCleCertificatClient);
    default: return LoadResString(SErreurNonPrecisee);
  }
}

String MessageWinhttp(uint32_t ACode, StringView AComplInfo) {
  String message = LoadResString(SEchecRequeteHttp);
  if (ACode != 0) {
    String texte = WinHttpMessageErreur(ACode);
    if (texte.empty()) texte = TexteFixeWinhttp(ACode);
    message += u" (";
    if (!AComplInfo.empty()) message += String(AComplInfo) + u" - ";
    message += u"0x" + IntToHex(ACode, 8) + u")\r\n" + texte;
  } else if (!AComplInfo.empty()) {
    message += u" (" + String(AComplInfo) + u")";
  }
  return message;
}

[[noreturn]] void LeverDerniereErreur(StringView AFonction) { throw EExceptionWinhttp(GetLastError(), AFonction); }

}  // namespace

EExceptionWinhttp::EExceptionWinhttp(uint32_t ACode, StringView AComplInfo)
    : Exception(MessageWinhttp(ACode, AComplInfo)), FCode(ACode) {}

HINTERNET VerifWinHttpOpen(StringView AAgent, uint32_t AGenreAcces, StringView AProxy, StringView APasDeProxyPour,
                           uint32_t ADrapeaux) {
  HINTERNET h = WinHttpOpen(AAgent, AGenreAcces, AProxy, APasDeProxyPour, ADrapeaux);
  if (!h) LeverDerniereErreur(u"WinHttpOpen");
  return h;
}

HINTERNET VerifWinHttpConnect(HINTERNET ASession, StringView AServeur, uint16_t APort) {
  HINTERNET h = WinHttpConnect(ASession, AServeur, APort, 0);
  if (!h) LeverDerniereErreur(u"WinHttpConnect");
  return h;
}

HINTERNET VerifWinHttpOpenRequest(HINTERNET AConnexion, StringView AVerbe, StringView AChemin, StringView AVersion,
                                  uint32_t ADrapeaux) {
  HINTERNET h = WinHttpOpenRequest(AConnexion, AVerbe, AChemin, AVersion, StringView(), nullptr, ADrapeaux);
  if (!h) LeverDerniereErreur(u"WinHttpOpenRequest");
  return h;
}

void VerifWinHttpCloseHandle(HINTERNET AHandle) {
  if (!WinHttpCloseHandle(AHandle)) LeverDerniereErreur(u"WinHttpCloseHandle");
}

void VerifWinHttpSetStatusCallback(HINTERNET AHandle, WINHTTP_STATUS_CALLBACK ACallback, uint32_t ADrapeaux) {
  if (WinHttpSetStatusCallback(AHandle, ACallback, ADrapeaux, 0) == WINHTTP_INVALID_STATUS_CALLBACK)
    LeverDerniereErreur(u"WinHttpSetStatusCallback");
}

void VerifWinHttpSetOption(HINTERNET AHandle, uint32_t AOption, const void* ATampon, uint32_t ALongueur) {
  if (!WinHttpSetOption(AHandle, AOption, ATampon, ALongueur))
    LeverDerniereErreur(u"WinHttpSetOption, " + UIntToStr(AOption));
}

void VerifWinHttpSetTimeouts(HINTERNET AHandle, int AResolution, int AConnexion, int AEnvoi, int AReception) {
  if (!WinHttpSetTimeouts(AHandle, AResolution, AConnexion, AEnvoi, AReception))
    LeverDerniereErreur(u"WinHttpSetTimeouts");
}

void VerifWinHttpSetCredentials(HINTERNET ARequete, uint32_t ACible, uint32_t ASchema, StringView AUtilisateur,
                                StringView AMotDePasse) {
  if (!WinHttpSetCredentials(ARequete, ACible, ASchema, AUtilisateur, AMotDePasse, nullptr))
    LeverDerniereErreur(u"WinHttpSetCredentials");
}

void VerifWinHttpSendRequest(HINTERNET ARequete, StringView AEntetes, const void* ADonnees, uint32_t ALongueur,
                             uint32_t ATotal) {
  const DWORD longueurEntetes = static_cast<DWORD>(AEntetes.size());
  for (int essai = 0;; ++essai) {
    if (WinHttpSendRequest(ARequete, AEntetes, longueurEntetes, ADonnees, ALongueur, ATotal, 0)) return;
    const DWORD code = GetLastError();
    if (code == SEC_E_BUFFER_TOO_SMALL)
      throw EExceptionWinhttp(code, Format(SEnvoiTamponTropPetit, longueurEntetes, ALongueur, ATotal));
    // "Send again" is honoured, a bounded number of times: a peer that always
    // asks for it must not hold the caller for ever.
    if (code == ERROR_WINHTTP_RESEND_REQUEST && essai + 1 < kNombreMaxRenvoisHttp) continue;
    throw EExceptionWinhttp(code, u"WinHttpSendRequest");
  }
}

void VerifWinHttpReceiveResponse(HINTERNET ARequete) {
  if (!WinHttpReceiveResponse(ARequete, nullptr)) LeverDerniereErreur(u"WinHttpReceiveResponse");
}

void VerifWinHttpQueryDataAvailable(HINTERNET ARequete) {
  if (!WinHttpQueryDataAvailable(ARequete, nullptr)) LeverDerniereErreur(u"WinHttpQueryDataAvailable");
}

void VerifWinHttpReadData(HINTERNET ARequete, void* ATampon, uint32_t ALongueur) {
  if (!WinHttpReadData(ARequete, ATampon, ALongueur, nullptr)) LeverDerniereErreur(u"WinHttpReadData");
}

void VerifWinHttpWriteData(HINTERNET ARequete, const void* ATampon, uint32_t ALongueur) {
  if (!WinHttpWriteData(ARequete, ATampon, ALongueur, nullptr)) LeverDerniereErreur(u"WinHttpWriteData");
}

void VerifWinHttpGetDefaultProxyConfiguration(WINHTTP_PROXY_INFO& AInfo) {
  if (!WinHttpGetDefaultProxyConfiguration(&AInfo)) LeverDerniereErreur(u"WinHttpGetDefaultProxyConfiguration");
}

void VerifWinHttpSetDefaultProxyConfiguration(const WINHTTP_PROXY_INFO& AInfo) {
  if (!WinHttpSetDefaultProxyConfiguration(&AInfo)) LeverDerniereErreur(u"WinHttpSetDefaultProxyConfiguration");
}

std::vector<uint8_t> InverserOrdreOctets(const void* ATampon, int ADernierIndex) {
  if (ADernierIndex < 0) return {};
  const auto* p = static_cast<const uint8_t*>(ATampon);
  std::vector<uint8_t> r(static_cast<size_t>(ADernierIndex) + 1);
  for (int i = 0; i <= ADernierIndex; ++i) r[static_cast<size_t>(ADernierIndex - i)] = p[i];
  return r;
}
