// The companion of the controller client that answers for it to its TCP
// client: it checks the peer that answers (product, kind, version), keeps
// the data-server ident the accepted peer announces, turns the client's
// errors, incompatibilities and server-ordered disconnections into state
// changes of the machine and into server messages for the user, and
// remembers until when the peer refuses a reconnection. It is also the
// client's handling (IGestionClient) through which the login layer and the
// connection manager reach the TCP client. The peer is the controller, or,
// in a direct connection, a data server (SetGenreServeurAttendu).
//
// The module lives as long as the controller client, which frees it before
// its TCP client. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "administration/controller/CompatibiliteHote.h"
#include "administration/controller/I_MachineAEtatsClientControleurTS.h"
#include "application/tcp/GestionDeconnexionApplicatif.h"
#include "foundation/objects/ObjetInterfacable.h"

class TGestionServeurAdministreClientControleur;

NV_RESOURCESTRING(SErreurSocketGenerale, u"Erreur générale");
NV_RESOURCESTRING(SErreurSocketEnvoi, u"Erreur d'envoi");
NV_RESOURCESTRING(SErreurSocketLecture, u"Erreur de lecture");
NV_RESOURCESTRING(SErreurSocketConnexion, u"Connexion impossible");
NV_RESOURCESTRING(SErreurSocketFermeture, u"Erreur fermeture de connexion");
NV_RESOURCESTRING(SErreurSocketAcceptation, u"Problème acceptation connexion cliente");
NV_RESOURCESTRING(SErreurSocketInconnue, u"Erreur inconnue");
NV_RESOURCESTRING(SErreurReseauSurvenue, u"Une erreur réseau est survenue (\"%s\").");
NV_RESOURCESTRING(SVerifierParametresCommunication,
                  u"Vérifiez les paramètres de communication et l'état des applications.");
NV_RESOURCESTRING(SAccesSuspendu,
                  u"Vous avez dépassé le nombre de mauvaises identifications autorisées. Votre accès au serveur est "
                  u"momentanément suspendu.\r\nVeuillez patienter avant de vous reconnecter.");
NV_RESOURCESTRING(STitreAccesSuspendu, u"Accès au serveur suspendu !");
NV_RESOURCESTRING(SParametresConnexionIncorrects, u"Paramètres de connexion incorrects");
NV_RESOURCESTRING(SParametreServeurAdresseControleur,
                  u"%s est paramétré pour se connecter au serveur mais l'adresse IP et le n° de port renseignés "
                  u"correspondent au contrôleur.");
NV_RESOURCESTRING(SParametreControleurAdresseServeur,
                  u"%s est paramétré pour se connecter au contrôleur mais l'adresse IP et le n° de port renseignés "
                  u"correspondent au serveur.");
NV_RESOURCESTRING(SConnexionImpossibleA, u"Vous ne pouvez pas vous connecter à %s");
NV_RESOURCESTRING(STelechargerVersionCompatible, u"Télécharger la version compatible");

// The client's handling as the connection manager sees it.
struct IGestionClientLicences : IGestionClient {
  NV_IID("{8E2D5A17-C640-4B93-A1F5-6D09B3E7C248}", IGestionClient);
  virtual TNvClientLicences* GetClient() = 0;
  // Until when (tick count, ms) the peer refuses a reconnection.
  virtual int64_t GetFinSuspension() = 0;
  virtual TGestionnaireInvocateursMultiples* GetInvocateursMultiples() = 0;
  virtual void SetGenreServeurAttendu(TypeGenreApplicationNorvane AGenre) = 0;
};

// The text of a socket error event.
String TexteErreurSocket(TErrorEvent AErreur);

class TModuleClientControleurTS : public TAvecInterfaces<TObjetInterfacable, IGestionClientLicences> {
  NV_CLASSE(TModuleClientControleurTS, TObjetInterfacable);

 public:
  using THorloge = std::function<int64_t()>;

