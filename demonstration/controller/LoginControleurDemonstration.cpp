// The console's login to the demonstration server as its controller
// (LoginControleurDemonstration.h).
#include "demonstration/controller/LoginControleurDemonstration.h"

#include "communication/security/Chiffreur.h"
#include "communication/security/ClesParDefaut.h"
#include "platform/core/Exception.h"
#include "platform/core/Guid.h"
#include "userbase/login/ReponsesDefiLogin.h"
#include "userbase/secrets/ChiffreursDefiLogin.h"
#include "userbase/secrets/Type_SecretAuthentification.h"

namespace {

// The opaque data grow by one part per step, and each step checks the length it expects: 16 bytes
// enter IdentifierUtilisateur, 20 enter AuthentifierUtilisateur, 21 enter SeLoguer. Changing a
// size here changes what the three steps accept.
constexpr size_t kTailleDefiControleur = 16;
// The challenge, then the record's number.
constexpr size_t kTailleIdentifieControleur = kTailleDefiControleur + 4;

// Any other request gives NonAutorise rather than an error.
TypeStatutConnexion StatutAccordeControleur(TypeStatutConnexion ADemande) {
  switch (ADemande) {
    case DemandeModif: return AutoriseModif;
    case DemandeModifRestreinte: return AutoriseModifRestreinte;
    case DemandeConsult: return AutoriseConsult;
    default: return NonAutorise;
  }
}

// Reads the number low byte first, as IdentifierUtilisateur writes it: bytes 2C 01 00 00 after the
// challenge give 300. The data must hold at least 20 bytes; the callers check the length before
// calling.
uint32_t LireNumeroControleur(const TBytes& ADonnees) {
  uint32_t numero = 0;
  for (int i = 0; i < 4; ++i) numero |= static_cast<uint32_t>(ADonnees[kTailleDefiControleur + i]) << (8 * i);
  return numero;
}

}  // namespace

// Both references are kept, so the server state and the base must outlive this service. The
// server's interlocutor must already be set, since its proxy list is read here.
TServiceLoginControleurDemonstration::TServiceLoginControleurDemonstration(TEtatServeurDemonstration& AServeur,
                                                                           TServicesBaseDemonstration& ABase)
    : TAvecInterfaces(AServeur.Interlocuteur->GetListeProxies()), FServeur(AServeur), FBase(ABase) {}

void TServiceLoginControleurDemonstration::DefinirProxies() {
  AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceLoginNorvane>()));
}

TBytes TServiceLoginControleurDemonstration::OctetsAleatoires(size_t ANombre) {
  TBytes octets;
  while (octets.size() < ANombre) {
    const GUID g = NewGUID();
    const auto* p = reinterpret_cast<const uint8_t*>(&g);
    octets.insert(octets.end(), p, p + sizeof g);
  }
  octets.resize(ANombre);
  return octets;
}

String TServiceLoginControleurDemonstration::LibelleConnexion(StringView AQuoi, const GUID& ASource) const {
  // Through the data server's endpoint, a login to the data server; through
  // the controller's (or a process that is the controller alone), to the controller.
  bool serveurDonnees = false;
  // The first step of the route that is a known console endpoint decides, and later ones are
  // ignored. When none matches, the label names the controller.
  for (const TypeInfoEtapeItineraire& etape : FServeur.Interlocuteur->GetItineraire(ASource)) {
    auto point = FServeur.PointsTcpDesConsoles.find(etape.IDInterlocuteur);
    if (etape.EstInterlocuteur && point != FServeur.PointsTcpDesConsoles.end()) {
      serveurDonnees = point->second == GANV_ServeurDonnees;
      break;
    }
  }
  return String(AQuoi) + (serveurDonnees ? u" au serveur de données" : u" au contrôleur");
}

// The key of FConsoles and of the server's LoguesControleur. It belongs to the request being
// served, so the methods that use it have a meaning only during one.
GUID TServiceLoginControleurDemonstration::Source() const {
  return FServeur.Interlocuteur->GetIdSourceRequeteEnCours();
}

