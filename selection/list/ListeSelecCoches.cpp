// The selection list's check model: what the user checked (A) and unchecked
// (B) over the content's own states, every way these sets change (clicks on
// the boxes and on the general box, Shift ranges, linked and incompatible
// rows, the owner's calls), the follow-up that tells the content and the
// owner, and the validation (the content's Valider, the double click).
#include <algorithm>

#include "foundation/texts/Numerotations.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/core/WinApi.h"
#include "platform/system/Ticks.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "selection/vocabulary/OptionsListeSelec.h"

namespace {

std::vector<int32_t> CochesEnVecteur(const TypeEnsemble<int32_t>& AEnsemble) {
  std::vector<int32_t> r;
  r.reserve(static_cast<size_t>(AEnsemble.Count()));
  for (int32_t i = 0; i < AEnsemble.Count(); ++i) r.push_back(AEnsemble[i]);
  return r;
}

TypeEnsemble<int32_t> CochesEnEnsemble(const std::vector<int32_t>& ALignes) {
  return TypeEnsemble<int32_t>(std::span<const int32_t>(ALignes));
}

bool ToucheEnfoncee(uint16_t ATouche) { return forms::GetKeyState(ATouche) < 0; }

// Sets a flag for the time of a block, exceptions included.
class TGardeDrapeauCoches {
 public:
  explicit TGardeDrapeauCoches(bool& ADrapeau) : FDrapeau(ADrapeau), FAvant(ADrapeau) { FDrapeau = true; }
  ~TGardeDrapeauCoches() { FDrapeau = FAvant; }
  TGardeDrapeauCoches(const TGardeDrapeauCoches&) = delete;
  TGardeDrapeauCoches& operator=(const TGardeDrapeauCoches&) = delete;

 private:
  bool& FDrapeau;
  bool FAvant;
};

}  // namespace

void TListeSelec::BrancherSourisCoches() {
  FListeChoix->OnMouseDown = forms::TMouseEvent(this, &TListeSelec::ListeChoixMouseDown);
  FListeChoix->OnDblClick = TNotifyEvent(this, &TListeSelec::ListeChoixDblClick);
  FListeChoix->SurRequeteSelection = TRequeteEvent(this, &TListeSelec::ListeChoixRequeteSelection);
  FListeChoix->SurSelection = TNotifyListeEvent(this, &TListeSelec::ListeChoixSurSelection);
  FListeChoix->SurAfficherInfos = TNotifyListeEvent(this, &TListeSelec::ListeChoixSurAfficherInfos);
}

// ---- Reading the checks

bool TListeSelec::EstLigneCochee(int32_t ALigne) {
  if (FLignesCocheesUtilisateur.Contains(ALigne)) return true;
  return FOptions.Contains(cSelecAvecCheck) && FContenu && !FLignesDecocheesUtilisateur.Contains(ALigne) &&
         FContenu->GetEtatCoche(this, ALigne) == cEtatCoche;
}

String TListeSelec::GetLibelleSelectionAvecCheck() {
  int32_t n = 0;
  for (int32_t ligne = 0; ligne < FNbLignes; ++ligne) {
    if (FLignesCocheesUtilisateur.Contains(ligne))
      ++n;
    else if (FContenu && !FLignesDecocheesUtilisateur.Contains(ligne) &&
             cEtatsCocheCoches.Contains(FContenu->GetEtatCoche(this, ligne)))
      ++n;
  }
  return IntToStr(n);
}

std::vector<int32_t> TListeSelec::GetLignesAvecCoche() {
  std::vector<int32_t> lignes;
  if (FContenu)
    for (int32_t ligne = 0; ligne < FNbLignes; ++ligne)
      if (FContenu->AvecCoche(ligne)) lignes.push_back(ligne);
  return lignes;
}

std::vector<int32_t> TListeSelec::GetLignesDEtatsCoches(TypeEtatsCoche AEtats) {
  std::vector<int32_t> lignes;
  if (FContenu)
    for (int32_t ligne = 0; ligne < FNbLignes; ++ligne)
      if (FContenu->AvecCoche(ligne) && AEtats.Contains(GetEtatCocheCourant(ligne))) lignes.push_back(ligne);
  return lignes;
}

