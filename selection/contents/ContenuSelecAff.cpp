/*
 * Presents a table of articles to a selection list and keeps the user's choice by article number,
 * where 0 stands for no article, so the choice does not depend on where rows currently stand. Two
 * pending sets, FNumerosCoches and FNumerosDecoches, are laid over the check states the content
 * itself gives; rows are worked out from them through FTable whenever the list needs them. Clicks
 * enter through AutoriserSelection, which may pass a check down a group with CocherFils and
 * SetCoche, and then AjusterCoches merges the list's row sets into the pending sets. Saved
 * references let Remplir rebuild the pending sets by reference when it has to resynchronise.
 */
#include "selection/contents/ContenuSelecAff.h"

#include <algorithm>

#include "foundation/texts/Numerotations.h"
#include "selection/contents/ServicesListeSelec.h"
#include "selection/vocabulary/OptionsListeSelec.h"

namespace {

std::vector<uint32_t> EnsembleEnVecteurAff(const TypeEnsemble<uint32_t>& AEnsemble) { return AEnsemble.Items(); }

}  // namespace

// The two labels count distinct references, so several rows that share one reference add one to
// the number shown.
TContenuSelecAff_::TContenuSelecAff_(TTableAff_* ATable) : TContenuSelec(false), FTable(ATable) {
  FournisseurLibelleSelection = TFournisseurLibelleSelec(this, &TContenuSelecAff_::GetTexteNbRefsCochees);
  FournisseurLibelleExtraction = TFournisseurLibelleSelec(this, &TContenuSelecAff_::GetTexteNbRefsVisibles);
}

// ---------------------------------------------------------------------------
// What the list gives

TypeOptionsListeSelec TContenuSelecAff_::OptionsListe(TListeSelec* AListe) const {
  // A list that did not bind this content has no services. The empty options then read as a list
  // without check boxes: AvecCheck answers False and SelectionParGrille answers True.
  IServicesListeSelec* services = ServicesListe(AListe);
  return services ? services->GetOptionsListe() : TypeOptionsListeSelec{};
}

bool TContenuSelecAff_::AvecCheck(TListeSelec* AListe) const { return OptionsListe(AListe).Contains(cSelecAvecCheck); }

// True also for a check list that has a selection cursor. Callers therefore test the column as
// well: in such a list, column -1 is still a check and the other columns are grid selection.
bool TContenuSelecAff_::SelectionParGrille(TListeSelec* AListe) const {
  const TypeOptionsListeSelec options = OptionsListe(AListe);
  return !options.Contains(cSelecAvecCheck) || ::AvecCurseurSelection(options);
}

int32_t TContenuSelecAff_::ColonneTri1(TListeSelec* AListe) const {
  IServicesListeSelec* services = ServicesListe(AListe);
  return services ? services->ColonneTriListe(1) : -1;
}

int32_t TContenuSelecAff_::ColonneTri2(TListeSelec* AListe) const {
  IServicesListeSelec* services = ServicesListe(AListe);
  return services ? services->ColonneTriListe(2) : -1;
}

int32_t TContenuSelecAff_::NbLignesListe(TListeSelec* AListe) const {
  IServicesListeSelec* services = ServicesListe(AListe);
  return services ? services->GetNbLignesListe() : 0;
}

std::vector<int32_t> TContenuSelecAff_::LignesDe(const TypeEnsemble<uint32_t>& ANumeros) const {
  const std::vector<uint32_t> numeros = ANumeros.Items();
  return FTable->NumerosEnLignes(numeros);
}

// Computed on the first request and kept until the flag is cleared, so whatever changes the
// filter's answer must call OublierNonSelectionnables. The reference returned is to the cached
// field, which the next computation overwrites.
const TypeEnsemble<uint32_t>& TContenuSelecAff_::NonSelectionnables() {
  if (!FNonSelectionnablesValides) {
    FNonSelectionnables = ArticlesNonSelectionnables();
    FNonSelectionnablesValides = true;
  }
  return FNonSelectionnables;
}

// ---------------------------------------------------------------------------
// Group rows and check states

bool TContenuSelecAff_::EstCumul(uint32_t ANumero) {
  TypeOptionsAffichageCumul options;
  return OptionsCumulArticle(ANumero, options) && options.FEstUnCumul;
}

bool TContenuSelecAff_::PropageCoche(uint32_t ANumero) {
  TypeOptionsAffichageCumul options;
  return OptionsCumulArticle(ANumero, options) && options.FPropagerCoche;
}

bool TContenuSelecAff_::EstCumulAvecCoche(uint32_t ANumero) {
  TypeOptionsAffichageCumul options;
  return OptionsCumulArticle(ANumero, options) && options.FEstUnCumul && options.FEstCheckCumul;
}

// AInitial matters just for a group whose box is derived from its descendants. For another article
// the content's state is the initial state, and the pending sets are not consulted.
TypeEtatCoche TContenuSelecAff_::GetEtatCocheArticle(TListeSelec* AListe, uint32_t ANumero, bool AInitial) {
  if (EstCumulAvecCoche(ANumero)) return GetEtatCocheCumul(AListe, ANumero, AInitial);
  return EtatCocheContenuArticle(AListe, ANumero);
}

