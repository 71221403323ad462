// The update settings frame on a real offscreen window over a graphical update
// client connected to the fake update service, driven by synthetic clicks and
// keys: its presentations, the settings it sends, the hour, the search and
// the journal.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "application/winservices/ServiceControlManager.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/edits/I_Saisies.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVCheckBoxGroupBox.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/updates/FrameConfigMaj.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/dialogs/updates/MajEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;
using essai_maj::ParamMaj;
using essai_maj::TClientGraphiqueEssai;
using nvtest::TServiceMajEssai;

namespace {

// The console's part: what the frame asks of it, noted; the journal is read
// from the source as the journal dialog reads it.
class TActionsConfigMajEssai : public TAvecInterfaces<TObjetInterfacable, IActionsFrameConfigMaj> {
 public:
  TActionsConfigMajEssai() : TAvecInterfaces(true) {}
  // The name is noted and nothing is started, so a test can check the request without touching a
  // service.
  void DemarrerServiceWindows(StringView ANomService) override { Services.emplace_back(ANomService); }
  void AfficherJournal(ISourceJournalEvenements* ASource, IInformationApplication*,
                       const std::vector<String>& ACategories, int32_t APosition) override {
    Categories = ACategories;
    Position = APosition;
    ++Journaux;
    // Reading the document is what makes the request reach the service, where a test finds it as
    // "APPEL GetJournal HIST 0". The content itself is not used.
    ASource->GetDocumentJournal(ACategories, APosition);
  }
  std::vector<String> Services;
  std::vector<String> Categories;
  // Differs from both positions the tests expect, 0 and -1, so an action that was never called
  // cannot pass for a right one.
  int32_t Position = -99;
  int Journaux = 0;
};

struct ActionsEnregistrees {
  // Held here for as long as the actions are registered, and read by the tests to see what was
  // asked.
  RefPtr<TActionsConfigMajEssai> actions = New<TActionsConfigMajEssai>();
  ActionsEnregistrees() {
    TSingletonDictionnaireExtensions::AjouterExtensions({IActionsFrameConfigMaj::IID},
                                                        static_cast<IActionsFrameConfigMaj*>(actions.get()));
  }
  // The dictionary is shared by the whole process: an entry left there would be found by the tests
  // that follow.
  ~ActionsEnregistrees() { TSingletonDictionnaireExtensions::SupprimerExtension(IActionsFrameConfigMaj::IID); }
};

// Ctrl and Shift held through the dispatcher's key path while it lives.
struct CtrlMajTenus {
  QWidget* fenetre;
  // The keys go to the form's focus widget, as the dispatcher wants them.
  explicit CtrlMajTenus(TCustomForm* AFiche) : fenetre(qt::WidgetOf(AFiche)) {
    if (fenetre->focusWidget()) fenetre = fenetre->focusWidget();
    QTest::keyPress(fenetre, Qt::Key_Control);
    // Shift is pressed with Ctrl given as already held, as on a keyboard where both keys are down
    // together.
    QTest::keyPress(fenetre, Qt::Key_Shift, Qt::ControlModifier);
  }
  // Released in the reverse order and on the same widget that received the presses, even if the
  // focus has moved meanwhile. A key left down would change what later clicks do.
  ~CtrlMajTenus() {
    QTest::keyRelease(fenetre, Qt::Key_Shift, Qt::ControlModifier);
    QTest::keyRelease(fenetre, Qt::Key_Control);
  }
};

// The dialog of the action, shown (not modal), over a client of the service.
struct DialogueMajEssai {
  std::unique_ptr<TNVCustomBoiteDeDialogue> boite;
  // Belongs to the dialog: valid as long as `boite` is.
  TFrameConfigMaj* frame = nullptr;

