// The smart search edit driven by typed keys: the drop-down's rows in the
// engine's order after each keystroke, arrows and Enter choosing a row (set
// silently: no new search), Escape and Up closing without choosing, a text
// under the minimum length hiding the drop-down, an emptied text reporting
// no choice, the drop-down turned off (results only reach OnSearchDone, Down
// reaches the edit), the side button emptying the search, the placement
// under the edit, and screenshots of the open drop-down with its highlighted
// matches at 96 and 144 PPI.
#include <gtest/gtest.h>

#include <QWindow>
#include <initializer_list>
#include <string>
#include <vector>

#include "controls/lists/NVListBox.h"
#include "controls/search/NVSmartSearch.h"
#include "controls/search/NVSmartSearchDisposition.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

struct FicheRecherche {
  TForm* fiche = new TForm(nullptr);
  TNVSmartSearch* edit = new TNVSmartSearch(fiche);
  TObject objets[6];
  std::vector<std::string> journal;
  int recherchesFaites = 0;
  String derniereRecherche;
  int resultatsRecus = -1;

  explicit FicheRecherche(std::initializer_list<const char16_t*> candidats = {u"Élodie Martin", u"MARTIN", u"Martine",
                                                                               u"Jean Dupont", u"DUPONT Jean"}) {
    fiche->SetBounds(100, 100, 360, 240);
    fiche->SetColor(clWhite);
    edit->SetParent(fiche);
    edit->SetBounds(20, 20, 200, 20);
    int i = 0;
    edit->BeginUpdate();
    for (const char16_t* c : candidats) edit->AddItem(c, &objets[i++]);
    edit->EndUpdate();
    edit->OnItemSelected = TNotifyEvent(this, &FicheRecherche::ChoixFait);
    edit->OnSearchDone = TSearchDoneEvent(this, &FicheRecherche::RechercheFaite);
    fiche->Show();
    Pomper();
    fiche->SetActiveControl(edit);
    Pomper();
  }
  ~FicheRecherche() { delete fiche; }

  void ChoixFait(TObject*) {
    journal.push_back("choix:" + Etroit(edit->SelectedText()) + (edit->SelectedObject() ? "" : ":nil"));
  }
  void RechercheFaite(TNVSmartSearch*, StringView texte, const TSearchResults& r) {
    ++recherchesFaites;
    derniereRecherche = String(texte);
    resultatsRecus = r.Count();
  }
  std::vector<uint16_t> touches;
  void ToucheBasse(TObject*, uint16_t& k, TShiftState) { touches.push_back(k); }

  static std::string Etroit(StringView s) {
    std::string r;
    for (char16_t c : s) r += c < 0x80 ? static_cast<char>(c) : '?';
    return r;
  }
  std::vector<std::string> Lignes() const {
    std::vector<std::string> v;
    TStrings& items = edit->Liste()->ListBox()->Items();
    for (int i = 0; i < items.Count(); ++i) v.push_back(Etroit(items[i]));
    return v;
  }
  bool Ouverte() const { return edit->Liste()->Affichee(); }
  int Ligne() const { return edit->Liste()->ListBox()->ItemIndex(); }
  // Qt's offscreen platform may activate a window it shows: the keys go back to the form.
  void RendreLeClavier() {
    qt::WindowOf(fiche)->requestActivate();
    Pomper();
  }
};

}  // namespace

TEST(NVSmartSearch, ChaqueFrappeChercheEtOuvreLaListeDansLOrdre) {
  FicheRecherche f;
  essai_forms::Taper(u"m");
  f.RendreLeClavier();
  // One character: under the minimum length, nothing shown.
  EXPECT_FALSE(f.Ouverte());
  EXPECT_EQ(f.recherchesFaites, 1);
  EXPECT_EQ(f.resultatsRecus, 0);
  essai_forms::Taper(u"artin");
  f.RendreLeClavier();
  ASSERT_TRUE(f.Ouverte());
  EXPECT_EQ(f.edit->Text(), u"martin");
  EXPECT_EQ(f.Lignes(), (std::vector<std::string>{"MARTIN", "Martine", "?lodie Martin"}));
  EXPECT_EQ(f.derniereRecherche, u"martin");
  EXPECT_EQ(f.resultatsRecus, 3);
  EXPECT_EQ(f.edit->Liste()->Results()[0].FMatchLevel, 100);
  // No row equals the text exactly: the first is selected.
  EXPECT_EQ(f.Ligne(), 0);
  // The caret stayed at the end of what was typed.
  EXPECT_EQ(f.edit->SelStart(), 6);
  // The edit kept the focus.
  EXPECT_TRUE(f.edit->Focused());
  // Placed under the edit, 2 pixels left of its client area, at least as wide.
  const TRect r = f.edit->Liste()->Fenetre()->BoundsRect();
  const TPoint origine = f.edit->ClientToScreen({0, 0});
  EXPECT_EQ(r.Top, origine.Y + f.edit->Height() - 1);
  EXPECT_EQ(r.Left, origine.X - 2);
  EXPECT_GE(r.Width(), f.edit->Width());
  EXPECT_EQ(r.Height(), 3 * 16 + 2);
}

