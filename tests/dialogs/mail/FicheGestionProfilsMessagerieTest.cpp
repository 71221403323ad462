// The sending profiles dialog on a real offscreen window driven by synthetic
// mouse and key input: profiles created on the creation row, renamed and
// deleted in the list, edited in the SMTP frame; what reaches the server's
// profile service after "Valider" (a test service that journals each call
// and fails where told), and the messages shown.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/mail/FicheGestionProfilsMessagerie.h"
#include "dialogs/mail/FrameParametresMessagerie.h"
#include "foundation/system/AttenteBloquante.h"
#include "grid/panel/NVSkinListe.h"
#include "internet/mail/ServiceApp_ProfilsMessagerie.h"
#include "platform/core/Exception.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/dialogs/security/EssaiMessagesDialogues.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/GrilleInitialiseeEssai.h"
#include "tests/listparts/editors/EditeursEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// The server's profile service: every call journalled; a call fails when its
// text (e.g. "ajouter Bureau") is among the failures.
class TServiceProfilsJournal : public TAvecInterfaces<TObjetInterfacable, IServiceProfilsMessagerie> {
 public:
  TServiceProfilsJournal() : TAvecInterfaces(true) {}
  // Reading the list leaves no entry in the journal, so an empty Journal means that no addition,
  // change or deletion was asked for, even though the dialog was loaded.
  TArrayProfilMessagerie RecupererListe() override { return Profils; }
  void AjouterProfil(const TypeProfilMessagerie& AProfil) override {
    // Noter comes first because it may throw: a refused profile then shows in Journal but not in
    // Ajoutes. ModifierProfil keeps the same order for Modifies.
    Noter(u"ajouter " + AProfil.Nom);
    Ajoutes.push_back(AProfil);
  }
  void ModifierProfil(const String& AIdentifiant, const TypeProfilMessagerie& AProfil) override {
    // The identifier comes from the argument and the name from the profile, so a renamed profile
    // reads as its old identifier with its new name, e.g. "modifier id-a Ateliers".
    Noter(u"modifier " + AIdentifiant + u" " + AProfil.Nom);
    Modifies.push_back(AProfil);
  }
  void SupprimerProfil(const String& AIdentifiant) override { Noter(u"supprimer " + AIdentifiant); }

  // The list handed to the dialog; it has to be filled before Charger.
  TArrayProfilMessagerie Profils;
  // Full call texts, compared exactly: "supprimer id-b" traps that one deletion and no other.
  std::vector<String> Echecs;
  std::vector<String> Journal;
  std::vector<TypeProfilMessagerie> Ajoutes, Modifies;

 private:
  void Noter(const String& AAppel) {
    // Recorded before the failure test, so the journal also holds the calls that were refused.
    Journal.push_back(AAppel);
    for (const String& e : Echecs)
      if (e == AAppel) throw Exception(u"Refus du serveur : " + AAppel);
  }
};

// Builds a profile as the server would return it. Only the three strings vary; an empty
// AIdentifiant would look like a profile not yet known to the server.
TypeProfilMessagerie ProfilGestion(StringView AIdentifiant, StringView ANom, StringView AServeur) {
  TypeParametresSmtp p = TypeParametresSmtp::ParDefaut();
  p.ConfigSmtp.NomServeur = String(AServeur);
  p.ConfigSmtp.PortTcpServeur = 587;
  p.ConfigSmtp.TimeOut = 30000;
  p.InitialiserValeursChiffrees();
  TypeProfilMessagerie r;
  r.Identifiant = String(AIdentifiant);
  r.Nom = String(ANom);
  // Copied out last, so the profile gets the server, port and delay set above as well as whatever
  // the initialisation call leaves in ConfigSmtp.
  r.ConfigSmtp = p.ConfigSmtp;
  return r;
}

