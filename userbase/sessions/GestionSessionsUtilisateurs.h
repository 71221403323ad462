// The session manager of one server as the console sees it: it creates the
// sessions (their Qui from the registered instantiators, their extensions from
// the registered fillers), records them by identifier (the applicative session
// under the all-zero GUID, client sessions under their login token), knows the
// current one through the current-session holder, moves a session to another
// peer when its token is shared, closes the sessions of a peer that went away,
// runs pieces of work for a while under another session (impersonation
// sections, driven through the impact notifier) and gives the lists and
// counts of who is connected.
//
// A session asked to close while it is current stays current and recorded
// until the next change of current session, but its rights go at once: its
// extensions are withdrawn (ISessionUtilisateur::RetirerDroits) and nothing can
// be published in it again.
//
// Main thread only; no lock.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "foundation/containers/GenericsEnsemble.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "userbase/sessions/ConsultationEtatModeExclusif.h"
#include "userbase/sessions/GestionDeconnexions.h"
#include "userbase/sessions/GestionDernieresBasesOuvertes.h"
#include "userbase/sessions/I_RemplisseurSessionUtilisateur.h"
#include "userbase/sessions/I_SessionUtilisateur.h"
#include "userbase/sessions/NotifieurChangementSession.h"
#include "userbase/types/Type_ModesDeLogin.h"

// Declared but not defined here, because the manager just owns one through a std::unique_ptr. The
// pointer's deleter needs the complete type, so the manager's constructor and destructor have to
// be compiled where TTraceSimple is defined.
class TTraceSimple;

NV_RESOURCESTRING(SAucunQuiTrouve, u"Aucun Qui trouvé pour cette session !");
// Raised when GetSession is asked for the all-zero GUID: an ordinary look-up by token must not
// reach the applicative session.
NV_RESOURCESTRING(SSessionApplicativeUsurpee, u"Erreur interne ! Session applicative usurpée ?");
NV_RESOURCESTRING(SSessionUtilisateurInvalide, u"Erreur. Session utilisateur invalide");
NV_RESOURCESTRING(SSessionApplicativeInvalide, u"Erreur. Session applicative invalide");

// ---------------------------------------------------------------------------
// The current-session holder. Readers receive the read-only interface.

struct IAccesseurLectureSessionCourante : IInterface {
  NV_IID("{AABA2084-083F-4F3F-AA69-A93DBB017302}", IInterface);
  virtual RefPtr<ISessionUtilisateur> GetSessionCourante() = 0;
};

// The right to change the current session is a separate interface, so code that is handed an
// IAccesseurLectureSessionCourante can read the session but has no setter to call.
struct IGestionSessionCourante : IAccesseurLectureSessionCourante {
  NV_IID("{212ED293-A281-4E8F-B336-3F102D3BCBAE}", IAccesseurLectureSessionCourante);
  virtual void SetSessionCourante(const RefPtr<ISessionUtilisateur>& ASession) = 0;
};

// A plain holder: one reference, replaced on each set. It knows nothing of the recorded sessions,
// of the impersonation level or of a session waiting to be closed; all of that stays with the
// manager.
class TGestionSessionCourante : public TAvecInterfaces<TObjetInterfacable, IGestionSessionCourante> {
  NV_CLASSE(TGestionSessionCourante, TObjetInterfacable);

 public:
  TGestionSessionCourante() : TAvecInterfaces(true) {}
  // Returns a reference of the caller's own, so a session obtained here remains usable by that
  // caller even if another one becomes current meanwhile. The result is null as long as none has
  // been set.
  RefPtr<ISessionUtilisateur> GetSessionCourante() override { return FSessionCourante; }
  // Assigns and does nothing else: no notifier is called and a null session is accepted, which
  // leaves no current session. Code that sets the session here therefore bypasses
  // ChangerSessionCourante and whatever goes with a change of session.
  void SetSessionCourante(const RefPtr<ISessionUtilisateur>& ASession) override { FSessionCourante = ASession; }

 private:
  RefPtr<ISessionUtilisateur> FSessionCourante;
};

RefPtr<IGestionSessionCourante> CreerGestionSessionCourante();

