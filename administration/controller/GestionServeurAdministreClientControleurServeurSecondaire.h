// The concrete root entity "Gestion des plannings" that the console shows
// when it does not run in remote-list mode: the controller client completed
// with the choice of its peer, one data server reached directly or the
// controller, each with its own stored address and port
// (StockageParametresConnexionControleurOuServeur.h). The connection
// manager applies the chosen pair to the TCP client, tells the connection
// module which kind of peer to expect, and carries the connect/disconnect
// action. The entity builds the console's three main tabs (connection
// parameters, list of timetable bases, network users); their frames come
// from the screens.
//
// An incompatible peer blocks the automatic search; the block is lifted when
// the address or port to reach changes and when the user asks to connect
// again. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "administration/controller/GestionServeurAdministreClientControleur.h"
#include "administration/controller/StockageParametresConnexionControleurOuServeur.h"
#include "administration/entities/GestionASConnexionServeur.h"
#include "administration/publication/ParametresServiceNTServiceWeb.h"

NV_RESOURCESTRING(SAdresseIpBlacklistee, u"Votre adresse IP est actuellement blacklistée.\r\nVeuillez patienter ...");
NV_RESOURCESTRING(SConnecteAuServeur, u"Connecté au serveur");
NV_RESOURCESTRING(SDeconnecteDuServeur, u"Déconnecté du serveur");
NV_RESOURCESTRING(SOngletControleurParametresConnexion, u"Paramètres de connexion");
NV_RESOURCESTRING(SOngletControleurListePlannings, u"Liste des plannings");
NV_RESOURCESTRING(SOngletControleurUtilisateursReseau, u"Utilisateurs du réseau");

inline constexpr const char16_t* kOngletParametresPublication = u"PARAMETRESPUBLICATION";
inline constexpr const char16_t* kOngletListePlannings = u"LISTEPLANNINGS";
inline constexpr const char16_t* kOngletUtilisateurs = u"UTILISATEURS";

struct IGestionConnexionPlanningControleurOuServeur : IGestionConnexionServeur {
  NV_IID("{C2A9E6F1-48D3-4B07-9E5A-71F0B3C8D426}", IGestionConnexionServeur);
  virtual String GetAdresseIPControleur() = 0;
  virtual void SetAdresseIPControleur(const String& AAdresse) = 0;
  virtual uint16_t GetPortTCPControleur() = 0;
  virtual void SetPortTCPControleur(uint16_t APort) = 0;
  virtual bool GetConnexionDirecteAuServeur() = 0;
  virtual void SetConnexionDirecteAuServeur(bool ADirecte) = 0;
};

class TGestionConnexionControleurOuServeurServeurSecondaire
    : public TAvecInterfaces<TObjetInterfacable, IGestionConnexionPlanningControleurOuServeur> {
  NV_CLASSE(TGestionConnexionControleurOuServeurServeurSecondaire, TObjetInterfacable);

 public:
  // Applies the stored parameters at once.
  TGestionConnexionControleurOuServeurServeurSecondaire(TStockageParametresConnexionControleurOuServeur* AStockage,
                                                        RefPtr<IGestionClientLicences> AModule,
                                                        RefPtr<IMachineAEtatsClientControleurTS> AMachine,
                                                        RefPtr<IInformationsMachineAEtats> AInformationsMachine,
                                                        std::function<int64_t()> AHorloge);

  // ---- IGestionConnexionServeur (the data server's address and port)
  uint8_t GetEtatRecherche() override;
  uint16_t GetPortTCP() override { return FStockage->PortTCPServeur(); }
  void SetPortTCP(uint16_t APort) override;
  String GetAdresseIP() override { return FStockage->AdresseIPServeur(); }
  void SetAdresseIP(const String& AAdresse) override;
  void ReinitialiserParametres() override;
  void BasculerConnexion() override;

  // ---- IGestionConnexionPlanningControleurOuServeur
  String GetAdresseIPControleur() override { return FStockage->AdresseIPControleur(); }
  void SetAdresseIPControleur(const String& AAdresse) override;
  uint16_t GetPortTCPControleur() override { return FStockage->PortTCPControleur(); }
  void SetPortTCPControleur(uint16_t APort) override;
  bool GetConnexionDirecteAuServeur() override { return FStockage->ConnexionDirecteAuServeur(); }
  void SetConnexionDirecteAuServeur(bool ADirecte) override;

  // The chosen pair to the TCP client and the kind of peer to the module;
  // does not reconnect. A new address or port lifts the search's block.
  void Appliquer();

 private:
  TStockageParametresConnexionControleurOuServeur* FStockage;
  RefPtr<IGestionClientLicences> FModule;
  RefPtr<IMachineAEtatsClientControleurTS> FMachine;
  RefPtr<IInformationsMachineAEtats> FInformationsMachine;
  std::function<int64_t()> FHorloge;
};

