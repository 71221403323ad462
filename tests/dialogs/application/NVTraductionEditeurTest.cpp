// Dialogs described by RT_HTML resources: the reading of the JSON text (a
// table of cases) and the dialogs built from it on real offscreen windows.
#include <gtest/gtest.h>

#include <string>

#include "controls/dialogs/NVMessages.h"
#include "controls/html/NVHTMLViewer.h"
#include "dialogs/application/NVTraductionEditeur.h"
#include "foundation/texts/Flux.h"
#include "platform/forms/Forms.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// The form in which the reader accepts the "html" member: an object with _T at 23 and a text in V.
// The table below shows that another _T, or a V that is not a text, makes it count as absent.
const char16_t kHtmlEditeurEssai[] = u"{\"_T\":23,\"V\":\"<p>Bonjour</p>\"}";

// Puts the braces around a list of members, so that each test writes only the members it varies.
String DialogueHtmlEssai(StringView AMembres) { return u"{" + String(AMembres) + u"}"; }

}  // namespace

TEST(LireDescriptionDialogueHtml, Membres) {
  // One JSON text and the description expected from it. An absent or refused member is expected as
  // an empty text or as 0.
  struct CasDescriptionHtml {
    const char16_t* json;
    const char16_t* html;
    const char16_t* titre;
    int32_t genre;
    int32_t largeur;
    TNVBDBoutons boutons;
  };
  const String html = String(u"\"html\":") + kHtmlEditeurEssai;
  // The first three cases have no usable object (empty text, no JSON, an array) and give an empty
  // description without an error. Each member is judged alone: a refused "html" or "boutons"
  // leaves "type" readable. The button value is a sum of bits, so 66 is 64 + 2, two buttons, and
  // 1024 a single bit. It must be a text of digits under _T 18: "1O24" holds the letter O, a bare
  // number is refused, and a value too large gives 0 instead of being cut down.
  const CasDescriptionHtml cas[] = {
      {u"", u"", u"", 0, 0, 0},
      {u"pas du json", u"", u"", 0, 0, 0},
      {u"[1,2]", u"", u"", 0, 0, 0},
      {u"{\"html\":{\"_T\":23,\"V\":\"<b>x</b>\"},\"titre\":\"Aide\",\"type\":4,\"width\":500,\"height\":90}",
       u"<b>x</b>", u"Aide", 4, 500, 0},
      // Wrong kinds count as absent.
      {u"{\"html\":\"<b>x</b>\",\"titre\":7,\"type\":\"4\",\"width\":\"500\"}", u"", u"", 0, 0, 0},
      {u"{\"html\":{\"_T\":18,\"V\":\"<b>x</b>\"},\"type\":2}", u"", u"", 2, 0, 0},
      {u"{\"html\":{\"_T\":23,\"V\":12},\"type\":2}", u"", u"", 2, 0, 0},
      // The buttons: a decimal text of the set; 1024 the close button alone.
      {u"{\"type\":1,\"boutons\":{\"_T\":18,\"V\":\"1024\"}}", u"", u"", 1, 0, BoutonBD(NVBFermer)},
      {u"{\"type\":3,\"boutons\":{\"_T\":18,\"V\":\"66\"}}", u"", u"", 3, 0, BoutonBD(NVBYes) | BoutonBD(NVBOK)},
      {u"{\"type\":3,\"boutons\":{\"_T\":18,\"V\":\"1O24\"}}", u"", u"", 3, 0, 0},
      {u"{\"type\":3,\"boutons\":{\"_T\":18,\"V\":1024}}", u"", u"", 3, 0, 0},
      {u"{\"type\":3,\"boutons\":{\"_T\":23,\"V\":\"1024\"}}", u"", u"", 3, 0, 0},
      {u"{\"type\":3,\"boutons\":{\"_T\":18,\"V\":\"99999999999999\"}}", u"", u"", 3, 0, 0},
  };
  for (const CasDescriptionHtml& c : cas) {
    // Names the JSON text in a failure message, since all cases share the same assertions.
    SCOPED_TRACE(ToUtf8(c.json));
    const TypeDescriptionDialogueHtml d = LireDescriptionDialogueHtml(c.json);
    EXPECT_EQ(d.Html, c.html);
    EXPECT_EQ(d.Titre, c.titre);
    EXPECT_EQ(d.Genre, c.genre);
    EXPECT_EQ(d.Largeur, c.largeur);
    EXPECT_EQ(d.Boutons, c.boutons);
  }
}

