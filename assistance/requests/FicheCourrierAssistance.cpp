/*
 * Builds and runs the window in which a user writes an assistance request, with optional
 * attachments, a copy of a base and temporary access. Afficher creates it, Initialiser links it to
 * the caller's courier and shows the sections that apply, DoShow fills the controls and Disposer
 * places them by their measured widths. The fields write to the courier as they are left or
 * clicked, and FormCloseQuery makes the last checks before OK is accepted. FInfosAccesBase is set
 * only when an attachment brings an access request, and the handlers that feed it test it first.
 */
#include "assistance/requests/FicheCourrierAssistance.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "application/objects/MessageSimple.h"
#include "assistance/requests/FicheChangementAdresseContact.h"
#include "assistance/requests/FicheCourrierParamAvances.h"
#include "assistance/requests/FicheListeTokenZIR.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/I_Saisies.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/input/ImplMonsieurFiche.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/menus/NVPopupMenu.h"
#include "controls/panels/NVGridPanel.h"
#include "controls/edits/NVTelephones.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/richedit/NVSpellRichEdit.h"
#include "dialogs/mail/UtilitaireAdresseEmail.h"
#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "internet/mail/OutilsAdresseMail.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/controls/FileDialogs.h"

using namespace forms;

namespace {

constexpr int kMarge = 8;
constexpr int kHauteurLigne = 26;
constexpr int kLargeurParcourir = 92;
constexpr int kHauteurEdit = 21;
constexpr TColor kRouge = clRed;
constexpr int kHauteurAutorisation = 32;
constexpr TColor kFondRGPD = static_cast<TColor>(0x0088634C);
constexpr int kHauteurListeUtilisateurs = 44;
// 56 for the rows around the user list and 44 for the list make 100. It is a starting height:
// Disposer replaces it with the measured one.
constexpr int kHauteurAutresPersonnes = 56 + kHauteurListeUtilisateurs;

// The height of a section's visible panels, with their vertical margins.
int HauteurEnfants(TWinControl* APanel) {
  // Hidden children count for nothing. In PanelAccesZIR, with its delay row of 32 and its copy
  // panel of 56 visible and the access panel hidden, the result is 32 + 56 = 88.
  int h = 0;
  for (int i = 0; i < APanel->ControlCount(); ++i) {
    TControl* c = APanel->Controls(i);
    if (!c->Visible()) continue;
    h += c->Height();
    if (c->AlignWithMargins()) h += c->Margins().Top() + c->Margins().Bottom();
  }
  return h;
}

// The height of a panel whose controls are placed by hand: down to its
// lowest visible control, with the same margin below.
int HauteurEnfantsPlaces(TWinControl* APanel) {
  // For Panel1 as built, the box ends at 5 + 17 = 22; if the label ends higher, the result is 22 +
  // 4 = 26. A panel with no visible control gives 4.
  int bas = 0;
  for (int i = 0; i < APanel->ControlCount(); ++i) {
    TControl* c = APanel->Controls(i);
    if (c->Visible()) bas = std::max(bas, c->Top() + c->Height());
  }
  return bas + 4;
}

// The form owns the panel and frees it, while AParent only decides where it is shown. Every
// section is made through here, so the order of the calls in the constructor is the order on
// screen.
TNVSkinPanel* NouveauPanel(TFicheEnvoiCourrierAssistance* AFiche, TWinControl* AParent, TAlign AAlign, int AHauteur) {
  auto* p = new TNVSkinPanel(AFiche);
  p->SetParent(AParent);
  p->SetAlign(AAlign);
  p->SetHeight(AHauteur);
  // Stacked in creation order: each new top section goes below the others.
  if (AAlign == alTop) p->SetTop(100000);
  return p;
}

TNVLabel* NouveauLibelle(TFicheEnvoiCourrierAssistance* AFiche, TWinControl* AParent, int ALeft, int ATop) {
  auto* l = new TNVLabel(AFiche);
  l->SetParent(AParent);
  l->SetAutoSize(true);
  l->SetLeft(ALeft);
  l->SetTop(ATop);
  return l;
}

TNVLabel* NouvelAsterisque(TFicheEnvoiCourrierAssistance* AFiche, TWinControl* AParent, int ALeft, int ATop) {
  TNVLabel* l = NouveauLibelle(AFiche, AParent, ALeft, ATop);
  l->SetCaption(u"*");
  return l;
}

// The left edge of 150 and the width of 400 are provisional: Disposer moves the visible edits made
// here to the end of their labels once the captions can be measured.
TNVEdit* NouvelEdit(TFicheEnvoiCourrierAssistance* AFiche, TWinControl* AParent, int ATop) {
  auto* e = new TNVEdit(AFiche);
  e->SetParent(AParent);
  e->SetBounds(150, ATop, 400, kHauteurEdit);
  return e;
}

TNVCheckBox* NouvelleCase(TFicheEnvoiCourrierAssistance* AFiche, TWinControl* AParent, int ALeft, int ATop) {
  auto* c = new TNVCheckBox(AFiche);
  c->SetParent(AParent);
  c->SetBounds(ALeft, ATop, 250, 17);
  return c;
}

}  // namespace

