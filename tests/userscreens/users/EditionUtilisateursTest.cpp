// The users list on an offscreen window, edited as a person does: the
// in-place editor opened over a cell and typed into, the creation row filled
// column after column, rows clicked and deleted, the bulk dialling-code input
// answered; each change crossing the controller's user service (through the
// generated proxy) and the messages noted with their titles.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <string>

#include "controls/input/SaisirTexte.h"
#include "controls/buttons/NVStdCtrls.h"
#include "dialogs/passwords/FicheSaisirMotDePasse.h"
#include "grid/core/NorvaneListe.h"
#include "listparts/editors/Saisies.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/listparts/editors/EditeursEssai.h"
#include "tests/selection/FicheListeSelecEssai.h"
#include "tests/userscreens/users/UtilisateursEssai.h"
#include "tests/userscreens/users/ControleurUtilisateursEssai.h"
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userscreens/users/TableAffTS_Utilisateurs.h"

using essai_utilisateurs::TypeMessageNote;

namespace {

// The columns shown, all of them opened to editing on existing rows. A test editing another column
// must add it here, and the reference pictures change with this list.
const std::vector<int32_t> kColonnes = {ColUtilisateurIdentifiantConnexion, ColUtilisateurNom, ColUtilisateurPrenom,
                                        ColUtilisateurMotDePasse,           ColUtilisateurIdentCAS,
                                        ColUtilisateurIndicatifTelPortable, ColUtilisateurTelPortable};
// The order in which Creer fills the creation row: its first text goes to the login, the second to
// the surname, the third to the first name.
const std::vector<int32_t> kColonnesCreation = {ColUtilisateurIdentifiantConnexion, ColUtilisateurNom,
                                                ColUtilisateurPrenom};
const TypeOptionsListeSelec kOptions{cSelecAvecMultiSelection, cSelecAvecLigneNouveau, cSelecEditableDoubleClic};

// Shared set-up for the tests: a user base, a controller that journals what it is asked, a
// collector of messages, and the list shown over them. A test prepares its data, calls Montrer,
// acts through keys, clicks or the content's commands, then compares the journal and the last
// message with what was expected.
class ListeUtilisateursTest : public ::testing::Test {
 protected:
  // The controller is connected before the users exist. The supervisor's number is declared to the
  // base because a super-administrator's functions alone do not make a user the supervisor. Nobody
  // is connected here; a test needing an acting user calls b.Connecter before Montrer.
  void SetUp() override {
    Controleur.Brancher(b.Base());
    Superviseur = b.Utilisateur(u"SPR", u"Superviseur", u"",
                                {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
    b.Base()->Utilisateurs()->SetNumeroUtilisateurSPR(Superviseur);
    Martin = b.Utilisateur(u"jmartin", u"Martin", u"Jeanne");
    Durand = b.Utilisateur(u"pdurand", u"Durand", u"Paul");
  }
  // The form goes before the content, since its list was initialised with a plain pointer to that
  // content. The check on Fiche covers a test that stopped before Montrer had created it.
  void TearDown() override {
    if (Fiche) Fiche->Detruire();
    Fiche.reset();
    Contenu.reset();
  }

  // Stores a number without a dialling code, the starting point of the bulk test. Call it before
  // Montrer, like the other direct changes to the base.
  void PortableSansIndicatif(uint32_t ANumero, const String& ANumeroTelephone) {
    b.Modifier(ANumero, [&](TypeUtilisateur& u) {
      u.TelephonePortable.SetNumero(ANumeroTelephone, b.Base()->GetFournisseurChiffreurs().get());
    });
  }
  // The list on its form, filled from the base.
  void Montrer() {
    // The table is set up on the surname column, so rows follow the surnames and not the order of
    // creation; the deletion test depends on it.
    auto* table = new TTableAffUtilisateur(b.Acces(), nullptr, ColUtilisateurNom);
    table->Configurer(false, 0, 0);
    Contenu = std::make_unique<TContenuAffUtilisateur>(table, b.Acces(), nvtest::InformationApplicationUTI(), 0,
                                                       nullptr);
    Fiche = std::make_unique<essai_selection::FicheListeSelecEssai>(nullptr, 760, 740);
    TListeSelec* liste = Fiche->liste;
    liste->DefinirLignesTitre({0});
    liste->DefinirColonnes(kColonnes, std::vector<int32_t>(kColonnes.size(), -100));
    // The title row and the columns are defined before the list is initialised, and the editable
    // columns after it. A failure here leaves Montrer but not the test that called it.
    ASSERT_TRUE(liste->Initialiser(Contenu.get(), kOptions));
    liste->DefinirColonnesEditables(kColonnes, kColonnesCreation);
    Fiche->Montrer();
  }
  TListeSelec* Liste() { return Fiche->liste; }
  // The content row of the user with that login, -1 when none.
  int32_t Rang(const String& ALogin) {
    // Compares the displayed login, with its exact case. Row numbers shift after a creation or a
    // deletion, so ask again rather than keep an earlier answer.
    for (int32_t r = 0; r < Liste()->NbLignes(); ++r)
      if (Contenu->GetTexteCellule(Liste(), ColUtilisateurIdentifiantConnexion, r) == ALogin) return r;
    return -1;
  }
  // Opens the in-place editor over the cell and types the text (replacing what it shows), then Enter.
  bool Saisir(int32_t ARang, int32_t AColonne, const String& ATexte) {
    // The keystrokes are prepared first because EditerCellule keeps control while the editor is
    // open. Fini then tells whether the script was played to its end, which fails if no editor
    // came up.
    essai_editeurs::ActeurEditeur acteur;
    acteur.Puis([ATexte] {
      // Ctrl+A and Delete empty the cell first, so the typed text replaces the old value instead
      // of being added to it.
      essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
      essai_forms::Touche(Qt::Key_Delete);
      essai_forms::Taper(ATexte);
      essai_forms::Touche(Qt::Key_Return);
    });
    int32_t rang = ARang;
    const bool r = Liste()->EditerCellule(rang, AColonne, forms::TRect{}, true);
    essai_forms::Pomper();
    EXPECT_TRUE(acteur.Fini());
    return r;
  }
  // The creation row's cells, one after the other.
  void Creer(const std::vector<String>& ATextes) {
    // Text i goes to column i of kColonnesCreation, so at most three texts may be given. Giving
    // one, as the refusal tests do, stops after the login cell.
    for (size_t i = 0; i < ATextes.size(); ++i) {
      essai_editeurs::ActeurEditeur acteur;
      const String texte = ATextes[i];
      acteur.Puis([texte] {
        essai_forms::Taper(texte);
        essai_forms::Touche(Qt::Key_Return);
      });
      // One editor is opened and validated per cell; pumping between two cells lets the list
      // handle the first before the next opens.
      Liste()->EditerLigneCreation(kColonnesCreation[i], forms::TRect{}, true);
      essai_forms::Pomper();
      EXPECT_TRUE(acteur.Fini());
    }
  }
  // Selects with real mouse clicks. The first is plain and so drops any earlier selection; the
  // following ones hold Ctrl and add their row.
  void Selectionner(const std::vector<int32_t>& ARangs) {
    TNorvaneListe* grille = Liste()->Grille();
    QWindow* w = forms::qt::WindowOf(grille);
    ASSERT_NE(w, nullptr);
    bool premier = true;
    for (int32_t rang : ARangs) {
      // Content rows and columns are not the grid's, which also has title and creation rows, so
      // both are converted before the cell's rectangle is requested.
      const forms::TRect r = grille->CellRect(Liste()->ColonneContenuVersColonneListe(ColUtilisateurNom),
                                              Liste()->LigneContenuVersLigneListe(rang), true);
      // The point is 12 pixels inside the left edge and halfway down: with Top 20 and Bottom 44, y
      // is 32. It goes through screen coordinates because the click is sent to the window, not to
      // the grid.
      const forms::TPoint ecran = grille->ClientToScreen({r.Left + 12, (r.Top + r.Bottom) / 2});
      QTest::mouseClick(w, Qt::LeftButton, premier ? Qt::NoModifier : Qt::ControlModifier,
                        w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
      essai_forms::Pomper();
      premier = false;
    }
    // The selection is compared in ascending order, so a test may list its rows in whatever order
    // it likes.
    std::vector<int32_t> attendues = ARangs;
    std::sort(attendues.begin(), attendues.end());
    ASSERT_EQ(Liste()->GetLignesSelectionnees(), attendues);
  }
  // Keeps the journal entries that begin with the given text. It is a prefix test, so
  // "AffecterMotDePasseInitial" would also match the "AffecterMotDePasseInitialTableau" entries.
  std::vector<std::string> Appels(const std::string& ADebut) const {
    std::vector<std::string> r;
    for (const std::string& s : Controleur.Journal())
      if (s.rfind(ADebut, 0) == 0) r.push_back(s);
    return r;
  }
  // Looks at the last message and ignores earlier ones; a test for which the number matters checks
  // the count itself.
  void AttendreMessage(const String& ATexte, const String& ATitre) {
    ASSERT_FALSE(Messages.Notes().empty());
    EXPECT_EQ(Messages.Notes().back().Texte, ATexte);
    EXPECT_EQ(Messages.Notes().back().Titre, ATitre);
  }

  // Declared first, so destroyed last: the controller is connected to its base, and the content
  // reads from it.
  essai_utilisateurs::BaseUtilisateursEssai b;
  essai_utilisateurs::TControleurUtilisateursEssai Controleur;
  essai_utilisateurs::MessagesUtilisateurs Messages;
  std::unique_ptr<TContenuAffUtilisateur> Contenu;
  std::unique_ptr<essai_selection::FicheListeSelecEssai> Fiche;
  uint32_t Superviseur = 0, Martin = 0, Durand = 0;
};

// ---- Creation

TEST_F(ListeUtilisateursTest, UnLoginDUnCaractereEstRefuseALaCreation) {
  Montrer();
  Creer({u"x"});
  AttendreMessage(u"Le login doit avoir 2 caractères minimum", u"Création impossible !");
  // The refusal comes from the console: the controller is not asked to create anything, and no
  // edition is left open on the row.
  EXPECT_TRUE(Appels("Creer").empty());
  EXPECT_FALSE(Contenu->EditionEnCours());
}

TEST_F(ListeUtilisateursTest, UnNouvelUtilisateurNaQueLaFonctionDeBaseEtUneCiviliteVide) {
  Montrer();
  const int32_t avant = Liste()->NbLignes();
  Creer({u"lbernard", u"Bernard", u"Lucie"});
  ASSERT_EQ(Appels("Creer").size(), 1u) << Messages.Notes().size();
  // The entry lists the civility, empty here, then surname, first name, login and functions. The
  // cells are typed login first, so this also checks that the values do not change places on the
  // way.
  EXPECT_EQ(Appels("Creer")[0], "Creer:[]:Bernard:Lucie:lbernard:{0}");
  EXPECT_EQ(Liste()->NbLignes(), avant + 1);
  EXPECT_GE(Rang(u"lbernard"), 0);
  // Zero means that no user has this login, so it is ruled out before the record is read.
  const uint32_t cree = b.Base()->Utilisateurs()->ChercherParLoginTexte(u"lbernard");
  ASSERT_NE(cree, 0u);
  EXPECT_TRUE(b.Base()->Utilisateurs()->GetArticle(cree).Civilite.empty());
  EXPECT_FALSE(Contenu->EditionEnCours());
}

TEST_F(ListeUtilisateursTest, UnRefusDuControleurALaCreationEstDitCommeUnDoublon) {
  // The controller notes the request and then refuses it, so one call is expected below while the
  // number of rows stays the same.
  Controleur.Etat.Refuser = true;
  Montrer();
  const int32_t avant = Liste()->NbLignes();
  Creer({u"lbernard", u"Bernard", u"Lucie"});
  EXPECT_EQ(Appels("Creer").size(), 1u);
  AttendreMessage(u"Il existe déjà un utilisateur avec ce nom et ce prénom.", u"Création impossible !");
  EXPECT_EQ(Liste()->NbLignes(), avant);
  EXPECT_FALSE(Contenu->EditionEnCours());
}

// The comparison ignores case, so "JMartin" and "JMARTIN" both collide with jmartin. A user's own
// row is left out of it, otherwise changing the case of one's own login would be impossible.
TEST_F(ListeUtilisateursTest, LeLoginDUnAutreEstRefuseQuelleQueSoitLaCasse) {
  Montrer();
  // On the creation row the title says creation.
  Creer({u"JMartin"});
  AttendreMessage(u"Identifiant déjà existant", u"Création impossible !");
  // On an existing row, modification; nothing is sent.
  Saisir(Rang(u"pdurand"), ColUtilisateurIdentifiantConnexion, u"JMARTIN");
  AttendreMessage(u"Identifiant déjà existant", u"Modification impossible !");
  EXPECT_TRUE(Appels("ModifierLogin").empty());
  EXPECT_TRUE(Appels("Creer").empty());

  // One's own login, in another case, is accepted and sent.
  const size_t messages = Messages.Notes().size();
  Saisir(Rang(u"pdurand"), ColUtilisateurIdentifiantConnexion, u"PDurand");
  EXPECT_EQ(Messages.Notes().size(), messages);
  ASSERT_EQ(Appels("ModifierLogin").size(), 1u);
  EXPECT_EQ(Appels("ModifierLogin")[0], "ModifierLogin:" + std::to_string(Durand) + ":PDurand");
  // An existing user's one-character login is refused by the secret's own rule first.
  Saisir(Rang(u"jmartin"), ColUtilisateurIdentifiantConnexion, u"j");
  AttendreMessage(u"Le nouvel identifiant doit avoir au minimum 2 caractères.", u"");
  EXPECT_EQ(Appels("ModifierLogin").size(), 1u);
}

TEST_F(ListeUtilisateursTest, LeSuperviseurGardeSonIdentite) {
  Montrer();
  // No editor opens: the message comes instead.
  int32_t rang = Rang(u"SPR");
  // Called directly and not through Saisir, which expects its keystrokes to be consumed by an
  // editor; here none opens.
  EXPECT_FALSE(Liste()->EditerCellule(rang, ColUtilisateurNom, forms::TRect{}, true));
  AttendreMessage(u"Impossible de modifier le nom de l'utilisateur \"Superviseur\" !", u"");
  EXPECT_TRUE(Controleur.Journal().empty());
}

// ---- External identifiers

TEST_F(ListeUtilisateursTest, RevaliderSonPropreIdentifiantCASNEnvoieRien) {
  b.Identifiant(Martin, SI_Cas, u"jeanne.martin");
  Montrer();

  Saisir(Rang(u"jmartin"), ColUtilisateurIdentCAS, u"jeanne.martin");
  AttendreMessage(u"L'utilisateur n'a pas pu être modifié.", u"Modification impossible !");
  EXPECT_TRUE(Controleur.Journal().empty());

  // Another user's identifier.
  Saisir(Rang(u"pdurand"), ColUtilisateurIdentCAS, u"Jeanne.Martin");
  AttendreMessage(u"L'identifiant est déjà affecté à un autre utilisateur.", u"Modification impossible !");
  EXPECT_TRUE(Controleur.Journal().empty());

  // A free one: the old one erased, the new one given.
  Saisir(Rang(u"pdurand"), ColUtilisateurIdentCAS, u"paul.durand");
  const std::vector<std::string> attendus = {"EffacerIdentifiantCASTableau:" + std::to_string(Durand),
                                             "ModifierIdentifiantCAS:" + std::to_string(Durand) + ":paul.durand"};
  // The whole journal is compared, so the order counts: the old identifier is erased before the
  // new one is given, and the earlier refusals have left no entry.
  EXPECT_EQ(Controleur.Journal(), attendus);
}

// ---- Deletion

TEST_F(ListeUtilisateursTest, LeSuperviseurSeulNePeutEtreSupprime) {
  Montrer();
  Selectionner({Rang(u"SPR")});
  Liste()->SupprimerSelection();
  ASSERT_EQ(Messages.Notes().size(), 1u);
  // One row: the sentence alone.
  AttendreMessage(u"Il est impossible de supprimer l'utilisateur Superviseur !", u"Suppression impossible !");
  EXPECT_TRUE(Appels("SupprimerTableau").empty());
  EXPECT_GE(Rang(u"SPR"), 0);
}

// With a row that cannot be deleted in the selection, the question names it and the remaining rows
// are still offered. "Non" keeps everything; "Oui" sends Durand's number alone.
TEST_F(ListeUtilisateursTest, LeSuperviseurEtUnUtilisateurDonnentUneSuppressionPartielle) {
  Montrer();
  // Refused first: nothing goes.
  Messages.notes->Reponse = kReponseNon;
  Selectionner({Rang(u"SPR"), Rang(u"pdurand")});
  Liste()->SupprimerSelection();
  ASSERT_EQ(Messages.Notes().size(), 1u);
  AttendreMessage(u"Voulez-vous vraiment supprimer la sélection ?\r\n"
                  u"Certains utilisateurs ne peuvent pas être supprimés :\r\n - l'utilisateur Superviseur\r\n",
                  u"Suppression partielle !");
  EXPECT_TRUE(Appels("SupprimerTableau").empty());

  Messages.notes->Reponse = kReponseOui;
  // The selection is made again so that the second attempt does not depend on what the refused one
  // left selected.
  Selectionner({Rang(u"SPR"), Rang(u"pdurand")});
  Liste()->SupprimerSelection();
  ASSERT_EQ(Appels("SupprimerTableau").size(), 1u);
  EXPECT_EQ(Appels("SupprimerTableau")[0], "SupprimerTableau:" + std::to_string(Durand));
  EXPECT_EQ(Rang(u"pdurand"), -1);
  EXPECT_GE(Rang(u"SPR"), 0);
  EXPECT_TRUE(b.Base()->Utilisateurs()->ContenuSiExiste(Superviseur));
}

// The connected account has the same rights as the supervisor, yet two rows are held back: the
// supervisor's and its own. Of the four selected rows, two are sent.
TEST_F(ListeUtilisateursTest, MemeUnSuperadministrateurNeSupprimeNiLeSuperviseurNiLuiMeme) {
  const uint32_t admin = b.Utilisateur(u"aadmin", u"Arnaud", u"Alix",
                                       {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
  b.Connecter(admin);
  Montrer();
  Selectionner({Rang(u"SPR"), Rang(u"aadmin"), Rang(u"jmartin"), Rang(u"pdurand")});
  Liste()->SupprimerSelection();
  ASSERT_EQ(Messages.Notes().size(), 1u);
  AttendreMessage(u"Voulez-vous vraiment supprimer la sélection ?\r\n"
                  u"Certains utilisateurs ne peuvent pas être supprimés :\r\n"
                  u" - l'utilisateur Superviseur\r\n - l'utilisateur connecté\r\n",
                  u"Suppression partielle !");
  // In the list's order (by surname).
  EXPECT_EQ(Appels("SupprimerTableau"),
            std::vector<std::string>{"SupprimerTableau:" + essai_utilisateurs::Numeros({Durand, Martin})});
  EXPECT_GE(Rang(u"SPR"), 0);
  EXPECT_GE(Rang(u"aadmin"), 0);
  EXPECT_EQ(Rang(u"jmartin"), -1);
}

TEST_F(ListeUtilisateursTest, LaListeFermeePendantLaQuestionNeSupprimeRien) {
  // The server lost while "Voulez-vous vraiment supprimer la sélection ?" is
  // open: the frame and its list go; the person's "Oui" then sends nothing
  // and touches nothing of what went.
  Montrer();
  Selectionner({Rang(u"pdurand")});
  // Destroys the content in the middle of SupprimerSelection, before the "Oui" is returned. From
  // then on Rang must not be used, since it reads through Contenu; the last check therefore goes
  // straight to the base.
  Messages.notes->PendantLaQuestion = [this] { Contenu.reset(); };
  Messages.notes->Reponse = kReponseOui;
  Liste()->SupprimerSelection();
  ASSERT_EQ(Messages.Notes().size(), 1u);
  EXPECT_EQ(Messages.Notes()[0].Texte, u"Voulez-vous vraiment supprimer la sélection ?");
  EXPECT_TRUE(Appels("SupprimerTableau").empty());
  EXPECT_TRUE(b.Base()->Utilisateurs()->ContenuSiExiste(Durand));
}

// ---- Password

TEST_F(ListeUtilisateursTest, LaissantLeMasqueLeMotDePasseResteLeMeme) {
  b.Modifier(Martin, [](TypeUtilisateur& u) {
    // A password chosen by the user, as opposed to an initial one, is what makes the cell show the
    // mask.
    u.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseChiffre::Create(u"Perso-55"));
  });
  b.Connecter(Superviseur);
  Montrer();
  // The cell shows the mask of a personalised password; validated as it is, nothing changes.
  essai_editeurs::ActeurEditeur acteur;
  acteur.Puis([] {
    ASSERT_NE(essai_editeurs::EditeurOuvert(), nullptr);
    EXPECT_EQ(essai_editeurs::EditeurOuvert()->Text(), u"◌◌◌◌◌");
    essai_forms::Touche(Qt::Key_Return);
  });
  int32_t rang = Rang(u"jmartin");
  // Validating the untouched mask counts as no change: the edition returns false, and neither a
  // call nor a message follows. If the mask were taken for typed text, it would become the
  // password, which the check on the old one guards against.
  EXPECT_FALSE(Liste()->EditerCellule(rang, ColUtilisateurMotDePasse, forms::TRect{}, true));
  essai_forms::Pomper();
  EXPECT_TRUE(acteur.Fini());
  EXPECT_TRUE(Controleur.Journal().empty());
  EXPECT_TRUE(Messages.Notes().empty());
  EXPECT_TRUE(b.Base()->Utilisateurs()->GetArticle(Martin).SecretAuthentification.VerifierMotDePasse(
      TypeMotDePasseChiffre::Create(u"Perso-55")));
  EXPECT_FALSE(Contenu->EditionEnCours());

  // A new one that follows the rules is given as an initial password.
  Saisir(Rang(u"jmartin"), ColUtilisateurMotDePasse, u"Nouveau-Mdp-2026");
  EXPECT_EQ(Appels("AffecterMotDePasseInitial"),
            std::vector<std::string>{"AffecterMotDePasseInitial:" + std::to_string(Martin)});
}

// Both ways of changing the passwords of a selection are tried with the supervisor among the rows:
// drawn by the controller, then typed once for everyone. In each case Martin's number is sent
// alone.
TEST_F(ListeUtilisateursTest, LesMotsDePasseDeLaSelectionLaissentLeSuperviseurAuSuperviseur) {
  const uint32_t admin = b.Utilisateur(u"aadmin", u"Arnaud", u"Alix",
                                       {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
  b.Connecter(admin);
  Montrer();
  Selectionner({Rang(u"SPR"), Rang(u"jmartin")});
  // Drawn by the controller: the count asked about leaves the supervisor out.
  Contenu->ReinitialiserMotDePasse(Liste());
  // The (1) is the number of eligible rows, not of selected ones, which are 2.
  AttendreMessage(u"Confirmez-vous la génération de nouveaux mots de passe pour les éléments sélectionnés (1)?\r\n"
                  u"\r\nIl vous est possible de Publiposter les mots de passe.",
                  u"");
  EXPECT_EQ(Appels("GenererAutomatiquementMotDePasseTableau"),
            std::vector<std::string>{"GenererAutomatiquementMotDePasseTableau:" + std::to_string(Martin)});

  // Typed once for all, in the password form.
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](forms::TCustomForm* f) {
    auto* fiche = dynamic_cast<TFicheSaisirMotDePasse*>(f);
    ASSERT_NE(fiche, nullptr);
    essai_forms::Taper(u"Commun-Mdp-2026");
    essai_forms::Pomper();
    essai_forms::Cliquer(fiche->BoutonValider(), 5, 5);
  });
  // The command returns false even though the passwords were sent, as the next check shows, so its
  // result must not be read as the sign of a failure.
  EXPECT_FALSE(Contenu->SaisirMotDePasse(Liste()));
  essai_forms::Pomper();
  EXPECT_EQ(Appels("AffecterMotDePasseInitialTableau"),
            std::vector<std::string>{"AffecterMotDePasseInitialTableau:" + std::to_string(Martin)});
}

TEST_F(ListeUtilisateursTest, ForcerLeChangementSansMotDePassePersonnaliseEstRefuse) {
  b.Connecter(Superviseur);
  Montrer();
  Selectionner({Rang(u"jmartin"), Rang(u"pdurand")});
  EXPECT_FALSE(Contenu->PeutForcerChangementMotDePasse(Liste()));
  // The command is called although the previous line says it is not available: it must refuse by
  // itself and not count on a greyed-out menu.
  EXPECT_FALSE(Contenu->ForcerChangementMotDePasse(Liste()));
  AttendreMessage(u"Vos droits sont insuffisants.", u"");
  EXPECT_TRUE(Appels("ForcerChangementMotPasseTableau").empty());
}

TEST_F(ListeUtilisateursTest, LesIdentifiantsCASDeLaSelectionSontEffaces) {
  b.Identifiant(Martin, SI_Cas, u"jeanne.martin");
  b.Identifiant(Superviseur, SI_Cas, u"spr.cas");
  Montrer();
  // No acting super-administrator: the supervisor's identifier is not touched.
  Selectionner({Rang(u"SPR"), Rang(u"jmartin"), Rang(u"pdurand")});
  // Refused: nothing.
  Messages.notes->Reponse = kReponseNon;
  EXPECT_FALSE(Contenu->EffacerIdentifiantsCAS(Liste()));
  AttendreMessage(u"Voulez-vous vraiment effacer les identifiants CAS de la sélection ?", u"");
  EXPECT_TRUE(Controleur.Journal().empty());
  Messages.notes->Reponse = kReponseOui;
  EXPECT_TRUE(Contenu->EffacerIdentifiantsCAS(Liste()));
  // The numbers are expected in ascending order here, not in the list's surname order as for the
  // deletion.
  std::vector<uint32_t> numeros = {Martin, Durand};
  std::sort(numeros.begin(), numeros.end());
  EXPECT_EQ(Appels("EffacerIdentifiantCASTableau"),
            std::vector<std::string>{"EffacerIdentifiantCASTableau:" + essai_utilisateurs::Numeros(numeros)});
  EXPECT_TRUE(Contenu->GetTexteCellule(Liste(), ColUtilisateurIdentCAS, Rang(u"jmartin")).empty());
  // The supervisor's cell was selected too, so its unchanged value shows that the row was skipped
  // and not erased.
  EXPECT_EQ(Contenu->GetTexteCellule(Liste(), ColUtilisateurIdentCAS, Rang(u"SPR")), u"spr.cas");
}

TEST_F(ListeUtilisateursTest, LeCodePostalDeLaSelectionLaisseLeSuperviseurHorsDePortee) {
  // An ordinary acting user: the supervisor's row is not eligible and counts as a failure.
  b.Connecter(Durand);
  Montrer();
  Selectionner({Rang(u"SPR"), Rang(u"jmartin")});
  essai_saisies::ActeurModal acteur;
  // Prepared before ModifierCodePostal, which opens the input form and waits for it. The present
  // text is selected first so that the typed code replaces it.
  acteur.Pendant([](forms::TCustomForm* f) {
    auto* fiche = dynamic_cast<TFicheTexteSkin*>(f);
    ASSERT_NE(fiche, nullptr);
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    essai_forms::Taper(u"75001");
    essai_forms::Cliquer(fiche->BoutonValider(), 5, 5);
  });
  Contenu->ModifierCodePostal(Liste());
  essai_forms::Pomper();
  EXPECT_EQ(Appels("ModifierTableauCodePostal"),
            std::vector<std::string>{"ModifierTableauCodePostal:" + std::to_string(Martin) + ":75001"});
  // One failure out of the two selected rows: the supervisor's row is counted although it was not
  // sent to the controller.
  AttendreMessage(u"1/2 utilisateurs n'ont pas pu être modifiés", u"");
}

// ---- Bulk dialling code

TEST_F(ListeUtilisateursTest, UnIndicatifPortableVideEstRemplaceParLIndicatifParDefaut) {
  PortableSansIndicatif(Martin, u"0612345678");
  PortableSansIndicatif(Durand, u"0698765432");
  Montrer();
  Selectionner({Rang(u"jmartin"), Rang(u"pdurand")});
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](forms::TCustomForm* f) {
    auto* fiche = dynamic_cast<TFicheTexteSkin*>(f);
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(fiche->Caption(), u"Affecter...");
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    // The field is validated empty, which is not taken as a cancellation: the default code is used
    // in its place.
    essai_forms::Touche(Qt::Key_Delete);
    essai_forms::Cliquer(fiche->BoutonValider(), 5, 5);
  });
  Contenu->ModifierIndicatifTelPortable(Liste());
  essai_forms::Pomper();
  // Taken from the content rather than written here, so the test holds whatever the default code
  // is.
  const String defaut = Contenu->IndicatifParDefaut();
  // The controller receives one call per user here, unlike the other bulk commands, which send a
  // single call for the table. The size is asserted before the first entry is read.
  ASSERT_EQ(Appels("ModifierIndicatifTelephonePortable").size(), 2u);
  EXPECT_EQ(Appels("ModifierIndicatifTelephonePortable")[0],
            "ModifierIndicatifTelephonePortable:" + std::to_string(Martin) + ":" + ToUtf8(defaut));
  AttendreMessage(u"2 indicatifs absents ou incohérents ont été remplacés", u"");
}

// ---- Pictures

TEST_F(ListeUtilisateursTest, CapturesDeLEditeurEnPlaceA96Et144) {
  essai_police::ChargerPoliceArdelFontEssai();
  b.Connecter(Superviseur);
  Montrer();
  // The editor open over the surname of a row, a new text typed, at each resolution; cancelled.
  auto capturer = [this](const std::string& ANom) {
    essai_editeurs::ActeurEditeur acteur;
    acteur.Puis([this, ANom] {
      // End puts the caret after the existing surname, so the text is added and the picture shows
      // "Durand-Lefèvre".
      essai_forms::Touche(Qt::Key_End);
      essai_forms::Taper(u"-Lefèvre");
      essai_forms::Pomper();
      EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(Fiche->fiche), ANom));
      // Escape abandons the entry: EditerCellule returns false and the surname stays Durand, so
      // the second picture starts from the same row.
      essai_forms::Touche(Qt::Key_Escape);
    });
    int32_t rang = Rang(u"pdurand");
    EXPECT_FALSE(Liste()->EditerCellule(rang, ColUtilisateurNom, forms::TRect{}, true));
    essai_forms::Pomper();
    EXPECT_TRUE(acteur.Fini());
  };
  capturer("liste-utilisateurs-edition-96");
  forms::Application()->SetMainForm(Fiche->fiche);
  // Rescales the window already shown by 1.5, from 96 to 144. The first editor has been closed by
  // then, so a new one is opened at the new size.
  Fiche->fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  capturer("liste-utilisateurs-edition-144");
  // The application must not keep the form as its main one, because TearDown destroys it.
  forms::Application()->SetMainForm(nullptr);
  EXPECT_TRUE(Controleur.Journal().empty());
}

}  // namespace
