// The password rules editor on a real offscreen window: what it shows of the
// base's rules, the advice, and the changes it sends, driven by synthetic
// clicks and keys.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/edits/NVNumericEdit.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/zones/NVDrawingZone.h"
#include "dialogs/passwords/FrameParametreMotDePasse.h"
#include "dialogs/passwords/LabelLienPolitiqueMdP.h"
#include "drawing/images/NVPNGImage.h"
#include "platform/forms/controls/Image.h"
#include "platform/forms/graphics/PngImage.h"
#include "platform/forms/Forms.h"
#include "tests/dialogs/passwords/MotsDePasseEssai.h"
#include "tests/listparts/RessourcesProgrammeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/OuvreurLienEssai.h"
#include "tests/support/TestSupport.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// Lets the tests write a whole set of options in one expression, both to prepare the rules and to
// compare them: equality is on the complete set, so an option too many fails as surely as a
// missing one.
TypeOptionsGenerationMotDePasse OptionsFrameMDP(std::initializer_list<TypeOptionGenerationMotDePasse> AOptions) {
  TypeOptionsGenerationMotDePasse o;
  for (auto v : AOptions) o.Include(v);
  return o;
}

// Holds what one test needs to show the editor. The context and the application information are
// public so that a test can alter or replace them before calling `Afficher`. The form is declared
// last and so destroyed first: it is given plain pointers to the two others, which must outlive
// it.
struct FicheReglesEssai {
  RefPtr<essai_mdp::TContexteMDPEssai> contexte = New<essai_mdp::TContexteMDPEssai>();
  RefPtr<IInformationApplication> informations = essai_mdp::InformationMDPEssai();
  std::unique_ptr<TFicheParametresSecuriteMotDePasse> fiche;

  // Gives the form its context before showing it, then lets the message loop run so that the
  // caller checks a settled window. The returned frame belongs to `fiche`: it is valid only while
  // this object lives, and a second call would destroy the form it came from.
  TFrameParametreMotDePasse* Afficher() {
    fiche = std::make_unique<TFicheParametresSecuriteMotDePasse>(nullptr);
    fiche->AffecterContexte(contexte.get(), informations.get());
    fiche->Show();
    Pomper();
    return fiche->Frame();
  }
};

// Clicks 6 pixels from the left edge at mid-height, then runs the loop, so that the effects of the
// click are in place before the caller checks them.
void CliquerCase(TNVCheckBox* ACase) {
  essai_forms::Cliquer(ACase, 6, ACase->Height() / 2);
  Pomper();
}

}  // namespace

// The advice stays hidden only when the length and the number of options both suffice. Length 10
// with three options hides it, length 10 with two shows it, and length 8 shows it even with five.
TEST(FrameParametreMotDePasse, ConseilSelonTailleEtOptions) {
  struct Cas {
    int32_t taille;
    TypeOptionsGenerationMotDePasse options;
    bool conseil;
  };
  const Cas cas[] = {
      {10, OptionsFrameMDP({OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUnCaractereSpecial}),
       false},
      {10, OptionsFrameMDP({OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre}), true},
      {8,
       OptionsFrameMDP({OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUnCaractereSpecial,
                        OGMDP_AvecMelangeMinusculeMajuscule, OGMDP_AvecControleIdentifiantDifferent}),
       true},
      // The identifier check counts among the three.
      {12, OptionsFrameMDP({OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
                            OGMDP_AvecControleIdentifiantDifferent}),
       false},
  };
  for (const Cas& c : cas) {
    FicheReglesEssai essai;
    // Length and options are set before `Afficher`, so these checks cover what the editor reads
    // when it opens, not how it follows a later change.
    essai.contexte->Parametres->SetTailleMinMotDePasse(c.taille);
    essai.contexte->Parametres->SetOptionsGenerationMotDePasse(c.options);
    TFrameParametreMotDePasse* frame = essai.Afficher();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->ConseilVisible(), c.conseil) << c.taille;
    // The chosen line is compared by its text, not its index: a minimum of 12 must select the
    // entry reading "12", wherever it stands in the list.
    EXPECT_EQ(frame->ComboTaille()->Items()[frame->ComboTaille()->ItemIndex()], Format(u"%d", {c.taille}));
    EXPECT_EQ(essai.fiche->Caption(), u"Règles de sécurité des mots de passe");
  }
}