TServiceLoginControleurDemonstration::TypeLoginConsole& TServiceLoginControleurDemonstration::Console(
    const TBytes& ADonnees, size_t ATaille) {
  // The length is compared before the first 16 bytes are copied, so short data never cause a read
  // past their end. A console that has not called InitialiserLogin, a wrong length and an outdated
  // challenge all end in the same exception.
  auto it = FConsoles.find(Source());
  if (it == FConsoles.end() || ADonnees.size() != ATaille ||
      TBytes(ADonnees.begin(), ADonnees.begin() + kTailleDefiControleur) != it->second.Defi)
    throw Exception(u"Données de login inconnues.");
  return it->second;
}

// The switch waits for the answer to leave because the console still expects that answer under the
// old key. The source and the key are captured by value: the lambda runs when the request is over
// and the caller's key may be gone.
void TServiceLoginControleurDemonstration::ChangerCleApresReponse(const TBytes& ACle) {
  TInterlocuteurServiceCommunication* interlocuteur = FServeur.Interlocuteur;
  const GUID source = Source();
  if (!interlocuteur->ExecuterApresReponse([interlocuteur, source, ACle] {
        TInterlocuteurServiceCommunication::AffecterChiffrementCanalVers(interlocuteur, source, ACle);
      }))
    throw Exception(u"Aucune requête n'est servie.");
}

// Null for an unknown record, a deactivated user or one without a password. The base is consulted
// at each call, so a user deactivated between two login steps is refused at the next one.
const TypeUtilisateurBaseDemonstration* TServiceLoginControleurDemonstration::UtilisateurAdmis(uint32_t ANumero) const {
  const TypeUtilisateurBaseDemonstration* u = FBase.Base().Utilisateur(ANumero);
  if (!u || u->Desactive || u->Empreinte.FValeurChiffree.empty()) return nullptr;
  return u;
}

// Goes from the console to its token, then from the token to the record number. Two consoles can
// share a token through a relogin: when one logs out, SeDeloguer erases the token and the other
// gets 0 here as well.
uint32_t TServiceLoginControleurDemonstration::UtilisateurLogue() {
  auto it = FConsoles.find(Source());
  if (it == FConsoles.end() || it->second.Jeton == TypeJetonLogin{}) return 0;
  auto jeton = FJetons.find(it->second.Jeton);
  // A user deleted since its login acts no more.
  return jeton != FJetons.end() && FBase.Base().Utilisateur(jeton->second) ? jeton->second : 0;
}

// Checks the length, 21 bytes, before copying the challenge. Unlike Console it returns false
// instead of raising, which lets SeLoguer answer with a result code.
bool TServiceLoginControleurDemonstration::Authentifie(const TBytes& ADonneesOpaques) {
  auto it = FConsoles.find(Source());
  return it != FConsoles.end() && it->second.Authentifie && ADonneesOpaques.size() == kTailleIdentifieControleur + 1 &&
         TBytes(ADonneesOpaques.begin(), ADonneesOpaques.begin() + kTailleDefiControleur) == it->second.Defi;
}

TBytes TServiceLoginControleurDemonstration::InitialiserLogin(TypeGenreApplicationNorvane, TypeProduitNorvane,
                                                              TypeModeDeLogin, TypeMethodeDeLogin, const String&,
                                                              TypeGenreBaseDemandee, const String&, uint32_t) {
  // The entry is created on a console's first call. A new challenge makes the opaque data of an
  // earlier attempt useless and clears the authenticated mark, but the token stays: a console
  // already logged in remains so until SeLoguer replaces it.
  TypeLoginConsole& console = FConsoles[Source()];
  console.Defi = OctetsAleatoires(kTailleDefiControleur);
  console.Authentifie = false;
  return console.Defi;
}

TypeReponseIdentificationUtilisateurLoginNorvane TServiceLoginControleurDemonstration::IdentifierUtilisateur(
    TBytes& ADonneesOpaquesLogin, const TBytes& AReponse) {
  TypeLoginConsole& console = Console(ADonneesOpaquesLogin, kTailleDefiControleur);
  TypeReponseIdentificationUtilisateurLoginNorvane reponse;
  uint32_t numero = 0;
  // The answer carries the login only in enciphered form, so it cannot be looked up: it is tried
  // against each admitted user until one matches.
  for (const TypeUtilisateurBaseDemonstration& u : FBase.Base().Utilisateurs) {
    if (!UtilisateurAdmis(u.Numero)) continue;
    if (EstReponseDefiIdentification(TypeLoginChiffre::Create(u.Login), console.Defi, AReponse)) {
      numero = u.Numero;
      reponse.AleaPourEmpreinteMotDePasse = u.Alea.GetHexa();
      break;
    }
  }
  // An unknown login goes on with a made-up alea, so that nothing tells it apart.
  if (numero == 0) reponse.AleaPourEmpreinteMotDePasse = TypeSecretAuthentification::NouvelAlea().GetHexa();
  // The data go back to the console 4 bytes longer, 20 in all, low byte first: user 300 adds 2C 01
  // 00 00, and no match adds four zeros.
  for (int i = 0; i < 4; ++i) ADonneesOpaquesLogin.push_back(static_cast<uint8_t>(numero >> (8 * i)));
  return reponse;
}

