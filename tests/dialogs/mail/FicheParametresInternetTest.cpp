// The workstation's mail settings form, driven by synthetic clicks and keys:
// the address edits in red with their hint, the checks of "Valider" (blanks
// are no name), what is read back on OK, the identity choice, the sending
// mode by the server's service, the SMTP summary, the test's refusal of an
// incomplete account, the editor answered inside its modal loop, and the
// screenshots at 96 and 144 PPI.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "dialogs/InitialisationDialogs.h"
#include "dialogs/mail/FicheParametresInternet.h"
#include "dialogs/mail/FrameParametresMessagerie.h"
#include "dialogs/mail/UtilitaireAdresseEmail.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/forms/Forms.h"
#include "platform/forms/graphics/Font.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/dialogs/security/EssaiMessagesDialogues.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// Stands for a connected user with two addresses in one string. The form shows the first in its
// caption but hands back the whole string on OK, and the identity test relies on that difference.
class TUtilisateurConnecteEssai : public TAvecInterfaces<TObjetInterfacable, IFournisseurUtilisateurConnecte> {
 public:
  TUtilisateurConnecteEssai() : TAvecInterfaces(true) {}
  String NomAffiche() override { return u"Jeanne Martin"; }
  String AdressesEmail() override { return u"jeanne.martin@college.fr; j.martin@exemple.fr"; }
};

// A server service whose answer is fixed at construction. Passing no service at all is a third
// case, which the form treats differently from a service answering false.
class TEnvoiServeurEssai : public TAvecInterfaces<TObjetInterfacable, IPriseEnChargeEnvoiServeur> {
 public:
  explicit TEnvoiServeurEssai(bool APermet) : TAvecInterfaces(true), Permet(APermet) {}
  bool PermetEnvoi() override { return Permet; }
  bool Permet;
};

// Builds settings with one sender using a personalised identity and sending from the workstation.
// Tests that need another starting point change InfoExpediteurs[0] afterwards, before loading the
// settings into the form.
TypeParametresSmtp ParametresEssai(bool AServeurComplet) {
  TypeParametresSmtp p = TypeParametresSmtp::ParDefaut();
  TypeInfoExpediteurSmtp i = TypeInfoExpediteurSmtp::ParDefaut();
  i.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Secrétariat", u"secretariat@college.fr");
  i.UtiliserIdentiteConnecte = false;
  i.EnvoyerSurLeServeur = false;
  i.Confirmes = true;
  p.ComptesExpediteur.AjouterInfoExpediteur(i);
  // Without a complete server, ConfigSmtp keeps its default values, which the form reports as
  // settings that are not defined.
  if (AServeurComplet) {
    p.ConfigSmtp.NomServeur = u"smtp.college.fr";
    p.ConfigSmtp.PortTcpServeur = 587;
    p.ConfigSmtp.Confirmes = true;
  }
  return p;
}

// A null user hides the identity choice and a null service hides the sending mode choice. The
// interfaces are passed as raw pointers, so callers declare their RefPtr before the form and
// thereby keep the object alive until the form is gone.
std::unique_ptr<TFicheParametresInternet> FicheEssai(IFournisseurUtilisateurConnecte* AUtilisateur = nullptr,
                                                     IPriseEnChargeEnvoiServeur* AServeur = nullptr,
                                                     bool AMasquerIdentite = false, bool AMasquerCopie = false) {
  return std::make_unique<TFicheParametresInternet>(nullptr, nullptr, AServeur, nullptr, nullptr, AUtilisateur,
                                                    nullptr, AMasquerIdentite, nullptr, AMasquerCopie, true);
}

// Shows the form without a modal loop, so the test goes on and drives it directly. poDesigned
// makes the form keep the Left and Top set here, and the pending events are handled before the
// first click is sent.
void Montrer(TCustomForm* AFiche) {
  AFiche->SetPosition(poDesigned);
  AFiche->SetLeft(80);
  AFiche->SetTop(40);
  AFiche->Show();
  essai_forms::Pomper();
}

