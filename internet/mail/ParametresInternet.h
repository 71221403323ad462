// The mail settings of a workstation: the sender identities and the account in
// use, the SMTP account with its password or OAuth2 tokens, what a sending
// needs (method, converter, protection), the sending profiles kept by the
// product's server and what that server says about its own sending.
//
// Every secret (logins, passwords, OAuth client secret and tokens) is held
// scrambled in memory (TypeLoginChiffre, TypeMotDePasseChiffre) and read in
// the clear only where it is used. A record read from a store starts from the
// constant defaults below, and `InitialiserValeursChiffrees` gives every
// secret without bytes the scrambled empty text, so that reading it never
// fails.
#pragma once

#include <cstdint>
#include <vector>

#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "internet/mail/Type_NomEtAdresseEMail.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SParametresEnvoiEMailIncomplets, u"Les paramètres d'envoi des e-mails sont incomplets.");

struct IMethodeEnvoiEMail;
struct IConvertisseurEMail;
struct IProtectionEnvoi;

NV_ENUM(TypeScenarioOAuth, soaCodeGrant, soaDeviceGrant);
NV_ENUM(TypeGenreAuthentificationSmtp, gasIdentifiantMotDePasse, gasOAuth);

// A sender identity.
struct TypeInfoExpediteurSmtp {
  NV_FIELDS(TypeInfoExpediteurSmtp,
    (NomEtAdresse, TypeNomEtAdresseEMail),
    (AdresseReponse, String),
    (ConserverUneCopie, bool),
    (AdresseDesCopies, String),
    (TousEnCopieCachee, bool),
    (EnvoyerSurLeServeur, bool),
    (UtiliserIdentiteConnecte, bool),
    (EstPartage, bool),
    (CleRecuperation, TypeMotDePasseChiffre),
    (Confirmes, bool))

  // Texts empty; blind copies, sending on the server and the connected user's
  // identity on; the other flags off.
  static TypeInfoExpediteurSmtp ParDefaut();
  // Complete when confirmed, with a name and an address, and an address for
  // the copies when copies are kept.
  bool ParametresIncomplets() const;
};

// The sender identities of a workstation, keyed by their address (exact text).
struct TypeComptesExpediteur {
  NV_FIELDS(TypeComptesExpediteur,
    (InfoExpediteurs, std::vector<TypeInfoExpediteurSmtp>),
    (CompteUtilise, String),
    (EnvoyerSurLeServeur, bool))

  // No identity, no account in use, sending on the server.
  static TypeComptesExpediteur ParDefaut();
  // The identity in use decides; incomplete when there is none.
  bool ParametresIncomplets() const;
  // The identity in use, else the default identity carrying `CompteUtilise`.
  TypeInfoExpediteurSmtp GetInfoExpediteur() const;
  // Replaces the identity of the same address (or appends it) and makes it the one in use.
  void AjouterInfoExpediteur(const TypeInfoExpediteurSmtp& AInfoExpediteur);
};

// The OAuth2 side of an SMTP account.
struct TypeConfigOAuthSmtp {
  NV_FIELDS(TypeConfigOAuthSmtp,
    (Scenario, TypeScenarioOAuth),
    (IdClient, TypeLoginChiffre),
    (SecretClient, TypeMotDePasseChiffre),
    (PointTermAutorisation, String),
    (PointTermJeton, String),
    (PointTermPeripherique, String),
    (Etendue, String),
    (Pkce, bool),
    (AvecJetons, bool),
    (JetonAcces, TypeMotDePasseChiffre),
    (JetonActualisation, TypeMotDePasseChiffre),
    (ExpirationJetonAcces, int64_t))

  // Secrets without bytes become the scrambled empty text; the client
  // identifier then compares with regard to case.
  void InitialiserValeursChiffrees();
  // The client secret is never required; the scenario's own endpoint is.
  bool ParametresIncomplets(bool AJetonObligatoire) const;
  // The access token has expired (tick time).
  bool JetonsOAuthAMettreAJour() const;
  TypeConfigOAuthSmtp Dupliquer() const;
  // The tokens count only when `AvecJetons`; deadlines less than a second
  // apart are the same (one read back from its UTC text moves by the clocks'
  // skew of the moment).
  bool MemeValeurQue(const TypeConfigOAuthSmtp& AConfig) const;
  bool EstVide() const;
};

