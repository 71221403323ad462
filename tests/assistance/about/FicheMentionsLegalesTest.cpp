// The legal notices: the rows a mode lists, the introductory sentence, the
// window's layout (every row placed below the previous one, the name then
// its licence, the window as wide as its content) and its links; the Debian
// package's copyright file lists the same.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "assistance/about/FicheMentionsLegales.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "tests/assistance/AssistanceEssai.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

TEST(MentionsLegales, TheModeChoosesTheRows) {
  std::vector<int> toutes(kNbMentionsLegales);
  for (int i = 0; i < kNbMentionsLegales; ++i) toutes[i] = i;
  EXPECT_EQ(LignesMentionsLegales(MasqueMentionsLegales(0)), toutes);
  EXPECT_EQ(LignesMentionsLegales(MasqueMentionsLegales(1)), toutes);
  EXPECT_EQ(LignesMentionsLegales(MasqueMentionsLegales(2)), toutes);
  EXPECT_EQ(LignesMentionsLegales(MasqueMentionsLegales(3)), toutes);
  // Modes outside 0 to 3 select nothing; they do not fall back to the full list.
  for (int mode : {-1, 4, 1000}) EXPECT_TRUE(LignesMentionsLegales(MasqueMentionsLegales(mode)).empty()) << mode;
  // Bits 1 to 16 are set and bit 0 is clear, although row 0 is among the rows listed for this
  // mode: a row's number is therefore not its bit's number.
  EXPECT_EQ(MasqueMentionsLegales(1), 0x1FFFEu);
  // Every row has both addresses and its licence in brackets.
  for (const TypeMentionLegale& m : MentionsLegales()) {
    // The short prefix accepts both http and https addresses.
    EXPECT_TRUE(String(m.UrlNom).starts_with(u"http")) << ToUtf8(m.Nom);
    EXPECT_TRUE(String(m.UrlLicence).starts_with(u"http")) << ToUtf8(m.Nom);
    EXPECT_TRUE(String(m.Licence).starts_with(u"(")) << ToUtf8(m.Nom);
  }
  // What the program carries and links, and nothing it does not.
  std::set<String> noms;
  for (const TypeMentionLegale& m : MentionsLegales()) noms.insert(m.Nom);
  for (const char16_t* porte : {u"Qt 6", u"OpenSSL", u"curl (libcurl)", u"libxml2", u"XML Security Library (xmlsec1)",
                                u"ICU", u"Hunspell", u"PCRE2", u"libqrencode", u"libjpeg-turbo", u"zlib", u"QPDF",
                                u"Duktape", u"JSON for Modern C++", u"Font Awesome 4", u"DejaVu Fonts"})
    EXPECT_TRUE(noms.count(porte)) << ToUtf8(porte);
  for (const char16_t* absent : {u"Chromium Embedded Framework", u"TinyMCE", u"jQuery", u"Pako", u"PEP"})
    EXPECT_FALSE(noms.count(absent)) << ToUtf8(absent);
}

TEST(MentionsLegales, TheSentenceFollowsTheNumberOfRowsAndTheProduct) {
  // The count decides between singular and plural: 1 gives "le composant suivant", 7 gives "les
  // composants suivants".
  EXPECT_EQ(TexteExplicationMentionsLegales(1, u""), u"Norvane utilise le composant suivant dans ses applications :");
  EXPECT_EQ(TexteExplicationMentionsLegales(1, u"TESSARO 2026"), u"Dans TESSARO 2026, Norvane utilise le composant suivant :");
  EXPECT_EQ(TexteExplicationMentionsLegales(7, u"TESSARO 2026"),
            u"Dans TESSARO 2026, Norvane utilise les composants suivants :");
}

