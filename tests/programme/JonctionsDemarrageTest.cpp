// The console started as the program file starts it (its application
// object from the entry point's factory, over the whole program's start-up,
// offscreen, in the test's settings root): once its main loop runs, every
// interface its own sources ask of the extension dictionary is published, and
// every process-wide join they read is set. The lists come from the sources
// (tools/jonctions_produit.py at build time); the entries the console may
// lack are in tests/programme/JonctionsFacultatives.txt, each with its reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "application/objects/MessageSimple.h"
#include "application/services/ApresPremierAffichage.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/objects/JonctionsProcessus.h"
#include "platform/forms/Forms.h"
#include "programme/ApplicationAdminServeur.h"
#include "programme/InitialisationProgramme.h"
#include "programme/PointEntree.h"
#include "tests/programme/JonctionsProduit.h"
#include "tests/programme/MessagesRecueillisEssai.h"
#include "tests/support/TestSupport.h"

namespace {

// Name: reason, from the one list of the entries the console may lack.
std::map<std::string, std::string> Facultatives() {
  std::map<std::string, std::string> entrees;
  std::ifstream f(std::string(NV_SOURCE_DIR) + "/tests/programme/JonctionsFacultatives.txt");
  std::string ligne;
  while (std::getline(f, ligne)) {
    if (ligne.empty() || ligne[0] == '#') continue;
    const auto espace = ligne.find(' ');
    entrees[ligne.substr(0, espace)] = espace == std::string::npos ? std::string() : ligne.substr(espace + 1);
  }
  return entrees;
}

std::string Nom(const std::string& ASource) {
  // The declarations' file names are absolute; the report shows them from the tree.
  const std::string racine = std::string(NV_SOURCE_DIR) + "/";
  return ASource.rfind(racine, 0) == 0 ? ASource.substr(racine.size()) : ASource;
}

}  // namespace

TEST(JonctionsDemarrage, LaConsoleDemarreeCommeParMainPublieTouteExtensionDemandeeEtPoseToutesSesJonctions) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::map<std::string, std::string> facultatives = Facultatives();
  ASSERT_FALSE(facultatives.empty()) << "the list of optional entries was not read";
  // The sources were all read.
  EXPECT_TRUE(DemandesIlliblesDuProduit().empty()) << ::testing::PrintToString(DemandesIlliblesDuProduit());
  ASSERT_GT(ExtensionsDemandeesParLeProduit().size(), 20u);

  std::vector<std::string> absentes, nonPosees, perdues, nonDeclares, inconnues;
  bool controle = false;
  {
    // As ExecuterProgramme, with a look at the registry once the loop runs.
    const char* const argv[] = {"/opt/norvane/norvane-console"};
    RefPtr<nvtest::TMessagesRecueillis> messages = nvtest::TMessagesRecueillis::Installer();
    auto boucle = std::make_unique<forms::TApplication>();
    InitialiserProgramme(1, argv);
    std::unique_ptr<TApplicationNorvane> application = InstanceApplicationAdminServiceWebTS();
    ASSERT_TRUE(dynamic_cast<TApplicationAdminServiceWebTS*>(application.get()));
    OuvrirAttentePremierAffichage();
    // Looked at once the main loop runs (a start-up step that runs the queue
    // earlier puts it back).
    std::function<void()> regarder = [&] {
      if (!boucle->Running()) {
        boucle->Queue(regarder);
        return;
      }
      controle = true;
      TDictionnaireExtensions* extensions = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
      for (const TypeExtensionDemandee& e : ExtensionsDemandeesParLeProduit()) {
        if (facultatives.contains(e.Nom)) continue;
        if (!e.IidConnu) inconnues.push_back(e.Nom);
        else if (!extensions->Connait(e.Iid)) absentes.push_back(std::string(e.Nom) + " (" + e.Ou + ")");
      }
      std::set<std::string> vues;
      for (const TypeJonctionProcessus& j : JonctionsProcessus()) {
        vues.insert(j.Nom);
        if (!facultatives.contains(j.Nom) && !j.EstPose()) nonPosees.push_back(j.Nom + " (" + Nom(j.Source) + ")");
      }
      // A declaration the program lacks: its unit was not linked, nothing proves it set.
      for (const TypeJonctionLue& j : JonctionsDeclareesParLeProduit())
        if (!vues.contains(j.Nom)) perdues.push_back(std::string(j.Nom) + " (" + j.Ou + ")");
      boucle->Terminate();
    };
    boucle->Queue(regarder);
    application->Execute();
    TerminerAttentePremierAffichage();
    EXPECT_EQ(dynamic_cast<TApplicationAdminServeur*>(application.get())->CodeSortie(), 0)
        << (messages->Messages.empty() ? "" : ToUtf8(messages->Messages[0]));
    application.reset();
    TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
    FinaliserProgramme();
  }
  for (const TypeJonctionLue& p : PointeursNonDeclaresDuProduit())
    nonDeclares.push_back(std::string(p.Nom) + " (" + p.Ou + ")");

  ASSERT_TRUE(controle) << "the console's main loop never ran";
  EXPECT_TRUE(absentes.empty()) << "asked by the console, published by nothing at start-up:\n  "
                                << ::testing::PrintToString(absentes);
  EXPECT_TRUE(nonPosees.empty()) << "read by the console, set by nothing at start-up:\n  "
                                 << ::testing::PrintToString(nonPosees);
  EXPECT_TRUE(perdues.empty()) << ::testing::PrintToString(perdues);
  EXPECT_TRUE(inconnues.empty()) << "interfaces whose declaration was not found: " << ::testing::PrintToString(inconnues);
  EXPECT_TRUE(nonDeclares.empty())
      << "process-wide pointers shaped like joins, declared neither NV_JONCTION_PROCESSUS nor NV_PAS_UNE_JONCTION:\n  "
      << ::testing::PrintToString(nonDeclares);
  // Every optional entry still names something the sources have.
  std::set<std::string> connus;
  for (const TypeExtensionDemandee& e : ExtensionsDemandeesParLeProduit()) connus.insert(e.Nom);
  for (const TypeJonctionLue& j : JonctionsDeclareesParLeProduit()) connus.insert(j.Nom);
  for (const auto& [nom, raison] : facultatives) {
    EXPECT_TRUE(connus.contains(nom)) << nom << ": listed as optional, asked for by nothing";
    EXPECT_FALSE(raison.empty()) << nom << ": an optional entry without its reason";
  }
}
