// The retrieval of the OAuth 2.0 tokens with which the SMTP client
// authenticates, on the console's GUI thread: the authorization-code grant
// with PKCE through the relay gateway (a desktop program cannot receive the
// authorization server's redirect itself), the device authorization grant
// (RFC 8628) and the refresh of the tokens.
//
// The gateway, known by one base address: "/init" registers a pending
// authorization and answers the gateway code, "/pull" answers 428 (or a body
// holding "authorization_pending") until the browser came back to
// "/callback", then the query it kept ("state=...&code=..."), "/cancel"
// abandons it. The state sent must come back unchanged.
//
// One object serves one operation. Every failure raises with its French
// message; a cancelled waiting dialog is no failure (`ARecuperationOk` false).
// Tokens, codes and secrets never go to a trace.
#pragma once

#include <cstdint>
#include <functional>

#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "foundation/system/I_Attente.h"
#include "internet/http/ClientHttp.h"
#include "internet/mail/ParametresInternet.h"

class TCustomTraceur;
class TFicheLancementAuthNavigateur;
namespace forms {
class TCustomForm;
}

NV_RESOURCESTRING(SRejetDemandeJeton, u"Rejet de la demande de jeton (code %0:s, %1:s). Message du serveur :");
NV_RESOURCESTRING(STypeMediaInattendu, u"Le serveur a répondu avec le type média %0:s et non %1:s.");
NV_RESOURCESTRING(SParametreAbsentReponse, u"La réponse du serveur ne contient pas le paramètre \"%s\" :");
NV_RESOURCESTRING(SCodeAutorisationAbsent,
                  u"Réponse incorrecte du serveur, le code d'autorisation n'est pas spécifié.");
NV_RESOURCESTRING(SEtatAutorisationDifferent,
                  u"Réponse incorrecte du serveur, l'état renvoyé ne correspond pas à celui de la demande.");
NV_RESOURCESTRING(SCodeUtilisateurAppareil, u"Code à saisir : %s");

inline constexpr char16_t kEnteteJsonPasserelle[] = u"Content-Type: application/json; charset=utf-8";
inline constexpr char16_t kEnteteFormulaireOAuth[] = u"Content-Type: application/x-www-form-urlencoded";
inline constexpr uint32_t kPeriodePollingOAuthMs = 5000;

class TRecuperateurJetonsOAuth2ClientGraphique {
 public:
  TRecuperateurJetonsOAuth2ClientGraphique(IAttente* AAttente, TSessionClientsHttp* ASessionHttp,
                                          TypeScenarioOAuth AScenario, StringView AUrlPasserelle,
                                          StringView APointTermAutorisation, StringView APointTermPeripherique,
                                          StringView APointTermJeton, const TypeLoginChiffre& AIdClient,
                                          const TypeMotDePasseChiffre& ASecretClient, StringView AEtendue,
                                          StringView ALoginHint, bool AAvecPkce, StringView AHtmlExplications);
  TRecuperateurJetonsOAuth2ClientGraphique(const TRecuperateurJetonsOAuth2ClientGraphique&) = delete;
  TRecuperateurJetonsOAuth2ClientGraphique& operator=(const TRecuperateurJetonsOAuth2ClientGraphique&) = delete;

  void DemanderJetonsCodeGrant(forms::TCustomForm* AOwnerForm, TCustomTraceur* ATraceur, bool& ARecuperationOk,
                               bool& AAvecJetons, TypeMotDePasseChiffre& AJetonAcces,
                               TypeMotDePasseChiffre& AJetonActualisation, int64_t& AExpirationJetonAcces);
  void DemanderJetonsDeviceGrant(forms::TCustomForm* AOwnerForm, TCustomTraceur* ATraceur, bool& ARecuperationOk,
                                 bool& AAvecJetons, TypeMotDePasseChiffre& AJetonAcces,
                                 TypeMotDePasseChiffre& AJetonActualisation, int64_t& AExpirationJetonAcces);
  void ActualiserJetons(bool& ARecuperationOk, bool& AAvecJetons, TypeMotDePasseChiffre& AJetonAcces,
                        TypeMotDePasseChiffre& AJetonActualisation, int64_t& AExpirationJetonAcces);

  TypeScenarioOAuth Scenario() const { return FScenario; }
  // Seen by the tests: the values of the last code grant.
  const String& DernierEtat() const { return FDernierEtat; }
  const String& DerniereAdresseAutorisation() const { return FDerniereAdresseAutorisation; }
  // Called with the waiting dialog just before it shows (tests drive it).
  std::function<void(TFicheLancementAuthNavigateur*)> SurDialogueAttente;

  void InterpreterReponse(StringView AStatut, StringView AStrStatut, StringView ATypeContenu, const TBytes& AReponse,
                          bool AGrant, bool& ARecuperationOk, bool& AAvecJetons, TypeMotDePasseChiffre& AJetonAcces,
                          TypeMotDePasseChiffre& AJetonActualisation, int64_t& AExpirationJetonAcces);

 private:
  RefPtr<IAttente> FAttente;
  TSessionClientsHttp* FSessionHttp;
  TypeScenarioOAuth FScenario;
  String FUrlPasserelle;
  String FPointTermAutorisation;
  String FPointTermPeripherique;
  String FPointTermJeton;
  TypeLoginChiffre FIdClient;
  TypeMotDePasseChiffre FSecretClient;
  String FEtendue;
  String FLoginHint;
  bool FAvecPKCE;
  TCustomTraceur* FTraceur = nullptr;
  String FHtmlExplications;
  String FDernierEtat;
  String FDerniereAdresseAutorisation;
};
