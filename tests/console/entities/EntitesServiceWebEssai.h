// What the tests of the web service's screens share: a web-service entity
// over the test server's pipe (its Windows service in the state the test
// gives), its user-base loader registered as at start-up, the messages of
// the console noted, and a console that is not elevated.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "administration/publication/GestionASPublicationServiceWeb.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "console/elevation/AdministrationWindows.h"
#include "database/InitialisationDatabase.h"
#include "platform/forms/Forms.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "tests/console/ConsoleEssai.h"
#include "userscreens/InitialisationUserscreens.h"

namespace essai_entites {

class TServiceWebEcransEssai : public TGestionServeurAdministreServiceWebTS {
 public:
  using TGestionServeurAdministreServiceWebTS::TGestionServeurAdministreServiceWebTS;
  uint32_t EtatService = 0;  // 0 not installed, 1 stopped, 4 running

 protected:
  uint32_t EtatServiceWindows() override { return EtatService; }
};

inline bool ConsoleNonAdministrateur() { return false; }

// The test server that also gives the console its user base, in which it is
// the web-service publication "SRV1 - SW" of the data server "SRV1".
inline const std::vector<std::string> kServeurAvecPublication = {"--controleur", "--port-tcp", "0", "--genre-tcp",
                                                                 "controleur", "--publication-dans-base"};

class TEcransServiceWebEssai : public nvtest::TAdministrationEssai {
 protected:
  void SetUp() override {
    TAdministrationEssai::SetUp();
    RecenserDatabase();
    InitialiserUserscreens();
    TypeElevationAdministrationWindows e;
    e.EstAdministrateur = &ConsoleNonAdministrateur;
    DefinirElevationAdministrationWindows(e);
    Hote = std::make_unique<forms::TForm>(nullptr);
    Hote->SetPosition(forms::poDesigned);
    Hote->SetBounds(100, 100, 900, 600);
  }
  void TearDown() override {
    Hote.reset();
    DefinirElevationAdministrationWindows({});
    FinaliserUserscreens();
    TAdministrationEssai::TearDown();
  }
  // `AIdentifiant`: the server's GUID, as the set of servers gives it.
  nvtest::TEntitePossedee<TServiceWebEcransEssai> Entite(const String& ATube, const String& AIdentifiant = u"") {
    return nvtest::TEntitePossedee<TServiceWebEcransEssai>(NewObject<TServiceWebEcransEssai>(
        RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheTubeNomme>(ATube)), AIdentifiant,
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr,
        RefPtr<IAttente>(Attente.get()), nullptr));
  }
  RefPtr<IServiceControleServeurEssai> Controle(TGestionServeurAdministreServiceWebTS* AEntite) {
    return AEntite->GetService<IServiceControleServeurEssai>();
  }
  // Connected, logged in as the server's administrator, its information read.
  void Connecter(TGestionServeurAdministreServiceWebTS* AEntite) {
    ASSERT_TRUE(Attendre([&] { return AEntite->EstConnecte(); })) << ToUtf8(AEntite->DerniereErreur());
    Ecrans->Saisies = {{u"admin", u"admin"}};
    ASSERT_TRUE(AEntite->Deverrouiller());
    auto* publication = AEntite->GetObjet<TGestionASPublicationServiceWeb>();
    ASSERT_NE(publication, nullptr);
    ASSERT_TRUE(Attendre([&] { return publication->InfosValides(); }));
  }
  // The publication state the test server is put in, as the entity reads it.
  uint8_t Etat(TGestionServeurAdministreServiceWebTS* AEntite, bool AConnecte, bool ABase) {
    Controle(AEntite)->DefinirEtatConnexion(AConnecte, false, false, ABase);
    AEntite->ServiceActualisation()->Actualiser(true);
    return AEntite->GetEtatPublication();
  }

  essai_console::MessagesConsole Messages;
  std::unique_ptr<forms::TForm> Hote;
};

}  // namespace essai_entites
