// The seventeen other tables of the user-base file: assignments and their
// templates, data-server templates and identities, external identifiers and
// known connection sources, sender accounts and information, families,
// sub-families and their relations, countries, regions and towns, and the
// application notifications with their targets and contexts. Each stored
// record begins with the article's ident; references are stored as idents
// (fields Ident...), enumerations as their byte, checked on reading.
#pragma once

#include <cstdint>

#include "communication/security/Type_ChiffrementBase.h"
#include "communication/security/Type_LoginChiffre.h"
#include "userbase/persistence/NetXiBaseUtilisateurs.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_CibleNotificationApplicative.h"
#include "userbase/tables/TableUTI_CompteExpediteur.h"
#include "userbase/tables/TableUTI_ContexteNotificationApplicative.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"
#include "userbase/tables/TableUTI_InformationsExpediteur.h"
#include "userbase/tables/TableUTI_ModeleAffectationUtilisateur.h"
#include "userbase/tables/TableUTI_ModeleServeurDonnees.h"
#include "userbase/tables/TableUTI_PaysBU.h"
#include "userbase/tables/TableUTI_RegionBU.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"
#include "userbase/tables/TableUTI_SourceConnexionConnue.h"
#include "userbase/tables/TableUTI_SousFamilleBU.h"
#include "userbase/tables/TableUTI_UtilisateurServeurDonnees.h"
#include "userbase/tables/TableUTI_VilleBU.h"
#include "userbase/tables/TableUti_NotificationApplicative.h"

// The placeholders come in the order value, then name: %d takes the number that was read and %s
// the text saying what was being read. A byte of 9 gives "Valeur inconnue 9 pour ...", so callers
// must pass the number first.
NV_RESOURCESTRING(SValeurEnumerationInconnue, u"Valeur inconnue %d pour %s");
// The only placeholder is for the article; the kind itself has no place in the text. For an
// article described as 12 the message reads "Article 12 inexistant pour le genre".
NV_RESOURCESTRING(SArticleInexistantPourGenre, u"Article %s inexistant pour le genre");

// Casing is not uniform in these names: this one is mixed case, UTILISATEURSERVEURDONNEES is all
// capitals. A table name therefore cannot be derived from its class name, and has to be taken from
// its constant.
inline constexpr char16_t kNomTableAffectationUtilisateur[] = u"AffectationUtilisateur";
inline constexpr char16_t kNomTableModeleAffectationUtilisateur[] = u"ModeleAffectationUtilisateur";
inline constexpr char16_t kNomTableModeleServeurDonnees[] = u"ModeleServeurDonnees";
inline constexpr char16_t kNomTableUtilisateurServeurDonnees[] = u"UTILISATEURSERVEURDONNEES";
inline constexpr char16_t kNomTableIdSourceIdentifiant[] = u"IdSourceIdentifiant";
inline constexpr char16_t kNomTableSourceConnexionConnue[] = u"SOURCECONNEXIONCONNUE";
inline constexpr char16_t kNomTableCompteExpediteur[] = u"CompteExpediteur";
inline constexpr char16_t kNomTableInformationsExpediteur[] = u"InformationsExpediteur";
inline constexpr char16_t kNomTableFamilleBU[] = u"FAMILLEBU";
inline constexpr char16_t kNomTableSousFamilleBU[] = u"SOUSFAMILLEBU";
inline constexpr char16_t kNomTableRelationFamilleBU[] = u"RELATIONFAMILLEBU";
inline constexpr char16_t kNomTablePaysBU[] = u"PAYSBU";
inline constexpr char16_t kNomTableRegionBU[] = u"REGIONBU";
inline constexpr char16_t kNomTableVilleBU[] = u"VILLEBU";
// The constant ends in UTI but the string does not, so the two must not be assumed to match.
inline constexpr char16_t kNomTableNotificationApplicativeUTI[] = u"NOTIFICATIONAPPLICATIVE";
inline constexpr char16_t kNomTableCibleNotificationApplicative[] = u"CIBLENOTIFICATIONAPPLICATIVE";
inline constexpr char16_t kNomTableContexteNotificationApplicative[] = u"CONTEXTENOTIFICATIONAPPLICATIVE";

