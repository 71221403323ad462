// The N-check-box boxes: the HTML their texts become, the controls added
// at a position, the check boxes read back after the user ticked them, the
// deletion confirmation with its HTML check box, and the countdown that
// closes an unanswered box; each driven from inside the modal loop by
// synthetic key and mouse input, as the simple-message service shows them.
#include <gtest/gtest.h>

#include "application/objects/MessageSimple.h"
#include "controls/InitialisationControls.h"
#include "controls/dialogs/NVMessagesAvecDelai.h"
#include "controls/dialogs/NVSecurisationCompte.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/panels/NVSkinPanel.h"
#include "tests/controls/dialogs/DialoguesEssai.h"
#include "tests/controls/html/EssaiHtmlControles.h"

using namespace forms;
using essai_dialogues::ServicesBoucle;

namespace {

// The skinned handler and the N-check-box boxes, as the program's start-up registers them.
struct ControlesNCheckInitialises {
  // Registration is tied to a local object so that a test left early by a failed ASSERT still
  // undoes it.
  ControlesNCheckInitialises() { InitialiserControls(); }
  ~ControlesNCheckInitialises() { FinaliserControls(); }
};

// Gives null when the dialog embeds some other control, so callers check the result before using
// it.
TFrameNCheckBox* CadreNCheck(TNVCustomBoiteDeDialogue* d) { return dynamic_cast<TFrameNCheckBox*>(d->Controle()); }

// A click at the centre of the viewer's node with that id.
void CliquerNoeudNCheck(TNVHTMLViewer* AViewer, StringView AId) {
  // The flat list covers nested nodes too. The scan does not stop at a match, so the last node
  // with that id is the one kept.
  THtmlContent* noeud = nullptr;
  for (THtmlContent* n : AViewer->Document().FlatChildNodes)
    if (n->FId == AId) noeud = n;
  ASSERT_NE(noeud, nullptr);
  // A node has rectangles once it has been laid out, so this helper is for a viewer already on
  // screen. A failed ASSERT here leaves the helper and not the test that called it.
  ASSERT_FALSE(noeud->FRects.empty());
  // Content that wraps has several rectangles. The centre of the first is a point certain to lie
  // on the node, which the centre of their union would not be.
  const TRect& r = noeud->FRects.front();
  essai_html_controles::SurvolerEtCliquer(AViewer->Zone(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// The event keeps a pointer to this object, so it must live as long as the controls can fire.
struct CompteurClicsNCheck {
  int clics = 0;
  void Clic(TObject*) { ++clics; }
};

}  // namespace

TEST(NVMessagesNCheckBox, LesTextesDevinnentDesBlocsHtmlEchappesSaufDisplayHTML) {
  ServicesBoucle services;
  ControlesNCheckInitialises controles;
  struct Cas {
    const char* nom;
    uint8_t genre;
    const char16_t* titre;
    const char16_t* message;
    uint8_t options;
    const char16_t* html;
  };
  // The first row shows the escaping: < and > become entities and the line break becomes <br />.
  // The second keeps the message's tags because of kOptionMessageHtml, while its title is trimmed.
  // In the third an empty title removes its block and the <br /> after it, and the message loses
  // its outer blanks.
  const Cas cas[] = {
      {"titre et texte", kGenreConfirmation, u"Suppression", u"Supprimer <b>Jean</b> ?\r\nDéfinitivement.", 0,
       u"<div style=\"font-weight: bold;\">Suppression</div><br /><div>Supprimer &lt;b&gt;Jean&lt;/b&gt; "
       u"?<br />Définitivement.</div>"},
      {"html gardé", kGenreInformation, u"  Fin  ", u"<b>Jean</b> est parti", kOptionMessageHtml,
       u"<div style=\"font-weight: bold;\">Fin</div><br /><div><b>Jean</b> est parti</div>"},
      {"sans titre", kGenreConfirmation, u"", u"  Continuer ?  ", 0, u"<div>Continuer ?</div>"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    bool vu = false;
    services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
      TFrameNCheckBox* cadre = CadreNCheck(d);
      ASSERT_NE(cadre, nullptr) << "un message sans contrôle passe par la boîte N-check-box";
      EXPECT_EQ(cadre->HtmlConstruit(), c.html);
      EXPECT_TRUE(cadre->HTMLViewer()->Visible());
      EXPECT_FALSE(cadre->CheckBoxBas()->Visible());
      // The height limit is given for 96 PPI and is scaled to the dialog's resolution before
      // comparing.
      EXPECT_LE(cadre->Height(), ScaleByPPI(kHauteurMaxCadreNCheckBox, d->CurrentPPI()));
      // The checks above count for nothing if the closure did not run, so the flag is verified
      // once the box has closed.
      vu = true;
      essai_forms::Touche(Qt::Key_Escape);
    });
    // The same Escape gives two answers: No for a confirmation, OK for an information box.
    if (c.genre == kGenreConfirmation) {
      EXPECT_EQ(DemanderConfirmation(c.message, c.titre, c.options), mrNo);
    } else {
      EXPECT_EQ(AfficherInformation(c.message, c.titre, c.options), mrOk);
    }
    EXPECT_TRUE(vu);
  }
}

TEST(NVMessagesNCheckBox, TextesVidesEtTexteIdentiqueNeReconstruisentPas) {
  // This box is not shown: its texts take effect as they are set, so no modal loop or queued
  // action is needed.
  std::unique_ptr<TNVConfirmationNCheckBox> boite(
      TNVCustomBoiteDeDialogue::CreateDialogue<TNVConfirmationNCheckBox>(nullptr, BoutonBD(NVBYes) | BoutonBD(NVBNo)));
  TFrameNCheckBox* cadre = boite->Cadre();
  RefPtr<INCheckBoxable> ncheck;
  ASSERT_TRUE(Supports(static_cast<TComponent*>(boite.get()), ncheck)) << "INCheckBoxable par délégation";
  // The interface comes from the embedded N-check-box object and not from the dialog itself, so
  // both ways of reaching it act on the same texts.
  EXPECT_EQ(ncheck.get(), static_cast<INCheckBoxable*>(boite->NCheckBox()));
  // Only a bottom check box: no viewer, just that check box.
  ncheck->SetTexteCheckBoxBas(u"Ne plus demander");
  EXPECT_FALSE(cadre->HTMLViewer()->Visible());
  EXPECT_TRUE(cadre->CheckBoxBas()->Visible());
  EXPECT_EQ(cadre->CheckBoxBas()->Caption(), u"Ne plus demander");
  // The bottom check box is a real control and its caption stays out of the HTML, which is why the
  // viewer has nothing to show.
  EXPECT_EQ(cadre->HtmlConstruit(), u"");
  ncheck->SetTexteMessage(u"Texte");
  // The count is taken after the first text has been built, so that it measures the second call
  // alone.
  const int reconstructions = cadre->NombreReconstructions();
  // Blanks and line ends are trimmed before the comparison, so this text equals the stored one and
  // the HTML is not rebuilt.
  ncheck->SetTexteMessage(u"  Texte \r\n");
  EXPECT_EQ(cadre->NombreReconstructions(), reconstructions) << "le même texte aux blancs près";
  EXPECT_EQ(ncheck->GetTexteMessage(), u"Texte");
  ncheck->SetTexteCheckBoxBas(u"");
  EXPECT_FALSE(cadre->CheckBoxBas()->Visible());
  // The content keeps a minimum width of 450 pixels at 96 PPI, however short the texts are.
  EXPECT_GE(boite->TailleContenu().cx, ScaleByPPI(450, boite->CurrentPPI()));
}

TEST(NVMessagesNCheckBox, AjouterUneCheckBoxSelonLaPositionEtLireLesCochesApresLaFermeture) {
  ServicesBoucle services;
  ControlesNCheckInitialises controles;
  std::unique_ptr<TNVSkinBoiteDeDialogueNCheckBox> boite(
      TNVCustomBoiteDeDialogue::CreateDialogue<TNVSkinBoiteDeDialogueNCheckBox>(
          nullptr, BoutonBD(NVBOK) | BoutonBD(NVBCancel), u"Options de l'export"));
  TNVCustomNCheckBox* ncheck = boite->NCheckBox();
  ncheck->SetTexteQuestion(u"Que faut-il exporter ?");
  CompteurClicsNCheck compteur;
  const TNotifyEvent compter(&compteur, &CompteurClicsNCheck::Clic);
  // The arguments are caption, indent level, name, position, initial state and click handler. Step
  // by step the list becomes utilisateurs; utilisateurs, groupes; then postes goes in front; 99 is
  // beyond the three entries, so Les journaux goes last; and the radio button at position 1 lands
  // just after postes.
  ncheck->AjouterUneCheckBox(u"Les utilisateurs", 0, u"utilisateurs", -1, false, compter);
  ncheck->AjouterUneCheckBox(u"Les groupes", 1, u"groupes", -1, true, nullptr);
  ncheck->AjouterUneCheckBox(u"Les postes", 0, u"postes", 0, false, nullptr);
  ncheck->AjouterUneCheckBox(u"Les journaux", 0, u"", 99, false, nullptr);
  ncheck->AjouterUnRadioButton(u"Tout", 0, u"tout", 1, false, nullptr);
  // This is a reference to the live list, so liste[1] below is the control "tout" itself, and
  // hiding it acts on the box.
  const auto& liste = boite->Cadre()->ControlesNommes();
  std::vector<String> noms;
  for (const auto& e : liste) noms.push_back(e.first);
  EXPECT_EQ(noms, (std::vector<String>{u"postes", u"tout", u"utilisateurs", u"groupes", u"Les journaux"}))
      << "0 en tête, -1 et au-delà du nombre à la fin, sans nom sous sa légende";
  // The radio button counts along with the four check boxes.
  EXPECT_EQ(ncheck->GetNbCheckBox(), 5u);
  liste[1].second->SetVisible(false);
  EXPECT_EQ(ncheck->GetNbCheckBox(), 4u);
  // The index starts at 0 and runs over visible controls: with "tout" hidden, postes is 0,
  // utilisateurs 1, groupes 2 and Les journaux 3. Index 4 is past the end and gives an empty name.
  EXPECT_EQ(ncheck->GetNomIemeCheckBoxVisible(1), u"utilisateurs") << "les contrôles cachés sont sautés";
  EXPECT_EQ(ncheck->GetNomIemeCheckBoxVisible(4), u"");
  // Shown again because the stacking check inside the dialog compares its position with that of
  // "postes".
  liste[1].second->SetVisible(true);
  // An unknown name reads as unchecked and raises no error, so a misspelt name looks just like an
  // unticked box.
  EXPECT_FALSE(ncheck->GetCheckBoxChecked(u"inconnue"));
  EXPECT_TRUE(ncheck->GetCheckBoxChecked(u"groupes"));
  EXPECT_TRUE(ncheck->GetCheckBoxEnabled(u"Les journaux")) << "trouvée par sa légende";

  // The user ticks "utilisateurs" with the mouse, unticks "groupes" with the space bar, then validates.
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
    // The lookup also serves radio buttons and returns a more general type, hence the cast and the
    // null checks.
    auto* utilisateurs = dynamic_cast<TNVCheckBox*>(boite->Cadre()->ControleNomme(u"utilisateurs"));
    auto* groupes = dynamic_cast<TNVCheckBox*>(boite->Cadre()->ControleNomme(u"groupes"));
    ASSERT_NE(utilisateurs, nullptr);
    ASSERT_NE(groupes, nullptr);
    // Stacked in list order, the indented one to the right.
    EXPECT_LT(boite->Cadre()->ControleNomme(u"postes")->Top(), boite->Cadre()->ControleNomme(u"tout")->Top());
    EXPECT_LT(utilisateurs->Top(), groupes->Top());
    EXPECT_GT(groupes->Left(), utilisateurs->Left());
    EXPECT_LE(boite->Cadre()->PanelCheckBox()->Top() + boite->Cadre()->PanelCheckBox()->Height(),
              boite->Cadre()->Height());
    essai_forms::Cliquer(utilisateurs, 6, utilisateurs->Height() / 2);
    // A key goes to the focused control, so the focus must move before the space bar is sent. The
    // box started ticked and the key unticks it.
    groupes->SetFocus();
    essai_forms::Touche(Qt::Key_Space);
    // This click comes last because it ends the modal loop.
    essai_forms::Cliquer(d->BoutonCree(NVBOK), 5, 5);
  });
  boite->Afficher(true);
  EXPECT_EQ(boite->BoutonChoisi(), NVBOK);
  // The box is closed but not destroyed, so the states the user left can still be read by name.
  EXPECT_TRUE(ncheck->GetCheckBoxChecked(u"utilisateurs"));
  EXPECT_FALSE(ncheck->GetCheckBoxChecked(u"groupes"));
  // One click for "utilisateurs". The change on "groupes" adds nothing because it was given no
  // handler.
  EXPECT_EQ(compteur.clics, 1);
}

