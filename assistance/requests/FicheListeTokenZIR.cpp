/*
 * Shows a list of tokens in a sortable grid where the user can mark several for deletion, then
 * hands the result over on OK. When the window shows, the manager fills FTableAff; the columns
 * read their cells from it, and SupprimerSelection changes the status and visibility of its lines.
 * The manager gets the table back through Appliquer only when the window closes with mrOk, so a
 * cancel drops the marks. The manager must be set before ShowModal, since the filling takes place
 * in DoShow.
 */
#include "assistance/requests/FicheListeTokenZIR.h"

#include <memory>
#include <vector>

#include "application/menus/UtilAffichageListeActions.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/forms/RegistrePositionFiches.h"
#include "controls/menus/NVPopupMenu.h"
#include "controls/panels/NVSkinPanel.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "platform/loop/ActnList.h"

using namespace forms;

namespace {

// The window's placement: under "Windows" itself. Earlier versions kept it
// one key lower, under "Windows\TFicheListeTokenZIR": taken from there once.
const String kAncienCheminPlacementListeTokenZIR[] = {u"TFicheListeTokenZIR"};

using TColonne = TTableAffTokenZIR::TypeColonneListe;
// Gives both the columns to create and the candidates for finding a column again from its name
// after a sort. A column left out here would be neither shown nor recognised as a sort key.
constexpr TColonne kColonnes[] = {TTableAffTokenZIR::colGenre, TTableAffTokenZIR::colNom,
                                  TTableAffTokenZIR::colPrenom, TTableAffTokenZIR::colValidite};

String TitreColonne(TColonne AColonne) {
  switch (AColonne) {
    case TTableAffTokenZIR::colGenre:
      return LoadResString(Fiche_ListeTokenZIR_RS_Genre);
    case TTableAffTokenZIR::colNom:
      return LoadResString(Fiche_ListeTokenZIR_RS_Nom);
    case TTableAffTokenZIR::colPrenom:
      return LoadResString(Fiche_ListeTokenZIR_RS_Prenom);
    case TTableAffTokenZIR::colValidite:
      break;
  }
  return LoadResString(Fiche_ListeTokenZIR_RS_Validite);
}

// Gives exactly -1, 0 or 1, so that ComparerLignes can reverse the order by multiplying by FSens.
int32_t ComparerTextes(const String& A, const String& B) { return A < B ? -1 : B < A ? 1 : 0; }

}  // namespace

// These names identify the columns inside the grid: the same function names the column at
// creation, sets the initial sort and decodes the sorted column afterwards. They must stay
// distinct from one another, and they are not the titles the user sees.
String TTableAffTokenZIR::NomTypeColonneListe(TypeColonneListe AColonne) {
  switch (AColonne) {
    case colGenre:
      return u"colGenre";
    case colNom:
      return u"colNom";
    case colPrenom:
      return u"colPrenom";
    case colValidite:
      break;
  }
  return u"colValidite";
}

// ---------------------------------------------------------------------------

TTableAffTokenZIR::TTableAffTokenZIR() {
  // "Visible" is also the name of the token member that SupprimerSelection clears to take a row
  // out of the display.
  DefinirChampsAffichage(String(), String(), String(), u"ChampTri", u"Visible");
}

// The direction is reduced to -1 or 1, with 0 counting as 1, because it serves as a factor. Column
// and direction are set before ComparaisonChangee and the refresh, as ComparerLignes reads both.
void TTableAffTokenZIR::SetTri(TypeColonneListe AColonne, int8_t ASens) {
  FColonneTri = AColonne;
  FSens = ASens < 0 ? -1 : 1;
  ComparaisonChangee();
  ActualiserAffichage(false);
}

