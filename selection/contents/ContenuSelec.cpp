/*
 * Gives the content side of a selection list its default behaviour, so that a concrete content
 * redefines just what it needs. The state handled here is a table pairing a bound list with its
 * services pointer, filled by `AttacherListe` and emptied by `DetacherListe` or by the destructor.
 * Methods that need something from the list look the pointer up through `ServicesListe` and fall
 * back to a neutral answer (0, false, unchecked) when there is none, so a list must be attached
 * before those answers mean anything. The other defaults are fixed answers or empty handlers, and
 * a few build on other virtual methods, so that one redefinition changes several results.
 */
#include "selection/contents/ContenuSelec.h"

#include <algorithm>

#include "application/objects/MessageSimple.h"
#include "grid/core/InterfaceurListe.h"
#include "platform/core/ResString.h"
#include "selection/contents/ServicesListeSelec.h"
#include "selection/vocabulary/OptionsListeSelec.h"

namespace {

NV_RESOURCESTRING(SSelecSuppressionImpossible, u"La sélection ne peut pas être supprimée.");
NV_RESOURCESTRING(SSelecTitreSuppressionImpossible, u"Suppression impossible !");

// Appends in the order of `AAjout` and searches the growing result each time, so repeats inside
// `AAjout` are dropped too: {2, 5} with {5, 7, 7} gives {2, 5, 7}. The cost is the product of the
// two sizes.
void AjouterSansDoublon(std::vector<int32_t>& ALignes, const std::vector<int32_t>& AAjout) {
  for (int32_t rang : AAjout)
    if (std::find(ALignes.begin(), ALignes.end(), rang) == ALignes.end()) ALignes.push_back(rang);
}

}  // namespace

TContenuSelec::TContenuSelec(bool ALibererAZero) : TObjetInterfacable(ALibererAZero) {}

// The derived part is already destroyed when the lists are told, so a virtual method called back
// from `ContenuDetruit` runs the version of this class.
TContenuSelec::~TContenuSelec() {
  // The table is moved aside before the lists are told: a list that answers with `DetacherListe`
  // then erases from an empty table, not from the one being walked.
  const auto listes = std::move(FListes);
  FListes.clear();
  for (const auto& lien : listes)
    if (lien.second) lien.second->ContenuDetruit(this);
}

// Keeps at most one entry per list: attaching the same list again replaces its services pointer in
// place. A null pointer is stored as it is, and the list then looks unbound to `ServicesListe`.
void TContenuSelec::AttacherListe(TListeSelec* AListe, IServicesListeSelec* AServices) {
  for (auto& lien : FListes)
    if (lien.first == AListe) {
      lien.second = AServices;
      return;
    }
  FListes.emplace_back(AListe, AServices);
}

// Detaching a list that is not bound does nothing. The erase shifts the later entries, so it must
// not be reached from inside a loop over `FListes`.
void TContenuSelec::DetacherListe(TListeSelec* AListe) {
  std::erase_if(FListes, [AListe](const auto& lien) { return lien.first == AListe; });
}

// Null has three causes: no list given, a list not bound, or a list bound with null services.
// Callers therefore test the result before using it.
IServicesListeSelec* TContenuSelec::ServicesListe(TListeSelec* AListe) const {
  if (!AListe) return nullptr;
  for (const auto& lien : FListes)
    if (lien.first == AListe) return lien.second;
  return nullptr;
}

void TContenuSelec::GetInterfaceurListe(RefPtr<IInterfaceurListe>& AInterfaceur) { AInterfaceur = nullptr; }
void TContenuSelec::AvantChangementRegroupement(TListeSelec*) {}
void TContenuSelec::ApresChangementRegroupement(TListeSelec*) {}
bool TContenuSelec::EstLigneCumul(TListeSelec*, int32_t) { return false; }

void TContenuSelec::GetModeSelectionCellule(TListeSelec*, int32_t, int32_t, TypeCellSelectKind& AGenre) {
  AGenre = static_cast<TypeCellSelectKind>(0);
}

