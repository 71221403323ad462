// The in-list search of the list panel: a small edit at the top right that
// hides the rows whose text does not match the typed words. The rows' texts
// come from the grid's own copy walk (what the user sees, one line per shown
// row); the matching is the smart search engine's. Every row's height and the
// selection are saved when the search opens and put back when it closes.
#include <algorithm>
#include <unordered_map>

#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/search/NVSmartSearch.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/core/WinApi.h"

using namespace forms;

NV_RESOURCESTRING(STexteIndicatifRechercheListe, u"Rechercher dans les lignes affichées");
NV_RESOURCESTRING(SHintRelancerRechercheListe, u"Relancer la recherche");

namespace {

// The icon-font glyph of the relaunch button.
constexpr TypeCodeChar KGlypheRelancerRecherche = 0xF021;

// A row rides in a candidate's object; one more than the row, so that no row is a null object.
TObject* ObjetDeLigneRecherche(int32_t ALigne) {
  return reinterpret_cast<TObject*>(static_cast<intptr_t>(ALigne) + 1);
}

int32_t LigneDeObjetRecherche(const TObject* AObjet) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(AObjet) - 1);
}

}  // namespace

// The panel's search edit. It never shows its drop-down, so its search skips
// filling one: it runs the engine and hands the results over, for every text
// the edit holds (an empty one included: every row then shows again).
class TNVCustomSkinListe::TListeSmartSearch : public TNVSmartSearch {
  NV_OBJET(TListeSmartSearch, TNVSmartSearch);

 public:
  using TNVSmartSearch::TNVSmartSearch;

  // The text searched now, its results handed to OnSearchDone.
  void Chercher() {
    if (ComponentState() & csDestroying) return;
    const String texte = Text();
    const int caret = SelStart();
    TMoteurSmartSearch& moteur = Liste()->Moteur();
    if (!moteur.Rechercher(texte, SearchDepth, MaxResults, MinSearchLength)) moteur.Results().Clear();
    SetSelStart(caret);
    if (OnSearchDone) OnSearchDone(this, texte, moteur.Results());
  }

  // The rows to hide, worked out at each search: kept from one to the next (no fresh memory at each keystroke).
  std::vector<uint8_t> FCachees;

  void Dispatch(TMessage& AMessage) override {
    if (AMessage.Msg == WM_NV_SS_RECHERCHE) {
      Chercher();
      return;
    }
    TNVSmartSearch::Dispatch(AMessage);
  }
};

// ---- Parts of the search, made at the first opening

void TNVCustomSkinListe::CreerRecherche() {
  if (FPanneauRecherche) return;
  FPanneauRecherche = new TNVSkinPanel(this);
  FPanneauRecherche->SetVisible(false);
  FPanneauRecherche->SetParent(this);
  FPanneauRecherche->SetColor(CouleurTexteSecondaire());

  FBoutonRelance = new TNVFlatBoutonImage(this);
  FBoutonRelance->SetParent(FPanneauRecherche);
  FBoutonRelance->SetAlignWithMargins(true);
  FBoutonRelance->Margins().SetBounds(1, 1, 1, 1);
  FBoutonRelance->SetAlign(alRight);
  FBoutonRelance->SetArdelFontCode(KGlypheRelancerRecherche, CouleurVerte(false));
  FBoutonRelance->SetHint(LoadResString(SHintRelancerRechercheListe));
  FBoutonRelance->SetShowHint(true);
  FBoutonRelance->SetEnabled(false);
  FBoutonRelance->OnClick = TNotifyEvent(this, &TNVCustomSkinListe::SurBoutonRelance);

  FEditRecherche = new TListeSmartSearch(this);
  FEditRecherche->SetParent(FPanneauRecherche);
  FEditRecherche->SetAlignWithMargins(true);
  FEditRecherche->Margins().SetBounds(1, 1, 0, 1);
  FEditRecherche->SetAlign(alClient);
  FEditRecherche->SetTexteIndicatif(LoadResString(STexteIndicatifRechercheListe));
  FEditRecherche->AcceptDropDown = false;
  FEditRecherche->MinSearchLength = 1;
  FEditRecherche->SetAlwaysShowButton(true);
  FEditRecherche->OnItemSelected = TNotifyEvent(this, &TNVCustomSkinListe::SurResultatChoisi);
  FEditRecherche->OnButtonUp = TNotifyEvent(this, &TNVCustomSkinListe::SurBoutonRecherche);
  FEditRecherche->OnKeyPress = TKeyPressEvent(this, &TNVCustomSkinListe::SurTouchesRecherche);
  FEditRecherche->OnKillFocus = TNotifyEvent(this, &TNVCustomSkinListe::SurPerteFocusRecherche);
  // The rows to show are all the search wants: no text nor mask copied per result.
  FEditRecherche->Liste()->Moteur().SetObjetsSeuls(true);
}

