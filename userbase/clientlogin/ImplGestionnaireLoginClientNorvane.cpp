/*
 * Runs the console's login to the controller as a challenge and answer, then brings over the user
 * base and opens the session. First logins and relogins share Loguer: it obtains opaque bytes from
 * the controller, returns them ciphered from the login, then from the password's fingerprint, and
 * asks for the login proper only once the answer deciphers. The base is loaded before the session
 * opens, and the event goes out last, so an exception on the way means no event. The last login
 * information links the calls: Loguer stores it and SeReloguer starts from a copy of it.
 */
#include "userbase/clientlogin/ImplGestionnaireLoginClientNorvane.h"

#include "communication/interlocutors/InterlocuteurServiceCommunication.h"
#include "communication/remote/InvocateurMultiple.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "database/journalling/GestionNotificationsCommandesModifications.h"
#include "foundation/texts/Flux.h"
#include "application/tcp/I_ServiceSignalementCallbackRaisonDeconnexion.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/clientlogin/EvenementsLogin.h"
#include "userbase/login/I_ServiceLoginNorvane.h"
#include "userbase/persistence/ImplInstanciateurBaseUTIClient.h"
#include "userbase/persistence/NetBaseUTI.h"
#include "userbase/secrets/ChiffreursDefiLogin.h"
#include "userbase/secrets/Type_SecretAuthentification.h"
#include "userbase/services/I_ServiceRecupBaseUtilisateurs.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

namespace {

// The peer of those functions that a provider gives, or none.
RefPtr<IInterlocuteur> ChercherPair(IFournisseurInterlocuteur* AFournisseur, uint32_t AFonctions) {
  // No provider and no peer both come back as null. This serves the callers that can do without
  // the peer; those that need it call GetInterlocuteur themselves and let it raise.
  if (!AFournisseur) return nullptr;
  try {
    return AFournisseur->GetInterlocuteur(AFonctions);
  } catch (const Exception&) {
    return nullptr;  // "Interlocuteur non trouvé."
  }
}

// The status a relogin asks for from the one the current session obtained.
TypeStatutConnexion StatutDemandePourRelogin(TypeStatutConnexion AStatutObtenu) {
  // The obtained and requested statuses are distinct values, hence the mapping: a session that
  // obtained AutoriseModifRestreinte asks for DemandeModifRestreinte, not for full modification. A
  // status outside the three cases gives NonAutorise.
  switch (AStatutObtenu) {
    case AutoriseModif: return DemandeModif;
    case AutoriseModifRestreinte: return DemandeModifRestreinte;
    case AutoriseConsult: return DemandeConsult;
    default: return NonAutorise;
  }
}

}  // namespace

TGestionnaireLoginClientNorvane::TGestionnaireLoginClientNorvane(
    RefPtr<IInformationApplication> AInformationApplication, RefPtr<IGestionClient> AModuleClientControleur,
    RefPtr<IGestionSessionsUtilisateurs> AGestionSessions, RefPtr<IMemorisationJetonLogin> AMemorisationJeton,
    RefPtr<IGestionNetBaseUtilisateurs> AGestionBaseUtilisateurs,
    RefPtr<IFournisseurInterlocuteur> AFournisseurInterlocuteur)
    : TAvecInterfaces(std::move(AInformationApplication), std::move(AModuleClientControleur),
                      std::move(AGestionSessions), std::move(AMemorisationJeton), std::move(AGestionBaseUtilisateurs),
                      std::move(AFournisseurInterlocuteur)) {}

TGestionnaireLoginClientNorvane::~TGestionnaireLoginClientNorvane() = default;

void TGestionnaireLoginClientNorvane::SetGestionnaireInvocateurs(TGestionnaireInvocateursMultiples* AGestionnaire) {
  // The pointer is not owned, so the fan-out must outlive its use here. While it is null, logins
  // and logouts still run but raise no event.
  FGestionnaireInvocateurs = AGestionnaire;
}

void TGestionnaireLoginClientNorvane::SetIdentifiantsSourceConnexion(
    const TypeIdentifiantsSourceConnexion& AIdentifiants) {
  // Later changes of the reconnection token, after a login or a logout, are made to this copy and
  // not to the caller's record.
  FIdentifiantsSourceConnexion = AIdentifiants;
}