// An empty result means refused; data that do not fit the console's challenge raise an exception
// instead.
TBytes TServiceLoginControleurDemonstration::AuthentifierUtilisateur(TBytes& ADonneesOpaquesLogin,
                                                                     const TBytes& AReponse) {
  Console(ADonneesOpaquesLogin, kTailleIdentifieControleur);
  const TypeUtilisateurBaseDemonstration* u = UtilisateurAdmis(LireNumeroControleur(ADonneesOpaquesLogin));
  // A refused login leaves its trace (the login typed is never written
  // when it is nobody's: it may be a password typed in the wrong field).
  if (!u) {
    FServeur.Consigner(LibelleConnexion(u"Connexion refusée", Source()) + u" : identifiant inconnu");
    return {};
  }
  // The verifier is built from the login and the stored Empreinte, so the password itself is not
  // needed here.
  RefPtr<IChiffreur> verificateur =
      CreerChiffreurAuthentification(TypeLoginChiffre::Create(u->Login), TCompareOptions{}, u->Empreinte);
  TBytes clair;
  // The right password is shown by an answer that deciphers to exactly these 20 bytes, challenge
  // and number. The comparison must therefore come before RepondreAuthentification appends its
  // byte.
  if (!verificateur->TryDechiffrer(AReponse, clair) || clair != ADonneesOpaquesLogin) {
    FServeur.Consigner(LibelleConnexion(u"Connexion refusée", Source()) + u" (mot de passe incorrect) : " + u->Login);
    return {};
  }
  return RepondreAuthentification(*verificateur, FBase.NumeroBaseUtilisateur(u->Numero), ADonneesOpaquesLogin);
}

TBytes TServiceLoginControleurDemonstration::RepondreAuthentification(IChiffreur& AVerificateur, uint32_t AIdent,
                                                                      TBytes& ADonneesOpaquesLogin) {
  // Brings the data to the 21 bytes that Authentifie requires; the mark below is its other
  // condition.
  ADonneesOpaquesLogin.push_back(1);
  FConsoles[Source()].Authentifie = true;
  const TBytes secret = OctetsAleatoires(32);
  // 37 bytes before enciphering: the user kind 0, the number on 4 bytes low byte first, then the
  // 32 bytes of the secret. For number 300 the answer starts with 00 2C 01 00 00.
  TBytes reponse = {0};
  for (int i = 0; i < 4; ++i) reponse.push_back(static_cast<uint8_t>(AIdent >> (8 * i)));
  reponse.insert(reponse.end(), secret.begin(), secret.end());
  // The answer leaves under the channel's current key; the secret takes over after it.
  ChangerCleApresReponse(secret);
  // Enciphered with the verifier that has just checked the password, because the new channel
  // secret travels inside.
  return AVerificateur.Chiffrer(reponse);
}

