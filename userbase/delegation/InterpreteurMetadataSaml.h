// The reader of a SAML 2.0 identity provider's metadata (the local copy that
// the file-update manager keeps): the single-sign-on address (HTTP-Redirect),
// the signing certificates and the attributes the provider offers.
//
// The metadata's own signature is checked first (VerificationSignatureXml.h):
// a signature that does not verify makes the whole file refused (state
// `scs_Erreur`, nothing taken from it, the reason in `MessageSignature`); an
// unsigned file, or one whose signer is not recognised, is read as before,
// its state saying so. The file is parsed with the XML DOM's rules: no
// document type declaration (hence no entity expansion and no outside
// entity), no network, nesting bounded by the parser.
//
// Reading never raises: a missing file, a file that does not parse or a
// certificate that does not decode ends as `scs_Erreur`, with what was read
// before the failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "communication/security/Certificat.h"
#include "communication/security/VerificationSignatureXml.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "userbase/delegation/Type_DelegationAuthentification.h"

// The namespaces of metadata and the prefixes the readers and writers use.
inline constexpr const char16_t* kPrefixeMetadata = u"m";
inline constexpr const char16_t* kPrefixeSignature = u"dsig";
inline constexpr const char16_t* kPrefixeAssertion = u"s2";
inline constexpr const char16_t* kEspaceMetadataSaml = u"urn:oasis:names:tc:SAML:2.0:metadata";
inline constexpr const char16_t* kEspaceSignatureXml = u"http://www.w3.org/2000/09/xmldsig#";
inline constexpr const char16_t* kEspaceAssertionSaml = u"urn:oasis:names:tc:SAML:2.0:assertion";
inline constexpr const char16_t* kProtocoleSaml2 = u"urn:oasis:names:tc:SAML:2.0:protocol";
inline constexpr const char16_t* kLiaisonHttpRedirect = u"urn:oasis:names:tc:SAML:2.0:bindings:HTTP-Redirect";
inline constexpr const char16_t* kLiaisonHttpPost = u"urn:oasis:names:tc:SAML:2.0:bindings:HTTP-POST";

NV_RESOURCESTRING(SErreurLectureMetadonneesDelegation, u"Erreur Lecture Fichier XML");

// "xmlns:p=\"uri\"" declarations joined by blanks.
String DeclarationsEspacesSelection(std::initializer_list<std::pair<const char16_t*, const char16_t*>> AEspaces);
// The file's bytes; raises "Erreur Lecture Fichier XML" when it cannot be read.
std::vector<uint8_t> LireOctetsFichierMetadata(StringView ANomFichier);

class TInterpreteurMetadataSaml : public TClasseNonInstanciable {
 public:
  struct TResultatInterpretation {
    String UrlLogin;
    TypeClaims Claims;
    TypeStatutContactServeur ServeurWsFedContacte = scs_Inconnu;
    std::vector<RefPtr<ICertificat>> CertificatsSignature;
    // The metadata's own signature, and what to tell the administrator of it.
    TypeEtatSignatureXml EtatSignature = esxNonSignee;
    String MessageSignature;
    // The failure that made the state scs_Erreur, empty otherwise.
    String MessageErreur;
  };

  static TResultatInterpretation Interpreter(StringView ANomFichier, StringView AUrlMetadata);
  // The same on bytes already read.
  static TResultatInterpretation InterpreterOctets(const void* AOctets, size_t ANombre);
};
