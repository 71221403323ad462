// The controller client's list of publications over a real user base and a
// real list on an offscreen form: which timetable bases and publications the
// acting user sees, the cells' texts, diodes and editability, the deletion
// questions, renaming and creating through the input form driven by keys, and
// the launch that posts the installation. The controller's service acts on
// the same user base and notes every call.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "application/objects/MessageSimple.h"
#include "console/entities/ContenuListePlanningsClients.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/input/SaisirTexte.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "grid/core/NorvaneListe.h"
#include "selection/list/ListeSelec.h"
#include "tests/console/servers/ControleurPublicationEssai.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"

using essai_forms::Pomper;

namespace {

// One message as the code under test asked for it: its text and its title, kept apart because the
// tests compare each of them.
struct MessageNote {
  String Texte, Titre;
};

// Stands in for the message boxes: nothing is displayed, each request is noted and Reponse is
// returned at once. The default is yes, so a test that wants a confirmation declined must set
// kReponseNon before the call.
class TMessagesEssai : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
 public:
  TMessagesEssai() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& m, const String& t, uint8_t, uint16_t, forms::TControl*, bool, bool,
                        uint8_t, uint8_t) override {
    Messages.push_back({m, t});
    return Reponse;
  }
  // Noted in the same list as the plain messages, so a test counts messages without caring which
  // of the two calls displayed them.
  int32_t MessageAvecDelai(const String& m, const String& t, int32_t, uint8_t, uint16_t, bool, uint8_t,
                           uint8_t) override {
    Messages.push_back({m, t});
    return Reponse;
  }
  int32_t GetNumero() override { return 77; }
  std::vector<MessageNote> Messages;
  int32_t Reponse = kReponseOui;
};

// The controller: creations, renamings and deletions made on the user base, noted.
class TControleurListeEssai : public essai_publication::TControleurPublicationEssai {
 public:
  TControleurListeEssai(nvtest::TBaseUTIEssai* ABase) : TControleurPublicationEssai(ABase), FBase(ABase) {}
  void Creer(uint32_t AServeur, TypeGenreServeurSecondaire AGenre, const String& ANom, const String& ARacine,
             uint32_t& ANumero) override {
    // The call is noted before the refusal is considered, so Appels also holds the refused ones.
    // An empty Appels therefore proves that the controller was not reached at all.
    Appels.push_back(u"Creer " + ANom + u" [" + ARacine + u"]");
    if (Refuse == u"Creer") throw Exception(u"refusé par le contrôleur");
    // The record starts from the table's empty article and receives its own GUID. ANumero is
    // written only when the creation succeeds; a refusal leaves the caller's value as it was.
    TypeServeurSecondaire s = FBase->Secondaires->ArticleVide();
    s.GUID = GUIDToString(NewGUID());
    s.NumeroServeurDonnees = AServeur;
    s.Genre = AGenre;
    s.NomPublie = ANom;
    s.ParametresPublication.Racine = ARacine;
    ANumero = FBase->Secondaires->CreerArticle(s);
  }
  void ModifierNomPublie(uint32_t N, const String& ANom) override {
    Appels.push_back(u"ModifierNomPublie " + ANom);
    if (Refuse == u"ModifierNomPublie") throw Exception(u"refusé par le contrôleur");
    // The article is read whole, changed in one field and written back, so the publication's
    // state, GUID and parameters survive the renaming.
    TypeServeurSecondaire s = FBase->Secondaires->GetArticle(N);
    s.NomPublie = ANom;
    FBase->Secondaires->ModifierArticle(N, s);
  }
  void Supprimer(uint32_t N) override {
    Appels.push_back(u"Supprimer " + IntToStr(static_cast<int32_t>(N)));
    if (Refuse == u"Supprimer") throw Exception(u"refusé par le contrôleur");
    FBase->Secondaires->SupprimerArticles(std::vector<uint32_t>{N});
  }

 private:
  nvtest::TBaseUTIEssai* FBase;
};

