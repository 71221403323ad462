/*
 * Runs client and server TLS in memory on OpenSSL while reporting SSPI statuses. An identity owns
 * the SSL_CTX and performs the handshake steps; the security context owns the SSL, the connection
 * state and the queues of received, deciphered and outgoing bytes. Demarrer comes first on both
 * sides, then peer bytes enter through DonneesRecues and clear bytes through Chiffrer; the caller
 * must fetch and transmit the outgoing queue after each of these calls. An exception in one of
 * them abandons the connection. The last functions check a server certificate and try a full
 * exchange between two local contexts.
 */
#include "communication/security/ContexteSecuriteTLS.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <mutex>

#include "communication/security/CertificatInterne.h"
#include "foundation/texts/DateFormat.h"
#include "foundation/texts/Horloges.h"
#include "foundation/system/InfosSysteme.h"
#include "platform/core/Format.h"

namespace {

// Each set is a run of consecutive versions, because VersionMinimale and VersionMaximale keep only
// its two ends.
constexpr uint32_t kProtocolesClientModernes = SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT;
constexpr uint32_t kProtocolesClientAnciens = kProtocolesClientModernes | SP_PROT_TLS1_0_CLIENT | SP_PROT_TLS1_1_CLIENT;
constexpr uint32_t kProtocolesServeurModernes = SP_PROT_TLS1_2_SERVER | SP_PROT_TLS1_3_SERVER;
constexpr uint32_t kProtocolesServeurAnciens =
    kProtocolesServeurModernes | SP_PROT_TLS1_0_SERVER | SP_PROT_TLS1_1_SERVER;

constexpr uint32_t kExigencesServeurTest =
    ASC_REQ_STREAM | ASC_REQ_CONFIDENTIALITY | ASC_REQ_SEQUENCE_DETECT | ASC_REQ_REPLAY_DETECT;  // 0x1001C
// ISC_REQ_MANUAL_CRED_VALIDATION is left out, so the test client has OpenSSL verify the server's
// chain and name.
constexpr uint32_t kExigencesClientTest =
    ISC_REQ_STREAM | ISC_REQ_CONFIDENTIALITY | ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT;  // 0x801C

// A TLS record header is one byte of type, two of version and two of length.
constexpr size_t kTailleEnteteEnregistrement = 5;
constexpr uint32_t kTailleMessageMax = 16384;

// Being noreturn, it can close a chain of status tests without a result being set after it.
[[noreturn]] void LeverEchecTLS(SECURITY_STATUS status) {
  uint32_t code = static_cast<uint32_t>(status);
  throw Exception(Format(SImpossibleSecuriserTLS, code, TexteErreurSecurite(code)));
}

// The index under which an SSL keeps the identity of its current step.
int IndexIdentite() {
  static int index = -1;
  static std::once_flag une;
  // OpenSSL allocates a new index at each request, so one shared allocation is needed: the value
  // stored by EtapeNegociation must be found again by ChoisirCertificatClient, whatever the
  // thread.
  std::call_once(une, [] { index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr); });
  return index;
}

// The length of the whole TLS records at the start of the bytes.
size_t LongueurEnregistrementsComplets(const uint8_t* octets, size_t nombre, bool premierSeulement) {
  size_t position = 0;
  while (nombre - position >= kTailleEnteteEnregistrement) {
    // The body length is stored high byte first: bytes 0x01 and 0x02 give 258, so the record takes
    // 263 bytes with its header.
    size_t longueur = (static_cast<size_t>(octets[position + 3]) << 8) | octets[position + 4];
    // The loop condition guarantees at least 5 bytes here, so the unsigned subtraction cannot
    // wrap. An incomplete body stops the count before its header.
    if (nombre - position - kTailleEnteteEnregistrement < longueur) break;
    position += kTailleEnteteEnregistrement + longueur;
    if (premierSeulement) break;
  }
  return position;
}

// Appends to `destination` without clearing it. An empty memory BIO gives a result of 0 or less,
// which ends the loop.
void ViderBio(BIO* bio, TBytes& destination) {
  char tampon[16384];
  int n;
  while ((n = BIO_read(bio, tampon, sizeof tampon)) > 0) destination.insert(destination.end(), tampon, tampon + n);
}

// The SSPI status of a failed OpenSSL call.
SECURITY_STATUS StatutEchec(ssl_st* ssl) {
  long verification = SSL_get_verify_result(ssl);
  // The newest queued error is read before the queue is emptied; an entry left behind would
  // distort a later SSL_get_error on this thread.
  unsigned long erreur = ERR_peek_last_error();
  ERR_clear_error();
  // The verification result alone does not prove the cause: under SSL_VERIFY_NONE it can hold an
  // error that did not stop the handshake. The reason code must agree before a certificate status
  // is given.
  if (verification != X509_V_OK && ERR_GET_REASON(erreur) == SSL_R_CERTIFICATE_VERIFY_FAILED) {
    switch (verification) {
      case X509_V_ERR_HOSTNAME_MISMATCH:
        return SEC_E_WRONG_PRINCIPAL;
      case X509_V_ERR_CERT_HAS_EXPIRED:
      case X509_V_ERR_CERT_NOT_YET_VALID:
        return SEC_E_CERT_EXPIRED;
      case X509_V_ERR_INVALID_PURPOSE:
        return SEC_E_CERT_WRONG_USAGE;
      case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
      case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
      case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
      case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
      case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
      case X509_V_ERR_CERT_UNTRUSTED:
        return SEC_E_UNTRUSTED_ROOT;
      default:
        return SEC_E_CERT_UNKNOWN;
    }
  }
  if (ERR_GET_LIB(erreur) == ERR_LIB_SSL) {
    switch (ERR_GET_REASON(erreur)) {
      case SSL_R_NO_SHARED_CIPHER:
      case SSL_R_NO_PROTOCOLS_AVAILABLE:
      case SSL_R_UNSUPPORTED_PROTOCOL:
      case SSL_R_WRONG_VERSION_NUMBER:
      case SSL_R_TLSV1_ALERT_PROTOCOL_VERSION:
      case SSL_R_SSLV3_ALERT_HANDSHAKE_FAILURE:
        return SEC_E_ALGORITHM_MISMATCH;
      case SSL_R_DECRYPTION_FAILED_OR_BAD_RECORD_MAC:
        return SEC_E_DECRYPT_FAILURE;
      case SSL_R_SSLV3_ALERT_BAD_CERTIFICATE:
      case SSL_R_TLSV1_ALERT_UNKNOWN_CA:
        return SEC_E_CERT_UNKNOWN;
      default:
        return SEC_E_ILLEGAL_MESSAGE;
    }
  }
  return SEC_E_INTERNAL_ERROR;
}

