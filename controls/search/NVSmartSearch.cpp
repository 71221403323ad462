/*
 * Searches while the user types and drops the matches down in a separate top-most window, the edit
 * keeping the focus. A change of text posts a search message; the edit then runs the search
 * through the panel, which fills the list box and shows or hides the window. Keys and mouse moves
 * post a selection message to the panel, which moves the row and tells the edit. Only closing with
 * acceptance copies the current row into the edit. Silent text changes share one flag that stops a
 * chosen text from starting a new search.
 */
#include "controls/search/NVSmartSearch.h"

#include <algorithm>

#include "controls/lists/NVListBox.h"
#include "controls/search/NVSmartSearchDisposition.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/glyphs/NVArdelFontDessin.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawTypes.h"
#include "platform/forms/Themes.h"
#include "platform/forms/WinApi.h"

using namespace forms;

namespace {

// The glyph of the side button that empties the search.
constexpr char16_t KGlypheViderRecherche = u'\uE98A';

// The top-most tool window the drop-down lives in: shown without taking the
// activation, so that the edit keeps the focus while the user types; owned
// by the edit.
class TFenetreSmartSearch : public TCustomForm {
  NV_OBJET(TFenetreSmartSearch, TCustomForm);

 public:
  explicit TFenetreSmartSearch(TNVListBoxForm* AListe) : TCustomForm(nullptr), FListe(AListe) {
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
  }

 protected:
  // No owner window: the owner's window would take this one with it when it
  // goes, before the edit frees its drop-down.
  void CreateParams(TCreateParams& AParams) override {
    // The inherited styles come first, since the extended ones are added to them. The no-activate
    // style is what lets a click in the list leave the edit's form active.
    TCustomForm::CreateParams(AParams);
    AParams.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  }

 private:
  [[maybe_unused]] TNVListBoxForm* FListe;
};

}  // namespace

// The list of the drop-down: a press raises the pop-up's mouse flag, a
// release of the left button accepts the row; the row under the mouse is
// selected as it moves when the edit shows hints.
class TListeSmartSearch : public TNVListBox {
  NV_OBJET(TListeSmartSearch, TNVListBox);

 public:
  TListeSmartSearch(TComponent* AOwner, TNVListBoxForm* APopup) : TNVListBox(AOwner), FPopup(APopup) {}
  // Set from the edit's hint setting each time the drop-down is shown; false leaves the selection
  // to clicks and keys.
  bool SuivreSouris = false;

  // The mouse flag goes up before the inherited handling, because that handling may take the focus
  // from the edit and the edit's focus-loss message closes the list unless the flag is set. The
  // release is treated after it, so that the row accepted is the one the list box has settled on.
  void Dispatch(TMessage& AMessage) override {
    switch (AMessage.Msg) {
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN: FPopup->SetSourisEnfoncee(true); break;
      case WM_MOUSEMOVE:
        if (SuivreSouris) {
          const int i = ItemAtPos({XFromLParam(AMessage.LParam), YFromLParam(AMessage.LParam)}, true);
          // Posted to the panel, so a mouse move follows the same path as the arrow keys. Moves
          // within the current row post nothing.
          if (i >= 0 && i != ItemIndex()) PostMessage(FPopup->Handle(), WM_NV_SS_SELECTION, static_cast<WPARAM>(i), 0);
        }
        break;
      default: break;
    }
    TNVListBox::Dispatch(AMessage);
    if (AMessage.Msg == WM_LBUTTONUP) FPopup->FEdit->CloseUp(true);
  }

 private:
  TNVListBoxForm* FPopup;
};

// ---------------------------------------------------------------------------
// TNVListBoxForm

