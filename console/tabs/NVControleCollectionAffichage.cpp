/*
 * Shows a collection of display objects as a strip of tabs, activates an object on a click and
 * opens a tab's menu when the mouse rests on it. The strip makes a tab for each visible object and
 * keeps them in FOnglets in reverse collection order, which Arranger relies on to place them. A
 * click asks DemanderActivation, activates the object, then reports through NotifierActivation.
 * One timer shared by the strips follows the hovered tab: entering a tab arms it, its ticks open
 * or close the menu, and the last strip destroyed deletes it.
 */
#include "console/tabs/NVControleCollectionAffichage.h"

#include <algorithm>
#include <memory>

#include "console/tabs/MenuOuvertSurvol.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/glyphs/NVArdelFontDessin.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/WinApi.h"
#include "platform/locale/Locale.h"
#include "platform/loop/MessageQueue.h"

using namespace forms;

namespace affichage {

NV_RESOURCESTRING(SOubliDescriptionOnglet, u"%s Oubli de la description !");

namespace {

constexpr int kLargeurMinimaleOnglet = 40;
constexpr int kMargeLibelleOnglet = 6;  // at 96 PPI
// In milliseconds; also the step by which the timer's Ecoule grows.
constexpr UINT kIntervalleSurvol = 100;

// Strips alive: the shared timer goes with the last one.
int GNombreControlesCollection = 0;
// Null until the mouse first enters an enabled tab, hence the tests before each use elsewhere.
TUTabTimer* GTabTimer = nullptr;

// The message loop's clock, not a time of day to display: it serves to measure the time since a
// menu closed.
uint64_t HeureDuJour() { return MainThreadMessageQueue().Now(); }

// The default value of ClasseOnglet; a strip given another function builds its tabs with that one.
TGraphicTab* CreerGraphicTab(TNVControleCollectionAffichage* AOwner, TObjetAffichage* AObjet) {
  return new TGraphicTab(AOwner, AObjet);
}

// A display object's tab's menu item: the item refers to its object.
class TMenuItemObjetAffichage : public TMenuItem {
  NV_OBJET(TMenuItemObjetAffichage, TMenuItem);