std::vector<int32_t> TListeSelec::FiltrerLignesVisibles(const std::vector<int32_t>& ALignes) {
  if (!RechercheVisible()) return ALignes;
  std::vector<int32_t> lignes;
  for (int32_t ligne : ALignes)
    if (LigneVisibleRecherche(ligne)) lignes.push_back(ligne);
  return lignes;
}

void TListeSelec::CocherLignesSelectionnables() { SetLignesCochees(GetLignesSelectionnables()); }

bool TListeSelec::EstSelectionUnique() const {
  return !FOptions.Contains(cSelecAvecCheck) && !FOptions.Contains(cSelecAvecMultiSelection);
}

// ---- Changing the checks

void TListeSelec::CocherLigne(int32_t ALigne, int32_t AMode) {
  if (!FContenu || !FContenu->EstCocheModifiable(ALigne)) return;
  const std::vector<int32_t> liees = FContenu->GetLignesLiees(ALigne);
  const TypeEtatCoche etat = FContenu->GetEtatCoche(this, ALigne);
  const bool incompatibles = AMode != 1 && FOptions.Contains(cSelecAvecCheck);
  bool cochee = false;
  if (FLignesCocheesUtilisateur.Contains(ALigne)) {
    for (int32_t l : liees) {
      FLignesCocheesUtilisateur.Remove(l);
      if (etat != cEtatDecoche) FLignesDecocheesUtilisateur.Add(l);
    }
  } else if (FLignesDecocheesUtilisateur.Contains(ALigne)) {
    for (int32_t l : liees) FLignesDecocheesUtilisateur.Remove(l);
    if (incompatibles) DecocherIncompatibles(ALigne);
    cochee = true;
  } else {
    switch (etat) {
      case cEtatDecoche:
      case cEtatMixte:
        for (int32_t l : liees) {
          FLignesCocheesUtilisateur.Add(l);
          if (incompatibles) DecocherIncompatibles(l);
        }
        cochee = true;
        break;
      case cEtatCoche:
        for (int32_t l : liees) FLignesDecocheesUtilisateur.Add(l);
        break;
      default:
        // A pseudo-state is the content's to change.
        break;
    }
  }
  if (AMode == 0)
    for (size_t i = 0; i < liees.size(); ++i) ApresChangementCoche(cochee);
}

void TListeSelec::DecocherIncompatibles(int32_t ALigne) {
  if (!FContenu) return;
  for (int32_t c : GetLignesDEtatsCoches(cEtatsCocheCoches)) {
    if (c == ALigne || FContenu->SontCompatibles(this, c, ALigne)) continue;
    FContenu->SurDecochageAutomatique(this, c);
    SetEtatCoche(c, 0, 2, false);
  }
}

void TListeSelec::SetEtatCoche(int32_t ALigne, int32_t AEtat, int32_t AModeRafraichissement,
                               bool ADecocherIncompatibles) {
  if (!FContenu) return;
  const TypeEtatCoche etat = FContenu->GetEtatCoche(this, ALigne);
  switch (AEtat) {
    case 0:
      FLignesCocheesUtilisateur.Remove(ALigne);
      if (etat == cEtatCoche || etat == cEtatMixte) FLignesDecocheesUtilisateur.Add(ALigne);
      break;
    case 1:
      FLignesDecocheesUtilisateur.Remove(ALigne);
      if (etat != cEtatCoche) FLignesCocheesUtilisateur.Add(ALigne);
      if (ADecocherIncompatibles) DecocherIncompatibles(ALigne);
      break;
    default:
      FLignesCocheesUtilisateur.Remove(ALigne);
      FLignesDecocheesUtilisateur.Remove(ALigne);
      if (ADecocherIncompatibles) DecocherIncompatibles(ALigne);
      break;
  }
  if (AModeRafraichissement != 2) ApresChangementCoche(AEtat == 1);
}

