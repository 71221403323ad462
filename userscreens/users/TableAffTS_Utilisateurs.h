// The users list of the controller's user base: its display table
// (`TTableAffUtilisateur`) and its content (`TContenuAffUtilisateur`).
//
// The table holds one row per user, or, in the sectioned display, one row
// per user and sub-family ("rubrique") of the cumul family, under one section
// row per sub-family, plus a section "Sans rubrique" (sub-family 0) for the
// users in none; a user in two sub-families stands in both sections. Rows
// are refreshed in place at each `Configurer` and keep their article numbers.
// Derived texts (display name, status rank, password mask, place names,
// sub-family names per family) are filled lazily, per column, by `Completer`.
//
// The password column shows the mask of the user's secret ("●●●●●" or
// "◌◌◌◌◌"), never a password in clear: not in a cell, a hint, an export or
// a search.
//
// Main thread only, like the list that shows it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "foundation/containers/GenericsEnsemble.h"
#include "foundation/containers/GenericsHashMap.h"
#include "grid/tables/TableAff.h"
#include "platform/core/ResString.h"
#include "selection/contents/ContenuSelecAff.h"
#include "selection/contents/TablesAffUtilisateurs.h"
#include "userscreens/users/I_GestionParamsAffListeUtilisateurs.h"

struct IGestionBaseUtilisateurs;
struct IInformationApplication;
class TBaseXiUTI;
class TXiUtilisateur;
class TXiIdSourceIdentifiant;
class TRequetesVisuFamilleBU;
class TNVPopupMenu;
namespace forms {
class TGraphic;
class TPopupMenu;
}  // namespace forms

NV_RESOURCESTRING(TableAffTS_Utilisateurs_RS_Sans_rubrique, u"Sans rubrique");
NV_RESOURCESTRING(TableAffTS_Utilisateurs_RS_Familles, u"Familles");
NV_RESOURCESTRING(TableAffTS_Utilisateurs_RS_Toutes_les_familles, u"Toutes les familles");
NV_RESOURCESTRING(TableAffTS_Utilisateurs_RS_Nouveau, u"Nouveau");
NV_RESOURCESTRING(TableAffTS_Utilisateurs_RS_Superadministrateur, u"Superadministrateur");
NV_RESOURCESTRING(TableAffTS_Utilisateurs_RS_Administrateur_de_base, u"Administrateur de base");
NV_RESOURCESTRING(TableAffTS_Utilisateurs_RS_Statut_SuperAdmin,
                  u"Utilisateur qui a des droits sur le contrôleur notamment celui d'administrer les utilisateurs et "
                  u"toutes les bases de données dont il est administrateur.");
NV_RESOURCESTRING(TableAffTS_Utilisateurs_RS_Statut_AdminBase,
                  u"Utilisateur qui a des droits d'administration sur les bases de données pour lesquelles il "
                  u"appartient au groupe « Administration »");
NV_RESOURCESTRING(TableAffTS_Utilisateurs_RS_Statut_Utilisateur,
                  u"Utilisateur qui a des droits en consultation et/ou en modification en fonction des droits de "
                  u"son groupe");
NV_RESOURCESTRING(TableAffTS_Utilisateurs_RS_DA_PasEncoreChoisi,
                  u"L'utilisateur n'a pas encore choisi sa stratégie de sécurisation de compte.");
NV_RESOURCESTRING(TableAffTS_Utilisateurs_RS_DA_Inactive,
                  u"L'utilisateur a choisi de n'appliquer aucune sécurité supplémentaire.");
NV_RESOURCESTRING(TableAffTS_Utilisateurs_RS_DA_Notification,
                  u"L'utilisateur a choisi de sécuriser son compte via l'envoi de notifications.");
NV_RESOURCESTRING(TableAffTS_Utilisateurs_RS_DA_CodePIN,
                  u"L'utilisateur a choisi de sécuriser son compte via la saisie d'un code PIN.");

