/*
 * Assembles and runs a graphical console that administers servers, either on this workstation or
 * at a distance. Initialiser builds the services in dependency order and publishes each as an
 * extension; the later phases fetch them from there instead of passing them along.
 * AvantBouclePrincipale then creates the main window and gives the set of servers its root entity,
 * ApresBouclePrincipale takes both down, and Finaliser withdraws the extensions. The web service
 * variant supplies images, colours, texts and entity makers through two virtual methods that the
 * common phases call. FADistance and the two personalisation records link these phases.
 */
#include "programme/ApplicationAdminServeur.h"

#include <cstdio>
#include <string>

#include "administration/controller/GestionServeurAdministreClientControleurServeurSecondaire.h"
#include "administration/discovery/ImplListeServeursAdministresADistance.h"
#include "console/entities/FrameBandeauClientControleurTS.h"
#include "console/entities/FrameBandeauServiceWebTS.h"
#include "administration/lock/ImplVerrouillageAdminAS.h"
#include "assistance/requests/StrategieMethodeEnvoiCA.h"
#include "application/information/I_DossierSpecial.h"
#include "application/information/ImplInformationApplication.h"
#include "application/information/LigneDeCommande.h"
#include "application/information/ProduitsNorvane.h"
#include "application/instances/ImplGestionInstancesApplication.h"
#include "application/objects/MessageSimple.h"
#include "application/services/GestionRapportErreur.h"
#include "application/services/TraitementDiffere.h"
#include "application/settings/I_ListePersistanceParametresApplicatif.h"
#include "application/settings/I_PersistanceParametresApplicatifPartages.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "application/update/ClientSvcMaj.h"
#include "assistance/developer/GestionRapportErreurAppGraphique.h"
#include "communication/channels/InterfaceSignalementServeursAdministrables.h"
#include "communication/network/ImplParametresRechercheUDP.h"
#include "console/main/VerrouillageConsole.h"
#include "console/band/EcransAssistance.h"
#include "console/entities/EntiteAdministrableListeServeursADistance.h"
#include "console/entities/FrameBandeauListeServeursADistance.h"
#include "controls/forms/RegistrePositionFiches.h"
#include "controls/input/ImplMonsieurFiche.h"
#include "dialogs/application/InstallationVerrouillageAdmin.h"
#include "dialogs/application/VerrouillageAdmin.h"
#include "dialogs/http/SessionsClientsHttpAppGraphique.h"
#include "dialogs/mail/FicheParametresInternet.h"
#include "dialogs/updates/ClientsSvcMajGraphiques.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/skin/I_GestionSkin.h"
#include "foundation/diagnostics/JournalEvenements.h"
#include "internet/mail/ImplMethodeEnvoiEMailSmtpAsync.h"
#include "internet/mailsettings/I_StockageParametresInternet.h"
#include "internet/mailstorage/ImplProtectionEnvoiCasParCas.h"
#include "internet/mailstorage/StockageParametresInternet.h"
#include "internet/sending/ImplConvertisseurEMail.h"
#include "internet/sending/ImplGestionnaireMethodeEnvoiEMail.h"
#include "internet/sending/ImplProtectionEnvoi.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "internet/sessions/SourceChangementConfigHttpSvcMaj.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"

namespace {

// The main window until the console's own registers its maker: a plain
// skinned window titled with the application's name.
forms::TCustomForm* CreerFormePrincipaleProvisoire(IInformationApplication* AInformation) {
  // The application object may be null: the form then has no owner and is not adopted. A null
  // AInformation gives an empty caption.
  forms::TApplication* application = forms::Application();
  auto* forme = new forms::TForm(application);
  ApplySkinDefaults(forme);
  forme->SetCaption(AInformation ? AInformation->GetNomApplication() : String());
  forme->SetBounds(0, 0, 640, 400);
  if (application) application->AdoptForm(forme);
  return forme;
}

}  // namespace

