// The remote-administration tab of a web-publication server, against the
// administration suites' test server over its real pipe: each change the
// frame makes is read back from the server through its own service, and
// what the frame shows comes from the server's answer.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <memory>

#include "administration/entities/InstanciateurPointDAttache.h"
#include "administration/publication/GestionASAdministrationADistance.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "administration/remote/I_ServiceASAdministrationDistance.h"
#include "console/entities/EnregistrementEntites.h"
#include "console/entities/FrameAdministrationADistance.h"
#include "console/main/MoteurAffichageAS.h"
#include "console/servers/FicheAjoutePlageIP.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/listparts/editors/EditeursEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// The console's messages with their titles.
class TMessagesTitresEssai : public essai_console::TMessagesConsoleNotes {
 public:
  // The title is stored before the call goes on unchanged to the base class, which notes the text
  // and gives the answer.
  int32_t MessageSimple(bool AModal, const String& AMessage, const String& ATitre, uint8_t AGenre, uint16_t AAide,
                        TControl* AControle, bool A1, bool A2, uint8_t A3, uint8_t A4) override {
    Titres.push_back(ATitre);
    return TMessagesConsoleNotes::MessageSimple(AModal, AMessage, ATitre, AGenre, AAide, AControle, A1, A2, A3, A4);
  }
  // One title per call, in call order, to be read beside Notes.
  std::vector<String> Titres;
};

// The state of the Windows service is fixed at 0, so the result does not depend on what is
// installed on the machine running the tests.
class TServiceWebDistanceEssai : public TGestionServeurAdministreServiceWebTS {
 public:
  using TGestionServeurAdministreServiceWebTS::TGestionServeurAdministreServiceWebTS;

 protected:
  uint32_t EtatServiceWindows() override { return 0; }
};

// Each test starts its own server and hands it to Montrer, which fills the entity, the service,
// the form and the frame. The test then acts on one side, through the frame or directly through
// the service, and checks the other side.
class FrameAdministrationADistanceTest : public nvtest::TAdministrationEssai {
 protected:
  // The grid and the frame factories must be registered before Montrer, which asks the tabs engine
  // for a frame containing a grid.
  void SetUp() override {
    nvtest::TAdministrationEssai::SetUp();
    InitialiserGrid();
    EnregistrerFramesEntites();
  }
  // Undone in the reverse order of use. The form goes first, as its frame works on the entity. The
  // entity goes next, while the lock, the deferred treatments and the wait object it received from
  // the base fixture still exist. The registrations are withdrawn last.
  void TearDown() override {
    hote.reset();
    entite.reset();
    RetirerFramesEntites();
    FinaliserGrid();
    nvtest::TAdministrationEssai::TearDown();
  }
  // The server's entity, connected, its tab's frame shown from the registered factory.
  void Montrer(nvtest::TServeurEssaiAdministration& AServeur) {
    ASSERT_TRUE(AServeur.Pret()) << AServeur.LigneAnnonce();
    entite.reset(NewObject<TServiceWebDistanceEssai>(
        RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheTubeNomme>(AServeur.Tube())), u"",
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr,
        RefPtr<IAttente>(Attente.get()), nullptr));
    ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); })) << ToUtf8(entite->DerniereErreur());
    ASSERT_TRUE(entite->TryGetService(service));
    ASSERT_NE(entite->GetObjet<TGestionASAdministrationADistance>(), nullptr);
    // Read from the server before the frame exists, so that the frame finds the settings in the
    // entity when it is created.
    entite->GetObjet<TGestionASAdministrationADistance>()->Actualiser();
    // Asked by its tab key rather than constructed directly, so each test also goes through the
    // registration made in SetUp.
    RefPtr<IInstanciateurFrameAS> instanciateur = InstanciateurFrameASPour(entite.get(), u"ADMINISTRATIONDISTANCE");
    ASSERT_TRUE(instanciateur);
    hote = std::make_unique<TForm>(nullptr);
    hote->SetBounds(0, 0, 640, 440);
    frame = dynamic_cast<TFrameAdministrationADistance*>(instanciateur->CreerFrame(hote.get()));
    ASSERT_NE(frame, nullptr);
    frame->SetParent(hote.get());
    frame->SetAlign(alClient);
    hote->Show();
    Pomper();
  }
  // Asks the server again at each call, passing by neither the frame nor the entity's copy. A
  // value found here has therefore really been sent. The address ranges and the message are read
  // but dropped; tests that need the ranges call the service themselves.
  TypeParametresAdministrationDistance SurLeServeur() {
    TypeParametresAdministrationDistance p;
    TypePlagesIp plages;
    String message;
    service->GetParametresAdministration(p, plages, message);
    return p;
  }
  // What the entity's refresh does, then the frame's.
  void ActualiserDepuisLeServeur() {
    // The order matters: the entity reads the server first, then the frame displays what the
    // entity holds. Tests call this after changing the server through `service`, a change the
    // frame has not made itself.
    entite->GetObjet<TGestionASAdministrationADistance>()->Actualiser();
    frame->Actualiser();
    Pomper();
  }
  // Clicks 6 pixels from the left edge, halfway down, then pumps the messages so that the handlers
  // have run before the next expectation.
  void Clic(TControl* AControle) {
    essai_forms::Cliquer(AControle, 6, AControle->Height() / 2);
    Pomper();
  }

  essai_console::MessagesConsole messages;
  nvtest::TEntitePossedee<TServiceWebDistanceEssai> entite;
  // The entity's own access to the remote-administration settings, used by the tests to prepare
  // the server and to read it back.
  RefPtr<IServiceASAdministrationDistance> service;
  std::unique_ptr<TForm> hote;
  // Not owned here: the frame is created with `hote` as its owner, and the pointer must not be
  // used once the form is reset.
  TFrameAdministrationADistance* frame = nullptr;
};

}  // namespace

