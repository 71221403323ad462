#include "console/entities/ElementsBandeau.h"

#include <algorithm>

#include "administration/entities/GestionServeurAdministre.h"
#include "console/menus/GestionMenuConfiguration.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/images/NVPNGImage.h"
#include "drawing/painting/NVDrawText.h"
#include "drawing/skin/I_GestionSkin.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Themes.h"
#include "platform/forms/WinApi.h"

using namespace forms;

namespace {

constexpr int kMargeDroiteBandeau = 6;
// The gap between the title and the status lines beside it.
constexpr int kEcartLignesEtat = 40;

// The program's colour set, dark colour: the separator line.
TColor CouleurFonceeCourante() {
  RefPtr<IGestionSkin> skin;
  if (TSingletonDictionnaireExtensions::TryGet(skin) && skin)
    return static_cast<TColor>(skin->GetJeuCouleursCourant().CouleurFoncee);
  return static_cast<TColor>(0x000084E1);
}

}  // namespace

// ---------------------------------------------------------------------------

TBoutonActionBandeau::TBoutonActionBandeau(TComponent* AOwner) : TNVButton(AOwner) { SetAutoSize(false); }

TBoutonActionBandeau::~TBoutonActionBandeau() = default;

// The shield and its painting are the button's own (TNVButton).
int TBoutonActionBandeau::LargeurIdeale() {
  return LargeurLibelle() + 2 * MulDiv(15, CurrentPPI(), 96) + PlaceBouclier();
}

void TBoutonActionBandeau::Click() {
  TComponentRef<TBoutonActionBandeau> vivant(this);
  TNVButton::Click();
  if (vivant) FClique = true;
}

void TBoutonActionBandeau::Dispatch(TMessage& AMessage) {
  // The window system times a double click from press to press, by when the
  // person pressed (a second press kept while the click's work ran is still
  // one); a press it does not call a double click is a new request, however
  // soon after the work it comes.
  if (AMessage.Msg == WM_LBUTTONDOWN) FClique = false;
  if (AMessage.Msg == WM_LBUTTONDBLCLK && FClique) return;
  TNVButton::Dispatch(AMessage);
}

// ---------------------------------------------------------------------------

TDiodeBandeau::TDiodeBandeau(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 24, 24); }

void TDiodeBandeau::SetNomImage(StringView ANom) {
  if (FNomImage == ANom) return;
  FNomImage = String(ANom);
  Invalidate();
}

void TDiodeBandeau::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  const TGraphic* image = nullptr;
  try {
    if (!FNomImage.empty()) image = GetCachedImage(FNomImage);
  } catch (const Exception&) {
  }
  if (image) {
    c.StretchDraw(r, const_cast<TGraphic*>(image));
    return;
  }
  // No such picture: a disc of the diode's colour.
  TColor couleur = static_cast<TColor>(0x00A0A0A0);
  if (FNomImage.find(u"Rouge") != String::npos) couleur = static_cast<TColor>(0x002020D0);
  else if (FNomImage.find(u"Verte") != String::npos) couleur = static_cast<TColor>(0x0030B030);
  const int marge = std::max(1, r.Width() / 8);
  c.Brush().Color = couleur;
  c.Pen().Color = static_cast<TColor>(0x00404040);
  c.Ellipse(r.Left + marge, r.Top + marge, r.Right - marge, r.Bottom - marge);
}

// ---------------------------------------------------------------------------

void TSeparateurBandeau::SetCouleur(TColor ACouleur) {
  FCouleur = ACouleur;
  Invalidate();
}

void TSeparateurBandeau::Paint() {
  TCanvas& c = Canvas();
  c.Brush().Color = FCouleur;
  c.FillRect(ClientRect());
}

// ---------------------------------------------------------------------------

// The entity's notifications and periodic refresh, forwarded while the frame lives.
class TFrameBandeauEntite::TCompagnon
    : public TAvecInterfaces<TObjetInterfacable, IAbonneGestionServeurAdministre, IActualisable> {
 public:
  explicit TCompagnon(TFrameBandeauEntite* AFrame) : TAvecInterfaces(true), FFrame(AFrame) {}
  void SurSignalement(TGestionServeurAdministre*) override {
    if (FFrame) FFrame->SurSignalement();
  }
  void SurChangementEtat(TGestionServeurAdministre*) override {
    if (FFrame) FFrame->SurChangementEtat();
  }
  void SurModificationLibelles(TGestionServeurAdministre*) override {}
  void Actualiser() override {
    if (FFrame) FFrame->ActualiserAffichage();
  }
  TFrameBandeauEntite* FFrame;
};

