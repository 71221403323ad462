/*
 * Adapts calls that carry a management object to console pop-ups that expect an access object.
 * Each adapter wraps its argument through Acces for that one call and passes on the answer, if
 * there is one; the registration at the end hands out the three adapters.
 */
#include "console/userbase/ChoixAttributsUtilisateursBU.h"

#include "console/userbase/AccesBaseUtilisateurs.h"
#include "console/userbase/ChoixFamillesBU.h"
#include "console/userbase/ChoixLieuxBU.h"
#include "console/userbase/FicheEditionFamillesBU.h"
#include "userbase/base/I_GestionBaseUtilisateurs.h"
#include "userbase/base/UTIBaseXi.h"
#include "userscreens/users/ChoixAttributsUtilisateurs.h"

namespace choix_attributs_utilisateurs_bu {

// The list's base, its remote services being those its base reaches.
RefPtr<IAccesBaseUtilisateurs> Acces(IGestionBaseUtilisateurs* AGestion) {
  RefPtr<IGestionBaseUtilisateurs> gestion(AGestion);
  return RefPtr<IAccesBaseUtilisateurs>(
      New<TAccesBaseUtilisateurs>(gestion, [gestion](const GUID& AGuid) -> RefPtr<IInterface> {
        // The base is looked up at each service request rather than once here, so a wrapper made
        // before the base is loaded works afterwards. The captured reference keeps the management
        // object alive as long as the function.
        TBaseXiUTI* base = gestion ? gestion->GetBase() : nullptr;
        if (!base) throw Exception(LoadResString(SBaseUtilisateursAbsente));
        return base->GetService(AGuid);
      }).get());
}

bool ChoisirLieu(IGestionBaseUtilisateurs* AGestion, TypeLieuUtilisateur ALieu, uint32_t& ANumero) {
  switch (ALieu) {
    case LU_Ville: return ChoisirVille(Acces(AGestion), ANumero);
    case LU_Region: return ChoisirRegion(Acces(AGestion), ANumero);
    case LU_Pays: return ChoisirPays(Acces(AGestion), ANumero);
  }
  // A value outside the three cases opens nothing and leaves ANumero as it was.
  return false;
}

bool ChoisirFamillesUtilisateurs(IGestionBaseUtilisateurs* AGestion, const std::vector<uint32_t>& AUtilisateurs,
                                 uint32_t AFamille, bool AAvecFamilles) {
  TypeEnsemble<uint32_t> elements;
  for (uint32_t numero : AUtilisateurs) elements.Add(numero);
  return ChoisirFamilles(Acces(AGestion), elements, GFBU_Utilisateur, AFamille, AAvecFamilles);
}

void EditerFamilles(IGestionBaseUtilisateurs* AGestion) { AfficherEditionFamilles(Acces(AGestion)); }

}  // namespace choix_attributs_utilisateurs_bu

void EnregistrerChoixAttributsUtilisateursBU() {
  // Plain function addresses without captured state: the base comes with each call, so one
  // registration serves them all.
  TChoixAttributsUtilisateurs choix;
  choix.ChoisirLieu = &choix_attributs_utilisateurs_bu::ChoisirLieu;
  choix.ChoisirFamilles = &choix_attributs_utilisateurs_bu::ChoisirFamillesUtilisateurs;
  choix.EditerFamilles = &choix_attributs_utilisateurs_bu::EditerFamilles;
  EnregistrerChoixAttributsUtilisateurs(choix);
}
