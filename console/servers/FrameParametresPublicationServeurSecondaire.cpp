/*
 * Shows and edits how a secondary server is published: one or several network cards, host name,
 * port, root, protocol, public address and processing options. Afficher reads the record through
 * FAcces and fills the controls, then AppliquerEtatControles enables them and Disposer lays them
 * out. The click handlers read the record again, send a change to the controller's service, then
 * mostly refresh from what it stored. FNumero, FEtat and FModifiable, set by Afficher, govern what
 * the handlers may do. Code checks radio buttons without OnClick, so that a refresh writes nothing
 * back.
 */
#include "console/servers/FrameParametresPublicationServeurSecondaire.h"

#include <algorithm>

#include "application/objects/MessageSimple.h"
#include "communication/network/UtilitairesPorts.h"
#include "console/elevation/AdministrationWindows.h"
#include "console/menus/GestionMenuConfiguration.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/images/NVPNGImage.h"
#include "drawing/painting/NVDrawText.h"
#include "platform/forms/controls/Image.h"
#include "communication/network/AdresseIp.h"
#include "console/servers/ContenuAffAdresseIP.h"
#include "selection/list/ConteneurListeSelecRelais.h"
#include "selection/list/ListeSelec.h"
#include "controls/edits/I_Saisies.h"
#include "foundation/system/OuvertureShell.h"
#include "listparts/editors/SaisieDuree.h"
#include "listparts/editors/Saisies.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Themes.h"
#include "platform/forms/WinApi.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"

using namespace forms;

namespace {

// Layout lengths at 96 pixels per inch.
constexpr int kLargeurPublication = 600;
constexpr int kMargeTitres = 10;      // left margin of the titles
constexpr int kRetraitLibelles = 30;  // left margin of the field labels
constexpr int kEcartEdition = 5;  // between the widest label of a column and its fields
constexpr int kEcartTaille = 3;  // between the size-limit check box and its field
// This is a minimum: Disposer takes the greater of it and the field's height plus 4, so that
// fields 23 pixels high give rows of 27, not 26.
constexpr int kPasLigne = 26;    // from one field row to the next
constexpr int kLargeurChamp = 200;
constexpr int kLargeurPort = 60;
constexpr int kLargeurTailleLimite = 70;
constexpr int kLargeurCombo = 180;
constexpr int kLargeurListe = 240;
constexpr int kHauteurListe = 150;
constexpr int kTailleImage = 16;

// AOwner frees the control and AParent displays it. The two differ for the nested panels, which
// sit in PanelReseauInterne but belong to the frame; the helpers below follow the same rule.
TNVSkinPanel* PanneauPublication(TComponent* AOwner, TWinControl* AParent) {
  auto* p = new TNVSkinPanel(AOwner);
  p->SetParent(AParent);
  return p;
}

TNVLabel* LibellePublication(TComponent* AOwner, TWinControl* AParent, StringView ATexte, bool AGras = false) {
  auto* l = new TNVLabel(AOwner);
  l->SetParent(AParent);
  l->SetAutoSize(true);
  if (AGras) l->Font().SetStyle({fsBold});
  l->SetCaption(String(ATexte));
  return l;
}

TNVPanelEdit* EditionPublication(TComponent* AOwner, TWinControl* AParent) {
  auto* e = new TNVPanelEdit(AOwner);
  e->SetParent(AParent);
  return e;
}

// AGroupe ties together the radio buttons that exclude one another: 1 for the number of cards, 2
// and 4 for the protocol of each panel, 3 for the listening addresses.
TNVRadioButton* RadioPublication(TComponent* AOwner, TWinControl* AParent, StringView ATexte, int AGroupe) {
  auto* r = new TNVRadioButton(AOwner);
  r->SetParent(AParent);
  r->SetAutoSize(true);
  r->SetGroupeIndex(AGroupe);
  r->SetCaption(String(ATexte));
  return r;
}

TNVCheckBox* CasePublication(TComponent* AOwner, TWinControl* AParent, StringView ATexte) {
  auto* c = new TNVCheckBox(AOwner);
  c->SetParent(AParent);
  c->SetAutoSize(true);
  c->SetCaption(String(ATexte));
  return c;
}

// The text's width in the control's font, as it stands at the control's density.
int LargeurTexte(const TFont& APolice, StringView ATexte) {
  // The scratch bitmap's canvas is shared, so the font is set again before each measure.
  // DT_CALCRECT draws nothing and shrinks the rectangle to the text; DT_NOPREFIX makes an
  // ampersand count as a character of its own.
  TCanvas& mesure = ScreenScratchBitmap().Canvas();
  mesure.Font() = APolice;
  TRect r{0, 0, 10000, 100};
  mesure.DrawText(String(ATexte), r, DT_NOPREFIX | DT_SINGLELINE | DT_CALCRECT);
  return r.Width();
}

// Measures a fixed sample with a capital and a descender, so that the height depends on the font
// alone and an empty caption still gets a full line.
int HauteurTexte(const TFont& APolice) {
  TCanvas& mesure = ScreenScratchBitmap().Canvas();
  mesure.Font() = APolice;
  TRect r{0, 0, 10000, 100};
  mesure.DrawText(u"Ag", r, DT_NOPREFIX | DT_SINGLELINE | DT_CALCRECT);
  return r.Height();
}

// The information picture at that size: the cached image, else a drawn mark.
void ChargerImageExplication(TImage* AImage, int ATaille) {
  // A missing picture, one of zero width or an exception while it loads all lead to the drawn
  // mark, so the image control ends up with a picture in each case.
  try {
    if (TGraphic* image = GetCachedImage(u"EvenementInformation"); image && image->Width() > 0) {
      AImage->Picture().SetGraphic(image);
      return;
    }
  } catch (const Exception&) {
    // Drawn below.
  }
  // The square is first filled with fuchsia, which the end of the function declares transparent:
  // only the disc and its letter remain visible. ATaille is already scaled by the caller, so the
  // mark is drawn at its final size.
  TBitmap marque;
  marque.SetPixelFormat(pf24bit);
  marque.SetSize(ATaille, ATaille);
  TCanvas& c = marque.Canvas();
  c.Brush().Color = clFuchsia;
  c.FillRect(TRect(0, 0, ATaille, ATaille));
  const TColor bleu = static_cast<TColor>(0xC07A1E);
  c.Pen().Color = bleu;
  c.Brush().Color = bleu;
  c.Ellipse(0, 0, ATaille, ATaille);
  // The "i": a dot over a bar, in white, drawn on a 16-unit grid.
  auto k = [ATaille](int AUnites) { return (AUnites * ATaille + 8) / 16; };
  // The grid helper adds 8 before dividing by 16 to round to the nearest pixel. At 24 pixels, k(7)
  // is (168 + 8) / 16 = 11 and k(9) is (216 + 8) / 16 = 14, which gives a bar 3 pixels wide.
  c.Pen().Color = clWhite;
  c.Brush().Color = clWhite;
  c.FillRect(TRect(k(7), k(3), k(9), k(5)));
  c.FillRect(TRect(k(7), k(6), k(9), k(13)));
  marque.SetTransparentMode(tmFixed);
  marque.SetTransparentColor(clFuchsia);
  marque.SetTransparent(true);
  AImage->Picture().SetGraphic(&marque);
}

// Shows the remote call's failure; true when it went through.
template <typename F>
bool AppelPublication(F&& AAppel, StringView AMessageEchec) {
  // Only exceptions derived from Exception are turned into a message; others pass through. Callers
  // chain the results with && to stop a sequence of writes at its first failure.
  try {
    AAppel();
    return true;
  } catch (const Exception&) {
    AfficherInformation(AMessageEchec, LoadResString(SModificationImpossiblePublication));
    return false;
  }
}

// A call whose failure the screen ignores: the field shows what the
// controller stored afterwards.
template <typename F>
void AppelPublicationSansMessage(F&& AAppel) {
  try {
    AAppel();
  } catch (const Exception&) {
  }
}

}  // namespace

// The reserve button: the elevation shield before its caption when the
// reservation will need the administrator's rights.
class TBoutonReserverUrl : public TNVButton {
  NV_OBJET(TBoutonReserverUrl, TNVButton);

 public:
  // Auto size is off because Disposer sets the width itself, from LargeurIdeale bounded by the
  // room left in the frame. That ideal width adds a margin of 15 pixels on each side, scaled to
  // the density: 30 in all at 96 pixels per inch, 60 at 192.
  explicit TBoutonReserverUrl(TComponent* AOwner) : TNVButton(AOwner) { SetAutoSize(false); }
  // The width that shows the caption and the shield.
  int LargeurIdeale() { return LargeurLibelle() + 2 * MulDiv(15, CurrentPPI(), 96) + PlaceBouclier(); }
};

