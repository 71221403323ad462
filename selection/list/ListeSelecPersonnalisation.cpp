// The selection list's columns as the user shapes them: the column chooser of
// the key button, the column settings saved to and loaded from the list's
// store, the user's own moves and resizes of columns, and sorting by a click
// on a title. The list keeps its own column model (defined and displayed
// columns, widths, the hidden and temporarily shown sets); the grid's column
// order is read back into it after every change the grid made.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "grid/columns/ChoixColonnes.h"
#include "grid/columns/DrapeauxColonnes.h"
#include "grid/columns/PersistanceColonnes.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ColonnesDynamiquesSelec.h"
#include "selection/list/ListeSelec.h"
#include "selection/vocabulary/OptionsListeSelec.h"

namespace {

NV_RESOURCESTRING(SPersonnalisationListeSelec, u"Personnalisation de la liste");

// Below this width the last column is not left by a user's resize.
constexpr int32_t kLargeurMinDerniereColonne = 20;

bool ContientColonnePerso(const std::vector<int32_t>& AColonnes, int32_t AColonne) {
  return std::find(AColonnes.begin(), AColonnes.end(), AColonne) != AColonnes.end();
}

TypeEnsemble<int32_t> EnsembleDe(const std::vector<int32_t>& AColonnes) {
  return TypeEnsemble<int32_t>(std::span<const int32_t>(AColonnes.data(), AColonnes.size()));
}

}  // namespace

// ---- Column model setters

void TListeSelec::SetColonnesToujoursVisibles(const std::vector<int32_t>& AColonnes) {
  // The model keeps three of these lists as sets, since the code only asks whether a column
  // belongs to them. EnsembleDe builds a new set each time, so a call replaces the previous
  // columns instead of adding to them.
  FColonnesToujoursVisibles = EnsembleDe(AColonnes);
}

void TListeSelec::SetColonnesCachees(const std::vector<int32_t>& AColonnes) { FColonnesCachees = EnsembleDe(AColonnes); }

void TListeSelec::SetColonnesNonTriables(const std::vector<int32_t>& AColonnes) {
  FColonnesNonTriables = EnsembleDe(AColonnes);
}

// Kept as a vector, unlike the sets above: its size is handed to the chooser, and an empty one
// switches off everything to do with cumulated columns and levels.
void TListeSelec::SetColonnesCumulables(const std::vector<int32_t>& AColonnes) { FColonnesCumulables = AColonnes; }

void TListeSelec::AjouterUtilitaireColonnesDynamiques(IUtilitaireAffichageColonneDynamique* AUtilitaire) {
  // A null utility is ignored, so the loop over the sources in ChoisirColonnes meets none added
  // here. The first one added also makes that method ask for the dynamic chooser.
  if (AUtilitaire) FUtilitairesColonnesDynamiques.emplace_back(AUtilitaire);
}

// Two negative answers with different meanings: -1 is the check column, -2 a name the list does
// not define. ChoisirColonnes skips the first but looks the second up in the dynamic sources, so
// the two must stay distinct. Callers that only need a content column test for a negative value.
int32_t TListeSelec::ColonneDeNomConnue(const String& ANom) const {
  if (ANom == u"Check") return -1;
  for (int32_t colonne : FColonnesDefinies)
    if (NomColonne(colonne) == ANom) return colonne;
  return -2;
}

std::vector<int32_t> TListeSelec::ColonnesCumuleesAffichees() const {
  // The cumulated columns are the first displayed ones. The count is capped by what is displayed:
  // 3 cumuls with 2 displayed columns give both columns, and a negative count gives an empty
  // result.
  const int32_t n = std::min<int32_t>(FListeChoix->NombreCumulsListe(), GetNbColonnesAffichees());
  return std::vector<int32_t>(FColonnesAffichees.begin(), FColonnesAffichees.begin() + std::max(0, n));
}

// ---- Set-up of the user's column changes

void TListeSelec::BrancherEvenementsColonnes() {
  // Moves are wired only for a list with the key button. The width and column action handlers
  // below are wired for every list and do their own filtering.
  if (FAvecBoutonCle) {
    FListeChoix->SurAutoriserDeplacementColonne =
        TAutoriserMoveEvent(this, &TListeSelec::ListeChoixSurAutoriserDeplacementColonne);
    FListeChoix->OnColumnMoved = TMovedEvent(this, &TListeSelec::SurDeplacementColonne);
  }
  FListeChoix->SurAutoriserChangerTailleColonne =
      TAutoriserSizeEvent(this, &TListeSelec::ListeChoixAutoriserRedimensionnement);
  FListeChoix->OnColWidthsChanged = TNotifyListeEvent(this, &TListeSelec::ListeChoixLargeursChangees);
  FListeChoix->OnActionPersoColonne = TActionPersoColonneEvent(this, &TListeSelec::ListeChoixActionPersoColonne);
}

