/*
 * Keeps the registry of user sessions, decides which one is current, and closes sessions when
 * their peer goes. Creation asks the registered instantiators for the session's TQui, passes the
 * registered fillers to the new session, announces it, then stores it under its id; copies are
 * announced but not stored. Changes of current session normally go through ChangerSessionCourante,
 * which also finishes closing a session that was still current when Supprimer received it.
 * Impersonation sections stack the replaced session on the one taking over, so they must be left
 * in reverse order. The application session sits in the same registry under the null id.
 */
#include "userbase/sessions/GestionSessionsUtilisateurs.h"

#include <algorithm>
#include <exception>

#include "application/information/ProduitsNorvane.h"
#include "application/instances/ImplInformationsSessionApplicative.h"
#include "application/instances/ImplInformationsSessionClientExecutable.h"
#include "application/settings/OptionsLibrairies.h"
#include "communication/network/ParametresReseau.h"
#include "foundation/diagnostics/Traces.h"
#include "foundation/system/NVPath.h"
#include "internet/http/ImplInformationsSessionClientHttp.h"
#include "platform/core/Format.h"
#include "userbase/login/InformationsSessionApi.h"
#include "userbase/sessions/DroitsApi.h"
#include "userbase/sessions/Qui.h"
#include "userbase/sessions/SessionUtilisateur.h"

namespace {

// Tells the instantiators which peer stands behind the session being created. CreerSession holds
// it in a local reference and passes a plain pointer, so an instantiator that needs it after the
// call must take its own reference. Application, API and copied sessions give a null id and no
// peer.
class TContexteCreationSession : public TAvecInterfaces<TObjetInterfacable, IContexteCreationSession> {
  NV_CLASSE(TContexteCreationSession, TObjetInterfacable);

 public:
  TContexteCreationSession(const GUID& AIdInterlocuteur, RefPtr<IInterlocuteur> AInterlocuteur)
      : TAvecInterfaces(true), FIdInterlocuteur(AIdInterlocuteur), FInterlocuteur(std::move(AInterlocuteur)) {}
  GUID GetIdInterlocuteur() override { return FIdInterlocuteur; }
  RefPtr<IInterlocuteur> GetInterlocuteur() override { return FInterlocuteur; }

 private:
  GUID FIdInterlocuteur;
  RefPtr<IInterlocuteur> FInterlocuteur;
};

// Separates the sessions created for a peer from application and API sessions, which have none.
// FermerSessionsInterlocuteur and FermerSessionClient act only on the former.
bool EstGenreClient(TypeGenreSession AGenre) { return AGenre == gsClientExecutable || AGenre == gsClientHttp; }

}  // namespace

// ---------------------------------------------------------------------------

class TGestionSessionsUtilisateurs::TAbonneEventImpactantSession
    : public TAvecInterfaces<TObjetInterfacable, INotifImpactSessionsUtilisateur> {
  // Forwards events to the manager through a plain pointer. Being a separate reference-counted
  // object, it can be held by the notifier without keeping the manager alive; once Detacher has
  // run, each call does nothing.
  NV_CLASSE(TAbonneEventImpactantSession, TObjetInterfacable);

 public:
  explicit TAbonneEventImpactantSession(TGestionSessionsUtilisateurs* AGestion)
      : TAvecInterfaces(true), FGestion(AGestion) {}
  void SurEvenementImpactantSessions(TypeEventImpactantSession AEvenement) override {
    if (FGestion) FGestion->SurEvenementImpactantSessions(AEvenement);
  }
  // After Detacher the context comes back as the caller passed it, since nothing writes its level.
  void EntrerSectionImpersonnalisationEnTantQueApp(TypeContexteImpersonnalisation& AContexte) override {
    if (FGestion) FGestion->EntrerSectionImpersonnalisationEnTantQueApp(AContexte);
  }
  void EntrerSectionImpersonnalisationEnTantQueClientLocale(TypeContexteImpersonnalisation& AContexte) override {
    if (FGestion) FGestion->EntrerSectionImpersonnalisationEnTantQueClientLocale(AContexte);
  }
  void SortirSectionImpersonnalisation(const TypeContexteImpersonnalisation& AContexte) override {
    if (FGestion) FGestion->SortirSectionImpersonnalisation(AContexte);
  }
  void BasculerSurLaSessionApplicative() override {
    if (FGestion) FGestion->BasculerSurLaSessionApplicative();
  }
  // The manager's destructor calls this before it unsubscribes, so an event arriving in between
  // meets a null pointer instead of a manager being destroyed.
  void Detacher() { FGestion = nullptr; }

 private:
  TGestionSessionsUtilisateurs* FGestion;
};

class TGestionSessionsUtilisateurs::TAbonneDeconnexions
    : public TAvecInterfaces<TObjetInterfacable, IAbonneDeconnexions> {
  // Same arrangement as the other subscriber, for lost images: a client image closes that peer's
  // client sessions, a server image closes all but application sessions.
  NV_CLASSE(TAbonneDeconnexions, TObjetInterfacable);

 public:
  explicit TAbonneDeconnexions(TGestionSessionsUtilisateurs* AGestion) : TAvecInterfaces(true), FGestion(AGestion) {}
  void SurSuppressionIdentifiantImageClient(const GUID& AIdInterlocuteur,
                                            const RefPtr<IInterlocuteur>& AInterlocuteur) override {
    if (FGestion) FGestion->SurSuppressionIdentifiantImageClient(AIdInterlocuteur, AInterlocuteur);
  }
  void SurSuppressionIdentifiantImageServeur(const GUID& AIdInterlocuteur) override {
    if (FGestion) FGestion->SurSuppressionIdentifiantImageServeur(AIdInterlocuteur);
  }
  // Must run before the manager dies, because FGestion is no reference and would not keep it
  // alive.
  void Detacher() { FGestion = nullptr; }

 private:
  TGestionSessionsUtilisateurs* FGestion;
};

// ---------------------------------------------------------------------------

RefPtr<IGestionSessionCourante> CreerGestionSessionCourante() {
  // The session manager needs such an object at construction: its methods call it without a null
  // test.
  return RefPtr<IGestionSessionCourante>(New<TGestionSessionCourante>().get());
}