// The client-certificate callback: the identity of the step decides.
int ChoisirCertificatClient(ssl_st* ssl, X509** certificat, EVP_PKEY** cle) {
  // The identity is read from the SSL rather than from the SSL_CTX because it can be replaced
  // during the handshake. The answer is 1 with a certificate, 0 to go on without one, and negative
  // to suspend the handshake.
  auto* identite = static_cast<TInfoIdentificationTLS*>(SSL_get_ex_data(ssl, IndexIdentite()));
  if (!identite) return 0;
  if (ICertificat* c = identite->Certificat()) {
    PContexteCertificat ctx = c->GetContexteCertificat(false);
    if (ctx && ctx->CleePrivee) {
      // OpenSSL takes over the two references handed back and releases them, so each object gets
      // one more and the certificate context keeps its own.
      X509_up_ref(ctx->Certificat);
      EVP_PKEY_up_ref(ctx->CleePrivee);
      *certificat = ctx->Certificat;
      *cle = ctx->CleePrivee;
      return 1;
    }
    return 0;
  }
  // RenouvelerPourCertificatClient sets this flag when it found no certificate; answering 0 keeps
  // the same question from being raised again.
  if (identite->Exigences() & ISC_REQ_USE_SUPPLIED_CREDS) return 0;
  return -1;  // SEC_I_INCOMPLETE_CREDENTIALS: the caller chooses a certificate
}

// Tests from the oldest version up, so a mask of TLS 1.2 and 1.3 gives TLS 1.2. A gap cannot be
// expressed: TLS 1.0 with 1.2 would let 1.1 in as well.
int VersionMinimale(uint32_t protocoles) {
  if (protocoles & (SP_PROT_TLS1_0_CLIENT | SP_PROT_TLS1_0_SERVER)) return TLS1_VERSION;
  if (protocoles & (SP_PROT_TLS1_1_CLIENT | SP_PROT_TLS1_1_SERVER)) return TLS1_1_VERSION;
  if (protocoles & (SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_2_SERVER)) return TLS1_2_VERSION;
  return TLS1_3_VERSION;
}

// The mirror of VersionMinimale, newest first. The mask must hold at least one known protocol bit,
// since an empty one would give a minimum above the maximum.
int VersionMaximale(uint32_t protocoles) {
  if (protocoles & (SP_PROT_TLS1_3_CLIENT | SP_PROT_TLS1_3_SERVER)) return TLS1_3_VERSION;
  if (protocoles & (SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_2_SERVER)) return TLS1_2_VERSION;
  if (protocoles & (SP_PROT_TLS1_1_CLIENT | SP_PROT_TLS1_1_SERVER)) return TLS1_1_VERSION;
  return TLS1_VERSION;
}

