#include "userscreens/InitialisationUserscreens.h"

#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "userscreens/loading/GestionASBaseUTI.h"
#include "userscreens/users/FicheListeUtilisateurs.h"
#include "userscreens/users/FicheTSUtilisateurs.h"

namespace {

// The loader registers itself among the entity's companions, which own it.
void CreerChargeurBaseUTI(TGestionServeurAdministreServiceWebTS* AEntite) { NewObject<TGestionASBaseUTI>(AEntite); }

}  // namespace

void InitialiserUserscreens() {
  EnregistrerFabriqueChargeurBaseUTIServiceWeb(&CreerChargeurBaseUTI);
  EnregistrerPageListeUtilisateurs();  // users: the users tab's list page
}

void FinaliserUserscreens() {
  EnregistrerFabriqueChargeurBaseUTIServiceWeb(nullptr);
  RetirerFabriquePageUtilisateurs(kPageListeUtilisateurs);
}
