/*
 * Ties a display table to the interfaceur through which a grid reads it: which rows are visible,
 * which are unfolded, who their parent is and in what order they come. DefinirChampsAffichage
 * picks the fields that carry this state, and a field left null switches its feature off. Changes
 * go through the base table, whose hook queues them for the interfaceur's handler until Notifier
 * runs. ActualiserAffichage then recomputes visibility and order, in that sequence.
 * AvantDestruction cuts these links while the table is still whole.
 */
#include "grid/tables/XiTableAffListe.h"

#include <algorithm>
#include <cstring>

#include "serialisation/types/ComparateurChamps.h"
#include "serialisation/types/InfosChamps.h"

namespace {

// Any non-zero byte reads as True, while the writer below stores exactly 0 or 1.
bool LireBooleenAff(const void* contenu, const TInfoChamp* champ) {
  return static_cast<const unsigned char*>(contenu)[champ->Offset()] != 0;
}
void EcrireBooleenAff(void* contenu, const TInfoChamp* champ, bool valeur) {
  static_cast<unsigned char*>(contenu)[champ->Offset()] = valeur ? 1 : 0;
}
// Copied byte by byte, so the field's offset need not be aligned for a uint32_t.
uint32_t LireCardinalAff(const void* contenu, const TInfoChamp* champ) {
  uint32_t v;
  std::memcpy(&v, static_cast<const unsigned char*>(contenu) + champ->Offset(), sizeof v);
  return v;
}
void EcrireCardinalAff(void* contenu, const TInfoChamp* champ, uint32_t v) {
  std::memcpy(static_cast<unsigned char*>(contenu) + champ->Offset(), &v, sizeof v);
}

// A temporary content of a table, given back even on an exception.
class TTamponAff {
 public:
  explicit TTamponAff(TCustomXi* table) : FTable(table), FTampon(table->AllouerArticleTemporaire(true)) {}
  ~TTamponAff() { FTable->LibererArticleTemporaire(FTampon, true); }
  // Two owners of the same content would give it back twice.
  TTamponAff(const TTamponAff&) = delete;
  TTamponAff& operator=(const TTamponAff&) = delete;
  void* Get() const { return FTampon; }

 private:
  TCustomXi* FTable;
  void* FTampon;
};

}  // namespace

// ---------------------------------------------------------------------------
// Change hook

bool THookXiModification::Ecoute() const { return FInterfaceur && FInterfaceur->GetSurModification(); }

// The numbers of all waiting notifications share one flat list, and each entry keeps its start and
// count. Adding 7, then deleting 3 and 4, leaves the list 7, 3, 4 with entries (0, 1) and (1, 2).
// The start is the list's size before the insertion, so the entry must be pushed first.
void THookXiModification::Noter(TypeGenreModificationXi genre, std::span<const uint32_t> numeros) {
  FEnAttente.push_back({genre, static_cast<uint32_t>(FNumeros.size()), static_cast<uint32_t>(numeros.size())});
  FNumeros.insert(FNumeros.end(), numeros.begin(), numeros.end());
}

// Without a handler nothing is queued, so a handler installed later does not hear of this change.
void THookXiModification::ApresAjout(uint32_t numero) {
  if (Ecoute()) Noter(gmxAjout, std::span<const uint32_t>(&numero, 1));
}

void THookXiModification::ApresModification(uint32_t numero) {
  if (Ecoute()) Noter(gmxModification, std::span<const uint32_t>(&numero, 1));
}

void THookXiModification::ApresSuppression(std::span<const uint32_t> numeros) {
  if (Ecoute()) Noter(gmxSuppression, numeros);
}

// The entry has a count of 0: the kind alone tells that the table was emptied.
void THookXiModification::SurVidage() {
  if (Ecoute()) Noter(gmxVidage, {});
}

