#include "administration/controller/StockageParametresConnexionControleurOuServeur.h"

#include "platform/core/Format.h"
#include "serialisation/documents/NombresTexte.h"
#include "serialisation/documents/XMLUtils.h"

namespace {

// The text of the element, and whether there is one (an element that is
// missing or empty holds none).
bool TexteElement(TDomNoeud ANoeud, StringView AElement, String& ATexte) {
  TDomNoeud element = ANoeud.SelectionnerNoeud(String(AElement));
  if (!element) return false;
  String texte = element.Texte();
  if (texte.empty()) return false;
  ATexte = std::move(texte);
  return true;
}

}  // namespace

TStockageParametresConnexionControleurOuServeur::TStockageParametresConnexionControleurOuServeur(
    IPersistanceParametresApplicatif* APersistance, const TypeParametresConnexionControleurOuServeur& ADefaut)
    : FPersistanceApplicatif(APersistance), FDefaut(ADefaut) {
  Lire();
}

void TStockageParametresConnexionControleurOuServeur::Lire() {
  TDomNoeud noeud;
  bool modele = false;
  int32_t version = 0;
  if (!FPersistanceApplicatif->AtteindreNoeud(kNoeudParametresConnexionControleurOuServeur, noeud, modele,
                                              version)) {
    Initialiser();
    return;
  }
  String texte;
  // Older files may lack the element: they connected directly.
  FParametres.ConnexionDirecteAuServeur =
      !TexteElement(noeud, u"CONNEXIONDIRECTEAUSERVEUR", texte) || texte == u"true";
  if (TexteElement(noeud, u"ADRESSEIPCONTROLEUR", texte)) FParametres.AdresseIPControleur = texte;
  LirePort(noeud, u"PORTCONTROLEUR", FDefaut.PortTCPControleur, FParametres.PortTCPControleur);
  if (TexteElement(noeud, u"ADRESSEIPSERVEUR", texte)) FParametres.AdresseIPServeur = texte;
  LirePort(noeud, u"PORTTCPSERVEUR", FDefaut.PortTCPServeur, FParametres.PortTCPServeur);
}

void TStockageParametresConnexionControleurOuServeur::LirePort(TDomNoeud ANoeud, StringView AElement,
                                                                uint16_t ADefaut, uint16_t& AValeur) {
  String texte;
  if (!TexteElement(ANoeud, AElement, texte)) return;
  int32_t port = 0;
  if (EssayerTexteEnInt32(texte, port) && port >= 0 && port <= 65535) {
    AValeur = static_cast<uint16_t>(port);
    return;
  }
  // "70000" is no port: taking it in 16 bits would silently reach 4464.
  AValeur = ADefaut;
  FRefus.push_back(Format(SPortConnexionRefuse, texte, String(AElement), static_cast<int32_t>(ADefaut)));
}

void TStockageParametresConnexionControleurOuServeur::Initialiser() {
  FParametres = FDefaut;
  Enregistrer();
}

bool TStockageParametresConnexionControleurOuServeur::EcrireDansPersistance(
    IPersistanceParametresApplicatif* APersistance) {
  TDomNoeud noeud = APersistance->AjouterNoeud(kNoeudParametresConnexionControleurOuServeur, 1, true);
  if (noeud) {
    TXMLUtils::AjouterNoeudBool(noeud, u"CONNEXIONDIRECTEAUSERVEUR", FParametres.ConnexionDirecteAuServeur);
    TXMLUtils::AjouterNoeudTexte(noeud, u"ADRESSEIPCONTROLEUR", FParametres.AdresseIPControleur);
    TXMLUtils::AjouterNoeudCard(noeud, u"PORTCONTROLEUR", FParametres.PortTCPControleur);
    TXMLUtils::AjouterNoeudTexte(noeud, u"ADRESSEIPSERVEUR", FParametres.AdresseIPServeur);
    TXMLUtils::AjouterNoeudCard(noeud, u"PORTTCPSERVEUR", FParametres.PortTCPServeur);
  }
  return APersistance->EcrireFichier();
}

void TStockageParametresConnexionControleurOuServeur::SetConnexionDirecteAuServeur(bool AValeur) {
  FParametres.ConnexionDirecteAuServeur = AValeur;
  Enregistrer();
}

void TStockageParametresConnexionControleurOuServeur::SetAdresseIPControleur(StringView AValeur) {
  FParametres.AdresseIPControleur = String(AValeur);
  Enregistrer();
}

void TStockageParametresConnexionControleurOuServeur::SetPortTCPControleur(uint16_t AValeur) {
  FParametres.PortTCPControleur = AValeur;
  Enregistrer();
}

void TStockageParametresConnexionControleurOuServeur::SetAdresseIPServeur(StringView AValeur) {
  FParametres.AdresseIPServeur = String(AValeur);
  Enregistrer();
}

void TStockageParametresConnexionControleurOuServeur::SetPortTCPServeur(uint16_t AValeur) {
  FParametres.PortTCPServeur = AValeur;
  Enregistrer();
}
