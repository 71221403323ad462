// The user base the demonstration server serves as a controller would: a
// small school (its supervisor, the demonstration account as its super
// administrator, administrators, teachers and staff), its usage profiles of
// each kind, a data server with its publications, the assignments of users
// to profiles and the assignment models. Plain records, kept in one XML file
// "base-utilisateurs.xml" of the server's folder, beside its state:
//
// - the file is written whole or not at all (a temporary file beside it,
//   flushed, then renamed over it; mode 0600: the users' password
//   fingerprints are in it, never a password);
// - a file that cannot be read is never used in part: the reader raises a
//   message naming the fault, the server keeps the damaged file aside under
//   another name and starts from the school made at first start;
// - numbers are the records' identities in the base the consoles receive:
//   a record keeps its number for as long as it lives, a new one gets the
//   table's highest number plus one.
// - fields added later are optional in the file: a base written before them
//   still loads, its records without them.
//
// Rights are checked here, against the acting user (the user who logged in
// on the console that calls), before any change: `VerifierAdministrateur`
// and the refusals below raise the message the console shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "communication/security/Type_MotDePasseChiffre.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "userbase/types/Type_FonctionUtilisateur.h"
#include "userbase/types/Type_GenreAutorisation.h"
#include "userbase/types/Type_GenreServeurSecondaire.h"

NV_RESOURCESTRING(SBaseDemonstrationIllisible,
                  u"La base utilisateurs du serveur de démonstration \"%s\" est endommagée (%s). Elle est mise de côté "
                  u"sous le nom \"%s\" et le serveur repart de sa base initiale.");
NV_RESOURCESTRING(SBaseDemonstrationNonEnregistree,
                  u"La base utilisateurs du serveur de démonstration n'a pas pu être enregistrée dans \"%s\" : %s");
NV_RESOURCESTRING(SDroitsInsuffisantsDemonstration, u"Vos droits sont insuffisants pour effectuer cette modification.");
NV_RESOURCESTRING(SSuppressionSuperviseurImpossible, u"Il est impossible de supprimer l'utilisateur Superviseur !");
NV_RESOURCESTRING(SSuppressionUtilisateurConnecteImpossible,
                  u"Il est impossible de supprimer l'utilisateur connecté !");
NV_RESOURCESTRING(SSuppressionSuperAdministrateurRefusee,
                  u"Vos droits sont insuffisants pour supprimer un superadministrateur !");
NV_RESOURCESTRING(SModificationSuperviseurImpossible, u"Le superviseur ne peut pas être modifié.");
NV_RESOURCESTRING(SLoginTropCourt, u"Le login doit avoir 2 caractères minimum");
NV_RESOURCESTRING(SLoginDejaExistant, u"Identifiant déjà existant");
NV_RESOURCESTRING(SProfilDejaExistant, u"Ce profil d'autorisation existe déjà");
NV_RESOURCESTRING(SPublicationDejaExistante, u"Une publication de ce nom existe déjà.");
NV_RESOURCESTRING(SModeleDejaExistant, u"Un modèle de ce nom existe déjà");
NV_RESOURCESTRING(SIdentiteDejaExistante, u"Cet article existe déjà");
NV_RESOURCESTRING(SElementInexistantDemonstration, u"L'élément %u n'existe pas dans la base utilisateurs.");

inline constexpr const char16_t* kNomFichierBaseDemonstration = u"base-utilisateurs.xml";
// The supervisor's login (the base's built-in account).
inline constexpr const char16_t* kLoginSuperviseurDemonstration = u"SPR";
// The teacher secured by a PIN code, and the address the PIN letter goes to.
inline constexpr const char16_t* kLoginCodePINDemonstration = u"nathalie.garnier";
inline constexpr const char16_t* kEmailCodePINDemonstration = u"nathalie.garnier@lycee-demo.example";
// The most generated users a command line may ask for.
inline constexpr uint32_t kMaxUtilisateursGeneres = 100000;

struct TypeUtilisateurBaseDemonstration {
  uint32_t Numero = 0;
  String Civilite;
  String Nom;
  String Prenom;
  String Login;
  TypeFonctionsUtilisateur Fonctions{FU_UtilisateurBase};
  // Both empty: no password (the account cannot log in).
  TypeMotDePasseChiffre Alea;
  TypeMotDePasseChiffre Empreinte;
  bool Desactive = false;
  String Email;
  // The account is secured by a PIN code (two-factor mode PIN entry): a
  // super administrator may have a new code drawn for it.
  bool CodePIN = false;
};

struct TypeGroupeBaseDemonstration {
  uint32_t Numero = 0;
  String Nom;
  TypeGenreAutorisation Autorisation = GA_Modif;
  // Its users' sessions end after that many minutes without activity.
  bool DeconnexionAuto = false;
  uint32_t DelaiDeconnexion = 0;
};

struct TypeServeurDonneesBaseDemonstration {
  uint32_t Numero = 0;
  String Guid;
  String NomSysteme;
  String NomPublie;
};

struct TypePublicationBaseDemonstration {
  uint32_t Numero = 0;
  uint32_t ServeurDonnees = 0;
  String Guid;
  TypeGenreServeurSecondaire Genre = GSS_ServeurServiceWeb;
  String NomPublie;
  String Racine;
  // Where it listens; a port of 0 is its kind's usual one (80 or 443).
  String AdresseIp;
  uint16_t Port = 0;
  String NomMachine;
};

struct TypeAffectationBaseDemonstration {
  uint32_t Numero = 0;
  uint32_t ServeurDonnees = 0;
  uint32_t Utilisateur = 0;
  uint32_t Groupe = 0;
};

struct TypeModeleBaseDemonstration {
  uint32_t Numero = 0;
  String Nom;
};