class ContenuListePlannings : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserUserbase();
    Pile = New<TPileGestionMessageSimple>(Messages.get());
    // The pile of message handlers is published in a process-wide singleton, from where the code
    // under test can reach Messages. TearDown must withdraw it, or the next test would start with
    // this one's pile still registered.
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(Pile.get()));
    Controleur = New<TControleurListeEssai>(Base.Base);
    Admin = nvtest::CreerGroupe(Base->Groupes, u"Administration", GA_Admin);
    Profs = nvtest::CreerGroupe(Base->Groupes, u"Professeurs");
    Spr = nvtest::CreerUtilisateur(Base->Utilisateurs, u"SPR", u"Superviseur");
    // The supervisor is known by this number alone: no assignment below names him, yet the tests
    // expect him to see every base in service.
    Base->Utilisateurs->SetNumeroUtilisateurSPR(Spr);
    Marie = nvtest::CreerUtilisateur(Base->Utilisateurs, u"marie", u"Curie");
    Paul = nvtest::CreerUtilisateur(Base->Utilisateurs, u"paul", u"Langevin");
    Lycee = ServeurDonnees(u"LYCEE", ES_EnService, u"srv-lycee");
    College = ServeurDonnees(u"COLLEGE", ES_EnService);
    Ferme = ServeurDonnees(u"FERME", ES_Arrete);
    // Marie has one base for each case: administrator of a running one, in a non-administrator
    // group on another running one, administrator of a stopped one. Only LYCEE should reach her
    // list. Paul is there so that a cell has two administrators to join.
    Affecter(Lycee, Admin, Marie);
    Affecter(Lycee, Admin, Paul);
    Affecter(College, Profs, Marie);
    Affecter(Ferme, Admin, Marie);
  }
  void TearDown() override {
    // The form is destroyed before the content because its list was initialised with a raw pointer
    // to that content.
    Fiche.reset();
    Contenu.reset();
    TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
  }

  uint32_t ServeurDonnees(const String& ANom, TypeEtatServeur AEtat, const String& APoste = u"") {
    TypeServeurDonnees s = Base->Serveurs->ArticleVide();
    s.GUID = GUIDToString(NewGUID());
    s.NomSysteme = ANom;
    s.Etat = AEtat;
    s.ParametresPublication.NomMachineLocal = APoste;
    return Base->Serveurs->CreerArticle(s);
  }
  void Affecter(uint32_t AServeur, uint32_t AGroupe, uint32_t AUtilisateur) {
    TypeAffectationUtilisateur a = Base->Affectations->ArticleVide();
    a.NumeroServeurDonnees = AServeur;
    a.NumeroGroupeUtilisateurs = AGroupe;
    a.NumeroUtilisateur = AUtilisateur;
    Base->Affectations->CreerArticle(a);
  }
  // By default a stopped web-service publication tied to no workstation, which is the kind that
  // can be renamed, deleted or launched. Tests pass a state only to leave that case.
  uint32_t Publication(uint32_t AServeur, const String& ANom, TypeGenreServeurSecondaire AGenre = GSS_ServeurServiceWeb,
                       TypeEtatServeur AEtat = ES_Arrete, const String& APoste = u"") {
    TypeServeurSecondaire s = Base->Secondaires->ArticleVide();
    s.GUID = GUIDToString(NewGUID());
    s.NumeroServeurDonnees = AServeur;
    s.Genre = AGenre;
    s.NomPublie = ANom;
    s.Etat = AEtat;
    s.ParametresPublication.NomMachineLocal = APoste;
    return Base->Secondaires->CreerArticle(s);
  }
  String Guid(uint32_t APublication) { return Base->Secondaires->GetArticle(APublication).GUID; }

  // The content of a console of that kind, bound to a real list, filled for that user.
  void Lier(uint32_t AUtilisateur, TypeGenreApplicationNorvane AGenre = GANV_AdminServiceWeb, uint32_t AFiltre = 0) {
    // The content reads the fixture's own tables, the same ones the controller writes to, so a
    // creation or deletion made through the controller shows up in what the list reads next.
    TypeTablesListePlannings tables;
    tables.ServeursDonnees = Base->Serveurs;
    tables.Secondaires = Base->Secondaires;
    tables.Utilisateurs = Base->Utilisateurs;
    tables.Affectations = Base->Affectations;
    // The workstation is replaced by functions over the fixture's maps. They look the maps up at
    // each call, so a test may change a service's state after Lier and see the answer change
    // without filling the list again.
    TypeEnvironnementListePlannings env;
    env.NomServiceWindows = [](const String& AGUID) { return u"NorvanePublication" + AGUID; };
    env.EtatServiceWindows = [this](StringView ANom) {
      auto it = ServicesWindows.find(String(ANom));
      return it == ServicesWindows.end() ? 0u : it->second;
    };
    // False means that the console knows no such server, and AEtat is then left untouched. That
    // differs from a known server whose state is 0, and the diode test covers both.
    env.EtatServeurLocal = [this](StringView ANom, uint8_t& AEtat) {
      auto it = ServeursLocaux.find(String(ANom));
      if (it == ServeursLocaux.end()) return false;
      AEtat = it->second;
      return true;
    };
    // Removal and installation are only noted: no process or service is touched, and the tests
    // check which name or number was asked for.
    env.SupprimerServeurLocal = [this](StringView ANom) { ServeursSupprimes.push_back(String(ANom)); };
    env.PosterInstallation = [this](uint32_t N) { Installations.push_back(N); };
    env.Poste = [] {
      TypePosteLancement p;
      p.NomHote = u"poste-cdi.lycee";
      p.Adresses = {u"192.168.1.10"};
      p.EstAdresseLocale = [](StringView A) { return A == u"192.168.1.10"; };
      return p;
    };
    Fiche = std::make_unique<essai_selection::FicheListeSelecEssai>(nullptr, 560, 520);
    // On screen the location comes before the administrators. Lignes joins the texts in another
    // order, name, administrators, location, so the expected strings do not follow the columns.
    Fiche->liste->DefinirLignesTitre({1.0});
    Fiche->liste->DefinirColonnes({kColonneNomPlanning, kColonneLocalisationPlanning, kColonneAdministrateursPlanning},
                                  {200, 150, 150});
    Contenu = std::make_unique<TContenuListePlanningsClients>(
        tables, RefPtr<IServiceServeurSecondaire>(static_cast<IServiceServeurSecondaire*>(Controleur.get())), AGenre,
        env);
    Fiche->Montrer();
    // The list must accept its content before a user is set, since DefinirUtilisateur fills the
    // rows of that list. Double-click editing is switched on here for the tests on renaming and
    // launching.
    ASSERT_TRUE(Fiche->liste->Initialiser(Contenu.get(), TypeOptionsListeSelec{cSelecEditableDoubleClic}));
    Contenu->DefinirUtilisateur(Fiche->liste, AUtilisateur, AFiltre);
    Pomper();
  }
  // Each row: its name, administrators and location, "|"-joined.
  std::vector<String> Lignes() {
    std::vector<String> r;
    // The texts are asked of the content for each row the list counts, so the result checks both
    // the number of rows and what each cell would show.
    for (int32_t i = 0; i < Fiche->liste->NbLignes(); ++i)
      r.push_back(Contenu->GetTexteCellule(Fiche->liste, kColonneNomPlanning, i) + u"|" +
                  Contenu->GetTexteCellule(Fiche->liste, kColonneAdministrateursPlanning, i) + u"|" +
                  Contenu->GetTexteCellule(Fiche->liste, kColonneLocalisationPlanning, i));
    return r;
  }
  // Kind and number are both compared: data servers and publications are numbered in separate
  // tables, so the same number may exist in each. Gives -1 when no row matches, which the creation
  // test uses as "not listed".
  int32_t Rang(TypeGenreLigne AGenre, uint32_t ARef) {
    for (int32_t i = 0; i < Fiche->liste->NbLignes(); ++i) {
      TypeContenuLigne l;
      if (Contenu->TryGetContenuDeLigne(i, l) && l.GenreLigne == AGenre && l.NumeroRef == ARef) return i;
    }
    return -1;
  }
  // A click on the row's location cell selects it.
  void Selectionner(int32_t ARang) {
    // Stops on the -1 that Rang gives for an absent row, instead of clicking at a meaningless
    // place.
    ASSERT_GE(ARang, 0);
    TNorvaneListe* grille = Fiche->liste->Grille();
    // The content's row and column are converted to the grid's own before asking for the
    // rectangle, as the grid also has a title row. The click lands in the middle of the cell.
    const forms::TRect r = grille->CellRect(Fiche->liste->ColonneContenuVersColonneListe(kColonneLocalisationPlanning),
                                            Fiche->liste->LigneContenuVersLigneListe(ARang), true);
    essai_forms::Cliquer(grille, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Pomper();
  }
  TypeContenuLigne LigneDe(TypeGenreLigne AGenre, uint32_t ARef) {
    TypeContenuLigne l;
    // The row is looked up again at each call, so the answer stays right after the list has been
    // refilled. A missing row fails the test here rather than passing an empty line on unnoticed.
    EXPECT_TRUE(Contenu->TryGetContenuDeLigne(Rang(AGenre, ARef), l));
    return l;
  }

  // Declared first, therefore destroyed last: the controller below keeps a raw pointer to this
  // base.
  nvtest::TBaseUTITenue Base;
  RefPtr<TMessagesEssai> Messages = New<TMessagesEssai>();
  RefPtr<TPileGestionMessageSimple> Pile;
  RefPtr<TControleurListeEssai> Controleur;
  uint32_t Admin = 0, Profs = 0, Spr = 0, Marie = 0, Paul = 0, Lycee = 0, College = 0, Ferme = 0;
  // Keyed by the service's name, "NorvanePublication" followed by the publication's GUID, as
  // env.NomServiceWindows builds it. A name that is absent reads as state 0.
  std::map<String, uint32_t> ServicesWindows;
  std::map<String, uint8_t> ServeursLocaux;
  std::vector<String> ServeursSupprimes;
  std::vector<uint32_t> Installations;
  std::unique_ptr<essai_selection::FicheListeSelecEssai> Fiche;
  std::unique_ptr<TContenuListePlanningsClients> Contenu;
};

