/*
 * Shows the articles of a calling list's table in a form holding one list and a label that appears
 * when the caller has no current order. Instancier checks the developer options,
 * CreerVisualisateur obtains the TCustomXi, and the form's constructor builds a TTableAffDebug
 * from it with one TInfoColonneDebug per column. Those columns keep plain pointers to the table,
 * so it must outlive the list. Display rows, the table's own numbers and article numbers
 * (FNumeroDebug) are distinct: handlers convert through the table, and only FNumeroDebug is
 * exchanged with the calling list.
 */
#include "assistance/developer/VisualisateurTableAffXi.h"

#include <algorithm>

#include "application/objects/MessageSimple.h"
#include "application/settings/OptionsCommunProduits.h"
#include "controls/labels/NVLabel.h"
#include "controls/menus/NVPopupMenu.h"
#include "foundation/diagnostics/Debogage.h"
#include "grid/core/InterfaceurListe.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "selection/contents/InstancesTablesTypees.h"

using namespace forms;

namespace {

// Marks "no position shared yet". Being an ordinary point compared by value, it must stay one
// where no viewer would really be placed.
constexpr TPoint kPositionNonDefinie{-65535, -65535};
TPoint gPositionPartagee = kPositionNonDefinie;

}  // namespace

bool OptionsDeveloppeurActives() { return OptionsCommunProduits.debug || OptionsDebogage().EspionStructureNorvane; }

// ---------------------------------------------------------------------------

TInfoColonneDebug::TInfoColonneDebug(TTableAffDebug* ATableAff, IInterfaceurListe* AInterfaceurAppelant,
                                     int32_t AColonne)
    : FInterfaceurAppelant(AInterfaceurAppelant), FTableAffichage(ATableAff), FColonne(AColonne) {
  // AColonne indexes both the names and the hints without a check, so it must be a valid column of
  // the table; the constructor of TXiOverview guarantees this for the names by looping over them.
  const String& nom = ATableAff->NomsColonnes()[static_cast<size_t>(AColonne)];
  CreateTitreLargeur(nom, nom, nom, 100, ATableAff->HintsColonnes()[static_cast<size_t>(AColonne)],
                     nom == u"_Numero", nullptr);
  NombreMinChar = 12;
}

bool TInfoColonneDebug::GetInfosCell(uint32_t ANumero, TListOstraDrawState&, TypeInfosCell& AInfos) {
  const TypeAffDebug* ligne = nullptr;
  if (!FTableAffichage->TryGetArticle(ANumero, ligne)) return false;
  const auto c = static_cast<size_t>(FColonne);
  // An article with fewer values than the table has columns shows empty text in the remaining
  // cells.
  AInfos = TypeInfosCell::CreateStd(c < ligne->ValeurChamps.size() ? ligne->ValeurChamps[c] : String(),
                                    taLeftJustify, u"");
  TypeInfoCumul cumul;
  // The caller is asked with the article's own number, because ANumero only has meaning in the
  // viewer's table. Without a calling interface the cell keeps its standard look.
  if (FInterfaceurAppelant && FInterfaceurAppelant->GetInfosCumul(ligne->FNumeroDebug, cumul)) {
    AInfos.SetFontStyle(TFontStyles{fsBold});
    AInfos.SetFontColor(clBlack);
  }
  return true;
}

// ---------------------------------------------------------------------------

TPoint TXiOverview::PositionPartagee() { return gPositionPartagee; }
void TXiOverview::OublierPositionPartagee() { gPositionPartagee = kPositionNonDefinie; }

