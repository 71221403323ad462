#include "database/indexes/ChampsCalcules.h"

#include <algorithm>
#include <cstring>

#include "application/settings/OptionsLibrairies.h"
#include "database/indexes/IndexComparaison.h"
#include "foundation/containers/MergeSort.h"
#include "serialisation/types/InfosChamps.h"

EExceptionCycleParente::EExceptionCycleParente(const TCustomXi* table)
    : Exception(table && OptionsLibrairies.debug ? table->NomClasse() + u" " + LoadResString(SCycleParente)
                                                 : LoadResString(SCycleParente)) {}

namespace {
int32_t LireEntier(const void* contenu, const TInfoChamp* champ) {
  int32_t v;
  std::memcpy(&v, static_cast<const unsigned char*>(contenu) + champ->Offset(), sizeof v);
  return v;
}
void EcrireEntier(void* contenu, const TInfoChamp* champ, int32_t v) {
  std::memcpy(static_cast<unsigned char*>(contenu) + champ->Offset(), &v, sizeof v);
}
uint32_t LireCardinal(const void* contenu, const TInfoChamp* champ) {
  uint32_t v;
  std::memcpy(&v, static_cast<const unsigned char*>(contenu) + champ->Offset(), sizeof v);
  return v;
}
bool LireBooleen(const void* contenu, const TInfoChamp* champ) {
  return static_cast<const unsigned char*>(contenu)[champ->Offset()] != 0;
}

// A temporary content of the table, given back even on an exception.
class TTamponTemporaireXi {
 public:
  explicit TTamponTemporaireXi(TCustomXi* table) : FTable(table), FTampon(table->AllouerArticleTemporaire(true)) {}
  ~TTamponTemporaireXi() { FTable->LibererArticleTemporaire(FTampon, true); }
  void* Get() const { return FTampon; }

 private:
  TCustomXi* FTable;
  void* FTampon;
};
}  // namespace

// ---------------------------------------------------------------------------
// Sort fields

TChampTri::TChampTri(TCustomXi* table, const TInfoChamp* champRang, TComparaisonContenus comparateur)
    : TAvecInterfaces(true), FTable(table), FChampRang(champRang), FComparateur(std::move(comparateur)) {}

RefPtr<IChampTri> TChampTri::Creer(TCustomXi* table, const TInfoChamp* champRang, TComparaisonContenus comparateur) {
  return RefPtr<IChampTri>(NewObject<TChampTri>(table, champRang, std::move(comparateur)));
}

int32_t TChampTri::Comparer(const void* a, const void* b) { return FComparateur(a, b); }

void TChampTri::MettreAJour() {
  const int32_t nombre = FTable->GetNombre();
  if (nombre <= 1) return;
  struct TFin {
    TChampTri* champ;
    ~TFin() { champ->Terminer(); }
  } fin{this};
  bool valable = static_cast<int32_t>(FOrdre.size()) == nombre;
  for (size_t i = 0; valable && i < FOrdre.size(); ++i) valable = FTable->Existe(FOrdre[i]);
  if (!valable) FOrdre = FTable->GetNumeros();

  // The contents and their ranks, read once in the order last computed (the
  // reads that follow go by the table's memory no more).
  std::vector<TEntreeTri>& entrees = FEntrees;
  entrees.resize(FOrdre.size());
  for (size_t i = 0; i < FOrdre.size(); ++i) {
    const void* contenu = FTable->ContenuNumero(FOrdre[i]);
    entrees[i] = {contenu, FOrdre[i], LireEntier(contenu, FChampRang)};
  }
  bool enOrdre = true;
  for (size_t i = 0; enOrdre && i + 1 < entrees.size(); ++i) {
    const TEntreeTri& a = entrees[i];
    const TEntreeTri& b = entrees[i + 1];
    if (b.Rang <= a.Rang) {
      enOrdre = false;
      break;
    }
    const int32_t c = Comparer(a.Contenu, b.Contenu);
    enOrdre = c < 0 || (c == 0 && a.Numero < b.Numero);
  }
  if (enOrdre) return;

  // One sort, starting from the order last computed: after a few changes
  // the runs are long and the sort merges them in close to linear time.
  // Ties go by number, as the ranks require.
  TMergeSort<TEntreeTri>::Sort(std::span<TEntreeTri>(entrees), [this](const TEntreeTri& a, const TEntreeTri& b) {
    if (const int32_t c = Comparer(a.Contenu, b.Contenu)) return c;
    return a.Numero < b.Numero ? -1 : (a.Numero > b.Numero ? 1 : 0);
  });
  for (size_t i = 0; i < entrees.size(); ++i) FOrdre[i] = entrees[i].Numero;
  // Only the ranks that change are written: the others would be written
  // with the value they hold.
  TTamponTemporaireXi tampon(FTable);
  constexpr size_t kAvance = 16;  // the articles lie scattered: those to come are asked for ahead
  for (size_t i = 0; i < entrees.size(); ++i) {
    const int32_t rang = static_cast<int32_t>(i) + 1;
    if (i + kAvance < entrees.size() && entrees[i + kAvance].Rang != rang + static_cast<int32_t>(kAvance))
      __builtin_prefetch(entrees[i + kAvance].Contenu);
    if (entrees[i].Rang == rang) continue;
    FTable->CopierContenu(FTable->ContenuNumero(entrees[i].Numero), tampon.Get());
    EcrireEntier(tampon.Get(), FChampRang, rang);
    FTable->Modifier(entrees[i].Numero, tampon.Get());
  }
}

