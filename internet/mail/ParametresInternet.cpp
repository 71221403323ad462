/*
 * Holds the rules of the mail settings: defaults, completeness, comparison and duplication.
 * Completeness is decided from the top down: the sender identity in use comes first, then the SMTP
 * account when the server does not do the sending, then its password or OAuth side. The Verifier
 * methods turn an incomplete result into an exception. Secrets have to go through
 * InitialiserValeursChiffrees before the checks and comparisons read them. A new field usually
 * needs a place in the completeness test, the comparison and Dupliquer.
 */
#include "internet/mail/ParametresInternet.h"

#include "foundation/texts/Horloges.h"
#include "internet/mail/I_ConvertisseurEMail.h"
#include "internet/mail/I_MethodeEnvoiEMail.h"
#include "internet/mail/I_ProtectionEnvoi.h"
#include "platform/core/Exception.h"

namespace {

// Built from pointer and length, so a null character inside the text does not cut the copy short.
String CopieTexte(const String& s) { return String(s.data(), s.size()); }

// A secret that already has bytes is left alone, so this can run after a load without erasing what
// was read.
void InitialiserMotDePasse(TypeMotDePasseChiffre& AValeur) {
  if (AValeur.FValeurChiffree.empty()) AValeur.SetValeur(u"");
}

}  // namespace

// ---------------------------------------------------------------------------
// TypeInfoExpediteurSmtp

TypeInfoExpediteurSmtp TypeInfoExpediteurSmtp::ParDefaut() {
  TypeInfoExpediteurSmtp r;
  r.TousEnCopieCachee = true;
  r.EnvoyerSurLeServeur = true;
  r.UtiliserIdentiteConnecte = true;
  return r;
}

bool TypeInfoExpediteurSmtp::ParametresIncomplets() const {
  // The address for copies matters only when copies are kept; without them an empty one does not
  // make the identity incomplete.
  return !(Confirmes && !NomEtAdresse.Nom.empty() && !NomEtAdresse.Adresse.empty() &&
           (!ConserverUneCopie || !AdresseDesCopies.empty()));
}

// ---------------------------------------------------------------------------
// TypeComptesExpediteur

TypeComptesExpediteur TypeComptesExpediteur::ParDefaut() {
  TypeComptesExpediteur r;
  r.EnvoyerSurLeServeur = true;
  return r;
}

bool TypeComptesExpediteur::ParametresIncomplets() const {
  // The first identity with exactly this address decides. An empty CompteUtilise can only match an
  // identity without an address, which is incomplete itself, so the answer is the same as for no
  // match.
  for (const auto& info : InfoExpediteurs)
    if (info.NomEtAdresse.Adresse == CompteUtilise) return info.ParametresIncomplets();
  return true;
}

TypeInfoExpediteurSmtp TypeComptesExpediteur::GetInfoExpediteur() const {
  for (const auto& info : InfoExpediteurs)
    if (info.NomEtAdresse.Adresse == CompteUtilise) return info;
  TypeInfoExpediteurSmtp r = TypeInfoExpediteurSmtp::ParDefaut();
  r.NomEtAdresse.Adresse = CompteUtilise;
  return r;
}

void TypeComptesExpediteur::AjouterInfoExpediteur(const TypeInfoExpediteurSmtp& AInfoExpediteur) {
  bool remplace = false;
  // Replacing in place keeps the order of the list and one entry per address, on which the lookups
  // by CompteUtilise rely. A changed address is a new key: the entry under the old address stays.
  for (auto& info : InfoExpediteurs)
    if (info.NomEtAdresse.Adresse == AInfoExpediteur.NomEtAdresse.Adresse) {
      info = AInfoExpediteur;
      remplace = true;
      break;
    }
  if (!remplace) InfoExpediteurs.push_back(AInfoExpediteur);
  CompteUtilise = AInfoExpediteur.NomEtAdresse.Adresse;
}

// ---------------------------------------------------------------------------
// TypeConfigOAuthSmtp

void TypeConfigOAuthSmtp::InitialiserValeursChiffrees() {
  if (IdClient.FValeurChiffree.empty()) {
    IdClient.SetValeur(u"");
    // The comparison mode is set only along with the empty text; an identifier that already has
    // bytes keeps its own.
    IdClient.FModeComparaison = TCompareOptions{};
  }
  InitialiserMotDePasse(SecretClient);
  InitialiserMotDePasse(JetonAcces);
  InitialiserMotDePasse(JetonActualisation);
}

