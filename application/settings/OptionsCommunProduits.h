// "Options CommunProduits": switches of the product's services and the
// addresses of their development or test instances. Global record
// `OptionsCommunProduits`. Every address, and every switch that turns a test
// address on, loosens security (`DeclOptionSensible`): a file that is not
// writable by administrators alone cannot redirect the product's services.
#pragma once

#include <cstdint>

#include "application/settings/OptionsDynamiques.h"
#include "application/information/Type_PaysDistribution.h"
#include "application/information/Type_ProduitNorvane.h"

// Stands in for the urltestactive switch that other groups have: the Maileva group stores a test
// address, and osm_UrlTest is the value that goes with it. The compiled default is osm_Production.
NV_ENUM(typeServeurMaileva, osm_Production, osm_PreProd, osm_Dev, osm_UrlTest);
// Declared from the fullest trace to none, so a greater value traces less. A comparison such as
// "level at least ont_Mini" would therefore also accept ont_Aucun.
NV_ENUM(typeNiveauTrace, ont_Tout, ont_Mini, ont_Aucun);
// Kinds of failure that can be provoked on purpose in the cloud exchanges. cAccidentCloudAucun
// comes first and is also the compiled default, so nothing is simulated unless a setting asks for
// it.
NV_ENUM(TypeAccidentCloud, cAccidentCloudAucun, cAccidentCloudExceptionEchange, cAccidentCloudRefreshTokenNonTrouve,
        cAccidentCloudRefreshTokenForce, cAccidentCloudExceptionTraitementReponse);
// Names a server instead of holding its address, so the settings can pick one of the listed
// servers but cannot enter another one.
NV_ENUM(TypeURLCpro, urlcpro_Production, urlcpro_Validation, urlcpro_Dev);

// Compaction has a plain on/off trace, while archiving and backup have numeric levels, both 1 in
// the compiled defaults. No range is enforced on the levels here.
struct TypeOptionsCPTraceTacheAuto {
  NV_FIELDS(TypeOptionsCPTraceTacheAuto, (compactagebase, bool), (niveauarchivagebase, int32_t),
            (niveausauvegardebase, int32_t))
};
// The attribute describes the fields by name: each string repeats a field of the struct above.
// When a field is renamed, added or removed, this list has to follow, or a description would refer
// to a field that does not exist. The same pairing holds for the option types below.
NV_TYPE_ATTRIBUTES(TypeOptionsCPTraceTacheAuto,
                   new TAttributOptionsChamps({Opt(u"compactagebase", u"trace du compactage automatique de la base"),
                                               Opt(u"niveauarchivagebase", u"niveau de trace de l'archivage de la base"),
                                               Opt(u"niveausauvegardebase",
                                                   u"niveau de trace de la sauvegarde de la base")}))

// A group with a test address and its switch.
struct TypeOptionsCPUrlTest {
  NV_FIELDS(TypeOptionsCPUrlTest, (urltestactive, bool), (urltest, String))
};
// Switch and address are both sensitive because either is enough to redirect a service: the switch
// by selecting an address already stored, the address by changing where an active switch leads.
// Six groups of the main record share this type, so a field added here appears in all six.
NV_TYPE_ATTRIBUTES(TypeOptionsCPUrlTest,
                   new TAttributOptionsChamps({OptSensible(u"urltestactive", u"utiliser l'adresse de test"),
                                               OptSensible(u"urltest", u"adresse de test du service")}))

struct TypeOptionsCPUrlActive {
  // Same shape as TypeOptionsCPUrlTest but with other field names. Since the attributes refer to
  // options by those names, merging the two types would rename the options of the five groups that
  // use this one.
  NV_FIELDS(TypeOptionsCPUrlActive, (urlactive, bool), (url, String))
};
NV_TYPE_ATTRIBUTES(TypeOptionsCPUrlActive,
                   new TAttributOptionsChamps({OptSensible(u"urlactive", u"utiliser l'adresse de test"),
                                               OptSensible(u"url", u"adresse de test du service")}))

