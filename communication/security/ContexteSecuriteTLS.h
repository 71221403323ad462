// TLS without a socket: the caller feeds a security context the bytes received
// from the peer and collects the bytes to send, the deciphered data and the
// state. An identity (client or server) holds the credentials; a context runs
// the handshake, enciphers and deciphers records and shuts the session down.
// The SMTP client uses the client side; the Windows-administration screens and
// the HTTP server configuration check a certificate with
// `VerifierCertificatServeurTLS` and `TesterEchangeTLS` before binding it.
//
// Platform stand-in: OpenSSL 3 over memory BIOs takes the place of SChannel;
// the statuses, states, flags and messages are SChannel's. The credentials
// handle is an SSL_CTX, the security context an SSL. A client checks its
// server's chain against the machine's and the user's "ROOT" stores and the
// system's anchors (and its name against the target name) unless its
// requirements hold ISC_REQ_MANUAL_CRED_VALIDATION, as SChannel does.
//
// A context is used by one thread at a time. Every failure inside `Demarrer`,
// `Fermer`, `Chiffrer` and `DonneesRecues` abandons the context (state 5)
// before the exception goes on.
#pragma once

#include <cstdint>
#include <vector>

#include "communication/security/Certificat.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

struct ssl_st;
struct ssl_ctx_st;
using TBytes = std::vector<uint8_t>;
using SECURITY_STATUS = int32_t;

NV_RESOURCESTRING(SImpossibleSecuriserTLS, u"Impossible de sécuriser l'échange avec TLS (0x%0:8x - %1:s)");
NV_RESOURCESTRING(
    SCertificatClientIntrouvableTLS,
    u"Impossible de trouver un certificat client pour poursuivre l'échange TLS - Autorité de certification :");
NV_RESOURCESTRING(SCertificatClientCoteServeurTLS,
                  u"On ne gère pas encore côté serveur la présence d'un certificat client.");
NV_RESOURCESTRING(SEtatContexteTLSInattendu,
                  u"L'échange ne peut pas être sécurisé avec TLS car le contexte de sécurité SChannel n'est pas dans "
                  u"l'état attendu (%d).");
NV_RESOURCESTRING(SSuiteChiffrementInaccessible,
                  u"Les informations sur la suite de chiffrement ne sont pas accessibles.");
NV_RESOURCESTRING(SCertificatIntrouvable, u"Le certificat est introuvable.");
NV_RESOURCESTRING(
    SCertificatSansRoleServeur,
    u"Le certificat ne convient pas car il n'a pas pour rôle de garantir l'identité d'un serveur distant.");
NV_RESOURCESTRING(SCertificatSansClePrivee, u"Le certificat ne convient pas car il n'y a pas de clé privée associée.");
NV_RESOURCESTRING(SCertificatValiditeLimitee, u"Le certificat n'est valide que du %0:s au %1:s.");
NV_RESOURCESTRING(SCertificatNeConvientPas, u"Le certificat ne convient pas (%2:s, 0x%0:.8x) : %1:s");
NV_RESOURCESTRING(
    SCertificatChaineIncompleteNonAdministrateur,
    u"Le certificat ne convient pas car le certificat racine ou un certificat intermédiaire est manquant. "
    u"Veuillez retenter l'opération en exécutant l'application en tant qu'administrateur Windows.");
// An administrator who did not ask for the missing certificates to be imported.
NV_RESOURCESTRING(SCertificatChaineIncompleteSansImport,
                  u"Le certificat ne convient pas car le certificat racine ou un certificat intermédiaire est manquant "
                  u"dans les magasins de certificats de l'ordinateur. Importez la chaîne de certificats avant de "
                  u"retenter l'opération.");
NV_RESOURCESTRING(SEchangesTLSImpossibles, u"Les échanges de données ne peuvent pas être sécurisés avec ce certificat");

