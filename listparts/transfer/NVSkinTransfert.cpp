/*
 * Shows two lists side by side with four buttons between them and moves elements from one side to
 * the other. FOrigine and FDestination hold the elements; the lists know only row numbers,
 * starting at 1 under the title, so the lists must be counted again after a side changes. Buttons,
 * double clicks and drops between the lists lead to the same transfers: Classer asks the owner
 * about each element, AccepterTransfert about the whole, and Passer moves what was accepted.
 * Selections made by the control itself are counted in FSelectionInterne, so that the selection
 * handlers ignore them.
 */
#include "listparts/transfer/NVSkinTransfert.h"

#include <algorithm>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/waiting/NVDragControlNorvane.h"
#include "grid/core/NorvaneListe.h"
#include "grid/core/TypeInfoColonne.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"

using namespace forms;

namespace {

// The lists of the control keep the title heights they are given: the rows
// are of one size class, and the owner's columns decide nothing there.
class TNVSkinListeTransfert : public TNVSkinListe {
  NV_OBJET(TNVSkinListeTransfert, TNVSkinListe);

 public:
  using TNVSkinListe::TNVSkinListe;
  bool HauteursTitreManuelles() const override { return true; }
};

// Counts the selections the control makes itself for the time of a scope.
struct SelectionInterneTransfert {
  // A count rather than a flag, so that nested scopes stay silent until the outermost one ends.
  int& compteur;
  explicit SelectionInterneTransfert(int& c) : compteur(c) { ++compteur; }
  ~SelectionInterneTransfert() { --compteur; }
  // A copy would decrement the counter a second time when destroyed.
  SelectionInterneTransfert(const SelectionInterneTransfert&) = delete;
  SelectionInterneTransfert& operator=(const SelectionInterneTransfert&) = delete;
};

}  // namespace

TNVSkinTransfert::TNVSkinTransfert(TComponent* AOwner) : TComposantAvecInterfaces(AOwner) {
  SetCaption(String());
  SetBounds(Left(), Top(), 314, 174);
  SetBevelOuter(bvNone);
  FOrigine.Clear();
  FDestination.Clear();

  FPanneauBoutons = new TNVSkinPanel(this);
  FPanneauBoutons->SetParent(this);
  FPanneauBoutons->SetBevelOuter(bvNone);
  FPanneauBoutons->SetAlign(alClient);

  // Both lists share most handlers, which find the side again through CoteDe; selection and drag
  // and drop have one handler for each side.
  for (TypeListeSelection cote : {Origine, Destination}) {
    TNVSkinListe* liste = CreerListe(cote == Origine ? u"SkinListeOrigine" : u"SkinListeDestination");
    (cote == Origine ? FListeOrigine : FListeDestination) = liste;
    liste->SetParent(this);
    liste->SurSelection = TNotifyListeEvent(this, cote == Origine ? &TNVSkinTransfert::SelectionOrigineChangee
                                                                  : &TNVSkinTransfert::SelectionDestinationChangee);
    liste->EvtSurAvancer = TRequeteEvent(this, &TNVSkinTransfert::AvancerListe);
    liste->EvtSurAccederAuPremier = TRequeteEvent(this, &TNVSkinTransfert::AccederAuPremierListe);
    liste->EvtSurSauverPointeurs = TNotifyListeEvent(this, &TNVSkinTransfert::SauverListe);
    liste->EvtSurRestaurerPointeurs = TNotifyListeEvent(this, &TNVSkinTransfert::RestaurerListe);
    liste->SurSuppression = TNotifyListeEvent(this, &TNVSkinTransfert::SuppressionListe);
    liste->OnDragTitle = TChaineEvent(this, &TNVSkinTransfert::TitreGlisserListe);
    liste->OnMouseDown = TMouseEvent(this, &TNVSkinTransfert::SourisEnfoncee);
    liste->OnMouseUp = TMouseEvent(this, &TNVSkinTransfert::SourisRelachee);
    liste->SurAccederHint = TSurAccederHintEvent(this, &TNVSkinTransfert::HintListe);
    liste->SurForcerHint = TSurForcerHintEvent(this, &TNVSkinTransfert::ForcerHint);
    liste->SetAlign(cote == Origine ? alLeft : alRight);
    liste->SetAvecBouton(bRecherche, true);
    if (cote == Origine) {
      liste->OnDragInfos = TDragInfosEvent(this, &TNVSkinTransfert::DragInfosOrigine);
      liste->OnDropInfos = TDropInfosEvent(this, &TNVSkinTransfert::DropInfosOrigine);
    } else {
      liste->OnDragInfos = TDragInfosEvent(this, &TNVSkinTransfert::DragInfosDestination);
      liste->OnDropInfos = TDropInfosEvent(this, &TNVSkinTransfert::DropInfosDestination);
      // Only the destination has arrows, because only its order can be changed by hand.
      liste->SurUpdateEtatBoutonsFleches = TFlechesEvent(this, &TNVSkinTransfert::EtatBoutonsFleches);
    }
    liste->DefinirHauteursLignes(0);
  }

  FBoutonSelectionVersDestination =
      CreerBouton(LoadResString(SBoutonSelectionVersDestination), &TNVSkinTransfert::ClicSelectionVersDestination);
  FBoutonSelectionVersOrigine =
      CreerBouton(LoadResString(SBoutonSelectionVersOrigine), &TNVSkinTransfert::ClicSelectionVersOrigine);
  FBoutonToutVersDestination =
      CreerBouton(LoadResString(SBoutonToutVersDestination), &TNVSkinTransfert::ClicToutVersDestination);
  FBoutonToutVersOrigine = CreerBouton(LoadResString(SBoutonToutVersOrigine), &TNVSkinTransfert::ClicToutVersOrigine);

  FListeDestination->SetAvecBouton(bFlecheHaut, true);
  // The tag of the event reaches DeplacerSelection as the number of rows to move, negative for
  // upwards.
  FListeDestination->OnBoutonFlecheClick = TNotifyEventTag(this, &TNVSkinTransfert::DeplacerSelection);
}

