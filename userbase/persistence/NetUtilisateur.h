// The users in the user-base file: the table "Utilisateur", its stored
// record of the current layout, the sixteen readers of older layouts, the
// post-read action that turns the LDAP and CAS identifiers of files older
// than 6.0.0 into external identifiers, and the converter of files older
// than 8.0.9, whose deletions on the controller wait for an explicit
// migration (MigrationBaseUTI.h): a read changes nothing remotely.
#pragma once

#include <cstdint>

#include "communication/security/Type_ChiffrementBase.h"
#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "database/persistence/ConvertisseursLecture.h"
#include "foundation/texts/Type_Telephone.h"
#include "userbase/persistence/NetXiBaseUtilisateurs.h"
#include "userbase/secrets/Type_GestionDoubleAuthentification.h"
#include "userbase/secrets/Type_SecretAuthentification.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

// Message of the EArticleAIgnorer that EnFonctionsUtilisateur raises for a kind it does not
// convert. It concerns that one user: the record is skipped and the rest of the table is still
// read.
NV_RESOURCESTRING(SNeGerePlusGenreUtilisateur, u"Ne gère plus ce genre d'utilisateur");
// The arguments are positional: first an unsigned number, then a string. Swapping them, or passing
// a signed or wide type for the number, breaks the formatting.
NV_RESOURCESTRING(SMigrationSupprimerUtilisateur, u"Supprimer l'utilisateur %u (%s)");

// Written out as text rather than derived from a class name, so renaming a C++ class leaves it
// unchanged. Files already written know the table by this text.
inline constexpr char16_t kNomTableUtilisateur[] = u"Utilisateur";
// The same spelling as the class TConvertisseurUtilisateurAvant8_0_9_0 declared further down, but
// nothing ties the two at compile time: renaming the class does not change this text.
inline constexpr char16_t kConvertisseurUtilisateurAvant8_0_9_0[] = u"TConvertisseurUtilisateurAvant8_0_9_0";

// The kinds of user of files older than 7.0.1 (one byte; a Cardinal in 3.x files).
NV_ENUM(TypeOldGenreUtilisateur, OGU_SuperAdministrateur, OGU_Invite, OGU_ENT, OGU_SSO, OGU_Standard);

// The functions of a user of an older kind; other kinds raise EArticleAIgnorer
// "Ne gère plus ce genre d'utilisateur".
TypeFonctionsUtilisateur EnFonctionsUtilisateur(uint32_t AGenre, bool AAdminPotentiel);

// ---- Stored records

struct TypeNetUtilisateur {
  // The current layout, which the three newest older readers (before 8.0.12, 8.0.11 and 8.0.10)
  // share: between those versions the sensitivity of some values changed, not the list of fields.
  // The address lines and the postal code have the ordinary enciphered type and no entry in
  // TypeSensibilitesUtilisateur; the e-mail and the telephones have the sensitive one. Changing a
  // field here changes what those three readers expect too, so a new layout needs this list copied
  // first into a record of its own.
  NV_FIELDS(TypeNetUtilisateur,
    (Ident, uint32_t), (FonctionsUtilisateur, TypeFonctionsUtilisateur),
    (CaracteristiquesUtilisateur, TypeCaracteristiquesUtilisateur),
    (Civilite, String), (Nom, String), (Prenom, String),
    (SecretAuthentification, TypeSecretAuthentification),
    (GestionDoubleAuthentification, TypeNetGestionDoubleAuthentification),
    (Adresse1, TypeNetChaineChiffree), (Adresse2, TypeNetChaineChiffree), (Adresse3, TypeNetChaineChiffree),
    (Adresse4, TypeNetChaineChiffree), (CodePostal, TypeNetChaineChiffree),
    (NumeroVille, uint32_t), (NumeroRegion, uint32_t), (NumeroPays, uint32_t),
    (Email, TypeNetChaineChiffreeSensible),
    (TelephoneFixe, TypeNetTelephoneChiffreSensible), (TelephonePortable, TypeNetTelephoneChiffreSensible),
    (AutorisationAccesConsoleHebergement, bool),
    (MotDePasseTelechargementCertificat, TypeMotDePasseChiffre),
    (DateGenerationMotDePasseTelechargementCertificat, TDateTime))
};