int32_t TContenuSelec::GetNbLignes(TListeSelec* AListe) {
  IServicesListeSelec* services = ServicesListe(AListe);
  return services ? services->GetNbLignesListe() : 0;
}

void TContenuSelec::Initialiser(TListeSelec*) {}
void TContenuSelec::AutoriserSelection(TListeSelec*, int32_t, int32_t, bool&) {}
bool TContenuSelec::EstSelectionnable(TListeSelec*, int32_t, int32_t) { return true; }

// A row passes two filters before its box changes: `EstSelectionnable`, then `AutoriserSelection`.
// If the list is unbound midway, the remaining rows are still submitted to both filters but no
// state is applied. `ALignes` is walked by reference, so a handler must not alter that vector.
void TContenuSelec::CocherLignes(TListeSelec* AListe, TypeEtatCoche AEtat, const std::vector<int32_t>& ALignes) {
  for (int32_t rang : ALignes) {
    if (!EstSelectionnable(AListe, rang, -1)) continue;
    // Starts at true because a handler that leaves the flag alone, like the one here, means
    // acceptance.
    bool accepter = true;
    AutoriserSelection(AListe, rang, -1, accepter);
    if (!accepter) continue;
    // Asked again for each row: the list may have been unbound by a handler.
    if (IServicesListeSelec* services = ServicesListe(AListe)) services->AppliquerEtatCoche(rang, AEtat);
  }
}

// The rank is set to 0 along with the false answer, so it is defined even on failure; the return
// value alone tells whether a row was found.
bool TContenuSelec::NumeroEnLigne(uint32_t, int32_t& ARang) {
  ARang = 0;
  return false;
}

bool TContenuSelec::LigneEnNumero(int32_t, uint32_t& ANumero) {
  ANumero = 0;
  return false;
}

bool TContenuSelec::AjusterCoches(TListeSelec*, bool, bool, std::vector<int32_t>&, std::vector<int32_t>&) {
  return false;
}

// A row is linked to itself alone, so the answer holds the row asked for and is never empty.
std::vector<int32_t> TContenuSelec::GetLignesLiees(int32_t ARang) { return {ARang}; }
void TContenuSelec::ApresMiseEnPlace(TListeSelec*) {}
bool TContenuSelec::CompleterCoches(TListeSelec*, std::vector<int32_t>&, std::vector<int32_t>&) { return false; }
TypeEtatCoche TContenuSelec::GetEtatCoche(TListeSelec*, int32_t) { return cEtatDecoche; }

TypeEtatCoche TContenuSelec::GetEtatCocheGenerale(TListeSelec* AListe) {
  IServicesListeSelec* services = ServicesListe(AListe);
  return services ? services->CalculerEtatCocheGenerale() : cEtatDecoche;
}

bool TContenuSelec::AvecCoche(int32_t) { return true; }
bool TContenuSelec::EstCocheStyleCumul(int32_t) { return false; }
// Derived from two other virtual methods, so redefining either one is enough to change it.
// `EstCelluleVerrouillee` plays no part: a locked cell does not lock the row's box.
bool TContenuSelec::EstCocheModifiable(int32_t ARang) { return AvecCoche(ARang) && !EstCocheVerrouillee(ARang); }

