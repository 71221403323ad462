/*
 * Keeps a client-side copy of the user base in step with the logins of one administered entity.
 * The constructor builds the base's manager and subscribes to the entity's logins; a successful
 * login fetches the base from the peer as a stream, reads it and opens a session, and a logout
 * closes the session and queues the release of the copy. When the server announces its base, one
 * deferred treatment waits until it is ready, logs in again and queues a second one, which loads
 * the copy. Both treatments hold plain pointers and subscribe to the loader, whose destructor
 * tells them to forget it.
 */
#include "userscreens/loading/GestionASBaseUTI.h"

#include "administration/entities/GestionServeurAdministreSignale.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/GestionChiffrementAsymSecretChiffrementSymetriqueClient.h"
#include "communication/remote/InvocateurMultiple.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "database/basefiles/NetBase.h"
#include "database/journalling/GestionNotificationsCommandesModifications.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/texts/Flux.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/login/I_ServiceASAuthentification.h"
#include "userbase/login/I_ServiceASAuthentificationAsync.h"
#include "userbase/management/GestionDroitsFonctionnelsAdmin.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "userbase/management/ImplInstanciateurBaseUTITSClient.h"
#include "userbase/persistence/ImplInstanciateurBaseUTIClient.h"
#include "userbase/persistence/NetBaseUTI.h"
#include "userbase/services/I_ServiceRecupBaseUtilisateurs.h"

namespace {

// What the base's instantiator and the session are given, unchanged.
constexpr uint8_t kGenreBaseUTIServiceWeb = 2;
constexpr uint8_t kOptionsBaseUTIServiceWeb = 2;
constexpr int32_t kFonctionInterlocuteurBaseUTIServiceWeb = 1024;
constexpr int32_t kOptionsChiffrementBaseUTIServiceWeb = 8;
constexpr int32_t kGenreApplicationSessionBaseUTI = 10;
// The peer of the sessions the entity opens.
constexpr int32_t kFonctionPairSession = 0x100;
}  // namespace