 public:
  TMenuItemObjetAffichage(TComponent* AOwner, TObjetAffichage* AObjet) : TMenuItem(AOwner), Objet(AObjet) {}
  // A plain pointer, not owned: the object must outlive the menu that shows it.
  TObjetAffichage* Objet;
};

}  // namespace

// ---- TGraphicTab

TGraphicTab::TGraphicTab(TNVControleCollectionAffichage* AOwner, TObjetAffichage* AObjet)
    : TGraphicControl(AOwner), FObjetAffichage(AObjet), FControle(AOwner) {}

// The shared timer outlives the tab, so it must let go of it here, or its next tick would use a
// destroyed tab.
TGraphicTab::~TGraphicTab() {
  if (GTabTimer && GTabTimer->Onglet == this) {
    GTabTimer->Onglet = nullptr;
    GTabTimer->SetEnabled(false);
  }
}

// Called by CreerOnglet once the tab is built. The bounds and the font come before AjusterTaille,
// which measures the text with that font and makes a pictogram tab as wide as it is high.
void TGraphicTab::Initialiser() {
  SetParent(FControle);
  FReactiverSiCourant = GetReactiverSiCourant();
  SetControlStyle({csCaptureMouse, csClickEvents, csOpaque});
  // A pictogram tab never opens a menu, neither on hover nor on a right click, and takes a square
  // shape in a horizontal strip.
  FAvecMenu = !FObjetAffichage->Picto.Initialized();
  SetShowHint(false);
  SetParentShowHint(false);
  SetHint(FObjetAffichage->Hint);
  TControl::SetEnabled(FObjetAffichage->Actif() && FControle->Enabled());
  if (FControle->Orientation() == OGT_Horizontal)
    SetBounds(0, 0, Width(), FControle->Height());
  else
    SetBounds(0, 0, FControle->Width(), Height());
  AppliquerPolice();
  const String libelle = FObjetAffichage->Libelle;
  AjusterTaille(&libelle);
}

void TGraphicTab::AppliquerPolice() {
  SetParentFont(false);
  Font().SetPixelsPerInch(FControle->CurrentPPI());
  Font().SetName(u"Tahoma");
  Font().SetSize(10);
}

bool TGraphicTab::EstCourant() const { return FObjetAffichage && FObjetAffichage->EstCourant(); }

// The current tab answers only over the width of its text, measured from its left edge; any tab
// width beyond that counts as outside, for the hover as for the menu.
bool TGraphicTab::ContientPoint(TPoint APoint, bool AEnCoordonneesClient) const {
  const TPoint p = AEnCoordonneesClient ? APoint : ScreenToClient(APoint);
  TRect zone = ClientRect();
  if (EstCourant()) zone = TRect(0, 0, LargeurTexte(FTexte), Height());
  return zone.Contains(p);
}

TPoint TGraphicTab::PointMenu() const { return ClientToScreen({0, Height()}); }

// Level 1 uses the short label; an object without one keeps its full label, so compaction gains
// nothing on it.
String TGraphicTab::TexteSelonNiveau(int ANiveau) const {
  if (ANiveau == 1 && !FObjetAffichage->LibelleCourt.empty()) return FObjetAffichage->LibelleCourt;
  return FObjetAffichage->Libelle;
}

// Measured in bold whatever the tab's state, so that becoming current does not change its width.
// At 144 PPI the margin is 6 * 144 / 96 = 9: a text of 60 gives 60 + 2 * 9 = 78, while one of 20
// gives 38, raised to the minimum of 40.
int TGraphicTab::LargeurTexte(StringView ATexte) const {
  // Measured on a bitmap: the tab may not be shown yet.
  static TBitmap* mesure = [] {
    auto* b = new TBitmap();
    b->SetSize(1, 1);
    return b;
  }();
  TFont police;
  police.Assign(const_cast<TGraphicTab*>(this)->Font());
  police.SetStyle({fsBold});
  mesure->Canvas().Font().Assign(police);
  const int marge = MulDiv(kMargeLibelleOnglet, FControle->CurrentPPI(), 96);
  return std::max(kLargeurMinimaleOnglet, mesure->Canvas().TextWidth(ATexte) + 2 * marge);
}

int TGraphicTab::LargeurPreferee(int ANiveau) const {
  if (!FAvecMenu) return Height();
  return LargeurTexte(TexteSelonNiveau(ANiveau));
}

// A text passed in is shown as it is; without one, the text follows the strip's compaction level.
// The length follows that level in both cases.
void TGraphicTab::AjusterTaille(const String* ATexte) {
  FTexte = ATexte ? *ATexte : TexteSelonNiveau(FControle->NiveauCompaction());
  const int longueur = std::max(kLargeurMinimaleOnglet, LargeurPreferee(FControle->NiveauCompaction()));
  if (FControle->Orientation() == OGT_Horizontal)
    SetWidth(!FAvecMenu ? Height() : longueur);
  else
    SetHeight(longueur);
}

// The text is centred in its own width plus margins, starting at the left edge, not in the whole
// tab; a tab narrower than that limits the rectangle to its width.
TRect TGraphicTab::RectTexte() {
  const int hauteur = Canvas().TextHeight(FTexte);
  const int marge = MulDiv(kMargeLibelleOnglet, FControle->CurrentPPI(), 96);
  TRect r;
  r.Left = 0;
  r.Top = (Height() - hauteur) / 2;
  r.Right = std::min(Canvas().TextWidth(FTexte) + 2 * marge, Width());
  r.Bottom = r.Top + hauteur;
  return r;
}

void TGraphicTab::DessinerTexte() {
  TCanvas& c = Canvas();
  c.Brush().Style = bsClear;
  c.TextRect(RectTexte(), FTexte, taCenter);
}

// Drawn on the tab's left edge, so the first object has none, nor does the one following the
// current tab, whose coloured background already marks the limit. For a height of 30, d = (30 -
// 15) / 2 = 7 and the line runs from 7 to 22.
void TGraphicTab::DessinerSeparateur() {
  TCollectionAffichage* collection = FObjetAffichage->Collection();
  if (!collection || FObjetAffichage->Position() == 0) return;
  TObjetAffichage* courant = collection->ObjetAffichageCourant();
  if (!courant) return;
  if (FObjetAffichage->Position() == courant->Position() + 1) return;
  const int h = Height();
  const int d = (h - h / 2) / 2;
  TCanvas& c = Canvas();
  c.Pen().Color = GrisNeutres[5];
  c.Pen().Width = 1;
  c.MoveTo(0, d);
  c.LineTo(0, d + h / 2);
}

void TGraphicTab::DessinerFondCourant() {
  Canvas().Brush().Style = bsSolid;
  Canvas().Brush().Color = FObjetAffichage->CouleurCourant();
  Canvas().FillRect(ClientRect());
}

void TGraphicTab::DessinerFondSurvol() {
  TColor couleur = GrisNeutres[2];
  if (FControle->Look() == lookMainForm) {
    // Only a working group carries the colour set it is hovered with.
    auto* groupe = dynamic_cast<TGroupeDeTravail*>(FObjetAffichage);
    couleur = groupe ? groupe->GetJeuxCouleurs().CouleurMoyen : GrisNeutres[2];
  }
  Canvas().Brush().Style = bsSolid;
  Canvas().Brush().Color = couleur;
  Canvas().FillRect(ClientRect());
}

void TGraphicTab::DessinerFond() {
  Canvas().Brush().Style = bsSolid;
  Canvas().Brush().Color = GrisNeutres[4];
  Canvas().FillRect(ClientRect());
}

// Works on the canvas's copy of the font: the tab's own Font, used for measuring, keeps its
// values.
void TGraphicTab::PreparerPolice() {
  TFont& f = Canvas().Font();
  f.Assign(Font());
  f.SetStyle({});
  if (Enabled()) {
    if (EstCourant()) {
      f.SetColor(0xFFFFFF);
      f.SetStyle({fsBold});
    } else {
      f.SetColor(0x000000);
    }
  } else {
    // The fixed greys stay light in the dark theme: the secondary text colour that reads on them.
    f.SetColor(CouleurTexte(false));
  }
}

void TGraphicTab::Paint() {
  if (EstCourant())
    DessinerFondCourant();
  else if (FSurvole)
    DessinerFondSurvol();
  else {
    DessinerFond();
    DessinerSeparateur();
  }
  PreparerPolice();
  if (FObjetAffichage->Picto.Initialized()) {
    TypeInfoChar glyphe = FObjetAffichage->Picto;
    glyphe.FontColor = Canvas().Font().Color();
    // The glyph takes three fifths of the width, centred: in a tab of 30 by 30 the side is 18 and
    // the square runs from 6 to 24. Its colour is the one PreparerPolice has just chosen, so it
    // must come after that call.
    const int cote = Width() * 3 / 5;
    const TRect carre((Width() - cote) / 2, (Height() - cote) / 2, (Width() - cote) / 2 + cote,
                      (Height() - cote) / 2 + cote);
    DrawArdelFontChar(Canvas(), carre, glyphe, 2, 2, clNone);
  } else {
    DessinerTexte();
  }
}

void TGraphicTab::MouseDown(TMouseButton AButton, TShiftState AShift, int AX, int AY) {
  // While the left button is down, the timer's ticks do nothing, so no menu opens in the middle of
  // a click.
  if (AButton == mbLeft) FBoutonEnfonce = true;
  TGraphicControl::MouseDown(AButton, AShift, AX, AY);
}

void TGraphicTab::MouseUp(TMouseButton AButton, TShiftState AShift, int AX, int AY) {
  if (AButton == mbLeft) FBoutonEnfonce = false;
  TGraphicControl::MouseUp(AButton, AShift, AX, AY);
}

// A click on the current tab does nothing unless FReactiverSiCourant is set. The owner may still
// refuse through DemanderActivation, in which case nothing has changed yet.
void TGraphicTab::Click() {
  if (!Enabled() || !FControle->Enabled()) return;
  if (EstCourant() && !FReactiverSiCourant) return;
  if (!FControle->DemanderActivation(this)) return;
  // Keeps the hover menu from opening over the page just activated; the next entry of the mouse
  // starts the timer again.
  if (GTabTimer) GTabTimer->SetEnabled(false);
  if (ActiverObjetAffichage(FObjetAffichage, false, true)) FControle->NotifierActivation(this, false);
}

// A right click opens the hover menu without the delay. When no menu was shown, AHandled stays
// false and the inherited handling follows.
void TGraphicTab::DoContextPopup(TPoint AMousePos, bool& AHandled) {
  if (FAvecMenu && ClientRect().Contains(AMousePos)) AHandled = AfficherMenu(ClientToScreen(AMousePos));
  if (!AHandled) TGraphicControl::DoContextPopup(AMousePos, AHandled);
}

void TGraphicTab::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == CM_MOUSEENTER) {
    TGraphicControl::WndProc(AMessage);
    EntreeSouris();
    return;
  }
  if (AMessage.Msg == CM_MOUSELEAVE) {
    TGraphicControl::WndProc(AMessage);
    // Going from the tab to its open menu is not an exit; FermerMenuSurvol makes up for it once
    // the menu is closed.
    if (!MenuIsOpen()) SortieSouris();
    return;
  }
  TGraphicControl::WndProc(AMessage);
}

