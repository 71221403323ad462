// The exception of every failed HTTP step, and the wrappers through which the
// HTTP layer calls each WinHTTP function: a failure raises `EExceptionWinhttp`
// with the thread's last error and the function's name.
//
// The message is the one the user finally sees for any failed exchange:
// "Échec de la requête http (WinHttpConnect - 0x00002EFD)" and, on a second
// line, the explanation of the code.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/http/WinHttp.h"

NV_RESOURCESTRING(SEchecRequeteHttp, u"Échec de la requête http");
NV_RESOURCESTRING(SEnteteHttpInvalide, u"Entête HTTP invalide.");
NV_RESOURCESTRING(SAucunProxyLocalise, u"Auncun proxy n'a pu être localisé pour l'URL spécifiée.");
NV_RESOURCESTRING(SCertificatClientSansClePrivee,
                  u"Le contexte pour le certificat SSL client ne dispose pas d'une clé privée associée.");
NV_RESOURCESTRING(SPrivilegesCleCertificatClient,
                  u"L'application n'a pas les privilèges requis pour accéder à la clé privée associée au certificat client.");
NV_RESOURCESTRING(SErreurNonPrecisee, u"Erreur non précisée.");
NV_RESOURCESTRING(SEnvoiTamponTropPetit,
                  u"SEC_E_BUFFER_TOO_SMALL - WinHttpSendRequest dwHeadersLength=%0:d, dwOptionalLength=%1:d, dwTotalLength=%2:d");

class EExceptionWinhttp : public Exception {
 public:
  EExceptionWinhttp(uint32_t ACode, StringView AComplInfo);
  uint32_t Code() const { return FCode; }
  NV_EXCEPTION_METHODS(EExceptionWinhttp)

 private:
  uint32_t FCode;
};

// A request sent again on "resend" (12032) is sent at most this many times in
// a row; then the code is raised.
inline constexpr int kNombreMaxRenvoisHttp = 10;

// ---- Wrappers: the WinHTTP function's arguments and result; raise on failure.
HINTERNET VerifWinHttpOpen(StringView AAgent, uint32_t AGenreAcces, StringView AProxy, StringView APasDeProxyPour,
                           uint32_t ADrapeaux);
HINTERNET VerifWinHttpConnect(HINTERNET ASession, StringView AServeur, uint16_t APort);
HINTERNET VerifWinHttpOpenRequest(HINTERNET AConnexion, StringView AVerbe, StringView AChemin, StringView AVersion,
                                  uint32_t ADrapeaux);
void VerifWinHttpCloseHandle(HINTERNET AHandle);
void VerifWinHttpSetStatusCallback(HINTERNET AHandle, WINHTTP_STATUS_CALLBACK ACallback, uint32_t ADrapeaux);
void VerifWinHttpSetOption(HINTERNET AHandle, uint32_t AOption, const void* ATampon, uint32_t ALongueur);
void VerifWinHttpSetTimeouts(HINTERNET AHandle, int AResolution, int AConnexion, int AEnvoi, int AReception);
void VerifWinHttpSetCredentials(HINTERNET ARequete, uint32_t ACible, uint32_t ASchema, StringView AUtilisateur,
                                StringView AMotDePasse);
// Sent again on 12032, at most kNombreMaxRenvoisHttp times.
void VerifWinHttpSendRequest(HINTERNET ARequete, StringView AEntetes, const void* ADonnees, uint32_t ALongueur,
                             uint32_t ATotal);
void VerifWinHttpReceiveResponse(HINTERNET ARequete);
void VerifWinHttpQueryDataAvailable(HINTERNET ARequete);
void VerifWinHttpReadData(HINTERNET ARequete, void* ATampon, uint32_t ALongueur);
void VerifWinHttpWriteData(HINTERNET ARequete, const void* ATampon, uint32_t ALongueur);
void VerifWinHttpGetDefaultProxyConfiguration(WINHTTP_PROXY_INFO& AInfo);
void VerifWinHttpSetDefaultProxyConfiguration(const WINHTTP_PROXY_INFO& AInfo);

// The buffer read backwards: element N - i is byte i (N = ADernierIndex).
std::vector<uint8_t> InverserOrdreOctets(const void* ATampon, int ADernierIndex);