bool TypeConfigOAuthSmtp::ParametresIncomplets(bool AJetonObligatoire) const {
  // With AJetonObligatoire false, the settings can be checked before any token has been obtained;
  // TypeConfigSmtp passes true, so an OAuth account without tokens is incomplete.
  if (PointTermJeton.empty() || Etendue.empty() || (AJetonObligatoire && !AvecJetons) || IdClient.GetValeur().empty())
    return true;
  switch (Scenario) {
    case soaCodeGrant:
      return PointTermAutorisation.empty();
    case soaDeviceGrant:
      return PointTermPeripherique.empty();
  }
  // Reached only by a value outside the enumeration, which counts as incomplete.
  return true;
}

// A deadline equal to the current tick has not passed yet; a deadline of 0 has, once the tick
// count is above 0.
bool TypeConfigOAuthSmtp::JetonsOAuthAMettreAJour() const { return ExpirationJetonAcces < TickCountMs(); }

TypeConfigOAuthSmtp TypeConfigOAuthSmtp::Dupliquer() const {
  // The whole copy carries the scenario, the flags and the deadline; the lines below then replace
  // each text and secret by its own duplicate. A new text or secret field needs a line here too.
  TypeConfigOAuthSmtp r = *this;
  r.IdClient = IdClient.Dupliquer();
  r.SecretClient = SecretClient.Dupliquer();
  r.PointTermAutorisation = CopieTexte(PointTermAutorisation);
  r.PointTermJeton = CopieTexte(PointTermJeton);
  r.PointTermPeripherique = CopieTexte(PointTermPeripherique);
  r.Etendue = CopieTexte(Etendue);
  r.JetonAcces = JetonAcces.Dupliquer();
  r.JetonActualisation = JetonActualisation.Dupliquer();
  return r;
}

bool TypeConfigOAuthSmtp::MemeValeurQue(const TypeConfigOAuthSmtp& AConfig) const {
  // A deadline kept as UTC text comes back through the skew between the UTC
  // clock and the tick count at each reading: within a second it is the same.
  const uint64_t a = static_cast<uint64_t>(ExpirationJetonAcces), b = static_cast<uint64_t>(AConfig.ExpirationJetonAcces);
  // Subtracting the smaller from the larger as unsigned values avoids signed overflow for
  // deadlines far apart. Deadlines 5000 and 4300 differ by 700 and are the same; 5000 and 4000
  // differ by 1000 and are not.
  const uint64_t ecartExpiration = ExpirationJetonAcces > AConfig.ExpirationJetonAcces ? a - b : b - a;
  if (Scenario != AConfig.Scenario || PointTermAutorisation != AConfig.PointTermAutorisation ||
      PointTermJeton != AConfig.PointTermJeton || PointTermPeripherique != AConfig.PointTermPeripherique ||
      Etendue != AConfig.Etendue || Pkce != AConfig.Pkce || AvecJetons != AConfig.AvecJetons ||
      ecartExpiration >= 1000 || !IdClient.MemeValeurQue(AConfig.IdClient) ||
      !SecretClient.MemeValeurQue(AConfig.SecretClient))
    return false;
  return !AvecJetons ||
         (JetonAcces.MemeValeurQue(AConfig.JetonAcces) && JetonActualisation.MemeValeurQue(AConfig.JetonActualisation));
}

bool TypeConfigOAuthSmtp::EstVide() const {
  // Scenario, flags and tokens are not looked at: a record holding nothing but tokens is still
  // empty.
  return PointTermAutorisation.empty() && PointTermJeton.empty() && PointTermPeripherique.empty() && Etendue.empty() &&
         IdClient.GetValeur().empty() && SecretClient.GetValeur().empty();
}

// ---------------------------------------------------------------------------
// TypeConfigSmtp

void TypeConfigSmtp::InitialiserValeursChiffrees() {
  if (Identifiant.FValeurChiffree.empty()) Identifiant.SetValeur(u"");
  InitialiserMotDePasse(MotDePasse);
  ConfigOAuth.InitialiserValeursChiffrees();
}

bool TypeConfigSmtp::ParametresIncomplets() const {
  if (!Confirmes || NomServeur.empty() || PortTcpServeur == 0) return true;
  // Without authentication the login, password and OAuth settings are not looked at: a confirmed
  // server with port 587 is complete with an empty Identifiant.
  if (!AvecAuthentification) return false;
  if (Identifiant.GetValeur().empty()) return true;
  switch (GenreAuthentification) {
    case gasIdentifiantMotDePasse:
      return MotDePasse.GetValeur().empty();
    case gasOAuth:
      return ConfigOAuth.ParametresIncomplets(true);
  }
  return true;
}

bool TypeConfigSmtp::JetonsOAuthAMettreAJour() const {
  // Stored OAuth settings with an old deadline ask for no refresh while the account uses a
  // password or no authentication.
  return AvecAuthentification && GenreAuthentification == gasOAuth && ConfigOAuth.JetonsOAuthAMettreAJour();
}

