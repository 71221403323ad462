/*
 * Two TLS contexts are driven against each other entirely in memory: what one side wants to send
 * is extracted as a byte array and handed to the other, so no socket is involved. A handshake
 * needs both sides started first, then bytes pumped until neither produces more. Certificates are
 * generated on the spot, and trust comes from the certificate stores, which tests that depend on
 * them empty before they begin. The checks cover record splitting, the state machine, closing,
 * corruption, the choice of a client certificate and the validation of a server certificate.
 */
#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <filesystem>

#include "communication/security/Certificat.h"
#include "communication/security/ContexteSecuriteTLS.h"
#include "foundation/system/InfosSysteme.h"
#include "platform/core/Exception.h"
#include "platform/system/SettingsRoot.h"
#include "tests/communication/CertificatsDeTest.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

// Limiting the comparison to the length of `debut` makes this a prefix test; a shorter `s`
// compares unequal and gives false. It suits messages whose end is not pinned down, and
// EXPECT_PRED2 prints both strings on failure.
bool CommenceParTexte(const String& s, const String& debut) { return s.compare(0, debut.size(), debut) == 0; }

TBytes Octets(const std::string& s) { return TBytes(s.begin(), s.end()); }
std::string Texte(const TBytes& b) { return std::string(b.begin(), b.end()); }

// The stores live in a folder, so a root approved by one test would still be trusted in the next.
// A test that expects an untrusted chain, or a known content of "MY", has to call this first.
void ViderMagasins() {
  std::error_code ec;
  // The overload with an error code does not throw, and the result is ignored: a folder that does
  // not exist yet is a normal starting point.
  fs::remove_all(SettingsAreaFolder(SettingsArea::CertificateStores), ec);
}

// The name goes both into the subject and into the alternative names, for instance CN=localhost
// with DNS:localhost. No issuer is passed, so the certificate is its own root and Approuver can
// make it trusted by itself.
CertificatDeTest CertificatServeur(const char* nom = "localhost") {
  OptionsCertificat o;
  o.Sujet = {{"CN", nom}};
  o.NomsAlternatifs = std::string("DNS:") + nom;
  o.UsagesCle = "digitalSignature,keyEncipherment";
  o.UsagesEtendus = "serverAuth";
  return CreerCertificat(o);
}

// Only the certificate goes into "ROOT", without its private key: trusting a root needs nothing
// more.
void Approuver(const CertificatDeTest& c) { OuvrirMagasinCertificats(u"ROOT", true)->Ajouter(SansCle(c).get(), u""); }

// Each round moves bytes in both directions, a to b first, so an answer that b produces at once
// travels back in the same round. The loop ends after a round in which both sides were silent.
// Exceptions from DonneesRecues pass through to the caller.
void Pomper(IContexteSecuriteTLS* a, IContexteSecuriteTLS* b) {
  for (bool transfere = true; transfere;) {
    transfere = false;
    TBytes octets = a->ExtraireDonneesAEnvoyer();
    if (!octets.empty()) {
      b->DonneesRecues(octets);
      transfere = true;
    }
    octets = b->ExtraireDonneesAEnvoyer();
    if (!octets.empty()) {
      a->DonneesRecues(octets);
      transfere = true;
    }
  }
}

// Manual validation is left out here; callers add ISC_REQ_MANUAL_CRED_VALIDATION when the server's
// certificate is not in "ROOT".
constexpr uint32_t kClient = ISC_REQ_STREAM | ISC_REQ_CONFIDENTIALITY | ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT;
constexpr uint32_t kServeur =
    ASC_REQ_STREAM | ASC_REQ_CONFIDENTIALITY | ASC_REQ_SEQUENCE_DETECT | ASC_REQ_REPLAY_DETECT;

// A client and a server that completed their handshake.
struct Session {
  RefPtr<IContexteSecuriteTLS> Client, Serveur;
  // Manual validation is on by default, so the certificate need not be approved beforehand. The
  // constructor does not check the outcome; a test that relies on an established session should
  // look at GetEtat itself.
  explicit Session(const CertificatDeTest& certificat,
                   uint32_t exigencesClient = kClient | ISC_REQ_MANUAL_CRED_VALIDATION) {
    Serveur = CreerContexteSecuriteTLS(CreerIdentificationTLSServeur(AvecCle(certificat).get(), false, kServeur).get());
    Client =
        CreerContexteSecuriteTLS(CreerIdentificationTLSClient(u"localhost", false, nullptr, exigencesClient).get());
    // Both contexts are started before any byte moves: the client's start queues its hello, and
    // the server must be ready to receive it.
    Client->Demarrer();
    Serveur->Demarrer();
    Pomper(Client.get(), Serveur.get());
  }
};

