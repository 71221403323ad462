// The TCP endpoint of the demonstration server (ServeurTcpDemonstration.h).
#include "demonstration/server/ServeurTcpDemonstration.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "application/information/ImplInformationApplication.h"
#include "application/tcp/GestionDeconnexionApplicatif.h"
#include "application/tcp/InterlocuteurReseau.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "communication/security/Chiffreur.h"
#include "communication/security/ClesParDefaut.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "foundation/system/ServicesApplication.h"
#include "platform/loop/Application.h"

namespace {

// The endpoint's own interlocutor: a function of its own, so that the
// consoles find the server's services on the server's interlocutor.
constexpr int32_t kFonctionsReseauTcpDemonstration = 0x200;

[[noreturn]] void RefuserOptionTcp(const char* AMessage, const char* AValeur) {
  std::fprintf(stderr, "%s : %s\n", AMessage, AValeur ? AValeur : "(absente)");
  std::exit(2);
}

// The application's messages (the sockets' readiness) handled at each idle pass.
class TServiceMessagesTcpDemonstration : public TServiceNorvaneNonReentrant {
 public:
  bool Executer() override {
    if (TApplication* application = Application()) {
      // The sockets' readiness becomes messages, then the messages run.
      application->MessageQueue().DispatchReady();
      TMsg msg;
      while (application->ProcessMessage(msg)) {
      }
    }
    return true;
  }
};

// Each console that comes through the endpoint gets the key of channels
// without a secret, as on the pipe.
class TAbonneCleTcpDemonstration : public TAbonneInterlocuteurSansEffet {
 public:
  TAbonneCleTcpDemonstration() {}
  void SurConnexion(RefPtr<IInterlocuteur> AInterlocuteur) override {
    if (AInterlocuteur && AInterlocuteur->EstImage())
      TInterlocuteurReseau::AffecterChiffrementCanal(AInterlocuteur.get(), CleCanalParDefaut());
  }
};

// The endpoint, its interlocutor joined to the server's, the message pump.
class TServeurTcpDemonstration : public TObjetInterfacable {
 public:
  TServeurTcpDemonstration(TInterlocuteurServiceCommunication* AInterlocuteur, const RefPtr<IAttente>& AAttente,
                           const TypeVersion& AVersion, const TypeOptionsTcpDemonstration& AOptions,
                           std::map<GUID, TypeGenreApplicationNorvane>* APointsDesConsoles)
      : TObjetInterfacable(true), FServeurPrincipal(AInterlocuteur) {
    // One application and one pump for the process: a second endpoint (the
    // controller's beside the data server's) uses the first one's.
    if (!Application()) {
      FApplication = std::make_unique<TApplication>();
      FPompe = New<TServiceMessagesTcpDemonstration>();
      FPompe->SetActif(true);
      TServicesApplication::Ajouter(RefPtr<IServiceNorvane>(FPompe.get()), dsiIdle, psiIndifferent, true);
    }
    const TypeOptionsTcpDemonstration& options = AOptions;
    RefPtr<IInformationApplication> information = New<TInformationApplication>(
        u"TESSARO", PNV_TS, options.Genre, AVersion, win64, FRANCE, sedAucune);
    FFacade = NewObject<TNvServeur>(information);
    FFacade->SetAdresseLocal(kAdresseEcouteDemonstration);
    FFacade->SetPort(static_cast<uint16_t>(options.Port));
    RefPtr<TFabriqueInvocateursInterlocuteurs> fabrique = New<TFabriqueInvocateursInterlocuteurs>(32, AAttente, nullptr);
    FConnecteur = New<TConnecteurReseau>(RefPtr<ICommuniquantReseau>(static_cast<ICommuniquantReseau*>(FFacade)),
                                         RefPtr<IFabriqueInvocateursInterlocuteurs>(fabrique.get()));
    FInterlocuteur = New<TInterlocuteurReseau>(kFonctionsReseauTcpDemonstration,
                                               RefPtr<IConnecteurReseau>(FConnecteur.get()), nullptr, false);
    FCle = New<TAbonneCleTcpDemonstration>();
    // The consoles' requests come through this interlocutor: their route names it.
    if (APointsDesConsoles) (*APointsDesConsoles)[FInterlocuteur->GetIdentifiant()] = options.Genre;
    FInterlocuteur->GetAbonnes()->Abonner(RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(FCle.get())), false);
    FInterlocuteur->Connecter(true);
    if (!FFacade->EstActif()) throw Exception(u"Écoute TCP impossible");
    PortEcoute = FFacade->GetPort();
    // The consoles over TCP reach the server's interlocutor through this one.
    RelierInterlocuteurs(FInterlocuteur.get(), FServeurPrincipal);
  }
  ~TServeurTcpDemonstration() override {
    DelierInterlocuteurs(FInterlocuteur.get(), FServeurPrincipal);
    FInterlocuteur->Activer(false);
    FInterlocuteur->Desabonner();
    FFacade->SetActif(false);
    FInterlocuteur = nullptr;
    FConnecteur = nullptr;
    // A console still connected holds the facade through its connection: it
    // goes with the last of them (freed here, it raised in a destructor and
    // the server ended on "terminate" when a console asked it to stop).
    FFacade->LibererDesQuePossible();
    if (FPompe) TServicesApplication::Enlever(FPompe.get());
  }

