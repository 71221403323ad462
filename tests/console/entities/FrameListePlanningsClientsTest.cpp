// The controller client's tab of publications on a real offscreen window,
// over a real user base whose session's acting user is a base administrator,
// the publications' Windows services installed in the real service manager
// (a script that sleeps): the title, the action button and its shield as the
// selection changes (rows clicked), the context menu's items, and the
// pictures at 96 and 144 PPI in both themes.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QWindow>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "application/winservices/ServiceControlManager.h"
#include "administration/controller/StockageParametresConnexionControleurOuServeur.h"
#include "console/elevation/AdministrationWindows.h"
#include "administration/discovery/GestionServeursAdministres.h"
#include "administration/discovery/ImplListeServeursAdministresADistance.h"
#include "administration/discovery/PersistanceInfosServeursAdministres.h"
#include "console/services/ServicesAdminWindows.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "serialisation/documents/XMLUtils.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"
#include "console/entities/ContenuListePlanningsClients.h"
#include "console/entities/FrameAS_ListePlanningsClients.h"
#include "console/entities/OngletsConnexionMajJournal.h"
#include "controls/buttons/NVStdCtrls.h"
#include "drawing/images/ImplGestionCacheImages.h"
#include "controls/titles/NVPanelTitre.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/list/ListeSelec.h"
#include "administration/controller/GestionServeurAdministreClientControleurServeurSecondaire.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/settings/OptionsCommunProduits.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/input/EcrTexteSansEdition.h"
#include "foundation/system/NVPath.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/console/userbase/BaseUtilisateursDistanteEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/drawing/images/CacheImagesEssai.h"
#include "tests/drawing/images/EssaiImages.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/userbase/BaseUTIEssai.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"
#include "userbase/sessions/SessionUtilisateur.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/types/Type_FonctionUtilisateur.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// Put in front of a publication's GUID by `NomService`. Both the installation helper and the
// factory given to the frame build names through that function, so a service installed by a test
// is the one the frame looks up. A name built any other way would make the publication look as if
// it had no service.
constexpr const char16_t* kPrefixeServiceEssai = u"NVEssaiPub";

// Shared ground of the tab's tests: a user base holding one data server and one administrator,
// with helpers that add publications, install their services, show the frame and click its rows.
// These tests create their publications and services before `Montrer`; one that changes the base
// afterwards has to call the frame's `Actualiser`.
class FrameListePlannings : public ::testing::Test {
 protected:
  // Goes from what depends on nothing to what depends on the rest: registrations, session manager,
  // base and its secret, then the articles, and last the session, whose acting user can be built
  // only once the user exists. A failed ASSERT in here makes GoogleTest skip the test's body but
  // still run `TearDown`.
  void SetUp() override {
    RecenserSerialisation();
    RecenserUserbase();
    InitialiserGrid();
    // Made before the base because the base takes it in its constructor as the reader of the
    // current session. It holds no session yet; that one is set at the end of `SetUp`, when the
    // administrator exists.
    Courante = CreerGestionSessionCourante();
    Base = NewObject<TBaseXiUTI>(0, RefPtr<IAccesseurLectureSessionCourante>(Courante.get()), nullptr,
                                 kGenreBaseUTIConsole, kOptionsBaseUTIConsole);
    Echange = New<nvtest::TEchangeSecretDeTest>();
    Secret = TGestionSecretChiffrementSymetrique::CreateNouveau(Echange.get(), SCC_CertificatConfigure);
    // The cipher gets its secret before the first article is created below, so that all the test's
    // articles are written under the same secret.
    Base->GetChiffreurBase()->SetGestionSecret(Secret.get());
    Gestion = New<essai_bu::TGestionBUEssai>(Base);

    Lycee = ServeurDonnees(u"LYCEE", u"srv-lycee");
    const uint32_t admins = nvtest::CreerGroupe(Base->Groupes(), u"Administrateurs", GA_Admin);
    Admin = Utilisateur(u"admin1");
    TypeAffectationUtilisateur a = Base->Affectations()->ArticleVide();
    // `Admin` is the user's ident, while an assignment refers to a user by article number, so the
    // ident is turned back into a number here. The two keys are not interchangeable.
    a.NumeroUtilisateur = Base->Utilisateurs()->NumeroDIdent(Admin);
    a.NumeroServeurDonnees = Lycee;
    a.NumeroGroupeUtilisateurs = admins;
    // A zero number means that the article was refused. Without this assignment the user would not
    // be in the administrators' group for the data server, and the tests would run with other
    // rights than they expect.
    ASSERT_NE(Base->Affectations()->CreerArticle(a), 0u);
    // The same object goes to the session as its acting user and stays in the fixture, where a
    // test reads its label to work out the title the frame should show.
    Qui = new TQuiUTI(RefPtr<IGestionBaseUtilisateurs>(Gestion.get()), Admin);
    Courante->SetSessionCourante(New<TSessionUtilisateur>(gsClientExecutable, NewGUID(),
                                                          std::vector<RefPtr<IInterface>>{}, GUID{}, Qui,
                                                          TypeInfosConnexionSession{}, TypeRemplisseursSession{}));
  }
  // The form goes first because it owns the frame, which still refers to the base through its
  // manager. The services, the session and the base follow, and the image cache is withdrawn last,
  // when nothing is left to draw from it. Changing this order would leave the frame alive over
  // freed data.
  void TearDown() override {
    Hote.reset();
    // Names are recorded as soon as a service is installed, or even before, so services are
    // removed from the real service manager also when a test stopped at a failed ASSERT. Nothing
    // may be left for the next test to find.
    for (const String& s : Services) TServiceControlManager::DesinstallerServiceNT(s);
    Courante->SetSessionCourante(nullptr);
    Base->Free();
    FinaliserGrid();
    CacheImages.reset();
  }

