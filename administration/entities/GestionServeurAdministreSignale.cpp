/*
 * Represents one application server in the administration console: connects to it, retries when
 * the link is down, checks its version, unlocks it with a login and drives the stop and Windows
 * service actions. The idle service calls TenterReconnexion; the interlocutor's subscriber relays
 * its events to SurConnexion and SurDeconnexion, which set and clear FInterlocuteurServeur, the
 * peer that state, proxies and actions rely on. Server notifications come back through
 * FNotifications to the subscribers made in the constructor. ApresConstruction must follow the
 * constructor, as it makes the actions and tries the first connection. The destructor cuts the
 * callbacks before it closes the link.
 */
#include "administration/entities/GestionServeurAdministreSignale.h"

#include "administration/entities/GestionASMessages.h"
#include "administration/entities/PatienceInterlocuteurAS.h"
#include "administration/remote/I_NotifieurCSAdministrationApplicatifServeur.h"
#include "administration/remote/I_ServiceASInfoServeur.h"
#include "application/information/ImplContexteExecution.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/information/ImplInformationApplication.h"
#include "application/update/I_AbonneClientSvcMaj.h"
#include "application/winservices/ServiceControlManager.h"
#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/interlocutors/SerialisateurParametreCallback.h"
#include "communication/security/ClesParDefaut.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/rights/RemplisseurSessionAdministratifASUTI.h"
#include "userbase/rights/RemplisseurSessionAdministratifASUTITS.h"
#include "userbase/sessions/RemplisseurSessionAdminServeurAnonyme.h"

namespace {

// Notification invokers are looked up by interface description, so each subscription names its
// interface through this template instead of building the description by hand.
template <class I>
RefPtr<IInfoServiceInvocable> DescriptionServiceSignale() {
  RefPtr<TInfoServiceInvocableAuto> info = TInfoServiceInvocableAuto::Create(*TInterfaceDistante<I>::TypeInterface());
  return RefPtr<IInfoServiceInvocable>(info.get());
}

// The labels of the versions: "4 numbers, with the kind" and its variant
// with the platform.
TypeOptionsLibelleApplication OptionsLibelle(uint8_t AOptions) {
  TypeOptionsLibelleApplication options{};
  // Two bits are read: 2 adds the kind and 16 the platform. 18 is 16 + 2 and gives both; other
  // bits have no effect.
  if (AOptions & 2) options.Include(olaAvecGenre);
  if (AOptions & 16) options.Include(olaAvecPlateforme);
  return options;
}

NV_RESOURCESTRING(SPaysFrance, u"France");
NV_RESOURCESTRING(SPaysItalie, u"Italie");
NV_RESOURCESTRING(SPaysBelgique, u"Belgique");
NV_RESOURCESTRING(SPaysSuisse, u"Suisse");
NV_RESOURCESTRING(SPaysPaysBas, u"Pays-Bas");
NV_RESOURCESTRING(SPaysAllemagne, u"Allemagne");
NV_RESOURCESTRING(SPaysAngleterre, u"Angleterre");
NV_RESOURCESTRING(SPaysMaroc, u"Maroc");
NV_RESOURCESTRING(SPaysCanada, u"Canada");
NV_RESOURCESTRING(SPaysUsa, u"États-Unis");

// The enumeration value is the index in the table, so kNoms must keep the order of
// TypePaysDistribution. 0 gives "France" and 9 "États-Unis"; 10 or more, or a negative value
// turned huge by the cast, gives an empty string. A new country needs its entry here at the same
// rank.
String NomPaysDistribution(TypePaysDistribution APays) {
  static const ResString* const kNoms[] = {&SPaysFrance,  &SPaysItalie,    &SPaysBelgique,   &SPaysSuisse,
                                           &SPaysPaysBas, &SPaysAllemagne, &SPaysAngleterre, &SPaysMaroc,
                                           &SPaysCanada,  &SPaysUsa};
  const auto indice = static_cast<size_t>(APays);
  return indice < std::size(kNoms) ? LoadResString(*kNoms[indice]) : String();
}

}  // namespace

// The interlocutor's subscriber: counted by the interlocutor, it forwards to
// the entity while the entity lives.
class TGestionServeurAdministreSignale::TAbonneInterlocuteurClient : public TAbonneInterlocuteurSansEffet {
 public:
  explicit TAbonneInterlocuteurClient(TGestionServeurAdministreSignale* AEntite) : FEntite(AEntite) {}
  void SurConnexion(RefPtr<IInterlocuteur> AInterlocuteur) override {
    // Peers whose EstImage is false are dropped here, so the entity's connection methods can use
    // the peer without a null test.
    if (FEntite && AInterlocuteur && AInterlocuteur->EstImage()) FEntite->SurConnexion(AInterlocuteur);
  }
  void SurDeconnexion(RefPtr<IInterlocuteur> AInterlocuteur) override {
    if (FEntite && AInterlocuteur && AInterlocuteur->EstImage()) FEntite->SurDeconnexion(AInterlocuteur);
  }
  // Errors are relayed whichever interlocutor they concern, without the EstImage filter of the two
  // methods above.
  void SurErreur(RefPtr<IInterlocuteur>, const String& AMessage) override {
    if (FEntite) FEntite->SurErreur(AMessage);
  }
  // Plain pointer, not counted. The entity's destructor sets it to null, after which a late event
  // does nothing.
  TGestionServeurAdministreSignale* FEntite;
};

// Receives the server's new name and description as notifications and hands them to
// MettreAJourLibelles. Like the subscriber above, it holds an uncounted pointer that the entity's
// destructor clears.
class TGestionServeurAdministreSignale::TAbonneAdministrationApplicatifServeur
    : public TAvecInterfaces<TObjetInterfacable, INotifieurCSAdministrationApplicatifServeur> {
 public:
  explicit TAbonneAdministrationApplicatifServeur(TGestionServeurAdministreSignale* AEntite)
      : TAvecInterfaces(true), FEntite(AEntite) {}
  void SurChangementsLibelles(const String& ANom, const String& ADescriptif) override {
    if (FEntite) FEntite->MettreAJourLibelles(ANom, ADescriptif);
  }
  TGestionServeurAdministreSignale* FEntite;
};

