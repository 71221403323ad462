/*
 * Opens, on the release of F11, a modal inspector on the control under the mouse and lets a
 * developer read and change controls. TraiterRelachementF11 makes the launcher, which notes the
 * focused control and the one under the mouse before the window exists, then ShowInfos runs the
 * window beside its overlay. The tree is built from a posted message; a change of focused node
 * refills the property panel, the overlay and the debug view. Edits go from the panel to the
 * selected controls and the panel is then read again, with FRemplissage keeping the refill from
 * being taken for an edit.
 */
#include "assistance/developer/FicheEspionStructureF11.h"

#include <chrono>
#include <cmath>
#include <fstream>

#include "application/objects/MessageSimple.h"
#include "assistance/developer/ResolveUnitPathDebug.h"
#include "assistance/developer/SondesControles.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/menus/NVPopupMenu.h"
#include "controls/panels/NVGridPanel.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/pickers/NVColorDialog.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "drawing/painting/NVDpiScaling.h"
#include "grid/panel/NVSkinListe.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "foundation/system/InfosSysteme.h"
#include "foundation/system/OuvertureShell.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/FileDialogs.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/controls/Image.h"
#include "platform/system/Threads.h"

using namespace forms;

namespace {

// The settings' first debug boxes: bits 0, 1 and 4.
constexpr uint8_t kEtatsDebugInitiaux = 19;

// The names' grid at 96 pixels per inch: the label and button columns, a row.
constexpr int kColonnesNoms[3] = {82, 0, 146};
constexpr int kHauteurLigneNoms = 24;

// Images of the tree's nodes, by position.
constexpr int32_t kImageFiche = 0, kImageSeulAlClient = 1, kImageMasque = 2, kImageDelegue = 3;

// Gives a reference to the one launcher pointer, so callers can both test and set it. It is null
// except while TraiterRelachementF11 is running an inspection.
TInstanciateurF11*& InstanciateurCourant() {
  static TInstanciateurF11* courant = nullptr;
  return courant;
}

// ATaille is the width of a panel aligned left or right and the height of one aligned otherwise.
// Callers using alClient or alNone pass 0: the first gets its size from its parent, the second
// from a later SetBounds.
TNVSkinPanel* Panneau(TComponent* AOwner, TWinControl* AParent, TAlign AAlign, int ATaille) {
  auto* p = new TNVSkinPanel(AOwner);
  p->SetParent(AParent);
  p->SetAlign(AAlign);
  if (AAlign == alLeft || AAlign == alRight)
    p->SetWidth(ATaille);
  else
    p->SetHeight(ATaille);
  return p;
}

TNVEdit* ChampLecture(TComponent* AOwner, TWinControl* AParent, int ALeft, int ATop, int AWidth) {
  auto* e = new TNVEdit(AOwner);
  e->SetParent(AParent);
  e->SetBounds(ALeft, ATop, AWidth, 21);
  e->SetReadOnly(true);
  return e;
}

TNVLabel* Libelle(TComponent* AOwner, TWinControl* AParent, int ALeft, int ATop, StringView ATexte) {
  auto* l = new TNVLabel(AOwner);
  l->SetParent(AParent);
  l->SetLeft(ALeft);
  l->SetTop(ATop);
  l->SetCaption(ATexte);
  return l;
}

TNVCheckBox* Case(TComponent* AOwner, TWinControl* AParent, StringView ACaption) {
  auto* c = new TNVCheckBox(AOwner);
  c->SetParent(AParent);
  c->SetCaption(ACaption);
  return c;
}

// The limits let negative positions through, since a control can lie left of or above its parent.
TNVSpinEdit* Nombre(TComponent* AOwner, TWinControl* AParent, int ALeft, int ATop) {
  auto* e = new TNVSpinEdit(AOwner);
  e->SetParent(AParent);
  e->SetBounds(ALeft, ATop, 64, 21);
  e->SetMinValue(-100000);
  e->SetMaxValue(100000);
  return e;
}

// Turns a node number into the control it stands for. Number 0 means no node; an unreadable node
// or data of another class also gives null, so callers have one thing to test.
TControl* ControleDuNoeud(TNVTreeviewListe* AArbre, uint32_t ANumero) {
  TypeTreeNode n;
  if (ANumero == 0 || !AArbre->LireNoeud(ANumero, n)) return nullptr;
  return dynamic_cast<TControl*>(n.Data);
}

}  // namespace

void TypeParametresF11::Reset() {
  // Box i takes bit i: 19 is 10011 in binary, so boxes 0, 1 and 4 start ticked and 2 and 3 clear.
  for (int i = 0; i < kNombreTypesDebug; ++i) CheckBoxDebugState[i] = (kEtatsDebugInitiaux >> i) & 1;
  ShowEfficiency = true;
  ShowPictures = true;
  ShowInvisibles = true;
  DrawingType = TWCtrlFrameRect::dtControls;
}

// The settings live as long as the program: they are reset on the first use, copied into each
// launcher and copied back when it closes, so the next inspection starts with the last choices.
TypeParametresF11& ParametresF11() {
  static TypeParametresF11 parametres = [] {
    TypeParametresF11 p;
    p.Reset();
    return p;
  }();
  return parametres;
}

// ---------------------------------------------------------------------------

TInstanciateurF11::TInstanciateurF11(const TypeParametresF11& AParams) : FParams(AParams) {
  // Both controls are noted here, before the inspector's window exists, because showing that
  // window takes the focus and may cover the spot under the mouse.
  FCtrlFocused = Screen()->ActiveControl();
  TPoint p = GetCursorPos();
  if (TWinControl* fenetre = Screen()->FindVCLWindow(p)) {
    // The window found is the fallback; ControlAtPos replaces it when a child lies under the
    // point, with the point first turned into that window's client coordinates.
    FCtrlCurseur = fenetre;
    const TPoint client = fenetre->ScreenToClient(p);
    if (TControl* c = fenetre->ControlAtPos(client, true, true, true)) FCtrlCurseur = c;
  } else {
    // The mouse is over no window of the program: the active form is inspected, and if there is
    // none ShowInfos does nothing.
    FCtrlCurseur = Screen()->ActiveForm();
  }
}

TInstanciateurF11::~TInstanciateurF11() = default;

// Runs one inspection to its end. FFiche outlives this method while the overlay is local to it,
// which sets the order of the calls below.
void TInstanciateurF11::ShowInfos() {
  if (!FCtrlCurseur) return;
  FFiche = std::make_unique<TFicheEspionStructureF11>(this);
  auto overlay = std::make_unique<TWCtrlFrameRect>(nullptr);
  FFiche->Preparer(FCtrlCurseur, FCtrlFocused, overlay.get());
  // The tree exists once the window is built; the overlay searches it for controls of the same
  // class.
  overlay->FArbre = FFiche->TVControls;
  FFiche->ShowModal();
  // The overlay is freed on leaving, so the window must let go of it first: it would otherwise
  // keep a dangling pointer until the launcher goes.
  FFiche->Preparer(FCtrlCurseur, FCtrlFocused, nullptr);
}

TInstanciateurF11* InstanciateurF11EnCours() { return InstanciateurCourant(); }

// Answers true when the message was the release of F11 and an inspection ran; since the window is
// modal, that answer comes after it has closed. The low word of ATouche holds the key code.
bool TraiterRelachementF11(UINT AMessage, WPARAM ATouche) {
  if (AMessage != WM_KEYUP || !OptionsDebogage().EspionStructureNorvane || (ATouche & 0xFFFF) != VK_F11) return false;
  // A second F11 pressed inside the inspector is left alone, so inspections do not nest.
  if (InstanciateurCourant()) return false;
  auto instanciateur = std::make_unique<TInstanciateurF11>(ParametresF11());
  InstanciateurCourant() = instanciateur.get();
  // The settings come back, and the launcher goes, whatever the window did.
  struct Retour {
    std::unique_ptr<TInstanciateurF11>& i;
    ~Retour() {
      // The settings are copied before the reset because they belong to the launcher being
      // destroyed. The pointer is cleared last, so no new inspection can start while the window is
      // being freed.
      ParametresF11() = i->FParams;
      i.reset();
      InstanciateurCourant() = nullptr;
    }
  } retour{instanciateur};
  instanciateur->ShowInfos();
  return true;
}

// ---------------------------------------------------------------------------

TFicheEspionStructureF11::TFicheEspionStructureF11(TInstanciateurF11* AInstanciateur)
    : TNVSkinForm(forms::Application() ? forms::Application()->MainForm() : nullptr, 1), FInstanciateur(AInstanciateur) {
  Loaded();
  SetCaption(LoadResString(SEspionTitre));
  SetPosition(poScreenCenter);
  SetClientWidth(1080);
  SetClientHeight(680);
  // The form sees keys before the focused control does, so Escape closes the window from an edit
  // field or the tree too.
  SetKeyPreview(true);
  CreerControles();
}

TFicheEspionStructureF11::~TFicheEspionStructureF11() = default;