// Replaces the edit's text as the user does: a click in it, Ctrl+A, the text, then Tab.
void Saisir(TNVEdit* AEdit, const std::u16string& ATexte) {
  essai_forms::Cliquer(AEdit, 5, 5);
  essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
  // Typing an empty text would send no key and leave the selected text in place, so the selection
  // is deleted explicitly.
  if (ATexte.empty()) essai_forms::Touche(Qt::Key_Delete);
  else essai_forms::Taper(ATexte);
  // Leaving the field matters: the form judges a typed address, and sets its colour and hint, when
  // the edit loses the focus.
  essai_forms::Touche(Qt::Key_Tab);
}

// Clicks near the left edge at mid-height, where the box or the radio circle is. On a check box
// this toggles, so a second call unchecks it; on a radio button it selects.
void Cocher(TControl* AControle) { essai_forms::Cliquer(AControle, 6, AControle->Height() / 2); }

}  // namespace

TEST(UtilitaireAdresseEmail, CouleurEtBulleSelonLesAdresses) {
  auto fiche = std::make_unique<TForm>(nullptr);
  auto* edit = new TNVEdit(fiche.get());
  edit->SetParent(fiche.get());
  struct Cas {
    const char16_t* texte;
    bool correct;
    const char16_t* bulle;
  } cas[] = {
      {u"a@b.fr;mot", false, u"Au moins une des adresses e-mail est mal formée."},
      {u"mot", false, u"Adresse e-mail est mal formée."},
      {u"a@b.fr", true, u""},
      {u" a@b.fr ; c.d@e.org ", true, u""},
      {u"", true, u""},
      {u"a@b.fr;", false, u"Au moins une des adresses e-mail est mal formée."},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.texte));
    TUtilitaireAdresseEmail::EditerDesAdresses(c.texte, edit);
    EXPECT_EQ(edit->Text(), c.texte);
    EXPECT_EQ(edit->Font().Color(), c.correct ? clWindowText : kCouleurAdresseEmailMalFormee);
    EXPECT_EQ(edit->Hint(), c.bulle);
    EXPECT_EQ(edit->ShowHint(), !c.correct);
    // With ParentShowHint left on, the control would follow its parent's ShowHint instead of the
    // value set for this text.
    EXPECT_FALSE(edit->ParentShowHint());
    // Green is neither the normal nor the error colour, so finding it unchanged shows that a
    // correct list does not write to the colour at all.
    TColor couleur = clGreen;
    EXPECT_EQ(TUtilitaireAdresseEmail::SetFontPourMultiAdressesMail(c.texte, couleur), c.correct);
    EXPECT_EQ(couleur, c.correct ? clGreen : kCouleurAdresseEmailMalFormee);
  }
  // Not for editing, a good address leaves the font alone; one address is not a list.
  TFont police;
  // Blue plays the same part for the font: still blue after a good address when the last argument
  // is false.
  police.SetColor(clBlue);
  EXPECT_TRUE(TUtilitaireAdresseEmail::SetFontPourAdresseMail(u"a@b.fr", police, false));
  EXPECT_EQ(police.Color(), clBlue);
  EXPECT_FALSE(TUtilitaireAdresseEmail::SetFontPourAdresseMail(u"a@b.fr;c@d.fr", police, false));
  EXPECT_EQ(police.Color(), kCouleurAdresseEmailMalFormee);
  // The font is still in the error colour from the previous call. With the last argument true, a
  // good list puts it back to clWindowText, whereas false would have left it alone.
  EXPECT_TRUE(TUtilitaireAdresseEmail::SetFontPourMultiAdressesMail(u"a@b.fr;c@d.fr", police, true));
  EXPECT_EQ(police.Color(), clWindowText);
}

