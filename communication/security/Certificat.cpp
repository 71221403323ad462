/*
 * Keeps X.509 certificates and their keys in folders of files and offers them through a
 * Windows-style interface built on OpenSSL. A store file is read into a counted context, which a
 * TCertificat then holds and uses for names, properties, signatures, RSA encryption and XML
 * signing. A TMagasinCertificats rereads its folder at each search, so there is no cached list to
 * keep in step. Chain building gathers roots and intermediates from the same stores and turns
 * OpenSSL's verdict into a Windows code. OpenSSL's error queue is cleared along the way, so that
 * an old error is not taken for a new one.
 */
#include "communication/security/Certificat.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <xmlsec/app.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>

#include "communication/security/CertificatInterne.h"
#include "communication/security/ExceptionChiffrement.h"
#include "communication/security/Hachage.h"
#include "communication/security/I_DroitsWindows.h"
#include "communication/security/PlateformeBCrypt.h"
#include "foundation/system/NVPath.h"
#include "serialisation/documents/EcritureFichierSure.h"
#include "foundation/objects/ErreursWindows.h"
#include "foundation/texts/Hexa.h"
#include "platform/core/Format.h"
#include "platform/locale/Locale.h"
#include "platform/system/SettingsRoot.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// OpenSSL ownership

struct LibererBio {
  void operator()(BIO* b) const { BIO_free(b); }
};
struct LibererX509 {
  void operator()(X509* x) const { X509_free(x); }
};
struct LibererCle {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct LibererNom {
  void operator()(X509_NAME* n) const { X509_NAME_free(n); }
};
struct LibererPkcs12 {
  void operator()(PKCS12* p) const { PKCS12_free(p); }
};
struct LibererCtxCle {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct LibererCtxDigest {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using BioPtr = std::unique_ptr<BIO, LibererBio>;
using X509Ptr = std::unique_ptr<X509, LibererX509>;
using ClePtr = std::unique_ptr<EVP_PKEY, LibererCle>;
using NomPtr = std::unique_ptr<X509_NAME, LibererNom>;
using Pkcs12Ptr = std::unique_ptr<PKCS12, LibererPkcs12>;
using CtxClePtr = std::unique_ptr<EVP_PKEY_CTX, LibererCtxCle>;
using CtxDigestPtr = std::unique_ptr<EVP_MD_CTX, LibererCtxDigest>;

// The BIO reads the caller's bytes in place without copying them, so the buffer must outlive it.
BioPtr BioLecture(const void* octets, size_t nombre) {
  return BioPtr(BIO_new_mem_buf(octets, static_cast<int>(nombre)));
}

// Copies the bytes out, since the memory belongs to the BIO and goes with it; a zero or negative
// length gives an empty result.
TBytes ContenuBio(BIO* bio) {
  char* donnees = nullptr;
  long n = BIO_get_mem_data(bio, &donnees);
  return TBytes(reinterpret_cast<uint8_t*>(donnees), reinterpret_cast<uint8_t*>(donnees) + (n > 0 ? n : 0));
}

// Given a null pointer, i2d_X509 allocates the buffer itself, hence the OPENSSL_free. A
// certificate that cannot be encoded gives empty bytes.
TBytes EnDer(const X509* certificat) {
  unsigned char* der = nullptr;
  int n = i2d_X509(certificat, &der);
  if (n <= 0) return {};
  TBytes r(der, der + n);
  OPENSSL_free(der);
  return r;
}

// ---------------------------------------------------------------------------
// Texts of the codes

struct TypeTexteCode {
  uint32_t Code;
  const char16_t* Texte;
};

// Searched in order by TexteErreurSecurite; a code that is not listed falls through to
// TexteErreurCryptographique.
const TypeTexteCode kTextesSecurite[] = {
    {0x80092004u, u"Impossible de trouver l'objet ou la propriété"},
    {0x8009310Bu, u"ASN1 : valeur de balise incorrecte rencontrée"},
    {0x80092023u, u"La chaîne X.500 spécifiée n'est pas valide"},
    {0x80090016u, u"Le jeu de clés n'existe pas"},
    {0x80070057u, u"Paramètre incorrect"},
    {0x80090027u, u"Le paramètre est incorrect"},
    {0x800B0101u,
     u"Un certificat nécessaire n'est pas dans sa période de validité lors de la vérification par rapport à "
     u"l'horloge système en cours ou à l'horodatage dans le fichier signé"},
    {0x800B0109u,
     u"Une chaîne de certificats a été traitée mais s'est terminée par un certificat racine qui n'est pas "
     u"approuvé par le fournisseur d'approbation"},
    {0x800B010Au,
     u"Une chaîne de certificats n'a pas pu être construite vers une autorité de certification racine "
     u"approuvée"},
    {0x800B010Bu, u"Échec de la vérification d'approbation générique"},
    {0x800B010Fu, u"Le nom commun du certificat ne correspond pas à la valeur transmise"},
    {0x800B0110u, u"Le certificat n'est pas valide pour l'utilisation demandée"},
    {0x80096004u, u"La signature du certificat n'a pas pu être vérifiée"},
    {0x80096019u, u"Les contraintes de base du certificat ne sont pas valides ou sont manquantes"},
    {0x80092010u, u"Le certificat a été révoqué par son émetteur"},
    {0x80090302u, u"La fonction demandée n'est pas prise en charge"},
    {0x80090304u, u"L'autorité de sécurité locale ne peut pas être contactée"},
    {0x8009030Eu, u"Aucune information d'identification n'est disponible dans le package de sécurité"},
    {0x8009030Fu, u"Le message ou la signature fourni pour la vérification a été altéré"},
    {0x80090318u, u"Le message fourni est incomplet. La signature n'a pas été vérifiée"},
    {0x80090322u, u"Le nom principal de la cible est incorrect"},
    {0x80090325u, u"La chaîne de certificats a été émise par une autorité qui n'est pas approuvée"},
    {0x80090326u, u"Le message reçu était inattendu ou formaté de façon incorrecte"},
    {0x80090327u, u"Une erreur inconnue s'est produite lors du traitement du certificat"},
    {0x80090328u, u"Le certificat reçu a expiré"},
    {0x80090330u, u"Les données spécifiées n'ont pas pu être déchiffrées"},
    {0x80090331u, u"Le client et le serveur ne peuvent pas communiquer car ils ne possèdent pas d'algorithme commun"},
    {0x80090349u, u"Le certificat reçu de l'ordinateur distant n'est pas valide pour l'utilisation demandée"},
};

// ---------------------------------------------------------------------------
// Names

struct TypeCleNom {
  const char* Oid;
  const char16_t* Cle;
};

// Used in both directions: CleDeOid writes the key of an OID and ObjetDeCle finds the OID of a
// key. The spelling kept here is therefore the one written out, while spellings accepted only on
// reading belong in kAutresCles.
const TypeCleNom kClesX500[] = {
    {"2.5.4.3", u"CN"},
    {"2.5.4.7", u"L"},
    {"2.5.4.10", u"O"},
    {"2.5.4.11", u"OU"},
    {"1.2.840.113549.1.9.1", u"E"},
    {"2.5.4.6", u"C"},
    {"2.5.4.8", u"S"},
    {"2.5.4.9", u"STREET"},
    {"2.5.4.12", u"T"},
    {"2.5.4.42", u"G"},
    {"2.5.4.43", u"I"},
    {"2.5.4.4", u"SN"},
    {"0.9.2342.19200300.100.1.25", u"DC"},
    {"2.5.4.5", u"SERIALNUMBER"},
    {"2.5.4.17", u"PostalCode"},
    {"2.5.4.13", u"Description"},
    {"2.5.4.18", u"POBox"},
    {"2.5.4.20", u"Phone"},
    {"2.5.4.24", u"X21Address"},
    {"2.5.4.46", u"dnQualifier"},
};
// Other spellings read by CertStrToName.
const TypeCleNom kAutresCles[] = {{"1.2.840.113549.1.9.1", u"Email"}, {"2.5.4.8", u"ST"}};

std::string TexteOid(const ASN1_OBJECT* objet) {
  char tampon[128];
  // The last argument asks for the dotted number rather than a name. OBJ_obj2txt returns the full
  // length even when the text was cut, so the length is capped below at the 127 characters the
  // buffer can hold.
  int n = OBJ_obj2txt(tampon, sizeof tampon, objet, 1);
  return n > 0 ? std::string(tampon, std::min<size_t>(static_cast<size_t>(n), sizeof tampon - 1)) : std::string();
}

// The CERT_OID_NAME_STR form gives the bare number. In the other forms an attribute outside the
// table is written with a prefix, as in OID.1.2.3, which ObjetDeCle strips again on reading.
String CleDeOid(const std::string& oid, uint32_t format) {
  if (format == CERT_OID_NAME_STR) return FromUtf8(oid);
  for (const TypeCleNom& c : kClesX500)
    if (oid == c.Oid) return c.Cle;
  return u"OID." + FromUtf8(oid);
}

// When TexteEnNom reads the text back, it would trim edge spaces and split the value at a
// separator, so such values are quoted. An empty value stays bare.
bool DoitEtreCite(StringView v) {
  if (v.empty()) return false;
  if (v.front() == u' ' || v.back() == u' ') return true;
  return v.find_first_of(u",+=\"\n<>#;") != StringView::npos;
}

String ValeurEntree(const X509_NAME_ENTRY* entree) {
  const ASN1_STRING* donnees = X509_NAME_ENTRY_get_data(entree);
  unsigned char* utf8 = nullptr;
  // Converts whatever string type the certificate used; a negative result means the value has no
  // UTF-8 form. OpenSSL allocates the buffer, so it is freed here.
  int n = ASN1_STRING_to_UTF8(&utf8, donnees);
  if (n >= 0) {
    String r = FromUtf8(std::string_view(reinterpret_cast<char*>(utf8), static_cast<size_t>(n)));
    OPENSSL_free(utf8);
    return r;
  }
  ERR_clear_error();
  // Not a string: "#" and the hexadecimal of its bytes.
  const unsigned char* brut = ASN1_STRING_get0_data(donnees);
  return u"#" + OctetsEnHexa(brut, static_cast<size_t>(ASN1_STRING_length(donnees)));
}

// Works in two passes: entries are first gathered by RDN, then written with one separator between
// RDNs and another between the attributes of one RDN. When both separator flags are set, the
// semicolon wins. CERT_SIMPLE_NAME_STR writes the values without their keys.
String NomEnTexte(const X509_NAME* nom, uint32_t typeChaine) {
  const uint32_t format = typeChaine & 0xFFFF;
  String separateur = u", ";
  if (typeChaine & CERT_NAME_STR_SEMICOLON_FLAG)
    separateur = u"; ";
  else if (typeChaine & CERT_NAME_STR_CRLF_FLAG)
    separateur = u"\r\n";
  // Without plus signs the attributes of one RDN are joined just like separate RDNs, so the
  // grouping can no longer be read back from the text.
  const String separateurMulti = (typeChaine & CERT_NAME_STR_NO_PLUS_FLAG) ? separateur : String(u" + ");

  // Entries grouped by RDN, in encoded order.
  std::vector<std::vector<const X509_NAME_ENTRY*>> rdns;
  int dernierEnsemble = -1;
  for (int i = 0; i < X509_NAME_entry_count(nom); ++i) {
    const X509_NAME_ENTRY* e = X509_NAME_get_entry(nom, i);
    int ensemble = X509_NAME_ENTRY_set(e);
    // X509_NAME_ENTRY_set gives the number of the RDN an entry belongs to; a change of number
    // opens a new group.
    if (rdns.empty() || ensemble != dernierEnsemble) rdns.emplace_back();
    rdns.back().push_back(e);
    dernierEnsemble = ensemble;
  }
  // Reversing the groups, and not the entries, keeps the attributes of a multi-valued RDN in their
  // own order.
  if (typeChaine & CERT_NAME_STR_REVERSE_FLAG) std::reverse(rdns.begin(), rdns.end());

  String r;
  for (size_t i = 0; i < rdns.size(); ++i) {
    if (i > 0) r += separateur;
    for (size_t j = 0; j < rdns[i].size(); ++j) {
      if (j > 0) r += separateurMulti;
      const X509_NAME_ENTRY* e = rdns[i][j];
      String valeur = ValeurEntree(e);
      // A quote inside the value is doubled and the whole is put in quotes: a"b is written "a""b".
      if (!(typeChaine & CERT_NAME_STR_NO_QUOTING_FLAG) && DoitEtreCite(valeur)) {
        String cite = u"\"";
        for (char16_t c : valeur) {
          if (c == u'"') cite += u'"';
          cite += c;
        }
        valeur = cite + u"\"";
      }
      if (format != CERT_SIMPLE_NAME_STR) r += CleDeOid(TexteOid(X509_NAME_ENTRY_get_object(e)), format) + u"=";
      r += valeur;
    }
  }
  return r;
}

[[noreturn]] void LeverNomInvalide() {
  throw Exception(Format(SImpossibleObtenirNomCertificat, kCodeNomX500Invalide,
                         TexteErreurSecurite(kCodeNomX500Invalide), u"CertStrToName"));
}

// Tries the keys of the table, then the other spellings, then a dotted number with or without the
// OID. prefix. Case does not matter, as both sides are upper-cased. The caller frees the object
// returned; null means the key is unknown.
ASN1_OBJECT* ObjetDeCle(StringView cle) {
  String c = UpperCase(cle);
  for (const TypeCleNom& k : kClesX500)
    if (c == UpperCase(k.Cle)) return OBJ_txt2obj(k.Oid, 1);
  for (const TypeCleNom& k : kAutresCles)
    if (c == UpperCase(k.Cle)) return OBJ_txt2obj(k.Oid, 1);
  if (c.size() > 4 && c.substr(0, 4) == u"OID.") c.erase(0, 4);
  if (c.empty() || !(c[0] >= u'0' && c[0] <= u'9')) return nullptr;
  for (char16_t ch : c)
    if (!((ch >= u'0' && ch <= u'9') || ch == u'.')) return nullptr;
  return OBJ_txt2obj(ToUtf8(c).c_str(), 1);
}

bool EstImprimable(const std::string& v) {
  for (unsigned char c : v) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              std::strchr(" '()+,-./:=?", c) != nullptr;
    // strchr also finds the terminating zero of its own list, so a zero byte would pass without
    // the explicit test.
    if (!ok || c == 0) return false;
  }
  return true;
}

// Adds one attribute at the end of the name, and raises when the key is unknown or OpenSSL refuses
// the value. With memeRdn the entry joins the RDN of the previous one, which OpenSSL expresses as
// -1; 0 opens a new RDN.
void AjouterEntree(X509_NAME* nom, StringView cle, StringView valeur, bool memeRdn) {
  ASN1_OBJECT* objet = ObjetDeCle(cle);
  if (!objet) LeverNomInvalide();
  std::string v = ToUtf8(valeur);
  std::string oid = TexteOid(objet);
  // Chooses the string type: e-mail addresses and domain components are IA5String, the country and
  // values made only of printable characters are PrintableString, and the rest is given to OpenSSL
  // as UTF-8. O=Atelier is thus a PrintableString, while the accents of O=Société send it down the
  // UTF-8 branch.
  int type = MBSTRING_UTF8;
  if (oid == "2.5.4.6" || (EstImprimable(v) && oid != "1.2.840.113549.1.9.1" && oid != "0.9.2342.19200300.100.1.25"))
    type = V_ASN1_PRINTABLESTRING;
  else if (oid == "1.2.840.113549.1.9.1" || oid == "0.9.2342.19200300.100.1.25")
    type = V_ASN1_IA5STRING;
  int ok;
  if (type == MBSTRING_UTF8)
    ok = X509_NAME_add_entry_by_OBJ(nom, objet, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(v.data()),
                                    static_cast<int>(v.size()), -1, memeRdn ? -1 : 0);
  else {
    X509_NAME_ENTRY* e = X509_NAME_ENTRY_create_by_OBJ(
        nullptr, objet, type, reinterpret_cast<const unsigned char*>(v.data()), static_cast<int>(v.size()));
    ok = e && X509_NAME_add_entry(nom, e, -1, memeRdn ? -1 : 0);
    // X509_NAME_add_entry stores a copy, so the entry is freed after a success too; freeing null
    // does nothing.
    X509_NAME_ENTRY_free(e);
  }
  ASN1_OBJECT_free(objet);
  if (!ok) {
    ERR_clear_error();
    LeverNomInvalide();
  }
}

// CertStrToName: "CN=nom, O=\"a, b\" + OU=c; C=FR".
NomPtr TexteEnNom(StringView texte, uint32_t typeChaine) {
  // Parses the whole text into elements first and builds the name only afterwards, so that a
  // reversed order can be applied in between. An empty text gives an empty name; malformed text
  // raises through LeverNomInvalide.
  NomPtr nom(X509_NAME_new());
  // With no separator flag, commas and semicolons both separate. A flag narrows this to its own
  // characters, the semicolon flag being tested first.
  auto estSeparateur = [&](char16_t c) {
    if (typeChaine & CERT_NAME_STR_SEMICOLON_FLAG) return c == u';';
    if (typeChaine & CERT_NAME_STR_COMMA_FLAG) return c == u',';
    if (typeChaine & CERT_NAME_STR_CRLF_FLAG) return c == u'\r' || c == u'\n';
    return c == u',' || c == u';';
  };
  // When plus signs do not separate, a + is an ordinary character of an unquoted value.
  const bool plusSepare = !(typeChaine & CERT_NAME_STR_NO_PLUS_FLAG);
  struct Element {
    String Cle, Valeur;
    // True when the element belongs to the same RDN as the one before it.
    bool MemeRdn;
  };
  std::vector<Element> elements;
  size_t i = 0;
  auto sauterBlancs = [&] {
    while (i < texte.size() && (texte[i] == u' ' || texte[i] == u'\t')) ++i;
  };
  bool memeRdn = false;
  sauterBlancs();
  while (i < texte.size()) {
    size_t egal = texte.find(u'=', i);
    if (egal == StringView::npos) LeverNomInvalide();
    String cle(texte.substr(i, egal - i));
    while (!cle.empty() && cle.back() == u' ') cle.pop_back();
    i = egal + 1;
    sauterBlancs();
    String valeur;
    // A quoted value may hold separators and edge spaces. Two quotes in a row stand for one and a
    // single quote ends the value, so "x""y" is read as x"y. A value whose closing quote is absent
    // is refused.
    if (i < texte.size() && texte[i] == u'"') {
      ++i;
      bool ferme = false;
      while (i < texte.size()) {
        if (texte[i] == u'"') {
          if (i + 1 < texte.size() && texte[i + 1] == u'"') {
            valeur += u'"';
            i += 2;
            continue;
          }
          ++i;
          ferme = true;
          break;
        }
        valeur += texte[i++];
      }
      if (!ferme) LeverNomInvalide();
      sauterBlancs();
    } else {
      while (i < texte.size() && !estSeparateur(texte[i]) && !(plusSepare && texte[i] == u'+')) valeur += texte[i++];
      while (!valeur.empty() && valeur.back() == u' ') valeur.pop_back();
    }
    elements.push_back({cle, valeur, memeRdn});
    if (i >= texte.size()) break;
    // After a value only a plus sign, a separator or the end may come, so stray text behind a
    // closing quote is refused. The character read here also decides whether the next element
    // shares the RDN.
    char16_t sep = texte[i];
    if (plusSepare && sep == u'+')
      memeRdn = true;
    else if (estSeparateur(sep))
      memeRdn = false;
    else
      LeverNomInvalide();
    // In the CRLF form both \r and \n are separators; the loop that follows swallows the rest of
    // the line break, so that it counts as one.
    ++i;
    while (i < texte.size() && (estSeparateur(texte[i]) && (typeChaine & CERT_NAME_STR_CRLF_FLAG))) ++i;
    sauterBlancs();
    if (i >= texte.size()) LeverNomInvalide();  // a separator with nothing after it
  }
  if (typeChaine & CERT_NAME_STR_REVERSE_FLAG) {
    // Reverse the RDNs, keeping the attributes of each RDN in their order.
    std::vector<std::vector<Element>> rdns;
    for (const Element& e : elements) {
      if (!e.MemeRdn || rdns.empty()) rdns.emplace_back();
      rdns.back().push_back(e);
    }
    // The elements are rebuilt RDN by RDN from the last to the first, and k > 0 restores the flag:
    // the first attribute opens its RDN, the others join it. CN=a, O=b + OU=c becomes O=b + OU=c,
    // CN=a.
    elements.clear();
    for (auto it = rdns.rbegin(); it != rdns.rend(); ++it)
      for (size_t k = 0; k < it->size(); ++k) elements.push_back({(*it)[k].Cle, (*it)[k].Valeur, k > 0});
  }
  for (const Element& e : elements) AjouterEntree(nom.get(), e.Cle, e.Valeur, e.MemeRdn);
  return nom;
}

TBytes NomEnOctets(const X509_NAME* nom) {
  unsigned char* der = nullptr;
  int n = i2d_X509_NAME(nom, &der);
  if (n <= 0) return {};
  TBytes r(der, der + n);
  OPENSSL_free(der);
  return r;
}

// Null when the bytes do not decode as a DER name, so the result must be tested before use.
NomPtr OctetsEnNom(const TBytes& octets) {
  const unsigned char* p = octets.data();
  return NomPtr(d2i_X509_NAME(nullptr, &p, static_cast<long>(octets.size())));
}

// The serial number as CryptoAPI keeps it: the content bytes of the INTEGER,
// least significant first.
TBytes NumeroSerieInverse(const X509* certificat) {
  const ASN1_INTEGER* serie = X509_get0_serialNumber(certificat);
  unsigned char* der = nullptr;
  int n = i2d_ASN1_INTEGER(serie, &der);
  TBytes r;
  // In DER a tag and a length stand before the content, and ASN1_get_object moves p past them. 02
  // 03 00 A1 B2 leaves 00 A1 B2, which becomes B2 A1 00 once reversed. The sign byte 00 is kept;
  // NumeroSerieCorrespond allows for it.
  if (n > 2) {
    const unsigned char* p = der;
    long longueur = 0;
    int tag = 0, classe = 0;
    int ret = ASN1_get_object(&p, &longueur, &tag, &classe, n);
    if (!(ret & 0x80) && longueur > 0) r.assign(p, p + longueur);
  }
  OPENSSL_free(der);
  std::reverse(r.begin(), r.end());
  return r;
}

// ---------------------------------------------------------------------------
// Store files

// The system's trust anchors, read once from OpenSSL's default bundle.
struct TRacinesSysteme {
  std::vector<X509*> Certificats;
  ~TRacinesSysteme() {
    for (X509* x : Certificats) X509_free(x);
  }
};

// Loads the bundle on the first call, and call_once makes other threads wait for it. A bundle that
// cannot be opened leaves the list empty for the rest of the process. The static list keeps its
// references, so a user must take its own, as ContextesDuMagasin does.
const std::vector<X509*>& RacinesSysteme() {
  static TRacinesSysteme racines;
  static std::once_flag une;
  std::call_once(une, [] {
    BioPtr bio(BIO_new_file(X509_get_default_cert_file(), "r"));
    if (!bio) {
      ERR_clear_error();
      return;
    }
    while (X509* x = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) racines.Certificats.push_back(x);
    // Reading on after the last certificate leaves an error in the queue; that is the normal end
    // of the loop.
    ERR_clear_error();
  });
  return racines.Certificats;
}

bool LireFichier(const fs::path& chemin, TBytes& contenu) {
  std::ifstream f(chemin, std::ios::binary);
  if (!f) return false;
  contenu.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

String Minuscules(StringView s) { return LowerCase(s); }

// A provider name that is not one of the CNG ones marks a key of the older CryptoAPI, for which
// TCertificat accepts fewer algorithms. When no name is given, the key is not treated as such.
bool EstCspCryptoApi(const std::string& csp) {
  return !csp.empty() && csp.find("Key Storage Provider") == std::string::npos &&
         csp.find("Platform Crypto Provider") == std::string::npos;
}

// The CSP name of the key bag of a PKCS#12, empty when none is named.
std::string NomCspPkcs12(PKCS12* p12, const char* motDePasse) {
  // Goes through the safes of the file until one names a CSP on a key bag. Encrypted safes are
  // opened with the file's password, and a safe that cannot be unpacked is skipped. Failures give
  // an empty name rather than an error, because the name only sets a flag of the context.
  std::string csp;
  STACK_OF(PKCS7)* safes = PKCS12_unpack_authsafes(p12);
  if (!safes) {
    ERR_clear_error();
    return csp;
  }
  for (int i = 0; i < sk_PKCS7_num(safes) && csp.empty(); ++i) {
    PKCS7* p7 = sk_PKCS7_value(safes, i);
    STACK_OF(PKCS12_SAFEBAG)* sacs = nullptr;
    if (PKCS7_type_is_data(p7))
      sacs = PKCS12_unpack_p7data(p7);
    else if (PKCS7_type_is_encrypted(p7))
      sacs = PKCS12_unpack_p7encdata(p7, motDePasse, motDePasse ? -1 : 0);
    if (!sacs) continue;
    for (int j = 0; j < sk_PKCS12_SAFEBAG_num(sacs); ++j) {
      const PKCS12_SAFEBAG* sac = sk_PKCS12_SAFEBAG_value(sacs, j);
      int nid = PKCS12_SAFEBAG_get_nid(sac);
      if (nid != NID_keyBag && nid != NID_pkcs8ShroudedKeyBag) continue;
      const ASN1_TYPE* attr = PKCS12_SAFEBAG_get0_attr(sac, NID_ms_csp_name);
      // The name is stored as a BMPString, two bytes per character, hence the conversion.
      if (attr && attr->type == V_ASN1_BMPSTRING) {
        char* utf8 = OPENSSL_uni2utf8(attr->value.bmpstring->data, attr->value.bmpstring->length);
        if (utf8) {
          csp = utf8;
          OPENSSL_free(utf8);
        }
      }
    }
    sk_PKCS12_SAFEBAG_pop_free(sacs, PKCS12_SAFEBAG_free);
  }
  sk_PKCS7_pop_free(safes, PKCS7_free);
  ERR_clear_error();
  return csp;
}

// Older PKCS#12 files (RC2, 3DES) need the legacy algorithms, loaded once
// beside the default ones for the rest of the process.
struct TFournisseurHerite {
  OSSL_PROVIDER* Fournisseur = nullptr;
  ~TFournisseurHerite() {
    if (Fournisseur) OSSL_PROVIDER_unload(Fournisseur);
  }
};

void ChargerFournisseurHerite() {
  static TFournisseurHerite herite;
  static std::once_flag une;
  std::call_once(une, [] {
    // The last argument keeps OpenSSL's automatic loading of its default provider, which loading
    // one by hand would otherwise turn off. If the legacy module is absent the program goes on,
    // and files that need it fail when they are parsed.
    herite.Fournisseur = OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
    ERR_clear_error();
  });
}

// Returns a context that owns the certificate, its key and the other certificates. Null covers
// malformed bytes, a wrong password and a file without a certificate alike, so the caller cannot
// tell them apart.
PContexteCertificat ContexteDepuisPkcs12(const TBytes& octets, const char* motDePasse) {
  ChargerFournisseurHerite();
  BioPtr bio = BioLecture(octets.data(), octets.size());
  Pkcs12Ptr p12(d2i_PKCS12_bio(bio.get(), nullptr));
  if (!p12) return nullptr;
  EVP_PKEY* cle = nullptr;
  X509* certificat = nullptr;
  STACK_OF(X509)* autres = nullptr;
  if (!PKCS12_parse(p12.get(), motDePasse, &cle, &certificat, &autres) || !certificat) {
    // Parsing may succeed without finding a certificate, and the key or the other certificates may
    // then be set, so all three are freed.
    EVP_PKEY_free(cle);
    X509_free(certificat);
    sk_X509_pop_free(autres, X509_free);
    return nullptr;
  }
  PContexteCertificat c = CreerContexteCertificat(certificat, cle);
  // The references move into Chaine, so afterwards only the stack itself is freed. A null stack
  // counts as -1 elements and the loop does not run.
  for (int i = 0; i < sk_X509_num(autres); ++i) c->Chaine.push_back(sk_X509_value(autres, i));
  sk_X509_free(autres);
  int longueur = 0;
  if (const unsigned char* alias = X509_alias_get0(certificat, &longueur))
    c->NomConvivial = FromUtf8(std::string_view(reinterpret_cast<const char*>(alias), static_cast<size_t>(longueur)));
  // The flag describes the key, so the CSP name is looked up only when there is one.
  c->CleeCryptoApi = cle && EstCspCryptoApi(NomCspPkcs12(p12.get(), motDePasse));
  return c;
}

PContexteCertificat ContexteDepuisPemOuDer(const TBytes& octets) {
  // The marker may stand behind leading text, so it is searched for anywhere in the bytes; sizeof
  // less one leaves out the terminating zero of the literal. Bytes without a marker are read as
  // DER.
  static const char kDebutPem[] = "-----BEGIN";
  auto debut = std::search(octets.begin(), octets.end(), kDebutPem, kDebutPem + sizeof kDebutPem - 1);
  if (debut == octets.end()) {
    const unsigned char* p = octets.data();
    X509* x = d2i_X509(nullptr, &p, static_cast<long>(octets.size()));
    return x ? CreerContexteCertificat(x) : nullptr;
  }
  BioPtr bio = BioLecture(octets.data(), octets.size());
  // The AUX reader also takes the friendly name that EncoderFichierMagasin puts in the PEM block.
  // The first certificate is the main one and those after it go to the chain, so their order in
  // the file matters.
  X509* certificat = PEM_read_bio_X509_AUX(bio.get(), nullptr, nullptr, nullptr);
  if (!certificat) return nullptr;
  PContexteCertificat c = CreerContexteCertificat(certificat);
  while (X509* x = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) c->Chaine.push_back(x);
  ERR_clear_error();
  int longueur = 0;
  if (const unsigned char* alias = X509_alias_get0(certificat, &longueur))
    c->NomConvivial = FromUtf8(std::string_view(reinterpret_cast<const char*>(alias), static_cast<size_t>(longueur)));
  // A private key in the same file belongs to the certificate when it matches.
  BioPtr bioCle = BioLecture(octets.data(), octets.size());
  // bioCle starts again from the beginning, because the first BIO was used up looking for
  // certificates and the key may stand before them.
  if (EVP_PKEY* cle = PEM_read_bio_PrivateKey(bioCle.get(), nullptr, nullptr, nullptr)) {
    // A key that does not match is freed, and the certificate is still returned without one.
    if (X509_check_private_key(certificat, cle) == 1)
      c->CleePrivee = cle;
    else
      EVP_PKEY_free(cle);
  }
  ERR_clear_error();
  return c;
}

PContexteCertificat ChargerFichierMagasin(const fs::path& chemin) {
  // The extension picks the reader, and files with other extensions are passed over. PKCS#12 files
  // are opened without a password, as EncoderFichierMagasin writes them. The path is noted in the
  // context because deletion and key rights act on that file.
  String extension = Minuscules(chemin.extension().u16string());
  if (extension != u".pem" && extension != u".crt" && extension != u".cer" && extension != u".p12" &&
      extension != u".pfx")
    return nullptr;
  TBytes contenu;
  if (!LireFichier(chemin, contenu)) return nullptr;
  PContexteCertificat c = (extension == u".p12" || extension == u".pfx") ? ContexteDepuisPkcs12(contenu, nullptr)
                                                                         : ContexteDepuisPemOuDer(contenu);
  ERR_clear_error();
  if (c) c->Fichier = chemin;
  return c;
}

// The store file of a context: PEM without a key, PKCS#12 with it.
bool EncoderFichierMagasin(const TContexteCertificat& c, TBytes& contenu) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!c.CleePrivee) {
    // The name is set on a copy, since the context and its certificate may be shared and must not
    // change while being saved.
    X509Ptr copie(X509_dup(c.Certificat));
    if (!copie) return false;
    std::string nom = ToUtf8(c.NomConvivial);
    if (!nom.empty())
      X509_alias_set1(copie.get(), reinterpret_cast<const unsigned char*>(nom.data()), static_cast<int>(nom.size()));
    if (!PEM_write_bio_X509_AUX(bio.get(), copie.get())) return false;
    for (X509* x : c.Chaine)
      if (!PEM_write_bio_X509(bio.get(), x)) return false;
    contenu = ContenuBio(bio.get());
    return true;
  }
  // Plain bags, no password and no MAC: the folder's rights protect the file.
  std::string nom = ToUtf8(c.NomConvivial);
  // The certificate's own key identifier when it came with one, else its thumbprint.
  unsigned char idCle[EVP_MAX_MD_SIZE];
  // The same identifier goes on the certificate bag and on the key bag; this is how PKCS#12 pairs
  // the two.
  unsigned int longueurId = 0;
  int longueurIdExistant = 0;
  if (const unsigned char* id = X509_keyid_get0(c.Certificat, &longueurIdExistant);
      id && longueurIdExistant > 0 && longueurIdExistant <= EVP_MAX_MD_SIZE) {
    std::memcpy(idCle, id, static_cast<size_t>(longueurIdExistant));
    longueurId = static_cast<unsigned int>(longueurIdExistant);
  } else {
    X509_digest(c.Certificat, EVP_sha1(), idCle, &longueurId);
  }
  STACK_OF(PKCS12_SAFEBAG)* sacsCertificats = nullptr;
  STACK_OF(PKCS12_SAFEBAG)* sacsCles = nullptr;
  STACK_OF(PKCS7)* safes = nullptr;
  bool ok = false;
  // Runs once. A break takes any failure to the common cleanup below with ok still false.
  do {
    // PKCS12_add_cert already copies the identifier and the name the certificate carries.
    PKCS12_SAFEBAG* sac = PKCS12_add_cert(&sacsCertificats, c.Certificat);
    if (!sac) break;
    if (!PKCS12_SAFEBAG_get0_attr(sac, NID_localKeyID) &&
        !PKCS12_add_localkeyid(sac, idCle, static_cast<int>(longueurId)))
      break;
    if (!nom.empty() && !PKCS12_SAFEBAG_get0_attr(sac, NID_friendlyName) &&
        !PKCS12_add_friendlyname_utf8(sac, nom.c_str(), -1))
      break;
    bool chaineOk = true;
    for (X509* x : c.Chaine) chaineOk = chaineOk && PKCS12_add_cert(&sacsCertificats, x);
    if (!chaineOk) break;
    // The -1 asks for an unencrypted key bag; the -1 given to PKCS12_add_safe does the same for
    // each safe.
    PKCS12_SAFEBAG* sacCle = PKCS12_add_key(&sacsCles, c.CleePrivee, 0, 0, -1, nullptr);
    if (!sacCle || !PKCS12_add_localkeyid(sacCle, idCle, static_cast<int>(longueurId))) break;
    if (!nom.empty() && !PKCS12_add_friendlyname_utf8(sacCle, nom.c_str(), -1)) break;
    // Naming a CryptoAPI provider here is what lets NomCspPkcs12 and EstCspCryptoApi set
    // CleeCryptoApi again when the file is read back.
    if (c.CleeCryptoApi && !PKCS12_add_CSPName_asc(sacCle, "Microsoft Enhanced RSA and AES Cryptographic Provider", -1))
      break;
    if (!PKCS12_add_safe(&safes, sacsCertificats, -1, 0, nullptr)) break;
    if (!PKCS12_add_safe(&safes, sacsCles, -1, 0, nullptr)) break;
    Pkcs12Ptr p12(PKCS12_add_safes(safes, 0));
    if (!p12 || !i2d_PKCS12_bio(bio.get(), p12.get())) break;
    ok = true;
  } while (false);
  // Packing copies the bags into the safes and the safes into the file structure, so all three
  // stacks are freed whatever the outcome.
  sk_PKCS12_SAFEBAG_pop_free(sacsCertificats, PKCS12_SAFEBAG_free);
  sk_PKCS12_SAFEBAG_pop_free(sacsCles, PKCS12_SAFEBAG_free);
  sk_PKCS7_pop_free(safes, PKCS7_free);
  if (ok) contenu = ContenuBio(bio.get());
  ERR_clear_error();
  return ok;
}

// Writes the file whole or not at all, readable by its owner only (it may hold a key).
DWORD EcrireFichierAtomique(const fs::path& chemin, const TBytes& contenu) {
  try {
    ::EcrireFichierAtomique(CheminDepuisNatif(chemin.string()), contenu.data(), contenu.size(), true);
    return ERROR_SUCCESS;
  } catch (const EStreamError&) {
    // Turns the writer's exception into a Windows code. If no last error was set, access denied is
    // returned, so that a failed write is not reported as a success.
    DWORD erreur = GetLastError();
    return erreur != ERROR_SUCCESS ? erreur : ERROR_ACCESS_DENIED;
  }
}

// OuvrirMagasinCertificats creates the folder of these stores when it is absent. The names are in
// capitals because they are compared with the upper-cased name.
const char16_t* const kMagasinsStandard[] = {
    u"MY",       u"ROOT",           u"CA",        u"TRUST", u"DISALLOWED", u"TRUSTEDPEOPLE", u"TRUSTEDPUBLISHER",
    u"AUTHROOT", u"REMOTE DESKTOP", u"WEBHOSTING"};

// The name becomes a folder name in DossierMagasin, so separators, control characters, . and ..
// are refused and the path stays one level below its parent.
bool NomMagasinValide(StringView nom) {
  if (nom.empty() || nom == u"." || nom == u"..") return false;
  for (char16_t c : nom)
    if (c == u'/' || c == u'\\' || c < u' ') return false;
  return true;
}

// Each certificate gets a reference of its own before its context is released, so the result
// outlives the contexts. The caller ends with LibererCertificats.
std::vector<X509*> CertificatsMagasin(StringView nom, bool machine) {
  TMagasinSysteme m{UpperCase(nom), machine, DossierMagasin(nom, machine)};
  std::vector<X509*> r;
  for (PContexteCertificat c : ContextesDuMagasin(m)) {
    X509_up_ref(c->Certificat);
    r.push_back(c->Certificat);
    LibererContexteCertificat(c);
  }
  return r;
}

void LibererCertificats(std::vector<X509*>& certificats) {
  for (X509* x : certificats) X509_free(x);
  certificats.clear();
}

// The context of a certificate object, or "not available".
PContexteCertificat ContexteDe(ICertificat* certificat) {
  // The pointer is borrowed from the object and must not be released.
  return certificat ? certificat->GetContexteCertificat(false) : nullptr;
}

int64_t TempsEnMs(const ASN1_TIME* t) {
  std::tm tm{};
  if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return 0;
  int64_t secondes = static_cast<int64_t>(timegm(&tm));
  // Counts from 1 January 1601: the constant is the number of seconds between that date and 1970.
  // Midnight on 1 January 1970 gives 11644473600000. A null or unreadable date has already
  // returned 0.
  return (secondes + 11644473600LL) * 1000;
}

// The hash algorithm of a CNG handle, by its name.
String NomAlgorithmeHachage(void* algorithme) {
  // These values are CNG pseudo-handles, constants that name an algorithm without an open
  // provider, so they are resolved before any property is queried.
  switch (reinterpret_cast<uintptr_t>(algorithme)) {
    case 0x21:
      return u"MD5";
    case 0x31:
      return u"SHA1";
    case 0x41:
      return u"SHA256";
    case 0x51:
      return u"SHA384";
    default:
      break;
  }
  // Two calls: the first asks for the size in bytes, the second fills the text. The terminating
  // zero is part of the size and is dropped at the end. An unreadable name gives an empty text,
  // which DigestDeNom turns into null.
  ULONG taille = 0;
  if (!NT_SUCCESS(BCryptGetProperty(algorithme, BCRYPT_ALGORITHM_NAME, nullptr, 0, &taille, 0)) || taille < 2)
    return {};
  String nom(taille / 2, u'\0');
  if (!NT_SUCCESS(BCryptGetProperty(algorithme, BCRYPT_ALGORITHM_NAME, reinterpret_cast<PUCHAR>(nom.data()), taille,
                                    &taille, 0)))
    return {};
  while (!nom.empty() && nom.back() == u'\0') nom.pop_back();
  return nom;
}

const EVP_MD* DigestDeNom(StringView nom) {
  String n = UpperCase(nom);
  if (n == u"MD5") return EVP_md5();
  if (n == u"SHA1") return EVP_sha1();
  if (n == u"SHA256") return EVP_sha256();
  if (n == u"SHA384") return EVP_sha384();
  if (n == u"SHA512") return EVP_sha512();
  return nullptr;
}

// ECDSA signatures cross the interface as CNG writes them: r then s, each on
// the key's size.
TBytes DerEnP1363(const TBytes& der, int tailleCle) {
  const unsigned char* p = der.data();
  ECDSA_SIG* sig = d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(der.size()));
  if (!sig) return {};
  const BIGNUM* r = nullptr;
  const BIGNUM* s = nullptr;
  ECDSA_SIG_get0(sig, &r, &s);
  // DER drops leading zeros, so r and s vary in length. Padding each to tailleCle gives a fixed
  // size, 64 bytes for a 256-bit curve.
  TBytes sortie(static_cast<size_t>(2 * tailleCle));
  BN_bn2binpad(r, sortie.data(), tailleCle);
  BN_bn2binpad(s, sortie.data() + tailleCle, tailleCle);
  ECDSA_SIG_free(sig);
  return sortie;
}

