/*
 * Edits the settings used to send mail: the sender's identity, the reply and copy options, the
 * choice between the server's sending and a personal SMTP configuration, and a test of the whole.
 * TAncienEditeurParametresEmails drives the form in a fixed order: construction,
 * ChargerParametres, modal display, then GetParametresSmtp if the user confirmed. The form works
 * on its own copy, FConfigSmtp, so the caller's parameters change only after OK. The SMTP editor
 * and the sending journal are reached through two process-wide function pointers registered
 * elsewhere. Any change of visibility is followed by a new layout, since the form's height is
 * computed from the visible parts.
 */
#include "dialogs/mail/FicheParametresInternet.h"

#include "foundation/objects/JonctionsProcessus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "application/objects/MessageSimple.h"
#include "foundation/system/OuvertureShell.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVGroupBox.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "controls/waiting/NVFichePatience.h"
#include "dialogs/mail/UtilitaireAdresseEmail.h"
#include "foundation/diagnostics/Traces.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/NVPath.h"
#include "internet/oauth/ServiceNorvaneActualisationJetonsOAuthSmtp.h"
#include "internet/sending/TestParametresSMTP.h"
#include "platform/core/Exception.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "serialisation/objects/Resultat.h"

using namespace forms;

namespace {

// Both stay null until the registration functions below are called, and the button handlers then
// do nothing.
TEditeurConfigSmtpPoste GEditeurConfigSmtpPoste = nullptr;
TAfficheurJournalEnvoiCourriers GAfficheurJournalEnvoiCourriers = nullptr;
NV_JONCTION_PROCESSUS(GEditeurConfigSmtpPoste, GEditeurConfigSmtpPoste);
NV_JONCTION_PROCESSUS(GAfficheurJournalEnvoiCourriers, GAfficheurJournalEnvoiCourriers);

// T needs a constructor taking the owner, plus SetParent and SetBounds. The control belongs to
// AOwner, so the returned pointer must not be deleted by the caller.
template <class T>
T* PoserControleParamInternet(TComponent* AOwner, TWinControl* AParent, int ALeft, int ATop, int AWidth, int AHeight) {
  auto* c = new T(AOwner);
  c->SetParent(AParent);
  c->SetBounds(ALeft, ATop, AWidth, AHeight);
  return c;
}

TNVSkinPanel* PanneauParamInternet(TComponent* AOwner, TWinControl* AParent, int ATop, int AHeight) {
  auto* p = new TNVSkinPanel(AOwner);
  p->SetParent(AParent);
  // The top is set before the alignment, which stacks the panels in the order of their tops. The
  // 0, 400 and 600 passed for the group box's panels therefore mean first, second and third, not
  // real positions.
  p->SetTop(ATop);
  p->SetHeight(AHeight);
  p->SetAlign(alTop);
  p->SetBevelOuter(bvNone);
  return p;
}

String TexteSansBlancs(const TNVEdit* AEdit) { return Trim(AEdit->Text()); }

constexpr int kToucheWindowsDroite = 0x5C;

// Shift and Ctrl down, and no other modifier key.
bool ShiftEtCtrlSeuls() {
  // The high bit of GetKeyState tells that the key is down; the low bit, the toggle state, is
  // masked out.
  auto bas = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
  return bas(VK_SHIFT) && bas(VK_CONTROL) && !bas(VK_MENU) && !bas(VK_LWIN) && !bas(kToucheWindowsDroite);
}

// The test's own trace file, emptied, readable by its owner only; a link
// put in its place is refused (the temporary folder is shared).
std::unique_ptr<TCustomTraceur> CreerTraceTestSmtp(String& AChemin) {
  AChemin = RepertoireTemporaire() + kNomTraceTestParametresSmtp;
  const std::string natif = ToUtf8(AChemin);
  const int fd = ::open(natif.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  // A null result is not an error for the caller, which then traces to the dialog's usual tracer.
  if (fd < 0) return nullptr;
  struct stat etat {};
  // The mode given to open applies only to a file it creates, so an existing one gets its rights
  // from fchmod. The tests run from left to right: the rights are changed only on a regular file
  // that belongs to the current user.
  const bool sure = ::fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode) && etat.st_uid == ::geteuid() &&
                    ::fchmod(fd, 0600) == 0;
  ::close(fd);
  if (!sure) return nullptr;
  return std::make_unique<TCustomTraceur>(AChemin);
}

}  // namespace

// The last registration replaces the previous one, and a null pointer makes the button inactive
// again.
void EnregistrerEditeurConfigSmtpPoste(TEditeurConfigSmtpPoste AEditeur) { GEditeurConfigSmtpPoste = AEditeur; }
void EnregistrerAfficheurJournalEnvoiCourriers(TAfficheurJournalEnvoiCourriers AAfficheur) {
  GAfficheurJournalEnvoiCourriers = AAfficheur;
}