struct TypeOptionsCPSMS {
  // The test server is kept in parts (name, port, root) instead of one address. The compiled
  // defaults fill in its name and port 443 without assigning ModeTest, and set packets of 100
  // messages and of 50 message identifiers.
  NV_FIELDS(TypeOptionsCPSMS, (EnvoiServeur, bool), (Envoyer, bool), (TracerEnvoi, bool), (TracerReponse, bool),
            (ModeTest, bool), (NomServeurTest, String), (PortServeurTest, int32_t), (RacineServeurTest, String),
            (NbSMSEnvoyesParPaquet, int32_t), (NbSMSIDEnvoyesParPaquet, int32_t), (RappelsParSMSSansVerifDate, bool))
};
// The sensitive entries are the test mode and the three parts of the test server, which together
// decide where messages go. Packet sizes, traces and the sending switches change how or whether
// messages are sent, not their destination.
NV_TYPE_ATTRIBUTES(
    TypeOptionsCPSMS,
    new TAttributOptionsChamps(
        {Opt(u"EnvoiServeur", u"envoi des SMS par le serveur"), Opt(u"Envoyer", u"envoyer les SMS"),
         Opt(u"TracerEnvoi", u"tracer l'envoi des SMS"), Opt(u"TracerReponse", u"tracer la réponse du serveur SMS"),
         OptSensible(u"ModeTest", u"utiliser le serveur SMS de test"),
         OptSensible(u"NomServeurTest", u"nom du serveur SMS de test"),
         OptSensible(u"PortServeurTest", u"port du serveur SMS de test"),
         OptSensible(u"RacineServeurTest", u"racine du serveur SMS de test"),
         Opt(u"NbSMSEnvoyesParPaquet", u"nombre de SMS envoyés par paquet"),
         Opt(u"NbSMSIDEnvoyesParPaquet", u"nombre d'identifiants de SMS envoyés par paquet"),
         Opt(u"RappelsParSMSSansVerifDate", u"rappels par SMS sans vérification de la date")}))

struct TypeOptionsCPServeurHttp {
  // SddlListeReservationsUrl is a switch, not an SDDL string: it asks for the Windows security
  // descriptor of the url reservations to be traced.
  NV_FIELDS(TypeOptionsCPServeurHttp, (TracesThreadEcoute, bool), (SddlListeReservationsUrl, bool))
};
NV_TYPE_ATTRIBUTES(TypeOptionsCPServeurHttp,
                   new TAttributOptionsChamps({Opt(u"TracesThreadEcoute", u"traces du thread d'écoute"),
                                               Opt(u"SddlListeReservationsUrl",
                                                   u"tracer le SDDL de la liste des réservations d'url")}))

struct TypeOptionsCPSauvegardeServeur {
  // enminutes is a unit switch, not a duration: when set, backup periods are meant in minutes.
  // Code that reads a period has to look at this switch before interpreting the number.
  NV_FIELDS(TypeOptionsCPSauvegardeServeur, (autorisermodenormalcontextesavbaseclient, bool), (enminutes, bool))
};
NV_TYPE_ATTRIBUTES(TypeOptionsCPSauvegardeServeur,
                   new TAttributOptionsChamps(
                       {Opt(u"autorisermodenormalcontextesavbaseclient",
                            u"autoriser le mode normal dans le contexte de sauvegarde d'une base client"),
                        Opt(u"enminutes", u"périodes de sauvegarde en minutes")}))

struct TypeOptionsCPTestsCharge {
  // The compiled defaults assign no threshold, so a useful value has to come from the settings.
  NV_FIELDS(TypeOptionsCPTestsCharge, (SeuilValidationME, int32_t))
};
NV_TYPE_ATTRIBUTES(TypeOptionsCPTestsCharge,
                   new TAttributOptionsChamps({Opt(u"SeuilValidationME", u"seuil de validation des tests de charge")}))

