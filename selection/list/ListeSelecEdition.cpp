// What the selection list lets the user change: a cell, a whole row, the
// creation row, the deletion of the selection and the moves of a row. The
// list never changes data itself: each action is a protocol of calls to the
// content, bracketed for the owner (SurEditionEnCours, SurModificationListe)
// and followed by a refill. Also the bar buttons that start them, the keys,
// and the grid's requests, drags and drops.
#include <algorithm>
#include <exception>
#include <span>

#include "controls/waiting/NVDragControlNorvane.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/forms/core/Messages.h"
#include "platform/system/Ticks.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "selection/vocabulary/OptionsListeSelec.h"

using forms::TRect;

// Turns grid events, bar buttons and keys into edits, deletions and moves that the content carries
// out. BrancherEdition connects the grid's events to handlers, which convert grid coordinates or
// numbers into content rows where needed and pass on to the action methods. An action asks the
// content, tells the owner what changed, then refills with Actualiser, since row numbers may no
// longer match. FLignesCocheesUtilisateur and FLignesDecocheesUtilisateur hold row numbers, so a
// move must carry them along. FEtatLigneCreation lives from one cell of the creation row to the
// next, and FMessageSuppression keeps the last refusal for the drag title.
NV_RESOURCESTRING(SListeSelecTitreGlisserDefaut, u"Sélection");

namespace {

// The key that starts the pencil's edit.
constexpr uint16_t kToucheCrayonSelec = forms::VK_F1 + 1;

bool ContientColonneEdition(const std::vector<int32_t>& AColonnes, int32_t AColonne) {
  return std::find(AColonnes.begin(), AColonnes.end(), AColonne) != AColonnes.end();
}

// Runs its action when the block ends, exceptions included.
template <class F>
class TFinEditionSelec {
 public:
  explicit TFinEditionSelec(F AAction) : FAction(std::move(AAction)) {}
  // The action calls the owner, which may throw, hence noexcept(false). If it throws while another
  // exception is already unwinding the block, the program terminates.
  ~TFinEditionSelec() noexcept(false) {
    if (FActif) FAction();
  }
  void Annuler() { FActif = false; }
  TFinEditionSelec(const TFinEditionSelec&) = delete;
  TFinEditionSelec& operator=(const TFinEditionSelec&) = delete;

 private:
  F FAction;
  bool FActif = true;
};

}  // namespace

// The arrow, pencil and bin events are set here whatever the options say. BrancherEvenementsGrille
// assigns the same events again and empties those whose option is off, so the later of the two
// calls decides.
void TListeSelec::BrancherEdition() {
  FListeChoix->OnKeyDown = forms::TKeyEvent(this, &TListeSelec::ListeChoixKeyDown);
  FListeChoix->SurRequeteCreation = TRequeteEvent(this, &TListeSelec::ListeChoixSurRequeteCreation);
  FListeChoix->SurRequeteModification = TRequeteEvent(this, &TListeSelec::ListeChoixSurRequeteModification);
  FListeChoix->SurRequeteSuppression = TRequeteEvent(this, &TListeSelec::ListeChoixSurRequeteSuppression);
  FListeChoix->SurSuppression = TNotifyListeEvent(this, &TListeSelec::ListeChoixSurSuppression);
  FListeChoix->SurTerminerEdition = TOstraTerminerEditionProc(this, &TListeSelec::ListeChoixSurTerminerEdition);
  FListeChoix->OnDragCreate = TDragCreateEvent(this, &TListeSelec::ListeChoixDragCreate);
  FListeChoix->OnDragInfos = TDragInfosEvent(this, &TListeSelec::ListeChoixDragInfos);
  FListeChoix->OnDragTitle = TChaineEvent(this, &TListeSelec::ListeChoixDragTitle);
  FListeChoix->OnDropInfos = TDropInfosEvent(this, &TListeSelec::ListeChoixOnDropInfos);
  FListeChoix->OnBoutonCumulClick = TProcBoutonClick(this, &TListeSelec::ListeChoixBoutonCumulClick);
  FListeChoix->OnBoutonCumulHint = TFuncBoutonHint(this, &TListeSelec::ListeChoixBoutonCumulHint);
  FListeChoix->OnBoutonDeploiementClick = TNotifyListeEvent(this, &TListeSelec::ListeChoixBoutonDeploiementClick);
  FListeChoix->SurDeploiement = TDeploiementEvent(this, &TListeSelec::ListeChoixDeploiement);
  FListeChoix->OnBoutonCrayonClick = TNotifyListeEvent(this, &TListeSelec::ListeChoixBoutonCrayon);
  FListeChoix->OnBoutonPoubelleClick = TNotifyListeEvent(this, &TListeSelec::ListeChoixBoutonPoubelle);
  FListeChoix->OnBoutonFlecheClick = TNotifyEventTag(this, &TListeSelec::ListeChoixBoutonFleche);
  FListeChoix->SurUpdateEtatBoutonsFleches = TFlechesEvent(this, &TListeSelec::ListeChoixEtatBoutonsFleches);
  FListeChoix->OnBoutonFamillesClick = TNotifyListeEvent(this, &TListeSelec::ListeChoixBoutonFamilles);
}