// ---- Column chooser

bool TListeSelec::ChoisirColonnes() {
  // False means that nothing was changed: no chooser factory, no content, no window, or a window
  // closed without OK. The column model is first touched after the modal result is known.
  if (!GInstanciateurFicheChoixColonne || !FContenu) return false;
  // 1. One descriptor per defined column, in definition order.
  const bool manuelles = FOptions.Contains(cSelecAvecColonnesManuelles);
  std::vector<String> nomsCumulables;
  for (int32_t colonne : FColonnesCumulables) nomsCumulables.push_back(NomColonne(colonne));
  std::vector<TypeDescriptifColonne> descriptifs;
  for (size_t i = 0; i < FColonnesDefinies.size(); ++i) {
    const int32_t colonne = FColonnesDefinies[i];
    const int32_t rang = static_cast<int32_t>(i);
    TypeOptionsAffichageTitre titre = TypeOptionsAffichageTitre::Create();
    FContenu->GetOptionsAffichageTitre(this, -1, colonne, titre);
    const String libelleLong =
        !titre.FTitreColBtnCle.empty() ? titre.FTitreColBtnCle : FContenu->GetTitreColonne(this, colonne, -1);
    TInfoColonneListeSelec* c = ColonneListe(colonne);
    // A column hidden by the list stays invisible in the grid even when the user asked for it. The
    // temporary set is therefore consulted too, or the chooser would present such a column as not
    // shown.
    const bool visible =
        (c && FGrille->EstColonneVisible(c->Numero)) || FColonnesTemporairementAffichees.Contains(colonne);
    TypeOptionsAffichageImageTitre optionsImage;
    forms::TGraphic* image = FContenu->GetImageTitre(this, colonne, -1, optionsImage);
    String court = FContenu->GetLibelleCourtColonne(this, colonne, -1);
    // The short label stays empty only when an image stands in for it; otherwise the long label
    // fills in, so a column without an image does not get a blank short label if it has a long
    // one.
    if (court.empty() && !image) court = libelleLong;
    // The negated test is true for every column when the manual option is off. With the option on
    // it is true only for the leading fixed columns: with 2 fixed columns, ranks 0 and 1 give true
    // and rank 2 onwards gives false.
    TypeDescriptifColonne d = TypeDescriptifColonne::Create(
        NomColonne(colonne), court, libelleLong, FContenu->GetHintTitre(this, colonne, -1), visible,
        FColonnesToujoursVisibles.Contains(colonne), !(manuelles && rang >= FNbColonnesFixes), rang, 0);
    d.Cachee = FColonnesCachees.Contains(colonne);
    d.Cumulable = std::find(nomsCumulables.begin(), nomsCumulables.end(), d.Nom) != nomsCumulables.end();
    d.InfoArdelFont = FContenu->GetCaractereTitre(this, colonne, -1);
    descriptifs.push_back(std::move(d));
  }
  // 2. The chooser, modal.
  forms::TCustomForm* proprietaire = GetParentForm();
  RefPtr<IFicheCPChoixColonne> fiche =
      FUtilitairesColonnesDynamiques.empty()
          ? GInstanciateurFicheChoixColonne->Instancier(proprietaire)
          : GInstanciateurFicheChoixColonne->CreerDynamique(proprietaire, FUtilitairesColonnesDynamiques);
  if (!fiche) return false;
  fiche->Initialiser(descriptifs, static_cast<int32_t>(FColonnesCumulables.size()),
                     LoadResString(SPersonnalisationListeSelec), FChoixAvecZeroCumul, FListeChoix->NombreCumulsListe(),
                     FChoixNombreCumulsMax, FDrapeauBoutonCle);
  if (fiche->ShowModal() != forms::mrOk) return false;
  // 3. The chosen columns; the levels follow the cumulated columns.
  const TListeColonnesChoisies choisies = fiche->GetColonnes();
  if (!FColonnesCumulables.empty()) {
    FListeChoix->SetNombreCumuls(fiche->GetNombreCumuls());
    // One level more than the cumulated columns, with a floor of two: 0 or 1 cumul gives 2 levels,
    // 3 cumuls give 4.
    FNbNiveaux = std::max(2, fiche->GetNombreCumuls() + 1);
  }
  // Released before the grid is rebuilt. The chosen columns are already in choisies and the number
  // of cumuls has been passed on, so nothing below needs the window.
  fiche = nullptr;
  // 4. The column model again from the chosen order, the grid's sorting kept quiet meanwhile.
  const TTrisChangesEvent rappelTri = std::exchange(FListeChoix->SurTrierColonnes, TTrisChangesEvent());
  // EndUpdate is called only when this BeginUpdate returned true, on the normal path and in the
  // handler alike, so that the calls stay paired.
  const bool ouvert = FListeChoix->BeginUpdate();
  int32_t debutTotaux = -1;
  std::vector<int32_t> anciennes = FColonnesDefinies;
  std::vector<int32_t> cumulees;
  try {
    std::vector<int32_t> definies, affichees;
    TypeEnsemble<int32_t> temporaires;
    // Read after SetNombreCumuls above, so that it reflects the number just chosen in the window.
    const int32_t nombreCumuls = FListeChoix->NombreCumulsListe();
    for (const auto& [nom, visible] : choisies) {
      int32_t colonne = ColonneDeNomConnue(nom);
      // The check column is not part of the chosen order; it gets its place when the grid order is
      // built. A name listed twice counts at its first position only.
      if (colonne == -1 || ContientColonnePerso(definies, colonne)) continue;
      if (colonne == -2) {
        // A name only a dynamic source knows: a new column of 50.
        bool connue = false;
        for (const RefPtr<IUtilitaireAffichageColonneDynamique>& u : FUtilitairesColonnesDynamiques) {
          RefPtr<IUtilitaireColonnesDynamiquesSelec> source;
          // The source writes the content column into colonne. It is accepted only if it is not
          // negative and the grid has no column for it yet, which prevents a second grid column
          // for the same content.
          if (Supports(u.get(), source) && source->ColonneContenuDeNom(nom, colonne) && colonne >= 0 &&
              !ColonneListe(colonne)) {
            connue = true;
            break;
          }
        }
        if (!connue) continue;
        // The name and both widths are recorded here because the column was not defined before.
        // Step 5 erases the same three entries when a column goes.
        FNomsColonnes[colonne] = nom;
        FLargeursDefinies[colonne] = 50;
        FLargeursCourantes[colonne] = 50;
        auto* c = new TInfoColonneListeSelec(this, nom, colonne, 50, u"", ContientColonnePerso(FColonnesEditables, colonne));
        const int32_t numero = FListeChoix->AjouterColonne(c);
        // A column hidden by the list is created invisible even if the user ticked it. The tick is
        // remembered in temporaires a few lines below.
        FGrille->SetColonneVisible(numero, visible && !FColonnesCachees.Contains(colonne));
      }
      definies.push_back(colonne);
      if (!visible) continue;
      // A ticked column hidden by the list is kept apart from the displayed ones: it has no rank
      // among them and cannot be a sort key, but SauverColonnes still stores it as shown.
      if (FColonnesCachees.Contains(colonne))
        temporaires.Add({colonne});
      else
        affichees.push_back(colonne);
      // Takes the first ticked columns up to the number of cumuls, including those only
      // temporarily shown. With 2 cumuls and the order A, B unticked, C, the result is A and C.
      if (static_cast<int32_t>(cumulees.size()) < nombreCumuls) cumulees.push_back(colonne);
      // The first ticked candidate in the new order wins, so reordering the columns can move the
      // start of the totals. It stays -1 when no candidate is ticked.
      if (debutTotaux < 0 && FColonnesDebutTotaux.Contains(colonne)) debutTotaux = colonne;
    }
    // 5. Columns the chooser no longer lists go everywhere.
    for (int32_t colonne : anciennes) {
      // A column dropped from the chosen list must leave the grid and every set, map and list of
      // the model, or a later lookup would still find it. A sort key resting on it is moved
      // afterwards by RetablirClesTri.
      if (ContientColonnePerso(definies, colonne)) continue;
      if (TInfoColonneListeSelec* c = ColonneListe(colonne)) FGrille->SupprimerColonne(c->Numero);
      FLargeursDefinies.erase(colonne);
      FLargeursCourantes.erase(colonne);
      FNomsColonnes.erase(colonne);
      FColonnesCachees.Remove(colonne);
      FColonnesToujoursVisibles.Remove(colonne);
      FColonnesNonTriables.Remove(colonne);
      FColonnesDebutTotaux.Remove(colonne);
      std::erase(FColonnesCumulables, colonne);
      std::erase(FColonnesEditables, colonne);
      std::erase(FColonnesLigneCreation, colonne);
      std::erase(FColonnesSimpleClic, colonne);
    }
    // The new model goes in before the grid order is computed, because the loops below read these
    // members and not the local lists.
    FColonnesDefinies = definies;
    FColonnesAffichees = affichees;
    FColonnesTemporairementAffichees = temporaires;
    // The grid order: the check column, then the columns not hidden in their new ranks, then the rest.
    std::vector<int32_t> numeros;
    std::vector<bool> visibles;
    // The two vectors run in parallel: each grid number needs its visibility flag at the same
    // index. The check column comes first and is always visible.
    if (TInfoColonneListeSelec* coche = ColonneListe(-1)) {
      numeros.push_back(coche->Numero);
      visibles.push_back(true);
    }
    for (int32_t colonne : FColonnesDefinies)
      if (!FColonnesCachees.Contains(colonne))
        if (TInfoColonneListeSelec* c = ColonneListe(colonne)) {
          numeros.push_back(c->Numero);
          visibles.push_back(ContientColonnePerso(FColonnesAffichees, colonne));
        }
    // Hidden columns are still passed, at the end and invisible, so that the order covers them
    // too. Those temporarily shown get false as well.
    for (int32_t colonne : FColonnesDefinies)
      if (FColonnesCachees.Contains(colonne))
        if (TInfoColonneListeSelec* c = ColonneListe(colonne)) {
          numeros.push_back(c->Numero);
          visibles.push_back(false);
        }
    FGrille->DefinirOrdreColonnes(numeros, visibles);
    for (int32_t colonne : FColonnesAffichees) {
      const int32_t c = ColonneContenuVersColonneListe(colonne);
      // Stored widths carry a sign: a negative one belongs to a column the user may not resize.
      // The grid receives the size alone, hence the absolute value here and in the other width
      // calls.
      if (c >= 0) FListeChoix->SetColWidths(c, std::abs(LargeurCourante(colonne)));
    }
  } catch (...) {
    if (ouvert) FListeChoix->EndUpdate();
    FListeChoix->SurTrierColonnes = rappelTri;
    throw;
  }
  // The update is closed while the sort handler is still detached, so a sort notice raised by
  // closing it does not reach the handler. The handler is put back only afterwards.
  if (ouvert) FListeChoix->EndUpdate();
  FListeChoix->SurTrierColonnes = rappelTri;
  // 6. The sort keys on the columns left.
  if (RetablirClesTri() && FContenu) FContenu->Trier(this, FColonneTri1, FColonneTri2);
  // 7. Fixed columns and the total rows' start.
  AppliquerTotauxEtFixes(debutTotaux);
  // 8. The owner hears of it, the settings are kept, the list is laid out again.
  if (SurColonnesCumulees) SurColonnesCumulees(this, cumulees);
  if (SurColonnesChangees) SurColonnesChangees(this);
  // Saved after the sort keys, fixed columns and totals have been settled, so that the store
  // receives the final state and not an intermediate one.
  SauverColonnes();
  Rafraichir();
  return true;
}

