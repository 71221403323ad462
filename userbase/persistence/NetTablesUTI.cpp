/*
 * Converts the user-base records between their stored layouts, which refer to other tables by
 * ident, and the in-memory articles, which refer to them by article number. Each pair of
 * ConvertirDepuisNet and ConvertirVersNet mirrors the same fields, so a field added to one has to
 * be added to the other or it is lost on the next save. Reference and enumeration errors are
 * gathered in AResultat, while read-only layouts throw when written. The instanciators at the end
 * choose the block class of a table, in two cases from the file's version, and bind it to its
 * in-memory table class.
 */
#include "userbase/persistence/NetTablesUTI.h"

#include "database/persistence/ConvertisseursLecture.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/persistence/NetServeursUTI.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

namespace {

// The value of a stored enumeration byte, checked: an unknown value is an
// error of the article and reads as the first value.
template <class E>
E EnumerationStockee(TNetXi* ABloc, uint8_t AValeur, E ADerniere, RefPtr<IResultat>& AResultat) {
  // The byte is unsigned, so one upper bound is enough. It supposes enumerators that run from 0 to
  // ADerniere without a hole, and a caller whose enumeration gains a value must pass the new last
  // one, or that value is refused on reading. With a last value of 3, byte 3 is accepted, while
  // byte 4 is reported and reads as 0.
  if (AValeur > static_cast<uint8_t>(ADerniere)) {
    // The error goes through the block because the helper is a free function. It does not throw,
    // so the caller goes on and fills the remaining fields of the article.
    ABloc->AjouterErreurConversionLecture(
        AResultat, Format(SValeurEnumerationInconnue, static_cast<int32_t>(AValeur), TypeInfo<E>()->Name));
    // This fallback looks like a genuine first value to the caller. Code that must tell the two
    // apart has to test the stored byte itself, as TNetInformationsExpediteur does.
    return static_cast<E>(0);
  }
  return static_cast<E>(AValeur);
}

}  // namespace

// ---- Assignments and templates

void TNetAffectationUtilisateur::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                    const TypeNetAffectationUtilisateur& ANet,
                                                    TypeAffectationUtilisateur& AArticle) {
  // The three references are resolved separately against their own tables, and all share
  // AResultat, so a problem with the server does not stop the user and the group from being looked
  // up.
  TBaseXiUTI* base = BaseUTI();
  AArticle.Ident = ANet.Ident;
  AArticle.NumeroServeurDonnees = IdentEnNumero(base->ServeursDonnees(), ANet.IdentServeurDonnees, true, AResultat);
  AArticle.NumeroUtilisateur = IdentEnNumero(base->Utilisateurs(), ANet.IdentUtilisateur, true, AResultat);
  AArticle.NumeroGroupeUtilisateurs = IdentEnNumero(base->Groupes(), ANet.IdentGroupeUtilisateurs, true, AResultat);
  // The stored conversion carries no synchronisation flag for an assignment, so each one read
  // starts as synchronised. The templates below do store theirs.
  AArticle.Synchronise = true;
}

// Reverse of the read: the numbers only have a meaning in the loaded tables, so idents are written
// in their place. Synchronise is left out, and an article whose flag is false comes back as true
// after a save and a reload.
void TNetAffectationUtilisateur::ConvertirVersNet(RefPtr<IResultat>& AResultat,
                                                  const TypeAffectationUtilisateur& AArticle,
                                                  TypeNetAffectationUtilisateur& ANet) {
  TBaseXiUTI* base = BaseUTI();
  ANet.Ident = AArticle.Ident;
  ANet.IdentServeurDonnees = NumeroEnIdent(base->ServeursDonnees(), AArticle.NumeroServeurDonnees, true, AResultat);
  ANet.IdentUtilisateur = NumeroEnIdent(base->Utilisateurs(), AArticle.NumeroUtilisateur, true, AResultat);
  ANet.IdentGroupeUtilisateurs = NumeroEnIdent(base->Groupes(), AArticle.NumeroGroupeUtilisateurs, true, AResultat);
}

