/*
 * Shows families and their rubriques as a checkable list for a set of elements, and turns the
 * checks into relations on the server. ChoisirFamilles builds the content and runs the pop-up;
 * ConstruireLignes fills the table from the local base, each rubrique starting at the state
 * EtatInitialRubrique computes. On confirmation, Valider compares the final states with the
 * relations in the base and sends the differences through the remote service. The creation row
 * opens the families editor and refills the list.
 */
#include "console/userbase/ChoixFamillesBU.h"

#include <memory>
#include <set>

#include "console/userbase/FicheEditionFamillesBU.h"
#include "selection/contents/ServicesListeSelec.h"
#include "selection/list/ListeSelec.h"
#include "selection/popup/NVSelec.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"

namespace {

// The family rows are categories the user cannot choose; the given family's is deployed.
const TypeCliquabiliteLigne kLigneFamille{cNonSelectionnable, cCategorie};
const TypeCliquabiliteLigne kLigneFamilleDeployee{cNonSelectionnable, cCategorie, cDeployee};

}  // namespace

TContenuSelecCP_Familles::TContenuSelecCP_Familles(RefPtr<IAccesBaseUtilisateurs> AAcces,
                                                   const TypeEnsemble<uint32_t>& AElements,
                                                   TypeGenreFamilleBU AGenre, uint32_t AFamille, bool AAvecFamilles)
    : FAcces(std::move(AAcces)), FElements(AElements), FGenre(AGenre), FFamille(AFamille), FAvecFamilles(AAvecFamilles) {}

String TContenuSelecCP_Familles::NomFamille(uint32_t AFamille) {
  TypeFamilleBU famille;
  // Zero and a number absent from the base both give an empty name; zero is tested first, so the
  // base is not even asked.
  return AFamille != 0 && FAcces->GetBase()->Familles()->TryGetArticle(AFamille, famille) ? famille.Nom : String();
}

String TContenuSelecCP_Familles::Titre() {
  if (FElements.IsEmpty()) return LoadResString(SFamillesTitre);
  // A single family's name serves as title only when the list is limited to it; with family 0 or
  // with family rows the list spans the whole genre, and so does its title.
  if (FFamille == 0 || FAvecFamilles)
    return FGenre == GFBU_Utilisateur ? LoadResString(SChoixFamillesUtilisateurs) : LoadResString(SChoixFamillesProfils);
  return NomFamille(FFamille);
}

std::vector<uint32_t> TContenuSelecCP_Familles::FamillesAffichees() {
  TXiFamilleBU* familles = FAcces->GetBase()->Familles();
  // With family rows, FFamille does not filter: it only selects the row that starts deployed. A
  // filter on a family absent from the base gives an empty list, not an error.
  if (FFamille == 0 || FAvecFamilles) return familles->ListerFamillesDuGenre(FGenre);
  if (!familles->Existe(FFamille)) return {};
  return {FFamille};
}

TypeEtatCoche TContenuSelecCP_Familles::EtatInitialRubrique(uint32_t AFamille, uint32_t ARubrique) {
  TXiRelationFamilleBU* relations = FAcces->GetBase()->RelationsFamilles();
  int32_t relies = 0;
  for (uint32_t element : FElements)
    if (relations->ChercherRelation(FGenre, element, AFamille, ARubrique) != 0) ++relies;
  // Tested before the comparison with the count, since with no elements 0 == 0 would show every
  // rubrique as checked. For two elements, no relation gives unchecked, one gives mixed, two give
  // checked.
  if (relies == 0) return cEtatDecoche;
  return relies == FElements.Count() ? cEtatCoche : cEtatMixte;
}

void TContenuSelecCP_Familles::ConstruireLignes() {
  TTableAffBalaise* table = GetTableAffBalaise();
  TXiSousFamilleBU* rubriques = FAcces->GetBase()->SousFamilles();
  // Without family rows the rubriques have no parent line to sit under, so they stay at level 0.
  const TypeIndentation indentationRubriques = FAvecFamilles ? 1 : 0;
  for (uint32_t famille : FamillesAffichees()) {
    if (FAvecFamilles)
      table->AjouterLigne(kGenreLigneFamilleBU, famille, 0, 0,
                          famille == FFamille ? kLigneFamilleDeployee : kLigneFamille, cEtatDecoche);
    for (uint32_t rubrique : rubriques->ListerSousFamilles(famille))
      table->AjouterLigne(kGenreLigneRubriqueBU, rubrique, 0, indentationRubriques, TypeCliquabiliteLigne{},
                          EtatInitialRubrique(famille, rubrique));
  }
}

String TContenuSelecCP_Familles::GetTexteChampLigne(uint32_t, const TypeContenuLigne& ALigne, int32_t AColonne) {
  if (AColonne != 0) return String();
  if (ALigne.GenreLigne == kGenreLigneFamilleBU) return NomFamille(ALigne.NumeroRef);
  TypeSousFamilleBU rubrique;
  if (ALigne.GenreLigne == kGenreLigneRubriqueBU &&
      FAcces->GetBase()->SousFamilles()->TryGetArticle(ALigne.NumeroRef, rubrique))
    return rubrique.Nom;
  return String();
}

String TContenuSelecCP_Familles::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  if (AColonne != 0) return String();
  return FAvecFamilles ? LoadResString(SFamillesTitre) : NomFamille(FFamille);
}

