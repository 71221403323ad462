/*
 * Converts stored user records of successive file versions into TypeUtilisateur articles, and
 * writes articles back in the current layout. The factory at the end compares the file version
 * with ascending bounds and creates one converter class, which passes its record to a template
 * reader shared by neighbouring layouts. Those readers use compile-time tests to cope with fields
 * that a layout lacks. Layouts before 7.0.1 hold plain texts, which the in-memory table enciphers
 * during reading. Two jobs are left for later: identifiers from files older than 6.0.0 become
 * separate records, and files older than 8.0.9 get pending user deletions in the migration.
 */
#include "userbase/persistence/NetUtilisateur.h"

#include <array>

#include "application/information/Type_ProduitNorvane.h"
#include "foundation/texts/Hexa.h"
#include "userbase/base/I_GestionBaseUtilisateurs.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/persistence/MigrationBaseUTI.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"

// Older layouts held one kind number plus a flag, newer ones a set of functions. For example,
// OGU_Standard with the flag set gives FU_UtilisateurBase and FU_AdminBasePotentiel. A kind that
// is neither of the two throws EArticleAIgnorer, so callers must run under AbandonnerSiIgnore.
TypeFonctionsUtilisateur EnFonctionsUtilisateur(uint32_t AGenre, bool AAdminPotentiel) {
  TypeFonctionsUtilisateur fonctions;
  if (AGenre == OGU_SuperAdministrateur)
    fonctions = {FU_UtilisateurBase, FU_AdministrateurReseau, FU_SuperAdministrateur, FU_SPRHistorique};
  else if (AGenre == OGU_Standard)
    fonctions = {FU_UtilisateurBase};
  else
    throw EArticleAIgnorer(SNeGerePlusGenreUtilisateur);
  // The flag is added after the kind has been mapped, because the assignments above replace the
  // whole set.
  if (AAdminPotentiel) fonctions.Include(FU_AdminBasePotentiel);
  return fonctions;
}