TEST_F(ContenuListePlannings, SeulsLesServeursAdministresEnServiceEtLesPublicationsDuGenre) {
  // Five publications for three expected rows: LYCEE - NET is dropped for its kind, COLLEGE - SW
  // and FERME - SW because their base is not shown to Marie. The third row is the LYCEE base
  // itself, which precedes its publications.
  Publication(Lycee, u"LYCEE - SW", GSS_ServeurServiceWeb, ES_Arrete, u"poste-cdi.lycee");
  Publication(Lycee, u"LYCEE - NET", GSS_ServeurHttp);
  Publication(Lycee, u"LYCEE - SW (1)");
  Publication(College, u"COLLEGE - SW");
  Publication(Ferme, u"FERME - SW");
  Lier(Marie);
  // Not the college (a teacher there), not the stopped base; the
  // supervisor, administrator everywhere, is never named.
  EXPECT_EQ(Lignes(), (std::vector<String>{u"LYCEE|marie, paul|srv-lycee", u"LYCEE - SW||poste-cdi.lycee",
                                           u"LYCEE - SW (1)||"}));
  EXPECT_EQ(Contenu->GetTitreColonne(Fiche->liste, kColonneNomPlanning, {}), u"Nom");
  EXPECT_EQ(Contenu->GetTitreColonne(Fiche->liste, kColonneAdministrateursPlanning, {}), u"Administrateur");
  EXPECT_EQ(Contenu->GetTitreColonne(Fiche->liste, kColonneLocalisationPlanning, {}), u"Localisation");
  EXPECT_EQ(Contenu->GetHintTitre(Fiche->liste, kColonneAdministrateursPlanning, {}),
            u"Nom des administrateurs de ce serveur");

  // The supervisor sees every base in service, in the table's order; the
  // kind follows the console.
  Contenu->DefinirUtilisateur(Fiche->liste, Spr, 0);
  EXPECT_EQ(Lignes(), (std::vector<String>{u"LYCEE|marie, paul|srv-lycee", u"LYCEE - SW||poste-cdi.lycee",
                                           u"LYCEE - SW (1)||", u"COLLEGE||", u"COLLEGE - SW||"}));
  // The same content is refilled by each call, and the filter narrows what the user may already
  // see: the supervisor's five rows become the two of COLLEGE.
  Contenu->DefinirUtilisateur(Fiche->liste, Spr, College);
  EXPECT_EQ(Lignes(), (std::vector<String>{u"COLLEGE||", u"COLLEGE - SW||"})) << "the data-server filter";
  Contenu->DefinirUtilisateur(Fiche->liste, 999, 0);
  EXPECT_EQ(Fiche->liste->NbLignes(), 0) << "a user who is not in the table";
}