  // Installs its hooks on the client and subscribes to its events; `AHorloge`
  // gives the tick count (the tick counter by default).
  TModuleClientControleurTS(RefPtr<IInformationApplication> AInformationConsole,
                            TGestionServeurAdministreClientControleur* AEntite, TNvClientLicences* AClientTcp,
                            THorloge AHorloge = nullptr);
  ~TModuleClientControleurTS() override;

  // ---- IGestionClient / IGestionClientLicences
  void Deconnecter(TypeModeDeconnexionApplicatif AMode, int64_t ADelaiAvantReconnexionMs, bool ADesactiver) override;
  TNvClientLicences* GetClient() override { return FClientTcp; }
  int64_t GetFinSuspension() override { return FFinSuspension; }
  TGestionnaireInvocateursMultiples* GetInvocateursMultiples() override { return &FClientTcp->Evenements(); }
  void SetGenreServeurAttendu(TypeGenreApplicationNorvane AGenre) override { FGenreServeurAttendu = AGenre; }

  void SetMachine(RefPtr<IMachineAEtatsClientControleurTS> AMachine) { FMachine = std::move(AMachine); }
  // The machine said a login cut by the controller's going: the network
  // errors of that connection are not said again, until a peer is accepted.
  void SignalerLoginInterrompu() { FLoginInterrompuDit = true; }
  // The machine said the connection to the controller was lost and comes
  // back by itself: the errors of its tries at that same address and port
  // are not said on top of it, until a peer is accepted.
  void SignalerPerteDite();
  TypeGenreApplicationNorvane GenreServeurAttendu() const { return FGenreServeurAttendu; }
  uint32_t IdentServeurDonnees() const { return FIdentServeurDonnees; }
  // The receiver of the peer's disconnection notifications.
  const RefPtr<INotifCSDeconnexion>& ReceptionDeconnexions() const { return FReceptionDeconnexions; }
  int64_t Maintenant() const { return FHorloge(); }

  // The hooks and handlers (public for the client's fan-out).
  TypeCompatibiliteApplications VerifierHoteServeur(TEnvoiHostServeur& AHote,
                                                    TypeCauseIncompatibiliteApplication& ACause);
  bool SurHoteServeurAccepte(TEnvoiHostServeur& AHote);
  void SurFormatIncorrect(TEvenementMauvaisFormatEchangeDonnees& AEvenement);
  void SurVersionIncompatible(TEvenementVersionServeurIncompatible& AEvenement);
  void SurErreurSocket(TEvenementErreurSocketTCP& AEvenement);
  void SurDeconnexionOrdonnee(int32_t AIdentConnexion, TypeModeDeconnexionApplicatif AMode,
                              int64_t ADelaiAvantReconnexionMs);

 private:
  String AdresseEtPort() const;
  void AjouterMessage(const String& ATexte, const String& ATitre);
  void ChangerEtat(TypeEtatClientControleurTS AEtat) {
    if (FMachine) FMachine->ChangerEtat(AEtat);
  }

  std::shared_ptr<TModuleClientControleurTS*> FSoiMeme = std::make_shared<TModuleClientControleurTS*>(this);
  TGestionServeurAdministreClientControleur* FEntite;
  TNvClientLicences* FClientTcp;
  RefPtr<IMachineAEtatsClientControleurTS> FMachine;
  RefPtr<IInformationApplication> FInformationConsole;
  THorloge FHorloge;
  int64_t FFinSuspension = 0;
  uint32_t FIdentServeurDonnees = 0;
  bool FLoginInterrompuDit = false;
  String FPerteDite;  // the address and port whose loss was said, or empty
  TypeGenreApplicationNorvane FGenreServeurAttendu = GANV_Controleur;
  RefPtr<INotifCSDeconnexion> FReceptionDeconnexions;
  RefPtr<IGestionDeconnexionApplicatif> FGestionDeconnexion;
  // The last socket error said, with the address it concerned: the same
  // error at each new attempt on the same address is said once, until a
  // connection succeeds or another message is said.
  String FDerniereErreurSocket;
};
