/*
 * Supplies a vertical tab strip: a registry that finds the frame factory for a tab identifier and
 * an entity, tab objects that have the entity unlocked before a user opens them, and the drawing
 * of picture and wrapped caption. Once a tab is activated, NotifierActivation works out which
 * object to show and raises OnChangementAffichage. A factory has to be registered before its tab's
 * frame is looked up. The registry and the measuring bitmap are shared by the whole program
 * without a lock.
 */
#include "console/main/MoteurAffichageAS.h"

#include <algorithm>
#include <vector>

#include "administration/entities/EntiteAdministrable.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/images/NVPNGImage.h"
#include "platform/forms/Graphics.h"
#include "platform/locale/Locale.h"

using namespace forms;

// ---- TInstanciateurFrameAS

TInstanciateurFrameAS::TInstanciateurFrameAS(TEntiteAdministrable* AEntite)
    : TAvecInterfaces(true), FEntite(AEntite) {}

// ---- The registered frame factories

namespace {

// An empty Filtre accepts any entity; an entry with an empty Fabrique is passed over by the
// lookup.
struct TypeEnregistrementFrameAS {
  int Numero;
  String Identifiant;  // upper-cased
  TFiltreEntiteFrameAS Filtre;
  TFabriqueInstanciateurFrameAS Fabrique;
};

// Built at the first call, so a registration made during static initialisation already finds the
// list ready.
std::vector<TypeEnregistrementFrameAS>& EnregistrementsFrameAS() {
  static std::vector<TypeEnregistrementFrameAS> enregistrements;
  return enregistrements;
}

}  // namespace

// Numbers start at 1 and are not reused after a removal; the caller keeps the result to
// unregister. The identifier is upper-cased once here and the lookup upper-cases its own, which
// makes the match ignore case.
int EnregistrerInstanciateurFrameAS(StringView AIdentifiantOnglet, TFiltreEntiteFrameAS AFiltre,
                                    TFabriqueInstanciateurFrameAS AFabrique) {
  static int dernier = 0;
  EnregistrementsFrameAS().push_back(
      {++dernier, UpperCaseLocale(AIdentifiantOnglet), std::move(AFiltre), std::move(AFabrique)});
  return dernier;
}

void DesenregistrerInstanciateurFrameAS(int ANumero) {
  auto& e = EnregistrementsFrameAS();
  // An unknown number removes nothing. The remaining entries keep their order, which decides the
  // lookup.
  e.erase(std::remove_if(e.begin(), e.end(), [ANumero](const auto& x) { return x.Numero == ANumero; }), e.end());
}

// The first matching entry in registration order wins, so a filtered entry must be registered
// before a general one for the same tab. A null result from its factory ends the search too.
RefPtr<IInstanciateurFrameAS> InstanciateurFrameASPour(TEntiteAdministrable* AEntite, StringView AIdentifiantOnglet) {
  if (!AEntite) return nullptr;
  const String identifiant = UpperCaseLocale(AIdentifiantOnglet);
  for (const TypeEnregistrementFrameAS& e : EnregistrementsFrameAS())
    if (e.Identifiant == identifiant && (!e.Filtre || e.Filtre(AEntite)) && e.Fabrique) return e.Fabrique(AEntite);
  return nullptr;
}

