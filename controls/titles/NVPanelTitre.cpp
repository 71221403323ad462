/*
 * Lays out and paints a title band: standard buttons on the right, then an expand button, a glyph,
 * a caption and three zones of added controls in the space left. Changes go through
 * DemanderDisposition, which sets a flag; the next Paint sees it, or finds a changed width or
 * visibility through VerifierDisposition, and calls Disposer. Each zone control has a TCtrlRef
 * that remembers the width it wants and the width and visibility of the last layout. Disposer
 * needs a parent and a window handle, and until it has them the request stays pending.
 */
#include "controls/titles/NVPanelTitre.h"

#include <algorithm>

#include "controls/forms/I_MonsieurFiche.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLUtils.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawText.h"
#include "platform/core/Format.h"
#include "platform/forms/StdCtrls.h"

using namespace forms;

namespace {

constexpr TColor kCouleurSeparateurTitre = 0xC5C5C5;
constexpr TColor kCouleurTitreSkinDefaut = 0x00D7FF;
constexpr int kEspaceSeparateur = 8;

// SetBouton passes glyphe as the normal image and glypheBas as the pressed one. bascule makes the
// button a toggle.
struct DefinitionBoutonTitre {
  TypeCodeChar glyphe;
  TypeCodeChar glypheBas;
  TypeArdelFontSuperposition superposition;
  bool bascule;
};

// Indexed by the button's number (1 to 9).
constexpr DefinitionBoutonTitre kBoutonsTitre[10] = {
    {0, 0, fsNone, false},          {0xE9D0, 0, fsAjouter, true}, {0xE9DA, 0, fsNone, true},
    {0xF2BC, 0, fsNone, true},      {0xF040, 0, fsEtoile, true},  {0xF128, 0, fsNone, false},
    {0xF08D, 0, fsNone, true},      {0xF2D0, 0xF2D2, fsNone, true}, {0xF013, 0, fsNone, false},
    {0xE98A, 0, fsNone, false},
};

String HintBoutonTitre(int numero) {
  switch (numero) {
    case TNVCustomPanelTitre::kBoutonPhoto: return LoadResString(SPanelTitreHintPhoto);
    case TNVCustomPanelTitre::kBoutonContact: return LoadResString(SPanelTitreHintContact);
    case TNVCustomPanelTitre::kBoutonAide: return LoadResString(SPanelTitreHintAide);
    case TNVCustomPanelTitre::kBoutonConfiguration: return LoadResString(SPanelTitreHintConfiguration);
    default: return {};
  }
}

}  // namespace

// Without skin data, TT_SecondaireSkin gets the default colour in dark and light mode alike. The
// return after the switch serves values outside the enumeration.
TColor CouleurNiveauTitre(TypeTitre ANiveau, TNVSkinData* ASkinData) {
  const bool sombre = ModeSombreActif();
  switch (ANiveau) {
    case TT_Principal: return sombre ? TColor{0x4B4B4B} : TColor{0xDCDBD9};
    case TT_SecondaireSkin:
      if (!ASkinData) return kCouleurTitreSkinDefaut;
      return static_cast<TColor>(sombre ? ASkinData->JeuxCouleurs.CouleurFoncee : ASkinData->JeuxCouleurs.CouleurClaire);
    case TT_PiedDePage: return sombre ? clGray : TColor{0xE2E2E2};
    case TT_Secondaire:
    case TT_CommandesApplication: return CouleurFondControle();
  }
  return CouleurFondControle();
}

// ---------------------------------------------------------------------------
// TTitleSep

TTitleSep::TTitleSep(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 1, 1, 20); }

void TTitleSep::Paint() {
  TCanvas& c = Canvas();
  c.Brush().Color = kCouleurSeparateurTitre;
  c.Brush().Style = bsSolid;
  c.FillRect(ClientRect());
}

// ---------------------------------------------------------------------------
// TCtrlRef

int TNVCustomPanelTitre::TCtrlRef::CtrlSpace() const {
  // The control's own space holds unless the nearest visible control before it in the list is a
  // separator. With a separator of space 8 in front, a control of space 3 gets 8, then scaled. In
  // the right zone, which is filled from the edge inwards, "before" means further right.
  int espace = FCtrlRefSpace;
  if (FCtrlsList) {
    const auto& liste = *FCtrlsList;
    auto it = std::find_if(liste.begin(), liste.end(), [this](const auto& r) { return r.get() == this; });
    // The first visible control before this one decides: after a separator, the separator's space.
    while (it != liste.begin()) {
      --it;
      if (!(*it)->FCtrl->Visible()) continue;
      if ((*it)->TitleSep) espace = (*it)->FCtrlRefSpace;
      break;
    }
  }
  return ScaleByPPI(espace, FCtrl->CurrentPPI());
}