void TGraphicTab::EntreeSouris() {
  if (!Enabled() || !FControle->Enabled()) return;
  FSurvole = true;
  if (FControle->OnPageEnter) FControle->OnPageEnter(FControle, FObjetAffichage);
  if (!EstCourant()) Invalidate();
  TUTabTimer* timer = TUTabTimer::Instance(true);
  timer->Ecoule = 0;
  timer->Onglet = this;
  // Off then on restarts the interval, so the first tick comes a full interval after this entry
  // even if the timer was running for another tab.
  timer->SetEnabled(false);
  timer->SetEnabled(true);
}

void TGraphicTab::SortieSouris() {
  if (!Enabled()) return;
  // The timer may already follow another tab, whose count must not be disturbed.
  if (GTabTimer && GTabTimer->Onglet == this) {
    GTabTimer->SetEnabled(false);
    GTabTimer->Onglet = nullptr;
    GTabTimer->Ecoule = 0;
  }
  // The exit may come from the mouse, from the timer or from a closing menu; this test keeps
  // OnPageLeave to one call per entry.
  if (!FSurvole) return;
  FSurvole = false;
  if (FControle->OnPageLeave) FControle->OnPageLeave(FControle, FObjetAffichage);
  if (!EstCourant()) Invalidate();
}

// Leaves are ignored while a menu is open, so the exit is done here if the cursor has gone. The
// timer is then detached even when the mouse is still on the tab: its menu does not reopen until
// the mouse enters again. HeureFermeture lets a neighbouring tab open its menu without the full
// delay.
void TGraphicTab::FermerMenuSurvol() {
  if (!ContientPoint(GetCursorPos(), false)) SortieSouris();
  if (GTabTimer) {
    GTabTimer->Onglet = nullptr;
    GTabTimer->SetEnabled(false);
    GTabTimer->HeureFermeture = HeureDuJour();
  }
}

