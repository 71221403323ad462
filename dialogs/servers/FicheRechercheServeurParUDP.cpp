/*
 * Runs the modal window that searches for servers, and the small dialog that edits its port and
 * multicast group. Two events drive the search: a timer that sends requests, and a one-shot epoll
 * watch that posts a message to a hidden window when a datagram can be read. Both lead to
 * Rafraichir, which purges the rows, redraws the list and restores the selection. The list content
 * keeps no copy of the rows: it reads them from FRecherche through the form. Demarrer has to
 * follow construction, since the constructor opens no socket and leaves the timer off.
 */
#include "dialogs/servers/FicheRechercheServeurParUDP.h"

#include <sys/epoll.h>

#include "application/information/I_InformationApplication.h"
#include "application/objects/MessageSimple.h"
#include "communication/network/UtilitairesPorts.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/core/WinApi.h"
#include "platform/loop/MessageQueue.h"
#include "platform/loop/Timer.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"

using namespace forms;

namespace {

constexpr char16_t kGlypheParametrageUDP = 0xF013;
constexpr int32_t kLargeurColPosteUDP = 162;
constexpr int32_t kLargeurColNomBaseUDP = 390;
constexpr int32_t kLargeurColVersionUDP = 230;
// TColor holds blue, green and red from high byte to low, so 0x0080FF is blue 0, green 128, red
// 255.
constexpr TColor kOrangeVersionUDP = 0x0080FF;

}  // namespace

// The rows of the search, as the list shows them.
class TContenuSelecServeursUDP : public TContenuSelec {
  NV_CLASSE(TContenuSelecServeursUDP, TContenuSelec);

 public:
  // Freed with the form's reference (its last one).
  explicit TContenuSelecServeursUDP(TFicheRechercheServeurParUDP* AFiche) : TContenuSelec(true), FFiche(AFiche) {}

  // The form decides what a validated row does: the window closes only when the selected server
  // can be chosen.
  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override {
    FFiche->SurDoubleClic();
    return true;
  }
  // Gives the list its number of rows and no checked ones. The texts are asked for later, cell by
  // cell, from the same vector, so a change to the rows must be followed by Actualiser or the
  // count no longer matches.
  bool Remplir(TListeSelec*, std::vector<int32_t>& ACochees, std::vector<int32_t>& ADecochees, int32_t& ANbLignes,
               bool) override {
    ACochees.clear();
    ADecochees.clear();
    ANbLignes = static_cast<int32_t>(Lignes().size());
    return false;
  }
  bool EstCelluleVerrouillee(TListeSelec*, int32_t, int32_t) override { return true; }
  String GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) override {
    switch (AColonne) {
      case colNomPoste:
        return LoadResString(SRechercheUDPColPoste);
      case colNomBase:
        return LoadResString(SRechercheUDPColNomBase);
      case colVersion:
        return LoadResString(SRechercheUDPColVersion);
      default:
        return {};
    }
  }
  String GetTexteCellule(TListeSelec*, int32_t AColonne, int32_t ARang) override {
    // The search can drop rows before the list has been refreshed; a rank past the end then gives
    // an empty text instead of an out-of-bounds read.
    if (ARang < 0 || ARang >= static_cast<int32_t>(Lignes().size())) return {};
    const TypeAffichageServeurUDP& l = Lignes()[static_cast<size_t>(ARang)];
    // A server whose product is not known yet shows its address in the first column and the
    // "indeterminate" text in the others.
    if (l.GenreProduit == PNV_NONASSIGNE) {
      if (AColonne == colNomPoste) return AdresseSocketEnTexte(l.Adresse);
      return LoadResString(SRechercheUDPIndetermine);
    }
    switch (AColonne) {
      case colNomPoste:
        // Host "SRV1" with TCP port 5000 gives "SRV1 : 5000"; a server that sent no host name is
        // shown by its address.
        return Format(u"%s : %d", {l.Hote.empty() ? AdresseSocketEnTexte(l.Adresse) : l.Hote,
                                   static_cast<int32_t>(l.PortTCP)});
      case colNomBase:
        return l.NomBase;
      case colVersion:
        return l.StrVersion;
      default:
        return {};
    }
  }
  bool GetOptionsAffichageCellule(TListeSelec*, int32_t AColonne, int32_t ARang,
                                  TypeOptionsAffichageCellule& AOptions) override {
    if (ARang < 0 || ARang >= static_cast<int32_t>(Lignes().size())) return true;
    const TypeAffichageServeurUDP& l = Lignes()[static_cast<size_t>(ARang)];
    if (l.GenreProduit == PNV_NONASSIGNE) {
      AOptions.FontStyles = TFontStyles{fsItalic};
      if (AColonne != colNomPoste) {
        // The "indeterminate" text spans the columns after the address. When the base name column
        // is hidden it is left out of the merge, which then covers the version column alone.
        AOptions.ColsContenuAFusionner = FFiche->FArguments.AvecNomBase ? std::vector<int32_t>{colNomBase, colVersion}
                                                                        : std::vector<int32_t>{colVersion};
      }
      return true;
    }
    if (AColonne == colVersion) {
      const TColor c = CouleurVersionServeurUDP(l.VersionCompatible);
      // On the row selected, the selection's own text: red or orange on its
      // dark blue could not be read.
      if (c != clNone) AOptions.FontColor = c;
    }
    return true;
  }

  // clNone stands for "no special colour": the caller then leaves the list's own font colour in
  // place.
  static TColor CouleurVersionServeurUDP(TypeCompatibiliteApplications AEtat) {
    switch (AEtat) {
      case CA_MiseAJourObligatoire:
        return kOrangeVersionUDP;
      case CA_VersionsIncompatibles:
      case CA_ApplicationsIncompatibles:
        return clRed;
      default:
        return clNone;
    }
  }

 private:
  // A reference into the form's search, valid only while FRecherche exists, which is why the
  // form's destructor detaches this content from the list.
  const std::vector<TypeAffichageServeurUDP>& Lignes() const { return FFiche->FRecherche->Lignes(); }
  TFicheRechercheServeurParUDP* FFiche;
};

