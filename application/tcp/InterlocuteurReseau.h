// An interlocutor over a TCP connection of the program's protocol: the
// connector over a client/server facade (ClientServeurTcp.h), the network
// interlocutor, and the hop of each connection ident.
//
// Whenever the facade reports an assigned connection ident, the network
// interlocutor creates a hop for it and declares its routes through it; from
// then on every message for a peer behind that connection goes through the
// hop, enciphered (set-up messages, 0x100, with the built-in set-up cipher,
// the others with the channel key), inside a routed order. The facade hands
// each received network message to the hops; the hop of the message's ident
// deciphers it and gives it to its interlocutor's dispatcher. A received
// message that cannot be taken closes the TCP connection with the matching
// closing information, and the hop detaches: its routes are withdrawn
// everywhere. The connection's disconnection detaches its hop.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "application/tcp/ClientServeurTcp.h"
#include "communication/interlocutors/InterlocuteurServiceCommunication.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/security/I_Chiffreur.h"

NV_RESOURCESTRING(SEnvoiSurConnexionClose, u"Tentative d'envoi sur connexion close");

struct IConnecteurReseau : IConnecteurInterlocuteur {
  NV_IID("{A3E5C1D7-2B49-4F86-9C0E-6D71B8F42A95}", IConnecteurInterlocuteur);
  virtual RefPtr<ICommuniquantReseau> GetCommuniquant() = 0;
  virtual TGestionnaireInvocateursMultiples* GetGestionnaireEvenements() = 0;
  virtual void EnvoyerMessage(int32_t AIdentConnexion, const GUID& AIdSource, const GUID& AIdCible,
                              int32_t AIdEchange, int32_t AAutorisations, std::span<const uint8_t> ADonnees) = 0;
  virtual void FermerConnexion(int32_t AIdentConnexion, const TypeInformationsFermetureCanal& AInformations,
                               const String& AMessage) = 0;
};

// What the facade asks of the hops it holds as subscribers.
struct IIntermediaireReseau : IInterface {
  NV_IID("{E1B7F2A4-6C3D-4A58-8E91-3F0D5C2B7A16}", IInterface);
  virtual void TraiterOrdreReseau(TOrdreReseauPourIntermediaires& AOrdre) = 0;
  virtual void TesterIdentAttribue(TTestIdentAttribue& ATest) = 0;
};

class TConnecteurReseau : public TAvecInterfaces<TObjetInterfacable, IConnecteurReseau> {
  NV_CLASSE(TConnecteurReseau, TObjetInterfacable);

 public:
  TConnecteurReseau(RefPtr<ICommuniquantReseau> ACommuniquant,
                    RefPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs);

  bool ConnexionActive() override { return FCommuniquant->EstActif(); }
  void Connecter(bool AConnecter) override { FCommuniquant->SetActif(AConnecter); }
  RefPtr<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() override { return FFabriqueInvocateurs; }
  RefPtr<ICommuniquantReseau> GetCommuniquant() override { return FCommuniquant; }
  TGestionnaireInvocateursMultiples* GetGestionnaireEvenements() override {
    return FCommuniquant->GetGestionnaireEvenements();
  }
  void EnvoyerMessage(int32_t AIdentConnexion, const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange,
                      int32_t AAutorisations, std::span<const uint8_t> ADonnees) override;
  void FermerConnexion(int32_t AIdentConnexion, const TypeInformationsFermetureCanal& AInformations,
                       const String& AMessage) override {
    FCommuniquant->FermerConnexion(AIdentConnexion, AInformations, AMessage);
  }

 private:
  RefPtr<ICommuniquantReseau> FCommuniquant;
  RefPtr<IFabriqueInvocateursInterlocuteurs> FFabriqueInvocateurs;
};

class TIntermediaireReseau;
class TChiffreurSymetriqueCng;

// The hop's subscriber in the facade's fan-out: reaches the hop only while it exists.
class TDelegueIntermediaireReseau : public TAvecInterfaces<TObjetInterfacable, IIntermediaireReseau> {
  NV_CLASSE(TDelegueIntermediaireReseau, TObjetInterfacable);