// Has three outcomes. A missing switch, address or port answers inactive settings with ARefus
// empty, which is no error; a port that is present but wrong answers inactive settings with the
// text in ARefus; otherwise the settings are filled and active. The address is only checked for
// being non-empty.
TypeInfosAdministrationADistance LireInfosAdministrationADistance(String& ARefus) {
  ARefus.clear();
  TypeInfosAdministrationADistance infos;
  String adresse, port;
  if (!TLigneDeCommande::ParametrePresent(u"AdminDistance") || !TLigneDeCommande::ValeurParam(u"AdresseServeur", adresse) ||
      adresse.empty())
    return infos;
  if (!TLigneDeCommande::ValeurParam(u"PortServeur", port) || port.empty()) return infos;
  // A decimal number from 1 to 65535, nothing else: the port is never cut.
  uint32_t valeur = 0;
  // Five characters are enough for 65535 and keep the sum far from overflowing 32 bits. A longer
  // text is already refused here, whatever the loop then computes. "65536" passes this test and
  // the digit test, and is refused by the range test below; "080" is accepted as 80.
  bool valide = port.size() <= 5;
  for (char16_t c : port) {
    if (c < u'0' || c > u'9') {
      valide = false;
      break;
    }
    valeur = valeur * 10 + static_cast<uint32_t>(c - u'0');
  }
  if (!valide || valeur == 0 || valeur > 65535) {
    ARefus = Format(LoadResString(SPortServeurInvalide), {port});
    return infos;
  }
  infos.Active_MonoServeur = true;
  infos.AdresseServeur = adresse;
  // The cast loses nothing, as the value is known to lie between 1 and 65535 here.
  infos.PortServeur = static_cast<uint16_t>(valeur);
  return infos;
}

// The name is built from the product, the application kind, the distribution country and the
// version taken to four numbers, so a change in one of these gives the set of servers other
// arguments for its pipe name. AInformation must not be null.
String NomTubesSignalementConsole(IInformationApplication* AInformation) {
  return NomTubeServeurAdministrable(AInformation->GetCodeProduit(), AInformation->GetCodeGenreApplication(),
                                     CodePaysDistribution(AInformation->GetPaysDistribution()),
                                     TypeVersion::Create(AInformation->GetVersion(), 4).Numeros);
}

// ---------------------------------------------------------------------------

TApplicationAdminServeur::TApplicationAdminServeur(IInformationApplication* AInformationApplication,
                                                   IContexteExecution* AContexteExecution,
                                                   std::vector<uint16_t> APortInterdits)
    : TApplicationCommuneGraphique(AInformationApplication, AContexteExecution, false),
      FPortInterdits(std::move(APortInterdits)) {}

TApplicationAdminServeur::~TApplicationAdminServeur() = default;

// For failures that end the start-up: sets the exit code to 1 before writing the message. A
// message that should not change the exit code goes straight to SignalerSortieErreur.
void TApplicationAdminServeur::SignalerEchecDemarrage(StringView AMessage) {
  FCodeSortie = 1;
  SignalerSortieErreur(AMessage);
}

// Writes one UTF-8 line, "name: message", to the error output, with a general text when the
// message is empty. It leaves the exit code alone, which lets Initialiser use it for a refused
// port while the start goes on.
void TApplicationAdminServeur::SignalerSortieErreur(StringView AMessage) {
  const std::string texte = ToUtf8(AMessage);
  std::fprintf(stderr, "%s: %s\n", ToUtf8(Nom()).c_str(), texte.empty() ? "échec du démarrage" : texte.c_str());
  std::fflush(stderr);
}

// The exit code and the error output are settled first, so they are in place whatever the common
// handling does next.
void TApplicationAdminServeur::ErreurInitialisation(StringView AClasse, StringView AMessage) {
  SignalerEchecDemarrage(AMessage);
  TApplicationCommuneGraphique::ErreurInitialisation(AClasse, AMessage);
}

