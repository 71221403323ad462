/*
 * Holds the fixed description of the users list's columns in one constant table, indexed by column
 * number: saved key, default width and pointers to three text resources. The functions that need a
 * column's row go through DescriptionColonne, which answers null past the table, and each caller
 * turns that null into an empty text or the family width. Reading a saved key goes the other way:
 * it scans the same table, then tries a second town key and the numbered family keys. Nothing here
 * changes after start-up, so no order of calls is needed.
 */
#include "userbase/vocabulary/Type_ColonneUtilisateurs.h"

#include "platform/core/ResString.h"
#include "serialisation/documents/NombresTexte.h"

// Stands in the table wherever a column has no text, so that every pointer of a row is set and
// TexteColonne can dereference it unchecked.
NV_RESOURCESTRING(SColUtiVide, u"");
// The only text of the first column, whose two titles are both empty.
NV_RESOURCESTRING(SColUtiHintDesactive, u"Permet de désactiver un utilisateur et ainsi lui interdire de se connecter");
NV_RESOURCESTRING(SColUtiCourtIdConnexion, u"Id. connexion");
NV_RESOURCESTRING(SColUtiIdConnexion, u"Identifiant de connexion");
NV_RESOURCESTRING(SColUtiNom, u"Nom");
NV_RESOURCESTRING(SColUtiPrenom, u"Prénom");
NV_RESOURCESTRING(SColUtiCourtCivilite, u"Civ.");
NV_RESOURCESTRING(SColUtiCivilite, u"Civilité");
NV_RESOURCESTRING(SColUtiCourtStatut, u"Statut");
NV_RESOURCESTRING(SColUtiStatut, u"Statut de l'utilisateur");
NV_RESOURCESTRING(SColUtiHintStatut,
                  u"Indique si l'utilisateur peut être superadministrateur ou Administrateur de base");
NV_RESOURCESTRING(SColUtiCourtMotDePasse, u"MdP");
NV_RESOURCESTRING(SColUtiMotDePasse, u"Mot de passe");
NV_RESOURCESTRING(SColUtiEmail, u"Email");
NV_RESOURCESTRING(SColUtiCourtIndicatifFixe, u"I. Fixe");
NV_RESOURCESTRING(SColUtiIndicatifFixe, u"Indicatif de téléphone fixe");
NV_RESOURCESTRING(SColUtiCourtTelFixe, u"Tél. Fixe");
NV_RESOURCESTRING(SColUtiTelFixe, u"Téléphone fixe");
NV_RESOURCESTRING(SColUtiCourtIndicatifPortable, u"I. Port");
NV_RESOURCESTRING(SColUtiIndicatifPortable, u"Indicatif de téléphone portable");
NV_RESOURCESTRING(SColUtiCourtTelPortable, u"Tél. port.");
NV_RESOURCESTRING(SColUtiTelPortable, u"Téléphone portable");
NV_RESOURCESTRING(SColUtiCourtLDAP, u"Ident. LDAP");
NV_RESOURCESTRING(SColUtiLDAP, u"Identifiant LDAP");
NV_RESOURCESTRING(SColUtiCourtCAS, u"Ident. CAS");
NV_RESOURCESTRING(SColUtiCAS, u"Identifiant CAS");
NV_RESOURCESTRING(SColUtiCourtWsFed, u"Ident. WsFed");
NV_RESOURCESTRING(SColUtiWsFed, u"Identifiant Ws-Federation");
NV_RESOURCESTRING(SColUtiCourtSaml, u"Ident. SAML");
NV_RESOURCESTRING(SColUtiSaml, u"Identifiant Saml");
NV_RESOURCESTRING(SColUtiFamilles, u"Familles");
NV_RESOURCESTRING(SColUtiCourtAdresse1, u"Adr.1");
NV_RESOURCESTRING(SColUtiAdresse1, u"Adresse1");
NV_RESOURCESTRING(SColUtiCourtAdresse2, u"Adr.2");
NV_RESOURCESTRING(SColUtiAdresse2, u"Adresse2");
NV_RESOURCESTRING(SColUtiCourtAdresse3, u"Adr.3");
NV_RESOURCESTRING(SColUtiAdresse3, u"Adresse3");
NV_RESOURCESTRING(SColUtiCourtAdresse4, u"Adr.4");
NV_RESOURCESTRING(SColUtiAdresse4, u"Adresse4");
NV_RESOURCESTRING(SColUtiCourtCodePostal, u"CP");
NV_RESOURCESTRING(SColUtiCodePostal, u"Code postal");
NV_RESOURCESTRING(SColUtiVille, u"Ville");
NV_RESOURCESTRING(SColUtiCourtRegion, u"Prov.");
NV_RESOURCESTRING(SColUtiRegion, u"Etat/Province/Région");
NV_RESOURCESTRING(SColUtiPays, u"Pays");