  // Adds a data server in service on the given machine and returns its article number, which is
  // also the `NumeroRef` of its row in the list. The GUID is new at each call, so servers of the
  // same name stay distinct.
  uint32_t ServeurDonnees(const String& ANom, const String& APoste) {
    TypeServeurDonnees s = Base->ServeursDonnees()->ArticleVide();
    s.GUID = GUIDToString(NewGUID());
    s.NomSysteme = ANom;
    s.Etat = ES_EnService;
    s.ParametresPublication.NomMachineLocal = APoste;
    return Base->ServeursDonnees()->CreerArticle(s);
  }
  // Returns the ident read back from the stored article, not the number `CreerArticle` gives. The
  // caller passes it to `TQuiUTI`, which takes the ident.
  uint32_t Utilisateur(const String& ALogin) {
    TypeUtilisateur u = nvtest::NouvelUtilisateur(Base->Utilisateurs(), ALogin, ALogin);
    u.FonctionsUtilisateur = {FU_UtilisateurBase};
    const uint32_t n = Base->Utilisateurs()->CreerArticle(u);
    return Base->Utilisateurs()->GetArticle(n).Ident;
  }
  // Adds a web-service publication to the fixture's data server and returns its article number,
  // the reference used to find its row. By default it is stopped and tied to no machine; a test
  // that needs one running elsewhere passes both, as in `Publication(u"AILLEURS", ES_Lance,
  // u"un-autre-poste.lycee")`. No Windows service is made here.
  uint32_t Publication(const String& ANom, TypeEtatServeur AEtat = ES_Arrete, const String& APoste = u"") {
    TypeServeurSecondaire s = Base->ServeursSecondaires()->ArticleVide();
    s.GUID = GUIDToString(NewGUID());
    s.NumeroServeurDonnees = Lycee;
    s.Genre = GSS_ServeurServiceWeb;
    s.NomPublie = ANom;
    s.Etat = AEtat;
    s.ParametresPublication.NomMachineLocal = APoste;
    return Base->ServeursSecondaires()->CreerArticle(s);
  }
  static String NomService(const String& AGUID) { return kPrefixeServiceEssai + AGUID; }
  // Writes a small script under `NORVANE_ROOT` on the first call and gives the same path
  // afterwards. That variable must be set, since its value goes straight into a path. The script
  // sleeps 120 seconds, long enough to be seen running, and ends by itself if nothing stops it.
  static String ProgrammeService() {
    const std::filesystem::path chemin = std::filesystem::path(std::getenv("NORVANE_ROOT")) / "publication-essai.sh";
    if (!std::filesystem::exists(chemin)) {
      std::ofstream(chemin) << "#!/bin/sh\nexec sleep 120\n";
      // A file made through a stream has no execute right; the service manager needs it to start
      // the script.
      std::filesystem::permissions(chemin, std::filesystem::perms::owner_all);
    }
    return FromUtf8(chemin.string());
  }
  // The publication's Windows service in the service manager, started when asked.
  void InstallerService(uint32_t APublication, bool ADemarrer) {
    // The GUID is chosen when the article is created, so it is read back from the base to give the
    // name the frame will compute for the same publication.
    const String ident = NomService(Base->ServeursSecondaires()->GetArticle(APublication).GUID);
    ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(ident, ident, u"Publication d'essai", ProgrammeService(),
                                                           u"", u"", u"", {}, false, false));
    // Recorded before the start is tried: if the service does not start, `TearDown` still
    // uninstalls it.
    Services.push_back(ident);
    if (!ADemarrer) return;
    // These two only receive what the call reports and are not read. Whether the service runs is
    // judged by asking the service manager below.
    uint32_t etat = 0;
    int32_t code = 0;
    TServiceControlManager::ChangerEtatServiceNT(ident, kServiceDemarre, nullptr, etat, code);
    // Starting takes time, so the state is polled: 500 tries of 10 ms, about 5 seconds at most,
    // and the loop ends as soon as the service is seen running.
    for (int i = 0; i < 500 && TServiceControlManager::EtatDuServiceNT(ident) != kServiceDemarre; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Tells a started service from a wait that ran out. The ASSERT leaves this helper alone: the
    // calling test goes on, already marked as failed.
    ASSERT_EQ(TServiceControlManager::EtatDuServiceNT(ident), kServiceDemarre);
  }
  // Shows a new frame on a new form and returns it. The form owns the frame, so the pointer holds
  // until `Hote` is reset or `Montrer` is called again. Without an entity the frame has nobody to
  // post treatments to or to ask for a switch, which is enough for the tests that look at
  // captions, menus and cursors.
  TFrameAS_ListePlanningsClients* Montrer(int ALargeur = 640, int AHauteur = 320,
                                         TGestionServeurAdministreClientControleur* AEntite = nullptr) {
    Hote = std::make_unique<TForm>(nullptr);
    // With a designed position the form stays at the bounds set on the next line, so sizes and
    // captures do not depend on where a window would be placed.
    Hote->SetPosition(poDesigned);
    Hote->SetBounds(100, 100, ALargeur, AHauteur);
    TypeDependancesListePlannings d;
    d.GestionBase = RefPtr<IGestionBaseUtilisateurs>(Gestion.get());
    d.GenreConsole = GANV_AdminServiceWeb;
    // A derived fixture sets `FabriqueMontree` to try the console's own naming; left empty, it
    // tests false and the simple factory below is used.
    if (FabriqueMontree)
      d.Fabrique = FabriqueMontree;
    else
      d.Fabrique = [](const String& AGUID) {
        // The name comes from `NomService`, as in `InstallerService`. The factory describes a
        // service whether or not it is installed, so for a publication without one the frame gets
        // a valid description and finds nothing under that name.
        return RefPtr<IParametresServicesNT>(
            New<TParametresServiceNTStd>(nullptr, NomService(AGUID), AGUID, String(), ProgrammeService(), String(),
                                         std::vector<String>{}, TypeLoginChiffre{}, TypeMotDePasseChiffre{})
                .get());
      };
    // The constructor's first argument makes the form the owner, which governs the frame's
    // destruction; the parent set next governs where it is displayed. Both are needed.
    auto* frame = new TFrameAS_ListePlanningsClients(Hote.get(), AEntite, d);
    frame->SetParent(Hote.get());
    Hote->Show();
    Pomper();
    return frame;
  }
  // Looks for the content row of that kind and number. Both are compared because data servers and
  // publications are numbered in separate tables, so a server and a publication may share a
  // number. Returns -1 when there is no such row, which `Cliquer` turns into a test failure.
  int32_t Rang(TFrameAS_ListePlanningsClients* AFrame, TypeGenreLigne AGenre, uint32_t ARef) {
    for (int32_t i = 0; i < AFrame->Liste()->NbLignes(); ++i) {
      TypeContenuLigne l;
      if (AFrame->Contenu()->TryGetContenuDeLigne(i, l) && l.GenreLigne == AGenre && l.NumeroRef == ARef) return i;
    }
    return -1;
  }
  // Selects a row as a user would, by a real click in the middle of its location cell. `ARang`
  // counts content rows, as `Rang` gives them; the grid has its own numbering of lines and
  // columns, hence the two conversions before `CellRect`.
  void Cliquer(TFrameAS_ListePlanningsClients* AFrame, int32_t ARang) {
    ASSERT_GE(ARang, 0);
    TNorvaneListe* grille = AFrame->Liste()->Grille();
    const TRect r = grille->CellRect(AFrame->Liste()->ColonneContenuVersColonneListe(kColonneLocalisationPlanning),
                                     AFrame->Liste()->LigneContenuVersLigneListe(ARang), true);
    essai_forms::Cliquer(grille, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Pomper();
  }

  RefPtr<IGestionSessionCourante> Courante;
  // Held as a plain pointer and released by `Free` in `TearDown`, unlike the counted references
  // around it. The form and the session must have let go of it by then.
  TBaseXiUTI* Base = nullptr;
  RefPtr<nvtest::TEchangeSecretDeTest> Echange;
  RefPtr<TGestionSecretChiffrementSymetrique> Secret;
  RefPtr<essai_bu::TGestionBUEssai> Gestion;
  TQuiUTI* Qui = nullptr;
  // Two kinds of key: `Lycee` is an article number, `Admin` a user ident.
  uint32_t Lycee = 0, Admin = 0;
  // Names to uninstall from the real service manager at the end. A test that installs a service
  // without `InstallerService`, or has the console install one, must add the name itself.
  std::vector<String> Services;
  std::unique_ptr<TForm> Hote;
  // The image cache of the pictures, for the test's time (withdrawn once the frame is gone).
  std::optional<essai_images::CacheImagesPublie> CacheImages;
  // The service factory of the frame `Montrer` shows; none: the tests' own.
  TFabriqueServicePublication FabriqueMontree;
};

// Walks through the cases that decide the action button: the data server's row, a publication with
// no service, one with a stopped service, one with a running service, and one launched on another
// machine.
TEST_F(FrameListePlannings, BoutonSelonLaLigneEtLeService) {
  const uint32_t libre = Publication(u"LIBRE");
  const uint32_t arretee = Publication(u"ARRETEE");
  const uint32_t demarree = Publication(u"DEMARREE", ES_Arrete);
  const uint32_t ailleurs = Publication(u"AILLEURS", ES_Lance, u"un-autre-poste.lycee");
  InstallerService(arretee, false);
  InstallerService(demarree, true);
  TFrameAS_ListePlanningsClients* frame = Montrer();
  EXPECT_EQ(frame->PanelTitreListe->Caption(), u"Plannings de " + Qui->GetLibelle(5));
  // The `LYCEE` row plus the four publications.
  EXPECT_EQ(frame->Liste()->NbLignes(), 5);
  EXPECT_FALSE(frame->BtnInstaller->Visible()) << "nothing selected";

  struct Cas {
    TypeGenreLigne genre;
    uint32_t ref;
    bool visible;
    const char16_t* caption;
    // Expected on the two actions that change the service manager, installing and starting;
    // creating a publication or opening its administration has none.
    bool bouclier;
  };
  // The selection moves from row to row on one frame, so each case also checks that the button
  // forgets the previous one. For the publication on another machine the button is hidden and its
  // caption, null here, is not compared.
  for (const Cas& c : {Cas{kGenreLigneServeurDonneesPlanning, Lycee, true, u"Créer une nouvelle publication", false},
                       Cas{kGenreLignePublicationPlanning, libre, true, u"Installer", true},
                       Cas{kGenreLignePublicationPlanning, arretee, true, u"Démarrer", true},
                       Cas{kGenreLignePublicationPlanning, demarree, true, u"Administrer", false},
                       Cas{kGenreLignePublicationPlanning, ailleurs, false, nullptr, false}}) {
    SCOPED_TRACE(c.ref);
    Cliquer(frame, Rang(frame, c.genre, c.ref));
    EXPECT_EQ(frame->BtnInstaller->Visible(), c.visible);
    if (c.caption) EXPECT_EQ(frame->BtnInstaller->Caption(), c.caption);
    EXPECT_EQ(frame->BoutonAvecBouclier(), c.bouclier);
  }
}

// The pointer over the list, moved as a person moves it: the double-click
// cursor (the program's number 1) over the cells a click opens, the ordinary
// one over a stopped publication's name (a double click renames it there),
// over the titles and off the cells.
TEST_F(FrameListePlannings, LeCurseurMontreLesCellulesCliquables) {
  // Neither publication has a Windows service here, so the difference between their name cells
  // comes from the state stored in the base: the launched one opens on a click, the stopped one is
  // renamed by a double click.
  const uint32_t arretee = Publication(u"ARRETEE");
  const uint32_t lancee = Publication(u"LANCEE", ES_Lance);
  TFrameAS_ListePlanningsClients* frame = Montrer();
  TNorvaneListe* grille = frame->Liste()->Grille();
  // Qt wants the point in the coordinates of the window that gets the event, whereas cells are
  // measured in the grid's. The point therefore goes from grid to screen, then from screen to
  // window. The ASSERT leaves only the lambda.
  auto bouger = [&](TPoint AClient) {
    QWindow* w = qt::WindowOf(grille);
    ASSERT_NE(w, nullptr);
    const TPoint ecran = grille->ClientToScreen(AClient);
    QTest::mouseMove(w, w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    Pomper();
  };
  auto milieu = [&](int32_t AColonne, int32_t ARang) {
    const TRect r = grille->CellRect(frame->Liste()->ColonneContenuVersColonneListe(AColonne),
                                     ARang < 0 ? 0 : frame->Liste()->LigneContenuVersLigneListe(ARang), true);
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  };
  const int32_t rangArretee = Rang(frame, kGenreLignePublicationPlanning, arretee);
  const int32_t rangLancee = Rang(frame, kGenreLignePublicationPlanning, lancee);
  const int32_t rangLycee = Rang(frame, kGenreLigneServeurDonneesPlanning, Lycee);
  struct Cas {
    const char* nom;
    TPoint point;
    TCursor curseur;
  };
  // The points are worked out once, before the pointer moves, so they hold as long as the grid
  // does not scroll. The last one, 3 pixels above the bottom edge, is off the cells because three
  // rows and the titles do not fill a form 320 high.
  const Cas cas[] = {
      {"le nom d'une publication arrêtée", milieu(kColonneNomPlanning, rangArretee), crDefault},
      {"la localisation d'une publication arrêtée", milieu(kColonneLocalisationPlanning, rangArretee), 1},
      {"le nom d'une publication lancée", milieu(kColonneNomPlanning, rangLancee), 1},
      {"le titre", milieu(kColonneNomPlanning, -1), crDefault},
      {"le nom du serveur de données", milieu(kColonneNomPlanning, rangLycee), 1},
      {"sous les lignes", TPoint{5, grille->ClientHeight() - 3}, crDefault},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    bouger(c.point);
    // The cases alternate between the two cursors, so a cursor that stayed as the previous cell
    // left it would be caught.
    EXPECT_EQ(grille->Cursor(), c.curseur);
  }
}

// Compares the context menu of a stopped service with that of a running one. The items of the two
// states mirror each other: what is enabled for one is greyed or hidden for the other.
TEST_F(FrameListePlannings, MenuSelonLEtatDuService) {
  const uint32_t arretee = Publication(u"ARRETEE");
  const uint32_t demarree = Publication(u"DEMARREE");
  InstallerService(arretee, false);
  InstallerService(demarree, true);
  TFrameAS_ListePlanningsClients* frame = Montrer();
  TPopupMenu menu(frame);
  // Finds an item by its caption, hidden ones included, since a hidden item stays in the menu. A
  // missing caption is noted as a failure and gives null, which the caller skips so that the
  // remaining items are still checked.
  auto item = [&](const char16_t* ACaption) -> TMenuItem* {
    for (int i = 0; i < menu.Items()->Count(); ++i)
      if (menu.Items()->Items(i)->Caption() == ACaption) return menu.Items()->Items(i);
    ADD_FAILURE() << ToUtf8(ACaption);
    return nullptr;
  };
  // `enabled` is compared only for a visible item. In an entry such as `{u"Administrer la
  // publication", false, true}` the last value is therefore not checked.
  struct Attendu {
    const char16_t* caption;
    bool visible, enabled;
  };
  // Selects the row by a click and also hands its rank to the menu, so the selection and the
  // argument agree as they do in use. The same menu object is filled again on each call.
  auto verifier = [&](uint32_t APublication, std::initializer_list<Attendu> AAttendus) {
    const int32_t rang = Rang(frame, kGenreLignePublicationPlanning, APublication);
    Cliquer(frame, rang);
    frame->RemplirMenuContextuel(&menu, {rang});
    for (const Attendu& a : AAttendus) {
      SCOPED_TRACE(ToUtf8(a.caption));
      TMenuItem* i = item(a.caption);
      if (!i) continue;
      EXPECT_EQ(i->Visible(), a.visible);
      if (a.visible) EXPECT_EQ(i->Enabled(), a.enabled);
    }
  };
  // With a stopped service, starting and removing are offered, stopping is shown but greyed, and
  // installing is hidden because the service is there already.
  verifier(arretee, {{u"Renommer...", true, true},
                     {u"Supprimer la publication sélectionnée", true, true},
                     {u"Administrer la publication", false, true},
                     {u"Démarrer le service windows associé", true, true},
                     {u"Installer en tant que service windows", false, true},
                     {u"Arrêter le service Windows associé", true, false},
                     {u"Supprimer le service Windows associé", true, true}});
  // With the service running, administering appears, starting is greyed and stopping becomes
  // possible. Removing is greyed too: the service has to be stopped first.
  verifier(demarree, {{u"Administrer la publication", true, true},
                      {u"Démarrer le service windows associé", true, false},
                      {u"Arrêter le service Windows associé", true, true},
                      {u"Supprimer le service Windows associé", true, false}});
  // Nothing selected: an empty menu.
  frame->RemplirMenuContextuel(&menu, {});
  // The menu was full from the previous call, so a count of zero also shows that filling it
  // removes the old items.
  EXPECT_EQ(menu.Items()->Count(), 0);
}

// The requests of the Windows-administration mode, noted where it would run them in this process.
struct RequetesAdministrationWindows {
  // Static because the executor is registered as a plain function address and has no object to
  // write to. The list therefore outlives a test and must be cleared before each use.
  static inline std::vector<TypeParamConfigAdminWindows> Requetes;
  // Keeps the request and carries out nothing: after it, the service manager is as it was. Tests
  // that need the service really made register `RequetesExecutees` instead.
  static void Noter(TComponent*, const TypeParamConfigAdminWindows& r, ISessionsClientsHttp*, IAttente*) {
    Requetes.push_back(r);
  }
  // Answers that the process has administrator rights, whatever account runs the tests, so that
  // requests reach the registered executor.
  static bool Administrateur() { return true; }
};

// The secondary servers' context files: each preparation noted.
class TInitialisateurEssai : public TAvecInterfaces<TObjetInterfacable, IInitialisateurContexte> {
 public:
  TInitialisateurEssai() : TAvecInterfaces(true) {}
  void InitialiserContexte(const String& AIdentifiant, bool AAvecParametresService, const String& ANom,
                           const String& ADescription, const String& AAdresse, uint16_t APort) override {
    Appels.push_back(AIdentifiant + u"|" + (AAvecParametresService ? u"1" : u"0") + u"|" + ANom + u"|" + ADescription +
                     u"|" + AAdresse + u"|" + IntToStr(static_cast<int32_t>(APort)));
  }
  std::vector<String> Appels;
};

// Runs the installation treatment directly, with neither entity nor queue, and checks which
// request it makes and what it writes in the context: creation and start when the service is
// missing, a plain start when it is installed.
TEST_F(FrameListePlannings, LInstallationCreeOuDemarreSeulementCeQuiManque) {
  RequetesAdministrationWindows::Requetes.clear();
  // The executor and the elevation are settings of the whole process. This test sets them itself
  // and puts them back at its end, because the plain fixture's `TearDown` does not touch them.
  EnregistrerExecuteurAdministrationWindows(&RequetesAdministrationWindows::Noter);
  TypeElevationAdministrationWindows e;
  e.EstAdministrateur = &RequetesAdministrationWindows::Administrateur;
  DefinirElevationAdministrationWindows(e);
  TypeServeurDonnees lycee = Base->ServeursDonnees()->GetArticle(Lycee);
  lycee.ParametresPublication.AdressesIPLocale = {u"192.168.1.20", u"10.0.0.20"};
  lycee.ParametresPublication.PortTcpEcoute = 8294;
  lycee.ParametresPublication.AdressePublique = u"planning.lycee.fr";
  lycee.ParametresPublication.PortTcpPublic = 443;
  ASSERT_TRUE(Base->ServeursDonnees()->ModifierArticle(Lycee, lycee));
  const uint32_t nouvelle = Publication(u"NOUVELLE");
  const uint32_t arretee = Publication(u"ARRETEE");
  InstallerService(arretee, false);
  auto initialisateur = New<TInitialisateurEssai>();
  TypeDependancesListePlannings d;
  d.GestionBase = RefPtr<IGestionBaseUtilisateurs>(Gestion.get());
  d.Initialisateur = RefPtr<IInitialisateurContexte>(initialisateur.get());
  d.Fabrique = [](const String& AGUID) {
    return RefPtr<IParametresServicesNT>(New<TParametresServiceNTStd>(nullptr, NomService(AGUID), AGUID, String(),
                                                                      ProgrammeService(), String(),
                                                                      std::vector<String>{}, TypeLoginChiffre{},
                                                                      TypeMotDePasseChiffre{})
                                             .get());
  };
  auto information = nvtest::InformationConsoleEssai();
  struct Cas {
    uint32_t publication;
    bool adressePublique;
    TypeGenreActionServiceWindows action;
    const char16_t* contexte;  // none: the context is left alone
  };
  // The first two cases use the same publication. As the executor only notes requests, the first
  // case leaves no service behind and the second is again a creation. The installed publication
  // gets a start and its context is left as it was.
  for (const Cas& c : {Cas{nouvelle, false, GASW_CreationDemarrage, u"|1|NOUVELLE||192.168.1.20|8294"},
                       Cas{nouvelle, true, GASW_CreationDemarrage, u"|1|NOUVELLE||planning.lycee.fr|443"},
                       Cas{arretee, false, GASW_Demarrage, nullptr}}) {
    SCOPED_TRACE(c.publication);
    RequetesAdministrationWindows::Requetes.clear();
    initialisateur->Appels.clear();
    d.AdressePublique = c.adressePublique;
    // A new treatment for each case, since it receives the dependencies with the `AdressePublique`
    // just set. The null argument stands for the entity, so no console is asked to switch.
    New<TTraitementDiffereInstallerServiceServeurSecondaire>(d, information, nullptr, c.publication)->Executer();
    const TypeServeurSecondaire p = Base->ServeursSecondaires()->GetArticle(c.publication);
    ASSERT_EQ(RequetesAdministrationWindows::Requetes.size(), 1u);
    const TypeParamConfigAdminWindows& r = RequetesAdministrationWindows::Requetes[0];
    EXPECT_EQ(r.ServiceWindows.Action, c.action);
    EXPECT_EQ(r.ServiceWindows.Identifiant, NomService(p.GUID));
    EXPECT_EQ(r.ServiceWindows.NomApplication, information->GetNomApplication() + u" (" + p.NomPublie + u")");
    // The GUID is known only once the publication is created, so the table holds the part that
    // follows it.
    if (c.contexte) EXPECT_EQ(initialisateur->Appels, std::vector<String>{p.GUID + c.contexte});
    else EXPECT_TRUE(initialisateur->Appels.empty());
  }
  // A publication that no longer exists: nothing.
  RequetesAdministrationWindows::Requetes.clear();
  New<TTraitementDiffereInstallerServiceServeurSecondaire>(d, information, nullptr, 9999)->Executer();
  EXPECT_TRUE(RequetesAdministrationWindows::Requetes.empty());
  // Put back for the tests that follow in the same process, which would otherwise still send their
  // requests to this list.
  EnregistrerExecuteurAdministrationWindows(nullptr);
  DefinirElevationAdministrationWindows({});
}

// The root entity the tab belongs to (its machine searching for a controller
// that is not there): its deferred treatments and its subscribers.
class FrameListePlanningsEntite : public FrameListePlannings {
 protected:
  // The administration suites' set-up (registrations, screens, lock, deferred treatments).
  struct TAdministration : nvtest::TAdministrationEssai {
    // The administration set-up is itself a GoogleTest fixture. An empty body makes it a concrete
    // class, so it can be a member here instead of a second base.
    void TestBody() override {}
    // Opens the protected `SetUp` to the enclosing fixture, which runs it by hand since GoogleTest
    // does not run it for a member.
    void Monter() { SetUp(); }
    void Demonter() { TearDown(); }
    using TAdministrationEssai::Attente;
    using TAdministrationEssai::Traitements;
    using TAdministrationEssai::Verrou;
  };
  // Every request of the entity's subscribers, as "BasculerVers X" / "Actualiser X".
  class TAbonneDemandes : public TAvecInterfaces<TObjetInterfacable, IAbonneDemandeActionSurEntiteAdministrable> {
   public:
    TAbonneDemandes() : TAvecInterfaces(true) {}
    void BasculerVers(const String& A) override { Demandes.push_back(u"BasculerVers " + A); }
    void Actualiser(const String& A) override { Demandes.push_back(u"Actualiser " + A); }
    std::vector<String> Demandes;
  };

  // The administration's set-up comes first because the entity takes its lock, its queue and its
  // wait object. The entity is made after the base and before any frame, which receives it from
  // `MontrerAvecEntite`.
  void SetUp() override {
    Administration.Monter();
    FrameListePlannings::SetUp();
    Console = nvtest::InformationConsoleEssai();
    Dossiers = New<TDossierSpecial>(Console.get());
    Persistance = New<TPersistanceParametresApplicatif>(
        TPath::Combine({Dossiers->GetDossierDonnees(), u"ListePlannings.xcfg"}), u"2026.0.0.0");
    // `ExecutableServeurs` is virtual and called from `SetUp`, not from a constructor, so a
    // derived fixture's override is in effect and its program is the one the entity knows.
    Entite.reset(NewObject<TGestionServeurAdministreClientControleurServeurSecondaire>(
        RefPtr<IPersistanceParametresApplicatif>(Persistance.get()),
        RefPtr<IVerrouillageAdministrationAuthentification>(Administration.Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Administration.Traitements.get()), Console,
        RefPtr<IDossierSpecial>(Dossiers.get()), ExecutableServeurs(), RefPtr<IAttente>(Administration.Attente.get()),
        GANV_AdminServiceWeb, GANV_ServiceWeb));
    Entite->AbonnesDemandeAction().Abonner(Abonne.get());
    RequetesAdministrationWindows::Requetes.clear();
    EnregistrerExecuteurAdministrationWindows(&RequetesAdministrationWindows::Noter);
    TypeElevationAdministrationWindows e;
    e.EstAdministrateur = &RequetesAdministrationWindows::Administrateur;
    DefinirElevationAdministrationWindows(e);
  }
  // Undoes `SetUp` backwards. The form goes before the entity its frame refers to, the queue is
  // emptied so that no posted treatment runs later on either of them, and the subscriber leaves
  // before the entity is destroyed. The administration, whose objects the entity used, comes last.
  void TearDown() override {
    EnregistrerExecuteurAdministrationWindows(nullptr);
    DefinirElevationAdministrationWindows({});
    Hote.reset();
    Administration.Traitements->Vider();
    if (Entite) Entite->AbonnesDemandeAction().Desabonner(Abonne.get());
    Entite.reset();
    FrameListePlannings::TearDown();
    Administration.Demonter();
  }
  // The servers' executable the entity is given.
  virtual String ExecutableServeurs() { return u"/opt/norvane/ServiceWeb.exe"; }
  TFrameAS_ListePlanningsClients* MontrerAvecEntite() { return Montrer(640, 320, Entite.get()); }
  // Runs the deferred treatments queued so far.
  void ExecuterTraitements() {
    // Treatments posted by those that run are run too. The limit of 50 keeps one that posts itself
    // again from holding the test forever.
    for (int i = 0; i < 50 && Administration.Traitements->EnAttente(); ++i)
      Administration.Traitements->ExecuterProchain(true);
  }

  TAdministration Administration;
  RefPtr<IInformationApplication> Console;
  RefPtr<TDossierSpecial> Dossiers;
  RefPtr<TPersistanceParametresApplicatif> Persistance;
  nvtest::TEntitePossedee<TGestionServeurAdministreClientControleurServeurSecondaire> Entite;
  // Made with the fixture, so it exists when `SetUp` subscribes it. The fixture's own reference
  // keeps the noted requests readable throughout the test.
  RefPtr<TAbonneDemandes> Abonne = New<TAbonneDemandes>();
};

// Follows an installation from the button to the console: the click posts a treatment, the
// treatment makes the request, and only then are the subscribers asked to switch. Checking both
// before and after the queue runs proves that the click itself does no work on the service.
TEST_F(FrameListePlanningsEntite, LInstallationPasseParLesTraitementsDifferesPuisBascule) {
  const uint32_t nouvelle = Publication(u"NOUVELLE");
  TFrameAS_ListePlanningsClients* frame = MontrerAvecEntite();
  // Showing the frame may have posted treatments. Emptying the queue makes what is found in it
  // afterwards the result of the click.
  Administration.Traitements->Vider();
  Cliquer(frame, Rang(frame, kGenreLignePublicationPlanning, nouvelle));
  ASSERT_EQ(frame->BtnInstaller->Caption(), u"Installer");
  frame->BtnInstallerClick(nullptr);
  // Posted, not run: nothing asked of the service manager yet.
  EXPECT_TRUE(Administration.Traitements->Contient(u"InstallerServiceServeurSecondaire"));
  EXPECT_TRUE(RequetesAdministrationWindows::Requetes.empty());
  EXPECT_TRUE(Abonne->Demandes.empty());
  ExecuterTraitements();
  const String service = NomService(Base->ServeursSecondaires()->GetArticle(nouvelle).GUID);
  ASSERT_EQ(RequetesAdministrationWindows::Requetes.size(), 1u);
  EXPECT_EQ(RequetesAdministrationWindows::Requetes[0].ServiceWindows.Action, GASW_CreationDemarrage);
  EXPECT_EQ(RequetesAdministrationWindows::Requetes[0].ServiceWindows.Identifiant, service);
  EXPECT_EQ(RequetesAdministrationWindows::Requetes[0].ServiceWindows.NomApplication,
            Console->GetNomApplication() + u" (NOUVELLE)");
  // Then the console switches to the publication's service.
  EXPECT_EQ(Abonne->Demandes, std::vector<String>{u"BasculerVers " + service});
  // The treatment has left the queue and did not post itself again.
  EXPECT_FALSE(Administration.Traitements->Contient(u"InstallerServiceServeurSecondaire"));
}

// Stopping and removing differ in their follow-up: the stop leaves a refresh in the queue, while
// the removal tells the subscribers at once which service to refresh.
TEST_F(FrameListePlanningsEntite, ArreterEtSupprimerLeServiceDepuisLeMenu) {
  const uint32_t arretee = Publication(u"ARRETEE");
  const uint32_t demarree = Publication(u"DEMARREE");
  InstallerService(arretee, false);
  InstallerService(demarree, true);
  TFrameAS_ListePlanningsClients* frame = MontrerAvecEntite();
  TPopupMenu menu(frame);
  // Runs the menu item of that caption, as a click on it does.
  auto cliquerMenu = [&](uint32_t APublication, const char16_t* ACaption) {
    const int32_t rang = Rang(frame, kGenreLignePublicationPlanning, APublication);
    Cliquer(frame, rang);
    // Filled again for each action, because what is visible and enabled depends on the row and on
    // the state of its service at that moment.
    frame->RemplirMenuContextuel(&menu, {rang});
    for (int i = 0; i < menu.Items()->Count(); ++i) {
      TMenuItem* item = menu.Items()->Items(i);
      if (item->Caption() != ACaption) continue;
      EXPECT_TRUE(item->Visible() && item->Enabled()) << ToUtf8(ACaption);
      item->Click();
      // Leaves right after the click, so the loop does not go on reading a menu that the action
      // may have changed.
      return;
    }
    ADD_FAILURE() << ToUtf8(ACaption);
  };

  // Stopping the running service: the request, then a forced refresh of the entity posted.
  Administration.Traitements->Vider();
  cliquerMenu(demarree, u"Arrêter le service Windows associé");
  ASSERT_EQ(RequetesAdministrationWindows::Requetes.size(), 1u);
  EXPECT_EQ(RequetesAdministrationWindows::Requetes[0].ServiceWindows.Action, GASW_Arret);
  EXPECT_EQ(RequetesAdministrationWindows::Requetes[0].ServiceWindows.Identifiant,
            NomService(Base->ServeursSecondaires()->GetArticle(demarree).GUID));
  EXPECT_EQ(RequetesAdministrationWindows::Requetes[0].ServiceWindows.NomApplication,
            Console->GetNomApplication() + u" (DEMARREE)");
  EXPECT_TRUE(Administration.Traitements->EnAttente()) << "the entity's refresh";
  // A stopped service still exists, so no subscriber is asked for anything at this point.
  EXPECT_TRUE(Abonne->Demandes.empty());

  // Removing the stopped one: the request, and the entity's subscribers refresh that service.
  RequetesAdministrationWindows::Requetes.clear();
  const String service = NomService(Base->ServeursSecondaires()->GetArticle(arretee).GUID);
  cliquerMenu(arretee, u"Supprimer le service Windows associé");
  ASSERT_EQ(RequetesAdministrationWindows::Requetes.size(), 1u);
  EXPECT_EQ(RequetesAdministrationWindows::Requetes[0].ServiceWindows.Action, GASW_Suppression);
  EXPECT_EQ(RequetesAdministrationWindows::Requetes[0].ServiceWindows.Identifiant, service);
  // The list was not cleared after the stop, so this single entry also confirms that the stop
  // added none.
  EXPECT_EQ(Abonne->Demandes, std::vector<String>{u"Actualiser " + service});
}

// The same command shows the GUID of whichever row is selected, a publication's or a data
// server's, each read from its own table.
TEST_F(FrameListePlanningsEntite, VoirLeGUIDDeLaPublicationOuDuServeur) {
  const uint32_t publication = Publication(u"LIBRE");
  TFrameAS_ListePlanningsClients* frame = MontrerAvecEntite();
  // A setting shared by the whole program: the test fixes it so that its result does not depend on
  // the configuration, and restores the value at the end.
  const bool debug = OptionsCommunProduits.debug;
  OptionsCommunProduits.debug = false;
  struct Cas {
    TypeGenreLigne genre;
    uint32_t ref;
    String guid;
  };
  for (const Cas& c : {Cas{kGenreLignePublicationPlanning, publication, Base->ServeursSecondaires()->GetArticle(publication).GUID},
                       Cas{kGenreLigneServeurDonneesPlanning, Lycee, Base->ServeursDonnees()->GetArticle(Lycee).GUID}}) {
    SCOPED_TRACE(ToUtf8(c.guid));
    Cliquer(frame, Rang(frame, c.genre, c.ref));
    // Stays empty if the dialog that opens is not the expected kind, and the comparison after the
    // command then fails.
    String vu;
    essai_saisies::ActeurModal acteur;
    // The command shows a modal dialog and returns only when it is closed. What is to be done in
    // the dialog must therefore be given beforehand, and the Escape at the end of the callback is
    // what lets `Commander` return.
    acteur.Pendant([&](TCustomForm* f) {
      EXPECT_EQ(f->Caption(), u"GUID");
      if (auto* fiche = dynamic_cast<TFicheTexteSansEdition*>(f)) vu = fiche->Edit()->Text();
      essai_forms::Touche(Qt::Key_Escape);
    });
    frame->Commander(TypeCommandeListePlannings::VoirGUID);
    EXPECT_EQ(vu, c.guid);
  }
  OptionsCommunProduits.debug = debug;
}

// ---------------------------------------------------------------------------
// The names of the publications' Windows services, as the console gives them:
// the root entity's instantiator of web-service parameters, the services of
// an earlier version (named by the publication's GUID) kept; the service made
// for real in the service manager by the in-process administration mode, its
// program noting the name it runs under; the local servers' registry over
// the real file of local servers, where a running server writes that name.

// Creations on the user base, as the controller would make them.
class TServiceCreationEssai : public TAvecInterfaces<TObjetInterfacable, IServiceServeurSecondaire> {
 public:
  explicit TServiceCreationEssai(TBaseXiUTI* ABase) : TAvecInterfaces(true), FBase(ABase) {}
  // The one operation the creation test needs. It writes straight to the base, with the state
  // "stopped" and a new GUID, and gives back the article's number through `ANumero`. A number of 0
  // would mean that the base refused the article.
  void Creer(uint32_t AServeur, TypeGenreServeurSecondaire AGenre, const String& ANom, const String& ARacine,
             uint32_t& ANumero) override {
    TypeServeurSecondaire s = FBase->ServeursSecondaires()->ArticleVide();
    s.GUID = GUIDToString(NewGUID());
    s.NumeroServeurDonnees = AServeur;
    s.Genre = AGenre;
    s.NomPublie = ANom;
    s.Etat = ES_Arrete;
    s.ParametresPublication.Racine = ARacine;
    ANumero = FBase->ServeursSecondaires()->CreerArticle(s);
  }
  void CreerAvecGUID(uint32_t, const String&, TypeGenreServeurSecondaire, const String&, const String&,
                     uint32_t&) override {
    NonServi();
  }
  void ModifierNomPublie(uint32_t, const String&) override { NonServi(); }
  void ModifierAdresseIpEcouteDonnees(uint32_t, const String&) override { NonServi(); }
  void ModifierPortTcpEcouteDonnees(uint32_t, uint16_t) override { NonServi(); }
  void ModifierChiffre(uint32_t, bool) override { NonServi(); }
  void ModifierRacine(uint32_t, const String&) override { NonServi(); }
  void ModifierAdressesIpLocalesDonnees(uint32_t, const std::vector<String>&) override { NonServi(); }
  void ModifierNomMachineLocaleDonnees(uint32_t, const String&) override { NonServi(); }
  void ModifierUrlPubliqueDonnees(uint32_t, const String&) override { NonServi(); }
  void ModifierAdresseIpEcouteAdminDonnees(uint32_t, const String&) override { NonServi(); }
  void ModifierPortTcpEcouteAdminDonnees(uint32_t, uint16_t) override { NonServi(); }
  void ModifierPortTcpPublicDonnees(uint32_t, uint16_t) override { NonServi(); }
  void SupprimerAssociationPosteHote(uint32_t) override { NonServi(); }
  void Supprimer(uint32_t) override { NonServi(); }
  void SupprimerTableau(const std::vector<uint32_t>&) override { NonServi(); }

 private:
  // Any other operation raises, so a test whose path wanders into one fails there instead of going
  // on with an unchanged base.
  [[noreturn]] static void NonServi() { throw Exception(u"non servi par l'essai"); }
  // Borrowed from the fixture, which frees it; this service must not be called after that.
  TBaseXiUTI* FBase;
};

// Stands in for the console's update service that a local server's entity requires. It knows no
// version and does nothing when an update is asked for.
class TMiseAJourEssai : public TAvecInterfaces<TObjetInterfacable, IGestionMiseAJourConsole> {
 public:
  TMiseAJourEssai() : TAvecInterfaces(true) {}
  TypeVersion GetVersionEnregistree() override { return {}; }
  void SetVersionEnregistree(const TypeVersion&) override {}
  TypeVersion GetVersionConsole() override { return {}; }
  void DemanderMiseAJour(const TypeVersion&, bool, bool) override {}
};

// The console's factory of local servers' entities.
class TFabriqueServeursLocauxEssai
    : public TAvecInterfaces<TObjetInterfacable, IInstanciateurGestionServeurAdministre> {
 public:
  TFabriqueServeursLocauxEssai(RefPtr<IInformationApplication> AConsole,
                               RefPtr<IVerrouillageAdministrationAuthentification> AVerrou,
                               RefPtr<IGestionTraitementDiffere> ATraitements, RefPtr<IAttente> AAttente)
      : TAvecInterfaces(true),
        FConsole(std::move(AConsole)),
        FVerrou(std::move(AVerrou)),
        FTraitements(std::move(ATraitements)),
        FAttente(std::move(AAttente)) {}
  // Makes a new entity at each call and keeps no pointer to it, so the caller has it in charge.
  // The factory supplies the shared lock, queue, console information and wait object; the caller
  // brings what differs from one server to another.
  TGestionServeurAdministreSignale* Creer(const RefPtr<IInstanciateurPointDAttache>& AInstanciateur,
                                          const String& AIdentifiant) override {
    return NewObject<nvtest::TEntiteEssai>(AInstanciateur, AIdentifiant, FVerrou, FTraitements, FConsole,
                                           RefPtr<IGestionMiseAJourConsole>(New<TMiseAJourEssai>()), false,
                                           u"IconeServiceWeb", u"IconeServiceWeb64", GANV_ServiceWeb, FAttente);
  }

 private:
  RefPtr<IInformationApplication> FConsole;
  RefPtr<IVerrouillageAdministrationAuthentification> FVerrou;
  RefPtr<IGestionTraitementDiffere> FTraitements;
  RefPtr<IAttente> FAttente;
};

// The requests of the Windows-administration mode, noted, then carried out in this process.
struct RequetesExecutees {
  static inline std::vector<TypeParamConfigAdminWindows> Requetes;
  // Notes the request before carrying it out, so the list shows it even if the execution raises.
  // Unlike `RequetesAdministrationWindows`, this changes the real service manager, and the
  // services it makes have to be listed in `Services`.
  static void Executer(TComponent*, const TypeParamConfigAdminWindows& r, ISessionsClientsHttp* s, IAttente* a) {
    Requetes.push_back(r);
    ExecuterRequeteAdminWindowsSansFenetre(r, true, s, a);
  }
};

// Goes down to real services: requests are executed, programs start and note their name, and the
// registry of local servers reads a real file. The names are those of the console's instantiator
// rather than `NomService`.
class ServicePublication : public FrameListePlanningsEntite {
 protected:
  void SetUp() override {
    FrameListePlanningsEntite::SetUp();
    RequetesExecutees::Requetes.clear();
    // Comes after the inherited `SetUp`, which registers the executor that only notes; in the
    // other order it would be replaced. The inherited `TearDown` withdraws whichever is
    // registered.
    EnregistrerExecuteurAdministrationWindows(&RequetesExecutees::Executer);
    // Built from the entity's instantiator, hence after the entity exists. `Montrer` then uses it
    // instead of the tests' simple factory.
    FabriqueMontree = FabriqueServicePublication(Entite->InstanciateurParametresServiceNT(), ExecutableServeurs());
  }
  void TearDown() override {
    // Set only by the tests that call `ServeurLocalInscrit`. The registry is withdrawn from the
    // global dictionary before it is released, so nobody can still reach it there.
    if (Serveurs) {
      TSingletonDictionnaireExtensions::SupprimerExtension(IGestionServeursAdministres::IID);
      Serveurs = nullptr;
    }
    Liste = nullptr;
    // The services' programs end with their services.
    for (const String& service : Services) {
      uint32_t etat = 0;
      int32_t code = 0;
      // A recorded name may have no service: one test lists a name precisely because it expects no
      // service under it. An error on one name must not keep the others from being stopped.
      try {
        if (TServiceControlManager::EtatDuServiceNT(service) == kServiceDemarre)
          TServiceControlManager::ChangerEtatServiceNT(service, kServiceArrete, nullptr, etat, code);
      } catch (const Exception&) {
      }
    }
    FrameListePlanningsEntite::TearDown();
  }
  // A program that notes the service it runs as and its arguments, then waits.
  String ExecutableServeurs() override {
    const std::filesystem::path chemin = std::filesystem::path(std::getenv("NORVANE_ROOT")) / "service-web-essai.sh";
    if (!std::filesystem::exists(chemin)) {
      // The script appends one line, `<service>|<arguments>`, then replaces itself with `sleep`,
      // so the process the service manager started is the one that waits. `$*` joins the arguments
      // with spaces and without their quotes: `-Serveur "<GUID>"` is noted as `-Serveur <GUID>`.
      std::ofstream(chemin) << "#!/bin/sh\nprintf '%s|%s\\n' \"$NORVANE_SERVICE\" \"$*\" >> \"" << Lances().string()
                            << "\"\nexec sleep 120\n";
      std::filesystem::permissions(chemin, std::filesystem::perms::owner_all);
    }
    return FromUtf8(chemin.string());
  }
  static std::filesystem::path Lances() {
    return std::filesystem::path(std::getenv("NORVANE_ROOT")) / "services-lances.txt";
  }
  // The line the service's program noted once it runs ("<service>|<arguments>").
  static std::string LigneLancee() {
    // The program writes its line some time after the service starts, so the file is read again
    // every 10 ms, up to 1000 times, about 10 seconds. An empty result then makes the caller's
    // comparison fail. The first line alone is read, so the file must not hold an earlier start.
    for (int i = 0; i < 1000; ++i) {
      std::ifstream f(Lances());
      std::string ligne;
      if (f && std::getline(f, ligne) && !ligne.empty()) return ligne;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }
  // The name the Parts' instantiator gives the service of that GUID.
  String NomServiceWeb(const String& AGUID) {
    // The expected name, worked out from the prefix, the console's version and the GUID. Since the
    // version takes part in it, the tests compute the name instead of writing it out.
    return IdentifiantServiceMultiServeur(kPrefixeIdentifiantServiceWeb, Console->GetVersion(), AGUID);
  }
  // The file of local servers, one entry written as a running server writes
  // itself, then the registry over it in the local mode, published.
  void ServeurLocalInscrit(const String& AIdentifiantServiceWindows, const String& AGUID) {
    // Used to learn the name of the file the registry reads; the content is written by hand below.
    TPersistanceInfosServeursAdministres lecteur(Console, Dossiers.get(), u"SERVICEWEB");
    auto fichier = New<TPersistanceParametresApplicatif>(lecteur.NomFichier(), Console->GetVersion().EnChaine());
    TDomNoeud racine = fichier->GetNodeRoot();
    TDomNoeud serveurs = TXMLUtils::AjouterNoeudFils(racine, u"SERVEURS");
    TDomNoeud n = TXMLUtils::AjouterNoeudFils(serveurs, u"SERVEUR");
    // A pipe nobody listens on: the registry knows the server from the file, without a connection
    // to it.
    TXMLUtils::AjouterNoeudTexte(n, u"NOMTUBENOMME", u"\\\\.\\pipe\\Norvane\\Absent\\" + AGUID);
    TXMLUtils::AjouterNoeudTexte(n, u"NOM", u"Publication");
    TXMLUtils::AjouterNoeudTexte(n, u"DESCRIPTIF", u"");
    // The link between the file and the list: the registry finds the server under this name, which
    // must be the one the factory gives for the publication.
    TXMLUtils::AjouterNoeudTexte(n, u"IDENTIFIANTSERVICEWINDOWS", AIdentifiantServiceWindows);
    TXMLUtils::AjouterNoeudTexte(n, u"CHEMINCOMPLETEXE", ExecutableServeurs());
    TDomNoeud version = TXMLUtils::AjouterNoeudFils(n, u"TypeVersion");
    // One element for each number of the version, in order, as the version is a sequence of
    // numbers rather than a text.
    for (uint32_t numero : Console->GetVersion().Numeros) TXMLUtils::AjouterNoeudCard(version, u"Numero", numero);
    TXMLUtils::AjouterNoeudTexte(n, u"PLATEFORME", u"win64");
    TXMLUtils::AjouterNoeudTexte(n, u"PAYSDISTRIBUTION", u"FRANCE");
    TXMLUtils::AjouterNoeudTexte(n, u"GUID", AGUID);
    // The file has to be on disk before `Initialiser` is called below, as that is when the
    // registry is brought up over it.
    ASSERT_TRUE(fichier->EcrireFichier());

    PersistanceListe = New<TPersistanceParametresApplicatif>(
        TPath::Combine({Dossiers->GetDossierDonnees(), u"ListeADistance.xml"}), u"1");
    Liste = New<TListeServeursAdministresADistance>(
        RefPtr<IPersistanceParametresApplicatif>(
            static_cast<IPersistanceParametresApplicatif*>(PersistanceListe.get())),
        RefPtr<IGestionTraitementDiffere>(Administration.Traitements.get()), std::vector<uint16_t>{21200, 21201});
    auto fabrique = New<TFabriqueServeursLocauxEssai>(
        Console, RefPtr<IVerrouillageAdministrationAuthentification>(Administration.Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Administration.Traitements.get()),
        RefPtr<IAttente>(Administration.Attente.get()));
    // The process number in the name keeps test processes that run at the same time from sharing
    // it.
    Serveurs = New<TGestionServeursAdministres>(RefPtr<IInstanciateurGestionServeurAdministre>(fabrique.get()),
                                                u"Norvane\\Essai\\Publications" + IntToStr(::getpid()), 5,
                                                TypeTextesAjoutServeur{}, TypeInfosAdministrationADistance{},
                                                RefPtr<IListeServeursAdministresADistance>(Liste.get()),
                                                RefPtr<IGestionTraitementDiffere>(Administration.Traitements.get()),
                                                Console, RefPtr<IAttente>(Administration.Attente.get()),
                                                RefPtr<IDossierSpecial>(Dossiers.get()), u"SERVICEWEB", nullptr);
    ASSERT_TRUE(Serveurs->ModeLocal());
    Serveurs->Initialiser(nullptr);
    // The list is not handed the registry; it finds it in this global dictionary. Until this line
    // the diode of a publication could not come from the local server's state. `TearDown` takes
    // the entry away.
    TSingletonDictionnaireExtensions::AjouterExtensions({IGestionServeursAdministres::IID},
                                                        static_cast<IGestionServeursAdministres*>(Serveurs.get()));
  }
  // The publication row's diode as the registry's state of that local server gives it.
  static String DiodeDuRegistre(TGestionServeurAdministreSignale* AServeur) {
    // Turns the entity's state into the picture's name: 1 is grey, 2 red, 3 green, and any other
    // state has no picture. The tests compare with this instead of a fixed colour, because the
    // state depends on what the registry has found so far.
    switch (AServeur->GetEtat()) {
      case 1:
        return u"DiodeGris";
      case 2:
        return u"DiodeRouge";
      case 3:
        return u"DiodeVerte";
      default:
        return {};
    }
  }
  // Asks for the picture of a row built by hand with just its kind and number, so the row's place
  // in the list does not matter.
  String NomImage(TFrameAS_ListePlanningsClients* AFrame, uint32_t APublication) {
    TypeContenuLigne ligne;
    ligne.GenreLigne = kGenreLignePublicationPlanning;
    ligne.NumeroRef = APublication;
    return AFrame->Contenu()->NomImage(ligne);
  }

  RefPtr<TPersistanceParametresApplicatif> PersistanceListe;
  RefPtr<TListeServeursAdministresADistance> Liste;
  // Null until `ServeurLocalInscrit` is called; `TearDown` goes by that to know whether there is a
  // registry to withdraw.
  RefPtr<TGestionServeursAdministres> Serveurs;
};

TEST_F(ServicePublication, LaFabriqueNommeParLInstanciateurEtGardeLesServicesNommesParLeGUID) {
  const String guid = GUIDToString(NewGUID());
  const String nouveau = NomServiceWeb(guid);
  // `rfind` from position 0 can match only at the start, so this checks that the name begins with
  // the web service's prefix.
  ASSERT_EQ(nouveau.rfind(u"SVCWEBTS", 0), 0u) << ToUtf8(nouveau);
  auto installer = [&](const String& ANom) {
    ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(ANom, ANom, u"", ExecutableServeurs(), u"", u"", u"", {},
                                                           false, false));
    Services.push_back(ANom);
  };
  struct Cas {
    const char* quoi;
    bool ancien, nouveau;
    String attendu;
  };
  // The services installed for one case remain for the next, so the order counts: nothing first,
  // then the GUID's service, then both. The last case shows that the instantiator's name wins when
  // the two exist.
  for (const Cas& c : {Cas{"nothing installed: the instantiator's name", false, false, nouveau},
                       Cas{"installed under the GUID by an earlier version: that one", true, false, guid},
                       Cas{"both: the instantiator's", true, true, nouveau}}) {
    SCOPED_TRACE(c.quoi);
    if (c.ancien && !TServiceControlManager::ServiceNTEstInstalle(guid)) installer(guid);
    if (c.nouveau && !TServiceControlManager::ServiceNTEstInstalle(nouveau)) installer(nouveau);
    RefPtr<IParametresServicesNT> service = FabriqueMontree(guid);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->GetIdentifiant(), c.attendu);
  }
  // The instantiator's service: the web service's command line and dependency.
  RefPtr<IParametresServicesNT> service = FabriqueMontree(guid);
  // The leading space lets this be added behind the program's path, and the quotes keep the GUID a
  // single argument.
  EXPECT_EQ(service->GetParametresLigneDeCommande(), u" -Serveur \"" + guid + u"\"");
  EXPECT_EQ(service->GetDependances(), std::vector<String>{u"HTTP"});
  // Without an instantiator, only an existing service of the GUID is found.
  EXPECT_EQ(FabriqueServicePublication(nullptr, ExecutableServeurs())(guid)->GetIdentifiant(), guid);
  // With no instantiator there is no name to propose for a new service, so a GUID without an
  // installed service gives null. Callers have to expect that.
  EXPECT_EQ(FabriqueServicePublication(nullptr, ExecutableServeurs())(GUIDToString(NewGUID())), nullptr);
  // A GUID that cannot name a service: none, and no error.
  EXPECT_EQ(FabriqueMontree(u"{GUID\x01}"), nullptr);
}

TEST_F(ServicePublication, LOngletDeLaConsoleNommeParLInstanciateurDeLEntite) {
  // Fills a registry of tabs shared by the whole process. It is emptied again as soon as the frame
  // is made, before the check on the frame, so a failure there does not leave it filled.
  EnregistrerOngletsConnexionMajJournal();
  RefPtr<IInstanciateurFrameAS> instanciateur = InstanciateurFrameASPour(Entite.get(), kOngletListePlannings);
  ASSERT_NE(instanciateur, nullptr);
  // The form is made here rather than by `Montrer`, because the frame must come from the console's
  // instantiator with the dependencies that one chooses.
  Hote = std::make_unique<TForm>(nullptr);
  auto* frame = dynamic_cast<TFrameAS_ListePlanningsClients*>(instanciateur->CreerFrame(Hote.get()));
  RetirerOngletsConnexionMajJournal();
  ASSERT_NE(frame, nullptr);
  const String guid = GUIDToString(NewGUID());
  // Nothing is installed for this new GUID, so the name can come only from the entity's
  // instantiator.
  RefPtr<IParametresServicesNT> service = frame->Dependances().Fabrique(guid);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->GetIdentifiant(), NomServiceWeb(guid));
  EXPECT_EQ(service->GetExecutable(), ExecutableServeurs());
}

