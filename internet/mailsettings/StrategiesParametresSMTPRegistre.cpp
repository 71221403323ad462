/*
 * Reads and writes the sender identity and the SMTP account in the current user's registry. Each
 * Lire tries four sources in order: the application's own key, the Internet Account Manager, the
 * messaging profiles and the Windows Mail account file. A source function returns false when it
 * has nothing to offer and raises on unreadable data; Lire treats both as a reason to try the next
 * one, with fresh defaults, and ends with the defaults alone. Ecrire writes only the application's
 * own key, which is the first source, so what was saved comes before the foreign accounts.
 */
#include "internet/mailsettings/StrategiesParametresSMTPRegistre.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "communication/security/Brouillage.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/Horloges.h"
#include "internet/mail/OutilsAdresseMail.h"
#include "internet/mailsettings/StrategiesParametresSMTPXCFG.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/system/Registry.h"
#include "serialisation/documents/DomXml.h"
#include "serialisation/documents/NombresTexte.h"

namespace {

constexpr char16_t kCleGestionnaireComptesInternet[] = u"Software\\Microsoft\\Internet Account Manager";
// ChercherProfilMessagerie tries this root first and takes the next one only when this key does
// not open.
constexpr char16_t kCleProfilsMessagerieNT[] =
    u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows Messaging Subsystem\\Profiles";
constexpr char16_t kCleProfilsMessagerie[] = u"Software\\Microsoft\\Windows Messaging Subsystem\\Profiles";
constexpr char16_t kCleWindowsMail[] = u"Software\\Microsoft\\Windows Mail";
// Profiles are a shallow tree; a deeper one is not a mail profile.
constexpr int kProfondeurMaxProfils = 16;

// A key of the current user's registry, opened for reading or for writing.
class TCleRegistreSmtp {
 public:
  TCleRegistreSmtp() = default;
  // The destructor closes FCle, so a copy would close the same handle twice. An object is meant
  // for one Ouvrir or Creer: a second would overwrite the handle of the first.
  TCleRegistreSmtp(const TCleRegistreSmtp&) = delete;
  TCleRegistreSmtp& operator=(const TCleRegistreSmtp&) = delete;
  ~TCleRegistreSmtp() {
    if (FCle) RegCloseKey(FCle);
  }

  // Read access; false when the key does not open.
  bool Ouvrir(StringView AChemin) {
    // Kept before the attempt, because Echec and Illisible quote the path in their messages.
    FChemin = String(AChemin);
    return RegOpenKeyEx(HKEY_CURRENT_USER, AChemin, 0, KEY_READ, &FCle) == ERROR_SUCCESS;
  }
  // Write access, the key created when missing; raises.
  void Creer(StringView AChemin) {
    FChemin = String(AChemin);
    const DWORD code = RegCreateKeyEx(HKEY_CURRENT_USER, AChemin, 0, KEY_ALL_ACCESS, &FCle);
    // The empty name stands for the key itself, as no value is involved yet.
    if (code != ERROR_SUCCESS) Echec(u"", code);
  }
  const String& Chemin() const { return FChemin; }

