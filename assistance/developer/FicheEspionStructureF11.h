// The control inspector, a developer aid: on the release of F11 (with the
// developer option "EspionStructureNorvane" on) a modal window,
// "Emplacement contrôle sous le curseur", shows the tree of every control of
// the window under the mouse, selects the control that was under it, shows
// and edits its layout, lays the overlay over it on the screen and lists
// what controls publish about themselves for debugging.
//
// The launcher (TInstanciateurF11) finds the controls and opens the window;
// the inspector's settings (TypeParametresF11) live for the process and come
// back at every opening.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "assistance/developer/CadreControle.h"
#include "assistance/developer/InfosInspecteur.h"
#include "assistance/developer/ResolveUnitPathDebug.h"
#include "controls/forms/NVSkinForm.h"
#include "grid/tables/TableAffTreeList.h"
#include "listparts/tree/NVTreeviewListe.h"

class TNVCheckBox;
class TNVColorDialog;
class TNVEdit;
class TNVFlowPanel;
class TNVGridPanel;
class TNVFlatBoutonImage;
class TNVHTMLViewer;
class TNVLabel;
class TNVSkinPanel;
class TNVSpinEdit;
class TNVButton;
class TNVComboBox;
class TNVPopupMenu;
class TMenuItem;

NV_RESOURCESTRING(SEspionTitre, u"Emplacement contrôle sous le curseur");
NV_RESOURCESTRING(SEspionHintFocused, u"Aller au contrôle qui était focused au moment de l'apparition de cette fiche");
NV_RESOURCESTRING(SEspionHintCurseur,
                  u"Cette fiche déploie et sélectionne automatiquement le contrôle placé sous le curseur lors de son "
                  u"apparition.\r\nCliquer ici pour resélectionner ce contrôle.");
NV_RESOURCESTRING(SEspionHintAnomalies,
                  u"Sélectionner tous les noeuds représentant des contrôles avec de potentielles anomalies détectées");
NV_RESOURCESTRING(SEspionHintProfondeur, u"Afficher le noeud le plus profond dans l'arbre [%d]");
NV_RESOURCESTRING(SEspionHintInvisibles, u"Afficher/Masquer les invisibles");
NV_RESOURCESTRING(SEspionAucunConseil, u"Aucun conseil disponible dans cet arbre");
NV_RESOURCESTRING(SEspionSuggestions, u"Suggestions");
NV_RESOURCESTRING(SEspionModifierParent, u"Modifier le parent du contrôle ");
NV_RESOURCESTRING(SEspionStatut, u" RAM: %.fMo - Handles: %d/%d - Handles GDI: %d/%d ");
NV_RESOURCESTRING(SEspionAgrandirImage, u"Agrandir pour voir l'image");

// The window's two private messages: rebuild the tree, apply the style elements.
inline constexpr UINT WM_ESPION_RECONSTRUIRE = 9216;
inline constexpr UINT WM_ESPION_STYLES = 9217;

struct TypeParametresF11 {
  std::array<bool, kNombreTypesDebug> CheckBoxDebugState{};
  bool ShowEfficiency = true;
  bool ShowPictures = true;
  bool ShowInvisibles = true;
  TWCtrlFrameRect::TDrawingType DrawingType = TWCtrlFrameRect::dtControls;
  // Errors, recommendations and plain information ticked (the bits of 19).
  void Reset();
};

// The settings kept between openings, for the life of the process.
TypeParametresF11& ParametresF11();

class TFicheEspionStructureF11;

class TInstanciateurF11 {
 public:
  // Copies the settings; the control under the mouse (the deepest one, even
  // disabled) or else the active form, and the focused control.
  explicit TInstanciateurF11(const TypeParametresF11& AParams);
  ~TInstanciateurF11();
  TInstanciateurF11(const TInstanciateurF11&) = delete;
  TInstanciateurF11& operator=(const TInstanciateurF11&) = delete;

  // Opens the inspector modally; nothing without a control.
  void ShowInfos();

  TypeParametresF11 FParams;
  forms::TControl* FCtrlCurseur = nullptr;
  forms::TWinControl* FCtrlFocused = nullptr;
  std::unique_ptr<TFicheEspionStructureF11> FFiche;
};

// The hook of the application's key releases: F11 with the developer option
// on opens one inspector (none while one is open), then the settings come
// back into ParametresF11. True when the key was handled.
bool TraiterRelachementF11(UINT AMessage, WPARAM ATouche);
// The inspector open now, or none.
TInstanciateurF11* InstanciateurF11EnCours();