// Same fields as the current record, in the same order; only the type of
// GestionDoubleAuthentification differs, being the form that precedes the temporary PIN.
struct TypeNetUtilisateurAvant_8_0_5 {
  NV_FIELDS(TypeNetUtilisateurAvant_8_0_5,
    (Ident, uint32_t), (FonctionsUtilisateur, TypeFonctionsUtilisateur),
    (CaracteristiquesUtilisateur, TypeCaracteristiquesUtilisateur),
    (Civilite, String), (Nom, String), (Prenom, String),
    (SecretAuthentification, TypeSecretAuthentification),
    (GestionDoubleAuthentification, TypeNetGestionDoubleAuthentificationAvantPINTemporaire),
    (Adresse1, TypeNetChaineChiffree), (Adresse2, TypeNetChaineChiffree), (Adresse3, TypeNetChaineChiffree),
    (Adresse4, TypeNetChaineChiffree), (CodePostal, TypeNetChaineChiffree),
    (NumeroVille, uint32_t), (NumeroRegion, uint32_t), (NumeroPays, uint32_t),
    (Email, TypeNetChaineChiffreeSensible),
    (TelephoneFixe, TypeNetTelephoneChiffreSensible), (TelephonePortable, TypeNetTelephoneChiffreSensible),
    (AutorisationAccesConsoleHebergement, bool),
    (MotDePasseTelechargementCertificat, TypeMotDePasseChiffre),
    (DateGenerationMotDePasseTelechargementCertificat, TDateTime))
};

// Adds IdentO365 to the layout above, between the mobile telephone and the hosting console right.
// The current record has no field for it.
struct TypeNetUtilisateurAvant_8_0_4 {
  NV_FIELDS(TypeNetUtilisateurAvant_8_0_4,
    (Ident, uint32_t), (FonctionsUtilisateur, TypeFonctionsUtilisateur),
    (CaracteristiquesUtilisateur, TypeCaracteristiquesUtilisateur),
    (Civilite, String), (Nom, String), (Prenom, String),
    (SecretAuthentification, TypeSecretAuthentification),
    (GestionDoubleAuthentification, TypeNetGestionDoubleAuthentificationAvantPINTemporaire),
    (Adresse1, TypeNetChaineChiffree), (Adresse2, TypeNetChaineChiffree), (Adresse3, TypeNetChaineChiffree),
    (Adresse4, TypeNetChaineChiffree), (CodePostal, TypeNetChaineChiffree),
    (NumeroVille, uint32_t), (NumeroRegion, uint32_t), (NumeroPays, uint32_t),
    (Email, TypeNetChaineChiffreeSensible),
    (TelephoneFixe, TypeNetTelephoneChiffreSensible), (TelephonePortable, TypeNetTelephoneChiffreSensible),
    (IdentO365, uint32_t),
    (AutorisationAccesConsoleHebergement, bool),
    (MotDePasseTelechargementCertificat, TypeMotDePasseChiffre),
    (DateGenerationMotDePasseTelechargementCertificat, TDateTime))
};

// Has no CaracteristiquesUtilisateur: the functions are followed directly by the civility, so the
// reader has no stored value to give for the characteristics.
struct TypeNetUtilisateurAvant_8_0_2 {
  NV_FIELDS(TypeNetUtilisateurAvant_8_0_2,
    (Ident, uint32_t), (FonctionsUtilisateur, TypeFonctionsUtilisateur),
    (Civilite, String), (Nom, String), (Prenom, String),
    (SecretAuthentification, TypeSecretAuthentification),
    (GestionDoubleAuthentification, TypeNetGestionDoubleAuthentification),
    (Adresse1, TypeNetChaineChiffree), (Adresse2, TypeNetChaineChiffree), (Adresse3, TypeNetChaineChiffree),
    (Adresse4, TypeNetChaineChiffree), (CodePostal, TypeNetChaineChiffree),
    (NumeroVille, uint32_t), (NumeroRegion, uint32_t), (NumeroPays, uint32_t),
    (Email, TypeNetChaineChiffreeSensible),
    (TelephoneFixe, TypeNetTelephoneChiffreSensible), (TelephonePortable, TypeNetTelephoneChiffreSensible),
    (IdentO365, uint32_t),
    (AutorisationAccesConsoleHebergement, bool),
    (MotDePasseTelechargementCertificat, TypeMotDePasseChiffre),
    (DateGenerationMotDePasseTelechargementCertificat, TDateTime))
};