// FRecherche is created before the controls because the port box and the list content both read
// from it. Nothing is sent here, so an error on the network cannot interrupt construction.
TFicheRechercheServeurParUDP::TFicheRechercheServeurParUDP(TComponent* AOwner,
                                                           const TypeParametresRechercheUDP& AParametres,
                                                           const TypeParametresRechercheUDP& ADefauts,
                                                           IInformationApplication* AInformation,
                                                           const TypeArgumentsRechercheUDP& AArguments)
    : TNVSkinForm(AOwner, 1), FDefauts(ADefauts), FArguments(AArguments) {
  Loaded();
  SetName(u"FicheRechercheServeurParUDP");
  SetBorderStyle(bsSizeable);
  SetPosition(poMainFormCenter);
  // With the base name column the list is 162 + 230 + 390 + 24 = 806 wide, without it 416. The 16
  // added for the window are the list's left and right margins of 8, giving 822 or 432.
  const int32_t largeurListe =
      kLargeurColPosteUDP + kLargeurColVersionUDP + (FArguments.AvecNomBase ? kLargeurColNomBaseUDP : 0) + 24;
  SetClientWidth(largeurListe + 16);
  SetClientHeight(320);
  // Without application information the request is still built, with an empty version label.
  const String version = AInformation ? AInformation->LibelleApplication(4, TypeOptionsLibelleApplication{olaAvecGenre})
                                      : String();
  FRecherche = std::make_unique<TRechercheServeursUDP>(AParametres, ConstruireRequeteRechercheUDP(version),
                                                       FArguments.Compatibilite);

  PanelConfiguration = new TNVSkinPanel(this);
  PanelConfiguration->SetParent(this);
  PanelConfiguration->SetAlign(alTop);
  PanelConfiguration->SetHeight(36);
  LabelConsigne = new TNVLabel(this);
  LabelConsigne->SetParent(PanelConfiguration);
  LabelConsigne->SetAutoSize(true);
  LabelConsigne->SetCaption(FArguments.Consigne.empty() ? LoadResString(SRechercheUDPConsigne) : FArguments.Consigne);
  EditPortUDP = new TNVEdit(this);
  EditPortUDP->SetParent(PanelConfiguration);
  EditPortUDP->SetName(u"EditPortUDP");
  EditPortUDP->SetWidth(64);
  EditPortUDP->SetHeight(23);
  BoutonParametrage = new TNVFlatBoutonImage(this);
  BoutonParametrage->SetParent(PanelConfiguration);
  BoutonParametrage->SetArdelFontCode(kGlypheParametrageUDP, clBlack);
  BoutonParametrage->SetWidth(23);
  BoutonParametrage->SetHeight(23);

  PanelBoutons = new TNVSkinPanel(this);
  PanelBoutons->SetParent(this);
  PanelBoutons->SetAlign(alBottom);
  PanelBoutons->SetHeight(40);
  BoutonCreer = new TNVButton(this);
  BoutonCreer->SetParent(PanelBoutons);
  BoutonCreer->SetAlign(alRight);
  BoutonCreer->SetAlignWithMargins(true);
  BoutonCreer->Margins().SetBounds(4, 8, 8, 8);
  BoutonCreer->SetWidth(100);
  BoutonCreer->SetCaption(FArguments.LibelleBouton);
  BoutonCreer->SetModalResult(mrOk);
  // Stays disabled until MettreAJourBouton finds exactly one selected row that can be chosen.
  BoutonCreer->SetEnabled(false);
  BoutonFermer = new TNVButton(this);
  BoutonFermer->SetParent(PanelBoutons);
  BoutonFermer->SetAlign(alRight);
  BoutonFermer->SetAlignWithMargins(true);
  BoutonFermer->Margins().SetBounds(4, 8, 4, 8);
  BoutonFermer->SetWidth(100);
  // Both buttons are aligned right; the left position 0 orders this one before BoutonCreer, so it
  // ends up on its left.
  BoutonFermer->SetLeft(0);
  BoutonFermer->SetCaption(LoadResString(SRechercheUDPFermer));
  BoutonFermer->SetModalResult(mrCancel);
  BoutonFermer->SetCancel(true);

  // The second argument makes the form the list's container, which is how SurChangementSelection
  // gets called.
  ListeServeursUDP = new TListeSelec(this, this);
  ListeServeursUDP->SetParent(this);
  ListeServeursUDP->SetAlign(alClient);
  ListeServeursUDP->SetAlignWithMargins(true);
  ListeServeursUDP->Margins().SetBounds(8, 4, 8, 0);
  ListeServeursUDP->DefinirLignesTitre({0});
  // "Poste" keeps its width (scaled to the density) through every resize of
  // the list; the other columns share what is left in proportion to their
  // widths, which they have at the window's opening size.
  ListeServeursUDP->DefinirColonnes(
      {colNomPoste, colNomBase, colVersion}, {-kLargeurColPosteUDP, kLargeurColNomBaseUDP, kLargeurColVersionUDP},
      FArguments.AvecNomBase ? std::vector<int32_t>{} : std::vector<int32_t>{colNomBase},
      {u"NomPoste", u"NomBase", u"Version"});

  SetCaption(FArguments.Titre.empty() ? LoadResString(SRechercheUDPTitre) : FArguments.Titre);
  // Comes after the caption is set, because the label sizes itself to its text and the port box is
  // placed from its right edge.
  DisposerConsigne();
  EditPortUDP->SetText(PortEnTexte(FRecherche->Parametres().PortUDP));
  EditPortUDP->OnExit = TNotifyEvent(this, &TFicheRechercheServeurParUDP::SurSortiePort);
  BoutonParametrage->OnClick = TNotifyEvent(this, &TFicheRechercheServeurParUDP::SurParametrage);

  FContenu = New<TContenuSelecServeursUDP>(this);
  ListeServeursUDP->Initialiser(FContenu.get(), TypeOptionsListeSelec{});

  FMinuterie = new TTimer(this);
  // Kept off until Demarrer has opened the socket, so no tick tries to send without one.
  FMinuterie->SetEnabled(false);
  FMinuterie->SetInterval(kPeriodeRechercheUDP);
  FMinuterie->SetOnTimer(TNotifyEvent(this, &TFicheRechercheServeurParUDP::SurMinuterie));
  // This window exists only to receive the messages posted by the socket watch; they are handled
  // by the message loop, including the one ShowModal runs.
  FFenetre = AllocateHWnd([this](TMessage& AMessage) { SurNotification(AMessage); });
}