bool TListeSelec::GrilleOccupee() const {
  // An update batch, or the mouse sizing or moving rows or columns.
  const TListGridState etat = FGrille->GridState();
  return FGrille->EnMiseAJour() || etat == gsRowSizing || etat == gsColSizing || etat == gsRowMoving ||
         etat == gsColMoving;
}

// ---- Cells

TRect TListeSelec::GetRectCelluleVisible(int32_t AColonne, int32_t ALigne) {
  const int32_t c = ColonneContenuVersColonneListe(AColonne);
  const int32_t r = LigneContenuVersLigneListe(ALigne);
  // An undisplayed column or a row outside the grid gives an empty rectangle, and the grid is not
  // scrolled.
  if (c < 0 || r < 0 || r >= FGrille->RowCount()) return TRect{};
  // Fixed rows do not scroll, so only the rows below them may move TopRow.
  if (r >= FGrille->FixedRows()) {
    if (r < FGrille->TopRow()) FGrille->SetTopRow(r);
    // Down until the cell has a rectangle, then until its whole row fits the grid's height.
    while (FGrille->CellRect(c, r, false).IsEmpty() && FGrille->TopRow() < r) {
      const int32_t avant = FGrille->TopRow();
      FGrille->SetTopRow(avant + 1);
      // When TopRow no longer moves, the grid cannot scroll further; without this exit the loop
      // would never end.
      if (FGrille->TopRow() == avant) break;
    }
    while (FGrille->CellRect(c, r, false).Bottom > FGrille->ClientHeight() && FGrille->TopRow() < r) {
      const int32_t avant = FGrille->TopRow();
      FGrille->SetTopRow(avant + 1);
      if (FGrille->TopRow() == avant) break;
    }
  }
  const TRect cellule = FGrille->CellRect(c, r, false);
  if (cellule.IsEmpty()) return TRect{};
  // CellRect answers in the grid's client coordinates, while callers get the list's. The offset is
  // the grid's origin seen from the list: with the grid at (4, 30), a cell whose top is 40 comes
  // back with top 70.
  const forms::TPoint origine = ScreenToClient(FGrille->ClientToScreen(forms::TPoint{0, 0}));
  return cellule.Offset(origine.X, origine.Y);
}

// ALigne goes in as the row to edit and comes out as the row the content moved on to. The creation
// row is refused here because EditerLigneCreation has its own protocol for it.
bool TListeSelec::EditerCellule(int32_t& ALigne, int32_t AColonne, const TRect& ARect, bool AQuitterEdition) {
  if (!FContenu || EstLigneCreation(ALigne) || !ContientColonneEdition(FColonnesEditables, AColonne)) return false;
  if (FContainer) FContainer->SurEditionEnCours(this, true);
  // Runs on each way out, refusal and exception included, so the edited rectangle never outlives
  // the call. With AQuitterEdition false the owner stays in edit mode until another call closes
  // it, as ListeChoixSurTerminerEdition does.
  TFinEditionSelec fin([this, AQuitterEdition] {
    FRectCelluleEditee = TRect{};
    if (AQuitterEdition && FContainer) FContainer->SurEditionEnCours(this, false);
  });
  FTickDebutEdition = GetTickCount64();
  FRectCelluleEditee = ARect;
  // Editer may change ALigne, and the owner must hear about the row that was edited, not the one
  // reached afterwards.
  const int32_t ancienne = ALigne;
  try {
    if (!FContenu->Editer(this, cEditSelecCellule, AColonne, ALigne)) return false;
    // The number tells the owner the kind of change: 0 for a completed creation row, 1 for an
    // edit, 2 for a deletion, 3 for a move.
    if (FContainer) FContainer->SurModificationListe(this, 1, ancienne);
    // Going from row 4 to 5 leaves the user's checks alone; going from 4 to 6 replaces them with
    // row 6.
    if (ALigne > ancienne + 1) {
      // The content moved on several rows: that row alone is the user's choice.
      FLignesCocheesUtilisateur.Clear();
      FLignesCocheesUtilisateur.Add(ALigne);
      FLignesDecocheesUtilisateur.Clear();
    }
    // The edit or the owner's reaction may have hidden the list, and a hidden list is not refilled
    // here.
    if (Visible()) Actualiser(true);
    return true;
  } catch (const Exception& e) {
    // The number names the action that failed: 0 cell, 1 row, 2 creation row, 3 deletion. The
    // exception goes on to the caller unless the content answers that it dealt with it.
    if (!FContenu->TraiterException(0, e)) throw;
    return false;
  }
}