// The whole path of a new publication: created from the data server's row, given a service under
// the web service's name, started, announced to the console, then recognised once its server is in
// the file of local servers.
TEST_F(ServicePublication, UnePublicationCreeeParLaListeAUnServiceDuServiceWebTrouveEtBascule) {
  TFrameAS_ListePlanningsClients* frame = MontrerAvecEntite();
  // Gives the list a creation service that writes in the test's base, as there is no controller to
  // do it.
  frame->Contenu()->Rebrancher(TypeTablesListePlannings::De(Base),
                               RefPtr<IServiceServeurSecondaire>(New<TServiceCreationEssai>(Base).get()));
  Administration.Traitements->Vider();
  Cliquer(frame, Rang(frame, kGenreLigneServeurDonneesPlanning, Lycee));
  ASSERT_EQ(frame->BtnInstaller->Caption(), u"Créer une nouvelle publication");
  {
    essai_saisies::ActeurModal acteur;
    acteur.Pendant([&](TCustomForm* f) {
      EXPECT_EQ(f->Caption(), u"Nommer la publication");
      // Return accepts the name the dialog proposes, expected to be `LYCEE - SW`, the data
      // server's name with a suffix. The search below relies on it.
      essai_forms::Touche(Qt::Key_Return);
    });
    frame->BtnInstallerClick(nullptr);
  }
  const uint32_t creee =
      Base->ServeursSecondaires()->NumeroDeServeurGenreNom(Lycee, GSS_ServeurServiceWeb, u"LYCEE - SW");
  ASSERT_NE(creee, 0u);
  const String guid = Base->ServeursSecondaires()->GetArticle(creee).GUID;
  const String service = NomServiceWeb(guid);
  // Noted before the treatments create the service, so it is removed even if one of the checks
  // that follow ends the test.
  Services.push_back(service);
  ExecuterTraitements();

  // Made and started in the service manager under the web service's name, never under the GUID.
  ASSERT_EQ(RequetesExecutees::Requetes.size(), 1u);
  EXPECT_EQ(RequetesExecutees::Requetes[0].ServiceWindows.Action, GASW_CreationDemarrage);
  EXPECT_EQ(RequetesExecutees::Requetes[0].ServiceWindows.Identifiant, service);
  EXPECT_TRUE(TServiceControlManager::ServiceNTEstInstalle(service));
  EXPECT_FALSE(TServiceControlManager::ServiceNTEstInstalle(guid));
  // Its program runs as that service, given the publication on its command line (then the service's mark).
  EXPECT_EQ(LigneLancee(), ToUtf8(service + u"|-Serveur " + guid + u" -svc"));
  EXPECT_EQ(Abonne->Demandes, std::vector<String>{u"BasculerVers " + service});

  // Running, the server writes itself into the file of local servers under its service's name:
  // the registry knows it by the name the list asks for and the console switches to.
  ServeurLocalInscrit(service, guid);
  // Found under the service's name, the same that `BasculerVers` carried. If the two differed, the
  // console would be asked to switch to a server the registry does not know.
  TGestionServeurAdministreSignale* local = Serveurs->GetServeur(service);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->IdentifiantUnique(), service);
  EXPECT_EQ(frame->Contenu()->NomServiceWindows(creee), service);
  EXPECT_EQ(NomImage(frame, creee), DiodeDuRegistre(local));
  Cliquer(frame, Rang(frame, kGenreLignePublicationPlanning, creee));
  EXPECT_EQ(frame->BtnInstaller->Caption(), u"Administrer");
}