TEST(NVMessagesNCheckBox, ConfirmerSuppressionAvecAppareilsLitLaCaseHtml) {
  ServicesBoucle services;
  ControlesNCheckInitialises controles;
  struct Cas {
    const char* nom;
    bool decocher;
    TNVBDBouton bouton;
    bool reponse;
    bool appareils;
  };
  // The second result is true only for a yes with the box still ticked: unticking it gives yes
  // without the devices, and a no clears it whatever the box shows.
  const Cas cas[] = {
      {"oui coché", false, NVBYes, true, true},
      {"oui décoché", true, NVBYes, true, false},
      // The box is ticked at first: a no must not delete the devices.
      {"non coché", false, NVBNo, false, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    String html;
    services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
      TFrameNCheckBox* cadre = CadreNCheck(d);
      ASSERT_NE(cadre, nullptr);
      // The HTML is copied out because this test holds no dialog of its own: the box is made by
      // the function under test.
      html = cadre->HtmlConstruit();
      EXPECT_EQ(d->Boutons(), BoutonBD(NVBYes) | BoutonBD(NVBNo));
      // The box must be unticked before the answer is clicked, since that click closes the dialog.
      if (c.decocher) CliquerNoeudNCheck(cadre->HTMLViewer(), u"CB_Suppression");
      essai_forms::Cliquer(d->BoutonCree(c.bouton), 5, 5);
    });
    // The variable starts at the opposite of the expected value, so a function that left it
    // untouched would fail in every row, the "no" one included.
    bool appareils = !c.appareils;
    EXPECT_EQ(ConfirmerSuppressionAvecAppareils(u"Supprimer « Jean & fils » ?", appareils), c.reponse);
    EXPECT_EQ(appareils, c.appareils);
    // The & of the question is escaped while the French quotes pass unchanged, and the check box
    // starts with the checked attribute.
    EXPECT_EQ(html,
              u"<div><p>Supprimer « Jean &amp; fils » ?</p><input type=\"checkbox\" value=\"1\" "
              u"id=\"CB_Suppression\" checked/><label>Supprimer également tous les appareils ou navigateurs "
              u"enregistrés <span style=\"font-style: italic; color: #444444;\">(l'utilisateur devra saisir à "
              u"nouveau le nouveau code PIN sur tous ses appareils)</span></label></div>");
  }
  // Strategies 1 to 3 have a glyph. The values just outside that range, 0 and 4, give 0, meaning
  // no glyph.
  EXPECT_EQ(GlypheStrategieSecurisation(1), 0xE98A);
  EXPECT_EQ(GlypheStrategieSecurisation(2), 0xE996);
  EXPECT_EQ(GlypheStrategieSecurisation(3), 0xE997);
  EXPECT_EQ(GlypheStrategieSecurisation(0), 0);
  EXPECT_EQ(GlypheStrategieSecurisation(4), 0);
}