// Compares in ascending order first, then applies the direction. For the names "A" and "B", r is
// -1: with FSens at 1 the line of "A" comes first, with FSens at -1 the product is 1 and it comes
// last. Equal values give 0 in both directions.
int32_t TTableAffTokenZIR::ComparerLignes(const TypeTokenZIR& A, const TypeTokenZIR& B) {
  int32_t r = 0;
  switch (FColonneTri) {
    case colGenre:
      r = ComparerTextes(A.GenreRessource, B.GenreRessource);
      break;
    case colNom:
      r = ComparerTextes(A.Nom, B.Nom);
      break;
    case colPrenom:
      r = ComparerTextes(A.Prenom, B.Prenom);
      break;
    case colValidite:
      r = A.DateFinValidite.Value < B.DateFinValidite.Value ? -1 : B.DateFinValidite.Value < A.DateFinValidite.Value ? 1 : 0;
      break;
  }
  return r * FSens;
}

// ---------------------------------------------------------------------------

TInfoColonneToken::TInfoColonneToken(TTableAffTokenZIR::TypeColonneListe AType, TTableAffTokenZIR* ATableAff, TFicheListeTokenZIR*)
    : FType(AType), FTableAff(ATableAff) {
  CreateNomLargeur(TTableAffTokenZIR::NomTypeColonneListe(AType), 25, u"");
  TitreLong = TitreColonne(AType);
  NombreMaxChar = 125;
}

bool TInfoColonneToken::GetInfosCell(uint32_t ANumero, TListOstraDrawState& AEtat, TypeInfosCell& AInfos) {
  const TypeTokenZIR* token = nullptr;
  if (!FTableAff->TryGetArticle(ANumero, token) || !token) return false;
  AEtat.Include(FTableAff->LigneDuNumero(ANumero) % 2 == 1 ? gdAlternate1 : gdAlternate2);
  switch (FType) {
    case TTableAffTokenZIR::colGenre:
      AInfos = TypeInfosCell::CreateStd(token->GenreRessource, taLeftJustify, u"");
      break;
    case TTableAffTokenZIR::colNom:
      AInfos = TypeInfosCell::CreateStd(token->Nom, taLeftJustify, u"");
      break;
    case TTableAffTokenZIR::colPrenom:
      AInfos = TypeInfosCell::CreateStd(token->Prenom, taLeftJustify, u"");
      break;
    case TTableAffTokenZIR::colValidite:
      AInfos = TypeInfosCell::CreateDate(token->DateFinValidite.Value, TypeDateTimeFormat{dfAnnee4Digits});
      break;
  }
  return true;
}

// ---------------------------------------------------------------------------

