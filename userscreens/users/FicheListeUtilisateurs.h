// The first page of the users tab: the users of the controller's user base
// in a selection list over the users display table and content, its title
// band, its column layout (the 25 user columns, then one hidden column per
// family of kind users, rebuilt when the families change, the user's
// layout saved and applied around it) and the context menu of the
// selection with its bulk edits.
//
// The ordered-by-family mode: the list's cumul button cuts the list into
// sections by the sub-families of one family of kind users, chosen in the
// combo of the title band; both are stored in the display settings. The
// import buttons and the recovery panel show only when the host hands their
// hooks (ImportUtilisateurs.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "application/services/ServiceNorvaneActualisation.h"
#include "controls/panels/NVFrame.h"
#include "grid/tables/TypeListeSelec.h"
#include "platform/core/ResString.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userscreens/users/I_GestionParamsAffListeUtilisateurs.h"
#include "userscreens/users/ImportUtilisateurs.h"

struct IPersistanceColonnes;
class TListeSelec;
class TNVButton;
class TNVComboBox;
class TNVLabel;
class TNVPanelTitre;
class TNVSkinPanel;
class TContenuAffUtilisateur;
class TMenuItem;
class TAction;
class TActionList;
namespace forms {
class TPopupMenu;
}  // namespace forms

NV_RESOURCESTRING(EcrListeUtilisateurs_RS_DuReseau, u"Utilisateurs TESSARO");
NV_RESOURCESTRING(EcrListeUtilisateurs_RS_TitreOrdonneesPar, u"Utilisateurs TESSARO ordonnés par");
NV_RESOURCESTRING(Chaines_TS_RS_RecupererUtilisateurs,
                  u"Récupérer la configuration (utilisateurs, profils et planning) d'une version précédente");
NV_RESOURCESTRING(SListeUtiImportLDAP, u"Import LDAP");
NV_RESOURCESTRING(SListeUtiImportTexte, u"Import texte");
NV_RESOURCESTRING(SListeUtiImportAscii, u"Import ASCII");
NV_RESOURCESTRING(SListeUtiImportClipBoard, u"Import depuis Clip board");
NV_RESOURCESTRING(SListeUtiValider, u"OK");
NV_RESOURCESTRING(SListeUtiPersonnaliserColonnes, u"Personnaliser les colonnes de la liste");
NV_RESOURCESTRING(SMenuUtiModifier, u"Modifier");
NV_RESOURCESTRING(SMenuUtiFamilles, u"Familles");
NV_RESOURCESTRING(SMenuUtiToutesFamilles, u"Toutes les familles...");
NV_RESOURCESTRING(SMenuUtiCodePostal, u"Code postal");
NV_RESOURCESTRING(SMenuUtiVille, u"Ville");
NV_RESOURCESTRING(SMenuUtiRegion, u"Etat/Province/Région");
NV_RESOURCESTRING(SMenuUtiPays, u"Pays");
NV_RESOURCESTRING(SMenuUtiStatut, u"Statut de l'utilisateur");
NV_RESOURCESTRING(SMenuUtiMotDePasse, u"Mot de passe");
NV_RESOURCESTRING(SMenuUtiIndicatif, u"Indicatif téléphonique");
NV_RESOURCESTRING(SMenuUtiFixe, u"Fixe...");
NV_RESOURCESTRING(SMenuUtiPortable, u"Portable...");
NV_RESOURCESTRING(SMenuUtiReinitialiserMdp, u"Réinitialiser le mot de passe");
NV_RESOURCESTRING(SMenuUtiForcerChangement, u"Forcer le changement de mot de passe");
NV_RESOURCESTRING(SMenuUtiNouveauPIN, u"Générer un nouveau code PIN");
NV_RESOURCESTRING(SMenuUtiEffacerCAS, u"Effacer les identifiants CAS");
NV_RESOURCESTRING(SMenuUtiEffacerWsFed, u"Effacer les identifiants Ws-Federation");
NV_RESOURCESTRING(SMenuUtiEffacerSaml, u"Effacer les identifiants SAML");
NV_RESOURCESTRING(SMenuUtiSupprimer, u"Supprimer la sélection");

// The column of the k-th family of kind users.
inline constexpr int32_t kPremiereColonneFamille = 25;
// Ctrl+V, the clipboard import's shortcut.
inline constexpr uint16_t kRaccourciImportClipBoard = 16470;