void TListeSelec::ApresChangementCoche(bool ANouvellementCochee) {
  if (AppliquerCoches(ANouvellementCochee, true))
    Actualiser(true);
  else
    FListeChoix->Invalidate();
  // The selection label is read again at the next painting of the grid.
  FListeChoix->MettreAJourEtatBoutons();
  // A check alone may change what the bin and the pencil act on (a pure check list's rows are its checks).
  MajBoutons();
}

void TListeSelec::SetLignesCochees(const std::vector<int32_t>& ALignes) {
  if (!FContenu) return;
  const TypeEnsemble<int32_t> voulues = CochesEnEnsemble(ALignes);
  const TypeEnsemble<int32_t> courantes = CochesEnEnsemble(GetLignesCocheesCourantes());
  TypeEnsemble<int32_t> faites;
  const bool avecCheck = FOptions.Contains(cSelecAvecCheck);
  for (int32_t i = 0; i < FNbLignes; ++i) {
    if (voulues.Contains(i) == courantes.Contains(i) || faites.Contains(i)) continue;
    if (avecCheck) {
      bool accepter = FContenu->EstSelectionnable(this, i, -1);
      if (accepter) FContenu->AutoriserSelection(this, i, -1, accepter);
      if (!accepter) continue;
    }
    // A linked row toggled before may already stand as wanted.
    if (EstLigneCochee(i) != voulues.Contains(i)) CocherLigne(i, 1);
    for (int32_t l : FContenu->GetLignesLiees(i)) faites.Add(l);
  }
  // The owner hears of it even when nothing changed.
  AppliquerCoches(true, true);
  if (avecCheck && FListeChoix->LibelleSelection().Visible() && !FListeChoix->LibelleSelection().Automatique())
    FListeChoix->LibelleSelection().SetCaption(EntierAvecSeparateurMilliers(FLignesCocheesUtilisateur.Count()));
  FListeChoix->Invalidate();
}

bool TListeSelec::AppliquerCoches(bool AAjout, bool AParCoches) {
  if (!FContenu) return false;
  std::vector<int32_t> cochees = CochesEnVecteur(FLignesCocheesUtilisateur);
  std::vector<int32_t> decochees = CochesEnVecteur(FLignesDecocheesUtilisateur);
  bool change = FContenu->AjusterCoches(this, AAjout, AParCoches, cochees, decochees);
  change = FContenu->CompleterCoches(this, cochees, decochees) || change;
  if (change) {
    FLignesCocheesUtilisateur = CochesEnEnsemble(cochees);
    FLignesDecocheesUtilisateur = CochesEnEnsemble(decochees);
  }
  // Without check boxes the grid selects exactly the checked rows (unless cells are selected).
  if (!FOptions.Contains(cSelecAvecCheck) &&
      !(FListeChoix->Options().Contains(goCellSelect) && !FCellulesSelectionnees.empty())) {
    const std::vector<int32_t> lignes = GetLignesCocheesCourantes();
    TGardeDrapeauCoches garde(FSelectionParPlage);
    ViderSelectionGrille();
    for (int32_t ligne : lignes) FGrille->SelectionnerLigne(ligne + 1);
  }
  if (FContainer && !FOptions.Contains(cSelecEditionPure)) FContainer->SurChangementSelection(this);
  FListeChoix->MettreAJourEtatBoutons();
  FListeChoix->Invalidate();
  return change;
}

void TListeSelec::RemplacerCoches(const std::vector<int32_t>& ACochees, const std::vector<int32_t>& ADecochees) {
  FLignesCocheesUtilisateur = CochesEnEnsemble(ACochees);
  FLignesDecocheesUtilisateur = CochesEnEnsemble(ADecochees);
  // A row never stands in both sets.
  for (int32_t i = 0; i < FLignesCocheesUtilisateur.Count(); ++i)
    FLignesDecocheesUtilisateur.Remove(FLignesCocheesUtilisateur[i]);
  AppliquerCoches(true, true);
}

void TListeSelec::ViderSelectionGrille() {
  TGardeDrapeauCoches garde(FSelectionParPlage);
  FListeChoix->ViderSelection();
}

