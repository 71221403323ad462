// The client/server facade of a TCP endpoint: it turns the endpoint's events
// into calls of the subscribers of its fan-out, decides from the server's host
// description whether the connection may be used (product and version), builds
// and reads the network messages of routed orders, and offers the network
// connector (InterlocuteurReseau.h) the operations of ICommuniquantReseau.
//
// TNvClient is the facade of a client endpoint (TNvClientLicences: the
// console's connection to the controller, port 21200, keep-alive on);
// TNvServeur the facade of a listening endpoint, which gives each client its
// ident as soon as it is accepted and signals it, so that a network
// interlocutor creates the client's hop. A client facade may stand in gateway
// mode with a server facade beside it: orders and descriptions for the
// clients behind it are then forwarded.
//
// A network message: source and target GUIDs (16 bytes each, raw), Int32
// exchange id, Int32 flags, Int32 data length (the message length minus 44),
// the data. A shorter or inconsistent message raises "Format de flux incorrect".
// Facades are freed by their creator, never by the references others hold.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "application/information/I_InformationApplication.h"
#include "application/tcp/CommunicationTcp.h"
#include "application/tcp/CommunicationTcpServeur.h"
#include "application/tcp/EvenementsClientServeur.h"
#include "foundation/objects/ObjetInterfacable.h"

NV_RESOURCESTRING(SFormatFluxIncorrect, u"Format de flux incorrect");
NV_RESOURCESTRING(SIntermediaireNonTrouve, u"Intermédiaire non trouvé !");

inline constexpr uint16_t PortControleurTcp = 21200;
inline constexpr uint16_t PortServeurAdministreTcp = 21201;
inline constexpr int32_t TailleEnteteMessageReseau = 44;

// What the network connector asks of a facade.
struct ICommuniquantReseau : IInterface {
  NV_IID("{5D0C7A3E-94B1-4E62-8A3F-1B7E2C9D4F60}", IInterface);
  virtual bool EstActif() = 0;
  virtual void SetActif(bool AActif) = 0;
  virtual TGestionnaireInvocateursMultiples* GetGestionnaireEvenements() = 0;
  virtual void EnvoyerMessageReseau(int32_t AIdentConnexion, const GUID& AIdSource, const GUID& AIdCible,
                                    int32_t AIdEchange, int32_t AAutorisations, std::span<const uint8_t> ADonnees) = 0;
  virtual void FermerConnexion(int32_t AIdentConnexion, const TypeInformationsFermetureCanal& AInformationsFermeture,
                               const String& AMessage) = 0;
};

// The network message of a routed order, and its reading ("Format de flux
// incorrect" when it is not one).
TBytes ComposerMessageReseau(const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                             const TBytes& ADonnees);
void LireMessageReseau(TBytes&& AMessage, GUID& AIdSource, GUID& AIdCible, int32_t& AIdEchange,
                       int32_t& AAutorisations, TBytes& ADonnees);
// The same over a message left in place: the data are answered as a view
// into it.
std::span<const uint8_t> LireMessageReseau(std::span<const uint8_t> AMessage, GUID& AIdSource, GUID& AIdCible,
                                           int32_t& AIdEchange, int32_t& AAutorisations);
// The header of a network message (the form ComposerMessageReseau writes).
std::array<uint8_t, TailleEnteteMessageReseau> EnteteMessageReseau(const GUID& AIdSource, const GUID& AIdCible,
                                                                   int32_t AIdEchange, int32_t AAutorisations,
                                                                   size_t ALongueur);

class TNvClientServeur : public TAvecInterfaces<TObjetInterfacable, ICommuniquantReseau> {
  NV_CLASSE(TNvClientServeur, TObjetInterfacable);

 public:
  using TCalculerCompatibilite = std::function<TypeCompatibiliteApplications(
      TEnvoiHostServeur& AHostServeur, TypeCauseIncompatibiliteApplication& ACause)>;

  TNvClientServeur();
  ~TNvClientServeur() override;

  TCommunicationTcp* Communication() const { return FCommunication.get(); }
  TGestionnaireInvocateursMultiples& Evenements() { return FEvenements; }

  TypeGenreApplicationNorvane GenreApplication() const { return FGenreApplication; }
  void SetGenreApplication(TypeGenreApplicationNorvane AGenre);
  TypeProduitNorvane GenreProduit() const { return FGenreProduit; }
  void SetGenreProduit(TypeProduitNorvane AProduit);
  const String& NomApplication() const { return FNomApplication; }
  void SetNomApplication(const String& ANom);
  void SetPortLocal(uint16_t APort);
  void SetKeepAlive(bool AKeepAlive);

