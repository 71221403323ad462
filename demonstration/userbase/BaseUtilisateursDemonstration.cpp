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

namespace {

constexpr const char16_t* kRacineBase = u"BASEUTILISATEURSDEMONSTRATION";
// A file larger than this is no base of this server, and is not read whole.
constexpr std::uintmax_t kTailleMaxFichierBase = 64 * 1024 * 1024;
// The most records of one table the reader takes.
constexpr size_t kMaxArticlesBase = 1000000;

[[noreturn]] void RefuserBase(const String& AFaute) { throw Exception(AFaute); }

uint32_t NombreBase(TDomNoeud ANoeud, StringView ANom, uint32_t AMin = 0) {
  uint64_t valeur = 0;
  if (!EssayerTexteEnUInt64(ANoeud.Attribut(String(ANom)), valeur) || valeur > 0xFFFFFFFFu || valeur < AMin)
    RefuserBase(Format(u"valeur incorrecte pour %s", {String(ANom)}));
  return static_cast<uint32_t>(valeur);
}

bool BooleenBase(TDomNoeud ANoeud, StringView ANom) {
  const String texte = ANoeud.Attribut(String(ANom));
  if (texte.empty() || texte == u"0") return false;
  if (texte == u"1") return true;
  RefuserBase(Format(u"valeur incorrecte pour %s", {String(ANom)}));
}

TDomNoeud AjouterBase(TDomNoeud APere, StringView ANom) {
  return APere.AjouterEnfant(APere.Document().CreerElement(ANom));
}
void ChampBase(TDomNoeud ANoeud, StringView ANom, StringView ATexte) {
  if (!ATexte.empty()) ANoeud.SetAttribut(String(ANom), String(ATexte));
}
String EnTexteBase(uint64_t AValeur) { return FromUtf8(std::to_string(AValeur)); }

TypeMotDePasseChiffre SecretHexaBase(TDomNoeud ANoeud, StringView ANom) {
  const String texte = ANoeud.Attribut(String(ANom));
  if (texte.empty()) return {};
  try {
    return TypeMotDePasseChiffre::CreateHexa(texte);
  } catch (const std::exception&) {
    RefuserBase(Format(u"valeur incorrecte pour %s", {String(ANom)}));
  }
}

template <class T>
T* ParNumeroBase(std::vector<T>& AListe, uint32_t ANumero) {
  if (ANumero == 0) return nullptr;
  // Records are kept in number order: a binary search.
  auto it = std::lower_bound(AListe.begin(), AListe.end(), ANumero,
                             [](const T& a, uint32_t n) { return a.Numero < n; });
  return it != AListe.end() && it->Numero == ANumero ? &*it : nullptr;
}

template <class T>
uint32_t SuivantBase(const std::vector<T>& AListe) {
  return AListe.empty() ? 1 : AListe.back().Numero + 1;
}

// The records of one table: numbers from 1, each once, in increasing order.
template <class T>
void VerifierNumerosBase(const std::vector<T>& AListe, StringView ATable) {
  uint32_t precedent = 0;
  for (const T& a : AListe) {
    if (a.Numero <= precedent) RefuserBase(Format(u"numéros en double ou dans le désordre dans %s", {String(ATable)}));
    precedent = a.Numero;
  }
}

template <class Lire>
void LireTableBase(TDomNoeud ARacine, StringView AChemin, Lire ALire) {
  size_t n = 0;
  for (TDomNoeud noeud : SelectionnerNoeuds(ARacine, String(AChemin))) {
    if (++n > kMaxArticlesBase) RefuserBase(u"trop d'articles");
    ALire(noeud);
  }
}

uint8_t OctetFonctionsBase(const TypeFonctionsUtilisateur& AFonctions) {
  uint8_t octet = 0;
  for (int i = 0; i <= static_cast<int>(FU_SPRHistorique); ++i)
    if (AFonctions.Contains(static_cast<TypeFonctionUtilisateur>(i))) octet |= static_cast<uint8_t>(1u << i);
  return octet;
}
TypeFonctionsUtilisateur FonctionsOctetBase(uint32_t AOctet) {
  if (AOctet > 0xFF) RefuserBase(u"valeur incorrecte pour fonctions");
  TypeFonctionsUtilisateur fonctions{};
  for (int i = 0; i <= static_cast<int>(FU_SPRHistorique); ++i)
    if (AOctet & (1u << i)) fonctions.Include(static_cast<TypeFonctionUtilisateur>(i));
  return fonctions;
}

String MinusculesBase(StringView ATexte) {
  // Logins compare without regard to case, as the base's index does for the letters a school uses.
  String r(ATexte);
  for (char16_t& c : r) {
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
  return ParNumeroBase(const_cast<std::vector<TypeUtilisateurBaseDemonstration>&>(Utilisateurs), ANumero);
}
const TypeUtilisateurBaseDemonstration* TypeBaseUtilisateursDemonstration::UtilisateurParLogin(StringView ALogin) const {
  const String cle = MinusculesBase(ALogin);
  for (const TypeUtilisateurBaseDemonstration& u : Utilisateurs)
    if (MinusculesBase(u.Login) == cle) return &u;
  return nullptr;
}
const TypeUtilisateurBaseDemonstration* TypeBaseUtilisateursDemonstration::UtilisateurParIdentite(
    StringView ANom, StringView APrenom) const {
  const String nom = MinusculesBase(ANom), prenom = MinusculesBase(APrenom);
  for (const TypeUtilisateurBaseDemonstration& u : Utilisateurs)
    if (MinusculesBase(u.Nom) == nom && MinusculesBase(u.Prenom) == prenom) return &u;
  return nullptr;
}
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
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroUtilisateur() const { return SuivantBase(Utilisateurs); }
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroGroupe() const { return SuivantBase(Groupes); }
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroServeurDonnees() const { return SuivantBase(ServeursDonnees); }
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroPublication() const { return SuivantBase(Publications); }
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroAffectation() const { return SuivantBase(Affectations); }
uint32_t TypeBaseUtilisateursDemonstration::NouveauNumeroModele() const { return SuivantBase(Modeles); }

bool EstSuperviseurDemonstration(const TypeUtilisateurBaseDemonstration& AUtilisateur) {
  return AUtilisateur.Fonctions.Contains(FU_SPRHistorique);
}

bool EstSuperAdministrateurDemonstration(const TypeUtilisateurBaseDemonstration& AUtilisateur) {
  return AUtilisateur.Fonctions.Contains(FU_SuperAdministrateur);
}

bool EstAdministrateurDemonstration(const TypeBaseUtilisateursDemonstration& ABase, uint32_t AUtilisateur) {
  const TypeUtilisateurBaseDemonstration* u = ABase.Utilisateur(AUtilisateur);
  if (!u || u->Desactive) return false;
  if (EstSuperAdministrateurDemonstration(*u)) return true;
  for (const TypeAffectationBaseDemonstration& a : ABase.Affectations) {
    if (a.Utilisateur != AUtilisateur) continue;
    const TypeGroupeBaseDemonstration* g = const_cast<TypeBaseUtilisateursDemonstration&>(ABase).Groupe(a.Groupe);
    if (g && g->Autorisation == GA_Admin) return true;
  }
  return false;
}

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
  if (AUtilisateur.Empreinte.FValeurChiffree.empty()) return false;
  return TypeSecretAuthentification::CalculerEmpreinte(AMotDePasse, AUtilisateur.Alea, false)
      .MemeValeurQue(AUtilisateur.Empreinte);
}

// ---------------------------------------------------------------------------

TypeBaseUtilisateursDemonstration BaseEcoleDemonstration(StringView ALoginDemonstration, StringView AMotDePasse) {
  TypeBaseUtilisateursDemonstration base;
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
  std::vector<uint32_t> personnels;
  personnels.push_back(utilisateur(u"Mme", u"Moreau", u"Julie", u"julie.moreau", {FU_UtilisateurBase}, true));
  personnels.push_back(utilisateur(u"M.", u"Laurent", u"Marc", u"marc.laurent", {FU_UtilisateurBase}, true));
  const uint32_t lecteur = utilisateur(u"", u"Lecteur", u"", u"lecteur", {FU_UtilisateurBase}, true);
  // Last, so that the others keep the numbers they had before it came.
  const uint32_t garnier = utilisateur(u"Mme", u"Garnier", u"Nathalie", kLoginCodePINDemonstration,
                                       {FU_UtilisateurBase, FU_Enseignant}, true);
  base.Utilisateur(garnier)->CodePIN = true;
  base.Utilisateur(garnier)->Email = kEmailCodePINDemonstration;

  auto groupe = [&](StringView ANom, TypeGenreAutorisation AAutorisation) {
    base.Groupes.push_back({base.NouveauNumeroGroupe(), String(ANom), AAutorisation});
    return base.Groupes.back().Numero;
  };
  const uint32_t administration = groupe(u"Administration", GA_Admin);
  const uint32_t profs = groupe(u"Enseignants", GA_Modif);
  const uint32_t vieScolaire = groupe(u"Vie scolaire", GA_Modif);
  const uint32_t consultation = groupe(u"Consultation", GA_Consult);

  base.ServeursDonnees.push_back({1, GUIDToString(NewGUID()), u"SRV-LYCEE", u"Lycée de démonstration"});
  base.Publications.push_back({1, 1, GUIDToString(NewGUID()), GSS_ServeurServiceWeb, u"Lycée - Espace numérique", u"ent", u"", 0, u""});
  // Both web-service publications: the consoles' list of publications shows
  // the publications of its own kind.
  base.Publications.push_back({2, 1, GUIDToString(NewGUID()), GSS_ServeurServiceWeb, u"Lycée - Site public", u"site", u"",
                               0, u""});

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
  base.Modeles.push_back({1, u"Modèle de rentrée"});
  return base;
}

bool LierServiceWebDemonstration(TypeBaseUtilisateursDemonstration& ABase, StringView AGuid) {
  GUID serveur{};
  if (!TryStringToGUID(AGuid, serveur)) return false;
  TypePublicationBaseDemonstration* premiere = nullptr;
  for (TypePublicationBaseDemonstration& p : ABase.Publications) {
    GUID guid{};
    if (TryStringToGUID(p.Guid, guid) && guid == serveur) return false;
    if (!premiere && p.Genre == GSS_ServeurServiceWeb) premiere = &p;
  }
  if (!premiere) return false;
  premiere->Guid = GUIDToString(serveur);
  return true;
}

void AjouterUtilisateursGeneres(TypeBaseUtilisateursDemonstration& ABase, uint32_t ANombre) {
  // A generated user is missing when neither its login nor its name is
  // there: one whose login a console changed keeps its name, which the base's
  // index allows to one user only (the whole base would be refused).
  std::set<String> logins, identites;
  for (const TypeUtilisateurBaseDemonstration& u : ABase.Utilisateurs) {
    logins.insert(MinusculesBase(u.Login));
    identites.insert(MinusculesBase(u.Nom) + u'\n' + MinusculesBase(u.Prenom));
  }
  uint32_t profs = 0;
  for (const TypeGroupeBaseDemonstration& g : ABase.Groupes)
    if (g.Autorisation == GA_Modif) {
      profs = g.Numero;
      break;
    }
  const uint32_t serveur = ABase.ServeursDonnees.empty() ? 0 : ABase.ServeursDonnees.front().Numero;
  static const char16_t* const kNoms[] = {u"Martin",  u"Bernard", u"Thomas", u"Petit",   u"Robert",
                                          u"Richard", u"Durand",  u"Dubois", u"Moreau",  u"Laurent",
                                          u"Simon",   u"Michel",  u"Lefèvre", u"Leroy",  u"Roux"};
  static const char16_t* const kPrenoms[] = {u"Léa", u"Hugo", u"Chloé", u"Louis", u"Manon", u"Jules",
                                             u"Inès", u"Nathan", u"Camille", u"Théo", u"Sarah"};
  for (uint32_t i = 1; i <= ANombre; ++i) {
    char texte[32];
    std::snprintf(texte, sizeof texte, "utilisateur.%05u", i);
    const String login = FromUtf8(texte);
    if (logins.count(MinusculesBase(login))) continue;
    TypeUtilisateurBaseDemonstration u;
    // A name and first name are one user's only (the base's index): the number makes them so.
    std::snprintf(texte, sizeof texte, " (%05u)", i);
    u.Nom = kNoms[i % std::size(kNoms)];
    u.Prenom = String(kPrenoms[(i / std::size(kNoms)) % std::size(kPrenoms)]) + FromUtf8(texte);
    if (!identites.insert(MinusculesBase(u.Nom) + u'\n' + MinusculesBase(u.Prenom)).second) continue;
    logins.insert(MinusculesBase(login));
    u.Numero = ABase.NouveauNumeroUtilisateur();
    u.Login = login;
    u.Fonctions = {FU_UtilisateurBase};
    ABase.Utilisateurs.push_back(std::move(u));
    if (profs && serveur && i % 10 == 0)
      ABase.Affectations.push_back({ABase.NouveauNumeroAffectation(), serveur, ABase.Utilisateurs.back().Numero, profs});
  }
}

bool AssurerCompteDemonstration(TypeBaseUtilisateursDemonstration& ABase, StringView ALogin, StringView AMotDePasse) {
  if (ALogin.size() < 2 || AMotDePasse.empty() || MinusculesBase(String(ALogin)) == MinusculesBase(String(kLoginSuperviseurDemonstration)))
    throw Exception(u"Compte incorrect : " + String(ALogin));
  if (const TypeUtilisateurBaseDemonstration* existant = ABase.UtilisateurParLogin(ALogin)) {
    TypeUtilisateurBaseDemonstration* u = ABase.Utilisateur(existant->Numero);
    if (MotDePasseBaseDemonstration(*u, TypeMotDePasseChiffre::Create(AMotDePasse))) return false;
    AffecterMotDePasseDemonstration(*u, AMotDePasse);
    return true;
  }
  TypeUtilisateurBaseDemonstration u;
  u.Numero = ABase.NouveauNumeroUtilisateur();
  // Its name and first name are its own: the login is one user's only.
  u.Nom = u"Contrôleur";
  u.Prenom = String(ALogin);
  u.Login = String(ALogin);
  u.Fonctions = {FU_UtilisateurBase, FU_AdminBasePotentiel, FU_SuperAdministrateur};
  AffecterMotDePasseDemonstration(u, AMotDePasse);
  ABase.Utilisateurs.push_back(std::move(u));
  return true;
}

// ---------------------------------------------------------------------------

String EcrireBaseUtilisateursDemonstration(const TypeBaseUtilisateursDemonstration& ABase) {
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
    n.SetAttribut(u"fonctions", EnTexteBase(OctetFonctionsBase(u.Fonctions)));
    if (!u.Empreinte.FValeurChiffree.empty()) {
      n.SetAttribut(u"alea", u.Alea.GetHexa());
      n.SetAttribut(u"empreinte", u.Empreinte.GetHexa());
    }
    if (u.Desactive) n.SetAttribut(u"desactive", u"1");
    ChampBase(n, u"email", u.Email);
    if (u.CodePIN) n.SetAttribut(u"codePIN", u"1");
  }
  TDomNoeud groupes = AjouterBase(racine, u"PROFILS");
  for (const TypeGroupeBaseDemonstration& g : ABase.Groupes) {
    TDomNoeud n = AjouterBase(groupes, u"PROFIL");
    n.SetAttribut(u"numero", EnTexteBase(g.Numero));
    n.SetAttribut(u"nom", g.Nom);
    n.SetAttribut(u"autorisation", EnTexteBase(static_cast<uint64_t>(g.Autorisation)));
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
    if (!p.AdresseIp.empty()) n.SetAttribut(u"adresseIp", p.AdresseIp);
    if (p.Port != 0) n.SetAttribut(u"port", EnTexteBase(p.Port));
    if (!p.NomMachine.empty()) n.SetAttribut(u"nomMachine", p.NomMachine);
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
  String texte = document.Xml();
  DeclarationXmlUtf8(texte);
  return texte;
}

TypeBaseUtilisateursDemonstration LireBaseUtilisateursDemonstration(StringView AXml) {
  TDomDocument document;
  if (!document.ChargerXml(AXml))
    RefuserBase(document.ErreurAnalyse().empty() ? String(u"XML illisible") : document.ErreurAnalyse());
  TDomNoeud racine = document.Racine();
  if (!racine || !racine.NomEst(kRacineBase)) RefuserBase(u"ce n'est pas une base utilisateurs du serveur de démonstration");
  if (racine.Attribut(u"version") != u"1") RefuserBase(u"version de base inconnue");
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
    if (u.Alea.FValeurChiffree.empty() != u.Empreinte.FValeurChiffree.empty()) RefuserBase(u"mot de passe incomplet");
    u.Desactive = BooleenBase(n, u"desactive");
    u.Email = n.Attribut(u"email");
    u.CodePIN = BooleenBase(n, u"codePIN");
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
    p.ServeurDonnees = NombreBase(n, u"serveurDonnees", 1);
    p.Guid = n.Attribut(u"guid");
    GUID guid{};
    if (!TryStringToGUID(p.Guid, guid)) RefuserBase(u"identifiant de publication incorrect");
    const uint32_t genre = NombreBase(n, u"genre");
    if (genre > static_cast<uint32_t>(GSS_ClientEchangeData)) RefuserBase(u"valeur incorrecte pour genre");
    p.Genre = static_cast<TypeGenreServeurSecondaire>(genre);
    p.NomPublie = n.Attribut(u"nomPublie");
    p.Racine = n.Attribut(u"racine");
    p.AdresseIp = n.Attribut(u"adresseIp");
    if (n.AAttribut(u"port")) {
      const uint32_t port = NombreBase(n, u"port", 1);
      if (port > 65535) RefuserBase(u"valeur incorrecte pour port");
      p.Port = static_cast<uint16_t>(port);
    }
    p.NomMachine = n.Attribut(u"nomMachine");
    base.Publications.push_back(std::move(p));
  });
  LireTableBase(racine, u"AFFECTATIONS/AFFECTATION", [&](TDomNoeud n) {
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

  VerifierNumerosBase(base.Utilisateurs, u"UTILISATEURS");
  VerifierNumerosBase(base.Groupes, u"PROFILS");
  VerifierNumerosBase(base.ServeursDonnees, u"SERVEURSDONNEES");
  VerifierNumerosBase(base.Publications, u"PUBLICATIONS");
  VerifierNumerosBase(base.Affectations, u"AFFECTATIONS");
  VerifierNumerosBase(base.Modeles, u"MODELES");
  // What the base's unique indexes refuse is refused here, as a whole.
  std::set<String> logins, identites;
  for (const TypeUtilisateurBaseDemonstration& u : base.Utilisateurs) {
    if (!logins.insert(MinusculesBase(u.Login)).second) RefuserBase(u"deux utilisateurs ont le même identifiant");
    if (!identites.insert(MinusculesBase(u.Nom) + u'\n' + MinusculesBase(u.Prenom)).second)
      RefuserBase(u"deux utilisateurs ont le même nom et le même prénom");
  }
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
  for (const TypePublicationBaseDemonstration& p : base.Publications)
    if (!base.ServeurDonnees(p.ServeurDonnees)) RefuserBase(u"publication d'un serveur de données inexistant");
  for (const TypeAffectationBaseDemonstration& a : base.Affectations)
    if (!base.ServeurDonnees(a.ServeurDonnees) || !base.Utilisateur(a.Utilisateur) || !base.Groupe(a.Groupe))
      RefuserBase(u"affectation vers un article inexistant");
  return base;
}

// ---------------------------------------------------------------------------

TStockageBaseUtilisateursDemonstration::TStockageBaseUtilisateursDemonstration(std::filesystem::path ADossier)
    : FDossier(std::move(ADossier)), FFichier(FDossier / std::string(ToUtf8(kNomFichierBaseDemonstration))) {}

bool TStockageBaseUtilisateursDemonstration::Existe() const {
  std::error_code erreur;
  return std::filesystem::exists(FFichier, erreur);
}

TypeBaseUtilisateursDemonstration TStockageBaseUtilisateursDemonstration::Charger(
    const TypeBaseUtilisateursDemonstration& ADefaut, String& AAvertissement) {
  AAvertissement.clear();
  std::error_code erreur;
  if (!std::filesystem::exists(FFichier, erreur)) return ADefaut;
  try {
    return LireBaseUtilisateursDemonstration(LireFichierDemonstration(FFichier, kTailleMaxFichierBase));
  } catch (const std::exception& e) {
    AAvertissement =
        MettreDeCoteFichierDemonstration(FFichier, LoadResString(SBaseDemonstrationIllisible), FromUtf8(e.what()));
  }
  return ADefaut;
}

void TStockageBaseUtilisateursDemonstration::Enregistrer(const TypeBaseUtilisateursDemonstration& ABase) {
  EnregistrerFichierDemonstration(FDossier, FFichier, ToUtf8(EcrireBaseUtilisateursDemonstration(ABase)),
                                  LoadResString(SBaseDemonstrationNonEnregistree));
}