// The TLS records of a byte string: (type, length) of each.
std::vector<std::pair<int, size_t>> Enregistrements(const TBytes& b) {
  std::vector<std::pair<int, size_t>> r;
  // A record header takes five bytes: the type, two for the version, then the length with its high
  // byte first. Bytes 3 and 4 equal to 0x01 and 0x02 give n = 258, so the next header is 263 bytes
  // further on. Fewer than five remaining bytes end the loop, while a record whose body is cut
  // short is still counted.
  for (size_t p = 0; p + 5 <= b.size();) {
    size_t n = (size_t(b[p + 3]) << 8) | b[p + 4];
    r.push_back({b[p], n});
    p += 5 + n;
  }
  return r;
}

}  // namespace

TEST(ContexteSecuriteTLS, SelfTestExchangesGreetings) {
  ViderMagasins();
  CertificatDeTest serveur = CertificatServeur();
  RefPtr<ICertificat> avecCle = AvecCle(serveur);
  // The client checks the server's chain as SChannel does: not trusted yet.
  EXPECT_EQ(nvtest::MessageLeve([&] { TesterEchangeTLS(u"localhost", avecCle.get()); }),
            u"Impossible de sécuriser l'échange avec TLS (0x80090325 - La chaîne de certificats a été émise par une "
            u"autorité qui n'est pas approuvée)");
  // The same call that just failed must now pass. Failure is reported by an exception, so
  // returning normally is the whole check.
  Approuver(serveur);
  TesterEchangeTLS(u"localhost", avecCle.get());
  // The certificate is trusted by now, but it names localhost, so another host name must still be
  // refused, with a different code.
  EXPECT_PRED2(CommenceParTexte, nvtest::MessageLeve([&] { TesterEchangeTLS(u"autre.exemple", avecCle.get()); }),
               u"Impossible de sécuriser l'échange avec TLS (0x80090322 - ");
  // Trust and name are both right here; only the private key is missing, and the server side
  // cannot work without it.
  EXPECT_PRED2(CommenceParTexte, nvtest::MessageLeve([&] { TesterEchangeTLS(u"localhost", SansCle(serveur).get()); }),
               u"Impossible de sécuriser l'échange avec TLS (0x8009030E - ");
}