// ---------------------------------------------------------------------------
// Records of the lists and counts

struct TypeAffichageSession {
  // One displayed session, made of identifiers and values with no reference to the session itself.
  // A row held by a caller does not keep the session alive and does not follow its later changes.
  NV_FIELDS(TypeAffichageSession,
    (IdSession, GUID),
    (IdInterlocuteur, GUID),
    (IdentUtilisateur, uint32_t),
    (ConnexionDirecte, bool),
    (IdentifiantPasserelle, GUID),
    (HeureCreation, TDateTime),
    (NomPoste, String),
    (NomEspace, String),
    (GenreProduit, TypeProduitNorvane),
    (GenreApplication, TypeGenreApplicationNorvane),
    (StrVersion, String),
    (Statut, TypeStatutConnexion),
    (GetGenreIndividuGUC, uint8_t),
    (StrIdentite, String))
};

struct TypeDecompteSurveillanceSessions {
  NV_FIELDS(TypeDecompteSurveillanceSessions,
    (Produit, String),
    (Espace, String),
    (ClientLourd, bool),
    (Nombre, int32_t))
};

struct TypeIdentificationSessionCourante {
  // Enough to come back to a session later: its identifier and its impersonation level. It holds
  // no reference, so the session can be closed between the moment this is taken and the moment it
  // is used. An all-zero IdSession stands for the applicative session, not for the absence of one.
  NV_FIELDS(TypeIdentificationSessionCourante, (IdSession, GUID), (NiveauImpersonnalisation, int32_t))
};

struct TypeDecompteConnexionsParGenre {
  NV_FIELDS(TypeDecompteConnexionsParGenre,
    (Clients, int32_t),
    (ServeursHttp, int32_t),
    (ServicesWeb, int32_t),
    (ClientsEchangeData, int32_t),
    (Relais, int32_t),
    (ServeursDonnees, int32_t))
};

// Bits of the filter of GetAffichageSessions.
inline constexpr int32_t kAffichageClientsExecutables = 1;
// Each kind has its own bit so that kinds can be combined: a filter of 3 (1 | 2) asks for both. A
// further kind would take 4, since 3 already means these two together.
inline constexpr int32_t kAffichageClientsHttp = 2;

// ---------------------------------------------------------------------------