namespace {

// One flag governs both parts of the number, so the prefix and the number are treated with the
// same sensitivity.
TypeTelephoneChiffre TelephoneUtilisateurDepuisNet(TNetXi* ABloc, const TypeNetTelephoneChiffreSensible& ANet,
                                                   bool ASensible) {
  TypeTelephoneChiffre t;
  t.FIndicatif = ABloc->EnChaineChiffreeSensible(ANet.Indicatif, ASensible);
  t.FNumero = ABloc->EnChaineChiffreeSensible(ANet.Numero, ASensible);
  return t;
}

// No sensitivity flag is needed in this direction, since the text is taken from its enciphered
// memory form.
TypeNetTelephoneChiffreSensible TelephoneUtilisateurVersNet(const TypeTelephoneChiffre& ATelephone) {
  TypeNetTelephoneChiffreSensible t;
  t.Indicatif.DepuisChaineChiffree(ATelephone.FIndicatif);
  t.Numero.DepuisChaineChiffree(ATelephone.FNumero);
  return t;
}

// The fields the layouts from 7.0.1 on share, whatever the presence of the
// characteristics and of the two-factor record.
template <class TNet>
void LireUtilisateurRecent(TNetXiBaseUtilisateurs* ABloc, RefPtr<IResultat>& AResultat, const TNet& ANet,
                           TypeUtilisateur& AArticle, const TypeSensibilitesUtilisateur& ASensibilites) {
  AArticle.Ident = ANet.Ident;
  AArticle.FonctionsUtilisateur = ANet.FonctionsUtilisateur;
  // A layout without this field drops the assignment at compile time, and the article keeps the
  // value it had before the call.
  if constexpr (requires { ANet.CaracteristiquesUtilisateur; })
    AArticle.CaracteristiquesUtilisateur = ANet.CaracteristiquesUtilisateur;
  AArticle.Civilite = ANet.Civilite;
  AArticle.Nom = ANet.Nom;
  AArticle.Prenom = ANet.Prenom;
  AArticle.SecretAuthentification = ANet.SecretAuthentification;
  // The pointer is borrowed from the article information and takes no reference of its own; it is
  // used just for the two-factor record below.
  IChiffreurBase* chiffreur = ABloc->InfosArticle().ChiffreurBase.get();
  // The form with two arguments is tested first, so a record type accepting both forms receives
  // the sensitivity flag. A layout with neither form leaves the article's two-factor data as it
  // was.
  if constexpr (requires { ANet.GestionDoubleAuthentification.Deserialiser(chiffreur, true); })
    AArticle.GestionDoubleAuthentification =
        ANet.GestionDoubleAuthentification.Deserialiser(chiffreur, ASensibilites.DoubleAuthentification);
  else if constexpr (requires { ANet.GestionDoubleAuthentification.Deserialiser(chiffreur); })
    AArticle.GestionDoubleAuthentification = ANet.GestionDoubleAuthentification.Deserialiser(chiffreur);
  // Address texts are already enciphered in these layouts and carry no sensitivity flag, in
  // contrast to the email and the telephones.
  AArticle.Adresse1 = ABloc->EnChaineChiffree(ANet.Adresse1);
  AArticle.Adresse2 = ABloc->EnChaineChiffree(ANet.Adresse2);
  AArticle.Adresse3 = ABloc->EnChaineChiffree(ANet.Adresse3);
  AArticle.Adresse4 = ABloc->EnChaineChiffree(ANet.Adresse4);
  AArticle.CodePostal = ABloc->EnChaineChiffree(ANet.CodePostal);
  TBaseXiUTI* base = ABloc->BaseUTI();
  // Despite their names, the three Numero fields of the stored record hold idents. Each is
  // translated against its own table into the number used in memory, and AResultat is passed along
  // to receive what the lookup has to report.
  AArticle.NumeroVille = ABloc->IdentEnNumero(base->Villes(), ANet.NumeroVille, false, AResultat);
  AArticle.NumeroRegion = ABloc->IdentEnNumero(base->Regions(), ANet.NumeroRegion, false, AResultat);
  AArticle.NumeroPays = ABloc->IdentEnNumero(base->Pays(), ANet.NumeroPays, false, AResultat);
  // The flag tells how the stored text was enciphered, so it depends on the file version and not
  // on the user.
  AArticle.Email = ABloc->EnChaineChiffreeSensible(ANet.Email, ASensibilites.Email);
  AArticle.TelephoneFixe = TelephoneUtilisateurDepuisNet(ABloc, ANet.TelephoneFixe, ASensibilites.Telephones);
  AArticle.TelephonePortable = TelephoneUtilisateurDepuisNet(ABloc, ANet.TelephonePortable, ASensibilites.Telephones);
  AArticle.AutorisationAccesConsoleHebergement = ANet.AutorisationAccesConsoleHebergement;
  AArticle.MotDePasseTelechargementCertificat = ANet.MotDePasseTelechargementCertificat;
  AArticle.DateGenerationMotDePasseTelechargementCertificat = ANet.DateGenerationMotDePasseTelechargementCertificat;
  // ConvertirVersNet does not store this flag, so it cannot be read back and is set here for each
  // user read.
  AArticle.Synchronise = true;
}

// Plain texts of the layouts before 7.0.1, enciphered by the in-memory table.
template <class TNet>
void LireUtilisateurEnClair(TNetXiBaseUtilisateurs* ABloc, RefPtr<IResultat>& AResultat, const TNet& ANet,
                            TypeUtilisateur& AArticle) {
  // The table is fetched for its cipher functions: the article must hold enciphered texts even
  // though the record holds plain ones.
  TXiUtilisateur* table = ABloc->BaseUTI()->Utilisateurs();
  TBaseXiUTI* base = ABloc->BaseUTI();
  // The presence of Adresse1 stands for the whole postal block. A layout that has it must also
  // have the other lines, the postal code and the three references, or this branch does not
  // compile.
  if constexpr (requires { ANet.Adresse1; }) {
    AArticle.Adresse1 = table->ChiffrerChaine(ANet.Adresse1);
    AArticle.Adresse2 = table->ChiffrerChaine(ANet.Adresse2);
    AArticle.Adresse3 = table->ChiffrerChaine(ANet.Adresse3);
    AArticle.Adresse4 = table->ChiffrerChaine(ANet.Adresse4);
    AArticle.CodePostal = table->ChiffrerChaine(ANet.CodePostal);
    AArticle.NumeroVille = ABloc->IdentEnNumero(base->Villes(), ANet.NumeroVille, false, AResultat);
    AArticle.NumeroRegion = ABloc->IdentEnNumero(base->Regions(), ANet.NumeroRegion, false, AResultat);
    AArticle.NumeroPays = ABloc->IdentEnNumero(base->Pays(), ANet.NumeroPays, false, AResultat);
  }
  // This stands outside the compile-time tests, so each layout read here must have an Email field.
  // It takes the sensitive form of enciphering, unlike the address lines.
  AArticle.Email = table->ChiffrerChaineSensible(ANet.Email);
  // The RefPtr keeps the provider alive while its raw pointer is lent to the telephone
  // conversions.
  RefPtr<IFournisseurChiffreurs> fournisseur = table->GetFournisseurChiffreurs();
  // A structured telephone can be enciphered directly. A layout with a bare number text needs it
  // wrapped in a TypeTelephone first, and a layout with neither leaves the telephones untouched.
  if constexpr (requires { ANet.TelephoneFixe; }) {
    AArticle.TelephoneFixe = TypeTelephoneChiffre::CreateDepuisTypeTelephone(ANet.TelephoneFixe, fournisseur.get());
    AArticle.TelephonePortable =
        TypeTelephoneChiffre::CreateDepuisTypeTelephone(ANet.TelephonePortable, fournisseur.get());
  } else if constexpr (requires { ANet.NumTelephoneFixe; }) {
    AArticle.TelephoneFixe = TypeTelephoneChiffre::CreateDepuisTypeTelephone(
        TypeTelephone::Create(u"", ANet.NumTelephoneFixe), fournisseur.get());
    AArticle.TelephonePortable = TypeTelephoneChiffre::CreateDepuisTypeTelephone(
        TypeTelephone::Create(u"", ANet.NumTelephonePortable), fournisseur.get());
  }
  // As in LireUtilisateurRecent, the flag has no stored source and is set by the reader.
  AArticle.Synchronise = true;
}

// The identifiers of the files older than 6.0.0, handed to the post-read action.
void TransmettreIdentifiantsUtilisateur(TNetXiBaseUtilisateurs* ABloc, const String& ALdap, const String& ACas) {
  // The action is registered by the factory for files older than 6.0.0. If it is absent, the
  // identifiers are dropped and the user is still read.
  if (auto* action = ABloc->GetActionPostLecture<TActionPLACreationIdSourceIdentifiantAvant6_0_0>())
    action->SetIdentifiants(ALdap, ACas);
}

// The secret of the layouts with a separate login and password.
TypeSecretAuthentification SecretUtilisateurConverti(const TypeLoginChiffre& ALogin, const TypeMotDePasseChiffre& AMdp,
                                                     bool AMasquer, bool ATemporaire, uint32_t AIdent) {
  // Initialiser runs before Convertir so that parts of the secret not covered by the conversion
  // have a defined state. The default date is passed because these layouts supply none.
  TypeSecretAuthentification secret;
  secret.Initialiser();
  secret.Convertir(ALogin, AMdp, AMasquer, ATemporaire, TDateTime{}, static_cast<int32_t>(AIdent));
  return secret;
}

// The readers of the 3.x layouts: hexadecimal texts of the first stored forms.
template <class TNet>
void LireUtilisateur3x(TNetXiBaseUtilisateurs* ABloc, RefPtr<IResultat>& AResultat, const TNet& ANet,
                       TypeUtilisateur& AArticle) {
  AArticle.Ident = ANet.Ident;
  // This can throw for an unsupported kind, at a point where the article holds nothing but its
  // ident. The wrapper then abandons the record.
  AArticle.FonctionsUtilisateur = EnFonctionsUtilisateur(ANet.GenreUtilisateur, ANet.AdminPotentiel);
  // A layout with NomUtilisateur has one name for the whole person. It goes to Nom, and the title
  // and first name are left as they were.
  if constexpr (requires { ANet.NomUtilisateur; }) {
    AArticle.Nom = ANet.NomUtilisateur;
  } else {
    AArticle.Civilite = ANet.Civilite;
    AArticle.Nom = ANet.Nom;
    AArticle.Prenom = ANet.Prenom;
  }
  // The braces zero the buffers, so their bytes are defined before the hexadecimal texts are
  // decoded into them. The sizes passed below come from the buffers themselves; a full text has
  // two digits per byte.
  TypeLoginChiffreV1 login{};
  TypeMotDePasseChiffreV1 mdp{};
  HexaEnOctets(ANet.LoginUtilisateurHexa, login.data(), login.size());
  HexaEnOctets(ANet.MotDePasseHexa, mdp.data(), mdp.size());
  // These layouts are given fixed values for the two flags: the password is masked and not
  // temporary. The 4.x reader falls back on the same pair when its layout lacks the fields.
  AArticle.SecretAuthentification =
      SecretUtilisateurConverti(TypeLoginChiffre(login), TypeMotDePasseChiffre(mdp), true, false, ANet.Ident);
  LireUtilisateurEnClair(ABloc, AResultat, ANet, AArticle);
  // Layouts without a CAS field pass an empty text in its place, for which the post-read action
  // creates no record.
  if constexpr (requires { ANet.IdentifiantCAS; })
    TransmettreIdentifiantsUtilisateur(ABloc, ANet.IdentifiantLDAP, ANet.IdentifiantCAS);
  else
    TransmettreIdentifiantsUtilisateur(ABloc, ANet.IdentifiantLDAP, String());
}

// The readers of 4.0.1 to 6.0.0: the second stored forms of login and password.
template <class TNet>
void LireUtilisateur4x(TNetXiBaseUtilisateurs* ABloc, RefPtr<IResultat>& AResultat, const TNet& ANet,
                       TypeUtilisateur& AArticle) {
  AArticle.Ident = ANet.Ident;
  // As in the 3.x reader, the kind is mapped early, so a refused record costs no further
  // conversion.
  AArticle.FonctionsUtilisateur = EnFonctionsUtilisateur(ANet.GenreUtilisateur, ANet.AdminPotentiel);
  AArticle.Civilite = ANet.Civilite;
  AArticle.Nom = ANet.Nom;
  AArticle.Prenom = ANet.Prenom;
  // The initial values stand when the layout has no such field: masked, and not temporary. The
  // compile-time test replaces them with the stored flags where these exist.
  bool masquer = true;
  if constexpr (requires { ANet.MasquerMdP; }) masquer = ANet.MasquerMdP;
  bool temporaire = false;
  if constexpr (requires { ANet.MDPTemporaire; }) temporaire = ANet.MDPTemporaire;
  // The stored forms are first turned into the current login and password types, because the
  // shared secret conversion accepts those alone.
  AArticle.SecretAuthentification = SecretUtilisateurConverti(
      TypeLoginChiffre(ANet.LoginUtilisateur), TypeMotDePasseChiffre(ANet.MotDePasse), masquer, temporaire, ANet.Ident);
  LireUtilisateurEnClair(ABloc, AResultat, ANet, AArticle);
  // Testing one field decides for three: the console authorisation and the generation date are
  // expected in a layout that has the certificate password.
  if constexpr (requires { ANet.MotDePasseTelechargementCertificat; }) {
    AArticle.AutorisationAccesConsoleHebergement = ANet.AutorisationAccesConsoleHebergement;
    AArticle.MotDePasseTelechargementCertificat = TypeMotDePasseChiffre(ANet.MotDePasseTelechargementCertificat);
    AArticle.DateGenerationMotDePasseTelechargementCertificat = ANet.DateGenerationMotDePasseTelechargementCertificat;
  }
  // The call has no compile-time test, so the layouts sent to this reader must have both the LDAP
  // and the CAS identifier.
  TransmettreIdentifiantsUtilisateur(ABloc, ANet.IdentifiantLDAP, ANet.IdentifiantCAS);
}

// The readers of 6.0.0 to 7.0.1.
template <class TNet>
void LireUtilisateur6x(TNetXiBaseUtilisateurs* ABloc, RefPtr<IResultat>& AResultat, const TNet& ANet,
                       TypeUtilisateur& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.FonctionsUtilisateur = EnFonctionsUtilisateur(ANet.GenreUtilisateur, ANet.AdminPotentiel);
  AArticle.Civilite = ANet.Civilite;
  AArticle.Nom = ANet.Nom;
  AArticle.Prenom = ANet.Prenom;
  // Both sides of the version in which the secret became one field are read here. A layout with
  // the combined secret is copied; otherwise it is built from the login, password and two flags,
  // whose types need no further conversion.
  if constexpr (requires { ANet.SecretAuthentification; })
    AArticle.SecretAuthentification = ANet.SecretAuthentification;
  else
    AArticle.SecretAuthentification = SecretUtilisateurConverti(ANet.LoginUtilisateur, ANet.MotDePasse, ANet.MasquerMdP,
                                                                ANet.MDPTemporaire, ANet.Ident);
  // The secret may already be in its new form, but addresses, email and telephones are still plain
  // in these layouts and have to be enciphered.
  LireUtilisateurEnClair(ABloc, AResultat, ANet, AArticle);
  // No identifiers are handed on after this, unlike in the older readers: these files start at
  // 6.0.0, where the factory no longer registers the post-read action.
  AArticle.AutorisationAccesConsoleHebergement = ANet.AutorisationAccesConsoleHebergement;
  AArticle.MotDePasseTelechargementCertificat = ANet.MotDePasseTelechargementCertificat;
  AArticle.DateGenerationMotDePasseTelechargementCertificat = ANet.DateGenerationMotDePasseTelechargementCertificat;
}

// A reader that catches EArticleAIgnorer answers the abandon of the article.
template <class F>
void AbandonnerSiIgnore(RefPtr<IResultat>& AResultat, F&& ALecture) {
  // EArticleAIgnorer becomes an outcome that abandons this record and carries the exception's
  // message. Other exceptions pass through to the caller. The article may be partly filled at that
  // point, so it must not be used after such an outcome.
  try {
    ALecture();
  } catch (const EArticleAIgnorer& e) {
    AResultat = ResultatAbandonArticle(e.Message());
  }
}

}  // namespace