// The inverse of DerEnP1363. Empty or odd-sized input cannot be two equal halves and gives empty
// bytes, which VerifierSignature refuses.
TBytes P1363EnDer(const TBytes& brut) {
  if (brut.empty() || brut.size() % 2) return {};
  size_t moitie = brut.size() / 2;
  ECDSA_SIG* sig = ECDSA_SIG_new();
  BIGNUM* r = BN_bin2bn(brut.data(), static_cast<int>(moitie), nullptr);
  BIGNUM* s = BN_bin2bn(brut.data() + moitie, static_cast<int>(moitie), nullptr);
  // ECDSA_SIG_set0 takes over both numbers, so only sig is freed afterwards.
  ECDSA_SIG_set0(sig, r, s);
  unsigned char* der = nullptr;
  int n = i2d_ECDSA_SIG(sig, &der);
  TBytes sortie;
  if (n > 0) sortie.assign(der, der + n);
  OPENSSL_free(der);
  ECDSA_SIG_free(sig);
  return sortie;
}

// Rounded up to whole bytes: 256 bits give 32, 521 bits give 66.
int TailleCoordonneeEc(EVP_PKEY* cle) { return (EVP_PKEY_get_bits(cle) + 7) / 8; }

}  // namespace

// ---------------------------------------------------------------------------
// Shared with the TLS unit

