/*
 * Builds the assistance window in code and the title-bar button that opens it. The constructor
 * creates the controls, colours them, asks the provider for its actions, makes one tile or footer
 * control for each visible action, and only then fits the heights to the content. Tiles and links
 * hold plain pointers to actions that the window's own lists keep alive, and a click on one
 * executes its action. The same height step runs again after a change of screen resolution.
 */
#include "assistance/window/FicheAssistance.h"

#include <algorithm>
#include <memory>

#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/panels/NVGridPanel.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "controls/zones/NVDrawingZone.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/images/NVPNGImage.h"
#include "drawing/painting/NVDrawText.h"
#include "drawing/painting/NVDrawTypes.h"
#include "drawing/skin/I_GestionSkin.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/Image.h"

using namespace forms;

namespace {

// Design sizes of the window's resource (96 PPI).
constexpr int kLargeurFiche = 860;
constexpr int kHauteurEntete = 64;
constexpr int kHauteurSectionTuiles = 172;
constexpr int kHauteurSectionServices = 120;
constexpr int kHauteurTitreSection = 36;
constexpr int kTailleBoutonFermer = 24;
// A tile's margins: left, top, right, bottom.
constexpr int kMargeTuileGauche = 8;
constexpr int kMargeTuileHaut = 0;
constexpr int kMargeTuileDroite = 8;
constexpr int kMargeTuileBas = 6;
// Serves both as the number of questions shown and as the number of question tiles in a row, so
// the questions fit on one row.
constexpr int kMaxQuestions = 5;
// The grey of the colour set when no skin service is given.
constexpr TColor kCouleurMoyenParDefaut = 0x8C7F7A;

// Reads the skin's current colour set at each call; nothing is cached here.
TColor CouleurMoyen(IGestionSkin* AGestionSkin) {
  return AGestionSkin ? AGestionSkin->GetJeuCouleursCourant().CouleurMoyen : kCouleurMoyenParDefaut;
}

// A panel that keeps the colour it is given, in any theme.
void CouleurFixe(TControl* AControl, TColor AColor) {
  // Both steps are needed: the theme must stop painting the client area, and the parent's
  // background must not show through, or the colour set last would not be seen.
  TStyleElements e = AControl->StyleElements();
  e.Exclude(seClient);
  AControl->SetStyleElements(e);
  AControl->SetControlStyle(AControl->ControlStyle() - TControlStyle{csParentBackground});
  AControl->SetColor(AColor);
}

}  // namespace

// Keeps the last questions of the list: with 8 the first index is 3, so 3 to 7 are shown; with 5
// or fewer it starts at 0.
size_t PremiereQuestionAffichee(size_t ANbQuestions) {
  return ANbQuestions > kMaxQuestions ? ANbQuestions - kMaxQuestions : 0;
}

// Exactly seven answers share one row; 8 would wrap as 6 and 2.
int TuilesParLigneReponses(size_t ANbReponses) { return ANbReponses == 7 ? 7 : 6; }

int LargeurTuileAssistance(int ALargeurClient, int ANbParLigne, int AMargeGauche, int AMargeDroite) {
  if (ANbParLigne <= 0) return 0;
  // Takes the margins of the whole row off first, and one more pixel so that a row never fills the
  // panel exactly and wraps. For a width of 836, 6 tiles and margins of 8 and 8: (836 - 96 - 1) /
  // 6 = 123, and 6 tiles of 123 + 16 take 834.
  return (ALargeurClient - ANbParLigne * (AMargeGauche + AMargeDroite) - 1) / ANbParLigne;
}

// ---------------------------------------------------------------------------

void TFlatBoutonAssistance::Click() {
  TNVFlatBoutonImage::Click();
  // The action is null once the window's destructor has unbound the tile.
  if (FActionAssistance) FActionAssistance->Execute();
}

void TLabelLienAssistance::Click() {
  TNVLabel::Click();
  if (FActionAssistance) FActionAssistance->Execute();
}

// ---------------------------------------------------------------------------

