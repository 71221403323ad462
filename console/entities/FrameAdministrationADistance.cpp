/*
 * Lets a user switch a server's remote administration on or off, choose its TCP port and edit the
 * IP blocks allowed to use it. The displayed state lives in FParametres and FEdition, which
 * Actualiser copies from the entity's FGestion object. Changes are sent through
 * IServiceASAdministrationDistance, then RelireServeur refreshes FGestion whether or not the call
 * succeeded. The switch, port and defaults handlers finish with Actualiser, so the controls go
 * back to what FGestion holds. Block changes are made in FEdition first and sent as a whole list.
 * The grid's column draws the cells and hands edits back to the frame.
 */
#include "console/entities/FrameAdministrationADistance.h"

#include <algorithm>

#include "administration/entities/GestionServeurAdministre.h"
#include "administration/publication/GestionASAdministrationADistance.h"
#include "administration/remote/I_ServiceASAdministrationDistance.h"
#include "application/objects/MessageSimple.h"
#include "communication/network/UtilitairesPorts.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/I_Saisies.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "grid/core/NorvaneListe.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeColonnesClientGraphique.h"
#include "listparts/editors/SaisieDuree.h"
#include "listparts/editors/Saisies.h"
#include "platform/core/Exception.h"
#include "platform/forms/Forms.h"

using namespace forms;

namespace {

// TColor keeps red in its low byte, so this is a dark red.
constexpr TColor kRougeAdministration = 0x000000D0;

// The grid's one column: each data cell shows its block's name, in bold.
class TInfoColonneNVSkinListe1 : public TNVInfoColonneClientGraphique {
  NV_OBJET(TInfoColonneNVSkinListe1, TNVInfoColonneClientGraphique);

 public:
  TInfoColonneNVSkinListe1(TFrameAdministrationADistance* AFiche, TNVSkinListe* AListe, int32_t ALargeur,
                           StringView ADefaultHintCelluleTitre)
      : FFiche(AFiche) {
    TObjetsColonne objets;
    CreateNom(AListe, objets, u"BlocIp", ALargeur, ADefaultHintCelluleTitre);
    TitreCourt = LoadResString(SBlocAdressesIp);
    TitreLong = TitreCourt;
    SetEditable(true);
  }
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListOstraDrawState AState) override {
    TNorvaneListe* grille = OstraStringList;
    TCanvas* c = GetCanvas();
    if (!grille || !c) return;
    // ARow counts the fixed rows too: with two of them, grid row 2 is block 0 and row 4 is block
    // 2.
    const int index = ARow - grille->FixedRows();
    const TypeEditionBlocsIp& edition = FFiche->EditionBlocsIp();
    auto* peintre = dynamic_cast<TPeintreCellules*>(grille->PeintreCellules());
    c->Brush().Style = bsSolid;
    c->Brush().Color = peintre ? peintre->CouleurFondEtat(AState) : clWhite;
    c->FillRect(ARect);
    // Tested after the background is filled, so that a row without a block comes out blank instead
    // of keeping old pixels.
    if (index < 0 || static_cast<size_t>(index) >= edition.NomsBlocsIp.size()) return;
    c->Font().SetStyle(TFontStyles{fsBold});
    // Remote administration forbidden, the grid takes no click: its blocks are drawn disabled.
    if (!ControleEtParentsActifs(grille))
      c->Font().SetColor(CouleurTexte(false));
    else
      c->Font().SetColor(peintre ? peintre->CouleurTexteEtat(AState, grille->Font().Color()) : grille->Font().Color());
    c->Brush().Style = bsClear;
    c->TextOut(ARect.Left + grille->Echelle(2), ARect.Top + grille->Echelle(2),
               edition.NomsBlocsIp[static_cast<size_t>(index)]);
  }
  void AppliquerProcedureEdition(int32_t, int32_t ARow, TypeToucheDeValidation&, bool& AContinuerEdition) override {
    // The grid must not open an editor of its own: EditerLigne does the whole edit, and the result
    // goes to the server from there.
    AContinuerEdition = false;
    FFiche->EditerLigne(ARow);
  }

 private:
  TFrameAdministrationADistance* FFiche;
};