bool TGraphicTab::AfficherMenu(TPoint APointEcran) {
  if (!FAvecMenu || !ContientPoint(APointEcran, false)) return false;
  TPopupMenu* menu = CreerMenu();
  if (!menu) return false;
  // The user's choice may rebuild the strip and destroy this tab while the menu is up. The
  // reference then turns null, and neither the fields nor the menu, owned by the tab, may be
  // touched.
  TComponentRef<TGraphicTab> vivant(this);
  const TPoint point = PointMenu();
  menu->Popup(point.X, point.Y);
  if (!vivant) return true;
  FermerMenuSurvol();
  if (FControle->HandleAllocated()) {
    // The menu is not deleted here but when the strip handles the posted message. The reference is
    // stored first, since WM_LIBERER_MENU frees only menus found in that list.
    FControle->FMenusALiberer.emplace_back(menu);
    PostMessage(FControle->Handle(), TNVControleCollectionAffichage::WM_LIBERER_MENU, 0,
                reinterpret_cast<LPARAM>(menu));
  }
  return true;
}

// Returns null on any failure, after deleting the partly filled menu and stopping the timer, which
// would otherwise try again at each tick.
TPopupMenu* TGraphicTab::CreerMenu() {
  auto* menu = new TPopupMenu(this);
  try {
    try {
      menu->SetName(FObjetAffichage->ID());
    } catch (const Exception&) {
      // The name only describes the menu: an identifier that is no component name leaves it unnamed.
    }
    menu->SetAlignment(paLeft);
    SetColor(FObjetAffichage->CouleurFondMenu());
    RemplirMenu(menu->Items(), FObjetAffichage->SousCollection());
  } catch (...) {
    delete menu;
    if (GTabTimer) {
      GTabTimer->SetEnabled(false);
      GTabTimer->Onglet = nullptr;
    }
    return nullptr;
  }
  return menu;
}