// ---------------------------------------------------------------------------

void TNetUtilisateur::ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetUtilisateur& ANet,
                                         TypeUtilisateur& AArticle) {
  // The flags come from Sensibilites() here, whereas the converters for layouts before 8.0.5 pass
  // fixed values.
  LireUtilisateurRecent(this, AResultat, ANet, AArticle, Sensibilites());
}

// Mirrors LireUtilisateurRecent field by field. A field added to one must be added to the other,
// or it is lost after one reading and one writing.
void TNetUtilisateur::ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeUtilisateur& AArticle,
                                       TypeNetUtilisateur& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.FonctionsUtilisateur = AArticle.FonctionsUtilisateur;
  ANet.CaracteristiquesUtilisateur = AArticle.CaracteristiquesUtilisateur;
  ANet.Civilite = AArticle.Civilite;
  ANet.Nom = AArticle.Nom;
  ANet.Prenom = AArticle.Prenom;
  ANet.SecretAuthentification = AArticle.SecretAuthentification;
  // The two-factor record fills itself from the article and takes no cipher object, though reading
  // it back needs one.
  ANet.GestionDoubleAuthentification.Depuis(AArticle.GestionDoubleAuthentification);
  ANet.Adresse1.DepuisChaineChiffree(AArticle.Adresse1);
  ANet.Adresse2.DepuisChaineChiffree(AArticle.Adresse2);
  ANet.Adresse3.DepuisChaineChiffree(AArticle.Adresse3);
  ANet.Adresse4.DepuisChaineChiffree(AArticle.Adresse4);
  ANet.CodePostal.DepuisChaineChiffree(AArticle.CodePostal);
  TBaseXiUTI* base = BaseUTI();
  // The inverse of IdentEnNumero: memory numbers become idents again, since idents are what links
  // the records in the file.
  ANet.NumeroVille = NumeroEnIdent(base->Villes(), AArticle.NumeroVille, false, AResultat);
  ANet.NumeroRegion = NumeroEnIdent(base->Regions(), AArticle.NumeroRegion, false, AResultat);
  ANet.NumeroPays = NumeroEnIdent(base->Pays(), AArticle.NumeroPays, false, AResultat);
  ANet.Email.DepuisChaineChiffree(AArticle.Email);
  ANet.TelephoneFixe = TelephoneUtilisateurVersNet(AArticle.TelephoneFixe);
  ANet.TelephonePortable = TelephoneUtilisateurVersNet(AArticle.TelephonePortable);
  ANet.AutorisationAccesConsoleHebergement = AArticle.AutorisationAccesConsoleHebergement;
  ANet.MotDePasseTelechargementCertificat = AArticle.MotDePasseTelechargementCertificat;
  ANet.DateGenerationMotDePasseTelechargementCertificat = AArticle.DateGenerationMotDePasseTelechargementCertificat;
}