class TGestionServeurAdministreClientControleurServeurSecondaire : public TGestionServeurAdministreClientControleur {
  NV_CLASSE(TGestionServeurAdministreClientControleurServeurSecondaire, TGestionServeurAdministreClientControleur);

 public:
  // `APersistance`: the console's settings file, where the connection
  // parameters live; `AGenreConsole` and `AGenreServeursSecondaires`: the
  // console's kind (GANV_AdminServiceWeb) and that of the servers it
  // creates (GANV_ServiceWeb). `AGestionInstanciateur`: the maker of the
  // instantiator of the created servers' Windows-service parameters; none
  // gives the web service's.
  TGestionServeurAdministreClientControleurServeurSecondaire(
      RefPtr<IPersistanceParametresApplicatif> APersistance,
      RefPtr<IVerrouillageAdministrationAuthentification> AVerrouillage,
      RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere, RefPtr<IInformationApplication> AInformationConsole,
      RefPtr<IDossierSpecial> ADossierSpecial, String ACheminExecutableServeurs, RefPtr<IAttente> AAttente,
      TypeGenreApplicationNorvane AGenreConsole = GANV_AdminServiceWeb,
      TypeGenreApplicationNorvane AGenreServeursSecondaires = GANV_ServiceWeb,
      std::shared_ptr<TDomDocument> AInfoProtection = nullptr, THorloge AHorloge = nullptr,
      TFabriqueManagerLogin AFabriqueLogin = nullptr,
      RefPtr<IGestionInstanciateurParametresServiceNT> AGestionInstanciateur = nullptr);
  ~TGestionServeurAdministreClientControleurServeurSecondaire() override;
  // Then the stored parameters' refusals, shown as server messages.
  void ApresConstruction() override;

  std::unique_ptr<TCollectionAffichage> ConstruireAffichages() override;
  std::unique_ptr<TGestionOptionsDynamiques> CreerGestionOptionsDynamiques() override { return nullptr; }
  void BasculerConnexion() override;
  String GetTexteEtat() override;

  TStockageParametresConnexionControleurOuServeur* StockageParametres() const { return FStockageParametres.get(); }
  // The console's settings file, which the entity's other settings share.
  IPersistanceParametresApplicatif* PersistanceParametres() const { return FStockageParametres->Persistance(); }
  TGestionConnexionControleurOuServeurServeurSecondaire* GestionConnexion() const { return FGestionConnexion.get(); }
  // What the list of bases gives its secondary servers' creation.
  const RefPtr<TInitialisateurContexteClientsServeurSecondaire>& InitialisateurContexte() const {
    return FInitialisateurContexte;
  }
  // Makes the Windows-service parameters of the publications installed from
  // the console (from the publication's GUID).
  const RefPtr<IInstanciateurParametresServiceNT>& InstanciateurParametresServiceNT() const {
    return FInstanciateurParametresServiceNT;
  }
  TypeGenreApplicationNorvane GenreConsole() const { return FGenreConsole; }
  TypeGenreApplicationNorvane GenreServeursSecondaires() const { return FGenreServeursSecondaires; }
  // The users tab's rule: working on the user base, and, once a user session
  // exists, its acting user a potential base administrator or a super
  // administrator.
  bool OngletUtilisateursActif();

 private:
  TypeGenreApplicationNorvane FGenreConsole;
  TypeGenreApplicationNorvane FGenreServeursSecondaires;
  std::unique_ptr<TStockageParametresConnexionControleurOuServeur> FStockageParametres;
  RefPtr<TGestionConnexionControleurOuServeurServeurSecondaire> FGestionConnexion;
  RefPtr<TInitialisateurContexteClientsServeurSecondaire> FInitialisateurContexte;
  RefPtr<IInstanciateurParametresServiceNT> FInstanciateurParametresServiceNT;
};
