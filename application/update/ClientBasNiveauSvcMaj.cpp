/*
 * Keeps a named-pipe connection to the update service and works both ways over it: the client
 * calls the service through proxies, and the service calls back through two local services
 * registered on the same interlocutor. Connection events take or drop the proxies, and outgoing
 * requests first check that the client is ready and holds one. Settings, the best known version
 * and its availability together decide whether the notifier has an update planned, and subscribers
 * hear of it through a fan-out. Helper objects point back to the client without owning it, so the
 * destructor detaches them before closing the connection.
 */
#include "application/update/ClientBasNiveauSvcMaj.h"

#include <unistd.h>

#include <filesystem>

#include "application/information/InfosVersionExecutable.h"
#include "application/information/LancementADistance.h"
#include "application/information/LigneDeCommande.h"
#include "application/services/TimeoutInterlocuteur.h"
#include "application/update/I_NotifClientSvcMaj.h"
#include "application/update/I_ServiceClientSvcMaj.h"
#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "communication/interlocutors/ConnecteurServiceCommunication.h"
#include "communication/interlocutors/InterlocuteurServiceCommunication.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/system/DroitsUtilisateurs.h"
#include "foundation/system/ServicesApplication.h"
#include "foundation/texts/Horloges.h"
#include "platform/io/NamedPipes.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/loop/Application.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"

// Accepts a pipe peer that runs as user 0 or belongs to the product's group. The group is looked
// up only for other users, and a failed lookup refuses the peer, so the initial 0 in groupe is
// never compared.
bool PairServiceMajAutorise(const TypeIdentitePairTube& APair) {
  if (APair.Utilisateur == 0) return true;
  uint32_t groupe = 0;
  return IdGroupeProduit(groupe) && APair.Groupe == groupe;
}

// ---------------------------------------------------------------------------
// The fan-out to the client's subscribers: each is told in turn; one that
// fails does not keep the others from hearing.

class TFanOutAbonnesClientSvcMaj : public TAvecInterfaces<TObjetInterfacable, IAbonneClientSvcMaj> {
  NV_CLASSE(TFanOutAbonnesClientSvcMaj, TObjetInterfacable);

 public:
  TFanOutAbonnesClientSvcMaj() : TAvecInterfaces(true) {}
  // A subscriber already present is ignored, so each is told once per event and a single Enlever
  // is enough to remove it. The list holds a counted reference, which keeps the subscriber alive
  // until then.
  void Ajouter(IAbonneClientSvcMaj* AAbonne) {
    for (const auto& a : FAbonnes)
      if (a.get() == AAbonne) return;
    FAbonnes.emplace_back(AAbonne);
  }
  void Enlever(IAbonneClientSvcMaj* AAbonne) {
    for (auto it = FAbonnes.begin(); it != FAbonnes.end(); ++it)
      if (it->get() == AAbonne) {
        FAbonnes.erase(it);
        return;
      }
  }
  void SurArretPourMaj() override {
    Pour([](IAbonneClientSvcMaj* a) { a->SurArretPourMaj(); });
  }
  void SurMajProgrammee(TypeProduitNorvane AProduit, TypeGenreApplicationNorvane AGenreApp,
                        const TypeVersion& AVersion, int32_t ANbSecondesAvantMaj,
                        TypeNatureDelaiAvantMaj ANatureDelai) override {
    Pour([&](IAbonneClientSvcMaj* a) {
      a->SurMajProgrammee(AProduit, AGenreApp, AVersion, ANbSecondesAvantMaj, ANatureDelai);
    });
  }
  void SurMajAnnulee() override {
    Pour([](IAbonneClientSvcMaj* a) { a->SurMajAnnulee(); });
  }

 private:
  template <class F>
  void Pour(F AAppel) {
    // The round runs over a copy because a subscriber may add or remove subscribers from inside
    // its own call, which would invalidate iterators on FAbonnes. The copy also keeps its entries
    // alive: one removed during the round is still told this time, and one added waits for the
    // next event.
    const std::vector<RefPtr<IAbonneClientSvcMaj>> copie = FAbonnes;
    for (const auto& a : copie) {
      try {
        AAppel(a.get());
      } catch (...) {
        // One subscriber's failure stays its own.
      }
    }
  }

  std::vector<RefPtr<IAbonneClientSvcMaj>> FAbonnes;
};