// Before version 4 the record has the same shape, but IdentServeurDonnees holds the ident of a
// server profile. It has to be translated before the current conversion may look it up among the
// data servers, where the profile's ident could match an unrelated server.
void TNetAffectationUtilisateurAvant_4_0_0::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                               const TypeNetAffectationUtilisateur& ANet,
                                                               TypeAffectationUtilisateur& AArticle) {
  TDictionnaireConvertisseurs* convertisseurs = Convertisseurs();
  // The translator is filled while the profiles are read, so the ProfilServeur table has to be
  // read before the assignments. Without the translator no profile ident can be resolved, and the
  // article is given up rather than attached to a wrong server.
  if (!convertisseurs || !convertisseurs->ContainsKey(kTranslateurProfilServeurEnServeurDonnees)) {
    AResultat = ResultatAbandonArticle(NomDonnee());
    return;
  }
  // ANet is constant, so the ident is replaced in a copy. If profile 7 became data server 3, a
  // record holding 7 goes on with 3, and its user and group idents stay as stored.
  TypeNetAffectationUtilisateur traduit = ANet;
  traduit.IdentServeurDonnees =
      convertisseurs->Translater(kTranslateurProfilServeurEnServeurDonnees, ANet.IdentServeurDonnees);
  // A profile that became no data server: the assignment has no server and is skipped, never kept invalid.
  if (traduit.IdentServeurDonnees == 0) {
    AResultat = ResultatAbandonArticle(NomDonnee());
    return;
  }
  // From here the record reads like a current one, so the current conversion does the rest, the
  // Synchronise flag included. It is named with its class because an unqualified call would come
  // back to this override.
  TNetAffectationUtilisateur::ConvertirDepuisNet(AResultat, traduit, AArticle);
}

// Overridden to throw, since the inherited conversion would put data server idents in a field that
// this layout reads as profile idents.
void TNetAffectationUtilisateurAvant_4_0_0::ConvertirVersNet(RefPtr<IResultat>&, const TypeAffectationUtilisateur&,
                                                             TypeNetAffectationUtilisateur&) {
  throw EExceptionSerialisationArticle(ErreurDeMessage(Format(SLecteurSeulement, NomDonnee())));
}

// Works like the assignment, except that the server side refers to a server template.
void TNetModeleAffectationUtilisateur::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                          const TypeNetModeleAffectationUtilisateur& ANet,
                                                          TypeModeleAffectationUtilisateur& AArticle) {
  TBaseXiUTI* base = BaseUTI();
  AArticle.Ident = ANet.Ident;
  // The lookup is made in the templates' table, not in the data servers' one: an ident of one
  // table means nothing in the other.
  AArticle.NumeroModeleServeurDonnees =
      IdentEnNumero(base->ModelesServeursDonnees(), ANet.IdentModeleServeurDonnees, true, AResultat);
  AArticle.NumeroGroupeUtilisateurs = IdentEnNumero(base->Groupes(), ANet.IdentGroupeUtilisateurs, true, AResultat);
  AArticle.NumeroUtilisateur = IdentEnNumero(base->Utilisateurs(), ANet.IdentUtilisateur, true, AResultat);
  // Stored as it is, unlike the flag of a real assignment, which the read sets to true.
  AArticle.Synchronise = ANet.Synchronise;
}

// Same choice of tables as in the read. Were the two to differ, a number would be turned into the
// ident of another table's article, and the reload would link the template wrongly.
void TNetModeleAffectationUtilisateur::ConvertirVersNet(RefPtr<IResultat>& AResultat,
                                                        const TypeModeleAffectationUtilisateur& AArticle,
                                                        TypeNetModeleAffectationUtilisateur& ANet) {
  TBaseXiUTI* base = BaseUTI();
  ANet.Ident = AArticle.Ident;
  ANet.IdentModeleServeurDonnees =
      NumeroEnIdent(base->ModelesServeursDonnees(), AArticle.NumeroModeleServeurDonnees, true, AResultat);
  ANet.IdentGroupeUtilisateurs = NumeroEnIdent(base->Groupes(), AArticle.NumeroGroupeUtilisateurs, true, AResultat);
  ANet.IdentUtilisateur = NumeroEnIdent(base->Utilisateurs(), AArticle.NumeroUtilisateur, true, AResultat);
  ANet.Synchronise = AArticle.Synchronise;
}

// A template refers to no other table and holds no enumeration, so there is nothing to check and
// the result parameter stays unnamed.
void TNetModeleServeurDonnees::ConvertirDepuisNet(RefPtr<IResultat>&, const TypeNetModeleServeurDonnees& ANet,
                                                  TypeModeleServeurDonnees& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.NomModeleServeurDonnees = ANet.NomModeleServeurDonnees;
}

// Only the ident and the name are stored. The assignments of a template live in their own table
// and point to it by this ident.
void TNetModeleServeurDonnees::ConvertirVersNet(RefPtr<IResultat>&, const TypeModeleServeurDonnees& AArticle,
                                                TypeNetModeleServeurDonnees& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.NomModeleServeurDonnees = AArticle.NomModeleServeurDonnees;
}

// These users belong to a data server, and their table is separate from the user base's own users.
// TNetInformationsExpediteur chooses between the two.
void TNetUtilisateurServeurDonnees::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                       const TypeNetUtilisateurServeurDonnees& ANet,
                                                       TypeUtilisateurServeurDonnees& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.Identifiant = ANet.Identifiant;
  AArticle.Nom = ANet.Nom;
  // The server is the only reference of the record, so it is the only field here that can add an
  // error to AResultat.
  AArticle.NumeroServeurDonnees =
      IdentEnNumero(BaseUTI()->ServeursDonnees(), ANet.IdentServeurDonnees, true, AResultat);
}

