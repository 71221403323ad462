/*
 * Stores an object in an XML element as its class name plus whatever the object writes itself, and
 * rebuilds it from the two. Writing sets the attribute and then hands the element to the object;
 * reading resolves the name to an instance first, because only an existing object can read the
 * rest. In both directions the TSectionMetaInfo scope covers the class lookup alone and has ended
 * before the object's own code runs.
 */
#include "serialisation/formatters/FSSerialisationXml.h"

#include "foundation/objects/ObjetInterfacable.h"
#include "serialisation/formatters/Formateur.h"

namespace {
constexpr StringView kAttributMetaInfo = u"metainfo";

// Turns a failed query into an exception, so callers use the result without testing it.
template <class I>
RefPtr<I> Exiger(IInterface* objet) {
  RefPtr<I> r = QueryRef<I>(objet);
  if (!r) throw EIntfCastError(SIntfCastError);
  return r;
}
}  // namespace

void TFSSerialisationXml::SerialiserDansXml(TDomNoeud ANoeudPere, IInterface* AInterface) {
  if (!AInterface) return;
  // Queried before the attribute is set: an object that cannot write itself raises with the
  // element still unchanged.
  RefPtr<IFSSerialisableXml> serialisable = Exiger<IFSSerialisableXml>(AInterface);
  {
    TSectionMetaInfo section;
    RefPtr<IMetaInfoClasse> meta = Exiger<IAvecMetaInfoClasse>(AInterface)->GetMetaInfoClasse();
    if (!meta) throw EIntfCastError(SIntfCastError);
    ANoeudPere.SetAttribut(kAttributMetaInfo, meta->GetNom());
  }
  serialisable->SerialiserDansXml(ANoeudPere);
}

RefPtr<IInterface> TFSSerialisationXml::DeserialiserDepuisXml(TDomNoeud ANoeudPere) {
  String nom = ANoeudPere.AAttribut(kAttributMetaInfo) ? ANoeudPere.Attribut(kAttributMetaInfo) : String();
  // An empty name is treated like an absent attribute, without consulting the registry.
  if (nom.empty()) return {};
  RefPtr<IInterface> objet;
  {
    TSectionMetaInfo section;
    RefPtr<IMetaInfo> meta = TSingletonMetaInfo::GetMetaInfoParNom(nom);
    if (!meta) throw Exception(SMetaInfoManquante, nom);
    RefPtr<IInstanciateur> instanciateur = QueryRef<IInstanciateur>(meta);
    if (!instanciateur) throw Exception(SPasDInstanciateur, nom);
    objet = instanciateur->InstancierInterface();
    if (!objet) throw Exception(SObjetsInterfacablesSeulement);
  }
  // An object created not to free itself would outlive every reference: the
  // caller holds it through interfaces only, so it frees itself at the last one.
  if (auto* o = dynamic_cast<TObjetInterfacable*>(objet.get()); o && !o->LibereAZero()) o->LibererDesQuePossible();
  Exiger<IFSSerialisableXml>(objet.get())->DeserialiserDepuisXml(ANoeudPere);
  return objet;
}

void RecenserFSSerialisationXml() { TSingletonMetaInfo::GetMetaInfo(IFSSerialisableXml::IID, u"IFSSerialisableXml"); }