TNVSkinTransfert::~TNVSkinTransfert() = default;

// The list starts with its title row alone and no column: the rows come from Recompter and the
// columns from AjouterColonne.
TNVSkinListe* TNVSkinTransfert::CreerListe(const String& ANom) {
  auto* liste = new TNVSkinListeTransfert(this);
  liste->SetName(ANom);
  liste->SetAlign(alClient);
  liste->SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecDragMulti, AvecDragDrop});
  liste->SetRowCount(1);
  liste->SetShowHint(true);
  liste->SetColCount(1);
  liste->SetFixedCols(0);
  liste->SetFixedRows(1);
  liste->LibelleExtraction().SetVisible(false);
  liste->LibelleSelection().SetVisible(false);
  liste->SetAvecBouton(bExport, false);
  liste->SetScrollBars(ssVertical);
  liste->SupprimerColonnes();
  return liste;
}

TNVButton* TNVSkinTransfert::CreerBouton(const String& ALibelle, void (TNVSkinTransfert::*AClic)(TObject*)) {
  auto* bouton = new TNVButton(this);
  bouton->SetParent(FPanneauBoutons);
  bouton->SetCaption(ALibelle);
  bouton->OnClick = TNotifyEvent(this, AClic);
  // Disposer reads the resulting sizes to set the width of the middle strip and to stack the
  // buttons.
  bouton->SetAutoSize(true);
  return bouton;
}

void TNVSkinTransfert::SurFinRedimensionnement() {
  TComposantAvecInterfaces::SurFinRedimensionnement();
  Disposer();
}

// ---- Sides and rows

TNVSkinListe* TNVSkinTransfert::ListeDe(TypeListeSelection ACote) const {
  return ACote == Origine ? FListeOrigine : FListeDestination;
}

// An event may come from the skin list or from the grid inside it, so both are compared. Any other
// sender counts as the destination.
TypeListeSelection TNVSkinTransfert::CoteDe(TObject* AListe) const {
  return AListe == FListeOrigine || AListe == FListeOrigine->Liste() ? Origine : Destination;
}

// Row 1 is element 0 of the side. A row outside the side gives False and leaves AElement
// untouched, so the caller must test the result.
bool TNVSkinTransfert::ElementDeLigne(TypeListeSelection ACote, uint32_t ARow, uint32_t& AElement) const {
  const int32_t n = ACote == Origine ? FOrigine.Count() : FDestination.Count();
  if (ARow < 1 || ARow > static_cast<uint32_t>(n)) return false;
  const auto i = static_cast<int32_t>(ARow - 1);
  AElement = ACote == Origine ? FOrigine[i] : FDestination[i];
  return true;
}

// Inverse of ElementDeLigne; 0 means that the element is not on that side.
int32_t TNVSkinTransfert::LigneDeElement(TypeListeSelection ACote, uint32_t AElement) const {
  if (ACote == Destination) return FDestination.IndexOf(AElement) + 1;
  int32_t pos = 0;
  return FOrigine.FindPos(AElement, pos) ? pos + 1 : 0;
}

// Returns a copy, so callers can clear or change the selection while they go through the rows.
// DeplacerSelection and EtatBoutonsFleches rely on the rows being in ascending order.
std::vector<uint32_t> TNVSkinTransfert::LignesSelectionnees(TypeListeSelection ACote) const {
  std::vector<uint32_t> lignes;
  for (uint32_t r : ListeDe(ACote)->Liste()->EnsembleSelection()) lignes.push_back(r);
  return lignes;
}