// Identifiant and Nom are written directly, and the server's number is turned back into its ident.
void TNetUtilisateurServeurDonnees::ConvertirVersNet(RefPtr<IResultat>& AResultat,
                                                     const TypeUtilisateurServeurDonnees& AArticle,
                                                     TypeNetUtilisateurServeurDonnees& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.Identifiant = AArticle.Identifiant;
  ANet.Nom = AArticle.Nom;
  ANet.IdentServeurDonnees =
      NumeroEnIdent(BaseUTI()->ServeursDonnees(), AArticle.NumeroServeurDonnees, true, AResultat);
}

// ---- External identifiers and connection sources

void TNetIdSourceIdentifiant::ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetIdSourceIdentifiant& ANet,
                                                 TypeIdSourceIdentifiant& AArticle) {
  // The ident kept here is the record's own. The external identifier is the text copied in
  // Identifiant, and the two must not be confused.
  AArticle.Ident = ANet.Ident;
  AArticle.NumeroUtilisateur = IdentEnNumero(BaseUTI()->Utilisateurs(), ANet.IdentUtilisateur, true, AResultat);
  // SI_Saml is the highest source accepted. A source added after it has to replace it here,
  // otherwise its records are read with an error and the first source.
  AArticle.SourceIdentifiant = EnumerationStockee(this, ANet.SourceIdentifiant, SI_Saml, AResultat);
  AArticle.Identifiant = ANet.Identifiant;
}

// The source is written as a single byte without a check. Its enumerators must stay within 255,
// and their values must not be renumbered, since files already written hold them.
void TNetIdSourceIdentifiant::ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeIdSourceIdentifiant& AArticle,
                                               TypeNetIdSourceIdentifiant& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.IdentUtilisateur = NumeroEnIdent(BaseUTI()->Utilisateurs(), AArticle.NumeroUtilisateur, true, AResultat);
  ANet.SourceIdentifiant = static_cast<uint8_t>(AArticle.SourceIdentifiant);
  ANet.Identifiant = AArticle.Identifiant;
}

// Links a known connection source to its user. The kind is checked and the three system texts
// change form, while the dates are copied as stored.
void TNetSourceConnexionConnue::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                   const TypeNetSourceConnexionConnue& ANet,
                                                   TypeSourceConnexionConnue& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.NumeroUtilisateur = IdentEnNumero(BaseUTI()->Utilisateurs(), ANet.IdentUtilisateur, true, AResultat);
  AArticle.Genre = EnumerationStockee(this, ANet.Genre, GSC_Navigateur, AResultat);
  // The article holds the system's identifier and both labels as encrypted strings, so they go
  // through EnChaineChiffree instead of a plain assignment. The write has to use the opposite call
  // for the same three fields.
  AArticle.IdentifiantSysteme = EnChaineChiffree(ANet.IdentifiantSysteme);
  AArticle.LibelleSysteme = EnChaineChiffree(ANet.LibelleSysteme);
  AArticle.LibelleSaisi = EnChaineChiffree(ANet.LibelleSaisi);
  AArticle.DatePremiereConnexion = ANet.DatePremiereConnexion;
  AArticle.DateDerniereConnexion = ANet.DateDerniereConnexion;
}

// Mirror of the read, with the user written by ident and the kind as its byte.
void TNetSourceConnexionConnue::ConvertirVersNet(RefPtr<IResultat>& AResultat,
                                                 const TypeSourceConnexionConnue& AArticle,
                                                 TypeNetSourceConnexionConnue& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.IdentUtilisateur = NumeroEnIdent(BaseUTI()->Utilisateurs(), AArticle.NumeroUtilisateur, true, AResultat);
  ANet.Genre = static_cast<uint8_t>(AArticle.Genre);
  // The stored fields fill themselves from the article's encrypted strings, which undoes the three
  // EnChaineChiffree calls of the read.
  ANet.IdentifiantSysteme.DepuisChaineChiffree(AArticle.IdentifiantSysteme);
  ANet.LibelleSysteme.DepuisChaineChiffree(AArticle.LibelleSysteme);
  ANet.LibelleSaisi.DepuisChaineChiffree(AArticle.LibelleSaisi);
  ANet.DatePremiereConnexion = AArticle.DatePremiereConnexion;
  ANet.DateDerniereConnexion = AArticle.DateDerniereConnexion;
}

// ---- Senders

void TNetCompteExpediteur::ConvertirDepuisNet(RefPtr<IResultat>&, const TypeNetCompteExpediteur& ANet,
                                              TypeCompteExpediteur& AArticle) {
  // The account refers to no other table, so its conversion reports nothing through the result
  // parameter.
  AArticle.Ident = ANet.Ident;
  AArticle.Nom = ANet.Nom;
  // The address and the recovery key are encrypted strings in the article, whereas Nom is an
  // ordinary text. Moving a field from one group to the other changes its type on both sides and
  // needs the same change in ConvertirVersNet.
  AArticle.Adresse = EnChaineChiffree(ANet.Adresse);
  AArticle.CleRecuperation = EnChaineChiffree(ANet.CleRecuperation);
  AArticle.EstPartage = ANet.EstPartage;
}

