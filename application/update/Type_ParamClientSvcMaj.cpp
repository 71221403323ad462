/*
 * Writes the update settings into one child element of a settings node and reads them back. The
 * option set is spread over three Boolean attributes, so both directions must agree on each
 * option's attribute name.
 */
#include "application/update/Type_ParamClientSvcMaj.h"

#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "serialisation/documents/NombresTexte.h"

namespace {

String BooleenParamSvcMaj(bool AValeur) { return AValeur ? String(u"-1") : String(u"0"); }

// A missing attribute reads as an empty text, which no conversion accepts.
bool LireBooleenParamSvcMaj(TDomNoeud AElement, StringView ANom) {
  return TexteEnBooleen(AElement.Attribut(ANom));
}

}  // namespace

void TypeParamClientSvcMaj::SerialiserDansXml(TDomNoeud ANoeud) const {
  // Reusing the element keeps repeated saves from piling up copies, and leaves any other attribute
  // it carries in place.
  TDomNoeud element = ANoeud.EnfantNomme(kElementParamClientSvcMaj);
  if (!element) element = ANoeud.AjouterEnfant(ANoeud.CreerElement(kElementParamClientSvcMaj));
  element.SetAttribut(u"MajAutomatique", BooleenParamSvcMaj(OptionsMaj.Contains(osmMajAutomatique)));
  element.SetAttribut(u"MajHeureFixe", BooleenParamSvcMaj(OptionsMaj.Contains(osmMajHeureFixe)));
  element.SetAttribut(u"MajDerniereVersion", BooleenParamSvcMaj(OptionsMaj.Contains(osmDerniereVersion)));
  element.SetAttribut(u"HeureMaj", Format(u"%d", HeureMaj));
  element.SetAttribut(u"MajDemarrage", BooleenParamSvcMaj(MajDemarrage));
}

bool TypeParamClientSvcMaj::DeserialiserDepuisXml(TDomNoeud ANoeud) {
  TDomNoeud element = ANoeud.EnfantNomme(kElementParamClientSvcMaj);
  if (!element) return false;
  // Filled apart from this object, so that a conversion raising at the fourth attribute discards
  // the first three, and options set earlier do not survive a successful read.
  TypeParamClientSvcMaj lu;
  if (LireBooleenParamSvcMaj(element, u"MajAutomatique")) lu.OptionsMaj.Include(osmMajAutomatique);
  if (LireBooleenParamSvcMaj(element, u"MajHeureFixe")) lu.OptionsMaj.Include(osmMajHeureFixe);
  if (LireBooleenParamSvcMaj(element, u"MajDerniereVersion")) lu.OptionsMaj.Include(osmDerniereVersion);
  lu.HeureMaj = TexteEnInt32(element.Attribut(u"HeureMaj"));
  lu.MajDemarrage = LireBooleenParamSvcMaj(element, u"MajDemarrage");
  *this = lu;
  return true;
}