// Glyphs of the icon font the list draws.
inline constexpr uint32_t cGlypheUtilisateurDesactive = 59870;
inline constexpr uint32_t cGlypheStatutSuperAdministrateur = 59754;
inline constexpr uint32_t cGlypheStatutAdministrateurBase = 59755;
inline constexpr uint32_t cGlypheStatutUtilisateur = 62144;
inline constexpr uint32_t cGlypheDoubleAuthInactive = 59786;
inline constexpr uint32_t cGlypheDoubleAuthNotification = 59798;
inline constexpr uint32_t cGlypheDoubleAuthCodePIN = 59799;

// The status ranks of `OrdreFctUtilisateur` (0: not computed yet).
inline constexpr int32_t cOrdreSuperAdministrateur = 1;
inline constexpr int32_t cOrdreAdministrateurBase = 2;
inline constexpr int32_t cOrdreUtilisateur = 3;

// A row refreshed from the base: the user record (without the secrets no
// cell shows: the enciphered login, the password's fingerprint and alea, the
// PIN code's, the certificate's download password), the clear login, the
// supervisor flag and the four external identifiers in clear.
void MAJUtilisateur(TypeAffUtilisateur& AContenu, TXiUtilisateur* AUtilisateurs,
                    TXiIdSourceIdentifiant* AIdentifiants);
// The secrets MAJUtilisateur leaves out, read from the user's record in the
// base, each where the row has none: the row then holds the whole record, as
// an edit reads it.
void RestaurerSecretsUtilisateur(TypeAffUtilisateur& AContenu, TXiUtilisateur* AUtilisateurs);
// The row made the section row of that sub-family ("Sans rubrique" for 0),
// expanded when the sub-family is in the set.
void InitLigneCumul(TypeAffUtilisateur& AContenu, TRequetesVisuFamilleBU* ARequetes,
                    const TypeEnsemble<uint32_t>& ARubriquesDeployees, uint32_t ANumeroRubrique);

class TTableAffUtilisateur : public TTableAff<TypeAffUtilisateur> {
 public:
  // Both interfaces may be absent (no settings; no base loaded). Sorted on
  // the single column `ATrierPar`.
  TTableAffUtilisateur(RefPtr<IGestionBaseUtilisateurs> AGestionBaseUtilisateurs,
                       RefPtr<IGestionParamsAffListeUtilisateurs> AGestionParametresAffichage, int32_t ATrierPar);
  ~TTableAffUtilisateur() override;

  // (Re)builds the rows from the base: emptied first when the sectioned
  // display or its family changes; rows of users gone are removed; every
  // user gets one row per section it belongs to.
  void Configurer(bool AAffichageParCumul, uint32_t ANumeroFamilleCumul, uint32_t ANumeroFamilleCourante);
  // The first, in the sub-families' name order (the order of their
  // sections), of the user's sub-families in the cumul family; 0 when none.
  uint32_t PremiereRubriqueDUtilisateur(uint32_t ANumeroUtilisateur) const;
  // The section row of the sub-family; 0 when none.
  uint32_t NumeroArticleDeRubriqueNumero(uint32_t ANumeroRubrique) const;
  // Every row of the user, one per section.
  std::vector<uint32_t> NumerosArticlesDUtilisateurNumero(uint32_t ANumeroUtilisateur) const;
  // Adds or refreshes the user's row in that section (the section row made
  // when missing); its article number.
  uint32_t AjouterArticleUtilisateurNumero(uint32_t ANumeroUtilisateur, uint32_t ANumeroRubrique);
  // Removes the row, and its section row once that has no row left.
  void SupprimerArticleUtilisateur(uint32_t ANumeroArticle);
  // Settles the current and cumul families and the sectioned flag from the
  // settings and the families of kind users that exist.
  void InitialiserFamilles();

