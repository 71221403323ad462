// The user-activity watch and the administration lock of the screens: the
// delay in a real settings file, the countdown on the queue's clock, input
// synthesised on a real offscreen window through the application-wide event
// filter, the deferred lock of every entity of the administration's lock, the
// lock button and its menu of delays.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "administration/lock/ImplVerrouillageAdminAS.h"
#include "application/services/TraitementDiffere.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/menus/NVPopupMenu.h"
#include "dialogs/application/VerrouillageAdmin.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/I_Attente.h"
#include "foundation/texts/Horloges.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

using namespace forms;
using essai_forms::Avancer;
using essai_forms::Pomper;

namespace {

namespace fs = std::filesystem;

// Uses the folder given by NORVANE_ROOT, or /tmp without it. The folder is created when needed,
// but a file left by an earlier run is not removed: tests that read a file write it first.
fs::path FichierVerrou(const std::string& ANom) {
  const char* racine = std::getenv("NORVANE_ROOT");
  fs::path dossier = fs::path(racine ? racine : "/tmp") / "verrou";
  fs::create_directories(dossier);
  return dossier / ANom;
}

// Reads the bytes as they are; a file that cannot be opened gives an empty text.
std::string LireFichierVerrou(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The version passed here is the same as the one written in the ROOT element by
// EcrireParametresVerrou; keep the two in step.
RefPtr<TPersistanceParametresApplicatif> OuvrirParametresVerrou(const fs::path& p) {
  return New<TPersistanceParametresApplicatif>(FromUtf8(p.string()), u"2024.0.5.0");
}

// Replaces the whole file. The argument is inserted as raw XML under the root, so it may be
// several elements, or empty for a file without any setting.
void EcrireParametresVerrou(const fs::path& p, const std::string& AControleur) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT VERSION=\"2024.0.5.0\">" << AControleur << "</ROOT>\n";
}

// The real settings file, its writes counted.
class TPersistanceCompteeVerrou : public TAvecInterfaces<TObjetInterfacable, IPersistanceParametresApplicatif> {
 public:
  // Takes a counted reference on the real settings, so a caller may pass a pointer from a
  // temporary RefPtr, as the fixture does.
  explicit TPersistanceCompteeVerrou(IPersistanceParametresApplicatif* AReelle)
      : TAvecInterfaces(true), FReelle(AReelle) {}
  bool EcrireFichier() override {
    // Counted before the call is passed on, so a write that failed would count as well.
    ++Ecritures;
    return FReelle->EcrireFichier();
  }
  bool AtteindreNoeud(StringView nom, TDomNoeud& noeud, bool& modele, int32_t& version) override {
    return FReelle->AtteindreNoeud(nom, noeud, modele, version);
  }
  TDomNoeud AjouterNoeud(StringView nom, int32_t version, bool recreer) override {
    return FReelle->AjouterNoeud(nom, version, recreer);
  }
  int Ecritures = 0;

 private:
  RefPtr<IPersistanceParametresApplicatif> FReelle;
};

// A watcher that counts its time-outs.
class TControleurActiviteEssai : public TControleurActiviteUtilisateur {
 public:
  using TControleurActiviteUtilisateur::TControleurActiviteUtilisateur;
  int Inactivites = 0;