struct TypeOptionsCPApiMaileva {
  // Showing the feature and really sending are separate switches, both true in the compiled
  // defaults. Turning off EnvoyerAMaileva alone therefore leaves the feature visible while asking
  // for nothing to be sent.
  NV_FIELDS(TypeOptionsCPApiMaileva, (serveurAPIMaileva, typeServeurMaileva), (urltest, String), (Archivage, bool),
            (AfficherFonctionnalite, bool), (EnvoyerAMaileva, bool), (NiveauTrace, typeNiveauTrace))
};
// The server choice is sensitive although it is not an address: it decides which Maileva server
// gets the data, just as urltest does for the test case.
NV_TYPE_ATTRIBUTES(TypeOptionsCPApiMaileva,
                   new TAttributOptionsChamps({OptSensible(u"serveurAPIMaileva", u"serveur de l'API Maileva"),
                                               OptSensible(u"urltest", u"adresse de test de l'API Maileva"),
                                               Opt(u"Archivage", u"archivage des envois"),
                                               Opt(u"AfficherFonctionnalite", u"afficher la fonctionnalité"),
                                               Opt(u"EnvoyerAMaileva", u"envoyer à Maileva"),
                                               Opt(u"NiveauTrace", u"niveau de trace")}))

struct TypeOptionsCPImpression {
  // NbMaxEMails is the one field of this group that the compiled defaults assign, to 50; the
  // tracing and test switches have to be asked for.
  NV_FIELDS(TypeOptionsCPImpression, (TraceCadre, bool), (TraceRectCanvas, bool), (ExportMdPDebug, bool),
            (ImportONDECorrection, bool), (ImportExportTest, bool), (NbMaxEMails, int32_t))
};
NV_TYPE_ATTRIBUTES(TypeOptionsCPImpression,
                   new TAttributOptionsChamps({Opt(u"TraceCadre", u"tracer les cadres"),
                                               Opt(u"TraceRectCanvas", u"tracer les rectangles du canevas"),
                                               Opt(u"ExportMdPDebug", u"export des mots de passe en debug"),
                                               Opt(u"ImportONDECorrection", u"correction de l'import ONDE"),
                                               Opt(u"ImportExportTest", u"import export de test"),
                                               Opt(u"NbMaxEMails", u"nombre maximal d'e-mails")}))

struct TypeOptionsCPSiteWebStatistiquesHeberges {
  // No switch goes with these two addresses, unlike the test groups above: changing one takes
  // effect without anything else being turned on. Both are sensitive for that reason too.
  NV_FIELDS(TypeOptionsCPSiteWebStatistiquesHeberges, (url, String), (urlServiceClientCAS, String))
};
NV_TYPE_ATTRIBUTES(TypeOptionsCPSiteWebStatistiquesHeberges,
                   new TAttributOptionsChamps(
                       {OptSensible(u"url", u"page de connexion du site des statistiques des hébergés"),
                        OptSensible(u"urlServiceClientCAS", u"service du client CAS du site des statistiques")}))

struct TypeOptionsCPKiosquesRessourcesNumeriques {
  // No folder is assigned by the compiled defaults, so readers must handle the case where none was
  // configured.
  NV_FIELDS(TypeOptionsCPKiosquesRessourcesNumeriques, (RepertoirePersistanceXMLCatalogueClient, String))
};
NV_TYPE_ATTRIBUTES(TypeOptionsCPKiosquesRessourcesNumeriques,
                   new TAttributOptionsChamps({Opt(u"RepertoirePersistanceXMLCatalogueClient",
                                                   u"répertoire de persistance XML du catalogue client")}))

