/*
 * Shows and edits how a server is reached, with a common frame and two concrete ones: a choice
 * between controller and direct server, and a single server address. The common part builds the
 * title band and the search gauge; each concrete constructor adds its blocks and ends with
 * Terminer, which subscribes and displays for the first time. An edit goes straight to the
 * connection manager object, and ActualiserAffichage reads everything back from it and lays the
 * controls out again. The manager thus holds the state and the frames mirror it. The factories at
 * the end keep the parameters until a frame is asked for.
 */
#include "console/entities/FramesParametresConnexion.h"

#include <algorithm>

#include "administration/controller/GestionServeurAdministreClientControleurServeurSecondaire.h"
#include "administration/entities/GestionASConnexionServeur.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "controls/waiting/NVGaugeInfinie.h"
#include "dialogs/servers/FicheSaisieConnexionClient.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "platform/forms/WinApi.h"

using namespace forms;

namespace {

// Layout lengths at 96 pixels per inch.
constexpr int kMarge = 10;          // left margin of the radio buttons and labels
constexpr int kRetrait = 30;        // left margin of the host-and-port blocks
constexpr int kEcartBloc = 6;       // between a caption and its block
constexpr int kEcartSections = 16;  // between the two sections
constexpr int kEcartBouton = 10;    // between the search label and its button
constexpr int kHauteurTitre = 30;
constexpr int kLargeurJauge = 200;
constexpr int kHauteurJauge = 16;
constexpr int kEspaceTitre = 5;  // around the controls of the title band
// How long and how often the entity refreshes after an edit (ms).
constexpr int64_t kDureeActualisationRepetee = 4000;
// With 4000 and 400 there is room for about ten refreshes after an edit.
constexpr int64_t kDelaiActualisationRepetee = 400;

// Lengths stay in 96 pixels per inch and are scaled when used, so a change of density needs no
// stored copy. At 144, kRetrait gives 30 * 144 / 96 = 45. MulDiv rounds to the nearest: 10 at 120
// is 12.5 and gives 13.
int Echelle(const TControl* AControle, int AValeur) { return MulDiv(AValeur, AControle->CurrentPPI(), 96); }

// Owner and parent are two separate links: the first governs the panel's lifetime, the second
// where it is shown. The calls in these frames pass the frame itself as owner.
TNVSkinPanel* Panneau(TComponent* AOwner, TWinControl* AParent) {
  auto* p = new TNVSkinPanel(AOwner);
  p->SetParent(AParent);
  return p;
}

TNVRadioButton* Radio(TComponent* AOwner, TWinControl* AParent, StringView ATexte) {
  auto* r = new TNVRadioButton(AOwner);
  r->SetParent(AParent);
  r->SetAutoSize(true);
  // The buttons made here share one group. The checked state does not rest on that alone:
  // ActualiserAffichage sets both buttons from the stored choice.
  r->SetGroupeIndex(1);
  r->Font().SetStyle({fsBold});
  r->SetCaption(String(ATexte));
  return r;
}

// Bit i of the mask stands for the enumeration value i: mask 5 with ADernier 3 gives the values 0
// and 2. Bits above ADernier are ignored, so a mask with all its bits set yields no value beyond
// the last one named.
template <class S, class E>
S EnsembleDuMasque(uint32_t AMasque, int ADernier) {
  S ensemble;
  // The limit of 32 keeps the shift within the mask's width; a shift by 32 or more is undefined in
  // C++.
  for (int i = 0; i <= ADernier && i < 32; ++i)
    if (AMasque & (1u << i)) ensemble.Include(static_cast<E>(i));
  return ensemble;
}

// A host-and-port block's natural size; the search, when it has one, on a
// line of its own under the fields, its button after its label.
void DisposerSousFrame(TFrame_ConnexionServeurAvecDecouverte* AFrame) {
  // The extent starts from the port box alone, which is expected to be the lowest and rightmost
  // field; a field placed beyond it would not be counted.
  TNVPanelEdit* port = AFrame->BoitePort();
  int droite = port->Left() + port->Width();
  int bas = port->Top() + port->Height();
  // The button's visibility decides for the whole search line: when it is hidden the block ends
  // under the port box.
  if (AFrame->BoutonRecherche()->Visible()) {
    TNVLabel* libelle = AFrame->LibelleRecherche();
    TControl* bouton = AFrame->BoutonRecherche();
    const int haut = bas + Echelle(AFrame, kEcartBloc);
    // The line is as high as the taller control and both are centred on it. A label of 16 and a
    // button of 24 give a line of 24, with the label 4 lower and the button at its top.
    const int ligne = std::max(libelle->Height(), bouton->Height());
    libelle->SetLeft(AFrame->BoiteAdresse()->Left());
    libelle->SetTop(haut + (ligne - libelle->Height()) / 2);
    bouton->SetLeft(libelle->Left() + libelle->Width() + Echelle(AFrame, kEcartBouton));
    bouton->SetTop(haut + (ligne - bouton->Height()) / 2);
    // The search line can reach further right than the fields, so the wider of the two sets the
    // block's width.
    droite = std::max(droite, bouton->Left() + bouton->Width());
    bas = haut + ligne;
  }
  // Changes the size and keeps the position. The callers read this width and height next to size
  // the panel around the block.
  AFrame->SetBounds(AFrame->Left(), AFrame->Top(), droite + Echelle(AFrame, 2), bas + Echelle(AFrame, 2));
}

}  // namespace