// Builds the window's controls in code, owned by the window. Initial states go in through silent
// setters or before the handler is attached, because the handlers read controls that may not exist
// yet.
void TFicheEspionStructureF11::CreerControles() {
  const TypeParametresF11& params = FInstanciateur->FParams;
  FDrawingType = params.DrawingType;

  // The left half: the tool buttons over the tree.
  TNVSkinPanel* gauche = Panneau(this, this, alLeft, 380);
  TNVSkinPanel* outils = Panneau(this, gauche, alTop, 28);
  const TypeCodeChar glyphes[5] = {0xF090, 0xF245, 0xF059, 0xF0CB, 0xF070};
  const ResString* hints[5] = {&SEspionHintFocused, &SEspionHintCurseur, &SEspionHintAnomalies,
                               &SEspionHintProfondeur, &SEspionHintInvisibles};
  for (int i = 0; i < 5; ++i) {
    auto* b = new TNVFlatBoutonImage(this);
    b->SetParent(outils);
    b->SetBounds(4 + i * 28, 2, 24, 24);
    b->SetArdelFontCode(glyphes[i], CouleurTexte(true));
    b->SetHint(LoadResString(*hints[i]));
    b->SetShowHint(true);
    // The tag is the position that CliquerBoutonArbre switches on, so glyphs, hints and cases must
    // stay in the same order.
    b->SetTag(i);
    b->OnClick = TNotifyEvent(this, &TFicheEspionStructureF11::BoutonArbreClick);
    FBoutonsArbre[i] = b;
  }
  // Alone in its group and allowed up, this button acts as a toggle; its down state says whether
  // hidden controls are listed, and CreerNoeudControle reads it.
  FBoutonsArbre[4]->SetGroupIndex(1);
  FBoutonsArbre[4]->SetAllowAllUp(true);
  FBoutonsArbre[4]->SetDownSilently(params.ShowInvisibles);

  TVControls = new TNVTreeviewListe(this);
  TVControls->SetParent(gauche);
  TVControls->SetAlign(alClient);
  TVControls->SetActiverMultiSelection(true);
  TVControls->SetActiverDragDrop(true);
  // The nodes refer to these glyphs by position, so the four must be added in the order of
  // kImageFiche, kImageSeulAlClient, kImageMasque and kImageDelegue.
  TVControls->Glyphes().push_back(TypeInfoChar::CreateBasic(0xF0F6, CouleurTexte(true), efsNormal, rNormal));
  TVControls->Glyphes().push_back(TypeInfoChar::CreateBasic(0xF059, 0x00A5FF, efsNormal, rNormal));
  TVControls->Glyphes().push_back(TypeInfoChar::CreateBasic(0xF0B2, CouleurRouge(true), efsNormal, rNormal));
  TVControls->Glyphes().push_back(TypeInfoChar::CreateBasic(0xF071, CouleurRouge(true), efsNormal, rNormal));
  TVControls->OnNodeChange = TProcNodeEvent(this, &TFicheEspionStructureF11::NoeudChange);
  TVControls->SetOnNodeAccederHint(TProcNodeStringEvent(this, &TFicheEspionStructureF11::NoeudHint));
  TVControls->OnDropInfos = TTVDropInfosEvent(this, &TFicheEspionStructureF11::DepotInfos);
  TVControls->OnDragCreate = TTVDragCreateEvent(this, &TFicheEspionStructureF11::DebutGlisser);

  PopupMenu = new TNVPopupMenu(this);
  const struct {
    const char16_t* Texte;
    void (TFicheEspionStructureF11::*Action)(TObject*);
  } elements[] = {{u"BringToFront", &TFicheEspionStructureF11::MenuDevantClick},
                  {u"SendToBack", &TFicheEspionStructureF11::MenuDerriereClick},
                  {u"Remove size constraints", &TFicheEspionStructureF11::MenuContraintesClick},
                  {u"-", nullptr},
                  {u"Expand Childs", &TFicheEspionStructureF11::MenuDeplierClick},
                  {u"Export Childs", &TFicheEspionStructureF11::MenuExportClick},
                  {u"-", nullptr}};
  for (const auto& e : elements) {
    auto* item = new TMenuItem(this);
    item->SetCaption(e.Texte);
    if (e.Action) item->OnClick = TNotifyEvent(this, e.Action);
    PopupMenu->Items()->Add(item);
  }
  // Its items depend on the control: RefreshInfosDebug empties and fills this submenu when the
  // focused node changes.
  CmdDebug = new TMenuItem(this);
  CmdDebug->SetCaption(u"Commandes debug");
  PopupMenu->Items()->Add(CmdDebug);
  TVControls->SetPopupMenu(PopupMenu);

  // The right side: the options and the box model.
  TNVSkinPanel* droite = Panneau(this, this, alRight, 230);
  Libelle(this, droite, 8, 6, u" Options");
  CBEnabled = Case(this, droite, u"Enabled");
  CBEnabled->SetBounds(8, 26, 100, 20);
  CBVisible = Case(this, droite, u"Visible");
  CBVisible->SetBounds(8, 48, 100, 20);
  CBShowHint = Case(this, droite, u"ShowHint");
  CBShowHint->SetBounds(8, 70, 100, 20);
  for (TNVCheckBox* c : {CBEnabled, CBVisible, CBShowHint})
    c->OnClick = TNotifyEvent(this, &TFicheEspionStructureF11::CaseEtatClick);
  Libelle(this, droite, 8, 100, u" Box Model");
  const char16_t* bornes[4] = {u"Left", u"Top", u"Width", u"Height"};
  TNVSpinEdit** edits[4] = {&EdLeft, &EdTop, &EdWidth, &EdHeight};
  // Two columns 110 apart and two rows 46 apart: for i = 3, Height, the label lands at 118, 168
  // and its field at 118, 186.
  for (int i = 0; i < 4; ++i) {
    Libelle(this, droite, 8 + (i % 2) * 110, 122 + (i / 2) * 46, bornes[i]);
    *edits[i] = Nombre(this, droite, 8 + (i % 2) * 110, 140 + (i / 2) * 46);
    (*edits[i])->OnChange = TNotifyEvent(this, &TFicheEspionStructureF11::ChangerBornes);
  }
  CBAlign = new TNVComboBox(this);
  CBAlign->SetParent(droite);
  CBAlign->SetBounds(8, 222, 150, 21);
  CBAlign->SetStyle(csDropDownList);
  // The items follow the order of TAlign, because the index is cast to the enumeration in
  // CBAlignChange and back in RafraichirInfos. Adding or moving one here changes which alignment
  // is applied.
  for (const char16_t* a : {u"alNone", u"alTop", u"alBottom", u"alLeft", u"alRight", u"alClient", u"alCustom"})
    CBAlign->Items().Add(a);
  CBAlign->OnChange = TNotifyEvent(this, &TFicheEspionStructureF11::CBAlignChange);
  TNVLabel* surimpression =
      Libelle(this, droite, 8, 254, u" Informations affichées en surimpression pour le ctrl sélectionné");
  surimpression->SetAutoSize(false);
  surimpression->SetWordWrap(true);
  surimpression->SetBounds(8, 254, 214, 32);
  CBCtrlInfos = new TNVComboBox(this);
  CBCtrlInfos->SetParent(droite);
  CBCtrlInfos->SetBounds(8, 290, 214, 21);
  CBCtrlInfos->SetStyle(csDropDownList);
  for (int i = 0; i < TWCtrlFrameRect::kNombreTypes; ++i)
    CBCtrlInfos->Items().Add(TWCtrlFrameRect::Libelle(static_cast<TWCtrlFrameRect::TDrawingType>(i)));
  // Set before OnChange is attached: the handler would refresh a panel that is not finished.
  CBCtrlInfos->SetItemIndex(FDrawingType);
  CBCtrlInfos->OnChange = TNotifyEvent(this, &TFicheEspionStructureF11::CBCtrlInfosClick);

  Libelle(this, droite, 120, 6, u"Font");
  EdFontSize = Nombre(this, droite, 120, 26);
  EdFontSize->OnChange = TNotifyEvent(this, &TFicheEspionStructureF11::ChangerTaillePolice);
  CBAlignWithMargins = Case(this, droite, u"AlignWithMargins");
  CBAlignWithMargins->SetBounds(8, 320, 150, 20);
  const char16_t* cotes[4] = {u"L", u"T", u"R", u"B"};
  for (int i = 0; i < 4; ++i) {
    Libelle(this, droite, 8 + i * 54, 342, cotes[i]);
    EdMarges[i] = Nombre(this, droite, 8 + i * 54, 358);
    EdMarges[i]->SetWidth(50);
    EdMarges[i]->OnChange = TNotifyEvent(this, &TFicheEspionStructureF11::ChangerBornes);
  }
  Libelle(this, droite, 8, 384, u"Padding");
  for (int i = 0; i < 4; ++i) {
    EdPadding[i] = Nombre(this, droite, 8 + i * 54, 400);
    EdPadding[i]->SetWidth(50);
    EdPadding[i]->OnChange = TNotifyEvent(this, &TFicheEspionStructureF11::ChangerBornes);
  }
  Libelle(this, droite, 8, 430, u"StyleElements");
  CBseBorder = Case(this, droite, u"seBorder");
  CBseBorder->SetBounds(8, 448, 70, 20);
  CBseClient = Case(this, droite, u"seClient");
  CBseClient->SetBounds(80, 448, 70, 20);
  CBseFont = Case(this, droite, u"seFont");
  CBseFont->SetBounds(152, 448, 70, 20);
  for (TNVCheckBox* c : {CBseBorder, CBseClient, CBseFont})
    c->OnClick = TNotifyEvent(this, &TFicheEspionStructureF11::CaseStylesClick);
  CBAutosize = Case(this, droite, u"Autosize");
  CBAutosize->SetBounds(8, 474, 100, 20);
  CBDoubleBuffered = Case(this, droite, u"DoubleBuffered");
  CBDoubleBuffered->SetBounds(110, 474, 120, 20);
  for (TNVCheckBox* c : {CBAlignWithMargins, CBAutosize, CBDoubleBuffered})
    c->OnClick = TNotifyEvent(this, &TFicheEspionStructureF11::CaseDispositionClick);
  CBHScroll = Case(this, droite, u"HScroll");
  CBHScroll->SetBounds(8, 496, 100, 20);
  CBVScroll = Case(this, droite, u"VScroll");
  CBVScroll->SetBounds(110, 496, 100, 20);
  for (TNVCheckBox* c : {CBHScroll, CBVScroll}) c->OnClick = TNotifyEvent(this, &TFicheEspionStructureF11::CBScrollClick);
  // The colours: the text of each and a swatch.
  Libelle(this, droite, 8, 524, u"Color");
  EdColor = ChampLecture(this, droite, 50, 522, 130);
  PColor = Panneau(this, droite, alNone, 0);
  PColor->SetBounds(186, 522, 36, 21);
  Libelle(this, droite, 8, 550, u"Font");
  EdFtClr = ChampLecture(this, droite, 50, 548, 130);
  PFtClr = Panneau(this, droite, alNone, 0);
  PFtClr->SetBounds(186, 548, 36, 21);
  // A double click on a colour's field or swatch opens the colour dialog.
  for (TControl* c : std::initializer_list<TControl*>{EdColor, PColor})
    c->OnDblClick = TNotifyEvent(this, &TFicheEspionStructureF11::BtnColorClick);
  for (TControl* c : std::initializer_list<TControl*>{EdFtClr, PFtClr})
    c->OnDblClick = TNotifyEvent(this, &TFicheEspionStructureF11::PFtClrDblClick);
  NVColorDialog = new TNVColorDialog(this);

  // The bottom: names, units, the property log and the status line.
  // The middle: the names and the log below the debug information.
  TNVSkinPanel* milieu = Panneau(this, this, alClient, 0);
  TNVSkinPanel* bas = Panneau(this, milieu, alBottom, 300);
  GridNames = new TNVGridPanel(this);
  GridNames->SetParent(bas);
  GridNames->SetAlign(alTop);
  GridNames->SetHeight(5 * kHauteurLigneNoms + 6);
  GridNames->SetBevelOuter(bvNone);
  GridNames->SetAlignWithMargins(true);
  GridNames->Margins().SetBounds(8, 4, 6, 0);
  // The fixed outer columns are scaled at once; the 100 of the middle one does not last, since
  // GridNamesResize gives it the width left over.
  GridNames->ColumnCollection() = {{ssAbsolute, static_cast<double>(ScaleToScreenPPI(kColonnesNoms[0]))},
                                   {ssAbsolute, 100},
                                   {ssAbsolute, static_cast<double>(ScaleToScreenPPI(kColonnesNoms[2]))}};
  GridNames->RowCollection().assign(5, TCellItem{ssAbsolute, static_cast<double>(ScaleToScreenPPI(kHauteurLigneNoms))});
  GridNames->OnResize = TNotifyEvent(this, &TFicheEspionStructureF11::GridNamesResize);
  const char16_t* noms[5] = {u"Name", u"Unit ", u"Class Unit ", u"Owner", u"Class "};
  TNVEdit** champs[5] = {&EdName, &EdUnit, &EdClassUnit, &EdOwner, &EdClassName};
  for (int i = 0; i < 5; ++i) {
    TNVLabel* l = Libelle(this, GridNames, 0, 0, noms[i]);
    l->SetAnchors(TAnchors{akLeft});
    GridNames->SetControlCell(l, 0, i);
    *champs[i] = ChampLecture(this, GridNames, 0, 0, 100);
    (*champs[i])->SetAnchors(TAnchors{akLeft, akRight});
    // The unit rows keep the third column for their buttons.
    GridNames->SetControlCell(*champs[i], 1, i, i == 1 || i == 2 ? 1 : 2);
  }
  PanelUnit = Panneau(this, GridNames, alNone, 0);
  PanelUnit->SetBounds(0, 0, 150, 22);
  PanelUnit->SetAnchors(TAnchors{akLeft, akRight});
  GridNames->SetControlCell(PanelUnit, 2, 1);
  BtnOpenUnit = new TNVButton(this);
  BtnOpenUnit->SetParent(PanelUnit);
  BtnOpenUnit->SetBounds(4, 0, 110, 21);
  BtnOpenUnit->SetCaption(u"OPEN UNIT");
  BtnOpenUnit->OnClick = TNotifyEvent(this, &TFicheEspionStructureF11::OuvrirUnite);
  BtnOpenClassUnit = new TNVButton(this);
  BtnOpenClassUnit->SetParent(GridNames);
  BtnOpenClassUnit->SetBounds(0, 0, 136, 21);
  BtnOpenClassUnit->SetAnchors(TAnchors{akRight});
  GridNames->SetControlCell(BtnOpenClassUnit, 2, 2);
  BtnDropDownUses = new TNVFlatBoutonImage(this);
  BtnDropDownUses->SetParent(PanelUnit);
  BtnDropDownUses->SetBounds(118, 0, 21, 21);
  BtnDropDownUses->SetArdelFontCode(0xF0D7, CouleurTexte(true));
  BtnDropDownUses->OnClick = TNotifyEvent(this, &TFicheEspionStructureF11::MenuUsesClick);
  BtnOpenClassUnit->SetCaption(u"OPEN CLASS UNIT");
  BtnOpenClassUnit->OnClick = TNotifyEvent(this, &TFicheEspionStructureF11::OuvrirUnite);
  PopupMenuUses = new TNVPopupMenu(this);
  TNVSkinPanel* texte = Panneau(this, bas, alTop, 28);
  // Panels aligned to the top stack by their Top, so this one is put just below the grid to come
  // second.
  texte->SetTop(GridNames->Top() + GridNames->Height());
  EdCaption = new TNVEdit(this);
  EdCaption->SetParent(texte);
  EdCaption->SetBounds(90, 4, 200, 21);
  CBChangeString = new TNVComboBox(this);
  CBChangeString->SetParent(texte);
  CBChangeString->SetBounds(8, 4, 78, 21);
  CBChangeString->SetStyle(csDropDownList);
  for (const char16_t* e : {u"Caption", u"Hint", u"Name"}) CBChangeString->Items().Add(e);
  CBChangeString->SetItemIndex(0);
  CBChangeString->OnChange = TNotifyEvent(this, &TFicheEspionStructureF11::CBChangeStringChange);
  BtnApplyString = new TNVButton(this);
  BtnApplyString->SetParent(texte);
  BtnApplyString->SetBounds(296, 4, 120, 21);
  BtnApplyString->SetCaption(u"\u25B6 Appliquer Texte");
  BtnApplyString->OnClick = TNotifyEvent(this, &TFicheEspionStructureF11::BtnApplyStringClick);
  LblInfos = new TNVLabel(this);
  LblInfos->SetParent(bas);
  LblInfos->SetAlign(alBottom);
  HVLog = new TNVHTMLViewer(this);
  HVLog->SetParent(bas);
  HVLog->SetAlign(alClient);
  HVLog->SetAlignWithMargins(true);
  HVLog->Margins().SetBounds(4, 2, 4, 2);
  HVLog->Font().SetName(u"Courier New");
  HVLog->Font().SetStyle({});

  // The top: the debug-information title bar and viewer.
  PanelFiltres = Panneau(this, milieu, alClient, 0);
  PanelTitreInfosDebug = new TNVFlowPanel(this);
  PanelTitreInfosDebug->SetParent(PanelFiltres);
  PanelTitreInfosDebug->SetAlign(alTop);
  PanelTitreInfosDebug->SetHeight(26);
  PanelTitreInfosDebug->SetBevelOuter(bvNone);
  PanelTitreInfosDebug->SetColor(CouleurNeutreMoyenne());
  PanelTitreInfosDebug->SetParentBackground(false);
  CBPictures = Case(this, PanelTitreInfosDebug, u"Images");
  CBEfficiency = Case(this, PanelTitreInfosDebug, u"Efficience");
  CBPictures->SetCheckedSilently(params.ShowPictures);
  CBEfficiency->SetCheckedSilently(params.ShowEfficiency);
  // Room for the two fixed boxes and five debug types, which the loop puts from position 2 on; a
  // sixth type needs a longer array.
  std::array<TNVCheckBox*, 7> cases{CBPictures, CBEfficiency};
  for (int i = 0; i < kNombreTypesDebug; ++i) {
    FCasesDebug[i] = Case(this, PanelTitreInfosDebug, LibelleDebugGenerique(static_cast<TypeDebugGenerique>(i)));
    FCasesDebug[i]->SetCheckedSilently(params.CheckBoxDebugState[i]);
    cases[2 + i] = FCasesDebug[i];
  }
  // Each box as wide as its caption, one after the other, wrapping when the bar is too narrow.
  for (TNVCheckBox* c : cases) {
    c->SetAutoSize(true);
    c->SetAlignWithMargins(true);
    c->Margins().SetBounds(0, 3, 8, 3);
    c->OnClick = TNotifyEvent(this, &TFicheEspionStructureF11::CaseDebugClick);
  }
  HTMLViewer = new TNVHTMLViewer(this);
  HTMLViewer->SetParent(PanelFiltres);
  HTMLViewer->SetAlign(alClient);
  HTMLViewer->OnAfterDraw = TNotifyEvent(this, &TFicheEspionStructureF11::HTMLViewerAfterDraw);
  PanelFiltres->OnPostResize = TNotifyEvent(this, &TFicheEspionStructureF11::PanelFiltresPostResize);
  // Called by hand once the controls stand: this first call records the bar's height and
  // resolution, the base for later scaling.
  PanelFiltresPostResize(PanelFiltres);
  GridNamesResize(GridNames);
}