TFicheAssistance::TFicheAssistance(TComponent* AOwner, IGestionSkin* AGestionSkin,
                                   IFournisseurActionsAssistance* AFournisseur)
    : TNVSkinForm(AOwner, 1), FGestionSkin(AGestionSkin) {
  // The controls are made by CreerControles rather than read from a form resource, so Loaded is
  // called by hand.
  Loaded();
  SetBorderStyle(bsNone);
  SetPosition(poScreenCenter);
  SetClientWidth(kLargeurFiche);
  // A provisional height, 64 + 344 + 120 + 60 = 588 at design size; AjusterHauteurs replaces it at
  // the end.
  SetClientHeight(kHauteurEntete + 2 * kHauteurSectionTuiles + kHauteurSectionServices + 60);
  // Everything below uses the control pointers this call sets, so it must stay ahead of them.
  CreerControles();

  // 2. The header's logo.
  if (AFournisseur) {
    try {
      FLogo = GetCachedImage(AFournisseur->GetNomLogo());
    } catch (const Exception&) {
      FLogo = nullptr;  // no image cache: the header shows its text alone
    }
  }

  // 3. The icon-font glyphs.
  // The sections keep their light grounds in the dark theme too: their
  // glyphs take the titles' colour rather than the theme's text colour.
  BtnClose->SetArdelFontCode(0xE98A, clWhite);
  ImgQuestions->SetCodeChar(0xF06A, kCouleurTitresAssistance);
  TypeInfoChar reponses = TypeInfoChar::CreateFull(0xE979, fsQuestion, taAlignTop, fcNone, efsNormal);
  reponses.FontColor = kCouleurTitresAssistance;
  ImgReponses->SetGlyph(reponses);
  ImgServices->SetCodeChar(0xF2BD, kCouleurTitresAssistance);

  // 4. The colours.
  CouleurFixe(FlowQuestions, CouleurMoyen(FGestionSkin.get()));
  CouleurFixe(FlowReponses, clWhite);
  CouleurFixe(FlowService, kCouleurFondServices);
  // The title panels and glyphs copy the colour of their section, so the three flow panels have to
  // be coloured first.
  CouleurFixe(PanelTitreQuestions, FlowQuestions->Color());
  CouleurFixe(PanelTitreReponses, FlowReponses->Color());
  CouleurFixe(PanelTitreService, FlowService->Color());
  ImgQuestions->SetColor(FlowQuestions->Color());
  ImgReponses->SetColor(FlowReponses->Color());
  ImgServices->SetColor(FlowService->Color());
  TStyleElements e = StyleElements();
  e.Exclude(seClient);
  SetStyleElements(e);
  SetColor(kCouleurFicheAssistance);
  // The header and the close button read the form's colour, which must therefore be set before
  // them.
  DZHeader->SetColor(Color());
  BtnClose->SetFaceColor(Color());
  CouleurFixe(PanelFooter, kCouleurFicheAssistance);

  // 5. The section titles.
  LblQuestions->SetCaption(LoadResString(FicheCPAssistance_RS_QuestionsTitle));
  LblReponses->SetCaption(LoadResString(FicheCPAssistance_RS_ReponsesTitle));
  LblServices->SetCaption(LoadResString(FicheCPAssistance_RS_ServicesTitle));
  for (TNVLabel* l : {LblQuestions, LblReponses, LblServices}) {
    l->Font().SetSize(12);
    l->Font().SetStyle(TFontStyles{fsBold});
    l->Font().SetColor(kCouleurTitresAssistance);
  }

  // 6. The provider's actions.
  if (AFournisseur) {
    // The lists are kept as members because tiles and links store only raw pointers to the actions
    // in them.
    FQuestions = AFournisseur->GetQuestions();
    FReponses = AFournisseur->GetReponses();
    FServices = AFournisseur->GetServices();
    FFooters = AFournisseur->GetFooters();
  }
  // Only the questions section disappears when it has no action; the other two keep their title.
  FlowQuestions->SetVisible(!FQuestions.empty());
  if (FlowQuestions->Visible()) {
    // With clNone as text colour, each question tile takes its action's own caption colour. At
    // design size the tile height is 172 - 2 * 36 = 100, which leaves room for the title above and
    // a margin below.
    const Section s{FlowQuestions, PanelTitreQuestions, kCouleurFaceTuileClaire, clNone, ftlBottom, fsRoundRect,
                    kMaxQuestions, FlowQuestions->Height() - 2 * PanelTitreQuestions->Height()};
    // The last five are chosen before visibility is looked at, so an invisible action among them
    // is not replaced by an older one.
    for (size_t i = PremiereQuestionAffichee(FQuestions.size()); i < FQuestions.size(); ++i)
      if (FQuestions[i]->Visibilite() != GVAA_Invisible) CreerTuile(s, FQuestions[i].get());
  }
  {
    const Section s{FlowReponses, PanelTitreReponses, CouleurMoyen(FGestionSkin.get()), clWhite, ftlBottom,
                    fsRoundRect, TuilesParLigneReponses(FReponses.size()),
                    FlowReponses->Height() - 2 * PanelTitreReponses->Height()};
    for (const auto& a : FReponses)
      if (a->Visibilite() != GVAA_Invisible) CreerTuile(s, a.get());
  }
  {
    // The canvas must have the form's font before the measure below, since a service tile is three
    // text lines high.
    Canvas().Font() = Font();
    const Section s{FlowService, PanelTitreService, kCouleurFaceTuileClaire, kCouleurTitresAssistance, ftlRight,
                    fsRounded, 3, 3 * Canvas().TextHeight(u"0")};
    for (const auto& a : FServices)
      if (a->Visibilite() != GVAA_Invisible) CreerTuile(s, a.get());
  }
  // The footer has to exist before the heights are adjusted, because its logo can change the
  // panel's height.
  CreerFooter();

  AjusterHauteurs();
}