TContexteCertificat::~TContexteCertificat() {
  // The OpenSSL free functions accept null, so a context without a key needs no test.
  X509_free(Certificat);
  EVP_PKEY_free(CleePrivee);
  for (X509* x : Chaine) X509_free(x);
}

// Takes over the caller's references to the certificate and the key; whoever wants to keep one
// must take another first, as ContextesDuMagasin does for the system roots.
PContexteCertificat CreerContexteCertificat(X509* certificat, EVP_PKEY* cle) {
  auto* c = new TContexteCertificat;
  c->Certificat = certificat;
  c->CleePrivee = cle;
  return c;
}

String TexteErreurSecurite(uint32_t code) {
  for (const TypeTexteCode& t : kTextesSecurite)
    if (t.Code == code) return t.Texte;
  return TexteErreurCryptographique(code);
}

// Upper-casing the name makes my and MY the same folder on a case-sensitive file system.
fs::path DossierMagasin(StringView nom, bool machine) {
  return SettingsAreaFolder(SettingsArea::CertificateStores) / (machine ? "LocalMachine" : "CurrentUser") /
         fs::path(ToUtf8(UpperCase(nom)));
}

// Reads the store from disk at each call and hands the contexts to the caller, who must release
// each one or give it to a TCertificat. Files that do not load are left out. A missing folder sets
// ec and gives no files, without an exception.
std::vector<PContexteCertificat> ContextesDuMagasin(const TMagasinSysteme& magasin) {
  std::vector<fs::path> fichiers;
  std::error_code ec;
  for (fs::directory_iterator it(magasin.Dossier, ec), fin; !ec && it != fin; it.increment(ec))
    if (it->is_regular_file(ec)) fichiers.push_back(it->path());
  // The order of a directory listing is not defined; sorting makes a search that keeps the first
  // match return the same certificate each time.
  std::sort(fichiers.begin(), fichiers.end());
  std::vector<PContexteCertificat> r;
  for (const fs::path& f : fichiers)
    if (PContexteCertificat c = ChargerFichierMagasin(f)) r.push_back(c);
  // The system roots come after the files, so a stored copy of the same root is found first. They
  // have no file, and RacineSysteme is what lets Ajouter and Supprimer tell them apart.
  if (magasin.Machine && magasin.Nom == u"ROOT") {
    for (X509* x : RacinesSysteme()) {
      X509_up_ref(x);
      PContexteCertificat c = CreerContexteCertificat(x);
      c->RacineSysteme = true;
      r.push_back(c);
    }
  }
  return r;
}

