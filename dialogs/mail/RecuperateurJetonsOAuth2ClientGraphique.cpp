/*
 * Obtains OAuth 2 tokens by the authorization code grant through a relay gateway, by the device
 * grant, or by refreshing existing ones. The two interactive paths prepare a polling request, hand
 * it to a modal dialog together with the HTTP client to use, and go on with the reply that the
 * dialog collected. All three paths end in InterpreterReponse, which checks the token reply and
 * fills the caller's outputs. Refused or malformed replies raise exceptions, whereas a dialog
 * closed without success returns normally with ARecuperationOk false.
 */
#include "dialogs/mail/RecuperateurJetonsOAuth2ClientGraphique.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "dialogs/mail/FicheLancementAuthNavigateur.h"
#include "dialogs/mail/OutilsJetonsOAuth.h"
#include "foundation/diagnostics/Traces.h"
#include "foundation/texts/Horloges.h"
#include "foundation/translation/ModulesRessources.h"
#include "internet/http/Type_UrlDecomposee.h"
#include "internet/mail/OutilsAdresseMail.h"
#include "platform/forms/Forms.h"
#include "serialisation/documents/JSONUtilitaire.h"

namespace {

// "prefix" + the form-encoded value, or nothing for an empty value.
String PartieFormulaire(StringView APrefixe, StringView AValeur) {
  // The prefix carries its own "&", so leaving out an empty value leaves no stray separator or
  // nameless item in the body.
  if (AValeur.empty()) return String();
  return String(APrefixe) + EncoderValeurFormulaire(AValeur);
}

TBytes OctetsUtf8(StringView ATexte) {
  const std::string s = ToUtf8(ATexte);
  return TBytes(s.begin(), s.end());
}

String TexteUtf8(const TBytes& AOctets) { return FromUtf8(std::string(AOctets.begin(), AOctets.end())); }

// What is kept of a reply once its request object is gone: status code, status text, media type
// and raw body.
struct TypeReponseOAuth {
  String Statut, StrStatut, TypeContenu;
  TBytes Corps;
};

// Sends one POST and returns the reply whatever its status; each caller decides whether to test
// it. Host and port come from AClient, while AUrl contributes only the https choice, so both must
// describe the same endpoint.
TypeReponseOAuth EnvoyerOAuth(TClientHttp* AClient, IAttente* AAttente, const TypeUrlDecomposee& AUrl,
                              StringView AChemin, StringView AEntete, const TBytes& ACorps) {
  TRequeteHttp requete(AClient, AAttente, u"POST", AChemin, AUrl.Https, false, u"HTTP/1.1");
  requete.Executer(ACorps, AEntete);
  return {requete.StatutReponse(), requete.StrStatutReponse(), requete.TypeMimeReponse(), requete.Reponse()};
}

// The server's body is appended to the message because OAuth servers usually explain a refusal
// there.
[[noreturn]] void LeverRejet(StringView AStatut, StringView AStrStatut, const TBytes& ACorps) {
  throw Exception(Format(LoadResString(SRejetDemandeJeton), {String(AStatut), String(AStrStatut)}) + u"\r\n" +
                  TexteUtf8(ACorps));
}

void VerifierTypeJson(StringView ATypeContenu) {
  // A prefix test, so that parameters after the type, as in "application/json; charset=utf-8", are
  // accepted.
  if (!String(ATypeContenu).starts_with(u"application/json"))
    throw Exception(Format(LoadResString(STypeMediaInattendu), {String(ATypeContenu), String(u"application/json")}));
}

// A member's text (a string's or a number's); raises the missing-member message.
String MembreRequis(const TJSONValue* AObjet, StringView ANom, StringView ANomAutre, const TBytes& ACorps) {
  const TJSONValue* v = AObjet ? AObjet->Membre(ANom) : nullptr;
  // The second name is tried only when the first is absent, not when the first has an unusable
  // type. The error below names ANom in both cases.
  if (!v && AObjet && !ANomAutre.empty()) v = AObjet->Membre(ANomAutre);
  // Numbers are accepted beside strings because servers send durations such as expires_in in
  // either form. A null AObjet is reported like a missing member.
  if (!v || (v->Type() != TJSONValue::jsTexte && v->Type() != TJSONValue::jsNombre))
    throw Exception(Format(LoadResString(SParametreAbsentReponse), {String(ANom)}) + u"\r\n" + TexteUtf8(ACorps));
  return v->Valeur();
}

String MembreOptionnel(const TJSONValue* AObjet, StringView ANom, StringView ANomAutre) {
  const TJSONValue* v = AObjet ? AObjet->Membre(ANom) : nullptr;
  if (!v && AObjet) v = AObjet->Membre(ANomAutre);
  // A member of another type, such as null or an object, is treated as absent and gives an empty
  // text instead of an error.
  if (!v || (v->Type() != TJSONValue::jsTexte && v->Type() != TJSONValue::jsNombre)) return String();
  return v->Valeur();
}

// Accepts plain decimal digits only: "3600" gives 3600, while "-5", "3600.0" and the empty text
// are refused. AValeur is left untouched on refusal.
bool TryEntier(StringView ATexte, int64_t& AValeur) {
  // Eighteen digits reach at most 999999999999999999, which is below the int64_t limit of about
  // 9.22e18, so the loop needs no overflow test.
  if (ATexte.empty() || ATexte.size() > 18) return false;
  int64_t v = 0;
  for (char16_t c : ATexte) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  AValeur = v;
  return true;
}

// The strict form of TryEntier, for values without a fallback: it raises EConvertError where the
// other returns false.
int64_t Entier(StringView ATexte) {
  int64_t v = 0;
  if (!TryEntier(ATexte, v)) throw EConvertError(Format(LoadResString(SInvalidInteger), {String(ATexte)}));
  return v;
}

// The first item of a "&"-separated text that begins with APrefixe (letter case kept).
bool TrouverItem(StringView ATexte, StringView APrefixe, String& AItem) {
  size_t debut = 0;
  // Equality is allowed so that an empty last item is looked at too; the next start is then past
  // the end and the loop stops. In "state=x&code=ab", a search for "code=" skips the first item,
  // restarts at 8 and returns "code=ab", name included.
  while (debut <= ATexte.size()) {
    size_t fin = ATexte.find(u'&', debut);
    if (fin == StringView::npos) fin = ATexte.size();
    const StringView item = ATexte.substr(debut, fin - debut);
    if (item.starts_with(APrefixe)) {
      AItem = String(item);
      return true;
    }
    debut = fin + 1;
  }
  return false;
}

// The client of an endpoint; the other one when host and port are the same.
std::unique_ptr<TClientHttp> NouveauClient(TSessionClientsHttp* ASession, const TypeUrlDecomposee& AUrl) {
  // The callers compare host and port themselves and ask for a new client only when one of them
  // differs. The caller owns the result.
  return std::make_unique<TClientHttp>(ASession, AUrl.NomServeur, AUrl.PortTcp);
}

}  // namespace