// The order matters. The timer and the watch stop first, so that nothing more is posted to the
// window freed next, and the watch is removed before its socket closes. The list is a child
// control that outlives the form's own members, so it must let go of a content that reads
// FRecherche.
TFicheRechercheServeurParUDP::~TFicheRechercheServeurParUDP() {
  if (FMinuterie) FMinuterie->SetEnabled(false);
  if (FSurveillance) MainThreadMessageQueue().SleepPlace().Unwatch(FSurveillance);
  FSurveillance = 0;
  if (FFenetre) DeallocateHWnd(FFenetre);
  FFenetre = 0;
  if (ListeServeursUDP) ListeServeursUDP->DetacherContenu();
  FRecherche->Fermer();
}

HRESULT TFicheRechercheServeurParUDP::QueryInterface(const GUID& AIID, void** AObjet) {
  // The interface base is private, so the cast has to be made here. No reference is counted:
  // _AddRef and _Release do nothing, and the form's lifetime belongs to whoever created it.
  if (AIID == IContainerListeSelec::IID || AIID == IInterface::IID) {
    *AObjet = static_cast<IContainerListeSelec*>(this);
    return S_OK;
  }
  return TNVSkinForm::QueryInterface(AIID, AObjet);
}

void TFicheRechercheServeurParUDP::Resize() {
  TNVSkinForm::Resize();
  // Setting the client size in the constructor can bring a resize before these controls exist;
  // their pointers are null until then.
  if (LabelConsigne && EditPortUDP && BoutonParametrage) DisposerConsigne();
}

