#include "foundation/containers/AllocateurParBloc.h"

#include <cstdlib>

#include "foundation/containers/GenericsCommun.h"
#include "platform/core/Exception.h"

namespace {
NV_RESOURCESTRING(SOperationPointeurIncorrecte, u"Opération de pointeur incorrecte");
NV_RESOURCESTRING(SReservationApresAllocation,
                  u"Réservation d'octets impossible : l'allocateur a déjà alloué des éléments");
NV_RESOURCESTRING(STranstypageIncorrect, u"Transtypage de classe incorrect");

int32_t ArrondirA8(int64_t taille) {
  int64_t arrondi = (taille + 7) / 8 * 8;
  if (arrondi < 8) arrondi = 8;  // a free element holds the link to the next one
  if (arrondi > INT32_MAX - 7) LeverMemoireInsuffisante();
  return static_cast<int32_t>(arrondi);
}
}  // namespace

// ---------------------------------------------------------------------------
// TAllocateurParBloc

TAllocateurParBloc::TAllocateurParBloc(int32_t tailleElement, int32_t nbElementsPremierBloc)
    : FTailleBloc(0), FNbElementsProchaineAlloc(nbElementsPremierBloc < 1 ? 1 : nbElementsPremierBloc) {
  if (tailleElement < 0) LeverArgumentHorsLimites();
  FTailleBloc = ArrondirA8(tailleElement);
}

TAllocateurParBloc::~TAllocateurParBloc() { TAllocateurParBloc::Clear(); }

void TAllocateurParBloc::NouveauBloc() {
  const int64_t nb = FNbElementsProchaineAlloc;
  const uint64_t taille = sizeof(TypeEnteteBloc) + static_cast<uint64_t>(nb) * static_cast<uint64_t>(FTailleBloc);
  if (taille > SIZE_MAX) LeverMemoireInsuffisante();
  auto* bloc = static_cast<TypeEnteteBloc*>(std::malloc(static_cast<size_t>(taille)));
  if (!bloc) LeverMemoireInsuffisante();
  bloc->PremierElement = reinterpret_cast<unsigned char*>(bloc) + sizeof(TypeEnteteBloc);
  bloc->NbElements = static_cast<int32_t>(nb);
  bloc->BlocPrecedent = FDernierBloc;
  FDernierBloc = bloc;
  FAddrElementLibre = bloc->PremierElement;
  FNbElemsAvantNouvelleAlloc = bloc->NbElements;
  // Half as much again each time: the number of system allocations grows with
  // the logarithm of the number of live elements.
  const int64_t suivant = nb + nb / 2 + 1;
  FNbElementsProchaineAlloc = suivant > INT32_MAX ? INT32_MAX : static_cast<int32_t>(suivant);
}

void* TAllocateurParBloc::AllouerElement() {
  void* element;
  if (FAddrRecyclage) {
    element = FAddrRecyclage;
    std::memcpy(&FAddrRecyclage, element, sizeof FAddrRecyclage);
  } else {
    if (FNbElemsAvantNouvelleAlloc == 0) NouveauBloc();
    element = FAddrElementLibre;
    FAddrElementLibre += FTailleBloc;
    --FNbElemsAvantNouvelleAlloc;
  }
  ++FNbElemsAlloues;
  if (FOffsetOwner > 0) EcrireSlotOwner(element, this);
  return element;
}

void TAllocateurParBloc::LibererElement(void* element) {
  if (!element) return;
  if (FOffsetOwner > 0) {
    // A second release would put the element twice on the free list, and two
    // later allocations would share it.
    if (Proprietaire(element, FOffsetOwner) != this) throw EInvalidPointer(SOperationPointeurIncorrecte);
    EcrireSlotOwner(element, nullptr);
  }
  std::memcpy(element, &FAddrRecyclage, sizeof FAddrRecyclage);
  FAddrRecyclage = element;
  --FNbElemsAlloues;
}

int32_t TAllocateurParBloc::ReserverOctets(int32_t n) {
  if (n < 0) LeverArgumentHorsLimites();
  // Elements already handed out have the old size: growing it now would make
  // blocks overlap.
  if (FDernierBloc) throw EInvalidOperation(SReservationApresAllocation);
  const int32_t ancienne = FTailleBloc;
  FTailleBloc = ArrondirA8(static_cast<int64_t>(ancienne) + n);
  return ancienne;
}