TEST(NVSmartSearch, FlechesEtEntreeChoisissentSansNouvelleRecherche) {
  FicheRecherche f;
  essai_forms::Taper(u"martin");
  f.RendreLeClavier();
  ASSERT_TRUE(f.Ouverte());
  const int recherches = f.recherchesFaites;
  essai_forms::Touche(Qt::Key_Down);
  EXPECT_EQ(f.Ligne(), 1);
  essai_forms::Touche(Qt::Key_Down);
  essai_forms::Touche(Qt::Key_Down);  // past the last row: stays
  EXPECT_EQ(f.Ligne(), 2);
  essai_forms::Touche(Qt::Key_Up);
  EXPECT_EQ(f.Ligne(), 1);
  essai_forms::Touche(Qt::Key_Return);
  EXPECT_FALSE(f.Ouverte());
  EXPECT_EQ(f.edit->Text(), u"Martine");
  EXPECT_EQ(f.edit->SelectedText(), u"Martine");
  EXPECT_EQ(f.edit->SelectedObject(), &f.objets[2]);
  EXPECT_EQ(f.edit->SelStart(), 7);
  EXPECT_EQ(f.journal, (std::vector<std::string>{"choix:Martine"}));
  // The text was set silently: no search ran for it.
  Pomper();
  EXPECT_EQ(f.recherchesFaites, recherches);
  EXPECT_TRUE(f.edit->Focused());
}

TEST(NVSmartSearch, EchapEtHautSurLaPremiereLigneFermentSansChoisir) {
  FicheRecherche f;
  essai_forms::Taper(u"dupont");
  f.RendreLeClavier();
  ASSERT_TRUE(f.Ouverte());
  EXPECT_EQ(f.Lignes(), (std::vector<std::string>{"DUPONT Jean", "Jean Dupont"}));
  f.edit->SetSelStart(2);
  essai_forms::Touche(Qt::Key_Escape);
  EXPECT_FALSE(f.Ouverte());
  EXPECT_EQ(f.edit->SelStart(), 6);
  EXPECT_EQ(f.edit->Text(), u"dupont");
  EXPECT_TRUE(f.journal.empty());
  // Down shows the list again (its rows kept); Up on the first row closes it.
  essai_forms::Touche(Qt::Key_Down);
  f.RendreLeClavier();
  ASSERT_TRUE(f.Ouverte());
  EXPECT_EQ(f.Ligne(), 0);
  essai_forms::Touche(Qt::Key_Up);
  EXPECT_FALSE(f.Ouverte());
  EXPECT_TRUE(f.journal.empty());
  EXPECT_EQ(f.edit->Text(), u"dupont");
}

TEST(NVSmartSearch, TexteVideSansChoixEtMotsDansLeDesordre) {
  FicheRecherche f;
  essai_forms::Taper(u"jean dupont");
  f.RendreLeClavier();
  ASSERT_TRUE(f.Ouverte());
  // The phrase first, then the words out of order (-59).
  EXPECT_EQ(f.Lignes(), (std::vector<std::string>{"Jean Dupont", "DUPONT Jean"}));
  EXPECT_EQ(f.edit->Liste()->Results()[1].FMatchLevel, -59);
  f.edit->SelectAll();
  essai_forms::Touche(Qt::Key_Backspace);
  f.RendreLeClavier();
  EXPECT_FALSE(f.Ouverte());
  EXPECT_TRUE(f.Lignes().empty());
  // The emptied text reports that nothing is chosen.
  EXPECT_EQ(f.journal, (std::vector<std::string>{"choix::nil"}));
  EXPECT_EQ(f.edit->SelectedObject(), nullptr);
}

