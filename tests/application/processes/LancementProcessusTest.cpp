// Starting and waiting for real programs (this test program in a child mode),
// with and without the main thread's wait service; the file manager; the
// closing of sibling programs (copies of this program).
#include <gtest/gtest.h>

#include <stdlib.h>

#include "application/information/LancementADistance.h"
#include "application/information/LigneDeCommande.h"
#include "application/objects/ApplicationFermetureApplicationSoeurs.h"
#include "application/processes/FermetureApplicationsSoeurs.h"
#include "application/processes/LancementProcessus.h"
#include "application/services/AttenteApplicationVcl.h"
#include "communication/channels/GestionMessagesWindowsInterProcessus.h"
#include "communication/channels/MessagesInterProcessus.h"
#include "foundation/objects/ObjHandle.h"
#include "platform/core/Format.h"
#include "tests/application/BoucleEssai.h"
#include "tests/application/ProcessusEssai.h"

NV_MODE_ENFANT(LancementSortir) { return std::stoi(arguments.at(0)); }

NV_MODE_ENFANT(LancementDormir) {
  std::this_thread::sleep_for(std::chrono::seconds(std::stoi(arguments.at(0))));
  return 0;
}

NV_MODE_ENFANT(LancementArguments) {
  std::ofstream sortie(arguments.at(0));
  for (size_t i = 1; i < arguments.size(); ++i) sortie << "[" << arguments[i] << "]";
  return 0;
}

// A sibling that stops when asked (its listener ready once the file says so);
// "sourde" ignores the request.
NV_MODE_ENFANT(LancementSoeur) {
  TEcouteurMessagesInterProcessus ecouteur;
  const uint32_t arret = EnregistrerMessageInterProcessus(CurrentProcessImageName(), OIP_ArretDemande);
  std::ofstream(arguments.at(0)) << "pret";
  const bool sourde = arguments.size() > 1 && arguments[1] == "sourde";
  TypeMessageInterProcessus message;
  for (int i = 0; i < 600; ++i)
    if (ecouteur.Attendre(message, 100) && message.Message == arret && !sourde) return 0;
  return 9;
}

// The sibling-closing mode; its exit code, then the run's code in the file.
NV_MODE_ENFANT(LancementFermetureSoeurs) {
  std::vector<const char*> argv{"programme"};
  for (size_t i = 1; i < arguments.size(); ++i) argv.push_back(arguments[i].c_str());
  DefinirParametresProcessus(static_cast<int>(argv.size()), argv.data());
  // Its siblings here all stop when asked: the wait ends at their exit, the
  // minute only bounds a slow one's (300 ms ran out under AddressSanitizer,
  // and the sibling was terminated).
  TApplicationFermetureApplicationSoeurs application(60000);
  application.Execute();
  std::ofstream(arguments.at(0)) << application.CodeSortie();
  return application.CodeSortie();
}

namespace {

const std::string& Programme() {
  static const std::string chemin = nvtest::CheminProgrammeEssai();
  return chemin;
}

// A PATH whose first folder holds a stand-in of xdg-open that writes its
// arguments to a file.
class OuvreurEssai {
 public:
  OuvreurEssai() {
    const auto dossier = nvtest::FreshFolder("ouvreur");
    journal_ = dossier / "journal";
    std::ofstream script(dossier / "xdg-open");
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\" >> '" << journal_.string() << "'; done\n";
    script.close();
    std::filesystem::permissions(dossier / "xdg-open", std::filesystem::perms::owner_all);
    ancien_ = getenv("PATH");
    setenv("PATH", (dossier.string() + ":" + ancien_).c_str(), 1);
  }
  ~OuvreurEssai() { setenv("PATH", ancien_.c_str(), 1); }
  std::string Journal() const { return essai::AttendreFichier(journal_); }

 private:
  std::filesystem::path journal_;
  std::string ancien_;
};

}  // namespace

TEST(LancementProcessus, UnProgrammePlusLongQueLeDelaiEstTermineAvecLeCodeDuDelai) {
  uint32_t code = 0;
  EXPECT_FALSE(LancerProcessusArgumentsEtAttendre(FromUtf8(Programme()), essai::ArgumentsEnfant("LancementDormir", {"30"}),
                                                  u"", u"open", SW_HIDE, true, nullptr, code, nullptr, 500));
  EXPECT_EQ(code, 1460u);
}