TEST(ContexteSecuriteTLS, RecordsSplitJoinedAndLong) {
  Session s(CertificatServeur());
  // These are assertions rather than expectations because everything below enciphers data, which
  // needs an established session on both sides.
  ASSERT_EQ(s.Client->GetEtat(), kEtatTLSEtabli);
  ASSERT_EQ(s.Serveur->GetEtat(), kEtatTLSEtabli);
  // Starting from true shows that DescriptionConnexion really writes its output argument.
  bool obsolete = true;
  EXPECT_PRED2(CommenceParTexte, s.Client->DescriptionConnexion(obsolete), u"TLS 1.3, TLS_");
  EXPECT_FALSE(obsolete);
  EXPECT_EQ(s.Serveur->DescriptionConnexion(obsolete), s.Client->DescriptionConnexion(obsolete));

  // A record split in two: "incomplete", the bytes kept, then the whole record.
  s.Client->Chiffrer(Octets("Coucou serveur !"));
  TBytes enregistrement = s.Client->ExtraireDonneesAEnvoyer();
  // Ten bytes hold the whole five-byte header and the first five bytes of the body: the receiver
  // can know the length but cannot decipher anything yet.
  TBytes debut(enregistrement.begin(), enregistrement.begin() + 10);
  TBytes fin(enregistrement.begin() + 10, enregistrement.end());
  EXPECT_FALSE(s.Serveur->DonneesRecues(debut));
  EXPECT_TRUE(s.Serveur->ExtraireDonneesDechiffrees().empty());
  EXPECT_TRUE(s.Serveur->DonneesRecues(fin));
  EXPECT_EQ(Texte(s.Serveur->ExtraireDonneesDechiffrees()), "Coucou serveur !");
  EXPECT_EQ(s.Serveur->GetEtat(), kEtatTLSEtabli);

  // Two records in one call: both deciphered.
  s.Serveur->Chiffrer(Octets("un "));
  s.Serveur->Chiffrer(Octets("deux"));
  // Nothing was extracted between the two calls, so both records wait in the output and come out
  // together. The reader then gets one joined text: record boundaries are not kept.
  TBytes deux = s.Serveur->ExtraireDonneesAEnvoyer();
  EXPECT_EQ(Enregistrements(deux).size(), 2u);
  EXPECT_TRUE(s.Client->DonneesRecues(deux));
  EXPECT_EQ(Texte(s.Client->ExtraireDonneesDechiffrees()), "un deux");

  // More than the maximum message: several records; nothing for no data.
  std::string long_(40000, 'x');
  // A pattern of period 26 makes a change of order visible. As 16384 % 26 is 4, the second full
  // record starts with 'e' where the first starts with 'a'; identical letters would hide a swap.
  for (size_t i = 0; i < long_.size(); ++i) long_[i] = static_cast<char>('a' + i % 26);
  s.Client->Chiffrer(Octets(long_));
  TBytes plusieurs = s.Client->ExtraireDonneesAEnvoyer();
  // A TLS record carries at most 16384 bytes of plain text, so 40000 splits into 16384 + 16384 +
  // 7232.
  EXPECT_EQ(Enregistrements(plusieurs).size(), 3u);
  s.Client->Chiffrer({});
  EXPECT_TRUE(s.Client->ExtraireDonneesAEnvoyer().empty());
  // Fed byte by byte, everything arrives in order.
  for (uint8_t b : plusieurs) s.Serveur->DonneesRecues({b});
  // The deciphered text of all three records has piled up across the single-byte calls until this
  // one extraction.
  EXPECT_EQ(Texte(s.Serveur->ExtraireDonneesDechiffrees()), long_);
}

TEST(ContexteSecuriteTLS, StatesAndClosing) {
  CertificatDeTest certificat = CertificatServeur();
  // A call made in the wrong state leaves the context in kEtatTLSEchec, so each scenario needs a
  // fresh client.
  auto nouveauClient = [] {
    return CreerContexteSecuriteTLS(
        CreerIdentificationTLSClient(u"localhost", false, nullptr, kClient | ISC_REQ_MANUAL_CRED_VALIDATION).get());
  };
  // The number in brackets is the state the context was in: 1 while negotiating, 0 when only
  // created.
  const String etat1 =
      u"L'échange ne peut pas être sécurisé avec TLS car le contexte de sécurité SChannel n'est pas "
      u"dans l'état attendu (1).";
  RefPtr<IContexteSecuriteTLS> c = nouveauClient();
  // Closing a context that was never started does nothing: no exception, and the state stays as it
  // was.
  c->Fermer();
  EXPECT_EQ(c->GetEtat(), kEtatTLSCree);
  EXPECT_EQ(nvtest::MessageLeve([&] { c->Chiffrer(Octets("x")); }),
            u"L'échange ne peut pas être sécurisé avec TLS car le contexte de sécurité SChannel n'est pas dans "
            u"l'état attendu (0).");
  EXPECT_EQ(c->GetEtat(), kEtatTLSEchec);

  c = nouveauClient();
  c->Demarrer();
  EXPECT_EQ(c->GetEtat(), kEtatTLSNegociation);
  EXPECT_FALSE(c->ExtraireDonneesAEnvoyer().empty());  // the client hello
  EXPECT_EQ(nvtest::MessageLeve([&] { c->Demarrer(); }), etat1);
  EXPECT_EQ(c->GetEtat(), kEtatTLSEchec);
  c = nouveauClient();
  c->Demarrer();
  EXPECT_EQ(nvtest::MessageLeve([&] { c->Fermer(); }), etat1);
  EXPECT_EQ(c->GetEtat(), kEtatTLSEchec);
  // The hello queued by Demarrer was never extracted, yet nothing is left to send: failing drops
  // the pending output.
  EXPECT_TRUE(c->ExtraireDonneesAEnvoyer().empty());

  // The client closes: the server sees the peer's close and ends.
  Session s(certificat);
  // Closing one side only queues a notification and waits in kEtatTLSFermeture. The side that
  // receives it goes straight to kEtatTLSFerme, and closing it again changes nothing.
  s.Client->Fermer();
  EXPECT_EQ(s.Client->GetEtat(), kEtatTLSFermeture);
  TBytes fermeture = s.Client->ExtraireDonneesAEnvoyer();
  EXPECT_FALSE(fermeture.empty());
  EXPECT_TRUE(s.Serveur->DonneesRecues(fermeture));
  EXPECT_EQ(s.Serveur->GetEtat(), kEtatTLSFerme);
  s.Serveur->Fermer();
  EXPECT_EQ(s.Serveur->GetEtat(), kEtatTLSFerme);
  bool obsolete;
  EXPECT_PRED2(CommenceParTexte, nvtest::MessageLeve([&] { s.Serveur->DescriptionConnexion(obsolete); }),
               u"Impossible de sécuriser l'échange avec TLS (0x80090301 - ");

  // Both close at once: each completes on the other's notification; a closed context starts again.
  Session t(certificat);
  // Neither side has seen the other's notification when it closes, so the two cross in Pomper.
  t.Client->Fermer();
  t.Serveur->Fermer();
  Pomper(t.Client.get(), t.Serveur.get());
  EXPECT_EQ(t.Client->GetEtat(), kEtatTLSFerme);
  EXPECT_EQ(t.Serveur->GetEtat(), kEtatTLSFerme);
  t.Client->Demarrer();
  EXPECT_EQ(t.Client->GetEtat(), kEtatTLSNegociation);
}