TNVListBoxForm::TNVListBoxForm(TNVSmartSearch* AEdit) : TNVSkinPanel(nullptr), FEdit(AEdit) {
  // Builds the nesting from the outside in: the window holds this panel, and the panel holds the
  // list box, both filling their parent. The list box is a component owned by the panel, so
  // nothing here deletes it.
  FFenetre = std::make_unique<TFenetreSmartSearch>(this);
  SetColor(CouleurFondControle());
  SetParentBackground(false);
  SetBorderWidth(1);
  auto* liste = new TListeSmartSearch(this, this);
  liste->SetName(u"ListBox");
  liste->SetBorderStyle(bsNone);
  liste->SetMultiSelect(false);
  liste->SetStyle(lbOwnerDrawVariable);
  InitBoldFont(&liste->Font(), CouleurTexte(true));
  liste->SetParentFont(false);
  liste->OnDrawItem = TDrawItemEvent(this, &TNVListBoxForm::DessinerLigne);
  liste->OnMeasureItem = TMeasureItemEvent(this, &TNVListBoxForm::MesurerLigne);
  liste->SetAlign(alClient);
  liste->SetParent(this);
  FListBox = liste;
  SetAlign(alClient);
  SetParent(FFenetre.get());
}

TNVListBoxForm::~TNVListBoxForm() {
  // The pop-up window would take its child with it.
  SetParent(nullptr);
  FFenetre.reset();
}

bool TNVListBoxForm::Affichee() const { return FFenetre && FFenetre->Visible(); }

int TNVListBoxForm::HauteurLigne() const {
  const int ppi = FEdit->CurrentPPI();
  return ScaleByPPI(FEdit->DropDownItemHeight(), ppi);
}

void TNVListBoxForm::MesurerLigne(TWinControl*, int, int& AHauteur) { AHauteur = HauteurLigne(); }

// Refills the rows for a text, then shows or hides the window. In custom mode the rows are the
// candidates the owner has put in the engine, taken as they are, with neither the minimum length
// nor MaxResults applied. In the other modes the engine searches and its results become the rows.
void TNVListBoxForm::Rechercher(StringView ATexte) {
  TStrings& lignes = FListBox->Items();
  if (FEdit->SearchDepth == sdCustom) {
    FMoteur.SetSearchText(ATexte);
    FLignesDesResultats = false;
    const TStringList& items = FMoteur.Items();
    lignes.BeginUpdate();
    lignes.Clear();
    for (int i = 0; i < items.Count(); ++i) lignes.AddObject(items.Get(i), items.GetObject(i));
    lignes.EndUpdate();
  } else {
    // The length is counted without the outer spaces: with a minimum of 2, " a " counts as 1 and
    // hides the list, while "ab" searches.
    const String texte = Trim(ATexte);
    if (texte.empty() || static_cast<int>(texte.size()) < FEdit->MinSearchLength) {
      // Only an emptied text drops the rows and the choice; a text still too
      // short keeps them (Down shows them again), as it keeps the choice.
      if (texte.empty()) {
        // Posted, so it is handled once the rows below are gone: the edit then finds no current
        // row and drops its selected text and object. With no rows to begin with, nothing is
        // posted.
        if (lignes.Count() > 0) PostMessage(Handle(), WM_NV_SS_SELECTION, static_cast<WPARAM>(-2), 0);
        lignes.Clear();
      }
      Cacher();
      return;
    }
    FMoteur.Rechercher(texte, FEdit->SearchDepth, FEdit->MaxResults, FEdit->MinSearchLength);
    FLignesDesResultats = true;
    const TSearchResults& r = FMoteur.Results();
    lignes.BeginUpdate();
    lignes.Clear();
    // The first rows, at most MaxResults (the results are in order).
    for (int i = 0; i < r.Count() && lignes.Count() < FEdit->MaxResults; ++i) lignes.AddObject(r[i].FString, r[i].FObject);
    lignes.EndUpdate();
  }
  // With the drop-down refused the rows are still filled, so the edit can report the results, but
  // the window is left as it is.
  if (!FEdit->AcceptDropDown) return;
  if (lignes.Count() == 0) Cacher();
  else Afficher();
}

