// Assignment models: a named copy, kept by the controller, of which user is
// in which profile on a data server. The assignments screen saves those of
// the data server shown as a new model, or applies a model to it (its
// assignments replaced). Models are chosen in a pop-up tree of models,
// profiles and users, where they can be deleted too.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "selection/contents/ContenuSelecArbre.h"

class TBaseXiUTI;
struct IGestionBaseUtilisateurs;

NV_RESOURCESTRING(STitreColonneModeles, u"Modèles");
NV_RESOURCESTRING(SConfirmerSuppressionModele, u"Confirmez vous la suppression de ce modèle ?");
NV_RESOURCESTRING(SSuppressionModeleImpossible, u"Suppression impossible !");
NV_RESOURCESTRING(SErreurSuppressionModele, u"Une erreur est survenue lors de la suppression de ce modèle");
NV_RESOURCESTRING(STitreChoixModeleAffectation, u"Sélectionnez le modèle à appliquer");
NV_RESOURCESTRING(SConfirmerApplicationModele,
                  u"Les affectations existantes seront remplacées par les affectations du modèle. Confirmez-vous "
                  u"cette modification ?");
NV_RESOURCESTRING(SApplicationModeleImpossible, u"Impossible d'appliquer ce modèle.");
NV_RESOURCESTRING(SCreationModeleImpossible, u"Création impossible !");
NV_RESOURCESTRING(SCaptionCreerModele, u"Créer un modèle");
NV_RESOURCESTRING(SLibelleNomModele, u"Nom :");
NV_RESOURCESTRING(SNomModeleParDefaut, u"Modèle");
NV_RESOURCESTRING(SModeleExisteDeja, u"Un modèle de ce nom existe déjà");

inline constexpr TypeGenreLigne kGenreLigneModele = 1;
inline constexpr TypeGenreLigne kGenreLigneProfilModele = 2;
inline constexpr TypeGenreLigne kGenreLigneUtilisateurModele = 3;
inline constexpr int32_t kLongueurNomModele = 255;

class TContenuSelecModeleUtilisateur : public TContenuSelecBalaise {
  NV_CLASSE(TContenuSelecModeleUtilisateur, TContenuSelecBalaise);

 public:
  explicit TContenuSelecModeleUtilisateur(TBaseXiUTI* ABase);

  // The model of the first selected model row, 0 when none.
  uint32_t ModeleSelectionne(TListeSelec* AListe);

  void ConstruireLignes() override;
  String GetTexteChampLigne(uint32_t ANumero, const TypeContenuLigne& ALigne, int32_t AColonne) override;
  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  bool GetOptionsAffichageCelluleContenu(TListeSelec* AListe, uint32_t ANumero, const TypeContenuLigne& AContenu,
                                         int32_t AColonne, int32_t ARang,
                                         TypeOptionsAffichageCellule& AOptions) override;
  bool EstSelectionnableContenu(TListeSelec* AListe, uint32_t ANumero, const TypeContenuLigne& AContenu,
                                int32_t AColonne) override;
  // Deletes the selected models one by one after one question; a failure stops there.
  bool Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes) override;

 private:
  TBaseXiUTI* FBase;
};

// The models' pop-up; true when a model row was validated (AModele 0 when none was selected).
bool ChoisirModeleAffectation(uint32_t& AModele, TBaseXiUTI* ABase);
// Chooses a model, asks, and applies it to the data server; true when the controller applied it.
bool AppliquerModeleAffectation(TBaseXiUTI* ABase, uint32_t AServeurDonnees);
// Asks a name and saves the data server's assignments as a model; true when the controller made it.
bool EnregistrerModeleAffectation(TBaseXiUTI* ABase, uint32_t AServeurDonnees);
