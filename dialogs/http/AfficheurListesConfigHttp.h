// The pop-up lists of the "Configuration HTTP" dialog shown for real: the
// three choosers, the list of test results and the list of proposals, each
// in the selection library's pop-up form. The proxy and address choosers
// carry a "Tester" button whose tester tries the selected row and shows its
// results in a second pop-up, the chooser staying open behind.
#pragma once

#include <vector>

#include "dialogs/http/FicheConfigClientsHttp.h"
#include "selection/popup/NVSelec.h"

class TContenuSelecProxy;
class TContenuSelecUrlConfig;

NV_RESOURCESTRING(SHttpTitreServeursProxy, u"Serveurs proxy");
NV_RESOURCESTRING(SHttpTitreAdressesConfig, u"Adresses de configuration automatique");
NV_RESOURCESTRING(SHttpBoutonTester, u"Tester");
NV_RESOURCESTRING(SHttpTestDuProxy, u"Test du serveur proxy %s");
NV_RESOURCESTRING(SHttpTestSansProxy, u"Test sans passer par un serveur proxy");
NV_RESOURCESTRING(SHttpTestDeUrlConfig, u"Test de l'adresse de configuration automatique %s");
NV_RESOURCESTRING(SHttpModificationsSuggerees, u"Modifications suggérées");
NV_RESOURCESTRING(SHttpAjouterAdresseTest, u"Ajouter une adresse de test");

// The results' pop-up: remembers whether "Chercher une meilleure
// configuration" was pressed (which closes it as validated).
class TNVSelecAvecMeilleureConfiguration : public TNVSelec {
  NV_OBJET(TNVSelecAvecMeilleureConfiguration, TNVSelec);

 public:
  TNVSelecAvecMeilleureConfiguration(TComponent* AOwner, const String& ACaption);
  bool ChercherMeilleureConfiguration() const { return FChercherMeilleureConfiguration; }
  // The custom button's action when the search is offered.
  TypeResultatActionCustom DemanderRecherche(const TypeCoordListeSelec&);

 protected:
  // Centred on the form that asked for it.
  void PlacerAuPremierAffichage() override;

 private:
  bool FChercherMeilleureConfiguration = false;
};

// The "Tester" action of the proxy chooser: the selected proxy (none for
// "(pas de serveur proxy)") tried, its results shown; nothing without exactly
// one selected row.
class TTesteurProxy : public TObject {
  NV_OBJET(TTesteurProxy, TObject);

 public:
  TTesteurProxy(IConfigClientsHttp* AConfigHttp, IAttente* AAttente, TNVSelec* ASelec,
                TContenuSelecProxy* AContenuSelec);
  TypeResultatActionCustom Tester(const TypeCoordListeSelec& ACellule);

 private:
  RefPtr<IConfigClientsHttp> FConfigHttp;
  IAttente* FAttente;
  TNVSelec* FSelec;
  TContenuSelecProxy* FContenuSelec;
};

// The "Tester" action of the automatic-configuration address chooser.
class TTesteurUrlConfig : public TObject {
  NV_OBJET(TTesteurUrlConfig, TObject);

 public:
  TTesteurUrlConfig(IConfigClientsHttp* AConfigHttp, IAttente* AAttente, TNVSelec* ASelec,
                    TContenuSelecUrlConfig* AContenuSelec);
  TypeResultatActionCustom Tester(const TypeCoordListeSelec& ACellule);

 private:
  RefPtr<IConfigClientsHttp> FConfigHttp;
  IAttente* FAttente;
  TNVSelec* FSelec;
  TContenuSelecUrlConfig* FContenuSelec;
};

class TAfficheurListesConfigHttp : public TAvecInterfaces<TObjetInterfacable, IAfficheurListesConfigHttp> {
 public:
  TAfficheurListesConfigHttp() : TAvecInterfaces(true) {}

  void ChoisirProxy(forms::TCustomForm* AOwner, IConfigClientsHttp* AConfig, IAttente* AAttente,
                    bool AHttps) override;
  void ChoisirExceptions(forms::TCustomForm* AOwner, IConfigClientsHttp* AConfig) override;
  void ChoisirUrlConfig(forms::TCustomForm* AOwner, IConfigClientsHttp* AConfig, IAttente* AAttente) override;
  bool AfficherResultats(forms::TCustomForm* AOwner, IConfigClientsHttp* AConfig, StringView ATitre,
                         const TypeTabResultatsTestsConfigClientsHttp& AResultats, int32_t AOptions) override;
  void AfficherPropositions(forms::TCustomForm* AOwner, IConfigClientsHttp* AConfig,
                            const TypeTabPropositionsModifConfigClientsHttp& APropositions) override;

  // The pop-ups being shown, outermost first (the testers' results above
  // their chooser).
  static const std::vector<TNVSelec*>& FichesOuvertes();
};

// Registered by the dialogs' start-up, removed at their end.
void InstallerAfficheurListesConfigHttp();
void RetirerAfficheurListesConfigHttp();
