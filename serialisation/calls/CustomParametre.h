// Typed parameters: small serialisable objects that each carry one named value
// of one basic type (Parametres.h has the family), and the links between the
// meta-information of a parameter (or array) class and that of its value type.
//
// A parameter always frees itself at its last release, also when a reader
// creates it. Written forms:
// - TFSTout: the name (String), `LibererValeur` (Boolean), then the value;
// - TFSElements: the value alone (the caller writes and restores the name);
// - TFSPourTrace: the structures "Nom", "LibererValeur" and "Valeur".
// A read that fails keeps what was read before the failure.
//
// Class and value type are linked both ways when the class's meta-information
// is first asked for: the class's meta-information answers
// `IAvecMetaInfoTypeDonnee` (the type's meta-information, counted), the type's
// answers `IAvecClasseParametre` (the first parameter class declared for it,
// not counted). The link from the type is cleared when that class's
// meta-information goes, so it never names a freed object.
#pragma once

#include <cstdint>

#include "foundation/objects/MetaInfo.h"
#include "serialisation/objects/ObjetSerialisable.h"

// The interface I of `source`, or EIntfCastError.
template <class I, class U>
RefPtr<I> InterfaceExigee(U* source) {
  RefPtr<I> r = QueryRef<I>(source);
  if (!r) throw EIntfCastError(SIntfCastError);
  return r;
}

struct ICustomParametre : IInterface {
  NV_IID("{1E1B3732-7B06-4F59-AEFD-42FB1C176AE6}", IInterface);
  virtual String GetNom() = 0;
  virtual void SetNom(StringView ANom) = 0;
  virtual bool GetLibererValeur() = 0;
  virtual void SetLibererValeur(bool ALibererValeur) = 0;
  // Copies name, flag and value; a source of another type raises EIntfCastError.
  virtual void Assigner(ICustomParametre* ASource) = 0;
};

// On the meta-information of a parameter class: that of its value type.
struct IAvecMetaInfoTypeDonnee : IInterface {
  NV_IID("{562E19EB-E9DE-4043-8C4C-C79148289B61}", IInterface);
  virtual RefPtr<IMetaInfo> GetMetaInfoTypeDonnee() = 0;
  virtual void SetMetaInfoTypeDonnee(IMetaInfo* AMetaInfo) = 0;
};

// On the meta-information of a value type: its parameter class (not counted).
struct IAvecClasseParametre : IInterface {
  NV_IID("{C4474EA3-44F0-4A50-B99A-5DFF3744F4F9}", IInterface);
  virtual IMetaInfoClasse* GetMetaInfoClasseParametre() = 0;
  virtual void SetMetaInfoClasseParametre(IMetaInfoClasse* AMetaInfo) = 0;
  // Another class for the same type: the first one declared keeps the link.
  virtual void AjouterClasse(IMetaInfoClasse* AMetaInfo) = 0;
};

// Holds a value type's meta-information, counted; attached to a class's.
// Also serves arrays and their element types (CustomArray.h) through `TLien`.
template <class IType, class IClasse>
class TAvecMetaInfoType : public TAvecInterfaces<TObjetInterfacable, IType> {
 public:
  // `classe`: the meta-information of the class this object is attached to.
  TAvecMetaInfoType(IMetaInfo* type, IMetaInfoClasse* classe)
      : TAvecInterfaces<TObjetInterfacable, IType>(true), FType(type), FClasse(classe) {}
  ~TAvecMetaInfoType() override;

 protected:
  RefPtr<IMetaInfo> FType;
  IMetaInfoClasse* FClasse;  // not counted: the host
};

class TAvecMetaInfoTypeDonnee : public TAvecMetaInfoType<IAvecMetaInfoTypeDonnee, IAvecClasseParametre> {
  NV_CLASSE(TAvecMetaInfoTypeDonnee, TObjetInterfacable);

 public:
  using TAvecMetaInfoType::TAvecMetaInfoType;
  RefPtr<IMetaInfo> GetMetaInfoTypeDonnee() override { return FType; }
  void SetMetaInfoTypeDonnee(IMetaInfo* AMetaInfo) override { FType = AMetaInfo; }
};