// The edit's OnChange handler may rewrite the very string that was passed (a
// form keeping its field in step with the edit): the colour and the hint
// still follow the text that was set.
TEST(UtilitaireAdresseEmail, ChangementQuiReecritLaSource) {
  // Change keeps the length and replaces the content: the 16 characters of the two addresses
  // become 16 times "x". Code that read the source again after setting the text would find a
  // single malformed address, and would set the error colour and the singular hint. champ is
  // declared before the form, so it outlives the edit that calls it.
  struct Champ {
    String adresse = u"a@b.fr;c.d@e.org";
    void Change(TObject*) { adresse.assign(adresse.size(), u'x'); }
  } champ;
  auto fiche = std::make_unique<TForm>(nullptr);
  auto* edit = new TNVEdit(fiche.get());
  edit->SetParent(fiche.get());
  // Connected before the call below, so that the handler runs while EditerDesAdresses is still at
  // work.
  edit->OnChange = TNotifyEvent(&champ, &Champ::Change);
  TUtilitaireAdresseEmail::EditerDesAdresses(champ.adresse, edit);
  EXPECT_EQ(edit->Text(), u"a@b.fr;c.d@e.org");
  EXPECT_EQ(edit->Font().Color(), clWindowText);
  EXPECT_EQ(edit->Hint(), u"");
  EXPECT_FALSE(edit->ShowHint());
}

TEST(FicheParametresInternet, LesAdressesTapeesRougissentEnQuittantLeChamp) {
  auto fiche = FicheEssai();
  fiche->ChargerParametres(ParametresEssai(true));
  Montrer(fiche.get());
  EXPECT_EQ(fiche->EditEmail->Font().Color(), clWindowText);
  Saisir(fiche->EditEmail, u"a@b.fr;mot");
  EXPECT_EQ(fiche->EditEmail->Font().Color(), kCouleurAdresseEmailMalFormee);
  EXPECT_EQ(fiche->EditEmail->Hint(), u"Au moins une des adresses e-mail est mal formée.");
  EXPECT_TRUE(fiche->EditEmail->ShowHint());
  // A single malformed word replaces the list, so the hint has to change from the list wording to
  // the single one, not just stay on.
  Saisir(fiche->EditEmail, u"mot");
  EXPECT_EQ(fiche->EditEmail->Hint(), u"Adresse e-mail est mal formée.");
  // A good address must undo both signs, the colour and the hint.
  Saisir(fiche->EditEmail, u"secretariat@college.fr");
  EXPECT_EQ(fiche->EditEmail->Font().Color(), clWindowText);
  EXPECT_FALSE(fiche->EditEmail->ShowHint());
  // The copies' edit likewise, once its box is checked.
  EXPECT_FALSE(fiche->EditAdresseDesCopies->Enabled());
  Cocher(fiche->CBConserverUneCopie);
  // An ASSERT, because text typed for a disabled edit would not reach it and the hint check would
  // then mislead.
  ASSERT_TRUE(fiche->EditAdresseDesCopies->Enabled());
  Saisir(fiche->EditAdresseDesCopies, u"archives");
  EXPECT_EQ(fiche->EditAdresseDesCopies->Hint(), u"Adresse e-mail est mal formée.");
}

