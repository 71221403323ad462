// The low-level client of the local update service.
//
// Every program of the product is updated by a local service, a separate
// program. This client connects to it over its named pipe (envelope version
// 3, interlocutor functions 0), declares what this program is, serves the
// two small services the update service calls back (INotifClientSvcMaj,
// IServiceClientSvcMaj) and offers the rest of the program the typed
// operations of IClientBasNiveauSvcMaj. It reconnects by itself (every 30 s,
// an idle service) when the update service restarts.
//
// Safety: the channel's cipher is a key built into every program, so it
// proves nothing about the peer. Before anything travels, the pipe's
// attachment point checks the kernel's credentials of the process that
// serves it (SO_PEERCRED): it must be the system (root) or run under the
// update service's account (a member of the product's group, $NORVANE_GROUP);
// any other process's channel is closed at once, so no request of it is ever
// acted upon. Unix-domain sockets never leave the machine.
//
// States: not connected, connected (proxies taken), ready (after the
// service's PretAServir), stopping (after ArretPourMaj). Every operation that
// needs the service raises the silent abort "La connexion avec le service de
// mise à jour n'est pas établie." unless ready.
//
// Main thread only: the service's calls arrive through the interlocutor in
// the main thread, the reconnection and the notifier run as idle services,
// the connection wait is a nested wait of the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "application/information/Version.h"
#include "application/settings/I_PersistanceParametresApplicatifPartages.h"
#include "application/update/I_AbonneClientSvcMaj.h"
#include "application/update/I_ServiceSvcMaj.h"
#include "application/update/I_ServiceSvcMajMajeure.h"
#include "application/update/NotificateurMajProgrammee.h"
#include "application/update/Type_InfoMajSvcMaj.h"
#include "communication/channels/PointDAttacheTubeNommeVerifie.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/interlocutors/I_ServiceCommunication.h"
#include "communication/interlocutors/GestionAttenteMaxInterlocuteur.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/system/I_Attente.h"
#include "foundation/system/I_ServiceNorvane.h"

NV_RESOURCESTRING(SConnexionServiceMajNonEtablie, u"La connexion avec le service de mise à jour n'est pas établie.");
NV_RESOURCESTRING(SServiceMajObsolete,
                  u"Le service de mise à jour est obsolète et ne permet pas des mises à jour majeures.");
NV_RESOURCESTRING(SServiceMajEcritureImpossible,
                  u"Le service de mise à jour ne parvient pas à écrire dans le dossier %s.");

// The update service's pipe.
inline constexpr const char16_t* kTubeServiceMiseAJour = u"\\\\.\\pipe\\Norvane\\ServiceMiseAJour\\v1.0";
// How long a connection wait lasts at most (ms), and the reconnection period.
inline constexpr int64_t kDelaiAttenteServiceMaj = 3000;
inline constexpr int64_t kPeriodeReconnexionServiceMaj = 30000;

// Whether the process serving the update service's pipe may be trusted: the
// system (root), or a process of the product's group (the update service's
// account).
bool PairServiceMajAutorise(const TypeIdentitePairTube& APair);

// What the update client needs of the application's HTTP sessions: hearing
// when their configuration changes. The Internet library adapts its sessions.
struct IAbonneChangementConfigHttpSvcMaj : IInterface {
  NV_IID("{2B8E61F4-7C05-4D3A-9E1B-A4F60C2D8E17}", IInterface);
  virtual void SurChangementConfig() = 0;
};
struct ISourceChangementConfigHttpSvcMaj : IInterface {
  NV_IID("{D41A7C3E-58B2-4F09-A6E3-0B9C2E7F1D85}", IInterface);
  virtual void AjouterAbonne(IAbonneChangementConfigHttpSvcMaj* AAbonne) = 0;
  virtual void EnleverAbonne(IAbonneChangementConfigHttpSvcMaj* AAbonne) = 0;
};

// The name of the Windows service this program runs as.
struct IInfoServiceNTSvcMaj : IInterface {
  NV_IID("{6F3C2B91-D047-4A8E-B5F2-19E7A3C0D64B}", IInterface);
  virtual String GetNomServiceNT() = 0;
};