TValeurEmpreinteSha1 EmpreinteSha1Certificat(const X509* certificat) {
  TValeurEmpreinteSha1 r{};
  unsigned int n = 0;
  unsigned char tampon[EVP_MAX_MD_SIZE];
  // A failed digest leaves the result all zero instead of raising.
  if (X509_digest(certificat, EVP_sha1(), tampon, &n) && n == r.size()) std::memcpy(r.data(), tampon, r.size());
  return r;
}

TResultatChaine::~TResultatChaine() {
  for (X509* x : Elements) X509_free(x);
}

// Several OpenSSL errors share one Windows code, so the exact cause is lost here. An error without
// a case of its own gives the general failure code.
uint32_t CodeErreurVerification(int erreur) {
  switch (erreur) {
    case X509_V_OK:
      return 0;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
      return 0x800B010Au;  // CERT_E_CHAINING
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
    case X509_V_ERR_CERT_REJECTED:
      return 0x800B0109u;  // CERT_E_UNTRUSTEDROOT
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return 0x800B0101u;  // CERT_E_EXPIRED
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
    case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
      return 0x80096004u;  // TRUST_E_CERT_SIGNATURE
    case X509_V_ERR_INVALID_PURPOSE:
      return 0x800B0110u;  // CERT_E_WRONG_USAGE
    case X509_V_ERR_HOSTNAME_MISMATCH:
      return 0x800B010Fu;  // CERT_E_CN_NO_MATCH
    case X509_V_ERR_CERT_REVOKED:
      return 0x80092010u;  // CRYPT_E_REVOKED
    case X509_V_ERR_INVALID_CA:
    case X509_V_ERR_PATH_LENGTH_EXCEEDED:
      return 0x80096019u;  // TRUST_E_BASIC_CONSTRAINTS
    default:
      return 0x800B010Bu;  // TRUST_E_FAIL
  }
}