// Moves the sort keys onto columns still displayed and allowed, and returns true only if a key
// changed, which tells the caller to sort the content again. Without a first key, or with no
// column displayed, nothing is touched.
bool TListeSelec::RetablirClesTri() {
  if (FColonneTri1 < 0 || FColonnesAffichees.empty()) return false;
  const int32_t avant1 = FColonneTri1, avant2 = FColonneTri2;
  const int32_t n = GetNbColonnesAffichees();
  auto permise = [this](int32_t AColonne, int32_t AAutre) {
    // A key may not repeat the other key nor rest on a temporarily shown column. The remaining
    // rules are those of a click on a title, asked with the point 0,0 because there is no click
    // here.
    if (AColonne == AAutre || FColonnesTemporairementAffichees.Contains(AColonne)) return false;
    bool accepter = true;
    ListeChoixSurAutoriserTri(FListeChoix, 0, 0, NomColonne(AColonne), accepter);
    return accepter;
  };
  // Key 1: off the check column (or a column gone) to the first displayed, then on along the displayed.
  int32_t i = RangAffichage(FColonneTri1);
  // Example with columns 4, 7 and 9 displayed, key 2 on 7 and key 1 on a removed column: the
  // search starts at 4; if 4 may not be sorted, 7 is refused as the other key and 9 is taken. The
  // search only goes forward and stops at the last displayed column.
  if (i < 0) i = 0;
  FColonneTri1 = FColonnesAffichees[static_cast<size_t>(i)];
  while (!permise(FColonneTri1, FColonneTri2) && i + 1 < n) FColonneTri1 = FColonnesAffichees[static_cast<size_t>(++i)];
  // Key 2: off the check column (or a column gone) to the second displayed, then the first displayed
  // column it may sort on (none: no second key).
  if (FColonneTri2 >= 0) {
    // With a single displayed column this picks the same column as key 1. The test below then
    // refuses it, the search finds nothing else, and the second key becomes -1.
    if (!EstColonneAffichee(FColonneTri2)) FColonneTri2 = FColonnesAffichees[static_cast<size_t>(n > 1 ? 1 : 0)];
    if (!permise(FColonneTri2, FColonneTri1)) {
      FColonneTri2 = -1;
      for (int32_t colonne : FColonnesAffichees)
        if (permise(colonne, FColonneTri1)) {
          FColonneTri2 = colonne;
          break;
        }
    }
  }
  AppliquerColonnesTri();
  return FColonneTri1 != avant1 || FColonneTri2 != avant2;
}

