/*
 * Forwards the grid's questions about rows, grouping and keys to delegates bound by the display
 * table, and answers False, 0 or an empty array where none is bound. Row lookups take another
 * path: the free functions at the end ask the interfaceur for its current order, which is either
 * the table's own or a `TOrdreLignesIndex` over a comparison index. Article existence goes
 * straight to the table pointer. `DetacherTable` cuts all these paths at once, so later calls get
 * the unbound answers.
 */
#include "grid/core/InterfaceurListe.h"

#include <algorithm>

#include "database/articles/CustomXi.h"
#include "database/indexes/IndexComparaison.h"

// The table is not owned. Until `SetOrdreCourant` or `SetOrdreLignes` is called there is no
// display order, so the row functions below see 0 rows.
TInterfaceurListe::TInterfaceurListe(TCustomXi* AXi) : TAvecInterfaces(true), FXi(AXi) {}

void TInterfaceurListe::SetSensTri(const TypeSensTri& ASens) {
  // Equal directions stop here, which spares the table a comparison of every article. Going from
  // {1, 1} to {1, -1} notifies; setting {1, -1} again does not.
  if (ASens == FSensTri) return;
  // Stored before the notification, so a handler that calls `GetSensTri` reads the new directions.
  FSensTri = ASens;
  ComparaisonChangee();
}

// Leaves the grid's handlers and managers in place; `DelierInterfaceur` is what clears those.
void TInterfaceurListe::DetacherTable() {
  FMethodes = {};
  FSurComparaisonChangee = {};
  FXi = nullptr;
  FOrdreCourant = nullptr;
}

bool TInterfaceurListe::GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) {
  // When unbound, `AInfos` is left as the caller passed it, so read it only after True.
  return FMethodes.GetInfosCumul ? FMethodes.GetInfosCumul(ANumero, AInfos) : false;
}

bool TInterfaceurListe::DeployerArticle(uint32_t ANumero, bool ADeployer, bool& ASelectionImposee,
                                        std::vector<uint32_t>& ALignesASelectionner) {
  // Cleared here so that an unbound call cannot leave rows from an earlier one.
  // `ASelectionImposee` is not reset, so the caller must initialise it.
  ALignesASelectionner.clear();
  return FMethodes.DeployerArticle ? FMethodes.DeployerArticle(ANumero, ADeployer, ASelectionImposee,
                                                               ALignesASelectionner)
                                   : false;
}

bool TInterfaceurListe::DeployerArticles(std::span<const uint32_t> ANumeros, bool ADeployer, bool& ASelectionImposee,
                                         std::vector<uint32_t>& ALignesASelectionner) {
  ALignesASelectionner.clear();
  return FMethodes.DeployerArticles ? FMethodes.DeployerArticles(ANumeros, ADeployer, ASelectionImposee,
                                                                 ALignesASelectionner)
                                    : false;
}

bool TInterfaceurListe::ToutDeployer(bool ADeployer, bool& ASelectionImposee,
                                     std::vector<uint32_t>& ALignesASelectionner) {
  ALignesASelectionner.clear();
  return FMethodes.ToutDeployer ? FMethodes.ToutDeployer(ADeployer, ASelectionImposee, ALignesASelectionner) : false;
}

bool TInterfaceurListe::EstToutDeploye() { return FMethodes.EstToutDeploye ? FMethodes.EstToutDeploye() : false; }

std::vector<uint32_t> TInterfaceurListe::GetListeFils(uint32_t ANumeroPere, bool AFilsDirects, bool ATrier) {
  return FMethodes.GetListeFils ? FMethodes.GetListeFils(ANumeroPere, AFilsDirects, ATrier) : std::vector<uint32_t>{};
}

uint32_t TInterfaceurListe::GetNumeroParent(uint32_t ANumeroArticle) {
  return FMethodes.GetNumeroParent ? FMethodes.GetNumeroParent(ANumeroArticle) : 0;
}

bool TInterfaceurListe::AFils(uint32_t ANumero) { return FMethodes.AFils ? FMethodes.AFils(ANumero) : false; }

// Uses the table itself rather than a bound method, so it also works for an interfaceur with no
// methods bound.
bool TInterfaceurListe::ArticleExiste(uint32_t ANumero) { return FXi != nullptr && FXi->Existe(ANumero); }

bool TInterfaceurListe::AvecCles() { return FMethodes.AvecCles ? FMethodes.AvecCles() : false; }

uint32_t TInterfaceurListe::LigneDeCle(uint32_t AValeur) {
  return FMethodes.LigneDeCle ? FMethodes.LigneDeCle(AValeur) : 0;
}

std::vector<int32_t> TInterfaceurListe::LignesDeCle(std::span<const uint32_t> ACle) {
  return FMethodes.LignesDeCle ? FMethodes.LignesDeCle(ACle) : std::vector<int32_t>{};
}