// A server stopping to be updated ends the console (it will be updated too);
// planned and cancelled updates change nothing here.
class TGestionServeurAdministreSignale::TAbonneClientSvcMajServeurAdministre
    : public TAvecInterfaces<TObjetInterfacable, IAbonneClientSvcMaj> {
 public:
  TAbonneClientSvcMajServeurAdministre() : TAvecInterfaces(true) {}
  void SurArretPourMaj() override { EcransAdministration()->TerminerApplication(); }
  void SurMajProgrammee(TypeProduitNorvane, TypeGenreApplicationNorvane, const TypeVersion&, int32_t,
                        TypeNatureDelaiAvantMaj) override {}
  void SurMajAnnulee() override {}
};

// ---------------------------------------------------------------------------

TServiceReconnexionServeurAdministre::TServiceReconnexionServeurAdministre(TGestionServeurAdministreSignale* AEntite)
    : TServiceNorvaneNonReentrant(true),
      FEntite(AEntite),
      FProchaineTentative(TickCountMs() + TGestionServeurAdministreSignale::kDelaiReconnexion) {
  // Active from the start, but the first attempt is due one kDelaiReconnexion after construction;
  // the immediate one is made by ApresConstruction. VerifierCompatibiliteVersions switches the
  // service off when the server is newer than expected.
  SetActif(true);
}

bool TServiceReconnexionServeurAdministre::Executer() {
  if (FEntite && GetActif() && TickCountMs() >= FProchaineTentative) {
    // The next due time is set before the attempt, so the delay runs from its start. A nested idle
    // pass during a long attempt finds the time not yet reached and does not start a second one,
    // as long as the delay has not run out.
    FProchaineTentative = TickCountMs() + TGestionServeurAdministreSignale::kDelaiReconnexion;
    FEntite->TenterReconnexion();
  }
  return true;
}

// ---------------------------------------------------------------------------

TGestionServeurAdministreSignale::TGestionServeurAdministreSignale(
    RefPtr<IInstanciateurPointDAttache> AInstanciateur, String AIdentifiantServeur,
    RefPtr<IVerrouillageAdministrationAuthentification> AVerrouillage,
    RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere, RefPtr<IInformationApplication> AInformationConsole,
    RefPtr<IGestionMiseAJourConsole> AGestionMiseAJour, bool ACreationSuperAdministrateur, String ANomIcone,
    String ANomIcone64, TypeGenreApplicationNorvane AGenreApplication, RefPtr<IAttente> AAttente)
    : TGestionServeurAdministre(std::move(AVerrouillage), std::move(AGestionTraitementDiffere),
                                std::move(AInformationConsole), ACreationSuperAdministrateur, std::move(ANomIcone),
                                std::move(ANomIcone64), AGenreApplication, AAttente),
      FIdentifiantServeur(std::move(AIdentifiantServeur)),
      FNotifications(std::make_unique<TGestionnaireInvocateursMultiplesCS>()) {
  // The service keeps a plain pointer to this entity and stays registered with the application,
  // hence the Detacher and Enlever calls in the destructor.
  FServiceReconnexion = New<TServiceReconnexionServeurAdministre>(this);
  TServicesApplication::Ajouter(RefPtr<IServiceNorvane>(FServiceReconnexion.get()), dsiIdle, psiIndifferent, true);
  // The calls' wait form, when the screens registered its maker.
  if (TFabriquePatienceServeurAdministre fabriquePatience = FabriquePatienceServeurAdministre())
    FPatience = fabriquePatience(this);
  // FPatience is null when no maker was registered; the factory then receives a null wait manager.
  RefPtr<TFabriqueInvocateursInterlocuteurs> fabrique =
      New<TFabriqueInvocateursInterlocuteurs>(128, AAttente, RefPtr<IGestionAttenteMaxInterlocuteur>(FPatience.get()));
  // Without an instantiator there is no attachment point, and TenterReconnexion returns before
  // trying anything.
  if (AInstanciateur) {
    FEstLocal = AInstanciateur->EstLocal();
    FPointDAttache = AInstanciateur->CreerPointDAttache();
  }
  // A local server leaves the console's update management unset, so the update step of the version
  // check concerns remote servers.
  if (!FEstLocal) FGestionMiseAJour = std::move(AGestionMiseAJour);
  FConnecteur = New<TConnecteurServiceCommunication>(FPointDAttache, AAttente,
                                                     RefPtr<IFabriqueInvocateursInterlocuteurs>(fabrique.get()), 14);
  FInterlocuteur = New<TInterlocuteurServiceCommunication>(
      1024, RefPtr<IConnecteurServiceCommunication>(FConnecteur.get()), nullptr, false);
  // An entity without a server identifier gets no execution context of its own, and the special
  // folder below is then built with a null one.
  if (!FIdentifiantServeur.empty())
    FContexteExecution = CreerContexteExecution(u"Serveur", 1, FIdentifiantServeur, false, false);
  if (FInformationApplication)
    FDossierSpecial = New<TDossierSpecial>(FInformationApplication.get(), FContexteExecution.get());
  // The subscriptions are taken before the first connection, which ApresConstruction tries, so no
  // connection event or server notification can precede them.
  FAbonneInterlocuteur = New<TAbonneInterlocuteurClient>(this);
  // The cast goes through the same interface as in the destructor's Desabonner, so that both calls
  // present the same pointer.
  FInterlocuteur->GetAbonnes()->Abonner(
      RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(FAbonneInterlocuteur.get())), false);
  // This subscriber holds no pointer to the entity, which is why the destructor has nothing to cut
  // on it.
  FAbonneMiseAJour = New<TAbonneClientSvcMajServeurAdministre>()->InterfaceDeBase();
  GetInvocateurNotifications(DescriptionServiceSignale<IAbonneClientSvcMaj>())->Abonner(FAbonneMiseAJour, false);
  FAbonneProgression = New<TAbonneNotificationsProgression>(this);
  GetInvocateurNotifications(DescriptionServiceSignale<IFabriqueProgressionAsync>())
      ->Abonner(RefPtr<IInterface>(static_cast<IFabriqueProgressionAsync*>(FAbonneProgression.get())), false);
  FAbonneAdministration = New<TAbonneAdministrationApplicatifServeur>(this);
  GetInvocateurNotifications(DescriptionServiceSignale<INotifieurCSAdministrationApplicatifServeur>())
      ->Abonner(
          RefPtr<IInterface>(static_cast<INotifieurCSAdministrationApplicatifServeur*>(FAbonneAdministration.get())),
          false);
}