// ---------------------------------------------------------------------------
// TNVCustomPanelTitre

TNVCustomPanelTitre::TNVCustomPanelTitre(TComponent* AOwner) : TNVCustomSkinPanel(AOwner) {
  InitBoldFont(&Font(), clWindowText);
  SetParentColor(false);
  FEspacement = ScaleByPPI(5, CurrentPPI());
  SetAutoSize(false);
  FStyleTexte = TFontStyles{fsBold};
  SetShowCaption(false);
  SetShowHint(true);
  // Comes last because it sets the colour, font style and height from the level, replacing the
  // values given above.
  SetNiveauTitre(TT_Principal);
}

TNVCustomPanelTitre::~TNVCustomPanelTitre() {
  // Marks the component as being destroyed first, so that notifications arriving from here on no
  // longer ask for a layout.
  Destroying();
  FControlesGauche.clear();
  FControlesDroite.clear();
  FControlesCentre.clear();
}

bool TNVCustomPanelTitre::EnFonctionnement() const {
  return !(ComponentState() & (csDestroying | csLoading));
}

void TNVCustomPanelTitre::SetNiveauTitre(TypeTitre AValeur) {
  FNiveauTitre = AValeur;
  AppliquerNiveau();
}

void TNVCustomPanelTitre::AppliquerNiveau() {
  SetColor(CouleurNiveauTitre(FNiveauTitre, GetNVSkinData()));
  Font().SetColor(CouleurTexte(true));
  Font().SetStyle(FNiveauTitre == TT_PiedDePage ? TFontStyles{} : TFontStyles{fsBold});
  // The level overwrites the caption's style and colour, so SetStyleTexte and SetCouleurTexte must
  // be called after SetNiveauTitre to have a lasting effect.
  FStyleTexte = Font().Style();
  FCouleurTexte = Font().Color();
  CalculerHauteur();
  DemanderDisposition();
}

void TNVCustomPanelTitre::SurSkinDataAttache(TNVSkinData* ASkinData) {
  if (FNiveauTitre == TT_SecondaireSkin) SetColor(CouleurNiveauTitre(FNiveauTitre, ASkinData));
  TNVCustomSkinPanel::SurSkinDataAttache(ASkinData);
}

void TNVCustomPanelTitre::CalculerHauteur() {
  const int ppi = CurrentPPI();
  // At the unscaled size this is 22, or 26 for TT_Principal.
  FHauteur = ScaleByPPI(22, ppi) + (FNiveauTitre == TT_Principal ? ScaleByPPI(4, ppi) : 0);
  SetBounds(Left(), Top(), Width(), FHauteur);
}

bool TNVCustomPanelTitre::CanResize(int& ANewWidth, int& ANewHeight) {
  // The computed height replaces the requested one, so the band cannot be stretched vertically.
  // TT_CommandesApplication is free to change height, and so is a band whose height has not been
  // computed yet.
  if (FHauteur > 0 && FNiveauTitre != TT_CommandesApplication) ANewHeight = FHauteur;
  return TNVCustomSkinPanel::CanResize(ANewWidth, ANewHeight);
}

void TNVCustomPanelTitre::BoundsChanged(bool ASizeChanged) {
  TNVCustomSkinPanel::BoundsChanged(ASizeChanged);
  if (ASizeChanged) DemanderDisposition();
}

void TNVCustomPanelTitre::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVCustomSkinPanel::ChangeScale(M, D, AIsDpiChange);
  // The spacing is computed again from 5 instead of being multiplied by M / D, so rounding does
  // not build up over several changes of scale.
  FEspacement = ScaleByPPI(5, CurrentPPI());
  CalculerHauteur();
  DemanderDisposition();
}

void TNVCustomPanelTitre::SetCaption(StringView ATexte) {
  FCaptionTitre = String(ATexte);
  DemanderDisposition();
}

// A caption equal to the component's name counts as not set: a band named "Panel1" with the
// caption "Panel1" shows no text.
bool TNVCustomPanelTitre::CaptionAffichee() const { return !FCaptionTitre.empty() && FCaptionTitre != Name(); }

void TNVCustomPanelTitre::SetCouleurTexte(TColor AColor) {
  FCouleurTexte = AColor;
  DemanderDisposition();
}

void TNVCustomPanelTitre::SetStyleTexte(TFontStyles AStyle) {
  FStyleTexte = AStyle;
  DemanderDisposition();
}