// Built with false, so the last reference does not free it: the manager holds it by plain pointer
// and ends it with Free() in its own destructor.
TGestionCachesSessionsUtilisateurs::TGestionCachesSessionsUtilisateurs(
    TGestionSessionsUtilisateurs* AGestion, std::vector<RefPtr<IAbonneGestionCachesSessions>> AAbonnes)
    : TAvecInterfaces(false), FGestion(AGestion), FAbonnes(std::move(AAbonnes)) {}

// The subscribers are wired here because they receive a reference to this object, which must be
// fully built by then. Each is activated before it receives the reference.
void TGestionCachesSessionsUtilisateurs::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  RefPtr<IGestionCachesSessionsUtilisateurs> moi(this);
  for (const auto& abonne : FAbonnes) {
    abonne->SurActivation(true);
    abonne->AffecterGestionCaches(moi);
  }
}

// Takes the reference back by passing null to each subscriber. This has to come before the owner
// frees the object, since outstanding references do not delay that.
void TGestionCachesSessionsUtilisateurs::Detacher() {
  for (const auto& abonne : FAbonnes) {
    abonne->SurActivation(false);
    abonne->AffecterGestionCaches(nullptr);
  }
  FAbonnes.clear();
}

void TGestionCachesSessionsUtilisateurs::ViderCachesQui() {
  if (!FGestion) return;
  // The local list holds a reference to each session, so the sessions stay alive and the loop
  // stays valid even if a call changes the registry.
  std::vector<std::pair<GUID, RefPtr<ISessionUtilisateur>>> sessions = FGestion->Sessions();
  for (const auto& [id, session] : sessions) session->ViderCachesQui();
}

// ---------------------------------------------------------------------------

TGestionSessionsUtilisateurs::TGestionSessionsUtilisateurs(
    RefPtr<IInformationApplication> AInformationApplication, RefPtr<IGestionSessionCourante> AGestionSessionCourante,
    RefPtr<INotifieurChangementSession> ANotifieurChangementSession,
    RefPtr<INotifieurEventImpactantSession> ANotifieurEventImpactantSession,
    std::vector<RefPtr<IAbonneGestionCachesSessions>> AAbonnesCaches, RefPtr<IGestionDeconnexions> AGestionDeconnexions,
    RefPtr<IFournisseurDossierJournaux> AFournisseurJournaux)
    : TAvecInterfaces(true),
      FInformationApplication(std::move(AInformationApplication)),
      FNotifieurChangementSession(std::move(ANotifieurChangementSession)),
      FNotifieurEventImpactantSession(std::move(ANotifieurEventImpactantSession)),
      FGestionDeconnexions(std::move(AGestionDeconnexions)),
      FGestionSessionCourante(std::move(AGestionSessionCourante)),
      FAbonnesCaches(std::move(AAbonnesCaches)),
      FFournisseurJournaux(std::move(AFournisseurJournaux)) {}

// Subscribes only now that the members are set, since the subscribers may call back into the
// manager. The event notifier, the disconnection manager and the log folder supplier are each
// optional: a null one leaves its part out.
void TGestionSessionsUtilisateurs::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  try {
    FNomHote = GetNomHoteComplet();
  } catch (const std::exception&) {
    // Without the machine's name no workstation is shown as "localhost".
  }
  if (FNotifieurEventImpactantSession) {
    FAbonneEventImpactant = New<TAbonneEventImpactantSession>(this);
    FNotifieurEventImpactantSession->GetInvocateur()->Abonner(FAbonneEventImpactant->InterfaceDeBase(), false);
  }
  if (FGestionDeconnexions) {
    FAbonneDeconnexions = New<TAbonneDeconnexions>(this);
    FGestionDeconnexions->GetAbonnes()->Abonner(FAbonneDeconnexions->InterfaceDeBase(), false);
  }
  FGestionCaches = NewObject<TGestionCachesSessionsUtilisateurs>(this, FAbonnesCaches);
  if (FFournisseurJournaux) {
    String fichier = TPath::Combine({FFournisseurJournaux->GetDossier(), u"Journaux", u"SessionsUtilisateurs",
                                     u"Sessions.traces"});
    // The trace object exists as soon as a log folder is supplied, but only the option activates
    // it. The file is erased just before, so earlier entries do not mix with the new ones.
    FTrace = std::make_unique<TTraceSimple>(kNomTraceSessions, fichier, true, 1, true);
    if (OptionsLibrairies.trace.actif) {
      FTrace->Effacer();
      FTrace->Activer(1);
    }
  }
}

// Cuts the incoming calls first, then drops the lists, and frees the cache manager last. Sessions
// still registered are merely released here: no closing is announced and Invalider is not called.
TGestionSessionsUtilisateurs::~TGestionSessionsUtilisateurs() {
  // This subscriber is created only when its notifier is present, so testing the one makes it
  // valid to use the other. The same holds for the disconnection subscriber below.
  if (FAbonneEventImpactant) {
    FAbonneEventImpactant->Detacher();
    FNotifieurEventImpactantSession->GetInvocateur()->Desabonner(FAbonneEventImpactant->InterfaceDeBase());
  }
  if (FAbonneDeconnexions) {
    FAbonneDeconnexions->Detacher();
    FGestionDeconnexions->GetAbonnes()->Desabonner(FAbonneDeconnexions->InterfaceDeBase());
  }
  FRemplisseurs.clear();
  FInstanciateursQui.clear();
  FSessionAFermer = nullptr;
  FSessions.clear();
  if (FGestionCaches) {
    // Detacher goes first because the cache subscribers were given a reference that Free() does
    // not wait for.
    FGestionCaches->Detacher();
    FGestionCaches->Free();
  }
}

RefPtr<IGestionCachesSessionsUtilisateurs> TGestionSessionsUtilisateurs::GestionCaches() const {
  return RefPtr<IGestionCachesSessionsUtilisateurs>(FGestionCaches);
}

RefPtr<INotifSession> TGestionSessionsUtilisateurs::NotifSession() {
  // The callers test the result before sending anything, so a manager without a notifier works in
  // silence.
  return DiffuseurNotifSession(FNotifieurChangementSession.get());
}

// Searches by the key used at registration and gives null for an unknown id. Unlike GetSession it
// accepts the null id, and so can return the application session.
RefPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::Trouver(const GUID& AIdSession) const {
  for (const auto& [id, session] : FSessions)
    if (id == AIdSession) return session;
  return nullptr;
}

RefPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::GetSession(const GUID& AIdSession) {
  // The null id is the application session's key. Refusing it here keeps a caller with an unset id
  // from obtaining that session; internal code uses Trouver or SessionApplicative instead.
  if (AIdSession == GUID{}) throw Exception(SSessionApplicativeUsurpee);
  return Trouver(AIdSession);
}

// Order counts: CreerSession takes the first instantiator that claims a session, so one with broad
// criteria must be added after the more specific ones.
void TGestionSessionsUtilisateurs::AjouterInstanciateurQui(const RefPtr<IInstanciateurQui>& AInstanciateur) {
  FInstanciateursQui.push_back(AInstanciateur);
}

// Duplicates are not filtered: a filler added twice appears twice in the list that CreerSession
// passes to a session.
void TGestionSessionsUtilisateurs::AjouterRemplisseurSession(const RefPtr<IRemplisseurSessionUtilisateur>& ARemplisseur) {
  FRemplisseurs.push_back(ARemplisseur);
}

// Empties the registry and both registration lists without announcing any closing. The current
// session is not changed, so its holder may still refer to a session that is no longer registered.
void TGestionSessionsUtilisateurs::Vider() {
  std::vector<std::pair<GUID, RefPtr<ISessionUtilisateur>>> anciennes;
  // After the swap the old sessions are released at the end of the method, when FSessions is
  // already empty. Code run by their release therefore never walks a list being cleared.
  anciennes.swap(FSessions);
  FInstanciateursQui.clear();
  FRemplisseurs.clear();
}

// ---------------------------------------------------------------------------
// Creation

RefPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerSession(
    TypeGenreSession AGenre, const GUID& AIdSession, const GUID& AIdInterlocuteur,
    const RefPtr<IInterlocuteur>& AInterlocuteur, const TypeInfosConnexionSession& AInfosConnexion,
    std::vector<RefPtr<IInterface>> AObjetsAssocies) {
  // Creation stops short of registration: the caller adds the extension specific to the kind and
  // calls Enregistrer if the session must be found by id.
  RefPtr<TContexteCreationSession> contexte = New<TContexteCreationSession>(AIdInterlocuteur, AInterlocuteur);
  TQui* qui = nullptr;
  // Iterating over a copy lets an instantiator register another one during the call without
  // invalidating the loop; the newcomer is consulted from the next creation on.
  std::vector<RefPtr<IInstanciateurQui>> instanciateurs = FInstanciateursQui;
  for (const RefPtr<IInstanciateurQui>& instanciateur : instanciateurs)
    if (instanciateur->Concerne(AGenre, AIdSession, contexte.get(), AInfosConnexion.GenreUtilisateur,
                                AInfosConnexion.IdentUtilisateur)) {
      // The first claim wins and ends the search. If two instantiators would both accept an HTTP
      // session, only the one registered first is asked to create the TQui.
      qui = instanciateur->CreerQui(AGenre, AIdSession, contexte.get(), AInfosConnexion.GenreUtilisateur,
                                    AInfosConnexion.IdentUtilisateur);
      break;
    }
  // Reached when no instantiator claims the session, or when the one that did returned null.
  // Nothing has been announced or stored yet, so the registry is unchanged.
  if (!qui) throw Exception(SAucunQuiTrouve);
  RefPtr<ISessionUtilisateur> session(New<TSessionUtilisateur>(AGenre, AIdSession, std::move(AObjetsAssocies),
                                                               AIdInterlocuteur, qui, AInfosConnexion, FRemplisseurs)
                                          .get());
  // Sent before the caller registers the session and adds its information extension. A subscriber
  // must work with the session it receives, as a lookup by id does not find it yet.
  if (RefPtr<INotifSession> notif = NotifSession()) notif->NouvelleSession(session);
  return session;
}

// Keeps one entry per id. An earlier session under the same id is closed through Supprimer, so its
// closing is announced, either now or at the next change if it is current.
void TGestionSessionsUtilisateurs::Enregistrer(const GUID& AIdSession, const RefPtr<ISessionUtilisateur>& ASession) {
  if (RefPtr<ISessionUtilisateur> ancienne = Trouver(AIdSession)) {
    Supprimer(ancienne);
    // A current session waits for the next change to be closed: its entry goes now all the same.
    auto it = std::find_if(FSessions.begin(), FSessions.end(), [&](const auto& e) { return e.second == ancienne; });
    // Trouver returns the first match, so an old entry left in place would hide the session
    // appended below.
    if (it != FSessions.end()) FSessions.erase(it);
  }
  FSessions.emplace_back(AIdSession, ASession);
}

// The application session has user kind 0, user number 0 and no peer. It can be recreated while
// the old one is current: Enregistrer drops the old entry, then the change of current session
// closes the old object.
RefPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerSessionApplicative() {
  TypeInfosConnexionSession infos =
      TypeInfosConnexionSession::Create(DemandeModif, AutoriseModif, 0, 0, static_cast<TypeProtocoleLogin>(0));
  RefPtr<ISessionUtilisateur> session = CreerSession(gsApplicative, GUID{}, GUID{}, nullptr, infos, {});
  // Without application information the session has no such extension, and ExisteSession then
  // cannot match it.
  if (FInformationApplication)
    session->AjouterExtension(IInformationsSessionApplicative::IID,
                              New<TInformationsSessionApplicative>(FInformationApplication->GetProduit(),
                                                                   FInformationApplication->GetGenreApplication(),
                                                                   FInformationApplication->GetVersion())
                                  ->InterfaceDeBase());
  Enregistrer(GUID{}, session);
  ChangerSessionCourante(session, 0);
  return session;
}

// Common path of the executable and HTTP clients: create, register, keep the peer's image, and
// make current if asked.
RefPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerSessionInterlocuteur(
    TypeGenreSession AGenre, bool APrincipale, const GUID& AIdSession, const GUID& AIdInterlocuteur,
    const RefPtr<IInterlocuteur>& AInterlocuteur, const TypeInfosConnexionSession& AInfosConnexion, bool AActiver) {
  RefPtr<ISessionUtilisateur> session =
      CreerSession(AGenre, AIdSession, AIdInterlocuteur, AInterlocuteur, AInfosConnexion, {});
  // Remembers which session is the local client: the counts and displays leave it out, and the
  // local-client impersonation section switches to it.
  if (APrincipale) FIdSessionClientLocale = AIdSession;
  Enregistrer(AIdSession, session);
  // The image must outlive the sessions that use it. FermerSession makes the matching release with
  // the same peer id, so a new way of closing client sessions has to do so too.
  if (FGestionDeconnexions && AInterlocuteur)
    FGestionDeconnexions->ConserverImage(
        AIdInterlocuteur, AInterlocuteur,
        Format(u"pour TGestionSessionsUtilisateurs (suite à une création de la session %s)", GUIDToString(AIdSession)));
  // Level 0 marks a lasting change: the session being left loses its cached extensions, unlike on
  // entry into an impersonation section.
  if (AActiver) ChangerSessionCourante(session, 0);
  return session;
}