// The order of the numbered steps matters: the common part comes first because it provides the
// extensions read in step 3, and each later step takes objects made by the earlier ones. A step
// that is moved must stay after those whose objects it uses, and an extension added here needs its
// withdrawal in Finaliser.
void TApplicationAdminServeur::Initialiser() {
  // 1.
  TApplicationCommuneGraphique::Initialiser();
  // 2. Support requests always leave through the support web service.
  RecenserCalculateurStrategie(New<TCalculateurStrategieApplicativeMethodeEnvoiCAStatique>(SME_ForcerEnvoiHttp).get());
  // 3.
  RefPtr<IInformationApplication> information = GetExtension<IInformationApplication>();
  RefPtr<IDossierSpecial> dossiers = GetExtension<IDossierSpecial>();
  RefPtr<IListePersistanceParametresApplicatif> persistances = GetExtension<IListePersistanceParametresApplicatif>();
  RefPtr<IAttente> attente = GetExtension<IAttente>();
  // 4.
  RefPtr<TPersistanceParametresApplicatif> propre = TPersistanceParametresApplicatif::CreateApplication(dossiers.get());
  // Two stores of settings join the list. The application's own one also serves the list of remote
  // servers (step 9) and the lock screen (step 19); the one made for the NDS_AppliVersionnee level
  // serves the update client (step 13).
  persistances->AjouterPersistance(propre.get());
  RefPtr<TPersistanceParametresApplicatif> partagee =
      TPersistanceParametresApplicatif::CreateNiveau(dossiers.get(), NDS_AppliVersionnee, u"");
  persistances->AjouterPersistance(partagee.get());
  RefPtr<IPersistanceParametresApplicatif> fichierPropre(static_cast<IPersistanceParametresApplicatif*>(propre.get()));
  // 5.
  RefPtr<TGestionTraitementDiffere> traitements = New<TGestionTraitementDiffere>();
  // The same deferred-treatment manager is shared by the list of remote servers, the set of
  // servers and the main window. ApresBouclePrincipale empties it once the servers are gone.
  RefPtr<IGestionTraitementDiffere> gestionTraitements(static_cast<IGestionTraitementDiffere*>(traitements.get()));
  AjouterExtension(IGestionTraitementDiffere::IID, gestionTraitements.get());
  // 6.
  RefPtr<TSessionsClientsHttpAppGraphique> sessionsGraphiques =
      New<TSessionsClientsHttpAppGraphique>(information.get(), dossiers.get(), false);
  // These HTTP sessions are used by the mail settings editor, the mail storage, the update client
  // and the error reports, so they must exist before all of them.
  RefPtr<ISessionsClientsHttp> sessions(static_cast<ISessionsClientsHttp*>(sessionsGraphiques.get()));
  AjouterExtension(ISessionsClientsHttp::IID, sessions.get());
  // 7.
  RefPtr<TAncienEditeurParametresEmails> editeur =
      New<TAncienEditeurParametresEmails>(sessions.get(), information.get(), nullptr, attente.get(), true, nullptr);
  // 8. The console's mails always leave through the workstation's own SMTP
  // settings: no server of its sends them.
  RefPtr<TStockageParametresInternet> stockage =
      New<TStockageParametresInternet>(kGenreStockageFichierParametres, kOptionStockageSansEnvoiParServeur,
                                       dossiers.get(), sessions.get(), attente.get(), persistances.get());
  // The editor is attached before the storage is published, so whoever fetches the extension finds
  // it complete.
  stockage->SetEditeurParametresEMails(editeur.get());
  AjouterExtension(IStockageParametresInternet::IID, static_cast<IStockageParametresInternet*>(stockage.get()));
  // 9.
  RefPtr<TListeServeursAdministresADistance> liste =
      New<TListeServeursAdministresADistance>(fichierPropre, gestionTraitements, FPortInterdits);
  RefPtr<IListeServeursAdministresADistance> listeADistance(static_cast<IListeServeursAdministresADistance*>(liste.get()));
  AjouterExtension(IListeServeursAdministresADistance::IID, listeADistance.get());
  // 10. A port that is not one is refused, and the console starts without
  // that server.
  String refus;
  FInfosADistance = LireInfosAdministrationADistance(refus);
  if (!refus.empty()) {
    // Written without touching the exit code, since the start goes on; the message is then shown
    // on screen as well.
    SignalerSortieErreur(refus);
    AfficherInformation(refus);
  }
  // 11.
  const bool listeActive = listeADistance->GetActif();
  // True for either way of working at a distance: one server named on the command line, or an
  // active list. The two are not interchangeable further on. With a valid command-line server and
  // an inactive list, FADistance is true and the update client is made, yet the instance word
  // stays "LOCAL" and the root entity is the local one, because those follow listeActive alone.
  FADistance = FInfosADistance.Active_MonoServeur || listeActive;
  // 12.
  RefPtr<TMonsieurFiche> fiche = New<TMonsieurFiche>();
  AjouterExtension(IMonsieurFiche::IID, static_cast<IMonsieurFiche*>(fiche.get()));
  // 13.
  if (FADistance) {
    // Made before step 15 on purpose: the web service personalisation looks for this client and
    // hands it to the entity maker. Created later, it would not be found and the entities would
    // get a null update manager.
    const TypeParamClientSvcMaj defaut = TypeParamClientSvcMaj::ParDefautConsole();
    RefPtr<TClientBasNiveauSvcMajGraphique> client = New<TClientBasNiveauSvcMajGraphique>(
        information, attente, RefPtr<IPersistanceParametresApplicatifPartages>(partagee.get()),
        RefPtr<ISourceChangementConfigHttpSvcMaj>(New<TSourceChangementConfigHttpSvcMaj>(sessions).get()), defaut,
        nullptr, false, TypeVersion());
    RefPtr<TClientSvcMajGraphiqueSecondaire> secondaire = New<TClientSvcMajGraphiqueSecondaire>(
        RefPtr<IClientBasNiveauSvcMaj>(static_cast<IClientBasNiveauSvcMaj*>(client.get())));
    // One object answers under both interfaces, so Finaliser has two entries to withdraw for it.
    AjouterExtensions({IClientSvcMaj::IID, IClientSvcMajSecondaire::IID},
                      static_cast<IClientSvcMajSecondaire*>(secondaire.get()));
  }
  // 14.
  FPersonnalisationAffichage.Init();
  // Both records start blank, so that a field DefinirPersonnalisation does not fill keeps its
  // initial value rather than one from an earlier run.
  FPersonnalisationInstanciationServeursAdministres = {};
  // 15.
  DefinirPersonnalisation(sessions.get(), attente.get(), listeActive, FPersonnalisationAffichage,
                          FPersonnalisationInstanciationServeursAdministres);
  // 16.
  GetExtension<IGestionSkin>()->SetJeuCouleursCourant(FPersonnalisationAffichage.JeuxCouleursAffichage);
  // 17.
  const TypeTextesAjoutServeur textes{FPersonnalisationAffichage.TitreMenuAjoutServeur,
                                      FPersonnalisationAffichage.MessageConfirmationAjoutServeur,
                                      FPersonnalisationAffichage.MessageConfirmationSuppressionServeurSansSWin,
                                      FPersonnalisationAffichage.MessageConfirmationSuppressionServeurAvecSWin};
  // Must follow step 15, which supplies the entity maker, the maximum number of servers and the
  // confirmation texts. The set gets no root entity here: that waits for AvantBouclePrincipale,
  // when the main window exists.
  RefPtr<TGestionServeursAdministres> serveurs = New<TGestionServeursAdministres>(
      FPersonnalisationInstanciationServeursAdministres.Instanciateur, NomTubesSignalementConsole(information.get()),
      FPersonnalisationInstanciationServeursAdministres.NombreMaximumServeurs, textes, FInfosADistance, listeADistance,
      gestionTraitements, information, attente, dossiers, CodeGenreApplication(static_cast<uint8_t>(GANV_ServiceWeb)), nullptr);
  AjouterExtension(IGestionServeursAdministres::IID, static_cast<IGestionServeursAdministres*>(serveurs.get()));
  // The managed entities ask the set for their removal through this one.
  AjouterExtension(ISuppressionServeursAdministres::IID, static_cast<ISuppressionServeursAdministres*>(serveurs.get()));
  // 18.
  RefPtr<TGestionInstancesApplication> instances =
      New<TGestionInstancesApplication>(information.get(), false, 4, listeActive ? u"DISTANT" : u"LOCAL");
  // The word DISTANT or LOCAL distinguishes a console whose list is active from one that works
  // locally. The check for another running console, in AvantBouclePrincipale, goes through this
  // object.
  AjouterExtension(IGestionInstancesApplication::IID, static_cast<IGestionInstancesApplication*>(instances.get()));
  // 19. The lock over the set of servers replaces the program's lock made
  // before any set existed.
  RetirerVerrouillageAdmin();
  // The lock works on the entities of the set, hence its place after step 17.
  RefPtr<ISourceEntitesVerrouillage> source = serveurs->SourceVerrouillage();
  RefPtr<TVerrouillageAdminAS> verrouAS = New<TVerrouillageAdminAS>(source.get());
  // The lock is built in layers: the operations over the set's entities, this screen which drives
  // them and keeps its settings in the application's own store, and finally the console's
  // authentication which joins the two.
  RefPtr<TVerrouillageAdminIU> verrouIU =
      New<TVerrouillageAdminIU>(static_cast<IOperationsVerrouillageAdmin*>(verrouAS.get()), propre.get(), nullptr);
  RefPtr<IVerrouillageAdministrationAuthentificationIU> ecranVerrou(
      static_cast<IVerrouillageAdministrationAuthentificationIU*>(verrouIU.get()));
  AjouterExtension(IOperationsVerrouillageAdmin::IID, static_cast<IOperationsVerrouillageAdmin*>(verrouAS.get()));
  AjouterExtension(IVerrouillageAdminAS::IID, static_cast<IVerrouillageAdminAS*>(verrouAS.get()));
  AjouterExtension(IVerrouillageAdministrationAuthentificationIU::IID, ecranVerrou.get());
  RefPtr<TVerrouillageAdministrationAuthentificationConsole> verrou =
      New<TVerrouillageAdministrationAuthentificationConsole>(
          ecranVerrou, RefPtr<IVerrouillageAdminAS>(static_cast<IVerrouillageAdminAS*>(verrouAS.get())),
          RefPtr<IOperationsVerrouillageAdmin>(static_cast<IOperationsVerrouillageAdmin*>(verrouAS.get())));
  // This is the layer that the main window and the local root entity receive. The layers beneath
  // it are published too, each under its own interface.
  AjouterExtension(IVerrouillageAdministrationAuthentification::IID,
                   static_cast<IVerrouillageAdministrationAuthentification*>(verrou.get()));
  // 20.
  RefPtr<TGestionRapportErreurAppGraphique> rapports =
      New<TGestionRapportErreurAppGraphique>(information, GetExtension<ISessionsClientsHttp>(), TClassesExceptions{},
                                             TClassesExceptions{});
  // The reports use the HTTP sessions of step 6 and start with two empty lists of exception
  // classes.
  AjouterExtension(IGestionRapportErreur::IID, static_cast<IGestionRapportErreur*>(rapports.get()));
  // 21. The serialisable classes of the console's remote calls are declared
  // by their libraries' start-up registrations (InitialiserProgramme).
}

