/*
 * Lets one console of the machine serve the announcement pipes while the others listen to it, and
 * gives a starting server the one-shot call that reaches that console. Roles change through
 * deferred treatments: the constructor posts an attempt at the host role, a failed or lost host
 * role posts the listener role, and a lost host posts the host role again. An announcement arrives
 * at the host's service, is queued, reloads the host's own servers, then goes out to the
 * listeners, which reload theirs. Subscribers, treatments and the service reach the manager
 * through a shared indirect reference, which its destructor empties before closing anything.
 */
#include "administration/discovery/GestionSignalementServeursAdministrables.h"

#include "application/services/TimeoutInterlocuteur.h"
#include "communication/channels/InterfaceSignalementServeursAdministrables.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "communication/channels/SequenceurCommunication.h"
#include "communication/interlocutors/ConnecteurServiceCommunication.h"
#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "foundation/objects/ErreursWindows.h"
#include "foundation/system/AttenteServicesSansBoucle.h"
#include "foundation/texts/Horloges.h"
#include "platform/loop/Application.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"

namespace {

// The function flags of the interlocutors and invoker factories of each role.
constexpr int32_t kFonctionsServeurSignalement = 1024;
constexpr int32_t kFonctionsClientSignalement = 2048;
constexpr int32_t kFabriqueHoteSignalement = 1024;
constexpr int32_t kFabriqueEcouteurSignalement = 512;
// Used at both ends: the announcing client's factory is built with this value and the host's
// service proxy is declared with it, so the two uses must change together.
constexpr int32_t kTypesClientsServiceSignalement = 2048;
// Equal to kFabriqueEcouteurSignalement, with which the listener's factory is built. The
// notification proxy and the host's invoker both use it.
constexpr int32_t kTypesClientsNotifieurSignalement = 512;
// Host, listener and announcing client all give this same number to their connectors.
constexpr int32_t kVersionProtocoleSignalement = 14;

// One template serves both interfaces because both have a method of the same name. The method is
// looked up by its text at run time, so renaming it in an interface means changing the string here
// as well.
template <class I>
RefPtr<IInfoServiceInvocable> DescriptionSignalement() {
  RecenserInterfaceDistante<I>();
  RefPtr<TInfoServiceInvocableAuto> info = TInfoServiceInvocableAuto::Create(*TInterfaceDistante<I>::TypeInterface());
  info->GetMethodeParNom(u"SignalerDemarrageServeur")->AutorisationsSpeciales = kOptionsMethodesSignalement;
  return RefPtr<IInfoServiceInvocable>(info.get());
}

// Without an application object the answer is false, so roles can still be taken in a process that
// has none.
bool ApplicationEnArret() {
  TApplication* application = Application();
  return application && application->Terminated();
}

// Forwards the host's notifications to the manager while it lives.
class TRecepteurSignalementDiffusion
    : public TAvecInterfaces<TObjetInterfacable, INotifieurSignalementServeurAdministrable> {
 public:
  explicit TRecepteurSignalementDiffusion(RefPtr<TReferenceGestionSignalement> AGestion)
      : TAvecInterfaces(true), FGestion(std::move(AGestion)) {}
  // The manager empties the reference as the first step of its destruction; a notification
  // delivered after that finds null and is dropped.
  void SignalerDemarrageServeur() override {
    if (TGestionSignalementServeursAdministrables* gestion = FGestion->Get()) gestion->SignalerDemarrageServeur();
  }

 private:
  RefPtr<TReferenceGestionSignalement> FGestion;
};

// Builds the host's two served ends and the listener's client end, which differ by attachment
// point, factory, function flags and AServeur. Nothing is connected here: callers subscribe to the
// result first, then call Connecter.
RefPtr<TInterlocuteurServiceCommunication> CreerInterlocuteurSignalement(
    RefPtr<IPointDAttacheCanauxCommunication> APointDAttache, const RefPtr<IAttente>& AAttente,
    const RefPtr<TFabriqueInvocateursInterlocuteurs>& AFabrique, int32_t AFonctions,
    const std::shared_ptr<TDomDocument>& AIntermediaire, bool AServeur) {
  auto connecteur = New<TConnecteurServiceCommunication>(
      std::move(APointDAttache), AAttente, RefPtr<IFabriqueInvocateursInterlocuteurs>(AFabrique.get()),
      kVersionProtocoleSignalement);
  return New<TInterlocuteurServiceCommunication>(
      AFonctions, RefPtr<IConnecteurServiceCommunication>(connecteur.get()), AIntermediaire, AServeur);
}

// The field is emptied before the deactivation starts, so code that runs during the closing
// already sees the role as gone, while the local reference keeps the interlocutor alive until the
// function returns. An empty field is accepted, which lets a half-built role be closed.
void Desactiver(RefPtr<TInterlocuteurServiceCommunication>& AInterlocuteur) {
  if (!AInterlocuteur) return;
  RefPtr<TInterlocuteurServiceCommunication> interlocuteur = std::move(AInterlocuteur);
  try {
    interlocuteur->Activer(false);
  } catch (const Exception&) {
    // A pipe that will not close politely is closed with its service.
  }
}

// What an announcing client hears while it waits for the host: the end of
// its channel or of its connection attempt, and the words of the first error.
class TEcouteAnnonce : public TAvecInterfaces<TAbonneInterlocuteurSansEffet, IAbonneServiceCommunication> {
 public:
  bool Finie() const { return FFinie; }
  // The first error heard, else that the channel closed.
  String Raison() const { return FErreur.empty() ? LoadResString(SCanalServiceCommunicationFerme) : FErreur; }