TEST_F(ServicePublication, UnServiceInstalleSousLeGUIDEstEncoreTrouveEtAdministre) {
  // The base says the publication is in service while its Windows service is stopped. The two
  // disagree on purpose, to show which of them the picture follows.
  const uint32_t ancienne = Publication(u"ANCIENNE", ES_EnService);
  const String guid = Base->ServeursSecondaires()->GetArticle(ancienne).GUID;
  // As an earlier version of the console installed it: named and titled by the GUID, stopped.
  ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(guid, guid, u"", ExecutableServeurs(), u"", u"", u"", {},
                                                         false, false));
  Services.push_back(guid);
  // Expected not to exist at the end. It is listed so that a service made under it by mistake
  // would still be cleaned up.
  Services.push_back(NomServiceWeb(guid));
  // Its server wrote the service's name in other letters' case: service names ignore it.
  ServeurLocalInscrit(LowerCase(guid), guid);
  TGestionServeurAdministreSignale* local = Serveurs->GetServeur(LowerCase(guid));
  ASSERT_NE(local, nullptr);

  TFrameAS_ListePlanningsClients* frame = MontrerAvecEntite();
  EXPECT_EQ(frame->Contenu()->NomServiceWindows(ancienne), guid);
  EXPECT_EQ(NomImage(frame, ancienne), DiodeDuRegistre(local)) << "the registry's server, not the publication's state";
  // Once the publication is stopped, the list offers to start its service, not to install one.
  TypeServeurSecondaire p = Base->ServeursSecondaires()->GetArticle(ancienne);
  p.Etat = ES_Arrete;
  ASSERT_TRUE(Base->ServeursSecondaires()->ModifierArticle(ancienne, p));
  // The base was changed behind the frame's back, so the list has to read it again before the row
  // is clicked and the caption compared.
  frame->Actualiser();
  Cliquer(frame, Rang(frame, kGenreLignePublicationPlanning, ancienne));
  ASSERT_EQ(frame->BtnInstaller->Caption(), u"Démarrer");
  Administration.Traitements->Vider();
  frame->BtnInstallerClick(nullptr);
  ExecuterTraitements();
  // Only started, under its own name; no second service for the publication.
  ASSERT_EQ(RequetesExecutees::Requetes.size(), 1u);
  EXPECT_EQ(RequetesExecutees::Requetes[0].ServiceWindows.Action, GASW_Demarrage);
  EXPECT_EQ(RequetesExecutees::Requetes[0].ServiceWindows.Identifiant, guid);
  // This service was installed with an empty command line, so its program receives just the
  // service's mark, without the `-Serveur` argument of a service the console creates.
  EXPECT_EQ(LigneLancee(), ToUtf8(guid + u"|-svc"));
  EXPECT_EQ(TServiceControlManager::EtatDuServiceNT(guid), kServiceDemarre);
  EXPECT_FALSE(TServiceControlManager::ServiceNTEstInstalle(NomServiceWeb(guid)));
  EXPECT_EQ(Abonne->Demandes, std::vector<String>{u"BasculerVers " + guid});

  // And stopped from the menu, still under its own name.
  RequetesExecutees::Requetes.clear();
  Cliquer(frame, Rang(frame, kGenreLignePublicationPlanning, ancienne));
  // Sends the command to the frame directly, on the row clicked just before; the request must name
  // the service by its GUID, as the start did.
  frame->Commander(TypeCommandeListePlannings::Arreter);
  ASSERT_EQ(RequetesExecutees::Requetes.size(), 1u);
  EXPECT_EQ(RequetesExecutees::Requetes[0].ServiceWindows.Action, GASW_Arret);
  EXPECT_EQ(RequetesExecutees::Requetes[0].ServiceWindows.Identifiant, guid);
}

