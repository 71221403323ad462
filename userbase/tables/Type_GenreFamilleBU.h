// What a family of the user base classifies: users, user groups, or both.
#pragma once

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

NV_ENUM(TypeGenreFamilleBU, GFBU_Utilisateur, GFBU_GroupeUtilisateurs);
NV_SET(TypeGenresFamillesBU, TypeGenreFamilleBU);

NV_RESOURCESTRING(SGenreFamilleUtilisateurs, u"Utilisateurs");
NV_RESOURCESTRING(SGenreFamilleProfils, u"Profils d'utilisation");

// "Utilisateurs", "Profils d'utilisation"; empty for another value.
String LibelleGenreFamille(TypeGenreFamilleBU AGenre);
// The texts of the members, in ascending text order, joined with ", ".
String LibelleGenresFamilles(TypeGenresFamillesBU AGenres);