TNVSmartSearch* TNVCustomSkinListe::EditRecherche() const { return FEditRecherche; }

bool TNVCustomSkinListe::RechercheAffichee() const { return FPanneauRecherche && FPanneauRecherche->Visible(); }

String TNVCustomSkinListe::TexteRecherche() const { return FEditRecherche ? FEditRecherche->Text() : String(); }

// ---- Opening

void TNVCustomSkinListe::AfficherRecherche() {
  // Opened again while showing, it would save the hidden rows' heights (0) as those to restore.
  if (RechercheAffichee()) {
    if (FEditRecherche->CanFocus()) FEditRecherche->SetFocus();
    return;
  }
  if (!OuvrirRecherche()) return;
  FPanneauRecherche->SetVisible(true);
  FPanneauRecherche->BringToFront();
  FBoutonRelance->SetEnabled(false);
  PlacerRecherche();
  DesactiverBoutons();
  FListe->Invalidate();
  if (FEditRecherche->CanFocus()) FEditRecherche->SetFocus();
}

bool TNVCustomSkinListe::OuvrirRecherche() {
  const int fixes = FListe->FixedRows();
  if (FListe->RowCount() == 0 || FListe->RowCount() == fixes) return false;
  FListe->RetourNiveauZoom1();
  IInterfaceurListe* interfaceur = GetInterfaceur();
  if (interfaceur && interfaceur->GetArborescent()) FListe->DeployerTout(true);

  std::vector<String> lignes = FListe->ExporterCSV(u' ', -1, false, false);
  // The copy walk writes the title rows but the creation row, then one line per shown data row.
  const bool avecCreation = fixes > 0 && FListe->OstraOptions().Contains(AvecCreation);
  const size_t premiere = static_cast<size_t>(std::max(0, fixes - (avecCreation ? 1 : 0)));
  if (lignes.size() <= premiere) return false;

  CreerRecherche();
  TCanvas* canvas = FListe->GetCanvasCourant();
  FEditRecherche->Font().SetSize(canvas->Font().Size());
  FEditRecherche->MaxResults = FListe->RowCount();
  // The edit as tall as a row of the list (its default height is a form's, for a larger font).
  const int hauteurEdit = FListe->DefaultRowHeight() + 2;
  FEditRecherche->SetHeight(hauteurEdit);
  const int bord = FEditRecherche->BorderWidth();
  const int largeur =
      canvas->TextWidth(LoadResString(STexteIndicatifRechercheListe)) + 2 * bord + 3 * hauteurEdit;
  FBoutonRelance->SetWidth(hauteurEdit);
  FPanneauRecherche->SetWidth(largeur);
  FPanneauRecherche->SetHeight(hauteurEdit + FEditRecherche->Margins().Top() + FEditRecherche->Margins().Bottom());
  FLargeurMaxRecherche = largeur;
  PlacerRecherche();

  const int lignesGrille = FListe->RowCount();
  std::vector<uint32_t> articles = ArticlesAffiches();
  const bool parArticle = static_cast<int>(articles.size()) == lignesGrille - fixes;
  FHauteursAvantRecherche.clear();
  FHauteursAvantRecherche.reserve(static_cast<size_t>(lignesGrille - fixes));
  for (int r = fixes; r < lignesGrille; ++r)
    FHauteursAvantRecherche.push_back(
        {parArticle ? articles[static_cast<size_t>(r - fixes)] : static_cast<uint32_t>(r), FListe->GetRowHeights(r)});

  // The grouping rows above each row, asked of the data once rather than at each keystroke.
  FParentsRecherche.clear();
  if (parArticle && interfaceur) {
    FParentsRecherche.assign(articles.size(), -1);
    for (size_t i = 0; i < articles.size(); ++i) {
      uint32_t numero = articles[i];
      while (numero != 0 && (numero = interfaceur->GetNumeroParent(numero)) != 0) {
        const int32_t l = LigneDuNumeroInterfaceur(interfaceur, numero);
        if (l <= 0) continue;
        const int32_t ancetre = l + fixes - 1;
        if (ancetre >= fixes && ancetre < lignesGrille) {
          FParentsRecherche[i] = ancetre;
          break;
        }
      }
    }
  }

  FSelectionAvantRecherche.clear();
  for (uint32_t l : FListe->EnsembleSelection()) FSelectionAvantRecherche.push_back(static_cast<int32_t>(l));

  // The creation row is not searched and does not show meanwhile.
  if (avecCreation) {
    FHauteurLigneCreationAvantRecherche = FListe->GetRowHeights(fixes - 1);
    FListe->SetRowHeights(fixes - 1, 0);
  }

  // One candidate per shown data row, in the order of the walk (rows hidden already are not written).
  // The lines are moved into the engine, which folds them now rather than at the first keystroke.
  FEditRecherche->OnSearchDone = nullptr;
  FEditRecherche->SetTextSilently(u"");
  std::vector<String> textes;
  std::vector<TObject*> objets;
  textes.reserve(lignes.size() - premiere);
  objets.reserve(lignes.size() - premiere);
  size_t i = premiere;
  for (int r = fixes; r < lignesGrille && i < lignes.size(); ++r) {
    if (FListe->GetRowHeights(r) == 0) continue;
    textes.push_back(std::move(lignes[i++]));
    objets.push_back(ObjetDeLigneRecherche(r));
  }
  lignes = std::vector<String>();
  FEditRecherche->Liste()->Moteur().DefinirCandidats(std::move(textes), std::move(objets));
  FEditRecherche->OnSearchDone = TSearchDoneEvent(this, &TNVCustomSkinListe::SurRechercheFaite);
  return true;
}

