/*
 * Holds the parts of a serialisable array that do not depend on the element type: settings,
 * copying and the written forms. Storage and element access go through virtual methods that the
 * array classes supply. Serialiser and Deserialiser must keep the same field order, as values are
 * read back by position; SerialiserPourTrace writes a separate, labelled form. Cloner creates an
 * empty array through CreerArrayMemeClasse, then fills it through the virtual Assigner.
 */
#include "serialisation/calls/CustomArray.h"

#include "foundation/texts/Flux.h"
#include "serialisation/formatters/Formateur.h"

IInterface* TInstanciateurArray::Instancier() { return InstancierArray(0, 100)->InterfaceDeBase(); }

TCustomArray* TInstanciateurArray::InstancierArray(int32_t ATaille, int32_t AIncrementTaille) {
  return FCreateur(ATaille, AIncrementTaille);
}

TCustomArray::TCustomArray(int32_t AIncrementTaille) : TAvecInterfaces(false), FIncrementTaille(AIncrementTaille) {}

void TCustomArray::Vider() {
  // Elements are emptied before the count drops, because SetNombreElements clears nothing itself.
  for (int32_t i = 0, n = GetNombreElements(); i < n; ++i) ViderElement(i);
  SetNombreElements(0);
}

void TCustomArray::Assigner(TCustomArray* ASource) {
  // Without this test, Vider would empty the source before it is read.
  if (ASource == this) return;
  Vider();
  FIncrementTaille = ASource->FIncrementTaille;
  FLibererElements = ASource->FLibererElements;
  FTrie = ASource->FTrie;
  FModeComparaison = ASource->FModeComparaison;
  // The comparison object is shared, not cloned: both arrays hold the same one afterwards.
  FParamComparaison = ASource->FParamComparaison;
  FToujoursTrie = ASource->FToujoursTrie;
  FDoublonsAutorises = ASource->FDoublonsAutorises;
}

TCustomArray* TCustomArray::Cloner() {
  TCustomArray* copie = CreerArrayMemeClasse(0, 100);
  try {
    copie->Assigner(this);
  } catch (...) {
    // An array does not free itself at its last release, so a half-filled copy must be freed here
    // before the error goes on.
    copie->Free();
    throw;
  }
  return copie;
}

void TCustomArray::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->EcrireInteger(GetTaille());
  AFormateur->EcrireInteger(FIncrementTaille);
  AFormateur->EcrireBoolean(FLibererElements);
  AFormateur->EcrireBoolean(FTrie);
  AFormateur->EcrireInteger(FModeComparaison);
  AFormateur->EcrireObjetInterface(FParamComparaison.get(), AFormat);
  AFormateur->EcrireBoolean(FToujoursTrie);
  AFormateur->EcrireBoolean(FDoublonsAutorises);
  int32_t nombre = GetNombreElements();
  AFormateur->EcrireInteger(nombre);
  for (int32_t i = 0; i < nombre; ++i) SerialiserElement(i, AFormateur, AFormat);
}

void TCustomArray::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  Vider();
  // Runs while the count is 0, since SetTaille acts on a capacity above the count.
  SetTaille(AFormateur->LireInteger());
  FIncrementTaille = AFormateur->LireInteger();
  FLibererElements = AFormateur->LireBoolean();
  // The order flags are restored as written, and the loop below loads the elements in stored order
  // without sorting them again.
  FTrie = AFormateur->LireBoolean();
  FModeComparaison = AFormateur->LireInteger();
  FParamComparaison = AFormateur->LireObjetInterface(AFormat);
  FToujoursTrie = AFormateur->LireBoolean();
  FDoublonsAutorises = AFormateur->LireBoolean();
  int32_t nombre = AFormateur->LireInteger();
  if (nombre < 0) throw Exception(SReadError);  // as the formatters fail on bad input
  // One slot at a time: a count that the stream cannot back fails on the
  // missing element, not by reserving what the count claims.
  for (int32_t i = 0; i < nombre; ++i) {
    SetNombreElements(i + 1);
    try {
      DeserialiserElement(i, AFormateur, AFormat);
    } catch (...) {
      // Drops the slot whose element failed. With 3 announced and a failure at i = 1, the count
      // goes from 2 back to 1, keeping the first element; the settings already read stay.
      SetNombreElements(i);
      throw;
    }
  }
}

void TCustomArray::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  auto entier = [&](const char16_t* nom, int32_t v) {
    AFormateur->EcrireDebutStructure(nom);
    AFormateur->EcrireInteger(v);
    AFormateur->EcrireFinStructure();
  };
  auto booleen = [&](const char16_t* nom, bool v) {
    AFormateur->EcrireDebutStructure(nom);
    AFormateur->EcrireBoolean(v);
    AFormateur->EcrireFinStructure();
  };
  AFormateur->EcrireDebutStructure(u"Classe");
  // On a polymorphic object typeid gives the actual derived class, not TCustomArray.
  AFormateur->EcrireString(ClassNameOf(typeid(*this)));
  AFormateur->EcrireFinStructure();
  int32_t nombre = GetNombreElements();
  entier(u"NombreElements", nombre);
  entier(u"Taille", GetTaille());
  entier(u"IncrementTaille", FIncrementTaille);
  booleen(u"LibererElements", FLibererElements);
  booleen(u"Trie", FTrie);
  entier(u"ModeComparaison", FModeComparaison);
  booleen(u"ToujoursTrie", FToujoursTrie);
  booleen(u"DoublonsAutorises", FDoublonsAutorises);
  AFormateur->EcrireDebutStructure(u"ParamComparaison");
  AFormateur->EcrireObjetInterface(FParamComparaison.get(), AFormat);
  AFormateur->EcrireFinStructure();
  AFormateur->EcrireDebutStructure(u"Elements");
  for (int32_t i = 0; i < nombre; ++i) {
    AFormateur->EcrireDebutStructure(u"Element " + IntToStr(i));
    SerialiserElement(i, AFormateur, AFormat);
    AFormateur->EcrireFinStructure();
  }
  AFormateur->EcrireFinStructure();
}

void RecenserCustomArray() {
  TSingletonMetaInfo::GetMetaInfo(IInstanciateurArray::IID, u"IInstanciateurArray");
  TSingletonMetaInfo::GetMetaInfo(IAvecMetaInfoTypeElements::IID, u"IAvecMetaInfoTypeElements");
  TSingletonMetaInfo::GetMetaInfo(IAvecClasseArray::IID, u"IAvecClasseArray");
}