 protected:
  // Only counts and does not start the watch again, so what the tests see afterwards is the
  // behaviour of the base class alone.
  void SurInactivite() override { ++Inactivites; }
};

// A managed entity: its locked flag.
class TEntiteVerrouEssai : public TAvecInterfaces<TObjetInterfacable, IEntiteVerrouillable> {
 public:
  TEntiteVerrouEssai() : TAvecInterfaces(true) {}
  bool GetVerrouille() override { return Verrouille; }
  void SetVerrouille(bool AVerrouille) override { Verrouille = AVerrouille; }
  // Public, so that a test can lock an entity directly, without passing through the lock and its
  // notifications.
  bool Verrouille = false;
};

// The registry of administered servers as the lock sees it.
class TRegistreVerrouEssai : public TAvecInterfaces<TObjetInterfacable, ISourceEntitesVerrouillage> {
 public:
  // Holds one subscriber at a time, which is why removal ignores its argument. The pointer is not
  // owned; the fixture uses it to announce the active server, as a real registry would.
  TRegistreVerrouEssai() : TAvecInterfaces(true) {}
  std::vector<RefPtr<IEntiteVerrouillable>> GetServeursSignales() override { return Serveurs; }
  RefPtr<IEntiteVerrouillable> GetEntiteRacine() override { return Racine; }
  void AjouterAbonne(IAbonneEntitesVerrouillage* AAbonne) override { Abonne = AAbonne; }
  void RetirerAbonne(IAbonneEntitesVerrouillage*) override { Abonne = nullptr; }
  std::vector<RefPtr<IEntiteVerrouillable>> Serveurs;
  RefPtr<IEntiteVerrouillable> Racine;
  IAbonneEntitesVerrouillage* Abonne = nullptr;
};

// The main thread's wait, as far as the lock asks of it.
class TAttenteVerrouEssai : public TAvecInterfaces<TObjetInterfacable, IAttente> {
 public:
  // The one thing the tests steer is EnCours, which tells whether a blocking wait is in progress.
  // The other members do nothing.
  TAttenteVerrouEssai() : TAvecInterfaces(true) {}
  void Attendre(IConditionFinDAttente*, int64_t) override {}
  bool AttenteEnCours() override { return EnCours; }
  TypeJetonFenetres DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(TypeJetonFenetres) override {}
  void Reveiller() override {}
  bool EnCours = false;
};

// A shown form that holds the pointer's moves and the keys.
struct FicheActiviteVerrou {
  TForm* fiche = new TForm(nullptr);
  FicheActiviteVerrou() {
    fiche->SetBounds(100, 100, 320, 200);
    // The form must be shown before its window is asked for and activated. The pumping on both
    // sides lets the showing, then the activation, take effect; the key presses and the moves
    // depend on it.
    fiche->Show();
    Pomper();
    QWindow* w = qt::WindowOf(fiche);
    w->requestActivate();
    Pomper();
  }
  ~FicheActiviteVerrou() { delete fiche; }
  // Goes through the window, as a real move does, with coordinates relative to it.
  void Deplacer(int x, int y) {
    QTest::mouseMove(qt::WindowOf(fiche), QPoint(x, y));
    Pomper();
  }
  // A move event at the pointer's current place, as the window system sends
  // when a window moves under a still pointer (the window system's layer
  // drops such repeats before they reach any filter otherwise).
  void RepeterPosition(int x, int y) {
    // The event is sent to the widget itself, and sendEvent still passes through the filters
    // installed on the application, which is where the watch listens. The global position is
    // computed from the local one, so the same x and y give the same screen position as long as
    // the window stays put.
    QWidget* widget = qt::WidgetOf(fiche);
    const QPoint local(x, y);
    QMouseEvent e(QEvent::MouseMove, QPointF(local), QPointF(widget->mapToGlobal(local)), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
    Pomper();
  }
};

// Keeps each notification in order of arrival, so a comparison reveals a repeated one as well as a
// missing one.
struct NotificationsVerrou {
  std::vector<bool> etats;
  void Sur(bool AVerrou) { etats.push_back(AVerrou); }
};

}  // namespace

TEST(ControleurActiviteUtilisateur, DelaiLuDuFichier) {
  struct CasDelaiVerrou {
    const char* contenu;  // nullptr: no file
    int32_t initial;
    int32_t attendu;
  };
  // A delay read from the file wins over the initial one, even when it is 0 (240 becomes 0).
  // Without a readable number, as for no file, an empty element or "dix", the initial delay
  // stands, and an initial delay of 0 gives way to 180 seconds.
  const CasDelaiVerrou cas[] = {
      {nullptr, 0, 180},
      {nullptr, 240, 240},
      {"", 0, 180},
      {"<ControleurActiviteUtilisateur VERSION=\"1\"><Delai>600</Delai></ControleurActiviteUtilisateur>", 0, 600},
      {"<ControleurActiviteUtilisateur VERSION=\"1\"><Delai>0</Delai></ControleurActiviteUtilisateur>", 240, 0},
      {"<ControleurActiviteUtilisateur VERSION=\"1\"><Delai>dix</Delai></ControleurActiviteUtilisateur>", 240, 240},
      {"<ControleurActiviteUtilisateur VERSION=\"1\"><Delai/></ControleurActiviteUtilisateur>", 0, 180},
  };
  int i = 0;
  for (const CasDelaiVerrou& c : cas) {
    SCOPED_TRACE(i);
    // One file for each case, so no case can read what another has written. With no content, the
    // settings stay null and the controller is built without any.
    const fs::path p = FichierVerrou("delai-" + std::to_string(i++) + ".xcfg");
    RefPtr<TPersistanceParametresApplicatif> persistance;
    if (c.contenu) {
      EcrireParametresVerrou(p, c.contenu);
      persistance = OuvrirParametresVerrou(p);
    }
    auto controleur = New<TControleurActiviteEssai>(persistance.get(), c.initial);
    EXPECT_EQ(controleur->GetDelai(), c.attendu);
    // Reading the delay, whatever its value, does not start the watch: that takes a call to
    // Activer.
    EXPECT_FALSE(controleur->EstActif());
  }
}

TEST(ControleurActiviteUtilisateur, SetDelaiEcritLeNoeudVersion1) {
  const fs::path p = FichierVerrou("ecriture.xcfg");
  // Starts from a node that holds an old delay and a foreign child, next to a sibling. Writing
  // must rebuild the controller's own node, which drops Vieux, and leave Autre alone.
  EcrireParametresVerrou(p, "<Autre>1</Autre><ControleurActiviteUtilisateur VERSION=\"1\"><Delai>600</Delai>"
                            "<Vieux/></ControleurActiviteUtilisateur>");
  {
    // The block ends the controller before the file is read, so the checks below see only what
    // reached the disk.
    auto controleur = New<TControleurActiviteEssai>(OuvrirParametresVerrou(p).get(), 0);
    controleur->SetDelai(300);
    // Written but not started.
    EXPECT_FALSE(controleur->EstActif());
  }
  const std::string texte = LireFichierVerrou(p);
  EXPECT_NE(texte.find("<Delai>300</Delai>"), std::string::npos) << texte;
  EXPECT_EQ(texte.find("Vieux"), std::string::npos) << texte;
  EXPECT_NE(texte.find("<Autre>1</Autre>"), std::string::npos) << texte;
  RefPtr<TPersistanceParametresApplicatif> relu = OuvrirParametresVerrou(p);
  TDomNoeud noeud;
  bool modele = false;
  int32_t version = 0;
  // Opened afresh from the disk: the node must carry version 1 and sit directly under the root.
  ASSERT_TRUE(relu->AtteindreNoeud(u"ControleurActiviteUtilisateur", noeud, modele, version));
  EXPECT_EQ(version, 1);
  EXPECT_EQ(noeud.Parent().Nom(), relu->GetNodeRoot().Nom());
  auto controleur = New<TControleurActiviteEssai>(relu.get(), 0);
  // The initial delay is 0 here, so 300 can come only from the file.
  EXPECT_EQ(controleur->GetDelai(), 300);
}

TEST(ControleurActiviteUtilisateur, DelaiZeroArreteLaSurveillance) {
  auto controleur = New<TControleurActiviteEssai>(nullptr, 60);
  controleur->Activer(nullptr);
  EXPECT_TRUE(controleur->EstActif());
  controleur->SetDelai(0);
  // SetDelai alone neither starts nor stops.
  EXPECT_TRUE(controleur->EstActif());
  // The new delay is taken into account by Activer, and 0 means no watch: instead of starting
  // again it stops the one that runs.
  controleur->Activer(nullptr);
  EXPECT_FALSE(controleur->EstActif());
  // Twice the former delay of 60 s, so a timer left behind would have shown itself.
  Avancer(120000);
  EXPECT_EQ(controleur->Inactivites, 0);
}

TEST(ControleurActiviteUtilisateur, DelaiEcouleUneFoisPuisArret) {
  auto controleur = New<TControleurActiviteEssai>(nullptr, 60);
  controleur->Activer(nullptr);
  const double avant = UtcMsEnDateTime(MaintenantUtcMs(), false);
  // The deadline is a date counted in days, so 60 s is 60 / 86400. The 2 s of tolerance cover the
  // time that passes between the two readings of the clock.
  EXPECT_NEAR(controleur->GetHeureVerrouillage() - avant, 60.0 / 86400.0, 2.0 / 86400.0);
  // 59 s, then 61 s in total: the two checks stand on either side of the 60 s deadline.
  Avancer(59000);
  EXPECT_EQ(controleur->Inactivites, 0);
  Avancer(2000);
  EXPECT_EQ(controleur->Inactivites, 1);
  EXPECT_FALSE(controleur->EstActif());
  // Two more delays go by without a second call, since the watch stopped itself when it ran out.
  Avancer(120000);
  EXPECT_EQ(controleur->Inactivites, 1);
  // Stopping a watch that has already stopped is accepted.
  controleur->Desactiver();
}

TEST(ControleurActiviteUtilisateur, Souris_ImmobileNeRepoussePas_ToucheRepousse) {
  FicheActiviteVerrou f;
  auto controleur = New<TControleurActiviteEssai>(nullptr, 60);
  // The key sent further down has no target of its own, so it needs the form to hold the focus.
  f.fiche->SetFocus();
  Pomper();
  controleur->Activer(nullptr);
  f.Deplacer(50, 50);  // the first position counts
  Avancer(40000);
  // The same position again, many times: no activity.
  for (int i = 0; i < 5; ++i) {
    f.Deplacer(50, 50);
    f.RepeterPosition(50, 50);
  }
  // 61 s since the start, 21 s since the repeats. If a repeat had counted, the deadline would have
  // moved to about 100 s and the count would still be 0.
  Avancer(21000);
  EXPECT_EQ(controleur->Inactivites, 1) << "un déplacement sur place a repoussé le verrouillage";

  // A real move postpones it.
  controleur->Activer(nullptr);
  // The move at 40 s sets the deadline to 100 s: nothing at 80 s, the time-out by 101 s. The watch
  // had to be activated again because it stops at each time-out.
  Avancer(40000);
  f.Deplacer(60, 52);
  Avancer(40000);
  EXPECT_EQ(controleur->Inactivites, 1);
  Avancer(21000);
  EXPECT_EQ(controleur->Inactivites, 2);

  // A key postpones it.
  controleur->Activer(nullptr);
  Avancer(40000);
  // A modifier pressed alone is enough to count as activity.
  essai_forms::Touche(Qt::Key_Shift);
  Avancer(40000);
  EXPECT_EQ(controleur->Inactivites, 2) << "une touche n'a pas repoussé le verrouillage";
  Avancer(21000);
  EXPECT_EQ(controleur->Inactivites, 3);

  // A click postpones it.
  controleur->Activer(nullptr);
  Avancer(40000);
  essai_forms::Cliquer(f.fiche, 20, 20);
  // 80 s after activation but only 40 s after the click, so the count stays at 3. The watch is
  // then stopped before this delay runs out.
  Avancer(40000);
  EXPECT_EQ(controleur->Inactivites, 3);
  controleur->Desactiver();
}

TEST(ControleurActiviteUtilisateur, SourisDUneApplicationInactiveNeComptePas) {
  auto controleur = New<TControleurActiviteEssai>(nullptr, 60);
  controleur->Activer(nullptr);
  const TDateTime echeance = controleur->GetHeureVerrouillage();
  // Moves the clock a little, so that a deadline wrongly computed again would differ from the one
  // kept above.
  Avancer(10);
  // The last argument tells whether the application is active. Inactive, the move is ignored and
  // the deadline does not shift, even though the position is new.
  controleur->CompterSaisie(TypeSaisieUtilisateur::DeplacementSouris, 10, 10, false);
  EXPECT_EQ(controleur->GetHeureVerrouillage(), echeance);
  controleur->CompterSaisie(TypeSaisieUtilisateur::DeplacementSouris, 10, 10, true);
  EXPECT_GE(controleur->GetHeureVerrouillage(), echeance);
  // Off: nothing counts and the deadline stays.
  controleur->Desactiver();
  const TDateTime arrete = controleur->GetHeureVerrouillage();
  // Even a key in an active application is ignored once the watch is off: input postpones a
  // running watch but does not start one.
  controleur->CompterSaisie(TypeSaisieUtilisateur::Clavier, 0, 0, true);
  EXPECT_EQ(controleur->GetHeureVerrouillage(), arrete);
  EXPECT_FALSE(controleur->EstActif());
}

// ---------------------------------------------------------------------------

namespace {

// Builds the lock on the real deferred-work queue, the real administration lock and a real
// settings file; the registry, its entities and the wait are replaced by the small classes above.
class VerrouillageAdminIU : public ::testing::Test {
 protected:
  void SetUp() override {
    Traitements = New<TGestionTraitementDiffere>();
    // These services are registered for the whole process, so TearDown has to take them out again,
    // or the next test would find the objects of this one.
    TSingletonDictionnaireExtensions::AjouterExtensions({IGestionTraitementDiffere::IID},
                                                        static_cast<IGestionTraitementDiffere*>(Traitements.get()));
    Attente = New<TAttenteVerrouEssai>();
    TSingletonDictionnaireExtensions::AjouterExtensions({IAttente::IID}, static_cast<IAttente*>(Attente.get()));
    Registre = New<TRegistreVerrouEssai>();
    // Each entity is kept twice: by its own class, for reading the flag in the tests, and by its
    // interface in the registry, where the lock finds it.
    for (int i = 0; i < 2; ++i) {
      Serveurs.push_back(New<TEntiteVerrouEssai>());
      Registre->Serveurs.emplace_back(Serveurs.back().get());
    }
    Racine = New<TEntiteVerrouEssai>();
    Registre->Racine = Racine;
    // Creating it also subscribes it to the registry; the announcement of the active server at the
    // end of SetUp goes through that subscription.
    Admin = New<TVerrouillageAdminAS>(Registre.get());
    Fichier = FichierVerrou("verrou.xcfg");
    EcrireParametresVerrou(Fichier, "");
    Persistance = New<TPersistanceCompteeVerrou>(OuvrirParametresVerrou(Fichier).get());
    Verrou = New<TVerrouillageAdminIU>(Admin.get(), Persistance.get(), nullptr);
    // The subscription points at Recues, a member of the fixture, and is made before anything is
    // locked so that the first change is recorded too.
    Verrou->GetNotificationChangement()->Abonner(
        TEvenementNotificationChangementVerrouillageIU(&Recues, &NotificationsVerrou::Sur), false);
    // The active entity: the first server.
    Registre->Abonne->SurChangementServeurActif(nullptr, Serveurs[0].get(), false);
  }
  // The lock goes first, while the services it uses are still registered. The queue is emptied
  // next, so that no work posted by a test runs later, and the services are withdrawn last.
  void TearDown() override {
    Verrou = nullptr;
    Traitements->Vider();
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionTraitementDiffere::IID);
    TSingletonDictionnaireExtensions::SupprimerExtension(IAttente::IID);
  }

