// The root tile of remote administration and its list of servers, on a real
// offscreen window over the real persistent list (its settings file in the
// test's NORVANE_ROOT): cells are edited through the grid's in-place editors
// with synthetic keys, and what is stored is read back from the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "administration/discovery/ImplListeServeursAdministresADistance.h"
#include "application/information/I_InformationApplication.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "console/entities/ContenuServeursADistanceAS.h"
#include "console/entities/EntiteAdministrableListeServeursADistance.h"
#include "console/entities/FrameASListeServeursADistance.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/titles/NVPanelTitre.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "selection/list/ListeSelec.h"
#include "serialisation/Serialisation.h"
#include "serialisation/objects/ExceptionSerialisable.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/listparts/editors/EditeursEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

using namespace forms;
using essai_editeurs::ActeurEditeur;
using essai_forms::Pomper;

namespace {

// Notes the switches asked of the console.
class TAbonneBasculeEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneDemandeActionSurEntiteAdministrable> {
 public:
  // The true handed to TAvecInterfaces is what lets New hold this object in a RefPtr, as the
  // switching test does.
  TAbonneBasculeEssai() : TAvecInterfaces(true) {}
  // Keeps each identifier in call order, so a test comparing the whole vector sees a missing
  // switch, a repeated one or one to the wrong server.
  void BasculerVers(const String& AIdentifiant) override { Bascules.push_back(AIdentifiant); }
  void Actualiser(const String&) override {}
  std::vector<String> Bascules;
};

// SetUp makes the list and its surroundings, but no window: the entity and its frame exist only
// once Montrer has run. Entries that must be there at the first display are therefore added with
// Ajouter before Montrer, and the helpers that go through frame (Liste, Contenu, Ligne, Saisir,
// Choisir) are called after it.
class ListeServeursADistance : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    InitialiserGrid();
    // Each test gets its folder afresh, so entries saved by one test cannot show up in the next
    // one's counts.
    const std::filesystem::path dossier = nvtest::FreshFolder("liste-distante");
    std::filesystem::create_directories(dossier);
    persistance = New<TPersistanceParametresApplicatif>(FromUtf8((dossier / "console.xcfg").string()), u"1");
    // The last argument holds the ports the list refuses. LesSaisiesRefusees types 21201, the
    // second of them, and expects the refusal to name it, so the two places must change together.
    liste = New<TListeServeursAdministresADistance>(
        RefPtr<IPersistanceParametresApplicatif>(static_cast<IPersistanceParametresApplicatif*>(persistance.get())),
        RefPtr<IGestionTraitementDiffere>(), std::vector<uint16_t>{21200, 21201});
    verrou = New<nvtest::TVerrouEssai>();
    information = nvtest::InformationConsoleEssai();
    // The dictionary is a singleton and outlives the fixture. TearDown has to remove the entry
    // under the same IID, or the next test would find this one's.
    TSingletonDictionnaireExtensions::AjouterExtensions({IInformationApplication::IID}, information.get());
  }
  void TearDown() override {
    // The window goes first, with the frame in it, while the entity and the list that the frame
    // shows still exist. FinaliserGrid comes last, once no grid is left.
    hote.reset();
    entite.reset();
    TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID);
    FinaliserGrid();
  }
  // Writes straight to the list, without the grid or its editors, and returns the identifier the
  // list gave. Tests keep that identifier to recognise the entry later, since ranks depend on the
  // sort.
  String Ajouter(const char16_t* ANom, const char16_t* AAdresse, uint16_t APort, const char16_t* ADescription = u"") {
    TypeServeurAdministreADistance s;
    s.Nom = ANom;
    s.AdresseServeur = AAdresse;
    s.PortServeur = APort;
    s.Description = ADescription;
    return liste->AjouterServeur(s);
  }
  // The root entity as the console makes it, its one tab's frame shown.
  void Montrer() {
    // The entity receives the same lock and list objects that the tests hold, so a change made
    // through the screen can be read back from verrou and liste.
    entite.reset(NewObject<TEntiteAdministrableListeServeursADistance>(
        RefPtr<IVerrouillageAdministrationAuthentification>(verrou.get()), RefPtr<IGestionTraitementDiffere>(),
        u"Gestion des serveurs distants", String(), u"IconeAjouterServeur", u"IconeServiceWeb64",
        RefPtr<IListeServeursAdministresADistance>(liste.get()), kPortServeurADistanceParDefaut, String(), String()));
    // The frame is reached as the console does it, from the tab's factory, so a tab declared with
    // the wrong factory fails here instead of being bypassed by building the frame directly.
    TOngletAS* onglet = entite->Affichages()->GetItemFromID(kOngletListeServeursADistance);
    ASSERT_NE(onglet, nullptr);
    RefPtr<IInstanciateurFrameAS> instanciateur = QueryRef<IInstanciateurFrameAS>(onglet->InstanciateurFrame().get());
    ASSERT_TRUE(instanciateur);
    hote = std::make_unique<TForm>(nullptr);
    hote->SetBounds(0, 0, 760, 420);
    // The form is both the argument of the factory and the parent. The fixture keeps only a plain
    // pointer and never deletes the frame itself.
    frame = dynamic_cast<TFrameASListeServeursADistance*>(instanciateur->CreerFrame(hote.get()));
    ASSERT_NE(frame, nullptr);
    frame->SetParent(hote.get());
    hote->Show();
    Pomper();
  }
  TListeSelec* Liste() { return frame->Liste(); }
  TContenuServeursADistanceAS* Contenu() { return frame->Contenu(); }
  // The row of the entry of that name; -1 when none.
  int32_t Ligne(StringView ANom) {
    // Searches again at each call, because the rows are sorted by name and a rank found earlier
    // may no longer be right after an addition, a deletion or a renaming. The name must match
    // exactly, case included, and the first match wins.
    for (int32_t r = 0; r < Contenu()->GetNbLignes(Liste()); ++r) {
      TypeAffServeurADistance ligne;
      if (Contenu()->LireLigne(r, ligne) && ligne.Nom == ANom) return r;
    }
    return -1;
  }
  // Types the text over the cell's editor and validates it with Return.
  bool Saisir(int32_t ALigne, int32_t AColonne, StringView ATexte) {
    // The keys are queued before the editor opens: the value returned by the editing call already
    // tells whether the typed text was accepted, so the typing has to take place during that call.
    ActeurEditeur acteur;
    const String texte(ATexte);
    acteur.Puis([texte] {
      // Selects what the cell already holds, so that the text replaces it instead of being added
      // to it. With an empty text nothing would be typed over the selection, hence the Delete key
      // in that case.
      essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
      if (!texte.empty()) essai_forms::Taper(texte);
      else essai_forms::Touche(Qt::Key_Delete);
      essai_forms::Touche(Qt::Key_Return);
    });
    int32_t ligne = ALigne;
    // A negative row stands for the creation row, which has its own entry point. The result is
    // false when the value was refused.
    const bool accepte = ALigne < 0 ? Liste()->EditerLigneCreation(AColonne, TRect{}, true)
                                    : Liste()->EditerCellule(ligne, AColonne, TRect{}, true);
    Pomper();
    // Without this check, an editor that never received its keys could pass for a refused entry.
    EXPECT_TRUE(acteur.Fini());
    return accepte;
  }
  // Clicks the row's name cell, as the user chooses a row.
  void Choisir(int32_t ARang) {
    TNorvaneListe* grille = Liste()->Grille();
    // Contents and grid do not count alike: the grid also has its title and creation rows, and its
    // columns have their own numbering. Both indices are converted before asking for the cell's
    // rectangle.
    const TRect r = grille->CellRect(Liste()->ColonneContenuVersColonneListe(cColonneServeurNom),
                                     Liste()->LigneContenuVersLigneListe(ARang), true);
    essai_forms::Cliquer(grille, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Pomper();
  }
  // Reads the list and not the rows, so a test can tell what was stored from what is merely
  // displayed.
  TypeServeurAdministreADistance Stocke(const String& AIdentifiant) { return liste->GetServeur(AIdentifiant); }

  // Its notes record the messages shown to the user, and their Reponse is the answer given to a
  // confirmation.
  essai_console::MessagesConsole messages;
  RefPtr<TPersistanceParametresApplicatif> persistance;
  RefPtr<TListeServeursAdministresADistance> liste;
  RefPtr<nvtest::TVerrouEssai> verrou;
  RefPtr<IInformationApplication> information;
  nvtest::TEntitePossedee<TEntiteAdministrableListeServeursADistance> entite;
  std::unique_ptr<TForm> hote;
  TFrameASListeServeursADistance* frame = nullptr;
};

}  // namespace