// In France the advice goes beside the CNIL's picture at its own size;
// elsewhere beside the icon font's glyph.
TEST(FrameParametreMotDePasse, ImageDuConseilSelonLePays) {
  // Declared first, so it is still there when the forms and the reference picture below are
  // destroyed.
  const essai_listparts::RessourcesProgrammeEssai ressources;
  const std::unique_ptr<TNVPngImage> cnil = LoadPngFromResource(u"Cnil");
  ASSERT_EQ(cnil->Width(), 32) << "the picture of the resources, not the stand-in of a missing one";
  ASSERT_EQ(cnil->Height(), 32);
  for (TypePaysDistribution pays : {FRANCE, BELGIQUE}) {
    SCOPED_TRACE(static_cast<int>(pays));
    FicheReglesEssai essai;
    // Replaced before `Afficher`, which passes the pointer held at that moment to the form.
    essai.informations = essai_mdp::InformationMDPEssai(pays);
    // A length of 8 is too short whatever the options, so the advice is sure to show and there is
    // a picture to look at in both countries.
    essai.contexte->Parametres->SetTailleMinMotDePasse(8);
    TFrameParametreMotDePasse* frame = essai.Afficher();
    ASSERT_TRUE(frame->ConseilVisible());
    // The frame returns the common base type because the class of the control depends on the
    // country; the casts below check which one was made.
    TControl* image = frame->ImageConseil();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->Visible());
    if (pays == FRANCE) {
      auto* picture = dynamic_cast<TImage*>(image);
      ASSERT_NE(picture, nullptr) << "a glyph where the CNIL's picture goes";
      EXPECT_TRUE(picture->Center());
      EXPECT_TRUE(picture->Transparent());
      EXPECT_EQ(picture->Width(), 32);
      EXPECT_EQ(picture->Height(), 32) << "the panel takes the picture's height";
      auto* png = dynamic_cast<TPngImage*>(picture->Picture().Graphic());
      ASSERT_NE(png, nullptr);
      ASSERT_EQ(png->Width(), 32);
      ASSERT_EQ(png->Height(), 32);
      // Compares the pixels row by row, 32 pixels of 4 bytes, that is 128 bytes each. The sizes of
      // both pictures are asserted beforehand, so no read goes past a row.
      for (int y = 0; y < 32; ++y)
        ASSERT_EQ(std::memcmp(png->ScanLine(y), cnil->ScanLine(y), 32 * 4), 0) << "row " << y;
    } else {
      auto* glyphe = dynamic_cast<TNVArdelFontImage*>(image);
      ASSERT_NE(glyphe, nullptr);
      EXPECT_EQ(glyphe->Glyph().FCodeChar, 0xEA20u);
    }
  }
}

TEST(FrameParametreMotDePasse, TailleHorsListeNeChoisitRien) {
  FicheReglesEssai essai;
  // 9 lies between the first and last entries, 8 and 20, but is not itself in the list: the combo
  // must select nothing (-1) rather than a neighbouring length the base does not hold.
  essai.contexte->Parametres->SetTailleMinMotDePasse(9);
  TFrameParametreMotDePasse* frame = essai.Afficher();
  EXPECT_EQ(frame->ComboTaille()->ItemIndex(), -1);
  // Asserted, not just expected, because the index 6 read below exists only if there are seven
  // entries.
  ASSERT_EQ(frame->ComboTaille()->Items().Count(), 7);
  EXPECT_EQ(frame->ComboTaille()->Items()[0], u"8");
  EXPECT_EQ(frame->ComboTaille()->Items()[6], u"20");
  // No length chosen counts as too short: the advice shows.
  EXPECT_TRUE(frame->ConseilVisible());
}

// Mixed case makes no sense without letters, so the two boxes are tied: unticking the letter
// unticks mixed case, and ticking mixed case ticks the letter again.
TEST(FrameParametreMotDePasse, LettreEtCassesMelangeesVontEnsemble) {
  FicheReglesEssai essai;
  // The defaults: letter, digit and mixed case.
  TFrameParametreMotDePasse* frame = essai.Afficher();
  ASSERT_TRUE(frame->CaseMajMin()->Checked());
  CliquerCase(frame->CaseLettre());
  EXPECT_FALSE(frame->CaseLettre()->Checked());
  EXPECT_FALSE(frame->CaseMajMin()->Checked());
  EXPECT_EQ(essai.contexte->Parametres->GetOptionsGenerationMotDePasse(),
            OptionsFrameMDP({OGMDP_AvecAuMoinsUnChiffre}));
  CliquerCase(frame->CaseMajMin());
  EXPECT_TRUE(frame->CaseLettre()->Checked());
  EXPECT_EQ(essai.contexte->Parametres->GetOptionsGenerationMotDePasse(),
            OptionsFrameMDP({OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
                             OGMDP_AvecMelangeMinusculeMajuscule}));
  // Each click sends one call carrying the whole resulting set: 2 for the digit alone, then 11
  // once letter and mixed case have joined it. The box that follows the clicked one sends no call
  // of its own.
  EXPECT_EQ(essai.contexte->ServiceParametres->Appels, (std::vector<std::string>{"options:2", "options:11"}));
  // Length 10 with letter, digit, special: the advice goes.
  CliquerCase(frame->CaseSpecial());
  EXPECT_FALSE(frame->ConseilVisible());
  CliquerCase(frame->CaseSpecial());
  // With special and mixed case both unticked, at most letter and digit remain, fewer than the
  // three options needed, so the advice comes back at an unchanged length.
  CliquerCase(frame->CaseMajMin());
  EXPECT_TRUE(frame->ConseilVisible());
}