  RefPtr<TGestionTraitementDiffere> Traitements;
  RefPtr<TAttenteVerrouEssai> Attente;
  RefPtr<TRegistreVerrouEssai> Registre;
  std::vector<RefPtr<TEntiteVerrouEssai>> Serveurs;
  RefPtr<TEntiteVerrouEssai> Racine;
  RefPtr<TVerrouillageAdminAS> Admin;
  fs::path Fichier;
  RefPtr<TPersistanceCompteeVerrou> Persistance;
  RefPtr<TVerrouillageAdminIU> Verrou;
  NotificationsVerrou Recues;
};

}  // namespace

TEST_F(VerrouillageAdminIU, InactiviteVerrouilleToutApresFermetureDesAttentes) {
  Verrou->SetSurveillanceActivite(true);
  EXPECT_TRUE(Verrou->Controleur()->EstActif());
  // The settings file has an empty root, so this is the default delay.
  EXPECT_EQ(Verrou->GetDelaiVerrouillage(), 180);
  Attente->EnCours = true;
  // One second past the delay of 180 s.
  Avancer(181000);
  // Posted, but a blocking wait holds it back.
  EXPECT_TRUE(Traitements->EnAttente());
  // The work is tried while the wait is in progress: it locks nothing and remains pending, to be
  // tried again later.
  Traitements->ExecuterProchain(true);
  EXPECT_FALSE(Serveurs[1]->Verrouille);
  EXPECT_TRUE(Traitements->EnAttente());
  Attente->EnCours = false;
  // With the wait over, the same pending work now goes through, and nothing is posted again.
  Traitements->ExecuterProchain(true);
  EXPECT_FALSE(Traitements->EnAttente());
  for (auto& s : Serveurs) EXPECT_TRUE(s->Verrouille);
  EXPECT_TRUE(Racine->Verrouille);
  EXPECT_TRUE(Verrou->EstVerrouille());
  EXPECT_FALSE(Verrou->Controleur()->EstActif());
  // Two servers and the root were locked, yet the subscribers hear of it once.
  EXPECT_EQ(Recues.etats, std::vector<bool>{true});

  // The button unlocks the active entity only: the watch runs again.
  Verrou->SetVerrouille(false);
  // Serveurs[0] is the active entity announced in SetUp. Freeing it is enough for the watch to
  // resume, although the others stay locked.
  EXPECT_FALSE(Serveurs[0]->Verrouille);
  EXPECT_TRUE(Serveurs[1]->Verrouille);
  EXPECT_TRUE(Verrou->Controleur()->EstActif());
  EXPECT_EQ(Recues.etats, (std::vector<bool>{true, false}));
  // Asked again in the same state: nothing.
  Verrou->SetVerrouille(false);
  EXPECT_EQ(Recues.etats.size(), 2u);
}