struct IClientBasNiveauSvcMaj : IInterface {
  NV_IID("{C95E2A07-4B1D-4F63-8A7C-E03D96B15F2A}", IInterface);
  virtual RefPtr<IInformationApplication> GetInformationApplication() = 0;
  virtual TypeParamClientSvcMaj GetParam() = 0;
  virtual void SetParam(const TypeParamClientSvcMaj& AParam) = 0;
  virtual bool GetPret() = 0;
  virtual bool GetModeMaj() = 0;
  virtual TypeVersion GetMeilleureVersion() = 0;
  virtual void SetMeilleureVersion(const TypeVersion& AVersion) = 0;
  virtual bool GetNotificationMajProgrammee() = 0;
  virtual void SetNotificationMajProgrammee(bool AActive) = 0;
  virtual bool GetArretPourMajDemande() = 0;
  virtual TypeVersion ChercherDerniereVersionEx(bool AForcerInterrogation) = 0;
  virtual bool VersionDisponible(const TypeVersion& AVersion) = 0;
  virtual void TelechargerVersion(const TypeVersion& AVersion) = 0;
  virtual int32_t NombreAutresClientsDeMemeExecutable() = 0;
  virtual void InstallerVersion(const TypeVersion& AVersion) = 0;
  virtual bool ServiceTelechargementAccessible() = 0;
  virtual bool DroitDEcrireDans(const String& ACheminUnc) = 0;
  virtual String GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) = 0;
  virtual bool InstallerVersionAEchoue(const TypeVersion& AVersion, int32_t AIntervalle) = 0;
  virtual String LaVersionEstInstallee(const TypeVersion& AVersion) = 0;
  virtual String InstallerVersionMajeure(const TypeVersion& AVersion) = 0;
  virtual bool ArretPossiblePourDemandeMaj(String& ARaisonRefus) = 0;
  virtual void Demarrer() = 0;
  virtual void AttendreConnexionServiceMaj() = 0;
  virtual bool MajProgrammee(TypeProduitNorvane& AProduit, TypeGenreApplicationNorvane& AGenreApp,
                             TypeVersion& AVersion, int32_t& ANbSecondesAvantMaj,
                             TypeNatureDelaiAvantMaj& ANatureDelai) = 0;
  virtual void AjouterAbonne(IAbonneClientSvcMaj* AAbonne) = 0;
  virtual void EnleverAbonne(IAbonneClientSvcMaj* AAbonne) = 0;
};

// What a test may change in a client: the pipe, the peer policy, the
// notifier's clock, whether ArretPourMaj ends the main loop.
struct TypeOptionsClientSvcMaj {
  String Tube = kTubeServiceMiseAJour;
  TypePolitiquePairTube PolitiquePair = PairServiceMajAutorise;
  THorlogeMajProgrammee Horloge = THorlogeMajProgrammee::Systeme();
};

class TFanOutAbonnesClientSvcMaj;

class TClientBasNiveauSvcMaj : public TAvecInterfaces<TObjetInterfacable, IClientBasNiveauSvcMaj> {
  NV_CLASSE(TClientBasNiveauSvcMaj, TObjetInterfacable);

 public:
  // `ASessionsHttp` and `AInfoServiceNT` may be empty. A stored settings
  // element that does not read raises its EConvertError from here.
  TClientBasNiveauSvcMaj(RefPtr<IInformationApplication> AInformationApplication, RefPtr<IAttente> AAttente,
                         RefPtr<IPersistanceParametresApplicatifPartages> APersistance,
                         RefPtr<ISourceChangementConfigHttpSvcMaj> ASessionsHttp,
                         const TypeParamClientSvcMaj& AParamDefaut,
                         RefPtr<IGestionAttenteMaxInterlocuteur> ATimeouts,
                         RefPtr<IInfoServiceNTSvcMaj> AInfoServiceNT, bool ADemarrer,
                         const TypeVersion& AVersionReinitialisation,
                         TypeOptionsClientSvcMaj AOptions = TypeOptionsClientSvcMaj());
  ~TClientBasNiveauSvcMaj() override;

