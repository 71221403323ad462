/*
 * Converts the demonstration server's saved state to XML text and back, and moves that text to and
 * from disk. Saving builds the whole text first, then hands its UTF-8 bytes to the file writer;
 * loading reads the bytes, parses them and lays the values found over a copy of the defaults. A
 * value out of its range raises an exception, so a half-read state is not returned: the storage
 * class catches it, sets the file aside and answers the defaults. Element names bind writer and
 * reader together. The file helpers also serve the user base's storage.
 */
#include "demonstration/state/EtatDemonstration.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "foundation/texts/Flux.h"
#include "foundation/texts/Hexa.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Guid.h"
#include "platform/system/SettingsRoot.h"
#include "serialisation/documents/DomXml.h"
#include "serialisation/documents/EcritureFichierSure.h"
#include "serialisation/documents/NombresTexte.h"
#include "serialisation/documents/XMLUtils.h"
#include "userbase/secrets/Type_SecretAuthentification.h"

namespace {

constexpr const char16_t* kRacine = u"ETATDEMONSTRATION";
// A file larger than this is no state of this server, and is not read whole.
constexpr std::uintmax_t kTailleMaxFichier = 16 * 1024 * 1024;

// An absent child and an empty one both give the empty text; a caller that must tell them apart
// asks Present first.
String Texte(TDomNoeud ANoeud, StringView ANom) {
  TDomNoeud fils = ANoeud.SelectionnerNoeud(String(ANom));
  return fils ? fils.Texte() : String();
}
bool Present(TDomNoeud ANoeud, StringView ANom) { return static_cast<bool>(ANoeud.SelectionnerNoeud(String(ANom))); }

// Being noreturn, it may end a function that returns a value, as in Booleen, without a dummy
// return after it.
[[noreturn]] void Refuser(const String& AFaute) { throw Exception(AFaute); }

// AMax is inclusive, and it is what keeps the callers' narrowing casts exact: with 65535, the text
// "65536" is refused instead of wrapping to port 0 in a uint16_t.
uint64_t Nombre(TDomNoeud ANoeud, StringView ANom, uint64_t AMax) {
  uint64_t valeur = 0;
  if (!EssayerTexteEnUInt64(Texte(ANoeud, ANom), valeur) || valeur > AMax)
    Refuser(Format(u"valeur incorrecte pour %s", {String(ANom)}));
  return valeur;
}
// Strict on purpose of the format: an absent flag reads as empty text and is refused, so a section
// that is present must carry all the flags read from it.
bool Booleen(TDomNoeud ANoeud, StringView ANom) {
  const String texte = Texte(ANoeud, ANom);
  if (texte == u"1") return true;
  if (texte == u"0") return false;
  Refuser(Format(u"valeur incorrecte pour %s", {String(ANom)}));
}

// The element is written even when the text is empty. The reader then finds it present and empties
// the field, so a description that was cleared does not come back as the default one.
TDomNoeud Ajouter(TDomNoeud APere, StringView ANom, StringView ATexte = {}) {
  TDomNoeud element = APere.AjouterEnfant(APere.Document().CreerElement(ANom));
  if (!ATexte.empty()) element.AjouterEnfant(APere.Document().CreerTexte(ATexte));
  return element;
}
// Callers widen smaller integers with uint64_t{...} because a uint16_t or uint32_t converts
// equally well to uint64_t and to bool, which would make the call ambiguous between the two
// overloads.
String EnTexte(uint64_t AValeur) { return FromUtf8(std::to_string(AValeur)); }
String EnTexte(bool AValeur) { return AValeur ? u"1" : u"0"; }

template <size_t N>
String OctetsIp(const std::array<uint8_t, N>& AAdresse) {
  return OctetsEnHexa(AAdresse.data(), N);
}
// N cannot be deduced from the arguments, so the caller names it. The text must hold exactly two
// digits for each byte, so a truncated address, or an IPv4 one inside an IPV6 element, is refused
// rather than padded with zeros.
template <size_t N>
std::array<uint8_t, N> LireOctetsIp(TDomNoeud ANoeud, StringView ANom) {
  std::array<uint8_t, N> adresse{};
  const String texte = Texte(ANoeud, ANom);
  if (texte.size() != 2 * N || !TryHexaEnOctets(texte, adresse.data(), N))
    Refuser(Format(u"adresse incorrecte pour %s", {String(ANom)}));
  return adresse;
}

// Replaces the decoder's exception with one that names the element at fault, without quoting the
// secret's text.
TypeMotDePasseChiffre SecretHexa(TDomNoeud ANoeud, StringView ANom) {
  try {
    return TypeMotDePasseChiffre::CreateHexa(Texte(ANoeud, ANom));
  } catch (const std::exception&) {
    Refuser(Format(u"valeur incorrecte pour %s", {String(ANom)}));
  }
}

}  // namespace