// The dialog shown (not modally) over a service with "Atelier" and "Bureau".
struct DialogueProfils {
  // The cell painter the program registers at start-up.
  essai_grille::GrilleInitialisee grilleInitialisee;
  // The dialog receives raw pointers to service and attente. Members are destroyed in reverse
  // order of declaration, so declaring both before fiche keeps them alive until the dialog is
  // gone.
  RefPtr<TServiceProfilsJournal> service = New<TServiceProfilsJournal>();
  RefPtr<IAttente> attente{new TAttenteBloquante};
  std::unique_ptr<TFicheGestionProfilsMessagerie> fiche;
  explicit DialogueProfils(bool AModifiable = true) {
    // Given out of alphabetical order on purpose: the table numbers the rows as they are loaded
    // (Bureau 1, Atelier 2) while the list shows them by name (Atelier, Bureau). The tests on
    // sending order depend on that difference.
    service->Profils = {ProfilGestion(u"id-b", u"Bureau", u"smtp.bureau.fr"),
                        ProfilGestion(u"id-a", u"Atelier", u"smtp.atelier.fr")};
    fiche = std::make_unique<TFicheGestionProfilsMessagerie>(nullptr, nullptr, nullptr, attente.get(), AModifiable,
                                                             true);
    fiche->Charger(service.get());
    fiche->Show();
    essai_forms::Pomper();
    // The focus is set once the window is shown and its pending messages are handled; the second
    // pumping settles the focus change before a test sends any input.
    fiche->ListeProfils->Liste()->SetFocus();
    essai_forms::Pomper();
  }
  ~DialogueProfils() {
    // Runs before any member is destroyed, so the dialog closes while its service and its wait
    // object still exist.
    if (fiche) fiche->Close();
  }
  TNVSkinListe* liste() const { return fiche->ListeProfils; }
  // The creation row is the last fixed row: with a title row and a creation row, FixedRows() is 2
  // and this gives 1. In a read-only dialog FixedRows() is 1 and the result would be the title
  // row, so use it only when creation is allowed.
  int ligneCreation() const { return liste()->FixedRows() - 1; }
  // The names in the order of Lignes(), which is the order on screen; ClicProfil and Renommer turn
  // an index in this list into a grid row.
  std::vector<String> Noms() const {
    std::vector<String> r;
    for (const TypeAffProfilMessagerie& l : fiche->Lignes()) r.push_back(l.Profil.Nom);
    return r;
  }
  TypeAffProfilMessagerie Ligne(StringView ANom) const {
    for (const TypeAffProfilMessagerie& l : fiche->Lignes())
      if (l.Profil.Nom == ANom) return l;
    // A non-fatal failure: the test goes on with a default row, so later expectations on it may
    // fail as well.
    ADD_FAILURE() << "pas de profil " << ToUtf8(ANom);
    return {};
  }
  // A click in the middle of a grid row (titles and creation row included).
  void ClicLigneGrille(int ALigneGrille, bool ADouble = false) {
    TNorvaneListe* g = liste()->Liste();
    const TRect r = g->CellRect(0, ALigneGrille, true);
    // A cell without width has no middle to click. The fatal assertion leaves this helper only;
    // the calling test continues.
    ASSERT_GT(r.Right, r.Left);
    if (ADouble) {
      essai_forms::DoubleCliquer(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    } else {
      QWindow* w = forms::qt::WindowOf(g);
      ASSERT_NE(w, nullptr);
      // The click is sent to the native window that holds the grid, not to the grid, so the point
      // goes from grid to screen coordinates and then back into that window's own.
      const TPoint ecran = g->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
      QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    }
    essai_forms::Pomper();
  }
  void ClicProfil(StringView ANom) {
    // The profile at index i is on grid row FixedRows() + i: "Bureau", index 1 below two fixed
    // rows, is on row 3.
    const std::vector<String> noms = Noms();
    for (size_t i = 0; i < noms.size(); ++i)
      if (noms[i] == ANom) return ClicLigneGrille(liste()->FixedRows() + static_cast<int>(i));
    ADD_FAILURE() << "pas de profil " << ToUtf8(ANom);
  }
  // Types a name on the creation row; Return validates it.
  void Creer(const std::u16string& ANom) {
    // The keystrokes are registered before the click, because it is the click that opens the
    // editor they are meant for. Fini() then checks that they were played.
    essai_editeurs::ActeurEditeur acteur;
    acteur.Puis([&] {
      essai_forms::Taper(ANom);
      essai_forms::Touche(Qt::Key_Return);
    });
    ClicLigneGrille(ligneCreation());
    EXPECT_TRUE(acteur.Fini());
  }
  // Opens the name's editor on a profile's row (a double click), shows what
  // it starts with, replaces it.
  String Renommer(StringView AAncien, const std::u16string& ANouveau) {
    // Filled from inside the actor, before the text is replaced; it stays empty if no editor was
    // open.
    String montre;
    essai_editeurs::ActeurEditeur acteur;
    acteur.Puis([&] {
      if (TCustomEdit* e = essai_editeurs::EditeurOuvert()) montre = e->Text();
      // Selects the whole old name, so that the typing replaces it instead of adding to it.
      essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
      essai_forms::Taper(ANouveau);
      essai_forms::Touche(Qt::Key_Return);
    });
    // A copy taken before the rename: the list is sorted again when the name changes, and the loop
    // must not walk rows that move under it.
    const std::vector<String> noms = Noms();
    for (size_t i = 0; i < noms.size(); ++i)
      if (noms[i] == AAncien) ClicLigneGrille(liste()->FixedRows() + static_cast<int>(i), true);
    EXPECT_TRUE(acteur.Fini());
    return montre;
  }
  // Types into the frame for the selected profile, so a profile has to be selected and the frame
  // visible beforehand.
  void SaisirServeur(const std::u16string& ATexte) {
    TNVEdit* e = fiche->Frame()->EditSmtp;
    e->SetFocus();
    essai_forms::Pomper();
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    // The deletion is a step of its own so that an empty ATexte really leaves the field empty;
    // typing nothing over a selection would change nothing.
    essai_forms::Touche(Qt::Key_Delete);
    essai_forms::Taper(ATexte);
    essai_forms::Pomper();
  }
  // Only clicks the button. The dialog is not run modally here, so each test calls
  // EnvoyerModifications itself to send the changes.
  void Valider() {
    TNVButton* b = fiche->BtnValider;
    essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
    essai_forms::Pomper();
  }
};

}  // namespace