// Gathers the edit's screen position, the monitor's work area and the row metrics, and leaves the
// rectangle itself to PlacerListeSmartSearch. It runs again after each selected row, not only on
// opening.
void TNVListBoxForm::Placer() {
  TParametresPlacementSmartSearch p;
  const int ppi = FEdit->CurrentPPI();
  p.OrigineClient = FEdit->ClientToScreen({0, 0});
  p.LargeurEdit = FEdit->Width();
  p.HauteurEdit = FEdit->Height();
  TMonitor* ecran = Screen()->MonitorFromWindow(FEdit->Handle());
  // Without a monitor a very large area stands in, so that the placement is hardly constrained.
  p.Moniteur = ecran ? ecran->WorkareaRect() : TRect{0, 0, 1 << 20, 1 << 20};
  p.NombreLignes = FListBox->Items().Count();
  p.MaxResults = FEdit->MaxResults;
  p.HauteurLigne = HauteurLigne();
  p.AutosizeListWidth = FEdit->AutosizeListWidth;
  p.LargeurAscenseur = GetSystemMetrics(SM_CXVSCROLL, ppi);
  p.Marge = ScaleByPPI(2, ppi);
  // Measuring each text costs a pass over the rows, so it is done only when the width must follow
  // the content. The measuring canvas needs the list's font, or the widths would not match what is
  // drawn.
  if (p.AutosizeListWidth) {
    TCanvas mesure;
    mesure.Font() = FListBox->Font();
    for (int i = 0; i < p.NombreLignes; ++i)
      p.LargeurTexteMax = std::max(p.LargeurTexteMax, mesure.TextWidth(FListBox->Items()[i]));
  }
  const TRect r = PlacerListeSmartSearch(p);
  if (FFenetre->CurrentPPI() != ppi) FFenetre->ScaleForPPI(ppi);
  FFenetre->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

// Callers make sure there is at least one row. The window is placed before it shows, so that it
// does not appear at its former bounds, and again once visible.
void TNVListBoxForm::Afficher() {
  auto* liste = static_cast<TListeSmartSearch*>(FListBox);
  liste->SetShowHint(FEdit->ShowHint());
  liste->SuivreSouris = FEdit->ShowHint();
  Placer();
  if (!FFenetre->Visible()) FFenetre->Show();
  Placer();
  // Preselects the row equal to the edit's text, else the first one, so that Enter has a row to
  // accept. Typing "par" over the rows "Paris" and "Parme" gives row 0. The index is set directly:
  // the edit is not told and its choice stays unchanged.
  int i = FListBox->Items().IndexOf(FEdit->Text());
  // IndexOf ignores case: the exact text only.
  if (i >= 0 && FListBox->Items()[i] != FEdit->Text()) i = -1;
  FListBox->SetItemIndex(i >= 0 ? i : 0);
}

void TNVListBoxForm::Cacher() {
  if (FFenetre && FFenetre->Visible()) FFenetre->Hide();
}

// A negative index clears the selection and one past the end is held to the last row, as the rows
// may have changed since the message was posted: 9 with 6 rows gives 5. The value -2 passes even
// when nothing is selected, because it also asks the edit to drop its choice. The edit receives
// the index as requested, not as clamped.
void TNVListBoxForm::Selectionner(int AIndex) {
  if (AIndex == FListBox->ItemIndex() && AIndex != -2) return;
  FListBox->SetItemIndex(AIndex < 0 ? -1 : std::min(AIndex, FListBox->Items().Count() - 1));
  if (FEdit->HandleAllocated()) SendMessage(FEdit->Handle(), WM_NV_SS_SELECTIONFAITE, static_cast<WPARAM>(AIndex), 0);
}

void TNVListBoxForm::Dispatch(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_NV_SS_SELECTION: Selectionner(static_cast<int>(static_cast<intptr_t>(AMessage.WParam))); return;
    case WM_ACTIVATEAPP:
      TNVSkinPanel::Dispatch(AMessage);
      if (AMessage.WParam == 0) FEdit->CloseUp(false);
      return;
    case CM_FOCUSCHANGED: {
      TNVSkinPanel::Dispatch(AMessage);
      TWinControl* focus = nullptr;
      if (TCustomForm* fiche = ::GetParentForm(FEdit, false)) focus = fiche->ActiveControl();
      // Focus may sit in the edit or in the list box without closing anything; once it goes to
      // another control of the form, the list closes and the choice is left alone.
      if (Affichee() && focus != FEdit && focus != FListBox && !FListBox->Focused() && !FEdit->Focused())
        FEdit->CloseUp(false);
      return;
    }
    default: break;
  }
  TNVSkinPanel::Dispatch(AMessage);
}