// The alea is drawn before the fingerprint, which is computed from it. The two belong together:
// replacing one without the other makes the password unverifiable.
TypeUtilisateurDemonstration UtilisateurDemonstration(StringView ALogin, StringView AMotDePasse, uint32_t AIdent) {
  TypeUtilisateurDemonstration u;
  u.Login = TypeLoginChiffre::Create(ALogin);
  u.Alea = TypeSecretAuthentification::NouvelAlea();
  u.Empreinte = TypeSecretAuthentification::CalculerEmpreinte(TypeMotDePasseChiffre::Create(AMotDePasse), u.Alea, false);
  u.Ident = AIdent;
  return u;
}

// Nothing is decrypted here: the fingerprint of the offered password is computed again with the
// stored alea and compared. The last argument must stay the one used in UtilisateurDemonstration,
// or the two computations are no longer the same.
bool MotDePasseDe(const TypeUtilisateurDemonstration& AUtilisateur, const TypeMotDePasseChiffre& AMotDePasse) {
  return TypeSecretAuthentification::CalculerEmpreinte(AMotDePasse, AUtilisateur.Alea, false)
      .MemeValeurQue(AUtilisateur.Empreinte);
}

// UTC, to the second. The text takes 20 characters, well within the buffer. It also goes into the
// names of the files set aside, which is why two of them may carry the same moment.
String DateJournalDemonstration() {
  const std::time_t maintenant = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&maintenant, &tm);
  char texte[32];
  std::strftime(texte, sizeof texte, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return FromUtf8(texte);
}