// The order matters: callbacks into the entity are cut first, then the proxies are released and
// the link is closed. Closing can raise disconnection events, but by then the subscriber's pointer
// is null and SurDeconnexion does not run on a half-destroyed entity. What it would have released
// is therefore released here.
TGestionServeurAdministreSignale::~TGestionServeurAdministreSignale() {
  // The hook captures this entity, so it must leave the peer before anything else goes. With no
  // server connected the peer is null and the call does nothing.
  SuivreReponsesApresInterruption(FInterlocuteurServeur, false);
  FServiceReconnexion->Detacher();
  TServicesApplication::Enlever(FServiceReconnexion.get());
  // The companions unsubscribe from the notifications while they exist.
  LibererObjets();
  FAbonneAdministration->FEntite = nullptr;
  FAbonneProgression->Detacher();
  // Hidden before the map is emptied, since clearing it only drops the references.
  MasquerProgressions();
  FProgressions.clear();
  FAbonneInterlocuteur->FEntite = nullptr;
  // The invokers may keep the waiter: it no longer asks this entity.
  if (FPatience) FPatience->Detacher();
  if (FInterlocuteurServeur) {
    // An exception that left a destructor would end the process, and releasing proxies can fail
    // when the server is already gone.
    try {
      FInterlocuteurServeur->LibererProxies(FNotifications.get());
    } catch (const Exception&) {
    }
  }
  FInterlocuteurServeur = nullptr;
  try {
    FInterlocuteur->Activer(false);
    FConnecteur->Connecter(false);
  } catch (const Exception&) {
  }
  FInterlocuteur->GetAbonnes()->Desabonner(
      RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(FAbonneInterlocuteur.get())));
  // Released after the companions have unsubscribed and the peer's proxies have been released,
  // since both steps use it.
  FNotifications.reset();
  // The actions go last; their handlers are methods of this entity.
  FActionArret.reset();
  FActionServiceWindows.reset();
}

// Second stage of construction: makes the two actions and the message companions, then tries the
// connection. The attempt comes last so that a server that answers at once finds them in place.
void TGestionServeurAdministreSignale::ApresConstruction() {
  TGestionServeurAdministre::ApresConstruction();
  FActionArret = std::make_unique<TAction>(nullptr);
  FActionArret->SetCaption(
      Format(SArreterApplication, FInformationApplication ? FInformationApplication->GetNomApplication() : String()));
  FActionArret->OnUpdate = TNotifyEvent(this, &TGestionServeurAdministreSignale::ActualiserActionArret);
  FActionArret->OnExecute = TNotifyEvent(this, &TGestionServeurAdministreSignale::ExecuterActionArret);
  FActionServiceWindows = std::make_unique<TAction>(nullptr);
  FActionServiceWindows->OnUpdate =
      TNotifyEvent(this, &TGestionServeurAdministreSignale::ActualiserActionServiceWindows);
  FActionServiceWindows->OnExecute =
      TNotifyEvent(this, &TGestionServeurAdministreSignale::ExecuterActionServiceWindows);
  NewObject<TGestionASMessagesServeur>(this);
  NewObject<TAfficheurMessagesServeurAS>(this);
  TenterReconnexion();
}

// Returns null once FNotifications has been released, so a caller that may run during teardown
// must test the result. The constructor uses it directly because the manager has just been made.
RefPtr<TObjInvocateurMultipleInterface> TGestionServeurAdministreSignale::GetInvocateurNotifications(
    const RefPtr<IInfoServiceInvocable>& ADescription) {
  if (!FNotifications) return nullptr;
  return FNotifications->GetInvocateurService(ADescription);
}

RefPtr<TObjInvocateurMultipleInterface> TGestionServeurAdministreSignale::GetAbonnesMessages() {
  return GetInvocateurNotifications(DescriptionServiceSignale<INotificationMessagesServeur>());
}

// A null progress is ignored and leaves any entry in place; a known identifier has its progress
// replaced. The loops below rely on there being no null entry.
void TGestionServeurAdministreSignale::AjouterProgression(const GUID& AIdentifiant, RefPtr<IProgression> AProgression) {
  if (AProgression) FProgressions[AIdentifiant] = std::move(AProgression);
}

void TGestionServeurAdministreSignale::RetirerProgression(const GUID& AIdentifiant) {
  FProgressions.erase(AIdentifiant);
}

// AProgression is overwritten in both cases, with null for an unknown identifier, so no earlier
// reference stays in it. The result follows from that pointer.
bool TGestionServeurAdministreSignale::TryGetProgression(const GUID& AIdentifiant,
                                                         RefPtr<IProgression>& AProgression) const {
  auto it = FProgressions.find(AIdentifiant);
  AProgression = it == FProgressions.end() ? nullptr : it->second;
  return static_cast<bool>(AProgression);
}

bool TGestionServeurAdministreSignale::ProgressionAffichee() const {
  for (const auto& [id, progression] : FProgressions)
    if (progression->EstAffichee()) return true;
  return false;
}

// Each progress has its own try, so one that fails to hide does not keep the others on screen. The
// entries stay in the map until RetirerProgression or the destructor removes them.
void TGestionServeurAdministreSignale::MasquerProgressions() {
  for (const auto& [id, progression] : FProgressions) {
    try {
      progression->Masquer();
    } catch (const Exception&) {
    }
  }
}

// Called once by ApresConstruction, then by the idle service at each due time. A link already
// active is left alone, which makes repeated calls harmless.
void TGestionServeurAdministreSignale::TenterReconnexion() {
  if (!FPointDAttache || !FInterlocuteur) return;
  try {
    if (!FInterlocuteur->ConnexionActive()) FInterlocuteur->Connecter(true);
  } catch (const Exception& e) {
    // The failure is reported rather than thrown, so the idle service goes on and tries again at
    // its next due time.
    SurErreur(e.Message());
  }
  // Read after the attempt, so a refusal noted by the pipe replaces whatever FDerniereErreur held.
  // An empty one leaves the earlier message.
  if (auto* tube = dynamic_cast<TPointDAttacheClientTubeNommeVerifie*>(FPointDAttache.get())) {
    const String refus = tube->DerniereErreur();
    if (!refus.empty()) FDerniereErreur = refus;
  }
}

// An open link is not enough: FInterlocuteurServeur is set at the end of the checks in
// SurConnexion, so a server refused for its version does not count as connected.
bool TGestionServeurAdministreSignale::EstConnecte() {
  return FInterlocuteur && FInterlocuteur->EstConnecte() && FInterlocuteurServeur;
}