class TFicheListeUtilisateurs
    : public forms::TComposantAvecInterfaces<TNVSkinFrame, IContainerListeSelec, IActualisable> {
  NV_OBJET(TFicheListeUtilisateurs, TNVSkinFrame);

 public:
  // The display settings, the column store, the recovery and the import hooks may be absent (the last two
  // stay the host's). AValeur is kept for the owner.
  TFicheListeUtilisateurs(TComponent* AOwner, RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                          RefPtr<IGestionParamsAffListeUtilisateurs> AParametres, uint32_t ANumeroServeurDonnees,
                          IPersistanceColonnes* AColonnes, TTraitementImportUtilisateurs* ARecuperation = nullptr,
                          IGestionImportUtilisateurs* AImport = nullptr, void* AValeur = nullptr);
  ~TFicheListeUtilisateurs() override;

  // Refills the list unless a cell is being edited; the recovery's controls follow its state.
  void Actualiser() override;
  // ---- IContainerListeSelec: the list's notifications need nothing of the frame.
  void SurChangementSelection(IListeSelec*) override {}
  void SurEtatValidation(IListeSelec*, TypeEtatValidation) override {}
  void SurModificationListe(IListeSelec*, int32_t, int32_t) override {}
  void SurEditionEnCours(IListeSelec*, bool) override {}
  void SurDimensionnement(IListeSelec*, int32_t, int32_t) override {}
  // Refills keeping the selected users selected (every row of each) and their sections expanded; the
  // family columns follow the families of kind users.
  void ActualiserListe();
  // The title and the family combo follow the sectioned display.
  void MettreAJourTitre();
  // The families of kind users in the combo, the cumul family selected.
  void RemplirComboFamilles();
  // The cumul button's toggle: the sectioned display on or off.
  void ChangerCumul(bool AAvecCumul);
  void CBOrdonnerRubriquesChange(TObject* ASender);
  void BtnImportAsciiClick(TObject* ASender);
  void BtnImporterClick(TObject* ASender);
  void BtnValiderClick(TObject* ASender);
  void ActionImportClipBoardExecute(TObject* ASender);
  void ActionImportClipBoardUpdate(TObject* ASender);
  // Ctrl+V pressed in the frame runs the clipboard import when its action is enabled; otherwise the key
  // goes on (a cell editor's paste).
  void Dispatch(forms::TMessage& AMessage) override;

  TNVPanelTitre* PanelTitre = nullptr;
  TNVComboBox* CBOrdonnerRubriques = nullptr;
  TNVSkinPanel* PanelListe = nullptr;
  TNVSkinPanel* PanelBottom = nullptr;
  TNVButton* BtnImportAscii = nullptr;
  TNVButton* BtnImporter = nullptr;
  TNVSkinPanel* PanelRecupererUtilisateurs = nullptr;
  TNVLabel* LabelRecupererUtilisateurs = nullptr;
  TNVComboBox* CBVersions = nullptr;
  TNVButton* BtnValider = nullptr;
  TActionList* ShortCutActionList = nullptr;
  TAction* ActionImportClipBoard = nullptr;
  void* Valeur() const { return FValeur; }
  TListeSelec* Liste() const { return FListe; }
  TContenuAffUtilisateur* Contenu() const { return FContenu.get(); }
  // The families shown as columns, in the families' sort order.
  const std::vector<uint32_t>& Familles() const { return FFamilles; }

  // The context menu of the selection.
  void SurMenuPopupListe(forms::TPopupMenu* AMenu, TListeSelec* AListe, const std::vector<int32_t>& ALignes);
  void MenuClick(TObject* ASender);

 private:
  void CreerListeUtilisateurs();
  void CreerPanneauBas();
  // The cumul button is usable once a family of kind users exists.
  void ActiverBoutonCumul();
  void DefinirColonnesListe();
  std::vector<uint32_t> FamillesUtilisateurs() const;
  TMenuItem* AjouterItem(TMenuItem* AParent, const String& ACaption, intptr_t ACommande);
  // Whether a selected row's password cell may be edited (the password items' enabling).
  bool MotDePasseEditableDansLaSelection();

  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  RefPtr<IGestionParamsAffListeUtilisateurs> FParametres;
  RefPtr<IInformationApplication> FInformationApplication;
  uint32_t FNumeroServeurDonnees;
  IPersistanceColonnes* FColonnes;
  TTraitementImportUtilisateurs* FRecuperation;
  IGestionImportUtilisateurs* FImport;
  void* FValeur;
  TListeSelec* FListe = nullptr;
  std::unique_ptr<TContenuAffUtilisateur> FContenu;
  std::vector<uint32_t> FFamilles;
};

// Registers the users list as the tab's first page (InitialiserUserscreens).
void EnregistrerPageListeUtilisateurs();