// Called before the window shows and again with a null overlay once it has closed; RafraichirInfos
// therefore tests the overlay before using it.
void TFicheEspionStructureF11::Preparer(TControl* ACtrlCurseur, TWinControl* ACtrlFocused, TWCtrlFrameRect* AOverlay) {
  FCtrlCurseur = ACtrlCurseur;
  FCtrlFocused = ACtrlFocused;
  FOverlay = AOverlay;
}

void TFicheEspionStructureF11::DoShow() {
  TNVSkinForm::DoShow();
  Screen()->SetCursor(crHourGlass);
  // The tree is built from a posted message, so the window can appear before the walk through the
  // controls begins; the hourglass stays until Dispatch has finished it.
  PostMessage(Handle(), WM_ESPION_RECONSTRUIRE, 0, 0);
}

void TFicheEspionStructureF11::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (AKey == VK_ESCAPE) {
    SetModalResult(mrCancel);
    Close();
    AKey = 0;
    return;
  }
  TNVSkinForm::KeyDown(AKey, AShift);
}

// Handles the window's two private messages, both posted to itself so that the work runs after the
// event that asked for it has ended.
void TFicheEspionStructureF11::Dispatch(TMessage& AMessage) {
  if (AMessage.Msg == WM_ESPION_RECONSTRUIRE) {
    RafraichirArbre();
    // The node of the control under the mouse is chosen first; a control remembered by the
    // hidden-controls button then takes over, if its node was created again.
    CliquerBoutonArbre(1);
    if (FCtrlMemorise && FNoeudMemorise) TVControls->SelectionnerNoeud(FNoeudMemorise);
    if (TVControls->CanFocus()) TVControls->SetFocus();
    Screen()->SetCursor(crDefault);
    return;
  }
  if (AMessage.Msg == WM_ESPION_STYLES) {
    AppliquerStyles();
    return;
  }
  TNVSkinForm::Dispatch(AMessage);
}