TypeResultatReponseLogin TServiceLoginControleurDemonstration::SeLoguer(
    TypeStatutConnexion AStatutDemande, TypeDemandeJeton, const TypeJetonLogin& AJetonRelogin,
    const TypeMotDePasseChiffre&, const std::vector<TypeMotDePasseChiffre>&, const TypeMotDePasseChiffre&,
    const TBytes& ADonneesOpaques, TypeStatutConnexion& AStatutObtenu, bool& ARetrogradeEnConsult,
    TypeJetonLogin& AJetonObtenu, TypeInfosIHMSecurisationCompte& AInfosIHMSecurisationCompte) {
  if (!Authentifie(ADonneesOpaques)) return RRL_MotDePasseIncorrect;
  const uint32_t numero = LireNumeroControleur(ADonneesOpaques);
  // Looked up again, since the user may have been deactivated or deleted after authenticating.
  if (!UtilisateurAdmis(numero)) return RRL_MotDePasseIncorrect;
  // An empty token asks for a new session. Tokens stay in FJetons until SeDeloguer erases them, so
  // a console that comes back under another source can still name its own.
  if (AJetonRelogin != TypeJetonLogin{}) {
    // A relogin keeps the session of the token it names, which must be this user's.
    auto jeton = FJetons.find(AJetonRelogin);
    if (jeton == FJetons.end() || jeton->second != numero) return RRL_ConnexionRefusee;
    AJetonObtenu = AJetonRelogin;
  } else {
    AJetonObtenu = NewGUID();
    FJetons[AJetonObtenu] = numero;
  }
  // From here on UtilisateurLogue finds the user for this console's requests.
  FConsoles[Source()].Jeton = AJetonObtenu;
  // Its copy of the base follows the changes: the modification commands go to it.
  FServeur.LoguesControleur[Source()] = true;
  // The status follows the request alone, DemandeConsult giving AutoriseConsult for instance;
  // nothing is downgraded, hence the false below.
  AStatutObtenu = StatutAccordeControleur(AStatutDemande);
  ARetrogradeEnConsult = false;
  AInfosIHMSecurisationCompte = TypeInfosIHMSecurisationCompte{};
  AInfosIHMSecurisationCompte.Infos.FJetonReconnexionDoubleAuth = TypeMotDePasseChiffre::Create(
      GUIDToString(NewGUID()));
  if (const TypeUtilisateurBaseDemonstration* u = FBase.Base().Utilisateur(numero))
    FServeur.Consigner(LibelleConnexion(u"Connexion", Source()) + u" : " + u->Login);
  return RRL_LoginOk;
}

void TServiceLoginControleurDemonstration::SeDeloguer(const GUID& AIdSession) {
  auto it = FConsoles.find(Source());
  // A console can close only the session it holds itself; naming another one raises and changes
  // nothing.
  if (it == FConsoles.end() || it->second.Jeton != AIdSession) throw Exception(u"Session inconnue.");
  FJetons.erase(AIdSession);
  // The challenge goes with the entry, so a new login has to begin again with InitialiserLogin.
  FConsoles.erase(it);
  FServeur.LoguesControleur.erase(Source());
  // Back to the key of channels without a secret once the answer has left.
  ChangerCleApresReponse(CleCanalParDefaut());
}

void TServiceLoginControleurDemonstration::GetJetonLogin(TypeGenreSession, TypeProduitNorvane,
                                                         TypeGenreApplicationNorvane, const TypeVersion&,
                                                         TypeStatutConnexion, TypeStatutConnexion, uint8_t, uint32_t,
                                                         TypeProtocoleLogin, TypeModeDeLogin, bool, bool,
                                                         const String&, TypeJetonLogin& AJetonLogin) {
  if (!UtilisateurLogue()) throw Exception(u"Authentification nécessaire.");
  // This token is not recorded in FJetons, so SeLoguer would answer RRL_ConnexionRefusee if it
  // were named for a relogin.
  AJetonLogin = NewGUID();
}

void TServiceLoginControleurDemonstration::MemoriserInfosLoginService(const String&, const TypeLoginChiffre&,
                                                                      const TypeMotDePasseChiffre&) {
  // Nothing of the information received is kept; the call only requires a logged-in console.
  if (!UtilisateurLogue()) throw Exception(u"Authentification nécessaire.");
}

RefPtr<TServiceLoginControleurDemonstration> ServirLoginControleurDemonstration(TEtatServeurDemonstration& AServeur,
                                                                                TServicesBaseDemonstration& ABase) {
  RecenserInterfaceDistante<IServiceLoginNorvane>();
  RefPtr<TServiceLoginControleurDemonstration> login = New<TServiceLoginControleurDemonstration>(AServeur, ABase);
  TServiceLoginControleurDemonstration* service = login.get();
  // The base receives a plain pointer, which does not keep the service alive: the returned
  // reference must be held for as long as the base may ask who is acting.
  ABase.ActeurParAutreLogin([service] { return service->UtilisateurLogue(); });
  return login;
}
