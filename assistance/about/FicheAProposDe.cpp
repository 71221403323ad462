/*
 * Builds the "A propos" window in code, fills it from the application information and lays it out
 * just before it shows. Afficher creates the window, then Initialiser stores the information and
 * calls Remplir, which loads the pictures and goes on to RemplirContact for the contact block.
 * Filling also works out FLargeurMinimale, the content width on which PreparerAffichage bases the
 * whole layout. So the order is construct, Initialiser, show: AvantAffichage runs the layout, and
 * ChangeScale runs it again after a change of density. The product's pictures are reached by
 * asking the window itself for IAProposDe, which the subclass TFicheAProposDeTS implements.
 */
#include "assistance/about/FicheAProposDe.h"

#include <algorithm>
#include <memory>

#include "application/information/ImplInformationApplication.h"
#include "application/information/ProduitsNorvane.h"
#include "assistance/about/FicheMentionsLegales.h"
#include "assistance/actions/ActionsAssistance.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/images/NVPNGImage.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/Image.h"

using namespace forms;

namespace {

// Design sizes of the window's resource (96 PPI).
constexpr int kAProposLargeurContenu = 391;
constexpr int kAProposMarge = 10;
constexpr int kAProposEcart = 5;
constexpr int kAProposHauteurBanniere = 120;
constexpr int kAProposHauteurCopyright = 44;
constexpr int kAProposPasLigne = 16;
constexpr int kAProposHautSociete = 20;
// The company row starts at 20 and is followed by two address rows of 16, which end at 20 + 3 * 16
// = 68; the two-column rows start just below, at 72.
constexpr int kAProposHautPremiereLigne = 72;
constexpr int kAProposHauteurPanelFermer = 38;

// The label follows its text on one line, so its Width can be used for centring and for measuring
// columns once the caption is set.
TNVLabel* NouveauLabel(TComponent* AOwner, TWinControl* AParent, int ATop) {
  auto* l = new TNVLabel(AOwner);
  l->SetParent(AParent);
  l->SetAutoSize(true);
  l->SetWordWrap(false);
  l->SetLeft(0);
  l->SetTop(ATop);
  return l;
}

// An address line: one line pitch high, so that hiding it moves the rows
// below by exactly one line.
TNVLabel* NouvelleLigneAdresse(TComponent* AOwner, TWinControl* AParent, int ATop) {
  TNVLabel* l = NouveauLabel(AOwner, AParent, ATop);
  // Auto-size is off so that the row keeps its 16 pixels whatever its text, even none:
  // RemplirContact takes this height as the distance to move the rows below.
  l->SetAutoSize(false);
  l->SetBounds(0, ATop, kAProposLargeurContenu, kAProposPasLigne);
  return l;
}

TNVSkinPanel* NouveauPanel(TComponent* AOwner, TWinControl* AParent) {
  auto* p = new TNVSkinPanel(AOwner);
  p->SetParent(AParent);
  return p;
}

int LargeurTexte(TNVLabel* ALabel) {
  TCanvas& c = ALabel->Canvas();
  // The canvas measures with its own font, so the label's font has to be put there first.
  c.Font() = ALabel->Font();
  return c.TextWidth(ALabel->Caption());
}

}  // namespace

String NomIconeApplicationTS(TypeGenreApplicationNorvane AGenre) {
  switch (AGenre) {
    case GANV_Monoposte: return u"IdentificationApplicationMonoposteTS";
    case GANV_Client: return u"IdentificationApplicationClientTS";
    case GANV_ServeurDonnees:
    case GANV_AdminServeurDonnees: return u"IdentificationApplicationServeurTS";
    case GANV_ServeurHttp:
    case GANV_AdminServeurHttp: return u"IdentificationApplicationServeurHttpTS";
    case GANV_Controleur:
    case GANV_AdminControleur: return u"IdentificationApplicationControleurTS";
    case GANV_ServiceWeb:
    case GANV_AdminServiceWeb: return u"IdentificationApplicationServiceWebTS";
    case GANV_AdminClientEchangeData:
    case GANV_ClientEchangeData: return u"IdentificationApplicationClientEchangeDataTS";
    // Remplir passes this empty name to the PNG loader like the others; an Exception raised there
    // hides the icon.
    default: return String();
  }
}