// Gathers the administration ports of the servers published from the same machine as ANumero, that
// server's own included. Host names are compared trimmed and in lower case. Ports of 0 are left
// out and duplicates kept once: 8080, 0, 4999 and 8080 give 4999, 8080. A null table or an unknown
// number gives an empty list.
std::vector<uint16_t> PortsUtilisesSurLePoste(TXiServeurSecondaire* ATable, uint32_t ANumero) {
  std::vector<uint16_t> ports;
  if (!ATable || !ATable->Existe(ANumero)) return ports;
  // Copied before the loop, as the reference for the comparison. When it is empty, only the
  // server's own port can enter the list: two servers without a host name are not taken to share
  // one.
  const String poste = LowerCase(Trim(ATable->GetArticle(ANumero).ParametresPublication.NomMachineLocal));
  for (uint32_t n : ATable->GetNumeros()) {
    const TypeParametresPublication& p = ATable->GetArticle(n).ParametresPublication;
    // Another host, or one not named yet: nothing shared.
    if (n != ANumero && (poste.empty() || LowerCase(Trim(p.NomMachineLocal)) != poste)) continue;
    if (p.PortTcpAdmin != 0 && std::find(ports.begin(), ports.end(), p.PortTcpAdmin) == ports.end())
      ports.push_back(p.PortTcpAdmin);
  }
  std::sort(ports.begin(), ports.end());
  return ports;
}

// Splits a translated text around its "$1" marker so that the edit field can stand between the two
// halves: "Limit to $1 MB" gives "Limit to" for the check box and "MB" for the label after the
// field. Without a marker the whole text goes before and AApres is emptied.
void DecouperLibelleTailleLimite(StringView ATexte, String& AAvant, String& AApres) {
  const size_t i = ATexte.find(u"$1");
  if (i == StringView::npos) {
    AAvant = Trim(ATexte);
    AApres.clear();
    return;
  }
  AAvant = Trim(ATexte.substr(0, i));
  AApres = Trim(ATexte.substr(i + 2));
}

TFrameParametresPublicationServeurSecondaire::TFrameParametresPublicationServeurSecondaire(
    TComponent* AOwner, IAccesParametresPublication* AAcces)
    : TNVSkinFrame(AOwner), FAcces(AAcces) {
  // Holds back Disposer while the controls are being created: setting the width can reach Resize,
  // and a layout at that point would use control pointers that are still null. The flag is lifted
  // at the end, just before the first real layout.
  FEnDisposition = true;
  SetWidth(kLargeurPublication);
  PanelErreur = PanneauPublication(this, this);
  LabelErreur = LibellePublication(this, PanelErreur, LoadResString(SConnexionControleurRequise));
  PanelErreur->SetVisible(false);

  PanelReseauInterne = PanneauPublication(this, this);
  LabelTitreConfiguration = LibellePublication(this, PanelReseauInterne, LoadResString(SConfigurationServeurHttp), true);
  ImageExplication = new TImage(this);
  ImageExplication->SetParent(PanelReseauInterne);
  ImageExplication->SetStretch(true);
  ImageExplication->SetProportional(true);
  ImageExplication->SetCenter(true);
  ImageExplication->SetTransparent(true);
  ImageExplication->SetShowHint(true);
  ImageExplication->SetVisible(false);

  PanelPrefixeURL = PanneauPublication(this, PanelReseauInterne);
  LabelTitrePrefixeURL = LibellePublication(this, PanelPrefixeURL, LoadResString(SReserverPrefixeUrlTitre), true);
  // BtnReserverUrl must hold this derived class: Disposer casts it back with static_cast to ask
  // for LargeurIdeale.
  auto* bouton = new TBoutonReserverUrl(this);
  bouton->SetParent(PanelPrefixeURL);
  // An administrator reserves without elevation: no shield.
  bouton->SetAvecBouclier(!UtilisateurAdministrateurWindows());
  BtnReserverUrl = bouton;
  BtnReserverUrl->OnClick = TNotifyEvent(this, &TFrameParametresPublicationServeurSecondaire::BtnReserverUrlClick);

  PanelUneCarteReseau = PanneauPublication(this, PanelReseauInterne);
  // The caption stays empty until Afficher puts the server's name in it. The bold label created
  // next bears the same text and takes this button's place when the server is not stopped and the
  // choice is locked.
  RBUneCarteReseau = RadioPublication(this, PanelUneCarteReseau, u"", 1);
  LabelUneCarteReseau = LibellePublication(this, PanelUneCarteReseau, u"", true);
  Label1CRAdresseIP = LibellePublication(this, PanelUneCarteReseau, LoadResString(SAdresseIPPublication));
  Edit1CRAdresseIP = EditionPublication(this, PanelUneCarteReseau);
  Label1CRPort = LibellePublication(this, PanelUneCarteReseau, LoadResString(SPortEcoutePublication));
  Edit1CRPort = EditionPublication(this, PanelUneCarteReseau);
  Label1CRNom = LibellePublication(this, PanelUneCarteReseau, LoadResString(SNomPublication));
  Edit1CRNom = EditionPublication(this, PanelUneCarteReseau);
  Label1CRPrefixe = LibellePublication(this, PanelUneCarteReseau, LoadResString(SRacinePublication));
  Edit1CRPrefixe = EditionPublication(this, PanelUneCarteReseau);
  Label1CRChoixProtocole = LibellePublication(this, PanelUneCarteReseau, LoadResString(SChoixProtocole));
  RB1CRHTTP = RadioPublication(this, PanelUneCarteReseau, u"HTTP", 2);
  RB1CRHTTPS = RadioPublication(this, PanelUneCarteReseau, u"HTTPS", 2);

  PanelPlusieursCartesReseau = PanneauPublication(this, PanelReseauInterne);
  // Same group as the other card button, but in another panel: the two click handlers also uncheck
  // the opposite button themselves.
  RBPlusieursCartesReseau = RadioPublication(this, PanelPlusieursCartesReseau, u"", 1);
  LabelPlusieursCartesReseau = LibellePublication(this, PanelPlusieursCartesReseau, u"", true);
  LabelPCREcouterSur = LibellePublication(this, PanelPlusieursCartesReseau, LoadResString(SEcouterSur));
  RBPCRToutesLesAdresses =
      RadioPublication(this, PanelPlusieursCartesReseau, LoadResString(SToutesLesAdresses), 3);
  RBPCRUniquementAdresse =
      RadioPublication(this, PanelPlusieursCartesReseau, LoadResString(SUniquementAdresse), 3);
  CBPCRUniquementAdresse = new TNVComboBox(this);
  CBPCRUniquementAdresse->SetParent(PanelPlusieursCartesReseau);
  LabelPCRNom = LibellePublication(this, PanelPlusieursCartesReseau, LoadResString(SNomPublication));
  EditPCRNom = EditionPublication(this, PanelPlusieursCartesReseau);
  LabelPCRPortEcoute = LibellePublication(this, PanelPlusieursCartesReseau, LoadResString(SPortEcoutePublication));
  EditPCRPortEcoute = EditionPublication(this, PanelPlusieursCartesReseau);
  LabelPCRPrefixe = LibellePublication(this, PanelPlusieursCartesReseau, LoadResString(SRacinePublication));
  EditPCRPrefixe = EditionPublication(this, PanelPlusieursCartesReseau);
  LabelPCRChoixProtocole = LibellePublication(this, PanelPlusieursCartesReseau, LoadResString(SChoixProtocole));
  RBPCRHTTP = RadioPublication(this, PanelPlusieursCartesReseau, u"HTTP", 4);
  RBPCRHTTPS = RadioPublication(this, PanelPlusieursCartesReseau, u"HTTPS", 4);
  // An empty holder, sized by Disposer. The address list is created inside it by the first
  // Afficher that finds a connection.
  PanelPCRListe = new TNVSkinPanel(this);
  PanelPCRListe->SetParent(PanelPlusieursCartesReseau);

  PanelAccesExterieur = PanneauPublication(this, this);
  LabelURLPublique = LibellePublication(this, PanelAccesExterieur, u"");
  LabelAdressePublique = LibellePublication(this, PanelAccesExterieur, LoadResString(SAdressePublique), true);
  EditURLServeurExterne = EditionPublication(this, PanelAccesExterieur);
  btnNavigateur = new TNVButton(this);
  btnNavigateur->SetParent(PanelAccesExterieur);
  btnNavigateur->SetAutoSize(false);
  btnNavigateur->SetCaption(LoadResString(SOuvrirNavigateur));
  btnNavigateur->OnClick = TNotifyEvent(this, &TFrameParametresPublicationServeurSecondaire::btnNavigateurClick);

  PanelOptionsTraitementsSvcW = PanneauPublication(this, this);
  LabelOptionsTraitements = LibellePublication(this, PanelOptionsTraitementsSvcW, LoadResString(SOptionsTraitement), true);
  cbDiffererErreur401 = CasePublication(this, PanelOptionsTraitementsSvcW, LoadResString(SDiffererErreur401));
  String avant, apres;
  DecouperLibelleTailleLimite(LoadResString(STailleLimite), avant, apres);
  // The check box carries the text before the marker and LabelTailleLimite the text after it, so
  // the sentence reads across the field whatever the word order of the translation.
  cbAppliquerTailleLimite = CasePublication(this, PanelOptionsTraitementsSvcW, avant);
  EditTailleLimite = EditionPublication(this, PanelOptionsTraitementsSvcW);
  LabelTailleLimite = LibellePublication(this, PanelOptionsTraitementsSvcW, apres);
  PanelOptionsTraitementsSvcW->SetVisible(false);

  using T = TFrameParametresPublicationServeurSecondaire;
  // The handlers are attached last, once every control they touch exists. The fields of both card
  // panels share their handlers for the port, the name and the root, which find the clicked field
  // from the sender.
  RBUneCarteReseau->OnClick = TNotifyEvent(this, &T::RBUneCarteReseauClick);
  RBPlusieursCartesReseau->OnClick = TNotifyEvent(this, &T::RBPlusieursCartesReseauClick);
  RB1CRHTTP->OnClick = TNotifyEvent(this, &T::rbHttpClick);
  RBPCRHTTP->OnClick = TNotifyEvent(this, &T::rbHttpClick);
  RB1CRHTTPS->OnClick = TNotifyEvent(this, &T::rbHttpsClick);
  RBPCRHTTPS->OnClick = TNotifyEvent(this, &T::rbHttpsClick);
  RBPCRToutesLesAdresses->OnClick = TNotifyEvent(this, &T::RadioBoutonAdresseServeurClick);
  RBPCRUniquementAdresse->OnClick = TNotifyEvent(this, &T::RadioBoutonAdresseServeurClick);
  CBPCRUniquementAdresse->OnChange = TNotifyEvent(this, &T::CBPCRUniquementAdresseChange);
  Edit1CRAdresseIP->OnClick = TNotifyEvent(this, &T::EditAdresseIPClick);
  Edit1CRPort->OnClick = TNotifyEvent(this, &T::EditPortEcouteClick);
  EditPCRPortEcoute->OnClick = TNotifyEvent(this, &T::EditPortEcouteClick);
  Edit1CRNom->OnClick = TNotifyEvent(this, &T::EditPCRNomClick);
  EditPCRNom->OnClick = TNotifyEvent(this, &T::EditPCRNomClick);
  Edit1CRPrefixe->OnClick = TNotifyEvent(this, &T::EditPCRPrefixeClick);
  EditPCRPrefixe->OnClick = TNotifyEvent(this, &T::EditPCRPrefixeClick);
  EditURLServeurExterne->OnClick = TNotifyEvent(this, &T::EditURLServeurExterneClick);
  EditTailleLimite->OnClick = TNotifyEvent(this, &T::EditTailleLimiteClick);
  cbAppliquerTailleLimite->OnClick = TNotifyEvent(this, &T::cbAppliquerTailleLimiteClick);
  cbDiffererErreur401->OnClick = TNotifyEvent(this, &T::cbDiffererErreur401Click);
  OnPostInitSkinData = TNotifyEvent(this, &T::NVSkinFramePostInitSkinData);
  FEnDisposition = false;
  Disposer();
}