bool EstAdresseIp(const std::string& nom) {
  ASN1_OCTET_STRING* ip = a2i_IPADDRESS(nom.c_str());
  // A host name that does not parse as an address is a normal answer here, so the error it may
  // queue is dropped.
  ERR_clear_error();
  if (!ip) return false;
  ASN1_OCTET_STRING_free(ip);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Identities

TInfoIdentificationTLS::TInfoIdentificationTLS(ICertificat* certificat, uint32_t exigences, uint32_t protocoles)
    : TAvecInterfaces(true), FCertificat(certificat), FExigences(exigences), FProtocoles(protocoles) {}

// Each SSL holds its own reference to the SSL_CTX, so a connection outlives the identity that
// created it.
TInfoIdentificationTLS::~TInfoIdentificationTLS() { SSL_CTX_free(FIdentifiants); }

void TInfoIdentificationTLS::AcquerirIdentifiants(bool client) {
  SSL_CTX* ctx = SSL_CTX_new(client ? TLS_client_method() : TLS_server_method());
  if (!ctx) LeverEchecTLS(StatutEchec(nullptr));
  // Stored before the calls that can raise: the derived constructors call this method, so on an
  // exception the base destructor still runs and frees the SSL_CTX.
  FIdentifiants = ctx;
  // Protocols older than TLS 1.2 need the lowest security level of OpenSSL.
  if (VersionMinimale(FProtocoles) < TLS1_2_VERSION) SSL_CTX_set_security_level(ctx, 0);
  SSL_CTX_set_min_proto_version(ctx, VersionMinimale(FProtocoles));
  SSL_CTX_set_max_proto_version(ctx, VersionMaximale(FProtocoles));
  SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  // Without automatic retry, SSL_read returns to the caller after a record that carries no
  // application data.
  SSL_CTX_clear_mode(ctx, SSL_MODE_AUTO_RETRY);
  // Without read-ahead, OpenSSL takes only the record it needs from the BIO. EtapeNegociation
  // depends on this to get back the bytes that were not used.
  SSL_CTX_set_read_ahead(ctx, 0);

  PContexteCertificat contexte = FCertificat ? FCertificat->GetContexteCertificat(false) : nullptr;
  // A certificate without its private key is refused at creation rather than during a handshake.
  // Having no certificate at all is accepted.
  if (FCertificat && (!contexte || !contexte->CleePrivee)) LeverEchecTLS(SEC_E_NO_CREDENTIALS);
  if (contexte) {
    if (SSL_CTX_use_certificate(ctx, contexte->Certificat) != 1 ||
        SSL_CTX_use_PrivateKey(ctx, contexte->CleePrivee) != 1)
      LeverEchecTLS(SEC_E_NO_CREDENTIALS);
    // The chain goes with the certificate, as the machine's stores complete it.
    TResultatChaine chaine = ConstruireChaineCertificat(contexte->Certificat, contexte->Chaine, true, {});
    // Element 0 is the certificate itself, already installed above, so the chain starts at 1.
    for (size_t i = 1; i < chaine.Elements.size(); ++i) {
      X509* x = chaine.Elements[i];
      if (X509_check_issued(x, x) == X509_V_OK) continue;  // the root stays with the peer
      // SSL_CTX_add1_chain_cert takes its own reference and X509_free gives back the one taken
      // here. A certificate that OpenSSL refuses is left out of the chain without failing the
      // identity.
      X509_up_ref(x);
      if (!SSL_CTX_add1_chain_cert(ctx, x)) ERR_clear_error();
      X509_free(x);
    }
  }
  if (client) {
    SSL_CTX_set_client_cert_cb(ctx, ChoisirCertificatClient);
    if (!(FExigences & ISC_REQ_MANUAL_CRED_VALIDATION)) {
      // The SSL_CTX becomes the owner of the store and frees it.
      SSL_CTX_set_cert_store(ctx, CreerMagasinConfianceTLS());
      // For a client, SSL_VERIFY_PEER makes the handshake fail on a certificate that does not
      // verify; in the other branch the handshake goes on and the check is left to the caller.
      SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    } else {
      SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
    }
  }
  // Errors queued during the setup must not be taken for the failure of the first handshake step.
  ERR_clear_error();
}

// Performs one step of opening or closing, on memory BIOs only. With a null `contexte` it creates
// the SSL and hands it over through `contexteACreer` before the step runs, so the caller owns it
// even when the step fails. The bytes to transmit are appended to `sortie`.
SECURITY_STATUS TInfoIdentificationTLS::EtapeNegociation(ssl_st* contexte, ssl_st** contexteACreer,
                                                         TypeEntreeNegociation* entree, TBytes& sortie) {
  if (!FIdentifiants) return SEC_E_INVALID_HANDLE;
  SSL* ssl = contexte;
  if (!ssl) {
    if (!contexteACreer) return SEC_E_INVALID_HANDLE;
    ssl = SSL_new(FIdentifiants);
    if (!ssl) return SEC_E_INTERNAL_ERROR;
    // The SSL owns both BIOs from here on: the first is what it reads from the peer, the second
    // what it writes.
    SSL_set_bio(ssl, BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
    PreparerContexte(ssl);
    *contexteACreer = ssl;
  }
  // Set again at each step, because the identity may have been renewed since the last one and the
  // certificate callback must see the current one.
  SSL_set_ex_data(ssl, IndexIdentite(), this);

  if (entree) {
    size_t complets = LongueurEnregistrementsComplets(entree->Donnees.data(), entree->Donnees.size(), false);
    // Returns before anything is written to the BIO, so the caller can present the same bytes
    // again with more behind them; feeding a part here would enter it twice.
    if (complets == 0) return SEC_E_INCOMPLETE_MESSAGE;
    BIO_write(SSL_get_rbio(ssl), entree->Donnees.data(), static_cast<int>(complets));
  }

  int resultat;
  // Once the close notification is sent, a step means waiting for the peer's. SSL_shutdown then
  // answers 1 when both have passed, which becomes SEC_E_OK below.
  if (SSL_get_shutdown(ssl) & SSL_SENT_SHUTDOWN)
    resultat = SSL_shutdown(ssl);
  else
    resultat = SSL_do_handshake(ssl);

  SECURITY_STATUS status;
  if (resultat == 1) {
    status = SEC_E_OK;
  } else {
    switch (SSL_get_error(ssl, resultat)) {
      case SSL_ERROR_NONE:
      case SSL_ERROR_WANT_READ:
      case SSL_ERROR_WANT_WRITE:
        status = SEC_I_CONTINUE_NEEDED;
        break;
      // The certificate callback answered a negative value: the handshake is suspended until an
      // identity can decide.
      case SSL_ERROR_WANT_X509_LOOKUP:
        status = SEC_I_INCOMPLETE_CREDENTIALS;
        break;
      case SSL_ERROR_ZERO_RETURN:
        status = SEC_I_CONTEXT_EXPIRED;
        break;
      default:
        status = StatutEchec(ssl);
        break;
    }
  }
  ERR_clear_error();
  ViderBio(SSL_get_wbio(ssl), sortie);
  if (entree) {
    // What OpenSSL did not read, then the incomplete record left aside.
    TBytes extra;
    // The order keeps the stream intact. With records of 37 and 37 bytes and 10 bytes of a third,
    // a handshake that ends on the first record gives an Extra of 37 + 10 = 47 bytes.
    ViderBio(SSL_get_rbio(ssl), extra);
    size_t complets = LongueurEnregistrementsComplets(entree->Donnees.data(), entree->Donnees.size(), false);
    extra.insert(extra.end(), entree->Donnees.begin() + static_cast<std::ptrdiff_t>(complets), entree->Donnees.end());
    entree->AvecExtra = !extra.empty();
    entree->Extra = std::move(extra);
  }
  return status;
}

TInfoIdentificationTLSClient::TInfoIdentificationTLSClient(StringView nomCible, ICertificat* certificat,
                                                           uint32_t exigences, uint32_t protocoles)
    : TInfoIdentificationTLS(certificat, exigences, protocoles), FNomCible(nomCible) {
  AcquerirIdentifiants(true);
}

void TInfoIdentificationTLSClient::PreparerContexte(ssl_st* ssl) {
  SSL_set_connect_state(ssl);
  // With an empty target, neither the server name extension nor a name check is set up.
  if (FNomCible.empty()) return;
  std::string nom = ToUtf8(FNomCible);
  // The server name extension carries host names only, not literal IP addresses.
  if (!EstAdresseIp(nom)) SSL_set_tlsext_host_name(ssl, nom.c_str());
  if (!(Exigences() & ISC_REQ_MANUAL_CRED_VALIDATION)) {
    // An address is compared with the IP entries of the certificate and a host name with its DNS
    // names, hence the two calls.
    if (EstAdresseIp(nom))
      X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), nom.c_str());
    else
      SSL_set1_host(ssl, nom.c_str());
  }
  ERR_clear_error();
}