// Relies on the state a new test server starts in: administration forbidden, port 21290 and one
// address block.
TEST_F(FrameAdministrationADistanceTest, InterditeLesReglagesSontGrisesEtLeDisent) {
  nvtest::TServeurEssaiAdministration serveur;
  Montrer(serveur);
  EXPECT_EQ(frame->chkAutoriser->Caption(), u"Autoriser l'administration à distance");
  EXPECT_FALSE(frame->chkAutoriser->Checked());
  EXPECT_EQ(frame->NVPanelEditPort->Caption(), u"21290");
  EXPECT_EQ(frame->LabelErreurActivation->Caption(), u"Administration à distance inactive");
  EXPECT_FALSE(frame->NVPanelEditPort->Enabled());
  EXPECT_FALSE(frame->NVSkinListe1->EnabledListe());
  EXPECT_FALSE(frame->btnDefaut->Enabled());
  EXPECT_TRUE(frame->NVPanelEditPort->ShowHint());
  EXPECT_EQ(frame->NVPanelEditPort->Hint(),
            u"Pour modifier cette valeur, veuillez cocher l'option \"Configurer l'administration\"");
  EXPECT_FALSE(frame->LabelAucuneAdresseDefinie->Visible());
  EXPECT_EQ(frame->lblPort->Caption(), u"Port d'administration TCP");
  EXPECT_EQ(frame->lblPolitique->Caption(), u"Paramètres de sécurité");
  EXPECT_EQ(frame->btnDefaut->Caption(), u"Valeurs par défaut");
  // The one block of the server: 127.0.0.1.
  EXPECT_EQ(frame->EditionBlocsIp().NombreBlocsIp, 1);
  // The fixed rows already include the creation row, so the row count is the fixed rows plus one
  // row per block.
  EXPECT_EQ(frame->NVSkinListe1->RowCount(), frame->NVSkinListe1->FixedRows() + 1);
}