// Counts the rows of the list, not the elements of the side. The two can differ until Recompter,
// which is why Classer checks each row.
std::vector<uint32_t> TNVSkinTransfert::LignesDonnees(TypeListeSelection ACote) const {
  TNVSkinListe* liste = ListeDe(ACote);
  std::vector<uint32_t> lignes;
  for (int r = 1; r <= liste->RowCount() - liste->FixedRows(); ++r) lignes.push_back(static_cast<uint32_t>(r));
  return lignes;
}

// Runs under the counter: otherwise clearing one side from the handler of the other could come
// back as a user's selection.
void TNVSkinTransfert::ViderSelectionListe(TypeListeSelection ACote) {
  SelectionInterneTransfert interne(FSelectionInterne);
  ListeDe(ACote)->ViderSelection();
}

void TNVSkinTransfert::ToutSelectionnerListe(TypeListeSelection ACote) {
  SelectionInterneTransfert interne(FSelectionInterne);
  ListeDe(ACote)->ToutSelectionner();
}

// Works by element, not by row, so it stays right after a transfer has shifted the rows. Elements
// that are not on the side are skipped, and rows already selected are kept.
void TNVSkinTransfert::SelectionnerElements(TypeListeSelection ACote, const std::vector<uint32_t>& AElements) {
  SelectionInterneTransfert interne(FSelectionInterne);
  TNVSkinListe* liste = ListeDe(ACote);
  for (uint32_t e : AElements) {
    const int32_t ligne = LigneDeElement(ACote, e);
    if (ligne <= 0) continue;
    // A side that grew since its list was counted is counted again first, so
    // that the row exists.
    if (ligne > liste->RowCount() - liste->FixedRows()) Recompter();
    liste->Liste()->SelectionnerLigne(ligne);
  }
}

// Needed after a change of the sides and before a new row is selected.
void TNVSkinTransfert::Recompter() {
  FListeOrigine->Liste()->InitialiserLignes(FOrigine.Count(), 2, 0);
  FListeDestination->Liste()->InitialiserLignes(FDestination.Count(), 2, 0);
}

// ---- Interface

TypeEnsemble<uint32_t> TNVSkinTransfert::GetSelectionDestination() {
  return FListeDestination->GetEnsembleSelection();
}

// Without a comparer, elements go in ascending order. They are compared rather than subtracted
// because they are unsigned: 1 - 2 would wrap to a huge value. The lists are not refreshed here;
// that is left to Actualiser.
void TNVSkinTransfert::TrierDestination(std::shared_ptr<const IComparer<uint32_t>> AComparer) {
  if (AComparer)
    FDestination.SortInPlace([&](const uint32_t& a, const uint32_t& b) { return AComparer->Compare(a, b); });
  else
    FDestination.SortInPlace([](const uint32_t& a, const uint32_t& b) { return a < b ? -1 : a > b ? 1 : 0; });
}

// The hints are kept, and the rows are not counted again before the next refresh.
void TNVSkinTransfert::Vider() {
  FOrigine.Clear();
  FDestination.Clear();
  for (TypeListeSelection cote : {Origine, Destination}) {
    ViderSelectionListe(cote);
    ListeDe(cote)->SupprimerColonnes();
  }
}

// To be called once after a series of changes made without refreshing. The buttons can come first
// because they depend on the sides and the selection, not on the row counts.
void TNVSkinTransfert::Actualiser() {
  MajEtatBoutons();
  Recompter();
  AjusterLargeursColonnes();
}

// Returns False when the element is already on that side. The other side is not looked at, so
// keeping an element on one side only is up to the caller. The destination receives it at the end.
bool TNVSkinTransfert::Ajouter(uint32_t AElement, TypeListeSelection ACote, bool AActualiser) {
  bool ajoute = false;
  if (ACote == Destination) {
    ajoute = !FDestination.Contains(AElement);
    if (ajoute) FDestination.Append(AElement);
  } else {
    ajoute = FOrigine.Add(AElement);
  }
  if (AActualiser && ajoute) Actualiser();
  return ajoute;
}

