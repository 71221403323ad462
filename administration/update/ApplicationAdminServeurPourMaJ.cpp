/*
 * Asks the administered servers which version they run, keeps the highest one this console may
 * take, and updates the console when that version is newer than its own. The application sets up
 * its services in Initialiser, then opens one connection per server just before the main loop. A
 * connection's outcome, be it a version, an error or a passed deadline, reaches ReceptionVersion
 * through the deferred-treatment queue. The list of connections is the shared state: queued items
 * count as long as their connection is in it, and the run ends once it is empty.
 */
#include "administration/update/ApplicationAdminServeurPourMaJ.h"

#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "administration/discovery/ImplListeServeursAdministresADistance.h"
#include "application/information/I_DossierSpecial.h"
#include "application/information/ImplInformationApplication.h"
#include "application/information/LigneDeCommande.h"
#include "application/services/TimeoutInterlocuteur.h"
#include "application/settings/I_ListePersistanceParametresApplicatif.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "application/update/ClientSvcMaj.h"
#include "application/update/DescriptionApplication.h"
#include "communication/channels/PointDAttacheSockets.h"
#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "communication/interlocutors/ConnecteurServiceCommunication.h"
#include "communication/interlocutors/InterlocuteurServiceCommunication.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/network/UtilitairesWinsock.h"
#include "foundation/diagnostics/Traces.h"
#include "foundation/texts/Horloges.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "internet/sessions/SourceChangementConfigHttpSvcMaj.h"
#include "platform/core/Format.h"
#include "platform/loop/Application.h"

NV_RESOURCESTRING(STraceMajLancement, u"Lancement de la mise à jour de %s dans le contexte \"%s\"");
NV_RESOURCESTRING(STraceMajDemarrageConnexion, u"Demarrage connexion sur %s (port %s)");
NV_RESOURCESTRING(STraceMajLancementMiseAJour, u"Lancement de la mise à jour.");
NV_RESOURCESTRING(STraceMajReceptionVersion, u"Réception version %s");
NV_RESOURCESTRING(STraceMajMeilleureVersion, u"Meilleure version %s");
NV_RESOURCESTRING(STraceMajException, u"Exception %s");
NV_RESOURCESTRING(STraceMajDelaiDepasse, u"Aucune réponse de %s (port %s) : délai dépassé.");

namespace {

// The functions bit of the servers whose version counts, and this side's.
constexpr int32_t kFonctionServeurMaj = 0x200;
constexpr int32_t kFonctionsClientMaj = 0x400;

// Passes an interlocutor's notices on to the connection that created it. The connection is held by
// a plain pointer, and reference counting may keep the subscriber alive longer than the
// connection, so Detacher must be called before the connection goes; later notices then find null
// and do nothing.
class TAbonneInterlocuteurClient : public TAbonneInterlocuteurSansEffet {
 public:
  explicit TAbonneInterlocuteurClient(TGestionConnexionServeurAdministre* AConnexion) : FConnexion(AConnexion) {}
  void SurConnexion(RefPtr<IInterlocuteur> AInterlocuteur) override {
    // The test is on a single bit: functions 0x600 pass, 0x400 alone do not. A peer turned away
    // here produces no report at all, so its connection stays in the list until an error or the
    // deadline settles it.
    if (!FConnexion || !AInterlocuteur || !(AInterlocuteur->GetFonctions() & kFonctionServeurMaj)) return;
    // The server's description of itself comes as an XML document in the protection information.
    // NotifierConnexion accepts a null description and counts it as no version.
    const std::shared_ptr<TDomDocument> document = AInterlocuteur->GetInfoProtection();
    RefPtr<IInformationApplication> info = LireDescriptionApplication(document.get());
    FConnexion->NotifierConnexion(info.get());
  }
  void SurErreur(RefPtr<IInterlocuteur>, const String&) override {
    if (FConnexion) FConnexion->NotifierErreur();
  }
  void Detacher() { FConnexion = nullptr; }