  explicit DialogueMajEssai(IClientSvcMaj* AClient) {
    boite.reset(CreerDialogueMiseAJour(AClient, nullptr));
    frame = static_cast<TFrameConfigMaj*>(boite->Controle());
    boite->Show();
    // Lets the window finish showing, so that visibility and positions can be read as soon as the
    // object is built.
    Pomper();
  }
};

// Clicks near the left edge at mid-height, then pumps the messages so that the effects are in
// place when the caller checks them. Used for check boxes and radio buttons alike.
void CliquerCaseMaj(TControl* ACase) {
  essai_forms::Cliquer(ACase, 6, ACase->Height() / 2);
  Pomper();
}

// Types `ATexte` then Return in the in-place editor once it is open.
class SaisieDiffereeMaj {
 public:
  // The object must be built before the click that opens the editor. Its message waits in the
  // queue and is handled when the caller pumps; as long as no editor is open, it posts itself
  // again, and the keys are sent once there is one.
  explicit SaisieDiffereeMaj(std::u16string ATexte) : texte_(std::move(ATexte)) {
    hwnd_ = AllocateHWnd([this](TMessage& m) {
      if (m.Msg != WM_USER + 74) return;
      if (!TSingletonGestionSaisies::ControleDynamiqueSaisie()) {
        PostMessage(hwnd_, WM_USER + 74, 0, 0);
        return;
      }
      // Selects and deletes the hour already in the editor, so that the text replaces it instead
      // of being added to it.
      essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
      essai_forms::Touche(Qt::Key_Delete);
      essai_forms::Taper(texte_);
      essai_forms::Touche(Qt::Key_Return);
      // Set after the last key: true means the whole text was typed, not that the hour was
      // accepted.
      joue_ = true;
    });
    // Posted after `hwnd_` is assigned, since the handler needs that handle to post again.
    PostMessage(hwnd_, WM_USER + 74, 0, 0);
  }
  // The handler captures this object, so its window must not outlive it.
  ~SaisieDiffereeMaj() { DeallocateHWnd(hwnd_); }
  bool Joue() const { return joue_; }

 private:
  std::u16string texte_;
  HWND hwnd_ = 0;
  bool joue_ = false;
};

}  // namespace

