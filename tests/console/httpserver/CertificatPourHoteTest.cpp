// The host check of a certificate bound for a host name: exact names,
// wildcards, IP addresses and names the certificate does not cover, on real
// certificates made for the test.
#include <gtest/gtest.h>

#include "console/httpserver/CertificatPourHote.h"
#include "platform/core/Exception.h"
#include "tests/communication/CertificatsDeTest.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds a keyless server certificate whose common name and alternative names are set separately,
// so a case can tell which of the two made a host match. An empty first argument gives the
// certificate that has only its common name.
RefPtr<ICertificat> CertificatHotesEssai(const std::string& ANomsAlternatifs, const std::string& ANomCommun) {
  nvtest::OptionsCertificat o;
  o.Sujet = {{"C", "FR"}, {"O", "Norvane"}, {"CN", ANomCommun}};
  o.NomsAlternatifs = ANomsAlternatifs;
  o.UsagesEtendus = "serverAuth";
  return nvtest::SansCle(nvtest::CreerCertificat(o));
}

}  // namespace

// Hosts are compared by meaning, not by raw text: case and outer blanks don't count, and
// [2001:DB8:0::1] equals the certificate's 2001:db8::1. A wildcard stands for exactly one label,
// so *.interne.exemple.fr covers app.interne.exemple.fr but not a.b.interne.exemple.fr.
TEST(CertificatPourHote, LesHotesQuUnCertificatIdentifie) {
  // The common name is left out of the alternative names on purpose: a match on ignore.exemple.fr
  // could only come from the subject, which must not count here.
  const RefPtr<ICertificat> avecNoms = CertificatHotesEssai(
      "DNS:www.exemple.fr,DNS:*.interne.exemple.fr,IP:192.0.2.7,IP:2001:db8::1", "ignore.exemple.fr");
  const RefPtr<ICertificat> sansNoms = CertificatHotesEssai("", "serveur.exemple.fr");
  struct Cas {
    const char* Nom;
    // Borrowed from the two references above, which must outlive the table; null is the case
    // without a certificate.
    ICertificat* Certificat;
    const char16_t* Hote;
    bool Attendu;
  } cas[] = {
      {"nom exact", avecNoms.get(), u"www.exemple.fr", true},
      {"nom exact, casse et blancs", avecNoms.get(), u"  WWW.Exemple.FR ", true},
      {"joker sur le premier élément", avecNoms.get(), u"app.interne.exemple.fr", true},
      {"joker : un seul élément", avecNoms.get(), u"a.b.interne.exemple.fr", false},
      {"joker : pas le domaine lui-même", avecNoms.get(), u"interne.exemple.fr", false},
      {"joker : le point compte", avecNoms.get(), u"appinterne.exemple.fr", false},
      {"adresse IPv4 du certificat", avecNoms.get(), u"192.0.2.7", true},
      {"autre adresse IPv4", avecNoms.get(), u"192.0.2.8", false},
      {"adresse IPv6 du certificat", avecNoms.get(), u"2001:db8::1", true},
      {"adresse IPv6 entre crochets", avecNoms.get(), u"[2001:DB8:0::1]", true},
      {"autre adresse IPv6", avecNoms.get(), u"2001:db8::2", false},
      {"nom commun ignoré quand il y a des noms", avecNoms.get(), u"ignore.exemple.fr", false},
      {"autre nom", avecNoms.get(), u"autre.fr", false},
      {"suffixe seulement", avecNoms.get(), u"exemple.fr", false},
      {"hôte vide", avecNoms.get(), u"", false},
      {"nom commun sans noms alternatifs", sansNoms.get(), u"serveur.exemple.fr", true},
      {"une adresse n'est pas un nom", sansNoms.get(), u"192.0.2.7", false},
      {"sans certificat", nullptr, u"www.exemple.fr", false},
  };
  // The case's name goes into the failure text, since one assertion serves the whole table.
  for (const Cas& c : cas) EXPECT_EQ(CertificatIdentifieHote(c.Certificat, c.Hote), c.Attendu) << c.Nom;
  // A character zero never cuts the name short into one the certificate has.
  EXPECT_FALSE(CertificatIdentifieHote(avecNoms.get(), String(u"www.exemple.fr\0.pirate.fr", 26)));
}

TEST(CertificatPourHote, LaVerificationDitQuelHoteEstRefuse) {
  const RefPtr<ICertificat> c = CertificatHotesEssai("DNS:www.exemple.fr", "www.exemple.fr");
  EXPECT_NO_THROW(VerifierCertificatPourHote(c.get(), u"www.exemple.fr"));
  // Caught by hand because the message is checked too, not just the throw.
  try {
    VerifierCertificatPourHote(c.get(), u"autre.exemple.fr");
    FAIL() << "un hôte que le certificat ne couvre pas passe";
  } catch (const Exception& e) {
    // The refused host is repeated in the text, so the user sees which name failed.
    EXPECT_EQ(e.Message(), u"Ce certificat ne peut pas être utilisé pour identifier l'hôte autre.exemple.fr.");
  }
}