 private:
  TGestionConnexionServeurAdministre* FConnexion;
};

// A version handed to the run outside the connection's notice.
class TTraitementDiffereSignalementVersion : public TTraitementDiffere {
 public:
  TTraitementDiffereSignalementVersion(TApplicationAdminServeurPourMaJ* AApplication, TypeVersion AVersion,
                                       TGestionConnexionServeurAdministre* AConnexion)
      : FApplication(AApplication), FVersion(std::move(AVersion)), FConnexion(AConnexion) {}
  void Executer() override { FApplication->ReceptionVersion(FConnexion, FVersion); }
  // Becomes obsolete as soon as the connection has left the list, so a version is not delivered
  // for a server already settled.
  TypeEtatTraitementDiffere Etat(bool AArret) override {
    return AArret || !FApplication->Attendue(FConnexion) ? etdObsolete : etdPret;
  }

 private:
  TApplicationAdminServeurPourMaJ* FApplication;
  TypeVersion FVersion;
  TGestionConnexionServeurAdministre* FConnexion;  // looked up in the run before use
};

// The bound of one server's wait: pending (which keeps the deferred
// treatments' timer, hence the loop, awake) until the moment; then a server
// that has still not answered counts as one that sent no version.
class TTraitementDiffereEcheanceServeur : public TTraitementDiffere {
 public:
  TTraitementDiffereEcheanceServeur(TApplicationAdminServeurPourMaJ* AApplication,
                                    TGestionConnexionServeurAdministre* AConnexion, int64_t AEcheance)
      : FApplication(AApplication), FConnexion(AConnexion), FEcheance(AEcheance) {}
  // Both conditions are tested again because the state may have changed since Etat was asked.
  // Attendue must come first: it compares addresses only, whereas VersionSignalee reads the
  // connection, which may have been destroyed.
  void Executer() override {
    if (!FApplication->Attendue(FConnexion) || FConnexion->VersionSignalee()) return;
    TTraceSimple::FormatterEtTracer(kNomTraceMaj, LoadResString(STraceMajDelaiDepasse),
                                    {FConnexion->Serveur().AdresseServeur,
                                     Format(u"%d", static_cast<int32_t>(FConnexion->Serveur().PortServeur))},
                                    1);
    FApplication->ReceptionVersion(FConnexion, TypeVersion());
  }
  // With a wait of 30000 ms, a connection queued at tick 100000 stays pending until tick 130000
  // and is then ready. A report made in the meantime makes the item obsolete, since the queued
  // version will settle the server instead.
  TypeEtatTraitementDiffere Etat(bool AArret) override {
    if (AArret || !FApplication->Attendue(FConnexion) || FConnexion->VersionSignalee()) return etdObsolete;
    return TickCountMs() >= FEcheance ? etdPret : etdEnAttente;
  }

 private:
  TApplicationAdminServeurPourMaJ* FApplication;
  TGestionConnexionServeurAdministre* FConnexion;
  int64_t FEcheance;
};

}  // namespace

// Resolves the server's name for IPv4 and TCP only. A name that gives no address yields null,
// which Demarrer turns into a failed start.
RefPtr<IPointDAttacheCanauxCommunication> PointDAttacheSocketServeurMaj(const TypeServeurAdministreADistance& AServeur) {
  const TypeTableauAdressesWinsock adresses =
      ResoudreAdresses(AServeur.AdresseServeur, Format(u"%d", static_cast<int32_t>(AServeur.PortServeur)), 0, AF_INET,
                       SOCK_STREAM, IPPROTO_TCP);
  if (adresses.empty()) return nullptr;
  return RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheClientSocket>(PremiereAdresseIpv4(adresses)));
}

// ---------------------------------------------------------------------------