namespace {

// Holds pointers to the resources, not their texts: the text is loaded anew each time a title or
// hint is asked for.
struct TypeDescriptionColonneUtilisateurs {
  const char16_t* Cle;
  int32_t Largeur;
  const ResString* TitreCourt;
  const ResString* Titre;
  const ResString* Hint;
};

// Has to equal the number of enumerators from ColUtilisateurDesactive (0) to ColUtilisateurPays
// (24). With fewer rows than this count the table would still compile, but its last rows would
// hold null pointers.
constexpr int32_t kNombreColonnesUtilisateurs = 25;
constexpr int32_t kLargeurColonneFamille = 50;
// Serves twice: as the key of row 16, and as the prefix of the keys that carry a family number.
constexpr const char16_t* kCleColonneFamille = u"ColUtilisateurFamille";

// The rows must stay in the order of TypeColonneUtilisateurs, because column and index are
// converted into each other by a plain cast. A column added to the enumeration needs its row at
// the same place here.
const TypeDescriptionColonneUtilisateurs kColonnesUtilisateurs[kNombreColonnesUtilisateurs] = {
    {u"ColUtilisateurDesactive", 25, &SColUtiVide, &SColUtiVide, &SColUtiHintDesactive},
    {u"ColUtilisateurIdentifiantConnexion", 102, &SColUtiCourtIdConnexion, &SColUtiIdConnexion, &SColUtiIdConnexion},
    {u"ColUtilisateurNom", 100, &SColUtiNom, &SColUtiNom, &SColUtiVide},
    {u"ColUtilisateurPrenom", 80, &SColUtiPrenom, &SColUtiPrenom, &SColUtiVide},
    {u"ColUtilisateurCivilite", 30, &SColUtiCourtCivilite, &SColUtiCivilite, &SColUtiCivilite},
    {u"ColUtilisateurStatut", 35, &SColUtiCourtStatut, &SColUtiStatut, &SColUtiHintStatut},
    {u"ColUtilisateurMotDePasse", 85, &SColUtiCourtMotDePasse, &SColUtiMotDePasse, &SColUtiMotDePasse},
    {u"ColUtilisateurEmail", 100, &SColUtiEmail, &SColUtiEmail, &SColUtiVide},
    {u"ColUtilisateurIndicatifTelFixe", 30, &SColUtiCourtIndicatifFixe, &SColUtiIndicatifFixe,
     &SColUtiIndicatifFixe},
    {u"ColUtilisateurTelFixe", 80, &SColUtiCourtTelFixe, &SColUtiTelFixe, &SColUtiTelFixe},
    {u"ColUtilisateurIndicatifTelPortable", 30, &SColUtiCourtIndicatifPortable, &SColUtiIndicatifPortable,
     &SColUtiIndicatifPortable},
    {u"ColUtilisateurTelPortable", 80, &SColUtiCourtTelPortable, &SColUtiTelPortable, &SColUtiTelPortable},
    {u"ColUtilisateurIdentLDAP", 90, &SColUtiCourtLDAP, &SColUtiLDAP, &SColUtiLDAP},
    {u"ColUtilisateurIdentCAS", 90, &SColUtiCourtCAS, &SColUtiCAS, &SColUtiCAS},
    {u"ColUtilisateurIdentWsFed", 90, &SColUtiCourtWsFed, &SColUtiWsFed, &SColUtiWsFed},
    {u"ColUtilisateurIdentSaml", 90, &SColUtiCourtSaml, &SColUtiSaml, &SColUtiSaml},
    {kCleColonneFamille, 175, &SColUtiVide, &SColUtiFamilles, &SColUtiVide},
    {u"ColUtilisateurAdresse1", 250, &SColUtiCourtAdresse1, &SColUtiAdresse1, &SColUtiVide},
    {u"ColUtilisateurAdresse2", 250, &SColUtiCourtAdresse2, &SColUtiAdresse2, &SColUtiVide},
    {u"ColUtilisateurAdresse3", 250, &SColUtiCourtAdresse3, &SColUtiAdresse3, &SColUtiVide},
    {u"ColUtilisateurAdresse4", 250, &SColUtiCourtAdresse4, &SColUtiAdresse4, &SColUtiVide},
    {u"ColUtilisateurCodePostal", 40, &SColUtiCourtCodePostal, &SColUtiCodePostal, &SColUtiVide},
    {u"ColUtilisateurVilleAdresse", 175, &SColUtiVille, &SColUtiVille, &SColUtiVide},
    {u"ColUtilisateurRegion", 175, &SColUtiCourtRegion, &SColUtiRegion, &SColUtiVide},
    {u"ColUtilisateurPays", 175, &SColUtiPays, &SColUtiPays, &SColUtiVide},
};

// Null is the normal answer for a family column, not an error: 24 gives the country row, 25 and
// above give null.
const TypeDescriptionColonneUtilisateurs* DescriptionColonne(TypeColonneUtilisateurs AColonne) {
  const int32_t n = static_cast<int32_t>(AColonne);
  return n < kNombreColonnesUtilisateurs ? &kColonnesUtilisateurs[n] : nullptr;
}

// The pointer to member chooses which of the three texts is read, so the titles and the hint share
// one lookup and one fallback.
String TexteColonne(TypeColonneUtilisateurs AColonne, const ResString* TypeDescriptionColonneUtilisateurs::*ATexte) {
  const TypeDescriptionColonneUtilisateurs* d = DescriptionColonne(AColonne);
  // The inner part yields the row's resource pointer; the outer star turns it into the resource to
  // load.
  return d ? LoadResString(*(d->*ATexte)) : String();
}

}  // namespace