TEST(ContexteSecuriteTLS, CorruptRecordFailsTheContext) {
  Session s(CertificatServeur());
  s.Client->Chiffrer(Octets("Coucou"));
  TBytes enregistrement = s.Client->ExtraireDonneesAEnvoyer();
  // The change hits the end of the record, not its header, so the length still matches. The record
  // is therefore complete and fails on its integrity check instead of being held as incomplete.
  enregistrement.back() ^= 0x55;
  EXPECT_EQ(nvtest::MessageLeve([&] { s.Serveur->DonneesRecues(enregistrement); }),
            u"Impossible de sécuriser l'échange avec TLS (0x80090330 - Les données spécifiées n'ont pas pu être "
            u"déchiffrées)");
  EXPECT_EQ(s.Serveur->GetEtat(), kEtatTLSEchec);
  // After the failure nothing is queued for the peer, not even an alert.
  EXPECT_TRUE(s.Serveur->ExtraireDonneesAEnvoyer().empty());
}

namespace {

// A plain OpenSSL server that asks for a client certificate issued by `autorite`.
struct ServeurExigeant {
  SSL_CTX* Ctx = nullptr;
  SSL* Ssl = nullptr;
  ServeurExigeant(const CertificatDeTest& certificat, const CertificatDeTest& autorite) {
    Ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(Ctx, certificat.x509());
    SSL_CTX_use_PrivateKey(Ctx, certificat.cle());
    // Any certificate is accepted by the callback, since the tests look only at which one arrives.
    // SSL_VERIFY_PEER without SSL_VERIFY_FAIL_IF_NO_PEER_CERT also lets the handshake finish when
    // the client sends none, which the first case relies on.
    SSL_CTX_set_verify(Ctx, SSL_VERIFY_PEER, [](int, X509_STORE_CTX*) { return 1; });
    STACK_OF(X509_NAME)* noms = sk_X509_NAME_new_null();
    // The list and its names pass to Ctx in the call below, hence the copy of the subject, which
    // still belongs to `autorite`.
    sk_X509_NAME_push(noms, X509_NAME_dup(X509_get_subject_name(autorite.x509())));
    SSL_CTX_set_client_CA_list(Ctx, noms);
    Ssl = SSL_new(Ctx);
    // The first BIO is what the server reads, the second what it writes. Ssl takes ownership of
    // both, so SSL_free releases them.
    SSL_set_bio(Ssl, BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
    SSL_set_accept_state(Ssl);
  }
  ~ServeurExigeant() {
    SSL_free(Ssl);
    SSL_CTX_free(Ctx);
  }
  // The client must have been started by the caller. Each round feeds the client's bytes to the
  // server, advances the handshake and returns whatever the server wrote; a round without bytes
  // either way ends the exchange. The limit of 20 rounds keeps a faulty handshake from looping for
  // ever.
  void Echanger(IContexteSecuriteTLS* client) {
    for (int tour = 0; tour < 20; ++tour) {
      TBytes versServeur = client->ExtraireDonneesAEnvoyer();
      BIO_write(SSL_get_rbio(Ssl), versServeur.data(), static_cast<int>(versServeur.size()));
      // The result is ignored because needing more input is normal until the last flight; the
      // tests judge the outcome by the client's state.
      SSL_do_handshake(Ssl);
      char tampon[16384];
      TBytes versClient;
      int n;
      while ((n = BIO_read(SSL_get_wbio(Ssl), tampon, sizeof tampon)) > 0)
        versClient.insert(versClient.end(), tampon, tampon + n);
      if (!versClient.empty()) client->DonneesRecues(versClient);
      if (versServeur.empty() && versClient.empty()) break;
    }
    // OpenSSL keeps its error queue per thread, and leftovers could distort how a later TLS call
    // in the same thread is interpreted.
    ERR_clear_error();
  }
};

}  // namespace

TEST(ContexteSecuriteTLS, ClientCertificateChosenFromTheUserStore) {
  ViderMagasins();
  OptionsCertificat o;
  o.Autorite = true;
  o.Sujet = {{"O", "Norvane"}, {"CN", "Autorite clients"}};
  CertificatDeTest autorite = CreerCertificat(o);
  o = OptionsCertificat();
  o.Sujet = {{"CN", "poste-17"}};
  o.UsagesEtendus = "clientAuth";
  CertificatDeTest client = CreerCertificat(o, &autorite);
  // Subject and issuer stay the same as for `client`, so the extended usage is the only thing that
  // can rule this certificate out.
  o.UsagesEtendus = "serverAuth";  // not for client authentication
  CertificatDeTest autreUsage = CreerCertificat(o, &autorite);
  CertificatDeTest serveur = CertificatServeur();
  const uint32_t exigences = kClient | ISC_REQ_MANUAL_CRED_VALIDATION;

  // Nothing fits in "MY": the handshake goes on without a certificate.
  OuvrirMagasinCertificats(u"MY", false)->Ajouter(AvecCle(autreUsage).get(), u"");
  {
    ServeurExigeant s(serveur, autorite);
    RefPtr<IContexteSecuriteTLS> c =
        CreerContexteSecuriteTLS(CreerIdentificationTLSClient(u"localhost", false, nullptr, exigences).get());
    c->Demarrer();
    s.Echanger(c.get());
    EXPECT_EQ(c->GetEtat(), kEtatTLSEtabli);
    EXPECT_EQ(SSL_get0_peer_certificate(s.Ssl), nullptr);
  }
  // A client-authentication certificate issued by the accepted authority is chosen.
  OuvrirMagasinCertificats(u"MY", false)->Ajouter(AvecCle(client, {autorite.x509()}).get(), u"");
  {
    // The store still holds the certificate with the other usage, so the client now has to pick
    // the right one of two.
    ServeurExigeant s(serveur, autorite);
    RefPtr<IContexteSecuriteTLS> c =
        CreerContexteSecuriteTLS(CreerIdentificationTLSClient(u"localhost", false, nullptr, exigences).get());
    c->Demarrer();
    s.Echanger(c.get());
    EXPECT_EQ(c->GetEtat(), kEtatTLSEtabli);
    // The pointer is borrowed from s.Ssl and must not be freed; it is valid only while `s` lives.
    X509* recu = SSL_get0_peer_certificate(s.Ssl);
    ASSERT_NE(recu, nullptr);
    EXPECT_EQ(X509_cmp(recu, client.x509()), 0);
  }
  // The server side does not take client certificates.
  EXPECT_EQ(
      nvtest::MessageLeve([&] {
        CreerIdentificationTLSServeur(AvecCle(serveur).get(), false, kServeur)->RenouvelerPourCertificatClient(nullptr);
      }),
      u"On ne gère pas encore côté serveur la présence d'un certificat client.");
}

TEST(ContexteSecuriteTLS, ServerCertificateCheck) {
  ViderMagasins();
  EXPECT_EQ(nvtest::MessageLeve([] { VerifierCertificatServeurTLS(nullptr); }), u"Le certificat est introuvable.");
  OptionsCertificat o;
  o.UsagesEtendus = "clientAuth";
  // The key is supplied and the usage is wrong, so the role is what gets reported, although this
  // certificate is not trusted either.
  EXPECT_EQ(nvtest::MessageLeve([&] { VerifierCertificatServeurTLS(AvecCle(CreerCertificat(o)).get()); }),
            u"Le certificat ne convient pas car il n'a pas pour rôle de garantir l'identité d'un serveur distant.");
  CertificatDeTest serveur = CertificatServeur();
  EXPECT_EQ(nvtest::MessageLeve([&] { VerifierCertificatServeurTLS(SansCle(serveur).get()); }),
            u"Le certificat ne convient pas car il n'y a pas de clé privée associée.");
  o.UsagesEtendus = "serverAuth";
  o.Debut = 1599998400;  // 13 September 2020, noon UTC: the same day in every time zone
  o.Fin = 1610020800;    // 7 January 2021, noon UTC
  // This certificate is out of date and also untrusted; the dates are reported, so they are
  // checked before the chain.
  EXPECT_PRED2(CommenceParTexte, nvtest::MessageLeve([&] { VerifierCertificatServeurTLS(AvecCle(CreerCertificat(o)).get()); }),
               u"Le certificat n'est valide que du 13/09/2020 au 07/01/2021.");

  // The chain policy's verdict counts: an untrusted root fails.
  EXPECT_EQ(nvtest::MessageLeve([&] { VerifierCertificatServeurTLS(AvecCle(serveur).get()); }),
            u"Le certificat ne convient pas (CertVerifyCertificateChainPolicy, 0x800B0109) : Une chaîne de certificats "
            u"a été traitée mais s'est terminée par un certificat racine qui n'est pas approuvé par le fournisseur "
            u"d'approbation");
  Approuver(serveur);
  VerifierCertificatServeurTLS(AvecCle(serveur).get());
}

TEST(ContexteSecuriteTLS, MissingIntermediateImportedOnlyWhenAsked) {
  ViderMagasins();
  OptionsCertificat o;
  o.Autorite = true;
  o.UsagesCle = "keyCertSign,cRLSign";
  o.Sujet = {{"CN", "Racine de test"}};
  CertificatDeTest racine = CreerCertificat(o);
  o.Sujet = {{"CN", "Intermediaire de test"}};
  CertificatDeTest intermediaire = CreerCertificat(o, &racine);
  // Resetting the options matters: otherwise the leaf would inherit the authority flag and the
  // signing usages.
  o = OptionsCertificat();
  o.UsagesEtendus = "serverAuth";
  CertificatDeTest feuille = CreerCertificat(o, &intermediaire);
  // With the root trusted, the intermediate is the only gap left in the chain.
  Approuver(racine);
  // The intermediate came with the PKCS#12 only.
  RefPtr<ICertificat> certificat = AvecCle(feuille, {intermediaire.x509()});
  RefPtr<IMagasinCertificats> ca = OuvrirMagasinCertificats(u"CA", true);

  // Importing needs administrator rights, so the expected result depends on the account running
  // the test. Without them, even an explicit request to import must raise and leave the "CA" store
  // empty.
  if (!EstMembreAdministrateurs()) {
    EXPECT_EQ(nvtest::MessageLeve([&] { VerifierCertificatServeurTLS(certificat.get(), true); }),
              u"Le certificat ne convient pas car le certificat racine ou un certificat intermédiaire est manquant. "
              u"Veuillez retenter l'opération en exécutant l'application en tant qu'administrateur Windows.");
    EXPECT_TRUE(ca->GetCertificats().empty());
    return;
  }
  EXPECT_PRED2(
      CommenceParTexte, nvtest::MessageLeve([&] { VerifierCertificatServeurTLS(certificat.get()); }),
      u"Le certificat ne convient pas car le certificat racine ou un certificat intermédiaire est manquant dans");
  EXPECT_TRUE(ca->GetCertificats().empty());  // nothing added without the user's consent
  VerifierCertificatServeurTLS(certificat.get(), true);
  // Exactly one certificate is added: the intermediate, not the root. The assertion also protects
  // the index used next.
  ASSERT_EQ(ca->GetCertificats().size(), 1u);
  EXPECT_EQ(ca->GetCertificats()[0]->GetNomSujet(CERT_SIMPLE_NAME_STR), u"Intermediaire de test");
  // Now complete: passes without importing anything more.
  VerifierCertificatServeurTLS(certificat.get());
  // And the server sends the whole chain: a client that trusts only the root accepts it.
  TesterEchangeTLS(u"localhost", certificat.get());
}