  uint32_t NumeroFamilleCumul() const { return FNumFamilleCumul; }
  void SetNumeroFamilleCumul(uint32_t ANumero) { FNumFamilleCumul = ANumero; }
  uint32_t NumeroFamilleCourante() const { return FNumFamilleCourante; }
  void SetNumeroFamilleCourante(uint32_t ANumero) { FNumFamilleCourante = ANumero; }
  THashMap<uint32_t, uint32_t>& NumeroFamilleColonne() { return FNumeroFamilleColonne; }
  bool AffichageParCumul() const { return FAffichageParCumul; }
  void SetAffichageParCumul(bool AValeur) { FAffichageParCumul = AValeur; }
  TypeEnsemble<uint32_t>& RubriquesDeployees() { return FRubriquesDeployees; }
  const RefPtr<IGestionBaseUtilisateurs>& GestionBaseUtilisateurs() const { return FGestionBaseUtilisateurs; }
  const RefPtr<IGestionParamsAffListeUtilisateurs>& GestionParametresAffichage() const {
    return FGestionParametresAffichage;
  }
  // The loaded base; null when none.
  TBaseXiUTI* Base() const;
  // The family a column shows: the current family for the families column,
  // the mapped family for a family column; 0 otherwise.
  uint32_t FamilleDeColonne(int32_t ACol) const;

  // ---- The display table's operations
  bool CalculerVisibilite(uint32_t ANumero) override;
  void RemplirContenuRef(TypeAffUtilisateur& AContenu, uint32_t ANumeroVrai) override;
  uint32_t GetNumeroArticleRef(const TypeAffUtilisateur& AContenu) override;
  // On the login alone (the list's usual order), two users' rows compare
  // their login keys at once; every other sort as the display table's.
  int32_t ComparerPourTri(const TypeAffUtilisateur& AContenu1, const TypeAffUtilisateur& AContenu2) override;
  // That same order on the login for users' rows that all have their login
  // key: the keys laid side by side once and sorted as bytes. Else false.
  bool TrierNumeros(std::span<uint32_t> ANumeros) override;
  int32_t ComparerArticles(const TypeAffUtilisateur& AContenu1, const TypeAffUtilisateur& AContenu2,
                           int32_t ACol) override;
  String GetTexteChampStd(uint32_t ANumeroArticle, const TypeAffUtilisateur& AContenu, int32_t ACol) override;
  bool Completer(TypeAffUtilisateur& AContenu, int32_t ACol) override;
  // A user's row whose text of that column is computed already, or a column
  // without a computed text: Completer would not change it.
  bool EstComplet(const TypeAffUtilisateur& AContenu, int32_t ACol) override;
  bool EstDeployable(uint32_t ANumero, const TypeAffUtilisateur& AContenu) override;
  void SurDeploiementArticle(uint32_t ANumeroArticle, const TypeAffUtilisateur& AContenu, bool ADeployer) override;

 private:
  // The names of the user's sub-families in the family, joined with ", ".
  String TexteRubriques(TBaseXiUTI* ABase, uint32_t ANumeroUtilisateur, uint32_t ANumeroFamille) const;
  void CompleterLigne(TypeAffUtilisateur& AContenu);
  // AjouterArticleUtilisateurNumero; without `AChercherExistant`, the caller
  // knows the user has no row in that section yet.
  uint32_t AjouterArticle(uint32_t ANumeroUtilisateur, uint32_t ANumeroRubrique, bool AChercherExistant);

  RefPtr<IGestionBaseUtilisateurs> FGestionBaseUtilisateurs;
  RefPtr<IGestionParamsAffListeUtilisateurs> FGestionParametresAffichage;
  TIndexComparaison_* FIndexParRubrique = nullptr;
  uint32_t FNumFamilleCumul = 0;
  uint32_t FNumFamilleCourante = 0;
  THashMap<uint32_t, uint32_t> FNumeroFamilleColonne;
  bool FAffichageParCumul = false;
  TypeEnsemble<uint32_t> FRubriquesDeployees;
};

// The content of the users list over its display table (which it owns).
class TContenuAffUtilisateur : public TContenuSelecAff<TypeAffUtilisateur> {
  NV_CLASSE(TContenuAffUtilisateur, TContenuSelecAff<TypeAffUtilisateur>);

 public:
  using TRafraichissement = std::function<void()>;
  // `ANumeroServeurDonneesModificateur`: passed to the password rights.
  // `ARafraichir`: the frame's full refresh (may be empty).
  TContenuAffUtilisateur(TTableAffUtilisateur* ATable, RefPtr<IGestionBaseUtilisateurs> AGestionBaseUtilisateurs,
                         RefPtr<IInformationApplication> AInformationApplication,
                         uint32_t ANumeroServeurDonneesModificateur, TRafraichissement ARafraichir);
  ~TContenuAffUtilisateur() override;