void TNVCustomPanelTitre::SetGlyphe(const TypeInfoChar& AGlyphe) {
  // The image is created at the first call and reused afterwards. It is a square as high as the
  // band; Disposer gives it its place.
  if (!FGlyphe) {
    FGlyphe = new TNVArdelFontImage(this);
    FGlyphe->SetGlyphSize(18);
    FGlyphe->SetParent(this);
  }
  FGlyphe->SetGlyph(AGlyphe);
  FGlyphe->SetBounds(0, 0, Height(), Height());
  DemanderDisposition();
}

void TNVCustomPanelTitre::DemanderDisposition() {
  FDispositionDemandee = true;
  // Before the first layout no repaint is asked for: the flag stays set and the first Paint that
  // can lay out will act on it.
  if (Visible() && Parent() && FDispositionFaite) Invalidate();
}

void TNVCustomPanelTitre::DisposerMaintenant() {
  // Disposer does nothing unless the flag is set. It may still return early for want of a parent
  // or handle, and OnCtrlPosUpdated is called even then.
  FDispositionDemandee = true;
  Disposer();
  if (OnCtrlPosUpdated) OnCtrlPosUpdated(this);
}

void TNVCustomPanelTitre::Notification(TComponent* AComponent, TOperation AOperation) {
  TNVCustomSkinPanel::Notification(AComponent, AOperation);
  if (AOperation != TOperation::opRemove) return;
  // Every pointer to the removed component is dropped here, as the next layout would otherwise use
  // a freed control.
  for (TListeCtrlRef* zone : {&FControlesGauche, &FControlesDroite, &FControlesCentre})
    std::erase_if(*zone, [AComponent](const auto& r) { return r->FCtrl == AComponent; });
  for (TNVBoutonTitre*& b : FBoutons)
    if (b == AComponent) b = nullptr;
  if (FGlyphe == AComponent) FGlyphe = nullptr;
  if (FBoutonDeploiement == AComponent) FBoutonDeploiement = nullptr;
  if (!(ComponentState() & csDestroying)) DemanderDisposition();
}

// ---- Standard buttons

bool TNVCustomPanelTitre::Bouton(int ANumero) const { return BoutonStandard(ANumero) != nullptr; }

TNVBoutonTitre* TNVCustomPanelTitre::BoutonStandard(int ANumero) const {
  if (ANumero < 1 || ANumero > 9) return nullptr;
  return FBoutons[static_cast<size_t>(ANumero)];
}

void TNVCustomPanelTitre::SetBouton(int ANumero, bool AValeur) {
  if (ANumero < 1 || ANumero > 9) return;
  TNVBoutonTitre*& b = FBoutons[static_cast<size_t>(ANumero)];
  if (AValeur && !b) {
    const DefinitionBoutonTitre& d = kBoutonsTitre[ANumero];
    b = new TNVBoutonTitre(this);
    b->SetParent(this);
    b->SetShowHint(true);
    b->SetTabStop(false);
    const TypeInfoChar normal = TypeInfoChar::CreateFull(d.glyphe, d.superposition, taAlignTop, fcNone, efsNormal);
    const TypeInfoChar bas = TypeInfoChar::CreateFull(d.glypheBas, d.superposition, taAlignTop, fcNone, efsNormal);
    b->SetArdelFontInfos(normal, bas);
    b->SetHint(HintBoutonTitre(ANumero));
    if (d.bascule) {
      // Each toggle has its own number as group, so pressing one does not release another.
      // SetAllowAllUp lets the single button of a group come up again.
      b->SetGroupIndex(ANumero);
      b->SetAllowAllUp(true);
    }
    // The button starts pressed when AfficherCoursSelection is false, in step with the flip
    // ClicBouton makes at each click.
    if (ANumero == kBoutonBasculeCours) b->SetDownSilently(!AfficherCoursSelection);
    b->OnClick = TNotifyEvent(this, &TNVCustomPanelTitre::ClicBouton);
  } else if (!AValeur && b) {
    // The slot is emptied before the delete, so the notification that the deletion sends finds no
    // pointer to the dying button.
    TNVBoutonTitre* ancien = b;
    b = nullptr;
    delete ancien;
  }
  DemanderDisposition();
}

void TNVCustomPanelTitre::SetIdentifiantAide(const String& AIdentifiant) {
  FIdentifiantAide = AIdentifiant;
  if (ComponentState() & csDesigning) return;
  String titre;
  // When no sheet is found the identifier is kept but the buttons stay as they are: an existing
  // help button is not removed.
  if (!TitreFicheAide(FIdentifiantAide, titre)) return;
  SetBouton(kBoutonAide, true);
  // A sheet without a title keeps the button's own hint.
  if (!titre.empty()) SetHintBoutonStandard(kBoutonAide, titre);
}

