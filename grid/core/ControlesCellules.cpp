/*
 * Creates the windowless controls of a grid and forwards their removal to it. Every creation goes
 * through Creer, directly or by way of CreerBoutonGlyphes: the grid resolves the kind into
 * surfaces and an owner, the control is built and registered, and the calling method then sets its
 * content, size and handlers. A null from Creer ends the method at once, and the later uses of
 * Grille() rely on that success. The link to the grid is a weak token, tested again on every call.
 */
#include "grid/core/ControlesCellules.h"

#include "controls/menus/NVPopupMenu.h"
#include "grid/core/NorvaneListe.h"

using namespace forms;

namespace {
// The program's click cursor ("CurseurClic", loaded at start-up).
constexpr TCursor kCurseurClicCellule = 25;
// The three-dots glyph of the "..." buttons.
constexpr TypeCodeChar kGlypheTroisPoints = 0xF141;
}  // namespace

void TCellButton::PopupAt(int x, int y) {
  // The cast yields null both for an unset popup and for an object of another class, so in either
  // case nothing opens.
  if (auto* menu = dynamic_cast<TNVPopupMenu*>(static_cast<TObject*>(FPopup))) menu->Popup(x, y);
}

void TCellComboBox::SetOnChangeCellule(TNotifyEvent AEvent) {
  FOnChangeCellule = AEvent;
  // OnChange is taken over by this adapter, replacing a handler set on it directly. An empty event
  // empties OnChange too, so ChoixChange is not called for nothing.
  OnChange = AEvent ? TChangeEvent(this, &TCellComboBox::ChoixChange) : TChangeEvent();
}

void TCellComboBox::ChoixChange(TObject* ASender, int) {
  // Drops the index of the choice, since the cell's event carries the sender alone; a handler that
  // needs the choice must read it from the combo.
  if (FOnChangeCellule) FOnChangeCellule(ASender);
}

// ---- The factory

TNorvaneListe* TGestionnaireDrawControlsListe::Grille() const {
  // The token shares ownership of a cell holding the grid's pointer, not of the grid itself.
  // Locking it tells whether that cell still exists; it does not keep the grid alive, so the
  // result should not be stored beyond the call.
  const std::shared_ptr<TNorvaneListe*> jeton = FGrille.lock();
  return jeton ? *jeton : nullptr;
}

// T must offer the constructor used below: owner, two canvases, a flag and a cursor. The template
// is private and its body is in this file, so it is instantiated by the methods that follow.
template <class T>
T* TGestionnaireDrawControlsListe::Creer(TypeDrawCtrlKind AKind, const String& AName, const String& AHint) {
  TNorvaneListe* grille = Grille();
  if (!grille) return nullptr;
  TCanvas* canvas = nullptr;
  TCanvas* canvasEcran = nullptr;
  TWinControl* proprietaire = nullptr;
  bool surcouche = false;
  // Fills the two canvases, the owner and the overlay flag from the kind, so it must run before
  // the construction. When it refuses the kind, nothing has been created yet and there is nothing
  // to undo.
  if (!grille->ResoudreGenreDrawControl(AKind, canvas, canvasEcran, proprietaire, surcouche)) return nullptr;
  auto* controle = new T(proprietaire, canvas, canvasEcran, false, kCurseurClicCellule);
  controle->SetName(AName);
  controle->SetHint(AHint);
  // The grid receives the control with its name and hint already set, but before the caller gives
  // it a size, a picture or handlers; the registration cannot count on those.
  grille->EnregistrerDrawControl(controle, surcouche);
  return controle;
}

