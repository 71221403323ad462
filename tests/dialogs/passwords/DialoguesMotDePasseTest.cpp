// The password dialogs on real offscreen windows, driven by synthetic keys
// and clicks: the login dialog, the first super-administrator, the new
// password of a user and the change of one's own password.
#include <gtest/gtest.h>

#include <memory>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/labels/NVLabel.h"
#include "dialogs/passwords/DlgVerificationMDP.h"
#include "dialogs/passwords/EcranMotDePasse.h"
#include "dialogs/passwords/FicheCreationNouvelUtilisateur.h"
#include "dialogs/passwords/FicheSaisirMotDePasse.h"
#include "dialogs/passwords/ViewerContraintesMDP.h"
#include "platform/forms/Forms.h"
#include "tests/dialogs/passwords/MotsDePasseEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;
using essai_forms::Taper;
using essai_forms::Touche;

namespace {

// Clicks the middle of the button, in the button's own coordinates, then pumps the events so that
// the effects of the click can be checked on return.
void CliquerBoutonMDP(TControl* ABouton) {
  essai_forms::Cliquer(ABouton, ABouton->Width() / 2, ABouton->Height() / 2);
  Pomper();
}

// Typed at the end of the edit's text.
void TaperDans(TWinControl* AEdit, const std::u16string& ATexte) {
  // Taper and Touche take no target, so the edit must have the focus before any key is sent. End
  // then puts the caret after the existing text: typing "d" into " p " gives " p d". A test that
  // wants to replace the text must empty the edit first.
  AEdit->SetFocus();
  Pomper();
  Touche(Qt::Key_End);
  Taper(ATexte);
  Pomper();
}

// The mixed-case and identifier options are left out. "Solide-Mdp12", with 12 characters, letters,
// digits and a hyphen, meets these rules with the minimum of 10 used below.
TypeOptionsGenerationMotDePasse OptionsDialoguesMDP() {
  TypeOptionsGenerationMotDePasse o;
  o.Include(OGMDP_AvecAuMoinsUneLettre);
  o.Include(OGMDP_AvecAuMoinsUnChiffre);
  o.Include(OGMDP_AvecAuMoinsUnCaractereSpecial);
  return o;
}

}  // namespace

TEST(DlgVerificationMDP, IdentifiantPreRempliFocaliseLeMotDePasse) {
  essai_mdp::ActeurModalMDP acteur;
  String actif;
  // Registered before the dialog opens, because DemanderIdentification returns only once the
  // dialog is closed. The callback plays the user, and its last click ends the modal call.
  acteur.Pendant([&](TCustomForm* f) {
    auto* dlg = dynamic_cast<TDlgVerificationMDP*>(f);
    // A failed ASSERT leaves only this lambda, not the whole test.
    ASSERT_NE(dlg, nullptr);
    // Read before any key or click can move the focus, and kept in a local since the dialog is out
    // of reach once the call has returned.
    actif = f->ActiveControl() ? f->ActiveControl()->Name() : String();
    EXPECT_EQ(f->Caption(), u"Accès au serveur");
    EXPECT_TRUE(dlg->Explication()->Visible());
    // No SetFocus here: the text reaches the password edit only if the preset login has moved the
    // initial focus there. The spaces around it check that the password comes back as typed.
    Taper(u" Secret 1 ");
    CliquerBoutonMDP(dlg->BoutonOK());
  });
  String login, mdp;
  EXPECT_TRUE(TDlgVerificationMDP::DemanderIdentification(u"Accès au serveur", u"Le serveur demande vos codes.",
                                                          u" jdupont ", login, mdp));
  EXPECT_EQ(actif, u"EditMotDePasse");
  // The preset login also comes back with its spaces: nothing is trimmed on the way.
  EXPECT_EQ(login, u" jdupont ");
  EXPECT_EQ(mdp, u" Secret 1 ");
}