  // The connector's events: a client opens one channel and never tries
  // again, so its close, its failed opening or its service's end is final.
  void TraiterFinInitialisation() override {}
  void TraiterOuvertureCanal(HANDLE, const String&) override {}
  void TraiterFermetureCanal(HANDLE) override { FFinie = true; }
  void TraiterReceptionDonnees(HANDLE, TBytes&) override {}
  void TraiterEnvoiDonnees(HANDLE, uint32_t) override {}
  void TraiterDiffusionParametre(HANDLE, RefPtr<IInterface>) override {}
  void TraiterTrace(const String&) override {}
  // An error without a channel is a failed connection attempt and ends the wait. An error on an
  // open channel is only remembered: the wait goes on until the channel closes or the service
  // stops.
  void TraiterErreur(HANDLE ACanal, const String& AErreur) override {
    Retenir(AErreur);
    if (ACanal == INVALID_HANDLE_VALUE) FFinie = true;
  }
  void TraiterArret(int32_t) override { FFinie = true; }

  // The interlocutor's: its hop says why a channel closed before a word
  // (the host refused the connection).
  void SurErreur(RefPtr<IInterlocuteur>, const String& AErreur) override { Retenir(AErreur); }

 private:
  // Both subscriptions write here, so whichever reports first fixes the reason. An empty message
  // does not take the place of a later, worded one.
  void Retenir(const String& AErreur) {
    if (FErreur.empty()) FErreur = AErreur;
  }
  String FErreur;
  // Goes from false to true only, so the wait in AnnoncerDemarrageServeur cannot miss an end that
  // came between two of its checks.
  bool FFinie = false;
};

}  // namespace

RefPtr<IInfoServiceInvocable> DescriptionServiceSignalerServeurAdministrable() {
  return DescriptionSignalement<IServiceSignalerServeurAdministrable>();
}

RefPtr<IInfoServiceInvocable> DescriptionNotifieurSignalementServeurAdministrable() {
  return DescriptionSignalement<INotifieurSignalementServeurAdministrable>();
}

void RecenserInterfacesSignalementServeursAdministrables() {
  RecenserInterfaceDistante<IServiceSignalerServeurAdministrable>();
  RecenserInterfaceDistante<INotifieurSignalementServeurAdministrable>();
}

