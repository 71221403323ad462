// The page "Profils d'utilisation" of the users tab: the usage profiles of the
// controller's user base with their kind on the left; for the selected
// profiles (of one kind), a category list, the rights tree of the chosen
// category and the automatic-disconnection settings on the right. Every
// change is a call to the controller's user-group service; the screen then
// reads the local copy of the base again. At least one Administration
// profile is kept at all times.
#pragma once

#include <cstdint>
#include <vector>

#include "application/services/ServiceNorvaneActualisation.h"
#include "controls/edits/I_Saisies.h"
#include "controls/panels/NVFrame.h"
#include "foundation/containers/GenericsEnsemble.h"
#include "grid/core/TypesListeNorvane.h"
#include "platform/core/ResString.h"
#include "userbase/types/Type_GenreAutorisation.h"
#include "userbase/types/Type_GenreClientMetier.h"
#include "userscreens/profiles/CatalogueDroitsProfils.h"
#include "userscreens/profiles/ChoixProfils.h"

// Declares the frame that edits usage profiles, together with the French texts it displays.
// Control comes in through grid, check box, edit and menu handlers, which work against the user
// base through the three service references given at construction. The selection is kept as a set
// of profile identifiers, apart from the grid, whose rows follow name order. Two lookups convert
// between rows and identifiers, and private checks on base, rights and profile support the
// handlers. Texts with %d need integer arguments in the order of their placeholders.
class TBaseXiUTI;
class TContenuAutorisationUtilisateur;
class TListeSelec;
class TNVCheckBox;
class TNVGroupBox;
class TNVLabel;
class TNVPanelEdit;
class TNVPanelTitre;
class TNVPngImage;
class TNVSkinListe;
class TNVSkinPanel;
class TNVSplitter;
struct IGestionBaseUtilisateurs;
struct IGestionDroitsFonctionnelsAdmin;
struct IInformationApplication;
struct TypeGroupeUtilisateurs;
namespace forms {
class TPopupMenu;
}  // namespace forms

NV_RESOURCESTRING(SProfilsUtilisation, u"Profils d'utilisation");
NV_RESOURCESTRING(SAutorisationsProfilModification, u"Autorisations de profil de modification");
NV_RESOURCESTRING(SAutorisationsDuProfil, u"Autorisations du profil");
NV_RESOURCESTRING(SProfilsUtilisationSelectionnes, u"profils d'utilisation sélectionnés");
NV_RESOURCESTRING(SProfilType, u"Type");
NV_RESOURCESTRING(SProfilAdministrateur, u"Administrateur");
NV_RESOURCESTRING(SProfilModifiant, u"Modifiant");
NV_RESOURCESTRING(SProfilConsultant, u"Consultant");
NV_RESOURCESTRING(SProfilAdm, u"Adm.");
NV_RESOURCESTRING(SProfilMod, u"Mod.");
NV_RESOURCESTRING(SProfilCons, u"Cons.");
NV_RESOURCESTRING(SProfilNom, u"Nom");
NV_RESOURCESTRING(SProfilNouveau, u"Nouveau");
NV_RESOURCESTRING(SProfilCreer, u"Créer un profil");
NV_RESOURCESTRING(SDeconnexionAutomatique, u"Déconnexion automatique");
// Takes one integer, a number of minutes: with 15 the text ends in "supérieure à 15 mn.".
NV_RESOURCESTRING(SDeconnecterProfilInactivite,
                  u"Déconnecter les utilisateurs de ce profil en cas d'inactivité supérieure à %d mn.");
// Changing several profiles at once requires them to share one kind, since the rights tree and its
// categories are shown for a single kind.
NV_RESOURCESTRING(SProfilsTypesDifferents,
                  u"Les profils d'utilisation n'étant pas du même type, ils ne peuvent pas être modifiés en "
                  u"multisélection");
// The doubled \r\n leaves a blank line between the heading and the reason within a single message
// text.
NV_RESOURCESTRING(SProfilCreationImpossible, u"Création impossible\r\n\r\nCe profil d'autorisation existe déjà");
NV_RESOURCESTRING(SProfilModificationImpossible, u"Modification impossible !");
NV_RESOURCESTRING(SProfilAuMoinsUnAdministration, u"Il est obligatoire d'avoir au moins un profil \"Administration\".");
// Refuses a change of kind, not a deletion: a profile must be emptied of its users before it
// becomes "Administration".
NV_RESOURCESTRING(SProfilEnleverUtilisateurs,
                  u"Vous devez enlever les utilisateurs du profil avant de le transformer en \"Administration\"");
// Covers both changing and deleting, and concerns users assigned for at least one planning, unlike
// the two texts further down that merely report assigned users.
NV_RESOURCESTRING(SProfilAvecAffectations,
                  u"Impossible de modifier ou de supprimer un profil d'utilisation dans lequel sont affectés des "
                  u"utilisateurs pour au moins un planning !");