TEST(DlgVerificationMDP, SaisiesObligatoiresEtLigneIdentifiantMasquee) {
  // Shared by the two blocks below, so the notes add up. The count still being 3 at the end shows
  // that the second dialog raised no message.
  essai_mdp::MessagesMDP messages;
  {
    // Without preset login: the login is asked first, then the password.
    essai_mdp::ActeurModalMDP acteur;
    acteur.Pendant([&](TCustomForm* f) {
      auto* dlg = static_cast<TDlgVerificationMDP*>(f);
      EXPECT_EQ(f->Caption(), u"Identification");
      EXPECT_EQ(f->ActiveControl(), dlg->EditLogin());
      // Refused three times in a row: an empty login gives the first note, two spaces give the
      // second, and the empty password gives the third once the login is filled.
      CliquerBoutonMDP(dlg->BoutonOK());
      Taper(u"  ");
      CliquerBoutonMDP(dlg->BoutonOK());
      // Appended to the two spaces already there, so the edit holds "  admin", which is accepted.
      // Return then moves on to the password instead of closing the dialog.
      TaperDans(dlg->EditLogin(), u"admin");
      Touche(Qt::Key_Return);
      Pomper();
      EXPECT_EQ(f->ActiveControl(), dlg->EditMotDePasse());
      CliquerBoutonMDP(dlg->BoutonOK());
      CliquerBoutonMDP(dlg->BoutonAnnuler());
    });
    String login, mdp;
    // Cancel makes the call return false. The empty caption is replaced by "Identification", as
    // checked in the callback.
    EXPECT_FALSE(TDlgVerificationMDP::DemanderIdentification(u"", u"", u"", login, mdp));
    ASSERT_EQ(messages.Notes().size(), 3u);
    EXPECT_EQ(messages.Notes()[0].Texte, u"La saisie de votre identifiant est obligatoire");
    EXPECT_EQ(messages.Notes()[1].Texte, u"La saisie de votre identifiant est obligatoire");
    EXPECT_EQ(messages.Notes()[2].Texte, u"La saisie du mot de passe est obligatoire");
  }
  {
    // A hidden login row is not checked.
    auto dlg = std::make_unique<TDlgVerificationMDP>(nullptr);
    dlg->ConfigurerSaisie(false, u"");
    // Gives the password edit the initial focus, which the Taper in the callback depends on.
    dlg->AffecterEditInitial(dlg->EditMotDePasse());
    essai_mdp::ActeurModalMDP acteur;
    acteur.Pendant([&](TCustomForm*) {
      Taper(u"code");
      CliquerBoutonMDP(dlg->BoutonOK());
    });
    EXPECT_EQ(dlg->ShowModal(), mrOk);
    // The dialog belongs to the test here, so its edits and buttons can still be read after
    // ShowModal has returned.
    EXPECT_EQ(dlg->GetMotDePasseSaisi(), u"code");
    // OK stays disabled after the dialog has been accepted.
    EXPECT_FALSE(dlg->BoutonOK()->Enabled());
    EXPECT_EQ(messages.Notes().size(), 3u);
  }
}

TEST(FicheCreationNouvelUtilisateur, BoutonOKSelonLesSaisies) {
  RefPtr<IInformationApplication> infos = essai_mdp::InformationMDPEssai();
  auto fiche = std::make_unique<TFicheCreationNouvelUtilisateur>(nullptr);
  fiche->Initialiser(u"", u"", OptionsDialoguesMDP(), 10, infos.get());
  // Shown without a modal loop: the test keeps control between two inputs and reads ModalResult
  // after each click.
  fiche->Show();
  Pomper();
  EXPECT_EQ(fiche->Caption(), u"Création du premier superadministrateur");
  EXPECT_EQ(fiche->ActiveControl(), fiche->EditNom());
  EXPECT_FALSE(fiche->BoutonOK()->Enabled());
  // Goes to the name edit, which the check above has found active.
  Taper(u"Durand");
  TaperDans(fiche->EditPrenom(), u"Paul");
  // Only one character remains once the spaces are left out, which is too short for a login.
  TaperDans(fiche->EditLogin(), u" p ");
  // The trailing space is deliberate: the confirmation typed next lacks it, so the two texts
  // differ by that space alone.
  TaperDans(fiche->EditMotDePasse(), u"Solide-Mdp12 ");
  TaperDans(fiche->EditMotDePasseConf(), u"Solide-Mdp12");
  // One character of login keeps OK disabled.
  EXPECT_FALSE(fiche->BoutonOK()->Enabled());
  // The login becomes " p d", long enough for OK, although the two passwords still differ by a
  // space.
  TaperDans(fiche->EditLogin(), u"d");
  EXPECT_TRUE(fiche->BoutonOK()->Enabled());
  // Equal once trimmed, different as typed: OK leaves the form open.
  CliquerBoutonMDP(fiche->BoutonOK());
  EXPECT_EQ(fiche->ModalResult(), mrNone);
  // Both edits now hold "Solide-Mdp12 ", identical as typed, and the next click is accepted.
  TaperDans(fiche->EditMotDePasseConf(), u" ");
  CliquerBoutonMDP(fiche->BoutonOK());
  EXPECT_EQ(fiche->ModalResult(), mrOk);
}