struct TypeBaseUtilisateursDemonstration {
  std::vector<TypeUtilisateurBaseDemonstration> Utilisateurs;
  std::vector<TypeGroupeBaseDemonstration> Groupes;
  std::vector<TypeServeurDonneesBaseDemonstration> ServeursDonnees;
  std::vector<TypePublicationBaseDemonstration> Publications;
  std::vector<TypeAffectationBaseDemonstration> Affectations;
  std::vector<TypeModeleBaseDemonstration> Modeles;

  TypeUtilisateurBaseDemonstration* Utilisateur(uint32_t ANumero);
  const TypeUtilisateurBaseDemonstration* Utilisateur(uint32_t ANumero) const;
  // Compared without regard to case, as the base's index compares logins.
  const TypeUtilisateurBaseDemonstration* UtilisateurParLogin(StringView ALogin) const;
  // The user of that name and first name (without regard to case); none: nullptr.
  const TypeUtilisateurBaseDemonstration* UtilisateurParIdentite(StringView ANom, StringView APrenom) const;
  TypeGroupeBaseDemonstration* Groupe(uint32_t ANumero);
  TypeServeurDonneesBaseDemonstration* ServeurDonnees(uint32_t ANumero);
  TypePublicationBaseDemonstration* Publication(uint32_t ANumero);
  TypeAffectationBaseDemonstration* Affectation(uint32_t ANumero);
  TypeModeleBaseDemonstration* Modele(uint32_t ANumero);

  // The next number of each table.
  uint32_t NouveauNumeroUtilisateur() const;
  uint32_t NouveauNumeroGroupe() const;
  uint32_t NouveauNumeroServeurDonnees() const;
  uint32_t NouveauNumeroPublication() const;
  uint32_t NouveauNumeroAffectation() const;
  uint32_t NouveauNumeroModele() const;
};

// Whether the user is the base's supervisor (its historic function).
bool EstSuperviseurDemonstration(const TypeUtilisateurBaseDemonstration& AUtilisateur);
bool EstSuperAdministrateurDemonstration(const TypeUtilisateurBaseDemonstration& AUtilisateur);
// A super administrator, or a user assigned to a profile of kind Administration.
bool EstAdministrateurDemonstration(const TypeBaseUtilisateursDemonstration& ABase, uint32_t AUtilisateur);

// The password's fingerprint with a new alea (an empty password: none).
void AffecterMotDePasseDemonstration(TypeUtilisateurBaseDemonstration& AUtilisateur, StringView AMotDePasse);
bool MotDePasseBaseDemonstration(const TypeUtilisateurBaseDemonstration& AUtilisateur,
                                 const TypeMotDePasseChiffre& AMotDePasse);

// The school made at first start: its supervisor "SPR" (no password), the
// demonstration account `ALoginDemonstration` (a super administrator with
// the password `AMotDePasse`), administrators, teachers and staff with the
// same password, profiles of kind Administration, Modifiant and Consultant,
// the data server "SRV-LYCEE" with its publications, assignments and a model.
TypeBaseUtilisateursDemonstration BaseEcoleDemonstration(StringView ALoginDemonstration, StringView AMotDePasse);
// The server is the web service of its school's web-service publication (the
// console shows that publication's settings as the server's): when no
// publication has the server's identifier `AGuid`, the first one of kind web
// service takes it. Nothing when `AGuid` is empty or not a GUID, or when the
// base has no such publication. True when the base changed.
bool LierServiceWebDemonstration(TypeBaseUtilisateursDemonstration& ABase, StringView AGuid);
// Adds `ANombre` generated users ("utilisateur.00001", ...; no password),
// assigned one in ten to the teachers' profile. Logins already there are
// skipped, so that asking again after a restart adds nothing twice.
void AjouterUtilisateursGeneres(TypeBaseUtilisateursDemonstration& ABase, uint32_t ANombre);

// Makes sure the base holds the account `ALogin` whose password is
// `AMotDePasse`: a super administrator added when no user has that login
// (without regard to case), its password set when it is another. True when
// the base changed. Raises for the supervisor's login or an empty password.
bool AssurerCompteDemonstration(TypeBaseUtilisateursDemonstration& ABase, StringView ALogin, StringView AMotDePasse);

// The base as the file holds it (the XML text).
String EcrireBaseUtilisateursDemonstration(const TypeBaseUtilisateursDemonstration& ABase);
// Reads the file's text; raises Exception with the fault when it is not a
// whole, consistent base of this server (unknown root or version, a number
// out of range, two records of one number, two users of one login, a
// reference to a record that does not exist, bad hexadecimal, two records
// the base's unique indexes would refuse: two users of one name and first
// name, two profiles, models, data servers or publications of one name...).
TypeBaseUtilisateursDemonstration LireBaseUtilisateursDemonstration(StringView AXml);

class TStockageBaseUtilisateursDemonstration {
 public:
  // `ADossier`: the server's folder (created with mode 0700 when missing).
  explicit TStockageBaseUtilisateursDemonstration(std::filesystem::path ADossier);

  // Whether a file is there.
  bool Existe() const;
  // The file's base; `ADefaut` when there is none. A damaged file is renamed
  // aside, `AAvertissement` tells it, and `ADefaut` is answered.
  TypeBaseUtilisateursDemonstration Charger(const TypeBaseUtilisateursDemonstration& ADefaut, String& AAvertissement);
  // Writes the whole base (temporary file, then rename); raises the message
  // above on failure, the previous file left as it was.
  void Enregistrer(const TypeBaseUtilisateursDemonstration& ABase);

  const std::filesystem::path& Fichier() const { return FFichier; }

 private:
  std::filesystem::path FDossier;
  std::filesystem::path FFichier;
};
