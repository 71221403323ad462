// X.509 certificates and certificate stores.
//
// `ICertificat` reads a certificate's names, usages, validity dates and
// thumbprints, reaches its private key to sign, decrypt, sign XML documents
// and set the access rights of the key's container, and uses its public key to
// verify and encrypt. `IMagasinCertificats` is a system store of the current
// user or of the machine ("MY", "ROOT", "CA"...), read and changed live.
//
// Platform stand-in (OpenSSL 3 for CryptoAPI, CNG and the system stores):
// - a certificate context (`TContexteCertificat`) is one certificate with its
//   properties: friendly name, private key, the certificates that came with it
//   (a PKCS#12 or PEM bundle); it is shared by reference count, as Windows
//   contexts are, and never changes once made;
// - a store is a folder `certificates/<CurrentUser|LocalMachine>/<NAME>` under
//   the settings root holding one file per certificate, named after its SHA-1
//   thumbprint: "<THUMBPRINT>.pem" without a key, "<THUMBPRINT>.p12" (PKCS#12,
//   no password) with its private key. Other "*.pem", "*.crt", "*.cer" (PEM or
//   DER) and "*.p12", "*.pfx" files dropped there are read too. Files are
//   enumerated by name. The machine's "ROOT" store also shows, read-only, the
//   trust anchors of the system's OpenSSL, as Windows shows its trusted roots;
// - a private key held by an older CryptoAPI provider is a PKCS#12 key whose
//   bag names a Microsoft CSP (attribute 1.3.6.1.4.1.311.17.1) other than a
//   key storage provider; such a key signs only with SHA-1 and SHA-256 and
//   cannot sign XML, as on Windows. Every other key is a CNG key;
// - names are written and read as CertNameToStr and CertStrToName do; two
//   encoded names are equal when their canonical forms are (case, blanks and
//   string types do not matter).
//
// Serial numbers are given in the certificate's own byte order, least
// significant byte first. A certificate object belongs to one thread at a
// time; contexts may be shared between threads.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

using TBytes = std::vector<uint8_t>;
struct _xmlNode;

NV_RESOURCESTRING(SErreurEmpreinteCertificat,
                  u"Erreur d'évaluation de l'empreinte numérique d'un certificat [0x%0:.8x] : %1:s");
NV_RESOURCESTRING(SErreurInterneCertificat, u"Erreur interne (%2:s, 0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SAlgorithmeHachageAncienneApi,
                  u"L'algorithme de hachage 0x%.8x n'est pas géré par l'ancienne API cryptographque.");
NV_RESOURCESTRING(
    SDroitsCleePriveeImpossibles,
    u"Impossible de modifier les droits du conteneur de la clé privée du certificat importé [0x%0:.8x] : %1:s");
NV_RESOURCESTRING(SEchecAjoutCertificatMagasin,
                  u"Échec de l'ajout d'un certificat dans un magasin de certificats [0x%0:.8x] : %1:s");
NV_RESOURCESTRING(SEchecSuppressionCertificatMagasin,
                  u"Échec de la suppression d'un certificat d'un magasin de certificats [0x%0:.8x] : %1:s");
NV_RESOURCESTRING(SImpossibleOuvrirMagasin,
                  u"Impossible d'ouvrir le magasin de certificats \"%0:s\" [0x%1:.8x] : %2:s");
NV_RESOURCESTRING(SImpossibleChargerCertificat, u"Impossible de charger le certificat [0x%0:.8x] : %1:s");
// A certificate object whose context was handed over (detached or deleted).
NV_RESOURCESTRING(SCertificatSansContexte, u"Le certificat n'est plus disponible : son contexte a été libéré.");

// Encoding types.
inline constexpr uint32_t X509_ASN_ENCODING = 0x00000001;
inline constexpr uint32_t PKCS_7_ASN_ENCODING = 0x00010000;

// String types of names (CertNameToStr, CertStrToName) and their flags.
inline constexpr uint32_t CERT_SIMPLE_NAME_STR = 1;
inline constexpr uint32_t CERT_OID_NAME_STR = 2;
inline constexpr uint32_t CERT_X500_NAME_STR = 3;
inline constexpr uint32_t CERT_NAME_STR_SEMICOLON_FLAG = 0x40000000;
inline constexpr uint32_t CERT_NAME_STR_NO_PLUS_FLAG = 0x20000000;
inline constexpr uint32_t CERT_NAME_STR_NO_QUOTING_FLAG = 0x10000000;
inline constexpr uint32_t CERT_NAME_STR_CRLF_FLAG = 0x08000000;
inline constexpr uint32_t CERT_NAME_STR_COMMA_FLAG = 0x04000000;
inline constexpr uint32_t CERT_NAME_STR_REVERSE_FLAG = 0x02000000;