  TTableAffUtilisateur* Table() const { return static_cast<TTableAffUtilisateur*>(FTableAff); }
  const RefPtr<IGestionBaseUtilisateurs>& GestionBaseUtilisateurs() const { return FGestionBaseUtilisateurs; }
  const RefPtr<IInformationApplication>& InformationApplication() const { return FInformationApplication; }
  uint32_t NumeroServeurDonneesModificateur() const { return FNumeroServeurDonneesModificateur; }
  // Set while a cell edit is under way; the frame does not refill then.
  bool EditionEnCours() const { return FEditionEnCours; }
  void SetEditionEnCours(bool AValeur) { FEditionEnCours = AValeur; }
  const TRafraichissement& Rafraichir() const { return FRafraichir; }
  TNVPopupMenu* MenuFamilles() const { return FMenuFamilles; }
  // What the header buttons and the families menu's "Nouveau" open (the
  // families editor, the password rules); the owner gives them (none: no
  // button). The refresh callback runs after each.
  std::function<void()> ProcEditerFamilles;
  std::function<void()> ProcParametresSecuriteMotDePasse;

  // Whether the acting user may manage that row's user's password.
  bool PeutGererMotDePasse(const TypeAffUtilisateur& AContenu);
  // "39" in Italy, "44" in England, "33" elsewhere.
  String IndicatifParDefaut();
  // Expands the section of the first selected row that has one, and
  // refreshes the list when a selected row has a section.
  void DeployerSelection(TListeSelec* AListe);
  // Rebuilds the families menu ("Nouveau", then the families of kind users).
  void RemplirMenuFamilles();
  // The family chosen in the families menu becomes the current one.
  void ChoisirFamille(uint32_t ANumeroFamille);