String TGestionServeurAdministreSignale::GetDescription() {
  String description = TEntiteAdministrable::GetDescription();
  if (!FIdentifiantServiceWindows.empty())
    description += u"\r\n" + Format(SServiceWindowsAssocie, FIdentifiantServiceWindows);
  return description;
}

// The label is the console's own in both cases. A local server shows it with the kind; a remote
// one adds the platform, since 18 sets both option bits, then " / " and the server's address.
String TGestionServeurAdministreSignale::GetLibelleVersion() {
  IInformationApplication* console = InformationConsole().get();
  if (!console) return {};
  if (FEstLocal) return console->LibelleApplication(0, OptionsLibelle(2));
  return console->LibelleApplication(4, OptionsLibelle(18)) + u" / " + FAdresseServeur;
}

// The service manager is asked at each call; nothing is cached. The methods below read 0 as not
// installed and 4 as started, so a value such as 1 means installed but not started.
uint32_t TGestionServeurAdministreSignale::EtatServiceWindows() {
  if (FIdentifiantServiceWindows.empty()) return 0;
  return TServiceControlManager::EtatDuServiceNT(FIdentifiantServiceWindows);
}

bool TGestionServeurAdministreSignale::ServiceWindowsInstalle() { return EtatServiceWindows() != 0; }

bool TGestionServeurAdministreSignale::EstServiceWindowsDemarre() { return EtatServiceWindows() == 4; }

bool TGestionServeurAdministreSignale::EstServiceWindowsInstalle() { return ServiceWindowsInstalle(); }

// Reading the state is also how a change is noticed: a value that differs from FEtatMemorise is
// stored and announced, so this getter can run the listeners.
uint8_t TGestionServeurAdministreSignale::GetEtat() {
  uint8_t etat;
  // Without a server peer, an installed Windows service gives "inaccessible" and the lack of one
  // gives "off".
  if (FInterlocuteurServeur)
    etat = GetEtatDistant();
  else
    etat = EstServiceWindowsInstalle() ? kEtatInaccessible : kEtatEteint;
  if (etat != FEtatMemorise) {
    // Stored before the notification: a listener that reads the state again finds it unchanged and
    // does not set off another notification.
    FEtatMemorise = etat;
    NotifierChangementEtat();
  }
  return etat;
}

bool TGestionServeurAdministreSignale::ServiceRecense(const GUID& AGuid) {
  return FInterlocuteurServeur && FInterlocuteurServeur->GetListeProxies() &&
         FInterlocuteurServeur->GetListeProxies()->ProxyRecense(AGuid);
}

// AProxy is cleared first, so a false for lack of a peer or of a proxy list leaves no earlier
// reference in it.
bool TGestionServeurAdministreSignale::TryGetService(const GUID& AGuid, RefPtr<IInterface>& AProxy) {
  AProxy = nullptr;
  if (!FInterlocuteurServeur || !FInterlocuteurServeur->GetListeProxies()) return false;
  return FInterlocuteurServeur->GetListeProxies()->TryGetServiceDeGuid(AGuid, AProxy);
}

// One common bit is enough: a mask of 6 accepts a peer whose functions are 2. The administration
// peer is preferred, then the other connected targets in their order. Without an administration
// peer the result is null, even if another target would match.
RefPtr<IInterlocuteur> TGestionServeurAdministreSignale::GetInterlocuteur(int32_t AMasqueFonctions) {
  if (!FInterlocuteurServeur) return nullptr;
  if (FInterlocuteurServeur->GetFonctions() & AMasqueFonctions) return FInterlocuteurServeur;
  for (const RefPtr<IInterlocuteur>& cible : FInterlocuteur->GetCiblesConnectees())
    if (cible && (cible->GetFonctions() & AMasqueFonctions)) return cible;
  return nullptr;
}

void TGestionServeurAdministreSignale::SetVerrouille(bool AVerrouille) {
  TGestionServeurAdministre::SetVerrouille(AVerrouille);
  // Back to the key of channels without a secret, which the server takes
  // again when it forgets the session.
  if (AVerrouille && FInterlocuteurServeur) {
    // The entity is already locked by the call above, so a failing channel does not undo the lock
    // or reach the caller.
    try {
      TInterlocuteurServiceCommunication::AffecterChiffrementCanal(FInterlocuteurServeur.get(), CleCanalParDefaut());
    } catch (const Exception&) {
    }
  }
}

// Without a connected server the secret is dropped, not kept for later. Unlike in SetVerrouille, a
// failure to change the key goes to the caller.
void TGestionServeurAdministreSignale::AffecterSecretCanal(const TBytes& ASecret) {
  if (FInterlocuteurServeur)
    TInterlocuteurServiceCommunication::AffecterChiffrementCanal(FInterlocuteurServeur.get(), ASecret);
}

// Concerns a local server, reached by a named pipe. An attachment point of another type is treated
// like a peer that failed the check: both throw, which stops the caller before it goes on to
// authenticate.
void TGestionServeurAdministreSignale::VerifierPairAvantAuthentification() {
  if (!FEstLocal) return;
  auto* tube = dynamic_cast<TPointDAttacheClientTubeNommeVerifie*>(FPointDAttache.get());
  TypeIdentitePairTube pair;
  if (!tube || !tube->PairVerifie(pair)) throw Exception(SPairNonVerifie);
}

// Before ApresConstruction there is no action yet, and that method sets the caption itself; later
// changes of name reach the caption here.
void TGestionServeurAdministreSignale::AffecterInformationApplication(RefPtr<IInformationApplication> AInformation) {
  FInformationApplication = std::move(AInformation);
  if (FActionArret && FInformationApplication)
    FActionArret->SetCaption(Format(SArreterApplication, FInformationApplication->GetNomApplication()));
}

// The information object is replaced, not changed: product and kind come from the present one,
// while version, platform and country come from the caller. With no present information there is
// nothing to copy from and the call does nothing.
void TGestionServeurAdministreSignale::AffecterVersionServeur(const TypeVersion& AVersion, TypePlateforme APlateforme,
                                                              TypePaysDistribution APays) {
  if (!FInformationApplication) return;
  AffecterInformationApplication(RefPtr<IInformationApplication>(New<TInformationApplication>(
      FInformationApplication->GetCodeProduit(), FInformationApplication->GetProduit(),
      FInformationApplication->GetGenreApplication(), AVersion, APlateforme, APays, sedAucune)));
}

