/*
 * Builds the XML request for the web site, posts it in the background and turns the answer into
 * one call on the exploitant, or none. The two derived services differ in their address, their
 * failure title and whether the administrator flag is sent. Control runs from DemanderRappel or
 * DemanderAcces through GenererRequete and EnvoyerRequete, then comes back later through
 * SurResultatRequete.
 */
#include "assistance/requests/ServiceAccesSiteClient.h"

#include "application/objects/MessageSimple.h"
#include "application/processes/LancementProcessus.h"
#include "application/settings/OptionsCommunProduits.h"
#include "assistance/requests/AccesSiteClient.h"

namespace {

constexpr const char16_t* kSiteNorvane = u"https://www.norvane.fr";
constexpr const char16_t* kForumNorvane = u"https://forum.norvane.fr";
constexpr const char16_t* kForumNorvaneItalie = u"https://forum.norvane.it";
constexpr uint32_t kSwShowNormal = 1;

}  // namespace

// The address is passed as the thing to launch, with the "open" verb, so the shell picks the
// program registered for it.
void TExploitationReponseAccesSiteClientGraphique::OuvrirUrl(const String& AUrl) {
  LancerProcessus(AUrl, u"", u"", u"open", false, kSwShowNormal, true, nullptr, nullptr);
}

void TExploitationReponseAccesSiteClientGraphique::AfficherErreur(const String& ATitre, const String& AMessage) {
  AfficherInformation(AMessage, ATitre);
}

String AdresseDemandeRappelTelephonique() { return String(kSiteNorvane) + u"/demanderappeltelephonique-connect.php"; }

// The comparison is exact: "IT" gives the Italian host, while "FR", "it" or an empty code gives
// the other one.
String AdresseDemandeAccesForum(StringView APaysDistrb) {
  return String(APaysDistrb == u"IT" ? kForumNorvaneItalie : kForumNorvane) + u"/token/";
}

// The exploitant must not be null: SurResultatRequete calls it without testing it.
TServiceAccesSiteClient_Base::TServiceAccesSiteClient_Base(RefPtr<ISessionsClientsHttp> ASessionsHttp,
                                                           RefPtr<IExploitantReponseAccesSiteClient> AExploitant)
    : TServiceRequeteHttpThreadSecondaire(true),
      FSessionsHttp(std::move(ASessionsHttp)),
      FExploitant(std::move(AExploitant)) {}

TBytes TServiceAccesSiteClient_Base::GenererRequete(StringView ANumeroClientNorvane, StringView APaysDistrb,
                                                    StringView AIDNomProduit, const TypeVersion& ANumeroVersion,
                                                    bool AInclureInfoEstAdmin, bool AEstAdmin, StringView APageCible) {
  return TSerialisateurXML(ANumeroClientNorvane, APaysDistrb, AIDNomProduit, ANumeroVersion, AInclureInfoEstAdmin,
                           AEstAdmin, APageCible)
      .Contenu();
}

void TServiceAccesSiteClient_Base::EnvoyerRequete(const TBytes& ARequete, StringView AUrl) {
  LancerThread(std::make_unique<TThreadRequeteHttp>(FSessionsHttp.get(), AUrl, u"POST",
                                                    u"Content-Type: application/xml; charset=\"utf-8\"", ARequete, 0,
                                                    60000, 30000, 30000));
  // The registration must follow the launch within this call, because a caller that drops its
  // reference on return relies on it to keep the service alive.
  InscrireServiceIdle();
}

void TServiceAccesSiteClient_Base::SurResultatRequete(const TBytes& AReponse, const String&,
                                                      std::unique_ptr<Exception> AException) {
  const String titre = GetTitreEchec();
  const String indisponible = LoadResString(ServiceAccesSiteClient_RS_ExceptionTechnEspaceClient);
  if (AException) {
    // A transport failure shows the general text, a blank line, then the exception's own message;
    // the answer's bytes are not read.
    FExploitant->AfficherErreur(titre, indisponible + u"\r\n\r\n" + AException->Message());
    return;
  }
  const TypeReponseAccesSiteClient reponse = LireReponseAccesSiteClient(AReponse);
  switch (reponse.Genre) {
    case grascIllisible:
      FExploitant->AfficherErreur(titre, indisponible);
      break;
    case grascLogin:
      FExploitant->OuvrirUrl(reponse.Url);
      break;
    case grascErreur:
      FExploitant->AfficherErreur(titre, TexteErreurAccesSiteClient(reponse.Code, reponse.Message));
      break;
    // An answer of this kind ends the exchange silently, with no address opened and no message.
    case grascAutre:
      break;
  }
}

void TServiceDemandeRappelTelephonique::DemanderRappel(StringView ANumeroClientNorvane, StringView APaysDistrb,
                                                       StringView AIDNomProduit, const TypeVersion& ANumeroVersion) {
  const TypeOptionsCPUrlActive& option = OptionsCommunProduits.DemandeRappelTelephoniqueTest;
  // The first false leaves the administrator information out of the body, so the second has no
  // meaning here.
  EnvoyerRequete(GenererRequete(ANumeroClientNorvane, APaysDistrb, AIDNomProduit, ANumeroVersion, false, false, u""),
                 option.urlactive ? option.url : AdresseDemandeRappelTelephonique());
}

void TServiceDemandeAccesForum::DemanderAcces(StringView ANumeroClientNorvane, StringView APaysDistrb,
                                              StringView AIDNomProduit, const TypeVersion& ANumeroVersion,
                                              bool AEstAdmin) {
  const TypeOptionsCPDemandeAcces& option = OptionsCommunProduits.DemandeAccesForum;
  // Unlike the call-back request, this one includes the administrator flag, whether AEstAdmin is
  // true or false.
  EnvoyerRequete(GenererRequete(ANumeroClientNorvane, APaysDistrb, AIDNomProduit, ANumeroVersion, true, AEstAdmin, u""),
                 option.urlactive ? option.url : AdresseDemandeAccesForum(APaysDistrb));
}