struct TypeOptionsCPCourrierAssistance {
  NV_FIELDS(TypeOptionsCPCourrierAssistance, (urltestactive, bool), (urltest, String), (emaildestinataire, String))
};
// The recipient is sensitive as well as the address: changing it diverts the assistance mail even
// when the service address stays the same.
NV_TYPE_ATTRIBUTES(TypeOptionsCPCourrierAssistance,
                   new TAttributOptionsChamps({OptSensible(u"urltestactive", u"utiliser l'adresse de test"),
                                               OptSensible(u"urltest", u"adresse de test de l'assistance"),
                                               OptSensible(u"emaildestinataire", u"destinataire de test")}))

struct TypeOptionsCPDemandeAcces {
  // Two independent switches: actif offers the access request, urlactive selects the test address
  // for it. The compiled defaults set actif alone for both groups of this type, so the feature is
  // on without the test address being chosen.
  NV_FIELDS(TypeOptionsCPDemandeAcces, (actif, bool), (urlactive, bool), (url, String))
};
NV_TYPE_ATTRIBUTES(TypeOptionsCPDemandeAcces,
                   new TAttributOptionsChamps({Opt(u"actif", u"demande d'accès active"),
                                               OptSensible(u"urlactive", u"utiliser l'adresse de test"),
                                               OptSensible(u"url", u"adresse de test de la demande d'accès")}))

struct TypeOptionsCPServeurCAS {
  // A CAS service ticket must be validated by the client application before this time runs out.
  // The compiled default is 30 seconds; a much shorter value would make slow clients fail, a
  // longer one keeps unused tickets valid for more time.
  NV_FIELDS(TypeOptionsCPServeurCAS, (DureeVieTicketService, int32_t))
};
NV_TYPE_ATTRIBUTES(TypeOptionsCPServeurCAS,
                   new TAttributOptionsChamps({Opt(u"DureeVieTicketService",
                                                   u"durée de vie d'un ticket de service (secondes)")}))

struct TypeOptionsCPClientCASTest {
  NV_FIELDS(TypeOptionsCPClientCASTest, (declarationactive, bool), (urlservice, String), (nompartenaire, String))
};
// The whole group is sensitive because declaring a CAS client decides which service addresses may
// receive tickets. Widening urlservice has the same effect as declaring another client.
NV_TYPE_ATTRIBUTES(TypeOptionsCPClientCASTest,
                   new TAttributOptionsChamps({OptSensible(u"declarationactive", u"déclarer le client CAS de test"),
                                               OptSensible(u"urlservice", u"adresses de service du client CAS de test"),
                                               OptSensible(u"nompartenaire", u"nom du partenaire de test")}))

struct TypeOptionsCPUrlDev {
  // Used for the online help, which has a development address instead of a test one; the field
  // names differ from TypeOptionsCPUrlTest accordingly.
  NV_FIELDS(TypeOptionsCPUrlDev, (urldevactive, bool), (urldev, String))
};
NV_TYPE_ATTRIBUTES(TypeOptionsCPUrlDev,
                   new TAttributOptionsChamps({OptSensible(u"urldevactive", u"utiliser l'adresse de développement"),
                                               OptSensible(u"urldev", u"adresse de développement")}))

struct TypeOptionsCPApi {
  // Adds a service switch to the test address pair. Four groups use it, and the compiled defaults
  // turn active on for all four while leaving urltestactive unassigned.
  NV_FIELDS(TypeOptionsCPApi, (active, bool), (urltestactive, bool), (urltest, String))
};
// active stays an ordinary option because it starts or stops the service without changing the
// server it talks to.
NV_TYPE_ATTRIBUTES(TypeOptionsCPApi,
                   new TAttributOptionsChamps({Opt(u"active", u"service actif"),
                                               OptSensible(u"urltestactive", u"utiliser l'adresse de test"),
                                               OptSensible(u"urltest", u"adresse de test du service")}))