// Calls itself for each sub-collection with a visible object. One whose objects are all hidden
// gives an ordinary item that can be clicked, rather than an empty submenu. A null collection adds
// nothing.
void TGraphicTab::RemplirMenu(TMenuItem* AParent, TCollectionAffichage* ACollection) {
  if (!ACollection) return;
  for (int i = 0; i < ACollection->Nombre(); ++i) {
    TObjetAffichage* objet = ACollection->GetItemFromIndex(static_cast<uint32_t>(i));
    if (!objet || !objet->Visible()) continue;
    auto* item = new TMenuItemObjetAffichage(this, objet);
    AParent->Add(item);
    item->SetCaption(objet->Libelle.empty() ? Format(LoadResString(SOubliDescriptionOnglet), {objet->ID()}) : objet->Libelle);
    TCollectionAffichage* sous = objet->SousCollection();
    if (sous && sous->NombreVisibles() > 0)
      RemplirMenu(item, sous);
    else
      item->OnClick = TNotifyEvent(this, &TGraphicTab::SurClicMenu);
  }
}

void TGraphicTab::SurClicMenu(TObject* ASender) {
  auto* item = dynamic_cast<TMenuItemObjetAffichage*>(ASender);
  if (!item || !item->Objet) return;
  if (!FControle->DemanderActivation(this)) return;
  // Copied before the activation, which may destroy this tab: the last line then reads no field of
  // it.
  TNVControleCollectionAffichage* controle = FControle;
  if (ActiverObjetAffichage(item->Objet, true, true)) controle->Rafraichir(true);
}

// ---- TNVControleCollectionAffichage

TNVControleCollectionAffichage::TNVControleCollectionAffichage(TComponent* AOwner) : TCustomPanel(AOwner) {
  // Paired with the decrement in the destructor, which decides when the shared timer goes.
  ++GNombreControlesCollection;
  ClasseOnglet = &CreerGraphicTab;
  SetParentFont(false);
  SetStyleElements({});
  SetParentBackground(false);
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetShowCaption(false);
  SetHeight(30);
  SetColor(CouleurNeutreMoyenne());
  // A disabled tab takes no mouse: the strip shows why it is disabled.
  SetParentShowHint(false);
  SetShowHint(true);
}

TNVControleCollectionAffichage::~TNVControleCollectionAffichage() {
  // The tabs go before the timer because their destructors detach themselves from it.
  SupprimerOnglets();
  if (--GNombreControlesCollection == 0 && GTabTimer) {
    TUTabTimer* timer = GTabTimer;
    GTabTimer = nullptr;
    delete timer;
  }
}

TGraphicTab* TNVControleCollectionAffichage::CreerOnglet(TObjetAffichage* AObjet) {
  TGraphicTab* onglet = ClasseOnglet(this, AObjet);
  try {
    onglet->Initialiser();
  } catch (...) {
    delete onglet;
    throw;
  }
  return onglet;
}

// FOnglets is emptied before the first deletion, so code run by a tab's destruction finds no
// pointer to a deleted tab in it.
void TNVControleCollectionAffichage::SupprimerOnglets() {
  std::vector<TGraphicTab*> onglets;
  onglets.swap(FOnglets);
  for (TGraphicTab* o : onglets) delete o;
}

// Replaces all tabs. A null collection leaves the strip empty, with no layout and no notification.
void TNVControleCollectionAffichage::AffecterCollection(TCollectionAffichage* ACollection) {
  FCollection = ACollection;
  if (GTabTimer) GTabTimer->SetEnabled(false);
  if (!FOnglets.empty()) SupprimerOnglets();
  if (!ACollection) return;
  TObjetAffichage* courant = ACollection->ObjetAffichageCourant();
  // A new current object is chosen only when the strip is enabled and the present one is missing,
  // hidden or inactive. As the loop runs from the end, the choice falls on the last visible
  // object.
  bool nouveauCourant = Enabled() && (!courant || !courant->Visible() || !courant->Actif());
  TGraphicTab* ongletCourant = nullptr;
  for (int i = ACollection->Nombre() - 1; i >= 0; --i) {
    TObjetAffichage* objet = ACollection->GetItemFromIndex(static_cast<uint32_t>(i));
    if (!objet || !objet->Visible()) continue;
    TGraphicTab* onglet = CreerOnglet(objet);
    FOnglets.push_back(onglet);
    if (nouveauCourant) {
      ACollection->SetObjetAffichageCourant(objet);
      nouveauCourant = false;
    }
    if (objet == ACollection->ObjetAffichageCourant()) ongletCourant = onglet;
  }
  Arranger();
  if (ongletCourant && Enabled()) NotifierActivation(ongletCourant, true);
}