TFrameParametresPublicationServeurSecondaire::~TFrameParametresPublicationServeurSecondaire() {
  // The controls go with the frame: no layout any more.
  FEnDisposition = true;
  // The container's callback holds this frame and the list holds ContenuAdresses. Both links are
  // dealt with before the content is deleted, so the order of these lines matters. Neither list
  // nor container exists if no Afficher found a connection, hence the tests.
  if (FConteneur) FConteneur->Oublier();
  if (ListeAdresses) ListeAdresses->DetacherContenu();
  delete ContenuAdresses;
  delete FToastSaisie.Get();
}

// Puts the address list in step with the server shown. It can be edited only when the server is
// stopped and the user may modify it; otherwise it is read only. Called again after each change of
// server, state or card mode, because the content must learn the new number before Initialiser is
// run.
void TFrameParametresPublicationServeurSecondaire::ConfigurerListeAdresses() {
  if (!ListeAdresses) return;
  // The list is disabled only when the one-card button is both visible and checked. In a locked
  // state that button is hidden, so the list stays enabled, in read only mode.
  ListeAdresses->SetEnabled(!(RBUneCarteReseau->Visible() && RBUneCarteReseau->Checked()));
  ContenuAdresses->NumeroServeurSecondaire = FNumero;
  TypeOptionsListeSelec options;
  if (FEtat == ES_Arrete && FModifiable)
    options = {cSelecAvecLigneNouveau, cSelecEditableDoubleClic, cSelecSupprAvecInfoFantome};
  else
    options = {cSelecLectureSeule};
  ListeAdresses->Initialiser(ContenuAdresses, options);
  ListeAdresses->DefinirColonnesEditables({0}, {0});
}

// Run by the container when the address list changes. The combo is rebuilt from the stored
// addresses, and listening on a single address becomes possible only from two addresses up.
void TFrameParametresPublicationServeurSecondaire::SurModificationAdresses() {
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  RemplirAdressesEcoute(s.ParametresPublication.AdresseIPEcoute);
  RBPCRUniquementAdresse->SetEnabled(FModifiable && RBPlusieursCartesReseau->Checked() && FEtat != ES_EnService &&
                                     s.ParametresPublication.AdressesIPLocale.size() > 1);
}

// Each handler starts here, with a fresh copy of the record, so that it works on what is stored
// and not on what the controls show. It returns false without access or while the number is 0, the
// value Afficher leaves when there is no connection.
bool TFrameParametresPublicationServeurSecondaire::Lire(TypeServeurSecondaire& AServeur) {
  if (!FAcces || FNumero == 0) return false;
  return FAcces->LireServeurSecondaire(FNumero, AServeur);
}