void TFicheEspionStructureF11::AfficherMessage(StringView ATexte, StringView ATitre) {
  // With a list attached, messages are collected in it and no box opens, so a caller can read them
  // without a modal window in the way.
  if (FMessagesAffiches) {
    FMessagesAffiches->emplace_back(ATexte);
    return;
  }
  AfficherMessageAvecTitre(ATexte, ATitre);
}

// ---- The tree ---------------------------------------------------------------

void TFicheEspionStructureF11::RafraichirArbre() {
  TVControls->Vider();
  TVControls->BeginUpdate();
  // Emptying the tree makes the old node numbers meaningless; AjouterNoeuds sets these again when
  // it meets the controls, and 0 means not found.
  FNoeudCurseur = FNoeudFocused = FNoeudMemorise = 0;
  // The climb to the topmost parent makes the tree cover the whole window that holds the control,
  // not just the control's branch. A null start leaves the tree empty.
  TControl* racine = FCtrlCurseur.Get();
  while (racine && racine->Parent()) racine = racine->Parent();
  if (racine) AjouterNoeuds(racine, 0);
  // Comes after the walk because the counts need the complete descendants of each node.
  Annoter();
  TVControls->EndUpdate();
  TVControls->TableNoeuds()->Actualiser(TTableAffTreeList::kTout);
  FBoutonsArbre[3]->SetHint(Format(SEspionHintProfondeur, TVControls->NiveauMax()));
  uint64_t memoire = 0;
  try {
    memoire = TMemory::ProcessMemory();
  } catch (const Exception&) {
  }
  // The window system here counts no user or graphics objects per process,
  // and keeps no quota of them.
  LblInfos->SetCaption(Format(u" RAM: %sMo - Handles: %d/%d - Handles GDI: %d/%d ",
                              IntToStr(std::llround(static_cast<double>(memoire) / 1048576.0)), 0, 0, 0, 0));
}

// Adds a control and, below it, its children, in the order the container lists them. The parent's
// node must exist first, since its number is needed to attach the children.
void TFicheEspionStructureF11::AjouterNoeuds(TControl* AControle, uint32_t AParent) {
  const uint32_t noeud = CreerNoeudControle(AControle, AParent);
  // A hidden control that is not to be listed gives 0, and its whole branch is left out with it.
  if (noeud == 0) return;
  if (AControle == FCtrlFocused.Get()) FNoeudFocused = noeud;
  if (AControle == FCtrlCurseur.Get()) FNoeudCurseur = noeud;
  if (AControle == FCtrlMemorise.Get()) FNoeudMemorise = noeud;
  if (AControle->IsWindowed()) {
    auto* conteneur = static_cast<TWinControl*>(AControle);
    for (int i = 0; i < conteneur->ControlCount(); ++i) AjouterNoeuds(conteneur->Controls(i), noeud);
  }
}

// Makes the node with its prefixes, images and colour, or returns 0 for a hidden control when
// those are not wanted. The colours are set in order of weight, a later test replacing the colour
// of an earlier one.
uint32_t TFicheEspionStructureF11::CreerNoeudControle(TControl* AControle, uint32_t AParent) {
  const bool montre = EstVisibleAEcran(AControle);
  if (!montre && !FBoutonsArbre[4]->IsDown()) return 0;
  TypeTreeNode n = DefaultTreeNode(NomControle(AControle), AControle);
  String prefixe;
  if (montre) {
    const bool masque = EstMasqueParParent(AControle);
    const bool delegue = EstDelegue(AControle);
    if (delegue) {
      // Both prefixes can apply: a delegated and masked control whose text is Panel1 reads
      // DELEGATE - MASQUE - Panel1 and carries images 3 and 2.
      prefixe += u"DELEGATE - ";
      n.LeftImageIndex.push_back(kImageDelegue);
      n.FontColor = static_cast<int32_t>(CouleurRouge(true));
    }
    if (masque) {
      prefixe += u"MASQUE - ";
      n.LeftImageIndex.push_back(kImageMasque);
      n.FontColor = static_cast<int32_t>(CouleurRouge(true));
    }
    if (EstFicheOuCadre(AControle)) {
      n.FontStyles = TFontStyles{fsBold, fsUnderline};
      // Green replaces the red of a masked or delegated form; its prefix and image still tell.
      n.FontColor = static_cast<int32_t>(CouleurVerte(true));
      n.LeftImageIndex.push_back(kImageFiche);
    } else if (!AControle->Enabled() && !masque && !delegue) {
      n.FontColor = static_cast<int32_t>(CouleurTexteSecondaire());
    }
  } else {
    prefixe = u"INVISIBLE - ";
    n.FontColor = static_cast<int32_t>(CouleurRouge(true));
  }
  if (AControle->IsWindowed()) {
    auto* fenetre = static_cast<TWinControl*>(AControle);
    // Tested last, so a window out of step with its control shows red even on a form or a disabled
    // control.
    if (EtatFenetreDesynchronise(fenetre)) n.FontColor = static_cast<int32_t>(CouleurRouge(true));
    if (ControleSeulAlClient(fenetre)) n.LeftImageIndex.push_back(kImageSeulAlClient);
    // Only windowed controls can hold others, so only their nodes take a drop.
    n.ActionDrop = TypeActionDrop{adDropIn};
  }
  n.Caption = prefixe + n.Caption;
  return TVControls->AjouterNoeudEnDernier(AParent, n);
}

// Adds to each node that has descendants its counts, and keeps the same numbers for the hint. A
// node at level 1 with three descendants, the deepest at level 3, gets [ 3 - 1/3 ]: descendants,
// own level, deepest level of the branch.
void TFicheEspionStructureF11::Annoter() {
  const uint32_t racine = TVControls->PremierNoeudRacine();
  if (racine == 0) return;
  std::vector<uint32_t> noeuds{racine};
  for (uint32_t d : TVControls->NoeudsDescendants(racine)) noeuds.push_back(d);
  for (uint32_t numero : noeuds) {
    TypeTreeNode n;
    if (!TVControls->LireNoeud(numero, n)) continue;
    const std::vector<uint32_t> descendants = TVControls->NoeudsDescendants(numero);
    int32_t profondeur = n.Level;
    for (uint32_t d : descendants) {
      TypeTreeNode f;
      if (TVControls->LireNoeud(d, f)) profondeur = std::max(profondeur, f.Level);
    }
    const auto total = static_cast<int32_t>(descendants.size());
    // Leaves keep their caption and get no numbers, which is how HintNoeud knows to leave out the
    // table.
    if (total == 0) continue;
    n.Caption += Format(u" [ %d - %d/%d ]", total, n.Level, profondeur);
    n.Numeros = {static_cast<uint32_t>(total), static_cast<uint32_t>(n.Level), static_cast<uint32_t>(profondeur)};
    TVControls->ModifierNoeud(numero, n);
  }
}

bool TFicheEspionStructureF11::ControleFocused(TControl*& AControle) {
  AControle = ControleDuNoeud(TVControls, TVControls->NoeudFocused());
  return AControle != nullptr;
}

std::vector<TControl*> TFicheEspionStructureF11::ControlesSelectionnes() {
  std::vector<TControl*> controles;
  for (uint32_t n : TVControls->NoeudsSelectionnes())
    if (TControl* c = ControleDuNoeud(TVControls, n)) controles.push_back(c);
  return controles;
}

// Posts the rebuild instead of running it, because it empties the tree and its caller is still in
// a button's click.
void TFicheEspionStructureF11::ReconstruireDiffere() {
  Screen()->SetCursor(crHourGlass);
  PostMessage(Handle(), WM_ESPION_RECONSTRUIRE, 0, 0);
}