TEST(NVSmartSearch, TexteRedevenuTropCourtCacheSansViderNiAnnulerLeChoix) {
  FicheRecherche f;
  essai_forms::Taper(u"ma");
  f.RendreLeClavier();
  ASSERT_TRUE(f.Ouverte());
  const std::vector<std::string> lignes{"MARTIN", "Martine", "?lodie Martin"};
  EXPECT_EQ(f.Lignes(), lignes);
  essai_forms::Touche(Qt::Key_Return);
  ASSERT_EQ(f.edit->SelectedObject(), &f.objets[1]);
  f.journal.clear();
  // Back to "MA", then one character: too short, but not empty.
  f.edit->SetText(u"ma");
  Pomper();
  f.RendreLeClavier();
  essai_forms::Touche(Qt::Key_Backspace);
  f.RendreLeClavier();
  EXPECT_EQ(f.edit->Text(), u"m");
  EXPECT_FALSE(f.Ouverte());
  // The rows and the choice stay; nothing reports a reset.
  EXPECT_EQ(f.Lignes(), lignes);
  EXPECT_TRUE(f.journal.empty());
  EXPECT_EQ(f.edit->SelectedObject(), &f.objets[1]);
  // Down shows the kept rows again.
  essai_forms::Touche(Qt::Key_Down);
  f.RendreLeClavier();
  EXPECT_TRUE(f.Ouverte());
  EXPECT_EQ(f.Lignes(), lignes);
}

TEST(NVSmartSearch, SansListeLesResultatsVontAOnSearchDone) {
  FicheRecherche f;
  f.edit->AcceptDropDown = false;
  std::vector<uint16_t>& touches = f.touches;
  f.edit->OnKeyDown = TKeyEvent(&f, &FicheRecherche::ToucheBasse);
  essai_forms::Taper(u"martin");
  f.RendreLeClavier();
  EXPECT_FALSE(f.Ouverte());
  EXPECT_EQ(f.resultatsRecus, 3);
  EXPECT_EQ(f.Lignes().size(), 3u);
  touches.clear();
  essai_forms::Touche(Qt::Key_Down);
  EXPECT_FALSE(f.Ouverte());
  EXPECT_EQ(touches, (std::vector<uint16_t>{VK_DOWN}));
  // Up, Page Up and Page Down never reach the edit's own event.
  touches.clear();
  essai_forms::Touche(Qt::Key_Up);
  essai_forms::Touche(Qt::Key_PageDown);
  essai_forms::Touche(Qt::Key_PageUp);
  EXPECT_TRUE(touches.empty());
}

TEST(NVSmartSearch, BoutonLateralVideLaRecherche) {
  FicheRecherche f;
  EXPECT_FALSE(f.edit->ButtonVisible());
  essai_forms::Taper(u"martin");
  f.RendreLeClavier();
  ASSERT_TRUE(f.Ouverte());
  EXPECT_TRUE(f.edit->ButtonVisible());
  EXPECT_TRUE(f.edit->HasInfo());
  // A click on the side button (in the edit's frame, right end).
  ASSERT_FALSE(f.edit->ButtonRect().IsEmpty());
  essai_forms::Cliquer(f.edit, f.edit->Width() - 5, f.edit->Height() / 2 - 2);
  Pomper();
  EXPECT_EQ(f.edit->Text(), u"");
  EXPECT_EQ(f.edit->DerniereRecherche(), u"");
  EXPECT_FALSE(f.Ouverte());
  EXPECT_EQ(f.derniereRecherche, u"");
  EXPECT_EQ(f.resultatsRecus, 0);
  EXPECT_FALSE(f.edit->ButtonVisible());
  f.edit->SetAlwaysShowButton(true);
  EXPECT_TRUE(f.edit->ButtonVisible());
  f.edit->SetShowResetButton(false);
  EXPECT_FALSE(f.edit->ButtonVisible());
  EXPECT_FALSE(f.edit->HasInfo());
}