  // Without a data buffer the query only reports type and size, so a value of any type counts as
  // present; a reader may still refuse it.
  bool Existe(StringView ANom) const {
    DWORD type = REG_NONE, taille = 0;
    return RegQueryValueEx(FCle, ANom, &type, nullptr, &taille) == ERROR_SUCCESS;
  }
  // Two queries: the first gives the size for the buffer, the second fills it. An empty value has
  // no buffer to point to, hence the null pointer. False covers a missing value as well as a
  // failed read, and the type is left for the caller to check.
  bool LireValeur(StringView ANom, RegistryValue& AValeur) const {
    DWORD taille = 0;
    if (RegQueryValueEx(FCle, ANom, &AValeur.Type, nullptr, &taille) != ERROR_SUCCESS) return false;
    AValeur.Data.resize(taille);
    return RegQueryValueEx(FCle, ANom, &AValeur.Type, taille ? AValeur.Data.data() : nullptr, &taille) ==
           ERROR_SUCCESS;
  }
  // A missing value reads as the empty text; one of another type is refused.
  String LireChaine(StringView ANom) const {
    RegistryValue v;
    if (!LireValeur(ANom, v)) return {};
    if (v.Type != REG_SZ && v.Type != REG_EXPAND_SZ) Illisible(ANom);
    return RegistryStringFromData(v.Data);
  }
  // A missing value, or one of another type, is refused.
  int32_t LireEntier(StringView ANom) const {
    RegistryValue v;
    if (!LireValeur(ANom, v) || v.Type != REG_DWORD || v.Data.size() != 4) Illisible(ANom);
    // The lowest byte comes first: 4B 02 00 00 gives 0x24B, which is 587. The top byte is made
    // unsigned before its shift, as shifting it as an int could reach the sign bit; FF FF FF FF
    // gives -1.
    return static_cast<int32_t>(v.Data[0] | (v.Data[1] << 8) | (v.Data[2] << 16) | (static_cast<uint32_t>(v.Data[3]) << 24));
  }
  // Any number other than 0 reads as true. A missing value raises through LireEntier, so optional
  // settings are tested with Existe first.
  bool LireBooleen(StringView ANom) const { return LireEntier(ANom) != 0; }
  // There is no default for binary data: a missing value is refused like one of the wrong type,
  // and callers test Existe when it may be absent.
  TBytes LireBinaire(StringView ANom) const {
    RegistryValue v;
    if (!LireValeur(ANom, v) || v.Type != REG_BINARY) Illisible(ANom);
    return v.Data;
  }
  // The profiles' values: a number as a 32-bit value or its 4 binary bytes.
  uint32_t LireNombreProfil(StringView ANom) const {
    RegistryValue v;
    // The read comes first in the condition, since type and size mean nothing when it fails.
    // Unlike LireEntier, data longer than 4 bytes is accepted and its first 4 are used.
    if (!LireValeur(ANom, v) || (v.Type != REG_DWORD && v.Type != REG_BINARY) || v.Data.size() < 4) Illisible(ANom);
    return v.Data[0] | (v.Data[1] << 8) | (v.Data[2] << 16) | (static_cast<uint32_t>(v.Data[3]) << 24);
  }
  // The profiles' texts: UTF-16 binary data whose last two bytes end the text.
  String LireTexteProfil(StringView ANom) const {
    RegistryValue v;
    if (!LireValeur(ANom, v)) Illisible(ANom);
    // A profile value stored as ordinary registry text is accepted too, and only the binary form
    // has its last two bytes cut below.
    if (v.Type == REG_SZ || v.Type == REG_EXPAND_SZ) return RegistryStringFromData(v.Data);
    if (v.Type != REG_BINARY) Illisible(ANom);
    // The bytes 41 00 42 00 00 00 lose their last two and read as "AB". Data shorter than two
    // bytes is left as it is, which keeps the size from going below zero.
    if (v.Data.size() >= 2) v.Data.resize(v.Data.size() - 2);
    return RegistryStringFromData(v.Data);
  }
  // A missing value answers false, so ChercherProfil can use this as a test of presence and type
  // together.
  bool EstBinaire(StringView ANom) const {
    RegistryValue v;
    return LireValeur(ANom, v) && v.Type == REG_BINARY;
  }
  std::vector<String> SousCles() const {
    std::vector<String> r;
    String nom;
    // The index grows until the enumeration reports anything but success, so an error ends the
    // list just as its natural end does. Names are collected first, and the caller opens the
    // sub-keys afterwards.
    for (DWORD i = 0; RegEnumKeyEx(FCle, i, &nom) == ERROR_SUCCESS; ++i) r.push_back(nom);
    return r;
  }

  void EcrireChaine(StringView ANom, StringView ATexte) {
    const std::vector<uint8_t> octets = RegistryStringData(ATexte);
    Ecrire(ANom, REG_SZ, octets.data(), octets.size());
  }
  void EcrireEntier(StringView ANom, int32_t AValeur) {
    // Unsigned, so that the shifts are well defined for negative numbers as well. The bytes are
    // laid out lowest first, as LireEntier expects them: 587 becomes 4B 02 00 00.
    const uint32_t v = static_cast<uint32_t>(AValeur);
    const uint8_t octets[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                               static_cast<uint8_t>(v >> 24)};
    Ecrire(ANom, REG_DWORD, octets, 4);
  }
  void EcrireBooleen(StringView ANom, bool AValeur) { EcrireEntier(ANom, AValeur ? 1 : 0); }
  void EcrireBinaire(StringView ANom, const TBytes& AOctets) {
    Ecrire(ANom, REG_BINARY, AOctets.data(), AOctets.size());
  }
  void Supprimer(StringView ANom) {
    // An absent value is already the wanted result, so callers can delete without checking; only a
    // failed deletion raises.
    if (!Existe(ANom)) return;
    const DWORD code = RegDeleteValue(FCle, ANom);
    if (code != ERROR_SUCCESS) Echec(ANom, code);
  }

 private:
  void Ecrire(StringView ANom, DWORD AType, const void* AOctets, size_t ATaille) {
    const DWORD code = RegSetValueEx(FCle, ANom, AType, AOctets, static_cast<DWORD>(ATaille));
    if (code != ERROR_SUCCESS) Echec(ANom, code);
  }
  // Both helpers never return, which lets the readers above use the value right after the test
  // that refuses it.
  [[noreturn]] void Echec(StringView ANom, DWORD ACode) const {
    throw Exception(Format(LoadResString(SErreurEcritureRegistreSmtp), {ANom, FChemin, RegistryErrorText(ACode)}));
  }
  [[noreturn]] void Illisible(StringView ANom) const {
    throw EConvertError(Format(LoadResString(SValeurRegistreSmtpIllisible), {ANom, FChemin}));
  }

