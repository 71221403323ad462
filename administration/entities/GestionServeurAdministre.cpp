/*
 * Carries the console's dealings with one administered server: logging in, keeping a session
 * there, locking, and acting through the server's remote services. A login checks the peer, runs
 * the challenge, hands the secret to the channel, keeps the token and then opens the session from
 * which the administration right is read. Locking undoes this: token, sessions and kept
 * credentials are dropped. The object starts locked and is usable after ApresConstruction, which
 * sets up what needs the subclass. Two small helpers at the end refresh the tabs and bound the
 * wait before a stop, and a deferred treatment asks for the unlock.
 */
#include "administration/entities/GestionServeurAdministre.h"

#include "administration/entities/CleVerificationServeur.h"
#include "administration/remote/I_ServiceAdministrationApplicatifServeur.h"
#include "application/information/ImplInformationApplication.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/texts/EntitesSgml.h"
#include "foundation/texts/Horloges.h"
#include "platform/system/SystemInfo.h"
#include "userbase/types/Type_ProtocoleLogin.h"
#include "userbase/login/I_ServiceASAuthentification.h"
#include "userbase/login/I_ServiceASGestionUtilisateurs.h"
#include "userbase/login/ReponsesDefiLogin.h"
#include "userbase/sessions/DroitAdministrationServeur.h"
#include "userbase/sessions/I_SessionUtilisateur.h"

namespace {

// The identity expected of the administered application: the console's,
// with the administered kind.
RefPtr<IInformationApplication> InformationAttendue(const RefPtr<IInformationApplication>& AConsole,
                                                   TypeGenreApplicationNorvane AGenre) {
  // Without a console identity there is nothing to derive from, so the expected identity is null
  // too and its users must accept that.
  if (!AConsole) return nullptr;
  return RefPtr<IInformationApplication>(New<TInformationApplication>(
      AConsole->GetCodeProduit(), AConsole->GetProduit(), AGenre, AConsole->GetVersion(), AConsole->GetPlateforme(),
      AConsole->GetPaysDistribution(), sedAucune));
}

// Splits on CRLF and gives at least one line, even for an empty text. For "a\r\nb", fin is 1: "a"
// is stored and the rest restarts at 3 with "b". A text that ends with CRLF gives a last empty
// line.
std::vector<String> LignesMessage(const String& ATexte) {
  std::vector<String> lignes;
  String reste = ATexte;
  for (;;) {
    const size_t fin = reste.find(u"\r\n");
    if (fin == String::npos) {
      lignes.push_back(reste);
      break;
    }
    lignes.push_back(reste.substr(0, fin));
    reste = reste.substr(fin + 2);
  }
  return lignes;
}

}  // namespace

String MessageInaccessibiliteDistant(const String& AIdentifiantUnique) {
  std::vector<String> lignes = LignesMessage(LoadResString(SVerifierServeurInaccessible));
  // The layout below reads indexes 0 to 6: the heading, four list items, the link text and the red
  // line. Resizing keeps those reads in range if the resource text has fewer lines (blanks are
  // added) or more (the surplus is dropped).
  lignes.resize(7);
  for (String& ligne : lignes) ligne = EchapperXml(ligne, true);
  // The identifier goes into the href and title attributes, so it is escaped before it is joined
  // to the markup.
  const String cible = EchapperXml(AIdentifiantUnique, true);
  String html = u"<div style=\"font-size: 12px;\"><p style=\"font-weight: bold;\">" +
                EchapperXml(LoadResString(SServeurInaccessible), true) + u"</p><div>" + lignes[0] + u"</div><ul>";
  for (int i = 1; i <= 4; ++i) html += u"<li>" + lignes[static_cast<size_t>(i)] + u"</li>";
  html += u"<li><a href=\"" + cible + u"\">" + lignes[5] + u"</a></li></ul>";
  html += u"<div style=\"color: red;\" id=\"IDErreurConnexion\" title=\"" + cible + u"\">" + lignes[6] + u"</div></div>";
  return html;
}