TChampTriAvecParente::TChampTriAvecParente(TCustomXi* table, const TInfoChamp* champRang,
                                           const TInfoChamp* champParent, TComparaisonContenus comparateur)
    : TChampTri(table, champRang, std::move(comparateur)), FChampParent(champParent) {}

RefPtr<IChampTri> TChampTriAvecParente::Creer(TCustomXi* table, const TInfoChamp* champRang,
                                              const TInfoChamp* champParent, TComparaisonContenus comparateur) {
  return RefPtr<IChampTri>(NewObject<TChampTriAvecParente>(table, champRang, champParent, std::move(comparateur)));
}

uint32_t TChampTriAvecParente::Parent(uint32_t numero) const {
  return LireCardinal(FTable->ContenuNumero(numero), FChampParent);
}

void TChampTriAvecParente::Chaine(uint32_t numero, std::vector<uint32_t>& chaine) const {
  chaine.clear();
  // Without a cycle a chain holds each article at most once.
  const size_t limite = static_cast<size_t>(FTable->GetNombre());
  for (uint32_t n = numero;;) {
    chaine.push_back(n);
    if (chaine.size() > limite) throw EExceptionCycleParente(FTable);
    const uint32_t p = Parent(n);
    if (p == 0 || p == n || !FTable->Existe(p)) return;
    n = p;
  }
}

int32_t TChampTriAvecParente::Comparer(const void* a, const void* b) {
  const uint32_t na = FTable->NumeroDeContenu(a);
  const uint32_t nb = FTable->NumeroDeContenu(b);
  if (na == nb) return 0;
  if (LireCardinal(a, FChampParent) == LireCardinal(b, FChampParent)) return FComparateur(a, b);
  Chaine(na, FChaineA);
  if (std::find(FChaineA.begin(), FChaineA.end(), nb) != FChaineA.end()) return 1;
  Chaine(nb, FChaineB);
  if (std::find(FChaineB.begin(), FChaineB.end(), na) != FChaineB.end()) return -1;
  // From the roots down: past the common ancestors, the first two that differ decide.
  auto ia = FChaineA.rbegin();
  auto ib = FChaineB.rbegin();
  while (ia != FChaineA.rend() && ib != FChaineB.rend() && *ia == *ib) {
    ++ia;
    ++ib;
  }
  if (ia == FChaineA.rend() || ib == FChaineB.rend()) return 0;
  if (const int32_t c = FComparateur(FTable->ContenuNumero(*ia), FTable->ContenuNumero(*ib))) return c;
  return *ia < *ib ? -1 : 1;
}