RefPtr<IPointDAttacheCanauxCommunication> PointDAttacheServeurSignalement(const String& ANom) {
  // Rights of the owner and the product's group only, not everyone's.
  return RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheServeurTubesNommes>(
      ANom, ModeOuvertureTubesSignalement, ModeDonneesTubesSignalement, NbInstancesTubesSignalement,
      TailleTamponsTubesSignalement, TailleTamponsTubesSignalement, TimeoutTubesSignalement,
      SddlTubesSignalement()));
}

// The comparison covers the whole text, because the event carries no code. Changing how
// SErreurConnexion is formatted here or in the sequencer, but not in both, would make every loss
// of a name pass for a passing failure.
bool ErreurPerteTubeServi(const String& AErreur) {
  // The sequencer words a failed opening with this very text: the codes that
  // CreateNamedPipe gives when the name is not, or cannot be, this process's.
  static_assert(NbInstancesTubesSignalement == PIPE_UNLIMITED_INSTANCES,
                "busy means another process only while the instances are unlimited");
  // With ERROR_PIPE_BUSY, for example, the second turn builds the same text and answers true; an
  // accept that failed with a code outside these three matches no turn and leaves the role in
  // place.
  for (DWORD code : {ERROR_ACCESS_DENIED, ERROR_PIPE_BUSY, ERROR_INVALID_NAME})
    if (AErreur == FormaterErreurWindowsRes(SErreurConnexion, code)) return true;
  return false;
}

// The result rests on ARaison alone: it is cleared before the attempt, each failure branch fills
// it, and success leaves it empty. Failures raised as standard exceptions between the connection
// and the call become a reason too, so the closing steps at the end run on both paths.
bool AnnoncerDemarrageServeur(const String& ANomTubeDeclaration, const RefPtr<IAttente>& AAttente, int64_t ADelaiMs,
                              String& ARaison) {
  RecenserInterfacesSignalementServeursAdministrables();
  // A server's kind of client: the host offers its service to that kind only.
  auto fabrique = New<TFabriqueInvocateursInterlocuteurs>(kTypesClientsServiceSignalement, AAttente, nullptr);
  auto connecteur = New<TConnecteurServiceCommunication>(
      RefPtr<IPointDAttacheCanauxCommunication>(
          NewObject<TPointDAttacheClientTubeNomme>(ANomTubeDeclaration, AccesClientTubes, 0)),
      AAttente, RefPtr<IFabriqueInvocateursInterlocuteurs>(fabrique.get()), kVersionProtocoleSignalement);
  auto interlocuteur = New<TInterlocuteurServiceCommunication>(
      1, RefPtr<IConnecteurServiceCommunication>(connecteur.get()), nullptr, false);
  // One object listens at two levels: to the connector for the channel's events, and to the
  // interlocutor for the errors that explain a refusal. It therefore has to be subscribed, and
  // later removed, once for each interface.
  auto ecoute = New<TEcouteAnnonce>();
  // Before the connection: its first events are heard.
  connecteur->GetAbonnes()->Abonner(static_cast<IAbonneServiceCommunication*>(ecoute.get()), false);
  interlocuteur->GetAbonnes()->Abonner(RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(ecoute.get())), false);
  ARaison.clear();
  try {
    interlocuteur->Connecter(true);
    RefPtr<IInterlocuteur> image;
    // Ends on the first of three events: exactly one connected target, a final event heard, or
    // ADelaiMs elapsed. The condition also fills image, so a null image after the wait means that
    // no host was reached.
    AttendreServicesSansBoucle(
        AAttente.get(),
        [&] {
          TypeInterlocuteurs cibles = interlocuteur->GetCiblesConnectees();
          image = cibles.size() == 1 ? cibles[0] : nullptr;
          return image || ecoute->Finie();
        },
        ADelaiMs);
    // Tells a failed connection from a silent one: if the end was heard, the channel's own words
    // are given; if the delay ran out with nothing heard, the reason is that no console is
    // waiting.
    if (!image)
      ARaison = ecoute->Finie() ? ecoute->Raison() : LoadResString(SAnnonceAucunHote);
    else {
      // The remote service is obtained from the target's proxies, so they have to be prepared, and
      // found ready, before GetService is called.
      image->PreparerProxies(nullptr);
      if (!image->ProxiesPrets())
        ARaison = LoadResString(SAnnonceServicesHoteInconnus);
      else
        image->GetListeProxies()->GetService<IServiceSignalerServeurAdministrable>()->SignalerDemarrageServeur();
    }
  } catch (const std::exception& e) {
    ARaison = FromUtf8(e.what());
  }
  // The subscriber is removed before the closing below, so the close that this function itself
  // causes is not heard as an event of the attempt.
  interlocuteur->GetAbonnes()->Desabonner(RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(ecoute.get())));
  connecteur->GetAbonnes()->Desabonner(static_cast<IAbonneServiceCommunication*>(ecoute.get()));
  interlocuteur->Activer(false);
  connecteur->Connecter(false);
  return ARaison.empty();
}