// The stored type is the current one, so without this override the class could write records under
// an older version. It throws before touching the record, and the message names the data
// concerned.
void TNetUtilisateurAvant_8_0_12::ConvertirVersNet(RefPtr<IResultat>&, const TypeUtilisateur&, TypeNetUtilisateur&) {
  throw EExceptionSerialisationArticle(ErreurDeMessage(Format(SLecteurSeulement, NomDonnee())));
}

void TNetUtilisateurAvant_8_0_5::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                    const TypeNetUtilisateurAvant_8_0_5& ANet,
                                                    TypeUtilisateur& AArticle) {
  // The three flags are false, so the email, the telephones and the two-factor data of these files
  // are read as not sensitive.
  LireUtilisateurRecent(this, AResultat, ANet, AArticle, {false, false, false});
}

void TNetUtilisateurAvant_8_0_4::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                    const TypeNetUtilisateurAvant_8_0_4& ANet,
                                                    TypeUtilisateur& AArticle) {
  // The stored type is the real difference from the previous converter; the shared reader adapts
  // to its fields at compile time.
  LireUtilisateurRecent(this, AResultat, ANet, AArticle, {false, false, false});
}

void TNetUtilisateurAvant_8_0_2::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                    const TypeNetUtilisateurAvant_8_0_2& ANet,
                                                    TypeUtilisateur& AArticle) {
  // Fields missing from this layout are skipped by the compile-time tests of the shared reader, so
  // no separate default is given here.
  LireUtilisateurRecent(this, AResultat, ANet, AArticle, {false, false, false});
}

