// The list panel's sort keys: their columns and directions, the title
// click, the popup of a list with two keys, and the application of a change
// with the rows' heights kept with their articles across the re-ordering.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "controls/menus/NVPopupMenu.h"
#include "database/indexes/IndexComparaison.h"
#include "drawing/painting/NVDrawShapes.h"
#include "foundation/diagnostics/Debogage.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/painting/PeintreTitres.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/core/ResString.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/ImageList.h"

// The %d takes the number of the sort key, 1 or 2. The two captions with a direction serve a list
// with a data interface; STriNumero serves a list without one, whose menu offers no direction.
NV_RESOURCESTRING(STriCroissant, u"Tri %d croissant");
NV_RESOURCESTRING(STriDecroissant, u"Tri %d décroissant");
NV_RESOURCESTRING(STriNumero, u"Tri %d");

using forms::TColor;
using forms::TRect;

// Out-of-range counts are clamped: 5 becomes 2, -1 becomes 0. Raising the count creates the
// missing keys at once; lowering it leaves the existing ones in FCurseursTri, so a later raise
// finds their column and direction again.
void TNVCustomSkinListe::SetNombreTris(int AValeur) {
  AValeur = std::clamp(AValeur, 0, 2);
  if (AValeur != FNombreTris) {
    FNombreTris = AValeur;
    for (int i = 1; i <= AValeur; ++i) GetCurseurTri(i);
    FCellulesFixesARedessiner = true;
  }
  ConstruireMenuTri();
}

// Creates the key on first request and keeps ownership in FCurseursTri, where key 1 lies in slot 0
// and key 2 in slot 1. Other indexes give nullptr. FNombreTris is not consulted, so key 2 can
// exist while one sort is active.
TCurseurTri* TNVCustomSkinListe::GetCurseurTri(int AIdxTri) {
  if (AIdxTri != 1 && AIdxTri != 2) return nullptr;
  std::unique_ptr<TCurseurTri>& c = FCurseursTri[AIdxTri - 1];
  if (!c) {
    c = std::make_unique<TCurseurTri>();
    c->Init(AIdxTri, this);
  }
  return c.get();
}

void TNVCustomSkinListe::ActiverTri(int AIdxTri) {
  if (AIdxTri != 1 && AIdxTri != 2) return;
  GetCurseurTri(AIdxTri);
  ConstruireMenuTri();
}

// Reads the slot directly instead of calling GetCurseurTri: a const query must not create the key,
// and a key not yet made has an empty name.
String TNVCustomSkinListe::GetNomColonneTri(int AIdxTri) const {
  if (AIdxTri != 1 && AIdxTri != 2) return String();
  const std::unique_ptr<TCurseurTri>& c = FCurseursTri[AIdxTri - 1];
  return c ? c->NomColonne() : String();
}

void TNVCustomSkinListe::SetNomColonneTri(int AIdxTri, StringView ANom) {
  if (TCurseurTri* c = GetCurseurTri(AIdxTri)) c->SetNomColonne(ANom);
}

bool TNVCustomSkinListe::ColonneUtilisableTri(int AIdxTri, int32_t ANumero) const {
  int32_t autre = 0;
  if (FNombreTris == 2 && (AIdxTri == 1 || AIdxTri == 2)) {
    // The slot of the other key: 2 - 1 = 1 holds key 2, 2 - 2 = 0 holds key 1. Without another key
    // `autre` stays 0, and column number 0 is then refused.
    const std::unique_ptr<TCurseurTri>& c = FCurseursTri[2 - AIdxTri];
    if (c) autre = c->NumeroColonne();
  }
  // No list fills the fixed right columns: only the grid's shown columns count.
  return ANumero != autre && FListe->EstColonneVisible(ANumero);
}

void TNVCustomSkinListe::ValiderTris() {
  for (int i = 1; i <= FNombreTris; ++i)
    if (TCurseurTri* c = GetCurseurTri(i)) c->SetNumeroColonne(c->NumeroColonne());
}

// The direction comes from the data interface, not from the key's own FSensTri. The array is
// indexed by key number, 1 or 2, unlike FCurseursTri, which starts at 0.
int8_t TNVCustomSkinListe::SensTriAffiche(int AIdxTri) const {
  if (AIdxTri != 1 && AIdxTri != 2) return 1;
  IInterfaceurListe* interfaceur = GetInterfaceur();
  return interfaceur ? interfaceur->GetSensTri()[AIdxTri] : TypeSensTri()[AIdxTri];
}

