// Block allocators: fixed-size elements handed out from growing blocks.
//
// `TAllocateurParBloc` takes memory from the system in blocks (a first block of
// the count given, then count + count/2 + 1 each time: 10, 16, 25, 38 ...), hands
// out elements of one size (a multiple of 8, at least 8) and keeps freed
// elements on a free list, reused last freed first. Taking and giving back an
// element is constant time; the system heap is called once per block. An
// element's content is not cleared. Blocks are kept until `Clear`.
//
// `TAllocateurRawObjects` serves the instances of one class. When the class
// needs its destructor or has fields to finalise, every element carries an
// owner slot (the allocator while the element is handed out, empty while it is
// free), so that `Clear` can find and destroy the live objects.
//
// Neither class locks: each belongs to one owner used by one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

class TAllocateurParBloc {
 public:
  // `tailleElement` is rounded up to a multiple of 8 (at least 8, room for the
  // free-list link); a first block of fewer than 1 element holds 1. No memory
  // is taken yet. A negative size raises EArgumentOutOfRangeException.
  TAllocateurParBloc(int32_t tailleElement, int32_t nbElementsPremierBloc);
  TAllocateurParBloc(const TAllocateurParBloc&) = delete;
  TAllocateurParBloc& operator=(const TAllocateurParBloc&) = delete;
  virtual ~TAllocateurParBloc();

  // An element (content not cleared): the last freed one, else the next unused
  // one of the current block, else the first of a new block.
  void* AllouerElement();
  // Gives an element back. With an owner slot, an element that this allocator
  // has not handed out (freed twice, or another allocator's) raises
  // EInvalidPointer and changes nothing.
  void LibererElement(void* element);
  // Grows the element size by n bytes (the total rounded up to 8 again) and
  // answers the old size, the offset of the reserved bytes. Only before the
  // first allocation: afterwards raises EInvalidOperation.
  int32_t ReserverOctets(int32_t n);
  // Frees every block; the next block will again have the first block's size.
  virtual void Clear();

  int32_t TailleElement() const { return FTailleBloc; }
  int32_t NbElementsAlloues() const { return FNbElemsAlloues; }
  int32_t NbElementsProchaineAlloc() const { return FNbElementsProchaineAlloc; }
  // Offset of the owner slot inside an element; 0 when there is none.
  int32_t OffsetOwner() const { return FOffsetOwner; }
  // Blocks held, and the element count of the i-th newest (0 is the newest).
  int32_t NombreBlocs() const;
  int32_t NbElementsBloc(int32_t i) const;

  // The allocator recorded in the owner slot at `offsetOwner` of an element
  // (nullptr while the element is free): how a class that takes its instances
  // from an allocator finds it again when an instance is freed.
  static TAllocateurParBloc* Proprietaire(const void* element, int32_t offsetOwner) {
    TAllocateurParBloc* p;
    std::memcpy(&p, static_cast<const unsigned char*>(element) + offsetOwner, sizeof p);
    return p;
  }

 protected:
  // Header of a block, followed at once by its elements.
  struct TypeEnteteBloc {
    unsigned char* PremierElement;
    int32_t NbElements;
    TypeEnteteBloc* BlocPrecedent;  // older block
  };
  static_assert(sizeof(TypeEnteteBloc) == 24);

  TypeEnteteBloc* DernierBloc() const { return FDernierBloc; }
  int32_t NbElemsAvantNouvelleAlloc() const { return FNbElemsAvantNouvelleAlloc; }
  bool SlotOwnerOccupe(const void* element) const {
    return FOffsetOwner > 0 && Proprietaire(element, FOffsetOwner) != nullptr;
  }
  void EcrireSlotOwner(void* element, TAllocateurParBloc* valeur) {
    std::memcpy(static_cast<unsigned char*>(element) + FOffsetOwner, &valeur, sizeof valeur);
  }
  // Adds the 8-byte owner slot at the end of the element (before any allocation).
  void ReserverSlotOwner() { FOffsetOwner = ReserverOctets(8); }

 private:
  void NouveauBloc();

