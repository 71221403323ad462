// The pop-up in which the user-base screens attach a set of users, or of
// usage profiles, to the rubriques of their families: the families of that
// kind (or one of them) with their rubriques below, each rubrique checked when
// every element is attached to it, mixed when some are. Validating sends the
// differences to the server's relation service; the console's copy is only
// read. Its creation row opens the family editor.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "console/userbase/AccesBaseUtilisateurs.h"
#include "foundation/containers/GenericsEnsemble.h"
#include "selection/contents/ContenuSelecArbre.h"
#include "userbase/tables/Type_GenreFamilleBU.h"

NV_RESOURCESTRING(SChoixFamillesUtilisateurs, u"Familles d'utilisateurs");
NV_RESOURCESTRING(SChoixFamillesProfils, u"Familles de profils d'utilisation");

// The two kinds of rows.
inline constexpr TypeGenreLigne kGenreLigneFamilleBU = 1;
inline constexpr TypeGenreLigne kGenreLigneRubriqueBU = 2;

class TContenuSelecCP_Familles : public TContenuSelecBalaise {
  NV_CLASSE(TContenuSelecCP_Familles, TContenuSelecBalaise);

 public:
  // AFamille 0: every family of the elements' kind. AAvecFamilles: a row per
  // family (every family of the kind) with its rubriques below it.
  TContenuSelecCP_Familles(RefPtr<IAccesBaseUtilisateurs> AAcces, const TypeEnsemble<uint32_t>& AElements,
                           TypeGenreFamilleBU AGenre, uint32_t AFamille, bool AAvecFamilles);

  // The pop-up's title.
  String Titre();
  // The families shown, in the family table's order.
  std::vector<uint32_t> FamillesAffichees();
  // Checked when every element is attached to the rubrique, mixed when some are.
  TypeEtatCoche EtatInitialRubrique(uint32_t AFamille, uint32_t ARubrique);
  // The check each rubrique row shows now, by rubrique number.
  std::map<uint32_t, TypeEtatCoche> EtatsRubriques(TListeSelec* AListe);

  // ---- The tree's part
  void ConstruireLignes() override;
  String GetTexteChampLigne(uint32_t ANumero, const TypeContenuLigne& ALigne, int32_t AColonne) override;

  // ---- Overrides
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  bool GetOptionsAffichageCelluleContenu(TListeSelec* AListe, uint32_t ANumero, const TypeContenuLigne& AContenu,
                                         int32_t AColonne, int32_t ARang,
                                         TypeOptionsAffichageCellule& AOptions) override;
  // The creation row adds nothing: it opens the family editor, then the rows are rebuilt.
  void SurEtatValidationCreation(TListeSelec* AListe, TypeEtatValidation AEtat) override;
  // Sends the differences and always accepts.
  bool Valider(TListeSelec* AListe, const std::vector<int32_t>& ACocheesUtilisateur,
               const std::vector<int32_t>& ADecocheesUtilisateur) override;

 private:
  String NomFamille(uint32_t AFamille);

  RefPtr<IAccesBaseUtilisateurs> FAcces;
  TypeEnsemble<uint32_t> FElements;
  TypeGenreFamilleBU FGenre;
  uint32_t FFamille;
  bool FAvecFamilles;
};

// Shows the pop-up for those elements of that kind; True when the user validated it.
// Raises, showing nothing, when the server's user base is not available.
bool ChoisirFamilles(RefPtr<IAccesBaseUtilisateurs> AAcces, const TypeEnsemble<uint32_t>& AElements,
                     TypeGenreFamilleBU AGenre, uint32_t AFamille, bool AAvecFamilles);