// Gives the identity to use after the server has asked for a certificate that the current one does
// not have. The target, flags and protocols carry over, so the verification settings stay the
// same.
RefPtr<IInfoIdentificationTLS> TInfoIdentificationTLSClient::RenouvelerPourCertificatClient(ssl_st* contexte) {
  // A null list counts as -1 in sk_X509_NAME_num, so the tests below treat it like an empty one.
  STACK_OF(X509_NAME)* autorites = contexte ? SSL_get_client_CA_list(contexte) : nullptr;
  // This identity has already had its chance, by a certificate or by the flag that says none was
  // found. The message names the first issuer the server accepts, when it sent any.
  if (Certificat() || (Exigences() & ISC_REQ_USE_SUPPLIED_CREDS)) {
    String autorite;
    if (sk_X509_NAME_num(autorites) > 0) {
      TBytes nom;
      unsigned char* der = nullptr;
      // With a null `der`, OpenSSL allocates the buffer, which is why it is released with
      // OPENSSL_free after the copy.
      int n = i2d_X509_NAME(sk_X509_NAME_value(autorites, 0), &der);
      if (n > 0) nom.assign(der, der + n);
      OPENSSL_free(der);
      autorite = NomCertificatEnTexte(X509_ASN_ENCODING, nom, CERT_X500_NAME_STR);
    }
    throw Exception(LoadResString(SCertificatClientIntrouvableTLS) + u" " + autorite);
  }
  RefPtr<ICertificat> choisi;
  if (sk_X509_NAME_num(autorites) > 0) {
    RefPtr<IMagasinCertificats> magasin = OuvrirMagasinCertificats(u"MY", false);
    for (const RefPtr<ICertificat>& c : magasin->GetCertificats()) {
      if (choisi) break;
      PContexteCertificat ctx = c->GetContexteCertificat(false);
      // A certificate is usable only with a private key to sign with and the client authentication
      // usage. The first match in store order wins.
      if (!ctx->CleePrivee || !c->GetUsagesEtendus().Contains(ueAuthentificationClient)) continue;
      // A chain of the certificate reaching one of the accepted issuers.
      TResultatChaine chaine = ConstruireChaineCertificat(ctx->Certificat, ctx->Chaine, true, {});
      // Comparing the issuer of each element covers both cases: a certificate signed directly by
      // an accepted authority matches at element 0, one signed through an intermediate matches
      // further up.
      for (X509* element : chaine.Elements)
        for (int i = 0; i < sk_X509_NAME_num(autorites) && !choisi; ++i)
          if (X509_NAME_cmp(X509_get_issuer_name(element), sk_X509_NAME_value(autorites, i)) == 0) choisi = c;
    }
  }
  if (choisi)
    return New<TInfoIdentificationTLSClient>(FNomCible, choisi->DupliquerCertificat().get(), Exigences(), Protocoles());
  // Nothing suitable was found: the flag makes the certificate callback answer "no certificate"
  // instead of suspending the handshake.
  return New<TInfoIdentificationTLSClient>(FNomCible, nullptr, Exigences() | ISC_REQ_USE_SUPPLIED_CREDS, Protocoles());
}

TInfoIdentificationTLSServeur::TInfoIdentificationTLSServeur(ICertificat* certificat, uint32_t exigences,
                                                             uint32_t protocoles)
    : TInfoIdentificationTLS(certificat, exigences, protocoles) {
  AcquerirIdentifiants(false);
}

void TInfoIdentificationTLSServeur::PreparerContexte(ssl_st* ssl) { SSL_set_accept_state(ssl); }