// AServeur must not be null. The console's information may be, and its label is then empty.
String TGestionServeurAdministreSignale::MessageIncompatibilite(IInformationApplication* AServeur) {
  IInformationApplication* console = InformationConsole().get();
  String message =
      Format(SApplicationsIncompatibles, console ? console->LibelleApplication(4, OptionsLibelle(2)) : String(),
             AServeur->LibelleApplication(4, OptionsLibelle(2)));
  // The country line appears when the two countries differ, so a plain version mismatch does not
  // mention them.
  if (console && console->GetPaysDistribution() != AServeur->GetPaysDistribution())
    message += u"\r\n" + Format(SPaysDistributionDifferents, NomPaysDistribution(console->GetPaysDistribution()),
                                NomPaysDistribution(AServeur->GetPaysDistribution()));
  return message;
}

// Keeps the verdict in FIncompatible for later readers; the rules themselves are in
// VerifierCompatibiliteVersions, which also fills FDerniereErreur on a refusal.
bool TGestionServeurAdministreSignale::VerifierCompatibilite(IInformationApplication* AServeur) {
  FIncompatible = !VerifierCompatibiliteVersions(AServeur);
  return !FIncompatible;
}

// Equal versions alone are accepted. With 5.2.0 expected, a server at 5.1.0 is refused at once,
// one at 5.2.0 is accepted, and one at 5.3.0 is refused but leads on to the update step. The
// method is more than a test: it can stop the reconnection service and queue an update.
bool TGestionServeurAdministreSignale::VerifierCompatibiliteVersions(IInformationApplication* AServeur) {
  IInformationApplication* attendue = FInformationApplication.get();
  // The product, the kind and the distribution country must be the expected ones.
  if (!attendue || AServeur->GetProduit() != attendue->GetProduit() ||
      AServeur->GetGenreApplication() != attendue->GetGenreApplication() ||
      AServeur->GetPaysDistribution() != attendue->GetPaysDistribution()) {
    FDerniereErreur = MessageIncompatibilite(AServeur);
    return false;
  }
  const TypeVersion versionAttendue = TypeVersion::Create(attendue->GetVersion(), 3);
  const TypeVersion versionServeur = TypeVersion::Create(AServeur->GetVersion(), 3);
  bool compatible;
  const bool egales = versionAttendue == versionServeur;
  // The server is older than expected. The reconnection service stays active, so a server updated
  // in the meantime is picked up by a later attempt.
  if (versionAttendue.Comparer(versionServeur) > 0) {
    FDerniereErreur = MessageIncompatibilite(AServeur);
    return false;
  }
  compatible = egales;
  // The server is newer: trying again would meet the same mismatch until the console changes, so
  // the attempts stop.
  if (!egales) {
    FDerniereErreur = MessageIncompatibilite(AServeur);
    FServiceReconnexion->SetActif(false);
  }
  // Reached by equal and newer servers. The recorded version is raised before the update is
  // queued, so the next connection to the same version compares as equal and queues no second
  // request.
  if (FGestionMiseAJour && FGestionMiseAJour->GetVersionEnregistree().Comparer(AServeur->GetVersion()) < 0) {
    FGestionMiseAJour->SetVersionEnregistree(AServeur->GetVersion());
    if (GestionTraitementDiffere())
      GestionTraitementDiffere()->Ajouter(RefPtr<ITraitementDiffere>(New<TTraitementDiffereMiseAJour>(
                                              AServeur->GetVersion(), FGestionMiseAJour, egales)),
                                          true);
  }
  return compatible;
}

// Sets or removes the peer's hook. It captures this entity, so SurDeconnexion and the destructor
// must remove it while the peer can still be reached. A null peer, or one of another class, fails
// the cast and is ignored.
void TGestionServeurAdministreSignale::SuivreReponsesApresInterruption(const RefPtr<IInterlocuteur>& APair, bool ASuivre) {
  // A call the user interrupted that the server answers after all: it works
  // again and may have done what it was asked, so its state is read again at
  // once rather than at the next periodic refresh.
  if (auto* pair = dynamic_cast<TInterlocuteur*>(APair.get()))
    pair->DefinirSurReponseApresInterruption(
        ASuivre ? std::function<void(const GUID&)>([this](const GUID&) {
          // The periodic pass runs in a message box's loop too (the
          // interruption's own box is open then); the re-reads that follow
          // an order, once it is closed.
          if (ServiceActualisation()) ServiceActualisation()->AvancerPassePeriodique();
          ForcerActualisationPendant(4000, 400);
        })
                : nullptr);
}

