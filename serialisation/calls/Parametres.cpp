/*
 * Creates named, typed parameters and makes their classes known to serialization. The creation
 * functions share one template, which sets the value, then the name, and hands back the typed
 * interface. Start-up registration shares another, which declares the class, then the
 * meta-information of its interface. The one read defined here is the byte's, because its value
 * travels as a wider Integer.
 */
#include "serialisation/calls/Parametres.h"

#include "serialisation/formatters/Formateur.h"

void TParametreByte::DeserialiserValeur(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  int32_t valeur = AFormateur->LireInteger();
  // Checked on the full Int32, before the cast: 256 would become 0 and -1 would become 255. On a
  // refusal SetValeur is not reached, so the previous value stays.
  if (valeur < 0 || valeur > 255) throw ERangeError(SRangeError);
  SetValeur(static_cast<uint8_t>(valeur));
}

namespace {

template <class T, class I>
RefPtr<I> CreerParametre(const typename I::TypeValeur& AValeur, StringView ANom) {
  RefPtr<T> parametre = New<T>();
  parametre->SetValeur(AValeur);
  parametre->SetNom(ANom);
  // The local reference keeps the object alive until the returned one has taken its own.
  return RefPtr<I>(parametre.get());
}

template <class T, class I>
void DeclarerParametre(const char16_t* nomInterface) {
  DeclarerClasseSerialisable<T>();
  TSingletonMetaInfo::GetMetaInfo(I::IID, nomInterface);
}

}  // namespace

RefPtr<IParametreBooleen> CreerParametreBooleen(bool AValeur, StringView ANom) {
  return CreerParametre<TParametreBooleen, IParametreBooleen>(AValeur, ANom);
}
RefPtr<IParametreCardinal> CreerParametreCardinal(uint32_t AValeur, StringView ANom) {
  return CreerParametre<TParametreCardinal, IParametreCardinal>(AValeur, ANom);
}
RefPtr<IParametreInteger> CreerParametreInteger(int32_t AValeur, StringView ANom) {
  return CreerParametre<TParametreInteger, IParametreInteger>(AValeur, ANom);
}

void RecenserParametres() {
  RecenserCustomParametre();
  DeclarerParametre<TParametreBooleen, IParametreBooleen>(u"IParametreBooleen");
  DeclarerParametre<TParametreByte, IParametreByte>(u"IParametreByte");
  DeclarerParametre<TParametreBytes, IParametreBytes>(u"IParametreBytes");
  DeclarerParametre<TParametreCardinal, IParametreCardinal>(u"IParametreCardinal");
  DeclarerParametre<TParametreDateTime, IParametreDateTime>(u"IParametreDateTime");
  DeclarerParametre<TParametreDouble, IParametreDouble>(u"IParametreDouble");
  DeclarerParametre<TParametreInt64, IParametreInt64>(u"IParametreInt64");
  DeclarerParametre<TParametreInteger, IParametreInteger>(u"IParametreInteger");
  DeclarerParametre<TParametreIntegerDynArray, IParametreIntegerDynArray>(u"IParametreIntegerDynArray");
  DeclarerParametre<TParametreString, IParametreString>(u"IParametreString");
}