TNVLabel* LibelleAdministration(TComponent* AOwner, TWinControl* AParent, int ATop, StringView ATexte) {
  auto* l = new TNVLabel(AOwner);
  l->SetParent(AParent);
  l->SetAutoSize(false);
  l->SetWordWrap(true);
  // Given before the alignment, because controls aligned to the top are stacked in the order of
  // their Top values.
  l->SetTop(ATop);
  l->SetAlignWithMargins(true);
  l->Margins().SetBounds(12, 6, 12, 0);
  l->SetHeight(20);
  l->SetAlign(alTop);
  l->SetCaption(String(ATexte));
  return l;
}

}  // namespace

// The controls are created first, then given their texts and handlers, then the grid its rows and
// column. The subscription and the first Actualiser come last, because a refresh touches the box,
// the port field, the button, the grid and the labels. Without an entity FGestion is null, and the
// frame shows the initial values of its own copies.
TFrameAdministrationADistance::TFrameAdministrationADistance(TComponent* AOwner, TGestionServeurAdministre* AEntite)
    : TComposantAvecInterfaces(AOwner), FEntite(AEntite) {
  FGestion = FEntite ? FEntite->GetObjet<TGestionASAdministrationADistance>() : nullptr;
  SetBounds(0, 0, 640, 420);

  NVPanelTitre = new TNVPanelTitre(this);
  NVPanelTitre->SetParent(this);
  NVPanelTitre->SetHeight(32);
  NVPanelTitre->SetAlign(alTop);
  chkAutoriser = new TNVCheckBox(this);
  chkAutoriser->SetParent(NVPanelTitre);
  chkAutoriser->SetAlignWithMargins(true);
  chkAutoriser->Margins().SetBounds(10, 4, 4, 4);
  chkAutoriser->SetAlign(alClient);

  PanelPrincipal = new TNVSkinPanel(this);
  PanelPrincipal->SetParent(this);
  PanelPrincipal->SetAlign(alClient);

  // Top to bottom, each placed after the previous one.
  int ordre = 0;
  // The tops run 1000, 2000, 3000 and so on, the port row getting 4000. Steps far larger than the
  // controls' heights put each new one below those already stacked. A control inserted here needs
  // its own ++ordre at the right place.
  LabelErreurActivation = LibelleAdministration(this, PanelPrincipal, ++ordre * 1000, u"");
  LabelErreurActivation->Font().SetColor(kRougeAdministration);
  LabelExplication = LibelleAdministration(this, PanelPrincipal, ++ordre * 1000, u"");
  LabelExplication->SetVisible(false);
  lblPolitique = LibelleAdministration(this, PanelPrincipal, ++ordre * 1000, u"");
  lblPolitique->Font().SetStyle(TFontStyles{fsBold});

  auto* ligne = new TNVSkinPanel(this);
  ligne->SetParent(PanelPrincipal);
  ligne->SetTop(++ordre * 1000);
  ligne->SetHeight(34);
  ligne->SetAlign(alTop);
  lblPort = new TNVLabel(this);
  lblPort->SetParent(ligne);
  lblPort->SetAutoSize(false);
  lblPort->SetBounds(12, 9, 170, 18);
  NVPanelEditPort = new TNVPanelEdit(this);
  NVPanelEditPort->SetParent(ligne);
  NVPanelEditPort->SetBounds(186, 5, 80, 24);
  btnDefaut = new TNVButton(this);
  btnDefaut->SetParent(ligne);
  btnDefaut->SetBounds(280, 5, 130, 24);

  lblInfoSecurite = LibelleAdministration(this, PanelPrincipal, ++ordre * 1000, u"");
  LabelAucuneAdresseDefinie = LibelleAdministration(this, PanelPrincipal, 0, u"");
  LabelAucuneAdresseDefinie->SetAlign(alBottom);
  LabelAucuneAdresseDefinie->Margins().SetBounds(12, 4, 12, 8);
  LabelAucuneAdresseDefinie->SetHeight(36);

  NVSkinListe1 = new TNVSkinListe(this);
  NVSkinListe1->SetParent(PanelPrincipal);
  NVSkinListe1->SetAlignWithMargins(true);
  NVSkinListe1->Margins().SetBounds(12, 6, 12, 4);
  // Takes the space left between the labels stacked at the top and the warning at the bottom.
  NVSkinListe1->SetAlign(alClient);

  LabelErreurActivation->SetCaption(u"");
  LabelExplication->SetCaption(u"");

  // The set-up.
  chkAutoriser->SetCaption(LoadResString(SAutoriserAdministrationADistance));
  chkAutoriser->Font().SetStyle(NVPanelTitre->Font().Style());
  chkAutoriser->OnClick = TNotifyEvent(this, &TFrameAdministrationADistance::chkActiverClick);
  NVPanelTitre->SetCaption(u"");
  lblPort->SetCaption(LoadResString(SPortAdministrationTCP));
  lblPolitique->SetCaption(LoadResString(SParametresSecuriteAdministration));
  btnDefaut->SetCaption(LoadResString(SValeursParDefautAdministration));
  btnDefaut->OnClick = TNotifyEvent(this, &TFrameAdministrationADistance::btnDefautClick);
  lblInfoSecurite->SetCaption(LoadResString(SDefinirBlocsIpAdministration));
  // The hint says to tick the box before changing anything, so Actualiser shows it on the port
  // field only while administration is forbidden.
  const String hint = LoadResString(SCocherPourModifierAdministration);
  NVPanelEditPort->SetHint(hint);
  NVPanelEditPort->OnClick = TNotifyEvent(this, &TFrameAdministrationADistance::NVPanelEditPortClick);
  // Pressing the mouse on the port field first closes an entry still open elsewhere, before the
  // click starts a new one.
  NVPanelEditPort->OnMouseDown = TMouseEvent(this, &TFrameAdministrationADistance::SortieSiEnSaisie);
  NVSkinListe1->SetHint(hint);
  LabelAucuneAdresseDefinie->Font().SetColor(kRougeAdministration);
  LabelAucuneAdresseDefinie->SetCaption(LoadResString(SAucunBlocIpAdministration));
  LabelAucuneAdresseDefinie->SetVisible(false);

  // The grid: a creation row above the blocks, one column.
  NVSkinListe1->SetFixedRows(2);
  NVSkinListe1->SetLibelleCreationLong(LoadResString(SAjouterBlocIpAdministration));
  NVSkinListe1->SetLibelleCreationCourt(LoadResString(SAjouterBlocIpAdministration));
  NVSkinListe1->SetOstraOptions(TOstraOptions{AvecCreation, AvecSuppression, AvecModification});
  new TInfoColonneNVSkinListe1(this, NVSkinListe1, 560, LoadResString(SBlocAdressesIp));
  NVSkinListe1->SurSuppression = TNotifyListeEvent(this, &TFrameAdministrationADistance::ListesSurSuppression);
  NVSkinListe1->SurAccederHint = TSurAccederHintEvent(this, &TFrameAdministrationADistance::NVSkinListe1SurAccederHint);
  NVSkinListe1->SurForcerHint = TSurForcerHintEvent(this, &TFrameAdministrationADistance::NVSkinListe1SurForcerHint);
  NVSkinListe1->OnDragTitle = TChaineEvent(this, &TFrameAdministrationADistance::NVSkinListe1SurAccederInfoFantome);

  // The destructor has to withdraw this same interface pointer, or the entity would go on
  // refreshing a destroyed frame.
  if (FEntite) FEntite->AbonnerActualisable(RefPtr<IActualisable>(static_cast<IActualisable*>(this)), false);
  AjusterColonne();
  ActualiserNombreLignes();
  Actualiser();
}

