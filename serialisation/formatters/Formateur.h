// The formatter contract: how typed values, class references and whole
// objects are written to a byte stream and read back in the same order.
//
// A formatter carries no schema: writer and reader call the same typed
// operations in the same order, and the formatter only decides how each value
// is encoded (binary in BinaryFormatter.h; text and XML elsewhere).
// `TCustomFormateur` implements `IFormatter` over a stream, a text encoding and
// a serialisation context, and gives every formatter:
// - `Write` / `Read`: a value given by its address and its type description
//   (platform/core/TypeInfo.h), encoded by the description's kind; a kind the
//   formatter cannot encode is refused with "%s.Write () ne sait pas écrire une
//   donnée de type %s", never skipped;
// - the meta-information name of a class ("NIL" for none) and class references;
// - whole objects: the structure "Objet" holding the class's meta-information
//   name, then whatever the format class (FormatsSerialisation.h) makes the
//   object write. A reader re-creates the object by that name through the
//   instantiator registered for it (foundation/objects/MetaInfo.h).
//
// Reading outside bytes never crashes and never allocates more than the
// stream can still give: counts are checked against what remains, objects nest
// at most `kProfondeurMaxObjets` deep, and every failure raises the formatter's
// French error. Nothing is rolled back: after a failure the stream stays
// wherever the failing operation stopped.
//
// A formatter belongs to one thread; the meta-information lookups run under
// the registry's lock, the objects' own reads and writes outside it.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "foundation/objects/MetaInfo.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Exception.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/formatters/ContexteSerialisation.h"
#include "serialisation/formatters/TableauxDynamiques.h"

class TStream;
class TEncoding;
class TFluxMemoire;
struct IFormatter;
using TBytes = std::vector<uint8_t>;

NV_RESOURCESTRING(SFormateurNeSaitPasEcrire, u"%s.Write () ne sait pas écrire une donnée de type %s");
NV_RESOURCESTRING(SFormateurNeSaitPasLire, u"%s.Read () ne sait pas lire une donnée de type %s");
NV_RESOURCESTRING(SMetaInfoManquante, u"Les méta-informations de nom \"%s\" sont incomplètes ou manquantes.");
NV_RESOURCESTRING(STypeNonClasse, u"Le type %s n'est pas une classe");
NV_RESOURCESTRING(SInterfaceSansMetaInfoClasse, u"L'interface ne supporte pas IAvecMetaInfoClasse");
NV_RESOURCESTRING(SPasDInstanciateur, u"Pas d'instanciateur pour les méta-informations de nom %s");
NV_RESOURCESTRING(SObjetsInterfacablesSeulement, u"On ne sait desérialiser que des objets interfaçables");
NV_RESOURCESTRING(SObjetSansFormatSerialisation,
                  u"Un objet de classe %s ne sait pas se sérialiser au format %s");
NV_RESOURCESTRING(SElementsTropGrands, u"Les éléments de plus de %d Go ne sont pas gérés.");

// Raises "Les éléments de plus de %d Go ne sont pas gérés." with `giga` when
// `nombre` exceeds `maximum`.
inline void VerifierTaille(uint64_t nombre, uint64_t maximum, int giga) {
  if (nombre > maximum) [[unlikely]]
    throw Exception(SElementsTropGrands, giga);
}

// Options of `Write` and `Read`, one byte: ofParNom (1) writes enumerations
// and sets by name in the binary formatter; ofLectureTolerante (2) reads an
// unknown name or out-of-range value as the type's minimum, skips unknown set
// members and clears stored set bits outside the members.
NV_ENUM(TypeOptionFormatage, ofParNom, ofLectureTolerante);
NV_SET(TypeOptionsFormatage, TypeOptionFormatage);

// Nested objects read deeper than this fail with "Erreur de lecture du flux":
// no message of the system nests a tenth as deep, and a crafted one must not
// exhaust the stack.
inline constexpr int kProfondeurMaxObjets = 256;

// ---------------------------------------------------------------------------
// Sets as they cross formatters: a little-endian bit string beginning at the
// lowest element value rounded down to a multiple of 8.

struct TypePlageEnsemble {
  int32_t Base = 0;          // Min rounded down to a multiple of 8
  int32_t NombreOctets = 0;  // (Max div 8) - (Min div 8) + 1
  uint8_t MasqueBas = 0;     // bits of the first byte below Min
  uint8_t MasqueHaut = 0;    // bits of the last byte above Max
};
TypePlageEnsemble PlageEnsemble(int32_t min, int32_t max);
bool BitsHorsPlage(const uint8_t* ensemble, const TypePlageEnsemble& plage);
void EffacerBitsHorsPlage(uint8_t* ensemble, const TypePlageEnsemble& plage);