void TNetUtilisateurAvant_8_0_0::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                    const TypeNetUtilisateurAvant_8_0_0& ANet,
                                                    TypeUtilisateur& AArticle) {
  LireUtilisateurRecent(this, AResultat, ANet, AArticle, {false, false, false});
  // The supervisor of these files is recognised by its login alone (case counts).
  String login;
  // Reading the login may throw. The user is kept even so: the text is emptied, the comparison
  // below fails, and the functions stay as stored.
  try {
    login = ANet.SecretAuthentification.Login.GetValeur();
  } catch (const Exception&) {
    login.clear();
  }
  // Include adds to the functions already read and removes none.
  // TConvertisseurUtilisateurAvant8_0_9_0 later looks for this mark, so it has to be set while
  // reading.
  if (login == u"SPR") AArticle.FonctionsUtilisateur.Include(FU_SPRHistorique);
}

void TNetUtilisateurAvant_7_0_1::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                    const TypeNetUtilisateurAvant_7_0_1& ANet,
                                                    TypeUtilisateur& AArticle) {
  // The lambda captures by reference, which holds because AbandonnerSiIgnore runs it before
  // returning. The wrapper is needed since mapping the old kind can throw.
  AbandonnerSiIgnore(AResultat, [&] { LireUtilisateur6x(this, AResultat, ANet, AArticle); });
}