// Looks in the destination first, then in the origin, and does nothing if the element is on
// neither. The caller refreshes the lists.
void TNVSkinTransfert::Retirer(uint32_t AElement) {
  TypeListeSelection cote = Destination;
  int32_t ligne = LigneDeElement(Destination, AElement);
  if (ligne <= 0) {
    cote = Origine;
    ligne = LigneDeElement(Origine, AElement);
  }
  if (ligne <= 0) return;
  // The selection is held by row number, so rows below the removed one move up by one. With rows
  // 2, 4 and 5 selected, removing row 4 leaves 2 and 4: the old row 5 is now row 4.
  TypeEnsemble<uint32_t> selection;
  for (uint32_t r : ListeDe(cote)->Liste()->EnsembleSelection()) {
    if (r == static_cast<uint32_t>(ligne)) continue;
    selection.Add(r > static_cast<uint32_t>(ligne) ? r - 1 : r);
  }
  {
    SelectionInterneTransfert interne(FSelectionInterne);
    ListeDe(cote)->Liste()->DefinirSelection(selection);
  }
  if (cote == Destination)
    FDestination.Delete(ligne - 1);
  else
    FOrigine.Remove(AElement);
}

// Arrows are offered only with a handler, since DeplacerSelection leaves the reordering itself to
// OnMoveItem.
void TNVSkinTransfert::SetOnMoveItem(TTriEvent AEvenement) {
  FListeDestination->SetAvecBouton(bFlecheHaut, static_cast<bool>(AEvenement));
  if (AEvenement) FListeDestination->OnBoutonFlecheClick = TNotifyEventTag(this, &TNVSkinTransfert::DeplacerSelection);
  OnMoveItem = AEvenement;
}

void TNVSkinTransfert::SetLibellesBoutonsTous(const String& ALibelleTous, const String& ALibelleAucun) {
  FBoutonToutVersDestination->SetCaption(ALibelleTous);
  FBoutonToutVersOrigine->SetCaption(ALibelleAucun);
}

void TNVSkinTransfert::AjouterColonne(TypeListeSelection ACote, TObject* AColonne) {
  // An object that is not a column description, or a null one, is ignored without notice.
  if (auto* colonne = dynamic_cast<TAbstractInfoColonneBase*>(AColonne)) ListeDe(ACote)->AjouterColonne(colonne);
}

void TNVSkinTransfert::SupprimerColonnes() {
  FListeDestination->SupprimerColonnes();
  FListeOrigine->SupprimerColonnes();
}

// Acts on sides with at least two columns, so the columns must be added first. The first long
// title that is not empty, in creation order, becomes the common title; if all are empty the group
// gets no definition.
void TNVSkinTransfert::GrouperTitresColonnes() {
  for (TypeListeSelection cote : {Destination, Origine}) {
    TNorvaneListe* grille = ListeDe(cote)->Liste();
    const TTableInfoColonneOrdreCreation& colonnes = grille->ColonnesOrdreCreation();
    if (colonnes.Count() <= 1) continue;
    String titre;
    for (int32_t i = 0; i < colonnes.Count() && titre.empty(); ++i) titre = colonnes[i]->TitreLong;
    for (int32_t i = 0; i < colonnes.Count(); ++i) grille->AjouterColonneAuGroupe(colonnes[i]->Nom, 1, 0, titre);
    if (!titre.empty()) grille->DefinirGroupe(1, titre, 0);
  }
}

// The first text given for an element stays: a second call for the same element changes nothing.
void TNVSkinTransfert::DefinirHint(uint32_t AElement, const String& ATexte) { FHints.try_emplace(AElement, ATexte); }

// ---- Layout

void TNVSkinTransfert::Disposer() {
  const TNVButton* boutons[] = {FBoutonSelectionVersDestination, FBoutonSelectionVersOrigine,
                                FBoutonToutVersDestination, FBoutonToutVersOrigine};
  int a = 0, s = 0;
  for (const TNVButton* b : boutons) {
    a = std::max(a, b->Width());
    s += b->Height() + 2;
  }
  const int w = ClientWidth(), h = ClientHeight();
  // An odd pixel goes to the right list. With a width of 315 and buttons of 80, the left list gets
  // 117 and the right one 118, which makes 315 again.
  const int moitie = (w - a) / 2;
  FListeOrigine->SetBounds(0, 0, moitie, h);
  FPanneauBoutons->SetBounds(moitie, 0, a, h);
  FListeDestination->SetBounds(moitie + a, 0, moitie + (w - a) % 2, h);
  // Centres the stack of buttons; s includes a gap of 2 after each one.
  int y = (FPanneauBoutons->Height() - s) / 2;
  for (const TNVButton* b : boutons) {
    const_cast<TNVButton*>(b)->SetBounds(0, y, a, b->Height());
    y += b->Height() + 2;
  }
  // Comes last, because the column widths derive from the list widths just set.
  AjusterLargeursColonnes();
}

