// The support request form on a real offscreen window, played with synthetic
// clicks and typing: what "Envoyer" refuses and where the focus goes, the
// attachments offered, "Annuler", the recipient label; the sending-method
// and recipient windows. The sending way is a real local SMTP server, so
// the connection check the form runs first succeeds for real.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <fstream>
#include <functional>
#include <memory>

#include "assistance/requests/FicheChangementAdresseContact.h"
#include "assistance/requests/FicheCourrierAssistance.h"
#include "assistance/requests/FicheCourrierParamAvances.h"
#include "assistance/requests/FicheListeTokenZIR.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/input/ImplMonsieurFiche.h"
#include "controls/menus/NVPopupMenu.h"
#include "controls/panels/NVGridPanel.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/richedit/NVSpellRichEdit.h"
#include "dialogs/mail/UtilitaireAdresseEmail.h"
#include "foundation/system/ObjRegistre.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/controls/FileDialogs.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/assistance/AssistanceEssai.h"
#include "tests/assistance/requests/CourrierAssistanceEssai.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using namespace essai_requetes;

namespace {

// Clicks the middle of the control, which suits buttons. Check boxes are clicked near their left
// edge instead, on the box itself.
void Clic(TControl* c) { essai_forms::Cliquer(c, c->Width() / 2, c->Height() / 2); }

// A request of the console sent by e-mail through a local SMTP server, with
// the sender's identity complete and the attachments given.
struct FormeEssai {
  // Builds a request that passes all the form's checks, so each test has to spoil just the one
  // thing it is about. The default strategy leaves the sending method open; a test of a forced
  // method passes its own.
  explicit FormeEssai(const TypePiecesJointesCourrierAssistance& pieces = {},
                      TypeStrategieMethodeEnvoiCA strategie = SME_PermettreChoix)
      : serveur({}), application(u"http://127.0.0.1:9/") {
    // The settings, the stored method and the strategy are all in place before the request is
    // created. The SMTP port is known only once the local server runs, which is why the server is
    // built first.
    application.Stockage->SetParametresSmtp(nvtest::ParametresMailEssai(serveur.Port()));
    TRegistre().EcrireUserClef(CleMemoire(), u"MethodeEnvoiCourrier", u"me_Smtp");
    RecenserCalculateurStrategie(New<TCalculateurStrategieApplicativeMethodeEnvoiCAStatique>(strategie).get());
    courrier = std::make_unique<TCourrierAssistanceUtile>(application.Information.get(), application.SessionsHttp(),
                                                          application.Attente.get(), nullptr, pieces);
    courrier->Init();
    // Set after Init, so these values stand over whatever Init put there.
    courrier->SetNumeroClient(u"12345");
    courrier->SetNomExpediteur(u"Jean Dupont");
    courrier->SetNomEtablissement(u"Lycée Pasteur");
    courrier->SetTelephone(TypeTelephone::Create(u"33", u"0123456789"));
    courrier->SetAdresseExpediteur(u"jean@essai.fr");
    courrier->SetEmailContact(u"assistance@norvane.fr");
    courrier->SetDescriptionTexte(u"L'impression ne part plus.");
  }
  // The form shown modally; each step runs on it in turn once it is up (a
  // step that closes it lets the window's own loop judge the close before
  // the next step). Its result.
  using Etape = std::function<void(TFicheEnvoiCourrierAssistance*)>;
  // ShowModal does not return until the window closes, so the steps are queued with the actor
  // beforehand and played from inside the modal loop. Returns the modal result, mrOk or mrCancel
  // in these tests.
  int Afficher(std::vector<Etape> etapes, TypeOptionBaseJointe option = objSansBaseJointe) {
    fiche = std::make_unique<TFicheEnvoiCourrierAssistance>(nullptr);
    fiche->Initialiser(courrier.get(), option, nullptr);
    for (size_t i = 0; i < etapes.size(); ++i) {
      // The last step has a duty the others lack: if it leaves the window open, the form is
      // cancelled so that ShowModal returns and the test does not hang.
      const bool derniere = i + 1 == etapes.size();
      // The step and the flag are captured by value, because the action runs later, when this turn
      // of the loop is over.
      acteur.Pendant([etape = etapes[i], derniere](TCustomForm* f) {
        auto* forme = dynamic_cast<TFicheEnvoiCourrierAssistance*>(f);
        ASSERT_NE(forme, nullptr) << ToUtf8(f->ClassName());
        etape(forme);
        // Whatever the last step left, the window ends.
        if (derniere && forme->ModalResult() == mrNone) forme->SetModalResult(mrCancel);
      });
    }
    return fiche->ShowModal();
  }
  // A shorthand for the common case of a single step, which is then also the last one and so ends
  // the window.
  int Afficher(Etape etape) { return Afficher(std::vector<Etape>{std::move(etape)}); }
  // The form shown without its modal loop, for the steps that judge a close.
  TFicheEnvoiCourrierAssistance* Montrer(TypeOptionBaseJointe option = objSansBaseJointe,
                                         IGestionnaireListeTokenZIR* gestionnaire = nullptr) {
    // The fixture owns the form and the caller gets a borrowed pointer, valid until the next form
    // is made or the fixture ends. Events are pumped before returning, so that tests read a window
    // that is really laid out and shown.
    fiche = std::make_unique<TFicheEnvoiCourrierAssistance>(nullptr);
    fiche->Initialiser(courrier.get(), option, gestionnaire);
    fiche->Show();
    essai_forms::Pomper();
    return fiche.get();
  }
  // A click on the button, then the judgement the window's modal loop makes
  // of that result: true when the window may close.
  bool Fermer(TControl* bouton) {
    // Without a modal loop the click sets a result but nothing acts on it. CloseQuery is therefore
    // called by hand and runs the form's checks, messages and focus moves included. The form stays
    // visible even when the answer is true, so tests hide it themselves.
    Clic(bouton);
    const bool peut = fiche->CloseQuery();
    essai_forms::Pomper();
    return peut;
  }
  // Each message box becomes "title|text", which lets a test compare both with a single string.
  // The list grows over the life of the fixture, so tests count the messages as they go.
  std::vector<String> Messages() const {
    std::vector<String> r;
    for (const auto& b : application.Boites->Boites) r.push_back(b.Titre + u"|" + b.Texte);
    return r;
  }