// The address and the recovery key are passed on in their encrypted form, and the other fields are
// copied as they are.
void TNetCompteExpediteur::ConvertirVersNet(RefPtr<IResultat>&, const TypeCompteExpediteur& AArticle,
                                            TypeNetCompteExpediteur& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.Nom = AArticle.Nom;
  ANet.Adresse.DepuisChaineChiffree(AArticle.Adresse);
  ANet.CleRecuperation.DepuisChaineChiffree(AArticle.CleRecuperation);
  ANet.EstPartage = AArticle.EstPartage;
}

// The user reference of this record has no fixed table: GenreUtilisateur says where
// IdentUtilisateur is to be searched. The account and the server are ordinary references.
void TNetInformationsExpediteur::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                    const TypeNetInformationsExpediteur& ANet,
                                                    TypeInformationsExpediteur& AArticle) {
  TBaseXiUTI* base = BaseUTI();
  AArticle.Ident = ANet.Ident;
  AArticle.AdresseReponse = EnChaineChiffree(ANet.AdresseReponse);
  AArticle.TousEnCopieCachee = ANet.TousEnCopieCachee;
  AArticle.EnvoyerSurLeServeur = ANet.EnvoyerSurLeServeur;
  AArticle.Utilise = ANet.Utilise;
  AArticle.AUneQuestionSecrete = ANet.AUneQuestionSecrete;
  // GU_ServeurDonnees is the upper bound of the check, so a new kind of user needs a new bound
  // here as well as a branch in both conversions.
  AArticle.GenreUtilisateur = EnumerationStockee(this, ANet.GenreUtilisateur, GU_ServeurDonnees, AResultat);
  // Set first because a kind without a branch below assigns nothing. The article then refers to no
  // user instead of keeping whatever number it held.
  AArticle.NumeroUtilisateur = 0;
  // The stored byte is tested, not the checked value: an unknown byte has just been turned into
  // the first kind, and testing that could search the ident in a table it was never meant for.
  // With GU_ServeurDonnees and ident 12, article 12 is searched among the data servers' users; in
  // the user base's own table, 12 would be another user or none.
  if (ANet.GenreUtilisateur == GU_BaseUti)
    AArticle.NumeroUtilisateur = IdentEnNumero(base->Utilisateurs(), ANet.IdentUtilisateur, true, AResultat);
  else if (ANet.GenreUtilisateur == GU_ServeurDonnees)
    AArticle.NumeroUtilisateur =
        IdentEnNumero(base->UtilisateursServeursDonnees(), ANet.IdentUtilisateur, true, AResultat);
  // The account and the server are resolved whatever the kind of user, so an error on the user
  // does not prevent them from being linked.
  AArticle.NumeroCompteExpediteur =
      IdentEnNumero(base->ComptesExpediteurs(), ANet.IdentCompteExpediteur, true, AResultat);
  AArticle.NumeroServeurDonnees = IdentEnNumero(base->ServeursDonnees(), ANet.IdentServeurDonnees, true, AResultat);
}

// Writes the kind together with an ident taken from the table of that kind. The two belong
// together, since the read can only interpret the ident through the kind.
void TNetInformationsExpediteur::ConvertirVersNet(RefPtr<IResultat>& AResultat,
                                                  const TypeInformationsExpediteur& AArticle,
                                                  TypeNetInformationsExpediteur& ANet) {
  TBaseXiUTI* base = BaseUTI();
  ANet.Ident = AArticle.Ident;
  ANet.AdresseReponse.DepuisChaineChiffree(AArticle.AdresseReponse);
  ANet.TousEnCopieCachee = AArticle.TousEnCopieCachee;
  ANet.EnvoyerSurLeServeur = AArticle.EnvoyerSurLeServeur;
  ANet.Utilise = AArticle.Utilise;
  ANet.AUneQuestionSecrete = AArticle.AUneQuestionSecrete;
  ANet.GenreUtilisateur = static_cast<uint8_t>(AArticle.GenreUtilisateur);
  // A kind with neither branch below stores 0, which matches the 0 that the read gives such an
  // article.
  ANet.IdentUtilisateur = 0;
  // The number is an index into one of two tables, so the branches must pair kinds and tables
  // exactly as the read does.
  if (AArticle.GenreUtilisateur == GU_BaseUti)
    ANet.IdentUtilisateur = NumeroEnIdent(base->Utilisateurs(), AArticle.NumeroUtilisateur, true, AResultat);
  else if (AArticle.GenreUtilisateur == GU_ServeurDonnees)
    ANet.IdentUtilisateur =
        NumeroEnIdent(base->UtilisateursServeursDonnees(), AArticle.NumeroUtilisateur, true, AResultat);
  ANet.IdentCompteExpediteur =
      NumeroEnIdent(base->ComptesExpediteurs(), AArticle.NumeroCompteExpediteur, true, AResultat);
  ANet.IdentServeurDonnees = NumeroEnIdent(base->ServeursDonnees(), AArticle.NumeroServeurDonnees, true, AResultat);
}