void TFrameParametresPublicationServeurSecondaire::Afficher(uint32_t ANumeroServeurSecondaire, TypeEtatServeur AEtat,
                                                            bool AAvecOptionsLocales) {
  FAvecOptionsLocales = AAvecOptionsLocales;
  // Without a connection only the error panel stays visible. The number goes back to 0 and
  // FModifiable to false, which makes Lire fail and so stops the handlers that depend on it.
  if (!FAcces || !FAcces->Connecte()) {
    PanelReseauInterne->SetVisible(false);
    PanelAccesExterieur->SetVisible(false);
    PanelOptionsTraitementsSvcW->SetVisible(false);
    PanelErreur->SetVisible(true);
    FNumero = 0;
    FEtat = ES_Arrete;
    FModifiable = false;
    Disposer();
    return;
  }
  PanelErreur->SetVisible(false);
  PanelReseauInterne->SetVisible(true);
  PanelAccesExterieur->SetVisible(true);
  // Must be worked out before FNumero is overwritten: it tells a refresh of the same server from a
  // change of server, which decides below whether the card choice is kept.
  const bool nouveau = FNumero != ANumeroServeurSecondaire;
  FNumero = ANumeroServeurSecondaire;
  FEtat = AEtat;
  TypeServeurSecondaire s{};
  // When the record can't be read, s keeps its default values: the display goes on with empty
  // fields, and FModifiable is false because present is tested first.
  const bool present = Lire(s);
  const TypeParametresPublication& p = s.ParametresPublication;
  FModifiable = present && FAcces->PeutModifier(s.NumeroServeurDonnees);

  ImageExplication->SetVisible(FEtat != ES_Arrete && !FAvecOptionsLocales);
  ImageExplication->SetHint(FEtat == ES_Arrete ? String()
                                               : LoadResString(FEtat == ES_Lance ? SPublicationUtilisee
                                                                                 : SPublicationEnService));

  PanelPrefixeURL->SetVisible(FAvecOptionsLocales);
  btnNavigateur->SetVisible(FAvecOptionsLocales);

  const size_t nbAdresses = p.AdressesIPLocale.size();
  // Outside the stopped state the number of cards is a fact and no longer a choice: labels replace
  // the radio buttons and only the panel that matches the number of addresses is shown. With 0 or
  // 1 address it is the one-card panel, from 2 the other.
  const bool verrouille = FEtat != ES_Arrete;
  RBUneCarteReseau->SetVisible(!verrouille);
  RBPlusieursCartesReseau->SetVisible(!verrouille);
  LabelUneCarteReseau->SetVisible(verrouille);
  LabelPlusieursCartesReseau->SetVisible(verrouille);
  PanelUneCarteReseau->SetVisible(!verrouille || nbAdresses < 2);
  PanelPlusieursCartesReseau->SetVisible(!verrouille || nbAdresses > 1);
  // For the same stopped server the user's choice is kept. Someone who has just chosen several
  // cards while a single address is stored would otherwise be sent back to one card by the next
  // refresh, before being able to add a second address.
  if (nouveau || verrouille) {
    RBUneCarteReseau->SetCheckedWithoutOnClick(nbAdresses < 2);
    RBPlusieursCartesReseau->SetCheckedWithoutOnClick(nbAdresses > 1);
  }

  RBUneCarteReseau->SetCaption(Format(LoadResString(SUneCarteReseau), {s.NomPublie}));
  LabelUneCarteReseau->SetCaption(RBUneCarteReseau->Caption());
  RBPlusieursCartesReseau->SetCaption(Format(LoadResString(SPlusieursCartesReseau), {s.NomPublie}));
  LabelPlusieursCartesReseau->SetCaption(RBPlusieursCartesReseau->Caption());
  LabelURLPublique->SetCaption(Format(LoadResString(SUrlPubliqueDe), {s.NomPublie}));

  const bool http = s.Genre == GSS_ServeurHttp;
  LabelTitreConfiguration->SetCaption(LoadResString(http ? SConfigurationServeurHttp : SConfigurationServiceWeb));
  PanelOptionsTraitementsSvcW->SetVisible(!http && FAvecOptionsLocales);
  // Must come before AppliquerEtatControles, which takes the enabled state of the size-limit field
  // as these options left it.
  if (!http && FAvecOptionsLocales) ChargerOptionsTraitement();

  for (TNVRadioButton* r : {RB1CRHTTPS, RBPCRHTTPS}) r->SetCheckedWithoutOnClick(p.Chiffre);
  for (TNVRadioButton* r : {RB1CRHTTP, RBPCRHTTP}) r->SetCheckedWithoutOnClick(!p.Chiffre);
  Edit1CRAdresseIP->SetCaption(u"");
  String url;
  // Building the public address can throw. The field is then left empty and the rest of the
  // display goes on.
  try {
    url = p.GetUrlPublique();
  } catch (const Exception&) {
  }
  EditURLServeurExterne->SetCaption(url);

  // True when the one-card panel is hidden, which happens in a locked state with two addresses or
  // more, or when its button is visible and unchecked. In a locked state with a single address the
  // panel is visible and its button hidden, so the result is false.
  const bool plusieurs =
      !PanelUneCarteReseau->Visible() || (RBUneCarteReseau->Visible() && !RBUneCarteReseau->Checked());
  TNVPanelEdit* remplis[3] = {EditPCRNom, EditPCRPortEcoute, EditPCRPrefixe};
  TNVPanelEdit* vides[3] = {Edit1CRNom, Edit1CRPort, Edit1CRPrefixe};
  // Exchanges the contents of the two arrays, so that remplis holds the fields of the active panel
  // and vides the others. Both must list name, port and root in the same order, since the captions
  // are set by index.
  if (!plusieurs) std::swap(remplis, vides);
  remplis[0]->SetCaption(p.NomMachineLocal);
  remplis[1]->SetCaption(PortEnTexte(p.PortTcpEcoute));
  remplis[2]->SetCaption(p.Racine);
  for (TNVPanelEdit* e : vides) e->SetCaption(u"");
  if (plusieurs) {
    RemplirAdressesEcoute(p.AdresseIPEcoute);
  } else {
    CBPCRUniquementAdresse->Items().Clear();
    if (nbAdresses > 0) Edit1CRAdresseIP->SetCaption(p.AdressesIPLocale.front());
  }
  RBPCRToutesLesAdresses->SetCheckedWithoutOnClick(p.AdresseIPEcoute.empty());
  RBPCRUniquementAdresse->SetCheckedWithoutOnClick(!p.AdresseIPEcoute.empty());
  // Created once, at the first display with a connection, then reused for the following servers:
  // ConfigurerListeAdresses gives it the new number.
  if (!ListeAdresses) {
    ContenuAdresses = new TContenuAffAdresseIP(FAcces.get());
    // Of what the address list tells, only its changes matter.
    FConteneur = New<TConteneurListeSelecRelais>();
    FConteneur->SurModification = [this] { SurModificationAdresses(); };
    ListeAdresses = TListeSelec::CreateStd(this, FConteneur.get());
    ListeAdresses->SetParent(PanelPCRListe);
    ListeAdresses->SetAlign(alClient);
    ListeAdresses->DefinirColonnes({0}, {-200});
    ListeAdresses->DefinirLignesTitre({0});
    ListeAdresses->DefinirColonnesEditables({0}, {0});
  }
  // This order counts: the enabled states are read from the radio buttons set above. The addresses
  // are then filled in again, since with at most one address RemplirAdressesEcoute goes back to
  // listening on all addresses, even where a stored listening address had just checked the other
  // button.
  AppliquerEtatControles(s);
  RemplirAdressesEcoute(p.AdresseIPEcoute);
  ConfigurerListeAdresses();
  if (FAvecOptionsLocales) ActualiserLibelles();
  Disposer();
}

// Sets what can be used from three conditions: the right to modify, the chosen card mode and the
// server's state. The radio buttons must already be checked as wanted. The text fields don't
// depend on the state here; their click handlers test it before opening an editor.
void TFrameParametresPublicationServeurSecondaire::AppliquerEtatControles(const TypeServeurSecondaire& AServeur) {
  const bool m = FModifiable;
  const bool une = RBUneCarteReseau->Checked();
  const bool plusieurs = RBPlusieursCartesReseau->Checked();
  const bool pasEnService = FEtat != ES_EnService;
  for (TControl* c : {static_cast<TControl*>(Edit1CRAdresseIP), static_cast<TControl*>(Edit1CRNom),
                      static_cast<TControl*>(Edit1CRPort), static_cast<TControl*>(Edit1CRPrefixe)})
    c->SetEnabled(m && une);
  RB1CRHTTPS->SetEnabled(m && une && pasEnService);
  RB1CRHTTP->SetEnabled(m && une && pasEnService);
  for (TControl* c : {static_cast<TControl*>(EditPCRNom), static_cast<TControl*>(EditPCRPortEcoute),
                      static_cast<TControl*>(EditPCRPrefixe)})
    c->SetEnabled(m && plusieurs);
  RBPCRUniquementAdresse->SetEnabled(m && plusieurs && pasEnService &&
                                     AServeur.ParametresPublication.AdressesIPLocale.size() > 1);
  RBPCRToutesLesAdresses->SetEnabled(m && plusieurs && pasEnService);
  RBPCRHTTPS->SetEnabled(m && plusieurs && pasEnService);
  RBPCRHTTP->SetEnabled(m && plusieurs && pasEnService);
  CBPCRUniquementAdresse->SetEnabled(m && plusieurs && RBPCRUniquementAdresse->Checked() && pasEnService);
  EditURLServeurExterne->SetEnabled(m);
  RBUneCarteReseau->SetEnabled(m);
  RBPlusieursCartesReseau->SetEnabled(m);
  BtnReserverUrl->SetEnabled(m && pasEnService);
  cbDiffererErreur401->SetEnabled(m && pasEnService);
  cbAppliquerTailleLimite->SetEnabled(m && pasEnService);
  // As the options left it (the limit applies or not), and modifiable.
  EditTailleLimite->SetEnabled(EditTailleLimite->Enabled() && m);
  btnNavigateur->SetEnabled(FEtat == ES_EnService);
  // Disposer tests this visibility and moves the reserve button up when the title is hidden.
  LabelTitrePrefixeURL->SetVisible(pasEnService);
}

// Rebuilds the combo from the stored addresses and selects AAdresse, or the first one if it isn't
// found. With three addresses and AAdresse equal to the third, choisie goes from 0 to 2. An empty
// list gives -1, no selection. In one-card mode the combo just stays empty.
void TFrameParametresPublicationServeurSecondaire::RemplirAdressesEcoute(const String& AAdresse) {
  CBPCRUniquementAdresse->Items().Clear();
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  const std::vector<String>& adresses = s.ParametresPublication.AdressesIPLocale;
  if (RBPlusieursCartesReseau->Checked()) {
    int choisie = adresses.empty() ? -1 : 0;
    for (size_t i = 0; i < adresses.size(); ++i) {
      CBPCRUniquementAdresse->Items().Add(adresses[i]);
      if (adresses[i] == AAdresse) choisie = static_cast<int>(i);
    }
    CBPCRUniquementAdresse->SetItemIndex(choisie);
  }
  // With fewer than two addresses there is nothing to choose between, so listening on all
  // addresses is checked, without OnClick and therefore without a write to the controller.
  if (adresses.size() <= 1) RBPCRToutesLesAdresses->SetCheckedWithoutOnClick(true);
}

