// Screenshots of the HTML source window as "Voir le source" opens it: the
// text pretty-printed and coloured (tags blue, attribute names red, quoted
// values purple, all bold; the text black; a tag name the renderer does not
// know red with its wavy underline), a tag being typed with the
// suggestion list under it, in the light and the dark theme at 96
// and 144 PPI, compared with the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <memory>

#include "controls/richedit/NVHTMLMemoDebug.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

void CapturerSource(bool ASombre, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  auto fiche = std::make_unique<TShowSourceForm>(nullptr);
  fiche->SetCaption(u"Source");
  fiche->SetBounds(0, 0, 520, 330);
  fiche->Memo->SetText(
      u"<div class=\"cadre\"><h2>Connexions</h2><p style=\"color:#204080\">Dernière connexion : "
      u"<b>hier</b></p><blink>à revoir</blink><br/><a href=\"https://exemple.fr/aide\">Aide</a></div>");
  // A tag being typed on a new last line, the renderer's names offered under it.
  essai_controls::CapturerFiche(fiche.get(), ANom, [&] {
    fiche->Memo->SetFocus();
    essai_forms::Pomper();
    essai_forms::Touche(Qt::Key_End, Qt::ControlModifier);
    essai_forms::Touche(Qt::Key_Return);
    essai_forms::Taper(u"<ta");
    ASSERT_TRUE(fiche->Memo->SuggestionsVisibles());
    // The pause after typing: the line coloured again.
    essai_forms::Avancer(200);
  });
}

}  // namespace

TEST(CapturesSourceHtml, Fenetre) { CapturerSource(false, "source-html"); }
TEST(CapturesSourceHtml, FenetreSombre) { CapturerSource(true, "source-html-sombre"); }