bool TListeSelec::EditerCelluleAuClic(int32_t ALigne, int32_t AColonne) {
  // This scrolls the grid if needed, so it has to come before the edit that uses the rectangle.
  // ALigne is a local copy here, so the row the content moves on to is not given back.
  const TRect rect = GetRectCelluleVisible(AColonne, ALigne);
  return EditerCellule(ALigne, AColonne, rect, true);
}

// ---- Rows

TypeEtatValidation TListeSelec::EditerColonnesLigne(TypeModeEditionSelec AMode, int32_t ALigne,
                                                    const std::vector<int32_t>& AColonnes) {
  // The result stays cValidationAbort when no column could be edited, so a row that is wholly
  // locked or read-only counts as abandoned, not as validated.
  TypeEtatValidation etat = cValidationAbort;
  if (!FContenu) return etat;
  const bool creation = EstLigneCreation(ALigne);
  for (int32_t colonne : AColonnes) {
    if (!EstColonneAffichee(colonne)) continue;
    // The creation row skips the read-only, lock and editable tests, which apply to existing rows
    // only.
    if (!creation && (FOptions.Contains(cSelecLectureSeule) || FContenu->EstCelluleVerrouillee(this, -1, ALigne) ||
                      !EstCelluleEditable(colonne, ALigne)))
      continue;
    // Each column starts from a fresh copy: a content that moves the row during one column must
    // not send the next column to another row.
    int32_t ligne = ALigne;
    // One refusal abandons the remaining columns and the whole result. With three columns and the
    // second refused, the first has already been reported to the owner, yet the caller receives
    // cValidationAbort.
    if (!FContenu->Editer(this, AMode, colonne, ligne)) {
      RafraichirLigne(ALigne);
      return cValidationAbort;
    }
    etat = cValidationOk;
    if (FContainer) FContainer->SurModificationListe(this, 1, ALigne);
    RafraichirLigne(ALigne);
  }
  return etat;
}

// Brackets the edit of a row between two calls to Creer: cValidationDebut opens it, the outcome of
// EditerColonnesLigne closes it. The closing call receives ALigne itself and may move it, which is
// how BoutonCrayonClick learns the next row.
bool TListeSelec::CreerLigne(int32_t& ALigne) {
  if (!FContenu) return false;
  int32_t copie = ALigne;
  // The opening call works on a copy, so it cannot shift the row about to be edited. A refusal
  // leaves before the owner has been told of any edit.
  if (!FContenu->Creer(this, cValidationDebut, copie)) return false;
  if (FContainer) FContainer->SurEditionEnCours(this, true);
  TFinEditionSelec fin([this] {
    if (FContainer) FContainer->SurEditionEnCours(this, false);
  });
  bool resultat = false;
  try {
    TypeEtatValidation etat = cValidationAbort;
    std::exception_ptr erreur;
    try {
      etat = EditerColonnesLigne(cEditSelecLigne, ALigne, FColonnesEditables);
    } catch (...) {
      etat = cValidationAbort;
      // The exception is set aside so that the closing Creer still runs, then rethrown below
      // inside the outer try, where TraiterException may absorb it. In that case the method
      // returns what the closing Creer answered.
      erreur = std::current_exception();
    }
    // The content hears the outcome even when the edit raised.
    resultat = FContenu->Creer(this, etat, ALigne);
    if (resultat && etat == cValidationOk && FContainer) FContainer->SurModificationListe(this, 1, ALigne);
    if (erreur) std::rethrow_exception(erreur);
  } catch (const Exception& e) {
    if (!FContenu->TraiterException(1, e)) throw;
  }
  return resultat;
}