TEST_F(FrameAdministrationADistanceTest, InterditeLaLigneDAjoutEtLesBlocsSontDessinesInactifs) {
  // Painted for real: the darkest ink of the creation row "Ajouter un bloc d'adresses IP" and of the
  // server's block row. Forbidden, the grid takes no click and both are in the secondary grey; the
  // box ticked (a click), both are in black.
  nvtest::TServeurEssaiAdministration serveur;
  Montrer(serveur);
  TNorvaneListe* g = frame->NVSkinListe1->Liste();
  // Gives the smallest red + green + blue sum in part of the row's first cell, from 24 to at most
  // 219 pixels from its left edge. It starts from 765, pure white, so a lower result means darker
  // ink: black text comes near 0.
  auto encre = [&](int32_t ALigne) {
    Pomper();
    const QImage image = forms::qt::Capture(g);
    const TRect r = g->CellRect(0, ALigne, false);
    int sombre = 3 * 255;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left + 24; x < std::min(r.Right, r.Left + 220); ++x) {
        const QColor c(image.pixel(x, y));
        sombre = std::min(sombre, c.red() + c.green() + c.blue());
      }
    return sombre;
  };
  const TColor secondaire = CouleurTexte(false);
  // Summed in the same way as the pixels, so that the two numbers compare directly.
  const int gris = GetRValue(secondaire) + GetGValue(secondaire) + GetBValue(secondaire);
  ASSERT_FALSE(frame->chkAutoriser->Checked());
  ASSERT_EQ(frame->EditionBlocsIp().NombreBlocsIp, 1);
  // The creation row is the last fixed row and the blocks start just below it.
  const int32_t creation = g->FixedRows() - 1, bloc = g->FixedRows();
  // Smoothed edges of the letters mix the ink with a lighter background, so grey text never goes
  // below the grey itself. One darker pixel would show that the row is drawn as active.
  EXPECT_GE(encre(creation), gris);
  EXPECT_GE(encre(bloc), gris);
  Clic(frame->chkAutoriser);
  ASSERT_TRUE(frame->chkAutoriser->Checked());
  // 100 out of 765 leaves a margin for smoothing while still demanding nearly black ink.
  EXPECT_LT(encre(creation), 100);
  EXPECT_LT(encre(bloc), 100);
}

TEST_F(FrameAdministrationADistanceTest, LaCaseEnvoieActiverAvecLaMemeAdresseEtLeMemePort) {
  nvtest::TServeurEssaiAdministration serveur;
  Montrer(serveur);
  // An address and a port that differ from the server's starting values. If the click sent
  // defaults instead of what the server holds, the comparisons below would show it.
  service->SetParametresAdministration(false, u"192.168.1.4", 21295);
  ActualiserDepuisLeServeur();
  Clic(frame->chkAutoriser);
  TypeParametresAdministrationDistance p = SurLeServeur();
  EXPECT_TRUE(p.Activer);
  EXPECT_EQ(p.AdresseEcoute, u"192.168.1.4");
  EXPECT_EQ(p.PortTCP, 21295);
  EXPECT_TRUE(frame->chkAutoriser->Checked());
  EXPECT_TRUE(frame->NVPanelEditPort->Enabled());
  EXPECT_TRUE(frame->NVSkinListe1->EnabledListe());
  EXPECT_TRUE(frame->btnDefaut->Enabled());
  EXPECT_FALSE(frame->NVPanelEditPort->ShowHint());
  EXPECT_EQ(frame->LabelErreurActivation->Caption(), u"Administration à distance active");
  // Unticked: Activer false, address and port unchanged.
  Clic(frame->chkAutoriser);
  // Read again, since `p` still holds the answer from before the second click.
  p = SurLeServeur();
  EXPECT_FALSE(p.Activer);
  EXPECT_EQ(p.AdresseEcoute, u"192.168.1.4");
  EXPECT_EQ(p.PortTCP, 21295);
  EXPECT_FALSE(frame->chkAutoriser->Checked());
  EXPECT_FALSE(frame->NVPanelEditPort->Enabled());
  EXPECT_TRUE(messages.Textes().empty());
}

TEST_F(FrameAdministrationADistanceTest, AutoriseeSansBlocLAvertissementRougeParait) {
  nvtest::TServeurEssaiAdministration serveur;
  Montrer(serveur);
  // An empty set replaces the server's starting block, 127.0.0.1. The warning needs both
  // conditions, no block and administration allowed, and the end of the test removes the second
  // one.
  service->AffecterPlagesIpAutorisees(TypePlagesIp{});
  service->SetParametresAdministration(true, u"0.0.0.0", 21290);
  ActualiserDepuisLeServeur();
  EXPECT_TRUE(frame->LabelAucuneAdresseDefinie->Visible());
  EXPECT_EQ(frame->LabelAucuneAdresseDefinie->Caption(),
            u"Vous n'avez défini aucun bloc d'adresses IP : personne n'est autorisé à se connecter au serveur à "
            u"distance");
  // No row is left below the fixed ones, the creation row being one of them.
  EXPECT_EQ(frame->NVSkinListe1->RowCount(), frame->NVSkinListe1->FixedRows());
  // Forbidden: the warning goes.
  service->SetParametresAdministration(false, u"0.0.0.0", 21290);
  ActualiserDepuisLeServeur();
  EXPECT_FALSE(frame->LabelAucuneAdresseDefinie->Visible());
}