RefPtr<IServiceLogin> TGestionnaireLoginClientNorvane::GetServiceLogin(const RefPtr<IInterlocuteur>& AInterlocuteur) {
  // The proxy is asked for by the GUID of IServiceLoginNorvane, which is what makes the cast below
  // valid. Loguer and MemoriserInfosLoginService cast the result back to that interface without a
  // check, so this method must go on returning that kind.
  RefPtr<IInterface> service = AInterlocuteur->GetListeProxies()->GetServiceDeGuid(IServiceLoginNorvane::IID);
  return RefPtr<IServiceLogin>(static_cast<IServiceLoginNorvane*>(service.get()));
}

TypeResultatReponseLogin TGestionnaireLoginClientNorvane::SeLoguer(const RefPtr<IInfosLogin>& AInfosLogin) {
  return Loguer(AInfosLogin, false);
}

TypeResultatReponseLogin TGestionnaireLoginClientNorvane::SeReloguer(bool) {
  // A relogin needs an earlier call of SeLoguer that got as far as storing its information;
  // otherwise it raises before any exchange.
  if (!FDernieresInfosLogin) throw Exception(SAucunLoginAReprendre);
  // The changes below go to a copy, so the object the caller gave to SeLoguer keeps its own token
  // request and requested status.
  RefPtr<TInfosLoginNorvane> copie = New<TInfosLoginNorvane>(FDernieresInfosLogin.get(), FGestionBaseUtilisateurs);
  // Only DJ_Oui is raised to DJ_Forcee; a login that asked for no token still asks for none when
  // it is done again.
  if (copie->GetDemanderJeton() == DJ_Oui) copie->SetDemanderJeton(DJ_Forcee);
  TypeStatutConnexion obtenu = NonAutorise;
  if (FAccesseurSessionCourante)
    if (RefPtr<ISessionUtilisateur> courante = FAccesseurSessionCourante->GetSessionCourante())
      obtenu = courante->GetInfosConnexion().Statut;
  // The new request follows what the current session obtained, not what was first asked: a login
  // that asked for DemandeModif but obtained AutoriseConsult asks for DemandeConsult here. With no
  // current session it asks for NonAutorise.
  copie->SetStatutDemande(StatutDemandePourRelogin(obtenu));
  return Loguer(RefPtr<IInfosLogin>(static_cast<IInfosLoginNorvane*>(copie.get())), true);
}