TFrameBandeauEntite::TFrameBandeauEntite(TComponent* AOwner, TNVSkinData* ASkinData, TColor ACouleurFond)
    : TNVSkinFrame(AOwner, ASkinData) {
  SetColor(ACouleurFond);
  SetHeight(64);
  PanelSeparation = new TSeparateurBandeau(this);
  PanelSeparation->SetParent(this);
  PanelSeparation->SetAlign(alBottom);
  PanelSeparation->SetHeight(2);
  PanelSeparation->SetCouleur(CouleurFonceeCourante());
  PanelEtat = new TNVSkinPanel(this);
  PanelEtat->SetParent(this);
  PanelEtat->SetBevelOuter(bvNone);
  PanelEtat->SetAlign(alClient);
  PanelEtat->SetColor(ACouleurFond);
  PanelEtat->OnResize = TNotifyEvent(this, &TFrameBandeauEntite::PanelEtatResize);
  FCompagnon = New<TCompagnon>(this);
}

TFrameBandeauEntite::~TFrameBandeauEntite() {
  FCompagnon->FFrame = nullptr;
  if (FEntite) {
    FEntite->DesabonnerActualisable(static_cast<IActualisable*>(FCompagnon.get()), false);
    FEntite->Abonnes().Desabonner(static_cast<IAbonneGestionServeurAdministre*>(FCompagnon.get()));
  }
}

void TFrameBandeauEntite::Attacher(TGestionServeurAdministre* AEntite) {
  FEntite = AEntite;
  if (!FEntite) return;
  // The entity's notice comes while its class's subscriber list still exists.
  FEntite.SetSurDepart([this] {
    FEntite->Abonnes().Desabonner(static_cast<IAbonneGestionServeurAdministre*>(FCompagnon.get()));
  });
  FEntite->Abonnes().Abonner(static_cast<IAbonneGestionServeurAdministre*>(FCompagnon.get()));
  FEntite->AbonnerActualisable(RefPtr<IActualisable>(static_cast<IActualisable*>(FCompagnon.get())), false);
}

int TFrameBandeauEntite::Echelle(int AValeur) const { return MulDiv(AValeur, CurrentPPI(), 96); }

String TLibelleBandeau::GetLabelText() const {
  const String texte = Caption();
  if (AutoSize() || texte.empty()) return texte;
  // Measured as it paints: the label's canvas with its font.
  auto* moi = const_cast<TLibelleBandeau*>(this);
  TCanvas& c = moi->Canvas();
  c.Font() = moi->Font();
  if (c.TextWidth(texte) <= Width()) return texte;
  const String points = u"...";
  // The longest start that fits with the dots; trailing spaces dropped.
  size_t n = texte.size();
  while (n > 0 && c.TextWidth(texte.substr(0, n) + points) > Width()) --n;
  // Never half of a character written with two code units.
  if (n > 0 && n < texte.size() && texte[n] >= 0xDC00 && texte[n] <= 0xDFFF) --n;
  while (n > 0 && texte[n - 1] == u' ') --n;
  return texte.substr(0, n) + points;
}

TNVLabel* TFrameBandeauEntite::NouveauLibelle(TComponent* AOwner, TWinControl* AParent, int ATaille) {
  auto* libelle = new TLibelleBandeau(AOwner);
  libelle->SetParent(AParent);
  libelle->SetAutoSize(true);
  libelle->Font().SetSize(ATaille);
  libelle->Font().SetStyle(TFontStyles{fsBold});
  libelle->SetTransparent(true);
  return libelle;
}

void TFrameBandeauEntite::PanelEtatResize(TObject*) { PanelEtatPostResize(); }