// Refreshes the texts derived from several settings at once: the prefix to reserve and the public
// address. Called after the changes of protocol, port, root and listening address, because the
// controller's record has to be read again to build them.
void TFrameParametresPublicationServeurSecondaire::ActualiserLibelles() {
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  BtnReserverUrl->SetCaption(u" " + Format(LoadResString(SReserverPrefixeUrl),
                                           {s.ParametresPublication.GetPrefixeReservation()}));
  try {
    EditURLServeurExterne->SetCaption(s.ParametresPublication.GetUrlPublique());
  } catch (const Exception&) {
    EditURLServeurExterne->SetCaption(u"");
  }
  // The button's width follows its prefix.
  Disposer();
}

bool TFrameParametresPublicationServeurSecondaire::AvecBouclier() const {
  return BtnReserverUrl->AvecBouclier();
}

// The base class rescales the controls first; the layout is then done again from the constants at
// the new density, as text widths don't grow in exact proportion.
void TFrameParametresPublicationServeurSecondaire::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVSkinFrame::ChangeScale(M, D, AIsDpiChange);
  Disposer();
}

void TFrameParametresPublicationServeurSecondaire::Resize() {
  TNVSkinFrame::Resize();
  // The height this frame gives itself brings it here too: only a new width lays out again.
  if (Width() != FLargeurDisposee) Disposer();
}

void TFrameParametresPublicationServeurSecondaire::NVSkinFramePostInitSkinData(TObject*) { Disposer(); }

// Places every control from measured texts and lengths scaled to the density, then fits the
// frame's height to its visible panels. Hidden panels are placed too but take no height.
// FEnDisposition prevents a second entry when the sizes set here bring back Resize, and nothing is
// done once destruction has begun.
void TFrameParametresPublicationServeurSecondaire::Disposer() {
  if (FEnDisposition || (ComponentState() & csDestroying)) return;
  FEnDisposition = true;
  const int ppi = CurrentPPI();
  // Scales a length given at 96 pixels per inch: 26 becomes 39 at 144. Lengths measured from texts
  // or controls are already in real pixels and must not go through it.
  auto S = [ppi](int AValeur) { return MulDiv(AValeur, ppi, 96); };
  const int largeur = ClientWidth();
  FLargeurDisposee = Width();
  const int hEdit = Edit1CRPort->Height();
  // The row step follows the field's real height, so that a larger font can't make two rows
  // overlap.
  const int pas = std::max(S(kPasLigne), hEdit + S(4));

  // Labels and check controls sized by their texts, centred on a row of fields.
  auto placerLibelle = [&](TNVLabel* ALibelle, int AX, int AY, int AHauteurLigne) {
    const int h = HauteurTexte(ALibelle->Font());
    ALibelle->SetBounds(AX, AY + (AHauteurLigne - h) / 2, LargeurTexte(ALibelle->Font(), ALibelle->Caption()), h);
  };
  // Radio buttons and check boxes measure their own legend (auto size), at their left.
  auto placerCoche = [&](TControl* ACoche, int AX, int AY, int AHauteurLigne) {
    auto* radio = dynamic_cast<TNVRadioButton*>(ACoche);
    auto* coche = dynamic_cast<TNVCheckBox*>(ACoche);
    // Auto size is lifted while the left edge is set, then put back so the control takes the size
    // of its legend from there. The height must be known before the last line centres it on the
    // row.
    if (radio) radio->SetAutoSize(false);
    if (coche) coche->SetAutoSize(false);
    ACoche->SetLeft(AX);
    if (radio) radio->SetAutoSize(true);
    if (coche) coche->SetAutoSize(true);
    ACoche->SetTop(AY + (AHauteurLigne - ACoche->Height()) / 2);
  };
  auto placerRadio = [&](TNVRadioButton* ARadio, int AX, int AY, int AHauteurLigne) {
    placerCoche(ARadio, AX, AY, AHauteurLigne);
  };
  auto placerCase = [&](TNVCheckBox* ACase, int AX, int AY, int AHauteurLigne) {
    placerCoche(ACase, AX, AY, AHauteurLigne);
  };
  const int hCoche = std::max(S(17), HauteurTexte(RB1CRHTTP->Font()) + S(2));

  // The fields' column: 5 pixels after the widest label of both network panels.
  int colonne = 0;
  for (TNVLabel* l : {Label1CRAdresseIP, Label1CRPort, Label1CRNom, Label1CRPrefixe, Label1CRChoixProtocole,
                      LabelPCREcouterSur, LabelPCRNom, LabelPCRPortEcoute, LabelPCRPrefixe, LabelPCRChoixProtocole})
    colonne = std::max(colonne, LargeurTexte(l->Font(), l->Caption()));
  // One column serves both network panels, so the fields line up whichever is shown. At 96 pixels
  // per inch, a widest label of 90 gives 90 + 30 + 5 = 125.
  colonne += S(kRetraitLibelles) + S(kEcartEdition);

  // The error panel.
  placerLibelle(LabelErreur, S(kMargeTitres), S(12), HauteurTexte(LabelErreur->Font()));
  PanelErreur->SetBounds(0, 0, largeur, LabelErreur->Top() + LabelErreur->Height() + S(12));

  // The top panel: title, then its visible panels.
  const int hTitre = HauteurTexte(LabelTitreConfiguration->Font());
  placerLibelle(LabelTitreConfiguration, S(kMargeTitres), S(6), hTitre);
  ChargerImageExplication(ImageExplication, S(kTailleImage));
  ImageExplication->SetBounds(LabelTitreConfiguration->Left() + LabelTitreConfiguration->Width() + S(6),
                              S(6) + (hTitre - S(kTailleImage)) / 2, S(kTailleImage), S(kTailleImage));
  // Running position inside PanelReseauInterne: each nested panel is placed at it, and only a
  // visible one moves it down. Its final value is the height of the parent panel.
  int yInterne = S(6) + hTitre + S(8);

  {  // URL prefix
    int y = S(2);
    if (LabelTitrePrefixeURL->Visible()) {
      placerLibelle(LabelTitrePrefixeURL, S(kMargeTitres), y, HauteurTexte(LabelTitrePrefixeURL->Font()));
      y += LabelTitrePrefixeURL->Height() + S(6);
    }
    auto* bouton = static_cast<TBoutonReserverUrl*>(BtnReserverUrl);
    const int hBouton = std::max(S(26), HauteurTexte(bouton->Font()) + S(10));
    // The ideal width, cut to the room between the margins but never forced below 100 by that cut.
    // In a frame 600 wide at 96 pixels per inch the limit is 600 - 40 = 560; in one 120 wide it is
    // 100, as 80 would be less.
    bouton->SetBounds(S(kRetraitLibelles), y, std::min(bouton->LargeurIdeale(), std::max(S(100), largeur - S(kRetraitLibelles + kMargeTitres))),
                      hBouton);
    PanelPrefixeURL->SetBounds(0, yInterne, largeur, y + hBouton + S(8));
    if (PanelPrefixeURL->Visible()) yInterne += PanelPrefixeURL->Height();
  }

  // The radio button and the bold label are given the same place, since Afficher shows only one of
  // them at a time. The height returned is the position of the first field, the same whichever is
  // visible.
  auto premiereLigne = [&](TNVRadioButton* ARadio, TNVLabel* ALibelle) {
    const int h = std::max(hCoche, HauteurTexte(ALibelle->Font()));
    placerRadio(ARadio, S(kMargeTitres), S(2), h);
    placerLibelle(ALibelle, S(kMargeTitres), S(2), h);
    return S(2) + h + S(6);
  };
  auto ligneChamp = [&](TNVLabel* ALibelle, TNVPanelEdit* AChamp, int ALargeur, int AY) {
    placerLibelle(ALibelle, S(kRetraitLibelles), AY, hEdit);
    AChamp->SetBounds(colonne, AY, S(ALargeur), hEdit);
  };
  auto ligneProtocole = [&](TNVLabel* ALibelle, TNVRadioButton* AHttp, TNVRadioButton* AHttps, int AY) {
    placerLibelle(ALibelle, S(kRetraitLibelles), AY, hEdit);
    placerRadio(AHttp, colonne, AY, hEdit);
    placerRadio(AHttps, AHttp->Left() + AHttp->Width() + S(20), AY, hEdit);
  };

  {  // One network card
    int y = premiereLigne(RBUneCarteReseau, LabelUneCarteReseau);
    ligneChamp(Label1CRAdresseIP, Edit1CRAdresseIP, kLargeurChamp, y);
    // The step is added inside the call: each row receives y already moved down. Removing or
    // adding a row therefore shifts the following ones without other changes.
    ligneChamp(Label1CRPort, Edit1CRPort, kLargeurPort, y += pas);
    ligneChamp(Label1CRNom, Edit1CRNom, kLargeurChamp, y += pas);
    ligneChamp(Label1CRPrefixe, Edit1CRPrefixe, kLargeurChamp, y += pas);
    ligneProtocole(Label1CRChoixProtocole, RB1CRHTTP, RB1CRHTTPS, y += pas);
    PanelUneCarteReseau->SetBounds(0, yInterne, largeur, y + hEdit + S(10));
    if (PanelUneCarteReseau->Visible()) yInterne += PanelUneCarteReseau->Height();
  }

  {  // Several network cards
    int y = premiereLigne(RBPlusieursCartesReseau, LabelPlusieursCartesReseau);
    placerLibelle(LabelPCREcouterSur, S(kRetraitLibelles), y, hEdit);
    placerRadio(RBPCRToutesLesAdresses, colonne, y, hEdit);
    const int hCombo = CBPCRUniquementAdresse->Height();
    // The combo may be taller than the text fields. The row takes the greater height and centres
    // the combo in it, and the next row starts at least 4 scaled pixels below: with fields of 23
    // and a combo of 28, y moves by 32 instead of 27.
    const int hLigneCombo = std::max(hEdit, hCombo);
    y += pas;
    placerRadio(RBPCRUniquementAdresse, colonne, y, hLigneCombo);
    CBPCRUniquementAdresse->SetBounds(RBPCRUniquementAdresse->Left() + RBPCRUniquementAdresse->Width() + S(kEcartEdition),
                                      y + (hLigneCombo - hCombo) / 2, S(kLargeurCombo), hCombo);
    y += std::max(pas, hLigneCombo + S(4));
    ligneChamp(LabelPCRNom, EditPCRNom, kLargeurChamp, y);
    ligneChamp(LabelPCRPortEcoute, EditPCRPortEcoute, kLargeurPort, y += pas);
    ligneChamp(LabelPCRPrefixe, EditPCRPrefixe, kLargeurChamp, y += pas);
    ligneProtocole(LabelPCRChoixProtocole, RBPCRHTTP, RBPCRHTTPS, y += pas);
    y += pas;
    PanelPCRListe->SetBounds(colonne, y, S(kLargeurListe), S(kHauteurListe));
    PanelPlusieursCartesReseau->SetBounds(0, yInterne, largeur, y + S(kHauteurListe) + S(10));
    if (PanelPlusieursCartesReseau->Visible()) yInterne += PanelPlusieursCartesReseau->Height();
  }
  PanelReseauInterne->SetBounds(0, 0, largeur, yInterne);

  {  // Public access
    placerLibelle(LabelURLPublique, S(kMargeTitres), S(4), HauteurTexte(LabelURLPublique->Font()));
    const int y = LabelURLPublique->Top() + LabelURLPublique->Height() + S(6);
    const int hBouton = std::max(S(24), HauteurTexte(btnNavigateur->Font()) + S(10));
    const int hLigne = std::max(hEdit, hBouton);
    placerLibelle(LabelAdressePublique, S(kRetraitLibelles), y, hLigne);
    // Follows the common column unless the bold label is wider, in which case the field starts
    // just after it.
    const int x = std::max(colonne, LabelAdressePublique->Left() + LabelAdressePublique->Width() + S(kEcartEdition));
    const int lBouton = LargeurTexte(btnNavigateur->Font(), btnNavigateur->Caption()) + S(30);
    // The field takes what the visible button leaves, between 80 and 320. With a frame of 600, x
    // at 125 and a button 150 wide, 600 - 125 - 10 - 160 gives 305; with the button hidden, 465 is
    // brought down to 320.
    const int reste = largeur - x - S(kMargeTitres) - (btnNavigateur->Visible() ? lBouton + S(10) : 0);
    const int lChamp = std::clamp(reste, S(80), S(320));
    EditURLServeurExterne->SetBounds(x, y + (hLigne - hEdit) / 2, lChamp, hEdit);
    btnNavigateur->SetBounds(x + lChamp + S(10), y + (hLigne - hBouton) / 2, lBouton, hBouton);
    PanelAccesExterieur->SetBounds(0, 0, largeur, y + hLigne + S(10));
  }

  {  // Processing options
    placerLibelle(LabelOptionsTraitements, S(kMargeTitres), S(4), HauteurTexte(LabelOptionsTraitements->Font()));
    int y = LabelOptionsTraitements->Top() + LabelOptionsTraitements->Height() + S(6);
    placerCase(cbDiffererErreur401, S(kRetraitLibelles), y, hEdit);
    y += pas;
    placerCase(cbAppliquerTailleLimite, S(kRetraitLibelles), y, hEdit);
    // Label, field and check box form one sentence, so each is placed from the right edge of the
    // one before. The check box must be placed first, as its width comes from its translated text.
    EditTailleLimite->SetBounds(cbAppliquerTailleLimite->Left() + cbAppliquerTailleLimite->Width() + S(kEcartTaille), y,
                                S(kLargeurTailleLimite), hEdit);
    placerLibelle(LabelTailleLimite, EditTailleLimite->Left() + EditTailleLimite->Width() + S(kEcartEdition), y, hEdit);
    PanelOptionsTraitementsSvcW->SetBounds(0, 0, largeur, y + hEdit + S(10));
  }

  // The panels stacked in their order, the frame's height fitted to the visible ones.
  int h = 0;
  // The panels were sized at position 0 above; here they receive their real top. A hidden panel
  // gets the same top as the next one but adds no height.
  for (TControl* c : {static_cast<TControl*>(PanelErreur), static_cast<TControl*>(PanelReseauInterne),
                      static_cast<TControl*>(PanelAccesExterieur), static_cast<TControl*>(PanelOptionsTraitementsSvcW)}) {
    c->SetTop(h);
    if (c->Visible()) h += c->Height();
  }
  // Done while FEnDisposition is still true: the Resize this height can cause finds the flag set
  // and doesn't lay out again. The width is noted just after, for the comparison in Resize.
  SetHeight(h);
  FLargeurDisposee = Width();
  FEnDisposition = false;
}