// Shares the width left for columns equally and gives the remainder to the last one: 200 over
// three columns makes 66, 66 and 68.
void TNVSkinTransfert::AjusterLargeursColonnes() {
  for (TypeListeSelection cote : {Origine, Destination}) {
    TNVSkinListe* liste = ListeDe(cote);
    liste->SetScrollBars(ssVertical);
    const int d = liste->Width() - liste->LargeurHorsColonnes();
    const int n = liste->ColCount();
    // Without a column there is nothing to share, and the divisions below would be by zero.
    if (n <= 0) continue;
    TNorvaneListe* grille = liste->Liste();
    for (int i = 0; i < n; ++i) {
      const int largeur = d / n + (i == n - 1 ? d % n : 0);
      // A described column is resized through its name, a bare one through its index.
      if (TAbstractInfoColonneBase* c = grille->GetColonne(i))
        grille->SetLargeurColonneParNom(c->Nom, largeur);
      else
        grille->SetColWidths(i, largeur);
    }
  }
}

// Without a handler, a selection request needs one selected row and a request for all needs a side
// that is not empty. With a handler, one accepted element is enough and the search stops there.
// The handler is therefore called at each update of the buttons, not only at a transfer.
bool TNVSkinTransfert::PeutPasser(TypeListeSelection ASource, const std::vector<uint32_t>& ALignes,
                                  TypeRequete ARequete) {
  if (!SurRequetePassage) {
    if (EstRequeteSelection(ARequete)) return !ALignes.empty();
    return ASource == Origine ? !FOrigine.IsEmpty() : !FDestination.IsEmpty();
  }
  for (uint32_t r : ALignes) {
    uint32_t e = 0;
    if (!ElementDeLigne(ASource, r, e)) break;
    if (SurRequetePassage(this, e, ARequete)) return true;
  }
  return false;
}

bool TNVSkinTransfert::RechercheDestinationAffichee() const {
  return static_cast<const IListeParente*>(FListeDestination)->RechercheVisible();
}

void TNVSkinTransfert::MajEtatBoutons() {
  FBoutonSelectionVersDestination->SetEnabled(PeutPasser(Origine, LignesSelectionnees(Origine), SelecVersDest));
  FBoutonSelectionVersOrigine->SetEnabled(PeutPasser(Destination, LignesSelectionnees(Destination), SelecVersOrig));
  // Rows are numbered from the sides and not from the lists, because Actualiser updates the
  // buttons before it counts the lists again.
  std::vector<uint32_t> toutes;
  for (uint32_t r = 1; r <= static_cast<uint32_t>(FOrigine.Count()); ++r) toutes.push_back(r);
  FBoutonToutVersDestination->SetEnabled(PeutPasser(Origine, toutes, ToutVersDest));
  toutes.clear();
  for (uint32_t r = 1; r <= static_cast<uint32_t>(FDestination.Count()); ++r) toutes.push_back(r);
  // While the destination shows its search, everything cannot be sent back;
  // TransfererToutVersOrigine applies the same rule.
  FBoutonToutVersOrigine->SetEnabled(PeutPasser(Destination, toutes, ToutVersOrig) && !RechercheDestinationAffichee());
}

// ---- Transfers

TNVSkinTransfert::TClassement TNVSkinTransfert::Classer(TypeListeSelection ASource, const std::vector<uint32_t>& ALignes,
                                                        TypeRequete ARequete) {
  TClassement c;
  for (uint32_t r : ALignes) {
    uint32_t e = 0;
    // A row beyond the side (an owner that changed the sides without
    // refreshing) shows no element and is not a candidate.
    if (!ElementDeLigne(ASource, r, e)) continue;
    c.candidats.push_back(e);
    if (!SurRequetePassage || SurRequetePassage(this, e, ARequete))
      c.acceptes.push_back(e);
    else
      c.refuses.push_back(e);
  }
  // Accepted elements travel in ascending order whatever their rows were: 9, 4 and 7 arrive in the
  // destination as 4, 7, 9.
  std::sort(c.acceptes.begin(), c.acceptes.end());
  return c;
}

// The owner can turn down the whole transfer from the two counts. It is asked even when there is
// no candidate, with 0 and 0.
bool TNVSkinTransfert::AccepterTransfert(const TClassement& AClassement) {
  return !SurRequeteTransfert || SurRequeteTransfert(this, static_cast<uint32_t>(AClassement.candidats.size()),
                                                     static_cast<uint32_t>(AClassement.acceptes.size()));
}

// Moves the elements in the sides only; counting the lists again is left to the caller.
void TNVSkinTransfert::Passer(const std::vector<uint32_t>& AElements, TypeListeSelection AVers,
                              bool ASelectionnerEnOrigine) {
  for (uint32_t e : AElements) {
    if (AVers == Destination) {
      FOrigine.Remove(e);
      FDestination.Append(e);
    } else {
      FDestination.RemoveOnce(e);
      FOrigine.Add(e);
      if (ASelectionnerEnOrigine) SelectionnerElements(Origine, {e});
    }
  }
  // Raised once, after all the moves, with the whole batch, which may be empty. The span views the
  // caller's vector, so a handler that wants to keep the elements must copy them.
  const TPassageEvent& evenement = AVers == Destination ? SurPassageVersDestination : SurPassageVersOrigine;
  if (evenement) evenement(this, std::span<const uint32_t>(AElements));
}