TEST_F(ContenuListePlannings, DiodesEditionEtClics) {
  // D and E have the same state in the base. D is never given a local state and shows what the
  // base alone yields; E receives local states that contradict it.
  const uint32_t arretee = Publication(Lycee, u"A"), installee = Publication(Lycee, u"B"),
                 lancee = Publication(Lycee, u"C", GSS_ServeurServiceWeb, ES_Lance),
                 enService = Publication(Lycee, u"D", GSS_ServeurServiceWeb, ES_EnService),
                 connue = Publication(Lycee, u"E", GSS_ServeurServiceWeb, ES_EnService);
  ServicesWindows[u"NorvanePublication" + Guid(installee)] = 1;
  Lier(Marie);
  struct Cas {
    uint32_t publication;
    uint8_t etatLocal;  // 255: the console knows no such local server
    const char16_t* image;
  };
  // Without a local server the diode comes from the base, and for a stopped publication from its
  // Windows service: A has none and shows nothing, B has one and is grey. A local state takes
  // precedence: E, in service in the base, turns grey with 1, red with 2, and shows no diode with
  // 0.
  for (const Cas& c : {Cas{arretee, 255, u""}, Cas{installee, 255, u"DiodeGris"}, Cas{lancee, 255, u"DiodeRouge"},
                       Cas{enService, 255, u"DiodeVerte"}, Cas{connue, 1, u"DiodeGris"}, Cas{connue, 2, u"DiodeRouge"},
                       Cas{connue, 3, u"DiodeVerte"}, Cas{connue, 0, u""}}) {
    const String service = u"NorvanePublication" + Guid(c.publication);
    // The entry is removed, not set to 0, since a known server in state 0 is another case. Without
    // the erase, a state left by an earlier case could answer for this one.
    if (c.etatLocal == 255) ServeursLocaux.erase(service);
    else ServeursLocaux[service] = c.etatLocal;
    EXPECT_EQ(Contenu->NomImage(LigneDe(kGenreLignePublicationPlanning, c.publication)), c.image)
        << c.publication << " " << int(c.etatLocal);
  }
  EXPECT_EQ(Contenu->NomImage(LigneDe(kGenreLigneServeurDonneesPlanning, Lycee)), u"IdentificationApplicationServeurTS");

  // Only the name of a stopped publication is edited, and there a double-click renames.
  const int32_t rangArretee = Rang(kGenreLignePublicationPlanning, arretee);
  const int32_t rangLancee = Rang(kGenreLignePublicationPlanning, lancee);
  const int32_t rangLycee = Rang(kGenreLigneServeurDonneesPlanning, Lycee);
  // The one cell that is not clickable is the one a double-click edits. The same row's location, a
  // running publication's name and a base's name are all clickable.
  EXPECT_FALSE(Contenu->EstCliquable(rangArretee, kColonneNomPlanning));
  EXPECT_TRUE(Contenu->EstCliquable(rangArretee, kColonneLocalisationPlanning));
  EXPECT_TRUE(Contenu->EstCliquable(rangLancee, kColonneNomPlanning));
  EXPECT_TRUE(Contenu->EstCliquable(rangLycee, kColonneNomPlanning));
  TypeOptionsAffichageCellule o;
  Contenu->GetOptionsAffichageCelluleContenu(Fiche->liste, 0, LigneDe(kGenreLignePublicationPlanning, arretee),
                                             kColonneNomPlanning, rangArretee, o);
  EXPECT_TRUE(o.EstEditable);
  EXPECT_EQ(o.Indentation, 1);
  // One condition is broken at a time: the right row in the wrong column, then the right column on
  // a publication in use. Editability needs both to hold.
  for (auto [publication, colonne] : {std::pair{arretee, kColonneLocalisationPlanning}, std::pair{lancee, kColonneNomPlanning}}) {
    TypeOptionsAffichageCellule p;
    Contenu->GetOptionsAffichageCelluleContenu(Fiche->liste, 0, LigneDe(kGenreLignePublicationPlanning, publication),
                                               colonne, 0, p);
    EXPECT_FALSE(p.EstEditable);
  }
  // A selected publication does not count as a selection of its base: the data-server number stays
  // 0 although the row belongs to LYCEE.
  Selectionner(rangArretee);
  EXPECT_EQ(Contenu->GetPublicationSelectionnee(Fiche->liste), arretee);
  EXPECT_EQ(Contenu->GetServeurDonneesSelectionne(Fiche->liste), 0u);
}