TEST(MentionsLegales, ModeOneListsEveryComponentRowByRow) {
  auto fiche = std::make_unique<TFicheMentionsLegales>(nullptr);
  EXPECT_EQ(fiche->Caption(), u"Mentions légales");
  EXPECT_EQ(fiche->BoutonFermer()->Caption(), u"Fermer");
  // Stays false until Preparer is called or, as the next test shows, until the window is shown
  // unprepared.
  EXPECT_FALSE(fiche->Prepare());
  fiche->Preparer(1, u"OSTRA 2026");
  fiche->Show();
  essai_forms::Pomper();
  ASSERT_EQ(fiche->Lignes().size(), static_cast<size_t>(kNbMentionsLegales));
  EXPECT_EQ(fiche->Explication()->Caption(), u"Dans OSTRA 2026, Norvane utilise les composants suivants :");
  int bas = 0;
  for (size_t i = 0; i < fiche->Lignes().size(); ++i) {
    // The loop index also serves as the table index, which holds because mode 1 lists every row in
    // table order.
    const auto& l = fiche->Lignes()[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(l.Nom->Caption(), String(MentionsLegales()[i].Nom));
    EXPECT_EQ(l.Licence->Caption(), String(MentionsLegales()[i].Licence));
    // The Tag ties the label to its row in the table.
    EXPECT_EQ(l.Nom->Tag(), static_cast<intptr_t>(i));
    EXPECT_TRUE(l.Nom->Visible());
    // The licence beside its name, the row below the previous one.
    EXPECT_EQ(l.Licence->Left(), l.Nom->Left() + l.Nom->Width() + 4);
    EXPECT_EQ(l.Licence->Top(), l.Nom->Top());
    EXPECT_GE(l.Nom->Top(), bas);
    // The lowest position allowed for the next row: a name at 30 with a height of 15 puts it at 49
    // or below.
    bas = l.Nom->Top() + l.Nom->Height() + 4;
    EXPECT_GT(l.Nom->Width(), 0);
    EXPECT_TRUE(l.Nom->Font().Style().Contains(fsUnderline));
    EXPECT_EQ(l.Nom->Cursor(), crHandPoint);
  }
  // The window fits its content: 20 wider, 5 higher.
  EXPECT_EQ(fiche->ClientWidth(), fiche->TailleContenu().cx + 20);
  EXPECT_EQ(fiche->ClientHeight(), fiche->TailleContenu().cy + 5);
  const auto& derniere = fiche->Lignes().back();
  // At least, not equal: a row other than the last may be the widest.
  EXPECT_GE(fiche->TailleContenu().cx, derniere.Licence->Left() + derniere.Licence->Width());
  EXPECT_LE(derniere.Nom->Top() + derniere.Nom->Height(), fiche->PanneauFermer()->Top());
  EXPECT_EQ(fiche->BoutonFermer()->Left(),
            fiche->PanneauFermer()->Width() - fiche->BoutonFermer()->Width() - 10);
  EXPECT_FALSE(fiche->Resizeable());
  fiche->Hide();
}

TEST(MentionsLegales, AWindowNobodyPreparedListsEveryComponent) {
  auto fiche = std::make_unique<TFicheMentionsLegales>(nullptr);
  // Shown without a call to Preparer, so the window has to fill itself.
  fiche->Show();
  essai_forms::Pomper();
  EXPECT_TRUE(fiche->Prepare());
  EXPECT_EQ(fiche->Lignes().size(), static_cast<size_t>(kNbMentionsLegales));
  fiche->Hide();
}

TEST(MentionsLegales, ClickingANameOrALicenceOpensItsAddress) {
  essai_assistance::OuvreurLiensEssai ouvreur;
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([&](TCustomForm* f) {
    auto* fiche = dynamic_cast<TFicheMentionsLegales*>(f);
    // A failed assertion leaves this handler alone, not the test around it.
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(fiche->Lignes().size(), static_cast<size_t>(kNbMentionsLegales));
    // A name from one row and a licence from another, so that an address taken from the wrong
    // column or row shows up in the comparison.
    essai_forms::Cliquer(fiche->Lignes()[2].Nom, 2, 2);
    essai_forms::Cliquer(fiche->Lignes()[3].Licence, 2, 2);
    // Closing through the button ends the modal call below, which would otherwise keep waiting.
    essai_forms::Cliquer(fiche->BoutonFermer(), 5, 5);
  });
  TFicheMentionsLegales::AfficherMentionsLegales(3, u"TESSARO 2026");
  EXPECT_EQ(ouvreur.Ouverts(2), (std::multiset<std::string>{ToUtf8(MentionsLegales()[2].UrlNom),
                                                            ToUtf8(MentionsLegales()[3].UrlLicence)}));
}

// The Debian package's copyright file lists the same components, each with
// its home page and its licence as the window shows them.
TEST(MentionsLegales, TheDebianCopyrightFileListsTheSameComponents) {
  std::ifstream fichier(std::string(NV_SOURCE_DIR) + "/programme/bureau/copyright");
  ASSERT_TRUE(fichier) << "programme/bureau/copyright";
  // The file is read word by word and joined with single spaces, so line breaks and indentation
  // inside an entry do not prevent a match.
  std::string mot, texte;
  while (fichier >> mot) texte += (texte.empty() ? "" : " ") + mot;
  for (const TypeMentionLegale& m : MentionsLegales()) {
    String licence(m.Licence);
    licence.pop_back();  // its closing bracket: the file may say more inside
    // Gives the form "name, address (licence" with the bracket left open: "(MIT)" is searched as
    // "(MIT", which also matches a longer text such as "(MIT, see below)".
    const std::string attendu = ToUtf8(String(m.Nom) + u", " + m.UrlNom + u" " + licence);
    EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
  }
}
