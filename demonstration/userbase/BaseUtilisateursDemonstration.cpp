/*
 * Holds the demonstration user base: tables of numbered records (users, groups, data servers,
 * publications and others) that refer to one another by number. Finders by number are binary
 * searches, so a table must stay in increasing order, which appending under the next number keeps.
 * BaseEcoleDemonstration builds a starting base, other functions complete it, and the XML writer
 * and reader carry it to and from the file. The reader checks each record alone, then the
 * numbering, then uniqueness and references, and refuses the whole base at the first fault. The
 * storage class then sets the file aside and answers the caller's default.
 */
#include "demonstration/userbase/BaseUtilisateursDemonstration.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <fstream>
#include <set>
#include <sstream>

#include "demonstration/state/EtatDemonstration.h"
#include "foundation/texts/Flux.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Guid.h"
#include "platform/system/SettingsRoot.h"
#include "serialisation/documents/DomXml.h"
#include "serialisation/documents/EcritureFichierSure.h"
#include "serialisation/documents/NombresTexte.h"
#include "serialisation/documents/XMLUtils.h"
#include "userbase/secrets/Type_SecretAuthentification.h"
#include "userbase/secrets/Type_SecurisationCompte.h"
#include "userbase/types/Type_SrcIdentifiant.h"

namespace {

constexpr const char16_t* kRacineBase = u"BASEUTILISATEURSDEMONSTRATION";
// A file larger than this is no base of this server, and is not read whole.
constexpr std::uintmax_t kTailleMaxFichierBase = 64 * 1024 * 1024;
// The longest minimum length and lifetime (days) of the password rules a file may hold.
constexpr int32_t kTailleMaxReglesBase = 64;
constexpr int32_t kDureeMaxReglesBase = 9999;
// The most records of one table the reader takes.
constexpr size_t kMaxArticlesBase = 1000000;

// The one way the reader gives up. Since it does not return, the code after a failed check may
// rely on the value being good.
[[noreturn]] void RefuserBase(const String& AFaute) { throw Exception(AFaute); }

// Callers pass 1 as AMin for record numbers and references, because 0 stands for "no record" in
// the finders. The upper bound keeps the cast to 32 bits exact.
uint32_t NombreBase(TDomNoeud ANoeud, StringView ANom, uint32_t AMin = 0) {
  uint64_t valeur = 0;
  if (!EssayerTexteEnUInt64(ANoeud.Attribut(String(ANom)), valeur) || valeur > 0xFFFFFFFFu || valeur < AMin)
    RefuserBase(Format(u"valeur incorrecte pour %s", {String(ANom)}));
  return static_cast<uint32_t>(valeur);
}

// An absent attribute is false, because the writer leaves out many flags that are not set. Any
// text other than "0" or "1" is refused.
bool BooleenBase(TDomNoeud ANoeud, StringView ANom) {
  const String texte = ANoeud.Attribut(String(ANom));
  if (texte.empty() || texte == u"0") return false;
  if (texte == u"1") return true;
  RefuserBase(Format(u"valeur incorrecte pour %s", {String(ANom)}));
}

TDomNoeud AjouterBase(TDomNoeud APere, StringView ANom) {
  return APere.AjouterEnfant(APere.Document().CreerElement(ANom));
}
// Leaves out an empty value to keep the file short; the reader gets the same empty text from the
// missing attribute. Attributes that must be there are set directly instead.
void ChampBase(TDomNoeud ANoeud, StringView ANom, StringView ATexte) {
  if (!ATexte.empty()) ANoeud.SetAttribut(String(ANom), String(ATexte));
}
String EnTexteBase(uint64_t AValeur) { return FromUtf8(std::to_string(AValeur)); }

// An absent attribute is an empty secret, which means no password or code; only a text that is
// there and does not decode is a fault.
TypeMotDePasseChiffre SecretHexaBase(TDomNoeud ANoeud, StringView ANom) {
  const String texte = ANoeud.Attribut(String(ANom));
  if (texte.empty()) return {};
  try {
    return TypeMotDePasseChiffre::CreateHexa(texte);
  } catch (const std::exception&) {
    RefuserBase(Format(u"valeur incorrecte pour %s", {String(ANom)}));
  }
}

// The high half of the byte comes first: 0x3A is written "3A".
String OctetsEnHexaBase(const std::vector<uint8_t>& AOctets) {
  static const char16_t kChiffres[] = u"0123456789ABCDEF";
  String texte;
  for (uint8_t o : AOctets) {
    texte += kChiffres[o >> 4];
    texte += kChiffres[o & 0xF];
  }
  return texte;
}
// Accepts both letter cases, though the writer uses capitals. "3a" gives 3 * 16 + 10 = 58.
std::vector<uint8_t> HexaEnOctetsBase(StringView ATexte) {
  auto chiffre = [](char16_t c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    RefuserBase(u"hexadécimal incorrect");
  };
  // Tested before the loop, which reads the digits two at a time and would otherwise step past the
  // end of an odd text.
  if (ATexte.size() % 2) RefuserBase(u"hexadécimal incorrect");
  std::vector<uint8_t> octets;
  for (size_t i = 0; i < ATexte.size(); i += 2)
    octets.push_back(static_cast<uint8_t>(chiffre(ATexte[i]) * 16 + chiffre(ATexte[i + 1])));
  return octets;
}
// A date as whole seconds since the dates' origin (the file's form: read back to the same text).
constexpr uint64_t kSecondesMaxBase = 1000000ull * 86400ull;
// Adding 0.5 rounds to the nearest second. A date read back is a division by 86400 and may fall
// just under the whole second; truncating it would lose a second at each rewriting. Half a day
// gives 43200; a date of zero or less gives 0.
uint64_t SecondesBase(double AJours) {
  return AJours > 0 ? std::min(static_cast<uint64_t>(AJours * 86400.0 + 0.5), kSecondesMaxBase) : 0;
}
// The inverse of SecondesBase: 129600 seconds give 1.5 days. The bound is the same as the writer's
// ceiling, so the highest date it writes is still accepted.
double DateBase(TDomNoeud ANoeud, StringView ANom) {
  uint64_t valeur = 0;
  if (!EssayerTexteEnUInt64(ANoeud.Attribut(String(ANom)), valeur) || valeur > kSecondesMaxBase)
    RefuserBase(Format(u"valeur incorrecte pour %s", {String(ANom)}));
  return static_cast<double>(valeur) / 86400.0;
}
// The parse only checks the text; it is the text itself that is kept, in the form the file gave
// it.
String GuidBase(TDomNoeud ANoeud) {
  const String texte = ANoeud.Attribut(u"guid");
  GUID guid{};
  if (!TryStringToGUID(texte, guid)) RefuserBase(u"identifiant incorrect");
  return texte;
}
// For an attribute that may not be empty. AFaute is the whole message, and AAttribut serves the
// records whose key is not called "nom".
String NomBase(TDomNoeud ANoeud, StringView AFaute, StringView AAttribut = u"nom") {
  String nom = ANoeud.Attribut(String(AAttribut));
  if (nom.empty()) RefuserBase(String(AFaute));
  return nom;
}

// The pointer leads into the vector itself: the caller can change the record through it, but
// adding to or removing from the table may invalidate it. With records 1, 3 and 7, asking for 4
// stops at 7, whose number differs, and gives null.
template <class T>
T* ParNumeroBase(std::vector<T>& AListe, uint32_t ANumero) {
  // 0 is how a record says that it refers to nothing.
  if (ANumero == 0) return nullptr;
  // Records are kept in number order: a binary search.
  auto it = std::lower_bound(AListe.begin(), AListe.end(), ANumero,
                             [](const T& a, uint32_t n) { return a.Numero < n; });
  return it != AListe.end() && it->Numero == ANumero ? &*it : nullptr;
}

// One more than the last number, not than the count: after 1, 2 and 5 comes 6. Gaps are not
// filled, so the new record can be appended without breaking the order the finders need. If the
// last record is removed, its number is given again.
template <class T>
uint32_t SuivantBase(const std::vector<T>& AListe) {
  return AListe.empty() ? 1 : AListe.back().Numero + 1;
}

// The records of one table: numbers from 1, each once, in increasing order.
template <class T>
void VerifierNumerosBase(const std::vector<T>& AListe, StringView ATable) {
  // Starting from 0 with a strict comparison covers three faults at once: a number 0, a repeated
  // number and one out of order. In 1, 2, 2 the second 2 is refused.
  uint32_t precedent = 0;
  for (const T& a : AListe) {
    if (a.Numero <= precedent) RefuserBase(Format(u"numéros en double ou dans le désordre dans %s", {String(ATable)}));
    precedent = a.Numero;
  }
}

// Without any matching element ALire is not called and the table stays empty, which is how a base
// written before a table existed is still read. The limit applies to each table apart and is
// tested before the record is read.
template <class Lire>
void LireTableBase(TDomNoeud ARacine, StringView AChemin, Lire ALire) {
  size_t n = 0;
  for (TDomNoeud noeud : SelectionnerNoeuds(ARacine, String(AChemin))) {
    if (++n > kMaxArticlesBase) RefuserBase(u"trop d'articles");
    ALire(noeud);
  }
}

// Bit i stands for the function whose enumerator has the value i: functions of values 0 and 2 give
// 1 + 4 = 5. The enumerators' values are thus part of the file's format; reordering them would
// change the rights of the users already stored.
uint8_t OctetFonctionsBase(const TypeFonctionsUtilisateur& AFonctions) {
  uint8_t octet = 0;
  for (int i = 0; i <= static_cast<int>(FU_SPRHistorique); ++i)
    if (AFonctions.Contains(static_cast<TypeFonctionUtilisateur>(i))) octet |= static_cast<uint8_t>(1u << i);
  return octet;
}
// The inverse of OctetFonctionsBase, with the same loop bounds; the two must change together.
TypeFonctionsUtilisateur FonctionsOctetBase(uint32_t AOctet) {
  if (AOctet > 0xFF) RefuserBase(u"valeur incorrecte pour fonctions");
  TypeFonctionsUtilisateur fonctions{};
  for (int i = 0; i <= static_cast<int>(FU_SPRHistorique); ++i)
    if (AOctet & (1u << i)) fonctions.Include(static_cast<TypeFonctionUtilisateur>(i));
  return fonctions;
}

// A port, optional: 0 when absent.
uint16_t PortBase(TDomNoeud ANoeud, StringView ANom) {
  // Absence is the one way to write "no port". An attribute that is there must be between 1 and
  // 65535, and the writer accordingly leaves a port 0 out.
  if (!ANoeud.AAttribut(String(ANom))) return 0;
  const uint32_t port = NombreBase(ANoeud, ANom, 1);
  if (port > 65535) RefuserBase(Format(u"valeur incorrecte pour %s", {String(ANom)}));
  return static_cast<uint16_t>(port);
}

// The addresses of a list written separated by blanks.
std::vector<String> DecouperAdressesBase(StringView ATexte) {
  // Several blanks in a row, or blanks at either end, add no empty address. The clear after the
  // move matters: a moved-from string has no guaranteed content, and the next address is built in
  // it.
  std::vector<String> adresses;
  String courante;
  for (char16_t c : ATexte) {
    if (c == u' ') {
      if (!courante.empty()) adresses.push_back(std::move(courante));
      courante.clear();
    } else {
      courante += c;
    }
  }
  if (!courante.empty()) adresses.push_back(std::move(courante));
  return adresses;
}

String MinusculesBase(StringView ATexte) {
  // Logins compare without regard to case, as the base's index does for the letters a school uses.
  String r(ATexte);
  for (char16_t& c : r) {
    // In this block of Latin-1 a capital and its small letter are 0x20 apart: 0xC9 (É) becomes
    // 0xE9 (é). 0xD7 is the multiplication sign, which is not a letter and is left alone. Accents
    // are kept, so "Lefèvre" and "Lefevre" remain two names.
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) c = static_cast<char16_t>(c + 0x20);
  }
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------

TypeUtilisateurBaseDemonstration* TypeBaseUtilisateursDemonstration::Utilisateur(uint32_t ANumero) {
  return ParNumeroBase(Utilisateurs, ANumero);
}
const TypeUtilisateurBaseDemonstration* TypeBaseUtilisateursDemonstration::Utilisateur(uint32_t ANumero) const {
  // The search template takes a list it may modify. The cast lets this version share it; nothing
  // is changed, and the result is handed out as const.
  return ParNumeroBase(const_cast<std::vector<TypeUtilisateurBaseDemonstration>&>(Utilisateurs), ANumero);
}
// Goes through the whole table, folding each login, as the table is ordered by number and not by
// login. The first match is the only one in a base that was read, where the reader refuses two
// logins equal but for case.
const TypeUtilisateurBaseDemonstration* TypeBaseUtilisateursDemonstration::UtilisateurParLogin(StringView ALogin) const {
  const String cle = MinusculesBase(ALogin);
  for (const TypeUtilisateurBaseDemonstration& u : Utilisateurs)
    if (MinusculesBase(u.Login) == cle) return &u;
  return nullptr;
}
// Both parts must match; one user may share either of them with another.
const TypeUtilisateurBaseDemonstration* TypeBaseUtilisateursDemonstration::UtilisateurParIdentite(
    StringView ANom, StringView APrenom) const {
  const String nom = MinusculesBase(ANom), prenom = MinusculesBase(APrenom);
  for (const TypeUtilisateurBaseDemonstration& u : Utilisateurs)
    if (MinusculesBase(u.Nom) == nom && MinusculesBase(u.Prenom) == prenom) return &u;
  return nullptr;
}
// Like the other finders that are not const, it gives a record to change in place. The number
// itself must not be changed that way, since the table's order rests on it.
TypeGroupeBaseDemonstration* TypeBaseUtilisateursDemonstration::Groupe(uint32_t ANumero) {
  return ParNumeroBase(Groupes, ANumero);
}
TypeServeurDonneesBaseDemonstration* TypeBaseUtilisateursDemonstration::ServeurDonnees(uint32_t ANumero) {
  return ParNumeroBase(ServeursDonnees, ANumero);
}
TypePublicationBaseDemonstration* TypeBaseUtilisateursDemonstration::Publication(uint32_t ANumero) {
  return ParNumeroBase(Publications, ANumero);
}
TypeAffectationBaseDemonstration* TypeBaseUtilisateursDemonstration::Affectation(uint32_t ANumero) {
  return ParNumeroBase(Affectations, ANumero);
}
TypeModeleBaseDemonstration* TypeBaseUtilisateursDemonstration::Modele(uint32_t ANumero) {
  return ParNumeroBase(Modeles, ANumero);
}
// The number is computed, not reserved: asking twice without appending gives the same one. The
// record must be appended before the next number is asked for.
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroUtilisateur() const { return SuivantBase(Utilisateurs); }
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroGroupe() const { return SuivantBase(Groupes); }
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroServeurDonnees() const { return SuivantBase(ServeursDonnees); }
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroPublication() const { return SuivantBase(Publications); }
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroAffectation() const { return SuivantBase(Affectations); }
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroModele() const { return SuivantBase(Modeles); }
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroModeleAffectation() const {
  return SuivantBase(ModelesAffectations);
}
// To be called once a model, a user or a group has been removed. A row still naming the removed
// record would be written to the file, and the next reading would then refuse the whole base. The
// rows that stay keep their order, so the numbering rule holds.
void TypeBaseUtilisateursDemonstration::PurgerModelesAffectations() {
  std::erase_if(ModelesAffectations, [&](const TypeModeleAffectationBaseDemonstration& m) {
    return !Modele(m.Modele) || !Utilisateur(m.Utilisateur) || !Groupe(m.Groupe);
  });
}
TypeFamilleBaseDemonstration* TypeBaseUtilisateursDemonstration::Famille(uint32_t ANumero) {
  return ParNumeroBase(Familles, ANumero);
}
TypeSousFamilleBaseDemonstration* TypeBaseUtilisateursDemonstration::SousFamille(uint32_t ANumero) {
  return ParNumeroBase(SousFamilles, ANumero);
}
TypeRelationFamilleBaseDemonstration* TypeBaseUtilisateursDemonstration::RelationFamille(uint32_t ANumero) {
  return ParNumeroBase(RelationsFamilles, ANumero);
}
TypePaysBaseDemonstration* TypeBaseUtilisateursDemonstration::PaysNumero(uint32_t ANumero) {
  return ParNumeroBase(Pays, ANumero);
}
// Regions and towns share a record type but not a table: region 3 and town 3 have nothing to do
// with each other.
TypeLieuBaseDemonstration* TypeBaseUtilisateursDemonstration::Region(uint32_t ANumero) {
  return ParNumeroBase(Regions, ANumero);
}
TypeLieuBaseDemonstration* TypeBaseUtilisateursDemonstration::Ville(uint32_t ANumero) {
  return ParNumeroBase(Villes, ANumero);
}
TypeIdentifiantExterneBaseDemonstration* TypeBaseUtilisateursDemonstration::IdentifiantExterne(uint32_t ANumero) {
  return ParNumeroBase(IdentifiantsExternes, ANumero);
}
TypeSourceConnexionBaseDemonstration* TypeBaseUtilisateursDemonstration::SourceConnexion(uint32_t ANumero) {
  return ParNumeroBase(SourcesConnexion, ANumero);
}
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroSourceConnexion() const {
  return SuivantBase(SourcesConnexion);
}
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroFamille() const { return SuivantBase(Familles); }
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroSousFamille() const { return SuivantBase(SousFamilles); }
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroRelationFamille() const {
  return SuivantBase(RelationsFamilles);
}
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroPays() const { return SuivantBase(Pays); }
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroRegion() const { return SuivantBase(Regions); }
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroVille() const { return SuivantBase(Villes); }
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroIdentifiantExterne() const {
  return SuivantBase(IdentifiantsExternes);
}

// The supervisor is recognised by this function, not by its login or number. In the school base
// only the built-in account has it, so giving it to another user would make that one a supervisor
// too.
bool EstSuperviseurDemonstration(const TypeUtilisateurBaseDemonstration& AUtilisateur) {
  return AUtilisateur.Fonctions.Contains(FU_SPRHistorique);
}

bool EstSuperAdministrateurDemonstration(const TypeUtilisateurBaseDemonstration& AUtilisateur) {
  return AUtilisateur.Fonctions.Contains(FU_SuperAdministrateur);
}

// An unknown or disabled user is not an administrator, whatever its functions. A super
// administrator is one without any assignment; for the others, a single assignment to a group with
// GA_Admin is enough, whichever data server it is for.
bool EstAdministrateurDemonstration(const TypeBaseUtilisateursDemonstration& ABase, uint32_t AUtilisateur) {
  const TypeUtilisateurBaseDemonstration* u = ABase.Utilisateur(AUtilisateur);
  if (!u || u->Desactive) return false;
  if (EstSuperAdministrateurDemonstration(*u)) return true;
  for (const TypeAffectationBaseDemonstration& a : ABase.Affectations) {
    if (a.Utilisateur != AUtilisateur) continue;
    // The group finder is not const, hence the cast; the group is only read here.
    const TypeGroupeBaseDemonstration* g = const_cast<TypeBaseUtilisateursDemonstration&>(ABase).Groupe(a.Groupe);
    if (g && g->Autorisation == GA_Admin) return true;
  }
  return false;
}

// Alea and fingerprint change together, as the reader refuses a user who has one without the
// other. An empty password removes both, and MotDePasseBaseDemonstration then refuses that account
// whatever is typed.
void AffecterMotDePasseDemonstration(TypeUtilisateurBaseDemonstration& AUtilisateur, StringView AMotDePasse) {
  if (AMotDePasse.empty()) {
    AUtilisateur.Alea = {};
    AUtilisateur.Empreinte = {};
    return;
  }
  AUtilisateur.Alea = TypeSecretAuthentification::NouvelAlea();
  AUtilisateur.Empreinte = TypeSecretAuthentification::CalculerEmpreinte(TypeMotDePasseChiffre::Create(AMotDePasse),
                                                                         AUtilisateur.Alea, false);
}

bool MotDePasseBaseDemonstration(const TypeUtilisateurBaseDemonstration& AUtilisateur,
                                 const TypeMotDePasseChiffre& AMotDePasse) {
  // Comes first so that an account without a password lets nobody in, not even with an empty
  // password.
  if (AUtilisateur.Empreinte.FValeurChiffree.empty()) return false;
  return TypeSecretAuthentification::CalculerEmpreinte(AMotDePasse, AUtilisateur.Alea, false)
      .MemeValeurQue(AUtilisateur.Empreinte);
}

// ---------------------------------------------------------------------------

TypeBaseUtilisateursDemonstration BaseEcoleDemonstration(StringView ALoginDemonstration, StringView AMotDePasse) {
  // Numbers follow the order of creation: the supervisor is 1, the demonstration account 2, Martin
  // 3, Durand 4, the teachers 5 to 9, the staff 10 and 11, the reader 12 and Garnier 13. A user
  // inserted among them would shift the following ones, so additions belong at the end.
  TypeBaseUtilisateursDemonstration base;
  // Returns the number rather than a pointer, because the next push_back may move the records
  // elsewhere in memory. The number is taken before the push, when the record is not yet in the
  // table.
  auto utilisateur = [&](StringView ACivilite, StringView ANom, StringView APrenom, StringView ALogin,
                         TypeFonctionsUtilisateur AFonctions, bool AAvecMotDePasse) {
    TypeUtilisateurBaseDemonstration u;
    u.Numero = base.NouveauNumeroUtilisateur();
    u.Civilite = String(ACivilite);
    u.Nom = String(ANom);
    u.Prenom = String(APrenom);
    u.Login = String(ALogin);
    u.Fonctions = AFonctions;
    if (AAvecMotDePasse) AffecterMotDePasseDemonstration(u, AMotDePasse);
    base.Utilisateurs.push_back(std::move(u));
    return base.Utilisateurs.back().Numero;
  };
  // The supervisor: the base's built-in account, without a password until an administrator gives it one.
  utilisateur(u"", u"Superviseur", u"", kLoginSuperviseurDemonstration,
              {FU_UtilisateurBase, FU_AdministrateurReseau, FU_AdminBasePotentiel, FU_SuperAdministrateur,
               FU_SPRHistorique},
              false);
  const uint32_t demo = utilisateur(u"M.", u"Démonstration", u"Compte", ALoginDemonstration,
                                    {FU_UtilisateurBase, FU_AdminBasePotentiel, FU_SuperAdministrateur}, true);
  const uint32_t martin = utilisateur(u"Mme", u"Martin", u"Claire", u"claire.martin",
                                      {FU_UtilisateurBase, FU_AdminBasePotentiel, FU_Directeur}, true);
  const uint32_t durand = utilisateur(u"M.", u"Durand", u"Paul", u"paul.durand",
                                      {FU_UtilisateurBase, FU_AdminBasePotentiel, FU_AdministrateurReseau}, true);
  std::vector<uint32_t> enseignants;
  for (const auto& [civ, nom, prenom, login] :
       std::vector<std::tuple<const char16_t*, const char16_t*, const char16_t*, const char16_t*>>{
           {u"Mme", u"Bernard", u"Sophie", u"sophie.bernard"},
           {u"M.", u"Petit", u"Lucas", u"lucas.petit"},
           {u"Mme", u"Robert", u"Emma", u"emma.robert"},
           {u"M.", u"Richard", u"Hugo", u"hugo.richard"},
           {u"Mme", u"Lefèvre", u"Chloé", u"chloe.lefevre"}})
    enseignants.push_back(utilisateur(civ, nom, prenom, login, {FU_UtilisateurBase, FU_Enseignant}, true));
  // These two have the basic function alone; what they may do comes from the group they are
  // assigned to further down.
  std::vector<uint32_t> personnels;
  personnels.push_back(utilisateur(u"Mme", u"Moreau", u"Julie", u"julie.moreau", {FU_UtilisateurBase}, true));
  personnels.push_back(utilisateur(u"M.", u"Laurent", u"Marc", u"marc.laurent", {FU_UtilisateurBase}, true));
  const uint32_t lecteur = utilisateur(u"", u"Lecteur", u"", u"lecteur", {FU_UtilisateurBase}, true);
  // Last, so that the others keep the numbers they had before it came.
  const uint32_t garnier = utilisateur(u"Mme", u"Garnier", u"Nathalie", kLoginCodePINDemonstration,
                                       {FU_UtilisateurBase, FU_Enseignant}, true);
  // The lambda has no parameter for these two fields, so they are set on the stored record, found
  // again by its number.
  base.Utilisateur(garnier)->CodePIN = true;
  base.Utilisateur(garnier)->Email = kEmailCodePINDemonstration;

  // Fills the first three fields in their order of declaration; the remaining ones keep their
  // initial values, so these groups have no detailed rights.
  auto groupe = [&](StringView ANom, TypeGenreAutorisation AAutorisation) {
    base.Groupes.push_back({base.NouveauNumeroGroupe(), String(ANom), AAutorisation});
    return base.Groupes.back().Numero;
  };
  const uint32_t administration = groupe(u"Administration", GA_Admin);
  const uint32_t profs = groupe(u"Enseignants", GA_Modif);
  const uint32_t vieScolaire = groupe(u"Vie scolaire", GA_Modif);
  const uint32_t consultation = groupe(u"Consultation", GA_Consult);

  // This server is number 1, the number written out in the two publications and in the assignments
  // below. The identifiers are drawn anew at each call, so two bases built here do not have the
  // same ones.
  base.ServeursDonnees.push_back({1, GUIDToString(NewGUID()), u"SRV-LYCEE", u"Lycée de démonstration"});
  base.Publications.push_back({.Numero = 1, .ServeurDonnees = 1, .Guid = GUIDToString(NewGUID()),
                              .Genre = GSS_ServeurServiceWeb, .NomPublie = u"Lycée - Espace numérique", .Racine = u"ent"});
  // Both web-service publications: the consoles' list of publications shows
  // the publications of its own kind.
  base.Publications.push_back({.Numero = 2, .ServeurDonnees = 1, .Guid = GUIDToString(NewGUID()),
                              .Genre = GSS_ServeurServiceWeb, .NomPublie = u"Lycée - Site public", .Racine = u"site"});

  // The 1 is the data server; the number of the assignment comes first, then the user and the
  // group.
  auto affecter = [&](uint32_t AUtilisateur, uint32_t AGroupe) {
    base.Affectations.push_back({base.NouveauNumeroAffectation(), 1, AUtilisateur, AGroupe});
  };
  affecter(martin, administration);
  affecter(durand, administration);
  for (uint32_t e : enseignants) affecter(e, profs);
  for (uint32_t p : personnels) affecter(p, vieScolaire);
  affecter(lecteur, consultation);
  affecter(garnier, profs);
  // The demonstration account administers the data server too: the
  // controller's list of publications shows its data servers' publications
  // to their administrators only.
  affecter(demo, administration);
  // The model's number 1 is the one its rows carry below. There are 12 assignments at this point
  // and the reader's is skipped, so the model gets 11 rows; an assignment added after this loop
  // would not be in it.
  base.Modeles.push_back({1, u"Modèle de rentrée"});
  // The assignments at the start of the school year: everybody's as they are,
  // but the reader's, assigned later in the year.
  for (const TypeAffectationBaseDemonstration& a : base.Affectations)
    if (a.Utilisateur != lecteur)
      base.ModelesAffectations.push_back({base.NouveauNumeroModeleAffectation(), 1, a.Utilisateur, a.Groupe});
  return base;
}

// Gives the first web-service publication the identifier AGuid, so that the base knows the server
// under that name. True only when the base was changed; false for an identifier that does not
// parse, one already present, or a base with no such publication.
bool LierServiceWebDemonstration(TypeBaseUtilisateursDemonstration& ABase, StringView AGuid) {
  GUID serveur{};
  if (!TryStringToGUID(AGuid, serveur)) return false;
  TypePublicationBaseDemonstration* premiere = nullptr;
  for (TypePublicationBaseDemonstration& p : ABase.Publications) {
    GUID guid{};
    // Compares parsed identifiers, so two ways of writing the same one are equal. The search
    // covers publications of every kind, because the reader refuses two publications with the same
    // identifier.
    if (TryStringToGUID(p.Guid, guid) && guid == serveur) return false;
    // Only noted for now: a later publication may already carry the identifier, and the base must
    // then stay as it is.
    if (!premiere && p.Genre == GSS_ServeurServiceWeb) premiere = &p;
  }
  if (!premiere) return false;
  premiere->Guid = GUIDToString(serveur);
  return true;
}

// Completes the base up to ANombre generated users and can be repeated: those already there are
// passed over, and a smaller number removes nobody. They are given no password, so none of them
// can log in until one is set.
void AjouterUtilisateursGeneres(TypeBaseUtilisateursDemonstration& ABase, uint32_t ANombre) {
  // A generated user is missing when neither its login nor its name is
  // there: one whose login a console changed keeps its name, which the base's
  // index allows to one user only (the whole base would be refused).
  std::set<String> logins, identites;
  for (const TypeUtilisateurBaseDemonstration& u : ABase.Utilisateurs) {
    logins.insert(MinusculesBase(u.Login));
    identites.insert(MinusculesBase(u.Nom) + u'\n' + MinusculesBase(u.Prenom));
  }
  // The first group allowed to modify, or 0 when there is none. In the school base this is
  // "Enseignants", number 2.
  uint32_t profs = 0;
  for (const TypeGroupeBaseDemonstration& g : ABase.Groupes)
    if (g.Autorisation == GA_Modif) {
      profs = g.Numero;
      break;
    }
  // 0 when the base has no data server; the generated users then get no assignment, as it would
  // refer to a record that does not exist.
  const uint32_t serveur = ABase.ServeursDonnees.empty() ? 0 : ABase.ServeursDonnees.front().Numero;
  static const char16_t* const kNoms[] = {u"Martin",  u"Bernard", u"Thomas", u"Petit",   u"Robert",
                                          u"Richard", u"Durand",  u"Dubois", u"Moreau",  u"Laurent",
                                          u"Simon",   u"Michel",  u"Lefèvre", u"Leroy",  u"Roux"};
  static const char16_t* const kPrenoms[] = {u"Léa", u"Hugo", u"Chloé", u"Louis", u"Manon", u"Jules",
                                             u"Inès", u"Nathan", u"Camille", u"Théo", u"Sarah"};
  for (uint32_t i = 1; i <= ANombre; ++i) {
    char texte[32];
    // Five digits at least, padded with zeros: user 42 is "utilisateur.00042". The number comes
    // from the loop and not from the table, so the same user is found again at the next call.
    std::snprintf(texte, sizeof texte, "utilisateur.%05u", i);
    const String login = FromUtf8(texte);
    if (logins.count(MinusculesBase(login))) continue;
    TypeUtilisateurBaseDemonstration u;
    // A name and first name are one user's only (the base's index): the number makes them so.
    std::snprintf(texte, sizeof texte, " (%05u)", i);
    // The name advances with each user and the first name once every 15. For i = 16, 16 % 15 = 1
    // gives "Bernard" and 16 / 15 = 1 gives "Hugo", so the user is Bernard, "Hugo (00016)".
    u.Nom = kNoms[i % std::size(kNoms)];
    u.Prenom = String(kPrenoms[(i / std::size(kNoms)) % std::size(kPrenoms)]) + FromUtf8(texte);
    // The insertion is also the test: it fails when the name is taken, and otherwise reserves it
    // for the rest of the loop.
    if (!identites.insert(MinusculesBase(u.Nom) + u'\n' + MinusculesBase(u.Prenom)).second) continue;
    logins.insert(MinusculesBase(login));
    u.Numero = ABase.NouveauNumeroUtilisateur();
    u.Login = login;
    u.Fonctions = {FU_UtilisateurBase};
    ABase.Utilisateurs.push_back(std::move(u));
    // One user in ten joins the group, numbers 10, 20, 30 and so on. The user has just been moved
    // into the table, so its number is read from there and no longer from u.
    if (profs && serveur && i % 10 == 0)
      ABase.Affectations.push_back({ABase.NouveauNumeroAffectation(), serveur, ABase.Utilisateurs.back().Numero, profs});
  }
}

// Makes sure that this login exists with this password, and tells whether the base was changed,
// which is when it needs saving. An account that exists keeps its functions and its name; only its
// password may be replaced. The supervisor's login is refused whatever its case, as are a login of
// one character and an empty password.
bool AssurerCompteDemonstration(TypeBaseUtilisateursDemonstration& ABase, StringView ALogin, StringView AMotDePasse) {
  if (ALogin.size() < 2 || AMotDePasse.empty() || MinusculesBase(String(ALogin)) == MinusculesBase(String(kLoginSuperviseurDemonstration)))
    throw Exception(u"Compte incorrect : " + String(ALogin));
  if (const TypeUtilisateurBaseDemonstration* existant = ABase.UtilisateurParLogin(ALogin)) {
    // The search by login gives a const record; its number leads to the same one in a form that
    // can be changed.
    TypeUtilisateurBaseDemonstration* u = ABase.Utilisateur(existant->Numero);
    // With the right password already set nothing is touched. Setting it again would draw a new
    // alea and change the file for no benefit.
    if (MotDePasseBaseDemonstration(*u, TypeMotDePasseChiffre::Create(AMotDePasse))) return false;
    AffecterMotDePasseDemonstration(*u, AMotDePasse);
    return true;
  }
  TypeUtilisateurBaseDemonstration u;
  u.Numero = ABase.NouveauNumeroUtilisateur();
  // Its name and first name are its own: the login is one user's only.
  u.Nom = u"Contrôleur";
  // The login serves as first name so that the pair of names stays distinct from one such account
  // to the next, the reader refusing two users with the same name and first name.
  u.Prenom = String(ALogin);
  u.Login = String(ALogin);
  u.Fonctions = {FU_UtilisateurBase, FU_AdminBasePotentiel, FU_SuperAdministrateur};
  AffecterMotDePasseDemonstration(u, AMotDePasse);
  ABase.Utilisateurs.push_back(std::move(u));
  return true;
}

// ---------------------------------------------------------------------------

String EcrireBaseUtilisateursDemonstration(const TypeBaseUtilisateursDemonstration& ABase) {
  // Tables are written even when they are empty. Fields at their neutral value are mostly left
  // out, and the reader gives the same value back for a missing attribute. An attribute added here
  // must be added to the reader too, or it is lost at the next start.
  TDomDocument document;
  TDomNoeud racine = document.AjouterEnfant(document.CreerElement(kRacineBase));
  racine.SetAttribut(u"version", u"1");
  TDomNoeud utilisateurs = AjouterBase(racine, u"UTILISATEURS");
  for (const TypeUtilisateurBaseDemonstration& u : ABase.Utilisateurs) {
    TDomNoeud n = AjouterBase(utilisateurs, u"UTILISATEUR");
    n.SetAttribut(u"numero", EnTexteBase(u.Numero));
    n.SetAttribut(u"login", u.Login);
    ChampBase(n, u"civilite", u.Civilite);
    ChampBase(n, u"nom", u.Nom);
    ChampBase(n, u"prenom", u.Prenom);
    // The set of functions is held in one number, a bit for each function.
    n.SetAttribut(u"fonctions", EnTexteBase(OctetFonctionsBase(u.Fonctions)));
    // Alea and fingerprint go together or not at all, as the reader requires. Without them the
    // user comes back with no password.
    if (!u.Empreinte.FValeurChiffree.empty()) {
      n.SetAttribut(u"alea", u.Alea.GetHexa());
      n.SetAttribut(u"empreinte", u.Empreinte.GetHexa());
    }
    if (u.Desactive) n.SetAttribut(u"desactive", u"1");
    ChampBase(n, u"email", u.Email);
    if (u.CodePIN) n.SetAttribut(u"codePIN", u"1");
    // The four lines are numbered from 1 in the file: Adresses[0] is "adresse1" and Adresses[3] is
    // "adresse4".
    for (int i = 0; i < 4; ++i) ChampBase(n, u"adresse" + EnTexteBase(i + 1), u.Adresses[i]);
    ChampBase(n, u"codePostal", u.CodePostal);
    // 0 means no town and is left out, since the reader accepts no 0 in this attribute. The region
    // and the country below follow the same rule.
    if (u.Ville) n.SetAttribut(u"ville", EnTexteBase(u.Ville));
    if (u.Region) n.SetAttribut(u"region", EnTexteBase(u.Region));
    if (u.Pays) n.SetAttribut(u"pays", EnTexteBase(u.Pays));
    ChampBase(n, u"indicatifFixe", u.IndicatifFixe);
    ChampBase(n, u"telephoneFixe", u.TelephoneFixe);
    ChampBase(n, u"indicatifPortable", u.IndicatifPortable);
    ChampBase(n, u"telephonePortable", u.TelephonePortable);
    if (u.ChangementMotDePasseForce) n.SetAttribut(u"changementForce", u"1");
    if (u.AccesConsoleHebergement) n.SetAttribut(u"accesConsoleHebergement", u"1");
    // The date belongs to the certificate's password and is written with it only; without a
    // fingerprint it is not kept.
    if (!u.EmpreinteCertificat.FValeurChiffree.empty()) {
      n.SetAttribut(u"aleaCertificat", u.AleaCertificat.GetHexa());
      n.SetAttribut(u"empreinteCertificat", u.EmpreinteCertificat.GetHexa());
      n.SetAttribut(u"dateCertificat", EnTexteBase(SecondesBase(u.DateCertificat)));
    }
    // The mode is kept only for a user whose CodePIN flag is off. With the flag on, the user comes
    // back with the initial mode, whatever mode the record held before.
    if (!u.CodePIN && u.ModeDoubleAuthentification != 0)
      n.SetAttribut(u"modeDoubleAuthentification", EnTexteBase(u.ModeDoubleAuthentification));
    if (!u.EmpreinteCodePIN.FValeurChiffree.empty()) {
      n.SetAttribut(u"aleaCodePIN", u.AleaCodePIN.GetHexa());
      n.SetAttribut(u"empreinteCodePIN", u.EmpreinteCodePIN.GetHexa());
    }
  }
  // What the code calls a group is a "PROFIL" in the file, in this table as in the references of
  // the assignments and of the models' rows.
  TDomNoeud groupes = AjouterBase(racine, u"PROFILS");
  for (const TypeGroupeBaseDemonstration& g : ABase.Groupes) {
    TDomNoeud n = AjouterBase(groupes, u"PROFIL");
    n.SetAttribut(u"numero", EnTexteBase(g.Numero));
    n.SetAttribut(u"nom", g.Nom);
    n.SetAttribut(u"autorisation", EnTexteBase(static_cast<uint64_t>(g.Autorisation)));
    if (g.DroitsDetailles) {
      // One element for each kind of client, even one without any right, so that a refused
      // connection is recorded too. The kind is written as the enumerator's value, which must
      // therefore not change. A group without detailed rights has no such element, and this
      // absence is what the reader recognises.
      for (int i = 0; i <= static_cast<int>(GCM_VODURIZOZEV); ++i) {
        const auto genre = static_cast<TypeGenreClientMetier>(i);
        TDomNoeud d = AjouterBase(n, u"DROITS");
        d.SetAttribut(u"genre", EnTexteBase(static_cast<uint64_t>(i)));
        d.SetAttribut(u"connexion", g.ConnexionAutorisee[genre] ? u"1" : u"0");
        // The bytes are written as hexadecimal text; an empty list gives no attribute and is read
        // back empty.
        ChampBase(d, u"valeurs", OctetsEnHexaBase(g.Droits[genre]));
      }
    }
    // Its automatic logout, with or without detailed rights.
    if (g.DeconnexionAuto) n.SetAttribut(u"deconnexionAuto", u"1");
    if (g.DelaiDeconnexion) n.SetAttribut(u"delaiDeconnexion", EnTexteBase(g.DelaiDeconnexion));
  }
  TDomNoeud serveurs = AjouterBase(racine, u"SERVEURSDONNEES");
  for (const TypeServeurDonneesBaseDemonstration& s : ABase.ServeursDonnees) {
    TDomNoeud n = AjouterBase(serveurs, u"SERVEURDONNEES");
    n.SetAttribut(u"numero", EnTexteBase(s.Numero));
    n.SetAttribut(u"guid", s.Guid);
    n.SetAttribut(u"nomSysteme", s.NomSysteme);
    ChampBase(n, u"nomPublie", s.NomPublie);
  }
  TDomNoeud publications = AjouterBase(racine, u"PUBLICATIONS");
  for (const TypePublicationBaseDemonstration& p : ABase.Publications) {
    TDomNoeud n = AjouterBase(publications, u"PUBLICATION");
    n.SetAttribut(u"numero", EnTexteBase(p.Numero));
    n.SetAttribut(u"serveurDonnees", EnTexteBase(p.ServeurDonnees));
    n.SetAttribut(u"guid", p.Guid);
    n.SetAttribut(u"genre", EnTexteBase(static_cast<uint64_t>(p.Genre)));
    n.SetAttribut(u"nomPublie", p.NomPublie);
    ChampBase(n, u"racine", p.Racine);
    String adresses;
    // Joins the addresses with one blank, which DecouperAdressesBase uses to cut them apart again.
    // An address must therefore contain no blank itself.
    for (const String& a : p.AdressesIpLocales) adresses += (adresses.empty() ? u"" : u" ") + a;
    ChampBase(n, u"adressesIp", adresses);
    if (p.Port != 0) n.SetAttribut(u"port", EnTexteBase(p.Port));
    if (!p.NomMachine.empty()) n.SetAttribut(u"nomMachine", p.NomMachine);
    ChampBase(n, u"adresseEcoute", p.AdresseIpEcoute);
    ChampBase(n, u"adresseEcouteAdmin", p.AdresseIpEcouteAdmin);
    if (p.PortAdmin != 0) n.SetAttribut(u"portAdmin", EnTexteBase(p.PortAdmin));
    // Three cases to keep apart: set to yes, set to no, and not set, which is written by leaving
    // the attribute out.
    if (p.Chiffre) n.SetAttribut(u"chiffre", *p.Chiffre ? u"1" : u"0");
    ChampBase(n, u"urlPublique", p.UrlPublique);
    if (p.PortPublic != 0) n.SetAttribut(u"portPublic", EnTexteBase(p.PortPublic));
  }
  TDomNoeud affectations = AjouterBase(racine, u"AFFECTATIONS");
  for (const TypeAffectationBaseDemonstration& a : ABase.Affectations) {
    TDomNoeud n = AjouterBase(affectations, u"AFFECTATION");
    n.SetAttribut(u"numero", EnTexteBase(a.Numero));
    n.SetAttribut(u"serveurDonnees", EnTexteBase(a.ServeurDonnees));
    n.SetAttribut(u"utilisateur", EnTexteBase(a.Utilisateur));
    n.SetAttribut(u"profil", EnTexteBase(a.Groupe));
  }
  TDomNoeud modeles = AjouterBase(racine, u"MODELES");
  for (const TypeModeleBaseDemonstration& m : ABase.Modeles) {
    TDomNoeud n = AjouterBase(modeles, u"MODELE");
    n.SetAttribut(u"numero", EnTexteBase(m.Numero));
    n.SetAttribut(u"nom", m.Nom);
  }
  TDomNoeud lignes = AjouterBase(racine, u"MODELESAFFECTATIONS");
  for (const TypeModeleAffectationBaseDemonstration& m : ABase.ModelesAffectations) {
    TDomNoeud n = AjouterBase(lignes, u"MODELEAFFECTATION");
    n.SetAttribut(u"numero", EnTexteBase(m.Numero));
    n.SetAttribut(u"modele", EnTexteBase(m.Modele));
    n.SetAttribut(u"utilisateur", EnTexteBase(m.Utilisateur));
    n.SetAttribut(u"profil", EnTexteBase(m.Groupe));
  }
  const TypeReglesMotsDePasseBaseDemonstration& r = ABase.ReglesMotsDePasse;
  TDomNoeud regles = AjouterBase(racine, u"REGLESMOTSDEPASSE");
  regles.SetAttribut(u"tailleMin", EnTexteBase(static_cast<uint64_t>(r.TailleMin)));
  // The set of options becomes one number; the reader turns it back with the inverse conversion
  // after checking its bound. The modes below are stored in the same way.
  regles.SetAttribut(u"options", EnTexteBase(TMethodesOptionsGenerationMotDePasse::EnsembleEnCardinal(r.Options)));
  regles.SetAttribut(u"dureeMaximum", EnTexteBase(static_cast<uint64_t>(r.DureeMaximum)));
  regles.SetAttribut(u"politique", EnTexteBase(static_cast<uint64_t>(r.Politique)));
  regles.SetAttribut(u"codePINParSMS", r.EnvoiCodePINParSMS ? u"1" : u"0");
  regles.SetAttribut(u"modes",
                     EnTexteBase(TMethodesModesGestionDoubleAuthentification::EnsembleEnCardinal(r.ModesDoubleAuthentification)));
  regles.SetAttribut(u"reinitialisationCodePIN", r.ReInitialisationCodePIN ? u"1" : u"0");
  TDomNoeud familles = AjouterBase(racine, u"FAMILLES");
  for (const TypeFamilleBaseDemonstration& f : ABase.Familles) {
    TDomNoeud n = AjouterBase(familles, u"FAMILLE");
    n.SetAttribut(u"numero", EnTexteBase(f.Numero));
    n.SetAttribut(u"guid", f.Guid);
    n.SetAttribut(u"nom", f.Nom);
    n.SetAttribut(u"genres", EnTexteBase(f.Genres));
  }
  // Subfamilies are called "RUBRIQUES" in the file, and the relations name theirs in the attribute
  // "rubrique".
  TDomNoeud rubriques = AjouterBase(racine, u"RUBRIQUES");
  for (const TypeSousFamilleBaseDemonstration& r : ABase.SousFamilles) {
    TDomNoeud n = AjouterBase(rubriques, u"RUBRIQUE");
    n.SetAttribut(u"numero", EnTexteBase(r.Numero));
    n.SetAttribut(u"guid", r.Guid);
    n.SetAttribut(u"nom", r.Nom);
    n.SetAttribut(u"famille", EnTexteBase(r.Famille));
  }
  TDomNoeud relations = AjouterBase(racine, u"RELATIONSFAMILLES");
  for (const TypeRelationFamilleBaseDemonstration& r : ABase.RelationsFamilles) {
    TDomNoeud n = AjouterBase(relations, u"RELATIONFAMILLE");
    n.SetAttribut(u"numero", EnTexteBase(r.Numero));
    n.SetAttribut(u"genre", EnTexteBase(r.Genre));
    n.SetAttribut(u"element", EnTexteBase(r.Element));
    n.SetAttribut(u"rubrique", EnTexteBase(r.SousFamille));
  }
  TDomNoeud pays = AjouterBase(racine, u"PAYS");
  for (const TypePaysBaseDemonstration& p : ABase.Pays) {
    TDomNoeud n = AjouterBase(pays, u"UNPAYS");
    n.SetAttribut(u"numero", EnTexteBase(p.Numero));
    n.SetAttribut(u"nom", p.Nom);
    ChampBase(n, u"nationalite", p.Nationalite);
    ChampBase(n, u"code", p.Code);
  }
  // Both tables hold the same type of record, so one loop writes them. The tuples carry pointers
  // to the tables, which are thus not copied.
  for (const auto& [table, element, lieux] :
       {std::tuple{u"REGIONS", u"REGION", &ABase.Regions}, std::tuple{u"VILLES", u"VILLE", &ABase.Villes}}) {
    TDomNoeud t = AjouterBase(racine, table);
    for (const TypeLieuBaseDemonstration& l : *lieux) {
      TDomNoeud n = AjouterBase(t, element);
      n.SetAttribut(u"numero", EnTexteBase(l.Numero));
      n.SetAttribut(u"nom", l.Nom);
    }
  }
  TDomNoeud identifiants = AjouterBase(racine, u"IDENTIFIANTSEXTERNES");
  for (const TypeIdentifiantExterneBaseDemonstration& i : ABase.IdentifiantsExternes) {
    TDomNoeud n = AjouterBase(identifiants, u"IDENTIFIANTEXTERNE");
    n.SetAttribut(u"numero", EnTexteBase(i.Numero));
    n.SetAttribut(u"utilisateur", EnTexteBase(i.Utilisateur));
    n.SetAttribut(u"source", EnTexteBase(i.Source));
    n.SetAttribut(u"identifiant", i.Identifiant);
  }
  TDomNoeud sources = AjouterBase(racine, u"SOURCESCONNEXION");
  for (const TypeSourceConnexionBaseDemonstration& c : ABase.SourcesConnexion) {
    TDomNoeud n = AjouterBase(sources, u"SOURCECONNEXION");
    n.SetAttribut(u"numero", EnTexteBase(c.Numero));
    n.SetAttribut(u"utilisateur", EnTexteBase(c.Utilisateur));
    n.SetAttribut(u"genre", EnTexteBase(c.Genre));
    n.SetAttribut(u"identifiantSysteme", c.IdentifiantSysteme);
    ChampBase(n, u"libelleSysteme", c.LibelleSysteme);
    ChampBase(n, u"libelleSaisi", c.LibelleSaisi);
    // Both dates are always written, 0 standing for none, because the reader asks for them without
    // testing whether they are there.
    n.SetAttribut(u"datePremiere", EnTexteBase(SecondesBase(c.DatePremiere)));
    n.SetAttribut(u"dateDerniere", EnTexteBase(SecondesBase(c.DateDerniere)));
  }
  // Still UTF-16 text at this point; the storage class makes the UTF-8 bytes.
  String texte = document.Xml();
  DeclarationXmlUtf8(texte);
  return texte;
}

// Works in three passes: the records one by one, then the order of their numbers, then uniqueness
// and references. References must wait for the end, since a record may name one of a table read
// later, and since the finders only work on tables whose order has been checked.
TypeBaseUtilisateursDemonstration LireBaseUtilisateursDemonstration(StringView AXml) {
  TDomDocument document;
  if (!document.ChargerXml(AXml))
    RefuserBase(document.ErreurAnalyse().empty() ? String(u"XML illisible") : document.ErreurAnalyse());
  TDomNoeud racine = document.Racine();
  if (!racine || !racine.NomEst(kRacineBase)) RefuserBase(u"ce n'est pas une base utilisateurs du serveur de démonstration");
  if (racine.Attribut(u"version") != u"1") RefuserBase(u"version de base inconnue");
  // Starts from an empty base and not from a default one: a table that is missing from the text is
  // empty, and is not filled with the school's records.
  TypeBaseUtilisateursDemonstration base;
  LireTableBase(racine, u"UTILISATEURS/UTILISATEUR", [&](TDomNoeud n) {
    TypeUtilisateurBaseDemonstration u;
    u.Numero = NombreBase(n, u"numero", 1);
    u.Login = n.Attribut(u"login");
    if (u.Login.empty()) RefuserBase(u"utilisateur sans identifiant");
    u.Civilite = n.Attribut(u"civilite");
    u.Nom = n.Attribut(u"nom");
    u.Prenom = n.Attribut(u"prenom");
    u.Fonctions = FonctionsOctetBase(NombreBase(n, u"fonctions"));
    u.Alea = SecretHexaBase(n, u"alea");
    u.Empreinte = SecretHexaBase(n, u"empreinte");
    // One half of a password without the other could not be verified, so the base is refused
    // rather than read with a broken account. The certificate and the PIN code follow the same
    // rule below.
    if (u.Alea.FValeurChiffree.empty() != u.Empreinte.FValeurChiffree.empty()) RefuserBase(u"mot de passe incomplet");
    u.Desactive = BooleenBase(n, u"desactive");
    u.Email = n.Attribut(u"email");
    u.CodePIN = BooleenBase(n, u"codePIN");
    for (int i = 0; i < 4; ++i) u.Adresses[i] = n.Attribut(u"adresse" + EnTexteBase(i + 1));
    u.CodePostal = n.Attribut(u"codePostal");
    // Whether the attribute is there is tested first, because once present it must be at least 1.
    // That the town exists is checked at the end, when the towns have been read.
    if (n.AAttribut(u"ville")) u.Ville = NombreBase(n, u"ville", 1);
    if (n.AAttribut(u"region")) u.Region = NombreBase(n, u"region", 1);
    if (n.AAttribut(u"pays")) u.Pays = NombreBase(n, u"pays", 1);
    u.IndicatifFixe = n.Attribut(u"indicatifFixe");
    u.TelephoneFixe = n.Attribut(u"telephoneFixe");
    u.IndicatifPortable = n.Attribut(u"indicatifPortable");
    u.TelephonePortable = n.Attribut(u"telephonePortable");
    u.ChangementMotDePasseForce = BooleenBase(n, u"changementForce");
    u.AccesConsoleHebergement = BooleenBase(n, u"accesConsoleHebergement");
    u.AleaCertificat = SecretHexaBase(n, u"aleaCertificat");
    u.EmpreinteCertificat = SecretHexaBase(n, u"empreinteCertificat");
    if (u.AleaCertificat.FValeurChiffree.empty() != u.EmpreinteCertificat.FValeurChiffree.empty())
      RefuserBase(u"mot de passe de certificat incomplet");
    if (n.AAttribut(u"dateCertificat")) u.DateCertificat = DateBase(n, u"dateCertificat");
    if (n.AAttribut(u"modeDoubleAuthentification")) {
      const uint32_t mode = NombreBase(n, u"modeDoubleAuthentification");
      // The bound is the last value of the enumeration, so that no unknown mode enters the record.
      // The other enumerated values of this reader are bounded in the same way before their cast.
      if (mode > static_cast<uint32_t>(MGDA_NotificationSeulement)) RefuserBase(u"valeur incorrecte pour modeDoubleAuthentification");
      u.ModeDoubleAuthentification = static_cast<uint8_t>(mode);
    }
    u.AleaCodePIN = SecretHexaBase(n, u"aleaCodePIN");
    u.EmpreinteCodePIN = SecretHexaBase(n, u"empreinteCodePIN");
    if (u.AleaCodePIN.FValeurChiffree.empty() != u.EmpreinteCodePIN.FValeurChiffree.empty())
      RefuserBase(u"code PIN incomplet");
    base.Utilisateurs.push_back(std::move(u));
  });
  LireTableBase(racine, u"PROFILS/PROFIL", [&](TDomNoeud n) {
    TypeGroupeBaseDemonstration g;
    g.Numero = NombreBase(n, u"numero", 1);
    g.Nom = n.Attribut(u"nom");
    if (g.Nom.empty()) RefuserBase(u"profil sans nom");
    const uint32_t autorisation = NombreBase(n, u"autorisation");
    if (autorisation > static_cast<uint32_t>(GA_Consult)) RefuserBase(u"valeur incorrecte pour autorisation");
    g.Autorisation = static_cast<TypeGenreAutorisation>(autorisation);
    // A single element is enough to mark the group as having detailed rights. Should two elements
    // name the same kind of client, the later one replaces the rights of the earlier one.
    for (TDomNoeud d : SelectionnerNoeuds(n, u"DROITS")) {
      const uint32_t genre = NombreBase(d, u"genre");
      if (genre > static_cast<uint32_t>(GCM_VODURIZOZEV)) RefuserBase(u"valeur incorrecte pour genre");
      g.DroitsDetailles = true;
      g.ConnexionAutorisee[static_cast<TypeGenreClientMetier>(genre)] = BooleenBase(d, u"connexion");
      g.Droits[static_cast<TypeGenreClientMetier>(genre)] = HexaEnOctetsBase(d.Attribut(u"valeurs"));
    }
    g.DeconnexionAuto = BooleenBase(n, u"deconnexionAuto");
    if (!n.Attribut(u"delaiDeconnexion").empty()) g.DelaiDeconnexion = NombreBase(n, u"delaiDeconnexion");
    base.Groupes.push_back(std::move(g));
  });
  LireTableBase(racine, u"SERVEURSDONNEES/SERVEURDONNEES", [&](TDomNoeud n) {
    TypeServeurDonneesBaseDemonstration s;
    s.Numero = NombreBase(n, u"numero", 1);
    s.Guid = n.Attribut(u"guid");
    GUID guid{};
    if (!TryStringToGUID(s.Guid, guid)) RefuserBase(u"identifiant de serveur de données incorrect");
    s.NomSysteme = n.Attribut(u"nomSysteme");
    s.NomPublie = n.Attribut(u"nomPublie");
    base.ServeursDonnees.push_back(std::move(s));
  });
  LireTableBase(racine, u"PUBLICATIONS/PUBLICATION", [&](TDomNoeud n) {
    TypePublicationBaseDemonstration p;
    p.Numero = NombreBase(n, u"numero", 1);
    // Here the number is only required not to be 0; the existence of the server is checked after
    // all the tables are read.
    p.ServeurDonnees = NombreBase(n, u"serveurDonnees", 1);
    p.Guid = n.Attribut(u"guid");
    GUID guid{};
    if (!TryStringToGUID(p.Guid, guid)) RefuserBase(u"identifiant de publication incorrect");
    const uint32_t genre = NombreBase(n, u"genre");
    if (genre > static_cast<uint32_t>(GSS_ClientEchangeData)) RefuserBase(u"valeur incorrecte pour genre");
    p.Genre = static_cast<TypeGenreServeurSecondaire>(genre);
    p.NomPublie = n.Attribut(u"nomPublie");
    p.Racine = n.Attribut(u"racine");
    // A base written before the list kept one address.
    if (const String une = n.Attribut(u"adresseIp"); !une.empty()) p.AdressesIpLocales.push_back(une);
    // Comes after the single address of older bases, so that one stays first in the list. The
    // writer then stores them all in this newer attribute.
    for (const String& a : DecouperAdressesBase(n.Attribut(u"adressesIp"))) p.AdressesIpLocales.push_back(a);
    p.Port = PortBase(n, u"port");
    p.NomMachine = n.Attribut(u"nomMachine");
    p.AdresseIpEcoute = n.Attribut(u"adresseEcoute");
    p.AdresseIpEcouteAdmin = n.Attribut(u"adresseEcouteAdmin");
    p.PortAdmin = PortBase(n, u"portAdmin");
    // Left unset when the attribute is absent, which is a different thing from "0".
    if (n.AAttribut(u"chiffre")) p.Chiffre = BooleenBase(n, u"chiffre");
    p.UrlPublique = n.Attribut(u"urlPublique");
    p.PortPublic = PortBase(n, u"portPublic");
    base.Publications.push_back(std::move(p));
  });
  LireTableBase(racine, u"AFFECTATIONS/AFFECTATION", [&](TDomNoeud n) {
    // The values go to the record's fields by position: number, data server, user, group. The
    // order must follow the declaration, as all four have the same type and the compiler would not
    // notice an exchange.
    base.Affectations.push_back({NombreBase(n, u"numero", 1), NombreBase(n, u"serveurDonnees", 1),
                                 NombreBase(n, u"utilisateur", 1), NombreBase(n, u"profil", 1)});
  });
  LireTableBase(racine, u"MODELES/MODELE", [&](TDomNoeud n) {
    TypeModeleBaseDemonstration m;
    m.Numero = NombreBase(n, u"numero", 1);
    m.Nom = n.Attribut(u"nom");
    if (m.Nom.empty()) RefuserBase(u"modèle sans nom");
    base.Modeles.push_back(std::move(m));
  });
  // The tables below came later: a base written before them has none.
  LireTableBase(racine, u"FAMILLES/FAMILLE", [&](TDomNoeud n) {
    TypeFamilleBaseDemonstration f;
    f.Numero = NombreBase(n, u"numero", 1);
    f.Guid = GuidBase(n);
    f.Nom = NomBase(n, u"famille sans nom");
    const uint32_t genres = NombreBase(n, u"genres");
    if (genres > 3) RefuserBase(u"valeur incorrecte pour genres");
    f.Genres = static_cast<uint8_t>(genres);
    base.Familles.push_back(std::move(f));
  });
  LireTableBase(racine, u"RUBRIQUES/RUBRIQUE", [&](TDomNoeud n) {
    TypeSousFamilleBaseDemonstration r;
    r.Numero = NombreBase(n, u"numero", 1);
    r.Guid = GuidBase(n);
    r.Nom = NomBase(n, u"rubrique sans nom");
    r.Famille = NombreBase(n, u"famille", 1);
    base.SousFamilles.push_back(std::move(r));
  });
  LireTableBase(racine, u"RELATIONSFAMILLES/RELATIONFAMILLE", [&](TDomNoeud n) {
    TypeRelationFamilleBaseDemonstration r;
    r.Numero = NombreBase(n, u"numero", 1);
    const uint32_t genre = NombreBase(n, u"genre");
    // The genre tells which table Element refers to: 0 for a user, 1 for a group. The check of the
    // references at the end depends on it.
    if (genre > 1) RefuserBase(u"valeur incorrecte pour genre");
    r.Genre = static_cast<uint8_t>(genre);
    r.Element = NombreBase(n, u"element", 1);
    r.SousFamille = NombreBase(n, u"rubrique", 1);
    base.RelationsFamilles.push_back(std::move(r));
  });
  LireTableBase(racine, u"PAYS/UNPAYS", [&](TDomNoeud n) {
    TypePaysBaseDemonstration p;
    p.Numero = NombreBase(n, u"numero", 1);
    p.Nom = NomBase(n, u"pays sans nom");
    p.Nationalite = n.Attribut(u"nationalite");
    p.Code = n.Attribut(u"code");
    base.Pays.push_back(std::move(p));
  });
  LireTableBase(racine, u"REGIONS/REGION", [&](TDomNoeud n) {
    // The two values fill number and name by position, as for the towns below.
    base.Regions.push_back({NombreBase(n, u"numero", 1), NomBase(n, u"région sans nom")});
  });
  LireTableBase(racine, u"VILLES/VILLE", [&](TDomNoeud n) {
    base.Villes.push_back({NombreBase(n, u"numero", 1), NomBase(n, u"ville sans nom")});
  });
  LireTableBase(racine, u"IDENTIFIANTSEXTERNES/IDENTIFIANTEXTERNE", [&](TDomNoeud n) {
    TypeIdentifiantExterneBaseDemonstration i;
    i.Numero = NombreBase(n, u"numero", 1);
    i.Utilisateur = NombreBase(n, u"utilisateur", 1);
    const uint32_t source = NombreBase(n, u"source");
    if (source > static_cast<uint32_t>(SI_Saml)) RefuserBase(u"valeur incorrecte pour source");
    i.Source = static_cast<uint8_t>(source);
    // An empty identifier is refused here, since the uniqueness check below uses it as part of its
    // key.
    i.Identifiant = NomBase(n, u"identifiant externe vide", u"identifiant");
    base.IdentifiantsExternes.push_back(std::move(i));
  });
  LireTableBase(racine, u"SOURCESCONNEXION/SOURCECONNEXION", [&](TDomNoeud n) {
    TypeSourceConnexionBaseDemonstration c;
    c.Numero = NombreBase(n, u"numero", 1);
    c.Utilisateur = NombreBase(n, u"utilisateur", 1);
    const uint32_t genre = NombreBase(n, u"genre");
    if (genre > static_cast<uint32_t>(GSC_Navigateur)) RefuserBase(u"valeur incorrecte pour genre");
    c.Genre = static_cast<uint8_t>(genre);
    // Required, because the system's identifier is part of what distinguishes two sources of one
    // user. Either label may be empty.
    c.IdentifiantSysteme = NomBase(n, u"source de connexion sans identifiant", u"identifiantSysteme");
    c.LibelleSysteme = n.Attribut(u"libelleSysteme");
    c.LibelleSaisi = n.Attribut(u"libelleSaisi");
    c.DatePremiere = DateBase(n, u"datePremiere");
    c.DateDerniere = DateBase(n, u"dateDerniere");
    base.SourcesConnexion.push_back(std::move(c));
  });

  // A base written before it kept its password rules has the defaults.
  if (TDomNoeud n = SelectionnerNoeud(racine, u"REGLESMOTSDEPASSE")) {
    // Filled in place within the base under construction; if a value is refused, the exception
    // discards the base with it.
    TypeReglesMotsDePasseBaseDemonstration& r = base.ReglesMotsDePasse;
    // The minimum is passed to NombreBase and the maximum is tested after it, so the length lies
    // between kTailleMinMotDePasseMinimale and 64, both included.
    r.TailleMin = static_cast<int32_t>(NombreBase(n, u"tailleMin", kTailleMinMotDePasseMinimale));
    if (r.TailleMin > kTailleMaxReglesBase) RefuserBase(u"valeur incorrecte pour tailleMin");
    const uint32_t options = NombreBase(n, u"options");
    // 0x1F leaves room for the five lowest bits; a number with a higher bit, such as 32, is
    // refused before the conversion.
    if (options > 0x1F) RefuserBase(u"valeur incorrecte pour options");
    r.Options = TMethodesOptionsGenerationMotDePasse::CardinalEnEnsemble(options);
    r.DureeMaximum = static_cast<int32_t>(NombreBase(n, u"dureeMaximum", 1));
    // A lifetime of 1 to 9999 days is accepted; 0 has already been refused by the minimum of 1
    // above.
    if (r.DureeMaximum > kDureeMaxReglesBase) RefuserBase(u"valeur incorrecte pour dureeMaximum");
    const uint32_t politique = NombreBase(n, u"politique");
    if (politique > static_cast<uint32_t>(PCMMP_ForcerChangement)) RefuserBase(u"valeur incorrecte pour politique");
    r.Politique = static_cast<TypePolitiqueChangementMotDePassePerime>(politique);
    r.EnvoiCodePINParSMS = BooleenBase(n, u"codePINParSMS");
    const uint32_t modes = NombreBase(n, u"modes");
    if (modes > 0xFF) RefuserBase(u"valeur incorrecte pour modes");
    r.ModesDoubleAuthentification = TMethodesModesGestionDoubleAuthentification::CardinalEnEnsemble(modes);
    r.ReInitialisationCodePIN = BooleenBase(n, u"reinitialisationCodePIN");
  }
  // A base written before the models kept their rows has none.
  LireTableBase(racine, u"MODELESAFFECTATIONS/MODELEAFFECTATION", [&](TDomNoeud n) {
    base.ModelesAffectations.push_back({NombreBase(n, u"numero", 1), NombreBase(n, u"modele", 1),
                                        NombreBase(n, u"utilisateur", 1), NombreBase(n, u"profil", 1)});
  });

  // These checks must come before the first use of a finder below: in a table out of order a
  // binary search can miss a record that is there, and good references would be refused. A table
  // added to the base needs its line here.
  VerifierNumerosBase(base.Utilisateurs, u"UTILISATEURS");
  VerifierNumerosBase(base.Groupes, u"PROFILS");
  VerifierNumerosBase(base.ServeursDonnees, u"SERVEURSDONNEES");
  VerifierNumerosBase(base.Publications, u"PUBLICATIONS");
  VerifierNumerosBase(base.Affectations, u"AFFECTATIONS");
  VerifierNumerosBase(base.Modeles, u"MODELES");
  VerifierNumerosBase(base.ModelesAffectations, u"MODELESAFFECTATIONS");
  VerifierNumerosBase(base.Familles, u"FAMILLES");
  VerifierNumerosBase(base.SousFamilles, u"RUBRIQUES");
  VerifierNumerosBase(base.RelationsFamilles, u"RELATIONSFAMILLES");
  VerifierNumerosBase(base.Pays, u"PAYS");
  VerifierNumerosBase(base.Regions, u"REGIONS");
  VerifierNumerosBase(base.Villes, u"VILLES");
  VerifierNumerosBase(base.IdentifiantsExternes, u"IDENTIFIANTSEXTERNES");
  VerifierNumerosBase(base.SourcesConnexion, u"SOURCESCONNEXION");
  // What the base's unique indexes refuse is refused here, as a whole.
  std::set<String> logins, identites;
  // The key puts a line break between name and first name, so that "AB" with "C" and "A" with "BC"
  // stay distinct. It is built as in AjouterUtilisateursGeneres, which avoids the pairs refused
  // here.
  for (const TypeUtilisateurBaseDemonstration& u : base.Utilisateurs) {
    if (!logins.insert(MinusculesBase(u.Login)).second) RefuserBase(u"deux utilisateurs ont le même identifiant");
    if (!identites.insert(MinusculesBase(u.Nom) + u'\n' + MinusculesBase(u.Prenom)).second)
      RefuserBase(u"deux utilisateurs ont le même nom et le même prénom");
  }
  // ANom gives the key of a record, and the keys are compared without regard to case:
  // "Enseignants" and "enseignants" count as the same name. The set lives for one call, so the
  // keys of two tables do not mix.
  auto uniques = [](const auto& ATable, auto ANom, StringView AFaute) {
    std::set<String> noms;
    for (const auto& a : ATable)
      if (!noms.insert(MinusculesBase(ANom(a))).second) RefuserBase(String(AFaute));
  };
  uniques(base.Groupes, [](const TypeGroupeBaseDemonstration& g) { return g.Nom; }, u"deux profils ont le même nom");
  uniques(base.Modeles, [](const TypeModeleBaseDemonstration& m) { return m.Nom; }, u"deux modèles ont le même nom");
  uniques(base.ServeursDonnees, [](const TypeServeurDonneesBaseDemonstration& d) { return d.NomSysteme; },
          u"deux serveurs de données ont le même nom");
  uniques(base.ServeursDonnees, [](const TypeServeurDonneesBaseDemonstration& d) { return d.Guid; },
          u"deux serveurs de données ont le même identifiant");
  uniques(base.Publications, [](const TypePublicationBaseDemonstration& p) { return p.NomPublie; },
          u"deux publications ont le même nom");
  uniques(base.Publications, [](const TypePublicationBaseDemonstration& p) { return p.Guid; },
          u"deux publications ont le même identifiant");
  // From here on the references are followed. The base is refused when one leads nowhere, so the
  // code that works on a base it has read starts from references that all resolve.
  for (const TypePublicationBaseDemonstration& p : base.Publications)
    if (!base.ServeurDonnees(p.ServeurDonnees)) RefuserBase(u"publication d'un serveur de données inexistant");
  for (const TypeAffectationBaseDemonstration& a : base.Affectations)
    if (!base.ServeurDonnees(a.ServeurDonnees) || !base.Utilisateur(a.Utilisateur) || !base.Groupe(a.Groupe))
      RefuserBase(u"affectation vers un article inexistant");
  std::set<std::pair<uint32_t, uint32_t>> modeleUtilisateur;
  // A model gives a user one group at most: two rows for model 1 and user 5 are refused, even with
  // different groups, while models 1 and 2 may each have a row for that user.
  for (const TypeModeleAffectationBaseDemonstration& m : base.ModelesAffectations) {
    if (!base.Modele(m.Modele) || !base.Utilisateur(m.Utilisateur) || !base.Groupe(m.Groupe))
      RefuserBase(u"ligne de modèle vers un article inexistant");
    if (!modeleUtilisateur.insert({m.Modele, m.Utilisateur}).second)
      RefuserBase(u"deux lignes d'un modèle pour un même utilisateur");
  }
  uniques(base.Familles, [](const TypeFamilleBaseDemonstration& f) { return f.Nom; }, u"deux familles ont le même nom");
  uniques(base.Familles, [](const TypeFamilleBaseDemonstration& f) { return f.Guid; },
          u"deux familles ont le même identifiant");
  // The family's number is part of the key, so a name may be used again in another family: "1"
  // with "Sport" and "2" with "Sport" are two keys.
  uniques(base.SousFamilles, [](const TypeSousFamilleBaseDemonstration& r) { return EnTexteBase(r.Famille) + u'\n' + r.Nom; },
          u"deux rubriques d'une famille ont le même nom");
  uniques(base.SousFamilles, [](const TypeSousFamilleBaseDemonstration& r) { return r.Guid; },
          u"deux rubriques ont le même identifiant");
  for (const TypeSousFamilleBaseDemonstration& r : base.SousFamilles)
    if (!base.Famille(r.Famille)) RefuserBase(u"rubrique d'une famille inexistante");
  // The three parts together make the key: an element may be tied to several subfamilies, but not
  // twice to the same one.
  uniques(base.RelationsFamilles,
          [](const TypeRelationFamilleBaseDemonstration& r) {
            return EnTexteBase(r.Genre) + u'\n' + EnTexteBase(r.Element) + u'\n' + EnTexteBase(r.SousFamille);
          },
          u"deux relations de famille identiques");
  // The genre chooses the table in which Element is looked up, as users and groups are numbered
  // apart: number 3 may exist in one and not in the other.
  for (const TypeRelationFamilleBaseDemonstration& r : base.RelationsFamilles)
    if (!base.SousFamille(r.SousFamille) || (r.Genre == 0 ? !base.Utilisateur(r.Element) : !base.Groupe(r.Element)))
      RefuserBase(u"relation de famille vers un article inexistant");
  uniques(base.Pays, [](const TypePaysBaseDemonstration& p) { return p.Nom; }, u"deux pays ont le même nom");
  // The base's index on nationalities is unique, an empty one included.
  uniques(base.Pays, [](const TypePaysBaseDemonstration& p) { return p.Nationalite; }, u"deux pays ont la même nationalité");
  uniques(base.Regions, [](const TypeLieuBaseDemonstration& l) { return l.Nom; }, u"deux régions ont le même nom");
  uniques(base.Villes, [](const TypeLieuBaseDemonstration& l) { return l.Nom; }, u"deux villes ont le même nom");
  // 0 skips the check, as it means that no place was given.
  for (const TypeUtilisateurBaseDemonstration& u : base.Utilisateurs)
    if ((u.Ville && !base.Ville(u.Ville)) || (u.Region && !base.Region(u.Region)) || (u.Pays && !base.PaysNumero(u.Pays)))
      RefuserBase(u"adresse vers un lieu inexistant");
  // Two rules hold together. This one allows a user a single identifier for each source.
  uniques(base.IdentifiantsExternes,
          [](const TypeIdentifiantExterneBaseDemonstration& i) { return EnTexteBase(i.Utilisateur) + u'\n' + EnTexteBase(i.Source); },
          u"deux identifiants externes d'un utilisateur pour une source");
  // The other direction: within one source, an identifier leads to a single user. The same text
  // may serve in two different sources.
  uniques(base.IdentifiantsExternes,
          [](const TypeIdentifiantExterneBaseDemonstration& i) { return EnTexteBase(i.Source) + u'\n' + i.Identifiant; },
          u"deux utilisateurs ont le même identifiant externe");
  for (const TypeIdentifiantExterneBaseDemonstration& i : base.IdentifiantsExternes)
    if (!base.Utilisateur(i.Utilisateur)) RefuserBase(u"identifiant externe d'un utilisateur inexistant");
  // A user's source is told by its kind and the system's identifier; another user may have the
  // same pair.
  uniques(base.SourcesConnexion,
          [](const TypeSourceConnexionBaseDemonstration& c) {
            return EnTexteBase(c.Utilisateur) + u'\n' + EnTexteBase(c.Genre) + u'\n' + c.IdentifiantSysteme;
          },
          u"deux sources de connexion identiques");
  // Separate from the rule above: two sources with different system identifiers are still refused
  // when the user, the kind and both labels are the same. Code that adds a source or renames one
  // must respect both rules, or the saved base will not be read again.
  uniques(base.SourcesConnexion,
          [](const TypeSourceConnexionBaseDemonstration& c) {
            return EnTexteBase(c.Utilisateur) + u'\n' + EnTexteBase(c.Genre) + u'\n' + c.LibelleSysteme + u'\n' +
                   c.LibelleSaisi;
          },
          u"deux sources de connexion de mêmes libellés");
  for (const TypeSourceConnexionBaseDemonstration& c : base.SourcesConnexion)
    if (!base.Utilisateur(c.Utilisateur)) RefuserBase(u"source de connexion d'un utilisateur inexistant");
  return base;
}

// ---------------------------------------------------------------------------

TStockageBaseUtilisateursDemonstration::TStockageBaseUtilisateursDemonstration(std::filesystem::path ADossier)
    : FDossier(std::move(ADossier)), FFichier(FDossier / std::string(ToUtf8(kNomFichierBaseDemonstration))) {}

// The error code form does not throw; a file whose presence cannot be determined counts as absent.
bool TStockageBaseUtilisateursDemonstration::Existe() const {
  std::error_code erreur;
  return std::filesystem::exists(FFichier, erreur);
}

// Answers ADefaut both without a file and with a damaged one. Only AAvertissement tells the two
// apart: it stays empty in the first case and, in the second, carries the message about the file
// set aside.
TypeBaseUtilisateursDemonstration TStockageBaseUtilisateursDemonstration::Charger(
    const TypeBaseUtilisateursDemonstration& ADefaut, String& AAvertissement) {
  AAvertissement.clear();
  std::error_code erreur;
  if (!std::filesystem::exists(FFichier, erreur)) return ADefaut;
  try {
    // The reading and the parsing are in the same try block, so a file beyond the size limit is
    // set aside just like one whose content is refused.
    return LireBaseUtilisateursDemonstration(LireFichierDemonstration(FFichier, kTailleMaxFichierBase));
  } catch (const std::exception& e) {
    AAvertissement =
        MettreDeCoteFichierDemonstration(FFichier, LoadResString(SBaseDemonstrationIllisible), FromUtf8(e.what()));
  }
  return ADefaut;
}

// The text is complete before the disk is touched. The writer does not run the reader's checks, so
// a base with two equal logins or a lost reference is saved as it is and refused at the next
// start; the code that changes the base must keep those rules.
void TStockageBaseUtilisateursDemonstration::Enregistrer(const TypeBaseUtilisateursDemonstration& ABase) {
  EnregistrerFichierDemonstration(FDossier, FFichier, ToUtf8(EcrireBaseUtilisateursDemonstration(ABase)),
                                  LoadResString(SBaseDemonstrationNonEnregistree));
}
