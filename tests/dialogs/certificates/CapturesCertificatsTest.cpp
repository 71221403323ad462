// Screenshots of the certificate windows and of the permissions window at
// 96 and 144 PPI, in the light theme, against tests/fixtures/ecrans/dialogs/.
// The certificates shown are made alike on every run: Ed25519 keys from a
// seed derived at run time (their signatures are deterministic), fixed
// serials and dates.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "communication/security/EditeurSddl.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/lists/NVListBox.h"
#include "dialogs/certificates/FichesCertificats.h"
#include "dialogs/security/FicheAutorisations.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/communication/CertificatsDeTest.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// 1 January 2026 and 1 January 2036, 00:00 UTC.
constexpr time_t kDebutFixe = 1767225600;
// The certificate window adds a note when today is outside the certificate's dates, so a span of
// ten years (3652 days) keeps the captured text the same for as long as it lasts.
constexpr time_t kFinFixe = 2082758400;

// Builds and signs an X.509 certificate field by field. A null emetteur makes it self-signed: it
// is then its own issuer and is signed with its own key. Null usages or usagesEtendus leave that
// extension out.
nvtest::CertificatDeTest CertificatFixe(const char* cn, long serie, const nvtest::CertificatDeTest* emetteur,
                                        const char* usages, const char* usagesEtendus) {
  unsigned char graine[SHA256_DIGEST_LENGTH];
  // SHA-256 gives 32 bytes, exactly the length of a raw Ed25519 private key. The same cn therefore
  // yields the same key on every run, and two certificates with different names get different
  // keys.
  SHA256(reinterpret_cast<const unsigned char*>(cn), std::strlen(cn), graine);
  nvtest::CertificatDeTest r;
  r.Cle = std::shared_ptr<EVP_PKEY>(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, graine, 32),
                                    EVP_PKEY_free);
  X509* x = X509_new();
  r.Certificat = std::shared_ptr<X509>(x, X509_free);
  // The version field counts from zero, so 2 means X.509 v3, the version that allows the
  // extensions added below.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), serie);
  ASN1_TIME_set(X509_getm_notBefore(x), kDebutFixe);
  ASN1_TIME_set(X509_getm_notAfter(x), kFinFixe);
  X509_NAME* nom = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(nom, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("FR"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(nom, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Norvane"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(nom, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
  X509_set_issuer_name(x, emetteur ? X509_get_subject_name(emetteur->x509()) : nom);
  X509_set_pubkey(x, r.cle());
  // Extensions are built against the signing certificate, which is x itself when there is no
  // issuer.
  X509* signataire = emetteur ? emetteur->x509() : x;
  if (usages) nvtest::AjouterExtension(x, signataire, NID_key_usage, usages);
  if (usagesEtendus) nvtest::AjouterExtension(x, signataire, NID_ext_key_usage, usagesEtendus);
  // Signing comes last because the signature covers every field set above; a later change would
  // invalidate it. The digest is null because Ed25519 does its own hashing and OpenSSL refuses a
  // separate one.
  X509_sign(x, emetteur ? emetteur->cle() : r.cle(), nullptr);
  return r;
}

nvtest::CertificatDeTest AutoriteFixe() {
  return CertificatFixe("Autorité de certification Norvane", 1, nullptr, "keyCertSign,cRLSign", nullptr);
}

}  // namespace

TEST(CapturesCertificats, AfficherUnCertificat) {
  essai_controls::ApparenceCapture claire(false);
  const auto autorite = AutoriteFixe();
  const auto serveur = CertificatFixe("console.lycee-exemple.fr", 4660, &autorite, "digitalSignature,keyEncipherment",
                                      "serverAuth,clientAuth");
  // Going through a PKCS#12 archive, rather than plain DER, hands the window a certificate that
  // comes with its private key. Both passwords must match.
  RefPtr<ICertificat> c = CertificatDepuisPkcs12(nvtest::Pkcs12(serveur, {}, "secret", nullptr, "Console Norvane"),
                                                 u"secret");
  auto fiche = std::make_unique<TFicheCertificat>(nullptr, c.get());
  essai_controls::CapturerFiche(fiche.get(), "dialogs/certificat");
}

TEST(CapturesCertificats, ChoisirUnCertificat) {
  essai_controls::ApparenceCapture claire(false);
  // NORVANE_ROOT must be set, since a path cannot be built from the null pointer getenv would
  // return.
  const std::filesystem::path dossier =
      std::filesystem::path(std::getenv("NORVANE_ROOT")) / "certificates" / "CurrentUser" / "CAPTURECHOIX";
  // Emptied before the store is opened, so certificates left by an earlier run cannot add rows to
  // the picture.
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  RefPtr<IMagasinCertificats> magasin = OuvrirMagasinCertificats(u"CAPTURECHOIX", false);
  const auto autorite = AutoriteFixe();
  // The serial is the same for the three, but the names differ, and so do the keys derived from
  // them. Passing through DER keeps just the certificate, without its key.
  for (const char* cn : {"console.lycee-exemple.fr", "serveur-notes.lycee-exemple.fr", "sauvegardes.lycee-exemple.fr"})
    magasin->Ajouter(
        CertificatDepuisOctets(nvtest::Der(CertificatFixe(cn, 77, &autorite, "digitalSignature", "serverAuth").x509()))
            .get(),
        u"");
  auto fiche = std::make_unique<TFicheChoixCertificat>(nullptr, magasin.get());
  // Selects the second row, so that the capture shows a selection away from the top of the list.
  fiche->Liste()->SetItemIndex(1);
  essai_controls::CapturerFiche(fiche.get(), "dialogs/choix-certificat");
}

TEST(CapturesCertificats, AssistantImportation) {
  essai_controls::ApparenceCapture claire(false);
  const auto autorite = AutoriteFixe();
  const auto serveur = CertificatFixe("console.lycee-exemple.fr", 4660, &autorite, "digitalSignature", "serverAuth");
  const TBytes p12 = nvtest::Pkcs12(serveur, {}, "secret");
  const std::filesystem::path chemin = std::filesystem::path(std::getenv("NORVANE_ROOT")) / "console.pfx";
  // The temporary stream is closed at the end of this statement, so the archive is complete on
  // disk before the wizard reads it.
  std::ofstream(chemin, std::ios::binary).write(reinterpret_cast<const char*>(p12.data()),
                                                static_cast<std::streamsize>(p12.size()));
  // Each step gets a new wizard, brought forward from the first page, so no state carries over
  // from one picture to the next.
  for (int etape : {0, 1, 2}) {
    SCOPED_TRACE(etape);
    auto fiche = std::make_unique<TFicheImportCertificat>(nullptr, u"", u"MY", false);
    TFicheImportCertificat* f = fiche.get();
    essai_controls::CapturerFiche(f, "dialogs/import-certificat-" + std::to_string(etape), [&] {
      // The path shown at step 0 is made up and stays the same whatever NORVANE_ROOT is; it is not
      // read, as nothing is clicked. Later steps need the real file to get past the first page.
      f->EditFichier()->SetText(etape == 0 ? u"/home/admin/certificats/console.pfx" : FromUtf8(chemin.string()));
      // One click leads to the password page, because the file is a PKCS#12 archive; a second,
      // with the right password, leads to the last page. A third would start the import, so none
      // is made here.
      if (etape >= 1) essai_forms::Cliquer(f->BoutonSuivant(), 5, 5);
      if (etape >= 2) {
        f->EditMotDePasse()->SetText(u"secret");
        essai_forms::Cliquer(f->BoutonSuivant(), 5, 5);
      }
      EXPECT_EQ(f->Etape(), etape);
    });
    fiche->Close();
  }
}

TEST(CapturesAutorisations, AutorisationsDUneReservation) {
  essai_controls::ApparenceCapture claire(false);
  // The rights below hold the address of this GUID, so it is declared before the model and
  // outlives it.
  const GUID sansType{};
  TModeleAutorisations modele;
  modele.DefinirDroits({{&sansType, GENERIC_EXECUTE, u"Écouter", SI_ACCESS_GENERAL},
                        {&sansType, GENERIC_WRITE, u"Déléguer", SI_ACCESS_GENERAL}});
  PSECURITY_DESCRIPTOR sd = nullptr;
  // In order: administrators (BA) are allowed execute and write, users (BU) are allowed execute,
  // and everyone (WD) is denied write. This gives the window both allowed and denied entries over
  // the two rights defined above.
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(u"D:(A;;GXGW;;;BA)(A;;GX;;;BU)(D;;GW;;;WD)",
                                                                   SDDL_REVISION_1, &sd, nullptr));
  DWORD erreur = 0;
  ASSERT_TRUE(modele.Lire(sd, erreur));
  // The conversion function allocates the descriptor and leaves the caller to free it. From here
  // on the window works from what the model has read.
  LocalFree(sd);
  auto fiche = std::make_unique<TFicheAutorisations>(nullptr);
  // The window receives the model by address; being declared later, it is destroyed first.
  fiche->Preparer(u"http://+:443/norvane/", &modele);
  essai_controls::CapturerFiche(fiche.get(), "dialogs/autorisations");
}