// This layout serves two readers, the current one and TNetAffectationUtilisateurAvant_4_0_0. In
// the older files IdentServeurDonnees holds the ident of a server profile, so the same field has
// two meanings and the record alone does not tell which one applies.
struct TypeNetAffectationUtilisateur {
  // The user and the user group have separate fields, and no byte says which of them is filled, so
  // a reader has to look at both idents.
  NV_FIELDS(TypeNetAffectationUtilisateur, (Ident, uint32_t), (IdentServeurDonnees, uint32_t),
            (IdentUtilisateur, uint32_t), (IdentGroupeUtilisateurs, uint32_t))
};

// Here the group comes before the user, the reverse of TypeNetAffectationUtilisateur. Both are
// uint32_t, so values copied by position instead of by name would be swapped without a compile
// error.
struct TypeNetModeleAffectationUtilisateur {
  // Synchronise is part of the stored record here, while the assignments proper have no such field
  // in their layout.
  NV_FIELDS(TypeNetModeleAffectationUtilisateur, (Ident, uint32_t), (IdentModeleServeurDonnees, uint32_t),
            (IdentGroupeUtilisateurs, uint32_t), (IdentUtilisateur, uint32_t), (Synchronise, bool))
};

// The name is a plain String, unlike the names in the sender accounts, which are held in an
// enciphered type.
struct TypeNetModeleServeurDonnees {
  NV_FIELDS(TypeNetModeleServeurDonnees, (Ident, uint32_t), (NomModeleServeurDonnees, String))
};

// Identifiant is a GUID in this record, whereas the field of the same name in
// TypeNetIdSourceIdentifiant is an enciphered login. The two cannot be exchanged.
struct TypeNetUtilisateurServeurDonnees {
  NV_FIELDS(TypeNetUtilisateurServeurDonnees, (Ident, uint32_t), (Identifiant, ::GUID), (Nom, String),
            (IdentServeurDonnees, uint32_t))
};

// A user can own more than one of these records. When files older than 6.0.0 are read, a post-read
// action makes one for a CAS identifier and one for an LDAP identifier, which SourceIdentifiant
// then tells apart.
struct TypeNetIdSourceIdentifiant {
  NV_FIELDS(TypeNetIdSourceIdentifiant, (Ident, uint32_t), (IdentUtilisateur, uint32_t), (SourceIdentifiant, uint8_t),
            (Identifiant, TypeLoginChiffre))
};

// The three texts describing the source are enciphered, while its kind and its first and last
// connection dates are stored as they are.
struct TypeNetSourceConnexionConnue {
  // Genre is a bare uint8_t and not the enumeration, so a byte unknown to this program can be read
  // first and refused afterwards.
  NV_FIELDS(TypeNetSourceConnexionConnue, (Ident, uint32_t), (IdentUtilisateur, uint32_t), (Genre, uint8_t),
            (IdentifiantSysteme, TypeNetChaineChiffree), (LibelleSysteme, TypeNetChaineChiffree),
            (LibelleSaisi, TypeNetChaineChiffree), (DatePremiereConnexion, TDateTime),
            (DateDerniereConnexion, TDateTime))
};

// Nom has the login cipher type, Adresse and CleRecuperation the enciphered string type. These are
// different stored forms, so the conversions cannot handle the three texts alike.
struct TypeNetCompteExpediteur {
  NV_FIELDS(TypeNetCompteExpediteur, (Ident, uint32_t), (Nom, TypeLoginChiffre), (Adresse, TypeNetChaineChiffree),
            (CleRecuperation, TypeNetChaineChiffree), (EstPartage, bool))
};