// ---- Results

void TNVCustomSkinListe::SurRechercheFaite(TNVSmartSearch* /*ASender*/, StringView AText,
                                           const TSearchResults& AResultats) {
  AppliquerResultats(String(AText), AResultats);
}

void TNVCustomSkinListe::AppliquerResultats(const String& ATexte, const TSearchResults& AResultats) {
  // Inside a relaunch the batch is the relaunch's.
  const bool lot = BeginUpdate();
  if (FListe->NombreLignesSelectionnees() > 0) {
    FListe->ViderSelection();
    NotifierSelection();
  }
  const int fixes = FListe->FixedRows();
  const int lignes = FListe->RowCount();
  const bool filtre = !Trim(ATexte).empty();
  std::vector<uint8_t> locales;
  std::vector<uint8_t>& cachees = FEditRecherche ? FEditRecherche->FCachees : locales;
  if (filtre) {
    cachees.assign(static_cast<size_t>(std::max(0, lignes)), 1);
    IInterfaceurListe* interfaceur = GetInterfaceur();
    for (const TResultInfo& r : AResultats) {
      const int32_t ligne = LigneDeObjetRecherche(r.FObject);
      if (ligne < 0 || ligne >= lignes || !cachees[static_cast<size_t>(ligne)]) continue;
      cachees[static_cast<size_t>(ligne)] = 0;
      if (ligne >= fixes && static_cast<size_t>(ligne - fixes) < FParentsRecherche.size()) {
        // The grouping rows above a match stay with it; their own ancestors are kept already.
        for (int32_t a = FParentsRecherche[static_cast<size_t>(ligne - fixes)]; a >= 0 && a < lignes && cachees[static_cast<size_t>(a)];
             a = static_cast<size_t>(a - fixes) < FParentsRecherche.size() ? FParentsRecherche[static_cast<size_t>(a - fixes)] : -1)
          cachees[static_cast<size_t>(a)] = 0;
        continue;
      }
      if (!interfaceur) continue;
      // The grouping rows above a match stay with it.
      uint32_t numero = NumeroALaLigneInterfaceur(interfaceur, ligne - fixes + 1);
      while (numero != 0 && (numero = interfaceur->GetNumeroParent(numero)) != 0) {
        const int32_t l = LigneDuNumeroInterfaceur(interfaceur, numero);
        if (l <= 0) continue;
        const int32_t ancetre = l + fixes - 1;
        if (ancetre >= 0 && ancetre < lignes) {
          // Its own ancestors are kept already.
          if (!cachees[static_cast<size_t>(ancetre)]) break;
          cachees[static_cast<size_t>(ancetre)] = 0;
        }
      }
    }
  }
  // In one walk: each data row back at its height from before the search, or
  // hidden; only the rows whose height differs are set.
  const size_t sauvees = std::min(FHauteursAvantRecherche.size(), static_cast<size_t>(std::max(0, lignes - fixes)));
  for (int r = fixes; r < lignes; ++r) {
    const size_t i = static_cast<size_t>(r - fixes);
    const int hauteur = FListe->GetRowHeights(r);
    int voulue = i < sauvees ? FHauteursAvantRecherche[i].Height : hauteur;
    if (filtre && cachees[static_cast<size_t>(r)]) voulue = 0;
    if (hauteur != voulue) FListe->SetRowHeights(r, voulue);
  }
  if (lot) EndUpdate();
}