// FConfigSmtp starts with the default configuration, so the SMTP preview has something to show
// before ChargerParametres. The identity choice is settled before DisposerUtilisateur, which skips
// hidden controls, and the preview comes last because it also fits the form's height around the
// identity part.
TFicheParametresInternet::TFicheParametresInternet(TComponent* AOwner, ISessionsClientsHttp* ASessions,
                                                   IPriseEnChargeEnvoiServeur* AEnvoiServeur,
                                                   IInterface* AServiceProfils, IInformationApplication* AInformation,
                                                   IFournisseurUtilisateurConnecte* AUtilisateur, IAttente* AAttente,
                                                   bool AMasquerChoixIdentite, TCustomTraceur* ATraceur,
                                                   bool AMasquerCopie, bool AAnciennesVersionsTLS)
    : TNVSkinForm(AOwner, 1),
      FSessions(ASessions),
      FEnvoiServeur(AEnvoiServeur),
      FServiceProfils(AServiceProfils),
      FInformation(AInformation),
      FUtilisateur(AUtilisateur),
      FAttente(AAttente),
      FTraceur(ATraceur),
      FMasquerChoixIdentite(AMasquerChoixIdentite),
      FMasquerCopie(AMasquerCopie),
      FAnciennesVersionsTLS(AAnciennesVersionsTLS),
      FConfigSmtp(TypeParametresSmtp::ParDefaut().ConfigSmtp) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(520);
  CreerControles();

  // What the form's creation does.
  SetCaption(LoadResString(SParamInternetTitre));
  GroupBoxSmtp->SetCaption(LoadResString(SParamInternetGroupe));
  PuceParametresUtilisateurs->SetCaption(LoadResString(SParamInternetIdentite));
  rbUtiliserIdenteConnectee->SetCaption(LoadResString(SParamInternetIdentiteConnectee));
  rbIdentitePersonnalisee->SetCaption(LoadResString(SParamInternetIdentitePerso));
  LabelNom->SetCaption(LoadResString(SParamInternetNom));
  LabelEmail->SetCaption(LoadResString(SParamInternetEmail));
  PuceOptions->SetCaption(LoadResString(SParamInternetOptions));
  chkCustomReply->SetCaption(LoadResString(SParamInternetReponse));
  CBConserverUneCopie->SetCaption(LoadResString(SParamInternetCopie));
  CBEnCopieCachee->SetCaption(LoadResString(SParamInternetCopieCachee));
  PuceParametresServeurSMTP->SetCaption(LoadResString(SParamInternetEnvoi));
  rbParamServeur->SetCaption(LoadResString(SParamInternetParamServeur));
  rbParamPerso->SetCaption(LoadResString(SParamInternetParamPerso));
  BtnTesterSmtp->SetCaption(LoadResString(SParamInternetTester));
  btnJournalEvt->SetCaption(LoadResString(SParamInternetJournal));
  BtnValider->SetCaption(LoadResString(SParamInternetValider));
  BtnAnnuler->SetCaption(LoadResString(SParamInternetAnnuler));
  lblPriseEnCharge->SetVisible(false);
  lblApercuParamSMTPServeur->Font().SetStyle(TFontStyles{fsBold});
  BtnParamSMTPServeur->SetArdelFontCode(kGlypheParamSmtpServeur, clBlack);

  // Without a connected user both strings stay empty, and the test below then hides the identity
  // choice.
  if (FUtilisateur) {
    FNomConnecte = FUtilisateur->NomAffiche();
    FAdressesConnecte = FUtilisateur->AdressesEmail();
  }
  if (FMasquerChoixIdentite || Trim(FAdressesConnecte).empty()) {
    // The personal identity, checked in CreerControles, remains the one in force when the choice
    // is hidden.
    rbUtiliserIdenteConnectee->SetVisible(false);
    lblIdentiteConnectee->SetVisible(false);
    rbIdentitePersonnalisee->SetVisible(false);
  } else {
    // The addresses may form a list separated by semicolons. Only the first is displayed: "A; B"
    // shows A, while GetParametresSmtp still stores the whole list.
    String premiere = FAdressesConnecte;
    const size_t pv = premiere.find(u';');
    if (pv != String::npos) premiere.resize(pv);
    lblIdentiteConnectee->Font().SetStyle(TFontStyles{fsBold});
    lblIdentiteConnectee->SetCaption(Format(LoadResString(SParamInternetIdentiteFormat), {FNomConnecte, Trim(premiere)}));
  }
  DisposerUtilisateur();
  ActualiserApercuSmtp();
}

TFicheParametresInternet::~TFicheParametresInternet() = default;

// Converts a length given at 96 PPI to the current density, rounded to the nearest: 8 gives 12 at
// 144 PPI, and 6 gives 8 at 120 PPI (7.5 rounded up).
int TFicheParametresInternet::Echelle(int AValeur) const { return MulDiv(AValeur, CurrentPPI(), 96); }