TXiOverview::TXiOverview(TComponent* AOwner, TPoint APosition, TCustomXi* AXi, IInterfaceurListe* AInterfaceur,
                         IHandlerEventFicheVisuTableAff* AListeAppelante, bool ANonModal)
    : TComposantAvecInterfaces(AOwner, 1),
      FInterfaceurAppelant(AInterfaceur),
      FListeAppelante(AListeAppelante),
      FNonModal(ANonModal) {
  SetCaption(LoadResString(SContenuTableXi));
  // APosition counts only while nothing is shared. If the first viewer opens at (200, 100) and is
  // closed at (340, 80), the next one opens at (340, 80) whatever position it is given.
  if (gPositionPartagee == kPositionNonDefinie) gPositionPartagee = APosition;
  SetPosition(poDesigned);
  SetLeft(gPositionPartagee.X);
  SetTop(gPositionPartagee.Y);

  FLBlPasDIndex = new TNVLabel(this);
  FLBlPasDIndex->SetParent(this);
  FLBlPasDIndex->SetAlign(alBottom);
  FLBlPasDIndex->SetWordWrap(true);
  FLBlPasDIndex->SetCaption(LoadResString(SPasDIndexAffichage));
  // Decided once, at opening. MenuItemListeOrigineClick later reads this visibility to know
  // whether the caller had an order.
  FLBlPasDIndex->SetVisible(AInterfaceur->GetOrdreCourant() == nullptr);

  FListeValeurs = new TNVSkinListe(this);
  FListeValeurs->SetParent(this);
  FListeValeurs->SetAlign(alClient);
  FListeValeurs->SurParseur = TParseurEvent(this, &TXiOverview::ListeValeursSurParseur);
  FListeValeurs->SurTrierColonnes = TTrisChangesEvent(this, &TXiOverview::ListeValeursSurTrierColonnes);
  FListeValeurs->OnPostResize = TNotifyEvent(this, &TXiOverview::ListeValeursPostResize);

  // The table has to exist before the next lines, which give its interface to the list and its
  // address to each column.
  FTable.reset(NewObject<TTableAffDebug>(*AXi));
  FListeValeurs->SetInterfaceur(FTable->Interfaceur());
  FListeValeurs->SetAvecBouton(bVisuTableAff, false);
  for (int32_t c = 0; c < static_cast<int32_t>(FTable->NomsColonnes().size()); ++c)
    FListeValeurs->AjouterColonne(TInfoColonneDebug::CreateDebug(FTable.get(), AInterfaceur, c));
  FListeValeurs->Liste()->InitialiserLignes(FTable->NombreLignes(), 2, 0);
  // The article number is the first column shown.
  FListeValeurs->Liste()->SetLeftCol(FListeValeurs->FixedCols());
  // One sort key is enough for the handlers, which read key 1 only.
  FListeValeurs->SetNombreTris(1);
  FListeValeurs->SetNomColonneTri(1, FTable->NomsColonnes()[0]);

  // Only a non-modal viewer gets the search item, so FMenuItemListeOrigine stays null in a modal
  // one and must be tested before use.
  if (FNonModal) {
    TNVPopupMenu* menu = FListeValeurs->GetPopupMenuListe();
    FMenuItemListeOrigine = new TMenuItem(menu);
    FMenuItemListeOrigine->SetCaption(LoadResString(SRechercherDansListeAppelante));
    FMenuItemListeOrigine->OnClick = TNotifyEvent(this, &TXiOverview::MenuItemListeOrigineClick);
    menu->Items()->Add(FMenuItemListeOrigine);
    menu->OnInitBeforePopup = TNotifyEvent(this, &TXiOverview::ListeValeursInitBeforePopup);
  }
  PreparerAffichage();
}

TXiOverview::~TXiOverview() {
  // Read while the form still has its coordinates. With several viewers open, the last one
  // destroyed decides the shared position.
  gPositionPartagee = TPoint{Left(), Top()};
  // The list goes with the form; the table after it.
  delete FListeValeurs;
  FListeValeurs = nullptr;
  // The table is taken out of the unique_ptr and ended with Free, so the pointer's own delete does
  // not run on it as well.
  if (TTableAffDebug* table = FTable.release()) table->Free();
}

void TXiOverview::Afficher() {
  PreparerAffichage();
  if (FNonModal)
    Show();
  else
    ShowModal();
}