// Worded for deletion, while the next text states the same rule in general terms. Both express the
// requirement that one "Administration" profile remains.
NV_RESOURCESTRING(SProfilDernierAdministration,
                  u"Il est impossible de supprimer le dernier profil d'utilisation \"Administration\".");
NV_RESOURCESTRING(SProfilToujoursUnAdministration,
                  u"Il doit toujours y avoir au moins un profil d'utilisation \"Administration\".");
NV_RESOURCESTRING(SProfilConfirmerSuppression, u"Confirmez-vous cette suppression ?");
// Wording for a single selected profile; the next text is its counterpart for several and adds the
// counts.
NV_RESOURCESTRING(SProfilUtilisateursAffectes,
                  u"Des utilisateurs sont affectés dans le profil d'utilisation sélectionné.");
// The affected count comes first and the selected count second: 2 and 5 give "dans 2/5 profils".
// Swapping the arguments would still format but would reverse the meaning.
NV_RESOURCESTRING(SProfilsUtilisateursAffectes,
                  u"Des utilisateurs sont affectés dans %d/%d profils d'utilisation sélectionnés.");
NV_RESOURCESTRING(SProfilConfirmerDuplication, u"Confirmez-vous la duplication de la sélection ?");
NV_RESOURCESTRING(SProfilToutSelectionner, u"Tout sélectionner");
NV_RESOURCESTRING(SProfilDupliquer, u"Dupliquer");
NV_RESOURCESTRING(SProfilTransformer, u"Transformer ...");
NV_RESOURCESTRING(SProfilSupprimerSelection, u"Supprimer la sélection");

// The longest profile name the in-place editor takes.
inline constexpr int32_t kLongueurMaxNomProfil = 32;
// The inactivity delay the editor takes, in minutes.
inline constexpr int32_t kDelaiDeconnexionMaxMinutes = 9999;

class TFicheProfilsUtilisateurs : public forms::TComposantAvecInterfaces<TNVSkinFrame, IActualisable> {
  NV_OBJET(TFicheProfilsUtilisateurs, TNVSkinFrame);

 public:
  TFicheProfilsUtilisateurs(TComponent* AOwner, RefPtr<IGestionBaseUtilisateurs> AAcces,
                            RefPtr<IGestionDroitsFonctionnelsAdmin> AGestionDroits,
                            RefPtr<IInformationApplication> AInformationApplication);
  ~TFicheProfilsUtilisateurs() override;

  // ---- IActualisable: reads the base again (nothing while none is loaded).
  void Actualiser() override;

  // ---- The drawings of the profiles list's columns
  void DessinerCelluleProfil(int32_t AColonne, int32_t ARow, forms::TRect& ARect, TListOstraDrawState AState);
  // AColonne and ACol are separate parameters, so a caller must not pass one for the other. The
  // kind columns can share this one method because the column is an argument.
  void DessinerTitreProfil(int32_t AColonne, int32_t ACol, int32_t ARow, forms::TRect& ARect,
                           TListOstraDrawState AState);
  void DessinerCreationProfil(int32_t ACol, int32_t ARow, forms::TRect& ARect, TListOstraDrawState AState);
  // ---- The edits of the profiles list's columns: the name (0) or the kind (1 to 3).
  void EditerNom(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale);
  // The column carries the requested kind, so no separate kind value is passed. Column 0 is the
  // name and does not belong here.
  void ChangerGenre(int32_t AColonne, int32_t ARow);

  // ---- The events
  void ListeProfilsUtilisateursSurSelection(TObject* ASender);
  // Receives no cell, unlike the deletion query below, which is asked about one given cell.
  void ListeProfilsUtilisateursSurSuppression(TObject* ASender);
  bool ListeProfilsUtilisateursSurRequeteModification(TObject* ASender, const TListCoord& ACellule);
  bool ListeProfilsUtilisateursSurRequeteSuppression(TObject* ASender, const TListCoord& ACellule);
  String ListeProfilsUtilisateursSurAccederInfoFantome(TObject* ASender, int32_t ACol, int32_t ARow);
  void ListeProfilsUtilisateursPostResize(TObject* ASender);
  void ListeCategorieSurSelection(TObject* ASender);
  void CBDeconnexionAutomatiqueClick(TObject* ASender);
  void EditDelaiDeconnexionEdit(TObject* ASender);
  void LabelFinDeconnexionAutomatiqueClick(TObject* ASender);
  void PanelDetailsAutorisationsResize(TObject* ASender);
  // ---- The context menu's entries
  void ToutSelectionnerClick(TObject* ASender);
  void DupliquerClick(TObject* ASender);
  void TransformerClick(TObject* ASender);
  void SupprimerSelectionClick(TObject* ASender);