// Reading and storing the values that descriptions describe, shared by the
// formatters.
namespace nv_formateur {
template <class T>
T Charger(const void* adresse) {
  T v;
  std::memcpy(&v, adresse, sizeof(T));
  return v;
}
template <class T>
void Stocker(void* adresse, T v) {
  std::memcpy(adresse, &v, sizeof(T));
}
// The ordinal of an enumeration, read unsigned by the type's width.
int64_t OrdinalEnumeration(const void* adresse, const TTypeInfo* type);
// Stores an ordinal with the type's width.
void StockerOrdinal(void* adresse, const TTypeInfo* type, int64_t valeur);
// The element type of a set description that a stored set can follow
// (elements within 0..255, stored bytes within the type's size), with its
// stored range; null for any other description.
const TTypeInfo* ElementEnsemble(const TTypeInfo* type, TypePlageEnsemble& plage);
}  // namespace nv_formateur

// Class references (`const TClasse*`, see foundation/objects/ObjetInterfacable.h) are
// described as kind tkClass, named "TClass"; object pointers, which TypeInfo.h
// also describes as tkClass, are refused by the formatters.
const TTypeInfo* NvTypeInfo(const TClasse**);

// ---------------------------------------------------------------------------
// Format classes: stateless classes, used only as classes, that choose which
// serialisation interface of an object a write or read goes through. A format
// class is passed as its class object, `ClasseFormat<TFSTout>()`; the concrete
// ones are in FormatsSerialisation.h.

class TCustomFormatSerialisation {
 public:
  TCustomFormatSerialisation(const TCustomFormatSerialisation&) = delete;
  TCustomFormatSerialisation& operator=(const TCustomFormatSerialisation&) = delete;
  virtual ~TCustomFormatSerialisation() = default;

  // Write or read the object's state through the interface this class asks of
  // it, falling back to the parent format class's operation when the object
  // lacks it. The object passes this class on to its nested objects.
  virtual void SerialiserInterface(IInterface* objet, IFormatter* formateur) const = 0;
  virtual void DeserialiserInterface(IInterface* objet, IFormatter* formateur) const = 0;

  // The same for an object given as an object; a null object is skipped.
  void SerialiserObjet(TObjetInterfacable* objet, IFormatter* formateur) const;
  void DeserialiserObjet(TObjetInterfacable* objet, IFormatter* formateur) const;

  // The class name ("TFSTout").
  String Nom() const;
  // True for class F and every format class below it.
  template <class F>
  bool HeriteDe() const {
    return dynamic_cast<const F*>(this) != nullptr;
  }

 protected:
  TCustomFormatSerialisation() = default;
};

// The class-reference type through which a format class is passed.
using TypeClasseFormatSerialisation = const TCustomFormatSerialisation*;

// The class object of format class F.
template <class F>
TypeClasseFormatSerialisation ClasseFormat() {
  static const F classe{};
  return &classe;
}

// Inside a format class's body: makes it a class object only ClasseFormat creates.
#define NV_CLASSE_FORMAT(Classe)                                    \
  template <class F>                                                \
  friend TypeClasseFormatSerialisation ClasseFormat();              \
                                                                    \
 protected:                                                         \
  Classe() = default;                                               \
                                                                    \
 public:

// ---------------------------------------------------------------------------
// Parameterised methods: `Write` and `Read` reached with a typed value.

class TMethodesParametreesFormateur {
 public:
  virtual ~TMethodesParametreesFormateur() = default;
  virtual void Ecrire(const void* adresse, TypeOptionsFormatage options, const TTypeInfo* type) = 0;
  virtual void Lire(void* adresse, TypeOptionsFormatage options, const TTypeInfo* type) = 0;

  // The typed conveniences: the value's address and its description.
  template <class T>
  void Ecrire(const T& valeur, TypeOptionsFormatage options = {}) {
    Ecrire(static_cast<const void*>(&valeur), options, TypeInfoSerialisable<T>());
  }
  template <class T>
  void Lire(T& valeur, TypeOptionsFormatage options = {}) {
    Lire(static_cast<void*>(&valeur), options, TypeInfoSerialisable<T>());
  }
  template <class T>
  T Lire(TypeOptionsFormatage options = {}) {
    T valeur{};
    Lire(valeur, options);
    return valeur;
  }
};