void TFicheEspionStructureF11::BoutonArbreClick(TObject* ASender) {
  if (auto* b = dynamic_cast<TNVFlatBoutonImage*>(ASender)) CliquerBoutonArbre(static_cast<int>(b->Tag()));
}

// Runs the action of a tool button by its position; Dispatch also calls it with 1 to choose the
// first node.
void TFicheEspionStructureF11::CliquerBoutonArbre(int APosition) {
  switch (APosition) {
    case 0:
      if (FNoeudFocused) TVControls->SelectionnerNoeud(FNoeudFocused);
      break;
    case 1:
      if (FNoeudCurseur) TVControls->SelectionnerNoeud(FNoeudCurseur);
      break;
    case 2: {
      std::vector<uint32_t> anomalies;
      for (uint32_t numero : TVControls->GetNumerosNoeuds()) {
        TypeTreeNode n;
        if (!TVControls->LireNoeud(numero, n) || n.LeftImageIndex.empty()) continue;
        // The form image alone is normal. A node with another image, or the form image and one
        // more, counts as worth a look.
        if (n.LeftImageIndex.size() == 1 && n.LeftImageIndex[0] == kImageFiche) continue;
        anomalies.push_back(numero);
      }
      if (anomalies.empty())
        AfficherMessage(LoadResString(SEspionAucunConseil), LoadResString(SEspionSuggestions));
      else
        TVControls->SelectionnerNoeuds(anomalies);
      break;
    }
    case 3: {
      TVControls->SelectionnerNoeud(0);
      const int32_t profondeur = TVControls->NiveauMax();
      // Stops at the first node on the deepest level, so one node is selected even when several
      // share that depth.
      for (uint32_t numero : TVControls->GetNumerosNoeuds()) {
        TypeTreeNode n;
        if (TVControls->LireNoeud(numero, n) && n.Level == profondeur) {
          TVControls->SelectionnerNoeud(numero);
          break;
        }
      }
      break;
    }
    case 4: {
      FInstanciateur->FParams.ShowInvisibles = FBoutonsArbre[4]->IsDown();
      TControl* c = nullptr;
      ControleFocused(c);
      // The control is remembered rather than its node number, since the rebuild creates the nodes
      // anew.
      FCtrlMemorise = c;
      ReconstruireDiffere();
      break;
    }
    default: break;
  }
}

// Builds the hint of a node from the counts left by Annoter and, for a container whose single
// child fills it, advice on removing one of the two. With neither, the text stays empty.
String TFicheEspionStructureF11::HintNoeud(uint32_t ANumero) {
  TypeTreeNode n;
  if (!TVControls->LireNoeud(ANumero, n)) return {};
  String html;
  if (n.Numeros.size() == 3) {
    html += u"<table style=\"margins: 3px;\" border=\"1\">";
    const char16_t* libelles[4] = {u"Nombre de fils directs", u"Nombre de contrôles total sous ce père",
                                   u"Profondeur du contrôle dans sa branche", u"Profondeur max de la branche"};
    // The direct children are counted now, while the other three come from the numbers stored by
    // Annoter, in the same order as the labels.
    const int64_t valeurs[4] = {static_cast<int64_t>(TVControls->GetFils(ANumero).size()), n.Numeros[0],
                                n.Numeros[1], n.Numeros[2]};
    for (int i = 0; i < 4; ++i)
      html += Format(u"<tr><td>%s</td><td style=\"text-align: center;\"><b>%d</td></tr>", libelles[i], valeurs[i]);
    html += u"</table>";
  }
  auto* c = dynamic_cast<TControl*>(n.Data);
  if (c && c->IsWindowed() && ControleSeulAlClient(c)) {
    TControl* fils = static_cast<TWinControl*>(c)->Controls(0);
    const auto nom = [](TControl* x) { return x->Name().empty() ? x->ClassName() : x->Name(); };
    const String p = nom(c), f = nom(fils);
    const TypeInfoChar& g = TVControls->Glyphes()[kImageSeulAlClient];
    const String glyphe = Format(u"<span style=\"font-family: ArdelFont; color: %s;\">&#%d;</span>",
                                 ColorToString(g.FontColor), static_cast<int>(g.FCodeChar));
    html += Format(
        u"<div style=\"font-weight: bold;\">%s%s ne contient que %s aligné alClient</div><ul><li>Vérifier si un autre "
        u"contrôle est parfois parenté en plus de <b>%s</b> dans <b>%s</b></li><li>Si oui, ces 2 conteneurs sont "
        u"potentiellement utiles</li><li>Si non et que <b>%s</b> a un DFM, peut-être que celui-ci ne sert à rien et "
        u"que <b>%s</b> est utilisable directement</li></ul><ul style=\"list-style-type: arrow\"><li>Pour tous les "
        u"autres cas il devrait être possible de supprimer soit <b>%s</b>, soit <b>%s</b>, pour accélerer les "
        u"redimensionnements et la mise à l'échelle au DPI</li></ul>",
        glyphe, p, f, f, p, p, f, p, f);
  }
  // The prefix goes on a filled text only: NoeudHint takes an empty result as a sign to keep the
  // hint it was given.
  if (!html.empty()) html = u"<norvanehtml!>[640]" + html;
  return html;
}

void TFicheEspionStructureF11::NoeudHint(TTableAffTreeList*, uint32_t ANumero, const TypeTreeNode&, String& AText) {
  const String html = HintNoeud(ANumero);
  if (!html.empty()) AText = html;
}

// Lists the focused node and its descendants, one line each, with four spaces per level below the
// focused node: under a focus at level 2, a node at level 4 is indented by 8. Without a focused
// node the list is empty.
std::vector<String> TFicheEspionStructureF11::LignesExport() {
  std::vector<String> lignes;
  const uint32_t focus = TVControls->NoeudFocused();
  TypeTreeNode n;
  if (focus == 0 || !TVControls->LireNoeud(focus, n)) return lignes;
  const int32_t niveau = n.Level;
  lignes.push_back(n.Caption);
  for (uint32_t d : TVControls->NoeudsDescendants(focus)) {
    TypeTreeNode f;
    if (TVControls->LireNoeud(d, f)) lignes.push_back(String(static_cast<size_t>(4 * (f.Level - niveau)), u' ') + f.Caption);
  }
  return lignes;
}

// Writes the lines as UTF-8, replacing an existing file. The binary mode keeps the line ends
// exactly as written.
void TFicheEspionStructureF11::ExporterFils(StringView AFichier) {
  std::ofstream f(ToUtf8(AFichier), std::ios::binary | std::ios::trunc);
  for (const String& l : LignesExport()) f << ToUtf8(l) << "\r\n";
  if (!f) throw Exception(u"Impossible d'écrire le fichier " + String(AFichier));
}

void TFicheEspionStructureF11::MenuExportClick(TObject*) {
  TFileSaveDialog dialogue(this);
  if (dialogue.Execute()) ExporterFils(dialogue.FileName());
}

void TFicheEspionStructureF11::MenuDeplierClick(TObject*) {
  if (const uint32_t n = TVControls->NoeudFocused()) TVControls->DeployerNoeud(n, true);
}

void TFicheEspionStructureF11::MenuDevantClick(TObject*) {
  TControl* c = nullptr;
  // The topmost window has no parent to be ordered in, so it is left alone.
  if (ControleFocused(c) && c->Parent()) c->BringToFront();
}

void TFicheEspionStructureF11::MenuDerriereClick(TObject*) {
  TControl* c = nullptr;
  if (ControleFocused(c) && c->Parent()) c->SendToBack();
}

void TFicheEspionStructureF11::MenuContraintesClick(TObject*) {
  for (TControl* c : ControlesSelectionnes()) {
    if (!c->IsWindowed()) continue;
    // Zero means no limit, so the control can again take the size the panel asks for.
    c->Constraints().SetMinWidth(0);
    c->Constraints().SetMinHeight(0);
    c->Constraints().SetMaxWidth(0);
    c->Constraints().SetMaxHeight(0);
  }
}

bool TFicheEspionStructureF11::AccepteDepot(uint32_t ANoeud) {
  TControl* c = ControleDuNoeud(TVControls, ANoeud);
  return c && c->IsWindowed();
}

bool TFicheEspionStructureF11::DebutGlisser(TObject*, const TypeNodeInfo& AOrigin) {
  TControl* c = ControleDuNoeud(TVControls, AOrigin.Numero);
  // The application's main form must keep its place at the top, so its node cannot be dragged.
  if (!c || (forms::Application() && c == forms::Application()->MainForm())) return false;
  TVControls->SetHint(LoadResString(SEspionModifierParent) + EdName->Text());
  return true;
}

void TFicheEspionStructureF11::DepotInfos(TObject*, TDragControlNorvane*, TDropTargetInfo, const TypeNodeInfo& AOrigin,
                                          TypeNodeInfo& ADestination, TypeDropKind& ADropKind, bool& AAccept) {
  // Only a drop inside a windowed control's node is taken, since that control is to become the
  // parent.
  AAccept = ADropKind == dkInside && AccepteDepot(ADestination.Numero);
  if (!AAccept) return;
  TControl* c = ControleDuNoeud(TVControls, AOrigin.Numero);
  auto* destination = dynamic_cast<TWinControl*>(ControleDuNoeud(TVControls, ADestination.Numero));
  if (c && c->Parent() && destination && destination != c) c->SetParent(destination);
}

void TFicheEspionStructureF11::NoeudChange(TTableAffTreeList*, uint32_t, const TypeTreeNode&) {
  RafraichirInfos();
  RefreshInfosDebug();
}

// ---- The property panel ------------------------------------------------------