void TFicheRechercheServeurParUDP::DisposerConsigne() {
  // Distances are given for 96 dots per inch and scaled: at 192, the gap of 5 becomes 10 and the
  // left edge of 8 becomes 16.
  const int32_t ecart = MulDiv(5, CurrentPPI(), 96);
  LabelConsigne->SetLeft(MulDiv(8, CurrentPPI(), 96));
  LabelConsigne->SetTop((PanelConfiguration->Height() - LabelConsigne->Height()) / 2);
  // Each control starts at the right edge of the one before it, so the label, the box and the
  // button must be placed in this order.
  EditPortUDP->SetLeft(LabelConsigne->Left() + LabelConsigne->Width() + ecart);
  EditPortUDP->SetTop((PanelConfiguration->Height() - EditPortUDP->Height()) / 2);
  BoutonParametrage->SetLeft(EditPortUDP->Left() + EditPortUDP->Width() + ecart);
  BoutonParametrage->SetTop(EditPortUDP->Top());
}

// The watch needs the open socket's descriptor, so Ouvrir comes first. If it fails, the timer
// stays off and no search runs. If only the first send fails, the timer is already on and later
// ticks try again.
void TFicheRechercheServeurParUDP::Demarrer() {
  try {
    FRecherche->Ouvrir();
    Surveiller();
    FMinuterie->SetEnabled(true);
    FRecherche->SetAucuneReponseAuGroupe(true);
    FRecherche->Envoyer(kCibleGroupeUDP);
  } catch (const Exception& e) {
    AfficherInformation(e.Message());
  }
}

void TFicheRechercheServeurParUDP::Surveiller() {
  const HWND fenetre = FFenetre;
  const int socket = FRecherche->Socket();
  // Removing the previous watch first leaves one watch at most, even when this is called again.
  if (FSurveillance) MainThreadMessageQueue().SleepPlace().Unwatch(FSurveillance);
  // One-shot: after an event the watch is silent until SurNotification rearms it. Otherwise a
  // datagram still waiting would post the same message over and over. The callback captures the
  // window and socket by value and not the form, and does no more than post.
  FSurveillance = MainThreadMessageQueue().SleepPlace().Watch(socket, EPOLLIN | EPOLLONESHOT, [fenetre, socket](uint32_t) {
    MainThreadMessageQueue().PostMessage(fenetre, WM_NOTIFICATION_RECHERCHE_UDP, static_cast<WPARAM>(socket),
                                         kEvenementLectureUDP);
  });
}

