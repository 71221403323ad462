// The items of the administrative-change tree of staff: their labels and the
// byte of the rights block each one reads and writes. Headings (a double
// underscore in their name) have no byte. The "Admin" tree has the same
// items without the password reset and is handled through the "Modif" item
// of the same name.
#pragma once

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/vocabulary/BlocDroitsAdministratifs.h"

NV_ENUM(TypeUA_Modif_Ens, TUAMEns__Ens_Enseignant, TUAMEns_Ens_Creer, TUAMEns_Ens_Modif, TUAMEns_Ens_Suppr,
        TUAMEns_Ens_Raz_mdp, TUAMEns_Ens_ApportDepassable, TUAMEns__Ens_Personnel, TUAMEns_Ens_VoirGererPersonnel);
NV_ENUM(TypeUA_Admin_Ens, TUAAEns__Ens_Enseignant, TUAAEns_Ens_Creer, TUAAEns_Ens_Modif, TUAAEns_Ens_Suppr,
        TUAAEns_Ens_ApportDepassable, TUAAEns__Ens_Personnel, TUAAEns_Ens_VoirGererPersonnel);

TypeUA_Modif_Ens UAAdminVersModifEns(TypeUA_Admin_Ens AItem);
// The byte of an item, kSansOctetDroit for a heading.
int32_t OctetUAModifEns(TypeUA_Modif_Ens AItem);

String LibelleUAModifEns(TypeUA_Modif_Ens AItem);
String LibelleUAAdminEns(TypeUA_Admin_Ens AItem);
// A heading leaves AValeur as it is.
void LireUAModifEns(TypeUA_Modif_Ens AItem, const TypeBlocDroitsAdministratifs& ABloc, bool& AValeur);
void LireUAAdminEns(TypeUA_Admin_Ens AItem, const TypeBlocDroitsAdministratifs& ABloc, bool& AValeur);
// A heading writes nothing.
void EcrireUAModifEns(TypeUA_Modif_Ens AItem, TypeBlocDroitsAdministratifs& ABloc, bool AValeur);
void EcrireUAAdminEns(TypeUA_Admin_Ens AItem, TypeBlocDroitsAdministratifs& ABloc, bool AValeur);
