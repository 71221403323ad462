// What the maker's web site is sent and answers when the console asks it for
// a telephone call-back or a forum access: the small XML document describing
// the customer and the product, and the reading of the site's answer (an
// address to open, or an error with a code and a message).
//
// The answer is outside data: it is parsed without network access, and a
// document carrying a document type declaration is refused before parsing,
// so that no entity is ever expanded.
#pragma once

#include <memory>

#include "application/information/Version.h"
#include "application/information/XmlDom.h"
#include "serialisation/documents/DomXml.h"
#include "foundation/texts/Flux.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(ServiceAccesSiteClient_RS_ExceptionTechnEspaceClient,
                  u"Ce service est momentanément indisponible, veuillez réessayer ultérieurement.");
NV_RESOURCESTRING(ServiceAccesSiteClient_RS_ErreurServeurAvecExplication_SS,
                  u"Une erreur inattendue s'est produite sur le serveur.\r\n\r\nMessage renvoyé par le serveur : %s (code = %s).");
NV_RESOURCESTRING(ServiceAccesSiteClient_RS_ErreurServeur_S, u"Une erreur inattendue s'est produite sur le serveur (code = %s).");

// The request body.
class TSerialisateurXML {
 public:
  TSerialisateurXML(StringView ANumeroClientNorvane, StringView APaysDistrb, StringView AIDNomProduit,
                    const TypeVersion& ANumeroVersion, bool AInclureInfoEstAdmin, bool AEstAdmin,
                    StringView APageCible);
  ~TSerialisateurXML();
  TSerialisateurXML(const TSerialisateurXML&) = delete;
  TSerialisateurXML& operator=(const TSerialisateurXML&) = delete;
  // The document's XML text in UTF-8, without byte-order mark.
  TBytes Contenu() const;

 private:
  TDomDocument FDocument;
};

enum TypeGenreReponseAccesSiteClient : uint8_t {
  grascIllisible,  // not an XML document this program reads
  grascLogin,      // an address to open
  grascErreur,     // an error with a code and a message
  grascAutre,      // another root: nothing to do
};

struct TypeReponseAccesSiteClient {
  TypeGenreReponseAccesSiteClient Genre = grascIllisible;
  String Url;
  String Code;
  String Message;
};

TypeReponseAccesSiteClient LireReponseAccesSiteClient(const TBytes& ACorps);
// The text shown for an error answer: the server's message alone for a code
// from 101 to 199, the message with the code above 200, the short text with
// the code otherwise (a code that is not a whole number included).
String TexteErreurAccesSiteClient(StringView ACode, StringView AMessage);
