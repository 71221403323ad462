// The announcement of local servers to the consoles of the machine, over two
// named pipes named after the console's pipe prefix: "<prefix>\Declaration"
// and "<prefix>\Diffusion".
//
// - The first console becomes the host: it serves both pipes. A server that
//   starts calls IServiceSignalerServeurAdministrable on "Declaration"; the
//   host reads its servers again and passes the news on, as the notification
//   INotifieurSignalementServeurAdministrable, to every console connected to
//   "Diffusion".
// - A console that cannot serve the pipes becomes a listener of the host's
//   "Diffusion" and reads its servers again at each notification. When the
//   host goes away, a listener tries to become the host; when another got
//   there first, it listens again.
//
// Guarantees:
// - no pipe is opened before the main loop runs: roles are taken by deferred
//   treatments, and failures never reach the user (they lead to the other
//   role); after a listener failed to reach a host, the next attempt at the
//   host role waits a second, so that two roles that both fail (a host that
//   refuses this user) do not keep the main thread busy;
// - the host keeps its role through the passing failures of its pipes (an
//   accept that fails, a client gone before a word, a channel's error): the
//   channel sequencer replaces every failed opening. It gives the role up
//   only when a pipe can no longer be served (its name is held by another
//   process, or can carry no socket file) or its communication thread ends;
// - the pipes are not open to everyone: their sockets give access to the
//   console's user and the product's group only, every client is checked by
//   its credentials (SO_PEERCRED) when it connects, and network logons are
//   denied;
// - both calls travel as set-up messages (no channel key is exchanged on
//   these pipes);
// - at most one role is set up at a time; destruction closes what is open,
//   and treatments still queued then do nothing.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "administration/discovery/I_NotifieurSignalementServeurAdministrable.h"
#include "administration/discovery/I_RechargementServeursAdministres.h"
#include "administration/discovery/I_ServiceSignalerServeurAdministrable.h"
#include "application/services/TraitementDiffere.h"
#include "communication/channels/I_PointDAttacheCanauxCommunication.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/interlocutors/I_ServiceCommunication.h"
#include "communication/interlocutors/InterlocuteurServiceCommunication.h"
#include "communication/remote/DeclProxyNotification.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/system/I_Attente.h"

class TAbonneInterlocuteurRoleClient;
class TAbonneServiceRoleHote;
class TGestionSignalementServeursAdministrables;
class TTimeoutInterlocuteur;

using TReferenceGestionSignalement = TReferenceIndirecte<TGestionSignalementServeursAdministrables>;

// The remote method option of both calls: set-up messages.
inline constexpr int32_t kOptionsMethodesSignalement = 256;
// The wait before a new attempt at the host role once a host could not be reached.
inline constexpr int64_t kDelaiNouvelleTentativeHoteMs = 1000;

// The descriptions of both interfaces, their method with the option above.
RefPtr<IInfoServiceInvocable> DescriptionServiceSignalerServeurAdministrable();
RefPtr<IInfoServiceInvocable> DescriptionNotifieurSignalementServeurAdministrable();
// Registers both remote interfaces (idempotent).
void RecenserInterfacesSignalementServeursAdministrables();

// The attachment point of a served announcement pipe: the named-pipe server,
// rights of the owner and the product's group only.
RefPtr<IPointDAttacheCanauxCommunication> PointDAttacheServeurSignalement(const String& ANom);
// Makes the attachment point of a served pipe from the pipe's name.
using TFabriquePointDAttacheSignalement = std::function<RefPtr<IPointDAttacheCanauxCommunication>(const String&)>;
// Whether an error that a served pipe's service reports for no channel means
// that the pipe's name can no longer be served by this process (see
// TAbonneServiceRoleHote).
bool ErreurPerteTubeServi(const String& AErreur);

NV_RESOURCESTRING(SAnnonceAucunHote, u"aucune console ne l'attend");
NV_RESOURCESTRING(SAnnonceServicesHoteInconnus, u"services de la console inconnus");

// A server's announcement of its start: connects to the "Declaration" pipe
// `ANomTubeDeclaration`, calls the host's IServiceSignalerServeurAdministrable
// and closes. False, with the reason, when no host could be told. The wait
// for the host lasts at most `ADelaiMs` on `AAttente` (services running), and
// ends at once when the connection fails or the host closes it (the reason is
// then what the channel said: a console refusing this client, or one that is
// going away, does not keep the server waiting).
bool AnnoncerDemarrageServeur(const String& ANomTubeDeclaration, const RefPtr<IAttente>& AAttente, int64_t ADelaiMs,
                              String& ARaison);