bool TListeSelec::EditerLigneCreation(int32_t AColonne, const TRect& ARect, bool AQuitterEdition) {
  if (!FContenu || GrilleOccupee()) return false;
  // A pure check list reports its grid selection again.
  if (EstListeCochesPure(FOptions) && !FGrille->EnsembleSelection().IsEmpty()) {
    std::vector<int32_t> lignes;
    const TypeEnsemble<uint32_t>& selection = FGrille->EnsembleSelection();
    // Grid selection numbers are one higher than content rows: grid number 1 is row 0.
    for (int32_t i = 0; i < selection.Count(); ++i) lignes.push_back(static_cast<int32_t>(selection[i]) - 1);
    SelectionnerPlage(lignes);
  }
  if (FContainer) FContainer->SurEditionEnCours(this, true);
  TFinEditionSelec fin([this, AQuitterEdition] {
    FRectCelluleEditee = TRect{};
    if (AQuitterEdition && FContainer) FContainer->SurEditionEnCours(this, false);
  });
  // A creation row waiting for its other cells keeps cValidationEnAttente; after any other state a
  // new entry begins at cValidationDebut.
  if (FEtatLigneCreation != cValidationEnAttente) FEtatLigneCreation = cValidationDebut;
  FContenu->SurEtatValidationCreation(this, FEtatLigneCreation);
  // A column outside the creation columns abandons the entry, even a pending one, and the content
  // is told so. Past this test the column list cannot be empty, which the call to back() below
  // relies on.
  if (!ContientColonneEdition(FColonnesLigneCreation, AColonne)) {
    FEtatLigneCreation = cValidationAbort;
    FContenu->SurEtatValidationCreation(this, FEtatLigneCreation);
    return false;
  }
  FRectCelluleEditee = ARect;
  const TypeEtatValidation avant = FEtatLigneCreation;
  try {
    // The row does not exist yet, so the content receives -1 in place of a row number.
    int32_t ligne = -1;
    TypeEtatValidation etat = cValidationAbort;
    if (FContenu->Editer(this, cEditSelecNouveau, AColonne, ligne))
      etat = AColonne == FColonnesLigneCreation.back() ? cValidationOk : cValidationEnAttente;
    // Only the last creation column completes the row. With columns 2, 5 and 7, accepting 2 or 5
    // leaves the row waiting, accepting 7 gives cValidationOk, and a refusal in any of them gives
    // cValidationAbort.
    FEtatLigneCreation = etat;
    const bool resultat = etat != cValidationAbort;
    FContenu->SurEtatValidationCreation(this, etat);
    if (etat == cValidationOk) {
      Actualiser(true);
      if (FContainer) FContainer->SurModificationListe(this, 0, -1);
      // The completed row now belongs to the content, so the next entry starts afresh.
      FEtatLigneCreation = cValidationDebut;
    }
    return resultat;
  } catch (const Exception& e) {
    // Handled, the creation row stays as it was.
    FEtatLigneCreation = avant;
    if (!FContenu->TraiterException(2, e)) throw;
    return false;
  }
}

// ---- Deletion

void TListeSelec::SupprimerSelection() {
  if (!FContenu || FOptions.Contains(cSelecLectureSeule)) return;
  // Read once, before anything is deleted: the permission, the deletion and ApresSuppression must
  // all speak of the same row numbers, which afterwards describe the list as it was.
  const std::vector<int32_t> lignes = GetLignesSelectionnees();
  FMessageSuppression.clear();
  try {
    String message;
    // The content is asked even when the selection is empty, so it can explain a refusal;
    // Supprimer itself needs at least one row.
    if (!FContenu->PeutSupprimer(this, lignes, message)) {
      FMessageSuppression = message;
      FContenu->SignalerSuppressionImpossible(this, lignes);
    } else if (!lignes.empty() && FContenu->Supprimer(this, lignes)) {
      FContenu->ApresSuppression(this, lignes);
      if (FContainer) FContainer->SurModificationListe(this, 2, cRangSelecSansLigne);
      // The grid selection still holds numbers from before the deletion, which may now point at
      // other rows. It is emptied, and reported empty, before the refill.
      if (AvecCurseurSelection() && !FGrille->EnsembleSelection().IsEmpty()) {
        ViderSelectionGrille();
        SelectionnerPlage({});
      }
      Actualiser(true);
    }
    // Edit mode is closed after a refusal as well as after a deletion, although this method does
    // not open it.
    if (FContainer) FContainer->SurEditionEnCours(this, false);
  } catch (const Exception& e) {
    if (FContainer) FContainer->SurEditionEnCours(this, false);
    if (!FContenu->TraiterException(3, e)) throw;
  }
}

