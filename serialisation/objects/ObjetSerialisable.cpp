/*
 * Re-creates serialisable objects through the creator function stored in each instantiator, and
 * checks that an instance's meta-information belongs to its exact class before a writer can use
 * its name.
 */
#include "serialisation/objects/ObjetSerialisable.h"

#include <typeinfo>

IInterface* TInstanciateurObjetSerialisable::Instancier() {
  // False leaves freeing to the reader, unless the class's own creator ignores the flag.
  TObjetSerialisable* objet = FCreateur(false);
  return objet ? objet->InterfaceDeBase() : nullptr;
}

TObjetSerialisable* TInstanciateurObjetSerialisable::InstancierObjet(bool AAvecLiberation) {
  return FCreateur(AAvecLiberation);
}

void TObjetSerialisable::Serialiser(IFormatter*, TypeClasseFormatSerialisation) {}
void TObjetSerialisable::Deserialiser(IFormatter*, TypeClasseFormatSerialisation) {}

RefPtr<IMetaInfoClasse> TObjetSerialisable::MetaInfoDeLaClasse() { return GetMetaInfo<TObjetSerialisable>(); }

RefPtr<IMetaInfoClasse> TObjetSerialisable::GetMetaInfoClasse() {
  RefPtr<IMetaInfoClasse> meta = MetaInfoDeLaClasse();
  const TClasse* classe = meta ? meta->GetClasse() : nullptr;
  // A class derived from TErreur without its own declaration would inherit TErreur's
  // meta-information; the typeid comparison catches this.
  if (!classe || !classe->Type() || *classe->Type() != typeid(*this))
    throw Exception(SClasseSerialisableNonDeclaree, ClassNameOf(typeid(*this)));
  return meta;
}

void RecenserObjetSerialisable() {
  TSingletonMetaInfo::GetMetaInfo(IInstanciateurObjetSerialisable::IID, u"IInstanciateurObjetSerialisable");
}