namespace {


// The update service's kind codes, in the order of TypeGenreApplicationNorvane.
const char16_t* const kCodesComposantSvcMaj[] = {
    u"monoposte",    u"client",          u"serveur",        u"relais",   u"net", u"controleur",
    u"serviceweb",   u"adminserveur",    u"adminrelais",    u"adminnet", u"admincontroleur",
    u"adminserviceweb", u"tarnel",       u"",               u"surveillant", u"admindata", u"data"};
// Indexed by the numeric value of the distribution country, so the order must follow that
// enumeration.
const char16_t* const kCodesPaysSvcMaj[] = {u"FR", u"IT", u"BE", u"CH", u"NL", u"DE", u"GB", u"MA", u"CA", u"US"};
// Indexed by platform and also walked in full to build the product identifiers. RemplirInfoMaj
// tests the index against the literal 3, which must change along with the number of entries.
const char16_t* const kSuffixesPlateformeSvcMaj[] = {u"", u"_win64", u"_osx64"};

// Both local services build their proxy from this description, so a change to the options here
// applies to the two interfaces alike.
template <class I>
RefPtr<IInfoServiceInvocable> DescriptionServiceClientSvcMaj() {
  RefPtr<TInfoServiceInvocableAuto> info = TInfoServiceInvocableAuto::Create(*TInterfaceDistante<I>::TypeInterface());
  // The options every call of the update service carries.
  for (int32_t i = 0; i < info->GetNombreMethodes(); ++i) info->GetMethode(i)->AutorisationsSpeciales = 256;
  return RefPtr<IInfoServiceInvocable>(info.get());
}

// The services the update service calls; they reach the client through a
// plain reference that the client clears when it goes.
class TNotifClientSvcMaj : public TAvecInterfaces<TServiceInvocable, INotifClientSvcMaj> {
 public:
  TNotifClientSvcMaj(TListeProxiesServicesInvocables* AListe, TClientBasNiveauSvcMaj* AClient)
      : TAvecInterfaces(AListe), FClient(AClient) {}
  // Notifications expect no answer, so once the client has detached they are silently dropped.
  void PretAServir() override {
    if (FClient) FClient->TraiterPretAServir();
  }
  // The version travels as bytes and is rebuilt here, so the client's own methods handle only
  // TypeVersion.
  void NouvelleVersionDisponible(const TBytes& AVersion) override {
    if (FClient) FClient->SurNouvelleVersionDisponible(TypeVersion::DepuisOctets(AVersion));
  }
  void ProgressionTelechargement(int32_t ATelecharge, int32_t ATailleTotale) override {
    if (FClient) FClient->SurProgressionTelechargement(ATelecharge, ATailleTotale);
  }
  void Detacher() { FClient = nullptr; }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceClientSvcMaj<INotifClientSvcMaj>(), 64, true));
  }

 private:
  TClientBasNiveauSvcMaj* FClient;
};

// Questions from the update service that need an answer. Unlike the notifications they cannot be
// dropped quietly, so after Detacher each one raises EAbort through Client().
class TServiceClientSvcMaj : public TAvecInterfaces<TServiceInvocable, IServiceClientSvcMaj> {
 public:
  TServiceClientSvcMaj(TListeProxiesServicesInvocables* AListe, TClientBasNiveauSvcMaj* AClient)
      : TAvecInterfaces(AListe), FClient(AClient) {}
  TypeInfoMajSvcMaj GetInfoMaj() override { return Client()->TraiterGetInfoMaj(); }
  bool ArretPossiblePourMaj(String& ARaisonRefus) override { return Client()->TraiterArretPossiblePourMaj(ARaisonRefus); }
  void ArretPourMaj(bool& ARelancer) override { Client()->TraiterArretPourMaj(ARelancer); }
  void Detacher() { FClient = nullptr; }

 protected:
  void DefinirProxies() override {
    AjouterProxy(
        TProxyGeneriqueServiceInvocable::Create(DescriptionServiceClientSvcMaj<IServiceClientSvcMaj>(), 64, false));
  }

 private:
  // The single access to FClient for the three questions. A new question should go through it too,
  // so that it never dereferences the null left by Detacher.
  TClientBasNiveauSvcMaj* Client() const {
    if (!FClient) throw EAbort(SConnexionServiceMajNonEtablie);
    return FClient;
  }
  TClientBasNiveauSvcMaj* FClient;
};

// The client's subscriber of its interlocutor: proxies taken at connection,
// dropped at disconnection.
class TAbonneSvcMaj : public TAbonneInterlocuteurSansEffet {
 public:
  explicit TAbonneSvcMaj(TClientBasNiveauSvcMaj* AClient) : FClient(AClient) {}
  // A connection reported without an interlocutor is ignored, as there would be no proxy list to
  // read.
  void SurConnexion(RefPtr<IInterlocuteur> AInterlocuteur) override {
    if (FClient && AInterlocuteur) FClient->PrendreProxies(AInterlocuteur.get());
  }
  void SurDeconnexion(RefPtr<IInterlocuteur>) override {
    if (FClient) FClient->OublierProxies();
  }
  void Detacher() { FClient = nullptr; }

 private:
  TClientBasNiveauSvcMaj* FClient;
};

class TAbonneChangementConfigHttpClientSvcMaj
    : public TAvecInterfaces<TObjetInterfacable, IAbonneChangementConfigHttpSvcMaj> {
 public:
  explicit TAbonneChangementConfigHttpClientSvcMaj(TClientBasNiveauSvcMaj* AClient)
      : TAvecInterfaces(true), FClient(AClient) {}
  void SurChangementConfig() override {
    // The source of these events may keep this object longer than the client lives, so the pointer
    // is tested on each event.
    if (FClient) FClient->SurChangementConfigHttp();
  }
  void Detacher() { FClient = nullptr; }

 private:
  TClientBasNiveauSvcMaj* FClient;
};