void TListeSelec::AppliquerTotauxEtFixes(int32_t AColonneDebutTotaux) {
  const int32_t coche = AvecColonneCoche() ? 1 : 0;
  // At least one displayed column is left out of the fixed ones, and the check column is added on
  // top: 3 fixed columns wanted, 3 displayed and a check column give min(3, 2) + 1 = 3. With no
  // fixed columns configured the grid's setting is left alone.
  if (FNbColonnesFixes > 0)
    FListeChoix->SetFixedCols(std::max(0, std::min(FNbColonnesFixes, GetNbColonnesAffichees() - 1)) + coche);
  if (FNbLignesTotaux > 0) {
    // The total rows need a displayed column to start from. When the user has hidden all the
    // candidates the rows are removed, and they come back once a candidate is displayed again.
    if (AColonneDebutTotaux >= 0) {
      FListeChoix->SetNombreLignesBas(FNbLignesTotaux);
      FListeChoix->SetNombreColonnesTitreBas(ColonneContenuVersColonneListe(AColonneDebutTotaux));
    } else {
      FListeChoix->SetNombreLignesBas(0);
    }
  }
}

// ---- Column settings

uint8_t TListeSelec::GetFlagsPersistance() {
  // The flags say which settings are stored, depending on what the user can change. Saving and
  // loading both call this method. With the key button, order and visibility are kept; with column
  // moving alone, only the order. Widths, sort keys and cumuls are added independently.
  const TListOptions& options = FListeChoix->Options();
  uint8_t flags = 0;
  if (FAvecBoutonCle || FListeChoix->AvecBouton(bCle))
    flags = kColonnesRang | kColonnesVisibilite;
  else if (options.Contains(goColMoving))
    flags = kColonnesRang;
  if (options.Contains(goColSizing)) flags |= kColonnesLargeurs;
  if (FColonneTri1 >= 0) flags |= kColonnesTris;
  if (!FColonnesCumulables.empty()) flags |= kColonnesCumul | kColonnesNiveaux;
  return flags;
}