TGestionServeurAdministre::TGestionServeurAdministre(
    RefPtr<IVerrouillageAdministrationAuthentification> AVerrouillage,
    RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere, RefPtr<IInformationApplication> AInformationConsole,
    bool ACreationSuperAdministrateur, String ANomIcone, String ANomIcone64,
    TypeGenreApplicationNorvane AGenreApplication, RefPtr<IAttente> AAttente)
    : TEntiteAdministrable(std::move(AVerrouillage), std::move(AGestionTraitementDiffere), std::move(ANomIcone),
                           std::move(ANomIcone64)),
      FInformationConsole(std::move(AInformationConsole)),
      FAttente(std::move(AAttente)),
      FCreationSuperAdministrateur(ACreationSuperAdministrateur),
      FMemorisationJeton(New<TMemorisationJetonLogin>()),
      FSessionCourante(CreerGestionSessionCourante()),
      FNotifieurSession(New<TNotifieurChangementSession>()),
      FNotifieurEvenements(New<TNotifieurEventImpactantSession>()) {
  // Built from the member rather than the parameter, which was moved away in the initialiser list.
  FInformationApplication = InformationAttendue(FInformationConsole, AGenreApplication);
  FVerrouille = true;
  FLoginSaisi = TypeLoginChiffre::Create(u"");
  // The session manager receives the current-session holder and both notifiers, so these must
  // exist before it is made.
  FSessionsUtilisateurs = New<TGestionSessionsUtilisateurs>(
      FInformationConsole, FSessionCourante, RefPtr<INotifieurChangementSession>(FNotifieurSession.get()),
      RefPtr<INotifieurEventImpactantSession>(FNotifieurEvenements.get()));
}

TGestionServeurAdministre::~TGestionServeurAdministre() {
  // The action goes first because its two handlers point to this object.
  FActionConnexion.reset();
  if (FSessionsUtilisateurs) {
    // Sessions are closed while the manager and the peer are still there; FermerSessions uses the
    // manager without testing it, hence the test above.
    FermerSessions();
    FSessionsUtilisateurs->Vider();
  }
  LibererObjets();
  FSessionsUtilisateurs = nullptr;
}

void TGestionServeurAdministre::ApresConstruction() {
  TEntiteAdministrable::ApresConstruction();
  // This calls a pure virtual method, which the constructor could not do: the subclass part does
  // not exist yet at that point.
  DeclarerRemplisseursSession();
  EnregistrerObjet<TGestionActualisationMoteurAffichage>(NewObject<TGestionActualisationMoteurAffichage>(this), true,
                                                         false, true);
  FActionConnexion = std::make_unique<TAction>(nullptr);
  // The handlers are virtual, so the action reaches the subclass's versions through these
  // base-class pointers.
  FActionConnexion->OnUpdate = TNotifyEvent(this, &TGestionServeurAdministre::ActualiserActionConnexion);
  FActionConnexion->OnExecute = TNotifyEvent(this, &TGestionServeurAdministre::ExecuterActionConnexion);
}

void TGestionServeurAdministre::GetDiodeEtLibelleEtat(String& ADiode, String& ALibelle) {
  switch (GetEtat()) {
    // Both states share one display, and the caption follows the kind of server, not the state: a
    // remote server in state 0 reads "Inaccessible", a local one in state 1 reads "Eteint".
    case kEtatEteint:
    case kEtatInaccessible:
      ADiode.clear();
      ALibelle = LoadResString(FEstLocal ? SEtatEteint : SEtatInaccessible);
      break;
    case kEtatArrete:
      ADiode = kDiodeRouge;
      ALibelle = LoadResString(SEtatArrete);
      break;
    case kEtatEnService:
      ADiode = kDiodeVerte;
      ALibelle = LoadResString(SEtatEnService);
      break;
    default:
      ADiode.clear();
      ALibelle.clear();
  }
}

String TGestionServeurAdministre::GetMessageInaccessibilite() {
  if (FEstLocal) return LoadResString(SServiceWindowsArrete);
  return MessageInaccessibiliteDistant(FIdentifiantUnique);
}

// Unlocking just clears the flag, as the login itself has already opened the session. Locking also
// ends the login.
void TGestionServeurAdministre::SetVerrouille(bool AVerrouille) {
  FVerrouille = AVerrouille;
  if (!AVerrouille) return;
  // Subscribers are told before the token and the sessions go, so they can still use them while
  // they handle the event. The flag is already set by then.
  FAbonnesLogin.Diffuser([](IAbonneEvenementLoginServeurAdministre* abonne) { abonne->SurDeLogin(true); });
  FMemorisationJeton->Oublier();
  FermerSessions();
  FLoginMemorise.reset();
}

