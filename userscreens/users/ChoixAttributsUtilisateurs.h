// The pop-ups in which the users list chooses a user's town, region or
// country and assigns users to families, and the families editor its
// headers open, belong to the console, above this library: the console
// registers them at start-up. Until then those cells and actions change
// nothing, and the headers offer no families editor.
#pragma once

#include <cstdint>
#include <vector>

struct IGestionBaseUtilisateurs;

enum TypeLieuUtilisateur { LU_Ville, LU_Region, LU_Pays };

struct TChoixAttributsUtilisateurs {
  // True when validated; ANumero then holds the chosen entry (0: none).
  // Cancelled: ANumero unchanged.
  bool (*ChoisirLieu)(IGestionBaseUtilisateurs* AGestion, TypeLieuUtilisateur ALieu, uint32_t& ANumero) = nullptr;
  // The families of kind users for those users, opened on AFamille, every
  // family shown when AAvecFamilles. The pop-up changes the memberships
  // itself; True when validated.
  bool (*ChoisirFamilles)(IGestionBaseUtilisateurs* AGestion, const std::vector<uint32_t>& AUtilisateurs,
                          uint32_t AFamille, bool AAvecFamilles) = nullptr;
  // The families editor of the base (creates, renames and deletes families
  // and sub-families), shown modally.
  void (*EditerFamilles)(IGestionBaseUtilisateurs* AGestion) = nullptr;
};

// An empty value (nullptr members) takes the choosers away.
void EnregistrerChoixAttributsUtilisateurs(const TChoixAttributsUtilisateurs& AChoix);
const TChoixAttributsUtilisateurs& ChoixAttributsUtilisateurs();