// The number of a family column is not put into a key here: beyond the table the result is just
// empty.
String ColonneUtilisateursVersCle(TypeColonneUtilisateurs AColonne) {
  const TypeDescriptionColonneUtilisateurs* d = DescriptionColonne(AColonne);
  return d ? String(d->Cle) : String();
}

void CleVersColonneUtilisateurs(StringView ACle, TypeColonneUtilisateurs& AColonne, int32_t& ANumeroFamille) {
  ANumeroFamille = 0;
  // The bare key "ColUtilisateurFamille" is found here, as row 16, and leaves with family number
  // 0.
  for (int32_t i = 0; i < kNombreColonnesUtilisateurs; ++i)
    if (ACle == kColonnesUtilisateurs[i].Cle) {
      AColonne = static_cast<TypeColonneUtilisateurs>(i);
      return;
    }
  // The table writes the town as "ColUtilisateurVilleAdresse"; this shorter key is only read.
  // Settings read with it and saved again therefore carry the longer key.
  if (ACle == u"ColUtilisateurVille") {
    AColonne = ColUtilisateurVille;
    return;
  }
  const StringView prefixe = kCleColonneFamille;
  // A key shorter than the prefix gives a shorter piece, which simply compares unequal and leaves
  // AColonne untouched.
  if (ACle.substr(0, prefixe.size()) != prefixe) return;
  AColonne = ColUtilisateurFamille;
  StringView reste = ACle.substr(prefixe.size());
  // "ColUtilisateurFamille12" is read by this first attempt, "ColUtilisateurFamille/12" by the
  // next one, which skips the slash; both give 12.
  if (EssayerTexteEnInt32(reste, ANumeroFamille)) return;
  if (!reste.empty() && reste[0] == u'/' && EssayerTexteEnInt32(reste.substr(1), ANumeroFamille)) return;
  // Clears whatever a failed attempt may have left. The column has already been set, so a key with
  // an unreadable ending still gives the families column, with number 0.
  ANumeroFamille = 0;
}

// The families column itself has a row and is 175 wide; only columns past the table get the family
// width.
int32_t LargeurParDefautColonneUtilisateurs(TypeColonneUtilisateurs AColonne) {
  const TypeDescriptionColonneUtilisateurs* d = DescriptionColonne(AColonne);
  return d ? d->Largeur : kLargeurColonneFamille;
}

// Also empty for the first column and for the families column, whose rows point to the empty text.
String TitreCourtColonneUtilisateurs(TypeColonneUtilisateurs AColonne) {
  return TexteColonne(AColonne, &TypeDescriptionColonneUtilisateurs::TitreCourt);
}

String TitreColonneUtilisateurs(TypeColonneUtilisateurs AColonne) {
  return TexteColonne(AColonne, &TypeDescriptionColonneUtilisateurs::Titre);
}

String HintColonneUtilisateurs(TypeColonneUtilisateurs AColonne) {
  return TexteColonne(AColonne, &TypeDescriptionColonneUtilisateurs::Hint);
}

// Tests two ranges of the enumeration, 8 to 11 and 17 to 24, so a column inserted inside either
// one becomes optional without a change here. Family columns lie above both and give false.
bool ColonneUtilisateursOptionnelle(TypeColonneUtilisateurs AColonne) {
  const int32_t n = static_cast<int32_t>(AColonne);
  return (n >= ColUtilisateurIndicatifTelFixe && n <= ColUtilisateurTelPortable) ||
         (n >= ColUtilisateurAdresse1 && n <= ColUtilisateurPays);
}

int32_t ColonneUtilisateursVersEntier(TypeColonneUtilisateurs AColonne) { return static_cast<int32_t>(AColonne); }

// Keeps the number modulo 256: 281 becomes 25, a family column, and 256 becomes 0, the first
// column. Values above 24 are accepted and get the fallbacks of the functions above.
TypeColonneUtilisateurs EntierVersColonneUtilisateurs(int32_t AEntier) {
  return static_cast<TypeColonneUtilisateurs>(static_cast<uint8_t>(AEntier));
}