// ---------------------------------------------------------------------------

struct IFormatter : IInterface {
  NV_IID("{C69B3581-A8CD-40B4-A22A-2E1B4DFB30B3}", IInterface);

  virtual TStream* GetFlux() = 0;
  virtual TMethodesParametreesFormateur* GetMethodesParametrees() = 0;
  // The encoding of strings: shared, not owned (UTF-8 at every call site).
  virtual TEncoding* GetEncodage() = 0;
  virtual void SetEncodage(TEncoding* encodage) = 0;
  virtual RefPtr<IContexteSerialisation> GetContexteSerialisation() = 0;
  virtual void SetContexteSerialisation(IContexteSerialisation* contexte) = 0;

  virtual void EcrireBoolean(bool valeur) = 0;
  virtual bool LireBoolean() = 0;
  virtual void EcrireShortInt(int8_t valeur) = 0;
  virtual int8_t LireShortInt() = 0;
  virtual void EcrireSmallInt(int16_t valeur) = 0;
  virtual int16_t LireSmallInt() = 0;
  virtual void EcrireInteger(int32_t valeur) = 0;
  virtual int32_t LireInteger() = 0;
  virtual void EcrireInt64(int64_t valeur) = 0;
  virtual int64_t LireInt64() = 0;
  virtual void EcrireByte(uint8_t valeur) = 0;
  virtual uint8_t LireByte() = 0;
  virtual void EcrireWord(uint16_t valeur) = 0;
  virtual uint16_t LireWord() = 0;
  virtual void EcrireCardinal(uint32_t valeur) = 0;
  virtual uint32_t LireCardinal() = 0;
  virtual void EcrireUInt64(uint64_t valeur) = 0;
  virtual uint64_t LireUInt64() = 0;
  virtual void EcrireSingle(float valeur) = 0;
  virtual float LireSingle() = 0;
  virtual void EcrireDouble(double valeur) = 0;
  virtual double LireDouble() = 0;
  virtual void EcrireDateTime(TDateTime valeur) = 0;
  virtual TDateTime LireDateTime() = 0;
  virtual void EcrireChar(char16_t valeur) = 0;
  virtual char16_t LireChar() = 0;
  virtual void EcrireString(StringView valeur) = 0;
  virtual void LireString(String& valeur) = 0;
  // A class reference, by its meta-information name; null for none.
  virtual void EcrireClasse(const TClasse* classe) = 0;
  virtual const TClasse* LireClasse() = 0;
  virtual void EcrireGUID(const GUID& valeur) = 0;
  virtual void LireGUID(GUID& valeur) = 0;
  virtual void EcrireBytes(std::span<const uint8_t> valeur) = 0;
  virtual void LireBytes(TBytes& valeur) = 0;
  virtual void EcrireIntegers(std::span<const int32_t> valeur) = 0;
  virtual void LireIntegers(std::vector<int32_t>& valeur) = 0;
  virtual void EcrireCardinals(std::span<const uint32_t> valeur) = 0;
  virtual void LireCardinals(std::vector<uint32_t>& valeur) = 0;
  // Exactly `nombre` raw bytes.
  virtual void EcrireOctets(const void* tampon, int32_t nombre) = 0;
  virtual void LireOctets(void* tampon, int32_t nombre) = 0;

  virtual void EcrireDebutStructure(StringView nom) = 0;
  virtual void LireDebutStructure(StringView nom) = 0;
  virtual void EcrireFinStructure() = 0;
  virtual void LireFinStructure() = 0;

  // An object (or null) with the format class that chooses what it writes; a
  // null format class means TFSTout.
  virtual void EcrireObjetInterface(IInterface* objet, TypeClasseFormatSerialisation format) = 0;
  // The object read back (or null). An object that would not free itself at
  // its last release is made to, so that interface references own it.
  virtual RefPtr<IInterface> LireObjetInterface(TypeClasseFormatSerialisation format) = 0;
  virtual void EcrireObjet(TObjetInterfacable* objet, TypeClasseFormatSerialisation format) = 0;
  // The object read back (or null), the caller's: end it with LibererObjetLu.
  virtual TObjetInterfacable* LireObjet(TypeClasseFormatSerialisation format) = 0;

  // Asks the stream for room for `nombre` more bytes.
  virtual void ReserverCapacite(int32_t nombre) = 0;
};

