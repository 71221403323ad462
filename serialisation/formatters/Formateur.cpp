/*
 * Translates values described by a TTypeInfo into calls to the formatter's elementary read and
 * write methods, and builds sets, class references, integer arrays and whole objects out of those
 * calls. Write and Read dispatch on the same kinds and must stay symmetrical, because what one
 * emits is what the other expects, in the same order. An object is a structure holding its class
 * name followed by the content that a format class writes by calling back into this formatter, so
 * objects nest by recursion. Reading re-creates the object through the meta-information registry
 * and holds a reference to it while the format class fills it.
 */
#include "serialisation/formatters/Formateur.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "foundation/texts/Encodages.h"
#include "foundation/texts/Flux.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/formatters/FormatsSerialisation.h"

using nv_formateur::Charger;
using nv_formateur::ElementEnsemble;
using nv_formateur::OrdinalEnumeration;
using nv_formateur::Stocker;
using nv_formateur::StockerOrdinal;

namespace {

constexpr StringView kStructureObjet = u"Objet";
constexpr StringView kStructureNomMetaInfo = u"NomMetaInfo";
// Stands for "no class" in the stream: EcrireMetaInfo writes it for null and LireMetaInfo turns it
// back into null, so a class registered under this very name would read back as none.
constexpr StringView kNil = u"NIL";

// Forwards to the formatter's own Write and Read, so a value passed this way gets the same
// dispatch on its type as a direct call.
class TMethodesParametreesCustomFormateur : public TMethodesParametreesFormateur {
 public:
  explicit TMethodesParametreesCustomFormateur(TCustomFormateur* formateur) : FFormateur(formateur) {}
  void Ecrire(const void* adresse, TypeOptionsFormatage options, const TTypeInfo* type) override {
    FFormateur->Write(adresse, options, type);
  }
  void Lire(void* adresse, TypeOptionsFormatage options, const TTypeInfo* type) override {
    FFormateur->Read(adresse, options, type);
  }

 private:
  TCustomFormateur* FFormateur;  // the owner: not counted
};

bool HorsBornes(int64_t valeur, const TTypeInfo* type) {
  return valeur < type->MinValue || valeur > type->MaxValue;
}

// Kind tkClass alone does not tell a class reference from an object type; the C++ type recorded in
// ClassType does, as NvTypeInfo sets it for TClasse.
bool EstReferenceClasse(const TTypeInfo* type) {
  return type->ClassType && *type->ClassType == typeid(TClasse);
}

// Closes the structure of a write that failed; the first error is the one
// that goes on.
void FermerApresEchec(TCustomFormateur* formateur) {
  try {
    formateur->EcrireFinStructure();
  } catch (...) {
  }
}

// Ends an object whose reading failed.
void AbandonnerObjetLu(RefPtr<IInterface>& garde) {
  auto* objet = dynamic_cast<TObjetInterfacable*>(garde.get());
  // Asked before the guard lets go, because dropping the last reference may destroy the object. An
  // object that is not a TObjetInterfacable counts as freeing itself.
  bool seLibere = !objet || objet->LibereAZero();
  garde = nullptr;
  if (!seLibere) {
    try {
      objet->Free();
    } catch (...) {
      // Still held by someone it handed itself to: theirs now.
    }
  }
}

// Counts one level of object nesting for as long as it lives, so that data nested too deeply
// raises instead of exhausting the stack.
class TProfondeur {
 public:
  explicit TProfondeur(int& compteur) : FCompteur(compteur) {
    // Tested before the increment: when a constructor throws, its destructor does not run, so the
    // counter must not have moved yet.
    if (FCompteur >= kProfondeurMaxObjets) throw Exception(SReadError);
    ++FCompteur;
  }
  ~TProfondeur() { --FCompteur; }
  TProfondeur(const TProfondeur&) = delete;
  TProfondeur& operator=(const TProfondeur&) = delete;

 private:
  int& FCompteur;
};

}  // namespace

// ---------------------------------------------------------------------------

TypePlageEnsemble PlageEnsemble(int32_t min, int32_t max) {
  // For 10..20, Base is 8 and two bytes are needed. MasqueBas is 0x03 (values 8 and 9, below the
  // range) and MasqueHaut is 0xE0 (values 21 to 23, above it).
  TypePlageEnsemble plage;
  plage.Base = (min / 8) * 8;
  plage.NombreOctets = max / 8 - min / 8 + 1;
  plage.MasqueBas = static_cast<uint8_t>((1u << (min % 8)) - 1);
  plage.MasqueHaut = static_cast<uint8_t>(~((1u << ((max % 8) + 1)) - 1) & 0xFF);
  return plage;
}

