// Property trees: named, typed values addressed by dotted paths ("A.B.C").
//
// Each level of a `TProprietes` is a list of names kept sorted without regard
// to case (the user locale's collation), each name holding one value; a value
// of kind `tvProprietes` holds a nested tree, created on demand when a path is
// stored through it. Settings that outlive a run are gathered in such a tree
// and saved by a `TSauvegardeur` (the tagged binary file, the XML file).
//
// Ownership. A tree owns its values (`TValeurProp`) and through them its nested
// trees and blob buffers. A `TypeValeurProp` record is either a value that
// carries its content (`SeraFinalise` false: whoever holds it owns its nested
// tree or buffer until it is stored in a tree, or releases it with `Finaliser`)
// or a view of a value owned by a tree (`SeraFinalise` true), valid while the
// tree keeps that value. Storing a view makes a private copy of what it refers
// to (a blob's bytes, a nested tree's content), so no tree ever shares an owner.
//
// Every read of a value as another kind raises `EExceptionProprieteTypeMismatch`;
// storing through a name that holds no tree raises `EExceptionProprietePathInvalide`.
#pragma once

#include <atomic>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

NV_RESOURCESTRING(SProprieteTypeMismatch, u"Type mismatch : %d attendu %d trouvé");
NV_RESOURCESTRING(SProprieteSeparateurMalPlace, u"Séparateur \"%s\" mal placé dans \"%s\"");
NV_RESOURCESTRING(SProprietePathInvalideEcriture, u"Path invalide : sous-propriete de type %d et non %d (tvProprietes)");
NV_RESOURCESTRING(SProprietePathInvalideLecture, u"Path invalide : sous-propriété de type %d et non %d (tvProprietes)");
NV_RESOURCESTRING(SProprieteNonTrouvee, u"Propriété non trouvée : %s");
NV_RESOURCESTRING(SProprieteIndexHorsLimites, u"Index propriété hors limites (%d)");
// The class library's texts for a sorted string list.
NV_RESOURCESTRING(SListeChainesDoublons, u"La liste de chaînes n'autorise pas les doublons");
NV_RESOURCESTRING(SListeIndexHorsLimites, u"Index de liste hors limites (%d)");

NV_EXCEPTION_CLASS(EExceptionPropriete, Exception);
NV_EXCEPTION_CLASS(EExceptionProprieteTypeMismatch, EExceptionPropriete);
NV_EXCEPTION_CLASS(EExceptionProprieteInexistante, EExceptionPropriete);
NV_EXCEPTION_CLASS(EExceptionProprietePathInvalide, EExceptionPropriete);
NV_EXCEPTION_CLASS(EExceptionSauvegardeur, EExceptionPropriete);

class TProprietes {
 public:
  // The kind of a value; the numbers are the tags of the tagged binary file.
  enum TypeTypeProp : uint8_t {
    tvInteger = 0,
    tvCardinal = 1,
    tvInt64 = 2,
    tvDouble = 3,
    tvString = 4,
    tvBoolean = 5,
    tvProprietes = 6,
    tvSet = 7,
    tvBlob = 8,
    tvTDateTime = 9,
  };

  // A set of 0..255 in 32 bytes, bit b of byte k standing for the member 8k+b.
  using TypeByteSet = TSet<uint8_t, 0, 255>;
  static constexpr int32_t TailleSet = 32;

  enum TypeSensLiaison : uint8_t { sLire = 0, sEcrire = 1 };

  // A typed value. Only the field of its kind is meaningful.
  struct TypeValeurProp {
    std::string VString;        // tvString, UTF-8
    bool SeraFinalise = false;  // true: a view of a value that a tree owns
    TypeTypeProp TypeProp = tvInteger;
    int32_t VInteger = 0;
    uint32_t VCardinal = 0;
    int64_t VInt64 = 0;
    double VDouble = 0;
    TDateTime VTDateTime;
    bool VBoolean = false;
    TypeByteSet VSet;
    TProprietes* VProprietes = nullptr;
    uint8_t* VBuffer = nullptr;  // tvBlob: VTaille bytes (allocated with new[])
    int32_t VTaille = 0;