// Creates the controls section by section, then the captions, then most of the events. Positions
// are those of an unscaled window and often provisional, left at 0 where Disposer works them out
// from the captions. The courier is not known yet, so nothing here may read FCourrier.
TFicheEnvoiCourrierAssistance::TFicheEnvoiCourrierAssistance(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(590);
  SetClientHeight(637);

  PanelExpediteur = NouveauPanel(this, this, alTop, 170);
  LabelReference = NouveauLibelle(this, PanelExpediteur, kMarge, kMarge);
  LabelReference->Font().SetStyle(TFontStyles{fsBold});
  LabelNom = NouveauLibelle(this, PanelExpediteur, kMarge, 36);
  LabelEmail = NouveauLibelle(this, PanelExpediteur, kMarge, 36 + kHauteurLigne);
  LabelEtablissement = NouveauLibelle(this, PanelExpediteur, kMarge, 36 + 2 * kHauteurLigne);
  EditNom = NouvelEdit(this, PanelExpediteur, 33);
  EditEmail = NouvelEdit(this, PanelExpediteur, 33 + kHauteurLigne);
  EditEtablissement = NouvelEdit(this, PanelExpediteur, 33 + 2 * kHauteurLigne);
  LabelAsterisqueNom = NouvelAsterisque(this, PanelExpediteur, 556, 36);
  LabelAsterisqueEmail = NouvelAsterisque(this, PanelExpediteur, 556, 36 + kHauteurLigne);
  PanelTelephone = new TNVTelephonesEdit(this);
  PanelTelephone->SetParent(PanelExpediteur);
  PanelTelephone->SetLeft(kMarge);
  PanelTelephone->SetTop(33 + 3 * kHauteurLigne);
  LabelAsterisqueTel = NouvelAsterisque(this, PanelExpediteur, 556, 36 + 3 * kHauteurLigne);
  // The phone editor changes height with its rows. Its resize event is what lets the sender's
  // section and the window grow or shrink with it while the window is open.
  PanelTelephone->OnResize = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::AjusterExpediteur);

  PanelDestinataire = NouveauPanel(this, this, alTop, 2 * kHauteurLigne + 4);
  LabelNomContact = NouveauLibelle(this, PanelDestinataire, kMarge, 6);
  EditNomContact = NouvelEdit(this, PanelDestinataire, 3);
  LabelAdresseDestinataire = NouveauLibelle(this, PanelDestinataire, kMarge, 6 + kHauteurLigne);
  LabelAdresseDestinataire->Font().SetStyle(TFontStyles{fsBold});
  EditAdresseDestinataire = NouvelEdit(this, PanelDestinataire, 3 + kHauteurLigne);
  // Stays hidden: the user reads the recipient in the bold label, and changes it through that
  // label's double click.
  EditAdresseDestinataire->SetVisible(false);

  PanelObjet = NouveauPanel(this, this, alTop, kHauteurLigne + 4);
  LabelObjet = NouveauLibelle(this, PanelObjet, kMarge, 6);
  EditObjet = NouvelEdit(this, PanelObjet, 3);

  PanelAccesZIR = NouveauPanel(this, this, alTop, kHauteurAutorisation + 2 * kHauteurLigne + 4);
  // The delay first: it holds for the copy and for the access below it.
  PanelAutorisation = NouveauPanel(this, PanelAccesZIR, alTop, kHauteurAutorisation);
  LabelAutoriserAccesZIR = NouveauLibelle(this, PanelAutorisation, kMarge, 9);
  EditNbJours = new TNVSpinEdit(this);
  EditNbJours->SetParent(PanelAutorisation);
  EditNbJours->SetBounds(0, 5, 48, kHauteurEdit);
  // The delay is kept between 1 and 10 days. It starts at 7, set without an event and before the
  // handlers are attached, so GetNbJours gives 7 when the user leaves it alone.
  EditNbJours->SetMinValue(1);
  EditNbJours->SetMaxValue(10);
  EditNbJours->SetIncrement(1);
  EditNbJours->Edit()->SetLargeIncrement(10);
  EditNbJours->SetValueSansEvenement(7);
  EditNbJours->OnChange = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::EditNbJoursChange);
  // The edit announces only typed changes: its arrows' steps are taken from
  // the buttons' events, its keys' and wheel's when the field is left.
  EditNbJours->OnUpButtonClick = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::EditNbJoursChange);
  EditNbJours->OnDownButtonClick = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::EditNbJoursChange);
  EditNbJours->OnEditExit = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::EditNbJoursChange);
  LabelNbJours = NouveauLibelle(this, PanelAutorisation, 0, 9);
  PanelRGPD = new TNVSkinPanel(this);
  PanelRGPD->SetParent(PanelAutorisation);
  // The left edge of 0 is a placeholder, as for the days field, its label and the sheet button:
  // DisposerAutorisation sets them one after the other.
  PanelRGPD->SetBounds(0, 5, 60, kHauteurEdit);
  PanelRGPDFond = new forms::TPanel(this);
  PanelRGPDFond->SetParent(PanelRGPD);
  PanelRGPDFond->SetAlign(alClient);
  PanelRGPDFond->SetBevelOuter(bvNone);
  PanelRGPDFond->SetParentBackground(false);
  PanelRGPDFond->SetColor(kFondRGPD);
  LabelRGPD = new TNVLabel(this);
  LabelRGPD->SetParent(PanelRGPDFond);
  LabelRGPD->SetAutoSize(true);
  LabelRGPD->SetCaption(u"#RGPD");
  LabelRGPD->SetTransparent(false);
  LabelRGPD->SetColor(kFondRGPD);
  LabelRGPD->SetAlignment(taCenter);
  LabelRGPD->SetLayout(tlCenter);
  LabelRGPD->Font().SetSize(12);
  LabelRGPD->Font().SetStyle(TFontStyles{fsBold});
  LabelRGPD->Font().SetColor(clWhite);
  MFicheChiffrement = new TNVFlatBoutonImage(this);
  MFicheChiffrement->SetParent(PanelAutorisation);
  MFicheChiffrement->SetBounds(0, 4, 24, 24);
  MFicheChiffrement->OnClick = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::MFicheChiffrementClick);

  PanelEnvoiBase = NouveauPanel(this, PanelAccesZIR, alTop, 2 * kHauteurLigne + 4);
  LabelEnvoiBase = NouveauLibelle(this, PanelEnvoiBase, kMarge, 6);
  CBAvecBase = NouvelleCase(this, PanelEnvoiBase, kMarge, 6 + kHauteurLigne);
  CBAvecBase->SetWidth(140);
  EditNomFichier = NouvelEdit(this, PanelEnvoiBase, 3 + kHauteurLigne);
  EditNomFichier->SetMaxLength(200);
  BtnParcourir = new TNVButton(this);
  BtnParcourir->SetParent(PanelEnvoiBase);
  BtnParcourir->SetBounds(0, 2 + kHauteurLigne, kLargeurParcourir, 24);
  BtnParcourir->OnClick = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::BtnParcourirClick);
  OpenDialog = new TFileOpenDialog(this);

  PanelAccesReseau = NouveauPanel(this, PanelAccesZIR, alTop, kHauteurLigne + kHauteurAutresPersonnes);
  Panel1 = NouveauPanel(this, PanelAccesReseau, alTop, kHauteurLigne);
  CBAutoriserAccesEnTantQueMoiMeme = NouvelleCase(this, Panel1, kMarge, 5);
  // The box has no caption, hence the narrow width; its text is in LabelEnvoiFichierCBC, which
  // starts 22 further right.
  CBAutoriserAccesEnTantQueMoiMeme->SetWidth(18);
  LabelEnvoiFichierCBC = NouveauLibelle(this, Panel1, kMarge + 22, 6);
  PanelAccesAutresPersonnes = NouveauPanel(this, PanelAccesReseau, alTop, kHauteurAutresPersonnes);
  CBAutoriserAccesAutresPersonnes = NouvelleCase(this, PanelAccesAutresPersonnes, kMarge, 5);
  CBAutoriserAccesAutresPersonnes->SetWidth(182);
  BtnChoixUtilisateur = new TNVButton(this);
  BtnChoixUtilisateur->SetParent(PanelAccesAutresPersonnes);
  BtnChoixUtilisateur->SetCaption(u"\u25BE");
  BtnChoixUtilisateur->SetBounds(kMarge + 186, 2, 28, 22);
  // Disabled like the attestation box below until the other-user box is ticked;
  // CBAutoriserAccesAutresPersonnesClick switches both together.
  BtnChoixUtilisateur->SetEnabled(false);
  BtnChoixUtilisateur->OnClick = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::BtnChoixUtilisateurClick);
  PopUpChoixGenreUtilisateur = new TNVPopupMenu(this);
  ScrlBoxUtilisateurs = new TNVScrollBox(this);
  ScrlBoxUtilisateurs->SetParent(PanelAccesAutresPersonnes);
  // The list keeps this height while the flow panel inside it grows with its entries: beyond 44
  // the scroll box scrolls instead of pushing the attestation row down.
  ScrlBoxUtilisateurs->SetBounds(kMarge + 22, 28, 400, kHauteurListeUtilisateurs);
  FlwPanelListeAccesAutresPersonnes = new TNVFlowPanel(this);
  FlwPanelListeAccesAutresPersonnes->SetParent(ScrlBoxUtilisateurs);
  FlwPanelListeAccesAutresPersonnes->SetAlign(alTop);
  FlwPanelListeAccesAutresPersonnes->SetAutoSize(true);
  CBAttestationAutorisationsTiers =
      NouvelleCase(this, PanelAccesAutresPersonnes, kMarge + 22, 32 + kHauteurListeUtilisateurs);
  CBAttestationAutorisationsTiers->SetWidth(310);
  CBAttestationAutorisationsTiers->SetEnabled(false);
  LabelAsterisqueAttestation =
      NouveauLibelle(this, PanelAccesAutresPersonnes, kMarge + 336, 32 + kHauteurListeUtilisateurs);
  BtnListeToken = NouveauLibelle(this, PanelAccesAutresPersonnes, 0, 33 + kHauteurListeUtilisateurs);
  BtnListeToken->SetLblStyle(lHyperText);
  BtnListeToken->SetCursor(crHandPoint);
  BtnListeToken->SetVisible(false);
  BtnListeToken->OnClick = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::BtnListeTokenClick);
  CBAutoriserAccesEnTantQueMoiMeme->OnClick =
      TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::CBAutoriserAccesEnTantQueMoiMemeClick);
  CBAutoriserAccesAutresPersonnes->OnClick =
      TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::CBAutoriserAccesAutresPersonnesClick);
  // Shown only for a caller that brings an access request.
  PanelAccesReseau->SetVisible(false);
  // With the access panel hidden the section is 32 + 56 = 88 high. This must match what is
  // visible, as AjusterAccesZIR takes the current height as the starting point for resizing the
  // window.
  PanelAccesZIR->SetHeight(kHauteurAutorisation + PanelEnvoiBase->Height());

  PanelPiecesJointes = NouveauPanel(this, this, alTop, 2 * kHauteurLigne + 4);
  LabelEnvoyerEnPieceJointe = NouveauLibelle(this, PanelPiecesJointes, kMarge, 6);
  CBPieceJointe0 = NouvelleCase(this, PanelPiecesJointes, 150, 6);
  CBPieceJointe1 = NouvelleCase(this, PanelPiecesJointes, 150, 6 + kHauteurLigne);
  CBPieceJointe0->SetWidth(400);
  CBPieceJointe1->SetWidth(400);

  PanelBas = NouveauPanel(this, this, alBottom, 40);
  LabelObligatoire = NouveauLibelle(this, PanelBas, kMarge, 12);
  BtnParametresAvances = new TNVFlatBoutonImage(this);
  BtnParametresAvances->SetParent(PanelBas);
  BtnParametresAvances->SetBounds(358, 8, 24, 24);
  BtnValider = new TNVButton(this);
  BtnValider->SetParent(PanelBas);
  BtnValider->SetBounds(390, 7, 92, 26);
  BtnValider->SetModalResult(mrOk);
  BtnAnnuler = new TNVButton(this);
  BtnAnnuler->SetParent(PanelBas);
  BtnAnnuler->SetBounds(490, 7, 92, 26);
  BtnAnnuler->SetModalResult(mrCancel);
  BtnAnnuler->SetCancel(true);

  // Takes the height the other sections leave: 637 - (170 + 56 + 30 + 88 + 56 + 40) = 197 as
  // built. Code that shows, hides or resizes a section therefore changes the window's height by
  // the same amount, or the description would pay for it.
  PanelDescription = NouveauPanel(this, this, alClient, 100);
  // The title and its asterisk side by side, whatever the density.
  TNVSkinPanel* titreDescription = NouveauPanel(this, PanelDescription, alTop, 22);
  LabelDescription = NouveauLibelle(this, titreDescription, kMarge, 4);
  LabelDescription->SetAlign(alLeft);
  LabelDescription->SetAlignWithMargins(true);
  LabelDescription->Margins().SetBounds(kMarge, 4, 0, 0);
  LabelAsterisqueDescription = NouveauLibelle(this, titreDescription, 200, 4);
  LabelAsterisqueDescription->SetAlign(alLeft);
  LabelAsterisqueDescription->SetAlignWithMargins(true);
  LabelAsterisqueDescription->Margins().SetBounds(2, 4, 0, 0);
  LabelAsterisqueDescription->SetCaption(u"*");
  MemoDescription = new TNVSpellRichEdit(this);
  MemoDescription->SetParent(PanelDescription);
  MemoDescription->SetAlign(alClient);
  MemoDescription->SetAlignWithMargins(true);
  MemoDescription->Margins().SetBounds(kMarge, 2, kMarge, 4);

  SetCaption(LoadResString(FicheCourrierAssistance_RS_TitreFenetre));
  LabelDescription->SetCaption(LoadResString(FicheCourrierAssistance_RS_Description));
  CBAvecBase->SetCaption(LoadResString(FicheCourrierAssistance_RS_JoindreFichier));
  BtnParcourir->SetCaption(LoadResString(FicheCourrierAssistance_RS_Parcourir));
  LabelObligatoire->SetCaption(LoadResString(FicheCourrierAssistance_RS_ChampsObligatoires));
  LabelEnvoyerEnPieceJointe->SetCaption(LoadResString(FicheCourrierAssistance_RS_EnvoyerEnPieceJointe));
  BtnAnnuler->SetCaption(LoadResString(FicheCourrierAssistance_RS_Annuler));
  BtnValider->SetCaption(LoadResString(FicheCourrierAssistance_RS_Envoyer));
  LabelEnvoiBase->SetCaption(LoadResString(FicheCourrierAssistance_RS_EnvoiBase) + u" (" +
                             LoadResString(FicheCourrierAssistance_RS_EnvoiBaseDelai) + u")");
  LabelAutoriserAccesZIR->SetCaption(LoadResString(FicheCourrierAssistance_RS_AutoriserConnexionZIRNorvane));
  LabelNbJours->SetCaption(LoadResString(FicheCourrierAssistance_RS_Jours));
  LabelEnvoiFichierCBC->SetCaption(LoadResString(FicheCourrierAssistance_RS_AccesTemporaire) + u" (" +
                                   LoadResString(FicheCourrierAssistance_RS_AccesTemporaireDelai) + u")");
  CBAutoriserAccesAutresPersonnes->SetCaption(LoadResString(FicheCourrierAssistance_RS_AutreUtilisateur));
  CBAttestationAutorisationsTiers->SetCaption(LoadResString(FicheCourrierAssistance_RS_AttestationTiers));
  BtnListeToken->SetCaption(LoadResString(FicheCourrierAssistance_RS_RevoquerAcces));
  LabelNom->SetCaption(LoadResString(FicheCourrierAssistance_RS_Nom));
  LabelEmail->SetCaption(LoadResString(FicheCourrierAssistance_RS_Email));
  LabelEtablissement->SetCaption(LoadResString(FicheCourrierAssistance_RS_Etablissement));
  LabelNomContact->SetCaption(LoadResString(FicheCourrierAssistance_RS_NomContact));
  LabelObjet->SetCaption(LoadResString(FicheCourrierAssistance_RS_Objet));

  // Text goes to the courier when a field is left, not at each key. Between two exits the courier
  // can be behind what the screen shows.
  EditNom->OnExit = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::EditNomExit);
  EditEmail->OnExit = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::EditEmailExit);
  EditEtablissement->OnExit = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::EditEtablissementExit);
  EditNomContact->OnExit = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::EditNomContactExit);
  EditObjet->OnExit = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::EditObjetExit);
  MemoDescription->OnExit = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::MemoDescriptionExit);
  CBPieceJointe0->OnClick = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::CheckBoxPieceJointeClick);
  CBPieceJointe1->OnClick = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::CheckBoxPieceJointeClick);
  CBAvecBase->OnClick = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::CBAvecBaseClick);
  EditNomFichier->OnExit = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::EditNomFichierExit);
  LabelAdresseDestinataire->OnDblClick =
      TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::LabelAdresseDestinataireDblClick);
  BtnParametresAvances->OnClick = TNotifyEvent(this, &TFicheEnvoiCourrierAssistance::BtnParametresAvancesClick);
  OnCloseQuery = TCloseQueryEvent(this, &TFicheEnvoiCourrierAssistance::FormCloseQuery);
}