// ---- Families and places

void TNetFamilleBU::ConvertirDepuisNet(RefPtr<IResultat>&, const TypeNetFamilleBU& ANet, TypeFamilleBU& AArticle) {
  // GenresFamilles is copied without a range check, unlike the single-kind bytes elsewhere, and
  // the GUID is kept beside the ident.
  AArticle.Ident = ANet.Ident;
  AArticle.GUID = ANet.GUID;
  AArticle.Nom = ANet.Nom;
  AArticle.GenresFamilles = ANet.GenresFamilles;
}

// A family refers to nothing, so this is a plain copy. Its sub-families and relations point to it
// by the ident written here.
void TNetFamilleBU::ConvertirVersNet(RefPtr<IResultat>&, const TypeFamilleBU& AArticle, TypeNetFamilleBU& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.GUID = AArticle.GUID;
  ANet.Nom = AArticle.Nom;
  ANet.GenresFamilles = AArticle.GenresFamilles;
}

// A sub-family belongs to one family, and that is its only reference.
void TNetSousFamilleBU::ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetSousFamilleBU& ANet,
                                           TypeSousFamilleBU& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.GUID = ANet.GUID;
  AArticle.Nom = ANet.Nom;
  // The family is searched while the sub-family is converted, so the families have to be in their
  // table by then.
  AArticle.NumeroFamille = IdentEnNumero(BaseUTI()->Familles(), ANet.IdentFamille, true, AResultat);
}

// The number of the family is replaced by its ident, and the other fields are copied.
void TNetSousFamilleBU::ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeSousFamilleBU& AArticle,
                                         TypeNetSousFamilleBU& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.GUID = AArticle.GUID;
  ANet.Nom = AArticle.Nom;
  ANet.IdentFamille = NumeroEnIdent(BaseUTI()->Familles(), AArticle.NumeroFamille, true, AResultat);
}

// Links an element to a family and a sub-family. The element may come from several tables, and
// GenreElement tells which one, so the kind has to be decoded before the ident.
void TNetRelationFamilleBU::ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetRelationFamilleBU& ANet,
                                               TypeRelationFamilleBU& AArticle) {
  AArticle.Ident = ANet.Ident;
  // Keeps the number at 0 when the kind is refused below, since no table can then be chosen for
  // the ident.
  AArticle.NumeroElement = 0;
  // EnumerationStockee is not used here, as its fallback to the first kind would have IdentElement
  // searched in that kind's table. With the explicit test, a byte above GFBU_GroupeUtilisateurs
  // skips the search altogether.
  if (ANet.GenreElement <= GFBU_GroupeUtilisateurs) {
    AArticle.GenreElement = static_cast<TypeGenreFamilleBU>(ANet.GenreElement);
    AArticle.NumeroElement = IdentEnNumero(GetXiParGenre(AArticle.GenreElement), ANet.IdentElement, true, AResultat);
  } else {
    // An unknown kind is an error of the article, but the conversion goes on and the family and
    // sub-family are still resolved.
    AjouterErreurConversionLecture(AResultat, Format(SArticleInexistantPourGenre, u"FamilleBU"));
  }
  AArticle.NumeroFamille = IdentEnNumero(BaseUTI()->Familles(), ANet.IdentFamille, true, AResultat);
  // Both levels are stored, and each is resolved by itself. Nothing here compares the sub-family's
  // own family with NumeroFamille.
  AArticle.NumeroSousFamille = IdentEnNumero(BaseUTI()->SousFamilles(), ANet.IdentSousFamille, true, AResultat);
}

// The kind is written without a check, and it also picks the table from which the element's ident
// is taken.
void TNetRelationFamilleBU::ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeRelationFamilleBU& AArticle,
                                             TypeNetRelationFamilleBU& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.GenreElement = static_cast<uint8_t>(AArticle.GenreElement);
  // Has to use the same kind as the byte just written. An ident from another table would be read
  // back as a different element.
  ANet.IdentElement = NumeroEnIdent(GetXiParGenre(AArticle.GenreElement), AArticle.NumeroElement, true, AResultat);
  ANet.IdentFamille = NumeroEnIdent(BaseUTI()->Familles(), AArticle.NumeroFamille, true, AResultat);
  ANet.IdentSousFamille = NumeroEnIdent(BaseUTI()->SousFamilles(), AArticle.NumeroSousFamille, true, AResultat);
}