// Ends an object that LireObjet returned: one that frees itself at its last
// release comes with one reference, dropped here; any other is freed.
void LibererObjetLu(TObjetInterfacable* objet);

// ---------------------------------------------------------------------------

class TCustomFormateur : public TAvecInterfaces<TObjetInterfacable, IFormatter> {
  NV_CLASSE(TCustomFormateur, TObjetInterfacable);

 public:
  // Keeps `encodage` (null: UTF-8) and `flux`, owned when `possedeFlux`; a null
  // stream is replaced by a new growable memory stream, always owned. The
  // formatter does not free itself at its last release: its creator frees it.
  TCustomFormateur(TEncoding* encodage, TStream* flux, bool possedeFlux);
  ~TCustomFormateur() override;

  // The formatter as IFormatter. A derived formatter whose own interface
  // extends IFormatter (IBinaryFormatter) holds IFormatter twice, so `&f`
  // does not convert by itself: pass `f.CommeIFormatter()`.
  IFormatter* CommeIFormatter() { return this; }

  TStream* GetFlux() override { return FFlux; }
  TMethodesParametreesFormateur* GetMethodesParametrees() override;
  TEncoding* GetEncodage() override { return FEncodage; }
  void SetEncodage(TEncoding* encodage) override;
  RefPtr<IContexteSerialisation> GetContexteSerialisation() override { return FContexte; }
  void SetContexteSerialisation(IContexteSerialisation* contexte) override { FContexte = contexte; }

  // Generic write and read of the value at `adresse`, described by `type`.
  virtual void Write(const void* adresse, TypeOptionsFormatage options, const TTypeInfo* type);
  virtual void Read(void* adresse, TypeOptionsFormatage options, const TTypeInfo* type);
  // The structure "NomMetaInfo" holding the meta-information's name, "NIL" for null.
  virtual void EcrireMetaInfo(IMetaInfo* meta);
  // Null for "NIL"; raises "Les méta-informations de nom ..." for a name that
  // no single meta-information bears.
  virtual RefPtr<IMetaInfo> LireMetaInfo();

  void EcrireClasse(const TClasse* classe) override;
  const TClasse* LireClasse() override;

  void EcrireIntegers(std::span<const int32_t> valeur) override;
  void LireIntegers(std::vector<int32_t>& valeur) override;
  void EcrireCardinals(std::span<const uint32_t> valeur) override;
  void LireCardinals(std::vector<uint32_t>& valeur) override;

  void EcrireObjetInterface(IInterface* objet, TypeClasseFormatSerialisation format) override;
  RefPtr<IInterface> LireObjetInterface(TypeClasseFormatSerialisation format) override;
  void EcrireObjet(TObjetInterfacable* objet, TypeClasseFormatSerialisation format) override;
  TObjetInterfacable* LireObjet(TypeClasseFormatSerialisation format) override;
  void ReserverCapacite(int32_t nombre) override;

 protected:
  // The memory stream when the formatter's stream is one, else null.
  TFluxMemoire* FluxMemoire() const { return FMemoire; }
  // Bytes left between the stream's position and its end.
  int64_t OctetsRestants();
  // Raises "Erreur de lecture du flux" when `nombre` elements of at least
  // `tailleMinimale` bytes each cannot all be in what remains of the stream;
  // called before anything is sized from a count read. A formatter that does
  // not read its values from the stream's remaining bytes overrides it.
  virtual void VerifierElementsALire(int64_t nombre, int64_t tailleMinimale);
  // The formatter's class name, as its messages print it.
  String NomClasse() const;
  bool EncodageEstUtf8() const { return FEncodageUtf8; }

  [[noreturn]] void RefuserEcriture(const TTypeInfo* type) const;
  [[noreturn]] void RefuserLecture(const TTypeInfo* type) const;

 private:
  // Reads the structure "Objet": the new object, held by `garde` while it is
  // filled (null for a null object).
  IInterface* LireObjetInterne(TypeClasseFormatSerialisation format, RefPtr<IInterface>& garde);

  std::unique_ptr<TMethodesParametreesFormateur> FMethodes;
  bool FPossedeFlux;
  TStream* FFlux;
  TFluxMemoire* FMemoire;
  TEncoding* FEncodage;
  bool FEncodageUtf8;
  RefPtr<IContexteSerialisation> FContexte;
  int FProfondeurObjets = 0;
};

// The format class actually used for `format` (TFSTout for null).
TypeClasseFormatSerialisation FormatOuDefaut(TypeClasseFormatSerialisation format);