// Withdraws the extensions in the reverse order of Initialiser, so that a service goes before
// those it was built on, and leaves the common part for last. The two update client entries are
// withdrawn here whether or not step 13 added them.
void TApplicationAdminServeur::Finaliser() {
  SupprimerExtension(IGestionRapportErreur::IID);
  SupprimerExtension(IVerrouillageAdministrationAuthentification::IID);
  SupprimerExtension(IVerrouillageAdministrationAuthentificationIU::IID);
  SupprimerExtension(IVerrouillageAdminAS::IID);
  SupprimerExtension(IOperationsVerrouillageAdmin::IID);
  SupprimerExtension(IGestionInstancesApplication::IID);
  SupprimerExtension(ISuppressionServeursAdministres::IID);
  SupprimerExtension(IGestionServeursAdministres::IID);
  SupprimerExtension(IClientSvcMaj::IID);
  SupprimerExtension(IClientSvcMajSecondaire::IID);
  SupprimerExtension(IMonsieurFiche::IID);
  SupprimerExtension(IListeServeursAdministresADistance::IID);
  SupprimerExtension(IStockageParametresInternet::IID);
  SupprimerExtension(ISessionsClientsHttp::IID);
  SupprimerExtension(IGestionTraitementDiffere::IID);
  TApplicationCommuneGraphique::Finaliser();
}

