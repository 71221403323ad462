// The dialog base: its buttons (captions, order from the right, tab order),
// the answers of a click, of Escape and of a close by other means, the
// layout around the embedded control, and the main loop's services running
// while a dialog waits; driven by synthetic keys and clicks from inside the
// modal loop.
#include <gtest/gtest.h>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/panels/NVSkinPanel.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/WinApi.h"
#include "tests/controls/dialogs/DialoguesEssai.h"

using namespace forms;
using essai_dialogues::ServicesBoucle;
using essai_forms::Pomper;

namespace {

// A caller's control: a panel of the given size.
TPanel* PanneauContenu(int largeur, int hauteur) {
  // The panel has no owner, so the caller must free it. The tests hold it in a unique_ptr declared
  // before the dialog's, and locals die in reverse order, so the dialog goes first and lets go of
  // the panel while it is still alive.
  auto* p = new TPanel(nullptr);
  p->SetBounds(0, 0, largeur, hauteur);
  return p;
}

// The dialog is created without an owner and belongs to the caller, who wraps it in a unique_ptr.
// The control is lent to it: its size at this moment drives the first layout.
TNVBoiteDeDialogueGenerale* Generale(TNVBDBoutons boutons, TControl* controle, StringView titre = u"Essai") {
  return TNVCustomBoiteDeDialogue::CreateDialogue<TNVBoiteDeDialogueGenerale>(nullptr, boutons, String(titre),
                                                                             controle);
}

}  // namespace

TEST(NVBoiteDeDialogue, ValiderALaDroiteDAnnulerEtEchapRepondAnnuler) {
  ServicesBoucle services;
  std::unique_ptr<TPanel> contenu(PanneauContenu(300, 120));
  std::unique_ptr<TNVBoiteDeDialogueGenerale> d(Generale(BoutonBD(NVBOK) | BoutonBD(NVBCancel), contenu.get()));
  TNVButton* valider = d->BoutonCree(NVBOK);
  TNVButton* annuler = d->BoutonCree(NVBCancel);
  ASSERT_NE(valider, nullptr);
  ASSERT_NE(annuler, nullptr);
  EXPECT_EQ(valider->Caption(), u"&Valider");
  EXPECT_EQ(annuler->Caption(), u"&Annuler");
  EXPECT_GT(valider->Left(), annuler->Left());
  // The rightmost button ends 6 pixels before the row's right edge, and the next one ends 6 pixels
  // before the left side of its neighbour.
  EXPECT_EQ(valider->Left() + valider->Width(), d->RangeeBoutons()->ClientWidth() - 6);
  EXPECT_EQ(annuler->Left() + annuler->Width(), valider->Left() - 6);
  // Placement starts from the right but the Tab key goes from left to right, so the button further
  // left has the smaller tab order.
  EXPECT_LT(annuler->TabOrder(), valider->TabOrder());
  bool vu = false;
  // ShowModal blocks, so the action has to be queued before it. The closure runs once the modal
  // loop turns, which is why it can capture locals of this test by reference.
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* affiche) {
    vu = affiche == d.get();
    essai_forms::Touche(Qt::Key_Escape);
  });
  EXPECT_EQ(d->ShowModal(), mrCancel);
  EXPECT_TRUE(vu) << "le traitement différé posté avant ShowModal tourne pendant le dialogue";
  EXPECT_EQ(d->BoutonChoisi(), NVBCancel);
  EXPECT_FALSE(d->Visible());
  // Destroying the dialog first proves that it detaches the caller's control. Had it freed the
  // panel, the next line would read freed memory and the unique_ptr would delete it a second time.
  d.reset();
  EXPECT_EQ(contenu->Parent(), nullptr) << "le contrôle de l'appelant n'est pas libéré avec le dialogue";
}