namespace {

// The caller frees the store. X509_STORE_add_cert takes a reference of its own, so each local list
// can be released at once.
X509_STORE* MagasinRacines(bool avecMagasinsUtilisateur, bool avecIntermediaires) {
  X509_STORE* store = X509_STORE_new();
  auto ajouter = [&](StringView nom, bool machine) {
    std::vector<X509*> certificats = CertificatsMagasin(nom, machine);
    for (X509* x : certificats) X509_STORE_add_cert(store, x);
    LibererCertificats(certificats);
  };
  ajouter(u"ROOT", true);
  if (avecMagasinsUtilisateur) ajouter(u"ROOT", false);
  // Only CreerMagasinConfianceTLS asks for this; ConstruireChaineCertificat passes its
  // intermediates separately from the store.
  if (avecIntermediaires) {
    ajouter(u"CA", true);
    if (avecMagasinsUtilisateur) ajouter(u"CA", false);
  }
  ERR_clear_error();  // duplicates are refused silently
  return store;
}

}  // namespace

TResultatChaine ConstruireChaineCertificat(X509* certificat, const std::vector<X509*>& supplementaires,
                                           bool avecMagasinsUtilisateur, StringView nomHote) {
  // The chain OpenSSL built is kept even when verification fails, so the elements and the error
  // are both available. Erreur is 0 on success and a Windows code otherwise.
  TResultatChaine resultat;
  X509_STORE* store = MagasinRacines(avecMagasinsUtilisateur, false);
  STACK_OF(X509)* nonFiables = sk_X509_new_null();
  std::vector<X509*> intermediaires = CertificatsMagasin(u"CA", true);
  std::vector<X509*> personnels = CertificatsMagasin(u"MY", true);
  if (avecMagasinsUtilisateur) {
    for (X509* x : CertificatsMagasin(u"CA", false)) intermediaires.push_back(x);
  }
  // sk_X509_push takes no reference, so the two local vectors and supplementaires must keep the
  // certificates alive until the verification is over.
  for (X509* x : intermediaires) sk_X509_push(nonFiables, x);
  for (X509* x : personnels) sk_X509_push(nonFiables, x);
  for (X509* x : supplementaires) sk_X509_push(nonFiables, x);

  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  if (ctx && X509_STORE_CTX_init(ctx, store, certificat, nonFiables)) {
    // Without a host name no name check is made. With one, a mismatch comes out as a verification
    // error like the others.
    if (!nomHote.empty()) {
      std::string hote = ToUtf8(nomHote);
      X509_VERIFY_PARAM_set1_host(X509_STORE_CTX_get0_param(ctx), hote.c_str(), hote.size());
    }
    int ok = X509_verify_cert(ctx);
    resultat.Erreur = ok == 1 ? 0 : CodeErreurVerification(X509_STORE_CTX_get_error(ctx));
    // The get1 form returns references of its own, which move to Elements; only the stack is then
    // freed.
    if (STACK_OF(X509)* chaine = X509_STORE_CTX_get1_chain(ctx)) {
      for (int i = 0; i < sk_X509_num(chaine); ++i) resultat.Elements.push_back(sk_X509_value(chaine, i));
      sk_X509_free(chaine);
    }
  } else {
    resultat.Erreur = 0x800B010Bu;
  }
  // If no chain was obtained the certificate alone takes its place, with a reference of its own,
  // so Elements holds at least one entry.
  if (resultat.Elements.empty()) {
    X509_up_ref(certificat);
    resultat.Elements.push_back(certificat);
  }
  // The verification context goes first because it points to the stack, the certificates and the
  // store released after it.
  X509_STORE_CTX_free(ctx);
  sk_X509_free(nonFiables);
  LibererCertificats(intermediaires);
  LibererCertificats(personnels);
  X509_STORE_free(store);
  ERR_clear_error();
  return resultat;
}

X509_STORE* CreerMagasinConfianceTLS() { return MagasinRacines(true, true); }

const EVP_MD* MethodeHachage(void* algorithmeHachage) { return DigestDeNom(NomAlgorithmeHachage(algorithmeHachage)); }

// ---------------------------------------------------------------------------
// Contexts

PContexteCertificat DupliquerContexteCertificat(PContexteCertificat contexte) {
  // Relaxed order is enough, since the caller already holds a reference that keeps the context
  // alive. Null passes through unchanged.
  if (contexte) contexte->References.fetch_add(1, std::memory_order_relaxed);
  return contexte;
}

void LibererContexteCertificat(PContexteCertificat contexte) {
  // Acquire-release order makes what the other owners wrote visible to the thread that deletes the
  // context.
  if (contexte && contexte->References.fetch_sub(1, std::memory_order_acq_rel) == 1) delete contexte;
}

TBytes OctetsEncodesContexte(PContexteCertificat contexte) { return contexte ? EnDer(contexte->Certificat) : TBytes(); }

// Both pointers are borrowed: the context keeps ownership, and they are valid only while it lives.
void* CertificatOpenSslContexte(PContexteCertificat contexte) { return contexte ? contexte->Certificat : nullptr; }
void* CleePriveeOpenSslContexte(PContexteCertificat contexte) { return contexte ? contexte->CleePrivee : nullptr; }

uint16_t ValeurUsagesCle(const TypeUsagesCle& usages) {
  // The first byte is the low one: 80 then 01 gives 0x0180.
  return static_cast<uint16_t>(usages.Bytes()[0] | (usages.Bytes()[1] << 8));
}

