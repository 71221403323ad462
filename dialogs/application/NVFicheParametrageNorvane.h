// The options editor: the options of one or more option sets in one skinned
// list (a group per set, the options under it), where the user changes a
// value (a Boolean switches at once, any other opens the input dialog), puts
// options back to their defaults, and saves or deletes the sets.
//
// Three uses: the console's debug options, non-modal ("Options dynamiques"),
// whose changes apply at once and whose buttons write or delete each set's
// file; a managed server's options, modal and deferred ("Options dynamique du
// serveur"), which writes nothing and answers which sets to save and which to
// delete; the test set, modal ("Jeux de tests").
#pragma once

#include <vector>

#include "application/settings/OptionsDynamiques.h"
#include "controls/forms/NVSkinForm.h"
#include "dialogs/application/LignesEditeurOptions.h"
#include "platform/core/ResString.h"

class TNVSkinListe;
class TNVSkinPanel;
class TNVButton;
class TNVPopupMenu;
class TMenuItem;

NV_RESOURCESTRING(STitreParametrage, u"Configuration");
NV_RESOURCESTRING(STitreOptionsDynamiques, u"Options dynamiques");
NV_RESOURCESTRING(STitreOptionsDynamiquesServeur, u"Options dynamique du serveur");
NV_RESOURCESTRING(STitreJeuxDeTests, u"Jeux de tests");
NV_RESOURCESTRING(SNomJeuDeTests, u"Test");
NV_RESOURCESTRING(SParametrageOk, u"Ok");
NV_RESOURCESTRING(SParametrageFermer, u"Fermer");
NV_RESOURCESTRING(SParametrageAnnuler, u"Annuler");
NV_RESOURCESTRING(SParametrageExemple, u"Exemple");
NV_RESOURCESTRING(SParametrageValeursParDefaut, u"Réinitialiser les valeurs par défaut [DEPLOYES]");
NV_RESOURCESTRING(SParametrageSauvegarder, u"Sauvegarder");
NV_RESOURCESTRING(SParametrageSauvegarderHint, u"Sauvegarder les options");
NV_RESOURCESTRING(SParametrageSupprimer, u"Supprimer sauvegarde");
NV_RESOURCESTRING(SParametrageValeurParDefaut, u"Valeur par défaut");
NV_RESOURCESTRING(SParametrageColIdentifiant, u"Identifiant");
NV_RESOURCESTRING(SParametrageColDescription, u"Description");
NV_RESOURCESTRING(SParametrageColType, u"Type");
NV_RESOURCESTRING(SParametrageColValeur, u"Valeur");
NV_RESOURCESTRING(SParametrageColDefaut, u"Défaut");
NV_RESOURCESTRING(SParametrageSelection, u"%d / %d");

class TNVFicheParametrageNorvane : public forms::TComposantAvecInterfaces<TNVSkinForm, IOptionSaisiesDiverses> {
  NV_OBJET(TNVFicheParametrageNorvane, TNVSkinForm);

 public:
  // Owned by the application's main form (AOwner when given, for tests).
  TNVFicheParametrageNorvane(StringView ATitre, int32_t ANumeroSkin, bool ABtnDemoVisible, bool ASauvegardeDifferee,
                             TComponent* AOwner = nullptr);
  ~TNVFicheParametrageNorvane() override;

  // The set gets the form as its editor of values and joins the list.
  void AjouterOptions(TOptionsWrapper* AOptions);

  // A test set: its file read, the form shown modally; the modal result.
  static int EditerJeuDeTests(TOptionsWrapper* AOptions, StringView ATitre, int32_t ANumeroSkin, bool ABtnDemoVisible);
  // Deferred: true on OK, with the names of the sets to save and to delete.
  static bool EditerOptionsDifferees(const std::vector<TOptionsWrapper*>& AOptions, StringView ATitre,
                                     std::vector<String>& AASauvegarder, std::vector<String>& AASupprimer);
  // Non-modal: the form owns the sets (freed with it) and shows without
  // waiting; it frees itself when closed. The form is answered.
  static TNVFicheParametrageNorvane* AfficherOptions(std::vector<TOptionsWrapper*> AOptions, StringView ATitre,
                                                     int32_t ANumeroSkin, bool ABtnDemoVisible);