// Shows or hides a section and moves the window's height by the section's own, so the description
// keeps its size: hiding the attachments, 56 high, takes a window of 637 to 581. A call that
// changes nothing returns at once, otherwise the height would be added twice. A panel inside
// PanelAccesZIR counts through its parent, so the resizing is left to AjusterAccesZIR.
void TFicheEnvoiCourrierAssistance::MontrerPanel(TNVSkinPanel* APanel, bool AVisible) {
  if (APanel->Visible() == AVisible) return;
  if (APanel->Parent() == PanelAccesZIR) {
    APanel->SetVisible(AVisible);
    AjusterAccesZIR();
    return;
  }
  const int delta = AVisible ? APanel->Height() : -APanel->Height();
  APanel->SetVisible(AVisible);
  SetClientHeight(ClientHeight() + delta);
}

// Fits the section to its visible children and gives the difference to the window. With the copy
// shown and the access added, the section goes from 88 to 32 + 56 + 126 = 214 and the window gains
// 126. With neither left, it counts as 0 and the window loses the full 88.
void TFicheEnvoiCourrierAssistance::AjusterAccesZIR() {
  // Shown when it holds the copy or the access; the delay alone says nothing.
  const int avant = PanelAccesZIR->Visible() ? PanelAccesZIR->Height() : 0;
  const bool visible = PanelEnvoiBase->Visible() || PanelAccesReseau->Visible();
  const int apres = visible ? HauteurEnfants(PanelAccesZIR) : 0;
  // A hidden section keeps its last height, which is harmless because a hidden one is counted as 0
  // above when it is shown again.
  if (visible) PanelAccesZIR->SetHeight(apres);
  PanelAccesZIR->SetVisible(visible);
  SetClientHeight(ClientHeight() + apres - avant);
}