void TNVCustomPanelTitre::SetHintBoutonStandard(int ANumero, StringView AHint) {
  if (TNVBoutonTitre* b = BoutonStandard(ANumero)) b->SetHint(AHint);
}

void TNVCustomPanelTitre::ClicBouton(TObject* ASender) {
  if (ComponentState() & csDesigning) return;
  int numero = 0;
  // One handler serves all the standard buttons, so the number is found by comparing the sender
  // with the slots. An unknown sender leaves 0 and nothing happens.
  for (int n = 1; n <= 9; ++n)
    if (FBoutons[static_cast<size_t>(n)] == ASender) numero = n;
  switch (numero) {
    case kBoutonBasculeCours:
      // Flipped before the event, so the handler reads the new state.
      AfficherCoursSelection = !AfficherCoursSelection;
      if (OnBasculeCoursClick) OnBasculeCoursClick(ASender);
      break;
    case kBoutonPhoto:
      if (OnPhotoClick) OnPhotoClick(ASender);
      break;
    case kBoutonContact:
      if (OnContactClick) OnContactClick(ASender);
      break;
    case kBoutonAssistant:
      if (OnAssistantClick) OnAssistantClick(ASender);
      break;
    case kBoutonAide:
      // The event is the fallback: it is raised when no sheet was shown for the identifier.
      if (AfficherFicheAide(FIdentifiantAide)) break;
      if (OnAideClick) OnAideClick(ASender);
      break;
    case kBoutonPunaise:
      if (OnPunaiseClick) OnPunaiseClick(ASender);
      break;
    case kBoutonPleinEcran:
      if (OnPleinEcranClick) OnPleinEcranClick(ASender);
      break;
    case kBoutonConfiguration:
      if (OnConfigurationClick) OnConfigurationClick(ASender);
      break;
    case kBoutonQuitter:
      if (OnQuitterClick) OnQuitterClick(ASender);
      break;
    default: break;
  }
}

// ---- Zones

const TNVCustomPanelTitre::TListeCtrlRef& TNVCustomPanelTitre::Zone(int AZone) const {
  switch (AZone) {
    case kZoneDroite: return FControlesDroite;
    case kZoneCentre: return FControlesCentre;
    default: return FControlesGauche;
  }
}

bool TNVCustomPanelTitre::ControleDansLaBande(TControl* ACtrl) const {
  for (TNVBoutonTitre* b : FBoutons)
    if (b && b == ACtrl) return true;
  for (const TListeCtrlRef* zone : {&FControlesGauche, &FControlesDroite, &FControlesCentre})
    for (const auto& r : *zone)
      if (r->FCtrl == ACtrl) return true;
  return false;
}

int TNVCustomPanelTitre::AjouterControle(TControl* ACtrl, int AZone, int ACtrlSpace) {
  // Gives -1 for a null control, an unknown zone or a control already in the band; a control
  // listed twice would be placed twice.
  if (!ACtrl || AZone < kZoneGauche || AZone > kZoneCentre || ControleDansLaBande(ACtrl)) return -1;
  TListeCtrlRef& zone = const_cast<TListeCtrlRef&>(Zone(AZone));
  // Alignment and anchors are neutralised because the parent would otherwise move the control away
  // from the place Disposer gives it.
  ACtrl->SetAlign(alNone);
  ACtrl->SetAnchors(TAnchors{akLeft, akTop});
  auto ref = std::make_unique<TCtrlRef>();
  ref->FCtrlRefSpace = ACtrlSpace;
  ref->FCtrlsList = &zone;
  ACtrl->SetParentFont(true);
  if (!dynamic_cast<TCustomEdit*>(ACtrl)) ACtrl->SetParentColor(true);
  if (auto* label = dynamic_cast<TCustomLabel*>(ACtrl)) label->SetTransparent(false);
  ACtrl->SetParent(this);
  // The control may belong to another owner; this makes its removal reach Notification.
  ACtrl->FreeNotification(this);
  // Read after the font and parent are set, since both can change the width. This is the width
  // Disposer returns to when there is room.
  ref->FDefaultWidth = ACtrl->Width();
  ref->FCtrl = ACtrl;
  ref->TitleSep = dynamic_cast<TTitleSep*>(ACtrl) != nullptr;
  zone.push_back(std::move(ref));
  DemanderDisposition();
  return static_cast<int>(zone.size()) - 1;
}