TEST(FrameConfigMaj, PresentationsSansCtrlMaj) {
  struct Cas {
    const char* Nom;
    TypeParamClientSvcMaj Param;
    bool HeureFixe;
    bool Demarrage;
  };
  // Start-up is enabled in the three rows, yet its box shows only in the last: its presence
  // follows osmDerniereVersion, not its own value. That row also lacks osmMajAutomatique, which
  // leaves the hour visible but disabled.
  const Cas cas[] = {
      {"une seule case", ParamMaj({osmMajAutomatique}, true), false, false},
      {"heure fixe", ParamMaj({osmMajAutomatique, osmMajHeureFixe}, true, 120), true, false},
      {"heure fixe et derniere version", ParamMaj({osmMajHeureFixe, osmDerniereVersion}, true, 120), true, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TServiceMajEssai service;
    ASSERT_TRUE(service.Pret());
    essai_maj::MessagesMaj messages;
    TClientGraphiqueEssai client(c.Param);
    DialogueMajEssai d(client.Client.get());
    TFrameConfigMaj* f = d.frame;
    EXPECT_FALSE(f->ModeExpert());
    EXPECT_FALSE(f->GroupeMajAutomatique()->Visible());
    // The panel with the hour and the single check box replace each other: one of them is visible,
    // according to osmMajHeureFixe.
    EXPECT_EQ(f->PanneauHeureFixe()->Visible(), c.HeureFixe);
    EXPECT_EQ(f->CaseDesQuePossible()->Visible(), !c.HeureFixe);
    EXPECT_EQ(f->EditHeure()->Visible(), c.HeureFixe);
    EXPECT_EQ(f->CaseDesQuePossible()->Caption(), u"Activer la mise à jour automatique");
    EXPECT_EQ(f->CaseDemarrage()->Visible(), c.Demarrage);
    if (c.Demarrage)
      EXPECT_EQ(f->CaseDemarrage()->Caption(),
                u"Mettre à jour à chaque démarrage de " + client.Base.Information->GetNomApplication());
    if (c.HeureFixe) {
      // The hour is kept in minutes after midnight: 120 is shown as 02h00.
      EXPECT_EQ(f->EditHeure()->Caption(), u"02h00");
      // Five pixels right of the check box, centred on it.
      TNVCheckBox* cb = f->CaseHeureFixe();
      EXPECT_EQ(f->EditHeure()->Parent(), f->PanneauHeureFixe());
      EXPECT_EQ(f->EditHeure()->Left(), cb->Left() + cb->Width() + 5);
      // Compares the vertical middles, because the two controls need not have the same height.
      EXPECT_EQ(f->EditHeure()->Top() + f->EditHeure()->Height() / 2, cb->Top() + cb->Height() / 2);
      EXPECT_EQ(f->EditHeure()->Enabled(), c.Param.OptionsMaj.Contains(osmMajAutomatique));
    }
    // Connected to a service that downloads: nothing said outside expert mode.
    EXPECT_FALSE(f->LabelConnecte()->Visible());
    EXPECT_FALSE(f->LienAction()->Visible());
    EXPECT_TRUE(messages.Textes().empty());
  }
}

TEST(FrameConfigMaj, DerniereVersionResteApresChaqueModification) {
  TServiceMajEssai service;
  ASSERT_TRUE(service.Pret());
  essai_maj::MessagesMaj messages;
  // One hour, 60 minutes after midnight, with the three options and the start-up update all on:
  // each click below can be seen to change one thing and keep the rest.
  TClientGraphiqueEssai client(ParamMaj({osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion}, true, 60));
  DialogueMajEssai d(client.Client.get());
  TFrameConfigMaj* f = d.frame;

  // Unchecking removes osmMajAutomatique but keeps osmMajHeureFixe: the choice of a fixed hour is
  // still there when the box is checked again.
  CliquerCaseMaj(f->CaseHeureFixe());
  TypeParamClientSvcMaj p = client.Client->GetParam();
  EXPECT_TRUE(p.OptionsMaj.Contains(osmDerniereVersion));
  EXPECT_TRUE(p.OptionsMaj.Contains(osmMajHeureFixe));
  EXPECT_FALSE(p.OptionsMaj.Contains(osmMajAutomatique));
  EXPECT_FALSE(f->EditHeure()->Enabled());

  CliquerCaseMaj(f->CaseDemarrage());
  p = client.Client->GetParam();
  EXPECT_TRUE(p.OptionsMaj.Contains(osmDerniereVersion));
  // The start-up update is a field of its own, so unchecking it leaves the set of options as it
  // was.
  EXPECT_FALSE(p.MajDemarrage);

  CliquerCaseMaj(f->CaseHeureFixe());
  p = client.Client->GetParam();
  // Compares the whole settings: after the second click on this box they are back to the initial
  // ones, except for the start-up update.
  EXPECT_EQ(p, ParamMaj({osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion}, false, 60));
  EXPECT_TRUE(f->EditHeure()->Enabled());
  // Sent to the service at once: automatic (1) + fixed hour (2) + latest (4).
  EXPECT_EQ(service.Attendre(client.Base.Attente.get(), "APPEL ChangerOptionsMaj 7"), "APPEL ChangerOptionsMaj 7 60");
}

// The dialog over a client that updates automatically at a fixed hour,
// 02h00, connected to the fake service.
class FrameConfigMajHeureFixe : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test's body from running, so the tests can use `client`, `d`
    // and `f` without checking them.
    ASSERT_TRUE(service.Pret());
    client = std::make_unique<TClientGraphiqueEssai>(ParamMaj({osmMajAutomatique, osmMajHeureFixe}, true, 120));
    d = std::make_unique<DialogueMajEssai>(client->Client.get());
    f = d->frame;
  }
  // Clicks the hour and types `ATexte` in its editor: true once typed.
  bool TaperHeure(std::u16string ATexte) {
    // Built before the click, so that its message is already queued when the editor opens. Pumping
    // then handles the click and the typing, and the object must live until that is done.
    SaisieDiffereeMaj saisie(std::move(ATexte));
    essai_forms::Cliquer(f->EditHeure(), 10, 10);
    Pomper();
    return saisie.Joue();
  }

  // Members are destroyed in reverse order: the dialog goes first, then the client it works on,
  // then the messages and the service.
  TServiceMajEssai service;
  essai_maj::MessagesMaj messages;
  std::unique_ptr<TClientGraphiqueEssai> client;
  std::unique_ptr<DialogueMajEssai> d;
  // Points into the dialog held by `d`, and is set by SetUp.
  TFrameConfigMaj* f = nullptr;
};