class TFicheEspionStructureF11 : public TNVSkinForm {
  NV_OBJET(TFicheEspionStructureF11, TNVSkinForm);

 public:
  // Built owned by the application's main form, with the launcher's settings.
  explicit TFicheEspionStructureF11(TInstanciateurF11* AInstanciateur);
  ~TFicheEspionStructureF11() override;

  // What to inspect: given by the launcher before the window shows.
  void Preparer(forms::TControl* ACtrlCurseur, forms::TWinControl* ACtrlFocused, TWCtrlFrameRect* AOverlay);

  // ---- The tree
  void RafraichirArbre();
  uint32_t CreerNoeudControle(forms::TControl* AControle, uint32_t AParent);
  bool ControleFocused(forms::TControl*& AControle);
  std::vector<forms::TControl*> ControlesSelectionnes();
  void ReconstruireDiffere();
  // The five tool buttons by position (0 to 4).
  void CliquerBoutonArbre(int APosition);
  // The node's hint, as HTML.
  String HintNoeud(uint32_t ANumero);
  // The lines "Export Childs" writes for the focused node and its descendants.
  std::vector<String> LignesExport();
  void ExporterFils(StringView AFichier);
  // Drops into a node: only into a windowed control.
  bool AccepteDepot(uint32_t ANoeud);

  // ---- The property panel
  void RafraichirInfos();
  const TJournalProprietes& Journal() const { return FJournal; }
  String HtmlJournal() const { return FJournal.Html(); }

  // The colour dialogs of the colour fields and swatches (a double click):
  // the control's colour (labels made opaque, the client style element
  // dropped), the font's colour; every selected control, then a refresh.
  void BtnColorClick(TObject* ASender);
  void PFtClrDblClick(TObject* ASender);
  // The names' grid: its middle column takes what the first and third leave.
  void GridNamesResize(TObject* ASender);

  // ---- The debug-information panel
  void RefreshInfosDebug();
  // The title bar is one line high, or two when its boxes do not fit on one.
  void PanelFiltresPostResize(TObject* ASender);
  // After each painting of the debug viewer: where a picture found no room,
  // "Agrandir pour voir l'image" in red inside its parent's zone.
  void HTMLViewerAfterDraw(TObject* ASender);
  // The zones (document coordinates) that text goes into.
  std::vector<forms::TRect> ZonesImagesNonDessinees();
  String HtmlInfosDebug() const { return FHtmlInfosDebug; }
  // A click on one of the title bar's seven boxes; with Alt, it alone stays ticked.
  void CliquerCaseDebug(TNVCheckBox* ACase, bool AAlt);

  TNVTreeviewListe* TVControls = nullptr;
  std::array<TNVFlatBoutonImage*, 5> FBoutonsArbre{};
  std::array<TNVCheckBox*, kNombreTypesDebug> FCasesDebug{};
  TNVCheckBox* CBPictures = nullptr;
  TNVCheckBox* CBEfficiency = nullptr;
  TNVFlowPanel* PanelTitreInfosDebug = nullptr;
  TNVSkinPanel* PanelFiltres = nullptr;
  TNVGridPanel* GridNames = nullptr;
  TNVSkinPanel* PanelUnit = nullptr;
  TNVColorDialog* NVColorDialog = nullptr;
  TNVHTMLViewer* HTMLViewer = nullptr;
  TNVHTMLViewer* HVLog = nullptr;
  TNVLabel* LblInfos = nullptr;
  TNVEdit* EdName = nullptr;
  TNVEdit* EdUnit = nullptr;
  TNVEdit* EdClassUnit = nullptr;
  TNVEdit* EdOwner = nullptr;
  TNVEdit* EdClassName = nullptr;
  TNVButton* BtnOpenUnit = nullptr;
  TNVButton* BtnOpenClassUnit = nullptr;
  TNVSpinEdit* EdLeft = nullptr;
  TNVSpinEdit* EdTop = nullptr;
  TNVSpinEdit* EdWidth = nullptr;
  TNVSpinEdit* EdHeight = nullptr;
  TNVSpinEdit* EdFontSize = nullptr;
  TNVCheckBox* CBAlignWithMargins = nullptr;
  std::array<TNVSpinEdit*, 4> EdMarges{};   // EdMgLeft, EdMgTop, EdMgRight, EdMgBottom
  std::array<TNVSpinEdit*, 4> EdPadding{};  // EdPdLeft, EdPdTop, EdPdRight, EdPdBottom
  TNVCheckBox* CBDoubleBuffered = nullptr;
  TNVCheckBox* CBAutosize = nullptr;
  TNVCheckBox* CBseBorder = nullptr;
  TNVCheckBox* CBseClient = nullptr;
  TNVCheckBox* CBseFont = nullptr;
  TNVEdit* EdColor = nullptr;
  TNVSkinPanel* PColor = nullptr;
  TNVEdit* EdFtClr = nullptr;
  TNVSkinPanel* PFtClr = nullptr;
  TNVCheckBox* CBHScroll = nullptr;
  TNVCheckBox* CBVScroll = nullptr;
  TNVCheckBox* CBEnabled = nullptr;
  TNVCheckBox* CBVisible = nullptr;
  TNVCheckBox* CBShowHint = nullptr;
  TNVComboBox* CBCtrlInfos = nullptr;
  TNVComboBox* CBAlign = nullptr;
  TNVEdit* EdCaption = nullptr;
  TNVComboBox* CBChangeString = nullptr;
  TNVButton* BtnApplyString = nullptr;
  TNVFlatBoutonImage* BtnDropDownUses = nullptr;
  TNVPopupMenu* PopupMenu = nullptr;
  TNVPopupMenu* PopupMenuUses = nullptr;
  TMenuItem* CmdDebug = nullptr;