TEST(FrameParametreMotDePasse, TaillePolitiqueEtDureeEnvoyees) {
  FicheReglesEssai essai;
  TFrameParametreMotDePasse* frame = essai.Afficher();
  // With the default policy the duration has no use and cannot be edited; choosing a policy below
  // enables it. The steps must keep this order, since a disabled field cannot take the focus.
  EXPECT_FALSE(frame->SpinDuree()->Enabled());
  frame->ComboTaille()->SetFocus();
  essai_forms::Touche(Qt::Key_Down);
  Pomper();
  EXPECT_EQ(essai.contexte->Parametres->GetTailleMinMotDePasse(), 12);
  frame->ComboPolitique()->SetFocus();
  essai_forms::Touche(Qt::Key_Down);
  Pomper();
  EXPECT_EQ(essai.contexte->Parametres->GetPolitiqueChangementMotDePassePerime(), PCMMP_SignalerSeulement);
  EXPECT_TRUE(frame->SpinDuree()->Enabled());
  frame->SpinDuree()->Edit()->SetFocus();
  Pomper();
  essai_forms::Touche(Qt::Key_Up);
  Pomper();
  // The Up key must act on the value and leave the focus in the inner edit, not move to another
  // control.
  EXPECT_EQ(essai.fiche->ActiveControl(), frame->SpinDuree()->Edit());
  EXPECT_EQ(frame->SpinDuree()->Value(), 331);
  EXPECT_EQ(essai.contexte->Parametres->GetDureeMaximumMotDePasse(), 331);
  frame->ComboPolitique()->SetFocus();
  // The list dropped and the current policy chosen again: nothing is sent.
  essai_forms::Touche(Qt::Key_Down, Qt::AltModifier);
  Pomper();
  essai_forms::Touche(Qt::Key_Return);
  Pomper();
  // The exact list proves two things: each change is sent once, in the order made, and choosing
  // the current policy again adds no second "politique:1".
  EXPECT_EQ(essai.contexte->ServiceParametres->Appels, (std::vector<std::string>{"taille:12", "politique:1", "duree:331"}));
}

// Three separate reasons to forbid changes, each on its own form. Without the right, the frame
// stays enabled while its controls are disabled; without base administration or without the
// service, the whole rules panel is disabled.
TEST(FrameParametreMotDePasse, DroitsEtServiceAbsent) {
  {
    FicheReglesEssai essai;
    essai.contexte->Droit = false;
    TFrameParametreMotDePasse* frame = essai.Afficher();
    EXPECT_TRUE(frame->Enabled());
    EXPECT_FALSE(frame->ComboTaille()->Enabled());
    EXPECT_FALSE(frame->CaseLettre()->Enabled());
    EXPECT_FALSE(frame->SpinDuree()->Enabled());
  }
  {
    FicheReglesEssai essai;
    essai.contexte->AdminBase = false;
    TFrameParametreMotDePasse* frame = essai.Afficher();
    EXPECT_FALSE(frame->PanneauRegles()->Enabled());
    EXPECT_FALSE(frame->CaseLettre()->Enabled());
  }
  {
    FicheReglesEssai essai;
    essai.contexte->AvecService = false;
    TFrameParametreMotDePasse* frame = essai.Afficher();
    EXPECT_FALSE(frame->PanneauRegles()->Enabled());
  }
}

namespace {

// The exceptions the loop would show, while it lives.
struct ExceptionsMontrees {
  // Saves the handler in place before the body replaces it. The event keeps `this`, so the object
  // must stay where it was built for as long as it is installed.
  ExceptionsMontrees() : FAvant(forms::Application()->OnException) {
    forms::Application()->OnException = ::TApplication::TExceptionEvent(this, &ExceptionsMontrees::Montrer);
  }
  // Puts the former handler back. If two of these overlap, they must end in the reverse order of
  // their creation, as local variables do.
  ~ExceptionsMontrees() { forms::Application()->OnException = FAvant; }
  // Copies the text, because the exception is only lent for the duration of the call.
  void Montrer(TObject*, const Exception& e) { Textes.push_back(e.Message()); }
  std::vector<String> Textes;
  ::TApplication::TExceptionEvent FAvant;
};

}  // namespace

