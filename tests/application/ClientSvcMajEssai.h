// What the update client's suites share: the registrations, a wait that runs
// the idle services, this program's identity, a settings file and a client
// on the update service's pipe, a subscriber that notes what it hears.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "application/InitialisationApplication.h"
#include "application/information/ImplInformationApplication.h"
#include "application/information/LigneDeCommande.h"
#include "application/services/TimeoutInterlocuteur.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "application/update/ClientBasNiveauSvcMaj.h"
#include "communication/InitialisationCommunication.h"
#include "serialisation/Serialisation.h"
#include "tests/application/ServiceMajEssai.h"
#include "tests/communication/AttenteServicesEssai.h"
#include "tests/support/TestSupport.h"

namespace nvtest {

// Every time, not once per process: a test before may have finalised the
// early singletons, the class registry among them; registering again is
// harmless.
inline void RecenserClientSvcMajEssai() {
  RecenserSerialisation();
  RecenserCommunication();
  RecenserApplication();
}

class TAbonneClientSvcMajEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneClientSvcMaj> {
 public:
  TAbonneClientSvcMajEssai() : TAvecInterfaces(true) {}
  void SurArretPourMaj() override { Notes.push_back("arret"); }
  void SurMajProgrammee(TypeProduitNorvane, TypeGenreApplicationNorvane, const TypeVersion&, int32_t,
                        TypeNatureDelaiAvantMaj) override {
    Notes.push_back("programmee");
  }
  void SurMajAnnulee() override { Notes.push_back("annulee"); }
  std::vector<std::string> Notes;
};

// A source of HTTP configuration changes the test triggers.
class TSourceConfigHttpEssai : public TAvecInterfaces<TObjetInterfacable, ISourceChangementConfigHttpSvcMaj> {
 public:
  TSourceConfigHttpEssai() : TAvecInterfaces(true) {}
  void AjouterAbonne(IAbonneChangementConfigHttpSvcMaj* AAbonne) override { Abonnes.emplace_back(AAbonne); }
  void EnleverAbonne(IAbonneChangementConfigHttpSvcMaj* AAbonne) override {
    std::erase_if(Abonnes, [&](const auto& a) { return a.get() == AAbonne; });
  }
  void Changer() {
    for (const auto& a : std::vector<RefPtr<IAbonneChangementConfigHttpSvcMaj>>(Abonnes)) a->SurChangementConfig();
  }
  std::vector<RefPtr<IAbonneChangementConfigHttpSvcMaj>> Abonnes;
};

// One update client of a console at `AVersion`, its settings in a file of
// its own.
struct TClientSvcMajEssai {
  RefPtr<TAttenteServicesEssai> Attente{new TAttenteServicesEssai};
  RefPtr<TInformationApplication> Information;
  RefPtr<TPersistanceParametresApplicatif> Persistance;
  RefPtr<TSourceConfigHttpEssai> ConfigHttp = New<TSourceConfigHttpEssai>();
  RefPtr<TAbonneClientSvcMajEssai> Abonne = New<TAbonneClientSvcMajEssai>();
  RefPtr<TClientBasNiveauSvcMaj> Client;
  std::filesystem::path Fichier;

  explicit TClientSvcMajEssai(const TypeVersion& AVersion = TypeVersion::Create({2, 1, 0, 2}),
                              const std::string& ADossier = "maj") {
    RecenserClientSvcMajEssai();
    Information = New<TInformationApplication>(u"EDT", PNV_TS, GANV_AdminServiceWeb, AVersion, win64, FRANCE, sedAucune);
    Fichier = FreshFolder(ADossier) / "config.xcfg";
    Persistance = New<TPersistanceParametresApplicatif>(FromUtf8(Fichier.string()), AVersion.EnChaine());
  }
  ~TClientSvcMajEssai() {
    if (Client) Client->EnleverAbonne(Abonne.get());
  }

  static TypeParamClientSvcMaj ParamDefaut() {
    TypeParamClientSvcMaj p;
    p.OptionsMaj.Include(osmMajAutomatique);
    p.MajDemarrage = true;
    return p;
  }

  TClientBasNiveauSvcMaj* Creer(const TypeParamClientSvcMaj& AParam = ParamDefaut(),
                                const TypeVersion& AVersionReinitialisation = TypeVersion(),
                                TypeOptionsClientSvcMaj AOptions = TypeOptionsClientSvcMaj()) {
    Client = New<TClientBasNiveauSvcMaj>(
        RefPtr<IInformationApplication>(Information.get()), RefPtr<IAttente>(Attente.get()),
        RefPtr<IPersistanceParametresApplicatifPartages>(Persistance.get()),
        RefPtr<ISourceChangementConfigHttpSvcMaj>(ConfigHttp.get()), AParam,
        RefPtr<IGestionAttenteMaxInterlocuteur>(New<TTimeoutInterlocuteur>(10000).get()), nullptr, false,
        AVersionReinitialisation, std::move(AOptions));
    Client->AjouterAbonne(Abonne.get());
    return Client.get();
  }

  bool AttendrePret(int64_t ADelaiMax = 60000) {
    return AttendreServices(Attente.get(), [&] { return Client->GetPret(); }, ADelaiMax);
  }
};

}  // namespace nvtest