// Common end of both transfers to the right. If the owner declines, deplaces stays empty and
// nothing moves, but the lists are still counted again and OnListeChange is still raised.
void TNVSkinTransfert::PasserVersDestination(const TClassement& AClassement, bool AViderSelectionDestination) {
  std::vector<uint32_t> deplaces;
  if (AccepterTransfert(AClassement)) {
    deplaces = AClassement.acceptes;
    if (AViderSelectionDestination) ViderSelectionListe(Destination);
    Passer(deplaces, Destination, false);
    // After the move the old row numbers point at other elements, so the selection is cleared and
    // rebuilt from the refused elements.
    ViderSelectionListe(Origine);
    SelectionnerElements(Origine, AClassement.refuses);
  }
  // The lists are counted before the moved rows are selected, so that they exist.
  Recompter();
  if (OnListeChange) OnListeChange(this);
  SelectionnerElements(Destination, deplaces);
  Actualiser();
}

void TNVSkinTransfert::TransfererSelectionVersDestination() {
  PasserVersDestination(Classer(Origine, LignesSelectionnees(Origine), SelecVersDest), true);
}

// Mirror of the transfer to the right, except that both selections are cleared before the elements
// move.
void TNVSkinTransfert::TransfererSelectionVersOrigine() {
  const TClassement c = Classer(Destination, LignesSelectionnees(Destination), SelecVersOrig);
  std::vector<uint32_t> deplaces;
  if (AccepterTransfert(c)) {
    deplaces = c.acceptes;
    ViderSelectionListe(Destination);
    ViderSelectionListe(Origine);
    Passer(deplaces, Origine, false);
    SelectionnerElements(Destination, c.refuses);
  }
  // The owner hears of the change once the lists show the new sides.
  Recompter();
  if (OnListeChange) OnListeChange(this);
  Actualiser();
  SelectionnerElements(Origine, deplaces);
  // The selection just made is an internal one, which the handlers ignore, so the buttons must be
  // updated again by hand.
  MajEtatBoutons();
}

void TNVSkinTransfert::TransfererToutVersDestination() {
  if (FOrigine.IsEmpty()) return;
  if (ToutSelectionnerSurToutTransferer) ToutSelectionnerListe(Origine);
  // Unlike a transfer of the selection, this keeps what was already selected in the destination
  // and adds the new rows to it.
  PasserVersDestination(Classer(Origine, LignesDonnees(Origine), ToutVersDest), false);
}

void TNVSkinTransfert::TransfererToutVersOrigine() {
  // Same condition as for the button, repeated because double clicks and other callers do not pass
  // through it.
  if (RechercheDestinationAffichee()) return;
  if (ToutSelectionnerSurToutTransferer) ToutSelectionnerListe(Destination);
  const TClassement c = Classer(Destination, LignesDonnees(Destination), ToutVersOrig);
  if (AccepterTransfert(c)) {
    // Each element sent back is selected in the origin as it arrives.
    Passer(c.acceptes, Origine, true);
    ViderSelectionListe(Destination);
    SelectionnerElements(Destination, c.refuses);
  }
  Actualiser();
  if (OnListeChange) OnListeChange(this);
}

// Shifts the selected rows by ADecalage, all or none: if one of them would leave the list, nothing
// moves. OnMoveItem receives the two elements concerned and has to change the order itself;
// FDestination is read again at each call.
void TNVSkinTransfert::DeplacerSelection(TObject*, intptr_t ADecalage) {
  const int32_t d = static_cast<int32_t>(ADecalage);
  const int32_t n = FDestination.Count();
  std::vector<uint32_t> lignes = LignesSelectionnees(Destination);
  for (uint32_t r : lignes) {
    // Computed in 64 bits because r is unsigned: row 1 moved by -1 must give 0 and be refused, not
    // wrap to a large row.
    const int64_t cible = static_cast<int64_t>(r) + d;
    if (r < 1 || static_cast<int64_t>(r) > n || cible < 1 || cible > n) return;
  }
  ViderSelectionListe(Destination);
  // Downwards, the last row goes first. If the handler exchanges the pair, moving rows 2 and 3 of
  // A B C D by 1 gives A B D C, then A D B C; starting with row 2 would carry B along twice and
  // leave C behind.
  if (d >= 0) std::reverse(lignes.begin(), lignes.end());
  for (uint32_t r : lignes)
    if (OnMoveItem)
      OnMoveItem(this, FDestination[static_cast<int32_t>(r) - 1], FDestination[static_cast<int32_t>(r) - 1 + d]);
  {
    SelectionInterneTransfert interne(FSelectionInterne);
    // The selection follows the elements to their new rows.
    for (uint32_t r : lignes) FListeDestination->Liste()->SelectionnerLigne(static_cast<int32_t>(r) + d);
  }
  Actualiser();
  if (OnListeChange) OnListeChange(this);
}