struct IGestionSessionsUtilisateurs : IInterface {
  NV_IID("{2D464D23-7E6E-4908-A0AF-9BF2BAE6FD03}", IInterface);
  virtual RefPtr<IGestionSessionCourante> GetGestionSessionCourante() = 0;
  // None when absent; the all-zero GUID raises "Erreur interne ! Session applicative usurpée ?".
  virtual RefPtr<ISessionUtilisateur> GetSession(const GUID& AIdSession) = 0;
  // The Qui of a session is built by a registered instantiator, so one has to be added before the
  // first session it must serve is created. Vider drops the registrations too, and they have to be
  // made again after it.
  virtual void AjouterInstanciateurQui(const RefPtr<IInstanciateurQui>& AInstanciateur) = 0;
  // A filler can answer false to EstPret while its data are missing, so a session may exist for a
  // while without the extensions that this filler publishes.
  virtual void AjouterRemplisseurSession(const RefPtr<IRemplisseurSessionUtilisateur>& ARemplisseur) = 0;
  // Empties the sessions (not invalidated), the instantiators and the fillers.
  virtual void Vider() = 0;
  virtual RefPtr<ISessionUtilisateur> CreerSessionApplicative() = 0;
  // Several neighbouring parameters share a type: AIdSession and AIdInterlocuteur are both GUIDs,
  // AStatutDemande and AStatut both TypeStatutConnexion. Swapping two of them still compiles, so
  // check the order at each call.
  virtual RefPtr<ISessionUtilisateur> CreerSessionClientExecutable(
      TypeProduitNorvane AGenreProduit, TypeGenreApplicationNorvane AGenreApplication, const TypeVersion& AVersion,
      const String& ANomPoste, bool AConnexionDirecte, const GUID& AIdentifiantPasserelle, bool APrincipale,
      const GUID& AIdSession, const GUID& AIdInterlocuteur, const RefPtr<IInterlocuteur>& AInterlocuteur,
      TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatut, uint8_t AGenreUtilisateur,
      uint32_t AIdentUtilisateur, TypeProtocoleLogin AProtocole, TypeModeDeLogin AModeLogin, bool AActiver) = 0;
  // Unlike a client executable, an HTTP client gives no product, version or workstation; it brings
  // the name of its workspace instead, as the last argument.
  virtual RefPtr<ISessionUtilisateur> CreerSessionClientHttp(
      const GUID& AIdSession, const GUID& AIdInterlocuteur, const RefPtr<IInterlocuteur>& AInterlocuteur,
      TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatut, uint8_t AGenreUtilisateur,
      uint32_t AIdentUtilisateur, TypeProtocoleLogin AProtocole, bool AActiver, const String& ANomEspace) = 0;
  // No peer is passed, because such a session does not talk through one. It receives its rights as
  // an explicit set of names, and it is closed through FermerSessionApi, which likewise asks for
  // the identifier alone.
  virtual RefPtr<ISessionUtilisateur> CreerSessionApi(const GUID& AIdSession, uint8_t AGenreUtilisateur,
                                                      uint32_t AIdentUtilisateur,
                                                      const TypeEnsemble<String>& ADroits) = 0;
  // A detached copy: neither recorded nor made current.
  virtual RefPtr<ISessionUtilisateur> CreerCopieSession(const RefPtr<ISessionUtilisateur>& ASession) = 0;
  virtual RefPtr<ISessionUtilisateur> CreerCopieSessionCourante() = 0;
  // Here the session being closed is by definition the current one, so the deferred close applies:
  // it loses its rights at once but stays recorded until another session becomes current. Callers
  // must not expect GetSession to stop finding it straight away.
  virtual void FermerSessionCourante() = 0;
  // Gives back identifiers rather than sessions, so the result does not prolong the life of what
  // was closed. The actions are handed over by the caller, which lets it attach its own work on
  // the sessions to the closing.
  virtual std::vector<GUID> FermerSessionsInterlocuteur(const GUID& AIdInterlocuteur,
                                                        const RefPtr<IInterlocuteur>& AInterlocuteur,
                                                        const std::vector<RefPtr<IActionSurSession>>& AActions) = 0;
  virtual void FermerSessionClient(const GUID& AIdSession, const RefPtr<IInterlocuteur>& AInterlocuteur) = 0;
  virtual void FermerSessionApi(const GUID& AIdSession) = 0;
  virtual RefPtr<ISessionUtilisateur> ActiverSession(const GUID& AIdSession, bool AObligatoire) = 0;
  virtual void ChangerSessionCourante(const RefPtr<ISessionUtilisateur>& ASession,
                                      int32_t ANiveauImpersonnalisation) = 0;
  // The two peer identifiers come first, old then new, and the session's identifier comes last.
  // All three are GUIDs, so a wrong order is not caught by the compiler.
  virtual void PartagerJeton(const GUID& AAncienIdInterlocuteur, const GUID& ANouvelIdInterlocuteur,
                             const RefPtr<IInterlocuteur>& ANouvelInterlocuteur, const GUID& AIdSession) = 0;
  // Take this before a temporary change of session and hand it to RestaurerSessionCourante
  // afterwards. When such changes nest, restore them in reverse order: with A taken first and B
  // second, B goes back first, then A, or the outer session is not the one left current.
  virtual TypeIdentificationSessionCourante GetIdentificationSessionCourante() = 0;
  virtual void RestaurerSessionCourante(const TypeIdentificationSessionCourante& AIdentification) = 0;
  virtual void CompleterSessions() = 0;
  virtual void Reinitialiser() = 0;
  virtual bool ExisteSession(TypeGenreSession AGenre, TypeProduitNorvane AProduit,
                             TypeGenreApplicationNorvane AGenreApplication, uint8_t AGenreUtilisateur,
                             uint32_t AIdentUtilisateur) = 0;
  virtual TypeDecompteConnexionsParGenre GetDecompteConnexionsParGenre() = 0;
  // `AGenres`: a mask of kinds (MasqueGenreSession).
  virtual std::vector<RefPtr<ISessionUtilisateur>> GetSessions(uint32_t AGenres) = 0;
  virtual std::vector<TypeAffichageSession> GetAffichageSessions(int32_t AFiltre) = 0;
  virtual std::vector<TypeDecompteSurveillanceSessions> GetDecompteSurveillance() = 0;
};