// FEntite is used right up to the end of the destructor, so the entity has to outlive this object.
TGestionASBaseUTI::TGestionASBaseUTI(TGestionServeurAdministre* AEntite) : TAvecInterfaces(false), FEntite(AEntite) {
  FLogin = TypeLoginChiffre();
  FEntite->EnregistrerObjet<TGestionASBaseUTI>(this, true, false, true);
  FMemorisationJeton = FEntite->MemorisationJeton();
  FEntite->AbonnesLogin().Abonner(this);

  // The client side of the base: its secret comes through the entity's
  // interlocutor, its changes are told through the process's event fan-out.
  RefPtr<IInterlocuteur> interlocuteur;
  // An entity of another kind leaves the interlocutor null, and the provider is then built around
  // that null reference.
  if (auto* signale = dynamic_cast<TGestionServeurAdministreSignale*>(FEntite))
    interlocuteur = RefPtr<IInterlocuteur>(static_cast<IInterlocuteur*>(signale->Interlocuteur()));
  RefPtr<IFournisseurInterlocuteur> fournisseur(New<TFournisseurInterlocuteur>(interlocuteur));
  RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> chiffrement(
      New<TGestionChiffrementAsymSecretChiffrementSymetriqueClient>(fournisseur,
                                                                    kOptionsChiffrementBaseUTIServiceWeb));
  // The process-wide information comes first; the entity's console information replaces it when
  // none is registered or the registered reference is null.
  RefPtr<IInformationApplication> information;
  if (!TSingletonDictionnaireExtensions::TryGet(information) || !information)
    information = FEntite->InformationConsole();
  // May be null: the instantiator then gets no current session, FSessions stays unset and
  // OuvrirSession does nothing.
  TGestionSessionsUtilisateurs* sessions = FEntite->SessionsUtilisateurs();
  RefPtr<TInstanciateurBaseUTITSClient> instanciateur = New<TInstanciateurBaseUTITSClientPublie>(
      RefPtr<IInterface>(FMemorisationJeton.get()), nullptr, nullptr,
      RefPtr<IAccesseurLectureSessionCourante>(sessions ? sessions->GetGestionSessionCourante().get() : nullptr),
      nullptr, chiffrement, kGenreBaseUTIServiceWeb, information, kOptionsBaseUTIServiceWeb, fournisseur,
      kFonctionInterlocuteurBaseUTIServiceWeb);
  TGestionnaireInvocateursMultiples* invocateurs = nullptr;
  RefPtr<IGestionGlobaleEvenements> evenements;
  if (TSingletonDictionnaireExtensions::TryGet(evenements) && evenements)
    invocateurs = evenements->GetGestionnaireInvocateurs();
  // Without the process's shared fan-out the loader makes its own. The base receives only a plain
  // pointer, so FInvocateursPropres has to keep that object alive as long as the base uses it.
  if (!invocateurs) {
    FInvocateursPropres = std::make_unique<TGestionnaireInvocateursMultiples>(geiAbandonner);
    invocateurs = FInvocateursPropres.get();
  }
  RefPtr<TGestionBaseUtilisateurs> base =
      New<TGestionBaseUtilisateurs>(information, RefPtr<IInstanciateurBase>(instanciateur.get()), invocateurs);
  // Both members are interfaces of the same object: this one creates, fills and releases the base,
  // the next one gives access to it. They keep it alive once the local reference is gone.
  FGestionNetBase = RefPtr<IGestionNetBaseUtilisateurs>(static_cast<IGestionNetBaseUtilisateurs*>(base.get()));
  FGestionBase = RefPtr<IGestionBaseUtilisateurs>(static_cast<IGestionBaseUtilisateurs*>(base.get()));

  if (sessions) FSessions = RefPtr<IGestionSessionsUtilisateurs>(static_cast<IGestionSessionsUtilisateurs*>(sessions));
  // Built on FGestionBase, hence created after it and dropped before it in the destructor.
  FDroitsFonctionnels = RefPtr<IGestionDroitsFonctionnelsAdmin>(New<TGestionDroitsFonctionnelsAdmin>(FGestionBase).get());
  // The entity's administrative sessions read their users in this base.
  if (auto* signale = dynamic_cast<TGestionServeurAdministreSignale*>(FEntite))
    signale->AffecterBaseUtilisateurs(FGestionBase);
}

TGestionASBaseUTI::~TGestionASBaseUTI() {
  // Pending treatments forget this object first.
  FAbonnes.Diffuser([](IAbonneGestionASBaseUTI* abonne) { abonne->SurDestruction(); });
  // Withdraws the base only if the entity still uses this one, so a base assigned by someone else
  // in the meantime stays in place.
  if (auto* signale = dynamic_cast<TGestionServeurAdministreSignale*>(FEntite))
    if (signale->BaseUtilisateurs() == FGestionBase) signale->AffecterBaseUtilisateurs(nullptr);
  FDroitsFonctionnels = nullptr;
  if (FGestionNetBase) {
    // An exception leaving a destructor would end the program, so a failed release is dropped and
    // the remaining references are still let go.
    try {
      FGestionNetBase->LibererBase();
    } catch (const Exception&) {
    }
  }
  FGestionBase = nullptr;
  FGestionNetBase = nullptr;
  FSessions = nullptr;
  // Without this the entity's list would still hold a pointer to the destroyed loader at the next
  // login.
  FEntite->AbonnesLogin().Desabonner(this);
}

// Tells that a base exists, not that its content has arrived: a copy whose transfer failed still
// counts, and the next login releases it first.
bool TGestionASBaseUTI::BaseChargee() const { return FGestionBase && FGestionBase->GetBase() != nullptr; }

