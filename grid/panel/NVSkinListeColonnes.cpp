// The panel's column settings: reading them from a store (the grid writes
// them) and the column chooser of the key button.
#include <algorithm>
#include <utility>

#include "grid/columns/ChoixColonnes.h"
#include "grid/columns/DrapeauxColonnes.h"
#include "grid/columns/PersistanceColonnes.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/core/Form.h"

namespace {

NV_RESOURCESTRING(STitrePersonnalisationListe, u"Personnalisation de la liste");

// Leading and trailing spaces and control characters go.
String RognerLibelleColonne(const String& ATexte) {
  // The kept text is the half-open range from debut to fin. For two spaces, "Nom" and one space,
  // debut stops at 2 and fin at 5, so three characters remain. A text made only of blanks gives an
  // empty string.
  size_t debut = 0;
  size_t fin = ATexte.size();
  while (debut < fin && ATexte[debut] <= u' ') ++debut;
  while (fin > debut && ATexte[fin - 1] <= u' ') --fin;
  return ATexte.substr(debut, fin - debut);
}

// The comparison is exact, so a name that differs only by case is not found.
bool NomParmiColonnes(const std::vector<String>& ANoms, const String& ANom) {
  return std::find(ANoms.begin(), ANoms.end(), ANom) != ANoms.end();
}

// What a load remembers of one column until the new order is applied: its number as identity, its
// stored or current rank, and whether it will be shown.
struct TEntreeChargementColonne {
  int32_t Numero;
  int32_t Rang;
  bool Visible;
};

}  // namespace

void TNVCustomSkinListe::SauverColonnes(IPersistanceColonnes* APersistance, uint8_t AFlags) {
  FListe->SauverColonnes(APersistance, AFlags);
}