// Fits the window from the inside out: the sections first, then the form, then the close button,
// whose place depends on the final size. It can be run again at any time after the controls exist.
void TFicheAssistance::AjusterHauteurs() {
  // 8. Each section as high as its content, then the window as high as its own.
  for (auto [flow, titre] : {std::pair{FlowQuestions, LblQuestions}, std::pair{FlowReponses, LblReponses},
                             std::pair{FlowService, LblServices}}) {
    if (!flow->Visible()) continue;
    // The tiles are laid out again before measuring, so that the content size reflects the current
    // row breaks.
    flow->Realign();
    // Half the title label's height is added as space under the last row.
    flow->SetHeight(CalculerTailleContenu(flow, false).cy + titre->Height() / 2);
  }
  SetClientHeight(CalculerTailleContenu(this, false).cy);

  // 9. The close button near the top-right corner.
  BtnClose->SetBounds(Width() - 2 * BtnClose->Width(), BtnClose->Height(), BtnClose->Width(), BtnClose->Height());
  // The header drawn again now that the logo and the size are known.
  DZHeader->Invalidate();
}

void TFicheAssistance::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVSkinForm::ChangeScale(M, D, AIsDpiChange);
  // Scaling may happen before the controls are built. BtnClose is the last one CreerControles
  // makes, so once it is set the others exist too.
  if (AIsDpiChange && BtnClose) AjusterHauteurs();
}

TFicheAssistance::~TFicheAssistance() {
  // The actions go before the tiles and links that point at them (components
  // of the window): unbind them first.
  for (int i = 0; i < ComponentCount(); ++i) {
    // The window is the direct owner of each tile and link, whichever panel is its parent, so one
    // pass over its components reaches the sections and the footer alike.
    if (auto* b = dynamic_cast<TFlatBoutonAssistance*>(Components(i))) b->FActionAssistance = nullptr;
    if (auto* l = dynamic_cast<TLabelLienAssistance*>(Components(i))) l->FActionAssistance = nullptr;
  }
}

void TFicheAssistance::CreerControles() {
  DZHeader = new TNVDrawingZone(this);
  DZHeader->OnCustomDraw = TNVCustomDrawEvent(this, &TFicheAssistance::DZHeaderCustomDraw);
  DZHeader->OnMouseDown = TMouseEvent(this, &TFicheAssistance::DZHeaderMouseDown);
  DZHeader->SetParent(this);
  DZHeader->SetTop(0);
  DZHeader->SetHeight(kHauteurEntete);
  DZHeader->SetAlign(alTop);

  // Panels aligned to the top stack by their Top, so each receives the sum of the heights above
  // it: 64, 236 and 408, then 528 for the footer.
  CreerSection(FlowQuestions, PanelTitreQuestions, ImgQuestions, LblQuestions, kHauteurEntete, kHauteurSectionTuiles);
  CreerSection(FlowReponses, PanelTitreReponses, ImgReponses, LblReponses, kHauteurEntete + kHauteurSectionTuiles,
               kHauteurSectionTuiles);
  CreerSection(FlowService, PanelTitreService, ImgServices, LblServices, kHauteurEntete + 2 * kHauteurSectionTuiles,
               kHauteurSectionServices);

  PanelFooter = new TNVSkinPanel(this);
  PanelFooter->SetParent(this);
  PanelFooter->SetTop(kHauteurEntete + 2 * kHauteurSectionTuiles + kHauteurSectionServices);
  // Kept only when the footer logo cannot be loaded; otherwise CreerFooter derives the height from
  // the logo.
  PanelFooter->SetHeight(48);
  PanelFooter->SetAlign(alTop);
  PanelFooter->Padding().SetBounds(12, 8, 12, 8);
  ImgFooter = new TImage(this);
  ImgFooter->SetParent(PanelFooter);
  ImgFooter->SetAlign(alLeft);
  ImgFooter->SetCenter(true);

  // Has no alignment, so that it can float over the header; AjusterHauteurs gives it its real
  // position.
  BtnClose = new TNVFlatBoutonImage(this);
  BtnClose->SetParent(this);
  BtnClose->SetAutosize(false);
  BtnClose->SetBounds(0, 0, kTailleBoutonFermer, kTailleBoutonFermer);
  BtnClose->SetTabStop(false);
  BtnClose->OnClick = TNotifyEvent(this, &TFicheAssistance::BtnCloseClick);
}