// Works out which rows the general check box concerns, in ascending order. On false `ALignes` is
// left untouched; on true it is replaced, possibly by an empty list.
bool TContenuSelec::GetLignesCocheGenerale(TListeSelec* AListe, TypeEtatCoche AEtatGeneral,
                                           std::vector<int32_t>& ALignes) {
  IServicesListeSelec* services = ServicesListe(AListe);
  if (!services) return false;
  // Row -1 stands for the general box here, so a content can refuse it by answering false to
  // `AvecCoche(-1)`.
  if (services->GetOptionsListe().Contains(cSelecSansCocheGenerale) || !AvecCoche(-1)) return false;
  std::vector<int32_t> lignes;
  switch (AEtatGeneral) {
    case cEtatDecoche:
      // Rows initially checked take precedence, and the wider set serves only when there are none.
      // Initially checked {4, 1} gives {1, 4}; with none, editable {3, 1} and checked non-editable
      // {1, 6} give {1, 3, 6}.
      lignes = services->GetLignesDEtatCocheInitial({cEtatCoche});
      if (lignes.empty()) {
        lignes = services->GetLignesCochesEditables();
        AjouterSansDoublon(lignes, services->GetLignesCocheesNonEditables());
      }
      break;
    case cEtatCoche:
      // Only the checked rows the user cannot edit remain, so the result is empty when there are
      // none, and the method still answers true.
      lignes = services->GetLignesCocheesNonEditables();
      break;
    default:
      // Any other state takes the wider set directly, without looking at the initial states.
      lignes = services->GetLignesCochesEditables();
      AjouterSansDoublon(lignes, services->GetLignesCocheesNonEditables());
      break;
  }
  // The filter comes after the choice of set. If the only initially checked row is hidden by the
  // search, the result is empty; the wider set is not tried again.
  if (services->RechercheVisible())
    std::erase_if(lignes, [services](int32_t rang) { return !services->LigneVisibleRecherche(rang); });
  // The joined sets come one after the other, so the order is only restored here.
  std::sort(lignes.begin(), lignes.end());
  ALignes = std::move(lignes);
  return true;
}

bool TContenuSelec::DessinerCoche(TListeSelec*, int32_t, const forms::TRect&, TypeEtatCoche, forms::TCanvas*) {
  return true;
}

void TContenuSelec::SurDecochageAutomatique(TListeSelec*, int32_t) {}

// Acts only when folding, and only for lists with cell selection: the selected cells are then
// cleared. Unfolding changes nothing.
void TContenuSelec::Deployer(TListeSelec* AListe, bool ADeploye) {
  IServicesListeSelec* services = ServicesListe(AListe);
  if (!ADeploye && services && services->GetOptionsListe().Contains(cSelecSelectionCellule))
    services->ViderCellulesSelectionnees();
}

void TContenuSelec::SurBoutonDeploiement(TListeSelec*, bool) {}
void TContenuSelec::SurClicBoutonCumul(TListeSelec*, int32_t, TypeBoutonCumul, const forms::TRect&) {}
String TContenuSelec::GetHintBoutonCumul(TListeSelec*, int32_t, TypeBoutonCumul) { return {}; }
void TContenuSelec::SurClicTitre(TListeSelec*, TypeLigneTitre, int32_t, const forms::TPoint&) {}
void TContenuSelec::SurSelection(TListeSelec*) {}
void TContenuSelec::SurClicCellule(TListeSelec*, int32_t, int32_t, forms::TShiftState, const forms::TPoint&) {}
void TContenuSelec::SurKeyDown(TListeSelec*, uint16_t&, forms::TShiftState) {}
bool TContenuSelec::Editer(TListeSelec*, TypeModeEditionSelec, int32_t, int32_t&) { return false; }
bool TContenuSelec::Creer(TListeSelec*, TypeEtatValidation, int32_t&) { return false; }
bool TContenuSelec::PeutCreer(TListeSelec*, TObject*) { return true; }
void TContenuSelec::SurEtatValidationCreation(TListeSelec*, TypeEtatValidation) {}
bool TContenuSelec::TraiterException(int32_t, const Exception&) { return false; }

void TContenuSelec::SignalerSuppressionImpossible(TListeSelec*, const std::vector<int32_t>&) {
  AfficherInformation(LoadResString(SSelecSuppressionImpossible), LoadResString(SSelecTitreSuppressionImpossible));
}

bool TContenuSelec::Supprimer(TListeSelec*, const std::vector<int32_t>&) { return false; }
void TContenuSelec::ApresSuppression(TListeSelec*, const std::vector<int32_t>&) {}

// Any one of the three deletion options is enough, and the rows themselves are not examined. The
// message is emptied first so that no earlier text survives. `Supprimer` answers false here, so a
// content that offers deletion has to redefine it as well.
bool TContenuSelec::PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>&, String& AMessage) {
  AMessage.clear();
  IServicesListeSelec* services = ServicesListe(AListe);
  if (!services) return false;
  TypeOptionsListeSelec options = services->GetOptionsListe();
  return options.Contains(cSelecSupprPoubelle) || options.Contains(cSelecSupprAvecInfoFantome) ||
         options.Contains(cSelecSupprSansInfoFantome);
}