TypeResultatReponseLogin TGestionnaireLoginClientNorvane::Loguer(const RefPtr<IInfosLogin>& AInfosLogin,
                                                                 bool ARelogin) {
  RefPtr<IInfosLoginNorvane> infos = QueryRef<IInfosLoginNorvane>(AInfosLogin);
  // Information of another kind is refused before anything is stored or sent, so the last login
  // information stays as it was.
  if (!infos) throw EIntfCastError(SIntfCastError);

  // 1. The identification cipher; the information is the last one from now on.
  const TypeLoginChiffre login = infos->GetLogin();
  RefPtr<IChiffreur> chiffreurIdentification = CreerChiffreurIdentification(login);
  // Stored before the first exchange, so even a login that is refused afterwards becomes the one
  // SeReloguer copies.
  FDernieresInfosLogin = infos;

  // 2-3. The controller's login peer, and the login's opaque data.
  RefPtr<IInterlocuteur> pair = FFournisseurInterlocuteur->GetInterlocuteur(kFonctionInterlocuteurLogin);
  RefPtr<IServiceLogin> serviceLogin = GetServiceLogin(pair);
  auto* service = static_cast<IServiceLoginNorvane*>(serviceLogin.get());
  // These bytes tie the exchange together: they go back as they are in each of the three later
  // service calls, and ciphered as the answer to the challenge in the first two.
  TBytes opaques = service->InitialiserLogin(
      FInformationApplication->GetGenreApplication(), FInformationApplication->GetProduit(), infos->GetModeLogin(),
      infos->GetMethodeLogin(), infos->GetGUIDService(), infos->GetGenreBaseDemandee(), infos->GetIdentifiantBase(), 0);
  // An empty answer is a refusal to start, not a wrong password: the exception leaves before step
  // 12, so the caller learns of it but no subscriber does.
  if (opaques.empty()) throw Exception(SLoginTemporairementInterdit);

  // 4. Identification.
  const TypeReponseIdentificationUtilisateurLoginNorvane identification =
      service->IdentifierUtilisateur(opaques, chiffreurIdentification->Chiffrer(opaques));

  // 5. The password's fingerprint with the user's alea, unless it is known.
  TypeMotDePasseChiffre empreinte = infos->GetEmpreinteNumerique();
  // A fingerprint already in the information replaces the typed password altogether. Step 11 may
  // put one there, taken from the user base.
  if (empreinte.GetValeur().empty()) {
    const TypeMotDePasseChiffre alea = TypeMotDePasseChiffre::CreateHexa(identification.AleaPourEmpreinteMotDePasse);
    // The third argument is true when the identification returned a password comparison mode,
    // false when that mode is empty.
    empreinte = TypeSecretAuthentification::CalculerEmpreinte(infos->GetMotDePasse(), alea,
                                                             !identification.ModeComparaisonMotDePasse.EstVide());
  }

  // 6. Authentication.
  RefPtr<IChiffreur> chiffreurAuthentification =
      CreerChiffreurAuthentification(login, identification.ModeComparaisonLogin, empreinte);
  const TBytes reponseChiffree =
      service->AuthentifierUtilisateur(opaques, chiffreurAuthentification->Chiffrer(opaques));

  // 7. Only an answer that deciphers to the record is a success. One that
  // deciphers to a malformed record keys nothing: it is refused aloud.
  TypeResultatReponseLogin resultat = RRL_MotDePasseIncorrect;
  TypeReponseAuthentificationUtilisateur authentification;
  TBytes clair;
  // The tests run in this order because each needs the one before: there is an answer, it
  // deciphers, and the clear bytes decode to the record. Failing any of them leaves
  // RRL_MotDePasseIncorrect, and the method goes on to the event instead of raising.
  if (!reponseChiffree.empty() && chiffreurAuthentification->TryDechiffrer(reponseChiffree, clair) &&
      DecoderReponseAuthentificationUtilisateur(clair, authentification)) {
    if (!ReponseAuthentificationUtilisateurValide(authentification)) throw Exception(SReponseAuthentificationMalFormee);
    resultat = RRL_LoginOk;
  }

  TypeStatutConnexion statutObtenu = NonAutorise;
  bool retrogradeEnConsult = false;
  if (resultat == RRL_LoginOk) {
    // 8. The user, and the channel's own secret from now on.
    infos->AffecterUtilisateur(authentification.GenreUtilisateur, authentification.IdentUtilisateur);
    // This comes before the service's SeLoguer so that this call, and the transfer of the base
    // after it, already travel under the new secret.
    TInterlocuteurServiceCommunication::AffecterChiffrementCanal(pair.get(), authentification.SecretChiffrement);

    // 9. The login itself, and its token.
    TypeJetonLogin jetonObtenu{};
    TypeInfosIHMSecurisationCompte securisation;
    // The result is overwritten here: an authenticated user may still be refused, and then nothing
    // below is stored or opened. A first login sends an empty token, a relogin the one held by its
    // information.
    resultat = service->SeLoguer(infos->GetStatutDemande(), infos->GetDemanderJeton(),
                                 ARelogin ? infos->GetJeton() : TypeJetonLogin{},
                                 FIdentifiantsSourceConnexion.FIdentifiantSysteme,
                                 FIdentifiantsSourceConnexion.FAnciensIdentifiantsSysteme,
                                 FIdentifiantsSourceConnexion.FJetonReconnexionDoubleAuth, opaques, statutObtenu,
                                 retrogradeEnConsult, jetonObtenu, securisation);
    if (resultat == RRL_LoginOk) {
      FMemorisationJeton->Memoriser(jetonObtenu);
      // The next login sends this token back among the connection-source identifiers; SeDeloguer
      // removes it.
      FIdentifiantsSourceConnexion.AffecterJetonReconnexionDoubleAuth(securisation.Infos.FJetonReconnexionDoubleAuth);
      if (!ARelogin) infos->SetJeton(jetonObtenu);

      // 10. Whether the controller wants the password personalised.
      const bool personnaliser = authentification.GenreUtilisateur == 0 &&
                                 securisation.Infos.ActionAFaire(AIHMSC_PersonnalisationMotDePasse);

      // 11. The controller's user base, then the session.
      ChargerBaseUtilisateurs();
      // A user the base does not hold has no fingerprint: the typed password then stays, so
      // that the next login still has something to give.
      if (personnaliser)
        if (TBaseXiUTI* base = FGestionBaseUtilisateurs->GetBase()) {
          // This can only follow the loading of the base, since the fingerprint is read from the
          // copy just received. Once set, it makes the next login skip the computation of step 5.
          const TypeMotDePasseChiffre empreinteBase =
              base->Utilisateurs()->GetEmpreinteNumerique(authentification.IdentUtilisateur);
          if (!empreinteBase.GetValeur().empty()) infos->SetEmpreinteNumerique(empreinteBase);
        }
      OuvrirSession(infos.get(), ARelogin, jetonObtenu, statutObtenu, authentification.GenreUtilisateur,
                    authentification.IdentUtilisateur);
    }
  }

  // 12. The outcome, to every subscriber.
  if (FGestionnaireInvocateurs) {
    TypeReponseLoginClient evenement;
    // Each field is tested against the final result because the variables may already be filled
    // when the login fails. For example, if user 42 is authenticated but SeLoguer then refuses
    // him, the event carries user 0, NonAutorise and no downgrade.
    evenement.AGenreUtilisateur = resultat == RRL_LoginOk ? authentification.GenreUtilisateur : 0;
    evenement.AIdentUtilisateur = resultat == RRL_LoginOk ? authentification.IdentUtilisateur : 0;
    evenement.ARelogin = ARelogin;
    evenement.AStatutDemande = infos->GetStatutDemande();
    evenement.AStatutObtenu = resultat == RRL_LoginOk ? statutObtenu : NonAutorise;
    evenement.ARetrogradeEnConsult = resultat == RRL_LoginOk && retrogradeEnConsult;
    evenement.AResultat = resultat;
    FGestionnaireInvocateurs->GetInvocateur<void(TypeReponseLoginClient&)>()->Diffuser(evenement);
  }
  // Subscribers receive the record by reference, but what they write in it does not change this
  // returned value.
  return resultat;
}