TEST_F(FrameConfigMajHeureFixe, UneHeureTapeeCommeSeptHeuresTrenteDonne450) {
  EXPECT_TRUE(TaperHeure(u"07:30"));
  // 7 x 60 + 30 = 450. The colon is accepted when typing, while the caption goes back to the form
  // with an "h".
  EXPECT_EQ(f->HeureMaj(), 450);
  EXPECT_EQ(client->Client->GetParam().HeureMaj, 450);
  EXPECT_EQ(f->EditHeure()->Caption(), u"07h30");
  // 3 is automatic (1) plus fixed hour (2); 450 is the new hour.
  EXPECT_EQ(service.Attendre(client->Base.Attente.get(), "APPEL ChangerOptionsMaj 3 450"),
            "APPEL ChangerOptionsMaj 3 450");
  EXPECT_TRUE(messages.Textes().empty());
}

// An hour edited back to what it was (typed again, or restored after a
// refused one such as "25h99") sends nothing: the server would note a change
// that did not happen.
TEST_F(FrameConfigMajHeureFixe, UneHeureInchangeeNEnvoieRien) {
  // Gives 120 minutes, the value set by SetUp, so there is nothing to send.
  ASSERT_TRUE(TaperHeure(u"02:00"));
  EXPECT_EQ(f->HeureMaj(), 120);
  EXPECT_EQ(f->EditHeure()->Caption(), u"02h00");
  // A real change then goes, alone.
  ASSERT_TRUE(TaperHeure(u"07:30"));
  EXPECT_EQ(service.Attendre(client->Base.Attente.get(), "APPEL ChangerOptionsMaj 3 450"),
            "APPEL ChangerOptionsMaj 3 450");
  // Counted once the call for 07h30 has arrived. A call for the unchanged hour would have been
  // sent earlier and be in the log by now, so a count of one shows there was none.
  EXPECT_EQ(service.Compter("APPEL ChangerOptionsMaj"), 1);
  EXPECT_TRUE(messages.Textes().empty());
}