// This record points into three tables at once: the user, the sender account and the data server.
// Each of these references has to be translated against its own table, since equal idents in two
// tables are unrelated.
struct TypeNetInformationsExpediteur {
  // Four flags of type bool stand side by side. Exchanging two of them in a conversion still
  // compiles, so they should be copied by field name.
  NV_FIELDS(TypeNetInformationsExpediteur, (Ident, uint32_t), (IdentUtilisateur, uint32_t),
            (AdresseReponse, TypeNetChaineChiffree), (IdentCompteExpediteur, uint32_t), (TousEnCopieCachee, bool),
            (EnvoyerSurLeServeur, bool), (Utilise, bool), (AUneQuestionSecrete, bool), (IdentServeurDonnees, uint32_t),
            (GenreUtilisateur, uint8_t))
};

// The family carries a GUID besides its ident. Other records in this file refer to it through the
// ident, as IdentFamille does in the sub-families.
struct TypeNetFamilleBU {
  // The field called GUID hides the type of the same name inside the struct, which is why the type
  // is written ::GUID. GenresFamilles is stored in its own type and not as a byte, so changing
  // that type changes the stored layout.
  NV_FIELDS(TypeNetFamilleBU, (Ident, uint32_t), (GUID, ::GUID), (Nom, String), (GenresFamilles, TypeGenresFamillesBU))
};

// IdentFamille ties a sub-family to one family; the family record itself keeps no list of its
// sub-families.
struct TypeNetSousFamilleBU {
  NV_FIELDS(TypeNetSousFamilleBU, (Ident, uint32_t), (GUID, ::GUID), (Nom, String), (IdentFamille, uint32_t))
};

// A relation joins one element to a family and a sub-family. IdentElement does not name its table,
// unlike the two idents after it, so it has to be read together with GenreElement.
struct TypeNetRelationFamilleBU {
  // The kind is placed before the ident it qualifies. The same number under two different kinds
  // designates two different elements.
  NV_FIELDS(TypeNetRelationFamilleBU, (Ident, uint32_t), (GenreElement, uint8_t), (IdentElement, uint32_t),
            (IdentFamille, uint32_t), (IdentSousFamille, uint32_t))
};

// The NumeroPays field of a stored user holds an ident of this table despite its name; the user
// conversions translate it to and from the number used in memory.
struct TypeNetPaysBU {
  NV_FIELDS(TypeNetPaysBU, (Ident, uint32_t), (Code, String), (Nom, String), (Nationalite, String))
};

// Regions are referred to by the NumeroRegion field of stored users, through the ident. The record
// says nothing of the country.
struct TypeNetRegionBU {
  NV_FIELDS(TypeNetRegionBU, (Ident, uint32_t), (Nom, String))
};

// The fields are the same as those of a region, but a separate type keeps the two converters from
// accepting each other's records. No region or country is stored with a town.
struct TypeNetVilleBU {
  NV_FIELDS(TypeNetVilleBU, (Ident, uint32_t), (Nom, String))
};

// The title and message are enciphered, the dates are not. Whether a user has read the
// notification is not kept here but in the target records.
struct TypeNetNotificationApplicativeUTI {
  NV_FIELDS(TypeNetNotificationApplicativeUTI, (Ident, uint32_t), (GenreNotifApp, uint8_t),
            (Titre, TypeNetChaineChiffree), (Message, TypeNetChaineChiffree), (DateExpiration, TDateTime),
            (DateCreation, TDateTime))
};

// There is one record for a notification and a user, so Lu is kept per target: one user reading
// the notification leaves the flag of the others as it was.
struct TypeNetCibleNotificationApplicative {
  NV_FIELDS(TypeNetCibleNotificationApplicative, (Ident, uint32_t), (IdentNotificationApplicative, uint32_t),
            (IdentUtilisateur, uint32_t), (Lu, bool))
};