// Certificate properties (GetPropriete).
inline constexpr uint32_t CERT_SHA1_HASH_PROP_ID = 3;
inline constexpr uint32_t CERT_HASH_PROP_ID = CERT_SHA1_HASH_PROP_ID;
inline constexpr uint32_t CERT_MD5_HASH_PROP_ID = 4;
inline constexpr uint32_t CERT_FRIENDLY_NAME_PROP_ID = 11;
inline constexpr uint32_t CERT_KEY_IDENTIFIER_PROP_ID = 20;
inline constexpr uint32_t CERT_SHA256_HASH_PROP_ID = 107;

// Padding flags: CNG/NCrypt (BCRYPT_PAD_*, NCRYPT_PAD_*) and CryptoAPI.
inline constexpr uint32_t BCRYPT_PAD_NONE = 0x00000001;
inline constexpr uint32_t BCRYPT_PAD_PKCS1 = 0x00000002;
inline constexpr uint32_t BCRYPT_PAD_OAEP = 0x00000004;
inline constexpr uint32_t CRYPT_OAEP = 0x00000040;

// The padding information of OAEP encryption (BCRYPT_OAEP_PADDING_INFO): the
// hash algorithm's name ("SHA1", "SHA256"...) and the label.
struct TypeInfoRemplissageOaep {
  String AlgorithmeHachage = u"SHA1";
  TBytes Etiquette;
};

// Key usages (first byte of the key-usage extension), as a nine-bit set.
NV_ENUM(TypeUsageCle, ucChiffrementSeul, ucSignatureCrl, ucSignatureCrlHorsLigne, ucSignatureCertificat, ucAccordCle,
        ucChiffrementDonnees, ucChiffrementCle, ucNonRepudiation, ucSignatureNumerique);
NV_SET(TypeUsagesCle, TypeUsageCle);
// The set as its 16-bit value (0x006: CRL signing, on line and off line).
uint16_t ValeurUsagesCle(const TypeUsagesCle& usages);

// Enhanced key usages that the system recognises: 1 client authentication,
// 2 server authentication, 4 smart-card logon.
NV_ENUM(TypeUsageEtendu, ueAuthentificationClient, ueAuthentificationServeur, ueConnexionCarteAPuce);
NV_SET(TypeUsagesEtendus, TypeUsageEtendu);
inline constexpr const char* kOidAuthentificationClient = "1.3.6.1.5.5.7.3.2";
inline constexpr const char* kOidAuthentificationServeur = "1.3.6.1.5.5.7.3.1";
inline constexpr const char* kOidConnexionCarteAPuce = "1.3.6.1.4.1.311.20.2.2";

// ---------------------------------------------------------------------------
// Certificate contexts

struct TContexteCertificat;
using PContexteCertificat = TContexteCertificat*;

// One more reference to the same context (CertDuplicateCertificateContext).
PContexteCertificat DupliquerContexteCertificat(PContexteCertificat contexte);
// Drops one reference; null is allowed (CertFreeCertificateContext).
void LibererContexteCertificat(PContexteCertificat contexte);
// The encoded certificate (DER).
TBytes OctetsEncodesContexte(PContexteCertificat contexte);
// The context's OpenSSL certificate (X509*) and private key (EVP_PKEY*, null
// without one), lent for as long as the context lives: the HTTP layer hands
// them to TLS as a client certificate.
void* CertificatOpenSslContexte(PContexteCertificat contexte);
void* CleePriveeOpenSslContexte(PContexteCertificat contexte);

// ---------------------------------------------------------------------------
// Certificates