// Both numbers have their least significant byte first, so bytes absent from the end of the given
// one count as leading zeros. B2 A1 matches a certificate's B2 A1 00. A number longer than the
// certificate's does not match, even if the extra bytes are zero.
bool NumeroSerieCorrespond(const TBytes& numeroCertificat, const TBytes& numeroDonne) {
  if (numeroDonne.size() > numeroCertificat.size()) return false;
  for (size_t i = 0; i < numeroCertificat.size(); ++i) {
    uint8_t donne = i < numeroDonne.size() ? numeroDonne[i] : 0;
    if (donne != numeroCertificat[i]) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TCertificat

TCertificat::TCertificat(PContexteCertificat contexte) : TAvecInterfaces(true), FContexte(contexte) {}

TCertificat::~TCertificat() { LibererContexteCertificat(FContexte); }

// The methods that need the context get it here, so an object whose context was detached raises
// instead of using a null pointer.
PContexteCertificat TCertificat::Contexte() {
  if (!FContexte) throw Exception(SCertificatSansContexte);
  return FContexte;
}

String TCertificat::GetNomEmetteur(uint32_t typeChaine) {
  return NomEnTexte(X509_get_issuer_name(Contexte()->Certificat), typeChaine);
}

String TCertificat::GetNomSujet(uint32_t typeChaine) {
  return NomEnTexte(X509_get_subject_name(Contexte()->Certificat), typeChaine);
}

TypeUsagesEtendus TCertificat::GetUsagesEtendus() {
  TypeUsagesEtendus r;
  auto* usages =
      static_cast<EXTENDED_KEY_USAGE*>(X509_get_ext_d2i(Contexte()->Certificat, NID_ext_key_usage, nullptr, nullptr));
  // An absent or undecodable extension gives an empty set; it is not read as permission for every
  // usage.
  if (!usages) {
    ERR_clear_error();
    return r;
  }
  // An OID other than the three tested is passed over, so the set may be empty even when the
  // extension exists.
  for (int i = 0; i < sk_ASN1_OBJECT_num(usages); ++i) {
    std::string oid = TexteOid(sk_ASN1_OBJECT_value(usages, i));
    if (oid == kOidAuthentificationClient)
      r.Include(ueAuthentificationClient);
    else if (oid == kOidAuthentificationServeur)
      r.Include(ueAuthentificationServeur);
    else if (oid == kOidConnexionCarteAPuce)
      r.Include(ueConnexionCarteAPuce);
  }
  sk_ASN1_OBJECT_pop_free(usages, ASN1_OBJECT_free);
  return r;
}

bool TCertificat::AcquerirCleePrivee() {
  // The answer is worked out once and kept, so a key added to the context afterwards would not be
  // seen.
  if (!FCleePriveeAcquise) {
    FCleePriveeAcquise = true;
    PContexteCertificat c = Contexte();
    FCleePriveeDisponible = c->CleePrivee != nullptr;
    FCleeCryptoApi = FCleePriveeDisponible && c->CleeCryptoApi;
  }
  return FCleePriveeDisponible;
}

void TCertificat::ExigerCleePrivee() {
  if (!AcquerirCleePrivee()) throw EExceptionChiffrement(SImpossibleAccederClePriveeCertificat);
}

bool TCertificat::ACleePrivee() { return AcquerirCleePrivee(); }

TypeUsagesCle TCertificat::GetUsagesCle() {
  TypeUsagesCle r;
  auto* bits = static_cast<ASN1_BIT_STRING*>(X509_get_ext_d2i(Contexte()->Certificat, NID_key_usage, nullptr, nullptr));
  if (!bits) {
    ERR_clear_error();
    return r;
  }
  // Only the first byte is read. It holds the first eight usages from the highest bit down, so
  // 0xA0 gives ucSignatureNumerique (0x80) and ucChiffrementCle (0x20). The bit 0x02 sets two
  // values of the enumeration.
  uint8_t octet = ASN1_STRING_length(bits) > 0 ? ASN1_STRING_get0_data(bits)[0] : 0;
  ASN1_BIT_STRING_free(bits);
  struct {
    uint8_t Bit;
    TypeUsageCle Usage;
  } table[] = {
      {0x01, ucChiffrementSeul},     {0x02, ucSignatureCrl},   {0x02, ucSignatureCrlHorsLigne},
      {0x04, ucSignatureCertificat}, {0x08, ucAccordCle},      {0x10, ucChiffrementDonnees},
      {0x20, ucChiffrementCle},      {0x40, ucNonRepudiation}, {0x80, ucSignatureNumerique},
  };
  for (const auto& t : table)
    if (octet & t.Bit) r.Include(t.Usage);
  return r;
}

int64_t TCertificat::GetDebutValidite() { return TempsEnMs(X509_get0_notBefore(Contexte()->Certificat)); }

int64_t TCertificat::GetFinValidite() { return TempsEnMs(X509_get0_notAfter(Contexte()->Certificat)); }

void TCertificat::GetEmpreinteSha1(void* destination, int32_t taille) {
  unsigned char tampon[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (!X509_digest(Contexte()->Certificat, EVP_sha1(), tampon, &n)) {
    ERR_clear_error();
    throw Exception(
        Format(SErreurEmpreinteCertificat, kCodeJeuDeClesAbsent, TexteErreurSecurite(kCodeJeuDeClesAbsent)));
  }
  // The destination must be exactly as long as the digest, 20 bytes; otherwise nothing is written.
  if (taille != static_cast<int32_t>(n)) throw Exception(SValeurHachageTailleInattendue);
  std::memcpy(destination, tampon, n);
}

String TCertificat::GetNomConvivial() { return Contexte()->NomConvivial; }

PContexteCertificat TCertificat::GetContexteCertificat(bool detacher) {
  // Unlike Contexte, this may return null. Without detacher the pointer is borrowed; with it the
  // caller becomes the owner and the methods of this object that need a context raise from then
  // on.
  PContexteCertificat c = FContexte;
  if (detacher) FContexte = nullptr;
  return c;
}

// Properties are computed from the certificate or its context at each call. Empty bytes mean that
// the property is absent or the identifier is not handled, whereas a failing hash raises.
TBytes TCertificat::GetPropriete(uint32_t identifiant) {
  PContexteCertificat c = Contexte();
  auto digest = [&](const EVP_MD* md) {
    unsigned char tampon[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!X509_digest(c->Certificat, md, tampon, &n)) {
      ERR_clear_error();
      throw Exception(Format(SErreurInterneCertificat, kCodeParametreIncorrect,
                             TexteErreurSecurite(kCodeParametreIncorrect), u"CertGetCertificateContext"));
    }
    return TBytes(tampon, tampon + n);
  };
  switch (identifiant) {
    case CERT_SHA1_HASH_PROP_ID:
      return digest(EVP_sha1());
    case CERT_MD5_HASH_PROP_ID:
      return digest(EVP_md5());
    case CERT_SHA256_HASH_PROP_ID:
      return digest(EVP_sha256());
    case CERT_FRIENDLY_NAME_PROP_ID: {
      if (c->NomConvivial.empty()) return {};
      // UTF-16LE with its terminating zero, as Windows keeps the property.
      TBytes r;
      // The name Ab gives 41 00 62 00, then the two zero bytes added after the loop.
      for (char16_t ch : c->NomConvivial) {
        r.push_back(static_cast<uint8_t>(ch & 0xFF));
        r.push_back(static_cast<uint8_t>(ch >> 8));
      }
      r.push_back(0);
      r.push_back(0);
      return r;
    }
    case CERT_KEY_IDENTIFIER_PROP_ID: {
      // The identifier written in the certificate comes first; without that extension, the SHA-1
      // of the public key is used.
      if (const ASN1_OCTET_STRING* ski = X509_get0_subject_key_id(c->Certificat))
        return TBytes(ASN1_STRING_get0_data(ski), ASN1_STRING_get0_data(ski) + ASN1_STRING_length(ski));
      unsigned char tampon[EVP_MAX_MD_SIZE];
      unsigned int n = 0;
      if (X509_pubkey_digest(c->Certificat, EVP_sha1(), tampon, &n)) return TBytes(tampon, tampon + n);
      ERR_clear_error();
      return {};
    }
    default:
      return {};
  }
}

void TCertificat::DefinirDroitsCleePrivee(StringView sddl) {
  ExigerCleePrivee();
  PContexteCertificat c = Contexte();
  RefPtr<IDroitsWindows> droits = CreerDroitsWindows(sddl, false);
  // The rights are those of the store file that holds the key. A certificate built from bytes has
  // no file, so the call fails with the code for an absent key set.
  DWORD erreur = c->Fichier.empty() ? kCodeJeuDeClesAbsent : AppliquerDroitsFichier(droits.get(), c->Fichier);
  if (erreur != ERROR_SUCCESS)
    throw Exception(Format(SDroitsCleePriveeImpossibles, erreur, TexteErreurSecurite(erreur)));
}

TBytes TCertificat::Signer(const TBytes& donnees, void* algorithmeHachage) {
  // donnees is the message itself and not its hash: the digest is computed as part of the
  // signature.
  ExigerCleePrivee();
  PContexteCertificat c = Contexte();
  if (FCleeCryptoApi) {
    uintptr_t h = reinterpret_cast<uintptr_t>(algorithmeHachage);
    // Of the handles NomAlgorithmeHachage knows, a CryptoAPI key takes only 0x31 (SHA1) and 0x41
    // (SHA256); any other raises before signing.
    if (h != 0x31 && h != 0x41) throw Exception(Format(SAlgorithmeHachageAncienneApi, static_cast<uint32_t>(h)));
  }
  const EVP_MD* md = MethodeHachage(algorithmeHachage);
  if (!md) LeverEchecAppelCryptographique(static_cast<uint32_t>(STATUS_NOT_SUPPORTED), u"NCryptSignHash");
  CtxDigestPtr ctx(EVP_MD_CTX_new());
  EVP_PKEY_CTX* pctx = nullptr;
  size_t taille = 0;
  const bool rsa = EVP_PKEY_is_a(c->CleePrivee, "RSA");
  bool ok = EVP_DigestSignInit(ctx.get(), &pctx, md, nullptr, c->CleePrivee) == 1;
  if (ok && rsa) ok = EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1;
  // The first call gives only the largest possible size. An ECDSA signature may come out shorter,
  // so the real size is kept apart and the buffer is cut to it.
  ok = ok && EVP_DigestSign(ctx.get(), nullptr, &taille, donnees.data(), donnees.size()) == 1;
  TBytes signature(taille);
  size_t tailleFinale = taille;
  ok = ok && EVP_DigestSign(ctx.get(), signature.data(), &tailleFinale, donnees.data(), donnees.size()) == 1;
  ERR_clear_error();
  if (!ok) LeverEchecAppelCryptographique(0x80090027u, u"NCryptSignHash");
  signature.resize(tailleFinale);
  // EC signatures leave in the fixed r then s form, which VerifierSignature expects in return.
  if (EVP_PKEY_is_a(c->CleePrivee, "EC")) return DerEnP1363(signature, TailleCoordonneeEc(c->CleePrivee));
  // An RSA signature is as long as the modulus, so another size counts as a failure.
  if (tailleFinale != taille) LeverEchecOperationChiffrement();
  return signature;
}

void TCertificat::VerifierSignature(const TBytes& donnees, const TBytes& signature, void* algorithmeHachage) {
  EVP_PKEY* cle = X509_get0_pubkey(Contexte()->Certificat);
  if (!cle) {
    ERR_clear_error();
    throw EExceptionChiffrement(SImpossibleAccederClePubliqueCertificat);
  }
  const EVP_MD* md = MethodeHachage(algorithmeHachage);
  if (!md) LeverEchecAppelCryptographique(static_cast<uint32_t>(STATUS_NOT_SUPPORTED), u"BCryptVerifySignature");
  // EC signatures arrive as r then s and go back to DER for OpenSSL. One that cannot be converted
  // comes back empty and is refused by the test below, before OpenSSL is asked.
  TBytes attendue = EVP_PKEY_is_a(cle, "EC") ? P1363EnDer(signature) : signature;
  CtxDigestPtr ctx(EVP_MD_CTX_new());
  EVP_PKEY_CTX* pctx = nullptr;
  bool ok = EVP_DigestVerifyInit(ctx.get(), &pctx, md, nullptr, cle) == 1;
  if (ok && EVP_PKEY_is_a(cle, "RSA")) ok = EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1;
  ok = ok && !attendue.empty() &&
       EVP_DigestVerify(ctx.get(), attendue.data(), attendue.size(), donnees.data(), donnees.size()) == 1;
  ERR_clear_error();
  // A valid signature returns quietly; a mismatch and an internal failure both end in this same
  // exception.
  if (!ok) LeverEchecAppelCryptographique(static_cast<uint32_t>(STATUS_INVALID_SIGNATURE), u"BCryptVerifySignature");
}

namespace {

// Sets the RSA padding of an encryption or decryption context.
bool RegleRemplissage(EVP_PKEY_CTX* ctx, bool oaep, bool aucun, const TypeInfoRemplissageOaep* info) {
  // The request for no padding is tested first and wins over OAEP; with neither, PKCS#1 v1.5
  // applies.
  if (aucun) return EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING) == 1;
  if (!oaep) return EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1;
  if (EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) != 1) return false;
  // Without info OAEP uses SHA-1. The same digest serves for OAEP itself and for its mask
  // function, and an unknown name makes the call fail.
  const EVP_MD* md = DigestDeNom(info ? StringView(info->AlgorithmeHachage) : StringView(u"SHA1"));
  if (!md || EVP_PKEY_CTX_set_rsa_oaep_md(ctx, md) != 1 || EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, md) != 1) return false;
  if (info && !info->Etiquette.empty()) {
    // On success the context takes over the label, so it is given a copy allocated by OpenSSL,
    // which is freed here only when the call fails.
    void* etiquette = OPENSSL_memdup(info->Etiquette.data(), info->Etiquette.size());
    if (EVP_PKEY_CTX_set0_rsa_oaep_label(ctx, etiquette, static_cast<int>(info->Etiquette.size())) != 1) {
      OPENSSL_free(etiquette);
      return false;
    }
  }
  return true;
}

}  // namespace

TBytes TCertificat::ChiffrerCleePublique(const void* donnees, int32_t longueur,
                                         const TypeInfoRemplissageOaep* remplissage, uint32_t indicateursCng,
                                         uint32_t /*indicateursCapi*/) {
  // Only RSA keys are accepted; another kind raises as if the public key could not be reached. The
  // data must fit in one block: a 2048-bit key with SHA-1 OAEP takes at most 256 - 42 = 214 bytes,
  // and more makes the size query or the encryption fail.
  EVP_PKEY* cle = X509_get0_pubkey(Contexte()->Certificat);
  if (!cle || !EVP_PKEY_is_a(cle, "RSA")) {
    ERR_clear_error();
    throw EExceptionChiffrement(SImpossibleAccederClePubliqueCertificat);
  }
  CtxClePtr ctx(EVP_PKEY_CTX_new(cle, nullptr));
  size_t taille = 0;
  auto entree = static_cast<const unsigned char*>(donnees);
  bool ok =
      ctx && EVP_PKEY_encrypt_init(ctx.get()) == 1 &&
      RegleRemplissage(ctx.get(), indicateursCng & BCRYPT_PAD_OAEP, indicateursCng & BCRYPT_PAD_NONE, remplissage) &&
      EVP_PKEY_encrypt(ctx.get(), nullptr, &taille, entree, static_cast<size_t>(longueur)) == 1;
  TBytes sortie(taille);
  size_t tailleFinale = taille;
  ok = ok && EVP_PKEY_encrypt(ctx.get(), sortie.data(), &tailleFinale, entree, static_cast<size_t>(longueur)) == 1;
  ERR_clear_error();
  if (!ok) LeverEchecAppelCryptographique(static_cast<uint32_t>(STATUS_INVALID_PARAMETER), u"BCryptEncrypt");
  if (tailleFinale != taille) LeverEchecOperationChiffrement();
  return sortie;
}

