// The assignments of users to usage profiles on one data server: every
// profile (group) is a section row with the users assigned to it on that
// server below it. An administrator of the server adds users to a profile
// through a pop-up check list of candidates (a click on the profile row),
// moves a user to another profile by dragging it there, and withdraws users
// from their profile (the delete key or the screen's menu). Every change is a
// call of the controller's assignment service; the list then shows the base
// as the controller changed it. The acting user is the base session's.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "selection/contents/ContenuSelecArbre.h"
#include "selection/contents/ContenuSelecXi.h"

class TBaseXiUTI;
class TQuiUTI;
struct IGestionBaseUtilisateurs;
struct IServiceAffectationUtilisateur;

NV_RESOURCESTRING(SColonneIdentifiantConnexionAffectation, u"Identifiant de connexion");
NV_RESOURCESTRING(SColonneNomAffectation, u"Nom");
NV_RESOURCESTRING(SColonneIdConnexionCandidats, u"Id. de connexion");
NV_RESOURCESTRING(STitreCandidatsAffectation, u"Utilisateurs");
NV_RESOURCESTRING(SAdministrateurSeulementDansSonProfil,
                  u"Un administrateur ne peut affecter d'autres administrateurs que dans son propre profil "
                  u"d'utilisation.");
NV_RESOURCESTRING(SAffectationImpossible, u"Affectation impossible !");
NV_RESOURCESTRING(SPasDAdministrateurDisponible, u"Pas d'administrateur disponible.");
NV_RESOURCESTRING(SPasDUtilisateurDisponible, u"Pas d'utilisateur disponible.");
NV_RESOURCESTRING(SConfirmerRetraitDuProfil, u"Confirmez-vous le retrait des utilisateurs de leur profil ?");
NV_RESOURCESTRING(SRetraitDroitsInsuffisants, u"Vos droits sont insuffisants.");
NV_RESOURCESTRING(SRetraitSuppressionImpossible, u"Suppression impossible !");
NV_RESOURCESTRING(SAffectationsNonSupprimees, u"affectations n'ont pas pu être supprimées");
NV_RESOURCESTRING(SChangerDeProfil, u"Changer de profil");
NV_RESOURCESTRING(SAdministrationReserveeAuxAdministrateurs,
                  u"Un utilisateur doit être désigné comme administrateur (cf liste des utilisateurs) pour "
                  u"appartenir au profil d'utilisation \"Administration\"");

inline constexpr TypeGenreLigne kGenreLigneProfilAffectation = 1;
inline constexpr TypeGenreLigne kGenreLigneUtilisateurAffectation = 2;
inline constexpr int32_t kColonneLoginAffectation = 0;
inline constexpr int32_t kColonneNomUtilisateurAffectation = 1;
// The users' label: civility, name and preferred first name.
inline constexpr uint8_t kFormatLibelleAffectation = 5;
inline constexpr const char16_t* kImageAjoutAuProfil = u"+AjoutItem";

// The acting user of the base's session when he is a user of the base; none otherwise.
TQuiUTI* QuiDeLaBase(TBaseXiUTI* ABase);
// Whether the acting user may hand out that group on that data server
// (the session's server-management right; no right, no).
bool PeutAffecterGroupeSurServeur(TBaseXiUTI* ABase, uint32_t AServeurDonnees, uint32_t AGroupe);

class TContenuTS_AffectationsUtilisateurs : public TContenuSelecBalaise {
  NV_CLASSE(TContenuTS_AffectationsUtilisateurs, TContenuSelecBalaise);

 public:
  explicit TContenuTS_AffectationsUtilisateurs(RefPtr<IGestionBaseUtilisateurs> AGestionBase);

  void SetServeurDonnees(uint32_t AServeurDonnees) { FServeurDonnees = AServeurDonnees; }
  uint32_t ServeurDonnees() const { return FServeurDonnees; }
  // Computed at each fill.
  bool PeutAdministrer() const { return FPeutAdministrer; }
  int32_t ColonneTri() const { return FColonneTri; }
  TBaseXiUTI* Base() const;