TEST_F(ContenuListePlannings, QuestionsDeSuppressionSelonLaConsole) {
  const uint32_t p = Publication(Lycee, u"LYCEE - X");
  const String service = u"NorvanePublication" + Guid(p);
  struct Cas {
    bool installe, enregistre;
    TypeGenreApplicationNorvane console;
    const char16_t* question;
  };
  // The questions are compared character by character, so the two spaces before this question mark
  // matter, as does the absence of one after TESSARO.Net in the table below.
  const char16_t* seule = u"Confirmez-vous la suppression de cette publication  ?";
  // An installed Windows service is enough for the longest wording, even with no local server
  // registered, as the first row shows. A registered server alone gives the middle one. With
  // neither, or in the GANV_AdminClientEchangeData console, the short question is asked.
  const Cas cas[] = {
      {true, false, GANV_AdminServeurHttp,
       u"Confirmez-vous la suppression de cette publication, de son TESSARO.Net et du service windows associé ?"},
      {true, true, GANV_AdminServiceWeb,
       u"Confirmez-vous la suppression de cette publication, de son service web et du service windows associé ?"},
      {true, true, GANV_AdminClientEchangeData, seule},
      {false, true, GANV_AdminServeurHttp, u"Confirmez-vous la suppression de cette publication et de son TESSARO.Net?"},
      {false, true, GANV_AdminServiceWeb, u"Confirmez-vous la suppression de cette publication et de son service web ?"},
      {false, true, GANV_AdminClientEchangeData, seule},
      {false, false, GANV_AdminServeurHttp, seule},
      {false, false, GANV_AdminServiceWeb, seule},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.question));
    // Both maps start empty for each case, or an installed service from one row of the table would
    // change the question expected of the next.
    ServicesWindows.clear();
    ServeursLocaux.clear();
    if (c.installe) ServicesWindows[service] = 1;
    if (c.enregistre) ServeursLocaux[service] = 2;
    // The form goes before the content, as in TearDown, and both are rebuilt because the console's
    // kind is given to the content when it is created.
    Fiche.reset();
    Contenu.reset();
    Lier(Marie, c.console);
    EXPECT_EQ(Contenu->QuestionSuppression(p), c.question);
  }
}