TEST(FrameConfigMaj, BoutonDeRechercheSelonLaVersionConnue) {
  struct Cas {
    const char* Nom;
    TypeParamClientSvcMaj Param;
    bool MeilleureConnue;
    bool Recherche;
  };
  // Two separate reasons bring up the search button: the osmDerniereVersion option, or a best
  // version already known. The other rows each have one of them, the first has neither.
  const Cas cas[] = {
      {"rien de connu", ParamMaj({osmMajAutomatique}, true), false, false},
      {"derniere version", ParamMaj({osmMajAutomatique, osmDerniereVersion}, true), false, true},
      {"meilleure version connue", ParamMaj({osmMajAutomatique}, true), true, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TServiceMajEssai service;
    ASSERT_TRUE(service.Pret());
    essai_maj::MessagesMaj messages;
    TClientGraphiqueEssai client(c.Param);
    // Set before the dialog is built, so that the frame finds the version when it first presents
    // itself.
    if (c.MeilleureConnue) client.Client->SetMeilleureVersion(TypeVersion::Create({2, 1, 0, 9}));
    DialogueMajEssai d(client.Client.get());
    TFrameConfigMaj* f = d.frame;
    EXPECT_EQ(f->BoutonRechercher()->Visible(), c.Recherche);
    // Without the search button, the journal button moves to the left margin instead of leaving a
    // gap.
    if (!c.Recherche) EXPECT_EQ(f->BoutonJournal()->Left(), f->BoutonJournal()->Margins().Left());
    // A newer best version is announced in red.
    EXPECT_EQ(f->LabelMeilleureVersion()->Visible(), c.MeilleureConnue);
    if (c.MeilleureConnue)
      EXPECT_EQ(f->LabelMeilleureVersion()->Caption().rfind(u"Il existe une mise à jour plus récente : ", 0), 0u);
  }
}

TEST(FrameConfigMaj, RechercheExpliciteAJourLeDit) {
  TServiceMajEssai service({"--derniere", "2.1.0.2"});
  ASSERT_TRUE(service.Pret());
  essai_maj::MessagesMaj messages;
  TClientGraphiqueEssai client(ParamMaj({osmMajAutomatique, osmDerniereVersion}, true));
  DialogueMajEssai d(client.Client.get());
  TNVButton* b = d.frame->BoutonRechercher();
  // Checked first, because a click aimed at a hidden button would prove nothing.
  ASSERT_TRUE(b->Visible());
  essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
  Pomper();
  EXPECT_EQ(messages.Textes(), std::vector<String>{u"Vous disposez déjà de la dernière version."});
  // 1 marks an explicit search, which is why being up to date is said aloud rather than passed
  // over.
  EXPECT_EQ(service.Trouver("APPEL ChercherDerniereVersionEx"), "APPEL ChercherDerniereVersionEx 1");
}

TEST(FrameConfigMaj, LeJournalSOuvreSurHistSaufAvecCtrlMaj) {
  TServiceMajEssai service;
  ASSERT_TRUE(service.Pret());
  essai_maj::MessagesMaj messages;
  // Registered before the clicks, since the frame hands the opening of the journal to this
  // interface.
  ActionsEnregistrees enregistrees;
  TClientGraphiqueEssai client;
  DialogueMajEssai d(client.Client.get());
  TNVButton* b = d.frame->BoutonJournal();
  essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
  Pomper();
  EXPECT_EQ(enregistrees.actions->Journaux, 1);
  EXPECT_EQ(enregistrees.actions->Categories, std::vector<String>{u"HIST"});
  EXPECT_EQ(enregistrees.actions->Position, 0);
  // The category and position noted by the action also reach the service through the source the
  // frame passed, which shows that the source is the connected client.
  EXPECT_EQ(service.Attendre(client.Base.Attente.get(), "APPEL GetJournal"), "APPEL GetJournal HIST 0");
  {
    // The keys are held around the click alone, and released before the checks.
    CtrlMajTenus tenus(d.boite.get());
    essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
  }
  EXPECT_EQ(enregistrees.actions->Journaux, 2);
  // No category means no filter, and the position is -1 instead of 0.
  EXPECT_TRUE(enregistrees.actions->Categories.empty());
  EXPECT_EQ(enregistrees.actions->Position, -1);
}

TEST(FrameConfigMaj, ModeExpertAvecCtrlMajALaCreation) {
  TServiceMajEssai service;
  ASSERT_TRUE(service.Pret());
  essai_maj::MessagesMaj messages;
  TClientGraphiqueEssai client(ParamMaj({osmMajAutomatique, osmMajHeureFixe}, true, 90));
  // The dialog does not exist yet when the keys must go down, so this form receives them.
  auto hote = std::make_unique<TForm>(nullptr);
  hote->Show();
  Pomper();
  std::unique_ptr<TNVCustomBoiteDeDialogue> boite;
  {
    CtrlMajTenus tenus(hote.get());
    // The keys are released at the end of this block, before Show: the mode is chosen at creation
    // and kept afterwards.
    boite.reset(CreerDialogueMiseAJour(client.Client.get(), nullptr));
  }
  auto* f = static_cast<TFrameConfigMaj*>(boite->Controle());
  boite->Show();
  Pomper();
  ASSERT_TRUE(f->ModeExpert());
  EXPECT_TRUE(f->GroupeMajAutomatique()->Visible());
  // The two controls of the ordinary presentation give way to the group, which offers the same
  // choice as two radio buttons.
  EXPECT_FALSE(f->PanneauHeureFixe()->Visible());
  EXPECT_FALSE(f->CaseDesQuePossible()->Visible());
  EXPECT_TRUE(f->CaseDemarrage()->Visible());
  EXPECT_EQ(f->CaseDemarrage()->Caption(), u"Mettre à jour à chaque connexion");
  EXPECT_TRUE(f->RadioHeureFixe()->Checked());
  // There is one hour editor for both presentations: in expert mode its parent is the group
  // instead of the fixed hour panel.
  EXPECT_EQ(f->EditHeure()->Parent(), f->GroupeMajAutomatique());
  EXPECT_TRUE(f->EditHeure()->Enabled());
  // Connected and downloading: said in green in expert mode.
  EXPECT_TRUE(f->LabelConnecte()->Visible());
  EXPECT_EQ(f->LabelConnecte()->Caption(),
            client.Base.Information->GetNomApplication() + u" est connecté au service de mise à jour.");

  // As soon as possible: no hour.
  CliquerCaseMaj(f->RadioDesQuePossible());
  // Choosing this radio button drops osmMajHeureFixe but keeps the 90 minutes, so the hour is not
  // lost if the user changes back.
  EXPECT_EQ(client.Client->GetParam(), ParamMaj({osmMajAutomatique}, true, 90));
  EXPECT_FALSE(f->EditHeure()->Enabled());
  // The group unchecked: everything off.
  TNVCheckBox* groupe = f->GroupeMajAutomatique()->CheckBox();
  CliquerCaseMaj(groupe);
  // Unchecking the group empties the options, while the start-up update and the hour keep their
  // values.
  EXPECT_EQ(client.Client->GetParam(), ParamMaj({}, true, 90));
  EXPECT_FALSE(f->RadioHeureFixe()->Enabled());
  EXPECT_FALSE(f->RadioDesQuePossible()->Enabled());
  EXPECT_FALSE(f->EditHeure()->Enabled());
}

TEST(FrameConfigMaj, ServiceInjoignableOuArrete) {
  {
    SCOPED_TRACE("injoignable");
    essai_maj::MessagesMaj messages;
    // No service was started in this block, so the client has nothing to connect to.
    TClientGraphiqueEssai client;
    DialogueMajEssai d(client.Client.get());
    EXPECT_TRUE(d.frame->LabelConnecte()->Visible());
    EXPECT_EQ(d.frame->LabelConnecte()->Caption(), client.Base.Information->GetNomApplication() +
                                                       u" ne parvient pas à accéder au service de mise à jour.");
    EXPECT_EQ(d.frame->LabelConnecte()->Font().Color(), clRed);
    EXPECT_FALSE(d.frame->BoutonRechercher()->Enabled());
    EXPECT_FALSE(d.frame->BoutonJournal()->Enabled());
    // No link to start the service: it is offered below, where the service is registered and
    // stopped.
    EXPECT_FALSE(d.frame->LienAction()->Visible());
  }
  {
    SCOPED_TRACE("arrete");
    // The update service registered with the system's services, stopped.
    ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(kNomServiceMajWindows, u"Service de mise à jour",
                                                           u"Met à jour les programmes", u"/bin/true", u"", u"", u"",
                                                           {}, false, false));
    // Confirms the starting point: the message and the link expected below depend on a service
    // that is registered but stopped.
    ASSERT_EQ(TServiceControlManager::EtatDuServiceNT(kNomServiceMajWindows), SERVICE_STOPPED);
    essai_maj::MessagesMaj messages;
    ActionsEnregistrees enregistrees;
    TClientGraphiqueEssai client;
    DialogueMajEssai d(client.Client.get());
    EXPECT_EQ(d.frame->LabelConnecte()->Caption(), u"Le service de mise à jour est arrêté.");
    ASSERT_TRUE(d.frame->LienAction()->Visible());
    EXPECT_EQ(d.frame->LienAction()->Caption(), u"Démarrer le service de mise à jour");
    TNVLabel* lien = d.frame->LienAction();
    // Near the left edge, because the label may be wider than its text.
    essai_forms::Cliquer(lien, 4, lien->Height() / 2);
    Pomper();
    // The frame leaves the start to the console's interface, passing the service's name and not
    // the caption shown to the user.
    EXPECT_EQ(enregistrees.actions->Services, std::vector<String>{u"MajNorvaneService"});
  }
}

