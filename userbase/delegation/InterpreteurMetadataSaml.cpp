/*
 * Turns the bytes of a provider's metadata into a result that a caller can use without handling
 * exceptions. Interpreter sorts out the cases with no usable file and loads the bytes, then
 * InterpreterOctets runs LireMetadata, which fills the result in place. LireMetadata signals a
 * failure by raising, and the two public methods turn that into scs_Erreur. Because the result is
 * filled through a reference, what was stored before a failure survives it.
 */
#include "userbase/delegation/InterpreteurMetadataSaml.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Format.h"
#include "serialisation/documents/CodageBase64.h"
#include "serialisation/documents/XMLUtils.h"

// The blank goes before each declaration but the first, so one pair gives no blank and three pairs
// give two, with none at the end. An empty list gives an empty text.
String DeclarationsEspacesSelection(std::initializer_list<std::pair<const char16_t*, const char16_t*>> AEspaces) {
  String declarations;
  for (const auto& [prefixe, espace] : AEspaces) {
    if (!declarations.empty()) declarations += u' ';
    declarations += Format(u"xmlns:%0:s=\"%1:s\"", prefixe, espace);
  }
  return declarations;
}

std::vector<uint8_t> LireOctetsFichierMetadata(StringView ANomFichier) {
  std::ifstream fichier(std::filesystem::path(ToUtf8(ANomFichier)), std::ios::binary);
  if (!fichier) throw Exception(SErreurLectureMetadonneesDelegation);
  std::vector<uint8_t> octets((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
  if (fichier.bad()) throw Exception(SErreurLectureMetadonneesDelegation);
  return octets;
}

namespace {

// The overload with an error code reports a failure as false instead of raising. A directory also
// gives false.
bool FichierExiste(StringView ANomFichier) {
  std::error_code erreur;
  return std::filesystem::is_regular_file(std::filesystem::path(ToUtf8(ANomFichier)), erreur);
}

void LireMetadata(const void* AOctets, size_t ANombre, TInterpreteurMetadataSaml::TResultatInterpretation& AResultat) {
  TDomDocument document;
  // XPath has no default namespace: without these prefixes the queries below would match nothing,
  // even in a file that writes its elements unprefixed.
  TExtensionsMsxml::SetSelectionNamespaces(
      document, DeclarationsEspacesSelection({{kPrefixeMetadata, kEspaceMetadataSaml},
                                              {kPrefixeSignature, kEspaceSignatureXml},
                                              {kPrefixeAssertion, kEspaceAssertionSaml}}));
  if (!document.ChargerOctets(AOctets, ANombre)) throw Exception(SErreurLectureMetadonneesDelegation);

  const TypeVerificationSignatureXml signature = VerifierSignatureRacineXml(AOctets, ANombre);
  // State and message are stored before the test that raises, so the caller still gets the reason
  // for a refusal.
  AResultat.EtatSignature = signature.Etat;
  AResultat.MessageSignature = signature.Message;
  // A signature that does not hold: nothing of the file is to be believed.
  if (signature.Etat == esxInvalide) throw Exception(signature.Message);

  TDomNoeud descripteur;
  // The attribute may list several protocols separated by blanks, hence a search inside it rather
  // than a comparison. The first descriptor that fits is used.
  for (TDomNoeud candidat : SelectionnerNoeuds(document, u"m:EntityDescriptor/m:IDPSSODescriptor"))
    if (TXMLUtils::ValeurAttribut(candidat, u"protocolSupportEnumeration").find(kProtocoleSaml2) != String::npos) {
      descripteur = candidat;
      break;
    }
  if (descripteur) {
    AResultat.UrlLogin = TXMLUtils::ValeurTexte(
        descripteur, Format(u"m:SingleSignOnService[@Binding=\"%s\"]/@Location", kLiaisonHttpRedirect), u"");
    for (TDomNoeud texte : SelectionnerNoeuds(
             descripteur, u"m:KeyDescriptor[@use=\"signing\"]/dsig:KeyInfo/dsig:X509Data/dsig:X509Certificate/text()"))
      AResultat.CertificatsSignature.push_back(CertificatDepuisOctets(DecoderBase64(texte.Valeur())));
    for (TDomNoeud attribut : SelectionnerNoeuds(descripteur, u"s2:Attribute")) {
      // An attribute without a name designates nothing a login could use.
      if (!attribut.AAttribut(u"Name")) continue;
      AResultat.Claims.push_back({attribut.Attribut(u"Name"), attribut.Attribut(u"FriendlyName")});
    }
    TrierClaimsParDescription(AResultat.Claims);
  }
  AResultat.ServeurWsFedContacte = scs_Contacte;
}

}  // namespace

TInterpreteurMetadataSaml::TResultatInterpretation TInterpreteurMetadataSaml::InterpreterOctets(const void* AOctets,
                                                                                                size_t ANombre) {
  TResultatInterpretation resultat;
  try {
    LireMetadata(AOctets, ANombre, resultat);
  } catch (const Exception& e) {
    resultat.ServeurWsFedContacte = scs_Erreur;
    resultat.MessageErreur = e.Message();
  }
  return resultat;
}

TInterpreteurMetadataSaml::TResultatInterpretation TInterpreteurMetadataSaml::Interpreter(StringView ANomFichier,
                                                                                          StringView AUrlMetadata) {
  TResultatInterpretation resultat;
  // The address is never fetched here; it only tells "nothing configured", which stays
  // scs_Inconnu, from "configured but no local copy", which is scs_Erreur with an empty message.
  if (ANomFichier.empty() && AUrlMetadata.empty()) return resultat;
  if (ANomFichier.empty() || !FichierExiste(ANomFichier)) {
    resultat.ServeurWsFedContacte = scs_Erreur;
    return resultat;
  }
  try {
    const std::vector<uint8_t> octets = LireOctetsFichierMetadata(ANomFichier);
    // InterpreterOctets deals with its own failures, so the handler below serves the reading of
    // the file.
    return InterpreterOctets(octets.data(), octets.size());
  } catch (const Exception& e) {
    resultat.ServeurWsFedContacte = scs_Erreur;
    resultat.MessageErreur = e.Message();
  }
  return resultat;
}