void TListeSelec::SelectionnerPlage(const std::vector<int32_t>& ALignes) {
  {
    TGardeDrapeauCoches garde(FSelectionParPlage);
    // The rows join the grid's selection in one change: selecting them one by one moved the cursor
    // to each in turn and left the list's own selected rows behind.
    TypeEnsemble<uint32_t> selection = FGrille->EnsembleSelection();
    for (int32_t ligne : ALignes)
      if (ligne >= 0 && ligne < FNbLignes &&
          FGrille->EstSurlignable(TListCoord{FGrille->FixedCols(), LigneContenuVersLigneListe(ligne)}, false))
        selection.Add(static_cast<uint32_t>(ligne + 1));
    FGrille->DefinirSelection(selection);
  }
  // Without check boxes the list's selected rows are the grid's, as after a click.
  if (!FOptions.Contains(cSelecAvecCheck)) {
    FLignesCocheesUtilisateur.Clear();
    const TypeEnsemble<uint32_t>& grille = FGrille->EnsembleSelection();
    for (int32_t i = 0; i < grille.Count(); ++i) {
      const int32_t numero = static_cast<int32_t>(grille[i]);
      if (numero >= 1 && numero <= FNbLignes) FLignesCocheesUtilisateur.Add(numero - 1);
    }
  }
  FListeChoix->MettreAJourEtatBoutons();
  FListeChoix->Invalidate();
  if (FContainer) FContainer->SurChangementSelection(this);
}

// ---- Validation

bool TListeSelec::EstValidable() {
  bool v = true;
  if (FOptions.Contains(cSelecSelectionVideNonValidable)) v = ExisteLigneCochee();
  if (!v) return false;
  if (FOptions.Contains(cSelecLectureSeule)) return false;
  if (FOptions.Contains(cSelecToujoursValidable)) return true;
  return FContenu && FContenu->EstValidable(this, CochesEnVecteur(FLignesCocheesUtilisateur),
                                            CochesEnVecteur(FLignesDecocheesUtilisateur));
}

void TListeSelec::Valider(bool /*AParametre*/) {
  TypeEtatValidation etat = cValidationOk;
  try {
    if (FContenu && !FContenu->Valider(this, CochesEnVecteur(FLignesCocheesUtilisateur),
                                       CochesEnVecteur(FLignesDecocheesUtilisateur))) {
      std::vector<int32_t> cochees = CochesEnVecteur(FLignesCocheesUtilisateur);
      std::vector<int32_t> decochees = CochesEnVecteur(FLignesDecocheesUtilisateur);
      int32_t nombre = FNbLignes;
      if (FContenu->Remplir(this, cochees, decochees, nombre, false)) {
        etat = cValidationAbort;
      } else {
        etat = cValidationDebut;
        FLignesCocheesUtilisateur = CochesEnEnsemble(cochees);
        FLignesDecocheesUtilisateur = CochesEnEnsemble(decochees);
        FNbLignes = nombre;
        Rafraichir();
      }
    }
  } catch (...) {
    // A content that raised has validated nothing: the owner hears a failure, never cValidationOk,
    // and the user sees why.
    etat = cValidationAbort;
    if (forms::Application()) forms::Application()->HandleCurrentException();
  }
  if (FContainer && !FOptions.Contains(cSelecEditionPure)) FContainer->SurEtatValidation(this, etat);
}

// ---- The grid's mouse

bool TListeSelec::EstCelluleEditableDoubleClic(int32_t ALigne, int32_t AColonne) {
  if (!FOptions.Contains(cSelecEditableDoubleClic) || AColonne < 0 || !FContenu) return false;
  if (std::find(FColonnesEditables.begin(), FColonnesEditables.end(), AColonne) == FColonnesEditables.end())
    return false;
  return !FContenu->EstCelluleVerrouillee(this, AColonne, ALigne);
}