// ---- The lists' events

void TNVSkinTransfert::SelectionOrigineChangee(TObject*) {
  if (FDoubleClic || FSelectionInterne > 0) return;
  ViderSelectionListe(Destination);
  MajEtatBoutons();
  if (SurSelectionOrigine) SurSelectionOrigine(this);
  FListeDestination->Liste()->Invalidate();
}

void TNVSkinTransfert::SelectionDestinationChangee(TObject*) {
  if (FDoubleClic || FSelectionInterne > 0) return;
  ViderSelectionListe(Origine);
  MajEtatBoutons();
  if (SurSelectionDestination) SurSelectionDestination(this);
  FListeOrigine->Liste()->Invalidate();
}

void TNVSkinTransfert::SourisEnfoncee(TObject* ASender, TMouseButton, TShiftState AShift, int, int) {
  // Set before the transfer and kept until the next press, so the selection events of a double
  // click in between are not taken for a new choice.
  FDoubleClic = AShift.Contains(ssDouble);
  if (!FDoubleClic) return;
  if (CoteDe(ASender) == Origine)
    TransfererSelectionVersDestination();
  else
    TransfererSelectionVersOrigine();
}

void TNVSkinTransfert::SourisRelachee(TObject* ASender, TMouseButton, TShiftState, int, int) {
  // Clears what the second click of a double click left selected on its own side.
  if (FDoubleClic) ViderSelectionListe(CoteDe(ASender));
}

// Passed on to the owner with this control as the sender; without a handler the answer is False.
bool TNVSkinTransfert::AccederAuPremierListe(TObject* ASender, const TListCoord& ACellule) {
  const TRequeteEvent& e = CoteDe(ASender) == Origine ? SurAccederAuPremierOrigine : SurAccederAuPremierDestination;
  return e ? e(this, ACellule) : false;
}

bool TNVSkinTransfert::AvancerListe(TObject* ASender, const TListCoord& ACellule) {
  const TRequeteEvent& e = CoteDe(ASender) == Origine ? SurAvancerOrigine : SurAvancerDestination;
  return e ? e(this, ACellule) : false;
}

void TNVSkinTransfert::SauverListe(TObject* ASender) {
  const TNotifyEvent& e = CoteDe(ASender) == Origine ? SurSauverOrigine : SurSauverDestination;
  if (e) e(this);
}

void TNVSkinTransfert::RestaurerListe(TObject* ASender) {
  const TNotifyEvent& e = CoteDe(ASender) == Origine ? SurRestaurerOrigine : SurRestaurerDestination;
  if (e) e(this);
}

void TNVSkinTransfert::SuppressionListe(TObject* ASender) {
  const TNotifyEvent& e = CoteDe(ASender) == Origine ? SurSuppressionOrigine : SurSuppressionDestination;
  if (e) e(this);
}

String TNVSkinTransfert::TitreGlisserListe(TObject* ASender, int32_t ACol, int32_t ARow) {
  const TChaineEvent& e = CoteDe(ASender) == Origine ? SurInfoDragOrigine : SurInfoDragDestination;
  // The owner receives a data row counted from 0, since the title rows are taken off. The sender
  // stays the list, not this control.
  return e ? e(ASender, ACol, ARow - ListeDe(CoteDe(ASender))->FixedRows()) : String();
}

String TNVSkinTransfert::HintListe(TObject* ASender, int32_t, int32_t ALigne, const String&, int32_t&) {
  uint32_t e = 0;
  // Title rows and rows beyond the side have no element, hence no hint.
  if (ALigne <= 0 || !ElementDeLigne(CoteDe(ASender), static_cast<uint32_t>(ALigne), e)) return String();
  const auto it = FHints.find(e);
  return it == FHints.end() ? String() : it->second;
}