TEST(NVTraductionEditeur, SansTypeOuTypeInconnuAucunDialogue) {
  const String html = String(u"\"html\":") + kHtmlEditeurEssai;
  // In turn: no type, a type past the known ones, type 0, and no description at all. The first
  // three carry valid HTML, so the type alone decides that nothing is built.
  for (const String& json : {DialogueHtmlEssai(html + u",\"titre\":\"Aide\",\"width\":300"),
                             DialogueHtmlEssai(html + u",\"type\":5,\"width\":300"),
                             DialogueHtmlEssai(html + u",\"type\":0"), String()}) {
    SCOPED_TRACE(ToUtf8(json));
    // A new editor for each text, so that a null dialog cannot be the effect of an earlier pass.
    TNVTraductionEditeur editeur(nullptr);
    editeur.Construire(json);
    EXPECT_EQ(editeur.Dialogue(), nullptr);
  }
}

TEST(NVTraductionEditeur, DialogueSelonLeType) {
  // The same HTML serves all the blocks and only the type changes: 1 gives the general box, 2 the
  // information, 3 the confirmation, 4 the TNVMrFiche.
  const String html = String(u"\"html\":") + kHtmlEditeurEssai;
  {
    TNVTraductionEditeur editeur(nullptr);
    editeur.Construire(DialogueHtmlEssai(html + u",\"type\":2,\"width\":300"));
    // dynamic_cast gives null for a dialog of another class and for a missing one alike, so this
    // single check covers both.
    EXPECT_NE(dynamic_cast<TNVInformation*>(editeur.Dialogue()), nullptr);
  }
  {
    TNVTraductionEditeur editeur(nullptr);
    editeur.Construire(DialogueHtmlEssai(html + u",\"type\":3,\"width\":300,\"boutons\":{\"_T\":18,\"V\":\"66\"}"));
    // ASSERT here, because the next line goes through the dialog's pointer.
    ASSERT_NE(dynamic_cast<TNVConfirmation*>(editeur.Dialogue()), nullptr);
    EXPECT_EQ(editeur.Dialogue()->Boutons(), BoutonBD(NVBYes) | BoutonBD(NVBOK));
  }
  {
    TNVTraductionEditeur editeur(nullptr);
    editeur.Construire(
        DialogueHtmlEssai(html + u",\"type\":1,\"titre\":\"Aide\",\"width\":300,\"boutons\":{\"_T\":18,\"V\":\"1024\"}"));
    ASSERT_NE(dynamic_cast<TNVBoiteDeDialogueGenerale*>(editeur.Dialogue()), nullptr);
    EXPECT_EQ(editeur.Dialogue()->Boutons(), BoutonBD(NVBFermer));
    // The general box hosts the editor's own viewer, not a copy: both must be the same object.
    EXPECT_EQ(editeur.Dialogue()->Controle(), editeur.Visionneuse());
  }
  {
    TNVTraductionEditeur editeur(nullptr);
    editeur.Construire(DialogueHtmlEssai(html + u",\"type\":4,\"titre\":\"Aide\",\"width\":300"));
    EXPECT_NE(dynamic_cast<TNVMrFiche*>(editeur.Dialogue()), nullptr);
    // Built again: the first dialog goes.
    editeur.Construire(DialogueHtmlEssai(html + u",\"type\":9"));
    // The description is valid but its type is unknown, so nothing replaces the dialog that was
    // there and the pointer must be null, not left on the old one.
    EXPECT_EQ(editeur.Dialogue(), nullptr);
  }
}

TEST(NVTraductionEditeur, ContenuLongLimiteA768) {
  String paragraphes;
  // 200 paragraphs are far more than 768 pixels can show, which forces the limit to come into
  // play.
  for (int i = 0; i < 200; ++i) paragraphes += u"<p>Ligne " + IntToStr(i) + u"</p>";
  TNVTraductionEditeur editeur(nullptr);
  // The HTML goes into the JSON text without escaping, which works because these paragraphs
  // contain neither quotes nor backslashes.
  editeur.Construire(u"{\"html\":{\"_T\":23,\"V\":\"" + paragraphes + u"\"},\"type\":4,\"width\":300}");
  ASSERT_NE(editeur.Dialogue(), nullptr);
  EXPECT_LE(editeur.Visionneuse()->Height(), 768);
  // The lower bound matters too: a viewer left empty or never measured would satisfy the limit
  // alone.
  EXPECT_GT(editeur.Visionneuse()->Height(), 300);
}

TEST(NVTraductionEditeur, RessourceAbsenteLeve) {
  TNVTraductionEditeur editeur(nullptr);
  EXPECT_THROW(editeur.ChargerRessource(u"FICHE_QUI_N_EXISTE_PAS"), ::EResNotFound);
  // The name is kept even though the loading failed, and no half-built dialog remains after the
  // exception.
  EXPECT_EQ(editeur.NomRessource(), u"FICHE_QUI_N_EXISTE_PAS");
  EXPECT_EQ(editeur.Dialogue(), nullptr);
}
