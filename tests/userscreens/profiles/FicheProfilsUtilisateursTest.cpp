// The usage-profiles screen on a real offscreen window, driven by synthetic
// clicks and keys, over a user base whose controller user-group service runs
// behind its real proxy: the profiles and their kinds, creation and renaming
// in place, the multi-selection of different kinds, the last Administration
// profile, the automatic-disconnection delay, the refusals for an ordinary
// administrator, and the screen's look at 96 and 144 PPI.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVGroupBox.h"
#include "controls/titles/NVPanelTitre.h"
#include "platform/forms/Menus.h"
#include "selection/list/ListeSelec.h"
#include "selection/popup/NVSelec.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/listparts/editors/EditeursEssai.h"
#include "tests/userscreens/profiles/EcranProfilsEssai.h"
#include "userscreens/profiles/ContenuAutorisationUtilisateur.h"

using essai_ecran_profils::EcranProfilsEssai;

namespace {

// Types a text in the in-place editor the gesture opens, then Return.
void SaisirDansEditeur(const std::function<void()>& AGeste, const std::u16string& ATexte, String* AMontre = nullptr) {
  // The script is queued before the gesture is made, since the editor exists only once the gesture
  // has opened it.
  essai_editeurs::ActeurEditeur acteur;
  acteur.Puis([&] {
    // Takes the text the editor opens with, before it is replaced; without an open editor AMontre
    // is left as it was.
    if (forms::TCustomEdit* e = essai_editeurs::EditeurOuvert(); e && AMontre) *AMontre = e->Text();
    // Selects the whole text so that the typing replaces it instead of adding to it.
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    essai_forms::Taper(ATexte);
    essai_forms::Touche(Qt::Key_Return);
  });
  AGeste();
  // Fails if the gesture returned without the script having been played, for instance because no
  // editor opened.
  EXPECT_TRUE(acteur.Fini());
}

TEST(FicheProfilsUtilisateurs, ListeEnOrdreDesNomsAvecLeursGenres) {
  EcranProfilsEssai e;
  // The profiles are created out of name order, so that the list cannot pass by simply keeping the
  // order of creation.
  const uint32_t admin = e.Profil(u"Administration", GA_Admin);
  const uint32_t vie = e.Profil(u"Vie scolaire", GA_Modif);
  const uint32_t lecture = e.Profil(u"Lecture", GA_Consult);
  e.Ouvrir();
  TFicheProfilsUtilisateurs& f = *e.fiche;
  EXPECT_EQ(f.TitreListeProfils->Caption(), u" Profils d'utilisation");
  EXPECT_EQ(f.TitreListeProfils->IdentifiantAide(), u"MFicheProfilsUtilisation");
  EXPECT_EQ(f.PanelTitreAutorisations->Caption(), u" Autorisations de profil de modification");
  EXPECT_EQ(f.ListeProfilsUtilisateurs->LibelleCreationCourt(), u"Nouveau");
  EXPECT_EQ(f.ListeProfilsUtilisateurs->LibelleCreationLong(), u"Créer un profil");
  EXPECT_EQ(f.CBDeconnexionAutomatique->Caption(), u"Déconnecter les utilisateurs de ce profil en cas d'inactivité supérieure à");
  EXPECT_EQ(f.LabelFinDeconnexionAutomatique->Caption(), u" mn.");
  EXPECT_EQ(f.GBDeconnexionAutomatique->Caption(), u"Déconnexion automatique");
  // Two fixed rows (titles and creation), then the profiles by name.
  EXPECT_EQ(e.Grille()->RowCount(), 2 + 3);
  EXPECT_EQ(f.ProfilDeLigne(2), admin);
  EXPECT_EQ(f.ProfilDeLigne(3), lecture);
  EXPECT_EQ(f.ProfilDeLigne(4), vie);
  // Row 5 is just past the last profile, and 0 is the answer for a row without one.
  EXPECT_EQ(f.ProfilDeLigne(5), 0u);
  EXPECT_FALSE(f.PanelDetailsAutorisations->Visible());

  e.Selectionner({vie});
  ASSERT_TRUE(f.PanelDetailsAutorisations->Visible());
  EXPECT_EQ(f.ProfilsSelectionnes().Count(), 1);
  EXPECT_EQ(f.PanelTitreAutorisations->Caption(), u" Autorisations du profil \"Vie scolaire\" - Type Modifiant");
  // One title row and the fifteen categories of the Modifiant kind.
  EXPECT_EQ(f.ListeCategorie->RowCount(), 1 + 15);
  // The remembered category opens: the work groups, first of both orders.
  EXPECT_EQ(f.ContenuAutorisations()->GenreCategorie(), TUC_Modif);
  EXPECT_EQ(f.ContenuAutorisations()->PositionCategorie(), 0);
  EXPECT_EQ(f.ContenuAutorisations()->Profils(), std::vector<uint32_t>{vie});

  e.Selectionner({lecture});
  EXPECT_EQ(f.PanelTitreAutorisations->Caption(), u" Autorisations du profil \"Lecture\" - Type Consultant");
  EXPECT_EQ(f.ListeCategorie->RowCount(), 1 + 10);
  // The category column reads its kind from shared static state, so selecting a profile of another
  // kind has to update that as well as the row count.
  EXPECT_EQ(TInfoColonneTSCategorieUtilisateur::GetNbElement(), 10);
  EXPECT_EQ(f.ContenuAutorisations()->GenreCategorie(), TUC_Consult);
}

TEST(FicheProfilsUtilisateurs, ConsultantEtModifiantEnsembleVidentLaSelection) {
  EcranProfilsEssai e;
  e.Profil(u"Administration", GA_Admin);
  const uint32_t vie = e.Profil(u"Vie scolaire", GA_Modif);
  const uint32_t direction = e.Profil(u"Direction", GA_Modif);
  const uint32_t lecture = e.Profil(u"Lecture", GA_Consult);
  e.Ouvrir();
  TFicheProfilsUtilisateurs& f = *e.fiche;
  // Two profiles of the same kind can be edited together: the title gives their number instead of
  // a name, and the right panel has no message.
  e.Selectionner({vie, direction});
  EXPECT_EQ(f.ProfilsSelectionnes().Count(), 2);
  EXPECT_EQ(f.PanelTitreAutorisations->Caption(),
            u" Autorisations du profil - 2 profils d'utilisation sélectionnés - Type Modifiant");
  EXPECT_TRUE(f.PanelDroit->Caption().empty());

  // With different kinds the screen drops its own selection, hides the details and returns to the
  // neutral title. The explanation on the right panel is all that is left to show.
  e.Selectionner({vie, lecture});
  EXPECT_TRUE(f.ProfilsSelectionnes().IsEmpty());
  EXPECT_EQ(f.PanelDroit->Caption(),
            u"Les profils d'utilisation n'étant pas du même type, ils ne peuvent pas être modifiés en multisélection");
  EXPECT_FALSE(f.PanelDetailsAutorisations->Visible());
  EXPECT_EQ(f.PanelTitreAutorisations->Caption(), u" Autorisations de profil de modification");
}

TEST(FicheProfilsUtilisateurs, UnNouveauProfilEstModifiantAvecLesDroitsParDefaut) {
  EcranProfilsEssai e;
  e.Profil(u"Administration", GA_Admin);
  e.Ouvrir();
  // The creation row opens an editor like any other name cell; Return creates the profile.
  SaisirDansEditeur([&] { e.Cliquer(0, e.LigneCreation()); }, u"Surveillants");
  const uint32_t cree = e.base->Groupes()->ChercherParNom(u"Surveillants");
  ASSERT_NE(cree, 0u);
  // The name is all that the journal records, in one call. The kind and rights checked below come
  // with the creation, without a second request.
  EXPECT_EQ(e.groupes->Journal, std::vector<std::string>{"Creer Surveillants"});
  const TypeGroupeUtilisateurs g = e.Lire(cree);
  EXPECT_EQ(g.Autorisations, GA_Modif);
  // The new profile may connect through GCM_Ostra alone. It gets the default Modifiant rights
  // there, in 32 bytes, and none for the other client kind.
  EXPECT_TRUE(g.ConnexionAutorisee[GCM_Ostra]);
  EXPECT_FALSE(g.ConnexionAutorisee[GCM_VODURIZOZEV]);
  EXPECT_EQ(g.Droits[GCM_Ostra], EnsembleDroitsEnOctets(DroitsFonctionnelsParDefaut(GA_Modif).Octets));
  EXPECT_EQ(g.Droits[GCM_Ostra].size(), 32u);
  EXPECT_TRUE(g.Droits[GCM_VODURIZOZEV].empty());
  // The list shows it at once, in name order.
  EXPECT_EQ(e.Grille()->RowCount(), 2 + 2);
  // Row 2 is Administration and row 3 the new profile, so the list has been refreshed and sorted
  // without a call to Actualiser.
  EXPECT_EQ(e.fiche->ProfilDeLigne(3), cree);
}

TEST(FicheProfilsUtilisateurs, RenommerAuNomDUnAutreProfilEstRefuse) {
  EcranProfilsEssai e;
  e.Profil(u"Administration", GA_Admin);
  const uint32_t vie = e.Profil(u"Vie scolaire", GA_Modif);
  e.Profil(u"Direction", GA_Modif);
  e.Ouvrir();
  String montre;
  // The last argument makes it a double click, which is what opens the editor on an existing name.
  SaisirDansEditeur([&] { e.Cliquer(0, e.fiche->LigneDeProfil(vie), false, true); }, u"Direction", &montre);
  EXPECT_EQ(montre, u"Vie scolaire");
  ASSERT_EQ(e.messages->Notes.size(), 1u);
  EXPECT_EQ(e.messages->Notes[0].Texte, u"Création impossible\r\n\r\nCe profil d'autorisation existe déjà");
  // The duplicate is found by the screen itself, before anything is sent to the controller.
  EXPECT_TRUE(e.groupes->Journal.empty());
  EXPECT_EQ(e.Lire(vie).Nom, u"Vie scolaire");

  // Its own name is accepted.
  SaisirDansEditeur([&] { e.Cliquer(0, e.fiche->LigneDeProfil(vie), false, true); }, u"Vie scolaire");
  EXPECT_EQ(e.groupes->Journal, std::vector<std::string>{"ModifierNom " + std::to_string(vie) + " Vie scolaire"});
  EXPECT_EQ(e.messages->Notes.size(), 1u);
  // A free name renames.
  SaisirDansEditeur([&] { e.Cliquer(0, e.fiche->LigneDeProfil(vie), false, true); }, u"CPE");
  EXPECT_EQ(e.Lire(vie).Nom, u"CPE");
}

TEST(FicheProfilsUtilisateurs, DelaisDifferentsPuisQuaranteCinqMinutes) {
  EcranProfilsEssai e;
  e.Profil(u"Administration", GA_Admin);
  // Delays are kept in seconds and shown in minutes: 30 * 60 is displayed as 30.
  const uint32_t vie = e.Profil(u"Vie scolaire", GA_Modif, 30 * 60, true);
  const uint32_t direction = e.Profil(u"Direction", GA_Modif, 60 * 60, true);
  e.Ouvrir();
  TFicheProfilsUtilisateurs& f = *e.fiche;
  e.Selectionner({vie});
  EXPECT_EQ(f.EditDelaiDeconnexion->Caption(), u"30");
  EXPECT_EQ(f.CBDeconnexionAutomatique->State(), forms::cbChecked);
  EXPECT_TRUE(f.EditDelaiDeconnexion->Enabled());
  e.Selectionner({vie, direction});
  // Stands for delays that differ within the selection; it is a display text and not a value to
  // write.
  EXPECT_EQ(f.EditDelaiDeconnexion->Caption(), u"xxx");

  TNVPanelEdit* edit = f.EditDelaiDeconnexion;
  // The click opens the editor on the delay, and the 45 typed there is written to both profiles as
  // 45 * 60 = 2700 seconds.
  SaisirDansEditeur([&] { essai_forms::Cliquer(edit, edit->Width() / 2, edit->Height() / 2); }, u"45");
  EXPECT_EQ(e.Lire(vie).DelaiDeconnexion, 2700u);
  EXPECT_EQ(e.Lire(direction).DelaiDeconnexion, 2700u);
  // Changing the delay leaves the automatic disconnection itself switched on.
  EXPECT_TRUE(e.Lire(vie).DeconnexionAuto);
  EXPECT_EQ(f.EditDelaiDeconnexion->Caption(), u"45");
}

TEST(FicheProfilsUtilisateurs, CaseDeDeconnexionGriseeQuandLesProfilsDifferent) {
  EcranProfilsEssai e;
  e.Profil(u"Administration", GA_Admin);
  // The delays are equal and the switches differ, so the box alone is undecided.
  const uint32_t vie = e.Profil(u"Vie scolaire", GA_Modif, 1800, true);
  const uint32_t direction = e.Profil(u"Direction", GA_Modif, 1800, false);
  e.Ouvrir();
  TFicheProfilsUtilisateurs& f = *e.fiche;
  e.Selectionner({vie, direction});
  EXPECT_EQ(f.CBDeconnexionAutomatique->State(), forms::cbGrayed);
  EXPECT_FALSE(f.EditDelaiDeconnexion->Enabled());
  // Displaying the mixed selection must not write anything; setting the state of the box could
  // otherwise be taken for a click by the user.
  EXPECT_TRUE(e.groupes->Journal.empty());
  // A click on the label toggles the box, which writes every selected profile with its own delay.
  TNVLabel* label = f.LabelFinDeconnexionAutomatique;
  essai_forms::Cliquer(label, label->Width() / 2, label->Height() / 2);
  EXPECT_EQ(e.groupes->Journal.size(), 2u);
  // The two are compared with each other and not with a fixed value: what counts is that the
  // toggle leaves them equal, whichever state it settles on.
  EXPECT_EQ(e.Lire(vie).DeconnexionAuto, e.Lire(direction).DeconnexionAuto);
  EXPECT_EQ(e.Lire(direction).DelaiDeconnexion, 1800u);
}

TEST(FicheProfilsUtilisateurs, LeDernierProfilAdministrationResteAdministration) {
  EcranProfilsEssai e;
  const uint32_t admin = e.Profil(u"Administration", GA_Admin);
  e.Profil(u"Vie scolaire", GA_Modif);
  e.Ouvrir();
  TFicheProfilsUtilisateurs& f = *e.fiche;
  // A double click in the Modifiant column of the only Administration profile.
  e.Cliquer(2, f.LigneDeProfil(admin), false, true);
  ASSERT_EQ(e.messages->Notes.size(), 1u);
  EXPECT_EQ(e.messages->Notes[0].Texte, u"Il est obligatoire d'avoir au moins un profil \"Administration\".");
  EXPECT_EQ(e.messages->Notes[0].Titre, u"Modification impossible !");
  EXPECT_EQ(e.Lire(admin).Autorisations, GA_Admin);

  // Alone selected, the deletion refuses.
  e.Selectionner({admin});
  // Calls the menu's handler directly, without opening the menu, which has its own test.
  f.SupprimerSelectionClick(nullptr);
  ASSERT_EQ(e.messages->Notes.size(), 2u);
  EXPECT_EQ(e.messages->Notes[1].Texte, u"Il est impossible de supprimer le dernier profil d'utilisation \"Administration\".");
  // Both refusals, of the change of kind and of the deletion, come before any request to the
  // controller.
  EXPECT_TRUE(e.groupes->Journal.empty());
}

TEST(FicheProfilsUtilisateurs, SupprimerAvecLeDernierAdministrationSupprimeLesAutres) {
  EcranProfilsEssai e;
  const uint32_t admin = e.Profil(u"Administration", GA_Admin);
  const uint32_t vie = e.Profil(u"Vie scolaire", GA_Modif);
  // Puts a user in the profile, which adds the warning line to the question below.
  e.Affecter(vie);
  e.Ouvrir();
  e.Selectionner({admin, vie});
  e.fiche->SupprimerSelectionClick(nullptr);
  ASSERT_EQ(e.messages->Notes.size(), 1u);
  // The three lines form a single message: the refusal for the Administration profile, the warning
  // about assigned users, then the question for what can still be deleted.
  EXPECT_EQ(e.messages->Notes[0].Texte,
            u"Il est impossible de supprimer le dernier profil d'utilisation \"Administration\".\r\n"
            u"Des utilisateurs sont affectés dans le profil d'utilisation sélectionné.\r\n"
            u"Confirmez-vous cette suppression ?");
  // The Administration profile is taken out of the request, so the call holds the other one alone
  // instead of being dropped as a whole.
  EXPECT_EQ(e.groupes->Journal, std::vector<std::string>{"SupprimerTableau " + std::to_string(vie)});
  EXPECT_FALSE(e.base->Groupes()->Existe(vie));
  EXPECT_TRUE(e.base->Groupes()->Existe(admin));
  EXPECT_EQ(e.Grille()->RowCount(), 2 + 1);
}

TEST(FicheProfilsUtilisateurs, ProfilAvecAffectationsRefusePourUnAdministrateurOrdinaire) {
  struct Cas {
    const char* nom;
    bool super;
    bool accepte;
  };
  const Cas cas[] = {{"administrateur", false, false}, {"super-administrateur", true, true}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    EcranProfilsEssai e;
    // Has to be set before Ouvrir, as the screen is opened for that user.
    e.super = c.super;
    e.Profil(u"Administration", GA_Admin);
    const uint32_t vie = e.Profil(u"Vie scolaire", GA_Modif);
    e.Affecter(vie);
    e.Ouvrir();
    // Asks the list directly whether the name cell may be modified. That question is also what
    // shows the message, so a refusal is never silent here.
    EXPECT_EQ(e.fiche->ListeProfilsUtilisateurs->RequeteModification(TListCoord{0, e.fiche->LigneDeProfil(vie)}),
              c.accepte);
    if (c.accepte) {
      EXPECT_TRUE(e.messages->Notes.empty());
    } else {
      ASSERT_EQ(e.messages->Notes.size(), 1u);
      EXPECT_EQ(e.messages->Notes[0].Texte,
                u"Impossible de modifier ou de supprimer un profil d'utilisation dans lequel sont affectés des "
                u"utilisateurs pour au moins un planning !");
      EXPECT_EQ(e.messages->Notes[0].Titre, u"Modification impossible !");
    }
  }
}

TEST(FicheProfilsUtilisateurs, ChangerDeGenreRemetLesDroitsParDefaut) {
  EcranProfilsEssai e;
  e.Profil(u"Administration", GA_Admin);
  const uint32_t vie = e.Profil(u"Vie scolaire", GA_Modif);
  e.Ouvrir();
  // Column 3 is the Consultant one, as column 2 is the Modifiant one. The double click in the row
  // changes the kind.
  e.Cliquer(3, e.fiche->LigneDeProfil(vie), false, true);
  EXPECT_EQ(e.Lire(vie).Autorisations, GA_Consult);
  // The old rights are not converted: they are replaced by the defaults of the new kind.
  EXPECT_EQ(e.Lire(vie).Droits[GCM_Ostra], EnsembleDroitsEnOctets(DroitsFonctionnelsParDefaut(GA_Consult).Octets));
  // The order counts in this comparison: the kind is written first, then the rights that go with
  // it.
  EXPECT_EQ(e.groupes->Journal,
            (std::vector<std::string>{"ModifierAutorisation " + std::to_string(vie) + " " +
                                          std::to_string(static_cast<int>(GA_Consult)),
                                      "ModifierDroitsTousGenresClientMetier " + std::to_string(vie)}));
}

TEST(FicheProfilsUtilisateurs, MenuContextuelParUnClicDroit) {
  EcranProfilsEssai e;
  e.Profil(u"Administration", GA_Admin);
  const uint32_t vie = e.Profil(u"Vie scolaire", GA_Modif);
  const uint32_t direction = e.Profil(u"Direction", GA_Modif);
  e.Ouvrir();
  e.Selectionner({vie, direction});
  TNorvaneListe* g = e.Grille();
  const forms::TRect r = g->CellRect(0, e.fiche->LigneDeProfil(vie), true);
  std::vector<std::u16string> items;
  // Registered before the click, because the menu runs its own loop and the test gets control back
  // only after it has closed.
  essai_forms::PendantLeProchainMenu([&] {
    for (const essai_forms::ElementMenuOuvert& m : essai_forms::MenuOuvert()) items.push_back(m.texte);
    // The start of the label is enough to find the item.
    essai_forms::ChoisirDansLeMenuOuvert(u"Supprimer la s");
  });
  essai_forms::Cliquer(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, Qt::RightButton);
  essai_forms::Pomper();
  // The dashes are the separators of the menu.
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Tout sélectionner", u"Dupliquer", u"-", u"Transformer ...", u"-",
                                                u"Supprimer la sélection"}));
  ASSERT_EQ(e.messages->Notes.size(), 1u);
  EXPECT_EQ(e.messages->Notes[0].Texte, u"Confirmez-vous cette suppression ?");
  EXPECT_FALSE(e.base->Groupes()->Existe(vie));
  EXPECT_FALSE(e.base->Groupes()->Existe(direction));
  // Left are the two fixed rows and the Administration profile.
  EXPECT_EQ(g->RowCount(), 2 + 1);

  // "Tout sélectionner" on an Administration and a Modifiant profile: not of one kind.
  e.Profil(u"Vie scolaire", GA_Modif);
  // The profile was added straight to the base, so the screen has to be told to read the list
  // again.
  e.fiche->Actualiser();
  essai_forms::PendantLeProchainMenu([] { essai_forms::ChoisirDansLeMenuOuvert(u"Tout s"); });
  const forms::TRect r2 = g->CellRect(0, 2, true);
  essai_forms::Cliquer(g, (r2.Left + r2.Right) / 2, (r2.Top + r2.Bottom) / 2, Qt::RightButton);
  essai_forms::Pomper();
  // The grid keeps both rows highlighted while the screen's own selection is empty. The two are
  // distinct, and code acting on profiles must use ProfilsSelectionnes.
  EXPECT_EQ(g->NombreLignesSelectionnees(), 2);
  EXPECT_TRUE(e.fiche->ProfilsSelectionnes().IsEmpty());
}