TTitleSep* TNVCustomPanelTitre::AjouterSeparateur(int AZone) {
  if (AZone < kZoneGauche || AZone > kZoneCentre) return nullptr;
  auto* sep = new TTitleSep(this);
  const int position = AjouterControle(sep, AZone, kEspaceSeparateur);
  // Positions restart in each zone: the zone joins the name where the position alone is taken.
  String nom = Format(u"Sep%d", position);
  if (FindComponent(nom)) nom = Format(u"Sep%d_%d", AZone, position);
  sep->SetName(nom);
  return sep;
}

// A separator stays visible when a visible control precedes it, another follows, and no kept
// separator stands between it and the preceding control. With A, sep, sep, B the first separator
// shows and the second hides; if B is hidden, both hide.
void TNVCustomPanelTitre::AjusterSeparateurs(TListeCtrlRef& AZone) {
  bool precedentVisible = false;
  bool dernierEstSeparateur = false;
  for (size_t i = 0; i < AZone.size(); ++i) {
    TCtrlRef& ref = *AZone[i];
    if (!ref.TitleSep) {
      if (ref.FCtrl->Visible()) {
        precedentVisible = true;
        dernierEstSeparateur = false;
      }
      continue;
    }
    bool suivantVisible = false;
    for (size_t j = i + 1; j < AZone.size() && !suivantVisible; ++j)
      suivantVisible = !AZone[j]->TitleSep && AZone[j]->FCtrl->Visible();
    const bool garder = precedentVisible && !dernierEstSeparateur && suivantVisible;
    if (ref.FCtrl->Visible() != garder) ref.FCtrl->SetVisible(garder);
    // Recorded at once so that VerifierDisposition does not take this change for one made from
    // outside.
    ref.FLastVisible = garder;
    if (garder) dernierEstSeparateur = true;
  }
}

// Catches what callers change directly on a control without going through the band, by comparing
// it with what the last layout recorded.
bool TNVCustomPanelTitre::VerifierDisposition() {
  if (FDispositionDemandee) return true;
  for (const TListeCtrlRef* zone : {&FControlesGauche, &FControlesDroite, &FControlesCentre})
    for (const auto& r : *zone) {
      if (r->FCtrl->Visible() && r->FCtrl->Width() != r->FLastWidth) return true;
      if (r->FCtrl->Visible() != r->FLastVisible) return true;
    }
  for (TNVBoutonTitre* b : FBoutons)
    if (b && b->Visible() != b->FVisibleDisposition) return true;
  return false;
}