TEST_F(VerrouillageAdminIU, ToutVerrouilleArreteLaSurveillance) {
  // The flags are set directly, so no notification is recorded for them: the first one comes from
  // locking the active entity, which was the last still open.
  Serveurs[1]->Verrouille = true;
  Racine->Verrouille = true;
  Verrou->SetVerrouille(true);
  EXPECT_TRUE(Serveurs[0]->Verrouille);
  EXPECT_FALSE(Verrou->Controleur()->EstActif());
  // An entity locked by itself reaches the screens' subscribers.
  Admin->VerrouillerEntite(Serveurs[1].get(), false);
  EXPECT_EQ(Recues.etats, (std::vector<bool>{true, false}));
}

TEST_F(VerrouillageAdminIU, BoutonEtMenuDesDelais) {
  TForm* fiche = new TForm(nullptr);
  std::unique_ptr<TForm> garde(fiche);
  fiche->SetBounds(100, 100, 240, 120);
  // The button is owned by the form and is freed with it, so only the form is held by `garde`.
  auto* bouton = new TNVFlatBoutonImage(fiche);
  bouton->SetParent(fiche);
  bouton->SetBounds(20, 20, 32, 32);
  fiche->Show();
  Pomper();
  Verrou->InitialiserBouton(bouton);
  // Down means unlocked: the hint shown in that state offers to lock, the one shown when up offers
  // to unlock.
  EXPECT_TRUE(bouton->IsDown());
  EXPECT_TRUE(bouton->ShowHint());
  // A group with a single button, allowed to be up, makes a button that stays down or up at each
  // click.
  EXPECT_EQ(bouton->GroupIndex(), 1);
  EXPECT_TRUE(bouton->AllowAllUp());
  EXPECT_EQ(bouton->HintDown,
            u"Verrouiller l'accès à l'application.\r\nClic droit pour paramétrer le délai de verrouillage automatique.");
  EXPECT_EQ(bouton->HintUp,
            u"Déverrouiller l'accès à l'application.\r\nClic droit pour paramétrer le délai de verrouillage automatique.");

  // Setting the delay writes the settings file at once, one write for each change.
  Verrou->SetDelaiVerrouillage(300);
  EXPECT_EQ(Persistance->Ecritures, 1);
  std::vector<essai_forms::ElementMenuOuvert> items;
  // Armed before the click, because the menu holds the control while it is open: its items can be
  // read and one chosen only from inside this callback.
  essai_forms::PendantLeProchainMenu([&] {
    items = essai_forms::MenuOuvert();
    essai_forms::ChoisirDansLeMenuOuvert(u"10 min");
  });
  essai_forms::Cliquer(bouton, 10, 10, Qt::RightButton);
  Pomper();
  ASSERT_EQ(items.size(), 6u);
  const char16_t* attendus[] = {u"3 min", u"5 min", u"10 min", u"20 min", u"30 min", u"60 min"};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(items[i].texte, attendus[i]);
  // The labels are in minutes and the delay in seconds: 10 min is 600.
  EXPECT_EQ(Verrou->GetDelaiVerrouillage(), 600);
  EXPECT_EQ(Persistance->Ecritures, 2);
  // The watch was never started explicitly in this test; setting a delay other than 0 starts it.
  EXPECT_TRUE(Verrou->Controleur()->EstActif());
  EXPECT_NE(LireFichierVerrou(Fichier).find("<Delai>600</Delai>"), std::string::npos);
  // The menu rebuilt: only "10 min" ticked.
  ASSERT_NE(Verrou->MenuDelais(), nullptr);
  // Asked for again after the choice, as the menu is built anew with the tick on the current
  // delay.
  TMenuItem* racine = Verrou->MenuDelais()->Items();
  ASSERT_EQ(racine->Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(racine->Items(i)->Checked(), i == 2) << i;

  // Choosing the ticked one writes nothing.
  racine->Items(2)->Click();
  EXPECT_EQ(Persistance->Ecritures, 2);

  // Locked: no menu on a right click.
  Verrou->VerrouillerTout();
  // Locking does not by itself bring this button up to date here; the call copies the lock's state
  // to it, which leaves it up.
  Verrou->ActualiserBouton(bouton);
  EXPECT_FALSE(bouton->IsDown());
  bool ouvert = false;
  // No menu is expected. Should one open, the callback notes it and closes it at once, so that the
  // test fails instead of staying blocked in the menu.
  essai_forms::PendantLeProchainMenu([&] {
    ouvert = true;
    forms::EndMenu();
  });
  essai_forms::Cliquer(bouton, 10, 10, Qt::RightButton);
  Pomper();
  EXPECT_FALSE(ouvert);
}

TEST_F(VerrouillageAdminIU, DelaiZeroSansCoche) {
  Verrou->SetDelaiVerrouillage(0);
  // 0 turns the automatic lock off, here through the screens' lock and not through the controller
  // directly.
  EXPECT_FALSE(Verrou->Controleur()->EstActif());
  // Built directly, without a right click. None of the six delays, from 3 to 60 minutes, equals 0,
  // so all six stay without a tick.
  Verrou->ConstruireMenuDelais();
  TMenuItem* racine = Verrou->MenuDelais()->Items();
  ASSERT_EQ(racine->Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(racine->Items(i)->Checked()) << i;
}