void TNVCustomSkinListe::RestaurerHauteurs(bool AAvecLigneCreation) {
  const int fixes = FListe->FixedRows();
  const size_t n = std::min(FHauteursAvantRecherche.size(), static_cast<size_t>(std::max(0, FListe->RowCount() - fixes)));
  for (size_t i = 0; i < n; ++i) {
    const int r = fixes + static_cast<int>(i);
    if (FListe->GetRowHeights(r) != FHauteursAvantRecherche[i].Height)
      FListe->SetRowHeights(r, FHauteursAvantRecherche[i].Height);
  }
  if (AAvecLigneCreation && fixes > 0 && FListe->OstraOptions().Contains(AvecCreation))
    FListe->SetRowHeights(fixes - 1, FHauteurLigneCreationAvantRecherche);
}

// ---- Closing

void TNVCustomSkinListe::FermerRecherche(bool AReselectionner) {
  if (!RechercheAffichee()) return;
  {
    const bool lot = BeginUpdate();
    RestaurerHauteurs(true);
    if (lot) EndUpdate();
  }
  FPanneauRecherche->SetVisible(false);
  FEditRecherche->OnSearchDone = nullptr;
  if (AReselectionner) {
    if (FListe->NombreLignesSelectionnees() == 0) {
      FListe->SelectionnerLignes(FSelectionAvantRecherche);
      NotifierSelection();
    } else {
      FListe->RendreSelectionVisible();
    }
  }
  RestaurerBoutons();
  if (FListe->CanFocus()) FListe->SetFocus();
  MettreAJourEtatBoutons();
  FListe->Invalidate();
}

void TNVCustomSkinListe::SurBoutonRecherche(TObject* /*ASender*/) { FermerRecherche(true); }

void TNVCustomSkinListe::SurTouchesRecherche(TObject* /*ASender*/, char16_t& AKey) {
  if (AKey != 27) return;
  AKey = 0;
  FermerRecherche(true);
}

void TNVCustomSkinListe::SurPerteFocusRecherche(TObject* /*ASender*/) {
  if (IsDestroying() || !FEditRecherche || !FEditRecherche->Text().empty() || FListe->Focused()) return;
  FermerRecherche(true);
}

void TNVCustomSkinListe::SurResultatChoisi(TObject* /*ASender*/) {
  if (!FEditRecherche->SelectedObject()) return;
  const int32_t ligne = LigneDeObjetRecherche(FEditRecherche->SelectedObject());
  if (ligne < FListe->FixedRows() || ligne >= FListe->RowCount()) return;
  FListe->SetTopRow(ligne);
  FListe->MoveCurrent(1, FListe->TopRow(), true);
}

// ---- Running again