void TNVCustomPanelTitre::Disposer() {
  if (!EnFonctionnement() || !Parent() || !HandleAllocated() || !FDispositionDemandee) return;
  FDispositionFaite = true;
  const int h = Height();
  // g and d are the left and right limits of the free space; each step below moves them towards
  // each other.
  int d = Width() - FEspacement;
  // 1. The standard buttons, from the right edge.
  for (int n = 9; n >= 1; --n) {
    TNVBoutonTitre* b = FBoutons[static_cast<size_t>(n)];
    if (!b) continue;
    b->FVisibleDisposition = b->Visible();
    if (!b->Visible()) continue;
    b->SetBounds(d - b->Width(), (h - b->Height()) / 2, b->Width(), b->Height());
    d = b->Left() - FEspacement;
  }
  // Takes back the spacing removed once too often. With a width of 300, a spacing of 5 and one
  // button 22 wide, the button lies at 273, d falls to 268 and returns to 273; without buttons d
  // returns to 300.
  d += FEspacement;
  // The margin of TT_Secondaire leaves room for the small square that Paint draws at FEspacement.
  int g = FNiveauTitre == TT_Secondaire ? 2 * FEspacement : 0;
  // 2. The expand button, then the glyph.
  if (FBoutonDeploiement) {
    g += FEspacement;
    FBoutonDeploiement->SetBounds(g, (h - FBoutonDeploiement->Height()) / 2, FBoutonDeploiement->Width(),
                                  FBoutonDeploiement->Height());
    g += FBoutonDeploiement->Width() + FEspacement;
    AppliquerDeploiement();
  }
  if (FGlyphe) {
    if (g == 0) g = FEspacement;
    FGlyphe->SetBounds(g, 0, h, h);
    g = FGlyphe->Left() + FGlyphe->Width();
  }
  // 3. What the zone controls want now.
  for (TListeCtrlRef* zone : {&FControlesGauche, &FControlesDroite})
    for (auto& r : *zone) {
      // A width that differs from the last one set here was chosen from outside and becomes the
      // wanted width. A control wanting 100 but shrunk to 50 still measures 50 at the next layout,
      // so its wanted 100 is kept and it can grow back.
      if (r->FCtrl->Visible() && r->FCtrl->Width() != r->FLastWidth) r->FDefaultWidth = r->FCtrl->Width();
      r->FLastVisible = r->FCtrl->Visible();
    }
  for (auto& r : FControlesCentre) r->FLastVisible = r->FCtrl->Visible();
  // Comes after the visibilities are recorded and before the widths are summed, since hiding a
  // separator changes the sum.
  AjusterSeparateurs(FControlesGauche);
  AjusterSeparateurs(FControlesDroite);
  AjusterSeparateurs(FControlesCentre);
  FZoneCaption = TRect{};

  const bool commandes = FNiveauTitre == TT_CommandesApplication;
  // A separator is two pixels shorter than the band, which leaves one pixel above and below once
  // centred.
  auto hauteurDe = [h](const TCtrlRef& r) { return r.TitleSep ? h - 2 : std::min(h, r.FCtrl->Height()); };
  if (g >= d && !commandes) {
    // No room at all: the zone controls vanish.
    for (TListeCtrlRef* zone : {&FControlesGauche, &FControlesDroite})
      for (auto& r : *zone)
        if (r->FCtrl->Visible()) {
          r->FCtrl->SetBounds(r->FCtrl->Left(), r->FCtrl->Top(), 0, r->FCtrl->Height());
          // Recording 0 keeps the next layout from taking the zero width for a wanted one.
          r->FLastWidth = 0;
        }
  } else if (g < d) {
    int w = 0;
    for (TListeCtrlRef* zone : {&FControlesGauche, &FControlesDroite})
      for (auto& r : *zone)
        if (r->FCtrl->Visible()) w += r->CtrlSpace() + r->FDefaultWidth;
    double ratio = 1.0;
    if (d - g < w && !commandes) {
      // With 120 free and 240 wanted, the ratio is 0.5 and w becomes 120. TT_CommandesApplication
      // keeps full widths even when they do not fit.
      ratio = static_cast<double>(d - g) / w;
      w = static_cast<int>(w * ratio);
    }
    // The caption yields to the controls: it gets a place when they fit at full width with room to
    // spare. Otherwise FZoneCaption stays empty, and Paint draws no text.
    if (ratio == 1.0 && w < d - g && CaptionAffichee()) {
      if (g == 0 || (FGlyphe && FGlyphe->Width() > 0)) g += FEspacement;
      TFont police;
      police.Assign(Font());
      police.SetStyle(FStyleTexte);
      const int mesure = TextExtentAtPPI(&police, FCaptionTitre, CurrentPPI()).cx;
      // The text gets what the controls leave: with 190 between g and d and w at 150, a text of 65
      // is cut to 40.
      const int m = std::clamp(mesure, 0, std::max(0, d - g - w));
      FZoneCaption = TRect{g, 0, g + m, h};
      g = FZoneCaption.Right;
    }
    auto largeurDe = [ratio](const TCtrlRef& r) {
      // Image buttons keep their full width even when the other controls shrink.
      if (dynamic_cast<TNVFlatBoutonImage*>(r.FCtrl)) return r.FDefaultWidth;
      return static_cast<int>(r.FDefaultWidth * ratio);
    };
    for (auto& r : FControlesGauche) {
      if (!r->FCtrl->Visible()) continue;
      const int lw = largeurDe(*r), lh = hauteurDe(*r);
      r->FCtrl->SetBounds(g + r->CtrlSpace(), std::max(0, (h - lh) / 2), lw, lh);
      // The width is read back from the control because it may not have accepted the one asked
      // for; recording lw could look like an outside change at each paint.
      r->FLastWidth = r->FCtrl->Width();
      g = r->FCtrl->Left() + r->FCtrl->Width();
    }
    for (auto& r : FControlesDroite) {
      if (!r->FCtrl->Visible()) continue;
      const int lw = largeurDe(*r), lh = hauteurDe(*r);
      // The limit g stops the right zone from covering what has been placed on the left.
      d = std::max(g, d - lw - r->CtrlSpace());
      r->FCtrl->SetBounds(d, std::max(0, (h - lh) / 2), lw, lh);
      r->FLastWidth = r->FCtrl->Width();
      d = r->FCtrl->Left();
    }
    int visibles = 0, s = 0;
    for (auto& r : FControlesCentre) {
      s += 2 * r->CtrlSpace();
      if (r->FCtrl->Visible()) ++visibles;
    }
    if (d - g > 0 && visibles > 0) {
      // The visible centre controls share the space equally. With 200 free and two controls of
      // scaled space 5, s is 20 and each gets 90: the first runs from 5 to 95 past g, the second
      // from 105 to 195.
      const int lw = (d - g - s) / visibles;
      for (auto& r : FControlesCentre) {
        if (!r->FCtrl->Visible()) continue;
        const int lh = hauteurDe(*r);
        r->FCtrl->SetBounds(g + r->CtrlSpace(), std::max(0, (h - lh) / 2), lw, lh);
        r->FLastWidth = r->FCtrl->Width();
        g = r->FCtrl->Left() + r->FCtrl->Width() + r->CtrlSpace();
      }
    }
  }
  // 4. The tab order: left, centre, right from the outside in, then the standard buttons.
  int ordre = 0;
  auto prendre = [&ordre](TControl* c) {
    auto* w = dynamic_cast<TWinControl*>(c);
    // A hidden, zero-width or handle-less control takes no number, so the order has no gaps.
    if (w && w->Visible() && w->Width() > 0 && w->HandleAllocated()) w->SetTabOrder(ordre++);
  };
  for (auto& r : FControlesGauche) prendre(r->FCtrl);
  for (auto& r : FControlesCentre) prendre(r->FCtrl);
  for (auto it = FControlesDroite.rbegin(); it != FControlesDroite.rend(); ++it) prendre((*it)->FCtrl);
  for (int n = 1; n <= 9; ++n)
    if (FBoutons[static_cast<size_t>(n)]) prendre(FBoutons[static_cast<size_t>(n)]);
  // Cleared at the end, so requests caused by the moves and visibility changes above do not start
  // another layout.
  FDispositionDemandee = false;
}