TEST(NVBoiteDeDialogue, EchapSelonLesBoutons) {
  struct Cas {
    TNVBDBoutons boutons;
    TNVBDBouton choisi;
    int reponse;
  };
  // Escape picks the most cautious answer on offer: Cancel wins over NVBNoToAll, which wins over
  // NVBNo. With none of these the answer is NVBFermer and mrOk, even in the second row, where the
  // dialog has an OK button and no NVBFermer button at all.
  const Cas cas[] = {
      {BoutonBD(NVBFermer), NVBFermer, mrOk},
      {BoutonBD(NVBOK), NVBFermer, mrOk},
      {BoutonBD(NVBYes) | BoutonBD(NVBNo), NVBNo, mrNo},
      {BoutonBD(NVBYes) | BoutonBD(NVBNo) | BoutonBD(NVBNoToAll), NVBNoToAll, kMrNonPourTous},
      {BoutonBD(NVBNo) | BoutonBD(NVBNoToAll) | BoutonBD(NVBCancel), NVBCancel, mrCancel},
  };
  ServicesBoucle services;
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.boutons);
    std::unique_ptr<TPanel> contenu(PanneauContenu(200, 60));
    std::unique_ptr<TNVBoiteDeDialogueGenerale> d(Generale(c.boutons, contenu.get()));
    services.EchapperAuDialogue();
    EXPECT_EQ(d->ShowModal(), c.reponse);
    EXPECT_EQ(d->BoutonChoisi(), c.choisi);
  }
}

TEST(NVBoiteDeDialogue, UnClicSurUnBoutonRepondSonResultat) {
  struct Cas {
    TNVBDBouton bouton;
    const char16_t* caption;
    int reponse;
  };
  // NVBCreer and NVBInterrompre close the dialog although their result is mrNone, so the modal
  // result alone cannot tell them from a dialog closed without an answer. BoutonChoisi makes the
  // difference.
  const Cas cas[] = {
      {NVBYes, u"&Oui", mrYes},
      {NVBYesToAll, u"Oui pour tous", kMrOuiPourTous},
      {NVBNo, u"&Non", mrNo},
      {NVBNoToAll, u"Non pour tous", kMrNonPourTous},
      {NVBCancel, u"&Annuler", mrCancel},
      {NVBOK, u"&Valider", mrOk},
      {NVBRetry, u"&Réessayer", mrRetry},
      {NVBVoirDonnees, u"Voir les données concernées", mrOk},
      {NVBExtraireDonnees, u"Extraire les données concernées", mrOk},
      {NVBFermer, u"&Fermer", mrOk},
      {NVBCreer, u"&Créer", mrNone},
      {NVBInterrompre, u"&Interrompre", mrNone},
      {NVBExporter, u"&Exporter", mrOk},
      {NVBRappErr, u"&Envoyer le rapport", mrOk},
      {NVBSuppression, u"&Confirmer la suppression", mrYes},
  };
  ServicesBoucle services;
  for (const Cas& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.bouton));
    std::unique_ptr<TPanel> contenu(PanneauContenu(200, 60));
    // Cancel goes along with the tested button so that a wrong choice could show. In the NVBCancel
    // row the two masks are the same bit and the dialog has one button.
    std::unique_ptr<TNVBoiteDeDialogueGenerale> d(Generale(BoutonBD(c.bouton) | BoutonBD(NVBCancel), contenu.get()));
    ASSERT_NE(d->BoutonCree(c.bouton), nullptr);
    EXPECT_EQ(d->BoutonCree(c.bouton)->Caption(), c.caption);
    // The counter is declared inside the loop and starts again at zero for each row. The handler
    // must run once per click, in addition to the button's own answer and not in place of it.
    int appels = 0;
    struct Compteur {
      int& n;
      void Clic(TObject*) { ++n; }
    } compteur{appels};
    d->SetGestionnaireBouton(c.bouton, TNotifyEvent(&compteur, &Compteur::Clic));
    services.CliquerAuDialogue(c.bouton);
    EXPECT_EQ(d->ShowModal(), c.reponse);
    EXPECT_EQ(d->BoutonChoisi(), c.bouton);
    EXPECT_EQ(appels, 1);
  }
}