bool TCertificat::DechiffrerCleePrivee(const void* donnees, int32_t longueur,
                                       const TypeInfoRemplissageOaep* remplissage, uint32_t indicateursNCrypt,
                                       uint32_t indicateursCapi, TBytes& resultat) {
  ExigerCleePrivee();
  PContexteCertificat c = Contexte();
  bool oaep, aucun;
  // The kind of key decides which of the two sets of flags is read; the other is ignored.
  if (FCleeCryptoApi) {
    oaep = indicateursCapi & CRYPT_OAEP;
    aucun = false;
    remplissage = nullptr;  // CryptoAPI's OAEP is SHA-1 without a label
  } else {
    oaep = indicateursNCrypt & BCRYPT_PAD_OAEP;
    aucun = indicateursNCrypt & BCRYPT_PAD_NONE;
  }
  // RSA plain text is not longer than its encrypted form, so a buffer of the input's length is
  // enough; it is cut to the real size at the end.
  resultat.assign(static_cast<size_t>(longueur < 0 ? 0 : longueur), 0);
  CtxClePtr ctx(EVP_PKEY_CTX_new(c->CleePrivee, nullptr));
  size_t taille = resultat.size();
  auto entree = static_cast<const unsigned char*>(donnees);
  bool ok = ctx && EVP_PKEY_is_a(c->CleePrivee, "RSA") && EVP_PKEY_decrypt_init(ctx.get()) == 1 &&
            RegleRemplissage(ctx.get(), oaep, aucun, remplissage) &&
            EVP_PKEY_decrypt(ctx.get(), resultat.data(), &taille, entree, static_cast<size_t>(longueur)) == 1;
  ERR_clear_error();
  // A block that does not decrypt gives false and an empty result, while a missing key has already
  // raised.
  if (!ok) {
    resultat.clear();
    return false;
  }
  resultat.resize(taille);
  return true;
}

bool TCertificat::EstEmisPar(StringView nomEmetteur, const TBytes& numeroSerie) {
  PContexteCertificat c = Contexte();
  // The serial number is compared before any name is parsed, so a wrong number returns false even
  // when nomEmetteur is malformed.
  if (!NumeroSerieCorrespond(NumeroSerieInverse(c->Certificat), numeroSerie)) return false;
  // Both names go through TexteEnNom, so they are built by the same rules before being compared. A
  // text that does not parse raises.
  NomPtr donne = TexteEnNom(nomEmetteur, CERT_OID_NAME_STR);
  NomPtr propre = TexteEnNom(NomEnTexte(X509_get_issuer_name(c->Certificat), CERT_X500_NAME_STR), CERT_OID_NAME_STR);
  return X509_NAME_cmp(donne.get(), propre.get()) == 0;
}

// The new object shares the context through one more reference; the certificate itself is not
// copied.
RefPtr<ICertificat> TCertificat::DupliquerCertificat() { return CertificatDepuisContexte(Contexte(), true); }

// ---------------------------------------------------------------------------
// TMagasinCertificats

TMagasinCertificats::TMagasinCertificats(HMagasinCertificats handle) : TAvecInterfaces(true), FHandle(handle) {}

// The handle is the structure allocated by OuvrirMagasinCertificats, and this object is its owner.
TMagasinCertificats::~TMagasinCertificats() { delete FHandle; }

std::vector<RefPtr<ICertificat>> TMagasinCertificats::GetCertificats() {
  std::vector<RefPtr<ICertificat>> r;
  // The reference of each context passes to its new object, hence false.
  for (PContexteCertificat c : ContextesDuMagasin(*FHandle)) r.push_back(CertificatDepuisContexte(c, false));
  return r;
}

RefPtr<ICertificat> TMagasinCertificats::Ajouter(ICertificat* certificat, StringView droitsSddl) {
  // Writes the file, removes the other files holding the same certificate, then reads the result
  // back. The source context is borrowed from the argument, so it is not released here.
  PContexteCertificat source = ContexteDe(certificat);
  auto echec = [](DWORD erreur) {
    throw Exception(Format(SEchecAjoutCertificatMagasin, erreur, TexteErreurSecurite(erreur)));
  };
  if (!source) echec(ERROR_INVALID_PARAMETER);
  if (DWORD erreur = EnsureFolder(FHandle->Dossier); erreur != ERROR_SUCCESS) echec(erreur);
  TBytes contenu;
  if (!EncoderFichierMagasin(*source, contenu)) echec(kCodeParametreIncorrect);

  // Replace an existing copy, whatever file holds it.
  TValeurEmpreinteSha1 empreinte = EmpreinteSha1Certificat(source->Certificat);
  // The thumbprint names the file, so adding the same certificate again overwrites it. The
  // extension records whether a key is inside and tells ChargerFichierMagasin which reader to use.
  String nomFichier = OctetsEnHexa(empreinte.data(), empreinte.size()) + (source->CleePrivee ? u".p12" : u".pem");
  fs::path cible = FHandle->Dossier / fs::path(ToUtf8(nomFichier));
  if (DWORD erreur = EcrireFichierAtomique(cible, contenu); erreur != ERROR_SUCCESS) echec(erreur);
  // The other copies go only after the new file is written, so a failed write leaves them in
  // place. A .pem is thus dropped when a .p12 of the same certificate arrives. A copy that cannot
  // be removed is ignored.
  for (PContexteCertificat c : ContextesDuMagasin(*FHandle)) {
    if (!c->RacineSysteme && c->Fichier != cible && EmpreinteSha1Certificat(c->Certificat) == empreinte) {
      std::error_code ec;
      fs::remove(c->Fichier, ec);
    }
    LibererContexteCertificat(c);
  }

  // Reading the file back gives a context whose Fichier is set, which DefinirDroitsCleePrivee
  // needs.
  PContexteCertificat ajoute = ChargerFichierMagasin(cible);
  if (!ajoute) echec(ERROR_FILE_NOT_FOUND);
  RefPtr<ICertificat> resultat = CertificatDepuisContexte(ajoute, false);
  // Rights are applied only when there is a key, since DefinirDroitsCleePrivee raises without one.
  if (!droitsSddl.empty() && resultat->ACleePrivee()) resultat->DefinirDroitsCleePrivee(droitsSddl);
  return resultat;
}

void TMagasinCertificats::Supprimer(ICertificat* certificat) {
  // Like CertDeleteCertificateFromStore, the context is released whatever happens.
  PContexteCertificat contexte = certificat ? certificat->GetContexteCertificat(true) : nullptr;
  auto echec = [&](DWORD erreur) {
    // The throw skips the release at the end of the method, so the failure path does its own.
    LibererContexteCertificat(contexte);
    throw Exception(Format(SEchecSuppressionCertificatMagasin, erreur, TexteErreurSecurite(erreur)));
  };
  if (!contexte) echec(ERROR_INVALID_PARAMETER);
  TValeurEmpreinteSha1 empreinte = EmpreinteSha1Certificat(contexte->Certificat);
  // Starts as not found; a matching file replaces it with the outcome of its deletion. A system
  // root has no file to delete and gives access denied, but only while no file has matched.
  DWORD erreur = kCodeObjetIntrouvable;
  for (PContexteCertificat c : ContextesDuMagasin(*FHandle)) {
    if (EmpreinteSha1Certificat(c->Certificat) == empreinte) {
      if (c->RacineSysteme) {
        if (erreur == kCodeObjetIntrouvable) erreur = ERROR_ACCESS_DENIED;
      } else {
        std::error_code ec;
        fs::remove(c->Fichier, ec);
        erreur = ec ? ErrnoToWinError(ec.value()) : ERROR_SUCCESS;
      }
    }
    LibererContexteCertificat(c);
  }
  // Raised only after the loop, when the contexts it loaded have all been released.
  if (erreur != ERROR_SUCCESS) echec(erreur);
  LibererContexteCertificat(contexte);
}

RefPtr<ICertificat> TMagasinCertificats::TrouverParEmpreinte(const uint8_t* empreinteSha1) {
  RefPtr<ICertificat> trouve;
  // The loop goes on after a match because the remaining contexts must still be released; the
  // first match is the one kept. empreinteSha1 must point to 20 bytes.
  for (PContexteCertificat c : ContextesDuMagasin(*FHandle)) {
    if (!trouve && std::memcmp(EmpreinteSha1Certificat(c->Certificat).data(), empreinteSha1, 20) == 0)
      trouve = CertificatDepuisContexte(c, false);
    else
      LibererContexteCertificat(c);
  }
  return trouve;
}

RefPtr<ICertificat> TMagasinCertificats::TrouverParSujet(StringView texte) {
  // Looks for the text inside the values of the subject's attributes, ignoring case. Keys are not
  // searched: for O=Atelier Nord, atelier matches and O= does not. An empty text matches the first
  // certificate whose subject has an entry.
  const String cherche = LowerCaseInvariant(texte);
  RefPtr<ICertificat> trouve;
  for (PContexteCertificat c : ContextesDuMagasin(*FHandle)) {
    bool correspond = false;
    if (!trouve) {
      const X509_NAME* sujet = X509_get_subject_name(c->Certificat);
      for (int i = 0; i < X509_NAME_entry_count(sujet) && !correspond; ++i)
        correspond = LowerCaseInvariant(ValeurEntree(X509_NAME_get_entry(sujet, i))).find(cherche) != String::npos;
    }
    if (correspond)
      trouve = CertificatDepuisContexte(c, false);
    else
      LibererContexteCertificat(c);
  }
  return trouve;
}

RefPtr<ICertificat> TMagasinCertificats::TrouverParEmetteurEtNumero(StringView nomEmetteur, const TBytes& numeroSerie) {
  // The name is parsed before the store is read, so malformed text raises while no context is
  // held.
  NomPtr emetteur = TexteEnNom(nomEmetteur, CERT_OID_NAME_STR);
  RefPtr<ICertificat> trouve;
  for (PContexteCertificat c : ContextesDuMagasin(*FHandle)) {
    // X509_NAME_cmp compares canonical forms, so a difference of case alone does not separate two
    // issuers. The serial number may omit its leading zeros.
    if (!trouve && X509_NAME_cmp(X509_get_issuer_name(c->Certificat), emetteur.get()) == 0 &&
        NumeroSerieCorrespond(NumeroSerieInverse(c->Certificat), numeroSerie))
      trouve = CertificatDepuisContexte(c, false);
    else
      LibererContexteCertificat(c);
  }
  return trouve;
}

// ---------------------------------------------------------------------------
// Functions

RefPtr<ICertificat> CertificatDepuisContexte(PContexteCertificat contexte, bool dupliquer) {
  // With false the object takes over the caller's reference; with true it gets one more and the
  // caller keeps its own. The destructor releases one in both cases.
  if (dupliquer) DupliquerContexteCertificat(contexte);
  return RefPtr<ICertificat>(NewObject<TCertificat>(contexte));
}