struct TypeOptionsCPApiNotifMail {
  // Two separate pairs of switch and address: the unsubscribe address can be tested while mails
  // still go through the normal service, and the reverse. Turning on one switch does not imply the
  // other.
  NV_FIELDS(TypeOptionsCPApiNotifMail, (active, bool), (urltestactive, bool), (urltest, String),
            (urlunsubtestactive, bool), (urlunsubtest, String))
};
NV_TYPE_ATTRIBUTES(TypeOptionsCPApiNotifMail,
                   new TAttributOptionsChamps(
                       {Opt(u"active", u"service actif"), OptSensible(u"urltestactive", u"utiliser l'adresse de test"),
                        OptSensible(u"urltest", u"adresse de test du service"),
                        OptSensible(u"urlunsubtestactive", u"utiliser l'adresse de désabonnement de test"),
                        OptSensible(u"urlunsubtest", u"adresse de désabonnement de test")}))

struct TypeOptionsCPNotifPushMobile {
  // frequence is in minutes and is 1 in the compiled defaults. envoiRapide is a separate switch,
  // so a reader has to consider both to know the pace of sending.
  NV_FIELDS(TypeOptionsCPNotifPushMobile, (envoiRapide, bool), (frequence, int32_t))
};
NV_TYPE_ATTRIBUTES(TypeOptionsCPNotifPushMobile,
                   new TAttributOptionsChamps({Opt(u"envoiRapide", u"envoi rapide des notifications"),
                                               Opt(u"frequence", u"fréquence d'envoi (minutes)")}))

struct TypeOptionsCPRecuperationDonneesARD {
  NV_FIELDS(TypeOptionsCPRecuperationDonneesARD, (Activer, bool), (UtiliserPartenaireTest, bool))
};
// The test partner is sensitive though no address is involved: it changes who the data is
// exchanged with. Activer merely turns the retrieval on or off.
NV_TYPE_ATTRIBUTES(TypeOptionsCPRecuperationDonneesARD,
                   new TAttributOptionsChamps({Opt(u"Activer", u"activer la récupération des données ARD"),
                                               OptSensible(u"UtiliserPartenaireTest", u"utiliser le partenaire de test")}))

struct TypeOptionsCPConsulationEmailEnvoye {
  // The compiled defaults turn on the two display options and leave the HTML viewer and the false
  // statuses unassigned, so invented statuses appear on request alone.
  NV_FIELDS(TypeOptionsCPConsulationEmailEnvoye, (UtiliseHtmlViewerPourVisuEmailEnvoye, bool),
            (UtiliseFauxStatutsPourVisuEmailEnvoye, bool), (AfficheBoutonListeDestUniquementSiNecessaire, bool),
            (AfficheColonnePieceJointe, bool))
};
NV_TYPE_ATTRIBUTES(TypeOptionsCPConsulationEmailEnvoye,
                   new TAttributOptionsChamps(
                       {Opt(u"UtiliseHtmlViewerPourVisuEmailEnvoye", u"visualiser l'e-mail envoyé en HTML"),
                        Opt(u"UtiliseFauxStatutsPourVisuEmailEnvoye", u"faux statuts pour l'e-mail envoyé"),
                        Opt(u"AfficheBoutonListeDestUniquementSiNecessaire",
                            u"bouton de la liste des destinataires seulement si nécessaire"),
                        Opt(u"AfficheColonnePieceJointe", u"afficher la colonne des pièces jointes")}))

struct TypeOptionsCPCloud {
  // A single enum value is held, so one kind of failure can be simulated at a time.
  NV_FIELDS(TypeOptionsCPCloud, (TraceDetailleeApi, bool), (SimulerAccident, TypeAccidentCloud))
};
NV_TYPE_ATTRIBUTES(TypeOptionsCPCloud,
                   new TAttributOptionsChamps({Opt(u"TraceDetailleeApi", u"trace détaillée de l'API"),
                                               Opt(u"SimulerAccident", u"simuler un accident")}))

