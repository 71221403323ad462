/*
 * Runs the bar of administered servers: a column of tiles sorted by name, below an optional root
 * tile, with two arrows when the column is too long. A press on a tile or on one of its child
 * controls goes to the bar, which marks the new selection and tells the server set. Events of the
 * set and of the servers come back through subscriptions and refresh a tile, change the selection
 * or lay the bar out again. A layout that finds no selected tile chooses one itself, so the bar
 * keeps an active entry as servers come and go. FDisposition stops a layout from starting inside
 * another.
 */
#include "console/main/ControleServeurAdministrable.h"

#include <algorithm>

#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "administration/publication/I_SuppressionServeursAdministres.h"
#include "application/menus/UtilAffichageListeActions.h"
#include "console/elevation/AdministrationWindows.h"
#include "console/menus/GestionMenuConfiguration.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/labels/NVLabel.h"
#include "controls/menus/NVPopupMenu.h"
#include "drawing/images/NVPNGImage.h"
#include "foundation/containers/Comparaisons.h"
#include "platform/core/Exception.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/DrawText.h"
#include "platform/forms/graphics/ImageList.h"

using namespace forms;

namespace {

// Margins at 96 PPI.
constexpr int kMargeHautIcone = 10;
constexpr int kMargeGaucheNom = 2;
constexpr int kMargeHautNom = 3;
constexpr int kMargeImageEtat = 3;  // top, left and bottom
constexpr int kTailleIconeVide = 48;
// Between two tiles, and once below the last.
constexpr int kEcartTuiles = 5;
// The down arrow's top until a shown tile places it.
constexpr int kHautFlecheBasCachee = -10;

// A name on one line, centred, cut with an ellipsis when too long.
class TLibelleNomTuile : public TNVLabel {
  NV_OBJET(TLibelleNomTuile, TNVLabel);

 public:
  explicit TLibelleNomTuile(TComponent* AOwner) : TNVLabel(AOwner) {
    SetAutoSize(false);
    SetAlignment(taCenter);
  }
  // The label's font goes to the canvas first, since the canvas measures with its own. "Ag" has
  // both an ascender and a descender, so the height does not depend on the name shown.
  int HauteurLigne() {
    TCanvas& c = Canvas();
    c.Font() = Font();
    return c.TextHeight(u"Ag");
  }

