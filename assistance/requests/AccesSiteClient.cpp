/*
 * Writes the XML request that presents a client and its product to the site, and turns the site's
 * XML answer into a typed result. TSerialisateurXML builds the whole document in its constructor,
 * and Contenu turns it into bytes on demand. LireReponseAccesSiteClient sorts the answer by its
 * root element, and TexteErreurAccesSiteClient makes the text to show from an error's code and
 * message.
 */
#include "assistance/requests/AccesSiteClient.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "application/information/ProduitsNorvane.h"
#include "platform/core/Format.h"
#include "serialisation/documents/XMLUtils.h"

namespace {

// A document type declaration is where entities are declared: the site has
// no reason to send one.
bool AvecDeclarationType(const TBytes& ACorps) {
  // Works on an upper-case copy, so "<!doctype" is found too. The search covers the whole body,
  // and the words inside a comment or a text also count.
  std::string texte(ACorps.begin(), ACorps.end());
  std::transform(texte.begin(), texte.end(), texte.begin(), [](unsigned char c) { return std::toupper(c); });
  return texte.find("<!DOCTYPE") != std::string::npos || texte.find("<!ENTITY") != std::string::npos;
}

// Joins the texts found under that name without a separator, not just the first: "12" and "3" give
// "123". Empty when there are none.
String PremierTexte(TNoeudXml ARacine, StringView ANom) {
  const std::vector<String> textes = TXmlDom::TextesDesEnfants(ARacine, ANom);
  String texte;
  for (const String& t : textes) texte += t;
  return texte;
}

// The whole number of a text, as the conversion of the class library reads
// it (spaces around are not allowed); false when it is none.
bool EntierDe(StringView ATexte, int64_t& AValeur) {
  const std::string s = ToUtf8(ATexte);
  // With at most 18 characters, sign included, the value always fits in 64 bits and the conversion
  // below cannot overflow. AValeur is left alone on failure.
  if (s.empty() || s.size() > 18) return false;
  size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t j = i; j < s.size(); ++j)
    if (!std::isdigit(static_cast<unsigned char>(s[j]))) return false;
  AValeur = std::strtoll(s.c_str(), nullptr, 10);
  return true;
}

}  // namespace

TSerialisateurXML::TSerialisateurXML(StringView ANumeroClientNorvane, StringView APaysDistrb, StringView AIDNomProduit,
                                     const TypeVersion& ANumeroVersion, bool AInclureInfoEstAdmin, bool AEstAdmin,
                                     StringView APageCible)
    : FDocument(TXMLUtils::NouveauDocumentAvecRacine(u"connection")) {
  TDomNoeud racine = FDocument.Racine();
  racine.SetAttribut(u"version", u"1.0");
  auto ajouter = [](TDomNoeud parent, StringView nom) { return parent.AjouterEnfant(parent.CreerElement(nom)); };
  auto ajouterTexte = [&](StringView nom, StringView texte) {
    TDomNoeud element = ajouter(racine, nom);
    element.AjouterEnfant(element.CreerTexte(texte));
  };
  ajouterTexte(u"idclient", ANumeroClientNorvane);
  ajouterTexte(u"distribution", APaysDistrb);
  ajouterTexte(u"langue", LoadResString(SLangueTextesIntegresLocale));
  ajouterTexte(u"produit", AIDNomProduit);
  // The version as its own XML form writes it: one "Numero" per number.
  TDomNoeud version = ajouter(ajouter(racine, u"release"), u"TypeVersion");
  // The numbers are written in their stored order: 7 then 2 gives two "Numero" elements, "7" and
  // "2".
  for (uint32_t numero : ANumeroVersion.Numeros) {
    TDomNoeud element = ajouter(version, u"Numero");
    element.AjouterEnfant(element.CreerTexte(UIntToStr(numero)));
  }
  // The last two elements are optional: "estadmin" depends on its own flag, so "false" differs
  // from absent, and "pagecible" is left out when empty. The elements above are written even with
  // an empty text.
  if (AInclureInfoEstAdmin) ajouterTexte(u"estadmin", AEstAdmin ? u"true" : u"false");
  if (!APageCible.empty()) ajouterTexte(u"pagecible", APageCible);
}

TSerialisateurXML::~TSerialisateurXML() = default;

TBytes TSerialisateurXML::Contenu() const {
  TBytesStream flux;
  TXMLUtils::SauverDocument(FDocument, flux, false);
  return flux.Bytes();
}

TypeReponseAccesSiteClient LireReponseAccesSiteClient(const TBytes& ACorps) {
  TypeReponseAccesSiteClient reponse;
  // The declaration test comes before the parser sees the body. An empty, refused or unparsable
  // body, or one without a root, returns the answer with its Genre as first initialised.
  if (ACorps.empty() || AvecDeclarationType(ACorps)) return reponse;
  std::unique_ptr<TDocumentXml> document;
  try {
    document = TDocumentXml::Charger(std::string_view(reinterpret_cast<const char*>(ACorps.data()), ACorps.size()));
  } catch (const Exception&) {
    return reponse;
  }
  TNoeudXml racine = document->Racine();
  if (!racine) return reponse;
  const String nom = TXmlDom::Nom(racine);
  if (nom == u"login") {
    reponse.Genre = grascLogin;
    reponse.Url = PremierTexte(racine, u"url");
  } else if (nom == u"erreur") {
    reponse.Genre = grascErreur;
    reponse.Code = PremierTexte(racine, u"code");
    reponse.Message = PremierTexte(racine, u"message");
  } else {
    reponse.Genre = grascAutre;
  }
  return reponse;
}

String TexteErreurAccesSiteClient(StringView ACode, StringView AMessage) {
  int64_t n = 0;
  if (EntierDe(ACode, n)) {
    // "404" gives the message with the code and "150" the message alone. Codes up to 100, exactly
    // 200, or not a whole number fall through to the text that shows only the code.
    if (n > 200) return Format(LoadResString(ServiceAccesSiteClient_RS_ErreurServeurAvecExplication_SS), {String(AMessage), String(ACode)});
    if (n > 100 && n < 200) return String(AMessage);
  }
  return Format(LoadResString(ServiceAccesSiteClient_RS_ErreurServeur_S), {String(ACode)});
}