// Creates a section and hands its four controls back through the reference parameters, which are
// the window's fields. The window owns them; the flow panel is only the parent of the title, and
// the title that of the glyph and label.
void TFicheAssistance::CreerSection(TNVFlowPanel*& AFlow, TNVSkinPanel*& ATitre, TNVArdelFontImage*& AImage,
                                    TNVLabel*& ALabel, int ATop, int AHauteur) {
  AFlow = new TNVFlowPanel(this);
  AFlow->SetParent(this);
  AFlow->SetTop(ATop);
  AFlow->SetHeight(AHauteur);
  AFlow->SetAlign(alTop);
  AFlow->SetBevelOuter(bvNone);
  AFlow->Padding().SetBounds(12, 0, 12, 0);
  ATitre = new TNVSkinPanel(this);
  ATitre->SetParent(AFlow);
  // As wide as the room between the two paddings of 12, 860 - 24 = 836, so the title fills the
  // first row and the tiles start on the next.
  ATitre->SetBounds(0, 0, kLargeurFiche - 24, kHauteurTitreSection);
  AImage = new TNVArdelFontImage(this);
  AImage->SetParent(ATitre);
  AImage->SetBounds(0, 0, 30, kHauteurTitreSection);
  AImage->SetAlign(alLeft);
  ALabel = new TNVLabel(this);
  ALabel->SetParent(ATitre);
  ALabel->SetAlignWithMargins(true);
  ALabel->Margins().SetBounds(6, 0, 0, 0);
  ALabel->SetAlign(alClient);
  ALabel->SetLayout(tlCenter);
  ALabel->SetAutoSize(false);
}

// Makes one tile from the settings of its section and the texts and image of its action. The
// window owns the result, so the caller must not delete it.
TFlatBoutonAssistance* TFicheAssistance::CreerTuile(const Section& ASection, TActionAssistance* AAction) {
  auto* b = new TFlatBoutonAssistance(this);
  b->FActionAssistance = AAction;
  b->SetParent(ASection.Flow);
  b->SetAlignWithMargins(true);
  b->Margins().SetBounds(kMargeTuileGauche, kMargeTuileHaut, kMargeTuileDroite, kMargeTuileBas);
  if (AAction->ImgAssistance()) b->SetImage(AAction->ImgAssistance());
  // Automatic sizing must be off, or the width and height computed at the end would not hold.
  b->SetAutosize(false);
  b->SetCaption(AAction->Caption());
  b->SetCaptionLineCount(2);
  b->SetCaptionLayout(ASection.Disposition);
  b->SetTabStop(false);
  b->SetFaceColor(ASection.Face);
  // clNone is a marker here, not a colour to paint: it hands the choice to the action.
  b->Font().SetColor(ASection.Texte == clNone ? AAction->CaptionClr() : ASection.Texte);
  b->Font().SetSize(10);
  b->Font().SetStyle(TFontStyles{fsBold});
  b->SetFaceStyle(ASection.Style);
  b->SetDrawButtonFace(true);
  b->SetEnabled(true);
  // The paddings are taken off because the tiles share only the space between them; the tile
  // margins are taken off inside the function.
  b->SetWidth(LargeurTuileAssistance(ASection.Flow->ClientWidth() - ASection.Flow->Padding().Left() -
                                         ASection.Flow->Padding().Right(),
                                     ASection.ParLigne, kMargeTuileGauche, kMargeTuileDroite));
  b->SetHeight(ASection.Hauteur);
  return b;
}

