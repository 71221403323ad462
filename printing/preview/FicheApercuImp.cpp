/*
 * Shows a report's pages in a modal window with zoom, page navigation, thumbnails and the launch
 * of the real output. AffecterRapport must come before AfficherApercu, which refuses to open
 * without a report; AvantAffichage then sizes the window and shows page 1. Page and zoom changes
 * meet in AfficherPageApercu, which repaints the bitmap and brings the tools into line with
 * FPageCourante and FZoom. LancerSortie runs the report again as a real output, and DoClose stores
 * the zoom and the window position by page orientation.
 */
#include "printing/preview/FicheApercuImp.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/forms/RegistrePositionFiches.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/panels/NVSplitter.h"
#include "controls/titles/NVPanelTitre.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/StdCtrls.h"
#include "printing/engine/CibleRapport.h"
#include "printing/engine/ConvertisseurUnitesImp.h"
#include "printing/engine/DessinImp.h"
#include "printing/engine/ExceptionsImpression.h"
#include "printing/engine/Rapport.h"
#include "printing/targets/CibleRapportMailEva.h"
#include "printing/preview/CadreEnveloppe.h"
#include "printing/preview/CalculsApercu.h"
#include "printing/preview/FicheApercuImpConfiguration.h"
#include "printing/preview/ListeMiniatures.h"

using namespace forms;

namespace {

// The code points of the tool buttons' icons.
constexpr TypeCodeChar kIconeZoomPlus = 61454, kIconeZoomMoins = 61456, kIconeZoomAjuste = 61618,
                       kIconeZoomLargeur = 61566, kIconeZoom100 = 59815, kIconePremierePage = 61536,
                       kIconePagePrec = 59817, kIconePageSuiv = 59816, kIconeDernierePage = 61537,
                       kIconeOutilImpression = 61613;

// The converter of the report, or one of the screen while none is current.
const TConvertisseurUnitesImp& ConvertisseurApercu() {
  if (const TConvertisseurUnitesImp* c = ConvertisseurImpressionCourant()) return *c;
  // Built on the first call that needs it and kept, so the returned reference stays valid.
  static const TConvertisseurUnitesImp ecran(ghcEcran);
  return ecran;
}

// AValeur is written on success only; the edit handlers start it at 0, which their range tests
// would refuse anyway.
bool EntierDe(StringView ATexte, int& AValeur) {
  int32_t v = 0;
  if (!EntierStrict(ATexte, v)) return false;
  AValeur = v;
  return true;
}

const String kCheminPositionApercu[] = {u"Print"};

// The same text is passed when the window position is restored and when it is saved, so both sides
// must keep using this function.
String NomOrientation(TPrinterOrientation AOrientation) {
  return AOrientation == poPortrait ? u"poPortrait" : u"poLandscape";
}

}  // namespace

// The page's picture, painted from its bitmap where the paint asks.
class TImageApercu : public TGraphicControl {
  NV_OBJET(TImageApercu, TGraphicControl);

 public:
  using TGraphicControl::TGraphicControl;
  // AfficherPageApercu sizes this bitmap and draws the page into it; Paint does no page drawing of
  // its own.
  TBitmap& Image() { return FImage; }

 protected:
  // Source and target rectangles are the same, so the bitmap is copied without scaling and just
  // where the clip asks. This relies on AfficherPageApercu giving the control and the bitmap the
  // same size.
  void Paint() override {
    const TRect r = Canvas().ClipRect();
    Canvas().CopyRect(r, FImage.Canvas(), r);
  }

 private:
  TBitmap FImage;
};