TEST(FicheGestionProfilsMessagerie, UnProfilCreePuisSupprimeAvantValiderNAppelleRien) {
  // Declared before the dialog, hence destroyed after it: it is still in place while the dialog
  // closes.
  essai_dialogues::MessagesNotes notes;
  DialogueProfils d;
  EXPECT_EQ(d.fiche->Caption(), u"Gestion des profils d'envoi d'e-mails");
  EXPECT_EQ(d.liste()->LibelleCreationLong(), u"Nouveau profil d'envoi d'e-mails");
  EXPECT_EQ(d.fiche->PanelParametres->Caption(), u"Sélectionner un profil d'envoi d'e-mails dans la liste");
  EXPECT_EQ(d.Noms(), (std::vector<String>{u"Atelier", u"Bureau"}));
  // The title row, the creation row and the two profiles.
  EXPECT_EQ(d.liste()->RowCount(), 4);
  // Nothing is selected yet, so there are no settings to show.
  EXPECT_FALSE(d.fiche->Frame()->Visible());

  d.Creer(u"Brouillon");
  EXPECT_EQ(d.Noms(), (std::vector<String>{u"Atelier", u"Brouillon", u"Bureau"}));
  EXPECT_EQ(d.Ligne(u"Brouillon").Statut, SMP_Cree);
  // A new profile has no identifier until the server gives it one.
  EXPECT_TRUE(d.Ligne(u"Brouillon").Profil.Identifiant.empty());
  // The new row is selected and the frame shows its default settings.
  EXPECT_EQ(d.fiche->NumeroSelectionne(), d.fiche->Table()->IndexNom()->NumeroDeRang(2));
  EXPECT_TRUE(d.fiche->Frame()->Visible());
  // This port comes from the dialog's own default settings, since the profile was not built by
  // ProfilGestion.
  EXPECT_EQ(d.fiche->Frame()->EditPortSmtp->Text(), u"587");

  // Needs no click first: the deletion applies to the selected row, which is the one just created.
  d.liste()->DemanderSuppression();
  essai_forms::Pomper();
  EXPECT_EQ(d.Noms(), (std::vector<String>{u"Atelier", u"Bureau"}));
  // The server never knew this profile, so there is no identifier to send; the row simply
  // disappears.
  EXPECT_TRUE(d.fiche->IdentifiantsASupprimer().empty());
  EXPECT_FALSE(d.fiche->Frame()->Visible());

  d.Valider();
  EXPECT_EQ(d.fiche->ModalResult(), mrOk);
  // EnvoyerModifications returns the number of failures. Zero alone does not show that nothing was
  // sent, hence the check on the journal.
  EXPECT_EQ(d.fiche->EnvoyerModifications(d.service.get()), 0);
  EXPECT_TRUE(d.service->Journal.empty());
  EXPECT_TRUE(notes.Messages().empty());
}

