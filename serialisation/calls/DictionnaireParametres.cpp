/*
 * Stores parameters in a hash table under the name given by the caller and reads their values back
 * by type. The typed methods go through the TryGet and Get templates, which look the name up with
 * GetParametre, ask the parameter for the interface of the wanted type and take its value.
 */
#include "serialisation/calls/DictionnaireParametres.h"

#include "serialisation/objects/ExceptionsNet.h"
#include "serialisation/objects/Resultat.h"

namespace {

// A name stored with a null parameter counts as missing. On false, valeur is left untouched; a
// type mismatch raises instead of answering false.
template <class I>
bool TryGet(const TDictionnaireParametres& d, StringView nom, typename I::TypeValeur& valeur) {
  RefPtr<ICustomParametre> p = d.GetParametre(nom);
  if (!p) return false;
  valeur = InterfaceExigee<I>(p.get())->GetValeur();
  return true;
}

template <class I>
typename I::TypeValeur Get(const TDictionnaireParametres& d, StringView nom) {
  typename I::TypeValeur valeur{};
  if (!TryGet<I>(d, nom, valeur))
    throw EExceptionLectureFichier(TErreur::Creer(LoadResString(SNomParametresInconnu)));
  return valeur;
}

}  // namespace

void TDictionnaireParametres::Add(StringView ANom, RefPtr<ICustomParametre> AParametre) {
  // emplace leaves an existing entry as it is, so a refused duplicate does not replace the
  // parameter already stored.
  if (!FTable.emplace(String(ANom), std::move(AParametre)).second) throw EListError(SGenericDuplicateItem);
}

void TDictionnaireParametres::AddOrSetValue(StringView ANom, RefPtr<ICustomParametre> AParametre) {
  FTable[String(ANom)] = std::move(AParametre);
}

bool TDictionnaireParametres::TryGetValue(StringView ANom, RefPtr<ICustomParametre>& AParametre) const {
  auto it = FTable.find(String(ANom));
  if (it == FTable.end()) {
    // The output is cleared on a miss so that the caller cannot go on with a parameter from an
    // earlier lookup.
    AParametre = nullptr;
    return false;
  }
  AParametre = it->second;
  return true;
}

RefPtr<ICustomParametre> TDictionnaireParametres::GetParametre(StringView ANomParametre) const {
  RefPtr<ICustomParametre> p;
  TryGetValue(ANomParametre, p);
  return p;
}

bool TDictionnaireParametres::TryGetBooleen(StringView ANomParametre, bool& AValeur) const {
  return TryGet<IParametreBooleen>(*this, ANomParametre, AValeur);
}
bool TDictionnaireParametres::TryGetInteger(StringView ANomParametre, int32_t& AValeur) const {
  return TryGet<IParametreInteger>(*this, ANomParametre, AValeur);
}
bool TDictionnaireParametres::TryGetCardinal(StringView ANomParametre, uint32_t& AValeur) const {
  return TryGet<IParametreCardinal>(*this, ANomParametre, AValeur);
}
bool TDictionnaireParametres::GetBooleen(StringView ANomParametre) const {
  return Get<IParametreBooleen>(*this, ANomParametre);
}
int32_t TDictionnaireParametres::GetInteger(StringView ANomParametre) const {
  return Get<IParametreInteger>(*this, ANomParametre);
}
uint32_t TDictionnaireParametres::GetCardinal(StringView ANomParametre) const {
  return Get<IParametreCardinal>(*this, ANomParametre);
}