    TypeValeurProp() = default;
    TypeValeurProp(int32_t v) : TypeProp(tvInteger), VInteger(v) {}
    TypeValeurProp(uint32_t v) : TypeProp(tvCardinal), VCardinal(v) {}
    TypeValeurProp(int64_t v) : TypeProp(tvInt64), VInt64(v) {}
    TypeValeurProp(double v) : TypeProp(tvDouble), VDouble(v) {}
    TypeValeurProp(TDateTime v) : TypeProp(tvTDateTime), VTDateTime(v) {}
    TypeValeurProp(StringView v) : VString(ToUtf8(v)), TypeProp(tvString) {}
    TypeValeurProp(const String& v) : TypeValeurProp(StringView(v)) {}
    TypeValeurProp(const char16_t* v) : TypeValeurProp(StringView(v)) {}
    TypeValeurProp(const char*) = delete;  // would silently become a Boolean
    TypeValeurProp(bool v) : TypeProp(tvBoolean), VBoolean(v) {}
    // The value carries the tree: storing it hands the tree to the receiving tree.
    TypeValeurProp(TProprietes* v) : TypeProp(tvProprietes), VProprietes(v) {}

    // Conversions out: each checks the kind first (EExceptionProprieteTypeMismatch).
    int32_t AsInteger() const;
    uint32_t AsCardinal() const;
    int64_t AsInt64() const;
    double AsDouble() const;
    TDateTime AsTDateTime() const;
    String AsString() const;
    bool AsBoolean() const;
    TypeByteSet AsSet() const;
    TProprietes* AsProprietes() const;
    explicit operator int32_t() const { return AsInteger(); }
    explicit operator uint32_t() const { return AsCardinal(); }
    explicit operator int64_t() const { return AsInt64(); }
    explicit operator double() const { return AsDouble(); }
    explicit operator TDateTime() const { return AsTDateTime(); }
    explicit operator String() const { return AsString(); }
    explicit operator bool() const { return AsBoolean(); }
    explicit operator TypeByteSet() const { return AsSet(); }
    explicit operator TProprietes*() const { return AsProprietes(); }

    // Raises EExceptionProprieteTypeMismatch unless the kind is `attendu`.
    void VerifierType(TypeTypeProp attendu) const;

    // Releases what the value refers to: the nested tree, the blob's buffer.
    void Finaliser();

    // Equal kinds and contents; trees by identity, doubles within 1e-12
    // (relative), strings exactly. Leaves both operands untouched.
    friend bool operator==(const TypeValeurProp& a, const TypeValeurProp& b);
  };

  // One value owned by a tree.
  class TValeurProp {
   public:
    // A value that carries its content is taken over as it is; a view is
    // copied, with private copies of a blob's bytes and of a nested tree.
    explicit TValeurProp(const TypeValeurProp& valeur);
    // tvSet: the 32 bytes cleared, then the first `taille` (at most 32) copied.
    static std::unique_ptr<TValeurProp> CreateSet(int32_t taille, const void* set);
    // tvBlob with a private copy of the bytes.
    static std::unique_ptr<TValeurProp> CreateBlob(const void* buffer, int32_t taille);
    static std::unique_ptr<TValeurProp> CreateBlobVide();
    TValeurProp(const TValeurProp&) = delete;
    TValeurProp& operator=(const TValeurProp&) = delete;
    ~TValeurProp();

    // A view of the value (SeraFinalise true).
    const TypeValeurProp& Valeur() const { return FValeur; }

   private:
    TValeurProp() = default;
    friend class TProprietes;
    TypeValeurProp FValeur;
  };

  // An item of an enumeration.
  struct TypeCoupleEnumere {
    String PathProp;
    TypeValeurProp ValeurProp;  // a view
  };

  // Walks every value that is not a tree, depth first, in name order, with its
  // full dotted path. Valid while the tree is not changed.
  class TEnumerateurProprietes {
   public:
    TEnumerateurProprietes(const TProprietes* props, String prefixe = String());
    bool MoveNext();
    TypeCoupleEnumere GetCurrent() const;

   private:
    const TProprietes* Props;
    int32_t Indice = -1;
    String Prefixe;
    std::unique_ptr<TEnumerateurProprietes> Fils;
  };

  TProprietes();
  TProprietes(const TProprietes&) = delete;
  TProprietes& operator=(const TProprietes&) = delete;
  ~TProprietes();

  // Frees every value of this level (nested trees with them).
  void Vider();
  // A new tree with a deep copy of this one's content.
  std::unique_ptr<TProprietes> Cloner() const;

  // The core store; takes over the value object (freed when the store fails).
  // `modifiable`: an existing value at the path is replaced, else the
  // duplicate error (EListError) is raised.
  void SetValeur(StringView path, std::unique_ptr<TValeurProp> valeur, bool modifiable);
  // Adds a value; a name that exists raises the duplicate error.
  void Ajouter(StringView path, TypeValeurProp valeur);
  // Stores a value, replacing an existing one.
  void Affecter(StringView path, TypeValeurProp valeur);
  // Adds a tvSet value from the first `taille` bytes of `set`.
  void AjouterSet(StringView path, const void* set, int32_t taille);