TCellButton* TGestionnaireDrawControlsListe::CreerBoutonGlyphes(const String& AName, const TypeInfoChar& AInfoChar,
                                                                 const TypeInfoChar* AActif, const String& AHint,
                                                                 TNotifyDrawControl AOnClick, int32_t AHauteur,
                                                                 int32_t ALargeur, TypeDrawCtrlKind AKind) {
  auto* bouton = Creer<TCellButton>(AKind, AName, AHint);
  if (!bouton) return nullptr;
  // Grille() is not tested here because Creer has just succeeded, which needs a living grid.
  const int cote = Grille()->TailleGlyphe(rNormal);
  // Zero means the grid's normal glyph size, for each dimension separately: with a glyph size of
  // 16, a height of 0 and a width of 30 give a button 16 high and 30 wide.
  const int hauteur = AHauteur != 0 ? AHauteur : cote;
  const int largeur = ALargeur != 0 ? ALargeur : cote;
  // The second glyph counts only when it is given and initialized; otherwise the button falls back
  // to the single glyph for all its states.
  if (AActif && AActif->Initialized())
    bouton->SetGlyphs(AInfoChar, *AActif, hauteur, largeur);
  else
    bouton->SetGlyph(AInfoChar, hauteur, largeur);
  bouton->SetWidth(largeur);
  bouton->SetHeight(hauteur);
  bouton->SetOnClick(AOnClick);
  return bouton;
}

TDrawControl* TGestionnaireDrawControlsListe::CreerBoutonImage(const String& AName, const String& ANomImage,
                                                               const String& AHint, TNotifyDrawControl AOnClick,
                                                               TypeDrawCtrlKind AKind) {
  auto* bouton = Creer<TCellButton>(AKind, AName, AHint);
  if (!bouton) return nullptr;
  // No size is set here, unlike the glyph buttons, which take theirs from the grid or from the
  // arguments.
  bouton->LoadPng(ANomImage);
  bouton->SetOnClick(AOnClick);
  return bouton;
}

TDrawControl* TGestionnaireDrawControlsListe::CreerBoutonsGroupes(const String& AName, TNotifyDrawControl AOnClick,
                                                                  TypeDrawCtrlKind AKind) {
  auto* boutons = Creer<TCellGroupedButton>(AKind, AName, String());
  if (!boutons) return nullptr;
  boutons->SetOnClick(AOnClick);
  // Only the height is fixed, from the grid's large glyph size; the width is left to the control
  // and to the caller.
  boutons->SetHeight(Grille()->TailleGlyphe(rGrand));
  return boutons;
}

TDrawControl* TGestionnaireDrawControlsListe::CreerZonesRects(TNotifyDrawControl AOnClick, TypeDrawCtrlKind AKind) {
  // These zones get an empty name and an empty hint, so a caller that must find them again should
  // keep the returned pointer.
  auto* zones = Creer<TDrawZoneRects>(AKind, String(), String());
  if (!zones) return nullptr;
  zones->SetOnClick(AOnClick);
  zones->SetHeight(Grille()->TailleGlyphe(rGrand));
  return zones;
}

TDrawControl* TGestionnaireDrawControlsListe::CreerComboBox(const String& AName, const String& AHint,
                                                            TNotifyDrawControl AOnChange, TypeDrawCtrlKind AKind) {
  auto* combo = Creer<TCellComboBox>(AKind, AName, AHint);
  if (!combo) return nullptr;
  combo->SetOnChangeCellule(AOnChange);
  // The list box comes from the grid instead of being made for each combo, so the combos created
  // here use what the grid hands out.
  combo->SetListBox(Grille()->ListeDeroulanteCombos());
  // Only these two kinds record where they are hosted and let the grid adjust the list's rectangle
  // on opening. For any other kind, GenreHote stays at its initial dckInnerCells, whatever kind
  // was asked for.
  if (AKind == dckFixedBottomCells || AKind == dckFixedRightCells) {
    combo->SetGenreHote(AKind);
    combo->OnDropDown = TDrawCombobox::TDropDownEvent(Grille(), &TNorvaneListe::RectListeDeroulante);
  }
  return combo;
}