void TNetUtilisateurAvant_6_0_1::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                    const TypeNetUtilisateurAvant_6_0_1& ANet,
                                                    TypeUtilisateur& AArticle) {
  // The same reader as for files before 7.0.1. Whether the secret is copied or built is settled by
  // the fields of the stored type.
  AbandonnerSiIgnore(AResultat, [&] { LireUtilisateur6x(this, AResultat, ANet, AArticle); });
}

void TNetUtilisateurAvant_6_0_0::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                    const TypeNetUtilisateurAvant_6_0_0& ANet,
                                                    TypeUtilisateur& AArticle) {
  // From this version down, the identifiers are also handed to the post-read action, which the
  // factory registers for the same range of files.
  AbandonnerSiIgnore(AResultat, [&] { LireUtilisateur4x(this, AResultat, ANet, AArticle); });
}

void TNetUtilisateurAvant_4_0_3::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                    const TypeNetUtilisateurAvant_4_0_3& ANet,
                                                    TypeUtilisateur& AArticle) {
  AbandonnerSiIgnore(AResultat, [&] { LireUtilisateur4x(this, AResultat, ANet, AArticle); });
}

void TNetUtilisateurAvant_4_0_2::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                    const TypeNetUtilisateurAvant_4_0_2& ANet,
                                                    TypeUtilisateur& AArticle) {
  AbandonnerSiIgnore(AResultat, [&] { LireUtilisateur4x(this, AResultat, ANet, AArticle); });
}

void TNetUtilisateurAvant_4_0_1::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                    const TypeNetUtilisateurAvant_4_0_1& ANet,
                                                    TypeUtilisateur& AArticle) {
  // By the tests in the factory, files from 3.0.3 up to 4.0.1 excluded come here, so the second
  // stored forms already apply to them.
  AbandonnerSiIgnore(AResultat, [&] { LireUtilisateur4x(this, AResultat, ANet, AArticle); });
}

void TNetUtilisateurAvant_3_0_3::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                    const TypeNetUtilisateurAvant_3_0_3& ANet,
                                                    TypeUtilisateur& AArticle) {
  // From here down the login and password are hexadecimal texts. The bound is 3.0.3, so a file of
  // version 3.0.2 is the last to use this layout.
  AbandonnerSiIgnore(AResultat, [&] { LireUtilisateur3x(this, AResultat, ANet, AArticle); });
}

void TNetUtilisateurAvant_3_0_2::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                    const TypeNetUtilisateurAvant_3_0_2& ANet,
                                                    TypeUtilisateur& AArticle) {
  AbandonnerSiIgnore(AResultat, [&] { LireUtilisateur3x(this, AResultat, ANet, AArticle); });
}