// SSPI statuses.
inline constexpr SECURITY_STATUS SEC_E_OK = 0;
inline constexpr SECURITY_STATUS SEC_I_CONTINUE_NEEDED = 0x00090312;
inline constexpr SECURITY_STATUS SEC_I_CONTEXT_EXPIRED = 0x00090317;
inline constexpr SECURITY_STATUS SEC_I_INCOMPLETE_CREDENTIALS = 0x00090320;
inline constexpr SECURITY_STATUS SEC_I_RENEGOTIATE = 0x00090321;
inline constexpr SECURITY_STATUS SEC_E_INVALID_HANDLE = static_cast<SECURITY_STATUS>(0x80090301u);
inline constexpr SECURITY_STATUS SEC_E_UNSUPPORTED_FUNCTION = static_cast<SECURITY_STATUS>(0x80090302u);
inline constexpr SECURITY_STATUS SEC_E_INTERNAL_ERROR = static_cast<SECURITY_STATUS>(0x80090304u);
inline constexpr SECURITY_STATUS SEC_E_NO_CREDENTIALS = static_cast<SECURITY_STATUS>(0x8009030Eu);
inline constexpr SECURITY_STATUS SEC_E_INCOMPLETE_MESSAGE = static_cast<SECURITY_STATUS>(0x80090318u);
inline constexpr SECURITY_STATUS SEC_E_WRONG_PRINCIPAL = static_cast<SECURITY_STATUS>(0x80090322u);
inline constexpr SECURITY_STATUS SEC_E_UNTRUSTED_ROOT = static_cast<SECURITY_STATUS>(0x80090325u);
inline constexpr SECURITY_STATUS SEC_E_ILLEGAL_MESSAGE = static_cast<SECURITY_STATUS>(0x80090326u);
inline constexpr SECURITY_STATUS SEC_E_CERT_UNKNOWN = static_cast<SECURITY_STATUS>(0x80090327u);
inline constexpr SECURITY_STATUS SEC_E_CERT_EXPIRED = static_cast<SECURITY_STATUS>(0x80090328u);
inline constexpr SECURITY_STATUS SEC_E_DECRYPT_FAILURE = static_cast<SECURITY_STATUS>(0x80090330u);
inline constexpr SECURITY_STATUS SEC_E_ALGORITHM_MISMATCH = static_cast<SECURITY_STATUS>(0x80090331u);
inline constexpr SECURITY_STATUS SEC_E_CERT_WRONG_USAGE = static_cast<SECURITY_STATUS>(0x80090349u);

// Context requirements (client ISC_REQ_*, server ASC_REQ_*).
inline constexpr uint32_t ISC_REQ_REPLAY_DETECT = 0x00000004;
inline constexpr uint32_t ISC_REQ_SEQUENCE_DETECT = 0x00000008;
inline constexpr uint32_t ISC_REQ_CONFIDENTIALITY = 0x00000010;
inline constexpr uint32_t ISC_REQ_USE_SUPPLIED_CREDS = 0x00000080;
inline constexpr uint32_t ISC_REQ_STREAM = 0x00008000;
inline constexpr uint32_t ISC_REQ_MANUAL_CRED_VALIDATION = 0x00080000;
inline constexpr uint32_t ASC_REQ_REPLAY_DETECT = 0x00000004;
inline constexpr uint32_t ASC_REQ_SEQUENCE_DETECT = 0x00000008;
inline constexpr uint32_t ASC_REQ_CONFIDENTIALITY = 0x00000010;
inline constexpr uint32_t ASC_REQ_STREAM = 0x00010000;

// Protocol bits of SChannel.
inline constexpr uint32_t SP_PROT_TLS1_0_SERVER = 0x00000040;
inline constexpr uint32_t SP_PROT_TLS1_0_CLIENT = 0x00000080;
inline constexpr uint32_t SP_PROT_TLS1_1_SERVER = 0x00000100;
inline constexpr uint32_t SP_PROT_TLS1_1_CLIENT = 0x00000200;
inline constexpr uint32_t SP_PROT_TLS1_2_SERVER = 0x00000400;
inline constexpr uint32_t SP_PROT_TLS1_2_CLIENT = 0x00000800;
inline constexpr uint32_t SP_PROT_TLS1_3_SERVER = 0x00001000;
inline constexpr uint32_t SP_PROT_TLS1_3_CLIENT = 0x00002000;