TGestionConnexionServeurAdministre::TGestionConnexionServeurAdministre(
    const TypeServeurAdministreADistance& AServeurAdministreADistance, TypeGenreApplicationNorvane AGenreServeurCompatible,
    TApplicationAdminServeurPourMaJ* AApplicationAdminServeurPourMaJ,
    RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere, RefPtr<IInformationApplication> AInformationApplication,
    RefPtr<IAttente> AAttente, std::shared_ptr<TDomDocument> ADocumentDescription)
    : FServeurAdministreADistance(AServeurAdministreADistance),
      FApplicationAdminServeurPourMaJ(AApplicationAdminServeurPourMaJ),
      FGestionTraitementDiffere(std::move(AGestionTraitementDiffere)),
      FInformationApplication(std::move(AInformationApplication)),
      FAttente(std::move(AAttente)),
      FDocumentDescription(std::move(ADocumentDescription)) {
  // Builds the description that answering servers are compared with: this console's own product,
  // version, platform and country, but with the kind of application expected of a server.
  IInformationApplication* info = FInformationApplication.get();
  FInfoAppServeurCompatible = RefPtr<IInformationApplication>(
      New<TInformationApplication>(info->GetCodeProduit(), info->GetProduit(), AGenreServeurCompatible,
                                   info->GetVersion(), info->GetPlateforme(), info->GetPaysDistribution(), sedAucune)
          .get());
}

// The subscriber is detached first, so that a notice arriving during the shutdown no longer
// reaches an object being destroyed. Exceptions are stopped here because one that left a
// destructor would end the program.
TGestionConnexionServeurAdministre::~TGestionConnexionServeurAdministre() {
  // The subscriber was stored as an IInterface by way of IAbonneInterlocuteur, so the casts
  // retrace that path in reverse. Skipping the middle step could give a wrong address when the
  // class has several bases.
  if (FAbonneInterlocuteur)
    static_cast<TAbonneInterlocuteurClient*>(static_cast<IAbonneInterlocuteur*>(FAbonneInterlocuteur.get()))->Detacher();
  if (!FInterlocuteurLocal) return;
  try {
    FInterlocuteurLocal->GetAbonnes()->Desabonner(FAbonneInterlocuteur);
    FInterlocuteurLocal->Activer(false);
    FInterlocuteurLocal->Connecter(false);
  } catch (...) {
    // The run goes on without this server.
  }
  FInterlocuteurLocal = nullptr;
}

// Returns false when there is no attach point or when any step throws; the caller then drops the
// connection, and the server takes no part in the choice of version.
bool TGestionConnexionServeurAdministre::Demarrer(const TypeFabriquePointDAttacheMaj& AFabrique) {
  try {
    RefPtr<IPointDAttacheCanauxCommunication> point = AFabrique(FServeurAdministreADistance);
    if (!point) return false;
    RefPtr<TTimeoutInterlocuteur> timeouts = New<TTimeoutInterlocuteur>(5000);
    RefPtr<TFabriqueInvocateursInterlocuteurs> fabrique = New<TFabriqueInvocateursInterlocuteurs>(
        128, FAttente, RefPtr<IGestionAttenteMaxInterlocuteur>(timeouts.get()));
    RefPtr<TConnecteurServiceCommunication> connecteur = New<TConnecteurServiceCommunication>(
        point, FAttente, RefPtr<IFabriqueInvocateursInterlocuteurs>(fabrique.get()), VersionEnveloppeCanal);
    FConnecteur = RefPtr<IConnecteurServiceCommunication>(connecteur.get());
    RefPtr<TInterlocuteurServiceCommunication> interlocuteur =
        New<TInterlocuteurServiceCommunication>(kFonctionsClientMaj, FConnecteur, FDocumentDescription, false);
    FInterlocuteurLocal = RefPtr<IInterlocuteur>(static_cast<IInterlocuteur*>(interlocuteur.get()));
    RefPtr<TAbonneInterlocuteurClient> abonne = New<TAbonneInterlocuteurClient>(this);
    FAbonneInterlocuteur = RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(abonne.get()));
    // Subscribing comes before the connector's thread starts, otherwise a quick connection or
    // error could pass unnoticed and the server would be settled only by its deadline.
    FInterlocuteurLocal->GetAbonnes()->Abonner(FAbonneInterlocuteur, false);
    FConnecteur->DemarrerThread();
    return true;
  } catch (...) {
    return false;
  }
}

// A server of another product or kind is reported with an empty version rather than ignored, so
// the run need not wait for its deadline.
void TGestionConnexionServeurAdministre::NotifierConnexion(IInformationApplication* AInfoApp) {
  if (AInfoApp && ApplicationsIdentiques(AInfoApp, FInfoAppServeurCompatible.get(), 2))
    SignalerVersion(AInfoApp->GetVersion());
  else
    SignalerVersion(TypeVersion());
}

