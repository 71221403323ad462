#include "grid/panel/NVSkinListe.h"

#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "grid/panel/NVAscenseursListe.h"
#include "platform/forms/core/WinApi.h"

using namespace forms;

// ---- TInfosLibelle

TInfosLibelle::TInfosLibelle(TNVCustomSkinListe* AListe, TNVLabel* ALabel) : FSkinListe(AListe), FLabel(ALabel) {}

TTextAlign TInfosLibelle::Alignment() const { return FLabel->Alignment(); }
void TInfosLibelle::SetAlignment(TTextAlign AValeur) { FLabel->SetAlignment(AValeur); }
String TInfosLibelle::Caption() const { return FLabel->Caption(); }

void TInfosLibelle::SetCaption(const String& AValeur) {
  FLabel->SetCaption(AValeur);
  FSkinListe->AscenseurH()->PlacerControles();
}

bool TInfosLibelle::Visible() const { return FLabel->Visible(); }

void TInfosLibelle::SetVisible(bool AValeur) {
  FLabel->SetVisible(AValeur);
  FSkinListe->RecalculerVisibiliteBarres();
}

void TInfosLibelle::SetAutosize(bool AValeur) {
  FAutosize = AValeur;
  FSkinListe->AscenseurH()->PlacerControles();
}

String TInfosLibelle::Hint() const { return FLabel->Hint(); }

void TInfosLibelle::SetHint(const String& AValeur) {
  FLabel->SetHint(AValeur);
  FLabel->SetShowHint(true);
}

// ---- TInfosZoneLibre

void TInfosZoneLibre::SetCaption(const String& AValeur) {
  const String texte = Trim(AValeur);
  if (texte == FCaption) return;
  FCaption = texte;
  if (FSkinListe->Visible()) FSkinListe->Realigner();
}

void TInfosZoneLibre::SetVisible(bool AValeur) {
  if (AValeur == FVisible) return;
  FVisible = AValeur;
  if (FSkinListe->Visible()) FSkinListe->Realigner();
}

// ---- TNVCustomSkinListe: construction

TNVCustomSkinListe::TNVCustomSkinListe(TComponent* AOwner) : TNVCustomSkinPanel(AOwner) {
  FLargeurAscenseurV = GetSystemMetrics(SM_CXVSCROLL, CurrentPPI()) + 2;
  FHauteurAscenseurH = GetSystemMetrics(SM_CYHSCROLL, CurrentPPI()) + 2;
  FHauteurZoneLibre = 0;
  FAvecCadre = true;
  FEnMiseAJour = true;

  FListe = CreerGrille();
  FListe->SetName(u"Liste");
  FListe->SetParent(this);
  FListe->AppliquerCouleursParDefaut();
  ApresJeuCouleurs();

  FAscenseurV = new TNVAscenseurVListe(this, this);
  FAscenseurV->SetParent(this);
  FAscenseurH = new TNVAscenseurHListe(this, this);
  FAscenseurH->SetParent(this);
  FLibelleExtraction = std::make_unique<TInfosLibelle>(this, FAscenseurH->LabelExtraction());
  FLibelleSelection = std::make_unique<TInfosLibelle>(this, FAscenseurH->LabelSelection());
  FZoneLibre = std::make_unique<TInfosZoneLibre>(this);

  SetScrollBars(ssBoth);
  FShowHintTitre = false;
  FNiveauCourant = 0;
  FNombreCumuls = 0;
  SetColor(CouleurFondControle());
  SetShowHint(true);
  FListe->SetCouleurLigneCreation(ModeSombreActif() ? clBlack : TColor(0xFFFFFF));
  // The panel takes the grid's size, its own position unchanged.
  SetBounds(Left(), Top(), FListe->Width(), FListe->Height());

  DefinirHauteursLignes(1);
  FListe->RetourNiveauZoom1();
  FEnMiseAJour = false;
}

TNVCustomSkinListe::~TNVCustomSkinListe() {
  Destroying();
  // The grid goes first: it may still ask its panel while it is freed.
  delete FListe;
  FListe = nullptr;
  FLibelleExtraction.reset();
  FLibelleSelection.reset();
  FZoneLibre.reset();
  FPoidsColonnes.clear();
}