// The title row is the last fixed row, or the one above it when the grid has its creation row:
// with 3 fixed rows, row 2 or row 1.
int TNVCustomSkinListe::LigneTitreTri() const {
  const int derniere = FListe->FixedRows() - 1;
  return FListe->OstraOptions().Contains(AvecCreation) ? derniere - 1 : derniere;
}

// The menu is made once and then refilled, since its entries depend on whether a data interface is
// bound. With fewer than two keys there is nothing to choose and no menu is built.
void TNVCustomSkinListe::ConstruireMenuTri() {
  if (FNombreTris <= 1) return;
  if (!FMenuTri) FMenuTri = new TNVPopupMenu(this);
  const int S = forms::GetSystemMetrics(forms::SM_CYMENUCHECK, CurrentPPI());
  // The triangle takes two thirds of the image side: for S = 15, A is 10, drawn from x = 2 and y =
  // 5.
  const int A = S * 2 / 3;
  auto* images = dynamic_cast<forms::TImageList*>(FMenuTri->Images());
  if (!images) {
    images = new forms::TImageList(FMenuTri);
    FMenuTri->SetImages(images);
  }
  images->SetSize(S, S);
  images->Clear();
  FMenuTri->Items()->Clear();
  forms::TBitmap bitmap;
  bitmap.SetSize(S, S);
  struct Entree {
    int tag;
    const ResString* format;
  };
  const bool avecInterfaceur = GetInterfaceur() != nullptr;
  // The tag carries the whole choice to ChoisirTri: its absolute value is the key, its sign the
  // direction, so -2 means key 2 descending.
  std::vector<Entree> entrees;
  if (avecInterfaceur)
    entrees = {{1, &STriCroissant}, {-1, &STriDecroissant}, {2, &STriCroissant}, {-2, &STriDecroissant}};
  else
    entrees = {{1, &STriNumero}, {2, &STriNumero}};
  for (const Entree& e : entrees) {
    const int cle = std::abs(e.tag);
    forms::TCanvas& c = bitmap.Canvas();
    c.Brush().Style = forms::bsSolid;
    c.Brush().Color = forms::clMenu;
    // One bitmap serves the successive entries: the fill wipes the previous triangle and lays down
    // the colour that AddMasked turns transparent.
    c.FillRect(TRect{0, 0, S, S});
    // In the direction the titles show for that sort: apex up ascending, down descending.
    const TColor couleur = cle == 1 ? TColor(0x000000) : TColor(0xFFFFFF);
    DrawTriangle(c, (S - A) / 2, A / 2, A, e.tag > 0 ? 2 : 3, couleur, couleur);
    auto* item = new TMenuItem(FMenuTri);
    item->SetCaption(Format(LoadResString(*e.format), {cle}));
    item->SetTag(e.tag);
    item->SetImageIndex(images->AddMasked(bitmap, forms::clMenu));
    item->OnClick = TNotifyEvent(this, &TNVCustomSkinListe::ChoisirTri);
    FMenuTri->Items()->Add(item);
  }
}

// Click on an entry of the sort menu. The column is not in the entry: it is FColonneDeTri, left
// there by CliquerTitreTri before the popup opened.
void TNVCustomSkinListe::ChoisirTri(TObject* AEntree) {
  auto* entree = dynamic_cast<TMenuItem*>(AEntree);
  if (!entree || FNombreTris < 2) return;
  const int k = static_cast<int>(std::abs(entree->Tag()));
  if (k != 1 && k != 2) return;
  const int8_t sens = entree->Tag() < 0 ? -1 : 1;
  TCurseurTri* cle1 = GetCurseurTri(1);
  TCurseurTri* cle2 = GetCurseurTri(2);
  bool change = true;
  // Two keys must not sort on the same column. With key 1 on column 3 and key 2 on column 5,
  // choosing key 1 for column 5 gives column 3 to key 2 here, then AppliquerTri puts key 1 on
  // column 5.
  if (k == 1 && cle2->FNumeroColonne == FColonneDeTri) {
    // The keys exchange their columns.
    cle2->FNumeroColonne = cle1->FNumeroColonne;
    cle2->FInversionPopup = true;
  } else if (k == 2 && cle1->FNumeroColonne == FColonneDeTri) {
    cle1->FNumeroColonne = cle2->FNumeroColonne;
    // FInversionPopup tells AppliquerTri that both keys changed, so that SurTrierColonnes is told
    // of 1 and 2 and not just of the chosen one.
    cle1->FInversionPopup = true;
  } else {
    TCurseurTri* cle = GetCurseurTri(k);
    // Choosing the column and direction the key already has would repeat the same sort, so nothing
    // is applied.
    change = !(cle->FNumeroColonne == FColonneDeTri && cle->FSensTri == sens);
  }
  if (change) AppliquerTri(GetCurseurTri(k), FColonneDeTri, sens);
}