// Sorts the new peer by its function bits and handles the first match: administration, then user
// base, then bit 2. A peer with both administration and bit 2 therefore takes the first branch
// alone.
void TGestionServeurAdministreSignale::SurConnexion(const RefPtr<IInterlocuteur>& APair) {
  const int32_t fonctions = APair->GetFonctions();
  try {
    // The channel key comes before any other exchange with the peer. If it cannot be set, the peer
    // is left unused and EstConnecte does not become true through it.
    TInterlocuteurServiceCommunication::AffecterChiffrementCanal(APair.get(), CleCanalParDefaut());
  } catch (const Exception& e) {
    FDerniereErreur = e.Message();
    return;
  }
  if (fonctions & kFonctionAdministration) {
    SuivreReponsesApresInterruption(APair, true);
    // The context carries the token memory; in each branch it is set before the proxies are
    // prepared.
    APair->SetContexteSerialisation(New<TContexteSerialisationMemorisationJeton>(MemorisationJeton()).get());
    // The message is kept for display, then the exception goes on to the caller, unlike the
    // channel failure above, which ends quietly.
    try {
      APair->PreparerProxies(FNotifications.get());
    } catch (const Exception& e) {
      FDerniereErreur = e.Message();
      throw;
    }
    if (!FEstLocal) {
      // The server's identity: its version, as its information service gives it.
      RefPtr<IServiceASInfoServeur> info;
      RefPtr<IInterface> proxy;
      if (APair->GetListeProxies() && APair->GetListeProxies()->TryGetServiceDeGuid(IServiceASInfoServeur::IID, proxy))
        info = RefPtr<IServiceASInfoServeur>(static_cast<IServiceASInfoServeur*>(proxy.get()));
      if (info && FInformationApplication) {
        const TypeInfosServeur infos = info->GetInformations();
        // Product, kind, platform and country are copied from the expected information and the
        // version alone comes from the server, so in this call the version decides the outcome.
        RefPtr<IInformationApplication> serveur(New<TInformationApplication>(
            FInformationApplication->GetCodeProduit(), FInformationApplication->GetProduit(),
            FInformationApplication->GetGenreApplication(), infos.Version, FInformationApplication->GetPlateforme(),
            FInformationApplication->GetPaysDistribution(), sedAucune));
        if (!VerifierCompatibilite(serveur.get())) {
          // The proxies had to be prepared to ask for the version, so a refusal releases them
          // before the link is cut. FInterlocuteurServeur is not set yet, and the entity has not
          // been announced as connected.
          APair->LibererProxies(FNotifications.get());
          try {
            FInterlocuteur->Connecter(false);
          } catch (const Exception&) {
          }
          throw EAbort(LoadResString(SServeurIncompatible));
        }
        // The server's version becomes the expected one, after the check that needed the previous
        // value.
        AffecterInformationApplication(serveur);
      }
    }
    if (RefPtr<IVerrouillageAdminAS> verrou = QueryRef<IVerrouillageAdminAS>(Verrouillage()))
      verrou->VerrouillerEntite(this, true);  // connected
    // Tested before FDejaConnecte is set: the first connection asks for no login by itself, while
    // a return of the link with the entity on screen does.
    if (FDejaConnecte && EstAffichee()) FDeverrouillageAttendu = true;
    FDejaConnecte = true;
    // Set before the refresh and the notification, because both lead to code that takes this peer
    // as the sign of a connected server.
    FInterlocuteurServeur = APair;
    SetActualisationActive(true);
    ForcerActualisation();
    NotifierChangementEtat();
    if (FDeverrouillageAttendu && GestionTraitementDiffere()) {
      // Cleared before queuing, so one request gives one unlock. The unlock can open a login box,
      // which is why it is deferred instead of run inside the connection event. The flag may also
      // come from a Deverrouiller call made before the server was connected.
      FDeverrouillageAttendu = false;
      GestionTraitementDiffere()->Ajouter(New<TTraitementDiffereDeverrouillerGestionServeurAdministre>(this), true);
    }
  } else if (fonctions & kFonctionBaseUtilisateurs) {
    // A failure here is swallowed: the user base stays unannounced, but the administration
    // connection goes on.
    try {
      APair->SetContexteSerialisation(New<TContexteSerialisationMemorisationJeton>(MemorisationJeton()).get());
      APair->PreparerProxies(nullptr);
      AbonnesLogin().Diffuser(
          [](IAbonneEvenementLoginServeurAdministre* abonne) { abonne->SurServeurBaseUtilisateursPret(); });
    } catch (const Exception&) {
    }
  } else if (fonctions & 2) {
    APair->SetContexteSerialisation(New<TContexteSerialisationMemorisationJeton>(MemorisationJeton()).get());
    APair->PreparerProxies(nullptr);
  }
}

// Undoes SurConnexion for the administration peer. Listeners are told once FInterlocuteurServeur
// is null, so a state they read is already the disconnected one.
void TGestionServeurAdministreSignale::SurDeconnexion(const RefPtr<IInterlocuteur>& APair) {
  const int32_t fonctions = APair->GetFonctions();
  if (fonctions & kFonctionAdministration) {
    SuivreReponsesApresInterruption(APair, false);
    try {
      // The link is already lost, so a release that fails must not keep the steps below from
      // running.
      APair->LibererProxies(FNotifications.get());
    } catch (const Exception&) {
    }
    MasquerProgressions();
    SetActualisationActive(false);
    FInterlocuteurServeur = nullptr;
    if (RefPtr<IVerrouillageAdminAS> verrou = QueryRef<IVerrouillageAdminAS>(Verrouillage()))
      verrou->VerrouillerEntite(this, false);  // disconnected
    NotifierChangementEtat();
    // The remembered token belonged to the session that has just ended.
    MemorisationJeton()->Oublier();
  } else if ((fonctions & kFonctionBaseUtilisateurs) && ActualisationActive()) {
    // Losing the user base while the server is still being refreshed locks the console. If the
    // administration peer went first, refreshing has already stopped and this branch is skipped.
    if (Verrouillage()) Verrouillage()->SetVerrouille(true);
  }
}

// Gives true when the entity is, or becomes, unlocked. The path is a login without input if the
// server allows it, otherwise the login box; then the subscribers set up the session, a first
// super administrator may be created, and FVerrouille is cleared last. A false leaves the entity
// locked.
bool TGestionServeurAdministreSignale::Deverrouiller() {
  if (!FVerrouille) return true;
  // Until the server is connected its services are unknown: it cannot say
  // whether it needs a login, and unlocking then would open it without one.
  // The login is asked once the connection is up.
  if (!EstConnecte()) {
    // SurConnexion reads this flag and queues the unlock, so the request is not lost, although
    // this call returns false.
    FDeverrouillageAttendu = true;
    return false;
  }
  FDeverrouillageAttendu = false;
  RefPtr<IEcransAdministration> ecrans = EcransAdministration();
  TypeResultatAuthentificationAS resultat;
  TypeLoginChiffre login;
  bool superAdministrateurPossible = false;
  bool reussi = false;
  // A false result means that no login has to be typed; true leads to the login box.
  if (!AuthentifierSansSaisie(resultat)) {
    reussi = true;
    // Creating a super administrator is considered on this path alone; a typed login does not lead
    // to it.
    superAdministrateurPossible = CreationSuperAdministrateur();
  } else {
    // The box may come before the main window shows, and several servers may ask: it names its server.
    const String caption = Nom().empty() ? String() : Format(LoadResString(SIdentificationServeur), {Nom()});
    // Only refusals by the server count. Two wrong passwords, then a link error, then a wrong
    // password make three refusals in four boxes, and the loop ends. Cancelling the box leaves it
    // at once.
    for (int tentatives = 0; tentatives < 3 && !reussi;) {
      TypeMotDePasseChiffre motDePasse;
      if (!ecrans->SaisirLogin(caption, FLoginSaisi, login, motDePasse)) break;
      // Kept before the server has judged it, so the next box receives the same login even after a
      // refusal.
      FLoginSaisi = login;
      try {
        AuthentifierParMotDePasse(login, motDePasse, resultat);
        MemoriserLogin(login, motDePasse);
        reussi = true;
      } catch (const ESAEchecAuthentification& e) {
        // Counted before the message is chosen, so the third refusal already reads 3 and gets the
        // closing text.
        ++tentatives;
        // The last refusal says why the box does not come back, and how to log in again.
        ecrans->AfficherInformation(
            tentatives < 3 ? e.Message() : e.Message() + u"\r\n" + LoadResString(SIdentificationAbandonnee), {});
      } catch (const EAbort&) {
        break;
      } catch (const Exception& e) {
        ecrans->AfficherInformation(e.Message(), {});
      }
    }
  }
  if (reussi && FVerrouille) {
    try {
      // The subscribers run while the entity is still locked, and an exception from one of them
      // turns the accepted login into a failure.
      AbonnesLogin().Diffuser([&](IAbonneEvenementLoginServeurAdministre* abonne) {
        abonne->SurReussiteLogin(login, resultat.Jeton, resultat.IdentUtilisateur);
      });
    } catch (const Exception& e) {
      // The server took the login but the console could not set up its
      // session (no Qui for that user, a base that could not be read...):
      // the entity stays locked and the server's session is closed.
      if (ecrans) ecrans->AfficherInformation(e.Message(), {});
      // Besides locking, this puts the channel back on its default key.
      SetVerrouille(true);
      return false;
    }
    if (superAdministrateurPossible && resultat.NecessiteCreationSuperAdministrateur) {
      TypeLoginChiffre nouveau;
      if (DemanderCreationSuperAdministrateur(nouveau)) {
        uint32_t ident = 0;
        // The session opened without input is replaced by one under the account just created, and
        // login takes its name so that the subscribers below remember the new one.
        ReconnecterAvecLoginMemorise(ident, true);
        FLoginSaisi = nouveau;
        login = nouveau;
      } else {
        // Declining the creation counts as a failed unlock, although the server had let the
        // console in.
        reussi = false;
        if (Verrouillage()) Verrouillage()->AppliquerVerrouille(true);
      }
    }
  }
  if (!reussi) {
    // Refused three times or given up: the entity stays locked, and the
    // console shown on it says so (the lock picture, the padlock closed,
    // which asks the login again) instead of an empty panel.
    if (FVerrouille && EstAffichee() && Verrouillage()) Verrouillage()->AppliquerVerrouille(true);
    return false;
  }
  AbonnesLogin().Diffuser([&](IAbonneEvenementLoginServeurAdministre* abonne) { abonne->SurMemorisationLogin(login); });
  // Cleared before the announcement, so listeners that look at the entity find it unlocked.
  FVerrouille = false;
  AnnoncerDeverrouillage();
  return true;
}