TFicheApercuImp::TFicheApercuImp(TComponent* AOwner)
    : TNVSkinForm(AOwner, 1), FBitmapMiniature(std::make_unique<TBitmap>()) {
  SetCaption(LoadResString(SApercuAvantImpression));
  SetClientWidth(800);
  SetClientHeight(600);
  // Lets the form see the keys before the focused control, so the zoom keys of KeyDown work while
  // an edit has the focus.
  SetKeyPreview(true);
  SetResizeable(true);

  // The tools in the band's left zone, 5 pixels apart (10 before the minus button).
  PaletteOutil = new TNVPanelTitre(this);
  PaletteOutil->SetName(u"PaletteOutil");
  PaletteOutil->SetParent(this);
  PaletteOutil->SetAlign(alTop);
  PaletteOutil->SetNiveauTitre(TT_Principal);
  auto outil = [this](TControl* AControle, int AEspace = 5) {
    PaletteOutil->AjouterControle(AControle, TNVPanelTitre::kZoneGauche, AEspace);
  };
  BoutonPremierePage = CreerBoutonOutil(kIconePremierePage, LoadResString(SPremierePage));
  outil(BoutonPremierePage);
  BoutonPagePrec = CreerBoutonOutil(kIconePagePrec, LoadResString(SPagePrecedente));
  outil(BoutonPagePrec);
  LblPage = new TLabel(this);
  LblPage->SetCaption(LoadResString(SPageApercu));
  outil(LblPage);
  EditPage = new TEdit(this);
  EditPage->SetBounds(0, 0, 44, 21);
  // Digits alone still allow an empty text, 0 or a number past the last page, so EditPageChange
  // parses and checks the range itself.
  EditPage->SetNumbersOnly(true);
  EditPage->SetMaxLength(6);
  outil(EditPage);
  BoutonPageSuiv = CreerBoutonOutil(kIconePageSuiv, LoadResString(SPageSuivante));
  outil(BoutonPageSuiv);
  BoutonDernierePage = CreerBoutonOutil(kIconeDernierePage, LoadResString(SDernierePage));
  outil(BoutonDernierePage);
  // The separator between the pages' and the zoom's tools.
  PaletteOutil->AjouterSeparateur(TNVPanelTitre::kZoneGauche);
  BoutonZoomAjuste = CreerBoutonOutil(kIconeZoomAjuste, LoadResString(SAjuster));
  outil(BoutonZoomAjuste);
  BoutonZoom100 = CreerBoutonOutil(kIconeZoom100, LoadResString(STailleReelle));
  outil(BoutonZoom100);
  BoutonZoomLargeur = CreerBoutonOutil(kIconeZoomLargeur, LoadResString(SAjusterLargeur));
  outil(BoutonZoomLargeur);
  // The three zoom modes share a group, so one of them is down at most. AllowAllUp is needed
  // because a stepped or typed zoom belongs to none of them and raises all three.
  for (TNVFlatBoutonImage* b : {BoutonZoomAjuste, BoutonZoom100, BoutonZoomLargeur}) {
    b->SetGroupIndex(1);
    b->SetAllowAllUp(true);
  }
  BoutonZoomMoins = CreerBoutonOutil(kIconeZoomMoins, LoadResString(SZoomMoins));
  outil(BoutonZoomMoins, 10);
  EditZoom = new TEdit(this);
  EditZoom->SetBounds(0, 0, 40, 21);
  EditZoom->SetNumbersOnly(true);
  EditZoom->SetMaxLength(3);
  outil(EditZoom);
  LblZoomUnite = new TLabel(this);
  LblZoomUnite->SetCaption(u"%");
  outil(LblZoomUnite, 2);
  BoutonZoomPlus = CreerBoutonOutil(kIconeZoomPlus, LoadResString(SZoomPlus));
  outil(BoutonZoomPlus);

  PaletteBouton = new TNVSkinPanel(this);
  PaletteBouton->SetParent(this);
  PaletteBouton->SetBounds(0, 564, 800, 36);
  PaletteBouton->SetAlign(alBottom);
  BoutonOutilImpression = CreerBoutonOutil(kIconeOutilImpression, LoadResString(SConfigurer));
  BoutonOutilImpression->SetParent(PaletteBouton);
  BoutonImprimer = new TNVButton(this);
  BoutonImprimer->SetParent(PaletteBouton);
  BoutonImprimer->SetCaption(LoadResString(SImprimer));
  BoutonImprimer->SetHint(LoadResString(SImprimer));
  BoutonFermer = new TNVButton(this);
  BoutonFermer->SetParent(PaletteBouton);
  BoutonFermer->SetCaption(LoadResString(SFermer));
  // Makes Esc act as this button, which closes the window with mrCancel.
  BoutonFermer->SetCancel(true);

  auto* colonne = new TNVSkinPanel(this);
  colonne->SetParent(this);
  colonne->SetName(u"PanelMiniatures");
  colonne->SetBounds(0, 34, 186, 530);
  // Aligned left, the column keeps its width of 186 and takes its height from the form. SBApercu,
  // aligned to the client area, gets what remains.
  colonne->SetAlign(alLeft);
  auto* libelles = new TNVSkinPanel(this);
  libelles->SetParent(colonne);
  libelles->SetBounds(0, 0, 186, 34);
  libelles->SetAlign(alTop);
  LibelleZoom = new TLabel(this);
  LibelleZoom->SetParent(libelles);
  LibelleZoom->SetBounds(6, 2, 170, 14);
  LibellePages = new TLabel(this);
  LibellePages->SetParent(libelles);
  LibellePages->SetBounds(6, 17, 170, 14);
  ListeMiniatures = new TListeMiniaturesApercu(this);
  ListeMiniatures->SetParent(colonne);
  ListeMiniatures->SetAlign(alClient);
  ListeMiniatures->SetLargeurColonne(167);
  // A starting height: AfficherPageApercu sets it to the column's width when it rebuilds the list,
  // which makes the cells square.
  ListeMiniatures->SetHauteurLigne(160);

  SBApercu = new TScrollBox(this);
  SBApercu->SetParent(this);
  SBApercu->SetAlign(alClient);
  SBApercu->SetColor(GrisNeutres[4]);
  Image1 = new TImageApercu(this);
  Image1->SetParent(SBApercu);
  Image1->SetCursor(crSizeAll);

  BoutonZoomMoins->OnClick = TNotifyEvent(this, &TFicheApercuImp::ZoomMoins);
  BoutonZoomPlus->OnClick = TNotifyEvent(this, &TFicheApercuImp::ZoomPlus);
  BoutonZoom100->OnClick = TNotifyEvent(this, &TFicheApercuImp::Zoom100);
  BoutonZoomAjuste->OnClick = TNotifyEvent(this, &TFicheApercuImp::ZoomAjuste);
  BoutonZoomLargeur->OnClick = TNotifyEvent(this, &TFicheApercuImp::ZoomLargeur);
  BoutonPremierePage->OnClick = TNotifyEvent(this, &TFicheApercuImp::PremierePage);
  BoutonPagePrec->OnClick = TNotifyEvent(this, &TFicheApercuImp::PagePrecedente);
  BoutonPageSuiv->OnClick = TNotifyEvent(this, &TFicheApercuImp::PageSuivante);
  BoutonDernierePage->OnClick = TNotifyEvent(this, &TFicheApercuImp::DernierePage);
  EditZoom->OnChange = TNotifyEvent(this, &TFicheApercuImp::EditZoomChange);
  EditPage->OnChange = TNotifyEvent(this, &TFicheApercuImp::EditPageChange);
  EditZoom->OnExit = TNotifyEvent(this, &TFicheApercuImp::EditZoomSortie);
  EditPage->OnExit = TNotifyEvent(this, &TFicheApercuImp::EditPageSortie);
  BoutonImprimer->OnClick = TNotifyEvent(this, &TFicheApercuImp::Imprimer);
  BoutonOutilImpression->OnClick = TNotifyEvent(this, &TFicheApercuImp::OutilImpression);
  BoutonFermer->OnClick = TNotifyEvent(this, &TFicheApercuImp::Fermer);
  // Three places take the wheel. Over the thumbnails it turns the pages, and over the box or the
  // rest of the form it zooms, but with Ctrl held; otherwise the event is left unhandled.
  SBApercu->OnMouseWheel = TMouseWheelEvent(this, &TFicheApercuImp::MoletteApercu);
  ListeMiniatures->OnMouseWheel = TMouseWheelEvent(this, &TFicheApercuImp::MoletteMiniatures);
  OnMouseWheel = TMouseWheelEvent(this, &TFicheApercuImp::MoletteFiche);
  Image1->OnMouseDown = TMouseEvent(this, &TFicheApercuImp::ImageAppui);
  Image1->OnMouseMove = TMouseMoveEvent(this, &TFicheApercuImp::ImageDeplacement);
  Image1->OnMouseUp = TMouseEvent(this, &TFicheApercuImp::ImageRelache);
  ListeMiniatures->OnDessinerCellule = TDessinCelluleMiniature(this, &TFicheApercuImp::DessinerMiniature);
  ListeMiniatures->OnSelection = TSelectionMiniature(this, &TFicheApercuImp::MiniatureChoisie);
  DisposerOutils();
}

TFicheApercuImp::~TFicheApercuImp() = default;