void TFrameBandeauEntite::PanelEtatPostResize() {
  std::vector<TBoutonActionBandeau*> boutons;
  for (TBoutonActionBandeau* b : BoutonsDroite())
    if (b && b->Visible()) boutons.push_back(b);
  if (boutons.empty()) {
    ApresPlacementBoutons();
    return;
  }
  const int hauteur = Echelle(24);
  const int ecart = Echelle(4);
  const int total = static_cast<int>(boutons.size()) * hauteur + (static_cast<int>(boutons.size()) - 1) * ecart;
  int y = std::max(0, (PanelEtat->ClientHeight() - total) / 2);
  for (TBoutonActionBandeau* b : boutons) {
    const int largeur = std::max(Echelle(120), b->LargeurIdeale());
    b->SetBounds(PanelEtat->ClientWidth() - largeur - kMargeDroiteBandeau, y, largeur, hauteur);
    y += hauteur + ecart;
  }
  ApresPlacementBoutons();
}

void TFrameBandeauEntite::PlacerLignesEtat(TNVLabel* ATitre, const std::vector<TNVLabel*>& ALignes) {
  std::vector<TNVLabel*> lignes;
  for (TNVLabel* l : ALignes) {
    l->SetVisible(!l->Caption().empty());
    if (l->Visible()) lignes.push_back(l);
  }
  const int hauteurPanneau = PanelEtat->ClientHeight();
  // The title back at its own place, if lines under it had moved it up.
  if (FHautTitre96 >= 0) {
    ATitre->SetTop(MulDiv(FHautTitre96, CurrentPPI(), 96));
    FHautTitre96 = -1;
  }
  if (lignes.empty()) return;
  // Where the buttons begin.
  int limite = PanelEtat->ClientWidth();
  for (TBoutonActionBandeau* b : BoutonsDroite())
    if (b && b->Visible()) limite = std::min(limite, b->Left());
  limite -= Echelle(8);
  const int ecart = Echelle(4);
  int total = -ecart;
  bool dessous = false;
  for (TNVLabel* l : lignes) {
    // Its own size and its place beside the title first (a former cut, or a
    // place under the title, is undone).
    l->SetAutoSize(false);
    l->SetAutoSize(true);
    l->SetLeft(ATitre->Left() + ATitre->Width() + Echelle(kEcartLignesEtat));
    total += l->Height() + ecart;
    dessous = dessous || l->Left() + l->Width() > limite;
  }
  if (dessous && ATitre->Height() + Echelle(2) + total <= hauteurPanneau) {
    // No room beside the title before the buttons: under it, from its left
    // ("Le service windows est arrêté" was cut to "Le service window...").
    int y = std::max(0, (hauteurPanneau - (ATitre->Height() + Echelle(2) + total)) / 2);
    FHautTitre96 = MulDiv(ATitre->Top(), 96, CurrentPPI());
    ATitre->SetTop(y);
    y += ATitre->Height() + Echelle(2);
    for (TNVLabel* l : lignes) {
      l->SetLeft(ATitre->Left());
      l->SetTop(y);
      y += l->Height() + ecart;
    }
  } else {
    int y = ATitre->Top() + ATitre->Height() / 2 - total / 2;
    for (TNVLabel* l : lignes) {
      l->SetTop(y);
      y += l->Height() + ecart;
    }
  }
  for (TNVLabel* l : lignes) {
    const int largeur = l->Width();
    const bool coupee = l->Left() + largeur > limite;
    l->SetHint(coupee ? l->Caption() : String());
    l->SetShowHint(coupee);
    if (coupee) {
      l->SetAutoSize(false);
      l->SetWidth(std::max(0, limite - l->Left()));
    }
  }
}

int TFrameBandeauEntite::LargeurMinimale() {
  // Room for the availability line's start (a name of about twenty letters).
  constexpr int kTexteMinimal = 240;
  int boutons = 0;
  for (TBoutonActionBandeau* b : BoutonsDroite())
    if (b && b->Visible()) boutons = std::max(boutons, std::max(Echelle(120), b->LargeurIdeale()));
  return Echelle(kTexteMinimal) + boutons + 2 * kMargeDroiteBandeau;
}

void TFrameBandeauEntite::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVSkinFrame::ChangeScale(M, D, AIsDpiChange);
  PanelEtatPostResize();
}
