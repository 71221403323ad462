// Serialisable arrays of one element type: a growable storage with its own
// count and capacity, optional sorted upkeep with binary search, duplicate
// control and a comparison mode; elements are exchanged with callers through
// typed parameters (Parametres.h). `TArrayOfString` (ArrayOfString.h) is the
// string array.
//
// Arrays do not free themselves at their last release: whoever creates or
// reads one owns it and ends it with `Free()`. Written form (every format
// class, TFSElements included): the capacity, `IncrementTaille`,
// `LibererElements`, `Trie`, `ModeComparaison`, `ParamComparaison` (an
// object), `ToujoursTrie`, `DoublonsAutorises`, the count, then each element.
//
// Guarantees beyond the plain storage: the storage always grows by at least
// one slot (an increment of 0 or less included); a stored count larger than
// the stored capacity enlarges the capacity instead of writing past it, and a
// negative one is refused with the formatters' read error; operations that would
// break the order of an always-sorted array (`SetElement`, `Inserer`,
// `Deplacer`) leave it unchanged.
#pragma once

#include <cstdint>

#include "serialisation/calls/CustomParametre.h"

NV_RESOURCESTRING(STranstypageTableauIncorrect, u"Transtypage de classe incorrect");

class TCustomArray;

struct IInstanciateurArray : IInterface {
  NV_IID("{B9AD983F-083C-4B52-9A4A-45B3A69D1595}", IInterface);
  // A new array of the factory's class, not freeing itself at zero: the caller's.
  virtual TCustomArray* InstancierArray(int32_t ATaille, int32_t AIncrementTaille) = 0;
};

// On the meta-information of an array class: that of its element type.
struct IAvecMetaInfoTypeElements : IInterface {
  NV_IID("{34FF173C-9476-45CB-9B80-4FC4BFC1BC8F}", IInterface);
  virtual RefPtr<IMetaInfo> GetMetaInfoTypeElements() = 0;
  virtual void SetMetaInfoTypeElements(IMetaInfo* AMetaInfo) = 0;
};

// On the meta-information of an element type: its array class (not counted).
struct IAvecClasseArray : IInterface {
  NV_IID("{E00FA0F8-A1A0-4D1A-BE95-3F803C92F015}", IInterface);
  virtual IMetaInfoClasse* GetMetaInfoClasseArray() = 0;
  virtual void SetMetaInfoClasseArray(IMetaInfoClasse* AMetaInfo) = 0;
  // Another class for the same type: the first one declared keeps the link.
  virtual void AjouterClasse(IMetaInfoClasse* AMetaInfo) = 0;
};

inline IMetaInfoClasse* ClasseLiee(IAvecClasseArray* lien) { return lien->GetMetaInfoClasseArray(); }
inline void DelierClasse(IAvecClasseArray* lien) { lien->SetMetaInfoClasseArray(nullptr); }

class TAvecMetaInfoTypeElements : public TAvecMetaInfoType<IAvecMetaInfoTypeElements, IAvecClasseArray> {
  NV_CLASSE(TAvecMetaInfoTypeElements, TObjetInterfacable);

 public:
  using TAvecMetaInfoType::TAvecMetaInfoType;
  RefPtr<IMetaInfo> GetMetaInfoTypeElements() override { return FType; }
  void SetMetaInfoTypeElements(IMetaInfo* AMetaInfo) override { FType = AMetaInfo; }
};

class TAvecClasseArray : public TAvecInterfaces<TObjetInterfacable, IAvecClasseArray> {
  NV_CLASSE(TAvecClasseArray, TObjetInterfacable);

 public:
  explicit TAvecClasseArray(IMetaInfoClasse* classe) : TAvecInterfaces(true), FClasse(classe) {}
  ~TAvecClasseArray() override { FClasse = nullptr; }
  IMetaInfoClasse* GetMetaInfoClasseArray() override { return FClasse; }
  void SetMetaInfoClasseArray(IMetaInfoClasse* AMetaInfo) override { FClasse = AMetaInfo; }
  void AjouterClasse(IMetaInfoClasse*) override {}

 private:
  IMetaInfoClasse* FClasse;
};

using TypeCreateurArray = TCustomArray* (*)(int32_t ATaille, int32_t AIncrementTaille);

// The factory of an array class, under IInstanciateur (capacity 0, increment
// 100) and IInstanciateurArray.
class TInstanciateurArray : public TAvecInterfaces<TCustomInstanciateur, IInstanciateurArray> {
  NV_CLASSE(TInstanciateurArray, TCustomInstanciateur);

 public:
  TInstanciateurArray(const TClasse* classe, TypeCreateurArray createur)
      : TAvecInterfaces(classe), FCreateur(createur) {}
  IInterface* Instancier() override;
  TCustomArray* InstancierArray(int32_t ATaille, int32_t AIncrementTaille) override;

 private:
  TypeCreateurArray FCreateur;
};

class TCustomArray : public TAvecInterfaces<TObjetSerialisable, IFSPourTrace> {
  NV_CLASSE(TCustomArray, TObjetSerialisable);

 public:
  // Free-on-zero off; empty, sorted, duplicates allowed. The derived class
  // applies the capacity (`SetTaille` is virtual).
  explicit TCustomArray(int32_t AIncrementTaille);