TEST(NVSmartSearch, CaptureDeLaListeOuverte) {
  essai_controls::ApparenceCapture apparence(false);
  essai_police::ChargerPoliceArdelFontEssai();
  RecenserStylesNVSmartSearch();
  {
    FicheRecherche f({u"Élodie Martin", u"MARTIN", u"Martine", u"Martin Dupont", u"Jean Dupont", u"DUPONT Jean"});
    essai_forms::Taper(u"martin");
    f.RendreLeClavier();
    ASSERT_TRUE(f.Ouverte());
    essai_forms::Touche(Qt::Key_Down);
    EXPECT_EQ(f.Ligne(), 1);
    EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(f.edit->Liste()->Fenetre()), "recherche-intelligente-96"));
    f.edit->Liste()->Cacher();
    forms::Application()->SetMainForm(f.fiche);
    f.fiche->ScaleForPPI(144);
    Pomper();
    f.edit->SetText(u"dupont j");
    Pomper();
    f.RendreLeClavier();
    ASSERT_TRUE(f.Ouverte());
    // DUPONT Jean (the phrase), Jean Dupont (the words out of order).
    EXPECT_EQ(f.Lignes(), (std::vector<std::string>{"DUPONT Jean", "Jean Dupont"}));
    EXPECT_EQ(f.edit->Liste()->Fenetre()->Height(), 2 * 24 + 3);
    EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(f.edit->Liste()->Fenetre()), "recherche-intelligente-144"));
    forms::Application()->SetMainForm(nullptr);
  }
  RetirerStylesNVSmartSearch();
}

TEST(NVSmartSearch, ClicSurUneLigneChoisitEtPerteDuFocusFermeSansChoisir) {
  FicheRecherche f;
  auto* autre = new TNVEdit(f.fiche);
  autre->SetParent(f.fiche);
  autre->SetBounds(20, 180, 100, 20);
  essai_forms::Taper(u"martin");
  f.RendreLeClavier();
  ASSERT_TRUE(f.Ouverte());
  // A click on the third row, in the drop-down's list.
  TNVListBox* liste = f.edit->Liste()->ListBox();
  const TRect ligne = liste->ItemRect(2);
  essai_forms::Cliquer(liste, ligne.Left + 10, ligne.Top + ligne.Height() / 2);
  f.RendreLeClavier();
  EXPECT_FALSE(f.Ouverte());
  EXPECT_EQ(f.edit->Text(), u"Élodie Martin");
  EXPECT_EQ(f.edit->SelectedObject(), &f.objets[0]);
  EXPECT_EQ(f.journal, (std::vector<std::string>{"choix:?lodie Martin"}));
  EXPECT_FALSE(f.edit->Liste()->SourisEnfoncee());
  // Typed again, then the focus goes to another field: closed, nothing chosen.
  f.journal.clear();
  f.edit->SelectAll();
  essai_forms::Taper(u"dupont");
  f.RendreLeClavier();
  ASSERT_TRUE(f.Ouverte());
  f.fiche->SetActiveControl(autre);
  Pomper();
  EXPECT_FALSE(f.Ouverte());
  EXPECT_TRUE(f.journal.empty());
  EXPECT_EQ(f.edit->Text(), u"dupont");
}

TEST(NVSmartSearch, AuPlusMaxResultsLignesEtPagesDansLaListe) {
  FicheRecherche f({});
  std::vector<String> noms;
  for (int i = 0; i < 20; ++i) {
    noms.push_back(u"Martin " + IntToStr(100 + i));
    f.edit->AddItem(noms.back(), nullptr);
  }
  essai_forms::Taper(u"mart");
  f.RendreLeClavier();
  ASSERT_TRUE(f.Ouverte());
  // All 20 found; 8 rows shown, in the order of the texts.
  EXPECT_EQ(f.resultatsRecus, 20);
  ASSERT_EQ(f.Lignes().size(), 8u);
  EXPECT_EQ(f.Lignes().front(), "Martin 100");
  EXPECT_EQ(f.Lignes().back(), "Martin 107");
  EXPECT_EQ(f.edit->Liste()->Fenetre()->Height(), 8 * 16 + 2);
  essai_forms::Touche(Qt::Key_PageDown);
  EXPECT_EQ(f.Ligne(), 7);
  essai_forms::Touche(Qt::Key_Up);
  EXPECT_EQ(f.Ligne(), 6);
  essai_forms::Touche(Qt::Key_PageUp);
  EXPECT_EQ(f.Ligne(), 0);
  EXPECT_TRUE(f.Ouverte());
}

TEST(NVSmartSearch, ProfondeurPersonnaliseeMontreChaqueCandidat) {
  FicheRecherche f;
  f.edit->SearchDepth = sdCustom;
  essai_forms::Taper(u"j");
  f.RendreLeClavier();
  // Every candidate, whatever the text (even under the minimum length).
  ASSERT_TRUE(f.Ouverte());
  EXPECT_EQ(f.Lignes().size(), 5u);
  EXPECT_EQ(f.edit->Liste()->SearchText(), u"j");
  // The rows' highlights come from the search's words.
  EXPECT_EQ(CaracteresSurlignes(u"Jean Dupont", nullptr, f.edit->Liste()->SearchText())[0], true);
}