void TGestionServeurAdministre::FermerSessions() {
  // The sessions go; the "Qui" instantiators and fillers stay for the next login.
  try {
    // Each closing has its own try, so a failure of this one, for instance when the server has
    // gone, does not prevent the next.
    if (FPairSession) FSessionsUtilisateurs->FermerSessionsInterlocuteur(FPairSession->GetIdentifiant(), FPairSession, {});
  } catch (const Exception&) {
  }
  try {
    FSessionsUtilisateurs->FermerSessionCourante();
  } catch (const Exception&) {
  }
  // Done even if a closing raised an Exception: with no current session,
  // DroitAdministrationServeur answers false at once.
  FSessionCourante->SetSessionCourante(nullptr);
  FPairSession = nullptr;
}

RefPtr<IInterface> TGestionServeurAdministre::GetService(const GUID& AGuid) {
  RefPtr<IInterface> service;
  // A null proxy counts as a missing service even if the lookup reported success, so callers may
  // use the result without testing it.
  if (!TryGetService(AGuid, service) || !service) throw Exception(SServiceNonRecense, GUIDToString(AGuid));
  return service;
}

void TGestionServeurAdministre::NotifierChangementEtat() {
  FAbonnes.Diffuser([this](IAbonneGestionServeurAdministre* abonne) { abonne->SurChangementEtat(this); });
}

// Chooses a first tab and never replaces one already chosen: it leaves at once when a tab is
// current or the server is inaccessible.
void TGestionServeurAdministre::SelectionnerOnglet(StringView AIdentifiant) {
  TCollectionAffichage* onglets = Affichages();
  if (!onglets || onglets->Courant() || EstInaccessible()) return;
  TOngletAS* onglet = onglets->GetItemFromID(AIdentifiant);
  // When the wanted tab is unknown or not selectable, the first selectable one in index order
  // takes its place. If there is none, no tab is chosen.
  if (!onglet || !onglet->Selectionnable()) {
    onglet = nullptr;
    for (int32_t i = 0; i < onglets->Nombre() && !onglet; ++i)
      if (onglets->GetItemFromIndex(i)->Selectionnable()) onglet = onglets->GetItemFromIndex(i);
  }
  if (!onglet) return;
  // While locked, the choice is just recorded in the collection; once unlocked, the display
  // control has to show the tab itself, which requires the entity to be on screen.
  if (FVerrouille)
    onglets->SetCourant(onglet);
  else if (EstAffichee())
    ControleAffichage()->AfficherOnglet(onglet->Identifiant(), false);
}

void TGestionServeurAdministre::ModifierLibelles() {
  if (!Deverrouiller()) return;
  // The screen edits copies. FNom and FDescriptif keep their values here, and MettreAJourLibelles
  // is the method that changes them and tells the subscribers.
  String nom = FNom, descriptif = FDescriptif;
  RefPtr<IEcransAdministration> ecrans = EcransAdministration();
  try {
    if (!ecrans->SaisirLibellesServeur(nom, descriptif)) return;
    GetService<IServiceAdministrationApplicatifServeur>()->AffecterLibelles(nom, descriptif);
    ForcerActualisationDifferee(true, 0, 0);
  } catch (const EAbort&) {
    // An abort is passed on without a message, unlike the other exceptions, which are shown to the
    // user.
    throw;
  } catch (const Exception& e) {
    ecrans->AfficherMessage(e.Message());
  }
}

void TGestionServeurAdministre::MettreAJourLibelles(const String& ANom, const String& ADescriptif) {
  if (ANom == FNom && ADescriptif == FDescriptif) return;
  // Both fields are set before the broadcast, so a subscriber that reads the entity sees the new
  // labels.
  FNom = ANom;
  FDescriptif = ADescriptif;
  FAbonnes.Diffuser([this](IAbonneGestionServeurAdministre* abonne) { abonne->SurModificationLibelles(this); });
}

// The order matters: refreshing stops and the tabs leave the screen before the server is stopped,
// so that the display does not keep working on a server that is going away.
void TGestionServeurAdministre::ArreterApplication() {
  try {
    SetActualisationActive(false);
    if (TCollectionAffichage* onglets = Affichages()) onglets->SetCourant(nullptr);
    if (EstAffichee()) {
      ControleAffichage()->Activer(false);
      ControleAffichage()->ReconstruireOnglets(Affichages());
    }
    if (FAttente) {
      RefPtr<TConditionAttenteTraitementDiffere> condition =
          New<TConditionAttenteTraitementDiffere>(GestionTraitementDiffere());
      // The condition bounds this wait: it is met at the latest 2000 ms after its construction
      // just above.
      FAttente->Attendre(condition.get(), 0);
    }
    GetService<IServiceAdministrationApplicatifServeur>()->StopperApplication();
    // Reached once the stop call has returned; if the service is missing or the call raises, the
    // console is not locked here.
    if (Verrouillage()) Verrouillage()->SetVerrouille(true);
  } catch (const std::exception&) {
  }
}

