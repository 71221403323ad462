// The contents of the family editor's two lists: the families of a managed
// server's user base, and the rubriques of the one family chosen. They read the
// console's copy of the user base and change nothing in it: every creation,
// renaming and deletion is a call to the server's user-base services, after
// which the display table takes the record (creation, renaming) or is rebuilt
// from the copy (deletion).
#pragma once

#include <cstdint>
#include <vector>

#include "console/userbase/AccesBaseUtilisateurs.h"
#include "selection/contents/ContenusTablesAff.h"

NV_RESOURCESTRING(STitreColonneLibelleFamille, u"Libellé");
NV_RESOURCESTRING(STitreColonneGenresFamilleBU, u"Genres");
NV_RESOURCESTRING(STitreColonneRubriques, u"Rubriques");
NV_RESOURCESTRING(SConfirmerSuppressionSelection, u"Confirmez-vous la suppression de la sélection ?");
NV_RESOURCESTRING(SUneFamilleSur, u"1 famille sur");
NV_RESOURCESTRING(SFamillesSur, u"familles sur");
NV_RESOURCESTRING(SEstUtilisee, u"est utilisée");
NV_RESOURCESTRING(SSontUtilises, u"sont utilisés");
NV_RESOURCESTRING(SConfirmerSuppressionFamilleUtilisee,
                  u"Confirmez-vous sa suppression ainsi que celle de toutes les références à ses rubriques ?");
NV_RESOURCESTRING(SConfirmerSuppressionFamillesUtilisees,
                  u"Confirmez-vous leurs suppressions ainsi que celles de toutes les références à leurs rubriques ?");
NV_RESOURCESTRING(SRubriqueSelectionneeUtilisee, u"La rubrique sélectionnée est utilisée");
NV_RESOURCESTRING(SRubriquesSelectionneesUtilisees, u"Les rubriques sélectionnées sont utilisées");
NV_RESOURCESTRING(SRubriquesUtiliseesSur,
                  u"%d rubriques sur %d sont utilisées et ne peuvent pas être supprimées.");
NV_RESOURCESTRING(SConfirmerSuppressionAutresRubriques,
                  u"Confirmez vous la suppression des autres rubriques sélectionnées ?");
NV_RESOURCESTRING(STitreSuppressionImpossibleBU, u"Suppression impossible !");
NV_RESOURCESTRING(STitreCreationImpossibleBU, u"Création impossible !");
NV_RESOURCESTRING(STitreModificationImpossibleBU, u"Modification impossible !");
NV_RESOURCESTRING(SDonneeExisteDeja, u"Cette donnée existe déjà !");

// The longest family or rubrique name typed in place.
inline constexpr int32_t kLongueurMaxNomFamilleBU = 80;
// The action a list reports to TraiterException for its creation row.
inline constexpr int32_t kActionSelecNouvelleLigne = 2;

// The question asked before deleting families of which AUtilisees of ASelectionnees are used.
String QuestionSuppressionFamillesBU(int32_t AUtilisees, int32_t ASelectionnees);
// The question asked before deleting rubriques of which AUtilisees of ASelectionnees are used
// (some are free).
String QuestionSuppressionSousFamillesBU(int32_t AUtilisees, int32_t ASelectionnees);
// Whether an exception of a remote creation or modification is the server's refusal.
bool EstRefusServeurBU(const Exception& AException);

class TContenuEditionFamillesBU : public TContenuFamillesBU {
  NV_CLASSE(TContenuEditionFamillesBU, TContenuFamillesBU);

 public:
  explicit TContenuEditionFamillesBU(RefPtr<IAccesBaseUtilisateurs> AAcces);

  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  void AjouterContenu(const TypeAffFamilleBU& AContenu, uint32_t& ANumero) override;
  void EnregistrerEditionCellule(uint32_t ANumero, const TypeAffFamilleBU& AContenu, int32_t AColonne) override;
  bool EditerContenu(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ARang,
                     TypeAffFamilleBU& AContenu) override;
  bool PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes, String& AMessage) override;
  bool Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes) override;
  bool TraiterException(int32_t AGenreAction, const Exception& AException) override;

  // The user-base numbers of the families at these rows.
  std::vector<uint32_t> FamillesDeLignes(const std::vector<int32_t>& ALignes);

 private:
  RefPtr<IAccesBaseUtilisateurs> FAcces;
};

class TContenuEditionSousFamillesBU : public TContenuSousFamillesBU {
  NV_CLASSE(TContenuEditionSousFamillesBU, TContenuSousFamillesBU);

 public:
  explicit TContenuEditionSousFamillesBU(RefPtr<IAccesBaseUtilisateurs> AAcces);

  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  void AjouterContenu(const TypeAffSousFamilleBU& AContenu, uint32_t& ANumero) override;
  void EnregistrerEditionCellule(uint32_t ANumero, const TypeAffSousFamilleBU& AContenu, int32_t AColonne) override;
  bool EditerContenu(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ARang,
                     TypeAffSousFamilleBU& AContenu) override;
  bool PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes, String& AMessage) override;
  bool Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes) override;
  bool TraiterException(int32_t AGenreAction, const Exception& AException) override;

  std::vector<uint32_t> SousFamillesDeLignes(const std::vector<int32_t>& ALignes);

 private:
  RefPtr<IAccesBaseUtilisateurs> FAcces;
};