// The end of a connection wait: the application terminating, the client
// ready, the deadline passed, or the interlocutor's disconnection or error.
class TConditionAttenteSvcMajPretAServir : public TAvecInterfaces<TAbonneInterlocuteurSansEffet, IConditionFinDAttente> {
 public:
  // The client is held by a plain pointer. That is enough because AttendreConnexionServiceMaj, a
  // method of that same client, creates the condition and unsubscribes it before returning.
  TConditionAttenteSvcMajPretAServir(IClientBasNiveauSvcMaj* AClient, int64_t AEcheance)
      : FClient(AClient), FEcheance(AEcheance) {}
  bool EstRemplie(bool ATerminaison, bool) override {
    // The result is latched: once true it stays true, even if the client stops being ready between
    // two evaluations. The wait therefore cannot resume after having been declared over.
    if (!FFinie)
      FFinie = ATerminaison || FInterrompue || FClient->GetPret() || TickCountMs() >= FEcheance ||
               (Application() && Application()->Terminated());
    return FFinie;
  }
  // The event only raises a flag. The wait ends when the condition is next evaluated, with no need
  // to sit out the rest of the delay.
  void SurDeconnexion(RefPtr<IInterlocuteur>) override { FInterrompue = true; }
  void SurErreur(RefPtr<IInterlocuteur>, const String&) override { FInterrompue = true; }

 private:
  IClientBasNiveauSvcMaj* FClient;
  int64_t FEcheance;
  bool FInterrompue = false;
  bool FFinie = false;
};

// Starts the communication thread again, every 30 s, when none runs.
class TServiceReconnexionServeurSvcMaj : public TServiceNorvaneNonReentrant {
 public:
  // The first attempt comes one full period after creation, since Demarrer starts the thread
  // itself right after adding this service.
  explicit TServiceReconnexionServeurSvcMaj(RefPtr<IConnecteurServiceCommunication> AConnecteur)
      : FConnecteur(std::move(AConnecteur)), FEcheance(TickCountMs() + kPeriodeReconnexionServiceMaj) {}
  bool Executer() override {
    const int64_t maintenant = TickCountMs();
    if (maintenant >= FEcheance) {
      // The next deadline is set before the attempt, so a failure also waits a whole period. It
      // counts from the current time and not from the old deadline: with a period of 30 s, a run
      // due at 30 s but executed at 95 s is followed by one at 125 s, without catching up on those
      // missed.
      FEcheance = maintenant + kPeriodeReconnexionServiceMaj;
      try {
        FConnecteur->DemarrerThread();
      } catch (...) {
        // Tried again at the next period.
      }
    }
    return true;
  }

 private:
  RefPtr<IConnecteurServiceCommunication> FConnecteur;
  int64_t FEcheance;
};

// Joins the process parameters with one space between neighbours and none at either end.
String LigneDeCommandeProcessus() {
  String ligne;
  for (int32_t i = 0; i < NombreParametresProcessus(); ++i) {
    if (i) ligne += u' ';
    ligne += ParametreProcessus(i);
  }
  return ligne;
}

// Keeps everything up to and including the last separator of either kind: "/opt/app/prog" gives
// "/opt/app/". A bare "prog" gives an empty string, which LireParametresACreation treats as a
// folder that cannot be written to.
String DossierAvecSeparateur(const String& AFichier) {
  const size_t fin = AFichier.find_last_of(u"/\\");
  return fin == String::npos ? String() : AFichier.substr(0, fin + 1);
}

}  // namespace

// ---------------------------------------------------------------------------

