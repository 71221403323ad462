/*
 * Does for the student tree, which also covers funding bodies and parents, what its staff
 * counterpart does: one table gives each item its label and its byte, and the "Admin" functions
 * convert their item before using the "Modif" ones. Reading is a plain byte test, but writing has
 * one dependency between items: granting the editing of funding also grants its consultation.
 */
#include "userbase/vocabulary/TUAadminModifEtudiants.h"

#include "platform/core/ResString.h"

NV_RESOURCESTRING(SUAMEtuEtudiants, u"Étudiants");
NV_RESOURCESTRING(SUAMEtuCreer, u"Créer des étudiants");
NV_RESOURCESTRING(SUAMEtuModifier, u"Modifier des étudiants");
NV_RESOURCESTRING(SUAMEtuSupprimer, u"Supprimer des étudiants");
NV_RESOURCESTRING(SUAMEtuRazMdp, u"Réinitialiser les mots de passe des étudiants");
NV_RESOURCESTRING(SUAMEtuOrganismes, u"Organismes et financements");
NV_RESOURCESTRING(SUAMEtuFinConsulter, u"Consulter les organismes et les financements");
NV_RESOURCESTRING(SUAMEtuFinEditer, u"Saisir les organismes et financements");
NV_RESOURCESTRING(SUAMEtuParents, u"Parents");
NV_RESOURCESTRING(SUAMEtuParCreer, u"Créer des parents");
NV_RESOURCESTRING(SUAMEtuParModifier, u"Modifier des parents");
NV_RESOURCESTRING(SUAMEtuParSupprimer, u"Supprimer des parents");
NV_RESOURCESTRING(SUAMEtuParRazMdp, u"Réinitialiser les mots de passe des parents");

namespace {

struct TypeItemUAEtu {
  const ResString* Libelle;
  int32_t Octet;
};

// The position of an entry is the ordinal of its TypeUA_Modif_Etu item, so an item added to the
// enumeration needs its entry at the same place. Bytes are scattered over the block: students use
// 26 to 29, parents 61 to 64, funding 103 and 104.
const TypeItemUAEtu kItemsUAEtu[] = {
    {&SUAMEtuEtudiants, kSansOctetDroit},  {&SUAMEtuCreer, 26},        {&SUAMEtuModifier, 28},
    {&SUAMEtuSupprimer, 27},               {&SUAMEtuRazMdp, 29},       {&SUAMEtuOrganismes, kSansOctetDroit},
    {&SUAMEtuFinConsulter, 103},           {&SUAMEtuFinEditer, 104},   {&SUAMEtuParents, kSansOctetDroit},
    {&SUAMEtuParCreer, 61},                {&SUAMEtuParModifier, 63},  {&SUAMEtuParSupprimer, 62},
    {&SUAMEtuParRazMdp, 64},
};

}  // namespace

// Converts by name, since the "Modif" tree has password reset items with no case here, and equal
// ordinals need not mean the same item.
TypeUA_Modif_Etu UAAdminVersModifEtu(TypeUA_Admin_Etu AItem) {
  switch (AItem) {
    case TUAAEtu__Etu: return TUAMEtu__Etu;
    case TUAAEtu_Etu_Creer: return TUAMEtu_Etu_Creer;
    case TUAAEtu_Etu_Modif: return TUAMEtu_Etu_Modif;
    case TUAAEtu_Etu_Suppr: return TUAMEtu_Etu_Suppr;
    case TUAAEtu__Org: return TUAMEtu__Org;
    case TUAAEtu_Fin_Consulter: return TUAMEtu_Fin_Consulter;
    case TUAAEtu_Fin_Editer: return TUAMEtu_Fin_Editer;
    case TUAAEtu__Par: return TUAMEtu__Par;
    case TUAAEtu_Par_Creer: return TUAMEtu_Par_Creer;
    case TUAAEtu_Par_Modif: return TUAMEtu_Par_Modif;
    case TUAAEtu_Par_Suppr: return TUAMEtu_Par_Suppr;
    default: return TUAMEtu__Etu;  // a value outside the tree: a heading, no byte
  }
}

// An ordinal past the last item gets no byte, so reads leave the caller's value alone and writes
// do nothing.
int32_t OctetUAModifEtu(TypeUA_Modif_Etu AItem) {
  return AItem <= TUAMEtu_Par_Raz_mdp ? kItemsUAEtu[AItem].Octet : kSansOctetDroit;
}

String LibelleUAModifEtu(TypeUA_Modif_Etu AItem) {
  return AItem <= TUAMEtu_Par_Raz_mdp ? LoadResString(*kItemsUAEtu[AItem].Libelle) : String();
}

String LibelleUAAdminEtu(TypeUA_Admin_Etu AItem) { return LibelleUAModifEtu(UAAdminVersModifEtu(AItem)); }

void LireUAModifEtu(TypeUA_Modif_Etu AItem, const TypeBlocDroitsAdministratifs& ABloc, bool& AValeur) {
  const int32_t octet = OctetUAModifEtu(AItem);
  // Any nonzero byte counts as granted, although writing stores only 0 or 1.
  if (octet != kSansOctetDroit) AValeur = ABloc[static_cast<size_t>(octet)] != 0;
}

void LireUAAdminEtu(TypeUA_Admin_Etu AItem, const TypeBlocDroitsAdministratifs& ABloc, bool& AValeur) {
  LireUAModifEtu(UAAdminVersModifEtu(AItem), ABloc, AValeur);
}

void EcrireUAModifEtu(TypeUA_Modif_Etu AItem, TypeBlocDroitsAdministratifs& ABloc, bool AValeur) {
  const int32_t octet = OctetUAModifEtu(AItem);
  // Leaves before the block is indexed, as a heading's -1 is no valid position.
  if (octet == kSansOctetDroit) return;
  ABloc[static_cast<size_t>(octet)] = AValeur ? 1 : 0;
  // Editing implies consulting: granting TUAMEtu_Fin_Editer sets byte 104 and then byte 103.
  // Withdrawing it clears 104 only, so consultation stays as it was.
  if (AItem == TUAMEtu_Fin_Editer && AValeur) ABloc[static_cast<size_t>(OctetUAModifEtu(TUAMEtu_Fin_Consulter))] = 1;
}

void EcrireUAAdminEtu(TypeUA_Admin_Etu AItem, TypeBlocDroitsAdministratifs& ABloc, bool AValeur) {
  EcrireUAModifEtu(UAAdminVersModifEtu(AItem), ABloc, AValeur);
}