void THookXiModification::Notifier() {
  if (FEnAttente.empty()) return;
  // A handler may change the table again: what it causes is told after.
  std::vector<TypeNotification> aNotifier;
  std::vector<uint32_t> numeros;
  // Both lists are swapped out together, because the starts kept in the entries are positions in
  // that very list of numbers.
  aNotifier.swap(FEnAttente);
  numeros.swap(FNumeros);
  for (const TypeNotification& n : aNotifier) {
    if (!FInterfaceur) return;
    // The handler is asked for again at each turn, as the previous call may have replaced or
    // removed it.
    if (TProcModificationXi proc = FInterfaceur->GetSurModification())
      proc(std::span<const uint32_t>(numeros.data() + n.Debut, n.Nombre), n.Genre);
  }
}

// ---------------------------------------------------------------------------
// Display table

const TInfoChamp* ChampAffichage(TCustomXi& ATable, const String& ANom, const TTypeInfo* AType) {
  if (ANom.empty()) return nullptr;
  const TInfoChamp* champ = ATable.InfosChamps().GetInfoChamp(ANom);
  // A field of another type counts as absent: the readers above take raw bytes and rely on the
  // type asked for here. A null AType accepts any type, as the rank field needs.
  if (!champ || (AType && champ->GetTypeInfo() != AType)) return nullptr;
  return champ;
}

// The interfaceur receives delegates bound to this table, so they stay usable only while the table
// lives; AvantDestruction detaches it for that reason. The change hook comes last because it is
// given the interfaceur.
TXiTableAffListe_::TXiTableAffListe_(const TypeDescriptionArticle& ADescription) : TCustomXi(ADescription) {
  RefPtr<TInterfaceurListe> interfaceur = New<TInterfaceurListe>(this);
  TMethodesInterfaceur m;
  m.GetInfosCumul = {this, &TXiTableAffListe_::GetInfosCumul};
  m.DeployerArticle = {this, &TXiTableAffListe_::DeployerArticle};
  m.DeployerArticles = {this, &TXiTableAffListe_::DeployerArticles};
  m.ToutDeployer = {this, &TXiTableAffListe_::ToutDeployer};
  m.EstToutDeploye = {this, &TXiTableAffListe_::EstToutDeploye};
  m.GetListeFils = {this, &TXiTableAffListe_::GetListeFils};
  m.AFils = {this, &TXiTableAffListe_::AFils};
  m.GetNumeroParent = {this, &TXiTableAffListe_::GetNumeroParent};
  m.AvecCles = {this, &TXiTableAffListe_::AvecCles};
  m.LigneDeCle = {this, &TXiTableAffListe_::LigneDeCle};
  m.LignesDeCle = {this, &TXiTableAffListe_::LignesDeCle};
  m.LigneDeCles = {this, &TXiTableAffListe_::LigneDeCles};
  m.LignesDeCles = {this, &TXiTableAffListe_::LignesDeCles};
  m.CleDeLigne = {this, &TXiTableAffListe_::CleDeLigne};
  m.ClesDeLignes = {this, &TXiTableAffListe_::ClesDeLignes};
  m.ClesCompletesDeLigne = {this, &TXiTableAffListe_::ClesCompletesDeLigne};
  m.ClesCompletesDeLignes = {this, &TXiTableAffListe_::ClesCompletesDeLignes};
  interfaceur->LierMethodes(m);
  interfaceur->SetSurColonnesAffichees({this, &TXiTableAffListe_::SurColonnesAffichees});
  interfaceur->SetSurComparaisonChangee({this, &TXiTableAffListe_::ComparaisonChangee});
  FInterfaceur = interfaceur;
  FHookModification = NewObject<THookXiModification>(this, FInterfaceur);
  AjouterHook(FHookModification);
}

TXiTableAffListe_::~TXiTableAffListe_() = default;