// The states of a context.
inline constexpr uint8_t kEtatTLSCree = 0;
inline constexpr uint8_t kEtatTLSNegociation = 1;
inline constexpr uint8_t kEtatTLSEtabli = 2;
inline constexpr uint8_t kEtatTLSFermeture = 3;
inline constexpr uint8_t kEtatTLSFerme = 4;
inline constexpr uint8_t kEtatTLSEchec = 5;

// The input of a handshake step: the received bytes; what the step did not
// use comes back as the extra bytes (SECBUFFER_EXTRA).
struct TypeEntreeNegociation {
  TBytes Donnees;
  bool AvecExtra = false;
  TBytes Extra;
};

struct IInfoIdentificationTLS : IInterface {
  NV_IID("{881813CB-1752-49AD-9869-CC61351C9A28}", IInterface);
  // One handshake step over `contexte`, or, when it is null, over a context
  // created into `*contexteACreer`. `entree` may be null; the token to send is
  // appended to `sortie`.
  virtual SECURITY_STATUS EtapeNegociation(ssl_st* contexte, ssl_st** contexteACreer, TypeEntreeNegociation* entree,
                                           TBytes& sortie) = 0;
  // The identity to go on with after the server asked for a client certificate.
  virtual RefPtr<IInfoIdentificationTLS> RenouvelerPourCertificatClient(ssl_st* contexte) = 0;
  virtual bool EstClient() = 0;
};

class TInfoIdentificationTLS : public TAvecInterfaces<TObjetInterfacable, IInfoIdentificationTLS> {
  NV_CLASSE(TInfoIdentificationTLS, TObjetInterfacable);

 public:
  ~TInfoIdentificationTLS() override;

  SECURITY_STATUS EtapeNegociation(ssl_st* contexte, ssl_st** contexteACreer, TypeEntreeNegociation* entree,
                                   TBytes& sortie) override;

  ICertificat* Certificat() const { return FCertificat.get(); }
  uint32_t Exigences() const { return FExigences; }
  uint32_t Protocoles() const { return FProtocoles; }

 protected:
  TInfoIdentificationTLS(ICertificat* certificat, uint32_t exigences, uint32_t protocoles);
  // Builds the credentials (AcquireCredentialsHandle); raises on failure.
  void AcquerirIdentifiants(bool client);
  // Prepares a new security context of this side.
  virtual void PreparerContexte(ssl_st* contexte) = 0;

 private:
  RefPtr<ICertificat> FCertificat;
  uint32_t FExigences;
  uint32_t FProtocoles;
  ssl_ctx_st* FIdentifiants = nullptr;  // the credentials handle
};

class TInfoIdentificationTLSClient : public TInfoIdentificationTLS {
  NV_CLASSE(TInfoIdentificationTLSClient, TInfoIdentificationTLS);

 public:
  TInfoIdentificationTLSClient(StringView nomCible, ICertificat* certificat, uint32_t exigences, uint32_t protocoles);

  RefPtr<IInfoIdentificationTLS> RenouvelerPourCertificatClient(ssl_st* contexte) override;
  bool EstClient() override { return true; }
  const String& NomCible() const { return FNomCible; }

 protected:
  void PreparerContexte(ssl_st* contexte) override;

 private:
  String FNomCible;
};

class TInfoIdentificationTLSServeur : public TInfoIdentificationTLS {
  NV_CLASSE(TInfoIdentificationTLSServeur, TInfoIdentificationTLS);

 public:
  TInfoIdentificationTLSServeur(ICertificat* certificat, uint32_t exigences, uint32_t protocoles);

  RefPtr<IInfoIdentificationTLS> RenouvelerPourCertificatClient(ssl_st* contexte) override;
  bool EstClient() override { return false; }