// To be called before the window is shown. AUtile is used at once and cannot be null; it remains
// the caller's object, read and written by the handlers, so it must live as long as the window.
// AGestionnaireListeToken may be null: the link to the list of accesses then stays hidden.
void TFicheEnvoiCourrierAssistance::Initialiser(TCourrierAssistanceUtile* AUtile,
                                                TypeOptionBaseJointe AOptionBaseJointe,
                                                IGestionnaireListeTokenZIR* AGestionnaireListeToken) {
  FCourrier = AUtile;
  FGestionnaireListeToken = AGestionnaireListeToken;
  BtnListeToken->SetVisible(FGestionnaireListeToken && FGestionnaireListeToken->PermetRevocation());
  BtnParametresAvances->SetVisible(FCourrier->StrategieMethodeEnvoi() == SME_PermettreChoix);

  FOptionBaseJointe = AOptionBaseJointe;
  MontrerPanel(PanelEnvoiBase, AOptionBaseJointe != objSansBaseJointe);
  MontrerPanel(PanelPiecesJointes, !FCourrier->PiecesJointes().empty());
  // Hidden by default at each call; the loop below shows it again if an attachment carries an
  // access request.
  MontrerPanel(PanelAccesReseau, false);
  // Outside the choosing mode the base comes from the courier, so there is no browse button and
  // leaving the name field checks nothing.
  if (AOptionBaseJointe != objBaseJointeAChoisir) {
    EditNomFichier->OnExit = {};
    EditNomFichier->SetEnabled(false);
    BtnParcourir->SetEnabled(false);
    BtnParcourir->SetVisible(false);
  }

  // The two boxes are handed out in order to the file attachments, and liees counts those already
  // taken.
  const std::array<TNVCheckBox*, 2> cases{CBPieceJointe0, CBPieceJointe1};
  size_t liees = 0;
  const auto& pieces = FCourrier->PiecesJointes();
  for (size_t i = 0; i < pieces.size(); ++i) {
    IPieceJointeCourrierAssistance* piece = pieces[i].get();
    if (!piece) continue;
    // An attachment that is not a file takes no box. If it offers the access interface it is kept
    // in FInfosAccesBase, which opens the access section; if several do, the last one is kept.
    if (!piece->EstFichier()) {
      RefPtr<IPieceJointeInfosAccesBaseClient> infos;
      if (Supports(piece, infos)) {
        FInfosAccesBase = infos;
        MontrerPanel(PanelAccesReseau, true);
        RefPtr<ISelecteurUtilisateur> selecteur;
        // Choosing users is optional for an access request. When it is supported, the selector
        // receives the popup menu and the list, both still empty, and the box for the user's own
        // access.
        if (Supports(piece, selecteur)) {
          FSelecteurUtilisateur = selecteur;
          selecteur->PreparerChoix(PopUpChoixGenreUtilisateur, FlwPanelListeAccesAutresPersonnes,
                                   CBAutoriserAccesEnTantQueMoiMeme);
        }
      }
      continue;
    }
    // Only two files are offered; the others keep their own choice.
    if (liees >= cases.size()) continue;
    TNVCheckBox* c = cases[liees++];
    // The tag is the index in the courier's whole list, not the box's rank. With an access request
    // first and two files after it, the boxes carry 1 and 2. CheckBoxPieceJointeClick and
    // FormCloseQuery find the attachment again through it, so the list must keep its order while
    // the window is open.
    c->SetTag(static_cast<int>(i));
    c->SetCaption(piece->GetLibelle());
    c->SetEnabled(piece->EstDisponible());
    // Shows the attachment's present choice without running the click handler, which would write
    // it straight back.
    c->SetCheckedSilently(piece->GetAJoindre());
  }
  // The user's own access is ticked from the start. This is the plain setter, not the silent one,
  // so that the click handler passes the choice on; it has to come after the loop, because that
  // handler does nothing while FInfosAccesBase is empty.
  if (FInfosAccesBase) CBAutoriserAccesEnTantQueMoiMeme->SetChecked(true);
  // Hiding the unused boxes matters beyond looks: their tag was not set here, and FormCloseQuery
  // skips hidden boxes, so they cannot overwrite the choice of an attachment that is not theirs.
  for (size_t i = liees; i < cases.size(); ++i) cases[i]->SetVisible(false);
  // With a single file the second row goes: the panel drops from 56 to 30 and the window loses the
  // same 26.
  if (liees == 1 && PanelPiecesJointes->Visible()) {
    SetClientHeight(ClientHeight() - kHauteurLigne);
    PanelPiecesJointes->SetHeight(PanelPiecesJointes->Height() - kHauteurLigne);
  }
}