// Keeps the tabs of objects still visible and moves them into place, which preserves their state.
// With objects A, B, C and tabs [C, A], if B appears and C is hidden: B is inserted at 0, giving
// [B, C, A]; A moves to 1, giving [B, A, C]; C, left in restants, is deleted, leaving [B, A]. With
// ASansReconstruction true only the layout and the notification are redone.
void TNVControleCollectionAffichage::Rafraichir(bool ASansReconstruction) {
  if (!FCollection) return;
  if (!ASansReconstruction) {
    std::vector<TGraphicTab*> restants = FOnglets;
    size_t cible = 0;
    for (int i = FCollection->Nombre() - 1; i >= 0; --i) {
      TObjetAffichage* objet = FCollection->GetItemFromIndex(static_cast<uint32_t>(i));
      if (!objet) continue;
      TGraphicTab* onglet = OngletDe(objet);
      if (onglet) {
        if (!objet->Visible()) continue;
        restants.erase(std::find(restants.begin(), restants.end(), onglet));
        FOnglets.erase(std::find(FOnglets.begin(), FOnglets.end(), onglet));
        FOnglets.insert(FOnglets.begin() + static_cast<std::ptrdiff_t>(std::min(cible, FOnglets.size())), onglet);
        onglet->TControl::SetEnabled(objet->Actif() && Enabled());
        ++cible;
      } else if (objet->Visible()) {
        TGraphicTab* nouveau = CreerOnglet(objet);
        FOnglets.insert(FOnglets.begin() + static_cast<std::ptrdiff_t>(std::min(cible, FOnglets.size())), nouveau);
        ++cible;
      }
    }
    for (TGraphicTab* o : restants) {
      FOnglets.erase(std::find(FOnglets.begin(), FOnglets.end(), o));
      delete o;
    }
  }
  if (TGraphicTab* courant = OngletDe(FCollection->ObjetAffichageCourant())) {
    Arranger();
    NotifierActivation(courant, false);
  }
  Arranger();
}

// The address is a list of identifiers separated by dots: "a.b.c" names tab a, then b in its
// sub-collection, then c in b's. An unknown first part gives null, whereas an unknown deeper part
// falls back on that level's current object. Unless forced, an address whose tab is already
// current returns null before its deeper parts are read.
TGraphicTab* TNVControleCollectionAffichage::ActiverParAdresse(StringView AAdresse, bool AForcer) {
  if (AAdresse.empty() || !FCollection) return nullptr;
  std::vector<String> parties;
  size_t debut = 0;
  for (;;) {
    const size_t point = AAdresse.find(u'.', debut);
    parties.emplace_back(AAdresse.substr(debut, point == StringView::npos ? StringView::npos : point - debut));
    if (point == StringView::npos) break;
    debut = point + 1;
  }
  TObjetAffichage* ancien = FCollection->ObjetAffichageCourant();
  TGraphicTab* onglet = OngletParID(parties[0]);
  if (!onglet) return nullptr;
  if (onglet->ObjetAffichage() == ancien && !AForcer) return nullptr;
  TObjetAffichage* cible = onglet->ObjetAffichage();
  bool memeChaine = cible == ancien;
  // Down the old chain and the target together, one level per part; the
  // descent stops at the deepest level that exists.
  for (size_t i = 1; i < parties.size(); ++i) {
    TCollectionAffichage* sousCible = cible->SousCollection();
    if (!sousCible || sousCible->Nombre() == 0) break;
    TObjetAffichage* suivant = sousCible->GetItemFromID(parties[i]);
    if (!suivant) suivant = sousCible->ObjetAffichageCourant();
    if (!suivant) break;
    // The old chain may be shorter than the address: ancien is then null and the objects differ
    // from that level down.
    ancien = ancien && ancien->SousCollection() ? ancien->SousCollection()->ObjetAffichageCourant() : nullptr;
    memeChaine = suivant == ancien;
    cible = suivant;
  }
  // The same object as the old chain's at that depth: its parents are current already.
  if (!ActiverObjetAffichage(cible, !memeChaine, true)) return nullptr;
  Arranger();
  NotifierActivation(onglet, true);
  return onglet;
}

// Without a handler activation is allowed; with one it is refused unless the handler sets the
// flag.
bool TNVControleCollectionAffichage::DemanderActivation(TGraphicTab* ATab) {
  if (!OnQueryPageActivate) return true;
  bool activer = false;
  OnQueryPageActivate(this, ATab->ObjetAffichage(), activer);
  return activer;
}

void TNVControleCollectionAffichage::NotifierActivation(TGraphicTab* ATab, bool) {
  Invalidate();
  if (OnPageActivate && ATab) OnPageActivate(this, ATab->ObjetAffichage());
}