void TGestionConnexionServeurAdministre::NotifierErreur() { SignalerVersion(TypeVersion()); }

// The first report wins: an error that follows a version is dropped, and so is a version that
// follows an error. The report is queued rather than delivered directly because ReceptionVersion
// destroys this connection, which would happen here while its own subscriber is still calling it.
void TGestionConnexionServeurAdministre::SignalerVersion(const TypeVersion& AVersion) {
  if (FVersionSignalee) return;
  FVersionSignalee = true;
  FGestionTraitementDiffere->Ajouter(
      New<TTraitementDiffereSignalementVersion>(FApplicationAdminServeurPourMaJ, AVersion, this), false);
  // No further notice is wanted once the report is queued. The interlocutor itself is kept, and
  // the destructor shuts it down when ReceptionVersion takes the connection off the list.
  if (FInterlocuteurLocal && FAbonneInterlocuteur) {
    static_cast<TAbonneInterlocuteurClient*>(static_cast<IAbonneInterlocuteur*>(FAbonneInterlocuteur.get()))->Detacher();
    FInterlocuteurLocal->GetAbonnes()->Desabonner(FAbonneInterlocuteur);
  }
}

// ---------------------------------------------------------------------------

TApplicationAdminServeurPourMaJ::TApplicationAdminServeurPourMaJ(IInformationApplication* AInformationApplication,
                                                                 TypeGenreApplicationNorvane AApplicationCompatible)
    : TApplicationNorvaneVcl(AInformationApplication, nullptr),
      FApplicationCompatible(AApplicationCompatible),
      FVersionActuelle(AInformationApplication ? AInformationApplication->GetVersion() : TypeVersion()) {}

TApplicationAdminServeurPourMaJ::~TApplicationAdminServeurPourMaJ() { FListeConnexionServeurAdministre.clear(); }

// Compares addresses without following AConnexion, so it may be asked about a connection already
// destroyed. The queued items rely on this.
bool TApplicationAdminServeurPourMaJ::Attendue(const TGestionConnexionServeurAdministre* AConnexion) const {
  return std::any_of(FListeConnexionServeurAdministre.begin(), FListeConnexionServeurAdministre.end(),
                     [&](const auto& c) { return c.get() == AConnexion; });
}

// Does nothing before Initialiser has created the trace and after Finaliser has released it.
void TApplicationAdminServeurPourMaJ::Tracer(const String& ATexte) {
  if (FTrace) FTrace->Tracer(ATexte, 1);
}

void TApplicationAdminServeurPourMaJ::Terminer() {
  if (TApplication* application = Application()) application->Terminate();
}

