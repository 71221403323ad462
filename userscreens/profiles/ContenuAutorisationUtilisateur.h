// The rights tree of the usage-profiles screen: for the profiles selected on
// its left (one, or several of one kind) and one category of the catalogue
// (CatalogueDroitsProfils.h), the category's titles, rights and sub-rights
// with check boxes that say whether the selected profiles hold each right:
// checked, unchecked or mixed.
//
// Every change the user makes is written at once to every selected profile
// through the functional-rights manager, with the catalogue's dependency
// rules (a workgroup access always kept, a right's sub-rights cleared with
// it, a sub-right granting its right, the rows that write further flags),
// and the tree is rebuilt from what the base then holds: nothing is cached
// between calls, every state is read again from the stored flags. A write
// the controller did not take (refused, not answered in time, the
// controller lost) stops the change and is said to the person.
//
// Rows the acting user may not change are locked: every row of an
// Administration profile (but, for a super-administrator, the right to change
// users' passwords), every row of a profile with assignments for an ordinary
// administrator. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "selection/contents/ContenuSelecArbre.h"
#include "userbase/management/DroitsFonctionnels.h"
#include "userbase/management/GestionDroitsFonctionnelsAdmin.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userscreens/profiles/CatalogueDroitsProfils.h"

namespace forms {
class TGraphic;
}

// The rows' kinds (`GenreLigne`) and depths (`Indentation`).
inline constexpr TypeGenreLigne kGenreLigneTitreDroits = 1;
inline constexpr TypeGenreLigne kGenreLigneDroit = 2;
inline constexpr TypeGenreLigne kGenreLigneSousDroit = 3;

NV_RESOURCESTRING(SHintDroitSansConsultationEnseignants,
                  u"Vous ne pouvez autoriser ce droit sans autoriser la consultation des enseignants dans la "
                  u"catégorie Enseignants");
NV_RESOURCESTRING(SHintDroitEspaceSecretariat,
                  u"Cette autorisation est aussi valable pour une connexion à l'Espace Secrétariat");
NV_RESOURCESTRING(SHintDroitCreerCours,
                  u"Pour créer les cours placés à partir de la grille, il faut les droits de créer et de modifier "
                  u"les cours");
NV_RESOURCESTRING(SHintDroitSallesDansCours,
                  u"Un utilisateur ayant accès à une salle pourra toujours l'affecter à un cours dont l'accès n'est "
                  u"pas limité");
NV_RESOURCESTRING(SHintDroitMonoposte, u"Ce droit ne s'applique pas sur Tessaro Monoposte");

class TContenuAutorisationUtilisateur : public TContenuSelecBalaise {
  NV_CLASSE(TContenuAutorisationUtilisateur, TContenuSelecBalaise);

 public:
  TContenuAutorisationUtilisateur(RefPtr<IInformationApplication> AInformation, bool AEstSuperAdministrateur);

  // ---- Set-up by the screen (it then refills the list)
  // The information icon, the warning icon and the web-access icon; not owned.
  void DefinirImages(forms::TGraphic* AInfos, forms::TGraphic* AAttention, forms::TGraphic* AAccesWeb);
  // The profiles are group numbers of the base's profiles table; copied and kept in ascending order.
  void DefinirProfils(RefPtr<IGestionBaseUtilisateurs> ABase, RefPtr<IGestionDroitsFonctionnelsAdmin> ADroits,
                      const std::vector<uint32_t>& AProfils, bool AEstSuperAdministrateur);
  void DefinirCategorieAdministrateur(int32_t APosition);
  void DefinirCategorieModifiant(int32_t APosition);
  void DefinirCategorieConsultant(int32_t APosition);

  TypeUtilisateurCategorie GenreCategorie() const { return FGenre; }
  // The position in the current kind's order.
  int32_t PositionCategorie() const;
  const std::vector<uint32_t>& Profils() const { return FProfils; }

  // ---- The rights of the current category, read from the stored flags
  // Unchecked for a title and with no profile.
  TypeEtatCoche GetEtatCocheDroit(uint32_t AOrdinal);
  // The state of one flag over the selected profiles.
  TypeEtatCoche GetEtatCocheDrapeau(int32_t ADrapeau);
  TypeCliquabiliteLigne GetCliquabiliteDroit(uint32_t AOrdinal);
  // The row is shown (the country's rows).
  bool EstDroitVisible(uint32_t AOrdinal);