// Has no two-factor field at all. It is the oldest layout that stores the functions of the user
// directly, and the oldest whose address, e-mail and telephones are enciphered.
struct TypeNetUtilisateurAvant_8_0_0 {
  NV_FIELDS(TypeNetUtilisateurAvant_8_0_0,
    (Ident, uint32_t), (FonctionsUtilisateur, TypeFonctionsUtilisateur),
    (Civilite, String), (Nom, String), (Prenom, String),
    (SecretAuthentification, TypeSecretAuthentification),
    (Adresse1, TypeNetChaineChiffree), (Adresse2, TypeNetChaineChiffree), (Adresse3, TypeNetChaineChiffree),
    (Adresse4, TypeNetChaineChiffree), (CodePostal, TypeNetChaineChiffree),
    (NumeroVille, uint32_t), (NumeroRegion, uint32_t), (NumeroPays, uint32_t),
    (Email, TypeNetChaineChiffreeSensible),
    (TelephoneFixe, TypeNetTelephoneChiffreSensible), (TelephonePortable, TypeNetTelephoneChiffreSensible),
    (IdentO365, uint32_t),
    (AutorisationAccesConsoleHebergement, bool),
    (MotDePasseTelechargementCertificat, TypeMotDePasseChiffre),
    (DateGenerationMotDePasseTelechargementCertificat, TDateTime))
};

// The kind is kept as its byte: an unknown kind is skipped, not a broken stream.
struct TypeNetUtilisateurAvant_7_0_1 {
  // GenreUtilisateur and AdminPotentiel take the place of the functions and are the two inputs of
  // EnFonctionsUtilisateur. The address, e-mail and telephones are in clear here, while the secret
  // already has its grouped form.
  NV_FIELDS(TypeNetUtilisateurAvant_7_0_1,
    (Ident, uint32_t), (GenreUtilisateur, uint8_t),
    (Civilite, String), (Nom, String), (Prenom, String),
    (SecretAuthentification, TypeSecretAuthentification),
    (AdminPotentiel, bool),
    (Adresse1, String), (Adresse2, String), (Adresse3, String), (Adresse4, String), (CodePostal, String),
    (NumeroVille, uint32_t), (NumeroRegion, uint32_t), (NumeroPays, uint32_t),
    (Email, String), (TelephoneFixe, TypeTelephone), (TelephonePortable, TypeTelephone),
    (IdentO365, uint32_t),
    (AutorisationAccesConsoleHebergement, bool),
    (MotDePasseTelechargementCertificat, TypeMotDePasseChiffre),
    (DateGenerationMotDePasseTelechargementCertificat, TDateTime))
};

// The secret is still spread over five fields: login, password and the three flags on masking,
// temporary state and right to modify. Later layouts hold a single SecretAuthentification instead.
struct TypeNetUtilisateurAvant_6_0_1 {
  NV_FIELDS(TypeNetUtilisateurAvant_6_0_1,
    (Ident, uint32_t), (GenreUtilisateur, uint8_t),
    (Civilite, String), (Nom, String), (Prenom, String),
    (LoginUtilisateur, TypeLoginChiffre), (MotDePasse, TypeMotDePasseChiffre),
    (MasquerMdP, bool), (MDPTemporaire, bool), (MDPModifiable, bool), (AdminPotentiel, bool),
    (Adresse1, String), (Adresse2, String), (Adresse3, String), (Adresse4, String), (CodePostal, String),
    (NumeroVille, uint32_t), (NumeroRegion, uint32_t), (NumeroPays, uint32_t),
    (Email, String), (TelephoneFixe, TypeTelephone), (TelephonePortable, TypeTelephone),
    (IdentO365, uint32_t),
    (AutorisationAccesConsoleHebergement, bool),
    (MotDePasseTelechargementCertificat, TypeMotDePasseChiffre),
    (DateGenerationMotDePasseTelechargementCertificat, TDateTime))
};

// The login and both passwords use the V2 enciphered types, which are distinct from those of the
// next layout and must not be exchanged with them. There is no postal address, and the LDAP and
// CAS identifiers are still plain fields of the user.
struct TypeNetUtilisateurAvant_6_0_0 {
  NV_FIELDS(TypeNetUtilisateurAvant_6_0_0,
    (Ident, uint32_t), (GenreUtilisateur, uint8_t),
    (Civilite, String), (Nom, String), (Prenom, String),
    (LoginUtilisateur, TypeLoginChiffreV2), (MotDePasse, TypeMotDePasseChiffreV2),
    (MasquerMdP, bool), (MDPTemporaire, bool), (MDPModifiable, bool), (AdminPotentiel, bool),
    (Email, String), (TelephoneFixe, TypeTelephone), (TelephonePortable, TypeTelephone),
    (IdentifiantLDAP, String), (IdentifiantCAS, String),
    (IdentO365, uint32_t),
    (AutorisationAccesConsoleHebergement, bool),
    (MotDePasseTelechargementCertificat, TypeMotDePasseChiffreV2),
    (DateGenerationMotDePasseTelechargementCertificat, TDateTime))
};