TEST(FrameConfigMaj, LActionMontreLeDialogueSurLeClientDeLApplication) {
  TServiceMajEssai service({"--derniere", "2.1.0.2"});
  ASSERT_TRUE(service.Pret());
  essai_maj::MessagesMaj messages;
  TClientGraphiqueEssai client(ParamMaj({osmMajAutomatique, osmMajHeureFixe}, true, 450));
  // The secondary client, published as the application publishes it.
  RefPtr<TClientSvcMajGraphiqueSecondaire> secondaire = New<TClientSvcMajGraphiqueSecondaire>(
      RefPtr<IClientBasNiveauSvcMaj>(static_cast<IClientBasNiveauSvcMaj*>(client.BasNiveau.get())));
  // One object is registered under both identifiers: the action finds it as the application's
  // client, and the end of the test finds it as the secondary one.
  TSingletonDictionnaireExtensions::AjouterExtensions({IClientSvcMaj::IID, IClientSvcMajSecondaire::IID},
                                                      static_cast<IClientSvcMajSecondaire*>(secondaire.get()));
  auto action = std::make_unique<TAction_MiseAJour>(nullptr);
  EXPECT_EQ(action->Caption(), u"Mise à jour ...");
  essai_dialogues::ActeurModalImbrique acteur;
  bool vu = false;
  // Runs while the dialog opened by Execute is modal. It reads the frame, then closes the dialog
  // so that Execute can return.
  acteur.Pendant([&](TCustomForm* fiche) {
    vu = true;
    EXPECT_EQ(fiche->Caption(), u"Mise à jour");
    auto* boite = dynamic_cast<TNVCustomBoiteDeDialogue*>(fiche);
    ASSERT_NE(boite, nullptr);
    auto* f = dynamic_cast<TFrameConfigMaj*>(boite->Controle());
    ASSERT_NE(f, nullptr);
    // 450 minutes. The settings were given to the first client, and the secondary one shows them
    // because both work over the same low-level client.
    EXPECT_EQ(f->EditHeure()->Caption(), u"07h30");
    fiche->SetModalResult(mrCancel);
  });
  EXPECT_TRUE(action->Execute());
  // Without this check, a dialog that never opened would leave the ones above silently undone.
  EXPECT_TRUE(vu);
  // The secondary client's proposal of another major version says it is up to date.
  RefPtr<IClientSvcMajSecondaire> interface;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(interface));
  EXPECT_FALSE(interface->MettreAJourVersion(TypeVersion::Create({3, 0, 0, 1}), true, false));
  EXPECT_EQ(messages.Textes(), std::vector<String>{u"Vous disposez déjà de la dernière version."});
  // Both identifiers are removed, or a later test would find a client that belongs to this one.
  TSingletonDictionnaireExtensions::SupprimerExtension(IClientSvcMajSecondaire::IID);
  TSingletonDictionnaireExtensions::SupprimerExtension(IClientSvcMaj::IID);
}