String AdresseWebAffichee(StringView AAdresse) {
  static constexpr StringView kPrefixe = u"http://www.";
  String r;
  size_t i = 0;
  while (i < AAdresse.size()) {
    if (AAdresse.substr(i, kPrefixe.size()) == kPrefixe) {
      r += u"www.";
      i += kPrefixe.size();
    } else {
      r += AAdresse[i++];
    }
  }
  return r;
}

int32_t ModeMentionsLegales(IInformationApplication* AInformationApplication) {
  // No application information counts as another product and gives 3.
  return AInformationApplication && AInformationApplication->GetProduit() == PNV_OSTRA ? 1 : 3;
}

// ---------------------------------------------------------------------------

TFicheAProposDe::TFicheAProposDe(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  // Gives 391 + 2 * 10 = 411. The sizes set in this constructor are a starting point;
  // PreparerAffichage replaces the width, the height and the panel positions.
  SetClientWidth(kAProposLargeurContenu + 2 * kAProposMarge);
  SetClientHeight(420);

  Image1 = new TImage(this);
  Image1->SetParent(this);
  Image1->SetAlign(alTop);
  Image1->SetHeight(kAProposHauteurBanniere);
  // Stretched in proportion and centred, the picture may be narrower than the control.
  // PreparerAffichage allows for this when it places the flag.
  Image1->SetCenter(true);
  Image1->SetStretch(true);
  Image1->SetProportional(true);
  ImageFlagPays = new TImage(this);
  ImageFlagPays->SetParent(this);
  ImageFlagPays->SetBounds(ClientWidth() - 34, 2, 32, 24);

  PanelCopyRight = NouveauPanel(this, this);
  PanelCopyRight->SetBounds(kAProposMarge - 3, kAProposHauteurBanniere, kAProposLargeurContenu, kAProposHauteurCopyright);
  // Attached after SetBounds because the handler moves the icon and the two labels created below,
  // whose pointers are still null here.
  PanelCopyRight->OnPostResize = TNotifyEvent(this, &TFicheAProposDe::PanelCopyRightPostResize);
  ImageIconeProduit = new TImage(PanelCopyRight);
  ImageIconeProduit->SetParent(PanelCopyRight);
  ImageIconeProduit->SetBounds(0, 6, 32, 32);
  ImageIconeProduit->SetCenter(true);
  LabelNomApplication = NouveauLabel(this, PanelCopyRight, 8);
  FCopyright = NouveauLabel(this, PanelCopyRight, 25);

  PanelPropos = NouveauPanel(this, this);
  PanelPropos->SetBounds(kAProposMarge, kAProposHauteurBanniere + kAProposHauteurCopyright + kAProposEcart, kAProposLargeurContenu, 170);
  PanelInformationsNorvane = NouveauPanel(this, PanelPropos);
  PanelInformationsNorvane->SetAlignWithMargins(true);
  PanelInformationsNorvane->SetAlign(alTop);
  PanelInfosNorvane = NouveauPanel(this, PanelInformationsNorvane);
  PanelInfosNorvane->SetAlign(alTop);
  // 72 + 5 * 16 = 152, room for both address lines and five rows; RemplirContact takes off the
  // height of the lines it hides.
  PanelInfosNorvane->SetHeight(kAProposHautPremiereLigne + 5 * kAProposPasLigne);
  Commentaires = NouveauLabel(this, PanelInfosNorvane, 0);
  FSociete = NouveauLabel(this, PanelInfosNorvane, kAProposHautSociete);
  LabelAdresse1 = NouvelleLigneAdresse(this, PanelInfosNorvane, kAProposHautSociete + kAProposPasLigne);
  LabelAdresse2 = NouvelleLigneAdresse(this, PanelInfosNorvane, kAProposHautSociete + 2 * kAProposPasLigne);
  int haut = kAProposHautPremiereLigne;
  // Creates a caption and its value on the same row, stores them through the references in the two
  // fields given, then goes down one line. The five calls land at 72, 88, 104, 120 and 136.
  auto ligne = [&](TNVLabel*& ALibelle, TNVLabel*& AValeur) {
    ALibelle = NouveauLabel(this, PanelInfosNorvane, haut);
    AValeur = NouveauLabel(this, PanelInfosNorvane, haut);
    haut += kAProposPasLigne;
  };
  ligne(LabelTelephone, LabelNoTelephone);
  ligne(LabelFax, LabelNoFax);
  ligne(LabelMail, LabelEMail);
  ligne(LabelSiteWeb, LabelWeb);
  ligne(LabelSiteWebML, LabelWebML);
  LabelEMail->OnClick = TNotifyEvent(this, &TFicheAProposDe::LabelMailClick);
  LabelWeb->OnClick = TNotifyEvent(this, &TFicheAProposDe::LabelWebClick);
  LabelWebML->OnClick = TNotifyEvent(this, &TFicheAProposDe::LabelWebMLClick);

  PanelFermer = NouveauPanel(this, this);
  PanelFermer->SetBounds(0, 350, ClientWidth(), kAProposHauteurPanelFermer);
  BtnFermer = new TNVButton(this);
  BtnFermer->SetParent(PanelFermer);
  BtnFermer->SetBounds(ClientWidth() - kAProposMarge - 75, 8, 75, 22);
  // Escape and Enter both press this button, and its modal result ends ShowModal.
  BtnFermer->SetCancel(true);
  BtnFermer->SetDefault(true);
  BtnFermer->SetModalResult(mrOk);
}