// Has no MDPTemporaire, no hosting console right and no certificate download password, so those
// values cannot come from the file. IdentLiveEdu stands last, where the next layout has IdentO365.
struct TypeNetUtilisateurAvant_4_0_3 {
  NV_FIELDS(TypeNetUtilisateurAvant_4_0_3,
    (Ident, uint32_t), (GenreUtilisateur, uint8_t),
    (Civilite, String), (Nom, String), (Prenom, String),
    (LoginUtilisateur, TypeLoginChiffreV2), (MotDePasse, TypeMotDePasseChiffreV2),
    (MasquerMdP, bool), (MDPModifiable, bool), (AdminPotentiel, bool),
    (Email, String), (TelephoneFixe, TypeTelephone), (TelephonePortable, TypeTelephone),
    (IdentifiantLDAP, String), (IdentifiantCAS, String), (IdentLiveEdu, uint32_t))
};

// The telephones are plain strings here, hence the different field names; the next layout stores
// them as TypeTelephone.
struct TypeNetUtilisateurAvant_4_0_2 {
  NV_FIELDS(TypeNetUtilisateurAvant_4_0_2,
    (Ident, uint32_t), (GenreUtilisateur, uint8_t),
    (Civilite, String), (Nom, String), (Prenom, String),
    (LoginUtilisateur, TypeLoginChiffreV2), (MotDePasse, TypeMotDePasseChiffreV2),
    (MasquerMdP, bool), (MDPModifiable, bool), (AdminPotentiel, bool),
    (Email, String), (NumTelephoneFixe, String), (NumTelephonePortable, String),
    (IdentifiantLDAP, String), (IdentifiantCAS, String), (IdentLiveEdu, uint32_t))
};

// Differs from the layout above by the missing MasquerMdP: MDPModifiable follows the password
// directly.
struct TypeNetUtilisateurAvant_4_0_1 {
  NV_FIELDS(TypeNetUtilisateurAvant_4_0_1,
    (Ident, uint32_t), (GenreUtilisateur, uint8_t),
    (Civilite, String), (Nom, String), (Prenom, String),
    (LoginUtilisateur, TypeLoginChiffreV2), (MotDePasse, TypeMotDePasseChiffreV2),
    (MDPModifiable, bool), (AdminPotentiel, bool),
    (Email, String), (NumTelephoneFixe, String), (NumTelephonePortable, String),
    (IdentifiantLDAP, String), (IdentifiantCAS, String), (IdentLiveEdu, uint32_t))
};

// The kind takes four bytes here against one in the later layouts. Reading it as a byte would
// shift everything that follows. The login and the password are strings, not enciphered types.
struct TypeNetUtilisateurAvant_3_0_3 {
  NV_FIELDS(TypeNetUtilisateurAvant_3_0_3,
    (Ident, uint32_t), (GenreUtilisateur, uint32_t),
    (Civilite, String), (Nom, String), (Prenom, String),
    (LoginUtilisateurHexa, String), (MotDePasseHexa, String),
    (MDPModifiable, bool), (AdminPotentiel, bool),
    (Email, String), (NumTelephoneFixe, String), (NumTelephonePortable, String),
    (IdentifiantLDAP, String), (IdentifiantCAS, String), (IdentLiveEdu, uint32_t))
};

// A single NomUtilisateur stands for civility, last name and first name. There are no telephones
// and no CAS identifier, so only an LDAP identifier can become an external one.
struct TypeNetUtilisateurAvant_3_0_2 {
  NV_FIELDS(TypeNetUtilisateurAvant_3_0_2,
    (Ident, uint32_t), (GenreUtilisateur, uint32_t), (NomUtilisateur, String),
    (LoginUtilisateurHexa, String), (MotDePasseHexa, String),
    (MDPModifiable, bool), (AdminPotentiel, bool),
    (Email, String), (IdentifiantLDAP, String), (IdentLiveEdu, uint32_t))
};