  // The click on a profile row: the candidates' pop-up, then the list refilled.
  void AffecterAuProfil(TListeSelec* AListe, uint32_t AGroupe);
  // The drop of the selected users on the row ARangCible.
  void DeplacerVersLigne(TListeSelec* AListe, int32_t ARangCible);
  // Whether the dragged row may be dropped on the target row.
  bool AccepteDepot(int32_t ARangOrigine, int32_t ARangCible);

  // ---- The tree's part
  void ConstruireLignes() override;
  String GetTexteChampLigne(uint32_t ANumero, const TypeContenuLigne& ALigne, int32_t AColonne) override;

  // ---- Overrides
  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  void RemplirTable(TListeSelec* AListe, bool AConserverSelection) override;
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  forms::TGraphic* GetImageCelluleContenu(TListeSelec* AListe, uint32_t ANumero, const TypeContenuLigne& AContenu,
                                          int32_t AColonne, int32_t ARang,
                                          TypeOptionsAffichageImageCellule& AOptions) override;
  bool GetOptionsAffichageCelluleContenu(TListeSelec* AListe, uint32_t ANumero, const TypeContenuLigne& AContenu,
                                         int32_t AColonne, int32_t ARang,
                                         TypeOptionsAffichageCellule& AOptions) override;
  bool EstSelectionnableContenu(TListeSelec* AListe, uint32_t ANumero, const TypeContenuLigne& AContenu,
                                int32_t AColonne) override;
  void Trier(TListeSelec* AListe, int32_t AColonneTri1, int32_t AColonneTri2) override;
  void SurClicCellule(TListeSelec* AListe, int32_t ARang, int32_t AColonne, forms::TShiftState AShift,
                      const forms::TPoint& APoint) override;
  bool PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes, String& AMessage) override;
  // Withdraws the selected users (one's own row left out) after a question.
  bool Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes) override;
  bool PeutCommencerGlisser(TListeSelec* AListe, TObject* AArgGrille, const TypeCoordListeSelec& AOrigine) override;
  void SurInfosGlisser(TListeSelec* AListe, TDragControlNorvane* ADrag, int32_t AEtat,
                       const TypeCoordListeSelec& AOrigine, const TypeCoordListeSelec& ADestination) override;
  void SurDepot(TListeSelec* AListe, TDragControlNorvane* ADrag, TDropTargetInfo ACible,
                const TypeCoordListeSelec& AOrigine, const TypeCoordListeSelec& ADestination) override;

 private:
  RefPtr<IServiceAffectationUtilisateur> Service();
  uint32_t UtilisateurActeur();
  // The group a row stands for (a user row gives its profile).
  static uint32_t GroupeDeLigne(const TypeContenuLigne& ALigne);

  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  uint32_t FServeurDonnees = 0;
  bool FPeutAdministrer = false;
  int32_t FColonneTri = kColonneLoginAffectation;
};

// The candidates of a profile on a data server: the users that may belong
// to it, checked when they already do. The validation assigns the newly
// checked ones and withdraws the unchecked ones, one call each.
class TContenuSelecUtilisateurs : public TContenuSelecXi {
  NV_CLASSE(TContenuSelecUtilisateurs, TContenuSelecXi);

 public:
  TContenuSelecUtilisateurs(RefPtr<IGestionBaseUtilisateurs> AGestionBase, uint32_t AServeurDonnees,
                            uint32_t AGroupe, std::vector<uint32_t> ACandidats);

  String GetTexteArticle(uint32_t ANumero, int32_t AColonne) override;
  void GetNumerosArticles(std::vector<uint32_t>& ANumeros) override;
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  void Trier(TListeSelec* AListe, int32_t AColonneTri1, int32_t AColonneTri2) override;
  bool Valider(TListeSelec* AListe, const std::vector<int32_t>& ACocheesUtilisateur,
               const std::vector<int32_t>& ADecocheesUtilisateur) override;

 private:
  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  uint32_t FServeurDonnees;
  uint32_t FGroupe;
  int32_t FColonneTri = 0;
};

// The users that may be put in that profile on that data server.
std::vector<uint32_t> CandidatsAffectation(TBaseXiUTI* ABase, uint32_t AServeurDonnees, uint32_t AGroupe);
// The candidates' pop-up; true when it was validated.
bool ChoisirUtilisateursAAffecter(RefPtr<IGestionBaseUtilisateurs> AGestionBase, uint32_t AServeurDonnees,
                                  uint32_t AGroupe);