RefPtr<IInfoIdentificationTLS> TInfoIdentificationTLSServeur::RenouvelerPourCertificatClient(ssl_st*) {
  throw Exception(SCertificatClientCoteServeurTLS);
}

RefPtr<IInfoIdentificationTLS> CreerIdentificationTLSClient(StringView nomCible, bool anciensProtocoles,
                                                            ICertificat* certificat, uint32_t exigences) {
  return New<TInfoIdentificationTLSClient>(nomCible, certificat, exigences,
                                           anciensProtocoles ? kProtocolesClientAnciens : kProtocolesClientModernes);
}

RefPtr<IInfoIdentificationTLS> CreerIdentificationTLSServeur(ICertificat* certificat, bool anciensProtocoles,
                                                             uint32_t exigences) {
  return New<TInfoIdentificationTLSServeur>(certificat, exigences,
                                            anciensProtocoles ? kProtocolesServeurAnciens : kProtocolesServeurModernes);
}

// ---------------------------------------------------------------------------
// Security context

TContexteSecuriteTLS::TContexteSecuriteTLS(IInfoIdentificationTLS* identification)
    : TAvecInterfaces(true), FIdentification(identification) {}

TContexteSecuriteTLS::~TContexteSecuriteTLS() { SupprimerContexte(); }

// Resetting the pointer makes repeated calls harmless, which matters because closing, failing and
// destruction all come here. SSL_free releases the two BIOs as well.
void TContexteSecuriteTLS::SupprimerContexte() {
  if (FContexte) {
    SSL_free(FContexte);
    FContexte = nullptr;
  }
}

void TContexteSecuriteTLS::LeverEtatInattendu() { throw Exception(Format(SEtatContexteTLSInattendu, FEtat)); }

// Leaves FDechiffrees alone, so clear data obtained before the failure can still be extracted. In
// the failed state Demarrer and Chiffrer raise, while Fermer does nothing.
void TContexteSecuriteTLS::Abandonner() {
  FEtat = kEtatTLSEchec;
  SupprimerContexte();
  FRecus.clear();
  FAEnvoyer.clear();
}

void TContexteSecuriteTLS::Demarrer() {
  try {
    // A closed connection may be started again on the same object; a failed one may not.
    if (FEtat != kEtatTLSCree && FEtat != kEtatTLSFerme) LeverEtatInattendu();
    FEtat = kEtatTLSNegociation;
    // The server has nothing to say first: its SSL is created when the first bytes of the client
    // reach EtapeNegociationRecue.
    if (!FIdentification->EstClient()) return;
    TBytes jeton;
    SECURITY_STATUS status = FIdentification->EtapeNegociation(nullptr, &FContexte, nullptr, jeton);
    if (status == SEC_E_OK) {
      FAEnvoyer.insert(FAEnvoyer.end(), jeton.begin(), jeton.end());
      Terminer();
      return;
    }
    if (status != SEC_I_CONTINUE_NEEDED) LeverEchecTLS(status);
    FAEnvoyer.insert(FAEnvoyer.end(), jeton.begin(), jeton.end());
  } catch (...) {
    Abandonner();
    throw;
  }
}

// Called when a step reports SEC_E_OK, whose meaning depends on the state: the end of a
// negotiation, or the end of a closing.
void TContexteSecuriteTLS::Terminer() {
  if (FEtat == kEtatTLSNegociation) {
    if (!FContexte) LeverEchecTLS(SEC_E_INVALID_HANDLE);
    // SecPkgContext_StreamSizes: the record framing of the negotiated suite.
    const SSL_CIPHER* suite = SSL_get_current_cipher(FContexte);
    FTailles.MessageMax = kTailleMessageMax;
    FTailles.NombreTampons = 4;
    if (SSL_version(FContexte) == TLS1_3_VERSION) {
      // TLS 1.3 has the 5-byte header, and behind the data one byte of content type and a 16-byte
      // tag, hence 17.
      FTailles.Entete = 5;
      FTailles.Fin = 17;
      FTailles.TailleBloc = 16;
    } else if (suite && SSL_CIPHER_is_aead(suite)) {
      bool chacha = SSL_CIPHER_get_cipher_nid(suite) == NID_chacha20_poly1305;
      // The TLS 1.2 AES suites of this kind send 8 bytes of nonce after the 5-byte header, hence
      // 13; ChaCha20-Poly1305 sends none.
      FTailles.Entete = chacha ? 5 : 13;
      FTailles.Fin = 16;
      FTailles.TailleBloc = chacha ? 1 : 16;
    } else {
      // For block suites, the 5-byte header is followed by a 16-byte vector, hence 21; the trailer
      // leaves room for the MAC and the padding.
      FTailles.Entete = 21;
      FTailles.Fin = 64 + 16;
      FTailles.TailleBloc = 16;
    }
    FEtat = kEtatTLSEtabli;
  } else if (FEtat == kEtatTLSFermeture) {
    Clore();
  } else {
    LeverEtatInattendu();
  }
}

void TContexteSecuriteTLS::Clore() {
  if (FEtat != kEtatTLSFermeture) LeverEtatInattendu();
  FEtat = kEtatTLSFerme;
  SupprimerContexte();
}

// Accepts any slice of the stream, since a record may arrive in several pieces. False means that
// more bytes from the peer are needed.
bool TContexteSecuriteTLS::DonneesRecues(const TBytes& donnees) {
  try {
    FRecus.insert(FRecus.end(), donnees.begin(), donnees.end());
    return TraiterDonneesRecues();
  } catch (...) {
    Abandonner();
    throw;
  }
}