 protected:
  void Paint() override {
    TCanvas& c = Canvas();
    c.Font() = Font();
    // Without a brush the text is drawn over the tile's own colour, selected or not.
    c.Brush().Style = bsClear;
    TRect r = ClientRect();
    // DT_NOPREFIX keeps an "&" in a server's name as a character instead of underlining the next
    // one.
    c.DrawText(Caption(), r, DT_SINGLELINE | DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
};

// The image cache's picture of that name, or none.
const TGraphic* ImageDuCache(StringView ANom) {
  // A missing picture must not cost the tile: an empty name and a failed load both give null,
  // which SetIcone and ActualiserTuile accept.
  if (ANom.empty()) return nullptr;
  try {
    return GetCachedImage(ANom);
  } catch (const Exception&) {
    return nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The tile

TCustomControleServeurAdministrable::TCustomControleServeurAdministrable(TComponent* AOwner,
                                                                         TBarreServeursAdministrables* ABarre,
                                                                         TEntiteAdministrable* AEntite,
                                                                         bool AAvecLigneEtat)
    : TWinControl(AOwner), FBarre(ABarre), FAvecLigneEtat(AAvecLigneEtat), FEntite(AEntite) {
  SetCursor(crHandPoint);
  SetShowHint(true);
  FImageIcone = new TImage(this);
  FImageIcone->SetParent(this);
  FImageIcone->SetCenter(true);
  // This choice also decides how the name is laid out: DisposerContenuTuile recognises the
  // one-line label by its type and lets the plain one wrap.
  FLabelNom = AAvecLigneEtat ? new TLibelleNomTuile(this) : new TNVLabel(this);
  FLabelNom->SetParent(this);
  FLabelNom->SetAlignment(taCenter);
  FImageEtat = new TImage(this);
  FImageEtat->SetParent(this);
  FImageEtat->SetVisible(false);
  FLabelEtat = new TNVLabel(this);
  FLabelEtat->SetParent(this);
  FLabelEtat->SetVisible(AAvecLigneEtat);
  // The children cover much of the tile and receive the mouse in its place, so their events are
  // sent on to it; without this a press on the icon or the name would select nothing.
  for (TControl* fils : std::initializer_list<TControl*>{FImageIcone, FLabelNom, FImageEtat, FLabelEtat}) {
    fils->SetCursor(crHandPoint);
    fils->OnMouseDown = TMouseEvent(this, &TCustomControleServeurAdministrable::MouseDownFils);
    fils->OnMouseEnter = TNotifyEvent(this, &TCustomControleServeurAdministrable::EntreeFils);
    fils->OnMouseLeave = TNotifyEvent(this, &TCustomControleServeurAdministrable::SortieFils);
  }
  // There is no parent yet, so this sets colours and fonts and skips the layout.
  AppliquerApparence();
}

TCustomControleServeurAdministrable::~TCustomControleServeurAdministrable() = default;

// MulDiv rounds to the nearest: at 120 PPI a margin of 10 gives 12.5, hence 13, and one of 3 gives
// 3.75, hence 4.
int TCustomControleServeurAdministrable::Echelle(int AValeur) const { return MulDiv(AValeur, CurrentPPI(), 96); }

void TCustomControleServeurAdministrable::SetIcone(const TGraphic* AImage) {
  FImageIcone->Picture().SetGraphic(AImage);
  // The picture's own size is kept apart from the control's bounds, which each layout overwrites;
  // scaling from it avoids adding up roundings after several changes of density.
  FLargeurIcone = AImage ? AImage->Width() : 0;
  FHauteurIcone = AImage ? AImage->Height() : 0;
  FImageIcone->SetStretch(AImage != nullptr);
}

void TCustomControleServeurAdministrable::SetCouleurs(const TJeuxCouleurs& AJeuxCouleurs, TColor ACouleurSelection) {
  FJeuxCouleurs = AJeuxCouleurs;
  FCouleurSelection = ACouleurSelection;
  AppliquerApparence();
}

void TCustomControleServeurAdministrable::SetSelectionne(bool ASelectionne) {
  // MarquerSelection calls this on the whole set of tiles, so those that do not change are spared
  // a new layout and repaint.
  if (ASelectionne == FSelectionne) return;
  FSelectionne = ASelectionne;
  AppliquerApparence();
}

void TCustomControleServeurAdministrable::AppliquerApparence() {
  // The pointer changes the text alone; the background follows the selection.
  const bool enAvant = FSelectionne || FSurvole;
  // Not selected, the tile shows the bar's colour.
  if (FSelectionne)
    SetColor(FCouleurSelection);
  else
    SetParentColor(true);
  for (TNVLabel* label : {FLabelNom, FLabelEtat}) {
    TFont& f = label->Font();
    f.SetColor(enAvant ? clBlack : clWhite);
    f.SetStyle(enAvant ? TFontStyles{fsBold} : TFontStyles{});
  }
  // Bold text is wider: the state line is centred again.
  if (Parent()) DisposerContenuTuile();
  Invalidate();
}

void TCustomControleServeurAdministrable::DimensionnerIcone() {
  // The cache gives pictures at the screen's density; the tile may sit on
  // another one.
  const int ecran = Screen() ? Screen()->PixelsPerInch() : 96;
  // A picture 48 wide, cached for a screen at 96 PPI, takes 72 on a tile at 144 PPI. Without a
  // picture an empty square keeps the icon's place.
  if (FLargeurIcone > 0 && FHauteurIcone > 0)
    FImageIcone->SetBounds(0, 0, MulDiv(FLargeurIcone, CurrentPPI(), ecran),
                           MulDiv(FHauteurIcone, CurrentPPI(), ecran));
  else
    FImageIcone->SetBounds(0, 0, Echelle(kTailleIconeVide), Echelle(kTailleIconeVide));
}

// Works from top to bottom, placing a part from the measured height of the one above, and ends
// with the tile's own height. The bar stacks tiles by that height, so it must call this before
// reading it.
void TCustomControleServeurAdministrable::DisposerContenuTuile() {
  // The tile takes the full inner width of its parent; without one it keeps its own.
  const int largeur = Parent() ? Parent()->ClientWidth() : Width();
  if (largeur != Width()) SetWidth(largeur);
  // The icon must have its size before it can be centred and before the name is placed under it.
  DimensionnerIcone();
  const int hautIcone = Echelle(kMargeHautIcone);
  FImageIcone->SetBounds((largeur - FImageIcone->Width()) / 2, hautIcone, FImageIcone->Width(),
                         FImageIcone->Height());

  const int margeNom = Echelle(kMargeGaucheNom);
  const int hautNom = hautIcone + FImageIcone->Height() + Echelle(kMargeHautNom);
  // A bar narrower than the margin gives a width of 0 rather than a negative one.
  const int largeurNom = std::max(0, largeur - margeNom);
  if (auto* ligne = dynamic_cast<TLibelleNomTuile*>(FLabelNom)) {
    FLabelNom->SetBounds(margeNom, hautNom, largeurNom, ligne->HauteurLigne());
  } else {
    // A wrapped name takes the height of its lines at that width, in bold:
    // selected or under the pointer it is bold and may take one more line,
    // and the tile must not grow then under the next one.
    FLabelNom->SetWordWrap(true);
    FLabelNom->SetAutoSize(false);
    TCanvas& c = FLabelNom->Canvas();
    // A copy is set to bold, so that measuring leaves the label's own font unchanged.
    TFont gras(FLabelNom->Font());
    gras.SetStyle(TFontStyles{fsBold});
    c.Font() = gras;
    TRect lignes(0, 0, largeurNom, 0);
    // DT_CALCRECT draws nothing: it stretches the rectangle to the height the wrapped lines need.
    c.DrawText(FLabelNom->Caption(), lignes, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    c.Font() = FLabelNom->Font();
    // An empty name measures no line at all; it still gets the height of one.
    FLabelNom->SetBounds(margeNom, hautNom, largeurNom, std::max(lignes.Height(), c.TextHeight(u"Ag")));
  }

  const int marge = Echelle(kMargeImageEtat);
  // The margin counted under the icon is kMargeImageEtat, while the name was placed with
  // kMargeHautNom. Both are 3, and the height matches the placement only while they are equal. At
  // 96 PPI an icon of 48 and a name of 16 give 10 + 48 + 3 + 16 = 77; a state line of 16 and its
  // margin bring 96, and the bottom margin 99.
  int hauteur = hautIcone + FImageIcone->Height() + marge + FLabelNom->Height();
  if (FAvecLigneEtat) {
    const int hautEtat = hautNom + FLabelNom->Height() + marge;
    const int largeurImage = FImageEtat->Visible() ? FImageEtat->Width() + marge : 0;
    // Image and text are centred as one block: in a tile 120 wide, a text of 60 and an image of 16
    // with its margin of 3 start at (120 - 79) / 2 = 20.
    const int gauche = (largeur - (FLabelEtat->Width() + largeurImage)) / 2;
    FImageEtat->SetBounds(gauche, hautEtat, FImageEtat->Width(), FImageEtat->Height());
    FLabelEtat->SetBounds(gauche + largeurImage, hautEtat, FLabelEtat->Width(), FLabelEtat->Height());
    hauteur += marge + std::max(FLabelEtat->Height(), FImageEtat->Height());
  }
  hauteur += marge;
  if (hauteur != Height()) SetHeight(hauteur);
}

void TCustomControleServeurAdministrable::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  TWinControl::MouseDown(AButton, AShift, X, Y);
  // The selection changes on the press, not the release. A tile already selected is left out, so
  // pressing it again does not notify the server set a second time.
  if (AButton == mbLeft && !FSelectionne && FBarre) FBarre->SelectionnerTuile(this, true);
}

void TCustomControleServeurAdministrable::MouseDownFils(TObject* ASender, TMouseButton AButton, TShiftState AShift,
                                                        int X, int Y) {
  auto* fils = static_cast<TControl*>(ASender);
  // The child gives coordinates relative to itself; adding its position makes them the tile's. A
  // press at 5 in a child whose left is 30 becomes 35.
  MouseDown(AButton, AShift, X + fils->Left(), Y + fils->Top());
}

void TCustomControleServeurAdministrable::SetSurvole(bool ASurvole) {
  // Enter and leave arrive from the tile and from its children alike, so repeats are dropped
  // before they cause a layout.
  if (ASurvole == FSurvole) return;
  FSurvole = ASurvole;
  AppliquerApparence();
}

// From the tile onto one of its parts (or back) the pointer leaves one and
// enters the other at once: the look ends as it was.
void TCustomControleServeurAdministrable::EntreeFils(TObject*) { SetSurvole(true); }

void TCustomControleServeurAdministrable::SortieFils(TObject*) { SetSurvole(false); }

void TCustomControleServeurAdministrable::Dispatch(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case CM_MOUSEENTER: SetSurvole(true); break;
    case CM_MOUSELEAVE: SetSurvole(false); break;
    default: break;
  }
  // Enter and leave are only observed above; they still go on to the inherited handling like the
  // rest.
  TWinControl::Dispatch(AMessage);
}

TControleInstanciateurServeur::TControleInstanciateurServeur(TComponent* AOwner, TBarreServeursAdministrables* ABarre,
                                                             TEntiteAdministrable* AEntite)
    : TCustomControleServeurAdministrable(AOwner, ABarre, AEntite, false) {
  FLabelNom->SetWordWrap(true);
  FLabelNom->SetAutoSize(true);
  // The base constructor turned hints on for the server tiles; this kind of tile goes without.
  SetShowHint(false);
}

// ---------------------------------------------------------------------------
// The server tile

TControleServeurAdministrable::TControleServeurAdministrable(TComponent* AOwner, TBarreServeursAdministrables* ABarre,
                                                             TGestionServeurAdministreSignale* AServeur,
                                                             bool AOcculterModificationLibelles)
    : TComposantAvecInterfaces(AOwner, ABarre, AServeur, true),
      FServeur(AServeur),
      FOcculterModificationLibelles(AOcculterModificationLibelles) {
  FMenu = new TNVPopupMenu(this);
  FActions = new TActionList(this);
  if (ABarre) FActions->SetImages(ABarre->ImagesBouclier());
  FActionModifierLibelles = new TAction(this);
  FActionModifierLibelles->SetActionList(FActions);
  FActionModifierLibelles->SetCaption(LoadResString(ControleServeurAdministrable_RS_ModifierLibelles));
  FActionModifierLibelles->OnExecute = TNotifyEvent(this, &TControleServeurAdministrable::ModifierLibellesExecute);
  FActionModifierLibelles->OnUpdate = TNotifyEvent(this, &TControleServeurAdministrable::ModifierLibellesUpdate);
  FActionSupprimer = new TAction(this);
  FActionSupprimer->SetActionList(FActions);
  FActionSupprimer->SetCaption(LoadResString(ControleServeurAdministrable_RS_Supprimer));
  FActionSupprimer->OnExecute = TNotifyEvent(this, &TControleServeurAdministrable::SupprimerExecute);
  FActionSupprimer->OnUpdate = TNotifyEvent(this, &TControleServeurAdministrable::SupprimerUpdate);
  // Subscribed last, once the labels, the menu and the actions exist, because a notification
  // refreshes the tile at once.
  if (FServeur) FServeur->Abonnes().Abonner(static_cast<IAbonneGestionServeurAdministre*>(this));
}

TControleServeurAdministrable::~TControleServeurAdministrable() {
  // The server object is not owned by the tile and may outlive it; left subscribed, it would call
  // a destroyed tile.
  if (FServeur) FServeur->Abonnes().Desabonner(static_cast<IAbonneGestionServeurAdministre*>(this));
}

// Refreshes the texts and the state image but moves nothing: the caller must lay out the tile, or
// the bar, afterwards.
void TControleServeurAdministrable::ActualiserTuile() {
  if (!FServeur) return;
  SetHint(FServeur->GetDescription());
  FLabelNom->SetCaption(FServeur->Nom());
  String diode, libelle;
  FServeur->GetDiodeEtLibelleEtat(diode, libelle);
  const TGraphic* image = diode.empty() ? nullptr : ImageDuCache(diode);
  FImageEtat->Picture().SetGraphic(image);
  FImageEtat->SetVisible(!diode.empty());
  if (FImageEtat->Visible() && image) {
    // The same conversion as for the icon, from the screen's density to the tile's, as both
    // pictures come from the image cache.
    const int ecran = Screen() ? Screen()->PixelsPerInch() : 96;
    FImageEtat->SetStretch(true);
    FImageEtat->SetBounds(FImageEtat->Left(), FImageEtat->Top(), MulDiv(image->Width(), CurrentPPI(), ecran),
                          MulDiv(image->Height(), CurrentPPI(), ecran));
  } else {
    // The layout counts the image's height even while it is hidden, so a size left from an earlier
    // state could keep the tile too tall.
    FImageEtat->SetBounds(FImageEtat->Left(), FImageEtat->Top(), 0, 0);
  }
  FLabelEtat->SetCaption(libelle);
}

void TControleServeurAdministrable::SurSignalement(TGestionServeurAdministre*) {
  ActualiserTuile();
  // The whole bar is laid out because tiles are sorted by the caption just refreshed, and this one
  // may have to change place.
  if (FBarre) FBarre->DisposerTuiles();
}

void TControleServeurAdministrable::SurChangementEtat(TGestionServeurAdministre*) {
  ActualiserTuile();
  // The new state text may have another width, so the line is centred again; the other tiles are
  // not moved.
  DisposerContenuTuile();
}

void TControleServeurAdministrable::SurModificationLibelles(TGestionServeurAdministre*) {
  ActualiserTuile();
  DisposerContenuTuile();
}

void TControleServeurAdministrable::DoContextPopup(TPoint AMousePos, bool& AHandled) {
  AHandled = true;
  // The menu is emptied and built again at each opening; otherwise its entries would pile up.
  FMenu->Items()->Clear();
  TUtilAffichageListeActions::ConstruireMenu(FActions, FMenu->Items(), false);
  FMenu->SetPopupComponent(this);
  // From the keyboard the point is (-1, -1): the menu opens at the tile's corner.
  const TPoint ecran = AMousePos.X == -1 && AMousePos.Y == -1 ? ClientToScreen({0, 0}) : ClientToScreen(AMousePos);
  FMenu->Popup(ecran.X, ecran.Y);
}

void TControleServeurAdministrable::ModifierLibellesExecute(TObject*) {
  if (FServeur) FServeur->ModifierLibelles();
}

void TControleServeurAdministrable::ModifierLibellesUpdate(TObject*) {
  // Visibility follows the option given when the bar was set up, while the enabled state follows
  // whether the server can be reached now.
  FActionModifierLibelles->SetVisible(!FOcculterModificationLibelles);
  FActionModifierLibelles->SetEnabled(FServeur && FServeur->EstAccessible());
}

void TControleServeurAdministrable::SupprimerExecute(TObject*) {
  if (!FServeur || !FBarre || !FBarre->GestionTraitementDiffere()) return;
  // The removal interface is asked of the server set itself; a set that does not offer it makes
  // the command do nothing.
  RefPtr<ISuppressionServeursAdministres> serveurs =
      QueryRef<ISuppressionServeursAdministres>(FBarre->Serveurs().get());
  if (!serveurs) return;
  // Handed over rather than done here: when the set announces a removal, the bar destroys the
  // tile, and this one's own action is still running.
  FBarre->GestionTraitementDiffere()->Ajouter(
      RefPtr<ITraitementDiffere>(New<TTraitementDiffereSupprimerServeur>(std::move(serveurs), FServeur, true)), true);
}

void TControleServeurAdministrable::SupprimerUpdate(TObject*) {
  if (!FServeur) return;
  if (FServeur->EstLocal()) {
    // A local server is removed only while it does not answer: its running
    // service would announce it again.
    FActionSupprimer->SetEnabled(FServeur->EstInaccessible());
    // The shield marks a local server whose Windows service is installed, provided the bar has a
    // shield picture; -1 means no image.
    const int32_t bouclier = FBarre ? FBarre->IndexImageBouclier() : -1;
    FActionSupprimer->SetImageIndex(bouclier >= 0 && FServeur->EstServiceWindowsInstalle() ? bouclier : -1);
  } else {
    FActionSupprimer->SetEnabled(true);
    // The action is reused from one opening to the next, so the image is cleared explicitly.
    FActionSupprimer->SetImageIndex(-1);
  }
}

bool TComparateurControleServeurAdministrable::operator()(const TControleServeurAdministrable* A,
                                                          const TControleServeurAdministrable* B) const {
  int32_t ordre = 0;
  ComparerChaines(A->LabelNom()->Caption(), B->LabelNom()->Caption(), ordre);
  // Strictly lower, as the sort requires: two equal names answer false both ways.
  return ordre < 0;
}

// ---------------------------------------------------------------------------
// The bar

TBarreServeursAdministrables::TBarreServeursAdministrables(TComponent* AOwner) : TComposantAvecInterfaces(AOwner) {
  // Both arrows start hidden, without a useful position; PlacerTuiles places and shows them when
  // the tiles do not fit.
  auto fleche = [this](const char16_t* AImage) {
    auto* bouton = new TNVFlatBoutonImage(this);
    bouton->SetParent(this);
    bouton->SetButtonStates(bs6Etats);
    bouton->SetDrawButtonFace(false);
    bouton->SetParentColor(true);
    bouton->SetImageRessource(AImage);
    bouton->SetVisible(false);
    bouton->OnClick = TNotifyEvent(this, &TBarreServeursAdministrables::CliquerFleche);
    return bouton;
  };
  // The form library's default: the colour of the panel that holds the bar.
  SetParentColor(true);
  FFlecheHaut = fleche(kImageFlecheHautBarre);
  FFlecheBas = fleche(kImageFlecheBasBarre);
  // Must come before the first tile is made, since a tile takes the shield's image list in its
  // constructor.
  PreparerBouclier();
}

TBarreServeursAdministrables::~TBarreServeursAdministrables() {
  // The bar leaves the set first, so that no event reaches it while its tiles are being destroyed.
  if (FServeurs) FServeurs->GetAbonnes().Desabonner(static_cast<IAbonneGestionServeursAdministres*>(this));
  // Done here rather than left to the members' own destruction: the tiles unsubscribe from their
  // servers while the bar still holds the server set and is still a complete parent window.
  FTuiles.clear();
  // Made without an owner component, so nothing else deletes it.
  delete FTuileRacine;
  FTuileRacine = nullptr;
}

void TBarreServeursAdministrables::PreparerBouclier() {
  // A user who is already a Windows administrator has nothing to elevate; no image list is made,
  // and commands show no shield.
  if (UtilisateurAdministrateurWindows()) return;
  TBitmap bouclier;
  try {
    DessinerBouclier(bouclier);
  } catch (const Exception&) {
    return;
  }
  FImagesBouclier = std::make_unique<TImageList>();
  FImagesBouclier->SetSize(16, 16);
  // Black is the mask colour: the black pixels of the drawn shield become transparent.
  FIndexImageBouclier = FImagesBouclier->AddMasked(bouclier, clBlack);
}

void TBarreServeursAdministrables::InitialiserBarre(const TJeuxCouleurs& AJeuxCouleurs, TColor ACouleurFond,
                                                    RefPtr<IGestionServeursAdministres> AServeurs,
                                                    RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere,
                                                    bool AOcculterModificationLibelles, int32_t AHautRacine) {
  // The bar is set up once: later calls are ignored, and a call without a server set leaves it
  // ready for a real one.
  if (FServeurs || !AServeurs) return;
  FJeuxCouleurs = AJeuxCouleurs;
  FCouleurFond = ACouleurFond;
  FServeurs = std::move(AServeurs);
  FGestionTraitementDiffere = std::move(AGestionTraitementDiffere);
  FOcculterModificationLibelles = AOcculterModificationLibelles;
  FHautRacine = AHautRacine;
  const std::vector<TGestionServeurAdministreSignale*> serveurs = FServeurs->GetServeurs();
  if (TEntiteAdministrable* racine = FServeurs->GetEntiteRacine()) {
    FTuileRacine = new TControleInstanciateurServeur(nullptr, this, racine);
    // The parent must be set before DisposerContenuTuile, which takes the tile's width from it.
    FTuileRacine->SetParent(this);
    FTuileRacine->SetCouleurs(FJeuxCouleurs, FCouleurFond);
    FTuileRacine->SetIcone(ImageDuCache(racine->NomIcone()));
    FTuileRacine->LabelNom()->SetCaption(racine->Nom());
    FTuileRacine->SetHint(u"");
    FTuileRacine->DisposerContenuTuile();
    // Without servers the layout chooses it, once it is in its place.
  }
  FServeurs->GetAbonnes().Abonner(static_cast<IAbonneGestionServeursAdministres*>(this));
  for (TGestionServeurAdministreSignale* serveur : serveurs) CreerTuileServeur(serveur);
  // One layout for the whole list instead of one per server. No tile is selected yet, so it also
  // chooses the first server by name, or the root tile when there is no server, and notifies the
  // set.
  DisposerTuiles();
}

TControleServeurAdministrable* TBarreServeursAdministrables::CreerTuileServeur(
    TGestionServeurAdministreSignale* AServeur) {
  // No owner component is given: the unique_ptr stored in FTuiles is the sole owner, and erasing
  // the entry destroys the tile.
  auto tuile = std::make_unique<TControleServeurAdministrable>(nullptr, this, AServeur, FOcculterModificationLibelles);
  TControleServeurAdministrable* t = tuile.get();
  // Hidden until PlacerTuiles gives it a place; otherwise it would show for a moment at the top of
  // the bar.
  t->SetVisible(false);
  t->SetParent(this);
  t->SetIcone(ImageDuCache(AServeur->NomIcone()));
  t->SetCouleurs(FJeuxCouleurs, FCouleurFond);
  t->SetSelectionne(false);
  t->ActualiserTuile();
  t->DisposerContenuTuile();
  // If a tile was already held under this identifier, the assignment destroys it.
  FTuiles[AServeur->IdentifiantUnique()] = std::move(tuile);
  return t;
}

TControleServeurAdministrable* TBarreServeursAdministrables::Tuile(const String& AIdentifiant) const {
  auto it = FTuiles.find(AIdentifiant);
  return it == FTuiles.end() ? nullptr : it->second.get();
}

std::vector<TControleServeurAdministrable*> TBarreServeursAdministrables::TuilesTriees() const {
  std::vector<TControleServeurAdministrable*> tuiles;
  for (const auto& [identifiant, tuile] : FTuiles) tuiles.push_back(tuile.get());
  // A stable sort keeps tiles with equal names in the order FTuiles gives them, so they do not
  // swap places between layouts.
  std::stable_sort(tuiles.begin(), tuiles.end(), TComparateurControleServeurAdministrable());
  return tuiles;
}

void TBarreServeursAdministrables::SurAjoutServeur(TGestionServeurAdministreSignale* AEntite) {
  if (!AEntite) return;
  // Laid out before the set tells the change: the change may ask the
  // server's login, a modal box under which the tile must show, chosen.
  const TChangementSelection changement = MarquerSelection(CreerTuileServeur(AEntite));
  // The new tile is already marked, so this layout finds a selection and does not choose one
  // itself; the change is told once, just below.
  DisposerTuiles();
  NotifierSelection(changement);
}

void TBarreServeursAdministrables::SurSuppressionServeur(TGestionServeurAdministreSignale* AEntite) {
  if (!AEntite) return;
  auto it = FTuiles.find(AEntite->IdentifiantUnique());
  if (it == FTuiles.end()) return;
  // This destroys the tile, whose destructor unsubscribes from the server, so the server object
  // must still exist at this point.
  FTuiles.erase(it);
  // If the removed tile was the selected one, the layout finds none and chooses the first
  // remaining server or the root tile.
  DisposerTuiles();
}

void TBarreServeursAdministrables::SurChangementServeurActif(TEntiteAdministrable*, TEntiteAdministrable* ANouvelle,
                                                             bool) {
  if (!ANouvelle) return;
  TCustomControleServeurAdministrable* tuile = Tuile(ANouvelle->IdentifiantUnique());
  // The root is not in FTuiles, so it is compared by entity when no server tile has that
  // identifier.
  if (!tuile && FTuileRacine && FTuileRacine->Entite() == ANouvelle) tuile = FTuileRacine;
  // Not notified back: the change comes from the set, and answering it with another change would
  // send the event round again.
  if (tuile && !tuile->Selectionne()) SelectionnerTuile(tuile, false);
}

void TBarreServeursAdministrables::ActualiserTuile(const String& AIdentifiant) {
  if (TControleServeurAdministrable* tuile = Tuile(AIdentifiant)) tuile->ActualiserTuile();
}

void TBarreServeursAdministrables::SelectionnerTuile(TCustomControleServeurAdministrable* ATuile, bool ANotifier) {
  const TChangementSelection changement = MarquerSelection(ATuile);
  if (ANotifier) NotifierSelection(changement);
}

TBarreServeursAdministrables::TChangementSelection TBarreServeursAdministrables::MarquerSelection(
    TCustomControleServeurAdministrable* ATuile) {
  // Server tiles and the root tile are gathered under their common base, so that one pass leaves
  // at most one of them selected.
  std::vector<TCustomControleServeurAdministrable*> tuiles;
  for (const auto& [identifiant, tuile] : FTuiles) tuiles.push_back(tuile.get());
  if (FTuileRacine) tuiles.push_back(FTuileRacine);
  TChangementSelection changement;
  for (TCustomControleServeurAdministrable* tuile : tuiles) {
    // Read before the next line overwrites it. With A selected and B chosen, avant is A's entity
    // and apres is B's; choosing the tile already selected gives the same entity twice.
    if (tuile->Selectionne()) changement.avant = tuile->Entite();
    tuile->SetSelectionne(tuile == ATuile);
    if (tuile->Selectionne()) changement.apres = tuile->Entite();
  }
  return changement;
}

void TBarreServeursAdministrables::NotifierSelection(const TChangementSelection& AChangement) {
  if (FServeurs) FServeurs->NotifierChangementServeurActif(AChangement.avant, AChangement.apres, true);
}

// Lays the tiles out, then makes sure one is selected. PlacerTuiles answers whether it met a
// selected tile; when it did, no notification is sent, so a resize or a scroll does not change the
// active server.
void TBarreServeursAdministrables::DisposerTuiles() {
  // A layout moves tiles, which resizes nothing of the bar; but a tile's
  // notification may arrive while one runs.
  if (FDisposition || PlacerTuiles()) return;
  // Told once the layout is over: the change may open a modal box (the
  // server's login), under which a resize must lay the bar out again.
  const std::vector<TControleServeurAdministrable*> tuiles = TuilesTriees();
  // The first in name order is taken, even if scrolling keeps it out of view; the root tile is the
  // choice when there are no servers.
  if (!tuiles.empty())
    SelectionnerTuile(tuiles.front(), true);
  else if (FTuileRacine)
    SelectionnerTuile(FTuileRacine, true);
}

bool TBarreServeursAdministrables::PlacerTuiles() {
  FDisposition = true;
  // Clears the flag however the method ends, an exception included; a flag left set would block
  // later layouts.
  struct Fin {
    bool& drapeau;
    ~Fin() { drapeau = false; }
  } fin{FDisposition};

  // The arrows sit on the bar's colour.
  FFlecheHaut->SetFaceColor(Color());
  FFlecheBas->SetFaceColor(Color());
  int y;
  bool uneSelectionnee = false;
  if (FTuileRacine) {
    FTuileRacine->SetTop(FHautRacine);
    FTuileRacine->SetLeft(0);
    // Laid out before its height is read below, as that height decides where the servers start.
    FTuileRacine->DisposerContenuTuile();
    FTuileRacine->SetVisible(true);
    y = FTuileRacine->Top() + FTuileRacine->Height() + kEcartTuiles;
    uneSelectionnee = FTuileRacine->Selectionne();
  } else {
    // Without a root tile the servers start a fifth of the way down: at 120 in a bar 600 high.
    y = Height() / 5;
  }
  const std::vector<TControleServeurAdministrable*> tuiles = TuilesTriees();
  const int disponible = Height() - y;
  int necessaire = kEcartTuiles;
  for (TControleServeurAdministrable* tuile : tuiles) {
    // Each tile is measured at the current width before the choice between scrolling and not, and
    // the placing loop below reuses these heights.
    tuile->DisposerContenuTuile();
    necessaire += tuile->Height();
  }
  const bool defilement = necessaire > disponible;
  if (defilement) {
    FFlecheHaut->SetBounds((ClientWidth() - FFlecheHaut->Width()) / 2, y, FFlecheHaut->Width(), FFlecheHaut->Height());
    FFlecheHaut->SetVisible(true);
    // The tiles start below the up arrow, which takes the first place in the column.
    y += FFlecheHaut->Height();
    FFlecheBas->SetBounds((ClientWidth() - FFlecheBas->Width()) / 2, kHautFlecheBasCachee, FFlecheBas->Width(),
                          FFlecheBas->Height());
    FFlecheBas->SetVisible(true);
  } else {
    // When the servers fit again, for instance after the window has grown, the scroll goes back to
    // 0; otherwise tiles would stay hidden above with no arrow to reach them.
    FDecalage = 0;
    FFlecheHaut->SetVisible(false);
    FFlecheBas->SetVisible(false);
  }
  int dernierAffiche = -1;
  for (int i = 0; i < static_cast<int>(tuiles.size()); ++i) {
    TControleServeurAdministrable* tuile = tuiles[static_cast<size_t>(i)];
    // Tested before the tile may be skipped: a selected tile scrolled out of view still counts, or
    // scrolling would make the layout choose another server.
    uneSelectionnee = uneSelectionnee || tuile->Selectionne();
    // FDecalage counts whole tiles skipped at the top, not pixels. While scrolling, room is kept
    // for the down arrow: in a bar 400 high, with an arrow of 20, a tile of 70 at y = 300 ends at
    // 390 and is shown; at y = 310 it reaches 400 and is hidden.
    if (i < FDecalage || (defilement && y + tuile->Height() + FFlecheBas->Height() >= Height())) {
      tuile->SetVisible(false);
      continue;
    }
    tuile->SetBounds(0, y, tuile->Width(), tuile->Height());
    tuile->SetVisible(true);
    y += tuile->Height() + kEcartTuiles;
    dernierAffiche = i;
    // The down arrow follows the last tile placed so far, so it ends up just below the column.
    FFlecheBas->SetTop(y);
  }
  FFlecheHaut->SetEnabled(FDecalage > 0);
  // With 8 tiles, a last shown index of 5 is below 7 and leaves the arrow enabled; index 7
  // disables it.
  FFlecheBas->SetEnabled(dernierAffiche < static_cast<int>(tuiles.size()) - 1);
  return uneSelectionnee;
}

// No bound is tested here: the layout disables the up arrow at 0 and the down arrow once the last
// tile is shown, and those states keep FDecalage within range.
void TBarreServeursAdministrables::CliquerFleche(TObject* ASender) {
  if (ASender == FFlecheHaut)
    --FDecalage;
  else if (ASender == FFlecheBas)
    ++FDecalage;
  DisposerTuiles();
}

void TBarreServeursAdministrables::Resize() {
  TWinControl::Resize();
  // A resize can come before InitialiserBarre, when there is nothing to lay out yet.
  if (FServeurs) DisposerTuiles();
}

void TBarreServeursAdministrables::ChangeScale(int M, int D, bool AIsDpiChange) {
  // Laid out once everything is at its new scale: a layout halfway (the bar
  // grown, the tiles not yet) would take the scroll back to the top.
  FDisposition = true;
  TWinControl::ChangeScale(M, D, AIsDpiChange);
  // Cleared before the layout below, which would otherwise return at once.
  FDisposition = false;
  // The root tile stays under the main tool bar, which grows with the window.
  FHautRacine = MulDiv(FHautRacine, M, D);
  // FHautRacine is held in pixels and has just been scaled, 60 becoming 90 from 96 to 144 PPI; the
  // layout needs that new value to place the root tile.
  if (FServeurs) DisposerTuiles();
}