  // IOptionSaisiesDiverses: the generic input dialog, centred on the form.
  bool SaisirValeur(TProprietes::TypeValeurProp& AValeur, StringView ACaption, TComponent* AParent,
                    const std::vector<String>& AListeEnum, int32_t AMinEnum) override;

  // The table filled again from the sets and the list laid out.
  void Remplir();
  // Edits the cell of a listed row (from 0) in a column: the default column
  // puts the option back to its default; any other edits the value (then,
  // non-modal, validates the set). Group rows are ignored.
  void EditerCellule(int32_t AIndexListe, TypeColonneListe AColonne);
  // The level button: tree or flat.
  void BasculerNiveau();
  // The texts of the two information labels.
  String TexteExtraction();
  String TexteSelection();

  TLignesEditeurOptions& Table() { return FTable; }
  TNVSkinListe* ListeParam() const { return FListeParam; }
  TNVButton* BoutonFermer() const { return FBtnFermer; }
  TNVButton* BoutonAnnuler() const { return FBtnAnnuler; }
  TNVButton* BoutonDemo() const { return FBtnDemo; }
  TNVButton* BoutonValeursParDefaut() const { return FBtnValeursParDefaut; }
  TNVButton* BoutonSauvegarder() const { return FBtnSave; }
  TNVButton* BoutonSupprimer() const { return FBtnDelete; }
  TMenuItem* CommandeValeurParDefaut() const { return FCmdValeurParDefaut; }
  const std::vector<String>& NomsASauvegarder() const { return FNomsASauvegarder; }
  const std::vector<String>& NomsASupprimer() const { return FNomsASupprimer; }
  bool ModeNonModal() const { return FNonModal; }

 protected:
  void DoShow() override;
  void DoClose(forms::TCloseAction& AAction) override;

 private:
  void BtnValeursParDefautClick(TObject* ASender);
  void CmdValeurParDefautClick(TObject* ASender);
  void BtnSaveClick(TObject* ASender);
  void BtnDeleteClick(TObject* ASender);
  void BtnFermerClick(TObject* ASender);
  void BtnDemoClick(TObject* ASender);
  void ListeNiveauClick(TObject* ASender);
  void ListeDeploiementClick(TObject* ASender);
  // The two labels' captions, each time the list refreshes its labels (the selection changed).
  void ListeAfficherInfos(TObject* ASender);
  // Only option rows may be selected.
  bool ListeRequeteSelection(TObject* ASender, const TListCoord& ACellule);
  void RemettreParDefaut(const std::vector<uint32_t>& ALignes);
  void ValiderSiNonModal(TOptionsWrapper* AOptions);
  void MettreAJourListe();
  void MettreAJourColonnes();

  TLignesEditeurOptions FTable;
  std::vector<TOptionsWrapper*> FOptions;
  bool FNonModal = false;
  bool FSauvegardeDifferee = false;
  std::vector<String> FNomsASauvegarder;
  std::vector<String> FNomsASupprimer;

  TNVSkinListe* FListeParam = nullptr;
  TNVSkinPanel* FPanelBouton = nullptr;
  TNVSkinPanel* FPanelValeursParDefaut = nullptr;
  TNVButton* FBtnFermer = nullptr;
  TNVButton* FBtnAnnuler = nullptr;
  TNVButton* FBtnDemo = nullptr;
  TNVButton* FBtnValeursParDefaut = nullptr;
  TNVButton* FBtnSave = nullptr;
  TNVButton* FBtnDelete = nullptr;
  TNVPopupMenu* FPopUpListe = nullptr;
  TMenuItem* FCmdValeurParDefaut = nullptr;
};
