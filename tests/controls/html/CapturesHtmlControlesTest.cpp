// Screenshots of the HTML check boxes and radio buttons in their states
// (unchecked, checked, grayed, disabled, focused, an accelerator, an HTML
// caption with a link, the glyph on the right) and of the HTML viewer with a
// document (title, bold and coloured text, a list, a link, inputs, and a
// scroll bar), in the light and the dark theme at 96 and 144 PPI, compared with the
// references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include "controls/forms/NVSkinForm.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/html/NVRadioCheck.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

class TFicheCapturesHtml : public TNVSkinForm {
  NV_OBJET(TFicheCapturesHtml, TNVSkinForm);

 public:
  explicit TFicheCapturesHtml(TComponent* owner) : TNVSkinForm(owner) {
    SetCaption(u"Cases et visionneuse");
    SetBounds(100, 100, 560, 300);
    int y = 10;
    auto caseACocher = [&](const char16_t* caption, bool html) {
      auto* c = new TNVCheckBox(this);
      c->SetParent(this);
      c->SetBounds(10, y, 17, 17);
      c->SetHTMLCaption(html);
      c->SetCaption(caption);
      y += 24;
      return c;
    };
    vide = caseACocher(u"Non cochée", false);
    coche = caseACocher(u"Cochée", false);
    coche->SetCheckedSilently(true);
    grise = caseACocher(u"Indéterminée", false);
    grise->SetAllowGrayed(true);
    grise->SetState(cbGrayed);
    inactive = caseACocher(u"Inactive et cochée", false);
    inactive->SetCheckedSilently(true);
    inactive->SetEnabled(false);
    focalisee = caseACocher(u"&Mémoriser && continuer", false);
    lien = caseACocher(u"J'accepte les <a href=\"https://exemple.fr/cgu\">conditions</a>&nbsp;<b>générales</b>", true);
    droite = caseACocher(u"Glyphe à droite", false);
    droite->SetAlignment(taLeftJustify);
    droite->SetCheckedSilently(true);
    y += 4;
    auto radio = [&](const char16_t* caption, bool coche) {
      auto* r = new TNVRadioButton(this);
      r->SetParent(this);
      r->SetBounds(10, y, 17, 17);
      r->SetCaption(caption);
      r->SetCheckedSilently(coche);
      y += 24;
      return r;
    };
    radio(u"Par &jour", true);
    radio(u"Par semaine", false);
    auto* r = radio(u"Inactif", false);
    r->SetEnabled(false);

    viewer = new TNVHTMLViewer(this);
    viewer->SetParent(this);
    viewer->SetBounds(250, 10, 290, 150);
    viewer->SetHTML(
        u"<h3>Rapport d'envoi</h3>"
        u"<p>Le message a été <b>envoyé</b> à <span style=\"color: #C00000;\">3 destinataires</span> "
        u"sur 4.</p><ul><li>jean@exemple.fr</li><li>marie@exemple.fr</li><li>paul@exemple.fr</li></ul>"
        u"<p>Voir le <a href=\"https://exemple.fr/journal\">journal</a> pour le détail.</p>"
        u"<p><input type=\"checkbox\" checked /> Copie à l'expéditeur "
        u"<input type=\"radio\" name=\"f\" checked /> HTML <input type=\"radio\" name=\"f\" /> Texte</p>"
        u"<p>Fin du rapport.</p>");
  }

  TNVCheckBox *vide, *coche, *grise, *inactive, *focalisee, *lien, *droite;
  TNVHTMLViewer* viewer;
};

void CapturerCasesEtVisionneuse(const char* nom) {
  auto* fiche = new TFicheCapturesHtml(nullptr);
  fiche->Show();
  Pomper();
  fiche->focalisee->SetFocus();
  Pomper();
  EXPECT_EQ(fiche->vide->CaptionRect().Left, 11 + 5 - 2);
  EXPECT_TRUE(fiche->viewer->VerticalScrollBarShown());
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), std::string(nom) + "-96"));

  forms::Application()->SetMainForm(fiche);
  fiche->ScaleForPPI(144);
  Pomper();
  essai_forms::Avancer(60);
  EXPECT_EQ(fiche->vide->CaptionRect().Left,
            16 + 7 - 3);  // the glyph and the gap scaled, less the 3 px before the text
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), std::string(nom) + "-144"));
  forms::Application()->SetMainForm(nullptr);
  delete fiche;
}

}  // namespace

TEST(CapturesHtmlControles, Clair) {
  essai_controls::ApparenceCapture claire(false);
  CapturerCasesEtVisionneuse("cases-html-visionneuse-clair");
}

TEST(CapturesHtmlControles, Sombre) {
  essai_controls::ApparenceCapture sombre(true);
  CapturerCasesEtVisionneuse("cases-html-visionneuse-sombre");
}
