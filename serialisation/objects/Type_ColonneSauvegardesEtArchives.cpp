/*
 * Column names come from the enumeration's type information, so renaming an enumerator changes the
 * text returned; widths come from a switch with a default.
 */
#include "serialisation/objects/Type_ColonneSauvegardesEtArchives.h"

String TUtilitaireColonneSauvegardesEtArchives::NomColonne(TypeColonneSauvegardesEtArchives AColonne) {
  return TypeInfo<TypeColonneSauvegardesEtArchives>()->NomValeur(static_cast<int32_t>(AColonne));
}

int32_t TUtilitaireColonneSauvegardesEtArchives::LargeurParDefaut(TypeColonneSauvegardesEtArchives AColonne) {
  switch (AColonne) {
    case ColSA_Type: return 80;
    case ColSA_Date: return 120;
    default: return 70;
  }
}