bool TListeSelec::CocherPlage(int32_t ALigne) {
  FPremiereCoche = false;
  TypeEtatCoche etat = GetEtatCocheCourant(FAncrePlage);
  // A mixed anchor takes the range's state too.
  const bool avecAncre = etat == cEtatMixte || etat == cEtatPseudoMixte;
  std::vector<int32_t> plage;
  const int32_t pas = ALigne >= FAncrePlage ? 1 : -1;
  for (int32_t l = FAncrePlage;; l += pas) {
    if (l != FAncrePlage || avecAncre) plage.push_back(l);
    if (l == ALigne) break;
  }
  if (etat == cEtatMixte || etat == cEtatPseudoCoche || etat == cEtatPseudoMixte) etat = cEtatCoche;
  FContenu->CocherLignes(this, etat, plage);
  AppliquerCoches(true, true);
  return true;
}

void TListeSelec::ClicGeneral() {
  if (FOptions.Contains(cSelecSansCocheGenerale)) return;
  std::vector<int32_t> lignes = GetLignesCocheesCourantes();
  if (FContenu->GetLignesCocheGenerale(this, FContenu->GetEtatCocheGenerale(this), lignes)) SetLignesCochees(lignes);
}

void TListeSelec::ListeChoixMouseDown(TObject* /*ASender*/, forms::TMouseButton AButton, forms::TShiftState AShift,
                                      int X, int Y) {
  if (!FContenu || !FMisEnPlace) return;
  const TListCoord cellule = FGrille->MouseCoord(X, Y);
  if (cellule.X < 0 || cellule.Y < 0) return;
  FCelluleDernierClic = cellule;
  const int32_t ligne = cellule.Y - FGrille->FixedRows();
  const int32_t colonne = ColonneContenuDeColonneListe(cellule.X);
  const bool donnees = ligne >= 0 && ligne < FNbLignes;
  const bool titre = EstLigneTitre(ligne);
  const bool shift = AShift.Contains(forms::ssShift);
  const forms::TPoint point{X, Y};
  // 1. The owner's right click.
  if (AButton == forms::mbRight && (donnees || EstLigneCreation(ligne)) && SurClicDroit) {
    SurClicDroit(this, ligne, colonne);
    return;
  }
  // 2. The range anchor: a plain click, or a Shift click that finds none.
  const bool ancreAvant = FAncrePlage >= 0 && FAncrePlage < FNbLignes;
  if (!shift || (!ancreAvant && donnees)) FAncrePlage = ligne;
  // 3. The content hears of the press; its title rows count from -1, the last.
  const int32_t ligneTitre = ligne + (FOptions.Contains(cSelecAvecLigneNouveau) ? 1 : 0);
  if (titre)
    FContenu->SurClicTitre(this, ligneTitre, colonne, point);
  else if (donnees)
    FContenu->SurClicCellule(this, ligne, colonne, AShift, point);
  // 4.
  if (!FOptions.Contains(cSelecSansColorierSelection) && !FOptions.Contains(cSelecAvecCheck)) return;
  if (!FOptions.Contains(cSelecAvecCheck)) {
    if (donnees) {
      bool accepter = true;
      FContenu->AutoriserSelection(this, ligne, colonne, accepter);
    }
    return;
  }
  // 5. The checks: the left button, off the creation row.
  const bool surCoches = EstListeCochesPure(FOptions) || colonne == -1;
  if (AButton != forms::mbLeft || EstLigneCreation(ligne) || (!donnees && !titre)) {
    FTickDebutEdition = 0;
    FPremiereCoche = false;
    return;
  }
  const uint64_t maintenant = GetTickCount64();
  const bool editable = donnees && EstCelluleEditableDoubleClic(ligne, colonne);
  if (AShift.Contains(forms::ssDouble) && donnees) {
    // The second press of a double click: it validates the row just checked on an empty choice.
    if (editable)
      EditerCelluleAuClic(ligne, colonne);
    else if (FTickDebutEdition != 0 && FPremiereCoche && FLignesCocheesUtilisateur.Count() == 1 &&
        FLignesDecocheesUtilisateur.IsEmpty() && maintenant - FTickDebutEdition <= forms::GetDoubleClickTime() &&
        EstValidable())
      Valider(false);
    FTickDebutEdition = 0;
    return;
  }
  // A click in the cells of a group row does not toggle it.
  if (donnees && colonne != -1 && FContenu->EstLigneCumul(this, ligne)) return;
  if (!surCoches) {
    FTickDebutEdition = 0;
    FPremiereCoche = false;
    return;
  }
  if (shift && titre) return;
  if (shift && donnees && !editable && ancreAvant) {
    CocherPlage(ligne);
    return;
  }
  const int32_t rang = titre ? ligneTitre : ligne;
  const TypeEtatCoche avant = donnees ? GetEtatCocheCourant(ligne) : cEtatDecoche;
  bool accepter = FContenu->EstSelectionnable(this, rang, colonne);
  if (accepter) FContenu->AutoriserSelection(this, rang, colonne, accepter);
  if (accepter) {
    if (titre) {
      // The last title row above the check column is the general check box.
      if (colonne == -1 && rang == -1) ClicGeneral();
      return;
    }
    FTickDebutEdition = maintenant;
    if (!editable) {
      FPremiereCoche = FLignesCocheesUtilisateur.IsEmpty() && FLignesDecocheesUtilisateur.IsEmpty() &&
                       !FOptions.Contains(cSelecEditionPure);
      CocherLigne(ligne, 0);
    }
    if (colonne >= 0 &&
        std::find(FColonnesSimpleClic.begin(), FColonnesSimpleClic.end(), colonne) != FColonnesSimpleClic.end()) {
      EditerCelluleAuClic(ligne, colonne);
      FTickDebutEdition = 0;
    }
  } else if (donnees && avant == cEtatDecoche) {
    // A refused click whose content checked the row on its own still clears what conflicts with it.
    const TypeEtatCoche apres = GetEtatCocheCourant(ligne);
    if (apres == cEtatPseudoCoche || apres == cEtatPseudoMixte) DecocherIncompatibles(ligne);
  }
}

