/*
 * Lets a settings screen drive a remote server's update client by making the frame its own
 * low-level client. A call from the screen goes to the graphic client, then to the relay, then to
 * the frame, which answers from its cache or asks the remote service. Construction fills the
 * cache, subscribes to the entity's refreshes and hands the client over last. Destruction
 * unsubscribes and then cuts the relay, so a late call through it ends in EAbort, or does nothing
 * for EnleverAbonne, instead of reaching a dead frame.
 */
#include "console/entities/FrameConfigMajAS.h"

#include "administration/entities/GestionServeurAdministre.h"
#include "application/update/I_ServiceASConfigMaj.h"
#include "dialogs/updates/ClientsSvcMajGraphiques.h"
#include "platform/core/Exception.h"

// The graphic update client holds its low-level client counted; the frame is
// a component (not counted) and goes first, so the client holds this relay,
// which forgets the frame when it goes.
class TFrameConfigMajAS::TRelais : public TAvecInterfaces<TObjetInterfacable, IClientBasNiveauSvcMaj> {
 public:
  // Takes a plain pointer and no reference, so the relay does not keep the frame alive. In return
  // the frame must call Oublier before its own part is destroyed.
  explicit TRelais(TFrameConfigMajAS* AFrame) : TAvecInterfaces(true), FFrame(AFrame) {}
  void Oublier() { FFrame = nullptr; }

  RefPtr<IInformationApplication> GetInformationApplication() override { return F().GetInformationApplication(); }
  TypeParamClientSvcMaj GetParam() override { return F().GetParam(); }
  void SetParam(const TypeParamClientSvcMaj& AParam) override { F().SetParam(AParam); }
  bool GetPret() override { return F().GetPret(); }
  bool GetModeMaj() override { return F().GetModeMaj(); }
  TypeVersion GetMeilleureVersion() override { return F().GetMeilleureVersion(); }
  void SetMeilleureVersion(const TypeVersion& AVersion) override { F().SetMeilleureVersion(AVersion); }
  bool GetNotificationMajProgrammee() override { return F().GetNotificationMajProgrammee(); }
  void SetNotificationMajProgrammee(bool AActive) override { F().SetNotificationMajProgrammee(AActive); }
  bool GetArretPourMajDemande() override { return F().GetArretPourMajDemande(); }
  TypeVersion ChercherDerniereVersionEx(bool AForcer) override { return F().ChercherDerniereVersionEx(AForcer); }
  bool VersionDisponible(const TypeVersion& AVersion) override { return F().VersionDisponible(AVersion); }
  void TelechargerVersion(const TypeVersion& AVersion) override { F().TelechargerVersion(AVersion); }
  int32_t NombreAutresClientsDeMemeExecutable() override { return F().NombreAutresClientsDeMemeExecutable(); }
  void InstallerVersion(const TypeVersion& AVersion) override { F().InstallerVersion(AVersion); }
  bool ServiceTelechargementAccessible() override { return F().ServiceTelechargementAccessible(); }
  bool DroitDEcrireDans(const String& ACheminUnc) override { return F().DroitDEcrireDans(ACheminUnc); }
  String GetJournal(const std::vector<String>& ACategories, int32_t AIndice) override {
    return F().GetJournal(ACategories, AIndice);
  }
  bool InstallerVersionAEchoue(const TypeVersion& AVersion, int32_t AIntervalle) override {
    return F().InstallerVersionAEchoue(AVersion, AIntervalle);
  }
  String LaVersionEstInstallee(const TypeVersion& AVersion) override { return F().LaVersionEstInstallee(AVersion); }
  String InstallerVersionMajeure(const TypeVersion& AVersion) override { return F().InstallerVersionMajeure(AVersion); }
  bool ArretPossiblePourDemandeMaj(String& ARaison) override { return F().ArretPossiblePourDemandeMaj(ARaison); }
  void Demarrer() override { F().Demarrer(); }
  void AttendreConnexionServiceMaj() override { F().AttendreConnexionServiceMaj(); }
  bool MajProgrammee(TypeProduitNorvane& AProduit, TypeGenreApplicationNorvane& AGenreApp, TypeVersion& AVersion,
                     int32_t& ANbSecondes, TypeNatureDelaiAvantMaj& ANature) override {
    return F().MajProgrammee(AProduit, AGenreApp, AVersion, ANbSecondes, ANature);
  }
  void AjouterAbonne(IAbonneClientSvcMaj* AAbonne) override { F().AjouterAbonne(AAbonne); }
  // Tests the pointer itself rather than going through F(): an unsubscription can come while the
  // screen lets its client go, after Oublier, and an exception there would disturb the teardown.
  void EnleverAbonne(IAbonneClientSvcMaj* AAbonne) override {
    if (FFrame) FFrame->EnleverAbonne(AAbonne);
  }

 private:
  // The one gate to the frame for the calls that may raise. The pointer is tested at each call, so
  // a relay cut between two calls is noticed by the second.
  TFrameConfigMajAS& F() {
    if (!FFrame) throw EAbort(SConnexionServiceMajNonEtablie);
    return *FFrame;
  }
  TFrameConfigMajAS* FFrame;
};

// The entity goes to the base under its general type, while FEntite keeps the precise type that
// the frame's constructor asks for.
TInstanciateurConfigMajAS::TInstanciateurConfigMajAS(TGestionServeurAdministre* AEntite)
    : TInstanciateurFrameAS(AEntite), FEntite(AEntite) {}

// Asks for a new frame at each call and keeps no pointer to it, so each opening of the tab has its
// own cache and its own subscription.
TNVSkinFrame* TInstanciateurConfigMajAS::CreerFrame(forms::TComponent* AOwner) {
  return TNVSkinFrame::Creer<TFrameConfigMajAS>(AOwner, FEntite);
}