  // ---- What the screen shows
  // The profile of a grid row of the profiles list (name order), 0 for none.
  uint32_t ProfilDeLigne(int32_t ARow);
  // The grid row of a profile, -1 when the table does not hold it.
  int32_t LigneDeProfil(uint32_t AIdent);
  // Returns the live set, not a copy. Copy it before any operation that may change the selection
  // while you iterate.
  const TypeEnsemble<uint32_t>& ProfilsSelectionnes() const { return FProfilsSelectionnes; }
  TypeCategorie CategorieMemorisee() const { return FCategorieMemorisee; }
  // Gives the list control that displays the rights tree, held in FFrame despite that member's
  // name. It is null until the control has been created.
  TListeSelec* ListeAutorisations() const { return FFrame; }
  TContenuAutorisationUtilisateur* ContenuAutorisations() const { return FContenu; }
  forms::TPopupMenu* MenuProfils() const { return FMenuProfils; }

  TNVSkinPanel* PanelPrincipal = nullptr;
  TNVSkinPanel* PanelGauche = nullptr;
  TNVSplitter* Splitter = nullptr;
  TNVSkinPanel* PanelDroit = nullptr;
  TNVPanelTitre* TitreListeProfils = nullptr;
  TNVSkinListe* ListeProfilsUtilisateurs = nullptr;
  TNVPanelTitre* PanelTitreAutorisations = nullptr;
  TNVSkinPanel* PanelDetailsAutorisations = nullptr;
  TNVSkinListe* ListeCategorie = nullptr;
  TNVGroupBox* GBDeconnexionAutomatique = nullptr;
  TNVCheckBox* CBDeconnexionAutomatique = nullptr;
  TNVPanelEdit* EditDelaiDeconnexion = nullptr;
  TNVLabel* LabelFinDeconnexionAutomatique = nullptr;
  TNVSkinPanel* PanelAutorisation = nullptr;

 private:
  void CreerControles();
  void FormCreate();
  void FormDestroy();
  TBaseXiUTI* Base() const;
  bool BaseChargee() const;
  bool EstSuperAdministrateur() const;
  bool ControleurActifSiClient() const;
  // The profile comes back through AProfil and the result is a bool, so test it before using
  // AProfil. The record is only forward-declared here, so code that creates one needs its full
  // definition.
  bool LireProfil(uint32_t AIdent, TypeGroupeUtilisateurs& AProfil) const;
  bool EstSeulProfilAdministration(uint32_t AIdent) const;
  bool EstSansAffectation(uint32_t AIdent) const;
  // Not const, unlike the checks above it, so it cannot be called from a const method.
  bool ModificationAutorisee(uint32_t AIdent);
  // Returns its own vector, which stays stable while the grid or FProfilsSelectionnes changes
  // during a loop over the profiles.
  std::vector<uint32_t> ProfilsDesLignesSelectionnees();
  void RemplirMenu(TObject* ASender);
  void ActualiserDeconnexion();
  void SelectionnerPremiereCategorie();
  // Takes identifiers instead of rows because rows follow name order: adding a profile "A" above
  // "B" moves "B" down one row, while its identifier still finds it.
  void SelectionnerLignes(const std::vector<uint32_t>& AIdents);
  // Returns a reference, so the list it gives must outlive the call, as the category vectors held
  // as members do.
  const std::vector<TypeCategorie>& OrdreCategories(TypeGenreAutorisation AGenre) const;
  // Static, so the default rights are worked out from the kind without access to the frame's
  // selection or base.
  static TypeDroitsGenreClientMetier DroitsParDefaut(TypeGenreAutorisation AGenre);

  // These three references are held for as long as the frame lives, so the services stay available
  // to its handlers.
  RefPtr<IGestionBaseUtilisateurs> FAcces;
  RefPtr<IGestionDroitsFonctionnelsAdmin> FGestionDroits;
  RefPtr<IInformationApplication> FInformationApplication;
  // Starts on a real category, so CategorieMemorisee has a usable answer before the user has
  // picked one.
  TypeCategorie FCategorieMemorisee = GroupeTravail;
  TListeSelec* FFrame = nullptr;
  TContenuAutorisationUtilisateur* FContenu = nullptr;
  TNVPngImage* FImageCoche = nullptr;
  // Holds identifiers, not rows, so its contents keep their meaning when a rename or a new profile
  // reorders the grid.
  TypeEnsemble<uint32_t> FProfilsSelectionnes;
  bool FActualisationEnCours = false;
  std::vector<TypeCategorie> FCategoriesAdministrateurModifiant;
  std::vector<TypeCategorie> FCategoriesConsultant;
  forms::TPopupMenu* FMenuProfils = nullptr;
};