void TGestionServeurAdministre::AnnoncerDeverrouillage() {
  // A lock that can be told which entity is concerned is preferred; otherwise the general lock is
  // released. Without any lock nothing is announced.
  if (RefPtr<IVerrouillageAdminAS> verrou = QueryRef<IVerrouillageAdminAS>(Verrouillage()))
    verrou->VerrouillerEntite(this, false);
  else if (Verrouillage())
    Verrouillage()->SetVerrouille(false);
}

void TGestionServeurAdministre::MemoriserLogin(const TypeLoginChiffre& ALogin,
                                               const TypeMotDePasseChiffre& AMotDePasse) {
  FLoginMemorise = TypeLoginMemorise{ALogin, AMotDePasse};
}

bool TGestionServeurAdministre::ExtraireLoginMemorise(TypeLoginChiffre& ALogin, TypeMotDePasseChiffre& AMotDePasse) {
  if (!FLoginMemorise) return false;
  ALogin = FLoginMemorise->Login;
  AMotDePasse = FLoginMemorise->MotDePasse;
  // Forgotten before the values are checked, so a pair with an empty login or password is used up
  // as well, and the answer is then false although both parameters were written.
  FLoginMemorise.reset();
  return !ALogin.GetValeur().empty() && !AMotDePasse.GetValeur().empty();
}

// Replaces the current login by a new one made with the kept credentials. AIdentUtilisateur is
// written when the authentication succeeds and is otherwise left as it was. The credentials are
// not stored again here, so another reconnection needs a new MemoriserLogin.
void TGestionServeurAdministre::ReconnecterAvecLoginMemorise(uint32_t& AIdentUtilisateur, bool ANotifier) {
  TypeLoginChiffre login;
  TypeMotDePasseChiffre motDePasse;
  bool reussi = false;
  if (ExtraireLoginMemorise(login, motDePasse)) {
    // Refreshing is suspended while the old token and sessions are gone and the new ones are not
    // there yet. It resumes below after a success or a failure.
    SetActualisationActive(false);
    try {
      FMemorisationJeton->Oublier();
      FermerSessions();
      TypeResultatAuthentificationAS resultat;
      AuthentifierParMotDePasse(login, motDePasse, resultat);
      AIdentUtilisateur = resultat.IdentUtilisateur;
      if (ANotifier)
        FAbonnesLogin.Diffuser([&](IAbonneEvenementLoginServeurAdministre* abonne) {
          abonne->SurReussiteLogin(login, resultat.Jeton, resultat.IdentUtilisateur);
        });
      // Set last, so that an exception caught below, from the login or the steps after it, counts
      // as a failure and leads to the lock.
      reussi = true;
    } catch (const std::exception&) {
    }
    SetActualisationActive(true);
  }
  if (!reussi && Verrouillage()) Verrouillage()->AppliquerVerrouille(true);
}

TypeReponseAuthentificationASUtilisateur TGestionServeurAdministre::VerifierReponseServeurAS(IChiffreur* AVerificateur,
                                                                                          const TBytes& AReponse) {
  TypeReponseAuthentificationASUtilisateur reponse = VerifierReponseServeur(AVerificateur, AReponse);
  // The channel takes the secret as soon as the answer is checked, thus before both callers go on
  // to SeLoguer. An empty secret leaves the channel's cipher as it is.
  if (!reponse.SecretChiffrement.empty()) AffecterSecretCanal(reponse.SecretChiffrement);
  return reponse;
}