// The order matters: the destruction handler is called first, while the table can still be read,
// then the hooks are removed, then the interfaceur is detached and the calculated fields are
// released, all before the base class takes its turn.
void TXiTableAffListe_::AvantDestruction() {
  if (FInterfaceur)
    if (TProcDestructionTable proc = FInterfaceur->GetSurDestruction()) proc(this);
  if (FHookModification) {
    RetirerHook(FHookModification);
    FHookModification->OublierInterfaceur();
    FHookModification->Free();
    FHookModification = nullptr;
  }
  // Must come before FInterfaceur is cleared, since it withdraws the flat order from it.
  RetirerSuiviTri();
  if (FInterfaceur) {
    FInterfaceur->SetSurColonnesAffichees({});
    static_cast<TInterfaceurListe*>(FInterfaceur.get())->SetSurComparaisonChangee({});
    // Whoever still holds the interfaceur must not reach a freed table.
    static_cast<TInterfaceurListe*>(FInterfaceur.get())->DetacherTable();
  }
  // The calculated fields keep a content comparer on this table.
  FCalculVisibilite = nullptr;
  FCalculTri = nullptr;
  FCalculTriParente = nullptr;
  FInterfaceur = nullptr;
  TCustomXi::AvantDestruction();
}

// NotifierGrille runs after the base call has finished, so whatever it sets off finds the article
// already in place. The other changing methods below follow the same order.
uint32_t TXiTableAffListe_::Ajouter(const void* contenu) {
  const uint32_t n = TCustomXi::Ajouter(contenu);
  NotifierGrille();
  return n;
}

uint32_t TXiTableAffListe_::AjouterEnDeplacant(void* contenu) {
  const uint32_t n = TCustomXi::AjouterEnDeplacant(contenu);
  NotifierGrille();
  return n;
}

uint32_t TXiTableAffListe_::AjouterArticlePrepare(TArticleXi_* article) {
  const uint32_t n = TCustomXi::AjouterArticlePrepare(article);
  NotifierGrille();
  return n;
}

// NotifierGrille runs whether or not the base call succeeded; the result is only passed on.
bool TXiTableAffListe_::Modifier(uint32_t numero, const void* contenu) {
  const bool ok = TCustomXi::Modifier(numero, contenu);
  NotifierGrille();
  return ok;
}

bool TXiTableAffListe_::SupprimerNumeros(std::span<const uint32_t> numeros) {
  const bool ok = TCustomXi::SupprimerNumeros(numeros);
  NotifierGrille();
  return ok;
}

void TXiTableAffListe_::Vider() {
  TCustomXi::Vider();
  NotifierGrille();
}

void TXiTableAffListe_::SurColonnesAffichees(std::span<const String>) {}

// A row shows when it passes its own test and, in tree mode, when its parent is both unfolded and
// visible. Only the parent is looked at, because its visible field already sums up its ancestors:
// a folded grandparent makes the parent False, which makes this row False. The parent's field must
// therefore be up to date before its children are computed. Without a visible field everything
// shows.
bool TXiTableAffListe_::CalculerVisibilite(uint32_t ANumero) {
  if (!GetFiltreVisibilite()) return true;
  const void* a = ContenuSiExiste(ANumero);
  if (!a) return false;
  if (!CalculerVisibiliteArticle(ANumero, a)) return false;
  if (!FChampParent) return true;
  const uint32_t parent = LireCardinalAff(a, FChampParent);
  // Parent 0 or the article itself marks a top row, and a flat display ignores parents.
  if (parent == 0 || parent == ANumero || !GetArborescent()) return true;
  const void* p = ContenuSiExiste(parent);
  // A row whose parent no longer exists is hidden.
  if (!p) return false;
  // Without an unfolding field, each parent counts as unfolded.
  const bool deploye = !FChampDeploiement || LireBooleenAff(p, FChampDeploiement);
  return deploye && LireBooleenAff(p, FChampVisible);
}

// The field decides when there is one. Otherwise the grouping level does: level 1 of 3 can be
// unfolded, level 3 of 3 has nothing below it and cannot.
bool TXiTableAffListe_::EstDeployable(uint32_t ANumero, const void* AArticle) {
  if (FChampDeployable) return LireBooleenAff(AArticle, FChampDeployable);
  if (FAvecTableAff) return false;
  TypeInfoCumul infos;
  if (GetInfosCumul(ANumero, infos)) return infos.FLevel != infos.FLevelMax;
  return false;
}