TEST_F(ListeServeursADistance, LaTuileRacineEstToujoursAccessibleEtSeDeverrouilleSansConnexion) {
  Montrer();
  EXPECT_EQ(entite->Nom(), u"Gestion des serveurs distants");
  EXPECT_EQ(entite->GetGenreEntite(), kGenreEntiteRacine);
  EXPECT_TRUE(entite->EstAccessible());
  EXPECT_TRUE(entite->EstConnecte());
  EXPECT_FALSE(entite->BoutonVerrouVisible());
  EXPECT_EQ(entite->GetMessageInaccessibilite(), u"");
  // The expected label is built from the same application information, so the test does not depend
  // on a version number.
  EXPECT_EQ(entite->GetLibelleVersion(),
            information->LibelleApplication(4, TypeOptionsLibelleApplication{olaAvecGenre}) +
                u" - Administration à distance");
  // Its one tab.
  ASSERT_EQ(entite->Affichages()->Nombre(), 1);
  TOngletAS* onglet = entite->Affichages()->GetItemFromIndex(0);
  EXPECT_EQ(onglet->Identifiant(), u"LISTESERVEURSADISTANCE");
  EXPECT_EQ(onglet->Caption(), u"Liste des serveurs");
  EXPECT_EQ(onglet->NomIcone(), u"ConsoleListeServeur");
  // Unlocking lifts the console lock and asks no login.
  ASSERT_TRUE(verrou->Verrouille);
  EXPECT_TRUE(entite->Deverrouiller());
  EXPECT_FALSE(verrou->Verrouille);
  entite->SetVerrouille(true);
  EXPECT_TRUE(entite->GetVerrouille());
  // The lock double records login requests here; an empty record proves that unlocking went
  // through without one.
  EXPECT_TRUE(verrou->Connexions.empty());
}