void TListeSelec::SauverColonnes() {
  if (!FPersistanceColonnes) return;
  // The temporarily shown columns are saved as shown, then hidden again.
  const bool ouvert = FListeChoix->BeginUpdate();
  auto montrer = [this](bool AVisible) {
    for (int32_t i = 0; i < FColonnesTemporairementAffichees.Count(); ++i)
      if (TInfoColonneListeSelec* c = ColonneListe(FColonnesTemporairementAffichees[i]))
        FGrille->SetColonneVisible(c->Numero, AVisible);
  };
  try {
    montrer(true);
    FListeChoix->SauverColonnes(FPersistanceColonnes.get(), GetFlagsPersistance());
    montrer(false);
  } catch (...) {
    // The temporary columns are hidden again on failure too, before the update closes, so that an
    // error in the store does not leave them on screen.
    montrer(false);
    if (ouvert) FListeChoix->EndUpdate();
    throw;
  }
  if (ouvert) FListeChoix->EndUpdate();
}

bool TListeSelec::ChargerColonnes() {
  if (!FPersistanceColonnes) return false;
  const uint8_t flags = GetFlagsPersistance();
  const bool charge = FListeChoix->ChargerColonnes(FPersistanceColonnes.get(), flags);
  if (!FColonnesCumulables.empty() && FListeChoix->NombreNiveaux() != FNbNiveaux) {
    // The current level is read before the count is changed, then capped by the list's own count:
    // level 4 with 3 levels becomes 3.
    const int niveau = FListeChoix->NiveauCourant();
    FListeChoix->SetNombreNiveaux(FNbNiveaux);
    FListeChoix->SetNiveauCourant(std::min(niveau, FNbNiveaux));
  }
  // Widths are taken over from the grid only with the manual columns option; otherwise the list
  // keeps its own current widths and takes only order and visibility.
  if (charge) RelireOrdreColonnes(FOptions.Contains(cSelecAvecColonnesManuelles));
  if (FColonneTri1 >= 0) {
    if (charge && (flags & kColonnesTris)) {
      // The keys the store gave the grid become the list's.
      const int32_t c1 = ColonneDeNomConnue(FListeChoix->GetNomColonneTri(1));
      // A stored key that is unknown or names the check column leaves the list's first key as it
      // was. The second key is stricter: if it is missing, unknown or equal to the first, it
      // becomes -1.
      if (c1 >= 0) FColonneTri1 = c1;
      const int32_t c2 =
          FListeChoix->NombreTris() >= 2 ? ColonneDeNomConnue(FListeChoix->GetNomColonneTri(2)) : int32_t{-2};
      FColonneTri2 = c2 >= 0 && c2 != FColonneTri1 ? c2 : -1;
    }
    FListeChoix->SetNombreTris(FColonneTri2 >= 0 ? 2 : 1);
    // The content is sorted even when nothing was loaded, then with the keys the list already had.
    if (FContenu) FContenu->Trier(nullptr, FColonneTri1, FColonneTri2);
    AppliquerColonnesTri();
  }
  return charge;
}