TNVFlatBoutonImage* TFicheApercuImp::CreerBoutonOutil(char16_t ACode, const String& AHint) {
  auto* b = new TNVFlatBoutonImage(this);
  b->SetArdelFontCode(ACode, clNone);
  b->SetHint(AHint);
  b->SetShowHint(true);
  return b;
}

void TFicheApercuImp::DisposerOutils() {
  // The band places its tools itself; the buttons at the bottom are ours.
  const int espace = MulDiv(5, CurrentPPI(), 96);
  // From the right edge: the settings, the output, the close buttons.
  int droite = PaletteBouton->ClientWidth() - espace;
  // Placed from right to left, so the first of the array ends up rightmost. With a client width of
  // 800, a gap of 5 and a first button 26 wide, that button spans 769 to 795 and the next one ends
  // at 764.
  for (TControl* c : std::array<TControl*, 3>{BoutonOutilImpression, BoutonImprimer, BoutonFermer}) {
    // A hidden button takes no room and the others close up. That is why the layout is run again
    // after a change of visibility.
    if (!c->Visible()) continue;
    c->SetBounds(droite - c->Width(), (PaletteBouton->ClientHeight() - c->Height()) / 2, c->Width(), c->Height());
    droite -= c->Width() + espace;
  }
}

// A null report, or one without pages, leaves FRapport null, the state the other methods test for.
// The range to print ends at the report's last page until the settings dialog changes it. The
// report must stay alive until the window has closed, since DoClose still writes the zoom into its
// options.
void TFicheApercuImp::AffecterRapport(TRapport* ARapport) {
  FRapport = nullptr;
  if (ARapport != nullptr && ARapport->NumeroDernierePage() > 0) {
    FRapport = ARapport;
    FDernierePageAImprimer = ARapport->NumeroDernierePage();
  }
}

// The type decides more than the texts set here: AvantAffichage shows the settings button for the
// printer target, AfficherPageApercu leaves out the margins for impCibleMaileva, and LancerSortie
// prepares mail and publication differently. A type not listed keeps the current window title and
// gets the plain print label.
void TFicheApercuImp::AffecterTypeCible(TypeCibleRapport ATypeCible) {
  FTypeCible = ATypeCible;
  String bouton = LoadResString(SImprimer);
  switch (ATypeCible) {
    case impCibleImprimante:
      SetCaption(LoadResString(SApercuAvantImpression));
      break;
    case impCibleMail:
      SetCaption(LoadResString(SApercuAvantImpression));
      bouton = LoadResString(SImprimerMailer);
      break;
    case impCiblePDF:
    case impCiblePublication:
      SetCaption(LoadResString(SApercuAvantGeneration));
      bouton = LoadResString(SGenerer);
      break;
    case impCibleMaileva:
      SetCaption(LoadResString(SApercuAvantGeneration));
      bouton = LoadResString(SEnvoyer);
      break;
    default:
      break;
  }
  BoutonImprimer->SetCaption(bouton);
  BoutonImprimer->SetHint(bouton);
  DisposerOutils();
}

// True means that Imprimer ran the output with success. An output started from the settings dialog
// closes with mrCancel and so answers false here, even when it succeeded.
bool TFicheApercuImp::AfficherApercu() {
  if (FRapport == nullptr) {
    AfficherInformation(LoadResString(SErreurApercu), LoadResString(SApercuImpossible));
    return false;
  }
  return ShowModal() == mrOk;
}

// The form refuses scroll bars of its own; scrolling belongs to SBApercu, whose ranges
// AfficherPageApercu sets.
void TFicheApercuImp::AutoriserBarresDefilement(bool& AAutoriser) { AAutoriser = false; }

void TFicheApercuImp::AvantAffichage() {
  TNVSkinForm::AvantAffichage();
  if (FRapport == nullptr) return;
  const TPrinterOrientation orientation = FRapport->Options().FOrientation;
  const TCustomForm* principale = forms::Application()->MainForm();
  // Without a main form the screen's size serves as the reference.
  const int lp = principale ? principale->Width() : Screen()->Width();
  const int hp = principale ? principale->Height() : Screen()->Height();
  // Portrait takes 95 % of the reference size up to 839 x 889, landscape 85 % up to 1098 x 739.
  // For a main form of 1000 x 800 that makes 839 x 760 in portrait, the width being capped from
  // 950, and 850 x 680 in landscape.
  if (orientation == poPortrait)
    SetBounds(Left(), Top(), std::min(static_cast<int>(std::floor(0.95 * lp)), 839),
              std::min(static_cast<int>(std::floor(0.95 * hp)), 889));
  else
    SetBounds(Left(), Top(), std::min(static_cast<int>(std::floor(0.85 * lp)), 1098),
              std::min(static_cast<int>(std::floor(0.85 * hp)), 739));
  // Comes after SetBounds so that a saved position can replace the computed size. Portrait and
  // landscape are looked up separately.
  RestaurerPositionFiche(this, kCheminPositionApercu, NomOrientation(orientation), kPositionDefautTailleFiche);
  const bool sortiePermise = !FRapport->Options().FInterdireSortie;
  BoutonImprimer->SetEnabled(sortiePermise);
  BoutonOutilImpression->SetEnabled(sortiePermise);
  TCibleRapport* cible = FRapport->CibleRapport();
  // The null test on the target stands before its options are read; without a target the button
  // stays hidden.
  BoutonOutilImpression->SetVisible(FTypeCible == impCibleImprimante && cible != nullptr &&
                                    !cible->Options().FUnDocumentParRessource);
  // The settings button may just have appeared or gone, so the bottom row is laid out again.
  DisposerOutils();
  // Must precede the first display, which reads FZoom. The clamp holds the zoom between 20 and 240
  // whatever value the options contain.
  FZoom = apercu::BornerZoom(FRapport->Options().GetZoomApercu(orientation));
  PremierePage(BoutonPremierePage);
}

// Gives the left and top margins, which the callers apply to both sides, X left and right, Y above
// and below. They are screen pixels independent of FZoom. Without a report or a target the result
// is 0, 0.
TPoint TFicheApercuImp::MargesNonImprimablesEcran() const {
  TCibleRapport* cible = FRapport ? FRapport->CibleRapport() : nullptr;
  if (cible == nullptr) return {};
  const TMarges& m = cible->Options().FMargesNonImprimable;
  const TConvertisseurUnitesImp& conv = ConvertisseurApercu();
  return {conv.MillimetresEnPixelsEcranX(m.EnMillimetres(m.Gauche(), true)),
          conv.MillimetresEnPixelsEcranY(m.EnMillimetres(m.Haut(), false))};
}