// ---- Common part

TFrameParametresConnexionAS::TFrameParametresConnexionAS(TComponent* AOwner, TEntiteAdministrable* AEntite,
                                                         IGestionConnexionServeur* AGestion)
    : TComposantAvecInterfaces(AOwner), FEntite(AEntite), FGestion(AGestion) {
  SetBounds(0, 0, 640, 320);
  SetTabStop(false);
  PanelTitre = new TNVPanelTitre(this);
  PanelTitre->SetParent(this);
  PanelTitre->SetAlign(alTop);
  PanelTitre->SetHeight(kHauteurTitre);
  PanelTitre->SetCaption(LoadResString(Chaines_ClientsServeurs_RS_Parametres_de_connexion4));
  BtnConnecter = new TNVButton(this);
  BtnConnecter->SetParent(PanelTitre);
  BtnConnecter->SetWidth(110);
  // The connection action exists on TGestionServeurAdministre only; with another kind of entity
  // the cast gives null and the button gets no action.
  if (auto* entite = dynamic_cast<TGestionServeurAdministre*>(AEntite)) BtnConnecter->SetAction(entite->ActionConnexion());
  PanelTitre->AjouterControle(BtnConnecter, TNVCustomPanelTitre::kZoneGauche, kEspaceTitre);
  BtnDefaut = new TNVButton(this);
  BtnDefaut->SetParent(PanelTitre);
  BtnDefaut->SetWidth(110);
  BtnDefaut->SetCaption(LoadResString(Chaines_ClientsServeurs_RS_Valeurs_par_defaut4));
  BtnDefaut->OnClick = TNotifyEvent(this, &TFrameParametresConnexionAS::BtnDefautClick);
  PanelTitre->AjouterControle(BtnDefaut, TNVCustomPanelTitre::kZoneDroite, kEspaceTitre);
  PanelPrincipal = Panneau(this, this);
  PanelPrincipal->SetAlign(alClient);
  JaugeRechercheControleur = new TNVGaugeInfinie(this);
  JaugeRechercheControleur->SetParent(PanelPrincipal);
  // The position is provisional: NVSkinFrameResize centres the gauge once the panel has its size.
  JaugeRechercheControleur->SetBounds(0, 0, kLargeurJauge, kHauteurJauge);
  JaugeRechercheControleur->SetStartAuto(true);
  JaugeRechercheControleur->SetVisible(false);
}