// The reader selects elements by name, so their order here is free, but the root's name and
// version "1" must be those it checks.
String EcrireEtatDemonstration(const TypeEtatPersistantDemonstration& AEtat) {
  TDomDocument document;
  TDomNoeud racine = document.AjouterEnfant(document.CreerElement(kRacine));
  racine.SetAttribut(u"version", u"1");
  Ajouter(racine, u"GUID", AEtat.Guid);
  Ajouter(racine, u"NOM", AEtat.Nom);
  Ajouter(racine, u"DESCRIPTIF", AEtat.Descriptif);
  // No user is no list: the reader keeps its defaults then (a server always has somebody to let in).
  TDomNoeud utilisateurs = AEtat.Utilisateurs.empty() ? TDomNoeud() : Ajouter(racine, u"UTILISATEURS");
  // Without users the node is null and the loop below does not run either, so nothing is added to
  // a null node. An empty list element would be refused on reading.
  if (utilisateurs)
    utilisateurs.SetAttribut(u"premierSuperAdministrateur", EnTexte(AEtat.PremierSuperAdministrateur));
  for (const TypeUtilisateurDemonstration& u : AEtat.Utilisateurs) {
    TDomNoeud noeud = Ajouter(utilisateurs, u"UTILISATEUR");
    Ajouter(noeud, u"LOGIN", u.Login.GetValeur());
    Ajouter(noeud, u"ALEA", u.Alea.GetHexa());
    Ajouter(noeud, u"EMPREINTE", u.Empreinte.GetHexa());
    Ajouter(noeud, u"IDENT", EnTexte(uint64_t{u.Ident}));
  }
  TDomNoeud web = Ajouter(racine, u"SERVICEWEB");
  Ajouter(web, u"PORT", EnTexte(uint64_t{AEtat.ParametresServiceWeb.Port}));
  Ajouter(web, u"TAILLELIMITE", EnTexte(static_cast<uint64_t>(AEtat.ParametresServiceWeb.TailleLimite)));
  Ajouter(web, u"APPLIQUERTAILLELIMITE", EnTexte(AEtat.ParametresServiceWeb.AppliquerTailleLimite));
  Ajouter(web, u"DIFFERERERREUR401", EnTexte(AEtat.ParametresServiceWeb.DiffererErreur401));
  TDomNoeud publication = Ajouter(racine, u"PUBLICATION");
  Ajouter(publication, u"PORTTCPECOUTE", EnTexte(uint64_t{AEtat.ParametresPublication.PortTcpEcoute}));
  Ajouter(publication, u"RACINE", AEtat.ParametresPublication.Racine);
  Ajouter(publication, u"PUBLIE", EnTexte(AEtat.Publie));
  TDomNoeud connexion = Ajouter(racine, u"CONNEXION");
  Ajouter(connexion, u"CONNECTE", EnTexte(AEtat.Connecte));
  Ajouter(connexion, u"ADRESSEIP", AEtat.ParametresConnexion.AdresseIp);
  Ajouter(connexion, u"PORTTCP", EnTexte(uint64_t{AEtat.ParametresConnexion.PortTcp}));
  TDomNoeud distance = Ajouter(racine, u"ADMINISTRATIONDISTANCE");
  Ajouter(distance, u"ACTIVER", EnTexte(AEtat.AdministrationDistance.Activer));
  Ajouter(distance, u"ADRESSEECOUTE", AEtat.AdministrationDistance.AdresseEcoute);
  Ajouter(distance, u"PORTTCP", EnTexte(uint64_t{AEtat.AdministrationDistance.PortTCP}));
  // Written even without a range. The reader starts from no range as soon as the enclosing section
  // exists, so a list emptied by a console stays empty after a restart.
  TDomNoeud plages = Ajouter(distance, u"PLAGES");
  for (const TypePlageIpv4& p : AEtat.PlagesIp.PlagesIpv4) {
    TDomNoeud noeud = Ajouter(plages, u"IPV4");
    Ajouter(noeud, u"DEBUT", OctetsIp(p.Debut));
    Ajouter(noeud, u"FIN", OctetsIp(p.Fin));
  }
  for (const TypePlageIpv6& p : AEtat.PlagesIp.PlagesIpv6) {
    TDomNoeud noeud = Ajouter(plages, u"IPV6");
    Ajouter(noeud, u"DEBUT", OctetsIp(p.Debut));
    Ajouter(noeud, u"FIN", OctetsIp(p.Fin));
  }
  TDomNoeud maj = Ajouter(racine, u"MISEAJOUR");
  // The settings write themselves into the same element as the two versions below, so their
  // element names must stay different from these two.
  AEtat.ParamMaj.SerialiserDansXml(maj);
  // An empty version is left out, since the reader refuses a version text without a digit.
  if (!AEtat.MeilleureVersionMaj.EstVide()) Ajouter(maj, u"MEILLEUREVERSION", AEtat.MeilleureVersionMaj.EnChaine());
  if (!AEtat.VersionTelechargeeMaj.EstVide())
    Ajouter(maj, u"VERSIONTELECHARGEE", AEtat.VersionTelechargeeMaj.EnChaine());
  Ajouter(racine, u"RAPPORTSERREURS", EnTexte(AEtat.EnvoiRapportsErreurs));
  TDomNoeud journal = Ajouter(racine, u"JOURNAL");
  for (const TypeEntreeJournalDemonstration& e : AEtat.Journal) {
    TDomNoeud noeud = Ajouter(journal, u"OPERATION", e.Texte);
    noeud.SetAttribut(u"date", e.Date);
    if (!e.Langues.empty()) noeud.SetAttribut(u"langues", e.Langues);
  }
  // The text is still UTF-16 here; Enregistrer turns it into UTF-8 bytes.
  String texte = document.Xml();
  DeclarationXmlUtf8(texte);
  return texte;
}