  // Applies the rows the user just checked, then those just unchecked, to
  // every selected profile; empties both and refills the list (not keeping
  // its selection). Answers False.
  bool SurChangementCoches(TListeSelec* AListe, std::vector<uint32_t>& ACochees, std::vector<uint32_t>& ADecochees);

  // ---- The tree's part
  void ConstruireLignes() override;
  // The row's caption (the catalogue's).
  String GetTexteChampLigne(uint32_t ANumero, const TypeContenuLigne& ALigne, int32_t AColonne) override;

  // ---- Overrides of the list's questions
  // The user's changes, after the list's own adjustment (a title's check
  // reaches its rights): see SurChangementCoches.
  bool AjusterCoches(TListeSelec* AListe, bool AAjout, bool AParCoches, std::vector<int32_t>& ACocheesUtilisateur,
                     std::vector<int32_t>& ADecocheesUtilisateur) override;
  // The category's title; empty out of range.
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  String ForcerHintContenu(TListeSelec* AListe, uint32_t ANumero, const TypeContenuLigne& AContenu,
                           int32_t AColonne, int32_t ARang, bool& AForcer) override;
  forms::TGraphic* GetImageCelluleContenu(TListeSelec* AListe, uint32_t ANumero, const TypeContenuLigne& AContenu,
                                          int32_t AColonne, int32_t ARang,
                                          TypeOptionsAffichageImageCellule& AOptions) override;
  bool GetOptionsAffichageCelluleContenu(TListeSelec* AListe, uint32_t ANumero, const TypeContenuLigne& AContenu,
                                         int32_t AColonne, int32_t ARang,
                                         TypeOptionsAffichageCellule& AOptions) override;
  // After the cell: the warning icon of "Créer des cours".
  void DessinerCelluleContenu(TListeSelec* AListe, uint32_t ANumero, const TypeContenuLigne& AContenu,
                              int32_t AColonne, int32_t ARang, const TypeOptionsAffichageCellule& AOptions,
                              forms::TCanvas* ACanvas, const forms::TRect& ARect) override;

  // ---- What the rules name (current kind and category)
  // A right also valid for a connection to the secretariat web space.
  bool EstDroitEspaceSecretariat(uint32_t AOrdinal) const;
  bool EstLigneCreerCours(uint32_t AOrdinal) const;
  bool EstLigneSallesDansCours(uint32_t AOrdinal) const;
  bool EstLigneConsultationAutreBase(uint32_t AOrdinal) const;
  // The teacher rows of "Décomptes et coûts horaires" of a Consultant profile.
  bool EstLigneHoraireEnseignantConsultant(uint32_t AOrdinal) const;

 private:
  // The selected profiles the profiles table still holds, in order.
  std::vector<uint32_t> ProfilsExistants();
  // False when the controller did not take a profile's write (the next
  // profiles are not written then).
  bool AppliquerLigne(uint32_t ANumero, bool AValeur);
  // A write the controller did not take, said to the person: "Le controleur
  // est désactivé" once it is lost, else the failed call's reason, both
  // under "Modification impossible !".
  void SignalerEcritureRefusee();
  // Changes one right of one profile's flags, with the dependency rules.
  void AppliquerDroit(TypeDroitsFonctionnels& ADroits, uint32_t AOrdinal, bool AValeur);
  bool EstGenreApplicationMonoposte() const;
  forms::TRect RectEcranCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) const;
  int32_t LargeurTexteEtSouligne(TListeSelec* AListe, forms::TCanvas* ACanvas, const TypeContenuLigne& AContenu) const;

  RefPtr<IInformationApplication> FInformation;
  TypeUtilisateurCategorie FGenre = TUC_Admin;
  int32_t FPositionAdministrateurModifiant = 0;
  int32_t FPositionConsultant = 0;
  RefPtr<IGestionDroitsFonctionnelsAdmin> FDroits;
  RefPtr<IGestionBaseUtilisateurs> FBase;
  std::vector<uint32_t> FProfils;
  forms::TGraphic* FImageInfos = nullptr;
  forms::TGraphic* FImageAttention = nullptr;
  forms::TGraphic* FImageAccesWeb = nullptr;
  bool FEstSuperAdministrateur = false;
  // While the user's changes are written and the list refilled.
  bool FApplicationEnCours = false;
  // While one row is applied: the selected profiles' flags before the change.
  const std::vector<TypeDroitsFonctionnels>* FInstantane = nullptr;
};