// ---------------------------------------------------------------------------
// Cache drops of the sessions' Quis

struct IGestionCachesSessionsUtilisateurs : IInterface {
  NV_IID("{AC2B67A2-2DAB-4ACA-9BEE-7156C643E2CF}", IInterface);
  // Every recorded session's Qui drops its caches.
  virtual void ViderCachesQui() = 0;
};

// The order of the two calls matters to an implementer. On attachment SurActivation(true) arrives
// before AffecterGestionCaches, so the cache manager is not yet available inside it; on detachment
// SurActivation(false) arrives while the reference is still held, and the empty reference follows.
struct IAbonneGestionCachesSessions : IInterface {
  NV_IID("{30AA8ADE-25C2-43CD-9A26-4E0B88A514BB}", IInterface);
  virtual void AffecterGestionCaches(const RefPtr<IGestionCachesSessionsUtilisateurs>& AGestion) = 0;
  virtual void SurActivation(bool AActif) = 0;
};

// Needed because the cache manager and the session manager point to each other, so one of the two
// has to be named before it is defined.
class TGestionSessionsUtilisateurs;

// Gives the subscribers a narrow object whose one service is to drop the caches, instead of the
// whole session manager. It keeps no list of sessions of its own and relies on the manager's
// records.
class TGestionCachesSessionsUtilisateurs
    : public TAvecInterfaces<TObjetInterfacable, IGestionCachesSessionsUtilisateurs> {
  NV_CLASSE(TGestionCachesSessionsUtilisateurs, TObjetInterfacable);

 public:
  // Freed by the manager. Attaches the subscribers (SurActivation(true), then itself).
  TGestionCachesSessionsUtilisateurs(TGestionSessionsUtilisateurs* AGestion,
                                     std::vector<RefPtr<IAbonneGestionCachesSessions>> AAbonnes);
  // Attaching a subscriber means giving it a reference to this very object, which is why it is
  // done as a step after the constructor and not inside it.
  void ApresConstruction() override;
  // Detaches the subscribers (SurActivation(false), then none).
  void Detacher();
  void ViderCachesQui() override;

 private:
  // Not a counted reference, since the manager owns this object and a counted one would make a
  // cycle. It does not keep the manager alive, so ViderCachesQui must not be called once the
  // manager is gone; Detacher has the subscribers let go of this object before that.
  TGestionSessionsUtilisateurs* FGestion;
  // Kept after attachment so that Detacher can reach the same subscribers again.
  std::vector<RefPtr<IAbonneGestionCachesSessions>> FAbonnes;
};

// Where the journals of a server go; given, the manager keeps a session trace there.
struct IFournisseurDossierJournaux : IInterface {
  NV_IID("{E7C44184-9107-4187-9B1F-09028D1DDCEA}", IInterface);
  virtual String GetDossier() = 0;
};

inline constexpr StringView kNomTraceSessions = u"DebugSessions";

// Creation goes through the private CreerSession and CreerSessionInterlocuteur, and records live
// in FSessions. The current session is not a field here: it is in the holder, which is shared with
// its readers. Notifications come in through two nested subscriber classes that call the public
// methods set aside for them, so that those methods stay out of IGestionSessionsUtilisateurs.
class TGestionSessionsUtilisateurs : public TAvecInterfaces<TObjetInterfacable, IGestionSessionsUtilisateurs> {
  NV_CLASSE(TGestionSessionsUtilisateurs, TObjetInterfacable);

