// The controller client's list of publications against `norvane-demo` over
// its real pipe: a console logs in as an administrator of the demonstration
// school, reads the user base as the console's loading does, and the list is
// filled from that copy with the server's own publication service. Renaming
// (the input form driven by keys), creating from the data-server row and
// deleting are read back from the server by a fresh copy; the server's
// refusals (a name already taken, a teacher without rights) are shown in the
// system's words and change nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "application/update/RecensementMiseAJour.h"
#include "application/objects/MessageSimple.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/GestionChiffrementAsymSecretChiffrementSymetriqueClient.h"
#include "communication/remote/InvocateurMultiple.h"
#include "console/entities/ContenuListePlanningsClients.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/input/SaisirTexte.h"
#include "database/InitialisationDatabase.h"
#include "database/journalling/GestionNotificationsCommandesModifications.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/texts/Flux.h"
#include "grid/core/NorvaneListe.h"
#include "selection/list/ListeSelec.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/CopieBaseServie.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"
#include "tests/support/TestSupport.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "userbase/management/ImplInstanciateurBaseUTITSClient.h"
#include "userbase/persistence/NetBaseUTI.h"
#include "userbase/services/I_ServiceRecupBaseUtilisateurs.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

#ifndef NV_NORVANE_DEMO
#define NV_NORVANE_DEMO "norvane-demo"
#endif

namespace fs = std::filesystem;

namespace {

// `norvane-demo` as a child on a pipe named after this process; killed and
// reaped when the object goes, and ended with this process.
struct TDemoEnfantPlannings : nvtest::TServeurEssaiAdministration {
  TDemoEnfantPlannings() : TServeurEssaiAdministration({"--sans-annonce", "--port-udp", "0"}, NV_NORVANE_DEMO) {}
  const std::string& Ligne() const { return LigneAnnonce(); }
};

class TServiceWebPlanningsDemo : public TGestionServeurAdministreServiceWebTS {
 public:
  using TGestionServeurAdministreServiceWebTS::TGestionServeurAdministreServiceWebTS;

 protected:
  uint32_t EtatServiceWindows() override { return 0; }
};

// The console's copy of the served base, with what these tests read of it.
struct TCopieBasePlannings : nvtest::TCopieBaseServie {
  using TCopieBaseServie::TCopieBaseServie;
  IInterlocuteur* Service() const { return Pair.get(); }
  RefPtr<IServiceServeurSecondaire> Publications() {
    return Pair->GetListeProxies()->GetService<IServiceServeurSecondaire>();
  }
  // The publication of that name, 0 when there is none.
  uint32_t Publication(const String& ANom) const {
    for (uint32_t n : Base()->ServeursSecondaires()->Numeros()) {
      TypeServeurSecondaire p{};
      if (Base()->ServeursSecondaires()->TryGetArticle(n, p) && p.NomPublie == ANom) return n;
    }
    return 0;
  }
  TypeServeurSecondaire Article(uint32_t ANumero) const {
    TypeServeurSecondaire p{};
    Base()->ServeursSecondaires()->TryGetArticle(ANumero, p);
    return p;
  }

};

struct MessagePlanningsDemo {
  String Texte, Titre;
};

class TMessagesPlanningsDemo : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
 public:
  TMessagesPlanningsDemo() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& m, const String& t, uint8_t, uint16_t, forms::TControl*, bool, bool,
                        uint8_t, uint8_t) override {
    Messages.push_back({m, t});
    return kReponseOui;
  }
  int32_t MessageAvecDelai(const String& m, const String& t, int32_t, uint8_t, uint16_t, bool, uint8_t,
                           uint8_t) override {
    Messages.push_back({m, t});
    return kReponseOui;
  }
  int32_t GetNumero() override { return 78; }
  std::vector<MessagePlanningsDemo> Messages;
};