// Paints the background before checking the index, so that a row out of range still comes out
// blank. The owner's handler may then supply an image or a glyph, or draw the row itself and clear
// the default flag, which ends the drawing here.
void TNVListBoxForm::DessinerLigne(TWinControl*, int AIndex, TRect ARect, TOwnerDrawState AState) {
  TCanvas& c = FListBox->Canvas();
  const bool choisie = AState.Contains(odSelected);
  const TColor fond = choisie ? CouleurSelection() : CouleurFondPanneau();
  c.Font() = FListBox->Font();
  c.Font().SetColor(choisie ? CouleurTexteSelection() : CouleurTexte(true));
  c.Brush().Style = bsSolid;
  c.Brush().Color = fond;
  c.FillRect(ARect);
  if (AIndex < 0 || AIndex >= FListBox->Items().Count()) return;
  const String texte = FListBox->Items()[AIndex];
  TObject* objet = FListBox->Items().Objects(AIndex);

  TGraphic* image = nullptr;
  TypeInfoChar glyphe;
  bool parDefaut = true;
  if (FEdit->OnDropDownDrawItem)
    FEdit->OnDropDownDrawItem(FEdit, c, AIndex, texte, objet, ARect, AState, image, glyphe, parDefaut);
  if (!parDefaut) return;

  const int ppi = FListBox->CurrentPPI();
  const int s2 = ScaleByPPI(2, ppi);
  int x = ARect.Left + s2;
  // Image and glyph each take a square as high as the row. With a row 16 high, a gap of 2 and a
  // left edge at 0, the text starts at 2 alone, at 20 after one of them and at 38 after both.
  const int carre = ARect.Height();
  if (image) {
    DrawGraphicInRect(c, TRect{x, ARect.Top, x + carre, ARect.Bottom}, image, 2, 2);
    x += carre + s2;
  }
  if (glyphe.FCodeChar != 0) {
    DrawArdelFontChar(c, TRect{x, ARect.Top, x + carre, ARect.Bottom}, glyphe, 2, 2, clNone);
    x += carre + s2;
  }
  // Set again because the owner's handler and the glyph drawing work on the same canvas and may
  // have changed its font.
  c.Font() = FListBox->Font();
  c.Font().SetColor(choisie ? CouleurTexteSelection() : CouleurTexte(true));
  const int y = ARect.Top + (ARect.Height() - c.TextHeight(u"0")) / 2;
  if (!FEdit->HighLightWords || choisie) {
    c.Brush().Style = bsClear;
    c.TextOut(x, y, texte);
    return;
  }
  // Row and result share an index only when the rows were copied from the results in order. Custom
  // rows have no word mask, and the marks then rest on the search text alone.
  const TypeListe<int32_t>* masque = nullptr;
  if (FLignesDesResultats && AIndex < FMoteur.Results().Count()) masque = &FMoteur.Results()[AIndex].FWordMask;
  const std::vector<bool> marques = CaracteresSurlignes(texte, masque, FMoteur.SearchText());
  // Each character's cell filled, then the whole text over them.
  c.Brush().Style = bsSolid;
  int xc = x;
  const int hauteur = c.TextHeight(u"0");
  for (size_t i = 0; i < texte.size(); ++i) {
    // Each cell ends at the measured width of the whole prefix, not at a sum of single widths, so
    // the cells line up with the text drawn in one piece over them.
    const int fin = x + c.TextWidth(StringView(texte).substr(0, i + 1));
    c.Brush().Color = marques[i] ? TColor(0xE6D8AD) : fond;
    c.FillRect(TRect{xc, y, fin, y + hauteur});
    xc = fin;
  }
  c.Brush().Style = bsClear;
  c.TextOut(x, y, texte);
}

// ---------------------------------------------------------------------------
// TNVSmartSearch

TNVSmartSearch::TNVSmartSearch(TComponent* AOwner) : TComposantAvecInterfaces(AOwner) {
  FListe = std::make_unique<TNVListBoxForm>(this);
  SetDropDownItemHeight(16);
  // Also the step of the Page Up and Page Down keys.
  MaxResults = 8;
  AutosizeListWidth = true;
  SearchDepth = sdPosIndependant;
  AcceptDropDown = true;
  SetShowResetButton(true);
  HighLightWords = true;
  MinSearchLength = 2;
  SetAlwaysShowButton(false);
}

TNVSmartSearch::~TNVSmartSearch() {
  // No search nor closing reaches a half-destroyed edit.
  FSilencieux = true;
  FListe.reset();
}