  // The gateway's local server facade (not owned), or none.
  TNvClientServeur* FServeurPasserelle = nullptr;
  bool FPropagerIdentDirect = false;
  TCalculerCompatibilite OnCalculerCompatibilite;
  std::function<void(TNvClientServeur* ASender)> OnActivation, OnDesactivation;
  std::function<void(TNvClientServeur* ASender, int32_t AIdentConnexion, int32_t AIdentConnexionServeur)> OnConnexion;
  std::function<void(int32_t AIdentConnexion)> OnDeconnexion;
  std::function<void(int32_t AIdentDirect)> OnCommunicationPrete;

  // ICommuniquantReseau
  bool EstActif() override;
  void SetActif(bool AActif) override;
  TGestionnaireInvocateursMultiples* GetGestionnaireEvenements() override { return &FEvenements; }
  void EnvoyerMessageReseau(int32_t AIdentConnexion, const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange,
                            int32_t AAutorisations, std::span<const uint8_t> ADonnees) override;
  void FermerConnexion(int32_t AIdentConnexion, const TypeInformationsFermetureCanal& AInformationsFermeture,
                       const String& AMessage) override;

  virtual bool EstClient() { return false; }
  virtual uint16_t GetPort() = 0;
  virtual void SetPort(uint16_t APort) = 0;
  virtual void Activer(const TypeContexteActivation& AContexte, bool AForcer);
  virtual void Desactiver(const TypeContexteDesactivation& AContexte, bool AForcer);
  virtual void Reinitialiser();
  // Raises TEvenementIdentConnexionAttribueEtPropage for an ident.
  void SignalerIdentAttribue(int32_t AIdent);
  virtual bool GetNomCanalSocket(String& ANom) {
    ANom.clear();
    return false;
  }

 protected:
  // Installs the endpoint and its event handlers.
  void Brancher(std::unique_ptr<TCommunicationTcp> ACommunication);
  virtual void BrancherEvenements();
  virtual void SurActivationTcp(TCommunicationTcp* ASender);
  virtual void SurDesactivationTcp(TCommunicationTcp* ASender);
  virtual void SurConnexionTcp(TCommunicationTcp* ASender, int32_t AIdentConnexion, int32_t AIdentConnexionServeur);
  virtual void SurDeconnexionTcp(TCommunicationTcp* ASender, int32_t AIdentConnexion, int32_t AIdentConnexionServeur,
                                 const String& ANomCanal);
  virtual void TraiterCommunicationPrete(int32_t AIdentLocal, int32_t AIdentDirect, int32_t AIdentServeurDonnees,
                                         int32_t AIdentReserve);
  virtual void SurErreurSocketTcp(TCustomWinSocket& ASocket, TErrorEvent AErrorEvent, int& AErrorCode);
  virtual bool DoitVerifierCompatibilite(TypeCauseIncompatibiliteApplication) { return false; }
  // The checks and the subscribers of IIntermediaireReseau.
  void TraiterOrdreReseauLocal(int32_t AIdentConnexion, int32_t AAutorisationsSpeciales,
                               std::span<const uint8_t> AParametre);
  virtual void ExecuterOrdreReseau(TCommunicationTcp* ASender, const sockaddr_in& AAdresseEmetteur,
                                   int32_t AIdentConnexion, int32_t AAutorisationsSpeciales,
                                   std::span<const uint8_t> AParametre) = 0;
  virtual int32_t TrouverIdentClientAuRelais(int32_t AIdentServeur) = 0;

  std::unique_ptr<TCommunicationTcp> FCommunication;
  TGestionnaireInvocateursMultiples FEvenements{geiAbandonner};
  TypeGenreApplicationNorvane FGenreApplication = GANV_Client;
  TypeProduitNorvane FGenreProduit = PNV_NONASSIGNE;
  String FNomApplication;
};

class TNvClient : public TNvClientServeur {
  NV_CLASSE(TNvClient, TNvClientServeur);

 public:
  // Takes the application's name, product and kind from its identity.
  TNvClient(RefPtr<IInformationApplication> AInformationApplication,
            std::function<String()> AFournisseurIdPoste = nullptr);

  TCommunicationTcpClient* Client() const { return static_cast<TCommunicationTcpClient*>(FCommunication.get()); }
  const TypeVersion& VersionServeur() const { return FVersionServeur; }
  const String& AdresseDistant() const { return Client()->AdresseDistant(); }
  void SetAdresseDistant(const String& AAdresse) { Client()->SetAdresseDistant(AAdresse); }
  bool Connecte() const { return Client()->Connecte(); }
  int32_t IdentConnexionDirecte() const { return Client()->IdentConnexionDirecte(); }
  bool EstEnConnexionInterne() const { return Client()->EstEnConnexionInterne(); }