// The information extension is added after the common path returns. Subscribers to
// NouvelleSession, and to ChangementSessionCourante when AActiver is true, therefore see the
// session without it.
RefPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerSessionClientExecutable(
    TypeProduitNorvane AGenreProduit, TypeGenreApplicationNorvane AGenreApplication, const TypeVersion& AVersion,
    const String& ANomPoste, bool AConnexionDirecte, const GUID& AIdentifiantPasserelle, bool APrincipale,
    const GUID& AIdSession, const GUID& AIdInterlocuteur, const RefPtr<IInterlocuteur>& AInterlocuteur,
    TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatut, uint8_t AGenreUtilisateur,
    uint32_t AIdentUtilisateur, TypeProtocoleLogin AProtocole, TypeModeDeLogin AModeLogin, bool AActiver) {
  RefPtr<ISessionUtilisateur> session = CreerSessionInterlocuteur(
      gsClientExecutable, APrincipale, AIdSession, AIdInterlocuteur, AInterlocuteur,
      TypeInfosConnexionSession::Create(AStatutDemande, AStatut, AGenreUtilisateur, AIdentUtilisateur, AProtocole),
      AActiver);
  // A client on the server's own machine is shown as "localhost". If FNomHote is "poste7", the
  // name "poste7" is replaced while "poste8" is kept. The emptiness test stops an empty
  // workstation name from matching an unknown host name.
  String poste = !FNomHote.empty() && ANomPoste == FNomHote ? String(u"localhost") : ANomPoste;
  session->AjouterExtension(IInformationsSessionClientExecutable::IID,
                            New<TInformationsSessionClientExecutable>(AGenreProduit, AGenreApplication, AVersion,
                                                                      AModeLogin, poste, AConnexionDirecte,
                                                                      AIdentifiantPasserelle)
                                ->InterfaceDeBase());
  return session;
}

RefPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerSessionClientHttp(
    const GUID& AIdSession, const GUID& AIdInterlocuteur, const RefPtr<IInterlocuteur>& AInterlocuteur,
    TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatut, uint8_t AGenreUtilisateur,
    uint32_t AIdentUtilisateur, TypeProtocoleLogin AProtocole, bool AActiver, const String& ANomEspace) {
  // An HTTP session is never the local client: the false passed here leaves FIdSessionClientLocale
  // alone.
  RefPtr<ISessionUtilisateur> session = CreerSessionInterlocuteur(
      gsClientHttp, false, AIdSession, AIdInterlocuteur, AInterlocuteur,
      TypeInfosConnexionSession::Create(AStatutDemande, AStatut, AGenreUtilisateur, AIdentUtilisateur, AProtocole),
      AActiver);
  // ANomEspace comes back from GetInformation, which the displays and the surveillance count use
  // as the space.
  session->AjouterExtension(IInformationsSessionClientHttp::IID,
                            New<TInformationsSessionClientHttp>(ANomEspace)->InterfaceDeBase());
  return session;
}

RefPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerSessionApi(const GUID& AIdSession,
                                                                         uint8_t AGenreUtilisateur,
                                                                         uint32_t AIdentUtilisateur,
                                                                         const TypeEnsemble<String>& ADroits) {
  TypeInfosConnexionSession infos = TypeInfosConnexionSession::Create(
      DemandeModif, AutoriseModif, AGenreUtilisateur, AIdentUtilisateur, static_cast<TypeProtocoleLogin>(0));
  // The names of rights travel as an associated object, so CreerCopieSession carries them over
  // through GetObjetsAssocies.
  RefPtr<IDroitsApi> droits = CreerDroitsApi(ADroits);
  RefPtr<ISessionUtilisateur> session =
      CreerSession(gsApi, AIdSession, GUID{}, nullptr, infos, {RefPtr<IInterface>(droits.get())});
  // With no application information the product is PNV_NONASSIGNE, and ExisteSession finds the
  // session only under that value.
  session->AjouterExtension(
      IInformationsSessionApi::IID,
      New<TInformationsSessionApi>(FInformationApplication ? FInformationApplication->GetProduit() : PNV_NONASSIGNE)
          ->InterfaceDeBase());
  // An API session is stored but not made current; the caller does that with ActiverSession. It
  // has no peer, so no image is kept for it.
  Enregistrer(AIdSession, session);
  return session;
}

// Builds a separate session with the same kind, connection information and associated objects. It
// has null ids and is not registered, so lookups, lists and counts ignore it and the caller's
// reference matters. NouvelleSession is still announced, and a missing instantiator still throws.
RefPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerCopieSession(const RefPtr<ISessionUtilisateur>& ASession) {
  if (!ASession) return nullptr;
  TypeGenreSession genre = ASession->GetGenre();
  RefPtr<ISessionUtilisateur> copie =
      CreerSession(genre, GUID{}, GUID{}, nullptr, ASession->GetInfosConnexion(), ASession->GetObjetsAssocies());
  // Each case rebuilds the information object of its kind from the source's values, so source and
  // copy do not share it. If the source has none, the copy goes without; other extensions are not
  // copied here.
  switch (genre) {
    case gsApplicative:
      if (RefPtr<IInformationsSessionApplicative> i = ExtensionSession<IInformationsSessionApplicative>(ASession.get()))
        copie->AjouterExtension(IInformationsSessionApplicative::IID,
                                New<TInformationsSessionApplicative>(i->GetGenreProduit(), i->GetGenreApplication(),
                                                                     i->GetVersion())
                                    ->InterfaceDeBase());
      break;
    case gsClientExecutable:
      if (RefPtr<IInformationsSessionClientExecutable> i =
              ExtensionSession<IInformationsSessionClientExecutable>(ASession.get()))
        copie->AjouterExtension(IInformationsSessionClientExecutable::IID,
                                New<TInformationsSessionClientExecutable>(
                                    i->GetGenreProduit(), i->GetGenreApplication(), i->GetVersion(),
                                    i->GetModeDeLogin(), i->GetNomPoste(), i->GetConnexionDirecte(),
                                    i->GetIdentifiantPasserelle())
                                    ->InterfaceDeBase());
      break;
    case gsClientHttp:
      if (RefPtr<IInformationsSessionClientHttp> i = ExtensionSession<IInformationsSessionClientHttp>(ASession.get()))
        copie->AjouterExtension(IInformationsSessionClientHttp::IID,
                                New<TInformationsSessionClientHttp>(i->GetInformation())->InterfaceDeBase());
      break;
    case gsApi:
      if (RefPtr<IInformationsSessionApi> i = ExtensionSession<IInformationsSessionApi>(ASession.get()))
        copie->AjouterExtension(IInformationsSessionApi::IID,
                                New<TInformationsSessionApi>(i->GetProduit())->InterfaceDeBase());
      break;
  }
  return copie;
}

RefPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::CreerCopieSessionCourante() {
  // With no current session the result is null, not an exception.
  return CreerCopieSession(FGestionSessionCourante->GetSessionCourante());
}

// ---------------------------------------------------------------------------
// Closing

void TGestionSessionsUtilisateurs::Supprimer(const RefPtr<ISessionUtilisateur>& ASession) {
  if (!ASession) return;
  // Closing is deferred here, and ChangerSessionCourante finishes it once another session has
  // taken over. A second call before then only repeats this branch.
  if (ASession == FGestionSessionCourante->GetSessionCourante()) {
    // Stays current until the next change, without any right meanwhile.
    FSessionAFermer = ASession;
    ASession->RetirerDroits();
    return;
  }
  // The argument may refer to a registry entry or to a member cleared below; this reference keeps
  // the session alive to the end of the method.
  RefPtr<ISessionUtilisateur> garde = ASession;
  // Announced before the removal and Invalider, so subscribers can still find the session by id
  // and read it.
  if (RefPtr<INotifSession> notif = NotifSession()) notif->FermetureSession(garde);
  // The search is by object, not by id: when Enregistrer has already put a new session under the
  // same id, the late closing of the old one must not remove the new entry.
  auto it = std::find_if(FSessions.begin(), FSessions.end(), [&](const auto& e) { return e.second == garde; });
  if (it != FSessions.end()) {
    // Forgets the local client with its session, otherwise the id would go on naming a session
    // that no longer exists.
    if (garde->GetGenre() == gsClientExecutable && it->first == FIdSessionClientLocale) FIdSessionClientLocale = GUID{};
    FSessions.erase(it);
  }
  garde->Invalider();
  if (garde == FSessionAFermer) FSessionAFermer = nullptr;
}

// Closes a session and releases the image kept for it; ASession must not be null. The release is
// made even when the session is current and its closing is still pending.
void TGestionSessionsUtilisateurs::FermerSession(const RefPtr<ISessionUtilisateur>& ASession,
                                                 const GUID& AIdInterlocuteur,
                                                 const RefPtr<IInterlocuteur>& AInterlocuteur) {
  GUID id = ASession->GetIdSession();
  Supprimer(ASession);
  // A null peer means there is no image to release, which is how FermerSessionApi calls this.
  if (FGestionDeconnexions && AInterlocuteur)
    FGestionDeconnexions->LibererImage(
        AIdInterlocuteur, AInterlocuteur->GetIdentifiant(),
        Format(u"pour TGestionSessionsUtilisateurs suite à la fermeture de la session %s", GUIDToString(id)));
}

void TGestionSessionsUtilisateurs::FermerSessionCourante() {
  RefPtr<ISessionUtilisateur> courante = FGestionSessionCourante->GetSessionCourante();
  if (!courante) return;
  TypeGenreSession genre = courante->GetGenre();
  // The application session is never closed this way, as it is the one that takes over on the next
  // line.
  if (genre != gsClientExecutable && genre != gsClientHttp && genre != gsApi) return;
  // The switch comes first: were the session still current, Supprimer would only take its rights
  // away and wait.
  ChangerSessionCourante(SessionApplicative(), 0);
  Supprimer(courante);
}

std::vector<GUID> TGestionSessionsUtilisateurs::FermerSessionsInterlocuteur(
    const GUID& AIdInterlocuteur, const RefPtr<IInterlocuteur>& AInterlocuteur,
    const std::vector<RefPtr<IActionSurSession>>& AActions) {
  // The matches are collected before any closing, because Supprimer erases entries from FSessions
  // and would invalidate the loop. The references also keep the sessions alive for the actions.
  std::vector<RefPtr<ISessionUtilisateur>> sessions;
  std::vector<GUID> ids;
  for (const auto& [id, session] : FSessions)
    if (EstGenreClient(session->GetGenre()) && session->GetIdInterlocuteur() == AIdInterlocuteur) {
      sessions.push_back(session);
      ids.push_back(id);
    }
  for (const RefPtr<ISessionUtilisateur>& session : sessions) {
    // The actions run in the order given, before the session loses its rights or its entry.
    for (const RefPtr<IActionSurSession>& action : AActions) action->Executer(session);
    FermerSession(session, AIdInterlocuteur, AInterlocuteur);
  }
  // Lists the sessions treated, including a current one whose closing still waits for the next
  // change.
  return ids;
}

// Closes the client session registered under this id and does nothing if there is none or if it is
// of another kind. The peer id comes from the session, so it follows a change made by
// PartagerJeton.
void TGestionSessionsUtilisateurs::FermerSessionClient(const GUID& AIdSession,
                                                       const RefPtr<IInterlocuteur>& AInterlocuteur) {
  std::vector<RefPtr<ISessionUtilisateur>> sessions;
  for (const auto& [id, session] : FSessions)
    if (EstGenreClient(session->GetGenre()) && id == AIdSession) sessions.push_back(session);
  for (const RefPtr<ISessionUtilisateur>& session : sessions)
    FermerSession(session, session->GetIdInterlocuteur(), AInterlocuteur);
}

// The kind is checked as well as the id, so the id of a client session closes nothing here.
void TGestionSessionsUtilisateurs::FermerSessionApi(const GUID& AIdSession) {
  std::vector<RefPtr<ISessionUtilisateur>> sessions;
  for (const auto& [id, session] : FSessions)
    if (session->GetGenre() == gsApi && id == AIdSession) sessions.push_back(session);
  for (const RefPtr<ISessionUtilisateur>& session : sessions) FermerSession(session, GUID{}, nullptr);
}