// Changes the encryption and moves the port with it only when it is the usual one for the protocol
// being left. From HTTP to HTTPS, 80 becomes 443, while a chosen port such as 8080 is kept. The
// port is sent before the protocol.
void TFrameParametresPublicationServeurSecondaire::ChangerProtocole(bool AChiffre) {
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  RefPtr<IServiceServeurSecondaire> service;
  AppelPublicationSansMessage([&] { service = FAcces->GetServiceServeurSecondaire(); });
  // Without a service nothing is sent. The labels are still refreshed below, from the unchanged
  // record.
  if (service) {
    const uint16_t ancien = AChiffre ? 80 : 443;
    const uint16_t nouveau = AChiffre ? 443 : 80;
    if (s.ParametresPublication.PortTcpEcoute == ancien) {
      AppelPublicationSansMessage([&] { service->ModifierPortTcpEcouteDonnees(FNumero, nouveau); });
      Edit1CRPort->SetCaption(PortEnTexte(nouveau));
      EditPCRPortEcoute->SetCaption(PortEnTexte(nouveau));
    }
    AppelPublicationSansMessage([&] { service->ModifierChiffre(FNumero, AChiffre); });
  }
  ActualiserLibelles();
}

void TFrameParametresPublicationServeurSecondaire::rbHttpClick(TObject*) { ChangerProtocole(false); }
void TFrameParametresPublicationServeurSecondaire::rbHttpsClick(TObject*) { ChangerProtocole(true); }

