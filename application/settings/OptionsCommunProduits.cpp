/*
 * Builds the compiled defaults of the product options and starts the global record as a copy of
 * them. A local helper assembles the addresses, a builder function fills one record, and the
 * accessor keeps that record for the whole run. Test and development addresses are filled in, but
 * the switches that select them are not assigned here. Fields that the builder does not mention
 * keep what a newly declared record holds.
 */
#include "application/settings/OptionsCommunProduits.h"

namespace {
// Hosts of the development and test instances of the maker's services.
constexpr const char16_t* kHoteTest = u"test.norvane.net";

// Adds nothing between host and path, so a path must bring its own leading slash, as "/soap.php"
// does. A host given as third argument replaces the test host and may carry a port.
String Adresse(StringView schema, StringView chemin, StringView hote = kHoteTest) {
  return String(schema) + u"://" + String(hote) + String(chemin);
}

TypeOptionsCommunProduits CreerDefautsCommunProduits() {
  TypeOptionsCommunProduits o;
  o.VerifRegistreMenuNorvane = true;
  o.BackupAutoActif = true;
  o.ControlerPays = true;
  o.TemporisationCourrierSmtpARetenter = 15;
  o.UrlPasserelleNavigateur = Adresse(u"https", u"", u"passerelle.norvane.net");
  o.tracetacheauto.niveauarchivagebase = 1;
  o.tracetacheauto.niveausauvegardebase = 1;
  o.demandeexportsts.urltest = Adresse(u"http", u"/soap.php");
  o.demandeexportent.urltest = Adresse(u"http", u"/swnv/DemanderExportOstraVersENT.php");
  o.demandeAutorisationCommunication.urltest = Adresse(u"http", u"/swnv/DemandeAutorisationCommunication.php");
  o.demandeactivationnotification.urltest = Adresse(u"http", u"/swnv/DemandeActivationNotification.php");
  o.infosdynserviceweb.urltest = Adresse(u"http", u"/soapInfos.php");
  o.WebServiceRGPD.urltest = Adresse(u"http", u"/swnv/ServiceRGPD.asmx");
  o.EspaceClientTest.url = Adresse(u"http", u"/espaceclient/connexion.php");
  o.DemandeRappelTelephoniqueTest.url = Adresse(u"http", u"/demanderappeltelephonique-connect.php");
  o.DemandeAccesSecurisePageProfil.url = Adresse(u"http", u"/swnv/daspp-connect.php");
  o.PropositionAmeliorationTest.url = Adresse(u"http", u"/suggestionamelioration-connect.php");
  o.RapportErreurTest.url = Adresse(u"http", u"/rapport-erreur.php");
  o.SMS.EnvoiServeur = true;
  o.SMS.Envoyer = true;
  o.SMS.NomServeurTest = u"sms-test.norvane.net";
  o.SMS.PortServeurTest = 443;
  o.SMS.NbSMSEnvoyesParPaquet = 100;
  o.SMS.NbSMSIDEnvoyesParPaquet = 50;
  o.ApiMaileva.serveurAPIMaileva = osm_Production;
  o.ApiMaileva.urltest = Adresse(u"https", u"/api");
  o.ApiMaileva.AfficherFonctionnalite = true;
  o.ApiMaileva.EnvoyerAMaileva = true;
  // ont_Tout comes first in its enum, so a zeroed record would hold the fullest trace; the reduced
  // level has to be set explicitly.
  o.ApiMaileva.NiveauTrace = ont_Mini;
  o.Impression.NbMaxEMails = 50;
  // This address and the next name the same host, written out twice; if the site moves, change
  // both.
  o.SiteWebStatistiquesHeberges.url = Adresse(u"https", u"/login.aspx", u"statistiques.norvane.net");
  o.SiteWebStatistiquesHeberges.urlServiceClientCAS = Adresse(u"https", u"", u"statistiques.norvane.net");
  o.CourrierAssistance.urltest = Adresse(u"https", u"/assistance/v1/");
  o.CourrierAssistance.emaildestinataire = u"assistance-test@norvane.net";
  o.DemandeAccesETS.actif = true;
  o.DemandeAccesETS.url = Adresse(u"https", u"/swnv/ets-connect.php");
  o.DemandeAccesForum.actif = true;
  o.DemandeAccesForum.url = Adresse(u"http", u"/token/", u"192.168.1.20");
  o.ServeurCAS.DureeVieTicketService = 30;
  // The path ends in a wildcard: this is a pattern for service addresses, not one page to open.
  o.ClientCASTest.urlservice = Adresse(u"https", u"/clientcas/**");
  o.ClientCASTest.nompartenaire = u"ClientCASTest";
  o.GestionAppelAideEnLigne.urldev = Adresse(u"http", u"/doc/index.php");
  o.NotifAdressesServeursConstatees.active = true;
  // A template, not a finished address: %0:s is a Delphi-style placeholder for the first format
  // argument, and Adresse leaves it untouched, so the caller has to fill it in.
  o.NotifAdressesServeursConstatees.urltest =
      Adresse(u"http", u"/swnv/api/gestionadressesserveursproduits/v1/notifier/%0:s");
  o.RechercheAdressesServeurs.active = true;
  o.RechercheAdressesServeurs.urltest =
      Adresse(u"http", u"/swnv/api/gestionadressesserveursproduits/v1/listeetablissements");
  o.ApiPushMobile.active = true;
  o.ApiPushMobile.urltest = Adresse(u"http", u"/ApiMailsNotifications/api/notifications");
  o.ApiInfoClient.active = true;
  o.ApiInfoClient.urltest = Adresse(u"http", u"/ApiMailsNotifications/api/client");
  o.ApiNotifMail.active = true;
  o.ApiNotifMail.urltest = Adresse(u"http", u"/ApiMailsNotifications/api/emails");
  o.ApiNotifMail.urlunsubtest = Adresse(u"http", u"/api/notification/v1/unsubscribe/", u"localhost:2441");
  o.NotifPushMobile.frequence = 1;
  o.RecuperationDonneesARD.Activer = true;
  o.ConsulationEmailEnvoye.AfficheBoutonListeDestUniquementSiNecessaire = true;
  o.ConsulationEmailEnvoye.AfficheColonnePieceJointe = true;
  o.Cloud.SimulerAccident = cAccidentCloudAucun;
  o.HubDelegationAuthentification.serveurProduction = true;
  // These two sets are explicit lists: a product or country added to its enum stays out until it
  // is also written here.
  o.AideContextuelleDyn.ProduitsActifs = {PNV_OSTRA, PNV_PELION, PNV_TS, PNV_PELIONPRIM};
  o.AideContextuelleDyn.PaysDistributionActifs = {FRANCE, ITALIE, BELGIQUE, SUISSE, PAYSBAS, CANADA, USA};
  o.VisioBigBlueButton.UrlAPI = Adresse(u"https", u"/bigbluebutton/api", u"visio-test.norvane.net");
  o.VisioBigBlueButton.Cle = u"Nv7q2Lx9Rk4Tz8Wm3Hc6Jb1Pf5Gd0Sa2Ye7Uo4Ii9K";
  o.ApiCPRO.urlApiCPRO = urlcpro_Production;
  return o;
}
}  // namespace

const TypeOptionsCommunProduits& OptionsCommunProduitsParDefaut() {
  // Built on the first call, so an initialiser of a global in another source file can ask for the
  // defaults before this file's own globals are ready. Later calls return the same record.
  static const TypeOptionsCommunProduits defauts = CreerDefautsCommunProduits();
  return defauts;
}

// A copy, so changes to the global do not reach the defaults used as reference.
TypeOptionsCommunProduits OptionsCommunProduits = OptionsCommunProduitsParDefaut();