// A picture of the program's resources, as the console has it.
TypeRessource ImageProgramme(StringView ANom) {
  // Starts from this source's own folder and goes up three levels, so the pictures are found
  // whatever the current directory is, provided the sources are still where they were compiled.
  const std::filesystem::path images = std::filesystem::path(__FILE__).parent_path() / "../../../resources/images";
  QFile f(QString::fromStdString(images.string()) + QStringLiteral("/") + qt::QStr(ANom) + QStringLiteral(".png"));
  // An EXPECT, not an ASSERT, because the function returns a value: an unreadable picture marks
  // the test as failed and yields an empty resource.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
  const QByteArray octets = f.readAll();
  return TypeRessource{u"RCDATA", String(ANom), 0, TOctets(octets.begin(), octets.end())};
}

// The tab captured with a data server, a running and a stopped publication.
class CapturesListePlannings : public FrameListePlannings {
 protected:
  // Sets the theme, the font and the pictures before showing the frame, then compares the same
  // window with its reference at each density. The theme and resources are held by local objects,
  // so both captures have to be taken inside this function.
  void Capturer(bool ASombre, const std::string& ANom) {
    essai_controls::ApparenceCapture apparence(ASombre);
    // The list's search button draws an icon-font glyph, as in the program: the
    // font registered here, whatever ran before in the process.
    essai_police::ChargerPoliceArdelFontEssai();
    essai_images::RessourcesEssai ressources(
        {ImageProgramme(u"IdentificationApplicationServeurTS"), ImageProgramme(u"DiodeVerte")});
    // Created after the resources it reads from and before the frame that draws with it. It lives
    // in the fixture rather than here because the frame outlasts this function.
    CacheImages.emplace();
    Publication(u"LYCEE - SW");
    const uint32_t ouverte = Publication(u"LYCEE - SW (1)", ES_EnService, u"poste-cdi.lycee");
    TFrameAS_ListePlanningsClients* frame = Montrer(720, 260);
    Cliquer(frame, Rang(frame, kGenreLignePublicationPlanning, ouverte));
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(Hote.get()), ANom + "-96"));
    forms::Application()->SetMainForm(Hote.get());
    // From 96 to 144 PPI is a factor of 1.5. The form already shown is scaled, instead of a new
    // one being made, so the capture also covers the change of density while the tab is open.
    Hote->ScaleForPPI(144);
    Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(Hote.get()), ANom + "-144"));
    // The application must not keep a pointer to this form, which `TearDown` destroys.
    forms::Application()->SetMainForm(nullptr);
  }
};

// Each theme has two references, named by adding the density: `entites-liste-plannings-96` and
// `entites-liste-plannings-144` for the light one.
TEST_F(CapturesListePlannings, ListePlannings) { Capturer(false, "entites-liste-plannings"); }
TEST_F(CapturesListePlannings, ListePlanningsSombre) { Capturer(true, "entites-liste-plannings-sombre"); }

}  // namespace