// Creates the controls without their captions. Many tops in the identity part are 0 because
// DisposerUtilisateur places those controls later, and the panel heights given here are
// provisional until AjusterHauteur.
void TFicheParametresInternet::CreerControles() {
  GroupBoxSmtp = new TNVGroupBox(this);
  GroupBoxSmtp->SetParent(this);
  GroupBoxSmtp->SetTop(0);
  GroupBoxSmtp->SetAlign(alTop);
  GroupBoxSmtp->SetAlignWithMargins(true);
  GroupBoxSmtp->Margins().SetBounds(8, 8, 8, 0);
  GroupBoxSmtp->SetHeight(500);

  PanelUtilisateur = PanneauParamInternet(this, GroupBoxSmtp, 0, 330);
  PuceParametresUtilisateurs = PoserControleParamInternet<TNVPanelTitre>(this, PanelUtilisateur, 8, 4, 484, 24);
  rbUtiliserIdenteConnectee = PoserControleParamInternet<TNVRadioButton>(this, PanelUtilisateur, 20, 0, 460, 19);
  lblIdentiteConnectee = PoserControleParamInternet<TNVLabel>(this, PanelUtilisateur, 40, 0, 440, 17);
  rbIdentitePersonnalisee = PoserControleParamInternet<TNVRadioButton>(this, PanelUtilisateur, 20, 0, 460, 19);
  // Checked before any click handler is assigned: OnChoixIdentite uses the sender's panel and
  // edits, which do not exist yet at this point.
  rbIdentitePersonnalisee->SetChecked(true);
  pnlInformationsExpediteur = new TNVSkinPanel(this);
  pnlInformationsExpediteur->SetParent(PanelUtilisateur);
  pnlInformationsExpediteur->SetBevelOuter(bvNone);
  pnlInformationsExpediteur->SetBounds(36, 0, 448, 56);
  LabelNom = PoserControleParamInternet<TNVLabel>(this, pnlInformationsExpediteur, 0, 4, 110, 17);
  EditName = PoserControleParamInternet<TNVEdit>(this, pnlInformationsExpediteur, 116, 0, 320, 23);
  LabelEmail = PoserControleParamInternet<TNVLabel>(this, pnlInformationsExpediteur, 0, 32, 110, 17);
  EditEmail = PoserControleParamInternet<TNVEdit>(this, pnlInformationsExpediteur, 116, 28, 320, 23);
  PuceOptions = PoserControleParamInternet<TNVPanelTitre>(this, PanelUtilisateur, 8, 0, 484, 24);
  chkCustomReply = PoserControleParamInternet<TNVCheckBox>(this, PanelUtilisateur, 20, 0, 460, 19);
  EditReplyTo = PoserControleParamInternet<TNVEdit>(this, PanelUtilisateur, 36, 0, 436, 23);
  CBConserverUneCopie = PoserControleParamInternet<TNVCheckBox>(this, PanelUtilisateur, 20, 0, 460, 19);
  EditAdresseDesCopies = PoserControleParamInternet<TNVEdit>(this, PanelUtilisateur, 36, 0, 436, 23);
  CBEnCopieCachee = PoserControleParamInternet<TNVCheckBox>(this, PanelUtilisateur, 20, 0, 460, 19);

  pnlEnvoiEMails = PanneauParamInternet(this, GroupBoxSmtp, 400, 120);
  lblPriseEnCharge = new TNVLabel(this);
  lblPriseEnCharge->SetParent(pnlEnvoiEMails);
  lblPriseEnCharge->SetAlign(alTop);
  lblPriseEnCharge->SetAlignWithMargins(true);
  lblPriseEnCharge->Margins().SetBounds(20, 4, 8, 0);
  lblPriseEnCharge->SetWordWrap(true);
  // The height is not left to the label: DoShow measures the wrapped text and sets it.
  lblPriseEnCharge->SetAutoSize(false);
  lblPriseEnCharge->SetHeight(17);
  PuceParametresServeurSMTP = new TNVPanelTitre(this);
  PuceParametresServeurSMTP->SetParent(pnlEnvoiEMails);
  PuceParametresServeurSMTP->SetTop(30);
  PuceParametresServeurSMTP->SetHeight(24);
  PuceParametresServeurSMTP->SetAlign(alTop);
  PuceParametresServeurSMTP->SetAlignWithMargins(true);
  PuceParametresServeurSMTP->Margins().SetBounds(8, 4, 8, 4);
  // Makes a hidden top-aligned radio button. The two of them appear only if DoShow finds a server
  // that accepts to send the mail.
  auto radio = [this](int ATop) {
    auto* r = new TNVRadioButton(this);
    r->SetParent(pnlEnvoiEMails);
    r->SetTop(ATop);
    r->SetHeight(19);
    r->SetAlign(alTop);
    r->SetAlignWithMargins(true);
    r->Margins().SetBounds(20, 2, 8, 2);
    r->SetVisible(false);
    return r;
  };
  rbParamServeur = radio(60);
  rbParamPerso = radio(84);
  pnlSMTPServeurAvecApercu = PanneauParamInternet(this, pnlEnvoiEMails, 110, 52);
  pnlSMTPServeur = new TNVSkinPanel(this);
  pnlSMTPServeur->SetParent(pnlSMTPServeurAvecApercu);
  pnlSMTPServeur->SetBevelOuter(bvNone);
  pnlSMTPServeur->SetBounds(0, 0, 500, 28);
  lblParamSMTPServeur = PoserControleParamInternet<TNVLabel>(this, pnlSMTPServeur, 20, 6, 400, 17);
  BtnParamSMTPServeur = PoserControleParamInternet<TNVFlatBoutonImage>(this, pnlSMTPServeur, 440, 2, 24, 24);
  lblApercuParamSMTPServeur = PoserControleParamInternet<TNVLabel>(this, pnlSMTPServeurAvecApercu, 36, 30, 400, 17);
  lblApercuParamSMTPServeur->SetVisible(false);

  pnlTesterEnvoiMails = PanneauParamInternet(this, GroupBoxSmtp, 600, 40);
  BtnTesterSmtp = PoserControleParamInternet<TNVButton>(this, pnlTesterEnvoiMails, 20, 6, 200, 26);
  btnJournalEvt = PoserControleParamInternet<TNVButton>(this, pnlTesterEnvoiMails, 232, 6, 240, 26);
  btnJournalEvt->SetVisible(false);

  PanelBoutons = new TNVSkinPanel(this);
  PanelBoutons->SetParent(this);
  PanelBoutons->SetBevelOuter(bvNone);
  PanelBoutons->SetHeight(44);
  PanelBoutons->SetAlign(alBottom);
  BtnValider = PoserControleParamInternet<TNVButton>(this, PanelBoutons, 300, 9, 100, 26);
  // Enter triggers this button, which has no modal result of its own: BtnValiderClick sets it
  // after the checks, so that a refused entry leaves the dialog open.
  BtnValider->SetDefault(true);
  BtnAnnuler = PoserControleParamInternet<TNVButton>(this, PanelBoutons, 408, 9, 100, 26);
  BtnAnnuler->SetModalResult(mrCancel);
  BtnAnnuler->SetCancel(true);

  // The handlers are assigned once all the controls exist, since several of them act on controls
  // other than the sender.
  BtnTesterSmtp->OnClick = TNotifyEvent(this, &TFicheParametresInternet::BtnTesterSmtpClick);
  btnJournalEvt->OnClick = TNotifyEvent(this, &TFicheParametresInternet::btnJournalEvtClick);
  BtnParamSMTPServeur->OnClick = TNotifyEvent(this, &TFicheParametresInternet::BtnParamSMTPServeurClick);
  BtnValider->OnClick = TNotifyEvent(this, &TFicheParametresInternet::BtnValiderClick);
  CBConserverUneCopie->OnClick = TNotifyEvent(this, &TFicheParametresInternet::CBConserverUneCopieClick);
  chkCustomReply->OnClick = TNotifyEvent(this, &TFicheParametresInternet::chkCustomReplyClick);
  rbParamServeur->OnClick = TNotifyEvent(this, &TFicheParametresInternet::chkIgnorerServeurClick);
  rbParamPerso->OnClick = TNotifyEvent(this, &TFicheParametresInternet::chkIgnorerServeurClick);
  EditEmail->OnExit = TNotifyEvent(this, &TFicheParametresInternet::EditEmailExit);
  EditAdresseDesCopies->OnExit = TNotifyEvent(this, &TFicheParametresInternet::EditEmailExit);
  EditReplyTo->OnExit = TNotifyEvent(this, &TFicheParametresInternet::EditEmailExit);
  rbUtiliserIdenteConnectee->OnClick = TNotifyEvent(this, &TFicheParametresInternet::OnChoixIdentite);
  rbIdentitePersonnalisee->OnClick = TNotifyEvent(this, &TFicheParametresInternet::OnChoixIdentite);
}

