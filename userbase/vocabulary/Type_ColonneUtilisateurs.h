// The columns of the users list: each with the key under which the list's
// saved display settings name it, a default width (at 96 dots per inch), a
// short title, a title and a hint. Column numbers beyond 24 designate the
// columns of the families of the user base, saved under the key of the
// families column followed by "/" and the family number.
#pragma once

#include <cstdint>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

NV_ENUM(TypeColonneUtilisateurs, ColUtilisateurDesactive, ColUtilisateurIdentifiantConnexion, ColUtilisateurNom,
        ColUtilisateurPrenom, ColUtilisateurCivilite, ColUtilisateurStatut, ColUtilisateurMotDePasse,
        ColUtilisateurEmail, ColUtilisateurIndicatifTelFixe, ColUtilisateurTelFixe,
        ColUtilisateurIndicatifTelPortable, ColUtilisateurTelPortable, ColUtilisateurIdentLDAP,
        ColUtilisateurIdentCAS, ColUtilisateurIdentWsFed, ColUtilisateurIdentSaml, ColUtilisateurFamille,
        ColUtilisateurAdresse1, ColUtilisateurAdresse2, ColUtilisateurAdresse3, ColUtilisateurAdresse4,
        ColUtilisateurCodePostal, ColUtilisateurVille, ColUtilisateurRegion, ColUtilisateurPays);

// The key of a column; empty beyond column 24.
String ColonneUtilisateursVersCle(TypeColonneUtilisateurs AColonne);
// Sets the family number to 0, then the column from the key: a key of the
// table (compared exactly), "ColUtilisateurVille" for the town column, or
// "ColUtilisateurFamille" followed by a family number (directly or after a
// "/"), which gives the families column. A key that matches nothing leaves
// the column as it was.
void CleVersColonneUtilisateurs(StringView ACle, TypeColonneUtilisateurs& AColonne, int32_t& ANumeroFamille);
// 50 for the family columns.
int32_t LargeurParDefautColonneUtilisateurs(TypeColonneUtilisateurs AColonne);
// Empty for the family columns.
String TitreCourtColonneUtilisateurs(TypeColonneUtilisateurs AColonne);
String TitreColonneUtilisateurs(TypeColonneUtilisateurs AColonne);
String HintColonneUtilisateurs(TypeColonneUtilisateurs AColonne);
// The telephone and address columns, which the list defines apart.
bool ColonneUtilisateursOptionnelle(TypeColonneUtilisateurs AColonne);
int32_t ColonneUtilisateursVersEntier(TypeColonneUtilisateurs AColonne);
// The low byte of the number.
TypeColonneUtilisateurs EntierVersColonneUtilisateurs(int32_t AEntier);