// Works on a local copy of ADefaut, so an exception at any point leaves the caller with nothing
// partly changed. A section missing from the text keeps the default values.
TypeEtatPersistantDemonstration LireEtatDemonstration(StringView AXml, const TypeEtatPersistantDemonstration& ADefaut) {
  TDomDocument document;
  if (!document.ChargerXml(AXml)) Refuser(document.ErreurAnalyse().empty() ? String(u"XML illisible") : document.ErreurAnalyse());
  TDomNoeud racine = document.Racine();
  if (!racine || !racine.NomEst(kRacine)) Refuser(u"ce n'est pas un état du serveur de démonstration");
  if (racine.Attribut(u"version") != u"1") Refuser(u"version d'état inconnue");
  TypeEtatPersistantDemonstration etat = ADefaut;
  // An empty element keeps the default identifier. Any other text must parse as a GUID and is then
  // kept as it was written, without being normalised.
  if (Present(racine, u"GUID")) {
    GUID guid{};
    const String texte = Texte(racine, u"GUID");
    if (!texte.empty() && !TryStringToGUID(texte, guid)) Refuser(u"identifiant du serveur incorrect");
    if (!texte.empty()) etat.Guid = texte;
  }
  if (Present(racine, u"NOM")) etat.Nom = Texte(racine, u"NOM");
  if (Present(racine, u"DESCRIPTIF")) etat.Descriptif = Texte(racine, u"DESCRIPTIF");
  // The stored list replaces the default users as a whole. Merging them would bring back an
  // account that had been removed.
  if (TDomNoeud utilisateurs = racine.SelectionnerNoeud(u"UTILISATEURS")) {
    // Unlike the flags read through Booleen, a missing or unknown value here simply counts as
    // false.
    etat.PremierSuperAdministrateur = utilisateurs.Attribut(u"premierSuperAdministrateur") == u"1";
    etat.Utilisateurs.clear();
    for (TDomNoeud noeud : SelectionnerNoeuds(utilisateurs, u"UTILISATEUR")) {
      TypeUtilisateurDemonstration u;
      const String login = Texte(noeud, u"LOGIN");
      if (login.empty()) Refuser(u"utilisateur sans identifiant");
      u.Login = TypeLoginChiffre::Create(login);
      u.Alea = SecretHexa(noeud, u"ALEA");
      u.Empreinte = SecretHexa(noeud, u"EMPREINTE");
      u.Ident = static_cast<uint32_t>(Nombre(noeud, u"IDENT", 0xFFFFFFFFu));
      etat.Utilisateurs.push_back(std::move(u));
    }
    // The server's own login needs somebody to let in.
    if (etat.Utilisateurs.empty()) Refuser(u"aucun utilisateur");
  }
  if (TDomNoeud web = racine.SelectionnerNoeud(u"SERVICEWEB")) {
    etat.ParametresServiceWeb.Port = static_cast<uint16_t>(Nombre(web, u"PORT", 65535));
    etat.ParametresServiceWeb.TailleLimite = static_cast<int32_t>(Nombre(web, u"TAILLELIMITE", 0x7FFFFFFF));
    etat.ParametresServiceWeb.AppliquerTailleLimite = Booleen(web, u"APPLIQUERTAILLELIMITE");
    etat.ParametresServiceWeb.DiffererErreur401 = Booleen(web, u"DIFFERERERREUR401");
  }
  if (TDomNoeud publication = racine.SelectionnerNoeud(u"PUBLICATION")) {
    etat.ParametresPublication.PortTcpEcoute = static_cast<uint16_t>(Nombre(publication, u"PORTTCPECOUTE", 65535));
    etat.ParametresPublication.Racine = Texte(publication, u"RACINE");
    etat.Publie = Booleen(publication, u"PUBLIE");
  }
  if (TDomNoeud connexion = racine.SelectionnerNoeud(u"CONNEXION")) {
    etat.Connecte = Booleen(connexion, u"CONNECTE");
    etat.ParametresConnexion.AdresseIp = Texte(connexion, u"ADRESSEIP");
    etat.ParametresConnexion.PortTcp = static_cast<uint16_t>(Nombre(connexion, u"PORTTCP", 65535));
  }
  if (TDomNoeud distance = racine.SelectionnerNoeud(u"ADMINISTRATIONDISTANCE")) {
    etat.AdministrationDistance.Activer = Booleen(distance, u"ACTIVER");
    etat.AdministrationDistance.AdresseEcoute = Texte(distance, u"ADRESSEECOUTE");
    etat.AdministrationDistance.PortTCP = static_cast<uint16_t>(Nombre(distance, u"PORTTCP", 65535));
    // The default ranges are dropped before the stored ones are read, so the two do not add up.
    etat.PlagesIp = TypePlagesIp{};
    for (TDomNoeud noeud : SelectionnerNoeuds(distance, u"PLAGES/IPV4"))
      etat.PlagesIp.PlagesIpv4.push_back({LireOctetsIp<4>(noeud, u"DEBUT"), LireOctetsIp<4>(noeud, u"FIN")});
    for (TDomNoeud noeud : SelectionnerNoeuds(distance, u"PLAGES/IPV6"))
      etat.PlagesIp.PlagesIpv6.push_back({LireOctetsIp<16>(noeud, u"DEBUT"), LireOctetsIp<16>(noeud, u"FIN")});
  }
  if (TDomNoeud maj = racine.SelectionnerNoeud(u"MISEAJOUR")) {
    // The settings' own reader may raise its own kinds of exception; they are raised again with a
    // text that says which part of the state is at fault.
    try {
      etat.ParamMaj.DeserialiserDepuisXml(maj);
    } catch (const std::exception& e) {
      Refuser(u"paramètres de mise à jour incorrects (" + FromUtf8(e.what()) + u")");
    }
    // Absent, the version keeps its default; present, it must parse completely.
    auto version = [&](StringView ANom, TypeVersion& AVersion) {
      if (!Present(maj, ANom)) return;
      if (!VersionDepuisTexteDemonstration(Texte(maj, ANom), AVersion))
        Refuser(u"version incorrecte pour " + String(ANom));
    };
    // The accepted values run from 0 to 1439.
    if (etat.ParamMaj.HeureMaj < 0 || etat.ParamMaj.HeureMaj >= 1440) Refuser(u"heure de mise à jour incorrecte");
    version(u"MEILLEUREVERSION", etat.MeilleureVersionMaj);
    version(u"VERSIONTELECHARGEE", etat.VersionTelechargeeMaj);
  }
  // Absent from a state written before it was kept: sent, as at first start.
  if (Present(racine, u"RAPPORTSERREURS")) etat.EnvoiRapportsErreurs = Booleen(racine, u"RAPPORTSERREURS");
  if (TDomNoeud journal = racine.SelectionnerNoeud(u"JOURNAL")) {
    etat.Journal.clear();
    for (TDomNoeud noeud : SelectionnerNoeuds(journal, u"OPERATION"))
      etat.Journal.push_back({noeud.Attribut(u"date"), noeud.Texte(), noeud.Attribut(u"langues")});
    // Entries are kept in file order and the first ones go: of 503 entries, the first 3 are erased
    // and the last 500 stay.
    if (etat.Journal.size() > kMaxEntreesJournalDemonstration)
      etat.Journal.erase(etat.Journal.begin(),
                         etat.Journal.end() - static_cast<std::ptrdiff_t>(kMaxEntreesJournalDemonstration));
  }
  return etat;
}

