/*
 * Ties the users tab's page numbers to the functions that build the pages. Nothing is built at
 * registration: each maker runs later, with the context of the tab that asks. Removal goes through
 * the same three numbers, so a page added to one function belongs in the other too.
 */
#include "userscreens/users/PagesOngletUtilisateurs.h"

#include "userscreens/profiles/FicheListesAffectationUtilisateurs.h"
#include "userscreens/profiles/FicheProfilsUtilisateurs.h"
#include "userscreens/users/FicheListeUtilisateurs.h"
#include "userscreens/users/FicheTSUtilisateurs.h"

void EnregistrerPagesOngletUtilisateurs() {
  EnregistrerPageListeUtilisateurs();
  EnregistrerFabriquePageUtilisateurs(kPageProfils, [](forms::TComponent* AOwner, const TypeContextePageUtilisateurs& c)
                                                        -> forms::TControl* {
    // The lambda captures nothing; what the page needs comes from the context, and the page
    // receives references of its own.
    return new TFicheProfilsUtilisateurs(AOwner, RefPtr<IGestionBaseUtilisateurs>(c.GestionBase),
                                         RefPtr<IGestionDroitsFonctionnelsAdmin>(c.DroitsFonctionnels),
                                         RefPtr<IInformationApplication>(c.InformationApplication));
  });
  // The data-server number is the assignments page's fixed data server.
  EnregistrerFabriquePageUtilisateurs(
      kPageAffectations,
      [](forms::TComponent* AOwner, const TypeContextePageUtilisateurs& c) -> forms::TControl* {
        // This page takes no functional rights, but needs the data server's number.
        return new TFicheListesAffectationUtilisateurs(AOwner, RefPtr<IGestionBaseUtilisateurs>(c.GestionBase),
                                                       RefPtr<IInformationApplication>(c.InformationApplication),
                                                       c.NumeroServeurDonnees);
      });
}

void RetirerPagesOngletUtilisateurs() {
  for (uint8_t page : {kPageListeUtilisateurs, kPageProfils, kPageAffectations}) RetirerFabriquePageUtilisateurs(page);
}