// The base class goes first, since the extensions fetched next must already exist. The later steps
// build on the earlier ones: the update client needs the shared settings and the HTTP sessions,
// and the list of servers needs the application's own settings.
void TApplicationAdminServeurPourMaJ::Initialiser() {
  TApplicationNorvaneVcl::Initialiser();
  // 1.
  RefPtr<IInformationApplication> information = GetExtension<IInformationApplication>();
  RefPtr<IAttente> attente = GetExtension<IAttente>();
  RefPtr<IDossierSpecial> dossiers = GetExtension<IDossierSpecial>();
  RefPtr<IListePersistanceParametresApplicatif> persistances = GetExtension<IListePersistanceParametresApplicatif>();
  // 2. The shared settings of this version, and the application's own.
  RefPtr<TPersistanceParametresApplicatif> config =
      TPersistanceParametresApplicatif::CreateNiveau(dossiers.get(), NDS_AppliVersionnee, u"");
  RefPtr<TPersistanceParametresApplicatif> propre = TPersistanceParametresApplicatif::CreateApplication(dossiers.get());
  // The same two objects are used again below, the shared settings by the update client and the
  // application's own by the list of servers.
  persistances->AjouterPersistance(config.get());
  persistances->AjouterPersistance(propre.get());
  // 3. The trace.
  const String donnees = dossiers->Dossier(rdsDonneesCommunes, NDS_AppliVersionnee, {odsCreer, odsAvecPays}, u"");
  std::error_code erreur;
  const std::filesystem::path dossierTrace = std::filesystem::path(ToUtf8(donnees)) / "Journaux" / "TracesMaj";
  // The form with an error code does not throw when the directory cannot be created, so the
  // start-up goes on. With common data in /data/app, the trace file is
  // /data/app/Journaux/TracesMaj/MisesAJour.traces.
  std::filesystem::create_directories(dossierTrace, erreur);
  FTrace = std::make_unique<TTraceSimple>(kNomTraceMaj, FromUtf8((dossierTrace / "MisesAJour.traces").string()), true,
                                          1, true);
  if (TLigneDeCommande::ParametrePresent(u"traces")) FTrace->Activer(1);
  // 4.
  Tracer(Format(LoadResString(STraceMajLancement), {information->LibelleApplication(4, {}), donnees}));
  // 5. The HTTP sessions.
  RefPtr<TSessionsClientsHttp> sessions = New<TSessionsClientsHttp>(information.get(), dossiers.get(), false);
  AjouterExtension(ISessionsClientsHttp::IID, static_cast<ISessionsClientsHttp*>(sessions.get()));
  // 6. The update client without user interface, not started.
  const TypeParamClientSvcMaj defaut = TypeParamClientSvcMaj::ParDefautConsole();
  RefPtr<TClientBasNiveauSvcMajNonGraphique> client = New<TClientBasNiveauSvcMajNonGraphique>(
      information, attente, RefPtr<IPersistanceParametresApplicatifPartages>(config.get()),
      RefPtr<ISourceChangementConfigHttpSvcMaj>(New<TSourceChangementConfigHttpSvcMaj>(
                                                    RefPtr<ISessionsClientsHttp>(sessions.get()))
                                                    .get()),
      defaut, nullptr, false, TypeVersion());
  // 7.
  RefPtr<TClientSvcMajNonGraphiqueSecondaire> facade = New<TClientSvcMajNonGraphiqueSecondaire>(
      RefPtr<IClientBasNiveauSvcMaj>(static_cast<IClientBasNiveauSvcMaj*>(client.get())));
  // One object answers to both identifiers: AvantBouclePrincipale starts it through the first, and
  // ReceptionVersion requests the update through the second.
  AjouterExtensions({IClientSvcMaj::IID, IClientSvcMajSecondaire::IID},
                    static_cast<IClientSvcMajSecondaire*>(facade.get()));
  // 8.
  RefPtr<TGestionTraitementDiffere> traitements = New<TGestionTraitementDiffere>();
  AjouterExtension(IGestionTraitementDiffere::IID, static_cast<IGestionTraitementDiffere*>(traitements.get()));
  // 9.
  RefPtr<TListeServeursAdministresADistance> serveurs = New<TListeServeursAdministresADistance>(
      RefPtr<IPersistanceParametresApplicatif>(static_cast<IPersistanceParametresApplicatif*>(propre.get())), nullptr,
      std::vector<uint16_t>{});
  AjouterExtension(IListeServeursAdministresADistance::IID,
                   static_cast<IListeServeursAdministresADistance*>(serveurs.get()));
}

// Starts the update client, then one connection per known server. When none could be started, the
// application is ended at once, because no ReceptionVersion would ever come to do it.
void TApplicationAdminServeurPourMaJ::AvantBouclePrincipale() {
  TApplicationNorvaneVcl::AvantBouclePrincipale();
  // 1.
  RefPtr<IInformationApplication> information = GetExtension<IInformationApplication>();
  RefPtr<IAttente> attente = GetExtension<IAttente>();
  RefPtr<IListeServeursAdministresADistance> serveurs = GetExtension<IListeServeursAdministresADistance>();
  FGestionTraitementDiffere = GetExtension<IGestionTraitementDiffere>();
  GetExtension<IClientSvcMaj>()->Demarrer();
  // 2.
  const std::shared_ptr<TDomDocument> description = DocumentDescriptionApplication(information.get());
  // 3.
  for (const TypeServeurAdministreADistance& serveur : serveurs->GetServeurs()) {
    Tracer(Format(LoadResString(STraceMajDemarrageConnexion),
                  {serveur.AdresseServeur, Format(u"%d", static_cast<int32_t>(serveur.PortServeur))}));
    Tracer(LoadResString(STraceMajLancementMiseAJour));
    // The connections share one description document, built once before the loop, which each
    // presents to its server.
    auto connexion = std::make_unique<TGestionConnexionServeurAdministre>(
        serveur, FApplicationCompatible, this, FGestionTraitementDiffere, information, attente, description);
    // A connection that did not start is destroyed here, before it gets a deadline or a place in
    // the list.
    if (!connexion->Demarrer(FFabriquePointDAttache)) continue;
    FGestionTraitementDiffere->Ajouter(New<TTraitementDiffereEcheanceServeur>(
                                           this, connexion.get(), TickCountMs() + FDelaiMaxReponseServeur),
                                       false);
    // From here the list owns the connection. It must be in the list before the queue examines the
    // deadline just added, which would otherwise be judged obsolete.
    FListeConnexionServeurAdministre.push_back(std::move(connexion));
  }
  // 4.
  if (FListeConnexionServeurAdministre.empty()) Terminer();
}