TFrameParametresConnexionAS::~TFrameParametresConnexionAS() {
  // The gauge's animation stops before the frame goes.
  delete JaugeRechercheControleur;
  // Set to null so that a layout call coming before the frame has gone completely is stopped by
  // the test in NVSkinFrameResize.
  JaugeRechercheControleur = nullptr;
  // FAbonne is set by Terminer. When a concrete constructor raises before that, this destructor
  // still runs and has no subscription to withdraw.
  if (FAbonne && FEntite) FEntite->DesabonnerActualisable(static_cast<IActualisable*>(this), false);
}

// Must be the last step of a concrete constructor. ActualiserAffichage uses controls that the
// concrete class creates, so the common constructor cannot call it. The flag follows the
// subscription, so one that raises is not counted as made.
void TFrameParametresConnexionAS::Terminer() {
  FEntite->AbonnerActualisable(RefPtr<IActualisable>(static_cast<IActualisable*>(this)), false);
  FAbonne = true;
  NVSkinFrameResize();
  ActualiserAffichage();
}

TFrame_ConnexionServeurAvecDecouverte* TFrameParametresConnexionAS::CreerSousFrame(
    TWinControl* AParent, std::function<void(const String&)> AAdresse, std::function<void(uint16_t)> APort) {
  // Owned by this frame: its handlers call this frame.
  auto* frame = TNVSkinFrame::Creer<TFrame_ConnexionServeurAvecDecouverte>(this);
  frame->LibelleAdresse()->SetCaption(LoadResString(Chaines_ClientsServeurs_RS_Adresse_ip4));
  frame->LibellePort()->SetCaption(LoadResString(Chaines_ClientsServeurs_RS_ServeurPortTCP));
  frame->SurChangementAdresse = std::move(AAdresse);
  frame->SurChangementPort = std::move(APort);
  // Moves the focus on after the port: to the connection button when it can take it, otherwise to
  // the frame. CanFocus is asked before each SetFocus because a hidden or disabled control cannot
  // receive the focus.
  frame->SurSaisiePort = [this] {
    if (BtnConnecter->Visible() && BtnConnecter->CanFocus())
      BtnConnecter->SetFocus();
    else if (CanFocus())
      SetFocus();
  };
  // The effect of an edit may take a moment to reach the entity, so its refresh is repeated for a
  // while instead of waiting for the ordinary period.
  frame->SurFinSaisie = [this] {
    FEntite->ForcerActualisationPendant(kDureeActualisationRepetee, kDelaiActualisationRepetee);
  };
  frame->SetParent(AParent);
  return frame;
}

void TFrameParametresConnexionAS::BtnDefautClick(TObject*) {
  // The manager resets its own values. The frame has no copy to correct, so reading the display
  // again is enough.
  FGestion->ReinitialiserParametres();
  ActualiserAffichage();
}

void TFrameParametresConnexionAS::NVSkinFrameResize() {
  // The SetBounds that opens the constructor can already lead here, before the panel and the gauge
  // exist.
  if (!PanelPrincipal || !JaugeRechercheControleur) return;
  // Centred across the width, with the top edge at half the height: a panel 640 wide and a gauge
  // 200 wide give a left edge of 220.
  JaugeRechercheControleur->SetBounds((PanelPrincipal->Width() - JaugeRechercheControleur->Width()) / 2,
                                      PanelPrincipal->Height() / 2, JaugeRechercheControleur->Width(),
                                      JaugeRechercheControleur->Height());
}

void TFrameParametresConnexionAS::Resize() {
  TNVSkinFrame::Resize();
  NVSkinFrameResize();
}

void TFrameParametresConnexionAS::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVSkinFrame::ChangeScale(M, D, AIsDpiChange);
  // Comes after the inherited scaling, since the centring uses the gauge's new width.
  NVSkinFrameResize();
}