// Places the controls from the real widths of the captions, so it must run after the captions and
// fonts are set; DoShow calls it just before the window appears. Rows come first, then the panels
// that hold them, then the window's height.
void TFicheEnvoiCourrierAssistance::Disposer() {
  // The three sender fields share one left edge, set by the widest label. With labels of 40, 60
  // and 90 it is 8 + 90 + 8 = 106. The right edge is 590 - 16 - 8 = 566, which makes the fields
  // 460 wide and leaves a strip where the asterisks stand at 570.
  const int largeur = std::max({LabelNom->Width(), LabelEmail->Width(), LabelEtablissement->Width()});
  const int gauche = kMarge + largeur + kMarge;
  const int droite = ClientWidth() - 2 * kMarge - 8;
  for (TNVEdit* e : {EditNom, EditEmail, EditEtablissement}) e->SetBounds(gauche, e->Top(), droite - gauche, e->Height());
  const int gaucheContact = kMarge + LabelNomContact->Width() + kMarge;
  EditNomContact->SetBounds(gaucheContact, EditNomContact->Top(), droite - gaucheContact, EditNomContact->Height());
  const int gaucheObjet = kMarge + LabelObjet->Width() + kMarge;
  EditObjet->SetBounds(gaucheObjet, EditObjet->Top(), droite - gaucheObjet, EditObjet->Height());
  // The file name fills what is left between the box and the browse button. With the box at 8 and
  // 140 wide, it starts at 156; the button starts at 566 - 92 = 474, so the field is 474 - 8 - 156
  // = 310 wide.
  const int gaucheFichier = CBAvecBase->Left() + CBAvecBase->Width() + kMarge;
  const int gaucheParcourir = droite - BtnParcourir->Width();
  EditNomFichier->SetBounds(gaucheFichier, EditNomFichier->Top(), gaucheParcourir - kMarge - gaucheFichier,
                            EditNomFichier->Height());
  BtnParcourir->SetLeft(gaucheParcourir);
  for (TNVLabel* a : {LabelAsterisqueNom, LabelAsterisqueEmail, LabelAsterisqueTel}) a->SetLeft(droite + 4);
  const int gauchePieces = kMarge + LabelEnvoyerEnPieceJointe->Width() + kMarge;
  for (TNVCheckBox* c : {CBPieceJointe0, CBPieceJointe1})
    c->SetBounds(gauchePieces, c->Top(), droite - gauchePieces, c->Height());
  DisposerAutorisation();
  ScrlBoxUtilisateurs->SetWidth(droite - ScrlBoxUtilisateurs->Left());
  BtnListeToken->SetLeft(droite - BtnListeToken->Width());
  // From the inside out: the two inner panels are measured first, as their heights add up to that
  // of PanelAccesReseau, which in turn counts in AjusterAccesZIR.
  Panel1->SetHeight(HauteurEnfantsPlaces(Panel1));
  PanelAccesAutresPersonnes->SetHeight(HauteurEnfantsPlaces(PanelAccesAutresPersonnes));
  PanelAccesReseau->SetHeight(HauteurEnfants(PanelAccesReseau));
  // A hidden section is left alone; MontrerPanel adjusts it when one of its panels is shown.
  if (PanelAccesZIR->Visible()) AjusterAccesZIR();
  PanelTelephone->DisposerEtDimensionner();
  // Called directly as well, in case the phone editor's size did not change and no resize event
  // came. If the event has already done the work, the heights are equal and this call does
  // nothing.
  AjusterExpediteur(nullptr);
  // From right to left, each button leaning on the one before: 590 - 8 - 92 = 490, then 490 - 8 -
  // 92 = 390, then 390 - 8 - 24 = 358.
  BtnAnnuler->SetLeft(ClientWidth() - kMarge - BtnAnnuler->Width());
  BtnValider->SetLeft(BtnAnnuler->Left() - kMarge - BtnValider->Width());
  BtnParametresAvances->SetLeft(BtnValider->Left() - kMarge - BtnParametresAvances->Width());
}

// Lays the row out from left to right, x being the next free position. Gaps follow the resolution
// and are multiplied before being divided, to lose less in whole numbers: 6 gives 9 at 144 dots
// per inch and 7 at 120. Both Disposer and ChangeScale use it.
void TFicheEnvoiCourrierAssistance::DisposerAutorisation() {
  // The delay's row: the sentence, the days, "jours", the badge, the sheet.
  const int ecart = 6 * CurrentPPI() / 96;
  int x = LabelAutoriserAccesZIR->Left() + LabelAutoriserAccesZIR->Width() + ecart;
  EditNbJours->SetLeft(x);
  x += EditNbJours->Width() + ecart;
  LabelNbJours->SetLeft(x);
  x += LabelNbJours->Width() + 2 * ecart;
  // The badge: as wide as its text, which is measured first.
  LabelRGPD->SetAutoSize(true);
  // The measure is taken while the label still sizes itself to its text. Automatic sizing is then
  // switched off, so that the label can be stretched over the whole badge and centre its text
  // there.
  const int largeurRGPD = LabelRGPD->Width() + 8 * CurrentPPI() / 96;
  const int hauteurRGPD = LabelRGPD->Height() + 2 * CurrentPPI() / 96;
  LabelRGPD->SetAutoSize(false);
  // Centred on the days field: with the field at 5 and 21 high, a badge of 19 goes to 5 + (21 -
  // 19) / 2 = 6.
  PanelRGPD->SetBounds(x, EditNbJours->Top() + (EditNbJours->Height() - hauteurRGPD) / 2, largeurRGPD, hauteurRGPD);
  LabelRGPD->SetBounds(0, 0, largeurRGPD, hauteurRGPD);
  x += PanelRGPD->Width() + ecart;
  MFicheChiffrement->SetLeft(x);
  MFicheChiffrement->SetTop(EditNbJours->Top() + (EditNbJours->Height() - MFicheChiffrement->Height()) / 2);
  LabelNbJours->SetTop(LabelAutoriserAccesZIR->Top());
  // The other-user box's caption grows more than the scale too: the box is
  // as wide as its caption and the chooser follows it.
  TCanvas& c = LabelAutoriserAccesZIR->Canvas();
  // The label's canvas is borrowed to measure the box's caption in the box's font. Its own font is
  // kept aside and put back afterwards, so that the label does not inherit the other one.
  const TFont police = c.Font();
  c.Font() = CBAutoriserAccesAutresPersonnes->Font();
  // The 22, scaled to the resolution, is added to the width of the text: at 144 dots per inch the
  // box is 33 wider than its caption.
  const int largeurCase = 22 * CurrentPPI() / 96 + c.TextWidth(CBAutoriserAccesAutresPersonnes->Caption());
  c.Font() = police;
  CBAutoriserAccesAutresPersonnes->SetWidth(largeurCase);
  BtnChoixUtilisateur->SetBounds(CBAutoriserAccesAutresPersonnes->Left() + largeurCase + ecart, BtnChoixUtilisateur->Top(),
                                 28 * CurrentPPI() / 96, BtnChoixUtilisateur->Height());
}

void TFicheEnvoiCourrierAssistance::ChangeScale(int M, int D, bool AIsDpiChange) {
  // The base class scales first, as the row is placed from the widths that result. The test on
  // EditNbJours covers a change of scale that comes before the row has been created.
  TNVSkinForm::ChangeScale(M, D, AIsDpiChange);
  // The sentence's new font does not grow exactly in proportion: the row
  // that follows it is placed again.
  if (EditNbJours) DisposerAutorisation();
}

void TFicheEnvoiCourrierAssistance::AjusterExpediteur(TObject*) {
  // The phone editor sizes itself to its rows (after its changes and after a
  // change of resolution): the sender's section and the window follow it.
  const int hauteur = PanelTelephone->Top() + PanelTelephone->Height() + kMarge;
  // Stops repeated notifications from moving the window again. For a phone editor placed at 111
  // and 60 high, the section needs 111 + 60 + 8 = 179; from 170, the window gains 9.
  if (hauteur == PanelExpediteur->Height()) return;
  // The window is resized before the panel because the difference is worked out from the panel's
  // old height.
  SetClientHeight(ClientHeight() + hauteur - PanelExpediteur->Height());
  PanelExpediteur->SetHeight(hauteur);
}

