/*
 * Passes the article table's questions on to the typed table bound to it, and answers with the
 * base rules or a neutral value while none is bound. The second half works on raw records:
 * Initialiser looks the fields up once, and the accessors then read or write at those offsets,
 * giving 0 or false when a field was not found. On top of them, the row functions translate
 * between display rows, article numbers and reference numbers, and two refreshes update visibility
 * and sort unless a row is being edited.
 */
#include "grid/tables/TableAff.h"

#include <algorithm>
#include <cstring>

#include "serialisation/types/InfosChamps.h"

// ---------------------------------------------------------------------------
// The article table of a typed display table

void TXiTableAffListeSelec_::Vider() {
  TXiTableAffListe_::Vider();
  // Stays raised until a filler of the content lowers it; the typed table's constructor starts it
  // at false.
  FVidee = true;
}

// The typed table may come back through CalculerVisibiliteStd, which names the base class
// explicitly and so cannot loop here.
bool TXiTableAffListeSelec_::CalculerVisibilite(uint32_t ANumero) {
  return FTableAff ? FTableAff->CalculerVisibilite(ANumero) : CalculerVisibiliteStd(ANumero);
}

bool TXiTableAffListeSelec_::CalculerVisibiliteArticle(uint32_t, const void* AArticle) {
  return FTableAff ? FTableAff->CalculerVisibiliteContenu(AArticle) : true;
}

int32_t TXiTableAffListeSelec_::ComparerPourTri(const void* AArticle1, const void* AArticle2) {
  return FTableAff ? FTableAff->ComparerPourTriContenus(AArticle1, AArticle2) : 0;
}

// The function captures this, so it must not outlive the table. It reads FTableAff when called,
// hence follows a later binding; false means the numbers were left unsorted.
TTriNumeros TXiTableAffListeSelec_::TriNumerosTypes() {
  return [this](std::span<uint32_t> ANumeros) { return FTableAff && FTableAff->TrierNumeros(ANumeros); };
}

bool TXiTableAffListeSelec_::EstDeployable(uint32_t ANumero, const void* AArticle) {
  return FTableAff ? FTableAff->EstDeployableContenu(ANumero, AArticle) : EstDeployableStd(ANumero, AArticle);
}

void TXiTableAffListeSelec_::SurDeploiementArticle(uint32_t ANumero, const void* AArticle, bool ADeployer) {
  if (FTableAff) FTableAff->SurDeploiementContenu(ANumero, AArticle, ADeployer);
}

bool TXiTableAffListeSelec_::GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) {
  return FTableAff ? FTableAff->GetInfosCumul(ANumero, AInfos) : false;
}

bool TXiTableAffListeSelec_::ToutDeployer(bool ADeployer, bool& ASelectionImposee,
                                          std::vector<uint32_t>& ALignesASelectionner) {
  if (!FTableAff) return ToutDeployerStd(ADeployer, ASelectionImposee, ALignesASelectionner);
  // The typed path returns no selection, so both outputs are reset before handing over.
  ASelectionImposee = false;
  ALignesASelectionner.clear();
  return FTableAff->ToutDeployer(ADeployer);
}

bool TXiTableAffListeSelec_::EstToutDeploye() { return FTableAff ? FTableAff->EstToutDeploye() : EstToutDeployeStd(); }

// ---------------------------------------------------------------------------
// The untyped half

namespace {
uint32_t LireCardinalTableAff(const void* contenu, const TInfoChamp* champ) {
  uint32_t v;
  // Copied bytewise because a field's offset in a raw record need not suit a direct 32-bit read;
  // the caller has already checked champ.
  std::memcpy(&v, static_cast<const unsigned char*>(contenu) + champ->Offset(), sizeof v);
  return v;
}
}  // namespace

bool TTableAff_::ToutDeployer(bool AValeur) {
  bool imposee = false;
  std::vector<uint32_t> lignes;
  // Goes to the Std form: the virtual ToutDeployer of FXi would call this method again without
  // end.
  return FXi->ToutDeployerStd(AValeur, imposee, lignes);
}