TDrawControl* TGestionnaireDrawControlsListe::CreerBoutonTroisPoints(const String& AName, const String& AHint,
                                                                     TNotifyDrawControl AOnClick, int32_t,
                                                                     TypeDrawCtrlKind AKind) {
  // Built first with character code 0 and default sizes, which gives the button its square
  // dimensions; the real glyph is set afterwards. The unnamed integer parameter has no effect.
  TCellButton* bouton = CreerBoutonGlyphes(AName, TypeInfoChar::CreateBasic(0, 0, efsNormal, rNormal), nullptr,
                                           AHint, AOnClick, 0, 0, AKind);
  if (!bouton) return nullptr;
  // Reuses the picture size the button now reports, so the new glyph keeps the dimensions chosen
  // at creation.
  bouton->SetArdelFontCode(kGlypheTroisPoints, bouton->PictoHeight(), bouton->PictoWidth());
  return bouton;
}

TDrawControl* TGestionnaireDrawControlsListe::CreerBoutonGlyphe(const String& AName, TypeCodeChar ACodeChar,
                                                                const String& AHint, TNotifyDrawControl AOnClick,
                                                                int32_t AHauteur, int32_t ALargeur,
                                                                TypeDrawCtrlKind AKind) {
  return CreerBoutonGlyphes(AName, TypeInfoChar::CreateBasic(ACodeChar, 0, efsNormal, rNormal), nullptr, AHint,
                            AOnClick, AHauteur, ALargeur, AKind);
}

TDrawControl* TGestionnaireDrawControlsListe::CreerBoutonDeuxGlyphes(const String& AName, TypeCodeChar ACodeChar,
                                                                     TypeCodeChar ACodeCharActif, const String& AHint,
                                                                     TNotifyDrawControl AOnClick, int32_t AHauteur,
                                                                     int32_t ALargeur, TypeDrawCtrlKind AKind) {
  const TypeInfoChar actif = TypeInfoChar::CreateBasic(ACodeCharActif, 0, efsNormal, rNormal);
  // The active glyph goes by address because null is how CreerBoutonGlyphes recognizes a button
  // with a single glyph.
  return CreerBoutonGlyphes(AName, TypeInfoChar::CreateBasic(ACodeChar, 0, efsNormal, rNormal), &actif, AHint,
                            AOnClick, AHauteur, ALargeur, AKind);
}

TDrawControl* TGestionnaireDrawControlsListe::CreerBoutonInfosChar(const String& AName, const TypeInfoChar& AInfoChar,
                                                                   const TypeInfoChar& AInfoCharActif,
                                                                   const String& AHint, TNotifyDrawControl AOnClick,
                                                                   int32_t AHauteur, int32_t ALargeur,
                                                                   TypeDrawCtrlKind AKind) {
  // The address is never null here, so it is the Initialized test that decides: an uninitialized
  // AInfoCharActif gives a button with one glyph.
  return CreerBoutonGlyphes(AName, AInfoChar, &AInfoCharActif, AHint, AOnClick, AHauteur, ALargeur, AKind);
}

TDrawControl* TGestionnaireDrawControlsListe::CreerBoutonInfoChar(const String& AName, const TypeInfoChar& AInfoChar,
                                                                  const String& AHint, TNotifyDrawControl AOnClick,
                                                                  int32_t AHauteur, int32_t ALargeur,
                                                                  TypeDrawCtrlKind AKind) {
  return CreerBoutonGlyphes(AName, AInfoChar, nullptr, AHint, AOnClick, AHauteur, ALargeur, AKind);
}

TDrawControl* TGestionnaireDrawControlsListe::CreerCheckBox(const String& AName, const String& ACaption,
                                                            const String& AHint, TNotifyDrawControl AOnClick,
                                                            TypeDrawCtrlKind AKind) {
  auto* coche = Creer<TDrawCheckbox>(AKind, AName, AHint);
  if (!coche) return nullptr;
  coche->SetCaption(ACaption);
  coche->SetOnClick(AOnClick);
  return coche;
}