// Narrower than `PeutSupprimer`: a list with only `cSelecSupprPoubelle` allows deletion but no
// drag.
bool TContenuSelec::PeutCommencerGlisser(TListeSelec* AListe, TObject*, const TypeCoordListeSelec&) {
  IServicesListeSelec* services = ServicesListe(AListe);
  return services && services->GetOptionsListe().Contains(cSelecSupprAvecInfoFantome);
}

void TContenuSelec::SurInfosGlisser(TListeSelec*, TDragControlNorvane*, int32_t, const TypeCoordListeSelec&,
                                    const TypeCoordListeSelec&) {}
String TContenuSelec::GetTitreGlisser(TListeSelec*, const TypeCoordListeSelec&) { return {}; }
void TContenuSelec::SurDepot(TListeSelec*, TDragControlNorvane*, TDropTargetInfo, const TypeCoordListeSelec&,
                             const TypeCoordListeSelec&) {}
bool TContenuSelec::PeutDeplacer(TListeSelec*, int32_t, int32_t, bool) { return true; }
int32_t TContenuSelec::Deplacer(TListeSelec*, int32_t, int32_t) { return -1; }

// Plain arithmetic without bounds: row 0 gives -1 and 1, and the last of 10 rows gives 8 and 10.
// The caller has to check both against the row count.
void TContenuSelec::GetLignesVoisines(TListeSelec*, int32_t ARang, int32_t& APrecedente, int32_t& ASuivante) {
  APrecedente = ARang - 1;
  ASuivante = ARang + 1;
}

int32_t TContenuSelec::ChercherLigne(TListeSelec*, const String&, TListeSelec*) { return cChercherLigneParLaListe; }

// Goes through the virtual `GetTexteCellule`, so a content that supplies its cell texts is
// searched on the same texts without further work.
String TContenuSelec::GetTexteRecherche(TListeSelec* AListe, int32_t AColonne, int32_t ARang) {
  return GetTexteCellule(AListe, AColonne, ARang);
}

void TContenuSelec::Trier(TListeSelec*, int32_t, int32_t) {}
bool TContenuSelec::AutoriserTri(TListeSelec*, int32_t, const forms::TPoint&) { return true; }
bool TContenuSelec::SontCompatibles(TListeSelec*, int32_t, int32_t) { return true; }
String TContenuSelec::GetTexteCellule(TListeSelec*, int32_t, int32_t) { return {}; }

bool TContenuSelec::GetOptionsAffichageCellule(TListeSelec*, int32_t, int32_t, TypeOptionsAffichageCellule&) {
  return true;
}

String TContenuSelec::GetTexteTotal(TListeSelec*, int32_t, int32_t, TypeOptionsAffichageCellule&) { return {}; }

forms::TGraphic* TContenuSelec::GetImageCellule(TListeSelec*, int32_t, int32_t, TypeOptionsAffichageImageCellule&) {
  return nullptr;
}

TypeInfoChar TContenuSelec::GetCaractereCellule(TListeSelec*, int32_t, int32_t, const TypeOptionsAffichageCellule&) {
  return TypeInfoChar{};
}

forms::TGraphic* TContenuSelec::GetImageTotal(TListeSelec*, int32_t, int32_t, TypeOptionsAffichageImageCellule&) {
  return nullptr;
}

THtmlDocument* TContenuSelec::GetDocumentHtml(TListeSelec*, int32_t, int32_t) { return nullptr; }
void TContenuSelec::DessinerCellule(TListeSelec*, int32_t, int32_t, const TypeOptionsAffichageCellule&, forms::TCanvas*,
                                    const forms::TRect&) {}
void TContenuSelec::DessinerTotal(TListeSelec*, int32_t, int32_t, const TypeOptionsAffichageCellule&, forms::TCanvas*,
                                  const forms::TRect&) {}