TEST(FicheGestionProfilsMessagerie, UnProfilCreeRenommeEtEditeArriveEnUnSeulAjout) {
  essai_dialogues::MessagesNotes notes;
  DialogueProfils d;
  d.Creer(u"Brouillon");
  // Goes to "Brouillon", because creating a profile also selects it.
  d.SaisirServeur(u"smtp.nouveau.fr");
  EXPECT_EQ(d.Renommer(u"Brouillon", u"Secrétariat"), u"Brouillon");
  EXPECT_EQ(d.Noms(), (std::vector<String>{u"Atelier", u"Bureau", u"Secrétariat"}));
  // Renaming a created row must not turn it into a modified one: there would be no identifier to
  // send the change under.
  EXPECT_EQ(d.Ligne(u"Secrétariat").Statut, SMP_Cree);
  // The frame's edit, made before the rename, stays with the renamed row.
  EXPECT_EQ(d.Ligne(u"Secrétariat").Profil.ConfigSmtp.NomServeur, u"smtp.nouveau.fr");
  // A profile of the server renamed: a change under its identifier.
  EXPECT_EQ(d.Renommer(u"Atelier", u"Ateliers"), u"Atelier");
  // A rename marks the row at once, whereas an edit in the frame waits until the row is left or
  // the dialog is validated.
  EXPECT_EQ(d.Ligne(u"Ateliers").Statut, SMP_Modifie);
  // "Bureau" deleted: its identifier waits for "Valider".
  d.ClicProfil(u"Bureau");
  EXPECT_TRUE(d.fiche->Frame()->Visible());
  EXPECT_EQ(d.fiche->Frame()->EditSmtp->Text(), u"smtp.bureau.fr");
  d.liste()->DemanderSuppression();
  essai_forms::Pomper();
  // Only the identifier is kept, as the row has already left the table.
  EXPECT_EQ(d.fiche->IdentifiantsASupprimer(), (std::vector<String>{u"id-b"}));
  EXPECT_TRUE(d.service->Journal.empty()) << "rien n'est envoyé avant Valider";

  d.Valider();
  EXPECT_EQ(d.fiche->EnvoyerModifications(d.service.get()), 0);
  // The deletions first, then the rows in number order ("Bureau" freed the
  // first number, "Atelier" keeps the second, the creation took the third).
  EXPECT_EQ(d.service->Journal,
            (std::vector<String>{u"supprimer id-b", u"modifier id-a Ateliers", u"ajouter Secrétariat"}));
  // Fatal, because the next lines read element 0.
  ASSERT_EQ(d.service->Ajoutes.size(), 1u);
  EXPECT_EQ(d.service->Ajoutes[0].ConfigSmtp.NomServeur, u"smtp.nouveau.fr");
  EXPECT_TRUE(d.service->Ajoutes[0].Identifiant.empty());
  EXPECT_TRUE(notes.Messages().empty());
}

TEST(FicheGestionProfilsMessagerie, UnNomDejaPrisEstRefuseSansRienChanger) {
  essai_dialogues::MessagesNotes notes;
  DialogueProfils d;
  d.Creer(u"Bureau");
  ASSERT_EQ(notes.Messages().size(), 1u);
  EXPECT_EQ(notes.Messages()[0], u"Un profil d'envoi d'e-mails existe déjà avec ce nom");
  EXPECT_EQ(d.Noms(), (std::vector<String>{u"Atelier", u"Bureau"}));
  // Renommer returns the text the editor opened with, so it gives "Atelier" even though the new
  // name is then refused.
  EXPECT_EQ(d.Renommer(u"Atelier", u"Bureau"), u"Atelier");
  ASSERT_EQ(notes.Messages().size(), 2u);
  EXPECT_EQ(notes.Messages()[1], u"Un profil d'envoi d'e-mails existe déjà avec ce nom");
  EXPECT_EQ(d.Noms(), (std::vector<String>{u"Atelier", u"Bureau"}));
  // A refused rename must not mark the row, or an unchanged profile would be sent to the server.
  EXPECT_EQ(d.Ligne(u"Atelier").Statut, SMP_NonModifie);
  // An empty name changes nothing either.
  d.Creer(u"");
  EXPECT_EQ(d.Noms(), (std::vector<String>{u"Atelier", u"Bureau"}));
  // Still two messages: the empty name is dropped silently, unlike a duplicate.
  EXPECT_EQ(notes.Messages().size(), 2u);
  EXPECT_EQ(d.fiche->EnvoyerModifications(d.service.get()), 0);
  EXPECT_TRUE(d.service->Journal.empty());
}