bool TGestionServeurAdministre::AuthentifierSansSaisie(TypeResultatAuthentificationAS& AResultat) {
  RefPtr<IServiceASAuthentification> service;
  // A server without the authentication service asks for no login: the answer is false, but
  // AResultat is untouched and no session is opened.
  if (!TryGetService(service)) return false;
  try {
    TBytes donneesOpaques;
    const TBytes reponse = service->AuthentificationNecessaire(false, donneesOpaques);
    // An empty answer means that the console was not recognised without credentials, so the user
    // must type them.
    if (reponse.empty()) return true;
    VerifierPairAvantAuthentification();
    RefPtr<IChiffreur> verificateur = CreerVerificateurCleConsole();
    const TypeReponseAuthentificationASUtilisateur lue = VerifierReponseServeurAS(verificateur.get(), reponse);
    MemoriserLogin(TypeLoginChiffre::Create(u""), TypeMotDePasseChiffre::Create(u""));
    TypeJetonLogin jeton{};
    String refus;
    if (!service->SeLoguer(donneesOpaques, jeton, refus)) {
      // A refusal is shown to the user, and the typed login remains possible.
      EcransAdministration()->AfficherInformation(refus, {});
      return true;
    }
    FMemorisationJeton->Memoriser(jeton);
    AResultat.IdentUtilisateur = lue.IdentUtilisateur;
    AResultat.NecessiteCreationSuperAdministrateur = lue.NecessiteCreationSuperAdministrateur;
    AResultat.Jeton = jeton;
    OuvrirSession(lue.IdentUtilisateur);
    return false;
  } catch (const std::exception&) {
    // Any failure falls back on the typed login instead of reaching the caller.
    return true;
  }
}

void TGestionServeurAdministre::AuthentifierParMotDePasse(const TypeLoginChiffre& ALogin,
                                                          const TypeMotDePasseChiffre& AMotDePasse,
                                                          TypeResultatAuthentificationAS& AResultat) {
  RefPtr<IServiceASAuthentification> service = GetService<IServiceASAuthentification>();
  VerifierPairAvantAuthentification();
  TBytes donneesOpaques = service->InitialiserLogin();
  // The server gives no challenge data while it refuses attempts, so the login ends before
  // anything about the user is sent.
  if (donneesOpaques.empty()) throw Exception(SAuthentificationTemporairementInterdite);
  const TypeReponseIdentificationUtilisateur identification =
      service->IdentifierUtilisateur(donneesOpaques, CreerReponseDefiIdentification(ALogin, donneesOpaques));
  // The fingerprint depends on the server's random value and on its comparison mode, so it can be
  // computed only after the identification step has answered.
  const TypeMotDePasseChiffre empreinte = EmpreinteDefiMotDePasse(
      AMotDePasse, identification.AleaPourEmpreinteMotDePasse, identification.ModeComparaisonMotDePasse);
  RefPtr<IChiffreur> verificateur =
      CreerVerificateurAuthentification(ALogin, identification.ModeComparaisonLogin, empreinte);
  // The verifier, made from the login and the fingerprint, enciphers the challenge data as proof
  // of the password. The same verifier must then read the server's answer.
  const TBytes reponse = service->AuthentifierUtilisateur(donneesOpaques, verificateur->Chiffrer(donneesOpaques));
  if (reponse.empty()) throw ESAEchecAuthentification();
  const TypeReponseAuthentificationASUtilisateur lue = VerifierReponseServeurAS(verificateur.get(), reponse);
  TypeJetonLogin jeton{};
  String refus;
  if (!service->SeLoguer(donneesOpaques, jeton, refus)) throw ESAEchecAuthentification(refus);
  FMemorisationJeton->Memoriser(jeton);
  // The result is filled after the last step that can be refused, so a failed login leaves the
  // caller's AResultat unchanged.
  AResultat.IdentUtilisateur = lue.IdentUtilisateur;
  AResultat.NecessiteCreationSuperAdministrateur = lue.NecessiteCreationSuperAdministrateur;
  AResultat.Jeton = jeton;
  OuvrirSession(lue.IdentUtilisateur);
}

bool TGestionServeurAdministre::DemanderCreationSuperAdministrateur(TypeLoginChiffre& ALogin) {
  RefPtr<IServiceASGestionUtilisateurs> service = GetService<IServiceASGestionUtilisateurs>();
  int32_t tailleMin = 0;
  TypeOptionsGenerationMotDePasse options{};
  // The minimum length and the generation options come from the server and are handed to the input
  // screen for each attempt.
  service->RecupererOptionsGenerationMotDePasse(tailleMin, options);
  RefPtr<IEcransAdministration> ecrans = EcransAdministration();
  // Asks again until the server accepts the account or the user cancels. The inputs are declared
  // inside the loop, so each attempt starts blank after a refusal.
  for (;;) {
    String nom, prenom;
    TypeLoginChiffre login;
    TypeMotDePasseChiffre motDePasse;
    if (!ecrans->SaisirPremierSuperAdministrateur(LoadResString(SCreationSuperAdministrateur),
                                                  LoadResString(STexteCreationSuperAdministrateur), tailleMin, options,
                                                  FInformationApplication.get(), nom, prenom, login, motDePasse))
      return false;
    try {
      service->CreerPremierSuperAdministrateur(nom, prenom, login, motDePasse);
      // Kept so that ReconnecterAvecLoginMemorise can log in with the new account without asking
      // for the password again.
      MemoriserLogin(login, motDePasse);
      ALogin = login;
      return true;
    } catch (const EAbort&) {
      throw;
    } catch (const Exception& e) {
      ecrans->AfficherMessage(e.Message());
    }
  }
}