// Returns true when the store knows at least one of the grid's columns; a null store returns false
// before anything is touched. Columns, sorts and order are read inside one update batch, while the
// running totals and the levels follow once it is closed.
bool TNVCustomSkinListe::ChargerColonnes(IPersistanceColonnes* APersistance, uint8_t AFlags) {
  if (!APersistance) return false;
  TNorvaneListe& grille = *FListe;
  // The result is kept so that the batch is closed here only if this call opened it.
  const bool ouvert = BeginUpdate();
  bool connu = false;
  // Whatever the store does, the grid goes back to its top-left position and the batch closes.
  auto terminer = [this, ouvert] {
    FListe->Initialize();
    if (ouvert) EndUpdate();
  };
  // The reading is a separate step so that terminer runs exactly once, whether the reading ends
  // normally or throws.
  auto lire = [&] {
    std::vector<TEntreeChargementColonne> entrees;
    // Stored widths are ignored when the grid does not let its columns be resized, even if the
    // caller asks for them.
    const bool largeurs = (AFlags & kColonnesLargeurs) && grille.Options().Contains(goColSizing);
    const int ppi = CurrentPPI();
    for (int32_t p = 0; p < grille.ColonnesOrdonnees().Count(); ++p) {
      TAbstractInfoColonneBase* c = grille.ColonnesOrdonnees()[p];
      if (largeurs) {
        int32_t largeur = 0;
        if (APersistance->GetTailleEnPX(c->Nom, largeur, ppi)) {
          c->Largeur = largeur;
          c->SetLargeurLuePersistance();
        }
        int32_t largeurMM = 0;
        if (APersistance->GetTailleEnMM(c->Nom, largeurMM)) c->LargeurMM = largeurMM;
      }
      // The authorisation has to be read before the entry is built below, because it can veto the
      // stored visibility.
      if (AFlags & kColonnesDisponibles) {
        bool disponible = c->Autorisee;
        if (APersistance->GetDisponible(c->Nom, disponible)) c->Autorisee = disponible;
      }
      if (AFlags & kColonnesEditables) {
        bool editable = c->GetEditable();
        if (APersistance->GetEditable(c->Nom, editable)) c->SetEditable(editable);
      }
      // Without a stored rank the column keeps its present place counted from 1: the third column,
      // p = 2, gets rank 3.
      int32_t rang = p + 1;
      if (AFlags & kColonnesRang) {
        int32_t lu = 0;
        if (APersistance->GetRang(c->Nom, lu)) rang = lu;
      }
      bool visible = grille.EstColonneVisible(c->Numero);
      if (AFlags & kColonnesVisibilite) APersistance->GetVisible(c->Nom, visible);
      // A column that may not be shown does not come back by its stored visibility.
      entrees.push_back({c->Numero, rang, visible && c->Autorisee});
      // One recognised column is enough for the whole store to count as known.
      if (APersistance->ColonneExiste(c->Nom)) connu = true;
    }

    if (AFlags & kColonnesTris) {
      // Slot 0 is unused, so that sort keys 1 and 2 index the arrays directly.
      String noms[3];
      int8_t sens[3] = {1, 1, 1};
      for (int k = 1; k <= 2; ++k) {
        // The name and direction of each present key are saved as fallbacks before the key is
        // destroyed; a stored sort found below overwrites them.
        std::unique_ptr<TCurseurTri>& cle = FCurseursTri[k - 1];
        if (cle && cle->NumeroColonne() > 0) {
          noms[k] = cle->NomColonne();
          sens[k] = cle->SensTri();
        }
        cle.reset();
      }
      const int ancienNombre = FNombreTris;
      // The count drops to zero together with the keys it counted, and SetNombreTris sets it again
      // once the store has been read.
      FNombreTris = 0;
      int compteur = 0;
      bool sensLu = false;
      for (int32_t p = 0; p < grille.ColonnesOrdonnees().Count(); ++p) {
        TAbstractInfoColonneBase* c = grille.ColonnesOrdonnees()[p];
        int32_t numeroTri = 0;
        bool avecSens = false;
        int8_t sensStocke = 1;
        if (!APersistance->GetTri(c->Nom, numeroTri, avecSens, sensStocke) || c->Nom.empty()) continue;
        // The list has two sort keys: another number names none of them.
        if (numeroTri != 1 && numeroTri != 2) continue;
        // A column used as a sort key is made visible, even if it was hidden until now.
        grille.SetColonneVisibleParNom(c->Nom, true);
        noms[numeroTri] = c->Nom;
        ++compteur;
        if (avecSens) {
          sens[numeroTri] = sensStocke;
          sensLu = true;
        }
      }
      // The number of keys does not shrink on a load: with two keys before and one in the store,
      // max(1, 2) keeps two, and the key the store does not name falls back on its saved column.
      SetNombreTris(std::max(compteur, ancienNombre));
      if (FNombreTris > 0) {
        // Both handlers are emptied while the keys are filled, so that nothing in the loop can
        // call them with half-loaded sorts. They are put back afterwards.
        const TTrisChangesEvent surTrier = std::exchange(SurTrierColonnes, TTrisChangesEvent());
        const TTriAutoriseEvent surAutoriser = std::exchange(SurAutoriserTri, TTriAutoriseEvent());
        for (int k = 1; k <= FNombreTris; ++k) {
          TCurseurTri* cle = GetCurseurTri(k);
          String nom = noms[k];
          // A key named neither by the store nor by its former state takes the displayed column of
          // the same position: key 2 takes the second one. With too few columns shown, the name
          // stays empty.
          if (nom.empty() && grille.ColonnesAffichees().Count() >= k) nom = grille.NomColonneAffichee(k);
          cle->SetNomColonne(nom);
          cle->FSensTri = sens[k];
        }
        SurTrierColonnes = surTrier;
        SurAutoriserTri = surAutoriser;
        // The interface object hears of the directions only when the store supplied at least one;
        // directions carried over from the old keys are not announced.
        if (sensLu && FInterfaceur) FInterfaceur->SetSensTri(TypeSensTri(sens[1], sens[2]));
      }
    }

    // A store that knows none of these columns must not rearrange them, so the present order
    // stays.
    if ((AFlags & kColonnesRang) && connu) {
      // Equal ranks keep the columns' creation order.
      std::stable_sort(entrees.begin(), entrees.end(),
                       [](const TEntreeChargementColonne& a, const TEntreeChargementColonne& b) {
                         // Columns 1, 2 and 3 with ranks 2, 1 and 2 come out as 2, 1, 3.
                         return a.Rang != b.Rang ? a.Rang < b.Rang : a.Numero < b.Numero;
                       });
      // The two lists run in parallel: the same index gives a column and its visibility.
      std::vector<int32_t> numeros;
      std::vector<bool> visibles;
      for (const TEntreeChargementColonne& e : entrees) {
        numeros.push_back(e.Numero);
        visibles.push_back(e.Visible);
      }
      grille.DefinirOrdreColonnes(numeros, visibles);
    }
    grille.ActualiserColonnes();
  };
  try {
    lire();
  } catch (...) {
    // The batch must be closed before the exception leaves, otherwise the grid would stay in
    // update mode.
    terminer();
    throw;
  }
  terminer();

  // With an unknown store the present totals and levels are left alone.
  if (connu) {
    if (AFlags & kColonnesCumul) {
      int32_t cumul = 0;
      if (APersistance->GetCumul(cumul)) FNombreCumuls = cumul;
    }
    int32_t nombreNiveaux = 0;
    int32_t niveauCourant = 0;
    // Levels that were not requested, or that the store cannot give, reset the grouping to zero
    // rather than keep the previous one. The store is not asked when the flag is absent.
    if (!(AFlags & kColonnesNiveaux) || !APersistance->GetNiveaux(nombreNiveaux, niveauCourant)) {
      nombreNiveaux = 0;
      niveauCourant = 0;
    }
    SetNombreNiveaux(nombreNiveaux);
    SetNiveauCourant(niveauCourant);
    // Level 0 needs the no-grouping button: a current level beyond the new count cannot stand.
    if (FNiveauCourant > FNombreNiveaux) FNiveauCourant = FNombreNiveaux;
  }
  return connu;
}