void TNetUtilisateurAvant_3_0_1::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                    const TypeNetUtilisateurAvant_3_0_1& ANet,
                                                    TypeUtilisateur& AArticle) {
  // The oldest layout read. It shares its reader with the next two, so a change made there for one
  // of them affects the three.
  AbandonnerSiIgnore(AResultat, [&] { LireUtilisateur3x(this, AResultat, ANet, AArticle); });
}

// ---------------------------------------------------------------------------

void TActionPLACreationIdSourceIdentifiantAvant6_0_0::Init() {
  // Both texts are emptied after the base initialisation, so that the identifiers of one user
  // cannot be carried over to another.
  TActionPostLectureArticle::Init();
  FIdLdap.clear();
  FIdCas.clear();
}

void TActionPLACreationIdSourceIdentifiantAvant6_0_0::SetIdentifiants(const String& AIdLdap, const String& AIdCas) {
  FIdLdap = AIdLdap;
  FIdCas = AIdCas;
  // The texts are stored before activation, so the action has its data when it runs. It is
  // activated even when both are empty, in which case Executer creates nothing.
  Activer();
}

RefPtr<IResultat> TActionPLACreationIdSourceIdentifiantAvant6_0_0::Executer(uint32_t ANumero) {
  // The cast relies on the action having been built with a TBaseXiUTI, as the factory does.
  auto* base = static_cast<TBaseXiUTI*>(BaseXi());
  TXiIdSourceIdentifiant* identifiants = base->IdSourcesIdentifiants();
  // Starting from ArticleVide gives defaults to the fields not set here. The user's memory number
  // is used, not its stored ident, which is why this work waits until the article has been read.
  const auto creer = [&](const String& ATexte, TypeSrcIdentifiant ASource) {
    TypeIdSourceIdentifiant id = identifiants->ArticleVide();
    id.NumeroUtilisateur = ANumero;
    id.SourceIdentifiant = ASource;
    id.Identifiant = TypeLoginChiffre::Create(Trim(ATexte));
    identifiants->CreerArticle(id);
  };
  // A user gets no record, one or two, depending on which texts are filled; with both, the CAS
  // record is created first.
  if (!FIdCas.empty()) creer(FIdCas, SI_Cas);
  if (!FIdLdap.empty()) creer(FIdLdap, SI_LDap);
  return nullptr;
}

RefPtr<IResultat> TConvertisseurUtilisateurAvant8_0_9_0::Executer() {
  TXiUtilisateur* utilisateurs = FBase->Utilisateurs();
  TMigrationBaseUTI* migration = TMigrationBaseUTI::De(FBase);
  // Nothing is deleted here. The function adds a described task to the migration, and the deletion
  // happens when that task is run.
  const auto noter = [&](uint32_t ANumero) {
    TypeUtilisateur u;
    // A number that no longer leads to an article is passed over without adding a task.
    if (!utilisateurs->TryGetArticle(ANumero, u)) return;
    String login;
    // The login serves only to make the description readable, so failing to read it leaves a blank
    // and does not stop the task from being added.
    try {
      login = u.SecretAuthentification.Login.GetValeur();
    } catch (const Exception&) {
      login.clear();
    }
    // The number is captured by value because the local article and login are gone by the time the
    // task runs. The base comes as a parameter for the same reason: the task works on the one it
    // is given.
    migration->Ajouter(Format(SMigrationSupprimerUtilisateur, ANumero, login), [ANumero](TBaseXiUTI* ABase) {
      ServiceUtilisateur(ABase)->Supprimer(ANumero);
      return String();
    });
  };
  // Zero means that no user has the function. The search gives the first match, so one user at
  // most is noted for it.
  if (const uint32_t supprime = utilisateurs->PremierUtilisateurAvecFonction(FU_Supprime)) noter(supprime);
  // The historical supervisor is proposed for deletion just for the product chosen by the factory.
  // The mark comes from the old kind in files before 7.0.1, and from the login in those before
  // 8.0.0.
  if (FProduitPrimaire)
    if (const uint32_t spr = utilisateurs->PremierUtilisateurAvecFonction(FU_SPRHistorique)) noter(spr);
  return nullptr;
}

// ---------------------------------------------------------------------------