  // ---- Settings
  int32_t IncrementTaille() const { return FIncrementTaille; }
  void SetIncrementTaille(int32_t v) { FIncrementTaille = v; }
  bool LibererElements() const { return FLibererElements; }
  void SetLibererElements(bool v) { FLibererElements = v; }
  bool Trie() const { return FTrie; }
  void SetTrie(bool v) { FTrie = v; }
  int32_t ModeComparaison() const { return FModeComparaison; }
  void SetModeComparaison(int32_t v) { FModeComparaison = v; }
  const RefPtr<IInterface>& ParamComparaison() const { return FParamComparaison; }
  void SetParamComparaison(RefPtr<IInterface> v) { FParamComparaison = std::move(v); }
  bool ToujoursTrie() const { return FToujoursTrie; }
  void SetToujoursTrie(bool v) { FToujoursTrie = v; }
  bool DoublonsAutorises() const { return FDoublonsAutorises; }
  void SetDoublonsAutorises(bool v) { FDoublonsAutorises = v; }

  // ---- Storage, per element type
  virtual int32_t GetNombreElements() const = 0;
  // Sets the count without clearing anything; the capacity follows a larger
  // count. A negative count raises ERangeError.
  virtual void SetNombreElements(int32_t ANombre) = 0;
  virtual int32_t GetTaille() const = 0;
  // Resizes the storage to a capacity above the count; otherwise nothing.
  virtual void SetTaille(int32_t ATaille) = 0;
  virtual void ViderElement(int32_t APosition) = 0;
  virtual int32_t ComparerElements(int32_t APosition1, int32_t APosition2, int32_t AMode) = 0;
  virtual void SerialiserElement(int32_t APosition, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void DeserialiserElement(int32_t APosition, IFormatter* AFormateur,
                                   TypeClasseFormatSerialisation AFormat) = 0;
  // Removes the element when 0 <= position < count.
  virtual void SupprimerIndice(int32_t APosition) = 0;
  // True out of range or for the empty value.
  virtual bool EstElementVide(int32_t APosition) = 0;

  // Nothing from itself; otherwise empties this array and copies the settings.
  virtual void Assigner(TCustomArray* ASource);
  // A new array of the same class (capacity 0, increment 100) assigned from
  // this one; the caller's, to end with Free().
  TCustomArray* Cloner();
  virtual void AjouterTableau(TCustomArray* ASource) = 0;
  virtual void RetirerTableau(TCustomArray* ASource) = 0;
  // Swaps two elements; the order is no longer known to hold.
  virtual void Echanger(int32_t APosition1, int32_t APosition2) = 0;
  virtual void Deplacer(int32_t ADe, int32_t AVers) = 0;

  // ---- Elements through typed parameters
  virtual void LireElementDansParametre(int32_t APosition, ICustomParametre* AParametre) = 0;
  virtual void EcrireElementDepuisParametre(int32_t APosition, ICustomParametre* AParametre) = 0;
  virtual void InsererDepuisParametre(ICustomParametre* AParametre, int32_t APosition) = 0;
  virtual int32_t AjouterDepuisParametre(ICustomParametre* AParametre) = 0;
  virtual int32_t RetirerDepuisParametre(ICustomParametre* AParametre, int32_t AMaximum) = 0;
  virtual bool ChercherDepuisParametre(ICustomParametre* AParametre, int32_t AMode, IInterface* AParamComparaison,
                                       int32_t& APosition, int32_t ADebut, bool AEnAvant) = 0;
  // The element type's meta-information (each class's class-level
  // GetMetaInfoTypeElements, reached from an object).
  virtual RefPtr<IMetaInfo> MetaInfoTypeElements() = 0;

  // ---- Serialisation
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // Empties every element in use and sets the count to 0; the capacity stays.
  void Vider();

  // Class-level operations (see ObjetSerialisable.h).
  template <class T>
  static void DeclarerMetaInfo(const RefPtr<IMetaInfoClasse>& meta) {
    TypeCreateurArray createur = &T::template CreerArray<T>;
    meta->AjouterExtension(IInstanciateur::IID, New<TInstanciateurArray>(ClasseDe<T>(), createur));
    meta->AjouterExtension(IInstanciateurArray::IID, New<TInstanciateurArray>(ClasseDe<T>(), createur));
  }
  template <class T>
  static RefPtr<IMetaInfoClasse> GetMetaInfo() {
    RefPtr<IMetaInfoClasse> meta = TObjetSerialisable::GetMetaInfo<T>();
    RefPtr<IMetaInfo> type = T::GetMetaInfoTypeElements();
    LierClasseEtTypeDonnee<IAvecMetaInfoTypeElements, TAvecMetaInfoTypeElements, IAvecClasseArray, TAvecClasseArray>(
        meta.get(), type.get());
    return meta;
  }
  template <class T>
  static TCustomArray* CreerArray(int32_t ATaille, int32_t AIncrementTaille) {
    return NewObject<T>(ATaille, AIncrementTaille);
  }
  template <class T>
  static TObjetSerialisable* CreerInstance(bool) {
    return NewObject<T>(0, 100);
  }

 protected:
  // A new array of this object's class: the virtual constructor behind Cloner.
  virtual TCustomArray* CreerArrayMemeClasse(int32_t ATaille, int32_t AIncrementTaille) = 0;
  // Slots to add to a full storage: the increment, at least one.
  int32_t Croissance() const { return FIncrementTaille > 0 ? FIncrementTaille : 1; }

 private:
  int32_t FIncrementTaille;
  bool FLibererElements = false;
  bool FTrie = true;
  int32_t FModeComparaison = 0;
  RefPtr<IInterface> FParamComparaison;
  bool FToujoursTrie = false;
  bool FDoublonsAutorises = true;
};

// Declares the interfaces of the array family. Belongs in the library's start-up registration.
void RecenserCustomArray();