bool BitsHorsPlage(const uint8_t* ensemble, const TypePlageEnsemble& plage) {
  // Only the two end bytes can hold bits outside the range. When the range fits in one byte, both
  // masks apply to that same byte.
  return (ensemble[0] & plage.MasqueBas) != 0 || (ensemble[plage.NombreOctets - 1] & plage.MasqueHaut) != 0;
}

void EffacerBitsHorsPlage(uint8_t* ensemble, const TypePlageEnsemble& plage) {
  ensemble[0] &= static_cast<uint8_t>(~plage.MasqueBas);
  ensemble[plage.NombreOctets - 1] &= static_cast<uint8_t>(~plage.MasqueHaut);
}

namespace nv_formateur {

// Loads exactly the width OrdType gives, as unsigned even for the signed kinds: a stored byte 0xFF
// yields 255, not -1.
int64_t OrdinalEnumeration(const void* adresse, const TTypeInfo* type) {
  switch (type->OrdType) {
    case otSByte:
    case otUByte: return Charger<uint8_t>(adresse);
    case otSWord:
    case otUWord: return Charger<uint16_t>(adresse);
    case otSLong:
    case otULong: return Charger<uint32_t>(adresse);
  }
  return 0;
}

// Stores only the width OrdType gives, so the neighbours of a one-byte field are not overwritten.
void StockerOrdinal(void* adresse, const TTypeInfo* type, int64_t valeur) {
  switch (type->OrdType) {
    case otSByte:
    case otUByte: Stocker(adresse, static_cast<uint8_t>(valeur)); break;
    case otSWord:
    case otUWord: Stocker(adresse, static_cast<uint16_t>(valeur)); break;
    case otSLong:
    case otULong: Stocker(adresse, static_cast<uint32_t>(valeur)); break;
  }
}

const TTypeInfo* ElementEnsemble(const TTypeInfo* type, TypePlageEnsemble& plage) {
  const TTypeInfo* e = type->ElemType ? type->ElemType() : nullptr;
  // Element values must lie within 0..255, so a set takes 32 bytes at most; the local buffer in
  // Read relies on this limit.
  if (!e || e->MinValue < 0 || e->MaxValue > 255 || e->MinValue > e->MaxValue) return nullptr;
  plage = PlageEnsemble(e->MinValue, e->MaxValue);
  // A variable smaller than its range requires is refused, since Write and Read access
  // NombreOctets bytes at its address.
  if (plage.NombreOctets > type->Size) return nullptr;
  return e;
}

}  // namespace nv_formateur

const TTypeInfo* NvTypeInfo(const TClasse**) {
  // Built on the first call and kept for the life of the program, so the returned pointer can be
  // stored.
  static const TTypeInfo* info = [] {
    auto* t = new TTypeInfo;
    t->Kind = tkClass;
    t->Name = u"TClass";
    t->Size = sizeof(const TClasse*);
    t->ClassType = &typeid(TClasse);
    return t;
  }();
  return info;
}

// ---------------------------------------------------------------------------
// Format classes

void TCustomFormatSerialisation::SerialiserObjet(TObjetInterfacable* objet, IFormatter* formateur) const {
  if (objet) SerialiserInterface(objet->InterfaceDeBase(), formateur);
}

void TCustomFormatSerialisation::DeserialiserObjet(TObjetInterfacable* objet, IFormatter* formateur) const {
  if (objet) DeserialiserInterface(objet->InterfaceDeBase(), formateur);
}

String TCustomFormatSerialisation::Nom() const { return ClassNameOf(typeid(*this)); }

TypeClasseFormatSerialisation FormatOuDefaut(TypeClasseFormatSerialisation format) {
  return format ? format : ClasseFormat<TFSTout>();
}

// Ends an object obtained from LireObjet: one that frees itself at zero came with a reference for
// the caller to release, while any other has to be freed explicitly.
void LibererObjetLu(TObjetInterfacable* objet) {
  if (!objet) return;
  if (objet->LibereAZero())
    objet->_Release();
  else
    objet->Free();
}

// ---------------------------------------------------------------------------
// TCustomFormateur