// Only stores the settings. The endpoint addresses are parsed at each request for tokens, so a
// malformed one does not show here.
TRecuperateurJetonsOAuth2ClientGraphique::TRecuperateurJetonsOAuth2ClientGraphique(
    IAttente* AAttente, TSessionClientsHttp* ASessionHttp, TypeScenarioOAuth AScenario, StringView AUrlPasserelle,
    StringView APointTermAutorisation, StringView APointTermPeripherique, StringView APointTermJeton,
    const TypeLoginChiffre& AIdClient, const TypeMotDePasseChiffre& ASecretClient, StringView AEtendue,
    StringView ALoginHint, bool AAvecPkce, StringView AHtmlExplications)
    : FAttente(AAttente),
      FSessionHttp(ASessionHttp),
      FScenario(AScenario),
      FUrlPasserelle(AUrlPasserelle),
      FPointTermAutorisation(APointTermAutorisation),
      FPointTermPeripherique(APointTermPeripherique),
      FPointTermJeton(APointTermJeton),
      FIdClient(AIdClient),
      FSecretClient(ASecretClient),
      FEtendue(AEtendue),
      FLoginHint(ALoginHint),
      FAvecPKCE(AAvecPkce),
      FHtmlExplications(AHtmlExplications) {}

// Registers the authorization address with the gateway (/init), lets the dialog poll /pull while
// the user signs in through the browser, then exchanges the returned code at the token endpoint.
// The order is fixed: /pull needs the code that /init returns, and the exchange needs the one that
// /pull brings back.
void TRecuperateurJetonsOAuth2ClientGraphique::DemanderJetonsCodeGrant(
    forms::TCustomForm* AOwnerForm, TCustomTraceur* ATraceur, bool& ARecuperationOk, bool& AAvecJetons,
    TypeMotDePasseChiffre& AJetonAcces, TypeMotDePasseChiffre& AJetonActualisation, int64_t& AExpirationJetonAcces) {
  ARecuperationOk = false;
  const TypeUrlDecomposee passerelle = TypeUrlDecomposee::Create(FUrlPasserelle);
  const TypeUrlDecomposee jeton = TypeUrlDecomposee::Create(FPointTermJeton);

  const String idClient = FIdClient.GetValeur();
  const String partieClient = PartieFormulaire(u"&client_id=", idClient);
  const String partieSecret = PartieFormulaire(u"&client_secret=", FSecretClient.GetValeur());
  // This same part goes into the authorization address and the token request. OAuth requires the
  // two redirect addresses to be identical, so they must not be built separately.
  const String partieRedirection = PartieFormulaire(u"&redirect_uri=", FUrlPasserelle + u"/callback");
  const String partieEtendue = PartieFormulaire(u"&scope=", FEtendue);
  const String partieLogin = PartieFormulaire(u"&login_hint=", FLoginHint);

  // Holds the whole item and not just the value: 10 random bytes give 14 characters after
  // "state=". The same string serves in the address, as the gateway's callback parameter and in
  // the comparison of the answer. Its base64url alphabet needs no form encoding.
  const String etat = u"state=" + GenererAleatoireBase64Url(10);
  String partieDefi, partieVerificateur;
  if (FAvecPKCE) {
    // The verifier stays in this method until the token request, while the address shows only its
    // SHA-256 challenge; the server can thus match the two requests. Without PKCE both parts stay
    // empty and add nothing.
    const String verificateur = GenererAleatoireBase64Url(10);
    partieDefi = u"&code_challenge_method=S256&code_challenge=" + CalculerDefiPkce(verificateur);
    partieVerificateur = u"&code_verifier=" + verificateur;
  }
  // An endpoint that already has a query, such as "/auth?p=1", is continued with "&"; a plain
  // "/auth" gets "?".
  const String adresse = FPointTermAutorisation + (FPointTermAutorisation.find(u'?') != String::npos ? u"&" : u"?") +
                         u"response_type=code" + partieClient + partieRedirection + partieEtendue + u"&" + etat +
                         partieDefi + partieLogin;
  FDernierEtat = etat;
  FDerniereAdresseAutorisation = adresse;
  // Computed over exactly the address and state sent in /init, and repeated in /pull and /cancel.
  // Any change to the address must come before this line.
  const String controle = CalculerControlePasserelle(adresse, etat);

  TClientHttp clientPasserelle(FSessionHttp, passerelle.NomServeur, passerelle.PortTcp);
  auto init = TJSONValue::Objet();
  init->AjouterMembre(u"urlredirect", TJSONValue::Texte(adresse));
  init->AjouterMembre(u"paramcallback", TJSONValue::Texte(etat));
  init->AjouterMembre(u"control", TJSONValue::Texte(controle));
  const TypeReponseOAuth reponseInit =
      EnvoyerOAuth(&clientPasserelle, FAttente.get(), passerelle, passerelle.ParamUrl + u"/init", kEnteteJsonPasserelle,
                   OctetsUtf8(init->ToJSON()));
  if (reponseInit.Statut != u"200") LeverRejet(reponseInit.Statut, reponseInit.StrStatut, reponseInit.Corps);
  // The whole body of the /init reply is the gateway's code, as plain text and not JSON. It goes
  // into the address given to the dialog and into the bodies of /pull and /cancel.
  const String codePasserelle = TexteUtf8(reponseInit.Corps);

  auto pull = TJSONValue::Objet();
  pull->AjouterMembre(u"code", TJSONValue::Texte(codePasserelle));
  pull->AjouterMembre(u"control", TJSONValue::Texte(controle));
  const TBytes corpsPull = OctetsUtf8(pull->ToJSON());

  TBytes derniereReponse;
  bool ok = false;
  {
    // The dialog works with clientPasserelle by pointer. The enclosing block destroys it before
    // that client sends another request, so its reply is copied out first.
    auto dlg = std::make_unique<TFicheLancementAuthNavigateur>(
        AOwnerForm, codePasserelle, FUrlPasserelle + u"?code=" + codePasserelle, &clientPasserelle, FAttente.get(),
        passerelle.ParamUrl + u"/pull", passerelle.Https, kEnteteJsonPasserelle, corpsPull, kPeriodePollingOAuthMs,
        ATraceur, FHtmlExplications);
    // An optional hook, called before ShowModal because that call returns only once the dialog has
    // closed.
    if (SurDialogueAttente) SurDialogueAttente(dlg.get());
    ok = dlg->ShowModal() == forms::mrOk;
    derniereReponse = dlg->Reponse();
  }
  // Giving up is not an error: the gateway is told with the same body as for /pull, a failure of
  // that call is swallowed, and the method returns with ARecuperationOk still false.
  if (!ok) {
    try {
      EnvoyerOAuth(&clientPasserelle, FAttente.get(), passerelle, passerelle.ParamUrl + u"/cancel",
                   kEnteteJsonPasserelle, corpsPull);
    } catch (const Exception&) {
      // The gateway forgets the pending authorization by itself in time.
    }
    return;
  }

  const String retour = TexteUtf8(derniereReponse);
  String partieCode;
  if (!TrouverItem(retour, u"code=", partieCode)) throw Exception(LoadResString(SCodeAutorisationAbsent));
  // The answer must belong to this request: the state comes back unchanged.
  String etatRecu;
  if (!TrouverItem(retour, u"state=", etatRecu) || etatRecu != etat)
    throw Exception(LoadResString(SEtatAutorisationDifferent));
  // The item is forwarded as received, still in its encoded form. Encoding it again would turn
  // "%2F" into "%252F" and the server would not know the code.
  partieCode = u"&" + partieCode;

  const String corps = u"grant_type=authorization_code" + partieClient + partieSecret + partieRedirection + partieCode +
                       partieVerificateur;
  std::unique_ptr<TClientHttp> clientJeton;
  TClientHttp* client = &clientPasserelle;
  // The gateway's client can serve the token request only if host and port both match; otherwise
  // clientJeton owns a second one until the method ends.
  if (jeton.NomServeur != passerelle.NomServeur || jeton.PortTcp != passerelle.PortTcp) {
    clientJeton = NouveauClient(FSessionHttp, jeton);
    client = clientJeton.get();
  }
  const TypeReponseOAuth r = EnvoyerOAuth(client, FAttente.get(), jeton, jeton.ParamUrl + jeton.ExtraInfo,
                                          kEnteteFormulaireOAuth, OctetsUtf8(corps));
  // InterpreterReponse reads the tracer from this field, so it must be set before the call.
  FTraceur = ATraceur;
  InterpreterReponse(r.Statut, r.StrStatut, r.TypeContenu, r.Corps, true, ARecuperationOk, AAvecJetons, AJetonAcces,
                     AJetonActualisation, AExpirationJetonAcces);
}