TClientBasNiveauSvcMaj::TClientBasNiveauSvcMaj(RefPtr<IInformationApplication> AInformationApplication,
                                               RefPtr<IAttente> AAttente,
                                               RefPtr<IPersistanceParametresApplicatifPartages> APersistance,
                                               RefPtr<ISourceChangementConfigHttpSvcMaj> ASessionsHttp,
                                               const TypeParamClientSvcMaj& AParamDefaut,
                                               RefPtr<IGestionAttenteMaxInterlocuteur> ATimeouts,
                                               RefPtr<IInfoServiceNTSvcMaj> AInfoServiceNT, bool ADemarrer,
                                               const TypeVersion& AVersionReinitialisation,
                                               TypeOptionsClientSvcMaj AOptions)
    : TAvecInterfaces(true),
      FInformationApplication(std::move(AInformationApplication)),
      FAttente(std::move(AAttente)),
      FPersistance(std::move(APersistance)),
      FSessionsHttp(std::move(ASessionsHttp)),
      FOptions(std::move(AOptions)) {
  // 2. Settings.
  LireParametresACreation(AParamDefaut, AVersionReinitialisation);
  // 3. Identity of this process.
  FIdProcessus = static_cast<uint32_t>(::getpid());
  // Kept for the day the service asks for a stop: TraiterArretPourMaj requests a relaunch only
  // when this parameter was absent.
  FModeMaj = TLigneDeCommande::ParametrePresent(u"maj");
  // 4. What the update service is told.
  RemplirInfoMaj(AInfoServiceNT.get());
  // 5. The connection: envelope version 3, functions 0, proxies in the V1 form.
  RefPtr<TFabriqueInvocateursInterlocuteurs> fabrique =
      New<TFabriqueInvocateursInterlocuteurs>(32, FAttente, std::move(ATimeouts));
  // Kept under its concrete type as well as being handed to the connector, because
  // DerniereErreurPair reads the last peer error from it.
  FPointDAttache =
      New<TPointDAttacheClientTubeNommeVerifie>(FOptions.Tube, FOptions.PolitiquePair, PIPE_READMODE_MESSAGE);
  RefPtr<TConnecteurServiceCommunication> connecteur = New<TConnecteurServiceCommunication>(
      RefPtr<IPointDAttacheCanauxCommunication>(FPointDAttache.get()), FAttente,
      RefPtr<IFabriqueInvocateursInterlocuteurs>(fabrique.get()), VersionEnveloppeCanalAncienne);
  FConnecteur = RefPtr<IConnecteurServiceCommunication>(connecteur.get());
  RefPtr<TInterlocuteurServiceCommunication> interlocuteur = New<TInterlocuteurServiceCommunication>(
      0, FConnecteur, nullptr, false, GUID{}, ClasseFormat<TFSSerialisationGeneriqueV1>());
  FInterlocuteur = RefPtr<IInterlocuteur>(static_cast<IInterlocuteur*>(interlocuteur.get()));
  // 6. Its subscriber.
  RefPtr<TAbonneSvcMaj> abonne = New<TAbonneSvcMaj>(this);
  // Stored as a bare IInterface obtained through IAbonneInterlocuteur. The destructor has to undo
  // the casts in the reverse order to get back to TAbonneSvcMaj.
  FAbonneInterlocuteur = RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(abonne.get()));
  FInterlocuteur->GetAbonnes()->Abonner(FAbonneInterlocuteur, false);
  // 7. The services the update service calls.
  TListeProxiesServicesInvocables* liste = FInterlocuteur->GetListeProxies();
  // Both services join the interlocutor's proxy list before the connection can start, so they are
  // in place when the service first calls. FServicesLocaux keeps them reachable for the
  // destructor, which must detach them.
  FServicesLocaux.push_back(New<TNotifClientSvcMaj>(liste, this)->InterfaceDeBase());
  FServicesLocaux.push_back(New<TServiceClientSvcMaj>(liste, this)->InterfaceDeBase());
  // 8. The HTTP configuration's changes.
  if (FSessionsHttp) {
    FAbonneConfigHttp = New<TAbonneChangementConfigHttpClientSvcMaj>(this);
    FSessionsHttp->AjouterAbonne(FAbonneConfigHttp.get());
  }
  // 9. Subscribers and the notifier.
  FAbonnes = New<TFanOutAbonnesClientSvcMaj>();
  // The notifier speaks to the fan-out and not to individual subscribers, so those added after
  // construction hear of planned updates too. It must exist before Demarrer, since a notification
  // received during the wait leads to Replanifier, which uses it.
  FNotificateur = std::make_unique<TNotificateurMajProgrammee>(
      RefPtr<IAbonneClientSvcMaj>(static_cast<IAbonneClientSvcMaj*>(FAbonnes.get())), FOptions.Horloge);
  // 10.
  if (ADemarrer) Demarrer();
}

TClientBasNiveauSvcMaj::~TClientBasNiveauSvcMaj() {
  // The notifier goes first, so that no planned update is announced while the rest is being taken
  // down.
  FNotificateur.reset();
  if (FSessionsHttp && FAbonneConfigHttp) {
    try {
      FSessionsHttp->EnleverAbonne(FAbonneConfigHttp.get());
    } catch (...) {
      // The subscriber no longer reaches this client anyway.
    }
  }
  // Done even if EnleverAbonne threw: the source may still hold the subscriber, which then finds a
  // null pointer and does nothing.
  if (FAbonneConfigHttp) static_cast<TAbonneChangementConfigHttpClientSvcMaj*>(FAbonneConfigHttp.get())->Detacher();
  if (FServiceReconnexion) {
    // Switched off and then removed, so that no periodic attempt starts the communication thread
    // again during shutdown.
    FServiceReconnexion->SetActif(false);
    TServicesApplication::Enlever(FServiceReconnexion.get());
  }
  for (const RefPtr<IInterface>& service : FServicesLocaux) {
    // The list mixes the two kinds of service behind IInterface, so the dynamic casts sort them. A
    // third local service holding the client would need its own line here.
    if (auto* notif = dynamic_cast<TNotifClientSvcMaj*>(service.get())) notif->Detacher();
    if (auto* questions = dynamic_cast<TServiceClientSvcMaj*>(service.get())) questions->Detacher();
  }
  if (FAbonneInterlocuteur)
    static_cast<TAbonneSvcMaj*>(static_cast<IAbonneInterlocuteur*>(FAbonneInterlocuteur.get()))->Detacher();
  // The proxies are released explicitly because the subscriber that normally drops them at
  // disconnection has just been detached.
  FServiceSvcMaj = nullptr;
  FServiceSvcMajMajeure = nullptr;
  if (FInterlocuteur) {
    try {
      // Everything that could call back has been detached by now, so events caused by the closing
      // no longer reach the client. The whole sequence sits in one try because an exception
      // leaving a destructor would end the process.
      FInterlocuteur->Activer(false);
      FInterlocuteur->GetAbonnes()->Desabonner(FAbonneInterlocuteur);
      FInterlocuteur->Connecter(false);
      FInterlocuteur->GetListeProxies()->Vider();
    } catch (...) {
      // Shutting down: what fails here has nobody left to tell.
    }
  }
}