TEST(FicheParametresInternet, ValiderRefuseCeQuiManqueEtLesBlancs) {
  // The refusals are read from this recorder. It is cleared before each click on the button, so a
  // comparison sees the messages of that click alone.
  essai_dialogues::MessagesNotes messages;
  auto fiche = FicheEssai();
  fiche->ChargerParametres(ParametresEssai(true));
  Montrer(fiche.get());
  // The steps build on one another: a row with a message enters a fault and clicks, a row without
  // one repairs the field for what follows. By the third row the name is "Secrétariat " and valid,
  // so the blank address is the one fault left.
  struct Etape {
    TNVEdit* edit;
    std::u16string texte;
    const char16_t* message;
  } etapes[] = {
      {fiche->EditName, u"   ", u"Vous devez spécifier le nom de l'expéditeur."},
      {fiche->EditName, u"Secrétariat ", nullptr},
      {fiche->EditEmail, u"  ", u"Vous devez spécifier l'adresse électronique de l'expéditeur."},
      {fiche->EditEmail, u" secretariat@college.fr ", nullptr},
  };
  for (const Etape& e : etapes) {
    Saisir(e.edit, e.texte);
    if (!e.message) continue;
    messages.notes->Messages.clear();
    essai_forms::Cliquer(fiche->BtnValider, 10, 10);
    // Comparing the whole list also checks that one click gives one message and no more.
    EXPECT_EQ(messages.notes->Messages, std::vector<String>{e.message});
    EXPECT_EQ(fiche->ModalResult(), mrNone);
    EXPECT_TRUE(e.edit->Focused()) << "le champ fautif reçoit le focus";
  }
  // A kept copy needs its address.
  Cocher(fiche->CBConserverUneCopie);
  // Name and address are valid by now and the box has just been checked with no address typed, so
  // the refusal can come only from the copies.
  messages.notes->Messages.clear();
  essai_forms::Cliquer(fiche->BtnValider, 10, 10);
  EXPECT_EQ(messages.notes->Messages,
            std::vector<String>{u"Vous devez spécifier l'adresse électronique de destination des copies."});
  Saisir(fiche->EditAdresseDesCopies, u"archives@college.fr");
  Cocher(fiche->CBEnCopieCachee);  // off now
  messages.notes->Messages.clear();
  essai_forms::Cliquer(fiche->BtnValider, 10, 10);
  EXPECT_TRUE(messages.notes->Messages.empty());
  // The form was opened with Show, not modally, so mrOk is simply the value left by the button and
  // the form can still be read.
  EXPECT_EQ(fiche->ModalResult(), mrOk);

  const TypeParametresSmtp p = fiche->GetParametresSmtp();
  ASSERT_EQ(p.ComptesExpediteur.InfoExpediteurs.size(), 1u);
  const TypeInfoExpediteurSmtp& i = p.ComptesExpediteur.InfoExpediteurs[0];
  EXPECT_EQ(i.NomEtAdresse.Nom, u"Secrétariat ");  // the name as typed
  EXPECT_EQ(i.NomEtAdresse.Adresse, u"secretariat@college.fr");  // the address trimmed
  EXPECT_EQ(p.ComptesExpediteur.CompteUtilise, u"secretariat@college.fr");
  EXPECT_TRUE(i.ConserverUneCopie);
  EXPECT_EQ(i.AdresseDesCopies, u"archives@college.fr");
  EXPECT_FALSE(i.TousEnCopieCachee);
  // No server service was given to this form, so both the sender and the account list must say
  // that the workstation sends.
  EXPECT_FALSE(i.EnvoyerSurLeServeur);
  EXPECT_FALSE(p.ComptesExpediteur.EnvoyerSurLeServeur);
  EXPECT_FALSE(i.UtiliserIdentiteConnecte);
  EXPECT_TRUE(i.Confirmes);
  EXPECT_TRUE(p.ConfigSmtp.Confirmes);
  // The SMTP account was not touched in the form and has to come back as it was loaded.
  EXPECT_EQ(p.ConfigSmtp.NomServeur, u"smtp.college.fr");
}

TEST(FicheParametresInternet, LAdresseDeReponseDecocheeResteEtRecocheLaCase) {
  auto fiche = FicheEssai();
  fiche->ChargerParametres(ParametresEssai(true));
  Montrer(fiche.get());
  EXPECT_FALSE(fiche->chkCustomReply->Checked());
  EXPECT_FALSE(fiche->EditReplyTo->Enabled());
  Cocher(fiche->chkCustomReply);
  Saisir(fiche->EditReplyTo, u"  reponses@college.fr ");
  // The second click on the box turns it off again, leaving the typed address in a disabled edit.
  Cocher(fiche->chkCustomReply);
  EXPECT_FALSE(fiche->EditReplyTo->Enabled());
  essai_forms::Cliquer(fiche->BtnValider, 10, 10);
  ASSERT_EQ(fiche->ModalResult(), mrOk);
  const TypeParametresSmtp p = fiche->GetParametresSmtp();
  // The address is handed back, trimmed, although the box is off at validation.
  EXPECT_EQ(p.ComptesExpediteur.InfoExpediteurs[0].AdresseReponse, u"reponses@college.fr");

  auto suivante = FicheEssai();
  suivante->ChargerParametres(p);
  // The box's state is not carried by the settings: on loading, the form checks it because there
  // is a reply address. Unchecking therefore does not survive a round trip, and a change to this
  // rule has to be made with both halves of the test in mind.
  EXPECT_TRUE(suivante->chkCustomReply->Checked());
  EXPECT_TRUE(suivante->EditReplyTo->Enabled());
  EXPECT_EQ(suivante->EditReplyTo->Text(), u"reponses@college.fr");
}