// ---- The controller client's frame

TFramePlanningsParametresConnexionControleurOuServeur::TFramePlanningsParametresConnexionControleurOuServeur(
    TComponent* AOwner, TEntiteAdministrable* AEntite, IGestionConnexionPlanningControleurOuServeur* AGestion,
    int32_t ANbNumerosVersion, uint32_t AMasqueProduits, uint32_t AMasqueGenres)
    : TFrameParametresConnexionAS(AOwner, AEntite, AGestion), FGestionControleur(AGestion) {
  PanelConnexionControleur = Panneau(this, PanelPrincipal);
  PanelConnexionControleur->SetAlign(alTop);
  RBConnexionControleur = Radio(this, PanelConnexionControleur, LoadResString(SConnexionAuControleur));
  RBConnexionControleur->OnClick =
      TNotifyEvent(this, &TFramePlanningsParametresConnexionControleurOuServeur::RBConnexionControleurClick);
  pnlConfigurationControleur = Panneau(this, PanelConnexionControleur);
  RBConnexionServeur = Radio(this, PanelConnexionControleur, LoadResString(SConnexionAuServeur));
  RBConnexionServeur->OnClick =
      TNotifyEvent(this, &TFramePlanningsParametresConnexionControleurOuServeur::RBConnexionServeurClick);
  pnlConfigurationServeur = Panneau(this, PanelConnexionControleur);

  // The two blocks write to the same manager but to different pairs: this one to the controller's
  // address and port, FrameServeur below to the server's.
  FrameControleur = CreerSousFrame(
      pnlConfigurationControleur, [this](const String& A) { FGestionControleur->SetAdresseIPControleur(A); },
      [this](uint16_t P) { FGestionControleur->SetPortTCPControleur(P); });
  // The network search is activated for this block and not for FrameServeur. Mask bits above
  // PNV_TS and GANV_Controleur are dropped in the conversion, so a new enumeration value placed
  // after them needs these bounds moved.
  FrameControleur->ActiverRechercheUDP(
      ANbNumerosVersion, EnsembleDuMasque<TypeProduitsNorvane, TypeProduitNorvane>(AMasqueProduits, PNV_TS),
      EnsembleDuMasque<TypeGenresApplicationNorvane, TypeGenreApplicationNorvane>(AMasqueGenres, GANV_Controleur),
      false, LoadResString(Chaines_ClientsServeurs_RS_TitreFicheRechercheUDP),
      LoadResString(Chaines_ClientsServeurs_RS_ConsigneFicheRechercheUDP), true);
  FrameControleur->LibelleRecherche()->SetCaption(LoadResString(SRechercheControleurReseau));
  FrameServeur = CreerSousFrame(
      pnlConfigurationServeur, [this](const String& A) { FGestionControleur->SetAdresseIP(A); },
      [this](uint16_t P) { FGestionControleur->SetPortTCP(P); });
  Terminer();
}