struct TypeOptionsCPHubDelegationAuthentification {
  // serveurProduction works the other way round from the test switches: true, the compiled
  // default, keeps the production server, and it is false that leaves it.
  NV_FIELDS(TypeOptionsCPHubDelegationAuthentification, (serveurProduction, bool), (urltestactive, bool),
            (urltestconfiance, String))
};
// Since false is the value that departs from production here, a check that treats true as the
// risky state of a sensitive switch would be wrong for serveurProduction.
NV_TYPE_ATTRIBUTES(TypeOptionsCPHubDelegationAuthentification,
                   new TAttributOptionsChamps(
                       {OptSensible(u"serveurProduction", u"utiliser le serveur de production"),
                        OptSensible(u"urltestactive", u"utiliser l'adresse de test"),
                        OptSensible(u"urltestconfiance", u"adresse de confiance de test")}))

struct TypeOptionsCPAideContextuelleDyn {
  // Activation is expressed by two sets, products and distribution countries, instead of one
  // switch. An empty set therefore means that nothing is listed as active, not that no restriction
  // applies. Url and ApiKey are not assigned by the compiled defaults.
  NV_FIELDS(TypeOptionsCPAideContextuelleDyn, (ProduitsActifs, TypeProduitsNorvane),
            (PaysDistributionActifs, TypePaysDistributions), (urltestactive, bool), (Url, String), (ApiKey, String))
};
NV_TYPE_ATTRIBUTES(TypeOptionsCPAideContextuelleDyn,
                   new TAttributOptionsChamps({Opt(u"ProduitsActifs", u"produits actifs"),
                                               Opt(u"PaysDistributionActifs", u"pays de distribution actifs"),
                                               OptSensible(u"urltestactive", u"utiliser l'adresse de test"),
                                               OptSensible(u"Url", u"adresse de test"),
                                               OptSensible(u"ApiKey", u"clé de l'API")}))

struct TypeOptionsCPVisioBigBlueButton {
  // BigBlueButton checks API calls against a secret shared with the server, so UrlAPI and Cle
  // belong together: changing one without the other makes the calls fail. The compiled defaults
  // fill in both but do not assign Active.
  NV_FIELDS(TypeOptionsCPVisioBigBlueButton, (Active, bool), (UrlAPI, String), (Cle, String),
            (TraceBasNiveauActive, bool))
};
NV_TYPE_ATTRIBUTES(TypeOptionsCPVisioBigBlueButton,
                   new TAttributOptionsChamps({Opt(u"Active", u"visioconférence active"),
                                               OptSensible(u"UrlAPI", u"adresse de l'API BigBlueButton"),
                                               OptSensible(u"Cle", u"clé d'identification du serveur"),
                                               Opt(u"TraceBasNiveauActive", u"trace bas niveau")}))

struct TypeOptionsCPApiCPRO {
  NV_FIELDS(TypeOptionsCPApiCPRO, (urlApiCPRO, TypeURLCpro))
};
// Sensitive because the value selects the server, even though the setting can hold no free
// address.
NV_TYPE_ATTRIBUTES(TypeOptionsCPApiCPRO,
                   new TAttributOptionsChamps({OptSensible(u"urlApiCPRO", u"serveur de l'API CPRO")}))

