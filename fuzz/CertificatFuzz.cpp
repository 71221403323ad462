// Feeds arbitrary bytes to the certificate readers: a certificate in DER
// bytes or PEM text, a PKCS#12 file with its password, and an encoded name.
// The first byte chooses the reader; for PKCS#12 the next byte gives the
// password's length, the password follows. Every input must end in a
// certificate or in one of the system's own errors (an `Exception`); anything
// else that escapes (a crash, a sanitizer report, a leak) is a finding. A
// certificate that was read answers every question about itself, and its
// encoded bytes read back to the same certificate.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "communication/security/Certificat.h"
#include "platform/core/Exception.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

TBytes Empreinte(ICertificat& certificat) {
  TBytes empreinte(20);
  certificat.GetEmpreinteSha1(empreinte.data(), static_cast<int32_t>(empreinte.size()));
  return empreinte;
}

void Interroger(ICertificat& certificat) {
  for (uint32_t type : {CERT_SIMPLE_NAME_STR, CERT_OID_NAME_STR, CERT_X500_NAME_STR}) {
    (void)certificat.GetNomEmetteur(type);
    (void)certificat.GetNomSujet(type);
  }
  (void)certificat.GetUsagesEtendus();
  (void)certificat.GetUsagesCle();
  (void)certificat.GetDebutValidite();
  (void)certificat.GetFinValidite();
  (void)certificat.GetNomConvivial();
  (void)certificat.ACleePrivee();
  // The encoded certificate reads back to the same one.
  PContexteCertificat contexte = certificat.GetContexteCertificat(false);
  const TBytes der = OctetsEncodesContexte(contexte);
  RefPtr<ICertificat> relu = CertificatDepuisOctets(der);
  Verifier(Empreinte(*relu) == Empreinte(certificat));
  Verifier(OctetsEncodesContexte(relu->GetContexteCertificat(false)) == der);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const uint8_t choix = donnees[0] % 3;
  try {
    if (choix == 0) {
      Interroger(*CertificatDepuisOctets(TBytes(donnees + 1, donnees + taille)));
    } else if (choix == 1) {
      const size_t longueur = taille > 1 ? std::min<size_t>(donnees[1] % 32, taille - 2) : 0;
      const size_t debut = 2 + longueur;
      if (taille < debut) return 0;
      const String motDePasse = FromUtf8(std::string_view(reinterpret_cast<const char*>(donnees + 2), longueur));
      Interroger(*CertificatDepuisPkcs12(TBytes(donnees + debut, donnees + taille), motDePasse));
    } else {
      const TBytes nom(donnees + 1, donnees + taille);
      for (uint32_t type : {CERT_SIMPLE_NAME_STR, CERT_OID_NAME_STR, CERT_X500_NAME_STR})
        (void)NomCertificatEnTexte(1, nom, type);
    }
  } catch (const Exception&) {
    // The readers' own errors are the expected end of bad input.
  }
  return 0;
}