void TFramePlanningsParametresConnexionControleurOuServeur::ActualiserAffichage() {
  // Read once, so that the whole pass uses the same state even if the search moves on meanwhile.
  const uint8_t etat = FGestionControleur->GetEtatRecherche();
  // The gauge needs exactly 1 while editing needs exactly 0: with another value the gauge is
  // hidden and the controls stay disabled.
  JaugeRechercheControleur->SetVisible(etat == 1);
  const bool directe = FGestionControleur->GetConnexionDirecteAuServeur();
  // The silent setters matter here: the click handlers write the choice and call this method
  // again, so a click raised from here would start the round anew.
  RBConnexionControleur->SetCheckedSilently(!directe);
  RBConnexionServeur->SetCheckedSilently(directe);
  RBConnexionControleur->SetEnabled(etat == 0);
  RBConnexionServeur->SetEnabled(etat == 0);
  BtnDefaut->SetEnabled(etat == 0);
  // At most one block is open to editing. In state 0 with a direct connection it is the server's;
  // in state 0 without one, the controller's; in another state, neither.
  FrameControleur->SetParametres(FGestionControleur->GetAdresseIPControleur(), FGestionControleur->GetPortTCPControleur(),
                                 etat == 0 && !directe);
  FrameServeur->SetParametres(FGestionControleur->GetAdresseIP(), FGestionControleur->GetPortTCP(), etat == 0 && directe);
  // Laid out here: the captions' widths follow the density and the skin.
  const int marge = Echelle(this, kMarge), retrait = Echelle(this, kRetrait), ecart = Echelle(this, kEcartBloc);
  // The blocks are sized first because the panels below copy their width and height.
  DisposerSousFrame(FrameControleur);
  DisposerSousFrame(FrameServeur);
  // y walks down the panel. At 96 pixels per inch, with buttons 20 high and blocks 60 high, the
  // first button is at 10, its block at 36, the second button at 112 and its block at 138, which
  // gives a panel height of 138 + 60 + 10 = 208.
  int y = Echelle(this, kMarge);
  RBConnexionControleur->SetBounds(marge, y, RBConnexionControleur->Width(), RBConnexionControleur->Height());
  y += RBConnexionControleur->Height() + ecart;
  pnlConfigurationControleur->SetBounds(retrait, y, FrameControleur->Width(), FrameControleur->Height());
  y += pnlConfigurationControleur->Height() + Echelle(this, kEcartSections);
  RBConnexionServeur->SetBounds(marge, y, RBConnexionServeur->Width(), RBConnexionServeur->Height());
  y += RBConnexionServeur->Height() + ecart;
  pnlConfigurationServeur->SetBounds(retrait, y, FrameServeur->Width(), FrameServeur->Height());
  PanelConnexionControleur->SetHeight(y + pnlConfigurationServeur->Height() + marge);
}

void TFramePlanningsParametresConnexionControleurOuServeur::RBConnexionServeurClick(TObject*) {
  FGestionControleur->SetConnexionDirecteAuServeur(true);
  ActualiserAffichage();
}

void TFramePlanningsParametresConnexionControleurOuServeur::RBConnexionControleurClick(TObject*) {
  // Stores the button's actual state and not a fixed false: if the click leaves the button
  // unchecked, the direct connection stays chosen, and the display then shows that choice.
  FGestionControleur->SetConnexionDirecteAuServeur(!RBConnexionControleur->Checked());
  ActualiserAffichage();
}

// ---- The web-publication server's frame

namespace {

// A free function because its result is needed in the initialiser of the base class, before the
// frame's own part exists. A missing connection object comes back as null and is left to the
// constructor to refuse.
IGestionConnexionServeur* GestionConnexionServiceWeb(TGestionServeurAdministreServiceWebTS* AEntite) {
  auto* connexion = AEntite->GetObjet<TGestionASInformationsConnexionServeurSecondaireTS>();
  return connexion ? static_cast<IGestionConnexionServeur*>(connexion) : nullptr;
}

}  // namespace

TFrameParametresConnexionServeurSecondaireTS::TFrameParametresConnexionServeurSecondaireTS(
    TComponent* AOwner, TGestionServeurAdministreServiceWebTS* AEntite)
    : TFrameParametresConnexionAS(AOwner, AEntite, GestionConnexionServiceWeb(AEntite)) {
  // Tested before anything uses FGestion: the common part has merely stored the pointer, whereas
  // the callbacks and the first display below call through it.
  if (!FGestion) throw Exception(SServiceNonRecense, String(u"IGestionConnexionServeur"));
  PanelConnexionServeur = Panneau(this, PanelPrincipal);
  PanelConnexionServeur->SetAlign(alTop);
  LabelConnexionServeur = new TNVLabel(this);
  LabelConnexionServeur->SetParent(PanelConnexionServeur);
  LabelConnexionServeur->SetAutoSize(true);
  LabelConnexionServeur->Font().SetStyle({fsBold});
  LabelConnexionServeur->SetCaption(LoadResString(SConnexionDirecteAuServeur));
  pnlConfigurationServeur = Panneau(this, PanelConnexionServeur);
  // There is one address here, so the general interface in FGestion is enough, and no network
  // search is activated for the block.
  FrameServeur = CreerSousFrame(
      pnlConfigurationServeur, [this](const String& A) { FGestion->SetAdresseIP(A); },
      [this](uint16_t P) { FGestion->SetPortTCP(P); });
  Terminer();
}