  uint16_t PortEcoute = 0;

 private:
  IInterlocuteur* FServeurPrincipal;
  std::unique_ptr<TApplication> FApplication;
  RefPtr<TServiceMessagesTcpDemonstration> FPompe;
  TNvServeur* FFacade = nullptr;
  RefPtr<TConnecteurReseau> FConnecteur;
  RefPtr<TInterlocuteurReseau> FInterlocuteur;
  RefPtr<TAbonneCleTcpDemonstration> FCle;
};

}  // namespace

int RetirerOptionsTcpDemonstration(int argc, char** argv, TypeOptionsTcpDemonstration& AOptions) {
  int garde = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--port-tcp" || option == "--genre-tcp") {
      const char* valeur = i + 1 < argc ? argv[++i] : nullptr;
      if (!valeur) RefuserOptionTcp("Valeur manquante après", option.c_str());
      if (option == "--port-tcp") {
        char* fin = nullptr;
        const long port = std::strtol(valeur, &fin, 10);
        if (*valeur == '\0' || *fin != '\0' || port < 0 || port > 65535)
          RefuserOptionTcp("Port TCP incorrect", valeur);
        AOptions.Actif = true;
        AOptions.Port = static_cast<uint16_t>(port);
      } else if (std::string(valeur) == "controleur") {
        AOptions.Genre = GANV_Controleur;
      } else if (std::string(valeur) == "serveur") {
        AOptions.Genre = GANV_ServeurDonnees;
      } else {
        RefuserOptionTcp("Genre TCP inconnu (controleur ou serveur)", valeur);
      }
      continue;
    }
    argv[garde++] = argv[i];
  }
  argv[garde] = nullptr;
  return garde;
}

int32_t FonctionsTcpDemonstration(const TypeOptionsTcpDemonstration& AOptions) {
  return AOptions.Actif && AOptions.Genre == GANV_Controleur ? 8 : 0;
}

RefPtr<IInterface> DemarrerServeurTcpDemonstration(TInterlocuteurServiceCommunication* AInterlocuteur,
                                                   const RefPtr<IAttente>& AAttente, const TypeVersion& AVersion,
                                                   const TypeOptionsTcpDemonstration& AOptions,
                                                   uint16_t& APortEcoute,
                                                   std::map<GUID, TypeGenreApplicationNorvane>* APointsDesConsoles) {
  APortEcoute = 0;
  if (!AOptions.Actif) return nullptr;
  RecenserDeconnexionsApplicatives();
  RefPtr<TServeurTcpDemonstration> serveur = New<TServeurTcpDemonstration>(AInterlocuteur, AAttente, AVersion, AOptions,
                                                                          APointsDesConsoles);
  APortEcoute = serveur->PortEcoute;
  return RefPtr<IInterface>(serveur->InterfaceDeBase());
}