namespace affichage {

// ---- TAffichageAS

TAffichageAS::TAffichageAS(StringView AID, TEntiteAdministrable* AEntite) : TObjetAffichage(AID), FEntite(AEntite) {
  OnQueryActivate = TNotifyQueryActivateObjetAffichage(this, &TAffichageAS::SurDemandeActivation);
}

void TAffichageAS::SurDemandeActivation(TObjetAffichage*, bool AParUtilisateur, bool& AAutoriser) {
  // The order of the tests matters: an activation by the program, or a tab without entity, is
  // allowed without calling Deverrouiller. For a user's choice, a failed unlock refuses the tab.
  AAutoriser = !AParUtilisateur || !FEntite || FEntite->Deverrouiller();
}

// ---- TOngletAS

TOngletAS::TOngletAS(StringView AID, TEntiteAdministrable* AEntite) : TAffichageAS(AID, AEntite) {
  // A tab has a sub-collection from the start, even an empty one, so code that looks for sub-tabs
  // must test NombreVisibles and not just the pointer.
  AffecterSousCollection(new TCollectionAffichage(this));
}

TOngletAS::~TOngletAS() = default;

TOngletAS* TOngletAS::Creer(TCollectionAffichage* ACollection, StringView AID, TEntiteAdministrable* AEntite) {
  return TObjetAffichage::Creer<TOngletAS>(ACollection, AID, AEntite);
}

// The resource holds three states in the order normal, inactive, active. They are cut into locals
// and moved to the members at the end, so an exception while loading leaves the former pictures in
// place. An empty name removes all three.
void TOngletAS::ChargerImagesEtats(StringView ANomRessource) {
  if (ANomRessource.empty()) {
    FImageNormale.reset();
    FImageInactive.reset();
    FImageActive.reset();
    return;
  }
  TNVPngImage complete;
  complete.LoadFromResourceNameNoDPI(ANomRessource);
  std::unique_ptr<TNVPngImage> etats[3];
  for (int i = 0; i < 3; ++i) {
    etats[i] = std::make_unique<TNVPngImage>();
    TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(*etats[i], complete, i, 3);
  }
  FImageNormale = std::move(etats[0]);
  FImageInactive = std::move(etats[1]);
  FImageActive = std::move(etats[2]);
}

// ---- TGraphicOngletAS

namespace {

constexpr int kTaillePoliceOnglet = 10;
constexpr int kCoinOnglet = 8;  // at 96 PPI
constexpr TColor kTexteSurClair = 0x202020;

// 1.1 times a measure, truncated.
int UnVirguleUn(int AMesure) { return AMesure * 11 / 10; }

}  // namespace

TGraphicOngletAS::TGraphicOngletAS(TNVControleCollectionAffichage* AOwner, TObjetAffichage* AObjet)
    : TGraphicTab(AOwner, AObjet) {}

TOngletAS* TGraphicOngletAS::Onglet() const { return dynamic_cast<TOngletAS*>(ObjetAffichage()); }

TPoint TGraphicOngletAS::TailleImage() const {
  TOngletAS* onglet = Onglet();
  TNVPngImage* image = onglet ? onglet->ImageNormale() : nullptr;
  if (!image || image->Empty()) return {0, 0};
  return {image->Width(), image->Height()};
}

// Room for three lines of caption: a "0" 16 pixels high gives 48. Size and style must match those
// of PreparerPolice, or the drawn text would not fit the measure.
int TGraphicOngletAS::HauteurRectTexte() const {
  // Measured on a bitmap: the tab may not be shown yet.
  static TBitmap* mesure = [] {
    // Made once and kept for the life of the program; one pixel is enough, since it only serves to
    // measure text.
    auto* b = new TBitmap();
    b->SetSize(1, 1);
    return b;
  }();
  TFont& f = mesure->Canvas().Font();
  f.Assign(const_cast<TGraphicOngletAS*>(this)->Font());
  f.SetSize(kTaillePoliceOnglet);
  f.SetStyle({});
  return 3 * mesure->Canvas().TextHeight(u"0");
}

// Takes the larger of two heights: a picture 48 high gives 52 and beats a text of 48, while one 40
// high gives 44 and the text wins.
int TGraphicOngletAS::LargeurPreferee(int) const {
  return std::max(UnVirguleUn(TailleImage().Y), HauteurRectTexte());
}

// Starts from the normal picture's width whatever state is drawn, so the caption does not shift on
// hover. A picture 32 wide puts it at 35; without picture it starts at 0.
TRect TGraphicOngletAS::RectTexte() { return TRect(UnVirguleUn(TailleImage().X), 0, Width(), HauteurRectTexte()); }

TNVPngImage* TGraphicOngletAS::ImageEtat() const {
  TOngletAS* onglet = Onglet();
  if (!onglet) return nullptr;
  TNVPngImage* image;
  // Disabling the tab or the whole strip takes precedence over being current or hovered.
  if (Enabled() && Controle()->Enabled())
    image = EstCourant() || Survole() ? onglet->ImageActive() : onglet->ImageNormale();
  else
    image = onglet->ImageInactive();
  return image && !image->Empty() ? image : nullptr;
}

TRect TGraphicOngletAS::RectImage() const {
  TNVPngImage* image = ImageEtat();
  if (!image) return TRect(0, 0, 0, 0);
  int largeur = image->Width();
  int hauteur = image->Height();
  // The smaller ratio is used so both sides fit: a 64 x 64 picture in a 100 x 32 tab is scaled by
  // 0.5 to 32 x 32. A smaller picture is not enlarged, just centred vertically.
  if (Width() < largeur || Height() < hauteur) {
    // Scaled down, proportions kept.
    const double echelle = std::min(static_cast<double>(Width()) / largeur, static_cast<double>(Height()) / hauteur);
    largeur = std::max(0, static_cast<int>(largeur * echelle));
    hauteur = std::max(0, static_cast<int>(hauteur * echelle));
  }
  const int haut = (Height() - hauteur) / 2;
  return TRect(0, haut, largeur, haut + hauteur);
}

void TGraphicOngletAS::DessinerImage() {
  TNVPngImage* image = ImageEtat();
  if (!image) return;
  const TRect r = RectImage();
  if (r.Width() <= 0 || r.Height() <= 0) return;
  if (r.Width() == image->Width() && r.Height() == image->Height())
    Canvas().Draw(r.Left, r.Top, image);
  else
    Canvas().StretchDraw(r, image);
}

void TGraphicOngletAS::DessinerRectangleArrondi(TColor ACouleur) {
  TCanvas& c = Canvas();
  // The background is filled first because the rounded rectangle leaves the corners uncovered.
  c.Brush().Style = bsSolid;
  c.Brush().Color = CouleurFond();
  c.FillRect(ClientRect());
  c.Brush().Color = ACouleur;
  c.Pen().Color = ACouleur;
  c.Pen().Width = 1;
  // The corner follows the strip's scale: 8 at 96 PPI becomes 12 at 144.
  const int coin = MulDiv(kCoinOnglet, Controle()->CurrentPPI(), 96);
  c.RoundRect(0, 0, Width(), Height(), coin, coin);
}

void TGraphicOngletAS::DessinerFondCourant() {
  DessinerRectangleArrondi(Controle()->JeuxCouleurs.CouleurFoncee);
  DessinerImage();
}

void TGraphicOngletAS::DessinerFondSurvol() {
  DessinerRectangleArrondi(Controle()->JeuxCouleurs.CouleurClaire);
  DessinerImage();
}

void TGraphicOngletAS::DessinerFond() {
  TCanvas& c = Canvas();
  c.Brush().Style = bsSolid;
  c.Brush().Color = CouleurFond();
  c.FillRect(ClientRect());
  DessinerImage();
}

void TGraphicOngletAS::PreparerPolice() {
  TFont& f = Canvas().Font();
  f.Assign(Font());
  f.SetSize(kTaillePoliceOnglet);
  f.SetStyle({});
  TColor couleur = EstCourant() ? TColor(0xFFFFFF) : CouleurTexte(true);
  // A disabled tab greys its caption as its picture; the current one stays
  // white on its dark colour.
  if (!EstCourant() && (!Enabled() || !Controle()->Enabled())) couleur = CouleurTexte(false);
  // The light colour of a hovered tab stays light in the dark theme, whose
  // text colour is light too: the light theme's text reads there.
  if (!EstCourant() && Survole() && ModeSombreActif()) couleur = kTexteSurClair;
  f.SetColor(couleur);
}

void TGraphicOngletAS::DessinerTexte() {
  TCanvas& c = Canvas();
  // A clear brush keeps the text from painting a box over the background already drawn.
  c.Brush().Style = bsClear;
  PreparerPolice();
  const TRect zone = RectTexte();
  if (zone.Width() <= 0) return;
  // Wrapped within the rectangle and centred in it vertically.
  TRect mesure = zone;
  // The first pass only computes the wrapped size, in a copy, so the zone stays intact. In a zone
  // 48 high, a text of 32 starts 8 lower; one of 64 would give -8 and is held at the top.
  // DT_NOPREFIX shows an "&" as written.
  const UINT format = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;
  c.DrawText(Texte(), mesure, format | DT_CALCRECT);
  TRect r = zone;
  r.Top = zone.Top + std::max(0, (zone.Height() - mesure.Height()) / 2);
  c.DrawText(Texte(), r, format);
}

TPopupMenu* TGraphicOngletAS::CreerMenu() {
  TCollectionAffichage* sous = ObjetAffichage()->SousCollection();
  if (!sous || sous->NombreVisibles() == 0) return nullptr;
  return TGraphicTab::CreerMenu();
}

// ---- TNVControleCollectionAffichageAS

namespace {

TGraphicTab* CreerGraphicOngletAS(TNVControleCollectionAffichage* AOwner, TObjetAffichage* AObjet) {
  return new TGraphicOngletAS(AOwner, AObjet);
}

}  // namespace

TNVControleCollectionAffichageAS::TNVControleCollectionAffichageAS(TComponent* AOwner)
    : TNVControleCollectionAffichage(AOwner) {
  ClasseOnglet = &CreerGraphicOngletAS;
  SetOrientation(OGT_Vertical);
  JeuxCouleurs = JeuCouleursStandard(jcBleuOcean);
}

// With visible sub-tabs, the current one is reported in place of the tab itself. FDernierAffiche
// still records the main tab's object, before the event is raised. A rebuild that activates the
// same object again stays silent, so its frame is not remade; outside a rebuild, choosing the same
// tab again does raise the event.
void TNVControleCollectionAffichageAS::NotifierActivation(TGraphicTab* ATab, bool AApresAffectation) {
  TNVControleCollectionAffichage::NotifierActivation(ATab, AApresAffectation);
  if (ATab) {
    TObjetAffichage* objet = ATab->ObjetAffichage();
    TObjetAffichage* affiche = objet;
    TCollectionAffichage* sous = objet->SousCollection();
    if (sous && sous->NombreVisibles() > 0) affiche = sous->ObjetAffichageCourant();
    const bool dejaAffiche = FReconstruction && objet == FDernierAffiche;
    FDernierAffiche = objet;
    if (!dejaAffiche && OnChangementAffichage) OnChangementAffichage(this, affiche);
  }
  Arranger();
}

void TNVControleCollectionAffichageAS::Rafraichir(bool ASansReconstruction) {
  FReconstruction = true;
  try {
    TNVControleCollectionAffichage::Rafraichir(ASansReconstruction);
  } catch (...) {
    // The flag must drop on failure too; left set, it would silence a later choice of the tab
    // already shown.
    FReconstruction = false;
    throw;
  }
  FReconstruction = false;
}

void TNVControleCollectionAffichageAS::Paint() {
  Canvas().Brush().Style = bsSolid;
  Canvas().Brush().Color = CouleurFond();
  Canvas().FillRect(ClientRect());
}

void TNVControleCollectionAffichageAS::SupprimerOnglets() {
  // Forgotten before the tabs go: the pointer is compared by address, and a later object at the
  // same address would pass for the one already shown.
  FDernierAffiche = nullptr;
  TNVControleCollectionAffichage::SupprimerOnglets();
}

}  // namespace affichage