// ---------------------------------------------------------------------------
// The manager

TGestionSignalementServeursAdministrables::TGestionSignalementServeursAdministrables(
    IRechargementServeursAdministres* AServeurs, RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere,
    StringView APrefixe, RefPtr<IAttente> AAttente, std::shared_ptr<TDomDocument> AIntermediaire)
    : TAvecInterfaces(true),
      FReference(New<TReferenceGestionSignalement>(this)),
      FAttente(std::move(AAttente)),
      FIntermediaire(std::move(AIntermediaire)),
      FNomTubeDeclaration(NomTubeDeclaration(APrefixe)),
      FNomTubeDiffusion(NomTubeDiffusion(APrefixe)),
      FGestionTraitementDiffere(std::move(AGestionTraitementDiffere)),
      FServeurs(AServeurs) {
  // Posted rather than called, so the constructor opens no pipe and returns before any role is
  // tried.
  PosterRole(true, 0);
}

TGestionSignalementServeursAdministrables::~TGestionSignalementServeursAdministrables() {
  // Has to come first: from here on, queued treatments report themselves obsolete, and events
  // raised while the roles close cannot call back into an object being destroyed.
  FReference->Set(nullptr);
  FermerRoleHote();
  FermerRoleEcouteur();
}

// The delay is turned into an absolute tick count. Posted at tick 50000 with 1000 ms, the
// treatment stays waiting up to 50999 and is ready from 51000; with 0 it is ready at once. Asking
// again for a role already held does nothing, thanks to the tests that open DevenirHote and
// DevenirEcouteur.
void TGestionSignalementServeursAdministrables::PosterRole(bool AHote, int64_t ADelaiMs) {
  FGestionTraitementDiffere->Ajouter(
      New<TTraitementDiffereGestionSignalementServeur>(FReference, AHote, TickCountMs() + ADelaiMs), false);
}

// Having a client interlocutor only means that the listener role is open; a connected target is
// what shows that the host was reached.
bool TGestionSignalementServeursAdministrables::EcouteurRelie() const {
  return FInterlocuteurClient && !FInterlocuteurClient->GetCiblesConnectees().empty();
}

// Reached in both roles: in a listener through its notification receiver, in the host through
// TraiterAnnonce. As the exception stops here, a failed reload does not keep the host from passing
// the news on.
void TGestionSignalementServeursAdministrables::SignalerDemarrageServeur() {
  // A file that cannot be read is the set's to report; the host's channel goes on.
  try {
    if (FServeurs) FServeurs->Recharger(false);
  } catch (const Exception&) {
  }
}