 public:
  // The last three arguments are optional: by default there are no cache subscribers, no
  // disconnection manager and no journal folder. Code that uses FGestionDeconnexions or
  // FFournisseurJournaux must therefore allow for null.
  TGestionSessionsUtilisateurs(RefPtr<IInformationApplication> AInformationApplication,
                               RefPtr<IGestionSessionCourante> AGestionSessionCourante,
                               RefPtr<INotifieurChangementSession> ANotifieurChangementSession,
                               RefPtr<INotifieurEventImpactantSession> ANotifieurEventImpactantSession,
                               std::vector<RefPtr<IAbonneGestionCachesSessions>> AAbonnesCaches = {},
                               RefPtr<IGestionDeconnexions> AGestionDeconnexions = nullptr,
                               RefPtr<IFournisseurDossierJournaux> AFournisseurJournaux = nullptr);
  // Cannot be defaulted in this header: TTraceSimple and the two nested subscriber classes are
  // incomplete here, and destroying the members that hold them needs their definitions.
  ~TGestionSessionsUtilisateurs() override;
  // Subscribes to the notifiers and attaches the cache subscribers.
  void ApresConstruction() override;

  // Hands out the holder with its setter, not the read-only interface.
  RefPtr<IGestionSessionCourante> GetGestionSessionCourante() override { return FGestionSessionCourante; }
  RefPtr<ISessionUtilisateur> GetSession(const GUID& AIdSession) override;
  void AjouterInstanciateurQui(const RefPtr<IInstanciateurQui>& AInstanciateur) override;
  void AjouterRemplisseurSession(const RefPtr<IRemplisseurSessionUtilisateur>& ARemplisseur) override;
  void Vider() override;
  RefPtr<ISessionUtilisateur> CreerSessionApplicative() override;
  RefPtr<ISessionUtilisateur> CreerSessionClientExecutable(
      TypeProduitNorvane AGenreProduit, TypeGenreApplicationNorvane AGenreApplication, const TypeVersion& AVersion,
      const String& ANomPoste, bool AConnexionDirecte, const GUID& AIdentifiantPasserelle, bool APrincipale,
      const GUID& AIdSession, const GUID& AIdInterlocuteur, const RefPtr<IInterlocuteur>& AInterlocuteur,
      TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatut, uint8_t AGenreUtilisateur,
      uint32_t AIdentUtilisateur, TypeProtocoleLogin AProtocole, TypeModeDeLogin AModeLogin, bool AActiver) override;
  RefPtr<ISessionUtilisateur> CreerSessionClientHttp(const GUID& AIdSession, const GUID& AIdInterlocuteur,
                                                     const RefPtr<IInterlocuteur>& AInterlocuteur,
                                                     TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatut,
                                                     uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                                     TypeProtocoleLogin AProtocole, bool AActiver,
                                                     const String& ANomEspace) override;
  RefPtr<ISessionUtilisateur> CreerSessionApi(const GUID& AIdSession, uint8_t AGenreUtilisateur,
                                              uint32_t AIdentUtilisateur,
                                              const TypeEnsemble<String>& ADroits) override;
  RefPtr<ISessionUtilisateur> CreerCopieSession(const RefPtr<ISessionUtilisateur>& ASession) override;
  RefPtr<ISessionUtilisateur> CreerCopieSessionCourante() override;
  void FermerSessionCourante() override;
  std::vector<GUID> FermerSessionsInterlocuteur(const GUID& AIdInterlocuteur,
                                                const RefPtr<IInterlocuteur>& AInterlocuteur,
                                                const std::vector<RefPtr<IActionSurSession>>& AActions) override;
  void FermerSessionClient(const GUID& AIdSession, const RefPtr<IInterlocuteur>& AInterlocuteur) override;
  void FermerSessionApi(const GUID& AIdSession) override;
  RefPtr<ISessionUtilisateur> ActiverSession(const GUID& AIdSession, bool AObligatoire) override;
  void ChangerSessionCourante(const RefPtr<ISessionUtilisateur>& ASession, int32_t ANiveauImpersonnalisation) override;
  void PartagerJeton(const GUID& AAncienIdInterlocuteur, const GUID& ANouvelIdInterlocuteur,
                     const RefPtr<IInterlocuteur>& ANouvelInterlocuteur, const GUID& AIdSession) override;
  TypeIdentificationSessionCourante GetIdentificationSessionCourante() override;
  void RestaurerSessionCourante(const TypeIdentificationSessionCourante& AIdentification) override;
  void CompleterSessions() override;
  void Reinitialiser() override;
  bool ExisteSession(TypeGenreSession AGenre, TypeProduitNorvane AProduit,
                     TypeGenreApplicationNorvane AGenreApplication, uint8_t AGenreUtilisateur,
                     uint32_t AIdentUtilisateur) override;
  TypeDecompteConnexionsParGenre GetDecompteConnexionsParGenre() override;
  // Returns a new vector of references, so the caller may close sessions while going through it.
  // That is not so with Sessions(), which exposes the manager's own vector.
  std::vector<RefPtr<ISessionUtilisateur>> GetSessions(uint32_t AGenres) override;
  std::vector<TypeAffichageSession> GetAffichageSessions(int32_t AFiltre) override;
  std::vector<TypeDecompteSurveillanceSessions> GetDecompteSurveillance() override;