struct TypeOptionsCommunProduits {
  // Combines simple options with one field per group type declared above. A new group needs its
  // struct and attribute before this point, then a field here; a default other than the initial
  // value is assigned in CreerDefautsCommunProduits. Group types shared by several fields, such as
  // TypeOptionsCPApi, give those services identical option names, told apart by the name of the
  // group field.
  NV_FIELDS(
      TypeOptionsCommunProduits, (debug, bool), (autoriserlancementserveursansservicent, bool),
      (VerifRegistreMenuNorvane, bool), (UrlExportAutoHebergement, String), (BackupAutoActif, bool),
      (MontrerErreurCalculMoyenne, bool), (ActiverDelegationsAuthentificationItalien, bool),
      (CreerUneCopieDesParamsUsrAuFormatXML, bool), (PublicationPhotoNonAutorise_Forcer, bool),
      (TemporisationCourrierSmtpARetenter, int32_t), (SimulerMajDisponible, bool), (ActiverTraceBlacklistage, bool),
      (IdentUtilisateurSimuleConsoleHebergement, uint32_t), (NotificationsTest, bool), (AideEnLigneTest, bool),
      (TracesSessionsUtilisateurs, bool), (TracesJetonWsFed, bool), (UrlPasserelleNavigateur, String),
      (ToujoursAutoriserSuppressionArchSauvPourVMFormation, bool), (tracetacheauto, TypeOptionsCPTraceTacheAuto),
      (demandeexportsts, TypeOptionsCPUrlTest), (demandeexportent, TypeOptionsCPUrlTest),
      (demandeAutorisationCommunication, TypeOptionsCPUrlTest), (demandeactivationnotification, TypeOptionsCPUrlTest),
      (infosdynserviceweb, TypeOptionsCPUrlTest), (WebServiceRGPD, TypeOptionsCPUrlTest),
      (EspaceClientTest, TypeOptionsCPUrlActive), (DemandeRappelTelephoniqueTest, TypeOptionsCPUrlActive),
      (DemandeAccesSecurisePageProfil, TypeOptionsCPUrlActive), (PropositionAmeliorationTest, TypeOptionsCPUrlActive),
      (RapportErreurTest, TypeOptionsCPUrlActive), (SMS, TypeOptionsCPSMS), (serveurhttp, TypeOptionsCPServeurHttp),
      (sauvegardeserveur, TypeOptionsCPSauvegardeServeur), (TestsCharge, TypeOptionsCPTestsCharge),
      (ApiMaileva, TypeOptionsCPApiMaileva), (Impression, TypeOptionsCPImpression),
      (SiteWebStatistiquesHeberges, TypeOptionsCPSiteWebStatistiquesHeberges),
      (KiosquesRessourcesNumeriques, TypeOptionsCPKiosquesRessourcesNumeriques),
      (CourrierAssistance, TypeOptionsCPCourrierAssistance), (DemandeAccesETS, TypeOptionsCPDemandeAcces),
      (DemandeAccesForum, TypeOptionsCPDemandeAcces), (ServeurCAS, TypeOptionsCPServeurCAS),
      (ClientCASTest, TypeOptionsCPClientCASTest), (GestionAppelAideEnLigne, TypeOptionsCPUrlDev),
      (NotifAdressesServeursConstatees, TypeOptionsCPApi), (RechercheAdressesServeurs, TypeOptionsCPApi),
      (ApiPushMobile, TypeOptionsCPApi), (ApiInfoClient, TypeOptionsCPApi), (ApiNotifMail, TypeOptionsCPApiNotifMail),
      (NotifPushMobile, TypeOptionsCPNotifPushMobile), (RecuperationDonneesARD, TypeOptionsCPRecuperationDonneesARD),
      (ConsulationEmailEnvoye, TypeOptionsCPConsulationEmailEnvoye), (Cloud, TypeOptionsCPCloud),
      (HubDelegationAuthentification, TypeOptionsCPHubDelegationAuthentification),
      (AideContextuelleDyn, TypeOptionsCPAideContextuelleDyn), (VisioBigBlueButton, TypeOptionsCPVisioBigBlueButton),
      (ApiCPRO, TypeOptionsCPApiCPRO), (ControlerPays, bool))
};
// Lists the simple options; the groups are described by the attributes of their own types. Among
// these, the simulated user identifier is sensitive because it selects whose identity the hosting
// console takes, and the browser gateway because OAuth tokens pass through it.
NV_TYPE_ATTRIBUTES(
    TypeOptionsCommunProduits, new TAttributNomOptions(u"Options CommunProduits"),
    new TAttributOptionsChamps(
        {Opt(u"debug", u"active le mode de debug"),
         Opt(u"autoriserlancementserveursansservicent", u"autoriser le lancement d'un serveur sans service Windows"),
         Opt(u"VerifRegistreMenuNorvane", u"vérifier le registre pour le menu Norvane"),
         OptSensible(u"UrlExportAutoHebergement", u"adresse d'export pour l'auto-hébergement"),
         Opt(u"BackupAutoActif", u"sauvegarde automatique active"),
         Opt(u"MontrerErreurCalculMoyenne", u"montrer les erreurs de calcul des moyennes"),
         Opt(u"ActiverDelegationsAuthentificationItalien", u"activer les délégations d'authentification italiennes"),
         Opt(u"CreerUneCopieDesParamsUsrAuFormatXML", u"créer une copie des paramètres utilisateurs au format XML"),
         Opt(u"PublicationPhotoNonAutorise_Forcer", u"forcer la publication des photos non autorisées"),
         Opt(u"TemporisationCourrierSmtpARetenter", u"temporisation avant de retenter un courrier SMTP"),
         Opt(u"SimulerMajDisponible", u"simuler une mise à jour disponible"),
         Opt(u"ActiverTraceBlacklistage", u"activer la trace du blacklistage"),
         OptSensible(u"IdentUtilisateurSimuleConsoleHebergement",
                     u"identifiant de l'utilisateur simulé de la console d'hébergement"),
         Opt(u"NotificationsTest", u"notifications de test"), Opt(u"AideEnLigneTest", u"aide en ligne de test"),
         Opt(u"TracesSessionsUtilisateurs", u"traces des sessions utilisateurs"),
         Opt(u"TracesJetonWsFed", u"traces des jetons WS-Federation"),
         OptSensible(u"UrlPasserelleNavigateur", u"passerelle entre l'application et un navigateur (jetons OAuth)"),
         Opt(u"ToujoursAutoriserSuppressionArchSauvPourVMFormation",
             u"toujours autoriser la suppression des archives et sauvegardes (VM de formation)"),
         Opt(u"ControlerPays", u"des pays de distribution différents rendent deux applications incompatibles")}))