TEST(FicheCreationNouvelUtilisateur, ReglesVerifieesAvantDeFermer) {
  RefPtr<IInformationApplication> infos = essai_mdp::InformationMDPEssai();
  essai_mdp::ActeurModalMDP acteur;
  acteur.Pendant([&](TCustomForm* f) {
    auto* fiche = static_cast<TFicheCreationNouvelUtilisateur*>(f);
    EXPECT_EQ(f->Caption(), u"Premier compte");
    // The values given come back in the edits: a weak password fails the rules.
    EXPECT_TRUE(fiche->BoutonOK()->Enabled());
    // "faible" has 6 letters for a minimum of 10, and neither digit nor special character. The
    // button is enabled all the same: the rules are checked on the click, and the form stays open.
    CliquerBoutonMDP(fiche->BoutonOK());
    EXPECT_EQ(f->ModalResult(), mrNone);
    // The edit has to be empty before the next input, since TaperDans appends and the test ends by
    // expecting exactly "Solide-Mdp12".
    for (int i = 0; i < 4; ++i) {
      fiche->EditMotDePasse()->SetFocus();
      Touche(Qt::Key_Backspace);
    }
    TaperDans(fiche->EditMotDePasse(), u"Solide-Mdp12");
    fiche->EditMotDePasseConf()->SetText(u"");
    TaperDans(fiche->EditMotDePasseConf(), u"Solide-Mdp12");
    CliquerBoutonMDP(fiche->BoutonOK());
  });
  // These four values go both ways: they fill the edits on opening and receive the result on
  // acceptance. The spaces around the name are there to check that it comes back trimmed.
  String nom = u" Durand ", prenom = u"Paul";
  TypeLoginChiffre login = TypeLoginChiffre::Create(u"pdurand");
  TypeMotDePasseChiffre mdp = TypeMotDePasseChiffre::Create(u"faible");
  EXPECT_TRUE(TFicheCreationNouvelUtilisateur::DemanderPremierSuperAdministrateur(
      u"Premier compte", u"Ce compte administre la base.", OptionsDialoguesMDP(), 10, infos.get(), nom, prenom,
      login, mdp));
  EXPECT_EQ(nom, u"Durand");
  EXPECT_EQ(login.GetValeur(), u"pdurand");
  EXPECT_EQ(mdp.GetValeur(), u"Solide-Mdp12");
}

TEST(FicheSaisirMotDePasse, ValiderSuitLesRegles) {
  RefPtr<IInformationApplication> infos = essai_mdp::InformationMDPEssai();
  auto fiche = std::make_unique<TFicheSaisirMotDePasse>(nullptr);
  // The two strings in braces are forbidden as passwords, on top of the rules from the options.
  fiche->Initialiser(OptionsDialoguesMDP(), 10, 40, {u"Durand", u"pdurand"}, infos.get());
  fiche->Show();
  Pomper();
  EXPECT_EQ(fiche->ActiveControl(), fiche->Edit());
  EXPECT_FALSE(fiche->BoutonValider()->Enabled());
  // Breaks several rules at once: 7 letters for a minimum of 10, no digit, no special character,
  // and equal to a forbidden string.
  Taper(u"pdurand");
  EXPECT_FALSE(fiche->BoutonValider()->Enabled());
  // Emptied first, because TaperDans would add to "pdurand".
  fiche->Edit()->SetText(u"");
  // The two spaces on each side are dropped by GetMotDePasse, which returns the 12 characters
  // between them.
  TaperDans(fiche->Edit(), u"  Solide-Mdp12  ");
  EXPECT_TRUE(fiche->BoutonValider()->Enabled());
  CliquerBoutonMDP(fiche->BoutonValider());
  EXPECT_EQ(fiche->ModalResult(), mrOk);
  EXPECT_EQ(fiche->GetMotDePasse(), u"Solide-Mdp12");
}