void TListeSelec::RelireOrdreColonnes(bool AAvecLargeurs) {
  std::vector<int32_t> definies, affichees;
  // Starts with all the columns hidden by the list. The loop strikes out those the grid holds
  // invisible, which leaves the ones the store or the user had shown.
  TypeEnsemble<int32_t> temporaires = FColonnesCachees;
  int32_t debutTotaux = -1;
  const TTableInfoColonneOrdonnee& ordonnees = FGrille->ColonnesOrdonnees();
  // The walk runs over a copy of the pointers, because SetColonneVisible is called on the grid
  // inside the loop.
  std::vector<TAbstractInfoColonneBase*> colonnes(ordonnees.Elements().begin(), ordonnees.Elements().end());
  for (TAbstractInfoColonneBase* base : colonnes) {
    auto* c = dynamic_cast<TInfoColonneListeSelec*>(base);
    if (!c || c->ColContenu() == -1) continue;
    const int32_t colonne = c->ColContenu();
    definies.push_back(colonne);
    const bool visible = FGrille->EstColonneVisible(c->Numero);
    if (!visible) {
      temporaires.Remove(colonne);
      continue;
    }
    if (FColonnesCachees.Contains(colonne)) {
      // Hidden by the list: it stays out of view, shown only for the user's settings.
      FGrille->SetColonneVisible(c->Numero, false);
      continue;
    }
    affichees.push_back(colonne);
    if (debutTotaux < 0 && FColonnesDebutTotaux.Contains(colonne)) debutTotaux = colonne;
    // The sign comes from the defined width and the size from the grid: a grid width of 80 for a
    // column defined as -60 is stored as -80, so the column stays closed to resizing.
    if (AAvecLargeurs) FLargeursCourantes[colonne] = LargeurDefinie(colonne) > 0 ? c->Largeur : -c->Largeur;
  }
  // Columns the grid does not hold (none in practice) keep their place at the end.
  for (int32_t colonne : FColonnesDefinies)
    if (!ContientColonnePerso(definies, colonne)) definies.push_back(colonne);
  FColonnesDefinies = definies;
  FColonnesAffichees = affichees;
  FColonnesTemporairementAffichees = temporaires;
  AppliquerTotauxEtFixes(debutTotaux);
}