// ---------------------------------------------------------------------------
// The current session

RefPtr<ISessionUtilisateur> TGestionSessionsUtilisateurs::ActiverSession(const GUID& AIdSession, bool AObligatoire) {
  // A null id throws even when AObligatoire is false; only an unknown id is tolerated then, and
  // the current session stays as it was.
  RefPtr<ISessionUtilisateur> session = GetSession(AIdSession);
  if (!session) {
    if (AObligatoire) throw Exception(SSessionUtilisateurInvalide);
    return nullptr;
  }
  // Level -1 leaves the cached extensions of the previous session in place, ready for a return to
  // it.
  ChangerSessionCourante(session, -1);
  return session;
}

// A null session is accepted and leaves none current. The level goes to the subscribers and
// decides about the cache of the session being left: negative keeps it, zero or more empties it.
void TGestionSessionsUtilisateurs::ChangerSessionCourante(const RefPtr<ISessionUtilisateur>& ASession,
                                                          int32_t ANiveauImpersonnalisation) {
  RefPtr<ISessionUtilisateur> precedente = FGestionSessionCourante->GetSessionCourante();
  FGestionSessionCourante->SetSessionCourante(ASession);
  // Must follow the replacement above, or Supprimer would find the session still current and defer
  // again. If the pending session is itself made current again, it stays pending. The argument is
  // a separate reference because Supprimer clears the member.
  if (FSessionAFermer) Supprimer(RefPtr<ISessionUtilisateur>(FSessionAFermer));
  if (RefPtr<INotifSession> notif = NotifSession()) notif->ChangementSessionCourante(ASession, ANiveauImpersonnalisation);
  if (ANiveauImpersonnalisation >= 0 && precedente) precedente->ViderExtensionsCache();
}

void TGestionSessionsUtilisateurs::PartagerJeton(const GUID& AAncienIdInterlocuteur, const GUID& ANouvelIdInterlocuteur,
                                                 const RefPtr<IInterlocuteur>& ANouvelInterlocuteur,
                                                 const GUID& AIdSession) {
  RefPtr<ISessionUtilisateur> session = GetSession(AIdSession);
  // The token moves only if the session still belongs to the old peer, so a request that names the
  // wrong peer changes nothing.
  if (!session || session->GetIdInterlocuteur() != AAncienIdInterlocuteur) return;
  // Closing by peer selects sessions on this id: from now on the loss of the new peer closes the
  // session, and the loss of the old one does not.
  session->SetIdInterlocuteur(ANouvelIdInterlocuteur);
  if (FGestionDeconnexions && ANouvelInterlocuteur)
    FGestionDeconnexions->ConserverImage(
        ANouvelIdInterlocuteur, ANouvelInterlocuteur,
        Format(u"pour TGestionSessionsUtilisateurs (suite au partage du jeton %s)", GUIDToString(AIdSession)));
}

TypeIdentificationSessionCourante TGestionSessionsUtilisateurs::GetIdentificationSessionCourante() {
  TypeIdentificationSessionCourante identification{};
  RefPtr<ISessionUtilisateur> courante = FGestionSessionCourante->GetSessionCourante();
  if (!courante) {
    // With no session there is no stack to count, so the level is -1, which keeps caches on
    // restoration.
    identification.NiveauImpersonnalisation = -1;
    return identification;
  }
  identification.IdSession = courante->GetIdSession();
  // The level is the number of sessions stacked on the current one: 0 outside any section, 1
  // inside a single one.
  identification.NiveauImpersonnalisation = courante->GetNombreSessionsEmpilees();
  return identification;
}

void TGestionSessionsUtilisateurs::RestaurerSessionCourante(const TypeIdentificationSessionCourante& AIdentification) {
  // Uses Trouver because the saved id may be the null id of the application session, which
  // GetSession refuses. If the session has been closed since, the current session becomes null.
  ChangerSessionCourante(Trouver(AIdentification.IdSession), AIdentification.NiveauImpersonnalisation);
}

void TGestionSessionsUtilisateurs::CompleterSessions() {
  // A session whose filler is not ready keeps the others from nothing.
  std::exception_ptr premiere;
  // Works on a copy because completing a session runs other code, which may change the registry.
  std::vector<std::pair<GUID, RefPtr<ISessionUtilisateur>>> sessions = FSessions;
  for (const auto& [id, session] : sessions) {
    try {
      session->Completer();
    } catch (...) {
      if (!premiere) premiere = std::current_exception();
    }
  }
  // The first failure is reported once all sessions have been tried. With three sessions of which
  // the second and third fail, the first is completed and the second's exception goes to the
  // caller.
  if (premiere) std::rethrow_exception(premiere);
}

void TGestionSessionsUtilisateurs::Reinitialiser() {
  if (RefPtr<ISessionUtilisateur> applicative = SessionApplicative()) {
    // Sets the holder directly, so no change is announced. The application session must stop being
    // current first, or Supprimer would defer its closing.
    if (FGestionSessionCourante->GetSessionCourante() == applicative) FGestionSessionCourante->SetSessionCourante(nullptr);
    Supprimer(applicative);
  }
  // Sessions can be created again only after an instantiator has been added. Sessions other than
  // the application one stay registered.
  FRemplisseurs.clear();
  FInstanciateursQui.clear();
}

// ---------------------------------------------------------------------------
// Impersonation sections and the notifications

void TGestionSessionsUtilisateurs::SurEvenementImpactantSessions(TypeEventImpactantSession AEvenement) {
  // Loading a base is the only event handled. An exception kept by CompleterSessions passes
  // through to whoever raised the event.
  if (AEvenement == EIS_ChargementBase) CompleterSessions();
}

void TGestionSessionsUtilisateurs::EntrerSectionImpersonnalisationEnTantQueApp(
    TypeContexteImpersonnalisation& AContexte) {
  RefPtr<ISessionUtilisateur> courante = FGestionSessionCourante->GetSessionCourante();
  RefPtr<ISessionUtilisateur> applicative = SessionApplicative();
  if (!applicative) throw Exception(SSessionApplicativeInvalide);
  // The level is read before stacking, so it describes the state to return to. If a client enters,
  // 0 is saved and the client is stacked; a nested entry saves 1 and stacks the application
  // session. Leaving restores level 1, then level 0 with the client.
  AContexte.NiveauImpersonnalisation = applicative->GetNombreSessionsEmpilees();
  // The suspended session keeps its cached extensions because the level is -1. Stacking comes
  // after the change, so a failure in the change leaves the stack untouched.
  ChangerSessionCourante(applicative, -1);
  applicative->EmpilerSession(courante);
}