void TFicheEspionStructureF11::RafraichirInfos() {
  // Reads the focused control back into the whole panel. The edit handlers call it after a change,
  // so the panel shows what the control really took rather than what was typed.
  TControl* c = nullptr;
  if (!ControleFocused(c)) {
    if (FOverlay) FOverlay->Hide();
    return;
  }
  // From here until it is cleared at the end, the edit handlers return at once: without it,
  // filling a field could write half-filled values back to the selected controls.
  FRemplissage = true;
  // The control brought into view through its scrolling parents.
  for (TControl* x = c; x && x->Parent() && x->Parent()->Visible(); x = x->Parent())
    if (auto* defilant = dynamic_cast<TScrollingWinControl*>(x->Parent())) defilant->ScrollInView(x);
  // Drawn after the scrolling above, because the overlay takes the control's place on the screen
  // as it is now. The inspector is then raised, or the overlay could lie over it.
  if (FOverlay) {
    if (FDrawingType == TWCtrlFrameRect::dtNone) {
      FOverlay->Hide();
    } else {
      FOverlay->Show();
      FOverlay->DessinerControle(c, FDrawingType);
      BringToFront();
    }
  }
  // The unit shown is that of the nearest form or frame holding the control, the control itself
  // included; the control's own class unit remains when there is none.
  String unite = UniteDeClasse(c->ClassType());
  for (TControl* x = c; x; x = x->Parent())
    if (EstFicheOuCadre(x)) {
      unite = UniteDeClasse(x->ClassType());
      break;
    }
  EdUnit->SetText(unite);
  EdClassUnit->SetText(UniteDeClasse(c->ClassType()));
  EdName->SetText(c->Name().empty() ? LoadResString(SInspecteurPasDeNom) : c->Name());
  EdClassName->SetText(HierarchieClasses(c, u"TControl"));
  if (TComponent* o = c->Owner())
    EdOwner->SetText(Format(u"%s :%s", o->Name().empty() ? LoadResString(SInspecteurPasDeNom) : o->Name(),
                            o->ClassName()));
  else
    EdOwner->SetText(u"nil");

  // Emptied here since anomalies are added while the fields are filled and the text is shown at
  // the end.
  FJournal.Vider();
  const TEtatsBornes etats = EtatsBornes(c->Align());
  EdLeft->SetEnabled(etats.Left);
  EdWidth->SetEnabled(etats.Width);
  EdTop->SetEnabled(etats.Top);
  EdHeight->SetEnabled(etats.Height);
  EdLeft->SetValueSansEvenement(c->Left());
  EdTop->SetValueSansEvenement(c->Top());
  EdWidth->SetValueSansEvenement(c->Width());
  EdHeight->SetValueSansEvenement(c->Height());
  CBAlign->SetItemIndex(static_cast<int>(c->Align()));
  AfficherTexte(c);
  CBEnabled->SetCheckedSilently(c->Enabled());
  CBVisible->SetCheckedSilently(c->Visible());
  CBShowHint->SetCheckedSilently(c->ShowHint());
  EdFontSize->SetValueSansEvenement(c->Font().Size());
  const bool fenetre = c->IsWindowed();
  CBDoubleBuffered->SetEnabled(fenetre);
  CBDoubleBuffered->SetCheckedSilently(fenetre && static_cast<TWinControl*>(c)->DoubleBuffered());
  // Margins have no effect on a control that is not aligned, so the box is closed for alNone.
  CBAlignWithMargins->SetEnabled(c->Align() != alNone);
  CBAlignWithMargins->SetCheckedSilently(c->AlignWithMargins());
  // Auto-size: the skinned label, pictures, buttons and boxes, and windowed controls.
  const bool nommee = dynamic_cast<TNVLabel*>(c) || dynamic_cast<TImage*>(c) || dynamic_cast<TNVButton*>(c) ||
                      dynamic_cast<TNVFlatBoutonImage*>(c) || dynamic_cast<TNVRadioButton*>(c) ||
                      dynamic_cast<TNVCheckBox*>(c);
  // Auto-size can be changed on the listed kinds and on windowed controls; when set on a windowed
  // control of another kind it is also reported as an anomaly.
  CBAutosize->SetEnabled(nommee || fenetre);
  CBAutosize->SetCheckedSilently((nommee || fenetre) && c->AutoSize());
  if (fenetre && !nommee && c->AutoSize()) FJournal.AjouterAnomalie(LoadResString(SInspecteurAutosizeWinControl));
  TMargins& m = c->Margins();
  const int marges[4] = {m.Left(), m.Top(), m.Right(), m.Bottom()};
  for (int k = 0; k < 4; ++k) {
    // Follows the box set just above, so this loop must come after it.
    EdMarges[k]->SetEnabled(CBAlignWithMargins->Checked());
    EdMarges[k]->SetValueSansEvenement(marges[k]);
    EdPadding[k]->SetEnabled(fenetre);
  }
  if (fenetre) {
    TMargins& p = static_cast<TWinControl*>(c)->Padding();
    const int paddings[4] = {p.Left(), p.Top(), p.Right(), p.Bottom()};
    for (int k = 0; k < 4; ++k) EdPadding[k]->SetValueSansEvenement(paddings[k]);
  } else {
    // A control without a window has no padding; zeros replace the values of the control shown
    // before.
    for (TNVSpinEdit* e : EdPadding) e->SetValueSansEvenement(0);
  }
  // Scroll bars: a scrolling container shows whether its bars show, a
  // skinned list which bars it asks for.
  auto* defilant = EstConteneurDefilant(c) ? dynamic_cast<TScrollingWinControl*>(c) : nullptr;
  auto* liste = defilant ? nullptr : dynamic_cast<TNVCustomSkinListe*>(c);
  CBHScroll->SetEnabled(defilant || liste);
  CBVScroll->SetEnabled(defilant || liste);
  if (liste) {
    const TScrollStyle barres = liste->ScrollBars();
    CBHScroll->SetCheckedSilently(barres == ssHorizontal || barres == ssBoth);
    CBVScroll->SetCheckedSilently(barres == ssVertical || barres == ssBoth);
  } else {
    CBHScroll->SetCheckedSilently(defilant && defilant->HorzScrollBar().IsScrollBarVisible());
    CBVScroll->SetCheckedSilently(defilant && defilant->VertScrollBar().IsScrollBarVisible());
  }
  EdColor->SetText(ColorToString(c->Color()));
  PColor->SetColor(c->Color());
  EdFtClr->SetText(ColorToString(c->Font().Color()));
  PFtClr->SetColor(c->Font().Color());
  CBseBorder->SetCheckedSilently(c->StyleElements().Contains(seBorder));
  CBseClient->SetCheckedSilently(c->StyleElements().Contains(seClient));
  CBseFont->SetCheckedSilently(c->StyleElements().Contains(seFont));

  JournalPolice(c, FJournal);
  JournalDisposition(c, FJournal);
  HVLog->SetHTML(FJournal.Html());
  FRemplissage = false;
}

// Copies the clicked box, and no other, to each selected control: the rest of the state boxes show
// the focused control and may not hold for the others.
void TFicheEspionStructureF11::CaseEtatClick(TObject* ASender) {
  if (FRemplissage) return;
  auto* box = dynamic_cast<TNVCheckBox*>(ASender);
  if (!box) return;
  for (TControl* c : ControlesSelectionnes()) {
    if (box == CBEnabled) c->SetEnabled(box->Checked());
    if (box == CBVisible) c->SetVisible(box->Checked());
    if (box == CBShowHint) c->SetShowHint(box->Checked());
  }
  RafraichirInfos();
  if (box != CBShowHint) TVControls->Invalidate();
}

// Writes margins, padding and bounds together to each selected control, so several selected
// controls are all given the values shown for the focused one.
void TFicheEspionStructureF11::ChangerBornes(TObject* ASender) {
  if (FRemplissage) return;
  const auto v = [](TNVSpinEdit* e) { return static_cast<int>(e->Value()); };
  for (TControl* c : ControlesSelectionnes()) {
    c->Margins().SetBounds(v(EdMarges[0]), v(EdMarges[1]), v(EdMarges[2]), v(EdMarges[3]));
    if (c->IsWindowed())
      static_cast<TWinControl*>(c)->Padding().SetBounds(v(EdPadding[0]), v(EdPadding[1]), v(EdPadding[2]),
                                                        v(EdPadding[3]));
    c->SetBounds(static_cast<int>(EdLeft->Value()), static_cast<int>(EdTop->Value()),
                 static_cast<int>(EdWidth->Value()), static_cast<int>(EdHeight->Value()));
    c->Invalidate();
  }
  RafraichirInfos();
  // The refresh may take the focus from the field being typed in, so it is handed back.
  if (auto* e = dynamic_cast<TWinControl*>(ASender); e && e->CanFocus()) e->SetFocus();
}

void TFicheEspionStructureF11::OuvrirUnite(TObject* ASender) {
  TSearchPathUses recherche;
  const String unite = ASender == BtnOpenClassUnit ? EdClassUnit->Text() : EdUnit->Text();
  if (ResolveUnitPath(unite, recherche, false))
    OuvrirEtSignalerEchec(recherche.FilePath, u"open");
  else
    AfficherMessage(recherche.ErrorNotFound, u"");
}

// ---- The debug-information panel ---------------------------------------------

void TFicheEspionStructureF11::CaseDebugClick(TObject* ASender) {
  // A negative key state means the key is down: Alt held during the click asks for this box alone.
  if (auto* c = dynamic_cast<TNVCheckBox*>(ASender)) CliquerCaseDebug(c, GetKeyState(VK_MENU) < 0);
}