TEST_F(ListeServeursADistance, UneListeVideNOffreQueLaLigneDeCreation) {
  Montrer();
  EXPECT_EQ(frame->PanelTitreListe->Caption(), u"Liste des serveurs administrés à distance");
  // The creation row is not counted among the content's rows, so an empty list gives 0 although
  // that row is offered.
  EXPECT_EQ(Contenu()->GetNbLignes(Liste()), 0);
  EXPECT_TRUE(Liste()->Options().Contains(cSelecAvecLigneNouveau));
  EXPECT_EQ(Liste()->LibelleCreationLong, u"Administrer un nouveau serveur");
  EXPECT_EQ(Liste()->LibelleCreationCourt, u"Administrer un nouveau serveur");
  EXPECT_EQ(frame->BtnAdministrer->Caption(), u"Administrer");
  EXPECT_FALSE(frame->BtnAdministrer->Enabled());
  TPopupMenu menu(hote.get());
  frame->RemplirMenuContextuel(&menu, Liste()->GetLignesSelectionnees());
  EXPECT_EQ(menu.Items()->Count(), 0);
  // Column titles.
  EXPECT_EQ(Contenu()->GetTitreColonne(Liste(), cColonneServeurNom, TypeLigneTitre{}), u"Nom");
  EXPECT_EQ(Contenu()->GetTitreColonne(Liste(), cColonneServeurNomDomaine, TypeLigneTitre{}), u"Nom domaine");
  EXPECT_EQ(Contenu()->GetTitreColonne(Liste(), cColonneServeurPort, TypeLigneTitre{}), u"Port");
  EXPECT_EQ(Contenu()->GetTitreColonne(Liste(), cColonneServeurDescription, TypeLigneTitre{}), u"Description");
}