TEST_F(ContenuListePlannings, SuppressionDemandeeEnvoyeeEtServeurLocalRetire) {
  const uint32_t ouverte = Publication(Lycee, u"OUVERTE", GSS_ServeurServiceWeb, ES_Lance);
  const uint32_t p = Publication(Lycee, u"LYCEE - SW");
  const String service = u"NorvanePublication" + Guid(p);
  // Registering a local server has two effects here: the question mentions the web service, and a
  // successful deletion must also ask for that server's removal.
  ServeursLocaux[service] = 2;
  Lier(Marie);
  String message;
  // An open publication, or a data server, is not deleted.
  EXPECT_FALSE(Contenu->PeutSupprimer(Fiche->liste, {Rang(kGenreLignePublicationPlanning, ouverte)}, message));
  EXPECT_FALSE(Contenu->PeutSupprimer(Fiche->liste, {Rang(kGenreLigneServeurDonneesPlanning, Lycee)}, message));
  // Supprimer makes the check again for itself. After two calls of PeutSupprimer and this one
  // there is exactly one message, so the check alone stays silent and only the real attempt
  // informs the user.
  EXPECT_FALSE(Contenu->Supprimer(Fiche->liste, {Rang(kGenreLignePublicationPlanning, ouverte)}));
  ASSERT_EQ(Messages->Messages.size(), 1u);
  EXPECT_EQ(Messages->Messages[0].Texte, u"Il est impossible de supprimer une publication ouverte !");
  EXPECT_TRUE(Controleur->Appels.empty());

  // The row number serves for the three attempts below: the first is declined and the second
  // refused, so neither removes the row.
  const int32_t rang = Rang(kGenreLignePublicationPlanning, p);
  ASSERT_TRUE(Contenu->PeutSupprimer(Fiche->liste, {rang}, message));
  EXPECT_EQ(message, u"LYCEE - SW");
  // No: nothing sent.
  Messages->Messages.clear();
  Messages->Reponse = kReponseNon;
  EXPECT_FALSE(Contenu->Supprimer(Fiche->liste, {rang}));
  ASSERT_EQ(Messages->Messages.size(), 1u);
  EXPECT_EQ(Messages->Messages[0].Texte, u"Confirmez-vous la suppression de cette publication et de son service web ?");
  EXPECT_TRUE(Controleur->Appels.empty());
  // A refusal of the controller leaves it, and the local server, in place.
  Messages->Reponse = kReponseOui;
  // The controller is asked before the local server is touched. The reverse order would lose the
  // local server of a publication that still exists, which the empty ServeursSupprimes rules out.
  Controleur->Refuse = u"Supprimer";
  EXPECT_FALSE(Contenu->Supprimer(Fiche->liste, {rang}));
  EXPECT_TRUE(Base->Secondaires->Existe(p));
  EXPECT_TRUE(ServeursSupprimes.empty());
  // Yes: deleted on the controller, the local server's removal posted.
  Controleur->Refuse.clear();
  EXPECT_TRUE(Contenu->Supprimer(Fiche->liste, {rang}));
  EXPECT_FALSE(Base->Secondaires->Existe(p));
  // Exactly one removal, under the service's name. That name was computed before the deletion,
  // when the article still held its GUID.
  EXPECT_EQ(ServeursSupprimes, std::vector<String>{service});
}