// Reads one to four decimal numbers separated by single dots. "2026.0.0.1" gives four numbers;
// "1..2", ".1", "1." and a fifth number are refused. AVersion is written only on success.
bool VersionDepuisTexteDemonstration(StringView ATexte, TypeVersion& AVersion) {
  std::vector<uint32_t> numeros;
  uint64_t courant = 0;
  bool chiffre = false;
  for (char16_t c : ATexte) {
    if (c >= u'0' && c <= u'9') {
      courant = courant * 10 + static_cast<uint64_t>(c - u'0');
      // Tested after each digit, so the running value cannot overflow its 64 bits however long the
      // text is.
      if (courant > 0x7FFFFFFF) return false;
      chiffre = true;
    } else if (c == u'.' && chiffre && numeros.size() < 3) {
      numeros.push_back(static_cast<uint32_t>(courant));
      courant = 0;
      chiffre = false;
    } else {
      return false;
    }
  }
  // False for an empty text and after a final dot, since each dot resets the flag.
  if (!chiffre) return false;
  numeros.push_back(static_cast<uint32_t>(courant));
  AVersion = TypeVersion::Create(std::move(numeros));
  return true;
}

std::filesystem::path DossierEtatDemonstration() { return SettingsRoot() / "demonstration"; }

// FFichier is built from FDossier because ADossier has been moved from by then. This relies on
// FDossier being declared first in the class, as members are initialised in declaration order.
TStockageEtatDemonstration::TStockageEtatDemonstration(std::filesystem::path ADossier)
    : FDossier(std::move(ADossier)), FFichier(FDossier / std::string(ToUtf8(kNomFichierEtatDemonstration))) {}