// The identity part stacked from the top, its hidden controls leaving no gap.
void TFicheParametresInternet::DisposerUtilisateur() {
  // A control and the space left above it, in units of 96 PPI; the order of the table is the order
  // on screen.
  struct Ligne {
    TControl* controle;
    int avant;
  };
  const Ligne lignes[] = {{PuceParametresUtilisateurs, 4}, {rbUtiliserIdenteConnectee, 8}, {lblIdentiteConnectee, 2},
                          {rbIdentitePersonnalisee, 6},    {pnlInformationsExpediteur, 6}, {PuceOptions, 8},
                          {chkCustomReply, 8},             {EditReplyTo, 4},               {CBConserverUneCopie, 8},
                          {EditAdresseDesCopies, 4},       {CBEnCopieCachee, 8}};
  // The title bands as wide as the sending part's, whatever the density.
  for (TControl* bande : {static_cast<TControl*>(PuceParametresUtilisateurs), static_cast<TControl*>(PuceOptions)}) {
    bande->SetLeft(Echelle(8));
    bande->SetWidth(PanelUtilisateur->ClientWidth() - 2 * Echelle(8));
  }
  int y = 0;
  // Example at 96 PPI with the identity choice hidden: the title goes to 4 and ends at 28, the
  // sender's panel goes to 34 and, being 56 high, ends at 90, then the options title goes to 98.
  // The gap of a hidden control is skipped with it.
  for (const Ligne& l : lignes) {
    if (!l.controle->Visible()) continue;
    y += Echelle(l.avant);
    l.controle->SetTop(y);
    y += l.controle->Height();
  }
  PanelUtilisateur->SetHeight(y + Echelle(6));
}

void TFicheParametresInternet::AjusterHauteur() {
  // Each panel as high as what it shows.
  int hauteurEnvoi = 0;
  for (TControl* c : std::vector<TControl*>{lblPriseEnCharge, PuceParametresServeurSMTP, rbParamServeur, rbParamPerso,
                                            pnlSMTPServeurAvecApercu})
    if (c->Visible()) hauteurEnvoi += c->Height() + c->Margins().Top() + c->Margins().Bottom();
  // This height is a term of the sum that follows, so it must be set first. At 96 PPI the panel
  // takes 51 with the address preview (30 + 17 + 4) and 30 without it (28 + 2).
  pnlSMTPServeurAvecApercu->SetHeight(lblApercuParamSMTPServeur->Visible()
                                          ? lblApercuParamSMTPServeur->Top() + lblApercuParamSMTPServeur->Height() +
                                                Echelle(4)
                                          : pnlSMTPServeur->Height() + Echelle(2));
  hauteurEnvoi = 0;
  for (TControl* c : std::vector<TControl*>{lblPriseEnCharge, PuceParametresServeurSMTP, rbParamServeur, rbParamPerso,
                                            pnlSMTPServeurAvecApercu})
    if (c->Visible()) hauteurEnvoi += c->Height() + c->Margins().Top() + c->Margins().Bottom();
  pnlEnvoiEMails->SetHeight(hauteurEnvoi);
  // The group box ends below the test panel; the form below the group box, then the buttons.
  const TRect client = GroupBoxSmtp->ClientRect();
  TRect interieur = client;
  GroupBoxSmtp->AdjustClientRect(interieur);
  // What the group box uses for itself: the difference between its height and its client area,
  // plus what AdjustClientRect reserves at the top and bottom. With a height of 500, a client area
  // of 496 and reserves of 18 and 4, that is 26. The present height cancels out, so repeated calls
  // do not make the box grow.
  const int marge = (GroupBoxSmtp->Height() - client.Height()) + (interieur.Top - client.Top) +
                    (client.Bottom - interieur.Bottom);
  GroupBoxSmtp->SetHeight(marge + PanelUtilisateur->Height() + pnlEnvoiEMails->Height() +
                          pnlTesterEnvoiMails->Height() + Echelle(4));
  SetClientHeight(GroupBoxSmtp->Top() + GroupBoxSmtp->Height() + Echelle(8) + PanelBoutons->Height());
}