// The default gives an empty root: without an override, the set of servers is initialised with no
// root entity.
TypePersonnalisationInstanciateurServeurs TApplicationAdminServeur::CreerInstanciateurRacine(ISessionsClientsHttp*,
                                                                                             IAttente*, bool) {
  return {};
}

// Collects from the extensions what the window needs, so Initialiser must have run. A registered
// maker builds the real window; otherwise the provisional one is used, which takes nothing but the
// application information.
void TApplicationAdminServeur::CreerFormePrincipale() {
  TypeDependancesFormePrincipaleAdminServeur dependances;
  dependances.SessionsClientsHttp = GetExtension<ISessionsClientsHttp>();
  dependances.Attente = GetExtension<IAttente>();
  dependances.GestionTraitementDiffere = GetExtension<IGestionTraitementDiffere>();
  dependances.ListeServeursADistance = GetExtension<IListeServeursAdministresADistance>();
  dependances.Verrouillage = GetExtension<IVerrouillageAdministrationAuthentification>();
  dependances.GestionServeurs = GetExtension<IGestionServeursAdministres>();
  dependances.GestionSkin = GetExtension<IGestionSkin>();
  dependances.InformationApplication = GetExtension<IInformationApplication>();
  dependances.MonsieurFiche = GetExtension<IMonsieurFiche>();
  if (TFabriqueFormePrincipaleAdminServeur* fabrique = FabriqueFormePrincipaleAdminServeur())
    FFormePrincipale = fabrique->Creer(dependances);
  else
    FFormePrincipale = CreerFormePrincipaleProvisoire(dependances.InformationApplication.get());
}