// True when ANumeroPage opens a portrait letter short enough to leave room for the envelope frame.
// FRapport must not be null; AfficherPageApercu has tested it before the call.
bool TFicheApercuImp::CadreEnveloppeAttendu(int ANumeroPage) {
  TCibleRapport* cible = FRapport->CibleRapport();
  if (cible == nullptr || !cible->AvecMargesMaileva()) return false;
  // The postal target prints on both sides as its settings say; a target
  // answering the frame's question has the last word (the frame may be suppressed).
  bool sansCadre = false, rectoVerso = false;
  if (auto* postale = dynamic_cast<TCibleRapportMailEva*>(cible)) rectoVerso = postale->FRectoVerso;
  RefPtr<ICadreEnveloppeCourrier> postal;
  if (Supports(static_cast<IInterface*>(cible), postal)) {
    sansCadre = postal->SansCadreEnveloppe();
    rectoVerso = postal->ImpressionRectoVerso();
  }
  TListeDocuments& docs = cible->Documents();
  for (int i = 0; i < docs.Count(); ++i) {
    TDocument* d = docs.GetValeur(i);
    // An empty document is passed over, as both Pages[0] and Pages[-1] need at least one page.
    if (d == nullptr || d->Pages.IsEmpty()) continue;
    // The number of pages decides here: a letter of 8 pages makes 8 sheets on one side and gets no
    // frame, but 4 sheets on both sides and gets it.
    if (d->Pages[0].FNumeroPage == ANumeroPage)
      return FRapport->Options().FOrientation == poPortrait && !sansCadre &&
             !apercu::CourrierDepasseCinqFeuilles(d->Pages.Count(), rectoVerso, false);
    // Index -1 is the last page, and the documents are taken in page order. With letters of pages
    // 1 to 3 and 4 to 6, page 5 opens neither; the second letter ends at 6, past it, and the
    // search stops.
    if (d->Pages[-1].FNumeroPage > ANumeroPage) break;
  }
  return false;
}

// Draws one page at FZoom and realigns the window's controls. A page number out of range or a page
// that cannot be had returns before anything changes, so the previous page and FPageCourante stay.
// AReconstruireMiniatures is false when the zoom or the size changes and when the click came from
// the thumbnail list itself.
void TFicheApercuImp::AfficherPageApercu(int ANumeroPage, bool AReconstruireMiniatures) {
  if (FRapport == nullptr || ANumeroPage < 1 || ANumeroPage > FRapport->NumeroDernierePage()) return;
  TMetafile* page = FRapport->GetPageApercu(ANumeroPage);
  if (page == nullptr) return;
  const TConvertisseurUnitesImp& conv = ConvertisseurApercu();
  // 1-3: the page's rectangle at the zoom, moved by the non-printable margins (not for postal mail).
  const int m = ScaleToScreenPPI(10);
  // The page's size is in hundredths of a millimetre and the zoom in percent, hence the division
  // by 10000: a width of 21000 at zoom 50 becomes 105 mm on the screen.
  const int w = conv.MillimetresEnPixelsEcranX(page->MMWidth() / 10000.0 * FZoom);
  const int h = conv.MillimetresEnPixelsEcranY(page->MMHeight() / 10000.0 * FZoom);
  FRectanglePage = TRect{m, m, m + w, m + h};
  TPoint d{};
  if (FTypeCible != impCibleMaileva) d = MargesNonImprimablesEcran();
  FRectanglePage = FRectanglePage.Offset(d.X, d.Y);
  // 4-5: the image around the paper, centred in the box when smaller.
  FPageCourante = ANumeroPage;
  // The paper is the page widened by the margins on both sides, and the image adds the grey edge
  // m. With m = 10, a margin of 20 and a page 400 wide, the page runs from 30 to 430, the paper
  // from 10 to 450, and the image is 460 wide.
  const TRect papier{FRectanglePage.Left - d.X, FRectanglePage.Top - d.Y, FRectanglePage.Right + d.X,
                     FRectanglePage.Bottom + d.Y};
  const int li = papier.Right + m, hi = papier.Bottom + m;
  TBitmap& bmp = Image1->Image();
  bmp.SetSize(li, hi);
  const int lb = SBApercu->ClientWidth(), hb = SBApercu->ClientHeight();
  // A smaller image is centred: 500 high in a box of 700 starts at 100. A larger one keeps its
  // scrolled position, which is negative, so -150 stays -150. The min brings a formerly centred
  // image back to 0, else a gap would remain above it once it outgrows the box.
  const int haut = hi < hb ? (hb - hi) / 2 : std::min(Image1->Top(), 0);
  const int gauche = li < lb ? (lb - li) / 2 : std::min(Image1->Left(), 0);
  Image1->SetBounds(gauche, haut, li, hi);
  // 6: the grey around, the paper, the page.
  TCanvas& c = bmp.Canvas();
  c.Brush().Style = bsSolid;
  c.Brush().Color = GrisNeutres[4];
  c.FillRect(TRect{0, 0, li, hi});
  c.Brush().Color = clWindow;
  c.FillRect(papier);
  // The metafile is stretched over the page's rectangle, inside the margins, so the white of the
  // paper stays visible around it.
  c.StretchDraw(FRectanglePage, page);
  // 7: the envelope frame over a letter's first page.
  FCadresDessines = 0;
  if (CadreEnveloppeAttendu(ANumeroPage)) {
    DessinerCadreMaileva(c);
    FCadresDessines = 1;
  }
  // 8: the bands above, right of and below the paper in the grey again.
  c.Brush().Style = bsSolid;
  c.Brush().Color = GrisNeutres[4];
  // Drawing from the page can run past the paper, so these bands have to be filled after the page
  // and the frame, not before.
  c.FillRect(TRect{0, papier.Top - m, li, papier.Top});
  c.FillRect(TRect{papier.Right, 0, papier.Right + m, hi});
  c.FillRect(TRect{0, papier.Bottom, li, papier.Bottom + m});
  if (FRapport->Options().FDebugTrace) {
    c.Brush().Style = bsClear;
    c.Pen().Color = clSilver;
    c.Rectangle(0, 0, li, hi);
    c.Pen().Color = clBlack;
    c.Rectangle(FRectanglePage.Left, FRectanglePage.Top, FRectanglePage.Right, FRectanglePage.Bottom);
    c.Pen().Color = clRed;
    c.Rectangle(papier.Left, papier.Top, papier.Right, papier.Bottom);
  }
  Image1->Invalidate();
  // 9: the thumbnails.
  const int pages = FRapport->NumeroDernierePage();
  if (AReconstruireMiniatures) {
    // The silent selection keeps the list from calling MiniatureChoisie, which would come back
    // into this method. Rows count from 0 and pages from 1, hence the - 1 further down.
    ListeMiniatures->SelectionnerSansEvenement(-1);
    ListeMiniatures->SetHauteurLigne(ListeMiniatures->LargeurColonne());
    ListeMiniatures->SetNombreLignes(pages);
    ListeMiniatures->SelectionnerSansEvenement(FPageCourante - 1);
    // The list scrolls to the page on a rebuild alone; after a click on a thumbnail its scroll
    // position is left as the user had it.
    ListeMiniatures->RendreSelectionVisible();
  } else {
    ListeMiniatures->SelectionnerSansEvenement(FPageCourante - 1);
  }
  // 10: the controls.
  BoutonPageSuiv->SetEnabled(FPageCourante < pages);
  BoutonDernierePage->SetEnabled(FPageCourante < pages);
  BoutonPagePrec->SetEnabled(FPageCourante > 1);
  BoutonPremierePage->SetEnabled(FPageCourante > 1);
  // Setting a text raises OnChange. The flag makes EditZoomChange and EditPageChange ignore it,
  // else the display would start itself again from within.
  FMiseAJourEdits = true;
  EditZoom->SetText(IntToStr(FZoom));
  EditPage->SetText(IntToStr(FPageCourante));
  FMiseAJourEdits = false;
  LibelleZoom->SetCaption(IntToStr(FZoom) + u"%");
  LibellePages->SetCaption(Format(u"%s %d %s %d", {LoadResString(SPageApercu), FPageCourante, LoadResString(SSurApercu), pages}));
  BoutonZoomPlus->SetDown(false);
  BoutonZoomMoins->SetDown(false);
  BoutonZoomPlus->SetEnabled(apercu::ZoomPlusPossible(FZoom));
  BoutonZoomMoins->SetEnabled(apercu::ZoomMoinsPossible(FZoom));
  // 11: the cursor and the scroll bars.
  SBApercu->HorzScrollBar().SetRange(li);
  SBApercu->VertScrollBar().SetRange(hi);
  // Read once both ranges are set, because a bar in one direction takes room from the other and
  // can bring the second bar. The move cursor is shown when there is something to drag.
  const bool defile = SBApercu->HorzScrollBar().IsScrollBarVisible() || SBApercu->VertScrollBar().IsScrollBarVisible();
  Image1->SetCursor(defile ? crSizeAll : crDefault);
}