// Copies the courier into the controls, sets the enabled states, then lays everything out. Without
// a courier the fields stay empty but the layout is still done. The base class comes last, so the
// window is already in place when it goes on with the showing.
void TFicheEnvoiCourrierAssistance::DoShow() {
  BtnParametresAvances->SetArdelFontInfo(TypeInfoChar::CreateBasic(0xF013, clNone, efsNormal, rNormal));
  if (FCourrier) {
    EditNom->SetText(FCourrier->NomExpediteur());
    EditEtablissement->SetText(FCourrier->NomEtablissement());

    PanelTelephone->SetGestionSMS(false);
    PanelTelephone->SetGenreTelephones(TypeGenresTelephones{TGTFixe, TGTMobile});
    PanelTelephone->SetNumeroDuGenre(TGTFixe, FCourrier->Telephone().GetNumero());
    PanelTelephone->SetIndicatifDuGenre(TGTFixe, FCourrier->Telephone().GetIndicatif());
    PanelTelephone->SetNumeroDuGenre(TGTMobile, FCourrier->Portable().GetNumero());
    PanelTelephone->SetIndicatifDuGenre(TGTMobile, FCourrier->Portable().GetIndicatif());
    // Attached once the numbers are in, so that on a first showing the filling does not come back
    // through NumeroChange and IndicatifChange as if the user had typed it.
    PanelTelephone->NumeroDuGenreChanged =
        TProcedureNumeroDuGenreChanged(this, &TFicheEnvoiCourrierAssistance::NumeroChange);
    PanelTelephone->IndicatifDuGenreChanged =
        TProcedureIndicatifDuGenreChanged(this, &TFicheEnvoiCourrierAssistance::IndicatifChange);

    // The edits take the theme's text colour when their windows are made:
    // made first, so that a badly formed address stays red.
    EditEmail->HandleNeeded();
    EditAdresseDestinataire->HandleNeeded();
    TUtilitaireAdresseEmail::EditerDesAdresses(FCourrier->AdresseExpediteur(), EditEmail);
    TUtilitaireAdresseEmail::EditerDesAdresses(FCourrier->EmailContact(), EditAdresseDestinataire);

    LabelReference->SetCaption(Format(LoadResString(FicheCourrierAssistance_RS_Reference), {FCourrier->NumeroClient()}));
    // No client number known (a console without a licence file): no reference to show.
    LabelReference->SetVisible(!Trim(FCourrier->NumeroClient()).empty());
    EditNomContact->SetText(FCourrier->NomContact());
    LabelAdresseDestinataire->SetCaption(
        Format(LoadResString(FicheCourrierAssistance_RS_Destinataire), {FCourrier->EmailContact()}));
    EditObjet->SetText(FCourrier->ObjetDemande());

    // The box is ticked only if the courier wants a copy, has a base name, and carries no access
    // request. It is ticked silently, so CBAvecBaseClick does not run and the states of the field
    // and button are worked out further down.
    if (FCourrier->AvecBase() && !FInfosAccesBase && !FCourrier->NomBase().empty())
      CBAvecBase->SetCheckedSilently(true);
    MemoDescription->SetTextSilently(FCourrier->DescriptionTexte());

    // A base held in memory shows its file name only: "dossier/base.zip" appears as "base.zip".
    // When the user chooses the base, the full name is shown, since the field is then read back as
    // a path; in the other modes it is blank.
    const bool enMemoire = FOptionBaseJointe == objBaseJointeEnMemoire;
    if (enMemoire)
      EditNomFichier->SetText(
          FromUtf8(std::filesystem::path(ToUtf8(FCourrier->NomBase())).filename().string()));
    else if (FOptionBaseJointe == objBaseJointeAChoisir)
      EditNomFichier->SetText(FCourrier->NomBase());
    else
      EditNomFichier->SetText(u"");
    // A user who can choose a base may always tick the box, even before a valid name is given.
    // Otherwise the file must exist, unless the base is in memory.
    CBAvecBase->SetEnabled(FOptionBaseJointe == objBaseJointeAChoisir ||
                           TCourrierAssistance::VerificationExistenceBase(FCourrier->NomBase()) || enMemoire);
    // Comes after the box's own state is set, because both the field and the browse button depend
    // on the box being enabled and ticked.
    EditNomFichier->SetEnabled(FCourrier->AvecBase() && !FCourrier->EnvoiBaseMemoire() && CBAvecBase->Enabled() &&
                               CBAvecBase->IsCheckedState());
    BtnParcourir->SetEnabled(FCourrier->AvecBase() && CBAvecBase->Enabled() && CBAvecBase->IsCheckedState());
  }
  for (TNVLabel* l : {LabelAsterisqueNom, LabelAsterisqueEmail, LabelAsterisqueTel, LabelAsterisqueDescription,
                      LabelObligatoire})
    l->Font().SetColor(kRouge);
  LabelAsterisqueAttestation->Font().SetColor(kRouge);
  MFicheChiffrement->SetArdelFontInfo(TypeInfoChar::CreateBasic(0xF128, clNone, efsNormal, rNormal));
  // Waits until the phone numbers and captions are in place, as the heights and widths it reads
  // depend on them.
  Disposer();
  TNVSkinForm::DoShow();
}

// Works on a copy of the whole phone, changes its number and gives the copy back, so the dialling
// code already entered is kept. A kind that is neither fixed nor mobile starts from the fixed
// phone but is stored nowhere.
void TFicheEnvoiCourrierAssistance::NumeroChange(TypeGenreTelephone AGenre, StringView AValeur) {
  if (!FCourrier) return;
  TypeTelephone t = AGenre == TGTMobile ? FCourrier->Portable() : FCourrier->Telephone();
  t.SetNumero(Trim(AValeur));
  if (AGenre == TGTMobile)
    FCourrier->SetPortable(t);
  else if (AGenre == TGTFixe)
    FCourrier->SetTelephone(t);
}

// The counterpart of NumeroChange: here the number is kept and the dialling code replaced, and the
// result goes through the setters reserved for the code.
void TFicheEnvoiCourrierAssistance::IndicatifChange(TypeGenreTelephone AGenre, StringView AValeur) {
  if (!FCourrier) return;
  TypeTelephone t = AGenre == TGTMobile ? FCourrier->Portable() : FCourrier->Telephone();
  t.SetIndicatif(Trim(AValeur));
  if (AGenre == TGTMobile)
    FCourrier->SetPortableInd(t);
  else if (AGenre == TGTFixe)
    FCourrier->SetTelephoneInd(t);
}

void TFicheEnvoiCourrierAssistance::EditNomExit(TObject*) {
  FCourrier->SetNomExpediteur(EditNom->Text());
  // The access request carries the applicant's name separately from the courier, so both must be
  // told.
  if (FInfosAccesBase) FInfosAccesBase->SetNomDemandeur(EditNom->Text());
}

void TFicheEnvoiCourrierAssistance::EditEmailExit(TObject*) {
  // The field is edited first and read after: the courier receives the text the field shows once
  // EditerDesAdresses has worked on it.
  TUtilitaireAdresseEmail::EditerDesAdresses(EditEmail->Text(), EditEmail);
  FCourrier->SetAdresseExpediteur(EditEmail->Text());
}