TFicheListeTokenZIR::TFicheListeTokenZIR(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsSizeable);
  SetPosition(poScreenCenter);

  PanelBouton = new TNVSkinPanel(this);
  PanelBouton->SetParent(this);
  PanelBouton->SetAlign(alBottom);
  PanelBouton->SetHeight(44);
  BtnAnnuler = new TNVButton(this);
  BtnAnnuler->SetParent(PanelBouton);
  BtnAnnuler->SetAlign(alRight);
  BtnAnnuler->SetAlignWithMargins(true);
  BtnAnnuler->Margins().SetBounds(4, 9, 12, 9);
  BtnAnnuler->SetWidth(100);
  BtnAnnuler->SetModalResult(mrCancel);
  BtnValider = new TNVButton(this);
  BtnValider->SetParent(PanelBouton);
  BtnValider->SetAlign(alRight);
  BtnValider->SetAlignWithMargins(true);
  BtnValider->Margins().SetBounds(4, 9, 4, 9);
  BtnValider->SetWidth(100);
  BtnValider->SetLeft(0);
  BtnValider->SetModalResult(mrOk);

  ListeTokenZIR = new TNVSkinListe(this);
  ListeTokenZIR->SetParent(this);
  ListeTokenZIR->SetAlignWithMargins(true);
  ListeTokenZIR->Margins().SetBounds(8, 8, 8, 0);
  ListeTokenZIR->SetAlign(alClient);
  ListeTokenZIR->SetFixedCols(0);
  // Several rows at once may be revoked.
  ListeTokenZIR->SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecSuppression});

  SetClientWidth(520);
  SetClientHeight(300);

  ActionSupprimer = new TActionList(this);
  ActionSupprimerSelection = new TAction(this);
  ActionSupprimerSelection->SetActionList(ActionSupprimer);

  // What the form's creation does.
  SetCaption(LoadResString(Fiche_ListeTokenZIR_RS_TitreListeTokenZIR));
  BtnValider->SetCaption(LoadResString(Fiche_ListeTokenZIR_RS_Valider));
  BtnAnnuler->SetCaption(LoadResString(Fiche_ListeTokenZIR_RS_Annuler));
  // Created before the columns, which keep a pointer to it.
  FTableAff = NewObject<TTableAffTokenZIR>();
  for (TColonne c : kColonnes) ListeTokenZIR->AjouterColonne(new TInfoColonneToken(c, FTableAff, this));
  ListeTokenZIR->SetNombreTris(1);
  // Sort keys count from 1. With a single key allowed, this is the one that
  // ListeTokenZIRSurTrierColonnes reads back.
  ListeTokenZIR->SetNomColonneTri(1, TTableAffTokenZIR::NomTypeColonneListe(TTableAffTokenZIR::colValidite));
  ListeTokenZIR->SetInterfaceur(FTableAff->Interfaceur());
  ListeTokenZIR->SurTrierColonnes = TTrisChangesEvent(this, &TFicheListeTokenZIR::ListeTokenZIRSurTrierColonnes);
  ActionSupprimerSelection->SetCaption(LoadResString(Fiche_ListeTokenZIR_RS_SupprimerLaSelection));
  ActionSupprimerSelection->OnExecute = TNotifyEvent(this, &TFicheListeTokenZIR::SupprimerSelection);
  ActionSupprimerSelection->OnUpdate = TNotifyEvent(this, &TFicheListeTokenZIR::ActionSupprimerSelectionUpdate);
  TUtilAffichageListeActions::ConstruireMenu(ActionSupprimer, ListeTokenZIR->GetPopupMenuListe()->Items(), true);
  // The manager is not known yet; the tokens come in DoShow.
  Rafraichir();
}

TFicheListeTokenZIR::~TFicheListeTokenZIR() {
  // The list's columns read the table while the list goes.
  delete ListeTokenZIR;
  // Resize tests this pointer, so a late size change does not reach the deleted list.
  ListeTokenZIR = nullptr;
  FTableAff->Free();
}

// Keeps a plain pointer that the form does not free: the manager must stay alive while the window
// is shown. With null, DoShow skips the filling.
void TFicheListeTokenZIR::SetGestionnaire(IGestionnaireListeTokenZIR* AGestionnaire) {
  FGestionnaire = AGestionnaire;
}

// The counters are reset after the filling, so that only what the user does next counts as a
// change. Rafraichir comes after that because it reads them to enable BtnAnnuler, and the widths
// are adjusted last, once the lines are in place.
void TFicheListeTokenZIR::DoShow() {
  TNVSkinForm::DoShow();
  ReprendrePositionFiche(this, kAncienCheminPlacementListeTokenZIR, {}, u"");
  RestaurerPositionFiche(this, {}, u"", kPositionDefautTailleFiche);
  if (FGestionnaire) FGestionnaire->Remplir(FTableAff);
  FTableAff->SetNbSupprimes(0);
  FTableAff->SetNbModifies(0);
  Rafraichir();
  ListeTokenZIR->AjusterLargeursColonnes();
}

// The placement is saved without looking at the modal result, so a cancelled window keeps its new
// position too.
void TFicheListeTokenZIR::DoClose(TCloseAction& AAction) {
  TNVSkinForm::DoClose(AAction);
  EnregistrerPositionFiche(this, {}, u"");
}

void TFicheListeTokenZIR::Resize() {
  TNVSkinForm::Resize();
  if (ListeTokenZIR) ListeTokenZIR->AjusterLargeursColonnes();
}