// The box's client size without the scroll bars the zoom shown now put
// there: the fitted zoom decides its own bars (else fitting twice in a row
// gives two zooms).
TSize TFicheApercuImp::TailleLibreApercu() const {
  int w = SBApercu->ClientWidth(), h = SBApercu->ClientHeight();
  // The terms cross: the vertical bar costs width and the horizontal one height. A client width of
  // 600 with a vertical bar of 17 pixels gives 617.
  if (SBApercu->VertScrollBar().IsScrollBarVisible()) w += GetSystemMetrics(SM_CXVSCROLL, SBApercu->CurrentPPI());
  if (SBApercu->HorzScrollBar().IsScrollBarVisible()) h += GetSystemMetrics(SM_CYHSCROLL, SBApercu->CurrentPPI());
  return {w, h};
}

int TFicheApercuImp::CalculerZoomAjuste() {
  // The max covers a call made before a page has been shown, when the first page is measured.
  // Without a page the current zoom is returned, so nothing changes for the user.
  TMetafile* page = FRapport ? FRapport->GetPageApercu(std::max(1, FPageCourante)) : nullptr;
  if (page == nullptr) return FZoom;
  const TPoint ab = MargesNonImprimablesEcran();
  const TConvertisseurUnitesImp& conv = ConvertisseurApercu();
  const TSize libre = TailleLibreApercu();
  // The margins keep their pixel size at any zoom, so they come off the free area before the ratio
  // is taken, once for either side, with one pixel more. A width of 800 with a margin of 20 leaves
  // 759.
  const int w = libre.cx - 2 * ab.X - 1, h = libre.cy - 2 * ab.Y - 1;
  return apercu::ZoomAjuste(conv.PixelsEcranXEnMillimetres(w), conv.PixelsEcranYEnMillimetres(h), page->MMWidth(),
                            page->MMHeight(), true);
}

int TFicheApercuImp::CalculerZoomLargeur() {
  TMetafile* page = FRapport ? FRapport->GetPageApercu(std::max(1, FPageCourante)) : nullptr;
  if (page == nullptr) return FZoom;
  const TPoint ab = MargesNonImprimablesEcran();
  const TConvertisseurUnitesImp& conv = ConvertisseurApercu();
  const TSize libre = TailleLibreApercu();
  // The free height is passed as 0 because it is not read when the last argument is false.
  auto zoomPour = [&](int ALargeur) {
    return apercu::ZoomAjuste(conv.PixelsEcranXEnMillimetres(ALargeur - 2 * ab.X - 1), 0, page->MMWidth(),
                              page->MMHeight(), false);
  };
  const int z = zoomPour(libre.cx);
  // A page taller than the box at that zoom brings the vertical bar, which takes its width.
  const int hauteurImage =
      conv.MillimetresEnPixelsEcranY(page->MMHeight() / 10000.0 * z) + 2 * (ScaleToScreenPPI(10) + ab.Y);
  // The height counts the page at zoom z plus the grey edge and the margin above and below. If it
  // exceeds the free height, the width is fitted a second time with the vertical bar's width taken
  // off, so the page fits the room left beside the bar.
  return hauteurImage > libre.cy ? zoomPour(libre.cx - GetSystemMetrics(SM_CXVSCROLL, SBApercu->CurrentPPI())) : z;
}