// Asks the device endpoint for a code pair, then lets the dialog poll the token endpoint while the
// user approves. Unlike the code grant, the reply collected by the dialog is already the token
// reply, so no exchange follows.
void TRecuperateurJetonsOAuth2ClientGraphique::DemanderJetonsDeviceGrant(
    forms::TCustomForm* AOwnerForm, TCustomTraceur* ATraceur, bool& ARecuperationOk, bool& AAvecJetons,
    TypeMotDePasseChiffre& AJetonAcces, TypeMotDePasseChiffre& AJetonActualisation, int64_t& AExpirationJetonAcces) {
  ARecuperationOk = false;
  FTraceur = ATraceur;
  const TypeUrlDecomposee peripherique = TypeUrlDecomposee::Create(FPointTermPeripherique);
  const TypeUrlDecomposee jeton = TypeUrlDecomposee::Create(FPointTermJeton);
  const String idClient = FIdClient.GetValeur();

  TClientHttp clientPeripherique(FSessionHttp, peripherique.NomServeur, peripherique.PortTcp);
  // The client identifier is written even when empty, since it opens the body; the optional parts
  // bring their own "&".
  const String demande = u"client_id=" + EncoderValeurFormulaire(idClient) + PartieFormulaire(u"&scope=", FEtendue) +
                         PartieFormulaire(u"&login_hint=", FLoginHint);
  const TypeReponseOAuth r =
      EnvoyerOAuth(&clientPeripherique, FAttente.get(), peripherique, peripherique.ParamUrl + peripherique.ExtraInfo,
                   kEnteteFormulaireOAuth, OctetsUtf8(demande));
  if (r.Statut != u"200") LeverRejet(r.Statut, r.StrStatut, r.Corps);
  VerifierTypeJson(r.TypeContenu);
  const std::unique_ptr<TJSONValue> json = TJSONUtilitaire::Parse(TexteUtf8(r.Corps));
  const String codeAppareil = MembreRequis(json.get(), u"device_code", u"", r.Corps);
  const String codeUtilisateur = MembreRequis(json.get(), u"user_code", u"", r.Corps);
  // Some servers call this member "verification_url", so both spellings are accepted.
  const String adresseVerification = MembreRequis(json.get(), u"verification_uri", u"verification_url", r.Corps);
  // Only the presence and type of this member are checked, so that a reply without it is refused
  // before a dialog opens.
  MembreRequis(json.get(), u"expires_in", u"", r.Corps);
  String adresse = MembreOptionnel(json.get(), u"verification_uri_complete", u"verification_url_complete");
  String explications = FHtmlExplications;
  if (adresse.empty()) {
    // Without a complete address the user types the code at the plain one.
    adresse = adresseVerification;
    explications += u"<p>" + Format(LoadResString(SCodeUtilisateurAppareil), {codeUtilisateur}) + u"</p>";
  }
  int64_t intervalle = 5;
  // The interval is optional and in seconds, with 5 as the default that the device grant standard
  // sets. It is assigned again here because a "0" parses well and overwrites the first value. An
  // interval of "10" reaches the dialog as 10000 ms.
  if (!TryEntier(MembreOptionnel(json.get(), u"interval", u""), intervalle) || intervalle <= 0) intervalle = 5;

  // Built once, because each poll repeats the same body; the device code ties the polls to this
  // user's approval.
  const String corpsPolling = u"client_id=" + EncoderValeurFormulaire(idClient) +
                              PartieFormulaire(u"&client_secret=", FSecretClient.GetValeur()) +
                              PartieFormulaire(u"&device_code=", codeAppareil) +
                              u"&grant_type=" + EncoderValeurFormulaire(u"urn:ietf:params:oauth:grant-type:device_code");
  // Declared outside the dialog's block because the dialog holds the client by pointer, so the
  // client must outlive it.
  std::unique_ptr<TClientHttp> clientJeton;
  TClientHttp* client = &clientPeripherique;
  if (jeton.NomServeur != peripherique.NomServeur || jeton.PortTcp != peripherique.PortTcp) {
    clientJeton = NouveauClient(FSessionHttp, jeton);
    client = clientJeton.get();
  }
  bool ok = false;
  String statut, strStatut, typeContenu;
  TBytes corps;
  {
    auto dlg = std::make_unique<TFicheLancementAuthNavigateur>(
        AOwnerForm, u"", adresse, client, FAttente.get(), jeton.ParamUrl + jeton.ExtraInfo, jeton.Https,
        kEnteteFormulaireOAuth, OctetsUtf8(corpsPolling), static_cast<uint32_t>(intervalle * 1000), FTraceur,
        explications);
    if (SurDialogueAttente) SurDialogueAttente(dlg.get());
    ok = dlg->ShowModal() == forms::mrOk;
    // The four parts of the reply are copied while the dialog still exists; InterpreterReponse
    // needs the status and media type as well as the body.
    statut = dlg->StatutReponse();
    strStatut = dlg->StrStatutReponse();
    typeContenu = dlg->TypeContenuReponse();
    corps = dlg->Reponse();
  }
  if (!ok) return;
  // The status has not been tested yet: a final refusal by the token endpoint is raised in there.
  InterpreterReponse(statut, strStatut, typeContenu, corps, true, ARecuperationOk, AAvecJetons, AJetonAcces,
                     AJetonActualisation, AExpirationJetonAcces);
}