// Goes to one-card mode. The stored record is rewritten only if it has something to lose: two
// addresses or more, or one address with an explicit listening address. A single address without
// one needs no question and no write; with no address at all, reecrit is false and front() is
// never called.
void TFrameParametresPublicationServeurSecondaire::RBUneCarteReseauClick(TObject*) {
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  const TypeParametresPublication& p = s.ParametresPublication;
  // Cutting the publication down to one card rewrites its listening
  // addresses: only once the user agreed.
  const bool reecrit = !p.AdressesIPLocale.empty() && (p.AdressesIPLocale.size() > 1 || !p.AdresseIPEcoute.empty());
  if (reecrit && DemanderConfirmation(Format(LoadResString(SConfirmerUneCarteReseau), {p.AdressesIPLocale.front()}),
                                      LoadResString(SConfigurationServeurHttp)) != kReponseOui) {
    // On a refusal both buttons go back to several cards, without OnClick so that neither handler
    // runs. Nothing else has been changed yet, which is why the question comes before the controls
    // are touched.
    RBUneCarteReseau->SetCheckedWithoutOnClick(false);
    RBPlusieursCartesReseau->SetCheckedWithoutOnClick(true);
    return;
  }
  RBPlusieursCartesReseau->SetCheckedWithoutOnClick(false);
  // The other panel stays visible but is emptied and disabled, so that the same setting can't be
  // edited in two places.
  for (TControl* c : {static_cast<TControl*>(EditPCRNom), static_cast<TControl*>(EditPCRPortEcoute),
                      static_cast<TControl*>(EditPCRPrefixe), static_cast<TControl*>(RBPCRToutesLesAdresses),
                      static_cast<TControl*>(RBPCRUniquementAdresse), static_cast<TControl*>(RBPCRHTTP),
                      static_cast<TControl*>(RBPCRHTTPS), static_cast<TControl*>(CBPCRUniquementAdresse)})
    c->SetEnabled(false);
  for (TNVPanelEdit* e : {EditPCRNom, EditPCRPortEcoute, EditPCRPrefixe}) e->SetCaption(u"");
  CBPCRUniquementAdresse->Items().Clear();
  const bool actif = FEtat != ES_EnService && FModifiable;
  for (TControl* c : {static_cast<TControl*>(Edit1CRAdresseIP), static_cast<TControl*>(Edit1CRNom),
                      static_cast<TControl*>(Edit1CRPort), static_cast<TControl*>(Edit1CRPrefixe),
                      static_cast<TControl*>(RB1CRHTTP), static_cast<TControl*>(RB1CRHTTPS)})
    c->SetEnabled(actif);
  Edit1CRNom->SetCaption(p.NomMachineLocal);
  Edit1CRPort->SetCaption(PortEnTexte(p.PortTcpEcoute));
  Edit1CRPrefixe->SetCaption(p.Racine);
  if (ListeAdresses) ListeAdresses->SetEnabled(false);
  if (reecrit) {
    RefPtr<IServiceServeurSecondaire> service;
    const String premiere = p.AdressesIPLocale.front();
    // The listening address is emptied before the list is cut to its first entry, so the record
    // doesn't keep listening on an address the list has lost. The && chain stops at the first
    // failure, which has then shown its own message.
    if (AppelPublication([&] { service = FAcces->GetServiceServeurSecondaire(); },
                         LoadResString(SAdresseEcouteNonModifiee)) &&
        AppelPublication([&] { service->ModifierAdresseIpEcouteDonnees(FNumero, u""); },
                         LoadResString(SAdresseEcouteNonModifiee)))
      AppelPublication([&] { service->ModifierAdressesIpLocalesDonnees(FNumero, {premiere}); },
                       LoadResString(SAdressesLocalesNonModifiees));
  }
  // Read again instead of using the value sent: after a failed write, the field shows the address
  // that is really stored.
  TypeServeurSecondaire apres{};
  Edit1CRAdresseIP->SetCaption(Lire(apres) && !apres.ParametresPublication.AdressesIPLocale.empty()
                                   ? apres.ParametresPublication.AdressesIPLocale.front()
                                   : String());
  ActualiserLibelles();
}

// Goes to several-card mode. Unlike the way back, it calls no service: the stored addresses remain
// valid, and the record changes only when the user edits the list or one of the fields. It
// therefore needs no confirmation.
void TFrameParametresPublicationServeurSecondaire::RBPlusieursCartesReseauClick(TObject*) {
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  const TypeParametresPublication& p = s.ParametresPublication;
  RBUneCarteReseau->SetCheckedWithoutOnClick(false);
  const bool actif = FEtat != ES_EnService && FModifiable;
  EditPCRNom->SetCaption(p.NomMachineLocal);
  EditPCRPortEcoute->SetCaption(PortEnTexte(p.PortTcpEcoute));
  EditPCRPrefixe->SetCaption(p.Racine);
  for (TControl* c : {static_cast<TControl*>(EditPCRNom), static_cast<TControl*>(EditPCRPortEcoute),
                      static_cast<TControl*>(EditPCRPrefixe), static_cast<TControl*>(RBPCRToutesLesAdresses),
                      static_cast<TControl*>(RBPCRHTTP), static_cast<TControl*>(RBPCRHTTPS)})
    c->SetEnabled(actif);
  // Choosing a single listening address makes sense only from two addresses up.
  RBPCRUniquementAdresse->SetEnabled(actif && p.AdressesIPLocale.size() > 1);
  for (TControl* c : {static_cast<TControl*>(Edit1CRAdresseIP), static_cast<TControl*>(Edit1CRNom),
                      static_cast<TControl*>(Edit1CRPort), static_cast<TControl*>(Edit1CRPrefixe),
                      static_cast<TControl*>(RB1CRHTTP), static_cast<TControl*>(RB1CRHTTPS)})
    c->SetEnabled(false);
  for (TNVPanelEdit* e : {Edit1CRAdresseIP, Edit1CRNom, Edit1CRPort, Edit1CRPrefixe}) e->SetCaption(u"");
  RemplirAdressesEcoute(p.AdresseIPEcoute);
  // Set before the next line, which enables the combo according to the button that is checked.
  RBPCRToutesLesAdresses->SetCheckedWithoutOnClick(p.AdresseIPEcoute.empty());
  RBPCRUniquementAdresse->SetCheckedWithoutOnClick(!p.AdresseIPEcoute.empty());
  CBPCRUniquementAdresse->SetEnabled(actif && RBPCRUniquementAdresse->Checked());
  ConfigurerListeAdresses();
}

// Sends the listening address that matches the chosen button. An empty text stands for all
// addresses; otherwise it is the combo's selected entry.
void TFrameParametresPublicationServeurSecondaire::RadioBoutonAdresseServeurClick(TObject*) {
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  const bool uniquement = RBPCRUniquementAdresse->Checked();
  CBPCRUniquementAdresse->SetEnabled(uniquement);
  String adresse;
  const int i = CBPCRUniquementAdresse->ItemIndex();
  const std::vector<String>& adresses = s.ParametresPublication.AdressesIPLocale;
  // The index comes from the combo and the addresses from a fresh reading, which may be shorter.
  // An index out of range, or -1 for no selection, leaves the text empty instead of reading past
  // the end.
  if (uniquement && i >= 0 && static_cast<size_t>(i) < adresses.size()) adresse = adresses[static_cast<size_t>(i)];
  RefPtr<IServiceServeurSecondaire> service;
  if (!AppelPublication(
          [&] {
            service = FAcces->GetServiceServeurSecondaire();
            service->ModifierAdresseIpEcouteDonnees(FNumero, adresse);
          },
          LoadResString(SAdresseEcouteNonModifiee)))
    RBPCRUniquementAdresse->SetCheckedWithoutOnClick(true);
  ActualiserLibelles();
}

void TFrameParametresPublicationServeurSecondaire::CBPCRUniquementAdresseChange(TObject*) {
  const int i = CBPCRUniquementAdresse->ItemIndex();
  // No selection gives an empty text, the same value that stands for listening on all addresses.
  const String adresse = i >= 0 ? CBPCRUniquementAdresse->Items()[i] : String();
  if (!AppelPublication(
          [&] { FAcces->GetServiceServeurSecondaire()->ModifierAdresseIpEcouteDonnees(FNumero, adresse); },
          LoadResString(SAdresseEcouteNonModifiee)))
    RBPCRToutesLesAdresses->SetCheckedWithoutOnClick(true);
  ActualiserLibelles();
}

// Hands the reservation to the Windows administration module, with what it needs from the stored
// record: the prefix to reserve, a filter and the public host name. For a root "APP" the filter is
// "/APP/".
void TFrameParametresPublicationServeurSecondaire::BtnReserverUrlClick(TObject*) {
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  const TypeParametresPublication& p = s.ParametresPublication;
  TypeParamConfigAdminWindows requete;
  requete.Titre = LoadResString(SConfigurationServeurHttp);
  requete.UrlAReserver = p.GetPrefixeReservation();
  requete.FiltreReservations = u"/" + p.Racine + u"/";
  requete.HotePourLiaisonSni = p.GetNomHotePublic();
  // HTTP reserves without showing the window, unless Ctrl is held.
  if (p.Chiffre || GetKeyState(VK_CONTROL) < 0) requete.Affichages.Include(cawServeurHttp);
  LancerAdministrationWindows(GetParentForm(), requete, nullptr);
}

void TFrameParametresPublicationServeurSecondaire::btnNavigateurClick(TObject*) {
  // No public address and no machine name to build one from: the suffix
  // alone is no address; what is missing is said.
  if (Trim(EditURLServeurExterne->Caption()).empty()) {
    AfficherInformation(LoadResString(SAdressePubliqueManquante));
    return;
  }
  // The URL comes from the controller: web links only.
  String message;
  // A message is shown only if the opening failed and gave a reason. A failure without text stays
  // silent.
  if (!OuvrirLienInternet(EditURLServeurExterne->Caption() + GetSuffixeUrlNavigateur(), &message) &&
      !message.empty())
    AfficherInformation(message);
}