TEST(FicheParametresInternet, LIdentiteDeLUtilisateurConnecte) {
  auto utilisateur = New<TUtilisateurConnecteEssai>();
  TypeParametresSmtp p = ParametresEssai(true);
  // The settings keep their own name and address beside this choice, which is what the
  // hidden-choice case falls back on below.
  p.ComptesExpediteur.InfoExpediteurs[0].UtiliserIdentiteConnecte = true;
  {
    auto fiche = FicheEssai(utilisateur.get());
    fiche->ChargerParametres(p);
    Montrer(fiche.get());
    // The caption takes the first of the user's two addresses; the second appears only in the
    // settings read back.
    EXPECT_EQ(fiche->lblIdentiteConnectee->Caption(), u"Jeanne Martin (jeanne.martin@college.fr)");
    EXPECT_TRUE(fiche->rbUtiliserIdenteConnectee->Checked());
    EXPECT_FALSE(fiche->EditName->Enabled());
    EXPECT_FALSE(fiche->pnlInformationsExpediteur->Enabled());
    // The other choice by a click.
    Cocher(fiche->rbIdentitePersonnalisee);
    EXPECT_TRUE(fiche->EditName->Enabled());
    EXPECT_FALSE(fiche->lblIdentiteConnectee->Enabled());
    // Goes back to the connected identity, so that validation starts from a choice made by clicks
    // rather than from the loaded one.
    Cocher(fiche->rbUtiliserIdenteConnectee);
    essai_forms::Cliquer(fiche->BtnValider, 10, 10);
    ASSERT_EQ(fiche->ModalResult(), mrOk);
    // Taken by value, so it does not depend on how long the returned settings live.
    const TypeInfoExpediteurSmtp i = fiche->GetParametresSmtp().ComptesExpediteur.InfoExpediteurs[0];
    EXPECT_TRUE(i.UtiliserIdentiteConnecte);
    EXPECT_EQ(i.NomEtAdresse.Nom, u"Jeanne Martin");
    // The whole address string of the user comes back, separator included, in place of the address
    // stored in the settings.
    EXPECT_EQ(i.NomEtAdresse.Adresse, u"jeanne.martin@college.fr; j.martin@exemple.fr");
  }
  // The choice hidden: the personalised identity, whatever the settings ask.
  auto fiche = FicheEssai(utilisateur.get(), nullptr, true);
  // p still asks for the connected identity; the first form returned its result separately and did
  // not change it.
  fiche->ChargerParametres(p);
  Montrer(fiche.get());
  EXPECT_FALSE(fiche->rbUtiliserIdenteConnectee->Visible());
  EXPECT_FALSE(fiche->rbIdentitePersonnalisee->Visible());
  EXPECT_TRUE(fiche->rbIdentitePersonnalisee->Checked());
  EXPECT_TRUE(fiche->EditName->Enabled());
  EXPECT_EQ(fiche->EditName->Text(), u"Secrétariat");
  // Without a connected user (this console's case) the choice is hidden too.
  auto sans = FicheEssai();
  // This form is not shown at all: the visibility and the checked choice are already settled once
  // the settings are loaded.
  sans->ChargerParametres(p);
  EXPECT_FALSE(sans->rbUtiliserIdenteConnectee->Visible());
  EXPECT_TRUE(sans->rbIdentitePersonnalisee->Checked());
}