// With AAlt, unticks the other boxes and ticks ACase, silently so that this method is not entered
// again for each box. The states are then saved for the next inspection and the view rebuilt.
void TFicheEspionStructureF11::CliquerCaseDebug(TNVCheckBox* ACase, bool AAlt) {
  if (AAlt) {
    for (TNVCheckBox* c : {CBPictures, CBEfficiency}) c->SetCheckedSilently(false);
    for (TNVCheckBox* c : FCasesDebug) c->SetCheckedSilently(false);
    ACase->SetCheckedSilently(true);
  }
  TypeParametresF11& p = FInstanciateur->FParams;
  for (int i = 0; i < kNombreTypesDebug; ++i) p.CheckBoxDebugState[i] = FCasesDebug[i]->Checked();
  p.ShowEfficiency = CBEfficiency->Checked();
  p.ShowPictures = CBPictures->Checked();
  RefreshInfosDebug();
}

// Rebuilds the debug view of the focused control: efficiency, pictures, the sections the control
// supplies, then its popup menu. The debug commands are also refilled, whichever boxes are ticked.
void TFicheEspionStructureF11::RefreshInfosDebug() {
  TControl* c = nullptr;
  if (!ControleFocused(c)) return;
  FHtmlInfosDebug.clear();
  if (CBEfficiency->Checked()) FHtmlInfosDebug += HtmlSectionDebug(CBEfficiency->Caption(), HtmlEfficience(c));
  // The form library records no pictures per control: the section stands with its title.
  if (CBPictures->Checked()) FHtmlInfosDebug += HtmlSectionDebug(CBPictures->Caption(), u"");

  // Emptied before the test, so the commands of the previous control do not stay when the new one
  // has none.
  CmdDebug->Clear();
  RefPtr<ICommandesDebug> commandes;
  if (Supports(c, commandes)) {
    std::unique_ptr<TDbgCommandList> liste(commandes->GetCommandesDebug());
    if (liste)
      for (size_t i = 0; i < liste->size(); ++i) {
        auto* item = new TMenuItem(this);
        item->SetCaption((*liste)[i].Name);
        // The index finds the command again in ExecuterCommandeDebug, which asks the control for a
        // new list because this one is freed here.
        item->SetTag(static_cast<intptr_t>(i));
        item->OnClick = TNotifyEvent(this, &TFicheEspionStructureF11::ExecuterCommandeDebug);
        CmdDebug->Add(item);
      }
  }

  // Shows the control's popup menu. It is a fallback: a control that supplies the menu section
  // itself is not given a second one.
  const auto sectionMenu = [&] {
    if (FCasesDebug[dgInfosMenu]->Checked() && c->PopupMenu())
      FHtmlInfosDebug += HtmlSectionDebug(FCasesDebug[dgInfosMenu]->Caption(), HtmlDesItems(c->PopupMenu()));
  };
  RefPtr<IInfoDebug> infos;
  if (Supports(c, infos)) {
    std::unique_ptr<TypeDicoDebug> dico(infos->GetInfosDebug());
    if (dico) {
      for (const auto& [genre, texte] : *dico)
        if (genre < kNombreTypesDebug && FCasesDebug[genre]->Checked())
          FHtmlInfosDebug += HtmlSectionDebug(FCasesDebug[genre]->Caption(), texte);
      if (!dico->contains(dgInfosMenu)) sectionMenu();
    }
  } else {
    sectionMenu();
  }
  HTMLViewer->SetHTML(FHtmlInfosDebug);
}

void TFicheEspionStructureF11::ExecuterCommandeDebug(TObject* ASender) {
  auto* item = dynamic_cast<TMenuItem*>(ASender);
  TControl* c = nullptr;
  if (!item || !ControleFocused(c)) return;
  RefPtr<ICommandesDebug> commandes;
  if (!Supports(c, commandes)) return;
  std::unique_ptr<TDbgCommandList> liste(commandes->GetCommandesDebug());
  const auto i = static_cast<size_t>(item->Tag());
  // The focused control may have changed since the menu was filled, or offer fewer commands now,
  // so the index is checked against the new list.
  if (!liste || i >= liste->size()) return;
  const TDbgCommand& commande = (*liste)[i];
  // Event wins when both are set; with neither, nothing happens.
  if (commande.Event)
    commande.Event();
  else if (commande.Execute)
    commande.Execute(commande);
}

// ---- Texts, alignment, drawing type and the import menu ------------------------

void TFicheEspionStructureF11::AfficherTexte(TControl* AControle) {
  switch (CBChangeString->ItemIndex()) {
    case 1:
      EdCaption->SetText(AControle->Hint());
      EdCaption->SetTexteIndicatif(u"<pas de hint défini>");
      break;
    case 2:
      EdCaption->SetText(AControle->Name());
      EdCaption->SetTexteIndicatif(LoadResString(SInspecteurPasDeNom));
      break;
    default:
      EdCaption->SetText(AControle->Caption());
      EdCaption->SetTexteIndicatif(u"<pas de caption défini>");
      break;
  }
}

void TFicheEspionStructureF11::CBChangeStringChange(TObject*) {
  TControl* c = nullptr;
  if (ControleFocused(c)) AfficherTexte(c);
}

// Writes the text to the focused control alone, unlike the bounds and state editors, which go
// through the selection; a name, for one, must be unique under its owner.
void TFicheEspionStructureF11::BtnApplyStringClick(TObject*) {
  TControl* c = nullptr;
  if (!ControleFocused(c)) return;
  switch (CBChangeString->ItemIndex()) {
    case 0: c->SetCaption(EdCaption->Text()); break;
    case 1: c->SetHint(EdCaption->Text()); break;
    // The form library's name rules apply: a refused name raises, the old one stays.
    case 2: c->SetName(EdCaption->Text()); break;
    default: break;
  }
}

void TFicheEspionStructureF11::CBAlignChange(TObject*) {
  // An index of -1 means no item and must not be cast to an alignment.
  if (FRemplissage || CBAlign->ItemIndex() < 0) return;
  for (TControl* c : ControlesSelectionnes()) c->SetAlign(static_cast<TAlign>(CBAlign->ItemIndex()));
  RafraichirInfos();
}

void TFicheEspionStructureF11::CBCtrlInfosClick(TObject*) {
  if (CBCtrlInfos->ItemIndex() < 0) return;
  FDrawingType = static_cast<TWCtrlFrameRect::TDrawingType>(CBCtrlInfos->ItemIndex());
  FInstanciateur->FParams.DrawingType = FDrawingType;
  RafraichirInfos();
}

// Builds one submenu per uses clause that has entries. An entry starting with // opens a group and
// the units after it go into it: // Forms, A, B gives a group // Forms (2) in a submenu counting
// 2.
void TFicheEspionStructureF11::RemplirMenuUses(const TSearchPathUses& ARecherche) {
  PopupMenuUses->Items()->Clear();
  const std::pair<const char16_t*, const std::vector<String>*> listes[] = {
      {u"Uses Interface", &ARecherche.UsesInterfaces}, {u"Uses Implementation", &ARecherche.UsesImplementation}};
  for (const auto& [titre, liste] : listes) {
    if (liste->empty()) continue;
    auto* sousMenu = new TMenuItem(this);
    PopupMenuUses->Items()->Add(sousMenu);
    TMenuItem* groupe = nullptr;
    std::vector<std::pair<TMenuItem*, int>> groupes;
    int total = 0;
    for (const String& entree : *liste) {
      // Units listed before the first comment need a group too, so one is made with a default
      // title.
      if (entree.starts_with(u"//") || !groupe) {
        groupe = new TMenuItem(this);
        groupe->SetCaption(entree.starts_with(u"//") ? entree : String(u"// Pas de commentaires"));
        sousMenu->Add(groupe);
        groupes.push_back({groupe, 0});
        if (entree.starts_with(u"//")) continue;
      }
      auto* item = new TMenuItem(this);
      item->SetCaption(entree);
      // The caption is the path OuvrirCheminUses opens, so it must stay unaltered; the counts go
      // on groups and submenus only.
      item->OnClick = TNotifyEvent(this, &TFicheEspionStructureF11::OuvrirCheminUses);
      groupe->Add(item);
      ++groupes.back().second;
      ++total;
    }
    for (const auto& [g, n] : groupes) g->SetCaption(Format(u"%s (%d)", g->Caption(), n));
    sousMenu->SetCaption(Format(u"%s (%d)", titre, total));
  }
}

void TFicheEspionStructureF11::MenuUsesClick(TObject*) {
  TSearchPathUses recherche;
  if (!ResolveUnitPath(EdUnit->Text(), recherche, true)) {
    AfficherMessage(recherche.ErrorNotFound, u"");
    return;
  }
  RemplirMenuUses(recherche);
  const TPoint p = BtnDropDownUses->ClientToScreen(TPoint{0, BtnDropDownUses->Height()});
  PopupMenuUses->Popup(p.X, p.Y);
}

void TFicheEspionStructureF11::OuvrirCheminUses(TObject* ASender) {
  if (auto* item = dynamic_cast<TMenuItem*>(ASender)) OuvrirEtSignalerEchec(item->Caption(), u"open");
}

// ---- Font size, margins, auto-size, double buffering, style elements ----------

void TFicheEspionStructureF11::ChangerTaillePolice(TObject*) {
  if (FRemplissage) return;
  for (TControl* c : ControlesSelectionnes()) c->Font().SetSize(static_cast<int>(EdFontSize->Value()));
  RafraichirInfos();
}