// Makes a footer control for each action that is not invisible, orders them, then sizes the panel
// on the logo. A missing logo is not an error: the panel keeps its height and shows no picture.
void TFicheAssistance::CreerFooter() {
  std::vector<TControl*> boutons, liens;
  for (const auto& a : FFooters) {
    const TypeGenreVisibiliteActionAssistance v = a->Visibilite();
    if (v == GVAA_Invisible) continue;
    if (a->CtrlFooter() == TActionFooter::cfFlat) {
      auto* b = new TFlatBoutonAssistance(this);
      b->FActionAssistance = a.get();
      b->SetParent(PanelFooter);
      b->SetAlign(alRight);
      b->SetAlignWithMargins(true);
      b->Margins().SetBounds(3, 0, 0, 0);
      if (a->ImgAssistance()) b->SetImage(a->ImgAssistance());
      // This button carries no caption, so the action's text is given as a hint instead.
      b->SetHint(a->Caption());
      b->SetShowHint(true);
      b->SetDrawButtonFace(false);
      b->SetTabStop(false);
      // A disabled action still takes its place in the footer, greyed and without effect on a
      // click.
      b->SetEnabled(v != GVAA_VisibleDisabled);
      boutons.push_back(b);
    } else {
      auto* l = new TLabelLienAssistance(this);
      l->FActionAssistance = a.get();
      l->SetParent(PanelFooter);
      l->SetAlign(alRight);
      l->SetAlignWithMargins(true);
      l->Margins().SetBounds(3, 0, 3, 0);
      l->SetLblStyle(lHyperText);
      l->SetLayout(tlCenter);
      l->Font().SetColor(clWhite);
      l->Font().SetSize(9);
      l->SetCaption(a->Caption());
      l->SetEnabled(v != GVAA_VisibleDisabled);
      liens.push_back(l);
    }
  }
  // Images go ahead of text links in the ordered list, and each group keeps the provider's order.
  std::vector<TControl*> ordre = boutons;
  ordre.insert(ordre.end(), liens.begin(), liens.end());
  if (!ordre.empty()) OrdonnerControlesAlignes(ordre);

  // 7. The maker's logo.
  TGraphic* logo = nullptr;
  try {
    logo = GetCachedImage(kNomLogoFooterAssistance);
  } catch (const Exception&) {
    logo = nullptr;
  }
  if (logo) {
    ImgFooter->Picture().SetGraphic(logo);
    ImgFooter->SetWidth(logo->Width());
    // The panel takes the logo's height plus its paddings: at design size a logo 40 high gives 40
    // + 8 + 8 = 56.
    PanelFooter->SetHeight(logo->Height() + PanelFooter->Padding().Top() + PanelFooter->Padding().Bottom());
  }
}

// The section's title panel is also a child of the flow panel; the cast leaves it out. A null
// section gives an empty list.
std::vector<TFlatBoutonAssistance*> TFicheAssistance::Tuiles(TNVFlowPanel* ASection) const {
  std::vector<TFlatBoutonAssistance*> r;
  if (!ASection) return r;
  for (int i = 0; i < ASection->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TFlatBoutonAssistance*>(ASection->Controls(i))) r.push_back(b);
  return r;
}

std::vector<TControl*> TFicheAssistance::ControlesFooter() const {
  std::vector<TControl*> r;
  for (int i = 0; i < PanelFooter->ControlCount(); ++i) {
    TControl* c = PanelFooter->Controls(i);
    if (dynamic_cast<TFlatBoutonAssistance*>(c) || dynamic_cast<TLabelLienAssistance*>(c)) r.push_back(c);
  }
  // Sorted by position from right to left, whatever order the controls were created in.
  std::sort(r.begin(), r.end(), [](TControl* a, TControl* b) { return a->Left() > b->Left(); });
  return r;
}

// Counts on the actual layout, not on the requested number: the tiles whose top equals that of the
// first one. Gives 0 for a section without tiles.
int TFicheAssistance::TuilesParLigne(TNVFlowPanel* ASection) const {
  const auto tuiles = Tuiles(ASection);
  if (tuiles.empty()) return 0;
  int n = 0;
  for (TFlatBoutonAssistance* t : tuiles)
    if (t->Top() == tuiles.front()->Top()) ++n;
  return n;
}

void TFicheAssistance::Paint() {
  TNVSkinForm::Paint();
  TCanvas& c = Canvas();
  // With a clear brush the rectangle draws only its one-pixel outline and leaves the painted
  // content alone.
  c.Brush().Style = bsClear;
  c.Pen().Style = psSolid;
  c.Pen().Color = CouleurBordure();
  c.Pen().Width = 1;
  c.Rectangle(ClientRect());
}