void TContenuSelec::DessinerOverlay(TListeSelec*, int32_t, int32_t, const forms::TRect&, forms::TCanvas*, bool, bool) {}
String TContenuSelec::GetTitreColonne(TListeSelec*, int32_t, TypeLigneTitre) { return {}; }
String TContenuSelec::GetLibelleCourtColonne(TListeSelec*, int32_t, TypeLigneTitre) { return {}; }

forms::TGraphic* TContenuSelec::GetImageTitre(TListeSelec*, int32_t, TypeLigneTitre, TypeOptionsAffichageImageTitre&) {
  return nullptr;
}

TypeInfoChar TContenuSelec::GetCaractereTitre(TListeSelec*, int32_t, TypeLigneTitre) { return TypeInfoChar{}; }
bool TContenuSelec::GetOptionsAffichageTitre(TListeSelec*, TypeLigneTitre, int32_t, TypeOptionsAffichageTitre&) {
  return true;
}
void TContenuSelec::DessinerTitre(TListeSelec*, TypeLigneTitre, int32_t, forms::TCanvas*, const forms::TRect&) {}
bool TContenuSelec::EstCelluleVerrouillee(TListeSelec*, int32_t, int32_t) { return false; }
bool TContenuSelec::EstCocheVerrouillee(int32_t) { return false; }

// Rows below -1 are handed on unchanged as title lines: -2 asks for a column title, while -1 and 0
// ask for a cell text. `AForcer` is cleared on each path, so a content that wants the hint forced
// must redefine this method.
String TContenuSelec::ForcerHint(TListeSelec* AListe, int32_t AColonne, int32_t ARang, bool& AForcer) {
  AForcer = false;
  if (AColonne == -1) return {};
  // Below the creation row are the title rows.
  if (ARang < -1) return GetTitreColonne(AListe, AColonne, ARang);
  return GetTexteCellule(AListe, AColonne, ARang);
}

String TContenuSelec::GetHintTotal(TListeSelec*, int32_t, int32_t) { return {}; }
String TContenuSelec::GetHintTitre(TListeSelec*, int32_t, TypeLigneTitre) { return {}; }
void TContenuSelec::SurDoubleClicTotal(TListeSelec*, int32_t, int32_t) {}

int32_t TContenuSelec::GetHauteurLigne(TListeSelec* AListe, int32_t) {
  IServicesListeSelec* services = ServicesListe(AListe);
  return services ? services->GetHauteurLigneDefaut() : 0;
}

bool TContenuSelec::AutoriserCalculLargeur(int32_t) { return true; }

// One user change in either direction is enough: nothing checked and row 3 unchecked can be
// validated, two empty lists cannot.
bool TContenuSelec::EstValidable(TListeSelec*, const std::vector<int32_t>& ACocheesUtilisateur,
                                 const std::vector<int32_t>& ADecocheesUtilisateur) {
  return !ACocheesUtilisateur.empty() || !ADecocheesUtilisateur.empty();
}

bool TContenuSelec::EstLigneCandidateRecherche(TListeSelec*, int32_t) { return true; }
void TContenuSelec::SurLigneTrouvee(TListeSelec*, int32_t) {}
void TContenuSelec::SurClicNoeudHtml(TListeSelec*, int32_t, int32_t, TypeArgsEvenementHtmlListe*) {}
int32_t TContenuSelec::AvantNavigationHtml(TListeSelec*, int32_t, int32_t, TypeArgsEvenementHtmlListe*) { return 0; }
void TContenuSelec::ApresDefilement(TListeSelec*) {}

// Accepts without storing anything, so the changes are lost unless a derived content records them.
bool TContenuSelecSimple::Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) {
  return true;
}

// Reports success and leaves the row lists as the caller passed them.
bool TContenuSelecSimple::Remplir(TListeSelec*, std::vector<int32_t>&, std::vector<int32_t>&, int32_t&, bool) {
  return true;
}

// Reverses the inherited answer: cells are locked, while check boxes stay modifiable because
// `EstCocheModifiable` does not consult this method.
bool TContenuSelecSimple::EstCelluleVerrouillee(TListeSelec*, int32_t, int32_t) { return true; }
