// What the tests of the user base `norvane-demo` serves share: the program
// started on a settings root of the test's own, a console's entity connected
// over its pipe and logged in, and the console's copy of the base with the
// services it calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "application/update/RecensementMiseAJour.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/GestionChiffrementAsymSecretChiffrementSymetriqueClient.h"
#include "communication/remote/InvocateurMultiple.h"
#include "database/InitialisationDatabase.h"
#include "database/journalling/GestionNotificationsCommandesModifications.h"
#include "demonstration/userbase/BaseUtilisateursDemonstration.h"
#include "foundation/texts/Flux.h"
#include "platform/core/Guid.h"
#include "tests/administration/CopieBaseServie.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "userbase/management/ImplInstanciateurBaseUTITSClient.h"
#include "userbase/persistence/ImplInstanciateurBaseUTIClient.h"
#include "userbase/persistence/NetBaseUTI.h"
#include "userbase/services/I_ServiceAffectationUtilisateur.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/login/I_ServiceGestionDoubleAuthentification.h"
#include "userbase/services/I_ServiceGroupeUtilisateurs.h"
#include "userbase/services/I_ServiceRecupBaseUtilisateurs.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

namespace essai_demo {

namespace fs = std::filesystem;

using nvtest::TEntitePossedee;
using nvtest::TServeurEssaiAdministration;

class TServiceWebDemo : public TGestionServeurAdministreServiceWebTS {
 public:
  using TGestionServeurAdministreServiceWebTS::TGestionServeurAdministreServiceWebTS;

 protected:
  uint32_t EtatServiceWindows() override { return 0; }
};

// The console's copy of the base, with the services it calls.
struct TCopieBase : nvtest::TCopieBaseServie {
  using TCopieBaseServie::TCopieBaseServie;
  template <class I>
  RefPtr<I> Service() {
    return Pair->GetListeProxies()->GetService<I>();
  }
  TypeUtilisateur Article(uint32_t ANumero) const {
    TypeUtilisateur u{};
    Base()->Utilisateurs()->TryGetArticle(ANumero, u);
    return u;
  }
};

class BaseServieDemonstrationTest : public nvtest::TAdministrationEssai {
 protected:
  void SetUp() override {
    TAdministrationEssai::SetUp();
    RecenserDatabase();
    // The server's update client, as the console knows it.
    RecenserMiseAJour();
    // The program keeps its state under the settings root: a folder of this test, inherited.
    Racine = nvtest::FreshFolder("racine-demo");
    ::setenv("NORVANE_ROOT", Racine.c_str(), 1);
  }
  std::unique_ptr<TServeurEssaiAdministration> Demarrer(std::vector<std::string> AArguments = {}) {
    AArguments.insert(AArguments.begin(), {"--sans-annonce", "--port-udp", "0"});
    auto serveur = std::make_unique<TServeurEssaiAdministration>(AArguments);
    return serveur;
  }
  TEntitePossedee<TServiceWebDemo> Entite(const String& ATube) {
    return TEntitePossedee<TServiceWebDemo>(NewObject<TServiceWebDemo>(
        RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheTubeNomme>(ATube)), u"",
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()),
        nvtest::InformationConsoleEssai(CreerInformationApplicationConsole()->GetVersion()), nullptr,
        RefPtr<IAttente>(Attente.get()), nullptr));
  }
  // Connected and logged in as that user.
  void Connecter(TEntitePossedee<TServiceWebDemo>& AEntite, const String& ALogin) {
    ASSERT_TRUE(Attendre([&] { return AEntite->EstConnecte(); })) << ToUtf8(AEntite->DerniereErreur());
    Ecrans->Saisies = {{ALogin, u"demonstration"}};
    ASSERT_TRUE(AEntite->Deverrouiller());
  }
  // The program started (with AArguments) and a console's entity logged in to it as ALogin; the
  // entity goes before the program. Called under ASSERT_NO_FATAL_FAILURE.
  struct TDemoConnectee {
    std::unique_ptr<TServeurEssaiAdministration> Serveur;
    TEntitePossedee<TServiceWebDemo> Entite;
  };
  void DemarrerConnecte(TDemoConnectee& ADemo, const String& ALogin, std::vector<std::string> AArguments = {}) {
    ADemo.Serveur = Demarrer(std::move(AArguments));
    ASSERT_TRUE(ADemo.Serveur->Pret()) << ADemo.Serveur->LigneAnnonce();
    ADemo.Entite = Entite(ADemo.Serveur->Tube());
    Connecter(ADemo.Entite, ALogin);
  }
  // The name of the publication the copy knows by that identifier ("" when none).
  static String NomPublicationDe(TCopieBase& ACopie, const String& AGuid) {
    TypeServeurSecondaire p{};
    const uint32_t numero = ACopie.Base()->ServeursSecondaires()->NumeroDeGUID(AGuid);
    return numero && ACopie.Base()->ServeursSecondaires()->TryGetArticle(numero, p) ? p.NomPublie : String();
  }
  fs::path Racine;
  String Guid;
};

template <class TTable>
inline std::vector<uint32_t> Numeros(TTable* ATable) {
  std::vector<uint32_t> numeros;
  for (uint32_t n : ATable->Numeros()) numeros.push_back(n);
  return numeros;
}

inline String Message(const std::function<void()>& AAppel) {
  try {
    AAppel();
  } catch (const std::exception& e) {
    return FromUtf8(e.what());
  }
  return u"(aucune erreur)";
}

}  // namespace essai_demo