void TGestionnaireLoginClientNorvane::ChargerBaseUtilisateurs() {
  // The previous base is dropped before the new one is asked for, so if the transfer fails the
  // console is not left with the old content. Loguer calls GetBase again afterwards rather than
  // keeping a pointer across this call.
  FGestionBaseUtilisateurs->LibererBase();
  FGestionBaseUtilisateurs->CreerBase();
  FGestionBaseUtilisateurs->GetNetBase()->VerrouillerModifications();

  RefPtr<IInterlocuteur> pair = FFournisseurInterlocuteur->GetInterlocuteur(kFonctionInterlocuteurLogin);
  // The controller's commands for the copy reach it from now on (held back until it has arrived).
  RelierNotificationsControleurBaseUTI(FGestionBaseUtilisateurs->GetBase(), pair);
  // The request comes after the notifications are linked: a command sent by the controller between
  // the making of the copy and a later link would be missed, and the copy would drift from its
  // source.
  RefPtr<IServiceRecupBaseUtilisateurs> recuperation =
      pair->GetListeProxies()->GetService<IServiceRecupBaseUtilisateurs>();
  // This second peer is found through a provider built on the login peer. Only its identifier is
  // sent, to tell the controller where to address its modification commands.
  RefPtr<IInterlocuteur> cible =
      New<TFournisseurInterlocuteur>(pair)->GetInterlocuteur(kFonctionInterlocuteurCibleCommandesUTI);
  TBytes octets = recuperation->RecupererBaseUtilisateurs(
      cible->GetIdentifiant(),
      RefPtr<ICallbackFinFabricationFlux>(New<TCallbackFinFabricationFluxNetBase>(pair).get()));
  // The bytes are moved into the stream, so octets must not be read after this line.
  TBytesStream flux(std::move(octets));
  FGestionBaseUtilisateurs->LireDepuisFlux(flux);
}