TFrameAdministrationADistance::~TFrameAdministrationADistance() {
  if (FEntite) FEntite->DesabonnerActualisable(static_cast<IActualisable*>(this), false);
}

// Replaces the frame's copies with those of FGestion, then redraws from them. The order matters:
// the display data is rebuilt once the new ranges are in, and the box is set before
// ActualiserNombreLignes, which reads it to decide on the warning. It makes no service call
// itself; RelireServeur does that beforehand where fresh values are needed.
void TFrameAdministrationADistance::Actualiser() {
  if (FGestion) {
    FParametres = FGestion->Parametres();
    FEdition.PlagesIp = FGestion->PlagesIp();
    LabelErreurActivation->SetCaption(FGestion->Message());
  }
  FEdition.ConstruireDonneesAffichage();
  // Port 0 stands for no port and leaves the field empty instead of showing a zero.
  NVPanelEditPort->SetCaption(FParametres.PortTCP == 0 ? String() : PortEnTexte(FParametres.PortTCP));
  // Silent, because chkActiverClick would send the value straight back to the server.
  chkAutoriser->SetCheckedSilently(FParametres.Activer);
  const bool autorise = chkAutoriser->Checked();
  NVPanelEditPort->SetEnabled(autorise);
  NVSkinListe1->SetEnabled(autorise);
  btnDefaut->SetEnabled(autorise);
  NVPanelEditPort->SetShowHint(!autorise);
  ActualiserNombreLignes();
}