// Draws the dotted, crossed frame and a white box with its text in the middle. Positions are
// counted from the image's corner and follow FZoom.
void TFicheApercuImp::DessinerCadreMaileva(TCanvas& ACanvas) {
  const double z = FZoom / 100.0;
  const TConvertisseurUnitesImp& conv = ConvertisseurApercu();
  // Given in millimetres at zoom 100 and multiplied by the zoom: at 50 the left edge of 105 mm
  // falls at 52.5 mm and the right edge of 209 mm at 104.5 mm.
  const TRect cadre{conv.MillimetresEnPixelsEcranX(105 * z), conv.MillimetresEnPixelsEcranX(39 * z),
                    conv.MillimetresEnPixelsEcranX(209 * z), conv.MillimetresEnPixelsEcranX(82 * z)};
  ACanvas.Pen().Color = clSilver;
  ACanvas.Pen().Style = psDot;
  ACanvas.Pen().Width = 1;
  ACanvas.Brush().Style = bsClear;
  ACanvas.Rectangle(cadre.Left, cadre.Top, cadre.Right, cadre.Bottom);
  ACanvas.MoveTo(cadre.Left, cadre.Top);
  ACanvas.LineTo(cadre.Right, cadre.Bottom);
  ACanvas.MoveTo(cadre.Right, cadre.Top);
  ACanvas.LineTo(cadre.Left, cadre.Bottom);
  // The text box keeps about 80 % of the frame's width and 30 % of its height: a frame of 240 x
  // 100 gives dx = 24 and dy = 35, so a box of 192 x 30.
  const int dx = cadre.Width() / 10, dy = static_cast<int>(cadre.Height() * 0.35);
  const TRect boite{cadre.Left + dx, cadre.Top + dy, cadre.Right - dx, cadre.Bottom - dy};
  ACanvas.Pen().Style = psSolid;
  ACanvas.Brush().Style = bsSolid;
  // The white filling covers the crossing of the two diagonals, which would otherwise run through
  // the text.
  ACanvas.Brush().Color = clWhite;
  ACanvas.Rectangle(boite.Left, boite.Top, boite.Right, boite.Bottom);
  ACanvas.Font().SetName(u"Arial");
  ACanvas.Font().SetSize(10);
  ACanvas.Font().SetColor(clSilver);
  ACanvas.Brush().Style = bsClear;
  TDessinImp::EcrireTexteMultiligne(ACanvas, TDessinImp::ReduireRect(boite, 0.875),
                                    LoadResString(SCadreEnveloppe) + u"\r\n" + LoadResString(SAdresseReference), taCenter, taCenter,
                                    0, u" ", u".", true);
  // The font and the pen go back to black for later drawing on this canvas. The brush is left
  // clear, so the caller sets it to solid before it fills again.
  ACanvas.Font().SetColor(clBlack);
  ACanvas.Pen().Color = clBlack;
  ACanvas.Pen().Style = psSolid;
}

// The thumbnails do not depend on the zoom, so they are not rebuilt. The clamp comes before the
// display, which uses FZoom as it stands.
void TFicheApercuImp::ChangerZoom(int AZoom) {
  FZoom = apercu::BornerZoom(AZoom);
  AfficherPageApercu(FPageCourante, false);
}

void TFicheApercuImp::ZoomMoins(TObject*) {
  // A stepped zoom no longer answers to one of the three modes, so their buttons are raised before
  // the page is redrawn.
  for (TNVFlatBoutonImage* b : {BoutonZoomAjuste, BoutonZoom100, BoutonZoomLargeur}) b->SetDown(false);
  ChangerZoom(apercu::ZoomApresMoins(FZoom));
}

void TFicheApercuImp::ZoomPlus(TObject*) {
  for (TNVFlatBoutonImage* b : {BoutonZoomAjuste, BoutonZoom100, BoutonZoomLargeur}) b->SetDown(false);
  ChangerZoom(apercu::ZoomApresPlus(FZoom));
}

void TFicheApercuImp::Zoom100(TObject*) {
  BoutonZoom100->SetDown(true);
  ChangerZoom(100);
}

void TFicheApercuImp::ZoomAjuste(TObject*) {
  BoutonZoomAjuste->SetDown(true);
  // The fit is worked out once, at this moment: a later Resize redraws at the same FZoom and does
  // not fit again.
  ChangerZoom(CalculerZoomAjuste());
}

void TFicheApercuImp::ZoomLargeur(TObject*) {
  BoutonZoomLargeur->SetDown(true);
  ChangerZoom(CalculerZoomLargeur());
}

// Page navigation asks for a rebuild of the thumbnails, which also scrolls the list to the page
// shown.
void TFicheApercuImp::PremierePage(TObject*) { AfficherPageApercu(1, true); }

void TFicheApercuImp::PagePrecedente(TObject*) {
  // The limit is tested here and not left to the button being disabled, because MoletteMiniatures
  // calls this method directly.
  if (FPageCourante > 1) AfficherPageApercu(FPageCourante - 1, true);
}

void TFicheApercuImp::PageSuivante(TObject*) {
  if (FRapport && FPageCourante < FRapport->NumeroDernierePage()) AfficherPageApercu(FPageCourante + 1, true);
}

void TFicheApercuImp::DernierePage(TObject*) {
  if (FRapport) AfficherPageApercu(FRapport->NumeroDernierePage(), true);
}

// Values outside the edits' ranges wait until the edit is left (the
// numbers are still being typed); leaving puts the shown value back.
void TFicheApercuImp::EditZoomChange(TObject*) {
  if (FMiseAJourEdits) return;
  int v = 0;
  // Typing 150 passes through 1 and 15, both under 20 and ignored, before 150 is applied. Typing
  // 200 already applies 20 on the way, as that value is in range.
  if (!EntierDe(EditZoom->Text(), v) || v < apercu::ZoomMinimum || v > apercu::ZoomMaximum) return;
  for (TNVFlatBoutonImage* b : {BoutonZoomAjuste, BoutonZoom100, BoutonZoomLargeur}) b->SetDown(false);
  FZoom = v;
  FMiseAJourEdits = true;
  AfficherPageApercu(FPageCourante, false);
  FMiseAJourEdits = false;
}

void TFicheApercuImp::EditPageChange(TObject*) {
  if (FMiseAJourEdits || FRapport == nullptr) return;
  int v = 0;
  // The upper limit is the report's last page, so a number beyond it leaves the current page in
  // place.
  if (!EntierDe(EditPage->Text(), v) || v < 1 || v > FRapport->NumeroDernierePage()) return;
  FMiseAJourEdits = true;
  AfficherPageApercu(v, true);
  FMiseAJourEdits = false;
}

void TFicheApercuImp::EditZoomSortie(TObject*) {
  // Compared first so that a correct text raises no OnChange. When the text is put back, OnChange
  // does run with the shown zoom, which redraws the page and raises the three mode buttons.
  if (EditZoom->Text() != IntToStr(FZoom)) EditZoom->SetText(IntToStr(FZoom));
}