// The pending sets override the content's state only where the box can be modified; a pending
// entry for a locked article has no effect on what is read here.
TypeEtatCoche TContenuSelecAff_::GetEtatCocheCourant(TListeSelec* AListe, uint32_t ANumero) {
  const TypeEtatCoche etat = GetEtatCocheArticle(AListe, ANumero, false);
  if (CocheModifiableArticle(ANumero)) {
    if (FNumerosCoches.Contains(ANumero)) return cEtatCoche;
    if (FNumerosDecoches.Contains(ANumero)) return cEtatDecoche;
  }
  return etat;
}

// A search narrows the descendants only when the group is expanded. With 5 descendants of which a
// search shows 2, an expanded group works on those 2 and a collapsed one on all 5. If the search
// shows none of them, the full set is returned so that the group does not act as if it were empty.
std::vector<uint32_t> TContenuSelecAff_::DescendantsFiltres(TListeSelec* AListe, uint32_t ANumero) {
  std::vector<uint32_t> descendants = Descendants(ANumero);
  IServicesListeSelec* services = ServicesListe(AListe);
  if (!services || !FTable->EstDeploye(ANumero) || !services->RechercheVisible()) return descendants;
  std::vector<uint32_t> visibles;
  for (uint32_t d : descendants) {
    const int32_t rang = FTable->NumeroEnLigne(d);
    if (rang >= 0 && services->LigneVisibleRecherche(rang)) visibles.push_back(d);
  }
  return visibles.empty() ? descendants : visibles;
}

// Derives the box from the visible descendants and answers with the pseudo states, not cEtatCoche.
// Two checked and one unchecked give cEtatPseudoMixte; no descendant that counts gives
// cEtatDecoche. With AInitial the content's states are read directly; otherwise nested groups are
// resolved through GetEtatCocheCourant.
TypeEtatCoche TContenuSelecAff_::GetEtatCocheCumul(TListeSelec* AListe, uint32_t ANumero, bool AInitial) {
  bool autreQueDecoche = false;
  bool tousCoches = true;
  for (uint32_t d : DescendantsFiltres(AListe, ANumero)) {
    if (!VisibiliteArticle(d)) continue;
    const TypeEtatCoche etat = AInitial ? EtatCocheContenuArticle(AListe, d) : GetEtatCocheCourant(AListe, d);
    // A descendant that is not checked and cannot be selected is left out. Otherwise a group with
    // two checked rows and one locked, unchecked row could not reach the fully checked look.
    if (etat != cEtatCoche && !SelectionnableContenuArticle(AListe, d, -1)) continue;
    if (etat != cEtatDecoche) autreQueDecoche = true;
    if (etat != cEtatCoche && etat != cEtatPseudoCoche) tousCoches = false;
  }
  if (!autreQueDecoche) return cEtatDecoche;
  return tousCoches ? cEtatPseudoCoche : cEtatPseudoMixte;
}

// As a check, a parent that passes its state down is accepted whatever the filter says about it,
// because the click is meant for its descendants. As a grid selection it goes through the filter
// like the rest.
bool TContenuSelecAff_::EstSelectionnableContenuStd(TListeSelec* AListe, uint32_t ANumero, int32_t AColonne) {
  if (!AvecCheck(AListe) || (SelectionParGrille(AListe) && AColonne != -1)) return FiltreSelectionnableArticle(ANumero);
  if (FTable->Xi()->AFils(ANumero) && PropageCoche(ANumero)) return true;
  return FiltreSelectionnableArticle(ANumero);
}

// ---------------------------------------------------------------------------
// Rows and articles

void TContenuSelecAff_::GetInterfaceurListe(RefPtr<IInterfaceurListe>& AInterfaceur) {
  AInterfaceur = FTable->Xi()->GetInterfaceur();
}

void TContenuSelecAff_::AvantChangementRegroupement(TListeSelec* AListe) {
  TContenuSelec::AvantChangementRegroupement(AListe);
  // The next Remplir will rebuild the pending sets from the saved references instead of trusting
  // the article numbers held before the regrouping.
  FResynchroniser = true;
}

bool TContenuSelecAff_::Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) { return true; }

bool TContenuSelecAff_::EstLigneCumul(TListeSelec*, int32_t ARang) { return EstCumul(ArticleDeLigne(ARang)); }

int32_t TContenuSelecAff_::GetNbLignes(TListeSelec*) { return FTable->Xi()->NombreLignes(); }

bool TContenuSelecAff_::NumeroEnLigne(uint32_t ANumero, int32_t& ARang) {
  ARang = FTable->NumeroEnLigne(ANumero);
  return ARang >= 0;
}

bool TContenuSelecAff_::LigneEnNumero(int32_t ARang, uint32_t& ANumero) {
  ANumero = ArticleDeLigne(ARang);
  return ANumero != 0;
}

// Toggling a row carries along the rows of the same reference. The result is a set that starts
// with ARang, so the row is not listed twice when its own article comes back among them.
std::vector<int32_t> TContenuSelecAff_::GetLignesLiees(int32_t ARang) {
  const uint32_t n = ArticleDeLigne(ARang);
  if (!ArticleExiste(n)) return {ARang};
  TypeEnsemble<int32_t> lignes{ARang};
  const uint32_t un[] = {n};
  for (int32_t rang : FTable->NumerosEnLignes(NumerosDeMemeRef(un))) lignes.Add(rang);
  return lignes.Items();
}