TDrawControl* TGestionnaireDrawControlsListe::CreerRadioButton(const String& AName, const String& ACaption,
                                                               const String& AHint, int32_t AGroupIndex,
                                                               TNotifyDrawControl AOnClick, TypeDrawCtrlKind AKind) {
  auto* radio = Creer<TDrawRadioButton>(AKind, AName, AHint);
  if (!radio) return nullptr;
  radio->SetCaption(ACaption);
  radio->SetOnClick(AOnClick);
  // The grid hears of the check through its own handler, apart from the caller's OnClick, so both
  // can be set without one replacing the other.
  radio->SetOnCheck(TNotifyEvent(Grille(), &TNorvaneListe::RadioDrawControlChange));
  radio->SetGroupIndex(AGroupIndex);
  return radio;
}

TDrawControl* TGestionnaireDrawControlsListe::CreerToggleSwitch(const String& AName, const String& ACaptionActif,
                                                                const String& ACaptionInactif, const String& AHint,
                                                                TNotifyDrawControl AOnClick, TypeDrawCtrlKind AKind) {
  auto* bascule = Creer<TDrawToggleSwitch>(AKind, AName, AHint);
  if (!bascule) return nullptr;
  // SetTexts takes the inactive text first, the reverse of this method's parameters; swapping them
  // would show each caption in the opposite state.
  bascule->SetTexts(ACaptionInactif, ACaptionActif);
  bascule->SetOnClick(AOnClick);
  return bascule;
}

TDrawControl* TGestionnaireDrawControlsListe::CreerImage(const String& AName, const String& ANomImage,
                                                         const String& AHint, TypeDrawCtrlKind AKind) {
  auto* image = Creer<TDrawImage>(AKind, AName, AHint);
  if (!image) return nullptr;
  image->LoadPng(ANomImage);
  return image;
}

TDrawControl* TGestionnaireDrawControlsListe::CreerImageGlyphe(const String& AName, const TypeInfoChar& AInfoChar,
                                                               const String& AHint, int32_t AHauteur,
                                                               TypeDrawCtrlKind AKind) {
  auto* image = Creer<TDrawImage>(AKind, AName, AHint);
  if (!image) return nullptr;
  // The picture is square and AHauteur sets both sides: 24 gives 24 by 24, and 0 gives the grid's
  // normal glyph size.
  const int cote = AHauteur != 0 ? AHauteur : Grille()->TailleGlyphe(rNormal);
  image->SetGlyph(AInfoChar, cote, cote);
  image->SetWidth(cote);
  image->SetHeight(cote);
  return image;
}

TDrawControl* TGestionnaireDrawControlsListe::CreerZoneClic(const String& AName, const String& AHint,
                                                            TNotifyDrawControl AOnClick, TypeDrawCtrlKind AKind) {
  auto* zone = Creer<TCellZoneClick>(AKind, AName, AHint);
  if (!zone) return nullptr;
  // The zone gets neither picture nor size here; only its click handler is set.
  zone->SetOnClick(AOnClick);
  return zone;
}

void TGestionnaireDrawControlsListe::ViderDrawControls() {
  if (TNorvaneListe* grille = Grille()) grille->ViderDrawControls();
}

void TGestionnaireDrawControlsListe::SupprimerDrawControl(TDrawControl* AControl) {
  // The removal is left to the grid, with which Creer registered the control; once the grid is
  // gone, AControl is not touched, so a stale pointer is not followed here.
  if (TNorvaneListe* grille = Grille()) grille->SupprimerDrawControl(AControl);
}

void TGestionnaireDrawControlsListe::SupprimerDrawControlsDeClasse(const TClasse* AClass) {
  if (TNorvaneListe* grille = Grille()) grille->SupprimerDrawControlsDeClasse(AClass);
}