TEST(FicheGestionProfilsMessagerie, DesNomsQuiNeDifferentQueParLaCasseSuiventLaTable) {
  // What the table itself makes of the two names.
  auto* table = NewObject<TAffichageProfilMessagerie>();
  TypeAffProfilMessagerie l;
  l.Profil.Nom = u"Atelier";
  // Ajouter returns the number given to the row, or 0 when it refuses it. The first name must go
  // in for the second attempt to mean anything.
  ASSERT_NE(table->Ajouter(l), 0u);
  l.Profil.Nom = u"ATELIER";
  // The expected result is taken from the table rather than fixed here: the test requires the
  // dialog to agree with it, whichever way it treats case.
  const bool accepte = table->Ajouter(l) != 0;
  table->Free();

  essai_dialogues::MessagesNotes notes;
  DialogueProfils d;
  d.Creer(u"ATELIER");
  // If the table takes both names there are three rows and no message; if not, two rows and one
  // message.
  EXPECT_EQ(d.Noms().size(), accepte ? 3u : 2u);
  EXPECT_EQ(notes.Messages().size(), accepte ? 0u : 1u);
  if (!accepte && !notes.Messages().empty())
    EXPECT_EQ(notes.Messages()[0], u"Un profil d'envoi d'e-mails existe déjà avec ce nom");
}

TEST(FicheGestionProfilsMessagerie, UneEditionDuCadreMarqueLeProfilQuandOnEnChoisitUnAutre) {
  essai_dialogues::MessagesNotes notes;
  DialogueProfils d;
  d.ClicProfil(u"Atelier");
  ASSERT_TRUE(d.fiche->Frame()->Visible());
  EXPECT_EQ(d.fiche->Frame()->EditSmtp->Text(), u"smtp.atelier.fr");
  d.SaisirServeur(u"smtp.atelier2.fr");
  // The typed server is still only in the frame: the row is neither changed nor marked until the
  // selection moves.
  EXPECT_EQ(d.Ligne(u"Atelier").Statut, SMP_NonModifie);
  d.ClicProfil(u"Bureau");
  EXPECT_EQ(d.fiche->Frame()->EditSmtp->Text(), u"smtp.bureau.fr");
  EXPECT_EQ(d.Ligne(u"Atelier").Statut, SMP_Modifie);
  EXPECT_EQ(d.Ligne(u"Atelier").Profil.ConfigSmtp.NomServeur, u"smtp.atelier2.fr");
  EXPECT_EQ(d.Ligne(u"Bureau").Statut, SMP_NonModifie);
  // "Valider" keeps the edit of the row still selected; an empty server is
  // no obstacle for a profile.
  d.SaisirServeur(u"");
  d.Valider();
  EXPECT_EQ(d.fiche->ModalResult(), mrOk);
  EXPECT_EQ(d.fiche->EnvoyerModifications(d.service.get()), 0);
  // Sent by row number, not in display order or order of editing: "Bureau" is number 1, "Atelier"
  // number 2. Modifies[0] below is therefore "Bureau", with its emptied server.
  EXPECT_EQ(d.service->Journal, (std::vector<String>{u"modifier id-b Bureau", u"modifier id-a Atelier"}));
  ASSERT_EQ(d.service->Modifies.size(), 2u);
  EXPECT_TRUE(d.service->Modifies[0].ConfigSmtp.NomServeur.empty());
  EXPECT_TRUE(notes.Messages().empty());
}