// ---- Bar buttons

void TListeSelec::BoutonCrayonClick() {
  if (!FContenu || GrilleOccupee() || FGrille->EditionEnCours()) return;
  const std::vector<int32_t> lignes = GetLignesSelectionnees();
  if (lignes.empty()) return;
  // Two ways to advance. With one selected row, or with check boxes, the content leads: starting
  // at row 3, if CreerLigne returns 4 then 4 is edited next, and the loop ends once the row comes
  // back unchanged. Otherwise the selected rows are taken in turn and the returned row is ignored.
  const bool parLigneRetournee = lignes.size() == 1 || FOptions.Contains(cSelecAvecCheck);
  size_t rang = 0;
  int32_t ligne = lignes.front();
  for (;;) {
    const int32_t editee = ligne;
    // A refused or abandoned row ends the whole series, not just its own turn.
    if (!CreerLigne(ligne)) return;
    if (!Visible()) return;
    Actualiser(true);
    if (parLigneRetournee) {
      // The content moved on to another row: that one next.
      if (ligne == editee) return;
    } else {
      if (++rang >= lignes.size()) return;
      ligne = lignes[rang];
    }
  }
}

void TListeSelec::BoutonPoubelleClick() { SupprimerSelection(); }

int32_t TListeSelec::PremiereLigneGrilleSelectionnee() const {
  const TypeEnsemble<uint32_t>& selection = FGrille->EnsembleSelection();
  if (selection.IsEmpty()) return -1;
  int32_t premiere = -1;
  for (int32_t i = 0; i < selection.Count(); ++i) {
    const int32_t ligne = static_cast<int32_t>(selection[i]) - 1;
    // The selection is not assumed to be sorted: grid numbers 5, 3 and 8 give row 2. A number 0
    // would become -1 and is passed over.
    if (ligne >= 0 && (premiere < 0 || ligne < premiere)) premiere = ligne;
  }
  return premiere;
}

// Makes the user's checks and unchecks follow a moved row by exchanging the two rows' places in
// each set. If row 4 was checked and row 5 was not, moving 4 to 5 leaves 5 in the set and 4 out;
// equal memberships need no change. The selection then follows to the new row.
void TListeSelec::EchangerAppartenances(int32_t AOrigine, int32_t ANouvelle) {
  for (TypeEnsemble<int32_t>* ensemble : {&FLignesCocheesUtilisateur, &FLignesDecocheesUtilisateur}) {
    const bool origine = ensemble->Contains(AOrigine);
    const bool nouvelle = ensemble->Contains(ANouvelle);
    if (origine == nouvelle) continue;
    if (origine) {
      ensemble->Remove(AOrigine);
      ensemble->Add(ANouvelle);
    } else {
      ensemble->Remove(ANouvelle);
      ensemble->Add(AOrigine);
    }
  }
  ViderSelectionGrille();
  SelectionnerPlage({ANouvelle});
}

void TListeSelec::BoutonFlecheClick(int32_t ADirection) {
  if (!FContenu || FColonnesAffichees.empty()) return;
  const int32_t origine = PremiereLigneGrilleSelectionnee();
  if (origine < 0) return;
  int32_t precedente = -1, suivante = -1;
  // The neighbours come from the content rather than from adding or subtracting one, and stay at
  // -1 if it sets none.
  FContenu->GetLignesVoisines(this, origine, precedente, suivante);
  const int32_t destination = ADirection <= 0 ? precedente : suivante;
  const int32_t nouvelle = FContenu->Deplacer(this, origine, destination);
  // A negative answer means there is no new row, so checks and selection stay put; the refill and
  // the report to the owner take place anyway.
  if (nouvelle >= 0) EchangerAppartenances(origine, nouvelle);
  Actualiser(true);
  if (FContainer) FContainer->SurModificationListe(this, 3, cRangSelecSansLigne);
}