TGraphicTab* TNVControleCollectionAffichage::OngletDe(const TObjetAffichage* AObjet) const {
  if (!AObjet) return nullptr;
  for (TGraphicTab* o : FOnglets)
    if (o->ObjetAffichage() == AObjet) return o;
  return nullptr;
}

TGraphicTab* TNVControleCollectionAffichage::OngletParID(StringView AID) const {
  // Both sides are put in upper case, so the search ignores case.
  const String cherche = UpperCaseLocale(AID);
  for (TGraphicTab* o : FOnglets)
    if (UpperCaseLocale(o->ObjetAffichage()->ID()) == cherche) return o;
  return nullptr;
}

// Chooses the compaction level, sizes the tabs, then places them. Full labels are kept only if
// their total is strictly below the available length; otherwise level 1 applies. The level is
// stored before AjusterTaille is called, as the tabs read it from the strip.
void TNVControleCollectionAffichage::Arranger() {
  if (ComponentState() & csDesigning) return;
  const int disponible = FOrientation == OGT_Horizontal ? Width() : Height();
  int niveau = 1;
  int somme0 = 0;
  for (TGraphicTab* o : FOnglets) somme0 += o->LargeurPreferee(0);
  if (somme0 < disponible) niveau = 0;
  const bool changement = niveau != FNiveauCompaction;
  FNiveauCompaction = niveau;

  if (FOrientation == OGT_Horizontal) {
    int total = 0;
    int largeurCourant = 0;
    for (TGraphicTab* o : FOnglets) {
      o->AjusterTaille();
      total += o->Width();
      if (o->EstCourant()) largeurCourant = o->Width();
    }
    if (total > Width()) {
      // The current tab keeps its width and the others share the shortage. For a strip of 480,
      // tabs totalling 600 and a current one of 120, the factor is (480 - 120) / (600 - 120) =
      // 0.75: a tab of 80 becomes 60. Fractions are dropped, so the sum does not exceed the strip
      // through rounding.
      const int denominateur = total - largeurCourant;
      const double facteur =
          denominateur > 0 ? static_cast<double>(Width() - largeurCourant) / denominateur : 1.0;
      for (TGraphicTab* o : FOnglets)
        if (!o->EstCourant()) o->SetWidth(static_cast<int>(o->Width() * facteur));
    }
    // The list is in reverse order: placing it from the right edge leftwards, or reading it
    // backwards from the left edge, shows the collection in its own order either way.
    if (FAlignment == taRightJustify) {
      int x = Width();
      for (TGraphicTab* o : FOnglets) {
        x -= o->Width();
        o->SetBounds(x, 0, o->Width(), Height());
      }
    } else {
      int x = 0;
      for (auto it = FOnglets.rbegin(); it != FOnglets.rend(); ++it) {
        (*it)->SetBounds(x, 0, (*it)->Width(), Height());
        x += (*it)->Width();
      }
    }
  } else {
    int y = 0;
    for (auto it = FOnglets.rbegin(); it != FOnglets.rend(); ++it) {
      (*it)->SetTop(y);
      (*it)->AjusterTaille();
      y += (*it)->Height();
    }
  }
  // Announced last, once the tabs have their final bounds.
  if (changement) NiveauCompactionChange();
}

void TNVControleCollectionAffichage::SetLook(TypeLookCollectionAffichage ALook) {
  FLook = ALook;
  Arranger();
  Invalidate();
}

void TNVControleCollectionAffichage::SetAlignment(TTextAlign AAlignment) {
  FAlignment = AAlignment;
  Arranger();
}

void TNVControleCollectionAffichage::SetEnabled(bool AValue) {
  TCustomPanel::SetEnabled(AValue);
  for (TGraphicTab* o : FOnglets) o->TControl::SetEnabled(AValue && o->ObjetAffichage()->Actif());
  if (!AValue) {
    // A disabled strip has no current object, so no tab is drawn as current.
    if (FCollection) FCollection->SetObjetAffichageCourant(nullptr);
    if (GTabTimer) GTabTimer->SetEnabled(false);
  }
  Arranger();
}

void TNVControleCollectionAffichage::Paint() {
  Canvas().Brush().Style = bsSolid;
  Canvas().Brush().Color = CouleurFondControle();
  Canvas().FillRect(ClientRect());
}

void TNVControleCollectionAffichage::Resize() {
  TCustomPanel::Resize();
  Arranger();
  Invalidate();
}