// ---- The user's moves and resizes

bool TListeSelec::ListeChoixSurAutoriserDeplacementColonne(TObject* /*ASender*/, int32_t ADe, int32_t AVers) {
  // With a check column, position 0 is its own: it can neither be dragged away nor have another
  // column dropped on it.
  if (FOptions.Contains(cSelecAvecCheck) && (ADe <= 0 || AVers <= 0)) return false;
  if (FColonnesCumulables.empty()) return true;
  const int32_t cumuls = FListeChoix->NombreCumulsListe();
  const int32_t decalage = AvecColonneCoche() ? 1 : 0;
  auto cumulable = [this](int32_t AColonneListe) {
    return ContientColonnePerso(FColonnesCumulables, ColonneContenuDeColonneListe(AColonneListe));
  };
  const int32_t de = ADe - decalage, vers = AVers - decalage;
  // The cumulated zone is the first cumuls columns, counted without the check column. Another
  // column may only land behind it: with 2 cumuls, target 1 is refused and target 2 accepted.
  if (!cumulable(ADe)) return vers >= cumuls;
  // A cumulable column leaves the cumulated zone only when the column at its edge is cumulable.
  if (de < cumuls && vers >= cumuls) return cumulable(cumuls - 1 + decalage + (vers > de ? 1 : 0));
  return true;
}

void TListeSelec::SurDeplacementColonne(TObject* /*ASender*/, int32_t ADe, int32_t AVers) {
  if (ADe == AVers) return;
  // The model is read back first, since everything that follows works from it. Widths are left out
  // because a move does not change them.
  RelireOrdreColonnes(false);
  if (SurColonnesCumulees) SurColonnesCumulees(this, ColonnesCumuleesAffichees());
  Resize();
  AppliquerColonnesTri();
  if (SurColonnesChangees) SurColonnesChangees(this);
  SauverColonnes();
}

void TListeSelec::ListeChoixAutoriserRedimensionnement(TObject* /*ASender*/, int32_t ACol, bool& AAccepter) {
  // Can only turn an acceptance into a refusal; a refusal already given is kept.
  if (AAccepter) AAccepter = EstColonneRedimensionnable(ACol);
}

bool TListeSelec::EstColonneRedimensionnable(int32_t AColonneListe) {
  const int32_t colonne = ColonneContenuDeColonneListe(AColonneListe);
  // The check column has no content column and is refused. Otherwise the sign of the defined width
  // decides.
  if (colonne < 0) return false;
  return LargeurDefinie(colonne) >= 0;
}

void TListeSelec::ListeChoixLargeursChangees(TObject* /*ASender*/) {
  // The grid reports the end of the user's sizing while it is still in its sizing state.
  if (FGrille->GridState() == gsColSizing && !FEnMiseEnPage) SurRedimensionnementColonne();
}

void TListeSelec::SurRedimensionnementColonne() {
  if (FColonnesAffichees.empty()) return;
  // The widths this sets, and the list's own resize, are not the user's.
  const bool avant = FEnMiseEnPage;
  FEnMiseEnPage = true;
  try {
    AppliquerRedimensionnementColonne();
  } catch (...) {
    FEnMiseEnPage = avant;
    throw;
  }
  FEnMiseEnPage = avant;
  if (SurColonnesChangees) SurColonnesChangees(this);
  SauverColonnes();
}