// Can be called with the role open, half built or absent, since each step tests or simply resets
// its field. The subscriber is detached and removed before the pipes close; otherwise the end of
// their services would be taken for a loss and post another role.
void TGestionSignalementServeursAdministrables::FermerRoleHote() {
  if (FAbonneRoleHote) {
    FAbonneRoleHote->Detacher();
    for (TInterlocuteurServiceCommunication* interlocuteur : {FInterlocuteurDeclaration.get(), FInterlocuteurDiffusion.get()})
      if (interlocuteur)
        interlocuteur->GetConnecteurServiceCommunication()->GetAbonnes()->Desabonner(FAbonneRoleHote.get());
    FAbonneRoleHote = nullptr;
  }
  Desactiver(FInterlocuteurDeclaration);
  Desactiver(FInterlocuteurDiffusion);
  // One field serves both roles, so the Devenir methods close both roles before they store a new
  // object here.
  FTimeout = nullptr;
  // Reset only once the pipes are closed: until then EstHote answers false although the
  // interlocutors still exist.
  FRoleHotePerdu = false;
}

// Requires FInterlocuteurClient: it is called only after that field has been set or tested.
RefPtr<TObjInvocateurMultipleInterface> TGestionSignalementServeursAdministrables::DiffuseurEcouteur() const {
  return FInterlocuteurClient->GetGestionnaireInvocateursCS()->GetInvocateurService(
      DescriptionNotifieurSignalementServeurAdministrable());
}

// Both subscriptions are undone through FInterlocuteurClient, so they must go before Desactiver,
// which empties that field. Without a client there is nothing to undo, as the receiver and the
// subscriber are created after it.
void TGestionSignalementServeursAdministrables::FermerRoleEcouteur() {
  if (!FInterlocuteurClient) return;
  if (FRecepteurNotifications) DiffuseurEcouteur()->Desabonner(FRecepteurNotifications);
  FRecepteurNotifications = nullptr;
  if (FAbonneRoleClient) {
    // Also clears the subscriber's uncounted pointer to the interlocutor, which may be destroyed a
    // few lines below.
    FAbonneRoleClient->Detacher();
    FInterlocuteurClient->GetAbonnes()->Desabonner(
        RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(FAbonneRoleClient.get())));
  }
  FAbonneRoleClient = nullptr;
  Desactiver(FInterlocuteurClient);
  FTimeout = nullptr;
  FHotePerdu = false;
}