void TListeSelec::EtatBoutonsFleches(bool& ABasActif, bool& AHautActif) {
  // Both start disabled, so every early return below leaves the arrows off.
  ABasActif = false;
  AHautActif = false;
  if (FColonnesAffichees.empty() || !FContenu || !FOptions.Contains(cSelecAvecBoutonsFleches)) return;
  if (FGrille->EnsembleSelection().Count() != 1) return;
  const int32_t origine = PremiereLigneGrilleSelectionnee();
  if (origine < 0) return;
  int32_t precedente = -1, suivante = -1;
  FContenu->GetLignesVoisines(this, origine, precedente, suivante);
  const bool recherche = RechercheVisible();
  // Rows cannot be moved while the search is visible. The last row has no way down: with 5 rows,
  // row 4 fails the test 4 < 4. The content has the last word, and its final argument is false
  // here but true for a drag.
  ABasActif = !recherche && origine < FNbLignes - 1 && suivante != -1 &&
              FContenu->PeutDeplacer(this, origine, suivante, false);
  AHautActif = !recherche && origine > 0 && precedente != -1 &&
               FContenu->PeutDeplacer(this, origine, precedente, false);
}

void TListeSelec::MajBoutons() {
  const std::vector<int32_t> lignes = GetLignesSelectionnees();
  if (FOptions.Contains(cSelecSupprPoubelle) && FListeChoix->AvecBouton(bPoubelle))
    if (TNVSkinListeBoutonImage* b = FListeChoix->GetBoutonInterne(bPoubelle)) b->SetEnabled(!lignes.empty());
  // One editable displayed cell in one selected row is enough to enable the pencil, so both loops
  // stop at the first one found.
  if (FOptions.Contains(cSelecEditableCrayon) && FListeChoix->AvecBouton(bCrayon)) {
    bool actif = false;
    for (int32_t ligne : lignes) {
      for (int32_t colonne : FColonnesAffichees)
        if (EstCelluleEditable(colonne, ligne)) {
          actif = true;
          break;
        }
      if (actif) break;
    }
    if (TNVSkinListeBoutonImage* b = FListeChoix->GetBoutonInterne(bCrayon)) b->SetEnabled(actif);
  }
  // The buttons took their room: the group-by combo keeps to what is left.
  DimensionnerComboBoxTri();
}

void TListeSelec::SetBoutonDeploiement(bool AVisible, bool AEnfonce, const String& AHint) {
  FListeChoix->SetAvecBouton(bDeploiement, AVisible);
  // Kept in the field as well, so the state is remembered even when the grid has no such button.
  FBoutonDeploiementEnfonce = AEnfonce;
  if (TNVSkinListeBoutonImage* b = FListeChoix->GetBoutonInterne(bDeploiement)) {
    b->SetDownSilently(AEnfonce);
    // An empty hint leaves the button's present hint in place.
    if (!AHint.empty()) b->SetHint(AHint);
  }
}

void TListeSelec::SetDeploiementEnfonce(bool AEnfonce) {
  FBoutonDeploiementEnfonce = AEnfonce;
  if (TNVSkinListeBoutonImage* b = FListeChoix->GetBoutonInterne(bDeploiement)) b->SetDownSilently(AEnfonce);
}

void TListeSelec::SetBoutonFamilles(bool AEnfonce, bool AActif, TProcBoutonFamillesSelec AAction) {
  FActionFamilles = std::move(AAction);
  // The button shows only while an action is set; passing an empty action hides it. The test must
  // read the field, because AAction has just been moved from.
  FListeChoix->SetAvecBouton(bCumulEnListe, static_cast<bool>(FActionFamilles));
  if (TNVSkinListeBoutonImage* b = FListeChoix->GetBoutonInterne(bCumulEnListe)) {
    b->SetDownSilently(AEnfonce);
    FListeChoix->ActiverBouton(b, AActif);
  }
}

void TListeSelec::SetBoutonFamillesActif(bool AActif) {
  if (TNVSkinListeBoutonImage* b = FListeChoix->GetBoutonInterne(bCumulEnListe)) FListeChoix->ActiverBouton(b, AActif);
}

void TListeSelec::SetAvecBoutonExportCSV(bool AVisible) { FListeChoix->SetAvecBouton(bExport, AVisible); }

void TListeSelec::ListeChoixBoutonCrayon(TObject* /*ASender*/) { BoutonCrayonClick(); }
void TListeSelec::ListeChoixBoutonPoubelle(TObject* /*ASender*/) { BoutonPoubelleClick(); }
void TListeSelec::ListeChoixBoutonFleche(TObject* /*ASender*/, intptr_t ATag) {
  BoutonFlecheClick(static_cast<int32_t>(ATag));
}
void TListeSelec::ListeChoixEtatBoutonsFleches(TObject* /*ASender*/, bool& ABasActif, bool& AHautActif) {
  EtatBoutonsFleches(ABasActif, AHautActif);
}