// Settles one server. Removing the connection from the list destroys it, so AConnexion must not be
// followed afterwards. An empty version settles the server without touching the best version. A
// server version whose fourth number is 200 is passed over by a console whose own is 5, but can be
// taken by one whose own is 130. The decision to update waits for the last server, since a later
// answer may be higher.
void TApplicationAdminServeurPourMaJ::ReceptionVersion(TGestionConnexionServeurAdministre* AConnexion,
                                                       const TypeVersion& AVersion) {
  // 1.
  Tracer(Format(LoadResString(STraceMajReceptionVersion), {AVersion.EnChaine()}));
  // 2.
  std::erase_if(FListeConnexionServeurAdministre, [&](const auto& c) { return c.get() == AConnexion; });
  // 3. A version whose fourth number is above 127 is taken only by a
  // console of that form.
  if (!AVersion.EstVide() && FMeilleureVersion < AVersion &&
      (FVersionActuelle.EstVersionQuatreNumerosHaute() || !AVersion.EstVersionQuatreNumerosHaute()))
    FMeilleureVersion = AVersion;
  // 4.
  if (!FListeConnexionServeurAdministre.empty()) return;
  // 5., 6.
  if (FMeilleureVersion > FVersionActuelle) {
    Tracer(Format(LoadResString(STraceMajMeilleureVersion), {FMeilleureVersion.EnChaine()}));
    try {
      // Uses the extension registered by Initialiser, so it must run before Finaliser removes it.
      GetExtension<IClientSvcMajSecondaire>()->MettreAJourVersion(FMeilleureVersion, true, true);
      // Asked to stop, the update client has ended the loop already.
    } catch (const std::exception& e) {
      Tracer(Format(LoadResString(STraceMajException), {FromUtf8(e.what())}));
    }
  }
  // Reached whether there was nothing newer, the update call returned, or it failed with a
  // standard exception, which is traced above.
  Terminer();
}

// The queue is emptied before the connections are destroyed because its items hold plain pointers
// to them and to the application. The queue is looked up with TryGetExtension so that its absence
// does not stop the cleanup.
void TApplicationAdminServeurPourMaJ::ApresBouclePrincipale() {
  RefPtr<IGestionTraitementDiffere> traitements;
  if (TryGetExtension(traitements)) traitements->Vider();
  FListeConnexionServeurAdministre.clear();
  TApplicationNorvaneVcl::ApresBouclePrincipale();
}

// The update client's two identifiers are withdrawn before the HTTP sessions it works with. The
// member reference to the queue is dropped as well, or it would keep the queue alive after its
// extension is gone. The trace goes last, so Tracer still works while the base class finishes.
void TApplicationAdminServeurPourMaJ::Finaliser() {
  SupprimerExtension(IClientSvcMajSecondaire::IID);
  SupprimerExtension(IClientSvcMaj::IID);
  SupprimerExtension(ISessionsClientsHttp::IID);
  SupprimerExtension(IListeServeursAdministresADistance::IID);
  SupprimerExtension(IGestionTraitementDiffere::IID);
  FGestionTraitementDiffere = nullptr;
  TApplicationNorvaneVcl::Finaliser();
  FTrace.reset();
}