// Adds up the width for everything to fit, with the wanted widths or the current ones according to
// AParDefaut. Before a layout is possible it returns the present width. It can also show or hide
// separators, so that the useless ones are not counted.
int TNVCustomPanelTitre::LargeurNecessaire(bool AParDefaut) {
  if (!EnFonctionnement() || !Parent() || !HandleAllocated()) return Width();
  int l = FEspacement;
  for (TNVBoutonTitre* b : FBoutons)
    if (b && b->Visible()) l += b->Width() + FEspacement;
  if (FNiveauTitre == TT_Secondaire) l += 2 * FEspacement;
  if (FBoutonDeploiement) l += FBoutonDeploiement->Width() + FEspacement;
  if (FGlyphe) l += FEspacement + FGlyphe->Width();
  for (TListeCtrlRef* zone : {&FControlesGauche, &FControlesDroite, &FControlesCentre}) {
    AjusterSeparateurs(*zone);
    for (auto& r : *zone)
      if (r->FCtrl->Visible()) l += r->CtrlSpace() + (AParDefaut ? r->FDefaultWidth : r->FCtrl->Width());
  }
  if (CaptionAffichee()) {
    TFont police;
    police.Assign(Font());
    police.SetStyle(FStyleTexte);
    l += FEspacement + TextExtentAtPPI(&police, FCaptionTitre, CurrentPPI()).cx;
  }
  return l;
}

// ---- Expand control

bool TNVCustomPanelTitre::Expanded() const { return FBoutonDeploiement && FBoutonDeploiement->IsDown(); }

void TNVCustomPanelTitre::SetExpanded(bool AValeur) {
  if (!FBoutonDeploiement) return;
  FBoutonDeploiement->SetDownSilently(AValeur);
  AppliquerDeploiement();
}

void TNVCustomPanelTitre::SetExpandControl(TControl* AControl) {
  if (!AControl) {
    // The pointer is cleared before the delete, for the same reason as in SetBouton.
    TNVFlatBoutonImage* b = FBoutonDeploiement;
    FBoutonDeploiement = nullptr;
    delete b;
    FExpandControl = nullptr;
    DemanderDisposition();
    return;
  }
  // A control elsewhere cannot be placed below the band.
  if (AControl->Parent() != Parent()) return;
  // The other bands of the same parent are searched. If one already expands this control, the call
  // ends without changing this band; the others put their own controls back in place.
  if (TWinControl* parent = Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* autre = dynamic_cast<TNVCustomPanelTitre*>(parent->Controls(i));
      if (!autre || autre == this || !autre->ExpandControl()) continue;
      if (autre->ExpandControl() == AControl)
        AControl = nullptr;  // one band expands a control
      else
        autre->AppliquerDeploiement();
      if (!AControl) break;
    }
  }
  if (!AControl) return;
  if (!FBoutonDeploiement) {
    FBoutonDeploiement = new TNVFlatBoutonImage(this);
    FBoutonDeploiement->SetParent(this);
    // A negative group keeps this button apart from the toggles, whose groups are their positive
    // numbers.
    FBoutonDeploiement->SetGroupIndex(-2);
    FBoutonDeploiement->SetAllowAllUp(true);
    FBoutonDeploiement->SetShowHint(true);
    FBoutonDeploiement->SetDrawButtonFace(false);
    FBoutonDeploiement->SetImageRessource(u"DeployerPourBandeau");
    FBoutonDeploiement->SetHint(LoadResString(SPanelTitreHintDeployer));
    FBoutonDeploiement->SetTabStop(false);
    FBoutonDeploiement->OnClick = TNotifyEvent(this, &TNVCustomPanelTitre::ClicDeploiement);
  }
  FExpandControl = AControl;
  // A newly attached control starts expanded, so it is shown if it was hidden.
  SetExpanded(true);
  DemanderDisposition();
}

