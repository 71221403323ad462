// Type attributes through which a type declares its own comparer, serialiser
// and text representation, and the declaration classes they name.
//
// A declaration class is used as a class: its one instance, the class object
// `ClasseDecl<D>()`, stands for the class reference. A record described by
// NV_FIELDS names its attributes between a forward declaration and its
// definition (its description reads them where it is defined):
//
//   struct TypeVersion;
//   int32_t ComparerVersions(const void* a, const void* b);
//   class TComparerVersion : public TComparerDecl {
//    public:
//     RefPtr<IComparateurNonType> GetComparateur() const override {
//       return CreerComparateurFonction(&ComparerVersions);
//     }
//   };
//   NV_TYPE_ATTRIBUTES(TypeVersion, AttributDefaultComparer<TComparerVersion>());
//   struct TypeVersion { NV_FIELDS(TypeVersion, (Majeur, int32_t), (Mineur, int32_t)) };
//
// An attribute is created once, when the type's description is built, and
// keeps what its declaration class gave then. The per-type registries
// (InfosGlobales.h) read the first attribute of each kind.
#pragma once

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/types/ComparateursNonTypes.h"
#include "serialisation/types/SerialiseursTypes.h"

// The class object of declaration class D.
template <class D>
const D* ClasseDecl() {
  static const D classe{};
  return &classe;
}

// Declares a comparer; the basic comparison functions are in scope.
class TComparerDecl : public TBaseComparer {
 public:
  virtual ~TComparerDecl() = default;
  virtual RefPtr<IComparateurNonType> GetComparateur() const = 0;
};

// Declares a serialiser; the basic serialisers are in scope.
class TSerializerDecl : public TBaseSerialiseur {
 public:
  virtual ~TSerializerDecl() = default;
  virtual TSerialiseur_ GetSerialiseur() const = 0;
};

// A text representation of a type's values.
class TStringReprDecl {
 public:
  virtual ~TStringReprDecl() = default;
  // The text of the value at `AContenu`.
  virtual String ToStringRepr(const void* AContenu) const = 0;
  // Parses `ARepr` into the value at `AContenu`; false when the text is not
  // understood (and always false here: reading back is each class's choice).
  virtual bool FromStrinRepr(void* AContenu, StringView ARepr) const;
};

// The class-reference type of text representations.
using TypeClasseStringRepr = const TStringReprDecl*;

class DefaultComparer : public TCustomAttribute {
 public:
  explicit DefaultComparer(const TComparerDecl* ADeclComparateur);
  const RefPtr<IComparateurNonType>& Comparateur() const { return FComparateur; }

 private:
  RefPtr<IComparateurNonType> FComparateur;
};

class DefaultSerializer : public TCustomAttribute {
 public:
  explicit DefaultSerializer(const TSerializerDecl* ADeclSerializer);
  TSerialiseur_ Serialisateur() const { return FSerialiseur; }

 private:
  TSerialiseur_ FSerialiseur;
};

class DefaultStringRepr : public TCustomAttribute {
 public:
  explicit DefaultStringRepr(TypeClasseStringRepr ADeclStringRepr) : FStringRepr(ADeclStringRepr) {}
  TypeClasseStringRepr StringRepr() const { return FStringRepr; }

 private:
  TypeClasseStringRepr FStringRepr;
};

// The attributes naming declaration class D, one per class, created on first
// use, for NV_TYPE_ATTRIBUTES.
template <class D>
const DefaultComparer* AttributDefaultComparer() {
  static const DefaultComparer attribut(ClasseDecl<D>());
  return &attribut;
}
template <class D>
const DefaultSerializer* AttributDefaultSerializer() {
  static const DefaultSerializer attribut(ClasseDecl<D>());
  return &attribut;
}
template <class D>
const DefaultStringRepr* AttributDefaultStringRepr() {
  static const DefaultStringRepr attribut(ClasseDecl<D>());
  return &attribut;
}