// The steps call back here while bytes remain, and the state is read again each time: bytes that
// follow the last handshake record in the same delivery are thus deciphered as data.
bool TContexteSecuriteTLS::TraiterDonneesRecues() {
  if (FRecus.empty()) return true;
  if (FEtat == kEtatTLSEtabli) return EtapeDechiffrement();
  return EtapeNegociationRecue();
}

bool TContexteSecuriteTLS::EtapeNegociationRecue() {
  TypeEntreeNegociation entree;
  // A copy, so that FRecus is still whole if the step finds no complete record and returns just
  // below.
  entree.Donnees = FRecus;
  TBytes jeton;
  SECURITY_STATUS status =
      FIdentification->EtapeNegociation(FContexte, FContexte ? nullptr : &FContexte, &entree, jeton);
  if (status == SEC_E_INCOMPLETE_MESSAGE) return false;
  if (entree.AvecExtra)
    FRecus = std::move(entree.Extra);
  else
    FRecus.clear();

  bool resultat;
  if (status == SEC_E_OK) {
    FAEnvoyer.insert(FAEnvoyer.end(), jeton.begin(), jeton.end());
    Terminer();
    resultat = true;
  } else if (status == SEC_I_CONTINUE_NEEDED) {
    // Computed before the token is queued, so the token of this step alone does not make it true.
    resultat = !FAEnvoyer.empty() || !FRecus.empty();
    FAEnvoyer.insert(FAEnvoyer.end(), jeton.begin(), jeton.end());
  } else if (status == SEC_I_CONTEXT_EXPIRED) {
    FAEnvoyer.insert(FAEnvoyer.end(), jeton.begin(), jeton.end());
    // Clore accepts only a closing connection, so a peer that closes during the handshake ends in
    // an exception.
    Clore();
    resultat = true;
  } else if (status == SEC_I_INCOMPLETE_CREDENTIALS) {
    FAEnvoyer.insert(FAEnvoyer.end(), jeton.begin(), jeton.end());
    FIdentification = FIdentification->RenouvelerPourCertificatClient(FContexte);
    return EtapeNegociationRecue();
  } else {
    LeverEchecTLS(status);
  }
  return resultat ? TraiterDonneesRecues() : false;
}

bool TContexteSecuriteTLS::EtapeDechiffrement() {
  // One record at a time, as DecryptMessage; the rest is the extra buffer.
  size_t longueur = LongueurEnregistrementsComplets(FRecus.data(), FRecus.size(), true);
  if (longueur == 0) return false;
  if (!FContexte) LeverEchecTLS(SEC_E_INVALID_HANDLE);
  BIO_write(SSL_get_rbio(FContexte), FRecus.data(), static_cast<int>(longueur));
  // Set aside before the record is read, because that record may change the state and so the way
  // the following bytes must be handled.
  TBytes extra(FRecus.begin() + static_cast<std::ptrdiff_t>(longueur), FRecus.end());

  SECURITY_STATUS status = SEC_E_OK;
  char tampon[16384];
  for (;;) {
    // Reads until OpenSSL asks for more input. A record without application data, such as a
    // session ticket, adds nothing and is not an error.
    int n = SSL_read(FContexte, tampon, sizeof tampon);
    if (n > 0) {
      FDechiffrees.insert(FDechiffrees.end(), tampon, tampon + n);
      continue;
    }
    int erreur = SSL_get_error(FContexte, n);
    if (erreur == SSL_ERROR_WANT_READ || erreur == SSL_ERROR_WANT_WRITE) break;
    // SSL_ERROR_ZERO_RETURN is the peer's close notification; anything else here is a real
    // failure.
    status = erreur == SSL_ERROR_ZERO_RETURN ? SEC_I_CONTEXT_EXPIRED : StatutEchec(FContexte);
    break;
  }
  ERR_clear_error();
  // Answers of the record layer (key updates) go to the peer.
  ViderBio(SSL_get_wbio(FContexte), FAEnvoyer);

  if (status == SEC_I_CONTEXT_EXPIRED) {
    // The peer closed.
    FEtat = kEtatTLSFerme;
    // Bytes behind the close notification are dropped, `extra` included, while data deciphered
    // before it stays available.
    FRecus.clear();
    SupprimerContexte();
    return true;
  }
  if (status != SEC_E_OK) LeverEchecTLS(status);
  // A renegotiation puts the connection back into negotiation, during which Chiffrer raises; the
  // remaining bytes are then treated as handshake input.
  if (SSL_renegotiate_pending(FContexte)) {
    FEtat = kEtatTLSNegociation;
    EtapeRenegociation();
  }
  if (!extra.empty()) {
    FRecus = std::move(extra);
    return TraiterDonneesRecues();
  }
  FRecus.clear();
  return true;
}

void TContexteSecuriteTLS::EtapeRenegociation() {
  TBytes jeton;
  // No input is passed because the record that started the renegotiation is already in the SSL,
  // and no creation pointer because the SSL exists.
  SECURITY_STATUS status = FIdentification->EtapeNegociation(FContexte, nullptr, nullptr, jeton);
  FAEnvoyer.insert(FAEnvoyer.end(), jeton.begin(), jeton.end());
  if (status == SEC_E_OK)
    Terminer();
  else if (status != SEC_I_CONTINUE_NEEDED)
    LeverEchecTLS(status);
}

