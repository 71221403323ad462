// Verification of the enveloped XML signature that covers a whole document
// (identity providers sign their metadata so), with xmlsec1.
//
// A document counts as signed when its root element holds a <Signature> of
// the XML-signature namespace as a direct child. Its signature is accepted
// only when all of the following hold:
// - it verifies with the key of its own KeyInfo (the digest of the reference
//   and the signature value both match);
// - it has exactly one reference, to the whole document: URI "" or "#" and
//   the root element's ID (a signature over another element would let the
//   rest of the document be changed);
// - only the usual transforms and algorithms occur (enveloped signature,
//   canonicalisations, SHA digests, RSA and ECDSA): no XSLT, no XPath, and no
//   reference or key fetched from outside the document.
// The signer is then recognised when its certificate chains to a trusted
// root of the machine's or the user's "ROOT" store (the system's anchors
// included), with the intermediates of the KeyInfo and of the "CA" stores.
//
// The document is parsed again here from the same bytes, with the XML DOM's
// safety rules: no document type declaration (so no entity), no network.
#pragma once

#include <cstddef>

#include "communication/security/Certificat.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

NV_RESOURCESTRING(SSignatureXmlAbsente,
                  u"Le document n'est pas signé : l'origine de son contenu n'a pas pu être vérifiée.");
NV_RESOURCESTRING(SSignatureXmlVerifiee, u"La signature du document est valide et son certificat est reconnu (%s).");
NV_RESOURCESTRING(SSignatureXmlSignataireInconnu,
                  u"La signature du document est valide, mais son certificat n'est pas reconnu (%s : %s) : "
                  u"l'origine de son contenu n'a pas pu être vérifiée.");
NV_RESOURCESTRING(SSignatureXmlSansCertificat,
                  u"La signature du document est valide, mais elle ne porte pas de certificat : "
                  u"l'origine de son contenu n'a pas pu être vérifiée.");
NV_RESOURCESTRING(SSignatureXmlInvalide,
                  u"La signature du document n'est pas valide : son contenu a été modifié depuis sa signature, "
                  u"ou la signature est mal formée.");
NV_RESOURCESTRING(SSignatureXmlPartielle,
                  u"La signature du document n'en couvre pas tout le contenu : elle n'est pas acceptée.");
NV_RESOURCESTRING(SSignatureXmlIllisible, u"Le document signé ne peut pas être lu : %s");
NV_RESOURCESTRING(SSignatureXmlVerificationImpossible, u"La signature du document ne peut pas être vérifiée : %s");

NV_ENUM(TypeEtatSignatureXml, esxNonSignee, esxVerifiee, esxSignataireNonReconnu, esxInvalide);

struct TypeVerificationSignatureXml {
  TypeEtatSignatureXml Etat = esxNonSignee;
  // Why, in the system's words.
  String Message;
  // The certificate that signed, when the signature verifies with it.
  RefPtr<ICertificat> Signataire;
};

// The state of the signature of the document held in `octets`.
TypeVerificationSignatureXml VerifierSignatureRacineXml(const void* octets, size_t nombre);