  // The import menu of a unit's search: "Uses Interface" and "Uses
  // Implementation", each grouped under its comments.
  void RemplirMenuUses(const TSearchPathUses& ARecherche);

  TWCtrlFrameRect::TDrawingType FDrawingType = TWCtrlFrameRect::dtControls;
  // The title bar's first height (one line of boxes).
  int FHauteurFiltres = 0, FPPIFiltres = 96;
  uint32_t FNoeudCurseur = 0, FNoeudFocused = 0, FNoeudMemorise = 0;
  // Where a message box's text goes instead of the screen (tests); none: shown.
  std::vector<String>* FMessagesAffiches = nullptr;

 protected:
  void Dispatch(forms::TMessage& AMessage) override;
  void DoShow() override;
  void KeyDown(uint16_t& AKey, forms::TShiftState AShift) override;

 private:
  void CreerControles();
  void AjouterNoeuds(forms::TControl* AControle, uint32_t AParent);
  void Annoter();
  void AfficherMessage(StringView ATexte, StringView ATitre);
  void ChangerBornes(TObject* ASender);
  void ChangerTaillePolice(TObject* ASender);
  void CaseDispositionClick(TObject* ASender);
  void CaseStylesClick(TObject* ASender);
  void CBScrollClick(TObject* ASender);
  bool ChoisirCouleur(forms::TColor& ACouleur);
  void AppliquerStyles();
  void CaseEtatClick(TObject* ASender);
  void CaseDebugClick(TObject* ASender);
  void BoutonArbreClick(TObject* ASender);
  void OuvrirUnite(TObject* ASender);
  void MenuUsesClick(TObject* ASender);
  void OuvrirCheminUses(TObject* ASender);
  void CBCtrlInfosClick(TObject* ASender);
  void CBAlignChange(TObject* ASender);
  void CBChangeStringChange(TObject* ASender);
  void BtnApplyStringClick(TObject* ASender);
  void AfficherTexte(forms::TControl* AControle);
  void NoeudChange(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode);
  void NoeudHint(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode, String& AText);
  void DepotInfos(TObject* ASender, TDragControlNorvane* ADragInfos, TDropTargetInfo ATargetInfo,
                  const TypeNodeInfo& AOrigin, TypeNodeInfo& ADestination, TypeDropKind& ADropKind, bool& AAccept);
  bool DebutGlisser(TObject* ASender, const TypeNodeInfo& AOrigin);
  void MenuExportClick(TObject* ASender);
  void MenuDeplierClick(TObject* ASender);
  void MenuDevantClick(TObject* ASender);
  void MenuDerriereClick(TObject* ASender);
  void MenuContraintesClick(TObject* ASender);
  void ExecuterCommandeDebug(TObject* ASender);

  TInstanciateurF11* FInstanciateur;
  TWCtrlFrameRect* FOverlay = nullptr;
  forms::TComponentRef<forms::TControl> FCtrlCurseur;
  forms::TComponentRef<forms::TWinControl> FCtrlFocused;
  forms::TComponentRef<forms::TControl> FCtrlMemorise;
  TJournalProprietes FJournal;
  String FHtmlInfosDebug;
  bool FRemplissage = false;
};