void TXiTableAffListe_::SurDeploiementArticle(uint32_t, const void*, bool) {}

// No article is a grouping row here, so EstDeployable answers False by default when no field
// decides.
bool TXiTableAffListe_::GetInfosCumul(uint32_t, TypeInfoCumul&) { return false; }

// True only if the stored state really changed; an article already in the wanted state gives
// False, which spares the callers a visibility update.
bool TXiTableAffListe_::ChangerDeploiementArticle(uint32_t ANumero, bool ADeployer) {
  const void* a = ContenuSiExiste(ANumero);
  if (!a || !FChampDeploiement || !EstDeployable(ANumero, a)) return false;
  if (LireBooleenAff(a, FChampDeploiement) == ADeployer) return false;
  // The new state is set in a copy and stored through Modifier, so that the hooks hear of it;
  // writing into the article directly would bypass them.
  TTamponAff tampon(this);
  CopierContenu(a, tampon.Get());
  EcrireBooleenAff(tampon.Get(), FChampDeploiement, ADeployer);
  return Modifier(ANumero, tampon.Get());
}

bool TXiTableAffListe_::DeployerArticle(uint32_t ANumero, bool ADeployer, bool& ASelectionImposee,
                                        std::vector<uint32_t>& ALignesASelectionner) {
  if (!Existe(ANumero) || !FChampDeploiement) return false;
  const bool change = ChangerDeploiementArticle(ANumero, ADeployer);
  if (change) {
    // Visibility is brought up to date before the selection is asked for, so that the answer can
    // rest on the rows now shown.
    if (IMajChampBool* filtre = GetFiltreVisibilite()) filtre->MettreAJour();
    ALignesASelectionner = GetSelectionApresDeploiement(ASelectionImposee);
  }
  // Called even when the state did not change, unlike in DeployerArticles. The content is fetched
  // only now, after the article may have been rewritten.
  if (const void* a = ContenuSiExiste(ANumero)) SurDeploiementArticle(ANumero, a, ADeployer);
  return change;
}

bool TXiTableAffListe_::DeployerArticles(std::span<const uint32_t> ANumeros, bool ADeployer, bool& ASelectionImposee,
                                         std::vector<uint32_t>& ALignesASelectionner) {
  if (!FChampDeploiement) return false;
  bool unChange = false;
  for (uint32_t n : ANumeros)
    if (ChangerDeploiementArticle(n, ADeployer)) {
      unChange = true;
      if (const void* a = ContenuSiExiste(n)) SurDeploiementArticle(n, a, ADeployer);
    }
  // One visibility update serves the whole batch, however many articles changed.
  if (unChange) {
    if (IMajChampBool* filtre = GetFiltreVisibilite()) filtre->MettreAJour();
    ALignesASelectionner = GetSelectionApresDeploiement(ASelectionImposee);
  }
  return unChange;
}

bool TXiTableAffListe_::ToutDeployer(bool ADeployer, bool& ASelectionImposee,
                                     std::vector<uint32_t>& ALignesASelectionner) {
  // The numbers are held in a list of their own, since the articles are rewritten while it is
  // walked.
  const std::vector<uint32_t> numeros = GetNumeros();
  return DeployerArticles(numeros, ADeployer, ASelectionImposee, ALignesASelectionner);
}

// Articles that cannot be unfolded are skipped, so a table holding only such articles answers
// True, but an empty table answers False.
bool TXiTableAffListe_::EstToutDeploye() {
  if (!FChampDeploiement) return false;
  for (uint32_t n : Numeros()) {
    const void* a = ContenuNumero(n);
    if (EstDeployable(n, a) && !LireBooleenAff(a, FChampDeploiement)) return false;
  }
  return GetNombre() > 0;
}