void TFicheRechercheServeurParUDP::SurNotification(TMessage& AMessage) {
  if (AMessage.Msg != WM_NOTIFICATION_RECHERCHE_UDP) return;
  try {
    // The message carries the descriptor it was posted for, so one left in the queue from another
    // socket is told apart. The exception goes no further than the handler below and nothing is
    // shown.
    if (static_cast<int>(AMessage.WParam) != FRecherche->Socket())
      throw ERechercheUDP(LoadResString(SRechercheUDPPasLeBonSocket));
    if (AMessage.LParam != kEvenementLectureUDP) throw ERechercheUDP(LoadResString(SRechercheUDPNotificationInattendue));
    // One datagram per notification; the next one comes while more wait.
    if (FSurveillance) MainThreadMessageQueue().SleepPlace().Rearm(FSurveillance, EPOLLIN | EPOLLONESHOT);
    // Reading comes after the rearming because it may throw on a bad datagram; reception then goes
    // on. As the watch is level-triggered, datagrams still in the socket fire it again.
    FRecherche->RecevoirUn();
    Rafraichir();
  } catch (const Exception&) {
    // Foreign, malformed or unreadable datagrams are ignored.
  }
}

void TFicheRechercheServeurParUDP::EnvoyerAvecMessage(int32_t ACible) {
  try {
    FRecherche->Envoyer(ACible);
  } catch (const Exception& e) {
    // The message box runs its own loop, in which ticks would go on failing and pile up more
    // boxes, so the timer is stopped meanwhile. Its former state is restored rather than forced
    // on, since it may have been off when the search could not start.
    const bool actif = FMinuterie->Enabled();
    FMinuterie->SetEnabled(false);
    AfficherInformation(e.Message());
    FMinuterie->SetEnabled(actif);
  }
}

void TFicheRechercheServeurParUDP::SurMinuterie(TObject*) {
  EnvoyerAvecMessage(FRecherche->CibleSuivante());
  // Runs even when the send failed, as that error is handled inside EnvoyerAvecMessage. It also
  // lets silent servers be purged while no datagram arrives to cause a refresh.
  Rafraichir();
}

void TFicheRechercheServeurParUDP::Rafraichir() {
  TypeAffichageServeurUDP note;
  // Read before Purger, which can shift the rows. The server is then found again by address: if
  // row 2 is selected and row 0 is purged, the selection moves to row 1.
  const bool avecNote = ServeurSelectionne(note);
  FRecherche->Purger();
  ListeServeursUDP->Actualiser(false);
  // In a list without check boxes the selected rows are the chosen ones.
  std::vector<int32_t> selection;
  if (avecNote) {
    const int32_t index = FRecherche->IndexDe(note.Adresse);
    // A negative index means the selected server has itself been purged; the selection is then
    // left empty.
    if (index >= 0) selection.push_back(index);
  }
  ListeServeursUDP->SetLignesCochees(selection);
  // The selected server may have vanished or changed, so the button is recomputed here without
  // relying on a selection event.
  MettreAJourBouton();
}

bool TFicheRechercheServeurParUDP::ServeurSelectionne(TypeAffichageServeurUDP& AServeur) {
  const std::vector<int32_t> lignes = ListeServeursUDP->GetLignesSelectionnees();
  // With no row or several rows selected, AServeur is left as it was.
  if (lignes.size() != 1) return false;
  const int32_t index = lignes.front();
  if (index < 0 || index >= static_cast<int32_t>(FRecherche->Lignes().size())) return false;
  // A copy, so the caller's server stays valid after the row is purged.
  AServeur = FRecherche->Lignes()[static_cast<size_t>(index)];
  return true;
}