class TGestionSignalementServeursAdministrables
    : public TAvecInterfaces<TObjetInterfacable, INotifieurSignalementServeurAdministrable> {
  NV_CLASSE(TGestionSignalementServeursAdministrables, TObjetInterfacable);

 public:
  // `AServeurs` (not counted) must outlive this object. `APrefixe`: the
  // console's pipe-name prefix; `AIntermediaire` goes to every interlocutor.
  // Posts the attempt at the host role.
  TGestionSignalementServeursAdministrables(IRechargementServeursAdministres* AServeurs,
                                            RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere,
                                            StringView APrefixe, RefPtr<IAttente> AAttente,
                                            std::shared_ptr<TDomDocument> AIntermediaire);
  ~TGestionSignalementServeursAdministrables() override;

  // Listener role: the host passed an announcement on.
  void SignalerDemarrageServeur() override;

  // Take the host role; on failure, post the listener role.
  void DevenirHote();
  // Take the listener role.
  void DevenirEcouteur();
  // The host went away or could not be reached: post the host role (the
  // listener role is closed when it runs).
  void PerteHote();
  // Host role: a server announced itself.
  void TraiterAnnonce();
  // A served pipe can no longer be served (its name is another process's,
  // or its communication thread ended): the role is closed and the listener
  // role posted.
  void PerteRoleHote();
  // Where the attachment points of the served pipes come from
  // (PointDAttacheServeurSignalement unless set): a test puts a failing one
  // in its place. Taken at the next attempt at the host role.
  void SetFabriquePointDAttacheServeur(TFabriquePointDAttacheSignalement AFabrique) {
    FFabriquePointDAttacheServeur = std::move(AFabrique);
  }

  const String& GetNomTubeDeclaration() const { return FNomTubeDeclaration; }
  const String& GetNomTubeDiffusion() const { return FNomTubeDiffusion; }
  bool EstHote() const { return FInterlocuteurDiffusion && !FRoleHotePerdu; }
  bool EstEcouteur() const { return static_cast<bool>(FInterlocuteurClient); }
  // A listener whose host is reached.
  bool EcouteurRelie() const;

 private:
  void PosterRole(bool AHote, int64_t ADelaiMs);
  void FermerRoleHote();
  void FermerRoleEcouteur();
  RefPtr<TObjInvocateurMultipleInterface> DiffuseurEcouteur() const;

  RefPtr<TReferenceGestionSignalement> FReference;
  RefPtr<IAttente> FAttente;
  std::shared_ptr<TDomDocument> FIntermediaire;
  String FNomTubeDeclaration;
  String FNomTubeDiffusion;
  RefPtr<IGestionTraitementDiffere> FGestionTraitementDiffere;
  IRechargementServeursAdministres* FServeurs;  // not counted
  RefPtr<TTimeoutInterlocuteur> FTimeout;
  RefPtr<TInterlocuteurServiceCommunication> FInterlocuteurDeclaration;
  RefPtr<TInterlocuteurServiceCommunication> FInterlocuteurDiffusion;
  RefPtr<TInterlocuteurServiceCommunication> FInterlocuteurClient;
  RefPtr<TAbonneInterlocuteurRoleClient> FAbonneRoleClient;
  RefPtr<TAbonneServiceRoleHote> FAbonneRoleHote;
  TFabriquePointDAttacheSignalement FFabriquePointDAttacheServeur;
  // What the listener subscribes to the host's notifications (it forwards
  // them through the reference, so the fan-out does not keep this object).
  RefPtr<IInterface> FRecepteurNotifications;
  bool FHotePerdu = false;
  bool FRoleHotePerdu = false;
  bool FConnexionHoteEnCours = false;
  bool FConnexionEnCours = false;
  bool FPerteHotePendantConnexion = false;
};

// The host's service on the "Declaration" pipe.
class TServiceSignalerServeurAdministrable
    : public TAvecInterfaces<TServiceInvocable, IServiceSignalerServeurAdministrable> {
  NV_CLASSE(TServiceSignalerServeurAdministrable, TServiceInvocable);

 public:
  TServiceSignalerServeurAdministrable(TListeProxiesServicesInvocables* AListe,
                                       RefPtr<TReferenceGestionSignalement> AGestion,
                                       RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere);
  // Posts the announcement and returns at once.
  void SignalerDemarrageServeur() override;

 protected:
  void DefinirProxies() override;

 private:
  RefPtr<TReferenceGestionSignalement> FGestion;
  RefPtr<IGestionTraitementDiffere> FGestionTraitementDiffere;
};

// Declares, on the "Diffusion" pipe, the proxy through which the host's
// notification reaches every connected listener.
class TImplNotifieurSignalementServeurAdministrable : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;

 protected:
  void DefinirProxies() override;
};