TEST_F(ListeServeursADistance, UneNouvelleLignePartDuPort8294EtEstEnregistreeSansBlancs) {
  Montrer();
  ASSERT_TRUE(Saisir(-1, cColonneServeurNom, u"  Lycée Jean Moulin  "));
  // Before anything is typed in it, the creation row's port is the default one.
  EXPECT_EQ(Contenu()->GetTexteCellule(Liste(), cColonneServeurPort, -1), u"8294");
  // The three entries go to the same creation row and must end as a single stored server, which
  // the count of 1 below confirms.
  ASSERT_TRUE(Saisir(-1, cColonneServeurNomDomaine, u" srv.lycee.fr "));
  ASSERT_TRUE(Saisir(-1, cColonneServeurPort, u"8294"));
  const std::vector<TypeServeurAdministreADistance> stockes = liste->GetServeurs();
  ASSERT_EQ(stockes.size(), 1u);
  EXPECT_EQ(stockes[0].Nom, u"Lycée Jean Moulin");
  EXPECT_EQ(stockes[0].AdresseServeur, u"srv.lycee.fr");
  EXPECT_EQ(stockes[0].PortServeur, 8294);
  EXPECT_EQ(stockes[0].Description, u"");
  // The row shows it, under the identifier the list gave.
  const int32_t r = Ligne(u"Lycée Jean Moulin");
  ASSERT_GE(r, 0);
  TypeAffServeurADistance ligne;
  ASSERT_TRUE(Contenu()->LireLigne(r, ligne));
  EXPECT_EQ(ligne.IdentifiantUnique, stockes[0].Identifiant);
  EXPECT_EQ(Contenu()->GetTexteCellule(Liste(), cColonneServeurPort, r), u"8294");
}

TEST_F(ListeServeursADistance, LesSaisiesRefuseesLaissentLaLigneEtLaListeTellesQuelles) {
  const String id = Ajouter(u"Annecy", u"10.1.2.3", 8294, u"Rectorat");
  Montrer();
  struct Cas {
    const char* nom;
    int32_t colonne;
    const char16_t* tape;
    bool accepte;
    const char16_t* message;  // nullptr: none
  };
  // The cases run in this order on the same entry, each starting from what the previous ones left.
  // The name becomes "x" and stays so when blanks are refused, the address never changes, the port
  // goes from 8294 to 443 through "https", and the description ends empty. The checks after the
  // loop rely on that sequence.
  const Cas cas[] = {
      {"nom entouré de blancs", cColonneServeurNom, u"  x  ", true, nullptr},
      {"nom vidé", cColonneServeurNom, u"   ", false, nullptr},
      {"adresse vidée", cColonneServeurNomDomaine, u"", false, nullptr},
      {"port 0", cColonneServeurPort, u"0", false, nullptr},
      {"port interdit", cColonneServeurPort, u"21201", false, u"Le port 21201 n'est pas autorisé dans ce contexte"},
      {"port par son service", cColonneServeurPort, u"https", true, nullptr},
      {"description vidée", cColonneServeurDescription, u"", true, nullptr},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // The entry is read anew for each case because a changed port gives it another identifier; the
    // one kept in id would no longer find it.
    const TypeServeurAdministreADistance avant = Stocke(liste->GetServeurs().front().Identifiant);
    // Cleared so that the message checked below belongs to this case. A case with a null message
    // skips that check.
    messages.notes->Notes.clear();
    EXPECT_EQ(Saisir(0, c.colonne, c.tape), c.accepte);
    const TypeServeurAdministreADistance apres = liste->GetServeurs().front();
    if (!c.accepte) {
      EXPECT_EQ(apres.Nom, avant.Nom);
      EXPECT_EQ(apres.AdresseServeur, avant.AdresseServeur);
      EXPECT_EQ(apres.PortServeur, avant.PortServeur);
      EXPECT_EQ(apres.Description, avant.Description);
    }
    if (c.message) {
      ASSERT_FALSE(messages.Textes().empty());
      EXPECT_EQ(messages.Textes().back(), c.message);
    }
  }
  const TypeServeurAdministreADistance fin = liste->GetServeurs().front();
  EXPECT_EQ(fin.Nom, u"x");
  EXPECT_EQ(fin.AdresseServeur, u"10.1.2.3");
  EXPECT_EQ(fin.PortServeur, 443);
  EXPECT_EQ(fin.Description, u"");
  // A new port replaced the entry (a new identifier); the row follows it.
  TypeAffServeurADistance ligne;
  ASSERT_TRUE(Contenu()->LireLigne(0, ligne));
  EXPECT_EQ(ligne.IdentifiantUnique, fin.Identifiant);
  EXPECT_NE(fin.Identifiant, id);
  EXPECT_EQ(Contenu()->GetTexteCellule(Liste(), cColonneServeurNom, 0), u"x");
}