TCustomFormateur::TCustomFormateur(TEncoding* encodage, TStream* flux, bool possedeFlux)
    : TAvecInterfaces(false),
      FPossedeFlux(possedeFlux),
      FFlux(flux) {
  // Without a stream, the formatter works on a memory stream of its own and deletes it at the end,
  // whatever possedeFlux said.
  if (!FFlux) {
    FFlux = new TFluxMemoire;
    FPossedeFlux = true;
  }
  // Stays null for any other kind of stream; OctetsRestants then goes through the stream's general
  // size and position.
  FMemoire = dynamic_cast<TFluxMemoire*>(FFlux);
  SetEncodage(encodage);
}

TCustomFormateur::~TCustomFormateur() {
  if (FPossedeFlux) delete FFlux;
  FMethodes.reset();
}

TMethodesParametreesFormateur* TCustomFormateur::GetMethodesParametrees() {
  // Made when first asked for: most formatters (each routed call makes
  // several) never use them, and it spares them an allocation.
  if (!FMethodes) FMethodes = std::make_unique<TMethodesParametreesCustomFormateur>(this);
  return FMethodes.get();
}

void TCustomFormateur::SetEncodage(TEncoding* encodage) {
  FEncodage = encodage ? encodage : TEncoding::UTF8();
  // Compares pointers: an encoding object other than the one TEncoding::UTF8() returns leaves the
  // flag false, even if it encodes alike.
  FEncodageUtf8 = FEncodage == TEncoding::UTF8();
}

String TCustomFormateur::NomClasse() const { return ClassNameOf(typeid(*this)); }

void TCustomFormateur::RefuserEcriture(const TTypeInfo* type) const {
  throw Exception(SFormateurNeSaitPasEcrire, NomClasse(), NomTypeKind(type ? type->Kind : tkUnknown));
}

void TCustomFormateur::RefuserLecture(const TTypeInfo* type) const {
  throw Exception(SFormateurNeSaitPasLire, NomClasse(), NomTypeKind(type ? type->Kind : tkUnknown));
}

int64_t TCustomFormateur::OctetsRestants() {
  if (FMemoire) return FMemoire->Restant();
  int64_t taille = FFlux->Size();
  int64_t position = FFlux->Position();
  // A position past the end means nothing remains, not a negative count.
  return taille > position && position >= 0 ? taille - position : 0;
}

void TCustomFormateur::VerifierElementsALire(int64_t nombre, int64_t) {
  // Whatever the encoding, an element takes at least one byte.
  if (nombre > OctetsRestants()) throw Exception(SReadError);
}

// ---------------------------------------------------------------------------
// Generic write and read

namespace {

bool Membre(const uint8_t* octets, int32_t valeur, const TypePlageEnsemble& plage) {
  // Bits are numbered from Base: with Base 8, value 12 is bit 4 of the first byte.
  int32_t bit = valeur - plage.Base;
  return (octets[bit / 8] >> (bit % 8)) & 1;
}

}  // namespace