// User changes on ordinary rows are left out, since the list lays its own sets over this answer. A
// derived group box does include them: it is computed from its descendants' current states.
TypeEtatCoche TContenuSelecAff_::GetEtatCoche(TListeSelec* AListe, int32_t ARang) {
  const uint32_t n = ArticleDeLigne(ARang);
  if (!ArticleExiste(n)) return cEtatDecoche;
  if (EstCumulAvecCoche(n)) return GetEtatCocheCumul(AListe, n, false);
  return EtatCocheContenuArticle(AListe, n);
}

// A negative row is the general box and has its own rule. For a data row without an existing
// article, AvecCoche alone decides.
bool TContenuSelecAff_::EstCocheModifiable(int32_t ARang) {
  bool r = AvecCoche(ARang);
  if (ARang < 0) return EstCocheGeneraleModifiable();
  const uint32_t n = ArticleDeLigne(ARang);
  if (ArticleExiste(n)) r = r && CocheModifiableArticle(n);
  return r;
}

// For the check column the answer is whether the box can be modified; the content's selectability
// test applies to the other columns only. A row without an existing article is selectable there.
bool TContenuSelecAff_::EstSelectionnable(TListeSelec* AListe, int32_t ARang, int32_t AColonne) {
  if (AColonne == -1) return ARang < 0 ? EstCocheGeneraleModifiable() : EstCocheModifiable(ARang);
  const uint32_t n = ArticleDeLigne(ARang);
  if (!ArticleExiste(n)) return true;
  return TContenuSelec::EstSelectionnable(AListe, ARang, AColonne) &&
         SelectionnableContenuArticle(AListe, n, AColonne);
}

// There must be a pending difference: rows the content checks by itself are not enough to
// validate.
bool TContenuSelecAff_::EstValidable(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) {
  return !FNumerosCoches.IsEmpty() || !FNumerosDecoches.IsEmpty();
}

// With a null or unbound list the sort columns are still recorded, and the table is told that no
// list is in place.
void TContenuSelecAff_::Trier(TListeSelec* AListe, int32_t AColonneTri1, int32_t AColonneTri2) {
  IServicesListeSelec* services = ServicesListe(AListe);
  const int32_t colonnes[] = {AColonneTri1, AColonneTri2};
  SetColonnesTriTable(colonnes, services && services->ListeMiseEnPlace());
}

// The cached refusals are dropped before the refill, so that the fill does not work from answers
// that predate the click.
void TContenuSelecAff_::ApresModificationParClic(TListeSelec* AListe) {
  OublierNonSelectionnables();
  if (IServicesListeSelec* services = ServicesListe(AListe)) services->RemplirDeNouveau(true);
}

// ---------------------------------------------------------------------------
// Setting checks

int32_t TContenuSelecAff_::GetActionCoche(TListeSelec* AListe, uint32_t ANumero) {
  if (!ArticleExiste(ANumero)) return cActionCocher;
  switch (GetEtatCocheCourant(AListe, ANumero)) {
    case cEtatDecoche:
      return EstCumulAvecCoche(ANumero) && GetEtatCocheArticle(AListe, ANumero, true) == cEtatPseudoMixte
                 ? cActionEtatInitial
                 : cActionCocher;
    case cEtatCoche:
    case cEtatPseudoCoche:
      return cActionDecocher;
    default:
      return cActionCocher;
  }
}

// Applies an action to the article and to the others of its reference, skipping those that are
// missing, locked or not selectable. The sets record differences from the initial state:
// unchecking an initially checked article puts it in FNumerosDecoches, and checking it again
// leaves it in neither set.
void TContenuSelecAff_::SetCoche(TListeSelec* AListe, uint32_t ANumero, int32_t AAction, int32_t AModeRafraichissement) {
  const uint32_t un[] = {ANumero};
  TypeEnsemble<uint32_t> memeRef(std::span<const uint32_t>(NumerosDeMemeRef(un)));
  memeRef.Add(ANumero);
  for (uint32_t m : memeRef) {
    if (!ArticleExiste(m) || !CocheModifiableArticle(m) || !SelectionnableContenuArticle(AListe, m, -1)) continue;
    const TypeEtatCoche courant = GetEtatCocheCourant(AListe, m);
    const TypeEtatCoche initial = GetEtatCocheArticle(AListe, m, true);
    // The action is compared with the state as a number, so the action constants and the
    // TypeEtatCoche values have to stay aligned.
    const bool change = AAction == cActionEtatInitial ? courant != initial : AAction != static_cast<int32_t>(courant);
    if (!change) continue;
    // An article with a row is announced to the list; one without a row, for instance under a
    // collapsed group, changes in the pending sets alone.
    const int32_t rang = FTable->NumeroEnLigne(m);
    if (rang >= 0)
      if (IServicesListeSelec* services = ServicesListe(AListe))
        services->ChangerEtatCoche(rang, AAction, AModeRafraichissement, false);
    // Leaving both sets first keeps the article from standing in both. For cActionEtatInitial
    // nothing is added afterwards, which is exactly the return to the content's state.
    FNumerosCoches.Remove(m);
    FNumerosDecoches.Remove(m);
    if (AAction == cActionDecocher && initial != cEtatDecoche) FNumerosDecoches.Add(m);
    if (AAction == cActionCocher && initial != cEtatCoche) FNumerosCoches.Add(m);
    ApresChangementCocheContenu(AListe);
  }
}