void TListeSelec::AppliquerRedimensionnementColonne() {
  int32_t total = 0;
  // The stored widths still date from before the drag, so this is the old total. Example at normal
  // scale with 100, 80 and 60: dragging the first to 130 leaves 240 - 210 = 30 for the last;
  // dragging it to 160 leaves 0, so the last gets 20 and the list widens.
  for (int32_t colonne : FColonnesAffichees) total += std::abs(LargeurCourante(colonne));
  const int32_t derniere = FColonnesAffichees.back();
  auto lireGrille = [this](int32_t AColonne) {
    const int32_t c = ColonneContenuVersColonneListe(AColonne);
    if (c < 0) return;
    const int32_t l = FListeChoix->GetColWidths(c);
    FLargeursCourantes[AColonne] = LargeurCourante(AColonne) < 0 ? -l : l;
  };
  int32_t autres = 0;
  for (int32_t colonne : FColonnesAffichees) {
    if (colonne == derniere) continue;
    // Columns with a negative width are not read back from the grid: their stored width stands,
    // but still counts in the sum.
    if (LargeurCourante(colonne) >= 0) lireGrille(colonne);
    autres += std::abs(LargeurCourante(colonne));
  }
  bool relayer = false;
  if (FOptions.Contains(cSansAjusterLargeurAuto)) {
    lireGrille(derniere);
    relayer = true;
  } else {
    // The last column takes what is left, never less than 20 pixels: the list widens instead.
    int32_t reste = total - autres;
    const int32_t propre = std::abs(LargeurCourante(derniere));
    // The column's own width lowers the limit: a last column already at 12 is not forced up to 20
    // as long as at least 12 remain.
    if (reste < std::min(EchelleEcran(kLargeurMinDerniereColonne), propre)) {
      reste = EchelleEcran(kLargeurMinDerniereColonne);
      relayer = true;
    }
    FLargeursCourantes[derniere] = LargeurCourante(derniere) < 0 ? -reste : reste;
    const int32_t c = ColonneContenuVersColonneListe(derniere);
    if (c >= 0) FListeChoix->SetColWidths(c, reste);
  }
  if (relayer) {
    // The ideal width is capped by FLargeurMax. A container is told of the wish and acts itself;
    // without one the list only ever grows here, and not at all when it fills its parent.
    const int32_t largeur = std::min(FLargeurMax, GetLargeurIdeale());
    if (FContainer)
      FContainer->SurDimensionnement(this, largeur, Height());
    else if (Align() != forms::alClient && Width() < largeur)
      SetWidth(largeur);
  }
}

bool TListeSelec::ListeChoixActionPersoColonne(TObject* /*ASender*/, TActionPersoColonne AAction) {
  if (!FOptions.Contains(cSelecAvecColonnesManuelles) || AAction != pcParDefaut) return false;
  // Every column back to its defined width.
  for (int32_t colonne : FColonnesDefinies) {
    // The signed width is stored, so the column keeps its resizing rule, and the grid gets the
    // absolute value.
    FLargeursCourantes[colonne] = LargeurEcranDefinie(colonne);
    const int32_t c = ColonneContenuVersColonneListe(colonne);
    if (c >= 0) FListeChoix->SetColWidths(c, std::abs(FLargeursCourantes[colonne]));
  }
  return true;
}

// ---- Sorting by the titles

void TListeSelec::ListeChoixSurAutoriserTri(TObject* /*ASender*/, int AX, int AY, const String& ANomColonne,
                                            bool& AAccepter) {
  const int32_t colonne = ColonneDeNomConnue(ANomColonne);
  // Names the list does not define and columns declared not sortable are refused without asking
  // the content. The check column is refused here only in a list with the check option. Without a
  // content, whatever passes this test is accepted.
  if ((colonne == -1 && FOptions.Contains(cSelecAvecCheck)) || colonne == -2 ||
      FColonnesNonTriables.Contains(colonne)) {
    AAccepter = false;
    return;
  }
  AAccepter = !FContenu || FContenu->AutoriserTri(this, colonne, forms::TPoint{AX, AY});
}

void TListeSelec::SurChangementTri(TObject* /*ASender*/, TypeTrisChanges ATrisChanges) {
  if (!FContenu) return;
  bool retour = false;
  for (int cle = 1; cle <= 2; ++cle) {
    if (!ATrisChanges.Contains(cle)) continue;
    // A reference to the member, so the assignment at the end of the loop changes the list's key
    // itself. A skipped key keeps its old value.
    int32_t& colonneCle = cle == 1 ? FColonneTri1 : FColonneTri2;
    int32_t colonne = ColonneDeNomConnue(FListeChoix->GetNomColonneTri(cle));
    if (colonne < 0) {
      // Not a column of the list: the grid goes back to the old key.
      retour = true;
      continue;
    }
    // A column that may not be sorted is replaced by the first displayed one. The grid then shows
    // another key than the list, which is why retour is set.
    if (FColonnesNonTriables.Contains(colonne) && !FColonnesAffichees.empty()) {
      colonne = FColonnesAffichees.front();
      retour = true;
    }
    colonneCle = colonne;
  }
  // The keys are pushed back to the grid only when the list did not take them as given. The
  // content is sorted afterwards in either case, with the corrected keys.
  if (retour) AppliquerColonnesTri();
  FContenu->Trier(this, FColonneTri1, FColonneTri2);
  SauverColonnes();
  Actualiser(true);
}