void TFrameAdministrationADistance::Resize() {
  TComposantAvecInterfaces::Resize();
  AjusterColonne();
}

// Stretches the single column over the grid's free width. The null test covers a resize that
// arrives before the constructor has made the grid. For a width of 600 with 20 outside the columns
// and a scaled margin of 2, the column gets 578; a very narrow frame still gets the scaled 20.
void TFrameAdministrationADistance::AjusterColonne() {
  if (!NVSkinListe1) return;
  TNorvaneListe* grille = NVSkinListe1->Liste();
  if (grille->ColCount() != 1) return;
  const int largeur = NVSkinListe1->Width() - NVSkinListe1->LargeurHorsColonnes() - grille->Echelle(2);
  grille->SetColWidths(0, std::max(largeur, grille->Echelle(20)));
  grille->SetLeftCol(0);
}

// Three blocks give five rows, the two fixed ones included. The warning about missing blocks is
// shown only while administration is allowed, since an empty list does not matter otherwise.
void TFrameAdministrationADistance::ActualiserNombreLignes() {
  NVSkinListe1->SetRowCount(NVSkinListe1->FixedRows() + FEdition.NombreBlocsIp);
  NVSkinListe1->Invalidate();
  LabelAucuneAdresseDefinie->SetVisible(FEdition.NombreBlocsIp == 0 && chkAutoriser->Checked());
}

void TFrameAdministrationADistance::RelireServeur() {
  if (!FGestion) return;
  try {
    FGestion->Actualiser();
  } catch (const Exception&) {
    // The copy keeps what it had; the entity's refresh tries again.
  }
}

// The service takes the three settings together, so a caller changing one passes the other two
// from FParametres. A failure is shown under a title chosen from the box, and the server is read
// again in both cases. The controls are left alone: the caller must follow with Actualiser.
void TFrameAdministrationADistance::Appliquer(bool AActiver, const String& AAdresseEcoute, uint16_t APortTCP) {
  if (!FEntite) return;
  try {
    FEntite->GetService<IServiceASAdministrationDistance>()->SetParametresAdministration(AActiver, AAdresseEcoute,
                                                                                       APortTCP);
  } catch (const Exception& e) {
    AfficherInformation(e.Message(), chkAutoriser->Checked() ? LoadResString(SActivationAdministrationImpossible)
                                                             : LoadResString(SDesactivationAdministrationImpossible));
  }
  RelireServeur();
}

// The click has already changed the box, so its new state is what gets sent. If the server
// refuses, Actualiser puts the box back to the state held by FGestion.
void TFrameAdministrationADistance::chkActiverClick(TObject*) {
  Appliquer(chkAutoriser->Checked(), FParametres.AdresseEcoute, FParametres.PortTCP);
  Actualiser();
}

void TFrameAdministrationADistance::SortieSiEnSaisie(TObject*, TMouseButton, TShiftState, int, int) {
  TSingletonGestionSaisies::SortirSiEnSaisie(false);
}