// The layout above without its last field, IdentLiveEdu.
struct TypeNetUtilisateurAvant_3_0_1 {
  NV_FIELDS(TypeNetUtilisateurAvant_3_0_1,
    (Ident, uint32_t), (GenreUtilisateur, uint32_t), (NomUtilisateur, String),
    (LoginUtilisateurHexa, String), (MotDePasseHexa, String),
    (MDPModifiable, bool), (AdminPotentiel, bool),
    (Email, String), (IdentifiantLDAP, String))
};

// ---- The table and its readers

// The sensitivity of the enciphered values a layout stored (see the readers).
struct TypeSensibilitesUtilisateur {
  // The order of these three members is part of the contract: the readers fill them by position,
  // as in {true, true, false}. Inserting or reordering a member would silently change the meaning
  // of those lists. The defaults describe the current layout, where all three are sensitive.
  bool DoubleAuthentification = true;
  bool Email = true;
  bool Telephones = true;
};

// Reader and writer of the current layout, and base of the three older readers that share its
// stored record. Those differ through Sensibilites, so the reading conversion need not be written
// again for each.
class TNetUtilisateur : public TNetXiBaseUtilisateursType<TypeUtilisateur, TypeNetUtilisateur> {
  // The base is given without its template arguments: inside the class its injected name is
  // enough, as in the using declaration below.
  NV_CLASSE(TNetUtilisateur, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  // Fills AArticle from the stored record. AResultat is a reference to the pointer itself, so the
  // conversion can put a result there for the caller.
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetUtilisateur& ANet,
                          TypeUtilisateur& AArticle) override;
  // The opposite direction, from the user in memory to the stored record. A field added to
  // TypeNetUtilisateur has to be handled in both conversions, or it is lost on a save and reload.
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeUtilisateur& AArticle,
                        TypeNetUtilisateur& ANet) override;

 protected:
  // An empty list keeps the member defaults, so this gives {true, true, true}. It is virtual
  // because each older reader of the same record answers with its own values.
  virtual TypeSensibilitesUtilisateur Sensibilites() const { return {}; }
};

// Keeps the current stored record and the inherited reading conversion; what changes is the
// sensitivity and the writing side.
class TNetUtilisateurAvant_8_0_12 : public TNetUtilisateur {
  NV_CLASSE(TNetUtilisateurAvant_8_0_12, TNetUtilisateur);

 public:
  using TNetUtilisateur::TNetUtilisateur;
  // Replaces the writing conversion of the current layout. The two readers below derive from this
  // class and declare none, so they inherit this one.
  void ConvertirVersNet(RefPtr<IResultat>&, const TypeUtilisateur&, TypeNetUtilisateur&) override;

 protected:
  // In member order: two-factor data and e-mail sensitive, telephones not. Telephones became
  // sensitive with 8.0.12.
  TypeSensibilitesUtilisateur Sensibilites() const override { return {true, true, false}; }
};

// Derives from the 8.0.12 reader rather than from TNetUtilisateur, to inherit its ConvertirVersNet
// as well.
class TNetUtilisateurAvant_8_0_11 : public TNetUtilisateurAvant_8_0_12 {
  NV_CLASSE(TNetUtilisateurAvant_8_0_11, TNetUtilisateurAvant_8_0_12);

 public:
  using TNetUtilisateurAvant_8_0_12::TNetUtilisateurAvant_8_0_12;

 protected:
  // Only the two-factor data is sensitive. Example: data of version 8.0.10 is older than 8.0.11
  // but not than 8.0.10, so these values apply to it, and its e-mail is treated as not sensitive.
  TypeSensibilitesUtilisateur Sensibilites() const override { return {true, false, false}; }
};

// A sibling of the 8.0.11 reader, not its child; both take ConvertirVersNet from the 8.0.12 one.
class TNetUtilisateurAvant_8_0_10 : public TNetUtilisateurAvant_8_0_12 {
  NV_CLASSE(TNetUtilisateurAvant_8_0_10, TNetUtilisateurAvant_8_0_12);

 public:
  using TNetUtilisateurAvant_8_0_12::TNetUtilisateurAvant_8_0_12;

 protected:
  // Nothing is sensitive yet. Going up through the versions, the values turn true one at a time
  // from the left: two-factor data at 8.0.10, e-mail at 8.0.11, telephones at 8.0.12.
  TypeSensibilitesUtilisateur Sensibilites() const override { return {false, false, false}; }
};