TEST(FicheGestionProfilsMessagerie, LesEchecsSontComptesPuisListes) {
  // One scenario: the calls to refuse, the calls expected in order, the number of failures
  // returned and the full text shown.
  struct Cas {
    std::vector<String> echecs;
    std::vector<String> journal;
    int nombre;
    String message;
  };
  // In the first case the refused deletion does not stop the rows from being sent: "ajouter
  // Nouveau" is tried and refused, then "modifier id-a Ateliers" goes through, which makes 2
  // failures. The second case refuses only the last call, which makes 1.
  const Cas cas[] = {
      // One deletion failing ends the deletions; each row has its own trap.
      {{u"supprimer id-b", u"ajouter Nouveau"},
       {u"supprimer id-b", u"ajouter Nouveau", u"modifier id-a Ateliers"},
       2,
       u"2 échec(s)\r\nRefus du serveur : supprimer id-b\r\nRefus du serveur : ajouter Nouveau"},
      {{u"modifier id-a Ateliers"},
       {u"supprimer id-b", u"ajouter Nouveau", u"modifier id-a Ateliers"},
       1,
       u"1 échec(s)\r\nRefus du serveur : modifier id-a Ateliers"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.message));
    // New notes and a new dialog for each case, so that messages and journal start empty.
    essai_dialogues::MessagesNotes notes;
    DialogueProfils d;
    d.service->Echecs = c.echecs;
    // "Nouveau", created after "Bureau" was deleted, takes its number (the
    // smallest free one): it is sent before "Ateliers".
    d.ClicProfil(u"Bureau");
    d.liste()->DemanderSuppression();
    essai_forms::Pomper();
    d.Renommer(u"Atelier", u"Ateliers");
    d.Creer(u"Nouveau");
    d.ClicProfil(u"Ateliers");
    essai_forms::Pomper();
    d.Valider();
    EXPECT_EQ(d.fiche->EnvoyerModifications(d.service.get()), c.nombre);
    EXPECT_EQ(d.service->Journal, c.journal);
    // One message for the whole sending: the count, then a line for each failure in the order they
    // happened.
    ASSERT_EQ(notes.Messages().size(), 1u);
    EXPECT_EQ(notes.Messages()[0], c.message);
  }
}

TEST(FicheGestionProfilsMessagerie, UneSuppressionQuiEchoueArreteLesSuivantes) {
  essai_dialogues::MessagesNotes notes;
  DialogueProfils d;
  // Refuses the first of the two deletions, so that the second one shows whether the sending goes
  // on.
  d.service->Echecs = {u"supprimer id-a"};
  d.ClicProfil(u"Atelier");
  d.liste()->DemanderSuppression();
  essai_forms::Pomper();
  d.ClicProfil(u"Bureau");
  d.liste()->DemanderSuppression();
  essai_forms::Pomper();
  // In the order the deletions were requested, which here is the reverse of the loading order.
  EXPECT_EQ(d.fiche->IdentifiantsASupprimer(), (std::vector<String>{u"id-a", u"id-b"}));
  d.Valider();
  // One failure and not two: the deletion of "id-b" was never tried, so it is neither counted nor
  // journalled.
  EXPECT_EQ(d.fiche->EnvoyerModifications(d.service.get()), 1);
  EXPECT_EQ(d.service->Journal, (std::vector<String>{u"supprimer id-a"}));
  ASSERT_EQ(notes.Messages().size(), 1u);
  EXPECT_EQ(notes.Messages()[0], u"1 échec(s)\r\nRefus du serveur : supprimer id-a");
}

TEST(FicheGestionProfilsMessagerie, SansDroitDeModifierLaListeSeConsulteSeulement) {
  essai_dialogues::MessagesNotes notes;
  DialogueProfils d(false);
  // Only the title row is left: without the right to modify there is no creation row.
  EXPECT_EQ(d.liste()->FixedRows(), 1);
  EXPECT_FALSE(d.liste()->OstraOptions().Contains(AvecCreation));
  EXPECT_FALSE(d.liste()->OstraOptions().Contains(AvecSuppression));
  // The panel is disabled but still filled: selecting a profile shows its settings, as checked
  // below.
  EXPECT_FALSE(d.fiche->PanelParametres->Enabled());
  d.ClicProfil(u"Atelier");
  EXPECT_TRUE(d.fiche->Frame()->Visible());
  // Called directly on the list, so this tests that the request itself is ignored, not merely that
  // no command is offered.
  d.liste()->DemanderSuppression();
  essai_forms::Pomper();
  EXPECT_EQ(d.Noms(), (std::vector<String>{u"Atelier", u"Bureau"}));
  d.Valider();
  EXPECT_EQ(d.fiche->EnvoyerModifications(d.service.get()), 0);
  EXPECT_TRUE(d.service->Journal.empty());
}