  HKEY FCle = nullptr;
  String FChemin;
};

// The comparison options are put back to their defaults after the text is set, as
// SecretDepuisOctets does for stored bytes, so logins from every source carry the same options.
TypeLoginChiffre LoginStrict(StringView ATexte) {
  TypeLoginChiffre r;
  r.SetValeur(ATexte);
  r.FModeComparaison = TCompareOptions{};
  return r;
}

// The scrambled bytes of a secret, refused when they do not decipher.
template <class T>
T SecretDepuisOctets(const TBytes& AOctets) {
  T r;
  r.FValeurChiffree = AOctets;
  r.FModeComparaison = TCompareOptions{};
  // The result is dropped: the call is there to fail now, while the source is being read, so that
  // Lire can move on to another one instead of handing out a secret that fails later.
  r.GetValeur();
  return r;
}

uint16_t PortLu(int64_t AValeur) {
  // Checked before the narrowing cast, which would turn 65536 into 0 and -1 into 65535. The 64-bit
  // parameter holds both the signed numbers of LireEntier and the unsigned ones of
  // LireNombreProfil without change.
  if (AValeur < 0 || AValeur > 65535) throw EConvertError(Format(LoadResString(SEntierIncorrect), {IntToStr(AValeur)}));
  return static_cast<uint16_t>(AValeur);
}

// %NAME% replaced by the variable's value; an unknown variable stays as written.
String DevelopperVariablesEnvironnement(StringView ATexte) {
  // Text before i is already handled. With X unknown, "%X%A%" first copies "%X%" as written and
  // moves i behind its second percent sign; that sign is not reused to open another name, so the
  // remaining "A%" has no closing sign and is added unchanged after the loop.
  String r;
  size_t i = 0;
  while (i < ATexte.size()) {
    const size_t debut = ATexte.find(u'%', i);
    if (debut == StringView::npos) break;
    const size_t fin = ATexte.find(u'%', debut + 1);
    if (fin == StringView::npos) break;
    r += ATexte.substr(i, debut - i);
    const std::string nom = ToUtf8(ATexte.substr(debut + 1, fin - debut - 1));
    // An empty name, from "%%", is not looked up and both signs stay in the text.
    const char* valeur = nom.empty() ? nullptr : std::getenv(nom.c_str());
    if (valeur)
      r += FromUtf8(valeur);
    else
      r += ATexte.substr(debut, fin - debut + 1);
    i = fin + 1;
  }
  // Adds what follows the last pair, or the whole text when there was none.
  r += ATexte.substr(std::min(i, ATexte.size()));
  return r;
}

// ---- Sources of the identity and of the account

bool OuvrirCompteGestionnaireInternet(TCleRegistreSmtp& ACompte) {
  TCleRegistreSmtp gestionnaire;
  if (!gestionnaire.Ouvrir(kCleGestionnaireComptesInternet)) return false;
  // This value holds the name of a sub-key of "Accounts", which is completed to a full path below.
  const String nom = gestionnaire.LireChaine(u"Default Mail Account");
  // Without a default account there is nothing to take.
  if (nom.empty()) return false;
  return ACompte.Ouvrir(String(kCleGestionnaireComptesInternet) + u"\\Accounts\\" + nom);
}

// The path of the key, or of its first sub-key depth first, that holds every
// wanted value as binary data; a sub-key that fails is skipped.
bool ChercherProfil(const String& AChemin, const std::vector<const char16_t*>& ANoms, int AProfondeur,
                    String& ATrouve) {
  TCleRegistreSmtp cle;
  if (!cle.Ouvrir(AChemin)) return false;
  // The key itself is tested before its sub-keys, and all wanted values must sit together in one
  // key: a name in one profile is never paired with an address from another. ANoms must not be
  // empty, since an empty list would match the first key opened.
  if (std::all_of(ANoms.begin(), ANoms.end(), [&](const char16_t* n) { return cle.EstBinaire(n); })) {
    ATrouve = AChemin;
    return true;
  }
  // The starting key has depth 0, so a key at depth 16 is still tested but its sub-keys are not
  // visited.
  if (AProfondeur >= kProfondeurMaxProfils) return false;
  for (const String& sousCle : cle.SousCles()) {
    try {
      if (ChercherProfil(AChemin + u"\\" + sousCle, ANoms, AProfondeur + 1, ATrouve)) return true;
    } catch (const Exception&) {
      // Only this sub-key is abandoned.
    }
  }
  return false;
}

bool ChercherProfilMessagerie(const std::vector<const char16_t*>& ANoms, TCleRegistreSmtp& AProfil) {
  String trouve;
  TCleRegistreSmtp profils;
  // The choice depends only on whether the first root opens. When it opens but holds no matching
  // profile, the second root is not searched.
  const String racine = profils.Ouvrir(kCleProfilsMessagerieNT) ? String(kCleProfilsMessagerieNT)
                                                                 : String(kCleProfilsMessagerie);
  // The search keeps its keys to itself and hands back a path, which is opened again here for the
  // caller; without a match AProfil stays closed.
  return ChercherProfil(racine, ANoms, 0, trouve) && AProfil.Ouvrir(trouve);
}

// Windows Mail's account file: the first "*.oeaccount" of "Local Folders"
// under the store root, read whole.
bool LireFichierCompteWindowsMail(std::string& AContenu) {
  TCleRegistreSmtp cle;
  if (!cle.Ouvrir(kCleWindowsMail)) return false;
  // The root may be stored with variables such as %USERPROFILE%, which must be replaced before it
  // can serve as a path.
  const String racine = DevelopperVariablesEnvironnement(cle.LireChaine(u"Store Root"));
  if (racine.empty()) return false;
  const std::string dossier = CheminNatif(TPath::Make(racine, u"Local Folders"));
  if (dossier.empty()) return false;
  std::error_code erreur;
  std::vector<std::filesystem::path> fichiers;
  // With the error code, a folder that cannot be opened gives an empty range instead of an
  // exception, and the empty list below then answers false.
  for (const auto& entree : std::filesystem::directory_iterator(dossier, erreur)) {
    std::string extension = entree.path().extension().string();
    // Lower case makes the test accept ".OEACCOUNT" too. The character is passed as unsigned
    // because std::tolower is undefined for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".oeaccount" && entree.is_regular_file(erreur)) fichiers.push_back(entree.path());
  }
  if (fichiers.empty()) return false;
  // A directory is listed in no particular order; sorting makes "first" mean the same file on each
  // call.
  std::sort(fichiers.begin(), fichiers.end());
  // Binary mode hands the bytes to the XML parser unchanged, without line-end conversion.
  std::ifstream flux(fichiers.front(), std::ios::binary);
  if (!flux) return false;
  AContenu.assign(std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>());
  return true;
}

// A missing element reads as the empty text, so one absent field does not refuse the whole
// account.
String TexteCompteWindowsMail(const TDomDocument& ADocument, StringView AChemin) {
  const TDomNoeud n = ADocument.SelectionnerNoeud(AChemin);
  return n ? n.Valeur() : String();
}

// A number of the account file: hexadecimal digits.
bool NombreCompteWindowsMail(const TDomDocument& ADocument, StringView AChemin, int32_t& AValeur) {
  const String texte = TexteCompteWindowsMail(ADocument, AChemin);
  // The "$" prefix marks the digits as hexadecimal: "0000024B" is parsed as "$0000024B" and gives
  // 587. An absent element is stopped before that, as "$" alone is not a number.
  return !texte.empty() && EssayerTexteEnInt32(u"$" + texte, AValeur);
}

void LireDocumentWindowsMail(const TDomDocument& ADocument, TypeInfoExpediteurSmtp& AIdentite,
                             TypeConfigSmtp& AConfig) {
  AIdentite.NomEtAdresse =
      TypeNomEtAdresseEMail::Create(TexteCompteWindowsMail(ADocument, u"/MessageAccount/SMTP_Display_Name/text()"),
                                    TexteCompteWindowsMail(ADocument, u"/MessageAccount/SMTP_Email_Address/text()"));
  AIdentite.AdresseReponse = TexteCompteWindowsMail(ADocument, u"/MessageAccount/SMTP_Reply_To_Email_Address/text()");
  AConfig.NomServeur = TexteCompteWindowsMail(ADocument, u"/MessageAccount/SMTP_Server/text()");
  int32_t nombre = 0;
  // A missing, unreadable or out-of-range port leaves the one the caller put in AConfig, whereas
  // PortLu would refuse the whole source.
  if (NombreCompteWindowsMail(ADocument, u"/MessageAccount/SMTP_Port/text()", nombre) && nombre >= 0 &&
      nombre <= 65535)
    AConfig.PortTcpServeur = static_cast<uint16_t>(nombre);
  nombre = 0;
  // The number selects where the login is: 2 takes the POP3 user name, 3 the SMTP one. With any
  // other value the authentication settings stay as the caller gave them.
  if (NombreCompteWindowsMail(ADocument, u"/MessageAccount/SMTP_Use_Sicily/text()", nombre) &&
      (nombre == 2 || nombre == 3)) {
    AConfig.AvecAuthentification = true;
    AConfig.GenreAuthentification = gasIdentifiantMotDePasse;
    AConfig.Identifiant = LoginStrict(TexteCompteWindowsMail(
        ADocument, nombre == 2 ? u"/MessageAccount/POP3_User_Name/text()" : u"/MessageAccount/SMTP_User_Name/text()"));
  }
  AConfig.InitialiserValeursChiffrees();
}

// False means that no account file could be read; a file that does not parse raises instead. Lire
// passes over the source in both cases.
bool LireSourceWindowsMail(TypeInfoExpediteurSmtp& AIdentite, TypeConfigSmtp& AConfig) {
  std::string contenu;
  if (!LireFichierCompteWindowsMail(contenu)) return false;
  LireCompteWindowsMail(contenu.data(), contenu.size(), AIdentite, AConfig);
  return true;
}

// ---- The identity

bool IdentiteCleNorvane(TypeInfoExpediteurSmtp& AIdentite) {
  TCleRegistreSmtp cle;
  // The key's existence is enough to choose this source: missing names read as empty texts, and
  // the other sources are then not consulted.
  if (!cle.Ouvrir(kCleParametresSmtpRegistre)) return false;
  // Set by this source alone; identities taken from the three others keep the default state.
  AIdentite.Confirmes = true;
  AIdentite.NomEtAdresse =
      TypeNomEtAdresseEMail::Create(cle.LireChaine(u"NomExpediteur"), cle.LireChaine(u"AdresseExpediteur"));
  AIdentite.AdresseReponse = cle.LireChaine(u"AdresseReponse");
  // Values tested with Existe may be absent from the key, and the default already in AIdentite
  // then stays. Without the test a missing boolean would raise and lose the whole identity.
  if (cle.Existe(u"ConserverUneCopie")) AIdentite.ConserverUneCopie = cle.LireBooleen(u"ConserverUneCopie");
  if (cle.Existe(u"AdresseDesCopies")) AIdentite.AdresseDesCopies = cle.LireChaine(u"AdresseDesCopies");
  if (cle.Existe(u"TousEnCopieCachee")) AIdentite.TousEnCopieCachee = cle.LireBooleen(u"TousEnCopieCachee");
  if (cle.Existe(u"UtiliserIdentiteConnectee"))
    AIdentite.UtiliserIdentiteConnecte = cle.LireBooleen(u"UtiliserIdentiteConnectee");
  return true;
}

bool IdentiteGestionnaireInternet(TypeInfoExpediteurSmtp& AIdentite) {
  TCleRegistreSmtp compte;
  if (!OuvrirCompteGestionnaireInternet(compte)) return false;
  AIdentite.NomEtAdresse =
      TypeNomEtAdresseEMail::Create(compte.LireChaine(u"SMTP Display Name"), compte.LireChaine(u"SMTP Email Address"));
  AIdentite.AdresseReponse = compte.LireChaine(u"SMTP Reply To Email Address");
  return true;
}

bool IdentiteProfilsMessagerie(TypeInfoExpediteurSmtp& AIdentite) {
  TCleRegistreSmtp profil;
  // Both values are required in the same profile. No reply address is read here, so the default
  // one stays.
  if (!ChercherProfilMessagerie({u"Display Name", u"Email"}, profil)) return false;
  AIdentite.NomEtAdresse =
      TypeNomEtAdresseEMail::Create(profil.LireTexteProfil(u"Display Name"), profil.LireTexteProfil(u"Email"));
  return true;
}

bool IdentiteWindowsMail(TypeInfoExpediteurSmtp& AIdentite) {
  // The file reader fills identity and account together, so the account goes into a scratch record
  // that is dropped. ConfigWindowsMail does the reverse.
  TypeConfigSmtp config = TypeParametresSmtp::ParDefaut().ConfigSmtp;
  return LireSourceWindowsMail(AIdentite, config);
}

// ---- The SMTP account

void LireConfigOAuthRegistre(const TCleRegistreSmtp& ACle, TypeConfigOAuthSmtp& AConfig) {
  TypeScenarioOAuth scenario;
  // An unknown scenario text keeps the default scenario and does not stop the reading.
  if (TexteVersScenarioOAuth(ACle.LireChaine(u"Scenario"), scenario)) AConfig.Scenario = scenario;
  if (ACle.Existe(u"IdClient")) AConfig.IdClient = SecretDepuisOctets<TypeLoginChiffre>(ACle.LireBinaire(u"IdClient"));
  if (ACle.Existe(u"SecretClient"))
    AConfig.SecretClient = SecretDepuisOctets<TypeMotDePasseChiffre>(ACle.LireBinaire(u"SecretClient"));
  AConfig.PointTermAutorisation = ACle.LireChaine(u"PointTermAutorisation");
  AConfig.PointTermJeton = ACle.LireChaine(u"PointTermJeton");
  AConfig.PointTermPeripherique = ACle.LireChaine(u"PointTermPeripherique");
  AConfig.Etendue = ACle.LireChaine(u"Etendue");
  // Read without a test of presence: when it is missing, LireEntier raises and the application's
  // key is given up as a source for the account.
  AConfig.Pkce = ACle.LireBooleen(u"Pkce");
  // The expiry date decides whether tokens are stored at all. Without it the function ends before
  // AvecJetons is set, even if token values remain in the key.
  if (!ACle.Existe(u"ExpirationJetonAcces")) return;
  AConfig.ExpirationJetonAcces = TexteIsoEnTick(ACle.LireChaine(u"ExpirationJetonAcces"));
  if (ACle.Existe(u"JetonAcces"))
    AConfig.JetonAcces = SecretDepuisOctets<TypeMotDePasseChiffre>(ACle.LireBinaire(u"JetonAcces"));
  if (ACle.Existe(u"JetonActualisation"))
    AConfig.JetonActualisation = SecretDepuisOctets<TypeMotDePasseChiffre>(ACle.LireBinaire(u"JetonActualisation"));
  AConfig.AvecJetons = true;
}

bool ConfigCleNorvane(TypeConfigSmtp& AConfig) {
  TCleRegistreSmtp cle;
  if (!cle.Ouvrir(kCleParametresSmtpRegistre)) return false;
  // Starts as confirmed and is withdrawn below when the login or the password is not in its
  // present form, or when the kind of authentication is unknown.
  AConfig.Confirmes = true;
  AConfig.NomServeur = cle.LireChaine(u"NomServeur");
  AConfig.PortTcpServeur = PortLu(cle.LireEntier(u"PortIpServeur"));
  AConfig.AvecAuthentification = cle.LireBooleen(u"AvecAuthentification");
  if (cle.Existe(u"IdentifiantChiffre")) {
    AConfig.Identifiant = SecretDepuisOctets<TypeLoginChiffre>(cle.LireBinaire(u"IdentifiantChiffre"));
  } else {
    // The older login in clear: taken over, for the user to confirm.
    AConfig.Confirmes = false;
    AConfig.Identifiant = LoginStrict(cle.Existe(u"Identifiant") ? cle.LireChaine(u"Identifiant") : String());
  }
  if (cle.Existe(u"GenreAuthentification")) {
    TypeGenreAuthentificationSmtp genre;
    // The OAuth settings are read only for a known kind. An unknown text keeps the default kind
    // and leaves the account for the user to confirm, without losing the server and login already
    // read.
    if (TexteVersGenreAuthentificationSmtp(cle.LireChaine(u"GenreAuthentification"), genre)) {
      AConfig.GenreAuthentification = genre;
      LireConfigOAuthRegistre(cle, AConfig.ConfigOAuth);
    } else {
      AConfig.Confirmes = false;
    }
  }
  if (cle.Existe(u"MotDePasseChiffre")) {
    AConfig.MotDePasse = SecretDepuisOctets<TypeMotDePasseChiffre>(cle.LireBinaire(u"MotDePasseChiffre"));
  } else {
    // An older password form is still read, but the account has to be confirmed again. When
    // neither form is present, the password becomes empty.
    AConfig.Confirmes = false;
    String motDePasse;
    if (cle.Existe(u"MotDePasseCrypte")) {
      const TBytes ancien = cle.LireBinaire(u"MotDePasseCrypte");
      DechiffrerChampFixe(ancien.data(), ancien.size(), motDePasse);
    }
    AConfig.MotDePasse.SetValeur(motDePasse);
  }
  if (cle.Existe(u"TLSImplicite")) AConfig.TLSImplicite = cle.LireBooleen(u"TLSImplicite");
  // The value names here do not match the fields: "IgnorerStartTls" holds SansChiffrement, and
  // "AutoriserAuthentificationEnClair" further down holds IgnorerStartTls. Ecrire uses the same
  // pairing, so both sides must change together or saved settings would change meaning.
  if (cle.Existe(u"IgnorerStartTls")) AConfig.SansChiffrement = cle.LireBooleen(u"IgnorerStartTls");
  if (cle.Existe(u"AccepterAnciennesVersionsTLS"))
    AConfig.AccepterAnciennesVersionsTLS = cle.LireBooleen(u"AccepterAnciennesVersionsTLS");
  // A negative stored time-out becomes 0.
  if (cle.Existe(u"TimeOut")) AConfig.TimeOut = std::max<int32_t>(0, cle.LireEntier(u"TimeOut"));
  if (cle.Existe(u"AutoriserAuthentificationEnClair"))
    AConfig.IgnorerStartTls = cle.LireBooleen(u"AutoriserAuthentificationEnClair");
  AConfig.InitialiserValeursChiffrees();
  return true;
}

void AuthentificationParMotDePasse(TypeConfigSmtp& AConfig, StringView ALogin) {
  AConfig.AvecAuthentification = true;
  AConfig.GenreAuthentification = gasIdentifiantMotDePasse;
  AConfig.Identifiant = LoginStrict(ALogin);
}

bool ConfigGestionnaireInternet(TypeConfigSmtp& AConfig) {
  TCleRegistreSmtp compte;
  if (!OuvrirCompteGestionnaireInternet(compte)) return false;
  AConfig.NomServeur = compte.LireChaine(u"SMTP Server");
  if (compte.Existe(u"SMTP Port")) AConfig.PortTcpServeur = PortLu(compte.LireEntier(u"SMTP Port"));
  // A missing value counts as 0, which means no authentication in the test below.
  const int32_t sicily = compte.Existe(u"SMTP Use Sicily") ? compte.LireEntier(u"SMTP Use Sicily") : 0;
  if (sicily == 2 || sicily == 3) {
    // 2 takes the POP3 login and 3 the SMTP login, the same rule as for the Windows Mail file.
    AuthentificationParMotDePasse(AConfig, compte.LireChaine(sicily == 2 ? u"POP3 User Name" : u"SMTP User Name"));
  } else {
    AConfig.AvecAuthentification = false;
    AConfig.Identifiant = LoginStrict(u"");
  }
  // No password is taken from this account; it is left empty.
  AConfig.MotDePasse.SetValeur(u"");
  AConfig.InitialiserValeursChiffrees();
  return true;
}

bool ConfigProfilsMessagerie(TypeConfigSmtp& AConfig) {
  TCleRegistreSmtp profil;
  // Only the server name is required to recognise a profile; port and authentication are optional
  // and keep their defaults.
  if (!ChercherProfilMessagerie({u"SMTP Server"}, profil)) return false;
  AConfig.NomServeur = profil.LireTexteProfil(u"SMTP Server");
  if (profil.Existe(u"SMTP Port")) AConfig.PortTcpServeur = PortLu(profil.LireNombreProfil(u"SMTP Port"));
  if (profil.Existe(u"SMTP Use Auth") && profil.LireNombreProfil(u"SMTP Use Auth") != 0) {
    String login;
    // Without a method the POP3 login serves, and method 1 takes the SMTP login. Any other method
    // still turns authentication on, but with an empty login.
    if (!profil.Existe(u"SMTP Auth Method"))
      login = profil.Existe(u"POP3 User") ? profil.LireTexteProfil(u"POP3 User") : String();
    else if (profil.LireNombreProfil(u"SMTP Auth Method") == 1)
      login = profil.Existe(u"SMTP User") ? profil.LireTexteProfil(u"SMTP User") : String();
    AuthentificationParMotDePasse(AConfig, login);
  }
  AConfig.InitialiserValeursChiffrees();
  return true;
}

bool ConfigWindowsMail(TypeConfigSmtp& AConfig) {
  TypeInfoExpediteurSmtp identite = TypeInfoExpediteurSmtp::ParDefaut();
  return LireSourceWindowsMail(identite, AConfig);
}

}  // namespace