// The entry works on a local copy of the port, sent only when SaisirPortTCP returns true.
// Actualiser runs either way and restores the field's text after a cancelled entry.
void TFrameAdministrationADistance::NVPanelEditPortClick(TObject*) {
  if (!NVPanelEditPort->Enabled()) return;
  uint16_t port = FParametres.PortTCP;
  TypeToucheDeValidation touche = tvAucune;
  // Inside the field, over its text: the field's frame stays around the editor.
  if (SaisirPortTCP(port, NVPanelEditPort, RectTexteControle(NVPanelEditPort), touche, true, false, true, false, {}))
    Appliquer(FParametres.Activer, FParametres.AdresseEcoute, port);
  Actualiser();
}

void TFrameAdministrationADistance::btnDefautClick(TObject*) {
  try {
    if (FEntite) FEntite->GetService<IServiceASAdministrationDistance>()->InitialiserParametres();
  } catch (const Exception& e) {
    AfficherInformation(e.Message());
  }
  RelireServeur();
  Actualiser();
}

// Sends the complete list of ranges, not just the changed one, so FEdition must already hold the
// edit. The reread updates FGestion; FEdition takes its ranges from there at the next Actualiser.
void TFrameAdministrationADistance::EnvoyerPlagesIp() {
  try {
    if (FEntite) FEntite->GetService<IServiceASAdministrationDistance>()->AffecterPlagesIpAutorisees(FEdition.PlagesIp);
  } catch (const Exception& e) {
    AfficherInformation(e.Message());
  }
  RelireServeur();
}

void TFrameAdministrationADistance::EditerLigne(int32_t ARow) {
  if (!chkAutoriser->Checked()) return;
  // A row above the blocks gives a negative number: the creation row, just above the first block,
  // gives 1 - 2 = -1. When EditerBlocIp returns false, nothing is sent.
  const int32_t ligne = ARow - NVSkinListe1->FixedRows();
  if (!FEdition.EditerBlocIp(GetParentForm(), ligne)) return;
  EnvoyerPlagesIp();
  ActualiserNombreLignes();
}

void TFrameAdministrationADistance::ListesSurSuppression(TObject*) {
  TNorvaneListe* grille = NVSkinListe1->Liste();
  if (grille->NombreLignesSelectionnees() < 1) return;
  // Selected rows are counted from 1 here and fixed rows are left out, so the first block, row 1,
  // becomes index 0.
  FEdition.SupprimerBlocIp(static_cast<int32_t>(grille->LigneSelectionnee(1)) - 1);
  NVSkinListe1->Invalidate();
  EnvoyerPlagesIp();
  ActualiserNombreLignes();
}

String TFrameAdministrationADistance::NVSkinListe1SurAccederHint(TObject*, int32_t, int32_t ALigne, const String&,
                                                                int32_t&) {
  // ALigne is also counted from 1 without the fixed rows, unlike ARow in the drawing code. The
  // creation row or a row past the end gets an empty hint.
  const int32_t i = ALigne - 1;
  return i >= 0 && static_cast<size_t>(i) < FEdition.HintsBlocsIp.size() ? FEdition.HintsBlocsIp[static_cast<size_t>(i)]
                                                                         : String();
}

// Accepts the hint for every cell, whatever its text.
bool TFrameAdministrationADistance::NVSkinListe1SurForcerHint(TObject*, int32_t, const String&) { return true; }

// Gives the text shown while a row is dragged. ARow includes the fixed rows, hence a different
// offset from the hint's; a row without a block gives an empty text.
String TFrameAdministrationADistance::NVSkinListe1SurAccederInfoFantome(TObject*, int32_t, int32_t ARow) {
  const int32_t i = ARow - NVSkinListe1->FixedRows();
  return i >= 0 && static_cast<size_t>(i) < FEdition.NomsBlocsIp.size() ? FEdition.NomsBlocsIp[static_cast<size_t>(i)]
                                                                        : String();
}

TInstanciateurFrameAdministrationADistance::TInstanciateurFrameAdministrationADistance(
    TGestionServeurAdministre* AEntite)
    : TInstanciateurFrameAS(AEntite), FEntite(AEntite) {}

TNVSkinFrame* TInstanciateurFrameAdministrationADistance::CreerFrame(TComponent* AOwner) {
  // FEntite may be null: the frame tests it before each use.
  return TNVSkinFrame::Creer<TFrameAdministrationADistance>(AOwner, FEntite);
}
