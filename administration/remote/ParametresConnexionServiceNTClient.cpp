/*
 * Holds in memory the connection settings of a Windows service and mirrors them in one section of
 * a settings file. The constructor loads them through Lire; a setter that changes its field then
 * calls Sauver, which rewrites the whole section through Enregistrer. Enregistrer can also write
 * to another file with another login, fingerprint and method, leaving the object's own fields
 * alone. A zero port or an empty text stands for a value not given.
 */
#include "administration/remote/ParametresConnexionServiceNTClient.h"

#include "serialisation/documents/NombresTexte.h"

namespace {

constexpr char16_t kSectionServiceNT[] = u"PARAMETRESSERVICENT";
constexpr int32_t kVersionSectionServiceNT = 1;
constexpr char16_t kIdentServeurDonnees[] = u"IDENTSERVEURDONNEES";
constexpr char16_t kIdentServeurSecondaire[] = u"IDENTSERVEURSECONDAIRE";
constexpr char16_t kAdresseIPServeur[] = u"ADRESSEIPSERVEUR";
constexpr char16_t kPortTCPServeur[] = u"PORTTCPSERVEUR";
constexpr char16_t kLoginServiceNT[] = u"LOGIN";
constexpr char16_t kEmpreinteNumerique[] = u"EMPREINTENUMERIQUE";
constexpr char16_t kMethodeLogin[] = u"METHODELOGIN";

// A missing child and an empty one both give empty text, so callers cannot tell them apart.
String TexteEnfantServiceNT(TDomNoeud ANoeud, StringView ANom) {
  TDomNoeud e = ANoeud.EnfantNomme(ANom);
  return e ? e.Texte() : String();
}

// A number that does not read or does not fit reads as absent.
uint64_t NombreEnfantServiceNT(TDomNoeud ANoeud, StringView ANom, uint64_t AMaximum) {
  int64_t valeur = 0;
  // With a maximum of 65535, "8080" gives 8080 while "70000", "-5" and "abc" all give 0.
  if (!EssayerTexteEnInt64(Trim(TexteEnfantServiceNT(ANoeud, ANom)), valeur)) return 0;
  if (valeur < 0 || static_cast<uint64_t>(valeur) > AMaximum) return 0;
  return static_cast<uint64_t>(valeur);
}

// The element is added even for empty text, so a saved section has the same seven children
// whatever is filled in.
void AjouterTexteServiceNT(TDomNoeud ASection, StringView ANom, StringView ATexte) {
  TDomNoeud e = ASection.AjouterEnfant(ASection.CreerElement(ANom));
  if (!ATexte.empty()) e.AjouterEnfant(ASection.CreerTexte(ATexte));
}

}  // namespace

TParametresConnexionServiceNTClient::TParametresConnexionServiceNTClient(
    IPersistanceParametresApplicatif* APersistance, IFournisseurNomServiceNTClient* AFournisseurNom)
    : TAvecInterfaces(true), FPersistance(APersistance), FFournisseurNom(AFournisseurNom) {
  Lire();
}

void TParametresConnexionServiceNTClient::Lire() {
  TDomNoeud section;
  bool modele = false;
  int32_t version = 0;
  if (!FPersistance || !FPersistance->AtteindreNoeud(kSectionServiceNT, section, modele, version) || !section) return;
  // Read everything before keeping anything: a bad value leaves the object as it was.
  TypeLoginChiffre login;
  TypeMotDePasseChiffre empreinte;
  const String texteLogin = Trim(TexteEnfantServiceNT(section, kLoginServiceNT));
  if (!texteLogin.empty()) login = TypeLoginChiffre::CreateHexa(texteLogin);
  const String texteEmpreinte = Trim(TexteEnfantServiceNT(section, kEmpreinteNumerique));
  if (!texteEmpreinte.empty()) empreinte = TypeMotDePasseChiffre::CreateHexa(texteEmpreinte);
  int32_t methode = 0;
  // Only 0 and 1 are kept. A stored 2 or unreadable text becomes 0, for which
  // SaisieLoginNecessaire answers true.
  if (!EssayerTexteEnInt32(Trim(TexteEnfantServiceNT(section, kMethodeLogin)), methode) || methode < 0 || methode > 1)
    methode = 0;
  FIdentServeurDonnees = static_cast<uint32_t>(NombreEnfantServiceNT(section, kIdentServeurDonnees, UINT32_MAX));
  FIdentServeurSecondaire = static_cast<uint32_t>(NombreEnfantServiceNT(section, kIdentServeurSecondaire, UINT32_MAX));
  FAdresseIP = Trim(TexteEnfantServiceNT(section, kAdresseIPServeur));
  FPortTCP = static_cast<uint16_t>(NombreEnfantServiceNT(section, kPortTCPServeur, UINT16_MAX));
  FLogin = login;
  FEmpreinte = empreinte;
  FMethodeLogin = static_cast<uint8_t>(methode);
}