// No row to select, and the caller's flag is left as it was.
std::vector<uint32_t> TXiTableAffListe_::GetSelectionApresDeploiement(bool&) { return {}; }

// Created at the first question about children, then kept. It orders the articles by parent
// number, which lets children be found without reading the whole table.
TIndexComparaison_* TXiTableAffListe_::GetIndexParent() {
  if (!FChampParent) return nullptr;
  if (!FIndexParent)
    FIndexParent = NewObject<TIndexComparaison_>(
        this, TComparateurChamps::CreerDepuisChamps({FChampParent->NomChamp()}, GetInfosChamps()),
        ProcModeIndex(false));
  return FIndexParent;
}

// Adds each child followed at once by its own descendants. A negative depth asks for direct
// children only; from 0 upwards it counts the levels gone down.
void TXiTableAffListe_::AjouterDescendants(uint32_t ANumero, std::vector<uint32_t>& AListe, int32_t AProfondeur) {
  // A parent chain longer than the table is a cycle: it ends there.
  if (AProfondeur > GetNombre()) return;
  // Serves as the search key: only its parent field matters to the index, which compares nothing
  // else.
  TTamponAff valeur(this);
  EcrireCardinalAff(valeur.Get(), FChampParent, ANumero);
  for (uint32_t fils : GetIndexParent()->GetNumeros(valeur.Get(), 1)) {
    if (fils == ANumero) continue;  // its own parent: a top row
    AListe.push_back(fils);
    if (AProfondeur >= 0) AjouterDescendants(fils, AListe, AProfondeur + 1);
  }
}

std::vector<uint32_t> TXiTableAffListe_::GetListeFils(uint32_t ANumeroPere, bool AFilsDirects, bool ATrier) {
  std::vector<uint32_t> liste;
  if (!FChampParent) return liste;
  AjouterDescendants(ANumeroPere, liste, AFilsDirects ? -1 : 0);
  if (ATrier) {
    IOrdreLignes* ordre = GetOrdreCourant();
    // Sorting also filters: articles without a positive rank in the current order are dropped.
    // Children 5, 8 and 9 with ranks 3, 0 and 1 come back as 9, 5. With no current order the list
    // comes back empty.
    std::vector<std::pair<int32_t, uint32_t>> rangs;
    for (uint32_t n : liste)
      if (const int32_t r = ordre ? ordre->RangDeNumero(n) : 0; r > 0) rangs.emplace_back(r, n);
    std::sort(rangs.begin(), rangs.end());
    liste.clear();
    for (const auto& [r, n] : rangs) liste.push_back(n);
  }
  return liste;
}

bool TXiTableAffListe_::AFils(uint32_t ANumero) {
  // Number 0 is refused because top rows may store 0 as their parent and would pass for its
  // children.
  if (!FChampParent || ANumero == 0) return false;
  TTamponAff valeur(this);
  EcrireCardinalAff(valeur.Get(), FChampParent, ANumero);
  const std::vector<uint32_t> fils = GetIndexParent()->GetNumeros(valeur.Get(), 1);
  // A top row that is its own parent does not count as having a child.
  return std::any_of(fils.begin(), fils.end(), [ANumero](uint32_t f) { return f != ANumero; });
}

// Gives the stored value as it is: for a top row this may be 0 or the article's own number. 0 also
// means no parent field or no such article.
uint32_t TXiTableAffListe_::GetNumeroParent(uint32_t ANumeroArticle) {
  if (!FChampParent) return 0;
  const void* a = ContenuSiExiste(ANumeroArticle);
  return a ? LireCardinalAff(a, FChampParent) : 0;
}

bool TXiTableAffListe_::GetArborescent() { return FInterfaceur && FInterfaceur->GetArborescent(); }