void TGestionServeurAdministreSignale::ActualiserActionArret(TObject*) {
  // A server running as a Windows service is stopped by the service action instead, so the two
  // actions do not both offer to stop it.
  FActionArret->SetVisible(FEstLocal && EstConnecte() && !EstServiceWindowsDemarre());
  FActionArret->SetEnabled(!EstInaccessible());
}

void TGestionServeurAdministreSignale::ExecuterActionArret(TObject*) {
  if (!Deverrouiller()) return;
  // The right is read after a successful unlock, when the user is known.
  if (DroitAdministrationServeur())
    ArreterApplication();
  else
    EcransAdministration()->AfficherInformation(LoadResString(SDroitsInsuffisants), {});
}

// Tests the service in the same order as ExecuterActionServiceWindows, so the caption matches what
// a click does: 2 when started, 1 when installed but not started, 0 when not installed. A change
// in one method must be made in the other.
void TGestionServeurAdministreSignale::ActualiserActionServiceWindows(TObject*) {
  if (!FEstLocal) {
    FActionServiceWindows->SetVisible(false);
    return;
  }
  FActionServiceWindows->SetVisible(true);
  if (EstServiceWindowsDemarre()) {
    FActionServiceWindows->SetCaption(GetLibelleActionServiceWindows(2));
    // Once the console reaches the server, whether its base is published
    // or not: running as a service, this is the one way to stop it from
    // its tile ("Arrêter l'application" is not offered then).
    FActionServiceWindows->SetEnabled(!EstInaccessible());
  } else if (EstServiceWindowsInstalle()) {
    FActionServiceWindows->SetCaption(GetLibelleActionServiceWindows(1));
    // A server that is connected while its service is not started runs outside that service, so
    // starting the service as well is not offered.
    FActionServiceWindows->SetEnabled(!EstConnecte());
  } else {
    FActionServiceWindows->SetCaption(GetLibelleActionServiceWindows(0));
    FActionServiceWindows->SetEnabled(static_cast<bool>(ParametresServiceAInstaller()));
  }
}

// Gives the parameters for a possible installation, or null when the action must stay disabled: no
// valid name, no parameters, an empty executable or identifier, or a name other than the one
// followed. The name test ignores case, as Windows does for service names.
RefPtr<IParametresServicesNT> TGestionServeurAdministreSignale::ParametresServiceAInstaller() {
  RefPtr<IParametresServicesNT> parametres;
  try {
    parametres = GetParametresServiceNT(false, false);
  } catch (const Exception&) {
    return nullptr;  // a name that cannot name a service: nothing to install
  }
  if (!parametres || parametres->GetExecutable().empty() || parametres->GetIdentifiant().empty()) return nullptr;
  // A service created under another name than the one this entity follows
  // would never show here: the action would stay "install", and its next
  // click would fail on the name taken.
  if (!FIdentifiantServiceWindows.empty() &&
      !SameText(FIdentifiantServiceWindows, parametres->GetIdentifiant()))
    return nullptr;
  return parametres;
}

bool TGestionServeurAdministreSignale::InstallerServiceWindows() {
  // Asked again at the click, since the action may have been enabled some time earlier.
  RefPtr<IParametresServicesNT> parametres = ParametresServiceAInstaller();
  if (!parametres) return false;
  RefPtr<IEcransAdministration> ecrans = EcransAdministration();
  const bool cree = ecrans->CreerServiceWindows(parametres.get());
  // Created even when its start failed: the entity follows it from now on.
  if (FIdentifiantServiceWindows.empty() && TServiceControlManager::ServiceNTEstInstalle(parametres->GetIdentifiant()))
    FIdentifiantServiceWindows = parametres->GetIdentifiant();
  // False can go with a service that exists but did not start; FIdentifiantServiceWindows is then
  // set all the same.
  return cree;
}