// The listener's subscriber to its client interlocutor.
class TAbonneInterlocuteurRoleClient : public TAbonneInterlocuteurSansEffet {
  NV_CLASSE(TAbonneInterlocuteurRoleClient, TAbonneInterlocuteurSansEffet);

 public:
  TAbonneInterlocuteurRoleClient(RefPtr<TReferenceGestionSignalement> AGestion,
                                 TInterlocuteurServiceCommunication* AInterlocuteurClient)
      : FGestion(std::move(AGestion)), FInterlocuteurClient(AInterlocuteurClient) {}
  // Stops every reaction (the role is being closed).
  void Detacher() { FInterlocuteurClient = nullptr; }

  void SurConnexion(RefPtr<IInterlocuteur> AInterlocuteur) override;
  void SurDeconnexion(RefPtr<IInterlocuteur> AInterlocuteur) override;
  void SurErreur(RefPtr<IInterlocuteur> AInterlocuteur, const String& AMessage) override;

 private:
  RefPtr<TReferenceGestionSignalement> FGestion;
  TInterlocuteurServiceCommunication* FInterlocuteurClient;  // not counted
};

// The host's subscriber to the communication services of both served pipes.
// The channel sequencer replaces every failed opening of a served pipe and
// goes on serving: an accept that fails ("Erreur de connexion" with the
// error of the wait), a client gone before a word, a channel's error concern
// one client and cost the role nothing. The role is lost only when:
// - an instance is refused because the name is another process's: the first
//   one with ERROR_ACCESS_DENIED, the next ones with ERROR_PIPE_BUSY (these
//   pipes take any number of instances, so busy means the name's lock is held
//   elsewhere); or the name can carry no socket file (ERROR_INVALID_NAME):
//   every replacement would fail the same way;
// - the service's thread has ended (TraiterArret) while the role is held: the
//   pipe is served no more, whatever the error that ended it.
class TAbonneServiceRoleHote : public TAvecInterfaces<TObjetInterfacable, IAbonneServiceCommunication> {
  NV_CLASSE(TAbonneServiceRoleHote, TObjetInterfacable);

 public:
  explicit TAbonneServiceRoleHote(RefPtr<TReferenceGestionSignalement> AGestion)
      : TAvecInterfaces(true), FGestion(std::move(AGestion)) {}
  void Detacher() { FDetache = true; }

  void TraiterFinInitialisation() override {}
  void TraiterOuvertureCanal(HANDLE, const String&) override {}
  void TraiterFermetureCanal(HANDLE) override {}
  void TraiterReceptionDonnees(HANDLE, TBytes&) override {}
  void TraiterEnvoiDonnees(HANDLE, uint32_t) override {}
  void TraiterDiffusionParametre(HANDLE, RefPtr<IInterface>) override {}
  void TraiterTrace(const String&) override {}
  void TraiterErreur(HANDLE ACanal, const String& AErreur) override;
  void TraiterArret(int32_t) override;

 private:
  void Perte();

  RefPtr<TReferenceGestionSignalement> FGestion;
  bool FDetache = false;
};

// Takes a role: the host's (true) or the listener's (false).
class TTraitementDiffereGestionSignalementServeur : public TTraitementDiffere {
  NV_CLASSE(TTraitementDiffereGestionSignalementServeur, TTraitementDiffere);

 public:
  // Not ready before the tick count `APasAvant`.
  TTraitementDiffereGestionSignalementServeur(RefPtr<TReferenceGestionSignalement> AGestion, bool AHote,
                                              int64_t APasAvant)
      : FGestion(std::move(AGestion)), FHote(AHote), FPasAvant(APasAvant) {}
  TypeEtatTraitementDiffere Etat(bool AArret) override;
  // Any failure is swallowed.
  void Executer() override;
  bool GetHote() const { return FHote; }

 private:
  RefPtr<TReferenceGestionSignalement> FGestion;
  bool FHote;
  int64_t FPasAvant;
};

// The host's answer to an announcement: reload, then tell the listeners.
class TTraitementDiffereSignalementDemarrageServeur : public TTraitementDiffere {
  NV_CLASSE(TTraitementDiffereSignalementDemarrageServeur, TTraitementDiffere);

 public:
  explicit TTraitementDiffereSignalementDemarrageServeur(RefPtr<TReferenceGestionSignalement> AGestion)
      : FGestion(std::move(AGestion)) {}
  TypeEtatTraitementDiffere Etat(bool AArret) override;
  void Executer() override;

 private:
  RefPtr<TReferenceGestionSignalement> FGestion;
};