TNorvaneListe* TNVCustomSkinListe::CreerGrille() { return new TNorvaneListe(this, this); }

// ---- Virtual operations

void TNVCustomSkinListe::BoutonFlecheClick(int ATag) {
  if (OnBoutonFlecheClick) OnBoutonFlecheClick(this, ATag);
  MettreAJourEtatBoutons();
  FListe->Invalidate();
}

bool TNVCustomSkinListe::DemanderEtatBoutonsFleches(bool& ABasEnabled, bool& AHautEnabled) {
  if (!SurUpdateEtatBoutonsFleches) return false;
  SurUpdateEtatBoutonsFleches(this, ABasEnabled, AHautEnabled);
  return true;
}

void TNVCustomSkinListe::NotifierDeploiement(bool ADeployer) {
  if (SurDeploiement) SurDeploiement(this, ADeployer);
  MettreAJourEtatBoutons();
}

bool TNVCustomSkinListe::BeginUpdate() {
  if (FEnMiseAJour) return false;
  FChangementsEnAttente = 0;
  FEnMiseAJour = true;
  FListe->BeginUpdate();
  return true;
}

void TNVCustomSkinListe::EndUpdate() {
  // A grid batch was opened only by a BeginUpdate that answered true.
  if (FListe->EnMiseAJour()) FListe->EndUpdate();
  FEnMiseAJour = false;
  if (FChangementsEnAttente & kAttenteVisibiliteBarres) {
    FChangementsEnAttente &= static_cast<uint8_t>(~kAttenteVisibiliteBarres);
    RecalculerVisibiliteBarres();
  }
  if (FChangementsEnAttente & kAttenteRealigner) {
    FChangementsEnAttente &= static_cast<uint8_t>(~kAttenteRealigner);
    Realigner();
  }
  MettreAJourEtatBoutons();
}

// ---- Bars

bool TNVCustomSkinListe::AscenseurVVisible() const { return FAscenseurV && FAscenseurV->Visible(); }
bool TNVCustomSkinListe::AscenseurHVisible() const { return FAscenseurH && FAscenseurH->Visible(); }

void TNVCustomSkinListe::RecalculerVisibiliteBarres() {
  if (FEnMiseAJour) {
    FChangementsEnAttente |= kAttenteVisibiliteBarres;
    return;
  }
  // The vertical bar shows while its scroll bar is asked for; the horizontal
  // bar while its scroll bar or one of its labels is.
  FAscenseurV->SetVisible(FAscenseurV->ScrollBarDemandee());
  FAscenseurV->ScrollBar()->SetVisible(FAscenseurV->ScrollBarDemandee());
  FAscenseurH->ScrollBar()->SetVisible(FAscenseurH->ScrollBarDemandee());
  FAscenseurH->SetVisible(FAscenseurH->ScrollBarDemandee() || FLibelleExtraction->Visible() ||
                          FLibelleSelection->Visible());
  Realigner();
}

TScrollStyle TNVCustomSkinListe::ScrollBars() const {
  const bool v = FAscenseurV->ScrollBarDemandee();
  const bool h = FAscenseurH->ScrollBarDemandee();
  return v && h ? ssBoth : v ? ssVertical : h ? ssHorizontal : ssNone;
}

void TNVCustomSkinListe::SetScrollBars(TScrollStyle AValeur) {
  FAscenseurV->SetScrollBarDemandee(AValeur == ssVertical || AValeur == ssBoth);
  FAscenseurH->SetScrollBarDemandee(AValeur == ssHorizontal || AValeur == ssBoth);
  RecalculerVisibiliteBarres();
  Realigner();
}

// ---- Properties

void TNVCustomSkinListe::SetFixedCols(int AValeur) {
  FListe->SetFixedCols(AValeur);
  Realigner();
}

void TNVCustomSkinListe::SetFixedRows(int AValeur) {
  FListe->SetFixedRows(AValeur);
  MettreAJourEtatBoutons();
}