void TListeSelec::ListeChoixDblClick(TObject* /*ASender*/) {
  // The double click reaches the grid before its second press: in a check list that press decides
  // with the pending tick, which must survive until then.
  if (FOptions.Contains(cSelecAvecCheck)) return;
  if (FTickDebutEdition != 0) {
    FTickDebutEdition = 0;
    return;
  }
  if (!FContenu || !FMisEnPlace) return;
  const int32_t ligne = FCelluleDernierClic.Y - FGrille->FixedRows();
  const int32_t colonne = FCelluleDernierClic.X >= 0 ? ColonneContenuDeColonneListe(FCelluleDernierClic.X) : -1;
  if (ligne < 0 || ligne >= FNbLignes) return;
  if (!FLignesCocheesUtilisateur.Contains(ligne) || FLignesDecocheesUtilisateur.Contains(ligne)) return;
  if (!FDoubleClicValide || ToucheEnfoncee(forms::VK_SHIFT) || ToucheEnfoncee(forms::VK_CONTROL)) return;
  if (EstCelluleEditableDoubleClic(ligne, colonne)) return;
  if (EstValidable()) Valider(false);
}

// ---- The grid's selection and labels

bool TListeSelec::ListeChoixRequeteSelection(TObject* /*ASender*/, const TListCoord& ACellule) {
  if (FSelectionParPlage || !FContenu || FOptions.Contains(cSelecSansColorierSelection)) return true;
  FLigneCurseur = ACellule.Y - FGrille->FixedRows();
  FColonneCurseur = ACellule.X - (AvecColonneCoche() ? 1 : 0);
  if (FColonneCurseur < 0 || FColonneCurseur >= GetNbColonnesAffichees()) return true;
  const int32_t colonne = ColonneContenuDeColonneListe(ACellule.X);
  bool accepter = FContenu->EstSelectionnable(this, FLigneCurseur, colonne);
  // A Shift range of a multi-selection list is the grid's: its rows are not asked one by one.
  const bool plage = ToucheEnfoncee(forms::VK_SHIFT) && FOptions.Contains(cSelecAvecMultiSelection) &&
                     !FOptions.Contains(cSelecAvecCheck);
  if (accepter && !plage) FContenu->AutoriserSelection(this, FLigneCurseur, colonne, accepter);
  return accepter;
}