struct ICertificat : IInterface {
  NV_IID("{4B874E05-3674-4486-A202-ED29CC1A5BA1}", IInterface);
  virtual String GetNomEmetteur(uint32_t typeChaine) = 0;
  virtual String GetNomSujet(uint32_t typeChaine) = 0;
  // The enhanced-key-usage extension only; empty when absent.
  virtual TypeUsagesEtendus GetUsagesEtendus() = 0;
  virtual bool ACleePrivee() = 0;
  // Empty when the certificate has no key-usage extension.
  virtual TypeUsagesCle GetUsagesCle() = 0;
  // Milliseconds since 1601-01-01 UTC.
  virtual int64_t GetDebutValidite() = 0;
  virtual int64_t GetFinValidite() = 0;
  // The SHA-1 thumbprint into a destination of exactly 20 bytes.
  virtual void GetEmpreinteSha1(void* destination, int32_t taille) = 0;
  virtual String GetNomConvivial() = 0;
  // With `detacher` the object forgets the context, whose reference passes to
  // the caller.
  virtual PContexteCertificat GetContexteCertificat(bool detacher) = 0;
  // Empty for a property the certificate does not have.
  virtual TBytes GetPropriete(uint32_t identifiant) = 0;
  virtual void DefinirDroitsCleePrivee(StringView sddl) = 0;
  // `algorithmeHachage`: a CNG algorithm handle (BCRYPT_SHA256_ALG_HANDLE...).
  virtual TBytes Signer(const TBytes& donnees, void* algorithmeHachage) = 0;
  // Signs the <Signature> element `signature` (its SignedInfo holding the
  // references) with the given algorithm URIs; the certificate goes into its
  // KeyInfo.
  virtual void SignerXml(_xmlNode* signature, StringView methodeSignature, StringView methodeCanonicalisation) = 0;
  virtual void VerifierSignature(const TBytes& donnees, const TBytes& signature, void* algorithmeHachage) = 0;
  virtual TBytes ChiffrerCleePublique(const void* donnees, int32_t longueur, const TypeInfoRemplissageOaep* remplissage,
                                      uint32_t indicateursCng, uint32_t indicateursCapi) = 0;
  virtual bool DechiffrerCleePrivee(const void* donnees, int32_t longueur, const TypeInfoRemplissageOaep* remplissage,
                                    uint32_t indicateursNCrypt, uint32_t indicateursCapi, TBytes& resultat) = 0;
  virtual bool EstEmisPar(StringView nomEmetteur, const TBytes& numeroSerie) = 0;
  virtual RefPtr<ICertificat> DupliquerCertificat() = 0;
};

// ---------------------------------------------------------------------------
// Stores

struct TMagasinSysteme;
using HMagasinCertificats = TMagasinSysteme*;

struct IMagasinCertificats : IInterface {
  NV_IID("{EFB255D9-8E5D-4655-94E5-687C46936CA1}", IInterface);
  virtual HMagasinCertificats GetHandle() = 0;
  virtual std::vector<RefPtr<ICertificat>> GetCertificats() = 0;
  // Replaces a certificate with the same thumbprint; answers the added one.
  // With a rights text and a private key, applies the text to the key.
  virtual RefPtr<ICertificat> Ajouter(ICertificat* certificat, StringView droitsSddl) = 0;
  // Deletes the certificate from this store; the object loses its context.
  virtual void Supprimer(ICertificat* certificat) = 0;
  virtual RefPtr<ICertificat> TrouverParEmpreinte(const uint8_t* empreinteSha1) = 0;
  // The first certificate whose subject holds the text (case ignored).
  virtual RefPtr<ICertificat> TrouverParSujet(StringView texte) = 0;
  virtual RefPtr<ICertificat> TrouverParEmetteurEtNumero(StringView nomEmetteur, const TBytes& numeroSerie) = 0;
};

class TCertificat : public TAvecInterfaces<TObjetInterfacable, ICertificat> {
  NV_CLASSE(TCertificat, TObjetInterfacable);

 public:
  // Takes over one reference to `contexte`.
  explicit TCertificat(PContexteCertificat contexte);
  ~TCertificat() override;