// Passes an action down a group. True means that there was nothing to pass it to, so the caller
// may let the row toggle itself; False means that the descendants were handled here.
// AutoriserSelection uses the answer directly as its acceptance.
bool TContenuSelecAff_::CocherFils(TListeSelec* AListe, uint32_t ANumero, int32_t AAction, int32_t AMode) {
  if (!ArticleExiste(ANumero) || !FTable->Xi()->GetIndexParent() || !PropageCoche(ANumero)) return true;
  const std::vector<uint32_t> fils = DescendantsFiltres(AListe, ANumero);
  // A group box that is not derived holds a state of its own and has to be set explicitly; a
  // derived one follows from its descendants.
  if (!fils.empty() && !EstCumulAvecCoche(ANumero)) SetCoche(AListe, ANumero, AAction, 1);
  for (uint32_t f : fils) {
    // A nested group handles its own descendants. It is called with mode 2, so the list's
    // follow-up below runs once, for the outermost group, and not at each level.
    if (PropageCoche(f) && FTable->Xi()->AFils(f)) {
      CocherFils(AListe, f, AAction, 2);
      continue;
    }
    // Going back to the initial state brings back unchecked descendants and leaves alone those
    // that are already checked or mixed.
    if (AAction == cActionEtatInitial && GetEtatCocheCourant(AListe, f) != cEtatDecoche) continue;
    if (!VisibiliteArticle(f)) continue;
    const uint32_t un[] = {f};
    TypeEnsemble<uint32_t> memeRef(std::span<const uint32_t>(NumerosDeMemeRef(un)));
    memeRef.Add(f);
    for (uint32_t m : memeRef) SetCoche(AListe, m, AAction, 2);
  }
  if (AMode == 1)
    if (IServicesListeSelec* services = ServicesListe(AListe))
      services->SuivreChangementCoche(AAction == cActionCocher || AAction == cActionEtatInitial);
  return fils.empty();
}

// Decides on a click and, for groups, carries it out at the same time. Articles that do not exist,
// refusals already made, lists without boxes and grid selection outside the check column go
// straight to the base answer.
void TContenuSelecAff_::AutoriserSelection(TListeSelec* AListe, int32_t ARang, int32_t AColonne, bool& AAccepter) {
  const uint32_t n = ArticleDeLigne(ARang);
  if (!ArticleExiste(n) || !AAccepter || !AvecCheck(AListe) || (SelectionParGrille(AListe) && AColonne != -1)) {
    TContenuSelec::AutoriserSelection(AListe, ARang, AColonne, AAccepter);
    return;
  }
  if (FTable->Xi()->GetIndexParent() && FTable->Xi()->AFils(n) && PropageCoche(n)) {
    // The group row passes its check to its rows and does not toggle itself.
    AAccepter = CocherFils(AListe, n, GetActionCoche(AListe, n), 1);
    TContenuSelec::AutoriserSelection(AListe, ARang, AColonne, AAccepter);
    return;
  }
  // This runs before the click is applied: a row still checked at this point is about to be
  // unchecked. The parent's own box would then claim a complete group. A derived parent is
  // excluded because its box is recomputed from its rows.
  const uint32_t parent = FTable->GetNumeroParent(n);
  if (ArticleExiste(parent) && !EstCumulAvecCoche(parent) && FTable->Xi()->AFils(parent) && PropageCoche(parent) &&
      GetEtatCocheCourant(AListe, parent) == cEtatCoche && GetEtatCocheCourant(AListe, n) == cEtatCoche) {
    // Unchecking one of its rows unchecks the checked parent.
    const uint32_t un[] = {parent};
    TypeEnsemble<uint32_t> memeRef(std::span<const uint32_t>(NumerosDeMemeRef(un)));
    memeRef.Add(parent);
    for (uint32_t m : memeRef) SetCoche(AListe, m, cActionDecocher, 0);
  }
  TContenuSelec::AutoriserSelection(AListe, ARang, AColonne, AAccepter);
}

// Any state other than cEtatDecoche is treated as a check, mixed ones included.
void TContenuSelecAff_::CocherLignes(TListeSelec* AListe, TypeEtatCoche AEtat, const std::vector<int32_t>& ALignes) {
  const int32_t action = AEtat == cEtatDecoche ? cActionDecocher : cActionCocher;
  for (int32_t rang : ALignes) {
    const uint32_t n = ArticleDeLigne(rang);
    if (ArticleExiste(n) && FTable->Xi()->AFils(n) && PropageCoche(n)) {
      // A collapsed group stands for its hidden rows and passes the action on. An expanded one is
      // skipped, so that rows of the group outside the range are not changed through it.
      if (!FTable->EstDeploye(n) && !EstCocheVerrouillee(rang)) CocherFils(AListe, n, action, 1);
    } else if (EstSelectionnable(AListe, rang, -1)) {
      // The list follows up once the whole range is set.
      if (IServicesListeSelec* services = ServicesListe(AListe)) services->ChangerEtatCoche(rang, action, 2, true);
    }
    ApresChangementCocheContenu(AListe);
  }
}