void TFicheEnvoiCourrierAssistance::EditEtablissementExit(TObject*) {
  FCourrier->SetNomEtablissement(EditEtablissement->Text());
}

void TFicheEnvoiCourrierAssistance::EditNomContactExit(TObject*) { FCourrier->SetNomContact(EditNomContact->Text()); }

void TFicheEnvoiCourrierAssistance::EditObjetExit(TObject*) { FCourrier->SetObjetDemande(EditObjet->Text()); }

// Removes every line break at the end, including blank lines the user added there; breaks inside
// the text stay. The same cleaned text goes to the courier and to the access request.
void TFicheEnvoiCourrierAssistance::MemoDescriptionExit(TObject*) {
  // The editor ends its last paragraph with a line break the user did not type.
  String texte = MemoDescription->Text();
  while (!texte.empty() && (texte.back() == u'\n' || texte.back() == u'\r')) texte.pop_back();
  FCourrier->SetDescriptionTexte(texte);
  if (FInfosAccesBase) FInfosAccesBase->SetDescription(texte);
}

// Serves both boxes and finds the attachment by the tag given in Initialiser. The bounds and null
// tests make a tag without an attachment do nothing.
void TFicheEnvoiCourrierAssistance::CheckBoxPieceJointeClick(TObject* ASender) {
  auto* c = dynamic_cast<TNVCheckBox*>(ASender);
  if (!c || !FCourrier) return;
  const auto& pieces = FCourrier->PiecesJointes();
  const size_t i = static_cast<size_t>(c->Tag());
  if (i < pieces.size() && pieces[i]) pieces[i]->SetAJoindre(c->IsCheckedState());
}

// The field and the button follow the courier's answer, read after the change. The name cannot be
// edited for a base sent from memory.
void TFicheEnvoiCourrierAssistance::CBAvecBaseClick(TObject*) {
  FCourrier->SetAvecBase(CBAvecBase->IsCheckedState());
  EditNomFichier->SetEnabled(FCourrier->AvecBase() && !FCourrier->EnvoiBaseMemoire());
  BtnParcourir->SetEnabled(FCourrier->AvecBase());
}

void TFicheEnvoiCourrierAssistance::BtnParcourirClick(TObject*) {
  // From the typed name's folder, proposing its file; else from the bases' default place.
  const String nom = Trim(EditNomFichier->Text());
  if (!nom.empty()) {
    const std::filesystem::path chemin(ToUtf8(nom));
    OpenDialog->SetDefaultFolder(FromUtf8(chemin.parent_path().string()));
    OpenDialog->SetFileName(FromUtf8(chemin.filename().string()));
  } else {
    // The proposed name is emptied as well, because the dialog object is kept from one click to
    // the next and would still hold the previous one.
    OpenDialog->SetDefaultFolder(FCourrier->EmplacementBaseParDefaut());
    OpenDialog->SetFileName(u"");
  }
  // The filter is written as "name|masks|name|masks...".
  OpenDialog->FileTypes().clear();
  const String& filtre = FCourrier->FiltreRecherche();
  std::vector<String> parts;
  // Cuts the filter at each bar and always adds the last piece: "A|*.a|B|*.b" gives four parts. An
  // empty filter gives one empty part, which makes no pair below.
  for (size_t debut = 0;;) {
    const size_t barre = filtre.find(u'|', debut);
    parts.push_back(filtre.substr(debut, barre == String::npos ? String::npos : barre - debut));
    if (barre == String::npos) break;
    debut = barre + 1;
  }
  // Takes the parts two by two. A last name without masks is dropped by the i + 1 test, and a pair
  // with empty masks is skipped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i + 1].empty()) OpenDialog->FileTypes().push_back({parts[i], parts[i + 1]});
  // A cancelled choice leaves the courier and the field as they were.
  if (!OpenDialog->Execute()) return;
  // The name goes in before the version is refreshed: ActualiserVersionBase takes no argument, so
  // the courier must already hold the new base.
  FCourrier->SetNomBase(OpenDialog->FileName());
  FCourrier->ActualiserVersionBase();
  EditNomFichier->SetText(OpenDialog->FileName());
  CBAvecBase->SetEnabled(TCourrierAssistance::VerificationExistenceBase(OpenDialog->FileName()));
}

void TFicheEnvoiCourrierAssistance::EditNomFichierExit(TObject*) {
  if (FOptionBaseJointe != objBaseJointeAChoisir || TSingletonGestionSaisies::SortirSiEnSaisie(false)) return;
  const String nom = Trim(EditNomFichier->Text());
  // An empty name is accepted here and stored, so the user can clear the field; FormCloseQuery
  // refuses it later if a copy is still wanted. A name that does not exist is not stored, and the
  // courier keeps the previous one.
  if (nom.empty() || TCourrierAssistance::VerificationExistenceBase(nom)) {
    FCourrier->SetNomBase(nom);
    if (!nom.empty()) FCourrier->ActualiserVersionBase();
    return;
  }
  // No message when the focus has gone to Cancel or to the browse button. In every case that gets
  // this far, the focus is sent back to the field.
  if (!BtnAnnuler->Focused() && !BtnParcourir->Focused())
    AfficherMessageAvecTitre(LoadResString(FicheCourrierAssistance_RS_VerifierNomBase),
                             LoadResString(FicheCourrierAssistance_RS_TitreBaseInexistante));
  EditNomFichier->SetFocus();
}

void TFicheEnvoiCourrierAssistance::BtnParametresAvancesClick(TObject*) {
  // The window is the owner, but the unique_ptr destroys the dialog at the end of the call, well
  // before the owner would. The dialog starts from the current method, which changes only on OK.
  auto fiche = std::make_unique<TFicheCourrierParamAvances>(this);
  fiche->Initialiser(FCourrier->GetMethodeEnvoi());
  if (fiche->ShowModal() == mrOk) FCourrier->SetMethodeEnvoi(fiche->Methode());
}

void TFicheEnvoiCourrierAssistance::LabelAdresseDestinataireDblClick(TObject*) {
  // The high bit of GetKeyState tells that the key is down. Shift and Ctrl must both be held
  // during the double click; otherwise nothing happens.
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  if (!shift || !ctrl) return;
  auto fiche = std::make_unique<TFicheChangementAdresseContact>(this);
  fiche->SetAdresse(FCourrier->EmailContact());
  if (fiche->ShowModal() != mrOk) return;
  FCourrier->SetEmailContact(fiche->Adresse());
  // The label is rebuilt from the courier rather than from the dialog, so it shows the address the
  // courier now holds.
  LabelAdresseDestinataire->SetCaption(
      Format(LoadResString(FicheCourrierAssistance_RS_Destinataire), {FCourrier->EmailContact()}));
}

// Gives one error at a time. The courier's own checks go first, and the attestation is looked at
// only when they find nothing, so a missing name is reported before a missing attestation.
TypeErreurConformiteInfos TFicheEnvoiCourrierAssistance::Verifier() {
  const TypeErreurConformiteInfos erreur = FCourrier->VerificationConformiteInfos();
  // Other persons' accesses need their authorisation attested.
  if (erreur == TECIAucun && FInfosAccesBase && FInfosAccesBase->AutresPersonnesDemandees() &&
      !CBAttestationAutorisationsTiers->IsCheckedState())
    return TECIAutorisationsPersonnes;
  return erreur;
}