  // The order of these members matters. They are built from top to bottom, so the server's port
  // exists when the application is set up. They are destroyed in reverse, so the form goes before
  // the request it works on, and the request before the application.
  nvtest::ServeurSmtpEssai serveur;
  ApplicationCourrierEssai application;
  std::unique_ptr<TCourrierAssistanceUtile> courrier;
  std::unique_ptr<TFicheEnvoiCourrierAssistance> fiche;
  essai_saisies::ActeurModal acteur;
};

// Types into a control after taking its whole text.
void Remplacer(TWinControl* c, const std::u16string& texte) {
  // Real key strokes: the focus is taken, everything is selected and deleted, then the text is
  // typed. An empty text just leaves the field empty. The focus stays in the control, so whatever
  // the form does on leaving a field happens only when a test moves the focus away.
  c->SetFocus();
  essai_forms::Pomper();
  essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
  essai_forms::Touche(Qt::Key_Delete);
  if (!texte.empty()) essai_forms::Taper(texte);
}

// Runs `action` on the next file dialog once it shows, from the main loop's
// queue inside the dialog's own loop.
class AttenteDialogueFichier : public QObject {
 public:
  // Must be created before the click that opens the dialog, since that click returns only once the
  // dialog has closed.
  explicit AttenteDialogueFichier(std::function<void(QFileDialog*)> action) : action_(std::move(action)) {
    // A hidden window receives the posted message and runs the action. The message number is
    // private to this window, and the null test protects against running before a dialog was seen.
    fenetre_ = AllocateHWnd([this](TMessage& m) {
      if (m.Msg == WM_USER + 78 && vu_) action_(vu_);
    });
    // Installed on the application, the filter sees the events of all objects, so the dialog can
    // be caught without having a pointer to it.
    QApplication::instance()->installEventFilter(this);
  }
  // Both registrations hold a pointer to this object, so they are undone before it goes.
  ~AttenteDialogueFichier() override {
    QApplication::instance()->removeEventFilter(this);
    DeallocateHWnd(fenetre_);
  }
  // Tells that a dialog was seen, not that the action went well.
  bool Fait() const { return vu_ != nullptr; }

 protected:
  // Reacts to the first file dialog shown and ignores later ones. The action is posted, not run
  // here, because the show event arrives before the dialog's own loop is running. Returning false
  // lets the event carry on to the dialog.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show && !vu_ && qobject_cast<QFileDialog*>(watched)) {
      vu_ = static_cast<QFileDialog*>(watched);
      PostMessage(fenetre_, WM_USER + 78, 0, 0);
    }
    return false;
  }

 private:
  std::function<void(QFileDialog*)> action_;
  HWND fenetre_ = 0;
  QFileDialog* vu_ = nullptr;
};

// Types a path into the dialog's name field and presses Enter.
void ChoisirFichier(QFileDialog* d, const QString& chemin) {
  // This object name belongs to Qt's own file dialog, so the helper works with that one and not
  // with a native system dialog.
  auto* champ = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(champ, nullptr);
  // Typing needs the focus, which may take a while to arrive after the window is shown. The loop
  // asks again up to 300 times with 10 ms between tries, about three seconds at most.
  for (int essai = 0; essai < 300 && !champ->hasFocus(); ++essai) {
    QApplication::setActiveWindow(d);
    champ->setFocus();
    if (!champ->hasFocus()) QTest::qWait(10);
  }
  // The dialog may already propose a name, so it is selected and erased before the path is typed.
  // Enter then accepts the dialog.
  champ->selectAll();
  QTest::keyClick(champ, Qt::Key_Backspace);
  QTest::keyClicks(champ, chemin);
  QTest::keyClick(champ, Qt::Key_Return);
}

}  // namespace