void LireCompteWindowsMail(const void* AOctets, size_t ANombre, TypeInfoExpediteurSmtp& AIdentite,
                           TypeConfigSmtp& AConfig) {
  // The bytes come from memory, so the function needs neither registry nor file. A document that
  // does not parse raises the parser's own message before either output is touched.
  TDomDocument document;
  if (!document.ChargerOctets(AOctets, ANombre)) throw EConvertError(document.ErreurAnalyse());
  LireDocumentWindowsMail(document, AIdentite, AConfig);
}

// ---------------------------------------------------------------------------
// TStrategieComptesExpediteurRegistre

TypeComptesExpediteur TStrategieComptesExpediteurRegistre::Lire() {
  for (auto source : {IdentiteCleNorvane, IdentiteGestionnaireInternet, IdentiteProfilsMessagerie,
                      IdentiteWindowsMail}) {
    // Made anew for each source: one that raises halfway may have filled some fields, and these
    // must not mix with the next source's values.
    TypeInfoExpediteurSmtp identite = TypeInfoExpediteurSmtp::ParDefaut();
    try {
      // The first source that answers true wins whole; results of several sources are not
      // combined.
      if (source(identite)) return ComptesDepuisIdentite(identite);
    } catch (...) {
      // The next source.
    }
  }
  return ComptesDepuisIdentite(TypeInfoExpediteurSmtp::ParDefaut());
}