void TGestionSessionsUtilisateurs::EntrerSectionImpersonnalisationEnTantQueClientLocale(
    TypeContexteImpersonnalisation& AContexte) {
  RefPtr<ISessionUtilisateur> courante = FGestionSessionCourante->GetSessionCourante();
  // After the local client has closed, the remembered id is null and GetSession itself throws. The
  // test below covers an id under which no session is registered.
  RefPtr<ISessionUtilisateur> locale = GetSession(FIdSessionClientLocale);
  if (!locale) throw Exception(SSessionUtilisateurInvalide);
  AContexte.NiveauImpersonnalisation = locale->GetNombreSessionsEmpilees();
  ChangerSessionCourante(locale, -1);
  locale->EmpilerSession(courante);
}

void TGestionSessionsUtilisateurs::SortirSectionImpersonnalisation(const TypeContexteImpersonnalisation& AContexte) {
  RefPtr<ISessionUtilisateur> courante = FGestionSessionCourante->GetSessionCourante();
  if (!courante) return;
  // The previous session is taken from the stack of the current one, so a section must be left
  // with the same session current as on entry. An empty stack changes nothing.
  if (RefPtr<ISessionUtilisateur> precedente = courante->DepilerSession())
    ChangerSessionCourante(precedente, AContexte.NiveauImpersonnalisation);
}

void TGestionSessionsUtilisateurs::BasculerSurLaSessionApplicative() {
  RefPtr<ISessionUtilisateur> applicative = SessionApplicative();
  if (!applicative) throw Exception(SSessionApplicativeInvalide);
  // Stacks nothing, unlike a section, so there is no way back to record and
  // SortirSectionImpersonnalisation must not be paired with it.
  ChangerSessionCourante(applicative, -1);
}

void TGestionSessionsUtilisateurs::SurSuppressionIdentifiantImageClient(const GUID& AIdInterlocuteur,
                                                                        const RefPtr<IInterlocuteur>& AInterlocuteur) {
  // No actions are run, and a current session of that peer only loses its rights until the next
  // change.
  FermerSessionsInterlocuteur(AIdInterlocuteur, AInterlocuteur, {});
}

void TGestionSessionsUtilisateurs::SurSuppressionIdentifiantImageServeur(const GUID&) {
  // The peer id is not used: losing the server image ends every session but those of the
  // application kind. The separate list is needed because Supprimer erases from FSessions.
  std::vector<RefPtr<ISessionUtilisateur>> sessions;
  for (const auto& [id, session] : FSessions)
    if (session->GetGenre() != gsApplicative) sessions.push_back(session);
  for (const RefPtr<ISessionUtilisateur>& session : sessions) Supprimer(session);
}

// ---------------------------------------------------------------------------
// Lists and counts

bool TGestionSessionsUtilisateurs::ExisteSession(TypeGenreSession AGenre, TypeProduitNorvane AProduit,
                                                 TypeGenreApplicationNorvane AGenreApplication,
                                                 uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur) {
  // Looks for a session of the given kind and user over the whole registry, the local client
  // included. Product and application are compared as far as the kind has them: API sessions have
  // only a product.
  for (const auto& [id, session] : FSessions) {
    if (session->GetGenre() != AGenre) continue;
    TQui* qui = session->GetQui();
    if (!qui || qui->GetGenreIndividu() != AGenreUtilisateur || qui->GetIdentUtilisateur() != AIdentUtilisateur)
      continue;
    switch (AGenre) {
      case gsApplicative:
        if (auto i = ExtensionSession<IInformationsSessionApplicative>(session.get()))
          if (i->GetGenreProduit() == AProduit && i->GetGenreApplication() == AGenreApplication) return true;
        break;
      case gsClientExecutable:
        if (auto i = ExtensionSession<IInformationsSessionClientExecutable>(session.get()))
          if (i->GetGenreProduit() == AProduit && i->GetGenreApplication() == AGenreApplication) return true;
        break;
      case gsClientHttp:
        // An HTTP session carries neither product nor application here, so kind and user are
        // enough.
        return true;
      case gsApi:
        if (auto i = ExtensionSession<IInformationsSessionApi>(session.get()))
          if (i->GetProduit() == AProduit) return true;
        break;
    }
  }
  return false;
}

bool TGestionSessionsUtilisateurs::EstClientExecutableCompte(ISessionUtilisateur* ASession) {
  // Counts remote executables only: a session without a peer, such as a copy, and the local client
  // are left out.
  return ASession->GetGenre() == gsClientExecutable && ASession->GetIdInterlocuteur() != GUID{} &&
         ASession->GetIdSession() != FIdSessionClientLocale;
}

bool TGestionSessionsUtilisateurs::EstClientHttpCompte(ISessionUtilisateur* ASession) {
  // An HTTP session counts only if it was opened through the protocol PL_ViaServeurHttp.
  return ASession->GetGenre() == gsClientHttp && ASession->GetInfosConnexion().Protocole == PL_ViaServeurHttp &&
         ASession->GetIdSession() != FIdSessionClientLocale;
}

TypeDecompteConnexionsParGenre TGestionSessionsUtilisateurs::GetDecompteConnexionsParGenre() {
  TypeDecompteConnexionsParGenre decompte{};
  for (const auto& [id, session] : FSessions) {
    if (!EstClientExecutableCompte(session.get())) continue;
    auto infos = ExtensionSession<IInformationsSessionClientExecutable>(session.get());
    if (!infos) continue;
    // Each session adds to at most one counter, and other kinds of application to none. Two
    // clients and one relay give Clients 2 and Relais 1.
    switch (infos->GetGenreApplication()) {
      case GANV_Client: ++decompte.Clients; break;
      case GANV_ServeurHttp: ++decompte.ServeursHttp; break;
      case GANV_ServiceWeb: ++decompte.ServicesWeb; break;
      case GANV_ClientEchangeData: ++decompte.ClientsEchangeData; break;
      case GANV_Relais: ++decompte.Relais; break;
      case GANV_ServeurDonnees: ++decompte.ServeursDonnees; break;
      default: break;
    }
  }
  return decompte;
}