// Countries, like the regions and towns below, are plain lists without references, so the
// conversion cannot report anything.
void TNetPaysBU::ConvertirDepuisNet(RefPtr<IResultat>&, const TypeNetPaysBU& ANet, TypePaysBU& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.Code = ANet.Code;
  AArticle.Nom = ANet.Nom;
  AArticle.Nationalite = ANet.Nationalite;
}

void TNetPaysBU::ConvertirVersNet(RefPtr<IResultat>&, const TypePaysBU& AArticle, TypeNetPaysBU& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.Code = AArticle.Code;
  ANet.Nom = AArticle.Nom;
  ANet.Nationalite = AArticle.Nationalite;
}

// A region holds only its ident and its name. No link to a country is stored.
void TNetRegionBU::ConvertirDepuisNet(RefPtr<IResultat>&, const TypeNetRegionBU& ANet, TypeRegionBU& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.Nom = ANet.Nom;
}

void TNetRegionBU::ConvertirVersNet(RefPtr<IResultat>&, const TypeRegionBU& AArticle, TypeNetRegionBU& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.Nom = AArticle.Nom;
}

// A town is stored like a region, with no link to either a region or a country.
void TNetVilleBU::ConvertirDepuisNet(RefPtr<IResultat>&, const TypeNetVilleBU& ANet, TypeVilleBU& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.Nom = ANet.Nom;
}

void TNetVilleBU::ConvertirVersNet(RefPtr<IResultat>&, const TypeVilleBU& AArticle, TypeNetVilleBU& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.Nom = AArticle.Nom;
}

// ---- Application notifications

void TNetNotificationApplicativeUTI::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                        const TypeNetNotificationApplicativeUTI& ANet,
                                                        TypeNotificationApplicativeCP& AArticle) {
  // The notification itself names neither user nor subject. Its targets and contexts are separate
  // records that refer to it by this ident.
  AArticle.Ident = ANet.Ident;
  // GNotifApp_DeclarationDAbsence is the last kind accepted. It has to follow the enumeration when
  // a kind is added after it.
  AArticle.GenreNotifApp = EnumerationStockee(this, ANet.GenreNotifApp, GNotifApp_DeclarationDAbsence, AResultat);
  // The title and the message are encrypted strings in the article, so the write has to take them
  // back through DepuisChaineChiffree.
  AArticle.Titre = EnChaineChiffree(ANet.Titre);
  AArticle.Message = EnChaineChiffree(ANet.Message);
  AArticle.DateExpiration = ANet.DateExpiration;
  AArticle.DateCreation = ANet.DateCreation;
}

// Nothing here can fail on a reference, so the result parameter is unused. The kind must fit in
// one byte.
void TNetNotificationApplicativeUTI::ConvertirVersNet(RefPtr<IResultat>&, const TypeNotificationApplicativeCP& AArticle,
                                                      TypeNetNotificationApplicativeUTI& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.GenreNotifApp = static_cast<uint8_t>(AArticle.GenreNotifApp);
  ANet.Titre.DepuisChaineChiffree(AArticle.Titre);
  ANet.Message.DepuisChaineChiffree(AArticle.Message);
  ANet.DateExpiration = AArticle.DateExpiration;
  ANet.DateCreation = AArticle.DateCreation;
}

// The layout from before 8.0.6 is only read. Throwing stops the write at the first article, where
// an error in the result parameter would leave the decision to the caller.
void TNetNotificationApplicativeUTIAvant_8_0_6::ConvertirVersNet(RefPtr<IResultat>&,
                                                                 const TypeNotificationApplicativeCP&,
                                                                 TypeNetNotificationApplicativeUTI&) {
  throw EExceptionSerialisationArticle(ErreurDeMessage(Format(SLecteurSeulement, NomDonnee())));
}

// One record per notification and user. Lu belongs to this pair, so a notification read by one
// user stays unread for the others.
void TNetCibleNotificationApplicative::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                          const TypeNetCibleNotificationApplicative& ANet,
                                                          TypeCibleNotificationApplicative& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.NumeroNotificationApplicative =
      IdentEnNumero(BaseUTI()->Notifications(), ANet.IdentNotificationApplicative, true, AResultat);
  AArticle.NumeroUtilisateur = IdentEnNumero(BaseUTI()->Utilisateurs(), ANet.IdentUtilisateur, true, AResultat);
  AArticle.Lu = ANet.Lu;
}

// Both numbers are turned back into idents from the tables used by the read, and Lu is copied.
void TNetCibleNotificationApplicative::ConvertirVersNet(RefPtr<IResultat>& AResultat,
                                                        const TypeCibleNotificationApplicative& AArticle,
                                                        TypeNetCibleNotificationApplicative& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.IdentNotificationApplicative =
      NumeroEnIdent(BaseUTI()->Notifications(), AArticle.NumeroNotificationApplicative, true, AResultat);
  ANet.IdentUtilisateur = NumeroEnIdent(BaseUTI()->Utilisateurs(), AArticle.NumeroUtilisateur, true, AResultat);
  ANet.Lu = AArticle.Lu;
}