// Both branches can show or hide the address line, which changes the height of its panel; that is
// why the layout is fitted at the end. It has to be called after each replacement of FConfigSmtp.
void TFicheParametresInternet::ActualiserApercuSmtp() {
  if (FConfigSmtp.ParametresIncomplets()) {
    lblParamSMTPServeur->SetCaption(LoadResString(SParamInternetSmtpNonDefinis));
    lblParamSMTPServeur->Font().SetColor(kCouleurAdresseEmailMalFormee);
    lblApercuParamSMTPServeur->SetVisible(false);
  } else {
    lblParamSMTPServeur->SetCaption(LoadResString(SParamInternetSmtpDefinis));
    lblParamSMTPServeur->Font().SetColor(clWindowText);
    lblApercuParamSMTPServeur->SetCaption(FConfigSmtp.Adresse());
    lblApercuParamSMTPServeur->SetVisible(true);
  }
  AjusterHauteur();
}

// Fills the form from the stored parameters; to be called before the form is shown, because DoShow
// reads the radio buttons set here.
void TFicheParametresInternet::ChargerParametres(const TypeParametresSmtp& AParametres) {
  FConfigSmtp = AParametres.ConfigSmtp;
  const TypeInfoExpediteurSmtp identite = AParametres.GetInfoExpediteur();
  // The form keeps one confirmation for the two parts, so one unconfirmed part is enough to make
  // it false. GetParametresSmtp writes this single value back to both.
  FConfirmes = FConfigSmtp.Confirmes && identite.Confirmes;
  EditName->SetText(identite.NomEtAdresse.Nom);
  TUtilitaireAdresseEmail::EditerDesAdresses(identite.NomEtAdresse.Adresse, EditEmail);
  TUtilitaireAdresseEmail::EditerDesAdresses(identite.AdresseDesCopies, EditAdresseDesCopies);
  TUtilitaireAdresseEmail::EditerDesAdresses(identite.AdresseReponse, EditReplyTo);

  // Without their click handlers.
  CBConserverUneCopie->SetCheckedSilently(identite.ConserverUneCopie);
  // The click handler did not run, so the state it would have given to the edit is set by hand;
  // the same goes for the reply address below.
  EditAdresseDesCopies->SetEnabled(identite.ConserverUneCopie);
  // This box is derived from the reply address: it is checked exactly when that address is not
  // empty.
  chkCustomReply->SetCheckedSilently(!identite.AdresseReponse.empty());
  EditReplyTo->SetEnabled(!identite.AdresseReponse.empty());
  // Changing Checked could run chkIgnorerServeurClick and lay out the form halfway through the
  // loading. The two buttons share one handler, so a single saved copy restores both.
  const TNotifyEvent clicServeur = rbParamServeur->OnClick;
  rbParamServeur->OnClick = nullptr;
  rbParamPerso->OnClick = nullptr;
  rbParamServeur->SetChecked(identite.EnvoyerSurLeServeur);
  rbParamPerso->SetChecked(!identite.EnvoyerSurLeServeur);
  rbParamServeur->OnClick = clicServeur;
  rbParamPerso->OnClick = clicServeur;
  CBEnCopieCachee->SetCheckedSilently(identite.TousEnCopieCachee);

  // A stored choice of the connected identity is honoured only if its button is offered. Otherwise
  // the personal identity is selected, so that the user is never left with a hidden choice and
  // disabled edits.
  const bool connectee = identite.UtiliserIdentiteConnecte && rbUtiliserIdenteConnectee->Visible();
  const TNotifyEvent clicIdentite = rbIdentitePersonnalisee->OnClick;
  rbUtiliserIdenteConnectee->OnClick = nullptr;
  rbIdentitePersonnalisee->OnClick = nullptr;
  rbUtiliserIdenteConnectee->SetChecked(connectee);
  rbIdentitePersonnalisee->SetChecked(!connectee);
  rbUtiliserIdenteConnectee->OnClick = clicIdentite;
  rbIdentitePersonnalisee->OnClick = clicIdentite;
  // Does what OnChoixIdentite would have done, its handler being detached during the change.
  lblIdentiteConnectee->SetEnabled(connectee);
  for (TControl* c : std::vector<TControl*>{pnlInformationsExpediteur, LabelNom, LabelEmail, EditName, EditEmail})
    c->SetEnabled(!connectee);
  ActualiserApercuSmtp();
}

void TFicheParametresInternet::SetGestionnaireMethodeEnvoi(IGestionnaireMethodeEnvoiEMail* AGestionnaire) {
  FGestionnaire = AGestionnaire;
}