void TFicheEspionStructureF11::CaseDispositionClick(TObject* ASender) {
  if (FRemplissage) return;
  for (TControl* c : ControlesSelectionnes()) {
    if (ASender == CBAlignWithMargins) c->SetAlignWithMargins(CBAlignWithMargins->Checked());
    if (ASender == CBDoubleBuffered && c->IsWindowed())
      static_cast<TWinControl*>(c)->SetDoubleBuffered(CBDoubleBuffered->Checked());
    if (ASender == CBAutosize) {
      // The same kinds as in RafraichirInfos, and the two lists must stay alike, or the box could
      // be open for a control this loop skips.
      const bool nommee = dynamic_cast<TNVLabel*>(c) || dynamic_cast<TImage*>(c) || dynamic_cast<TNVButton*>(c) ||
                          dynamic_cast<TNVFlatBoutonImage*>(c) || dynamic_cast<TNVRadioButton*>(c) ||
                          dynamic_cast<TNVCheckBox*>(c);
      if (nommee || c->IsWindowed()) c->SetAutoSize(CBAutosize->Checked());
    }
  }
  RafraichirInfos();
}

void TFicheEspionStructureF11::CaseStylesClick(TObject*) {
  if (FRemplissage) return;
  // A change of style elements can make a control's window again, so it waits until the click has
  // ended.
  PostMessage(Handle(), WM_ESPION_STYLES, 0, 0);
}

// Applies the three boxes as one set to the selected controls, then selects their nodes again. The
// boxes are read here, not at the click, so the latest state counts.
void TFicheEspionStructureF11::AppliquerStyles() {
  TStyleElements styles;
  if (CBseFont->Checked()) styles.Include(seFont);
  if (CBseClient->Checked()) styles.Include(seClient);
  if (CBseBorder->Checked()) styles.Include(seBorder);
  const std::vector<TControl*> controles = ControlesSelectionnes();
  // Messages run in the wait below and could free a control, so references rather than plain
  // pointers are used to find the nodes afterwards.
  std::vector<TComponentRef<TControl>> gardes;
  for (TControl* c : controles) {
    c->SetStyleElements(styles);
    gardes.emplace_back(c);
  }
  // A control may make its window again: let that settle before its node is focused anew.
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
  while (std::chrono::steady_clock::now() < fin) {
    if (forms::Application()) forms::Application()->ProcessMessages();
    Sleep(1);
  }
  TVControls->SelectionnerNoeud(0);
  for (const TComponentRef<TControl>& c : gardes)
    if (c) TVControls->SelectionnerNoeud(TVControls->NoeudDeData(c.Get()));
}

// Ticks work differently by kind: a scrolling container gets given ranges, a skinned list is told
// which bars to have, other controls are passed over.
void TFicheEspionStructureF11::CBScrollClick(TObject*) {
  if (FRemplissage) return;
  for (TControl* c : ControlesSelectionnes()) {
    if (auto* defilant = EstConteneurDefilant(c) ? dynamic_cast<TScrollingWinControl*>(c) : nullptr) {
      // The ranges just past the client area, scaled to the inspector's
      // resolution: given ranges, which the container's automatic ones (its
      // children's extent at each realign) must not replace.
      defilant->SetAutoScroll(false);
      TControlScrollBar& h = defilant->HorzScrollBar();
      // The range must exceed the client area for the bar to have something to scroll: at 96
      // pixels per inch a client width of 300 gives 302. Unticked, it is 0.
      h.SetRange(CBHScroll->Checked() ? defilant->ClientWidth() + MulDiv(2, CurrentPPI(), 96) : 0);
      h.SetVisible(CBHScroll->Checked());
      TControlScrollBar& v = defilant->VertScrollBar();
      v.SetRange(CBVScroll->Checked() ? defilant->ClientHeight() + MulDiv(20, CurrentPPI(), 96) : 0);
      v.SetVisible(CBVScroll->Checked());
    } else if (auto* liste = dynamic_cast<TNVCustomSkinListe*>(c)) {
      const bool h = CBHScroll->Checked(), v = CBVScroll->Checked();
      liste->SetScrollBars(h && v ? ssBoth : h ? ssHorizontal : v ? ssVertical : ssNone);
    }
  }
  RafraichirInfos();
}

// ---- Colours -------------------------------------------------------------------

bool TFicheEspionStructureF11::ChoisirCouleur(TColor& ACouleur) {
  NVColorDialog->SetColor(ACouleur);
  // A cancelled dialog leaves ACouleur as it was, and the callers then change nothing.
  if (!NVColorDialog->Execute()) return false;
  ACouleur = NVColorDialog->Color();
  return true;
}

void TFicheEspionStructureF11::BtnColorClick(TObject*) {
  TControl* c = nullptr;
  if (!ControleFocused(c)) return;
  TColor couleur = c->Color();
  if (!ChoisirCouleur(couleur)) return;
  for (TControl* x : ControlesSelectionnes()) {
    // A transparent label would not show its colour, nor a control painted by the theme.
    if (auto* l = dynamic_cast<TCustomLabel*>(x)) l->SetTransparent(false);
    TStyleElements styles = x->StyleElements();
    styles.Exclude(seClient);
    x->SetStyleElements(styles);
    x->SetColor(couleur);
  }
  RafraichirInfos();
}

void TFicheEspionStructureF11::PFtClrDblClick(TObject*) {
  TControl* c = nullptr;
  if (!ControleFocused(c)) return;
  TColor couleur = c->Font().Color();
  if (!ChoisirCouleur(couleur)) return;
  for (TControl* x : ControlesSelectionnes()) x->Font().SetColor(couleur);
  RafraichirInfos();
}

// ---- Layout of the names' grid and of the debug title bar -------------------------

void TFicheEspionStructureF11::GridNamesResize(TObject*) {
  std::vector<TCellItem>& colonnes = GridNames->ColumnCollection();
  // Example at 144 pixels per inch: the outer columns become 123 and 219, so a grid 800 wide
  // leaves 458 for the middle one.
  const int premiere = MulDiv(kColonnesNoms[0], CurrentPPI(), 96);
  const int troisieme = MulDiv(kColonnesNoms[2], CurrentPPI(), 96);
  colonnes[0].Value = premiere;
  colonnes[2].Value = troisieme;
  colonnes[1].Value = std::max(0, GridNames->Width() - premiere - troisieme);
  // The rows follow the resolution too (the grid's absolute sizes are pixels).
  for (TCellItem& rangee : GridNames->RowCollection()) rangee.Value = MulDiv(kHauteurLigneNoms, CurrentPPI(), 96);
  GridNames->UpdateGrid();
}

void TFicheEspionStructureF11::PanelFiltresPostResize(TObject*) {
  // The first call, made by CreerControles, sets the base; later heights are computed from it
  // rather than from the current height, which may already be doubled.
  if (FHauteurFiltres == 0) {
    FHauteurFiltres = PanelTitreInfosDebug->Height();
    FPPIFiltres = CurrentPPI();
  }
  int largeur = 0;
  for (int i = 0; i < PanelTitreInfosDebug->ControlCount(); ++i) {
    TControl* c = PanelTitreInfosDebug->Controls(i);
    largeur += c->Width() + (c->AlignWithMargins() ? c->Margins().Left() + c->Margins().Right() : 0);
  }
  // Example: a base of 26 at 96 pixels per inch becomes 39 at 144, and 78 when the boxes need more
  // width than the panel has. Two rows is the most the bar grows to.
  const int ligne = MulDiv(FHauteurFiltres, CurrentPPI(), FPPIFiltres);
  // The bar spans the panel (aligned to its top), whose width is already the new one.
  PanelTitreInfosDebug->SetHeight(PanelFiltres->ClientWidth() < largeur ? 2 * ligne : ligne);
}

// ---- Pictures the debug viewer had no room for ----------------------------------

std::vector<TRect> TFicheEspionStructureF11::ZonesImagesNonDessinees() {
  std::vector<TRect> zones;
  THtmlDocument& document = HTMLViewer->Document();
  // An unready document gives no zones, so nothing is drawn over it.
  if (!document.DocumentReady()) return zones;
  std::vector<THtmlContent*> pile{&document};
  while (!pile.empty()) {
    THtmlContent* n = pile.back();
    pile.pop_back();
    // An image without a rectangle was not drawn. Its own place is unknown, so the parent's zone
    // stands for it; an image without a parent is passed over.
    if (TestInLineType(n, {hiImg}) && n->FRects.empty() && n->FParent) zones.push_back(n->FParent->ZoneRect());
    // Pushed last to first so that they come off the stack first to last, which keeps the zones in
    // document order.
    for (auto it = n->FChildNodes.rbegin(); it != n->FChildNodes.rend(); ++it) pile.push_back(it->get());
  }
  return zones;
}

void TFicheEspionStructureF11::HTMLViewerAfterDraw(TObject*) {
  const std::vector<TRect> zones = ZonesImagesNonDessinees();
  // Leaving first keeps the canvas's brush and font as the viewer left them when there is nothing
  // to write.
  if (zones.empty()) return;
  TCanvas& canvas = HTMLViewer->GetDrawCanvas();
  const String texte = LoadResString(SEspionAgrandirImage);
  canvas.Brush().Style = bsClear;
  canvas.Font().SetColor(CouleurRouge(true));
  const TSize taille = canvas.TextExtent(texte);
  for (TRect zone : zones) {
    // A parent holding nothing else has no height of its own: the text still shows.
    zone.Bottom = std::max(zone.Bottom, zone.Top + taille.cy);
    zone.Right = std::max(zone.Right, zone.Left + taille.cx);
    canvas.TextRect(zone, zone.Left, zone.Top, texte);
  }
}