// With one key the click sorts at once; with two it opens the menu and ChoisirTri finishes the
// work. With none it merely records the column.
void TNVCustomSkinListe::CliquerTitreTri(StringView ANom, int X, int Y) {
  if (SurAutoriserTri) {
    bool accepte = true;
    // The handler refuses the sort by setting `accepte` to false; left untouched, it lets the
    // click through.
    SurAutoriserTri(this, X, Y, String(ANom), accepte);
    if (!accepte) return;
  }
  const int32_t colonne = FListe->NumeroParNom(ANom);
  // A title without column sorts nothing.
  if (colonne <= 0) return;
  FColonneDeTri = colonne;
  if (FNombreTris == 1) {
    TCurseurTri* cle = GetCurseurTri(1);
    // A second click on the sorted column reverses it, which needs a data interface to hold the
    // direction. A key on column 4 ascending goes to descending on a click on 4, and to column 7
    // ascending on a click on 7.
    if (GetInterfaceur() && FColonneDeTri == cle->FNumeroColonne)
      AppliquerTri(cle, FColonneDeTri, static_cast<int8_t>(-cle->FSensTri));
    else if (FColonneDeTri != cle->FNumeroColonne)
      AppliquerTri(cle, FColonneDeTri, 1);
  } else if (FNombreTris == 2) {
    // A swap flagged by an earlier choice must be forgotten here, or the next change of a single
    // key would be announced as a change of both.
    GetCurseurTri(1)->FInversionPopup = false;
    GetCurseurTri(2)->FInversionPopup = false;
    if (!FMenuTri) ConstruireMenuTri();
    const forms::TPoint p = FListe->ClientToScreen(forms::TPoint{X, Y});
    FMenuTri->Popup(p.X, p.Y);
  }
}

void TNVCustomSkinListe::SetInterfaceur(IInterfaceurListe* AInterfaceur) {
  // The statistics were of the old data.
  FermerStatistiques(this);
  if (AInterfaceur) SetAvecBouton(bVisuTableAff, OptionsDebogage().EspionStructureNorvane);
  // The grid binds it and tells the panel (InterfaceurChange); the same one again only rebuilds the sort menu.
  if (FListe->Interfaceur() == AInterfaceur)
    ConstruireMenuTri();
  else
    FListe->SetInterfaceur(AInterfaceur);
}

// Runs when the grid's interface has changed. FInterfaceur still holds the former one while the
// viewer closes, and the menu is rebuilt last because its entries depend on the new one.
void TNVCustomSkinListe::InterfaceurChange() {
  if (FInterfaceur.get() == FListe->Interfaceur()) return;
  // The table viewer showed the former table, which may be going away.
  FermerVisuTableAff();
  FInterfaceur = FListe->Interfaceur();
  ConstruireMenuTri();
}

// Article numbers in display order, index 0 being the first row under the fixed ones. An empty
// result, without interface or current order, makes AppliquerTri give up carrying the heights
// over.
std::vector<uint32_t> TNVCustomSkinListe::ArticlesAffiches() const {
  std::vector<uint32_t> articles;
  IInterfaceurListe* interfaceur = GetInterfaceur();
  if (!interfaceur) return articles;
  // The display order's numbers in one walk, not one lookup by rank per row.
  IOrdreLignes* ordre = interfaceur->GetOrdreCourant();
  return ordre ? ordre->GetNumeros() : articles;
}