void TClientBasNiveauSvcMaj::LireParametresACreation(const TypeParamClientSvcMaj& AParamDefaut,
                                                     const TypeVersion& AVersionReinitialisation) {
  // The defaults are in place before anything is read. Without persistence they are the final
  // settings, and the remote disk rule below is not applied.
  FParam = AParamDefaut;
  if (!FPersistance) return;
  // A stored version older than the reset version discards the saved settings: with 3.1 stored and
  // 4.0 requested the file is not read, while with 4.0 stored it is. An empty reset version never
  // forces this, but settings that fail to deserialise take the same path.
  const bool reinitialiser =
      !AVersionReinitialisation.EstVide() && FPersistance->GetVersion() < AVersionReinitialisation;
  if (!reinitialiser && FParam.DeserialiserDepuisXml(FPersistance->GetNodeRoot())) return;
  // Reset: a program first started from a remote disk whose folder this user
  // may not write in cannot update itself.
  if (TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant()) {
    const String dossier = DossierAvecSeparateur(TSingletonLancementADistance::ExeOriginalDistant());
    // The folder tested is that of the original remote program, not that of the running copy. An
    // unknown folder counts as not writable.
    if (dossier.empty() || ::access(ToUtf8(dossier).c_str(), W_OK) != 0) {
      FParam.OptionsMaj.Exclude(osmMajAutomatique);
      FParam.MajDemarrage = false;
    }
  }
  EcrireParametres();
}

// Without persistence this does nothing, and changes last only as long as the client.
void TClientBasNiveauSvcMaj::EcrireParametres() {
  if (!FPersistance) return;
  FParam.SerialiserDansXml(FPersistance->GetNodeRoot());
  FPersistance->EcrireFichier();
}

// Called once, from the constructor, for what stays fixed during the life of the process. The
// options and the hour follow the settings and are recomputed by RafraichirInfoMaj.
void TClientBasNiveauSvcMaj::RemplirInfoMaj(IInfoServiceNTSvcMaj* AInfoServiceNT) {
  IInformationApplication* info = FInformationApplication.get();
  FInfoMaj.IdProcessus = FIdProcessus;
  const String code = info->GetCodeProduit();
  const auto plateforme = static_cast<size_t>(info->GetPlateforme());
  // A product code "abc" on platform 1 becomes "abc_win64". A platform beyond the table leaves the
  // code without suffix.
  FInfoMaj.NomProduit = code + (plateforme < 3 ? kSuffixesPlateformeSvcMaj[plateforme] : u"");
  const auto genre = static_cast<size_t>(info->GetGenreApplication());
  // A kind beyond the table gives an empty code, as does index 13, whose entry is empty. The
  // country below follows the same bounds rule.
  FInfoMaj.NomComposant = genre < std::size(kCodesComposantSvcMaj) ? kCodesComposantSvcMaj[genre] : u"";
  const auto pays = static_cast<size_t>(info->GetPaysDistribution());
  FInfoMaj.PaysDistrib = pays < std::size(kCodesPaysSvcMaj) ? kCodesPaysSvcMaj[pays] : u"";
  FInfoMaj.NomCommercial = info->LibelleApplication(4, TypeOptionsLibelleApplication{olaAvecGenre});
  if (TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant()) {
    // After a start from a remote disk the running file may be only a copy, so the service is
    // given the original program and its original command line. InstallerVersion later derives the
    // folder to check from this name.
    FInfoMaj.NomExecutable = TSingletonLancementADistance::ExeOriginalDistant();
    FInfoMaj.LigneDeCommande = TSingletonLancementADistance::LigneDeCommandeOriginale();
  } else {
    FInfoMaj.NomExecutable = NomFichierExecutable();
    FInfoMaj.LigneDeCommande = LigneDeCommandeProcessus();
  }
  std::error_code erreur;
  // The overload taking an error code does not throw when the current folder cannot be read; it
  // returns an empty path, and construction goes on.
  FInfoMaj.CheminDemarrage = FromUtf8(std::filesystem::current_path(erreur).string());
  FInfoMaj.NomServiceNT = AInfoServiceNT ? AInfoServiceNT->GetNomServiceNT() : String();
  FInfoMaj.Version = info->GetVersion().EnOctets();
  RafraichirInfoMaj();
  FIdsProduit.clear();
  // For a code "abc" the list is "abc", "abc_win64", "abc_osx64". The major-version query sends
  // all of them, along with the single identifier of the package platform set below.
  for (const char16_t* suffixe : kSuffixesPlateformeSvcMaj) FIdsProduit.push_back(code + suffixe);
  FIdProduitPaquets = code + kSuffixesPlateformeSvcMaj[static_cast<size_t>(PlateformePaquets())];
}