TFicheAProposDe::~TFicheAProposDe() = default;

void TFicheAProposDe::Initialiser(IInformationApplication* AInformationApplication) {
  FInformationApplication = AInformationApplication;
  // Set before Remplir, since RemplirContact only ever raises this width: the design width is the
  // floor for short texts.
  FLargeurMinimale = ScaleToScreenPPI(kAProposLargeurContenu);
  Remplir();
}

// The banner, the flag and the icon are each loaded in their own try block, so a resource that
// fails to load hides that picture alone and the rest of the window is still filled.
void TFicheAProposDe::Remplir() {
  SetCaption(LoadResString(FicheAProposDe_RS_APropos));
  BtnFermer->SetCaption(LoadResString(ChainesStd_RS_Fermer));

  RefPtr<IAProposDe> produit;
  // The query is made on the object itself, so it needs a fully constructed window. On a plain
  // TFicheAProposDe, which doesn't implement IAProposDe, it finds nothing.
  const bool avecProduit = Supports(static_cast<TComponent*>(this), produit);

  // The banner: any failure hides it.
  try {
    // Jumps to the handler below, so that a window without product pictures and a failed load end
    // the same way.
    if (!avecProduit) throw Exception(u"");
    std::unique_ptr<TJPEGImage> jpeg = LoadJpegFromResource(produit->GetNomImageAPropos());
    // The control takes the height of the picture itself, scaled, in place of the 120 set at
    // construction.
    Image1->SetHeight(ScaleToScreenPPI(jpeg->Height()));
    Image1->Picture().SetGraphic(jpeg.get());
    Image1->SetVisible(true);
  } catch (const Exception&) {
    // A hidden banner also frees its space: PreparerAffichage then starts the panels at 0.
    Image1->SetVisible(false);
  }

  // The flag of a country other than France.
  const TypePaysDistribution pays =
      FInformationApplication ? FInformationApplication->GetPaysDistribution() : FRANCE;
  // Without application information the country is taken as France, so no flag shows.
  ImageFlagPays->SetVisible(pays != FRANCE);
  if (ImageFlagPays->Visible()) {
    try {
      TNVPngImage drapeau;
      drapeau.LoadFromResourceName(ModuleRessourcesImages(), NomImageDrapeauPaysDistribution(pays));
      // The control takes the size of the loaded flag; PreparerAffichage needs that width to place
      // it against the right edge of the picture.
      ImageFlagPays->SetAutoSize(true);
      ImageFlagPays->SetStretch(false);
      ImageFlagPays->SetCenter(true);
      ImageFlagPays->SetAnchors(TAnchors{akTop, akRight});
      ImageFlagPays->Picture().SetGraphic(&drapeau);
    } catch (const Exception&) {
      ImageFlagPays->SetVisible(false);
    }
  }

  // The identity.
  if (avecProduit) {
    try {
      TNVPngImage icone;
      icone.LoadFromResourceName(ModuleRessourcesImages(), produit->GetNomIconeApplication(FInformationApplication.get()));
      ImageIconeProduit->Picture().SetGraphic(&icone);
      ImageIconeProduit->SetVisible(true);
    } catch (const Exception&) {
      ImageIconeProduit->SetVisible(false);
    }
    // Bold text is wider, and PanelCopyRightPostResize centres the name on its final width.
    LabelNomApplication->Font().SetStyle(TFontStyles{fsBold});
    if (FInformationApplication)
      LabelNomApplication->SetCaption(FInformationApplication->LibelleApplication(
          4, TypeOptionsLibelleApplication{olaAvecGenre, olaAvecPlateforme}));
    FCopyright->SetWordWrap(false);
    FCopyright->SetCaption(u"© " + LoadResString(FicheAProposDe_RS_AproposCopyright));
  }

  RemplirContact();
}

