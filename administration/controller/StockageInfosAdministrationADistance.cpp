/*
 * Fills one settings element with a server's remote-administration values, turning the allowed
 * address ranges into CIDR blocks on the way.
 */
#include "administration/controller/StockageInfosAdministrationADistance.h"

#include "serialisation/documents/XMLUtils.h"

void TStockageInfosAdministrationADistance::Ecrire(IPersistanceParametresApplicatif* APersistance, StringView ANom,
                                                   StringView ADescription, bool ATcpActif,
                                                   StringView AAdresseEcoute, uint16_t APortTcp,
                                                   const TypePlagesIp& APlagesIpAutorisees) {
  TDomNoeud noeud = APersistance->AjouterNoeud(kNoeudParametresAdministrationADistance, 1, true);
  TXMLUtils::AjouterNoeudTexte(noeud, u"NOM", ANom);
  TXMLUtils::AjouterNoeudTexte(noeud, u"DESCRIPTIF", ADescription);
  // With the access off, the listening address and port are ignored and none of the three elements
  // is written.
  if (ATcpActif) {
    TXMLUtils::AffecterBool(TXMLUtils::AjouterNoeudFils(noeud, u"TCPACTIF"), true);
    TXMLUtils::AjouterNoeudTexte(noeud, u"ADRESSEECOUTE", AAdresseEcoute);
    TXMLUtils::AjouterNoeudCard(noeud, u"PORTTCP", APortTcp);
  }
  // A range may need several blocks: last bytes 4 to 6 make a /31 for 4 and 5 and a /32 for 6. No
  // range gives no element.
  const TypeBlocsIp blocs = PlagesIpEnBlocs(APlagesIpAutorisees);
  for (const TypeBlocIpv4& bloc : blocs.BlocsIpv4)
    TXMLUtils::AjouterNoeudTexte(noeud, u"ADRESSESAUTORISEES", BlocIpv4EnTexte(bloc));
  // The shortest IPv6 form ("::" for the longest run of zero groups).
  for (const TypeBlocIpv6& bloc : blocs.BlocsIpv6)
    TXMLUtils::AjouterNoeudTexte(noeud, u"ADRESSESAUTORISEES", BlocIpv6EnTexte(bloc, 2));
}