// Opens "Declaration" first, then "Diffusion". A failure can show itself as an exception or as an
// event that sets FRoleHotePerdu; both are judged once, at the end, where the role is closed and
// the listener role posted.
void TGestionSignalementServeursAdministrables::DevenirHote() {
  if (ApplicationEnArret() || EstHote()) return;
  FermerRoleHote();
  // A listener whose host went away is still open at this point: PerteHote only marked it, and
  // this is where it is really closed.
  FermerRoleEcouteur();
  // The creation of a pipe may fail after its activation has returned (the
  // error comes with the service's events): the role's subscriber hears it.
  FAbonneRoleHote = New<TAbonneServiceRoleHote>(FReference);
  IAbonneServiceCommunication* abonne = FAbonneRoleHote.get();
  const TFabriquePointDAttacheSignalement fabriquePoint =
      FFabriquePointDAttacheServeur ? FFabriquePointDAttacheServeur : PointDAttacheServeurSignalement;
  // While this is set, PerteRoleHote records the loss without posting, so a failure during the
  // opening leads to a single post, made below.
  FConnexionHoteEnCours = true;
  bool echec = false;
  try {
    FTimeout = New<TTimeoutInterlocuteur>();
    auto fabrique = New<TFabriqueInvocateursInterlocuteurs>(
        kFabriqueHoteSignalement, FAttente, RefPtr<IGestionAttenteMaxInterlocuteur>(FTimeout.get()));

    FInterlocuteurDeclaration =
        CreerInterlocuteurSignalement(fabriquePoint(FNomTubeDeclaration), FAttente, fabrique,
                                      kFonctionsServeurSignalement, FIntermediaire, true);
    FInterlocuteurDeclaration->GetConnecteurServiceCommunication()->GetAbonnes()->Abonner(abonne, false);
    // Created before the connection, so the service is in place when the first server calls. No
    // reference is kept here; the service receives the interlocutor's proxy list in its
    // constructor.
    New<TServiceSignalerServeurAdministrable>(FInterlocuteurDeclaration->GetListeProxies(), FReference,
                                              FGestionTraitementDiffere);
    // A name another process serves is refused to the first opening, which
    // completes after the activation: the role's subscriber hears it.
    FInterlocuteurDeclaration->Connecter(true);

    FInterlocuteurDiffusion =
        CreerInterlocuteurSignalement(fabriquePoint(FNomTubeDiffusion), FAttente, fabrique,
                                      kFonctionsServeurSignalement, FIntermediaire, true);
    FInterlocuteurDiffusion->GetConnecteurServiceCommunication()->GetAbonnes()->Abonner(abonne, false);
    // The notification proxy is also declared before its pipe opens, so that a listener connecting
    // at once finds it.
    TDeclProxyNotification::Executer<TImplNotifieurSignalementServeurAdministrable>(
        FInterlocuteurDiffusion->GetGestionnaireInvocateursCS(),
        CreerInvocateurNotificationInterlocuteur(
            RefPtr<IInterlocuteur>(static_cast<IInterlocuteur*>(FInterlocuteurDiffusion.get())),
            kTypesClientsNotifieurSignalement));
    FInterlocuteurDiffusion->Connecter(true);
  } catch (const Exception&) {
    echec = true;
  }
  FConnexionHoteEnCours = false;
  if (echec || FRoleHotePerdu) {
    FermerRoleHote();
    PosterRole(false, 0);
  }
}

// Only the first loss counts. If both pipes lose their names together, the first event sets the
// flag and detaches the subscriber shared by the two, and the second has no effect. EstHote turns
// false at once, though the pipes stay open until DevenirEcouteur runs.
void TGestionSignalementServeursAdministrables::PerteRoleHote() {
  if (!FInterlocuteurDeclaration || FRoleHotePerdu) return;
  // Told by a served interlocutor's own events: closed later, by the
  // treatment that takes the listener role.
  FRoleHotePerdu = true;
  if (FAbonneRoleHote) FAbonneRoleHote->Detacher();
  if (!FConnexionHoteEnCours) PosterRole(false, 0);
}

// A listener that has lost its host still has its client, hence the test on FHotePerdu: without it
// such a listener could not start again. The subscriber and the receiver are put in place before
// Connecter, so that an immediate connection or failure is heard.
void TGestionSignalementServeursAdministrables::DevenirEcouteur() {
  if (ApplicationEnArret() || (EstEcouteur() && !FHotePerdu)) return;
  FermerRoleHote();
  FermerRoleEcouteur();
  FTimeout = New<TTimeoutInterlocuteur>();
  auto fabrique = New<TFabriqueInvocateursInterlocuteurs>(kFabriqueEcouteurSignalement, FAttente,
                                                          RefPtr<IGestionAttenteMaxInterlocuteur>(FTimeout.get()));
  FInterlocuteurClient = CreerInterlocuteurSignalement(
      RefPtr<IPointDAttacheCanauxCommunication>(
          NewObject<TPointDAttacheClientTubeNomme>(FNomTubeDiffusion, AccesClientTubes, 0)),
      FAttente, fabrique, kFonctionsClientSignalement, FIntermediaire, false);

  FAbonneRoleClient = New<TAbonneInterlocuteurRoleClient>(FReference, FInterlocuteurClient.get());
  FInterlocuteurClient->GetAbonnes()->Abonner(
      RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(FAbonneRoleClient.get())), false);
  FRecepteurNotifications = RefPtr<IInterface>(
      static_cast<INotifieurSignalementServeurAdministrable*>(New<TRecepteurSignalementDiffusion>(FReference).get()));
  DiffuseurEcouteur()->Abonner(FRecepteurNotifications, false);

  // A host that cannot be reached is a host lost, found while connecting:
  // the role is closed once the connection attempt has returned.
  FConnexionEnCours = true;
  FPerteHotePendantConnexion = false;
  try {
    FInterlocuteurClient->Connecter(true);
  } catch (const Exception&) {
    // Set by hand because an exception bypasses PerteHote; a loss event arriving afterwards is
    // then ignored instead of posting a second attempt.
    FHotePerdu = true;
    FPerteHotePendantConnexion = true;
  }
  FConnexionEnCours = false;
  // An attempt that fails at tick 20000 makes the host role ready at 21000. A host lost after
  // Connecter has returned takes the other path, in PerteHote, with no delay.
  if (FPerteHotePendantConnexion) {
    FPerteHotePendantConnexion = false;
    FermerRoleEcouteur();
    PosterRole(true, kDelaiNouvelleTentativeHoteMs);
  }
}