// The readers of one older stored record each.
#define NV_LECTEUR_UTILISATEUR(Version)                                                                     \
  class TNetUtilisateurAvant_##Version                                                                      \
      : public TNetXiBaseUtilisateursType<TypeUtilisateur, TypeNetUtilisateurAvant_##Version> {             \
    NV_CLASSE(TNetUtilisateurAvant_##Version, TNetXiBaseUtilisateursType);                                  \
                                                                                                            \
   public:                                                                                                  \
    using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;                                           \
    void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetUtilisateurAvant_##Version& ANet,    \
                            TypeUtilisateur& AArticle) override;                                            \
  }

// The suffix is pasted into both the class name and the record name, so a record
// TypeNetUtilisateurAvant_8_0_5 must exist under exactly the same suffix. These readers derive
// from the base template, not from TNetUtilisateur: they have no Sensibilites and declare no
// writing conversion.
NV_LECTEUR_UTILISATEUR(8_0_5);
NV_LECTEUR_UTILISATEUR(8_0_4);
NV_LECTEUR_UTILISATEUR(8_0_2);
NV_LECTEUR_UTILISATEUR(8_0_0);
// From here down the records hold a kind instead of functions. EnFonctionsUtilisateur takes a
// uint32_t, so the one-byte kinds and the four-byte ones of 3.x go through the same conversion.
NV_LECTEUR_UTILISATEUR(7_0_1);
NV_LECTEUR_UTILISATEUR(6_0_1);
// From here down the records hold external identifiers as plain strings, which
// TActionPLACreationIdSourceIdentifiantAvant6_0_0 turns into separate entries after the read.
NV_LECTEUR_UTILISATEUR(6_0_0);
NV_LECTEUR_UTILISATEUR(4_0_3);
NV_LECTEUR_UTILISATEUR(4_0_2);
NV_LECTEUR_UTILISATEUR(4_0_1);
NV_LECTEUR_UTILISATEUR(3_0_3);
NV_LECTEUR_UTILISATEUR(3_0_2);
// The oldest layout. A new layout needs its record above, its line in this list and its own
// ConvertirDepuisNet definition.
NV_LECTEUR_UTILISATEUR(3_0_1);

#undef NV_LECTEUR_UTILISATEUR

// Files older than 6.0.0: the LDAP and CAS identifiers of the user just read
// become external identifiers (CAS first, then LDAP).
class TActionPLACreationIdSourceIdentifiantAvant6_0_0 : public TActionPostLectureArticle {
 public:
  using TActionPostLectureArticle::TActionPostLectureArticle;
  void Init() override;
  // To be called before Executer, which receives only a number and has no other way to get the two
  // strings. Both parameters are strings, LDAP first, though CAS is handled first: the compiler
  // will not notice a swap.
  void SetIdentifiants(const String& AIdLdap, const String& AIdCas);
  // Runs once the user has been read, since the external identifiers have to refer to an existing
  // user.
  RefPtr<IResultat> Executer(uint32_t ANumero) override;

 private:
  // Held by value, so the action does not depend on the stored record, which may be gone when
  // Executer runs.
  String FIdLdap;
  String FIdCas;
};

// Files older than 8.0.9: the user marked deleted, and for the primary
// product the historic supervisor, are to be deleted on the controller: the
// deletions are noted in the base's migration, never made by the read.
class TConvertisseurUtilisateurAvant8_0_9_0 : public TAvecInterfaces<TObjetInterfacable, IConvertisseurPostLecture> {
  NV_CLASSE(TConvertisseurUtilisateurAvant8_0_9_0, TObjetInterfacable);

 public:
  // Only keeps the base and the flag; the work waits for Executer, after the read.
  TConvertisseurUtilisateurAvant8_0_9_0(TBaseXiUTI* ABase, bool AProduitPrimaire)
      : TAvecInterfaces(true), FBase(ABase), FProduitPrimaire(AProduitPrimaire) {}
  // Takes no argument: everything it needs comes from the constructor. It notes deletions and must
  // not contact the controller, since opening an old file would then change remote data.
  RefPtr<IResultat> Executer() override;

 private:
  // Borrowed: the class declares no destructor to release it, so the base must outlive the
  // converter.
  TBaseXiUTI* FBase;
  // When true, the historic supervisor is noted for deletion too; otherwise only the users marked
  // deleted are.
  bool FProduitPrimaire;
};

// Has no state, only a static method. The choice made there must match the layout exactly, since
// neighbouring records often differ by a single field and a wrong one would misread what follows
// it.
class TInstanciateurUtilisateur {
 public:
  // The block of the users for the data's version; none when none.
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};
