/*
 * Moves the sender identity and the SMTP account between memory and two XML elements of a settings
 * file. A read opens the file through OuvrirFichier, passes its root to a ...DepuisRacine
 * function, which finds the element and falls back to defaults, and then reports any refusal
 * through SignalerAnomalie. A write goes through EcrireElement, which opens the file again,
 * replaces one element with what a callback puts in it and saves. The element names in each
 * Lire...Xml function must match those in its Ecrire...Xml counterpart, since nothing else ties
 * the two sides together.
 */
#include "internet/mailsettings/StrategiesParametresSMTPXCFG.h"

#include "application/settings/PersistanceParametresApplicatif.h"
#include "foundation/diagnostics/JournalEvenements.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/Horloges.h"
#include "internet/mail/OutilsAdresseMail.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "serialisation/documents/NombresTexte.h"
#include "serialisation/documents/XMLUtils.h"

namespace {

// Leaves the value alone when the element is missing, so the caller's default survives; an element
// that is present but empty replaces it with empty text.
void LireTexteXcfg(TDomNoeud AParent, StringView ANom, String& AValeur) {
  if (TDomNoeud n = AParent.EnfantNomme(ANom)) AValeur = n.Texte();
}

// Unlike LireTexteXcfg, gives empty text for a missing element, so no default shows through.
String TexteXcfg(TDomNoeud AParent, StringView ANom) {
  String r;
  LireTexteXcfg(AParent, ANom, r);
  return r;
}

// "true" in any case or "1"; any other text false; missing or empty: the default.
bool LireBooleenXcfg(TDomNoeud AParent, StringView ANom, bool ADefaut) {
  const TDomNoeud n = AParent.EnfantNomme(ANom);
  if (!n) return ADefaut;
  const String texte = n.Texte();
  // Only missing or empty text reaches the default: "TRUE" reads as true, while "yes" reads as
  // false even when the default is true.
  if (texte.empty()) return ADefaut;
  return SameText(texte, u"true") || texte == u"1";
}

// False, the value untouched, when the element is missing or its text no integer.
bool LireEntierXcfg(TDomNoeud AParent, StringView ANom, int64_t& AValeur) {
  const TDomNoeud n = AParent.EnfantNomme(ANom);
  return n && EssayerTexteEnInt64(n.Texte(), AValeur);
}

// A secret read back from its hexadecimal form; one that does not decipher is refused.
TypeLoginChiffre LoginDepuisHexa(StringView AHexa) {
  if (AHexa.empty()) return LoginSmtpVide();
  TypeLoginChiffre r = TypeLoginChiffre::CreateHexa(AHexa);
  // The result is dropped on purpose: the call is there to raise now, while the record is being
  // read, rather than at the first use of the login.
  r.GetValeur();
  return r;
}

TypeMotDePasseChiffre MotDePasseDepuisHexa(StringView AHexa) {
  TypeMotDePasseChiffre r;
  if (AHexa.empty()) {
    // Stores the scrambled form of the empty text; a plain default object would hold no bytes at
    // all.
    r.SetValeur(u"");
    return r;
  }
  r = TypeMotDePasseChiffre::CreateHexa(AHexa);
  r.GetValeur();
  return r;
}

// Tests a secret by deciphering it and, on an Exception, swaps it for a default object without
// bytes. A secret that already has no bytes is skipped, as there is nothing to decipher. The
// caller must then fill in the emptied ones, as InitialiserSecretsLisibles does.
template <class T>
void RendreLisible(T& ASecret) {
  if (ASecret.FValeurChiffree.empty()) return;
  try {
    ASecret.GetValeur();
  } catch (const Exception&) {
    ASecret = T();
  }
}

// Reads the OAuth children straight from the account's element, not from a nested one. An unknown
// scenario keeps the one already in AConfig. A secret that does not decipher raises, leaving the
// fields after it as they were.
void LireConfigOAuthXml(TDomNoeud ANoeud, TypeConfigOAuthSmtp& AConfig) {
  TypeScenarioOAuth scenario;
  if (TDomNoeud n = ANoeud.EnfantNomme(u"Scenario"))
    if (TexteVersScenarioOAuth(n.Texte(), scenario)) AConfig.Scenario = scenario;
  if (TDomNoeud n = ANoeud.EnfantNomme(u"IdClient")) AConfig.IdClient = LoginDepuisHexa(n.Texte());
  if (TDomNoeud n = ANoeud.EnfantNomme(u"SecretClient")) AConfig.SecretClient = MotDePasseDepuisHexa(n.Texte());
  LireTexteXcfg(ANoeud, u"PointTermAutorisation", AConfig.PointTermAutorisation);
  LireTexteXcfg(ANoeud, u"PointTermJeton", AConfig.PointTermJeton);
  LireTexteXcfg(ANoeud, u"PointTermPeripherique", AConfig.PointTermPeripherique);
  LireTexteXcfg(ANoeud, u"Etendue", AConfig.Etendue);
  AConfig.Pkce = LireBooleenXcfg(ANoeud, u"Pkce", false);
  const TDomNoeud jeton = ANoeud.EnfantNomme(u"JetonAcces");
  // Tokens count only as a set: without JetonAcces, or without its Expiration attribute, a
  // JetonActualisation that is present is not read either.
  if (!jeton) return;
  const String expiration = jeton.Attribut(u"Expiration");
  if (expiration.empty()) return;
  // UTC text: the deadline means the same instant after a restart.
  AConfig.ExpirationJetonAcces = TexteIsoEnTick(expiration);
  AConfig.JetonAcces = MotDePasseDepuisHexa(jeton.Texte());
  if (TDomNoeud n = ANoeud.EnfantNomme(u"JetonActualisation"))
    AConfig.JetonActualisation = MotDePasseDepuisHexa(n.Texte());
  // Set last, so that a token that does not decipher raises before the configuration claims to
  // hold tokens.
  AConfig.AvecJetons = true;
}

void EcrireConfigOAuthXml(TDomNoeud ANoeud, const TypeConfigOAuthSmtp& AConfig) {
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"Scenario", TexteScenarioOAuth(AConfig.Scenario));
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"IdClient", AConfig.IdClient.GetHexa());
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"SecretClient", AConfig.SecretClient.GetHexa());
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"PointTermAutorisation", AConfig.PointTermAutorisation);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"PointTermJeton", AConfig.PointTermJeton);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"PointTermPeripherique", AConfig.PointTermPeripherique);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"Etendue", AConfig.Etendue);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"Pkce", AConfig.Pkce);
  // Leaving the token elements out is enough to drop old ones, because EcrireElement starts from a
  // recreated element.
  if (!AConfig.AvecJetons) return;
  TDomNoeud jeton = TXMLUtils::AjouterNoeudTexte(ANoeud, u"JetonAcces", AConfig.JetonAcces.GetHexa());
  jeton.SetAttribut(u"Expiration", TickEnTexteIso(AConfig.ExpirationJetonAcces));
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"JetonActualisation", AConfig.JetonActualisation.GetHexa());
}