// Reads back as the controller's frame does, but without a mode to choose: state 0 alone opens the
// fields and the button for default values.
void TFrameParametresConnexionServeurSecondaireTS::ActualiserAffichage() {
  const uint8_t etat = FGestion->GetEtatRecherche();
  JaugeRechercheControleur->SetVisible(etat == 1);
  FrameServeur->SetParametres(FGestion->GetAdresseIP(), FGestion->GetPortTCP(), etat == 0);
  BtnDefaut->SetEnabled(etat == 0);
  const int marge = Echelle(this, kMarge);
  DisposerSousFrame(FrameServeur);
  LabelConnexionServeur->SetBounds(marge, marge, LabelConnexionServeur->Width(), LabelConnexionServeur->Height());
  // At 96 pixels per inch, a label 16 high puts the block at 10 + 16 + 6 = 32; with a block 50
  // high the panel becomes 32 + 50 + 10 = 92.
  const int y = marge + LabelConnexionServeur->Height() + Echelle(this, kEcartBloc);
  pnlConfigurationServeur->SetBounds(Echelle(this, kRetrait), y, FrameServeur->Width(), FrameServeur->Height());
  PanelConnexionServeur->SetHeight(y + pnlConfigurationServeur->Height() + marge);
}

// ---- The factories

TInstanciateurFrameASPlanningsParametresConnexionControleurOuServeur::
    TInstanciateurFrameASPlanningsParametresConnexionControleurOuServeur(
        TEntiteAdministrable* AEntite, RefPtr<IGestionConnexionPlanningControleurOuServeur> AGestion,
        int32_t ANbNumerosVersion, uint32_t AMasqueProduits, uint32_t AMasqueGenres)
    : TInstanciateurFrameAS(AEntite),
      FGestion(std::move(AGestion)),
      FNbNumerosVersion(ANbNumerosVersion),
      FMasqueProduits(AMasqueProduits),
      FMasqueGenres(AMasqueGenres) {}

// The manager is passed as a plain pointer while this factory keeps its counted reference. The
// masks travel as raw bits and become sets in the frame's constructor.
TNVSkinFrame* TInstanciateurFrameASPlanningsParametresConnexionControleurOuServeur::CreerFrame(TComponent* AOwner) {
  return TNVSkinFrame::Creer<TFramePlanningsParametresConnexionControleurOuServeur>(AOwner, Entite(), FGestion.get(), FNbNumerosVersion,
                                                                   FMasqueProduits, FMasqueGenres);
}

TInstanciateurFrameTSParametresConnexionServeurSecondaireTS::TInstanciateurFrameTSParametresConnexionServeurSecondaireTS(
    TGestionServeurAdministreServiceWebTS* AEntite)
    : TInstanciateurFrameAS(AEntite), FEntite(AEntite) {}

// FEntite has the precise type the frame needs to find its connection object; an entity without
// that object makes the frame's constructor raise.
TNVSkinFrame* TInstanciateurFrameTSParametresConnexionServeurSecondaireTS::CreerFrame(TComponent* AOwner) {
  return TNVSkinFrame::Creer<TFrameParametresConnexionServeurSecondaireTS>(AOwner, FEntite);
}