// The order is: check for another console, create the window, make the root entity, initialise the
// set of servers with it, then personalise the window. The personalisation therefore finds the set
// already initialised. The mail sending methods are put in place last.
void TApplicationAdminServeur::AvantBouclePrincipale() {
  try {
    TApplicationCommuneGraphique::AvantBouclePrincipale();
    // 1.
    RefPtr<IInformationApplication> information = GetExtension<IInformationApplication>();
    RefPtr<IListeServeursAdministresADistance> liste = GetExtension<IListeServeursAdministresADistance>();
    RefPtr<ISessionsClientsHttp> sessions = GetExtension<ISessionsClientsHttp>();
    RefPtr<IAttente> attente = GetExtension<IAttente>();
    RefPtr<IStockageParametresInternet> stockage = GetExtension<IStockageParametresInternet>();
    RefPtr<IGestionServeursAdministres> serveurs = GetExtension<IGestionServeursAdministres>();
    // 2. A second console of this workstation brings the first forward and ends, silently.
    String message;
    // Checked before the window and the root entity are made, so a second console leaves with
    // neither created. The text received in message is not shown.
    if (!GetExtension<IGestionInstancesApplication>()->VerifierInstances(1, message, true)) {
      if (forms::TApplication* application = forms::Application()) application->Terminate();
      return;
    }
    // 3.
    if (forms::TApplication* application = forms::Application())
      application->SetTitle(information->GetNomApplication());
    // 4.
    CreerFormePrincipale();
    // 5. With the remote mode of the list, as for the personalisation.
    TypePersonnalisationInstanciateurServeurs racine =
        CreerInstanciateurRacine(sessions.get(), attente.get(), liste->GetActif());
    // The set takes only the entity from the root record; its banner maker reaches the window
    // through InitialiserPersonnalisation.
    serveurs->Initialiser(racine.EntiteInstanciateurServeurs);
    // 6.
    if (TFabriqueFormePrincipaleAdminServeur* fabrique = FabriqueFormePrincipaleAdminServeur())
      fabrique->InitialiserPersonnalisation(FFormePrincipale, FADistance, FPersonnalisationAffichage,
                                            FPersonnalisationInstanciationServeursAdministres, racine);
    // 7. A mail to an address outside the organisation is asked for, case by case.
    RefPtr<TGestionnaireMethodeEnvoiEMail> methodes = New<TGestionnaireMethodeEnvoiEMail>(
        New<TInstanciateurConvertisseurStandard>().get(), New<TInstanciateurProtectionEnvoiCasParCas>().get());
    // SMTP is the one sending method added here, in keeping with the storage option chosen in step
    // 8 of Initialiser.
    methodes->AjouterConstructeur(New<TConstructeurMethodeSmtpAsync>(attente.get()).get());
    stockage->SetGestionnaireMethodeEnvoi(methodes.get());
    // The main loop shows the main form as it starts, once all is in place.
  } catch (const EAbort&) {
    // An EAbort is a silent stop: it is passed on with no message and no change to the exit code.
    // This handler has to stand before the general one, which would otherwise report it.
    throw;
  } catch (const Exception& e) {
    // The failure is written and the exit code set before the exception continues to the caller.
    SignalerEchecDemarrage(e.Message());
    throw;
  }
}

// Undoes AvantBouclePrincipale from the users of the services down to the services: mail methods,
// window, servers, personalisation, deferred treatments, then the common part. The extensions are
// looked up with TryGetExtension, so a step whose service is absent is simply skipped.
void TApplicationAdminServeur::ApresBouclePrincipale() {
  // 1.
  RefPtr<IStockageParametresInternet> stockage;
  if (TryGetExtension(stockage)) stockage->SetGestionnaireMethodeEnvoi(nullptr);
  // 2.
  delete FFormePrincipale;
  // Cleared so that nothing later reaches the deleted window. The provisional window and one from
  // the maker are both deleted here.
  FFormePrincipale = nullptr;
  // 3.
  RefPtr<IGestionServeursAdministres> serveurs;
  // Comes after the window's deletion, so the window does not outlive the entities it was showing.
  if (TryGetExtension(serveurs)) serveurs->Vider();
  // 4.
  FPersonnalisationAffichage = {};
  // Drops the references to the entity and banner makers, now that the set has been emptied.
  FPersonnalisationInstanciationServeursAdministres = {};
  // 5.
  RefPtr<IGestionTraitementDiffere> traitements;
  // Comes after the servers are emptied, so treatments queued while they were leaving are covered
  // too.
  if (TryGetExtension(traitements)) traitements->Vider();
  // 6.
  TApplicationCommuneGraphique::ApresBouclePrincipale();
}