// A notification is linked to its contexts from this side, so it can have several without any
// change to its own record.
struct TypeNetContexteNotificationApplicative {
  // IdentContexte has a meaning only beside GenreContexte, as IdentElement has beside GenreElement
  // in the family relations. Info is raw bytes, whose structure this layout does not describe.
  NV_FIELDS(TypeNetContexteNotificationApplicative, (Ident, uint32_t), (IdentNotificationApplicative, uint32_t),
            (GenreContexte, uint8_t), (IdentContexte, uint32_t), (Info, TBytes))
};

// The two template arguments pair the memory article with its stored record. The conversion
// signatures have to follow that pair, and override makes the compiler check it.
class TNetAffectationUtilisateur
    : public TNetXiBaseUtilisateursType<TypeAffectationUtilisateur, TypeNetAffectationUtilisateur> {
  NV_CLASSE(TNetAffectationUtilisateur, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  // AResultat is passed by reference so that a conversion can report an outcome beside the article
  // it fills. The user table uses it to answer that a record is to be abandoned.
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetAffectationUtilisateur& ANet,
                          TypeAffectationUtilisateur& AArticle) override;
  // The reverse direction works from a const article and fills a record owned by the caller;
  // AResultat is there because translating references can also have something to report.
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeAffectationUtilisateur& AArticle,
                        TypeNetAffectationUtilisateur& ANet) override;
};

// A field added to the stored type has to be handled in both conversions, or a value read from the
// file would be lost on the next write.
class TNetModeleAffectationUtilisateur
    : public TNetXiBaseUtilisateursType<TypeModeleAffectationUtilisateur, TypeNetModeleAffectationUtilisateur> {
  NV_CLASSE(TNetModeleAffectationUtilisateur, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetModeleAffectationUtilisateur& ANet,
                          TypeModeleAffectationUtilisateur& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeModeleAffectationUtilisateur& AArticle,
                        TypeNetModeleAffectationUtilisateur& ANet) override;
};

// With an ident and a name only, this record refers to no other table.
class TNetModeleServeurDonnees
    : public TNetXiBaseUtilisateursType<TypeModeleServeurDonnees, TypeNetModeleServeurDonnees> {
  NV_CLASSE(TNetModeleServeurDonnees, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetModeleServeurDonnees& ANet,
                          TypeModeleServeurDonnees& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeModeleServeurDonnees& AArticle,
                        TypeNetModeleServeurDonnees& ANet) override;
};

// The data server has to be translated in both directions, while the GUID and the name are plain
// values.
class TNetUtilisateurServeurDonnees
    : public TNetXiBaseUtilisateursType<TypeUtilisateurServeurDonnees, TypeNetUtilisateurServeurDonnees> {
  NV_CLASSE(TNetUtilisateurServeurDonnees, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetUtilisateurServeurDonnees& ANet,
                          TypeUtilisateurServeurDonnees& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeUtilisateurServeurDonnees& AArticle,
                        TypeNetUtilisateurServeurDonnees& ANet) override;
};

// Records of this table also arise without being stored in the table itself: for files older than
// 6.0.0 they are created from the identifiers kept in the user records.
class TNetIdSourceIdentifiant : public TNetXiBaseUtilisateursType<TypeIdSourceIdentifiant, TypeNetIdSourceIdentifiant> {
  NV_CLASSE(TNetIdSourceIdentifiant, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  // The byte of the source has to be checked before it becomes an enumeration value, because a
  // cast alone would accept a number that no enumerator has.
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetIdSourceIdentifiant& ANet,
                          TypeIdSourceIdentifiant& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeIdSourceIdentifiant& AArticle,
                        TypeNetIdSourceIdentifiant& ANet) override;
};

// Three texts pass from stored cipher form to memory form and back, so both conversions depend on
// the cipher helpers of the base class as well as on the user table.
class TNetSourceConnexionConnue
    : public TNetXiBaseUtilisateursType<TypeSourceConnexionConnue, TypeNetSourceConnexionConnue> {
  NV_CLASSE(TNetSourceConnexionConnue, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetSourceConnexionConnue& ANet,
                          TypeSourceConnexionConnue& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeSourceConnexionConnue& AArticle,
                        TypeNetSourceConnexionConnue& ANet) override;
};