  // ---- What the subscribers do (INotifImpactSessionsUtilisateur, IAbonneDeconnexions)

  void SurEvenementImpactantSessions(TypeEventImpactantSession AEvenement);
  // The context belongs to the caller. It is passed as a modifiable reference on entry and as a
  // constant one on exit, so entry can leave in it what exit needs. Use one context for each
  // section and give the same one back to SortirSectionImpersonnalisation.
  void EntrerSectionImpersonnalisationEnTantQueApp(TypeContexteImpersonnalisation& AContexte);
  void EntrerSectionImpersonnalisationEnTantQueClientLocale(TypeContexteImpersonnalisation& AContexte);
  // Nested sections have to be left in the reverse order of entry, each with its own context;
  // otherwise the session put back is not the one that was current before the outer section.
  void SortirSectionImpersonnalisation(const TypeContexteImpersonnalisation& AContexte);
  void BasculerSurLaSessionApplicative();
  // Takes the peer itself as well as its identifier, as FermerSessionsInterlocuteur does. The
  // server counterpart below receives just the identifier.
  void SurSuppressionIdentifiantImageClient(const GUID& AIdInterlocuteur, const RefPtr<IInterlocuteur>& AInterlocuteur);
  void SurSuppressionIdentifiantImageServeur(const GUID& AIdInterlocuteur);

  // ---- For the cache manager and the tests

  const std::vector<std::pair<GUID, RefPtr<ISessionUtilisateur>>>& Sessions() const { return FSessions; }
  // All-zero until a local client session is known. That value is also the key of the applicative
  // session, so test it before a look-up: Trouver with an identifier that was not set would return
  // the applicative session, not an empty result.
  const GUID& IdSessionClientLocale() const { return FIdSessionClientLocale; }
  // A reference to the field itself: it changes when the manager changes it, so copy the RefPtr to
  // keep the session.
  const RefPtr<ISessionUtilisateur>& SessionAFermer() const { return FSessionAFermer; }
  RefPtr<IGestionCachesSessionsUtilisateurs> GestionCaches() const;
  // The machine's name that a client executable's workstation is compared with.
  void SetNomHote(String ANomHote) { FNomHote = std::move(ANomHote); }

 private:
  // Nested so that they can reach the manager's private members.
  class TAbonneEventImpactantSession;
  class TAbonneDeconnexions;