  String GetNomEmetteur(uint32_t typeChaine) override;
  String GetNomSujet(uint32_t typeChaine) override;
  TypeUsagesEtendus GetUsagesEtendus() override;
  bool ACleePrivee() override;
  TypeUsagesCle GetUsagesCle() override;
  int64_t GetDebutValidite() override;
  int64_t GetFinValidite() override;
  void GetEmpreinteSha1(void* destination, int32_t taille) override;
  String GetNomConvivial() override;
  PContexteCertificat GetContexteCertificat(bool detacher) override;
  TBytes GetPropriete(uint32_t identifiant) override;
  void DefinirDroitsCleePrivee(StringView sddl) override;
  TBytes Signer(const TBytes& donnees, void* algorithmeHachage) override;
  void SignerXml(_xmlNode* signature, StringView methodeSignature, StringView methodeCanonicalisation) override;
  void VerifierSignature(const TBytes& donnees, const TBytes& signature, void* algorithmeHachage) override;
  TBytes ChiffrerCleePublique(const void* donnees, int32_t longueur, const TypeInfoRemplissageOaep* remplissage,
                              uint32_t indicateursCng, uint32_t indicateursCapi) override;
  bool DechiffrerCleePrivee(const void* donnees, int32_t longueur, const TypeInfoRemplissageOaep* remplissage,
                            uint32_t indicateursNCrypt, uint32_t indicateursCapi, TBytes& resultat) override;
  bool EstEmisPar(StringView nomEmetteur, const TBytes& numeroSerie) override;
  RefPtr<ICertificat> DupliquerCertificat() override;

 private:
  // The context, or "Le certificat n'est plus disponible" once handed over.
  PContexteCertificat Contexte();
  // Acquires the private key on first use; false when there is none.
  bool AcquerirCleePrivee();
  void ExigerCleePrivee();

  PContexteCertificat FContexte;
  bool FCleePriveeAcquise = false;
  bool FCleePriveeDisponible = false;
  bool FCleeCryptoApi = false;
};

class TMagasinCertificats : public TAvecInterfaces<TObjetInterfacable, IMagasinCertificats> {
  NV_CLASSE(TMagasinCertificats, TObjetInterfacable);

 public:
  // Takes over the store handle.
  explicit TMagasinCertificats(HMagasinCertificats handle);
  ~TMagasinCertificats() override;

  HMagasinCertificats GetHandle() override { return FHandle; }
  std::vector<RefPtr<ICertificat>> GetCertificats() override;
  RefPtr<ICertificat> Ajouter(ICertificat* certificat, StringView droitsSddl) override;
  void Supprimer(ICertificat* certificat) override;
  RefPtr<ICertificat> TrouverParEmpreinte(const uint8_t* empreinteSha1) override;
  RefPtr<ICertificat> TrouverParSujet(StringView texte) override;
  RefPtr<ICertificat> TrouverParEmetteurEtNumero(StringView nomEmetteur, const TBytes& numeroSerie) override;

 private:
  HMagasinCertificats FHandle;
};

// ---------------------------------------------------------------------------
// Functions

RefPtr<ICertificat> CertificatDepuisContexte(PContexteCertificat contexte, bool dupliquer);
// An existing system store of the machine or of the current user. The standard
// stores ("MY", "ROOT", "CA", "TRUST", "DISALLOWED", "TRUSTEDPEOPLE",
// "TRUSTEDPUBLISHER", "AUTHROOT", "REMOTE DESKTOP", "WEBHOSTING") always exist;
// another exists once its folder does. Names are not case-sensitive.
RefPtr<IMagasinCertificats> OuvrirMagasinCertificats(StringView nomMagasin, bool machine);
// None for an empty thumbprint (the store is not opened), when the store lacks
// it, or when a required key usage is missing.
RefPtr<ICertificat> TrouverCertificatParEmpreinte(StringView nomMagasin, StringView empreinteHexa,
                                                  const TypeUsagesCle& usagesRequis, bool machine);
// A certificate from its DER bytes (PEM text is accepted too).
RefPtr<ICertificat> CertificatDepuisOctets(const TBytes& octets);
// The certificate of a PKCS#12 file that holds its private key, with the
// other certificates of the file as its chain (as importing a PFX does).
RefPtr<ICertificat> CertificatDepuisPkcs12(const TBytes& octets, StringView motDePasse);

TBytes EncoderNomCertificat(uint32_t typeEncodage, StringView nom, uint32_t typeChaine);
String NomCertificatEnTexte(uint32_t typeEncodage, const TBytes& nomEncode, uint32_t typeChaine);

// Serial numbers, least significant byte first: a given serial longer than
// the certificate's never matches; a shorter one is extended with zero bytes
// at its high-order end.
bool NumeroSerieCorrespond(const TBytes& numeroCertificat, const TBytes& numeroDonne);