void TStrategieComptesExpediteurRegistre::Ecrire(const TypeComptesExpediteur& AComptes) {
  // The registry has room for one identity, so the accounts are reduced to one first. Doing this
  // before Creer means that a failure here leaves the registry untouched.
  const TypeInfoExpediteurSmtp identite = IdentiteAStocker(AComptes);
  TCleRegistreSmtp cle;
  cle.Creer(kCleParametresSmtpRegistre);
  // Values are written one by one, and the first failure raises, leaving the later ones as they
  // were.
  cle.EcrireChaine(u"NomExpediteur", identite.NomEtAdresse.Nom);
  cle.EcrireChaine(u"AdresseExpediteur", identite.NomEtAdresse.Adresse);
  cle.EcrireChaine(u"AdresseReponse", identite.AdresseReponse);
  cle.EcrireBooleen(u"ConserverUneCopie", identite.ConserverUneCopie);
  cle.EcrireChaine(u"AdresseDesCopies", identite.AdresseDesCopies);
  cle.EcrireBooleen(u"TousEnCopieCachee", identite.TousEnCopieCachee);
  cle.EcrireBooleen(u"UtiliserIdentiteConnectee", identite.UtiliserIdentiteConnecte);
}

// ---------------------------------------------------------------------------
// TStrategieConfigSmtpRegistre