// Chooses a row of the kind chooser once it shows ("Transformer en ..."), or cancels it (-1).
void ChoisirDansLePopup(int32_t ALigne, const std::function<void()>& AGeste) {
  // State kept between messages: the window that receives them, the number of times the pop-up was
  // not found, and the step reached once it was.
  struct Joueur {
    HWND fenetre = 0;
    int attentes = 0;
    int etape = 0;
  } j;
  // The chooser blocks its caller, so the clicks have to come from inside its modal loop. Messages
  // posted to this window are dispatched there, and the handler acts on the pop-up from within.
  j.fenetre = forms::AllocateHWnd([&](forms::TMessage& m) {
    if (m.Msg != WM_USER + 92) return;
    TNVSelec* f = nullptr;
    for (int i = 0; i < forms::Screen()->FormCount(); ++i)
      if (auto* s = dynamic_cast<TNVSelec*>(forms::Screen()->Forms(i)); s && s->Visible()) f = s;
    // The first message may arrive before the pop-up shows. The handler then posts itself another
    // one and gives up at the 50th miss, so a chooser that does not open cannot keep the messages
    // going for ever.
    if (!f) {
      if (++j.attentes < 50) forms::PostMessage(j.fenetre, WM_USER + 92, 0, 0);
      return;
    }
    TListeSelec* liste = f->ListeSelec();
    if (ALigne < 0) {
      essai_forms::Cliquer(f->BoutonFermer(), f->BoutonFermer()->Width() / 2, f->BoutonFermer()->Height() / 2);
      return;
    }
    // The first pass clicks the row and posts one more message; the second validates. Between the
    // two, the pop-up can process the click on the row.
    if (j.etape++ == 0) {
      const forms::TRect r = liste->Grille()->CellRect(liste->ColonneContenuVersColonneListe(0),
                                                       liste->LigneContenuVersLigneListe(ALigne), true);
      essai_forms::Cliquer(liste->Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      forms::PostMessage(j.fenetre, WM_USER + 92, 0, 0);
    } else {
      essai_forms::Cliquer(f->BoutonValider(), f->BoutonValider()->Width() / 2, f->BoutonValider()->Height() / 2);
    }
  });
  // Posted before the gesture, which does not return until the pop-up has closed.
  forms::PostMessage(j.fenetre, WM_USER + 92, 0, 0);
  AGeste();
  // Freed only now: the handler refers to j and to the parameters of this function, which must
  // still exist whenever it runs.
  forms::DeallocateHWnd(j.fenetre);
}

TEST(FicheProfilsUtilisateurs, TransformerLaSelectionEnConsultant) {
  EcranProfilsEssai e;
  const uint32_t admin = e.Profil(u"Administration", GA_Admin);
  const uint32_t vie = e.Profil(u"Vie scolaire", GA_Modif);
  const uint32_t direction = e.Profil(u"Direction", GA_Modif);
  e.Ouvrir();
  e.Selectionner({vie, direction});
  // Row 2 of the kind chooser is "Consultation", hence GA_Consult below.
  ChoisirDansLePopup(2, [&] { e.fiche->TransformerClick(nullptr); });
  for (uint32_t p : {vie, direction}) {
    EXPECT_EQ(e.Lire(p).Autorisations, GA_Consult);
    EXPECT_EQ(e.Lire(p).Droits[GCM_Ostra], EnsembleDroitsEnOctets(DroitsFonctionnelsParDefaut(GA_Consult).Octets));
  }
  EXPECT_TRUE(e.messages->Notes.empty());
  // The screen shows the Consultant categories of the selection again.
  EXPECT_EQ(e.fiche->ListeCategorie->RowCount(), 1 + 10);

  // A cancelled choice changes nothing.
  const size_t appels = e.groupes->Journal.size();
  // The number of calls is compared with the one taken just before, since the journal already
  // holds those of the first transformation.
  ChoisirDansLePopup(-1, [&] { e.fiche->TransformerClick(nullptr); });
  EXPECT_EQ(e.groupes->Journal.size(), appels);

  // The only Administration profile alone: the message, no choice.
  e.Selectionner({admin});
  // Called without a scripted choice, because the message must come in place of the pop-up.
  e.fiche->TransformerClick(nullptr);
  ASSERT_EQ(e.messages->Notes.size(), 1u);
  EXPECT_EQ(e.messages->Notes[0].Texte, u"Il doit toujours y avoir au moins un profil d'utilisation \"Administration\".");
  EXPECT_EQ(e.messages->Notes[0].Titre, u"Modification impossible !");
}

TEST(FicheProfilsUtilisateurs, LesRefusDuControleurSontMontresApresLaTransformation) {
  EcranProfilsEssai e;
  e.Profil(u"Administration", GA_Admin);
  const uint32_t vie = e.Profil(u"Vie scolaire", GA_Modif);
  const uint32_t direction = e.Profil(u"Direction", GA_Modif);
  // The controller refuses this one profile and accepts the others.
  e.groupes->Refuse = direction;
  e.Ouvrir();
  e.Selectionner({vie, direction});
  ChoisirDansLePopup(2, [&] { e.fiche->TransformerClick(nullptr); });
  // A refusal for one profile does not undo or prevent the change of the other; the person is told
  // afterwards, in a single message.
  EXPECT_EQ(e.Lire(vie).Autorisations, GA_Consult);
  EXPECT_EQ(e.Lire(direction).Autorisations, GA_Modif);
  ASSERT_EQ(e.messages->Notes.size(), 1u);
  // Searches for the reason inside the message, so the text around it is free to vary.
  EXPECT_NE(e.messages->Notes[0].Texte.find(u"Droits insuffisants pour modifier ce profil."), String::npos);
}

TEST(FicheProfilsUtilisateurs, DupliquerSelectionneLesCopies) {
  EcranProfilsEssai e;
  e.Profil(u"Administration", GA_Admin);
  const uint32_t vie = e.Profil(u"Vie scolaire", GA_Modif);
  const uint32_t direction = e.Profil(u"Direction", GA_Modif);
  e.Ouvrir();
  e.Selectionner({vie, direction});
  // Answered No: nothing is asked of the controller, and nothing stays selected.
  e.messages->Reponse = 7;
  e.fiche->DupliquerClick(nullptr);
  ASSERT_EQ(e.messages->Notes.size(), 1u);
  EXPECT_EQ(e.messages->Notes[0].Texte, u"Confirmez-vous la duplication de la sélection ?");
  EXPECT_TRUE(e.groupes->Journal.empty());
  EXPECT_TRUE(e.fiche->ProfilsSelectionnes().IsEmpty());

  // Answering No has emptied the selection, so it must be made again before the second try.
  e.Selectionner({vie, direction});
  e.messages->Reponse = kReponseOui;
  e.fiche->DupliquerClick(nullptr);
  EXPECT_EQ(e.groupes->Journal, std::vector<std::string>{"DupliquerTableau"});
  const uint32_t copieVie = e.base->Groupes()->ChercherParNom(u"Vie scolaire (copie)");
  const uint32_t copieDirection = e.base->Groupes()->ChercherParNom(u"Direction (copie)");
  ASSERT_NE(copieVie, 0u);
  ASSERT_NE(copieDirection, 0u);
  // The copies are the selection now, in the list's name order.
  EXPECT_EQ(e.Grille()->RowCount(), 2 + 5);
  std::vector<uint32_t> selection;
  for (uint32_t p : e.fiche->ProfilsSelectionnes()) selection.push_back(p);
  std::vector<uint32_t> attendu{copieVie, copieDirection};
  // The selection is read in ascending order of profile number. The test does not assume which
  // copy was numbered first, so it sorts the expected pair.
  std::sort(attendu.begin(), attendu.end());
  EXPECT_EQ(selection, attendu);
  EXPECT_EQ(e.fiche->PanelTitreAutorisations->Caption(),
            u" Autorisations du profil - 2 profils d'utilisation sélectionnés - Type Modifiant");
}

void CapturerEcran(bool ASombre, const std::string& ANom) {
  // Set up before the screen is built, so that the controls are created under the light or dark
  // look asked for.
  essai_controls::ApparenceCapture apparence(ASombre);
  // The list bars' buttons draw icon-font glyphs, as in the program: the font
  // registered here, whatever ran before in the process.
  essai_police::ChargerPoliceArdelFontEssai();
  EcranProfilsEssai e;
  e.Profil(u"Administration", GA_Admin);
  const uint32_t vie = e.Profil(u"Vie scolaire", GA_Modif, 1800, true);
  e.Profil(u"Direction", GA_Modif);
  e.Profil(u"Lecture seule", GA_Consult);
  e.Ouvrir(900, 520);
  e.Selectionner({vie});
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.fiche), ANom + "-96"));
  // Rescales the host window that is already open, from 96 to 144 PPI, a factor of 1.5. The second
  // image therefore tests the change of scale on a live screen, not a screen opened at 144.
  e.hote->ScaleForPPI(144);
  // Lets the pending resizing and painting messages go through before the second capture.
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.fiche), ANom + "-144"));
}

TEST(FicheProfilsUtilisateurs, CapturesA96Et144) { CapturerEcran(false, "profils-utilisation"); }

TEST(FicheProfilsUtilisateurs, CapturesSombresA96Et144) { CapturerEcran(true, "profils-utilisation-sombre"); }

}  // namespace
