// Whether a certificate may identify a host name, as a TLS client checks the
// server it reaches: a binding for a host (SNI) is refused a certificate that
// its clients would refuse.
//
// A name matches a DNS name of the certificate's alternative names (its
// common name only when it has none), without regard to case; a wildcard
// stands for the whole leftmost label and nothing more ("*.exemple.fr"
// covers "www.exemple.fr", neither "exemple.fr" nor "a.b.exemple.fr"). An IP
// address (IPv6 with or without brackets) matches only the certificate's IP
// addresses, never a DNS name.
#pragma once

#include "communication/security/Certificat.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SCertificatNePeutIdentifierHote, u"Ce certificat ne peut pas être utilisé pour identifier l'hôte %s.");

bool CertificatIdentifieHote(ICertificat* ACertificat, StringView AHote);
// Raises "Ce certificat ne peut pas être utilisé pour identifier l'hôte %s."
// when the certificate does not identify the host.
void VerifierCertificatPourHote(ICertificat* ACertificat, StringView AHote);