void TContenuSelecAff_::SurDecochageAutomatique(TListeSelec* AListe, int32_t ARang) {
  const uint32_t n = ArticleDeLigne(ARang);
  if (!ArticleExiste(n)) return;
  // Descendants is read without the search filter, so rows that a search hides are unchecked too.
  for (uint32_t d : Descendants(n)) SetCoche(AListe, d, cActionDecocher, 0);
}

void TContenuSelecAff_::Deployer(TListeSelec* AListe, bool ADeploye) {
  TContenuSelec::Deployer(AListe, ADeploye);
  if (!AvecCheck(AListe)) {
    // The list cannot show a choice that became invisible: it is dropped.
    for (uint32_t n : FNumerosCoches.Items())
      if (n != 0 && !FTable->CalculerVisibilite(n)) FNumerosCoches.Remove(n);
  }
  // Expanding or collapsing moves the rows, so visibility is brought up to date before the pending
  // articles are converted into row numbers.
  FTable->MajVisibilite();
  if (IServicesListeSelec* services = ServicesListe(AListe))
    services->RemplacerCochesUtilisateur(LignesDe(FNumerosCoches), LignesDe(FNumerosDecoches));
}

// ---------------------------------------------------------------------------
// The general check box

std::vector<uint32_t> TContenuSelecAff_::GetNumerosAffichables(TListeSelec* AListe) {
  IServicesListeSelec* services = ServicesListe(AListe);
  const bool recherche = services && services->RechercheVisible();
  std::vector<uint32_t> numeros;
  for (uint32_t n : FTable->Xi()->GetNumeros()) {
    if (!VisibiliteArticle(n)) continue;
    if (recherche) {
      const int32_t rang = FTable->NumeroEnLigne(n);
      if (rang < 0 || !services->LigneVisibleRecherche(rang)) continue;
    }
    numeros.push_back(n);
  }
  return numeros;
}

// Stops at the first mixed article, or once both a checked and an unchecked one have been met. An
// empty list gives cEtatDecoche.
TypeEtatCoche TContenuSelecAff_::GetEtatCocheGenerale(TListeSelec* AListe) {
  bool coche = false;
  bool decoche = false;
  for (uint32_t n : GetNumerosAffichables(AListe)) {
    switch (GetEtatCocheCourant(AListe, n)) {
      case cEtatMixte:
      case cEtatPseudoMixte:
        return cEtatMixte;
      case cEtatCoche:
      case cEtatPseudoCoche:
        coche = true;
        break;
      default:
        // An unchecked article counts only if the general box could check it. Three checked rows
        // and one that cannot be selected still give cEtatCoche.
        if (ConcerneParCocheGeneraleArticle(n) && SelectionnableContenuArticle(AListe, n, -1)) decoche = true;
        break;
    }
    if (coche && decoche) return cEtatMixte;
  }
  return coche ? cEtatCoche : cEtatDecoche;
}

bool TContenuSelecAff_::GetLignesCocheGenerale(TListeSelec* AListe, TypeEtatCoche AEtatGeneral,
                                               std::vector<int32_t>& ALignes) {
  int32_t action = cActionCocher;
  // First choice of the action: an unchecked box returns to the initial states, a checked one
  // unchecks, and a mixed one checks. The initial states examined below can change this choice.
  switch (AEtatGeneral) {
    case cEtatDecoche: action = cActionEtatInitial; break;
    case cEtatCoche:
    case cEtatPseudoCoche: action = cActionDecocher; break;
    default: action = cActionCocher; break;
  }
  std::vector<uint32_t> numeros = GetNumerosAffichables(AListe);
  if (AEtatGeneral == cEtatMixte || action == cActionEtatInitial) {
    // The choice is corrected when the initial states are uniform. If they are all unchecked,
    // going back to them from an unchecked box would change nothing, so the action becomes a
    // check. If they are all checked, a mixed box unchecks instead.
    TypeEtatsCoche initiaux;
    for (uint32_t n : numeros) initiaux.Include(GetEtatCocheArticle(AListe, n, true));
    if (AEtatGeneral == cEtatMixte && initiaux == TypeEtatsCoche{cEtatCoche}) action = cActionDecocher;
    if (action == cActionEtatInitial && initiaux == TypeEtatsCoche{cEtatDecoche}) action = cActionCocher;
  }
  // The call replaces numeros with the articles that are to be checked, so the conversion into
  // rows has to come after it.
  const bool reponse = AppliquerCocheGenerale(AListe, action, numeros);
  ALignes = FTable->NumerosEnLignes(numeros);
  return reponse;
}