// The element of a record in a file's root: the newer one, else the older
// one holding both records.
TDomNoeud ElementParametresSmtp(TDomNoeud ARacine, StringView AElement) {
  if (!ARacine) return {};
  // The newer element wins outright, even when incomplete: its missing values are not looked up in
  // the older one.
  if (TDomNoeud n = ARacine.EnfantNomme(AElement)) return n;
  return ARacine.EnfantNomme(kElementParametresSmtpAncien);
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared by both stores

TypeLoginChiffre LoginSmtpVide() {
  TypeLoginChiffre r;
  r.SetValeur(u"");
  r.FModeComparaison = TCompareOptions{};
  return r;
}

// A store holds a single identity, so the others in the list are not kept. If two entries share
// the address in use, the first is taken.
TypeInfoExpediteurSmtp IdentiteAStocker(const TypeComptesExpediteur& AComptes) {
  for (const TypeInfoExpediteurSmtp& info : AComptes.InfoExpediteurs)
    if (info.NomEtAdresse.Adresse == AComptes.CompteUtilise) return info;
  if (!AComptes.InfoExpediteurs.empty()) return AComptes.InfoExpediteurs.front();
  return TypeInfoExpediteurSmtp::ParDefaut();
}

TypeComptesExpediteur ComptesDepuisIdentite(const TypeInfoExpediteurSmtp& AIdentite) {
  TypeComptesExpediteur r = TypeComptesExpediteur::ParDefaut();
  r.InfoExpediteurs = {AIdentite};
  r.CompteUtilise = AIdentite.NomEtAdresse.Adresse;
  r.EnvoyerSurLeServeur = AIdentite.EnvoyerSurLeServeur;
  return r;
}

// The order matters: unreadable secrets are first emptied of their bytes, then
// InitialiserValeursChiffrees gives everything without bytes the scrambled empty text. Reversed,
// the emptied ones would stay without bytes. A secret added to the configuration needs its own
// line here.
void InitialiserSecretsLisibles(TypeConfigSmtp& AConfig) {
  RendreLisible(AConfig.Identifiant);
  RendreLisible(AConfig.MotDePasse);
  RendreLisible(AConfig.ConfigOAuth.IdClient);
  RendreLisible(AConfig.ConfigOAuth.SecretClient);
  RendreLisible(AConfig.ConfigOAuth.JetonAcces);
  RendreLisible(AConfig.ConfigOAuth.JetonActualisation);
  AConfig.InitialiserValeursChiffrees();
}

// ---------------------------------------------------------------------------
// Records as elements

void LireInfoExpediteurXml(TDomNoeud ANoeud, TypeInfoExpediteurSmtp& AInfo) {
  // Name and address are replaced together, so a missing element gives empty text here, whereas
  // AdresseReponse and AdresseDesCopies keep their earlier value.
  AInfo.NomEtAdresse =
      TypeNomEtAdresseEMail::Create(TexteXcfg(ANoeud, u"NomExpediteur"), TexteXcfg(ANoeud, u"AdresseExpediteur"));
  LireTexteXcfg(ANoeud, u"AdresseReponse", AInfo.AdresseReponse);
  AInfo.ConserverUneCopie = LireBooleenXcfg(ANoeud, u"ConserverUneCopie", false);
  LireTexteXcfg(ANoeud, u"AdresseDesCopies", AInfo.AdresseDesCopies);
  AInfo.TousEnCopieCachee = LireBooleenXcfg(ANoeud, u"TousEnCopieCachee", false);
  AInfo.UtiliserIdentiteConnecte = LireBooleenXcfg(ANoeud, u"UtiliserIdentiteConnectee", false);
}

void EcrireInfoExpediteurXml(TDomNoeud ANoeud, const TypeInfoExpediteurSmtp& AInfo) {
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"NomExpediteur", AInfo.NomEtAdresse.Nom);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"AdresseExpediteur", AInfo.NomEtAdresse.Adresse);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"AdresseReponse", AInfo.AdresseReponse);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"ConserverUneCopie", AInfo.ConserverUneCopie);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"AdresseDesCopies", AInfo.AdresseDesCopies);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"TousEnCopieCachee", AInfo.TousEnCopieCachee);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"UtiliserIdentiteConnectee", AInfo.UtiliserIdentiteConnecte);
}