// Detaching the subscriber and setting the flag make the loss count once, even when an error and a
// disconnection both report it. During Connecter the loss is only noted, since DevenirEcouteur is
// still using the interlocutor and closes it afterwards.
void TGestionSignalementServeursAdministrables::PerteHote() {
  if (!EstEcouteur() || FHotePerdu) return;
  // Told by the client interlocutor's own events: it is closed later, by the
  // treatment that takes the host role, not while it is delivering them.
  FHotePerdu = true;
  if (FAbonneRoleClient) FAbonneRoleClient->Detacher();
  if (FConnexionEnCours)
    FPerteHotePendantConnexion = true;
  else
    PosterRole(true, 0);
}

// The host reloads by a direct call because it is not a listener of its own pipe. If the host role
// was closed between the post and this run, the reload still happens and only the broadcast is
// skipped.
void TGestionSignalementServeursAdministrables::TraiterAnnonce() {
  SignalerDemarrageServeur();
  if (!FInterlocuteurDiffusion) return;
  FInterlocuteurDiffusion->GetGestionnaireInvocateursCS()
      ->GetInvocateurService(DescriptionNotifieurSignalementServeurAdministrable())
      ->Diffuseur<INotifieurSignalementServeurAdministrable>()
      ->SignalerDemarrageServeur();
}

// ---------------------------------------------------------------------------
// Companions

TServiceSignalerServeurAdministrable::TServiceSignalerServeurAdministrable(
    TListeProxiesServicesInvocables* AListe, RefPtr<TReferenceGestionSignalement> AGestion,
    RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere)
    : TAvecInterfaces(AListe), FGestion(std::move(AGestion)), FGestionTraitementDiffere(std::move(AGestionTraitementDiffere)) {}

void TServiceSignalerServeurAdministrable::SignalerDemarrageServeur() {
  // The treatment holds the indirect reference, not the manager, so an announcement still queued
  // when the manager is destroyed becomes obsolete.
  FGestionTraitementDiffere->Ajouter(New<TTraitementDiffereSignalementDemarrageServeur>(FGestion), true);
}

void TServiceSignalerServeurAdministrable::DefinirProxies() {
  AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceSignalerServeurAdministrable(),
                                                       kTypesClientsServiceSignalement, false));
}

// The description and client type must agree with the invoker set up in DevenirHote;
// TraiterAnnonce finds the broadcaster through the same description.
void TImplNotifieurSignalementServeurAdministrable::DefinirProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionNotifieurSignalementServeurAdministrable(),
                                                        kTypesClientsNotifieurSignalement, true));
}

// Only an image, the peer's side of a connection, has proxies to prepare. A null client pointer
// means that the role is being closed.
void TAbonneInterlocuteurRoleClient::SurConnexion(RefPtr<IInterlocuteur> AInterlocuteur) {
  if (!FInterlocuteurClient || !AInterlocuteur || !AInterlocuteur->EstImage()) return;
  // The host's notifications reach this side's fan-out.
  AInterlocuteur->PreparerProxies(FInterlocuteurClient->GetGestionnaireInvocateursCS());
}