// Heights and selection must be recorded before SurTrierColonnes runs, since the handler may
// re-order the rows; they are put back afterwards by article number. With no active sort only the
// key's own fields are updated.
void TNVCustomSkinListe::AppliquerTri(TCurseurTri* ACurseur, int32_t AColonne, int8_t ASens) {
  if (!ACurseur) return;
  ACurseur->FNumeroColonne = AColonne;
  ACurseur->FSensTri = ASens;
  if (FNombreTris <= 0) return;
  const int fixes = FListe->FixedRows();
  // Data rows only: 12 rows with 2 fixed give 10. The floor at 0 keeps a negative difference from
  // becoming a huge size_t.
  const auto lignes = static_cast<size_t>(std::max(0, FListe->RowCount() - fixes));
  // Each row's height follows its article through the re-ordering, hidden rows (0) included.
  std::vector<uint32_t> articles = ArticlesAffiches();
  // While the search shows, its saved heights must follow the articles too.
  const bool garderHauteurs = !articles.empty() && articles.size() == lignes &&
                              (!RechercheAffichee() || HauteursAvantRecherche().size() == lignes);
  // Article number to row height. An article at index 3 under 2 fixed rows has its height read at
  // row 5; if the sort brings it to index 0, that height is written to row 2.
  std::unordered_map<uint32_t, int> hauteurs;
  if (garderHauteurs)
    for (size_t i = 0; i < lignes; ++i)
      hauteurs[articles[i]] = FListe->GetRowHeights(static_cast<int>(i) + fixes);
  // The selection follows its articles through the re-ordering.
  FListe->MemoriserSelection();
  IInterfaceurListe* interfaceur = GetInterfaceur();
  if (interfaceur) {
    TypeSensTri sens = interfaceur->GetSensTri();
    // The whole array is read, changed at this key and written back, so the other key keeps its
    // direction.
    sens[ACurseur->FNumeroTri] = ASens;
    interfaceur->SetSensTri(sens);
  }
  if (SurTrierColonnes) {
    TypeTrisChanges changes{ACurseur->FNumeroTri};
    if (FNombreTris == 2 && (GetCurseurTri(1)->FInversionPopup || GetCurseurTri(2)->FInversionPopup))
      changes = TypeTrisChanges{1, 2};
    SurTrierColonnes(this, changes);
  }
  FCellulesFixesARedessiner = true;
  // The collected cells no longer follow their rows.
  FListe->ViderInfosCellColonne();
  if (garderHauteurs) {
    articles = ArticlesAffiches();
    // The order is read again after the handler and compared with the present row count: heights
    // are written only if articles and rows still match one to one.
    if (!articles.empty() && articles.size() == static_cast<size_t>(std::max(0, FListe->RowCount() - fixes))) {
      const bool lot = BeginUpdate();
      FListe->BeginUpdate();
      for (size_t i = 0; i < articles.size(); ++i) {
        const auto h = hauteurs.find(articles[i]);
        // An article shown since has no height of its own yet: the default one, never hidden.
        FListe->SetRowHeights(static_cast<int>(i) + fixes, h != hauteurs.end() ? h->second : DefaultRowHeight());
      }
      FListe->EndUpdate();
      ReordonnerHauteursRecherche(articles);
      if (lot) EndUpdate();
    } else {
      RelancerRecherche();
    }
  } else {
    RelancerRecherche();
  }
  FListe->RestaurerSelection();
  FListe->RendreSelectionVisible();
  FListe->Invalidate();
}

TypeDicoDebug* TNVCustomSkinListe::GetInfosDebug() {
  TypeDicoDebug* dico = TNVCustomSkinPanel::GetInfosDebug();
  TypeDicoDebug* grille = FListe->GetInfosDebug();
  dico->MergeAndFreeDico(grille);
  if (!FLignesBas.empty())
    dico->AppendOrSetValueDbg(dgInfos, Format(u"<div>%d FixedBottomRows</div>", {static_cast<int>(FLignesBas.size())}));
  dico->AppendOrSetValueDbg(dgInfos, Format(u"NombreTris: %d", {FNombreTris}));
  for (int k = 1; k <= 2; ++k)
    if (FCurseursTri[k - 1]) dico->AppendOrSetValueDbg(dgInfos, Format(u"- Tri%d : %s", {k, GetNomColonneTri(k)}));
  // The panel's own popup menu comes first if it is a TNVPopupMenu, otherwise the list's. Its
  // OnInitBeforePopup is run by hand so that the items are described as prepared for an opening.
  TNVPopupMenu* menu = dynamic_cast<TNVPopupMenu*>(PopupMenu());
  if (!menu) menu = GetPopupMenuListe();
  if (menu->OnInitBeforePopup) menu->OnInitBeforePopup(menu);
  dico->AppendOrSetValueDbg(dgInfosMenu, HtmlDesItems(menu));
  return dico;
}

// Called for one cell at a time; cells outside the title row return at once. The slots are read
// without GetCurseurTri, so painting creates no key.
void TNVCustomSkinListe::PeindreIndicateursTri(int32_t ACol, int32_t ARow, const TRect& ARect) {
  if (FNombreTris <= 0 || ARow != LigneTitreTri()) return;
  const TAbstractInfoColonneBase* colonne = FListe->GetColonne(ACol);
  TPeintreCellules* peintre = PeintreCellulesDe(*FListe);
  if (!colonne || !peintre) return;
  TPeintreTitres titres(*peintre);
  for (int k = 1; k <= FNombreTris; ++k) {
    const std::unique_ptr<TCurseurTri>& c = FCurseursTri[k - 1];
    if (c && c->NumeroColonne() == colonne->Numero) titres.DessinerIndicateurTri(ARect, k, SensTriAffiche(k));
  }
}