  // ---- IClientBasNiveauSvcMaj
  RefPtr<IInformationApplication> GetInformationApplication() override { return FInformationApplication; }
  TypeParamClientSvcMaj GetParam() override { return FParam; }
  void SetParam(const TypeParamClientSvcMaj& AParam) override;
  bool GetPret() override { return FPret; }
  bool GetModeMaj() override { return FModeMaj; }
  TypeVersion GetMeilleureVersion() override { return FMeilleureVersion; }
  void SetMeilleureVersion(const TypeVersion& AVersion) override;
  bool GetNotificationMajProgrammee() override { return FNotificationMajProgrammee; }
  void SetNotificationMajProgrammee(bool AActive) override;
  bool GetArretPourMajDemande() override { return FArretPourMajDemande; }
  TypeVersion ChercherDerniereVersionEx(bool AForcerInterrogation) override;
  bool VersionDisponible(const TypeVersion& AVersion) override;
  void TelechargerVersion(const TypeVersion& AVersion) override;
  int32_t NombreAutresClientsDeMemeExecutable() override;
  void InstallerVersion(const TypeVersion& AVersion) override;
  bool ServiceTelechargementAccessible() override;
  bool DroitDEcrireDans(const String& ACheminUnc) override;
  String GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) override;
  bool InstallerVersionAEchoue(const TypeVersion& AVersion, int32_t AIntervalle) override;
  String LaVersionEstInstallee(const TypeVersion& AVersion) override;
  String InstallerVersionMajeure(const TypeVersion& AVersion) override;
  bool ArretPossiblePourDemandeMaj(String& ARaisonRefus) override { return ArretPossible(false, ARaisonRefus); }
  void Demarrer() override;
  void AttendreConnexionServiceMaj() override;
  bool MajProgrammee(TypeProduitNorvane& AProduit, TypeGenreApplicationNorvane& AGenreApp, TypeVersion& AVersion,
                     int32_t& ANbSecondesAvantMaj, TypeNatureDelaiAvantMaj& ANatureDelai) override;
  void AjouterAbonne(IAbonneClientSvcMaj* AAbonne) override;
  void EnleverAbonne(IAbonneClientSvcMaj* AAbonne) override;

  // ---- Class operations
  virtual void SurNouvelleVersionDisponible(const TypeVersion& AVersion);
  virtual void SurProgressionTelechargement(int32_t, int32_t) {}
  // Here: always possible; a graphical client asks the user.
  virtual bool ArretPossible(bool ADemandeParService, String& ARaisonRefus);

  // ---- What the update service's calls do (the served objects forward here)
  void TraiterPretAServir() { FPret = true; }
  TypeInfoMajSvcMaj TraiterGetInfoMaj();
  bool TraiterArretPossiblePourMaj(String& ARaisonRefus);
  void TraiterArretPourMaj(bool& ARelancer);

  // ---- Facts (and what the subscribers of the interlocutor change)
  bool MeilleureVersionDisponible() const { return FMeilleureVersionDisponible; }
  const TypeInfoMajSvcMaj& InfoMaj() const { return FInfoMaj; }
  const std::vector<String>& IdsProduitMajeur() const { return FIdsProduit; }
  const String& IdProduitPaquets() const { return FIdProduitPaquets; }
  TNotificateurMajProgrammee* Notificateur() const { return FNotificateur.get(); }
  const RefPtr<IInterlocuteur>& Interlocuteur() const { return FInterlocuteur; }
  bool ProxiesPris() const { return static_cast<bool>(FServiceSvcMaj); }
  bool ServiceMajeurOffert() const { return static_cast<bool>(FServiceSvcMajMajeure); }
  // Why the last peer of the pipe was refused, empty when none was.
  String DerniereErreurPair() const;
  void PrendreProxies(IInterlocuteur* AImage);
  void OublierProxies();
  void SurChangementConfigHttp();

 private:
  void VerifierConnecte() const;
  void VerifierServiceMajeur() const;
  void LireParametresACreation(const TypeParamClientSvcMaj& AParamDefaut, const TypeVersion& AVersionReinitialisation);
  void EcrireParametres();
  void RafraichirInfoMaj();
  void Replanifier();
  void RemplirInfoMaj(IInfoServiceNTSvcMaj* AInfoServiceNT);

  TypeParamClientSvcMaj FParam;
  uint32_t FIdProcessus = 0;
  bool FModeMaj = false;
  TypeInfoMajSvcMaj FInfoMaj;
  std::vector<String> FIdsProduit;
  String FIdProduitPaquets;
  RefPtr<IInterlocuteur> FInterlocuteur;
  RefPtr<IConnecteurServiceCommunication> FConnecteur;
  RefPtr<TPointDAttacheClientTubeNommeVerifie> FPointDAttache;
  RefPtr<IInterface> FAbonneInterlocuteur;
  RefPtr<IServiceSvcMaj> FServiceSvcMaj;
  RefPtr<IServiceSvcMajMajeure> FServiceSvcMajMajeure;
  bool FPret = false;
  bool FArretPourMajDemande = false;
  RefPtr<IAbonneChangementConfigHttpSvcMaj> FAbonneConfigHttp;
  TypeVersion FMeilleureVersion;
  bool FMeilleureVersionDisponible = false;
  RefPtr<IInformationApplication> FInformationApplication;
  RefPtr<IAttente> FAttente;
  RefPtr<IPersistanceParametresApplicatifPartages> FPersistance;
  RefPtr<ISourceChangementConfigHttpSvcMaj> FSessionsHttp;
  RefPtr<TFanOutAbonnesClientSvcMaj> FAbonnes;
  RefPtr<IServiceNorvane> FServiceReconnexion;
  std::unique_ptr<TNotificateurMajProgrammee> FNotificateur;
  bool FNotificationMajProgrammee = false;
  std::vector<RefPtr<IInterface>> FServicesLocaux;
  TypeOptionsClientSvcMaj FOptions;
};

// The low-level client used without user interface: the same, with its own
// maximum-wait manager of remote calls (the library's default wait).
class TClientBasNiveauSvcMajNonGraphique : public TClientBasNiveauSvcMaj {
  NV_CLASSE(TClientBasNiveauSvcMajNonGraphique, TClientBasNiveauSvcMaj);

 public:
  TClientBasNiveauSvcMajNonGraphique(RefPtr<IInformationApplication> AInformationApplication, RefPtr<IAttente> AAttente,
                                     RefPtr<IPersistanceParametresApplicatifPartages> APersistance,
                                     RefPtr<ISourceChangementConfigHttpSvcMaj> ASessionsHttp,
                                     const TypeParamClientSvcMaj& AParamDefaut,
                                     RefPtr<IInfoServiceNTSvcMaj> AInfoServiceNT, bool ADemarrer,
                                     const TypeVersion& AVersionReinitialisation,
                                     TypeOptionsClientSvcMaj AOptions = TypeOptionsClientSvcMaj());
};