TEST(FicheParametresInternet, LeModeDEnvoiSelonLeServiceDuServeur) {
  // Without the service: no choice, the workstation's account shown.
  {
    auto fiche = FicheEssai();
    fiche->ChargerParametres(ParametresEssai(true));
    Montrer(fiche.get());
    EXPECT_FALSE(fiche->rbParamServeur->Visible());
    EXPECT_FALSE(fiche->rbParamPerso->Visible());
    EXPECT_FALSE(fiche->btnJournalEvt->Visible());
    EXPECT_TRUE(fiche->pnlSMTPServeurAvecApercu->Visible());
    EXPECT_EQ(fiche->PuceParametresServeurSMTP->Caption(), u"Paramètres d'envoi");
  }
  // A server that sends: the choice, by clicks.
  {
    auto serveur = New<TEnvoiServeurEssai>(true);
    auto fiche = FicheEssai(nullptr, serveur.get());
    TypeParametresSmtp p = ParametresEssai(true);
    // The sender has to ask for it: the service makes the choice available, and this value decides
    // which radio button starts checked.
    p.ComptesExpediteur.InfoExpediteurs[0].EnvoyerSurLeServeur = true;
    fiche->ChargerParametres(p);
    Montrer(fiche.get());
    EXPECT_EQ(fiche->PuceParametresServeurSMTP->Caption(),
              u"Paramètres d'envoi : le serveur est configuré pour prendre en charge l'envoi");
    EXPECT_TRUE(fiche->rbParamServeur->Visible());
    EXPECT_TRUE(fiche->rbParamServeur->Checked());
    EXPECT_TRUE(fiche->btnJournalEvt->Enabled());
    EXPECT_FALSE(fiche->pnlSMTPServeurAvecApercu->Visible());
    // Measured while the account's panel is hidden, to compare once the other choice has revealed
    // it.
    const int hauteur = fiche->ClientHeight();
    Cocher(fiche->rbParamPerso);
    EXPECT_TRUE(fiche->pnlSMTPServeurAvecApercu->Visible());
    // The log button goes with sending by the server, so choosing the workstation disables it.
    EXPECT_FALSE(fiche->btnJournalEvt->Enabled());
    EXPECT_GT(fiche->ClientHeight(), hauteur);
    // Title band, radio buttons, then the account's panel, from the top.
    EXPECT_LT(fiche->PuceParametresServeurSMTP->Top(), fiche->rbParamServeur->Top());
    EXPECT_LT(fiche->rbParamServeur->Top(), fiche->rbParamPerso->Top());
    EXPECT_LT(fiche->rbParamPerso->Top(), fiche->pnlSMTPServeurAvecApercu->Top());
    // Done after the form has grown, since the panel that has just appeared has to fit in the new
    // client area.
    essai_controls::VerifierDansLaFiche(fiche.get(), fiche->ClientRect());
    essai_forms::Cliquer(fiche->BtnValider, 10, 10);
    // The settings were loaded with sending by the server, so false here shows that the clicked
    // choice is what is handed back.
    EXPECT_FALSE(fiche->GetParametresSmtp().ComptesExpediteur.EnvoyerSurLeServeur);
  }
  // A server that does not send: the workstation sends, and says so.
  auto serveur = New<TEnvoiServeurEssai>(false);
  // Unlike the form without a service, this one has a service that answers false: the choice is
  // hidden as well, but the title and a label tell the user why.
  auto fiche = FicheEssai(nullptr, serveur.get());
  fiche->ChargerParametres(ParametresEssai(true));
  Montrer(fiche.get());
  EXPECT_EQ(fiche->PuceParametresServeurSMTP->Caption(),
            u"Paramètres d'envoi : le serveur n'est pas configuré pour prendre en charge l'envoi");
  EXPECT_TRUE(fiche->lblPriseEnCharge->Visible());
  EXPECT_EQ(fiche->lblPriseEnCharge->Caption(), u"L'envoi se fait obligatoirement via le client.");
  EXPECT_FALSE(fiche->rbParamServeur->Visible());
}