class ListePlanningsDemonstration : public nvtest::TAdministrationEssai {
 protected:
  void SetUp() override {
    TAdministrationEssai::SetUp();
    RecenserDatabase();
    // The server's update client, as the console knows it.
    RecenserMiseAJour();
    // The program keeps its state under the settings root: a folder of this test, inherited.
    Racine = nvtest::FreshFolder("racine-demo-plannings");
    ::setenv("NORVANE_ROOT", Racine.c_str(), 1);
    Pile = New<TPileGestionMessageSimple>(Messages.get());
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(Pile.get()));
  }
  void TearDown() override {
    Fiche.reset();
    Contenu.reset();
    TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
    TAdministrationEssai::TearDown();
  }
  nvtest::TEntitePossedee<TServiceWebPlanningsDemo> Entite(const String& ATube) {
    return nvtest::TEntitePossedee<TServiceWebPlanningsDemo>(NewObject<TServiceWebPlanningsDemo>(
        RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheTubeNomme>(ATube)), u"",
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()),
        nvtest::InformationConsoleEssai(CreerInformationApplicationConsole()->GetVersion()), nullptr,
        RefPtr<IAttente>(Attente.get()), nullptr));
  }
  void Connecter(nvtest::TEntitePossedee<TServiceWebPlanningsDemo>& AEntite, const String& ALogin) {
    ASSERT_TRUE(Attendre([&] { return AEntite->EstConnecte(); })) << ToUtf8(AEntite->DerniereErreur());
    Ecrans->Saisies = {{ALogin, u"demonstration"}};
    ASSERT_TRUE(AEntite->Deverrouiller());
  }
  // The list of a web-service console over that copy, for its user.
  void Lier(TCopieBasePlannings& ACopie, const String& ALogin) {
    TypeEnvironnementListePlannings env;
    env.NomServiceWindows = [](const String& AGUID) { return u"NorvanePublication" + AGUID; };
    env.EtatServiceWindows = [](StringView) { return 0u; };
    env.EtatServeurLocal = [](StringView, uint8_t&) { return false; };
    env.SupprimerServeurLocal = [](StringView) {};
    env.PosterInstallation = [this](uint32_t N) { Installations.push_back(N); };
    env.Poste = [] {
      TypePosteLancement p;
      p.NomHote = u"poste-cdi.lycee";
      return p;
    };
    Fiche = std::make_unique<essai_selection::FicheListeSelecEssai>(nullptr, 560, 520);
    Fiche->liste->DefinirLignesTitre({1.0});
    Fiche->liste->DefinirColonnes({kColonneNomPlanning, kColonneLocalisationPlanning, kColonneAdministrateursPlanning},
                                  {200, 150, 150});
    Contenu = std::make_unique<TContenuListePlanningsClients>(TypeTablesListePlannings::De(ACopie.Base()),
                                                              ACopie.Publications(), GANV_AdminServiceWeb, env);
    Fiche->Montrer();
    ASSERT_TRUE(Fiche->liste->Initialiser(Contenu.get(), TypeOptionsListeSelec{cSelecEditableDoubleClic}));
    Contenu->DefinirUtilisateur(Fiche->liste, ACopie.Utilisateur(ALogin), 0);
    essai_forms::Pomper();
  }
  std::vector<String> Noms() {
    std::vector<String> r;
    for (int32_t i = 0; i < Fiche->liste->NbLignes(); ++i)
      r.push_back(Contenu->GetTexteCellule(Fiche->liste, kColonneNomPlanning, i));
    return r;
  }
  int32_t Rang(TypeGenreLigne AGenre, uint32_t ARef) {
    for (int32_t i = 0; i < Fiche->liste->NbLignes(); ++i) {
      TypeContenuLigne l;
      if (Contenu->TryGetContenuDeLigne(i, l) && l.GenreLigne == AGenre && l.NumeroRef == ARef) return i;
    }
    return -1;
  }
  void Selectionner(int32_t ARang) {
    ASSERT_GE(ARang, 0);
    TNorvaneListe* grille = Fiche->liste->Grille();
    const forms::TRect r = grille->CellRect(Fiche->liste->ColonneContenuVersColonneListe(kColonneLocalisationPlanning),
                                            Fiche->liste->LigneContenuVersLigneListe(ARang), true);
    essai_forms::Cliquer(grille, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    essai_forms::Pomper();
  }
  // Runs `AAppel`, answering its modal input form: the text typed over the proposal, or the proposal kept.
  static void Repondre(const char16_t* ATitre, const char16_t* ATexte, const std::function<void()>& AAppel,
                       String* AProposition = nullptr) {
    essai_saisies::ActeurModal acteur;
    acteur.Pendant([=](forms::TCustomForm* f) {
      auto* fiche = dynamic_cast<TFicheTexteSkin*>(f);
      ASSERT_NE(fiche, nullptr);
      EXPECT_EQ(f->Caption(), ATitre);
      if (AProposition) *AProposition = fiche->Edit()->Text();
      if (ATexte) {
        essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
        essai_forms::Taper(ATexte);
      }
      essai_forms::Touche(Qt::Key_Return);
    });
    AAppel();
  }

  fs::path Racine;
  RefPtr<TMessagesPlanningsDemo> Messages = New<TMessagesPlanningsDemo>();
  RefPtr<TPileGestionMessageSimple> Pile;
  std::unique_ptr<essai_selection::FicheListeSelecEssai> Fiche;
  std::unique_ptr<TContenuListePlanningsClients> Contenu;
  std::vector<uint32_t> Installations;
};

}  // namespace