void TListeSelec::ListeChoixBoutonFamilles(TObject* /*ASender*/) {
  TNVSkinListeBoutonImage* b = FListeChoix->GetBoutonInterne(bCumulEnListe);
  // The button has already toggled when this runs, so the value read is the new state, and setting
  // its opposite restores the old one.
  const bool enfonce = b && b->IsDown();
  if (FGrille->EditionEnCours()) {
    // An open edit closes; the click is undone.
    if (b) b->SetDownSilently(!enfonce);
    return;
  }
  if (!FContenu || !FActionFamilles) return;
  // The content is told before and after the action, so the grouping changes between the two
  // calls.
  FContenu->AvantChangementRegroupement(this);
  FActionFamilles(this, enfonce);
  FContenu->ApresChangementRegroupement(this);
}

void TListeSelec::ListeChoixDeploiement(TObject* /*ASender*/, bool ADeploye) {
  if (!FContenu) return;
  // The grid expanded or collapsed group rows: the content follows (a choice that became hidden
  // goes), then the rows are counted and fitted again on the same current row.
  const TListCoord courante = FGrille->Current();
  FContenu->Deployer(this, ADeploye);
  // The count has to be read after Deployer, which changes which rows are shown, and before the
  // heights are fitted.
  FNbLignes = FContenu->GetNbLignes(this);
  AdapterHauteursLignes();
  // The former row may have vanished in a collapse. It is restored only if it still lies in the
  // grid below the fixed rows and the current row has really moved; the column stays as it is.
  if (courante.Y >= FGrille->FixedRows() && courante.Y < FGrille->RowCount() && FGrille->Current().Y != courante.Y)
    FGrille->MoveCurrent(FGrille->Current().X, courante.Y, false);
}

void TListeSelec::ListeChoixBoutonDeploiementClick(TObject* /*ASender*/) {
  TNVSkinListeBoutonImage* b = FListeChoix->GetBoutonInterne(bDeploiement);
  FBoutonDeploiementEnfonce = b && b->IsDown();
  if (FContenu) FContenu->SurBoutonDeploiement(this, FBoutonDeploiementEnfonce);
}

void TListeSelec::ListeChoixBoutonCumulClick(TObject* /*ASender*/, uint32_t ANumero, TypeBoutonCumul ABouton,
                                             const TRect& ARect) {
  if (!FContenu) return;
  int32_t ligne = -1;
  // The grid passes a number, not a row; one that the content cannot translate is ignored.
  if (!FContenu->NumeroEnLigne(ANumero, ligne)) return;
  FContenu->SurClicBoutonCumul(this, ligne, ABouton, ARect);
  SauverColonnes();
}

String TListeSelec::ListeChoixBoutonCumulHint(uint32_t ANumero, TypeBoutonCumul ABouton) {
  if (!FContenu) return String();
  int32_t ligne = -1;
  if (!FContenu->NumeroEnLigne(ANumero, ligne)) return String();
  return FContenu->GetHintBoutonCumul(this, ligne, ABouton);
}

// ---- Keys and the grid's requests

void TListeSelec::ListeChoixKeyDown(TObject* /*ASender*/, uint16_t& AKey, forms::TShiftState AShift) {
  if (AKey == forms::VK_DELETE && FOptions.Contains(cSelecSupprSansInfoFantome) &&
      !FOptions.Contains(cSelecLectureSeule))
    SupprimerSelection();
  else if (AKey == kToucheCrayonSelec && FOptions.Contains(cSelecEditableCrayon))
    BoutonCrayonClick();
  // The content also sees keys already acted on above: AKey is not cleared, so after Delete it
  // receives the key once the deletion is over.
  if (FContenu) FContenu->SurKeyDown(this, AKey, AShift);
}

bool TListeSelec::ListeChoixSurRequeteCreation(TObject* ASender, const TListCoord& /*ACellule*/) {
  return FContenu && !FOptions.Contains(cSelecLectureSeule) && FContenu->PeutCreer(this, ASender);
}

bool TListeSelec::ListeChoixSurRequeteModification(TObject* /*ASender*/, const TListCoord& ACellule) {
  const int32_t colonne = ColonneContenuDeColonneListe(ACellule.X);
  if (colonne < 0 || !EstColonneAffichee(colonne)) return false;
  // Fixed rows come first in the grid: with one fixed row, grid row 3 is content row 2.
  return EstCelluleEditable(colonne, ACellule.Y - FGrille->FixedRows());
}