// AArticles goes in as the articles concerned and, when the answer is True, comes out as those to
// show checked. False leaves it as it was, because the list is refilled instead.
bool TContenuSelecAff_::AppliquerCocheGenerale(TListeSelec* AListe, int32_t AAction, std::vector<uint32_t>& AArticles) {
  const TypeEnsemble<uint32_t> concernes{std::span<const uint32_t>(AArticles)};
  if (AAction == cActionDecocher) {
    FNumerosDecoches.Remove(concernes);
    for (uint32_t a : AArticles) {
      // Leaf here means any article that does not pass its check down, even if it has children.
      const bool feuille = !FTable->Xi()->AFils(a) || !PropageCoche(a);
      const bool cumulAvecCoche = EstCumulAvecCoche(a);
      // An uncheck is recorded only against an article that the content does not leave unchecked
      // by itself; for the others, leaving FNumerosCoches is enough.
      if (feuille && !cumulAvecCoche && GetEtatCocheArticle(AListe, a, true) != cEtatDecoche &&
          SelectionnableContenuArticle(AListe, a, -1))
        FNumerosDecoches.Add(a);
      if (feuille || cumulAvecCoche) FNumerosCoches.Remove(a);
    }
    // What remains checked lies outside the articles concerned: with pending checks 3, 7 and 9 and
    // a search showing 3 and 7, the list receives 9.
    AArticles = EnsembleEnVecteurAff(FNumerosCoches - concernes);
    return true;
  }
  if (AAction == cActionCocher) {
    std::vector<uint32_t> resultat;
    for (uint32_t a : FNumerosCoches)
      if (ConcerneParCocheGeneraleArticle(a)) resultat.push_back(a);
    TypeEnsemble<uint32_t> groupes;
    // Groups bring in their visible descendants, including those without a row. A derived group is
    // then taken out, since its box follows from them, while another group is noted in groupes: it
    // is reported as checked without entering FNumerosCoches.
    TypeEnsemble<uint32_t> aCocher = concernes;
    for (uint32_t a : AArticles) {
      if (!FTable->Xi()->AFils(a) || !PropageCoche(a)) continue;
      for (uint32_t d : Descendants(a))
        if (VisibiliteArticle(d)) aCocher.Add(d);
      if (EstCumulAvecCoche(a))
        aCocher.Remove(a);
      else
        groupes.Add(a);
    }
    // Articles already pending were put in the result above; removing them here avoids reporting
    // them twice.
    aCocher = aCocher - FNumerosCoches;
    FNumerosDecoches.Remove(aCocher);
    // Selectability is asked again for each article, after the preceding ones have been added.
    // Where the answer depends on the checks already made, the sort order decides which articles
    // get in.
    for (uint32_t a : OrdonnerParTri(aCocher)) {
      if (!SelectionnableContenuArticle(AListe, a, -1) || !ConcerneParCocheGeneraleArticle(a)) continue;
      if (!groupes.Contains(a)) FNumerosCoches.Add(a);
      resultat.push_back(a);
      ApresChangementCocheContenu(AListe);
    }
    AArticles = std::move(resultat);
    return true;
  }
  // Back to the initial states: the list refills from the content.
  FNumerosCoches.Remove(concernes);
  FNumerosDecoches.Remove(concernes);
  // The saved references are emptied as well, otherwise a fill that restores from them would bring
  // the abandoned checks back.
  FRefsCochees.clear();
  FRefsDecochees.clear();
  if (IServicesListeSelec* services = ServicesListe(AListe)) services->RemplirDeNouveau(true);
  return false;
}

// ---------------------------------------------------------------------------
// The pending sets and the list's sets

void TContenuSelecAff_::SynchroniserNumeros(TListeSelec* AListe, bool AAjout, bool AParCoches,
                                            TypeEnsemble<uint32_t>& AEnsemble, const TypeEnsemble<uint32_t>& ANumeros) {
  TypeEnsemble<uint32_t> numeros = ANumeros;
  const bool avecCheck = AvecCheck(AListe);
  // The loop runs over a copy of the items because the set is modified inside it.
  for (uint32_t x : AEnsemble.Items()) {
    if (!ArticleExiste(x)) {
      AEnsemble.Remove(x);
      continue;
    }
    const uint32_t un[] = {x};
    TypeEnsemble<uint32_t> memeRef(std::span<const uint32_t>(NumerosDeMemeRef(un)));
    memeRef.Add(x);
    // For example, articles 4 and 9 share a reference and the list now gives only 4: 9 is missing,
    // so 4 is withdrawn as well. While rows are being added, this is not done, and the missing
    // article is completed below instead.
    if (!avecCheck && !AAjout) {
      // One row of a reference left the grid selection: the reference leaves it whole.
      bool manque = false;
      for (uint32_t m : memeRef) manque = manque || !numeros.Contains(m);
      if (manque) numeros.Remove(memeRef);
    }
    // Pending articles the list cannot show are kept after a change of its boxes.
    if ((x != 0 && FTable->CalculerVisibilite(x)) || !AParCoches) AEnsemble.Remove(memeRef);
  }
  TypeEnsemble<uint32_t> existants;
  for (uint32_t n : numeros)
    if (ArticleExiste(n)) existants.Add(n);
  // Each article brings in the others of its reference, with or without a row, so a reference
  // enters the set whole.
  const std::vector<uint32_t> liste = existants.Items();
  for (uint32_t m : NumerosDeMemeRef(liste)) AEnsemble.Add(m);
  AEnsemble.Add(existants);
}

