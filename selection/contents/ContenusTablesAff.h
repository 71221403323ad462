// The selection contents over the display tables of families, rubriques,
// remote servers and users: each owns its display table and refills it from
// its source at every fill of the list.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "selection/contents/ContenuSelecAff.h"
#include "selection/contents/TablesAffFamilles.h"
#include "selection/contents/TablesAffServeurs.h"
#include "selection/contents/TablesAffUtilisateurs.h"

NV_RESOURCESTRING(STitreColonneFamille, u"Famille");
NV_RESOURCESTRING(STitreColonneGenresFamille, u"Classe");
NV_RESOURCESTRING(STitreColonneRubrique, u"Rubrique");
NV_RESOURCESTRING(STitreColonneServeur, u"Serveur");
NV_RESOURCESTRING(STitreColonneNomDomaine, u"Adresse");
NV_RESOURCESTRING(STitreColonnePort, u"Port");
NV_RESOURCESTRING(STitreColonneDescription, u"Description");

// The families of the user base.
class TContenuFamillesBU : public TContenuSelecAff<TypeAffFamilleBU> {
  NV_CLASSE(TContenuFamillesBU, TContenuSelecAff<TypeAffFamilleBU>);

 public:
  explicit TContenuFamillesBU(TXiFamilleBU* AFamilles);

  TTableAffFamillesBU* Table() const { return static_cast<TTableAffFamillesBU*>(FTableAff); }
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  void RemplirTable(TListeSelec* AListe, bool AConserverSelection) override;
  // The family is created in the user base, then its row added.
  void AjouterContenu(const TypeAffFamilleBU& AContenu, uint32_t& ANumero) override;
  // A new name is written to the user base first.
  void EnregistrerEditionCellule(uint32_t ANumero, const TypeAffFamilleBU& AContenu, int32_t AColonne) override;

 private:
  TXiFamilleBU* FFamilles;
};

// The rubriques of the one family chosen.
class TContenuSousFamillesBU : public TContenuSelecAff<TypeAffSousFamilleBU> {
  NV_CLASSE(TContenuSousFamillesBU, TContenuSelecAff<TypeAffSousFamilleBU>);

 public:
  explicit TContenuSousFamillesBU(TXiSousFamilleBU* ASousFamilles);

  TTableAffSousFamillesBU* Table() const { return static_cast<TTableAffSousFamillesBU*>(FTableAff); }
  // The family whose rubriques the next fill shows (0: none).
  void SetFamille(uint32_t ANumeroFamille) { FNumeroFamille = ANumeroFamille; }
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  void RemplirTable(TListeSelec* AListe, bool AConserverSelection) override;
  // Refused (nothing added, number 0) while no family is chosen.
  void AjouterContenu(const TypeAffSousFamilleBU& AContenu, uint32_t& ANumero) override;
  void EnregistrerEditionCellule(uint32_t ANumero, const TypeAffSousFamilleBU& AContenu, int32_t AColonne) override;

 private:
  TXiSousFamilleBU* FSousFamilles;
  uint32_t FNumeroFamille = 0;
};

// The servers administered at a distance; the source reloads the table from
// the list of those servers.
class TContenuServeursADistance : public TContenuSelecAff<TypeAffServeurADistance> {
  NV_CLASSE(TContenuServeursADistance, TContenuSelecAff<TypeAffServeurADistance>);

 public:
  using TSourceServeurs = std::function<void(TTableAffServeurADistance&)>;
  explicit TContenuServeursADistance(TSourceServeurs ASource);

  TTableAffServeurADistance* Table() const { return static_cast<TTableAffServeurADistance*>(FTableAff); }
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  void RemplirTable(TListeSelec* AListe, bool AConserverSelection) override;

 private:
  TSourceServeurs FSource;
};

// The users of the user base, flat or grouped by the rubriques of a family.
class TContenuAffUtilisateurSelec : public TContenuSelecAff<TypeAffUtilisateur> {
  NV_CLASSE(TContenuAffUtilisateurSelec, TContenuSelecAff<TypeAffUtilisateur>);

 public:
  TContenuAffUtilisateurSelec(TXiUtilisateur* AUtilisateurs, TXiFamilleBU* AFamilles, TXiSousFamilleBU* ASousFamilles,
                         TXiRelationFamilleBU* ARelations, int32_t AColonneTri);

  TTableAffUtilisateurSelec* Table() const { return static_cast<TTableAffUtilisateurSelec*>(FTableAff); }
  // The grouping family of the next fill (0: flat).
  void SetFamilleGroupement(uint32_t ANumeroFamille) { FFamilleGroupement = ANumeroFamille; }
  // Refills the list with the grouping chosen, and checks every row of each
  // user checked before, in every section where the user stands.
  void Rafraichir(TListeSelec* AListe);

  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  void RemplirTable(TListeSelec* AListe, bool AConserverSelection) override;
  // The probe of a search in a column: the typed text in that column's field.
  TypeAffUtilisateur GetContenuRecherche(TListeSelec* AListe, const String& ATexte, int32_t AColonne) override;

 private:
  TXiFamilleBU* FFamilles;
  uint32_t FFamilleGroupement = 0;
};