// Without the automatic option the service sees no options and hour 0, whatever the settings
// contain. FParam itself is left alone, so the user's choices return when the option is switched
// back on.
void TClientBasNiveauSvcMaj::RafraichirInfoMaj() {
  const bool automatique = FParam.OptionsMaj.Contains(osmMajAutomatique);
  FInfoMaj.OptionsMaj = automatique ? FParam.OptionsMaj : TypeOptionsSvcMaj{};
  FInfoMaj.HeureMaj = automatique ? FParam.HeureMaj : 0;
}

// Readiness and the proxy are separate states: PrendreProxies sets the proxy without setting
// FPret, and TraiterArretPourMaj clears FPret while the proxy remains. Calls to the service need
// both.
void TClientBasNiveauSvcMaj::VerifierConnecte() const {
  if (!FPret || !FServiceSvcMaj) throw EAbort(SConnexionServiceMajNonEtablie);
}

// The major-version interface is optional on the service side. Call this after VerifierConnecte,
// so that a missing connection is not reported as an obsolete service.
void TClientBasNiveauSvcMaj::VerifierServiceMajeur() const {
  if (!FServiceSvcMajMajeure) throw EAbort(SServiceMajObsolete);
}

String TClientBasNiveauSvcMaj::DerniereErreurPair() const { return FPointDAttache->DerniereErreur(); }

void TClientBasNiveauSvcMaj::SetParam(const TypeParamClientSvcMaj& AParam) {
  FParam = AParam;
  EcrireParametres();
  // The comparison is on what the service sees, not on the raw settings. With automatic updates
  // off, moving the hour from 2 to 3 leaves 0 on both sides, so the settings are saved but the
  // service is not called and nothing is replanned.
  const TypeOptionsSvcMaj options = FInfoMaj.OptionsMaj;
  const int32_t heure = FInfoMaj.HeureMaj;
  RafraichirInfoMaj();
  if (options == FInfoMaj.OptionsMaj && heure == FInfoMaj.HeureMaj) return;
  // When not connected the change is not lost: the service gets the refreshed values when it asks
  // through TraiterGetInfoMaj.
  if (FPret && FServiceSvcMaj) FServiceSvcMaj->ChangerOptionsMaj(FIdProcessus, FInfoMaj.OptionsMaj, FInfoMaj.HeureMaj);
  Replanifier();
}

void TClientBasNiveauSvcMaj::SetMeilleureVersion(const TypeVersion& AVersion) {
  if (AVersion == FMeilleureVersion) return;
  FMeilleureVersion = AVersion;
  // Availability belongs to one precise version, so it has to be established again for the new
  // one. Setting the same version twice returns earlier and keeps it.
  FMeilleureVersionDisponible = false;
}

void TClientBasNiveauSvcMaj::SetNotificationMajProgrammee(bool AActive) {
  FNotificationMajProgrammee = AActive;
  Replanifier();
}

// Recomputes the plan from the current state, so it can be called after any change. An update is
// planned only if notification is on, the best version is available, and both the automatic and
// fixed-hour options are set; otherwise any earlier plan is cancelled.
void TClientBasNiveauSvcMaj::Replanifier() {
  const bool disponible = FMeilleureVersionDisponible;
  if (FNotificationMajProgrammee && disponible && FParam.OptionsMaj.Contains(osmMajAutomatique) &&
      FParam.OptionsMaj.Contains(osmMajHeureFixe)) {
    FNotificateur->SetProchaineMaj(FInformationApplication->GetProduit(),
                                   FInformationApplication->GetGenreApplication(), FMeilleureVersion, FParam.HeureMaj);
  } else {
    FNotificateur->AnnulerMaj();
  }
}

void TClientBasNiveauSvcMaj::SurNouvelleVersionDisponible(const TypeVersion& AVersion) {
  // With 5.2 as best version, an announcement of 5.2 marks it available, and 5.3 replaces it only
  // if the latest-version option is set. An older version, or a newer one without that option,
  // changes neither field.
  const int32_t comparaison = AVersion.Comparer(FMeilleureVersion);
  if (comparaison == 0) {
    FMeilleureVersionDisponible = true;
  } else if (comparaison > 0 && FParam.OptionsMaj.Contains(osmDerniereVersion)) {
    FMeilleureVersion = AVersion;
    FMeilleureVersionDisponible = true;
  }
  Replanifier();
}