void TGestionnaireLoginClientNorvane::OuvrirSession(IInfosLoginNorvane* AInfos, bool ARelogin,
                                                    const TypeJetonLogin& AJetonObtenu,
                                                    TypeStatutConnexion AStatutObtenu, uint8_t AGenreUtilisateur,
                                                    uint32_t AIdentUtilisateur) {
  if (ARelogin) {
    // The session of that token becomes the current one again. One the
    // session manager no longer knows is opened anew below.
    if (RefPtr<ISessionUtilisateur> session = FGestionSessions->GetSession(AJetonObtenu)) {
      RefPtr<ISessionUtilisateur> courante =
          FAccesseurSessionCourante ? FAccesseurSessionCourante->GetSessionCourante() : nullptr;
      // The switch is skipped when that session is already current. With no current session the
      // pointers differ, so the switch takes place.
      if (session.get() != courante.get()) FGestionSessions->ChangerSessionCourante(session, -1);
      return;
    }
  }
  RefPtr<IInterlocuteur> pair = FFournisseurInterlocuteur->GetInterlocuteur(kFonctionInterlocuteurLogin);
  // The login token is given to the session, and a later relogin looks the session up by token.
  // Both the requested and the obtained status are passed, as the controller may grant less than
  // was asked.
  FGestionSessions->CreerSessionClientExecutable(
      FInformationApplication->GetProduit(), FInformationApplication->GetGenreApplication(),
      FInformationApplication->GetVersion(), String(), false, GUID{}, true, AJetonObtenu, pair->GetIdentifiant(), pair,
      AInfos->GetStatutDemande(), AStatutObtenu, AGenreUtilisateur, AIdentUtilisateur, PL_Norvane,
      AInfos->GetModeLogin(), true);
  // A session reopened by a relogin stops here; the callback below is supplied on first logins
  // only.
  if (ARelogin) return;

  // The server of the secondary connections tells the console why it disconnects it.
  if (RefPtr<IInterlocuteur> secondaire =
          ChercherPair(FFournisseurInterlocuteur.get(), kFonctionInterlocuteurServeursSecondaires)) {
    // This part is optional: without the secondary peer, or without that service on it, the login
    // still succeeds and no callback is supplied.
    RefPtr<IInterface> signalement;
    if (secondaire->GetListeProxies()->TryGetServiceDeGuid(IServiceSignalementCallbackRaisonDeconnexion::IID,
                                                          signalement) &&
        signalement)
      static_cast<IServiceSignalementCallbackRaisonDeconnexion*>(signalement.get())
          ->FournirCallback(RefPtr<ICallbackRaisonDeconnexion>(New<TCallbackRaisonDeconnexion>(FModuleClientControleur).get()));
  }
}

void TGestionnaireLoginClientNorvane::SeDeloguer() {
  // Read first, because the session is closed further down. With no current session, the
  // controller receives the default GUID.
  GUID idSession{};
  if (FAccesseurSessionCourante)
    if (RefPtr<ISessionUtilisateur> courante = FAccesseurSessionCourante->GetSessionCourante())
      idSession = courante->GetIdSession();
  try {
    if (RefPtr<IInterlocuteur> pair = ChercherPair(FFournisseurInterlocuteur.get(), kFonctionInterlocuteurLogin)) {
      // The call must precede the return to the default key, since it still travels under the
      // secret set at login.
      GetServiceLogin(pair)->SeDeloguer(idSession);
      // The channel goes back to the key of channels without a secret, as the controller's side does.
      TInterlocuteurServiceCommunication::RetablirChiffrementCanalParDefaut(pair.get());
    }
  } catch (...) {
    // A logout goes on locally whatever the controller answered.
  }
  // From here on the logout is local and runs even when the peer is absent or the call above
  // raised: both tokens are forgotten, then the session is closed.
  FIdentifiantsSourceConnexion.SupprimerJetonReconnexionDoubleAuth();
  FMemorisationJeton->Oublier();
  FGestionSessions->FermerSessionCourante();
  try {
    // Announced last, so that subscribers find the tokens forgotten and the session already
    // closed.
    if (FGestionnaireInvocateurs) {
      TypeAnnulationLoginClient evenement;
      FGestionnaireInvocateurs->GetInvocateur<void(TypeAnnulationLoginClient&)>()->Diffuser(evenement);
    }
  } catch (...) {
    // A subscriber's failure does not undo the logout.
  }
}

void TGestionnaireLoginClientNorvane::MemoriserInfosLoginService(const String& AIdentService,
                                                                 const TypeLoginChiffre& ALogin,
                                                                 const TypeMotDePasseChiffre& AEmpreinteNumerique) {
  // Unlike a logout, this needs the peer: a failure to find it, or of the call itself, goes up to
  // the caller.
  RefPtr<IInterlocuteur> pair = FFournisseurInterlocuteur->GetInterlocuteur(kFonctionInterlocuteurLogin);
  RefPtr<IServiceLogin> service = GetServiceLogin(pair);
  static_cast<IServiceLoginNorvane*>(service.get())->MemoriserInfosLoginService(AIdentService, ALogin,
                                                                                AEmpreinteNumerique);
}