// Renews the access token without a dialog. AJetonActualisation works both ways: it is read for
// the request and replaced only if the reply brings a new refresh token. AAvecJetons keeps the
// caller's value on this path.
void TRecuperateurJetonsOAuth2ClientGraphique::ActualiserJetons(bool& ARecuperationOk, bool& AAvecJetons,
                                                                TypeMotDePasseChiffre& AJetonAcces,
                                                                TypeMotDePasseChiffre& AJetonActualisation,
                                                                int64_t& AExpirationJetonAcces) {
  ARecuperationOk = false;
  const TypeUrlDecomposee jeton = TypeUrlDecomposee::Create(FPointTermJeton);
  const String corps = u"grant_type=refresh_token" + PartieFormulaire(u"&client_id=", FIdClient.GetValeur()) +
                       PartieFormulaire(u"&client_secret=", FSecretClient.GetValeur()) +
                       PartieFormulaire(u"&refresh_token=", AJetonActualisation.GetValeur());
  TClientHttp client(FSessionHttp, jeton.NomServeur, jeton.PortTcp);
  const TypeReponseOAuth r = EnvoyerOAuth(&client, FAttente.get(), jeton, jeton.ParamUrl + jeton.ExtraInfo,
                                          kEnteteFormulaireOAuth, OctetsUtf8(corps));
  InterpreterReponse(r.Statut, r.StrStatut, r.TypeContenu, r.Corps, false, ARecuperationOk, AAvecJetons, AJetonAcces,
                     AJetonActualisation, AExpirationJetonAcces);
}