TEST_F(ListeServeursADistance, LesLignesSontTrieesParNomSansEgardALaCasse) {
  // Added out of order and in mixed case on purpose: a comparison by character codes would give
  // Annecy, Caen, brest, since capitals come before small letters.
  Ajouter(u"brest", u"brest.exemple.fr", 8294);
  Ajouter(u"Annecy", u"10.1.2.3", 8294);
  Ajouter(u"Caen", u"caen.exemple.fr", 8294);
  Montrer();
  std::vector<String> noms;
  for (int32_t r = 0; r < Contenu()->GetNbLignes(Liste()); ++r)
    noms.push_back(Contenu()->GetTexteCellule(Liste(), cColonneServeurNom, r));
  EXPECT_EQ(noms, (std::vector<String>{u"Annecy", u"brest", u"Caen"}));
  TypeAffServeurADistance a, b;
  a.Nom = u"Brest";
  b.Nom = u"brest";
  EXPECT_EQ(Contenu()->Table()->ComparerPourTri(a, b), 0) << "only the case differs";
  a.Nom = u"Annecy";
  EXPECT_LT(Contenu()->Table()->ComparerPourTri(a, b), 0);
}

TEST_F(ListeServeursADistance, AdministrerBasculeVersLeServeurChoisiSeul) {
  const String annecy = Ajouter(u"Annecy", u"10.1.2.3", 8294);
  Ajouter(u"Brest", u"brest.exemple.fr", 8294);
  Montrer();
  RefPtr<TAbonneBasculeEssai> abonne = New<TAbonneBasculeEssai>();
  entite->AbonnesDemandeAction().Abonner(abonne.get());
  // Nothing chosen: nothing to open.
  EXPECT_FALSE(frame->BtnAdministrer->Enabled());
  // A disabled button cannot be clicked, so the handler is called directly to show that it also
  // does nothing without a selection.
  frame->BtnAdministrerClick(nullptr);
  EXPECT_TRUE(abonne->Bascules.empty());
  // One row chosen by a click: the button opens it.
  Choisir(Ligne(u"Annecy"));
  EXPECT_EQ(Liste()->GetLignesSelectionnees(), std::vector<int32_t>{Ligne(u"Annecy")});
  ASSERT_TRUE(frame->BtnAdministrer->Enabled());
  essai_forms::Cliquer(frame->BtnAdministrer, 10, 10);
  Pomper();
  EXPECT_EQ(abonne->Bascules, std::vector<String>{annecy});
  // The context menu of one row: open and delete.
  TPopupMenu menu(hote.get());
  frame->RemplirMenuContextuel(&menu, {Ligne(u"Annecy")});
  ASSERT_EQ(menu.Items()->Count(), 2);
  EXPECT_EQ(menu.Items()->Items(0)->Caption(), u"Administrer");
  EXPECT_EQ(menu.Items()->Items(1)->Caption(), u"Supprimer l'administration à distance");
  // Two rows: no menu, no deletion.
  frame->RemplirMenuContextuel(&menu, {0, 1});
  EXPECT_EQ(menu.Items()->Count(), 0);
  String message;
  EXPECT_FALSE(Contenu()->PeutSupprimer(Liste(), {0, 1}, message));
  // Row 0 is Annecy, first by name. When deletion is possible, message comes back with the name of
  // the server concerned.
  EXPECT_TRUE(Contenu()->PeutSupprimer(Liste(), {0}, message));
  EXPECT_EQ(message, u"Annecy");
  // The subscriber is local to the test and goes before TearDown releases the entity, so it is
  // withdrawn here.
  entite->AbonnesDemandeAction().Desabonner(abonne.get());
}