TEST_F(ContenuListePlannings, RenommerParLaSaisieEtRefusAffiche) {
  const uint32_t p = Publication(Lycee, u"LYCEE - SW");
  const uint32_t lancee = Publication(Lycee, u"LANCEE", GSS_ServeurServiceWeb, ES_Lance);
  Lier(Marie);
  Selectionner(Rang(kGenreLignePublicationPlanning, p));
  {
    // The reaction is registered before the call that opens the form: RenommerSelection returns
    // only once the modal form is closed, so the keys must come from inside its loop.
    essai_saisies::ActeurModal acteur;
    acteur.Pendant([](forms::TCustomForm* f) {
      auto* fiche = dynamic_cast<TFicheTexteSkin*>(f);
      ASSERT_NE(fiche, nullptr);
      EXPECT_EQ(f->Caption(), u"Renommer la publication");
      // Ctrl+A selects the current name so that the typed text replaces it. The spaces typed
      // around the new name must not reach the controller, which is expected to receive "Emplois
      // du temps".
      essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
      essai_forms::Taper(u"  Emplois du temps  ");
      essai_forms::Touche(Qt::Key_Return);
    });
    Contenu->RenommerSelection(Fiche->liste);
  }
  EXPECT_EQ(Controleur->Appels, std::vector<String>{u"ModifierNomPublie Emplois du temps"});
  EXPECT_EQ(Base->Secondaires->GetArticle(p).NomPublie, u"Emplois du temps");

  // A data-server row is not renamed (no form shows).
  Controleur->Appels.clear();
  // No modal reaction is prepared here, so the call has to return by itself without opening the
  // input form.
  Selectionner(Rang(kGenreLigneServeurDonneesPlanning, Lycee));
  Contenu->RenommerSelection(Fiche->liste);
  EXPECT_TRUE(Controleur->Appels.empty());

  // The controller's refusal is shown; the name stays.
  Controleur->Refuse = u"ModifierNomPublie";
  // Called directly, without the input form. The user gets a fixed sentence, not the text of the
  // exception thrown by the controller.
  EXPECT_FALSE(Contenu->Renommer(lancee, u"Autre"));
  ASSERT_EQ(Messages->Messages.size(), 1u);
  EXPECT_EQ(Messages->Messages[0].Texte, u"Le nom de la publication n'a pas pu être modifié.");
  EXPECT_EQ(Messages->Messages[0].Titre, u"Modification impossible !");
  EXPECT_EQ(Base->Secondaires->GetArticle(lancee).NomPublie, u"LANCEE");
}