void TFicheParametresInternet::DoShow() {
  // Hiding does not clear: the copy settings that were loaded remain in these controls, and
  // GetParametresSmtp still returns them.
  CBConserverUneCopie->SetVisible(!FMasquerCopie);
  EditAdresseDesCopies->SetVisible(!FMasquerCopie);
  // The server part concerns programs that have the sending service and are not single-user;
  // without application information the program is treated as not single-user. In the other cases
  // the radio buttons stay hidden and the SMTP panel is the only choice displayed.
  if (FEnvoiServeur && (!FInformation || FInformation->GetGenreApplication() != GANV_Monoposte)) {
    String etat;
    if (FEnvoiServeur->PermetEnvoi()) {
      etat = LoadResString(SParamInternetServeurPrendEnCharge);
      rbParamServeur->SetVisible(true);
      rbParamPerso->SetVisible(true);
      btnJournalEvt->SetVisible(true);
      // The journal goes with sending by the server and the SMTP panel with personal settings, so
      // exactly one of them is available. chkIgnorerServeurClick keeps this rule when the choice
      // changes.
      btnJournalEvt->SetEnabled(rbParamServeur->Checked());
      pnlSMTPServeurAvecApercu->SetVisible(rbParamPerso->Checked());
    } else {
      etat = LoadResString(SParamInternetServeurNePrendPas);
      lblPriseEnCharge->SetCaption(LoadResString(SParamInternetEnvoiParClient));
      lblPriseEnCharge->SetVisible(true);
      // DT_CALCRECT draws nothing: it extends the rectangle to the height that the wrapped text
      // needs at the label's width. The font is copied to the canvas first, as the measure depends
      // on it, and DT_NOPREFIX keeps an ampersand as an ordinary character.
      TRect r(0, 0, lblPriseEnCharge->Width(), 0);
      lblPriseEnCharge->Canvas().Font() = lblPriseEnCharge->Font();
      lblPriseEnCharge->Canvas().DrawText(lblPriseEnCharge->Caption(), r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      lblPriseEnCharge->SetHeight(r.Height());
    }
    PuceParametresServeurSMTP->SetCaption(
        Format(LoadResString(SParamInternetEtat), {LoadResString(SParamInternetEnvoi), etat}));
    RempilerEnvoi();
  }
  // The layout is done before the base class's DoShow, once the visibility of each control is
  // settled.
  DisposerUtilisateur();
  AjusterHauteur();
  TNVSkinForm::DoShow();
}

void TFicheParametresInternet::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVSkinForm::ChangeScale(M, D, AIsDpiChange);
  // Stacked again at the new density: the scaled bounds round each on its own.
  if (PanelUtilisateur) {
    // The identity part goes first because AjusterHauteur adds up the height that it gives to
    // PanelUtilisateur.
    DisposerUtilisateur();
    AjusterHauteur();
  }
}

// Each put on top in turn (the panel, the radio buttons, the title band): the
// title band ends first, then the radio buttons, then the panel; a control
// shown again would otherwise go first.
void TFicheParametresInternet::RempilerEnvoi() {
  // The last control sent to 0 ends on top, so the list is the reverse of the screen: the
  // explanation, the title band, the server's button, the personal button, then the SMTP panel.
  for (TControl* c : std::vector<TControl*>{pnlSMTPServeurAvecApercu, rbParamPerso, rbParamServeur,
                                            PuceParametresServeurSMTP, lblPriseEnCharge})
    c->SetTop(0);
}

// Shared by the two sending buttons: it reads their state and ignores the sender, so it gives the
// same result whichever one calls it.
void TFicheParametresInternet::chkIgnorerServeurClick(TObject*) {
  pnlSMTPServeurAvecApercu->SetVisible(rbParamPerso->Checked());
  btnJournalEvt->SetEnabled(rbParamServeur->Checked());
  // Only a panel that comes back needs its place restored; hiding it leaves the order of the
  // others unchanged.
  if (pnlSMTPServeurAvecApercu->Visible()) RempilerEnvoi();
  AjusterHauteur();
}

// The personal name and address are only disabled, not erased, so the user finds them again when
// going back to the personal identity.
void TFicheParametresInternet::OnChoixIdentite(TObject*) {
  const bool connectee = rbUtiliserIdenteConnectee->Checked();
  lblIdentiteConnectee->SetEnabled(connectee);
  for (TControl* c : std::vector<TControl*>{pnlInformationsExpediteur, LabelEmail, LabelNom, EditEmail, EditName})
    c->SetEnabled(!connectee);
}

void TFicheParametresInternet::CBConserverUneCopieClick(TObject*) {
  EditAdresseDesCopies->SetEnabled(CBConserverUneCopie->Checked());
}

void TFicheParametresInternet::chkCustomReplyClick(TObject*) { EditReplyTo->SetEnabled(chkCustomReply->Checked()); }

// Serves the three address edits: the text of the one being left is put back into it through
// EditerDesAdresses, as when the parameters are loaded. Another kind of sender is ignored.
void TFicheParametresInternet::EditEmailExit(TObject* ASender) {
  if (auto* edit = dynamic_cast<TNVEdit*>(ASender)) TUtilitaireAdresseEmail::EditerDesAdresses(edit->Text(), edit);
}