 protected:
  void PreparerContexte(ssl_st* contexte) override;
};

struct IContexteSecuriteTLS : IInterface {
  NV_IID("{72A36F29-B556-4376-A3E3-9ABFB50C8C1F}", IInterface);
  virtual uint8_t GetEtat() = 0;
  virtual void Demarrer() = 0;
  virtual void Fermer() = 0;
  virtual void Abandonner() = 0;
  virtual void Chiffrer(const TBytes& donnees) = 0;
  virtual TBytes ExtraireDonneesDechiffrees() = 0;
  // False when the bytes end inside an incomplete record (they are kept).
  virtual bool DonneesRecues(const TBytes& donnees) = 0;
  virtual TBytes ExtraireDonneesAEnvoyer() = 0;
  // "TLS 1.3, TLS_AES_256_GCM_SHA384 (0x1302)"; obsolete for TLS 1.0, 1.1 and unknown protocols.
  virtual String DescriptionConnexion(bool& obsolete) = 0;
};

// The stream sizes read when the handshake completes (SecPkgContext_StreamSizes).
struct TypeTaillesFluxTLS {
  uint32_t Entete = 0;
  uint32_t Fin = 0;
  uint32_t MessageMax = 0;
  uint32_t NombreTampons = 0;
  uint32_t TailleBloc = 0;
};

class TContexteSecuriteTLS : public TAvecInterfaces<TObjetInterfacable, IContexteSecuriteTLS> {
  NV_CLASSE(TContexteSecuriteTLS, TObjetInterfacable);

 public:
  explicit TContexteSecuriteTLS(IInfoIdentificationTLS* identification);
  ~TContexteSecuriteTLS() override;

  uint8_t GetEtat() override { return FEtat; }
  void Demarrer() override;
  void Fermer() override;
  void Abandonner() override;
  void Chiffrer(const TBytes& donnees) override;
  TBytes ExtraireDonneesDechiffrees() override;
  bool DonneesRecues(const TBytes& donnees) override;
  TBytes ExtraireDonneesAEnvoyer() override;
  String DescriptionConnexion(bool& obsolete) override;

  const TypeTaillesFluxTLS& TaillesFlux() const { return FTailles; }

 private:
  bool TraiterDonneesRecues();
  bool EtapeNegociationRecue();
  bool EtapeDechiffrement();
  void EtapeRenegociation();
  void Terminer();
  void Clore();
  void SupprimerContexte();
  [[noreturn]] void LeverEtatInattendu();

  RefPtr<IInfoIdentificationTLS> FIdentification;
  uint8_t FEtat = kEtatTLSCree;
  ssl_st* FContexte = nullptr;
  TypeTaillesFluxTLS FTailles;
  TBytes FRecus;
  TBytes FAEnvoyer;
  TBytes FDechiffrees;
};

// Protocols: TLS 1.2 and 1.3, or from TLS 1.0 with `anciensProtocoles`.
RefPtr<IInfoIdentificationTLS> CreerIdentificationTLSClient(StringView nomCible, bool anciensProtocoles,
                                                            ICertificat* certificat, uint32_t exigences);
RefPtr<IInfoIdentificationTLS> CreerIdentificationTLSServeur(ICertificat* certificat, bool anciensProtocoles,
                                                             uint32_t exigences);
RefPtr<IContexteSecuriteTLS> CreerContexteSecuriteTLS(IInfoIdentificationTLS* identification);

// Returns when the certificate can serve as a TLS server identity: server
// authentication usage, private key, validity, and a chain that the machine
// trusts, whose intermediates and root are in the machine's "ROOT" or "CA"
// store. Missing ones are added to the machine's "CA" store only when
// `importerCertificatsManquants` is set and the process is an administrator's.
void VerifierCertificatServeurTLS(ICertificat* certificat, bool importerCertificatsManquants = false);
// Runs a whole exchange between a server context on the certificate and a
// client context that expects `nomServeur`; raises when it fails.
void TesterEchangeTLS(StringView nomServeur, ICertificat* certificat);