// Rows coming from the destination are accepted exactly when the matching button is enabled, so a
// drag obeys the same rules as a click. Rows from elsewhere, the origin itself included, are
// refused.
void TNVSkinTransfert::DragInfosOrigine(TObject*, TDragControlNorvane* ADrag, int32_t, const TListCoord&,
                                        const TListCoord&) {
  if (ADrag->Control() == FListeDestination->Liste()) {
    const bool accepte = FBoutonSelectionVersOrigine->Enabled();
    ADrag->SetAcceptDrag(accepte);
    ADrag->SetLookDragAction(dlaDeplacement);
    ADrag->Hint = LoadResString(accepte ? SDragRetirerLignesDroite : SDragLignesNonRetirables);
    return;
  }
  ADrag->SetAcceptDrag(false);
  ADrag->SetLookDragAction(dlaAucun);
}

// Rows from the origin follow the button, as on the other side; a drag that starts in the
// destination itself is a change of position.
void TNVSkinTransfert::DragInfosDestination(TObject*, TDragControlNorvane* ADrag, int32_t /*AState*/,
                                            const TListCoord& AOrigine, const TListCoord& ADestination) {
  if (ADrag->Control() == FListeOrigine->Liste()) {
    const bool accepte = FBoutonSelectionVersDestination->Enabled();
    ADrag->SetAcceptDrag(accepte);
    ADrag->SetLookDragAction(dlaDeplacement);
    ADrag->Hint = LoadResString(accepte ? SDragAjouterLignesGauche : SDragLignesNonAjoutables);
    return;
  }
  // The grid asks again, its answer reset, at the leave that comes before a
  // drop: the leave is answered as a move, or the drop would reorder nothing.
  ADrag->SetLookDragAction(dlaChangerPosition);
  const int fixes = FListeDestination->FixedRows();
  const int n = FDestination.Count();
  // A coordinate of -1 is no cell. With one title row and three elements, row 3 gives 3 - 1 + 1 =
  // 3 and passes, while row 4 gives 4 and is refused.
  if (AOrigine.Y == -1 || ADestination.Y == -1 || AOrigine.Y - fixes + 1 > n || ADestination.Y - fixes + 1 > n) {
    ADrag->SetLookDragAction(dlaAucun);
    ADrag->Hint.clear();
    return;
  }
  const int32_t p = AOrigine.Y - fixes, q = ADestination.Y - fixes;
  // The same row given twice asks whether it may move at all; the next question is whether it may
  // go to q. Both are positions from 0.
  if (OnAcceptMove && !OnAcceptMove(this, p, p)) {
    ADrag->SetAcceptDrag(false);
    ADrag->Hint = LoadResString(SDragLigneNonDeplacable);
    return;
  }
  if (OnAcceptMove && !OnAcceptMove(this, p, q)) {
    ADrag->SetAcceptDrag(false);
    ADrag->Hint = LoadResString(FListeDestination->Liste()->NombreLignesSelectionnees() == 1 ? SDragLigneNonDeposable
                                                                                              : SDragLignesNonDeposables);
    return;
  }
  ADrag->SetAcceptDrag(true);
  // The mark is drawn on the side where the row will land: above the target when going up, below
  // it when going down.
  ADrag->OverlayLine = q < p ? dlpTop : dlpBottom;
  ADrag->HintParDefaut();
}

// Handles both directions between the lists, which is why the destination's own handler answers
// only to a change of position. Going through the buttons keeps one path for clicks and drops.
void TNVSkinTransfert::DropInfosOrigine(TObject*, TDragControlNorvane*, TDropTargetInfo AInfo, const TListCoord&,
                                        const TListCoord&) {
  if (AInfo == dtiReceiveDrop)
    FBoutonSelectionVersOrigine->Click();
  else if (AInfo == dtiOuterDrop)
    FBoutonSelectionVersDestination->Click();
}

void TNVSkinTransfert::DropInfosDestination(TObject*, TDragControlNorvane*, TDropTargetInfo AInfo,
                                            const TListCoord& AOrigine, const TListCoord& ADestination) {
  if (AInfo != dtiExchangePos) return;
  // The title row and an unchanged row are left out. The difference is the shift for the whole
  // selection: from row 5 to row 2, it moves by -3.
  if (ADestination.Y > 0 && ADestination.Y != AOrigine.Y) DeplacerSelection(this, ADestination.Y - AOrigine.Y);
}

// Looks only at the first and last selected rows. With five elements and rows 2 and 5 selected, up
// is possible and down is not. The owner is asked only once the position allows the move.
void TNVSkinTransfert::EtatBoutonsFleches(TObject*, bool& ABasEnabled, bool& AHautEnabled) {
  const std::vector<uint32_t> lignes = LignesSelectionnees(Destination);
  AHautEnabled = !lignes.empty() && lignes.front() >= 2 && (!SurAutoriserBoutonHaut || SurAutoriserBoutonHaut(this));
  ABasEnabled = !lignes.empty() && lignes.back() < static_cast<uint32_t>(FDestination.Count()) &&
                (!SurAutoriserBoutonBas || SurAutoriserBoutonBas(this));
}