void TNVCustomSkinListe::RelancerRecherche() {
  if (!RechercheAffichee()) return;
  // Asked again inside a relaunch (a change read while the rows are walked): run once more after it.
  // Run there, it would hide rows whose heights the outer one then saves as those to restore: 0.
  if (FRelanceEnCours) {
    FRelanceDemandee = true;
    return;
  }
  FRelanceEnCours = true;
  struct FinRelance {
    bool& enCours;
    ~FinRelance() { enCours = false; }
  } fin{FRelanceEnCours};
  do {
    FRelanceDemandee = false;
    RelancerRechercheUneFois();
  } while (FRelanceDemandee && RechercheAffichee());
}

void TNVCustomSkinListe::RelancerRechercheUneFois() {
  const String texte = FEditRecherche->Text();
  const int caret = FEditRecherche->SelStart();
  // The batch is closed here on every path: the search runs now, inside it, whatever the text.
  // The selection to bring back at closing is the one from before the search.
  const std::vector<int32_t> selection = FSelectionAvantRecherche;
  const bool lot = BeginUpdate();
  bool ouverte = false;
  try {
    RestaurerHauteurs(true);
    ouverte = OuvrirRecherche();
    FSelectionAvantRecherche = selection;
    // Closed while the rows were walked: nothing to hide.
    if (ouverte && !RechercheAffichee()) {
      FEditRecherche->OnSearchDone = nullptr;
      RestaurerHauteurs(true);
      ouverte = false;
    } else if (ouverte) {
      FEditRecherche->SetTextSilently(texte);
      FEditRecherche->Chercher();
      FEditRecherche->SetSelStart(caret);
    }
  } catch (...) {
    if (lot) EndUpdate();
    throw;
  }
  if (lot) EndUpdate();
  // Nothing left to search: every row shows again.
  if (!ouverte) FermerRecherche(false);
}

void TNVCustomSkinListe::SurBoutonRelance(TObject* /*ASender*/) {
  RelancerRecherche();
  // The user goes on typing where he was.
  if (RechercheAffichee() && FEditRecherche->CanFocus()) FEditRecherche->SetFocus();
}

void TNVCustomSkinListe::RelancerOuFermerRecherche(bool ARelancer, bool AGarderLignes) {
  if (!RechercheAffichee()) return;
  if (ARelancer) {
    RelancerRecherche();
    // Rows replaced meanwhile: the user may run it again himself later.
    ActiverRelance();
  } else
    FermerRecherche(AGarderLignes);
}

void TNVCustomSkinListe::ActiverRelance() {
  if (RechercheAffichee() && !FEditRecherche->Text().empty()) FBoutonRelance->SetEnabled(true);
}

// ---- Placing

void TNVCustomSkinListe::PlacerRecherche() {
  if (!RechercheAffichee()) return;
  const int droite = FAscenseurV && AscenseurVVisible() ? FAscenseurV->BoundsRect().Right : Width();
  const int gauche = std::max(0, droite - FLargeurMaxRecherche);
  const int hauteur = FEditRecherche->Height() + FEditRecherche->Margins().Top() + FEditRecherche->Margins().Bottom();
  FPanneauRecherche->SetBounds(gauche, 0, droite - gauche, hauteur);
}

// ---- After a sort

void TNVCustomSkinListe::ReordonnerHauteursRecherche(const std::vector<uint32_t>& AArticles) {
  if (!RechercheAffichee() || FHauteursAvantRecherche.size() != AArticles.size()) return;
  std::unordered_map<uint32_t, int32_t> sauvees;
  sauvees.reserve(FHauteursAvantRecherche.size());
  for (const TypeRowHeight& h : FHauteursAvantRecherche) sauvees.emplace(h.Numero, h.Height);
  for (size_t i = 0; i < AArticles.size(); ++i) {
    const auto h = sauvees.find(AArticles[i]);
    // An article shown since the search opened gets the default height back at closing.
    FHauteursAvantRecherche[i] = {AArticles[i], h != sauvees.end() ? h->second : DefaultRowHeight()};
  }
  // The edit's candidates carry rows: they are taken again in the new order.
  RelancerRecherche();
}
