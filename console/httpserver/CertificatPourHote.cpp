#include "console/httpserver/CertificatPourHote.h"

#include <openssl/x509v3.h>

#include <string>

#include "platform/core/Exception.h"
#include "platform/core/Format.h"

namespace {

// The host as the check takes it: trimmed, in lower case, an IPv6 address
// without its brackets.
std::string HotePourVerification(StringView AHote, bool& AAdresseIp) {
  std::string hote = ToUtf8(LowerCase(Trim(AHote)));
  if (hote.size() > 2 && hote.front() == '[' && hote.back() == ']') hote = hote.substr(1, hote.size() - 2);
  ASN1_OCTET_STRING* adresse = hote.empty() ? nullptr : a2i_IPADDRESS(hote.c_str());
  AAdresseIp = adresse != nullptr;
  if (adresse) ASN1_OCTET_STRING_free(adresse);
  return hote;
}

}  // namespace

bool CertificatIdentifieHote(ICertificat* ACertificat, StringView AHote) {
  if (!ACertificat) return false;
  bool adresseIp = false;
  const std::string hote = HotePourVerification(AHote, adresseIp);
  // A name with a zero character would be cut short by the check.
  if (hote.empty() || hote.find('\0') != std::string::npos) return false;
  auto* x509 = static_cast<X509*>(CertificatOpenSslContexte(ACertificat->GetContexteCertificat(false)));
  if (!x509) return false;
  if (adresseIp) return X509_check_ip_asc(x509, hote.c_str(), 0) == 1;
  return X509_check_host(x509, hote.data(), hote.size(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) == 1;
}

void VerifierCertificatPourHote(ICertificat* ACertificat, StringView AHote) {
  if (!CertificatIdentifieHote(ACertificat, AHote)) throw Exception(Format(SCertificatNePeutIdentifierHote, AHote));
}