// Fills AConfig in place, over the defaults the caller put there. A login or password that does
// not decipher raises midway: with a bad IdentifiantChiffre, the server and port are already read,
// but the TLS choices and the time-out are not.
void LireConfigSmtpXml(TDomNoeud ANoeud, TypeConfigSmtp& AConfig) {
  LireTexteXcfg(ANoeud, u"NomServeur", AConfig.NomServeur);
  // A missing or unreadable port or time-out keeps the default (587, 10000).
  int64_t entier = 0;
  // The range is checked before the cast, which would otherwise wrap: 70000 would become port
  // 4464. Here it is refused and the default stays; 0 is accepted.
  if (LireEntierXcfg(ANoeud, u"PortIpServeur", entier) && entier >= 0 && entier <= 65535)
    AConfig.PortTcpServeur = static_cast<uint16_t>(entier);
  AConfig.AvecAuthentification = LireBooleenXcfg(ANoeud, u"AvecAuthentification", false);
  if (TDomNoeud n = ANoeud.EnfantNomme(u"IdentifiantChiffre"))
    AConfig.Identifiant = LoginDepuisHexa(n.Texte());
  else
    AConfig.Identifiant = LoginSmtpVide();
  TypeGenreAuthentificationSmtp genre;
  // The OAuth children are read only when the kind of authentication is present and recognised,
  // whichever kind it is. Otherwise genre has no value and must not be used.
  if (TDomNoeud n = ANoeud.EnfantNomme(u"GenreAuthentification"))
    if (TexteVersGenreAuthentificationSmtp(n.Texte(), genre)) {
      AConfig.GenreAuthentification = genre;
      LireConfigOAuthXml(ANoeud, AConfig.ConfigOAuth);
    }
  if (TDomNoeud n = ANoeud.EnfantNomme(u"MotDePasseChiffre"))
    AConfig.MotDePasse = MotDePasseDepuisHexa(n.Texte());
  else
    AConfig.MotDePasse = MotDePasseDepuisHexa(u"");
  AConfig.TLSImplicite = LireBooleenXcfg(ANoeud, u"TLSImplicite", false);
  // Element and field names cross here: "IgnorerStartTls" holds SansChiffrement, while the field
  // IgnorerStartTls is stored as "AutoriserAuthentificationEnClair". EcrireConfigSmtpXml uses the
  // same pairs; changing one side alone would turn one choice into the other in existing files.
  AConfig.SansChiffrement = LireBooleenXcfg(ANoeud, u"IgnorerStartTls", false);
  AConfig.AccepterAnciennesVersionsTLS = LireBooleenXcfg(ANoeud, u"AccepterAnciennesVersionsTLS", false);
  // The variable may still hold the port, so the sign is tested only after a successful read;
  // otherwise a missing TimeOut could take 587 as its value. Zero is accepted, a negative number
  // is not.
  if (LireEntierXcfg(ANoeud, u"TimeOut", entier) && entier >= 0) AConfig.TimeOut = entier;
  // A file without this element gives false, so the leave to send credentials in clear has to be
  // stated explicitly.
  AConfig.IgnorerStartTls = LireBooleenXcfg(ANoeud, u"AutoriserAuthentificationEnClair", false);
}