// This answer accepts every stop and empties the refusal reason, so no text left by the caller is
// taken for one.
bool TClientBasNiveauSvcMaj::ArretPossible(bool, String& ARaisonRefus) {
  ARaisonRefus.clear();
  return true;
}

TypeInfoMajSvcMaj TClientBasNiveauSvcMaj::TraiterGetInfoMaj() {
  RafraichirInfoMaj();
  return FInfoMaj;
}

bool TClientBasNiveauSvcMaj::TraiterArretPossiblePourMaj(String& ARaisonRefus) {
  const bool possible = ArretPossible(true, ARaisonRefus);
  // A refused stop also withdraws the planned update, so that subscribers are not left counting
  // down to it.
  if (!possible) FNotificateur->AnnulerMaj();
  return possible;
}

void TClientBasNiveauSvcMaj::TraiterArretPourMaj(bool& ARelancer) {
  // A process started with the "maj" parameter asks not to be relaunched; others ask to be.
  ARelancer = !FModeMaj;
  // Readiness falls first, so a subscriber that calls the service from its stop notification gets
  // EAbort from VerifierConnecte. Termination is also requested before the subscribers are told.
  FPret = false;
  FArretPourMajDemande = true;
  if (TApplication* application = Application()) application->Terminate();
  FAbonnes->SurArretPourMaj();
}

void TClientBasNiveauSvcMaj::PrendreProxies(IInterlocuteur* AImage) {
  // The proxies have to be prepared before the list is searched for them.
  AImage->PreparerProxies(nullptr);
  TListeProxiesServicesInvocables* liste = AImage->GetListeProxies();
  // Held in a local until the end: if this lookup throws, neither service field has been touched.
  RefPtr<IServiceSvcMaj> service = liste->GetService<IServiceSvcMaj>();
  RefPtr<IInterface> majeure;
  // Its absence is a normal case and leaves null, which also clears the proxy of an earlier
  // connection. VerifierServiceMajeur turns that null into an error only when a major-version call
  // is made.
  FServiceSvcMajMajeure = liste->TryGetServiceDeGuid(IServiceSvcMajMajeure::IID, majeure)
                              ? RefPtr<IServiceSvcMajMajeure>(static_cast<IServiceSvcMajMajeure*>(majeure.get()))
                              : nullptr;
  FServiceSvcMaj = std::move(service);
}

void TClientBasNiveauSvcMaj::OublierProxies() {
  FPret = false;
  FServiceSvcMaj = nullptr;
  FServiceSvcMajMajeure = nullptr;
}

void TClientBasNiveauSvcMaj::SurChangementConfigHttp() {
  // With no connection the event is dropped without error, since a configuration change may come
  // at any time.
  if (FPret && FServiceSvcMaj) FServiceSvcMaj->ValiderParametresWinhttp();
}

TypeVersion TClientBasNiveauSvcMaj::ChercherDerniereVersionEx(bool AForcerInterrogation) {
  VerifierConnecte();
  TBytes octets;
  FServiceSvcMaj->ChercherDerniereVersionEx(FIdProcessus, AForcerInterrogation, octets);
  return TypeVersion::DepuisOctets(octets);
}

bool TClientBasNiveauSvcMaj::VersionDisponible(const TypeVersion& AVersion) {
  VerifierConnecte();
  const bool disponible = FServiceSvcMaj->VersionDisponible(FIdProcessus, AVersion.EnOctets());
  // An answer about the best version also refreshes the flag that Replanifier reads. Answers about
  // other versions are only returned.
  if (AVersion == FMeilleureVersion) FMeilleureVersionDisponible = disponible;
  return disponible;
}

void TClientBasNiveauSvcMaj::TelechargerVersion(const TypeVersion& AVersion) {
  VerifierConnecte();
  FServiceSvcMaj->TelechargerVersion(FIdProcessus, AVersion.EnOctets());
}

int32_t TClientBasNiveauSvcMaj::NombreAutresClientsDeMemeExecutable() {
  VerifierConnecte();
  return FServiceSvcMaj->NombreAutresClientsDeMemeExecutable(FIdProcessus);
}

void TClientBasNiveauSvcMaj::InstallerVersion(const TypeVersion& AVersion) {
  VerifierConnecte();
  const String dossier = DossierAvecSeparateur(FInfoMaj.NomExecutable);
  // The right to write is asked of the service and not tested in this process. A refusal stops
  // here with the folder named in the message, before any installation is requested.
  if (!FServiceSvcMaj->DroitDEcrireDans(dossier)) throw Exception(Format(LoadResString(SServiceMajEcritureImpossible), {dossier}));
  FServiceSvcMaj->InstallerVersion(FIdProcessus, AVersion.EnOctets());
}

bool TClientBasNiveauSvcMaj::ServiceTelechargementAccessible() {
  VerifierConnecte();
  return FServiceSvcMaj->ServiceTelechargementAccessible();
}

bool TClientBasNiveauSvcMaj::DroitDEcrireDans(const String& ACheminUnc) {
  VerifierConnecte();
  return FServiceSvcMaj->DroitDEcrireDans(ACheminUnc);
}