void TNVSmartSearch::SetShowResetButton(bool AValeur) {
  FShowResetButton = AValeur;
  MettreAJourBouton();
}

void TNVSmartSearch::SetAlwaysShowButton(bool AValeur) {
  FAlwaysShowButton = AValeur;
  MettreAJourBouton();
}

void TNVSmartSearch::MettreAJourBouton() {
  if (FShowResetButton) SetInfoText(String(1, KGlypheViderRecherche), clNone);
  else ClearInfo();
}

// Unless it is always shown, the button appears with the first character and goes with the last,
// which is why changes of text repaint the frame.
bool TNVSmartSearch::ButtonVisible() { return FShowResetButton && (FAlwaysShowButton || !Text().empty()); }

bool TNVSmartSearch::RequestSearch() {
  if (HandleAllocated()) PostMessage(Handle(), WM_NV_SS_RECHERCHE, 0, 0);
  if (HandleAllocated()) Mecanique().RepaintFrame();
  return true;
}

void TNVSmartSearch::SetTextSilently(StringView AText) {
  // The former value is restored, not false, so that a call made while the edit is already silent
  // does not end that silence.
  const bool avant = FSilencieux;
  FSilencieux = true;
  SetText(AText);
  FSilencieux = avant;
}

void TNVSmartSearch::Change() {
  // A silent change skips the inherited notification as well as the search.
  if (FSilencieux) return;
  if (HandleAllocated()) {
    // Posted, so the search runs after the current keystroke has been handled.
    PostMessage(Handle(), WM_NV_SS_RECHERCHE, 0, 0);
    Mecanique().RepaintFrame();
  }
  TNVEdit::Change();
}

void TNVSmartSearch::ChercherTexte() {
  const String texte = Text();
  // Going from blank to blank does nothing, but a text just emptied goes on, as the list still has
  // rows and a choice to drop.
  if (Trim(FDerniereRecherche).empty() && Trim(texte).empty()) return;
  const int caret = SelStart();
  FDerniereRecherche = texte;
  // The owner updates its candidates here, before the search reads them. In custom mode this is
  // what fills the rows.
  if (OnUpdateValueNeeded) OnUpdateValueNeeded(this, texte);
  FListe->Rechercher(texte);
  SetSelStart(caret);
  if (OnSearchDone) OnSearchDone(this, texte, FListe->Results());
}

// Takes the current row as the choice, or clears the choice when there is none. OnItemSelected
// fires in both cases, so its handler must expect a null object.
void TNVSmartSearch::SelectItem() {
  TNVListBox* liste = FListe->ListBox();
  const int i = liste->ItemIndex();
  if (i < 0 || i >= liste->Items().Count()) {
    FSelectedText.clear();
    FSelectedObject = nullptr;
  } else {
    SetTextSilently(liste->Items()[i]);
    // Read back from the edit, so that the selected text is what the edit really holds.
    FSelectedText = Text();
    FSelectedObject = liste->Items().Objects(i);
  }
  SetSelStart(static_cast<int>(Text().size()));
  SetSelLength(0);
  if (OnItemSelected) OnItemSelected(this);
}

// Hiding comes first: the focus change that follows can call this method again, and that call then
// returns at the visibility test. The mouse flag is lowered for the next opening, and the row is
// taken last.
void TNVSmartSearch::CloseUp(bool AAccept) {
  if (!FListe->Affichee()) return;
  FListe->Cacher();
  TrySetFocus(this);
  FListe->SetSourisEnfoncee(false);
  if (AAccept) SelectItem();
}

void TNVSmartSearch::ViderRecherche() {
  SetSelStart(0);
  SetTextSilently(u"");
  // Forgetting the last search makes a later search on a blank text return at once.
  FDerniereRecherche.clear();
  Mecanique().RepaintFrame();
  if (OnSearchDone) {
    FListe->Moteur().Results().Clear();
    FListe->ListBox()->Items().Clear();
    FListe->Cacher();
    OnSearchDone(this, u"", FListe->Results());
  }
}

void TNVSmartSearch::DoButtonDown() {
  TNVEdit::DoButtonDown();
  ViderRecherche();
}