  TypeEnteteBloc* FDernierBloc = nullptr;
  int32_t FNbElemsAlloues = 0;
  int32_t FTailleBloc;
  int32_t FOffsetOwner = 0;
  int32_t FNbElementsProchaineAlloc;
  int32_t FNbElemsAvantNouvelleAlloc = 0;
  void* FAddrRecyclage = nullptr;
  unsigned char* FAddrElementLibre = nullptr;
};

// What a class reference gives the raw-object allocator: the instance size,
// whether fields need finalisation, and how to destroy or finalise an instance.
// One per class, from `ClasseRaw<T>()`.
struct TypeClasseRaw {
  const std::type_info* Type;
  int32_t TailleInstance;
  // The class or one of its ancestors has fields that need finalisation (texts,
  // arrays, interface references...): C++ answers this for the whole chain at
  // once, as "not trivially destructible".
  bool CleanupNecessaire;
  // Frees an instance through its destructor. A class that gives its memory
  // back itself (a class-level operator delete) is deleted, which empties the
  // owner slot; any other is destroyed in place.
  void (*Detruire)(void* objet);
  // Finalises the fields of an instance in place (its destructor, which in C++
  // is what finalises the fields), leaving the memory to the allocator.
  void (*Finaliser)(void* objet);
};

namespace nv_allocateur {
template <class T>
concept AOperatorDeleteDeClasse = requires(void* p) { T::operator delete(p); };

template <class T>
void Detruire(void* objet) {
  if constexpr (AOperatorDeleteDeClasse<T>) delete static_cast<T*>(objet);
  else static_cast<T*>(objet)->~T();
}
template <class T>
void Finaliser(void* objet) {
  static_cast<T*>(objet)->~T();
}
}  // namespace nv_allocateur

template <class T>
const TypeClasseRaw& ClasseRaw() {
  static_assert(alignof(T) <= 8, "elements of a block allocator are aligned on 8 bytes");
  static_assert(sizeof(T) <= INT32_MAX);
  static const TypeClasseRaw classe{&typeid(T), static_cast<int32_t>(sizeof(T)),
                                    !std::is_trivially_destructible_v<T>, &nv_allocateur::Detruire<T>,
                                    &nv_allocateur::Finaliser<T>};
  return classe;
}

class TAllocateurRawObjects : public TAllocateurParBloc {
 public:
  // Elements of the class's instance size; an 8-byte owner slot follows the
  // instance when the destructor is needed or the class has fields to finalise.
  TAllocateurRawObjects(const TypeClasseRaw& classe, int32_t nbElementsPremierBloc, bool destructeurNecessaire);
  ~TAllocateurRawObjects() override;

  // Destroys the live objects first when the destructor or the clean-up is
  // needed, then frees every block.
  void Clear() override;
  // Destructor needed: frees the object through its destructor and gives the
  // element back unless the object already did; else finalises its fields when
  // needed and gives the element back.
  virtual void DetruireObjet(void* objet);
  // A blank instance: the instance bytes cleared, ready for the constructor.
  virtual void* AllouerObjet();
  // Destroys (or finalises) every live object and gives its element back.
  void DetruireTousLesObjets();

  // AllouerObjet, then T's constructor; the element goes back if it throws.
  // T must be the allocator's class (else EInvalidCast).
  template <class T, class... A>
  T* Creer(A&&... args) {
    VerifierClasse(typeid(T));
    void* p = AllouerObjet();
    try {
      return ::new (p) T(std::forward<A>(args)...);
    } catch (...) {
      LibererElement(p);
      throw;
    }
  }

  const TypeClasseRaw& Classe() const { return *FClass; }
  bool DestructeurNecessaire() const { return FDestructeurNecessaire; }
  bool CleanupNecessaire() const { return FCleanupNecessaire; }

 private:
  void VerifierClasse(const std::type_info& type) const;
  void DetruireEnPlace(void* objet);

  const TypeClasseRaw* FClass;
  bool FDestructeurNecessaire;
  bool FCleanupNecessaire;
};