TEST(FicheParametresInternet, LeResumeDuCompteSmtpEtLeTestIncomplet) {
  // Declared outside the inner block, so it is still recording when the second form's test button
  // is clicked.
  essai_dialogues::MessagesNotes messages;
  {
    auto fiche = FicheEssai();
    fiche->ChargerParametres(ParametresEssai(true));
    Montrer(fiche.get());
    EXPECT_EQ(fiche->lblParamSMTPServeur->Caption(), u"Les paramètres définis pour ce poste sont :");
    EXPECT_EQ(fiche->lblParamSMTPServeur->Font().Color(), clWindowText);
    EXPECT_TRUE(fiche->lblApercuParamSMTPServeur->Visible());
    // The summary joins server name and port: "smtp.college.fr" and 587 give
    // "smtp.college.fr:587".
    EXPECT_EQ(fiche->lblApercuParamSMTPServeur->Caption(), u"smtp.college.fr:587");
  }
  auto fiche = FicheEssai();
  fiche->ChargerParametres(ParametresEssai(false));
  Montrer(fiche.get());
  EXPECT_EQ(fiche->lblParamSMTPServeur->Caption(), u"Les paramètres SMTP liés à ce poste ne sont pas définis");
  EXPECT_EQ(fiche->lblParamSMTPServeur->Font().Color(), kCouleurAdresseEmailMalFormee);
  EXPECT_FALSE(fiche->lblApercuParamSMTPServeur->Visible());
  // This form has been given no sending manager, so the click must end at the check of the
  // settings, before any attempt to send.
  essai_forms::Cliquer(fiche->BtnTesterSmtp, 10, 10);
  EXPECT_EQ(messages.notes->Messages, std::vector<String>{u"Les paramètres d'envoi des e-mails sont incomplets."});
  // The identity checked first.
  messages.notes->Messages.clear();
  Saisir(fiche->EditName, u"");
  essai_forms::Cliquer(fiche->BtnTesterSmtp, 10, 10);
  // Both the name and the server are missing now, yet one message appears, and it is the one about
  // the name.
  EXPECT_EQ(messages.notes->Messages, std::vector<String>{u"Vous devez spécifier le nom de l'expéditeur."});
}

TEST(FicheParametresInternet, LEditeurRendLesParametresValides) {
  essai_dialogues::MessagesNotes messages;
  auto editeur = New<TAncienEditeurParametresEmails>(nullptr, nullptr, nullptr, nullptr, true, nullptr);
  RefPtr<IEditeurParametresEMails> interface(editeur.get());
  // Cancelled: the settings untouched.
  {
    // Editer does not return until the form is closed, so what the user would do is handed over
    // beforehand and carried out inside its modal loop. The block ends this actor's life before
    // the second one is created.
    essai_dialogues::ActeurModalImbrique acteur;
    TypeParametresSmtp p = ParametresEssai(true);
    acteur.Pendant([](TCustomForm* f) {
      auto* fiche = dynamic_cast<TFicheParametresInternet*>(f);
      ASSERT_NE(fiche, nullptr);
      Saisir(fiche->EditName, u"Autre");
      // Escape cancels with a change already typed, which makes the unchanged name below
      // meaningful.
      essai_forms::Touche(Qt::Key_Escape);
    });
    EXPECT_FALSE(interface->Editer(p, nullptr, 0, nullptr, nullptr));
    // p is both the input and the output of Editer; the text typed before the cancellation must
    // not have reached it.
    EXPECT_EQ(p.ComptesExpediteur.InfoExpediteurs[0].NomEtAdresse.Nom, u"Secrétariat");
  }
  // Validated, with the keep-a-copy option hidden by the flag.
  essai_dialogues::ActeurModalImbrique acteur;
  TypeParametresSmtp p = ParametresEssai(true);
  acteur.Pendant([](TCustomForm* f) {
    auto* fiche = dynamic_cast<TFicheParametresInternet*>(f);
    ASSERT_NE(fiche, nullptr);
    EXPECT_FALSE(fiche->CBConserverUneCopie->Visible());
    EXPECT_FALSE(fiche->EditAdresseDesCopies->Visible());
    Saisir(fiche->EditName, u"Vie scolaire");
    essai_forms::Cliquer(fiche->BtnValider, 10, 10);
  });
  // The flag hides the copy options for this call alone. A true result means p now holds what was
  // validated, here the new name.
  EXPECT_TRUE(interface->Editer(p, nullptr, kDrapeauEditeurMasquerCopieSauvegarde, nullptr, nullptr));
  EXPECT_EQ(p.ComptesExpediteur.InfoExpediteurs[0].NomEtAdresse.Nom, u"Vie scolaire");
  // Covers both runs, since the recorder was not cleared between them: neither cancelling nor
  // validating raised a message.
  EXPECT_TRUE(messages.notes->Messages.empty());
}