void TFicheApercuImp::EditPageSortie(TObject*) {
  if (EditPage->Text() != IntToStr(FPageCourante)) EditPage->SetText(IntToStr(FPageCourante));
}

// Runs the report as a real output and tells whether it succeeded. FRapport must not be null; both
// callers test it. A failed run or an exception sets mrCancel here, while success leaves the
// window's result to the caller.
bool TFicheApercuImp::LancerSortie() {
  TCibleRapport* cible = FRapport->CibleRapport();
  if (FTypeCible == impCibleMail) {
    // The mail settings are checked before the target or the report is touched. A refusal sets no
    // modal result, so after a click on the print button the window stays open. Without a
    // registered extension the output goes on unchecked.
    RefPtr<IVerificationSortieApercu> verification;
    if (TSingletonDictionnaireExtensions::TryGet(verification) && !verification->VerifierParametresSMTP())
      return false;
  }
  // The target is prepared before the progress display and the run, which depend on it having its
  // final options.
  if (cible) cible->AvantGeneration();
  FRapport->AfficherProgression();
  bool reussi = false;
  try {
    // Mail and publication release the preview's pages before the run; the other targets receive
    // the range of pages chosen in the settings dialog.
    if (FTypeCible == impCibleMail || FTypeCible == impCiblePublication)
      FRapport->LibererApercu();
    else
      FRapport->SetRangePage(FPremierePageAImprimer, FDernierePageAImprimer);
    // The report has been in preview mode until now; this must be switched off before Lancer, or
    // the run would produce a preview again.
    FRapport->SetEstApercu(false);
    reussi = FRapport->Lancer();
    if (!reussi) SetModalResult(mrCancel);
  } catch (const std::exception& e) {
    SetModalResult(mrCancel);
    FRapport->MasquerProgression();
    // The progress display is hidden first, on both ways out. Traiter says whether it has dealt
    // with the exception; one it does not recognise is thrown on to the caller.
    if (!TExceptionImpression::Traiter(e)) throw;
    return false;
  }
  FRapport->MasquerProgression();
  return reussi;
}

void TFicheApercuImp::Imprimer(TObject*) {
  if (FRapport == nullptr) return;
  // A failure needs no action here, since LancerSortie has set mrCancel itself or left the window
  // open.
  if (LancerSortie()) SetModalResult(mrOk);
}

void TFicheApercuImp::OutilImpression(TObject*) {
  if (FRapport == nullptr) return;
  TCibleRapport* cible = FRapport->CibleRapport();
  // Null when the target has no printer options. The dialog then starts with one copy, and the
  // number chosen is not written back.
  auto* optionsImprimante = cible ? dynamic_cast<TOptionsCibleImprimante*>(&cible->Options()) : nullptr;
  std::unique_ptr<TFicheApercuImpConfiguration> dialogue = std::make_unique<TFicheApercuImpConfiguration>(this);
  TDocumentImprime& d = dialogue->DocumentImprime();
  d.NombrePage = FRapport->NumeroDernierePage();
  d.PageCourante = FPageCourante;
  d.NombreCopie = optionsImprimante ? optionsImprimante->FNbCopies : 1;
  dialogue->ShowModal();
  // The range is taken over however the dialog was closed, and it also serves a later click on the
  // print button.
  FPremierePageAImprimer = d.PremierePage;
  FDernierePageAImprimer = d.DernierePage;
  // A changed number of copies has to reach the target, so its preparation is run again with the
  // new value; an unchanged one spares that.
  if (optionsImprimante && d.NombreCopie != optionsImprimante->FNbCopies) {
    optionsImprimante->FNbCopies = d.NombreCopie;
    cible->AvantGeneration();
  }
  // d refers to data inside the dialog, so the answer is copied before the dialog is destroyed.
  // The dialog is gone before the output begins.
  const bool imprimer = d.ImprimerDepuisConfig;
  dialogue.reset();
  if (imprimer) {
    // Printed from the settings: the preview closes with cancel, whatever the run said.
    LancerSortie();
    SetModalResult(mrCancel);
  }
}

void TFicheApercuImp::Fermer(TObject*) { SetModalResult(mrCancel); }

void TFicheApercuImp::MoletteApercu(TObject*, TShiftState AShift, int ADelta, TPoint, bool& AGere) {
  // Without Ctrl, AGere is left as it came, so the usual scrolling can take place.
  if (!AShift.Contains(ssCtrl)) return;
  if (ADelta <= 0)
    ZoomMoins(BoutonZoomMoins);
  else
    ZoomPlus(BoutonZoomPlus);
  AGere = true;
}

void TFicheApercuImp::MoletteMiniatures(TObject* ASender, TShiftState AShift, int ADelta, TPoint APos, bool& AGere) {
  if (AShift.Contains(ssCtrl)) {
    MoletteApercu(ASender, AShift, ADelta, APos, AGere);
    return;
  }
  // Turning the wheel down goes to the next page and up to the previous one. The event is marked
  // as handled even at the first or last page, which keeps the list from scrolling by itself.
  if (ADelta <= 0)
    PageSuivante(BoutonPageSuiv);
  else
    PagePrecedente(BoutonPagePrec);
  AGere = true;
}

void TFicheApercuImp::MoletteFiche(TObject* ASender, TShiftState AShift, int ADelta, TPoint APos, bool& AGere) {
  MoletteApercu(ASender, AShift, ADelta, APos, AGere);
}

void TFicheApercuImp::KeyDown(uint16_t& AKey, TShiftState AShift) {
  // These two codes are the plus and minus of the numeric keypad. The key is set to 0 afterwards
  // so that the focused control does not receive it too.
  if (AShift.Contains(ssCtrl) && (AKey == VK_ADD || AKey == VK_SUBTRACT)) {
    if (AKey == VK_ADD)
      ZoomPlus(BoutonZoomPlus);
    else
      ZoomMoins(BoutonZoomMoins);
    AKey = 0;
    return;
  }
  TNVSkinForm::KeyDown(AKey, AShift);
}

void TFicheApercuImp::ImageAppui(TObject*, TMouseButton, TShiftState, int, int) {
  FGlissement = true;
  // The position is taken in screen coordinates rather than from the event: the image moves under
  // the mouse while it scrolls, which would falsify coordinates relative to it.
  FDernierePosition = GetCursorPos();
}