TEST(FicheGestionProfilsMessagerie, EditerSansServiceNeFaitRienEtAnnulerNEnvoieRien) {
  // Editer builds its own dialog, so DialogueProfils is not used here and the grid's cell painter
  // has to be registered separately.
  const essai_grille::GrilleInitialisee grilleInitialisee;
  // Without a service: no dialog at all (it would wait for a user).
  TFicheGestionProfilsMessagerie::Editer(nullptr, nullptr, nullptr, true, nullptr, true);
  EXPECT_EQ(Screen()->FormCount(), 0);

  essai_dialogues::MessagesNotes notes;
  RefPtr<TServiceProfilsJournal> service = New<TServiceProfilsJournal>();
  service->Profils = {ProfilGestion(u"id-a", u"Atelier", u"smtp.atelier.fr")};
  RefPtr<IAttente> attente(new TAttenteBloquante);
  // The user creates a profile then cancels: nothing is sent.
  bool vu = false;
  // Filled while the dialog is open and checked after Editer has returned, when its rows can no
  // longer be read.
  std::vector<String> noms;
  essai_dialogues::ActeurModalImbrique modal;
  // Has to be registered before Editer, which does not return until the dialog is closed.
  modal.Pendant([&](TCustomForm* f) {
    auto* fiche = dynamic_cast<TFicheGestionProfilsMessagerie*>(f);
    ASSERT_NE(fiche, nullptr);
    vu = true;
    essai_editeurs::ActeurEditeur acteur;
    acteur.Puis([] {
      essai_forms::Taper(u"Brouillon");
      essai_forms::Touche(Qt::Key_Return);
    });
    TNorvaneListe* g = fiche->ListeProfils->Liste();
    // The creation row again, the last of the fixed rows, reached through the grid because the
    // DialogueProfils helpers are not available here.
    const TRect r = g->CellRect(0, g->FixedRows() - 1, true);
    essai_forms::Cliquer(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    essai_forms::Pomper();
    EXPECT_TRUE(acteur.Fini());
    for (const TypeAffProfilMessagerie& l : fiche->Lignes()) noms.push_back(l.Profil.Nom);
    TNVButton* b = fiche->BtnAnnuler;
    essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
  });
  TFicheGestionProfilsMessagerie::Editer(nullptr, nullptr, attente.get(), true, service.get(), true);
  // Without this, an empty journal would also be the result of a dialog that never opened.
  EXPECT_TRUE(vu);
  // Shows that the creation did take place, so the empty journal is due to the cancellation.
  EXPECT_EQ(noms, (std::vector<String>{u"Atelier", u"Brouillon"}));
  EXPECT_TRUE(service->Journal.empty());
}

TEST(CapturesMail, GestionProfilsMessagerie) {
  essai_controls::ApparenceCapture claire(false);
  // The test font is loaded before the dialog is built, so that its controls can use it from the
  // start.
  essai_police::ChargerPoliceArdelFontEssai();
  const essai_grille::GrilleInitialisee grilleInitialisee;
  RefPtr<TServiceProfilsJournal> service = New<TServiceProfilsJournal>();
  service->Profils = {ProfilGestion(u"id-b", u"Bureau", u"smtp.bureau.fr"),
                      ProfilGestion(u"id-a", u"Atelier", u"smtp.atelier.fr"),
                      ProfilGestion(u"id-s", u"Secrétariat", u"smtp.secretariat.fr")};
  RefPtr<IAttente> attente(new TAttenteBloquante);
  auto fiche = std::make_unique<TFicheGestionProfilsMessagerie>(nullptr, nullptr, nullptr, attente.get(), true, true);
  fiche->Charger(service.get());
  essai_controls::CapturerFiche(fiche.get(), "mail-profils-envoi", [&] {
    // The second profile selected: its settings in the frame.
    TNorvaneListe* g = fiche->ListeProfils->Liste();
    g->SetFocus();
    g->SelectionnerLigne(2);
    // Called explicitly so that the frame is filled for the picture without relying on a selection
    // made by code to raise the event.
    fiche->ListeProfilsSurSelection(fiche->ListeProfils);
    g->Invalidate();
  });
  // Closed by hand before the unique_ptr frees it, as DialogueProfils does in its destructor.
  fiche->Close();
}