void TNVControleCollectionAffichage::ChangeScale(int AM, int AD, bool AIsDpiChange) {
  TCustomPanel::ChangeScale(AM, AD, AIsDpiChange);
  Font().SetPixelsPerInch(CurrentPPI());
  for (TGraphicTab* o : FOnglets) {
    // The fonts take the new resolution before Arranger measures the labels with them.
    o->AppliquerPolice();
    if (FOrientation == OGT_Horizontal)
      o->SetHeight(Height());
    else
      o->SetWidth(Width());
  }
  Arranger();
}

void TNVControleCollectionAffichage::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == CM_HINTSHOW) {
    // Only over a disabled tab that says why; nothing anywhere else on the strip.
    auto* info = reinterpret_cast<THintInfo*>(AMessage.LParam);
    // A result of 1 refuses the hint; it goes back to 0 only once a text has been supplied.
    AMessage.Result = 1;
    if (!info) return;
    for (TGraphicTab* o : FOnglets) {
      if (!o->Visible() || !o->BoundsRect().Contains(info->CursorPos)) continue;
      if (!Enabled() || o->Enabled()) return;
      if (o->ObjetAffichage()->Hint.empty()) return;
      info->HintStr = o->ObjetAffichage()->Hint;
      info->CursorRect = o->BoundsRect();
      AMessage.Result = 0;
      return;
    }
    return;
  }
  if (AMessage.Msg == WM_LIBERER_MENU) {
    // Only a menu still alive: its tab (its owner) may have gone meanwhile.
    auto* menu = reinterpret_cast<TPopupMenu*>(AMessage.LParam);
    // The address in the message is only compared with live references, never used before a match.
    // Dead references met on the way are removed.
    for (auto it = FMenusALiberer.begin(); it != FMenusALiberer.end();) {
      if (!it->Get()) {
        it = FMenusALiberer.erase(it);
      } else if (it->Get() == menu) {
        FMenusALiberer.erase(it);
        try {
          delete menu;
        } catch (...) {
          // A closed menu that cannot be freed is no reason to stop.
        }
        break;
      } else {
        ++it;
      }
    }
    return;
  }
  TCustomPanel::WndProc(AMessage);
}

// ---- TUTabTimer

TUTabTimer::TUTabTimer(TComponent* AOwner) : TTimer(AOwner) {
  SetEnabled(false);
  SetInterval(kIntervalleSurvol);
  SetOnTimer(TNotifyEvent(this, &TUTabTimer::SurTop));
}

TUTabTimer* TUTabTimer::Instance(bool ACreer) {
  if (!GTabTimer && ACreer) GTabTimer = new TUTabTimer(nullptr);
  return GTabTimer;
}

// Runs at each interval, including while a menu is open. With a menu open it decides whether to
// close it; otherwise it counts the time spent on the tab, opens the menu when due, or ends the
// hover if the cursor has left.
void TUTabTimer::SurTop(TObject*) {
  TGraphicTab* onglet = Onglet;
  if (!onglet || !forms::Application() || !forms::Application()->Active()) {
    SetEnabled(false);
    return;
  }
  if (!onglet->AvecMenu() || onglet->BoutonEnfonce() || onglet->IsDestroying()) return;
  const TPoint curseur = GetCursorPos();
  const bool surOnglet = onglet->ContientPoint(curseur, false) || onglet->PointDansZoneMenu(curseur);
  if (MenuIsOpen()) {
    // The menu stays while the cursor is on its tab or on the menu itself. Anywhere else, another
    // tab included, it is closed, and AfficherMenu then resumes and does the tidying.
    const bool surBande = Screen()->FindVCLWindow(curseur) == onglet->Controle();
    if (surBande && surOnglet) return;
    if (!PointSurMenuOuvert(curseur)) FermerMenuOuvertParEchap();
    return;
  }
  if (onglet->ContientPoint(curseur, false)) {
    // After a recent closing the menu opens at the first tick, so moving along the strip goes from
    // one menu to the next without waiting. HeureFermeture is 0 until a first menu has closed.
    const bool fermeRecemment =
        HeureFermeture != 0 && HeureDuJour() - HeureFermeture < static_cast<uint64_t>(DelaiOuverture);
    if (fermeRecemment || Ecoule == DelaiOuverture)
      onglet->AfficherMenu(curseur);
    else
      Ecoule += static_cast<int>(Interval());
  } else {
    onglet->SortieSouris();
  }
}

}  // namespace affichage