class TAvecClasseParametre : public TAvecInterfaces<TObjetInterfacable, IAvecClasseParametre> {
  NV_CLASSE(TAvecClasseParametre, TObjetInterfacable);

 public:
  explicit TAvecClasseParametre(IMetaInfoClasse* classe) : TAvecInterfaces(true), FClasse(classe) {}
  ~TAvecClasseParametre() override { FClasse = nullptr; }
  IMetaInfoClasse* GetMetaInfoClasseParametre() override { return FClasse; }
  void SetMetaInfoClasseParametre(IMetaInfoClasse* AMetaInfo) override { FClasse = AMetaInfo; }
  void AjouterClasse(IMetaInfoClasse*) override {}

 private:
  IMetaInfoClasse* FClasse;
};

inline IMetaInfoClasse* ClasseLiee(IAvecClasseParametre* lien) { return lien->GetMetaInfoClasseParametre(); }
inline void DelierClasse(IAvecClasseParametre* lien) { lien->SetMetaInfoClasseParametre(nullptr); }

// Links a class's meta-information and its value type's, both ways, unless
// the class is linked already. `TLienClasse` / `TLienType` are the two
// extension classes (parameters: TAvecMetaInfoTypeDonnee / TAvecClasseParametre).
template <class ILienType, class TLienType, class ILienClasse, class TLienClasse>
void LierClasseEtTypeDonnee(IMetaInfoClasse* classe, IMetaInfo* type) {
  TSectionMetaInfo section;
  if (!classe || !type || QueryRef<ILienType>(classe)) return;
  classe->AjouterExtension(ILienType::IID, New<TLienType>(type, classe));
  if (RefPtr<ILienClasse> lien = QueryRef<ILienClasse>(type))
    lien->AjouterClasse(classe);
  else
    type->AjouterExtension(ILienClasse::IID, New<TLienClasse>(classe));
}

class TCustomParametre
    : public TAvecInterfaces<TObjetSerialisable, IFSPourTrace, IFSElements, ICustomParametre> {
  NV_CLASSE(TCustomParametre, TObjetSerialisable);

 public:
  // The flag is ignored: a parameter always frees itself at its last release.
  explicit TCustomParametre(bool AAvecLiberation = true);

  String GetNom() override { return FNom; }
  void SetNom(StringView ANom) override { FNom = String(ANom); }
  bool GetLibererValeur() override { return FLibererValeur; }
  void SetLibererValeur(bool ALibererValeur) override { FLibererValeur = ALibererValeur; }
  // Name and flag here; each class then copies its value.
  void Assigner(ICustomParametre* ASource) override;

  // The value alone.
  virtual void SerialiserValeur(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void DeserialiserValeur(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  // The meta-information of the value type (each class's class-level
  // GetMetaInfoTypeDonnee, reached from an object).
  virtual RefPtr<IMetaInfo> MetaInfoTypeDonnee() = 0;

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // Class-level: the inherited declaration, then the link to the value type.
  template <class T>
  static RefPtr<IMetaInfoClasse> GetMetaInfo() {
    RefPtr<IMetaInfoClasse> meta = TObjetSerialisable::GetMetaInfo<T>();
    RefPtr<IMetaInfo> type = T::GetMetaInfoTypeDonnee();
    LierClasseEtTypeDonnee<IAvecMetaInfoTypeDonnee, TAvecMetaInfoTypeDonnee, IAvecClasseParametre,
                           TAvecClasseParametre>(meta.get(), type.get());
    return meta;
  }

 private:
  String FNom;
  bool FLibererValeur = false;
};

// ---------------------------------------------------------------------------

template <class IType, class IClasse>
TAvecMetaInfoType<IType, IClasse>::~TAvecMetaInfoType() {
  // The type's link must not outlive the class it names.
  if (FType && FClasse) {
    void* out = nullptr;
    if (FType->QueryInterface(IClasse::IID, &out) == S_OK && out) {
      auto* lien = static_cast<IClasse*>(out);
      if (ClasseLiee(lien) == FClasse) DelierClasse(lien);
      lien->_Release();
    }
  }
  FClasse = nullptr;
}

// Declares the interfaces of the parameter family. Belongs in the library's start-up registration.
void RecenserCustomParametre();