void TNVCustomPanelTitre::ClicDeploiement(TObject*) { AppliquerDeploiement(); }

void TNVCustomPanelTitre::AppliquerDeploiement() {
  TControl* c = FExpandControl.Get();
  if (!c || !FBoutonDeploiement) return;
  const bool bas = FBoutonDeploiement->IsDown();
  // The events are raised when the visibility really changes. Disposer calls this method at each
  // layout, and without the test handlers would be called each time.
  if (c->Visible() != bas) {
    c->SetVisible(bas);
    if (bas) {
      if (OnExpand) OnExpand(this);
    } else if (OnCollapse) {
      OnCollapse(this);
    }
  }
  if (!c->Visible()) return;
  // A control that fills its parent keeps its alignment and the band moves to its top instead.
  // Others are aligned to the top, where the position set below, the bottom edge of the band, puts
  // them after it.
  if (c->Align() == alClient)
    SetTop(c->Top());
  else if (c->Align() != alTop)
    c->SetAlign(alTop);
  c->SetTop(Top() + Height());
}

// ---- Painting and messages

void TNVCustomPanelTitre::Paint() {
  if (!Parent()) return;
  TCanvas& c = Canvas();
  const bool due = VerifierDisposition();
  c.Brush().Color = Color();
  c.Brush().Style = bsSolid;
  c.FillRect(ClientRect());
  if (due) {
    // VerifierDisposition can be true through a changed width alone, while Disposer requires the
    // flag. The layout runs before the caption is drawn, because it computes FZoneCaption.
    FDispositionDemandee = true;
    Disposer();
    if (OnCtrlPosUpdated) OnCtrlPosUpdated(this);
  }
  if (ComponentState() & csDesigning) {
    DrawControlDebugFrame(c, this, 3, 0, 0);
  } else if (CaptionAffichee() && !FZoneCaption.IsEmpty()) {
    c.Font() = Font();
    InitFont(&c.Font(), FStyleTexte, Font().Size(), FCouleurTexte);
    c.Brush().Color = Color();
    DrawTextFitted(c, FZoneCaption, FCaptionTitre, 0, TTextDrawOptions{tdoSingleLine}, clNone);
  }
  if (FNiveauTitre == TT_Secondaire) {
    const int bas = ClientHeight() - 1;
    c.Pen().Color = CouleurBordure();
    c.Pen().Style = psSolid;
    c.Pen().Width = 1;
    c.MoveTo(2, bas);
    c.LineTo(ClientWidth(), bas);
    c.Pen().Color = clWhite;
    c.MoveTo(2, bas + 1);
    c.LineTo(ClientWidth(), bas + 1);
    const int cote = ScaleByPPI(3, CurrentPPI());
    c.Brush().Color = clBlack;
    c.FillRect(TRect::Bounds(FEspacement, (Height() - cote) / 2, cote, cote));
  }
  if (OnPaint) OnPaint(this);
}

void TNVCustomPanelTitre::Dispatch(TMessage& AMessage) {
  if (AMessage.Msg != CM_HINTSHOW) {
    TNVCustomSkinPanel::Dispatch(AMessage);
    return;
  }
  // The inherited handling runs first, so the text set below is not overwritten by it.
  TNVCustomSkinPanel::Dispatch(AMessage);
  auto* info = reinterpret_cast<THintInfo*>(AMessage.LParam);
  if (!info || !CaptionAffichee() || FZoneCaption.IsEmpty() || !FZoneCaption.Contains(info->CursorPos)) return;
  TFont police;
  police.Assign(Font());
  police.SetStyle(FStyleTexte);
  // The full caption is offered as a hint when it was cut: a text of 65 in a zone of 40 shows it,
  // a text that fits keeps the normal hint.
  if (TextExtentAtPPI(&police, FCaptionTitre, CurrentPPI()).cx <= FZoneCaption.Width()) return;
  // The hint is HTML, so the caption is encoded to have a "<" in it shown as a character.
  info->HintStr =
      AjouterMarqueurHtml(Format(u"<div style=\"font-weight: bold\">%s</div>", HtmlEncode(FCaptionTitre)), 0);
}