void TContexteSecuriteTLS::Chiffrer(const TBytes& donnees) {
  try {
    if (FEtat != kEtatTLSEtabli || !FContexte) LeverEtatInattendu();
    const size_t maximum = FTailles.MessageMax ? FTailles.MessageMax : kTailleMessageMax;
    TBytes sortie;
    // One record per piece: 40000 bytes leave as 16384, 16384 and 7232. Empty input produces no
    // record.
    for (size_t position = 0; position < donnees.size(); position += maximum) {
      size_t longueur = std::min(maximum, donnees.size() - position);
      int n = SSL_write(FContexte, donnees.data() + position, static_cast<int>(longueur));
      // The memory BIO takes whatever is written, so a short count is an error and not a reason to
      // retry.
      if (n != static_cast<int>(longueur)) LeverEchecTLS(n > 0 ? SEC_E_INTERNAL_ERROR : StatutEchec(FContexte));
      ViderBio(SSL_get_wbio(FContexte), sortie);
    }
    FAEnvoyer.insert(FAEnvoyer.end(), sortie.begin(), sortie.end());
  } catch (...) {
    Abandonner();
    throw;
  }
}

void TContexteSecuriteTLS::Fermer() {
  // Closing a connection that was not started, is closing, closed or has failed does nothing. One
  // still in negotiation passes this test and is abandoned with an exception just below.
  if (FEtat != kEtatTLSNegociation && FEtat != kEtatTLSEtabli) return;
  try {
    if (FEtat != kEtatTLSEtabli || !FContexte) LeverEtatInattendu();
    FEtat = kEtatTLSFermeture;
    // The shutdown token: the close notification is queued.
    int r = SSL_shutdown(FContexte);
    // A result of 0 is the ordinary case: the notification is queued and the peer's has not
    // arrived yet.
    if (r < 0) {
      int erreur = SSL_get_error(FContexte, r);
      if (erreur != SSL_ERROR_WANT_READ && erreur != SSL_ERROR_WANT_WRITE) LeverEchecTLS(StatutEchec(FContexte));
    }
    ERR_clear_error();
    TBytes jeton;
    // This step collects the queued notification. It answers SEC_E_OK only if the peer's is
    // already there; otherwise the state stays at closing until DonneesRecues brings it and
    // Terminer calls Clore.
    SECURITY_STATUS status = FIdentification->EtapeNegociation(FContexte, nullptr, nullptr, jeton);
    FAEnvoyer.insert(FAEnvoyer.end(), jeton.begin(), jeton.end());
    if (status == SEC_E_OK)
      Clore();
    else if (status != SEC_I_CONTINUE_NEEDED)
      LeverEchecTLS(status);
  } catch (...) {
    Abandonner();
    throw;
  }
}

TBytes TContexteSecuriteTLS::ExtraireDonneesDechiffrees() { return std::exchange(FDechiffrees, TBytes()); }

// Hands over the queue and leaves it empty, so each byte is given out once and must be sent in the
// order received.
TBytes TContexteSecuriteTLS::ExtraireDonneesAEnvoyer() { return std::exchange(FAEnvoyer, TBytes()); }

String TContexteSecuriteTLS::DescriptionConnexion(bool& obsolete) {
  // There is nothing to describe before a server receives its first bytes, nor after closing.
  if (!FContexte) LeverEchecTLS(SEC_E_INVALID_HANDLE);
  const bool client = FIdentification->EstClient();
  uint32_t protocole = 0;
  switch (SSL_version(FContexte)) {
    case TLS1_VERSION:
      protocole = client ? SP_PROT_TLS1_0_CLIENT : SP_PROT_TLS1_0_SERVER;
      break;
    case TLS1_1_VERSION:
      protocole = client ? SP_PROT_TLS1_1_CLIENT : SP_PROT_TLS1_1_SERVER;
      break;
    case TLS1_2_VERSION:
      protocole = client ? SP_PROT_TLS1_2_CLIENT : SP_PROT_TLS1_2_SERVER;
      break;
    case TLS1_3_VERSION:
      protocole = client ? SP_PROT_TLS1_3_CLIENT : SP_PROT_TLS1_3_SERVER;
      break;
    default:
      protocole = static_cast<uint32_t>(SSL_version(FContexte));
      break;
  }
  String texte;
  // These literals are the server and client bits of each version: 0x40 and 0x80 are
  // SP_PROT_TLS1_0_SERVER and SP_PROT_TLS1_0_CLIENT.
  if (protocole == 0x40 || protocole == 0x80) {
    texte = u"TLS 1.0";
    obsolete = true;
  } else if (protocole == 0x100 || protocole == 0x200) {
    texte = u"TLS 1.1";
    obsolete = true;
  } else if (protocole == 0x400 || protocole == 0x800) {
    texte = u"TLS 1.2";
    obsolete = false;
  } else if (protocole == 0x1000 || protocole == 0x2000) {
    texte = u"TLS 1.3";
    obsolete = false;
  } else {
    // An unknown version is shown by its number and reported as obsolete.
    texte = u"0x" + IntToHex(protocole, 8);
    obsolete = true;
  }
  texte += u", ";
  const SSL_CIPHER* suite = SSL_get_current_cipher(FContexte);
  const char* nom = suite ? SSL_CIPHER_standard_name(suite) : nullptr;
  if (!nom) return texte + LoadResString(SSuiteChiffrementInaccessible);
  String nomSuite = FromUtf8(nom);
  if (nomSuite.size() > 64) nomSuite.resize(64);
  // The low 16 bits are the registered suite number, as in "TLS 1.3, TLS_AES_128_GCM_SHA256
  // (0x1301)".
  return texte + nomSuite + u" (0x" + IntToHex(SSL_CIPHER_get_protocol_id(suite) & 0xFFFF, 4) + u")";
}