// Common end of the three paths. AGrant is true after a user's sign-in, when a refresh token is
// mandatory, and false after a refresh. The outputs are filled one by one and a later member can
// still raise, so they count only once ARecuperationOk is true.
void TRecuperateurJetonsOAuth2ClientGraphique::InterpreterReponse(
    StringView AStatut, StringView AStrStatut, StringView ATypeContenu, const TBytes& AReponse, bool AGrant,
    bool& ARecuperationOk, bool& AAvecJetons, TypeMotDePasseChiffre& AJetonAcces,
    TypeMotDePasseChiffre& AJetonActualisation, int64_t& AExpirationJetonAcces) {
  ARecuperationOk = false;
  if (FTraceur) {
    FTraceur->TracerChaine(u"[TRecuperateurJetonsOAuth2ClientGraphique.InterpreterReponse]");
    // Traced before the checks so that refused replies appear too, and masked because an accepted
    // one holds the tokens.
    FTraceur->TracerChaine(MasquerSecretsTrace(TexteUtf8(AReponse)));
  }
  // The status comes before the media type: a refusal sent as HTML is then reported with its
  // status and body, not as an unexpected type.
  if (AStatut != u"200") LeverRejet(AStatut, AStrStatut, AReponse);
  VerifierTypeJson(ATypeContenu);
  const std::unique_ptr<TJSONValue> json = TJSONUtilitaire::Parse(TexteUtf8(AReponse));
  AJetonAcces = TypeMotDePasseChiffre::Create(MembreRequis(json.get(), u"access_token", u"", AReponse));
  // The site's duration is held to what the tick count can hold.
  const int64_t secondes = std::clamp(Entier(MembreRequis(json.get(), u"expires_in", u"", AReponse)),
                                      std::numeric_limits<int64_t>::min() / 1000,
                                      std::numeric_limits<int64_t>::max() / 1000);
  // The expiry is a point on the tick count in milliseconds, not a calendar date: 3600 seconds
  // adds 3600000 to the current count. It can be compared only with that same count.
  AExpirationJetonAcces = SommeSaturee(TickCountMs(), secondes * 1000);
  if (AGrant) {
    AJetonActualisation = TypeMotDePasseChiffre::Create(MembreRequis(json.get(), u"refresh_token", u"", AReponse));
    AAvecJetons = true;
  } else {
    // A server may leave out the refresh token when renewing, which means that the current one
    // stays valid; an empty result therefore leaves the caller's token in place.
    const String actualisation = MembreOptionnel(json.get(), u"refresh_token", u"");
    if (!actualisation.empty()) AJetonActualisation = TypeMotDePasseChiffre::Create(actualisation);
  }
  // Set last, so that an exception raised above leaves it false.
  ARecuperationOk = true;
}