TEST(NVMessagesNCheckBox, UnCompteAReboursDeDixSecondesSansReponseRepondZero) {
  ServicesBoucle services;
  ControlesNCheckInitialises controles;
  bool ouverteAvant = false;
  // -1 is not a delay the test uses, so the check fails if the closure did not get as far as
  // reading it.
  int delai = -1;
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
    EXPECT_NE(dynamic_cast<TNVConfirmationNCheckBoxAvecDelai*>(d), nullptr);
    RefPtr<IDelai> compte;
    ASSERT_TRUE(Supports(static_cast<TComponent*>(d), compte));
    delai = compte->GetDelai();
    // The test moves the time forward itself and does not wait. At 9990 ms the box must still be
    // open; the last 10 ms reach 10000 and close it without any click.
    essai_forms::Avancer(9990);
    ouverteAvant = d->Visible() && d->ModalResult() == mrNone;
    essai_forms::Avancer(10);
  });
  // With both a yes and a no button offered, 0 stands for neither: the delay ran out.
  EXPECT_EQ(AfficherMessageSimpleAvecDelai(u"Redémarrer le service ?", u"", 10000, kGenreConfirmation,
                                           kBoutonOui | kBoutonNon, true, kFileDefaut, 0),
            0);
  EXPECT_EQ(delai, 10000);
  EXPECT_TRUE(ouverteAvant) << "encore ouverte avant les dix secondes";

  // A countdown cancelled before showing: the box waits for its answer.
  std::unique_ptr<TNVInformationNCheckBoxAvecDelai> boite(
      TNVCustomBoiteDeDialogue::CreateDialogue<TNVInformationNCheckBoxAvecDelai>(nullptr, TNVBDBoutons{0}));
  // An empty set of buttons gives this box its default, NVBFermer, so it can still be closed.
  EXPECT_EQ(boite->Boutons(), BoutonBD(NVBFermer));
  ASSERT_NE(boite->Delai(), nullptr);
  boite->Delai()->SetDelai(10000);
  // A delay of 0 cancels the one just set.
  boite->Delai()->SetDelai(0);
  EXPECT_EQ(boite->Delai()->GetDelai(), 0);
  bool encoreOuverte = false;
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
    // Twice the cancelled delay goes by, so a countdown still running would have closed the box.
    essai_forms::Avancer(20000);
    encoreOuverte = d->Visible() && d->ModalResult() == mrNone;
    // Nothing else will end this dialog now, so the test has to click.
    essai_forms::Cliquer(d->BoutonCree(NVBFermer), 5, 5);
  });
  boite->Afficher(true);
  EXPECT_TRUE(encoreOuverte);
  EXPECT_EQ(BoutonVersModalResult(boite->BoutonChoisi()), mrOk);
}