// ---------------------------------------------------------------------------

void TApplicationAdminServiceWebTS::Initialiser() {
  // 1.
  TApplicationAdminServeur::Initialiser();
  // 2.
  VerifierIcu();
  // 3. The serialisers of article tables are declared by the database
  // library's start-up registration.
  // 4.
  RefPtr<IInformationApplication> information = GetExtension<IInformationApplication>();
  // The registry root depends on the product code and the version, which the common part must have
  // provided first.
  DefinirCleRacineRegistre(information->GetCodeProduit(), information->GetVersion());
  // 5.
  RefPtr<IPersistanceParametresApplicatifPartages> fichier =
      GetExtension<IListePersistanceParametresApplicatif>()->GetPersistance(NDS_Application);
  // A wrong setting of the default port is said in the event journal; the
  // search then keeps 21200 and nothing is written over the setting.
  String erreurPort;
  // erreurPort stays empty when the setting is right or absent, and the usable defaults are
  // returned in either case.
  const TypeParametresRechercheUDP defauts = ParametresRechercheUDPParDefaut(&erreurPort);
  RefPtr<IJournalEvenements> journal;
  // The journal is only looked up when there is something to say, and a missing journal does not
  // stop the start.
  if (!erreurPort.empty() && TryGetExtension(journal))
    journal->Ecrire(u"TRACE", LoadResString(SNiveauJournalAvertissement), erreurPort, String());
  // Combines the values stored in the application's settings with the defaults just read.
  RefPtr<TParametresRechercheUDP> parametres = New<TParametresRechercheUDP>(fichier.get(), defauts);
  AjouterExtension(IParametresRechercheUDP::IID, static_cast<IParametresRechercheUDP*>(parametres.get()));
}

// The search parameters were added after the common steps, so they are withdrawn before them.
void TApplicationAdminServiceWebTS::Finaliser() {
  SupprimerExtension(IParametresRechercheUDP::IID);
  TApplicationAdminServeur::Finaliser();
}

// Runs from step 15 of the common Initialiser, thus before the rest of this class's own
// Initialiser: the ICU check, the registry root and the UDP search parameters are not in place yet
// and must not be relied on here.
void TApplicationAdminServiceWebTS::DefinirPersonnalisation(
    ISessionsClientsHttp*, IAttente* AAttente, bool, TypePersonnalisationAffichage& AAffichage,
    TypePersonnalisationInstanciationServeursAdministres& AInstanciation) {
  AAffichage.NomImageProduit = u"IconeLogoTS";
  AAffichage.NomImageVerrouillage = u"AccueilTSServiceWeb";
  AAffichage.LogoEnteteFicheAssistance = u"AssistanceLogoTS";
  AAffichage.StrechImageVerrouillage = false;
  AAffichage.NomImageBoutonDemarrer.clear();
  AAffichage.IdentifiantMFicheDemarrer.clear();
  // The orange set.
  AAffichage.JeuxCouleursAffichage = TJeuxCouleurs();
  // The colours are written blue, green, red from the high byte to the low one. CouleurFoncee,
  // 0x000084E1, is thus red 225, green 132, blue 0; read the other way round it would be a blue.
  AAffichage.JeuxCouleursAffichage.CouleurClaire = 0x00BDDBF1;
  AAffichage.JeuxCouleursAffichage.CouleurMoyen = 0x0080CAFF;
  AAffichage.JeuxCouleursAffichage.CouleurFoncee = 0x000084E1;
  AAffichage.JeuxCouleursAffichage.CouleurSombre = 0x000361B9;
  AAffichage.CouleurFond = CouleurFondControle();
  AAffichage.TitreMenuAjoutServeur.clear();
  // These confirmation texts are copied into the set of servers at step 17, so changing the record
  // after that does not alter what the set was given.
  AAffichage.MessageConfirmationAjoutServeur = LoadResString(SConfirmationAjoutServiceWeb);
  AAffichage.MessageConfirmationSuppressionServeurSansSWin = LoadResString(SConfirmationSuppressionServiceWebSansSWin);
  AAffichage.MessageConfirmationSuppressionServeurAvecSWin = LoadResString(SConfirmationSuppressionServiceWebAvecSWin);
  AAffichage.OptionsAdminConfigSuppl = TypeAffichagesConfigAdminWindows{cawServeurHttp};
  // The minimum sizes are converted for the screen's resolution, so 750 and 1110 are design sizes
  // and not pixels to compare directly with a window's.
  AAffichage.MinHeight = ScaleToScreenPPI(750);
  AAffichage.MinWidth = ScaleToScreenPPI(1110);
  AAffichage.OcculterModificationLibelles = true;

  RefPtr<IGestionTraitementDiffere> traitements = GetExtension<IGestionTraitementDiffere>();
  RefPtr<IInformationApplication> information = GetExtension<IInformationApplication>();
  // The update client of the console is there in remote mode only; the
  // entities then follow its updates.
  RefPtr<IClientSvcMajSecondaire> secondaire;
  // The answer is ignored on purpose: in local mode the reference stays null and the entity maker
  // below receives a null update manager.
  TryGetExtension(secondaire);
  AInstanciation.Instanciateur = RefPtr<IInstanciateurGestionServeurAdministre>(
      New<TInstanciateurGestionServeurAdministreServiceWebTS>(
          nullptr, RefPtr<IAttente>(AAttente), traitements, information,
          RefPtr<IGestionMiseAJourConsole>(secondaire ? QueryRef<IGestionMiseAJourConsole>(secondaire.get()) : nullptr))
          .get());
  AInstanciation.InstanciateurFrameBandeau =
      RefPtr<IInterface>(New<TInstanciateurFrameBandeauServiceWebTS>()->InterfaceDeBase());
  AInstanciation.NombreMaximumServeurs = 0;
  AInstanciation.SupporterAugmentationNombreMaximumServeurs = false;
}