// Appends the children to an element expected to be empty. Confirmes is not written:
// LireConfigSmtpDepuisRacine derives it from whether the record reads whole.
void EcrireConfigSmtpXml(TDomNoeud ANoeud, const TypeConfigSmtp& AConfig) {
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"NomServeur", AConfig.NomServeur);
  TXMLUtils::AjouterNoeudInt(ANoeud, u"PortIpServeur", AConfig.PortTcpServeur);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"AvecAuthentification", AConfig.AvecAuthentification);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"IdentifiantChiffre", AConfig.Identifiant.GetHexa());
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"GenreAuthentification",
                               TexteGenreAuthentificationSmtp(AConfig.GenreAuthentification));
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"MotDePasseChiffre", AConfig.MotDePasse.GetHexa());
  EcrireConfigOAuthXml(ANoeud, AConfig.ConfigOAuth);
  // Implicit TLS and no encryption at all cannot hold together.
  TXMLUtils::AjouterNoeudBool(ANoeud, u"TLSImplicite", AConfig.TLSImplicite && !AConfig.SansChiffrement);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"IgnorerStartTls", AConfig.SansChiffrement);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"AccepterAnciennesVersionsTLS", AConfig.AccepterAnciennesVersionsTLS);
  TXMLUtils::AjouterNoeudInt64(ANoeud, u"TimeOut", AConfig.TimeOut);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"AutoriserAuthentificationEnClair", AConfig.IgnorerStartTls);
}

