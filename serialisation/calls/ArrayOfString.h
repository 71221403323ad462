// The serialisable string array, with its iterator.
//
// Strings compare without regard to case in the user's locale, mode 1
// reversing the order (TMethodesString::Comparer). A search is binary when
// the array is known sorted by the very mode and comparison parameter asked
// for, linear otherwise. Out-of-range positions are ignored by the changing
// operations and read as the empty string.
//
//   TArrayOfString* noms = NewObject<TArrayOfString>(0, 100);
//   noms->SetToujoursTrie(true);
//   noms->Ajouter(u"b"); noms->Ajouter(u"a");      // a, b
//   for (const String& n : *noms) ...
//   noms->Free();
#pragma once

#include <cstdint>
#include <vector>

#include "serialisation/calls/CustomArray.h"
#include "serialisation/types/MethodesTypes.h"

class TArrayOfString;

class TIterateurArrayOfString {
 public:
  explicit TIterateurArrayOfString(const TArrayOfString* tableau) : FTableau(tableau) {}
  bool MoveNext();
  String GetCurrent() const;

 private:
  const TArrayOfString* FTableau;  // not counted
  int32_t FPosition = -1;
};

class TArrayOfString : public TCustomArray {
  NV_OBJET_SERIALISABLE(TArrayOfString, TCustomArray);

 public:
  TArrayOfString(int32_t ATaille = 0, int32_t AIncrementTaille = 100);
  ~TArrayOfString() override;

  int32_t GetNombreElements() const override { return static_cast<int32_t>(FElements.size()); }
  void SetNombreElements(int32_t ANombre) override;
  int32_t GetTaille() const override { return FTaille; }
  void SetTaille(int32_t ATaille) override;
  void ViderElement(int32_t APosition) override;
  int32_t ComparerElements(int32_t APosition1, int32_t APosition2, int32_t AMode) override;
  void SerialiserElement(int32_t APosition, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserElement(int32_t APosition, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SupprimerIndice(int32_t APosition) override;
  bool EstElementVide(int32_t APosition) override;
  // From another string array: its settings and elements, the capacity trimmed
  // to the count; from itself, only the trim. Another class: EInvalidCast.
  void Assigner(TCustomArray* ASource) override;
  void AjouterTableau(TCustomArray* ASource) override;
  void RetirerTableau(TCustomArray* ASource) override;
  void Echanger(int32_t APosition1, int32_t APosition2) override;
  // Moves an element; nothing when a position is out of range or the array
  // is always sorted.
  void Deplacer(int32_t ADe, int32_t AVers) override;

  void LireElementDansParametre(int32_t APosition, ICustomParametre* AParametre) override;
  void EcrireElementDepuisParametre(int32_t APosition, ICustomParametre* AParametre) override;
  void InsererDepuisParametre(ICustomParametre* AParametre, int32_t APosition) override;
  int32_t AjouterDepuisParametre(ICustomParametre* AParametre) override;
  int32_t RetirerDepuisParametre(ICustomParametre* AParametre, int32_t AMaximum) override;
  bool ChercherDepuisParametre(ICustomParametre* AParametre, int32_t AMode, IInterface* AParamComparaison,
                               int32_t& APosition, int32_t ADebut, bool AEnAvant) override;
  RefPtr<IMetaInfo> MetaInfoTypeElements() override { return GetMetaInfoTypeElements(); }
  static RefPtr<IMetaInfo> GetMetaInfoTypeElements() { return TMethodesString::DeclarerMetaInfo(); }

  // The element; the empty string out of range.
  String GetElement(int32_t APosition) const;
  // Nothing when always sorted or out of range; otherwise replaces and clears Trie.
  void SetElement(int32_t APosition, StringView AValeur);
  // Nothing when always sorted or outside 0..count; otherwise inserts and clears Trie.
  void Inserer(StringView AValeur, int32_t APosition);
  // Where the value is or went.
  int32_t Ajouter(StringView AValeur);
  // Removes up to `AMaximum` occurrences (negative: all); answers how many.
  int32_t Retirer(StringView AValeur, int32_t AMaximum);
  bool RetirerTout(StringView AValeur) { return Retirer(AValeur, -1) > 0; }
  // Whether an equal element was found; `APosition` as the search left it.
  bool Chercher(StringView AValeur, int32_t AMode, IInterface* AParamComparaison, int32_t& APosition,
                int32_t ADebut = 0, bool AEnAvant = true) const;
  bool ChercherSelonTableau(StringView AValeur, int32_t& APosition, int32_t ADebut = 0, bool AEnAvant = true) const;

  TIterateurArrayOfString GetEnumerator() const { return TIterateurArrayOfString(this); }
  std::vector<String>::const_iterator begin() const { return FElements.begin(); }
  std::vector<String>::const_iterator end() const { return FElements.end(); }

 protected:
  TCustomArray* CreerArrayMemeClasse(int32_t ATaille, int32_t AIncrementTaille) override {
    return NewObject<TArrayOfString>(ATaille, AIncrementTaille);
  }

 private:
  bool EnPlage(int32_t APosition) const { return APosition >= 0 && APosition < GetNombreElements(); }
  void InsererInterne(StringView AValeur, int32_t APosition);
  static TArrayOfString& Source(TCustomArray* ASource);

  // The elements in use; the capacity is kept as a number, so that a capacity
  // read from a stream reserves nothing that the stream does not back.
  std::vector<String> FElements;
  int32_t FTaille = 0;
};

// Declares the array family, TArrayOfString included. Belongs in the library's start-up registration.
void RecenserArrays();