TEST_F(ContenuListePlannings, CreerDepuisLeServeurPuisLancer) {
  // Takes the first name, so the form has to propose the next free one: LYCEE - SW exists, hence
  // LYCEE - SW (1).
  Publication(Lycee, u"LYCEE - SW");
  Lier(Marie);
  String propose;
  {
    essai_saisies::ActeurModal acteur;
    acteur.Pendant([&](forms::TCustomForm* f) {
      auto* fiche = dynamic_cast<TFicheTexteSkin*>(f);
      ASSERT_NE(fiche, nullptr);
      EXPECT_EQ(f->Caption(), u"Nommer la publication");
      // Copied out while the form is alive, since it is gone once the call returns. Return then
      // accepts the proposal unchanged.
      propose = fiche->Edit()->Text();
      essai_forms::Touche(Qt::Key_Return);
    });
    // On a data server's row the action creates a publication; on a publication's row it launches
    // that one, as the next test shows.
    Contenu->LancerOuCreer(Fiche->liste, Rang(kGenreLigneServeurDonneesPlanning, Lycee));
  }
  EXPECT_EQ(propose, u"LYCEE - SW (1)");
  EXPECT_EQ(Controleur->Appels, std::vector<String>{u"Creer LYCEE - SW (1) [tssw]"});
  // The number is looked up by server, kind and name, independently of what the list did with it,
  // then compared with the number posted for installation.
  const uint32_t cree = Base->Secondaires->NumeroDeServeurGenreNom(Lycee, GSS_ServeurServiceWeb, u"LYCEE - SW (1)");
  ASSERT_NE(cree, 0u);
  EXPECT_EQ(Installations, std::vector<uint32_t>{cree}) << "the new publication is launched";
  EXPECT_NE(Rang(kGenreLignePublicationPlanning, cree), -1) << "and listed";

  // Refused: the message, nothing launched.
  Controleur->Refuse = u"Creer";
  // The first creation posted one installation; it is cleared so that an empty list afterwards
  // speaks for the refused attempt only.
  Installations.clear();
  {
    essai_saisies::ActeurModal acteur;
    acteur.Pendant([](forms::TCustomForm*) { essai_forms::Touche(Qt::Key_Return); });
    Contenu->LancerOuCreer(Fiche->liste, Rang(kGenreLigneServeurDonneesPlanning, Lycee));
  }
  // One message in all, so the successful creation above displayed none. Any refusal is reported
  // as a name already in use, although the controller's exception said something else.
  ASSERT_EQ(Messages->Messages.size(), 1u);
  EXPECT_EQ(Messages->Messages[0].Texte, u"Une publication de ce nom existe déjà.");
  EXPECT_EQ(Messages->Messages[0].Titre, u"Création impossible !");
  EXPECT_TRUE(Installations.empty());
}

TEST_F(ContenuListePlannings, LancerUnePublicationPasseParLesControles) {
  const uint32_t libre = Publication(Lycee, u"LIBRE");
  const uint32_t lancee = Publication(Lycee, u"LANCEE", GSS_ServeurServiceWeb, ES_Lance);
  Lier(Marie);
  // Double-click on a cell other than the name launches.
  int32_t rang = Rang(kGenreLignePublicationPlanning, libre);
  // False because no cell editor is to open: the double-click has been used up by the launch,
  // visible in Installations.
  EXPECT_FALSE(Contenu->Editer(Fiche->liste, cEditSelecCellule, kColonneLocalisationPlanning, rang));
  EXPECT_EQ(Installations, std::vector<uint32_t>{libre});
  Installations.clear();
  // The publication is in use, so the checks stop before anything is posted. The single message
  // also shows that the launch of the free one went through without a question.
  Contenu->LancerOuCreer(Fiche->liste, Rang(kGenreLignePublicationPlanning, lancee));
  EXPECT_TRUE(Installations.empty());
  ASSERT_EQ(Messages->Messages.size(), 1u);
  EXPECT_EQ(Messages->Messages[0].Texte, u"Cette publication est en cours d'utilisation.");
}

// Works on a base and a controller of its own, without the list or the fixture: the creation
// function alone is tested.
TEST(CreationServeurSecondaire, RacineDuGenre) {
  nvtest::TBaseUTITenue base;
  const uint32_t serveur = nvtest::CreerServeurDonnees(base->Serveurs, u"SRV");
  // Declared after the base, so released before it, as it holds a raw pointer to that base.
  auto controleur = New<TControleurListeEssai>(base.Base);
  for (auto [genre, racine] : {std::pair{GSS_ServeurHttp, u"ts"}, std::pair{GSS_ServeurServiceWeb, u"tssw"},
                               std::pair{GSS_ClientEchangeData, u""}}) {
    // The caller gives the kind but no root. The root is then read back from the stored article,
    // which proves that the creation derived it from the kind and sent it to the controller.
    const uint32_t n = CreerServeurSecondaire(controleur.get(), serveur, genre, u"P" + IntToStr(int(genre)));
    ASSERT_NE(n, 0u);
    EXPECT_EQ(base->Secondaires->GetArticle(n).ParametresPublication.Racine, racine);
  }
}

}  // namespace
