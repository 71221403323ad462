/*
 * Keeps a parameter's name and release flag and leaves the value to SerialiserValeur and
 * DeserialiserValeur, which derived classes supply, so the full, trace and elements forms share
 * the same value code. Serialiser and Deserialiser must handle name, flag and value in the same
 * order, because the full form puts no label between them.
 */
#include "serialisation/calls/CustomParametre.h"

#include "serialisation/formatters/Formateur.h"

TCustomParametre::TCustomParametre(bool) : TAvecInterfaces(true) {}

// ASource must not be null, as it is dereferenced at once.
void TCustomParametre::Assigner(ICustomParametre* ASource) {
  FNom = ASource->GetNom();
  FLibererValeur = ASource->GetLibererValeur();
}

void TCustomParametre::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->EcrireString(FNom);
  AFormateur->EcrireBoolean(FLibererValeur);
  SerialiserValeur(AFormateur, AFormat);
}

void TCustomParametre::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  // Each item is stored as soon as it is read: a failure keeps the ones before.
  AFormateur->LireString(FNom);
  FLibererValeur = AFormateur->LireBoolean();
  DeserialiserValeur(AFormateur, AFormat);
}

void TCustomParametre::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->EcrireDebutStructure(u"Nom");
  AFormateur->EcrireString(FNom);
  AFormateur->EcrireFinStructure();
  AFormateur->EcrireDebutStructure(u"LibererValeur");
  AFormateur->EcrireBoolean(FLibererValeur);
  AFormateur->EcrireFinStructure();
  AFormateur->EcrireDebutStructure(u"Valeur");
  SerialiserValeur(AFormateur, AFormat);
  AFormateur->EcrireFinStructure();
}

void TCustomParametre::SerialiserElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  SerialiserValeur(AFormateur, AFormat);
}

// Name and flag keep what they held before the call, since this form carries neither.
void TCustomParametre::DeserialiserElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  DeserialiserValeur(AFormateur, AFormat);
}

void RecenserCustomParametre() {
  TSingletonMetaInfo::GetMetaInfo(IAvecMetaInfoTypeDonnee::IID, u"IAvecMetaInfoTypeDonnee");
  TSingletonMetaInfo::GetMetaInfo(IAvecClasseParametre::IID, u"IAvecClasseParametre");
}