// Sets the texts first, then closes the gaps left by empty address lines, aligns the two columns
// and raises FLargeurMinimale to fit them. The rows are moved relative to their current position,
// so a second call on the same window would shift them again.
void TFicheAProposDe::RemplirContact() {
  const int g = ScaleToScreenPPI(kAProposEcart);
  for (TNVLabel* l : {LabelNoFax, LabelNoTelephone, FSociete}) l->Font().SetStyle(TFontStyles{fsBold});
  for (TNVLabel* l : {LabelWebML, LabelWeb, LabelEMail}) {
    l->SetLblStyle(lHyperText);
    l->Font().SetColor(CouleurLienLabel());
  }

  Commentaires->SetCaption(LoadResString(FicheAProposDe_RS_AproposCommentaires));
  Commentaires->SetWidth(LargeurTexte(Commentaires));
  FLargeurMinimale = std::max(FLargeurMinimale, Commentaires->Width());

  // The record is kept in the field because LabelWebClick reads the full site address from it
  // later.
  RemplirInfosNorvane(FInfos, FInformationApplication.get());
  FSociete->SetCaption(FInfos.Nom);
  LabelAdresse1->SetCaption(FInfos.Adresse1);
  LabelAdresse2->SetCaption(FInfos.Adresse2);
  LabelNoTelephone->SetCaption(FInfos.Telephone);
  LabelNoFax->SetCaption(FInfos.Fax);
  // The product code is the index into the mail addresses. With no information, -1 fails the range
  // test and the label stays empty, as it does for a code past the end of the list.
  const int produit = FInformationApplication ? static_cast<int>(FInformationApplication->GetProduit()) : -1;
  LabelEMail->SetCaption(produit >= 0 && produit < static_cast<int>(FInfos.AdresseMailZIR.size())
                             ? FInfos.AdresseMailZIR[produit]
                             : String());
  LabelWeb->SetCaption(AdresseWebAffichee(FInfos.SiteWEB));

  LabelTelephone->SetCaption(LoadResString(FicheAProposDe_RS_AproposTelephone));
  LabelFax->SetCaption(LoadResString(FicheAProposDe_RS_AproposFax));
  LabelMail->SetCaption(LoadResString(FicheAProposDe_RS_AproposEmail));
  LabelSiteWeb->SetCaption(LoadResString(FicheAProposDe_RS_AproposSiteWeb));
  // This row has no caption, but it keeps its label so that both columns stay paired by index
  // below.
  LabelSiteWebML->SetCaption(u"");
  LabelWebML->SetCaption(LoadResString(FicheAProposDe_RS_VersAffichageMentionLegales));

  // Empty address lines are hidden and what lies below them moves up.
  int decalage = 0;
  // At design size the address lines are at 36 and 52, each 16 high. If the first is empty, the
  // second moves up to 36 and the telephone row from 72 to 56; if both are empty, the telephone
  // row moves to 40. A text of spaces counts as empty. The real label height is used, so a scaled
  // window moves by a scaled line.
  for (TNVLabel* adresse : {LabelAdresse1, LabelAdresse2}) {
    adresse->SetTop(adresse->Top() - decalage);
    if (Trim(adresse->Caption()).empty()) {
      adresse->SetVisible(false);
      decalage += adresse->Height();
    }
  }
  // The two arrays run in parallel: entry i of one is the caption of entry i of the other.
  TNVLabel* const libelles[] = {LabelTelephone, LabelFax, LabelMail, LabelSiteWeb, LabelSiteWebML};
  TNVLabel* const valeurs[] = {LabelNoTelephone, LabelNoFax, LabelEMail, LabelWeb, LabelWebML};
  int c = 0;
  for (TNVLabel* l : libelles) {
    l->SetTop(l->Top() - decalage);
    c = std::max(c, l->Width());
  }
  PanelInfosNorvane->SetHeight(PanelInfosNorvane->Height() - decalage);

  // Two columns: the captions at 0, their common width, then the values.
  int largeurValeurs = 0;
  for (size_t i = 0; i < std::size(libelles); ++i) {
    libelles[i]->SetLeft(0);
    valeurs[i]->SetTop(libelles[i]->Top());
    // With a widest caption of 60 and a gap of 5, every value starts at 65.
    valeurs[i]->SetLeft(libelles[i]->Left() + c + g);
    largeurValeurs = std::max(largeurValeurs, valeurs[i]->Width());
  }
  const TMargins& mi = PanelInformationsNorvane->Margins();
  const TMargins& mp = PanelPropos->Margins();
  FLargeurMinimale =
      std::max(FLargeurMinimale, largeurValeurs + c + 2 * g + mi.Left() + mi.Right() +
                                     PanelInformationsNorvane->Left() + mp.Left() + mp.Right() + PanelPropos->Left());
}

