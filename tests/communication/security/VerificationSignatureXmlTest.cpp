#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "communication/security/VerificationSignatureXml.h"

namespace fs = std::filesystem;

// Checking a document's signature reads the system's trust bundle (the file
// OpenSSL's default paths name, SSL_CERT_FILE here) once for the process, not
// once per check: reading it cost tens of milliseconds per metadata file, and
// most of each input of the metadata fuzz target.
TEST(VerificationSignatureXml, RepeatedChecksReadTheTrustBundleOnce) {
  char modele[] = "/tmp/nv-signature-xml-XXXXXX";
  ASSERT_NE(mkdtemp(modele), nullptr);
  const fs::path dossier = modele;
  const fs::path bundle = dossier / "bundle.pem";
  std::ofstream(bundle).flush();  // empty: only its opening is counted

  const char* avant = std::getenv("SSL_CERT_FILE");
  const std::optional<std::string> ancien = avant ? std::optional<std::string>(avant) : std::nullopt;
  ::setenv("SSL_CERT_FILE", bundle.c_str(), 1);
  const int veille = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(veille, 0);
  ASSERT_GE(inotify_add_watch(veille, bundle.c_str(), IN_OPEN), 0);

  // A signature element whose value holds nothing: the check goes as far as
  // the verification, which refuses it.
  const std::string document =
      "<m ID=\"_m\" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:Signature><ds:SignedInfo>"
      "<ds:CanonicalizationMethod Algorithm=\"http://www.w3.org/2001/10/xml-exc-c14n#\"/>"
      "<ds:SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"
      "<ds:Reference URI=\"#_m\"><ds:Transforms>"
      "<ds:Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/></ds:Transforms>"
      "<ds:DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><ds:DigestValue/></ds:Reference>"
      "</ds:SignedInfo><ds:SignatureValue/></ds:Signature></m>";
  // Opens are read after each check: the kernel merges identical events not yet read.
  int ouvertures = 0;
  const auto compter = [&] {
    alignas(inotify_event) char tampon[4096];
    for (ssize_t n; (n = ::read(veille, tampon, sizeof tampon)) > 0;)
      for (char* p = tampon; p < tampon + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if (e->mask & IN_OPEN) ++ouvertures;
        p += sizeof(inotify_event) + e->len;
      }
  };
  for (int i = 0; i < 5; ++i) {
    const TypeVerificationSignatureXml r = VerifierSignatureRacineXml(document.data(), document.size());
    EXPECT_EQ(r.Etat, esxInvalide) << ToUtf8(r.Message);
    EXPECT_EQ(r.Message, LoadResString(SSignatureXmlInvalide));
    compter();
  }
  ::close(veille);
  if (ancien)
    ::setenv("SSL_CERT_FILE", ancien->c_str(), 1);
  else
    ::unsetenv("SSL_CERT_FILE");
  fs::remove_all(dossier);
  // Once when the first check of the process falls among these five, else never.
  EXPECT_LE(ouvertures, 1);
}
