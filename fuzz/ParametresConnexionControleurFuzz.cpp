// Feeds arbitrary bytes as the console's settings document to the reader of
// its connection parameters ("PARAMETRESCONNEXIONCONTROLEUROUSERVEUR"). A
// document that parses never makes it raise (a port that does not read is
// refused and the default kept); the values written back read again to the
// same values with nothing refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "administration/controller/StockageParametresConnexionControleurOuServeur.h"
#include "foundation/objects/ObjetInterfacable.h"

namespace {

void VerifierParametres(bool condition) {
  if (!condition) std::abort();
}

// The settings file held in memory: sections are the root's children.
class TPersistanceConnexionFuzz : public TAvecInterfaces<TObjetInterfacable, IPersistanceParametresApplicatif> {
 public:
  explicit TPersistanceConnexionFuzz(TDomDocument ADocument) : TAvecInterfaces(true), FDocument(std::move(ADocument)) {}
  bool EcrireFichier() override { return true; }
  bool AtteindreNoeud(StringView nom, TDomNoeud& noeud, bool& modele, int32_t& version) override {
    noeud = FDocument.Racine().SelectionnerNoeud(String(nom));
    modele = false;
    version = 1;
    return static_cast<bool>(noeud);
  }
  TDomNoeud AjouterNoeud(StringView nom, int32_t, bool) override {
    TDomNoeud racine = FDocument.Racine();
    for (TDomNoeud ancien = racine.SelectionnerNoeud(String(nom)); ancien; ancien = racine.SelectionnerNoeud(String(nom)))
      racine.RetirerEnfant(ancien);
    return racine.AjouterEnfant(FDocument.CreerElement(nom));
  }

 private:
  TDomDocument FDocument;
};

bool MemesValeurs(const TypeParametresConnexionControleurOuServeur& a,
                  const TypeParametresConnexionControleurOuServeur& b) {
  return a.ConnexionDirecteAuServeur == b.ConnexionDirecteAuServeur &&
         a.AdresseIPControleur == b.AdresseIPControleur && a.PortTCPControleur == b.PortTCPControleur &&
         a.AdresseIPServeur == b.AdresseIPServeur && a.PortTCPServeur == b.PortTCPServeur;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDomDocument document;
  if (!document.ChargerOctets(data, size) || !document.Racine()) return 0;
  TypeParametresConnexionControleurOuServeur defaut;
  defaut.ConnexionDirecteAuServeur = true;
  defaut.PortTCPControleur = 21200;
  defaut.PortTCPServeur = 21201;
  auto persistance = New<TPersistanceConnexionFuzz>(std::move(document));
  TypeParametresConnexionControleurOuServeur lus;
  try {
    TStockageParametresConnexionControleurOuServeur stockage(persistance.get(), defaut);
    lus = stockage.Parametres();
    stockage.Initialiser();
    stockage.SetConnexionDirecteAuServeur(lus.ConnexionDirecteAuServeur);
    stockage.SetAdresseIPControleur(lus.AdresseIPControleur);
    stockage.SetPortTCPControleur(lus.PortTCPControleur);
    stockage.SetAdresseIPServeur(lus.AdresseIPServeur);
    stockage.SetPortTCPServeur(lus.PortTCPServeur);
  } catch (...) {
    std::abort();
  }
  TStockageParametresConnexionControleurOuServeur relu(persistance.get(), defaut);
  VerifierParametres(relu.Refus().empty());
  VerifierParametres(MemesValeurs(relu.Parametres(), lus));
  return 0;
}