// Falls back on the flat order when a tree is asked for but no tree order was set up.
void TXiTableAffListe_::MettreAJourTri(bool AArborescent) {
  IChampTri* tri = AArborescent && FCalculTriParente ? FCalculTriParente.get() : FCalculTri.get();
  if (!tri) return;
  // The other field wrote the ranks last: nothing of its order is known here.
  if (tri != FDernierTri && FTriPlat) FTriPlat->ToutRevoir();
  FDernierTri = tri;
  tri->MettreAJour();
}

// Only marks the order as stale; the articles are compared again at the next update.
void TXiTableAffListe_::ComparaisonChangee() {
  if (FTriPlat) FTriPlat->ToutRevoir();
}

// An empty list brings back the table's own comparer. Nothing happens without a flat order, which
// exists only for an Int32 rank field.
void TXiTableAffListe_::DefinirClesTri(std::span<const String> AChamps) {
  if (!FTriPlat) return;
  FTriPlat->DefinirCles(AChamps.empty() ? TComparateurChamps()
                                        : TComparateurChamps::CreerDepuisChamps(AChamps, GetInfosChamps()));
}

void TXiTableAffListe_::RetirerSuiviTri() {
  // Withdrawn only if it is still the order in use, so an order set by someone else stays in
  // place.
  if (FInterfaceur && FTriPlat && FInterfaceur->GetOrdreCourant() == FTriPlat) FInterfaceur->SetOrdreLignes(nullptr);
  if (!FHookSuiviTri) return;
  // The hook feeds the flat order, so it leaves the table before either pointer is dropped.
  RetirerHook(FHookSuiviTri);
  FHookSuiviTri->Free();
  FHookSuiviTri = nullptr;
  FTriPlat = nullptr;
}

// The tree mode is set first because the visibility test reads it. The order comes last, so that
// articles rewritten by the visibility update are taken into account in the same pass.
void TXiTableAffListe_::ActualiserAffichage(bool AArborescent) {
  FInterfaceur->SetArborescent(AArborescent);
  if (IMajChampBool* filtre = GetFiltreVisibilite()) filtre->MettreAJour();
  MettreAJourTri(AArborescent);
}

void TXiTableAffListe_::DefinirChampsAffichage(const String& AChampParente, const String& AChampDeployable,
                                               const String& AChampDeploiement, const String& AChampValeurTri,
                                               const String& AChampVisibilite) {
  FChampParent = ChampAffichage(*this, AChampParente, TypeInfo<uint32_t>());
  FChampDeployable = ChampAffichage(*this, AChampDeployable, TypeInfo<bool>());
  FChampDeploiement = ChampAffichage(*this, AChampDeploiement, TypeInfo<bool>());
  FChampVisible = ChampAffichage(*this, AChampVisibilite, TypeInfo<bool>());
  FChampTri = ChampAffichage(*this, AChampValeurTri, nullptr);
  FInterfaceur->SetArborescent(!AChampParente.empty());
  // The ranks are kept by the order for an Int32 rank field; another rank
  // type is the owner's to write, and a comparison index on it the order.
  const bool rangEntier = FChampTri && FChampTri->GetTypeInfo() == TypeInfo<int32_t>();
  // Drops the previous order before a new one is chosen; if there is no rank field, none replaces
  // it.
  FInterfaceur->SetOrdreLignes(nullptr);
  if (FChampTri && !rangEntier) {
    // Handed by reference to ProcModeIndexSurChamp, then moved into the index, which keeps it from
    // there on.
    std::unique_ptr<TFiltreChampBool> filtre;
    TProcModeIndex_ mode =
        ProcModeIndexSurChamp(*this, FChampVisible ? FChampVisible->NomChamp() : String(), false, filtre);
    SetOrdreCourant(NewObject<TIndexComparaison_>(
        this, TComparateurChamps::CreerDepuisChamps({FChampTri->NomChamp()}, GetInfosChamps()), mode,
        std::move(filtre)));
  }
  // The flat and the tree order share this comparer, so siblings sort alike in both.
  TComparaisonContenus comparer = [this](const void* a, const void* b) { return ComparerPourTri(a, b); };
  // The hook and the tree order both point to the flat order, so they go before FCalculTri gives
  // it up.
  RetirerSuiviTri();
  FDernierTri = nullptr;
  FCalculTriParente = nullptr;
  FTriArbre = nullptr;
  FCalculTri = nullptr;
  if (rangEntier) {
    FTriPlat = NewObject<TTriAffichage>(this, FChampVisible, comparer);
    FTriPlat->DefinirTriNumeros(TriNumerosTypes());
    FCalculTri = RefPtr<IChampTri>(FTriPlat);
    // From here on the flat order hears of each addition, change and deletion; without this hook
    // it would miss them between two updates.
    FHookSuiviTri = NewObject<THookXiSuiviTri>(this, FTriPlat);
    AjouterHook(FHookSuiviTri);
    FInterfaceur->SetOrdreLignes(FTriPlat);
    // The tree order writes its ranks (depth first), then the rows follow them.
    if (FChampParent && !AChampParente.empty()) {
      FTriArbre = NewObject<TTriAffichageArbre>(TChampTriAvecParente::Creer(this, FChampTri, FChampParent, comparer),
                                                FTriPlat, this, FChampTri, FChampParent);
      FCalculTriParente = RefPtr<IChampTri>(FTriArbre);
    }
  }
}