// Builds the parameters from the defaults and from what the form shows, whether or not the user
// has confirmed; the test uses it as well as the final reading. The result holds a single sender
// identity.
TypeParametresSmtp TFicheParametresInternet::GetParametresSmtp() const {
  TypeParametresSmtp p = TypeParametresSmtp::ParDefaut();
  p.ConfigSmtp = FConfigSmtp;
  // True once BtnValiderClick has accepted the entry; before that, for example during a test, it
  // is the value that was loaded.
  p.ConfigSmtp.Confirmes = FConfirmes;
  TypeInfoExpediteurSmtp identite = TypeInfoExpediteurSmtp::ParDefaut();
  identite.AdresseReponse = TexteSansBlancs(EditReplyTo);
  identite.ConserverUneCopie = CBConserverUneCopie->Checked();
  identite.AdresseDesCopies = TexteSansBlancs(EditAdresseDesCopies);
  identite.TousEnCopieCachee = CBEnCopieCachee->Checked();
  identite.EnvoyerSurLeServeur = rbParamServeur->Checked();
  identite.UtiliserIdentiteConnecte = rbUtiliserIdenteConnectee->Checked();
  identite.Confirmes = FConfirmes;
  // The connected identity stores the complete address list of the user, not just the first one
  // displayed. For the personal identity the address is trimmed and the name is taken as typed.
  identite.NomEtAdresse = identite.UtiliserIdentiteConnecte
                              ? TypeNomEtAdresseEMail::Create(FNomConnecte, FAdressesConnecte)
                              : TypeNomEtAdresseEMail::Create(EditName->Text(), TexteSansBlancs(EditEmail));
  p.ComptesExpediteur = TypeComptesExpediteur::ParDefaut();
  p.ComptesExpediteur.InfoExpediteurs = {identite};
  // The account in use is designated by its address, so it has to be the address of the single
  // identity stored just above.
  p.ComptesExpediteur.CompteUtilise = identite.NomEtAdresse.Adresse;
  p.ComptesExpediteur.EnvoyerSurLeServeur = rbParamServeur->Checked();
  return p;
}

// Returns false in all cases, so that a check can refuse and leave in one statement. The focus is
// given before the message, to have the faulty field active when the message closes; CanFocus
// avoids asking it of a control that cannot take it.
bool TFicheParametresInternet::Refuser(TNVEdit* AEdit, const String& AMessage) {
  if (AEdit->CanFocus()) AEdit->SetFocus();
  AfficherInformation(AMessage);
  return false;
}

// Stops at the first missing value, so the user gets one message at a time. The SMTP configuration
// is not examined here: incomplete settings can be validated, and only the test refuses them.
bool TFicheParametresInternet::ParametresValides() {
  // Blanks alone are no name nor address: they would be stored as one.
  if (rbIdentitePersonnalisee->Checked() || !rbUtiliserIdenteConnectee->Checked()) {
    if (TexteSansBlancs(EditName).empty()) return Refuser(EditName, LoadResString(SParamInternetNomManquant));
    if (TexteSansBlancs(EditEmail).empty()) return Refuser(EditEmail, LoadResString(SParamInternetAdresseManquante));
  }
  if (CBConserverUneCopie->Checked() && TexteSansBlancs(EditAdresseDesCopies).empty())
    return Refuser(EditAdresseDesCopies, LoadResString(SParamInternetCopiesManquantes));
  return true;
}

void TFicheParametresInternet::BtnValiderClick(TObject*) {
  if (!ParametresValides()) return;
  // Set before the dialog closes, because the caller reads GetParametresSmtp after ShowModal
  // returns.
  FConfirmes = true;
  SetModalResult(mrOk);
}

void TFicheParametresInternet::BtnParamSMTPServeurClick(TObject*) {
  if (!GEditeurConfigSmtpPoste) return;
  // The editor works on a copy, adopted only if it answers true; a cancelled edit leaves
  // FConfigSmtp and its preview as they were. It also receives the current entry, including what
  // has not been validated yet.
  TypeConfigSmtp config = FConfigSmtp;
  if (GEditeurConfigSmtpPoste(this, FInformation.get(), FSessions.get(), FAttente.get(), FServiceProfils.get(),
                              GetParametresSmtp(), FAnciennesVersionsTLS, config)) {
    FConfigSmtp = config;
    ActualiserApercuSmtp();
  }
}

void TFicheParametresInternet::btnJournalEvtClick(TObject*) {
  if (GAfficheurJournalEnvoiCourriers)
    GAfficheurJournalEnvoiCourriers(FInformation.get(), FSessions.get(), FAttente.get());
}