void TFicheAssistance::DZHeaderCustomDraw(TNVDrawingZone* ASender, TCanvas& ACanvas, TDrawContexts /*AContexts*/) {
  const TRect zone{0, 0, ASender->Width(), ASender->Height()};
  ACanvas.Brush().Style = bsSolid;
  ACanvas.Brush().Color = Color();
  ACanvas.FillRect(zone);
  ACanvas.Font().SetName(u"Arial");
  ACanvas.Font().SetColor(clWhite);
  // The resolution is set before the size, so that the 16 points are converted to pixels for the
  // screen the window is on.
  ACanvas.Font().SetPixelsPerInch(CurrentPPI());
  ACanvas.Font().SetSize(16);
  ACanvas.Font().SetStyle(TFontStyles{fsBold});
  ACanvas.Brush().Style = bsClear;
  const int w = ACanvas.TextWidth(u"0");
  const int largeurLogo = FLogo ? FLogo->Width() : 0;
  // Keeps room for the logo and two digit widths of spacing: with a zone of 860, a logo of 120 and
  // a digit of 12, the text must end by 716.
  const TRect texte{zone.Left, zone.Top, zone.Right - (largeurLogo + 2 * w), zone.Bottom};
  const TRect ecrit = DrawTextFitted(ACanvas, texte, LoadResString(FicheCPAssistance_RS_Bienvenue), 2,
                                     TTextDrawOptions{tdoSingleLine}, clNone);
  // Starts one digit width after the text as it was really drawn, so the logo follows a short text
  // instead of staying at the far right.
  if (FLogo) DrawGraphicInRect(ACanvas, TRect{ecrit.Right + w, zone.Top, zone.Right, zone.Bottom}, FLogo, 2, 2);
}

// The window has no border and so no title bar to drag; pressing the mouse on the header moves it
// instead.
void TFicheAssistance::DZHeaderMouseDown(TObject* /*ASender*/, TMouseButton AButton, TShiftState /*AShift*/,
                                         int /*X*/, int /*Y*/) {
  DeplacerAvecSouris(AButton);
}

void TFicheAssistance::BtnCloseClick(TObject* /*ASender*/) { Close(); }

// ---------------------------------------------------------------------------

namespace {

// Without a skin service only the two colours the button's constructor reads are filled in.
TJeuxCouleurs JeuCourant(IGestionSkin* AGestionSkin) {
  if (AGestionSkin) return AGestionSkin->GetJeuCouleursCourant();
  TJeuxCouleurs j;
  j.CouleurMoyen = kCouleurMoyenParDefaut;
  j.CouleurSombre = kCouleurFicheAssistance;
  return j;
}

}  // namespace

// The base class is built before the members, which is why its colours come from the AGestionSkin
// parameter and not from FGestionSkin.
TBoutonAssistance::TBoutonAssistance(TNVPanelTitre* APanelTitre, IGestionSkin* AGestionSkin,
                                     IFournisseurActionsAssistance* AFournisseur)
    : TBoutonSansImageEcranPrincipaux(APanelTitre, LoadResString(TuningBoutonAssistance2022_RS_Assistance),
                                      JeuCourant(AGestionSkin).CouleurSombre, JeuCourant(AGestionSkin).CouleurMoyen,
                                      JeuCourant(AGestionSkin).CouleurSombre),
      FGestionSkin(AGestionSkin),
      FFournisseur(AFournisseur) {
  SetName(u"BtnAssistanceAdminConnexionSrvEcranPri");
  if (APanelTitre) APanelTitre->AjouterControle(this, TNVCustomPanelTitre::kZoneDroite, 5);
}

void TBoutonAssistance::SetParent(TWinControl* AParent) {
  TBoutonSansImageEcranPrincipaux::SetParent(AParent);
  // Follows the height of the new parent less 4 pixels, so 40 gives 36; a null parent, on removal,
  // leaves the height as it is.
  if (AParent) SetHeight(AParent->Height() - 4);
}

void TBoutonAssistance::Click() {
  TBoutonSansImageEcranPrincipaux::Click();
  if (!FFournisseur) return;
  // A new window is built at each click, so the provider's actions are asked for again. The main
  // form is its owner, but the unique_ptr destroys it as soon as the modal display ends.
  auto fiche = std::make_unique<TFicheAssistance>(forms::Application()->MainForm(), FGestionSkin.get(),
                                                  FFournisseur.get());
  fiche->ShowModal();
}