// Places everything from top to bottom, each panel starting from the bottom of the one before, and
// sets the window's height last from where the button panel ends. Nothing is accumulated from one
// call to the next, so it can run again after a change of density.
void TFicheAProposDe::PreparerAffichage() {
  const int m = ScaleToScreenPPI(kAProposMarge);
  const int g = ScaleToScreenPPI(kAProposEcart);
  const int W = FLargeurMinimale;
  // The width comes first: the banner is aligned to the top and follows it, and the flag's
  // position is read from the banner.
  SetClientWidth(W + 2 * m);

  // The flag at the top-right corner of the picture itself.
  int R = Image1->Left() + Image1->Width();
  if (Image1->Visible() && Image1->Picture().Graphic()) {
    const TRect dest = Image1->DestRect();
    // Removes the empty band to the right of a centred picture, rounded up. In a control 411 wide
    // from 0, a picture drawn 400 wide leaves 11, so R becomes 411 - 6 = 405 and a flag 32 wide
    // goes to 371.
    if (Image1->Center() && dest.Width() < Image1->Width()) R -= (Image1->Width() - dest.Width() + 1) / 2;
  }
  const int basImage = Image1->Visible() ? Image1->Top() + Image1->Height() : 0;
  ImageFlagPays->SetTop(Image1->Top() + 2);
  ImageFlagPays->SetLeft(R - ImageFlagPays->Width() - 2);

  PanelCopyRight->SetWidth(W);
  PanelCopyRight->SetTop(basImage);
  PanelCopyRight->SetLeft(m - 3);

  PanelPropos->SetWidth(W);
  PanelPropos->SetTop(PanelCopyRight->Top() + PanelCopyRight->Height() + g);
  PanelPropos->SetLeft(m);
  // Heights go from the inside out: the inner panel, already shortened by RemplirContact, sets its
  // parent's height, and the outer panel adds that parent's margins.
  PanelInformationsNorvane->SetHeight(PanelInfosNorvane->Height());
  PanelPropos->SetHeight(PanelInformationsNorvane->Height() + PanelInformationsNorvane->Margins().Top() +
                         PanelInformationsNorvane->Margins().Bottom());

  PanelFermer->SetLeft(0);
  PanelFermer->SetTop(PanelPropos->Top() + PanelPropos->Height() + g);
  PanelFermer->SetWidth(ClientWidth());
  BtnFermer->SetLeft(ClientWidth() - m - BtnFermer->Width());

  SetClientHeight(PanelFermer->Top() + PanelFermer->Height() + g);
  SetResizeable(false);
  // Centring depends on the window's width and the panel's Left, both final only now, so it is
  // done here without relying on a resize event.
  PanelCopyRightPostResize(PanelCopyRight);
}