TypeConfigSmtp TStrategieConfigSmtpRegistre::Lire() {
  // Same scheme as for the identity, but chosen separately: identity and account can come from
  // different sources when the first one serves only one of them.
  for (auto source : {ConfigCleNorvane, ConfigGestionnaireInternet, ConfigProfilsMessagerie, ConfigWindowsMail}) {
    TypeConfigSmtp config = TypeParametresSmtp::ParDefaut().ConfigSmtp;
    try {
      if (source(config)) return config;
    } catch (...) {
      // The next source.
    }
  }
  TypeConfigSmtp config = TypeParametresSmtp::ParDefaut().ConfigSmtp;
  // The defaults get the same final call that the sources make after filling their fields.
  config.InitialiserValeursChiffrees();
  return config;
}

void TStrategieConfigSmtpRegistre::Ecrire(const TypeConfigSmtp& AConfig) {
  TCleRegistreSmtp cle;
  cle.Creer(kCleParametresSmtpRegistre);
  cle.EcrireChaine(u"NomServeur", AConfig.NomServeur);
  cle.EcrireEntier(u"PortIpServeur", AConfig.PortTcpServeur);
  cle.EcrireBooleen(u"AvecAuthentification", AConfig.AvecAuthentification);
  // The scrambled bytes are stored as they are, under the names ConfigCleNorvane looks for first.
  // Confirmes itself is not written: reading derives it again from the values found.
  cle.EcrireBinaire(u"IdentifiantChiffre", AConfig.Identifiant.FValeurChiffree);
  cle.EcrireChaine(u"GenreAuthentification", TexteGenreAuthentificationSmtp(AConfig.GenreAuthentification));
  cle.EcrireBinaire(u"MotDePasseChiffre", AConfig.MotDePasse.FValeurChiffree);
  const TypeConfigOAuthSmtp& oauth = AConfig.ConfigOAuth;
  cle.EcrireChaine(u"Scenario", TexteScenarioOAuth(oauth.Scenario));
  cle.EcrireBinaire(u"IdClient", oauth.IdClient.FValeurChiffree);
  cle.EcrireBinaire(u"SecretClient", oauth.SecretClient.FValeurChiffree);
  cle.EcrireChaine(u"PointTermAutorisation", oauth.PointTermAutorisation);
  cle.EcrireChaine(u"PointTermJeton", oauth.PointTermJeton);
  cle.EcrireChaine(u"PointTermPeripherique", oauth.PointTermPeripherique);
  cle.EcrireChaine(u"Etendue", oauth.Etendue);
  cle.EcrireBooleen(u"Pkce", oauth.Pkce);
  // The three token values are written or removed together. Were they left in place when
  // AvecJetons is false, the next Lire would find the old expiry date and bring the old tokens
  // back.
  if (oauth.AvecJetons) {
    cle.EcrireChaine(u"ExpirationJetonAcces", TickEnTexteIso(oauth.ExpirationJetonAcces));
    cle.EcrireBinaire(u"JetonAcces", oauth.JetonAcces.FValeurChiffree);
    cle.EcrireBinaire(u"JetonActualisation", oauth.JetonActualisation.FValeurChiffree);
  } else {
    cle.Supprimer(u"ExpirationJetonAcces");
    cle.Supprimer(u"JetonAcces");
    cle.Supprimer(u"JetonActualisation");
  }
  // Implicit TLS is stored only when encryption is wanted: with TLSImplicite and SansChiffrement
  // both true, 0 is written here and 1 on the next line.
  cle.EcrireBooleen(u"TLSImplicite", AConfig.TLSImplicite && !AConfig.SansChiffrement);
  cle.EcrireBooleen(u"IgnorerStartTls", AConfig.SansChiffrement);
  cle.EcrireBooleen(u"AccepterAnciennesVersionsTLS", AConfig.AccepterAnciennesVersionsTLS);
  // The field may exceed a registry number, so it is limited first: 3000000000 is stored as
  // 2147483647 and -1 as 0. A plain cast could turn a long time-out into a negative one, which
  // reads back as 0.
  cle.EcrireEntier(u"TimeOut", static_cast<int32_t>(std::clamp<int64_t>(AConfig.TimeOut, 0,
                                                                         std::numeric_limits<int32_t>::max())));
  cle.EcrireBooleen(u"AutoriserAuthentificationEnClair", AConfig.IgnorerStartTls);
}