// With the dialogs' start-up, the SMTP button opens the account dialog over
// the form; the server validated there becomes the form's summary, and a
// cancelled dialog leaves it as it was.
TEST(FicheParametresInternet, LeBoutonSmtpOuvreLeDialogueDuCompte) {
  essai_dialogues::MessagesNotes messages;
  // Paired with FinaliserDialogs at the end of the test, which comes after the form has been
  // closed.
  InitialiserDialogs();
  auto fiche = FicheEssai();
  fiche->ChargerParametres(ParametresEssai(false));
  Montrer(fiche.get());
  // Filled in by the lambda while the dialog is open and compared after it has closed, when the
  // dialog itself can no longer be asked.
  String titre;
  {
    essai_dialogues::ActeurModalImbrique acteur;
    acteur.Pendant([&](TCustomForm* f) {
      titre = f->Caption();
      auto* smtp = dynamic_cast<TFicheConfigurationSmtp*>(f);
      ASSERT_NE(smtp, nullptr);
      Saisir(smtp->Frame()->EditSmtp, u"smtp.academie.fr");
      essai_forms::Cliquer(smtp->btnValider, 10, 10);
    });
    // The click returns once the account dialog has been closed, so the summary can be checked
    // straight afterwards.
    essai_forms::Cliquer(fiche->BtnParamSMTPServeur, 5, 5);
  }
  EXPECT_EQ(titre, u"Paramètres du serveur SMTP");
  EXPECT_EQ(fiche->lblParamSMTPServeur->Caption(), u"Les paramètres définis pour ce poste sont :");
  // The test types no port, so it checks the name and the colon and leaves the number open.
  EXPECT_TRUE(fiche->lblApercuParamSMTPServeur->Caption().starts_with(u"smtp.academie.fr:"));
  {
    essai_dialogues::ActeurModalImbrique acteur;
    acteur.Pendant([](TCustomForm* f) {
      auto* smtp = dynamic_cast<TFicheConfigurationSmtp*>(f);
      ASSERT_NE(smtp, nullptr);
      // A different name is typed before cancelling, so a summary that followed the edit instead
      // of the validation would show here.
      Saisir(smtp->Frame()->EditSmtp, u"autre.fr");
      essai_forms::Cliquer(smtp->btnAnnuler, 10, 10);
    });
    essai_forms::Cliquer(fiche->BtnParamSMTPServeur, 5, 5);
  }
  EXPECT_TRUE(fiche->lblApercuParamSMTPServeur->Caption().starts_with(u"smtp.academie.fr:"));
  fiche->Close();
  FinaliserDialogs();
}

TEST(CapturesMail, ParametresInternetDuPoste) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  auto fiche = FicheEssai();
  fiche->ChargerParametres(ParametresEssai(true));
  // The lambda puts a malformed list in the address edit through the helper itself, without keys
  // or a focus change, so the pictures show the error colour. Montrer is not called: the form is
  // handed to the capture as loaded.
  essai_controls::CapturerFiche(fiche.get(), "mail-parametres-poste",
                                [&] { TUtilitaireAdresseEmail::EditerDesAdresses(u"a@b.fr;mot", fiche->EditEmail); });
  fiche->Close();
}

TEST(CapturesMail, ParametresInternetAvecServeur) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  auto utilisateur = New<TUtilisateurConnecteEssai>();
  auto serveur = New<TEnvoiServeurEssai>(true);
  // With both a user and a service that sends, this picture shows the identity and sending mode
  // choices that the previous one lacks.
  auto fiche = FicheEssai(utilisateur.get(), serveur.get());
  TypeParametresSmtp p = ParametresEssai(false);
  // A reply address makes the form check its box on loading, so the reply edit is pictured enabled
  // and filled.
  p.ComptesExpediteur.InfoExpediteurs[0].AdresseReponse = u"reponses@college.fr";
  fiche->ChargerParametres(p);
  essai_controls::CapturerFiche(fiche.get(), "mail-parametres-poste-serveur");
  fiche->Close();
}