TEST(NVBoiteDeDialogue, FermerAutrementRepondRienEtInfoLaisseOuvert) {
  ServicesBoucle services;
  std::unique_ptr<TPanel> contenu(PanneauContenu(200, 60));
  // NVBAucun is passed on purpose: the dialog drops it from the set, so Boutons() gives back the
  // two real buttons.
  std::unique_ptr<TNVBoiteDeDialogueGenerale> d(
      Generale(BoutonBD(NVBInfo) | BoutonBD(NVBOK) | BoutonBD(NVBAucun), contenu.get()));
  EXPECT_EQ(d->Boutons(), BoutonBD(NVBInfo) | BoutonBD(NVBOK)) << "NVBAucun ne compte pas";
  d->SetCaptionBouton(NVBInfo, u"Détails");
  int infos = 0;
  struct Compteur {
    int& n;
    void Clic(TObject*) { ++n; }
  } compteur{infos};
  d->SetGestionnaireBouton(NVBInfo, TNotifyEvent(&compteur, &Compteur::Clic));
  d->SetGestionnaireBouton(NVBAucun, TNotifyEvent(&compteur, &Compteur::Clic));  // ignored
  bool ouvertApresInfo = false;
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* affiche) {
    essai_forms::Cliquer(affiche->BoutonCree(NVBInfo), 5, 5);
    // Read before the close is requested, while the dialog should still be waiting: NVBInfo runs
    // its handler and leaves the modal result at mrNone. The close is posted, not sent, so it is
    // handled after this closure has returned.
    ouvertApresInfo = affiche->Visible() && affiche->ModalResult() == mrNone;
    // The window closed by the system: no button chose.
    PostMessage(affiche->Handle(), WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(d->ShowModal(), mrNone);
  // Both handlers share this counter, so a total of 1 also shows that the one given for NVBAucun
  // did not run.
  EXPECT_EQ(infos, 1);
  EXPECT_TRUE(ouvertApresInfo);
  // NVBAucun is how a caller recognises a dialog closed without a button.
  EXPECT_EQ(d->BoutonChoisi(), NVBAucun);
}

TEST(NVBoiteDeDialogue, DispositionAutourDuControle) {
  std::unique_ptr<TPanel> contenu(PanneauContenu(320, 140));
  std::unique_ptr<TNVBoiteDeDialogueGenerale> d(Generale(BoutonBD(NVBOK), contenu.get()));
  // Left 5, top 10, right 5, bottom 5: the margins add 10 pixels to the width and 15 to the
  // height, the two constants used in the sums below.
  const TRect m = d->MargesControle();
  EXPECT_EQ(m, (TRect{5, 10, 5, 5}));
  // The row's top margin counts as part of the space it takes, so 36 is what a visible row adds to
  // the client height.
  const int rangee = d->RangeeBoutons()->Height() + d->RangeeBoutons()->Margins().Top();
  EXPECT_EQ(rangee, 36);
  EXPECT_EQ(contenu->Parent(), d.get());
  const int b = d->BorderWidth();
  // TRect::Bounds takes left, top, width and height. The border is added to the top position but
  // not to the left one.
  EXPECT_EQ(contenu->BoundsRect(), TRect::Bounds(5, b + 10, 320, 140));
  EXPECT_EQ(d->ClientWidth(), 2 * b + 320 + 10);
  // Without the borders this makes 140 + 15 + 36 = 191 pixels.
  EXPECT_EQ(d->ClientHeight(), 2 * b + 140 + 15 + rangee);
  // The minimum size.
  d->AjusterDisposition(true);
  // The minimum raises the width from 320 to 450 and leaves the height of 140 as it was.
  EXPECT_EQ(contenu->BoundsRect(), TRect::Bounds(5, b + 10, 450, 140));
  // A given size turns the automatic size off.
  d->SetTailleControle(200, 90);
  EXPECT_FALSE(d->TailleAutomatique());
  EXPECT_EQ(d->TailleContenu(), (TSize{200, 90}));
  EXPECT_EQ(d->ClientHeight(), 2 * b + 90 + 15 + rangee);
}

TEST(NVBoiteDeDialogue, UnControleLimiteA200PixelsEnHauteurMontre200) {
  std::unique_ptr<TPanel> contenu(PanneauContenu(300, 600));
  // The limit has to be in place before the dialog is created, because creation already computes
  // the content size, which is read just below.
  contenu->Constraints().SetMaxHeight(200);
  std::unique_ptr<TNVBoiteDeDialogueGenerale> d(Generale(BoutonBD(NVBFermer), contenu.get()));
  EXPECT_EQ(d->TailleContenu().cy, 200);
  EXPECT_EQ(contenu->Height(), 200);
  d->Show();
  Pomper();
  // Showing the dialog must not stretch the control back towards its first height of 600. The
  // client height is then 200 + 15 + 36 = 251 plus the borders, hence the bound of 300.
  EXPECT_EQ(contenu->Height(), 200);
  EXPECT_LT(d->ClientHeight(), 300);
}

TEST(NVBoiteDeDialogue, UnTitreLongElargitLeContenu) {
  std::unique_ptr<TPanel> contenu(PanneauContenu(100, 50));
  const String titre(80, u'M');
  std::unique_ptr<TNVBoiteDeDialogueGenerale> d(Generale(BoutonBD(NVBFermer), contenu.get(), titre));
  // TextWidth measures with the canvas font, so the canvas must first take the dialog's font for
  // the widths to be comparable.
  d->Canvas().Font() = d->Font();
  // The title's width plus 160 pixels replaces the panel's own 100, so the content grows with the
  // caption.
  EXPECT_EQ(contenu->Width(), d->Canvas().TextWidth(titre) + 160);
}

TEST(NVBoiteDeDialogue, SansBoutonLaRangeeDisparait) {
  std::unique_ptr<TPanel> contenu(PanneauContenu(200, 120));
  std::unique_ptr<TNVBoiteDeDialogueGenerale> d(Generale(0, contenu.get()));
  EXPECT_FALSE(d->RangeeBoutons()->Visible());
  // A hidden row must not keep imposing the width its buttons would need.
  EXPECT_EQ(d->Constraints().MinWidth(), 0);
  const int b = d->BorderWidth();
  EXPECT_EQ(d->ClientHeight(), 2 * b + 120 + 15);
  d->FocaliserBouton(NVBOK);  // a hidden row: nothing
  // Buttons given later bring the row back with its minimum width.
  d->SetBoutons(BoutonBD(NVBYes) | BoutonBD(NVBNo));
  EXPECT_TRUE(d->RangeeBoutons()->Visible());
  EXPECT_GT(d->Constraints().MinWidth(), d->BoutonCree(NVBYes)->Width() + d->BoutonCree(NVBNo)->Width());
  // The same sum as before with the 36 pixels of the row added: changing the buttons redoes the
  // layout without a call from outside.
  EXPECT_EQ(d->ClientHeight(), 2 * b + 120 + 15 + 36);
  // The focus checks that follow need a shown window, so the dialog is displayed and its messages
  // processed first.
  d->Show();
  Pomper();
  d->FocaliserBouton(NVBNo);
  EXPECT_EQ(d->ActiveControl(), d->BoutonCree(NVBNo));
  // An absent button: the row takes the focus.
  d->FocaliserBouton(NVBOK);
  EXPECT_EQ(d->ActiveControl(), d->RangeeBoutons());
}

TEST(NVBoiteDeDialogue, DialogueParent) {
  auto* cadre = new TPanel(nullptr);
  cadre->SetBounds(0, 0, 200, 80);
  auto* interieur = new TPanel(cadre);
  interieur->SetParent(cadre);
  // The unique_ptr takes the outer panel, which owns the inner one and frees it too. It is
  // declared before the dialog so that it outlives it.
  std::unique_ptr<TPanel> contenu(cadre);
  EXPECT_EQ(TNVCustomBoiteDeDialogue::DialogueParent(interieur), nullptr);
  EXPECT_EQ(TNVCustomBoiteDeDialogue::DialogueParent(nullptr), nullptr);
  std::unique_ptr<TNVBoiteDeDialogueGenerale> d(Generale(BoutonBD(NVBOK), cadre));
  // The search climbs from the inner panel to the outer one and then to the dialog, so a nested
  // control finds its dialog as well as a direct child does.
  EXPECT_EQ(TNVCustomBoiteDeDialogue::DialogueParent(interieur), d.get());
}

TEST(NVBoiteDeDialogue, LesResultatsDesBoutons) {
  EXPECT_EQ(BoutonVersModalResult(NVBAucun), mrNone);
  EXPECT_EQ(BoutonVersModalResult(NVBInfo), mrNone);
  // NVBInfo has no caption of its own, so a dialog that uses it has to call SetCaptionBouton.
  EXPECT_EQ(CaptionBoutonBD(NVBInfo), u"");
  // Each button is one bit, which lets sets be built with |. These two values pin the numbering:
  // 1024 is bit 10 and 2 is bit 1, so renumbering these buttons fails here.
  EXPECT_EQ(BoutonBD(NVBFermer), 1024u);
  EXPECT_EQ(BoutonBD(NVBYes), 2u);
}