bool TListeSelec::ListeChoixSurRequeteSuppression(TObject* /*ASender*/, const TListCoord& /*ACellule*/) {
  if (!FContenu || FOptions.Contains(cSelecLectureSeule)) return false;
  String message;
  const bool permis = FContenu->PeutSupprimer(this, GetLignesSelectionnees(), message);
  // Asking has a side effect: the message is stored for ListeChoixDragTitle, and a request without
  // a message erases the earlier one.
  FMessageSuppression = message;
  return permis;
}

void TListeSelec::ListeChoixSurSuppression(TObject* /*ASender*/) {
  if (!FOptions.Contains(cSelecLectureSeule)) SupprimerSelection();
}

void TListeSelec::ListeChoixSurTerminerEdition(TObject* /*ASender*/) {
  // Closes the edit mode left open by edits called with AQuitterEdition false.
  if (FContainer) FContainer->SurEditionEnCours(this, false);
  FListeChoix->RendreSelectionVisible();
}

// ---- Drag and drop

bool TListeSelec::ListeChoixDragCreate(TObject* ASender, const TListCoord& AOrigine, TDragControlNorvane*& /*ADrag*/) {
  if (!FContenu) return false;
  // With both options on, a row drag starts without asking the content, which is consulted on the
  // target later. Edit mode opened here is closed by ListeChoixOnDropInfos once the move is made.
  if (FOptions.Contains(cSelecDropAvecInfoFantome) && FOptions.Contains(cSelecAvecBoutonsFleches)) {
    if (FContainer) FContainer->SurEditionEnCours(this, true);
    return true;
  }
  return FContenu->PeutCommencerGlisser(this, ASender, CoordListeVersCoordContenu(AOrigine));
}

void TListeSelec::ListeChoixDragInfos(TObject* /*ASender*/, TDragControlNorvane* ADrag, int32_t AEtat,
                                      const TListCoord& AOrigine, const TListCoord& ADestination) {
  if (!FContenu) return;
  const TypeCoordListeSelec origine = CoordListeVersCoordContenu(AOrigine);
  const TypeCoordListeSelec destination = CoordListeVersCoordContenu(ADestination);
  if (ADrag) {
    ADrag->SetAcceptDrag(FContenu->PeutDeplacer(this, origine.Rang, destination.Rang, true));
    if (FOptions.Contains(cSelecDropAvecInfoFantome) && FOptions.Contains(cSelecAvecBoutonsFleches)) {
      ADrag->SetLookDragAction(dlaChangerPosition);
      // Dragging row 2 onto row 5 gives dlpTop; dragging 5 onto 2, or a row onto itself, gives
      // dlpBottom.
      ADrag->OverlayLine = origine.Rang < destination.Rang ? dlpTop : dlpBottom;
    }
  }
  FContenu->SurInfosGlisser(this, ADrag, AEtat, origine, destination);
}

String TListeSelec::ListeChoixDragTitle(TObject* /*ASender*/, int32_t ACol, int32_t ARow) {
  String titre;
  if (FContenu) titre = FContenu->GetTitreGlisser(this, CoordListeVersCoordContenu(TListCoord{ACol, ARow}));
  // The content's title comes first, then the last deletion refusal, then the default text.
  if (titre.empty()) titre = FMessageSuppression;
  if (titre.empty()) titre = LoadResString(SListeSelecTitreGlisserDefaut);
  return titre;
}

void TListeSelec::ListeChoixOnDropInfos(TObject* /*ASender*/, TDragControlNorvane* ADrag, TDropTargetInfo ACible,
                                        const TListCoord& AOrigine, const TListCoord& ADestination) {
  if (!FContenu) return;
  const TypeCoordListeSelec origine = CoordListeVersCoordContenu(AOrigine);
  const TypeCoordListeSelec destination = CoordListeVersCoordContenu(ADestination);
  // Permission is asked again at the drop, with the same arguments as during the drag, so the move
  // rests on the content's present answer.
  if (ACible == dtiExchangePos && FContenu->PeutDeplacer(this, origine.Rang, destination.Rang, true)) {
    const int32_t nouvelle = FContenu->Deplacer(this, origine.Rang, destination.Rang);
    if (nouvelle >= 0) EchangerAppartenances(origine.Rang, nouvelle);
    if (FContainer) FContainer->SurEditionEnCours(this, false);
    Actualiser(true);
    if (FContainer) FContainer->SurModificationListe(this, 3, cRangSelecSansLigne);
  }
  // Told of every drop, including one that has just moved a row; the ranks are those from before
  // the move.
  FContenu->SurDepot(this, ADrag, ACible, origine, destination);
}