// An SMTP account.
struct TypeConfigSmtp {
  NV_FIELDS(TypeConfigSmtp,
    (NomServeur, String),
    (PortTcpServeur, uint16_t),
    (AvecAuthentification, bool),
    (Identifiant, TypeLoginChiffre),
    (GenreAuthentification, TypeGenreAuthentificationSmtp),
    (MotDePasse, TypeMotDePasseChiffre),
    (ConfigOAuth, TypeConfigOAuthSmtp),
    (TLSImplicite, bool),
    (SansChiffrement, bool),
    (AccepterAnciennesVersionsTLS, bool),
    (TimeOut, int64_t),
    (Confirmes, bool),
    (IgnorerStartTls, bool))
  // IgnorerStartTls: the user allows credentials to travel over a channel
  // that TLS does not protect (no STARTTLS offered, or no encryption chosen).
  // Off by default: without it the client never sends a password or a token
  // in the clear.

  void InitialiserValeursChiffrees();
  bool ParametresIncomplets() const;
  bool JetonsOAuthAMettreAJour() const;
  // Raises "Les paramètres d'envoi des e-mails sont incomplets." when incomplete.
  void Verifier() const;
  TypeConfigSmtp Dupliquer() const;
  // Every setting but `Confirmes`.
  bool Equals(const TypeConfigSmtp& AConfig) const;
  // "server:port".
  String Adresse() const;
};

struct TypeParametresSmtp {
  NV_FIELDS(TypeParametresSmtp,
    (ComptesExpediteur, TypeComptesExpediteur),
    (ConfigSmtp, TypeConfigSmtp))

  // The accounts' default without sending on the server, and an SMTP account
  // on port 587 with a 10,000 ms time-out, every other setting empty or off;
  // its secrets initialised.
  static TypeParametresSmtp ParDefaut();
  void InitialiserValeursChiffrees() { ConfigSmtp.InitialiserValeursChiffrees(); }
  bool ParametresIncomplets() const;
  bool JetonsOAuthAMettreAJour() const;
  void Verifier() const;
  TypeInfoExpediteurSmtp GetInfoExpediteur() const { return ComptesExpediteur.GetInfoExpediteur(); }
  TypeParametresSmtp Dupliquer() const;
};

// What a sending needs; the protection is empty when none applies.
struct TypeParametresEmail {
  TypeParametresEmail();
  TypeParametresEmail(const TypeParametresEmail&);
  TypeParametresEmail& operator=(const TypeParametresEmail&);
  ~TypeParametresEmail();

  RefPtr<IMethodeEnvoiEMail> MethodeEnvoiEMail;
  RefPtr<IConvertisseurEMail> ConvertisseurEMail;
  RefPtr<IProtectionEnvoi> ProtectionEnvoi;

  // No method, or one that cannot send.
  bool ParametresIncomplets() const;
  void Verifier() const;
};

// A sending profile kept by the product's server.
struct TypeProfilMessagerie {
  NV_FIELDS(TypeProfilMessagerie,
    (Identifiant, String),
    (Nom, String),
    (ConfigSmtp, TypeConfigSmtp))
};
using TArrayProfilMessagerie = std::vector<TypeProfilMessagerie>;

// What the product's server says about its own sending.
struct TypeInfosEnvoiMailServeur {
  NV_FIELDS(TypeInfosEnvoiMailServeur,
    (EnvoiMailParApiPossible, bool),
    (EnvoiMailParApi, bool),
    (NomExpediteurServeur, String),
    (AdresseExpediteurServeurApi, String),
    (AdresseExpediteurServeurSmtp, String),
    (DomaineServeurSmtp, String),
    (ListeDomainesAutorises, String),
    (DesactivationProtectionDomaineNonAutorise, bool))
};