// No file is the normal first start and gives no warning. A file too big to read is treated like
// one that does not parse: it is set aside and the defaults are answered.
TypeEtatPersistantDemonstration TStockageEtatDemonstration::Charger(const TypeEtatPersistantDemonstration& ADefaut,
                                                                    String& AAvertissement) {
  AAvertissement.clear();
  std::error_code erreur;
  if (!std::filesystem::exists(FFichier, erreur)) return ADefaut;
  try {
    return LireEtatDemonstration(LireFichierDemonstration(FFichier, kTailleMaxFichier), ADefaut);
  } catch (const std::exception& e) {
    AAvertissement =
        MettreDeCoteFichierDemonstration(FFichier, LoadResString(SEtatDemonstrationIllisible), FromUtf8(e.what()));
  }
  return ADefaut;
}

void TStockageEtatDemonstration::Enregistrer(const TypeEtatPersistantDemonstration& AEtat) {
  EnregistrerFichierDemonstration(FDossier, FFichier, ToUtf8(EcrireEtatDemonstration(AEtat)),
                                  LoadResString(SEtatDemonstrationNonEnregistre));
}

// The size is tested before the content is loaded, so an oversized file costs no memory.
String LireFichierDemonstration(const std::filesystem::path& AFichier, std::uintmax_t ATailleMax) {
  std::error_code erreur;
  const std::uintmax_t taille = std::filesystem::file_size(AFichier, erreur);
  if (erreur) throw Exception(FromUtf8(erreur.message()));
  if (taille > ATailleMax) throw Exception(u"fichier trop grand");
  std::ifstream flux(AFichier, std::ios::binary);
  std::ostringstream contenu;
  contenu << flux.rdbuf();
  // A file that could not be opened has its fail flag set without the end flag, and is reported
  // here instead of passing for an empty text.
  if (!flux.good() && !flux.eof()) throw Exception(u"lecture impossible");
  return FromUtf8(contenu.str());
}

String MettreDeCoteFichierDemonstration(const std::filesystem::path& AFichier, StringView AMessage,
                                        const String& AFaute) {
  std::error_code erreur;
  std::filesystem::path aCote = AFichier;
  aCote += ".endommage-" + ToUtf8(DateJournalDemonstration());
  // Two files damaged within the same second would get the same name; the later ones take "-2",
  // "-3" and so on until a name is free.
  for (int n = 2; std::filesystem::exists(aCote, erreur); ++n) {
    aCote = AFichier;
    aCote += ".endommage-" + ToUtf8(DateJournalDemonstration()) + "-" + std::to_string(n);
  }
  // The error code form does not throw: if the renaming fails, the warning carries the cause and
  // the server can still start from its defaults.
  std::filesystem::rename(AFichier, aCote, erreur);
  String avertissement = Format(AMessage, FromUtf8(AFichier.string()), AFaute, FromUtf8(aCote.string()));
  if (erreur) avertissement += u" " + FromUtf8(erreur.message());
  return avertissement;
}

// Both kinds of failure, the folder and the writing, reach the caller as one Exception built from
// its own message, with the file's name and the cause.
void EnregistrerFichierDemonstration(const std::filesystem::path& ADossier, const std::filesystem::path& AFichier,
                                     const std::string& ATexte, StringView AMessageEchec) {
  const String fichier = FromUtf8(AFichier.string());
  if (EnsureFolder(ADossier) != ERROR_SUCCESS)
    throw Exception(Format(AMessageEchec, fichier, String(u"dossier impossible à créer")));
  try {
    EcrireFichierRemplacement(
        fichier, [&](TStream& AFlux) { AFlux.WriteBuffer(ATexte.data(), static_cast<int64_t>(ATexte.size())); }, true);
  } catch (const std::exception& e) {
    throw Exception(Format(AMessageEchec, fichier, FromUtf8(e.what())));
  }
}