// Has three outcomes: a record read whole is confirmed; a missing element gives unconfirmed
// defaults and no anomaly; a record that raises is unconfirmed, with the message in AAnomalie if
// the caller gave one.
TypeConfigSmtp LireConfigSmtpDepuisRacine(TDomNoeud ARacine, String* AAnomalie) {
  TypeConfigSmtp config = TypeParametresSmtp::ParDefaut().ConfigSmtp;
  config.Confirmes = false;
  try {
    if (TDomNoeud noeud = ElementParametresSmtp(ARacine, kElementConfigSmtp)) {
      LireConfigSmtpXml(noeud, config);
      config.InitialiserValeursChiffrees();
      // Must stay the last step of the try block, since it marks that nothing before it raised.
      config.Confirmes = true;
    }
  } catch (const Exception& e) {
    if (AAnomalie) *AAnomalie = e.Message();
  }
  // Avoids half an account: if the login deciphers but the password does not, both are emptied,
  // while the server and port already read are kept.
  if (!config.Confirmes) {
    config.Identifiant = LoginSmtpVide();
    config.MotDePasse = MotDePasseDepuisHexa(u"");
  }
  // Also needed after a missing or refused record, where the call inside the try block was not
  // reached.
  InitialiserSecretsLisibles(config);
  return config;
}

// A missing element is no anomaly: the default identity is returned, wrapped as the only account,
// and AAnomalie is left untouched.
TypeComptesExpediteur LireComptesExpediteurDepuisRacine(TDomNoeud ARacine, String* AAnomalie) {
  TypeInfoExpediteurSmtp identite = TypeInfoExpediteurSmtp::ParDefaut();
  try {
    if (TDomNoeud noeud = ElementParametresSmtp(ARacine, kElementInfoExpediteur)) {
      identite.Confirmes = true;
      LireInfoExpediteurXml(noeud, identite);
    }
  } catch (const Exception& e) {
    if (AAnomalie) *AAnomalie = e.Message();
  }
  return ComptesDepuisIdentite(identite);
}

// ---------------------------------------------------------------------------
// TStrategieParametresSMTPXCFG

TStrategieParametresSMTPXCFG::TStrategieParametresSMTPXCFG(TBasculeParametresSmtp ABascule,
                                                           IDossierSpecial* ADossierSpecial,
                                                           IListePersistanceParametresApplicatif* AListePersistances)
    : TObjetInterfacable(true),
      FBascule(std::move(ABascule)),
      FDossierSpecial(ADossierSpecial ? RefPtr<IDossierSpecial>(ADossierSpecial) : GetServiceDossierSpecial()),
      FListePersistances(AListePersistances) {}

RefPtr<IPersistanceParametresApplicatifPartages> TStrategieParametresSMTPXCFG::OuvrirFichier() {
  // An unset switch means the common file. Only this branch can return null by its own choice,
  // when there is no list to ask, so callers test the result.
  if (FBascule && FBascule())
    return FListePersistances ? FListePersistances->GetPersistance(NDS_Application) : nullptr;
  const String dossier = FDossierSpecial->Dossier(rdsDonneesCommunes, NDS_Societe, {odsCreer}, u"Commun");
  return TPersistanceParametresApplicatif::CreateVersionApplication(TPath::Make(dossier, kFichierParametresSmtp, true));
}