void TFicheAProposDe::AvantAffichage() {
  TNVSkinForm::AvantAffichage();
  PreparerAffichage();
}

// The base class scales the controls first. The width is then scaled, not measured again, because
// RemplirContact must not run twice: with M = 144 and D = 96, 391 becomes 587. Nothing is laid out
// again while the window holds no application information.
void TFicheAProposDe::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVSkinForm::ChangeScale(M, D, AIsDpiChange);
  if (!AIsDpiChange || !FInformationApplication) return;
  FLargeurMinimale = MulDiv(FLargeurMinimale, M, D);
  PreparerAffichage();
}

void TFicheAProposDe::DoShow() {
  TNVSkinForm::DoShow();
  if (BtnFermer->CanFocus()) BtnFermer->SetFocus();
}

// Centres on the whole window, then subtracts the panel's Left, since the labels are placed in
// panel coordinates. For a window 411 wide, a name 200 wide and a panel at 7, the name goes to 105
// - 7 = 98, and a 32-pixel icon with a gap of 5 to 61. The icon follows the name, so the name is
// placed first.
void TFicheAProposDe::PanelCopyRightPostResize(TObject* /*ASender*/) {
  LabelNomApplication->SetLeft((ClientWidth() - LabelNomApplication->Width()) / 2 - PanelCopyRight->Left());
  ImageIconeProduit->SetLeft(LabelNomApplication->Left() - ImageIconeProduit->Width() - ScaleToScreenPPI(kAProposEcart));
  FCopyright->SetLeft((ClientWidth() - FCopyright->Width()) / 2 - PanelCopyRight->Left());
}

void TFicheAProposDe::LabelWebClick(TObject* /*ASender*/) {
  // The record's own address: the shown text may have lost its "http://",
  // and the link opener takes no bare host name.
  OuvrirAdresseAssistance(FInfos.SiteWEB);
}

// The caption can be used here because the mail address is shown unaltered, unlike the web
// address.
void TFicheAProposDe::LabelMailClick(TObject* /*ASender*/) { OuvrirAdresseAssistance(u"mailto:" + LabelEMail->Caption()); }

void TFicheAProposDe::LabelWebMLClick(TObject* /*ASender*/) {
  const String nom = FInformationApplication ? FInformationApplication->LibelleApplication(1, {}) : String();
  TFicheMentionsLegales::AfficherMentionsLegales(ModeMentionsLegales(FInformationApplication.get()), nom);
}

// ---------------------------------------------------------------------------

TFicheAProposDeTS::TFicheAProposDeTS(TComponent* AOwner) : TComposantAvecInterfaces(AOwner) {}

String TFicheAProposDeTS::GetNomImageAPropos() { return u"APropos_TS"; }

String TFicheAProposDeTS::GetNomIconeApplication(IInformationApplication* AInformationApplication) {
  return AInformationApplication ? NomIconeApplicationTS(AInformationApplication->GetGenreApplication()) : String();
}

void TFicheAProposDeTS::Afficher(IInformationApplication* AInformationApplication) {
  // Holds a reference for as long as the modal window is open.
  RefPtr<IInformationApplication> info(AInformationApplication);
  // The information may still be null after this; the window then shows no flag and no mail
  // address.
  if (!info) TryGetInformationApplication(info);
  auto fiche = std::make_unique<TFicheAProposDeTS>(nullptr);
  // Filling is kept out of the constructor so that the query for IAProposDe in Remplir meets the
  // finished TFicheAProposDeTS.
  fiche->Initialiser(info.get());
  fiche->ShowModal();
}