void TGestionServeurAdministre::OuvrirSession(uint32_t AIdentUtilisateur) {
  try {
    RefPtr<IInterlocuteur> pair = GetInterlocuteur(0x100);
    const GUID idPair = pair ? pair->GetIdentifiant() : GUID{};
    // Stored before the session is created, so FermerSessions can still close what belongs to this
    // peer if the creation fails halfway. The peer may be null; an empty identifier is passed
    // then.
    FPairSession = pair;
    FSessionsUtilisateurs->CreerSessionClientExecutable(
        FInformationConsole ? FInformationConsole->GetProduit() : TypeProduitNorvane{},
        FInformationConsole ? FInformationConsole->GetGenreApplication() : GANV_Indefini,
        FInformationConsole ? FInformationConsole->GetVersion() : TypeVersion{}, ComputerName(), !FEstLocal, GUID{},
        true, NewGUID(), idPair, pair, DemandeAdmin, AutoriseModif, 0, AIdentUtilisateur, PL_Norvane,
        ML_ModeAdministratif, true);
  } catch (const Exception&) {
    // No filler knows this user here: the session grants nothing.
  }
}

// The right is read from the session on each call and not cached. It is false without a session,
// without the extension or without the right itself, hence also after a lock.
bool TGestionServeurAdministre::DroitAdministrationServeur() {
  RefPtr<ISessionUtilisateur> session = FSessionCourante->GetSessionCourante();
  if (!session) return false;
  RefPtr<IDroitAdministrationServeur> droit = ExtensionSession<IDroitAdministrationServeur>(session.get());
  return droit && droit->Droit4();
}

// ---------------------------------------------------------------------------

TGestionActualisationMoteurAffichage::TGestionActualisationMoteurAffichage(TEntiteAdministrable* AEntite)
    : TAvecInterfaces(false), FEntite(AEntite) {}

void TGestionActualisationMoteurAffichage::Actualiser() {
  if (!FEntite->EstAffichee() || !FEntite->Affichages()) return;
  // The bar is rebuilt only if Update reports a change, which spares a displayed entity a rebuild
  // at each refresh.
  if (FEntite->Affichages()->Update()) FEntite->ControleAffichage()->ReconstruireOnglets(FEntite->Affichages());
}

// The limit is fixed here and not when the wait starts, so the condition should be made just
// before waiting. Made at tick 10000, it is not met by time at 11999 and is met at 12000.
TConditionAttenteTraitementDiffere::TConditionAttenteTraitementDiffere(RefPtr<IGestionTraitementDiffere> AGestion)
    : TAvecInterfaces(true), FGestion(std::move(AGestion)), FLimite(TickCountMs() + 2000) {}

bool TConditionAttenteTraitementDiffere::EstRemplie(bool AInterrompu, bool) {
  // The result is latched: once met, the condition stays met even if the pending treatment has
  // been handled since. Without a manager, only the interruption and the time limit count.
  if (!FFini) FFini = AInterrompu || (FGestion && FGestion->EnAttente()) || TickCountMs() >= FLimite;
  return FFini;
}

void TTraitementDiffereDeverrouillerGestionServeurAdministre::Executer() {
  // Tested before Entite is used, because the entity may have disappeared between the request and
  // this run.
  if (!EntiteConnue()) return;
  TEntiteAdministrable* entite = Entite();
  // The situation may have changed while the treatment waited: nothing is asked if the entity is
  // already unlocked, is no longer displayed or unlocks without a login.
  if (!entite->Verrouille() || !entite->EstAffichee() || entite->DeverrouillageSansLogin()) return;
  if (EcransAdministration()->FenetrePrincipaleMinimisee()) return;
  // The screens are told here as well, as the padlock's click does for
  // itself (a lock that only follows the active entity sees no change once
  // the entity has cleared its own flag), so that the tab shows its content.
  if (entite->Deverrouiller() && entite->Verrouillage()) entite->Verrouillage()->AppliquerVerrouille(false);
}