TEST(VerifContraintesMessageNV, DialogueDesReglesNonRespectees) {
  // The placeholder is refused without a dialog.
  EXPECT_FALSE(TUtilitaireMotDePasseFrame::VerifContraintesMessageNV(10, OptionsDialoguesMDP(),
                                                                     u"\u25CC\u25CC\u25CC\u25CC\u25CC", {}, false,
                                                                     false));
  // No ActeurModalMDP is registered yet, so this call and the one before must answer without
  // opening a modal dialog.
  EXPECT_TRUE(TUtilitaireMotDePasseFrame::VerifContraintesMessageNV(10, OptionsDialoguesMDP(), u"Solide-Mdp12", {},
                                                                    false, false));
  essai_mdp::ActeurModalMDP acteur;
  // Filled by the callback while the box is open and checked after the call, when the box can no
  // longer be read.
  String titre;
  bool viewer = false;
  acteur.Pendant([&](TCustomForm* f) {
    titre = f->Caption();
    auto* boite = dynamic_cast<TNVCustomBoiteDeDialogue*>(f);
    ASSERT_NE(boite, nullptr);
    viewer = dynamic_cast<TViewerContraintesMDP*>(boite->Controle()) != nullptr;
    // The modal call waits for the box to close, so the callback must end with this click.
    CliquerBoutonMDP(boite->BoutonCree(NVBFermer));
  });
  // "court" has 5 letters: too short, without digit or special character. The function shows the
  // box, then returns false.
  EXPECT_FALSE(TUtilitaireMotDePasseFrame::VerifContraintesMessageNV(10, OptionsDialoguesMDP(), u"court", {}, false,
                                                                     false));
  EXPECT_EQ(titre, u"Modification impossible");
  EXPECT_TRUE(viewer);
}

namespace {

// Common starting point of the three screen tests: a context with the rules of OptionsDialoguesMDP
// and one account, number 7, whose current password is "Ancien-Mdp1". The tests declare it before
// the screen, which receives raw pointers to both members, so that it outlives the screen.
struct EcranMDPEssai {
  RefPtr<essai_mdp::TContexteMDPEssai> contexte = New<essai_mdp::TContexteMDPEssai>();
  RefPtr<IInformationApplication> informations = essai_mdp::InformationMDPEssai();
  EcranMDPEssai() {
    contexte->Parametres->SetOptionsGenerationMotDePasse(OptionsDialoguesMDP());
    contexte->AjouterActeur(7, u"Martin", u"jmartin", u"Ancien-Mdp1");
  }
};

}  // namespace

TEST(EcranMotDePasse, TroisAnciensMotsDePasseFauxFerment) {
  EcranMDPEssai essai;
  essai_mdp::MessagesMDP messages;
  essai_mdp::ActeurModalMDP acteur;
  acteur.Pendant([&](TCustomForm* f) {
    auto* ecran = static_cast<TEcranMotDePasse*>(f);
    EXPECT_EQ(f->Caption(), u"Édition du mot de passe");
    EXPECT_EQ(ecran->EditLogin()->Text(), u"jmartin");
    EXPECT_FALSE(ecran->EditLogin()->Enabled());
    EXPECT_EQ(f->ActiveControl(), ecran->EditAncien());
    EXPECT_FALSE(ecran->EditNouveau()->Enabled());
    // Typed once only: the text stays in the edit after a refusal, and each Return submits it
    // again. The third failure closes the form by itself, which is why the callback clicks no
    // button.
    Taper(u"faux");
    for (int i = 0; i < 3; ++i) {
      Touche(Qt::Key_Return);
      Pomper();
    }
  });
  EXPECT_EQ(TEcranMotDePasse::Executer(essai.contexte.get(), essai.informations.get()), mrCancel);
  ASSERT_EQ(messages.Notes().size(), 3u);
  for (const auto& n : messages.Notes()) EXPECT_EQ(n.Texte, u"Mot de passe actuel incorrect !");
  // A wrong current password is stopped on the screen: no change request reaches the context.
  EXPECT_TRUE(essai.contexte->AppelsUtilisateurs.empty());
}