namespace {

constexpr int32_t kLongueurChampPublication = 100;
// The characters accepted in a root. The search is case-sensitive, so both cases are listed; the
// slash is included and allows a root of several segments.
constexpr char16_t kCaracteresRacine[] = u"_-./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Removes spaces and tabs everywhere, inside the text as well as at its ends, where Trim would
// keep the inner ones: "1 2" becomes "12".
String SansBlancs(StringView ATexte) {
  String r;
  for (char16_t c : ATexte)
    if (c != u' ' && c != u'\t') r.push_back(c);
  return r;
}

}  // namespace

// Edits ATexte in place over the field. True only if the entry was validated and the text differs
// from the one received, so callers send nothing to the controller for an unchanged value. The
// comparison is exact, case and spaces included. It doesn't touch the field's caption: that is
// left to the caller.
bool TFrameParametresPublicationServeurSecondaire::SaisirChamp(TNVPanelEdit* AChamp, String& ATexte,
                                                               bool AFiltreRacine) {
  TSingletonGestionSaisies::SortirSiEnSaisie(false);
  TFiltreCaractere filtre;
  if (AFiltreRacine)
    filtre = [this](char16_t& c) {
      // 8 is Backspace, which must stay usable. A refused character is replaced by 0; only
      // printable ones also raise the warning.
      if (c == 8 || StringView(kCaracteresRacine).find(c) != StringView::npos) return;
      // Control characters (Ctrl+A...) are no typing to speak of.
      if (c >= u' ') SignalerCaractereRefuse(c);
      c = 0;
    };
  TypeToucheDeValidation touche = tvAucune;
  const String avant = ATexte;
  const bool valide =
      SaisirTexteSurControle(AChamp, kLongueurChampPublication, true, false, nullptr, touche, ATexte, filtre);
  // The warning about a refused character may still be showing when the edit ends, validated or
  // not.
  if (TNVToastForm* toast = FToastSaisie.Get()) toast->Masquer();
  return valide && ATexte != avant;
}

void TFrameParametresPublicationServeurSecondaire::SignalerCaractereRefuse(char16_t ACaractere) {
  // Created at the first refusal and reused for the next ones. SaisirChamp hides it and the
  // destructor deletes it.
  if (!FToastSaisie) FToastSaisie = new TNVToastForm(this);
  // Kind 3: a warning, at the page's bottom right, away from the field being typed in.
  FToastSaisie->Afficher(3, Format(LoadResString(SCaractereRacineRefuse), {String(1, ACaractere)}), true);
}

// Serves the port field of both card panels. The edit starts from the stored port rather than the
// caption, and the caption is then taken from a new reading, so a refused port doesn't stay on
// screen.
void TFrameParametresPublicationServeurSecondaire::EditPortEcouteClick(TObject* ASender) {
  TSingletonGestionSaisies::SortirSiEnSaisie(false);
  auto* champ = dynamic_cast<TNVPanelEdit*>(ASender);
  if (!champ || FEtat == ES_EnService || !champ->Enabled()) return;
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  uint16_t port = s.ParametresPublication.PortTcpEcoute;
  TypeToucheDeValidation touche = tvAucune;
  std::vector<uint16_t> utilises;
  // If the ports in use can't be obtained, the list stays empty and the entry goes on without
  // them.
  AppelPublicationSansMessage([&] { utilises = FAcces->PortsUtilises(FNumero); });
  // Inside the field, over its text: the field's frame stays around the editor.
  if (!SaisirPortTCP(port, champ, RectTexteControle(champ), touche, false, false, true, false, utilises)) return;
  AppelPublication([&] { FAcces->GetServiceServeurSecondaire()->ModifierPortTcpEcouteDonnees(FNumero, port); },
                   LoadResString(SPortEcouteNonModifie));
  if (Lire(s)) champ->SetCaption(PortEnTexte(s.ParametresPublication.PortTcpEcoute));
  ActualiserLibelles();
}

void TFrameParametresPublicationServeurSecondaire::EditPCRPrefixeClick(TObject* ASender) {
  auto* champ = dynamic_cast<TNVPanelEdit*>(ASender);
  if (!champ || FEtat == ES_EnService || !champ->Enabled()) return;
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  String racine = s.ParametresPublication.Racine;
  // The number is tested again after the edit: a display without connection during it would have
  // set it back to 0, and there would be no server left to modify.
  if (!SaisirChamp(champ, racine, true) || FNumero == 0) return;
  AppelPublication([&] { FAcces->GetServiceServeurSecondaire()->ModifierRacine(FNumero, racine); },
                   LoadResString(SRacineNonModifiee));
  if (Lire(s)) champ->SetCaption(s.ParametresPublication.Racine);
  ActualiserLibelles();
}

void TFrameParametresPublicationServeurSecondaire::EditPCRNomClick(TObject* ASender) {
  auto* champ = dynamic_cast<TNVPanelEdit*>(ASender);
  // The machine name can be changed only when the server is stopped, whereas the port, root and
  // public address are refused only when it is in service.
  if (!champ || FEtat != ES_Arrete || !champ->Enabled()) return;
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  String nom = s.ParametresPublication.NomMachineLocal;
  if (!SaisirChamp(champ, nom, false)) return;
  AppelPublication([&] { FAcces->GetServiceServeurSecondaire()->ModifierNomMachineLocaleDonnees(FNumero, nom); },
                   LoadResString(SNomPosteNonModifie));
  if (Lire(s)) champ->SetCaption(s.ParametresPublication.NomMachineLocal);
}

// The edit starts from the address displayed, as the public one is built from the record. Spaces
// around the entry are dropped before it is sent, and ActualiserLibelles then shows the resulting
// address again, whether the change was accepted or not.
void TFrameParametresPublicationServeurSecondaire::EditURLServeurExterneClick(TObject*) {
  if (FEtat == ES_EnService || !EditURLServeurExterne->Enabled()) return;
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  String url = EditURLServeurExterne->Caption();
  if (!SaisirChamp(EditURLServeurExterne, url, false)) return;
  const String saisie = Trim(url);
  AppelPublication([&] { FAcces->GetServiceServeurSecondaire()->ModifierUrlPubliqueDonnees(FNumero, saisie); },
                   LoadResString(SUrlPubliqueInvalide));
  ActualiserLibelles();
}

// Replaces the whole list of local addresses by the one typed, after removing its blanks. An empty
// entry is accepted and sends an empty list. Anything else must read as IPv4 or IPv6; if not, a
// message is shown and nothing is sent.
void TFrameParametresPublicationServeurSecondaire::EditAdresseIPClick(TObject*) {
  if (FEtat != ES_Arrete || !Edit1CRAdresseIP->Enabled()) return;
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  String texte = Edit1CRAdresseIP->Caption();
  if (!SaisirChamp(Edit1CRAdresseIP, texte, false)) return;
  const String adresse = SansBlancs(texte);
  TypeIpv4 v4{};
  TypeIpv6 v6{};
  // The parsed values are not used: the two conversions serve only to check the text, which is
  // what gets sent.
  if (!adresse.empty() && !TexteEnAdresseIpv4(adresse, v4) && !TexteEnAdresseIpv6(adresse, v6)) {
    AfficherInformation(LoadResString(SAdresseIPPublicationInvalide), LoadResString(SModificationImpossiblePublication));
    return;
  }
  std::vector<String> adresses;
  if (!adresse.empty()) adresses.push_back(adresse);
  AppelPublication(
      [&] { FAcces->GetServiceServeurSecondaire()->ModifierAdressesIpLocalesDonnees(FNumero, adresses); },
      LoadResString(SAdressesLocalesNonModifiees));
  Edit1CRAdresseIP->SetCaption(Lire(s) && !s.ParametresPublication.AdressesIPLocale.empty()
                                   ? s.ParametresPublication.AdressesIPLocale.front()
                                   : String());
}

void TFrameParametresPublicationServeurSecondaire::EditTailleLimiteClick(TObject*) {
  TSingletonGestionSaisies::SortirSiEnSaisie(false);
  if (FEtat == ES_EnService || !EditTailleLimite->Enabled()) return;
  String texte = EditTailleLimite->Caption();
  // An empty text cancels the edit.
  if (!SaisirChamp(EditTailleLimite, texte, false) || texte.empty()) return;
  // SaisirChamp leaves the caption alone, so it is set here before the change is processed.
  EditTailleLimite->SetCaption(texte);
  SurModificationTailleLimite();
}

void TFrameParametresPublicationServeurSecondaire::cbAppliquerTailleLimiteClick(TObject*) {
  SurClicAppliquerTailleLimite();
}

void TFrameParametresPublicationServeurSecondaire::cbDiffererErreur401Click(TObject*) { SurClicDiffererErreur401(); }