void TAllocateurParBloc::Clear() {
  while (FDernierBloc) {
    TypeEnteteBloc* bloc = FDernierBloc;
    FDernierBloc = bloc->BlocPrecedent;
    FNbElementsProchaineAlloc = bloc->NbElements;  // ends at the oldest, first block's count
    std::free(bloc);
  }
  FAddrRecyclage = nullptr;
  FAddrElementLibre = nullptr;
  FNbElemsAvantNouvelleAlloc = 0;
  FNbElemsAlloues = 0;
}

int32_t TAllocateurParBloc::NombreBlocs() const {
  int32_t n = 0;
  for (const TypeEnteteBloc* b = FDernierBloc; b; b = b->BlocPrecedent) ++n;
  return n;
}

int32_t TAllocateurParBloc::NbElementsBloc(int32_t i) const {
  const TypeEnteteBloc* b = FDernierBloc;
  for (; b && i > 0; --i) b = b->BlocPrecedent;
  if (!b || i < 0) LeverErreurEtendue();
  return b->NbElements;
}

// ---------------------------------------------------------------------------
// TAllocateurRawObjects

TAllocateurRawObjects::TAllocateurRawObjects(const TypeClasseRaw& classe, int32_t nbElementsPremierBloc,
                                             bool destructeurNecessaire)
    : TAllocateurParBloc(classe.TailleInstance, nbElementsPremierBloc),
      FClass(&classe),
      FDestructeurNecessaire(destructeurNecessaire),
      FCleanupNecessaire(classe.CleanupNecessaire) {
  if (FDestructeurNecessaire || FCleanupNecessaire) ReserverSlotOwner();
}

// The base destructor would only free the blocks: the live objects go first.
TAllocateurRawObjects::~TAllocateurRawObjects() { TAllocateurRawObjects::Clear(); }

void TAllocateurRawObjects::Clear() {
  if (NbElementsAlloues() > 0 && (FDestructeurNecessaire || FCleanupNecessaire)) DetruireTousLesObjets();
  TAllocateurParBloc::Clear();
}

void* TAllocateurRawObjects::AllouerObjet() {
  void* objet = AllouerElement();
  std::memset(objet, 0, static_cast<size_t>(OffsetOwner() > 0 ? OffsetOwner() : TailleElement()));
  return objet;
}

void TAllocateurRawObjects::DetruireEnPlace(void* objet) {
  if (FDestructeurNecessaire) FClass->Detruire(objet);
  else FClass->Finaliser(objet);
}

void TAllocateurRawObjects::DetruireObjet(void* objet) {
  if (!objet) return;
  // Destroying a free element would run a destructor on dead memory.
  if (OffsetOwner() > 0 && Proprietaire(objet, OffsetOwner()) != this)
    throw EInvalidPointer(SOperationPointeurIncorrecte);
  if (FDestructeurNecessaire) {
    FClass->Detruire(objet);
    if (!SlotOwnerOccupe(objet)) return;  // the object gave its memory back itself
  } else if (FCleanupNecessaire) {
    FClass->Finaliser(objet);
  }
  LibererElement(objet);
}

void TAllocateurRawObjects::DetruireTousLesObjets() {
  TypeEnteteBloc* dernier = DernierBloc();
  if (OffsetOwner() == 0 || !dernier) return;  // without owner slots there is nothing to destroy
  // The newest block counts only its handed-out part while the walk runs.
  struct Restauration {
    TypeEnteteBloc* bloc;
    int32_t compte;
    ~Restauration() { bloc->NbElements = compte; }
  } restauration{dernier, dernier->NbElements};
  dernier->NbElements -= NbElemsAvantNouvelleAlloc();

  const int32_t taille = TailleElement();
  for (TypeEnteteBloc* bloc = dernier; bloc; bloc = bloc->BlocPrecedent) {
    for (int32_t i = 0; i < bloc->NbElements; ++i) {
      void* element = bloc->PremierElement + static_cast<size_t>(i) * static_cast<size_t>(taille);
      if (Proprietaire(element, OffsetOwner()) != this) continue;  // free
      DetruireEnPlace(element);
      if (SlotOwnerOccupe(element)) LibererElement(element);
    }
  }
}

void TAllocateurRawObjects::VerifierClasse(const std::type_info& type) const {
  if (type != *FClass->Type) throw EInvalidCast(STranstypageIncorrect);
}
