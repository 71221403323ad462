/*
 * Derives the addresses of an HTTP publication from its settings: the prefix to reserve, the local
 * URL and the public host name. These getters compute from the current fields at each call and
 * store nothing. Settings in the older form are first converted field by field, their text ports
 * becoming numbers.
 */
#include "internet/httpserver/Type_ParametresPublication.h"

#include "internet/http/Type_UrlDecomposee.h"
#include "platform/locale/Locale.h"
#include "serialisation/documents/NombresTexte.h"

String TypeParametresPublication::GetPrefixeReservation() const {
  String r = Chiffre ? u"https://" : u"http://";
  r += AdresseIPEcoute.empty() || AdresseIPEcoute == u"0.0.0.0" ? String(u"+") : AdresseIPEcoute;
  r += u":" + UIntToStr(PortTcpEcoute) + u"/";
  if (!Racine.empty()) r += Racine + u"/";
  return r;
}

String TypeParametresPublication::GetUrlLocale() const {
  if (NomMachineLocal.empty()) return String();
  TypeUrlDecomposee u;
  u.Https = Chiffre;
  u.NomServeur = LowerCaseLocale(NomMachineLocal);
  u.PortTcp = PortTcpEcoute != 0 ? PortTcpEcoute : 80;
  if (!Racine.empty()) u.ParamUrl = u"/" + Racine + u"/";
  return u.GetUrlComplete();
}

String TypeParametresPublication::GetNomHotePublic() const {
  if (AdressePublique.empty()) return NomMachineLocal;
  TypeUrlDecomposee u;
  // A public address that cannot be parsed gives an empty name; the machine name is used only when
  // no public address is set.
  return u.TrySetUrlComplete(AdressePublique) ? u.NomServeur : String();
}

TypeParametresPublicationV1::operator TypeParametresPublication() const {
  auto port = [](const String& texte) {
    int32_t v = 0;
    return EssayerTexteEnInt32(texte, v) ? static_cast<uint16_t>(v) : uint16_t(0);
  };
  TypeParametresPublication r;
  r.AdresseIPEcoute = AdresseIPEcoute;
  r.PortTcpEcoute = port(PortTcpEcoute);
  r.AdresseIPEcouteAdmin = AdresseIPEcouteAdmin;
  r.PortTcpAdmin = port(PortTcpAdmin);
  r.Chiffre = Chiffre;
  r.Racine = Racine;
  r.AdressesIPLocale = AdressesIPLocale;
  r.NomMachineLocal = NomMachineLocal;
  r.AdressePublique = AdressePublique;
  r.PortTcpPublic = port(PortTcpPublic);
  r.DateDerniereUtilisation = DateDerniereUtilisation;
  return r;
}