// Stops, starts or installs according to the service's state at the click, which may have changed
// since the caption was drawn. Stopping needs an unlocked entity and the administration right; the
// other two branches ask for neither here.
void TGestionServeurAdministreSignale::ExecuterActionServiceWindows(TObject*) {
  RefPtr<IEcransAdministration> ecrans = EcransAdministration();
  if (EstServiceWindowsDemarre()) {
    if (!Deverrouiller()) return;
    if (!DroitAdministrationServeur()) {
      ecrans->AfficherInformation(LoadResString(SDroitsInsuffisants), {});
      return;
    }
    // Refreshing stops and the console is locked before the service is told to stop, so no
    // periodic call is made to a server that is shutting down.
    SetActualisationActive(false);
    if (Verrouillage()) Verrouillage()->SetVerrouille(true);
    ecrans->ArreterServiceWindows(FIdentifiantServiceWindows);
  } else if (EstServiceWindowsInstalle()) {
    ecrans->DemarrerServiceWindows(FIdentifiantServiceWindows);
  } else {
    InstallerServiceWindows();
  }
  // Not reached after a refused unlock or a missing right, where nothing has changed.
  ForcerActualisation();
}

// ---------------------------------------------------------------------------

TTraitementDiffereMiseAJour::TTraitementDiffereMiseAJour(TypeVersion AVersion,
                                                         RefPtr<IGestionMiseAJourConsole> AGestion,
                                                         bool AVersionsEgales)
    : FVersion(std::move(AVersion)), FGestion(std::move(AGestion)), FVersionsEgales(AVersionsEgales) {}

// Runs later than the check that queued it, so the console's version is compared again. For a
// server at 5.3.0, a console at 5.2.0 or 5.3.0 makes the request and one at 5.4.0 does not.
// FVersionsEgales carries the earlier verdict along.
void TTraitementDiffereMiseAJour::Executer() {
  if (FGestion && FGestion->GetVersionConsole().Comparer(FVersion) <= 0)
    FGestion->DemanderMiseAJour(FVersion, FVersionsEgales, true);
}

namespace {

// The administrative users' Qui and session filler over the user base the
// entity's loader holds. The fillers are declared before the loader is made
// (and a process without the user-base screens makes none): the base is
// asked for at each session, and without one these concern no session. The
// entity is not counted: its session manager holds these objects and is
// emptied before the entity goes.
class TInstanciateurQuiAdministratifServeurSignale : public TAvecInterfaces<TObjetInterfacable, IInstanciateurQui> {
  NV_CLASSE(TInstanciateurQuiAdministratifServeurSignale, TObjetInterfacable);

 public:
  explicit TInstanciateurQuiAdministratifServeurSignale(TGestionServeurAdministreSignale* AEntite)
      : TAvecInterfaces(true), FEntite(AEntite) {}
  bool Concerne(TypeGenreSession AGenre, const GUID& AIdSession, IContexteCreationSession* AContexte,
                uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur) override {
    // Read from the entity at each call, because AffecterBaseUtilisateurs can set or replace it
    // between two sessions.
    const RefPtr<IGestionBaseUtilisateurs>& base = FEntite->BaseUtilisateurs();
    return base && New<TInstanciateurQuiAdministratifASUTI>(base)->Concerne(AGenre, AIdSession, AContexte,
                                                                            AGenreUtilisateur, AIdentUtilisateur);
  }
  TQui* CreerQui(TypeGenreSession AGenre, const GUID& AIdSession, IContexteCreationSession* AContexte,
                 uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur) override {
    // No test for a missing base here: the method counts on Concerne having accepted the session
    // first.
    return New<TInstanciateurQuiAdministratifASUTI>(FEntite->BaseUtilisateurs())
        ->CreerQui(AGenre, AIdSession, AContexte, AGenreUtilisateur, AIdentUtilisateur);
  }

 private:
  TGestionServeurAdministreSignale* FEntite;
};

// Fills sessions whose Qui is a TQuiAdminServeurUTI and leaves the others to other fillers. The
// work is done by a new TRemplisseurSessionAdministratifASUTITS at each call, built on the base
// held at that moment.
class TRemplisseurSessionAdministratifServeurSignale
    : public TAvecInterfaces<TObjetInterfacable, IRemplisseurSessionUtilisateur> {
  NV_CLASSE(TRemplisseurSessionAdministratifServeurSignale, TObjetInterfacable);

 public:
  explicit TRemplisseurSessionAdministratifServeurSignale(TGestionServeurAdministreSignale* AEntite)
      : TAvecInterfaces(true), FEntite(AEntite) {}
  bool Concerne(ISessionUtilisateur* ASession) override {
    // The cast of a null or different Qui gives null, so such a session is declined without a
    // separate test.
    return FEntite->BaseUtilisateurs() && ASession && dynamic_cast<TQuiAdminServeurUTI*>(ASession->GetQui());
  }
  bool EstPret() override { return true; }
  void Remplir(ISessionUtilisateur* ASession) override {
    New<TRemplisseurSessionAdministratifASUTITS>(FEntite->BaseUtilisateurs())->Remplir(ASession);
  }

 private:
  TGestionServeurAdministreSignale* FEntite;
};

}  // namespace

// Passing null is allowed: the two objects above then decline each session until a base is set
// again.
void TGestionServeurAdministreSignale::AffecterBaseUtilisateurs(RefPtr<IGestionBaseUtilisateurs> ABase) {
  FBaseUtilisateurs = std::move(ABase);
}

const RefPtr<IGestionBaseUtilisateurs>& TGestionServeurAdministreSignale::BaseUtilisateurs() const {
  return FBaseUtilisateurs;
}

// Declares two pairs, each a maker of Qui and a filler of sessions: one for administrators from
// the user base, one for the anonymous administrator of a local server.
void TGestionServeurAdministreSignaleTS::DeclarerRemplisseursSession() {
  TGestionServeurAdministreSignaleTS* entite = this;
  SessionsUtilisateurs()->AjouterInstanciateurQui(New<TInstanciateurQuiAdministratifServeurSignale>(entite));
  SessionsUtilisateurs()->AjouterRemplisseurSession(New<TRemplisseurSessionAdministratifServeurSignale>(entite));
  SessionsUtilisateurs()->AjouterInstanciateurQui(New<TInstanciateurQuiAdminServeurAnonyme>(
      [entite](TypeGenreSession, const GUID&, IInterlocuteur* AInterlocuteur) {
        // Accepts a local server and its current administration peer, read when the session is
        // created. The null test is needed: with no server connected InterlocuteurServeur is null
        // too, and a null interlocutor would compare as equal.
        return entite->EstLocal() && AInterlocuteur && AInterlocuteur == entite->InterlocuteurServeur().get();
      }));
  SessionsUtilisateurs()->AjouterRemplisseurSession(New<TRemplisseurSessionAdminServeurAnonyme>());
}