String TClientBasNiveauSvcMaj::GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) {
  VerifierConnecte();
  return FServiceSvcMaj->GetJournal(ACategories, AIndiceJournal);
}

bool TClientBasNiveauSvcMaj::InstallerVersionAEchoue(const TypeVersion& AVersion, int32_t AIntervalle) {
  VerifierConnecte();
  return FServiceSvcMaj->InstallerVersionAEchoue(FIdProcessus, AVersion.EnOctets(), AIntervalle);
}

String TClientBasNiveauSvcMaj::LaVersionEstInstallee(const TypeVersion& AVersion) {
  VerifierConnecte();
  VerifierServiceMajeur();
  return FServiceSvcMajMajeure->LaVersionEstInstallee(FIdsProduit, FIdProduitPaquets, FInfoMaj.NomComposant,
                                                       FInfoMaj.PaysDistrib, AVersion);
}

String TClientBasNiveauSvcMaj::InstallerVersionMajeure(const TypeVersion& AVersion) {
  VerifierConnecte();
  VerifierServiceMajeur();
  // The label is built for the version to install, not for the one now running.
  const String libelle =
      FInformationApplication->LibelleApplicationVersion(AVersion, 4, TypeOptionsLibelleApplication{olaAvecGenre});
  return FServiceSvcMajMajeure->InstallerVersionMajeure(FIdProcessus, FIdProduitPaquets, libelle, AVersion);
}

void TClientBasNiveauSvcMaj::Demarrer() {
  // The reconnection service is created once, so a second call only waits again. It is added
  // before the wait, so attempts continue even if that wait expires or throws.
  if (!FServiceReconnexion) {
    FServiceReconnexion = New<TServiceReconnexionServeurSvcMaj>(FConnecteur);
    TServicesApplication::Ajouter(FServiceReconnexion, dsiIdle, psiIndifferent, true);
  }
  AttendreConnexionServiceMaj();
}

// Returns normally when the delay runs out or the connection fails, so a caller must check
// readiness afterwards. If the client is already ready it returns without touching the thread.
void TClientBasNiveauSvcMaj::AttendreConnexionServiceMaj() {
  if (FPret) return;
  RefPtr<TConditionAttenteSvcMajPretAServir> condition =
      New<TConditionAttenteSvcMajPretAServir>(this, TickCountMs() + kDelaiAttenteServiceMaj);
  RefPtr<IInterface> abonne(static_cast<IAbonneInterlocuteur*>(condition.get()));
  // Subscribed before the thread starts, so that an immediate disconnection or error is seen and
  // shortens the wait.
  FInterlocuteur->GetAbonnes()->Abonner(abonne, false);
  try {
    FConnecteur->DemarrerThread();
    FAttente->Attendre(static_cast<IConditionFinDAttente*>(condition.get()), kDelaiAttenteServiceMaj);
  } catch (...) {
    // The condition must leave the subscriber list on this path as well: it holds a plain pointer
    // to the client and has no use once the wait is over.
    FInterlocuteur->GetAbonnes()->Desabonner(abonne);
    throw;
  }
  FInterlocuteur->GetAbonnes()->Desabonner(abonne);
}

bool TClientBasNiveauSvcMaj::MajProgrammee(TypeProduitNorvane& AProduit, TypeGenreApplicationNorvane& AGenreApp,
                                           TypeVersion& AVersion, int32_t& ANbSecondesAvantMaj,
                                           TypeNatureDelaiAvantMaj& ANatureDelai) {
  return FNotificateur->MajProgrammee(AProduit, AGenreApp, AVersion, ANbSecondesAvantMaj, ANatureDelai);
}

void TClientBasNiveauSvcMaj::AjouterAbonne(IAbonneClientSvcMaj* AAbonne) { FAbonnes->Ajouter(AAbonne); }
void TClientBasNiveauSvcMaj::EnleverAbonne(IAbonneClientSvcMaj* AAbonne) { FAbonnes->Enlever(AAbonne); }

// ---------------------------------------------------------------------------

TClientBasNiveauSvcMajNonGraphique::TClientBasNiveauSvcMajNonGraphique(
    RefPtr<IInformationApplication> AInformationApplication, RefPtr<IAttente> AAttente,
    RefPtr<IPersistanceParametresApplicatifPartages> APersistance,
    RefPtr<ISourceChangementConfigHttpSvcMaj> ASessionsHttp, const TypeParamClientSvcMaj& AParamDefaut,
    RefPtr<IInfoServiceNTSvcMaj> AInfoServiceNT, bool ADemarrer, const TypeVersion& AVersionReinitialisation,
    TypeOptionsClientSvcMaj AOptions)
    : TClientBasNiveauSvcMaj(std::move(AInformationApplication), std::move(AAttente), std::move(APersistance),
                             std::move(ASessionsHttp), AParamDefaut,
                             RefPtr<IGestionAttenteMaxInterlocuteur>(New<TTimeoutInterlocuteur>().get()),
                             std::move(AInfoServiceNT), ADemarrer, AVersionReinitialisation, std::move(AOptions)) {}