TEST_F(FrameAdministrationADistanceTest, LePortSeSaisitEtZeroLaisseLeChampVide) {
  nvtest::TServeurEssaiAdministration serveur;
  Montrer(serveur);
  // Port 0 stands for no port: the field shows an empty text, not "0".
  service->SetParametresAdministration(true, u"0.0.0.0", 0);
  ActualiserDepuisLeServeur();
  EXPECT_EQ(frame->NVPanelEditPort->Caption(), u"");
  // A port typed in the field goes to the server; the editor opens inside
  // the field, as the field shows its text.
  {
    essai_editeurs::ActeurEditeur acteur;
    // The typing is prepared before the click, because the editor opens and is served during the
    // click itself. Fini() then confirms that the step has been played.
    acteur.Puis([this] {
      essai_editeurs::EditeurDansLeChamp(frame->NVPanelEditPort);
      // Ctrl+A selects the current text, so that what is typed replaces it instead of being added
      // to it.
      essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
      essai_forms::Taper(u"21300");
      essai_forms::Touche(Qt::Key_Return);
    });
    Clic(frame->NVPanelEditPort);
    EXPECT_TRUE(acteur.Fini());
  }
  TypeParametresAdministrationDistance p = SurLeServeur();
  EXPECT_TRUE(p.Activer);
  EXPECT_EQ(p.PortTCP, 21300);
  EXPECT_EQ(frame->NVPanelEditPort->Caption(), u"21300");
  // A name that is no service leaves the server alone.
  {
    essai_editeurs::ActeurEditeur acteur;
    // Same path with a text that gives no port. The server must still hold 21300 from the first
    // entry.
    acteur.Puis([] {
      essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
      essai_forms::Taper(u"pasunservice");
      essai_forms::Touche(Qt::Key_Return);
    });
    Clic(frame->NVPanelEditPort);
  }
  EXPECT_EQ(SurLeServeur().PortTCP, 21300);
  // The defaults come back from the server.
  Clic(frame->btnDefaut);
  p = SurLeServeur();
  // Administration was allowed with port 21300 before the click, so both values have really
  // changed: the defaults also forbid the administration.
  EXPECT_FALSE(p.Activer);
  EXPECT_EQ(p.PortTCP, 21290);
  EXPECT_EQ(frame->NVPanelEditPort->Caption(), u"21290");
  EXPECT_FALSE(frame->chkAutoriser->Checked());
}

TEST_F(FrameAdministrationADistanceTest, UnBlocSupprimeEstEnvoyeAuServeur) {
  nvtest::TServeurEssaiAdministration serveur;
  Montrer(serveur);
  TypePlagesIp plages;
  plages.PlagesIpv4 = {{{10, 0, 0, 0}, {10, 0, 0, 255}}, {{192, 168, 1, 7}, {192, 168, 1, 7}}};
  service->AffecterPlagesIpAutorisees(plages);
  service->SetParametresAdministration(true, u"0.0.0.0", 21290);
  ActualiserDepuisLeServeur();
  ASSERT_EQ(frame->EditionBlocsIp().NombreBlocsIp, 2);
  // The first row below the fixed ones answers for block 0, while row 0, a fixed row, gives an
  // empty text.
  EXPECT_EQ(frame->NVSkinListe1SurAccederInfoFantome(nullptr, 0, frame->NVSkinListe1->FixedRows()),
            frame->EditionBlocsIp().NomsBlocsIp[0]);
  EXPECT_EQ(frame->NVSkinListe1SurAccederInfoFantome(nullptr, 0, 0), u"");
  int32_t large = 0;
  // Row 2 is the second block. Its two ends are equal, so the hint speaks of one address and not
  // of a range.
  EXPECT_EQ(frame->NVSkinListe1SurAccederHint(nullptr, 0, 2, u"BlocIp", large), u"Uniquement l'adresse IP 192.168.1.7");
  EXPECT_TRUE(frame->NVSkinListe1SurForcerHint(nullptr, 1, u"BlocIp"));
  // The first block chosen and deleted.
  frame->NVSkinListe1->Liste()->SelectionnerLigne(1);
  // The handler is called directly, without the grid's keyboard or menu. Only the second block
  // must remain, both on the server and in the frame.
  frame->ListesSurSuppression(nullptr);
  TypeParametresAdministrationDistance p;
  TypePlagesIp restantes;
  String message;
  service->GetParametresAdministration(p, restantes, message);
  EXPECT_EQ(restantes.PlagesIpv4, (std::vector<TypePlageIpv4>{{{192, 168, 1, 7}, {192, 168, 1, 7}}}));
  EXPECT_EQ(frame->EditionBlocsIp().NombreBlocsIp, 1);
  EXPECT_EQ(frame->NVSkinListe1->RowCount(), frame->NVSkinListe1->FixedRows() + 1);
}