int32_t TFicheEnvoiCourrierAssistance::GetNbJours() const { return static_cast<int32_t>(EditNbJours->Value()); }

void TFicheEnvoiCourrierAssistance::EditNbJoursChange(TObject*) {
  // Several events can tell the same step: each value is given once.
  const int32_t jours = static_cast<int32_t>(EditNbJours->Value());
  // For example, typing 3 passes 3 on through the change event; leaving the field brings the same
  // 3 again and stops here. The value is remembered even when there is no access request to
  // receive it.
  if (jours == FNbJoursDonnes) return;
  FNbJoursDonnes = jours;
  if (FInfosAccesBase) FInfosAccesBase->SetNbJours(jours);
}

// Also run by Initialiser's first tick, which is how the access request learns of the default
// choice.
void TFicheEnvoiCourrierAssistance::CBAutoriserAccesEnTantQueMoiMemeClick(TObject*) {
  if (!FInfosAccesBase) return;
  if (CBAutoriserAccesEnTantQueMoiMeme->IsCheckedState())
    FInfosAccesBase->AccesEnTantQueMoiMeme();
  else
    FInfosAccesBase->SansAccesEnTantQueMoiMeme();
}

// Ticking the box opens the user chooser and the attestation, and marks the attestation as
// compulsory with an asterisk. Unticking closes them and withdraws the other persons' access from
// the request. The controls are updated even without an access request.
void TFicheEnvoiCourrierAssistance::CBAutoriserAccesAutresPersonnesClick(TObject*) {
  const bool coche = CBAutoriserAccesAutresPersonnes->IsCheckedState();
  BtnChoixUtilisateur->SetEnabled(coche);
  CBAttestationAutorisationsTiers->SetEnabled(coche);
  const bool attestation = CBAttestationAutorisationsTiers->Enabled();
  LabelAsterisqueAttestation->SetCaption(attestation ? u"*" : u"");
  if (!FInfosAccesBase) return;
  if (attestation)
    FInfosAccesBase->AccesAutresPersonnes();
  else
    FInfosAccesBase->SansAccesAutresPersonnes();
}

void TFicheEnvoiCourrierAssistance::BtnChoixUtilisateurClick(TObject*) {
  // The menu opens under the button: its lower left corner, at 0 and the button's height, is
  // converted to the screen coordinates Popup is given.
  const TPoint bas = BtnChoixUtilisateur->ClientToScreen(TPoint{0, BtnChoixUtilisateur->Height()});
  PopUpChoixGenreUtilisateur->Popup(bas.X, bas.Y);
}

void TFicheEnvoiCourrierAssistance::BtnListeTokenClick(TObject*) {
  if (FGestionnaireListeToken) AfficherListeTokenZIR(FGestionnaireListeToken);
}

void TFicheEnvoiCourrierAssistance::MFicheChiffrementClick(TObject*) {
  RefPtr<IMonsieurFiche> fiches;
  // When no sheet service is found, the click does nothing.
  if (TryGetMonsieurFiche(fiches)) fiches->AfficherFiche(u"MFicheEnvoiBaseAssistance");
}

// Any closing other than by OK goes through freely. For OK, refusal is set first and lifted only
// at the very end, so each early return keeps the window open. The order is the connection, the
// choices copied to the courier, the base, the sender's address, then the required fields.
void TFicheEnvoiCourrierAssistance::FormCloseQuery(TObject*, bool& ACanClose) {
  ACanClose = true;
  if (ModalResult() != mrOk || !FCourrier) return;
  ACanClose = false;
  if (!FCourrier->VerifierConnectionInternet()) return;
  FCourrier->SetEmailContact(FCourrier->EmailContact());
  // Worked out again from the screen: a tick in a hidden section or on a disabled box does not
  // count as asking for a copy.
  FCourrier->SetAvecBase(PanelEnvoiBase->Visible() && CBAvecBase->Enabled() && CBAvecBase->IsCheckedState());
  if (!FCourrier->PiecesJointes().empty()) {
    for (TNVCheckBox* c : {CBPieceJointe0, CBPieceJointe1}) {
      if (!c->Visible()) continue;
      const size_t i = static_cast<size_t>(c->Tag());
      if (i < FCourrier->PiecesJointes().size() && FCourrier->PiecesJointes()[i])
        FCourrier->PiecesJointes()[i]->SetAJoindre(c->Enabled() && c->IsCheckedState());
    }
  }
  const String titre = LoadResString(FicheCourrierAssistance_RS_EnvoiImpossible);
  // A missing base stops the sending only when the user can put it right, that is, when the base
  // is chosen in this window and the section is visible.
  if (FCourrier->AvecBase() && !FCourrier->EnvoiBaseMemoire() &&
      !TCourrierAssistance::VerificationExistenceBase(FCourrier->NomBase()) &&
      FOptionBaseJointe == objBaseJointeAChoisir && PanelEnvoiBase->Visible()) {
    AfficherMessageAvecTitre(LoadResString(FCourrier->NomBase().empty() ? FicheCourrierAssistance_RS_NomBaseVide
                                                                          : FicheCourrierAssistance_RS_BaseInexistante),
                             titre);
    EditNomFichier->SetFocus();
    return;
  }
  // Tested before Verifier so that a badly formed address gets its own message instead of the
  // general one about required fields.
  if (!TOutilsAdresseMail::SontCorrectementFormees(FCourrier->AdresseExpediteur())) {
    AfficherMessageAvecTitre(LoadResString(FicheCourrierAssistance_RS_FormatEmailIncorrect), titre);
    EditEmail->SetFocus();
    return;
  }
  const TypeErreurConformiteInfos erreur = Verifier();
  if (erreur == TECIAucun) {
    ACanClose = true;
    return;
  }
  AfficherMessageAvecTitre(LoadResString(FicheCourrierAssistance_RS_ChampObligatoireVide), titre);
  // The message is the same for each error; the focus is what shows the user which field to
  // complete. An error without a case here still refuses the closing, but moves no focus.
  switch (erreur) {
    case TECIDescription: MemoDescription->SetFocus(); break;
    case TECINomExpediteur: EditNom->SetFocus(); break;
    case TECITelephone: PanelTelephone->SetFocus(); break;
    case TECIEmail: EditEmail->SetFocus(); break;
    case TECIAutorisationsPersonnes: CBAttestationAutorisationsTiers->SetFocus(); break;
    default: break;
  }
}

// Runs the whole exchange and returns true only if the window was closed by OK. ANbJours is
// written in both cases, so the caller must look at the result before using it. Cancelling does
// not take back what the fields have already written to ACourrier.
bool TFicheEnvoiCourrierAssistance::Afficher(TCourrierAssistanceUtile& ACourrier,
                                             TypeOptionBaseJointe AOptionBaseJointe,
                                             IGestionnaireListeTokenZIR* AGestionnaireListeToken, int32_t& ANbJours) {
  auto fiche = std::make_unique<TFicheEnvoiCourrierAssistance>(nullptr);
  fiche->Initialiser(&ACourrier, AOptionBaseJointe, AGestionnaireListeToken);
  const bool envoye = fiche->ShowModal() == mrOk;
  // Read while the window object still exists: the value comes from the control itself, which is
  // destroyed with fiche on return.
  ANbJours = fiche->GetNbJours();
  return envoye;
}