void TTableAff_::Initialiser(TXiTableAffListeSelec_* AXi, const String& AChampDeploiement,
                             const String& AChampVisibilite, const String& AChampParente,
                             std::span<const String> AChampsRef) {
  FXi = AXi;
  FChampDeploiement = ChampAffichage(*AXi, AChampDeploiement, TypeInfo<bool>());
  FChampVisible = ChampAffichage(*AXi, AChampVisibilite, TypeInfo<bool>());
  FChampParent = ChampAffichage(*AXi, AChampParente, TypeInfo<uint32_t>());
  // Only a single reference field can hold a number; with none or several, FChampRef stays null
  // and the reference number reads as 0.
  FChampRef = AChampsRef.size() == 1 ? ChampAffichage(*AXi, AChampsRef[0], nullptr) : nullptr;
}

uint32_t TTableAff_::NumeroRefContenu(const void* AContenu) const {
  if (!FChampRef) return 0;
  // Read as a Cardinal: a narrower field gives its bytes only.
  uint32_t v = 0;
  // At most four bytes are copied, and none for a negative size. A two-byte field fills the first
  // two bytes of v, the others staying 0 from the initialisation.
  std::memcpy(&v, static_cast<const unsigned char*>(AContenu) + FChampRef->Offset(),
              std::min<size_t>(sizeof v, static_cast<size_t>(std::max(FChampRef->Size(), 0))));
  return v;
}

void TTableAff_::SetNumeroRefContenu(void* AContenu, uint32_t ANumero) const {
  if (!FChampRef) return;
  std::memcpy(static_cast<unsigned char*>(AContenu) + FChampRef->Offset(), &ANumero,
              std::min<size_t>(sizeof ANumero, static_cast<size_t>(std::max(FChampRef->Size(), 0))));
}

bool TTableAff_::EstDeployeContenu(const void* AContenu) const {
  return FChampDeploiement && static_cast<const unsigned char*>(AContenu)[FChampDeploiement->Offset()] != 0;
}

uint32_t TTableAff_::NumeroParentContenu(const void* AContenu) const {
  return FChampParent ? LireCardinalTableAff(AContenu, FChampParent) : 0;
}

uint32_t TTableAff_::LigneEnNumero(int32_t ARow) const {
  if (!FXi || ARow < 0) return 0;
  // Rows count from 0 and list positions from 1: row 0 asks for position 1.
  return FXi->NumeroALaLigne(ARow + 1);
}

TypeEnsemble<uint32_t> TTableAff_::LignesEnNumeros(std::span<const int32_t> ARows) const {
  TypeEnsemble<uint32_t> r;
  // An invalid row adds 0 to the set, and repeated rows merge, so the result does not pair with
  // ARows.
  for (int32_t row : ARows) r.Add(LigneEnNumero(row));
  return r;
}

int32_t TTableAff_::NumeroEnLigne(uint32_t ANumero) const {
  if (!FXi) return -1;
  return FXi->LigneDuNumero(ANumero) - 1;
}

std::vector<int32_t> TTableAff_::NumerosEnLignes(std::span<const uint32_t> ANumeros) const {
  std::vector<int32_t> r;
  for (uint32_t n : ANumeros)
    if (const int32_t row = NumeroEnLigne(n); row >= 0) r.push_back(row);
  return r;
}

uint32_t TTableAff_::NumeroEnNumeroVrai(uint32_t ANumero) const {
  const void* c = FXi ? FXi->ContenuSiExiste(ANumero) : nullptr;
  return c ? NumeroRefContenu(c) : 0;
}

std::vector<uint32_t> TTableAff_::NumerosEnNumerosVrai(std::span<const uint32_t> ANumeros) const {
  TypeEnsemble<uint32_t> r;
  for (uint32_t n : ANumeros) r.Add(NumeroEnNumeroVrai(n));
  return r.Items();
}

TypeEnsemble<uint32_t> TTableAff_::LignesEnNumerosVrais(std::span<const int32_t> ARows) const {
  TypeEnsemble<uint32_t> r;
  for (int32_t row : ARows) r.Add(LigneEnNumeroVrai(row));
  return r;
}

void TTableAff_::MajVisibilite() {
  // A request made during editing is not recorded: it has to be made again once FEnEdition is
  // cleared.
  if (FEnEdition || !FXi) return;
  if (IMajChampBool* filtre = FXi->GetFiltreVisibilite()) filtre->MettreAJour();
}

void TTableAff_::MajTri() {
  if (FEnEdition || !FXi) return;
  if (IChampTri* tri = FXi->GetComparateurTri()) tri->MettreAJour();
}

bool TTableAff_::EstDeploye(uint32_t ANumero) const {
  const void* c = FXi ? FXi->ContenuSiExiste(ANumero) : nullptr;
  return c && EstDeployeContenu(c);
}