RefPtr<IMagasinCertificats> OuvrirMagasinCertificats(StringView nomMagasin, bool machine) {
  auto echec = [&](DWORD erreur) {
    throw Exception(Format(SImpossibleOuvrirMagasin, nomMagasin, erreur, TexteErreurSecurite(erreur)));
  };
  if (!NomMagasinValide(nomMagasin)) echec(ERROR_INVALID_NAME);
  auto* magasin = new TMagasinSysteme{UpperCase(nomMagasin), machine, DossierMagasin(nomMagasin, machine)};
  bool standard = false;
  for (const char16_t* nom : kMagasinsStandard) standard = standard || magasin->Nom == nom;
  std::error_code ec;
  DWORD erreur = ERROR_SUCCESS;
  // A standard store gets its folder on first opening; any other must already have one, or opening
  // fails with file not found.
  if (standard)
    erreur = EnsureFolder(magasin->Dossier);
  else if (!fs::is_directory(magasin->Dossier, ec))
    erreur = ERROR_FILE_NOT_FOUND;
  // The structure has no owner yet, so it is deleted before raising. The last error carries the
  // same code as the exception.
  if (erreur != ERROR_SUCCESS) {
    delete magasin;
    SetLastError(erreur);
    echec(erreur);
  }
  return RefPtr<IMagasinCertificats>(NewObject<TMagasinCertificats>(magasin));
}

RefPtr<ICertificat> TrouverCertificatParEmpreinte(StringView nomMagasin, StringView empreinteHexa,
                                                  const TypeUsagesCle& usagesRequis, bool machine) {
  // An empty thumbprint gives null without opening the store.
  if (empreinteHexa.empty()) return nullptr;
  TValeurEmpreinteSha1 empreinte = EmpreinteSHA1DepuisTexte(empreinteHexa);
  RefPtr<IMagasinCertificats> magasin = OuvrirMagasinCertificats(nomMagasin, machine);
  RefPtr<ICertificat> certificat = magasin->TrouverParEmpreinte(empreinte.data());
  // All the required usages must be present. A certificate without the key usage extension has an
  // empty set and passes only when nothing is required.
  if (certificat && !((certificat->GetUsagesCle() * usagesRequis) == usagesRequis)) return nullptr;
  return certificat;
}

RefPtr<ICertificat> CertificatDepuisOctets(const TBytes& octets) {
  PContexteCertificat c = ContexteDepuisPemOuDer(octets);
  ERR_clear_error();
  if (!c) {
    SetLastError(kCodeBaliseAsn1Incorrecte);
    throw Exception(Format(SImpossibleChargerCertificat, kCodeBaliseAsn1Incorrecte,
                           TexteErreurSecurite(kCodeBaliseAsn1Incorrecte)));
  }
  // Only the certificate: a key or a bundle in PEM text is not what DER bytes carry.
  EVP_PKEY_free(c->CleePrivee);
  // The destructor of the context frees CleePrivee too, so the pointer must be cleared to avoid a
  // second free.
  c->CleePrivee = nullptr;
  return CertificatDepuisContexte(c, false);
}

RefPtr<ICertificat> CertificatDepuisPkcs12(const TBytes& octets, StringView motDePasse) {
  // The text must stay in this variable while its c_str is used. An empty password goes on as an
  // empty string, not as null.
  std::string mdp = ToUtf8(motDePasse);
  PContexteCertificat c = ContexteDepuisPkcs12(octets, mdp.c_str());
  ERR_clear_error();
  if (!c) {
    SetLastError(kCodeBaliseAsn1Incorrecte);
    throw Exception(Format(SImpossibleChargerCertificat, kCodeBaliseAsn1Incorrecte,
                           TexteErreurSecurite(kCodeBaliseAsn1Incorrecte)));
  }
  return CertificatDepuisContexte(c, false);
}

TBytes EncoderNomCertificat(uint32_t /*typeEncodage*/, StringView nom, uint32_t typeChaine) {
  // The encoding type is not read: the result is DER whatever it says. A malformed text raises
  // from TexteEnNom.
  return NomEnOctets(TexteEnNom(nom, typeChaine).get());
}

String NomCertificatEnTexte(uint32_t /*typeEncodage*/, const TBytes& nomEncode, uint32_t typeChaine) {
  NomPtr nom = OctetsEnNom(nomEncode);
  if (!nom) {
    ERR_clear_error();
    throw Exception(Format(SImpossibleObtenirNomCertificat, kCodeBaliseAsn1Incorrecte,
                           TexteErreurSecurite(kCodeBaliseAsn1Incorrecte), u"CertNameToStr"));
  }
  return NomEnTexte(nom.get(), typeChaine);
}

// ---------------------------------------------------------------------------
// XML signatures (xmlsec1 stands in for CryptXml)

namespace {

[[noreturn]] void LeverEchecSignatureXml(uint32_t code) {
  throw Exception(Format(SErreurInterneCertificat, code, TexteErreurSecurite(code), u"CryptXmlSign"));
}

}  // namespace

void InitialiserXmlSec() {
  static std::once_flag une;
  // Keeps the outcome of the single attempt, so after a failed start later calls raise again
  // without retrying.
  static bool pret = false;
  std::call_once(une, [] {
    xmlSecErrorsDefaultCallbackEnableOutput(0);
    // The core of the library must come up before the layers that rest on it; a failing step stops
    // those after it.
    pret = xmlSecInit() >= 0 && xmlSecCryptoAppInit(nullptr) >= 0 && xmlSecCryptoInit() >= 0;
  });
  if (!pret) LeverEchecSignatureXml(0x80090020u);
}

namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// The child of `parent` in the signature namespace, created after `apres` (or
// first when `apres` is null) when missing.
xmlNodePtr AssurerEnfant(xmlNodePtr parent, const xmlChar* nom, xmlNodePtr apres) {
  // An element that is already there is reused where it stands, so the caller may supply part of
  // the signature.
  if (xmlNodePtr existant = xmlSecFindChild(parent, nom, xmlSecDSigNs)) return existant;
  xmlNodePtr noeud = xmlNewDocNode(parent->doc, nullptr, nom, nullptr);
  // The namespace is looked up from the parent, so the new element shares its prefix and adds no
  // second declaration.
  xmlNsPtr ns = xmlSearchNsByHref(parent->doc, parent, xmlSecDSigNs);
  xmlSetNs(noeud, ns);
  if (apres) return xmlAddNextSibling(apres, noeud);
  if (parent->children) return xmlAddPrevSibling(parent->children, noeud);
  return xmlAddChild(parent, noeud);
}

// References "#x" name elements by their ID, Id or id attribute.
void DeclarerIdentifiants(xmlDocPtr document, xmlNodePtr noeud) {
  // Goes through siblings in the loop and through children by recursion. Plain attributes are not
  // identifiers for libxml2 until they are registered, and without that a reference such as #x
  // would not be found.
  for (; noeud; noeud = noeud->next) {
    if (noeud->type != XML_ELEMENT_NODE) continue;
    for (xmlAttrPtr a = noeud->properties; a; a = a->next) {
      const char* nom = reinterpret_cast<const char*>(a->name);
      if (std::strcmp(nom, "ID") != 0 && std::strcmp(nom, "Id") != 0 && std::strcmp(nom, "id") != 0) continue;
      xmlChar* valeur = xmlNodeListGetString(document, a->children, 1);
      // The first element with a given value keeps it; a later one with the same value is not
      // registered.
      if (valeur && !xmlGetID(document, valeur)) xmlAddID(nullptr, document, valeur, a);
      xmlFree(valeur);
    }
    DeclarerIdentifiants(document, noeud->children);
  }
}

}  // namespace

void TCertificat::SignerXml(_xmlNode* signature, StringView methodeSignature, StringView methodeCanonicalisation) {
  ExigerCleePrivee();
  PContexteCertificat c = Contexte();
  // An older CryptoAPI key has no NCrypt key to give: the call is refused.
  if (FCleeCryptoApi) LeverEchecSignatureXml(kCodeParametreIncorrect);
  // The signature element and its SignedInfo must already exist; the references are the caller's
  // to supply, and only the surrounding elements are completed here.
  xmlNodePtr signedInfo = signature ? xmlSecFindChild(signature, xmlSecNodeSignedInfo, xmlSecDSigNs) : nullptr;
  if (!signedInfo) LeverEchecSignatureXml(kCodeParametreIncorrect);
  InitialiserXmlSec();

  // XML Signature fixes the order: canonicalisation method, signature method, then the references
  // inside SignedInfo, and SignatureValue then KeyInfo after it. Each element is therefore placed
  // relative to the one before.
  xmlNodePtr c14n = AssurerEnfant(signedInfo, xmlSecNodeCanonicalizationMethod, nullptr);
  // Replaces any algorithm already set. The temporary UTF-8 string lives until the call ends, and
  // xmlSetProp copies it.
  xmlSetProp(c14n, xmlSecAttrAlgorithm, X(ToUtf8(methodeCanonicalisation).c_str()));
  xmlNodePtr methode = AssurerEnfant(signedInfo, xmlSecNodeSignatureMethod, c14n);
  xmlSetProp(methode, xmlSecAttrAlgorithm, X(ToUtf8(methodeSignature).c_str()));
  xmlNodePtr valeur = AssurerEnfant(signature, xmlSecNodeSignatureValue, signedInfo);
  xmlNodePtr keyInfo = xmlSecFindChild(signature, xmlSecNodeKeyInfo, xmlSecDSigNs);
  if (!keyInfo) {
    keyInfo = xmlNewDocNode(signature->doc, nullptr, xmlSecNodeKeyInfo, nullptr);
    xmlSetNs(keyInfo, xmlSearchNsByHref(signature->doc, signature, xmlSecDSigNs));
    xmlAddNextSibling(valeur, keyInfo);
  }
  xmlNodePtr x509Data = xmlSecFindChild(keyInfo, xmlSecNodeX509Data, xmlSecDSigNs);
  if (!x509Data) x509Data = xmlSecTmplKeyInfoAddX509Data(keyInfo);
  // Adds an empty certificate element for xmlsec to fill while signing, from the certificate
  // loaded with the key below.
  if (x509Data && !xmlSecFindChild(x509Data, xmlSecNodeX509Certificate, xmlSecDSigNs))
    xmlSecTmplX509DataAddCertificate(x509Data);
  // Must come before signing, which resolves the references.
  DeclarerIdentifiants(signature->doc, xmlDocGetRootElement(signature->doc));

  bool ok = false;
  // Adoption takes over one reference, so another is taken first to leave the context its own. If
  // adoption fails, that extra reference is given back.
  EVP_PKEY_up_ref(c->CleePrivee);
  xmlSecKeyDataPtr donnees = xmlSecOpenSSLEvpKeyAdopt(c->CleePrivee);
  if (!donnees) EVP_PKEY_free(c->CleePrivee);
  xmlSecKeyPtr cle = donnees ? xmlSecKeyCreate() : nullptr;
  // Ownership moves on step by step, from the key data to the key and from the key to the signing
  // context. Each pointer is set to null once handed over, so the cleanup at the end destroys only
  // what is still held here.
  if (cle && xmlSecKeySetValue(cle, donnees) >= 0) {
    donnees = nullptr;
    TBytes der = EnDer(c->Certificat);
    // Attaches the certificate to the key, since the key data alone holds nothing to write under
    // X509Data.
    if (xmlSecCryptoAppKeyCertLoadMemory(cle, der.data(), static_cast<xmlSecSize>(der.size()),
                                         xmlSecKeyDataFormatDer) >= 0) {
      if (xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr)) {
        ctx->signKey = cle;
        cle = nullptr;  // the context owns it now
        ok = xmlSecDSigCtxSign(ctx, signature) >= 0;
        xmlSecDSigCtxDestroy(ctx);
      }
    }
  }
  if (donnees) xmlSecKeyDataDestroy(donnees);
  if (cle) xmlSecKeyDestroy(cle);
  ERR_clear_error();
  if (!ok) LeverEchecSignatureXml(0x80090020u);
}
