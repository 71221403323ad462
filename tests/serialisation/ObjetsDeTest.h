// Serialisable classes used by the suites: a point that counts its instances
// and writes a different view of itself under each format interface it has,
// and an object that has meta-information but no format interface at all.
#pragma once

#include "serialisation/objects/ObjetSerialisable.h"

namespace nvtest {

class TPointTest : public TAvecInterfaces<TObjetSerialisable, IFSElements, IFSPourTrace> {
  NV_OBJET_SERIALISABLE(TPointTest, TObjetSerialisable);

 public:
  explicit TPointTest(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) { ++Vivants; }
  ~TPointTest() override { --Vivants; }

  // Everything: X, Y and the nested point, if any.
  void Serialiser(IFormatter* f, TypeClasseFormatSerialisation format) override {
    FormatRecu = format;
    f->EcrireInteger(X);
    f->EcrireInteger(Y);
    f->EcrireObjetInterface(Suivant ? Suivant->InterfaceDeBase() : nullptr, format);
  }
  void Deserialiser(IFormatter* f, TypeClasseFormatSerialisation format) override {
    FormatRecu = format;
    X = f->LireInteger();
    Y = f->LireInteger();
    RefPtr<IInterface> suivant = f->LireObjetInterface(format);
    Suivant = dynamic_cast<TPointTest*>(suivant.get());
  }
  // The elements: X only.
  void SerialiserElements(IFormatter* f, TypeClasseFormatSerialisation format) override {
    FormatRecu = format;
    f->EcrireWord(static_cast<uint16_t>(X));
  }
  void DeserialiserElements(IFormatter* f, TypeClasseFormatSerialisation format) override {
    FormatRecu = format;
    X = f->LireWord();
  }
  // For traces: a text.
  void SerialiserPourTrace(IFormatter* f, TypeClasseFormatSerialisation format) override {
    FormatRecu = format;
    f->EcrireString(u"point " + IntToStr(X));
  }

  int32_t X = 0;
  int32_t Y = 0;
  RefPtr<TPointTest> Suivant;
  TypeClasseFormatSerialisation FormatRecu = nullptr;
  static inline int Vivants = 0;
};

// Has a class meta-information and an instantiator, but no format interface.
class TSansFormatTest : public TAvecInterfaces<TObjetInterfacable, IAvecMetaInfoClasse> {
  NV_CLASSE(TSansFormatTest, TObjetInterfacable);

 public:
  TSansFormatTest() : TAvecInterfaces(true) {}
  RefPtr<IMetaInfoClasse> GetMetaInfoClasse() override { return RecenserClasse<TSansFormatTest>(); }
};

}  // namespace nvtest