void TNVCustomSkinListe::SetNombreNiveaux(int AValeur) {
  if (AValeur < 0 || AValeur > 9 || AValeur == FNombreNiveaux) return;
  FNombreNiveaux = AValeur;
  // Rebuilding the level buttons removes the no-grouping button.
  FAvecBoutonSansCumul = false;
  RecalculerVisibiliteBarres();
  SetNiveauCourant(std::min(1, AValeur));
}

void TNVCustomSkinListe::SetNiveauCourant(int AValeur) {
  if (AValeur < 0 || AValeur > FNombreNiveaux) return;
  if (AValeur == 0 && !FAvecBoutonSansCumul) return;
  if (AValeur == FNiveauCourant) return;
  FNiveauCourant = AValeur;
}

// ---- Row heights and the free zone

void TNVCustomSkinListe::DefinirHauteursLignes(int AClasse) {
  TCanvas& c = FListe->Canvas();
  InitDefaultFont(&c.Font());
  FListe->SetDefaultRowHeight(AClasse == 0 ? 18 : AClasse == 1 ? 22 : 26);
  FListe->SetHauteurTitre(30);
  FListe->SetHauteurTitreGroupe(16);
  const int taille = TaillePoliceNiveau(NiveauPoliceListe());
  Font().SetSize(taille);
  c.Font().SetSize(taille);
}

void TNVCustomSkinListe::DefinirZoneLibre(bool AVisible, const String& ACaption) {
  FZoneLibre->SetVisible(AVisible);
  FZoneLibre->SetCaption(ACaption);
}