void TListeSelec::ListeChoixSurSelection(TObject* /*ASender*/) {
  if (!FContenu || FDansSurSelection || FSelectionParPlage) return;
  {
    TGardeDrapeauCoches garde(FDansSurSelection);
    SurSelectionGrille();
  }
  // The bin and the pencil follow the new selection.
  MajBoutons();
}

void TListeSelec::SurSelectionGrille() {
  FContenu->SurSelection(this);
  if (FOptions.Contains(cSelecSansColorierSelection)) {
    if (!FGrille->EnsembleSelection().IsEmpty() || !FGrille->CellulesSelectionnees().empty()) ViderSelectionGrille();
    return;
  }
  if (AvecCurseurSelection()) {
    FListeChoix->MettreAJourEtatBoutons();
    if (FContainer) FContainer->SurChangementSelection(this);
    return;
  }
  const bool cellules = FListeChoix->Options().Contains(goCellSelect);
  if (cellules) {
    FCellulesSelectionnees.clear();
    for (const TListCoord& c : FGrille->CellulesSelectionnees())
      FCellulesSelectionnees.push_back(CoordListeVersCoordContenu(c));
  }
  const TypeEnsemble<int32_t> avant = FLignesCocheesUtilisateur;
  FLignesCocheesUtilisateur.Clear();
  FLignesDecocheesUtilisateur.Clear();
  if (!(cellules && !FCellulesSelectionnees.empty())) {
    const TypeEnsemble<uint32_t>& selection = FGrille->EnsembleSelection();
    for (int32_t i = 0; i < selection.Count(); ++i) {
      const int32_t numero = static_cast<int32_t>(selection[i]);
      if (numero >= 1 && numero <= FNbLignes) FLignesCocheesUtilisateur.Add(numero - 1);
    }
  }
  const bool ajout = FLignesCocheesUtilisateur.Count() == 1 ? !avant.Contains(FLignesCocheesUtilisateur[0])
                                                            : FLignesCocheesUtilisateur.Count() >= avant.Count();
  // The content may change the sets (a group row brings its rows): the list shows them again.
  if (AppliquerCoches(ajout, false)) Actualiser(true);
}

void TListeSelec::ListeChoixSurAfficherInfos(TObject* /*ASender*/) {
  TInfosLibelle& extraction = FListeChoix->LibelleExtraction();
  TInfosLibelle& selection = FListeChoix->LibelleSelection();
  if (extraction.Visible() && extraction.Automatique() && FContenu && FContenu->FournisseurLibelleExtraction) {
    TFournisseurLibelleSelec fournisseur = FContenu->FournisseurLibelleExtraction;
    FournisseurLibelleExtraction = [fournisseur]() { return fournisseur(); };
    extraction.SetAutomatique(false);
  }
  if (selection.Visible() && selection.Automatique()) {
    if (FContenu && FContenu->FournisseurLibelleSelection) {
      TFournisseurLibelleSelec fournisseur = FContenu->FournisseurLibelleSelection;
      FournisseurLibelleSelection = [fournisseur]() { return fournisseur(); };
      selection.SetAutomatique(false);
    } else if (FOptions.Contains(cSelecAvecCheck)) {
      FournisseurLibelleSelection = [this]() { return GetLibelleSelectionAvecCheck(); };
      selection.SetAutomatique(false);
    }
  }
  if (FournisseurLibelleExtraction) extraction.SetCaption(FournisseurLibelleExtraction());
  if (FournisseurHintExtraction) extraction.SetHint(FournisseurHintExtraction());
  if (FournisseurZoneLibre) FListeChoix->ZoneLibre().SetCaption(FournisseurZoneLibre());
  if (FournisseurLibelleSelection) selection.SetCaption(FournisseurLibelleSelection());
  // Grey while nothing is checked; else the label's own selection colour.
  if (FOptions.Contains(cSelecAvecCheck))
    selection.SetFontColor(ExisteLigneCochee() ? TInfosLibelle::kCouleurNonDefinie : forms::clGray);
}