// Each supported case returns from within the switch; a case that breaks has found a variant it
// cannot write and ends in the refusal after the switch.
void TCustomFormateur::Write(const void* adresse, TypeOptionsFormatage, const TTypeInfo* type) {
  if (!type) RefuserEcriture(type);
  switch (type->Kind) {
    case tkInteger:
      switch (type->OrdType) {
        case otSByte: return EcrireShortInt(Charger<int8_t>(adresse));
        case otUByte: return EcrireByte(Charger<uint8_t>(adresse));
        case otSWord: return EcrireSmallInt(Charger<int16_t>(adresse));
        case otUWord: return EcrireWord(Charger<uint16_t>(adresse));
        case otSLong: return EcrireInteger(Charger<int32_t>(adresse));
        case otULong: return EcrireCardinal(Charger<uint32_t>(adresse));
      }
      break;
    case tkEnumeration: {
      int64_t ordinal = OrdinalEnumeration(adresse, type);
      // Checked before the name is looked up, so an ordinal outside the type's range raises before
      // anything is written.
      if (HorsBornes(ordinal, type)) throw ERangeError(SWriteError);
      // Enumerations travel by name, so reading depends on the names and not on the numeric values
      // they had when written.
      return EcrireString(type->NomValeur(static_cast<int32_t>(ordinal)));
    }
    case tkFloat:
      switch (type->FloatType) {
        case ftSingle: return EcrireSingle(Charger<float>(adresse));
        case ftDouble: return EcrireDouble(Charger<double>(adresse));
        // The platform's Extended is a Double; Comp and Currency are 64-bit
        // integers (Currency scaled by 10,000): written whole, never dropped.
        case ftExtended:
          if (type->Size == 8) return EcrireDouble(Charger<double>(adresse));
          break;
        case ftComp:
        case ftCurr:
          if (type->Size == 8) return EcrireInt64(Charger<int64_t>(adresse));
          break;
      }
      break;
    case tkSet: {
      TypePlageEnsemble plage;
      const TTypeInfo* e = ElementEnsemble(type, plage);
      if (!e) break;
      const auto* octets = static_cast<const uint8_t*>(adresse);
      // Only values of the element range are written below, so a stray bit outside it would vanish
      // silently; it raises instead.
      if (BitsHorsPlage(octets, plage)) throw ERangeError(SWriteError);
      int32_t membres = 0;
      // The count has to precede the names, hence a first pass over the set just to count: a set
      // of three members gives the integer 3 and then three strings.
      for (int32_t v = e->MinValue; v <= e->MaxValue; ++v) membres += Membre(octets, v, plage);
      EcrireInteger(membres);
      for (int32_t v = e->MinValue; v <= e->MaxValue; ++v)
        if (Membre(octets, v, plage)) EcrireString(e->NomValeur(v));
      return;
    }
    case tkClass:
      // Only class references are handled here; an object type is refused, objects being written
      // through EcrireObjet and EcrireObjetInterface.
      if (EstReferenceClasse(type)) return EcrireClasse(Charger<const TClasse*>(adresse));
      break;
    case tkInt64:
      // A minimum of 0 marks the unsigned type. Read makes the same test, so both sides agree on
      // the signedness.
      if (type->MinInt64 != 0) return EcrireInt64(Charger<int64_t>(adresse));
      return EcrireUInt64(Charger<uint64_t>(adresse));
    case tkUString:
      return EcrireString(*static_cast<const String*>(adresse));
    default:
      break;
  }
  RefuserEcriture(type);
}