// Turns the list's rows into articles, merges them into the pending sets, and hands back rows
// computed from the result. The rows returned can be more numerous than those received, because a
// reference brings in its other rows.
bool TContenuSelecAff_::AjusterCoches(TListeSelec* AListe, bool AAjout, bool AParCoches,
                                      std::vector<int32_t>& ACocheesUtilisateur,
                                      std::vector<int32_t>& ADecocheesUtilisateur) {
  OublierNonSelectionnables();
  TypeEnsemble<uint32_t> cochees = FTable->LignesEnNumeros(ACocheesUtilisateur);
  TypeEnsemble<uint32_t> decochees = FTable->LignesEnNumeros(ADecocheesUtilisateur);
  // Rows without an article convert to 0, which must not enter the pending sets.
  cochees.Remove(0u);
  decochees.Remove(0u);
  SynchroniserNumeros(AListe, AAjout, AParCoches, FNumerosCoches, cochees);
  SynchroniserNumeros(AListe, AAjout, AParCoches, FNumerosDecoches, decochees);
  // An article never stands in both sets: the latest check wins.
  FNumerosDecoches.Remove(cochees);
  FNumerosCoches.Remove(decochees);
  ApresAjustementCoches(AListe);
  // Measured after ApresAjustementCoches, so that a change it makes to the sets is counted. In a
  // list without boxes, one selected row whose reference has two articles gives 2 against 1, and
  // the answer is True.
  const bool change = !AvecCheck(AListe) &&
                      (FNumerosCoches.Count() != cochees.Count() || FNumerosDecoches.Count() != decochees.Count());
  // The list repaints every row after an adjustment: a change of the filter's refusals shows then.
  OublierNonSelectionnables();
  // Saved once the sets are final, since a later fill may have nothing but these references to
  // rebuild them from.
  SauverRefs();
  ACocheesUtilisateur = LignesDe(FNumerosCoches);
  ADecocheesUtilisateur = LignesDe(FNumerosDecoches);
  return change;
}

// Articles of the same reference merge into one entry, and those no longer in the table are
// dropped.
std::vector<uint32_t> TContenuSelecAff_::NumerosEnRefs(const TypeEnsemble<uint32_t>& ANumeros) {
  TypeEnsemble<uint32_t> refs;
  for (uint32_t n : ANumeros)
    if (ArticleExiste(n)) refs.Add(NumeroRefArticle(n));
  return refs.Items();
}

TypeEnsemble<uint32_t> TContenuSelecAff_::RefsEnNumeros(std::span<const uint32_t> ARefs) {
  // A zero reference designates nothing: it finds no article.
  TypeEnsemble<uint32_t> refs(ARefs);
  // Zero has to go before the search, because articles without a reference would otherwise match
  // it. One reference can give back several articles; derived groups are passed over, as they hold
  // no check of their own.
  refs.Remove(0u);
  TypeEnsemble<uint32_t> numeros;
  if (refs.IsEmpty()) return numeros;
  for (uint32_t n : FTable->Xi()->GetNumeros())
    if (refs.Contains(NumeroRefArticle(n)) && !EstCumulAvecCoche(n)) numeros.Add(n);
  return numeros;
}

void TContenuSelecAff_::SauverRefs() {
  FRefsCochees = NumerosEnRefs(FNumerosCoches);
  FRefsDecochees = NumerosEnRefs(FNumerosDecoches);
}

// If a reference was saved on both sides, the check wins over the uncheck.
void TContenuSelecAff_::RestaurerCoches() {
  FNumerosDecoches = RefsEnNumeros(FRefsDecochees);
  FNumerosCoches = RefsEnNumeros(FRefsCochees);
  FNumerosDecoches.Remove(FNumerosCoches);
}

void TContenuSelecAff_::InitialiserCoches() {
  FNumerosCoches.Clear();
  FNumerosDecoches.Clear();
}

// Replaces the whole selection. With boxes it is stored against the content's states: if the
// content checks 3 and 5 and the caller wants 5 and 7, then 5 and 7 become pending checks and 3 a
// pending uncheck. Articles that the filter refuses are removed from the request first.
void TContenuSelecAff_::SetNumerosCoches(TListeSelec* AListe, const std::vector<uint32_t>& ANumeros) {
  OublierNonSelectionnables();
  const TypeEnsemble<uint32_t> voulus =
      TypeEnsemble<uint32_t>(std::span<const uint32_t>(ANumeros)) - NonSelectionnables();
  InitialiserCoches();
  if (AvecCheck(AListe)) {
    for (uint32_t a : FTable->Xi()->GetNumeros()) {
      if (voulus.Contains(a)) {
        // A parent that passes its check down is not stored; the caller must name its descendants
        // for them to be checked.
        if (!FTable->Xi()->AFils(a) || !PropageCoche(a)) FNumerosCoches.Add(a);
      } else if (EtatCocheContenuArticle(AListe, a) != cEtatDecoche && !EstCumulAvecCoche(a)) {
        FNumerosDecoches.Add(a);
      }
    }
  } else {
    for (uint32_t a : voulus)
      if (ArticleExiste(a)) FNumerosCoches.Add(a);
  }
  SauverRefs();
  if (IServicesListeSelec* services = ServicesListe(AListe)) services->FixerLignesCochees(LignesDe(FNumerosCoches));
}

// ---------------------------------------------------------------------------
// The fill