// The login is kept through a plain logout; only a locking one resets it.
void TGestionASBaseUTI::SurMemorisationLogin(const TypeLoginChiffre& ALogin) { FLogin = ALogin; }

// Only queues the wait: the treatment polls the server's state before it logs in again. The last
// argument asks for the copy to be loaded afterwards. An inaccessible or locked entity ignores the
// announcement.
void TGestionASBaseUTI::SurServeurBaseUtilisateursPret() {
  if (FEntite->EstInaccessible() || FEntite->Verrouille()) return;
  if (const RefPtr<IGestionTraitementDiffere>& traitements = FEntite->GestionTraitementDiffere())
    traitements->Ajouter(
        RefPtr<ITraitementDiffere>(New<TTraitementDiffereCreerSessionComplete>(FEntite, this, true).get()), true);
}

// The order matters: the old copy goes, the new one is created and locked, the notifications are
// connected, and only then is the content fetched. A change made on the server during the transfer
// thus reaches the copy and waits, instead of being missed. Exceptions of the transfer leave this
// method; the loading treatment catches them.
void TGestionASBaseUTI::SurReussiteLogin(const TypeLoginChiffre&, const TypeJetonLogin& AJeton,
                                         uint32_t AIdentUtilisateur) {
  RefPtr<IInterlocuteur> pair = FEntite->GetInterlocuteur(kFonctionPairBaseUTI);
  if (!pair) {
    // No user base on that side: the anonymous administrator's session.
    OuvrirSession(AJeton, kIdentAdministrateurServeurAnonyme);
    FEntite->ForcerActualisationDifferee(true, 0, 0);
    return;
  }
  // A fresh copy, locked against modification commands until it has arrived.
  if (BaseChargee()) FGestionNetBase->LibererBase();
  FGestionNetBase->CreerBase();
  FGestionNetBase->GetNetBase()->VerrouillerModifications();
  // The controller's commands for the copy reach it from now on (held back until it has arrived).
  // The administration's peer feeds the entity's fan-outs with its notifications.
  auto* signale = dynamic_cast<TGestionServeurAdministreSignale*>(FEntite);
  // The function bits of the peer decide: an administration peer goes through the entity's own
  // fan-outs, any other peer is connected directly.
  if (signale && (pair->GetFonctions() & TGestionServeurAdministreSignale::kFonctionAdministration))
    RelierNotificationsControleurBaseUTI(
        FGestionNetBase->GetBase(),
        TFournisseurInvocateursNotifications([signale](const RefPtr<IInfoServiceInvocable>& ADescription) {
          // The entity is captured as a plain pointer, so the provider must not be called once the
          // entity is gone.
          return signale->GetInvocateurNotifications(ADescription);
        }));
  else
    RelierNotificationsControleurBaseUTI(FGestionNetBase->GetBase(), pair);

  RefPtr<IServiceRecupBaseUtilisateurs> recuperation =
      pair->GetListeProxies()->GetService<IServiceRecupBaseUtilisateurs>();
  // Raises "Interlocuteur non trouvé." without one.
  RefPtr<IInterlocuteur> cible = New<TFournisseurInterlocuteur>(pair)->GetInterlocuteur(kFonctionCibleCommandesBaseUTI);
  // The server gets the identifier of the interlocutor its commands are to reach, and a callback
  // for the end of the stream's making; the whole base comes back as one block of bytes.
  TBytes octets = recuperation->RecupererBaseUtilisateurs(
      cible->GetIdentifiant(), RefPtr<ICallbackFinFabricationFlux>(New<TCallbackFinFabricationFluxNetBase>(pair).get()));
  {
    // The stream takes over the bytes, and the inner block frees them before the session is
    // opened.
    TBytesStream flux(std::move(octets));
    FGestionNetBase->LireDepuisFlux(flux);
  }
  // The screens' changes go through the copy's services: the server's, on the peer of the base.
  FGestionNetBase->GetNetBase()->SetInterlocuteurPublication(pair.get());
  // Comes after the reading because the entity's administrative sessions look up their users in
  // this copy.
  OuvrirSession(AJeton, AIdentUtilisateur);
  FEntite->ForcerActualisationDifferee(true, 0, 0);
}