TFrameConfigMajAS::TFrameConfigMajAS(TComponent* AOwner, TGestionServeurAdministre* AEntite)
    : TComposantAvecInterfaces(AOwner), FEntite(AEntite) {
  // Read before subscribing: a server without the service fails the creation
  // and leaves no subscription behind.
  Actualiser();
  FEntite->AbonnerActualisable(RefPtr<IActualisable>(static_cast<IActualisable*>(this)), false);
  SetAlign(forms::alClient);
  // Held from two sides: FRelais lets the destructor reach the relay, and the client's reference
  // keeps it alive once the frame's part has gone.
  FRelais = New<TRelais>(this);
  // The local reference covers the new client until the inherited screen has received it.
  // Initialiser stays last because the screen may question the client at once, and the answers
  // come from the fields Actualiser has filled.
  RefPtr<IClientSvcMaj> client(New<TClientSvcMajGraphique>(RefPtr<IClientBasNiveauSvcMaj>(FRelais.get())).get());
  Initialiser(client.get());
}

TFrameConfigMajAS::~TFrameConfigMajAS() {
  // FEntite is nil when the entity went first; there is then nothing to unsubscribe from.
  if (FEntite) FEntite->DesabonnerActualisable(static_cast<IActualisable*>(this), false);
  // Needs no null test: a destructor runs only for a fully constructed object, and the constructor
  // sets FRelais. It must be done here, because the base destructor that follows can still lead to
  // calls on the relay.
  FRelais->Oublier();
}

// Takes the proxy on first need and afterwards reuses the one left by the last refresh. The result
// is a counted reference, so the proxy lives through the caller's call even if Actualiser replaces
// FService meanwhile.
RefPtr<IServiceASConfigMaj> TFrameConfigMajAS::Service() {
  if (!FService) FService = FEntite->GetService<IServiceASConfigMaj>();
  return FService;
}

void TFrameConfigMajAS::Actualiser() {
  // The proxy is taken again each time: the server may have come back.
  FService = FEntite->GetService<IServiceASConfigMaj>();
  // Read into locals and copied once the remote call has returned: if it raises, the three cached
  // values stay as they were, still consistent with one another.
  TypeParamClientSvcMaj param{};
  bool connecte = false;
  TypeVersion meilleure;
  FService->GetInformations(param, connecte, meilleure);
  FParam = param;
  FConnecte = connecte;
  FMeilleureVersion = meilleure;
}

RefPtr<IInformationApplication> TFrameConfigMajAS::GetInformationApplication() { return FEntite->InformationApplication(); }

// Server first, cache second: when the remote call raises, GetParam goes on giving the previous
// settings and not ones the server never took.
void TFrameConfigMajAS::SetParam(const TypeParamClientSvcMaj& AParam) {
  Service()->SetParam(AParam);
  FParam = AParam;
}

// Keeps the same order as SetParam, for the same reason. The next refresh overwrites the cached
// version with the server's own.
void TFrameConfigMajAS::SetMeilleureVersion(const TypeVersion& AVersion) {
  Service()->SetMeilleureVersion(AVersion);
  FMeilleureVersion = AVersion;
}

// The answer comes back through the last argument. It is returned without touching
// FMeilleureVersion, which changes only in SetMeilleureVersion and at a refresh.
TypeVersion TFrameConfigMajAS::ChercherDerniereVersionEx(bool AForcerInterrogation) {
  TypeVersion version;
  Service()->ChercherDerniereVersionEx(AForcerInterrogation, version);
  return version;
}

bool TFrameConfigMajAS::VersionDisponible(const TypeVersion& AVersion) { return Service()->VersionDisponible(AVersion); }
void TFrameConfigMajAS::TelechargerVersion(const TypeVersion& AVersion) { Service()->TelechargerVersion(AVersion); }
int32_t TFrameConfigMajAS::NombreAutresClientsDeMemeExecutable() {
  return Service()->NombreAutresClientsDeMemeExecutable();
}
void TFrameConfigMajAS::InstallerVersion(const TypeVersion& AVersion) { Service()->InstallerVersion(AVersion); }
bool TFrameConfigMajAS::ServiceTelechargementAccessible() { return Service()->ServiceTelechargementAccessible(); }
// The question is put to the server, so the answer does not describe the console's own machine.
bool TFrameConfigMajAS::DroitDEcrireDans(const String& ACheminUnc) { return Service()->DroitDEcrireDans(ACheminUnc); }

String TFrameConfigMajAS::GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) {
  return Service()->GetJournal(ACategories, AIndiceJournal);
}

bool TFrameConfigMajAS::ArretPossiblePourDemandeMaj(String& ARaisonRefus) {
  return Service()->ArretPossiblePourDemandeMaj(ARaisonRefus);
}

void TFrameConfigMajAS::AttendreConnexionServiceMaj() { Service()->AttendreConnexionServiceMaj(); }

// Asked of the server at each call, unlike GetNotificationMajProgrammee, which answers false
// locally. The four references are passed on as they are for the service to fill.
bool TFrameConfigMajAS::MajProgrammee(TypeProduitNorvane& AProduit, TypeGenreApplicationNorvane& AGenreApp,
                                      TypeVersion& AVersion, int32_t& ANbSecondesAvantMaj,
                                      TypeNatureDelaiAvantMaj& ANatureDelai) {
  return Service()->MajProgrammee(AProduit, AGenreApp, AVersion, ANbSecondesAvantMaj, ANatureDelai);
}