// The fields are cleared directly so that the file is written once, not once per setter. With the
// name emptied, the next GetNom asks its source again.
void TParametresConnexionServiceNTClient::Reinitialiser() {
  FLogin = TypeLoginChiffre();
  FEmpreinte = TypeMotDePasseChiffre();
  FMethodeLogin = 0;
  FNom.clear();
  FIdentServeurDonnees = 0;
  FIdentServeurSecondaire = 0;
  Sauver();
}

bool TParametresConnexionServiceNTClient::SaisieLoginNecessaire() {
  return FLogin.FValeurChiffree.empty() || FMethodeLogin == 0;
}

// The login method is not looked at: with all four values given and method 0, this is true and
// SaisieLoginNecessaire is true as well.
bool TParametresConnexionServiceNTClient::ParametresComplets() {
  return !FAdresseIP.empty() && FPortTCP != 0 && !FLogin.FValeurChiffree.empty() &&
         !FEmpreinte.FValeurChiffree.empty();
}

// An empty name is not remembered as an answer: while the source gives empty text, it is asked at
// each call.
String TParametresConnexionServiceNTClient::GetNom() {
  if (FNom.empty() && FFournisseurNom) FNom = FFournisseurNom->GetNom();
  return FNom;
}

// Unlike the login's setter, this one compares nothing: the same address given again rewrites the
// file.
void TParametresConnexionServiceNTClient::SetAdresseIP(StringView AAdresse) {
  FAdresseIP = String(AAdresse);
  Sauver();
}

void TParametresConnexionServiceNTClient::SetPortTCP(uint16_t APort) {
  FPortTCP = APort;
  Sauver();
}

void TParametresConnexionServiceNTClient::SetLogin(const TypeLoginChiffre& ALogin) {
  // The same login scrambled another way is the same login: nothing to save.
  if (ALogin.FValeurChiffree.empty() == FLogin.FValeurChiffree.empty() &&
      (ALogin.FValeurChiffree.empty() || FLogin.MemeValeurQue(ALogin)))
    return;
  FLogin = ALogin;
  Sauver();
}

// As for the login, emptiness is compared first, so MemeValeurQue runs only when both values are
// filled; going from filled to empty is a change and is saved.
void TParametresConnexionServiceNTClient::SetEmpreinte(const TypeMotDePasseChiffre& AEmpreinte) {
  if (AEmpreinte.FValeurChiffree.empty() == FEmpreinte.FValeurChiffree.empty() &&
      (AEmpreinte.FValeurChiffree.empty() || FEmpreinte.MemeValeurQue(AEmpreinte)))
    return;
  FEmpreinte = AEmpreinte;
  Sauver();
}

void TParametresConnexionServiceNTClient::SetMethodeLogin(uint8_t AMethode) {
  if (AMethode == FMethodeLogin) return;
  FMethodeLogin = AMethode;
  Sauver();
}

void TParametresConnexionServiceNTClient::Enregistrer(IPersistanceParametresApplicatif* APersistance,
                                                      const TypeLoginChiffre& ALogin,
                                                      const TypeMotDePasseChiffre& AEmpreinte,
                                                      uint8_t AMethodeLogin) {
  // With no settings file the setters still work, in memory only.
  if (!APersistance) return;
  TDomNoeud section = APersistance->AjouterNoeud(kSectionServiceNT, kVersionSectionServiceNT, true);
  if (section) {
    AjouterTexteServiceNT(section, kIdentServeurDonnees, UIntToStr(FIdentServeurDonnees));
    AjouterTexteServiceNT(section, kIdentServeurSecondaire, UIntToStr(FIdentServeurSecondaire));
    AjouterTexteServiceNT(section, kAdresseIPServeur, FAdresseIP);
    AjouterTexteServiceNT(section, kPortTCPServeur, UIntToStr(FPortTCP));
    // Written as the hexadecimal text that Lire decodes; an empty value gives an empty element.
    AjouterTexteServiceNT(section, kLoginServiceNT, ALogin.FValeurChiffree.empty() ? String() : ALogin.GetHexa());
    AjouterTexteServiceNT(section, kEmpreinteNumerique,
                 AEmpreinte.FValeurChiffree.empty() ? String() : AEmpreinte.GetHexa());
    AjouterTexteServiceNT(section, kMethodeLogin, UIntToStr(AMethodeLogin));
  }
  APersistance->EcrireFichier();
}

// The login and fingerprint go by reference to the object's own fields, so Enregistrer must not
// change those fields before writing them.
void TParametresConnexionServiceNTClient::Sauver() { Enregistrer(FPersistance.get(), FLogin, FEmpreinte, FMethodeLogin); }