  std::function<TypeOptionsLancement(TNvClient* ASender, int32_t AIdentConnexion, TEnvoiHostClient& AHostClient)>
      OnOptionsLancement;
  std::function<bool(TEnvoiHostServeur& AHostServeur)> OnAccepterHostServeur;

  bool EstClient() override { return true; }
  uint16_t GetPort() override { return Client()->PortDistant(); }
  void SetPort(uint16_t APort) override;
  void Reinitialiser() override;
  bool GetNomCanalSocket(String& ANom) override;
  void FermerConnexion(int32_t AIdentConnexion, const TypeInformationsFermetureCanal& AInformationsFermeture,
                       const String& AMessage) override;
  // The product and version rule (or OnCalculerCompatibilite).
  TypeCompatibiliteApplications CalculerCompatibilite(TEnvoiHostServeur& AHostServeur,
                                                      TypeCauseIncompatibiliteApplication& ACause);

 protected:
  void BrancherEvenements() override;
  bool DoitVerifierCompatibilite(TypeCauseIncompatibiliteApplication) override { return true; }
  void ExecuterOrdreReseau(TCommunicationTcp* ASender, const sockaddr_in& AAdresseEmetteur, int32_t AIdentConnexion,
                           int32_t AAutorisationsSpeciales, std::span<const uint8_t> AParametre) override;
  int32_t TrouverIdentClientAuRelais(int32_t AIdentServeur) override;
  virtual bool TraiterReceptionHostServeur(int32_t AIdentConnexion, const sockaddr_in& AAdresse,
                                           TEnvoiHostServeur& AHostServeur);
  virtual void TraiterAffectationIdentConnexion(int32_t AIdentLocal, int32_t AIdentConnexion);
  void RemplirHostClient(TCommunicationTcp* ASender, int32_t AIdentConnexion, TEnvoiHostClient& AHostClient);

  RefPtr<IInformationApplication> FInformationApplication;
  std::function<String()> FFournisseurIdPoste;
  TypeVersion FVersionServeur;
  uint16_t FPortInitial = 0;
  bool FPortInitialFixe = false;
};

// The console's connection to the controller: port 21200, keep-alive on, the
// own ident propagated in gateway mode.
class TNvClientLicences : public TNvClient {
  NV_CLASSE(TNvClientLicences, TNvClient);

 public:
  explicit TNvClientLicences(RefPtr<IInformationApplication> AInformationApplication,
                             std::function<String()> AFournisseurIdPoste = nullptr);
};

// The facade of a listening endpoint.
class TNvServeur : public TNvClientServeur {
  NV_CLASSE(TNvServeur, TNvClientServeur);

 public:
  // `AFournirHost` fills the server's description (file, base, port...) before it goes.
  TNvServeur(RefPtr<IInformationApplication> AInformationApplication,
             TCommunicationTcpServeur::TJournalClientsMorts AJournal = nullptr);

  TCommunicationTcpServeur* Serveur() const {
    return static_cast<TCommunicationTcpServeur*>(FCommunication.get());
  }
  uint16_t GetPort() override { return Serveur()->PortEcoute(); }
  void SetPort(uint16_t APort) override { Serveur()->SetPortLocal(APort); }
  void SetAdresseLocal(const String& AAdresse) { Serveur()->SetAdresseLocal(AAdresse); }
  void FermerConnexion(int32_t AIdentConnexion, const TypeInformationsFermetureCanal& AInformationsFermeture,
                       const String& AMessage) override;
  std::function<void(int32_t AIdentConnexion, TEnvoiHostClient& AHostClient)> OnReceptionHostClient;

 protected:
  void BrancherEvenements() override;
  void TraiterCommunicationPrete(int32_t AIdentLocal, int32_t AIdentDirect, int32_t AIdentServeurDonnees,
                                 int32_t AIdentReserve) override;
  void SurDeconnexionTcp(TCommunicationTcp* ASender, int32_t AIdentConnexion, int32_t AIdentConnexionServeur,
                         const String& ANomCanal) override;
  void ExecuterOrdreReseau(TCommunicationTcp* ASender, const sockaddr_in& AAdresseEmetteur, int32_t AIdentConnexion,
                           int32_t AAutorisationsSpeciales, std::span<const uint8_t> AParametre) override;
  int32_t TrouverIdentClientAuRelais(int32_t AIdentServeur) override;

  RefPtr<IInformationApplication> FInformationApplication;
};
