/*
 * Passes certificate dialogs on to the implementation registered in the extensions dictionary, and
 * reads certificate files itself. With none registered, the dialog functions do nothing or return
 * null. The reader tries PKCS#12 first, then PEM or DER, and reports an unreadable file or a wrong
 * password in its result.
 */
#include "communication/security/DialoguesCertificat.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>

#include <memory>
#include <string>

#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/core/Exception.h"

namespace {

RefPtr<IDialoguesCertificats> DialoguesInstalles() {
  RefPtr<IDialoguesCertificats> dialogues;
  TSingletonDictionnaireExtensions::TryGet(dialogues);
  return dialogues;
}

struct LibererPkcs12Lu {
  void operator()(PKCS12* p) const { PKCS12_free(p); }
};

// The file's PKCS#12 structure, or none when the bytes are not one (all of
// them: a DER certificate never passes for a PKCS#12).
std::unique_ptr<PKCS12, LibererPkcs12Lu> Pkcs12Lu(const TBytes& octets) {
  // The length is cast to long, which is 32 bits on Windows, so 0x7FFFFFFF is the largest size
  // that survives.
  if (octets.empty() || octets.size() > 0x7FFFFFFF) return nullptr;
  const unsigned char* p = octets.data();
  std::unique_ptr<PKCS12, LibererPkcs12Lu> lu(d2i_PKCS12(nullptr, &p, static_cast<long>(octets.size())));
  // A failed parse leaves entries in the thread's OpenSSL error queue, which a later call could
  // take for its own.
  ERR_clear_error();
  return lu;
}

}  // namespace

void ImporterCertificatAvecAssistant(HWND parent, StringView titre, StringView nomMagasin, bool machine) {
  if (RefPtr<IDialoguesCertificats> d = DialoguesInstalles()) d->ImporterAvecAssistant(parent, titre, nomMagasin, machine);
}

void AfficherCertificat(ICertificat* certificat, HWND parent) {
  if (!certificat) return;
  if (RefPtr<IDialoguesCertificats> d = DialoguesInstalles()) d->Afficher(certificat, parent);
}

RefPtr<ICertificat> ChoisirCertificat(IMagasinCertificats* magasin, HWND parent) {
  if (!magasin) return nullptr;
  RefPtr<IDialoguesCertificats> d = DialoguesInstalles();
  return d ? d->Choisir(magasin, parent) : nullptr;
}

TypeLectureFichierCertificat LireFichierCertificat(const TBytes& octets, StringView motDePasse) {
  TypeLectureFichierCertificat r;
  if (auto p12 = Pkcs12Lu(octets)) {
    r.Type = TypeFichierCertificat::Pkcs12;
    String mdp(motDePasse);
    if (PKCS12_mac_present(p12.get())) {
      const std::string utf8 = ToUtf8(motDePasse);
      bool correct = PKCS12_verify_mac(p12.get(), utf8.c_str(), -1) == 1;
      // PKCS#12 encodes an empty password and an absent one differently, so their MACs differ; an
      // empty entry is tried both ways.
      if (!correct && utf8.empty()) {
        correct = PKCS12_verify_mac(p12.get(), nullptr, 0) == 1;
      }
      ERR_clear_error();
      if (!correct) {
        // Type stays Pkcs12 with no certificate, so the caller can tell a wrong password from an
        // unreadable file.
        r.MotDePasseIncorrect = true;
        return r;
      }
    }
    try {
      r.Certificat = CertificatDepuisPkcs12(octets, mdp);
    } catch (const Exception&) {
      r.Type = TypeFichierCertificat::Illisible;
    }
    return r;
  }
  try {
    r.Certificat = CertificatDepuisOctets(octets);
    r.Type = TypeFichierCertificat::PemOuDer;
  } catch (const Exception&) {
    r.Type = TypeFichierCertificat::Illisible;
  }
  return r;
}
