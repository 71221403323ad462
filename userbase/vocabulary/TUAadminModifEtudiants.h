// The items of the administrative-change tree of students, organisations
// and parents: their labels and the byte of the rights block each one reads
// and writes. Headings (a double underscore in their name) have no byte.
// The "Admin" tree has the same items without the two password resets and
// is handled through the "Modif" item of the same name. Granting the entry
// of organisations and financing also grants their consultation.
#pragma once

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/vocabulary/BlocDroitsAdministratifs.h"

NV_ENUM(TypeUA_Modif_Etu, TUAMEtu__Etu, TUAMEtu_Etu_Creer, TUAMEtu_Etu_Modif, TUAMEtu_Etu_Suppr, TUAMEtu_Etu_Raz_mdp,
        TUAMEtu__Org, TUAMEtu_Fin_Consulter, TUAMEtu_Fin_Editer, TUAMEtu__Par, TUAMEtu_Par_Creer, TUAMEtu_Par_Modif,
        TUAMEtu_Par_Suppr, TUAMEtu_Par_Raz_mdp);
NV_ENUM(TypeUA_Admin_Etu, TUAAEtu__Etu, TUAAEtu_Etu_Creer, TUAAEtu_Etu_Modif, TUAAEtu_Etu_Suppr, TUAAEtu__Org,
        TUAAEtu_Fin_Consulter, TUAAEtu_Fin_Editer, TUAAEtu__Par, TUAAEtu_Par_Creer, TUAAEtu_Par_Modif,
        TUAAEtu_Par_Suppr);

TypeUA_Modif_Etu UAAdminVersModifEtu(TypeUA_Admin_Etu AItem);
// The byte of an item, kSansOctetDroit for a heading.
int32_t OctetUAModifEtu(TypeUA_Modif_Etu AItem);

String LibelleUAModifEtu(TypeUA_Modif_Etu AItem);
String LibelleUAAdminEtu(TypeUA_Admin_Etu AItem);
// A heading leaves AValeur as it is.
void LireUAModifEtu(TypeUA_Modif_Etu AItem, const TypeBlocDroitsAdministratifs& ABloc, bool& AValeur);
void LireUAAdminEtu(TypeUA_Admin_Etu AItem, const TypeBlocDroitsAdministratifs& ABloc, bool& AValeur);
// A heading writes nothing.
void EcrireUAModifEtu(TypeUA_Modif_Etu AItem, TypeBlocDroitsAdministratifs& ABloc, bool AValeur);
void EcrireUAAdminEtu(TypeUA_Admin_Etu AItem, TypeBlocDroitsAdministratifs& ABloc, bool AValeur);