void TFicheRechercheServeurParUDP::MettreAJourBouton() {
  TypeAffichageServeurUDP serveur;
  BoutonCreer->SetEnabled(ServeurSelectionne(serveur) && ServeurUDPChoisissable(serveur));
}

void TFicheRechercheServeurParUDP::SurChangementSelection(IListeSelec*) { MettreAJourBouton(); }

void TFicheRechercheServeurParUDP::SurDoubleClic() {
  // The button's state serves as the test for the double click, so it is brought up to date first;
  // on a server that cannot be chosen, nothing happens.
  MettreAJourBouton();
  if (BoutonCreer->Enabled()) SetModalResult(mrOk);
}

void TFicheRechercheServeurParUDP::RedemarrerRecherche() {
  // Servers found with the former settings are dropped and the list is redrawn at once, so it
  // shows no row that is gone. The request then goes out without waiting for the next tick.
  FRecherche->Vider();
  ListeServeursUDP->Actualiser(false);
  MettreAJourBouton();
  EnvoyerAvecMessage(kCibleGroupeUDP);
}

void TFicheRechercheServeurParUDP::SurSortiePort(TObject*) {
  const String texte = Trim(EditPortUDP->Text());
  // An empty box is not an error here: the search keeps its current port.
  if (texte.empty()) return;
  uint16_t port = 0;
  String message;
  if (!ValiderSaisiePort(texte, true, {}, port, message)) {
    AfficherInformation(message);
    EditPortUDP->SetFocus();
    return;
  }
  // Restarting empties the list, so merely passing through the box with the same port must not
  // cause it.
  if (port != FRecherche->Parametres().PortUDP) {
    TypeParametresRechercheUDP p = FRecherche->Parametres();
    p.PortUDP = port;
    FRecherche->SetParametres(p);
    RedemarrerRecherche();
  }
  // Rewrites the box from the port in use, which removes spaces typed around the number.
  EditPortUDP->SetText(PortEnTexte(FRecherche->Parametres().PortUDP));
}

void TFicheRechercheServeurParUDP::SurParametrage(TObject*) {
  TypeParametresRechercheUDP p = FRecherche->Parametres();
  // The dialog works on a copy, so cancelling leaves the running search and its list untouched.
  // Validating restarts the search even when the values are the same.
  if (!ParametrerRechercheUDP(p, FDefauts)) return;
  FRecherche->SetParametres(p);
  EditPortUDP->SetText(PortEnTexte(p.PortUDP));
  RedemarrerRecherche();
}

// ---- The settings dialog

