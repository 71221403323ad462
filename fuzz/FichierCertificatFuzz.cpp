// Feeds arbitrary bytes to the reader of the files the certificate import
// wizard opens (a PKCS#12 file with its password, or a PEM or DER
// certificate). The first byte gives the password's length, the password
// follows, the file is the rest. The reader never raises: every input ends
// in a certificate, in "unreadable" or in "wrong password"; anything that
// escapes (an exception, a crash, a sanitizer report, a leak) is a finding. A
// certificate read answers the questions the windows ask of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "communication/security/DialoguesCertificat.h"

namespace {

void VerifierFichierCertificat(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const size_t longueur = donnees[0] % 16;
  if (1 + longueur > taille) return 0;
  const String motDePasse = FromUtf8(std::string_view(reinterpret_cast<const char*>(donnees + 1), longueur));
  const TBytes octets(donnees + 1 + longueur, donnees + taille);
  const TypeLectureFichierCertificat lu = LireFichierCertificat(octets, motDePasse);
  if (lu.MotDePasseIncorrect) VerifierFichierCertificat(lu.Type == TypeFichierCertificat::Pkcs12 && !lu.Certificat);
  if (lu.Type == TypeFichierCertificat::Illisible) VerifierFichierCertificat(!lu.Certificat);
  if (lu.Certificat) {
    (void)lu.Certificat->GetNomSujet(CERT_SIMPLE_NAME_STR);
    (void)lu.Certificat->GetNomEmetteur(CERT_X500_NAME_STR);
    (void)lu.Certificat->GetUsagesCle();
    (void)lu.Certificat->GetUsagesEtendus();
    (void)lu.Certificat->GetDebutValidite();
    (void)lu.Certificat->GetFinValidite();
    (void)lu.Certificat->GetNomConvivial();
    (void)lu.Certificat->ACleePrivee();
    uint8_t empreinte[20];
    lu.Certificat->GetEmpreinteSha1(empreinte, sizeof empreinte);
  }
  return 0;
}