void TCustomFormateur::Read(void* adresse, TypeOptionsFormatage options, const TTypeInfo* type) {
  if (!type) RefuserLecture(type);
  const bool tolerante = options.Contains(ofLectureTolerante);
  switch (type->Kind) {
    case tkInteger:
      switch (type->OrdType) {
        case otSByte: return Stocker(adresse, LireShortInt());
        case otUByte: return Stocker(adresse, LireByte());
        case otSWord: return Stocker(adresse, LireSmallInt());
        case otUWord: return Stocker(adresse, LireWord());
        case otSLong: return Stocker(adresse, LireInteger());
        case otULong: return Stocker(adresse, LireCardinal());
      }
      break;
    case tkEnumeration: {
      String nom;
      LireString(nom);
      int32_t ordinal = 0;
      // An unknown name and a value outside the range are treated alike: a tolerant read falls
      // back to the lowest value, a strict one raises with the variable unchanged.
      if (!type->ValeurDeNom(nom, ordinal) || HorsBornes(ordinal, type)) {
        if (!tolerante) throw ERangeError(SReadError);
        ordinal = type->MinValue;
      }
      return StockerOrdinal(adresse, type, ordinal);
    }
    case tkFloat:
      switch (type->FloatType) {
        case ftSingle: return Stocker(adresse, LireSingle());
        case ftDouble: return Stocker(adresse, LireDouble());
        case ftExtended:
          if (type->Size == 8) return Stocker(adresse, LireDouble());
          break;
        case ftComp:
        case ftCurr:
          if (type->Size == 8) return Stocker(adresse, LireInt64());
          break;
      }
      break;
    case tkSet: {
      TypePlageEnsemble plage;
      const TTypeInfo* e = ElementEnsemble(type, plage);
      if (!e) break;
      // Filled aside, so that a failure leaves the variable as it was.
      uint8_t octets[32] = {};
      int32_t membres = LireInteger();
      for (int32_t i = 0; i < membres; ++i) {
        String nom;
        LireString(nom);
        int32_t v = 0;
        // The name has already been consumed, so a tolerant read can skip an unknown one and still
        // be in place for the next. A name that occurs twice just sets its bit again.
        if (e->ValeurDeNom(nom, v) && v >= e->MinValue && v <= e->MaxValue) {
          int32_t bit = v - plage.Base;
          octets[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
        } else if (!tolerante) {
          throw ERangeError(SReadError);
        }
      }
      // The variable may be larger than the range needs, for instance 4 bytes for a range that
      // takes 2; the remainder must be zero as well.
      std::memset(adresse, 0, static_cast<size_t>(type->Size));
      std::memcpy(adresse, octets, static_cast<size_t>(plage.NombreOctets));
      return;
    }
    case tkClass:
      if (EstReferenceClasse(type)) return Stocker(adresse, LireClasse());
      break;
    case tkInt64:
      if (type->MinInt64 != 0) return Stocker(adresse, LireInt64());
      return Stocker(adresse, LireUInt64());
    case tkUString:
      return LireString(*static_cast<String*>(adresse));
    default:
      break;
  }
  RefuserLecture(type);
}

// ---------------------------------------------------------------------------
// Meta-information and class references

void TCustomFormateur::EcrireMetaInfo(IMetaInfo* meta) {
  EcrireDebutStructure(kStructureNomMetaInfo);
  try {
    EcrireString(meta ? meta->GetNom() : String(kNil));
  } catch (...) {
    // The failure may come from the string itself; the structure is closed before the exception
    // goes on, so that an enclosing structure can be closed in its turn.
    FermerApresEchec(this);
    throw;
  }
  EcrireFinStructure();
}

RefPtr<IMetaInfo> TCustomFormateur::LireMetaInfo() {
  LireDebutStructure(kStructureNomMetaInfo);
  String nom;
  LireString(nom);
  // Closed before the name is looked up, so a missing class raises with this structure completely
  // read.
  LireFinStructure();
  if (nom == kNil) return {};
  RefPtr<IMetaInfo> meta = TSingletonMetaInfo::GetMetaInfoParNom(nom);
  if (!meta) throw Exception(SMetaInfoManquante, nom);
  return meta;
}

void TCustomFormateur::EcrireClasse(const TClasse* classe) {
  // Declared before the reference below: locals are destroyed in reverse order, so the
  // meta-information is released while the section is still in force.
  TSectionMetaInfo section;
  RefPtr<IMetaInfoClasse> meta = classe ? TSingletonMetaInfo::GetMetaInfoClasse(classe) : nullptr;
  EcrireMetaInfo(meta.get());
}

const TClasse* TCustomFormateur::LireClasse() {
  TSectionMetaInfo section;
  RefPtr<IMetaInfo> meta = LireMetaInfo();
  if (!meta) return nullptr;
  RefPtr<IMetaInfoClasse> classe = QueryRef<IMetaInfoClasse>(meta);
  // The name may be registered for something other than a class; such an entry cannot yield a
  // TClasse.
  if (!classe) throw Exception(STypeNonClasse, meta->GetNom());
  return classe->GetClasse();
}

// ---------------------------------------------------------------------------
// Arrays of integers

void TCustomFormateur::EcrireIntegers(std::span<const int32_t> valeur) {
  VerifierTaille(valeur.size(), INT32_MAX, 2);
  EcrireInteger(static_cast<int32_t>(valeur.size()));
  for (int32_t v : valeur) EcrireInteger(v);
}

void TCustomFormateur::LireIntegers(std::vector<int32_t>& valeur) {
  int32_t nombre = LireInteger();
  // Tested before the conversion to size_t, where a negative count would become an enormous size.
  if (nombre < 0) throw ERangeError(SRangeError);
  // Must come before the resize: in the base check, a count of 1,000,000 with 40 bytes left raises
  // here instead of allocating the array.
  VerifierElementsALire(nombre, 4);
  valeur.resize(static_cast<size_t>(nombre));
  for (int32_t& v : valeur) v = LireInteger();
}

void TCustomFormateur::EcrireCardinals(std::span<const uint32_t> valeur) {
  VerifierTaille(valeur.size(), INT32_MAX, 2);
  // The count is a signed integer although the elements are unsigned, and LireCardinals reads it
  // back as such.
  EcrireInteger(static_cast<int32_t>(valeur.size()));
  for (uint32_t v : valeur) EcrireCardinal(v);
}

void TCustomFormateur::LireCardinals(std::vector<uint32_t>& valeur) {
  int32_t nombre = LireInteger();
  if (nombre < 0) throw ERangeError(SRangeError);
  VerifierElementsALire(nombre, 4);
  valeur.resize(static_cast<size_t>(nombre));
  for (uint32_t& v : valeur) v = LireCardinal();
}

void TCustomFormateur::ReserverCapacite(int32_t nombre) {
  // The request counts from the current position: at position 100, a reserve of 50 asks for a
  // capacity of at least 150 bytes. Size and position do not change.
  if (nombre > 0) AjusterCapacite(*FFlux, FFlux->Position() + nombre);
}

// ---------------------------------------------------------------------------
// Objects

void TCustomFormateur::EcrireObjetInterface(IInterface* objet, TypeClasseFormatSerialisation format) {
  format = FormatOuDefaut(format);
  // Left outside the try, so a structure that could not be opened is not closed either.
  EcrireDebutStructure(kStructureObjet);
  try {
    if (!objet) {
      // A null object is still a complete structure, holding only the "NIL" name; LireObjetInterne
      // recognises it by that and calls no format class.
      EcrireMetaInfo(nullptr);
    } else {
      {
        // Covers the class name only. The section ends before the object's content is written,
        // which may run any amount of the object's code and nest further objects.
        TSectionMetaInfo section;
        RefPtr<IAvecMetaInfoClasse> avecMeta = QueryRef<IAvecMetaInfoClasse>(objet);
        if (!avecMeta) throw Exception(SInterfaceSansMetaInfoClasse);
        RefPtr<IMetaInfoClasse> meta = avecMeta->GetMetaInfoClasse();
        EcrireMetaInfo(meta.get());
      }
      format->SerialiserInterface(objet, this);
    }
  } catch (...) {
    // When EcrireMetaInfo fails, it has closed its own structure already, so the structures close
    // from the inside out.
    FermerApresEchec(this);
    throw;
  }
  EcrireFinStructure();
}

void TCustomFormateur::EcrireObjet(TObjetInterfacable* objet, TypeClasseFormatSerialisation format) {
  // Every C++ object handed here is interfaced: the type says so.
  EcrireObjetInterface(objet ? objet->InterfaceDeBase() : nullptr, format);
}

// Common part of LireObjet and LireObjetInterface. The raw pointer returned is kept alive by the
// guard alone, so the caller must settle the ownership before the guard goes; for a "NIL" object
// both are null.
IInterface* TCustomFormateur::LireObjetInterne(TypeClasseFormatSerialisation format, RefPtr<IInterface>& garde) {
  format = FormatOuDefaut(format);
  // Content that holds objects comes back here through the format class, so the counter follows
  // the real recursion; it goes down again on every exit, exceptions included.
  TProfondeur profondeur(FProfondeurObjets);
  LireDebutStructure(kStructureObjet);
  IInterface* objet = nullptr;
  {
    TSectionMetaInfo section;
    RefPtr<IMetaInfo> meta = LireMetaInfo();
    if (meta) {
      RefPtr<IInstanciateur> instanciateur = QueryRef<IInstanciateur>(meta);
      if (!instanciateur) throw Exception(SPasDInstanciateur, meta->GetNom());
      objet = instanciateur->Instancier();
      if (!objet) throw Exception(SObjetsInterfacablesSeulement);
      // Held while it is filled: an object that frees itself at zero must
      // survive the references its own reading takes and drops.
      garde = objet;
    }
  }
  try {
    // Run once the section has ended, as in writing. A null object has no content, but its
    // structure must still be closed.
    if (objet) format->DeserialiserInterface(objet, this);
    LireFinStructure();
  } catch (...) {
    // Also reached when the content was read but the end of the structure was not: the filled
    // object is given up too.
    if (objet) AbandonnerObjetLu(garde);
    throw;
  }
  return objet;
}

RefPtr<IInterface> TCustomFormateur::LireObjetInterface(TypeClasseFormatSerialisation format) {
  RefPtr<IInterface> garde;
  IInterface* objet = LireObjetInterne(format, garde);
  // Interface references own what they are given: an object created not to
  // free itself would otherwise outlive them unseen.
  if (auto* o = dynamic_cast<TObjetInterfacable*>(objet); o && !o->LibereAZero()) o->LibererDesQuePossible();
  return garde;
}

// Returns a plain pointer whose ownership depends on the object's LibereAZero; LibererObjetLu
// makes the same distinction to end it properly.
TObjetInterfacable* TCustomFormateur::LireObjet(TypeClasseFormatSerialisation format) {
  RefPtr<IInterface> garde;
  IInterface* objet = LireObjetInterne(format, garde);
  if (!objet) return nullptr;
  auto* o = dynamic_cast<TObjetInterfacable*>(objet);
  // On this path the guard still holds its reference and releases it as the exception leaves.
  if (!o) throw Exception(SObjetsInterfacablesSeulement);
  // One that frees itself at zero keeps the guard's reference for the caller;
  // any other goes back to count 0, the caller's to free.
  if (o->LibereAZero()) garde.Detach();
  return o;
}