TNetXi* TInstanciateurUtilisateur::Instancier(TNetBase* ANetBase, int32_t, bool) {
  const TypeVersion version = ANetBase->GetVersion();
  // Encipherment is requested from 8.0.10 on: a file of version 8.0.9 gives false, one of version
  // 8.0.10 gives true.
  const bool chiffree = !VersionAvant(version, {8, 0, 10});
  TNetXiBaseUtilisateurs* bloc = nullptr;
  const String nom = kNomTableUtilisateur;
  const TypeVersion minimum;
  // The converter class cannot be deduced from an argument, hence the explicit operator() calls
  // below. The name, minimum version, encipherment and sensitivity are thus the same for whichever
  // class is chosen.
  const auto creer = [&]<class C>() {
    return CreerNetXiUTI<C, TXiUtilisateur>(ANetBase, nom, minimum, chiffree, SD_Sensible);
  };
  // The first match wins, so the bounds must stay in ascending order. Version 4.0.2 fails the test
  // against 4.0.2, passes the one against 4.0.3 and gets TNetUtilisateurAvant_4_0_3. A new layout
  // needs its test placed between its neighbours, since a higher bound tested earlier would catch
  // the older files too.
  if (VersionAvant(version, {3, 0, 1}))
    bloc = creer.operator()<TNetUtilisateurAvant_3_0_1>();
  else if (VersionAvant(version, {3, 0, 2}))
    bloc = creer.operator()<TNetUtilisateurAvant_3_0_2>();
  else if (VersionAvant(version, {3, 0, 3}))
    bloc = creer.operator()<TNetUtilisateurAvant_3_0_3>();
  else if (VersionAvant(version, {4, 0, 1}))
    bloc = creer.operator()<TNetUtilisateurAvant_4_0_1>();
  else if (VersionAvant(version, {4, 0, 2}))
    bloc = creer.operator()<TNetUtilisateurAvant_4_0_2>();
  else if (VersionAvant(version, {4, 0, 3}))
    bloc = creer.operator()<TNetUtilisateurAvant_4_0_3>();
  else if (VersionAvant(version, {6, 0, 0}))
    bloc = creer.operator()<TNetUtilisateurAvant_6_0_0>();
  else if (VersionAvant(version, {6, 0, 1}))
    bloc = creer.operator()<TNetUtilisateurAvant_6_0_1>();
  else if (VersionAvant(version, {7, 0, 1}))
    bloc = creer.operator()<TNetUtilisateurAvant_7_0_1>();
  else if (VersionAvant(version, {8, 0, 0}))
    bloc = creer.operator()<TNetUtilisateurAvant_8_0_0>();
  else if (VersionAvant(version, {8, 0, 2}))
    bloc = creer.operator()<TNetUtilisateurAvant_8_0_2>();
  else if (VersionAvant(version, {8, 0, 4}))
    bloc = creer.operator()<TNetUtilisateurAvant_8_0_4>();
  else if (VersionAvant(version, {8, 0, 5}))
    bloc = creer.operator()<TNetUtilisateurAvant_8_0_5>();
  else if (VersionAvant(version, {8, 0, 10}))
    bloc = creer.operator()<TNetUtilisateurAvant_8_0_10>();
  else if (VersionAvant(version, {8, 0, 11}))
    bloc = creer.operator()<TNetUtilisateurAvant_8_0_11>();
  else if (VersionAvant(version, {8, 0, 12}))
    bloc = creer.operator()<TNetUtilisateurAvant_8_0_12>();
  else
    bloc = creer.operator()<TNetUtilisateur>();
  TDictionnaireConvertisseurs* convertisseurs = ANetBase->GetConvertisseurs();
  // Without a dictionary of converters neither follow-up is registered, including the post-read
  // action, which does not itself use the dictionary.
  if (bloc && convertisseurs) {
    // This bound has to match the readers that hand over identifiers, those of the 3.x and 4.x
    // layouts. Ownership of the action passes to the converter block.
    if (VersionAvant(version, {6, 0, 0}))
      bloc->AjouterActionPostLectureUTI(
          std::make_unique<TActionPLACreationIdSourceIdentifiantAvant6_0_0>(bloc->BaseUTI()));
    // Files up to 8.0.8 get this converter, whatever layout they use, so one older than 6.0.0
    // receives both follow-ups. The comparison with the product decides whether the historical
    // supervisor is considered. The new object stays alive until the RefPtr built around it has
    // taken its own reference.
    if (VersionAvant(version, {8, 0, 9}))
      convertisseurs->AjouterConvertisseur(
          kConvertisseurUtilisateurAvant8_0_9_0,
          RefPtr<IInterface>(static_cast<IConvertisseurPostLecture*>(
              New<TConvertisseurUtilisateurAvant8_0_9_0>(bloc->BaseUTI(), ANetBase->GetProduit() == PNV_PELIONPRIM)
                  .get())));
  }
  return bloc;
}