std::vector<RefPtr<ISessionUtilisateur>> TGestionSessionsUtilisateurs::GetSessions(uint32_t AGenres) {
  std::vector<RefPtr<ISessionUtilisateur>> resultat;
  for (const auto& [id, session] : FSessions)
    if (AGenres & MasqueGenreSession(session->GetGenre())) resultat.push_back(session);
  return resultat;
}

std::vector<TypeAffichageSession> TGestionSessionsUtilisateurs::GetAffichageSessions(int32_t AFiltre) {
  std::vector<TypeAffichageSession> lignes;
  for (const auto& [id, session] : FSessions) {
    TQui* qui = session->GetQui();
    // The two filter bits are independent: with both set, executable and HTTP lines come out
    // mixed, in registry order.
    if ((AFiltre & kAffichageClientsExecutables) && EstClientExecutableCompte(session.get())) {
      auto infos = ExtensionSession<IInformationsSessionClientExecutable>(session.get());
      if (!infos) continue;
      switch (infos->GetGenreApplication()) {
        case GANV_Client: case GANV_ServeurDonnees: case GANV_Relais: case GANV_ServeurHttp: case GANV_ServiceWeb:
        case GANV_ClientEchangeData: break;
        // This continue belongs to the session loop, so an application kind not listed above gives
        // no line at all.
        default: continue;
      }
      TypeAffichageSession ligne{};
      ligne.IdSession = session->GetIdSession();
      ligne.IdInterlocuteur = session->GetIdInterlocuteur();
      // A session without a TQui is still shown, with user number 0 and an empty identity.
      ligne.IdentUtilisateur = qui ? qui->GetIdentUtilisateur() : 0;
      ligne.ConnexionDirecte = infos->GetConnexionDirecte();
      ligne.IdentifiantPasserelle = infos->GetIdentifiantPasserelle();
      ligne.HeureCreation = session->GetHeureCreation();
      ligne.NomPoste = infos->GetNomPoste();
      ligne.GenreProduit = infos->GetGenreProduit();
      ligne.GenreApplication = infos->GetGenreApplication();
      if (FInformationApplication)
        ligne.StrVersion = FInformationApplication->LibelleApplicationProduit(
            infos->GetVersion(), 4, TypeOptionsLibelleApplication{olaAvecGenre}, infos->GetGenreProduit(),
            infos->GetGenreApplication());
      ligne.Statut = session->GetInfosConnexion().Statut;
      ligne.GetGenreIndividuGUC = qui ? qui->GetGenreIndividu() : 0;
      ligne.StrIdentite = qui ? qui->GetLibelle(0) : String();
      lignes.push_back(std::move(ligne));
    } else if ((AFiltre & kAffichageClientsHttp) && EstClientHttpCompte(session.get())) {
      TypeAffichageSession ligne{};
      ligne.IdSession = session->GetIdSession();
      ligne.IdInterlocuteur = session->GetIdInterlocuteur();
      ligne.IdentUtilisateur = qui ? qui->GetIdentUtilisateur() : 0;
      ligne.StrIdentite = qui ? qui->GetLibelle(0) : String();
      ligne.GetGenreIndividuGUC = qui ? qui->GetGenreIndividu() : 0;
      ligne.HeureCreation = session->GetHeureCreation();
      ligne.Statut = session->GetInfosConnexion().Statut;
      // The line is kept without its space name if the session has no HTTP information.
      if (auto infos = ExtensionSession<IInformationsSessionClientHttp>(session.get()))
        ligne.NomEspace = infos->GetInformation();
      lignes.push_back(std::move(ligne));
    }
  }
  return lignes;
}

std::vector<TypeDecompteSurveillanceSessions> TGestionSessionsUtilisateurs::GetDecompteSurveillance() {
  std::vector<TypeDecompteSurveillanceSessions> groupes;
  const auto compter = [&](const String& AProduit, const String& AEspace, bool AClientLourd) {
    // A linear search is enough for the few distinct products and spaces. Three clients with the
    // same product and login mode give one group with Nombre 3, and groups keep the order in which
    // they were first met.
    for (TypeDecompteSurveillanceSessions& groupe : groupes)
      if (groupe.Produit + groupe.Espace == AProduit + AEspace) {
        ++groupe.Nombre;
        return;
      }
    TypeDecompteSurveillanceSessions groupe{};
    groupe.Produit = AProduit;
    groupe.Espace = AEspace;
    groupe.ClientLourd = AClientLourd;
    groupe.Nombre = 1;
    groupes.push_back(std::move(groupe));
  };
  for (const auto& [id, session] : FSessions) {
    if (EstClientExecutableCompte(session.get())) {
      auto infos = ExtensionSession<IInformationsSessionClientExecutable>(session.get());
      // Relays, services and other executables are not monitored here. For a client, the login
      // mode in words takes the place of the space.
      if (infos && infos->GetGenreApplication() == GANV_Client)
        compter(NomAffichageProduit(infos->GetGenreProduit()), ModeDeLoginEnTexte(infos->GetModeDeLogin()), true);
    } else if (EstClientHttpCompte(session.get())) {
      auto infos = ExtensionSession<IInformationsSessionClientHttp>(session.get());
      // HTTP sessions store no product of their own, so the application's own product name is
      // used, or an empty one without application information.
      compter(FInformationApplication ? FInformationApplication->GetNomProduit() : String(),
              infos ? infos->GetInformation() : String(), false);
    }
  }
  return groupes;
}

// ---------------------------------------------------------------------------

bool TryGetGestionSessionsUtilisateurs(RefPtr<IGestionSessionsUtilisateurs>& AGestion) {
  return TSingletonDictionnaireExtensions::TryGet(AGestion);
}

bool TryGetGestionDernieresBasesOuvertes(RefPtr<IGestionDernieresBasesOuvertes>& AGestion) {
  return TSingletonDictionnaireExtensions::TryGet(AGestion);
}

bool TryGetConsultationEtatModeExclusif(TDictionnaireExtensions* AExtensions,
                                        RefPtr<IConsultationEtatModeExclusif>& AConsultation) {
  // Clearing the output first means that a null dictionary, which returns false, cannot leave an
  // earlier interface in the caller's variable.
  AConsultation = nullptr;
  return AExtensions && AExtensions->TryGet(AConsultation);
}