// The conversions meet two cipher types in one record, the login form for the name and the string
// form for the other texts.
class TNetCompteExpediteur : public TNetXiBaseUtilisateursType<TypeCompteExpediteur, TypeNetCompteExpediteur> {
  NV_CLASSE(TNetCompteExpediteur, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetCompteExpediteur& ANet,
                          TypeCompteExpediteur& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeCompteExpediteur& AArticle,
                        TypeNetCompteExpediteur& ANet) override;
};

// This converter combines three translated references, one enciphered text and one checked byte,
// so it has the most ways to meet a value that it cannot resolve.
class TNetInformationsExpediteur
    : public TNetXiBaseUtilisateursType<TypeInformationsExpediteur, TypeNetInformationsExpediteur> {
  NV_CLASSE(TNetInformationsExpediteur, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetInformationsExpediteur& ANet,
                          TypeInformationsExpediteur& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeInformationsExpediteur& AArticle,
                        TypeNetInformationsExpediteur& ANet) override;
};

// The GUID, the name and the set of kinds are values of the record itself, and no other table is
// needed to convert them.
class TNetFamilleBU : public TNetXiBaseUtilisateursType<TypeFamilleBU, TypeNetFamilleBU> {
  NV_CLASSE(TNetFamilleBU, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetFamilleBU& ANet, TypeFamilleBU& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeFamilleBU& AArticle, TypeNetFamilleBU& ANet) override;
};

// Converting a sub-family requires its family to be found, which the family's own converter does
// not need in return.
class TNetSousFamilleBU : public TNetXiBaseUtilisateursType<TypeSousFamilleBU, TypeNetSousFamilleBU> {
  NV_CLASSE(TNetSousFamilleBU, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetSousFamilleBU& ANet,
                          TypeSousFamilleBU& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeSousFamilleBU& AArticle,
                        TypeNetSousFamilleBU& ANet) override;
};

// The table in which the element is looked up depends on its kind, so the kind has to be decoded
// before the ident can be translated.
class TNetRelationFamilleBU : public TNetXiBaseUtilisateursType<TypeRelationFamilleBU, TypeNetRelationFamilleBU> {
  NV_CLASSE(TNetRelationFamilleBU, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetRelationFamilleBU& ANet,
                          TypeRelationFamilleBU& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeRelationFamilleBU& AArticle,
                        TypeNetRelationFamilleBU& ANet) override;
};

// Stored users refer to countries by ident, so an ident written by this converter must be the one
// that the user converter writes.
class TNetPaysBU : public TNetXiBaseUtilisateursType<TypePaysBU, TypeNetPaysBU> {
  NV_CLASSE(TNetPaysBU, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetPaysBU& ANet, TypePaysBU& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypePaysBU& AArticle, TypeNetPaysBU& ANet) override;
};

// As with countries, the ident has to stay in step with the one written in the user records.
class TNetRegionBU : public TNetXiBaseUtilisateursType<TypeRegionBU, TypeNetRegionBU> {
  NV_CLASSE(TNetRegionBU, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetRegionBU& ANet, TypeRegionBU& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeRegionBU& AArticle, TypeNetRegionBU& ANet) override;
};

// Its types are distinct from those of the regions, although the stored fields have the same names
// and types.
class TNetVilleBU : public TNetXiBaseUtilisateursType<TypeVilleBU, TypeNetVilleBU> {
  NV_CLASSE(TNetVilleBU, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetVilleBU& ANet, TypeVilleBU& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeVilleBU& AArticle, TypeNetVilleBU& ANet) override;
};

// The memory type ends in CP while the stored type and the class end in UTI; the template
// arguments are what connects them.
class TNetNotificationApplicativeUTI
    : public TNetXiBaseUtilisateursType<TypeNotificationApplicativeCP, TypeNetNotificationApplicativeUTI> {
  NV_CLASSE(TNetNotificationApplicativeUTI, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetNotificationApplicativeUTI& ANet,
                          TypeNotificationApplicativeCP& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeNotificationApplicativeCP& AArticle,
                        TypeNetNotificationApplicativeUTI& ANet) override;
};