// Attaches a notification to the article it is about. That article's table depends on
// GenreContexte, as for the elements of the family relations.
void TNetContexteNotificationApplicative::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                             const TypeNetContexteNotificationApplicative& ANet,
                                                             TypeContexteNotificationApplicative& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.NumeroNotificationApplicative =
      IdentEnNumero(BaseUTI()->Notifications(), ANet.IdentNotificationApplicative, true, AResultat);
  AArticle.GenreContexte = EnumerationStockee(this, ANet.GenreContexte, GContexteNotif_Utilisateur, AResultat);
  // Uses the kind decoded just above to choose the table, so the two statements cannot be swapped.
  AArticle.NumeroContexte = IdentEnNumero(GetXiParGenre(AArticle.GenreContexte), ANet.IdentContexte, true, AResultat);
  AArticle.Info = ANet.Info;
}

// The kind's byte and the ident are written as a pair, and the ident is only meaningful in the
// table of that kind.
void TNetContexteNotificationApplicative::ConvertirVersNet(RefPtr<IResultat>& AResultat,
                                                           const TypeContexteNotificationApplicative& AArticle,
                                                           TypeNetContexteNotificationApplicative& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.IdentNotificationApplicative =
      NumeroEnIdent(BaseUTI()->Notifications(), AArticle.NumeroNotificationApplicative, true, AResultat);
  ANet.GenreContexte = static_cast<uint8_t>(AArticle.GenreContexte);
  // GetXiParGenre is given the article's own kind, the one stored in the byte above, so that the
  // read goes back to the same table.
  ANet.IdentContexte = NumeroEnIdent(GetXiParGenre(AArticle.GenreContexte), AArticle.NumeroContexte, true, AResultat);
  ANet.Info = AArticle.Info;
}

// ---------------------------------------------------------------------------
// Instanciators

TNetXi* TInstanciateurAffectationUtilisateur::Instancier(TNetBase* ANetBase, int32_t, bool) {
  // The version is that of the opened file. Version 3 gets the class that translates profile
  // idents, and version 4 gets the current one. Both use the same table name and the same
  // in-memory class, so the rest of the program sees no difference. As in the other instanciators
  // here, the size and cache arguments are not used.
  if (VersionAvant(ANetBase->GetVersion(), {4}))
    return CreerNetXiUTI<TNetAffectationUtilisateurAvant_4_0_0, TXiAffectationUtilisateur>(
        ANetBase, kNomTableAffectationUtilisateur, TypeVersion(), false, SD_Normale);
  return CreerNetXiUTI<TNetAffectationUtilisateur, TXiAffectationUtilisateur>(ANetBase, kNomTableAffectationUtilisateur,
                                                                              TypeVersion(), false, SD_Normale);
}

// Passes version 4 where the assignments pass an empty version, and needs no older reader: the
// profile translation concerns only the assignments.
TNetXi* TInstanciateurModeleAffectationUtilisateur::Instancier(TNetBase* ANetBase, int32_t, bool) {
  return CreerNetXiUTI<TNetModeleAffectationUtilisateur, TXiModeleAffectationUtilisateur>(
      ANetBase, kNomTableModeleAffectationUtilisateur, TypeVersion::Create({4}), false, SD_Normale);
}

TNetXi* TInstanciateurModeleServeurDonnees::Instancier(TNetBase* ANetBase, int32_t, bool) {
  return CreerNetXiUTI<TNetModeleServeurDonnees, TXiModeleServeurDonnees>(ANetBase, kNomTableModeleServeurDonnees,
                                                                          TypeVersion::Create({4}), false, SD_Normale);
}

// The only instanciator here whose flag depends on the file: it is false for 8.0.9 and true from
// 8.0.10 on. The block class is the same in both cases, so the record's conversion does not change
// with it.
TNetXi* TInstanciateurUtilisateurServeurDonnees::Instancier(TNetBase* ANetBase, int32_t, bool) {
  return CreerNetXiUTI<TNetUtilisateurServeurDonnees, TXiUtilisateurServeurDonnees>(
      ANetBase, kNomTableUtilisateurServeurDonnees, TypeVersion(), !VersionAvant(ANetBase->GetVersion(), {8, 0, 10}),
      SD_Normale);
}

TNetXi* TInstanciateurIdSourceIdentifiant::Instancier(TNetBase* ANetBase, int32_t, bool) {
  return CreerNetXiUTI<TNetIdSourceIdentifiant, TXiIdSourceIdentifiant>(ANetBase, kNomTableIdSourceIdentifiant,
                                                                        TypeVersion(), false, SD_Normale);
}

