#include "communication/security/VerificationSignatureXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <openssl/err.h>
#include <xmlsec/crypto.h>
#include <xmlsec/keys.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "communication/security/CertificatInterne.h"

namespace {

const char* TexteXmlSig(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

// A document type declaration stops the parse before any entity is declared.
void RefuserDtdSignature(void* contexte, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto ctxt = static_cast<xmlParserCtxtPtr>(contexte);
  *static_cast<bool*>(ctxt->_private) = true;
  xmlStopParser(ctxt);
}

struct TLibererDocumentSig {
  void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using PDocumentSig = std::unique_ptr<xmlDoc, TLibererDocumentSig>;

// The bytes as a document, with the DOM's rules; null with the reason.
PDocumentSig AnalyserDocumentSig(const void* octets, size_t nombre, String& erreur) {
  if (nombre == 0 || nombre > static_cast<size_t>(INT_MAX)) {
    erreur = u"taille incorrecte";
    return nullptr;
  }
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) {
    erreur = u"mémoire insuffisante";
    return nullptr;
  }
  bool dtd = false;
  ctxt->_private = &dtd;
  ctxt->sax->internalSubset = &RefuserDtdSignature;
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  PDocumentSig document(
      xmlCtxtReadMemory(ctxt, static_cast<const char*>(octets), static_cast<int>(nombre), nullptr, nullptr, options));
  if (dtd || !document) {
    document.reset();
    if (dtd) {
      erreur = u"déclaration de type de document refusée";
    } else {
      const xmlError* e = xmlCtxtGetLastError(ctxt);
      erreur = e && e->message ? FromUtf8(e->message) : String(u"document mal formé");
      while (!erreur.empty() && (erreur.back() == u'\n' || erreur.back() == u'\r')) erreur.pop_back();
    }
  }
  xmlFreeParserCtxt(ctxt);
  return document;
}

// The identifier attribute ("ID", "Id" or "id") of an element, declared to
// the document so that "#id" finds it; empty when it has none. A value
// declared already keeps its first element.
std::string DeclarerIdentifiantSig(xmlDocPtr document, xmlNodePtr element) {
  for (xmlAttrPtr a = element->properties; a; a = a->next) {
    if (a->ns) continue;
    const char* nom = TexteXmlSig(a->name);
    if (std::strcmp(nom, "ID") != 0 && std::strcmp(nom, "Id") != 0 && std::strcmp(nom, "id") != 0) continue;
    xmlChar* valeur = xmlNodeListGetString(document, a->children, 1);
    std::string texte = valeur ? TexteXmlSig(valeur) : "";
    if (valeur && !xmlGetID(document, valeur)) xmlAddID(nullptr, document, valeur, a);
    xmlFree(valeur);
    return texte;
  }
  return {};
}

// Every element's identifier, in document order: the root's comes first, so
// that another element bearing the same value can never stand for it. The
// depth is the parser's, bounded.
void DeclarerIdentifiantsSig(xmlDocPtr document, xmlNodePtr noeud) {
  for (; noeud; noeud = noeud->next) {
    if (noeud->type != XML_ELEMENT_NODE) continue;
    DeclarerIdentifiantSig(document, noeud);
    DeclarerIdentifiantsSig(document, noeud->children);
  }
}

struct TContexteVerificationSig {
  xmlSecDSigCtxPtr Contexte = nullptr;
  ~TContexteVerificationSig() {
    if (Contexte) xmlSecDSigCtxDestroy(Contexte);
  }
};

// The keys manager, made once for the process: making one loads the system's
// whole trust bundle into its X509 store (tens of milliseconds per check),
// though the store judges nothing here (the signer's certificate is judged by
// the chain engine, below) and a check only reads the manager, taking the
// signature's key from the document itself. Made again after a failure.
// Called under VerrouVerificationSig().
xmlSecKeysMngrPtr GestionnaireClesSig() {
  static xmlSecKeysMngrPtr gestionnaire = nullptr;
  if (!gestionnaire) {
    xmlSecKeysMngrPtr g = xmlSecKeysMngrCreate();
    if (g && xmlSecCryptoAppDefaultKeysMngrInit(g) < 0) {
      xmlSecKeysMngrDestroy(g);
      g = nullptr;
    }
    gestionnaire = g;
  }
  return gestionnaire;
}

// One check at a time over the shared manager.
std::mutex& VerrouVerificationSig() {
  static std::mutex verrou;
  return verrou;
}

// Only the transforms and algorithms that signed metadata use.
bool RestreindreTransformationsSig(xmlSecDSigCtxPtr ctx) {
  const xmlSecTransformId canonicalisations[] = {
      xmlSecTransformInclC14NId,   xmlSecTransformInclC14NWithCommentsId, xmlSecTransformInclC14N11Id,
      xmlSecTransformInclC14N11WithCommentsId, xmlSecTransformExclC14NId, xmlSecTransformExclC14NWithCommentsId};
  const xmlSecTransformId signatures[] = {
      xmlSecOpenSSLTransformRsaSha1Id,     xmlSecOpenSSLTransformRsaSha256Id,   xmlSecOpenSSLTransformRsaSha384Id,
      xmlSecOpenSSLTransformRsaSha512Id,   xmlSecOpenSSLTransformEcdsaSha1Id,   xmlSecOpenSSLTransformEcdsaSha256Id,
      xmlSecOpenSSLTransformEcdsaSha384Id, xmlSecOpenSSLTransformEcdsaSha512Id};
  const xmlSecTransformId empreintes[] = {xmlSecOpenSSLTransformSha1Id, xmlSecOpenSSLTransformSha256Id,
                                          xmlSecOpenSSLTransformSha384Id, xmlSecOpenSSLTransformSha512Id};
  for (xmlSecTransformId t : canonicalisations)
    if (xmlSecDSigCtxEnableSignatureTransform(ctx, t) < 0 || xmlSecDSigCtxEnableReferenceTransform(ctx, t) < 0)
      return false;
  for (xmlSecTransformId t : signatures)
    if (xmlSecDSigCtxEnableSignatureTransform(ctx, t) < 0) return false;
  for (xmlSecTransformId t : empreintes)
    if (xmlSecDSigCtxEnableReferenceTransform(ctx, t) < 0) return false;
  return xmlSecDSigCtxEnableReferenceTransform(ctx, xmlSecTransformEnvelopedId) >= 0;
}

String SujetCertificatSig(const RefPtr<ICertificat>& certificat) {
  try {
    return certificat->GetNomSujet(CERT_X500_NAME_STR);
  } catch (const Exception&) {
    return {};
  }
}

}  // namespace

TypeVerificationSignatureXml VerifierSignatureRacineXml(const void* octets, size_t nombre) {
  TypeVerificationSignatureXml resultat;
  String erreur;
  PDocumentSig document = AnalyserDocumentSig(octets, nombre, erreur);
  if (!document) {
    resultat.Etat = esxInvalide;
    resultat.Message = Format(SSignatureXmlIllisible, erreur);
    return resultat;
  }
  xmlNodePtr racine = xmlDocGetRootElement(document.get());
  xmlNodePtr signature = racine ? xmlSecFindChild(racine, xmlSecNodeSignature, xmlSecDSigNs) : nullptr;
  if (!signature) {
    resultat.Message = LoadResString(SSignatureXmlAbsente);
    return resultat;
  }

  resultat.Etat = esxInvalide;
  try {
    InitialiserXmlSec();
  } catch (const Exception& e) {
    resultat.Message = Format(SSignatureXmlVerificationImpossible, e.Message());
    return resultat;
  }
  const std::string identifiant = DeclarerIdentifiantSig(document.get(), racine);
  DeclarerIdentifiantsSig(document.get(), racine->children);

  const std::lock_guard<std::mutex> verrou(VerrouVerificationSig());
  TContexteVerificationSig v;
  xmlSecKeysMngrPtr gestionnaire = GestionnaireClesSig();
  if (!gestionnaire || !(v.Contexte = xmlSecDSigCtxCreate(gestionnaire)) || !RestreindreTransformationsSig(v.Contexte)) {
    ERR_clear_error();
    resultat.Message = Format(SSignatureXmlVerificationImpossible, u"xmlsec");
    return resultat;
  }
  xmlSecDSigCtxPtr ctx = v.Contexte;
  // The key of the signature's own certificate: whether that certificate is
  // to be trusted is decided below, with the system's chain engine.
  ctx->keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
  ctx->keyInfoReadCtx.maxRetrievalMethodLevel = 0;
  ctx->enabledReferenceUris =
      static_cast<xmlSecTransformUriType>(xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument);

  const bool verifiee = xmlSecDSigCtxVerify(ctx, signature) >= 0 && ctx->status == xmlSecDSigStatusSucceeded;
  ERR_clear_error();
  if (!verifiee) {
    resultat.Message = LoadResString(SSignatureXmlInvalide);
    return resultat;
  }

  // One reference, to the whole document.
  bool complete = xmlSecPtrListGetSize(&ctx->signedInfoReferences) == 1;
  if (complete) {
    auto reference = static_cast<xmlSecDSigReferenceCtxPtr>(xmlSecPtrListGetItem(&ctx->signedInfoReferences, 0));
    const std::string uri = reference && reference->uri ? TexteXmlSig(reference->uri) : "";
    complete = reference && (uri.empty() || (!identifiant.empty() && uri == "#" + identifiant));
  }
  if (!complete) {
    resultat.Message = LoadResString(SSignatureXmlPartielle);
    return resultat;
  }

  xmlSecKeyDataPtr donnees = ctx->signKey ? xmlSecKeyGetData(ctx->signKey, xmlSecOpenSSLKeyDataX509Id) : nullptr;
  X509* certificat = donnees ? xmlSecOpenSSLKeyDataX509GetKeyCert(donnees) : nullptr;
  if (!certificat) {
    resultat.Etat = esxSignataireNonReconnu;
    resultat.Message = LoadResString(SSignatureXmlSansCertificat);
    return resultat;
  }
  X509_up_ref(certificat);
  resultat.Signataire = CertificatDepuisContexte(CreerContexteCertificat(certificat), false);

  std::vector<X509*> autres;
  const xmlSecSize nombreCertificats = xmlSecOpenSSLKeyDataX509GetCertsSize(donnees);
  for (xmlSecSize i = 0; i < nombreCertificats; ++i)
    if (X509* x = xmlSecOpenSSLKeyDataX509GetCert(donnees, i); x && x != certificat) autres.push_back(x);
  const TResultatChaine chaine = ConstruireChaineCertificat(certificat, autres, true, {});
  const String sujet = SujetCertificatSig(resultat.Signataire);
  if (chaine.Erreur == 0) {
    resultat.Etat = esxVerifiee;
    resultat.Message = Format(SSignatureXmlVerifiee, sujet);
  } else {
    resultat.Etat = esxSignataireNonReconnu;
    resultat.Message = Format(SSignatureXmlSignataireInconnu, sujet, TexteErreurSecurite(chaine.Erreur));
  }
  return resultat;
}