void TChampTriAvecParente::Terminer() {
  FChaineA.clear();
  FChaineB.clear();
}

// ---------------------------------------------------------------------------
// Calculated fields

TCalculChampBool::TCalculChampBool(TCustomXi* table, const TInfoChamp* champBool, TCalculChamp calcul)
    : TAvecInterfaces(true), FTable(table), FChampBool(champBool), FCalcul(std::move(calcul)) {}

TCalculChampBool::~TCalculChampBool() { LibererTampon(); }

RefPtr<IMajChampBool> TCalculChampBool::Creer(TCustomXi* table, const TInfoChamp* champBool, TCalculChamp calcul) {
  return RefPtr<IMajChampBool>(NewObject<TCalculChampBool>(table, champBool, std::move(calcul)));
}

void TCalculChampBool::LibererTampon() {
  if (FTampon) FTable->LibererArticleTemporaire(FTampon, true);
  FTampon = nullptr;
}

void TCalculChampBool::Recalculer(uint32_t numero) {
  const void* contenu = FTable->ContenuNumero(numero);
  const bool valeur = FCalcul(numero, contenu);
  if (valeur == LireBooleen(contenu, FChampBool)) return;
  if (!FTampon) FTampon = FTable->AllouerArticleTemporaire(true);
  FTable->CopierContenu(contenu, FTampon);
  static_cast<unsigned char*>(FTampon)[FChampBool->Offset()] = valeur ? 1 : 0;
  FTable->Modifier(numero, FTampon);
}

void TCalculChampBool::MettreAJour() {
  struct TFin {
    TCalculChampBool* calcul;
    ~TFin() { calcul->LibererTampon(); }
  } fin{this};
  for (uint32_t n : FTable->GetNumeros()) Recalculer(n);
}

TCalculChampBoolAvecParente::TCalculChampBoolAvecParente(TCustomXi* table, const TInfoChamp* champBool,
                                                         const TInfoChamp* champParent, TCalculChamp calcul)
    : TCalculChampBool(table, champBool, std::move(calcul)), FChampParent(champParent) {}

RefPtr<IMajChampBool> TCalculChampBoolAvecParente::Creer(TCustomXi* table, const TInfoChamp* champBool,
                                                         const TInfoChamp* champParent, TCalculChamp calcul) {
  return RefPtr<IMajChampBool>(
      NewObject<TCalculChampBoolAvecParente>(table, champBool, champParent, std::move(calcul)));
}

void TCalculChampBoolAvecParente::MettreAJour() {
  struct TFin {
    TCalculChampBool* calcul;
    ~TFin() { calcul->LibererTampon(); }
  } fin{this};
  // The order first (parents before children, cycles refused), then the
  // calculation: a refused cycle leaves every article as it was.
  const std::vector<uint32_t> numeros = FTable->GetNumeros();
  const uint32_t decalage = FTable->Decalage();
  enum : uint8_t { aVisiter, enCours, visite };
  std::vector<uint8_t> etats(static_cast<size_t>(FTable->Etendue()) + 1, aVisiter);
  auto etat = [&](uint32_t n) -> uint8_t& { return etats[n - decalage]; };
  std::vector<uint32_t> ordre;
  ordre.reserve(numeros.size());
  std::vector<uint32_t> pile;
  for (uint32_t depart : numeros) {
    if (etat(depart) == visite) continue;
    pile.push_back(depart);
    while (!pile.empty()) {
      const uint32_t n = pile.back();
      if (etat(n) == aVisiter) {
        etat(n) = enCours;
        const uint32_t p = LireCardinal(FTable->ContenuNumero(n), FChampParent);
        if (p != 0 && p != n && FTable->Existe(p)) {
          if (etat(p) == enCours) throw EExceptionCycleParente(FTable);
          if (etat(p) == aVisiter) {
            pile.push_back(p);
            continue;
          }
        }
      }
      pile.pop_back();
      if (etat(n) != visite) {
        etat(n) = visite;
        ordre.push_back(n);
      }
    }
  }
  for (uint32_t n : ordre) Recalculer(n);
}