TNetXi* TInstanciateurSourceConnexionConnue::Instancier(TNetBase* ANetBase, int32_t, bool) {
  return CreerNetXiUTI<TNetSourceConnexionConnue, TXiSourceConnexionConnue>(ANetBase, kNomTableSourceConnexionConnue,
                                                                            TypeVersion(), false, SD_Normale);
}

TNetXi* TInstanciateurCompteExpediteur::Instancier(TNetBase* ANetBase, int32_t, bool) {
  return CreerNetXiUTI<TNetCompteExpediteur, TXiCompteExpediteur>(ANetBase, kNomTableCompteExpediteur, TypeVersion(),
                                                                  false, SD_Normale);
}

TNetXi* TInstanciateurInformationsExpediteur::Instancier(TNetBase* ANetBase, int32_t, bool) {
  return CreerNetXiUTI<TNetInformationsExpediteur, TXiInformationsExpediteur>(ANetBase, kNomTableInformationsExpediteur,
                                                                              TypeVersion(), false, SD_Normale);
}

// The family tables and the place tables below all pass version 6.0.0.0. They are to be kept in
// step, since relations and sub-families refer to the families.
TNetXi* TInstanciateurFamilleBU::Instancier(TNetBase* ANetBase, int32_t, bool) {
  return CreerNetXiUTI<TNetFamilleBU, TXiFamilleBU>(ANetBase, kNomTableFamilleBU, TypeVersion::Create({6, 0, 0, 0}),
                                                    false, SD_Normale);
}

TNetXi* TInstanciateurSousFamilleBU::Instancier(TNetBase* ANetBase, int32_t, bool) {
  return CreerNetXiUTI<TNetSousFamilleBU, TXiSousFamilleBU>(ANetBase, kNomTableSousFamilleBU,
                                                            TypeVersion::Create({6, 0, 0, 0}), false, SD_Normale);
}

TNetXi* TInstanciateurRelationFamilleBU::Instancier(TNetBase* ANetBase, int32_t, bool) {
  return CreerNetXiUTI<TNetRelationFamilleBU, TXiRelationFamilleBU>(
      ANetBase, kNomTableRelationFamilleBU, TypeVersion::Create({6, 0, 0, 0}), false, SD_Normale);
}

TNetXi* TInstanciateurPaysBU::Instancier(TNetBase* ANetBase, int32_t, bool) {
  return CreerNetXiUTI<TNetPaysBU, TXiPaysBU>(ANetBase, kNomTablePaysBU, TypeVersion::Create({6, 0, 0, 0}), false,
                                              SD_Normale);
}

TNetXi* TInstanciateurRegionBU::Instancier(TNetBase* ANetBase, int32_t, bool) {
  return CreerNetXiUTI<TNetRegionBU, TXiRegionBU>(ANetBase, kNomTableRegionBU, TypeVersion::Create({6, 0, 0, 0}), false,
                                                  SD_Normale);
}

TNetXi* TInstanciateurVilleBU::Instancier(TNetBase* ANetBase, int32_t, bool) {
  return CreerNetXiUTI<TNetVilleBU, TXiVilleBU>(ANetBase, kNomTableVilleBU, TypeVersion::Create({6, 0, 0, 0}), false,
                                                SD_Normale);
}

TNetXi* TInstanciateurNotificationApplicativeUTI::Instancier(TNetBase* ANetBase, int32_t, bool) {
  // A file of version 8.0.5 gets the older class, whose write throws, and one of version 8.0.6
  // gets the current class. The table name and the in-memory class are common to both.
  if (VersionAvant(ANetBase->GetVersion(), {8, 0, 6}))
    return CreerNetXiUTI<TNetNotificationApplicativeUTIAvant_8_0_6, TXiNotificationApplicative>(
        ANetBase, kNomTableNotificationApplicativeUTI, TypeVersion(), false, SD_Normale);
  return CreerNetXiUTI<TNetNotificationApplicativeUTI, TXiNotificationApplicative>(
      ANetBase, kNomTableNotificationApplicativeUTI, TypeVersion(), false, SD_Normale);
}

TNetXi* TInstanciateurCibleNotificationApplicative::Instancier(TNetBase* ANetBase, int32_t, bool) {
  return CreerNetXiUTI<TNetCibleNotificationApplicative, TXiCibleNotificationApplicative>(
      ANetBase, kNomTableCibleNotificationApplicative, TypeVersion::Create({8, 0, 0, 0}), false, SD_Normale);
}

TNetXi* TInstanciateurContexteNotificationApplicative::Instancier(TNetBase* ANetBase, int32_t, bool) {
  return CreerNetXiUTI<TNetContexteNotificationApplicative, TXiContexteNotificationApplicative>(
      ANetBase, kNomTableContexteNotificationApplicative, TypeVersion::Create({8, 0, 0, 0}), false, SD_Normale);
}