int TNVCustomSkinListe::CalculerHauteurZoneLibre(int ALargeur) {
  if (!FZoneLibre->Visible() || FZoneLibre->Caption().empty()) return 0;
  TRect r{0, 0, std::max(0, ALargeur), 0};
  FListe->Canvas().DrawText(FZoneLibre->Caption(), r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return std::max(static_cast<int>(1.2 * r.Height()), static_cast<int>(1.5 * FListe->DefaultRowHeight()));
}

// ---- Layout

void TNVCustomSkinListe::Realigner() {
  if (FEnMiseAJour) {
    FChangementsEnAttente |= kAttenteRealigner;
    return;
  }
  if (!FListe || !FAscenseurV || !FAscenseurH) return;
  const int W = Width();
  const int H = Height();
  // The row and column headers of the spreadsheet mode.
  int rw = 0;
  int ch = 0;
  if (FModeTableur) {
    TCanvas& c = FListe->Canvas();
    rw = c.TextWidth(Format(u"  %d", FListe->RowCount()));
    ch = static_cast<int>(1.2 * FListe->TailleCaractere().cy);
  }
  const bool vVisible = AscenseurVVisible();
  const bool hVisible = AscenseurHVisible();
  int gw = W - rw - 1 - (vVisible ? FLargeurAscenseurV : 1);
  const int bh = 0;  // no fixed bottom rows
  int gh = H - bh - ch - 1 - (hVisible ? FHauteurAscenseurH : 1);

  TListDrawInfo info;
  FListe->CalcDrawInfoXY(info, gw, gh);
  // The horizontal scroll bar is enabled while some column lies out of view.
  FAscenseurH->ScrollBar()->SetEnabled(FListe->LeftCol() > FListe->FixedCols() ||
                                       info.LastFullVisibleCol < FListe->ColCount() - 1);
  // The bars hug the grid unless there is something to scroll horizontally.
  const bool colle = !(bh == 0 && hVisible && FAscenseurH->ScrollBar()->Enabled());

  if (vVisible) {
    // The grid ends at its columns: the columns scrolled out on the left
    // count back while they fit, so that a short list shows no empty band.
    int limite = info.GridBoundaryX;
    bool recule = false;
    const int gauche = FListe->LeftCol();
    for (int c = gauche - 1; c >= FListe->FixedCols(); --c) {
      const int ajout = FListe->GetColWidths(c) + (c == gauche - 1 ? 0 : info.VertLineWidth);
      if (limite + ajout > gw) break;
      limite += ajout;
      if (c == gauche - 1) recule = true;
    }
    gw = limite;
    if (colle && !recule && info.LastFullVisibleCol == FListe->ColCount() - 1) gw -= info.VertLineWidth;
  }
  FHauteurZoneLibre = CalculerHauteurZoneLibre(gw);
  gh -= FHauteurZoneLibre;
  FListe->CalcDrawInfoXY(info, gw, gh);

  const int vh = gh + 2;
  const int ht = H - FHauteurAscenseurH;
  const int vGauche = colle ? rw + gw + 1 : W - FAscenseurV->Width();
  FAscenseurV->SetBounds(vGauche, 0, FLargeurAscenseurV, vh);
  FAscenseurV->PlacerControles();
  if (hVisible) {
    int zone = 0;
    if (FListe->FixedCols() > 0)
      zone = FListe->CellRect(FListe->FixedCols() - 1, 0, false).Right + info.VertLineWidth + 1;
    FAscenseurH->GaucheMinScrollBar = zone;
    FAscenseurH->Colle = colle;
    FAscenseurH->SetBounds(rw, ht, colle ? gw + 2 : vGauche, FHauteurAscenseurH);
    FAscenseurH->PlacerControles();
  }
  if (FModeTableur)
    FListe->SetBounds(rw, ch, gw, gh);
  else
    FListe->SetBounds(1, 1, gw, gh);
  FCellulesFixesARedessiner = true;
  Invalidate();
}

void TNVCustomSkinListe::Invalidate() {
  if (IsDestroying()) return;
  TNVCustomSkinPanel::Invalidate();
  if (FListe) FListe->Invalidate();
  FCellulesFixesARedessiner = true;
}

void TNVCustomSkinListe::CreateWnd() {
  TNVCustomSkinPanel::CreateWnd();
  Realigner();
}

void TNVCustomSkinListe::Resize() {
  TNVCustomSkinPanel::Resize();
  Realigner();
}

// ---- IListeParente

void TNVCustomSkinListe::SurSauverPointeurs() {
  if (EvtSurSauverPointeurs) EvtSurSauverPointeurs(this);
}

bool TNVCustomSkinListe::SurAccederAuPremier(const TListCoord& ACellule) {
  return EvtSurAccederAuPremier ? EvtSurAccederAuPremier(this, ACellule) : false;
}

bool TNVCustomSkinListe::SurAvancer(const TListCoord& ACellule) {
  return EvtSurAvancer ? EvtSurAvancer(this, ACellule) : false;
}

void TNVCustomSkinListe::SurRestaurerPointeurs() {
  if (EvtSurRestaurerPointeurs) EvtSurRestaurerPointeurs(this);
}

void TNVCustomSkinListe::OnDrawCell(int32_t ACol, int32_t ARow, TRect& ARect, TListOstraDrawState AState) {
  if (EvtOnDrawCell) EvtOnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TNVCustomSkinListe::SelectCell(int32_t ACol, int32_t ARow) {
  bool accepte = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, accepte);
  return accepte;
}

void TNVCustomSkinListe::PreTopLeftChanged(const TListCoord& AAncien, const TListCoord& ANouveau) {
  if (OnPreTopLeftChanged) OnPreTopLeftChanged(this, AAncien, ANouveau);
}

void TNVCustomSkinListe::TopLeftChanged() {
  Realigner();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TNVCustomSkinListe::RowCountChanging() {
  if (OnRowCountChanging) OnRowCountChanging(this);
}

void TNVCustomSkinListe::RowCountChanged() {
  MettreAJourEtatBoutons();
  FPoidsColonnes.clear();
  if (OnRowCountChanged) OnRowCountChanged(this);
}

void TNVCustomSkinListe::RowHeightsChanged() {
  Realigner();
  if (OnRowHeightsChanged) OnRowHeightsChanged(this);
}

bool TNVCustomSkinListe::AscenseurVerticalActif() const {
  return AscenseurVVisible() && FAscenseurV->ScrollBar()->Visible() && FAscenseurV->ScrollBar()->Enabled();
}