  // A view of the value; EExceptionProprieteInexistante "Propriété non trouvée : %s".
  TypeValeurProp GetAvecException(StringView path) const;
  // The value after its kind is checked, or `defaut` when the path is missing.
  int32_t Get(StringView path, int32_t defaut) const;
  bool Get(StringView path, bool defaut) const;
  // A tvSet value's first `taille` bytes into `set`: true; false when missing.
  bool GetSet(StringView path, void* set, int32_t taille) const;

  // sLire: the variable receives the value when the path exists (kind checked)
  // and is left alone otherwise. sEcrire: the variable is added (Ajouter).
  void Lier(StringView path, int32_t& valeur, TypeSensLiaison sens);
  void Lier(StringView path, uint32_t& valeur, TypeSensLiaison sens);
  void Lier(StringView path, int64_t& valeur, TypeSensLiaison sens);
  void Lier(StringView path, double& valeur, TypeSensLiaison sens);
  void Lier(StringView path, TDateTime& valeur, TypeSensLiaison sens);
  void Lier(StringView path, String& valeur, TypeSensLiaison sens);
  void Lier(StringView path, bool& valeur, TypeSensLiaison sens);
  // An enumeration's ordinal, stored as tvInteger and read back as its low byte.
  void LierEnum(StringView path, uint8_t& valeur, TypeSensLiaison sens);
  // A set of `taille` bytes, kept as a 32-byte tvSet.
  void LierSet(StringView path, void* set, int32_t taille, TypeSensLiaison sens);

  // Whether the path leads to a value; never raises.
  bool ProprieteExiste(StringView path) const;
  // A view of the value at the path, or null where ProprieteExiste answers
  // false: one walk where asking first and reading then would make two.
  const TypeValeurProp* ValeurEn(StringView path) const;
  // Removes the value at the path; with `supprimerPropsVide`, a nested tree
  // left empty by the removal goes too. Answers whether something was removed.
  bool Supprimer(StringView path, bool supprimerPropsVide);

  // Names at this level.
  int32_t NbProprietes() const { return static_cast<int32_t>(FProps.size()); }
  // The name and a view of the value at that position of this level, in name order.
  void GetPropNumero(int32_t numero, String& nom, TypeValeurProp& valeur) const;

  std::unique_ptr<TEnumerateurProprietes> GetEnumerator() const;

  // Range-for over the enumeration: for (const auto& c : props) { c.PathProp ... }
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = TypeCoupleEnumere;
    using difference_type = std::ptrdiff_t;
    using pointer = const TypeCoupleEnumere*;
    using reference = const TypeCoupleEnumere&;
    iterator() = default;
    explicit iterator(const TProprietes* props);
    reference operator*() const { return FCourant; }
    pointer operator->() const { return &FCourant; }
    iterator& operator++();
    void operator++(int) { ++*this; }
    friend bool operator==(const iterator& a, const iterator& b) { return a.FEnum == b.FEnum; }

   private:
    std::shared_ptr<TEnumerateurProprietes> FEnum;  // empty at the end
    TypeCoupleEnumere FCourant;
  };
  iterator begin() const { return iterator(this); }
  iterator end() const { return iterator(); }

 private:
  struct TypeEntree {
    String Nom;
    std::unique_ptr<TValeurProp> Valeur;
  };

  // Position of `nom` at this level, or where it would go (trouve false).
  size_t Chercher(StringView nom, bool& trouve) const;
  const TValeurProp* Trouver(StringView path) const;
  std::unique_ptr<TValeurProp> NouvelleValeur(TypeValeurProp valeur) const;
  template <class T, class Lecture>
  void LierValeur(StringView path, T& valeur, TypeSensLiaison sens, Lecture lire);

  std::vector<TypeEntree> FProps;
  // Where Chercher last found a name: only a hint, checked before use (a
  // tree read from several threads at once may answer from any of them).
  mutable std::atomic<size_t> FDernierTrouve{0};
};

// The base of savers: read a tree from, or save it to, a storage.
class TSauvegardeur {
 public:
  TSauvegardeur() = default;
  TSauvegardeur(const TSauvegardeur&) = delete;
  TSauvegardeur& operator=(const TSauvegardeur&) = delete;
  virtual ~TSauvegardeur() = default;

  // Fills the tree from the storage; the meaning of the answer is the saver's.
  virtual int32_t Lire(TProprietes* props) = 0;
  virtual void Ecrire(TProprietes* props) = 0;
  // Back to the start of the storage.
  virtual void Rewind() = 0;
};