// The session's peer is looked up by its own function, apart from the base's peer, so a session
// can be opened where there is no user base. A missing peer gives an empty identifier, and missing
// application information a default product.
void TGestionASBaseUTI::OuvrirSession(const TypeJetonLogin& AJeton, uint32_t AIdentUtilisateur) {
  if (!FSessions) return;
  RefPtr<IInterlocuteur> pair = FEntite->GetInterlocuteur(kFonctionPairSession);
  const RefPtr<IInformationApplication>& information = FEntite->InformationApplication();
  FSessions->CreerSessionClientExecutable(
      information ? information->GetProduit() : TypeProduitNorvane{},
      static_cast<TypeGenreApplicationNorvane>(kGenreApplicationSessionBaseUTI), TypeVersion{}, String(),
      !FEntite->EstLocal(), GUID{}, true, AJeton, pair ? pair->GetIdentifiant() : GUID{}, pair, DemandeAdmin,
      AutoriseModif, 0, AIdentUtilisateur, PL_Norvane, ML_ModeAdministratif, true);
}

// A plain logout closes the session, forgets the token and queues the release of the copy. A
// locking one also forgets the login and logs out on the server.
void TGestionASBaseUTI::SurDeLogin(bool AVerrouillage) {
  if (AVerrouillage) FLogin = TypeLoginChiffre();
  if (FSessions) {
    // A failure to close must not stop the logout: the token still has to be forgotten and the
    // copy released.
    try {
      FSessions->FermerSessionCourante();
    } catch (const Exception&) {
    }
  }
  if (FMemorisationJeton) FMemorisationJeton->Oublier();
  if (AVerrouillage) {
    RefPtr<IServiceASAuthentificationAsync> deconnexion;
    if (FEntite->TryGetService(deconnexion)) {
      try {
        deconnexion->SeDeloguer();
      } catch (const Exception&) {
        // The lock goes on: the server ends the session with the connection.
      }
    }
  }
  // A plain logout always queues the release and the refresh that follows it; a locking one does
  // so only if there is a base to release. The false argument selects release instead of loading.
  if (BaseChargee() || !AVerrouillage) {
    if (const RefPtr<IGestionTraitementDiffere>& traitements = FEntite->GestionTraitementDiffere())
      traitements->Ajouter(
          RefPtr<ITraitementDiffere>(New<TTraitementDiffereChargementBaseUtilisateurs>(this, false, 0).get()), true);
  }
}

// ---------------------------------------------------------------------------

TTraitementDiffereChargementBaseUtilisateurs::TTraitementDiffereChargementBaseUtilisateurs(
    TGestionASBaseUTI* AProprietaire, bool AAvecLogin, uint32_t AIdentUtilisateur)
    : FProprietaire(AProprietaire), FAvecLogin(AAvecLogin), FIdentUtilisateur(AIdentUtilisateur) {
  // The subscription is what lets the loader's destructor reach a treatment still waiting in the
  // queue.
  if (FProprietaire) FProprietaire->Abonnes().Abonner(this);
}

TTraitementDiffereChargementBaseUtilisateurs::~TTraitementDiffereChargementBaseUtilisateurs() {
  if (FProprietaire) FProprietaire->Abonnes().Desabonner(this);
}

// Runs while the loader's destructor goes through its subscribers, so the list has to allow a
// removal during the walk. The cleared pointer keeps the treatment's own destructor from touching
// the dead loader.
void TTraitementDiffereChargementBaseUtilisateurs::SurDestruction() {
  if (FProprietaire) FProprietaire->Abonnes().Desabonner(this);
  FProprietaire = nullptr;
}