TEST_F(ListeServeursADistance, LaSuppressionDemandeConfirmationPuisRechargeLaListe) {
  Ajouter(u"Annecy", u"10.1.2.3", 8294);
  const String brest = Ajouter(u"Brest", u"brest.exemple.fr", 8294);
  Montrer();
  // No: nothing changes.
  messages.notes->Reponse = kReponseNon;
  // The refusal is checked on the result, the stored list and the rows, since each could change
  // without the others.
  EXPECT_FALSE(Contenu()->Supprimer(Liste(), {Ligne(u"Annecy")}));
  EXPECT_EQ(messages.Textes(),
            std::vector<String>{u"Confirmez-vous la suppression de l'administration à distance de ce serveur ?"});
  EXPECT_EQ(liste->GetServeurs().size(), 2u);
  EXPECT_EQ(Contenu()->GetNbLignes(Liste()), 2);
  // Yes, from the context menu: the entry goes from the list and the rows.
  messages.notes->Reponse = kReponseOui;
  Choisir(Ligne(u"Annecy"));
  TPopupMenu menu(hote.get());
  frame->RemplirMenuContextuel(&menu, {Ligne(u"Annecy")});
  ASSERT_EQ(menu.Items()->Count(), 2);
  menu.Items()->Items(1)->Click();
  Pomper();
  ASSERT_EQ(liste->GetServeurs().size(), 1u);
  EXPECT_EQ(liste->GetServeurs()[0].Identifiant, brest);
  EXPECT_EQ(Contenu()->GetNbLignes(Liste()), 1);
  EXPECT_EQ(Ligne(u"Annecy"), -1);
}

TEST_F(ListeServeursADistance, UnNomDejaPrisEstSignaleEtLesAutresErreursRemontent) {
  Montrer();
  // True means the exception was dealt with, here by showing the message; false, as for the plain
  // exception below, leaves it to the caller.
  EXPECT_TRUE(Contenu()->TraiterException(cActionSelecLigneCreation, EResultatAnnulation(RefPtr<IResultat>())));
  EXPECT_EQ(messages.Textes(), std::vector<String>{u"Ce nom est déjà utilisé dans la liste !"});
  EXPECT_FALSE(Contenu()->TraiterException(cActionSelecEditionCellule, Exception(u"autre")));
  // An entry gone from the list between the display and the edit.
  TypeAffServeurADistance disparu;
  disparu.IdentifiantUnique = u"{00000000-0000-0000-0000-000000000000}";
  disparu.Nom = u"Fantôme";
  try {
    // Nothing was added in this test, so no stored entry can match the row.
    Contenu()->EnregistrerEditionCellule(1, disparu, cColonneServeurNom);
    ADD_FAILURE() << "aucune exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Serveur administre à distance introuvable");
  }
}

TEST_F(ListeServeursADistance, LeMenuContextuelDUneLigneLaSupprimeApresConfirmation) {
  Ajouter(u"Annecy", u"10.1.2.3", 8294);
  const String brest = Ajouter(u"Brest", u"brest.exemple.fr", 8294);
  Montrer();
  Choisir(Ligne(u"Annecy"));
  // A right click on the chosen row: its two entries; the deletion, confirmed, removes it.
  TNorvaneListe* grille = Liste()->Grille();
  const TRect r = grille->CellRect(Liste()->ColonneContenuVersColonneListe(cColonneServeurNom),
                                   Liste()->LigneContenuVersLigneListe(Ligne(u"Annecy")), true);
  std::vector<std::u16string> vus;
  // Set up before the right click, because the menu's entries must be read and chosen while it is
  // open. No answer is set for the confirmation, so the deletion relies on the one the notes start
  // with.
  essai_forms::PendantLeProchainMenu([&] {
    for (const essai_forms::ElementMenuOuvert& e : essai_forms::MenuOuvert()) vus.push_back(e.texte);
    essai_forms::ChoisirDansLeMenuOuvert(u"Supprimer");
  });
  essai_forms::Cliquer(grille, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, Qt::RightButton);
  Pomper();
  EXPECT_EQ(vus, (std::vector<std::u16string>{u"Administrer", u"Supprimer l'administration à distance"}));
  ASSERT_EQ(liste->GetServeurs().size(), 1u);
  EXPECT_EQ(liste->GetServeurs()[0].Identifiant, brest);
  EXPECT_EQ(Ligne(u"Annecy"), -1);
}
