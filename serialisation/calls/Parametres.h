// The typed parameter family: one class per basic value type, each with its
// interface (`GetValeur` / `SetValeur`) and the per-type methods class
// (MethodesTypes.h) that empties, writes and reads its value.
//
//   RefPtr<IParametreInteger> p = CreerParametreInteger(12, u"Largeur");
//
// A new parameter holds its type's empty value and an empty name. Replacing
// or destroying the value empties it first with the parameter's
// `LibererValeur`. A byte parameter travels as a 4-byte Integer; reading one
// outside 0..255 raises ERangeError instead of keeping a truncated byte.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/DateTime.h"
#include "serialisation/calls/CustomParametre.h"
#include "serialisation/types/MethodesTypes.h"

#define NV_INTERFACE_PARAMETRE(Nom, Guid, Type)              \
  struct Nom : ICustomParametre {                            \
    NV_IID(Guid, ICustomParametre);                          \
    using TypeValeur = Type;                                 \
    virtual TypeValeur GetValeur() = 0;                      \
    virtual void SetValeur(const TypeValeur& AValeur) = 0;   \
  }

NV_INTERFACE_PARAMETRE(IParametreBooleen, "{BB724B66-4DB2-412F-97E0-C83D40888493}", bool);
NV_INTERFACE_PARAMETRE(IParametreByte, "{E4119604-CC4E-43F0-B233-9416EAFD138F}", uint8_t);
NV_INTERFACE_PARAMETRE(IParametreBytes, "{60F1DA2A-91F1-40FF-AB3C-C28EB53E8267}", std::vector<uint8_t>);
NV_INTERFACE_PARAMETRE(IParametreCardinal, "{3876637E-0BD0-4A5F-89D1-E4C5525CB419}", uint32_t);
NV_INTERFACE_PARAMETRE(IParametreDateTime, "{4BE75FF8-C12C-42F6-83D8-71A45509477F}", TDateTime);
NV_INTERFACE_PARAMETRE(IParametreDouble, "{5D8B95CA-9F89-477D-84F2-416E4BBA9F0E}", double);
NV_INTERFACE_PARAMETRE(IParametreInt64, "{5B2A8738-BB69-4192-A5CF-2179D99F5F71}", int64_t);
NV_INTERFACE_PARAMETRE(IParametreInteger, "{F90C7656-A512-40A2-928E-3ECD57D22DBF}", int32_t);
NV_INTERFACE_PARAMETRE(IParametreIntegerDynArray, "{B932B854-AE5E-47B2-90A3-0EE48ED04DD3}", std::vector<int32_t>);
NV_INTERFACE_PARAMETRE(IParametreString, "{6D8697E6-0023-4FFE-B7F1-DEFE28B0A871}", String);

#undef NV_INTERFACE_PARAMETRE

// What every class of the family shares: the value of interface I, handled by
// the per-type methods class M.
template <class I, class M>
class TParametreType : public TAvecInterfaces<TCustomParametre, I> {
 public:
  using TypeValeur = typename M::TypeValeur;
  using TAvecInterfaces<TCustomParametre, I>::TAvecInterfaces;
  ~TParametreType() override { M::Vider(FValeur, TCustomParametre::GetLibererValeur()); }

  TypeValeur GetValeur() override { return FValeur; }
  void SetValeur(const TypeValeur& AValeur) override {
    M::Vider(FValeur, TCustomParametre::GetLibererValeur());
    FValeur = AValeur;
  }
  void Assigner(ICustomParametre* ASource) override {
    TCustomParametre::Assigner(ASource);
    SetValeur(InterfaceExigee<I>(ASource)->GetValeur());
  }

  void SerialiserValeur(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    M::Serialiser(FValeur, AFormateur, AFormat);
  }
  void DeserialiserValeur(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    SetValeur(M::Deserialiser(AFormateur, AFormat));
  }
  RefPtr<IMetaInfo> MetaInfoTypeDonnee() override { return M::DeclarerMetaInfo(); }
  // Class-level: the value type's meta-information, as its methods class declares it.
  static RefPtr<IMetaInfo> GetMetaInfoTypeDonnee() { return M::DeclarerMetaInfo(); }

  // ICustomParametre again, through I.
  String GetNom() override { return TCustomParametre::GetNom(); }
  void SetNom(StringView ANom) override { TCustomParametre::SetNom(ANom); }
  bool GetLibererValeur() override { return TCustomParametre::GetLibererValeur(); }
  void SetLibererValeur(bool ALibererValeur) override { TCustomParametre::SetLibererValeur(ALibererValeur); }

 protected:
  TypeValeur FValeur{};
};

#define NV_CLASSE_PARAMETRE(Classe, Interface, Methodes)                  \
  class Classe : public TParametreType<Interface, Methodes> {             \
    NV_OBJET_SERIALISABLE(Classe, TCustomParametre);                      \
                                                                          \
   public:                                                                \
    explicit Classe(bool AAvecLiberation = true) : TParametreType(AAvecLiberation) {} \
  }

NV_CLASSE_PARAMETRE(TParametreBooleen, IParametreBooleen, TMethodesBooleen);
NV_CLASSE_PARAMETRE(TParametreBytes, IParametreBytes, TMethodesBytes);
NV_CLASSE_PARAMETRE(TParametreCardinal, IParametreCardinal, TMethodesCardinal);
NV_CLASSE_PARAMETRE(TParametreDateTime, IParametreDateTime, TMethodesDateTime);
NV_CLASSE_PARAMETRE(TParametreDouble, IParametreDouble, TMethodesDouble);
NV_CLASSE_PARAMETRE(TParametreInt64, IParametreInt64, TMethodesInt64);
NV_CLASSE_PARAMETRE(TParametreInteger, IParametreInteger, TMethodesInteger);
NV_CLASSE_PARAMETRE(TParametreIntegerDynArray, IParametreIntegerDynArray, TMethodesIntegerDynArray);
NV_CLASSE_PARAMETRE(TParametreString, IParametreString, TMethodesString);

#undef NV_CLASSE_PARAMETRE

// The byte travels as an Integer; a stored Integer outside 0..255 is refused
// (ERangeError) rather than cut down to its low byte.
class TParametreByte : public TParametreType<IParametreByte, TMethodesByte> {
  NV_OBJET_SERIALISABLE(TParametreByte, TCustomParametre);

 public:
  explicit TParametreByte(bool AAvecLiberation = true) : TParametreType(AAvecLiberation) {}
  void DeserialiserValeur(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
};

// Value first, then name; the typed interface.
RefPtr<IParametreBooleen> CreerParametreBooleen(bool AValeur, StringView ANom);
RefPtr<IParametreCardinal> CreerParametreCardinal(uint32_t AValeur, StringView ANom);
RefPtr<IParametreInteger> CreerParametreInteger(int32_t AValeur, StringView ANom);

// Declares every parameter class (for readers, linked to its value type) and
// the meta-information of its interface. Belongs in the library's start-up registration.
void RecenserParametres();
