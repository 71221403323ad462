/*
 * Ties each item of the staff tree to a label and to one byte of the rights block. Labels, reads
 * and writes all go through one table indexed by the "Modif" item; the "Admin" functions first
 * convert their item and then call the "Modif" ones, so both trees share the same bytes.
 */
#include "userbase/vocabulary/TUAadminModifEnseignants.h"

#include "platform/core/ResString.h"

NV_RESOURCESTRING(SUAMEnsEnseignants, u"Enseignants");
NV_RESOURCESTRING(SUAMEnsCreer, u"Créer des enseignants");
NV_RESOURCESTRING(SUAMEnsModifier, u"Modifier des enseignants");
NV_RESOURCESTRING(SUAMEnsSupprimer, u"Supprimer des enseignants");
NV_RESOURCESTRING(SUAMEnsRazMdp, u"Réinitialiser les mots de passe des enseignants");
NV_RESOURCESTRING(SUAMEnsApportDepassable, u"Autoriser le dépassement de l'apport d'un professeur");
NV_RESOURCESTRING(SUAMEnsPersonnels, u"Personnels");
NV_RESOURCESTRING(SUAMEnsVoirPersonnel, u"Afficher l'onglet Personnels");

namespace {

struct TypeItemUAEns {
  const ResString* Libelle;
  int32_t Octet;
};

// Indexed by the ordinal of TypeUA_Modif_Ens, so the entries must keep the order of that
// enumeration. The bytes do not follow that order: TUAMEns_Ens_Modif, ordinal 2, uses byte 16, and
// TUAMEns_Ens_Suppr, ordinal 3, uses byte 15.
const TypeItemUAEns kItemsUAEns[] = {
    {&SUAMEnsEnseignants, kSansOctetDroit}, {&SUAMEnsCreer, 14},           {&SUAMEnsModifier, 16},
    {&SUAMEnsSupprimer, 15},                {&SUAMEnsRazMdp, 17},          {&SUAMEnsApportDepassable, 18},
    {&SUAMEnsPersonnels, kSansOctetDroit},  {&SUAMEnsVoirPersonnel, 19},
};

}  // namespace

// A cast would not do, because the ordinals part after the missing password reset:
// TUAAEns_Ens_ApportDepassable is 4, which in the "Modif" tree is the reset (byte 17), not item 5
// (byte 18).
TypeUA_Modif_Ens UAAdminVersModifEns(TypeUA_Admin_Ens AItem) {
  switch (AItem) {
    case TUAAEns__Ens_Enseignant: return TUAMEns__Ens_Enseignant;
    case TUAAEns_Ens_Creer: return TUAMEns_Ens_Creer;
    case TUAAEns_Ens_Modif: return TUAMEns_Ens_Modif;
    case TUAAEns_Ens_Suppr: return TUAMEns_Ens_Suppr;
    case TUAAEns_Ens_ApportDepassable: return TUAMEns_Ens_ApportDepassable;
    case TUAAEns__Ens_Personnel: return TUAMEns__Ens_Personnel;
    case TUAAEns_Ens_VoirGererPersonnel: return TUAMEns_Ens_VoirGererPersonnel;
    default: return TUAMEns__Ens_Enseignant;  // a value outside the tree: a heading, no byte
  }
}

// The bound keeps an ordinal past the last item from reading beyond the table; such an item
// behaves like a heading.
int32_t OctetUAModifEns(TypeUA_Modif_Ens AItem) {
  return AItem <= TUAMEns_Ens_VoirGererPersonnel ? kItemsUAEns[AItem].Octet : kSansOctetDroit;
}

String LibelleUAModifEns(TypeUA_Modif_Ens AItem) {
  return AItem <= TUAMEns_Ens_VoirGererPersonnel ? LoadResString(*kItemsUAEns[AItem].Libelle) : String();
}

String LibelleUAAdminEns(TypeUA_Admin_Ens AItem) { return LibelleUAModifEns(UAAdminVersModifEns(AItem)); }

void LireUAModifEns(TypeUA_Modif_Ens AItem, const TypeBlocDroitsAdministratifs& ABloc, bool& AValeur) {
  const int32_t octet = OctetUAModifEns(AItem);
  if (octet != kSansOctetDroit) AValeur = ABloc[static_cast<size_t>(octet)] != 0;
}

void LireUAAdminEns(TypeUA_Admin_Ens AItem, const TypeBlocDroitsAdministratifs& ABloc, bool& AValeur) {
  LireUAModifEns(UAAdminVersModifEns(AItem), ABloc, AValeur);
}

void EcrireUAModifEns(TypeUA_Modif_Ens AItem, TypeBlocDroitsAdministratifs& ABloc, bool AValeur) {
  const int32_t octet = OctetUAModifEns(AItem);
  // Without this test, -1 turned into a size_t would index far outside the 132 bytes.
  if (octet != kSansOctetDroit) ABloc[static_cast<size_t>(octet)] = AValeur ? 1 : 0;
}

void EcrireUAAdminEns(TypeUA_Admin_Ens AItem, TypeBlocDroitsAdministratifs& ABloc, bool AValeur) {
  EcrireUAModifEns(UAAdminVersModifEns(AItem), ABloc, AValeur);
}