RefPtr<IContexteSecuriteTLS> CreerContexteSecuriteTLS(IInfoIdentificationTLS* identification) {
  return New<TContexteSecuriteTLS>(identification);
}

// ---------------------------------------------------------------------------
// Certificate checks

void VerifierCertificatServeurTLS(ICertificat* certificat, bool importerCertificatsManquants) {
  if (!certificat) throw Exception(SCertificatIntrouvable);
  if (!certificat->GetUsagesEtendus().Contains(ueAuthentificationServeur)) throw Exception(SCertificatSansRoleServeur);
  if (!certificat->ACleePrivee()) throw Exception(SCertificatSansClePrivee);
  const int64_t maintenant = MaintenantUtcMs();
  const int64_t debut = certificat->GetDebutValidite();
  const int64_t fin = certificat->GetFinValidite();
  // Both ends of the validity period are accepted.
  if (maintenant < debut || maintenant > fin) {
    auto enDate = [](int64_t ms) { return FormaterDateHeure(u"ddddd", UtcMsEnDateTime(ms, false), ParametresDate()); };
    throw Exception(Format(SCertificatValiditeLimitee, enDate(debut), enDate(fin)));
  }

  PContexteCertificat contexte = certificat->GetContexteCertificat(false);
  TResultatChaine chaine = ConstruireChaineCertificat(contexte->Certificat, contexte->Chaine, false, {});
  // The policy's verdict counts: a chain that the machine does not trust fails.
  if (chaine.Erreur != 0)
    throw Exception(Format(SCertificatNeConvientPas, chaine.Erreur, TexteErreurSecurite(chaine.Erreur),
                           u"CertVerifyCertificateChainPolicy"));

  RefPtr<IMagasinCertificats> racines = OuvrirMagasinCertificats(u"ROOT", true);
  RefPtr<IMagasinCertificats> intermediaires = OuvrirMagasinCertificats(u"CA", true);
  const bool administrateur = EstMembreAdministrateurs();
  // The certificate itself is skipped; each issuer above it must be in one of the two stores or be
  // added.
  for (size_t i = 1; i < chaine.Elements.size(); ++i) {
    TValeurEmpreinteSha1 empreinte = EmpreinteSha1Certificat(chaine.Elements[i]);
    if (racines->TrouverParEmpreinte(empreinte.data()) || intermediaires->TrouverParEmpreinte(empreinte.data()))
      continue;
    // Tested before the import option, so a user who is not an administrator gets this message
    // even when importing is allowed.
    if (!administrateur) throw Exception(SCertificatChaineIncompleteNonAdministrateur);
    if (!importerCertificatsManquants) throw Exception(SCertificatChaineIncompleteSansImport);
    X509_up_ref(chaine.Elements[i]);
    RefPtr<ICertificat> manquant = CertificatDepuisContexte(CreerContexteCertificat(chaine.Elements[i]), false);
    // A missing issuer goes to the intermediate store whatever its place in the chain; ROOT is not
    // changed.
    intermediaires->Ajouter(manquant.get(), u"");
  }
}

namespace {

// Moves the bytes each side has to send to the other until a round moves nothing.
void Pomper(IContexteSecuriteTLS* premier, IContexteSecuriteTLS* second) {
  for (;;) {
    bool transfere = false;
    TBytes octets = premier->ExtraireDonneesAEnvoyer();
    if (!octets.empty()) {
      // The result can be ignored: an incomplete record stays in the receiver until a later
      // delivery completes it.
      second->DonneesRecues(octets);
      transfere = true;
    }
    octets = second->ExtraireDonneesAEnvoyer();
    if (!octets.empty()) {
      premier->DonneesRecues(octets);
      transfere = true;
    }
    if (!transfere) return;
  }
}

TBytes OctetsUtf8(StringView texte) {
  std::string s = ToUtf8(texte);
  return TBytes(s.begin(), s.end());
}

String TexteUtf8(const TBytes& octets) {
  return FromUtf8(std::string_view(reinterpret_cast<const char*>(octets.data()), octets.size()));
}

}  // namespace

void TesterEchangeTLS(StringView nomServeur, ICertificat* certificat) {
  RefPtr<IContexteSecuriteTLS> serveur =
      CreerContexteSecuriteTLS(CreerIdentificationTLSServeur(certificat, false, kExigencesServeurTest).get());
  RefPtr<IContexteSecuriteTLS> client =
      CreerContexteSecuriteTLS(CreerIdentificationTLSClient(nomServeur, false, nullptr, kExigencesClientTest).get());
  client->Demarrer();
  // The server must be in negotiation before the client's first bytes arrive, otherwise Terminer
  // would raise at the end of its handshake.
  serveur->Demarrer();
  Pomper(client.get(), serveur.get());

  const String versServeur = u"Coucou serveur !";
  client->Chiffrer(OctetsUtf8(versServeur));
  Pomper(client.get(), serveur.get());
  if (TexteUtf8(serveur->ExtraireDonneesDechiffrees()) != versServeur) throw Exception(SEchangesTLSImpossibles);

  const String versClient = u"Coucou client !";
  serveur->Chiffrer(OctetsUtf8(versClient));
  Pomper(serveur.get(), client.get());
  if (TexteUtf8(client->ExtraireDonneesDechiffrees()) != versClient) throw Exception(SEchangesTLSImpossibles);

  client->Fermer();
  Pomper(client.get(), serveur.get());
  // The client's notification has already closed the server, so this call returns at once.
  serveur->Fermer();
}