bool TContenuSelecAff_::Remplir(TListeSelec* AListe, std::vector<int32_t>& ACocheesUtilisateur,
                                std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes,
                                bool AConserverSelection) {
  // The table is filled first, because the restoring, the counts and the row conversions below all
  // read its articles.
  RemplirTable(AListe, AConserverSelection);
  // Dropping the selection also empties the saved references, so the restore that may follow
  // yields empty sets.
  if (!AConserverSelection) {
    InitialiserCoches();
    FRefsCochees.clear();
    FRefsDecochees.clear();
  }
  // The article numbers held from before may no longer match the table, so the pending sets are
  // rebuilt by reference. Both flags are then lowered, and later fills keep the sets as they are.
  if (FResynchroniser || FTable->Xi()->FVidee) {
    RestaurerCoches();
    FResynchroniser = false;
    FTable->Xi()->FVidee = false;
  }
  FRefsVisibles.Clear();
  FNumerosCochesInitialement.Clear();
  OublierNonSelectionnables();
  IServicesListeSelec* services = ServicesListe(AListe);
  const int32_t tri1 = services ? services->ColonneTriListe(1) : -1;
  const int32_t tri2 = services ? services->ColonneTriListe(2) : -1;
  // One pass completes the sort data and gathers what the labels and the selection read later.
  // Groups and zero references do not enter the visible count, and a reference shown on several
  // rows enters it once.
  for (uint32_t n : FTable->Xi()->GetNumeros()) {
    CompleterPourTriArticle(n, tri1, tri2);
    const uint32_t ref = NumeroRefArticle(n);
    if (ref != 0 && !EstCumul(n) && VisibiliteArticle(n)) FRefsVisibles.Add(ref);
    if (!EstCumulAvecCoche(n) && GetEtatCocheArticle(AListe, n, true) != cEtatDecoche)
      FNumerosCochesInitialement.Add(n);
  }
  // Comes after the sort data has been completed and before the rows are computed, since row
  // numbers depend on the new order and visibility.
  FTable->MajVisibilitesEtTri();
  ViderNumerosSouhaitesVisibles();
  ANbLignes = FTable->Xi()->NombreLignes();
  ACocheesUtilisateur = LignesDe(FNumerosCoches);
  ADecocheesUtilisateur = LignesDe(FNumerosDecoches);
  return false;
}

// ---------------------------------------------------------------------------
// Counts and the owner's reading

String TContenuSelecAff_::GetTexteNbRefsVisibles() { return EntierAvecSeparateurMilliers(FRefsVisibles.Count()); }

// Counts the initial checks that the user did not undo together with the pending checks. They are
// gathered in one set, so a number reached from both sides counts once.
String TContenuSelecAff_::GetTexteNbRefsCochees() {
  TypeEnsemble<uint32_t> refs;
  for (uint32_t n : FNumerosCochesInitialement - FNumerosDecoches) refs.Add(FTable->NumeroEnNumeroVrai(n));
  for (uint32_t n : FNumerosCoches) {
    if (!ArticleExiste(n) || EstCumulAvecCoche(n)) continue;
    if (const uint32_t ref = NumeroRefArticle(n); ref != 0) refs.Add(ref);
  }
  return EntierAvecSeparateurMilliers(refs.Count());
}

// Sorts by rank, then by article number when ranks are equal, which keeps the order stable from
// one call to the next. Articles missing from the table are dropped.
std::vector<uint32_t> TContenuSelecAff_::OrdonnerParTri(const TypeEnsemble<uint32_t>& ANumeros) {
  std::vector<std::pair<int32_t, uint32_t>> rangs;
  // Every article of the table has its place in the order: a lone article's rank is 0 (a single
  // article is not ranked), and it is chosen all the same.
  for (uint32_t n : ANumeros)
    if (ArticleExiste(n)) rangs.emplace_back(FTable->Xi()->RangTri(n), n);
  std::sort(rangs.begin(), rangs.end());
  std::vector<uint32_t> numeros;
  numeros.reserve(rangs.size());
  for (const auto& r : rangs) numeros.push_back(r.second);
  return numeros;
}

// The effective choice is the initial and pending checks less the pending unchecks. With 1 and 2
// checked initially, 5 checked and 2 unchecked by the user, the references of 1 and 5 are
// returned.
std::vector<uint32_t> TContenuSelecAff_::GetNumerosRefSelectionnes() {
  TypeEnsemble<uint32_t> refs;
  // A zero reference designates nothing (a section row, a row without a thing behind it): it is never chosen.
  for (uint32_t n : OrdonnerParTri((FNumerosCoches + FNumerosCochesInitialement) - FNumerosDecoches))
    if (const uint32_t ref = NumeroRefArticle(n); ref != 0) refs.Add(ref);
  return refs.Items();
}

// Gives the first chosen article's reference in sort order, passing over zero references. The
// answer 0 means that nothing usable is chosen.
uint32_t TContenuSelecAff_::GetNumeroRefSelectionne() {
  for (uint32_t n : OrdonnerParTri((FNumerosCoches + FNumerosCochesInitialement) - FNumerosDecoches))
    if (const uint32_t ref = NumeroRefArticle(n); ref != 0) return ref;
  return 0;
}