// Moves go through posted selections, so the list changes after the key is handled. A key set to 0
// is consumed and does not reach the inherited handling.
void TNVSmartSearch::KeyDown(uint16_t& AKey, TShiftState AShift) {
  const bool affichee = FListe->Affichee();
  TNVListBox* liste = FListe->ListBox();
  const int courant = liste->ItemIndex();
  const int n = liste->Items().Count();
  auto selectionner = [&](int i) {
    PostMessage(FListe->Handle(), WM_NV_SS_SELECTION, static_cast<WPARAM>(i), 0);
  };
  switch (AKey) {
    case VK_RETURN:
      // Enter is consumed even with the list hidden, whereas Escape is passed on in that case.
      AKey = 0;
      if (affichee) CloseUp(true);
      return;
    case VK_ESCAPE:
      if (!affichee) break;
      AKey = 0;
      SetSelStart(static_cast<int>(Text().size()));
      CloseUp(false);
      return;
    case VK_UP:
      AKey = 0;
      if (!affichee) return;
      // Up on the first row closes the list without accepting, leaving the typed text in place.
      if (courant <= 0) CloseUp(false);
      else selectionner(courant - 1);
      return;
    case VK_PRIOR:
    case VK_NEXT:
      if (affichee && n > 0) {
        const int pas = AKey == VK_PRIOR ? -MaxResults : MaxResults;
        // Held within the rows: with 8 rows, a step of 8 and row 3 current, Page Down asks for 11
        // and gets 7, Page Up asks for -5 and gets 0.
        selectionner(std::clamp(courant + pas, 0, n - 1));
      }
      AKey = 0;
      return;
    case VK_DOWN:
      if (!AcceptDropDown) break;
      AKey = 0;
      if (affichee) {
        if (courant + 1 < n) selectionner(courant + 1);
      } else if (n > 0) {
        // Shows the rows kept from the last search without searching again.
        FListe->Afficher();
      }
      return;
    default: break;
  }
  TNVEdit::KeyDown(AKey, AShift);
}

void TNVSmartSearch::Dispatch(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_NV_SS_RECHERCHE:
      if (!FSilencieux) ChercherTexte();
      return;
    case WM_NV_SS_SELECTIONFAITE: {
      const int i = static_cast<int>(static_cast<intptr_t>(AMessage.WParam));
      // An index of 0 or more only places the window again; the edit's text waits for acceptance.
      // The value -2 follows an emptied text and drops the choice. Other negative values do
      // nothing.
      if (i >= 0) {
        FListe->Placer();
      } else if (i == -2) {
        int hauteur = 0;
        if (OnDropDownChange) OnDropDownChange(this, u"", nullptr, nullptr, hauteur);
        SelectItem();
      }
      return;
    }
    case WM_NV_SS_PERTEFOCUS:
      // By the time this posted message arrives the focus has settled, so it can be told whether
      // the list took it. A press in the list also keeps it open, until the release accepts the
      // row.
      if (!FListe->ListBox()->Focused() && !FListe->SourisEnfoncee()) CloseUp(false);
      return;
    case WM_CONTEXTMENU: return;  // no context menu
    case WM_KILLFOCUS:
      TComposantAvecInterfaces::Dispatch(AMessage);
      if (HandleAllocated()) PostMessage(Handle(), WM_NV_SS_PERTEFOCUS, 0, 0);
      return;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
      TComposantAvecInterfaces::Dispatch(AMessage);
      CloseUp(false);
      return;
    default: break;
  }
  TComposantAvecInterfaces::Dispatch(AMessage);
}

// ---------------------------------------------------------------------------
// Style hook

namespace {
// Number of registrations still in force; the style hook exists while it is above 0.
int g_stylesNVSmartSearch = 0;
}

void RecenserStylesNVSmartSearch() {
  if (g_stylesNVSmartSearch++ > 0) return;
  TStyleManager::RegisterStyleHook(ClasseDe<TNVSmartSearch>(), StyleHookClass<TNVEditStyleHook>());
}

void RetirerStylesNVSmartSearch() {
  // A call without a matching registration does nothing. After two registrations the first
  // withdrawal leaves 1 and keeps the hook, and the second removes it.
  if (g_stylesNVSmartSearch == 0 || --g_stylesNVSmartSearch > 0) return;
  TStyleManager::UnRegisterStyleHook(ClasseDe<TNVSmartSearch>(), StyleHookClass<TNVEditStyleHook>());
}