  // ---- Titles
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  String GetLibelleCourtColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  String GetHintTitre(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  TypeInfoChar GetCaractereTitre(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  bool GetOptionsAffichageTitre(TListeSelec* AListe, TypeLigneTitre ALigneTitre, int32_t AColonne,
                                TypeOptionsAffichageTitre& AOptions) override;

  // ---- Cells
  bool EstCelluleVerrouillee(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
  String ForcerHintContenu(TListeSelec* AListe, uint32_t ANumero, const TypeAffUtilisateur& AContenu,
                           int32_t AColonne, int32_t ARang, bool& AForcer) override;
  forms::TGraphic* GetImageCelluleContenu(TListeSelec* AListe, uint32_t ANumero, const TypeAffUtilisateur& AContenu,
                                          int32_t AColonne, int32_t ARang,
                                          TypeOptionsAffichageImageCellule& AOptions) override;
  TypeInfoChar GetCaractereCelluleContenu(TListeSelec* AListe, uint32_t ANumero, const TypeAffUtilisateur& AContenu,
                                          int32_t AColonne, int32_t ARang,
                                          const TypeOptionsAffichageCellule& AOptions) override;
  // The two-factor glyph of the password column stands at the right of the
  // mask, with its sentence as hint.
  void GetOptionsGlypheCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                               TypeOptionsAffichageImageCellule& AOptions) override;
  bool GetOptionsAffichageCelluleContenu(TListeSelec* AListe, uint32_t ANumero, const TypeAffUtilisateur& AContenu,
                                         int32_t AColonne, int32_t ARang,
                                         TypeOptionsAffichageCellule& AOptions) override;
  // The probe of a type-ahead search typed in a column.
  TypeAffUtilisateur GetContenuRecherche(TListeSelec* AListe, const String& ATexte, int32_t AColonne) override;

  // ---- Creation and in-place editing (ContenuAffUtilisateurEdition.cpp)
  // The creation row starts as a user row without a user.
  void InitialiserNouveauContenu(TypeAffUtilisateur& AContenu) override;
  // The dialogue of one cell, with every local check; True when the row changed.
  bool EditerContenu(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ARang,
                     TypeAffUtilisateur& AContenu) override;
  // A changed cell of an existing user: ValiderModification.
  void EnregistrerEditionCellule(uint32_t ANumero, const TypeAffUtilisateur& AContenu, int32_t AColonne) override;
  // The validated creation row: CreerArticle.
  void AjouterContenu(const TypeAffUtilisateur& AContenu, uint32_t& ANumero) override;
  // Sends the change of one column to the controller (one call); raises with
  // the failure's text. The row is written back once the call succeeded.
  void ValiderModification(uint32_t ANumero, TypeAffUtilisateur& AContenu, int32_t AColonne);
  // Creates the user on the controller; the new row's article, 0 when none.
  uint32_t CreerArticle(const TypeAffUtilisateur& AContenu);
  // Shows the failure of an edit (0), a creation (2) or a deletion (3).
  bool TraiterException(int32_t AGenreAction, const Exception& AException) override;

  // ---- Deletion and actions on the selection (ContenuAffUtilisateurActions.cpp)
  bool PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes, String& AMessage) override;
  // Deletes what may go, after the question; never the supervisor.
  bool Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes) override;
  void ModifierCodePostal(TListeSelec* AListe);
  // Through the console's choosers (ChoixAttributsUtilisateurs.h); nothing without them.
  void ModifierVille(TListeSelec* AListe);
  void ModifierRegion(TListeSelec* AListe);
  void ModifierPays(TListeSelec* AListe);
  // The families of kind users of the selection, opened on that family (0: all of them).
  void ModifierFamille(TListeSelec* AListe, uint32_t ANumeroFamille);
  // One status for the selection; True when the user confirmed it.
  bool ModifierStatut(TListeSelec* AListe);
  void ModifierIndicatifTelFixe(TListeSelec* AListe);
  void ModifierIndicatifTelPortable(TListeSelec* AListe);
  bool EffacerIdentifiantsCAS(TListeSelec* AListe);
  bool EffacerIdentifiantsWsFed(TListeSelec* AListe);
  bool EffacerIdentifiantsSaml(TListeSelec* AListe);
  bool ReinitialiserMotDePasse(TListeSelec* AListe);
  // One typed password, given to every selected user as an initial one.
  bool SaisirMotDePasse(TListeSelec* AListe);
  bool PeutForcerChangementMotDePasse(TListeSelec* AListe);
  bool ForcerChangementMotDePasse(TListeSelec* AListe);
  // A new PIN code for the one selected user (SupAffUtilisateurs.cpp).
  bool GenererNouveauPIN(TListeSelec* AListe);
  // The selected users, each once in index order; the supervisor's only when asked for.
  std::vector<uint32_t> NumerosSelectionnesModifiables(TListeSelec* AListe, bool AAvecSuperviseur);

 protected:
  // The acting user of the base's session is a super-administrator.
  bool EstSuperAdministrateurCourant();
  // A family of the families menu (its tag), or "Nouveau" (tag 0).
  void MenuFamilleClick(TObject* ASender);
  // Runs the hook (a modal dialog), then the refresh callback while the
  // content still exists.
  void OuvrirPuisRafraichir(const std::function<void()>& AOuvrir);
  // The header buttons.
  void BoutonFamillesClick(TObject* ASender);
  void BoutonEditerFamillesClick(TObject* ASender);
  void BoutonParametresMotDePasseClick(TObject* ASender);

  RefPtr<IGestionBaseUtilisateurs> FGestionBaseUtilisateurs;
  RefPtr<IInformationApplication> FInformationApplication;
  uint32_t FNumeroServeurDonneesModificateur;
  forms::TGraphic* FIconeMdpPersonnalise = nullptr;  // the image cache's
  bool FEditionEnCours = false;
  TNVPopupMenu* FMenuFamilles = nullptr;  // owned
  TRafraichissement FRafraichir;
  forms::TPopupMenu* FMenuBoutonFamilles = nullptr;  // owned
  // Expires with the content: what asks the person (a box runs the console's
  // events, the server may go meanwhile) tells by it whether it still exists.
  std::shared_ptr<char> FVie = std::make_shared<char>(0);
};