bool TContenuSelecCP_Familles::GetOptionsAffichageCelluleContenu(TListeSelec*, uint32_t,
                                                                 const TypeContenuLigne& AContenu, int32_t, int32_t,
                                                                 TypeOptionsAffichageCellule& AOptions) {
  if (AContenu.GenreLigne == kGenreLigneRubriqueBU) AOptions.Indentation = 1;
  return true;
}

void TContenuSelecCP_Familles::SurEtatValidationCreation(TListeSelec* AListe, TypeEtatValidation AEtat) {
  TContenuSelecBalaise::SurEtatValidationCreation(AListe, AEtat);
  // Only the start of the validation opens the editor; for the other states the base class's
  // handling is all that happens.
  if (AEtat != cValidationDebut) return;
  AfficherEditionFamilles(FAcces);
  // The editor may have created, renamed or deleted families and rubriques.
  if (IServicesListeSelec* services = ServicesListe(AListe)) services->RemplirDeNouveau(true);
}

// Keyed by rubrique number rather than by row, so Valider can look a state up from a relation.
// Family rows are left out: their numbers could collide with rubrique numbers.
std::map<uint32_t, TypeEtatCoche> TContenuSelecCP_Familles::EtatsRubriques(TListeSelec* AListe) {
  std::map<uint32_t, TypeEtatCoche> etats;
  for (uint32_t n : GetTableXi()->GetNumeros()) {
    TypeContenuLigne ligne{};
    if (Lire(n, ligne) && ligne.GenreLigne == kGenreLigneRubriqueBU)
      etats[ligne.NumeroRef] = GetEtatCocheCourant(AListe, n);
  }
  return etats;
}

bool TContenuSelecCP_Familles::Valider(TListeSelec* AListe, const std::vector<int32_t>&, const std::vector<int32_t>&) {
  const std::map<uint32_t, TypeEtatCoche> etats = EtatsRubriques(AListe);
  TXiRelationFamilleBU* relations = FAcces->GetBase()->RelationsFamilles();
  const std::vector<uint32_t> familles = FamillesAffichees();
  RefPtr<IServiceRelationFamilleBU> service;
  // Fetched at the first change, so confirming an unchanged list needs no remote service. Both
  // uses sit inside a try, so a failed fetch is caught like a failed change and tried again at the
  // next one.
  const auto serviceRelations = [&] {
    if (!service) service = GetServiceRelationFamilleBU(FAcces.get());
    return service.get();
  };
  // Example: elements 3 and 5, with rubrique 12 linked to 3 only, start mixed. Left mixed, neither
  // changes; checked, 3 keeps its relation and 5 gets a new one; unchecked, the relation of 3 is
  // deleted and 5 needs nothing.
  for (uint32_t element : FElements) {
    // A relation to a rubrique that stays checked is kept rather than deleted
    // and created again: a failed creation would lose it.
    std::set<uint32_t> gardees;
    for (uint32_t famille : familles) {
      for (uint32_t relation : relations->ListerRelationsElementFamille(FGenre, element, famille)) {
        TypeRelationFamilleBU lue;
        if (!relations->TryGetArticle(relation, lue)) continue;
        const auto etat = etats.find(lue.NumeroSousFamille);
        // A mixed rubrique stays as it is, and so does one the list does not show.
        if (etat == etats.end() || etat->second == cEtatMixte) continue;
        if (etat->second == cEtatCoche) {
          gardees.insert(lue.NumeroSousFamille);
          continue;
        }
        try {
          serviceRelations()->Supprimer(relation);
        } catch (const Exception&) {
          // The next screen shows what the server kept.
        }
      }
    }
    // Mixed and unchecked rubriques are passed over here; what remains is checked and has no
    // relation yet for this element.
    for (const auto& [rubrique, etat] : etats) {
      if (etat != cEtatCoche || gardees.contains(rubrique)) continue;
      try {
        uint32_t cree = 0;
        serviceRelations()->Creer(FGenre, element, rubrique, cree);
      } catch (const Exception&) {
        // As above.
      }
    }
  }
  return true;
}

bool ChoisirFamilles(RefPtr<IAccesBaseUtilisateurs> AAcces, const TypeEnsemble<uint32_t>& AElements,
                     TypeGenreFamilleBU AGenre, uint32_t AFamille, bool AAvecFamilles) {
  // A server whose base is not loaded is refused before any window opens.
  AAcces->GetBase();
  // The base had to be asked before this point also because the pointer is moved away here.
  auto contenu = std::make_unique<TContenuSelecCP_Familles>(std::move(AAcces), AElements, AGenre, AFamille,
                                                            AAvecFamilles);
  // Declared after the content, so that if Executer raises, unwinding also destroys the pop-up
  // first.
  std::unique_ptr<TNVSelec> popup(TNVSelec::CreateSurRect(contenu->Titre(), forms::TRect{}));
  TListeSelec* liste = popup->ListeSelec();
  liste->DefinirLignesTitre({0});
  liste->DefinirColonnes({0}, {-240});
  // The creation row's click reaches the content through its column.
  liste->DefinirColonnesEditables({}, {0});
  const int32_t resultat =
      popup->Executer(contenu.get(), TypeOptionsSelec{cSelecModale, cSelecResterSurPerteFocus, cSelecResizeable},
                      TypeOptionsListeSelec{cSelecAvecCheck, cSelecAvecLigneNouveau, cSelecSansColorierSelection,
                                            cSelecToujoursValidable});
  // The list goes before its content.
  popup.reset();
  return resultat == kResultatSelecOk;
}