TEST(LancementProcessus, LeCodeDeSortieDuProgrammeEstRendu) {
  uint32_t code = 0;
  EXPECT_TRUE(LancerProcessusArgumentsEtAttendre(FromUtf8(Programme()), essai::ArgumentsEnfant("LancementSortir", {"3"}),
                                                 u"", u"", SW_SHOWNORMAL, true, nullptr, code, nullptr, 20000));
  EXPECT_EQ(code, 3u);
}

TEST(LancementProcessus, UnLancementImpossibleDonneSonMessageOuFaux) {
  uint32_t code = 0;
  EXPECT_EQ(nvtest::MessageLeve([&] {
              LancerProcessusEtAttendre(u"/nulle/part/programme", u"", u"", u"open", false, SW_SHOW, true, nullptr,
                                        code);
            }),
            Format(u"Impossible de lancer %0:s (%1:d - %2:s).", u"/nulle/part/programme", 2,
                   SysErrorMessage(ERROR_FILE_NOT_FOUND)));
  EXPECT_FALSE(LancerProcessus(u"/nulle/part/programme", u"", u"", u"open", false, SW_SHOW, false, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // An unknown verb on a document.
  const auto document = nvtest::FreshFolder("document") / "lettre.txt";
  std::ofstream(document) << "x";
  EXPECT_FALSE(LancerProcessus(FromUtf8(document.string()), u"", u"", u"danser", false, SW_SHOW, false, nullptr,
                               nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
}

TEST(LancementProcessus, UnParametreAvecBlancsArriveEnUnSeulArgument) {
  const auto fichier = nvtest::FreshFolder("parametres") / "args";
  uint32_t code = 1;
  // One by one, as relaunching gives them.
  std::vector<String> arguments = essai::ArgumentsEnfant("LancementArguments", {fichier.string()});
  arguments.push_back(u"C:\\Mes Documents\\base.nv");
  arguments.push_back(u"-Serveur");
  ASSERT_TRUE(LancerProcessusArgumentsEtAttendre(FromUtf8(Programme()), arguments, u"", u"open", SW_SHOW, true,
                                                 nullptr, code, nullptr, 20000));
  EXPECT_EQ(essai::LireFichier(fichier), "[C:\\Mes Documents\\base.nv][-Serveur]");
  // As a text: quotes group.
  std::filesystem::remove(fichier);
  const String parametres = u"--nv-enfant=LancementArguments \"" + FromUtf8(fichier.string()) + u"\" \"a b\" c";
  ASSERT_TRUE(LancerProcessusEtAttendre(FromUtf8(Programme()), parametres, u"", u"open", true, SW_SHOW, true, nullptr,
                                        code, nullptr, 20000));
  EXPECT_EQ(essai::LireFichier(fichier), "[a b][c]");
}

TEST(LancementProcessus, LAttenteParLeServiceDuThreadPrincipalGardeLaBoucleVivante) {
  essai::Boucle boucle;
  RefPtr<IAttente> attente(new TAttenteApplicationVcl);
  uint32_t code = 0;
  EXPECT_TRUE(LancerProcessusArgumentsEtAttendre(FromUtf8(Programme()), essai::ArgumentsEnfant("LancementSortir", {"3"}),
                                                 u"", u"open", SW_SHOW, true, nullptr, code, attente.get(), 20000));
  EXPECT_EQ(code, 3u);
  EXPECT_FALSE(LancerProcessusArgumentsEtAttendre(FromUtf8(Programme()),
                                                  essai::ArgumentsEnfant("LancementDormir", {"30"}), u"", u"open",
                                                  SW_SHOW, true, nullptr, code, attente.get(), 300));
  EXPECT_EQ(code, 1460u);
}

TEST(LancementProcessus, LaFinDeLApplicationPendantLAttenteTermineLeProgrammeEtAbandonne) {
  essai::Boucle boucle;
  RefPtr<IAttente> attente(new TAttenteApplicationVcl);
  RefPtr<IHandle> processus = New<TObjHandle>(INVALID_HANDLE_VALUE);
  ASSERT_TRUE(LancerProcessusArguments(FromUtf8(Programme()), essai::ArgumentsEnfant("LancementDormir", {"30"}), u"",
                                       u"open", SW_SHOW, true, nullptr, processus.get()));
  auto condition = New<TConditionAttenteFinProcessus>(processus.get(), 0);
  boucle.app.Terminate();
  attente->Attendre(condition.get(), 1000);
  const uint64_t resultat = condition->GetResultat();
  EXPECT_EQ((resultat >> 40) & 0xFF, 1u);  // aborted
  EXPECT_EQ((resultat >> 32) & 0xFF, 0u);
  EXPECT_EQ(essai::AttendreFin(processus->GetHandle()), 0u);  // terminated with 0
}

TEST(LancementProcessus, LExplorateurOuvreLeDossierDuFichierOuLeDossierLuiMeme) {
  OuvreurEssai ouvreur;
  const auto dossier = nvtest::FreshFolder("a voir");
  std::ofstream(dossier / "f.txt") << "x";
  AfficherDansExplorateur(FromUtf8((dossier / "f.txt").string()));
  EXPECT_EQ(ouvreur.Journal(), "[" + dossier.string() + "/]");
}

// A desktop without xdg-open: the folder is there, nothing opens it; said
// in words with what to install, not as a missing file nor by a code.
TEST(LancementProcessus, SansOuvreurDuBureauLeDossierPresentEstDitAvecLePaquetAInstaller) {
  const auto vide = nvtest::FreshFolder("chemin sans ouvreur");
  const auto dossier = nvtest::FreshFolder("dossier present");
  const std::string ancien = getenv("PATH");
  setenv("PATH", vide.string().c_str(), 1);
  String message;
  try {
    AfficherDansExplorateur(FromUtf8(dossier.string() + "/"));
  } catch (const Exception& e) {
    message = e.Message();
  }
  setenv("PATH", ancien.c_str(), 1);
  EXPECT_EQ(message, u"Impossible d'ouvrir " + FromUtf8(dossier.string()) +
                         u"/ : aucun programme du bureau n'ouvre les liens et les fichiers sur ce poste (la commande "
                         u"« xdg-open » est introuvable). Installez le paquet « xdg-utils » (sudo apt install "
                         u"xdg-utils), puis recommencez.");
  EXPECT_EQ(message.find(u"1155"), String::npos) << ToUtf8(message);
}

TEST(LancementProcessus, UnDossierFiniParUnSeparateurSOuvreLuiMeme) {
  OuvreurEssai ouvreur;
  const auto dossier = nvtest::FreshFolder("dossier seul");
  AfficherDansExplorateur(FromUtf8(dossier.string() + "/"));
  EXPECT_EQ(ouvreur.Journal(), "[" + dossier.string() + "/]");
}

// A web or mail address given to the launcher (the site pages of the
// assistance, the answers of the maker's site) goes to the program's one link
// opener, as the shell opens it on Windows: not looked for as a file ("2 - Le
// fichier spécifié est introuvable"). A link the opener refuses is refused in
// its words and reaches no handler.
TEST(LancementProcessus, UneAdresseWebVaALOuvreurDeLiens) {
  const String adresse = u"https://www.norvane.fr/redirect.php?produit=NV&page=AssistanceAideEnLigne&lg=fr";
  for (const String& lien : {adresse, String(u"mailto:assistance@norvane.fr")}) {
    OuvreurEssai ouvreur;
    EXPECT_TRUE(LancerProcessus(lien, u"", u"", u"open", false, SW_SHOWNORMAL, true, nullptr, nullptr));
    EXPECT_EQ(ouvreur.Journal(), "[" + ToUtf8(lien) + "]");
  }
  OuvreurEssai ouvreur;
  EXPECT_EQ(nvtest::MessageLeve([] {
              LancerProcessus(u"javascript:alert(1)", u"", u"", u"open", false, SW_SHOWNORMAL, true, nullptr, nullptr);
            }),
            u"Le lien \"javascript:alert(1)\" n'a pas été ouvert : seuls les liens web (http, https) et les adresses "
            u"de messagerie (mailto) peuvent être ouverts.");
  EXPECT_FALSE(LancerProcessus(u"javascript:alert(1)", u"", u"", u"open", false, SW_SHOWNORMAL, false, nullptr,
                               nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
  // Nothing reached the handler: a last link that does shows up alone.
  EXPECT_TRUE(LancerProcessus(u"https://exemple.fr", u"", u"", u"open", false, SW_SHOWNORMAL, true, nullptr, nullptr));
  EXPECT_EQ(ouvreur.Journal(), "[https://exemple.fr]");
}

TEST(FermetureApplicationsSoeurs, LesSoeursSontCompteesDemandeesPuisTerminees) {
  const auto copie = essai::CopieProgrammeEssai("soeur");
  const auto dossier = copie.parent_path();
  HANDLE docile = CreateProcess(essai::DepartEnfant("LancementSoeur", {(dossier / "a").string()}, copie.string()));
  HANDLE sourde =
      CreateProcess(essai::DepartEnfant("LancementSoeur", {(dossier / "b").string(), "sourde"}, copie.string()));
  ASSERT_TRUE(docile && sourde);
  ASSERT_EQ(essai::AttendreFichier(dossier / "a"), "pret");
  ASSERT_EQ(essai::AttendreFichier(dossier / "b"), "pret");

  // Only counted: both keep running. The path compares without regard to case.
  String chemin = FromUtf8(copie.string());
  EXPECT_EQ(FermerApplicationsSoeurs(UpperCase(chemin), true), 2u);
  EXPECT_EQ(WaitForSingleObject(docile, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(sourde, 0), WAIT_TIMEOUT);

  // Asked to stop: the one that listens stops, the other is terminated.
  EXPECT_EQ(FermerApplicationsSoeurs(chemin, false, 500), 2u);
  EXPECT_EQ(essai::AttendreFin(docile), 0u);
  EXPECT_EQ(essai::AttendreFin(sourde), 1460u);
  EXPECT_EQ(FermerApplicationsSoeurs(chemin, true), 0u);
  CloseHandle(docile);
  CloseHandle(sourde);
}

TEST(FermetureApplicationsSoeurs, LeModeDeFermetureRendDeuxSiUneSoeurTourneEnRechercheSeule) {
  const auto copie = essai::CopieProgrammeEssai("fermeture");
  const auto dossier = copie.parent_path();
  HANDLE soeur = CreateProcess(essai::DepartEnfant("LancementSoeur", {(dossier / "s").string()}, copie.string()));
  ASSERT_EQ(essai::AttendreFichier(dossier / "s"), "pret");

  HANDLE mode = CreateProcess(essai::DepartEnfant(
      "LancementFermetureSoeurs", {(dossier / "r1").string(), "-RechercherUniquement"}, copie.string()));
  EXPECT_EQ(essai::AttendreFin(mode), 2u);
  EXPECT_EQ(WaitForSingleObject(soeur, 0), WAIT_TIMEOUT);
  CloseHandle(mode);

  mode = CreateProcess(essai::DepartEnfant("LancementFermetureSoeurs", {(dossier / "r2").string()}, copie.string()));
  EXPECT_EQ(essai::AttendreFin(mode), 1u);
  EXPECT_EQ(essai::AttendreFin(soeur), 0u);  // it stopped when asked
  CloseHandle(mode);

  mode = CreateProcess(essai::DepartEnfant(
      "LancementFermetureSoeurs", {(dossier / "r3").string(), "-RechercherUniquement"}, copie.string()));
  EXPECT_EQ(essai::AttendreFin(mode), 1u);
  CloseHandle(mode);
  CloseHandle(soeur);
}

TEST(LancementProcessus, LaRelanceDuProgrammeOriginalGardeChaqueParametreEntier) {
  const auto fichier = nvtest::FreshFolder("relance") / "args";
  const std::string programme = Programme();
  const std::string chemin = fichier.string();
  const char* argv[] = {"/tmp/copie/console", "--nv-enfant=LancementArguments", chemin.c_str(),
                        "C:\\Mes Documents\\base.nv", "-CopieLocale", "-ExeOriginal", programme.c_str()};
  DefinirParametresProcessus(7, argv);
  TSingletonLancementADistance::Finaliser();
  EXPECT_EQ(TSingletonLancementADistance::ParametresOriginaux(),
            (std::vector<String>{u"--nv-enfant=LancementArguments", FromUtf8(chemin), u"C:\\Mes Documents\\base.nv"}));
  RelancerProgrammeOriginal();
  EXPECT_EQ(essai::AttendreFichier(fichier), "[C:\\Mes Documents\\base.nv]");
  const char* seul[] = {"programme"};
  DefinirParametresProcessus(1, seul);
  TSingletonLancementADistance::Finaliser();
}