  // The common step for the kinds of session. What the public creation methods receive as separate
  // arguments arrives here grouped in AInfosConnexion, and AObjetsAssocies carries further objects
  // to tie to the session.
  RefPtr<ISessionUtilisateur> CreerSession(TypeGenreSession AGenre, const GUID& AIdSession,
                                           const GUID& AIdInterlocuteur, const RefPtr<IInterlocuteur>& AInterlocuteur,
                                           const TypeInfosConnexionSession& AInfosConnexion,
                                           std::vector<RefPtr<IInterface>> AObjetsAssocies);
  // Serves the sessions that have a peer; the applicative, programming-interface and copied
  // sessions have none.
  RefPtr<ISessionUtilisateur> CreerSessionInterlocuteur(TypeGenreSession AGenre, bool APrincipale,
                                                        const GUID& AIdSession, const GUID& AIdInterlocuteur,
                                                        const RefPtr<IInterlocuteur>& AInterlocuteur,
                                                        const TypeInfosConnexionSession& AInfosConnexion,
                                                        bool AActiver);
  // The key is passed beside the session because FSessions stores the two as a pair; they must
  // agree, or look-ups by identifier and by session would diverge.
  void Enregistrer(const GUID& AIdSession, const RefPtr<ISessionUtilisateur>& ASession);
  void Supprimer(const RefPtr<ISessionUtilisateur>& ASession);
  void FermerSession(const RefPtr<ISessionUtilisateur>& ASession, const GUID& AIdInterlocuteur,
                     const RefPtr<IInterlocuteur>& AInterlocuteur);
  // Unlike GetSession, it accepts the all-zero GUID, and SessionApplicative depends on that. Keep
  // the refusal of that identifier in the public method.
  RefPtr<ISessionUtilisateur> Trouver(const GUID& AIdSession) const;
  RefPtr<ISessionUtilisateur> SessionApplicative() const { return Trouver(GUID{}); }
  // Client executables counted in the lists: a peer, and not the console's own session.
  bool EstClientExecutableCompte(ISessionUtilisateur* ASession);
  bool EstClientHttpCompte(ISessionUtilisateur* ASession);
  RefPtr<INotifSession> NotifSession();

  RefPtr<IInformationApplication> FInformationApplication;
  RefPtr<INotifieurChangementSession> FNotifieurChangementSession;
  RefPtr<INotifieurEventImpactantSession> FNotifieurEventImpactantSession;
  std::vector<RefPtr<IInstanciateurQui>> FInstanciateursQui;
  std::vector<RefPtr<IRemplisseurSessionUtilisateur>> FRemplisseurs;
  // A vector of pairs does not prevent two entries with the same key, so uniqueness rests on the
  // code that adds them. Adding or removing an entry invalidates iterators: a loop that may close
  // sessions must work on a copy.
  std::vector<std::pair<GUID, RefPtr<ISessionUtilisateur>>> FSessions;
  RefPtr<TAbonneEventImpactantSession> FAbonneEventImpactant;
  RefPtr<TAbonneDeconnexions> FAbonneDeconnexions;
  RefPtr<IGestionDeconnexions> FGestionDeconnexions;
  RefPtr<IGestionSessionCourante> FGestionSessionCourante;
  // Empty braces give the all-zero GUID, used here as "no local client session".
  GUID FIdSessionClientLocale{};
  // Null until the cache manager is created. The manager frees the object, so the subscribers must
  // be detached first or they would keep a reference to something already destroyed.
  TGestionCachesSessionsUtilisateurs* FGestionCaches = nullptr;
  std::vector<RefPtr<IAbonneGestionCachesSessions>> FAbonnesCaches;
  // Holds the session that was asked to close while current, until the next change of session
  // finishes the job. One slot is enough because there is one current session at a time.
  RefPtr<ISessionUtilisateur> FSessionAFermer;
  String FNomHote;
  RefPtr<IFournisseurDossierJournaux> FFournisseurJournaux;
  // Null when no journal folder provider is given, so test it before writing. Being the last
  // member declared, it is destroyed first: nothing run by the destruction of the other members
  // may write to the trace.
  std::unique_ptr<TTraceSimple> FTrace;
};

// Typed look-ups: the manager in the process-wide dictionary, the list of last
// opened bases in the process-wide dictionary, the exclusive-usage state in a
// given dictionary (a base's private extensions).
bool TryGetGestionSessionsUtilisateurs(RefPtr<IGestionSessionsUtilisateurs>& AGestion);
// Test the result before using the reference: the list may not have been published in the
// dictionary.
bool TryGetGestionDernieresBasesOuvertes(RefPtr<IGestionDernieresBasesOuvertes>& AGestion);
// The dictionary is an argument because the state belongs to one base; asking with another base's
// extensions would answer for that other base.
bool TryGetConsultationEtatModeExclusif(TDictionnaireExtensions* AExtensions,
                                        RefPtr<IConsultationEtatModeExclusif>& AConsultation);
