// The update settings of a managed web-publication server: the local update
// settings screen, driving the server's update client instead of the local
// update service. The frame is its own low-level update client: the
// operations the screen needs are forwarded to the server's remote
// IServiceASConfigMaj or answered from what the server last said; a remote
// call's exception reaches the caller (the graphic update client reports it).
//
// The cache (settings, connected flag, best version) is read at creation and
// again at each periodic refresh of the entity; settings and best version are
// cached as soon as they are sent.
#pragma once

#include <cstdint>
#include <vector>

#include "administration/entities/EntiteAdministrable.h"
#include "application/services/ServiceNorvaneActualisation.h"
#include "application/update/ClientBasNiveauSvcMaj.h"
#include "console/main/MoteurAffichageAS.h"
#include "dialogs/updates/FrameConfigMaj.h"
#include "platform/loop/Component.h"

class TGestionServeurAdministre;
struct IServiceASConfigMaj;

// The tab "MISEAJOUR" of a web-publication server.
class TInstanciateurConfigMajAS : public TInstanciateurFrameAS {
  NV_CLASSE(TInstanciateurConfigMajAS, TInstanciateurFrameAS);

 public:
  explicit TInstanciateurConfigMajAS(TGestionServeurAdministre* AEntite);
  TNVSkinFrame* CreerFrame(forms::TComponent* AOwner) override;

 private:
  TGestionServeurAdministre* FEntite;
};

class TFrameConfigMajAS
    : public forms::TComposantAvecInterfaces<TFrameConfigMaj, IActualisable, IClientBasNiveauSvcMaj> {
  NV_OBJET(TFrameConfigMajAS, TFrameConfigMaj);

 public:
  // Raises the entity's "service not offered" error when the server has no
  // update client service.
  TFrameConfigMajAS(TComponent* AOwner, TGestionServeurAdministre* AEntite);
  ~TFrameConfigMajAS() override;

  // ---- IActualisable: the server's update information, read again.
  void Actualiser() override;

  // ---- IClientBasNiveauSvcMaj
  RefPtr<IInformationApplication> GetInformationApplication() override;
  TypeParamClientSvcMaj GetParam() override { return FParam; }
  void SetParam(const TypeParamClientSvcMaj& AParam) override;
  bool GetPret() override { return FConnecte; }
  bool GetModeMaj() override { return false; }
  TypeVersion GetMeilleureVersion() override { return FMeilleureVersion; }
  void SetMeilleureVersion(const TypeVersion& AVersion) override;
  bool GetNotificationMajProgrammee() override { return false; }
  void SetNotificationMajProgrammee(bool) override {}
  bool GetArretPourMajDemande() override { return false; }
  TypeVersion ChercherDerniereVersionEx(bool AForcerInterrogation) override;
  bool VersionDisponible(const TypeVersion& AVersion) override;
  void TelechargerVersion(const TypeVersion& AVersion) override;
  int32_t NombreAutresClientsDeMemeExecutable() override;
  void InstallerVersion(const TypeVersion& AVersion) override;
  bool ServiceTelechargementAccessible() override;
  bool DroitDEcrireDans(const String& ACheminUnc) override;
  String GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) override;
  bool InstallerVersionAEchoue(const TypeVersion&, int32_t) override { return false; }
  String LaVersionEstInstallee(const TypeVersion&) override { return {}; }
  String InstallerVersionMajeure(const TypeVersion&) override { return {}; }
  bool ArretPossiblePourDemandeMaj(String& ARaisonRefus) override;
  // The server's update client is not started from here.
  void Demarrer() override {}
  void AttendreConnexionServiceMaj() override;
  bool MajProgrammee(TypeProduitNorvane& AProduit, TypeGenreApplicationNorvane& AGenreApp, TypeVersion& AVersion,
                     int32_t& ANbSecondesAvantMaj, TypeNatureDelaiAvantMaj& ANatureDelai) override;
  void AjouterAbonne(IAbonneClientSvcMaj*) override {}
  void EnleverAbonne(IAbonneClientSvcMaj*) override {}

  TGestionServeurAdministre* Entite() const { return FEntite; }

 private:
  class TRelais;
  RefPtr<IServiceASConfigMaj> Service();

  TRefEntite<TGestionServeurAdministre> FEntite;  // nil once the entity goes
  RefPtr<IServiceASConfigMaj> FService;
  TypeParamClientSvcMaj FParam{};
  bool FConnecte = false;
  TypeVersion FMeilleureVersion;
  // The graphic client's view of this frame: it outlives the frame's own
  // part while the inherited screen lets its client go.
  RefPtr<TRelais> FRelais;
};