void TXiOverview::PreparerAffichage() {
  TNorvaneListe* grille = FListeValeurs->Liste();
  int largeur = 0;
  // The extra pixel per column, and per row below, is added for the line between cells.
  for (int c = 0; c < grille->ColCount(); ++c) largeur += grille->GetColWidths(c) + 1;
  // The list's bars around the grid.
  largeur = std::min(largeur + FListeValeurs->Width() - grille->ClientWidth(), 900);
  int hauteur = FListeValeurs->Height() - grille->ClientHeight();
  // The loop stops once 700 is passed, so a large table is not measured to its end. Starting from
  // 0 with rows of 20 pixels, 33 rows make 693 and the 34th makes 714, which ends it.
  for (int r = 0; r < grille->RowCount() && hauteur <= 700; ++r) hauteur += grille->GetRowHeights(r) + 1;
  if (FLBlPasDIndex->Visible()) {
    // The label wraps, so its height depends on the width; it is measured only after the width has
    // been capped.
    const TRect r = FLBlPasDIndex->GetAutoSizeRect(largeur, true);
    FLBlPasDIndex->SetHeight(r.Bottom - r.Top);
    hauteur += FLBlPasDIndex->Height();
  }
  SetClientWidth(largeur);
  SetClientHeight(std::min(hauteur, 700));
}

void TXiOverview::ListeValeursPostResize(TObject*) { FListeValeurs->AjusterLargeursColonnes(); }

void TXiOverview::ListeValeursSurTrierColonnes(TObject*, TypeTrisChanges) {
  // The list gives a column name and the table wants an index. A name the table does not know
  // leaves the current order untouched.
  const int32_t colonne = FTable->ColonneDuNom(FListeValeurs->GetNomColonneTri(1));
  if (colonne < 0) return;
  // The column is set before the table is told that its comparison changed, so that the refresh
  // works with the new key.
  FTable->SetColonneTri(colonne);
  FTable->ComparaisonChangee();
  FTable->ActualiserAffichage(false);
  FListeValeurs->Invalidate();
}

int32_t TXiOverview::ListeValeursSurParseur(TObject*, const String& ATexte) {
  const int32_t n = FTable->NombreLignes();
  if (n <= 0) return 0;
  // A negative sort column means none is chosen yet; the search then uses column 0.
  const int32_t colonne = std::max(FTable->ColonneTri(), 0);
  TypeAffDebug cle;
  cle.ValeurChamps.resize(FTable->NomsColonnes().size());
  cle.ValeurChamps[static_cast<size_t>(colonne)] = ATexte;
  // ComparerLignes follows the table's sort column, so that column is set for the search and put
  // back before returning.
  const int32_t sauve = FTable->ColonneTri();
  FTable->SetColonneTri(colonne);
  // The first row at or after the text in the order (the key, numbered 0,
  // comes before every row of its value).
  int32_t bas = 1, haut = n + 1;
  // The answer lies between 1 and n + 1, the latter meaning that every row comes before the text.
  // For "aa", "ba", "bc", "ca" and the text "b", the rows tried are 3, 2 and 1, and bas ends at 2.
  while (bas < haut) {
    const int32_t milieu = (bas + haut) / 2;
    const TypeAffDebug* ligne = nullptr;
    if (FTable->TryGetArticle(FTable->NumeroALaLigne(milieu), ligne) && FTable->ComparerLignes(*ligne, cle) < 0)
      bas = milieu + 1;
    else
      haut = milieu;
  }
  // The rows that begin with the text come after it in an ascending order,
  // but before it in a descending one: back to the first of them.
  const auto commenceParLeTexte = [&](int32_t ALigne) {
    const TypeAffDebug* ligne = nullptr;
    if (!FTable->TryGetArticle(FTable->NumeroALaLigne(ALigne), ligne)) return false;
    TypeAffDebug debut = cle;
    // The copy of the key keeps its number 0, so only the shortened value can make a difference.
    // In the descending order "ca", "bc", "ba", "aa", the text "b" first gives row 4, then steps
    // back over "ba" and "bc" to row 2.
    debut.ValeurChamps[static_cast<size_t>(colonne)] =
        ligne->ValeurChamps[static_cast<size_t>(colonne)].substr(0, ATexte.size());
    return FTable->ComparerLignes(debut, cle) == 0;
  };
  while (bas > 1 && commenceParLeTexte(bas - 1)) --bas;
  FTable->SetColonneTri(sauve);
  // Brings n + 1 back to the last row.
  return std::min(bas, n);
}