void TAbonneInterlocuteurRoleClient::SurDeconnexion(RefPtr<IInterlocuteur> AInterlocuteur) {
  if (!FInterlocuteurClient || !AInterlocuteur || !AInterlocuteur->EstImage()) return;
  // Must precede PerteHote, which detaches this subscriber and so clears the pointer used here.
  AInterlocuteur->LibererProxies(FInterlocuteurClient->GetGestionnaireInvocateursCS());
  if (TGestionSignalementServeursAdministrables* gestion = FGestion->Get()) gestion->PerteHote();
}

// A null interlocutor counts as the listener's own error. An error of a connected peer is left
// aside, because the loss of that peer comes through SurDeconnexion.
void TAbonneInterlocuteurRoleClient::SurErreur(RefPtr<IInterlocuteur> AInterlocuteur, const String&) {
  // An error of no peer (the interlocutor's own): the host could not be reached.
  if (!FInterlocuteurClient || (AInterlocuteur && AInterlocuteur->EstImage())) return;
  if (TGestionSignalementServeursAdministrables* gestion = FGestion->Get()) gestion->PerteHote();
}

void TAbonneServiceRoleHote::TraiterErreur(HANDLE ACanal, const String& AErreur) {
  // A channel's error is one client's; a failed opening is replaced by the
  // sequencer, unless the name itself is lost.
  if (ACanal == INVALID_HANDLE_VALUE && ErreurPerteTubeServi(AErreur)) Perte();
}

void TAbonneServiceRoleHote::TraiterArret(int32_t) {
  // Closing the role detaches first: an end heard here was not asked for.
  Perte();
}

// PerteRoleHote detaches this object, so after a first loss the later errors and stops of either
// pipe end at this test.
void TAbonneServiceRoleHote::Perte() {
  if (FDetache) return;
  if (TGestionSignalementServeursAdministrables* gestion = FGestion->Get()) gestion->PerteRoleHote();
}

TypeEtatTraitementDiffere TTraitementDiffereGestionSignalementServeur::Etat(bool AArret) {
  // Tested before the delay, so an attempt still waiting for its second is dropped at shutdown
  // instead of being waited for.
  if (AArret || !FGestion->Get()) return etdObsolete;
  return TickCountMs() < FPasAvant ? etdEnAttente : etdPret;
}

void TTraitementDiffereGestionSignalementServeur::Executer() {
  TGestionSignalementServeursAdministrables* gestion = FGestion->Get();
  // Checked again because the manager may have gone, or the application begun to stop, since Etat
  // last answered.
  if (!gestion || ApplicationEnArret()) return;
  // Get gives a plain pointer; this counted reference keeps the manager alive until the role
  // change is over, whatever the events raised meanwhile release.
  RefPtr<IInterface> garde(gestion->InterfaceDeBase());
  // Catches what the Devenir methods let through, such as a failure to build the listener's
  // client, which happens before their own try block.
  try {
    if (FHote)
      gestion->DevenirHote();
    else
      gestion->DevenirEcouteur();
  } catch (const Exception&) {
  }
}

// Has no waiting state: an announcement is ready as soon as it is queued, and is dropped at
// shutdown or once the manager is gone.
TypeEtatTraitementDiffere TTraitementDiffereSignalementDemarrageServeur::Etat(bool AArret) {
  return AArret || !FGestion->Get() ? etdObsolete : etdPret;
}

void TTraitementDiffereSignalementDemarrageServeur::Executer() {
  TGestionSignalementServeursAdministrables* gestion = FGestion->Get();
  if (!gestion) return;
  // Keeps the manager alive through both the reload and the broadcast.
  RefPtr<IInterface> garde(gestion->InterfaceDeBase());
  gestion->TraiterAnnonce();
}