 public:
  explicit TDelegueIntermediaireReseau(RefPtr<TReferenceIndirecte<TIntermediaireReseau>> AReference)
      : TAvecInterfaces(true), FReference(std::move(AReference)) {}
  void TraiterOrdreReseau(TOrdreReseauPourIntermediaires& AOrdre) override;
  void TesterIdentAttribue(TTestIdentAttribue& ATest) override;

 private:
  RefPtr<TReferenceIndirecte<TIntermediaireReseau>> FReference;
};

class TIntermediaireReseau
    : public TAvecInterfaces<TObjetInterfacable, IIntermediaireCommunication, IIntermediaireRequetes> {
  NV_CLASSE(TIntermediaireReseau, TObjetInterfacable);

 public:
  TIntermediaireReseau(RefPtr<IInterlocuteur> AInterlocuteur, RefPtr<IConnecteurReseau> AConnecteur,
                       int32_t AIdentConnexion, String ADescription);
  ~TIntermediaireReseau() override;

  String GetDescription() override { return FDescription; }
  void TraiterMessage(IIntermediaire* AIntermediaire, const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange,
                      int32_t AAutorisations, const TBytes& ADonnees) override;
  void AffecterChiffrement(const TBytes& ADonnees) override;
  void TraiterGuid() override;
  void TraiterRequete(IIntermediaire* AIntermediaire, const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange,
                      int32_t AAutorisations, const GUID& AGuidService, int32_t AIndiceMethode,
                      std::span<const uint8_t> AParametres, std::span<const uint8_t> ADonneesAnnexes) override;

  int32_t IdentConnexion() const { return FIdentConnexion; }
  bool Attache() const { return FIdentConnexion != 0; }
  // From the delegate.
  void TraiterOrdreReseau(TOrdreReseauPourIntermediaires& AOrdre);
  void SurDeconnexionServeur(TEvenementDeconnexionServeur& AEvenement);

 protected:
  void AvantDestruction() override;

 private:
  void Detacher();
  // The clear message in pieces, enciphered and sent.
  void Envoyer(const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
               std::span<const std::span<const uint8_t>> AClair);

  RefPtr<IInterlocuteur> FInterlocuteur;
  RefPtr<IConnecteurReseau> FConnecteur;
  int32_t FIdentConnexion;
  String FDescription;
  RefPtr<IChiffreur> FChiffreurCanal;
  RefPtr<IChiffreur> FChiffreurMiseEnPlace;
  // The same as ciphers of this process's own kind (null otherwise), known
  // when they are set: a cast at every message compares type names.
  TChiffreurSymetriqueCng* FCngCanal = nullptr;
  TChiffreurSymetriqueCng* FCngMiseEnPlace = nullptr;
  RefPtr<TDelegueIntermediaireReseau> FDelegue;
  RefPtr<TReferenceIndirecte<TIntermediaireReseau>> FReference;
  TGestionnaireInvocateursMultiples* FEvenements = nullptr;
  bool FAbonneDeconnexion = false;
};

class TInterlocuteurReseau : public TInterlocuteur {
  NV_CLASSE(TInterlocuteurReseau, TInterlocuteur);

 public:
  TInterlocuteurReseau(int32_t AFonctions, RefPtr<IConnecteurReseau> AConnecteur,
                       std::shared_ptr<TDomDocument> AInfoProtection, bool AIsolation, const GUID& AIdIsolation = GUID{});
  ~TInterlocuteurReseau() override;

  const RefPtr<IConnecteurReseau>& ConnecteurReseau() const { return FConnecteurReseau; }
  // The handler of TEvenementIdentConnexionAttribueEtPropage.
  void SurIdentAttribue(TEvenementIdentConnexionAttribueEtPropage& AEvenement);
  // Leaves the facade's fan-out (also done at destruction).
  void Desabonner();

  // Sets (or clears) the key of the hop that carries the route to
  // `AInterlocuteur`'s target, as the hops over channels do.
  static void AffecterChiffrementCanal(IInterlocuteur* AInterlocuteur, const TBytes& ADonnees);

 private:
  RefPtr<IConnecteurReseau> FConnecteurReseau;
  TGestionnaireInvocateursMultiples* FEvenements = nullptr;
};