// The table is brought up to date first, since the grid takes its line count from it. BtnAnnuler
// is enabled only when there is something to drop: with both counters at 0 it is greyed, and one
// deletion enables it. Call this after any change to the lines or the counters.
void TFicheListeTokenZIR::Rafraichir() {
  FTableAff->ActualiserAffichage(false);
  ListeTokenZIR->Liste()->InitialiserLignes(FTableAff->NombreLignes(), 1, 0);
  BtnAnnuler->SetEnabled(FTableAff->NbSupprimes() > 0 || FTableAff->NbModifies() > 0);
  ListeTokenZIR->Invalidate();
}

// Carries the user's sort from the grid to the table, finding the column by its name. Without a
// cursor the direction is 1, and an unknown name leaves the current sort as it is.
void TFicheListeTokenZIR::ListeTokenZIRSurTrierColonnes(TObject*, TypeTrisChanges) {
  const String nom = ListeTokenZIR->GetNomColonneTri(1);
  for (TColonne c : kColonnes) {
    if (TTableAffTokenZIR::NomTypeColonneListe(c) != nom) continue;
    TCurseurTri* curseur = ListeTokenZIR->GetCurseurTri(1);
    FTableAff->SetTri(c, curseur ? curseur->SensTri() : 1);
    ListeTokenZIR->Invalidate();
    return;
  }
}

void TFicheListeTokenZIR::SupprimerSelection(TObject*) {
  // The articles first: the rows move as soon as one is marked.
  std::vector<uint32_t> numeros;
  const TypeEnsemble<uint32_t> selection = ListeTokenZIR->GetEnsembleSelection();
  for (int32_t i = 1; i <= static_cast<int32_t>(selection.Count()); ++i) {
    const uint32_t ligne = ListeTokenZIR->LigneSelectionnee(i);
    const uint32_t numero = FTableAff->NumeroALaLigne(static_cast<int32_t>(ligne));
    if (numero != 0) numeros.push_back(numero);
  }
  // The selection is held by line: if kept, it would cover the tokens that move up into the freed
  // lines.
  ListeTokenZIR->Liste()->ViderSelection();
  for (uint32_t numero : numeros) {
    TypeTokenZIR token;
    // Works on a local token that ModifierLigne must write back. An article that cannot be read is
    // skipped and not counted.
    if (!FTableAff->LireLigne(numero, token)) continue;
    // The token is marked and hidden, not removed, so the table passed to Appliquer still holds it
    // with its status.
    token.Statut = TypeTokenZIR::supprime;
    token.Visible = false;
    FTableAff->ModifierLigne(numero, token);
    FTableAff->SetNbSupprimes(FTableAff->NbSupprimes() + 1);
  }
  Rafraichir();
}

// Visibility follows the list's AvecSuppression option, while the enabled state follows the
// selection, so the command is greyed when no line is selected.
void TFicheListeTokenZIR::ActionSupprimerSelectionUpdate(TObject*) {
  ActionSupprimerSelection->SetVisible(ListeTokenZIR->OstraOptions().Contains(AvecSuppression));
  ActionSupprimerSelection->SetEnabled(ListeTokenZIR->Liste()->NombreLignesSelectionnees() > 0);
}

// Returns true for any OK, even when nothing was deleted or no manager was given. Appliquer runs
// while the form still exists, because the form's destructor releases the table. The form has no
// owner when there is no application or main form.
bool AfficherListeTokenZIR(IGestionnaireListeTokenZIR* AGestionnaire) {
  TComponent* proprietaire = forms::Application() ? forms::Application()->MainForm() : nullptr;
  auto fiche = std::make_unique<TFicheListeTokenZIR>(proprietaire);
  fiche->SetGestionnaire(AGestionnaire);
  if (fiche->ShowModal() != mrOk) return false;
  if (AGestionnaire) AGestionnaire->Appliquer(fiche->TableAff());
  return true;
}