// Opens, replaces the element, fills it, saves, then restricts access, in that order. An exception
// from AEcrire leaves the file on disk as it was, because saving comes after. Without a file it
// returns without writing or raising. The path for the access rights comes from the concrete
// class, so another implementation of the interface skips that last step.
void TStrategieParametresSMTPXCFG::EcrireElement(StringView AElement, const std::function<void(TDomNoeud)>& AEcrire) {
  RefPtr<IPersistanceParametresApplicatifPartages> fichier = OuvrirFichier();
  if (!fichier) return;
  AEcrire(fichier->AjouterNoeud(AElement, 1, true));
  if (!fichier->EcrireFichier())
    throw Exception(Format(LoadResString(SErreurEcritureParametresSmtp),
                           {FDossierSpecial->Dossier(rdsDonneesCommunes, NDS_Societe, {}, {})}));
  // Secrets are only scrambled in the file: nobody outside the product reads it.
  if (auto* persistance = dynamic_cast<TPersistanceParametresApplicatif*>(fichier.get()))
    RestreindreAuxUtilisateursProduit(CheminNatif(persistance->Fichier()));
}

void TStrategieParametresSMTPXCFG::SignalerAnomalie(StringView AElement, const String& AAnomalie) {
  // Empty text means nothing was refused, so whoever catches a failure must supply some text for
  // it to reach the journal.
  if (AAnomalie.empty()) return;
  TEventLogger journal(u"Norvane", u"ParametresSMTP");
  journal.EcrireMessageAvertissement(Format(LoadResString(SParametresSmtpIllisibles), {AElement, AAnomalie}), 0, 0);
}

// ---------------------------------------------------------------------------
// The two strategies

TypeComptesExpediteur TStrategieComptesExpediteurXCFG::Lire() {
  String anomalie;
  // Prepared before the file is touched, so a failure to open it still leaves complete defaults to
  // return.
  TypeComptesExpediteur comptes = LireComptesExpediteurDepuisRacine({}, nullptr);
  try {
    if (RefPtr<IPersistanceParametresApplicatifPartages> fichier = OuvrirFichier())
      comptes = LireComptesExpediteurDepuisRacine(fichier->GetNodeRoot(), &anomalie);
  } catch (const Exception& e) {
    anomalie = e.Message();
  } catch (...) {
    // An exception of another type carries no message to read; the placeholder keeps
    // SignalerAnomalie from taking the failure for a success.
    anomalie = u"?";
  }
  SignalerAnomalie(kElementInfoExpediteur, anomalie);
  return comptes;
}

void TStrategieComptesExpediteurXCFG::Ecrire(const TypeComptesExpediteur& AComptes) {
  TypeInfoExpediteurSmtp identite = IdentiteAStocker(AComptes);
  identite.EnvoyerSurLeServeur = AComptes.EnvoyerSurLeServeur;
  // Capturing by reference holds because EcrireElement runs the callback before it returns and
  // does not keep it.
  EcrireElement(kElementInfoExpediteur, [&](TDomNoeud ANoeud) { EcrireInfoExpediteurXml(ANoeud, identite); });
}

TypeConfigSmtp TStrategieConfigSMTPXCFG::Lire() {
  String anomalie;
  // Reading from an empty root gives the defaults unconfirmed, with empty credentials; this is
  // what the caller gets when there is no file or it cannot be opened.
  TypeConfigSmtp config = LireConfigSmtpDepuisRacine({}, nullptr);
  try {
    if (RefPtr<IPersistanceParametresApplicatifPartages> fichier = OuvrirFichier())
      config = LireConfigSmtpDepuisRacine(fichier->GetNodeRoot(), &anomalie);
  } catch (const Exception& e) {
    anomalie = e.Message();
  } catch (...) {
    anomalie = u"?";
  }
  SignalerAnomalie(kElementConfigSmtp, anomalie);
  return config;
}

// Stores the account whatever its Confirmes says; once written, it comes back confirmed from the
// next read that succeeds, so the caller should write only what the user has accepted.
void TStrategieConfigSMTPXCFG::Ecrire(const TypeConfigSmtp& AConfig) {
  EcrireElement(kElementConfigSmtp, [&](TDomNoeud ANoeud) { EcrireConfigSmtpXml(ANoeud, AConfig); });
}