TEST(EcranMotDePasse, AncienMotDePasseOuvreLesAutresSaisies) {
  EcranMDPEssai essai;
  essai_mdp::MessagesMDP messages;
  // Built directly rather than through Executer, so that the state can be read between two keys
  // without a modal callback.
  auto ecran = std::make_unique<TEcranMotDePasse>(nullptr, essai.contexte.get(), essai.informations.get());
  ecran->Show();
  Pomper();
  // The state follows the input: 1 while the current password is not right, 2 once it matches and
  // the two other edits open, 3 when the confirmation equals the new password.
  EXPECT_EQ(ecran->EtatEdition(), 1);
  TaperDans(ecran->EditAncien(), u"Ancien-Mdp1");
  // The state changes while typing; Return is needed only to move to the next edit.
  EXPECT_EQ(ecran->EtatEdition(), 2);
  EXPECT_TRUE(ecran->EditNouveau()->Enabled());
  EXPECT_TRUE(ecran->EditConfirmation()->Enabled());
  Touche(Qt::Key_Return);
  Pomper();
  EXPECT_EQ(ecran->ActiveControl(), ecran->EditNouveau());
  Taper(u"Nouveau-Mdp2");
  Touche(Qt::Key_Return);
  Pomper();
  EXPECT_EQ(ecran->ActiveControl(), ecran->EditConfirmation());
  // The final 2 is missing, so Return brings the message and the button stays disabled. The focus
  // remains in this edit, where the 2 typed further down completes the confirmation.
  Taper(u"Nouveau-Mdp");
  Touche(Qt::Key_Return);
  Pomper();
  ASSERT_EQ(messages.Notes().size(), 1u);
  EXPECT_EQ(messages.Notes()[0].Texte, u"La confirmation ne correspond pas au nouveau mot de passe !");
  EXPECT_FALSE(ecran->BoutonValider()->Enabled());
  Taper(u"2");
  EXPECT_EQ(ecran->EtatEdition(), 3);
  EXPECT_TRUE(ecran->BoutonValider()->Enabled());
  // One character of the old password erased: the two others are emptied and disabled.
  ecran->EditAncien()->SetFocus();
  Touche(Qt::Key_End);
  // "Ancien-Mdp1" becomes "Ancien-Mdp", which no longer matches, and the screen goes back from
  // state 3 to state 1.
  Touche(Qt::Key_Backspace);
  Pomper();
  EXPECT_EQ(ecran->EtatEdition(), 1);
  EXPECT_FALSE(ecran->EditNouveau()->Enabled());
  EXPECT_EQ(ecran->EditNouveau()->Text(), u"");
  EXPECT_EQ(ecran->EditConfirmation()->Text(), u"");
  EXPECT_FALSE(ecran->BoutonValider()->Enabled());
}

TEST(EcranMotDePasse, ChangementEnvoyeOuRefuse) {
  EcranMDPEssai essai;
  essai_mdp::MessagesMDP messages;
  auto ecran = std::make_unique<TEcranMotDePasse>(nullptr, essai.contexte.get(), essai.informations.get());
  ecran->Show();
  Pomper();
  TaperDans(ecran->EditAncien(), u"Ancien-Mdp1");
  // A new password against the rules (the login): the form stays, nothing is sent.
  TaperDans(ecran->EditNouveau(), u"jmartin");
  // The confirmation equals the new password, so the refusal can come only from the rules: 7
  // letters, no digit, no special character. It leaves no note in messages, since the count below
  // is 1 after the server's refusal.
  TaperDans(ecran->EditConfirmation(), u"jmartin");
  CliquerBoutonMDP(ecran->BoutonValider());
  EXPECT_EQ(ecran->ModalResult(), mrNone);
  EXPECT_TRUE(essai.contexte->AppelsUtilisateurs.empty());
  // The server refuses: "Modification impossible !" and the form stays open.
  ecran->EditNouveau()->SetText(u"");
  TaperDans(ecran->EditNouveau(), u"Nouveau-Mdp2");
  // Emptied before typing, otherwise the text would be added after "jmartin".
  ecran->EditConfirmation()->SetText(u"");
  TaperDans(ecran->EditConfirmation(), u"Nouveau-Mdp2");
  // A non-empty Refus makes the test context reject the change. It must be set before the click
  // that sends the request.
  essai.contexte->Refus = u"Droits insuffisants";
  CliquerBoutonMDP(ecran->BoutonValider());
  EXPECT_EQ(ecran->ModalResult(), mrNone);
  ASSERT_EQ(messages.Notes().size(), 1u);
  EXPECT_EQ(messages.Notes()[0].Texte, u"Modification impossible !");
  // After the refusal, the account must still accept the old password.
  EXPECT_TRUE(essai.contexte->Utilisateurs[7].Secret.VerifierMotDePasse(TypeMotDePasseChiffre::Create(u"Ancien-Mdp1")));
  // Accepted: the form closes with OK and the password changed.
  essai.contexte->Refus = String();
  // Nothing is typed again: the edits kept their text after the refusal, so the same click sends
  // the same request.
  CliquerBoutonMDP(ecran->BoutonValider());
  EXPECT_EQ(ecran->ModalResult(), mrOk);
  // Two identical entries, as the refused request is recorded as well as the accepted one. The
  // attempt stopped by the rules has left none.
  EXPECT_EQ(essai.contexte->AppelsUtilisateurs,
            (std::vector<std::string>{"personnalise:7:4", "personnalise:7:4"}));
  EXPECT_TRUE(
      essai.contexte->Utilisateurs[7].Secret.VerifierMotDePasse(TypeMotDePasseChiffre::Create(u"Nouveau-Mdp2")));
}