// A handler replaces the built-in chooser entirely; without a handler or a registered form
// factory, the click only closes the statistics.
void TNVCustomSkinListe::BoutonCleClick() {
  // The columns are about to change: the statistics over them end first.
  FermerStatistiques(this);
  if (OnBoutonCleClick) {
    OnBoutonCleClick(this);
    return;
  }
  if (!GInstanciateurFicheChoixColonne) return;
  std::vector<String> fixes;
  // Positions count from 1, and the minimum covers a grid that shows fewer columns than it has
  // fixed ones.
  for (int32_t pos = 1; pos <= std::min<int32_t>(FListe->FixedCols(), FListe->ColonnesAffichees().Count()); ++pos)
    fixes.push_back(FListe->NomColonneAffichee(pos));
  // No column is offered for totals here, so the count is a throwaway needed only by the reference
  // parameter.
  int32_t nombreCumuls = 0;
  PersonnaliserColonnes(fixes, {}, {}, {}, nombreCumuls, 0, nullptr, true);
}

// A handler that returns true has done the work itself and the default is skipped. Otherwise each
// displayed column gets its default width at the current DPI; hidden ones keep theirs.
void TNVCustomSkinListe::LargeursParDefautChoixColonnes() {
  if (OnActionPersoColonne && OnActionPersoColonne(this, pcParDefaut)) return;
  FListe->BeginUpdate();
  for (int32_t i = 0; i < FListe->ColonnesAffichees().Count(); ++i) {
    TAbstractInfoColonneBase* c = FListe->ColonnesAffichees()[i];
    FListe->SetLargeurColonneParNumero(c->Numero, c->GetLargeurDefaultAuDPI());
  }
  FListe->EndUpdate();
}