void TypeConfigSmtp::Verifier() const {
  if (ParametresIncomplets()) throw Exception(SParametresEnvoiEMailIncomplets);
}

TypeConfigSmtp TypeConfigSmtp::Dupliquer() const {
  TypeConfigSmtp r = *this;
  r.NomServeur = CopieTexte(NomServeur);
  r.Identifiant = Identifiant.Dupliquer();
  r.MotDePasse = MotDePasse.Dupliquer();
  r.ConfigOAuth = ConfigOAuth.Dupliquer();
  return r;
}

bool TypeConfigSmtp::Equals(const TypeConfigSmtp& AConfig) const {
  // The password and the OAuth settings are compared even when the authentication in use ignores
  // them, so a leftover password makes two accounts differ.
  return AvecAuthentification == AConfig.AvecAuthentification &&
         GenreAuthentification == AConfig.GenreAuthentification && TLSImplicite == AConfig.TLSImplicite &&
         SansChiffrement == AConfig.SansChiffrement &&
         AccepterAnciennesVersionsTLS == AConfig.AccepterAnciennesVersionsTLS &&
         IgnorerStartTls == AConfig.IgnorerStartTls && PortTcpServeur == AConfig.PortTcpServeur &&
         TimeOut == AConfig.TimeOut && NomServeur == AConfig.NomServeur &&
         Identifiant.MemeValeurQue(AConfig.Identifiant) && MotDePasse.MemeValeurQue(AConfig.MotDePasse) &&
         ConfigOAuth.MemeValeurQue(AConfig.ConfigOAuth);
}

String TypeConfigSmtp::Adresse() const { return NomServeur + u":" + IntToStr(PortTcpServeur); }

// ---------------------------------------------------------------------------
// TypeParametresSmtp

TypeParametresSmtp TypeParametresSmtp::ParDefaut() {
  TypeParametresSmtp r;
  r.ConfigSmtp.PortTcpServeur = 587;
  r.ConfigSmtp.TimeOut = 10000;
  r.InitialiserValeursChiffrees();
  return r;
}

bool TypeParametresSmtp::ParametresIncomplets() const {
  // When the server does the sending, the local SMTP account may stay unconfigured; a complete
  // sender identity is needed either way.
  return ComptesExpediteur.ParametresIncomplets() ||
         (!ComptesExpediteur.EnvoyerSurLeServeur && ConfigSmtp.ParametresIncomplets());
}

bool TypeParametresSmtp::JetonsOAuthAMettreAJour() const {
  return !ComptesExpediteur.EnvoyerSurLeServeur && ConfigSmtp.JetonsOAuthAMettreAJour();
}

void TypeParametresSmtp::Verifier() const {
  if (ParametresIncomplets()) throw Exception(SParametresEnvoiEMailIncomplets);
}

TypeParametresSmtp TypeParametresSmtp::Dupliquer() const {
  // Starts from a new record, not from a copy, so a field added to TypeComptesExpediteur is lost
  // here unless it is copied by hand. Each identity in the loop does start as a copy.
  TypeParametresSmtp r;
  r.ComptesExpediteur.CompteUtilise = CopieTexte(ComptesExpediteur.CompteUtilise);
  r.ComptesExpediteur.EnvoyerSurLeServeur = ComptesExpediteur.EnvoyerSurLeServeur;
  for (const auto& info : ComptesExpediteur.InfoExpediteurs) {
    TypeInfoExpediteurSmtp copie = info;
    copie.NomEtAdresse = info.NomEtAdresse.Dupliquer();
    copie.AdresseReponse = CopieTexte(info.AdresseReponse);
    copie.AdresseDesCopies = CopieTexte(info.AdresseDesCopies);
    copie.CleRecuperation = info.CleRecuperation.Dupliquer();
    r.ComptesExpediteur.InfoExpediteurs.push_back(std::move(copie));
  }
  r.ConfigSmtp = ConfigSmtp.Dupliquer();
  return r;
}

// ---------------------------------------------------------------------------
// TypeParametresEmail

TypeParametresEmail::TypeParametresEmail() = default;
// Defined here because this file includes the full interface types, which the header only declares
// and the RefPtr members work on.
TypeParametresEmail::TypeParametresEmail(const TypeParametresEmail&) = default;
TypeParametresEmail& TypeParametresEmail::operator=(const TypeParametresEmail&) = default;
TypeParametresEmail::~TypeParametresEmail() = default;

bool TypeParametresEmail::ParametresIncomplets() const {
  // The null test comes first, so a missing method is reported as incomplete and not called. The
  // converter and the protection do not count.
  return !MethodeEnvoiEMail || !MethodeEnvoiEMail->ParametresComplets();
}

void TypeParametresEmail::Verifier() const {
  if (ParametresIncomplets()) throw Exception(SParametresEnvoiEMailIncomplets);
}