void TXiOverview::SelectionnerArticle(uint32_t ANumero) {
  const int32_t ligne = FTable->LigneDuNumeroDebug(ANumero);
  // An article without a display row leaves the selection as it was.
  if (ligne <= 0) return;
  TNorvaneListe* grille = FListeValeurs->Liste();
  grille->BeginUpdate();
  grille->ViderSelection();
  grille->SelectionnerLigne(ligne);
  grille->RendreSelectionVisible();
  grille->EndUpdate();
}

void TXiOverview::ListeValeursInitBeforePopup(TObject*) {
  // Cleared first, so that an article remembered from an earlier menu cannot be used when no row
  // is selected now. 0 stands for no article.
  FNumeroMenu = 0;
  const uint32_t ligne = FListeValeurs->Liste()->LigneSelectionnee(1);
  const TypeAffDebug* article = nullptr;
  if (ligne > 0 && FTable->TryGetArticle(FTable->NumeroALaLigne(static_cast<int32_t>(ligne)), article))
    FNumeroMenu = article->FNumeroDebug;
  if (FMenuItemListeOrigine) FMenuItemListeOrigine->SetVisible(FNumeroMenu != 0);
}

// The viewer's boxes say it all in their title: they have no body.
void TXiOverview::MenuItemListeOrigineClick(TObject*) {
  if (FLBlPasDIndex->Visible()) {
    AfficherInformation({}, LoadResString(SIndexAffichageNecessaire));
    return;
  }
  // A missing caller and a caller that cannot select the article give the same message.
  if (!FListeAppelante || !FListeAppelante->SelectionnerArticle(FNumeroMenu))
    AfficherInformation({}, LoadResString(SArticleNonVisible));
}

// ---------------------------------------------------------------------------

TXiOverview* TInstanciateurVisualisateurTableAffXi::CreerVisualisateur(TControl* AControle, TPoint APosition,
                                                                      IInterfaceurListe* AInterfaceur,
                                                                      IHandlerEventFicheVisuTableAff* AHandler,
                                                                      bool ANonModal) {
  // Each missing link between the list and its table has its own message, and the tests follow the
  // order in which the links are used.
  if (!AInterfaceur) {
    AfficherInformation({}, LoadResString(SPasDInterfaceurListe));
    return nullptr;
  }
  RefPtr<IGetCustomXi> getXi;
  if (!Supports(AInterfaceur, getXi)) {
    AfficherInformation({}, LoadResString(SPasDeGetCustomXi));
    return nullptr;
  }
  TCustomXi* xi = getXi->GetCustomXi();
  if (!xi) {
    AfficherInformation({}, LoadResString(SFXiNonAssigne));
    return nullptr;
  }
  // The form is owned by the one holding the control, or by the main form when there is none; the
  // owner can still be null if neither exists.
  TComponent* proprietaire = AControle ? static_cast<TComponent*>(GetParentForm(AControle)) : nullptr;
  if (!proprietaire && forms::Application()) proprietaire = forms::Application()->MainForm();
  return new TXiOverview(proprietaire, APosition, xi, AInterfaceur, AHandler, ANonModal);
}

void TInstanciateurVisualisateurTableAffXi::Instancier(RefPtr<IFicheVisuTableAff>& AFiche, TNVCustomSkinListe* AListe,
                                                       TPoint APosition, IInterfaceurListe* AInterfaceur,
                                                       IHandlerEventFicheVisuTableAff* AHandler, TNVSkinData*,
                                                       bool ANonModal) {
  // Cleared before any test, so the caller holds no old viewer when nothing opens.
  AFiche = nullptr;
  if (!OptionsDeveloppeurActives()) return;
  TXiOverview* fiche = CreerVisualisateur(AListe, APosition, AInterfaceur, AHandler, ANonModal);
  if (!fiche) return;
  // The reference is handed over before the form is shown. A modal viewer is never handed over,
  // since it is deleted below as soon as ShowModal returns.
  if (ANonModal) AFiche = RefPtr<IFicheVisuTableAff>(static_cast<IFicheVisuTableAff*>(fiche));
  fiche->Afficher();
  if (!ANonModal) delete fiche;
}