// Called by AvantBouclePrincipale before the set of servers receives its root. ADistance is the
// state of the list, not FADistance, so a single server given on the command line still takes the
// local branch. Each branch pairs its root entity with the banner maker meant for it.
TypePersonnalisationInstanciateurServeurs TApplicationAdminServiceWebTS::CreerInstanciateurRacine(
    ISessionsClientsHttp*, IAttente* AAttente, bool ADistance) {
  TypePersonnalisationInstanciateurServeurs racine;
  // Remote mode: the list of remote servers is the root tile, with its own
  // banner ("A propos ..." shows the console's about box).
  if (ADistance) {
    racine.EntiteInstanciateurServeurs = CreerEntiteListeServeursADistance();
    RefPtr<IInformationApplication> information = GetExtension<IInformationApplication>();
    // The lambda holds its own counted reference to the information, which therefore lives as long
    // as the banner maker can open the about box.
    racine.InstanciateurFrameBandeau = RefPtr<IInterface>(static_cast<IInstanciateurFrameAdminServeur*>(
        New<TInstanciateurFrameBandeauListeServeursADistance>([information] { AfficherAProposDe(information.get()); },
                                                              String())
            .get()));
    return racine;
  }
  // Local mode: the root is the entity that handles the server of this workstation.
  RefPtr<IListePersistanceParametresApplicatif> persistances = GetExtension<IListePersistanceParametresApplicatif>();
  RefPtr<IGestionServeursAdministres> serveurs = GetExtension<IGestionServeursAdministres>();
  // The path of the server's executable is asked from the set, which step 17 has already published
  // although it is not initialised yet. The entity also takes the console's authentication lock,
  // so step 19 must have run as well.
  racine.EntiteInstanciateurServeurs = NewObject<TGestionServeurAdministreClientControleurServeurSecondaire>(
      RefPtr<IPersistanceParametresApplicatif>(persistances->GetPersistance(NDS_Application).get()),
      GetExtension<IVerrouillageAdministrationAuthentification>(), GetExtension<IGestionTraitementDiffere>(),
      GetExtension<IInformationApplication>(), GetExtension<IDossierSpecial>(), serveurs->GetCheminExecutableServeur(),
      RefPtr<IAttente>(AAttente), GANV_AdminServiceWeb, GANV_ServiceWeb);
  racine.InstanciateurFrameBandeau =
      RefPtr<IInterface>(New<TInstanciateurFrameBandeauClientControleurTS>()->InterfaceDeBase());
  return racine;
}