void TFicheApercuImp::ImageDeplacement(TObject*, TShiftState, int, int) {
  if (!FGlissement) return;
  const TPoint p = GetCursorPos();
  // The scroll moves against the mouse so that the page follows the hand: from 500 to 470 the
  // mouse gives +30, and a position of 100 becomes 130. The clamp keeps the position between 0 and
  // the range.
  for (auto [barre, delta] : {std::pair{&SBApercu->HorzScrollBar(), FDernierePosition.X - p.X},
                              std::pair{&SBApercu->VertScrollBar(), FDernierePosition.Y - p.Y}})
    barre->SetPosition(std::clamp(barre->Position() + delta, 0, std::max(0, barre->Range())));
  // The reference moves with the mouse, so the next call adds just the new step.
  FDernierePosition = p;
}

void TFicheApercuImp::ImageRelache(TObject*, TMouseButton, TShiftState, int, int) { FGlissement = false; }

// No rebuild is asked for, as it would scroll the list under the mouse that has just clicked in
// it.
void TFicheApercuImp::MiniatureChoisie(int ALigne) { AfficherPageApercu(ALigne + 1, false); }

void TFicheApercuImp::DessinerMiniature(TCanvas& ACanvas, int ALigne, const TRect& ACellule) {
  TMetafile* page = FRapport ? FRapport->GetPageApercu(ALigne + 1) : nullptr;
  // The whole cell stands in while there is no page, so the mark of the current page below still
  // has a rectangle to surround.
  TRect imprimable = ACellule;
  ACanvas.Brush().Style = bsSolid;
  ACanvas.Brush().Color = CouleurFondControle();
  ACanvas.FillRect(ACellule);
  // A size of 0 is kept out because the scale divides by both dimensions.
  if (page != nullptr && page->MMWidth() > 0 && page->MMHeight() > 0) {
    const int hx = ACanvas.TextHeight(u"X");
    const TRect interieur{ACellule.Left + 5, ACellule.Top + hx, ACellule.Right - 5, ACellule.Bottom - 5};
    // The scale is in pixels per hundredth of a millimetre, and the smaller ratio keeps the whole
    // page inside. An interior of 157 x 149 with a page of 21000 x 29700 gives about 0.00502, so a
    // sheet 105 pixels wide, centred with 26 pixels on either side.
    const double echelle = std::min(static_cast<double>(interieur.Height()) / page->MMHeight(),
                                    static_cast<double>(interieur.Width()) / page->MMWidth());
    const int w = static_cast<int>(page->MMWidth() * echelle), h = static_cast<int>(page->MMHeight() * echelle);
    TRect feuille = TRect::Bounds(interieur.Left + (interieur.Width() - w) / 2,
                                  interieur.Top + (interieur.Height() - h) / 2, w, h);
    // The printable area: the sheet less the non-printable margins at the same scale.
    TCibleRapport* cible = FRapport->CibleRapport();
    if (cible) {
      const TMarges& m = cible->Options().FMargesNonImprimable;
      // Millimetres times 100 match the unit of the scale: a margin of 5 mm at 0.00502 makes 2
      // pixels. The left and top values serve for the opposite sides as well.
      const int mx = static_cast<int>(m.EnMillimetres(m.Gauche(), true) * 100 * echelle);
      const int my = static_cast<int>(m.EnMillimetres(m.Haut(), false) * 100 * echelle);
      feuille = TRect{feuille.Left + mx, feuille.Top + my, feuille.Right - mx, feuille.Bottom - my};
    }
    imprimable = feuille;
    // The bitmap is shared by the cells and resized for the one being drawn, so nothing may count
    // on its content from one call to the next.
    FBitmapMiniature->SetSize(ACellule.Width(), ACellule.Height());
    TCanvas& b = FBitmapMiniature->Canvas();
    b.Brush().Style = bsSolid;
    b.Brush().Color = clWhite;
    b.FillRect(TRect{0, 0, ACellule.Width(), ACellule.Height()});
    b.StretchDraw(TRect{0, 0, imprimable.Width(), imprimable.Height()}, page);
    // Copying the printable rectangle alone cuts off what the page draws beyond it, which would
    // otherwise spill over the cell and its neighbours.
    ACanvas.CopyRect(imprimable, b, TRect{0, 0, imprimable.Width(), imprimable.Height()});
  }
  const bool courante = ALigne + 1 == FPageCourante;
  if (courante) {
    const int e = ScaleToScreenPPI(4);
    ACanvas.Pen().Style = psSolid;
    ACanvas.Pen().Color = CouleurSelection();
    ACanvas.Pen().Width = e;
    ACanvas.Brush().Style = bsClear;
    // The pen is centred on its line, so the rectangle is pushed out to keep the border off the
    // page: with e = 4 it lies 3 pixels outside.
    ACanvas.Rectangle(imprimable.Left - e / 2 - 1, imprimable.Top - e / 2 - 1, imprimable.Right + e / 2 + 1,
                      imprimable.Bottom + e / 2 + 1);
    ACanvas.Pen().Width = 1;
  }
  // The page number is written last, over the picture. The solid brush gives the current page's
  // number a coloured ground; the others are written without one.
  ACanvas.Brush().Style = courante ? bsSolid : bsClear;
  ACanvas.Brush().Color = courante ? CouleurSelection() : CouleurFondControle();
  ACanvas.Font().SetColor(courante ? CouleurTexteSelection() : CouleurTexte(true));
  ACanvas.TextOut(ACellule.Left + 2, ACellule.Top, IntToStr(ALigne + 1));
}

void TFicheApercuImp::Resize() {
  TNVSkinForm::Resize();
  // The client size set at the start of the constructor can already lead here, before the tools
  // exist.
  if (PaletteOutil == nullptr) return;
  DisposerOutils();
  // Redrawing at the unchanged zoom centres the image again or corrects its scroll position in the
  // new size. Before the first display there is no page to redraw.
  if (FRapport != nullptr && FPageCourante > 0) AfficherPageApercu(FPageCourante, false);
}

void TFicheApercuImp::DoClose(TCloseAction& AAction) {
  TNVSkinForm::DoClose(AAction);
  // Gives back the thumbnail's pixels at closing; the bitmap object itself lives as long as the
  // form, and DessinerMiniature sizes it again when needed.
  FBitmapMiniature->SetSize(0, 0);
  if (FRapport == nullptr) return;
  const TPrinterOrientation orientation = FRapport->Options().FOrientation;
  // Kept by orientation, under the same key that AvantAffichage reads, so portrait and landscape
  // reports each find their own last zoom.
  FRapport->Options().SetZoomApercu(orientation, static_cast<TypeZoom>(FZoom));
  EnregistrerPositionFiche(this, kCheminPositionApercu, NomOrientation(orientation));
}