// For each defect: "Envoyer" must refuse to close, show exactly one message and put the focus on
// the field to correct. The cases differ in how they spoil the form, the message expected and the
// control that must get the focus.
TEST(FicheCourrierAssistance, EnvoyerRefuseCeQuiManqueEtPlaceLeCurseur) {
  struct Cas {
    const char* nom;
    std::function<void(TFicheEnvoiCourrierAssistance*)> defaut;
    const char16_t* message;
    std::function<TWinControl*(TFicheEnvoiCourrierAssistance*)> focus;
  };
  const String vide = u"Envoi impossible !|Un des champs obligatoires n'est pas rempli.";
  const String format = u"Envoi impossible !|Le format de votre adresse e-mail est incorrect.";
  // The table keeps raw pointers into the two strings above, so these must live as long as the
  // table does.
  const std::vector<Cas> cas = {
      {"description vide", [](auto* f) { Remplacer(f->MemoDescription, u""); }, vide.c_str(),
       [](auto* f) -> TWinControl* { return f->MemoDescription; }},
      {"nom vide", [](auto* f) { Remplacer(f->EditNom, u""); }, vide.c_str(),
       [](auto* f) -> TWinControl* { return f->EditNom; }},
      // The address is judged before the request's own checks: the empty
      // description is not what is reported.
      {"adresse sans @",
       [](auto* f) {
         // Two defects at once, to show which check comes first: the message must be the one about
         // the address and the focus must go to the address.
         Remplacer(f->MemoDescription, u"");
         Remplacer(f->EditEmail, u"jean.essai.fr");
       },
       format.c_str(), [](auto* f) -> TWinControl* { return f->EditEmail; }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // A new fixture for each case, so that the message count starts from zero.
    FormeEssai essai;
    TFicheEnvoiCourrierAssistance* f = essai.Montrer();
    c.defaut(f);
    EXPECT_FALSE(essai.Fermer(f->BtnValider));
    ASSERT_EQ(essai.Messages().size(), 1u);
    EXPECT_EQ(essai.Messages()[0], c.message);
    EXPECT_EQ(f->ActiveControl(), c.focus(f));
    // "Annuler" closes whatever is missing.
    EXPECT_TRUE(essai.Fermer(f->BtnAnnuler));
    // The count has not moved: cancelling ran no check that reports anything.
    EXPECT_EQ(essai.Messages().size(), 1u);
    f->Hide();
  }
}

TEST(FicheCourrierAssistance, UneBaseAJoindreDoitExister) {
  FormeEssai essai;
  // Done before the form is shown, so that the box starts unticked and the file name field greyed.
  essai.courrier->SetAvecBase(false);
  TFicheEnvoiCourrierAssistance* f = essai.Montrer(objBaseJointeAChoisir);
  EXPECT_TRUE(f->PanelAccesZIR->Visible());
  EXPECT_TRUE(f->CBAvecBase->Enabled());
  EXPECT_FALSE(f->CBAvecBase->IsCheckedState());
  EXPECT_FALSE(f->EditNomFichier->Enabled());
  // Clicked 6 pixels from the left, on the box. The request is updated at once, without waiting
  // for "Envoyer", and the name field becomes available.
  essai_forms::Cliquer(f->CBAvecBase, 6, f->CBAvecBase->Height() / 2);
  EXPECT_TRUE(essai.courrier->AvecBase());
  EXPECT_TRUE(f->EditNomFichier->Enabled());
  // Ticked without a name.
  EXPECT_FALSE(essai.Fermer(f->BtnValider));
  ASSERT_EQ(essai.Messages().size(), 1u);
  EXPECT_EQ(essai.Messages()[0], u"Envoi impossible !|Vous devez renseigner le nom de la base de données.");
  EXPECT_EQ(f->ActiveControl(), f->EditNomFichier);
  // A name that names nothing: said when the field is left, and again on "Envoyer".
  const std::filesystem::path absente = essai_assistance::DossierNeuf("bases") / "absente.base";
  // No Remplacer here: the refusal just above put the focus in this empty field, so typing goes
  // straight into it. The folder is new, so the file cannot exist.
  essai_forms::Taper(FromUtf8(absente.string()));
  // Moving to another field is what triggers the check of the name. The focus must then come back
  // to the wrong field, which is asserted below.
  f->EditObjet->SetFocus();
  essai_forms::Pomper();
  ASSERT_EQ(essai.Messages().size(), 2u);
  EXPECT_EQ(essai.Messages()[1], u"Base de données inexistante !|Vérifier le nom et le chemin d'accès de la base.");
  EXPECT_EQ(f->ActiveControl(), f->EditNomFichier);
  // An existing base is taken.
  const std::filesystem::path base = absente.parent_path() / "lycee.base";
  std::ofstream(base) << "base";
  Remplacer(f->EditNomFichier, FromUtf8(base.string()));
  f->EditObjet->SetFocus();
  essai_forms::Pomper();
  // Still two messages: leaving the field with a file that exists is silent, and the name has
  // reached the request.
  EXPECT_EQ(essai.Messages().size(), 2u);
  EXPECT_EQ(essai.courrier->NomBase(), FromUtf8(base.string()));
  // Closes because everything else in the fixture is valid and the connection check reaches the
  // local server.
  EXPECT_TRUE(essai.Fermer(f->BtnValider));
  EXPECT_TRUE(essai.courrier->AvecBase());
  f->Hide();
}

// Follows the browse button from greyed to used: it needs the base box ticked, starts from the
// name already typed, and hands the chosen file to both the field and the request.
TEST(FicheCourrierAssistance, ParcourirChoisitLaBaseDepuisLeDossierDuNomTape) {
  FormeEssai essai;
  essai.courrier->SetAvecBase(false);
  TFicheEnvoiCourrierAssistance* f = essai.Montrer(objBaseJointeAChoisir);
  EXPECT_EQ(f->BtnParcourir->Caption(), u"Parcourir...");
  EXPECT_TRUE(f->BtnParcourir->Visible());
  EXPECT_FALSE(f->BtnParcourir->Enabled()) << "pas de base demandée";
  essai_forms::Cliquer(f->CBAvecBase, 6, f->CBAvecBase->Height() / 2);
  ASSERT_TRUE(f->BtnParcourir->Enabled());
  const std::filesystem::path dossier = essai_assistance::DossierNeuf("parcourir");
  // Two different files in one folder, so that the proposed name and the chosen one cannot be
  // confused.
  const std::filesystem::path tapee = dossier / "lycee.base", choisie = dossier / "college.base";
  std::ofstream(tapee) << "base";
  std::ofstream(choisie) << "base";
  Remplacer(f->EditNomFichier, FromUtf8(tapee.string()));
  QString dossierVu, nomPropose;
  // Set up before the click, as the click blocks while the dialog is open. The references it
  // captures stay valid because the action runs during that click.
  AttenteDialogueFichier attente([&](QFileDialog* d) {
    // The folder and the proposed name are read before ChoisirFichier erases the field.
    dossierVu = d->directory().absolutePath();
    if (auto* champ = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) nomPropose = champ->text();
    ChoisirFichier(d, QString::fromStdString(choisie.string()));
  });
  Clic(f->BtnParcourir);
  essai_forms::Pomper();
  // Fatal: without a dialog the values compared below would be empty.
  ASSERT_TRUE(attente.Fait());
  // Opened in the typed name's folder, proposing its file.
  EXPECT_EQ(dossierVu.toStdString(), dossier.string());
  EXPECT_EQ(nomPropose.toStdString(), "lycee.base");
  // The chosen base is the request's and shows in the field.
  EXPECT_EQ(essai.courrier->NomBase(), FromUtf8(choisie.string()));
  EXPECT_EQ(f->EditNomFichier->Text(), FromUtf8(choisie.string()));
  EXPECT_TRUE(f->CBAvecBase->Enabled());
  // Neither leaving the typed name nor taking the chosen one may bring up the message about a
  // missing base.
  EXPECT_TRUE(essai.Messages().empty());
  f->Hide();
}

// Without a client number the form says no "De référence client" with nothing after it.
TEST(FicheCourrierAssistance, SansNumeroClientPasDeReference) {
  // The last case is two spaces: a blank number must hide the label just as an empty one does.
  for (const char16_t* numero : {u"12345", u"", u"  "}) {
    SCOPED_TRACE(ToUtf8(numero));
    FormeEssai essai;
    essai.courrier->SetNumeroClient(numero);
    TFicheEnvoiCourrierAssistance* f = essai.Montrer(objBaseJointeEnMemoire);
    EXPECT_EQ(f->LabelReference->Visible(), String(numero) == u"12345");
    f->Hide();
  }
}

// When the copy comes from memory there is no file to look for, so the button is both hidden and
// disabled.
TEST(FicheCourrierAssistance, SansBaseAChoisirPasDeParcourir) {
  FormeEssai essai;
  TFicheEnvoiCourrierAssistance* f = essai.Montrer(objBaseJointeEnMemoire);
  EXPECT_FALSE(f->BtnParcourir->Visible());
  EXPECT_FALSE(f->BtnParcourir->Enabled());
  f->Hide();
}

TEST(FicheCourrierAssistance, EnvoyerFermeAvecCeQuiAEteSaisi) {
  FormeEssai essai;
  // Emptied first, so the form can close only if the description typed below is really taken into
  // account.
  essai.courrier->SetDescriptionTexte(u"");
  const int resultat = essai.Afficher([&](TFicheEnvoiCourrierAssistance* f) {
    EXPECT_EQ(f->EditNom->Text(), u"Jean Dupont");
    EXPECT_EQ(f->LabelReference->Caption(), u"De référence client 12345");
    EXPECT_EQ(f->LabelAdresseDestinataire->Caption(), u"A assistance@norvane.fr");
    Remplacer(f->EditObjet, u"Impression");
    Remplacer(f->EditNomContact, u"M. Martin");
    Remplacer(f->MemoDescription, u"Le bulletin sort vide.");
    Clic(f->BtnValider);
  });
  EXPECT_EQ(resultat, mrOk);
  EXPECT_TRUE(essai.Messages().empty());
  EXPECT_EQ(essai.courrier->ObjetDemande(), u"Impression");
  EXPECT_EQ(essai.courrier->NomContact(), u"M. Martin");
  // The description comes back as a list of lines; one typed line gives one entry.
  EXPECT_EQ(essai.courrier->Description(), std::vector<String>{u"Le bulletin sort vide."});
}

// "Envoyer" first checks the way out: a server that closes the connection
// before its greeting fails that check, the user is told why and the
// settings editor opens on the request's settings; leaving it keeps the form
// open, settings that reach a working server let it close.
TEST(FicheCourrierAssistance, UnServeurQuiFermeLaConnexionOuvreLesParametresSmtp) {
  // Both cases start from the same failed connection and differ only in what the user does with
  // the settings editor.
  struct Cas {
    const char* nom;
    bool corriger;  // the editor is validated with the working server's port
  } cas[] = {{"éditeur abandonné", false}, {"éditeur validé", true}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    FormeEssai essai;
    nvtest::ServeurSmtpScripte sansAccueil("", {});
    // Replaces the working port set by the fixture's constructor, so the check made by "Envoyer"
    // meets the server that hangs up.
    essai.application.Stockage->SetParametresSmtp(nvtest::ParametresMailEssai(sansAccueil.Port()));
    // Stands for the user in the editor. Answering false leaves the settings as they were;
    // answering true keeps the edited copy, here with the port of the server that works.
    RefPtr<nvtest::EditeurEssai> editeur = New<nvtest::EditeurEssai>([&](TypeParametresSmtp& p) {
      if (!c.corriger) return false;
      p.ConfigSmtp.PortTcpServeur = static_cast<uint16_t>(essai.serveur.Port());
      return true;
    });
    essai.application.Stockage->SetEditeurParametresEMails(editeur.get());
    TFicheEnvoiCourrierAssistance* f = essai.Montrer();
    // The form may close exactly when the editor was validated with settings that work.
    EXPECT_EQ(essai.Fermer(f->BtnValider), c.corriger);
    // One opening in both cases: after a validated correction the editor is not opened a second
    // time.
    EXPECT_EQ(editeur->Ouvertures, 1);
    ASSERT_EQ(essai.application.Boites->Boites.size(), 1u);
    EXPECT_EQ(ToUtf8(essai.application.Boites->Boites[0].Texte),
              "La connexion avec le serveur SMTP a échoué (Le serveur SMTP a fermé la connexion avant la fin de "
              "l'échange.).\r\nVeuillez compléter vos paramètres de connexion.");
    // The stored settings change only if the editor was validated; otherwise the failing port is
    // still there.
    EXPECT_EQ(essai.application.Stockage->GetParametresSmtp().ConfigSmtp.PortTcpServeur,
              c.corriger ? essai.serveur.Port() : sansAccueil.Port());
    EXPECT_TRUE(essai.serveur.Messages().empty()) << "a check sends nothing";
    f->Hide();
  }
}

TEST(FicheCourrierAssistance, AnnulerFermeSansAucuneVerification) {
  FormeEssai essai;
  // Both an empty description and a malformed address: each would block "Envoyer", and neither may
  // hold back "Annuler".
  essai.courrier->SetDescriptionTexte(u"");
  essai.courrier->SetAdresseExpediteur(u"pas-une-adresse");
  const int resultat = essai.Afficher([](TFicheEnvoiCourrierAssistance* f) { Clic(f->BtnAnnuler); });
  EXPECT_EQ(resultat, mrCancel);
  EXPECT_TRUE(essai.Messages().empty());
}

TEST(FicheCourrierAssistance, TroisFichiersSeulsLesDeuxPremiersSontProposes) {
  // The journal is ticked and available, the capture is neither, and the trace is ticked but comes
  // third, while the form has two boxes.
  RefPtr<PieceJointeEssai> journal = New<PieceJointeEssai>(u"journal.txt", "j", true);
  RefPtr<PieceJointeEssai> capture = New<PieceJointeEssai>(u"capture.png", "c", false, false);
  RefPtr<PieceJointeEssai> trace = New<PieceJointeEssai>(u"trace.log", "t", true);
  FormeEssai essai({journal, capture, trace});
  const int resultat = essai.Afficher([&](TFicheEnvoiCourrierAssistance* f) {
    EXPECT_TRUE(f->PanelPiecesJointes->Visible());
    EXPECT_TRUE(f->CBPieceJointe0->Visible());
    EXPECT_TRUE(f->CBPieceJointe0->IsCheckedState());
    EXPECT_TRUE(f->CBPieceJointe0->Enabled());
    // The box shows the attachment's label, not its file name.
    EXPECT_EQ(f->CBPieceJointe0->Caption(), u"le journal d'évènements");
    // The screen capture without an image: offered, but it cannot be chosen.
    EXPECT_TRUE(f->CBPieceJointe1->Visible());
    EXPECT_FALSE(f->CBPieceJointe1->Enabled());
    EXPECT_FALSE(f->CBPieceJointe1->IsCheckedState());
    // Unticking the journal is written into its attachment at once.
    essai_forms::Cliquer(f->CBPieceJointe0, 6, f->CBPieceJointe0->Height() / 2);
    // Checked before "Envoyer" is clicked, so the change can come only from the click on the box.
    EXPECT_FALSE(journal->AJoindre);
    Clic(f->BtnValider);
  });
  EXPECT_EQ(resultat, mrOk);
  EXPECT_FALSE(journal->AJoindre);
  // Sending does not tick the unavailable capture behind the user's back.
  EXPECT_FALSE(capture->AJoindre);
  EXPECT_TRUE(trace->AJoindre) << "the third keeps its own choice";
}

// Measures the same form with and without an attachment: the window must shrink by exactly the
// height of the hidden section, leaving no gap.
TEST(FicheCourrierAssistance, SansPieceJointeLaSectionEstMasqueeEtLaFenetreRaccourcie) {
  int hauteurAvec = 0, hauteurSans = 0, hauteurSection = 0;
  {
    // In a block of its own, so the first form and its server are gone before the second is made.
    // The three heights are kept outside the block for the final comparison.
    FormeEssai avec({New<PieceJointeEssai>(u"journal.txt", "j")});
    avec.Afficher([&](TFicheEnvoiCourrierAssistance* f) {
      // The heights are read while the window is up, after the form has arranged its sections.
      hauteurAvec = f->ClientHeight();
      hauteurSection = f->PanelPiecesJointes->Height();
      EXPECT_TRUE(f->PanelPiecesJointes->Visible());
      EXPECT_FALSE(f->CBPieceJointe1->Visible()) << "an unbound box is hidden";
    });
  }
  FormeEssai sans;
  sans.Afficher([&](TFicheEnvoiCourrierAssistance* f) {
    hauteurSans = f->ClientHeight();
    EXPECT_FALSE(f->PanelPiecesJointes->Visible());
    EXPECT_FALSE(f->PanelAccesZIR->Visible()) << "the console brings no base";
    EXPECT_EQ(f->MemoDescription->Text(), u"L'impression ne part plus.");
  });
  // For example, a section 60 pixels high must make the window 60 pixels shorter when it is
  // hidden.
  EXPECT_EQ(hauteurAvec - hauteurSans, hauteurSection);
}

TEST(FicheCourrierAssistance, DoubleClicSurLeDestinataireSansShiftCtrlNeFaitRien) {
  FormeEssai essai;
  essai.Afficher([&](TFicheEnvoiCourrierAssistance* f) {
    // A plain double click, without Shift and Ctrl held. The recipient can be changed only with
    // both keys, so this gesture must have no effect.
    essai_forms::DoubleCliquer(f->LabelAdresseDestinataire, 4, 4);
    // The request form is still the active one, which shows that the recipient window did not
    // open.
    EXPECT_EQ(Screen()->ActiveForm(), f) << "no other window opened";
    EXPECT_EQ(f->LabelAdresseDestinataire->Caption(), u"A assistance@norvane.fr");
  });
  EXPECT_EQ(essai.courrier->EmailContact(), u"assistance@norvane.fr");
}

TEST(FicheCourrierAssistance, ParametresAvancesChangentLaMethodeDEnvoi) {
  FormeEssai essai;
  // Starts from SMTP, so that the switch to the web service at the end is a real change.
  ASSERT_EQ(essai.courrier->GetMethodeEnvoi(), TCourrierAssistance::me_Smtp);
  essai.Afficher([&](TFicheEnvoiCourrierAssistance* f) {
    ASSERT_TRUE(f->BtnParametresAvances->Visible());
    // Queued before the button is clicked, because the click opens a modal window and returns only
    // when that window closes. The step then runs inside the second window's loop.
    essai.acteur.Pendant([](TCustomForm* m) {
      auto* p = dynamic_cast<TFicheCourrierParamAvances*>(m);
      ASSERT_NE(p, nullptr) << ToUtf8(m->ClassName());
      // Opened on the request's method.
      EXPECT_TRUE(p->rbMethodeSmtp->Checked());
      EXPECT_FALSE(p->rbMethodeHttp->Checked());
      essai_forms::Cliquer(p->rbMethodeHttp, 6, p->rbMethodeHttp->Height() / 2);
      Clic(p->btnValider);
    });
    Clic(f->BtnParametresAvances);
  });
  EXPECT_EQ(essai.courrier->GetMethodeEnvoi(), TCourrierAssistance::me_Http);
  // The choice is also stored for the user, under the same key the fixture writes, so it carries
  // over to later requests.
  EXPECT_EQ(TRegistre().LireUserClef(CleMemoire(), u"MethodeEnvoiCourrier"), u"me_Http");
}

// With the method imposed by the strategy there is nothing to choose, so the button is not
// offered.
TEST(FicheCourrierAssistance, SansChoixDeMethodePasDeParametresAvances) {
  FormeEssai essai({}, SME_ForcerEnvoiHttp);
  essai.Afficher([](TFicheEnvoiCourrierAssistance* f) { EXPECT_FALSE(f->BtnParametresAvances->Visible()); });
}

TEST(FicheCourrierAssistance, LaFicheEnregistreeEstCelleDuFormulaire) {
  FormeEssai essai;
  // Registers the form's static function in the place where the request looks for its form, then
  // calls it back through that registration.
  EnregistrerFicheCourrierAssistance(&TFicheEnvoiCourrierAssistance::Afficher);
  essai.acteur.Pendant([](TCustomForm* f) {
    ASSERT_NE(dynamic_cast<TFicheEnvoiCourrierAssistance*>(f), nullptr);
    EXPECT_EQ(f->Caption(), u"Poser une question au service d'assistance");
    Clic(dynamic_cast<TFicheEnvoiCourrierAssistance*>(f)->BtnAnnuler);
  });
  int32_t jours = 0;
  EXPECT_FALSE(FicheCourrierAssistanceEnregistree()(*essai.courrier, objSansBaseJointe, nullptr, jours));
  // The variable started at 0: the form writes its proposed 7 days even though it was cancelled.
  EXPECT_EQ(jours, 7);
}

TEST(FicheCourrierParamAvances, OuverteSurSmtpValiderGardeSmtp) {
  // Both methods are tried, not just the SMTP one in the test's name: opening on a method and
  // validating without touching anything must give the same method back.
  for (auto methode : {TCourrierAssistance::me_Smtp, TCourrierAssistance::me_Http}) {
    auto p = std::make_unique<TFicheCourrierParamAvances>(nullptr);
    EXPECT_EQ(p->Caption(), u"Paramètres avancés");
    EXPECT_EQ(p->rbMethodeHttp->Caption(), u"Envoyer par service Web dédié");
    EXPECT_EQ(p->rbMethodeSmtp->Caption(), u"Envoyer par e-mail (nécessite la saisie des paramètres SMTP)");
    p->Initialiser(methode);
    essai_saisies::ActeurModal acteur;
    acteur.Pendant([&](TCustomForm*) {
      EXPECT_EQ(p->rbMethodeSmtp->Checked(), methode == TCourrierAssistance::me_Smtp);
      EXPECT_EQ(p->rbMethodeHttp->Checked(), methode == TCourrierAssistance::me_Http);
      // Validated without a click on either radio button, so the result can come only from
      // Initialiser.
      Clic(p->btnValider);
    });
    EXPECT_EQ(p->ShowModal(), mrOk);
    EXPECT_EQ(p->Methode(), methode);
  }
}

TEST(FicheChangementAdresseContact, SeFermeSeulementSurUneAdresseBienFormee) {
  // Three ways of being wrong: nothing at all, no @ sign, and two addresses joined by a semicolon,
  // since a single recipient is expected.
  for (const char16_t* mauvaise : {u"", u"assistance.norvane.fr", u"a@norvane.fr;b@norvane.fr"}) {
    SCOPED_TRACE(ToUtf8(mauvaise));
    auto f = std::make_unique<TFicheChangementAdresseContact>(nullptr);
    EXPECT_EQ(f->Caption(), u"E-mail du destinataire :");
    f->SetAdresse(u"assistance@norvane.fr");
    f->Show();
    essai_forms::Pomper();
    EXPECT_EQ(f->edtEmailContact->Text(), u"assistance@norvane.fr");
    Remplacer(f->edtEmailContact, mauvaise);
    // The getter returns what was typed, even when it is malformed; the check belongs to the
    // closing of the window.
    EXPECT_EQ(f->Adresse(), mauvaise);
    // Not by "Annuler", not by "Valider", not by the window's own close.
    for (TControl* bouton : {static_cast<TControl*>(f->btnCancel), static_cast<TControl*>(f->btnOk)}) {
      Clic(bouton);
      EXPECT_FALSE(f->CloseQuery());
      // The text of the field takes the colour of a malformed address, so the user sees why the
      // window stays open.
      EXPECT_EQ(f->edtEmailContact->Font().Color(), kCouleurAdresseEmailMalFormee);
    }
    // Closing the window from its frame has to pass the same check, so it must still be visible
    // afterwards.
    f->Close();
    essai_forms::Pomper();
    EXPECT_TRUE(f->Visible());
    f->Hide();
    // Shown modally, a well-formed address typed, "Valider" closes.
    essai_saisies::ActeurModal acteur;
    acteur.Pendant([&](TCustomForm*) {
      Remplacer(f->edtEmailContact, u"support@norvane.fr");
      Clic(f->btnOk);
    });
    // The bad address is set again before the window is shown, so a successful close proves that
    // the correction typed by the step was taken.
    f->SetAdresse(mauvaise);
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_EQ(f->Adresse(), u"support@norvane.fr");
    // The warning colour is gone once the address is well formed.
    EXPECT_EQ(f->edtEmailContact->Font().Color(), clWindowText);
  }
}

namespace {

// A temporary-access request as a caller brings it, also choosing the other
// users: what the form tells it, in order.
class InfosAccesEssai
    : public TAvecInterfaces<TObjetInterfacable, IPieceJointeInfosAccesBaseClient, ISelecteurUtilisateur> {
 public:
  InfosAccesEssai() : TAvecInterfaces(true) {}
  bool GetAJoindre() override { return true; }
  void SetAJoindre(bool) override {}
  bool EstDisponible() override { return true; }
  // Not a file: such an attachment takes no attachment box on the form, but opens the access
  // section.
  bool EstFichier() override { return false; }
  String GetLibelle() override { return u"l'accès à la base"; }
  String GetNomFichier() override { return u""; }
  bool Ecrire(TStream&) override { return true; }
  // Each call is logged as a short text, value included, so a test can compare both what the form
  // said and in which order.
  void SetNomDemandeur(StringView ANom) override { Appels.push_back("nom " + ToUtf8(ANom)); }
  void SetDescription(StringView ADescription) override { Appels.push_back("description " + ToUtf8(ADescription)); }
  void SetNbJours(int32_t ANbJours) override { Appels.push_back("jours " + std::to_string(ANbJours)); }
  void AccesEnTantQueMoiMeme() override { Appels.push_back("moi"); }
  void SansAccesEnTantQueMoiMeme() override { Appels.push_back("sans moi"); }
  void AccesAutresPersonnes() override { Appels.push_back("autres"); }
  void SansAccesAutresPersonnes() override { Appels.push_back("sans autres"); }
  // The answer is set by the test, which can then play a user who chose other people without going
  // through the menu.
  bool AutresPersonnesDemandees() override { return AutresDemandees; }
  // Keeps the controls it is handed so that a test can check they are the form's own. The pointers
  // are borrowed and must not be used once the form is gone.
  void PreparerChoix(TNVPopupMenu* AMenu, TNVFlowPanel* AListe, TNVCheckBox* AAcces) override {
    Appels.push_back("choix");
    Menu = AMenu;
    Liste = AListe;
    CaseMoi = AAcces;
  }
  std::vector<std::string> Appels;
  bool AutresDemandees = false;
  TNVPopupMenu* Menu = nullptr;
  TNVFlowPanel* Liste = nullptr;
  TNVCheckBox* CaseMoi = nullptr;
};

class GestionnaireTokensEssai : public TAvecInterfaces<TObjetInterfacable, IGestionnaireListeTokenZIR> {
 public:
  explicit GestionnaireTokensEssai(bool permet) : TAvecInterfaces(true), Permet(permet) {}
  // The counters separate filling the list, done at each opening, from applying it, done when the
  // window is validated.
  void Remplir(TTableAffTokenZIR*) override { ++Remplissages; }
  void Appliquer(TTableAffTokenZIR*) override { ++Applications; }
  bool PermetRevocation() override { return Permet; }
  bool Permet;
  int Remplissages = 0;
  int Applications = 0;
};

class FichesEssai : public TAvecInterfaces<TObjetInterfacable, IMonsieurFiche> {
 public:
  FichesEssai() : TAvecInterfaces(true) {}
  int32_t AfficherFiche(StringView AIdentifiant) override {
    // Records the identifier asked for and answers mrOk without opening anything.
    Montrees.push_back(ToUtf8(AIdentifiant));
    return mrOk;
  }
  String GetTitreFiche(StringView) override { return u""; }
  std::vector<std::string> Montrees;
};

// A click toggles the box, so calling this twice brings it back to its first state.
void CocherCase(TNVCheckBox* c) { essai_forms::Cliquer(c, 6, c->Height() / 2); }

}  // namespace

TEST(FicheCourrierAssistance, UneDemandeDAccesMontreLaSectionEtLuiTransmetLesChoix) {
  int hauteurSans = 0;
  {
    // The reference form has the same journal but no access request. The attachments section is
    // thus present in both, and the difference in height comes from the access section alone.
    FormeEssai sans({New<PieceJointeEssai>(u"journal.txt", "j")});
    hauteurSans = sans.Montrer()->ClientHeight();
    sans.fiche->Hide();
  }
  RefPtr<InfosAccesEssai> acces = New<InfosAccesEssai>();
  FormeEssai essai({New<PieceJointeEssai>(u"journal.txt", "j"), acces});
  TFicheEnvoiCourrierAssistance* f = essai.Montrer();
  // The delay and the access; no copy of the base, and the window grew by exactly the section.
  EXPECT_TRUE(f->PanelAccesZIR->Visible());
  EXPECT_TRUE(f->PanelAutorisation->Visible());
  EXPECT_TRUE(f->PanelAccesReseau->Visible());
  EXPECT_FALSE(f->PanelEnvoiBase->Visible());
  // The section is exactly as high as its visible panels, so the hidden copy panel leaves no empty
  // band.
  EXPECT_EQ(f->PanelAccesZIR->Height(), f->PanelAutorisation->Height() + f->PanelAccesReseau->Height());
  EXPECT_EQ(f->PanelAccesReseau->Height(), f->Panel1->Height() + f->PanelAccesAutresPersonnes->Height());
  EXPECT_EQ(f->ClientHeight() - hauteurSans, f->PanelAccesZIR->Height());
  EXPECT_TRUE(f->CBPieceJointe0->Visible()) << "the access takes no attachment box";
  EXPECT_FALSE(f->CBPieceJointe1->Visible());
  // The chooser got its controls, then access as oneself was ticked.
  EXPECT_EQ(acces->Appels, (std::vector<std::string>{"choix", "moi"}));
  EXPECT_EQ(acces->Menu, f->PopUpChoixGenreUtilisateur);
  EXPECT_EQ(acces->Liste, f->FlwPanelListeAccesAutresPersonnes);
  EXPECT_EQ(acces->CaseMoi, f->CBAutoriserAccesEnTantQueMoiMeme);
  EXPECT_TRUE(f->CBAutoriserAccesEnTantQueMoiMeme->IsCheckedState());
  EXPECT_EQ(f->LabelEnvoiFichierCBC->Caption(),
            u"Je donne un accès temporaire à la base en service (Au delà du délai choisi, l'accès ne fonctionnera "
            u"plus)");
  EXPECT_EQ(f->LabelAutoriserAccesZIR->Caption(),
            u"Autoriser le service d'assistance d'Norvane à accéder à ma base pendant");
  EXPECT_EQ(f->LabelRGPD->Caption(), u"#RGPD");
  EXPECT_EQ(f->GetNbJours(), 7);
  // Cleared so that the list compared at the end holds only what the user's actions below produce.
  acces->Appels.clear();

  // Two clicks, off then on again: they account for "sans moi" and "moi" in the final list.
  CocherCase(f->CBAutoriserAccesEnTantQueMoiMeme);
  CocherCase(f->CBAutoriserAccesEnTantQueMoiMeme);
  // Other users: the chooser and the attestation follow the box, with the attestation's asterisk.
  EXPECT_FALSE(f->BtnChoixUtilisateur->Enabled());
  EXPECT_FALSE(f->CBAttestationAutorisationsTiers->Enabled());
  // Ticking gives access to the chooser and to the attestation, and the asterisk marks the latter
  // as required; unticking takes all three back.
  CocherCase(f->CBAutoriserAccesAutresPersonnes);
  EXPECT_TRUE(f->BtnChoixUtilisateur->Enabled());
  EXPECT_TRUE(f->CBAttestationAutorisationsTiers->Enabled());
  EXPECT_EQ(f->LabelAsterisqueAttestation->Caption(), u"*");
  CocherCase(f->CBAutoriserAccesAutresPersonnes);
  EXPECT_FALSE(f->BtnChoixUtilisateur->Enabled());
  EXPECT_FALSE(f->CBAttestationAutorisationsTiers->Enabled());
  EXPECT_EQ(f->LabelAsterisqueAttestation->Caption(), u"");
  // The days: one step up from the 7 proposed by the arrow button, one by
  // the key (told when the field is left).
  Clic(f->EditNbJours->UpButton());
  // The proposed 7 becomes 8 with the arrow button. The Up key then makes it 9, which reaches the
  // access request only when the field is left.
  EXPECT_EQ(f->GetNbJours(), 8);
  f->EditNbJours->Edit()->SetFocus();
  essai_forms::Pomper();
  essai_forms::Touche(Qt::Key_Up);
  EXPECT_EQ(f->GetNbJours(), 9);
  // The name and the description also go to the access request.
  Remplacer(f->EditNom, u"Marie Curie");
  // Moving to the description makes the name's field lose the focus, which sends the name; moving
  // to the object below then sends the description.
  Remplacer(f->MemoDescription, u"Accès refusé.");
  f->EditObjet->SetFocus();
  essai_forms::Pomper();
  // (The name first, as the first click leaves the name's field.)
  EXPECT_EQ(acces->Appels, (std::vector<std::string>{"nom Jean Dupont", "sans moi", "moi", "autres", "sans autres",
                                                     "jours 8", "jours 9",
                                                     "nom Marie Curie", "description Accès refusé."}));
  f->Hide();
}

TEST(FicheCourrierAssistance, LesAutresPersonnesDemandeesVeulentLAttestation) {
  struct Cas {
    const char* nom;
    bool demandees;
    bool attestee;
    bool ferme;
  };
  // The attestation is required only if other people were really asked for. The first case ticks
  // the box but names nobody, and the form may close.
  for (const Cas& c : {Cas{"personne d'autre", false, false, true}, Cas{"sans attestation", true, false, false},
                       Cas{"attestée", true, true, true}}) {
    SCOPED_TRACE(c.nom);
    RefPtr<InfosAccesEssai> acces = New<InfosAccesEssai>();
    acces->AutresDemandees = c.demandees;
    FormeEssai essai({acces});
    TFicheEnvoiCourrierAssistance* f = essai.Montrer();
    // Ticked in all three cases, so the results differ only by the chooser's answer and the
    // attestation.
    CocherCase(f->CBAutoriserAccesAutresPersonnes);
    if (c.attestee) CocherCase(f->CBAttestationAutorisationsTiers);
    EXPECT_EQ(essai.Fermer(f->BtnValider), c.ferme);
    if (c.ferme) {
      EXPECT_TRUE(essai.Messages().empty());
    } else {
      EXPECT_EQ(essai.Messages(),
                std::vector<String>{u"Envoi impossible !|Un des champs obligatoires n'est pas rempli."});
      EXPECT_TRUE(f->CBAttestationAutorisationsTiers->Focused());
      // Asked again directly, the form's check still names the attestation as what is missing,
      // matching the focus above.
      EXPECT_EQ(f->Verifier(), TECIAutorisationsPersonnes);
    }
    f->Hide();
  }
}

// The button needs a manager that is present and that allows revoking. The first two blocks each
// lack one of these, and the last has both.
TEST(FicheCourrierAssistance, RevoquerSeulementAvecUnGestionnaireQuiLePermet) {
  {
    FormeEssai essai({New<InfosAccesEssai>()});
    EXPECT_FALSE(essai.Montrer()->BtnListeToken->Visible()) << "no manager";
    essai.fiche->Hide();
  }
  {
    // A manager is given but refuses revoking: its presence alone must not show the button.
    RefPtr<GestionnaireTokensEssai> refuse = New<GestionnaireTokensEssai>(false);
    FormeEssai essai({New<InfosAccesEssai>()});
    EXPECT_FALSE(essai.Montrer(objSansBaseJointe, refuse.get())->BtnListeToken->Visible());
    essai.fiche->Hide();
  }
  RefPtr<GestionnaireTokensEssai> gestionnaire = New<GestionnaireTokensEssai>(true);
  FormeEssai essai({New<InfosAccesEssai>()});
  TFicheEnvoiCourrierAssistance* f = essai.Montrer(objSansBaseJointe, gestionnaire.get());
  ASSERT_TRUE(f->BtnListeToken->Visible());
  EXPECT_EQ(f->BtnListeToken->Caption(), u"Révoquer des accès temporaires");
  // The accesses' window, filled by the manager; applied only on "&Valider".
  essai_dialogues::ActeurModalImbrique acteur;
  // Queued before the click on the button, which blocks while the list window is open. The nested
  // actor is used because the request form is itself already on screen.
  acteur.Pendant([](TCustomForm* m) {
    auto* liste = dynamic_cast<TFicheListeTokenZIR*>(m);
    ASSERT_NE(liste, nullptr) << ToUtf8(m->ClassName());
    Clic(liste->BtnValider);
  });
  Clic(f->BtnListeToken);
  EXPECT_EQ(gestionnaire->Remplissages, 1);
  EXPECT_EQ(gestionnaire->Applications, 1);
  // Second visit, closed by cancelling: the list is filled again on opening, but the number of
  // applications must stay at 1.
  acteur.Pendant([](TCustomForm* m) { m->SetModalResult(mrCancel); });
  Clic(f->BtnListeToken);
  EXPECT_EQ(gestionnaire->Remplissages, 2);
  EXPECT_EQ(gestionnaire->Applications, 1) << "closed without validating";
  f->Hide();
}

TEST(FicheCourrierAssistance, LaFicheDuChiffrementVientDuServiceDesFiches) {
  FormeEssai essai({New<InfosAccesEssai>()});
  TFicheEnvoiCourrierAssistance* f = essai.Montrer();
  ASSERT_TRUE(f->MFicheChiffrement->Visible());
  // Without the service, nothing.
  Clic(f->MFicheChiffrement);
  RefPtr<FichesEssai> fiches = New<FichesEssai>();
  // Registered under its interface, as the form will look for it by that identifier. The local
  // reference keeps the object alive while it is registered.
  TSingletonDictionnaireExtensions::AjouterExtensions({IMonsieurFiche::IID}, static_cast<IMonsieurFiche*>(fiches.get()));
  Clic(f->MFicheChiffrement);
  // Withdrawn before the local object goes, and so that later tests do not find a service left
  // over from this one.
  TSingletonDictionnaireExtensions::SupprimerExtension(IMonsieurFiche::IID);
  // A single entry: the click made before the registration left no trace.
  EXPECT_EQ(fiches->Montrees, std::vector<std::string>{"MFicheEnvoiBaseAssistance"});
  f->Hide();
}

TEST(FicheCourrierAssistance, ShiftCtrlDoubleClicChangeLeDestinataire) {
  FormeEssai essai;
  // Shown without its own loop: the only modal window is then the recipient's,
  // which the nested actor plays (a request form running its own step under
  // another actor would qualify too, and be played instead).
  TFicheEnvoiCourrierAssistance* f = essai.Montrer();
  essai_dialogues::ActeurModalImbrique acteur;
  // Set up before the double click, which returns only once the recipient window has closed.
  acteur.Pendant([](TCustomForm* m) {
    auto* adresse = dynamic_cast<TFicheChangementAdresseContact*>(m);
    ASSERT_NE(adresse, nullptr) << ToUtf8(m->ClassName());
    EXPECT_EQ(adresse->edtEmailContact->Text(), u"assistance@norvane.fr");
    Remplacer(adresse->edtEmailContact, u"technicien@norvane.fr");
    Clic(adresse->btnOk);
  });
  // The key events are sent to the native Qt window behind the form, since the form itself is not
  // a Qt object.
  QWindow* fenetre = qt::WindowOf(f);
  ASSERT_NE(fenetre, nullptr);
  // The keys are pressed and held, not struck, because the form must find both down at the moment
  // of the double click.
  QTest::keyPress(fenetre, Qt::Key_Shift);
  QTest::keyPress(fenetre, Qt::Key_Control, Qt::ShiftModifier);
  // A negative state means the key is down. Checked before the double click, so that a failure
  // points to the simulated keys and not to the form.
  ASSERT_LT(GetKeyState(VK_SHIFT), 0);
  ASSERT_LT(GetKeyState(VK_CONTROL), 0);
  essai_forms::DoubleCliquer(f->LabelAdresseDestinataire, 4, 4);
  // Released once the double click is over, each with the modifiers in force at that moment; keys
  // left down would disturb the tests that follow.
  QTest::keyRelease(fenetre, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
  QTest::keyRelease(fenetre, Qt::Key_Shift, Qt::ShiftModifier);
  essai_forms::Pomper();
  // The new recipient must reach the request, and the label must be redrawn with it.
  EXPECT_EQ(essai.courrier->EmailContact(), u"technicien@norvane.fr");
  EXPECT_EQ(f->LabelAdresseDestinataire->Caption(), u"A technicien@norvane.fr");
  f->Hide();
}

TEST(FicheCourrierAssistance, LaSectionBaseEtAccesGranditLaFenetreDeSesPanneauxVisibles) {
  int hauteurConsole = 0;
  {
    // The reference is a form with neither base nor access; the heights in the cases below are
    // measured against it.
    FormeEssai console;
    hauteurConsole = console.Montrer()->ClientHeight();
    EXPECT_FALSE(console.fiche->PanelAccesZIR->Visible());
    console.fiche->Hide();
  }
  struct Cas {
    const char* nom;
    TypeOptionBaseJointe option;
    bool acces;
  };
  // The four cases cover each source of the section alone, with the copy in both its variants, and
  // then the copy and the access together.
  for (const Cas& c : {Cas{"copie à choisir", objBaseJointeAChoisir, false},
                       Cas{"copie en mémoire", objBaseJointeEnMemoire, false},
                       Cas{"accès seul", objSansBaseJointe, true},
                       Cas{"copie et accès", objBaseJointeAChoisir, true}}) {
    SCOPED_TRACE(c.nom);
    TypePiecesJointesCourrierAssistance pieces;
    if (c.acces) pieces.push_back(New<InfosAccesEssai>());
    FormeEssai essai(pieces);
    TFicheEnvoiCourrierAssistance* f = essai.Montrer(c.option);
    // A copy is involved in either variant, chosen from a file or taken from memory; the panels
    // shown are the same for both.
    const bool copie = c.option != objSansBaseJointe;
    EXPECT_TRUE(f->PanelAccesZIR->Visible());
    EXPECT_TRUE(f->PanelAutorisation->Visible()) << "the delay holds for both";
    EXPECT_EQ(f->PanelEnvoiBase->Visible(), copie);
    EXPECT_EQ(f->PanelAccesReseau->Visible(), c.acces);
    // The delay panel always counts, and the other two only in the cases that show them. With
    // heights of 30, 50 and 80, for instance, copy and access together would expect 160.
    const int attendue = f->PanelAutorisation->Height() + (copie ? f->PanelEnvoiBase->Height() : 0) +
                         (c.acces ? f->PanelAccesReseau->Height() : 0);
    EXPECT_EQ(f->PanelAccesZIR->Height(), attendue);
    // The access is one of the request's attachments, so their section shows,
    // though with no box; the window grew by the sections shown.
    EXPECT_EQ(f->PanelPiecesJointes->Visible(), c.acces);
    EXPECT_FALSE(f->CBPieceJointe0->Visible());
    // The window grows by the whole access section, plus the attachments section when the access
    // request is there to make it show.
    EXPECT_EQ(f->ClientHeight() - hauteurConsole,
              attendue + (c.acces ? f->PanelPiecesJointes->Height() : 0));
    // Every section keeps its own height: the description takes what remains.
    EXPECT_EQ(f->PanelDescription->Top(),
              f->PanelAccesZIR->Top() + attendue + (c.acces ? f->PanelPiecesJointes->Height() : 0));
    f->Hide();
  }
}