uint32_t TInterfaceurListe::LigneDeCles(std::span<const uint32_t> ACle) {
  return FMethodes.LigneDeCles ? FMethodes.LigneDeCles(ACle) : 0;
}

std::vector<int32_t> TInterfaceurListe::LignesDeCles(std::span<const std::vector<uint32_t>> ACles) {
  return FMethodes.LignesDeCles ? FMethodes.LignesDeCles(ACles) : std::vector<int32_t>{};
}

uint32_t TInterfaceurListe::CleDeLigne(uint32_t ALigne) {
  return FMethodes.CleDeLigne ? FMethodes.CleDeLigne(ALigne) : 0;
}

std::vector<uint32_t> TInterfaceurListe::ClesDeLignes(std::span<const uint32_t> ALignes) {
  return FMethodes.ClesDeLignes ? FMethodes.ClesDeLignes(ALignes) : std::vector<uint32_t>{};
}

std::vector<uint32_t> TInterfaceurListe::ClesCompletesDeLigne(uint32_t ALigne) {
  return FMethodes.ClesCompletesDeLigne ? FMethodes.ClesCompletesDeLigne(ALigne) : std::vector<uint32_t>{};
}

std::vector<std::vector<uint32_t>> TInterfaceurListe::ClesCompletesDeLignes(std::span<const uint32_t> ALignes) {
  return FMethodes.ClesCompletesDeLignes ? FMethodes.ClesCompletesDeLignes(ALignes)
                                         : std::vector<std::vector<uint32_t>>{};
}

void LierInterfaceur(IInterfaceurListe& AInterfaceur, const TLiaisonGrille& ALiaison) {
  AInterfaceur.SetSurModification(ALiaison.SurModification);
  AInterfaceur.SetSurDestruction(ALiaison.SurDestruction);
  AInterfaceur.SetDrawControlManager(ALiaison.DrawControlManager);
  AInterfaceur.SetSelectionManager(ALiaison.SelectionManager);
}

// Leaves the sort directions, the display order and the displayed-columns handler untouched.
void DelierInterfaceur(IInterfaceurListe& AInterfaceur) {
  AInterfaceur.SetDrawControlManager(nullptr);
  AInterfaceur.SetSelectionManager(nullptr);
  AInterfaceur.SetSurModification({});
  AInterfaceur.SetSurDestruction({});
}

int32_t TOrdreLignesIndex::GetNombre() { return FIndex ? FIndex->GetNombre() : 0; }

uint32_t TOrdreLignesIndex::NumeroDeRang(int32_t ARang) {
  // Ranks start at 1: with 5 articles, 1 to 5 reach the index, while 0 and 6 give 0.
  return FIndex && ARang >= 1 && ARang <= FIndex->GetNombre() ? FIndex->NumeroDeRang(ARang) : 0;
}

int32_t TOrdreLignesIndex::RangDeNumero(uint32_t ANumero) { return FIndex ? FIndex->RangDeNumero(ANumero) : 0; }

std::vector<uint32_t> TOrdreLignesIndex::GetNumeros() { return FIndex ? FIndex->GetNumeros() : std::vector<uint32_t>{}; }

std::vector<uint32_t> IOrdreLignes::GetNumeros() {
  const int32_t n = GetNombre();
  std::vector<uint32_t> numeros;
  // A negative count converted to `size_t` would become a huge reservation, hence the floor at 0;
  // the loop then runs zero times.
  numeros.reserve(static_cast<size_t>(std::max(0, n)));
  for (int32_t r = 1; r <= n; ++r) numeros.push_back(NumeroDeRang(r));
  return numeros;
}

int32_t NombreLignesInterfaceur(IInterfaceurListe* AInterfaceur) {
  IOrdreLignes* ordre = AInterfaceur ? AInterfaceur->GetOrdreCourant() : nullptr;
  return ordre ? ordre->GetNombre() : 0;
}

uint32_t NumeroALaLigneInterfaceur(IInterfaceurListe* AInterfaceur, int32_t ALigne) {
  IOrdreLignes* ordre = AInterfaceur ? AInterfaceur->GetOrdreCourant() : nullptr;
  if (!ordre || ALigne < 1 || ALigne > ordre->GetNombre()) return 0;
  return ordre->NumeroDeRang(ALigne);
}

int32_t LigneDuNumeroInterfaceur(IInterfaceurListe* AInterfaceur, uint32_t ANumero) {
  IOrdreLignes* ordre = AInterfaceur ? AInterfaceur->GetOrdreCourant() : nullptr;
  // A non-null `ordre` implies a non-null `AInterfaceur`, so the call is valid here. Existence is
  // tested first so that the order is asked only about live articles; one that exists but is not
  // displayed still gives 0.
  if (!ordre || ANumero == 0 || !AInterfaceur->ArticleExiste(ANumero)) return 0;
  return ordre->RangDeNumero(ANumero);
}