TEST_F(FrameAdministrationADistanceTest, UnServeurPartiLeRefusEstMontreAvecSonTitre) {
  nvtest::TServeurEssaiAdministration serveur;
  Montrer(serveur);
  serveur.Arreter();
  // The entity learns of the closed pipe a little later. Without this wait the click could happen
  // while it still believes itself connected.
  ASSERT_TRUE(Attendre([&] { return !entite->EstConnecte(); }));
  // The console's messages noted with their titles for this test.
  RefPtr<TMessagesTitresEssai> notes = New<TMessagesTitresEssai>();
  // Replaces the fixture's own message stack, which notes texts but not titles. The registered one
  // is removed before this one is added under the same identifier.
  RefPtr<TPileGestionMessageSimple> pile = New<TPileGestionMessageSimple>(notes.get());
  TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
  TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                      static_cast<IPileGestionMessageSimple*>(pile.get()));
  Clic(frame->chkAutoriser);
  // An ASSERT, because the next line reads the first note: one failed click must give exactly one
  // message.
  ASSERT_EQ(notes->Notes.size(), 1u);
  EXPECT_FALSE(notes->Notes[0].Texte.empty());
  EXPECT_EQ(notes->Titres, std::vector<String>{u"Impossible d'activer l'administration à distance"});
  // The box shows what the server had: still forbidden.
  EXPECT_FALSE(frame->chkAutoriser->Checked());
  // `pile` is local to this test, so the fixture's stack is registered again before it disappears,
  // as TearDown is still to come.
  TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
  TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                      static_cast<IPileGestionMessageSimple*>(messages.pile.get()));
}

TEST_F(FrameAdministrationADistanceTest, LaLigneDeCreationAjouteUnBlocEnvoyeAuServeur) {
  nvtest::TServeurEssaiAdministration serveur;
  Montrer(serveur);
  // Allowed first, since the grid is disabled while the administration is forbidden.
  service->SetParametresAdministration(true, u"0.0.0.0", 21290);
  ActualiserDepuisLeServeur();
  ASSERT_EQ(frame->EditionBlocsIp().NombreBlocsIp, 1);
  // The creation row's edit opens the range dialog; a single address is validated.
  essai_saisies::ActeurModal acteur;
  // Prepared before EditerLigne, which does not return until the dialog has closed: these steps
  // are played while it is open.
  acteur.Pendant([&](TCustomForm* fiche) {
    auto* d = dynamic_cast<TFicheAjoutePlageIP*>(fiche);
    ASSERT_NE(d, nullptr);
    essai_editeurs::ActeurEditeur saisie;
    saisie.Puis([&] {
      essai_forms::Taper(u"192.168.1.7");
      essai_forms::Touche(Qt::Key_Return);
    });
    essai_forms::Cliquer(d->NVPanelEditIPDebut, 5, 5);
    essai_forms::Pomper();
    essai_forms::Cliquer(d->btnOk, 10, 10);
  });
  // The column's edit of the creation row (the row above the blocks).
  frame->EditerLigne(frame->NVSkinListe1->FixedRows() - 1);
  Pomper();
  TypeParametresAdministrationDistance p;
  TypePlagesIp plages;
  String message;
  service->GetParametresAdministration(p, plages, message);
  EXPECT_EQ(plages.PlagesIpv4, (std::vector<TypePlageIpv4>{{{127, 0, 0, 1}, {127, 0, 0, 1}},
                                                           {{192, 168, 1, 7}, {192, 168, 1, 7}}}));
  EXPECT_EQ(frame->EditionBlocsIp().NombreBlocsIp, 2);
  EXPECT_EQ(frame->NVSkinListe1->RowCount(), frame->NVSkinListe1->FixedRows() + 2);
}