// The policy link under the rules, clicked as a person clicks it, whether
// the rules can be changed or not (the rules service absent: the editor is
// disabled, reading the policy needs no service): the desktop's handler gets
// the page's address; without a handler, the opener's words are shown.
TEST(FrameParametreMotDePasse, LeLienDeLaPolitiqueSOuvreAuClic) {
  for (const bool avecService : {true, false}) {
    SCOPED_TRACE(avecService ? "service present" : "service absent");
    FicheReglesEssai essai;
    essai.contexte->AvecService = avecService;
    TFrameParametreMotDePasse* frame = essai.Afficher();
    ASSERT_NE(frame->Lien(), nullptr);
    // The panel follows the service, but the link must answer in both rounds, so it cannot depend
    // on the panel being enabled.
    EXPECT_EQ(frame->PanneauRegles()->Enabled(), avecService);
    // Read from the link itself, so the test checks that this address is the one passed on without
    // repeating it here.
    const String url = frame->Lien()->Modele()->GetUrl();
    {
      essai_support::OuvreurLienEssai ouvreur(false);
      ExceptionsMontrees montrees;
      essai_forms::Cliquer(frame->Lien(), 10, frame->Lien()->Height() / 2);
      Pomper();
      EXPECT_EQ(ouvreur.Recu(), "[" + ToUtf8(url) + "]");
      EXPECT_TRUE(montrees.Textes.empty());
    }
    {
      essai_support::OuvreurLienEssai ouvreur(true);
      ExceptionsMontrees montrees;
      essai_forms::Cliquer(frame->Lien(), 10, frame->Lien()->Height() / 2);
      Pomper();
      // One click must give one message; asserted because the text is read just after.
      ASSERT_EQ(montrees.Textes.size(), 1u);
      EXPECT_TRUE(montrees.Textes[0].starts_with(u"\"" + url + u"\" n'a pas pu être ouvert : aucun programme du "
                                                                u"bureau n'ouvre les liens"))
          << ToUtf8(montrees.Textes[0]);
    }
  }
}

// A person allowed to edit the rules, on a base that offers no service to
// change them: every control is drawn disabled, the reason is written above
// them in the dialog, and a click changes nothing.
TEST(FrameParametreMotDePasse, SansLeServiceToutEstGriseEtLaRaisonDite) {
  FicheReglesEssai essai;
  essai.contexte->AvecService = false;
  TFrameParametreMotDePasse* frame = essai.Afficher();
  // The list type is spelled out because the controls are of different classes and must be
  // converted to their common base.
  for (TControl* c : std::initializer_list<TControl*>{frame->ComboTaille(), frame->CaseChiffre(), frame->CaseLettre(),
                                                      frame->CaseSpecial(), frame->CaseMajMin(), frame->ComboPolitique(),
                                                      frame->SpinDuree()})
    EXPECT_FALSE(c->Enabled()) << ToUtf8(c->Name());
  TNVLabel* raison = frame->RaisonServiceAbsent();
  ASSERT_TRUE(raison->Visible());
  EXPECT_EQ(raison->Caption(), u"Le service des règles de mots de passe de la base n'est pas disponible");
  // Above the rules, wholly inside the dialog.
  const TPoint haut = raison->ClientToScreen(TPoint(0, 0));
  // Both positions are converted to screen coordinates, since controls with different parents
  // cannot be compared by their own `Top`.
  const TPoint bas = frame->ComboTaille()->ClientToScreen(TPoint(0, 0));
  EXPECT_LT(haut.Y + raison->Height(), bas.Y);
  const TPoint fiche = essai.fiche->ClientToScreen(TPoint(0, 0));
  EXPECT_GE(haut.Y, fiche.Y);
  EXPECT_LE(haut.Y + raison->Height(), fiche.Y + essai.fiche->ClientHeight());
  // A label of zero height could pass the position checks above while showing nothing.
  EXPECT_GT(raison->Height(), 0);
  const bool avant = frame->CaseLettre()->Checked();
  CliquerCase(frame->CaseLettre());
  EXPECT_EQ(frame->CaseLettre()->Checked(), avant);
  // The context still holds its recording service even though it does not offer it, so a call
  // slipping through would be seen here.
  EXPECT_TRUE(essai.contexte->ServiceParametres->Appels.empty());
}