TFicheParametrageRechercheUDP::TFicheParametrageRechercheUDP(TComponent* AOwner,
                                                             const TypeParametresRechercheUDP& AParametres,
                                                             const TypeParametresRechercheUDP& ADefauts)
    : TNVSkinForm(AOwner, 1), FParametres(AParametres), FDefauts(ADefauts) {
  Loaded();
  SetName(u"FicheParametrageRechercheUDP");
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(330);
  SetClientHeight(112);
  SetCaption(LoadResString(SParamRechercheUDPTitre));
  PanelBtns = new TNVSkinPanel(this);
  PanelBtns->SetParent(this);
  PanelBtns->SetAlign(alRight);
  PanelBtns->SetWidth(112);
  auto bouton = [this](StringView ATexte, int32_t AResultat) {
    auto* b = new TNVButton(this);
    b->SetParent(PanelBtns);
    b->SetWidth(96);
    b->SetHeight(25);
    b->SetLeft(8);
    b->SetCaption(String(ATexte));
    b->SetModalResult(AResultat);
    return b;
  };
  // mrNone keeps a click from closing the dialog by itself; SurValider sets mrOk once both texts
  // have been converted. The cancel button has no such check and closes directly.
  FBoutonValider = bouton(LoadResString(SParamRechercheUDPValider), mrNone);
  FBoutonValider->SetDefault(true);
  FBoutonReInitialiser = bouton(LoadResString(SParamRechercheUDPReinitialiser), mrNone);
  FBoutonAnnuler = bouton(LoadResString(SParamRechercheUDPAnnuler), mrCancel);
  FBoutonAnnuler->SetCancel(true);
  LabelPort = new TNVLabel(this);
  LabelPort->SetParent(this);
  LabelPort->SetBounds(12, 12, 200, 17);
  LabelPort->SetCaption(LoadResString(SParamRechercheUDPPort));
  EditPort = new TNVEdit(this);
  EditPort->SetParent(this);
  EditPort->SetName(u"EditPort");
  EditPort->SetBounds(12, 30, 80, 23);
  LabelGroupeMulticastIPV4 = new TNVLabel(this);
  LabelGroupeMulticastIPV4->SetParent(this);
  LabelGroupeMulticastIPV4->SetBounds(12, 60, 200, 17);
  LabelGroupeMulticastIPV4->SetCaption(LoadResString(SParamRechercheUDPGroupe));
  EditAdresseMulticastIPV4 = new TNVEdit(this);
  EditAdresseMulticastIPV4->SetParent(this);
  EditAdresseMulticastIPV4->SetName(u"EditAdresseMulticastIPV4");
  EditAdresseMulticastIPV4->SetBounds(12, 78, 180, 23);
  EditAdresseMulticastIPV4->SetMaxLength(15);
  EditPort->SetText(PortEnTexte(FParametres.PortUDP));
  TypeAdresseWinsock groupe = FParametres.AdresseGroupeMulticast;
  // Done on a copy: the box holds an IPv4 address alone, the port having its own box, so the
  // family is set and the port cleared before the conversion to text.
  groupe.ss_family = AF_INET;
  SetPortAdresseSocketIpv4(groupe, 0);
  EditAdresseMulticastIPV4->SetText(AdresseSocketEnTexte(groupe));
  EditPort->OnExit = TNotifyEvent(this, &TFicheParametrageRechercheUDP::SurSortiePort);
  EditAdresseMulticastIPV4->OnExit = TNotifyEvent(this, &TFicheParametrageRechercheUDP::SurSortieGroupe);
  FBoutonReInitialiser->OnClick = TNotifyEvent(this, &TFicheParametrageRechercheUDP::SurReinitialiser);
  FBoutonValider->OnClick = TNotifyEvent(this, &TFicheParametrageRechercheUDP::SurValider);
}

void TFicheParametrageRechercheUDP::DoShow() {
  TNVSkinForm::DoShow();
  // Stacked in the order Valider, Réinitialiser, Annuler.
  FBoutonValider->SetTop(12);
  // Each top is computed from the actual height of the button above. With heights of 25, the tops
  // are 12, 43 and 74.
  FBoutonReInitialiser->SetTop(FBoutonValider->Top() + FBoutonValider->Height() + 6);
  FBoutonAnnuler->SetTop(FBoutonReInitialiser->Top() + FBoutonReInitialiser->Height() + 6);
}

TypeParametresRechercheUDP TFicheParametrageRechercheUDP::Lire() const {
  // Starts from the settings received, so that fields without a box here keep their values.
  TypeParametresRechercheUDP p = FParametres;
  p.PortUDP = PortDepuisTexte(Trim(EditPort->Text()));
  p.AdresseGroupeMulticast = AdresseSocketDepuisTexte(AF_INET, Trim(EditAdresseMulticastIPV4->Text()));
  return p;
}

void TFicheParametrageRechercheUDP::SurSortiePort(TObject*) {
  // The focus has already moved when the exit event runs. Going to the cancel button must not
  // raise a complaint about a text that is about to be dropped.
  if (Screen()->ActiveControl() == FBoutonAnnuler) return;
  const String texte = Trim(EditPort->Text());
  if (texte.empty()) return;
  uint16_t port = 0;
  String message;
  const bool valide = ValiderSaisiePort(texte, true, {}, port, message);
  // The message and the verdict are separate: an accepted port may still come with a message, and
  // only a refused one brings the focus back.
  if (!message.empty()) AfficherInformation(message);
  if (!valide) EditPort->SetFocus();
}