TEST(FrameConfigMaj, LActionDuMenuResteActiveTantQuUnClientExiste) {
  // The form library's idle pass updates the items of an open menu: nobody
  // handles "Mise à jour ..." but the action itself, which has no OnExecute.
  TServiceMajEssai service({"--derniere", "2.1.0.2"});
  ASSERT_TRUE(service.Pret());
  TClientGraphiqueEssai client;
  auto action = std::make_unique<TAction_MiseAJour>(nullptr);
  auto item = std::make_unique<TMenuItem>(nullptr);
  // The item takes its state from the action, so both are checked below.
  item->SetAction(action.get());
  struct Cas {
    const char* Nom;
    bool Client;
  };
  // The case with a client comes first, so the second one shows that the action is disabled again
  // and not merely that it started disabled.
  for (const Cas& c : {Cas{"avec le client de l'application", true}, Cas{"sans client", false}}) {
    SCOPED_TRACE(c.Nom);
    if (c.Client)
      TSingletonDictionnaireExtensions::AjouterExtensions({IClientSvcMaj::IID},
                                                          static_cast<IClientSvcMaj*>(client.Client.get()));
    // Does by hand what the idle pass does for an open menu: the action looks for a client again
    // and sets its own state.
    item->InitiateAction();
    EXPECT_EQ(action->Enabled(), c.Client);
    EXPECT_EQ(item->Enabled(), c.Client);
    // Must be removed before the next case, which expects no client in the dictionary.
    if (c.Client) TSingletonDictionnaireExtensions::SupprimerExtension(IClientSvcMaj::IID);
  }
}