// The rank lives in one of two places. If the display is a tree and its last update wrote the
// ranks, they are read from the field; otherwise the flat order answers, even in tree mode, since
// a tree without any parent writes none. 0 means no such article or no rank to give.
int32_t TXiTableAffListe_::RangTri(uint32_t ANumero) {
  const void* a = ContenuSiExiste(ANumero);
  if (!a || !FChampTri) return 0;
  if (FTriPlat && !(GetArborescent() && FTriArbre && FTriArbre->RangsEcrits())) return FTriPlat->RangTri(ANumero);
  // A rank field of another type is not read as a number.
  if (FChampTri->GetTypeInfo() != TypeInfo<int32_t>()) return 0;
  int32_t r;
  std::memcpy(&r, static_cast<const unsigned char*>(a) + FChampTri->Offset(), sizeof r);
  return r;
}

int32_t TXiTableAffListe_::NombreLignes() const { return NombreLignesInterfaceur(FInterfaceur.get()); }

uint32_t TXiTableAffListe_::NumeroALaLigne(int32_t ALigne) const {
  return NumeroALaLigneInterfaceur(FInterfaceur.get(), ALigne);
}

int32_t TXiTableAffListe_::LigneDuNumero(uint32_t ANumero) const {
  return LigneDuNumeroInterfaceur(FInterfaceur.get(), ANumero);
}

int32_t TXiTableAffListe_::GetSensTri(int32_t ACle) const {
  // Only sort keys 1 and 2 exist here, which also bounds the index below; any other key, or no
  // interfaceur, gives 1.
  if (!FInterfaceur || (ACle != 1 && ACle != 2)) return 1;
  return FInterfaceur->GetSensTri()[ACle];
}

// The same choice as in MettreAJourTri, but made from the interfaceur's current mode instead of an
// argument.
IChampTri* TXiTableAffListe_::GetComparateurTri() {
  if (GetArborescent() && FCalculTriParente) return FCalculTriParente.get();
  return FCalculTri.get();
}

// Created at first use and then kept; null means that the table has no visible field and hides
// nothing.
IMajChampBool* TXiTableAffListe_::GetFiltreVisibilite() {
  if (!FChampVisible) return nullptr;
  if (!FCalculVisibilite) {
    TCalculChamp calcul = [this](uint32_t n, const void*) { return CalculerVisibilite(n); };
    // With a parent field the calculation is the one that knows the parent link, because
    // CalculerVisibilite reads the parent's stored result.
    FCalculVisibilite = FChampParent ? TCalculChampBoolAvecParente::Creer(this, FChampVisible, FChampParent, calcul)
                                     : TCalculChampBool::Creer(this, FChampVisible, calcul);
  }
  return FCalculVisibilite.get();
}