void TFicheParametrageRechercheUDP::SurSortieGroupe(TObject*) {
  // The reset button is let through as well, since it replaces the text that would be refused.
  if (Screen()->ActiveControl() == FBoutonAnnuler || Screen()->ActiveControl() == FBoutonReInitialiser) return;
  const String texte = Trim(EditAdresseMulticastIPV4->Text());
  // Used for the test alone; Lire converts the text again when the dialog is validated.
  TypeIpv4 ip{};
  if (!TexteEnAdresseIpv4(texte, ip)) {
    AfficherInformation(Format(LoadResString(SParamRechercheUDPAdresseInvalide), {texte}));
    EditAdresseMulticastIPV4->SetFocus();
  }
}

void TFicheParametrageRechercheUDP::SurReinitialiser(TObject*) {
  // Only the boxes change. The default values become the settings through SurValider, so
  // cancelling after a reset still keeps the former ones.
  EditPort->SetText(PortEnTexte(FDefauts.PortUDP));
  TypeAdresseWinsock groupe = FDefauts.AdresseGroupeMulticast;
  groupe.ss_family = AF_INET;
  SetPortAdresseSocketIpv4(groupe, 0);
  EditAdresseMulticastIPV4->SetText(AdresseSocketEnTexte(groupe));
  EditPort->SetFocus();
}

void TFicheParametrageRechercheUDP::SurValider(TObject*) {
  try {
    // If a text does not convert, Lire throws before mrOk is set: the error is shown and the
    // dialog stays open for correction.
    FParametres = Lire();
    SetModalResult(mrOk);
  } catch (const Exception& e) {
    AfficherInformation(e.Message());
  }
}

// ---- Entry points

bool RechercherServeurParUDP(TypeParametresRechercheUDP& AParametres, const TypeParametresRechercheUDP& ADefauts,
                             IInformationApplication* AInformation, bool AAvecNomBase, int32_t ANbNumerosVersion,
                             const TypeProduitsNorvane& AProduitsAcceptes,
                             const TypeGenresApplicationNorvane& AGenresAcceptes, StringView ALibelleBouton,
                             TypeAffichageServeurUDP& AServeur, StringView ATitre, StringView AConsigne,
                             bool ASeulementChoisissables) {
  TypeArgumentsRechercheUDP arguments;
  arguments.Compatibilite.SeulementChoisissables = ASeulementChoisissables;
  arguments.AvecNomBase = AAvecNomBase;
  arguments.Compatibilite.NbNumerosVersion = ANbNumerosVersion;
  arguments.Compatibilite.ProduitsAcceptes = AProduitsAcceptes;
  arguments.Compatibilite.GenresAcceptes = AGenresAcceptes;
  // Without application information, the console's version and country keep their default values
  // in the comparison with the servers found.
  if (AInformation) {
    arguments.Compatibilite.Console.Version = AInformation->GetVersion();
    arguments.Compatibilite.Console.PaysDistribution = AInformation->GetPaysDistribution();
  }
  arguments.LibelleBouton = String(ALibelleBouton);
  arguments.Titre = String(ATitre);
  arguments.Consigne = String(AConsigne);
  std::unique_ptr<TFicheRechercheServeurParUDP> fiche(new TFicheRechercheServeurParUDP(
      forms::Application()->MainForm(), AParametres, ADefauts, AInformation, arguments));
  fiche->Demarrer();
  bool choisi = false;
  // The server is read from the list after closing, so the result is true only if exactly one row
  // is still selected then.
  if (fiche->ShowModal() == mrOk) choisi = fiche->ServeurSelectionne(AServeur);
  // Done for every way of closing, so a port changed during the search is kept even when no server
  // was chosen.
  AParametres = fiche->Parametres();
  return choisi;
}

bool ParametrerRechercheUDP(TypeParametresRechercheUDP& AParametres, const TypeParametresRechercheUDP& ADefauts) {
  std::unique_ptr<TFicheParametrageRechercheUDP> fiche(
      new TFicheParametrageRechercheUDP(forms::Application()->MainForm(), AParametres, ADefauts));
  if (fiche->ShowModal() != mrOk) return false;
  // Reads the boxes again; SurValider has already converted the same texts before allowing mrOk.
  AParametres = fiche->Lire();
  return true;
}