// One treatment for two jobs: with the login flag it loads a copy, without it releases the present
// one and asks for a refresh. Once the loader is gone it does nothing.
void TTraitementDiffereChargementBaseUtilisateurs::Executer() {
  if (!FProprietaire) return;
  TGestionServeurAdministre* entite = FProprietaire->Entite();
  if (FAvecLogin) {
    // Stops before SurReussiteLogin, so its anonymous session is not opened by this path when the
    // base's peer is missing.
    if (!entite->GetInterlocuteur(kFonctionPairBaseUTI)) return;
    try {
      // Read at the time of execution, not when the treatment was queued, so it is the token of
      // the latest login; an entity without a token store gives a default one.
      const TypeJetonLogin jeton = entite->MemorisationJeton() ? entite->MemorisationJeton()->GetJeton() : TypeJetonLogin{};
      FProprietaire->SurReussiteLogin(FProprietaire->LoginMemorise(), jeton, FIdentUtilisateur);
    } catch (const std::exception&) {
      // A copy that could not be had stays as it is; the next login tries again.
    }
    return;
  }
  if (FProprietaire->GestionNetBase()) FProprietaire->GestionNetBase()->LibererBase();
  entite->ForcerActualisationDifferee(true, 0, 0);
}

// ---------------------------------------------------------------------------

TTraitementDiffereCreerSessionComplete::TTraitementDiffereCreerSessionComplete(TGestionServeurAdministre* AEntite,
                                                                               TGestionASBaseUTI* AProprietaire,
                                                                               bool AAvecLogin)
    : FEntite(AEntite), FProprietaire(AProprietaire), FAvecLogin(AAvecLogin) {
  if (FProprietaire) FProprietaire->Abonnes().Abonner(this);
}

TTraitementDiffereCreerSessionComplete::~TTraitementDiffereCreerSessionComplete() {
  if (FProprietaire) FProprietaire->Abonnes().Desabonner(this);
}

// The entity pointer is cleared together with the loader's, so testing FProprietaire is enough to
// know that both can be used.
void TTraitementDiffereCreerSessionComplete::SurDestruction() {
  if (FProprietaire) FProprietaire->Abonnes().Desabonner(this);
  FProprietaire = nullptr;
  FEntite = nullptr;
}

// A stop or a vanished loader makes the treatment obsolete. A service not yet there, or a call
// that fails, counts as still waiting, so a passing loss of connection does not cancel the
// loading; an answer other than ready or waiting does.
TypeEtatTraitementDiffere TTraitementDiffereCreerSessionComplete::Etat(bool AArret) {
  if (AArret || !FProprietaire) return etdObsolete;
  RefPtr<IServiceASAuthentification> authentification;
  try {
    if (!FEntite->TryGetService(authentification)) return etdEnAttente;
    switch (authentification->BaseUtilisateursPrete()) {
      case EBUP_Prete:
        return etdPret;
      case EBUP_EnAttente:
        return etdEnAttente;
      default:
        return etdObsolete;
    }
  } catch (const std::exception&) {
    return etdEnAttente;
  }
}

// The re-login fills in the user's identifier, which travels with the second treatment to
// SurReussiteLogin and on to the session.
void TTraitementDiffereCreerSessionComplete::Executer() {
  if (!FProprietaire) return;
  uint32_t ident = 0;
  FEntite->ReconnecterAvecLoginMemorise(ident, false);
  // The re-login may have waited in a nested loop: the owner may be gone.
  if (!FProprietaire || FEntite->Verrouille()) return;
  // The loading is queued rather than called here, and takes over the flag given at construction.
  if (const RefPtr<IGestionTraitementDiffere>& traitements = FEntite->GestionTraitementDiffere())
    traitements->Ajouter(RefPtr<ITraitementDiffere>(
                             New<TTraitementDiffereChargementBaseUtilisateurs>(FProprietaire, FAvecLogin, ident).get()),
                         true);
}