const TypeOptionsCommunProduits& OptionsCommunProduitsParDefaut();
// One record for the whole process. It equals the compiled defaults until something writes to it,
// so a reader running before the settings are loaded sees those defaults.
extern TypeOptionsCommunProduits OptionsCommunProduits;

class TOptionsWrapperCommunProduits : public TOptionsWrapperRTTI<TypeOptionsCommunProduits> {
 public:
  // Works directly on the global record: two instances of this wrapper would share the same
  // values, and a change made through one is seen by readers of the global.
  TOptionsWrapperCommunProduits() { InitialiserOptions(&OptionsCommunProduits, OptionsCommunProduitsParDefaut()); }
  String NomClasse() const override { return u"TOptionsWrapperCommunProduits"; }
};

// Same options and same set name as the wrapper above, but held in a record of its own. Values
// placed there stay out of the global, so a set of options can be handled without altering the
// behaviour of the running process.
class TOptionsWrapperCommunProduitsAS : public TOptionsWrapperRTTI<TypeOptionsCommunProduits> {
 public:
  // The call belongs in the constructor body: the base class is built before FOptions, so the
  // member's address refers to a finished record only from here on.
  TOptionsWrapperCommunProduitsAS() { InitialiserOptions(&FOptions, OptionsCommunProduitsParDefaut()); }
  // Differs from the other wrapper's name, which keeps the two apart although they share one
  // options type.
  String NomClasse() const override { return u"TOptionsWrapperCommunProduitsAS"; }
  // Gives the live record, not a copy: changes made through the reference stay in this wrapper,
  // and the reference must not outlive it.
  TypeOptionsCommunProduits& Options() { return FOptions; }

 private:
  TypeOptionsCommunProduits FOptions{};
};