// Both references are needed for the record to mean something: the notification that is addressed
// and the user who receives it.
class TNetCibleNotificationApplicative
    : public TNetXiBaseUtilisateursType<TypeCibleNotificationApplicative, TypeNetCibleNotificationApplicative> {
  NV_CLASSE(TNetCibleNotificationApplicative, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetCibleNotificationApplicative& ANet,
                          TypeCibleNotificationApplicative& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeCibleNotificationApplicative& AArticle,
                        TypeNetCibleNotificationApplicative& ANet) override;
};

// The notification is one reference and the context another, and the table of the second varies
// with GenreContexte.
class TNetContexteNotificationApplicative
    : public TNetXiBaseUtilisateursType<TypeContexteNotificationApplicative, TypeNetContexteNotificationApplicative> {
  NV_CLASSE(TNetContexteNotificationApplicative, TNetXiBaseUtilisateursType);

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetContexteNotificationApplicative& ANet,
                          TypeContexteNotificationApplicative& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeContexteNotificationApplicative& AArticle,
                        TypeNetContexteNotificationApplicative& ANet) override;
};

// Files older than version 4: the data server of an assignment is the ident
// of a server profile, translated through "ProfilServeurEnServeurDonnees";
// without the translator the assignment is skipped.
class TNetAffectationUtilisateurAvant_4_0_0 : public TNetAffectationUtilisateur {
  // The stored type is inherited unchanged, so the difference from the current reader lies in the
  // two overridden conversions.
  NV_CLASSE(TNetAffectationUtilisateurAvant_4_0_0, TNetAffectationUtilisateur);

 public:
  using TNetAffectationUtilisateur::TNetAffectationUtilisateur;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetAffectationUtilisateur& ANet,
                          TypeAffectationUtilisateur& AArticle) override;
  // Writing is overridden too, so that this class does not inherit the current conversion, which
  // would put a data-server ident where older files hold a profile ident.
  void ConvertirVersNet(RefPtr<IResultat>&, const TypeAffectationUtilisateur&, TypeNetAffectationUtilisateur&) override;
};

// Files older than 8.0.6 stored notifications in the same layout.
class TNetNotificationApplicativeUTIAvant_8_0_6 : public TNetNotificationApplicativeUTI {
  // Reading is inherited as it stands, since only the writing conversion is overridden here.
  NV_CLASSE(TNetNotificationApplicativeUTIAvant_8_0_6, TNetNotificationApplicativeUTI);

 public:
  using TNetNotificationApplicativeUTI::TNetNotificationApplicativeUTI;
  void ConvertirVersNet(RefPtr<IResultat>&, const TypeNotificationApplicativeCP&,
                        TypeNetNotificationApplicativeUTI&) override;
};

// Two converters exist for assignments and they share one stored type. The choice between them
// must come from the file version, because the content of a record cannot reveal it.
class TInstanciateurAffectationUtilisateur {
 public:
  // The factories have the same signature as TInstanciateurUtilisateur::Instancier, so one form of
  // call fits them. That one takes the version from ANetBase and leaves the other two arguments
  // unused.
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurModeleAffectationUtilisateur {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurModeleServeurDonnees {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurUtilisateurServeurDonnees {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

// Unlike the assignments, this table has a single converter class declared here.
class TInstanciateurIdSourceIdentifiant {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurSourceConnexionConnue {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurCompteExpediteur {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurInformationsExpediteur {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurFamilleBU {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurSousFamilleBU {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurRelationFamilleBU {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurPaysBU {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurRegionBU {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurVilleBU {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

// The choice here is between the current converter and the one for files older than 8.0.6. Both
// read alike and differ in writing.
class TInstanciateurNotificationApplicativeUTI {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurCibleNotificationApplicative {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurContexteNotificationApplicative {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};