TEST_F(ListePlanningsDemonstration, RenommerCreerSupprimerRelusDuServeur) {
  TDemoEnfantPlannings serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.Ligne();
  auto entite = Entite(serveur.Tube());
  Connecter(entite, u"claire.martin");
  TCopieBasePlannings copie(entite.get());
  Lier(copie, u"claire.martin");
  // The school's data server, administered by claire.martin, with its two web-service publications.
  const uint32_t lycee = copie.Base()->ServeursDonnees()->ChercherParNomSysteme(u"SRV-LYCEE");
  const uint32_t ent = copie.Publication(u"Lycée - Espace numérique");
  ASSERT_NE(ent, 0u);
  EXPECT_EQ(Noms(), (std::vector<String>{u"SRV-LYCEE", u"Lycée - Espace numérique", u"Lycée - Site public"}));

  // Renamed through the form; a fresh copy reads the new name from the server.
  Selectionner(Rang(kGenreLignePublicationPlanning, ent));
  Repondre(u"Renommer la publication", u"  Lycée - ENT  ", [&] { Contenu->RenommerSelection(Fiche->liste); });
  EXPECT_TRUE(Messages->Messages.empty());
  {
    TCopieBasePlannings relue(entite.get());
    EXPECT_EQ(relue.Publication(u"Lycée - ENT"), ent);
    EXPECT_EQ(relue.Publication(u"Lycée - Espace numérique"), 0u);
  }

  // A name the server already has: refused, shown, and the name stays.
  EXPECT_FALSE(Contenu->Renommer(ent, u"Lycée - Site public"));
  ASSERT_EQ(Messages->Messages.size(), 1u);
  EXPECT_EQ(Messages->Messages[0].Texte, u"Le nom de la publication n'a pas pu être modifié.");
  EXPECT_EQ(Messages->Messages[0].Titre, u"Modification impossible !");
  Messages->Messages.clear();

  // Created from the data-server row with the proposed name, under the web service's root, and launched.
  String propose;
  Repondre(
      u"Nommer la publication", nullptr,
      [&] { Contenu->LancerOuCreer(Fiche->liste, Rang(kGenreLigneServeurDonneesPlanning, lycee)); }, &propose);
  EXPECT_FALSE(propose.empty());
  EXPECT_TRUE(Messages->Messages.empty());
  // The launch reads the new publication from the console's copy, which the
  // server's modification commands brought up to date before its answer.
  EXPECT_EQ(Installations.size(), 1u);
  {
    TCopieBasePlannings relue(entite.get());
    const uint32_t creee = relue.Publication(propose);
    ASSERT_NE(creee, 0u) << ToUtf8(propose);
    if (!Installations.empty()) EXPECT_EQ(Installations.front(), creee);
    const TypeServeurSecondaire p = relue.Article(creee);
    EXPECT_EQ(p.Genre, GSS_ServeurServiceWeb);
    EXPECT_EQ(p.ParametresPublication.Racine, u"tssw");
    EXPECT_EQ(p.NumeroServeurDonnees, relue.Base()->ServeursDonnees()->ChercherParNomSysteme(u"SRV-LYCEE"));
  }

  // A creation under a name the server has: the message, nothing launched.
  Installations.clear();
  Repondre(u"Nommer la publication", u"Lycée - Site public",
           [&] { Contenu->LancerOuCreer(Fiche->liste, Rang(kGenreLigneServeurDonneesPlanning, lycee)); });
  ASSERT_EQ(Messages->Messages.size(), 1u);
  EXPECT_EQ(Messages->Messages[0].Texte, u"Une publication de ce nom existe déjà.");
  EXPECT_EQ(Messages->Messages[0].Titre, u"Création impossible !");
  EXPECT_TRUE(Installations.empty());
  Messages->Messages.clear();

  // Deleted after the question answered Yes; the server no longer has it.
  EXPECT_TRUE(Contenu->Supprimer(Fiche->liste, {Rang(kGenreLignePublicationPlanning, ent)}));
  ASSERT_EQ(Messages->Messages.size(), 1u) << "the question";
  {
    TCopieBasePlannings relue(entite.get());
    EXPECT_EQ(relue.Publication(u"Lycée - ENT"), 0u);
    EXPECT_NE(relue.Publication(u"Lycée - Site public"), 0u) << "the other publication stays";
  }
}

TEST_F(ListePlanningsDemonstration, UnEnseignantNeVoitRienEtSesChangementsSontRefuses) {
  TDemoEnfantPlannings serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.Ligne();
  auto entite = Entite(serveur.Tube());
  Connecter(entite, u"lucas.petit");
  TCopieBasePlannings copie(entite.get());
  Lier(copie, u"lucas.petit");
  // Not an administrator of the data server: nothing is listed.
  EXPECT_EQ(Fiche->liste->NbLignes(), 0);
  // A rename sent anyway is refused by the server, shown, and changes nothing.
  const uint32_t ent = copie.Publication(u"Lycée - Espace numérique");
  ASSERT_NE(ent, 0u);
  EXPECT_FALSE(Contenu->Renommer(ent, u"Lycée - Pirate"));
  ASSERT_EQ(Messages->Messages.size(), 1u);
  EXPECT_EQ(Messages->Messages[0].Texte, u"Le nom de la publication n'a pas pu être modifié.");
  // And a creation: the server's refusal is shown with the console's text; nothing is made.
  EXPECT_EQ(CreerServeurSecondaire(copie.Publications().get(),
                                   copie.Base()->ServeursDonnees()->ChercherParNomSysteme(u"SRV-LYCEE"),
                                   GSS_ServeurServiceWeb, u"Lycée - Pirate"),
            0u);
  TCopieBasePlannings relue(entite.get());
  EXPECT_EQ(relue.Publication(u"Lycée - Espace numérique"), ent);
  EXPECT_EQ(relue.Publication(u"Lycée - Pirate"), 0u);
}
