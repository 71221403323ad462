#include "userscreens/InitialisationUserscreens.h"

#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "userscreens/loading/GestionASBaseUTI.h"
#include "userscreens/users/PagesOngletUtilisateurs.h"

namespace {

// The loader registers itself among the entity's companions, which own it.
void CreerChargeurBaseUTI(TGestionServeurAdministreServiceWebTS* AEntite) { NewObject<TGestionASBaseUTI>(AEntite); }

}  // namespace

void InitialiserUserscreens() {
  EnregistrerFabriqueChargeurBaseUTIServiceWeb(&CreerChargeurBaseUTI);
  EnregistrerPagesOngletUtilisateurs();  // users: the users tab's pages
}

void FinaliserUserscreens() {
  EnregistrerFabriqueChargeurBaseUTIServiceWeb(nullptr);
  RetirerPagesOngletUtilisateurs();
}