// Tests what the form shows at this moment, without confirming or closing it. The steps go from
// the cheapest to the longest: the fields, the SMTP settings, the OAuth tokens if they need it,
// then the test itself, and each failure before the test ends the handler with a message.
void TFicheParametresInternet::BtnTesterSmtpClick(TObject*) {
  if (!ParametresValides()) return;
  if (FConfigSmtp.ParametresIncomplets()) {
    AfficherInformation(LoadResString(SParamInternetIncomplets));
    return;
  }
  // Done before GetParametresSmtp is called for the test, since that call copies FConfigSmtp.
  if (FConfigSmtp.GenreAuthentification == gasOAuth && FConfigSmtp.JetonsOAuthAMettreAJour()) {
    bool actualises = false;
    try {
      // Without an HTTP session service the refresh counts as failed, and so does an exception:
      // both lead to the same message and no test is made.
      actualises = FSessions && ActualiserJetonsOAuthSynchrone(FSessions.get(), FAttente.get(), FConfigSmtp.ConfigOAuth);
    } catch (const Exception&) {
      actualises = false;
    }
    if (!actualises) {
      AfficherInformation(LoadResString(SParamInternetJetonsEchec));
      return;
    }
    AfficherMessage(LoadResString(SParamInternetJetonsActualises));
  }

  String cheminTrace;
  std::unique_ptr<TCustomTraceur> traceFichier;
  // Clicking with Shift and Ctrl held down asks for a separate trace of this test, opened at the
  // end. If the file cannot be created, the test goes on with the usual tracer.
  if (ShiftEtCtrlSeuls()) traceFichier = CreerTraceTestSmtp(cheminTrace);
  TCustomTraceur* trace = traceFichier ? traceFichier.get() : FTraceur;

  RefPtr<IProgression> patience;
  try {
    patience = CreerProgressionPatience(TNVPatienceOptions{NVPOInfinie}, String());
  } catch (const Exception&) {
    // no wait form in a program without its factories: test all the same
  }
  if (patience) patience->Afficher();
  // An exception becomes an error result, so that success and failure share the same ending: the
  // wait form is hidden, the result shown and the trace released.
  RefPtr<IResultat> resultat;
  try {
    TTestParametresSMTP test(FInformation.get());
    test.SetParametresSmtp(GetParametresSmtp());
    test.SetTraceur(trace);
    test.SetGestionnaireMethodeEnvoiEMail(FGestionnaire.get());
    resultat = test.Tester(nullptr);
  } catch (const Exception& e) {
    resultat = RefPtr<IResultat>(TErreur::Creer(e.Message()));
  }
  const String texte = resultat && resultat->EstErreur() ? LoadResString(SParamInternetTestEchec)
                                                         : LoadResString(SParamInternetTestReussi);
  // Hidden before the result is displayed, so that the wait form does not remain on screen beside
  // the message.
  if (patience) patience->Masquer();
  patience = nullptr;
  if (resultat) AfficherResultat(resultat.get(), texte);
  if (traceFichier) {
    // The tracer is destroyed before the file is opened, so the dialog has finished with it when
    // another program reads it.
    traceFichier.reset();
    OuvrirEtSignalerEchec(cheminTrace, u"open");
  }
}

// ---- the editor ----

TAncienEditeurParametresEmails::TAncienEditeurParametresEmails(ISessionsClientsHttp* ASessions,
                                                               IInformationApplication* AInformation,
                                                               IFournisseurUtilisateurConnecte* AUtilisateur,
                                                               IAttente* AAttente, bool AAnciennesVersionsTLS,
                                                               IInterface* AServicesServeur)
    : TAvecInterfaces(true),
      FSessions(ASessions),
      FInformation(AInformation),
      FUtilisateur(AUtilisateur),
      FAttente(AAttente),
      FAnciennesVersionsTLS(AAnciennesVersionsTLS),
      FServicesServeur(AServicesServeur) {}

TAncienEditeurParametresEmails::~TAncienEditeurParametresEmails() = default;

// Answers false and leaves AParametres untouched unless the user validates. The form is destroyed
// on leaving, after its values have been read.
bool TAncienEditeurParametresEmails::Editer(TypeParametresSmtp& AParametres,
                                            IGestionnaireMethodeEnvoiEMail* AGestionnaire, uint8_t AFlags,
                                            TCustomTraceur* ATraceur, IInterface*) {
  RefPtr<IPriseEnChargeEnvoiServeur> envoiServeur;
  // The server's services need not include sending. The reference then stays null and the form
  // shows no server part.
  if (FServicesServeur) Supports(FServicesServeur.get(), envoiServeur);
  TComponent* proprietaire = forms::Application() ? forms::Application()->MainForm() : nullptr;
  // The owner is the main form if there is one. The first flag hides the choice of the connected
  // identity, the second the controls for keeping a copy.
  auto fiche = std::make_unique<TFicheParametresInternet>(
      proprietaire, FSessions.get(), envoiServeur.get(), FServicesServeur.get(), FInformation.get(),
      FUtilisateur.get(), FAttente.get(), (AFlags & kDrapeauEditeurOption1) != 0, ATraceur,
      (AFlags & kDrapeauEditeurMasquerCopieSauvegarde) != 0, FAnciennesVersionsTLS);
  // Has to come before ShowModal: the display depends on the sending choice loaded here.
  fiche->ChargerParametres(AParametres);
  fiche->SetGestionnaireMethodeEnvoi(AGestionnaire);
  if (fiche->ShowModal() != mrOk) return false;
  AParametres = fiche->GetParametresSmtp();
  return true;
}

// Each service is optional, and one that is not published is passed as null. With neither a
// connected user nor server services, the form offers only the personal identity and the SMTP
// settings; without sessions, an OAuth refresh reports a failure.
RefPtr<IEditeurParametresEMails> CreerEditeurParametresEmailsConsole() {
  RefPtr<ISessionsClientsHttp> sessions;
  TSingletonDictionnaireExtensions::TryGet(sessions);
  // The application's information and wait service as published, for the test mail.
  RefPtr<IInformationApplication> information;
  TSingletonDictionnaireExtensions::TryGet(information);
  RefPtr<IAttente> attente;
  TSingletonDictionnaireExtensions::TryGet(attente);
  return RefPtr<IEditeurParametresEMails>(
      New<TAncienEditeurParametresEmails>(sessions.get(), information.get(), nullptr, attente.get(), true, nullptr)
          .get());
}

void InstallerEditeurParametresEmails() {
  // At the program's start-up no storage is published yet: the console's
  // application object gives its own storage its editor.
  if (!TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->Connait(IStockageParametresInternet::IID)) return;
  RefPtr<IStockageParametresInternet> stockage;
  if (!TSingletonDictionnaireExtensions::TryGet(stockage) || !stockage) return;
  // An editor already in place is kept, so calling this again, or after the application has set
  // its own, changes nothing.
  if (!stockage->GetEditeurParametresEMails()) stockage->SetEditeurParametresEMails(CreerEditeurParametresEmailsConsole().get());
}