// Describes the columns to a modal form, then applies the user's choice to the grid. Returns true
// only if the form was accepted, and ANombreCumuls changes only then. Without a factory or a form
// it returns false.
bool TNVCustomSkinListe::PersonnaliserColonnes(const std::vector<String>& AColonnesFixes,
                                               const std::vector<String>& AColonnesCachees,
                                               const std::vector<String>& AColonnesAvecPalette,
                                               const std::vector<String>& AColonnesCumulables, int32_t& ANombreCumuls,
                                               int32_t ADefinitionCumul, IDecorateurChoixColonne* ADecorateur,
                                               bool AAvecLargeursParDefaut) {
  if (!GInstanciateurFicheChoixColonne) return false;
  // This notification goes out before the form exists, so it can be sent without a dialog
  // following. Its result is not used.
  if (OnActionPersoColonne) OnActionPersoColonne(this, pcAvantModale);
  RefPtr<IFicheCPChoixColonne> fiche = GInstanciateurFicheChoixColonne->Instancier(GetParentForm());
  if (!fiche) return false;

  TNorvaneListe& grille = *FListe;
  std::vector<TypeDescriptifColonne> descriptifs;
  for (int32_t i = 1; i <= grille.NombreColonnes(); ++i) {
    TAbstractInfoColonneBase* c = grille.ColonneParNumero(i);
    if (!c) continue;
    // The title of the column's group in the first title row, when the list has groups.
    String prefixe;
    if (grille.AvecGroupes()) {
      TGroupeColonne groupe;
      for (int32_t row = 0; grille.GroupeParNomColonne(c->Nom, groupe, row);) {
        if (!groupe.Titre.empty()) prefixe += groupe.Titre + u" > ";
        ++row;
        if (row < grille.FixedRows()) break;
      }
    }
    const bool fixe = i <= grille.FixedCols() || NomParmiColonnes(AColonnesFixes, c->Nom);
    const int32_t position = grille.ColonnesOrdonnees().IndexOf(c);
    // The group prefix goes before the long title: "Ville" in group "Adresse" reads "Adresse >
    // Ville". A column that is fixed or always visible is flagged as such, and one absent from the
    // ordered list gets position -2.
    TypeDescriptifColonne d = TypeDescriptifColonne::Create(
        c->Nom, c->TitreCourt, RognerLibelleColonne(prefixe + c->TitreLong), c->HintCelluleTitre(),
        grille.EstColonneVisible(c->Numero), fixe || c->ToujoursVisible, fixe, position >= 0 ? position : -2, 0);
    d.Cachee = NomParmiColonnes(AColonnesCachees, c->Nom);
    d.AvecImgPaletteCouleur = NomParmiColonnes(AColonnesAvecPalette, c->Nom);
    d.Cumulable = NomParmiColonnes(AColonnesCumulables, c->Nom);
    d.Image = c->Image();
    d.InfoArdelFont = c->ArdelFont();
    descriptifs.push_back(std::move(d));
  }
  TUtilitaireDescriptifColonne::Trier(descriptifs);
  // The form is told about short labels only if at least one column has one.
  const bool avecLibelleCourt = std::any_of(descriptifs.begin(), descriptifs.end(),
                                            [](const TypeDescriptifColonne& d) { return !d.LibelleCourt.empty(); });

  fiche->Initialiser(descriptifs, static_cast<int32_t>(AColonnesCumulables.size()),
                     LoadResString(STitrePersonnalisationListe), false, ANombreCumuls, ADefinitionCumul,
                     avecLibelleCourt);
  if (AAvecLargeursParDefaut)
    fiche->SetActionLargeursParDefaut(TDelegate<void()>(this, &TNVCustomSkinListe::LargeursParDefautChoixColonnes));
  fiche->SetDecorateur(ADecorateur);
  bool valide = false;
  try {
    // Any modal result other than 1 leaves the grid and the totals untouched.
    if (fiche->ShowModal() == 1) {
      valide = true;
      // Each choice pairs a column name with its shown flag, and its place in the list is the
      // wanted position.
      TListeColonnesChoisies choisies = fiche->GetColonnes();
      const bool ouvert = BeginUpdate();
      bool visibiliteChangee = false;
      try {
        // The fixed columns stay shown: the first hidden entries make up their number.
        int32_t visibles = 0;
        for (const auto& e : choisies) visibles += e.second ? 1 : 0;
        for (auto& e : choisies) {
          if (visibles >= grille.FixedCols()) break;
          if (!e.second) {
            e.second = true;
            ++visibles;
          }
        }
        for (size_t k = 0; k < choisies.size(); ++k) {
          // A name the grid does not know is skipped, yet it still uses up its place, since
          // positions come from k.
          const int32_t numero = grille.NumeroParNom(choisies[k].first);
          if (numero <= 0) continue;
          // Only real differences are applied, so that the flag reports a change of visibility and
          // not a mere reordering.
          if (grille.EstColonneVisible(numero) != choisies[k].second) {
            grille.SetColonneVisible(numero, choisies[k].second);
            visibiliteChangee = true;
          }
          grille.DeplacerColonne(numero, static_cast<int32_t>(k) + 1);
        }
      } catch (...) {
        // The batch is closed here; the outer handler then withdraws the decorator.
        if (ouvert) EndUpdate();
        throw;
      }
      if (ouvert) EndUpdate();
      // The listener is told after the batch has closed, with the names in the order the grid now
      // displays them.
      if (visibiliteChangee && FInterfaceur) {
        if (TProcColonnesAffichees notifier = FInterfaceur->GetSurColonnesAffichees()) {
          std::vector<String> noms;
          for (int32_t i = 0; i < grille.ColonnesAffichees().Count(); ++i)
            noms.push_back(grille.ColonnesAffichees()[i]->Nom);
          notifier(noms);
        }
      }
      ANombreCumuls = fiche->GetNombreCumuls();
      if (OnActionPersoColonne) OnActionPersoColonne(this, pcApresModale);
    }
  } catch (...) {
    // The decorator belongs to the caller, so the form must let go of it on the failing path as
    // well as on the normal one.
    fiche->RetirerDecorateur();
    throw;
  }
  fiche->RetirerDecorateur();
  return valide;
}
